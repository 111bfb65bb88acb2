/*
 * Declares the one call that registers the whole sequence family.
 */
#ifndef LUSEQUENZFAMILY_H
#define LUSEQUENZFAMILY_H

void registerSequenzFamily();

#endif
