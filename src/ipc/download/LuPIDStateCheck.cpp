/*
 * Compares the PID file with the connected unit in four steps that run in a fixed chain: firmware
 * revision, manufacturer, order info, association table format. Sende looks up the file's value,
 * leaves it in the driver and sends a read request; Empfange matches the unit's answer against
 * m_Antwort and lets boPasst compare the answer with the value in the driver. A fit moves on to
 * the state named in the check's record, a misfit calls Schliessen. The steps share nothing but
 * the driver, which also carries the status that each step sets before it asks the unit.
 */
#include "ipc/download/LuPIDStateCheck.h"

#include "ipc/download/LuPIDFileDownload.h"
#include "util/LuLog.h"

namespace {
const char* const UnerwartetPidVersion = "Nicht erwarteter Antwortframe beim Lesen der PID Version aus der BAU\n"
                                         "Erwartet m_Frame: %1\nEmpfangen RXFrame: %2";
const char* const UnerwartetManufactureID = "Nicht erwarteter Antwortframe beim Lesen der ManufactureID aus der BAU\n"
                                            "Erwartet m_Frame: %1\nEmpfangen RXFrame: %2";
const char* const UnerwartetAssociationTable =
    "Nicht erwarteter Antwortframe beim Lesen des AssociationTable-Format aus der BAU\n"
    "Erwartet m_Frame: %1\nEmpfangen RXFrame: %2";

// Pads with zeros on the left but cuts nothing: hex(5, 2) gives "05", hex(0x1234, 2) still gives
// "1234". Octets taken from a QByteArray need a cast to u8_t first, because a negative char would
// turn into a large uint.
QString hex(uint value, int digits)
{
    return QString::number(value, 16).rightJustified(digits, QLatin1Char('0'));
}

// High octet first, in the file's values as in the unit's answers: 0x12 0x34 gives 0x1234.
u16_t u16Wert(const QByteArray& bytes, int pos)
{
    return u16_t(cEmiZustand::u8Octet(bytes, pos) << 8 | cEmiZustand::u8Octet(bytes, pos + 1));
}

void logInkompatibel()
{
    LU_LOG(enLogItemPid, enLogModeError, "PID-File nicht mit System-B-Device kompatibel");
}
}

// The record is copied, so the derived constructors can pass temporaries. Only the pointer to its
// text is copied, so the text has to outlive the state, as string literals do.
cEMIStateCompatibilityCheck::cEMIStateCompatibilityCheck(cEMILokalerDownload* pDriver, const sPruefung_t& pruefung)
    : cEmiZustand(pDriver)
    , m_Pruefung(pruefung)
{ }

void cEMIStateCompatibilityCheck::Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    // With a text, boIstAntwort does the matching and gets the text for its log. Without one the
    // same start of the TPDU is compared here and nothing is logged.
    const bool boAntwort = m_Pruefung.pszUnerwartet
        ? boIstAntwort(rx, m_Pruefung.iMinLaenge, m_Antwort, QString::fromLatin1(m_Pruefung.pszUnerwartet))
        : boIstTDataInd(rx, m_Pruefung.iMinLaenge) && tpdu(rx, int(m_Antwort.size())) == m_Antwort;
    // A frame that is not the answer changes nothing: the state stays and goes on waiting.
    if (!boAntwort)
        return;
    if (boPasst(pDriver, rx))
        GeheWeiter(pDriver);
    else
        Schliessen();
}

void cEMIStateCompatibilityCheck::GeheWeiter(cEMILokalerDownload* pDriver)
{
    AendereZustand(pDriver, zustand(m_Pruefung.next));
}

cEMIStatePropertyCheck::cEMIStatePropertyCheck(cEMILokalerDownload* pDriver, const sPruefung_t& pruefung,
                                               const sLesen_t& lesen)
    : cEMIStateCompatibilityCheck(pDriver, pruefung)
    , m_Lesen(lesen)
{ }

