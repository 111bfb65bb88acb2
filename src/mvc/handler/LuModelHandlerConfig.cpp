/*
 * Turns configuration records into registered models and takes a complete set of them through
 * checking, linking and starting. Each record arrives at boCreateModel, which lets the creator
 * registered for its AppId update a model or build one. runConfiguration then checks the whole
 * set, links children to parents and starts it; if a check fails, it clears everything and tries
 * once more with the built-in set from defineStdConfig. m_boIsUserConfig and m_boConfigRunning
 * carry the progress between these calls: a record sets the first and resets the second, and a
 * clear resets both. The system model stands apart, since it is exchanged for a new one rather
 * than deleted with the others.
 */
#include "mvc/handler/LuModelHandler.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

#include <optional>

#include "mvc/basic/LuBasicController.h"
#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/handler/LuViewHandler.h"
#include "mvc/system/LuSystemModel.h"
#include "util/LuLog.h"
#include "util/LuSecrets.h"
#include "util/LuValueKeys.h"

namespace {

// The device-settings list: screen saver, brightness, mute, date and time, versions.
enum : u8_t { cDeviceSettingsEntries = 5 };

// The record of an accepted configuration record; it goes out when the caller's work is done.
void openConfigRecord(std::optional<QLuLogger>& rec, const char* pPrefix, const QLuBasicModel* pModel, size_t minSize,
                      const QByteArray& config)
{
    // Leaving rec empty here also spares the cost of building the masked dump.
    if (!QLuLogHandler::boLogEnabled(enLogItemConfig, enLogModeExtraVerbose))
        return;
    rec.emplace(LU_POS, enLogItemConfig, enLogModeExtraVerbose);
    rec->addText(QString::fromLatin1(pPrefix) + strClassName(pModel) + QLatin1Char(':'));
    rec->addText(QStringLiteral(" minSize=%1,").arg(minSize));
    // The dump keeps the PIN of a PIN-code record hidden.
    rec->addText(QStringLiteral(" Dump=") + (config.isEmpty() ? QString() : QLatin1Char(' ') + strMaskedHex(config))
                 + QStringLiteral(" (%1 bytes);").arg(config.size()));
}
}

// Returns true only when a new model was created and registered. A successful update also returns
// false, so callers can't read false as a failure.
bool QLuModelHandler::boCreateModel(u16_t appId, LChannel_t channel, const QByteArray& config)
{
    // Both flags change before the record is checked, so even a refused record makes this a user
    // configuration: boClearConfig(false) will clear it, and runConfiguration will check the set
    // again instead of returning at once.
    m_boIsUserConfig = true;
    m_boConfigRunning = false;
    const auto itCreator = m_ModelCreatorMap.constFind(appId);
    if (itCreator == m_ModelCreatorMap.constEnd()) {
        LU_LOG(enLogItemConfig, enLogModeSysError,
               QStringLiteral("CONFIG_ERROR: try to create unknown model type; AppId 0x%1").arg(strHex4(appId)));
        return false;
    }
    const sModelCreator_tag creator = itCreator.value();
    // Checked before either creator function sees the data, so both can rely on at least MinSize
    // bytes. With a MinSize of 12, a record of 11 bytes is refused, while 12 or more pass.
    if (size_t(config.size()) < creator.MinSize) {
        LU_LOG(enLogItemModel, enLogModeError,
               QLuString("ERROR: Config-Data to short; AppId: %1, Channel: %2, act len: %3 but MinLen: %4; dump: %5")
                   .argHex(appId)
                   .arg(channel)
                   .arg(int(config.size()))
                   .arg(int(creator.MinSize))
                   .arg(strMaskedHex(config, 0, false, 20)));
        return false;
    }
    std::optional<QLuLogger> rec;
    // The update is tried first. Null, or no update function at all, means that no model took the
    // record, and control falls through to creation.
    if (QLuBasicModel* pUpdated = creator.pUpdateFn ? creator.pUpdateFn(config, channel) : nullptr) {
        openConfigRecord(rec, "update: Cfg=", pUpdated, creator.MinSize, config);
        // A system model updated to a refused channel is exchanged and deleted on the way.
        QPointer<QLuBasicModel> pGuard(pUpdated);
        boPostUpdateModelTasks(pUpdated);
        // If the guard has become null, the updated model was the old system model, and the record
        // is exported for its replacement.
        if (s_sStaticConfig.boExportConfigFiles)
            exportConfigRecord(pGuard ? pUpdated : m_pSystemModel, channel, config);
        return false;
    }
    if (!creator.pCreateFn) {
        LU_LOG(enLogItemConfig, enLogModeSysError,
               QStringLiteral("ERROR: can't create model; AppId 0x%1 (update failed and no create function "
                              "registered)")
                   .arg(strHex4(appId)));
        return false;
    }
    QLuBasicModel* pModel = creator.pCreateFn(config, channel);
    if (!pModel) {
        LU_LOG(enLogItemConfig, enLogModeSysError,
               QStringLiteral("ERROR: create model failed; AppId 0x%1").arg(strHex4(appId)));
        return false;
    }
    openConfigRecord(rec, "new: Cfg=", pModel, creator.MinSize, config);
    if (!boDoCommonRegistration(pModel))
        return false;
    if (s_sStaticConfig.boExportConfigFiles)
        exportConfigRecord(pModel, channel, config);
    return true;
}

