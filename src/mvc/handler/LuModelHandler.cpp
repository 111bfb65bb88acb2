/*
 * Registers and finds the function models, and links them with the creators of the families, the
 * service interfaces and the views. The constructor prepares the binding, the services and the
 * system and PIN models before it takes over the creators and makes the timers; the destructor
 * takes this down, models first. A new model passes boDoCommonRegistration, which checks its ids,
 * fills the pointers to special models and adds it to the registry; deregisterModel takes it out
 * again. The system model stands outside the model list, so loops over all models treat it
 * separately.
 */
#include "mvc/handler/LuModelHandler.h"

#include <utility>

#include "mvc/basic/LuBasicController.h"
#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/handler/LuViewHandler.h"
#include "mvc/msg/LuMessageMVC.h"
#include "mvc/system/LuSystemModel.h"
#include "qtx/LuReleasableThread.h"
#include "util/LuLog.h"

namespace {
// GUI thread only, like the handler itself.
QLuModelHandler* s_pModelHandler = nullptr;

// Drawn from the local counter, the PIN model would share 60000 with the first local model of
// every standard configuration, since each clear restarts the counter there. It takes the id
// below the fixed lists of the standard configuration (65533 to 65535), far above what the
// counter hands out.
enum : GuiId_t { cPinCodeGuiId = 65532 };

}

// Pads to four lower-case digits: 0x2A becomes 002a. The 0x is left to the message text.
QString QLuModelHandler::strHex4(u16_t value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
}

// Null before the handler is constructed and after it is destroyed, so callers at start-up and
// shutdown must test it.
QLuModelHandler* pGetModelHandler()
{
    return s_pModelHandler;
}

QLuModelHandler::QLuModelHandler(QObject* parent)
    : QLuObject(parent)
    , m_enConfigMsgType(QLuMsg::enMsgTypeNone)
    , m_boMinDispTimeOver(false)
    , m_boPidDownloadDone(false)
    , m_u16PidDownloadErrorCode(0)
    , m_u32PidDownloadErrorInfo(0)
    , m_boServiceClear(false)
    , m_boServiceRun(false)
    , m_enState(enStateNormal)
    , m_enDisplayState(enDisplayStateNormal)
    , m_boFirstTimeClear(false)
    , m_pSystemModel(nullptr)
    , m_pPinCodeModel(nullptr)
    , m_pFocusedModel(nullptr)
    , m_pLastFocusedModel(nullptr)
    , m_pMainMenuModel(nullptr)
    , m_pPrimaryModel(nullptr)
    , m_u16NextLocalGuiId(cFirstLocalGuiId)
    , m_u16NextLocalChannel(cFirstLocalChannel)
    , m_pOperationTimeout(nullptr)
    , m_pSysTimeout(nullptr)
    , m_pConfigTimeout(nullptr)
    , m_boIsUserConfig(false)
    , m_boConfigRunning(false)
    , m_boCleaningLock(false)
    , m_OperationEventQueue(s_sStaticConfig.u32EventLiveTime,
                            [this](QLuEvent* pEvent) { return processSingleLuEvent(pEvent); })
{
    readSettingsOnce();
    clearDownloadData();
    // Set this early so that whatever the next steps create can already find the handler.
    s_pModelHandler = this;
    // Before any record: the controllers' models join the binding as they are registered.
    if (const auto pCreate = QLuFamilyRegistry::rtrBinding().pCreate)
        m_pUniRtrInstanceHandler = pCreate();
    // Both interfaces point here before the system and PIN models are made, so a model that asks
    // for a service or a system value while it is being built gets an answer.
    QLuMvcServices::set(this);
    QLuSystemValueSource::set(this);
    readAllPersistentSettings();
    createSystemModel();
    // One for the whole run: each PIN/cleaning record updates it; no clear deletes it.
    if (const auto pCreate = QLuFamilyRegistry::pPinCodeModelFn())
        m_pPinCodeModel = pCreate(this, cPinCodeGuiId);
    setState(enStateNormal);
    setDisplayState(enDisplayStateNormal);
    resetState();
    registerCreators();
    m_OperationTime.start();
    // Until here the three timer pointers are null, so whatever the constructor calls above has to
    // manage without them.
    m_pOperationTimeout = new QLuTimer(QStringLiteral("OperationTimeout"), this);
    m_pSysTimeout = new QLuTimer(QStringLiteral("SysTimeout"), this);
    m_pConfigTimeout = new QLuTimer(QStringLiteral("ConfigTimeout"), this);
    connect(m_pOperationTimeout, &QLuTimer::timeout, this, &QLuModelHandler::OperationTimeoutOver);
    connect(m_pSysTimeout, &QLuTimer::timeout, this, &QLuModelHandler::SysDelayTimeoutOver);
    connect(m_pConfigTimeout, &QLuTimer::timeout, this, &QLuModelHandler::ConfigTimeoutOver);
    m_pOperationTimeout->setSingleShot(true);
    m_pSysTimeout->setSingleShot(true);
    m_pConfigTimeout->setSingleShot(true);
    // The download message's time-out races the driver's waits for a silent unit, with a second
    // between them: coarse, it could fire 800 ms of its 16 s early while each of the three
    // waits before the driver's result ran 250 ms late.
    m_pConfigTimeout->setTimerType(Qt::PreciseTimer);
    // Comes last, when the timers exist and their slots are connected.
    startSysDelayTimeout();
}

