/*
 * Runs one download at a time as a chain of states: requests, hellos and frames come in through
 * customEvent(), and frames go out as events posted to the control layer. A request passes the
 * parser's checks before the hello state is activated; SetzeZustand() then moves the chain on, and
 * Schliesse() ends it, posts the result and returns to the idle state enZustandEndDownload. The
 * states share this object's image data, unit address and status. The status must be set before
 * Schliesse(), which puts it in the result and then clears it.
 */
#include "ipc/download/LuPIDFileDownload.h"

#include <QCoreApplication>
#include <QMap>
#include <QSettings>

#include "ipc/download/LuPIDStateMemory.h"
#include "ipc/events/LuEvent.h"
#include "ipc/events/LuLinkEvents.h"
#include "ipc/events/LuMngEvents.h"
#include "util/LuAppServices.h"
#include "util/LuLog.h"
#include "util/LuSecrets.h"
#include "util/LuSettings.h"

namespace {
const cEMILokalerDownload::sSettings_t s_sDefaultSettings = {false, 0xFFFFFFFF};

// The status of a download whose PID file is refused before anything is sent.
constexpr u16_t s_u16StatusFileRefused = 1;

using ZustandFactory = cEmiZustand* (*)(enZustand_t, cEMILokalerDownload*);
// The constructor asks these in turn for each state id and keeps the first non-null answer, so a
// factory has to return null for an id that is not its own. A new state needs its id in
// enZustand_t and a factory here that knows it.
const ZustandFactory s_apZustandFactories[] = {pCreateLinkZustand, pCreatePropertyZustand, pCreateCheckZustand,
                                               pCreateLoadZustand, pCreateMemoryZustand,   pCreateGroupResponseZustand,
                                               pCreateCloseZustand};

const QMap<u16_t, QString> s_mapPropertyNames = {
    {1, QStringLiteral("PID_OBJECT_TYPE")},
    {5, QStringLiteral("PID_LOAD_STATE_CONTROL")},
    {7, QStringLiteral("PID_TABLE_REFERENCE")},
    {8, QStringLiteral("PID_SERVICE_CONTROL")},
    {11, QStringLiteral("PID_SERIAL_NUMBER")},
    {12, QStringLiteral("PID_MANUFACTURER_ID")},
    {13, QStringLiteral("PID_APPLICATION_VERv")},
    {14, QStringLiteral("PID_DEVICE_CONTROL")},
    {15, QStringLiteral("PID_ORDER_INFO")},
    {16, QStringLiteral("PID_PEI_TYPE")},
    {19, QStringLiteral("PID_MANUFACTURER_DATA")},
    {23, QStringLiteral("PID_TABLE")},
    {25, QStringLiteral("PID_VERSION")},
    {28, QStringLiteral("PID_ERROR_CODE")},
    {51, QStringLiteral("PID_ROUTING_COUNT")},
    {52, QStringLiteral("PID_MAX_RETRY_COUNT")},
    {53, QStringLiteral("PID_GROUP_RESPONSER_TABLE")},
    {54, QStringLiteral("PID_PROG_MODE")},
    {56, QStringLiteral("PID_MAX_APDULENGTH")},
    {57, QStringLiteral("PID_SUBNET_ADDR")},
    {58, QStringLiteral("PID_DEVICE_ADDR")},
    {70, QStringLiteral("PID_DOMAIN_ADDRESS")},
    {73, QStringLiteral("PID_PL110_PARAM")},
    {85, QStringLiteral("PID_GROUP_TELEGR_RATE_LIMIT_TIME_BASE")},
    {86, QStringLiteral("PID_GROUP_TELEGR_RATE_LIMIT_NO_OF_TELEGR")},
};

const QMap<u8_t, QString> s_mapObjectNames = {
    {1, QStringLiteral("Address Table Object")},
    {2, QStringLiteral("Association Table Object")},
    {3, QStringLiteral("Group Object Table Interface Object")},
    {4, QStringLiteral("Application Program 1 Object")},
    {5, QStringLiteral("Application Program 2 Object")},
};

void logWrongClass()
{
    LU_LOG(enLogItemPid, enLogModeError, "EventTyp past nicht zum EventObject.");
}

// Synchronous, so that the control layer has switched its mode before the download goes on.
void sendToControllayer(QLuEvent::EventType_e type)
{
    // Without services or without a control layer the event is dropped silently. It may live on
    // the stack because sendEvent() returns after delivery and does not take ownership, unlike the
    // posting of a heap event.
    QLuAppServices* pServices = QLuAppServices::pGet();
    QObject* pLayer = pServices ? pServices->pGetControllayer() : nullptr;
    if (!pLayer)
        return;
    QLuEvent event(type);
    QCoreApplication::sendEvent(pLayer, &event);
}
}

