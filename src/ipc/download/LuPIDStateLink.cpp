/*
 * Finds the bus access unit and prepares it for a download. A ping brings a hello event with
 * device type and address; then the local transport layer is switched on, the mask version is
 * checked against the range of the PID file and access level 0 is requested. The states run in
 * this order, and success leads on to enZustandFirmwareRevision. The driver keeps what is learned
 * on the way: address, mask version and access level. A time-out in the first two states goes
 * straight to enZustandEndDownload, while a failed mask or access check ends through Schliessen.
 */
#include "ipc/download/LuPIDStateLink.h"

#include "ipc/download/LuPIDFileDownload.h"
#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuEvent.h"
#include "ipc/events/LuLinkEvents.h"
#include "ipc/events/LuMngEvents.h"
#include "util/LuLog.h"

namespace {
// The bus access units a download fits; the low 16 bits of the device type are the variant.
constexpr u32_t s_u32DeviceTypeMask = 0xFFFF0000;
constexpr u32_t s_u32DeviceTypeA = 0x61200000;
constexpr u32_t s_u32DeviceTypeB = 0x69200000;

// The knob configuration that the management sends at the unit's start.
constexpr u16_t s_u16KnobConfigValue = 130;
constexpr u8_t s_u8KnobConfigMode = 1;

constexpr u8_t s_u8CommModeTransportLayer = 0x06;

constexpr u16_t s_u16MaskVersionA = 0x07B0;
constexpr u16_t s_u16MaskVersionB = 0x17B0;
// Status info for a unit whose mask version lies outside the range of the PID file, one number for
// each of the two known masks.
constexpr u32_t s_u32MaskInfoA = 81;
constexpr u32_t s_u32MaskInfoB = 80;

// The level the download asks for; a unit that grants less is not loaded.
constexpr u8_t s_u8AccessLevel = 0;
constexpr u16_t s_u16StatusAccessRefused = 19;

// A time-out before the unit confirmed its transport layer: there is nothing to switch back.
void AbbruchOhneTransportLayer(cEmiZustand& state, cEMILokalerDownload* pDriver)
{
    // The wait ends before the state changes. The bit 0x8000 is added to the step already set, so
    // the status still tells where it stopped: 2 becomes 0x8002 and 3 becomes 0x8003.
    state.StopWarteZeit();
    pDriver->orStatus(0x8000);
    state.AendereZustand(pDriver, pDriver->zustand(enZustandEndDownload));
}

QString strHexNumber(u32_t value, int digits)
{
    // Pads with zeros on the left but does not cut: 0x7B0 with 4 digits gives "07b0", and a value
    // with more digits than asked for stays whole.
    return QString::number(value, 16).rightJustified(digits, QLatin1Char('0'));
}
}

cEMIStateHello::cEMIStateHello(cEMILokalerDownload* pDriver)
    : cEmiZustand(pDriver)
{
    setName(QStringLiteral("cEMIStateHello"));
}

void cEMIStateHello::Sende(cEMILokalerDownload* pDriver)
{
    pDriver->setStatus(2);
    LU_LOG(enLogItemPid, enLogModeNormal, "Sende Ping.");
    postEventToControllayer(new QLuI2CDataSystemPingEvent(0, 0));
    // The ping is an event and not a frame, so neither of the send-and-wait methods is used and
    // the wait has to be started by hand.
    StartWarteZeit();
}

void cEMIStateHello::Empfange(cEMILokalerDownload* pDriver, QEvent* pEvent)
{
    LU_LOG(enLogItemPid, enLogModeNormal, "cEMIStateHello Empfange.");
    // Other events may arrive while waiting. They are ignored and the wait keeps running, so it is
    // the time-out that ends the search.
    const auto* pHello = dynamic_cast<const QLuMngDataSystemHelloEvent*>(pEvent);
    if (!pHello)
        return;
    // Drops the variant before the comparison: 0x61200013 becomes 0x61200000 and fits, while
    // 0x61210000 stays different and is ignored.
    const u32_t type = pHello->u32GetDeviceType() & s_u32DeviceTypeMask;
    if (type != s_u32DeviceTypeA && type != s_u32DeviceTypeB)
        return;
    // Taken over just for a unit of a fitting type, so a hello from another device cannot change
    // the address.
    pDriver->setBauAdresse(pHello->u8GetAddress());
    postEventToControllayer(new QLuI2CDataSystemClearEvent(0, 0));
    postEventToControllayer(new QLuI2CConfigDrehDrueckEvent(0, 0, s_u16KnobConfigValue, s_u8KnobConfigMode));
    LU_LOG(enLogItemPid, enLogModeSpare,
           QLuString("BAU Typ 0x%1 Adresse 0x%2 erkannt ")
               .arg(strHexNumber(type, 8), strHexNumber(pHello->u8GetAddress(), 2)));
    // The hello has come, so its wait ends here, before the next state starts its own.
    StopWarteZeit();
    AendereZustand(pDriver, zustand(enZustandActTransLayer));
}