QLuModelHandler::~QLuModelHandler()
{
    // Not boClearConfig: its fresh system model would write the backlight while the program ends.
    deleteModels();
    // After the models: each leaves the binding in its destructor.
    delete m_pUniRtrInstanceHandler;
    m_pUniRtrInstanceHandler = nullptr;
    // The system model is not one of the registered models, so its channel entries are taken out
    // separately before it is deleted; otherwise the registry would hold pointers to a deleted
    // object.
    m_ModelRegistry.removeChannelEntries(m_pSystemModel);
    delete m_pSystemModel;
    m_pSystemModel = nullptr;
    delete m_pPinCodeModel;
    m_pPinCodeModel = nullptr;
    // A picture thread that the models let go of may still decode; the end of the program
    // waits for it, but not for ever.
    QLuReleasableThread::boWaitForReleased(5000);
    for (QLuTimer** ppTimer : {&m_pOperationTimeout, &m_pSysTimeout, &m_pConfigTimeout}) {
        (*ppTimer)->stop();
        // The timers are children of this object, but a deleted child leaves its parent's list, so
        // the QObject destructor does not delete them a second time.
        delete *ppTimer;
        *ppTimer = nullptr;
    }
    // Cleared only if it still points here, so that a source set by someone else in the meantime
    // stays in place.
    if (QLuSystemValueSource::pGet() == this)
        QLuSystemValueSource::set(nullptr);
    QLuMvcServices::set(nullptr);
    s_pModelHandler = nullptr;
}

void QLuModelHandler::registerCreators()
{
    for (const QLuFamilyRegistry::sCreator_t& c : QLuFamilyRegistry::creators())
        RegisterModelCreator(c.appId, c.pCreateFn, c.minSize, c.pUpdateFn);
    // The system entry has no create function: its record can only update the one system model
    // that the constructor has made.
    RegisterModelCreator(cAppIdSystem, nullptr, QLuSystemModel::GetConfigSize(), &QLuSystemModel::pUpdateInstance);
}