// Shared by all drivers. Until the first driver is built, settings() returns these defaults.
cEMILokalerDownload::sSettings_t cEMILokalerDownload::s_sSettings = s_sDefaultSettings;
bool cEMILokalerDownload::s_boSettingsRead = false;

cEMILokalerDownload::cEMILokalerDownload(QObject* parent)
    : QObject(parent)
{
    readSettingsOnce();
    for (int id = 0; id < enZustandCount; ++id) {
        for (const ZustandFactory create : s_apZustandFactories) {
            m_apZustand[id] = create(enZustand_t(id), this);
            if (m_apZustand[id])
                break;
        }
        // A slot that stays null is logged and construction goes on, but zustand() dereferences
        // the slot unchecked, so a state id has to be covered by a factory before it is used.
        if (!m_apZustand[id])
            LU_LOG(enLogItemPid, enLogModeError, QLuString("DEV_ERROR: kein Zustand mit der Id %1").arg(id));
    }
    // Idle is a state object and not a null pointer, so events that arrive between downloads still
    // have a receiver.
    m_pZustand = m_apZustand[enZustandEndDownload];
}

cEMILokalerDownload::~cEMILokalerDownload()
{
    // In creation order, while the driver they belong to is still whole.
    for (cEmiZustand*& pZustand : m_apZustand) {
        delete pZustand;
        pZustand = nullptr;
    }
}

void cEMILokalerDownload::readSettingsOnce()
{
    // Later drivers keep the values of the first read; a changed ini file takes effect with the
    // next program run.
    if (s_boSettingsRead)
        return;
    s_boSettingsRead = true;
    s_sSettings = s_sDefaultSettings;
    QSettings& s = *pGetIniSettings();
    s.beginGroup(QStringLiteral("PIDDownload"));
    readSetting(s, "boPidParsedLocal", s_sSettings.boPidParsedLocal);
    readSecretSetting(s, "u32AuthorizeKey", s_sSettings.u32AuthorizeKey);
    // Pairs with beginGroup(): on a QSettings object that others use too, a group left open would
    // go on prefixing their keys with "PIDDownload/".
    s.endGroup();
}

bool cEMILokalerDownload::boLaeuft() const
{
    return m_pZustand != m_apZustand[enZustandEndDownload];
}

void cEMILokalerDownload::SetzeZustand(cEmiZustand& next)
{
    // The old state is left while it is still the current one, and the new one is current before
    // its Activate() runs. An Activate() that moves straight on to a further state therefore
    // deactivates the right object.
    m_pZustand->DeActivate(this);
    m_pZustand = &next;
    m_pZustand->Activate(this);
}

// Ends a download, whether it succeeded or was broken off by a restart. It sets the idle state
// directly, so neither DeActivate() nor Activate() runs; that is why the wait time is stopped here
// by hand.
void cEMILokalerDownload::Schliesse()
{
    LU_LOG(enLogItemPid, enLogModeSpare, "Download beendet");
    m_pZustand->StopWarteZeit();
    m_PIDFileParser.PID_Close();
    // From here on the address getters return 0 instead of reading the header of a closed file.
    m_pImageData = nullptr;
    m_pZustand = m_apZustand[enZustandEndDownload];
    // Sent synchronously and ahead of the posted result, so the control layer has left download
    // mode by the time the result reaches it. The idle state is already set, so a call back into
    // this driver during the send finds boLaeuft() false.
    sendToControllayer(QLuEvent::EV_LOCAL_DOWNLOAD_INACTIV);
    postEventToControllayer(new QLuPIDDownloadSuccessEvent(m_u16Status, m_u32StatusInfo));
    // Cleared after the event was built from both values; swapping the steps would report status 0
    // for a failed download.
    m_u16Status = 0;
    m_u32StatusInfo = 0;
}

// With 3 repetitions, for example, this gives 1 + 3 waits for the chunk and 1 for the closing, 5
// wait times in total. A state that waits longer than that must be added to the sum.
int cEMILokalerDownload::iLaengsteStilleMs()
{
    // A chunk of the memory download and its repetitions unanswered, then the closing of the
    // transport layer unanswered; every other state waits once before the closing, or ends
    // without it.
    return cEmiZustand::s_iWarteZeitMs * (1 + cEMIStateDownload::s_u8Wiederholungen) + cEmiZustand::s_iWarteZeitMs;
}

void cEMILokalerDownload::MeldeSchreibbeginn()
{
    if (m_boSchreibbeginnGemeldet)
        return;
    // Set before the event is posted and cleared by startDownload(), so states can call this ahead
    // of each write without counting.
    m_boSchreibbeginnGemeldet = true;
    LU_LOG(enLogItemPid, enLogModeSpare, "Pruefungen bestanden; die BAU wird beschrieben");
    postEventToApplication(new QLuEvent(QLuEvent::EV_LD_PIDFILE_DOWNLOAD_WRITING));
}

