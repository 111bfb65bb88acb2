/*
 * Writes the group response table of a powerline unit, then the application version and PEI type
 * of objects 4 and 5, before control passes to enZustandLoadCompleteObj. A state sends a write in
 * Sende and moves on in Empfange once boEcho accepts the answer. The length state has to run
 * first: it locates the table in the PID file and fills the start index and remaining count in
 * values(), which the table state then uses up chunk by chunk. A missing table or version record
 * is skipped and does not end the download.
 */
#include "ipc/download/LuPIDStateGroupResponse.h"

#include "ipc/download/LuPIDFileDownload.h"
#include "util/LuLog.h"

namespace {
const u16_t MaskVersionPowerline = 0x17B0;
const u8_t ObjGroupResponse = 1;
const u8_t PidGroupResponserTable = 53;
const u8_t PidApplicationVer = 13;
const u8_t PidPeiType = 16;
// Two octets manufacturer, two octets device type and one octet version.
const int ApplVersionLength = 5;
// The element count field of a property write has 4 bits.
const u32_t MaxChunkElements = 15;
// What an A_PropertyValue_Write takes of the APDU besides its elements.
const u32_t WriteHeaderLength = 5;
}

cEMIStateSendGroupResponseTableLength::cEMIStateSendGroupResponseTableLength(cEMILokalerDownload* pDriver)
    : cEMIStateGroupResponseTable(pDriver)
{
    setName(QStringLiteral("cEMIStateSendGroupResponseTableLength"));
}

void cEMIStateSendGroupResponseTableLength::Activate(cEMILokalerDownload* pDriver)
{
    // Cleared before the base class takes over, so that no count of an earlier download is left
    // when Sende skips the table. With 0 elements left the table state has nothing to write.
    values().s_u32GrtElementsLeft = 0;
    values().s_u32GrtStartIndex = 0;
    cEMIStateGroupResponseTable::Activate(pDriver);
}

void cEMIStateSendGroupResponseTableLength::Sende(cEMILokalerDownload* pDriver)
{
    pDriver->setStatus(45);
    // The comparison is exact: a unit with another mask version gets no table but still gets its
    // application version and PEI type.
    if (pDriver->u16GetMaskVersion() != MaskVersionPowerline) {
        AendereZustand(pDriver, zustand(enZustandSetApplVersion));
        return;
    }
    // Only located: the elements are read from the record's value on, chunk by chunk.
    QByteArray unused;
    const QLuPIDFileParser::PidPropertyValue* pRecord =
        pDriver->PID_SearchPropertyValue(ObjGroupResponse, PidGroupResponserTable, 0, unused);
    // A PID file without the table is no error; the download goes on as for a unit that has none.
    if (!pRecord) {
        LU_LOG(enLogItemPid, enLogModeNormal, "Properties GroupResponserTable nicht im PID-File vorhanden");
        AendereZustand(pDriver, zustand(enZustandSetApplVersion));
        return;
    }
    // usLength is taken as the number of elements. Data elements count from 1, because index 0
    // holds the element count itself. From here on, start index plus elements left stays at
    // usLength + 1 after each confirmed chunk.
    values().s_u32GrtElementsLeft = pRecord->usLength;
    values().s_u32GrtStartIndex = 1;
    LU_LOG(enLogItemPid, enLogModeNormal, "Laege des Property PID_GROUP_RESPONSER_TABLE zur BAU senden");
    QByteArray count;
    // The count goes out as one element of two octets at start index 0, high octet first: 300
    // elements are 0x012C, sent as 01 2C.
    count.append(char(pRecord->usLength >> 8));
    count.append(char(pRecord->usLength & 0xFF));
    m_Frame = WriteTpdu(ObjGroupResponse, PidGroupResponserTable, 1, 0, count);
    SendeUndWarte(pDriver);
}

void cEMIStateSendGroupResponseTableLength::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    // 17 is the 15 octets ahead of the value plus the two octets of the count. On a mismatch the
    // state does not advance here, so no table data follows an unconfirmed length.
    if (!boEcho(m_Frame, rx, 17,
                QStringLiteral(
                    "Nicht erwarteter Antwortframe beim Schreiben der Laege des Property PID_GROUP_RESPONSER_TABLE\n"
                    "Erwartet m_Frame: %1\nEmpfangen RXFrame: %2")))
        return;
    LU_LOG(enLogItemPid, enLogModeNormal, "Property PID_GROUP_RESPONSER_TABLE erfolgreich geschrieben");
    AendereZustand(pDriver, zustand(enZustandSendGroupResponseTable));
}

cEMIStateSendGroupResponseTable::cEMIStateSendGroupResponseTable(cEMILokalerDownload* pDriver)
    : cEMIStateGroupResponseTable(pDriver)
{
    setName(QStringLiteral("cEMIStateSendGroupResponseTable"));
}