// The first registration of an AppId stays; a second one is logged and refused without changing
// the entry.
bool QLuModelHandler::RegisterModelCreator(u16_t appId, ModelFn_t pCreate, size_t minSize, ModelFn_t pUpdate)
{
    if (m_ModelCreatorMap.contains(appId)) {
        LU_LOG(enLogItemModel, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: try to register AppId 0x%1 twice").arg(strHex4(appId)));
        return false;
    }
    m_ModelCreatorMap.insert(appId, sModelCreator_tag{pCreate, minSize, pUpdate});
    return true;
}

// The numbers are padded to fixed widths so that consecutive log lines align. The model must not
// be null.
QString QLuModelHandler::strModelLine(const QLuBasicModel* pModel) const
{
    return QStringLiteral("with AppId 0x%1 on channel %2 (Id: %3, ParentId: %4, Pos: %5, %6)")
        .arg(strHex4(pModel->GetFunctionCode()))
        .arg(pModel->u16GetChannel(), 3)
        .arg(pModel->GetGuiId(), 5)
        .arg(pModel->GetParentGuiId(), 5)
        .arg(pModel->GetGuiPos(), 3)
        .arg(strClassName(pModel));
}

// Takes the model over: when it returns false, the model has been deleted and the caller must not
// touch it again. On success the model has been initialised, given its final place and added to
// the registry. The order matters, because the cases below change the parent and the position.
bool QLuModelHandler::boDoCommonRegistration(QLuBasicModel* pModel)
{
    const GuiId_t guiId = pModel->GetGuiId();
    const u16_t channel = pModel->u16GetChannel();
    if (guiIdMap().contains(guiId)) {
        LU_LOG(enLogItemModel, enLogModeError,
               QStringLiteral("ERROR: GuiId %1 already used; new model deleted (was AppId: 0x%2, Channel %3, "
                              "ParentId: %4, Pos: %5, %6)")
                   .arg(guiId)
                   .arg(strHex4(pModel->GetFunctionCode()))
                   .arg(channel)
                   .arg(pModel->GetParentGuiId())
                   .arg(pModel->GetGuiPos())
                   .arg(strClassName(pModel)));
        delete pModel;
        return false;
    }
    // Models on cChannelLocal may share that channel, so only the other channels have to be
    // unique.
    if (channel != cChannelLocal && channelMap().contains(channel)) {
        LU_LOG(enLogItemModel, enLogModeError,
               QStringLiteral("channel %1 already used; new model deleted (was AppId 0x%2, Id: %3, ParentId: %4, %5)")
                   .arg(channel)
                   .arg(strHex4(pModel->GetFunctionCode()))
                   .arg(guiId)
                   .arg(pModel->GetParentGuiId())
                   .arg(strClassName(pModel)));
        delete pModel;
        return false;
    }
    // Runs only after both duplicate checks, so a refused model is never initialised.
    boInitNewModel(pModel);
    switch (pModel->enGetModelKind()) {
    case QLuBasicModel::enModelKindCircleList:
        if (m_pMainMenuModel)
            LU_LOG(enLogItemModel, enLogModeError,
                   QStringLiteral("ERROR: Overwriting existing main menu (%1) with new one (%2)")
                       .arg(m_pMainMenuModel->GetGuiId())
                       .arg(guiId));
        // The newest main menu wins; the one before it is only logged and stays registered.
        m_pMainMenuModel = pModel;
        // The main menu is the root of the tree, so its parent and position are forced to 0,
        // whatever the model brought along.
        pModel->SetParentGuiId(0);
        pModel->SetGuiPos(0);
        break;
    case QLuBasicModel::enModelKindMessageDef:
        m_MessageDefList.append(pModel);
        break;
    case QLuBasicModel::enModelKindStatusSymbol:
        // The standard configuration makes the status line before any record arrives.
        if (QLuBasicModel* pStatusLine = std::as_const(*this).pGetSpecialModel(enSpecialModelStatusLine)) {
            pModel->SetParentGuiId(pStatusLine->GetGuiId());
            // This model is not in the registry yet, so the count of the symbols already there is
            // the next free position: the first gets 0, the third gets 2.
            pModel->SetGuiPos(u8_t(iGetSpecialModelCount(enSpecialModelStatusSymbols)));
        }
        break;
    case QLuBasicModel::enModelKindRtrStatus: {
        QLuBasicModel* pStatusLine = std::as_const(*this).pGetSpecialModel(enSpecialModelStatusLine);
        const auto pLink = QLuFamilyRegistry::statusLine().pLinkRtrStatus;
        // A missing status line, a missing link function and a refused link all end in the same
        // warning, and the model is registered all the same.
        if (!pStatusLine || !pLink || !pLink(pStatusLine, pModel))
            LU_LOG(enLogItemModel, enLogModeError, "WARNING: no LuStatusLineModel");
        break;
    }
    default:
        break;
    }
    if (pModel->boIsStartModel()) {
        // A start model with this feature is hung below the primary dummy list instead of the
        // parent it came with. One without the feature is only logged and keeps its place.
        if (pModel->boHasFeature(QLuBasicModel::enFeaturePrimaryFunction)) {
            if (m_pPrimaryModel)
                LU_LOG(enLogItemModel, enLogModeError,
                       QStringLiteral("ERROR: Overwriting old primary function (GuiId %1) with new one (GuiId %2)")
                           .arg(m_pPrimaryModel->GetGuiId())
                           .arg(guiId));
            m_pPrimaryModel = pModel;
            pModel->SetParentGuiId(guiIdOfKey(enSysKeyPrimaryDummyListGuiId));
            pModel->SetGuiPos(0);
        } else {
            LU_LOG(enLogItemModel, enLogModeError,
                   QStringLiteral("ERROR: Model can NOT be primary function model but has GuiId %1 (%2)")
                       .arg(guiId)
                       .arg(strClassName(pModel)));
        }
    }
    // Added only now, so that the registry gets the model with its final parent and position, and
    // so that the symbol count above does not include it.
    m_ModelRegistry.add(pModel);
    LU_LOG(enLogItemModel, enLogModeSpare, QStringLiteral("registered model ") + strModelLine(pModel));
    // After the persistent settings and doInit, before doPreRun starts the model's core.
    if (const auto pAttach = QLuFamilyRegistry::rtrBinding().pAttach; m_pUniRtrInstanceHandler && pAttach)
        pAttach(m_pUniRtrInstanceHandler, pModel);
    return true;
}

bool QLuModelHandler::boRegisterLocalModel(QLuBasicModel* pModel)
{
    // Cleared before the check, so the flag is also reset when the model is refused.
    m_boConfigRunning = false;
    if (guiIdMap().contains(pModel->GetGuiId())) {
        LU_LOG(enLogItemModel, enLogModeError,
               QStringLiteral("ERROR: Model with GuiId %1 already exists (ParentId: %2, Pos: %3, %4)")
                   .arg(pModel->GetGuiId())
                   .arg(pModel->GetParentGuiId())
                   .arg(pModel->GetGuiPos())
                   .arg(strClassName(pModel)));
        return false;
    }
    return boDoCommonRegistration(pModel);
}

// Removes the handler's references but does not delete the model, which stays with the caller.
// Call it while the object is still whole: the log reads its class name and kind, and the
// qobject_cast for the message list would no longer recognise the class from within a base
// destructor.
void QLuModelHandler::deregisterModel(QLuBasicModel* pModel)
{
    LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose,
           QStringLiteral("deregister Model %1 (Id %2, Kind %3)")
               .arg(strClassName(pModel))
               .arg(pModel->GetGuiId())
               .arg(QString::fromLatin1(
                   EnumValToKey(QLuBasicModel::staticMetaObject, "enModelKind_t", pModel->enGetModelKind()))));
    m_MessageDefList.removeAll(pModel);
    m_ModelRegistry.remove(pModel);
    // A model taken out of the handler must not stay reachable as one of its special models.
    m_MessageList.removeAll(qobject_cast<QLuMessageModel*>(pModel));
    for (QLuBasicModel** ppSpecial : {&m_pMainMenuModel, &m_pFocusedModel, &m_pPrimaryModel})
        if (*ppSpecial == pModel)
            *ppSpecial = nullptr;
}