// Stored settings are handled before doInit, so the model's own initialisation already finds them.
// The controller follows its model, and the sub-controllers come last. The result is always true.
bool QLuModelHandler::boInitNewModel(QLuBasicModel* pModel)
{
    handlePersistentSettings(pModel);
    pModel->doInit();
    if (QLuBasicController* pController = pModel->pGetController()) {
        pController->doInit();
        pController->initSubControllers();
    }
    return true;
}

// The counterpart of boInitNewModel for a model that already exists. Returns false when the update
// left the model on the refused channel. For a system model that also means an exchange, after
// which pModel must no longer be used.
bool QLuModelHandler::boPostUpdateModelTasks(QLuBasicModel* pModel)
{
    handlePersistentSettings(pModel);
    pModel->doReInit();
    if (QLuBasicController* pController = pModel->pGetController()) {
        pController->doReInit();
        pController->notifySubControllers();
    }
    // Taken now: an exchange of the system model deletes the model.
    const QString line = QStringLiteral("updateded model ") + strModelLine(pModel);
    const u16_t channel = pModel->u16GetChannel();
    bool boResult = true;
    if (channel == cChannelRefused) {
        boResult = false;
        if (pModel->enGetModelKind() == QLuBasicModel::enModelKindSystem) {
            LU_LOG(enLogItemModel, enLogModeError,
                   QStringLiteral("ERROR during system model update: wrong channel; deleting model (ID: %1, '%2')")
                       .arg(pModel->GetGuiId())
                       .arg(strClassName(pModel)));
            createSystemModel();
        }
    } else {
        // The channel is entered again because the update may have given the model a different
        // one.
        m_ModelRegistry.addChannel(channel, pModel);
    }
    LU_LOG(enLogItemModel, enLogModeSpare, line);
    return boResult;
}

// Builds the replacement before the old system model goes, because the power-save value has to be
// carried across. On the first call there is no old model, and an invalid QVariant is handed on
// instead.
void QLuModelHandler::createSystemModel()
{
    QLuSystemModel* pOld = m_pSystemModel;
    QVariant powerSave;
    if (pOld)
        pOld->doValue(enSysKeyPowerSave, powerSave, cNoSelector);
    m_pSystemModel = qobject_cast<QLuSystemModel*>(QLuSystemModel::pGetInstance(QByteArray(), cChannelLocal));
    if (m_pSystemModel) {
        connect(m_pSystemModel, &QLuSystemModel::sigOnChangeDptBacklight, this, &QLuModelHandler::changedDptBacklight);
        connect(m_pSystemModel, &QLuSystemModel::sigOnChangeDptDayNight, this, &QLuModelHandler::changedDptDayNight);
        // Its block holds the user's settings whether or not a configuration names the
        // system function: the model owns it from the start.
        m_PersistentStore.claimPersistentKey(m_pSystemModel);
        handlePersistentSettings(m_pSystemModel);
        // Written after the persistent settings, so the value carried over from the old model wins
        // over a restored one.
        m_pSystemModel->doSetVal(enSysKeyPowerSave, powerSave, cNoSelector);
        m_pSystemModel->updateBacklight();
    }
    // The channel entries go before the delete, otherwise the channel map would keep pointers to a
    // deleted model.
    m_ModelRegistry.removeChannelEntries(pOld);
    delete pOld;
}

// A value that does not convert to a number gives 0, which as a parent GuiId means "no parent".
GuiId_t QLuModelHandler::guiIdOfKey(int key) const
{
    QVariant v;
    return GuiId_t(value(key, v, cNoSelector).toUInt());
}

