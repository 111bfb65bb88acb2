#ifndef LUOPERATIONEVENTQUEUE_H
#define LUOPERATIONEVENTQUEUE_H

#include <QList>
#include <QString>

#include <functional>

#include "util/LuBasicTypes.h"

class QLuEvent;

// The way of the operation events (knob turns, presses and releases of knob and menu key)
// to the rules that process them: an event older than the live time is dropped; while the
// receiver is busy, or while older events still wait, a copy of the event waits in the
// queue, and each tick of the application's idle timer hands on the oldest one. The
// application's idle timer is switched through a hook, so that the queue does not know the
// application class; without a hook nothing is switched. GUI thread only.
class QLuOperationEventQueue
{
public:
    typedef void (*IdleControl_t)(bool boRun);
    // Processes one operation event; false: nobody took it.
    typedef std::function<bool(QLuEvent*)> Process_t;

    // The live time is read at every admission and every tick, so that it follows the
    // settings it belongs to.
    QLuOperationEventQueue(const u32_t& rLiveTime, Process_t process);
    QLuOperationEventQueue(const QLuOperationEventQueue&) = delete;
    QLuOperationEventQueue& operator=(const QLuOperationEventQueue&) = delete;
    ~QLuOperationEventQueue();

    static void setIdleControl(IdleControl_t pControl);
    // "<type> (<name>)", as the records of the operation events name an event.
    static QString strTypeAndName(const QLuEvent* pEvent);

    // Drops, queues or processes the event; the result is that of the processing, false when
    // the event was dropped or queued.
    bool customOperationEvent(QLuEvent* pEvent);
    // One tick of the idle timer: hands on the oldest waiting event unless busy, and stops
    // the idle timer once nothing waits.
    void doIdle();
    // Busy stops the idle timer, not busy starts it, so that waiting events go on.
    void setBusy(bool boBusy);
    // Only the mark; the idle timer stays as it is.
    void clearBusyMark() { m_boBusy = false; }
    bool boIsBusy() const { return m_boBusy; }
    int iGetQueuedEventCount() const { return m_Queue.size(); }

private:
    bool boIsTooOld(const QLuEvent* pEvent) const;
    bool boProcess(QLuEvent* pEvent);
    void queue(const QLuEvent* pEvent, const char* pszText);

    static IdleControl_t s_pIdleControl;
    const u32_t& m_rLiveTime;
    Process_t m_process;
    bool m_boBusy;
    // The copies, oldest first; owned.
    QList<QLuEvent*> m_Queue;
};

#endif
