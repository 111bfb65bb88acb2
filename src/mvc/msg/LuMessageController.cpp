/*
 * Runs a message from the moment it comes on the screen until it closes, and turns the data points
 * of a definition into such messages. Getting the focus starts the minimum display time; when the
 * timer fires, the message either stays and waits for a knob release or is ended through
 * killMessage of the definition's controller. A data point change enters at updatedDataByModel,
 * which shows a message or ends one through endFromBus. The two controllers work together through
 * value keys: enMsgKeyActive and enMsgKeyIsToKill decide at the end of the time whether the
 * message may stay.
 */
#include "mvc/msg/LuMessageController.h"

#include "ipc/events/LuEvent.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/msg/LuMessageMVC.h"
#include "mvc/system/LuSystemModel.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuLog.h"

namespace {

enum : int { cButtonOk = 0, cButtonEsc = 1 };
enum : int { cColorDefault = 4, cColorDisabled = 5, cColorAlarmText = 14, cColorSelected = 47 };
enum : eDptIndex_t { cDptMsg = 1, cDptQuit = 2 };

QString strBool(bool bo)
{
    return bo ? QStringLiteral("true") : QStringLiteral("false");
}

QString strTypeKey(int type)
{
    return QString::fromLatin1(EnumValToKey(QLuMsg::staticMetaObject, "enMsgType_t", type));
}

// Null when there is no system model or it is of another class, so callers test the result before
// using it.
QLuSystemModel* pSystem()
{
    return qobject_cast<QLuSystemModel*>(pGetSystemModel());
}

void stopSoundIfActive()
{
    if (QLuSystemModel* pSys = pSystem())
        pSys->stopSoundIfActive();
}

QString strModelText(const QLuBasicModel* pModel, int key)
{
    QVariant v;
    return pModel->value(key, v, cNoSelector, false).toString();
}

} // namespace

// Asks the controller by key, as the flag itself is private to it. While this gives false,
// endFromBus leaves a focused message on the screen and closeMessage only marks it for closing.
bool boMinDisplayTimeOver(const QLuMessageModel* pMessage)
{
    const QLuBasicController* pController = pMessage ? pMessage->pGetController() : nullptr;
    if (!pController)
        return false;
    QVariant v;
    return pController->value(QLuMsg::enMsgKeyMinDisplayTimeOver, v, cNoSelector, true).toBool();
}

// ------------------------------------------------------------------ shown message

QLuMessageController::QLuMessageController(QLuMessageModel* pMessage)
    : QLuBasicController(pMessage)
    , m_boMinDisplayTimeOver(false)
    , m_pMinDisplayTimer(nullptr)
    , m_iSelectedButton(cButtonOk)
{ }

QLuMessageController::~QLuMessageController()
{
    if (m_pMinDisplayTimer) {
        m_pMinDisplayTimer->stop();
        disconnect(m_pMinDisplayTimer, nullptr, this, nullptr);
        // The timer is also a child of this object; deleting it here takes it out of the child
        // list, so QObject's destructor does not delete it a second time.
        delete m_pMinDisplayTimer;
    }
}

void QLuMessageController::createTimer()
{
    if (m_pMinDisplayTimer)
        return;
    const QLuBasicModel* pModel = pGetModel();
    m_pMinDisplayTimer =
        new QLuTimer(QStringLiteral("MinDisplayTimeTimer_%1").arg(pModel ? pModel->GetGuiId() : 0), this);
    // SetFocus starts the time for each showing. A repeating timer would run MinDisplayTimeOver,
    // and with it killMessage, again and again.
    m_pMinDisplayTimer->setSingleShot(true);
    connect(m_pMinDisplayTimer, &QLuTimer::timeout, this, &QLuMessageController::MinDisplayTimeOver);
}

QLuMessageModel* QLuMessageController::pMessage() const
{
    return qobject_cast<QLuMessageModel*>(pGetModel());
}

QLuMessageDefModel* QLuMessageController::pDefinition() const
{
    QLuMessageModel* pModel = pMessage();
    return pModel ? pModel->pGetMessageDefModel() : nullptr;
}

bool QLuMessageController::boFlag(int key) const
{
    QVariant v;
    return value(key, v, cNoSelector, true).toBool();
}

QString QLuMessageController::strText(int key) const
{
    QVariant v;
    return value(key, v, cNoSelector, true).toString();
}

