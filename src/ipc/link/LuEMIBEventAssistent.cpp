/*
 * Runs one small state machine per key that turns repeated click messages and a release into one
 * press event and one release event with a duration. An incoming event is offered to both
 * machines; the rows of a machine's current state select an action, and its result decides whether
 * the next state is taken. A start event must come first, because it connects the timers and until
 * then clicks are ignored. Each click restarts the key's watchdog timer, and its expiry comes back
 * as a timeout event that ends the press like a release. State, timer and press time are kept per
 * key in a descriptor.
 */
#include "ipc/link/LuEMIBEventAssistent.h"

#include <QTimer>
#include <utility>

#include "ipc/events/LuGuiEvents.h"
#include "util/LuClock.h"
#include "util/LuLog.h"

namespace {
// The values index the outer list of a table, so buildSzenario must append the states in this
// order.
enum enKeyState_t { enKeyStateNotStarted = 0, enKeyStateUp = 1, enKeyStateDown = 2 };

// The sender has to repeat its click more often than this while a key is held, or the press ends
// early.
constexpr u32_t s_u32KeyTimeoutMs = 1000;
// Lies in the range accepted by boTakesNextState, so an action returning it moves the machine on.
constexpr returntyp_t s_iActionDone = 1;

// A result outside -1 to 1 leaves the machine in its present state.
bool boTakesNextState(returntyp_t result)
{
    return result >= -1 && result <= 1;
}
}

// The table is only pointed to, not owned, and must outlive the descriptor's use.
CSzenarioDescriptor::CSzenarioDescriptor(const Szenario_t* pSzenario, QObject* parent)
    : QObject(parent)
    , m_Szenario(pSzenario)
    , m_ucCurrentState(enKeyStateNotStarted)
    , m_pTimer(new QTimer(this))
    , m_i64PressTime(0)
{
    // The timer repeats until stopped, so i64EndPress has to stop it at the end of a press.
    m_pTimer->setSingleShot(false);
}

CSzenarioDescriptor::~CSzenarioDescriptor()
{
    // Deleting the child here is compatible with Qt's parent ownership: a destroyed child removes
    // itself from its parent, which then does not delete it again.
    delete m_pTimer;
}

QLuEMIBEventAssistent::QLuEMIBEventAssistent(QObject* parent, u8_t ownAddress)
    : QObject(parent)
    , m_SzenarioMenue(buildSzenario(QLuEvent::EV_I2CEA_MENUE_CLICK, QLuEvent::EV_I2CEA_MENUE_RELEASE,
                                    QLuEvent::EV_I2CEA_MENUE_TIMEOUT, &QLuEMIBEventAssistent::ActionAInit,
                                    &QLuEMIBEventAssistent::ActionAFirstClick, &QLuEMIBEventAssistent::ActionAClick,
                                    &QLuEMIBEventAssistent::ActionARelease,
                                    &QLuEMIBEventAssistent::ActionATimeoutRelease))
    , m_SzenarioDrehDrueck(buildSzenario(QLuEvent::EV_I2CEA_DREHDRUECK_CLICK, QLuEvent::EV_I2CEA_DREHDRUECK_RELEASE,
                                         QLuEvent::EV_I2CEA_DREHDRUECK_TIMEOUT, &QLuEMIBEventAssistent::ActionBInit,
                                         &QLuEMIBEventAssistent::ActionBFirstClick,
                                         &QLuEMIBEventAssistent::ActionBClick, &QLuEMIBEventAssistent::ActionBRelease,
                                         &QLuEMIBEventAssistent::ActionBTimeoutRelease))
    , m_KeyTimeout(s_u32KeyTimeoutMs)
{
    // The keys' meaning does not depend on which display this is.
    Q_UNUSED(ownAddress);
    // The descriptors point at member tables already built in the initialiser list. As children of
    // this object they are deleted with it.
    m_Descriptors.append(new CSzenarioDescriptor(&m_SzenarioMenue, this));
    m_Descriptors.append(new CSzenarioDescriptor(&m_SzenarioDrehDrueck, this));
}

