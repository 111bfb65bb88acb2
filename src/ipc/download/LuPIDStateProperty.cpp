/*
 * Writes a series of properties to the device object, one state per property, through a single
 * shared implementation. Each concrete state merely supplies a row that tells the property, its
 * length, where the value comes from, how strictly the answer is judged and which state follows.
 * Sende obtains the value and writes it or skips the step; Empfange checks the answer and moves
 * on. The order exists solely in the rows' next entries, from service control to the PL110
 * parameter and then to unloading the objects, so inserting a step means changing its
 * predecessor's row.
 */
#include "ipc/download/LuPIDStateProperty.h"

#include "ipc/download/LuPIDFileDownload.h"
#include "util/LuLog.h"

namespace {
// Compared for equality: the steps marked enNurPowerline are written to units with exactly this
// mask version and skipped for others.
const u16_t MaskVersionPowerline = 0x17B0;

// The entries are matched by position: start, value, skipped, success, not set, unexpected answer.
// The first two are tested for nullptr before use. The skipped and not-set texts are logged
// without a test, so they may be nullptr only where the row can neither skip nor accept a refusal.
const cEMIStateDevicePropertyWrite::sTexte_t ServCtrlTexte = {
    "Setzen des Properties ServiceControl",
    nullptr,
    nullptr,
    "PID_SERVICE_CONTROL erfolgreich gesetzt.",
    nullptr,
    "Nicht erwarteter Antwortframe bei Setzen des Properties ServiceControl\n"
    "Erwartet m_Frame: %1\nEmpfangen RXFrame: %2"};
const cEMIStateDevicePropertyWrite::sTexte_t SubAddrTexte = {
    "Schreiben des Properties Subnetwork-Address",
    nullptr,
    nullptr,
    "PID_SUBNET_ADDR erfolgreich gesetzt.",
    nullptr,
    "Nicht erwarteter Antwortframe beim Schreiben des Properties Subnetwork-Address\n"
    "Erwartet m_Frame: %1\nEmpfangen RXFrame: %2"};
const cEMIStateDevicePropertyWrite::sTexte_t DevAddrTexte = {
    "Schreiben des Properties DeviceAddress",
    nullptr,
    nullptr,
    "PID_DEVICE_ADDR erfolgreich gesetzt.",
    nullptr,
    "Nicht erwarteter Antwortframe beim Schreiben des Properties DeviceAddress\n"
    "Erwartet m_Frame: %1\nEmpfangen RXFrame: %2"};
const cEMIStateDevicePropertyWrite::sTexte_t RoutCntTexte = {
    "Schreiben des Properties RoutingCount",
    "ucRoutingCount %1.",
    nullptr,
    "PID_ROUTING_COUNT erfolgreich gesetzt.",
    nullptr,
    "Nicht erwarteter Antwortframe beim Schreiben des Properties RoutingCount\n"
    "Erwartet m_Frame: %1\nEmpfangen RXFrame: %2"};
const cEMIStateDevicePropertyWrite::sTexte_t RetryCntTexte = {
    "Schreiben des Properties MaxRetryCount",
    "ucMaxRetryCount %1.",
    nullptr,
    "PID_MAX_RETRY_COUNT erfolgreich gesetzt.",
    nullptr,
    "Nicht erwarteter Antwortframe beim Schreiben des Properties MaxRetryCount\n"
    "Erwartet m_Frame: %1\nEmpfangen RXFrame: %2"};
// This step can be skipped and its value refused, so both of those texts are present. The start
// text is absent because the value line already announces the write.
const cEMIStateDevicePropertyWrite::sTexte_t TimebaseTexte = {
    nullptr,
    "Schreiben des Properties GroupTelegramrateLimitationTimebase = %1.",
    "Properties GroupTelegramrateLimitationTimebase nicht im PID-File vorhanden",
    "GroupTelegramrateLimitationTimebase erfolgreich gesetzt.",
    "GroupTelegramrateLimitationTimebase nicht gesetzt.",
    "Nicht erwarteter Antwortframe beim Schreiben des Properties GroupTelegramrateLimitationTimebase\n"
    "Erwartet m_Frame: %1\nEmpfangen RXFrame: %2"};
const cEMIStateDevicePropertyWrite::sTexte_t NumberOfTelegramsTexte = {
    nullptr,
    "Schreiben des Properties GroupTelegramrateLimitationNumberOfTelegrams %1.",
    "Properties GroupTelegramrateLimitationNumberOfTelegrams nicht im PID-File vorhanden",
    "GroupTelegramrateLimitationNumberOfTelegrams erfolgreich gesetzt.",
    "GroupTelegramrateLimitationNumberOfTelegrams nicht gesetzt.",
    "Nicht erwarteter Antwortframe beim Schreiben des Properties GroupTelegramrateLimitationNumberOfTelegrams\n"
    "Erwartet m_Frame: %1\nEmpfangen RXFrame: %2"};
const cEMIStateDevicePropertyWrite::sTexte_t DomainAddressTexte = {
    nullptr,
    "Schreiben des Properties DomainAddress = %1.",
    "kein Powerline-SystemB-Device. DomainAddress wird nicht geschrieben",
    "DomainAddress erfolgreich gesetzt.",
    nullptr,
    "Nicht erwarteter Antwortframe beim Schreiben des Properties DomainAddress\n"
    "Erwartet m_Frame: %1\nEmpfangen RXFrame: %2"};
// The success text has a placeholder here, which the strict branch of Empfange fills in. The
// tolerant branch logs its text as it stands, so a placeholder there would appear literally.
const cEMIStateDevicePropertyWrite::sTexte_t PL110ParameterTexte = {
    nullptr,
    "Schreiben des Properties PL110Parameter %1.",
    "kein Powerline-SystemB-Device. PL110Parameter wird nicht geschrieben",
    "PL110Parameter erfolgreich gesetzt %1.",
    nullptr,
    "Nicht erwarteter Antwortframe beim Schreiben des Properties PL110Parameter\n"
    "Erwartet m_Frame: %1\nEmpfangen RXFrame: %2"};
}

