/*
 * Writes and reads the binary record that sets up the weekly time switch. pBuildConfig and
 * initConfig are mirror images: id, text offsets, a settings byte, four programs with their time
 * blocks, device data, then the texts. Both work as one big-endian stream without field marks, so
 * a field added, dropped or moved on one side must change on the other too. initConfig creates
 * each program's data point before readTimeBlock fills its blocks, because that also sets the data
 * point's value.
 */
#include <QDataStream>
#include <QIODevice>

#include "ipc/value/LuDPTCodec.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/wochenuhr/LuWochenSchaltUhrMVC.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"

namespace {

enum : int { cMinRecordSize = 184, cTextMax = 160 };
// Fits the four bits a value type has in the record. It must stay a number that ValueTypeToDptTyp
// turns into eDPT_ListEnd, since readTimeBlock looks the type up again.
enum : u8_t { cValueTypeInvalid = 8 };

struct sValueLimits_t
{
    double dMin;
    double dMax;
};

// The value types whose accepted range is narrower than that of their data point type.
bool boValueLimits(u8_t valueType, sValueLimits_t& out)
{
    // out is left untouched when there are no limits, so callers have to test the result before
    // using it.
    switch (valueType) {
    case 3:
        out = {0.0, 63.0};
        return true;
    case 6:
        out = {-5.0, 5.0};
        return true;
    case 7:
        out = {0.0, 45.0};
        return true;
    default:
        return false;
    }
}

// The 32-bit field as the reader takes it back: KNX floats in the low 16 bits, high bits 0.
u32_t u32RecordValue(u8_t valueType, const QVariant& value)
{
    const DPTTyp_t typ = ValueTypeToDptTyp(valueType);
    // Widened from an unsigned 16-bit value, so the sign bit of a negative KNX float does not
    // spread into the high half.
    return typ == eDPT_ListEnd ? 0 : u32_t(u16FromVariantByType(typ, value));
}

} // namespace

QLuBasicModel* QLuWochenUhrModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuWochenUhrModel(pGetModelHandler(), config, channel);
}

// Every text offset must leave room for at least one character.
size_t QLuWochenUhrModel::GetConfigSize()
{
    return cMinRecordSize;
}

QByteArray& QLuWochenUhrModel::pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId,
                                            GuiId_t guiId, GuiId_t parentGuiId, u8_t pos, const QString& text1,
                                            const QString& text2, const QString& text3, const QString& text4, u8_t cfg,
                                            const Wochenprogramm& wp1, const Wochenprogramm& wp2,
                                            const Wochenprogramm& wp3, const Wochenprogramm& wp4)
{
    QLuLogger rec(LU_POS, enLogItemConfig, enLogModeVerbose);
    rec.addText(QStringLiteral("QLuWochenUhrModel::pBuildConfig"));
    const QStringList texts{text1, text2, text3, text4};
    QList<u16_t> offsets;
    // The offsets stand ahead of the texts in the record, so they have to be known before the
    // first byte is written.
    builder.calcTxtOffsetList(offsets, texts);
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    s << u16_t(appId);
    for (u16_t offset : std::as_const(offsets))
        s << offset;
    s << cfg;
    for (const Wochenprogramm* pWp : {&wp1, &wp2, &wp3, &wp4}) {
        // Value type in bits 0-3, active in bit 4, random in bit 5: type 3, active and without
        // random gives 0x13.
        s << u8_t((pWp->u8ValueType & 0x0F) | (pWp->m_boIsActive ? 0x10 : 0) | (pWp->m_boIsRandomActive ? 0x20 : 0));
        for (const sTimeBlock_t& tb : pWp->m_TimeBlock) {
            // Status in bits 0-1, astro in bit 2, lock status in bits 4-5: status 2 with astro on
            // and lock status 1 gives 0x02 + 0x04 + 0x10 = 0x16. readTimeBlock takes it apart with
            // the same masks.
            const u8_t tbConfig = u8_t((int(tb.enTimeBlockStatus) & 3) | (tb.boAstroStatus ? 0x04 : 0)
                                       | ((int(tb.enAstroLockStatus) & 3) << 4));
            s << tb.u8SwitchHour << tb.u8SwitchMin << tb.u8ActiveWeekDays << tbConfig
              << u32RecordValue(pWp->u8ValueType, tb.vValue) << tb.u8AstroLockTimeHour << tb.u8AstroLockTimeMin;
        }
    }
    s << builder.u16GetDevCfgSize() << guiId << parentGuiId << pos;
    builder.writeTxtListLog(rec, s, texts);
    rec.addHexDump("Cfg=", reinterpret_cast<const u8_t*>(out.constData()), int(s.device()->pos()), ' ');
    return out;
}