void cEMIStateHello::WarteZeitAbgelaufen()
{
    LU_LOG(enLogItemCom, enLogModeWarning, "kein Hello der BAU eingetroffen");
    AbbruchOhneTransportLayer(*this, pGetDriver());
}

cEMIStateActTransLayer::cEMIStateActTransLayer(cEMILokalerDownload* pDriver)
    : cEmiZustand(pDriver)
{
    setName(QStringLiteral("cEMIStateActTransLayer"));
}

void cEMIStateActTransLayer::Sende(cEMILokalerDownload* pDriver)
{
    LU_LOG(enLogItemPid, enLogModeNormal, "aktiviere lokalen Transport-Layer");
    pDriver->setStatus(3);
    // SendeFrameUndWarte takes a complete frame with its message code, while the later states give
    // SendeUndWarte just the TPDU.
    m_Frame = commModeWrite(s_u8CommModeTransportLayer);
    SendeFrameUndWarte(pDriver);
}

void cEMIStateActTransLayer::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    // Frames other than the confirmation are ignored without an abort; if it never comes, the
    // time-out ends the download.
    if (!boIstCommModeCon(rx))
        return;
    LU_LOG(enLogItemPid, enLogModeSpare, "Lokaler Transport-Layer im System-B Device aktiviert");
    StopWarteZeit();
    AendereZustand(pDriver, zustand(enZustandMaskVersion));
}

void cEMIStateActTransLayer::WarteZeitAbgelaufen()
{
    LU_LOG(enLogItemPid, enLogModeError, "Lokaler Transport-Layer im System-B Device konnte nicht aktiviert werden");
    AbbruchOhneTransportLayer(*this, pGetDriver());
}

cEMIStateConnection::cEMIStateConnection(cEMILokalerDownload* pDriver)
    : cEmiZustand(pDriver)
{
    setName(QStringLiteral("cEMIStateConnection"));
}

void cEMIStateConnection::Sende(cEMILokalerDownload* pDriver)
{
    pDriver->setStatus(4);
    // T_Connect.req
    m_Frame = QByteArray::fromHex("43000000000000000000");
    SendeFrameUndWarte(pDriver);
}

void cEMIStateConnection::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    // T_Connect.con
    if (rx.size() > 9 && u8_t(rx.at(0)) == 0x86)
        AendereZustand(pDriver, zustand(enZustandMaskVersion));
}

cEMIStateMaskVersion::cEMIStateMaskVersion(cEMILokalerDownload* pDriver)
    : cEmiZustand(pDriver)
{
    setName(QStringLiteral("cEMIStateMaskVersion"));
}

void cEMIStateMaskVersion::Sende(cEMILokalerDownload* pDriver)
{
    LU_LOG(enLogItemPid, enLogModeNormal, "Abfrage der MaskVersion");
    pDriver->setStatus(5);
    // A_DeviceDescriptor_Read, descriptor type 0
    m_Frame = QByteArray::fromHex("010300");
    SendeUndWarte(pDriver);
}

