#ifndef LUDIMMFAMILY_H
#define LUDIMMFAMILY_H

// The absolute and relative dimmers (AppIds 0xC007 and 0xC003) and the media volume dialog.
void registerDimmFamily();

#endif
