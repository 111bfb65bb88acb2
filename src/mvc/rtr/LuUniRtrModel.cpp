/*
 * Connects one room temperature controller channel to the RTC core. A big-endian record is decoded
 * into the core's configuration, and the data points that the unit's role needs are created and
 * subscribed to the controller. Bus values, replayed choices and timer expiries enter the core
 * through callCore; values coming out pass through WriteDataPoint to the data point, the bus, the
 * state evaluation and the persistent store. Both directions share m_iCoreCalls and m_boReplayDue,
 * which hold back the replay of stored choices until no core call is running, and m_iCoreWriteDp,
 * which marks the core's own writes. The record has to be decoded before the core is initialised,
 * and the core starts only in doPreRun.
 */
#include "mvc/rtr/LuUniRtrMVC.h"

#include <QDataStream>
#include <QIODevice>

#include "mvc/handler/LuModelHandler.h"
#include "mvc/rtr/LuUniRtrConvert.h"
#include "mvc/rtr/LuUniRtrInstanceHandler.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"
#include "util/LuSecrets.h"
#include "util/LuValueKeys.h"

namespace {
// cMinRecordSize also serves as the base for the largest title offset that initConfig accepts, so
// it has to follow any change of the record layout.
enum : int { cMinRecordSize = 113, cTitleMax = 160, cLogDumpMax = 256 };
// Bits 4 and 5 of the HVAC status: 0x30 is heating with a dew alarm, 0x10 is cooling with a dew
// alarm.
enum : u8_t { cHvacDew = 0x10, cHvacHeating = 0x20 };
// The core marks a temperature or set point it does not have yet with 32767 hundredths.
constexpr double cCoreNoValueLimit = 327.0;

// Only these data points can carry the core's "no value yet" mark. 32767 hundredths arrive as
// 327.67 and exceed the limit of 327.0, while 21.5 passes; a large number on another data point is
// left alone.
bool boIsTemperatureDpt(eDptIndex_t dp)
{
    return dp == RIO_ACTUAL_TEMP || dp == RIO_CURRENT_SETPOINT || dp == RIO_CURRENT_SETPOINT_SUB;
}

// Core writes to these data points make WriteDataPoint evaluate the state again. Seven of them are
// inputs of enGetRtrState; RIO_SWITCH_HEATING_COOLING is not read there, since the direction comes
// from the HVAC status. A new input of enGetRtrState belongs in this list too, or the state goes
// stale after a core write.
bool boChangesState(eDptIndex_t dp)
{
    switch (dp) {
    case RIO_ON_OFF:
    case RIO_MALFUNCTION_EXTERNAL_ACTTEMP:
    case RIO_OPMODE_OVERRIDE:
    case RIO_WINDOWCONTACT:
    case RIO_PRESENCEDETECTOR:
    case RIO_SWITCH_HEATING_COOLING:
    case RIO_CONDENSATE_ALERT:
    case RIO_HVAC_STATUS:
        return true;
    default:
        return false;
    }
}
}

// The core lives inside the model as m_sRtcInstance and m_pRtcInstance points to it.
// m_iCoreWriteDp starts at -1, the number that also ends the data point table, so it matches no
// data point.
QLuUniRtrModel::QLuUniRtrModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel)
    : QLuListElementModel(parent, config, channel)
    , m_functionCode(0)
    , m_guiId(0)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_Controller(nullptr)
    , m_enLastRtrState(enRtrStateUnknown)
    , m_pRtcInstance(&m_sRtcInstance)
    , m_sRtcInstance{}
    , m_sConfig{}
    , m_boRunsController(false)
    , m_boFanEntryHeating(false)
    , m_boFanEntryCooling(false)
    , m_boSwitchEntry(false)
    , m_boFahrenheitCfg(false)
    , m_boEcoEntry(false)
    , m_boOnOffEntry(false)
    , m_boSetpointEntry(false)
    , m_pInstanceHandler(nullptr)
    , m_iInstanceNumber(0)
    , m_boPersistentRestored(false)
    , m_sPersistentData{}
    , m_iCoreWriteDp(-1)
{
    setController(&m_Controller);
    LU_LOG(enLogItemRtr, enLogModeVerbose,
           QStringLiteral("size %1 data: %2").arg(config.size()).arg(strMaskedHex(config.left(cLogDumpMax))));
    // Has to come before RTC_InitInstance, which is handed m_sConfig and would otherwise see only
    // zeros.
    initConfig(config, channel);
    RTC_InitInstance(m_pRtcInstance, &m_sConfig);
}

