#ifndef LUI2CBUSLINK_H
#define LUI2CBUSLINK_H

#include "ipc/link/LuBusLink.h"

class QLuI2cSendThread;
class QLuI2cRcvThread;

// The link over the board's I2C devices: the send thread writes the frames, the receive
// thread posts what it reads to this object, its parent.
class QLuI2cBusLink : public QLuBusLink
{
    Q_OBJECT
public:
    // Creates the send and the receive thread as its children and starts them, in this order.
    explicit QLuI2cBusLink(QObject* parent);

    // Hands the frame to the send thread, which queues it; the thread keeps its own records.
    void send(const QByteArray& frame, bool boLog) override;

signals:
    // Every frame handed to the send thread.
    void sigSende(const QByteArray& frame);

protected:
    void customEvent(QEvent* e) override;

private:
    QLuI2cSendThread* m_pSendThread;
    QLuI2cRcvThread* m_pRcvThread;
};

#endif
