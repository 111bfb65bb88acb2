/*
 * Translates three display keys of the list's focus view into keys of the model and leaves other
 * keys to the base class.
 */
#include "mvc/wert/LuWertFocusController.h"
#include "util/LuValueKeys.h"

QLuWertFocusController::QLuWertFocusController(QObject* parent)
    : QLuListElementController(parent)
{ }

QVariant& QLuWertFocusController::doValue(int key, QVariant& v, Selector_t) const
{
    const QLuBasicModel* pModel = pGetModel();
    Q_ASSERT(pModel);
    switch (key) {
    case enKeyFunctionText:
        pModel->value(enKeyFunctionTxt, v, cNoSelector, true);
        break;
    case enKeyIconId:
        pModel->value(enKeyFunctionIcon, v, cNoSelector, true);
        break;
    case enKeyFocusTitle:
        pModel->value(enKeyName, v, cNoSelector, true);
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuWertFocusController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The qualified call stays with this class's answers even when a subclass overrides doValue().
    // An unknown key leaves v as it came, so v must come in invalid for the base class to be
    // asked.
    QLuWertFocusController::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListElementController::doValueChain(key, v, sel);
}

enView_t QLuWertFocusController::enGetView() const
{
    return enViewGenericFocus;
}

void QLuWertFocusController::setState(int) { }
