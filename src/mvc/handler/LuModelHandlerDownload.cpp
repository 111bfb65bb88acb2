#include "mvc/handler/LuModelHandler.h"

#include "ipc/download/LuPIDFileDownload.h"
#include "mvc/msg/LuMessageMVC.h"
#include "util/LuBasicTypes.h"
#include "util/LuLog.h"

namespace {
// The way of the driver's result through the event queue after its last wait has ended. The
// waits and the download message's time-out are precise timers, which never fire early: the
// second has only to cover the lateness of a busy event loop.
enum : int { cPidResultWayMs = 1000 };

QString strMsgTypeKey(int type)
{
    return QString::fromLatin1(EnumValToKey(QLuMsg::staticMetaObject, "enMsgType_t", type));
}
}

void QLuModelHandler::startPidDownload(const QString& path)
{
    LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose,
           QStringLiteral("startPidDownload  IN: %1").arg(strDownloadStatus()));
    // The running functions stay: a file the driver refuses, or one the unit does not fit,
    // leaves the unit's application, and with it this configuration, as it is.
    clearDownloadData();
    m_strPidFile = path;
    showPidDownloadMessage();
    LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose,
           QStringLiteral("startPidDownload OUT: %1").arg(strDownloadStatus()));
}

void QLuModelHandler::pidDownloadWritesUnit()
{
    LU_LOG(enLogItemModelHandler, enLogModeVerbose,
           QStringLiteral("pidDownloadWritesUnit: %1").arg(strDownloadStatus()));
    // The old functions go now: while the new application loads, the device offers only its
    // standard configuration. The clear takes the download message along.
    if (boClearConfig(true)) {
        defineStdConfig();
        runConfiguration(true);
    }
    showPidDownloadMessage();
}

int QLuModelHandler::iPidDownloadTimeout()
{
    return qMax(int(config().i32PidDownloadTimeout), cEMILokalerDownload::iLaengsteStilleMs() + cPidResultWayMs);
}

void QLuModelHandler::showPidDownloadMessage()
{
    setState(enStateConfiguration);
    dispConfigMessage(QLuMsg::enMsgTypePidDownload, iPidDownloadTimeout(), nullptr);
}

QLuMessageModel* QLuModelHandler::pGetShownConfigMessage() const
{
    const QLuMessageDefModel* pDef = pGetMessageDefModel(m_enConfigMsgType);
    if (!pDef || pDef->messages().isEmpty())
        return nullptr;
    return pDef->messages().first();
}

void QLuModelHandler::closeShownOnMinDispTime(QLuMessageModel* pShown)
{
    pShown->setVal(QLuMsg::enMsgKeyCloseOnTimeout, true, cNoSelector, true);
    if (m_pConfigTimeout->isActive())
        m_pConfigTimeout->stop();
}

