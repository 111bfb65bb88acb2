/*
 * Implements a switch that sends one of two configured values on a knob release. The model's
 * constructor decodes a big-endian record, creates the data points and subscribes the controller
 * to them. On a release the controller reads the current value and both switch values from the
 * model, picks one and has the model write it. Changes of a data point reach the controller
 * through updatedDataByModel(). Status text and icon are computed on request, from a separate
 * status object if one is configured, otherwise from the switched value itself.
 */
#include "mvc/wert/LuWertSchalterMVC.h"

#include <QDataStream>
#include <QIODevice>
#include <cmath>

#include "mvc/dimm/LuKnobEvents.h"
#include "mvc/handler/LuModelHandler.h"
#include "qtx/LuPixHandler.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
enum : int { cKeyOnValue = 5601, cKeyOffValue = 5602 };
enum : int { cTextMax = 160, cConfigSize = 39, cMaxValueType = 9, cScalingMax = 255 };
enum : eDptIndex_t { cDptFreigabe = 1, cDptWert = 2, cDptStatus = 3 };
// Cfg0 also carries the value type and Cfg1 the status type, each in the upper four bits. Cfg0 =
// 0x5B means value type 5, status icon shown and Freigabe mode 3.
enum : u8_t {
    cCfg0FreigabeMask = 0x07,
    cCfg0StatusIcon = 0x08,
    cCfg1StatusObject = 0x01,
    cCfg1StatusText = 0x02,
    cCfg1Number = 0x04,
    cCfg1Unit = 0x08,
    cCfg2Decimals = 0x03
};

const EMIB::DPTOperationFlags cFromBus = EMIB::DPTOperationFlags(1);
const EMIB::DPTOperationFlags cFromAndToBus = EMIB::DPTOperationFlags(3);
}

// --- controller ----------------------------------------------------------------------------

QLuWertSchalterController::QLuWertSchalterController(QObject* parent)
    : QLuWertFocusController(parent)
{ }

// A turn is handed to the parent controller, or swallowed when there is none. A release is handled
// here, and anything else goes straight to QLuBasicController, past the classes in between.
bool QLuWertSchalterController::doCustomLuEvent(QLuEvent* pEvent)
{
    if (boIsTurnLeft(pEvent) || boIsTurnRight(pEvent)) {
        QLuBasicController* pParent = pGetParentController();
        return pParent ? pParent->customLuEvent(pEvent) : true;
    }
    if (!boIsReleaseKnob(pEvent))
        return QLuBasicController::doCustomLuEvent(pEvent);
    QVariant enabled;
    if (!value(enKeyEnabled, enabled, cNoSelector, true).toBool())
        return true;
    QLuBasicModel* pModel = pGetModel();
    Q_ASSERT(pModel);
    QVariant cur;
    QVariant on;
    QVariant off;
    pModel->getDataPointValue(cDptWert, cur);
    pModel->value(cKeyOnValue, on, cNoSelector, true);
    pModel->value(cKeyOffValue, off, cNoSelector, true);
    QVariant send;
    // With 100 as on and 0 as off, a current value of 100 sends 0 and a 0 sends 100. If both are
    // configured alike, this first branch wins.
    if (cur == on) {
        LU_LOG(enLogItemModel, enLogModeExtraVerbose, QStringLiteral("WertSchalter: Wert ist Ein; sende Aus"));
        send = off;
    } else if (cur == off) {
        LU_LOG(enLogItemModel, enLogModeExtraVerbose, QStringLiteral("WertSchalter: Wert ist Aus; sende Ein"));
        send = on;
    } else {
        LU_LOG(enLogItemModel, enLogModeExtraVerbose,
               QStringLiteral("WertSchalter: Wert ist weder Ein noch Aus; zuletzt gesendet: %1")
                   .arg(VariantToText(m_vLastSent, 0)));
        // The current value fits neither, for example 50, so the last sent value decides. On the
        // first release m_vLastSent is still invalid, hence unequal to a valid on value, and the
        // on value goes out; if the current value is 50 again at the next release, the off value
        // follows.
        send = m_vLastSent == on ? off : on;
    }
    m_vLastSent = send;
    pModel->SetAndWriteDataPoint(cDptWert, send, true, false);
    return true;
}

