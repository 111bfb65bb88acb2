#ifndef LUI2CRCVTHREAD_H
#define LUI2CRCVTHREAD_H

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <vector>

#include "ipc/link/LuKro1Devices.h"

// Reads every frame the bus access unit sends over I2C from the receive device and posts
// each, whole and unexamined, as a QLuRcvThreadData (1717) to its parent, the I2C link,
// whose control layer checks size, length field and CRC before anything looks inside.
// Between frames it posts the plain live-signal event 1613 there too.
class QLuI2cRcvThread : public QThread
{
    Q_OBJECT
public:
    // Opens the receive device; the thread is started by the parent, which receives its events.
    explicit QLuI2cRcvThread(QObject* parent);
    // Stops and joins the thread before the device is closed.
    ~QLuI2cRcvThread() override;

    // False when the receive device could not be opened; the thread then ends at once.
    bool boIsOpen() const { return m_Device.boIsOpen(); }

signals:
    void sigError();

protected:
    void run() override;

private:
    void clearBuffer(unsigned long request);
    // The frames waiting now, in the order read; returns how many.
    int readFrames(std::vector<char>& buffer);
    void liveSignalCheck(QElapsedTimer& clock);

    QLuKro1Device m_Device;
    std::atomic<bool> m_boStop{false};
};

#endif
