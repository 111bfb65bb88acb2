#ifndef LUMAINMENUFAMILY_H
#define LUMAINMENUFAMILY_H

// The circle main menu of the standard configuration and its two views.
void registerMainMenuFamily();

#endif
