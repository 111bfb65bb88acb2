/*
 * Drives one cEMILokalerDownload through a download and records what it sends out. Each input
 * reaches the driver as an event or as a step of the clock and ends in flush(), which delivers
 * until neither sink receives anything more. The sinks turn what arrives into Received entries,
 * and knxFrames(), types() and results() pick from those of m_layer afterwards. With a model
 * attached, the callbacks of m_layer post the unit's answers back to the driver, so a single
 * flush() can carry a whole dialogue.
 */
#include "support/DownloadFixture.h"

#include <QCoreApplication>

#include "ipc/download/LuPIDFileDownload.h"
#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuLinkEvents.h"
#include "ipc/events/LuMngEvents.h"
#include "qtx/LuTimerDateTime.h"
#include "support/BauUnitModel.h"
#include "support/FakeControllayer.h"

bool DownloadSink::event(QEvent* pEvent)
{
    // Qt's own events go the normal way and are not recorded, so flush() counts program events
    // only.
    if (pEvent->type() < QEvent::User)
        return QObject::event(pEvent);
    Received entry;
    entry.type = int(pEvent->type());
    if (const auto* pKnx = dynamic_cast<const QLuKNXEvent*>(pEvent)) {
        entry.address = pKnx->u8GetAddress();
        entry.frame = pKnx->getFrame();
    } else if (const auto* pResult = dynamic_cast<const QLuPIDDownloadSuccessEvent*>(pEvent)) {
        entry.status = pResult->u16GetErrorCode();
        entry.info = pResult->u32GetErrorInfo();
    } else if (const auto* pPing = dynamic_cast<const QLuI2CDataSystemPingEvent*>(pEvent)) {
        entry.address = pPing->u8GetDestAddress();
    } else if (const auto* pClear = dynamic_cast<const QLuI2CDataSystemClearEvent*>(pEvent)) {
        entry.address = pClear->u8GetDestAddress();
    } else if (const auto* pKnob = dynamic_cast<const QDataPointEvent*>(pEvent)) {
        entry.address = pKnob->u8GetChannel();
        entry.info = pKnob->u8GetDptIndex();
    }
    received.append(entry);
    // The callback gets the frame of the local entry, which stays valid even if received grows
    // meanwhile.
    if (entry.type == 1713 && onKnxFrame)
        onKnxFrame(entry.frame);
    if (entry.type == 1600 && onPing)
        onPing();
    return true;
}

DownloadFixture::DownloadFixture()
{
    // The sinks are registered first, so a lookup while the driver is being constructed already
    // finds them.
    m_services.m_pControllayer = &m_layer;
    m_services.m_pApplication = &m_app;
    m_pDriver.reset(new cEMILokalerDownload);
    m_services.m_pLocalDownload = m_pDriver.data();
}

DownloadFixture::~DownloadFixture()
{
    // What is still queued is delivered while driver and sinks exist. The pointer is then cleared
    // because m_pDriver, declared after m_services, is destroyed before it.
    flush();
    m_services.m_pLocalDownload = nullptr;
}

void DownloadFixture::request(const QString& path)
{
    QCoreApplication::postEvent(m_pDriver.data(), new QLuLDFileEvent(path));
    flush();
}

void DownloadFixture::receive(const QByteArray& cemiFrame, quint8 address)
{
    QCoreApplication::postEvent(m_pDriver.data(), new QLuKNXEvent(address, cemiFrame));
    flush();
}

void DownloadFixture::hello(quint32 deviceType, quint8 address)
{
    QCoreApplication::postEvent(m_pDriver.data(), new QLuMngDataSystemHelloEvent(address, deviceType, 1));
    flush();
}

void DownloadFixture::restart(quint8 address)
{
    // The control layer hands a restart over synchronously.
    QLuMngDataSystemRestartEvent event(address);
    QCoreApplication::sendEvent(m_pDriver.data(), &event);
    flush();
}

void DownloadFixture::advance(qint64 ms)
{
    QLuTimerHandler::pGetTimerHandler()->advanceClock(ms);
    flush();
}

void DownloadFixture::finish()
{
    // At most ten steps of 5000 ms, so 50 s of program time. A result recorded earlier ends the
    // loop at once, and running out of steps is not reported: check results() afterwards.
    for (int i = 0; i < 10 && results().isEmpty(); ++i)
        advance(5000);
}

void DownloadFixture::enter(enZustand_t id)
{
    // Must come before SetzeZustand(), while pGetZustand() still gives the state being left.
    m_pDriver->pGetZustand()->StopWarteZeit();
    m_pDriver->SetzeZustand(m_pDriver->zustand(id));
    flush();
}

void DownloadFixture::flush()
{
    // Answers that the sinks post back lead to further requests: deliver until quiet.
    for (int round = 0; round < 10000; ++round) {
        // A round in which neither sink got an event ends the loop; the limit of 10000 rounds
        // stops an endless exchange.
        const int before = m_layer.received.size() + m_app.received.size();
        flushPostedEvents();
        if (m_layer.received.size() + m_app.received.size() == before)
            break;
    }
}

void DownloadFixture::attach(BauUnitModel& unit)
{
    m_layer.onKnxFrame = [this, &unit](const QByteArray& frame) {
        // Taken before the unit answers, so the pair shows the driver as it was when the frame
        // arrived.
        m_statusAtFrames.append(qMakePair(quint32(m_pDriver->u16GetStatus()), m_pDriver->u32GetStatusInfo()));
        // Posted rather than sent, so the driver is not entered again while it may still be inside
        // the sending of this frame.
        for (const QByteArray& answer : unit.answer(frame))
            QCoreApplication::postEvent(m_pDriver.data(), new QLuKNXEvent(0x21, answer));
        if (unit.restartRequested()) {
            // Cleared at once, or the next frame would post a second restart.
            unit.clearRestartRequest();
            // Posted: the control layer hands it over when it arrives, behind the answers.
            QCoreApplication::postEvent(m_pDriver.data(), new QLuMngDataSystemRestartEvent(0x20));
        }
    };
    m_layer.onPing = [this]() {
        QCoreApplication::postEvent(m_pDriver.data(), new QLuMngDataSystemHelloEvent(0x20, 0x61200000, 1));
    };
}

QList<QByteArray> DownloadFixture::knxFrames() const
{
    QList<QByteArray> frames;
    for (const DownloadSink::Received& entry : m_layer.received)
        if (entry.type == 1713)
            frames.append(entry.frame);
    return frames;
}

QList<int> DownloadFixture::types() const
{
    QList<int> types;
    for (const DownloadSink::Received& entry : m_layer.received)
        types.append(entry.type);
    return types;
}

QList<QPair<quint32, quint32>> DownloadFixture::results() const
{
    QList<QPair<quint32, quint32>> results;
    for (const DownloadSink::Received& entry : m_layer.received)
        if (entry.type == 1712)
            results.append(qMakePair(entry.status, entry.info));
    return results;
}

QByteArray DownloadFixture::image(quint32 type, int size)
{
    QByteArray bytes;
    // Keeps the low eight bits: type 7 starts at 259 - 256 = 3 and goes on with 4, 5 and so on.
    // The pattern repeats after 256 octets.
    for (int i = 0; i < size; ++i)
        bytes.append(char(quint8(type * 37 + quint32(i))));
    return bytes;
}
