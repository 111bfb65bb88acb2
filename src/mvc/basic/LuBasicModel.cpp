/*
 * Provides the default behaviour of a function's model: answers to the common keys, the tree of
 * parents and children, focus state, channel assignment and configuration checks. A controller
 * passes on keys it can't answer itself, while some answers here, such as the own title, ask the
 * controller in turn; the depth guards stop such calls from running in circles. SetParentModel
 * links a model into the tree under its GUI position and the destructor removes it again. The
 * checks only log what doesn't fit and leave the model as it is, and they need the tree to be
 * linked beforehand.
 */
#include "mvc/basic/LuBasicModel.h"

#include <algorithm>
#include <initializer_list>

#include "core/LuMvcServices.h"
#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuMvcProtocol.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

using namespace LuMvcProtocol;

namespace {
// Calls running at the moment, through all models (GUI thread only).
int s_iReadDepth = 0;
// Separate from the counters of the controllers, so a call that bounces between model and
// controller is counted on both sides.
int s_iWriteDepth = 0;

// cChannelLocal marks a model that still waits for its channel; cChannelRefused marks one whose
// requested channel was already in use. CheckChannelChange moves a model from the first to a real
// channel or to the second.
enum : u16_t { cChannelLocal = 999, cChannelRefused = 0xFFFF };
// The title icon of a function that is not enabled (enPixListLock).
enum : int { cIconListLock = 12003 };

}

// The parent object is not the parent in the function tree: m_pParentModel stays null until
// SetParentModel, and the controller until setController.
QLuBasicModel::QLuBasicModel(QObject* parent, const QByteArray& config, u16_t channel)
    : QLuObject(parent)
    , m_pController(nullptr)
    , m_pParentModel(nullptr)
    , m_boFocus(false)
    , m_u16Channel(channel)
    , m_config(config)
{ }

// Deletes the data points, which the model owns, and takes itself out of the tree; children are
// left as orphans, not deleted.
QLuBasicModel::~QLuBasicModel()
{
    qDeleteAll(m_DataPoints);
    m_DataPoints.clear();
    // The tree links do not own: whichever end goes first leaves the other without a dangling link.
    // (No virtual calls here: the derived parts are gone, so the position is looked up by value.)
    if (m_pParentModel) {
        // key() gives 0 when this model is not in the map, and 0 can also be a sibling's position.
        // The comparison on the next line keeps that sibling from being removed.
        const u8_t pos = m_pParentModel->m_children.key(this, 0);
        if (m_pParentModel->m_children.value(pos, nullptr) == this)
            m_pParentModel->m_children.remove(pos);
    }
    for (QLuBasicModel* pChild : std::as_const(m_children))
        pChild->m_pParentModel = nullptr;
}

// Keys below enSysKeyFirst go to the class chain, the others to the system values. The controller
// and its sub-controllers are not asked first, so a caller who wants their answers must start at
// the controller. A refused call returns v unchanged.
QVariant& QLuBasicModel::value(int key, QVariant& v, Selector_t sel, bool warn) const
{
    DepthGuard depth(s_iReadDepth);
    if (depth.boRefused()) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError, "DEV_ERROR: excessive recursive calling of value function");
        return v;
    }
    // An old value in v would pass for an answer and hide an unknown key.
    v = QVariant();
    if (key < enSysKeyFirst)
        doValueChain(key, v, sel);
    else
        systemValue(key, v, sel);
    if (warn && !v.isValid())
        logWrongKey(key, metaObject()->className(), sel);
    return v;
}

// False means that the key was not taken or that the depth guard refused the call; only the first
// case is reported through logWrongKey.
bool QLuBasicModel::setVal(int key, const QVariant& v, Selector_t sel, bool warn)
{
    DepthGuard depth(s_iWriteDepth);
    if (depth.boRefused()) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError, "DEV_ERROR: excessive recursive calling of setVal function");
        return false;
    }
    const bool boTaken = key < enSysKeyFirst ? doSetValChain(key, v, sel) : systemSetVal(key, v, sel);
    if (warn && !boTaken)
        logWrongKey(key, metaObject()->className(), sel);
    return boTaken;
}

