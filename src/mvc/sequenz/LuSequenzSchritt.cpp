/*
 * Runs the page on which one step of a sequence is edited: a duration split into hours, minutes
 * and seconds, and a value whose form depends on the datapoint type. The controller is a state
 * machine: turning the knob moves between the four entries, pressing it opens the one in focus,
 * and its answers to value keys follow the current state. Edits reach the model, which keeps a
 * local copy of value and duration and commits it to the owning sequence model. setState also
 * starts and stops the blink timer, so edit states have to be entered through it.
 */
#include <QCoreApplication>

#include "ipc/dpt/LuDPT.h"
#include "ipc/events/LuEvent.h"
#include "ipc/value/LuDPTCodec.h"
#include "mvc/sequenz/LuSequenzAktorMVC.h"
#include "mvc/sequenz/LuSequenzSchritt.h"
#include "mvc/sub/LuSimpleListSubController.h"
#include "mvc/sub/LuSliderSubController.h"
#include "qtx/LuPixHandler.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

namespace {
using Ctrl = QLuSequenzSchrittController;
using Slider = QLuDimmSliderSubController;

// The two cKeyDauer numbers are repeated in LuSequenzSchrittFocusDlgView.cpp, which asks for the
// duration texts under them, so both files have to change together. cValueEntry is the selector of
// the value icon, after 0 to 2 for hours, minutes and seconds.
enum : int {
    cKeyEditorTitle = 6102,
    cKeyTextAus = 1000,
    cKeyTextEin = 1001,
    cKeyValueText = 12409,
    cKeyDauerLabel = 15701,
    cKeyDauerDigits = 15702,
    cBlinkMs = 500,
    cValueEntry = 3,
    cIconSmall = 42,
    cIconLarge = 56
};

// Both tables are indexed by position: 0 hours, 1 minutes, 2 seconds. This one holds the seconds
// that one unit of the position is worth.
const int s_aiUnit[3] = {3600, 60, 1};
const int s_aiLargest[3] = {12, 59, 59};

// A free function has no tr(), so the context is given by hand. It has to equal the one in the
// translation files; without a match translate() returns the source text.
QString trSchritt(const char* pszSource, const char* pszComment = nullptr)
{
    return QCoreApplication::translate("QLuSequenzSchrittModel", pszSource, pszComment);
}

QString trCtrl(const char* pszSource, const char* pszComment)
{
    return QCoreApplication::translate("QLuSequenzSchrittController", pszSource, pszComment);
}

bool boIsEditState(int state)
{
    return state >= Ctrl::enStateMenuSequenzSchrittDauerPos1Aendern
        && state <= Ctrl::enStateMenuSequenzSchrittDauerPos3Aendern;
}

QString sliderNumber(const QVariant& v)
{
    return v.typeId() == QMetaType::Double ? QStringLiteral("%L1").arg(v.toDouble(), 0, 'g', 6)
                                           : QStringLiteral("%L1").arg(v.toLongLong());
}

// Used for the log. 3725 seconds give " 1:02:05", the hours padded with a blank and the rest with
// zeros.
QString strDauer(u16_t d)
{
    return QStringLiteral("%1:%2:%3")
        .arg(d / 3600, 2, 10, QLatin1Char(' '))
        .arg((d % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(d % 60, 2, 10, QLatin1Char('0'));
}
// The step value as the list row and the slider show it.
QString strValueText(DPTTyp_t type, const QVariant& value)
{
    switch (type) {
    case eDPT_u8_t:
        return trSchritt("%L1", "Formatstring Statuszeile Dimmen").arg(qMin(value.toUInt(), 255u));
    case eDPT_KNX_Float:
        return trSchritt("%L1", "Formatstring Statuszeile Dimmen").arg(value.toDouble(), 3, 'f', 2);
    case eDPT_u16_t:
        return trSchritt("%L1", "Formatstring Statuszeile Dimmen").arg(qMin(value.toUInt(), 65535u));
    case eDPT_Switch:
        // An on/off step has no text. The empty string is still a valid QVariant, so doValueChain
        // does not go on to the base class for it.
        return QString();
    case eDPT_Scaling: {
        // Half up: floor(raw * 100 / 255 + 1/2).
        const unsigned raw = qMin(value.toUInt(), 255u);
        // In integers, raw 127 gives (25400 + 255) / 510 = 50 and raw 2 gives 655 / 510 = 1, so a
        // whole percent is shown.
        return trSchritt("%L1%", "Formatstring Statuszeile Dimmen").arg(double((raw * 200 + 255) / 510), 0, 'g');
    }
    case eDPT_Scene_Control:
        // Scenes are stored from 0 and shown from 1: raw 0 reads 1, raw 63 reads 64.
        return trSchritt("%L1", "Formatstring Statuszeile Dimmen").arg(qMin(value.toUInt(), 63u) + 1);
    default:
        return trSchritt("%L1", "Formatstring Statuszeile Dimmen").arg(0);
    }
}

// Gives just the wording at the slider's ends. The limits themselves come from typeMinimum and
// typeMaximum in the model's doValue, so a new type needs both to agree.
QVariant sliderLabel(DPTTyp_t type, bool boRight)
{
    switch (type) {
    case eDPT_u8_t:
        return sliderNumber(boRight ? 255 : 0);
    case eDPT_KNX_Float:
        return sliderNumber(boRight ? 670760.96 : -671088.64);
    case eDPT_u16_t:
        return sliderNumber(boRight ? 65535 : 0);
    case eDPT_Switch:
        return boRight ? trSchritt("Ein", "Text rechts neben dem Slider")
                       : trSchritt("Aus", "Text links neben dem Slider");
    case eDPT_Scaling:
        return sliderNumber(boRight ? 100 : 0);
    case eDPT_Scene_Control:
        return sliderNumber(boRight ? 64 : 1);
    default:
        return sliderNumber(0);
    }
}

// setState does not refresh the view, so a change of state that has to be seen at once goes
// through here.
void enterState(Ctrl& controller, int state)
{
    controller.setState(state);
    controller.updateViewData(-1, enViewOwn);
}

QString strFunctionText(int state)
{
    switch (state) {
    case Ctrl::enStateMenuSequenzSchrittDauerPos1:
        return trCtrl("Stunden ändern", "Sequenzschritt-Dauer");
    case Ctrl::enStateMenuSequenzSchrittDauerPos2:
        return trCtrl("Minuten ändern", "Sequenzschritt-Dauer");
    case Ctrl::enStateMenuSequenzSchrittDauerPos3:
        return trCtrl("Sekunden ändern", "Sequenzschritt-Dauer");
    case Ctrl::enStateMenuSequenzSchrittWert:
    case Ctrl::enStateMenuSequenzSchrittWertSchalten:
    case Ctrl::enStateMenuSequenzSchrittWertSlider:
        return trCtrl("Wert bearbeiten...", "Sequenzschritt-Wert");
    default:
        return trCtrl("OK", "Sequenzschritt-Dauer");
    }
}
}

QLuSequenzSchrittModel::QLuSequenzSchrittModel(QObject* parent, GuiId_t gui, GuiId_t parentGui, u8_t pos,
                                               QLuSequenzAktorModel* pOwner, DPTTyp_t typ, quint8 index)
    : QLuBasicLocalModel(parent, gui, parentGui, pos)
    , m_pSequenzAktorModel(pOwner)
    , m_usDauer(1)
    , m_DPTTyp(typ)
    , m_ucIndex(index)
{
    setController(&m_Controller);
    LU_LOG(enLogItemSequenzAktor, enLogModeVerbose,
           QStringLiteral("QLuSequenzSchrittModel wird angelegt m_DPTTyp=%1, m_ucIndex=%2").arg(int(typ)).arg(index));
}

QLuSequenzSchrittModel::~QLuSequenzSchrittModel() = default;

QLuBasicModel::enModelKind_t QLuSequenzSchrittModel::enGetModelKind() const
{
    return enModelKindZoomedListElement;
}

u8_t QLuSequenzSchrittModel::u8GetFreigabeMode() const
{
    return 0;
}

const bool* QLuSequenzSchrittModel::pGetFeatureTable() const
{
    static const bool s_table[enFeatureCount] = {true, false, false, true, false, false, false, false};
    return s_table;
}

// Leaves v as it came for a key it does not know. doValueChain takes an invalid v as the sign to
// ask the base class, so a caller has to pass in an empty QVariant to get that fallback.
QVariant& QLuSequenzSchrittModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeyTitle:
    case enKeyName:
    case cKeyEditorTitle:
    case enKeyFocusTitle:
        return v = trSchritt("Sequenzfolge %L1").arg(m_ucIndex + 1);
    case cKeyTextAus:
        return v = trSchritt("Aus", "Text links neben dem Slider");
    case cKeyTextEin:
        return v = trSchritt("Ein", "Text rechts neben dem Slider");
    case Slider::enKeySliderSubCMinValue:
        return v = QLuBasicDataPoint::typeMinimum(m_DPTTyp);
    case Slider::enKeySliderSubCMaxValue:
        return v = QLuBasicDataPoint::typeMaximum(m_DPTTyp);
    case Slider::enKeySliderSubCCurrentValue:
    case enKeyBoolSelection:
        return v = m_vWert;
    case Slider::enKeySliderSubCStepValue:
        if (m_pSequenzAktorModel)
            v = m_pSequenzAktorModel->stepWidth();
        return v;
    case Slider::enKeySliderSubCUnit:
        return v = QString();
    case Slider::enKeySliderSubCMinText:
        return v = sliderLabel(m_DPTTyp, false);
    case Slider::enKeySliderSubCMaxText:
        return v = sliderLabel(m_DPTTyp, true);
    case Slider::enKeySliderSubCOkText:
        return v = trSchritt("OK", "OK-Wert im Dimmer-Slider-Dialog (unten)");
    case cKeyValueText:
    case enKeyStatusText:
        return v = strValueText(m_DPTTyp, m_vWert);
    case Slider::enKeySliderSubCStatusIcon:
    case enKeyStatusIcon:
        return v = int(m_DPTTyp == eDPT_Switch ? enPixStateDisplayLight : 0);
    case Slider::enKeySliderSubCStatusIconAttr:
    case enKeyStatusIconAttr:
        if (m_DPTTyp == eDPT_Switch)
            return v = int(m_vWert.toBool() ? enPixAttributValueMax : enPixAttributValueMin);
        if (m_DPTTyp == eDPT_Scaling)
            return v = int(QLuPixHandler::enGetValueAttribut(m_vWert, 255, 0));
        return v = 0;
    case Slider::enKeySliderSubCTitleIcon:
        return v = 0;
    case enKeyTopLineColor:
        return v = QVariant::fromValue(u16_t(0));
    default:
        return v;
    }
}

