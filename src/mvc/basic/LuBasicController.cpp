/*
 * Answers key/value requests, input events and focus changes for one function, and switches
 * between its sub-controllers. Reads and writes pass the active sub-controller, then this class's
 * chain, then the model; keys from enSysKeyFirst on take a separate path. Events go to the active
 * sub-controller first and to doCustomLuEvent if it declines. Sub-controllers must be registered
 * under a key before they can be activated; at most one is active, and its view takes precedence
 * over the controller's own. Focus changes unwind the active sub-controller, so SetFocus and
 * ClearFocus both build on resumeSubController.
 */
#include "mvc/basic/LuBasicController.h"

#include "core/LuMvcServices.h"
#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuBasicModel.h"
#include "mvc/basic/LuBasicSubController.h"
#include "mvc/basic/LuMvcProtocol.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

using namespace LuMvcProtocol;

namespace {
// Calls running at the moment, through all controllers (GUI thread only).
int s_iReadDepth = 0;
// Counted apart from the reads, so that reads made while a write runs do not use up the depth
// allowed for writes.
int s_iWriteDepth = 0;

// cMaxResumeSteps bounds the unwinding in ClearFocus: sub-controllers whose getKey values lead
// back to each other would otherwise keep that loop running.
enum : int { cSpecialModelStatusLine = 13, cMaxResumeSteps = 20 };

}

// The model is found by casting the parent object. With a null parent or one of another class
// m_pModel stays null until setModel is called, which is why the methods here test it before use.
QLuBasicController::QLuBasicController(QObject* parent)
    : QLuObject(parent)
    , m_pView(nullptr)
    , m_pModel(qobject_cast<QLuBasicModel*>(parent))
    , m_pActiveSub(nullptr)
{ }

QLuBasicController::~QLuBasicController()
{
    // Cleared before the deletes, so that a call reaching this controller from a sub-controller's
    // destructor is not routed to an object already gone. The active one is deleted without being
    // deactivated first.
    m_pActiveSub = nullptr;
    for (QLuBasicSubController* pSub : std::as_const(m_subControllers))
        delete pSub;
    m_subControllers.clear();
}

// Default handling for events the active sub-controller declined. True ends the search; false
// makes customLuEvent log the event as unwanted.
bool QLuBasicController::doCustomLuEvent(QLuEvent* pEvent)
{
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationRotateLeft:
    case QLuEvent::EV_GuiOperationRotateRight: {
        // Turns climb the tree until a controller takes them. The parent is entered through
        // customLuEvent, so its own active sub-controller is asked first. The climb ends at a
        // model without a parent, since SetParentModel refuses loops.
        QLuBasicController* pParent = pGetParentController();
        return pParent && pParent->customLuEvent(pEvent);
    }
    // Reported as taken although nothing happens: the action follows on release, and false here
    // would log an error for each press.
    case QLuEvent::EV_GuiOperationRotateStop:
    case QLuEvent::EV_GuiOperationPressKnob:
    case QLuEvent::EV_GuiOperationPressMenu:
        return true;
    // Releasing the knob moves the focus down to the model's current child. Without a child, or
    // with one that can't have focus, the event still counts as taken.
    case QLuEvent::EV_GuiOperationReleaseKnob: {
        QLuBasicModel* pChild = m_pModel ? m_pModel->pGetCurrentChild() : nullptr;
        if (pChild) {
            if (pChild->boHasFeature(QLuBasicModel::enFeatureFocus)) {
                if (QLuMvcServices* pServices = LuMvcProtocol::pServices())
                    pServices->setFocus(pChild, true);
            } else {
                LU_LOG(enLogItemDevError, enLogModeSysDevError,
                       QStringLiteral("DEV_ERROR: model can't have focus (wrong config ?) %1")
                           .arg(QString::fromLatin1(pChild->metaObject()->className())));
            }
        }
        return true;
    }
    // Releasing the menu key moves the focus up one level. A circle list can't have focus itself,
    // so the services are asked to go home instead; for other parents without the focus feature
    // nothing happens.
    case QLuEvent::EV_GuiOperationReleaseMenu: {
        QLuBasicModel* pParent = pGetParentModel();
        if (pParent) {
            QLuMvcServices* pServices = LuMvcProtocol::pServices();
            if (!pServices)
                return true;
            if (pParent->boHasFeature(QLuBasicModel::enFeatureFocus))
                pServices->setFocus(pParent, true);
            else if (pParent->enGetModelKind() == QLuBasicModel::enModelKindCircleList)
                pServices->focusHome(true, true);
        }
        return true;
    }
    default:
        return false;
    }
}

