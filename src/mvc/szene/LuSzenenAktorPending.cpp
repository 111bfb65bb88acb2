// Holds the place of the scene runs and the scene menus until they are built: the function's
// entry takes no knob event of its own, plays nothing and answers no page key.
#include "mvc/szene/LuSzenenAktorMVC.h"

bool QLuSzenenAktorController::doCustomLuEvent(QLuEvent* pEvent)
{
    // The base class decides on every event, whatever the menu state.
    return QLuListElementController::doCustomLuEvent(pEvent);
}

QVariant& QLuSzenenAktorController::doValue(int key, QVariant& v, Selector_t sel) const
{
    // Leaving v as it came tells the caller that the key has no answer.
    Q_UNUSED(key)
    Q_UNUSED(sel)
    return v;
}

bool QLuSzenenAktorController::doSetVal(int key, const QVariant& v, Selector_t sel)
{
    // False reports the key as not taken; no value is stored.
    Q_UNUSED(key)
    Q_UNUSED(v)
    Q_UNUSED(sel)
    return false;
}

void QLuSzenenAktorController::updatedDataByModel(int index)
{
    QLuListElementController::updatedDataByModel(index);
}

// Registers no sub-pages, so there are none to activate.
void QLuSzenenAktorController::doPreRun() {}

enView_t QLuSzenenAktorController::enGetView() const
{
    // The controller offers no view of its own in any state.
    return enViewNone;
}

void QLuSzenenAktorController::resetOnEntry()
{
    // Sets the same value for every entry, so no earlier state is carried over.
    m_iMenuState = 0;
}

bool QLuSzenenAktorController::boIsInSubState() const
{
    return false;
}

void QLuSzenenAktorController::setState(int state)
{
    // Takes any number unchecked and does not redraw.
    m_iMenuState = state;
}

void QLuSzenenAktorController::OnPlay(quint8 scene)
{
    Q_UNUSED(scene)
}

void QLuSzenenAktorController::OnRecord(quint8 scene)
{
    Q_UNUSED(scene)
}

qint8 QLuSzenenAktorController::TranslateSceneNumberToSceneIndex(quint8 number) const
{
    // Every scene number counts as unknown; the result is signed so that -1 can say so beside the
    // indices from 0.
    Q_UNUSED(number)
    return -1;
}

bool QLuSzenenAktorController::CheckForNextActiveActor(quint8 scene, quint8& group) const
{
    // Reports no further group and leaves the caller's group unchanged.
    Q_UNUSED(scene)
    Q_UNUSED(group)
    return false;
}

void QLuSzenenAktorController::SendLightSceneAktorGroup(quint8 scene, quint8 group)
{
    Q_UNUSED(scene)
    Q_UNUSED(group)
}

void QLuSzenenAktorController::SendReadRequestForAktorGroup(quint8 group)
{
    Q_UNUSED(group)
}

void QLuSzenenAktorController::RecordNextAktorGroup() {}

void QLuSzenenAktorController::slotTimerSendeVerzoegerung() {}

void QLuSzenenAktorController::slotTimerReadRequestTimeOut() {}

QVariant& QLuSzenenAktorController::doValueSzenenAktorMenu(int key, QVariant& v, Selector_t sel) const
{
    // As in doValue, v goes back untouched.
    Q_UNUSED(key)
    Q_UNUSED(sel)
    return v;
}

bool QLuSzenenAktorController::doScenePageEvent(QLuEvent* pEvent)
{
    // False for every event, so none is used up here.
    Q_UNUSED(pEvent)
    return false;
}
