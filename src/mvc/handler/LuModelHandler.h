#ifndef LUMODELHANDLER_H
#define LUMODELHANDLER_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <utility>

#include "core/LuMvcServices.h"
#include "core/LuObject.h"
#include "mvc/basic/LuBasicModel.h"
#include "mvc/handler/LuModelRegistry.h"
#include "mvc/handler/LuOperationEventQueue.h"
#include "mvc/handler/LuPersistentStore.h"
#include "mvc/msg/LuMsg.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuSystemValue.h"

class QLuMessageDefModel;
class QLuMessageModel;
class QLuSystemModel;

// The one owner of every function model: the creator registry, the registered models by
// channel and GuiId, the special models, the configuration life cycle and the persistent
// data of the models. The registered models, the persistent-data file and the queue of
// operation events are kept by parts of their own; the handler decides what goes into
// them and when. Everything runs on the GUI thread.
class QLuModelHandler : public QLuObject, public QLuMvcServices, public QLuSystemValueSource
{
    Q_OBJECT
public:
    enum enState_t { enStateNormal = 0, enStateSystem = 1, enStateConfiguration = 2 };
    Q_ENUM(enState_t)

    enum enDisplayState_t {
        enDisplayStateNormal = 0,
        enDisplayStateMessage = 1,
        enDisplayStatePinCodeInput = 2,
        enDisplayStateSystem = 3,
        enDisplayStatePrimary = 4
    };
    Q_ENUM(enDisplayState_t)

    // Fixed underlying type: a wrong tag is a value that pGetSpecialModel can refuse.
    enum enSpecialModel_tag : int {
        enSpecialModelSystem = 1,
        enSpecialModelFocused = 2,
        enSpecialModelPrimary = 3,
        enSpecialModelMainMenu = 4,
        enSpecialModelMainMenuChild = 5,
        enSpecialModelTopMessage = 6,
        enSpecialModelSystemMenu = 7,
        enSpecialModelDeviceSettings = 9,
        enSpecialModelAlarmClock = 10,
        enSpecialModelTimer = 11,
        enSpecialModelWeeklyTimer = 12,
        enSpecialModelStatusLine = 13,
        enSpecialModelStatusSymbols = 14,
        enSpecialModelDateTime = 15,
        enSpecialModelVersion = 16,
        enSpecialModelDeviceBlock = 17
    };

    // The handler's own read-only keys.
    enum enMhKey_t {
        enMhKeyMsgSeverity = 25001,
        enMhKeyVersionCount = 25002,
        enMhKeyVersionDevice = 25003,
        enMhKeyVersionText = 25004,
        enMhKeyTitleCircleMenu = 25005,
        enMhKeyTitleSystemMenu = 25006,
        enMhKeyTitleDeviceLock = 25007,
        enMhKeyTitleSequences = 25008,
        enMhKeyTitleSequenceSteps = 25009,
        enMhKeyTitleDeviceSettings = 25010,
        enMhKeyTitleSetpoints = 25011,
        enMhKeyTitleActions = 25012
    };

    // Channels and application ids that the handler itself tells apart.
    enum : u16_t {
        cChannelLocal = QLuModelRegistry::cChannelLocal,
        cChannelRefused = QLuModelRegistry::cChannelRefused
    };
    enum : FunctionCode_t {
        cAppIdSystem = 0xC00A,
        cAppIdMessageDef = 0xC00E,
        cAppIdTimer = 0xC011,
        cAppIdWeeklyTimer = 0xC012,
        cAppIdList = 0xC019,
        cAppIdStatusSymbol = 0xC01A,
        cAppIdAlarmClock = 0xC01B,
        // From here on: the program's own functions, which need no creator.
        cAppIdLocal = 0xFFF0,
        cAppIdStatusLine = 0xFFF1,
        cAppIdDateTime = 0xFFF2,
        cAppIdVersion = 0xFFF3,
        cAppIdDeviceBlock = 0xFFF4
    };

    typedef QLuBasicModel* (*ModelFn_t)(const QByteArray& config, u16_t channel);

