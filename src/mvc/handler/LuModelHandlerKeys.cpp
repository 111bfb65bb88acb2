/*
 * Answers the handler's key-based reads and writes, keeps its settings and its two states, and
 * resets them. Keys from enSysKeyFirst up are passed to the system model; lower keys are read
 * through doValueChain and doValue and cannot be written. State changes go through setState and
 * setDisplayState, which log both states together. The timeouts in s_sStaticConfig hold their
 * configured values only after readSettingsOnce has run.
 */
#include "mvc/handler/LuModelHandler.h"

#include <QSettings>

#include <algorithm>
#include <iterator>

#include "mvc/basic/LuMvcProtocol.h"
#include "mvc/msg/LuMessageMVC.h"
#include "mvc/system/LuSystemModel.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"
#include "util/LuValueKeys.h"

using namespace LuMvcProtocol;

namespace {
// Nesting depths of the handler's own value and setVal calls (GUI thread only).
int s_iValueDepth = 0;
// Counted apart from the reads, so a write that reads values back on its way does not use up the
// depth allowed for writing.
int s_iSetValDepth = 0;

enum : int { cDumpFlagState = 4 };

const char* stateKey(QLuModelHandler::enState_t state)
{
    return EnumValToKey(QLuModelHandler::staticMetaObject, "enState_t", state);
}

const char* displayStateKey(QLuModelHandler::enDisplayState_t state)
{
    return EnumValToKey(QLuModelHandler::staticMetaObject, "enDisplayState_t", state);
}
}

QLuModelHandler::sStaticConfig_t QLuModelHandler::s_sStaticConfig;
// The values are positional: moving a member within the struct would silently give it another
// member's default.
const QLuModelHandler::sStaticConfig_t QLuModelHandler::s_sStaticConfigDefault = {false, false, true,  500,
                                                                                  20000, 15000, 15000, 60000};
bool QLuModelHandler::s_boConfigRead = false;

void QLuModelHandler::readSettingsOnce()
{
    if (s_boConfigRead)
        return;
    // Set before the reading starts, so a nested call returns at once and a later call does not
    // overwrite the settings in use.
    s_boConfigRead = true;
    // The defaults go in first, so an entry that readSetting leaves alone keeps its default.
    s_sStaticConfig = s_sStaticConfigDefault;
    readSettings();
}

void QLuModelHandler::readSettings()
{
    QSettings& s = *pGetIniSettings();
    // The group prefixes every key up to endGroup(), as in "ModelHandler/i32OperationTimeout".
    // Left open, it would also prefix whatever is read later through the same settings object.
    s.beginGroup(QStringLiteral("ModelHandler"));
    readSetting(s, "boGrabPixOnMenuRel", s_sStaticConfig.boGrabPixOnMenuRel);
    readSetting(s, "boExportConfigFiles", s_sStaticConfig.boExportConfigFiles);
    readSetting(s, "boIgnorePowerEvents", s_sStaticConfig.boIgnorePowerEvents);
    readSetting(s, "u32EventLiveTime", s_sStaticConfig.u32EventLiveTime);
    readSetting(s, "i32OperationTimeout", s_sStaticConfig.i32OperationTimeout);
    readSetting(s, "i32PidDownloadTimeout", s_sStaticConfig.i32PidDownloadTimeout);
    readSetting(s, "i32ConfigClearTimeout", s_sStaticConfig.i32ConfigClearTimeout);
    readSetting(s, "i32InitialConfigClearTimeout", s_sStaticConfig.i32InitialConfigClearTimeout);
    s.endGroup();
}

// The result is written into the caller's v and returned as a reference to it. An invalid variant
// means that nobody answered the key, which is logged.
QVariant& QLuModelHandler::value(int key, QVariant& v, Selector_t sel) const
{
    DepthGuard depth(s_iValueDepth);
    if (depth.boRefused()) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError, "DEV_ERROR: excessive recursive calling of value function");
        return v;
    }
    // Emptied only after the depth check: a refused call hands v back with its old content, while
    // an accepted one cannot pass old content off as an answer.
    v = QVariant();
    if (key >= enSysKeyFirst) {
        // Without a system model v stays invalid, so a system key is then logged like an unknown
        // one.
        if (m_pSystemModel)
            m_pSystemModel->value(key, v, sel, true);
    } else {
        doValueChain(key, v, sel);
    }
    if (!v.isValid())
        logWrongKey(key, "QLuModelHandler", sel);
    return v;
}

