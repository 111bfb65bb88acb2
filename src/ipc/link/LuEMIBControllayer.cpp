/*
 * Stands between the program's events and one bus link. Requests arrive in customEvent, are
 * encoded and leave through send, which drops them until the link is up. Received frames are
 * checked and interpreted, come back as events in slotRecEvent and are sorted by ProcessRecEvent
 * into one ordered queue, delivered later from the event loop. Knob and key operations have a
 * queue of their own that lets one at a time through. On the way the layer learns its partners'
 * addresses and supervises the configuration phase, asking for a restart when that stalls or loses
 * frames.
 */
#include "ipc/link/LuEMIBControllayer.h"

#include <QCoreApplication>
#include <QFile>

#include <utility>

#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuDelayEventThread.h"
#include "ipc/events/LuEvent.h"
#include "ipc/events/LuGuiEvents.h"
#include "ipc/events/LuLinkEvents.h"
#include "ipc/events/LuMngEvents.h"
#include "ipc/link/LuEMIBEncoder.h"
#include "ipc/link/LuEMIBEventAssistent.h"
#include "ipc/link/LuEMIBFrameInterpreter.h"
#include "ipc/link/LuEMIBFramePruefer.h"
#include "ipc/link/LuI2cBusLink.h"
#include "ipc/link/LuKro1Devices.h"
#include "ipc/link/LuTcpBusLink.h"
#include "util/LuAppServices.h"
#include "util/LuLog.h"

namespace {
// The timer is started again by every configuration frame, so this limits the gap between two
// frames and not the length of the whole configuration.
const int ConfigTimeoutMs = 5000;
const u32_t DeviceTypeDrehDrueck = 0x63430000;
// A sender with this address bit is a configuration adapter, never the bus access unit.
const u8_t ConfigAdapterBit = 0x10;

// Pads to two digits, so 5 becomes "05" and 0xBC becomes "bc".
QString hex2(u8_t value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
}

// The format needs %1 for the event's name and %2 for its number.
QLuString nameAndType(const char* format, const QLuEvent* ev)
{
    return QLuString(format).arg(ev->name(), QString::number(int(ev->type())));
}

// Only the upper half of the type decides: 0x61200005 >> 16 is 0x6120 and matches whatever the
// lower half holds, while the knob module's 0x63430000 gives 0x6343 and does not.
bool boIsBAUDeviceType(u32_t deviceType)
{
    const u32_t family = deviceType >> 16;
    return family == 0x6120 || family == 0x6920;
}

// Receivers that are absent take nothing: the event is deleted here then.
void sendToLocalDownload(QEvent* e)
{
    // Delivery is synchronous and the event stays the caller's, so it may live on the caller's
    // stack. Without services or without a download object nothing happens.
    QLuAppServices* pServices = QLuAppServices::pGet();
    if (QObject* pDownload = pServices ? pServices->pGetLocalDownload() : nullptr)
        QCoreApplication::sendEvent(pDownload, e);
}
}

// Over I2C the own address has to be read before anything else is built. If that fails, the
// constructor returns early and leaves a layer without encoder, frame objects and link;
// customEvent checks for this before it encodes.
QLuEMIBControllayer::QLuEMIBControllayer(QObject* parent, CommDevice_t device)
    : QObject(parent)
{
    initialise();
    if (device == enCommDeviceI2c) {
        LU_LOG(enLogItemCom, enLogModeNormal, QStringLiteral("Kommunikation ueber I2C"));
        if (!boReadOwnAddress())
            return;
        // The link comes last: its threads start at once and report to the frame objects.
        createFrameObjects();
        auto* pI2c = new QLuI2cBusLink(this);
        connectOrLog(pI2c, SIGNAL(sigSende(QByteArray)), this, SIGNAL(sigSende(QByteArray)));
        attachLink(pI2c);
        return;
    }
    LU_LOG(enLogItemCom, enLogModeNormal, QStringLiteral("Kommunikation über TCP/IP"));
    // No position is read for TCP, so both addresses are preset; 0xBC is what position 6 gives on
    // the board. The knob module's address is only a preset too: its "known" flag is raised when
    // the module's Hello arrives.
    m_OwnAddress = 0xBC;
    m_DrehDrueckAddress = 0xBE;
    LU_LOG(enLogItemCom, enLogModeNormal,
           QLuString("Eigene Addresse : 0x%1 DrehDrueckAdresse : 0x%2")
               .arg(hex2(m_OwnAddress), hex2(m_DrehDrueckAddress)));
    // The frame server comes first: it listens from its construction on.
    QLuBusLink* pTcp = new QLuTcpBusLink(this);
    // Has to precede attachLink, which connects the link's signals to these objects.
    createFrameObjects();
    attachLink(pTcp);
}

// Works with a link made by the caller. The layer becomes its parent and thus deletes it, so the
// caller must not. The link must not be null and must live in the layer's thread, as setParent
// does not work across threads.
QLuEMIBControllayer::QLuEMIBControllayer(QObject* parent, QLuBusLink* pLink, u8_t ownAddress, u8_t drehDrueckAddress)
    : QObject(parent)
    , m_OwnAddress(ownAddress)
    , m_DrehDrueckAddress(drehDrueckAddress)
{
    initialise();
    pLink->setParent(this);
    createFrameObjects();
    attachLink(pLink);
}

// Runs first in both constructors, so the delay thread and the configuration timer exist before
// any event can need them.
void QLuEMIBControllayer::initialise()
{
    LU_LOGF(enLogItemCom, enLogModeExtraVerbose, "trace");
    m_pDelayEvent = new QLuEMIBDelayEvent(this);
    m_pDelayEvent->start(QThread::InheritPriority);

    // One start gives at most one time-out. After it the timer rests until the next Clear or
    // configuration frame starts it again.
    m_ConfigTimeout.setSingleShot(true);
    connectOrLog(&m_ConfigTimeout, SIGNAL(timeout()), this, SLOT(slotConfigTimeout()));
}