    struct sModelCreator_tag
    {
        ModelFn_t pCreateFn;
        size_t MinSize;
        ModelFn_t pUpdateFn;
    };

    // The ModelHandler group: three flags, then five times in ms.
    struct sStaticConfig_t
    {
        bool boGrabPixOnMenuRel;
        bool boExportConfigFiles;
        bool boIgnorePowerEvents;
        u32_t u32EventLiveTime;
        i32_t i32OperationTimeout;
        i32_t i32PidDownloadTimeout;
        i32_t i32ConfigClearTimeout;
        i32_t i32InitialConfigClearTimeout;
    };

    explicit QLuModelHandler(QObject* parent);
    ~QLuModelHandler() override;

    // Settings group (read once per process, before anything else of the handler).
    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_sStaticConfig; }

    // Creator registry and model registry.
    bool RegisterModelCreator(u16_t appId, ModelFn_t pCreate, size_t minSize, ModelFn_t pUpdate);
    const QMap<u16_t, sModelCreator_tag>& creators() const { return m_ModelCreatorMap; }
    bool boDoCommonRegistration(QLuBasicModel* pModel);
    bool boRegisterLocalModel(QLuBasicModel* pModel);
    void deregisterModel(QLuBasicModel* pModel);
    QLuBasicModel* pGetModelByGuiId(GuiId_t id) const { return m_ModelRegistry.pGetModelByGuiId(id); }
    QLuBasicModel* pGetModelByChannel(LChannel_t channel) const { return m_ModelRegistry.pGetModelByChannel(channel); }
    QLuBasicModel* pGetModelByFunctionCode(FunctionCode_t appId) const
    {
        return m_ModelRegistry.pGetModelByFunctionCode(appId);
    }
    QLuBasicModel* pGetModelByModelKind(QLuBasicModel::enModelKind_t kind) const
    {
        return m_ModelRegistry.pGetModelByModelKind(kind);
    }
    int iCountModelsByFunctionCode(FunctionCode_t appId) const
    {
        return m_ModelRegistry.iCountModelsByFunctionCode(appId);
    }
    QLuBasicModel* pGetSpecialModel(enSpecialModel_tag tag) const;
    // Keeps a call with a tag on a non-const handler away from the services' int overload.
    QLuBasicModel* pGetSpecialModel(enSpecialModel_tag tag) { return std::as_const(*this).pGetSpecialModel(tag); }
    int iGetSpecialModelCount(enSpecialModel_tag tag) const;
    QLuSystemModel* pGetSystemModelInstance() const { return m_pSystemModel; }
    // Null when the program has no PIN entry.
    QLuBasicModel* pGetPinCodeModel() const { return m_pPinCodeModel; }
    // The binding of the room temperature controllers to their core; null without the family.
    QLuObject* pGetUniRtrInstanceHandler() const { return m_pUniRtrInstanceHandler; }
    bool boHomeModelHasFocus() const;
    bool boIsFirstTimeClear() const { return m_boFirstTimeClear; }
    void setFirstTimeClear(bool boFirstTimeClear) { m_boFirstTimeClear = boFirstTimeClear; }
    void preRunAllModels();
    void checkConfigAllModels();
    void TimeChanged(int seconds);
    GuiId_t u16GetNextLocalGuiId();
    u16_t u16GetNextLocalChannel();
    const QList<QLuBasicModel*>& models() const { return m_ModelRegistry.models(); }
    const QMap<LChannel_t, QLuBasicModel*>& channelMap() const { return m_ModelRegistry.channelMap(); }
    const QMap<GuiId_t, QLuBasicModel*>& guiIdMap() const { return m_ModelRegistry.guiIdMap(); }

    // Model creation from configuration records.
    bool boCreateModel(u16_t appId, LChannel_t channel, const QByteArray& config);
    bool boInitNewModel(QLuBasicModel* pModel);
    bool boPostUpdateModelTasks(QLuBasicModel* pModel);
    void createSystemModel();

    // Configuration life cycle.
    void defineStdConfig();
    void runConfiguration(bool boStart);
    bool checkConsistence() const;
    bool checkTree() const;
    void prepareModels();
    bool boClearConfig(bool boClearAlways);
    bool boIsUserConfig() const { return m_boIsUserConfig; }
    bool boIsConfigRunning() const { return m_boConfigRunning; }
    // The built-in test configurations, registered by their family: each loads the standard
    // configuration, then hands its records to boCreateModel as the bus access unit would; the
    // caller runs the result.
    void staticConfig0();
    void staticConfig1();
    void staticConfig2();
    void staticConfig3();
    void staticConfig4();
    void staticConfig5();

    // Key protocol, states and dumps.
    QVariant& value(int key, QVariant& v, Selector_t sel) const;
    bool setVal(int key, const QVariant& v, Selector_t sel);
    virtual QVariant& doValue(int key, QVariant& v, Selector_t sel) const;
    virtual QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const;
    virtual QVariant& valueOf(int key, Selector_t sel) const;
    QString& dump(QString& out, int flags) const override;
    QString strDownloadStatus() const;
    void setState(enState_t state);
    void setDisplayState(enDisplayState_t state);
    enState_t enGetState() const { return m_enState; }
    enDisplayState_t enGetDisplayState() const { return m_enDisplayState; }
    void resetState();
    void clearDownloadData();
    void applyModelLanguage(QLuBasicModel* pModel);

    // Persistent data (kept by the persistent store) and configuration export.
    void readAllPersistentSettings() { m_PersistentStore.readAllPersistentSettings(); }
    void handlePersistentSettings(QLuBasicModel* pModel)
    {
        m_PersistentStore.handlePersistentSettings(pModel, m_boFirstTimeClear);
    }
    void writePersistentSettings(QLuBasicModel* pModel) { m_PersistentStore.writePersistentSettings(pModel); }
    void cleanupPersistentSettings() { m_PersistentStore.cleanupPersistentSettings(); }
    QMap<QString, QLuBasicModel*> persistentKeys() const { return m_PersistentStore.persistentKeys(); }
    static void exportConfigRecord(QLuBasicModel* pModel, u16_t channel, const QByteArray& config);
    static bool boUnescapeIniValue(const QByteArray& raw, QString& out)
    {
        return QLuPersistentStore::boUnescapeIniValue(raw, out);
    }

    // What models and controllers reach through the services interface.
    QLuBasicModel* pGetSystemModel() override;
    // What the layers below the models read of the system model.
    void systemValue(int key, QVariant& v, int selector) override;
    bool boIsChannelUsed(u16_t channel) override;
    void setFocus(QLuBasicModel* pModel, bool flag) override;
    void focusHome(bool flag1, bool flag2) override;
    QLuBasicModel* pGetSpecialModel(int which) override;
    int iGetListType(const QLuBasicModel* pModel) override;
    void linkAndShow(QLuBasicController* pController, enView_t id) override;
    QLuBasicView* pGetView(enView_t id) override;
    void setViewController(QLuBasicView* pView, QLuBasicController* pController) override;
    void updateViewData(QLuBasicView* pView, int number) override;

