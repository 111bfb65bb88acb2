/*
 * Drives the load state machines of the unit's five objects through property 5. All objects are
 * first unloaded; then each in turn is set to loading, given its memory and asked for its base
 * address, and a later state reports them complete. The table indexes in values() carry the
 * progress across state changes, and the current object index links the start, allocation and
 * address states. After the fifth object control leaves for enZustandReadMaxAPDULength, to return
 * at enZustandLoadCompleteObj and end in enZustandReset. An unexpected load state is handled in
 * one place, LadeZustandVerfehlt.
 */
#include "ipc/download/LuPIDStateLoad.h"

#include "ipc/download/LuPIDFileDownload.h"
#include "util/LuLog.h"

namespace {

// The three tables hold the same five objects in different orders, each object once. An object
// added to one table has to be added to the others.
const u8_t aucUnloadOrderTable[] = {4, 5, 3, 2, 1};
const u8_t aucLoadOrderTable[] = {5, 4, 3, 1, 2};
const u8_t aucLoadCompleteOrderTable[] = {1, 2, 3, 5, 4};
// Last valid index of the three tables. It has to change with their length, as the ends of all
// three passes are found by comparing with it.
const u8_t u8LastOrderIndex = 4;

// Load events written to property 5 (PID_LOAD_STATE_CONTROL) and load states read back.
const u8_t u8PidLoadStateControl = 5;
// Where the unit put the object's memory.
const u8_t u8PidTableReference = 7;
// Events and states are numbered separately, so an event must not be compared with a state. Start
// loading (1) and additional load control (3) are answered with Loading (2), load completed (2)
// with Loaded (1) and unload (4) with Unloaded (0).
const u8_t u8EventStartLoading = 1;
const u8_t u8EventLoadCompleted = 2;
const u8_t u8EventAdditionalLoadControl = 3;
const u8_t u8EventUnload = 4;
const int iStateUnloaded = 0;
const int iStateLoaded = 1;
const int iStateLoading = 2;
const int iStateError = 3;

QString strName(u8_t objIdx)
{
    return cEMILokalerDownload::strObjectName(objIdx);
}

// A_PropertyValue_Write of property 5 to the object: the event, then its data filled up with 0 to
// nine octets.
QByteArray ladeEreignis(u8_t objIdx, u8_t event, const QByteArray& data = QByteArray())
{
    QByteArray value(1, char(event));
    value.append(data);
    // Together with the event the value has ten octets. The data may have nine at most: a memory
    // request brings five, so four zeros follow; an event without data is followed by nine.
    value.append(QByteArray(9 - data.size(), '\0'));
    return cEmiZustand::WriteTpdu(objIdx, u8PidLoadStateControl, 1, 1, value);
}

// The load state the current object answers a property 5 write with, or -1.
int iLadeZustand(const QByteArray& rx, u8_t objIdx, const QString& strMismatch)
{
    // The 6 counts two octets for object and property, two for element count and start index, one
    // for the rest of the service code and one for the state. The state follows 15 other octets,
    // hence the required 16.
    if (!cEmiZustand::boIstAntwort(rx, 16, cEmiZustand::AntwortTpdu(6, objIdx, u8PidLoadStateControl), strMismatch))
        return -1;
    // An octet gives 0 to 255, so -1 cannot be mistaken for a state that the unit reported.
    return u8_t(rx.at(15));
}

}

void cEmiLoadStateTransitions::LadeZustandVerfehlt(cEMILokalerDownload* pDriver, int state, u16_t u16StatusFehler,
                                                   u16_t u16StatusUnerwartet, const QStringList& unerwartet)
{
    // In the error state the unit can say why, so the download goes on to read the object's error
    // code. Any other unexpected state is logged and closes the download. The caller passes one
    // status for each case, and the lines are logged in the second case alone.
    if (state == iStateError) {
        pDriver->setStatus(u16StatusFehler);
        AendereZustand(pDriver, zustand(enZustandReadObjErrorCode));
        return;
    }
    pDriver->setStatus(u16StatusUnerwartet);
    for (const QString& line : unerwartet)
        LU_LOG(enLogItemPid, enLogModeError, line);
    Schliessen();
}

