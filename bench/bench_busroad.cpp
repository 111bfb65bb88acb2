// The whole road of a bus value, measured in this process on the application object itself
// (the program but its main, as the in-process application tests run it), because there the
// arrival of a value at the model's data point can be seen directly: the bytes the bus access
// unit peer writes to the program's TCP socket, the frame server, the byte-stuffing decoder,
// the frame checker and interpreter, the control layer, the application object, the model
// handler, the model's data point, and the repaint of the focused function's view on the
// offscreen platform. The program is configured by the peer's start-up with 100 functions:
// four lists behind the main menu with 24 dimmers, blinds, value senders and value switches
// each. Logging as the program does by default (system records only). Prints figures;
// asserts nothing.
#include <QEvent>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "HundredFunctions.h"
#include "LuApplication.h"
#include "app/InProcessApp.h"
#include "ipc/dpt/LuDPT.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/handler/LuViewHandler.h"
#include "mvc/view/LuBasicView.h"
#include "qtx/LuTimerDateTime.h"
#include "support/BauTestPeer.h"
#include "support/BusySpin.h"

// Under callgrind (--collect-atstart=no) only the knob's turns are counted.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace {
using namespace HundredFunctions;
enum : int {
    cBurstRounds = 200,
    cValueSamples = 1000,
    cPaintSamples = 300,
    cTurnSamples = 300,
    // Longer than any figure here by far: a value or a paint that takes longer is counted as lost.
    cWaitMs = 5000
};
// The loading message stays for the operation time-out after the run.
const qint64 cPastLoadingMessageMs = 25000;

// The elapsed time since the start of the benchmark, the one time base of every figure.
QElapsedTimer s_Clock;

// A function the bus values go to, the two values it is sent in turn so that each frame
// changes its data point, and when its data point took the last one.
struct Target
{
    quint8 channel = 0;
    quint8 index = 0;
    QByteArray values[2];
    int next = 0;
    int arrivals = 0;
    qint64 lastArrivalNs = 0;
    QLuBasicDataPoint* pDpt = nullptr;

    QByteArray wire()
    {
        const QByteArray value = values[next];
        next ^= 1;
        return BauTestPeer::stuff(BauTestPeer::valueFrame(channel, index, value));
    }
};

// Every paint of a view as it begins, with the names of the views painted.
class PaintWatch : public QObject
{
public:
    struct Paint
    {
        qint64 ns;
        const QLuBasicView* pView;
    };

    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint) {
            if (const auto* pView = qobject_cast<const QLuBasicView*>(pObject)) {
                paints.push_back({s_Clock.nsecsElapsed(), pView});
                names.insert(QLatin1String(pView->pszGetViewName()));
            }
        }
        return false;
    }

    // The first paint of a view of the controller since the time, null before there is one.
    const Paint* pFirstOf(const QLuBasicController* pController, qint64 sinceNs) const
    {
        const auto it = std::find_if(paints.begin(), paints.end(), [&](const Paint& p) {
            return p.ns >= sinceNs && p.pView->pGetController() == pController;
        });
        return it == paints.end() ? nullptr : &*it;
    }

    // The names of the views painted since the names were cleared, in order.
    QString paintedNames() const
    {
        QStringList sorted = names.values();
        sorted.sort();
        return sorted.join(QStringLiteral(", "));
    }

    std::vector<Paint> paints;
    QSet<QString> names;
};

void printLatency(const char* what, std::vector<double> us, int lost)
{
    if (us.empty()) {
        std::printf("%s: no sample (%d lost)\n", what, lost);
        return;
    }
    std::sort(us.begin(), us.end());
    const size_t n = us.size();
    std::printf("%s: median %.1f us, p99 %.1f us, max %.1f us over %zu frames (%d lost)\n", what, us[n / 2],
                us[std::min(n - 1, n * 99 / 100)], us.back(), n, lost);
}

