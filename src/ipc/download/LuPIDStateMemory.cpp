/*
 * Runs the memory phase of the download as a chain of states: ask for the maximum APDU length,
 * read the device control octet, write it back with the verify bit, then write the images chunk by
 * chunk. Sende builds m_Frame and Empfange compares the reply with what was expected; a match
 * moves on, while a mismatch is logged and leaves the state as it is. The steps share the driver's
 * APDU length and its values(), which hold the control octet and the map of base addresses. That
 * map must be filled before the images are written, since it decides their order.
 */
#include "ipc/download/LuPIDStateMemory.h"

#include "ipc/download/LuPIDFileDownload.h"
#include "util/LuLog.h"

namespace {

// PID_MAX_APDULENGTH of the device object.
const u8_t u8PidMaxApduLength = 0x38;
// The lower bound still leaves room for data: 15 gives 12 octets per plain memory write and 11 per
// user memory write. The upper bound costs nothing, because 67 - 3 = 64 already exceeds the 63
// octets a plain write can count.
const u16_t u16MinMaxAPDULength = 15;
const u16_t u16MaxMaxAPDULength = 67;
// PID_DEVICE_CONTROL of the device object and its verify mode bit.
const u8_t u8PidDeviceControl = 0x0E;
const u8_t u8VerifyModeBit = 0x04;
// The highest address of A_Memory_Write, and the end of what A_UserMemory_Write reaches.
const u32_t u32MemoryEnd = 0xFFFF;
// Exclusive, whereas u32MemoryEnd is the last valid address itself. Four extension bits and
// sixteen address bits give 20 bits, so 0xFFFFF is the last octet that can be reached.
const quint64 u64UserMemoryLimit = 0x100000;
// Larger than any usable base address, so in the search for the lowest address the first match
// replaces it, and finding it unchanged afterwards means that no object is left.
const u32_t u32KeinKandidat = 0xFFFFFFFF;

QString strName(u8_t objIdx)
{
    return cEMILokalerDownload::strObjectName(objIdx);
}

// Four digits are the minimum, not a limit: 0x40 becomes "0040", and 0x12345 is shown in full as
// "12345".
QString strHex4(u32_t value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
}

}

cEMIStateReadMaxAPDULength::cEMIStateReadMaxAPDULength(cEMILokalerDownload* pDriver)
    : cEmiZustand(pDriver)
{
    setName(QStringLiteral("cEMIStateReadMaxAPDULength"));
}

void cEMIStateReadMaxAPDULength::Sende(cEMILokalerDownload* pDriver)
{
    LU_LOG(enLogItemPid, enLogModeNormal, "Abfrage der MaxAPDULength");
    pDriver->setStatus(37);
    m_Frame = ReadTpdu(0, u8PidMaxApduLength);
    SendeUndWarte(pDriver);
}

void cEMIStateReadMaxAPDULength::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    if (!boIstTDataInd(rx, 15))
        return;
    // The length octet in front is dropped from the comparison, because a negative answer has a
    // different length and must still get through to the check of its value below.
    const QByteArray expected = QByteArray::fromHex("03D60038");
    const QByteArray received = tpdu(rx, 5).mid(1);
    if (received != expected) {
        LU_LOG(
            enLogItemPid, enLogModeError,
            QStringLiteral("Nicht erwarteter Antwortframe beim Auslesen der maximalen APDU-Laenge\nErwartet m_Frame: "
                           "%1\nEmpfangen RXFrame: %2")
                .arg(strHex(expected), strHex(received)));
        return;
    }
    // A negative answer (no element) or one without the two value octets carries no value.
    const bool boUsable = u8_t(rx.at(8)) >= 7 && (u8_t(rx.at(13)) >> 4) != 0 && rx.size() >= 17;
    u16_t value = u16MinMaxAPDULength;
    if (boUsable) {
        // High octet first: 00 37 gives 55. A reported value below 15 ends the download, whereas
        // an answer without a value continues with 15.
        value = u16_t((u8_t(rx.at(15)) << 8) | u8_t(rx.at(16)));
        LU_LOG(enLogItemPid, enLogModeNormal, QStringLiteral("MaxAPDULength Empfangen = %1").arg(value));
        if (value < u16MinMaxAPDULength) {
            pDriver->setStatus(38);
            LU_LOG(enLogItemPid, enLogModeError, QStringLiteral("max. ADPU %1 zu kurz").arg(value));
            Schliessen();
            return;
        }
        // The chunk size is later cast to u8_t, so the limit also prevents a wrap: an unlimited
        // 259 would become 259 - 3 = 256, cast to 0, and the download would send empty chunks
        // without advancing.
        value = qMin(value, u16MaxMaxAPDULength);
    }
    pDriver->setMaxAPDULength(value);
    LU_LOG(enLogItemPid, enLogModeSpare, QStringLiteral("MaxAPDULength = %1").arg(value));
    AendereZustand(pDriver, zustand(enZustandActivateVerifyModeRead));
}

