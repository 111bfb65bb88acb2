/*
 * Runs the register function of each function family once, in a fixed order. As the actuator setup
 * family shows, such a function gives the family registry a function code, a creator and the size
 * of the fixed configuration, so no model is built here. The only state is the flag that remembers
 * the first call.
 */
#include "mvc/LuFunctionFamilies.h"

#include "mvc/aktorsetup/LuActuatorSetupFamily.h"
#include "mvc/datetime/LuDateTimeFamily.h"
#include "mvc/dimm/LuDimmFamily.h"
#include "mvc/jalousie/LuJalousieFamily.h"
#include "mvc/list/LuListFamily.h"
#include "mvc/mainmenu/LuMainMenuFamily.h"
#include "mvc/media/LuMediaFamily.h"
#include "mvc/msg/LuMsgFamily.h"
#include "mvc/pin/LuPinFamily.h"
#include "mvc/rtr/LuUniRtrFamily.h"
#include "mvc/sequenz/LuSequenzFamily.h"
#include "mvc/service/LuServiceFamily.h"
#include "mvc/staticconfig/LuStaticConfig.h"
#include "mvc/statusbar/LuStatusBarFamily.h"
#include "mvc/sub/LuSubFamily.h"
#include "mvc/system/LuSystemFamily.h"
#include "mvc/szene/LuSzenenAktorFamily.h"
#include "mvc/timer/LuTimerFamily.h"
#include "mvc/wecker/LuAlarmClockFamily.h"
#include "mvc/wert/LuWertFamily.h"
#include "mvc/wochenuhr/LuWochenUhrFamily.h"

void registerFunctionFamilies()
{
    static bool s_boRegistered = false;
    if (s_boRegistered)
        return;
    // Set before the first registration, so that a nested call would return at once too and no
    // creator would be entered twice.
    s_boRegistered = true;
    // The order of the creators is today's order of the model handler's table.
    registerListFamily();
    registerDimmFamily();
    registerWertFamily();
    registerJalousieFamily();
    registerMainMenuFamily();
    registerSubDialogs();
    registerMsgFamily();
    registerStatusBarFamily();
    registerUniRtrFamily();
    registerWochenUhrFamily();
    registerSzenenAktorFamily();
    registerSequenzFamily();
    registerTimerFamily();
    registerAlarmClockFamily();
    registerSystemFamily();
    registerDateTimeFamily();
    registerMediaFamily();
    registerActuatorSetupFamily();
    registerServiceFamily();
    registerPinFamily();
    registerStaticConfigFamily();
}
