/*
 * Builds the knob and menu key events. Each constructor fixes the event number in the base, keeps
 * the step count or press duration where there is one, and then sets its class name, which must
 * happen in the body because the base is constructed first.
 */
#include "ipc/events/LuGuiEvents.h"

QLuGuiTurnLeftEvent::QLuGuiTurnLeftEvent(u8_t steps)
    : QLuEvent(EV_GuiOperationRotateLeft)
    , m_u8Steps(steps)
{
    setName(QStringLiteral("QLuGuiTurnLeftEvent"));
}

QLuGuiTurnRightEvent::QLuGuiTurnRightEvent(u8_t steps)
    : QLuEvent(EV_GuiOperationRotateRight)
    , m_u8Steps(steps)
{
    setName(QStringLiteral("QLuGuiTurnRightEvent"));
}

QLuGuiTurnStopEvent::QLuGuiTurnStopEvent()
    : QLuEvent(EV_GuiOperationRotateStop)
{
    setName(QStringLiteral("QLuGuiTurnStopEvent"));
}

QLuGuiOperationPressKnobEvent::QLuGuiOperationPressKnobEvent()
    : QLuEvent(EV_GuiOperationPressKnob)
{
    setName(QStringLiteral("QLuGuiOperationPressKnobEvent"));
}

// The duration exists only in this class. A receiver has to check the dynamic type before reading
// it, since clone() gives a plain QLuEvent with the same number.
QLuGuiOperationReleaseKnobEvent::QLuGuiOperationReleaseKnobEvent(u32_t durationMs)
    : QLuEvent(EV_GuiOperationReleaseKnob)
    , m_u32Duration(durationMs)
{
    setName(QStringLiteral("QLuGuiOperationReleaseKnobEvent"));
}

QLuGuiOperationPressMenuEvent::QLuGuiOperationPressMenuEvent()
    : QLuEvent(EV_GuiOperationPressMenu)
{
    setName(QStringLiteral("QLuGuiOperationPressMenuEvent"));
}

QLuGuiOperationReleaseMenuEvent::QLuGuiOperationReleaseMenuEvent(u32_t durationMs)
    : QLuEvent(EV_GuiOperationReleaseMenu)
    , m_u32Duration(durationMs)
{
    setName(QStringLiteral("QLuGuiOperationReleaseMenuEvent"));
}