// Last stop of the chain, with defaults for the common keys. An unknown key leaves v invalid,
// which lets value() report it.
QVariant& QLuBasicModel::doValue(int key, QVariant& v, Selector_t sel) const
{
    // For these keys the key names the row and the selector the field within it. A row starts out
    // with an empty text and 0 for icons and sizes; other selectors stay invalid.
    if (key >= enKeyFirstListRow && key <= enKeyLastListRow) {
        switch (sel) {
        case enKeyRowText:
            v = QString();
            break;
        case enKeyRowLeftIcon:
        case enKeyRowLeftSize:
        case enKeyRowRightIcon:
        case enKeyRowRightSize:
            v = 0;
            break;
        default:
            break;
        }
        return v;
    }
    switch (key) {
    // Asks the controller, not this model, so that an active sub-controller can supply its own
    // title; if nobody there answers, the request for enKeyTitle comes back to this model's chain.
    // Without a controller v stays invalid.
    case enKeyOwnTitle:
        if (m_pController)
            m_pController->value(enKeyTitle, v, cNoSelector, true);
        break;
    // A model without a parent answers with an empty string, which is valid and so isn't logged as
    // a wrong key.
    case enKeyParentTitle:
        if (m_pParentModel)
            m_pParentModel->value(enKeyTitle, v, cNoSelector, true);
        else
            v = QString();
        break;
    case enKeyIsStartModel:
        v = boIsStartModel();
        break;
    case enKeyIsInDirectList:
        v = boIsInDirectList();
        break;
    case enKeyEnableIndex:
        v = boHasFeature(enFeatureFreigabe) ? 1 : -1;
        break;
    case enKeyEnabled:
        v = boIstFreigegeben();
        break;
    case enKeyStateMark:
    case enKeyStatusIcon:
    case enKeyStatusIconAttr:
    case enKeyTitleIconAttr:
        v = 0;
        break;
    // The scheme number is shifted by 16: scheme 2 is answered as 18.
    case enKeyColorScheme:
    case enKeyTopLineColor:
        v = int(u8GetColorScheme()) + 16;
        break;
    // Missing authorisation comes first and gives 3, whatever the other states are. Otherwise an
    // enabled function, or one in a sub-state, gives 0 and a disabled one 1.
    case enKeyOperationMode:
        if (!boIsAuthorised())
            v = 3;
        else if (boIstFreigegeben() || (m_pController && m_pController->boIsInSubState()))
            v = 0;
        else
            v = 1;
        // The selector names the data point to read.
        break;
    case enKeyDataPointValue:
        getDataPointValue(sel, v);
        break;
    case enKeyWithScrollBar:
        v = false;
        break;
    case enKeyStatusText:
        v = QString();
        break;
    case enKeyStatusColor:
    case enKeyTitleColor:
        v = 3;
        break;
    case enKeyTitleIcon:
        v = boIstFreigegeben() ? 0 : int(cIconListLock);
        break;
    case enKeyChildCount:
        v = childCount();
        break;
    case enKeyHasChildren:
        v = childCount() > 0;
        break;
    default:
        break;
    }
    return v;
}

bool QLuBasicModel::doSetVal(int, const QVariant&, Selector_t)
{
    return false;
}

// Answers for this class alone, without virtual dispatch. A derived class has to override this
// method as well as doValue for its answers to be found by value().
QVariant& QLuBasicModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    return QLuBasicModel::doValue(key, v, sel);
}

QVariant& QLuBasicModel::valueOf(int key, Selector_t sel) const
{
    // One for all models: callers convert the result before the next call.
    static QVariant s_value;
    // Cleared because value() returns its argument untouched when the depth guard refuses; the
    // last result would otherwise be handed out again.
    s_value = QVariant();
    return value(key, s_value, sel, true);
}

