#ifndef LUPIDSTATECHECK_H
#define LUPIDSTATECHECK_H

#include "ipc/download/LuPIDZustand.h"

// Checks before anything is written to the unit that the PID file was made for it: the unit's
// value is read and compared with the file's. A mismatch ends the download.
class cEMIStateCompatibilityCheck : public cEmiZustand
{
    Q_OBJECT
public:
    struct sPruefung_t
    {
        int iMinLaenge;
        enZustand_t next;
        // Logged for an answer of another kind, or null to ignore it silently.
        const char* pszUnerwartet;
    };

    cEMIStateCompatibilityCheck(cEMILokalerDownload* pDriver, const sPruefung_t& pruefung);

    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEmiZustand::Empfange;

protected:
    // True when the unit's answer fits the PID file; otherwise the status is set and the failure
    // logged.
    virtual bool boPasst(cEMILokalerDownload* pDriver, const QByteArray& rx) = 0;
    void GeheWeiter(cEMILokalerDownload* pDriver);

    // The fixed part of the expected answer, from TPDU octet 0 on.
    QByteArray m_Antwort;

private:
    const sPruefung_t m_Pruefung;
};

// The checks of a device object property that the PID file holds; skipped when it does not.
class cEMIStatePropertyCheck : public cEMIStateCompatibilityCheck
{
    Q_OBJECT
public:
    struct sLesen_t
    {
        u16_t u16Status;
        u8_t u8PropertyId;
        // Octets looked up in the PID file.
        u16_t u16Laenge;
        // Length octet of the unit's answer.
        u8_t u8AntwortLaenge;
        const char* pszFehlt;
    };

    cEMIStatePropertyCheck(cEMILokalerDownload* pDriver, const sPruefung_t& pruefung, const sLesen_t& lesen);

    void Sende(cEMILokalerDownload* pDriver) override;

protected:
    // Keeps the PID file's value for the comparison.
    virtual void Merke(cEMILokalerDownload* pDriver, const QByteArray& value) = 0;

private:
    const sLesen_t m_Lesen;
};

class cEMIStateFirmwareRevision : public cEMIStatePropertyCheck
{
    Q_OBJECT
public:
    explicit cEMIStateFirmwareRevision(cEMILokalerDownload* pDriver);

    void Sende(cEMILokalerDownload* pDriver) override;

protected:
    void Merke(cEMILokalerDownload* pDriver, const QByteArray& value) override;
    bool boPasst(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
};

class cEMIStateManufactureID : public cEMIStatePropertyCheck
{
    Q_OBJECT
public:
    explicit cEMIStateManufactureID(cEMILokalerDownload* pDriver);

protected:
    void Merke(cEMILokalerDownload* pDriver, const QByteArray& value) override;
    bool boPasst(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
};

class cEMIStateOrderInfo : public cEMIStatePropertyCheck
{
    Q_OBJECT
public:
    explicit cEMIStateOrderInfo(cEMILokalerDownload* pDriver);

protected:
    void Merke(cEMILokalerDownload* pDriver, const QByteArray& value) override;
    bool boPasst(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
};

class cEMIStateAssociationTable : public cEMIStateCompatibilityCheck
{
    Q_OBJECT
public:
    explicit cEMIStateAssociationTable(cEMILokalerDownload* pDriver);

    void Sende(cEMILokalerDownload* pDriver) override;

protected:
    bool boPasst(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
};

#endif