cEMIStateUnloadObj::cEMIStateUnloadObj(cEMILokalerDownload* pDriver)
    : cEmiLoadStateTransitions(pDriver)
{
    setName(QStringLiteral("cEMIStateUnloadObj"));
}

void cEMIStateUnloadObj::Activate(cEMILokalerDownload* pDriver)
{
    // Set back before the base class takes over, so that each entry unloads all five objects
    // again. Sende uses the index without checking it, and after a finished pass it stands at 5,
    // behind the table.
    values().ucUnloadOrderTableIndex = 0;
    cEmiLoadStateTransitions::Activate(pDriver);
}

void cEMIStateUnloadObj::Sende(cEMILokalerDownload* pDriver)
{
    pDriver->setStatus(26);
    pDriver->setStatusInfo(u8GetObjIdx());
    const u8_t objIdx = aucUnloadOrderTable[values().ucUnloadOrderTableIndex];
    LU_LOG(enLogItemPid, enLogModeNormal, QStringLiteral("Unload Object %1").arg(strName(objIdx)));
    setObjIdx(objIdx);
    // The event carries no data, so nine zeros follow it.
    m_Frame = ladeEreignis(objIdx, u8EventUnload);
    SendeUndWarte(pDriver);
}

void cEMIStateUnloadObj::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    const QString name = strName(u8GetObjIdx());
    const int state =
        iLadeZustand(rx, u8GetObjIdx(),
                     QStringLiteral("Nicht erwarteter Antwortframe beim Setzen der Loadstate-Machines auf "
                                    "den State UNLOADED fuer das Objekt %1\nErwartet m_Frame: "
                                    "%2\nEmpfangen RXFrame: %3")
                         .arg(name));
    // The answer did not match. The index stays where it is and no further object is unloaded from
    // here.
    if (state < 0)
        return;
    if (state == iStateUnloaded) {
        LU_LOG(enLogItemPid, enLogModeSpare,
               QStringLiteral("Loadstate-Machine fuer %1 erfolgreich auf den State UNLOADED gesetzt").arg(name));
        StopWarteZeit();
        // Counts the object once it is confirmed as unloaded. After the fifth the index goes from
        // 4 to 5 and the load phase starts; before that the next object is sent from within the
        // same state.
        if (++values().ucUnloadOrderTableIndex > u8LastOrderIndex) {
            // The load phase begins with the first object of its order, whatever came before.
            values().ucLoadOrderTableIndex = 0;
            AendereZustand(pDriver, zustand(enZustandLoadObj));
        } else {
            Sende(pDriver);
        }
    } else {
        LadeZustandVerfehlt(pDriver, state, 28, 27,
                            {QStringLiteral("nicht erwarteter Rckgabewert beim Setzen der Loadstate-Machines auf den "
                                            "State UNLOADED fr das Objekt %1 ")
                                 .arg(name)});
    }
}

cEMIStateLoadObj::cEMIStateLoadObj(cEMILokalerDownload* pDriver)
    : cEmiLoadStateTransitions(pDriver)
{
    setName(QStringLiteral("cEMIStateLoadObj"));
}

// Entered once per object and once more at the end, since the address state leads back here. The
// index must therefore not be reset on entry, or the first object would be loaded again and again.
// In place of the base class's Activate, Sende is called directly.
void cEMIStateLoadObj::Activate(cEMILokalerDownload* pDriver)
{
    LU_LOG(enLogItemPid, enLogModeVerbose,
           QStringLiteral("ucLoadOrderTableIndex = %1").arg(values().ucLoadOrderTableIndex));
    // The index is 5 after the fifth object. It goes back to 0 before the state is left, so a
    // later entry starts with the first object.
    if (values().ucLoadOrderTableIndex > u8LastOrderIndex) {
        LU_LOG(enLogItemPid, enLogModeNormal,
               "Loadstate-Machine fuer die Object erfolgreich auf den State LOADING gesetzt.. mache weiter");
        values().ucLoadOrderTableIndex = 0;
        AendereZustand(pDriver, zustand(enZustandReadMaxAPDULength));
        return;
    }
    Sende(pDriver);
}

