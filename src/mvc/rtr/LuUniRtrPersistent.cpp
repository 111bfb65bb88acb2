// The user's choices of a room temperature controller that survive a restart: their block in
// the persistent-data file, the replay into the core and the store after each change.
#include "mvc/rtr/LuUniRtrMVC.h"

#include <QSettings>

#include <climits>
#include <cstring>

#include "mvc/handler/LuModelHandler.h"
#include "util/LuLog.h"
#include "util/LuPersistentBlock.h"
#include "util/LuSettings.h"

namespace {
const int cPersistentVersion = 1;
const QString s_strGroupPrefix = QStringLiteral("UniRtr");
// ucConfig2: bit 2 switches the mechanism on; bit 3 drops the stored block after a
// first-time clear of the bus access unit.
enum : u8_t { cPersistenceOn = 0x04, cIgnoreAfterFirstTimeClear = 0x08 };
// ucConfig1: both directions; ucConfig2: switch-over by request.
enum : u8_t { cBothDirections = 0x03, cSwitchOverMask = 0x60, cSwitchOverByRequest = 0x40 };
enum : u8_t { cCoreCooling = 0, cCoreHeating = 1 };
enum : u8_t { cHvacHeating = 0x20 };
enum : u8_t { cNothingStored = 0xFF, cOpModeFirst = 1, cOpModeLast = 4 };

RIO_Variant_t byteValue(u8_t value)
{
    RIO_Variant_t v;
    v.ulValue = 0;
    v.ucValue = value;
    return v;
}

u8_t coreByte(const RTC_Instance_t* pInstance, RIO_eDataPoint_t dp)
{
    return RTC_GetDataPointValue(pInstance, dp).ucValue;
}

// The fan mode and level belong to the direction the core runs now; a fan coil on the other
// direction's stage must neither get them nor hand them over.
bool boFanCoilServesDirection(const RTC_Instance_t* pInstance, const RTC_Config_t& c)
{
    if (pInstance->sMode.ucHeatCool == cCoreHeating)
        return c.ucControllerTypeHeating == RTC_CTRL_PI_FAN_COIL
            || c.ucControllerTypeAddHeating == RTC_CTRL_PI_FAN_COIL;
    if (pInstance->sMode.ucHeatCool == cCoreCooling)
        return c.ucControllerTypeCooling == RTC_CTRL_PI_FAN_COIL
            || c.ucControllerTypeAddCooling == RTC_CTRL_PI_FAN_COIL;
    return false;
}

bool boFollowsChoice(eDptIndex_t dp)
{
    switch (dp) {
    case RIO_ON_OFF:
    case RIO_OPMODE_NORMAL:
    case RIO_FAN_LEVEL_MAN:
    case RIO_CURRENT_SETPOINT_STEP_RES:
    case RIO_FAN_LEVEL_RES:
    case RIO_HVAC_STATUS:
        return true;
    default:
        return false;
    }
}
}

bool QLuUniRtrModel::boOverwritePersistentData() const
{
    return false;
}

QString QLuUniRtrModel::strGetPersistentKey() const
{
    return s_strGroupPrefix + QString::number(u16GetChannel());
}

void QLuUniRtrModel::writePersistentData()
{
    writePersistentData(*pGetPersistentSettings(), strGetPersistentKey(), m_sPersistentData);
}

bool QLuUniRtrModel::readPersistentRecord(QByteArray& data)
{
    sPersistentConfig_tag block = m_sPersistentData;
    if (!readPersistentData(*pGetPersistentSettings(), strGetPersistentKey(), block))
        return false;
    data = QByteArray(reinterpret_cast<const char*>(&block), int(sizeof(block)));
    return true;
}

void QLuUniRtrModel::applyPersistentData(QByteArray& data)
{
    if (data.size() != int(sizeof(m_sPersistentData))) {
        LU_LOG(enLogItemModelHandler, enLogModeError,
               QStringLiteral("QLuUniRtrModel::applyPersistentData: '%1' record of %2 bytes, not %3; defaults kept")
                   .arg(strGetPersistentKey())
                   .arg(data.size())
                   .arg(sizeof(m_sPersistentData)));
        return;
    }
    const QLuModelHandler* pHandler = pGetModelHandler();
    if ((m_sConfig.ucConfig2 & cIgnoreAfterFirstTimeClear) && pHandler && pHandler->boIsFirstTimeClear()) {
        LU_LOG(enLogItemModelHandler, enLogModeVerbose,
               QStringLiteral("QLuUniRtrModel::applyPersistentData: '%1' ignored after a first-time clear")
                   .arg(strGetPersistentKey()));
        return;
    }
    std::memcpy(&m_sPersistentData, data.constData(), sizeof(m_sPersistentData));
}

