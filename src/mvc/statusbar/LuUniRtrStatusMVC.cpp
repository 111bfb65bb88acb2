/*
 * Turns the data points of a room temperature controller into the texts, icons and colours of a
 * status line group. The model decodes its configuration record, creates the data points and
 * derives the cooling flag and the operating state from them. Its controller answers display keys
 * in doValue() by reading the model afresh at each request. What it keeps itself is two flags
 * telling whether a temperature and a Fahrenheit switch have been reported, and the second one
 * decides whether the unit comes from the data point or from the record.
 */
#include "mvc/statusbar/LuUniRtrStatusMVC.h"

#include <QDataStream>
#include <QIODevice>
#include <cmath>

#include "ipc/value/LuDPTCodec.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/statusbar/LuStatusBarKeys.h"
#include "qtx/LuPainter.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"

namespace {
// Bits of the three configuration bytes. In ConfigTemp, bits 5 and 6 hold the data source and
// cTempNoUnit is inverted: set, it hides the unit. For example, 0x31 means temperature shown,
// coloured, with unit, in Celsius, and source (0x31 >> 5) & 3 = 1, the HVAC status.
enum : u8_t {
    cTempShow = 0x01,
    cTempFahrenheit = 0x02,
    cTempNoUnit = 0x04,
    cTempColored = 0x10,
    cTempSourceShift = 5,
    cTempSourceMask = 0x03,
    cFanShow = 0x01,
    cModeShow = 0x01
};
// Masks for the two status words: the cHvac bits apply to the 8-bit HVAC status, the cRhcc bits to
// the 16-bit RHCC status. A clear heating bit counts as cooling in both.
enum : uint {
    cHvacHeating = 0x20,
    cHvacFrost = 0x40,
    cRhccHeating = 0x100,
    cRhccCoolingActive = 0x02,
    cRhccHeatingActive = 0x200
};
enum : u16_t { cParamLen = 7 };

const EMIB::DPTOperationFlags cFromBus = EMIB::DPTOperationFlags(1);

QString hex(uint value, int width)
{
    return QLuString("%1").argHex(quint64(value), width);
}
}

// --- controller ----------------------------------------------------------------------------

QLuUniRtrStatusController::QLuUniRtrStatusController(QObject* parent)
    : QLuBasicController(parent)
    , m_boTemperatureReceived(false)
    , m_boFahrenheitReceived(false)
{ }

QLuUniRtrStatusController::~QLuUniRtrStatusController() = default;

// The keys are data point indexes, not display keys. Both flags stay set once raised, so after the
// first Fahrenheit report the data point overrides the configured unit for the life of this
// controller.
void QLuUniRtrStatusController::updatedDataByModel(int key)
{
    if (key == QLuUniRtrStatusModel::cDptTemperature)
        m_boTemperatureReceived = true;
    else if (key == QLuUniRtrStatusModel::cDptFahrenheit)
        m_boFahrenheitReceived = true;
}

enView_t QLuUniRtrStatusController::enGetView() const
{
    return enViewStatusLine;
}

// Several states share an icon: an open window looks like frost protection, and presence looks
// like comfort. Eco is the exception, since the overridden and the normal state have different
// icons. A new state needs a case here, or it ends in the warning and shows no icon.
IconId_t QLuUniRtrStatusController::modeIcon(int state)
{
    switch (state) {
    case enRtrStateMalfunction:
        return enPixStatusAlarm;
    case enRtrStateOverrideProtect_Heat:
    case enRtrStateOverrideProtect_Cool:
    case enRtrStateWindowOpen:
    case enRtrStateProtect_Heat:
    case enRtrStateProtect_Cool:
        return enPixStatusRtcAntiFreeze;
    case enRtrStateOverrideComfort:
    case enRtrStatePresence:
    case enRtrStateComfort:
        return enPixStatusRtcComfort;
    case enRtrStateOverrideEco:
        return enPixStatusRtcEco;
    case enRtrStateOverrideStandby:
    case enRtrStateStandby:
        return enPixStatusRtcStandby;
    case enRtrStateCondensateAlarm:
        return enPixStatusRtcCondens;
    case enRtrStateDewAlarm:
        return enPixStatusRtcDewpoint;
    case enRtrStateOff:
        return enPixStatusRtcOnOff;
    case enRtrStateEco:
        return enPixStatusRtcEcoGreen;
    default:
        LU_LOG(enLogItemRtr, enLogModeWarning, QStringLiteral("Statusline wrong RTR-State: %1").arg(state));
        return 0;
    }
}