QLuEMIBControllayer::~QLuEMIBControllayer()
{
    LU_LOGF(enLogItemCom, enLogModeExtraVerbose, "trace");
    // Stopped before the other children go, so that no re-post can reach a half-destroyed layer.
    delete m_pDelayEvent;
    m_pDelayEvent = nullptr;
    // Operations not yet posted and inbound events not yet delivered still belong to the layer, so
    // they are freed here without being delivered.
    qDeleteAll(m_WaitingOperations);
    for (const sInbound_t& in : std::as_const(m_Inbound))
        delete in.pEvent;
}

// Connections made by signature text are checked only at run time: a misspelled one compiles and
// then fails. The failure is logged, and the layer goes on without that connection.
void QLuEMIBControllayer::connectOrLog(const QObject* sender, const char* signal, const QObject* receiver,
                                       const char* member)
{
    if (!connect(sender, signal, receiver, member))
        LU_LOG(enLogItemCom, enLogModeError, QStringLiteral("Signal kann nicht mit Slot verbunden werden"));
}

// Needs the final m_OwnAddress, because the encoder, the interpreter and the key assistant receive
// it when they are constructed. As children of the layer they are deleted with it.
void QLuEMIBControllayer::createFrameObjects()
{
    m_pFramePruefer = new QLuEMIBFramePruefer(this);
    m_pEncoder = new QLuEMIBEncoder(this, m_OwnAddress);
    m_pFrameInterpreter = new QLuEMIBFrameInterpreter(this, m_OwnAddress);
    m_pEventAssistent = new QLuEMIBEventAssistent(this, m_OwnAddress);
}

// Wires the way in. A single frame goes from the link to m_pFramePruefer, on to
// m_pFrameInterpreter and then as an event to slotRecEvent; the frames of a larger read enter
// through slotFramesReceived so that they form one batch. The key assistant's events join at
// slotRecEvent as well, so they are sorted like those from the bus.
void QLuEMIBControllayer::attachLink(QLuBusLink* pLink)
{
    m_pLink = pLink;
    connectOrLog(m_pLink, SIGNAL(sigLinkUp()), this, SLOT(slotLinkUp()));
    connectOrLog(m_pLink, SIGNAL(sigFrameReceived(QByteArray)), m_pFramePruefer, SLOT(slotEmpfange(QByteArray)));
    connectOrLog(m_pLink, SIGNAL(sigFramesReceived(QByteArrayList)), this, SLOT(slotFramesReceived(QByteArrayList)));
    connectOrLog(m_pFramePruefer, SIGNAL(sigEmpfange(QByteArray)), m_pFrameInterpreter, SLOT(slotEmpfange(QByteArray)));
    connectOrLog(m_pFrameInterpreter, SIGNAL(sigPostEvent(QLuEvent*)), this, SLOT(slotRecEvent(QLuEvent*)));
    connectOrLog(m_pEventAssistent, SIGNAL(sigPostEvent(QLuEvent*)), this, SLOT(slotRecEvent(QLuEvent*)));
}

// The news takes the same road as a received message, so the management learns of the link in
// order with the other inbound events, and ProcessRecEvent raises the connected flag.
void QLuEMIBControllayer::slotLinkUp()
{
    slotRecEvent(new QLuEvent(QLuEvent::EV_MNG_CONNECTION_ESTABLISHED));
}

// Derives the display's bus address from the mounting position in a one-character file. Each
// failure is logged and returns false with m_OwnAddress unchanged, and the constructor then builds
// no link.
bool QLuEMIBControllayer::boReadOwnAddress()
{
    QLuKro1Devices::readSettingsOnce();
    const QString& path = QLuKro1Devices::config().strPositionFile;
    QFile file(path);
    if (!file.exists()) {
        LU_LOG(enLogItemCom, enLogModeError, QLuString("%1 kann nicht gefunden werden").arg(path));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        LU_LOG(enLogItemCom, enLogModeError, QLuString("%1 kann nicht geoeffnet werden").arg(path));
        return false;
    }
    file.seek(0);
    // A read error and an empty file both give an empty array, so the size check below covers the
    // two.
    const QByteArray position = file.read(1);
    file.close();
    if (position.size() != 1) {
        LU_LOG(enLogItemCom, enLogModeError, QLuString("aus %1 konnte nicht gelesen werden").arg(path));
        return false;
    }
    // The board has eight positions; any other byte is a broken file, not a position.
    const char digit = position.at(0);
    // The range is tested on the character itself. A byte from 0x80 up fails as well, whether char
    // is signed (below '0') or unsigned (above '7').
    if (digit < '0' || digit > '7') {
        LU_LOG(enLogItemCom, enLogModeError,
               QLuString("aus %1 wurde keine Einbauposition 0 bis 7 gelesen: 0x%2").arg(path, hex2(u8_t(digit))));
        return false;
    }
    // Doubling the position keeps bit 0, the read/write bit, clear. Position 3 gives 0xB0 | 6 =
    // 0xB6, and the positions 0 to 7 cover the even addresses 0xB0 to 0xBE.
    m_OwnAddress = u8_t(0xB0 | (2 * (digit - '0')));
    LU_LOG(enLogItemCom, enLogModeNormal,
           QLuString("Einbauposition: %1 Eigene Addresse: 0x%2 ").arg(QString(QLatin1Char(digit)), hex2(m_OwnAddress)));
    return true;
}

void QLuEMIBControllayer::setFlag(enEMIBControlLayerFlag_t flag, bool boOn)
{
    if (boOn)
        m_EMIBControlLayerFlags |= u32_t(flag);
    else
        m_EMIBControlLayerFlags &= ~u32_t(flag);
}

