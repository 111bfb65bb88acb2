/*
 * Makes the models and views of the status bar known to the family registry, which creates them
 * later through the stored functions. The two configured models are entered with their AppId,
 * creator and configuration size; the status line has no such record and is entered as a pair of
 * callbacks.
 */
#include "mvc/statusbar/LuStatusBarFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/statusbar/LuStatusLineMVC.h"
#include "mvc/statusbar/LuStatusLineView.h"
#include "mvc/statusbar/LuStatusSymbolMVC.h"
#include "mvc/statusbar/LuTitleLineView.h"
#include "mvc/statusbar/LuUniRtrStatusMVC.h"

void registerStatusBarFamily()
{
    QLuFamilyRegistry::addCreator(QLuStatusSymbolModel::cAppId, &QLuStatusSymbolModel::pGetInstance,
                                  QLuStatusSymbolModel::GetConfigSize());
    QLuFamilyRegistry::addCreator(QLuUniRtrStatusModel::cAppId, &QLuUniRtrStatusModel::pGetInstance,
                                  QLuUniRtrStatusModel::GetConfigSize());
    // The first callback builds the status line, the second hands it the room temperature status.
    // Both deal in QLuBasicModel pointers, so the concrete types are needed only here.
    QLuFamilyRegistry::setStatusLine(
        QLuFamilyRegistry::sStatusLine_t{[](QObject* pParent, GuiId_t guiId, GuiId_t parentGuiId) -> QLuBasicModel* {
                                             return new QLuStatusLineModel(pParent, guiId, parentGuiId);
                                         },
                                         [](QLuBasicModel* pStatusLine, QLuBasicModel* pRtrStatus) {
                                             auto* pLine = qobject_cast<QLuStatusLineModel*>(pStatusLine);
                                             auto* pRtr = qobject_cast<QLuUniRtrStatusModel*>(pRtrStatus);
                                             // A failed cast or a null pointer on either side
                                             // reports false and leaves the status line as it was.
                                             if (!pLine || !pRtr)
                                                 return false;
                                             pLine->setRtrStatusModel(pRtr);
                                             return true;
                                         }});
    // The line's controller names this same view id in enGetView, so both must change together.
    QLuFamilyRegistry::addView(enViewStatusLine,
                               [](QWidget* pParent, enView_t) -> QWidget* { return new QLuStatusLineView(pParent); });
    QLuFamilyRegistry::addView(enViewTitleLine,
                               [](QWidget* pParent, enView_t) -> QWidget* { return new QLuTitleLineView(pParent); });
}
