#include "mvc/system/LuSystemModel.h"

#include <QFile>

#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuEvent.h"
#include "mvc/handler/LuViewHandler.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuLog.h"

namespace {
const u8_t cBuzzerChannel = 0;
const u8_t cBuzzerIndex = 5;
const int cNegativeQuitMs = 200;
const int cMinSoundMs = 100;

// The whole file with its white space simplified; false when it cannot be read.
bool readSimplified(const QString& path, QString& text)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    text = QString::fromLatin1(file.readAll()).simplified();
    file.close();
    return true;
}
}

// The first read is made at once; when the device is not ready, the next ones come from the
// retry timer, so that the start-up never sleeps on the GUI thread. The default maximum holds
// until a read succeeds, and a maximum read late is applied to the backlight at once.
void QLuSystemModel::readMaxBrightness()
{
    m_u16MaxBrightness = s_sStaticConfig.u16MaxBrightness;
    m_iMaxBrightnessAttempt = 0;
    tryMaxBrightness();
}

void QLuSystemModel::tryMaxBrightness()
{
    const sStaticConfig_t& c = s_sStaticConfig;
    const int attempt = m_iMaxBrightnessAttempt++;
    QString text;
    if (!readSimplified(c.strMaxBrightnessFile, text)) {
        if (m_iMaxBrightnessAttempt < c.u8RetryCount + 1)
            m_pMaxBrightnessRetryTimer->start(c.u8RetryDelay_ms);
        else
            LU_LOG(enLogItemBackLight, enLogModeError,
                   QStringLiteral("max. Helligkeitswert konnte nicht gelesen werden (%1 default)")
                       .arg(m_u16MaxBrightness));
        return;
    }
    m_u16MaxBrightness = u16_t(text.toUInt());
    LU_LOG(enLogItemBackLight, enLogModeSpare,
           QStringLiteral("maximaler Helligkeitswert %2 (gelesen aus '%1', str: '%3')")
               .arg(c.strMaxBrightnessFile)
               .arg(m_u16MaxBrightness)
               .arg(text));
    if (m_u16MaxBrightness > c.u16AbsMaxBrightness)
        LU_LOG(enLogItemBackLight, enLogModeError,
               QStringLiteral("gelesener max. Helligkeitswert %1 zu gross (absolut max. %2)")
                   .arg(m_u16MaxBrightness)
                   .arg(c.u16AbsMaxBrightness));
    if (attempt > 0)
        updateBacklight();
}

bool QLuSystemModel::updateBacklight()
{
    // Dark while the standby view is shown, whatever else changes the backlight meanwhile.
    int raw = 0;
    if (!m_boPowerSave && m_Controller.enGetView() != QLuViewHandler::enViewStandby) {
        int percent = m_boBacklightIsDayMode ? m_sPersistentConfig.u8BacklightValueDay
                                             : m_sPersistentConfig.u8BacklightValueNight;
        percent = qMax<int>(percent, m_u8BacklightValueMin);
        raw = (int(m_u16MaxBrightness) * percent + 50) / 100;
    }
    return boSetBacklightValue(raw);
}

bool QLuSystemModel::boSetBacklightValue(int raw)
{
    const sStaticConfig_t& c = s_sStaticConfig;
    const int value = qBound(0, raw, int(m_u16MaxBrightness));
    LU_LOG(enLogItemBackLight, enLogModeSpare,
           QStringLiteral("boSetBacklightValue: aktueller Helligkeitswert %1 (orig %2, Datei '%3', max. %4, Power %5)")
               .arg(value)
               .arg(raw)
               .arg(c.strBacklightWriteFile)
               .arg(m_u16MaxBrightness)
               .arg(m_boPowerSave ? QStringLiteral("off") : QStringLiteral("on")));
    // The retries of an older value would overwrite this one.
    m_pBacklightRetryTimer->stop();
    m_iBacklightRetryRaw = raw;
    m_iBacklightRetryValue = value;
    m_iBacklightAttempt = 0;
    return boTryBacklightValue();
}