void QLuEMIBControllayer::logFlags() const
{
    LU_LOG(enLogItemEvent, enLogModeVerbose,
           QLuString("m_EMIBControlLayerFlags %1").arg(QString::number(m_EMIBControlLayerFlags)));
}

// Address 0 is stored, but it neither raises the "known" flag nor reaches the interpreter. Any
// other value opens the way for data point reads and writes, which are refused while the flag is
// down.
void QLuEMIBControllayer::SetBAUAddress(quint8 address)
{
    m_BAUAddress = address;
    if (address == 0)
        return;
    setFlag(enFlagBAUAddressKnown, true);
    if (m_pFrameInterpreter)
        m_pFrameInterpreter->setBAUAddress(address);
    LU_LOG(enLogItemEvent, enLogModeNormal, QLuString("Adresse von Bau erkannt: %1").arg(hex2(address)));
}

// Decides by the sender's address whether it becomes the new target for writes: 0x20 would be
// taken over, while 0x30 has the bit 0x10 set and leaves the stored address as it is.
void QLuEMIBControllayer::learnBAUAddress(u8_t address)
{
    // A configuration adapter clears and configures the bus access unit; writes must
    // keep going to the unit itself.
    if (address & ConfigAdapterBit) {
        LU_LOG(enLogItemCom, enLogModeVerbose,
               QLuString("Absender %1 ist ein Konfigadapter, BAU-Adresse bleibt %2")
                   .arg(hex2(address), hex2(m_BAUAddress)));
        return;
    }
    SetBAUAddress(address);
}

// ------------------------------------------------------------------ outgoing

void QLuEMIBControllayer::customEvent(QEvent* e)
{
    // The event belongs to whoever delivers it, so no branch deletes it. Events that are not of
    // this program's family are ignored.
    QLuEvent* ev = dynamic_cast<QLuEvent*>(e);
    if (!ev)
        return;
    LU_LOG(enLogItemCom, enLogModeExtraVerbose,
           QLuString("Event EMIB/cEMI Name: %1 Typ: %2 accepted: %3")
               .arg(ev->name(), QString::number(int(ev->type())), QString::number(e->isAccepted() ? 1 : 0)));

    const int type = int(e->type());
    switch (type) {
    case QLuEvent::EV_LD_PIDFILE_DOWNLOAD_SUCCESS:
        // The original is deleted by the queue after delivery, so the application gets an event of
        // its own.
        if (const auto* pSuccess = dynamic_cast<const QLuPIDDownloadSuccessEvent*>(ev))
            postEventToApplication(new QLuPIDDownloadSuccessEvent(*pSuccess));
        return;
    case QLuEvent::EV_LOCAL_DOWNLOAD_ACTIV:
        // From now on slotRecEvent filters what comes in. This switch is handled before the
        // encoder check, so it also works in a layer that has no link.
        setFlag(enFlagLocalDownload, true);
        LU_LOG(enLogItemEvent, enLogModeSpare,
               QStringLiteral("Lokaler Download AKTIV. Umschaltung der Betriebsart des EMIBControllayers. Ausser "
                              "I_DataKNX-Frames werden alle ankommenden Frames geblockt."));
        logFlags();
        return;
    case QLuEvent::EV_LOCAL_DOWNLOAD_INACTIV:
        setFlag(enFlagLocalDownload, false);
        LU_LOG(enLogItemEvent, enLogModeSpare,
               QStringLiteral("Lokaler Download INAKTIV. Umschaltung der Betriebsart des EMIBControllayers. "
                              "Blockierung der ankommenden Frames ausser I_DataKNX-Frames aufgehoben."));
        logFlags();
        return;
    default:
        break;
    }

    // Without a readable board position the I2C link was never built.
    if (!m_pEncoder) {
        LU_LOG(enLogItemCom, enLogModeError,
               nameAndType("%1 Typ: %2 wird verworfen: keine Verbindung zur BAU aufgebaut", ev));
        return;
    }

    QByteArray frame;
    // Each case checks the class as well as the number, because a plain QLuEvent copy carries the
    // number of its original without the payload. Where the encoder reports failure, nothing is
    // sent.
    switch (type) {
    case QLuEvent::EV_I2C_SERVICE_DATASYSTEM_PING:
        if (const auto* pPing = dynamic_cast<const QLuI2CDataSystemPingEvent*>(ev)) {
            LU_LOG(enLogItemCom, enLogModeNormal, nameAndType("Ev: %1 Typ: %2", ev));
            if (m_pEncoder->createDataSystemPingFrame(*pPing, frame))
                send(frame, true);
        }
        break;
    case QLuEvent::EV_I2C_SERVICE_DATASYSTEM_CLEAR:
        if (const auto* pClear = dynamic_cast<const QLuI2CDataSystemClearEvent*>(ev)) {
            LU_LOG(enLogItemCom, enLogModeNormal, nameAndType("Ev: %1 Typ: %2", ev));
            if (m_pEncoder->createDataSystemClearFrame(*pClear, frame))
                send(frame, true);
        }
        break;
    case QLuEvent::EV_I2C_SERVICE_DATASYSTEM_HELLO:
        if (const auto* pHello = dynamic_cast<const QLuI2CDataSystemHelloEvent*>(ev)) {
            LU_LOG(enLogItemCom, enLogModeNormal, nameAndType("Ev: %1 Typ: %2", ev));
            if (m_pEncoder->createDataSystemHelloFrame(*pHello, frame))
                send(frame, true);
        }
        break;
    case QLuEvent::EV_I2C_SERVICE_WRITE:
    case QLuEvent::EV_I2C_SERVICE_RESPONSE:
        sendWrite(ev);
        break;
    case QLuEvent::EV_I2C_SERVICE_READ:
        sendRead(ev);
        break;
    case QLuEvent::EV_KNX_FRAME:
        if (const auto* pKnx = dynamic_cast<const QLuKNXEvent*>(ev)) {
            m_pEncoder->createDataKNXFrame(*pKnx, frame);
            send(frame, true);
        }
        break;
    case QLuEvent::EV_I2CRCVTHREAD_DATA:
        // A frame posted here as the receive thread posts it takes the road of every link.
        if (const auto* pData = dynamic_cast<const QLuRcvThreadData*>(ev)) {
            LU_LOG(enLogItemCom, enLogModeExtraVerbose, nameAndType("Ev: %1 Typ: %2", ev));
            m_pFramePruefer->slotEmpfange(pData->getData());
        }
        break;
    default:
        LU_LOG(enLogItemEvent, enLogModeError,
               QLuString("ERROR: Unbekannter Event-Typ. Datentyp %1.").arg(QString::number(type)));
        break;
    }
}

