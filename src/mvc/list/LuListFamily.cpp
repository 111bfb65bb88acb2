/*
 * Registers what the rest of the program needs to create lists: the creator for configuration
 * blocks, a factory for each of three views, the built-in standard lists and a query for a list's
 * type.
 */
#include "mvc/list/LuListFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/list/LuDirectList.h"
#include "mvc/list/LuGenericList.h"
#include "mvc/list/LuGenericListView.h"
#include "mvc/list/LuListMenuModel.h"
#include "mvc/list/LuListViews.h"

void registerListFamily()
{
    QLuFamilyRegistry::addCreator(0xC019, &QLuListMenuModel::pGetListInstance, QLuListMenuModel::GetConfigSize(),
                                  &QLuListMenuModel::pUpdateModel);
    // The id is passed on because this view reports it back as its own; the other two factories
    // ignore it.
    QLuFamilyRegistry::addView(enViewGenericList, [](QWidget* pParent, enView_t id) -> QWidget* {
        return new QLuGenericListView(pParent, id);
    });
    QLuFamilyRegistry::addView(enViewSimpleList,
                               [](QWidget* pParent, enView_t) -> QWidget* { return new QLuSimpleListView(pParent); });
    QLuFamilyRegistry::addView(enViewListMenu,
                               [](QWidget* pParent, enView_t) -> QWidget* { return new QLuListMenuView(pParent); });
    // These lists are made without a configuration block, so their titles stay empty and their
    // language id is 0 where the constructor takes them.
    QLuFamilyRegistry::sStdLists_t lists;
    lists.pGeneric = [](QObject* pParent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos,
                        IconId_t icon) -> QLuBasicModel* {
        return new QLuGenericListModel(pParent, guiId, parentGuiId, pos, QString(), 0, icon, false);
    };
    lists.pDummy = [](QObject* pParent, GuiId_t guiId) -> QLuBasicModel* {
        return new QLuDummyListModel(pParent, guiId, 0, 0);
    };
    lists.pZoomed = [](QObject* pParent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos) -> QLuBasicModel* {
        return new QLuListMenuModel(pParent, guiId, parentGuiId, pos, QString(), 0, 0, false,
                                    QLuListMenuModel::enListTypeZoomed, enColorSchemeNeutral);
    };
    QLuFamilyRegistry::setStdLists(lists);
    // A direct list has the kind of a zoomed list: only the list itself knows its type.
    QLuFamilyRegistry::setListTypeFn([](const QLuBasicModel* pModel) {
        // The cast gives null for a model that is no list menu and for a null pointer, and both
        // are answered with -1.
        const QLuListMenuModel* pList = qobject_cast<const QLuListMenuModel*>(pModel);
        return pList ? int(pList->enGetListType()) : -1;
    });
}