Szenario_t QLuEMIBEventAssistent::buildSzenario(QLuEvent::EventType_e clickType, QLuEvent::EventType_e releaseType,
                                                QLuEvent::EventType_e timeoutType, SzenarioAction_t init,
                                                SzenarioAction_t firstClick, SzenarioAction_t click,
                                                SzenarioAction_t release, SzenarioAction_t timeoutRelease)
{
    // Rows with a null action are skipped by customEvent, so the next state written in them has no
    // effect.
    const QLuEvent::EventType_e start = QLuEvent::EV_I2CEA_INIT;
    Szenario_t szenario;
    // Not started: only the start event counts. Later start events meet null actions, which keeps
    // the timeout signal from being connected twice and firing double.
    szenario.append({{start, enKeyStateUp, init},
                     {clickType, enKeyStateNotStarted, nullptr},
                     {releaseType, enKeyStateNotStarted, nullptr},
                     {timeoutType, enKeyStateNotStarted, nullptr}});
    // Key up: only a click acts. A late release or timeout, for example one arriving after the
    // press has ended, is ignored.
    szenario.append({{start, enKeyStateUp, nullptr},
                     {clickType, enKeyStateDown, firstClick},
                     {releaseType, enKeyStateUp, nullptr},
                     {timeoutType, enKeyStateUp, nullptr}});
    // Key down: more clicks keep the state, and whichever of release and timeout comes first ends
    // the press. The other then finds the key up.
    szenario.append({{start, enKeyStateDown, nullptr},
                     {clickType, enKeyStateDown, click},
                     {releaseType, enKeyStateUp, release},
                     {timeoutType, enKeyStateUp, timeoutRelease}});
    return szenario;
}

void QLuEMIBEventAssistent::customEvent(QEvent* pEvent)
{
    LU_LOG(enLogItemEvent, enLogModeExtraVerbose, "trace");
    // The cast also yields null for an event that is not a QLuEvent; such an event is logged and
    // dropped.
    QLuEvent* pLuEvent = dynamic_cast<QLuEvent*>(pEvent);
    if (!pLuEvent) {
        LU_LOG(enLogItemEvent, enLogModeError, "event is null");
        return;
    }
    const int type = int(pLuEvent->type());
    // Both machines see every event; each reacts to the rows of its own table only.
    for (CSzenarioDescriptor* pDescriptor : std::as_const(m_Descriptors)) {
        // Guards the at() below, which requires a valid index. Skipping only this descriptor lets
        // the other machine still see the event.
        if (pDescriptor->m_ucCurrentState >= pDescriptor->m_Szenario->size()) {
            LU_LOG(enLogItemEvent, enLogModeError,
                   QLuString("statelist to small m_Szenario.size()=%1 m_ucCurrentState=%2")
                       .arg(int(pDescriptor->m_Szenario->size()))
                       .arg(int(pDescriptor->m_ucCurrentState)));
            continue;
        }
        // The rows are fetched once, before any change of state, so one event cannot run through
        // two states. A click in state up starts the press and is not also handled as a repeat in
        // state down.
        const QList<sSzenarioState> rows = pDescriptor->m_Szenario->at(pDescriptor->m_ucCurrentState);
        for (const sSzenarioState& row : rows) {
            if (int(row.m_EventType) != type || !row.m_Action)
                continue;
            // The action runs first and the state changes after it, so a receiver connected
            // directly to a signal runs while the old state still holds.
            if (boTakesNextState((this->*row.m_Action)(pDescriptor)))
                pDescriptor->m_ucCurrentState = row.m_ucNextState;
        }
    }
}

void QLuEMIBEventAssistent::ActionATimeout()
{
    // Expiry is passed on as an event instead of ending the press here, so the table decides
    // whether it still matters.
    postEventToEventAssistent(new QLuEvent(QLuEvent::EV_I2CEA_MENUE_TIMEOUT));
}

void QLuEMIBEventAssistent::ActionBTimeout()
{
    postEventToEventAssistent(new QLuEvent(QLuEvent::EV_I2CEA_DREHDRUECK_TIMEOUT));
}

returntyp_t QLuEMIBEventAssistent::ActionAInit(CSzenarioDescriptor* pDescriptor)
{
    if (!pDescriptor) {
        LU_LOG(enLogItemEvent, enLogModeError, "pointer is null");
        return s_iActionDone;
    }
    // Only connects; the timer first runs at the first click.
    connect(pDescriptor->m_pTimer, &QTimer::timeout, this, &QLuEMIBEventAssistent::ActionATimeout);
    return s_iActionDone;
}

