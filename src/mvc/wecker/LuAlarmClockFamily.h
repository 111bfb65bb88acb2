/*
 * Declares the function that registers the alarm clock family.
 */
#ifndef LUALARMCLOCKFAMILY_H
#define LUALARMCLOCKFAMILY_H

void registerAlarmClockFamily();

#endif