// Asks one source after another until v becomes valid: the pre-sub hook, the active
// sub-controller, this class's chain, the model. A source declines by leaving v invalid. When the
// depth guard refuses the call, v comes back as the caller passed it.
QVariant& QLuBasicController::value(int key, QVariant& v, Selector_t sel, bool warn) const
{
    DepthGuard depth(s_iReadDepth);
    if (depth.boRefused()) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError, "DEV_ERROR: excessive recursive calling of value function");
        return v;
    }
    // Validity is the only sign of an answer, so a value left over from the caller would stop the
    // search at once.
    v = QVariant();
    if (key >= enSysKeyFirst) {
        systemValue(key, v, sel);
    } else {
        // Runs ahead of the active sub-controller and so lets a controller override it for chosen
        // keys.
        doValuePreSubChain(key, v, sel);
        if (!v.isValid() && m_pActiveSub)
            m_pActiveSub->doValueChain(key, v, sel);
        if (!v.isValid())
            doValueChain(key, v, sel);
        // Asked without warning, so that an unanswered key is logged once, below, under the
        // controller's class name.
        if (!v.isValid() && m_pModel)
            m_pModel->value(key, v, sel, false);
    }
    if (warn && !v.isValid())
        logWrongKey(key, metaObject()->className(), sel);
    return v;
}

// Offers the value in the same order as value(), but without a pre-sub step; the first taker ends
// the search. False means that nobody took it or that the depth guard refused the call.
bool QLuBasicController::setVal(int key, const QVariant& v, Selector_t sel, bool warn)
{
    DepthGuard depth(s_iWriteDepth);
    if (depth.boRefused()) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError, "DEV_ERROR: excessive recursive calling of setVal function");
        return false;
    }
    bool boTaken = false;
    if (key >= enSysKeyFirst) {
        boTaken = systemSetVal(key, v, sel);
    } else {
        boTaken = m_pActiveSub && m_pActiveSub->doSetValChain(key, v, sel);
        if (!boTaken)
            boTaken = doSetValChain(key, v, sel);
        if (!boTaken && m_pModel)
            boTaken = m_pModel->setVal(key, v, sel, false);
    }
    if (warn && !boTaken)
        logWrongKey(key, metaObject()->className(), sel);
    return boTaken;
}

QVariant& QLuBasicController::doValue(int key, QVariant& v, Selector_t sel) const
{
    switch (key) {
    case enKeyElementActive:
        v = false;
        break;
    case enKeyIconCount:
        v = 1;
        break;
    case enKeyIconSize:
        v = 56;
        break;
    // Here the selector carries the key of the text to show: that key is read through the full
    // lookup and the dialog mark is appended. An empty text stays empty, without a mark. Both
    // reads are nested value() calls and count towards the read depth.
    case enKeyDialogText: {
        QVariant text;
        value(sel, text, cNoSelector, true);
        if (text.isValid() && !text.toString().isEmpty()) {
            QVariant mark;
            v = text.toString() + value(enSysKeyDialogMark, mark, cNoSelector, true).toString();
        } else {
            v = text;
        }
        break;
    }
    default:
        break;
    }
    return v;
}

bool QLuBasicController::doSetVal(int, const QVariant&, Selector_t)
{
    return false;
}

// The qualified call bypasses virtual dispatch and answers for this class alone. value() enters
// through the chain, so a derived class that overrides doValue must override doValueChain too, or
// its answers are not reached.
QVariant& QLuBasicController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    return QLuBasicController::doValue(key, v, sel);
}

QVariant& QLuBasicController::valueOf(int key, Selector_t sel) const
{
    // One for all controllers: callers convert the result before the next call.
    static QVariant s_value;
    // value() leaves its argument untouched when the depth guard refuses; without this line such a
    // call would return the previous caller's result.
    s_value = QVariant();
    return value(key, s_value, sel, true);
}

bool QLuBasicController::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return QLuBasicController::doSetVal(key, v, sel);
}

