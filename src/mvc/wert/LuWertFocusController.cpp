#include "mvc/wert/LuWertFocusController.h"

namespace {
enum : int {
    cKeyName = 150,
    cKeyFunctionTxt = 152,
    cKeyFunctionIcon = 153,
    cKeyFocusTitle = 18042,
    cKeyFunctionText = 18060,
    cKeyIconId = 18063
};
}

QLuWertFocusController::QLuWertFocusController(QObject* parent) : QLuListElementController(parent)
{
}

QVariant& QLuWertFocusController::doValue(int key, QVariant& v, Selector_t) const
{
    const QLuBasicModel* pModel = pGetModel();
    Q_ASSERT(pModel);
    switch (key) {
    case cKeyFunctionText:
        pModel->value(cKeyFunctionTxt, v, cNoSelector, true);
        break;
    case cKeyIconId:
        pModel->value(cKeyFunctionIcon, v, cNoSelector, true);
        break;
    case cKeyFocusTitle:
        pModel->value(cKeyName, v, cNoSelector, true);
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuWertFocusController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuWertFocusController::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListElementController::doValueChain(key, v, sel);
}

enView_t QLuWertFocusController::enGetView() const
{
    return enViewGenericFocus;
}

void QLuWertFocusController::setState(int)
{
}