void QLuWertSchalterController::updatedDataByModel(int)
{
    // The key names a data point, not a value key, so it is not passed on; the base class gets 0
    // whichever of the subscribed points changed.
    QLuBasicController::updatedDataByModel(0);
}

// --- model ---------------------------------------------------------------------------------

QLuWertSchalterModel::QLuWertSchalterModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel)
    : QLuListElementModel(parent, config, channel)
    , m_functionCode(enAppId)
    , m_guiId(0)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_controller(nullptr)
    , m_enColorScheme(enColorSchemeNeutral)
    , m_functionIcon(0)
    , m_contextIcon(0)
    , m_u8Cfg0(0)
    , m_u8Cfg1(0)
    , m_u8Cfg2(0)
    , m_iValueType(eDPT_u32_t)
    , m_iStatusType(-1)
{
    setController(&m_controller);
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    QByteArray copy = config;
    QDataStream s(copy);
    s.setByteOrder(QDataStream::BigEndian);
    // Bounded before the cast: a record of 30 bytes gives 30 - 39 = -9, which as u16_t would
    // become 65527 and be useless as an upper limit for offsets.
    const u16_t maxOffset = u16_t(qBound(0, int(copy.size()) - int(cConfigSize), 0xFFFF));
    u16_t aOffsets[6] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    static const char* const s_apszNames[6] = {"Title",         "FunctionOn",   "FunctionOff",
                                               "EinheitStatus", "StatusTextOn", "StatusTextOff"};
    // From here on the reads must follow the order in which pBuildConfig() writes, since the
    // stream has no field markers.
    CfgGetAppId(rec, __LINE__, nullptr, s, m_functionCode, enAppId);
    CfgGetColorScheme(rec, __LINE__, nullptr, s, m_enColorScheme);
    for (int i = 0; i < 6; ++i)
        CfgGetOffset(rec, __LINE__, s_apszNames[i], s, aOffsets[i], maxOffset);
    CfgGetPix(rec, __LINE__, "Function", s, m_functionIcon);
    CfgGetPix(rec, __LINE__, "Context", s, m_contextIcon);
    CfgGetU8(rec, __LINE__, "Cfg0", s, m_u8Cfg0);
    CfgGetU8(rec, __LINE__, "Cfg1", s, m_u8Cfg1);
    CfgGetU8(rec, __LINE__, "Cfg2", s, m_u8Cfg2);
    const int valueType = m_u8Cfg0 >> 4;
    // Four bits can hold 0 to 15, but only 0 to 9 are taken. Otherwise m_iValueType keeps
    // eDPT_u32_t, with which the two switch values below are still read so that the stream stays
    // in step, and the value data point is not created.
    const bool boValidType = valueType <= cMaxValueType;
    if (boValidType)
        m_iValueType = valueType;
    else
        LU_LOG(enLogItemConfig, enLogModeError,
               QStringLiteral("WRONG CONFIG: DPTTyp_t %1 is not defined (in this context '%2')")
                   .arg(valueType)
                   .arg(QStringLiteral("Obj_Wert")));
    CfgGetDptValueI32(rec, __LINE__, "SwitchOnObjValue", s, m_vSwitchOnObjValue, DPTTyp_t(m_iValueType));
    CfgGetDptValueI32(rec, __LINE__, "SwitchOffObjValue", s, m_vSwitchOffObjValue, DPTTyp_t(m_iValueType));
    int endPos = 0;
    u16_t devCfgSize = 0;
    CfgGetDevCfg(rec, __LINE__, s, endPos, devCfgSize, m_guiId, m_parentGuiId, m_u8GuiPos, channel);
    // Cuts off the fixed part, so the text offsets count from the first byte after it. The stream
    // reads are finished by now.
    copy.remove(0, qMin(endPos, int(copy.size())));
    // The two function texts are read into scratch and dropped; doValue() answers with translated
    // fixed words instead.
    QString scratch;
    QString* const apTexts[6] = {&m_strTitle,         &scratch,           &scratch,
                                 &m_strEinheitStatus, &m_strStatusTextOn, &m_strStatusTextOff};
    for (int i = 0; i < 6; ++i)
        CfgGetTxt(rec, __LINE__, s_apszNames[i], copy, aOffsets[i], *apTexts[i], cTextMax);

    boCreateDpt(QStringLiteral("Obj_Freigabe"), cFromBus, cDptFreigabe, eDPT_Switch, false, false);
    if (boValidType) {
        boCreateDpt(QStringLiteral("Obj_Wert-%1").arg(DPTTypToName(DPTTyp_t(m_iValueType))), cFromAndToBus, cDptWert,
                    DPTTyp_t(m_iValueType),
                    MakeDPTFlags(eDPT_u8_t, eDPT_u16_t, eDPT_u32_t, eDPT_Switch, eDPT_Scaling, eDPT_i8_t, eDPT_i16_t,
                                 eDPT_i32_t, eDPT_KNX_Float, eDPT_Float),
                    false, false);
        // Starts on the off value, set before the controller subscribes, so the first release
        // sends the on value unless the data point has changed by then.
        SetDataPoint(cDptWert, m_vSwitchOffObjValue, false);
        subscribeToData(&m_controller, cDptWert, cDptWert);
    }
    if (boHasStatusObject()) {
        m_iStatusType = m_u8Cfg1 >> 4;
        boCreateDpt(QStringLiteral("Status_Wert"), cFromBus, cDptStatus, DPTTyp_t(m_iStatusType),
                    MakeDPTFlags(eDPT_u8_t, eDPT_Switch, eDPT_Scaling), false, false);
        // The four type bits can name a type outside the three allowed ones, and then there may be
        // no data point to subscribe to.
        if (ExistsDataPoint(cDptStatus, false))
            subscribeToData(&m_controller, cDptStatus, cDptStatus);
    }
    SetDataPointFromFlags(m_u8Cfg0, cDptFreigabe);
    subscribeToData(&m_controller, cDptFreigabe, cDptFreigabe);
}