private:
    // Every model but the system model, with the focus and the message lists.
    void deleteModels();
    // An AppId as log records show it after "0x": four lower-case digits.
    static QString strHex4(u16_t value);
    void defineStaticConfig(int number, const char* file, int line, const char* function);
    void registerCreators();
    // The record of a registration or update, widths as the registry log shows them.
    QString strModelLine(const QLuBasicModel* pModel) const;
    // A GuiId of the standard configuration, as the system model's key gives it.
    GuiId_t guiIdOfKey(int key) const;
    // A model of the standard configuration; one that is refused is deleted.
    void registerStdModel(QLuBasicModel* pModel);
    // Both checks with the linking in between.
    bool boCheckAndPrepare();
    void startConfiguration(bool boStart);
    // The view handler's reset, when the view tree exists.
    void resetViews();

    static sStaticConfig_t s_sStaticConfig;
    static const sStaticConfig_t s_sStaticConfigDefault;
    static bool s_boConfigRead;

    QString m_strPidFile;
    QLuMsg::enMsgType_t m_enConfigMsgType;
    bool m_boMinDispTimeOver;
    bool m_boPidDownloadDone;
    u16_t m_u16PidDownloadErrorCode;
    u32_t m_u32PidDownloadErrorInfo;
    bool m_boServiceClear;
    bool m_boServiceRun;
    enState_t m_enState;
    enDisplayState_t m_enDisplayState;
    bool m_boFirstTimeClear;
    QMap<u16_t, sModelCreator_tag> m_ModelCreatorMap;
    QLuModelRegistry m_ModelRegistry;
    QList<QLuBasicModel*> m_MessageDefList;
    QList<QLuMessageModel*> m_MessageList;
    QLuPersistentStore m_PersistentStore;
    QLuObject* m_pUniRtrInstanceHandler = nullptr;
    QLuSystemModel* m_pSystemModel;
    QLuBasicModel* m_pPinCodeModel;
    QLuBasicModel* m_pFocusedModel;
    QLuBasicModel* m_pLastFocusedModel;
    QLuBasicModel* m_pMainMenuModel;
    QLuBasicModel* m_pPrimaryModel;
    // Where the local counters start again at every clear.
    enum : u16_t { cFirstLocalGuiId = 60000, cFirstLocalChannel = 1000 };
    u16_t m_u16NextLocalGuiId;
    u16_t m_u16NextLocalChannel;
    QLuTimer* m_pOperationTimeout;
    QLuTimer* m_pSysTimeout;
    QLuTimer* m_pConfigTimeout;
    QLuTime m_OperationTime;
    bool m_boIsUserConfig;
    bool m_boConfigRunning;
    bool m_boCleaningLock;
    QMap<u8_t, QPair<QString, QString>> m_VersionMap;

    // Event dispatch.