bool QLuModelHandler::setVal(int key, const QVariant& v, Selector_t sel)
{
    DepthGuard depth(s_iSetValDepth);
    if (depth.boRefused()) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError, "DEV_ERROR: excessive recursive calling of setVal function");
        return false;
    }
    // The conditions are tested from left to right, so the system model is asked only for its own
    // keys and only when it exists. The handler's own keys, such as the titles, end as refused and
    // logged.
    const bool boTaken = key >= enSysKeyFirst && m_pSystemModel && m_pSystemModel->setVal(key, v, sel, true);
    if (!boTaken)
        logWrongKey(key, "QLuModelHandler", sel);
    return boTaken;
}

// An unknown key leaves v as it came; value() relies on this, having emptied it before. The titles
// are translated at each call and so follow the translator installed at that moment.
QVariant& QLuModelHandler::doValue(int key, QVariant& v, Selector_t sel) const
{
    switch (key) {
    // The highest severity in the list counts: 2, 5 and 3 give 5. An empty list gives 0, which is
    // still a valid answer.
    case enMhKeyMsgSeverity: {
        int severity = 0;
        for (const QLuMessageModel* pMessage : m_MessageList)
            severity = std::max(severity, int(pMessage->enGetSeverity()));
        v = severity;
        break;
    }
    case enMhKeyVersionCount:
        v = int(m_VersionMap.size());
        break;
    case enMhKeyVersionDevice:
    case enMhKeyVersionText:
        // The selector is the position in the map's iteration order. With three entries 0 to 2 are
        // answered; 3 or a negative selector leaves v invalid.
        if (sel >= 0 && sel < int(m_VersionMap.size())) {
            const QPair<QString, QString>& entry = std::next(m_VersionMap.cbegin(), sel).value();
            v = key == enMhKeyVersionDevice ? entry.first : entry.second;
        }
        break;
    case enMhKeyTitleCircleMenu:
        v = tr("Kreismenü", "Std-Config: Bezeichnung Liste Kreismenü");
        break;
    case enMhKeyTitleSystemMenu:
        v = tr("System", "Std-Config: Bezeichnung Liste Systemmenü");
        break;
    case enMhKeyTitleDeviceLock:
        v = tr("Gerätesperre", "Std-Config: Bezeichnung Liste Gerätesperre/Putzsperre");
        break;
    case enMhKeyTitleSequences:
        v = tr("Sequenzaktor", "Std-Config: Bezeichnung Liste Sequenzen");
        break;
    case enMhKeyTitleSequenceSteps:
        v = tr("schritt-liste", "Bezeichnung Liste Sequenzen-Schritte");
        break;
    case enMhKeyTitleDeviceSettings:
        v = tr("Geräteeinstellungen", "Std-Config: Bezeichnung Liste Geräteeinstellungen");
        break;
    case enMhKeyTitleSetpoints:
        v = tr("Sollwerte", "System/RTR: Bezeichnung Liste der Sollwerte");
        break;
    case enMhKeyTitleActions:
        v = tr("Aktion", "Szenen Aktor Liste der Aktionen");
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuModelHandler::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The qualified call takes this class's doValue even if a derived class overrides it.
    return QLuModelHandler::doValue(key, v, sel);
}

// All calls share one static variant. In valueOf(a) == valueOf(b) both sides would be the same
// object and compare equal whatever the keys hold.
QVariant& QLuModelHandler::valueOf(int key, Selector_t sel) const
{
    // Callers copy the result before the next call.
    static QVariant s_value;
    // value() leaves its argument untouched when the nesting is too deep; without this line the
    // previous key's answer would come back.
    s_value = QVariant();
    return value(key, s_value, sel);
}

QString& QLuModelHandler::dump(QString& out, int flags) const
{
    QLuObject::dump(out, flags);
    // The flags are a bit mask: 4 and 5 add the state text, 3 yields the base class's dump alone.
    if (!(flags & cDumpFlagState))
        return out;
    out += QString::fromLatin1(stateKey(m_enState));
    out += QStringLiteral(", ");
    out += QString::fromLatin1(displayStateKey(m_enDisplayState));
    if (boIsBusy())
        out += QStringLiteral(", BUSY");
    if (m_boCleaningLock)
        out += QStringLiteral(", Putzsperre");
    if (m_pOperationTimeout && m_pOperationTimeout->isActive())
        out += QStringLiteral(", OpTimeout in %1 ms").arg(m_pOperationTimeout->msecsToExpiry());
    if (m_pSysTimeout && m_pSysTimeout->isActive())
        out += QStringLiteral(", SysTimeout in %1 ms").arg(m_pSysTimeout->msecsToExpiry());
    if (m_pConfigTimeout && m_pConfigTimeout->isActive())
        out += QStringLiteral(", CfgTimeout %1 ms").arg(m_pConfigTimeout->msecsToExpiry());
    return out;
}

QString QLuModelHandler::strDownloadStatus() const
{
    // The placeholders skip %2. A single arg() call fills them in rising order, so the second
    // value lands at %3 and the eighth at %9; it also keeps a percent sign in the dump text from
    // being taken as a placeholder.
    return QStringLiteral("%1, %3 (TiO %4), Succ %5 (err %6, inf %7), clear %8, run %9")
        .arg(dumpString(QString(), cDumpFlagState),
             QString::fromLatin1(EnumValToKey(QLuMsg::staticMetaObject, "enMsgType_t", m_enConfigMsgType)),
             QString::number(int(m_boMinDispTimeOver)), QString::number(int(m_boPidDownloadDone)),
             QString::number(m_u16PidDownloadErrorCode), QString::number(m_u32PidDownloadErrorInfo),
             QString::number(int(m_boServiceClear)), QString::number(int(m_boServiceRun)));
}

void QLuModelHandler::setState(enState_t state)
{
    m_enState = state;
    LU_LOG(enLogItemModelHandler, enLogModeNormal,
           QStringLiteral("ModelHandler: set state to %1 (display state %2)")
               .arg(QString::fromLatin1(stateKey(m_enState)), QString::fromLatin1(displayStateKey(m_enDisplayState))));
}

void QLuModelHandler::setDisplayState(enDisplayState_t state)
{
    m_enDisplayState = state;
    LU_LOG(enLogItemModelHandler, enLogModeNormal,
           QStringLiteral("ModelHandler: set display state to %1 (state %2)")
               .arg(QString::fromLatin1(displayStateKey(m_enDisplayState)), QString::fromLatin1(stateKey(m_enState))));
    // Any display state but the message one ends the cleaning lock. Code that sets the lock must
    // therefore do so after its call to setDisplayState, as setOrResumeFocus does.
    if (state != enDisplayStateMessage)
        m_boCleaningLock = false;
}

// The models are only forgotten, not deleted or told that they lose the focus. Neither of the two
// states changes here.
void QLuModelHandler::resetState()
{
    m_OperationEventQueue.clearBusyMark();
    m_pFocusedModel = nullptr;
    m_pLastFocusedModel = nullptr;
    m_pMainMenuModel = nullptr;
    m_pPrimaryModel = nullptr;
    // Counting starts afresh, so local ids and channels handed out before can come up again.
    m_u16NextLocalGuiId = cFirstLocalGuiId;
    m_u16NextLocalChannel = cFirstLocalChannel;
    // A timer left running could fire after the pointers are gone and send the focus to a home
    // position that no longer exists.
    for (QLuTimer* pTimer : {m_pOperationTimeout, m_pSysTimeout, m_pConfigTimeout}) {
        if (pTimer && pTimer->isActive())
            pTimer->stop();
    }
}

// Puts the values reported by strDownloadStatus back to those of no download. The configuration
// timer is not touched.
void QLuModelHandler::clearDownloadData()
{
    LU_LOG(enLogItemModelHandler, enLogModeSpare, "clearDownloadData");
    m_strPidFile.clear();
    m_enConfigMsgType = QLuMsg::enMsgTypeNone;
    m_boMinDispTimeOver = false;
    m_boPidDownloadDone = false;
    m_boServiceClear = false;
    m_boServiceRun = false;
    m_u16PidDownloadErrorCode = 0;
    m_u32PidDownloadErrorInfo = 0;
}

void QLuModelHandler::applyModelLanguage(QLuBasicModel* pModel)
{
    if (!pModel)
        return;
    QLuBasicModel* pSource = pModel;
    // Climbs to the ancestor directly below the circle list, whose language counts for everything
    // under it. For list > A > B > pModel the source is A; a model directly below the list is its
    // own source.
    while (pSource->pGetParentModel()
           && pSource->pGetParentModel()->enGetModelKind() != QLuBasicModel::enModelKindCircleList)
        pSource = pSource->pGetParentModel();
    // The climb ended at a root without meeting a circle list: the display language stays as it
    // is.
    if (!pSource->pGetParentModel())
        return;
    QVariant language;
    pSource->value(enKeyLanguage, language, cNoSelector, true);
    // An entry without a language of its own is shown in the system language.
    if (language.toString().isEmpty())
        value(enSysKeySysLanguage, language, cNoSelector);
    setVal(enSysKeyLanguage, language, 1);
}