// Sorts by class and not by event number, as several kinds of write share one number. Three
// conditions apply: a module configuration needs the module's address, light and sound need the
// address and a configuration already sent, and a data point write needs the address of the bus
// access unit.
void QLuEMIBControllayer::sendWrite(QLuEvent* ev)
{
    QByteArray frame;
    const bool boDrehDrueckReady = boFlag(enFlagDrehDrueckAddressKnown) && boFlag(enFlagDrehDrueckConfigured);

    if (const auto* pConfig = dynamic_cast<const QLuI2CConfigDrehDrueckEvent*>(ev)) {
        // A configuration that comes too early is dropped, unlike light and sound commands, which
        // are held for later.
        if (!boFlag(enFlagDrehDrueckAddressKnown)) {
            LU_LOG(enLogItemEvent, enLogModeSpare,
                   nameAndType("%1 Typ: %2 kann nicht gesendet werden. Empfaenger-Adresse nicht bekannt", ev));
            return;
        }
        if (!m_pEncoder->createDataIOFrame(m_DrehDrueckAddress, EMIB::EMIBServicePrimitives(), *pConfig, frame))
            return;
        // The layer and the delay thread each keep this state, so both are told together. The
        // configuration frame goes out before the thread is prompted to process what it holds;
        // otherwise held commands could reach the module ahead of its configuration. The prompt
        // can live on the stack because sendEvent returns only after it has been handled.
        setFlag(enFlagDrehDrueckConfigured, true);
        m_pDelayEvent->setDrehDrueckConfigured(true);
        send(frame, true);
        QLuEvent process(QLuEvent::EV_ED_PROCESS_EVENTS);
        QCoreApplication::sendEvent(m_pDelayEvent, &process);
    } else if (const auto* pColor = dynamic_cast<const QLuI2CSetColorDrehDrueckEvent*>(ev)) {
        if (!boDrehDrueckReady) {
            LU_LOG(enLogItemEvent, enLogModeSpare,
                   QLuString("%1 Typ: %2 Farbe %3 kann nicht gesendet werden. Empfaenger-Adresse nicht bekannt ")
                       .arg(ev->name(), QString::number(int(ev->type())), QString::number(pColor->getColor())));
            holdForDrehDrueck(ev);
            return;
        }
        LU_LOG(enLogItemEvent, enLogModeVerbose,
               QLuString("%1 Typ: %2 Farbe %3 wird gesendet ")
                   .arg(ev->name(), QString::number(int(ev->type())), QString::number(pColor->getColor())));
        if (m_pEncoder->createDataIOFrame(m_DrehDrueckAddress, EMIB::EMIBServicePrimitives(), *pColor, frame))
            send(frame, true);
    } else if (const auto* pBuzzer = dynamic_cast<const QLuI2CSetBuzzerDrehDrueckEvent*>(ev)) {
        if (!boDrehDrueckReady) {
            LU_LOG(enLogItemEvent, enLogModeSpare,
                   nameAndType("%1 Typ: %2 kann nicht gesendet werden. Empfaenger-Adresse nicht bekannt", ev));
            holdForDrehDrueck(ev);
            return;
        }
        if (m_pEncoder->createDataIOFrame(m_DrehDrueckAddress, EMIB::EMIBServicePrimitives(), *pBuzzer, frame))
            send(frame, true);
    } else if (const auto* pWrite = dynamic_cast<const QI2CDPT_WriteResponse*>(ev)) {
        // The answer to a read from the bus (1605) travels like a write.
        if (!boFlag(enFlagBAUAddressKnown)) {
            LU_LOG(enLogItemEvent, enLogModeSpare,
                   nameAndType("%1 Typ: %2 kann nicht gesendet werden. Empfaenger-Adresse BAU nicht bekannt", ev));
            return;
        }
        const EMIB::DPTOperationFlags flags = pWrite->getFlags();
        // Starts empty and is filled from the flags. No flag gives WRITE, Confirmed alone gives
        // WRITE and CONFIRMED, and Extra together with Confirmed gives CONFIRMED alone.
        EMIB::EMIBServicePrimitives primitive;
        if (!flags.testFlag(EMIB::eDptOpFlagExtra))
            primitive |= EMIB::EMIB_PRIMITIVE_WRITE;
        if (flags.testFlag(EMIB::eDptOpFlagConfirmed))
            primitive |= EMIB::EMIB_PRIMITIVE_CONFIRMED;
        LU_LOG(enLogItemEvent, enLogModeVerbose,
               QLuString(" Ch: %1, Idx: %2, Typ: %3, size: %4 (EMIB/cEMI Name: %5 Typ: %6)")
                   .arg(QString::number(pWrite->u8GetChannel()), QString::number(pWrite->u8GetDptIndex()),
                        DPTTypToName(pWrite->getDptTyp()), QString::number(pWrite->getData().size()), ev->name(),
                        QString::number(int(ev->type()))));
        if (m_pEncoder->createDataIOFrame(m_BAUAddress, primitive, *pWrite, frame))
            send(frame, true);
    } else {
        LU_LOG(enLogItemEvent, enLogModeError,
               QLuString("Event-Typ %1 konnte nicht ausgewertet werden.").arg(QString::number(int(ev->type()))));
    }
}