public:
    // The application's idle timer, switched through a hook that the application sets.
    typedef QLuOperationEventQueue::IdleControl_t IdleControl_t;
    static void setIdleControl(IdleControl_t pControl) { QLuOperationEventQueue::setIdleControl(pControl); }

    bool customLuEvent(QLuEvent* pEvent);
    // Operation events pass the queue with its live time and busy mark on their way to
    // processSingleLuEvent.
    bool customOperationEvent(QLuEvent* pEvent);
    bool processSingleLuEvent(QLuEvent* pEvent);
    bool boIsBusy() const { return m_OperationEventQueue.boIsBusy(); }
    int iGetQueuedEventCount() const { return m_OperationEventQueue.iGetQueuedEventCount(); }

public slots:
    void doIdle();

private:
    void routeVersionHello(const QLuEvent* pEvent);
    void routeConfigRecord(const QLuEvent* pEvent);
    void routePowerEvent(bool boPowerSave);
    void processKnobRelease(QLuEvent* pEvent, int mode);
    void processMenuRelease(QLuEvent* pEvent);
    void openPinCodeInput();
    // The focused model takes the event, then its controller refreshes its own view.
    void passToFocused(QLuEvent* pEvent);
    void grabPictures();

    QLuOperationEventQueue m_OperationEventQueue;

    // Focus.
public:
    void setOrResumeFocus(bool boSet, QLuBasicModel* pModel, bool boFlag);
    void resumeFocus(QLuBasicModel* pModel);

private:
    // The controller's title, else the model's own, else "unknown".
    QString strFocusName(const QLuBasicModel* pModel) const;

    // Message display.
public:
    // The first definition of the type, null when there is none.
    QLuMessageDefModel* pGetMessageDefModel(QLuMsg::enMsgType_t type) const;
    QLuMessageModel* pShowMessage(QLuMsg::enMsgType_t type, bool boActivate);
    QLuMessageModel* pShowMessage(QLuMsg::enMsgType_t type, const QString& text, bool boActivate);
    void closeMessage(QLuMsg::enMsgType_t type);
    void addMessage(QLuMessageModel* pMessage);
    void removeMessage(QLuMessageModel* pMessage);
    void activateMessageDisplay(QLuMessageModel* pMessage, bool boStartOperationTimeout);
    void returnFromMessageDisplay(QLuBasicModel* pMessage, bool boActivatePrimary);
    const QList<QLuMessageModel*>& shownMessages() const { return m_MessageList; }
    // The built-in message definitions of the standard configuration.
    static void defineStdMessages();

