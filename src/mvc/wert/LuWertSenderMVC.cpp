/*
 * Lets the user set a number with the knob and sends it to the bus. The controller works on a
 * visible scale and the data point on an object scale; objectValue() and visValue() convert
 * between them. Turning runs through changeValue(), which limits the number, refreshes the view
 * and then sends. Bus values run through updatedDataByModel(), which has the model bound them
 * before they are converted back. The model reads its record and creates the data points during
 * construction. The second model class shares this code; its function code selects a record with
 * unit text and status icon.
 */
#include "mvc/wert/LuWertSenderMVC.h"

#include <QDataStream>
#include <QIODevice>
#include <cmath>
#include <limits>

#include "core/LuMvcServices.h"
#include "ipc/dpt/LuDPTAutoConfirm.h"
#include "mvc/basic/LuMvcProtocol.h"
#include "mvc/dimm/LuKnobEvents.h"
#include "mvc/handler/LuModelHandler.h"
#include "qtx/LuPixHandler.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLocaleFormat.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
// Private keys between controller and model. The controller has no limits or step of its own and
// asks for them through value() each time.
enum : int {
    cKeyFct = 5501,
    cKeyFctSlider = 5502,
    cKeyFunctionIcon = 5503,
    cKeyMinObj = 5504,
    cKeyMaxObj = 5505,
    cKeyMinVis = 5506,
    cKeyMaxVis = 5507,
    cKeyStep = 5508,
    cKeyObjValue = 5509,
    cKeyDptTyp = 5510,
    cKeyUnitText = 5511
};
enum : int { cUpdateAll = -1, cTextMax = 160, cConfigSize = 42, cConfigSize2Extra = 8 };
enum : eDptIndex_t { cDptFreigabe = 1, cDptWert = 2 };
// Bits of m_ucConfig1. For the second function 0xC3 means Freigabe mode 3 with value and unit
// shown; the first function tests 0x08 for the value and has no unit.
enum : u8_t { cCfgFreigabeMask = 0x07, cCfgShowValue = 0x08, cCfgShowValue2 = 0x40, cCfgShowUnit2 = 0x80 };

const EMIB::DPTOperationFlags cFromBus = EMIB::DPTOperationFlags(1);
const EMIB::DPTOperationFlags cFromAndToBus = EMIB::DPTOperationFlags(3);

// Rounded half up and kept inside the object limits and the range of the sent type, so that
// the conversion to the integer type is always defined.
double roundedInLimits(double obj, double minObj, double maxObj, double typeMin, double typeMax)
{
    // Half up also below zero: 2.5 becomes 3 and -2.5 becomes -2.
    const double r = std::floor(obj + 0.5);
    // The object limits may be given in falling order, so they are sorted before use.
    return qBound(qMax(typeMin, qMin(minObj, maxObj)), r, qMin(typeMax, qMax(minObj, maxObj)));
}
}

// --- controller ----------------------------------------------------------------------------

QLuWertSenderController::QLuWertSenderController(QObject* parent)
    : QLuListElementController(parent)
    , m_iState(enStateFocus)
{ }

QLuWertSenderModel* QLuWertSenderController::pGetWertSenderModel() const
{
    // Null when the model is of another class. The callers merely assert, and Q_ASSERT is gone in
    // builds with QT_NO_DEBUG, so this controller belongs only with a QLuWertSenderModel.
    return qobject_cast<QLuWertSenderModel*>(pGetModel());
}

QString QLuWertSenderController::strNumber(const QVariant& v) const
{
    QLuWertSenderModel* pModel = pGetWertSenderModel();
    Q_ASSERT(pModel);
    return LocaleNumberToString(v, pModel->u8GetDecimals());
}

void QLuWertSenderController::show()
{
    if (QLuMvcServices* pServices = LuMvcProtocol::pServices())
        pServices->linkAndShow(this, enGetActiveView());
}