void QLuEMIBControllayer::sendRead(QLuEvent* ev)
{
    const auto* pRead = dynamic_cast<const QI2CDPT_ReadRequest*>(ev);
    if (!pRead)
        return;
    if (!boFlag(enFlagBAUAddressKnown)) {
        LU_LOG(enLogItemEvent, enLogModeSpare,
               nameAndType("%1 Typ: %2 kann nicht gesendet werden. Empfaenger-Adresse BAU nicht bekannt", ev));
        return;
    }
    // A read carries the WRITE and the READ bit, a plain write only WRITE. The flag Extra plays no
    // part here.
    EMIB::EMIBServicePrimitives primitive = EMIB::EMIB_PRIMITIVE_WRITE | EMIB::EMIB_PRIMITIVE_READ;
    if (pRead->getFlags().testFlag(EMIB::eDptOpFlagConfirmed))
        primitive |= EMIB::EMIB_PRIMITIVE_CONFIRMED;
    QByteArray frame;
    if (m_pEncoder->createDataIOFrame(m_BAUAddress, primitive, *pRead, frame))
        send(frame, true);
}

// The delay thread works on a copy, so ev stays with its sender and is not deleted here.
void QLuEMIBControllayer::holdForDrehDrueck(QLuEvent* ev)
{
    // The thread's copy keeps hop counter and delays, so a command that keeps coming back runs
    // out. Handed over at once, not posted: held behind the commands held before it and ahead
    // of every later one, also when the module's configuration goes out in between.
    QCoreApplication::sendEvent(m_pDelayEvent, ev);
}

// Takes ownership of ev: it is either queued or, when the queue is full, deleted. Only the first
// drop of a series is logged at once; with three drops there is one warning now and the total of 3
// when the queue has run empty.
void QLuEMIBControllayer::passOperation(QLuEvent* ev)
{
    if (m_WaitingOperations.size() >= s_iMaxWaitingOperations) {
        if (m_iDroppedOperations++ == 0)
            LU_LOG(enLogItemEvent, enLogModeWarning,
                   QStringLiteral("WARNING: zu viele wartende OperationEvents; weitere werden verworfen"));
        delete ev;
        return;
    }
    m_WaitingOperations.append(ev);
    // With an operation underway nothing is posted here; slotOperationDelivered fetches this one
    // when its turn comes.
    if (!m_boOperationUnderway)
        postNextOperation();
}

// Call it only with a waiting operation, because takeFirst needs a non-empty list. It first posts
// the delivery of inbound events that came earlier, so that an operation cannot overtake a data
// point change received before it.
void QLuEMIBControllayer::postNextOperation()
{
    // Behind what came before it.
    postInbound();
    // While this is set, passOperation only appends. That keeps at most one operation at a time in
    // the framework's queue, and a fast knob cannot flood it.
    m_boOperationUnderway = true;
    postEventToApplication(m_WaitingOperations.takeFirst());
    // Queued behind the event just posted, so it runs once the application has taken it.
    QMetaObject::invokeMethod(this, &QLuEMIBControllayer::slotOperationDelivered, Qt::QueuedConnection);
}

// Runs once for each posted operation and either starts the next one or ends the series. Only at
// the end is the number of drops logged and set back to 0, so that a later overflow warns again.
void QLuEMIBControllayer::slotOperationDelivered()
{
    m_boOperationUnderway = false;
    if (!m_WaitingOperations.isEmpty()) {
        postNextOperation();
        return;
    }
    if (m_iDroppedOperations > 0) {
        LU_LOG(enLogItemEvent, enLogModeWarning,
               QLuString("WARNING: %1 OperationEvents verworfen").arg(m_iDroppedOperations));
        m_iDroppedOperations = 0;
    }
}

// Every frame of this layer leaves through here. A frame that cannot go out is dropped, not kept
// for later; boLog only decides whether that leaves a warning.
void QLuEMIBControllayer::send(const QByteArray& frame, bool boLog)
{
    if (!boFlag(enFlagConnected)) {
        if (boLog)
            LU_LOG(enLogItemCom, enLogModeWarning,
                   QLuString("Warning: no connection; Frame not send: '%1'").arg(strFrameHex(frame)));
        return;
    }
    // Byte 1 carries the master address. The size is tested first because at(1) needs at least two
    // bytes, and a frame too short to have an address is refused like one with address 0.
    if (frame.size() < 2 || frame.at(1) == 0) {
        if (boLog)
            LU_LOG(enLogItemCom, enLogModeWarning,
                   QStringLiteral("Frame mit der Masteradresse = 0 wird nicht gesendet"));
        return;
    }
    m_pLink->send(frame, boLog);
}

void QLuEMIBControllayer::sendDebugText(const QByteArray& text)
{
    // Without an encoder there is no link, and the text is dropped. The frame is sent without
    // logging, so a text that cannot go out leaves no warning.
    if (!m_pEncoder)
        return;
    QByteArray frame;
    m_pEncoder->createDataDebugFrame(text, frame);
    send(frame, false);
}

// ------------------------------------------------------------------ incoming

QLuEMIBControllayer::InboundBatch::InboundBatch(QLuEMIBControllayer& layer)
    : m_layer(layer)
{
    // Batches nest, and only the outermost one posts. For a read of three frames the depth is 1 in
    // slotFramesReceived, 2 in slotRecEvent and 3 in queueInbound; it returns to 0 after the third
    // frame, and one delivery covers them all.
    ++m_layer.m_iInboundBatchDepth;
}

QLuEMIBControllayer::InboundBatch::~InboundBatch()
{
    // Being a destructor, this also runs on every early return, so the depth stays balanced.
    if (--m_layer.m_iInboundBatchDepth == 0)
        m_layer.postInbound();
}

