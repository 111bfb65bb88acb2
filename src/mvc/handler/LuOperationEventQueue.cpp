/*
 * Decides whether an operation event is dropped, processed at once or cloned into a first-in,
 * first-out queue. customOperationEvent processes an event directly only when the queue is neither
 * busy nor holding older events. doIdle later takes one clone per tick, tests its age again and
 * deletes it. The idle hook that switches those ticks is shared by all queues, while the busy mark
 * belongs to each.
 */
#include "mvc/handler/LuOperationEventQueue.h"

#include <utility>

#include "ipc/events/LuEvent.h"
#include "util/LuLog.h"

QLuOperationEventQueue::IdleControl_t QLuOperationEventQueue::s_pIdleControl = nullptr;

// Only a reference to the live time is kept, so that variable must outlive the queue.
QLuOperationEventQueue::QLuOperationEventQueue(const u32_t& rLiveTime, Process_t process)
    : m_rLiveTime(rLiveTime)
    , m_process(std::move(process))
    , m_boBusy(false)
{ }

QLuOperationEventQueue::~QLuOperationEventQueue()
{
    qDeleteAll(m_Queue);
}

void QLuOperationEventQueue::setIdleControl(IdleControl_t pControl)
{
    s_pIdleControl = pControl;
}

QString QLuOperationEventQueue::strTypeAndName(const QLuEvent* pEvent)
{
    return QStringLiteral("%1 (%2)").arg(int(pEvent->type())).arg(pEvent->name());
}

bool QLuOperationEventQueue::boIsTooOld(const QLuEvent* pEvent) const
{
    // An age equal to the live time is too old: with 500, age 499 passes and 500 does not.
    return u32_t(pEvent->iGetAge()) >= m_rLiveTime;
}

bool QLuOperationEventQueue::customOperationEvent(QLuEvent* pEvent)
{
    if (boIsTooOld(pEvent)) {
        LU_LOG(enLogItemModelHandler, enLogModeNormal,
               QStringLiteral("EVENT: OperationEvent ist zu alt und wird verworfen Type: %1 (%2) LiveTime %3")
                   .arg(int(pEvent->type()))
                   .arg(pEvent->name())
                   .arg(pEvent->iGetAge()));
        return false;
    }
    if (m_boBusy) {
        // The idle timer stays off while busy: setBusy(false) starts it.
        queue(pEvent, "ModelHandler is busy: queue operation event of type ");
        return false;
    }
    if (!m_Queue.isEmpty()) {
        // Behind those that wait, so that the order of operation holds.
        queue(pEvent, "queue operation event of type ");
        // The timer may be off, as clearBusyMark does not start it; without ticks the queue would
        // not drain.
        if (s_pIdleControl)
            s_pIdleControl(true);
        return false;
    }
    return boProcess(pEvent);
}

bool QLuOperationEventQueue::boProcess(QLuEvent* pEvent)
{
    const bool boTaken = m_process(pEvent);
    // Written once the event is done with, so that whoever waits for it finds everything the
    // event changed (focus, views, writes) recorded before it.
    LU_LOG(enLogItemModelHandler, enLogModeVerbose, QStringLiteral("processed event of type ") + strTypeAndName(pEvent));
    return boTaken;
}

void QLuOperationEventQueue::queue(const QLuEvent* pEvent, const char* pszText)
{
    LU_LOG(enLogItemModelHandler, enLogModeVerbose, QString::fromLatin1(pszText) + strTypeAndName(pEvent));
    // The caller's event is not kept; the clone is owned here until doIdle or the destructor
    // deletes it.
    m_Queue.append(pEvent->clone());
}

void QLuOperationEventQueue::doIdle()
{
    if (!m_boBusy && !m_Queue.isEmpty()) {
        QLuEvent* pEvent = m_Queue.takeFirst();
        if (!boIsTooOld(pEvent)) {
            if (!boProcess(pEvent))
                LU_LOG(enLogItemEvent, enLogModeNormal,
                       QStringLiteral("EVENT: nobody interested in event with type: %1").arg(int(pEvent->type())));
        } else {
            LU_LOG(enLogItemEvent, enLogModeNormal,
                   QStringLiteral("EVENT: Event ist zu alt und wird verworfen Type: %1 LiveTime %2")
                       .arg(int(pEvent->type()))
                       .arg(pEvent->iGetAge()));
        }
        delete pEvent;
    } else if (m_Queue.isEmpty() && s_pIdleControl) {
        // Reached on a tick that finds the queue empty: two waiting events take two ticks, and the
        // third stops the timer.
        s_pIdleControl(false);
    }
}

void QLuOperationEventQueue::setBusy(bool boBusy)
{
    m_boBusy = boBusy;
    if (s_pIdleControl)
        s_pIdleControl(!boBusy);
}