// Three states share this handler. In the focus state a release opens the dialog; in the dialog
// turning changes the value and the menu key leads back; in the direct state turning works the
// same and a release toggles between the visible limits.
bool QLuWertSenderController::doCustomLuEvent(QLuEvent* pEvent)
{
    if (m_iState == enStateFocus) {
        if (boIsReleaseKnob(pEvent)) {
            QVariant enabled;
            if (value(enKeyEnabled, enabled, cNoSelector, true).toBool()) {
                // The state goes first, because enGetView() picks the view by it:
                // enViewGenericFocus in the focus state, enViewDimmDlg in the others.
                m_iState = enStateDialog;
                show();
            }
            // Also consumed when the function is disabled; the dialog just does not open.
            return true;
        }
        return QLuBasicController::doCustomLuEvent(pEvent);
    }
    if (boIsTurnLeft(pEvent)) {
        changeValue(enChangeModeDecrement);
        return true;
    }
    if (boIsTurnRight(pEvent)) {
        changeValue(enChangeModeIncrement);
        return true;
    }
    if (boIsRotateStop(pEvent)) {
        // Linked in createDataPoints() to slotAutoConfirmDelayOver() of the data point, which
        // thereby learns that the turning has ended.
        emit sigRotateStop();
        return true;
    }
    if (boIsReleaseKnob(pEvent)) {
        if (m_iState == enStateDirect)
            changeValue(enChangeModeToggle);
        // In the dialog a release does nothing but still counts as handled.
        return true;
    }
    // The menu key leaves only the dialog; in the direct state it passes to the base class.
    if (boIsReleaseMenu(pEvent) && m_iState == enStateDialog) {
        m_iState = enStateFocus;
        show();
        return true;
    }
    return QLuBasicController::doCustomLuEvent(pEvent);
}