void cEMIStateSendGroupResponseTable::Activate(cEMILokalerDownload* pDriver)
{
    // No chunk is under way yet. The start index and the remaining count must not be reset here,
    // since the length state has just set them.
    m_u8ChunkLen = 0;
    cEMIStateGroupResponseTable::Activate(pDriver);
}

void cEMIStateSendGroupResponseTable::Sende(cEMILokalerDownload* pDriver)
{
    pDriver->setStatus(46);
    const u32_t left = values().s_u32GrtElementsLeft;
    // Reached after the last confirmed chunk, and at once when the record has a count of 0; in
    // that case the unit has been sent the length 0 and no elements.
    if (left == 0) {
        AendereZustand(pDriver, zustand(enZustandSetApplVersion));
        return;
    }
    const u32_t start = values().s_u32GrtStartIndex;
    // The unit's maximum APDU length is at least 15 here (checked when it was read).
    const u32_t apduRoom = u32_t(pDriver->u16GetMaxAPDULength()) - WriteHeaderLength;
    // The smallest of three limits, with one element counted as one octet. With an APDU length of
    // 15 there is room for 10: a table of 25 elements goes out as 10, 10 and 5, at start indexes
    // 1, 11 and 21. With an APDU length of 55 the room is 50, and the 4-bit count field limits the
    // chunk to 15.
    const u8_t n = u8_t(qMin(qMin(MaxChunkElements, left), apduRoom));
    QByteArray elements;
    // No position is passed, so the calls have to run in order from the record that the length
    // state located. Reading something else from the PID file between two chunks would put that
    // order at risk.
    if (!pDriver->PID_GetUserData(n, elements)) {
        pDriver->setStatus(47);
        // The start index tells which chunk could not be read.
        pDriver->setStatusInfo(start);
        LU_LOG(enLogItemPid, enLogModeNormal, "Fehler beim Lesen der Properties GroupResponserTable aus PID-File");
        Schliessen();
        return;
    }
    m_Frame = WriteTpdu(ObjGroupResponse, PidGroupResponserTable, n, u16_t(start), elements);
    m_u8ChunkLen = n;
    LU_LOG(enLogItemPid, enLogModeNormal,
           QStringLiteral("Schreibe %1 Bytes des Properties GroupResponserTable zur BAU").arg(n));
    pDriver->setStatusInfo(start);
    SendeUndWarte(pDriver);
}

void cEMIStateSendGroupResponseTable::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    // The chunk length varies, so 15 covers just the octets ahead of the elements, where the other
    // writes add their fixed value length.
    if (!boEcho(m_Frame, rx, 15,
                QStringLiteral(
                    "Nicht erwarteter Antwortframe beim Schreiben der Daten des Property PID_GROUP_RESPONSER_TABLE\n"
                    "Erwartet m_Frame: %1\nEmpfangen RXFrame: %2")))
        return;
    LU_LOG(enLogItemPid, enLogModeNormal, "Daten der Property PID_GROUP_RESPONSER_TABLE erfolgreich geschrieben");
    // The counters move after the unit has confirmed the chunk, not when it is sent. The
    // subtraction cannot go below 0, because Sende never picks a chunk larger than the elements
    // left.
    values().s_u32GrtStartIndex += m_u8ChunkLen;
    values().s_u32GrtElementsLeft -= m_u8ChunkLen;
    // Sends the next chunk without leaving the state; with nothing left, this same call changes to
    // enZustandSetApplVersion.
    Sende(pDriver);
}

void cEMIStateApplObjWrite::Activate(cEMILokalerDownload* pDriver)
{
    // Each entry starts again with object 4. Without this, a second run would begin at object 5,
    // where the previous one stopped.
    m_u8ObjIdx = 4;
    cEmiZustand::Activate(pDriver);
}

// Called from Empfange after a confirmed write, and from cEMIStateSetApplVersion::Sende when there
// is nothing to write. Sende may therefore call itself through this method, but just once, because
// object 5 leads to the next state.
void cEMIStateApplObjWrite::NaechstesObjekt(cEMILokalerDownload* pDriver, enZustand_t next)
{
    if (m_u8ObjIdx == 4) {
        // Sending the next request restarts the wait time.
        m_u8ObjIdx = 5;
        Sende(pDriver);
    } else {
        AendereZustand(pDriver, zustand(next));
    }
}

cEMIStateSetApplVersion::cEMIStateSetApplVersion(cEMILokalerDownload* pDriver)
    : cEMIStateApplObjWrite(pDriver)
{
    setName(QStringLiteral("cEMIStateSetApplVersion"));
}

