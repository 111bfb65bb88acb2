/*
 * Moves the focus between models and ties controllers to view handles, recording the calls for the
 * test. A focus change first takes the focus from the old model, then gives it to the new one, and
 * tells the parent controller of each; setFocus() then goes on to linkAndShow().
 */
#include "support/FakeMvcServices.h"

#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuBasicModel.h"
#include "util/LuValueKeys.h"

namespace {
void notifyParent(QLuBasicModel* pModel, int key)
{
    // A model without a parent controller changes focus silently.
    if (QLuBasicController* pParent = pModel->pGetParentController())
        pParent->setVal(key, pModel->GetGuiId(), -1, false);
}
}

FakeMvcServices::FakeMvcServices()
{
    QLuMvcServices::set(this);
    m_pPreviousSource = QLuSystemValueSource::set(this);
}

FakeMvcServices::~FakeMvcServices()
{
    if (QLuSystemValueSource::pGet() == this)
        QLuSystemValueSource::set(m_pPreviousSource);
    QLuMvcServices::set(nullptr);
}

void FakeMvcServices::systemValue(int key, QVariant& v, int selector)
{
    if (m_pSystemModel)
        m_pSystemModel->value(key, v, selector, true);
    else if (m_pPreviousSource)
        m_pPreviousSource->systemValue(key, v, selector);
}

void FakeMvcServices::setFocus(QLuBasicModel* pModel, bool flag)
{
    // m_pFocus still names the old model while that one is cleared. A model that already has the
    // focus loses it and gets it again; pModel must not be null.
    QLuBasicModel* pOld = m_pFocus;
    if (pOld) {
        pOld->ClearFocus(pModel);
        notifyParent(pOld, enKeyFocusCleared);
    }
    m_pFocus = pModel;
    pModel->SetFocus(flag, pOld);
    notifyParent(pModel, enKeyFocusSet);
    if (QLuBasicController* pController = pModel->pGetController())
        linkAndShow(pController, pController->enGetActiveView());
}

void FakeMvcServices::resumeFocus(QLuBasicModel* pModel)
{
    QLuBasicModel* pOld = m_pFocus;
    if (pOld) {
        pOld->SuspendFocus();
        notifyParent(pOld, enKeyFocusSuspended);
    }
    m_pFocus = pModel;
    pModel->ResumeFocus();
    notifyParent(pModel, enKeyFocusResumed);
}

void FakeMvcServices::focusHome(bool flag1, bool flag2)
{
    m_focusHome.append({flag1, flag2});
}

void FakeMvcServices::linkAndShow(QLuBasicController* pController, enView_t id)
{
    // Recorded even when no view is registered for the id.
    m_linkAndShow.append({pController, id});
    QLuBasicView* pView = pGetView(id);
    if (pView) {
        setViewController(pView, pController);
        pController->setView(pView);
    }
}

void FakeMvcServices::setViewController(QLuBasicView* pView, QLuBasicController* pController)
{
    // Setting the same controller again does not detach it, and a null controller drops the entry.
    QLuBasicController* pPrevious = m_viewControllers.value(pView, nullptr);
    if (pPrevious && pPrevious != pController)
        pPrevious->detachView(pView);
    if (pController)
        m_viewControllers.insert(pView, pController);
    else
        m_viewControllers.remove(pView);
}

QLuBasicView* FakeMvcServices::view(int id)
{
    // Distinct addresses that stand for views; nobody looks behind them.
    static char s_handles[1024];
    // Ids wrap at 1024: 5 and 1029 share a handle, and -1 gives the last one, 1023.
    return reinterpret_cast<QLuBasicView*>(&s_handles[unsigned(id) % sizeof s_handles]);
}