void QLuModelHandler::registerStdModel(QLuBasicModel* pModel)
{
    if (!boRegisterLocalModel(pModel))
        delete pModel;
}

// Builds the standard set on top of whatever is registered, so callers clear first. The order of
// the steps is fixed, because this function draws nine GuiIds from the local counter: status line,
// system menu entry, device lock list, device lock entry and five device settings. Moving a draw
// would shift the ids of those that follow.
void QLuModelHandler::defineStdConfig()
{
    // A built-in entry whose family is not part of the program stays empty; its GuiId stays
    // taken so that the other standard models keep theirs.
    auto entry = [this](QLuFamilyRegistry::enStdList_t list, GuiId_t parentGuiId, u8_t pos) {
        const GuiId_t guiId = u16GetNextLocalGuiId();
        if (QLuFamilyRegistry::LocalFn_t pCreate = QLuFamilyRegistry::pStdEntryFn(list, pos))
            registerStdModel(pCreate(this, guiId, parentGuiId, pos));
    };
    defineStdMessages();
    // These three ids come from keys, not from the counter, so the system model has to exist by
    // now. They are read up front because they also serve as parent ids further down.
    const GuiId_t mainMenu = guiIdOfKey(enSysKeyMainMenuGuiId);
    const GuiId_t systemMenu = guiIdOfKey(enSysKeySystemMenuGuiId);
    const GuiId_t deviceSettings = guiIdOfKey(enSysKeyDeviceSettingsListGuiId);
    const QLuFamilyRegistry::sStdLists_t& lists = QLuFamilyRegistry::stdLists();
    // Sets the title key and returns the same list, so the call can be nested inside
    // registerStdModel and the title is in place before registration.
    auto titled = [](QLuBasicModel* pList, int titleKey) {
        pList->setVal(enKeyTitleKey, titleKey, cNoSelector, true);
        return pList;
    };
    // A program without the list families has no standard lists.
    if (QLuFamilyRegistry::CircleFn_t pMainMenu = QLuFamilyRegistry::pMainMenuFn())
        registerStdModel(pMainMenu(mainMenu, enMhKeyTitleCircleMenu));
    if (lists.pGeneric)
        registerStdModel(titled(lists.pGeneric(this, systemMenu, mainMenu, 0, enPixKmSystem), enMhKeyTitleSystemMenu));
    if (lists.pDummy)
        registerStdModel(lists.pDummy(this, guiIdOfKey(enSysKeyPrimaryDummyListGuiId)));
    // A program without the status bar family has no status line; its GuiId stays taken
    // so that the other standard models keep theirs.
    const GuiId_t statusLine = u16GetNextLocalGuiId();
    if (const auto pStatusLine = QLuFamilyRegistry::statusLine().pCreate)
        registerStdModel(pStatusLine(this, statusLine, 0));
    if (lists.pGeneric)
        registerStdModel(titled(lists.pGeneric(this, deviceSettings, systemMenu, 0, 0), enMhKeyTitleDeviceSettings));
    // Position 1 in the system menu. The device settings list holds position 0 and the device lock
    // list position 2, giving the unbroken 0, 1, 2 that checkTree demands.
    entry(QLuFamilyRegistry::enStdListSystemMenu, systemMenu, 1);
    const GuiId_t deviceLockList = u16GetNextLocalGuiId();
    if (lists.pZoomed)
        registerStdModel(titled(lists.pZoomed(this, deviceLockList, systemMenu, 2), enMhKeyTitleDeviceLock));
    entry(QLuFamilyRegistry::enStdListDeviceLock, deviceLockList, 0);
    for (u8_t pos = 0; pos < cDeviceSettingsEntries; ++pos)
        entry(QLuFamilyRegistry::enStdListDeviceSettings, deviceSettings, pos);
    LU_LOG(enLogItemModelHandler, enLogModeNormal, "loading standard config finished");
    readAllPersistentSettings();
    // Reset last, so that boClearConfig(false) leaves the standard set alone. A later record
    // through boCreateModel sets the flag again, as happens when a test configuration adds its
    // records.
    m_boIsUserConfig = false;
}

// The order matters: linking looks parents up by GuiId, so checkConsistence must first have shown
// that ids are unique and parents exist. When checkTree fails, the models are already linked and
// pre-run.
bool QLuModelHandler::boCheckAndPrepare()
{
    for (QLuBasicModel* pModel : models())
        pModel->doConfigComplete();
    if (!checkConsistence())
        return false;
    prepareModels();
    return checkTree();
}