// The core's timers go before the controller that runs them; pending callbacks find no model.
QLuUniRtrModel::~QLuUniRtrModel()
{
    RTC_Stop(m_pRtcInstance);
    // The handler is held as a plain pointer and used here, so it must outlive the models
    // registered with it.
    if (m_pInstanceHandler)
        m_pInstanceHandler->UnregisterInstance(this);
}

// The new model is not registered with an instance handler yet; setInstanceHandler does that as a
// separate step.
QLuBasicModel* QLuUniRtrModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuUniRtrModel(pGetModelHandler(), config, channel);
}

size_t QLuUniRtrModel::GetConfigSize()
{
    return cMinRecordSize;
}

// Writes a record that initConfig can read back, filling only the two configuration bytes, the
// title and the device data. The rest is zero, which includes ucConfig2 at offset 4, so a model
// built from such a record has its persistence switched off.
QByteArray& QLuUniRtrModel::pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId,
                                         u8_t ucConfigUi1, u8_t ucConfigSubstation, GuiId_t guiId, GuiId_t parentGuiId,
                                         u8_t pos, const QString& title)
{
    QLuLogger rec(LU_POS, enLogItemConfig, enLogModeVerbose);
    rec.addText(QStringLiteral("QLuUniRtrModel::pBuildConfig"));
    u16_t titleOffset = 0;
    builder.getTextOffset(titleOffset);
    out.clear();
    QDataStream s(&out, QIODevice::WriteOnly);
    // Must agree with the byte order set in initConfig, or the 16-bit fields would be read back
    // swapped.
    s.setByteOrder(QDataStream::BigEndian);
    const auto zeros = [&s](int count) {
        for (int i = 0; i < count; ++i)
            s << u8_t(0);
    };
    s << u16_t(appId);
    zeros(4);
    s << ucConfigUi1;
    // The application id takes bytes 0 and 1, four zeros follow, and ucConfigUi1 sits at offset 6.
    // These 72 zeros fill offsets 7 to 78, so that ucConfigSubstation lands at 79.
    zeros(79 - 7);
    s << ucConfigSubstation;
    // Fills offsets 80 to 100, which puts the title offset at 101. The single zero after it is the
    // colour scheme byte.
    zeros(101 - 80);
    s << titleOffset << u8_t(0);
    s << builder.u16GetDevCfgSize() << guiId << parentGuiId << pos;
    builder.writeTxtLog(rec, s, title);
    rec.addHexDump("Cfg=", reinterpret_cast<const u8_t*>(out.constData()), int(s.device()->pos()), ' ');
    return out;
}

// Unknown keys leave v untouched, and doValueChain relies on that to tell whether the key was
// answered. An answer of 0 is still a valid QVariant and counts as one.
QVariant& QLuUniRtrModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeyTitle:
    case enKeyName:
        v = m_strTitle;
        break;
    case enKeyFunctionTxt:
        v = tr("Einstellen...", "Funktionstext UniRTRMenu");
        break;
    case enKeyFunctionIcon:
        v = uint(enPixFocusTempc);
        break;
    case enKeyOperationMode:
        v = 0;
        break;
    // The entry needs the configuration bit, a received temperature and a state of presence or
    // comfort. Asking for the state evaluates it afresh, so reading this key can also update the
    // controller.
    case enKeySetpointEntryShown: {
        bool boShown = false;
        if (m_Controller.boTempReceived()) {
            const enRtrState_t state = enGetRtrState();
            boShown = m_boSetpointEntry && (state == enRtrStatePresence || state == enRtrStateComfort);
        }
        v = boShown;
        break;
    }
    // Same conditions as for the set point entry, but the configuration bit is chosen by the
    // direction running now: a unit with the fan entry for heating only hides it as soon as it
    // cools.
    case enKeyFanEntryShown: {
        bool boShown = false;
        if (m_Controller.boTempReceived()) {
            const enRtrState_t state = enGetRtrState();
            if (state == enRtrStatePresence || state == enRtrStateComfort)
                boShown = boIsCooling() ? m_boFanEntryCooling : m_boFanEntryHeating;
        }
        v = boShown;
        break;
    }
    case enKeyStatusIconAttr:
        v = int(enPixAttributFoc);
        break;
    case enKeyStatusText:
        v = 0;
        break;
    default:
        break;
    }
    return v;
}