cEMIStateActivateVerifyModeRead::cEMIStateActivateVerifyModeRead(cEMILokalerDownload* pDriver)
    : cEMIStateActivateVerifyMode(pDriver)
{
    setName(QStringLiteral("cEMIStateActivateVerifyModeRead"));
}

void cEMIStateActivateVerifyModeRead::Sende(cEMILokalerDownload* pDriver)
{
    pDriver->setStatus(39);
    LU_LOG(enLogItemPid, enLogModeNormal, "Aktivierung des Verify Modes; Lese Propertie PID_DEVICE_CONTROL ");
    m_Frame = ReadTpdu(0, u8PidDeviceControl);
    SendeUndWarte(pDriver);
}

void cEMIStateActivateVerifyModeRead::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    // The minimum of 16 octets makes the read of octet 15, the property's single value octet,
    // valid.
    if (!boIstAntwort(rx, 16, AntwortTpdu(6, 0, u8PidDeviceControl),
                      QStringLiteral("Nicht erwartete Antwort bei Auslesen Property: PID_DEVICE_CONTROL; Erwartet: %1; "
                                     "Empfangen: %2")))
        return;
    values().s_u8DevCtrl = u8_t(rx.at(15));
    LU_LOG(enLogItemPid, enLogModeSpare,
           QStringLiteral("DevCtrl = 0x%1").arg(values().s_u8DevCtrl, 2, 16, QLatin1Char('0')));
    AendereZustand(pDriver, zustand(enZustandActivateVerifyModeWrite));
}

cEMIStateActivateVerifyModeWrite::cEMIStateActivateVerifyModeWrite(cEMILokalerDownload* pDriver)
    : cEMIStateActivateVerifyMode(pDriver)
{
    setName(QStringLiteral("cEMIStateActivateVerifyModeWrite"));
}

void cEMIStateActivateVerifyModeWrite::Sende(cEMILokalerDownload* pDriver)
{
    pDriver->setStatus(40);
    LU_LOG(enLogItemPid, enLogModeNormal, "Aktivierung des Verify Modes; Setze Propertie PID_DEVICE_CONTROL");
    // The bit is added to the octet read in the previous state, so the unit's other control bits
    // survive: 0x01 becomes 0x05. Without that read the write would clear them. Setting the bit
    // twice changes nothing.
    values().s_u8DevCtrl |= u8VerifyModeBit;
    m_Frame = WriteTpdu(0, u8PidDeviceControl, 1, 1, QByteArray(1, char(values().s_u8DevCtrl)));
    SendeUndWarte(pDriver);
}

void cEMIStateActivateVerifyModeWrite::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    // The images follow only after the unit has confirmed this write. The download state waits for
    // an answer to each chunk, which the verify mode provides.
    if (!boEcho(m_Frame, rx, 16,
                QStringLiteral("Nicht erwarteter Antwortframe beim Schreiben des Properties "
                               "PID_DEVICE_CONTROL\nErwartet m_Frame: %1\nEmpfangen RXFrame: %2")))
        return;
    LU_LOG(enLogItemPid, enLogModeSpare, "PID_DEVICE_CONTROL erfolgreich geschrieben (Verfify Mode aktiviert)");
    AendereZustand(pDriver, zustand(enZustandDownload));
}

cEMIStateDownload::cEMIStateDownload(cEMILokalerDownload* pDriver)
    : cEmiZustand(pDriver)
{
    setName(QStringLiteral("cEMIStateDownload"));
}

// Resets the progress so that the state can be entered again, then picks the first object. The
// lower bound of 0 is exclusive, so an object at base address 0 is not selected.
void cEMIStateDownload::Activate(cEMILokalerDownload* pDriver)
{
    LU_LOG(enLogItemPid, enLogModeExtraVerbose, "trace");
    m_ucAktObjIdx = 0;
    m_ulAktAddr = u32KeinKandidat;
    u32ObjIdxBasAddr = 0;
    m_Geschrieben.clear();
    StartDownloadObj(pDriver);
}

