/*
 * Makes alarm clocks known to the family registry: a creator with its configuration size under the
 * application id, and the converter for old persistent data.
 */
#include "mvc/wecker/LuAlarmClockFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/wecker/LuAlarmClockMVC.h"

void registerAlarmClockFamily()
{
    QLuFamilyRegistry::addCreator(QLuAlarmClockModel::enAppId, &QLuAlarmClockModel::pGetInstance,
                                  QLuAlarmClockModel::GetConfigSize());
    QLuFamilyRegistry::addOldConverter(QByteArrayLiteral("QLuAlarmClockModel::sPersistentConfig_t"),
                                       &QLuAlarmClockModel::convertOldPersistentData);
}
