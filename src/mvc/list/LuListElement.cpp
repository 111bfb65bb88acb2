/*
 * Supplies the answers and view connections that function screens in a list have in common, and
 * finds the child on which a list's focus stands. Model and controller follow the same path: the
 * chain method tries the class's own answer first and turns to the basic class only while the
 * value is still invalid. A key answered here therefore never reaches the basic class through that
 * chain.
 */
#include "mvc/list/LuListElement.h"

#include "core/LuMvcServices.h"
#include "mvc/basic/LuMvcProtocol.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

QLuListModel::QLuListModel(QObject* parent, const QByteArray& config, u16_t channel)
    : QLuBasicModel(parent, config, channel)
{ }

QLuBasicModel* QLuListModel::pGetCurrentChild() const
{
    QLuBasicController* pController = pGetController();
    if (!pController)
        return nullptr;
    QVariant v;
    // The controller owns the position, so the model has to ask it; no controller or no answer
    // means no current child.
    pController->value(enKeyFocusPos, v, cNoSelector, true);
    if (!v.isValid())
        return nullptr;
    return pGetChildByPos(u8_t(v.toUInt()));
}

QLuListElementModel::QLuListElementModel(QObject* parent, const QByteArray& config, u16_t channel)
    : QLuListModel(parent, config, channel)
{ }

QVariant& QLuListElementModel::doValue(int key, QVariant& v, Selector_t) const
{
    if (key == enKeyTitleIcon) {
        QVariant state;
        value(enKeyOperationMode, state, cNoSelector, false);
        // Mode 1 shows the lock. A missing mode converts to 0 and gives icon 0, which is still a
        // valid answer and ends the chain.
        v = state.toInt() == 1 ? int(enPixListLock) : 0;
    }
    return v;
}

QVariant& QLuListElementModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The qualified call bypasses overrides in derived classes, so each level contributes just its
    // own answers.
    QLuListElementModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuBasicModel::doValueChain(key, v, sel);
}

QLuBasicModel::enModelKind_t QLuListElementModel::enGetModelKind() const
{
    return enModelKindZoomedListElement;
}

const bool* QLuListElementModel::pGetFeatureTable() const
{
    // Indexed by feature number, so the order must follow the enum; a feature added without a
    // value here becomes false.
    static const bool s_aboFeatures[enFeatureCount] = {true, true, false, true, true, false, false, false};
    return s_aboFeatures;
}

bool QLuListElementModel::boChoiceInRange(const QVariant& position, int count) const
{
    bool boOk = false;
    const uint u = position.toUInt(&boOk);
    // With a count of 3 the positions 0 to 2 pass. A count of 0 rejects everything, as does a
    // value that is no number.
    if (boOk && u < uint(count))
        return true;
    LU_LOG(enLogItemModel, enLogModeWarning,
           QStringLiteral("Auswahl %1 ausserhalb der Liste (%2 Eintraege) Function:%3")
               .arg(position.toString())
               .arg(count)
               .arg(GetFunctionCode(), 4, 16, QLatin1Char('0')));
    return false;
}

QLuListElementController::QLuListElementController(QObject* parent)
    : QLuBasicController(parent)
{ }

QVariant& QLuListElementController::doValue(int key, QVariant& v, Selector_t sel) const
{
    switch (key) {
    case enKeyOwnLeave:
        v = false;
        break;
    case enKeyWithScrollBar: {
        // A screen in a sub-state has no scrollbar, whatever its parent says; otherwise the parent
        // list decides, and no answer counts as false.
        if (boIsInSubState()) {
            v = false;
            break;
        }
        QLuBasicController* pParent = pGetParentController();
        QVariant parentValue;
        if (pParent)
            pParent->value(enKeyWithScrollBar, parentValue, sel, true);
        v = parentValue.toBool();
        break;
    }
    default:
        break;
    }
    return v;
}

QVariant& QLuListElementController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuListElementController::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuBasicController::doValueChain(key, v, sel);
}

void QLuListElementController::attachView(enView_t id)
{
    QLuMvcServices* pServices = LuMvcProtocol::pServices();
    if (!pServices)
        return;
    QLuBasicView* pView = pServices->pGetView(id);
    Q_ASSERT(NULL != pView);
    Q_ASSERT(NULL != pGetModel());
    if (!pView || !pGetModel())
        return;
    // Only the active view is also kept as this controller's own view; the title line merely gets
    // its controller set.
    if (id == enGetActiveView()) {
        pServices->setViewController(pView, this);
        setView(pView);
    } else if (id == enViewTitleLine && (boIsInSubState() || pGetModel()->boIsStartModel())) {
        pServices->setViewController(pView, this);
    } else {
        QLuBasicController::attachView(id);
    }
}
