/*
 * Declares the single call that registers the countdown timer's model and dialog.
 */
#ifndef LUTIMERFAMILY_H
#define LUTIMERFAMILY_H

void registerTimerFamily();

#endif