void cEMIStateDownload::DeActivate(cEMILokalerDownload*)
{
    m_ucAktObjIdx = 0;
    m_ulAktAddr = 0;
}

// Finds the next image without sorting: it takes the smallest base address above the last one
// used. With object 1 at 0x4400, 2 at 0x4000 and 3 at 0x4200, successive calls choose 2, 3 and 1.
// If none is left, it checks for unwritten images before changing state.
void cEMIStateDownload::StartDownloadObj(cEMILokalerDownload* pDriver)
{
    LU_LOG(enLogItemPid, enLogModeExtraVerbose, "trace");
    u32_t candidateAddr = u32KeinKandidat;
    u8_t candidateObj = 0;
    const QMap<u8_t, u32_t>& map = values().s_mapObjIdxBasAddr;
    for (auto iter = map.cbegin(); iter != map.cend(); ++iter) {
        LU_LOG(enLogItemPid, enLogModeNormal,
               QStringLiteral("iter.value() :%1 >  u32ObjIdxBasAddr %2 ?")
                   .arg(strHex4(iter.value()), strHex4(u32ObjIdxBasAddr)));
        // The strict comparison guarantees progress, because an object already handled can't be
        // chosen again. It also passes over a second object at the same address, which the check
        // at the end then reports.
        if (iter.value() <= u32ObjIdxBasAddr)
            continue;
        LU_LOG(enLogItemPid, enLogModeNormal,
               QStringLiteral("tmpAddr:%1 > iter.value() %2").arg(strHex4(candidateAddr), strHex4(iter.value())));
        // QMap iterates in key order, so of two objects with equal addresses the lower index wins.
        if (iter.value() < candidateAddr) {
            candidateAddr = iter.value();
            candidateObj = iter.key();
            LU_LOG(enLogItemPid, enLogModeNormal,
                   QStringLiteral("tmpAddr:%1 Idx %2").arg(strHex4(candidateAddr), strName(m_ucAktObjIdx)));
        }
    }
    LU_LOG(enLogItemPid, enLogModeExtraVerbose, "trace");

    if (candidateAddr == u32KeinKandidat) {
        // An image at base address 0, or at the same one as an object before it, was never
        // chosen: the unit would run without it.
        const u8_t missing = u8NichtGeschriebenesObjekt(pDriver);
        if (missing != 0) {
            pDriver->setStatus(36);
            pDriver->setStatusInfo(missing);
            LU_LOG(enLogItemPid, enLogModeError,
                   QStringLiteral("Fehler: Die Daten von %1 wurden nicht uebertragen (Basisadresse 0x%2)")
                       .arg(strName(missing), strHex4(map.value(missing))));
            Schliessen();
            return;
        }
        LU_LOG(enLogItemPid, enLogModeNormal, "Alle Daten uebertragen. ");
        AendereZustand(pDriver, zustand(enZustandSendGroupResponseTableLength));
        return;
    }

    // The two copies part from here on: m_ulAktAddr moves with each confirmed chunk, while
    // u32ObjIdxBasAddr keeps the base address as the bound for the next search.
    m_ulAktAddr = u32ObjIdxBasAddr = candidateAddr;
    m_ucAktObjIdx = candidateObj;
    LU_LOG(
        enLogItemPid, enLogModeSpare,
        QStringLiteral("aktuelle Adresse 0x%1 aktuelles Object %2").arg(strHex4(m_ulAktAddr), strName(m_ucAktObjIdx)));
    const u32_t type = cEMILokalerDownload::ObjIdxToMemResourceType(m_ucAktObjIdx);
    const QLuPIDFileParser::PidMemoryResource* pResource = pDriver->PID_SearchMemRessource(type);
    if (!pResource) {
        pDriver->setStatus(41);
        pDriver->setStatusInfo(type);
        LU_LOG(enLogItemPid, enLogModeError,
               QStringLiteral("Fehler: Memory Resource %1 konnte nicht aus PID-Datei gelesen werden ")
                   .arg(strName(m_ucAktObjIdx)));
        Schliessen();
        return;
    }
    // The address extension of A_UserMemory_Write has four bits: beyond them the image would
    // wrap around to low addresses.
    if (quint64(m_ulAktAddr) + pResource->ulDataLength > u64UserMemoryLimit) {
        pDriver->setStatus(36);
        pDriver->setStatusInfo(m_ucAktObjIdx);
        LU_LOG(enLogItemPid, enLogModeError,
               QStringLiteral("Fehler: Die Daten von %1 passen nicht in den Speicher der BAU (Adresse 0x%2, Laenge %3)")
                   .arg(strName(m_ucAktObjIdx), strHex4(m_ulAktAddr))
                   .arg(pResource->ulDataLength));
        Schliessen();
        return;
    }
    m_ulAktBytesLeft = pResource->ulDataLength;
    LU_LOG(enLogItemPid, enLogModeSpare, QStringLiteral("m_ulAktBytesLeft %1").arg(strHex4(m_ulAktBytesLeft)));
    // An empty image needs no special case here: Sende sees zero octets left, marks the object as
    // written and searches for the next one. The calls end because the base address rises each
    // time.
    Sende(pDriver);
    LU_LOG(enLogItemPid, enLogModeExtraVerbose, "trace");
}

