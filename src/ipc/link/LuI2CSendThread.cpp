/*
 * Queues outgoing frames from the owner's side and writes them to the I2C adapter from a thread of
 * its own. slotSende() appends under m_Mutex and wakes run(), which takes one frame at a time and
 * gives it to sendFrame() with the lock released, so callers do not wait for the bus. m_Mutex
 * guards the queue, the stop flag and m_boRepetition, the flag through which clear() ends the
 * attempts for the frame in hand. The adapter is opened in the constructor and closed only after
 * the thread has been joined.
 */
#include "ipc/link/LuI2CSendThread.h"

#include <QMutexLocker>

#include <cstring>

#include <fcntl.h>

#include "ipc/events/LuEvent.h"
#include "ipc/link/LuEMIBEncoder.h"
#include "util/LuLog.h"

namespace {
// Must not exceed 4, because the attempts left are stored in two bits: 3 << 6 is 0xC0, while a
// fifth attempt would start with 4 << 6 = 256, which no longer fits into the byte.
constexpr int s_iAttempts = 4;
// Index in the full frame, where byte 0 is the destination address.
constexpr int s_iServiceByte = 2;
constexpr unsigned long s_ulBusyPauseMs = 20;
constexpr unsigned long s_ulNackPauseMs = 5;
constexpr u16_t s_u16ReadFlag = 0x0001;

// Pads with zeros but does not cut: 5 with width 2 gives "05", and a failed handle of -1, cast to
// quint32, gives "ffffffff".
QString strHex(quint32 value, int width)
{
    return QString::number(value, 16).rightJustified(width, QLatin1Char('0'));
}

QString strError()
{
    return QString::fromLocal8Bit(strerror(errno));
}

void logMessage(const char* text, u8_t address7, u16_t flags, int length)
{
    LU_LOG(enLogItemThread, enLogModeVerbose,
           QLuString(text).arg(strHex(address7, 2)).arg(strHex(flags, 2)).arg(length));
}
}

QLuI2cSendThread::QLuI2cSendThread(QObject* parent)
    : QThread(parent)
{
    setProperty("ThreadName", QStringLiteral("I2cTx"));
    // This object lives in its creator's thread while started is emitted from the new one, so the
    // slot is queued and runs once the creator's event loop gets to it.
    connect(this, &QThread::started, this, &QLuI2cSendThread::slotStarted);
    const int handle = m_Device.open(QLuKro1Devices::config().strI2cAdapter, O_RDWR);
    if (handle < 0)
        LU_LOG(enLogItemThread, enLogModeError,
               QLuString("Fehler beim Oeffnen der I2C-Schnittstelle: i2c-handle 0x%1 %2")
                   .arg(strHex(quint32(handle), 8))
                   .arg(strError()));
    LU_LOG(enLogItemThread, enLogModeNormal, QLuString("i2c-handle 0x%1").arg(strHex(quint32(handle), 8)));
}

QLuI2cSendThread::~QLuI2cSendThread()
{
    LU_LOG(enLogItemThread, enLogModeExtraVerbose, "trace");
    {
        QMutexLocker lock(&m_Mutex);
        // Set under the mutex, so that run() sees it either before it waits or after the wake-up
        // below.
        m_boStop = true;
        LU_LOG(
            enLogItemThread, enLogModeVerbose,
            QLuString("Thread wird beendet; %1 Frames in der QUE werden noch gesendet").arg(int(m_SendQueue.size())));
        m_WaitCondition.wakeAll();
    }
    // Returns only when run() has emptied the queue, with up to four attempts for each frame. The
    // device must stay open until then, because sendFrame() still uses it.
    wait();
    m_Device.close();
}

void QLuI2cSendThread::slotStarted()
{
    if (!m_Device.boIsOpen()) {
        LU_LOG(enLogItemThread, enLogModeError,
               "I2C-Schnittstelle nicht offen: die Verbindung zur BAU wird nicht gemeldet");
        return;
    }
    LU_LOG(enLogItemThread, enLogModeNormal, "Thread gestartet -> EV_MNG_CONNECTION_ESTABLISHED");
    emit sigPostEvent(new QLuEvent(QLuEvent::EV_MNG_CONNECTION_ESTABLISHED));
}

