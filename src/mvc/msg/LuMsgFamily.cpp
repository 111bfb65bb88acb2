/*
 * Enters the message definitions' creator and record size, and a factory for each of two widgets,
 * in the family registry. The factories ignore the view id, since each builds one class.
 */
#include "mvc/msg/LuMsgFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/msg/LuMessageMVC.h"
#include "mvc/msg/LuMessageView.h"

void registerMsgFamily()
{
    QLuFamilyRegistry::addCreator(0xC00E, &QLuMessageDefModel::pGetInstance, QLuMessageDefModel::GetConfigSize());
    QLuFamilyRegistry::addView(enViewMessage,
                               [](QWidget* pParent, enView_t) -> QWidget* { return new QLuMessageView(pParent); });
    QLuFamilyRegistry::addView(enViewPicMessage,
                               [](QWidget* pParent, enView_t) -> QWidget* { return new QLuPicMessageView(pParent); });
}
