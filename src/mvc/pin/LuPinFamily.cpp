/*
 * Enters the PIN model, its record, its view and the device lock's list entry into the static
 * family registry. Models and the view are passed as functions that construct them, so registering
 * builds no object itself.
 */
#include "mvc/pin/LuPinFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/pin/LuDeviceBlockMVC.h"
#include "mvc/pin/LuPinCodeMVC.h"
#include "mvc/pin/LuPinCodeView.h"

namespace {
// Its place in the built-in list "Gerätesperre".
const u8_t cDeviceLockPos = 0;
}

void registerPinFamily()
{
    QLuFamilyRegistry::setPinCodeModel(
        [](QObject* pParent, GuiId_t guiId) -> QLuBasicModel* { return new QLuPinCodeInputModel(pParent, guiId); });
    // The record updates the one PIN model: there is nothing to create.
    QLuFamilyRegistry::addCreator(QLuPinCodeInputModel::enAppId, nullptr, QLuPinCodeInputModel::GetConfigSize(),
                                  &QLuPinCodeInputModel::pUpdateInstance);
    // The view needs no GUI id: it takes just its parent widget, and the view number passed in is
    // ignored.
    QLuFamilyRegistry::addView(enViewPinCode,
                               [](QWidget* pParent, enView_t) -> QWidget* { return new QLuPinCodeView(pParent); });
    QLuFamilyRegistry::setStdEntry(
        QLuFamilyRegistry::enStdListDeviceLock, cDeviceLockPos,
        [](QObject* pParent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos) -> QLuBasicModel* {
            return new QLuDeviceBlockModel(pParent, guiId, parentGuiId, pos);
        });
}