void QLuI2cSendThread::slotSende(QByteArray frame)
{
    LU_LOG(enLogItemThread, enLogModeExtraVerbose, "trace");
    QMutexLocker lock(&m_Mutex);
    if (frame.size() >= EMIB::iFrameMinSize) {
        // The queue keeps its own bytes, whatever the sender does with its array.
        m_SendQueue.append(QByteArray(frame.constData(), frame.size()));
        LU_LOG(enLogItemThread, enLogModeVerbose,
               QLuString("Frame %1 wird in Sende-QUE verschoben, Wecke Thread").arg(strFrameHex(frame)));
        m_WaitCondition.wakeAll();
    } else {
        LU_LOG(enLogItemThread, enLogModeWarning, "Frame ist zu kleine und wird nicht gesendet");
    }
}

// Frames already queued go with the list, and a frame run() has already taken is reached through
// the flag. Both change under one lock, so no frame slips between them. A frame queued afterwards
// is sent normally, since run() sets the flag again when it takes it.
void QLuI2cSendThread::clear()
{
    LU_LOG(enLogItemThread, enLogModeExtraVerbose, "trace");
    QMutexLocker lock(&m_Mutex);
    LU_LOG(enLogItemThread, enLogModeNormal,
           QLuString("Es werden %1 zu sendende  Frames gelöscht").arg(int(m_SendQueue.size())));
    m_boRepetition = false;
    m_SendQueue.clear();
}

void QLuI2cSendThread::run()
{
    LU_LOG(enLogItemThread, enLogModeNormal, "Thread gestartet");
    for (;;) {
        QByteArray frame;
        {
            // The stop flag is tested under the same lock as the wait, so a stop set
            // just before the wait cannot be missed.
            QMutexLocker lock(&m_Mutex);
            // What was handed over before the stop still goes out: at the end of the program
            // that is the stop of a sound, for one.
            if (m_boStop && m_SendQueue.isEmpty())
                break;
            if (m_SendQueue.isEmpty()) {
                LU_LOG(enLogItemThread, enLogModeVerbose, "QUE ist leer ");
                // The wait releases the mutex while it sleeps and holds it again on return. The
                // loop then tests the stop flag and the queue afresh, because a wake-up alone does
                // not prove that there is a frame.
                m_WaitCondition.wait(&m_Mutex);
                continue;
            }
            frame = m_SendQueue.takeFirst();
            // Set under the same lock as the removal. Set later, it could overwrite a clear() that
            // came in between, and the dropped frame would still be sent.
            m_boRepetition = true;
        }
        LU_LOG(enLogItemThread, enLogModeVerbose, QLuString("EMIB-Frame aus QUE genommen: %1").arg(strFrameHex(frame)));
        sendFrame(frame);
    }
}