QVariant& QLuWertSenderController::doValue(int key, QVariant& v, Selector_t sel) const
{
    QLuWertSenderModel* pModel = pGetWertSenderModel();
    Q_ASSERT(pModel);
    QVariant a;
    QVariant b;
    switch (key) {
    case enKeyStatusIconAttr:
        v = int(QLuPixHandler::enGetValueAttribut(m_vVisValue,
                                                  pModel->value(cKeyMaxVis, a, cNoSelector, true).toDouble(),
                                                  pModel->value(cKeyMinVis, b, cNoSelector, true).toDouble()));
        break;
    case enKeyStatusText: {
        // Remains a valid though empty answer when neither value nor unit is shown, so
        // doValueChain() does not ask the base class.
        QString text;
        if (pModel->boShowValue())
            text += strNumber(m_vVisValue);
        if (pModel->boShowUnit())
            text += pModel->value(cKeyUnitText, a, cNoSelector, true).toString();
        v = text;
        break;
    }
    case enKeyFocusTitle:
        pModel->value(enKeyName, v, cNoSelector, true);
        break;
    case enKeyFunctionText:
        // The direct state sets nothing here, so the question moves on to the base class.
        if (m_iState == enStateFocus)
            value(enKeyDialogText, v, cKeyFct, true);
        else if (m_iState == enStateDialog)
            pModel->value(cKeyFctSlider, v, sel, true);
        break;
    case enKeyIconId:
        pModel->value(cKeyFunctionIcon, v, sel, true);
        break;
    case enKeyMinText:
        v = strNumber(pModel->value(cKeyMinVis, a, cNoSelector, true));
        break;
    case enKeyMaxText:
        v = strNumber(pModel->value(cKeyMaxVis, a, cNoSelector, true));
        break;
    case enKeyOkText:
        // The same test as in the toggle of changeValue(), so the text matches what a release
        // does: above the visible minimum it switches off, otherwise on.
        if (m_iState == enStateDirect)
            v = m_vVisValue.toDouble() > pModel->value(cKeyMinVis, a, cNoSelector, true).toDouble()
                ? tr("Ausschalten", "WertSender: Switch-Off-Text")
                : tr("Einschalten", "WertSender: Switch-On-Text");
        else
            pModel->value(cKeyFctSlider, v, sel, true);
        break;
    case enKeyPercent:
        v = percent(m_vVisValue.toDouble(), pModel->value(cKeyMinVis, a, cNoSelector, true).toDouble(),
                    pModel->value(cKeyMaxVis, b, cNoSelector, true).toDouble());
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuWertSenderController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuWertSenderController::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListElementController::doValueChain(key, v, sel);
}

void QLuWertSenderController::updatedDataByModel(int key)
{
    QLuWertSenderModel* pModel = pGetWertSenderModel();
    Q_ASSERT(pModel);
    // The order counts: the model first bounds the stored value, then it is converted for display,
    // then the base class is told. With object limits 0 and 200 a received 250 is stored as 200,
    // and the display shows the maximum.
    pModel->OnDPTUpdate(eDptIndex_t(key));
    syncVisValue();
    QLuBasicController::updatedDataByModel(0);
}

void QLuWertSenderController::doInit()
{
    QLuWertSenderModel* pModel = pGetWertSenderModel();
    Q_ASSERT(pModel);
    QVariant v;
    // The visible minimum corresponds to the object minimum that createDataPoints() stores as the
    // starting value.
    m_vVisValue = pModel->value(cKeyMinVis, v, cNoSelector, true).toDouble();
}

enView_t QLuWertSenderController::enGetView() const
{
    return m_iState == enStateFocus ? enViewGenericFocus : enViewDimmDlg;
}

void QLuWertSenderController::SetFocus(bool, QLuBasicModel*)
{
    QLuBasicModel* pModel = pGetModel();
    Q_ASSERT(pModel);
    // Both arguments are ignored; the model's place in the tree decides. At top level the value
    // can be turned at once, elsewhere a release must open the dialog first.
    m_iState = pModel->boIsTopLevel() ? enStateDirect : enStateFocus;
    syncVisValue();
}

void QLuWertSenderController::ClearFocus(QLuBasicModel* pTo)
{
    m_iState = enStateFocus;
    QLuListElementController::ClearFocus(pTo);
}

bool QLuWertSenderController::boIsInSubState() const
{
    return m_iState == enStateDialog;
}

void QLuWertSenderController::setState(int key)
{
    m_iState = key;
}

// Maps the visible scale linearly onto the object scale; equal visible limits give minObj instead
// of a division by zero. With 0 to 100 mapped to 0 to 255, 50 gives 127.5 and is sent as 128.
// Falling object limits work too: with 255 to 0, 20 gives -255 x 20 / 100 + 255 = 204.
QVariant QLuWertSenderController::objectValue(double vis, double minVis, double maxVis, double minObj, double maxObj,
                                              u8_t dptTyp)
{
    // Multiplied before divided: 255 / 100 x 50 would come out just below 127.5 and round down.
    const double obj = maxVis != minVis ? (maxObj - minObj) * (vis - minVis) / (maxVis - minVis) + minObj : minObj;
    // An invalid QVariant tells changeValue() not to write; unsupported types end the same way in
    // the default branch.
    if (!std::isfinite(obj))
        return QVariant();
    switch (dptTyp) {
    case eDPT_u8_t:
    case eDPT_u16_t:
    case eDPT_u32_t:
    case eDPT_Scaling:
        return uint(roundedInLimits(obj, minObj, maxObj, 0.0, double(std::numeric_limits<uint>::max())));
    case eDPT_i8_t:
    case eDPT_i16_t:
    case eDPT_i32_t:
        return int(roundedInLimits(obj, minObj, maxObj, double(std::numeric_limits<int>::min()),
                                   double(std::numeric_limits<int>::max())));
    case eDPT_KNX_Float:
    case eDPT_Float:
        return obj;
    default:
        return QVariant();
    }
}

// Reverse of objectValue(). For 0 to 255 shown as 0 to 100, 128 gives 50.196 and is rounded to 50,
// so the 50 that was sent as 128 comes back as 50. Nothing is limited here; that is left to
// OnDPTUpdate(), which runs before.
double QLuWertSenderController::visValue(double obj, double minVis, double maxVis, double minObj, double maxObj,
                                         u8_t dptTyp)
{
    if (maxObj == minObj)
        return minVis;
    double vis = (obj - minObj) * ((maxVis - minVis) / (maxObj - minObj)) + minVis;
    switch (dptTyp) {
    case eDPT_u8_t:
    case eDPT_i8_t:
    case eDPT_u16_t:
    case eDPT_i16_t:
    case eDPT_u32_t:
    case eDPT_i32_t:
    case eDPT_Scaling:
        vis = std::floor(vis + 0.5);
        break;
    default:
        break;
    }
    // Limits that are no numbers would carry over into every later step and percentage.
    return std::isfinite(vis) ? vis : minVis;
}

// Position between the limits: 21 in 16 to 26 gives 50. Values outside are cut, so 30 gives 100
// rather than 140. Falling limits work as well, since both differences change sign.
uint QLuWertSenderController::percent(double vis, double minVis, double maxVis)
{
    if (maxVis == minVis)
        return 0;
    const double p = std::floor((vis - minVis) * 100.0 / (maxVis - minVis) + 0.5);
    if (!std::isfinite(p))
        return 0;
    return uint(qBound(0.0, p, 100.0));
}

void QLuWertSenderController::changeValue(int mode)
{
    QLuWertSenderModel* pModel = pGetWertSenderModel();
    Q_ASSERT(pModel);
    QVariant v;
    // v can be reused because each result is converted at once and the model's doValue() assigns
    // it anew for every one of these keys.
    const double maxVis = pModel->value(cKeyMaxVis, v, cNoSelector, true).toDouble();
    const double minVis = pModel->value(cKeyMinVis, v, cNoSelector, true).toDouble();
    const double step = pModel->value(cKeyStep, v, cNoSelector, true).toDouble();
    const double shown = m_vVisValue.toDouble();
    // Toggling remembers no earlier value: with limits 0 and 100 it goes from 40 to 0, and the
    // next time from 0 to 100, not to 40.
    double cur = shown;
    if (mode == enChangeModeIncrement)
        cur = shown + step;
    else if (mode == enChangeModeDecrement)
        cur = shown - step;
    else if (mode == enChangeModeToggle)
        cur = shown > minVis ? minVis : maxVis;
    if (!std::isfinite(cur))
        cur = shown;
    // Requires minVis to be the smaller limit; with 100 and 0 every result would come out as 100.
    cur = qMax(minVis, qMin(maxVis, cur));
    // At the end of the range nothing is sent. With step 5 and maximum 100, 98 goes to 100; the
    // next turn gives 105, is cut to 100 and ends here.
    if (cur == shown)
        return;
    m_vVisValue = cur;
    // The view is told of the new number before the send is attempted, not only after the bus
    // reacts.
    updateViewData(cUpdateAll, enViewOwn);

    const double maxObj = pModel->value(cKeyMaxObj, v, cNoSelector, true).toDouble();
    const double minObj = pModel->value(cKeyMinObj, v, cNoSelector, true).toDouble();
    const QVariant send = objectValue(cur, minVis, maxVis, minObj, maxObj, pModel->u8GetDptTyp());
    LU_LOG(enLogItemWertSender, enLogModeNormal,
           QStringLiteral("Wertsender sendet '%1'").arg(VariantToText(send, pModel->u8GetDecimals())));
    if (send.isValid())
        pModel->SetAndWriteDataPoint(cDptWert, send, true, false);
    else
        // Refused and logged by the data point; writing would only repeat the previous value.
        pModel->SetDataPoint(cDptWert, send, true);
}

void QLuWertSenderController::syncVisValue()
{
    QLuWertSenderModel* pModel = pGetWertSenderModel();
    Q_ASSERT(pModel);
    QVariant v;
    const double maxVis = pModel->value(cKeyMaxVis, v, cNoSelector, true).toDouble();
    const double minVis = pModel->value(cKeyMinVis, v, cNoSelector, true).toDouble();
    const double maxObj = pModel->value(cKeyMaxObj, v, cNoSelector, true).toDouble();
    const double minObj = pModel->value(cKeyMinObj, v, cNoSelector, true).toDouble();
    QVariant obj;
    pModel->getDataPointValue(cDptWert, obj);
    m_vVisValue = visValue(obj.toDouble(), minVis, maxVis, minObj, maxObj, pModel->u8GetDptTyp());
}

// --- models --------------------------------------------------------------------------------

QLuWertSenderModel::QLuWertSenderModel(QLuModelHandler* parent, FunctionCode_t appId, const QByteArray& config,
                                       u16_t channel)
    : QLuListElementModel(parent, config, channel)
    , m_funcId(appId)
    , m_guiId(0)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_controller(nullptr)
    , m_u8Color(enColorSchemeNeutral)
    , m_usFunctionIcon(0)
    , m_ucConfigDPTTyp(0)
    , m_ucConfig1(0)
    , m_usStatusIcon(0)
{
    setController(&m_controller);
    initConfig(appId, config, channel);
}

QLuWertSenderModel::QLuWertSenderModel(QLuModelHandler* parent, GuiId_t gui, GuiId_t parentGui, u8_t guiPos,
                                       u16_t channel, enColorScheme_t colour, u16_t functionIcon, const QString& title,
                                       const QString& fct, const QString& fctSlider, u8_t dptType, u8_t config1,
                                       const QVariant& minObj, const QVariant& maxObj, const QVariant& minVis,
                                       const QVariant& maxVis, const QVariant& step)
    : QLuListElementModel(parent, QByteArray(), channel)
    , m_funcId(enAppId)
    , m_guiId(gui)
    , m_parentGuiId(parentGui)
    , m_u8GuiPos(guiPos)
    , m_controller(nullptr)
    , m_u8Color(colour)
    , m_usFunctionIcon(functionIcon)
    , m_ucConfigDPTTyp(dptType)
    , m_ucConfig1(config1)
    , m_vMinimumObjValue(minObj)
    , m_vMaximumObjValue(maxObj)
    , m_vMinimumVisValue(minVis)
    , m_vMaximumVisValue(maxVis)
    , m_vStepWith(step)
    , m_strTitle(title)
    , m_strFct(fct)
    , m_strFctSlider(fctSlider)
    , m_usStatusIcon(0)
{
    setController(&m_controller);
    // No record is decoded here: the caller supplies what initConfig() would have read, so only
    // the data points remain to be set up. The unit text stays empty.
    createDataPoints();
}

QLuWertSenderModel::~QLuWertSenderModel() = default;

size_t QLuWertSenderModel::GetConfigSize()
{
    return cConfigSize;
}

QLuBasicModel* QLuWertSenderModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuWertSenderModel(pGetModelHandler(), enAppId, config, channel);
}

