#ifndef LUMSGFAMILY_H
#define LUMSGFAMILY_H

// The configured message definitions (AppId 0xC00E) and the two message views.
void registerMsgFamily();

#endif
