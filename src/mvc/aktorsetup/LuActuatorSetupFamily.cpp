#include "mvc/aktorsetup/LuActuatorSetupFamily.h"

#include "mvc/aktorsetup/LuActuatorSetupMVC.h"
#include "mvc/handler/LuFamilyRegistry.h"

// The old file's records of this class have no layout anyone still knows: the persistent
// store keeps its row without a converter.
void registerActuatorSetupFamily()
{
    QLuFamilyRegistry::addCreator(QLuActuatorSetupModel::enAppId, &QLuActuatorSetupModel::pGetInstance,
                                  QLuActuatorSetupModel::GetConfigSize());
}
