#ifndef LUI2CSENDTHREAD_H
#define LUI2CSENDTHREAD_H

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include "ipc/link/LuKro1Devices.h"
#include "util/LuBasicTypes.h"

class QLuEvent;

// Writes the frames the control layer hands it, one at a time and in order, to the I2C
// adapter as combined transfers, and repeats a frame the addressed unit does not accept
// up to three times, counting the repetitions left down in bits 7-6 of its service byte.
class QLuI2cSendThread : public QThread
{
    Q_OBJECT
public:
    // The addressed unit's answer, read after each addressed frame.
    enum enAnswer_t { eI_BUSY = 0x2D, eI_NACK = 0x2E, eI_ACK = 0x2F };

    // Opens the adapter; the thread is started by the owner.
    explicit QLuI2cSendThread(QObject* parent);
    // Stops and joins the thread (a frame in hand is finished first) before the adapter is closed.
    ~QLuI2cSendThread() override;

    // False when the adapter could not be opened; the link is then never reported as
    // established (no 1509 is posted).
    bool boIsOpen() const { return m_Device.boIsOpen(); }

    // Drops the queued frames and ends the repetitions of the frame in hand.
    void clear();

signals:
    void sigError();
    // The link-established event 1509; the receiver owns it.
    void sigPostEvent(QLuEvent* pEvent);

public slots:
    // Runs in the owner's thread when the thread has started.
    void slotStarted();
    // Queues a copy of one frame; frames of 6 bytes or fewer are refused.
    void slotSende(QByteArray frame);

protected:
    void run() override;

private:
    void sendFrame(QByteArray& frame);

    QLuKro1Device m_Device;
    bool m_boStop = false;
    QList<QByteArray> m_SendQueue;
    QMutex m_Mutex;
    QWaitCondition m_WaitCondition;
    bool m_boRepetition = false;
};

#endif
