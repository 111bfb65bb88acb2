/*
 * Registers, for five AppIds, the static factory of the model class together with the size of its
 * configuration record, and for the text/value display also a factory for its view widget.
 */
#include "mvc/wert/LuWertFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/wert/LuTextWertAnzeigeMVC.h"
#include "mvc/wert/LuWertSchalterMVC.h"
#include "mvc/wert/LuWertSenderMVC.h"
#include "mvc/wert/LuWertSzene.h"

void registerWertFamily()
{
    QLuFamilyRegistry::addCreator(0xC005, &QLuWertSzeneModel::pGetInstance, QLuWertSzeneModel::GetConfigSize());
    QLuFamilyRegistry::addCreator(0xC009, &QLuWertSenderModel::pGetInstance, QLuWertSenderModel::GetConfigSize());
    QLuFamilyRegistry::addCreator(0xC00F, &QLuWertSender2Model::pGetInstance, QLuWertSender2Model::GetConfigSize());
    // The literal repeats QLuWertSchalterModel::enAppId; nothing here makes the compiler check
    // that the two agree.
    QLuFamilyRegistry::addCreator(0xC006, &QLuWertSchalterModel::pGetInstance, QLuWertSchalterModel::GetConfigSize());
    QLuFamilyRegistry::addCreator(0xC022, &QLuTextWertAnzeigeModel::pGetInstance,
                                  QLuTextWertAnzeigeModel::GetConfigSize());
    QLuFamilyRegistry::addView(enViewTextWertAnzeige, [](QWidget* pParent, enView_t) -> QWidget* {
        return new QLuTextWertAnzeigeView(pParent);
    });
}