bool QLuSequenzSchrittModel::doSetVal(int key, const QVariant& v, Selector_t)
{
    // The slider and the on/off list write the same field, each under its own key. Another key is
    // refused, so that doSetValChain can pass it on.
    if (key != Slider::enKeySliderSubCCurrentValue && key != enKeyBoolSelection)
        return false;
    // Held in the type's own form, whatever form the editor wrote, so that the output is sent
    // what the sequence stores.
    SetWertRaw(u16FromVariantByType(m_DPTTyp, v));
    CommitWert();
    return true;
}

QVariant& QLuSequenzSchrittModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuSequenzSchrittModel::doValue(key, v, sel);
    if (!v.isValid())
        QLuBasicLocalModel::doValueChain(key, v, sel);
    return v;
}

bool QLuSequenzSchrittModel::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return QLuSequenzSchrittModel::doSetVal(key, v, sel) || QLuBasicLocalModel::doSetValChain(key, v, sel);
}

void QLuSequenzSchrittModel::SetWertRaw(u16_t raw)
{
    m_vWert = variantFromU16ByType(m_DPTTyp, raw, 2);
}

// Stores the duration after the owner's class has bounded it, so the result can differ from the
// argument. The owner's data do not change until CommitDauer.
u16_t QLuSequenzSchrittModel::SetDauer(u16_t seconds)
{
    m_usDauer = QLuSequenzAktorModel::u16BoundDauer(seconds);
    return m_usDauer;
}

