/*
 * Makes the room temperature controller known to QLuFamilyRegistry, which receives functions that
 * build the model, the binding and the three views, so that none of them is created here. The
 * binding comes as a pair: one function creates the instance handler, the other later joins a
 * model to it.
 */
#include "mvc/rtr/LuUniRtrFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/rtr/LuUniRtrInstanceHandler.h"
#include "mvc/rtr/LuUniRtrMVC.h"
#include "mvc/rtr/LuUniRtrViews.h"

void registerUniRtrFamily()
{
    QLuFamilyRegistry::addCreator(QLuUniRtrModel::cAppId, &QLuUniRtrModel::pGetInstance,
                                  QLuUniRtrModel::GetConfigSize());
    QLuFamilyRegistry::setRtrBinding(
        QLuFamilyRegistry::sRtrBinding_t{[]() -> QLuObject* { return new QLuUniRtrInstanceHandler(nullptr); },
                                         [](QLuObject* pBinding, QLuBasicModel* pModel) {
                                             // Both arguments arrive as base pointers, and
                                             // qobject_cast gives null for a null pointer or
                                             // another class; false then reports that nothing was
                                             // joined.
                                             auto* pHandler = qobject_cast<QLuUniRtrInstanceHandler*>(pBinding);
                                             auto* pRtr = qobject_cast<QLuUniRtrModel*>(pModel);
                                             if (!pHandler || !pRtr)
                                                 return false;
                                             pRtr->setInstanceHandler(pHandler);
                                             return true;
                                         }});
    QLuFamilyRegistry::addView(enViewUniRtrMain,
                               [](QWidget* pParent, enView_t) -> QWidget* { return new QLuUniRtrMainView(pParent); });
    QLuFamilyRegistry::addView(enViewUniRtrSetpoint, [](QWidget* pParent, enView_t) -> QWidget* {
        return new QLuUniRtrSetpointView(pParent);
    });
    QLuFamilyRegistry::addView(enViewUniRtrFan,
                               [](QWidget* pParent, enView_t) -> QWidget* { return new QLuUniRtrFanView(pParent); });
}