// The row's text pointer refers to one of the constants above, which live as long as the program
// and so outlast any state.
cEMIStateDevicePropertyWrite::cEMIStateDevicePropertyWrite(cEMILokalerDownload* pDriver, const sSchritt_t& schritt)
    : cEmiZustand(pDriver)
    , m_Schritt(schritt)
{ }

// Determines the value, lets the driver note it if the row asks for that, and writes it to object
// 0. A skipped step leaves before any of this, so it neither notes a value nor reports the start
// of writing.
void cEMIStateDevicePropertyWrite::Sende(cEMILokalerDownload* pDriver)
{
    if (m_Schritt.pTexte->pszBeginn)
        LU_LOG(enLogItemPid, enLogModeNormal, m_Schritt.pTexte->pszBeginn);
    pDriver->setStatus(m_Schritt.u16Status);
    // Tested before the value is fetched, so a unit of another kind is sent nothing, not even a
    // default.
    if (m_Schritt.geraet == enNurPowerline && pDriver->u16GetMaskVersion() != MaskVersionPowerline) {
        Ueberspringe(pDriver);
        return;
    }
    switch (m_Schritt.wert) {
    case enWertFest:
        m_u16Wert = m_Schritt.u16Vorgabe;
        break;
    case enWertSubnetz:
        // The high octet of the individual address; the next state writes the low one. Address
        // 0x1203 is thus split into 0x12 here and 0x03 there.
        m_u16Wert = pDriver->u16GetIndividualAddress() >> 8;
        break;
    case enWertGeraet:
        m_u16Wert = pDriver->u16GetIndividualAddress() & 0xFF;
        break;
    case enWertDomain:
        m_u16Wert = pDriver->u16GetDomainAddress();
        break;
    case enWertPidFile:
    case enWertPidFileOptional: {
        QByteArray data;
        // A value absent from the PID file has two outcomes: an optional property is left
        // untouched in the unit, any other is written with the row's default.
        if (!pDriver->PID_SearchPropertyValue(0, m_Schritt.u8PropertyId, m_Schritt.u8Laenge, data)) {
            if (m_Schritt.wert == enWertPidFileOptional) {
                Ueberspringe(pDriver);
                return;
            }
            m_u16Wert = m_Schritt.u16Vorgabe;
            break;
        }
        m_u16Wert = 0;
        // Octets are joined with the high one first: 01 2C gives 0x012C = 300. The 16-bit result
        // limits a row to a length of 2; with more, the leading octets would be shifted out.
        for (int i = 0; i < m_Schritt.u8Laenge; ++i)
            m_u16Wert = u16_t(m_u16Wert << 8 | u8Octet(data, i));
        break;
    }
    }
    // Noted before the unit has answered, so the driver keeps the value even if the unit then
    // refuses it. The rows for the two telegram rate limits use this.
    if (m_Schritt.pfnMerke)
        (pDriver->*m_Schritt.pfnMerke)(m_u16Wert);
    if (m_Schritt.pTexte->pszWert)
        LU_LOG(enLogItemPid, enLogModeNormal, QString::fromLatin1(m_Schritt.pTexte->pszWert).arg(m_u16Wert));

    QByteArray value;
    // A two-octet property goes out high octet first, so 0x0004 becomes 00 04. With length 1 the
    // high octet is dropped, which suits values up to 255.
    if (m_Schritt.u8Laenge == 2)
        value.append(char(m_u16Wert >> 8));
    value.append(char(m_u16Wert & 0xFF));
    m_Frame = WriteTpdu(0, m_Schritt.u8PropertyId, 1, 1, value);
    // The device properties are the first the download writes to the unit.
    pDriver->MeldeSchreibbeginn();
    SendeUndWarte(pDriver);
}

