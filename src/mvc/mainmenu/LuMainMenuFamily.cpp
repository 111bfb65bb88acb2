/*
 * Enters the circle main menu in the family registry, with one creator function for the model and
 * one for each of its two views, which are made as children of the given parent widget.
 */
#include "mvc/mainmenu/LuMainMenuFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/mainmenu/LuMainMenuMVC.h"
#include "mvc/mainmenu/LuMainMenuView.h"

void registerMainMenuFamily()
{
    QLuFamilyRegistry::setMainMenu(
        [](GuiId_t guiId, int titleKey) -> QLuBasicModel* { return QLuMainMenuModel::pCreateStd(guiId, titleKey); });
    QLuFamilyRegistry::addView(enViewMainMenu,
                               [](QWidget* pParent, enView_t) -> QWidget* { return new QLuMainMenuView(pParent); });
    QLuFamilyRegistry::addView(enViewMainSelected,
                               [](QWidget* pParent, enView_t) -> QWidget* { return new QLuMainSelectedView(pParent); });
}
