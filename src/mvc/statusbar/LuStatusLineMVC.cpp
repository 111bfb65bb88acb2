/*
 * Holds the list of active status symbols and answers the status line view's questions. The
 * controller fills the list in doPreRun, and updatedDataByModel then keeps it current through the
 * subscriptions made there. The model adds the countdown timer's state and passes room temperature
 * keys on to the controller of the attached status model. Both signal an unanswered key by leaving
 * the QVariant invalid, which sends the question on to the base class.
 */
#include "mvc/statusbar/LuStatusLineMVC.h"

#include "mvc/handler/LuModelHandler.h"
#include "mvc/msg/LuMsg.h"
#include "mvc/statusbar/LuStatusBarKeys.h"
#include "mvc/statusbar/LuStatusSymbolMVC.h"
#include "mvc/statusbar/LuUniRtrStatusMVC.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

// --- controller ----------------------------------------------------------------------------

QLuStatusLineController::QLuStatusLineController(QObject* parent)
    : QLuBasicController(parent)
{ }

QLuStatusLineController::~QLuStatusLineController() = default;

// Uses the model without a null test, so callers must have made one; doPreRun and
// updatedDataByModel both do. A missing child or one of another type fails the cast and counts as
// inactive.
bool QLuStatusLineController::boIsActive(int pos) const
{
    const auto* pSymbol = qobject_cast<const QLuStatusSymbolModel*>(pGetModel()->pGetChildByPos(u8_t(pos)));
    return pSymbol && pSymbol->boIsActive();
}

void QLuStatusLineController::doPreRun()
{
    QLuBasicModel* pModel = pGetModel();
    if (!pModel)
        return;
    for (int pos = 0; pos < pModel->childCount(); ++pos) {
        QLuBasicModel* pChild = pModel->pGetChildByPos(u8_t(pos));
        // The model handler numbers the symbols without gaps; a gap is skipped.
        if (!pChild)
            continue;
        // The child position goes in as the subscription key and comes back as the key of
        // updatedDataByModel, which is how a change finds its symbol.
        pChild->subscribeToData(this, QLuStatusSymbolModel::cDptWert, pos);
        // Prepending puts the highest position first: with 0, 2 and 5 active at the start the list
        // reads 5, 2, 0. Symbols that become active later are appended behind these.
        if (boIsActive(pos))
            m_activeList.prepend(pos);
    }
    // Only a warning: the list keeps the surplus entries, and they move up when earlier ones
    // leave.
    if (m_activeList.size() > cMaxShownSymbols)
        LU_LOG(enLogItemController, enLogModeWarning,
               QStringLiteral("zu viele Statusicons konfiguriert! %1").arg(m_activeList.size()));
}

void QLuStatusLineController::updatedDataByModel(int key)
{
    if (!pGetModel())
        return;
    const int pos = u8_t(key);
    const bool boActive = boIsActive(pos);
    // Comparing with the list keeps a position from being entered twice, and a symbol that stays
    // active keeps its place when its value is sent again.
    const bool boListed = m_activeList.contains(pos);
    if (boActive && !boListed)
        m_activeList.append(pos);
    else if (!boActive && boListed)
        m_activeList.removeOne(pos);
    // The view shows the change at its next periodic repaint.
    for (int entry : std::as_const(m_activeList))
        LU_LOG(enLogItemController, enLogModeNormal, QStringLiteral("aktive Statuschilds: %1").arg(entry));
}