void cEMILokalerDownload::SendeFrame(const QByteArray& frame)
{
    postEventToControllayer(new QLuKNXEvent(m_u8BauAdresse, frame));
}

// Changes the caller's array: 3 bytes come back as 11, with the 8 header bytes in front. Passing
// the same array again would add a second header, so a repetition has to start from the bare data
// or use SendeFrame().
void cEMILokalerDownload::SendeTDataConnected(QByteArray& frame)
{
    // T_Data_Connected.req; no additional information, control fields and addresses left to the unit.
    frame.prepend(QByteArray::fromHex("4100000000000000"));
    SendeFrame(frame);
}

// Also clears the info, so setStatusInfo() has to follow it: status 5 and then info 7 reports 5/7,
// the reverse order reports 5/0. orStatus() adds bits and leaves the info alone.
void cEMILokalerDownload::setStatus(u16_t status)
{
    m_u16Status = status;
    m_u32StatusInfo = 0;
}

void cEMILokalerDownload::orStatus(u16_t bits)
{
    m_u16Status |= bits;
}

void cEMILokalerDownload::setStatusInfo(u32_t info)
{
    m_u32StatusInfo = info;
}

// Setting the flag switches on the sender filter in empfangeFrame(). Address 0 can be a real
// value, so the flag and not the number tells whether the unit is known.
void cEMILokalerDownload::setBauAdresse(u8_t address)
{
    m_u8BauAdresse = address;
    m_boBauAdresseBekannt = true;
}

// Objects 1, 3, 4 and 5 lead to the types 4, 6, 2 and 3 that boCheckComplete() demands. Type 5 of
// object 2 is not demanded, so its search can fail even for an accepted file. 0 stands for an
// object without an image.
u32_t cEMILokalerDownload::ObjIdxToMemResourceType(u8_t objIdx)
{
    switch (objIdx) {
    case 1:
        return 4;
    case 2:
        return 5;
    case 3:
        return 6;
    case 4:
        return 2;
    case 5:
        return 3;
    default:
        return 0;
    }
}

QString cEMILokalerDownload::strPropertyName(u16_t propertyId)
{
    return s_mapPropertyNames.value(propertyId);
}

QString cEMILokalerDownload::strObjectName(u8_t objIdx)
{
    return s_mapObjectNames.value(objIdx);
}

const QLuPIDFileParser::PidMemoryResource* cEMILokalerDownload::PID_SearchMemRessource(u32_t type)
{
    LU_LOG(enLogItemPid, enLogModeExtraVerbose, "trace");
    const QLuPIDFileParser::PidMemoryResource* pResource = m_PIDFileParser.PID_SearchMemRessource(type);
    if (!pResource)
        LU_LOG(enLogItemPid, enLogModeWarning,
               QLuString("MemoryResource %1 im PID-File nicht gefunden").arg(int(type)));
    return pResource;
}

// With maxLength 0 this just looks for the entry and leaves value untouched. The returned pointer
// refers to a record inside the parser that the next property search overwrites, so copy what is
// needed beyond that.
const QLuPIDFileParser::PidPropertyValue*
cEMILokalerDownload::PID_SearchPropertyValue(u16_t objectIndex, u16_t propertyId, u16_t maxLength, QByteArray& value)
{
    LU_LOG(enLogItemPid, enLogModeVerbose, "trace");
    const QLuPIDFileParser::PidPropertyValue* pValue =
        m_PIDFileParser.PID_SearchPropertyValue(objectIndex, propertyId, maxLength, value);
    if (!pValue)
        LU_LOG(enLogItemPid, enLogModeWarning,
               QLuString("Property %1 im PID-File nicht gefunden").arg(strPropertyName(propertyId)));
    return pValue;
}

bool cEMILokalerDownload::PID_GetUserData(u16_t count, QByteArray& out)
{
    return m_PIDFileParser.PID_GetUserData(count, out);
}

