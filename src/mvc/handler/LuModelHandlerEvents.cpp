/*
 * Sorts the handler's events into two paths and works the operating keys and the knob.
 * customLuEvent deals with service, configuration, download and backlight events at once, while
 * knob and menu-key events go to the operation queue, or are dropped while a configuration is
 * loading. processSingleLuEvent takes one such operation event and lets a waiting message, the
 * focused controller's operation mode and the time since the last press decide what it does. The
 * paths share the handler's state, the type of the shown configuration message and the focused
 * model. A clear must come before configuration records, because they are accepted only in the
 * configuration state.
 */
#include "mvc/handler/LuModelHandler.h"

#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuLinkEvents.h"
#include "ipc/events/LuMngEvents.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/handler/LuScreenIdentity.h"
#include "mvc/handler/LuViewHandler.h"
#include "mvc/msg/LuMessageMVC.h"
#include "mvc/system/LuSystemModel.h"
#include "mvc/view/LuBasicView.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
// Value key of a controller: how far its function may be operated (0 to 3).
enum : int { cModeOperable = 0, cModeSwitchedOff = 1, cModeHeldBack = 2, cModePinLocked = 3 };
// Configuration records of the old room temperature controller, no longer supported.
enum : u16_t { cAppIdOldRtr1 = 0xC010, cAppIdOldRtr2 = 0xC01C, cAppIdOldRtr3 = 0xC023 };
// Bytes 0 and 1 carry the application id, so a shorter record cannot be assigned to a model.
// routeConfigRecord checks the size before it reads them.
enum : int { cMinConfigSize = 2 };

// Numbers the pictures saved on menu-key releases, for the whole run.
int s_iScreenshotCounter = 0;
}