void cEMIStateLoadObj::Sende(cEMILokalerDownload* pDriver)
{
    pDriver->setStatus(30);
    pDriver->setStatusInfo(u8GetObjIdx());
    const u8_t objIdx = aucLoadOrderTable[values().ucLoadOrderTableIndex];
    LU_LOG(enLogItemPid, enLogModeNormal, QStringLiteral("Load Object %1").arg(strName(objIdx)));
    setObjIdx(objIdx);
    // Moved on when sending, unlike the unload pass, which waits for the answer. The index already
    // names the next object when the state is entered again, while setObjIdx keeps the current one
    // for the answer and the two states that follow. A second call of Sende would take the next
    // object.
    ++values().ucLoadOrderTableIndex;
    m_Frame = ladeEreignis(objIdx, u8EventStartLoading);
    SendeUndWarte(pDriver);
}

void cEMIStateLoadObj::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    const QString name = strName(u8GetObjIdx());
    const int state =
        iLadeZustand(rx, u8GetObjIdx(),
                     QStringLiteral("Nicht erwarteter Antwortframe beim Setzen der Loadstate-Machines auf "
                                    "den State LOADED fuer das Objekt %1\nErwartet m_Frame: "
                                    "%2\nEmpfangen RXFrame: %3")
                         .arg(name));
    if (state < 0)
        return;
    if (state == iStateLoading) {
        LU_LOG(enLogItemPid, enLogModeSpare,
               QStringLiteral("Loadstate-Machine fuer %1 erfolgreich auf den State LOADING gesetzt").arg(name));
        // The order is fixed: memory is requested while the object is loading, and its address is
        // read after that.
        AendereZustand(pDriver, zustand(enZustandLoadMemAlloc));
    } else {
        LadeZustandVerfehlt(pDriver, state, 35, 31,
                            {QStringLiteral("nicht erwarteter Rckgabewert beim Setzen der Loadstate-Machines auf den "
                                            "State LOADED fr das Objekt %1")
                                 .arg(name)});
    }
}

cEMIStateLoadMemAlloc::cEMIStateLoadMemAlloc(cEMILokalerDownload* pDriver)
    : cEmiLoadStateTransitions(pDriver)
{
    setName(QStringLiteral("cEMIStateLoadMemAlloc"));
}

void cEMIStateLoadMemAlloc::Sende(cEMILokalerDownload* pDriver)
{
    pDriver->setStatus(33);
    const u8_t objIdx = u8GetObjIdx();
    // The PID file lists memory by resource type and not by object, so the object index is
    // translated first.
    const u32_t type = cEMILokalerDownload::ObjIdxToMemResourceType(objIdx);
    LU_LOG(enLogItemPid, enLogModeNormal,
           QStringLiteral("LoadMemAlloc ObjectNumber: %1 ObjectName: %2 Resourcen: %3 ")
               .arg(objIdx)
               .arg(strName(objIdx))
               .arg(type));
    const QLuPIDFileParser::PidMemoryResource* pResource = pDriver->PID_SearchMemRessource(type);
    // Without a resource the size is unknown and nothing can be requested. Status 32 replaces the
    // 33 set above, and the download closes before a frame is sent.
    if (!pResource) {
        pDriver->setStatus(32);
        LU_LOG(
            enLogItemPid, enLogModeError,
            QStringLiteral("Memory Resource fuer %1 konnte nicht aus PID-Datei gelesen werden").arg(strName(objIdx)));
        Schliessen();
        return;
    }
    // Control type 0x0B: allocate this many octets, most significant first.
    const u32_t length = pResource->ulDataLength;
    QByteArray data;
    data.append(char(0x0B));
    // A length of 512 octets gives 00 00 02 00. With event, control type and filling, the value
    // sent is 03 0B 00 00 02 00 00 00 00 00.
    for (int shift = 24; shift >= 0; shift -= 8)
        data.append(char(u8_t(length >> shift)));
    m_Frame = ladeEreignis(objIdx, u8EventAdditionalLoadControl, data);
    SendeUndWarte(pDriver);
}

