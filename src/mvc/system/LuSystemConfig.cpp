/*
 * Turns the binary device record into the system model's settings and can build such a record as
 * well. initConfig reads the fields strictly one after another, since each read moves the shared
 * stream on, and derives flags, formats, delays, brightness and data points 1 to 4 from them.
 * pBuildConfig writes the fields in the same order. The date and time flags decoded here later
 * decide what sendCurrentTime puts on data points 3 and 4.
 */
#include "mvc/system/LuSystemModel.h"

#include <QDataStream>
#include <cmath>

#include "mvc/handler/LuModelHandler.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuClock.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"

namespace {
const int cTimeSendPeriodMs = 60000;
const int cMinDelayMs = 5000;

// The record carries brightness as 0..255; the model works in percent.
u8_t percentOf(u8_t raw)
{
    // Adding 0.5 before floor() rounds to the nearest percent: 128 gives 50.196, hence 50; 255
    // gives 100 and 1 gives 0.
    return u8_t(std::floor(raw * 100.0 / 255.0 + 0.5));
}
}

// Refills the system model the handler already has. Null means that there is no handler or that it
// has no system model.
QLuBasicModel* QLuSystemModel::pUpdateInstance(const QByteArray& config, u16_t channel)
{
    QLuModelHandler* pHandler = pGetModelHandler();
    QLuSystemModel* pSystem = pHandler ? pHandler->pGetSystemModelInstance() : nullptr;
    if (!pSystem)
        return nullptr;
    pSystem->initConfig(config, channel);
    return pSystem;
}

bool QLuSystemModel::initConfig(const QByteArray& record, u16_t channel)
{
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    CheckChannelChange(channel);
    QDataStream s(record);
    s.setByteOrder(QDataStream::BigEndian);
    s.setFloatingPointPrecision(QDataStream::SinglePrecision);

    FunctionCode_t appId = 0;
    CfgGetAppId(rec, __LINE__, "QLuSystemModel", s, appId, 0xC00A);

    u8_t cfg1 = 0;
    CfgGetU8(rec, __LINE__, "Cfg1", s, cfg1);
    m_boOverwritePersistentData = (cfg1 & 0x80) != 0;
    m_sPersistentConfig.boAnalogClockWithSeconds = (cfg1 & 0x08) != 0;
    // Three bits can hold 0 to 7; a number above the digital clock's mode must not reach the cast.
    const int mode = cfg1 & 0x07;
    if (mode <= enScreenSaverModeDigitalClock) {
        m_sPersistentConfig.enScreenSaverMode = enScreenSaverMode_t(mode);
    } else {
        m_sPersistentConfig.enScreenSaverMode = enScreenSaverModeNone;
        LU_LOG(enLogItemConfig, enLogModeWarning, "wrong screen saver mode; set to none");
    }

    // As an example, 0x1A means sound on, no sending, separate points for time and date, and
    // date-time mode 2.
    u8_t cfg2 = 0;
    CfgGetU8(rec, __LINE__, "Cfg2", s, cfg2);
    m_sPersistentConfig.boSoundOn = (cfg2 & 0x08) != 0;
    m_boDateTimeNoSend = (cfg2 & 0x10) != 0;
    m_boDateTimeOneDpt = (cfg2 & 0x04) != 0;
    const EMIB::DPTOperationFlags timeFlags = m_boDateTimeNoSend ? EMIB::DPTOperationFlags(EMIB::eDptOpFlagWrite)
                                                                 : EMIB::DPTOperationFlags(EMIB::eDptOpFlagTransmit);
    // With one data point, index 3 carries date and time together; index 4 is created only when
    // they are split.
    if (m_boDateTimeOneDpt) {
        boCreateDpt(QStringLiteral("DPT_DateTime"), timeFlags, 3, eDPT_DateTime, true, false);
    } else {
        boCreateDpt(QStringLiteral("DPT_DateTime"), timeFlags, 3, eDPT_Time, true, false);
        boCreateDpt(QStringLiteral("DPT_DateTime"), timeFlags, 4, eDPT_Date, true, false);
    }
    if (!m_boDateTimeNoSend)
        m_pSysDateTimeSendTimer->start(cTimeSendPeriodMs);
    m_u8DateTimeMode = cfg2 & 0x03;

    // As an example, 0xD0 means date in the status line, date format 1 and time format 1, without
    // weekday and without time in the status line.
    u8_t cfg3 = 0;
    CfgGetU8(rec, __LINE__, "Cfg3", s, cfg3);
    applyDateFormatIdx((cfg3 >> 6) & 1);
    m_boDateInStatusLine = (cfg3 & 0x80) != 0;
    // Has to be set before applyTimeFormatIdx() below, which cuts the weekday out of the format
    // when this flag is off.
    m_boWithWeekday = (cfg3 & 0x08) != 0;
    // An index outside the list selects format 0, unlike setting the key.
    const int timeIdx = (cfg3 >> 4) & 1;
    applyTimeFormatIdx(timeIdx < s_sStaticConfig.strTimeFormatList.size() ? timeIdx : 0);
    m_boTimeInStatusLine = (cfg3 & 0x20) != 0;

    u16_t seconds = 0;
    CfgGetU16(rec, __LINE__, "SSaverDelay", s, seconds);
    // Seconds in the record, milliseconds in the model: 3 s gives 3000 and is raised to 5000. The
    // largest u16, 65535 s, gives 65535000 and still fits an int.
    m_sPersistentConfig.i32ScreenSaverDelay = qMax(seconds * 1000, cMinDelayMs);
    CfgGetU16(rec, __LINE__, "Slidetime", s, seconds);
    // Bounded in seconds before scaling: 2 gives 5000 ms, 6000 gives 5999000 ms.
    m_sPersistentConfig.i32ScreenSaverSlideTime = qBound(5, int(seconds), 5999) * 1000;
    CfgGetU16(rec, __LINE__, "StandbyDelay", s, seconds);
    m_sPersistentConfig.i32StandbyDelay = qMax(seconds * 1000, cMinDelayMs);
    // The value is not kept, but the field has to be read so that the stream stands at the
    // brightness values afterwards.
    u8_t contrast = 0;
    CfgGetU8(rec, __LINE__, "Kontrast", s, contrast);

    boCreateDpt(QStringLiteral("Naeherung"), EMIB::eDptOpFlagWrite, 1, eDPT_Switch, true, false);
    boCreateDpt(QStringLiteral("TagNacht"), EMIB::eDptOpFlagWrite, 2, eDPT_Switch, false, false);
    SetDataPoint(1, false, false);
    // The controller is told the index under which each data point changed.
    for (eDptIndex_t index = 1; index <= 4; ++index) {
        if (ExistsDataPoint(index, false))
            subscribeToData(&m_Controller, index, index);
    }

    u8_t brightness = 0;
    CfgGetU8(rec, __LINE__, "Helligkeit Tag", s, brightness);
    m_sPersistentConfig.u8BacklightValueDay = percentOf(brightness);
    CfgGetU8(rec, __LINE__, "Helligkeit Nacht", s, brightness);
    m_sPersistentConfig.u8BacklightValueNight = percentOf(brightness);
    CfgGetU8(rec, __LINE__, "Helligkeit Min", s, brightness);
    // The static minimum is a floor: the record can raise the lower limit but not push it below
    // that.
    m_u8BacklightValueMin = qMax(percentOf(brightness), s_sStaticConfig.u8BacklightValueMin);

    CfgGetU8(rec, __LINE__, "Layout", s, m_u8ConfiguredLayout);
    if (m_u8ConfiguredLayout > 2) {
        m_u8ConfiguredLayout = 0;
        LU_LOG(enLogItemConfig, enLogModeError, "wrong layout; default used instead (black)");
    }
    CfgGetFloat(rec, __LINE__, "Breitenengrad", s, m_fLatitudeDegree);
    CfgGetFloat(rec, __LINE__, "Laengengrad", s, m_fLongitudeDegree);

    m_boPersistentConfigured = true;
    return true;
}

