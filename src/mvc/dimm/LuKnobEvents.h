/*
 * Each named test compares the event's type with one operation code through the shared comparison
 * at the top, so handlers can branch without casting the event; the pointer is dereferenced
 * unchecked and must not be null.
 */
#ifndef LUKNOBEVENTS_H
#define LUKNOBEVENTS_H

#include "ipc/events/LuEvent.h"

// Which knob or menu key operation a GUI event is; the function screens branch on these.
inline bool boIsEventType(const QLuEvent* pEvent, int type)
{
    // The cast makes this an int comparison, matching the int parameter.
    return int(pEvent->type()) == type;
}

inline bool boIsReleaseKnob(const QLuEvent* pEvent)
{
    return boIsEventType(pEvent, QLuEvent::EV_GuiOperationReleaseKnob);
}

inline bool boIsReleaseMenu(const QLuEvent* pEvent)
{
    return boIsEventType(pEvent, QLuEvent::EV_GuiOperationReleaseMenu);
}

inline bool boIsTurnLeft(const QLuEvent* pEvent)
{
    return boIsEventType(pEvent, QLuEvent::EV_GuiOperationRotateLeft);
}

inline bool boIsTurnRight(const QLuEvent* pEvent)
{
    return boIsEventType(pEvent, QLuEvent::EV_GuiOperationRotateRight);
}

inline bool boIsRotateStop(const QLuEvent* pEvent)
{
    return boIsEventType(pEvent, QLuEvent::EV_GuiOperationRotateStop);
}

#endif