void cEMIStateLoadMemAlloc::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    const QString name = strName(u8GetObjIdx());
    const int state = iLadeZustand(rx, u8GetObjIdx(),
                                   QStringLiteral("Nicht erwarteter Antwortframe bei Speicheranforderungen fuer das "
                                                  "Objekt %1\nErwartet m_Frame: %2\nEmpfangen "
                                                  "RXFrame: %3")
                                       .arg(name));
    if (state < 0)
        return;
    // A memory request leaves the object in the loading state, so the expected answer is the same
    // as after the start event.
    if (state == iStateLoading) {
        LU_LOG(enLogItemPid, enLogModeSpare, QStringLiteral("Speicheranforderungen fuer %1 erfolgreich").arg(name));
        AendereZustand(pDriver, zustand(enZustandLoadReqBasisadresse));
    } else {
        LadeZustandVerfehlt(
            pDriver, state, 35, 31,
            {QStringLiteral("nicht erwarteter Rckgabewert bei Speicheranforderungen fr das Objekt %1").arg(name)});
    }
}

cEMIStateLoadReqBasisadresse::cEMIStateLoadReqBasisadresse(cEMILokalerDownload* pDriver)
    : cEmiLoadStateTransitions(pDriver)
{
    setName(QStringLiteral("cEMIStateLoadReqBasisadresse"));
}

void cEMIStateLoadReqBasisadresse::Sende(cEMILokalerDownload* pDriver)
{
    pDriver->setStatus(34);
    LU_LOG(enLogItemPid, enLogModeNormal,
           QStringLiteral("Abfrage der Basisadresse fuer Object %1").arg(strName(u8GetObjIdx())));
    m_Frame = ReadTpdu(u8GetObjIdx(), u8PidTableReference);
    SendeUndWarte(pDriver);
}

void cEMIStateLoadReqBasisadresse::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    const u8_t objIdx = u8GetObjIdx();
    // The answer carries a four-octet address: 5 octets of header and 4 of address make the 9, and
    // 15 octets ahead of the value plus 4 make the 19.
    if (!boIstAntwort(rx, 19, AntwortTpdu(9, objIdx, u8PidTableReference),
                      QStringLiteral("Nicht erwarteter Antwortframe beim Auslesen der Basisadresse fuer das Objekt "
                                     "%1\nErwartet m_Frame: %2\nEmpfangen RXFrame: %3")
                          .arg(strName(objIdx))))
        return;
    // Most significant octet first: 00 00 40 00 gives 0x00004000. Each octet is widened to u32_t
    // before the shift, so a first octet of 0x80 or more does not run into a sign bit.
    const u32_t address = (u32_t(u8_t(rx.at(15))) << 24) | (u32_t(u8_t(rx.at(16))) << 16)
        | (u32_t(u8_t(rx.at(17))) << 8) | u32_t(u8_t(rx.at(18)));
    QMap<u8_t, u32_t>& map = values().s_mapObjIdxBasAddr;
    // Addresses are kept just for objects already entered in the map. For others the address is
    // logged and no entry is added.
    if (map.contains(objIdx))
        map[objIdx] = address;
    LU_LOG(enLogItemPid, enLogModeSpare,
           QStringLiteral("Basisadresse fuer %1 ist 0x%2").arg(strName(objIdx)).arg(address, 8, 16, QLatin1Char('0')));
    // Back to the start state, which takes the next object or ends the phase.
    AendereZustand(pDriver, zustand(enZustandLoadObj));
}

