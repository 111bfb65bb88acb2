#ifndef FUZZSUPPORT_H
#define FUZZSUPPORT_H

// A log handler on a settings file of its own, so that records at the default level
// are filtered as on the device instead of taking the last-resort road for each input.
void initFuzzLogging();

#endif