// The own answer wins and the base class is asked only if v is still invalid. Callers must
// therefore pass an invalid v, because an old value left in it would be returned as the answer.
QVariant& QLuUniRtrModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuUniRtrModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListElementModel::doValueChain(key, v, sel);
}

// The function always draws in scheme 2, whatever the record's colour scheme says.
u8_t QLuUniRtrModel::u8GetColorScheme() const
{
    return 2;
}

void QLuUniRtrModel::doInit() { }

// The core starts only after the base class is ready. It starts through callCore, so a set point
// it writes while starting cannot set off the replay before RTC_Start has returned.
void QLuUniRtrModel::doPreRun()
{
    QLuListElementModel::doPreRun();
    callCore([this] { RTC_Start(m_pRtcInstance); });
}

u8_t QLuUniRtrModel::u8GetFreigabeMode() const
{
    return 0;
}

bool QLuUniRtrModel::boIstFreigegeben() const
{
    return m_Controller.boOperable();
}

// The table is static because callers keep a pointer into it after the call; the position of an
// entry is its feature number.
const bool* QLuUniRtrModel::pGetFeatureTable() const
{
    static const bool s_aboFeatures[enFeatureCount] = {true, true, false, true, false, false, true, false};
    return s_aboFeatures;
}

// Takes a value through several stages: store it in the data point, send it if the transmit flag
// is set, evaluate the state, start the replay and store the user's choices. The stages after
// sending also run if the data point does not exist or refused the value, because they may depend
// on the core rather than on the data point.
void QLuUniRtrModel::WriteDataPoint(eDptIndex_t dp, const QVariant& value, bool publish, bool confirmed, bool local)
{
    QVariant v = value;
    // Also without the data point (a substation has no RIO_CURRENT_SETPOINT) the core's
    // "no value yet" mark is no set point and must not start the persistent replay.
    const bool boNoValueMark = boIsTemperatureDpt(dp) && v.toDouble() > cCoreNoValueLimit;
    if (ExistsDataPoint(dp, true)) {
        if (boNoValueMark)
            v = LuUniRtr::cKnxFloatInvalid;
        // Marked while the subscribers hear of it, so the controller does not pass the core's
        // own value back into the core; nested core writes restore the outer mark.
        QLuBasicDataPoint* pDpt = pGetDataPoint(dp);
        // Example of nesting: while a subscriber handles a write of data point A, the core may
        // write B. The mark then goes from A to B and back to A, and returns to -1 at the end.
        const eDptIndex_t prev = m_iCoreWriteDp;
        m_iCoreWriteDp = dp;
        const bool boStored = pDpt->setValue(v, publish);
        m_iCoreWriteDp = prev;
        if (!boStored) {
            // Sending now would put the data point's previous value on the bus as the core's.
            LU_LOG(enLogItemRtr, enLogModeError,
                   QStringLiteral("UniRtr Ch %1 Idx %2: value %3 refused by the data point, not sent")
                       .arg(u16GetChannel())
                       .arg(dp)
                       .arg(v.toString()));
        } else if (!(pDpt->getOperationFlags() & EMIB::eDptOpFlagTransmit)) {
            LU_LOG(enLogItemDpt, enLogModeVerbose,
                   QStringLiteral("Ignoring (due to no TransmitEnable) ") + strDptRecord("Tx-Dpt", dp, pDpt));
        } else {
            pDpt->setExtraFlag(local);
            if (pDpt->writeValue(confirmed))
                LU_LOG(enLogItemDpt, enLogModeSpare,
                       strDptRecord("Tx-Dpt", dp, pDpt)
                           + (local ? QStringLiteral(" - Local") : QStringLiteral(" - Remote")));
            else
                LU_LOG(enLogItemDpt, enLogModeError,
                       QStringLiteral("Fehler beim Senden des Datenpunktes Channel %1 Index %2")
                           .arg(u16GetChannel())
                           .arg(dp));
        }
    }
    if (dp == RIO_CURRENT_SETPOINT_SUB) {
        QVariant setpoint;
        // The value stored in the data point decides here, not the argument. Until the controller
        // counts a temperature as received, doValue keeps the set point and fan entries hidden.
        if (getDataPointValue(dp, setpoint).isValid() && setpoint.toDouble() < cCoreNoValueLimit)
            m_Controller.setTempReceived();
    } else if (boChangesState(dp)) {
        // Called for its effect: it refreshes m_enLastRtrState and tells the controller. The
        // result is not needed here.
        enGetRtrState();
    }
    // The first real set point shows that the core is ready for the stored choices. 21.5 starts
    // the replay, 327.67 does not, and once the replay is due or done, further set points change
    // nothing.
    if (dp == RIO_CURRENT_SETPOINT && !m_boPersistentRestored && !m_boReplayDue && !boNoValueMark) {
        LU_LOG(enLogItemDpt, enLogModeSpare,
               QStringLiteral("LuUniRtrMVC: Bedingung für Herstellung persistenter Daten erfüllt. DptIdx: %1; "
                              "CurrentSetpoint: %2")
                   .arg(dp)
                   .arg(v.toDouble()));
        m_boReplayDue = true;
        // Replays at once if no core call is running. If this write comes from inside one, the
        // call returns without effect and callCore makes up for it when the outermost call ends.
        replayWhenCoreReturned();
    }
    storePersistentOnChange(dp);
}

