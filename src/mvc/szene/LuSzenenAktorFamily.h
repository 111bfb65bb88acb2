#ifndef LUSZENENAKTORFAMILY_H
#define LUSZENENAKTORFAMILY_H

// The light-scene actuator (AppId 0xC016): its creator and the converter of its old stored form.
void registerSzenenAktorFamily();

#endif