cEMIStateLoadCompleteObj::cEMIStateLoadCompleteObj(cEMILokalerDownload* pDriver)
    : cEmiLoadStateTransitions(pDriver)
{
    setName(QStringLiteral("cEMIStateLoadCompleteObj"));
}

void cEMIStateLoadCompleteObj::Activate(cEMILokalerDownload* pDriver)
{
    // Starts the pass with the first object of its order, also after an earlier pass that left the
    // index at 5.
    values().ucLoadCompleteOrderTableIndex = 0;
    cEmiLoadStateTransitions::Activate(pDriver);
}

void cEMIStateLoadCompleteObj::Sende(cEMILokalerDownload* pDriver)
{
    // Also for the last object: success only comes with its positive answer.
    pDriver->setStatus(50);
    pDriver->setStatusInfo(u8GetObjIdx());
    const u8_t objIdx = aucLoadCompleteOrderTable[values().ucLoadCompleteOrderTableIndex];
    setObjIdx(objIdx);
    LU_LOG(enLogItemPid, enLogModeNormal, QStringLiteral("Schreibe Event LoadCompleted fuer %1").arg(strName(objIdx)));
    m_Frame = ladeEreignis(objIdx, u8EventLoadCompleted);
    SendeUndWarte(pDriver);
}

void cEMIStateLoadCompleteObj::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    // The text is kept in a variable because it serves twice: for an answer that does not match
    // and, further down, for one with the wrong state.
    const QString strMismatch = QStringLiteral("Erwartet m_Frame: %1\n Eingetroffen RXFrame: %2\n");
    const int state = iLadeZustand(rx, u8GetObjIdx(), strMismatch);
    if (state < 0)
        return;
    const QString name = strName(u8GetObjIdx());
    if (state == iStateLoaded) {
        LU_LOG(enLogItemPid, enLogModeNormal,
               QStringLiteral("Loadstate-Machines fuer %1 erfolgreich auf den State LOADED gesetzt").arg(name));
        if (++values().ucLoadCompleteOrderTableIndex > u8LastOrderIndex) {
            // Status 0 is set after the fifth object has confirmed Loaded, and before the reset
            // state takes over. Setting it earlier would report success while an object is still
            // open.
            pDriver->setStatus(0);
            AendereZustand(pDriver, zustand(enZustandReset));
        } else {
            StopWarteZeit();
            Sende(pDriver);
        }
    } else {
        // iLadeZustand has already matched these seven octets, from the length octet to the start
        // index. They therefore stand for both the expected and the received frame, and the
        // differing state is given in the first line.
        const QByteArray seven = tpdu(rx, 7);
        LadeZustandVerfehlt(
            pDriver, state, 52, 51,
            {QStringLiteral("Nicht erwarteter State-Byte(0x%1) im Antwortframe beim setzen des State LOADED fuer %2")
                 .arg(state, 2, 16, QLatin1Char('0'))
                 .arg(name),
             strMismatch.arg(strHex(seven), strHex(seven))});
    }
}

// Creates the state object for an id of the load phases. Other ids give nullptr, so the caller has
// to check before using the result.
cEmiZustand* pCreateLoadZustand(enZustand_t id, cEMILokalerDownload* pDriver)
{
    switch (id) {
    case enZustandUnloadObj:
        return new cEMIStateUnloadObj(pDriver);
    case enZustandLoadObj:
        return new cEMIStateLoadObj(pDriver);
    case enZustandLoadMemAlloc:
        return new cEMIStateLoadMemAlloc(pDriver);
    case enZustandLoadReqBasisadresse:
        return new cEMIStateLoadReqBasisadresse(pDriver);
    case enZustandLoadCompleteObj:
        return new cEMIStateLoadCompleteObj(pDriver);
    default:
        return nullptr;
    }
}
