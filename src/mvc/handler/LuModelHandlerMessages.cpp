/*
 * Brings messages to the screen and hands the focus back when they end. Definitions are found by
 * type in m_MessageDefList and asked to show or close their message, while m_MessageList holds the
 * messages shown or waiting. activateMessageDisplay suspends the focused model and remembers it in
 * m_pLastFocusedModel; returnFromMessageDisplay resumes it once the list is empty. Until then the
 * next message takes over through focusHome. blockingOperationFinished ends the cleaning lock.
 */
#include "mvc/handler/LuModelHandler.h"

#include "mvc/basic/LuBasicController.h"
#include "mvc/msg/LuMessageMVC.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {

QString strMsgTypeKey(int type)
{
    return QString::fromLatin1(EnumValToKey(QLuMsg::staticMetaObject, "enMsgType_t", type));
}

QString strBool(bool bo)
{
    return bo ? QStringLiteral("true") : QStringLiteral("false");
}

QString strText(const QLuBasicModel* pModel, int key)
{
    QVariant v;
    // toString() makes its copy while the local variant still exists.
    return pModel->value(key, v, cNoSelector, false).toString();
}

} // namespace

// If two definitions share a type, the first in the list answers. The result is null for a type
// without a definition, so callers have to check it.
QLuMessageDefModel* QLuModelHandler::pGetMessageDefModel(QLuMsg::enMsgType_t type) const
{
    // Only real definitions answer; another model of the definitions' kind is passed over.
    for (QLuBasicModel* pModel : m_MessageDefList) {
        auto* pDef = qobject_cast<QLuMessageDefModel*>(pModel);
        if (pDef && pDef->enGetMsgType() == type)
            return pDef;
    }
    return nullptr;
}

// Null comes back when the type has no definition; nothing is shown then.
QLuMessageModel* QLuModelHandler::pShowMessage(QLuMsg::enMsgType_t type, bool boActivate)
{
    QLuMessageDefModel* pDef = pGetMessageDefModel(type);
    return pDef ? pDef->pShowMessage(boActivate) : nullptr;
}

QLuMessageModel* QLuModelHandler::pShowMessage(QLuMsg::enMsgType_t type, const QString& text, bool boActivate)
{
    QLuMessageDefModel* pDef = pGetMessageDefModel(type);
    return pDef ? pDef->pShowMessage(text, boActivate) : nullptr;
}

void QLuModelHandler::closeMessage(QLuMsg::enMsgType_t type)
{
    // The definition is looked up in the handler from pGetModelHandler(), whereas the status in
    // the log is this object's own.
    QLuModelHandler* pHandler = pGetModelHandler();
    QLuMessageDefModel* pDef = pHandler ? pHandler->pGetMessageDefModel(type) : nullptr;
    if (!pDef)
        return;
    // Logged before closing, since closing can change the states that the record shows.
    LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose,
           QStringLiteral("closeMessage: Message %1, [%2]").arg(strMsgTypeKey(type), strDownloadStatus()));
    pDef->closeMessage();
}

// Only enters the message in the list; the display is left to activateMessageDisplay. Duplicates
// are not filtered: a message added twice needs two removals.
void QLuModelHandler::addMessage(QLuMessageModel* pMessage)
{
    // The assertion stops debug builds only; in release builds the check below it turns a null
    // message into a no-op.
    Q_ASSERT_X(pMessage, Q_FUNC_INFO, "NULL != _pMessage");
    if (!pMessage)
        return;
    m_MessageList.append(pMessage);
    const QLuMessageDefModel* pDef = pMessage->pGetMessageDefModel();
    LU_LOG(enLogItemModelHandler, enLogModeVerbose,
           QStringLiteral("addMessage '%4' Id: %1 (MsgDef-Id: %2; ListSize: %3)")
               .arg(pMessage->GetGuiId())
               .arg(pDef ? pDef->GetGuiId() : 0)
               .arg(m_MessageList.size())
               .arg(strMsgTypeKey(pMessage->enGetMsgType())));
}

// Takes out one entry and does not delete the message. A message missing from the list is merely
// logged.
void QLuModelHandler::removeMessage(QLuMessageModel* pMessage)
{
    Q_ASSERT_X(pMessage, Q_FUNC_INFO, "NULL != _pMessage");
    if (!pMessage)
        return;
    const bool boRemoved = m_MessageList.removeOne(pMessage);
    const QLuMessageDefModel* pDef = pMessage->pGetMessageDefModel();
    LU_LOG(enLogItemModelHandler, enLogModeVerbose,
           QString::fromLatin1(boRemoved ? "removeMessage '%4' Id: %1 (MsgDef-Id: %2, ListSize: %3)"
                                         : "removeMessage failed: missing Message '%4' Id: %1 (MsgDef-Id: %2, "
                                           "ListSize: %3)")
               .arg(pMessage->GetGuiId())
               .arg(pDef ? pDef->GetGuiId() : 0)
               .arg(m_MessageList.size())
               .arg(strMsgTypeKey(pMessage->enGetMsgType())));
}

