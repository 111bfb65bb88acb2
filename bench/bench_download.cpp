// The application download of a 64 KiB image into the bus access unit, measured in this process
// on the application object (the program but its main, as the in-process application tests run
// it), where the state of the screens can be seen directly: the PID file is picked on the
// commissioning screen with the knob of the bus access unit peer, and the peer plays the unit
// being loaded over the TCP link. The figures run from the first KNX frame of the download to
// the A_Restart at its end, both as the peer receives them; the memory phase from its first
// chunk to its last. Once with the unit's maximum APDU length 15, once with 200. The peer shares
// the program's thread, so its own work is in the figures. Logging as the program does by
// default. Prints figures; asserts nothing.
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

#include "LuApplication.h"
#include "app/InProcessApp.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/service/LuInbetriebnahmeMVC.h"
#include "qtx/LuTimerDateTime.h"
#include "support/BauTestPeer.h"
#include "support/BauUnitModel.h"
#include "support/BusySpin.h"
#include "support/PidFileWriter.h"

namespace {
enum : int { cWaitMs = 600000, cApplicationSize = 65536 };
const quint8 cSystemChannel = 7;
// Past the loading message's minimum display time.
const qint64 cPastLoadingMessageMs = 3000;

QByteArray image(quint32 type, int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char(type * 41 + quint32(i) * 7 + quint32(i >> 8)));
    return bytes;
}

// Application program 1 of 64 KiB and small tables, made for the unit the peer plays.
bool boWritePidFile(const QString& path)
{
    PidFileWriter w;
    w.individualAddress = 0x1105;
    w.minMaskVersion = 0x0700;
    w.maxMaskVersion = 0x07FF;
    w.addProperty(0, 25, QByteArray::fromHex("0881"));
    w.addProperty(0, 12, QByteArray::fromHex("0002"));
    w.addProperty(0, 15, QByteArray(10, '\0'));
    const QList<QPair<quint32, int>> sizes = {{2, cApplicationSize}, {3, 256}, {4, 128}, {5, 64}, {6, 64}};
    for (const auto& s : sizes)
        w.addMemoryResource(s.first, image(s.first, s.second));
    return w.write(path);
}

QLuBasicModel* pFocused()
{
    return pGetModelHandler()->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused);
}

// A knob move of the peer: a detent right (1) or a press and release (0).
void knob(BauTestPeer& peer, int move)
{
    if (move == 0) {
        peer.sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, 1));
        peer.sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, 0));
    } else {
        peer.sendFrame(BauTestPeer::turnFrame(move));
    }
}

// Once the configuration runs, past the loading message to the system menu.
bool boAtHome()
{
    QLuModelHandler* pHandler = pGetModelHandler();
    if (!boBusySpin(
            [&] {
                return pHandler->enGetState() == QLuModelHandler::enStateNormal
                    && pHandler->enGetConfigMsgType() == QLuMsg::enMsgTypeLoadingConfig;
            },
            cWaitMs))
        return false;
    QLuTimerHandler::pGetTimerHandler()->advanceClock(cPastLoadingMessageMs);
    return boBusySpin(
        [&] {
            return pHandler->enGetConfigMsgType() == QLuMsg::enMsgTypeNone
                && pFocused() == pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelSystemMenu);
        },
        cWaitMs);
}

// From the system menu into the commissioning browser, and the release on its only file.
bool boPickTheFile(BauTestPeer& peer)
{
    QLuModelHandler* pHandler = pGetModelHandler();
    QLuBasicModel* pHome = pFocused();
    knob(peer, 0);
    if (!boBusySpin([&] { return pFocused() != pHome; }, cWaitMs))
        return false;
    knob(peer, 1);
    QLuInbetriebnahmeModel* pEntry = nullptr;
    if (!boBusySpin([&] { return (pEntry = qobject_cast<QLuInbetriebnahmeModel*>(pFocused())) != nullptr; }, cWaitMs))
        return false;
    knob(peer, 0);
    if (!boBusySpin([&] { return pEntry->pGetController()->boIsInSubState(); }, cWaitMs))
        return false;
    knob(peer, 0);
    return boBusySpin([&] { return pHandler->enGetConfigMsgType() == QLuMsg::enMsgTypePidDownload; }, cWaitMs);
}

struct Times
{
    qint64 firstKnxNs = -1;
    qint64 lastKnxNs = -1;
    qint64 firstChunkNs = -1;
    qint64 lastChunkNs = -1;
};

bool boChunk(const QByteArray& frame)
{
    const QByteArray cemi = BauTestPeer::payload(frame);
    return BauUnitModel::matchApci(0x280)(cemi) || BauUnitModel::matchApci(0x2C2)(cemi);
}