// Returns false only for a type without a case in the switch. An operation event counts as handled
// even when it is dropped during configuration.
bool QLuModelHandler::customLuEvent(QLuEvent* pEvent)
{
    LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose,
           QStringLiteral("processing event of type ") + QLuOperationEventQueue::strTypeAndName(pEvent));
    bool boHandled = true;
    const int type = int(pEvent->type());
    if (QLuEvent::boIsOperationType(type)) {
        if (m_enState == enStateConfiguration)
            LU_LOG(enLogItemConfig, enLogModeWarning,
                   QStringLiteral("WARNING: ignoring unexpected operation event during configuration (type %1)")
                       .arg(type));
        else
            customOperationEvent(pEvent);
    } else {
        switch (type) {
        case QLuEvent::EV_MNG_SERVICE_DATASYSTEM_HELLO:
            routeVersionHello(pEvent);
            break;
        case QLuEvent::EV_GUI_SERVICE_DATASYSTEM_RESTART:
            m_VersionMap.clear();
            LU_LOG(enLogItemModelHandler, enLogModeVerbose,
                   QStringLiteral("Version-List: Rx Restart (clears local version map)"));
            break;
        case QLuEvent::EV_GUI_SERVICE_DATASYSTEM_RUN:
            // Set before the hand-off, because handleDownloadConfig ends the loading message only
            // with this flag. If the minimum display time is still running, minDispTimeOver calls
            // it again later and finds the flag set.
            m_boServiceRun = true;
            LU_LOG(enLogItemModelHandler, enLogModeSpare,
                   QStringLiteral("customLuEvent SERVICE_RUN: ") + strDownloadStatus());
            setState(enStateNormal);
            handleDownloadConfig(enMhEvServiceRun);
            if (m_boIsUserConfig)
                runConfiguration(false);
            break;
        case QLuEvent::EV_GUI_SERVICE_DATASYSTEM_CLEAR:
        case QLuEvent::EV_GUI_SERVICE_DATASYSTEM_FIRST_TIME_CLEAR:
            // Both clears take the same path; only this flag keeps them apart.
            m_boFirstTimeClear = type == QLuEvent::EV_GUI_SERVICE_DATASYSTEM_FIRST_TIME_CLEAR;
            LU_LOG(enLogItemModelHandler, enLogModeSpare,
                   QStringLiteral("customLuEvent SERVICE_CLEAR: %1 (first time: %2)")
                       .arg(strDownloadStatus())
                       .arg(m_boFirstTimeClear ? 1 : 0));
            // From here on routeConfigRecord accepts records and operation events are dropped,
            // until a run, a time-out or the end of the display sets the normal state again.
            setState(enStateConfiguration);
            // The download hand-off clears the models.
            handleDownloadConfig(enMhEvServiceClear);
            break;
        case QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE:
        case QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_DATE_TIME:
        case QLuEvent::EV_GUI_SERVICE_DATAIO_RESPONSE:
            if (auto* pDpt = dynamic_cast<QGUIDataPointEvent*>(pEvent)) {
                // An unknown channel gives nullptr: the value is dropped with a warning. A read of
                // an unknown channel further down is dropped without one.
                if (QLuBasicModel* pModel = channelMap().value(pDpt->u8GetChannel(), nullptr))
                    pModel->setValue(pDpt);
                else
                    LU_LOG(enLogItemModel, enLogModeWarning,
                           QStringLiteral("WARNING: Channel %1 nicht konfiguriert").arg(pDpt->u8GetChannel()));
            }
            break;
        case QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG:
            routeConfigRecord(pEvent);
            break;
        case QLuEvent::EV_GUI_SERVICE_DATAIO_READ:
            if (const auto* pDpt = dynamic_cast<const QDataPointEvent*>(pEvent)) {
                if (QLuBasicModel* pModel = channelMap().value(pDpt->u8GetChannel(), nullptr))
                    pModel->ResponseDataPoint(pDpt->u8GetDptIndex());
            }
            break;
        case QLuEvent::EV_GUI_SERVICE_DEBUG_CMD: {
            const auto* pDebug = dynamic_cast<const QLuRxDebugEvent*>(pEvent);
            QLuLogHandler* pLog = QLuLogHandler::pGetLogHandler();
            if (pDebug && pLog)
                pLog->debugCommand(pDebug->rGetData());
            break;
        }
        case QLuEvent::EV_GUI_KNX_FRAME_RECEIVED:
            // A download counts as stalled only after a whole time-out without any frame.
            if (m_enConfigMsgType == QLuMsg::enMsgTypePidDownload) {
                // Starting a running timer begins its time anew. The time is the larger of the
                // configured time-out and the driver's longest silence plus 1000 ms: with 5000
                // configured and a silence of 8000, each frame grants another 9000 ms.
                m_pConfigTimeout->start(iPidDownloadTimeout());
                startOperationTimeout();
            }
            break;
        case QLuEvent::EV_LD_PIDFILE_DOWNLOAD:
            if (const auto* pFile = dynamic_cast<const QLuLDFileEvent*>(pEvent)) {
                LU_LOG(enLogItemModelHandler, enLogModeVerbose,
                       QStringLiteral("customLuEvent DOWNLOAD: %1 (%2)")
                           .arg(pFile->strGetFileName(), strDownloadStatus()));
                startPidDownload(pFile->strGetFileName());
            }
            break;
        case QLuEvent::EV_LD_PIDFILE_DOWNLOAD_WRITING:
            pidDownloadWritesUnit();
            break;
        case QLuEvent::EV_LD_PIDFILE_DOWNLOAD_SUCCESS:
            if (const auto* pResult = dynamic_cast<const QLuPIDDownloadSuccessEvent*>(pEvent)) {
                // The result is stored before the hand-off because it may have to wait:
                // handleDownloadConfig evaluates it only after the minimum display time, and
                // minDispTimeOver then brings it back here without the event. Despite the event's
                // name, an error code other than 0 leads to the error message.
                m_boPidDownloadDone = true;
                m_u16PidDownloadErrorCode = pResult->u16GetErrorCode();
                m_u32PidDownloadErrorInfo = pResult->u32GetErrorInfo();
                LU_LOG(enLogItemModelHandler, enLogModeVerbose,
                       QStringLiteral("customLuEvent PID_DL_SUCCESS: ") + strDownloadStatus());
                handleDownloadConfig(enMhEvPidDownloadFinished);
            }
            break;
        case QLuEvent::EV_GUI_BACKLIGHT_ON:
            // The argument means power save, not light, so switching the backlight on passes
            // false.
            routePowerEvent(false);
            break;
        case QLuEvent::EV_GUI_BACKLIGHT_OFF:
            routePowerEvent(true);
            break;
        default:
            boHandled = false;
            break;
        }
    }
    // Checked after every event, handled or not, since the processing above may have left no model
    // with the focus, and the operating code needs one.
    if (!m_pFocusedModel) {
        LU_LOG(enLogItemModelHandler, enLogModeWarning,
               QStringLiteral("customLuEvent wrong internal state: NO model focused (this normally never happens)"));
        focusHome(true, true);
    }
    return boHandled;
}