QByteArray& QLuWertSenderModel::pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId,
                                             GuiId_t gui, GuiId_t parentGui, u8_t guiPos, enColorScheme_t colour,
                                             u16_t functionIcon, const QString& title, const QString& fct,
                                             const QString& fctSlider, u8_t dptType, u8_t config1, i32_t minObj,
                                             i32_t maxObj, i32_t minVis, i32_t maxVis, i32_t step,
                                             const QString& unitText, u16_t statusIcon)
{
    // unitText and statusIcon go into the record only for enAppId2; for any other id they are
    // ignored.
    const bool boSecond = appId == enAppId2;
    u16_t oTitle = 0;
    u16_t oFct = 0;
    u16_t oSlider = 0;
    u16_t oUnit = 0;
    // Both builder calls must get the same texts in the same order, otherwise the offsets point to
    // the wrong text.
    if (boSecond)
        builder.calcTxtOffsets(oTitle, title, oFct, fct, oSlider, fctSlider, oUnit, unitText);
    else
        builder.calcTxtOffsets(oTitle, title, oFct, fct, oSlider, fctSlider);
    out.clear();
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    s << appId << u8_t(colour) << functionIcon << oTitle << oFct << oSlider << dptType << config1 << minObj << maxObj
      << minVis << maxVis << step;
    if (boSecond)
        s << oUnit << statusIcon;
    s << builder.u16GetDevCfgSize() << gui << parentGui << guiPos;
    if (boSecond)
        builder.writeTxts(s, title, fct, fctSlider, unitText);
    else
        builder.writeTxts(s, title, fct, fctSlider);
    return out;
}

