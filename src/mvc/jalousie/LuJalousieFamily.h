#ifndef LUJALOUSIEFAMILY_H
#define LUJALOUSIEFAMILY_H

// The blinds with one and with two move objects (AppIds 0xC008 and 0xC013).
void registerJalousieFamily();

#endif