// Works like setFocus, but the old model is suspended rather than cleared, so that it can be
// resumed after the message.
void QLuModelHandler::activateMessageDisplay(QLuMessageModel* pMessage, bool boStartOperationTimeout)
{
    Q_ASSERT_X(pMessage, Q_FUNC_INFO, "NULL != _pMessage");
    if (!pMessage)
        return;
    LU_LOG(enLogItemMsg, enLogModeVerbose,
           QStringLiteral("activateMessageDisplay of: %1 '%2':'%3', Id: %4 (a kind of setFocus) %5 %6, "
                          "StartOperationTimeout %7")
               .arg(strClassName(pMessage), strText(pMessage, enKeyTitle), strText(pMessage, QLuMsg::enMsgKeyText),
                    QString::number(pMessage->GetGuiId()),
                    QString::fromLatin1(EnumValToKey(staticMetaObject, "enState_t", m_enState)),
                    QString::fromLatin1(EnumValToKey(staticMetaObject, "enDisplayState_t", m_enDisplayState)),
                    strBool(boStartOperationTimeout)));
    // Screen saver, a message or the primary function on the screen: the message waits in the list.
    if (m_enState == enStateSystem || m_enDisplayState == enDisplayStateMessage
        || m_enDisplayState == enDisplayStatePrimary)
        return;
    // Set before any model is called: a further message activated from within those calls then
    // finds the message state and waits in the list.
    setDisplayState(enDisplayStateMessage);
    // Messages that follow while this one is up do not get here, so the remembered model stays the
    // one from before the first message. It is null if nothing had the focus.
    m_pLastFocusedModel = m_pFocusedModel;
    if (m_pFocusedModel) {
        m_pFocusedModel->SuspendFocus();
        LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose,
               QStringLiteral("SuspendFocus of: %1 '%2', Id: %3")
                   .arg(strClassName(m_pFocusedModel), strText(m_pFocusedModel, enKeyOwnTitle),
                        QString::number(m_pFocusedModel->GetGuiId())));
    }
    pMessage->SetFocus(true, nullptr);
    m_pFocusedModel = pMessage;
    // The light takes its colour from m_pFocusedModel, so the message has to be entered there
    // first.
    updateKnobLight();
    if (QLuBasicController* pController = pMessage->pGetController())
        linkAndShow(pController, pController->enGetActiveView());
    // This also stops the screen saver or standby delay. Without the flag both timers stay as they
    // are.
    if (boStartOperationTimeout)
        startOperationTimeout();
}

// Ends a message, whether it is on the screen or still waiting. boActivatePrimary asks for the
// primary function instead of the model that had the focus before.
void QLuModelHandler::returnFromMessageDisplay(QLuBasicModel* pMessage, bool boActivatePrimary)
{
    auto* pShown = qobject_cast<QLuMessageModel*>(pMessage);
    Q_ASSERT_X(pShown, Q_FUNC_INFO, "NULL != pMessage");
    if (!pShown)
        return;
    LU_LOG(enLogItemMsg, enLogModeVerbose,
           QStringLiteral("returnFromMessageDisplay: Msg %1 '%2':'%3' (old MsgCount %4; _boActivatePrimary %5; %6, %7, "
                          "m_pLastFocusedModel %8)")
               .arg(strClassName(pShown), strText(pShown, enKeyTitle), strText(pShown, QLuMsg::enMsgKeyText),
                    QString::number(m_MessageList.size()), strBool(boActivatePrimary),
                    QString::fromLatin1(EnumValToKey(staticMetaObject, "enState_t", m_enState)),
                    QString::fromLatin1(EnumValToKey(staticMetaObject, "enDisplayState_t", m_enDisplayState)),
                    m_pLastFocusedModel ? strClassName(m_pLastFocusedModel) : QStringLiteral("NULL")));
    // With nothing in the list there is no entry to take out, so only the focus is sent home.
    if (m_MessageList.isEmpty()) {
        focusHome(boActivatePrimary, true);
        return;
    }
    if (QLuMessageDefModel* pDef = pShown->pGetMessageDefModel())
        pDef->removeMessage(pShown);
    else
        removeMessage(pShown);
    // A message that ends while it waits leaves the screen as it is.
    if (pShown != m_pFocusedModel) {
        pShown->deleteLater();
        return;
    }
    QLuBasicModel* pReturn = nullptr;
    // The remembered model is used only after the last message. With A shown and B waiting, the
    // end of A leaves pReturn null and focusHome brings up B; the end of B then resumes the model.
    // It is forgotten even when the primary function is asked for.
    if (m_MessageList.isEmpty()) {
        pReturn = m_pLastFocusedModel;
        m_pLastFocusedModel = nullptr;
    }
    if (!boActivatePrimary && pReturn) {
        resumeFocus(pReturn);
        // resumeFocus does not end the message state by itself, so it is done here.
        setDisplayState(enDisplayStateNormal);
    } else {
        focusHome(boActivatePrimary, true);
    }
    // Comes after the focus change, because the choice of timer depends on the display state and
    // on who has the focus.
    startTimeout();
    // The caller is often the message's own controller, which is still running.
    pShown->deleteLater();
}

void QLuModelHandler::blockingOperationFinished(QLuMsg::enClosingType_t closing, QLuMsg::enMsgType_t type)
{
    LU_LOG(enLogItemModelHandler, enLogModeNormal,
           QStringLiteral("deactivating cleaning message (%1, %2)")
               .arg(strMsgTypeKey(type),
                    QString::fromLatin1(EnumValToKey(QLuMsg::staticMetaObject, "enClosingType_t", closing))));
    // Must come before the calls below: while the lock stands, startSysDelayTimeout only stops
    // timers and starts none.
    m_boCleaningLock = false;
    // Goes to the primary function if there is one, otherwise to a waiting message or the main
    // menu.
    focusHome(true, true);
    startSysDelayTimeout();
}

// Has to run before the first message is shown, since pShowMessage finds nothing for a type that
// is not yet defined.
void QLuModelHandler::defineStdMessages()
{
    QLuMessageDefModel::defineStdMessages(pGetModelHandler());
}
