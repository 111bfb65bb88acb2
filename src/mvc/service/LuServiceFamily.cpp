#include "mvc/service/LuServiceFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/service/LuInbetriebnahmeMVC.h"

void registerServiceFamily()
{
    QLuFamilyRegistry::setStdEntry(
        QLuFamilyRegistry::enStdListSystemMenu, 1,
        [](QObject* pParent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos) -> QLuBasicModel* {
            return new QLuInbetriebnahmeModel(pParent, guiId, parentGuiId, pos);
        });
}