bool QLuBasicModel::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return QLuBasicModel::doSetVal(key, v, sel);
}

bool QLuBasicModel::boPersistentConfigured() const
{
    return true;
}

void QLuBasicModel::PrepareWritePersistentSettings() { }

bool QLuBasicModel::boOverwritePersistentData() const
{
    return false;
}

// Joins channel, class name and both GUI ids, for example 12_QLuActuatorSetupModel_5_2 for channel
// 12, id 5 and parent id 2. The class name is that of the actual object. If any of the four parts
// changes, the key changes too and no longer matches the stored block.
QString QLuBasicModel::strGetPersistentKey() const
{
    return QStringLiteral("%1_%2_%3_%4")
        .arg(u16GetChannel())
        .arg(QString::fromLatin1(metaObject()->className()))
        .arg(GetGuiId())
        .arg(GetParentGuiId());
}

void QLuBasicModel::updatePersistentRecord() { }

// Accepts any record; a model whose stored values depend on its configuration has to compare the
// two in an override.
bool QLuBasicModel::boPersistentDataCompatible(const QByteArray&) const
{
    return true;
}

void QLuBasicModel::writePersistentData() { }

// False reports that no record was read, the right answer for a model that stores nothing.
bool QLuBasicModel::readPersistentRecord(QByteArray&)
{
    return false;
}

void QLuBasicModel::applyPersistentData(QByteArray&) { }

// Only forwards: the decision lies with the controller and its active sub-controller. False means
// that nobody took the event or that there is no controller.
bool QLuBasicModel::customLuEvent(QLuEvent* pEvent)
{
    Q_ASSERT(NULL != pGetController());
    if (!m_pController) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: event for a model without controller: %1").arg(strGetDescription()));
        return false;
    }
    return m_pController->customLuEvent(pEvent);
}

// With null here, releasing the knob moves no focus; a model that lets the user select a child
// overrides it.
QLuBasicModel* QLuBasicModel::pGetCurrentChild() const
{
    return nullptr;
}

QLuBasicModel* QLuBasicModel::pGetChildByPos(u8_t pos) const
{
    return m_children.value(pos, nullptr);
}

// Reads the id through value(), so answering enKeyIsStartModel nests a second read and counts
// towards the depth limit.
bool QLuBasicModel::boIsStartModel() const
{
    QVariant v;
    return value(enSysKeyPrimaryModelGuiId, v, cNoSelector, true).toUInt() == GetGuiId();
}

// Depends on the type of the parent list, which the services know; without a parent or services
// the answer is false.
bool QLuBasicModel::boIsInDirectList() const
{
    enum { cListTypeDirect = 3 };
    if (!m_pParentModel)
        return false;
    QLuMvcServices* pServices = LuMvcProtocol::pServices();
    return pServices && pServices->iGetListType(m_pParentModel) == cListTypeDirect;
}

bool QLuBasicModel::boIsTopLevel() const
{
    return boIsStartModel() || boIsInDirectList();
}

u8_t QLuBasicModel::u8GetColorScheme() const
{
    return enColorSchemeNeutral;
}

void QLuBasicModel::doInit() { }

// Repeats doInit, so an override of doInit must cope with running more than once on the same
// object.
void QLuBasicModel::doReInit()
{
    doInit();
}

void QLuBasicModel::doConfigComplete() { }