// Needs a linked QLuUniRtrStatusModel, because the cast is unchecked; doValue() has tested the
// model before it calls this. The data point is taken as Celsius and converted here when
// Fahrenheit is wanted. %L1 writes the number with the separators of the default locale.
QString QLuUniRtrStatusController::strTemperature() const
{
    const auto* pModel = static_cast<const QLuUniRtrStatusModel*>(pGetModel());
    const double t = pModel->dDpt(QLuUniRtrStatusModel::cDptTemperature);
    const bool boFahrenheit =
        m_boFahrenheitReceived ? pModel->boDpt(QLuUniRtrStatusModel::cDptFahrenheit) : pModel->boFahrenheitConfigured();
    QString text;
    if (boFahrenheit) {
        // Adding 0.5 before floor() rounds to the nearest whole degree, below zero as well: 21.5
        // gives 70.7 and shows 71, and -18.5 gives -1.3 and shows -1, where plain truncation of
        // the sum would show 0.
        text = QStringLiteral("%L1").arg(std::floor(t * 1.8 + 32.0 + 0.5), 2, 'f', 0, QLatin1Char(' '));
        if (pModel->boShowUnit())
            text += tr("°F", "Temperatur - Statuszeile");
    } else {
        text = QStringLiteral("%L1").arg(roundToDecimals(t, 1), 2, 'f', 1, QLatin1Char(' '));
        if (pModel->boShowUnit())
            text += tr("°C", "Temperatur - Statuszeile");
    }
    return text;
}

// Has the same precondition on the model as strTemperature(). White is the neutral colour, used
// when colouring is off or the status word asks for it; otherwise the colour tells heating from
// cooling.
int QLuUniRtrStatusController::iTemperatureColor() const
{
    const auto* pModel = static_cast<const QLuUniRtrStatusModel*>(pGetModel());
    if (!pModel->boColoredTemp())
        return enColorTypeWhite;
    switch (pModel->enGetDataSource()) {
    case QLuUniRtrStatusModel::enDataSrcDptHVAC: {
        const uint h = pModel->uDpt(QLuUniRtrStatusModel::cDptHvacStatus);
        // The frost bit wins over the heating bit, so 0x60 gives white and 0x20 the heating
        // colour.
        if (h & cHvacFrost)
            return enColorTypeWhite;
        return (h & cHvacHeating) ? enColorTypeHeating : enColorTypeJalousie;
    }
    case QLuUniRtrStatusModel::enDataSrcDptRHCC: {
        // Each mode has its own bit that turns the colour white: 0x02 while the heating bit is
        // set, 0x200 while it is clear. So 0x100 gives the heating colour and 0x102 white, 0x000
        // the cooling colour and 0x200 white.
        const uint r = pModel->uDpt(QLuUniRtrStatusModel::cDptRhccStatus);
        if (r & cRhccHeating)
            return (r & cRhccCoolingActive) ? enColorTypeWhite : enColorTypeHeating;
        return (r & cRhccHeatingActive) ? enColorTypeWhite : enColorTypeJalousie;
    }
    // Covers the heat/cool data point and also the source "none", for which boIsCooling() returns
    // false and the heating colour results.
    default:
        return pModel->boIsCooling() ? enColorTypeJalousie : enColorTypeHeating;
    }
}

// Leaves v untouched for a foreign key or without a fitting model, which is the sign for
// doValueChain() to ask further. A hidden part still gets an answer, an empty string or icon 0.
// Such a variant is valid, so the search ends here and no other object can fill in the hidden
// part.
QVariant& QLuUniRtrStatusController::doValue(int key, QVariant& v, Selector_t) const
{
    const auto* pModel = qobject_cast<const QLuUniRtrStatusModel*>(pGetModel());
    if (!pModel)
        return v;
    switch (key) {
    case enRtrStatusKeyShowTemp:
        v = pModel->boShowTemp();
        break;
    case enRtrStatusKeyShowMode:
        v = pModel->boShowMode();
        break;
    case enRtrStatusKeyShowFan:
        v = pModel->boShowFan();
        break;
    case enRtrStatusKeyTempText:
        v = pModel->boShowTemp() ? strTemperature() : QString();
        break;
    case enRtrStatusKeyTempColor:
        v = iTemperatureColor();
        break;
    case enRtrStatusKeyModeIcon:
        v = pModel->boShowMode() ? uint(modeIcon(pModel->enGetRtrStatus())) : 0u;
        break;
    case enRtrStatusKeyFanIcon:
        v = pModel->boShowFan() ? uint(enPixStatusRtcFan) : 0u;
        break;
    case enRtrStatusKeyFanLevelText:
        v = pModel->boShowFan() ? QStringLiteral("%L1").arg(pModel->uDpt(QLuUniRtrStatusModel::cDptFanLevel))
                                : QString();
        break;
    case enRtrStatusKeyAutoFanText:
        v = pModel->boShowFan() && !pModel->boDpt(QLuUniRtrStatusModel::cDptFanManual)
            ? tr("A", "Automatic FAN level string")
            : QString();
        break;
    default:
        break;
    }
    return v;
}