// Leaving v invalid passes the key on to the active sub-controller; an override that sets v keeps
// the sub-controller from being asked.
QVariant& QLuBasicController::doValuePreSub(int, QVariant& v, Selector_t) const
{
    return v;
}

QVariant& QLuBasicController::doValuePreSubChain(int key, QVariant& v, Selector_t sel) const
{
    return QLuBasicController::doValuePreSub(key, v, sel);
}

// Reached when a command was sent to a controller that doesn't override this method: debug builds
// stop at the assertion, release builds only log it.
void QLuBasicController::doCommand(int command)
{
    Q_ASSERT(false);
    LU_LOG(enLogItemDevError, enLogModeSysDevError,
           QStringLiteral("DEV_ERROR: command %1 not handled by %2")
               .arg(command)
               .arg(QString::fromLatin1(metaObject()->className())));
}

void QLuBasicController::updatedDataByModel(int key)
{
    updateViewData(key, enViewOwn);
}

void QLuBasicController::doInit() { }

void QLuBasicController::doReInit() { }

void QLuBasicController::doPreRun() { }

// Links a view to the controller responsible for it. The status line goes to its special model's
// controller, whichever controller was asked; the view active here is linked here; other ids climb
// to the parent. At the top of the tree an id that fits nowhere is dropped silently.
void QLuBasicController::attachView(enView_t id)
{
    QLuMvcServices* pServices = LuMvcProtocol::pServices();
    if (!pServices)
        return;
    if (id == enViewStatusLine) {
        QLuBasicModel* pModel = pServices->pGetSpecialModel(cSpecialModelStatusLine);
        if (!pModel)
            return;
        QLuBasicController* pController = pModel->pGetController();
        Q_ASSERT(NULL != pModel->pGetController());
        if (!pController) {
            LU_LOG(enLogItemDevError, enLogModeSysDevError, "DEV_ERROR: status line model without controller");
            return;
        }
        QLuBasicView* pView = pServices->pGetView(id);
        if (pView)
            pServices->setViewController(pView, pController);
        pController->setView(pView);
    } else if (id == enGetActiveView()) {
        QLuBasicView* pView = pServices->pGetView(id);
        if (pView)
            pServices->setViewController(pView, this);
        // Also stored when the services have no such view: the controller is then without a view
        // and updates for enViewOwn do nothing.
        m_pView = pView;
    } else if (QLuBasicController* pParent = pGetParentController()) {
        pParent->attachView(id);
    }
}

// Drops the link whichever view is passed; a controller holds one view at a time.
void QLuBasicController::detachView(QLuBasicView*)
{
    m_pView = nullptr;
}

enView_t QLuBasicController::enGetSecondView() const
{
    return enViewNone;
}

// Hook for returning to the initial state. It runs when the focus arrives from the parent and each
// time the focus is cleared.
void QLuBasicController::resetOnEntry() { }

// Steps back one sub-controller level, or calls noSubControllerActive if none is active, which
// also links the view.
void QLuBasicController::SetFocus(bool, QLuBasicModel* pFrom)
{
    resumeSubController();
    // Only entry from the parent starts afresh; coming back from elsewhere keeps the state. The
    // null test matters for a model without a parent, where two null pointers would compare equal.
    if (pFrom && pFrom == pGetParentModel())
        resetOnEntry();
}

void QLuBasicController::ClearFocus(QLuBasicModel*)
{
    // Unwinds nested sub-controllers one level a turn. If sub-controller 2 returns to 1 and 1
    // returns to -1, the first turn resumes 1, the second deactivates it and the loop ends.
    for (int i = 0; m_pActiveSub && i < cMaxResumeSteps; ++i)
        resumeSubController();
    // Leaving a PIN-protected function ends its authorisation, so the next entry has to authorise
    // again.
    if (m_pModel && m_pModel->boIsPinProtected() && m_pModel->boIsAuthorised())
        setVal(enSysKeyAuthorisationEnd, true, cNoSelector, true);
    resetOnEntry();
    if (m_pView) {
        if (QLuMvcServices* pServices = LuMvcProtocol::pServices())
            pServices->setViewController(m_pView, nullptr);
        // Taking the controller away from the view is expected to clear m_pView on the way back.
        // If the link is still there, it is logged and cut here.
        Q_ASSERT(m_pView == NULL);
        if (m_pView) {
            LU_LOG(enLogItemDevError, enLogModeSysDevError,
                   QStringLiteral("DEV_ERROR: view still linked to controller 0x%1").arg(addressText(this)));
            m_pView = nullptr;
        }
    }
}