bool QLuWochenUhrModel::initConfig(const QByteArray& config, u16_t channel)
{
    QLuLogger rec(LU_POS, enLogItemWochenSchaltUhr, enLogModeVerbose);
    QByteArray copy = config;
    QDataStream s(copy);
    s.setByteOrder(QDataStream::BigEndian);
    CfgGetAppId(rec, __LINE__, nullptr, s, m_functionCode, enAppId);
    // A 200-byte record allows offsets up to 16. The lower bound matters for short records: 100 -
    // 184 = -84 would otherwise turn into 65452 as an unsigned 16-bit number.
    const u16_t maxOffset = u16_t(qBound(0, int(copy.size()) - int(cMinRecordSize), 0xFFFF));
    static const char* const s_apszOffsetNames[cProgramCount] = {"Function1", "Function2", "Function3", "Function4"};
    u16_t offsets[cProgramCount] = {};
    for (int p = 0; p < cProgramCount; ++p)
        CfgGetOffset(rec, __LINE__, s_apszOffsetNames[p], s, offsets[p], maxOffset);
    u8_t cfg = 0;
    CfgGetU8(rec, __LINE__, "Cfg", s, cfg);

    for (int p = 0; p < cProgramCount; ++p) {
        Wochenprogramm& wp = m_Wochenprogramm[p];
        // Programs count from 0 and their data points from 2, so program 3 sends on data point 5.
        const eDptIndex_t index = eDptIndex_t(cDptFirstOutput + p);
        u8_t wpConfig = 0;
        CfgGetU8(rec, __LINE__, "WPCfg", s, wpConfig);
        wp.setRandomFunctionActive((wpConfig & 0x20) != 0, false);
        wp.u8ValueType = wpConfig & 0x0F;
        const DPTTyp_t typ = ValueTypeToDptTyp(wp.u8ValueType);
        sValueLimits_t limits{};
        const bool boLimited = boValueLimits(wp.u8ValueType, limits);
        if (typ != eDPT_ListEnd) {
            boCreateDpt(
                QStringLiteral("WPObj%1-%2").arg(p).arg(DPTTypToName(typ)), EMIB::DPTOperationFlags(2), index, typ,
                MakeDPTFlags(eDPT_u8_t, eDPT_u16_t, eDPT_Scene_Control, eDPT_Switch, eDPT_Scaling, eDPT_KNX_Float),
                false, false);
            // The scene number keeps the width of its data point; only its block values are bounded.
            if (typ == eDPT_KNX_Float && boLimited) {
                if (QLuBasicDataPoint* pDpt = pGetDataPoint(index)) {
                    pDpt->setMinimum(limits.dMin);
                    pDpt->setMaximum(limits.dMax);
                }
            }
        } else {
            // Reading goes on despite the bad type, because the program's blocks still have to be
            // taken from the stream for the next program to start at the right byte.
            wp.u8ValueType = cValueTypeInvalid;
            LU_LOG(enLogItemConfig, enLogModeWarning, QStringLiteral("Fehlerhafter Wertetyp"));
        }
        wp.setModel(this);
        wp.setDptIndex(index);
        for (quint8 b = 0; b < Wochenprogramm::cTimeBlockCount; ++b)
            readTimeBlock(rec, s, p, b);
        // Applied last, when value type, data point and blocks of the program are in place.
        wp.setActive((wpConfig & 0x10) != 0, false);
    }

    int endPos = 0;
    u16_t devCfgSize = 0;
    CfgGetDevCfg(rec, __LINE__, s, endPos, devCfgSize, m_guiId, m_parentGuiId, m_u8GuiPos, channel);
    // GetGuiPos therefore returns the record's position plus 2: a stored 3 becomes 5. Building a
    // new record from it would add the shift once more.
    m_u8GuiPos = u8_t(m_u8GuiPos + 2);
    // Cuts off the fixed part, so that the text offsets count from the first text byte. The stream
    // is not used after this.
    copy.remove(0, qMin(endPos, int(copy.size())));
    static const char* const s_apszTextNames[cProgramCount] = {"Fct1", "Fct2", "Fct3", "Fct4"};
    m_FunctionTexts.clear();
    for (int p = 0; p < cProgramCount; ++p) {
        QString text;
        CfgGetTxt(rec, __LINE__, s_apszTextNames[p], copy, offsets[p], text, cTextMax);
        // Appended even when the text could not be read, since the list index is the program
        // number.
        m_FunctionTexts.append(text);
    }

    boCreateDpt(QStringLiteral("Obj_Abwesenheit"), EMIB::DPTOperationFlags(3), cDptAbsence, eDPT_Switch, false, false);
    // A provisional "present"; the real state follows from doPreRun, once the dates are compared
    // with the clock.
    SetDataPoint(cDptAbsence, false, true);
    subscribeToData(&m_Controller, cDptAbsence, cDptAbsence);

    // Two bits plus one give 1 to 4, so the count cannot run past the program array: cfg 0xB0
    // means four programs, and its top bit sets the overwrite flag.
    m_PersistentConfig.m_ChannelCount = u8_t(((cfg >> 4) & 3) + 1);
    m_boOverwritePersistentData = (cfg & 0x80) != 0;
    m_boConfigured = true;
    return true;
}

