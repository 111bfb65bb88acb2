#ifndef FUZZSUPPORT_H
#define FUZZSUPPORT_H

// The settings file and the persistent-data file in a temporary folder of their own, so that
// a run leaves nothing in the folder it was started from or in the program's folder; and a
// log handler on those settings, so that records at the default level are filtered as on
// the device instead of taking the last-resort road for each input.
void initFuzzFiles();

#endif