void QLuEMIBControllayer::queueInbound(enInbound_t to, QLuEvent* ev, bool boEndsDrehDrueckConfig)
{
    // Outside a batch of the incoming road (a time-out's restart request) it is a batch of its own.
    InboundBatch batch(*this);
    // The queue now owns the event, and deliverInbound deletes it. The flag travels along so that
    // the module's configuration is forgotten after the receiver has handled the event, not on
    // arrival.
    m_Inbound.append({to, ev, boEndsDrehDrueckConfig});
    ++m_iUnpostedInbound;
}

// Posts one queued call for all entries added since the last post. The count is set to 0 at the
// same time, so no entry is announced twice and a call without new entries does nothing.
void QLuEMIBControllayer::postInbound()
{
    if (m_iUnpostedInbound == 0)
        return;
    const int count = std::exchange(m_iUnpostedInbound, 0);
    // With the layer as context object, a call still pending when the layer is destroyed is
    // discarded and cannot touch a dead object.
    QMetaObject::invokeMethod(
        this, [this, count] { deliverInbound(count); }, Qt::QueuedConnection);
    // A full queue asks the link to stop taking frames. It is released only when the queue is
    // empty, not as soon as it drops below the limit, so the link is not switched back and forth
    // around that limit.
    if (!m_boReceivingHeld && m_Inbound.size() >= s_iMaxInbound && m_pLink) {
        m_boReceivingHeld = true;
        m_pLink->holdReceiving(true);
    }
}

void QLuEMIBControllayer::deliverInbound(int count)
{
    // Taken off the queue before it is delivered: a receiver that runs the event loop may
    // deliver the next batch meanwhile, still in order.
    for (; count > 0 && !m_Inbound.isEmpty(); --count) {
        // Suppose calls for 3 and for 2 entries are pending and the first receiver runs the event
        // loop: the second call then delivers entries 2 and 3, and the first goes on with 4 and 5.
        // The counts still add up, and the order holds.
        const sInbound_t in = m_Inbound.takeFirst();
        // Delivery is synchronous, so the event can be deleted right afterwards. Without a
        // receiver it is deleted undelivered.
        if (QObject* pReceiver = pInboundReceiver(in.enTo))
            QCoreApplication::sendEvent(pReceiver, in.pEvent);
        delete in.pEvent;
        if (in.boEndsDrehDrueckConfig)
            forgetDrehDrueckConfiguration();
    }
    if (m_boReceivingHeld && m_Inbound.isEmpty()) {
        // Cleared before the link is released, because the link may at once hand on what it took
        // meanwhile. If that fills the queue again, postInbound must be able to hold the link
        // anew.
        m_boReceivingHeld = false;
        m_pLink->holdReceiving(false);
    }
}

QObject* QLuEMIBControllayer::pInboundReceiver(enInbound_t to) const
{
    // The key machines are the layer's own; the other receivers exist only in the application.
    if (to == enToEventAssistent)
        return m_pEventAssistent;
    // Receivers are looked up at delivery and not when the event is queued, so the answer fits the
    // moment of delivery.
    QLuAppServices* pServices = QLuAppServices::pGet();
    if (!pServices)
        return nullptr;
    switch (to) {
    case enToApplication:
        return pServices->pGetApplication();
    case enToManagement:
        return pServices->pGetManagement();
    default:
        return pServices->pGetLocalDownload();
    }
}

void QLuEMIBControllayer::slotFramesReceived(const QByteArrayList& frames)
{
    // Spans the whole read, so the events of its frames are delivered by one call, unless a knob
    // or key operation among them makes postNextOperation post the earlier ones first.
    InboundBatch batch(*this);
    for (const QByteArray& frame : frames)
        m_pFramePruefer->slotEmpfange(frame);
}

// Takes ownership of ev; each path queues it, passes it on or deletes it, so the emitter must not
// touch it afterwards.
void QLuEMIBControllayer::slotRecEvent(QLuEvent* ev)
{
    if (!ev)
        return;
    InboundBatch batch(*this);
    LU_LOG(enLogItemCom, enLogModeNormal, nameAndType("Event Name: %1 Typ: %2", ev));
    const int type = int(ev->type());
    if (type == QLuEvent::EV_KNX_FRAME) {
        // A KNX frame is passed on in either mode. The application gets just a notice that one
        // arrived, while the frame itself goes to the local download.
        queueInbound(enToApplication, new QLuEvent(QLuEvent::EV_GUI_KNX_FRAME_RECEIVED));
        queueInbound(enToLocalDownload, ev);
        return;
    }
    if (!boFlag(enFlagLocalDownload)) {
        ProcessRecEvent(ev);
        return;
    }
    // During a local download only Hello and Restart get through from here on. Hello goes to the
    // download alone, so no address is learned from it.
    switch (type) {
    case QLuEvent::EV_MNG_SERVICE_DATASYSTEM_HELLO:
        queueInbound(enToLocalDownload, ev);
        break;
    case QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RESTART: {
        const auto* pSystem = dynamic_cast<const QLuMngDataSystemEvent*>(ev);
        // The download gets its own Restart event directly, ahead of everything still waiting in
        // the inbound queue. The original then takes the normal road to the management. The
        // address is 0 if the event does not carry one.
        QLuMngDataSystemRestartEvent restart(pSystem ? pSystem->u8GetAddress() : u8_t(0));
        sendToLocalDownload(&restart);
        ProcessRecEvent(ev);
        break;
    }
    default:
        LU_LOG(enLogItemEvent, enLogModeWarning, nameAndType("Lösche Event Event Name: %1 Typ: %2", ev));
        delete ev;
        break;
    }
}