bool QLuWertSenderModel::initConfig(FunctionCode_t appId, const QByteArray& config, u16_t channel)
{
    setController(&m_controller);
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    // The layout follows the creator's id, also when the record names another.
    const bool boSecond = appId == enAppId2;
    QByteArray copy = config;
    QDataStream s(copy);
    s.setByteOrder(QDataStream::BigEndian);
    const u16_t maxOffset = u16_t(qBound(0, int(copy.size()) - int(cConfigSize), 0xFFFF));
    u16_t oTitle = 0xFFFF;
    u16_t oFct = 0xFFFF;
    u16_t oSlider = 0xFFFF;
    u16_t oUnit = 0xFFFF;
    FunctionCode_t recordId = 0;
    // The id from the record ends in recordId and is not kept; m_funcId takes the creator's id.
    CfgGetAppId(rec, __LINE__, "FuncId", s, recordId, appId);
    m_funcId = appId;
    CfgGetColorScheme(rec, __LINE__, "u8Color", s, m_u8Color);
    CfgGetPix(rec, __LINE__, "usFunctionIcon", s, m_usFunctionIcon);
    CfgGetOffset(rec, __LINE__, "OffsetTitleText", s, oTitle, maxOffset);
    CfgGetOffset(rec, __LINE__, "OffsetFText", s, oFct, maxOffset);
    CfgGetOffset(rec, __LINE__, "OffsetFTextSlider", s, oSlider, maxOffset);
    // The type must be known before the five values below, as it decides how their 32 bits are
    // interpreted.
    CfgGetU8(rec, __LINE__, "m_ucConfigDPTTyp", s, m_ucConfigDPTTyp);
    CfgGetU8(rec, __LINE__, "m_ucConfig1", s, m_ucConfig1);
    const DPTTyp_t typ = DPTTyp_t(m_ucConfigDPTTyp);
    CfgGetDptValueI32(rec, __LINE__, "m_vMinimumObjValue", s, m_vMinimumObjValue, typ);
    CfgGetDptValueI32(rec, __LINE__, "m_vMaximumObjValue", s, m_vMaximumObjValue, typ);
    CfgGetDptValueI32(rec, __LINE__, "m_vMinimumVisValue", s, m_vMinimumVisValue, typ);
    CfgGetDptValueI32(rec, __LINE__, "m_vMaximumVisValue", s, m_vMaximumVisValue, typ);
    CfgGetDptValueI32(rec, __LINE__, "m_vStepWith", s, m_vStepWith, typ);
    // Equal limits are only reported. Both conversions then fall back to the minimum, and with
    // equal visible limits changeValue() has nothing to change.
    if (m_vMinimumObjValue == m_vMaximumObjValue)
        LU_LOG(enLogItemWertSender, enLogModeWarning,
               QStringLiteral("QLuWertSenderModel: Max und Min sind gleich (%1); keine sinnvolle Funktion moeglich")
                   .arg(VariantToText(m_vMinimumObjValue, u8GetDecimals())));
    if (m_vMinimumVisValue == m_vMaximumVisValue)
        LU_LOG(enLogItemWertSender, enLogModeWarning,
               QStringLiteral(
                   "QLuWertSenderModel: visible Max und Min sind gleich (%1); keine sinnvolle Funktion moeglich")
                   .arg(VariantToText(m_vMinimumVisValue, u8GetDecimals())));
    if (boSecond) {
        // These two fields stand between the step and the device part only in the second layout,
        // as pBuildConfig() writes them.
        CfgGetOffset(rec, __LINE__, "OffsetUnitText", s, oUnit, maxOffset);
        CfgGetPix(rec, __LINE__, "usFunctionIcon", s, m_usStatusIcon);
    } else {
        m_usStatusIcon = 0;
        m_strUnitText.clear();
    }
    int endPos = 0;
    u16_t devCfgSize = 0;
    CfgGetDevCfg(rec, __LINE__, s, endPos, devCfgSize, m_guiId, m_parentGuiId, m_u8GuiPos, channel);
    // Text offsets count from the end of the fixed part, which is removed here after the last
    // stream read.
    copy.remove(0, qMin(endPos, int(copy.size())));
    CfgGetTxt(rec, __LINE__, "Title", copy, oTitle, m_strTitle, cTextMax);
    CfgGetTxt(rec, __LINE__, "Fct", copy, oFct, m_strFct, cTextMax);
    CfgGetTxt(rec, __LINE__, "FctSlider", copy, oSlider, m_strFctSlider, cTextMax);
    if (boSecond)
        CfgGetTxt(rec, __LINE__, "UnitText", copy, oUnit, m_strUnitText, cTextMax);
    createDataPoints();
    return true;
}