void QLuModelHandler::handleDownloadConfig(enModelHandlerEvent_t event)
{
    LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose,
           QStringLiteral("handleDownloadConfig  IN: %1 :: %2")
               .arg(QString::fromLatin1(EnumValToKey(staticMetaObject, "enModelHandlerEvent_t", event)),
                    strDownloadStatus()));
    // Only the first clear after a reset counts: a repeated one neither clears again nor
    // shows a second loading message.
    if (event == enMhEvServiceClear && !m_boServiceClear) {
        m_boServiceClear = true;
        // While a download message is shown only functions of the unit go: the standard ones
        // are in place already.
        if (boClearConfig(m_enConfigMsgType == QLuMsg::enMsgTypeNone)) {
            defineStdConfig();
            runConfiguration(false);
        }
        dispConfigMessage(QLuMsg::enMsgTypeLoadingConfig, config().i32InitialConfigClearTimeout, nullptr);
    }
    // Looked up after the clear: a message that the clear replaced is of no interest.
    QLuMessageModel* pShown = pGetShownConfigMessage();
    switch (m_enConfigMsgType) {
    case QLuMsg::enMsgTypePidDownloadError:
        setState(enStateConfiguration);
        dispConfigMessage(QLuMsg::enMsgTypeLoadingConfig, config().i32ConfigClearTimeout, nullptr);
        break;
    case QLuMsg::enMsgTypeLoadingConfig:
        if (pShown && m_boServiceRun)
            closeShownOnMinDispTime(pShown);
        if (m_boMinDispTimeOver && m_boServiceRun) {
            // Closed by the user before the run: no closing is left to start the new set.
            if (pShown)
                closeMessage(QLuMsg::enMsgTypeLoadingConfig);
            else
                finishLoadingConfig();
        }
        break;
    case QLuMsg::enMsgTypePidDownload:
        if (pShown && m_boPidDownloadDone && m_boServiceClear)
            closeShownOnMinDispTime(pShown);
        if (m_boMinDispTimeOver && m_boPidDownloadDone) {
            if (m_u16PidDownloadErrorCode != 0) {
                const QString text =
                    tr("Fehler beim Download; Code: 0x%1 Info: 0x%2", "Text fuer: Fehler beim Download")
                        .arg(m_u16PidDownloadErrorCode, 4, 16, QLatin1Char('0'))
                        .arg(m_u32PidDownloadErrorInfo, 0, 16);
                dispConfigMessage(QLuMsg::enMsgTypePidDownloadError, 0, &text);
                setState(enStateNormal);
            } else if (m_boServiceClear) {
                dispConfigMessage(QLuMsg::enMsgTypeLoadingConfig, config().i32ConfigClearTimeout, nullptr);
            }
        }
        break;
    default:
        break;
    }
    LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose,
           QStringLiteral("handleDownloadConfig OUT: %1").arg(strDownloadStatus()));
}

void QLuModelHandler::dispConfigMessage(QLuMsg::enMsgType_t type, int timeout, const QString* pText)
{
    LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose,
           QStringLiteral("dispConfigMessage  IN: Message %21, timeout %22, user_txt '%23' [%1]")
               .arg(strDownloadStatus(), strMsgTypeKey(type), QString::number(timeout),
                    pText ? *pText : QStringLiteral("<no_txt>")));
    // The next configuration message takes the place of the previous one at once, whether or
    // not its minimum display time is over.
    QLuMessageDefModel* pPrevious =
        m_enConfigMsgType != QLuMsg::enMsgTypeNone ? pGetMessageDefModel(m_enConfigMsgType) : nullptr;
    if (pPrevious && !pPrevious->messages().isEmpty())
        pPrevious->pGetDefController()->killMessage(pPrevious->messages().first(), QLuMsg::enClosingByExternal);
    if (timeout >= 1)
        m_pConfigTimeout->start(timeout);
    else if (m_pConfigTimeout->isActive())
        m_pConfigTimeout->stop();
    startOperationTimeout();
    m_enConfigMsgType = type;
    m_boMinDispTimeOver = false;

    QLuMessageDefModel* pDef = pGetMessageDefModel(type);
    if (pDef) {
        connect(pDef, &QLuMessageDefModel::sigClosedMessage, this, &QLuModelHandler::closedMessage,
                Qt::UniqueConnection);
        QLuMessageModel* pMessage =
            (pText && !pText->isEmpty()) ? pDef->pShowMessage(*pText, true) : pDef->pShowMessage(true);
        if (pMessage) {
            connect(pMessage->pGetMessageController(), &QLuMessageController::sigMinDisplayTimeOver, this,
                    &QLuModelHandler::minDispTimeOver, Qt::UniqueConnection);
            // Nothing in front of it: the message takes the screen even when the activation
            // left it waiting.
            if (!m_pFocusedModel) {
                setDisplayState(enDisplayStateNormal);
                activateMessageDisplay(pMessage, false);
            }
        }
    }
    LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose,
           QStringLiteral("dispConfigMessage OUT: Message %21, timeout %22 [%1]")
               .arg(strDownloadStatus(), strMsgTypeKey(type), QString::number(timeout)));
}

