#ifndef LUMEDIAFAMILY_H
#define LUMEDIAFAMILY_H

// The media functions (CD and video boxes, radio, sound mute) with their shared dialogs.
void registerMediaFamily();

#endif
