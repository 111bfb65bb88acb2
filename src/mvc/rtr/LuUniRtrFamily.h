#ifndef LUUNIRTRFAMILY_H
#define LUUNIRTRFAMILY_H

// The room temperature controller (AppId 0xC036): its creator, its binding to the controller
// core, and its main, set-point and fan views.
void registerUniRtrFamily();

#endif
