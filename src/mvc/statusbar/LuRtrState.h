#ifndef LURTRSTATE_H
#define LURTRSTATE_H

#include <QString>

// The operating states of a room temperature controller, as the status line shows them and
// the room temperature controller reports them.
enum enRtrState_t : int {
    enRtrStateUnknown = 0,
    enRtrStateMalfunction = 1,
    enRtrStateOverrideProtect_Heat = 2,
    enRtrStateOverrideProtect_Cool = 3,
    enRtrStateOverrideComfort = 4,
    enRtrStateOverrideEco = 5,
    enRtrStateOverrideStandby = 6,
    enRtrStateCondensateAlarm = 7,
    enRtrStateDewAlarm = 8,
    enRtrStateWindowOpen = 9,
    enRtrStateOff = 10,
    enRtrStatePresence = 11,
    enRtrStateProtect_Heat = 12,
    enRtrStateProtect_Cool = 13,
    enRtrStateComfort = 14,
    enRtrStateEco = 15,
    enRtrStateStandby = 16
};

// The enumerator's name for log lines; "wrong enRtrState_t" for a value outside the enumeration.
QString strGetRtrStateName(enRtrState_t state);

// What a controller's state is made of, wherever its values come from.
struct sRtrStateInputs_t
{
    unsigned uHvacStatus = 0; // only the low nibble, the HVAC mode, is read
    unsigned uOpModeOverride = 0;
    bool boCooling = false;
    bool boMalfunction = false;
    bool boCondensate = false;
    bool boDew = false;
    bool boWindow = false;
    bool boOn = false;
    bool boPresence = false;
};

// The first rule that holds decides: malfunction, overrides, the alarms of cooling, the open
// window, off, presence, then the HVAC mode (comfort for any mode without a state of its own).
enRtrState_t enRtrStateFrom(const sRtrStateInputs_t& in);

#endif
