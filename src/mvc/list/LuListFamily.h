#ifndef LULISTFAMILY_H
#define LULISTFAMILY_H

// The list menus (AppId 0xC019), their views and the lists of the standard configuration.
void registerListFamily();

#endif