// With boStart false the set only counts as running; views, focus and time-out stay untouched.
void QLuModelHandler::startConfiguration(bool boStart)
{
    m_boConfigRunning = true;
    if (!boStart)
        return;
    resetViews();
    focusHome(true, true);
    startTimeout();
}

void QLuModelHandler::resetViews()
{
    if (QLuViewHandler* pViews = pGetViewHandler())
        pViews->resetViews();
}

// Does nothing while a configuration is running. There is one fallback: if the standard set fails
// too, m_boConfigRunning stays false and its models remain registered, so a later call starts over
// with them.
void QLuModelHandler::runConfiguration(bool boStart)
{
    if (m_boConfigRunning)
        return;
    if (m_boIsUserConfig)
        cleanupPersistentSettings();
    if (boCheckAndPrepare()) {
        startConfiguration(boStart);
        LU_LOG(enLogItemModelHandler, enLogModeSpare, "configuration running successful");
        return;
    }
    LU_LOG(enLogItemModelHandler, enLogModeSysError, "ERROR: Konfiguration fehlerhaft: Konsistenz");
    // Clears with true because the failed set may itself be the standard one, which
    // boClearConfig(false) would keep. Without the clear, the standard models would join the
    // rejected ones.
    boClearConfig(true);
    defineStdConfig();
    if (boCheckAndPrepare()) {
        startConfiguration(boStart);
        LU_LOG(enLogItemModelHandler, enLogModeNormal, "standard configuration running successful");
        return;
    }
    LU_LOG(enLogItemModelHandler, enLogModeSysDevError, "ERROR: Standard-Konfiguration fehlerhaft: Konsistenz");
}

// Stops at the first faulty model, though that model can log both a double id and an unknown
// AppId.
bool QLuModelHandler::checkConsistence() const
{
    QSet<GuiId_t> seen;
    bool boOk = true;
    for (const QLuBasicModel* pModel : models()) {
        const GuiId_t guiId = pModel->GetGuiId();
        if (seen.contains(guiId)) {
            LU_LOG(enLogItemConfig, enLogModeSysError,
                   QStringLiteral("CONFIG_ERROR: double GUI-ID %1 (%2)").arg(guiId).arg(strClassName(pModel)));
            boOk = false;
        }
        seen.insert(guiId);
        const FunctionCode_t appId = pModel->GetFunctionCode();
        // AppIds from 0xFFF0 up pass without a creator: 0xFFF1 is accepted as it is, while 0xC011
        // needs an entry in the creator map.
        if (appId < cAppIdLocal && !m_ModelCreatorMap.contains(appId)) {
            LU_LOG(enLogItemConfig, enLogModeSysError,
                   QStringLiteral("CONFIG_ERROR: try to create unknown model; AppId 0x%1 Id: %2, '%3' Channel %4")
                       .arg(strHex4(appId))
                       .arg(guiId)
                       .arg(strClassName(pModel))
                       .arg(pModel->u16GetChannel()));
            boOk = false;
        }
        if (!boOk)
            return false;
    }
    // Parent 0 marks a top-level model and is not looked up.
    for (const QLuBasicModel* pModel : models()) {
        const GuiId_t parentGuiId = pModel->GetParentGuiId();
        if (parentGuiId != 0 && !guiIdMap().contains(parentGuiId)) {
            LU_LOG(enLogItemConfig, enLogModeSysError,
                   QStringLiteral("CONFIG_ERROR: parent-GUI-ID %1 does not exist (GuiId: %2; %3) Channel %4")
                       .arg(parentGuiId)
                       .arg(pModel->GetGuiId())
                       .arg(strClassName(pModel))
                       .arg(pModel->u16GetChannel()));
            return false;
        }
    }
    return true;
}

// Requires the children of each parent to hold the positions 0 to n-1, each exactly once.
// Top-level models are exempt, so their positions may repeat or leave gaps.
bool QLuModelHandler::checkTree() const
{
    QList<GuiId_t> parents;
    for (const QLuBasicModel* pModel : models()) {
        if (!parents.contains(pModel->GetParentGuiId()))
            parents.append(pModel->GetParentGuiId());
    }
    for (const GuiId_t parent : std::as_const(parents)) {
        if (parent == 0)
            continue;
        QList<int> positions;
        for (const QLuBasicModel* pModel : models()) {
            if (pModel->GetParentGuiId() == parent)
                positions.append(pModel->GetGuiPos());
        }
        std::sort(positions.begin(), positions.end());
        // After sorting, each position must equal its index, which catches gaps and duplicates
        // alike. For 0, 1, 3 the check fails at k = 2 and logs 3; for 0, 1, 1 it fails at k = 2
        // and logs 1.
        for (int k = 0; k < positions.size(); ++k) {
            if (positions.at(k) != k) {
                LU_LOG(enLogItemConfig, enLogModeSysError,
                       QStringLiteral("CONFIG_ERROR: wrong position (%2) at parent-Id %1")
                           .arg(parent)
                           .arg(positions.at(k)));
                return false;
            }
        }
    }
    return true;
}

