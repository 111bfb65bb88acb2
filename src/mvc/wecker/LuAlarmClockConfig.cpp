// The alarm clock's record 0xC01B: its reader and the writer for the built-in configurations.
#include <QDataStream>
#include <QIODevice>

#include "mvc/handler/LuModelHandler.h"
#include "mvc/wecker/LuAlarmClockMVC.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"

namespace {

// The largest signed 32-bit value; in milliseconds it is about 24.8 days.
enum : int { cTimerLimitMs = 2147483647 };
enum : u8_t { cMaxSound = 7 };
enum : u16_t { cMaxHurryAhead = 359 };

DPTTyp_t dptTypeOf(u32_t selector)
{
    // The order is that of the slider rows in the controller. Selectors 2 and 4 share eDPT_u8_t
    // and differ only there: one is shown as percent, the other as 0 to 255.
    static const DPTTyp_t s_aTypes[QLuAlarmClockModel::cDptTypeInvalid] = {
        eDPT_Switch, eDPT_Switch, eDPT_u8_t, eDPT_Scene_Control, eDPT_u8_t, eDPT_u16_t, eDPT_KNX_Float, eDPT_KNX_Float};
    // A selector past the table gives eDPT_ListEnd, which initConfig takes as "no value data
    // points".
    return selector < QLuAlarmClockModel::cDptTypeInvalid ? s_aTypes[selector] : eDPT_ListEnd;
}

} // namespace

QLuBasicModel* QLuAlarmClockModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuAlarmClockModel(pGetModelHandler(), config, channel);
}

size_t QLuAlarmClockModel::GetConfigSize()
{
    return cConfigSize;
}

QByteArray& QLuAlarmClockModel::pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, u16_t appId, GuiId_t guiId,
                                             GuiId_t parentGuiId, u8_t guiPos, u8_t cfg, u8_t snd, u8_t autoTimeBase,
                                             u8_t autoTimeMult, u8_t snoozeTimeBase, u8_t snoozeTimeMult,
                                             u16_t hurryAhead)
{
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    // The record carries no field names, so this order and the widths must match the reads in
    // initConfig one for one.
    s << appId << cfg << snd << autoTimeBase << autoTimeMult << snoozeTimeBase << snoozeTimeMult << hurryAhead
      << builder.u16GetDevCfgSize() << guiId << parentGuiId << guiPos;
    return out;
}

