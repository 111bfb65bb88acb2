#include "mvc/handler/LuModelHandler.h"

#include "mvc/basic/LuBasicController.h"
#include "mvc/handler/LuScreenIdentity.h"
#include "mvc/msg/LuMessageMVC.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {

// The main menu's operation mode while its PIN protection has not been passed.
enum : int { cModePinLocked = 3 };

void notifyParent(const QLuBasicModel* pModel, int key)
{
    // Only the controllers that keep a current entry take these; for the others they mean nothing.
    if (QLuBasicController* pParent = pModel->pGetParentController())
        pParent->setVal(key, int(pModel->GetGuiId()), cNoSelector, false);
}

void logFocus(const char* pWhat, const QLuBasicModel* pModel, const QString& title)
{
    LU_LOG(enLogItemModelHandler, enLogModeVerbose,
           QStringLiteral("%1 of: %2").arg(QString::fromLatin1(pWhat), strModelIdentity(pModel, title)));
}

} // namespace

QString QLuModelHandler::strFocusName(const QLuBasicModel* pModel) const
{
    return strShownTitle(pModel);
}

void QLuModelHandler::setOrResumeFocus(bool boSet, QLuBasicModel* pModel, bool boFlag)
{
    QLuBasicModel* pOld = m_pFocusedModel;
    if (pOld) {
        if (boSet)
            pOld->ClearFocus(pModel);
        else
            pOld->SuspendFocus();
        notifyParent(pOld, boSet ? enKeyFocusCleared : enKeyFocusSuspended);
        if (QLuLogHandler::boLogEnabled(enLogItemModelHandler, enLogModeVerbose)) {
            QVariant title;
            logFocus(boSet ? "ClearFocus" : "SuspendFocus", pOld,
                     pOld->value(enKeyOwnTitle, title, cNoSelector, false).toString());
        }
        m_pFocusedModel = nullptr;
    }
    if (pModel) {
        if (boSet)
            pModel->SetFocus(boFlag, pOld);
        else
            pModel->ResumeFocus();
        m_pFocusedModel = pModel;
        notifyParent(pModel, boSet ? enKeyFocusSet : enKeyFocusResumed);
        updateKnobLight();
        if (QLuBasicController* pController = pModel->pGetController())
            linkAndShow(pController, pController->enGetActiveView());
        if (QLuLogHandler::boLogEnabled(enLogItemModelHandler, enLogModeVerbose))
            logFocus(boSet ? "SetFocus" : "ResumeFocus", pModel, strFocusName(pModel));
        // The PIN entry hands the focus on (its target after a correct PIN, its return model on
        // the menu key) without knowing the display state: it ends here.
        if (m_enDisplayState == enDisplayStatePinCodeInput && pModel != m_pPinCodeModel)
            setDisplayState(pModel == m_pPrimaryModel ? enDisplayStatePrimary : enDisplayStateNormal);
    }
    if (m_boCleaningLock) {
        startOperationTimeout();
        return;
    }
    QLuMessageDefModel* pCleaning = pGetMessageDefModel(QLuMsg::enMsgTypeClean);
    if (!pCleaning || pCleaning->messages().isEmpty() || pCleaning->messages().first() != pModel)
        return;
    LU_LOG(enLogItemMsg, enLogModeNormal, "activating cleaning message");
    setDisplayState(enDisplayStateMessage);
    m_boCleaningLock = true;
    // The connection of a former lock still stands: it is made anew, so that a connection that
    // cannot be made is a real failure.
    disconnect(pCleaning, &QLuMessageDefModel::sigClosedMessage, this, &QLuModelHandler::blockingOperationFinished);
    if (!connect(pCleaning, &QLuMessageDefModel::sigClosedMessage, this, &QLuModelHandler::blockingOperationFinished))
        LU_LOG(enLogItemMsg, enLogModeError, "could not connect 'blockingOperationFinished' to close message slot");
    for (QLuTimer* pTimer : {m_pOperationTimeout, m_pSysTimeout}) {
        if (pTimer && pTimer->isActive())
            pTimer->stop();
    }
}

void QLuModelHandler::setFocus(QLuBasicModel* pModel, bool flag)
{
    setOrResumeFocus(true, pModel, flag);
}

void QLuModelHandler::resumeFocus(QLuBasicModel* pModel)
{
    setOrResumeFocus(false, pModel, true);
}

void QLuModelHandler::focusHome(bool boPrimary, bool boTopMessage)
{
    setState(enStateNormal);
    QLuBasicModel* pPrimary = pGetSpecialModel(enSpecialModelPrimary);
    if (boPrimary && pPrimary) {
        // The display language returns to the system language with the start position.
        QVariant language;
        value(enSysKeySysLanguage, language, cNoSelector);
        setVal(enSysKeyLanguage, language, 1);
        setFocus(pPrimary, true);
        setDisplayState(enDisplayStatePrimary);
        return;
    }
    QLuBasicModel* pTopMessage = pGetSpecialModel(enSpecialModelTopMessage);
    if (!boPrimary && boTopMessage && m_enDisplayState == enDisplayStateMessage && pTopMessage) {
        // The message on the screen stays until it closes: severity orders only the waiting ones.
        if (!m_MessageList.contains(qobject_cast<QLuMessageModel*>(m_pFocusedModel)))
            setFocus(pTopMessage, true);
        return;
    }
    QLuBasicModel* pTarget = nullptr;
    if (boTopMessage && pTopMessage) {
        setDisplayState(enDisplayStateMessage);
        pTarget = pTopMessage;
    } else {
        if (!m_pMainMenuModel) {
            LU_LOG(enLogItemModelHandler, enLogModeError, "ERROR: focusHome: no main menu");
            return;
        }
        pTarget = pGetSpecialModel(enSpecialModelMainMenuChild);
        // A main menu without entries takes the focus itself.
        if (!pTarget)
            pTarget = m_pMainMenuModel;
        QVariant mode;
        if (const QLuBasicController* pMenuController = m_pMainMenuModel->pGetController())
            pMenuController->value(enKeyOperationMode, mode, cNoSelector, true);
        if (mode.isValid() && mode.toInt() == cModePinLocked) {
            QLuBasicController* pPinController = m_pPinCodeModel ? m_pPinCodeModel->pGetController() : nullptr;
            if (!pPinController) {
                LU_LOG(enLogItemModelHandler, enLogModeError,
                       "ERROR: focusHome: main menu locked by PIN, but there is no PIN-code input");
                return;
            }
            pPinController->setVal(enKeyPinTarget, QVariant::fromValue(pTarget), cNoSelector, true);
            pPinController->setVal(enKeyPinReturnModel, QVariant::fromValue(m_pPrimaryModel), cNoSelector, true);
            pPinController->setVal(enKeyPinPassRelease, false, cNoSelector, true);
            pTarget = m_pPinCodeModel;
            setDisplayState(enDisplayStatePinCodeInput);
        } else {
            setDisplayState(enDisplayStateNormal);
        }
    }
    setFocus(pTarget, true);
}