// Runs after the settings are known, because type, starting value and Freigabe flags come from
// them.
void QLuWertSenderModel::createDataPoints()
{
    const DPTTyp_t typ = DPTTyp_t(m_ucConfigDPTTyp);
    boCreateDpt(QStringLiteral("Wertsender-Freigabe"), cFromBus, cDptFreigabe, eDPT_Switch, false, false);
    boCreateDpt(QStringLiteral("Wertsender-%1").arg(DPTTypToName(typ)), cFromAndToBus, cDptWert, typ,
                MakeDPTFlags(eDPT_u8_t, eDPT_u16_t, eDPT_u32_t, eDPT_Scaling, eDPT_i8_t, eDPT_i16_t, eDPT_i32_t,
                             eDPT_KNX_Float, eDPT_Float),
                false, true);
    // Covers both a missing data point and one without automatic confirmation: the cast then gives
    // null and no connection is made.
    if (auto* pDpt = qobject_cast<DPT_AutoConfirm*>(pGetDataPoint(cDptWert)))
        connect(&m_controller, &QLuWertSenderController::sigRotateStop, pDpt,
                &DPT_AutoConfirm::slotAutoConfirmDelayOver);
    // An unsupported type, such as eDPT_Switch, which is left out of the list above, may leave no
    // value data point.
    const bool boHasValue = ExistsDataPoint(cDptWert, false);
    if (boHasValue)
        SetDataPoint(cDptWert, m_vMinimumObjValue, true);
    SetDataPointFromFlags(m_ucConfig1, cDptFreigabe);
    subscribeToData(&m_controller, cDptFreigabe, cDptFreigabe);
    if (boHasValue)
        subscribeToData(&m_controller, cDptWert, cDptWert);
}

