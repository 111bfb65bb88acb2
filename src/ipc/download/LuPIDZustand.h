#ifndef LUPIDZUSTAND_H
#define LUPIDZUSTAND_H

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include "util/LuBasicTypes.h"
#include "util/LuLogger.h"

class QEvent;
class QLuTimer;
class cEMILokalerDownload;

// The 36 states of a download, in the order in which the driver creates them.
enum enZustand_t {
    enZustandHello,
    enZustandActTransLayer,
    enZustandConnection,
    enZustandMaskVersion,
    enZustandAuthorize,
    enZustandPIDServCtrl,
    enZustandPIDSubAddr,
    enZustandPIDDevAddr,
    enZustandPIDRoutCnt,
    enZustandPIDRetryCnt,
    enZustandGroupTelegramrateLimitationTimebase,
    enZustandGroupTelegramrateLimitationNumberOfTelegrams,
    enZustandCloseConnection,
    enZustandDomainAddress,
    enZustandPL110Parameter,
    enZustandFirmwareRevision,
    enZustandManufactureID,
    enZustandOrderInfo,
    enZustandAssociationTable,
    enZustandUnloadObj,
    enZustandLoadObj,
    enZustandLoadMemAlloc,
    enZustandLoadReqBasisadresse,
    enZustandReadMaxAPDULength,
    enZustandActivateVerifyModeRead,
    enZustandActivateVerifyModeWrite,
    enZustandDownload,
    enZustandSendGroupResponseTableLength,
    enZustandSendGroupResponseTable,
    enZustandSetApplVersion,
    enZustandSetPeiType,
    enZustandLoadCompleteObj,
    enZustandReset,
    enZustandReadObjErrorCode,
    enZustandCloseTransLayer,
    enZustandEndDownload,
    enZustandCount
};

// What the states hand on to one another within one download. Every download start resets it,
// so that no download depends on where the one before it ended.
struct sDownloadValues_t
{
    sDownloadValues_t();

    // The load object index: the object of the current load step.
    u8_t u8ObjIdx = 0;
    u8_t ucUnloadOrderTableIndex = 0;
    u8_t ucLoadOrderTableIndex = 0;
    u8_t ucLoadCompleteOrderTableIndex = 0;
    // Load object index to the base address the unit assigned; keys 1 to 5, all 0 at first.
    QMap<u8_t, u32_t> s_mapObjIdxBasAddr;
    u32_t s_u32GrtStartIndex = 0;
    u32_t s_u32GrtElementsLeft = 0;
    u8_t s_u8DevCtrl = 0;
};

// Base of every download state. A state is a child of its driver, which is how it finds the
// driver in its time-out and close operations. Its wait time runs on the program's clock.
class cEmiZustand : public QObject
{
    Q_OBJECT
public:
    // How long a state waits for the unit's answer to its request.
    static constexpr int s_iWarteZeitMs = 5000;

    explicit cEmiZustand(cEMILokalerDownload* pDriver);
    ~cEmiZustand() override;

