#ifndef LUPIDSTATEMEMORY_H
#define LUPIDSTATEMEMORY_H

#include <QSet>

#include "ipc/download/LuPIDZustand.h"

// The memory download: the unit's maximum APDU length bounds the chunks, the verify mode makes
// the unit answer every memory write with what it wrote, and then the images of the PID file
// are written in ascending order of their base addresses.

class cEMIStateReadMaxAPDULength : public cEmiZustand
{
    Q_OBJECT
public:
    explicit cEMIStateReadMaxAPDULength(cEMILokalerDownload* pDriver);

    void Sende(cEMILokalerDownload* pDriver) override;
    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEmiZustand::Empfange;
};

// The two steps on the device control property (PID_DEVICE_CONTROL); the value read is kept in
// the download's values for the write.
class cEMIStateActivateVerifyMode : public cEmiZustand
{
public:
    using cEmiZustand::cEmiZustand;
};

class cEMIStateActivateVerifyModeRead : public cEMIStateActivateVerifyMode
{
    Q_OBJECT
public:
    explicit cEMIStateActivateVerifyModeRead(cEMILokalerDownload* pDriver);

    void Sende(cEMILokalerDownload* pDriver) override;
    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEmiZustand::Empfange;
};

class cEMIStateActivateVerifyModeWrite : public cEMIStateActivateVerifyMode
{
    Q_OBJECT
public:
    explicit cEMIStateActivateVerifyModeWrite(cEMILokalerDownload* pDriver);

    void Sende(cEMILokalerDownload* pDriver) override;
    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEmiZustand::Empfange;
};

class cEMIStateDownload : public cEmiZustand
{
    Q_OBJECT
public:
    // How often a chunk without answer is sent again.
    static constexpr u8_t s_u8Wiederholungen = 1;

    explicit cEMIStateDownload(cEMILokalerDownload* pDriver);

    void Activate(cEMILokalerDownload* pDriver) override;
    void DeActivate(cEMILokalerDownload* pDriver) override;
    void Sende(cEMILokalerDownload* pDriver) override;
    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEmiZustand::Empfange;
    // A chunk without answer is sent again before the download ends.
    void WarteZeitAbgelaufen() override;

private:
    void StartDownloadObj(cEMILokalerDownload* pDriver);
    void EmpfangeMemoryWrite(cEMILokalerDownload* pDriver, const QByteArray& rx);
    void EmpfangeUserMemoryWrite(cEMILokalerDownload* pDriver, const QByteArray& rx);
    // The unit repeats the chunk sent with the response APCI in place of the write's.
    void EmpfangeSchreibAntwort(cEMILokalerDownload* pDriver, const QByteArray& rx, int minLength, u8_t u8ResponseApci);
    // The lowest load object with an image in the PID file that was not written, or 0.
    u8_t u8NichtGeschriebenesObjekt(cEMILokalerDownload* pDriver) const;

    u8_t m_ucAktObjIdx = 0;
    u32_t m_ulAktAddr = 0;
    u32_t m_ulAktBytesLeft = 0;
    u8_t m_ucAktLen = 0;
    u32_t u32ObjIdxBasAddr = 0;
    u8_t m_ucRetries = 0;
    // The load objects whose image is written.
    QSet<u8_t> m_Geschrieben;
};

#endif
