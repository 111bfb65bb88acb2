/*
 * Gives the download states their common run: send a request, wait for the unit's answer, compare
 * it octet by octet, then move on or close. Activate calls the state's Sende, and the send helpers
 * pass m_Frame to the driver and start the wait timer. Answers are checked with boIstAntwort or
 * boEcho, and a state is left through AendereZustand, which stops the wait first. When the wait
 * runs out instead, WarteZeitAbgelaufen marks the status and goes to enZustandCloseTransLayer.
 * What one state leaves for another lies in the driver's values().
 */
#include "ipc/download/LuPIDZustand.h"

#include "ipc/download/LuPIDFileDownload.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuLog.h"
#include "util/LuSecrets.h"

namespace {
constexpr u8_t s_u8TDataConnectedInd = 0x89;
// Fits only frames without additional information, which PruefeMessageCode makes sure of; the
// octet at 8 is the length octet, so TPDUs here begin with it.
constexpr int s_iTpduOffset = 8;

QString strAddress(const void* p)
{
    return QString::number(quintptr(p), 16).rightJustified(8, QLatin1Char('0'));
}
}

sDownloadValues_t::sDownloadValues_t()
{
    for (const u8_t objIdx : {5, 4, 3, 1, 2})
        s_mapObjIdxBasAddr.insert(objIdx, 0);
}

int cEmiZustand::s_iObjectCount = 0;

// The driver must be the parent, as pGetDriver casts parent() back to it. The name is still empty
// in this log line, because setName can only follow construction.
cEmiZustand::cEmiZustand(cEMILokalerDownload* pDriver)
    : QObject(pDriver)
{
    ++s_iObjectCount;
    LU_LOG(enLogItemRsrc, enLogModeVerbose,
           QLuString("konstruktor class %1 classname %2 this 0x%3 objectcounter %4")
               .arg(QString::fromLatin1(staticMetaObject.className()), m_strName, strAddress(this))
               .arg(s_iObjectCount));
}

cEmiZustand::~cEmiZustand()
{
    --s_iObjectCount;
    LU_LOG(enLogItemRsrc, enLogModeVerbose,
           QLuString("destruktor class %1 classname %2 this 0x%3 objectcounter %4")
               .arg(QString::fromLatin1(staticMetaObject.className()), m_strName, strAddress(this))
               .arg(s_iObjectCount));
}

void cEmiZustand::Empfange(cEMILokalerDownload*, const QByteArray&) { }

void cEmiZustand::Empfange(cEMILokalerDownload*, QEvent*) { }

void cEmiZustand::Activate(cEMILokalerDownload* pDriver)
{
    LU_LOG(enLogItemPid, enLogModeNormal, QLuString("%1 Activate").arg(m_strName));
    Sende(pDriver);
}

void cEmiZustand::DeActivate(cEMILokalerDownload*)
{
    LU_LOG(enLogItemPid, enLogModeNormal, QLuString("%1 DeActivate").arg(m_strName));
}

void cEmiZustand::StopWarteZeit()
{
    if (boWarteZeitLaeuft()) {
        m_pWarteTimer->stop();
        LU_LOG(enLogItemPid, enLogModeVerbose, QLuString("Object %1 Wartezeit gestoppt").arg(m_strName));
    } else {
        LU_LOG(enLogItemPid, enLogModeVerbose, QLuString("Object %1 Timer ist 0").arg(m_strName));
    }
}

void cEmiZustand::AendereZustand(cEMILokalerDownload* pDriver, cEmiZustand& next)
{
    LU_LOG(enLogItemPid, enLogModeNormal, QLuString("AendereZustand auf %1").arg(next.strGetName()));
    // Stopped before the change, so that the timer of the state being left cannot time out while
    // the next one is at work.
    StopWarteZeit();
    pDriver->SetzeZustand(next);
}

void cEmiZustand::Sende(cEMILokalerDownload*) { }

void cEmiZustand::StartWarteZeit()
{
    if (boWarteZeitLaeuft())
        StopWarteZeit();
    if (!m_pWarteTimer) {
        m_pWarteTimer = new QLuTimer(m_strName, this);
        // The timer repeats: it goes on firing every m_iWarteZeit milliseconds until StopWarteZeit
        // ends it.
        m_pWarteTimer->setSingleShot(false);
        // The display gives a silent download up one second after the driver's longest run of
        // waits without a frame; a coarse timer may end each wait 5 % late, and the display's
        // time-out as much early.
        m_pWarteTimer->setTimerType(Qt::PreciseTimer);
        connect(m_pWarteTimer, &QLuTimer::timeout, this, &cEmiZustand::WarteZeitAbgelaufen);
    }
    m_pWarteTimer->start(m_iWarteZeit);
    LU_LOG(enLogItemPid, enLogModeVerbose, QLuString("Object %1 Wartezeit gestartet").arg(m_strName));
}

void cEmiZustand::Schliessen()
{
    LU_LOG(enLogItemPid, enLogModeVerbose,
           QLuString("Object %1 Funktion %2").arg(m_strName, QStringLiteral("virtual void cEmiZustand::Schliessen()")));
    StopWarteZeit();
    AendereZustand(pGetDriver(), zustand(enZustandCloseTransLayer));
}