// Makes up to four attempts and changes the service byte and CRC of the frame in place. An
// acknowledgement, a completed broadcast or a clear() ends it early; otherwise the frame is logged
// and dropped.
void QLuI2cSendThread::sendFrame(QByteArray& frame)
{
    const u8_t destination = u8_t(frame.at(0));
    // The first byte carries the address in its upper seven bits: 0x2A gives the 7-bit address
    // 0x15.
    const u8_t address7 = u8_t(destination >> 1);
    // Nobody answers a broadcast, so it consists of the write message alone and counts as
    // delivered once the transfer succeeds.
    const bool boBroadcast = destination == 0;
    const int messages = boBroadcast ? 1 : 2;
    u8_t answer = 0;
    for (int attempt = 0; attempt < s_iAttempts; ++attempt) {
        {
            QMutexLocker lock(&m_Mutex);
            // Tested before each attempt, the first included, so a clear() takes effect at the
            // next attempt but does not interrupt a transfer or pause already running.
            if (!m_boRepetition) {
                LU_LOG(enLogItemThread, enLogModeWarning, "Repetition wird abgebrochen");
                return;
            }
        }
        // Bits 7-6 of the service byte: the attempts still left after this one.
        frame[s_iServiceByte] = char((u8_t(frame.at(s_iServiceByte)) & 0x3F) | ((s_iAttempts - 1 - attempt) << 6));
        LU_LOG(enLogItemThread, enLogModeVerbose,
               QLuString("Link Layer Control: %1").arg(strHex(u8_t(frame.at(s_iServiceByte)), 2)));
        // The CRC covers the service byte just changed, so it is replaced on each attempt, high
        // byte first. A service byte of 0x05 goes out as 0xC5, 0x85, 0x45 and finally 0x05.
        frame.chop(EMIB::iFrameCrcSize);
        const u16_t crc = calcFrameCRC(frame);
        frame.append(char(crc >> 8)).append(char(crc & 0xFF));

        LU_LOG(enLogItemThread, enLogModeVerbose,
               QLuString(boBroadcast ? "EMIB_POS_SLAVEADR = %1 is Broadcast" : "EMIB_POS_SLAVEADR = %1 is unicast")
                   .arg(strHex(destination, 2)));
        LU_LOG(enLogItemThread, enLogModeVerbose, QLuString("work_queue.nmsgs %1").arg(messages));
        LU_LOG(enLogItemThread, enLogModeSpare, QLuString("Sende EMIB-Frame: %1").arg(strFrameHex(frame)));
        logMessage("msg[0].addr: 0x%1 msg[0].flags: 0x%2 msg[0].len: %3", address7, 0, int(frame.size() - 1));
        if (!boBroadcast)
            logMessage("msg[1].addr: 0x%1 msg[1].flags: 0x%2 msg[1].len: %3", address7, s_u16ReadFlag, 1);

        // Reset so that a failed transfer is not logged with the answer of the attempt before.
        answer = 0;
        // The address byte is left out of the data, since the address travels separately as
        // address7.
        const bool boDone = m_Device.boTransfer(address7, frame.mid(1), !boBroadcast, answer);
        LU_LOG(enLogItemThread, enLogModeVerbose, QLuString("ioctl zurück mit result %1").arg(strHex(answer, 2)));
        // A failed transfer uses up an attempt like a refusal does, and each one is reported
        // through sigError.
        if (!boDone) {
            LU_LOG(enLogItemThread, enLogModeError, QLuString("ioctl Fehler %1").arg(strError()));
            QThread::msleep(s_ulBusyPauseMs);
            emit sigError();
            continue;
        }
        if (boBroadcast)
            return;
        LU_LOG(enLogItemThread, enLogModeNormal, QLuString("EMIB-Antwort %1").arg(strHex(answer, 2)));
        // Busy and not-acknowledged are repeated without sigError, the latter after the shorter
        // pause. Any other value is reported as an error and repeated too.
        switch (answer) {
        case eI_ACK:
            LU_LOG(enLogItemThread, enLogModeNormal, "eI_ACK");
            return;
        case eI_BUSY:
            LU_LOG(enLogItemThread, enLogModeNormal, "eI_BUSY");
            QThread::msleep(s_ulBusyPauseMs);
            break;
        case eI_NACK:
            LU_LOG(enLogItemThread, enLogModeNormal, "eI_NACK");
            QThread::msleep(s_ulNackPauseMs);
            break;
        default:
            LU_LOG(enLogItemThread, enLogModeNormal, QLuString("default %1").arg(strError()));
            QThread::msleep(s_ulBusyPauseMs);
            emit sigError();
            break;
        }
    }
    LU_LOG(enLogItemThread, enLogModeError,
           QLuString("Frame nach %1 Versuchen verworfen, letzte Antwort %2: %3")
               .arg(s_iAttempts)
               .arg(strHex(answer, 2))
               .arg(strFrameHex(frame)));
}
