/*
 * Turns knob rotation into dimming codes that are written to one data point of the model, and
 * remembers the direction to show. A rotation event reaches doCustomLuEvent, which sets the state
 * and calls send; send writes the code and restarts a single-shot timer. When that timer runs out,
 * or the knob or menu is released, setStateDialogBack returns to idle. Each of these steps calls
 * updateView, and the current direction is then read back through doValue.
 */
#include "mvc/dimm/LuRelDimmSubController.h"

#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuBasicModel.h"
#include "mvc/dimm/LuMediaVolumeView.h"
#include "mvc/view/LuViewSettings.h"
#include "util/LuValueKeys.h"

namespace {
enum : int { cDefaultViewTimeOut = 400, cMinViewTimeOut = 200, cUpdateAll = -1 };

using Config = QLuRelDimmSubController::sStaticConfig_t;
// Both settings readers use this table, so a new setting needs only a field and a row here.
const sViewSettingKey_t<Config, i32_t> s_relDimmKeys[] = {
    {"i32ViewTimeOut", &Config::i32ViewTimeOut, cDefaultViewTimeOut},
};
}

QLuRelDimmSubController::sStaticConfig_t QLuRelDimmSubController::s_config = {cDefaultViewTimeOut};
bool QLuRelDimmSubController::s_boConfigRead = false;

// The timer is a member and gets no QObject parent, so it is destroyed with this object and by
// nobody else.
QLuRelDimmSubController::QLuRelDimmSubController(QLuBasicController* master, int parentKey, eDptIndex_t index)
    : QLuSubController(master, parentKey, -1)
    , m_u32State(enStateIdle)
    , m_ViewBackTimer(QStringLiteral("ViewBackTimer"), nullptr)
    , m_DptIndex(index)
{
    readSettingsOnce();
    m_ViewBackTimer.setSingleShot(true);
    connect(&m_ViewBackTimer, &QLuTimer::timeout, this, &QLuRelDimmSubController::setStateDialogBack);
}

QLuRelDimmSubController::~QLuRelDimmSubController()
{
    m_ViewBackTimer.stop();
}

void QLuRelDimmSubController::readSettingsOnce()
{
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_relDimmKeys);
}

void QLuRelDimmSubController::readSettings()
{
    readViewSettings("RelDimmSubController", s_config, s_relDimmKeys);
}

// Turning against the shown direction sends nothing: it only returns to idle, and the next detent
// sends the new direction. Right, right, left, left thus writes brighter twice, goes idle, then
// writes darker once.
bool QLuRelDimmSubController::doCustomLuEvent(QLuEvent* pEvent)
{
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationRotateRight:
        if (m_u32State == enStateDarker) {
            setStateDialogBack();
        } else {
            m_u32State = enStateBrighter;
            send(enKeyCodeBrighter);
        }
        updateView(cUpdateAll, enViewOwn);
        return true;
    case QLuEvent::EV_GuiOperationRotateLeft:
        if (m_u32State == enStateBrighter) {
            setStateDialogBack();
        } else {
            m_u32State = enStateDarker;
            send(enKeyCodeDarker);
        }
        updateView(cUpdateAll, enViewOwn);
        return true;
    case QLuEvent::EV_GuiOperationReleaseKnob:
    case QLuEvent::EV_GuiOperationReleaseMenu:
        setStateDialogBack();
        // The master also gets the release, but its answer is ignored: the event counts as handled
        // here in either case.
        if (QLuBasicController* pMaster = pGetMaster())
            pMaster->doCustomLuEvent(pEvent);
        return true;
    default:
        return QLuSubController::doCustomLuEvent(pEvent);
    }
}

void QLuRelDimmSubController::send(int codeKey)
{
    QLuBasicModel* pModel = pGetModel();
    Q_ASSERT(NULL != pModel);
    if (!pModel)
        return;
    // Only the low byte is kept, so 265 would be written as 9. A key without an answer converts to
    // 0.
    const uint code = u8_t(value(codeKey, cNoSelector).toUInt());
    pModel->SetAndWriteDataPoint(m_DptIndex, code, true, false);
    m_ViewBackTimer.stop();
    // Each detent starts the full time again: with 400, detents at 0 and 300 ms end the display at
    // 700 ms. A setting below 1 is replaced by 200.
    m_ViewBackTimer.start(s_config.i32ViewTimeOut < 1 ? int(cMinViewTimeOut) : s_config.i32ViewTimeOut);
}

// Runs as the timer's slot and is also called directly; the stop matters for the direct calls,
// where a time-out may still be pending.
void QLuRelDimmSubController::setStateDialogBack()
{
    m_u32State = enStateIdle;
    m_ViewBackTimer.stop();
    updateView(cUpdateAll, enViewOwn);
}

// Leaves v untouched for a key it does not know, which doValueChain takes as the sign to ask
// further.
QVariant& QLuRelDimmSubController::doValue(int key, QVariant& v, Selector_t) const
{
    QLuBasicModel* pModel = pGetModel();
    Q_ASSERT(NULL != pModel);
    if (!pModel)
        return v;
    switch (key) {
    case enKeyShowBottomText:
        v = true;
        break;
    case enKeyBottomText:
        v = value(enKeyFunctionText, cNoSelector);
        break;
    case enKeyDirection:
        // The state goes over as a plain number, so the values 1, 2 and 3 of enState_t must keep
        // matching those iMarkOfState expects.
        v = QLuMediaVolumeView::iMarkOfState(int(m_u32State));
        break;
    case enKeyTitle:
    case enKeyName:
        pModel->value(key, v, cNoSelector, true);
        break;
    case enKeyFocusTitle:
        pModel->value(enKeyName, v, cNoSelector, true);
        break;
    default:
        break;
    }
    return v;
}

// The value must come in invalid: one that is already valid and not set here would be returned as
// the answer without asking the base class.
QVariant& QLuRelDimmSubController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuRelDimmSubController::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuSubController::doValueChain(key, v, sel);
}

enView_t QLuRelDimmSubController::enGetView() const
{
    return enViewMediaVolume;
}