QLuWertSchalterModel::~QLuWertSchalterModel() = default;

size_t QLuWertSchalterModel::GetConfigSize()
{
    return cConfigSize;
}

QLuBasicModel* QLuWertSchalterModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuWertSchalterModel(pGetModelHandler(), config, channel);
}

QByteArray& QLuWertSchalterModel::pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId,
                                               GuiId_t gui, GuiId_t parentGui, u8_t guiPos, enColorScheme_t colour,
                                               u16_t functionIcon, u16_t contextIcon, const QString& title,
                                               const QString& functionOn, const QString& functionOff,
                                               const QString& unitText, const QString& statusTextOn,
                                               const QString& statusTextOff, u8_t cfg0, u8_t cfg1, u8_t cfg2,
                                               i32_t onValue, i32_t offValue)
{
    u16_t o[6] = {0, 0, 0, 0, 0, 0};
    builder.calcTxtOffsets(o[0], title, o[1], functionOn, o[2], functionOff, o[3], unitText, o[4], statusTextOn, o[5],
                           statusTextOff);
    out.clear();
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    s << appId << u8_t(colour);
    for (u16_t offset : o)
        s << offset;
    s << functionIcon << contextIcon << cfg0 << cfg1 << cfg2 << onValue << offValue;
    s << builder.u16GetDevCfgSize() << gui << parentGui << guiPos;
    builder.writeTxts(s, title, functionOn, functionOff, unitText, statusTextOn, statusTextOff, QString(), QString(),
                      QString(), QString(), 6);
    return out;
}

bool QLuWertSchalterModel::boHasStatusObject() const
{
    return (m_u8Cfg1 & cCfg1StatusObject) != 0;
}

// typ is set together with the value, because the same number is shown differently by type: 128
// appears as 50 for eDPT_Scaling but as 128 for eDPT_u8_t.
QVariant QLuWertSchalterModel::shownValue(int& typ) const
{
    QVariant v;
    if (boHasStatusObject()) {
        typ = m_iStatusType;
        return getDataPointValue(cDptStatus, v);
    }
    typ = m_iValueType;
    return getDataPointValue(cDptWert, v);
}

void QLuWertSchalterModel::makeStatusIconAttr(QVariant& out) const
{
    int typ = 0;
    const QVariant v = shownValue(typ);
    // Without a status object the two switch values mark the ends of the range; with one, the ends
    // are fixed at 255 and 0, or true and false for eDPT_Switch.
    if (!boHasStatusObject()) {
        out = int(QLuPixHandler::enGetValueAttribut(v, m_vSwitchOnObjValue, m_vSwitchOffObjValue));
    } else if (typ == eDPT_Switch) {
        out = int(v.toBool() ? enPixAttributValueMax : enPixAttributValueMin);
    } else if (typ == eDPT_Scaling || typ == eDPT_u8_t) {
        out = int(QLuPixHandler::enGetValueAttribut(v, int(cScalingMax), 0));
    } else {
        LU_LOG(enLogItemModel, enLogModeError, QStringLiteral("ungueltiger StatusDPT!"));
        out = 0;
    }
}

