/*
 * Supplies the default behaviour of a page that works under a master controller. Reads through
 * value() go up to the master, while doValue() answers the title keys from the master, the parent
 * page or the model. The chain methods end at this class and accept no writes. Most lifecycle
 * hooks are empty, but restart and resume fall back on deactivate() and activate(). Master, model
 * and parent page are looked up on each call, and the methods here tolerate a missing master.
 */
#include "mvc/basic/LuBasicSubController.h"

#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuBasicModel.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
// One key for asking a parent page, the master or the model for its own name, used to answer
// enKeyParentTitle.
enum : int { cKeyOwnName = 701 };
}

QLuBasicSubController::QLuBasicSubController(QObject* master, int parentKey, int valueKey)
    : QLuObject(master)
    , m_iParentKey(parentKey)
    , m_iValueKey(valueKey)
{
    Q_ASSERT(NULL != pGetMaster());
    if (!pGetMaster())
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: sub controller %1 without master controller")
                   .arg(QString::fromLatin1(metaObject()->className())));
}

QLuBasicSubController::~QLuBasicSubController() = default;

bool QLuBasicSubController::doCustomLuEvent(QLuEvent* pEvent)
{
    // The presses belong to the sub-controller; it acts on the releases.
    return pEvent->type() == QEvent::Type(QLuEvent::EV_GuiOperationPressKnob)
        || pEvent->type() == QEvent::Type(QLuEvent::EV_GuiOperationPressMenu);
}

QVariant& QLuBasicSubController::value(int key, QVariant& v, Selector_t sel, bool warn) const
{
    QLuBasicController* pMaster = pGetMaster();
    if (!pMaster) {
        // Clears the caller's variable so that its old content is not read as an answer.
        v = QVariant();
        return v;
    }
    return pMaster->value(key, v, sel, warn);
}

QVariant QLuBasicSubController::value(int key, Selector_t sel) const
{
    QVariant v;
    value(key, v, sel, true);
    return v;
}

QVariant& QLuBasicSubController::doValue(int key, QVariant& v, Selector_t sel) const
{
    switch (key) {
    case enKeyTitle:
    case enKeyName:
    case cKeyOwnName:
    case enKeyFocusTitle:
        // Without a value key or master, v stays as the caller passed it.
        if (m_iValueKey != cNoSubController && pGetMaster())
            pGetMaster()->value(m_iValueKey, v, cNoSelector, true);
        break;
    case enKeyParentTitle:
        if (const QLuBasicSubController* pParent = pGetParentSubController()) {
            // Asks the parent page directly; value() would go through the master, where the active
            // page can answer instead.
            pParent->doValueChain(cKeyOwnName, v, sel);
        } else if (QLuBasicController* pMaster = pGetMaster()) {
            pMaster->doValueChain(cKeyOwnName, v, sel);
            // The model is asked only if v is still invalid, so a valid v passed in by the caller
            // suppresses this fallback.
            if (!v.isValid() && pMaster->pGetModel())
                pMaster->pGetModel()->value(cKeyOwnName, v, sel, false);
        }
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuBasicSubController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The qualified call bypasses virtual dispatch: a subclass that overrides only doValue() is
    // not reached through doValueChain(). doSetValChain() works the same way.
    return QLuBasicSubController::doValue(key, v, sel);
}

bool QLuBasicSubController::doSetVal(int, const QVariant&, Selector_t)
{
    return false;
}

bool QLuBasicSubController::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return QLuBasicSubController::doSetVal(key, v, sel);
}

void QLuBasicSubController::doInit() { }

void QLuBasicSubController::doUpdate() { }

void QLuBasicSubController::doPreRun() { }

void QLuBasicSubController::reset() { }

bool QLuBasicSubController::boIsSubState() const
{
    return true;
}

void QLuBasicSubController::activate() { }

void QLuBasicSubController::deactivate() { }

void QLuBasicSubController::deactivateForRestart()
{
    // Virtual call, so a subclass that overrides only deactivate() also gets its cleanup on a
    // restart; resume() relies on activate() likewise.
    deactivate();
}

void QLuBasicSubController::resume()
{
    activate();
}

QLuBasicController* QLuBasicSubController::pGetMaster() const
{
    // Gives nullptr if there is no parent or it is not a QLuBasicController, so callers must
    // check.
    return qobject_cast<QLuBasicController*>(parent());
}

QLuBasicModel* QLuBasicSubController::pGetModel() const
{
    QLuBasicController* pMaster = pGetMaster();
    return pMaster ? pMaster->pGetModel() : nullptr;
}

// Returns nullptr for a page without a parent key, which makes doValue() take the parent title
// from the master instead.
QLuBasicSubController* QLuBasicSubController::pGetParentSubController() const
{
    QLuBasicController* pMaster = pGetMaster();
    if (!pMaster || m_iParentKey == cNoSubController)
        return nullptr;
    return pMaster->pGetSubController(m_iParentKey, false);
}

void QLuBasicSubController::updateView(int data, enView_t view) const
{
    if (QLuBasicController* pMaster = pGetMaster())
        pMaster->updateViewData(data, view);
}