// Own answers come first, and the base class is asked when none was given. Callers have to pass an
// invalid v, because a value left in it from before would pass for an answer.
QVariant& QLuUniRtrStatusController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    doValue(key, v, sel);
    if (!v.isValid())
        QLuBasicController::doValueChain(key, v, sel);
    return v;
}

// --- model ---------------------------------------------------------------------------------

QLuUniRtrStatusModel::QLuUniRtrStatusModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel)
    : QLuBasicModel(parent, config, channel)
    , m_functionCode(0)
    , m_guiId(channel)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_controller(nullptr)
    , m_enDataSource(enDataSrcNone)
    , m_boColoredTemp(false)
    , m_boFahrenheit(false)
    , m_boShowTemp(false)
    , m_boShowUnit(false)
    , m_boShowFan(false)
    , m_boShowMode(false)
{
    // The controller is a member and lives as long as the model, so it is created without a
    // QObject parent and registered here.
    setController(&m_controller);
    {
        QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
        QByteArray copy = config;
        // The record is read strictly in sequence, big-endian, and has to match what
        // pBuildConfig() writes: AppId, length, then the bytes for temperature, fan and mode. A
        // field added to one side must be added to the other at the same place.
        QDataStream s(copy);
        s.setByteOrder(QDataStream::BigEndian);
        u16_t paramLen = 0;
        u8_t configTemp = 0;
        u8_t configFan = 0;
        u8_t configMode = 0;
        CfgGetAppId(rec, __LINE__, nullptr, s, m_functionCode, cAppId);
        CfgGetU16(rec, __LINE__, "ParamLen", s, paramLen);
        CfgGetU8(rec, __LINE__, "ConfigTemp", s, configTemp);
        CfgGetU8(rec, __LINE__, "ConfigFan", s, configFan);
        CfgGetU8(rec, __LINE__, "ConfigMode", s, configMode);
        // A ConfigTemp of 0 selects the heat/cool data point, not "none"; that takes both source
        // bits, as in 0x60.
        m_enDataSource = enDataSrc_t((configTemp >> cTempSourceShift) & cTempSourceMask);
        m_boColoredTemp = (configTemp & cTempColored) != 0;
        m_boFahrenheit = (configTemp & cTempFahrenheit) != 0;
        m_boShowTemp = (configTemp & cTempShow) != 0;
        m_boShowUnit = (configTemp & cTempNoUnit) == 0;
        m_boShowFan = (configFan & cFanShow) != 0;
        m_boShowMode = (configMode & cModeShow) != 0;
    }
    // The type in each row has to suit the accessor used later: dDpt() for the float, boDpt() for
    // switches, uDpt() for the 8-bit and 16-bit values.
    const struct
    {
        eDptIndex_t index;
        const char* pszName;
        DPTTyp_t type;
    } dpts[] = {
        {cDptTemperature, "Temperature", eDPT_KNX_Float},
        {cDptHvacStatus, "HVACStatus", eDPT_u8_t},
        {cDptRhccStatus, "RHCCStatus", eDPT_u16_t},
        {cDptHeatCool, "HeatCool", eDPT_Switch},
        {cDptMalfunction, "Malfunction", eDPT_Switch},
        {cDptOperationModeNormal, "OperationModeNormal", eDPT_u8_t},
        {cDptOperationModeOverride, "OperationModeOverride", eDPT_u8_t},
        {cDptCondensateAlert, "CondensateAlert", eDPT_Switch},
        {cDptDewAlert, "DewAlert", eDPT_Switch},
        {cDptWindowContact, "WindowContact", eDPT_Switch},
        {cDptOnOff, "OnOff", eDPT_Switch},
        {cDptPresenceDetector, "PresenceDetector", eDPT_Switch},
        {cDptFanManual, "FanManual", eDPT_Switch},
        {cDptFanLevel, "FanLevel", eDPT_u8_t},
        {cDptFahrenheit, "Fahrenheit", eDPT_Switch},
    };
    for (const auto& d : dpts)
        boCreateDpt(QString::fromLatin1(d.pszName), cFromBus, d.index, d.type, false, false);
    // These two reports drive the flags in updatedDataByModel(). The other data points need no
    // subscription by this controller, since it reads them when a display key is requested.
    subscribeToData(&m_controller, cDptTemperature, -1);
    subscribeToData(&m_controller, cDptFahrenheit, -1);
}

QLuUniRtrStatusModel::~QLuUniRtrStatusModel() = default;

QLuBasicModel* QLuUniRtrStatusModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuUniRtrStatusModel(pGetModelHandler(), config, channel);
}

QByteArray& QLuUniRtrStatusModel::pBuildConfig(QLuConfigBuilder&, QByteArray& record, FunctionCode_t appId,
                                               u8_t configTemp, u8_t configFan, u8_t configMode)
{
    // Clears the caller's buffer first, so it can be reused from record to record; the returned
    // reference is that same buffer.
    record.clear();
    QDataStream s(&record, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    s << appId << u16_t(cParamLen) << configTemp << configFan << configMode;
    // Up to the creator's minimum: the record passes the size check by its own length.
    while (int(s.device()->pos()) < int(GetConfigSize()))
        s << u8_t(0);
    return record;
}

// Looks at the one data point that the configuration names as the source. All three carry the
// opposite sense, with a set switch or bit meaning heating, hence the negations: an HVAC status of
// 0x20 gives false, 0x00 gives true. Without a source the answer is heating.
bool QLuUniRtrStatusModel::boIsCooling() const
{
    switch (m_enDataSource) {
    case enDataSrcDptHeatCool: {
        const bool boCooling = !boDpt(cDptHeatCool);
        LU_LOG(enLogItemRtr, enLogModeVerbose,
               QStringLiteral("StatusBar-RTR-boIsCooling: enDataSrcDptHeatCool Cooling %1").arg(int(boCooling)));
        return boCooling;
    }
    case enDataSrcDptHVAC: {
        const uint h = uDpt(cDptHvacStatus) & 0xFF;
        const bool boCooling = (h & cHvacHeating) == 0;
        LU_LOG(enLogItemRtr, enLogModeVerbose,
               QStringLiteral("StatusBar-RTR-boIsCooling: enDataSrcDptHVAC Hvac %1, Cooling %2")
                   .arg(hex(h, 2))
                   .arg(int(boCooling)));
        return boCooling;
    }
    case enDataSrcDptRHCC: {
        const uint r = uDpt(cDptRhccStatus) & 0xFFFF;
        const bool boCooling = (r & cRhccHeating) == 0;
        LU_LOG(enLogItemRtr, enLogModeVerbose,
               QStringLiteral("StatusBar-RTR-boIsCooling: enDataSrcDptRHCC Rhcc %1, Cooling %2")
                   .arg(hex(r, 4))
                   .arg(int(boCooling)));
        return boCooling;
    }
    default:
        return false;
    }
}

// Collects the inputs and leaves the ranking between them to enRtrStateFrom(). The HVAC status is
// passed on whatever the data source is; the source affects just the cooling flag, through
// boIsCooling().
enRtrState_t QLuUniRtrStatusModel::enGetRtrStatus() const
{
    const uint hvac = uDpt(cDptHvacStatus) & 0xFF;
    const uint override = uDpt(cDptOperationModeOverride) & 0xFF;
    sRtrStateInputs_t in;
    in.uHvacStatus = hvac;
    in.uOpModeOverride = override;
    in.boCooling = boIsCooling();
    in.boMalfunction = boDpt(cDptMalfunction);
    in.boCondensate = boDpt(cDptCondensateAlert);
    in.boDew = boDpt(cDptDewAlert);
    in.boWindow = boDpt(cDptWindowContact);
    in.boOn = boDpt(cDptOnOff);
    in.boPresence = boDpt(cDptPresenceDetector);
    const enRtrState_t state = enRtrStateFrom(in);
    // Each arg() fills the lowest number still open, so the calls have to follow the numbering of
    // the text. Dew alarm therefore comes before malfunction here, unlike in the assignments
    // above.
    LU_LOG(enLogItemRtr, enLogModeVerbose,
           QStringLiteral("StatusBar-RTR '%1' (%2); Hvac %3, OpModeOverride %4, Cooling %5, DewAlarm %6, MalFunction "
                          "%7, CondensateAlert %8, WindowContact %9, On %10, Presence %11")
               .arg(strGetRtrStateName(state))
               .arg(int(state))
               .arg(hex(hvac, 2), hex(override, 2))
               .arg(int(in.boCooling))
               .arg(int(in.boDew))
               .arg(int(in.boMalfunction))
               .arg(int(in.boCondensate))
               .arg(int(in.boWindow))
               .arg(int(in.boOn))
               .arg(int(in.boPresence)));
    return state;
}

const bool* QLuUniRtrStatusModel::pGetFeatureTable() const
{
    // The empty initialiser makes every entry false, so the model offers no features. Being
    // static, the table outlives the call and is shared by all instances.
    static const bool s_aboFeatures[enFeatureCount] = {};
    return s_aboFeatures;
}
