#ifndef LUGUIEVENTS_H
#define LUGUIEVENTS_H

#include "ipc/events/LuEvent.h"
#include "util/LuBasicTypes.h"

// Knob and menu key input for the focused controller.
class QLuGuiTurnLeftEvent : public QLuEvent
{
public:
    // The frame interpreter posts one event per detent, each with 1 step.
    explicit QLuGuiTurnLeftEvent(u8_t steps);

    u8_t u8GetSteps() const { return m_u8Steps; }

private:
    u8_t m_u8Steps;
};

class QLuGuiTurnRightEvent : public QLuEvent
{
public:
    explicit QLuGuiTurnRightEvent(u8_t steps);

    u8_t u8GetSteps() const { return m_u8Steps; }

private:
    u8_t m_u8Steps;
};

class QLuGuiTurnStopEvent : public QLuEvent
{
public:
    QLuGuiTurnStopEvent();
};

class QLuGuiOperationPressKnobEvent : public QLuEvent
{
public:
    QLuGuiOperationPressKnobEvent();
};

// An event of this type may also be a plain QLuEvent copy without the duration.
class QLuGuiOperationReleaseKnobEvent : public QLuEvent
{
public:
    explicit QLuGuiOperationReleaseKnobEvent(u32_t durationMs);

    u32_t u32GetDuration() const { return m_u32Duration; }

private:
    u32_t m_u32Duration;
};

class QLuGuiOperationPressMenuEvent : public QLuEvent
{
public:
    QLuGuiOperationPressMenuEvent();
};

class QLuGuiOperationReleaseMenuEvent : public QLuEvent
{
public:
    explicit QLuGuiOperationReleaseMenuEvent(u32_t durationMs);

    u32_t u32GetDuration() const { return m_u32Duration; }

private:
    u32_t m_u32Duration;
};

#endif
