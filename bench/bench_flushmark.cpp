// Preloaded (LD_PRELOAD) into every program that bench_outside measures on the offscreen
// platform: it marks each frame that the widget layer hands the window's backing store, the
// platform's side of a paint, with one write of a fixed line to standard error, and under
// callgrind it dumps the counts at the first one. It costs each program the same few
// instructions; Qt's paint records, the other way to see a flush, reach each program's own
// message handler, and the display program's handler does more with a record than Qt's.
#include <QBackingStore>

#include <dlfcn.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_DUMP_STATS_AT(pos_str)
#endif

#include "FlushMark.h"

void QBackingStore::flush(const QRegion& region, QWindow* window, const QPoint& offset)
{
    using Flush = void (*)(QBackingStore*, const QRegion&, QWindow*, const QPoint&);
    // The framework's own flush, the next definition of the name after this one.
    static const Flush s_flush =
        reinterpret_cast<Flush>(dlsym(RTLD_NEXT, "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint"));
    static bool s_boFirst = true;
    if (!s_flush)
        return;
    s_flush(this, region, window, offset);
    if (s_boFirst) {
        s_boFirst = false;
        CALLGRIND_DUMP_STATS_AT("first flush");
    }
    // Nothing to do when it cannot be written: the frame is then not seen, and the benchmark says so.
    (void)!::write(STDERR_FILENO, cFlushMark, sizeof(cFlushMark) - 1);
}