void QLuSequenzSchrittModel::CommitWert()
{
    if (m_pSequenzAktorModel)
        m_pSequenzAktorModel->SetWert(m_ucIndex, m_vWert);
}

void QLuSequenzSchrittModel::CommitDauer()
{
    if (m_pSequenzAktorModel)
        m_pSequenzAktorModel->SetDauer(m_ucIndex, m_usDauer);
}

// Goes through setState, so that an edit in progress also stops blinking; the view is not
// refreshed here.
void QLuSequenzSchrittModel::ResetMenuState()
{
    m_Controller.setState(Ctrl::enStateMenuSequenzSchrittDauerPos1);
}

// Changes one position without carrying into the next, for the offsets 1 and -1 that doEditEvent
// passes. At 0:59:59 (3599 s) one minute more takes off 59 * 60 and leaves 0:00:59; from there one
// minute less adds 59 * 60 and returns to 3599 s.
void QLuSequenzSchrittModel::ChangeDauer(qint16 offset, quint8 position)
{
    if (position > 2)
        return;
    const int unit = s_aiUnit[position];
    const int largest = s_aiLargest[position];
    const u16_t old = m_usDauer;
    int d = old;
    const int part = (d / unit) % (largest + 1);
    if (part + offset > largest)
        d -= part * unit;
    else if (part + offset < 0)
        d += largest * unit;
    else
        d += offset * unit;
    // Kept within 16 bits before the cast, which would otherwise wrap the number. SetDauer then
    // applies the bounds of a sequence, so log and commit use m_usDauer and not d.
    SetDauer(u16_t(qBound(0, d, 0xFFFF)));
    LU_LOG(
        enLogItemSequenzAktor, enLogModeVerbose,
        QStringLiteral("ChangeDauer new %1; old %2 (offset: %3)").arg(strDauer(m_usDauer), strDauer(old)).arg(offset));
    CommitDauer();
}