// The event number and the C++ class are separate things, so a payload is read after a
// dynamic_cast has confirmed the class; a mismatch is logged and the event dropped.
void cEMILokalerDownload::customEvent(QEvent* e)
{
    const int type = int(e->type());
    LU_LOG(enLogItemPid, enLogModeNormal, QLuString("EventTyp %1 eingetroffen .").arg(type));
    switch (type) {
    case QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RESTART:
        // Idle, the result of the last download is out already.
        if (boLaeuft())
            Schliesse();
        break;
    case QLuEvent::EV_LD_PIDFILE_DOWNLOAD:
        if (const auto* pRequest = dynamic_cast<const QLuLDFileEvent*>(e))
            startDownload(pRequest->strGetFileName());
        else
            logWrongClass();
        break;
    case QLuEvent::EV_KNX_FRAME:
        if (const auto* pKnx = dynamic_cast<const QLuKNXEvent*>(e))
            empfangeFrame(pKnx->u8GetAddress(), pKnx->getFrame());
        else
            logWrongClass();
        break;
    case QLuEvent::EV_MNG_SERVICE_DATASYSTEM_HELLO:
        if (!dynamic_cast<const QLuMngDataSystemHelloEvent*>(e)) {
            logWrongClass();
            break;
        }
        LU_LOG(enLogItemPid, enLogModeNormal, "Hello eingetroffen.");
        // A hello that arrives in another state is logged and goes no further, so it cannot
        // disturb a running load.
        if (m_pZustand == m_apZustand[enZustandHello])
            m_pZustand->Empfange(this, e);
        break;
    default:
        LU_LOG(enLogItemPid, enLogModeError, QLuString("Unbekanntes Event vom Typ %1 eingetroffen %1.").arg(type));
        break;
    }
    LU_LOG(enLogItemPid, enLogModeVerbose, "raus.");
    e->accept();
}

void cEMILokalerDownload::startDownload(const QString& path)
{
    // Has to come before PID_Init(), which would replace the content the running download still
    // reads. The refused request gets no result of its own, as a second one could be taken for
    // that of the running download.
    if (boLaeuft()) {
        LU_LOG(enLogItemPid, enLogModeError,
               QLuString("Download laeuft bereits; Anforderung fuer '%1' abgelehnt").arg(path));
        return;
    }
    LU_LOG(enLogItemPid, enLogModeNormal, QLuString("Download wird gestartet: '%1'").arg(path));
    const bool boLocal = s_sSettings.boPidParsedLocal;
    if (!m_PIDFileParser.PID_Init(path)) {
        LU_LOG(enLogItemPid, enLogModeError, "Fehler beim Initialisieren des PIDFileParser.");
        // The constant goes straight into the event, because m_u16Status belongs to downloads that
        // were started. Local mode reports to the application, the other mode to the control
        // layer.
        QLuPIDDownloadSuccessEvent* pResult = new QLuPIDDownloadSuccessEvent(s_u16StatusFileRefused, 0);
        if (boLocal)
            postEventToApplication(pResult);
        else
            postEventToControllayer(pResult);
        return;
    }
    m_pImageData = m_PIDFileParser.PID_GetImageData();
    if (boLocal) {
        // Local mode ends within this call: the driver stays idle and the control layer gets no
        // ACTIV or INACTIV.
        ParseAndConfigLocal(m_PIDFileParser);
        return;
    }
    // Values read from the previous unit, its status and its address must not leak into this
    // download. With the address unknown again, frames from any sender pass until the hello names
    // the unit.
    m_Values = sDownloadValues_t();
    m_u16Status = 0;
    m_u32StatusInfo = 0;
    m_boBauAdresseBekannt = false;
    m_boSchreibbeginnGemeldet = false;
    // Refused whole before the unit is touched: a file that breaks off half-way must not leave
    // the unit with its objects unloaded.
    QString reason;
    if (!m_PIDFileParser.boCheckComplete(reason)) {
        LU_LOG(enLogItemPid, enLogModeError, QLuString("PID-File '%1' abgelehnt: %2").arg(path, reason));
        m_PIDFileParser.PID_Close();
        m_pImageData = nullptr;
        postEventToControllayer(new QLuPIDDownloadSuccessEvent(s_u16StatusFileRefused, 0));
        return;
    }
    // Comes after the last refusal, so a refused file needs no matching INACTIV. From here
    // Schliesse() is the way out.
    sendToControllayer(QLuEvent::EV_LOCAL_DOWNLOAD_ACTIV);
    m_pZustand = m_apZustand[enZustandHello];
    m_pZustand->Activate(this);
}

// Compares addresses without bit 0: with unit 0x10 loading, a frame from 0x11 passes and one from
// 0x12 is dropped. While idle or before the hello there is no filter, and the current state gets
// the frame.
void cEMILokalerDownload::empfangeFrame(u8_t address, const QByteArray& frame)
{
    LU_LOG(enLogItemPid, enLogModeNormal,
           QLuString("%1 Daten Empfangen: %2").arg(QString::number(frame.size()), cEmiZustand::strHex(frame)));
    // The unit sends with bit 0 of its address set, its hello names it with bit 0 cleared.
    if (boLaeuft() && m_boBauAdresseBekannt && (address & 0xFE) != (m_u8BauAdresse & 0xFE)) {
        LU_LOG(enLogItemPid, enLogModeWarning,
               QLuString("Frame von Adresse 0x%1 ignoriert; geladen wird die BAU 0x%2")
                   .arg(QString::number(address, 16).rightJustified(2, QLatin1Char('0')),
                        QString::number(m_u8BauAdresse, 16).rightJustified(2, QLatin1Char('0'))));
        return;
    }
    m_pZustand->Empfange(this, frame);
}
