#ifndef LUPIDSTATEPROPERTY_H
#define LUPIDSTATEPROPERTY_H

#include "ipc/download/LuPIDZustand.h"

// Writes one property of the device object (object index 0). Each step's row says where the value
// comes from, when the step is skipped and how the unit's answer is checked.
class cEMIStateDevicePropertyWrite : public cEmiZustand
{
    Q_OBJECT
public:
    enum enWert_t {
        enWertFest,
        enWertSubnetz,
        enWertGeraet,
        enWertDomain,
        // From the PID file; the row's default when the file lacks it.
        enWertPidFile,
        // From the PID file; the step is skipped when the file lacks it.
        enWertPidFileOptional
    };
    enum enGeraet_t { enJedesGeraet, enNurPowerline };
    enum enAntwort_t {
        // The unit repeats the value written.
        enAntwortEcho,
        // The unit may refuse the value: any answer for the property goes on.
        enAntwortTolerant
    };
    struct sTexte_t
    {
        // Logged when the step begins, or null.
        const char* pszBeginn;
        // Logged with the value before sending, or null.
        const char* pszWert;
        // Logged when the step is skipped, or null.
        const char* pszUebersprungen;
        // Logged on success, with the value written when it has a marker.
        const char* pszErfolg;
        // A tolerant step: the unit refused the value.
        const char* pszNichtGesetzt;
        const char* pszUnerwartet;
    };
    struct sSchritt_t
    {
        u16_t u16Status;
        u8_t u8PropertyId;
        // Octets of the value: 1 or 2.
        u8_t u8Laenge;
        enWert_t wert;
        // The fixed value, or the one written when the PID file lacks it.
        u16_t u16Vorgabe;
        enGeraet_t geraet;
        enAntwort_t antwort;
        enZustand_t next;
        // Where the driver keeps the value, or null.
        void (cEMILokalerDownload::*pfnMerke)(u16_t);
        const sTexte_t* pTexte;
    };

    cEMIStateDevicePropertyWrite(cEMILokalerDownload* pDriver, const sSchritt_t& schritt);

    void Sende(cEMILokalerDownload* pDriver) override;
    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEmiZustand::Empfange;

private:
    void Ueberspringe(cEMILokalerDownload* pDriver);
    void EmpfangeTolerant(cEMILokalerDownload* pDriver, const QByteArray& rx);

    const sSchritt_t m_Schritt;
    u16_t m_u16Wert = 0;
};

class cEMIStatePIDServCtrl : public cEMIStateDevicePropertyWrite
{
    Q_OBJECT
public:
    explicit cEMIStatePIDServCtrl(cEMILokalerDownload* pDriver);
};

class cEMIStatePIDSubAddr : public cEMIStateDevicePropertyWrite
{
    Q_OBJECT
public:
    explicit cEMIStatePIDSubAddr(cEMILokalerDownload* pDriver);
};

class cEMIStatePIDDevAddr : public cEMIStateDevicePropertyWrite
{
    Q_OBJECT
public:
    explicit cEMIStatePIDDevAddr(cEMILokalerDownload* pDriver);
};

class cEMIStatePIDRoutCnt : public cEMIStateDevicePropertyWrite
{
    Q_OBJECT
public:
    explicit cEMIStatePIDRoutCnt(cEMILokalerDownload* pDriver);
};

class cEMIStatePIDRetryCnt : public cEMIStateDevicePropertyWrite
{
    Q_OBJECT
public:
    explicit cEMIStatePIDRetryCnt(cEMILokalerDownload* pDriver);
};

class cEMIStateGroupTelegramrateLimitationTimebase : public cEMIStateDevicePropertyWrite
{
    Q_OBJECT
public:
    explicit cEMIStateGroupTelegramrateLimitationTimebase(cEMILokalerDownload* pDriver);
};

class cEMIStateGroupTelegramrateLimitationNumberOfTelegrams : public cEMIStateDevicePropertyWrite
{
    Q_OBJECT
public:
    explicit cEMIStateGroupTelegramrateLimitationNumberOfTelegrams(cEMILokalerDownload* pDriver);
};

class cEMIStateDomainAddress : public cEMIStateDevicePropertyWrite
{
    Q_OBJECT
public:
    explicit cEMIStateDomainAddress(cEMILokalerDownload* pDriver);

    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEMIStateDevicePropertyWrite::Empfange;
};

class cEMIStatePL110Parameter : public cEMIStateDevicePropertyWrite
{
    Q_OBJECT
public:
    explicit cEMIStatePL110Parameter(cEMILokalerDownload* pDriver);
};

#endif
