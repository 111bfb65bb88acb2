#ifndef LUWERTFAMILY_H
#define LUWERTFAMILY_H

// The value functions: scene, value senders, value switch (AppIds 0xC005, 0xC009, 0xC00F,
// 0xC006) and the text/value display (0xC022) with its view.
void registerWertFamily();

#endif