// Keeps one entry per unit address, holding the device type as eight hexadecimal digits and the
// version as text. The version list on the screen is refreshed only if its model and controller
// exist.
void QLuModelHandler::routeVersionHello(const QLuEvent* pEvent)
{
    const auto* pHello = dynamic_cast<const QLuMngDataSystemHelloEvent*>(pEvent);
    if (!pHello) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: Hello without unit data %1").arg(pEvent->name()));
        return;
    }
    const u8_t address = pHello->u8GetAddress();
    const u16_t version = pHello->u16GetVersion();
    const QString device = QStringLiteral("%1").arg(pHello->u32GetDeviceType(), 8, 16, QLatin1Char('0'));
    // The version packs 5, 5 and 6 bits from the top down: 0x0943 gives 1, 5 and 3, shown as
    // "1.5.3". The parts therefore end at 31, 31 and 63.
    const QString versionText =
        QStringLiteral("%1.%2.%3").arg((version >> 11) & 0x1F).arg((version >> 6) & 0x1F).arg(version & 0x3F);
    // The old entry goes first, so a repeated Hello of a unit replaces its data instead of adding
    // to it.
    m_VersionMap.remove(address);
    m_VersionMap.insert(address, qMakePair(device, versionText));
    if (QLuBasicModel* pVersionList = pGetSpecialModel(enSpecialModelVersion)) {
        // A new unit moves the rows behind it: -1, everything changed, repaints them all.
        if (QLuBasicController* pController = pVersionList->pGetController())
            pController->updatedDataByModel(-1);
    }
    LU_LOG(enLogItemModelHandler, enLogModeVerbose,
           QStringLiteral("Version-List: Rx Hello: I2C %1, Device %2, ver %3")
               .arg(address, 4, 16, QLatin1Char('0'))
               .arg(device, versionText));
}

void QLuModelHandler::routeConfigRecord(const QLuEvent* pEvent)
{
    // A time-out sets the normal state, so records that arrive late are refused here until the
    // next clear.
    if (m_enState != enStateConfiguration) {
        LU_LOG(enLogItemConfig, enLogModeError,
               QStringLiteral("ERROR: ignoring unexpected config event (clear event was lost?)"));
        return;
    }
    const auto* pRecord = dynamic_cast<const QGUIDataPointEvent*>(pEvent);
    if (!pRecord)
        return;
    // This stands before the checks of the content, so even a record that is ignored below proves
    // that the transfer is alive and restarts the time-out.
    if (m_enConfigMsgType == QLuMsg::enMsgTypeLoadingConfig) {
        m_pConfigTimeout->start(s_sStaticConfig.i32ConfigClearTimeout);
        startOperationTimeout();
    }
    const QByteArray& config = pRecord->rGetValue();
    if (config.size() < cMinConfigSize) {
        LU_LOG(enLogItemConfig, enLogModeError,
               QStringLiteral("ERROR: size of config data is %1 (but minimum is %2)")
                   .arg(config.size())
                   .arg(int(cMinConfigSize)));
        return;
    }
    // High byte first: 0xC0 and 0x10 give 192 * 256 + 16 = 49168, which is 0xC010, one of the old
    // controllers. Without the casts to u8_t a signed char would turn 0xC0 into -64 and spoil the
    // id.
    const u16_t appId = u16_t(u8_t(config.at(0)) * 256 + u8_t(config.at(1)));
    if (appId == cAppIdOldRtr1 || appId == cAppIdOldRtr2 || appId == cAppIdOldRtr3) {
        LU_LOG(enLogItemConfig, enLogModeWarning,
               QStringLiteral("OLD CONFIG: ApplID %1 ignored (some old RTR stuff)").arg(appId));
        return;
    }
    // The record is passed on whole, with the two id bytes still at its front.
    boCreateModel(appId, pRecord->u8GetChannel(), config);
}