// Owns ev from here on: each branch queues it, hands it to the operation queue or deletes it.
void QLuEMIBControllayer::ProcessRecEvent(QLuEvent* ev)
{
    if (!ev)
        return;
    LU_LOG(enLogItemCom, enLogModeExtraVerbose, nameAndType("ProcessRecEvent: Event Name: %1 Typ: %2", ev));
    switch (int(ev->type())) {
    case QLuEvent::EV_GuiOperationRotateLeft:
    case QLuEvent::EV_GuiOperationRotateRight:
    case QLuEvent::EV_GuiOperationRotateStop:
    case QLuEvent::EV_GuiOperationPressKnob:
    case QLuEvent::EV_GuiOperationReleaseKnob:
    case QLuEvent::EV_GuiOperationPressMenu:
    case QLuEvent::EV_GuiOperationReleaseMenu:
        LU_LOGF(enLogItemCom, enLogModeExtraVerbose, "trace");
        passOperation(ev);
        break;
    case QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE:
    case QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_DATE_TIME:
    case QLuEvent::EV_GUI_SERVICE_DATAIO_READ:
    case QLuEvent::EV_GUI_SERVICE_DATAIO_RESPONSE:
        LU_LOGF(enLogItemCom, enLogModeExtraVerbose, "trace");
        queueInbound(enToApplication, ev);
        break;
    case QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG:
        // Counted on arrival, so the number is right when the Run is checked even if the
        // application has not yet handled the frame. The result can be ignored, as this type
        // returns false.
        superviseDataSystem(ev);
        queueInbound(enToApplication, ev);
        break;
    case QLuEvent::EV_I2CEA_MENUE_CLICK:
    case QLuEvent::EV_I2CEA_MENUE_RELEASE:
    case QLuEvent::EV_I2CEA_DREHDRUECK_CLICK:
    case QLuEvent::EV_I2CEA_DREHDRUECK_RELEASE:
        // Raw key contacts go to the layer's own key assistant first; what it makes of them comes
        // back through slotRecEvent.
        queueInbound(enToEventAssistent, ev);
        break;
    case QLuEvent::EV_I2CRCVTHREAD_LIVESIGNAL:
        queueInbound(enToManagement, ev);
        break;
    case QLuEvent::EV_MNG_SERVICE_DATASYSTEM_PING:
    case QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RESTART:
    case QLuEvent::EV_MNG_SERVICE_DATASYSTEM_CLEAR:
    case QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RUN:
    case QLuEvent::EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT:
    case QLuEvent::EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT_POWERRECOVERY:
    case QLuEvent::EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT_POWERSAVE: {
        const auto* pSystem = dynamic_cast<const QLuMngDataSystemEvent*>(ev);
        // A Ping says nothing about who the bus access unit is, so its sender is not learned; the
        // other types in this group do set the address.
        if (pSystem && int(ev->type()) != QLuEvent::EV_MNG_SERVICE_DATASYSTEM_PING)
            learnBAUAddress(pSystem->u8GetAddress());
        // Timer and frame count change at once, but the module's configuration is forgotten only
        // when the queued event has been delivered.
        const bool boEndsDrehDrueckConfig = superviseDataSystem(ev);
        queueInbound(enToManagement, ev, boEndsDrehDrueckConfig);
        break;
    }
    case QLuEvent::EV_MNG_SERVICE_DATASYSTEM_HELLO:
        if (const auto* pHello = dynamic_cast<const QLuMngDataSystemHelloEvent*>(ev)) {
            const u32_t deviceType = pHello->u32GetDeviceType();
            // The knob module is recognised by its full device type. Its Hello makes only the
            // address known; light and sound commands stay held until a configuration has been
            // sent as well. A Hello from any other kind of device than the two tested here teaches
            // no address.
            if (deviceType == DeviceTypeDrehDrueck) {
                m_DrehDrueckAddress = pHello->u8GetAddress();
                setFlag(enFlagDrehDrueckAddressKnown, true);
                if (m_pFrameInterpreter)
                    m_pFrameInterpreter->setDrehDrueckAddress(m_DrehDrueckAddress);
                LU_LOG(enLogItemEvent, enLogModeNormal,
                       QLuString("Adresse von Dreh-Drueck erkannt: %1").arg(hex2(m_DrehDrueckAddress)));
            } else if (boIsBAUDeviceType(deviceType)) {
                learnBAUAddress(pHello->u8GetAddress());
            }
            // The version table reads the unit's type and version: the application gets the whole event.
            queueInbound(enToApplication, new QLuMngDataSystemHelloEvent(*pHello));
        }
        // The original goes to the management, queued behind the application's copy. Two objects
        // are needed because each queue entry deletes its own event.
        queueInbound(enToManagement, ev);
        break;
    case QLuEvent::EV_MNG_CONNECTION_ESTABLISHED:
        LU_LOG(enLogItemEvent, enLogModeNormal,
               nameAndType("EV_MNG_CONNECTION_ESTABLISHED Event Name: %1 Typ: %2", ev));
        // From here on send lets frames through to the link.
        setFlag(enFlagConnected, true);
        queueInbound(enToManagement, ev);
        break;
    default:
        LU_LOG(enLogItemEvent, enLogModeWarning, nameAndType("Event: kein Empfaenger für Event Name: %1 Typ: %2", ev));
        delete ev;
        break;
    }
}

// ------------------------------------------------------------------ configuration phase

void QLuEMIBControllayer::forgetDrehDrueckConfiguration()
{
    // A Clear deletes the functions, and with them the owners of the light and the sound
    // they started on the module; their ends, requested while the Clear was handled, still
    // reach the module as configured. Held until the next configuration they would run out
    // long before a slow configuration is done, and the buzzer would go on.
    QLuControllayerOutbox::pOf(this)->handAll();
    // Only the configured state is withdrawn; the module's address stays known. Later light and
    // sound commands are held again until the next configuration goes out.
    setFlag(enFlagDrehDrueckConfigured, false);
    m_pDelayEvent->setDrehDrueckConfigured(false);
}