void QLuWochenUhrModel::readTimeBlock(QLuLogger& rec, QDataStream& s, int program, quint8 block)
{
    Wochenprogramm& wp = m_Wochenprogramm[program];
    u8_t hour = 0;
    u8_t minute = 0;
    u8_t weekDays = 0;
    u8_t tbConfig = 0;
    CfgGetU8(rec, __LINE__, "switchHour", s, hour);
    CfgGetU8(rec, __LINE__, "switchMin", s, minute);
    CfgGetU8(rec, __LINE__, "ActiveWeekDays", s, weekDays);
    CfgGetU8(rec, __LINE__, "TBconfig", s, tbConfig);
    wp.setTimeBlockStatus(block, tbConfig & 3, false);
    wp.setAstroStatus(block, (tbConfig & 0x04) != 0, false);
    wp.setAstroLockStatus(block, (tbConfig >> 4) & 3, false);
    wp.setSwitchHour(block, hour, false);
    wp.setSwitchMinute(block, minute, false);
    wp.setActiveWeekDays(block, weekDays, false);

    // An invalid value type reads its values as bytes; the program cannot send them anyway.
    const DPTTyp_t typ = ValueTypeToDptTyp(wp.u8ValueType);
    QVariant value;
    // Takes four bytes whatever the type, so the fields behind it stay aligned even for an invalid
    // one.
    CfgGetDptValueI32(rec, __LINE__, "ObjValue", s, value, typ == eDPT_ListEnd ? eDPT_u8_t : typ);
    sValueLimits_t limits{};
    if (boValueLimits(wp.u8ValueType, limits)) {
        const double d = value.toDouble();
        // For value type 7 a stored 50 becomes 45, for type 3 a 70 becomes 63. The replacement
        // keeps the kind of number the data point uses, a double for KNX floats and an unsigned
        // integer otherwise.
        const double bounded = qBound(limits.dMin, d, limits.dMax);
        if (bounded != d) {
            LU_LOG(enLogItemConfig, enLogModeWarning, QStringLiteral("ungültiger Wert!"));
            value = typ == eDPT_KNX_Float ? QVariant(bounded) : QVariant(uint(bounded));
        }
    }
    wp.setTimeBlockValue(block, value);
    // Runs once per block, each overwriting the one before, so the last block's value is what
    // remains.
    SetDataPoint(eDptIndex_t(cDptFirstOutput + program), value, true);

    u8_t lockHour = 0;
    u8_t lockMinute = 0;
    // Read only now because these two bytes follow the value in the record.
    CfgGetU8(rec, __LINE__, "AstroLockTimeHour", s, lockHour);
    CfgGetU8(rec, __LINE__, "AstroLockTimeMin", s, lockMinute);
    wp.setAstroLockTimeHour(block, lockHour, false);
    wp.setAstroLockTimeMinute(block, lockMinute, false);
}
