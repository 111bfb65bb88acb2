/*
 * Presents one actuator group of a scene as a menu entry with two icons, one for its place in the
 * scene and one for its stored value. The model holds title, type, value and active flag and turns
 * them into texts, icons and percentages; the controller turns knob events into m_iState and opens
 * the list or slider page registered for a state. An edit comes back through doSetVal, which
 * stores it in the model first and then has the model pass it to the scene actuator under scene
 * and group index. Reads run through the value chains: a class answers its own keys and leaves v
 * invalid to let its base answer.
 */
#include "mvc/szene/LuAktorMVC.h"

#include <QLocale>

#include <cmath>

#include "ipc/events/LuEvent.h"
#include "ipc/value/LuDPTCodec.h"
#include "mvc/sub/LuSimpleListSubController.h"
#include "mvc/sub/LuSliderSubController.h"
#include "mvc/szene/LuSzenenAktorMVC.h"
#include "util/LuLocaleFormat.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

namespace {

enum : int {
    cKeyStatusText = 12409,
    // The in/out list is built with these two keys as its labels, and the controller's doValue
    // answers them while m_iState is enStateInOutList.
    cKeyActivateText = 1000,
    cKeyDeactivateText = 1001,
    cStateOfScenePageEditActions = 7
};

// Limits and step are in units of the stored value, not of the text shown. boFloat decides whether
// they leave as double or as uint.
struct sSlider_t
{
    double dMin;
    double dMax;
    double dStep;
    bool boFloat;
};

// Types 2 to 6; the switch types 0 and 1 take the on/off list.
bool boSlider(u8_t type, sSlider_t& out)
{
    // out is written only when true is returned, so a caller must test the result before using it.
    switch (type) {
    case 2:
    case 3:
        // Both types store 0 to 255 and differ in the step. Type 2 is shown in percent, where a
        // step of 10 is about 4 percent (10 * 100 / 255 = 3.9).
        out = {0, 255, type == 2 ? 10.0 : 1.0, false};
        return true;
    case 4:
        // A step of 655 is about one percent of the range: 100 steps reach 65500, just short of
        // the end.
        out = {0, 65535, 655, false};
        return true;
    case 5:
        out = {-5.0, 5.0, 0.5, true};
        return true;
    case 6:
        // The span is 127, the divisor that the model's enKeyPercent uses for this type. Change
        // both together.
        out = {-33.5, 93.5, 1.0, true};
        return true;
    default:
        return false;
    }
}

// For the integer types the fraction is cut off, and d must not be negative; their ranges in
// boSlider start at 0.
QVariant sliderVariant(const sSlider_t& s, double d)
{
    return s.boFloat ? QVariant(d) : QVariant(uint(d));
}

// A number in the current locale's digits and separators, without group separators: a 16-bit
// value reads as one number.
QString strNumber(double d, char format = 'g', int precision = -1)
{
    QLocale locale;
    // The option is set on a local object, so the application's default locale keeps its group
    // separators.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(d, format, precision);
}

// Of a dimming value 0..255, the percent shown: rounded, half up.
double dPercentOf255(const QVariant& v)
{
    // 127 gives 49.8 + 0.5 and so 50; 1 gives 0.39 + 0.5 and so 0. Values above 255 count as 255
    // and show 100.
    return std::floor(qMin(v.toDouble(), 255.0) * 100.0 / 255.0 + 0.5);
}

} // namespace

// The scene index starts at 0, so until setSzenenIndex is called an edit goes to scene 0. The
// controller is a member without a QObject parent and lives exactly as long as the model.
QLuAktorModel::QLuAktorModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos,
                             QLuSzenenAktorModel* pSzenenAktor, const QString& title, int type, u8_t index)
    : QLuBasicLocalModel(parent, guiId, parentGuiId, pos)
    , m_Controller(nullptr)
    , m_pSzenenAktor(pSzenenAktor)
    , m_strTitle(title)
    , m_iTyp(type)
    , m_u8Index(index)
    , m_u8SzenenIndex(0)
    , m_boAktiv(false)
{
    setController(&m_Controller);
}

QLuAktorModel::~QLuAktorModel() = default;

QLuBasicModel::enModelKind_t QLuAktorModel::enGetModelKind() const
{
    return enModelKindZoomedListElement;
}

u8_t QLuAktorModel::u8GetColorScheme() const
{
    return 0;
}

u8_t QLuAktorModel::u8GetFreigabeMode() const
{
    return 0;
}