void cEmiZustand::WarteZeitAbgelaufen()
{
    LU_LOG(enLogItemCom, enLogModeWarning,
           QLuString("Object %1 Funktion %2 Timeout")
               .arg(m_strName, QStringLiteral("virtual void cEmiZustand::timerEvent(QTimerEvent*)")));
    // Set before the change of state, so that the closing state already finds the time-out in the
    // status.
    pGetDriver()->orStatus(0x8000);
    Schliessen();
}

bool cEmiZustand::boWarteZeitLaeuft() const
{
    return m_pWarteTimer && m_pWarteTimer->isActive();
}

void cEmiZustand::SendeUndWarte(cEMILokalerDownload* pDriver)
{
    pDriver->SendeTDataConnected(m_Frame);
    StartWarteZeit();
}

void cEmiZustand::SendeFrameUndWarte(cEMILokalerDownload* pDriver)
{
    pDriver->SendeFrame(m_Frame);
    StartWarteZeit();
}

bool cEmiZustand::PruefeMessageCode(const QByteArray& frame, u8_t messageCode)
{
    return frame.size() >= 2 && u8_t(frame.at(0)) == messageCode && frame.at(1) == 0;
}

bool cEmiZustand::boIstTDataInd(const QByteArray& rx, int minLength)
{
    return rx.size() >= minLength && PruefeMessageCode(rx, s_u8TDataConnectedInd);
}

QByteArray cEmiZustand::tpdu(const QByteArray& rx, int count)
{
    return rx.mid(s_iTpduOffset, count);
}

bool cEmiZustand::boIstAntwort(const QByteArray& rx, int minLength, const QByteArray& expected,
                               const QString& strMismatch, enLogMode_t mode)
{
    if (!boIstTDataInd(rx, minLength))
        return false;
    // Only as many octets as expected holds are compared: with 7 expected, octets 8 to 14 of rx
    // count and later ones are ignored. A frame that ends sooner yields fewer octets and so
    // mismatches.
    const QByteArray received = tpdu(rx, int(expected.size()));
    if (received == expected)
        return true;
    LU_LOG(enLogItemPid, mode, strMismatch.arg(strHex(expected), strHex(received)));
    return false;
}

QString cEmiZustand::strHex(const QByteArray& bytes)
{
    return strMaskedHex(bytes, sSecretOffsets_t(-1, 0), true);
}

QByteArray cEmiZustand::commModeWrite(u8_t mode)
{
    QByteArray frame = QByteArray::fromHex("F6000801341001");
    frame.append(char(mode));
    return frame;
}

bool cEmiZustand::boIstCommModeCon(const QByteArray& rx)
{
    return rx.size() > 6 && rx.left(7) == QByteArray::fromHex("F5000801341001");
}

u8_t cEmiZustand::u8Octet(const QByteArray& bytes, int pos)
{
    return pos < bytes.size() ? u8_t(bytes.at(pos)) : 0;
}

QByteArray cEmiZustand::ReadTpdu(u8_t objIdx, u8_t propertyId)
{
    // The length octet 5 counts neither itself nor the octet after it; the last two octets hold
    // count 1 and start index 1, packed as in WriteTpdu.
    const char request[] = {0x05, 0x03, char(0xD5), char(objIdx), char(propertyId), 0x10, 0x01};
    return QByteArray(request, sizeof(request));
}

QByteArray cEmiZustand::AntwortTpdu(u8_t length, u8_t objIdx, u8_t propertyId)
{
    QByteArray antwort = ReadTpdu(objIdx, propertyId);
    antwort[0] = char(length);
    antwort[2] = char(0xD6);
    return antwort;
}

QByteArray cEmiZustand::WriteTpdu(u8_t objIdx, u8_t propertyId, u8_t count, u16_t startIndex, const QByteArray& data)
{
    QByteArray tpdu;
    tpdu.append(char(5 + data.size()));
    tpdu.append(char(0x03));
    tpdu.append(char(0xD7));
    tpdu.append(char(objIdx));
    tpdu.append(char(propertyId));
    // The count takes the upper four bits and the start index the lower twelve: count 10 from
    // index 0x123 gives 0xA1 0x23. Hence the count may be at most 15 and the index at most 4095.
    tpdu.append(char(count << 4 | (startIndex >> 8 & 0x0F)));
    tpdu.append(char(startIndex & 0xFF));
    tpdu.append(data);
    return tpdu;
}

QByteArray cEmiZustand::echoTpdu(const QByteArray& gesendet, u8_t u8Apci0, u8_t u8Apci1)
{
    // A count as large as the whole frame simply means everything from octet 8 on; mid() stops at
    // the end.
    QByteArray erwartet = tpdu(gesendet, int(gesendet.size()));
    if (erwartet.size() < 3)
        return QByteArray();
    erwartet[1] = char(u8Apci0);
    erwartet[2] = char(u8Apci1);
    return erwartet;
}

bool cEmiZustand::boEcho(const QByteArray& gesendet, const QByteArray& rx, int minLength, const QString& text)
{
    const QByteArray erwartet = echoTpdu(gesendet, 0x03, 0xD6);
    // An empty expectation must be refused here, as boIstAntwort would take it for the beginning
    // of any frame and accept that.
    return !erwartet.isEmpty() && boIstAntwort(rx, minLength, erwartet, text);
}

cEMILokalerDownload* cEmiZustand::pGetDriver() const
{
    return static_cast<cEMILokalerDownload*>(parent());
}

cEmiZustand& cEmiZustand::zustand(enZustand_t id) const
{
    return pGetDriver()->zustand(id);
}

sDownloadValues_t& cEmiZustand::values() const
{
    return pGetDriver()->values();
}