void cEMIStateSetApplVersion::Sende(cEMILokalerDownload* pDriver)
{
    pDriver->setStatus(48);
    const QString objName = cEMILokalerDownload::strObjectName(m_u8ObjIdx);
    QByteArray value;
    // The length octet of the write says 5 value octets: a shorter record counts as none.
    if (!pDriver->PID_SearchPropertyValue(m_u8ObjIdx, PidApplicationVer, ApplVersionLength, value)
        || value.size() < ApplVersionLength) {
        LU_LOG(enLogItemPid, enLogModeNormal,
               QStringLiteral("Properties Application Version fuer %1 nicht im PID-File vorhanden").arg(objName));
        // If the records of both objects are missing, the state is left without a single write.
        NaechstesObjekt(pDriver, enZustandSetPeiType);
        return;
    }
    // These numbers are for the log; the record itself is sent unchanged. The octets 00 83 01 2C
    // 10 give manufacturer 0083, device type 300 and version 16. The casts to u8_t keep an octet
    // such as 0x83 from being sign-extended.
    const uint manufacturer = uint(u8_t(value.at(0))) << 8 | u8_t(value.at(1));
    const uint deviceType = uint(u8_t(value.at(2))) << 8 | u8_t(value.at(3));
    LU_LOG(enLogItemPid, enLogModeNormal,
           QStringLiteral(
               "Sende Application Version fuer %1 zur BAU senden; manufacturer = %2; device type = %3; version = %4")
               .arg(objName, QString::number(manufacturer, 16).rightJustified(4, QLatin1Char('0')),
                    QString::number(deviceType), QString::number(u8_t(value.at(4)))));
    m_Frame = WriteTpdu(m_u8ObjIdx, PidApplicationVer, 1, 1, value);
    pDriver->setStatusInfo(m_u8ObjIdx);
    SendeUndWarte(pDriver);
}

void cEMIStateSetApplVersion::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    if (!boEcho(m_Frame, rx, 20,
                QStringLiteral("Nicht erwarteter Antwortframe beim Schreiben des Property PID_APPLICATION_VER\n"
                               "Erwartet m_Frame: %1\nEmpfangen RXFrame: %2")))
        return;
    LU_LOG(enLogItemPid, enLogModeNormal, "Application Version erfolgreich geschrieben");
    NaechstesObjekt(pDriver, enZustandSetPeiType);
}

cEMIStateSetPeiType::cEMIStateSetPeiType(cEMILokalerDownload* pDriver)
    : cEMIStateApplObjWrite(pDriver)
{
    setName(QStringLiteral("cEMIStateSetPeiType"));
}

// Unlike the application version, a missing record does not skip the object: both objects get a
// write, so a PEI type already in the unit does not simply stay.
void cEMIStateSetPeiType::Sende(cEMILokalerDownload* pDriver)
{
    pDriver->setStatus(49);
    QByteArray value;
    // The write carries one octet: a record without one counts as none, written as 0x00.
    if (!pDriver->PID_SearchPropertyValue(m_u8ObjIdx, PidPeiType, 1, value) || value.isEmpty())
        value = QByteArray(1, '\0');
    LU_LOG(enLogItemPid, enLogModeNormal,
           QStringLiteral("Schreibe Daten des Properties PEI Type Required fuer %1 zur BAU: PeiTyp = 0x%2")
               .arg(cEMILokalerDownload::strObjectName(m_u8ObjIdx),
                    QString::number(u8_t(value.at(0)), 16).rightJustified(2, QLatin1Char('0'))));
    m_Frame = WriteTpdu(m_u8ObjIdx, PidPeiType, 1, 1, value);
    pDriver->setStatusInfo(m_u8ObjIdx);
    SendeUndWarte(pDriver);
}

void cEMIStateSetPeiType::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    const QString objName = cEMILokalerDownload::strObjectName(m_u8ObjIdx);
    // arg() replaces the lowest-numbered placeholder, here %1 with the object name. %2 and %3
    // remain for the expected and the received frame, so the name has to keep the lowest number.
    if (!boEcho(m_Frame, rx, 16,
                QStringLiteral("Nicht erwarteter Antwortframe beim Schreiben des Property PID_PEI_TYPE fuer %1\n"
                               "Erwartet m_Frame: %2\nEmpfangen RXFrame: %3")
                    .arg(objName)))
        return;
    LU_LOG(enLogItemPid, enLogModeNormal, QStringLiteral("PID_PEI_TYPE fr %1 erfolgreich geschrieben").arg(objName));
    NaechstesObjekt(pDriver, enZustandLoadCompleteObj);
}

// Creates the state object for an id of this group. The nullptr for other ids is a regular result
// that the caller has to check.
cEmiZustand* pCreateGroupResponseZustand(enZustand_t id, cEMILokalerDownload* pDriver)
{
    switch (id) {
    case enZustandSendGroupResponseTableLength:
        return new cEMIStateSendGroupResponseTableLength(pDriver);
    case enZustandSendGroupResponseTable:
        return new cEMIStateSendGroupResponseTable(pDriver);
    case enZustandSetApplVersion:
        return new cEMIStateSetApplVersion(pDriver);
    case enZustandSetPeiType:
        return new cEMIStateSetPeiType(pDriver);
    default:
        return nullptr;
    }
}