// Bracket for calls that may make the core write data points. The counter allows nesting: if a
// timer expiry leads to a bus write into the core, it goes 1, 2, 1, 0, and a replay that fell due
// in between runs only at 0. Calling the core without the bracket could start the replay in the
// middle of its work.
template <typename Call> void QLuUniRtrModel::callCore(Call call)
{
    ++m_iCoreCalls;
    call();
    --m_iCoreCalls;
    replayWhenCoreReturned();
}

// Replayed choices take this path as well, so the core receives them with the same source as
// values from the bus.
void QLuUniRtrModel::writeIntoCore(RIO_eDataPoint_t dp, RIO_Variant_t value)
{
    callCore([&] { RTC_WriteDataPoint(m_pRtcInstance, dp, value, RTC_SOURCE_KNX); });
}

// The callback is called unchecked and must not be null. Going through callCore lets a set point
// computed on expiry raise the replay without running it inside the timer callback.
void QLuUniRtrModel::expireCoreTimer(RTC_TimerCallback_t pfnCallback, u_int16_t usTimerId)
{
    callCore([&] { pfnCallback(usTimerId, m_pRtcInstance); });
}

void QLuUniRtrModel::replayWhenCoreReturned()
{
    if (m_iCoreCalls > 0 || !m_boReplayDue)
        return;
    // Cleared before the replay, because each writeIntoCore in it ends in this method again and
    // would otherwise start another replay.
    m_boReplayDue = false;
    GetPersistentDataForRtc();
    // The replay returns early when persistence is off and then leaves this flag unset. Setting it
    // here keeps later set points from raising the replay again and again.
    m_boPersistentRestored = true;
}

// True only while WriteDataPoint is storing this very data point, which is when its subscribers
// are told.
bool QLuUniRtrModel::boIsCoreWrite(eDptIndex_t dp) const
{
    return dp == m_iCoreWriteDp;
}

