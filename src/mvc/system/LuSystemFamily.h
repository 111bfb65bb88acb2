#ifndef LUSYSTEMFAMILY_H
#define LUSYSTEMFAMILY_H

// The screen-saver views of the top stack and the screen-saver entry of the device settings.
void registerSystemFamily();

#endif