// Some models are kept as pointers, others are looked up by id or function code on each call. The
// result is null when there is no such model, so every caller has to test it.
QLuBasicModel* QLuModelHandler::pGetSpecialModel(enSpecialModel_tag tag) const
{
    switch (tag) {
    case enSpecialModelSystem:
        return m_pSystemModel;
    case enSpecialModelFocused:
        return m_pFocusedModel;
    case enSpecialModelPrimary:
        return m_pPrimaryModel;
    case enSpecialModelMainMenu:
        return m_pMainMenuModel;
    case enSpecialModelMainMenuChild:
        return m_pMainMenuModel ? m_pMainMenuModel->pGetCurrentChild() : nullptr;
    case enSpecialModelTopMessage: {
        QLuMessageModel* pTop = nullptr;
        for (QLuMessageModel* pMessage : m_MessageList) {
            // Only a higher severity replaces the candidate, so among equals the earlier entry
            // wins: with 2, 5, 5 it is the second message.
            if (!pTop || pMessage->enGetSeverity() > pTop->enGetSeverity())
                pTop = pMessage;
        }
        return pTop;
    }
    case enSpecialModelSystemMenu: {
        QLuBasicModel* pModel = guiIdMap().value(guiIdOfKey(enSysKeySystemMenuGuiId), nullptr);
        // The system menu counts only while it hangs directly below the main menu; the same id
        // under another parent gives null.
        return pModel && m_pMainMenuModel && pModel->pGetParentModel() == m_pMainMenuModel ? pModel : nullptr;
    }
    case enSpecialModelDeviceSettings:
        return guiIdMap().value(guiIdOfKey(enSysKeyDeviceSettingsListGuiId), nullptr);
    case enSpecialModelAlarmClock:
        return pGetModelByFunctionCode(cAppIdAlarmClock);
    case enSpecialModelTimer:
        return pGetModelByFunctionCode(cAppIdTimer);
    case enSpecialModelWeeklyTimer:
        return pGetModelByFunctionCode(cAppIdWeeklyTimer);
    case enSpecialModelStatusLine:
        return pGetModelByFunctionCode(cAppIdStatusLine);
    case enSpecialModelDateTime:
        return pGetModelByFunctionCode(cAppIdDateTime);
    case enSpecialModelVersion:
        return pGetModelByFunctionCode(cAppIdVersion);
    case enSpecialModelDeviceBlock:
        return pGetModelByFunctionCode(cAppIdDeviceBlock);
    // There can be several status symbols, so no single model is returned; iGetSpecialModelCount
    // gives their number.
    case enSpecialModelStatusSymbols:
        break;
    }
    return nullptr;
}