// Compares the model's kind with that of its parent and logs a mismatch; the link itself stays. A
// model without a parent is not checked here.
void QLuBasicModel::doCheckConfig()
{
    if (!m_pParentModel)
        return;
    const enModelKind_t kind = enGetModelKind();
    const enModelKind_t parentKind = m_pParentModel->enGetModelKind();
    const char* pText = nullptr;
    if (kind == enModelKindListElement) {
        // The functions of this kind that come from the bus (weekly time switch, light scenes,
        // actuator setup) stand in zoomed lists beside the other functions, as the built-in
        // lists hold the device's own entries.
        if (parentKind != enModelKindGenericList && parentKind != enModelKindZoomedList)
            pText = "DEV_ERROR: generic list element in wrong list type %1 (%2)";
    } else if (kind == enModelKindZoomedListElement) {
        // Unlike the elements above, these are not accepted in a generic list, but they are in a
        // dummy list.
        if (parentKind != enModelKindZoomedList && parentKind != enModelKindDummyList)
            pText = "DEV_ERROR: zoomed list element in wrong list type %1 (%2)";
    }
    // Both texts take the model's own GUI id as %1 and its class name as %2.
    if (pText)
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QString::fromLatin1(pText).arg(GetGuiId()).arg(QString::fromLatin1(metaObject()->className())));
}

void QLuBasicModel::doPreRun() { }

// With this default and boIsPinProtected below, operation mode 3 does not occur and ClearFocus
// ends no authorisation. A model with a PIN has to override both.
bool QLuBasicModel::boIsAuthorised() const
{
    return true;
}

bool QLuBasicModel::boIsPinProtected() const
{
    return false;
}

void QLuBasicModel::TimeChanged(int) { }

u16_t QLuBasicModel::u16GetChannel() const
{
    return m_u16Channel;
}

QString QLuBasicModel::strGetDescription() const
{
    return QStringLiteral("%1 (Id: %2, Channel: %3)")
        .arg(QString::fromLatin1(metaObject()->className()))
        .arg(GetGuiId())
        .arg(u16GetChannel());
}

// Sets the link in both directions. Null only clears this side: the former controller keeps its
// pointer to the model.
void QLuBasicModel::setController(QLuBasicController* pController)
{
    m_pController = pController;
    if (pController)
        pController->setModel(this);
}

QLuBasicController* QLuBasicModel::pGetParentController() const
{
    return m_pParentModel ? m_pParentModel->pGetController() : nullptr;
}

// Looks at direct children only, in order of their position, and returns the first match.
QLuBasicModel* QLuBasicModel::pGetChildByGuiId(GuiId_t id) const
{
    for (QLuBasicModel* pChild : m_children) {
        if (pChild->GetGuiId() == id)
            return pChild;
    }
    return nullptr;
}

// Links an orphan to its parent, once. Repeating the call with the same parent does nothing, and
// null leaves an orphan as it is. The GUI position must be final beforehand, since it becomes the
// key in the parent's map.
void QLuBasicModel::SetParentModel(QLuBasicModel* pParent)
{
    // Turns, view requests and geometry queries walk up the tree: a record naming the
    // model itself or one of its descendants as parent must not close a loop.
    for (const QLuBasicModel* pAncestor = pParent; pAncestor; pAncestor = pAncestor->m_pParentModel) {
        // If A is the parent of B and A is now to be placed under B, the walk goes from B to A,
        // meets this model and refuses.
        if (pAncestor == this) {
            LU_LOG(enLogItemConfig, enLogModeError,
                   QStringLiteral("ERROR: try to adopt by  %1 (0x%2) but it is the model itself or its descendant")
                       .arg(QString::fromLatin1(pParent->metaObject()->className()), addressText(pParent)));
            return;
        }
    }
    if (!m_pParentModel) {
        // A parent that refuses the child (its position is taken) must not be linked either:
        // it would never unlink the child when it goes first.
        if (pParent && pParent->SetChildGuiModel(this))
            m_pParentModel = pParent;
    } else if (m_pParentModel != pParent) {
        // A linked model keeps its first parent. Passing null also ends here, so this method can't
        // be used to detach a model.
        LU_LOG(enLogItemConfig, enLogModeError,
               QStringLiteral("ERROR: try to adopt by  %1 (0x%2) but is not an orphan; is child of %3 (0x%4)")
                   .arg(QString::fromLatin1(pParent ? pParent->metaObject()->className() : "NULL"),
                        addressText(pParent), QString::fromLatin1(m_pParentModel->metaObject()->className()),
                        addressText(m_pParentModel)));
    }
}

