/*
 * Reduces the inputs of a room temperature controller to one operating state and gives a state its
 * printable name. The decision is a chain of early returns, so the order of the tests is the
 * priority and moving one changes the result. Neither function keeps anything between calls.
 */
#include "mvc/statusbar/LuRtrState.h"

QString strGetRtrStateName(enRtrState_t state)
{
    // Indexed by the enumerator's value, so the order must follow the enumeration: entry 9 is
    // enRtrStateWindowOpen.
    static const char* const s_apszNames[] = {"enRtrStateUnknown",
                                              "enRtrStateMalfunction",
                                              "enRtrStateOverrideProtect_Heat",
                                              "enRtrStateOverrideProtect_Cool",
                                              "enRtrStateOverrideComfort",
                                              "enRtrStateOverrideEco",
                                              "enRtrStateOverrideStandby",
                                              "enRtrStateCondensateAlarm",
                                              "enRtrStateDewAlarm",
                                              "enRtrStateWindowOpen",
                                              "enRtrStateOff",
                                              "enRtrStatePresence",
                                              "enRtrStateProtect_Heat",
                                              "enRtrStateProtect_Cool",
                                              "enRtrStateComfort",
                                              "enRtrStateEco",
                                              "enRtrStateStandby"};
    const int i = int(state);
    // The enumeration has int beneath it and a cast can bring in other numbers: 0 to 16 pass, -1
    // and 17 get the fallback text.
    if (i < 0 || i >= int(sizeof s_apszNames / sizeof s_apszNames[0]))
        return QStringLiteral("wrong enRtrState_t");
    return QString::fromLatin1(s_apszNames[i]);
}

enRtrState_t enRtrStateFrom(const sRtrStateInputs_t& in)
{
    if (in.boMalfunction)
        return enRtrStateMalfunction;
    // 0 and codes above 4 override nothing and go on to the tests below.
    switch (in.uOpModeOverride) {
    case 1:
        return enRtrStateOverrideComfort;
    case 2:
        return enRtrStateOverrideStandby;
    case 3:
        return enRtrStateOverrideEco;
    case 4:
        return in.boCooling ? enRtrStateOverrideProtect_Cool : enRtrStateOverrideProtect_Heat;
    default:
        break;
    }
    if (in.boCooling && in.boCondensate)
        return enRtrStateCondensateAlarm;
    if (in.boCooling && in.boDew)
        return enRtrStateDewAlarm;
    if (in.boWindow)
        return enRtrStateWindowOpen;
    if (!in.boOn)
        return enRtrStateOff;
    if (in.boPresence)
        return enRtrStatePresence;
    // The masked nibble is compared as a whole, not bit by bit: 0x28 gives 8 and so protection,
    // 0x0A gives 10 and falls to comfort.
    switch (in.uHvacStatus & 0x0F) {
    case 4:
        return enRtrStateEco;
    case 8:
        return in.boCooling ? enRtrStateProtect_Cool : enRtrStateProtect_Heat;
    case 2:
        return enRtrStateStandby;
    default:
        return enRtrStateComfort;
    }
}