void QLuModelHandler::prepareModels()
{
    for (QLuBasicModel* pModel : models()) {
        const GuiId_t parentGuiId = pModel->GetParentGuiId();
        if (parentGuiId == 0)
            continue;
        if (QLuBasicModel* pParent = pGetModelByGuiId(parentGuiId))
            pModel->SetParentModel(pParent);
    }
    // Runs only after the loop has linked the whole set, so a model can reach its parent here
    // whatever the order of registration.
    preRunAllModels();
    checkConfigAllModels();
}

void QLuModelHandler::deleteModels()
{
    // Focus and views let go of the models while these still exist.
    setFocus(nullptr, false);
    resetViews();
    // Takes the first entry anew each time, since deregistering changes the list and an iterator
    // would not survive that. The loop relies on deregisterModel removing the model from models().
    while (!models().isEmpty()) {
        QLuBasicModel* pModel = models().first();
        deregisterModel(pModel);
        delete pModel;
    }
    m_ModelRegistry.clear();
    // These lists hold plain pointers, so they are just emptied; nothing is deleted through them.
    m_MessageDefList.clear();
    m_MessageList.clear();
}

// Returns false, with nothing changed, when the standard set is loaded and boClearAlways is false.
// Otherwise it leaves a fresh system model and no configuration, so the caller has to define one
// next.
bool QLuModelHandler::boClearConfig(bool boClearAlways)
{
    // Reads the members at the time of each call, so the closing record shows the state after the
    // reset.
    auto logState = [this, boClearAlways](const char* pText) {
        LU_LOG(enLogItemModelHandler, enLogModeVerbose,
               QString::fromLatin1(pText).arg(
                   QString::fromLatin1(EnumValToKey(staticMetaObject, "enState_t", m_enState)),
                   QString::fromLatin1(EnumValToKey(staticMetaObject, "enDisplayState_t", m_enDisplayState)),
                   QString::number(int(m_boIsUserConfig)), QString::number(int(boClearAlways))));
    };
    if (!m_boIsUserConfig && !boClearAlways) {
        logState("boClearConfig ignored; state %1, DispState %2, m_boIsUserConfig %3, _boClearAlways %4");
        return false;
    }
    m_boIsUserConfig = false;
    m_boConfigRunning = false;
    deleteModels();
    resetState();
    createSystemModel();
    QVariant layout;
    // Reads the layout and writes the same value back, so that the handling behind setVal runs
    // again with the new system model in place.
    value(enSysKeyLayout, layout, cNoSelector);
    setVal(enSysKeyLayout, layout, cNoSelector);
    logState("boClearConfig finished; state %1, DispState %2, m_boIsUserConfig %3, _boClearAlways %4");
    return true;
}

// Neither branch clears earlier models or runs the result; both are left to the caller. A number
// without a registered function gets the standard set instead.
void QLuModelHandler::defineStaticConfig(int number, const char* file, int line, const char* function)
{
    if (QLuFamilyRegistry::StaticConfigFn_t pDefine = QLuFamilyRegistry::pStaticConfigFn(number)) {
        pDefine(*this, file, line, function);
        return;
    }
    LU_LOG(enLogItemConfig, enLogModeError,
           QStringLiteral("static configuration %1 is not available; defining the standard configuration").arg(number));
    defineStdConfig();
}

// LU_POS supplies the file, line and function arguments at the place where it stands, so each
// wrapper passes its own position on to the defining function.
void QLuModelHandler::staticConfig0()
{
    defineStaticConfig(0, LU_POS);
}

void QLuModelHandler::staticConfig1()
{
    defineStaticConfig(1, LU_POS);
}

void QLuModelHandler::staticConfig2()
{
    defineStaticConfig(2, LU_POS);
}

void QLuModelHandler::staticConfig3()
{
    defineStaticConfig(3, LU_POS);
}

void QLuModelHandler::staticConfig4()
{
    defineStaticConfig(4, LU_POS);
}

void QLuModelHandler::staticConfig5()
{
    defineStaticConfig(5, LU_POS);
}