// Enters the child in the map but doesn't set its parent pointer; SetParentModel does that after a
// true result. Positions are unique within a parent, and the first child at a position keeps it.
bool QLuBasicModel::SetChildGuiModel(QLuBasicModel* pChild)
{
    if (!pChild)
        return false;
    const u8_t pos = pChild->GetGuiPos();
    if (m_children.contains(pos)) {
        LU_LOG(enLogItemConfig, enLogModeError,
               QStringLiteral("ERROR: There is already a child at position %1").arg(int(pos)));
        return false;
    }
    m_children.insert(pos, pChild);
    return true;
}

// The model counts as focused whatever the flag says; flag is only handed on to the controller.
// m_boFocus is set first, so that code run by the controller already sees the new state.
void QLuBasicModel::SetFocus(bool flag, QLuBasicModel* pFrom)
{
    m_boFocus = true;
    if (m_pController)
        m_pController->SetFocus(flag, pFrom);
}

void QLuBasicModel::ClearFocus(QLuBasicModel* pTo)
{
    m_boFocus = false;
    if (m_pController)
        m_pController->ClearFocus(pTo);
}

// Clears the focus mark but calls the controller's SuspendFocus, which by default does nothing: in
// contrast to ClearFocus, the active sub-controller and the linked view stay for ResumeFocus.
void QLuBasicModel::SuspendFocus()
{
    m_boFocus = false;
    if (m_pController)
        m_pController->SuspendFocus();
}

void QLuBasicModel::ResumeFocus()
{
    m_boFocus = true;
    if (m_pController)
        m_pController->ResumeFocus();
}

// The range check comes first because the feature is used directly as an index; a table therefore
// needs enFeatureCount entries. A wrong feature or a missing table is logged and answered with
// false.
bool QLuBasicModel::boHasFeature(enFeature_t feature) const
{
    if (int(feature) < 0 || int(feature) >= enFeatureCount) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: wrong feature %1 (>= count %2)").arg(int(feature)).arg(int(enFeatureCount)));
        return false;
    }
    const bool* pTable = pGetFeatureTable();
    if (!pTable) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: missing feature table for %1")
                   .arg(QString::fromLatin1(metaObject()->className())));
        return false;
    }
    return pTable[feature];
}

// Checks the feature table against the model kind. The rules are independent of each other, so one
// run can log several contradictions for the same class.
void QLuBasicModel::checkFeatures() const
{
    const QString className = QString::fromLatin1(metaObject()->className());
    const enModelKind_t k = enGetModelKind();
    const bool* pTable = pGetFeatureTable();
    auto fault = [&className](const char* text) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: wrong feature definition: %1 ").arg(className) + QString::fromLatin1(text));
    };
    auto kindIn = [k](std::initializer_list<enModelKind_t> kinds) {
        return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
    };
    if (!pTable) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: missing feature table for %1").arg(className));
    } else {
        const bool* t = pTable;
        // A circle list without focus is what the controller counts on when it answers the menu
        // key with focusHome.
        if (t[enFeatureFocus] && k == enModelKindCircleList)
            fault("can't have focus");
        if (t[enFeaturePrimaryFunction] && k != enModelKindZoomedListElement)
            fault("can't be primary function (is not a zoomed list element)");
        // The three list kinds share two rules: they must declare children, and they must declare
        // that they can have a PIN code.
        const bool boList = kindIn({enModelKindCircleList, enModelKindGenericList, enModelKindZoomedList});
        if (!t[enFeatureChilds] && boList)
            fault("list without childs");
        if (t[enFeatureChilds] && kindIn({enModelKindMessage, enModelKindSystem, enModelKindPinInput}))
            fault("with childs");
        if (!t[enFeatureParent] && kindIn({enModelKindListElement, enModelKindGenericList, enModelKindZoomedList}))
            fault("needs parent");
        // These kinds stand at the top of the tree: they may declare neither a parent nor an
        // enable function.
        const bool boTopKind = kindIn({enModelKindMessage, enModelKindSystem, enModelKindCircleList});
        if (t[enFeatureParent] && boTopKind)
            fault("doesn't need parent");
        if (t[enFeatureFreigabe] && boTopKind)
            fault("doesn't has 'Freigabe'");
        if (!t[enFeaturePinCode] && boList)
            fault("can have Pin-code");
        if (t[enFeaturePinCode] && kindIn({enModelKindMessage, enModelKindSystem, enModelKindListElement}))
            fault("can't have Pin-code");
    }
    // Checked even when the table is missing, because the kind doesn't depend on it.
    if (k == enModelKindUnknown)
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: wrong model kind definition: %1").arg(className));
}

