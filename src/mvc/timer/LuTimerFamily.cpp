/*
 * Registers the timer model's creator and configuration size under its application id, then its
 * dialog view.
 */
#include "mvc/timer/LuTimerFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/timer/LuTimerDialogView.h"
#include "mvc/timer/LuTimerMVC.h"

void registerTimerFamily()
{
    QLuFamilyRegistry::addCreator(QLuTimerModel::enAppId, &QLuTimerModel::pGetInstance, QLuTimerModel::GetConfigSize());
    registerTimerDialogView();
}
