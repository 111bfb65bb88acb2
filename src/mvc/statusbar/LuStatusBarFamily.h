#ifndef LUSTATUSBARFAMILY_H
#define LUSTATUSBARFAMILY_H

// The status line with its status symbols (AppId 0xC01A) and room temperature status
// (0xC01E), and the status and title line views.
void registerStatusBarFamily();

#endif