void QLuWertSchalterModel::makeStatusText(QVariant& out) const
{
    QString text;
    int typ = 0;
    const QVariant v = shownValue(typ);
    if (m_u8Cfg1 & cCfg1StatusText) {
        if (!boHasStatusObject()) {
            QVariant cur;
            text = getDataPointValue(cDptWert, cur) == m_vSwitchOnObjValue ? m_strStatusTextOn : m_strStatusTextOff;
        } else if (typ == eDPT_Switch) {
            text = v.toBool() ? m_strStatusTextOn : m_strStatusTextOff;
        } else if (typ == eDPT_Scaling || typ == eDPT_u8_t) {
            // Values in between get neither text. A scaling status of 128 with text, number and
            // unit enabled thus yields the blank, then 50, then the unit.
            if (v.toUInt() == cScalingMax)
                text = m_strStatusTextOn;
            else if (v.toUInt() == 0)
                text = m_strStatusTextOff;
        } else {
            LU_LOG(enLogItemModel, enLogModeError, QStringLiteral("ungueltiger StatusDPT!"));
        }
        text += QLatin1Char(' ');
    }
    if (m_u8Cfg1 & cCfg1Number) {
        const QString format = QStringLiteral("%L1");
        switch (typ) {
        case eDPT_u8_t:
        case eDPT_u16_t:
        case eDPT_u32_t:
            text += format.arg(v.toUInt());
            break;
        case eDPT_i8_t:
        case eDPT_i16_t:
        case eDPT_i32_t:
            text += format.arg(v.toInt());
            break;
        case eDPT_KNX_Float:
        case eDPT_Float:
            text += format.arg(double(float(v.toDouble())), 0, 'f', m_u8Cfg2 & cCfg2Decimals);
            break;
        case eDPT_Scaling:
            // Rounds half up to whole percent: 1 gives 0, 128 gives 50, 255 gives 100. Larger
            // values are cut to 255 first.
            text += format.arg(std::floor(qMin(v.toUInt(), uint(cScalingMax)) * 100.0 / cScalingMax + 0.5), 0, 'g');
            break;
        default:
            break;
        }
    }
    if (m_u8Cfg1 & cCfg1Unit)
        text += m_strEinheitStatus;
    out = text;
}

QVariant& QLuWertSchalterModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeyTitle:
    case enKeyName:
        v = m_strTitle;
        break;
    case enKeyFunctionTxt: {
        QVariant cur;
        // The text names the action and is therefore opposite to the state: at the on value it
        // reads Ausschalten.
        v = getDataPointValue(cDptWert, cur) == m_vSwitchOnObjValue ? tr("Ausschalten", "WertSchalter-FunctionOffTxt")
                                                                    : tr("Einschalten", "WertSchalter-FunctionOnTxt");
        break;
    }
    case enKeyFunctionIcon:
        v = QVariant::fromValue(ushort(m_functionIcon));
        break;
    case cKeyOnValue:
        v = m_vSwitchOnObjValue;
        break;
    case cKeyOffValue:
        v = m_vSwitchOffObjValue;
        break;
    case enKeyStatusIcon:
        // Zero is a valid answer too, so doValueChain() stops here and does not ask the base class
        // for an icon.
        v = (m_u8Cfg0 & cCfg0StatusIcon) ? int(m_contextIcon) : 0;
        break;
    case enKeyStatusIconAttr:
        makeStatusIconAttr(v);
        break;
    case enKeyStatusText:
        makeStatusText(v);
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuWertSchalterModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuWertSchalterModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListElementModel::doValueChain(key, v, sel);
}

u8_t QLuWertSchalterModel::u8GetFreigabeMode() const
{
    return m_u8Cfg0 & cCfg0FreigabeMask;
}

u8_t QLuWertSchalterModel::u8GetColorScheme() const
{
    return u8_t(m_enColorScheme);
}