// A subclass that overrides this has to call it, since both m_Frame and the m_Antwort that
// Empfange compares with are set here.
void cEMIStatePropertyCheck::Sende(cEMILokalerDownload* pDriver)
{
    pDriver->setStatus(m_Lesen.u16Status);
    QByteArray value;
    // Object index 0 is the device object, the same one the request below addresses.
    if (!pDriver->PID_SearchPropertyValue(0, m_Lesen.u8PropertyId, m_Lesen.u16Laenge, value)) {
        LU_LOG(enLogItemPid, enLogModeNormal, m_Lesen.pszFehlt);
        // Nothing was sent and Merke did not run, so boPasst is not reached for this property. The
        // state has been changed by this call, hence the return right after it.
        GeheWeiter(pDriver);
        return;
    }
    // Has to come before the request, because boPasst reads the file's value back from the driver.
    Merke(pDriver, value);
    m_Frame = ReadTpdu(0, m_Lesen.u8PropertyId);
    m_Antwort = AntwortTpdu(m_Lesen.u8AntwortLaenge, 0, m_Lesen.u8PropertyId);
    SendeUndWarte(pDriver);
}

// The lengths belong together: the value starts at octet 15 of the received frame, so two octets
// need at least 17, and the length octet 0x07 counts five octets ahead of the value plus those
// two. For the ten octets of the order info the same sums give 25 and 0x0F.
cEMIStateFirmwareRevision::cEMIStateFirmwareRevision(cEMILokalerDownload* pDriver)
    : cEMIStatePropertyCheck(pDriver, {17, enZustandManufactureID, UnerwartetPidVersion},
                             {16, 0x19, 2, 0x07, "keine FirmwareRevision im PID-File vorhanden"})
{
    setName(QStringLiteral("cEMIStateFirmwareRevision"));
}

// Overridden only to log the start of the whole series, as this is its first step.
void cEMIStateFirmwareRevision::Sende(cEMILokalerDownload* pDriver)
{
    LU_LOG(enLogItemPid, enLogModeNormal, "Pruefe Kompatibilitae des PID-Files mit dem System-B-Device");
    cEMIStatePropertyCheck::Sende(pDriver);
}

void cEMIStateFirmwareRevision::Merke(cEMILokalerDownload* pDriver, const QByteArray& value)
{
    pDriver->setPidVersion(u16Wert(value, 0));
    LU_LOG(enLogItemPid, enLogModeNormal,
           QStringLiteral("Auslesen von FirmwareRevision Property aus der PID-Datei %1.")
               .arg(pDriver->u16GetPidVersion()));
    LU_LOG(enLogItemPid, enLogModeNormal, "Auslesen des Properties FirmwareRevision aus der BAU.");
}

bool cEMIStateFirmwareRevision::boPasst(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    const u16_t bau = u16Wert(rx, 15);
    LU_LOG(enLogItemPid, enLogModeSpare, QStringLiteral("PID_VERSION erfolgreich aus BAU gelesen %1.").arg(bau));
    // Bits 15..11 magic number, 10..6 version, 5..0 revision: a unit of the same magic number runs
    // files of its version and older ones.
    const u16_t datei = pDriver->u16GetPidVersion();
    // For example, file 0x0841 is magic 1, version 1, revision 1 and unit 0x0880 is magic 1,
    // version 2, revision 0: 1 <= 2, so it fits. With the two swapped, 2 <= 1 fails. The revision
    // bits take no part in the decision.
    const bool boVertraeglich = (datei >> 11) == (bau >> 11) && ((datei >> 6) & 0x1F) <= ((bau >> 6) & 0x1F);
    if (boVertraeglich) {
        LU_LOG(enLogItemPid, enLogModeNormal,
               QStringLiteral("PIDVersion = 0x%1 BAU 0x%2.").arg(hex(datei, 4), hex(bau, 4)));
        return true;
    }
    pDriver->setStatus(17);
    LU_LOG(enLogItemPid, enLogModeError, QStringLiteral("Fehler = 0x%1 BAU 0x%2.").arg(hex(datei, 4), hex(bau, 4)));
    logInkompatibel();
    return false;
}

