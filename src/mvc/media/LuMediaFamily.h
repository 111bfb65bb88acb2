#ifndef LUMEDIAFAMILY_H
#define LUMEDIAFAMILY_H

// The media functions: the radio and the sound mute entry of the device settings.
void registerMediaFamily();

#endif
