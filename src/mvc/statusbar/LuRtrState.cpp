#include "mvc/statusbar/LuRtrState.h"

QString strGetRtrStateName(enRtrState_t state)
{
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
    if (i < 0 || i >= int(sizeof s_apszNames / sizeof s_apszNames[0]))
        return QStringLiteral("wrong enRtrState_t");
    return QString::fromLatin1(s_apszNames[i]);
}