bool QLuUniRtrModel::readPersistentData(QSettings& settings, const QString& group, sPersistentConfig_tag& out)
{
    const QString owner = QStringLiteral("QLuUniRtrModel::readPersistentData");
    QLuPersistentBlockReader reader(settings, group, owner);
    // Without a version nothing is stored.
    int version = -1;
    reader.readIntOrDefault("VERSION", INT_MIN, INT_MAX, version);
    if (version == -1)
        return false;
    if (version != cPersistentVersion) {
        LU_LOG(enLogItemModelHandler, enLogModeError, QStringLiteral("%1: unknown version %2").arg(owner).arg(version));
        return false;
    }
    // Each field is the low byte of the number in the file; the adjustment is its two's
    // complement. Values are checked where they are replayed. A key that is missing or no
    // number keeps its default: the others are still the user's settings.
    int adjustment = u8_t(out.scManualAdjustment), fanMan = out.ucFanMan, fanLevel = out.ucFanLevelRes,
        onOff = out.ucOnOff, heatCool = out.ucHeatCool, opMode = out.ucOpMode;
    reader.readIntOrDefault("scManualAdjustment", INT_MIN, INT_MAX, adjustment);
    reader.readIntOrDefault("ucFanMan", INT_MIN, INT_MAX, fanMan);
    reader.readIntOrDefault("ucFanLevelRes", INT_MIN, INT_MAX, fanLevel);
    reader.readIntOrDefault("ucOnOff", INT_MIN, INT_MAX, onOff);
    reader.readIntOrDefault("ucHeatCool", INT_MIN, INT_MAX, heatCool);
    reader.readIntOrDefault("ucOpMode", INT_MIN, INT_MAX, opMode);
    out.scManualAdjustment = i8_t(u8_t(adjustment));
    out.ucFanMan = u8_t(fanMan);
    out.ucFanLevelRes = u8_t(fanLevel);
    out.ucOnOff = u8_t(onOff);
    out.ucHeatCool = u8_t(heatCool);
    out.ucOpMode = u8_t(opMode);
    return true;
}

bool QLuUniRtrModel::writePersistentData(QSettings& settings, const QString& group, const sPersistentConfig_tag& in)
{
    settings.beginGroup(group);
    settings.setValue(QStringLiteral("VERSION"), cPersistentVersion);
    settings.setValue(QStringLiteral("scManualAdjustment"), int(u8_t(in.scManualAdjustment)));
    settings.setValue(QStringLiteral("ucFanLevelRes"), int(in.ucFanLevelRes));
    settings.setValue(QStringLiteral("ucFanMan"), int(in.ucFanMan));
    settings.setValue(QStringLiteral("ucHeatCool"), int(in.ucHeatCool));
    settings.setValue(QStringLiteral("ucOnOff"), int(in.ucOnOff));
    settings.setValue(QStringLiteral("ucOpMode"), int(in.ucOpMode));
    settings.endGroup();
    return true;
}

void QLuUniRtrModel::initPersistentDefaults()
{
    m_sPersistentData.scManualAdjustment = 0;
    m_sPersistentData.ucFanMan = 0;
    m_sPersistentData.ucFanLevelRes = 0;
    m_sPersistentData.ucOnOff = cNothingStored;
    m_sPersistentData.ucHeatCool = cNothingStored;
    m_sPersistentData.ucOpMode = cNothingStored;
}

void QLuUniRtrModel::updatePersistentFromCore()
{
    sPersistentConfig_tag& p = m_sPersistentData;
    p.scManualAdjustment = i8_t(coreByte(m_pRtcInstance, RIO_CURRENT_SETPOINT_STEP_RES));
    p.ucOnOff = coreByte(m_pRtcInstance, RIO_ON_OFF);
    p.ucHeatCool = (coreByte(m_pRtcInstance, RIO_HVAC_STATUS) & cHvacHeating) ? 1 : 0;
    p.ucOpMode = coreByte(m_pRtcInstance, RIO_OPMODE_NORMAL);
    if (boFanCoilServesDirection(m_pRtcInstance, m_sConfig)) {
        p.ucFanMan = coreByte(m_pRtcInstance, RIO_FAN_LEVEL_MAN);
        if (p.ucFanMan == 1)
            p.ucFanLevelRes = coreByte(m_pRtcInstance, RIO_FAN_LEVEL_RES);
    }
}

