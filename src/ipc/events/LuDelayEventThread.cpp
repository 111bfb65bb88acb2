/*
 * Keeps copies of knob commands in a list until they are handed to the parent or expire.
 * customEvent runs in the thread this object lives in: it fills the list and, on a process
 * request, empties it by sending. The loop in run belongs to the new thread and only counts the
 * held events down and drops them; it sends nothing. Both sides share the list and the flags under
 * m_Mutex, and the list owns its events.
 */
#include "ipc/events/LuDelayEventThread.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <utility>

#include "ipc/events/LuDataPointEvents.h"
#include "util/LuLog.h"

namespace {
QLuString eventText(const char* format, const QDataPointEvent* pEvent)
{
    return QLuString(format).arg(pEvent->name(), QString::number(int(pEvent->type())),
                                 QString::number(pEvent->getDelayTime()), QString::number(pEvent->getHopeCounter()));
}
}

// While events are held the loop makes a pass every 100 ms, otherwise one a minute; a wake-up cuts
// either wait short.
QLuEMIBDelayEvent::QLuEMIBDelayEvent(QObject* parent)
    : QThread(parent)
    , m_WaitStep(100)
    , m_WaitIdle(60000)
    , m_WaitTime(60000)
    , m_boStop(false)
    , m_boDrehDrueckConfigured(false)
    , m_boWakeUp(false)
{
    setProperty("ThreadName", QStringLiteral("DelayEv"));
    LU_LOGF(enLogItemDelayEvents, enLogModeExtraVerbose, "trace");
}

QLuEMIBDelayEvent::~QLuEMIBDelayEvent()
{
    LU_LOGF(enLogItemEvent, enLogModeExtraVerbose, "trace");
    {
        QMutexLocker lock(&m_Mutex);
        m_boStop = true;
        wakeLocked();
    }
    // The lock has to be released before this: the loop needs the mutex to leave its wait, so
    // joining while holding it would never end.
    wait();
    LU_LOGF(enLogItemDelayEvents, enLogModeExtraVerbose, "stop");
    // The loop has ended, so the list can be emptied without the lock.
    qDeleteAll(m_EventList);
    m_EventList.clear();
}

// Setting the flag neither wakes the loop nor sends anything. It has to be set before the process
// request is delivered, otherwise that request leaves the events in the list.
void QLuEMIBDelayEvent::setDrehDrueckConfigured(bool boConfigured)
{
    QMutexLocker lock(&m_Mutex);
    m_boDrehDrueckConfigured = boConfigured;
}

void QLuEMIBDelayEvent::wakeLocked()
{
    m_boWakeUp = true;
    m_WaitCondition.wakeAll();
}

void QLuEMIBDelayEvent::customEvent(QEvent* e)
{
    LU_LOGF(enLogItemEvent, enLogModeExtraVerbose, "trace");
    QList<QDataPointEvent*> due;
    {
        QMutexLocker lock(&m_Mutex);
        if (const auto* pDpt = dynamic_cast<const QDataPointEvent*>(e)) {
            LU_LOG(enLogItemDelayEvents, enLogModeNormal,
                   eventText("Event-Name %1 Typ: %2 DelayTime: %3 HopeCounter: %4 wird verzoegert", pDpt));
            if (const auto* pColor = dynamic_cast<const QLuI2CSetColorDrehDrueckEvent*>(e)) {
                LU_LOG(enLogItemDelayEvents, enLogModeNormal,
                       QLuString("QLuI2CSetColorDrehDrueckEvent Farbe %1").arg(QString::number(pColor->getColor())));
                // A copy, because the delivered event does not belong to this object. It keeps the
                // original's hop counter and delay. Data point events of other classes are logged
                // but not held.
                m_EventList.append(new QLuI2CSetColorDrehDrueckEvent(*pColor));
                wakeLocked();
            } else if (const auto* pBuzzer = dynamic_cast<const QLuI2CSetBuzzerDrehDrueckEvent*>(e)) {
                m_EventList.append(new QLuI2CSetBuzzerDrehDrueckEvent(*pBuzzer));
                wakeLocked();
            } else if (const auto* pConfig = dynamic_cast<const QLuI2CConfigDrehDrueckEvent*>(e)) {
                m_EventList.append(new QLuI2CConfigDrehDrueckEvent(*pConfig));
                wakeLocked();
            }
        } else if (int(e->type()) == QLuEvent::EV_ED_PROCESS_EVENTS) {
            LU_LOG(enLogItemDelayEvents, enLogModeNormal, QStringLiteral("EV_ED_PROCESS_EVENTS Events abarbeiten"));
            if (m_boDrehDrueckConfigured)
                due = takeAllForSending();
            wakeLocked();
        }
    }
    // Handed over here, in the thread of the control layer, while it sends the module's
    // configuration: a request made after these can reach the layer only after them, so a
    // light or a sound held since before never overtakes its own end. Outside the lock: a
    // layer that finds the module gone again hands the command back here.
    for (QDataPointEvent* pEvent : std::as_const(due)) {
        // sendEvent returns after the parent has handled the event and leaves it with the caller,
        // hence the delete. If the parent hands the command back, customEvent has stored its own
        // copy by then.
        QCoreApplication::sendEvent(parent(), pEvent);
        delete pEvent;
    }
}