bool QLuAlarmClockModel::initConfig(const QByteArray& config, u16_t channel)
{
    QLuLogger rec(LU_POS, enLogItemAlarmClock, enLogModeVerbose);
    CheckChannelChange(channel);
    QByteArray copy = config;
    QDataStream s(copy);
    s.setByteOrder(QDataStream::BigEndian);
    CfgGetAppId(rec, __LINE__, nullptr, s, m_functionCode, enAppId);
    CfgGetU8(rec, __LINE__, "Cfg", s, m_u8Cfg);
    u8_t snd = 0;
    CfgGetU8(rec, __LINE__, "Snd", s, snd);
    // A larger number is cut, not refused: 12 becomes 7.
    m_u32Sound = qMin(snd, u8_t(cMaxSound));
    u8_t timeBase = 0;
    u8_t timeMult = 0;
    CfgGetU8(rec, __LINE__, "TimeBase", s, timeBase);
    CfgGetU8(rec, __LINE__, "TimeMult", s, timeMult);
    // The first pair of base and multiplier is the auto-deactivate time, the second the snooze
    // time. The limit keeps the result within a signed 32-bit number.
    m_u32CfgAutoDeactivateTime = u32_t(TimeBaseToMs(timeBase, timeMult, cTimerLimitMs, &rec));
    CfgGetU8(rec, __LINE__, "TimeBase", s, timeBase);
    CfgGetU8(rec, __LINE__, "TimeMult", s, timeMult);
    m_u32CfgSnoozeTime = u32_t(TimeBaseToMs(timeBase, timeMult, cTimerLimitMs, &rec));
    u16_t hurryAhead = 0;
    CfgGetU16(rec, __LINE__, "HurryAhead", s, hurryAhead);
    // 400 in the record becomes 359.
    m_u16HurryAhead = qMin(hurryAhead, u16_t(cMaxHurryAhead));
    setAutoDeactivateCounter(m_u32CfgAutoDeactivateTime);
    setSnoozeCounter(m_u32CfgSnoozeTime);

    int endPos = 0;
    u16_t devCfgSize = 0;
    CfgGetDevCfg(rec, __LINE__, s, endPos, devCfgSize, m_guiId, m_parentGuiId, m_u8GuiPos, channel);

    // Both command data points are created whatever the value type is, so the clock can be
    // acknowledged and snoozed even when the selector is invalid.
    boCreateDpt(QStringLiteral("Obj_Quittierung"), EMIB::DPTOperationFlags(1), cDptQuittierung, eDPT_Switch,
                MakeDPTFlags(eDPT_Switch), true, false);
    boCreateDpt(QStringLiteral("Obj_Snooze"), EMIB::DPTOperationFlags(1), cDptSnooze, eDPT_Switch,
                MakeDPTFlags(eDPT_Switch), true, false);
    // The controller's updatedDataByModel switches on these same two indices.
    subscribeToData(&m_Controller, cDptQuittierung, cDptQuittierung);
    subscribeToData(&m_Controller, cDptSnooze, cDptSnooze);

    // The selector is the low four bits of the byte: 0x25 gives 5, eDPT_u16_t. Values 8 to 15 all
    // become cDptTypeInvalid.
    const u32_t selector = qMin(u32_t(m_u8Cfg & 0x0F), u32_t(cDptTypeInvalid));
    m_PersistentConfig.m_enDPTType = selector;
    const DPTTyp_t typ = dptTypeOf(selector);
    if (typ != eDPT_ListEnd) {
        const DPTFlags_t accepted =
            MakeDPTFlags(eDPT_u8_t, eDPT_u16_t, eDPT_Switch, eDPT_Scaling, eDPT_Scene_Control, eDPT_KNX_Float);
        boCreateDpt(QStringLiteral("Obj_Wert"), EMIB::DPTOperationFlags(2), cDptWert, typ, accepted, false, false);
        boCreateDpt(QStringLiteral("Obj_Wert_Voreilend"), EMIB::DPTOperationFlags(2), cDptWertVoreilend, typ, accepted,
                    false, false);
    } else {
        // The configuration goes on without value data points and still returns true.
        LU_LOG(enLogItemAlarmClock, enLogModeError, QStringLiteral("ERROR: wrong type of data point: %1 ").arg(selector));
    }
    // Stays an invalid QVariant when there is no value data point to ask.
    QVariant initial;
    if (typ != eDPT_ListEnd)
        getDataPointValue(cDptWert, initial);
    // All four values of each weekday start from the data point's value, before the user has set
    // one.
    for (sAlarmWeekDay_t& wd : m_PersistentConfig.WEEKDAYS)
        wd.vReleaseValue = wd.vSnoozeValue = wd.vDeactivateValue = wd.vHurryAheadValue = initial;
    m_boPersistentConfigured = true;
    return true;
}

// Replaces the working time only; m_u32CfgAutoDeactivateTime keeps what the record said.
void QLuAlarmClockModel::setAutoDeactivateCounter(u32_t ms)
{
    LU_LOG(enLogItemAlarmClock, enLogModeVerbose, QStringLiteral("Setze AutoQuittCounter auf %1 ms").arg(ms));
    m_u32AutoDeactivateTime = ms;
}

// As above for snooze: m_u32CfgSnoozeTime is left alone.
void QLuAlarmClockModel::setSnoozeCounter(u32_t ms)
{
    LU_LOG(enLogItemAlarmClock, enLogModeVerbose, QStringLiteral("Setze SnoozeCounter auf %1 ms").arg(ms));
    m_u32SnoozeTime = ms;
}