// The strict way continues only when the unit repeats what was written. Anything else is left
// unanswered by a change of state, so a refused property holds up the chain here.
void cEMIStateDevicePropertyWrite::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    if (m_Schritt.antwort == enAntwortTolerant) {
        EmpfangeTolerant(pDriver, rx);
        return;
    }
    // The whole frame with its 8 prefix octets: the answer repeats the TPDU.
    if (!boEcho(m_Frame, rx, int(m_Frame.size()), QString::fromLatin1(m_Schritt.pTexte->pszUnerwartet)))
        return;
    QString erfolg = QString::fromLatin1(m_Schritt.pTexte->pszErfolg);
    // QString::arg on a text without a placeholder prints a warning at run time, hence the test
    // first.
    if (erfolg.contains(QLatin1String("%1")))
        erfolg = erfolg.arg(m_u16Wert);
    LU_LOG(enLogItemPid, enLogModeSpare, erfolg);
    AendereZustand(pDriver, zustand(m_Schritt.next));
}

// Continues with the successor as if the step were done, without sending. Sende must return right
// after calling this, or it would still write from a state already left.
void cEMIStateDevicePropertyWrite::Ueberspringe(cEMILokalerDownload* pDriver)
{
    LU_LOG(enLogItemPid, enLogModeNormal, m_Schritt.pTexte->pszUebersprungen);
    AendereZustand(pDriver, zustand(m_Schritt.next));
}

