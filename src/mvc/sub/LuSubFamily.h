#ifndef LUSUBFAMILY_H
#define LUSUBFAMILY_H

// The date and time dialogs that the sub-controller pages open.
void registerSubDialogs();

#endif