void QLuBasicController::SuspendFocus() { }

void QLuBasicController::ResumeFocus() { }

// The model reports operation mode 0 while this is true, even for a function that is not enabled.
bool QLuBasicController::boIsInSubState() const
{
    return m_pActiveSub && m_pActiveSub->boIsSubState();
}

// Ids 21 to 26 are passed up the tree until an override answers; other ids, and a climb that
// reaches the top, give -1.
int QLuBasicController::iGetGeometryChoice(enView_t id) const
{
    if (id >= 21 && id <= 26) {
        QLuBasicController* pParent = pGetParentController();
        return pParent ? pParent->iGetGeometryChoice(id) : -1;
    }
    return -1;
}

// Replaces the active sub-controller; cNoSubController only ends the current one and succeeds.
// With an unregistered key the old one is already deactivated when the error is found, so the
// result is false, nothing is active and setState is not called.
bool QLuBasicController::activateSubController(int key, bool resume)
{
    bool boResult = true;
    const int cur = iGetActiveSubControllerKey();
    QLuBasicSubController* pNew = nullptr;
    if (key != cNoSubController)
        pNew = pGetSubController(key, true);
    // Asking for the running key again is a restart: with 3 active and key 3 requested, the old
    // run ends with deactivateForRestart and the same object is started again.
    const bool boSame = pNew && cur != cNoSubController && key == cur;
    if (m_pActiveSub) {
        QLuBasicSubController* pOld = m_pActiveSub;
        if (boSame)
            pOld->deactivateForRestart();
        else
            pOld->deactivate();
        m_pActiveSub = nullptr;
    }
    if (key != cNoSubController) {
        m_pActiveSub = pNew;
        if (!pNew) {
            LU_LOG(enLogItemDevError, enLogModeSysDevError,
                   QStringLiteral("DEV_ERROR: there is no sub controller %1").arg(key));
            boResult = false;
        }
    }
    if (m_pActiveSub) {
        // State and view are set first, so that the sub-controller starts with its view already
        // linked.
        setState(key);
        linkAndShowActiveView();
        if (resume)
            m_pActiveSub->resume();
        else
            m_pActiveSub->activate();
    }
    return boResult;
}

// resumeSubController calls this while the sub-controller is still registered as active;
// activateSubController does not call it when it replaces one.
void QLuBasicController::subControllerDeactivated(QLuBasicSubController*) { }

// Hook for resumeSubController when the key to go back to is cNoSubController or has no
// sub-controller registered.
void QLuBasicController::noSubControllerActive() { }

// Covers all registered sub-controllers, active or not, in ascending key order, as do the two
// loops below.
void QLuBasicController::initSubControllers()
{
    for (QLuBasicSubController* pSub : std::as_const(m_subControllers))
        pSub->doInit();
}

void QLuBasicController::notifySubControllers()
{
    for (QLuBasicSubController* pSub : std::as_const(m_subControllers))
        pSub->doUpdate();
}

void QLuBasicController::preRunSubControllers()
{
    for (QLuBasicSubController* pSub : std::as_const(m_subControllers))
        pSub->doPreRun();
}

void QLuBasicController::TimeChanged(int) { }

// Entry point for events. A rotation nobody wants is logged once at each level it climbed, because
// the parent's customLuEvent logs it as well.
bool QLuBasicController::customLuEvent(QLuEvent* pEvent)
{
    bool boTaken = m_pActiveSub && m_pActiveSub->doCustomLuEvent(pEvent);
    if (!boTaken)
        boTaken = doCustomLuEvent(pEvent);
    if (!boTaken)
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: nobody interested in event of type:%1").arg(int(pEvent->type())));
    return boTaken;
}

QLuBasicModel* QLuBasicController::pGetParentModel() const
{
    return m_pModel ? m_pModel->pGetParentModel() : nullptr;
}

QLuBasicController* QLuBasicController::pGetParentController() const
{
    QLuBasicModel* pParent = pGetParentModel();
    return pParent ? pParent->pGetController() : nullptr;
}