cEMIStateManufactureID::cEMIStateManufactureID(cEMILokalerDownload* pDriver)
    : cEMIStatePropertyCheck(pDriver, {17, enZustandOrderInfo, UnerwartetManufactureID},
                             {18, 0x0C, 2, 0x07, "keine ManufactureID im PID-File vorhanden"})
{
    setName(QStringLiteral("cEMIStateManufactureID"));
}

void cEMIStateManufactureID::Merke(cEMILokalerDownload* pDriver, const QByteArray& value)
{
    pDriver->setManufacturerId(u16Wert(value, 0));
    LU_LOG(enLogItemPid, enLogModeNormal,
           QStringLiteral("Auslesen von Manufacturer ID aus der PID-Datei %1.").arg(pDriver->u16GetManufacturerId()));
    LU_LOG(enLogItemPid, enLogModeNormal, "Auslesen des Properties Manufacturer ID aus der BAU.");
}

// Only equality counts here; unlike the firmware revision, the number has no order.
bool cEMIStateManufactureID::boPasst(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    const u16_t bau = u16Wert(rx, 15);
    LU_LOG(enLogItemPid, enLogModeSpare, QStringLiteral("ManufactureID erfolgreich aus BAU gelesen %1.").arg(bau));
    const u16_t datei = pDriver->u16GetManufacturerId();
    if (bau == datei) {
        LU_LOG(enLogItemPid, enLogModeNormal, "ManufactureID stimmt berein");
        return true;
    }
    // The other checks set a new status on a mismatch; this one hands a flag to orStatus, on top
    // of the 18 set when the request was sent.
    pDriver->orStatus(0x4000);
    LU_LOG(enLogItemPid, enLogModeNormal,
           QStringLiteral("Fehler ungleiche ManufactureID's PIDFile = 0x%1 BAU 0x%2.").arg(hex(datei, 4), hex(bau, 4)));
    logInkompatibel();
    return false;
}

// An answer of another kind is not logged.
cEMIStateOrderInfo::cEMIStateOrderInfo(cEMILokalerDownload* pDriver)
    : cEMIStatePropertyCheck(pDriver, {25, enZustandAssociationTable, nullptr},
                             {20, 0x0F, 10, 0x0F, "keine OrderInfo im PID-File vorhanden"})
{
    setName(QStringLiteral("cEMIStateOrderInfo"));
}

// Kept as raw octets, since boPasst compares it octet by octet and not as a number.
void cEMIStateOrderInfo::Merke(cEMILokalerDownload* pDriver, const QByteArray& value)
{
    pDriver->setOrderInfo(value);
}

bool cEMIStateOrderInfo::boPasst(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    // The text names nine octets with ten markers: each arg fills the lowest marker left, both %7
    // at once, and %10 last.
    QString text =
        QStringLiteral("Order Info erfolgreich aus BAU gelesen: 0x%1 0x%2 0x%3 0x%4 0x%5 0x%6 0x%7 0x%7 0x%8 0x%10.");
    for (int i = 15; i < 24; ++i)
        text = text.arg(hex(u8_t(rx.at(i)), 2));
    LU_LOG(enLogItemPid, enLogModeSpare, text);
    // Everything from octet 15 to the end of the frame has to match, length included. That covers
    // octet 24 too, which the log text above leaves out.
    if (rx.mid(15) == pDriver->getOrderInfo()) {
        LU_LOG(enLogItemPid, enLogModeNormal, "OrderInfo stimmt ueberein");
        return true;
    }
    pDriver->setStatus(21);
    LU_LOG(enLogItemPid, enLogModeError, "Fehler ungleiche OrderInfo's");
    logInkompatibel();
    return false;
}

