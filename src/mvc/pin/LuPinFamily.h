#ifndef LUPINFAMILY_H
#define LUPINFAMILY_H

// The PIN entry with its record 0xC004 and view, and the cleaning lock's entry.
void registerPinFamily();

#endif
