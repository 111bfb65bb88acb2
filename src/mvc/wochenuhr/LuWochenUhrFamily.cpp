/*
 * Announces the weekly time switch to the family registry: its creator with the configuration
 * size, and the converter that rewrites its old stored stream.
 */
#include "mvc/wochenuhr/LuWochenUhrFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/wochenuhr/LuWochenSchaltUhrMVC.h"

void registerWochenUhrFamily()
{
    QLuFamilyRegistry::addCreator(QLuWochenUhrModel::enAppId, &QLuWochenUhrModel::pGetInstance,
                                  QLuWochenUhrModel::GetConfigSize());
    QLuFamilyRegistry::addOldConverter(QByteArrayLiteral("QLuWochenUhrModel::sPersistentConfig_t"),
                                       &QLuWochenUhrModel::convertOldPersistentData);
}