// Sends the next chunk of the current image, or switches to the next object once nothing is left.
// It is entered for the first chunk of an image and again after each confirmed chunk, so one chunk
// at most is outstanding.
void cEMIStateDownload::Sende(cEMILokalerDownload* pDriver)
{
    pDriver->setStatus(42);
    if (m_ulAktBytesLeft == 0) {
        m_Geschrieben.insert(m_ucAktObjIdx);
        StartDownloadObj(pDriver);
        return;
    }
    // The repeat count belongs to a single chunk, so a repeat used up earlier doesn't count
    // against this one.
    m_ucRetries = s_u8Wiederholungen;
    const bool boUserMemory = m_ulAktAddr > u32MemoryEnd;
    const u16_t maxAPDU = pDriver->u16GetMaxAPDULength();
    u32_t n;
    if (boUserMemory) {
        // The count shares its octet with the address extension and has four bits, hence at most
        // 15. The 4 taken off are the header octets that the length octet counts along with the
        // data.
        n = qMin<u32_t>(u8_t(maxAPDU - 4), 15);
    } else {
        // A chunk never runs past 0xFFFF; the next one starts at 0x10000 as user memory.
        n = qMin<u32_t>(u8_t(maxAPDU - 3), 63);
        // At 0xFFF0 a chunk of 63 is cut to 16, so the following one begins exactly at 0x10000.
        // This also keeps the choice between the two services valid for the whole chunk.
        n = qMin(n, u32MemoryEnd + 1 - m_ulAktAddr);
    }
    n = qMin(n, m_ulAktBytesLeft);

    m_Frame.clear();
    if (boUserMemory) {
        m_Frame.append(char(n + 4));
        m_Frame.append(char(0x02));
        m_Frame.append(char(0xC2));
        // For address 0x12345 and 11 octets this is 0x1B: extension 1 above, count 11 below. The
        // two address octets appended later are 23 and 45.
        m_Frame.append(char((((m_ulAktAddr >> 16) & 0x0F) << 4) | n));
    } else {
        m_Frame.append(char(n + 3));
        m_Frame.append(char(0x02));
        // The count sits in the low six bits of the APCI octet: 12 octets give 0x8C.
        m_Frame.append(char(0x80 | n));
    }
    m_Frame.append(char(u8_t(m_ulAktAddr >> 8)));
    m_Frame.append(char(u8_t(m_ulAktAddr)));

    QByteArray data;
    // The call names neither object nor offset, so the driver tracks the position. Each chunk must
    // be read exactly once and in order; an extra read would shift the rest of the image.
    if (!pDriver->PID_GetUserData(u16_t(n), data)) {
        pDriver->setStatus(42);
        pDriver->setStatusInfo(m_ucAktObjIdx);
        LU_LOG(enLogItemPid, enLogModeError,
               QStringLiteral("Fehler beim Lesen der %1-Daten aus der PID-Datei ").arg(strName(m_ucAktObjIdx)));
        Schliessen();
        return;
    }
    m_Frame.append(data);
    // Kept until the answer arrives, where it forms the expected APCI and moves the address on.
    m_ucAktLen = u8_t(n);
    pDriver->setStatus(boUserMemory ? 44 : 43);
    pDriver->setStatusInfo(m_ulAktAddr);
    SendeUndWarte(pDriver);
}

void cEMIStateDownload::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    // The address still belongs to the chunk awaiting its answer, because it moves only after a
    // match. The same comparison as in Sende therefore selects the matching response type.
    if (m_ulAktAddr > u32MemoryEnd)
        EmpfangeUserMemoryWrite(pDriver, rx);
    else
        EmpfangeMemoryWrite(pDriver, rx);
}