// One write attempt of the pending value; a failed one arms the next from the retry timer
// rather than waiting, because the GUI thread must not stall on a device that is slow or absent.
// The result is that of this attempt: the caller of the first goes on at once, and what the
// retries bring only shows in the log.
bool QLuSystemModel::boTryBacklightValue()
{
    const sStaticConfig_t& c = s_sStaticConfig;
    const int value = m_iBacklightRetryValue;
    const int attempt = m_iBacklightAttempt++;
    QFile out(c.strBacklightWriteFile);
    if (out.exists() && out.open(QIODevice::WriteOnly)) {
        out.write(QString::number(value).toLatin1());
        out.close();
        LU_LOG(enLogItemBackLight, enLogModeExtraVerbose,
               QStringLiteral("boSetBacklightValue: geschriebener Helligkeitswert: %1").arg(value));
    } else {
        LU_LOG(enLogItemBackLight, enLogModeVerbose,
               QStringLiteral("boSetBacklightValue: Fehler beim Schreiben Helligkeitswert : %1").arg(value));
    }
    QString text;
    bool boDone = false;
    if (readSimplified(c.strBacklightReadFile, text)) {
        bool boNumber = false;
        boDone = text.toInt(&boNumber) == value && boNumber;
        LU_LOG(enLogItemBackLight, enLogModeExtraVerbose,
               QStringLiteral("boSetBacklightValue: aktueller Helligkeitswert der gelesen wird: '%1' (soll %2; %3)")
                   .arg(text)
                   .arg(value)
                   .arg(boDone ? QStringLiteral("pass") : QStringLiteral("fail")));
    }
    if (boDone)
        return true;
    LU_LOG(enLogItemBackLight, enLogModeVerbose, "boSetBacklightValue: Fehler beim Ruecklesen Helligkeitswert");
    LU_LOG(enLogItemBackLight, enLogModeNormal,
           QStringLiteral("boSetBacklightValue: Fehler beim Ruecklesen Helligkeitswert (Wdh %1)").arg(attempt));
    if (m_iBacklightAttempt < c.u8RetryCount + 1) {
        m_pBacklightRetryTimer->start(c.u8RetryDelay_ms);
        return false;
    }
    LU_LOG(enLogItemBackLight, enLogModeError,
           QStringLiteral("boSetBacklightValue: Fehler Helligkeitswert kann nicht geschrieben werden geschrieben %1 "
                          "gelesen %2")
               .arg(m_iBacklightRetryRaw)
               .arg(text));
    return false;
}

void QLuSystemModel::postBuzzer(u32_t value)
{
    postEventToControllayer(new QLuI2CSetBuzzerDrehDrueckEvent(value, cBuzzerChannel, cBuzzerIndex));
}

void QLuSystemModel::playSound(int index, int durationMs)
{
    if (!m_sPersistentConfig.boSoundOn)
        return;
    if (index == enSoundStop) {
        stopSound();
    } else if (index == enSoundNegativeQuit) {
        // Tells at most that a PIN was wrong, which the entry's own records tell as well.
        LU_LOG_SECRET_SAFE(enLogItemAppl, enLogModeNormal, "PlaySound: 'negative quit'");
        postBuzzer(1);
        m_pSoundDurationTimer->start(cNegativeQuitMs);
    } else if (index >= 1 && index <= enSoundLast) {
        LU_LOG(enLogItemAppl, enLogModeNormal,
               QStringLiteral("PlaySound: '%1', duration %2").arg(index).arg(durationMs));
        postBuzzer(u32_t(index));
        m_pSoundDurationTimer->start(qMax(durationMs, cMinSoundMs));
    } else {
        LU_LOG(enLogItemConfig, enLogModeError,
               QStringLiteral("ERROR: wrong index for sound: %1 (but max is %2)").arg(index).arg(int(enSoundLast)));
    }
}

void QLuSystemModel::stopSound()
{
    LU_LOG(enLogItemAppl, enLogModeNormal, "stopSound");
    postBuzzer(0);
    m_pSoundDurationTimer->stop();
}

void QLuSystemModel::stopSoundIfActive()
{
    if (m_pSoundDurationTimer->isActive())
        stopSound();
}
