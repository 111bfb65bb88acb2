#ifndef LUFUNCTIONFAMILIES_H
#define LUFUNCTIONFAMILIES_H

// Hands every function family of the program to the handlers; called once at start-up,
// before the handlers exist (a second call does nothing). A new family adds its line here.
void registerFunctionFamilies();

#endif