const bool* QLuAktorModel::pGetFeatureTable() const
{
    // Static, because only a pointer leaves the function and it has to stay valid after the
    // return.
    static const bool s_aboFeatures[enFeatureCount] = {true, false, false, true, false, false, false, false};
    return s_aboFeatures;
}

void QLuAktorModel::resetControllerState()
{
    // This changes the state number only; setState neither redraws nor opens a page.
    m_Controller.setState(QLuAktorController::enStateInOut);
}

// Tells the scene actuator only. The model's own flag is set separately with setAktiv, and
// doSetVal does both.
void QLuAktorModel::setAktivInScene(bool boAktiv)
{
    if (m_pSzenenAktor)
        m_pSzenenAktor->setAktorInScene(m_u8SzenenIndex, m_u8Index, boAktiv);
}

// Sends what m_vWert holds now, so setWert has to come first. Without a scene actuator nothing
// happens.
void QLuAktorModel::sendWert()
{
    if (m_pSzenenAktor)
        m_pSzenenAktor->setSceneAktorValue(m_u8SzenenIndex, m_u8Index, m_vWert);
}

// A key that is not handled leaves v as it was, which doValueChain relies on to go on to the base
// class.
QVariant& QLuAktorModel::doValue(int key, QVariant& v, Selector_t sel) const
{
    Q_UNUSED(sel)
    switch (key) {
    case enKeyTitle:
    case enKeyFocusTitle:
        v = m_strTitle;
        break;
    case QLuDimmSliderSubController::enKeySliderSubCOkText:
    case enKeyOkText:
        v = tr("OK", "Ok-Wert im Dimmer-Slider-Dialog (unten)");
        break;
    case enKeyStatusIcon:
    case QLuDimmSliderSubController::enKeySliderSubCStatusIcon:
        // An inactive group gets 0 rather than no answer: 0 is a valid QVariant and ends the chain
        // here.
        if (!m_boAktiv)
            v = 0;
        else if (m_iTyp == 0)
            v = int(enPixStateDisplayLight);
        else if (m_iTyp == 1)
            v = int(enPixStateDisplayJalousie);
        else
            v = 0;
        break;
    case enKeyStatusIconAttr:
    case QLuDimmSliderSubController::enKeySliderSubCStatusIconAttr:
        // The attribute follows the stored value: 3 when it is set, 1 when it is zero, and 0 for
        // inactive groups and the slider types.
        if (!m_boAktiv)
            v = 0;
        else if (m_iTyp == 0)
            v = m_vWert.toBool() ? 3 : 1;
        else if (m_iTyp == 1)
            v = m_vWert.toUInt() != 0 ? 3 : 1;
        else
            v = 0;
        break;
    case enKeyStatusText:
    case cKeyStatusText:
        // Here v stays untouched, so for an inactive group the chain asks QLuBasicModel for the
        // status text.
        if (!m_boAktiv)
            break;
        switch (m_iTyp) {
        case 0:
            v = tr("", "Aktor einer Szene, Statustext Schaltaktor");
            break;
        case 1:
            v = tr("", "Aktor einer Szene, Statustext Jalousie");
            break;
        case 2:
            // Uses the same rounding as enKeyPercent, so text and percentage agree: 128 gives
            // "50%" and 50.
            v = strNumber(dPercentOf255(m_vWert)) + QLatin1Char('%');
            break;
        case 3:
            // strNumber takes a double, so the u8_t is printed as a number and not as a character.
            v = strNumber(u8_t(m_vWert.toUInt()));
            break;
        case 4:
            v = strNumber(u16_t(m_vWert.toUInt()));
            break;
        case 5:
            v = strNumber(roundToDecimals(m_vWert.toDouble(), 2), 'f', 1) + QLatin1Char('K');
            break;
        case 6:
            v = strNumber(roundToDecimals(m_vWert.toDouble(), 2), 'f', 1) + QStringLiteral("°C");
            break;
        default:
            v = strNumber(0);
            break;
        }
        break;
    case enKeyMinText:
        // The value list of the controller is registered with the min and max keys, so these words
        // become its two choices for types 0 and 1.
        v = m_iTyp == 0 ? tr("Aus", "Szenenaktor") : m_iTyp == 1 ? tr("Auf", "Szenenaktor") : QString();
        break;
    case enKeyMaxText:
        v = m_iTyp == 0 ? tr("An", "Szenenaktor") : m_iTyp == 1 ? tr("Ab", "Szenenaktor") : QString();
        break;
    case enKeyPercent:
        switch (m_iTyp) {
        case 0:
        case 1:
            v = m_vWert.toBool() ? 100 : 0;
            break;
        case 2:
            v = QVariant::fromValue(u8_t(dPercentOf255(m_vWert)));
            break;
        case 3:
            // Integer division cuts off, unlike the rounding of type 2: 254 gives 99 here and 100
            // there. Multiplying first keeps the precision, and qMin holds larger values at 100.
            v = qMin(m_vWert.toUInt() * 100u / 255u, 100u);
            break;
        case 4:
            // 65535 * 100 still fits into 32 bits, so the product does not overflow for a 16-bit
            // value.
            v = qMin(m_vWert.toUInt() * 100u / 65535u, 100u);
            break;
        case 5:
            // Shifts -5..5 to 0..10 before scaling: 0.5 becomes 5.5 and so 55.
            v = (m_vWert.toDouble() + 5.0) * 100.0 / 10.0;
            break;
        case 6:
            // Shifts by the lower limit and divides by the span of 127: 21.5 becomes 55 and so
            // about 43.3.
            v = (m_vWert.toDouble() + 33.5) * 100.0 / 127.0;
            break;
        default:
            v = 0;
            break;
        }
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuAktorModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The qualified call bypasses virtual dispatch, so this level answers with its own keys even
    // if a derived class overrides doValue. A v that is already valid on entry also ends the
    // search here.
    QLuAktorModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuBasicModel::doValueChain(key, v, sel);
}

QLuAktorController::QLuAktorController(QObject* parent)
    : QLuListElementController(parent)
    , m_iState(enStateInOut)
{
    // The pages are registered under the state numbers that doCustomLuEvent later passes to
    // activateSubController; the two places must match.
    registerSubController(enStateInOutList,
                          new QLuBoolRadioListSubController(this, enStateInOut, enKeyFunctionText, cKeyActivateText,
                                                            cKeyDeactivateText, false));
    // The slider shows the group's own status text with the unit.
    auto* pSlider = new QLuDimmSliderSubController(this, enStateValue, enKeyFunctionText);
    pSlider->setOwnStatusText(false);
    registerSubController(enStateValueSlider, pSlider);
    registerSubController(
        enStateValueOnOff,
        new QLuBoolRadioListSubController(this, enStateValue, enKeyFunctionText, enKeyMinText, enKeyMaxText, true));
}

QLuAktorController::~QLuAktorController() = default;

QLuAktorModel* QLuAktorController::pGetAktorModel() const
{
    // Null when there is no model or it is of another class, so callers have to check the result.
    return qobject_cast<QLuAktorModel*>(pGetModel());
}

enView_t QLuAktorController::enGetView() const
{
    return enViewGenericFocus;
}

// Deliberately empty override: entering keeps m_iState, and resetControllerState of the model is
// the way back to the first icon.
void QLuAktorController::resetOnEntry() { }

bool QLuAktorController::boIsInSubState() const
{
    return false;
}

void QLuAktorController::setState(int state)
{
    m_iState = state;
}

void QLuAktorController::refresh()
{
    updateViewData(-1, enViewOwn);
}

bool QLuAktorController::doCustomLuEvent(QLuEvent* pEvent)
{
    QLuAktorModel* pModel = pGetAktorModel();
    const int type = int(pEvent->type());
    // Tested before the switch over m_iState, so the menu key works in every state. The entry
    // returns to its first icon and the scene controller gets its new state before the parent sees
    // the event.
    if (type == QLuEvent::EV_GuiOperationReleaseMenu) {
        m_iState = enStateInOut;
        QLuBasicController* pList = pGetParentController();
        QLuSzenenAktorModel* pSzenenAktor = pModel ? pModel->pGetSzenenAktorModel() : nullptr;
        if (QLuBasicController* pScene = pSzenenAktor ? pSzenenAktor->pGetController() : nullptr)
            pScene->setState(cStateOfScenePageEditActions);
        return pList ? pList->customLuEvent(pEvent) : QLuListElementController::doCustomLuEvent(pEvent);
    }
    QLuBasicController* pParent = pGetParentController();
    switch (m_iState) {
    case enStateInOut:
        switch (type) {
        case QLuEvent::EV_GuiOperationRotateRight:
            // The value icon can be reached only while the group is active in the scene. Otherwise
            // the rotation goes to the parent, as if this entry had one icon.
            if (pModel && pModel->boIsAktiv()) {
                m_iState = enStateValue;
                refresh();
                return true;
            }
            refresh();
            return pParent ? pParent->customLuEvent(pEvent) : true;
        case QLuEvent::EV_GuiOperationRotateLeft:
            return pParent ? pParent->customLuEvent(pEvent) : true;
        case QLuEvent::EV_GuiOperationReleaseKnob:
            activateSubController(enStateInOutList, false);
            return true;
        default:
            return QLuListElementController::doCustomLuEvent(pEvent);
        }
    case enStateValue:
        switch (type) {
        // The value icon is the last one, so turning further right is left to the parent.
        case QLuEvent::EV_GuiOperationRotateRight:
            return pParent ? pParent->customLuEvent(pEvent) : true;
        case QLuEvent::EV_GuiOperationReleaseKnob:
            // Types 0 and 1 map to eDPT_Switch and get the on/off list; the others, and a missing
            // model, get the slider.
            activateSubController(pModel && QLuSzenenAktorModel::GetDptTyp(pModel->u8GetTyp()) == eDPT_Switch
                                      ? enStateValueOnOff
                                      : enStateValueSlider,
                                  false);
            return true;
        // Turning left goes back to the first icon inside the entry; only from there does it reach
        // the parent.
        case QLuEvent::EV_GuiOperationRotateLeft:
            m_iState = enStateInOut;
            refresh();
            return true;
        default:
            return QLuListElementController::doCustomLuEvent(pEvent);
        }
    // In the list and slider states the event counts as handled and changes nothing here.
    default:
        return true;
    }
}

QVariant& QLuAktorController::sliderValue(int key, QVariant& v) const
{
    const QLuAktorModel* pModel = pGetAktorModel();
    sSlider_t s{};
    // Without a model, or for types 0 and 1, v stays as it came, so the chain can still ask the
    // base class.
    if (!pModel || !boSlider(pModel->u8GetTyp(), s))
        return v;
    switch (key) {
    case QLuDimmSliderSubController::enKeySliderSubCMinValue:
        v = sliderVariant(s, s.dMin);
        break;
    case QLuDimmSliderSubController::enKeySliderSubCMaxValue:
        v = sliderVariant(s, s.dMax);
        break;
    case QLuDimmSliderSubController::enKeySliderSubCStepValue:
        v = sliderVariant(s, s.dStep);
        break;
    case QLuDimmSliderSubController::enKeySliderSubCUnit:
        v = QString();
        break;
    case QLuDimmSliderSubController::enKeySliderSubCMinText:
        v = LocaleNumberToString(sliderVariant(s, s.dMin), 1);
        break;
    case QLuDimmSliderSubController::enKeySliderSubCMaxText:
        // A dimming value is shown in percent: its end is 100.
        v = LocaleNumberToString(pModel->u8GetTyp() == 2 ? QVariant(100u) : sliderVariant(s, s.dMax), 1);
        break;
    case QLuDimmSliderSubController::enKeySliderSubCTitleIcon:
        v = 0;
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuAktorController::doValueAktorMenu(int key, QVariant& v, Selector_t sel) const
{
    const QLuAktorModel* pModel = pGetAktorModel();
    switch (key) {
    case enKeyStatusIcon:
        // Only an inactive group shows the lock. For an active one v stays unset and the chain
        // goes on.
        if (pModel && !pModel->boIsAktiv())
            v = int(enPixListLock);
        break;
    case enKeyIconCount:
        v = 2;
        break;
    case enKeyIconId:
    case enKeyIconSize:
        // The selector is the icon number: 0 for in/out, 1 for the value. Any other is logged and
        // gets no answer.
        if (sel != 0 && sel != 1) {
            LU_LOG(enLogItemDevError, enLogModeError,
                   QStringLiteral("DEV_ERROR: wrong sub-key %1 (key %2)").arg(sel).arg(key));
            break;
        }
        // The icon of the current state is drawn larger: in enStateValue selector 1 gets 56 and
        // selector 0 gets 42.
        if (key == enKeyIconId)
            v = int(sel == 0 ? enPixFocusRSelect : enPixFocusSettings);
        else
            v = m_iState == (sel == 0 ? enStateInOut : enStateValue) ? 56 : 42;
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuAktorController::doValue(int key, QVariant& v, Selector_t sel) const
{
    const QLuAktorModel* pModel = pGetAktorModel();
    // Answered ahead of the state switch, because the text is needed by the icons and by the
    // pages, which are built with this key.
    if (key == enKeyFunctionText) {
        v = (m_iState == enStateInOut || m_iState == enStateInOutList) ? tr("Ein/Aus...") : tr("Wert bearbeiten...");
        return v;
    }
    switch (m_iState) {
    case enStateInOut:
    case enStateValue:
        return doValueAktorMenu(key, v, sel);
    case enStateInOutList:
        switch (key) {
        case enKeyTitle:
            v = tr("Ein/Aus...");
            break;
        case enKeyParentTitle:
            if (pModel)
                pModel->value(enKeyTitle, v, cNoSelector, false);
            break;
        case cKeyActivateText:
            v = tr("Aktor aktivieren");
            break;
        case cKeyDeactivateText:
            v = tr("Aktor deaktivieren");
            break;
        case enKeyBoolSelection:
            v = pModel && pModel->boIsAktiv();
            break;
        case enKeyChildCount:
            v = 2;
            break;
        case enKeyWithScrollBar:
            v = false;
            break;
        default:
            break;
        }
        return v;
    case enStateValueSlider:
    case enStateValueOnOff:
        switch (key) {
        case enKeyTitle:
            v = tr("Wert bearbeiten");
            break;
        case enKeyParentTitle:
            if (pModel)
                pModel->value(enKeyTitle, v, cNoSelector, false);
            break;
        // Slider and on/off list read the same stored value; they differ only in the key they ask
        // with.
        case QLuDimmSliderSubController::enKeySliderSubCCurrentValue:
        case enKeyBoolSelection:
            if (pModel)
                v = pModel->vGetWert();
            break;
        default:
            // Limits, step and their texts depend on the group type. A key unknown there leaves v
            // unset for the base class.
            sliderValue(key, v);
            break;
        }
        return v;
    default:
        return v;
    }
}

QVariant& QLuAktorController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuAktorController::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListElementController::doValueChain(key, v, sel);
}

bool QLuAktorController::doSetVal(int key, const QVariant& v, Selector_t sel)
{
    Q_UNUSED(sel)
    QLuAktorModel* pModel = pGetAktorModel();
    if (!pModel)
        return false;
    // Both radio lists write through enKeyBoolSelection, so the state decides whether the choice
    // is the stored value or the place in the scene. The slider's key is unambiguous and is taken
    // in any state.
    if (key == QLuDimmSliderSubController::enKeySliderSubCCurrentValue
        || (key == enKeyBoolSelection && m_iState == enStateValueOnOff)) {
        // The order matters: sendWert reads the value back from the model and would otherwise send
        // the old one.
        pModel->setWert(v);
        pModel->sendWert();
        return true;
    }
    if (key == enKeyBoolSelection && m_iState == enStateInOutList) {
        // The flag is set before the redraw, since the lock icon is derived from it.
        pModel->setAktiv(v.toBool());
        pModel->setAktivInScene(v.toBool());
        refresh();
        return true;
    }
    return false;
}

bool QLuAktorController::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    // The base class is asked only when doSetVal returns false, so an edit handled here is not
    // applied a second time.
    return QLuAktorController::doSetVal(key, v, sel) || QLuListElementController::doSetValChain(key, v, sel);
}

// A value from the bus while the group's entry is shown is only logged: the entry edits the
// scene's stored value, not the actuator's current one.
void QLuAktorController::updatedDataByModel(int index)
{
    QLuAktorModel* pModel = pGetAktorModel();
    if (!pModel)
        return;
    LU_LOG(enLogItemSzenenAktor, enLogModeVerbose,
           QStringLiteral("Fuer Aktor %1 Nummer %2 der Szene %3 wurde auf DPT-Index %4 ein Telegramm empfangen")
               .arg(pModel->strGetTitle())
               .arg(pModel->u8GetIndex())
               .arg(pModel->u8GetSzenenIndex())
               .arg(index));
    // The focus only selects which message is logged; the stored value stays unchanged on both
    // paths.
    if (!pModel->boHasFocus()) {
        LU_LOG(enLogItemSzenenAktor, enLogModeVerbose,
               QStringLiteral("Model hat keinen Focus. Wertaenderung wird nicht uebernommen"));
        return;
    }
    LU_LOG(enLogItemSzenenAktor, enLogModeVerbose,
           QStringLiteral("Sliderdialog nicht aktiv. Wertaenderung wird nicht uebernommen"));
}
