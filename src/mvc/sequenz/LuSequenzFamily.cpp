/*
 * Makes sequence actuators available to the program: each of the two record forms is entered with
 * its creator and config size, followed by the converter for the old persistent record and the
 * view for the step pages.
 */
#include "mvc/sequenz/LuSequenzFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/sequenz/LuSequenzAktorMVC.h"
#include "mvc/sequenz/LuSequenzSchrittFocusDlgView.h"

void registerSequenzFamily()
{
    QLuFamilyRegistry::addCreator(QLuSequenzAktorModel::enAppId, &QLuSequenzAktorModel::pGetInstance,
                                  QLuSequenzAktorModel::GetConfigSize());
    QLuFamilyRegistry::addCreator(QLuSequenzAktor2Model::enAppId, &QLuSequenzAktor2Model::pGetInstance,
                                  QLuSequenzAktor2Model::GetConfigSize());
    QLuFamilyRegistry::addOldConverter(QByteArrayLiteral("QLuSequenzAktorModel::sPersistentConfig_t"),
                                       &QLuSequenzAktorModel::convertOldPersistentData);
    registerSequenzSchrittView();
}