void cEMIStateMaskVersion::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    // A_DeviceDescriptor_Response, descriptor type 0
    m_Frame = QByteArray::fromHex("030340");
    // 13 octets are required because the mask version is read from indexes 11 and 12, right after
    // the three octets compared at 8 to 10.
    if (!boIstAntwort(rx, 13, m_Frame,
                      QStringLiteral("Nicht erwarteter Antwortframe auf Abfrage der MaskVersion\nErwartet m_Frame: "
                                     "%1\nEmpfangen RXFrame: %2")))
        return;
    const u16_t mask = u16_t(u8_t(rx.at(11)) << 8 | u8_t(rx.at(12)));
    const PidImageData* pImage = pDriver->pGetImageData();
    // Both limits belong to the range. With a file for 0x0700 to 0x07B0, a unit with 0x07B0 is
    // accepted and one with 0x17B0 refused.
    if (pImage->usMinMaskVersion <= mask && mask <= pImage->usMaxMaskVersion) {
        LU_LOG(enLogItemPid, enLogModeSpare, QLuString("MaskVersion 0x%1").arg(strHexNumber(mask, 4)));
        // Stored after the check, so later states that choose by mask version work with one that
        // the PID file allows.
        pDriver->setMaskVersion(mask);
        AendereZustand(pDriver, zustand(enZustandAuthorize));
        return;
    }
    LU_LOG(
        enLogItemPid, enLogModeWarning,
        QLuString("MaskVersion der BAU 0x%1. MaskVersion PIDFile von 0x%2 bis 0x%3. PID-File nicht fuer BAU geeignet")
            .arg(strHexNumber(mask, 4), strHexNumber(pImage->usMinMaskVersion, 4),
                 strHexNumber(pImage->usMaxMaskVersion, 4)));
    pDriver->setStatus(56);
    // For other mask versions the status info is left as it was; status 56 alone then reports the
    // mismatch.
    if (mask == s_u16MaskVersionA)
        pDriver->setStatusInfo(s_u32MaskInfoA);
    else if (mask == s_u16MaskVersionB)
        pDriver->setStatusInfo(s_u32MaskInfoB);
    Schliessen();
}

cEMIStateAuthorize::cEMIStateAuthorize(cEMILokalerDownload* pDriver)
    : cEmiZustand(pDriver)
{
    setName(QStringLiteral("cEMIStateAuthorize"));
}

void cEMIStateAuthorize::Sende(cEMILokalerDownload* pDriver)
{
    LU_LOG(enLogItemPid, enLogModeNormal, "Authorisierung auf den AccessLevel 0");
    pDriver->setStatus(6);
    // A_Authorize_Request: a reserved octet, then the key, big-endian.
    m_Frame = QByteArray::fromHex("0603D100");
    const u32_t key = cEMILokalerDownload::settings().u32AuthorizeKey;
    // The shifts 24, 16, 8 and 0 append four octets. Together with D1 and the reserved octet they
    // make the 6 announced in the first octet.
    for (int shift = 24; shift >= 0; shift -= 8)
        m_Frame.append(char((key >> shift) & 0xFF));
    SendeUndWarte(pDriver);
}

void cEMIStateAuthorize::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    // A_Authorize_Response; the request with the key is no longer needed.
    m_Frame = QByteArray::fromHex("0203D2");
    if (!boIstAntwort(rx, 12, m_Frame,
                      QStringLiteral("Nicht erwarteter Antwortframe bei Authorisierung auf den AccessLevel 0\nErwartet "
                                     "m_Frame: %1\nEmpfangen RXFrame: %2")))
        return;
    const u8_t level = u8_t(rx.at(11));
    // Stored before it is judged, so the driver also knows the level when the download is refused.
    pDriver->setAccessLevel(level);
    LU_LOG(enLogItemPid, enLogModeSpare, QLuString("AccessLevel %1.").arg(int(level)));
    // The level has to be exactly 0; any other number ends the download, with the granted level as
    // status info.
    if (level != s_u8AccessLevel) {
        LU_LOG(enLogItemPid, enLogModeError,
               QLuString("AccessLevel %1 statt %2 gewaehrt; Download abgebrochen")
                   .arg(int(level))
                   .arg(int(s_u8AccessLevel)));
        pDriver->setStatus(s_u16StatusAccessRefused);
        pDriver->setStatusInfo(level);
        Schliessen();
        return;
    }
    // The compatibility checks come before anything is written to the unit.
    AendereZustand(pDriver, zustand(enZustandFirmwareRevision));
}

// Creates the state object for an id of the set-up and returns nullptr for ids that belong
// elsewhere, so the result has to be checked.
cEmiZustand* pCreateLinkZustand(enZustand_t id, cEMILokalerDownload* pDriver)
{
    switch (id) {
    case enZustandHello:
        return new cEMIStateHello(pDriver);
    case enZustandActTransLayer:
        return new cEMIStateActTransLayer(pDriver);
    case enZustandConnection:
        return new cEMIStateConnection(pDriver);
    case enZustandMaskVersion:
        return new cEMIStateMaskVersion(pDriver);
    case enZustandAuthorize:
        return new cEMIStateAuthorize(pDriver);
    default:
        return nullptr;
    }
}