public slots:
    void blockingOperationFinished(QLuMsg::enClosingType_t closing, QLuMsg::enMsgType_t type);

    // Application download hand-off.
public:
    // What made the download and configuration message handling look at its status again.
    enum enModelHandlerEvent_t {
        enMhEvNone = 0,
        enMhEvStartPidDownload = 1,
        enMhEvPidDownloadInProgress = 2,
        enMhEvPidDownloadMinDispOver = 3,
        enMhEvPidDownloadTimeout = 4,
        enMhEvPidDownloadFinished = 5,
        enMhEvServiceClear = 6,
        enMhEvServiceWriteConfig = 7,
        enMhEvServiceRun = 8,
        enMhEvServiceRestart = 9,
        enMhEvMinDispTimeOver = 10,
        enMhEvMsgPidDownloadClosed = 11,
        enMhEvMsgPidDownloadErrorClosed = 12,
        enMhEvMsgPidDownloadTimeoutClosed = 13,
        enMhEvMsgLoadingConfigClosed = 14,
        enMhEvMsgLoadingConfigTimeoutClosed = 15,
        enMhEvMsgClosed = 16
    };
    Q_ENUM(enModelHandlerEvent_t)

    // Shows the download message over the running functions: they stay until the download
    // begins to write to the unit.
    void startPidDownload(const QString& path);
    // The download begins to write to the unit: the functions of the application it replaces go.
    void pidDownloadWritesUnit();
    // The time-out of the download message, restarted by every frame of the unit: the setting,
    // and never shorter than the driver takes for its result when the unit falls silent.
    static int iPidDownloadTimeout();
    void handleDownloadConfig(enModelHandlerEvent_t event);
    // Replaces the configuration message on display; a timeout below 1 runs without time-out.
    void dispConfigMessage(QLuMsg::enMsgType_t type, int timeout, const QString* pText);
    QLuMsg::enMsgType_t enGetConfigMsgType() const { return m_enConfigMsgType; }
    const QString& strGetPidFile() const { return m_strPidFile; }

public slots:
    void closedMessage(QLuMsg::enClosingType_t closing, QLuMsg::enMsgType_t type);
    void minDispTimeOver();
    void ConfigTimeoutOver();

private:
    // The oldest shown message of the configuration message on display, null when none.
    QLuMessageModel* pGetShownConfigMessage() const;
    // The shown message closes once its minimum display time is over; no time-out any more.
    void closeShownOnMinDispTime(QLuMessageModel* pShown);
    // The download message in the configuration state.
    void showPidDownloadMessage();
    // A closed error or time-out message ends the configuration display. A download leaves the
    // configuration as it found it when it wrote nothing to the unit, and the standard one
    // otherwise; a reconfiguration by the unit that never ran drops what it configured when
    // boFallBack is set.
    void endConfigDisplay(bool boFallBack);
    // The service run has come and the loading message is gone: the new set starts.
    void finishLoadingConfig();

    // Time-outs, day and night, backlight and knob colour.
public:
    void startTimeout();
    void startOperationTimeout();
    void startSysDelayTimeout();
    void setBusy(bool boBusy);
    // Sends the colour of the focused model's scheme, by day or by night, to the knob.
    void updateKnobLight();

public slots:
    void OperationTimeoutOver();
    void SysDelayTimeoutOver();
    void changedDptBacklight(bool on);
    void changedDptDayNight(bool day);

private:
    bool boSystemFlag(int key) const;
    int iSystemInt(int key) const;
    QString strStateNames() const;
};

// The one model handler, null before its constructor and after its destructor.
QLuModelHandler* pGetModelHandler();

#endif
