#ifndef APPKNOB_H
#define APPKNOB_H

#include <QList>
#include <QString>
#include <QTest>

#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"

// The move of a press and release of the menu key.
enum : int { cKnobMoveMenu = 100 };

// The operation events the model handler is done with: their record follows everything the
// event changed, where the record of its start would let a test look before the focus moved.
inline int iProcessedEvents(const TaveroRun& run)
{
    static const QString processed = QStringLiteral("processed event of type ");
    return int(run.log().count(processed));
}

// Knob moves from the bus access unit: a detent right (1) or left (-1), a press and release
// (0) or one of the menu key (cKnobMoveMenu); true once the program has taken each of them,
// one after the other. A move that opens a secret input (the PIN entry) is taken once the log
// has begun to hold the routine records back: the end of its event is one of them.
inline bool boKnobMoves(BauTestPeer& peer, TaveroRun& run, const QList<int>& moves)
{
    static const QString secret = QStringLiteral("secret input: routine records held back until it ends");
    const int secrets = int(run.log().count(secret));
    int events = iProcessedEvents(run);
    for (const int move : moves) {
        if (move == 0 || move == cKnobMoveMenu) {
            const quint8 index = move == 0 ? BauTestPeer::enKnobIndexPush : BauTestPeer::enKnobIndexMenu;
            peer.sendFrame(BauTestPeer::knobFrame(index, 1));
            peer.sendFrame(BauTestPeer::knobFrame(index, 0));
            events += 2;
        } else {
            peer.sendFrame(BauTestPeer::turnFrame(move));
            events += 1;
        }
        if (!run.boWaitFor([&] { return iProcessedEvents(run) >= events || int(run.log().count(secret)) > secrets; }))
            return false;
    }
    return true;
}

// Knob moves in the PIN entry, which keeps the knob's way out of the log: the turns go out
// one after the other and each press and release of the knob (0) is taken once the entry has
// logged its release, which comes after every turn before it; true once all are. The moves end
// with a release.
inline bool boPinMoves(BauTestPeer& peer, TaveroRun& run, const QList<int>& moves)
{
    static const QString released = QStringLiteral("PIN code input: knob released, ");
    int releases = int(run.log().count(released));
    for (const int move : moves) {
        if (move != 0) {
            peer.sendFrame(BauTestPeer::turnFrame(move));
            continue;
        }
        peer.sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, 1));
        peer.sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, 0));
        ++releases;
        if (!run.boWaitFor([&] { return int(run.log().count(released)) >= releases; }))
            return false;
    }
    return moves.isEmpty() || moves.last() == 0;
}

// Knob events reach the menu once the loading message has left after its minimum display
// time: moves the program's clock past it; true once the focus is at home, on the system menu,
// after the last loading message left (with the clock running with the machine, it may have
// left by itself before the clock was moved).
inline bool boLeaveLoadingMessage(TaveroRun& run)
{
    static const QString home = QStringLiteral("SetFocus of: QLuGenericListModel 'System', Id: 30");
    static const QString added = QStringLiteral("addMessage 'enMsgTypeLoadingConfig'");
    static const QString removed = QStringLiteral("removeMessage 'enMsgTypeLoadingConfig'");
    const qsizetype shown = qMax<qsizetype>(0, run.log().lastIndexOf(added));
    if (!run.boMoveClock(3000))
        return false;
    return run.boWaitFor([&] {
        const QString log = run.log();
        const qsizetype gone = log.indexOf(removed, shown);
        return gone >= 0 && log.indexOf(home, gone) >= 0;
    });
}

#endif