// Collects the inputs from the data points, lets enRtrStateFrom choose the state and passes the
// result on. Although const, it changes m_enLastRtrState and updates the controller on each call;
// use enGetLastRtrState to look without these effects.
enRtrState_t QLuUniRtrModel::enGetRtrState() const
{
    const uint hvac = uDpt(RIO_HVAC_STATUS);
    const uint override = uDpt(RIO_OPMODE_OVERRIDE);
    sRtrStateInputs_t in;
    in.uHvacStatus = hvac;
    in.uOpModeOverride = override;
    in.boCooling = boIsCooling();
    in.boMalfunction = boDpt(RIO_MALFUNCTION_EXTERNAL_ACTTEMP);
    in.boCondensate = boDpt(RIO_CONDENSATE_ALERT);
    // The dew alarm has no data point of its own here; it is bit 4 of the HVAC status, so 0x30
    // sets it and 0x20 does not.
    in.boDew = (hvac & cHvacDew) != 0;
    in.boWindow = boDpt(RIO_WINDOWCONTACT);
    in.boOn = boDpt(RIO_ON_OFF);
    in.boPresence = boDpt(RIO_PRESENCEDETECTOR);
    const enRtrState_t state = enRtrStateFrom(in);
    m_enLastRtrState = state;
    m_Controller.UpdateStateP(state);
    LU_LOG(enLogItemRtr, enLogModeVerbose,
           QStringLiteral("UniRtr-State '%1' (%2); Hvac 0x%3, OpModeOverride 0x%4, Cooling %5, DewAlarm %6, "
                          "MalFunction %7, CondensateAlert %8, WindowContact %9, On %10, Presence %11")
               .arg(strGetRtrStateName(state))
               .arg(int(state))
               .arg(hvac & 0xFF, 2, 16, QLatin1Char('0'))
               .arg(override & 0xFF, 2, 16, QLatin1Char('0'))
               .arg(int(in.boCooling))
               .arg(int(in.boDew))
               .arg(int(in.boMalfunction))
               .arg(int(in.boCondensate))
               .arg(int(in.boWindow))
               .arg(int(in.boOn))
               .arg(int(in.boPresence)));
    return state;
}

// Gives the result of the latest evaluation, which is enRtrStateUnknown until enGetRtrState has
// run once.
enRtrState_t QLuUniRtrModel::enGetLastRtrState() const
{
    return m_enLastRtrState;
}

// Bit 5 of the HVAC status is heating: a status of 0 counts as cooling.
bool QLuUniRtrModel::boIsCooling() const
{
    return (uDpt(RIO_HVAC_STATUS) & cHvacHeating) == 0;
}

// The configured unit holds only until the controller has received one from the bus; from then on
// the data point decides.
bool QLuUniRtrModel::boIsFahrenheit() const
{
    return m_Controller.boFahrenheitReceived() ? boDpt(RIO_FAHRENHEIT) : m_boFahrenheitCfg;
}

// The pointer is set before registering, so the handler already finds it in place when it is
// called. The destructor uses the same pointer to unregister.
void QLuUniRtrModel::setInstanceHandler(QLuUniRtrInstanceHandler* pHandler)
{
    m_pInstanceHandler = pHandler;
    if (pHandler)
        pHandler->RegisterInstance(this);
}

// Points into the model itself and must not be used after the model is gone.
RTC_Instance_t* QLuUniRtrModel::pGetRtcInstance() const
{
    return m_pRtcInstance;
}

// The entry flags and the unit's role are derived once in initConfig; changing the configuration
// through this reference does not update them.
RTC_Config_t& QLuUniRtrModel::config()
{
    return m_sConfig;
}

const RTC_Config_t& QLuUniRtrModel::config() const
{
    return m_sConfig;
}

int QLuUniRtrModel::iGetInstanceNumber() const
{
    return m_iInstanceNumber;
}

void QLuUniRtrModel::setInstanceNumber(int iNumber)
{
    m_iInstanceNumber = iNumber;
}

QLuUniRtrController& QLuUniRtrModel::controller()
{
    return m_Controller;
}

const QLuUniRtrController& QLuUniRtrModel::controller() const
{
    return m_Controller;
}

const QString& QLuUniRtrModel::strTitle() const
{
    return m_strTitle;
}

// False for a substation, which takes its data point flags from ucFlagsSub and neither replays nor
// stores the user's choices.
bool QLuUniRtrModel::boRunsController() const
{
    return m_boRunsController;
}

bool QLuUniRtrModel::boFanEntryHeating() const
{
    return m_boFanEntryHeating;
}

bool QLuUniRtrModel::boFanEntryCooling() const
{
    return m_boFanEntryCooling;
}

bool QLuUniRtrModel::boSwitchEntry() const
{
    return m_boSwitchEntry;
}

bool QLuUniRtrModel::boFahrenheitCfg() const
{
    return m_boFahrenheitCfg;
}

bool QLuUniRtrModel::boEcoEntry() const
{
    return m_boEcoEntry;
}

