#include "util/LuEventLoop.h"

#include <QByteArray>
#include <QtGlobal>

// Every event posted across the bus road wakes the event loop. GLib's loop writes to its
// wake-up descriptor once per post, a system call for every received value and every
// write; the framework's own dispatcher wakes once per turn of the loop. Nothing of the
// program needs GLib's main context.
void LuEventLoop::selectDispatcher()
{
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", QByteArrayLiteral("1"));
}
