#ifndef CPEERPROCESS_H
#define CPEERPROCESS_H

#include <QtGlobal>

class QTcpSocket;

// Whether the far end of an accepted loopback connection is held by the process
// i64RootPid or by one of its descendants. Peer credentials exist only for local
// sockets, so the answer comes from /proc: the far end's socket in the kernel's table of
// TCP sockets, then the open files of the processes of that tree. False when nothing can
// be read: a connection of unknown origin is no display program.
bool boPeerInProcessTree(const QTcpSocket& socket, qint64 i64RootPid);

#endif
