/*
 * Lets the user edit the backlight brightness with a slider, while the value itself stays in the
 * system model. The controller opens the slider on a knob release and translates the slider's
 * current-value key into the day or the night system key, for reads in doValuePreSub and for
 * writes in doSetVal. The local model answers the slider's other keys, such as range, step and
 * texts. Its doPreRun subscribes the controller to the day/night object, so that a change of mode
 * arrives in updatedDataByModel.
 */
#include "mvc/system/LuHelligkeitMVC.h"

#include "core/LuMvcServices.h"
#include "ipc/events/LuEvent.h"
#include "mvc/sub/LuSliderSubController.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
// The slider's title.
const int cKeySliderTitle = 700;
// The system model's day/night object.
const eDptIndex_t cDayNightDpt = 2;
const uint cMaximum = 100;
const uint cStep = 5;

// A value that is missing or no number comes back as 0, because QVariant::toUInt yields 0 for it.
uint systemUInt(const QLuBasicModel* pModel, int key)
{
    QVariant v;
    return pModel->value(key, v, cNoSelector, true).toUInt();
}
}

// ------------------------------------------------------------------ controller

QLuHelligkeitController::QLuHelligkeitController()
    : QLuListElementController(nullptr)
    , m_iState(cStateEntry)
{
    auto* pSlider = new QLuDimmSliderSubController(this, cStateEntry, cKeySliderTitle);
    // The system model owns the value; the mode in force may change while the slider is open.
    pSlider->setCurrentValueCached(false);
    // m_iState is compared with this same number in doValuePreSub and enGetView, so the
    // registration key and the state value must stay equal.
    registerSubController(cSubSlider, pSlider);
}

QLuHelligkeitController::~QLuHelligkeitController() = default;

// Asks the system for the mode at each call instead of keeping it, so a read or write after a mode
// change goes to the right key. A missing mode value converts to false and counts as night. pMode
// is written in either case and must not be null.
int QLuHelligkeitController::iBrightnessKey(QString* pMode) const
{
    QVariant day;
    const bool boDay = value(enSysKeyBacklightDayMode, day, cNoSelector, true).toBool();
    *pMode = boDay ? QStringLiteral("Day") : QStringLiteral("Night");
    return boDay ? enSysKeyBacklightDay : enSysKeyBacklightNight;
}

bool QLuHelligkeitController::doCustomLuEvent(QLuEvent* pEvent)
{
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationReleaseKnob:
        activateSubController(cSubSlider, false);
        return true;
    case QLuEvent::EV_GuiOperationReleaseMenu:
        // Only the state is reset here; the event is not consumed and goes on to the base class.
        m_iState = cStateEntry;
        break;
    default:
        break;
    }
    return QLuListElementController::doCustomLuEvent(pEvent);
}

// Takes only the slider's current value. The mode is looked up at the moment of writing, so a
// slider opened by day changes the night value once night mode is in force. False tells
// doSetValChain to pass the key on.
bool QLuHelligkeitController::doSetVal(int key, const QVariant& v, Selector_t)
{
    if (key != QLuDimmSliderSubController::enKeySliderSubCCurrentValue)
        return false;
    QString mode;
    const int brightnessKey = iBrightnessKey(&mode);
    setVal(brightnessKey, v.toUInt(), cNoSelector, true);
    LU_LOG(
        enLogItemBackLight, enLogModeVerbose,
        QStringLiteral("SET backlight val %1 % (%2, doSetVal, QLuDimmSliderSubController::enKeySliderSubCCurrentValue)")
            .arg(v.toUInt())
            .arg(mode));
    return true;
}

bool QLuHelligkeitController::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    // The qualified call runs this class's own handler even if a subclass overrides it. The base
    // class is asked only when that handler returned false, so a brightness value is not handled
    // twice.
    return QLuHelligkeitController::doSetVal(key, v, sel) || QLuBasicController::doSetValChain(key, v, sel);
}

QVariant& QLuHelligkeitController::doValuePreSub(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case QLuDimmSliderSubController::enKeySliderSubCCurrentValue: {
        QString mode;
        value(iBrightnessKey(&mode), v, cNoSelector, true);
        LU_LOG(enLogItemBackLight, enLogModeVerbose,
               QStringLiteral(
                   "GET backlight val %1 % (%2, doValue, QLuDimmSliderSubController::enKeySliderSubCCurrentValue)")
                   .arg(v.toUInt())
                   .arg(mode));
        break;
    }
    case enKeyFocusTitle:
        // On the entry v stays unset, so the chain can take the title from elsewhere.
        if (m_iState == cSubSlider)
            v = tr("Helligkeit", "Focus-Titeltext im Slider-Dialog");
        break;
    default:
        break;
    }
    return v;
}