bool QLuUniRtrModel::boOnOffEntry() const
{
    return m_boOnOffEntry;
}

// Only the configured permission. Whether the entry is visible right now is answered by doValue
// under enKeySetpointEntryShown.
bool QLuUniRtrModel::boSetpointEntry() const
{
    return m_boSetpointEntry;
}

// Decodes the record field by field, then derives the role and entry flags, and finally creates
// the data points. The order matters: the title needs the end of the device data, and the data
// points need the role.
bool QLuUniRtrModel::initConfig(const QByteArray& config, u16_t channel)
{
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    QByteArray copy = config;
    QDataStream s(copy);
    s.setByteOrder(QDataStream::BigEndian);
    RTC_Config_t& c = m_sConfig;
    const auto u8 = [&](const char* name, u_int8_t& out) { CfgGetU8(rec, __LINE__, name, s, out); };
    const auto u16 = [&](const char* name, u_int16_t& out) { CfgGetU16(rec, __LINE__, name, s, out); };
    const auto i8 = [&](const char* name, int8_t& out) {
        i8_t raw = 0;
        CfgGetI8(rec, __LINE__, name, s, raw);
        out = int8_t(raw);
    };
    // Whole degrees or tenths in the record, hundredths in the core.
    const auto i8Scaled = [&](const char* name, int16_t& out, int factor) {
        i8_t raw = 0;
        CfgGetI8(rec, __LINE__, name, s, raw);
        // With factor 100, 21 becomes 2100 hundredths; with factor 10, 5 becomes 50, which is half
        // a degree. The extremes, -12800 and 12700, still fit into 16 bits.
        out = int16_t(raw * factor);
    };
    // From here on the order of the reads is the record layout. Adding, dropping or moving one
    // shifts the fields behind it, and the fixed offsets in pBuildConfig have to move along.
    CfgGetAppId(rec, __LINE__, nullptr, s, m_functionCode, cAppId);
    u8("ucConfig1", c.ucConfig1);
    u8("ucBaseSetpointConfig", c.ucBaseSetpointConfig);
    u8("ucConfig2", c.ucConfig2);
    u8("ucOpAfterReset", c.ucOpAfterReset);
    u8("ucConfigUi1", c.ucConfigUi1);
    u8("ucControllerTypeHeating", c.ucControllerTypeHeating);
    u8("ucControllerTypeCooling", c.ucControllerTypeCooling);
    u8("ucActuatingValueOutput", c.ucActuatingValueOutput);
    u8("ucConfig3", c.ucConfig3);
    u8("ucGeneralManualAdjustmentSettings", c.ucGeneralManualAdjustmentSettings);
    u8("ucManualAdjustmentLimits_Cooling", c.ucManualAdjustmentLimits_Cooling);
    u8("ucManualAdjustmentLimits_Heating", c.ucManualAdjustmentLimits_Heating);
    u8("ucConfigFanCoil", c.ucConfigFanCoil);
    u8("ucActuatingValueMalfunction", c.ucActuatingValueMalfunction);
    u16("usTmrIValueUpdatePeriod", c.usTmrIValueUpdatePeriod);
    u16("usTmrActTemp", c.usTmrActTemp);
    u16("usTmrSendSetpointPeriodically", c.usTmrSendSetpointPeriodically);
    u16("usTmrUpdateInternalTemperature", c.usTmrUpdateInternalTemperature);
    i8Scaled("ssSpHeatingComfort", c.ssSpHeatingComfort, 100);
    i8Scaled("ssSpCoolingComfort", c.ssSpCoolingComfort, 100);
    i8Scaled("ssSpHeatingStandby", c.ssSpHeatingStandby, 100);
    i8Scaled("ssSpHeatingEco", c.ssSpHeatingEco, 100);
    i8Scaled("ssSpFrostProtection", c.ssSpFrostProtection, 100);
    i8Scaled("ssSpCoolingStandby", c.ssSpCoolingStandby, 100);
    i8Scaled("ssSpCoolingEco", c.ssSpCoolingEco, 100);
    i8Scaled("ssSpHeatProtection", c.ssSpHeatProtection, 100);
    u8("ucControllerParamHeating1", c.ucControllerParamHeating1);
    u8("ucControllerParamHeating2", c.ucControllerParamHeating2);
    u16("usTmrPwmHeating", c.usTmrPwmHeating);
    u8("ucMaxActuatingValueHeating", c.ucMaxActuatingValueHeating);
    u8("ucMinActuatingValueHeating", c.ucMinActuatingValueHeating);
    // The core takes the add-on distances as signed tenths.
    i8("ucTempDiffHeatingAddOn", c.ucTempDiffHeatingAddOn);
    u8("ucCOVCurrentRoomTemp", c.ucCOVCurrentRoomTemp);
    u16("usHeartBeat", c.usHeartBeat);
    u8("ucControllerParamCooling1", c.ucControllerParamCooling1);
    u8("ucControllerParamCooling2", c.ucControllerParamCooling2);
    u16("usTmrPwmCooling", c.usTmrPwmCooling);
    u8("ucMaxActuatingValueCooling", c.ucMaxActuatingValueCooling);
    u8("ucMinActuatingValueCooling", c.ucMinActuatingValueCooling);
    i8("ucTempDiffCoolingAddOn", c.ucTempDiffCoolingAddOn);
    i8("scMatchWithIndoorTemperature", c.scMatchWithIndoorTemperature);
    u8("ucConfigUi2", c.ucConfigUi2);
    u8("ucDelayReadAfterInitSec", c.ucDelayReadAfterInitSec);
    i8("scMatchWithOutdoorTemperature", c.scMatchWithOutdoorTemperature);
    // The one field given in tenths of a degree, hence factor 10 instead of 100.
    i8Scaled("ssSingleSetpointHysteresis", c.ssSingleSetpointHysteresis, 10);
    i8Scaled("ssSpSingleSetpointMode", c.ssSpSingleSetpointMode, 100);
    // Has to be read although it is free space, to keep the following fields at their offsets.
    u16("usFreeParamSpace_6_2Byte", c.usFreeParamSpace_6_2Byte);
    u8("ucValueFanLevelH1", c.ucValueFanLevelH1);
    u8("ucValueFanLevelH2", c.ucValueFanLevelH2);
    u8("ucValueFanLevelH3", c.ucValueFanLevelH3);
    u8("ucValueFanLevelH4", c.ucValueFanLevelH4);
    u8("ucValueFanLevelH5", c.ucValueFanLevelH5);
    u8("ucValueFanLevelC1", c.ucValueFanLevelC1);
    u8("ucValueFanLevelC2", c.ucValueFanLevelC2);
    u8("ucValueFanLevelC3", c.ucValueFanLevelC3);
    u8("ucValueFanLevelC4", c.ucValueFanLevelC4);
    u8("ucValueFanLevelC5", c.ucValueFanLevelC5);
    u8("ucConfigFanCoil2", c.ucConfigFanCoil2);
    u8("ucConfigFanCoilH", c.ucConfigFanCoilH);
    u8("ucConfigFanCoilC", c.ucConfigFanCoilC);
    u16("usTimeoutOffH", c.usTimeoutOffH);
    u16("usTimeoutOffC", c.usTimeoutOffC);
    i8("scSummerCompensationStart", c.scSummerCompensationStart);
    i8("scSummerCompensationEnd", c.scSummerCompensationEnd);
    i8("scOffsetStart", c.scOffsetStart);
    i8("scOffsetEnd", c.scOffsetEnd);
    u8("ucFreeParamSpace_7_1Byte", c.ucFreeParamSpace_7_1Byte);
    u8("ucConfigSubstation", c.ucConfigSubstation);
    u8("ucConfig5", c.ucConfig5);
    u8("ucWeightIntRoomTemp", c.ucWeightIntRoomTemp);
    u8("ucWeightExtRoomTemp_1", c.ucWeightExtRoomTemp_1);
    u8("ucWeightExtRoomTemp_2", c.ucWeightExtRoomTemp_2);
    u8("ucConfigAddHeatCool", c.ucConfigAddHeatCool);
    u8("ucControllerTypeAddHeating", c.ucControllerTypeAddHeating);
    u8("ucControllerParamAddHeating1", c.ucControllerParamAddHeating1);
    u8("ucControllerParamAddHeating2", c.ucControllerParamAddHeating2);
    u16("usTmrPwmAddHeating", c.usTmrPwmAddHeating);
    u8("ucMaxActuatingValueAddHeating", c.ucMaxActuatingValueAddHeating);
    u8("ucMinActuatingValueAddHeating", c.ucMinActuatingValueAddHeating);
    u8("ucControllerTypeAddCooling", c.ucControllerTypeAddCooling);
    u8("ucControllerParamAddCooling1", c.ucControllerParamAddCooling1);
    u8("ucControllerParamAddCooling2", c.ucControllerParamAddCooling2);
    u16("usTmrPwmAddCooling", c.usTmrPwmAddCooling);
    u8("ucMaxActuatingValueAddCooling", c.ucMaxActuatingValueAddCooling);
    u8("ucMinActuatingValueAddCooling", c.ucMinActuatingValueAddCooling);
    i8Scaled("ssFrostAlarmTemperatureForStatus", c.ssFrostAlarmTemperatureForStatus, 100);
    i8Scaled("ssHeatAlarmTemperatureForStatus", c.ssHeatAlarmTemperatureForStatus, 100);
    // The title can start no further behind the fixed part than there are bytes: a record of 133
    // bytes allows offsets up to 20. A record shorter than cMinRecordSize allows only 0, and the
    // upper bound keeps the cast to 16 bits from wrapping.
    const u16_t maxOffset = u16_t(qBound(0, int(copy.size()) - int(cMinRecordSize), 0xFFFF));
    CfgGetOffset(rec, __LINE__, "usOffsetTitleText6344", s, c.usOffsetTitleText6344, maxOffset);
    u8("ucColorScheme", c.ucColorScheme);
    int endPos = 0;
    u16_t devCfgSize = 0;
    CfgGetDevCfg(rec, __LINE__, s, endPos, devCfgSize, m_guiId, m_parentGuiId, m_u8GuiPos, channel);
    // The title offset counts from the end of the device data, so everything before it is cut off.
    // The limit to the size leaves an empty buffer if the record ends early.
    copy.remove(0, qMin(endPos, int(copy.size())));
    CfgGetTxt(rec, __LINE__, "List", copy, c.usOffsetTitleText6344, m_strTitle, cTitleMax);

    m_boRunsController = RTC_UnitOfConfig(c.ucConfigSubstation) != RTC_UNIT_SUBSTATION;
    // The entry bits of ucConfigUi1; 0x43, for instance, allows the set point, on/off and heating
    // fan entries. Bit 5 is not evaluated here.
    m_boSetpointEntry = (c.ucConfigUi1 & 0x01) != 0;
    m_boOnOffEntry = (c.ucConfigUi1 & 0x02) != 0;
    m_boEcoEntry = (c.ucConfigUi1 & 0x04) != 0;
    m_boSwitchEntry = (c.ucConfigUi1 & 0x08) != 0;
    m_boFahrenheitCfg = (c.ucConfigUi1 & 0x10) != 0;
    m_boFanEntryHeating = (c.ucConfigUi1 & 0x40) != 0;
    m_boFanEntryCooling = (c.ucConfigUi1 & 0x80) != 0;

    // Every value from the bus reaches the core, changed or not: the core counts deliveries (a
    // sensor that sends the same temperature cyclically re-arms its monitoring with each one).
    for (const RIO_DataPointBinding_t* pRow = pGetDptTable(); pRow->iNumber != -1; ++pRow) {
        // A row has separate flags for a controller and a substation, and 0 means that this role
        // has no such data point. WriteDataPoint therefore checks for existence before it stores.
        const u8_t flags = m_boRunsController ? pRow->ucFlagsCtrl : pRow->ucFlagsSub;
        if (flags == 0)
            continue;
        if (boCreateDpt(QString::fromLatin1(pRow->pszName), EMIB::DPTOperationFlags(flags), pRow->iNumber, pRow->typ,
                        true, pRow->boAutoConfirm))
            subscribeToData(&m_Controller, pRow->iNumber, pRow->iNumber);
    }
    // Must be done before a stored block is read, because keys missing there keep these defaults.
    // The 0xFF in the on/off, direction and operating mode fields fails the range checks of the
    // replay, so nothing is sent to the core for them.
    initPersistentDefaults();
    return true;
}