QLuSequenzSchrittController::QLuSequenzSchrittController(QObject* parent)
    : QLuListElementController(parent)
    , m_enState(enStateMenuSequenzSchrittDauerPos1)
    , m_boBlinkPhase(true)
{
    m_BlinkTimer.setInterval(cBlinkMs);
    connect(&m_BlinkTimer, &QTimer::timeout, this, &QLuSequenzSchrittController::slotBlinkTimer);
    // The slider shows the step's value as the step list words it (percent, scene number from 1).
    auto* pSlider = new QLuDimmSliderSubController(this, enStateMenuSequenzSchrittWert, cKeyEditorTitle);
    pSlider->setOwnStatusText(false);
    registerSubController(enStateMenuSequenzSchrittWertSlider, pSlider);
    registerSubController(enStateMenuSequenzSchrittWertSchalten,
                          new QLuBoolRadioListSubController(this, enStateMenuSequenzSchrittWert, cKeyEditorTitle,
                                                            cKeyTextAus, cKeyTextEin, true));
}

QLuSequenzSchrittController::~QLuSequenzSchrittController()
{
    m_BlinkTimer.stop();
}

QLuSequenzSchrittModel* QLuSequenzSchrittController::pGetSequenzSchrittModel() const
{
    // Null when no model is set or it is of another class, so callers test the result.
    return qobject_cast<QLuSequenzSchrittModel*>(pGetModel());
}

