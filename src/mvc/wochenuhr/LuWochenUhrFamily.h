#ifndef LUWOCHENUHRFAMILY_H
#define LUWOCHENUHRFAMILY_H

// The weekly time switch (AppId 0xC012): its creator and the converter of its old stored form.
void registerWochenUhrFamily();

#endif