// A unit may refuse the value: any answer for the property goes on, only the log tells.
void cEMIStateDevicePropertyWrite::EmpfangeTolerant(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    if (!boIstTDataInd(rx, 15))
        return;
    // A_PropertyValue_Response for object 0 and the property; the length octet may tell a refusal.
    QByteArray erwartet = QByteArray::fromHex("03D600");
    erwartet.append(char(m_Schritt.u8PropertyId));
    // Starts behind the length octet at index 8, so an acceptance and a refusal both match; the
    // object and property numbers must still be the right ones.
    const QByteArray empfangen = rx.mid(9, 4);
    if (empfangen != erwartet) {
        LU_LOG(enLogItemPid, enLogModeError,
               QString::fromLatin1(m_Schritt.pTexte->pszUnerwartet).arg(strHex(erwartet), strHex(empfangen)));
        return;
    }
    // A refusal carries no value and is therefore shorter: for a two-octet property the length is
    // 5 instead of 7. The value itself isn't compared.
    if (rx.at(8) == m_Frame.at(8))
        LU_LOG(enLogItemPid, enLogModeSpare, m_Schritt.pTexte->pszErfolg);
    else
        LU_LOG(enLogItemPid, enLogModeNormal, m_Schritt.pTexte->pszNichtGesetzt);
    AendereZustand(pDriver, zustand(m_Schritt.next));
}

// The row reads: status 7, property 0x08, two octets, the fixed value 0x0004, any unit, exact echo
// required, then the subnetwork address, no note to the driver, and the texts. The rows below
// follow the same order.
cEMIStatePIDServCtrl::cEMIStatePIDServCtrl(cEMILokalerDownload* pDriver)
    : cEMIStateDevicePropertyWrite(
        pDriver,
        {7, 0x08, 2, enWertFest, 0x0004, enJedesGeraet, enAntwortEcho, enZustandPIDSubAddr, nullptr, &ServCtrlTexte})
{
    setName(QStringLiteral("cEMIStatePIDServCtrl"));
}

cEMIStatePIDSubAddr::cEMIStatePIDSubAddr(cEMILokalerDownload* pDriver)
    : cEMIStateDevicePropertyWrite(
        pDriver,
        {8, 0x39, 1, enWertSubnetz, 0, enJedesGeraet, enAntwortEcho, enZustandPIDDevAddr, nullptr, &SubAddrTexte})
{
    setName(QStringLiteral("cEMIStatePIDSubAddr"));
}

cEMIStatePIDDevAddr::cEMIStatePIDDevAddr(cEMILokalerDownload* pDriver)
    : cEMIStateDevicePropertyWrite(
        pDriver,
        {9, 0x3A, 1, enWertGeraet, 0, enJedesGeraet, enAntwortEcho, enZustandPIDRoutCnt, nullptr, &DevAddrTexte})
{
    setName(QStringLiteral("cEMIStatePIDDevAddr"));
}

// Writes the PID file's value, or 0x60 if the file has none; the log shows that default in decimal
// as 96.
cEMIStatePIDRoutCnt::cEMIStatePIDRoutCnt(cEMILokalerDownload* pDriver)
    : cEMIStateDevicePropertyWrite(
        pDriver,
        {10, 0x33, 1, enWertPidFile, 0x60, enJedesGeraet, enAntwortEcho, enZustandPIDRetryCnt, nullptr, &RoutCntTexte})
{
    setName(QStringLiteral("cEMIStatePIDRoutCnt"));
}

cEMIStatePIDRetryCnt::cEMIStatePIDRetryCnt(cEMILokalerDownload* pDriver)
    : cEMIStateDevicePropertyWrite(pDriver,
                                   {11, 0x34, 1, enWertPidFile, 0x33, enJedesGeraet, enAntwortEcho,
                                    enZustandGroupTelegramrateLimitationTimebase, nullptr, &RetryCntTexte})
{
    setName(QStringLiteral("cEMIStatePIDRetryCnt"));
}

