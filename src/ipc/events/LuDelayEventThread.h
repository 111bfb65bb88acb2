#ifndef LUDELAYEVENTTHREAD_H
#define LUDELAYEVENTTHREAD_H

#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include "util/LuBasicTypes.h"

class QDataPointEvent;

// Holds the colour and buzzer commands for the knob module that came before the
// module was configured, counts their delay down and hands them to the parent (the
// control layer) once the module's configuration frame has gone out.
class QLuEMIBDelayEvent : public QThread
{
public:
    explicit QLuEMIBDelayEvent(QObject* parent);
    ~QLuEMIBDelayEvent() override;

    void setDrehDrueckConfigured(bool boConfigured);

protected:
    void customEvent(QEvent* e) override;
    void run() override;

private:
    // Under m_Mutex: one pass over the held events.
    void processHeldEvents();
    // Under m_Mutex: every held event, in its order, off the list; each logged as sent again.
    QList<QDataPointEvent*> takeAllForSending();
    // Under m_Mutex: the next wait returns at once, also when the loop is not waiting yet.
    void wakeLocked();

    const u32_t m_WaitStep;
    const u32_t m_WaitIdle;
    QWaitCondition m_WaitCondition;
    QMutex m_Mutex;
    QList<QDataPointEvent*> m_EventList;
    u32_t m_WaitTime;
    // Both flags are written and read under m_Mutex: a wake-up can never be lost
    // between the test and the wait.
    bool m_boStop;
    bool m_boDrehDrueckConfigured;
    // A wake-up that came while the loop was not waiting (before its first wait, or
    // during a pass) is kept for the next wait instead of being lost.
    bool m_boWakeUp;
};

#endif