void QLuModelHandler::routePowerEvent(bool boPowerSave)
{
    if (s_sStaticConfig.boIgnorePowerEvents) {
        LU_LOG(enLogItemBackLight, enLogModeNormal,
               boPowerSave ? QStringLiteral("ignoring power save event: backlight not switched off")
                           : QStringLiteral("ignoring power restore event: backlight not switched on"));
        return;
    }
    LU_LOG(enLogItemBackLight, enLogModeNormal,
           boPowerSave ? QStringLiteral("power save event: backlight switched off")
                       : QStringLiteral("power restore event: backlight switched on"));
    if (m_pSystemModel)
        m_pSystemModel->doSetVal(enSysKeyPowerSave, boPowerSave, cNoSelector);
}

bool QLuModelHandler::customOperationEvent(QLuEvent* pEvent)
{
    return m_OperationEventQueue.customOperationEvent(pEvent);
}

void QLuModelHandler::doIdle()
{
    m_OperationEventQueue.doIdle();
}

// Returns true on every path, also when the event is dropped, and each path calls startTimeout
// first, so any operation counts as activity.
bool QLuModelHandler::processSingleLuEvent(QLuEvent* pEvent)
{
    LU_LOG(enLogItemModelHandler, enLogModeVerbose,
           QStringLiteral("processing event of type ") + QLuOperationEventQueue::strTypeAndName(pEvent));
    // Every operation keeps a granted PIN access alive.
    if (m_pSystemModel)
        m_pSystemModel->setVal(enSysKeyAuthorisationRetrigger, QVariant(), cNoSelector, true);
    const int type = int(pEvent->type());
    if (m_enDisplayState == enDisplayStateNormal && !m_MessageList.isEmpty()) {
        // A message waits: the first turn or release brings it up instead of operating.
        switch (type) {
        case QLuEvent::EV_GuiOperationPressKnob:
        case QLuEvent::EV_GuiOperationPressMenu:
            // The press time is taken here too: should the message be gone before the release, the
            // release would otherwise be measured from an older press and could pass for a long
            // one.
            m_OperationTime.restart();
            if (QLuBasicController* pController = m_pFocusedModel ? m_pFocusedModel->pGetController() : nullptr)
                pController->updateViewData(-1, enViewOwn);
            break;
        case QLuEvent::EV_GuiOperationRotateLeft:
        case QLuEvent::EV_GuiOperationRotateRight:
        case QLuEvent::EV_GuiOperationReleaseKnob:
        case QLuEvent::EV_GuiOperationReleaseMenu:
            focusHome(false, true);
            break;
        default:
            break;
        }
        startTimeout();
        return true;
    }
    // The assertion acts only in debug builds; in others the check of the controller below catches
    // a missing focus.
    Q_ASSERT_X(m_pFocusedModel, Q_FUNC_INFO, "NULL != m_pFocusedModel");
    QLuBasicController* pController = m_pFocusedModel ? m_pFocusedModel->pGetController() : nullptr;
    if (!pController) {
        // A shown message has no controller of its own yet: its events are dropped, never
        // allowed to end the program.
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: focused model without controller %1").arg(strClassName(m_pFocusedModel)));
        startTimeout();
        return true;
    }
    QVariant modeValue;
    // An invalid QVariant converts to 0, so a controller that delivers no mode counts as operable.
    // A mode above 3 is logged but not corrected: knob presses and short releases then do nothing,
    // while turns still pass.
    const int mode = pController->value(enKeyOperationMode, modeValue, cNoSelector, true).toInt();
    if (mode > cModePinLocked)
        LU_LOG(enLogItemEvent, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: wrong operation mode %1 from %2").arg(mode).arg(strClassName(pController)));
    switch (type) {
    case QLuEvent::EV_GuiOperationPressKnob:
        m_OperationTime.restart();
        // Only an operable function gets the press. A switched-off one answers with a sound, a
        // held-back one stays silent, and a PIN-locked one reacts on the release, in
        // processKnobRelease.
        if (mode == cModeOperable)
            passToFocused(pEvent);
        else if (mode == cModeSwitchedOff && m_pSystemModel)
            m_pSystemModel->playSound(QLuSystemModel::enSoundNegativeQuit, 0);
        break;
    case QLuEvent::EV_GuiOperationRotateLeft:
    case QLuEvent::EV_GuiOperationRotateRight:
    case QLuEvent::EV_GuiOperationRotateStop:
        // A top-level function that may not be operated keeps the turn from its parent list.
        if (mode == cModeSwitchedOff && m_pFocusedModel->boIsTopLevel()) {
            if (m_pSystemModel)
                m_pSystemModel->playSound(QLuSystemModel::enSoundNegativeQuit, 0);
        } else if (!(mode == cModeHeldBack && m_pFocusedModel->boIsTopLevel())) {
            // Reached at top level in the operable and PIN-locked modes, and below top level in
            // every mode.
            passToFocused(pEvent);
        }
        break;
    case QLuEvent::EV_GuiOperationPressMenu:
        m_OperationTime.restart();
        // The menu key does not depend on the operation mode, neither here nor on its release.
        passToFocused(pEvent);
        break;
    case QLuEvent::EV_GuiOperationReleaseKnob:
        processKnobRelease(pEvent, mode);
        break;
    case QLuEvent::EV_GuiOperationReleaseMenu:
        processMenuRelease(pEvent);
        break;
    default:
        LU_LOG(enLogItemEvent, enLogModeSysDevError, QStringLiteral("DEV_ERROR: unknown event, type:%1").arg(type));
        break;
    }
    startTimeout();
    return true;
}

// Needs a focused model; processSingleLuEvent has checked it before any of the callers get here.
void QLuModelHandler::passToFocused(QLuEvent* pEvent)
{
    // The event may move the focus: the view to refresh is the one of the receiver.
    QLuBasicController* pController = m_pFocusedModel->pGetController();
    m_pFocusedModel->customLuEvent(pEvent);
    if (pController)
        pController->updateViewData(-1, enViewOwn);
}

void QLuModelHandler::processKnobRelease(QLuEvent* pEvent, int mode)
{
    // The long press is tested before the mode, so it works on a locked or switched-off function
    // as well. With a duration of 3000 ms, a release after 2999 ms is short and one after 3000 ms
    // is long. While a message is displayed, every release counts as short.
    if (m_enDisplayState != enDisplayStateMessage
        && m_OperationTime.elapsed() >= iSystemInt(enSysKeyKnobLongPressDuration)) {
        if (QLuMessageModel* pMessage = pShowMessage(QLuMsg::enMsgTypeClean, false))
            setFocus(pMessage, true);
        LU_LOG(enLogItemModelHandler, enLogModeNormal,
               QStringLiteral("Trace: long_press[ knob_key ]: Jumping to cleaning message"));
        return;
    }
    // In the switched-off and held-back modes the release ends here without effect.
    if (mode == cModeOperable)
        passToFocused(pEvent);
    else if (mode == cModePinLocked)
        openPinCodeInput();
}

void QLuModelHandler::processMenuRelease(QLuEvent* pEvent)
{
    // The pictures come first, because the release may move the focus and they would then show the
    // next screen.
    if (s_sStaticConfig.boGrabPixOnMenuRel)
        grabPictures();
    if (m_enDisplayState != enDisplayStateMessage
        && m_OperationTime.elapsed() >= iSystemInt(enSysKeyMenuLongPressDuration)) {
        // Without a child the focus stays where it is, but the long release is still used up and
        // does not reach the focused model.
        if (QLuBasicModel* pChild = pGetSpecialModel(enSpecialModelMainMenuChild))
            setFocus(pChild, true);
        LU_LOG(
            enLogItemModelHandler, enLogModeNormal,
            QStringLiteral("Trace: long_press[ menu_key ]: Jumping to selected child of main menu (or PIN-Code-Input "
                           "if locked)"));
        return;
    }
    // Relies on processSingleLuEvent having turned away a model without a controller. The primary
    // model gets the release itself only while it is in a sub-state; otherwise the key leads home.
    if (m_pFocusedModel == m_pPrimaryModel && !m_pFocusedModel->pGetController()->boIsInSubState())
        focusHome(false, true);
    else
        passToFocused(pEvent);
}

void QLuModelHandler::openPinCodeInput()
{
    QLuBasicController* pPin = m_pPinCodeModel ? m_pPinCodeModel->pGetController() : nullptr;
    if (!pPin)
        return;
    // The locked model is remembered before setFocus makes the PIN entry the focused model. It
    // serves both as the target and as the model to return to.
    const QVariant target = QVariant::fromValue<QLuBasicModel*>(m_pFocusedModel);
    const QLuBasicModel* pParent = m_pFocusedModel->pGetParentModel();
    // An entry of the circle main menu is entered at once after a correct PIN.
    const bool boPassRelease = pParent && pParent->enGetModelKind() == QLuBasicModel::enModelKindCircleList;
    pPin->setVal(enKeyPinTarget, target, cNoSelector, true);
    pPin->setVal(enKeyPinReturnModel, target, cNoSelector, true);
    pPin->setVal(enKeyPinPassRelease, boPassRelease, cNoSelector, true);
    setFocus(m_pPinCodeModel, true);
}

void QLuModelHandler::grabPictures()
{
    // A picture of the PIN entry would show which button the knob has reached.
    if (QLuLogHandler::boSecretInput()) {
        LU_LOG_SECRET_SAFE(enLogItemModelHandler, enLogModeNormal,
                           "Grabbing screen left out: a secret is being entered");
        return;
    }
    // Counted only after the check for a secret, so a picture left out leaves no gap in the
    // numbers. Both files of one release share the number: the seventh gives log_007.png and
    // foc_007.png. The count starts anew with each run, so files of an earlier run in the same
    // directory are overwritten.
    ++s_iScreenshotCounter;
    const QString number = QStringLiteral("%1").arg(s_iScreenshotCounter, 3, 10, QLatin1Char('0'));
    // Whoever looks at a picture later learns from here which screen it is.
    LU_LOG(enLogItemModelHandler, enLogModeNormal,
           QStringLiteral("Grabbing screen %1 with the focus of: %2").arg(number, strFocusIdentity(pGetViewHandler())));
    if (QLuBasicView* pRoot = pGetView(enViewRoot))
        pRoot->grab().save(QStringLiteral("log_%1.png").arg(number), "PNG");
    QLuBasicController* pController = m_pFocusedModel ? m_pFocusedModel->pGetController() : nullptr;
    const enView_t active = pController ? pController->enGetActiveView() : enViewNone;
    // Without a controller or an active view only the picture of the root view is written.
    if (active != enViewNone) {
        if (QLuBasicView* pView = pGetView(active))
            pView->grab().save(QStringLiteral("foc_%1.png").arg(number), "PNG");
    }
    LU_LOG(enLogItemModelHandler, enLogModeNormal, QStringLiteral("Grabbed screen %1").arg(number));
}