// Keys not handled here leave v untouched; doValueChain takes a v that is still invalid as the
// sign to ask the base class.
QVariant& QLuMessageController::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case QLuMsg::enMsgKeyTextColor: {
        const QLuMessageDefModel* pDef = pDefinition();
        v = pDef && pDef->enGetMsgType() == QLuMsg::enMsgTypeAlarm ? int(cColorAlarmText) : int(cColorDefault);
        break;
    }
    // Before the time is over both buttons get 5. Afterwards, with m_iSelectedButton 0, Ok gets 47
    // and Esc stays at 5.
    case QLuMsg::enMsgKeyOkColor:
        v = m_boMinDisplayTimeOver && m_iSelectedButton == cButtonOk ? int(cColorSelected) : int(cColorDisabled);
        break;
    case QLuMsg::enMsgKeyEscColor:
        v = m_boMinDisplayTimeOver && m_iSelectedButton == cButtonEsc ? int(cColorSelected) : int(cColorDisabled);
        break;
    case QLuMsg::enMsgKeyMinDisplayTimeOver:
        v = m_boMinDisplayTimeOver;
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuMessageController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuMessageController::doValue(key, v, sel);
    if (!v.isValid())
        QLuBasicController::doValueChain(key, v, sel);
    return v;
}

void QLuMessageController::SetFocus(bool, QLuBasicModel*)
{
    // Each time the message comes on the screen its time starts again, buttons inactive. A
    // message without a minimum display time takes a release at once, also one that comes
    // before the timer's pass; the timer still runs the end of the time (closing, signal).
    QVariant minTime;
    value(QLuMsg::enMsgKeyMinDisplayTime, minTime, cNoSelector, true);
    // A missing or negative time becomes 0: -1 lets the buttons act at once, while 3000 keeps them
    // inactive until the timer fires.
    const int iMinTime = qMax(0, minTime.toInt());
    m_boMinDisplayTimeOver = iMinTime == 0;
    if (m_pMinDisplayTimer)
        m_pMinDisplayTimer->start(iMinTime);
}

// Without the stop, a message that has left the screen could still run into its time-out and be
// closed. The flag keeps its last value until SetFocus sets it anew.
void QLuMessageController::ClearFocus(QLuBasicModel* pTo)
{
    if (m_pMinDisplayTimer)
        m_pMinDisplayTimer->stop();
    QLuBasicController::ClearFocus(pTo);
}

void QLuMessageController::MinDisplayTimeOver()
{
    const bool boCloseOnTimeout = boFlag(QLuMsg::enMsgKeyCloseOnTimeout);
    const bool boActive = boFlag(QLuMsg::enMsgKeyActive);
    const bool boToKill = boFlag(QLuMsg::enMsgKeyIsToKill);
    QLuMessageModel* pModel = pMessage();
    QLuMessageDefModel* pDef = pDefinition();
    LU_LOG(enLogItemController, enLogModeExtraVerbose,
           QStringLiteral("MinDisplayTimeOver for %1 '%8' (Id: %2; CloseOnMinDispTimeout: %3; IsToKill: %4; active: "
                          "%5; '%6':'%7')")
               .arg(strClassName(this), QString::number(pModel ? pModel->GetGuiId() : 0), strBool(boCloseOnTimeout),
                    strBool(boToKill), strBool(boActive), strText(QLuMsg::enMsgKeyTitle),
                    strText(QLuMsg::enMsgKeyText), strTypeKey(pDef ? pDef->enGetMsgType() : QLuMsg::enMsgTypeNone)));
    m_boMinDisplayTimeOver = true;
    // The message stays only if it does not close by itself, is still active and was not marked by
    // closeMessage. If a data point cleared enMsgKeyActive while the time was running, the second
    // branch makes up for the closing that endFromBus held back, and reports it as
    // enClosingByTimeOut.
    if (!boCloseOnTimeout && boActive && !boToKill) {
        // The button colours depend on the flag set just above, so they need a redraw; without
        // button texts nothing visible has changed.
        if (boFlag(QLuMsg::enMsgKeyHasButtons))
            updateViewData(-1, enViewOwn);
        emit sigMinDisplayTimeOver();
    } else if (pDef && pModel) {
        pDef->pGetDefController()->killMessage(pModel, QLuMsg::enClosingByTimeOut);
    }
}