void QLuWertSenderModel::OnDPTUpdate(eDptIndex_t index)
{
    QVariant v;
    QString name;
    if (index == cDptFreigabe) {
        LU_LOG(enLogItemWertSender, enLogModeNormal,
               QStringLiteral("Wert %1 auf Datenpunkt %2 empfangen")
                   .arg(getDataPointValue(cDptFreigabe, v).toBool() ? 1 : 0)
                   .arg(getDataPointName(cDptFreigabe, name)));
    } else if (index == cDptWert) {
        getDataPointValue(cDptWert, v);
        // Bounded by the object limits, not the visible ones. The log adds the original only if it
        // was changed, for example 200(orig: 250).
        const QVariant bounded = VariantBound(m_vMinimumObjValue, v, m_vMaximumObjValue);
        const int decimals = u8GetDecimals();
        LU_LOG(enLogItemWertSender, enLogModeVerbose,
               QStringLiteral("Wert %1%2 auf Datenpunkt %3 ('%4') empfangen")
                   .arg(VariantToText(bounded, decimals),
                        bounded == v ? QString() : QStringLiteral("(orig: %1)").arg(VariantToText(v, decimals)))
                   .arg(index)
                   .arg(getDataPointName(cDptWert, name)));
        SetDataPoint(cDptWert, bounded, true);
        emit sigDataChanged(m_u8GuiPos);
    }
}

