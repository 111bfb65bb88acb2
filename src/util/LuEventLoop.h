#ifndef LUEVENTLOOP_H
#define LUEVENTLOOP_H

namespace LuEventLoop {
// Chooses the framework's own event dispatcher instead of GLib's, unless the environment
// already chose (QT_NO_GLIB). Must run before the application object is constructed.
void selectDispatcher();
}

#endif
