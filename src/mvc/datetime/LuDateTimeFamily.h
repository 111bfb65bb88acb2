#ifndef LUDATETIMEFAMILY_H
#define LUDATETIMEFAMILY_H

// The date/time entry of the device settings.
void registerDateTimeFamily();

#endif