// The device property writes follow the checks, so nothing is written to a unit the file was not
// made for.
cEMIStateAssociationTable::cEMIStateAssociationTable(cEMILokalerDownload* pDriver)
    : cEMIStateCompatibilityCheck(pDriver, {18, enZustandPIDServCtrl, UnerwartetAssociationTable})
{
    setName(QStringLiteral("cEMIStateAssociationTable"));
}

void cEMIStateAssociationTable::Sende(cEMILokalerDownload* pDriver)
{
    pDriver->setStatus(22);
    // Unlike the properties, this entry is required: without a resource of type 5 the download
    // ends before the unit is asked.
    const QLuPIDFileParser::PidMemoryResource* pResource = pDriver->PID_SearchMemRessource(5);
    if (!pResource) {
        pDriver->setStatus(24);
        LU_LOG(enLogItemPid, enLogModeError, "Fehler: kein AssociationTable-Format in PID-File");
        Schliessen();
        return;
    }
    // Only 0 and 1 are known formats; the next lines map them to the type octet expected from the
    // unit.
    if (pResource->usFlags > 1) {
        pDriver->setStatus(23);
        LU_LOG(enLogItemPid, enLogModeError, "Fehler: ungltiges AssociationTable-Format in PID-File");
        Schliessen();
        return;
    }
    // Both values are 0x80, the write-enable bit, plus the type: 0x80 + 0x14 for flag 0, 0x80 +
    // 0x12 for flag 1. A unit that reports the right type without write enable, such as 0x14,
    // therefore does not match.
    pDriver->setAssociationTableFormat(pResource->usFlags == 0 ? 0x94 : 0x92);
    LU_LOG(enLogItemPid, enLogModeNormal,
           QStringLiteral("AssociationTable-Format 0x%1").arg(hex(pDriver->u8GetAssociationTableFormat(), 2)));
    // A_PropertyDescription_Read of PID_TABLE of the association table object; the answer repeats
    // object, property and index.
    const char request[] = {0x04, 0x03, char(0xD8), 0x02, 0x17, 0x00};
    // The size is passed explicitly because the request ends in a zero octet and has no
    // terminator.
    m_Frame = QByteArray(request, sizeof(request));
    // Gives 08 03 D9 02 17 00. The length grows from 4 to 8 for the type, the two octets of the
    // element count and the access levels, which follow the index and are not compared; D9 is the
    // response to D8. The type octet thus comes right after these six, at octet 14 of the frame.
    m_Antwort = m_Frame;
    m_Antwort[0] = 0x08;
    m_Antwort[2] = char(0xD9);
    SendeUndWarte(pDriver);
}

bool cEMIStateAssociationTable::boPasst(cEMILokalerDownload* pDriver, const QByteArray& rx)
{
    // The description's type octet, write-enable bit included.
    const u8_t format = u8_t(rx.at(14));
    LU_LOG(enLogItemPid, enLogModeSpare,
           QStringLiteral("AssociationTable-Format erfolgreich aus SystemB-Device gelesen 0x%1").arg(hex(format, 2)));
    if (format == pDriver->u8GetAssociationTableFormat()) {
        LU_LOG(enLogItemPid, enLogModeNormal, "Association Table Formate stimmt ueberein");
        return true;
    }
    pDriver->setStatus(25);
    LU_LOG(enLogItemPid, enLogModeError, "Fehler ungleiche Association Table Formate");
    logInkompatibel();
    return false;
}

// Makes a new state on each call and returns null for an id that is not one of these checks, so
// the result needs a test before use.
cEmiZustand* pCreateCheckZustand(enZustand_t id, cEMILokalerDownload* pDriver)
{
    switch (id) {
    case enZustandFirmwareRevision:
        return new cEMIStateFirmwareRevision(pDriver);
    case enZustandManufactureID:
        return new cEMIStateManufactureID(pDriver);
    case enZustandOrderInfo:
        return new cEMIStateOrderInfo(pDriver);
    case enZustandAssociationTable:
        return new cEMIStateAssociationTable(pDriver);
    default:
        return nullptr;
    }
}