int run(quint16 port)
{
    QLuModelHandler* pHandler = pGetModelHandler();
    if (QWidget* pRoot = pGetViewHandler()->pGetWidget(enViewRoot))
        pRoot->show();
    BauTestPeer peer;
    if (!peer.boConnect(port)) {
        std::printf("no connection to the program on port %u\n", unsigned(port));
        return 1;
    }

    std::vector<Entry> entries;
    const QList<QPair<quint8, QByteArray>> records = HundredFunctions::records(&entries);
    std::vector<Target> targets;
    for (const Entry& entry : entries) {
        Target target;
        target.channel = entry.channel;
        target.index = entry.index;
        targets.push_back(target);
    }
    const qint64 configStart = s_Clock.nsecsElapsed();
    peer.playStartup(records);
    const quint8 lastChannel = records.constLast().first;
    if (!boBusySpin([&] { return pHandler->boIsConfigRunning() && pHandler->pGetModelByChannel(lastChannel); },
                    60000)) {
        std::printf("the configuration did not run\n");
        return 1;
    }
    const qint64 configNs = s_Clock.nsecsElapsed() - configStart;
    int created = 0;
    for (quint8 c = cFirstChannel; c <= lastChannel; ++c)
        created += pHandler->pGetModelByChannel(c) ? 1 : 0;
    std::printf("bench_busroad: %d of %d functions (%d lists of %d dimmers, blinds, value senders and value "
                "switches) configured over TCP in %.1f ms\n",
                created, cFunctions, cLists, cEntriesPerList, double(configNs) / 1e6);

    for (Target& target : targets) {
        QLuBasicModel* pModel = pHandler->pGetModelByChannel(target.channel);
        target.pDpt = pModel ? pModel->pGetDataPoint(target.index) : nullptr;
        if (!target.pDpt) {
            std::printf("channel %d has no data point %d\n", target.channel, target.index);
            return 1;
        }
        const bool boSwitch = target.pDpt->getType() == eDPT_Switch;
        target.values[0] = QByteArray(1, char(boSwitch ? 0 : 20));
        target.values[1] = QByteArray(1, char(boSwitch ? 1 : 80));
        Target* pTarget = &target;
        QObject::connect(target.pDpt, &QLuBasicDataPoint::sigSetVal, target.pDpt, [pTarget](const QVariant&) {
            ++pTarget->arrivals;
            pTarget->lastArrivalNs = s_Clock.nsecsElapsed();
        });
    }

    // Past the loading message, then the first dimmer on the screen.
    QLuTimerHandler::pGetTimerHandler()->advanceClock(cPastLoadingMessageMs);
    Target& focused = targets.front();
    pHandler->setFocus(pHandler->pGetModelByChannel(focused.channel), true);
    // Both values once, so that every value from here on changes its data point.
    QByteArray priming;
    for (Target& target : targets)
        priming += target.wire() + target.wire();
    peer.sendWire(priming);
    // Some hundred times what these frames take.
    boBusySpin([] { return false; }, 300);

    PaintWatch paints;
    qApp->installEventFilter(&paints);

    int before = 0;
    for (const Target& target : targets)
        before += target.arrivals;
    QByteArray burst;
    for (int round = 0; round < cBurstRounds; ++round) {
        for (Target& target : targets)
            burst += target.wire();
    }
    const int frames = cBurstRounds * int(targets.size());
    const auto arrived = [&] {
        int n = -before;
        for (const Target& target : targets)
            n += target.arrivals;
        return n;
    };
    const qint64 burstStart = s_Clock.nsecsElapsed();
    peer.sendWire(burst);
    boBusySpin([&] { return arrived() >= frames; }, 30000);
    qint64 lastNs = burstStart;
    for (const Target& target : targets)
        lastNs = std::max(lastNs, target.lastArrivalNs);
    const double seconds = double(lastNs - burstStart) / 1e9;
    std::printf("bus values socket -> model data point, %d frames in one stream over %zu functions: %.3f s = %.0f "
                "frames/s, %d arrived, %zu paints meanwhile\n",
                frames, targets.size(), seconds, arrived() / seconds, arrived(), paints.paints.size());

    std::vector<double> us;
    int lost = 0;
    for (int i = 0; i < cValueSamples; ++i) {
        Target& target = targets[size_t(i) % targets.size()];
        const int was = target.arrivals;
        const qint64 start = s_Clock.nsecsElapsed();
        peer.sendWire(target.wire());
        if (boBusySpin([&] { return target.arrivals > was; }, cWaitMs))
            us.push_back(double(target.lastArrivalNs - start) / 1000.0);
        else
            ++lost;
    }
    printLatency("socket -> model data point, one frame at a time", us, lost);

    // A value of the focused dimmer until its own view begins to paint after the value's
    // arrival; the views below it paint first, as they are not opaque.
    us.clear();
    lost = 0;
    paints.names.clear();
    const QLuBasicController* pFocusedController = pHandler->pGetModelByChannel(focused.channel)->pGetController();
    size_t paintCount = 0;
    for (int i = 0; i < cPaintSamples; ++i) {
        const int was = focused.arrivals;
        paints.paints.clear();
        const qint64 start = s_Clock.nsecsElapsed();
        peer.sendWire(focused.wire());
        const auto ownPaint = [&] { return paints.pFirstOf(pFocusedController, focused.lastArrivalNs); };
        if (boBusySpin([&] { return focused.arrivals > was && ownPaint(); }, cWaitMs))
            us.push_back(double(ownPaint()->ns - start) / 1000.0);
        else
            ++lost;
        // The paints that follow the same value belong to it.
        boBusySpin([] { return false; }, 2);
        paintCount += paints.paints.size();
    }
    printLatency(qPrintable(QStringLiteral("socket -> paint of the focused dimmer's view (views painted: %1; %2 "
                                           "paints per value)")
                                .arg(paints.paintedNames())
                                .arg(double(paintCount) / cPaintSamples, 0, 'f', 1)),
                 us, lost);

    // From the dimmer's focus dialog onto its brightness and into the slider dialog, where a
    // turn writes the brightness: each turn until the write reaches the peer and until the
    // dialog begins to paint.
    std::vector<qint64> writeNs;
    QObject::connect(&peer, &BauTestPeer::frameReceived, &peer, [&](const QByteArray& f) {
        if (BauTestPeer::boDataPointWrite(f) && BauTestPeer::u8At(BauTestPeer::payload(f), 1) == focused.channel)
            writeNs.push_back(s_Clock.nsecsElapsed());
    });
    for (const QByteArray& frame : {BauTestPeer::turnFrame(1), BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, 1),
                                    BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, 0)}) {
        peer.sendFrame(frame);
        boBusySpin([] { return false; }, 200);
    }
    std::vector<double> toWrite, toPaint;
    int turnsLost = 0;
    paints.names.clear();
    paintCount = 0;
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < cTurnSamples; ++i) {
        const size_t writes = writeNs.size();
        paints.paints.clear();
        const qint64 start = s_Clock.nsecsElapsed();
        peer.sendFrame(BauTestPeer::turnFrame(i % 2 == 0 ? 1 : -1));
        const auto ownPaint = [&] { return paints.pFirstOf(pFocusedController, start); };
        if (boBusySpin([&] { return writeNs.size() > writes && ownPaint(); }, cWaitMs)) {
            toWrite.push_back(double(writeNs[writes] - start) / 1000.0);
            toPaint.push_back(double(ownPaint()->ns - start) / 1000.0);
        } else {
            ++turnsLost;
        }
        boBusySpin([] { return false; }, 2);
        paintCount += paints.paints.size();
    }
    CALLGRIND_TOGGLE_COLLECT;
    printLatency("knob turn in the dimmer's slider dialog -> write on the socket", toWrite, turnsLost);
    printLatency(qPrintable(QStringLiteral("knob turn -> paint of the dialog begins (views painted: %1; %2 paints a "
                                           "turn)")
                                .arg(paints.paintedNames())
                                .arg(double(paintCount) / cTurnSamples, 0, 'f', 1)),
                 toPaint, turnsLost);
    qApp->removeEventFilter(&paints);
    return 0;
}
}

int main(int, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    s_Clock.start();
    QTemporaryDir dir;
    const quint16 port = BauTestPeer::u16FreePort();
    writeBusLinkAppSettings(dir.path(), port, 0);
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    QLuApplication::createLuApp(appArgc, appArgv);
    const int result = run(port);
    QLuApplication::stopLuApp();
    return result;
}