QVariant& QLuStatusLineController::doValue(int key, QVariant& v, Selector_t sel) const
{
    switch (key) {
    case enStatusLineKeyActiveCount:
        v = int(m_activeList.size());
        break;
    case enStatusLineKeyActiveIcon: {
        // Two steps lead to the icon: the selector indexes the active list, and the entry found
        // there is the child position. A selector outside the list, such as cNoSelector if
        // negative, ends in 0.
        const QLuBasicModel* pChild = pGetModel() && sel >= 0 && sel < m_activeList.size()
            ? pGetModel()->pGetChildByPos(u8_t(m_activeList.at(sel)))
            : nullptr;
        if (pChild)
            pChild->value(enStatusSymbolKeyIcon, v, cNoSelector, true);
        else
            v = 0;
        break;
    }
    case enStatusLineKeyMessageIcon:
        // Without a model handler v stays as it came in; with one, a severity not listed here
        // gives 0, which the view takes as no icon.
        if (const QLuModelHandler* pHandler = pGetModelHandler()) {
            QVariant severity;
            switch (pHandler->value(QLuModelHandler::enMhKeyMsgSeverity, severity, cNoSelector).toInt()) {
            case QLuMsg::enMsgTypeNote:
                v = int(enPixStatusMessage);
                break;
            case QLuMsg::enMsgTypeWarning:
                v = int(enPixStatusFault);
                break;
            case QLuMsg::enMsgTypeAlarm:
                v = int(enPixStatusAlarm);
                break;
            default:
                v = 0;
                break;
            }
        }
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuStatusLineController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    doValue(key, v, sel);
    // Validity, not the value, tells whether the key was answered: a count of 0 is a valid answer
    // and stops here.
    if (!v.isValid())
        QLuBasicController::doValueChain(key, v, sel);
    return v;
}

enView_t QLuStatusLineController::enGetView() const
{
    return enViewStatusLine;
}

// --- model ---------------------------------------------------------------------------------

QLuStatusLineModel::QLuStatusLineModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId)
    : QLuBasicLocalModel(parent, guiId, parentGuiId, 0)
    , m_controller(nullptr)
    , m_iTimerState(0)
    , m_timerTime(0, 0)
{
    m_functionCode = cAppId;
    setController(&m_controller);
}

QLuStatusLineModel::~QLuStatusLineModel() = default;

void QLuStatusLineModel::setRtrStatusModel(QLuUniRtrStatusModel* pModel)
{
    if (m_pRtrStatusModel)
        LU_LOG(enLogItemModel, enLogModeWarning,
               "WARNING: there is already a UniRtrStatusModel in LuStatusLineModel (overwriting old)");
    // The last model set wins. The QPointer turns null when that model is deleted, and boRtrShown
    // then hides the group.
    m_pRtrStatusModel = pModel;
}

bool QLuStatusLineModel::boRtrShown() const
{
    // The cast is unchecked and relies on the status model having a QLuUniRtrStatusController; the
    // null test before it must stay first.
    return m_pRtrStatusModel
        && static_cast<const QLuUniRtrStatusController*>(m_pRtrStatusModel->pGetController())->boTemperatureReceived();
}

QVariant& QLuStatusLineModel::doValue(int key, QVariant& v, Selector_t sel) const
{
    switch (key) {
    case enStatusLineKeyRtrShown:
        v = boRtrShown();
        break;
    case enKeyTimerState:
        v = m_iTimerState;
        break;
    case enKeyTimerTime:
        v = m_timerTime;
        break;
    // The range test needs the room temperature keys to stay consecutive, 15406 to 15414; a new
    // one must lie between the two limits to be passed on.
    default:
        // Nothing of the room temperature group until its first temperature arrived.
        if (key >= enRtrStatusKeyShowTemp && key <= enRtrStatusKeyAutoFanText && boRtrShown())
            m_pRtrStatusModel->pGetController()->doValue(key, v, sel);
        break;
    }
    return v;
}

bool QLuStatusLineModel::doSetVal(int key, const QVariant& v, Selector_t)
{
    switch (key) {
    case enKeyTimerState:
        m_iTimerState = v.toInt();
        return true;
    case enKeyTimerTime:
        m_timerTime = v.toTime();
        return true;
    default:
        return false;
    }
}

QVariant& QLuStatusLineModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    doValue(key, v, sel);
    if (!v.isValid())
        QLuBasicLocalModel::doValueChain(key, v, sel);
    return v;
}

bool QLuStatusLineModel::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    // The base class is asked only for keys that doSetVal refuses, so the two timer keys end here.
    return doSetVal(key, v, sel) || QLuBasicLocalModel::doSetValChain(key, v, sel);
}

const bool* QLuStatusLineModel::pGetFeatureTable() const
{
    // Static because the caller gets a pointer to it; the empty initialiser makes each feature
    // false.
    static const bool s_aboFeatures[enFeatureCount] = {};
    return s_aboFeatures;
}