// The default of 0 is never written, because a missing optional value skips the step. The setter
// makes the driver keep the value found in the file.
cEMIStateGroupTelegramrateLimitationTimebase::cEMIStateGroupTelegramrateLimitationTimebase(cEMILokalerDownload* pDriver)
    : cEMIStateDevicePropertyWrite(pDriver,
                                   {12, 0x55, 2, enWertPidFileOptional, 0, enJedesGeraet, enAntwortTolerant,
                                    enZustandGroupTelegramrateLimitationNumberOfTelegrams,
                                    &cEMILokalerDownload::setGroupTelegramrateLimitationTimebase, &TimebaseTexte})
{
    setName(QStringLiteral("cEMIStateGroupTelegramrateLimitationTimebase"));
}

cEMIStateGroupTelegramrateLimitationNumberOfTelegrams::cEMIStateGroupTelegramrateLimitationNumberOfTelegrams(
    cEMILokalerDownload* pDriver)
    : cEMIStateDevicePropertyWrite(
        pDriver,
        {13, 0x56, 2, enWertPidFileOptional, 0, enJedesGeraet, enAntwortTolerant, enZustandDomainAddress,
         &cEMILokalerDownload::setGroupTelegramrateLimitationNumberOfTelegrams, &NumberOfTelegramsTexte})
{
    setName(QStringLiteral("cEMIStateGroupTelegramrateLimitationNumberOfTelegrams"));
}

// For a unit with another mask version this step and the next are both skipped, so the chain runs
// from the telegram limit straight to unloading the objects.
cEMIStateDomainAddress::cEMIStateDomainAddress(cEMILokalerDownload* pDriver)
    : cEMIStateDevicePropertyWrite(pDriver,
                                   {14, 0x46, 2, enWertDomain, 0, enNurPowerline, enAntwortEcho,
                                    enZustandPL110Parameter, nullptr, &DomainAddressTexte})
{
    setName(QStringLiteral("cEMIStateDomainAddress"));
}

void cEMIStateDomainAddress::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    LU_LOG(enLogItemPid, enLogModeNormal, QStringLiteral("Action_LD_PIDDomAddr."));
    // The override adds a log line and nothing else; without this call the answer would be ignored
    // and the chain would stop here.
    cEMIStateDevicePropertyWrite::Empfange(pDriver, rx);
}

// The compatibility checks run before the first write, so the load phase follows the last one.
cEMIStatePL110Parameter::cEMIStatePL110Parameter(cEMILokalerDownload* pDriver)
    : cEMIStateDevicePropertyWrite(pDriver,
                                   {15, 0x49, 1, enWertPidFile, 0xFF, enNurPowerline, enAntwortEcho, enZustandUnloadObj,
                                    nullptr, &PL110ParameterTexte})
{
    setName(QStringLiteral("cEMIStatePL110Parameter"));
}

// Creates the state for an id of the property phase and returns nullptr for any other. An id used
// as a row's next entry within this phase needs a case here, or no state can be made for it.
cEmiZustand* pCreatePropertyZustand(enZustand_t id, cEMILokalerDownload* pDriver)
{
    switch (id) {
    case enZustandPIDServCtrl:
        return new cEMIStatePIDServCtrl(pDriver);
    case enZustandPIDSubAddr:
        return new cEMIStatePIDSubAddr(pDriver);
    case enZustandPIDDevAddr:
        return new cEMIStatePIDDevAddr(pDriver);
    case enZustandPIDRoutCnt:
        return new cEMIStatePIDRoutCnt(pDriver);
    case enZustandPIDRetryCnt:
        return new cEMIStatePIDRetryCnt(pDriver);
    case enZustandGroupTelegramrateLimitationTimebase:
        return new cEMIStateGroupTelegramrateLimitationTimebase(pDriver);
    case enZustandGroupTelegramrateLimitationNumberOfTelegrams:
        return new cEMIStateGroupTelegramrateLimitationNumberOfTelegrams(pDriver);
    case enZustandDomainAddress:
        return new cEMIStateDomainAddress(pDriver);
    case enZustandPL110Parameter:
        return new cEMIStatePL110Parameter(pDriver);
    default:
        return nullptr;
    }
}
