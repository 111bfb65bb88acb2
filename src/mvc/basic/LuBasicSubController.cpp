#include "LuBasicSubController.h"

#include "LuEvent.h"

QLuBasicSubController::QLuBasicSubController(QObject* master, int parentKey)
    : QLuObject(master), m_iParentKey(parentKey)
{
}

QLuBasicSubController::~QLuBasicSubController() = default;

bool QLuBasicSubController::doCustomLuEvent(QLuEvent* pEvent)
{
    // The presses belong to the sub-controller; it acts on the releases.
    return pEvent->type() == QEvent::Type(QLuEvent::EV_GuiOperationPressKnob) ||
           pEvent->type() == QEvent::Type(QLuEvent::EV_GuiOperationPressMenu);
}

QVariant& QLuBasicSubController::doValue(int, QVariant& v, Selector_t) const
{
    return v;
}

QVariant& QLuBasicSubController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    return QLuBasicSubController::doValue(key, v, sel);
}

bool QLuBasicSubController::doSetVal(int, const QVariant&, Selector_t)
{
    return false;
}

bool QLuBasicSubController::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return QLuBasicSubController::doSetVal(key, v, sel);
}

void QLuBasicSubController::doInit()
{
}

void QLuBasicSubController::doUpdate()
{
}

void QLuBasicSubController::doPreRun()
{
}

bool QLuBasicSubController::boIsInSubState() const
{
    return true;
}

void QLuBasicSubController::activate()
{
}

void QLuBasicSubController::deactivate()
{
}

void QLuBasicSubController::deactivateForRestart()
{
    deactivate();
}

void QLuBasicSubController::resume()
{
    activate();
}