// The features are checked first and can't be skipped by an override; doCheckConfig is the part
// derived classes may replace.
void QLuBasicModel::checkConfig()
{
    checkFeatures();
    doCheckConfig();
}

// Runs from the outside in: the model, then its controller, then the sub-controllers, so each
// finds the level above already prepared.
void QLuBasicModel::preRun()
{
    doPreRun();
    if (m_pController) {
        m_pController->doPreRun();
        m_pController->preRunSubControllers();
    }
}

// Gives a local model its channel, once. From 999 a free channel 40 is taken over; a later call
// with 40 passes silently, while one with 41 is logged and the channel stays 40.
void QLuBasicModel::CheckChannelChange(u16_t channel)
{
    if (m_u16Channel == cChannelLocal) {
        // Without services the channel stays at cChannelLocal, so a later call can still assign
        // it.
        QLuMvcServices* pServices = LuMvcProtocol::pServices();
        if (!pServices)
            return;
        if (!pServices->boIsChannelUsed(channel)) {
            m_u16Channel = channel;
            return;
        }
        // No longer cChannelLocal, so the refusal is final: a later call, even with a free
        // channel, ends in the branch below and is only logged.
        m_u16Channel = cChannelRefused;
        LU_LOG(enLogItemModel, enLogModeError,
               QStringLiteral("try to set channel to %1 but this channel is already used ('%2' Id: %3)")
                   .arg(channel)
                   .arg(QString::fromLatin1(metaObject()->className()))
                   .arg(GetGuiId()));
    } else if (m_u16Channel != channel) {
        LU_LOG(enLogItemModel, enLogModeError,
               QStringLiteral("try to set channel to %1 but channel is already set to %2 ('%3' Id: %4)")
                   .arg(channel)
                   .arg(m_u16Channel)
                   .arg(QString::fromLatin1(metaObject()->className()))
                   .arg(GetGuiId()));
    }
}

// A model without a configuration record: the config is empty, the ids and position come from the
// caller, and the channel is cChannelLocal until CheckChannelChange assigns one.
QLuBasicLocalModel::QLuBasicLocalModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos)
    : QLuBasicModel(parent, QByteArray(), cChannelLocal)
    , m_functionCode(0xFFF0)
    , m_guiId(guiId)
    , m_parentGuiId(parentGuiId)
    , m_u8GuiPos(pos)
{ }

void QLuBasicModel::logCreated(int item) const
{
    // Tested before the text is built, so that creating a model costs no string formatting while
    // verbose logging is off. The function code is printed as four hex digits, 0xFFF0 as fff0.
    if (QLuLogHandler::boLogEnabled(item, enLogModeVerbose))
        LU_LOG(item, enLogModeVerbose,
               QStringLiteral("creating Model:%1=%2 Id:Gui=%3 Id:ParentGui=%4 u8:GuiPos=%5")
                   .arg(strClassName(this))
                   .arg(GetFunctionCode(), 4, 16, QLatin1Char('0'))
                   .arg(GetGuiId())
                   .arg(GetParentGuiId())
                   .arg(GetGuiPos()));
}