// The record carries no field names, so the order, the byte order and the float precision must
// stay the same as in initConfig.
QByteArray& QLuSystemModel::pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId, u8_t Cfg1,
                                         u8_t Cfg2, u8_t Cfg3, u16_t SSaverDelay, u16_t Slidetime, u16_t StandbyDelay,
                                         u8_t Kontrast, u8_t day, u8_t night, u8_t minimum, u8_t layout, float latitude,
                                         float longitude)
{
    out.clear();
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    s.setFloatingPointPrecision(QDataStream::SinglePrecision);
    s << appId << Cfg1 << Cfg2 << Cfg3 << SSaverDelay << Slidetime << StandbyDelay << Kontrast << day << night
      << minimum << layout << latitude << longitude;
    s << builder.u16GetDevCfgSize() << GuiId_t(0) << GuiId_t(0) << u8_t(0);
    return out;
}

void QLuSystemModel::slotSendCurrentTime()
{
    sendCurrentTime();
}

void QLuSystemModel::sendCurrentTime()
{
    LU_LOG(enLogItemController, enLogModeExtraVerbose, Q_FUNC_INFO);
    // Tested on each call, so a send timer still running from an earlier configuration puts
    // nothing on the bus.
    if (m_boDateTimeNoSend)
        return;
    // One reading of the clock serves both points, so time and date cannot come from different
    // sides of midnight.
    const QDateTime now = LuClock::currentDateTime();
    SetAndWriteDataPoint(3, now, false, false);
    if (!m_boDateTimeOneDpt)
        SetAndWriteDataPoint(4, now.date(), false, false);
}