void QLuModelHandler::endConfigDisplay(bool boFallBack)
{
    clearDownloadData();
    setState(enStateNormal);
    setDisplayState(enDisplayStateNormal);
    if (boFallBack && boClearConfig(false)) {
        defineStdConfig();
        runConfiguration(true);
    }
    startTimeout();
}

void QLuModelHandler::finishLoadingConfig()
{
    if (m_pConfigTimeout->isActive())
        m_pConfigTimeout->stop();
    clearDownloadData();
    setState(enStateNormal);
    setDisplayState(enDisplayStateNormal);
    if (m_boIsUserConfig)
        runConfiguration(true);
    startTimeout();
}

void QLuModelHandler::closedMessage(QLuMsg::enClosingType_t closing, QLuMsg::enMsgType_t type)
{
    LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose,
           QStringLiteral("closedMessage  IN: closed %20 by %21; %1")
               .arg(strDownloadStatus(), strMsgTypeKey(type),
                    QString::fromLatin1(EnumValToKey(QLuMsg::staticMetaObject, "enClosingType_t", closing))));
    m_boMinDispTimeOver = true;
    switch (type) {
    case QLuMsg::enMsgTypePidDownload:
        // Closed from outside only by the handler itself, when another message replaces it.
        if (closing != QLuMsg::enClosingByExternal)
            handleDownloadConfig(enMhEvMsgPidDownloadClosed);
        break;
    case QLuMsg::enMsgTypePidDownloadError:
        // Likewise: the loading message replaces the error message when the bus access unit
        // sends its configuration anyway; ending the display now would refuse those records.
        if (closing != QLuMsg::enClosingByExternal)
            endConfigDisplay(false);
        break;
    case QLuMsg::enMsgTypePidDownloadTimeout:
        endConfigDisplay(false);
        break;
    case QLuMsg::enMsgTypeLoadingConfigTimeout:
        endConfigDisplay(true);
        break;
    case QLuMsg::enMsgTypeLoadingConfig:
        if (m_boServiceRun)
            finishLoadingConfig();
        break;
    default:
        break;
    }
    LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose,
           QStringLiteral("closedMessage OUT: %1").arg(strDownloadStatus()));
}

void QLuModelHandler::minDispTimeOver()
{
    LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose,
           QStringLiteral("minDispTimeOver  IN: %1").arg(strDownloadStatus()));
    if (m_enConfigMsgType == QLuMsg::enMsgTypePidDownload || m_enConfigMsgType == QLuMsg::enMsgTypeLoadingConfig) {
        m_boMinDispTimeOver = true;
        handleDownloadConfig(enMhEvMinDispTimeOver);
    }
    LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose,
           QStringLiteral("minDispTimeOver OUT: %1").arg(strDownloadStatus()));
}

void QLuModelHandler::ConfigTimeoutOver()
{
    LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose,
           QStringLiteral("ConfigTimeoutOver  IN: %1").arg(strDownloadStatus()));
    QLuMsg::enMsgType_t timeoutType;
    switch (m_enConfigMsgType) {
    case QLuMsg::enMsgTypePidDownload:
        timeoutType = QLuMsg::enMsgTypePidDownloadTimeout;
        break;
    case QLuMsg::enMsgTypeLoadingConfig:
        timeoutType = QLuMsg::enMsgTypeLoadingConfigTimeout;
        break;
    default:
        timeoutType = QLuMsg::enMsgTypeNone;
        break;
    }
    if (timeoutType != QLuMsg::enMsgTypeNone) {
        // The time-out message stays on the screen without being the configuration message:
        // its closing is recognised by the type that its definition reports.
        dispConfigMessage(timeoutType, 0, nullptr);
        clearDownloadData();
        setState(enStateNormal);
        startOperationTimeout();
    }
    LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose,
           QStringLiteral("ConfigTimeoutOver OUT: %1").arg(strDownloadStatus()));
}
