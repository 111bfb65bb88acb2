/*
 * Registers the factory functions and record sizes of both blind models, so records can be turned
 * into models.
 */
#include "mvc/jalousie/LuJalousieFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/jalousie/LuJalousieMVC.h"

void registerJalousieFamily()
{
    QLuFamilyRegistry::addCreator(0xC008, &QLuJalousieModel::pGetInstance, QLuJalousieModel::GetConfigSize());
    QLuFamilyRegistry::addCreator(0xC013, &QLuJalousie2Model::pGetInstance, QLuJalousie2Model::GetConfigSize());
}
