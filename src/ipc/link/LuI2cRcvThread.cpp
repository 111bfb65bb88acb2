/*
 * Waits for frames on the receive device and posts them, with a periodic live signal, to the
 * parent object. run() loops over waitReadable(), and when data is reported readFrames() empties
 * the device before the next wait. Waits and pauses go through the device object, so the
 * destructor can cut them short with wake(). Only the atomic stop flag and that wake-up cross from
 * the owner's thread while the loop runs.
 */
#include "ipc/link/LuI2cRcvThread.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstring>

#include <fcntl.h>

#include "ipc/events/LuEvent.h"
#include "ipc/events/LuLinkEvents.h"
#include "ipc/link/LuEMIBEncoder.h"
#include "util/LuLog.h"

namespace {
constexpr int s_iSelectTimeoutSec = 10;
constexpr int s_iLiveSignalMs = 500;
// A device that keeps failing or keeps reporting frames it does not deliver must not
// turn the highest-priority thread into a busy loop.
constexpr int s_iSelectErrorPauseMs = 1000;
constexpr int s_iEmptyPassPauseMs = 100;

QString strHandle(int handle)
{
    return QString::number(quint32(handle), 16).rightJustified(8, QLatin1Char('0'));
}

QString strError()
{
    return QString::fromLocal8Bit(strerror(errno));
}
}

QLuI2cRcvThread::QLuI2cRcvThread(QObject* parent)
    : QThread(parent)
{
    setProperty("ThreadName", QStringLiteral("I2cRx"));
    // Non-blocking, because readFrames() reads until nothing is left; a blocking read would hang
    // there, where wake() cannot reach it.
    const int handle = m_Device.open(QLuKro1Devices::config().strRcvDevice, O_RDWR | O_NONBLOCK);
    if (handle < 0) {
        LU_LOG(enLogItemCom, enLogModeError, QLuString("i2c-0 konnte nicht geöffnet werden: %1 ").arg(strError()));
    } else {
        // Cleared before the thread starts, so the requests do not compete with a read.
        clearBuffer(I2C_IOC_CLEAR_BUFFER_0);
        clearBuffer(I2C_IOC_CLEAR_BUFFER_1);
    }
    LU_LOG(enLogItemThread, enLogModeNormal, QLuString("i2c-handle 0x%1").arg(strHandle(handle)));
}

QLuI2cRcvThread::~QLuI2cRcvThread()
{
    LU_LOG(enLogItemThread, enLogModeExtraVerbose, "trace");
    // The flag must be set before the wake-up. The other way round, the thread could use up the
    // wake-up, find the flag still false and wait up to 10 seconds more. The device is closed last
    // because run() uses it until it is joined.
    m_boStop = true;
    m_Device.wake();
    wait();
    m_Device.close();
}

void QLuI2cRcvThread::clearBuffer(unsigned long request)
{
    // boRequest() leaves errno as the ioctl set it and has already noted an unsupported request,
    // so only other failures are logged here.
    if (!m_Device.boRequest(request) && !QLuKro1Device::boIsUnsupported(errno))
        LU_LOG(enLogItemCom, enLogModeError, QLuString("I2C_IOC_CLEAR_BUFFER Fehler: %1 ").arg(strError()));
}

void QLuI2cRcvThread::run()
{
    if (!m_Device.boIsOpen()) {
        LU_LOG(enLogItemThread, enLogModeError, "Kein Empfangsgeraet offen, der Empfangs-Thread endet");
        return;
    }
    LU_LOG(enLogItemThread, enLogModeNormal, "Thread gestartet");
    // The priority can only be changed while the thread is running, hence here and not in the
    // constructor.
    QThread::currentThread()->setPriority(QThread::HighestPriority);
    LU_LOG(enLogItemThread, enLogModeVerbose,
           QLuString("select start timeout %1 Sekunden und %2 Millisekunden").arg(s_iSelectTimeoutSec).arg(0));

    // One frame of the largest size the length field allows.
    std::vector<char> buffer(static_cast<size_t>(EMIB::iFrameMaxSize));
    QElapsedTimer liveClock;
    while (!m_boStop) {
        switch (m_Device.waitReadable(s_iSelectTimeoutSec * 1000)) {
        case QLuKro1Device::enWaitError:
            LU_LOG(enLogItemThread, enLogModeError, QLuString("Fehler select-Befehl %1").arg(strError()));
            emit sigError();
            // A pause on the device instead of a plain sleep, so that wake() ends it at once.
            m_Device.pause(s_iSelectErrorPauseMs);
            break;
        // Nothing to read; the loop condition decides whether this was the stop.
        case QLuKro1Device::enWaitWoken:
            break;
        case QLuKro1Device::enWaitTimeout:
            liveSignalCheck(liveClock);
            break;
        case QLuKro1Device::enWaitReady:
            // Reported as readable but without a frame: without this pause the next wait could
            // return immediately, again and again.
            if (readFrames(buffer) == 0)
                m_Device.pause(s_iEmptyPassPauseMs);
            liveSignalCheck(liveClock);
            break;
        }
    }
    LU_LOG(enLogItemThread, enLogModeNormal, "stop");
}

int QLuI2cRcvThread::readFrames(std::vector<char>& buffer)
{
    if (!m_Device.boRewind()) {
        LU_LOG(enLogItemThread, enLogModeError, QLuString("Fehler lseek: %1").arg(strError()));
        return 0;
    }
    int frames = 0;
    // The stop flag is tested for each frame, so a steady stream cannot hold up the destructor.
    while (!m_boStop) {
        const ssize_t n = m_Device.readFrame(buffer.data(), buffer.size());
        // Nothing waiting, end of data and a read error all end the pass alike; frames already
        // posted still count.
        if (n <= 0) {
            m_Device.boRewind();
            break;
        }
        // Exactly the bytes of this read: the length field inside is not trusted here.
        const QByteArray frame(buffer.data(), int(n));
        LU_LOG(enLogItemCom, enLogModeSpare, QLuString("%1 Daten Empfangen: %2").arg(int(n)).arg(strFrameHex(frame)));
        // To the parent, the I2C link, which the application reaches only once the control
        // layer's constructor (which starts this thread) has returned.
        if (QObject* pReceiver = parent())
            QCoreApplication::postEvent(pReceiver, new QLuRcvThreadData(frame));
        ++frames;
    }
    return frames;
}

// Posts at once on the first call, when the clock is not yet valid, and then only after more than
// 500 ms: 500 does not post, 501 does. It is called only after a timeout or a read pass, so on a
// quiet bus the signals come about 10 seconds apart.
void QLuI2cRcvThread::liveSignalCheck(QElapsedTimer& clock)
{
    if (clock.isValid() && clock.elapsed() <= s_iLiveSignalMs)
        return;
    LU_LOG(enLogItemThread, enLogModeVerbose, "LIVESIGNAL");
    if (QObject* pReceiver = parent())
        QCoreApplication::postEvent(pReceiver, new QEvent(QEvent::Type(QLuEvent::EV_I2CRCVTHREAD_LIVESIGNAL)));
    clock.start();
}
