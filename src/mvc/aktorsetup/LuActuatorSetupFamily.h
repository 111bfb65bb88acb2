/*
 * Declares the function that enters the actuator setup's creator in the registry.
 */
#ifndef LUACTUATORSETUPFAMILY_H
#define LUACTUATORSETUPFAMILY_H

void registerActuatorSetupFamily();

#endif
