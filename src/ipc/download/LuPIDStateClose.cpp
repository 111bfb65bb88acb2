/*
 * Carries a download through its last steps, each a state that sends one frame or none and then
 * hands over. After a success the restart is sent and the end state follows at once, without
 * waiting for the unit. On the failure side the object's error code is read as extra information,
 * and the transport layer is taken down with either a confirmation or a timeout leading on. The
 * end state sends nothing and hands control back to the driver through Schliesse.
 */
#include "ipc/download/LuPIDStateClose.h"

#include "ipc/download/LuPIDFileDownload.h"
#include "util/LuLog.h"

namespace {
constexpr u8_t s_u8CommModeNoLayer = 0xFF;
// PID_ERROR_CODE of an interface object.
constexpr u8_t s_u8PropertyErrorCode = 28;
}

cEMIStateCloseConnection::cEMIStateCloseConnection(cEMILokalerDownload* pDriver)
    : cEmiZustand(pDriver)
{
    setName(QStringLiteral("cEMIStateCloseConnection"));
}

// This is a complete frame with its message code, so it goes out through SendeFrameUndWarte;
// states that build only a TPDU use SendeUndWarte.
void cEMIStateCloseConnection::Sende(cEMILokalerDownload* pDriver)
{
    // T_Disconnect.req
    m_Frame = QByteArray::fromHex("44000000000000000000");
    SendeFrameUndWarte(pDriver);
}

// The size is tested first, so at(0) is not reached on an empty frame. Other frames are ignored
// without a log entry.
void cEMIStateCloseConnection::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    // T_Disconnect.con
    if (rx.size() > 9 && u8_t(rx.at(0)) == 0x88)
        AendereZustand(pDriver, zustand(enZustandCloseTransLayer));
}

cEMIStateReset::cEMIStateReset(cEMILokalerDownload* pDriver)
    : cEmiZustand(pDriver)
{
    setName(QStringLiteral("cEMIStateReset"));
}

void cEMIStateReset::Sende(cEMILokalerDownload* pDriver)
{
    // A_Restart; the unit restarts without an answer.
    m_Frame = QByteArray::fromHex("010380");
    SendeUndWarte(pDriver);
    LU_LOG(enLogItemPid, enLogModeNormal,
           ":-):-):-):-):-):-):-):-):-):-) PID-Download Erfolgreich :-):-):-):-):-):-):-):-):-):-)");
    // The change follows directly on the send, as there is no answer that could trigger it from
    // Empfange.
    AendereZustand(pDriver, zustand(enZustandEndDownload));
}

cEMIStateReadObjErrorCode::cEMIStateReadObjErrorCode(cEMILokalerDownload* pDriver)
    : cEmiLoadStateTransitions(pDriver)
{
    setName(QStringLiteral("cEMIStateReadObjErrorCode"));
}

// Asks the object that u8GetObjIdx names, and Empfange uses the same call to build the answer it
// expects, so the index must not change in between.
void cEMIStateReadObjErrorCode::Sende(cEMILokalerDownload* pDriver)
{
    const u8_t objIdx = u8GetObjIdx();
    LU_LOG(enLogItemPid, enLogModeError,
           QLuString("ReadObjErrorCode %1").arg(cEMILokalerDownload::strObjectName(objIdx)));
    // The status stays the failing step's.
    m_Frame = ReadTpdu(objIdx, s_u8PropertyErrorCode);
    SendeUndWarte(pDriver);
}

