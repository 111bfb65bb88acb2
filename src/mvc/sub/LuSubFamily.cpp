/*
 * Enters the date and time dialog views in the family registry, each with a function that creates
 * the widget under the given parent; this has to run before such a view is requested.
 */
#include "mvc/sub/LuSubFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/sub/LuDateDialogView.h"
#include "mvc/sub/LuTimeDialogView.h"

void registerSubDialogs()
{
    QLuFamilyRegistry::addView(enViewDateDialog,
                               [](QWidget* pParent, enView_t) -> QWidget* { return new QLuDateDialogView(pParent); });
    QLuFamilyRegistry::addView(enViewTimeDialog,
                               [](QWidget* pParent, enView_t) -> QWidget* { return new QLuTimeDialogView(pParent); });
}