    virtual void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx);
    virtual void Empfange(cEMILokalerDownload* pDriver, QEvent* pEvent);
    virtual void Activate(cEMILokalerDownload* pDriver);
    virtual void DeActivate(cEMILokalerDownload* pDriver);
    virtual void StopWarteZeit();
    virtual void AendereZustand(cEMILokalerDownload* pDriver, cEmiZustand& next);
    virtual void Sende(cEMILokalerDownload* pDriver);
    virtual void StartWarteZeit();
    virtual void Schliessen();
    // The wait time expired without a fitting answer: by default the time-out bit and the abort.
    virtual void WarteZeitAbgelaufen();

    const QString& strGetName() const { return m_strName; }
    void setName(const QString& name) { m_strName = name; }
    bool boWarteZeitLaeuft() const;
    const QByteArray& frame() const { return m_Frame; }
    static int iGetObjectCount() { return s_iObjectCount; }

    // The request TPDU in m_Frame goes out behind the connection prefix; the wait starts.
    void SendeUndWarte(cEMILokalerDownload* pDriver);
    // The whole cEMI frame in m_Frame goes out as it is; the wait starts.
    void SendeFrameUndWarte(cEMILokalerDownload* pDriver);
    // Byte 0 is the message code and byte 1 (additional information length) is 0; false for a
    // frame of fewer than two bytes.
    static bool PruefeMessageCode(const QByteArray& frame, u8_t messageCode);
    // A T_Data_Connected.ind of at least minLength bytes.
    static bool boIstTDataInd(const QByteArray& rx, int minLength);
    // The TPDU part of a received frame: count bytes from byte 8 on.
    static QByteArray tpdu(const QByteArray& rx, int count);
    // True when rx is a T_Data_Connected.ind of at least minLength bytes whose TPDU begins with
    // expected. Frames of another kind or too short are ignored silently; a differing answer is
    // logged in mode with strMismatch, whose two lowest markers take the expected and the
    // received octets (as many as expected has).
    static bool boIstAntwort(const QByteArray& rx, int minLength, const QByteArray& expected,
                             const QString& strMismatch, enLogMode_t mode = enLogModeError);
    // Upper-case hex octets separated by blanks; in a whole cEMI frame the authorisation key
    // is masked.
    static QString strHex(const QByteArray& bytes);
    // M_PropWrite.req of the unit's cEMI communication mode (PID_COMM_MODE of the cEMI server).
    static QByteArray commModeWrite(u8_t mode);
    // Its positive M_PropWrite.con: the request's first 7 octets under 0xF5; a negative one
    // (element count 0) does not fit. Octets after those are not looked at.
    static bool boIstCommModeCon(const QByteArray& rx);
    // Octet pos of a value, 0 when the value does not hold it.
    static u8_t u8Octet(const QByteArray& bytes, int pos);
    // The TPDU of an A_PropertyValue_Read of one element from start index 1.
    static QByteArray ReadTpdu(u8_t objIdx, u8_t propertyId);
    // The head of an A_PropertyValue_Response for that element, under its length octet.
    static QByteArray AntwortTpdu(u8_t length, u8_t objIdx, u8_t propertyId);
    // The TPDU of an A_PropertyValue_Write of count elements from the start index.
    static QByteArray WriteTpdu(u8_t objIdx, u8_t propertyId, u8_t count, u16_t startIndex, const QByteArray& data);
    // The TPDU of a sent frame (behind its prefix) with the answer's two APCI octets in place of the
    // request's; empty for a frame too short to hold them.
    static QByteArray echoTpdu(const QByteArray& gesendet, u8_t u8Apci0, u8_t u8Apci1);
    // The answer to an A_PropertyValue_Write (boIstAntwort): the TPDU of the sent frame repeated
    // under A_PropertyValue_Response.
    static bool boEcho(const QByteArray& gesendet, const QByteArray& rx, int minLength, const QString& text);

protected:
    cEMILokalerDownload* pGetDriver() const;
    // The driver's state with that id (a shorthand for the driver's zustand()).
    cEmiZustand& zustand(enZustand_t id) const;
    sDownloadValues_t& values() const;

    QByteArray m_Frame;
    int m_iWarteZeit = s_iWarteZeitMs;

private:
    // Made at the first start, so that it carries the state's name.
    QLuTimer* m_pWarteTimer = nullptr;
    QString m_strName;

    static int s_iObjectCount;
};

// Groups the load states; they share the load object index of the running download.
class cEmiLoadStateTransitions : public cEmiZustand
{
    Q_OBJECT
public:
    using cEmiZustand::cEmiZustand;

    u8_t u8GetObjIdx() const { return values().u8ObjIdx; }
    void setObjIdx(u8_t idx) { values().u8ObjIdx = idx; }

protected:
    // The object answered a load event with another load state than the one awaited: for the
    // error state its error code is read, any other ends the download after the lines logged.
    void LadeZustandVerfehlt(cEMILokalerDownload* pDriver, int state, u16_t u16StatusFehler, u16_t u16StatusUnerwartet,
                             const QStringList& unerwartet);
};

// Each family of states creates those of its own with the given id as children of the
// driver, and returns null for every other id.
cEmiZustand* pCreateLinkZustand(enZustand_t id, cEMILokalerDownload* pDriver);
cEmiZustand* pCreatePropertyZustand(enZustand_t id, cEMILokalerDownload* pDriver);
cEmiZustand* pCreateCheckZustand(enZustand_t id, cEMILokalerDownload* pDriver);
cEmiZustand* pCreateLoadZustand(enZustand_t id, cEMILokalerDownload* pDriver);
cEmiZustand* pCreateMemoryZustand(enZustand_t id, cEMILokalerDownload* pDriver);
cEmiZustand* pCreateGroupResponseZustand(enZustand_t id, cEMILokalerDownload* pDriver);
cEmiZustand* pCreateCloseZustand(enZustand_t id, cEMILokalerDownload* pDriver);

#endif