void cEMIStateReadObjErrorCode::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    // The error code is one octet at position 15, so a usable answer has at least 16.
    if (!boIstTDataInd(rx, 16))
        return;
    const u8_t objIdx = u8GetObjIdx();
    // The length octet 6 counts five octets ahead of the value plus the single octet of the error
    // code.
    const QByteArray expected = AntwortTpdu(6, objIdx, s_u8PropertyErrorCode);
    if (tpdu(rx, int(expected.size())) != expected) {
        LU_LOG(enLogItemPid, enLogModeError,
               QLuString("Nicht erwarteter Antwortframe beim Lesen des Property PID_ERROR_CODE des InterfaceObject %1 "
                         "aus der BAU")
                   .arg(int(objIdx)));
        // Stays in this state, so the right answer can still arrive after a wrong one.
        return;
    }
    const u8_t errorCode = u8_t(rx.at(15));
    // Goes into the status info and not the status, so the result holds both the step that failed
    // and the unit's own reason.
    pDriver->setStatusInfo(errorCode);
    LU_LOG(enLogItemPid, enLogModeNormal,
           QLuString("Ausgelesener Wert der Property PID_ERROR_CODE des InterfaceObjects %1 = %2")
               .arg(int(objIdx))
               .arg(int(errorCode)));
    Schliessen();
}

cEMIStateCloseTransLayer::cEMIStateCloseTransLayer(cEMILokalerDownload* pDriver)
    : cEmiZustand(pDriver)
{
    setName(QStringLiteral("cEMIStateCloseTransLayer"));
}

void cEMIStateCloseTransLayer::Sende(cEMILokalerDownload* pDriver)
{
    LU_LOG(enLogItemPid, enLogModeNormal, "Abbau Transportlayer");
    m_Frame = commModeWrite(s_u8CommModeNoLayer);
    SendeFrameUndWarte(pDriver);
}

// Frames under seven octets are dropped silently; longer ones that are not the confirmation are
// logged and the wait goes on.
void cEMIStateCloseTransLayer::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    if (rx.size() < 7)
        return;
    if (!boIstCommModeCon(rx)) {
        LU_LOG(enLogItemPid, enLogModeError,
               QLuString("Nicht erwarteter Frame beim Abbau des TransportLayers empfangen. Erwartet m_Frame: %1\n "
                         "Eingetroffen RXFrame: %2\n")
                   .arg(strHex(m_Frame), strHex(rx)));
        return;
    }
    LU_LOG(enLogItemPid, enLogModeNormal, "Transportlayer erfolgreich abgebaut");
    // Stopped before the change of state, so that WarteZeitAbgelaufen cannot start a second move
    // to the end state.
    StopWarteZeit();
    AendereZustand(pDriver, zustand(enZustandEndDownload));
}

// Gives up after one wait and sends no further frame. The driver comes from pGetDriver because a
// timeout brings no argument.
void cEMIStateCloseTransLayer::WarteZeitAbgelaufen()
{
    // The download ends all the same, with the status it had.
    LU_LOG(enLogItemPid, enLogModeError, "Transportlayer konnte nicht erfolgreich abgebaut werden");
    StopWarteZeit();
    AendereZustand(pGetDriver(), zustand(enZustandEndDownload));
}

cEMIStateEndDownload::cEMIStateEndDownload(cEMILokalerDownload* pDriver)
    : cEmiZustand(pDriver)
{
    setName(QStringLiteral("cEMIStateEndDownload"));
}

// Calls the driver's Schliesse, not the Schliessen that other states use to end a download early.
void cEMIStateEndDownload::Sende(cEMILokalerDownload* pDriver)
{
    LU_LOG(enLogItemPid, enLogModeExtraVerbose, "trace");
    pDriver->Schliesse();
}

// Returns null for an id outside this closing group; otherwise each call makes a new state.
cEmiZustand* pCreateCloseZustand(enZustand_t id, cEMILokalerDownload* pDriver)
{
    switch (id) {
    case enZustandCloseConnection:
        return new cEMIStateCloseConnection(pDriver);
    case enZustandReset:
        return new cEMIStateReset(pDriver);
    case enZustandReadObjErrorCode:
        return new cEMIStateReadObjErrorCode(pDriver);
    case enZustandCloseTransLayer:
        return new cEMIStateCloseTransLayer(pDriver);
    case enZustandEndDownload:
        return new cEMIStateEndDownload(pDriver);
    default:
        return nullptr;
    }
}