enView_t QLuSequenzSchrittController::enGetView() const
{
    return enViewSequenceStep;
}

bool QLuSequenzSchrittController::boIsInSubState() const
{
    return m_enState == enStateMenuSequenzSchrittWertSchalten || m_enState == enStateMenuSequenzSchrittWertSlider;
}

void QLuSequenzSchrittController::setState(int state)
{
    m_enState = state;
    // The digits of a position being changed blink; the phase is kept, so a new edit goes on
    // from where the last one stopped.
    if (boIsEditState(state))
        m_BlinkTimer.start();
    else
        m_BlinkTimer.stop();
}

bool QLuSequenzSchrittController::doCustomLuEvent(QLuEvent* pEvent)
{
    // Depends on the order of the enum: the four menu entries come first, up to the value entry.
    if (m_enState <= enStateMenuSequenzSchrittWert)
        return doMenuEvent(pEvent);
    if (boIsEditState(m_enState))
        return doEditEvent(pEvent);
    // The open value editor has seen the event first.
    return true;
}

bool QLuSequenzSchrittController::doMenuEvent(QLuEvent* pEvent)
{
    QLuBasicController* pParent = pGetParentController();
    if (!pParent)
        return true;
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationRotateRight:
        // Past the last entry the turn goes to the parent instead of wrapping; the same holds at
        // the first entry when turning left.
        if (m_enState == enStateMenuSequenzSchrittWert)
            return pParent->customLuEvent(pEvent);
        enterState(*this, m_enState + 1);
        return true;
    case QLuEvent::EV_GuiOperationRotateLeft:
        if (m_enState == enStateMenuSequenzSchrittDauerPos1)
            return pParent->customLuEvent(pEvent);
        enterState(*this, m_enState - 1);
        return true;
    case QLuEvent::EV_GuiOperationReleaseKnob:
        // An on/off type opens the list with two choices; another type, or a missing model, opens
        // the slider.
        if (m_enState == enStateMenuSequenzSchrittWert) {
            const QLuSequenzSchrittModel* pModel = pGetSequenzSchrittModel();
            activateSubController(pModel && pModel->enGetDPTTyp() == eDPT_Switch ? enStateMenuSequenzSchrittWertSchalten
                                                                                 : enStateMenuSequenzSchrittWertSlider,
                                  false);
        } else {
            // An entry's number plus 6 is its edit state: the minutes, entry 1, go to state 7.
            enterState(*this, m_enState + enStateMenuSequenzSchrittDauerPos1Aendern);
        }
        return true;
    case QLuEvent::EV_GuiOperationReleaseMenu:
        m_enState = enStateMenuSequenzSchrittDauerPos1;
        // The sequence screen comes back on its steps entry.
        if (QLuBasicController* pSequenz = pParent->pGetParentController())
            pSequenz->setState(QLuSequenzAktorController::enMenuSchritte);
        return pParent->customLuEvent(pEvent);
    default:
        return QLuListElementController::doCustomLuEvent(pEvent);
    }
}

// ChangeDauer commits each turn at once, so there is no pending change to drop: knob and menu both
// just leave the edit, and the new duration stays.
bool QLuSequenzSchrittController::doEditEvent(QLuEvent* pEvent)
{
    QLuSequenzSchrittModel* pModel = pGetSequenzSchrittModel();
    const quint8 position = quint8(m_enState - enStateMenuSequenzSchrittDauerPos1Aendern);
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationRotateRight:
    case QLuEvent::EV_GuiOperationRotateLeft:
        if (pModel)
            pModel->ChangeDauer(int(pEvent->type()) == QLuEvent::EV_GuiOperationRotateRight ? 1 : -1, position);
        updateViewData(-1, enViewOwn);
        return true;
    case QLuEvent::EV_GuiOperationReleaseKnob:
    case QLuEvent::EV_GuiOperationReleaseMenu:
        // Position and menu entry share their numbers, so leaving state 7 returns to entry 1, the
        // minutes.
        enterState(*this, position);
        return true;
    default:
        return QLuListElementController::doCustomLuEvent(pEvent);
    }
}

