#ifndef LUSERVICEFAMILY_H
#define LUSERVICEFAMILY_H

// The service screens' built-in entries of the standard lists.
void registerServiceFamily();

#endif