void cEMIStateDownload::EmpfangeMemoryWrite(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    // The response carries the count in its APCI octet, so 12 octets written are answered with
    // 0x4C. The minimum of 13 covers the header without data; missing data shows up in the
    // comparison.
    EmpfangeSchreibAntwort(pDriver, rx, 13, u8_t(0x40 + m_ucAktLen));
}

void cEMIStateDownload::EmpfangeUserMemoryWrite(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    // The count has its own octet in this service, which makes the response APCI a constant and
    // the header one octet longer.
    EmpfangeSchreibAntwort(pDriver, rx, 14, 0xC1);
}

void cEMIStateDownload::EmpfangeSchreibAntwort(cEMILokalerDownload* pDriver, const QByteArray& rx, int minLength,
                                               u8_t u8ResponseApci)
{
    if (!boIstTDataInd(rx, minLength))
        return;
    const QByteArray expected = echoTpdu(m_Frame, 0x02, u8ResponseApci);
    if (expected.isEmpty())
        return;
    const QByteArray received = tpdu(rx, int(expected.size()));
    // The expected answer includes address and data, so an octet stored differently fails here
    // too. Nothing advances then, and the timeout decides whether the same chunk is sent again.
    if (received != expected) {
        LU_LOG(enLogItemPid, enLogModeError,
               QStringLiteral("Nicht erwarteter Antwortframe beim Schreiben der Daten auf Adresse oder Daten konnten "
                              "nicht geschrieben werden. ObjectName: %1\nAdresse: %2\nEmpfangen: %3\nErwartet: %4")
                   .arg(strName(m_ucAktObjIdx))
                   .arg(m_ulAktAddr)
                   .arg(strHex(received), strHex(expected)));
        return;
    }
    LU_LOG(enLogItemPid, enLogModeNormal,
           QStringLiteral("Schreibvorgang erfolgreich ObjectName: %1\nAdresse: %2")
               .arg(strName(m_ucAktObjIdx))
               .arg(m_ulAktAddr));
    m_ulAktAddr += m_ucAktLen;
    m_ulAktBytesLeft -= m_ucAktLen;
    // The wait must end before Sende, which either starts the wait for the next chunk or leaves
    // this state; stopping afterwards would cancel the new wait.
    StopWarteZeit();
    Sende(pDriver);
}

// Repeats the stored frame instead of calling Sende, which would read the following data from the
// PID file and refill the repeat count. With one repeat allowed, a chunk goes out at most twice;
// the second timeout is left to the base class.
void cEMIStateDownload::WarteZeitAbgelaufen()
{
    LU_LOG(enLogItemPid, enLogModeError, "timeout keine Antwort auf MemoryWrite - Wiederholung ");
    StopWarteZeit();
    if (m_ucRetries == 0) {
        cEmiZustand::WarteZeitAbgelaufen();
        return;
    }
    --m_ucRetries;
    StartWarteZeit();
    pGetDriver()->SendeFrame(m_Frame);
}

// Walks the object numbers, not the address map, so it also finds an object with an image but no
// map entry. Objects without a resource, or with one of length 0, don't count as missing.
u8_t cEMIStateDownload::u8NichtGeschriebenesObjekt(cEMILokalerDownload* pDriver) const
{
    for (u8_t objIdx = 1; objIdx <= 5; ++objIdx) {
        if (m_Geschrieben.contains(objIdx))
            continue;
        const QLuPIDFileParser::PidMemoryResource* pResource =
            pDriver->PID_SearchMemRessource(cEMILokalerDownload::ObjIdxToMemResourceType(objIdx));
        if (pResource && pResource->ulDataLength > 0)
            return objIdx;
    }
    return 0;
}

// Creates the state for an id of the memory phase; nullptr means that the id belongs to none of
// them. A new state must be added here as well as in the predecessor's change of state.
cEmiZustand* pCreateMemoryZustand(enZustand_t id, cEMILokalerDownload* pDriver)
{
    switch (id) {
    case enZustandReadMaxAPDULength:
        return new cEMIStateReadMaxAPDULength(pDriver);
    case enZustandActivateVerifyModeRead:
        return new cEMIStateActivateVerifyModeRead(pDriver);
    case enZustandActivateVerifyModeWrite:
        return new cEMIStateActivateVerifyModeWrite(pDriver);
    case enZustandDownload:
        return new cEMIStateDownload(pDriver);
    default:
        return nullptr;
    }
}