QVariant& QLuWertSenderModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeyTitle:
    case enKeyName:
        v = m_strTitle;
        break;
    case cKeyFct:
        v = m_strFct;
        break;
    case cKeyFctSlider:
        v = m_strFctSlider;
        break;
    case cKeyFunctionIcon:
        v = QVariant::fromValue(ushort(m_usFunctionIcon));
        break;
    case cKeyMinObj:
        v = m_vMinimumObjValue;
        break;
    case cKeyMaxObj:
        v = m_vMaximumObjValue;
        break;
    case cKeyMinVis:
        v = m_vMinimumVisValue;
        break;
    case cKeyMaxVis:
        v = m_vMaximumVisValue;
        break;
    case cKeyStep:
        v = m_vStepWith;
        break;
    case cKeyObjValue:
        getDataPointValue(cDptWert, v);
        break;
    case cKeyDptTyp:
        v = QVariant::fromValue(uchar(m_ucConfigDPTTyp));
        break;
    case cKeyUnitText:
        v = m_strUnitText;
        break;
    case enKeyStatusIcon:
        v = QVariant::fromValue(ushort(m_usStatusIcon));
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuWertSenderModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuWertSenderModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListElementModel::doValueChain(key, v, sel);
}

void QLuWertSenderModel::doCheckConfig()
{
    // Below a parent with enAppIdAktorSetup the check of the base class is left out.
    const QLuBasicModel* pParent = pGetParentModel();
    if (pParent && pParent->GetFunctionCode() == enAppIdAktorSetup)
        return;
    QLuListElementModel::doCheckConfig();
}

u8_t QLuWertSenderModel::u8GetFreigabeMode() const
{
    return m_ucConfig1 & cCfgFreigabeMask;
}

u8_t QLuWertSenderModel::u8GetColorScheme() const
{
    return u8_t(m_u8Color);
}

const bool* QLuWertSenderModel::pGetFeatureTable() const
{
    // The entries go by position: reordering the feature enum changes what each true stands for.
    static const bool s_aboFeatures[enFeatureCount] = {true, true, false, true, true, false, false, false};
    return s_aboFeatures;
}

bool QLuWertSenderModel::boShowValue() const
{
    // The two functions use different bits, so 0x08 set in the second one does not show the value.
    return (m_ucConfig1 & (boIsWertSender2() ? cCfgShowValue2 : cCfgShowValue)) != 0;
}

bool QLuWertSenderModel::boShowUnit() const
{
    return boIsWertSender2() && (m_ucConfig1 & cCfgShowUnit2) != 0;
}

// Adds no decoding of its own; the id handed on makes initConfig() read the longer layout.
QLuWertSender2Model::QLuWertSender2Model(QLuModelHandler* parent, FunctionCode_t appId, const QByteArray& config,
                                         u16_t channel)
    : QLuWertSenderModel(parent, appId, config, channel)
{ }

QLuWertSender2Model::~QLuWertSender2Model() = default;

size_t QLuWertSender2Model::GetConfigSize()
{
    return QLuWertSenderModel::GetConfigSize() + cConfigSize2Extra;
}

QLuBasicModel* QLuWertSender2Model::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuWertSender2Model(pGetModelHandler(), enAppId2, config, channel);
}