void QLuSequenzSchrittController::slotBlinkTimer()
{
    // A tick can find the edit over if m_enState was set without setState; the timer then stops
    // itself.
    if (!boIsEditState(m_enState)) {
        m_BlinkTimer.stop();
        return;
    }
    m_boBlinkPhase = !m_boBlinkPhase;
    updateViewData(-1, enViewOwn);
}

QVariant& QLuSequenzSchrittController::doValue(int key, QVariant& v, Selector_t sel) const
{
    // Handled before the substate check, because the model has no answer for this key.
    if (key == enKeyFunctionText)
        return v = strFunctionText(m_enState);
    if (boIsInSubState()) {
        if (const QLuSequenzSchrittModel* pModel = pGetSequenzSchrittModel())
            pModel->doValue(key, v, sel);
        return v;
    }
    return doValueSequenzSchrittMenu(key, v, sel);
}

QVariant& QLuSequenzSchrittController::doValueSequenzSchrittMenu(int key, QVariant& v, Selector_t sel) const
{
    static const char* const s_apszLabel[3] = {"hh", "mm", "ss"};
    const QLuSequenzSchrittModel* pModel = pGetSequenzSchrittModel();
    if (!pModel)
        return v;
    switch (key) {
    case cKeyDauerLabel:
        if (sel >= 0 && sel < 3)
            v = trCtrl(s_apszLabel[sel], "Sequenzschritt-Dauer");
        return v;
    case cKeyDauerDigits: {
        if (sel < 0 || sel >= 3)
            return v;
        // In the dark phase the digits are an empty but valid text. Leaving v invalid would send
        // doValueChain on to the base class.
        if (m_enState == sel + enStateMenuSequenzSchrittDauerPos1Aendern && !m_boBlinkPhase)
            return v = QString();
        const int d = pModel->GetDauer();
        // Hours are taken modulo 13 to match the range 0 to 12 in s_aiLargest, so both places have
        // to change together. 3725 s gives 1, 62 % 60 = 2 and 5.
        return v = QStringLiteral("%L1").arg((d / s_aiUnit[sel]) % (sel == 0 ? 13 : 60));
    }
    case enKeyIconId:
        return v = int(enPixFocusSettings);
    case enKeyIconSize:
        return v = sel == cValueEntry && m_enState != enStateMenuSequenzSchrittWert ? int(cIconSmall) : int(cIconLarge);
    case enKeyFrameAttr: {
        // A duration field keeps its focus frame while it is being changed: the seconds, selector
        // 2, have it in states 2 and 8.
        const bool boFocus = sel == cValueEntry ? m_enState == enStateMenuSequenzSchrittWert
                                                : sel >= 0 && sel < cValueEntry
                && (m_enState == sel || m_enState == sel + enStateMenuSequenzSchrittDauerPos1Aendern);
        return v = int(boFocus ? enPixAttributFoc : enPixAttributDef);
    }
    // Just these keys go to the model from the menu. For a key not listed, v stays untouched and
    // doValueChain asks the base class.
    case enKeyStatusIcon:
    case enKeyStatusIconAttr:
    case enKeyStatusText:
    case enKeyFocusTitle:
    case enKeyTopLineColor:
        return pModel->doValue(key, v, sel);
    default:
        return v;
    }
}

QVariant& QLuSequenzSchrittController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuSequenzSchrittController::doValue(key, v, sel);
    if (!v.isValid())
        QLuListElementController::doValueChain(key, v, sel);
    return v;
}
