/*
 * Enters the model in the registry with one call: factory and record size under its AppId, the
 * converter under the type name of the old stored record.
 */
#include "mvc/szene/LuSzenenAktorFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/szene/LuSzenenAktorMVC.h"

void registerSzenenAktorFamily()
{
    QLuFamilyRegistry::addCreator(QLuSzenenAktorModel::enAppId, &QLuSzenenAktorModel::pGetInstance,
                                  QLuSzenenAktorModel::GetConfigSize());
    QLuFamilyRegistry::addOldConverter(QByteArrayLiteral("QLuSzenenAktorModel::sPersistentConfig_t"),
                                       &QLuSzenenAktorModel::convertOldPersistentData);
}
