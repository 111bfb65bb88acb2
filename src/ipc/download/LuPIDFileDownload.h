#ifndef LUPIDFILEDOWNLOAD_H
#define LUPIDFILEDOWNLOAD_H

#include <QByteArray>
#include <QObject>
#include <QString>

#include "ipc/download/LuPIDFileParser.h"
#include "ipc/download/LuPIDZustand.h"
#include "util/LuBasicTypes.h"

class QEvent;

// The download driver: loads a PID file into the bus access unit as a chain of cEMI states
// over the control layer, or applies the file's configuration records to the display program
// itself. It receives the download request (1711), the unit's KNX frames (1713), hellos (1502)
// and restarts (1503), and reports every download it starts with exactly one result (1712).
class cEMILokalerDownload : public QObject
{
    Q_OBJECT
public:
    // The [PIDDownload] group, fields named like the keys.
    struct sSettings_t
    {
        bool boPidParsedLocal;
        // The key of A_Authorize_Request for access level 0 (0xFFFFFFFF: a unit without one).
        u32_t u32AuthorizeKey;
    };

    explicit cEMILokalerDownload(QObject* parent = nullptr);
    ~cEMILokalerDownload() override;

    // Read once per program run, at the first construction of a driver.
    static void readSettingsOnce();
    static const sSettings_t& settings() { return s_sSettings; }

    cEmiZustand* pGetZustand() const { return m_pZustand; }
    cEmiZustand& zustand(enZustand_t id) const { return *m_apZustand[id]; }
    bool boLaeuft() const;
    void SetzeZustand(cEmiZustand& next);
    void Schliesse();
    // The longest the driver waits without a frame from the unit before it sends its result.
    static int iLaengsteStilleMs();
    // The download is about to write to the unit: the first call of a download tells the
    // application that the unit's application is replaced from now on.
    void MeldeSchreibbeginn();

    void SendeFrame(const QByteArray& frame);
    void SendeTDataConnected(QByteArray& frame);

    void setStatus(u16_t status);
    void orStatus(u16_t bits);
    void setStatusInfo(u32_t info);
    u16_t u16GetStatus() const { return m_u16Status; }
    u32_t u32GetStatusInfo() const { return m_u32StatusInfo; }

    u8_t u8GetBauAdresse() const { return m_u8BauAdresse; }
    // From the unit's hello; frames of other senders are ignored from then on in this download.
    void setBauAdresse(u8_t address);
    const PidImageData* pGetImageData() const { return m_pImageData; }
    u16_t u16GetIndividualAddress() const { return m_pImageData ? m_pImageData->usIndividualAddress : 0; }
    u16_t u16GetDomainAddress() const { return m_pImageData ? m_pImageData->usDomainAddress : 0; }
    u16_t u16GetMaskVersion() const { return m_u16MaskVersion; }
    void setMaskVersion(u16_t mask) { m_u16MaskVersion = mask; }
    void setAccessLevel(u8_t level) { m_u8AccessLevel = level; }
    void setGroupTelegramrateLimitationTimebase(u16_t v) { m_u16GroupTelegramrateLimitationTimebase = v; }
    void setGroupTelegramrateLimitationNumberOfTelegrams(u16_t v)
    {
        m_u16GroupTelegramrateLimitationNumberOfTelegrams = v;
    }
    u16_t u16GetPidVersion() const { return m_u16PidVersion; }
    void setPidVersion(u16_t v) { m_u16PidVersion = v; }
    u16_t u16GetManufacturerId() const { return m_u16ManufacturerId; }
    void setManufacturerId(u16_t v) { m_u16ManufacturerId = v; }
    const QByteArray& getOrderInfo() const { return m_OrderInfo; }
    void setOrderInfo(const QByteArray& v) { m_OrderInfo = v; }
    u8_t u8GetAssociationTableFormat() const { return m_u8AssociationTableFormat; }
    void setAssociationTableFormat(u8_t v) { m_u8AssociationTableFormat = v; }
    u16_t u16GetMaxAPDULength() const { return m_u16MaxAPDULength; }
    void setMaxAPDULength(u16_t v) { m_u16MaxAPDULength = v; }
    sDownloadValues_t& values() { return m_Values; }

    // The memory resource type of the PID file that holds a load object's image.
    static u32_t ObjIdxToMemResourceType(u8_t objIdx);
    // Names for the logs; empty for a number the tables lack.
    static QString strPropertyName(u16_t propertyId);
    static QString strObjectName(u8_t objIdx);

    const QLuPIDFileParser::PidMemoryResource* PID_SearchMemRessource(u32_t type);
    const QLuPIDFileParser::PidPropertyValue* PID_SearchPropertyValue(u16_t objectIndex, u16_t propertyId,
                                                                      u16_t maxLength, QByteArray& value);
    bool PID_GetUserData(u16_t count, QByteArray& out);

    // Applies the file's generic applications to the display program itself.
    static void ParseAndConfigLocal(QLuPIDFileParser& parser);

protected:
    void customEvent(QEvent* e) override;

private:
    void startDownload(const QString& path);
    void empfangeFrame(u8_t address, const QByteArray& frame);

    cEmiZustand* m_pZustand = nullptr;
    u8_t m_u8BauAdresse = 0;
    QLuPIDFileParser m_PIDFileParser;
    const PidImageData* m_pImageData = nullptr;
    u16_t m_u16MaskVersion = 0;
    u8_t m_u8AccessLevel = 0;
    u16_t m_u16GroupTelegramrateLimitationTimebase = 0;
    u16_t m_u16GroupTelegramrateLimitationNumberOfTelegrams = 0;
    u16_t m_u16PidVersion = 0;
    u16_t m_u16ManufacturerId = 0;
    QByteArray m_OrderInfo;
    u8_t m_u8AssociationTableFormat = 0;
    u16_t m_u16MaxAPDULength = 0;
    u16_t m_u16Status = 0;
    u32_t m_u32StatusInfo = 0;
    sDownloadValues_t m_Values;
    bool m_boBauAdresseBekannt = false;
    bool m_boSchreibbeginnGemeldet = false;
    cEmiZustand* m_apZustand[enZustandCount] = {};

    static sSettings_t s_sSettings;
    static bool s_boSettingsRead;
};

#endif