returntyp_t QLuEMIBEventAssistent::ActionAFirstClick(CSzenarioDescriptor* pDescriptor)
{
    if (boStartPress(pDescriptor))
        emit sigPostEvent(new QLuGuiOperationPressMenuEvent());
    return s_iActionDone;
}

returntyp_t QLuEMIBEventAssistent::ActionAClick(CSzenarioDescriptor* pDescriptor)
{
    // Repeats keep the press alive but send no event and leave the press time at the first click.
    boRestartWatchdog(pDescriptor);
    return s_iActionDone;
}

returntyp_t QLuEMIBEventAssistent::ActionARelease(CSzenarioDescriptor* pDescriptor)
{
    // Zero is a valid duration and is sent; only the -1 of a missing descriptor suppresses the
    // event.
    const qint64 duration = i64EndPress(pDescriptor);
    if (duration >= 0)
        emit sigPostEvent(new QLuGuiOperationReleaseMenuEvent(u32_t(duration)));
    return s_iActionDone;
}

returntyp_t QLuEMIBEventAssistent::ActionATimeoutRelease(CSzenarioDescriptor* pDescriptor)
{
    // The duration includes the wait for the watchdog: first click at 0 ms, last repeat at 600 ms,
    // release reported with about 1600 ms.
    return ActionARelease(pDescriptor);
}

returntyp_t QLuEMIBEventAssistent::ActionBInit(CSzenarioDescriptor* pDescriptor)
{
    if (!pDescriptor) {
        LU_LOG(enLogItemEvent, enLogModeError, "pointer is null");
        return s_iActionDone;
    }
    // The knob has its own slot because the timeout event type tells the two machines apart.
    connect(pDescriptor->m_pTimer, &QTimer::timeout, this, &QLuEMIBEventAssistent::ActionBTimeout);
    return s_iActionDone;
}

returntyp_t QLuEMIBEventAssistent::ActionBFirstClick(CSzenarioDescriptor* pDescriptor)
{
    if (boStartPress(pDescriptor))
        emit sigPostEvent(new QLuGuiOperationPressKnobEvent());
    return s_iActionDone;
}

returntyp_t QLuEMIBEventAssistent::ActionBClick(CSzenarioDescriptor* pDescriptor)
{
    boRestartWatchdog(pDescriptor);
    return s_iActionDone;
}

returntyp_t QLuEMIBEventAssistent::ActionBRelease(CSzenarioDescriptor* pDescriptor)
{
    const qint64 duration = i64EndPress(pDescriptor);
    if (duration >= 0)
        emit sigPostEvent(new QLuGuiOperationReleaseKnobEvent(u32_t(duration)));
    return s_iActionDone;
}

returntyp_t QLuEMIBEventAssistent::ActionBTimeoutRelease(CSzenarioDescriptor* pDescriptor)
{
    return ActionBRelease(pDescriptor);
}

// Arms the watchdog before noting the time; on false neither has happened and no press event may
// be sent.
bool QLuEMIBEventAssistent::boStartPress(CSzenarioDescriptor* pDescriptor)
{
    if (!boRestartWatchdog(pDescriptor))
        return false;
    pDescriptor->m_i64PressTime = LuClock::currentMSecsSinceEpoch();
    return true;
}

bool QLuEMIBEventAssistent::boRestartWatchdog(CSzenarioDescriptor* pDescriptor)
{
    if (!pDescriptor) {
        LU_LOG(enLogItemEvent, enLogModeError, "pointer is null");
        return false;
    }
    // Starting a running QTimer stops and restarts it, so the full interval counts from the latest
    // click.
    pDescriptor->m_pTimer->start(int(m_KeyTimeout));
    return true;
}

qint64 QLuEMIBEventAssistent::i64EndPress(CSzenarioDescriptor* pDescriptor)
{
    if (!pDescriptor) {
        LU_LOG(enLogItemEvent, enLogModeError, "pointer is null");
        return -1;
    }
    // Without the stop the repeating timer would go on posting timeouts every second after the
    // release.
    pDescriptor->m_pTimer->stop();
    // A clock set back during the press gives no negative duration.
    return qMax<qint64>(0, LuClock::currentMSecsSinceEpoch() - pDescriptor->m_i64PressTime);
}