// Only the status symbols can be counted. Any other tag logs a warning and gives -1, which a
// caller must not take for a count.
int QLuModelHandler::iGetSpecialModelCount(enSpecialModel_tag tag) const
{
    if (tag == enSpecialModelStatusSymbols)
        return iCountModelsByFunctionCode(cAppIdStatusSymbol);
    LU_LOG(enLogItemModelHandler, enLogModeWarning,
           QStringLiteral("Modelzählung für Spezialmodel %1 wird nicht unterstützt").arg(int(tag)));
    return -1;
}

// Home is the primary function if there is one, otherwise the current child of the main menu. With
// a primary model that lacks the focus the answer is false, even if the menu's child has it.
bool QLuModelHandler::boHomeModelHasFocus() const
{
    const QLuBasicModel* pHome = m_pPrimaryModel;
    if (!pHome && m_pMainMenuModel)
        pHome = m_pMainMenuModel->pGetCurrentChild();
    return pHome && pHome->boHasFocus();
}

void QLuModelHandler::preRunAllModels()
{
    // The system model is called separately because models() does not contain it.
    if (m_pSystemModel)
        m_pSystemModel->preRun();
    for (QLuBasicModel* pModel : models())
        pModel->preRun();
}

void QLuModelHandler::checkConfigAllModels()
{
    for (QLuBasicModel* pModel : models())
        pModel->checkConfig();
}