// On success the controller takes ownership and deletes the sub-controller in its destructor. On
// false the object is not stored and stays with the caller; for a duplicate key the first
// registration is kept.
bool QLuBasicController::registerSubController(int key, QLuBasicSubController* pSub)
{
    Q_ASSERT(NULL != pSub);
    Q_ASSERT(cNoSubController != key);
    if (!pSub || key == cNoSubController) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: invalid sub controller registration, key %1").arg(key));
        return false;
    }
    if (m_subControllers.contains(key)) {
        LU_LOG(enLogItemController, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: try to register sub controller with key %1 twice: 0x%2")
                   .arg(key)
                   .arg(addressText(pSub)));
        return false;
    }
    m_subControllers.insert(key, pSub);
    return true;
}

// Callers for whom a missing entry is normal, such as resumeSubController, pass warn as false.
QLuBasicSubController* QLuBasicController::pGetSubController(int key, bool warn) const
{
    QLuBasicSubController* pSub = m_subControllers.value(key, nullptr);
    if (!pSub && warn)
        LU_LOG(enLogItemController, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: there is no sub controller with key %1").arg(key));
    return pSub;
}

int QLuBasicController::iGetActiveSubControllerKey() const
{
    return iGetSubControllerKey(m_pActiveSub);
}

// Searches the map by value, so its cost grows with the number of sub-controllers. Null and
// unregistered pointers both give cNoSubController.
int QLuBasicController::iGetSubControllerKey(const QLuBasicSubController* pSub) const
{
    if (!pSub)
        return cNoSubController;
    for (auto it = m_subControllers.cbegin(); it != m_subControllers.cend(); ++it) {
        if (it.value() == pSub)
            return it.key();
    }
    return cNoSubController;
}

// Not the key the active sub-controller is registered under, but what its getKey returns;
// resumeSubController uses that as the key to go back to.
int QLuBasicController::iGetActiveSubControllerId() const
{
    return m_pActiveSub ? m_pActiveSub->getKey() : int(cNoSubController);
}

enView_t QLuBasicController::enGetActiveView() const
{
    // The active sub-controller's answer is final, even enViewNone; there is no fallback to the
    // controller's own view.
    if (m_pActiveSub)
        return m_pActiveSub->enGetView();
    const enView_t own = enGetView();
    if (own != enViewNone)
        return own;
    // A function without a view of its own is shown where its list shows an entry: a zoomed
    // list, whose view leaves the current entry's row empty, in its focus area; a generic list
    // (no second view) as a row of its own view.
    const QLuBasicController* pParent = pGetParentController();
    return pParent ? pParent->enGetSecondView() : enViewNone;
}

// Ends the active sub-controller and goes back to the key it names. That key may be a plain state
// without a sub-controller: setState still runs, then noSubControllerActive. Returns the key gone
// back to, or cNoSubController when nothing is left.
int QLuBasicController::resumeSubController()
{
    const int parentKey = iGetActiveSubControllerId();
    if (m_pActiveSub) {
        QLuBasicSubController* pOld = m_pActiveSub;
        pOld->deactivate();
        subControllerDeactivated(pOld);
        // Cleared after the callback, so an override of subControllerDeactivated must not activate
        // another sub-controller: this line would drop it.
        m_pActiveSub = nullptr;
    }
    if (parentKey != cNoSubController) {
        setState(parentKey);
        if (pGetSubController(parentKey, false))
            activateSubController(parentKey, true);
        else
            noSubControllerActive();
        // Needed for a state without a sub-controller, whose view activateSubController has not
        // linked.
        linkAndShowActiveView();
    } else {
        noSubControllerActive();
    }
    return parentKey;
}

// Sends a change number to the own view or to any other by id. Without a view or services the
// update is dropped silently.
void QLuBasicController::updateViewData(int number, enView_t id)
{
    QLuBasicView* pView = m_pView;
    QLuMvcServices* pServices = QLuMvcServices::pGet();
    if (id != enViewOwn)
        pView = pServices ? pServices->pGetView(id) : nullptr;
    if (pView && pServices)
        pServices->updateViewData(pView, number);
}

void QLuBasicController::linkAndShowActiveView()
{
    if (QLuMvcServices* pServices = LuMvcProtocol::pServices())
        pServices->linkAndShow(this, enGetActiveView());
}