// Goes straight into the inbound queue and not through slotRecEvent, so a restart requested here
// changes neither the timer and counters nor the learned address.
void QLuEMIBControllayer::requestRestart()
{
    // Address 0: the management takes it like a Restart of the bus access unit.
    queueInbound(enToManagement, new QLuMngDataSystemRestartEvent(0));
}

// Follows a configuration from Clear to Run. Clear sets the frame count to 0, each configuration
// frame adds 1, and Run compares: after 12 frames a Run announcing 12 matches. Returns true for
// Clear and Restart, the events after which the knob module counts as not configured.
bool QLuEMIBControllayer::superviseDataSystem(const QLuEvent* ev)
{
    switch (int(ev->type())) {
    case QLuEvent::EV_MNG_SERVICE_DATASYSTEM_CLEAR: {
        const auto* pSystem = dynamic_cast<const QLuMngDataSystemEvent*>(ev);
        const u8_t sender = pSystem ? pSystem->u8GetAddress() : u8_t(0);
        // An adapter's Clear does not start the timer, as no configuration of this display is
        // expected to follow. The frame count is still set to 0 and the module's configuration
        // still ends.
        if (sender & ConfigAdapterBit) {
            LU_LOG(enLogItemCom, enLogModeWarning,
                   QLuString("Konfigadapter konfiguriert die BAU, keine Konfiguration des Displays, Master %1")
                       .arg(QString::number(sender)));
        } else {
            LU_LOG(enLogItemCom, enLogModeExtraVerbose,
                   QStringLiteral("EV_MNG_SERVICE_DATASYSTEM_CLEAR: re-start m_ConfigTimeout"));
            m_ConfigTimeout.start(ConfigTimeoutMs);
        }
        m_FrameCounter = 0;
        return true;
    }
    case QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG: {
        ++m_FrameCounter;
        m_ConfigTimeout.start(ConfigTimeoutMs);
        QString detail;
        if (const auto* pDpt = dynamic_cast<const QGUIDataPointEvent*>(ev))
            detail = QStringLiteral(": service %1, channel %2, index %3")
                         .arg(hex2(pDpt->getService()), hex2(pDpt->u8GetChannel()), hex2(pDpt->u8GetDptIndex()));
        LU_LOG(
            enLogItemCom, enLogModeExtraVerbose,
            QLuString("rx config frame %1; restart m_ConfigTimeout %2").arg(QString::number(m_FrameCounter), detail));
        break;
    }
    case QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RUN: {
        // Any Run ends the waiting and clears the time-out errors, even one without a usable
        // count.
        m_ConfigTimeout.stop();
        m_ConfigErrorCount = 0;
        const auto* pRun = dynamic_cast<const QLuMngDataSystemRunEvent*>(ev);
        if (!pRun)
            break;
        LU_LOG(enLogItemCom, enLogModeExtraVerbose,
               QStringLiteral("EV_MNG_SERVICE_DATASYSTEM_RUN: stop m_ConfigTimeout, reset m_ConfigErrorCount"));
        const u16_t announced = pRun->getFrameCounter();
        // Nothing was announced for this display, so there is nothing to compare, and the error
        // count stays as it was.
        if (announced == 0)
            break;
        // A mismatch asks for a restart while the error count is 0, 1 or 2. The fourth mismatch
        // without a match in between is only logged and sets the count back to 0, which breaks an
        // endless chain of restarts.
        if (announced == m_FrameCounter) {
            m_FrameCounterErrorCount = 0;
        } else if (m_FrameCounterErrorCount <= 2) {
            LU_LOG(enLogItemCom, enLogModeError,
                   QLuString("FrameCounter wrong; from ev %1 but got %2. ErrorCounter %3, sending Hello (restart)")
                       .arg(QString::number(announced), QString::number(m_FrameCounter),
                            QString::number(m_FrameCounterErrorCount)));
            ++m_FrameCounterErrorCount;
            requestRestart();
        } else {
            LU_LOG(enLogItemCom, enLogModeError,
                   QLuString("FrameCounter wrong; ev says %1 but got %2. ErrorCounter %3")
                       .arg(QString::number(announced), QString::number(m_FrameCounter),
                            QString::number(m_FrameCounterErrorCount)));
            m_FrameCounterErrorCount = 0;
        }
        break;
    }
    case QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RESTART:
        // The frame count starts over, but both error counts are kept. If a Restart cleared them,
        // the limits on repeated restarts would never be reached.
        m_ConfigTimeout.stop();
        m_FrameCounter = 0;
        LU_LOG(
            enLogItemCom, enLogModeSpare,
            QLuString("Vergesse DrehDrueck mit der Adresse: %1; stop m_ConfigTimeout").arg(hex2(m_DrehDrueckAddress)));
        return true;
    default:
        break;
    }
    return false;
}

// Runs when a begun configuration has gone quiet. The first three time-outs without a Run in
// between each request a restart. The fourth gives up: it logs an error, sets the count to 0 and
// requests nothing, so the layer then waits for the next Clear or configuration frame.
void QLuEMIBControllayer::slotConfigTimeout()
{
    if (m_ConfigErrorCount > 2) {
        LU_LOG(enLogItemCom, enLogModeError,
               QLuString("Error - Timeout bei der Konfiguration, m_ConfigErrorCount %1")
                   .arg(QString::number(m_ConfigErrorCount)));
        m_ConfigErrorCount = 0;
        return;
    }
    ++m_ConfigErrorCount;
    LU_LOG(enLogItemCom, enLogModeWarning,
           QLuString("Restart due to Timeout of m_ConfigTimeout, config not finished, m_ConfigErrorCount %1")
               .arg(QString::number(m_ConfigErrorCount)));
    requestRestart();
}