// Passes a clock change on, first to the controller and then to its model. A model without a
// controller is skipped altogether, and a change of 0 seconds reaches nobody.
void QLuModelHandler::TimeChanged(int seconds)
{
    if (seconds == 0)
        return;
    // A controller that reacts to the new time may change the registry. The system model is
    // not registered, but its controller shows the screen saver's clock.
    QList<QLuBasicModel*> reached = models();
    if (m_pSystemModel)
        reached.prepend(m_pSystemModel);
    // The loop runs over the local list, so a change of the registry does not disturb the
    // iteration; as_const keeps the loop from detaching that list.
    for (QLuBasicModel* pModel : std::as_const(reached)) {
        QLuBasicController* pController = pModel->pGetController();
        if (!pController)
            continue;
        pController->TimeChanged(seconds);
        pModel->TimeChanged(seconds);
    }
}

// Returns the current id and moves on: 60000 on the first call, then 60001. There are 5532 ids
// from there up to the one below cPinCodeGuiId.
GuiId_t QLuModelHandler::u16GetNextLocalGuiId()
{
    return m_u16NextLocalGuiId++;
}

u16_t QLuModelHandler::u16GetNextLocalChannel()
{
    return m_u16NextLocalChannel++;
}

QLuBasicModel* QLuModelHandler::pGetSystemModel()
{
    return m_pSystemModel;
}

// Without a system model v stays as the caller passed it.
void QLuModelHandler::systemValue(int key, QVariant& v, int selector)
{
    if (m_pSystemModel)
        m_pSystemModel->value(key, v, selector, true);
}

bool QLuModelHandler::boIsChannelUsed(u16_t channel)
{
    return channelMap().contains(channel);
}

QLuBasicModel* QLuModelHandler::pGetSpecialModel(int which)
{
    // Without as_const the call would be ambiguous: the int overload fits the non-const object
    // better, the other one fits the enum argument better. A number outside the enum matches no
    // case and gives null.
    return std::as_const(*this).pGetSpecialModel(enSpecialModel_tag(which));
}

int QLuModelHandler::iGetListType(const QLuBasicModel* pModel)
{
    // A direct list has the kind of a zoomed list: only the list itself knows its type.
    if (const int type = QLuFamilyRegistry::iListType(pModel); type >= 0)
        return type;
    // Reached only when the family function gives a negative answer. A null model is treated as
    // the unknown kind and ends at -1, like a model that is no list.
    switch (pModel ? pModel->enGetModelKind() : QLuBasicModel::enModelKindUnknown) {
    case QLuBasicModel::enModelKindCircleList:
        return 0;
    case QLuBasicModel::enModelKindGenericList:
        return 1;
    case QLuBasicModel::enModelKindZoomedList:
        return 2;
    default:
        return -1;
    }
}

// Without a view handler (tests of the model handler alone) the view calls have no receiver.
void QLuModelHandler::linkAndShow(QLuBasicController* pController, enView_t id)
{
    if (QLuViewHandler* pViews = pGetViewHandler())
        pViews->linkAndShow(pController, id);
}

// Null without a view handler. setViewController and updateViewData accept null, so the result can
// be handed to them untested.
QLuBasicView* QLuModelHandler::pGetView(enView_t id)
{
    QLuViewHandler* pViews = pGetViewHandler();
    return pViews ? pViews->pGetView(id) : nullptr;
}

void QLuModelHandler::setViewController(QLuBasicView* pView, QLuBasicController* pController)
{
    if (pView)
        pView->setController(pController);
}

void QLuModelHandler::updateViewData(QLuBasicView* pView, int number)
{
    if (pView)
        pView->updateData(number);
}