bool QLuMessageController::doCustomLuEvent(QLuEvent* pEvent)
{
    // Turning has an effect only when both buttons have a text; with one button the selection
    // stays where it is. The turn is still consumed, so the base class does not see it.
    const bool boCanSelect = !strText(QLuMsg::enMsgKeyOkText).isEmpty() && !strText(QLuMsg::enMsgKeyEscText).isEmpty();
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationRotateRight:
    case QLuEvent::EV_GuiOperationRotateLeft: {
        const int button =
            int(pEvent->type()) == QLuEvent::EV_GuiOperationRotateRight ? int(cButtonEsc) : int(cButtonOk);
        if (boCanSelect && button != m_iSelectedButton) {
            m_iSelectedButton = button;
            updateViewData(-1, enViewOwn);
        }
        return true;
    }
    case QLuEvent::EV_GuiOperationReleaseKnob:
    case QLuEvent::EV_GuiOperationReleaseMenu: {
        QLuMessageModel* pModel = pMessage();
        QLuMessageDefModel* pDef = pDefinition();
        // Before the minimum display time is over a release must not close the message.
        if (!m_boMinDisplayTimeOver || !pModel || !pDef)
            return true;
        // A release that comes too early has already returned, so the sound plays on until a
        // release is accepted.
        stopSoundIfActive();
        // Not published: the definition's own reaction to Obj_Quit would end the message twice.
        if (pDef->ExistsDataPoint(cDptQuit, false))
            pDef->SetAndWriteDataPoint(cDptQuit, true, false, false);
        // The signal goes out before the handler takes the message back, the reverse of
        // killMessage. The first button reports enClosingByOk1, the second enClosingByOk2.
        emit pDef->sigClosedMessage(
            m_iSelectedButton == cButtonEsc ? QLuMsg::enClosingByOk2 : QLuMsg::enClosingByOk1, pDef->enGetMsgType());
        if (QLuModelHandler* pHandler = pGetModelHandler())
            pHandler->returnFromMessageDisplay(pModel, false);
        return true;
    }
    default:
        return QLuBasicController::doCustomLuEvent(pEvent);
    }
}

// ------------------------------------------------------------------ definition

QLuMessageDefController::QLuMessageDefController(QObject* parent)
    : QLuBasicController(parent)
    , m_boIsToKill(false)
{ }

QLuMessageDefController::~QLuMessageDefController() = default;

QLuMessageDefModel* QLuMessageDefController::pDefinition() const
{
    return qobject_cast<QLuMessageDefModel*>(pGetModel());
}

QVariant& QLuMessageDefController::doValue(int key, QVariant& v, Selector_t) const
{
    if (key == QLuMsg::enMsgKeyIsToKill)
        v = m_boIsToKill;
    return v;
}

QVariant& QLuMessageDefController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuMessageDefController::doValue(key, v, sel);
    if (!v.isValid())
        QLuBasicController::doValueChain(key, v, sel);
    return v;
}

void QLuMessageDefController::killMessage(QLuMessageModel* pMessage, QLuMsg::enClosingType_t closing)
{
    // The assertion works in debug builds only; the test below also covers release builds and a
    // missing definition.
    Q_ASSERT_X(pMessage, Q_FUNC_INFO, "NULL != _pMessage");
    QLuMessageDefModel* pDef = pDefinition();
    if (!pMessage || !pDef)
        return;
    LU_LOG(enLogItemController, enLogModeExtraVerbose,
           QStringLiteral("killMessage for %1 (Id: %2; '%3':'%4')")
               .arg(strClassName(this), QString::number(pDef->GetGuiId()), strModelText(pDef, QLuMsg::enMsgKeyTitle),
                    strModelText(pDef, QLuMsg::enMsgKeyText)));
    // The type is read while the message is still in place, before the handler takes it back; only
    // enMsgTypeClean passes true to the handler.
    QVariant type;
    pMessage->value(QLuMsg::enMsgKeyType, type, cNoSelector, true);
    if (QLuModelHandler* pHandler = pGetModelHandler())
        pHandler->returnFromMessageDisplay(pMessage, type.toInt() == QLuMsg::enMsgTypeClean);
    // This controller serves all messages of its definition, so a mark left set would also close
    // the next one at the end of its minimum time.
    m_boIsToKill = false;
    emit pDef->sigClosedMessage(closing, pDef->enGetMsgType());
}