QList<QDataPointEvent*> QLuEMIBDelayEvent::takeAllForSending()
{
    for (const QDataPointEvent* pEvent : std::as_const(m_EventList))
        LU_LOG(enLogItemDelayEvents, enLogModeVerbose,
               eventText("Verzoegertes Event Event-Name %1 Typ: %2 DelayTime: %3 HopeCounter: %4 wird erneut "
                         "gesendet",
                         pEvent));
    // The list is empty from here on, so commands handed back during the sending gather in it and
    // are not part of the current round.
    return std::exchange(m_EventList, {});
}

void QLuEMIBDelayEvent::run()
{
    setPriority(QThread::LowestPriority);
    LU_LOGF(enLogItemEvent, enLogModeExtraVerbose, "trace");
    // Held for the whole loop; only the wait gives the mutex free for customEvent and the
    // destructor.
    QMutexLocker lock(&m_Mutex);
    m_WaitTime = m_WaitIdle;
    while (!m_boStop) {
        if (!m_boWakeUp)
            m_WaitCondition.wait(&m_Mutex, m_WaitTime);
        m_boWakeUp = false;
        // Stop may have been requested during the wait, and then no further pass is made.
        if (m_boStop)
            break;
        processHeldEvents();
    }
}

// An event with delay 200 and counter 2 lasts seven passes of 100: two lower the delay to 0, the
// third lowers the counter to 1 and resets the delay, the sixth lowers the counter to 0 and the
// seventh drops it.
void QLuEMIBDelayEvent::processHeldEvents()
{
    if (m_EventList.isEmpty()) {
        m_WaitTime = m_WaitIdle;
        LU_LOG(enLogItemDelayEvents, enLogModeVerbose, QStringLiteral("Keine zu verzoegernden Events vorhanden"));
        return;
    }
    LU_LOG(enLogItemDelayEvents, enLogModeVerbose,
           QLuString("Anzahl der zu verzoegernden Events %1").arg(QString::number(m_EventList.size())));
    // Also the amount taken off each delay below. The delay is thus counted in passes, and a pass
    // started early by a wake-up counts in full.
    m_WaitTime = m_WaitStep;
    for (auto it = m_EventList.begin(); it != m_EventList.end();) {
        QDataPointEvent* pEvent = *it;
        LU_LOG(enLogItemDelayEvents, enLogModeVerbose,
               eventText("Verzoegertes Event Event-Name %1 Typ: %2 DelayTime: %3 HopeCounter: %4 wird bearbeitet",
                         pEvent));
        if (m_boDrehDrueckConfigured) {
            // The module's configuration is going out: the process request that follows it
            // hands the held commands over in their order, ahead of anything requested later.
            ++it;
        } else if (pEvent->getHopeCounter() == 0) {
            LU_LOG(enLogItemDelayEvents, enLogModeVerbose,
                   eventText("Event-Name %1 Typ: %2 DelayTime: %3 HopeCounter: %4 geht verloren", pEvent));
            // erase removes only the pointer and gives the next position; the event itself is
            // deleted separately.
            it = m_EventList.erase(it);
            delete pEvent;
        } else if (pEvent->getDelayTime() >= m_WaitTime) {
            pEvent->setDelayTime(pEvent->getDelayTime() - m_WaitTime);
            ++it;
        } else {
            pEvent->setHopeCounter(u8_t(pEvent->getHopeCounter() - 1));
            if (pEvent->getHopeCounter() != 0)
                pEvent->resetDelayTime();
            LU_LOG(enLogItemDelayEvents, enLogModeVerbose,
                   eventText("Verzoegertes Event Event-Name %1 Typ: %2 DelayTime: %3 HopeCounter: %4 wird noch nicht "
                             "erneut gesendet. DrehDrueck noch nicht bekannt",
                             pEvent));
            ++it;
        }
    }
}