// An invalid v means that no answer was found yet. The caller has to pass v in invalid, otherwise
// an old value would pass for an answer and the base class would not be asked.
QVariant& QLuHelligkeitController::doValuePreSubChain(int key, QVariant& v, Selector_t sel) const
{
    QLuHelligkeitController::doValuePreSub(key, v, sel);
    if (!v.isValid())
        QLuBasicController::doValuePreSubChain(key, v, sel);
    return v;
}

void QLuHelligkeitController::updatedDataByModel(int key)
{
    LU_LOG(enLogItemBackLight, enLogModeExtraVerbose,
           QStringLiteral("QLuHelligkeitController::updatedDataByModel %1").arg(key));
    // The key is not examined: whichever update arrives activates the slider again. Without a
    // slider to return the pointer is null and only the base class is informed.
    if (QLuBasicSubController* pSlider = pGetSubController(cSubSlider, true))
        pSlider->activate();
    QLuListElementController::updatedDataByModel(key);
}

enView_t QLuHelligkeitController::enGetView() const
{
    // On the entry the list draws it.
    Q_ASSERT(m_iState == cStateEntry || m_iState == cSubSlider);
    return m_iState == cSubSlider ? enViewDimmDlg : enViewNone;
}

// ------------------------------------------------------------------ model

QLuHelligkeitModel::QLuHelligkeitModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos)
    : QLuBasicLocalModel(parent, guiId, parentGuiId, pos)
    , m_boSubscribed(false)
{
    // The controller is a member, so the address given here and to the subscription in doPreRun
    // lives as long as the model.
    setController(&m_controller);
    logCreated(enLogItemBackLight);
}

QLuHelligkeitModel::~QLuHelligkeitModel() = default;

QVariant& QLuHelligkeitModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeyTitle:
    case cKeySliderTitle:
    case enKeyFocusTitle:
        v = tr("Display-Helligkeit", "Std-Config: Bezeichnung Display-Einstellungen/Helligkeit");
        break;
    case QLuDimmSliderSubController::enKeySliderSubCMinValue:
        // The lower limit is read from the system at each request, while the upper one is the
        // constant 100.
        v = systemUInt(this, enSysKeyBacklightMin);
        break;
    case QLuDimmSliderSubController::enKeySliderSubCMaxValue:
        v = cMaximum;
        break;
    case QLuDimmSliderSubController::enKeySliderSubCStepValue:
        v = cStep;
        break;
    case QLuDimmSliderSubController::enKeySliderSubCUnit:
        v = tr("%");
        break;
    case QLuDimmSliderSubController::enKeySliderSubCMinText:
        v = QStringLiteral("%L1").arg(int(systemUInt(this, enSysKeyBacklightMin)));
        break;
    case QLuDimmSliderSubController::enKeySliderSubCMaxText:
        // The argument is a translated text, so the L in the marker, which formats numbers for the
        // locale, has no effect here.
        v = QStringLiteral("%L1").arg(tr("100", "Maximal-Wert im Helligkeits-Slider-Dialog (rechts)"));
        break;
    case QLuDimmSliderSubController::enKeySliderSubCOkText:
        v = tr("OK", "Funktion-Text Helligkeitsänderung");
        break;
    case QLuDimmSliderSubController::enKeySliderSubCStatusIcon:
    case QLuDimmSliderSubController::enKeySliderSubCTitleIcon:
        // An explicit 0 is still a valid variant, so doValueChain stops here and does not ask the
        // base class for an icon.
        v = 0;
        break;
    case enKeyHasChildren:
        v = true;
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuHelligkeitModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuHelligkeitModel::doValue(key, v, sel);
    if (!v.isValid())
        QLuBasicLocalModel::doValueChain(key, v, sel);
    return v;
}

// May run repeatedly: once m_boSubscribed is set, no second subscription is made, and after a
// failure the next run tries again.
void QLuHelligkeitModel::doPreRun()
{
    QLuBasicModel* pSystem = pGetSystemModel();
    Q_ASSERT(NULL != pGetSystemModel());
    // The pointer is tested again because the assertion is absent from release builds. A missing
    // system model, a missing data point and a refused subscription all end in the same "fail"
    // record.
    if (!m_boSubscribed && pSystem && pSystem->ExistsDataPoint(cDayNightDpt, false))
        m_boSubscribed = pSystem->subscribeToData(&m_controller, cDayNightDpt, cDayNightDpt);
    LU_LOG(enLogItemBackLight, enLogModeVerbose,
           QStringLiteral("doPreRun subscribe to dpt %1")
               .arg(m_boSubscribed ? QStringLiteral("pass") : QStringLiteral("fail")));
}

const bool* QLuHelligkeitModel::pGetFeatureTable() const
{
    // Static, because the caller receives a pointer into the table. Entries are found by position,
    // here 0 and 3 are true, so a change to the order of the feature enumeration must be repeated
    // here.
    static const bool s_aboFeatures[enFeatureCount] = {true, false, false, true, false, false, false, false};
    return s_aboFeatures;
}