// The caller must pass a message and have a definition, as neither is tested here. For a focused
// message whose time still runs nothing happens now: the callers have cleared enMsgKeyActive,
// which MinDisplayTimeOver looks at later.
void QLuMessageDefController::endFromBus(QLuMessageModel* pMessage, QLuMsg::enClosingType_t closing)
{
    QLuMessageDefModel* pDef = pDefinition();
    if (!pMessage->boHasFocus()) {
        // Removal comes before the delete, because the message's destructor does not take the
        // pointer out of the lists of the definition and the handler.
        pDef->removeMessage(pMessage);
        delete pMessage;
    } else if (boMinDisplayTimeOver(pMessage)) {
        m_boIsToKill = true;
        killMessage(pMessage, closing);
    }
}

void QLuMessageDefController::updatedDataByModel(int key)
{
    QLuMessageDefModel* pDef = pDefinition();
    if (!pDef)
        return;
    QVariant v;
    const bool boFollow = pDef->value(QLuMsg::enMsgKeyFollow, v, cNoSelector, true).toBool();
    const bool boVal = pDef->value(QLuMsg::enMsgKeyDptActive, v, cNoSelector, true).toBool();
    const bool boActive = pDef->value(QLuMsg::enMsgKeyActive, v, cNoSelector, true).toBool();
    // Only the oldest message of the definition is looked at. A data point shows a new one only
    // when the list is empty.
    QLuMessageModel* pMessage = pDef->messages().isEmpty() ? nullptr : pDef->messages().first();
    LU_LOG(enLogItemController, enLogModeExtraVerbose,
           QStringLiteral("updatedDataByModel: MsgDef %1 Dpt %2 changed; follow %3; val %4; Msg exists: %5; active %6 "
                          "('%7':'%8')")
               .arg(QString::number(pDef->GetGuiId()), QString::number(key), strBool(boFollow), strBool(boVal),
                    strBool(pMessage != nullptr), strBool(boActive), strModelText(pDef, QLuMsg::enMsgKeyTitle),
                    strModelText(pDef, QLuMsg::enMsgKeyText)));
    if (key == cDptMsg) {
        // Without follow, a value going inactive changes nothing: after 1 then 0 the message stays
        // active until it is acknowledged. With follow, the 0 clears the flag and ends the message
        // below.
        if (boFollow || boVal)
            pDef->setVal(QLuMsg::enMsgKeyActive, boVal, cNoSelector, true);
        // An acknowledgement belongs to the message before this change, so it is taken back with
        // each new value of Obj_Msg.
        pDef->SetDataPoint(cDptQuit, false, false);
        if (!boVal && pMessage && boFollow)
            endFromBus(pMessage, QLuMsg::enClosingByDptValue);
        // An active value that comes again restarts the sound but makes no second message.
        if (boVal) {
            QLuSystemModel* pSys = pSystem();
            if (pSys && pDef->value(QLuMsg::enMsgKeySoundOn, v, cNoSelector, true).toBool()) {
                const int index = pDef->value(QLuMsg::enMsgKeySoundIndex, v, cNoSelector, true).toInt();
                pSys->playSound(index, pDef->value(QLuMsg::enMsgKeySoundDuration, v, cNoSelector, true).toInt());
            }
            if (!pMessage)
                pDef->pShowMessage(true);
        }
    } else if (key == cDptQuit && pMessage) {
        QVariant quit;
        // Obj_Quit is also set back to false in this class; such a value is no acknowledgement and
        // must end nothing.
        if (!pDef->getDataPointValue(cDptQuit, quit).toBool())
            return;
        stopSoundIfActive();
        pDef->setVal(QLuMsg::enMsgKeyActive, false, cNoSelector, true);
        endFromBus(pMessage, QLuMsg::enClosingByDptQuit);
        pDef->SetDataPoint(cDptQuit, false, false);
        // The inactive value of Obj_Msg equals the invers flag: with invers true, writing true
        // makes enMsgKeyDptActive false. The message may be deleted by now, so only the definition
        // is used here.
        pDef->SetDataPoint(cDptMsg, pDef->value(QLuMsg::enMsgKeyInvers, v, cNoSelector, true).toBool(), false);
    }
}