int download(BauTestPeer& peer, quint16 maxApduLength, const QElapsedTimer& clock)
{
    BauUnitModel unit;
    unit.maxApduLength = maxApduLength;
    peer.setUnitModel(&unit);
    Times t;
    const QMetaObject::Connection stamp =
        QObject::connect(&peer, &BauTestPeer::frameReceived, [&](const QByteArray& f) {
            if (BauTestPeer::u8Service(f) != (BauTestPeer::enServiceKnx & 0x0F))
                return;
            const qint64 now = clock.nsecsElapsed();
            if (t.firstKnxNs < 0)
                t.firstKnxNs = now;
            t.lastKnxNs = now;
            if (boChunk(f)) {
                if (t.firstChunkNs < 0)
                    t.firstChunkNs = now;
                t.lastChunkNs = now;
            }
        });
    const bool boPicked = boPickTheFile(peer);
    const bool boDone = boPicked && boBusySpin([&] { return unit.restarted(); }, cWaitMs);
    QObject::disconnect(stamp);
    if (!boDone) {
        std::printf("max. APDU length %u: %s\n", unsigned(maxApduLength),
                    boPicked ? "the download did not end with A_Restart" : "the PID file was not picked");
        return 1;
    }
    int low = 0, high = 0, lowMax = 0, highMax = 0, octets = 0;
    for (const BauUnitModel::MemoryWrite& w : unit.memoryWrites()) {
        const int n = int(w.data.size());
        octets += n;
        if (w.address <= 0xFFFF) {
            ++low;
            lowMax = std::max(lowMax, n);
        } else {
            ++high;
            highMax = std::max(highMax, n);
        }
    }
    const int chunks = low + high;
    const double totalS = double(t.lastKnxNs - t.firstKnxNs) / 1e9;
    const double memoryS = double(t.lastChunkNs - t.firstChunkNs) / 1e9;
    std::printf("max. APDU length %3u: %d octets in %d chunks (%d A_Memory_Write of up to %d octets, %d "
                "A_UserMemory_Write of up to %d); %d frames to the unit\n",
                unsigned(maxApduLength), octets, chunks, low, lowMax, high, highMax, int(unit.requests().size()));
    std::printf("    whole download %.3f s; memory phase %.3f s = %.0f chunks/s = %.1f KiB/s\n", totalS, memoryS,
                memoryS > 0 ? (chunks - 1) / memoryS : 0.0, memoryS > 0 ? octets / 1024.0 / memoryS : 0.0);
    std::fflush(stdout);
    peer.setUnitModel(nullptr);
    // The unit's start-up after its restart configures the panel again.
    return boAtHome() ? 0 : 1;
}

int run(quint16 port, const QString& iniPath)
{
    QElapsedTimer clock;
    clock.start();
    BauTestPeer peer;
    if (!peer.boConnect(port)) {
        std::printf("no connection to the program on port %u\n", unsigned(port));
        return 1;
    }
    peer.setAutoConfirm(true);
    const QList<QPair<quint8, QByteArray>> startup = {{cSystemChannel, BauTestPeer::systemRecord()}};
    peer.setStartupRecords(startup);
    peer.playStartup(startup);
    if (!boAtHome()) {
        std::printf("the configuration did not reach the system menu\n");
        return 1;
    }
    const QSettings ini(iniPath, QSettings::IniFormat);
    std::printf("bench_download: log level %d, channels %d (the program's defaults, as it wrote them back)\n",
                ini.value(QStringLiteral("LogHandler/i8LogMode")).toInt(),
                ini.value(QStringLiteral("LogHandler/u8LogChannels")).toInt());
    for (const quint16 apdu : {quint16(15), quint16(200)}) {
        if (download(peer, apdu, clock) != 0)
            return 1;
    }
    return 0;
}
}

int main(int, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    const quint16 port = BauTestPeer::u16FreePort();
    writeBusLinkAppSettings(dir.path(), port, 0);
    const QString iniPath = dir.path() + QStringLiteral("/Tavero.ini");
    {
        // The log as the program sets it up by itself.
        QSettings ini(iniPath, QSettings::IniFormat);
        ini.remove(QStringLiteral("LogHandler"));
        ini.setValue(QStringLiteral("SystemModel/strPidPath"), dir.path() + QStringLiteral("/pid"));
    }
    if (!QDir(dir.path()).mkpath(QStringLiteral("pid"))
        || !boWritePidFile(dir.path() + QStringLiteral("/pid/app.pid"))) {
        std::printf("the PID file could not be written\n");
        return 1;
    }
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    QLuApplication::createLuApp(appArgc, appArgv);
    const int result = run(port, iniPath);
    QLuApplication::stopLuApp();
    return result;
}