void QLuUniRtrModel::storePersistentOnChange(eDptIndex_t dp)
{
    if (!boPersistenceActive() || !m_boPersistentRestored || m_boPersistentReplaying || !boFollowsChoice(dp))
        return;
    updatePersistentFromCore();
    if (QLuModelHandler* pHandler = pGetModelHandler())
        pHandler->writePersistentSettings(this);
}

void QLuUniRtrModel::GetPersistentDataForRtc()
{
    if (!boPersistenceActive())
        return;
    LU_LOG(enLogItemDpt, enLogModeSpare, QStringLiteral("LuUniRtrMVC: Persistente Daten werden wiederhergestellt."));
    // The replayed requests make the core compute a new set point, which comes back here
    // before the replay ends: marked restored now, that write starts no second replay, and
    // while the replay runs no write stores the record half replayed.
    m_boPersistentRestored = true;
    m_boPersistentReplaying = true;
    const sPersistentConfig_tag p = m_sPersistentData;
    const RTC_Config_t& c = m_sConfig;
    if ((c.ucConfig1 & cBothDirections) == cBothDirections && (c.ucConfig2 & cSwitchOverMask) == cSwitchOverByRequest
        && p.ucHeatCool < 2)
        writeIntoCore(RIO_SWITCH_HEATING_COOLING_REQ, byteValue(p.ucHeatCool));
    if (p.ucOnOff < 2)
        writeIntoCore(RIO_ON_OFF_REQ, byteValue(p.ucOnOff));
    if (boFanCoilServesDirection(m_pRtcInstance, c)) {
        writeIntoCore(RIO_FAN_LEVEL_MAN, byteValue(p.ucFanMan));
        WriteDataPoint(RIO_FAN_LEVEL_MAN, p.ucFanMan != 0, true, false, false);
        if (p.ucFanMan == 1) {
            // A replayed fan level is no user's request for comfort.
            m_pRtcInstance->sStateMachine.ucComfortOnRequest = 0;
            writeIntoCore(RIO_FAN_LEVEL_REQ, byteValue(p.ucFanLevelRes));
            m_pRtcInstance->sStateMachine.ucComfortOnRequest = 1;
            WriteDataPoint(RIO_FAN_LEVEL_REQ, uint(p.ucFanLevelRes), true, false, false);
        }
    }
    if (p.ucOpMode >= cOpModeFirst && p.ucOpMode <= cOpModeLast) {
        writeIntoCore(RIO_OPMODE_NORMAL, byteValue(p.ucOpMode));
        WriteDataPoint(RIO_OPMODE_NORMAL, uint(p.ucOpMode), true, false, true);
    }
    // The file may hold more than the user can choose; the core takes the adjustment as it
    // comes, so it is limited here as the core limits a request.
    const i8_t scAdjustment = RTC_LimitManualSteps(m_pRtcInstance, p.scManualAdjustment);
    if (scAdjustment != p.scManualAdjustment)
        LU_LOG(enLogItemRtr, enLogModeWarning,
               QStringLiteral("WARNING: UniRtr Ch %1: stored manual adjustment %2 lies beyond the manual limits; "
                              "replayed as %3")
                   .arg(u16GetChannel())
                   .arg(int(p.scManualAdjustment))
                   .arg(int(scAdjustment)));
    writeIntoCore(RIO_CURRENT_SETPOINT_STEP_RES, byteValue(u8_t(scAdjustment)));
    WriteDataPoint(RIO_CURRENT_SETPOINT_STEP_RES, int(scAdjustment), true, false, false);
    m_boPersistentReplaying = false;
}

bool QLuUniRtrModel::boPersistenceActive() const
{
    return (m_sConfig.ucConfig2 & cPersistenceOn) && m_boRunsController;
}

const QLuUniRtrModel::sPersistentConfig_tag& QLuUniRtrModel::persistentData() const
{
    return m_sPersistentData;
}

bool QLuUniRtrModel::boPersistentRestored() const
{
    return m_boPersistentRestored;
}
