/*
 * Model and controller of the circle menu at the top of the menu tree. A turn event moves
 * m_u8FocusPos, gives the entry there the focus and tells the circle view first the direction,
 * then the new position. The view answers through doCommand with busy, rotation start, rotation
 * end and idle, which go on to the model handler or to the selected entry's view. Both classes try
 * a key themselves and hand it to their list base class when they have no answer. Entries beyond
 * the circle's places are kept out of the selection and reported when the configuration is
 * checked.
 */
#include "mvc/mainmenu/LuMainMenuMVC.h"

#include "core/LuMvcServices.h"
#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuMvcProtocol.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/mainmenu/LuMainMenuView.h"
#include "mvc/view/LuBasicView.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
enum : u16_t { cLanguageGermany = 0x2A52 };
// The circle view defines the same two numbers for its calls of doCommand. Change them in both
// places, or the input stays blocked or is released too early.
enum : int { cCmdBusy = 0, cCmdIdle = 1 };
}

// ------------------------------------------------------------------ controller

QLuMainMenuController::QLuMainMenuController()
    : QLuListMenuController(nullptr)
    , m_boLastTurnLeft(false)
{ }

QLuMainMenuController::~QLuMainMenuController() = default;

// Caps the entry count at the places of the circle: 12 entries give 9, 4 entries give 4. With a
// result of 0 or 1 there is nothing to turn to, and rotate returns at once.
int QLuMainMenuController::iReachableEntries() const
{
    return qMin(int(cMainMenuMaxEntries), iEntryCount());
}

// The two turn events count as handled even when rotate does nothing, for instance in a menu with
// a single entry.
bool QLuMainMenuController::doCustomLuEvent(QLuEvent* pEvent)
{
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationRotateLeft:
        rotate(-1);
        return true;
    case QLuEvent::EV_GuiOperationRotateRight:
        rotate(1);
        return true;
    default:
        return QLuListMenuController::doCustomLuEvent(pEvent);
    }
}

void QLuMainMenuController::rotate(int direction)
{
    const int n = iReachableEntries();
    if (n <= 1)
        return;
    QLuBasicModel* pModel = pGetModel();
    QLuMvcServices* pServices = LuMvcProtocol::pServices();
    Q_ASSERT(NULL != pModel);
    if (!pModel || !pServices)
        return;
    // n is added before the remainder is taken, because C++ gives a negative remainder for a
    // negative operand. With five entries a left turn from position 0 gives (0 - 1 + 5) % 5 = 4,
    // and a right turn from position 4 gives (4 + 1 + 5) % 5 = 0.
    m_u8FocusPos = u8_t((int(m_u8FocusPos) + direction + n) % n);
    m_boLastTurnLeft = direction == -1;
    if (QLuBasicModel* pEntry = pModel->pGetChildByPos(m_u8FocusPos))
        pServices->setFocus(pEntry, true);
    // The circle view takes the direction first, then starts the animation.
    updateViewData(enKeyLastTurnLeft, enViewOwn);
    updateViewData(enKeyFocusPos, enViewOwn);
}

// Leaves v as it came when it has no value for the key. doValueChain relies on this: an invalid v
// is its sign to ask the list controller.
QVariant& QLuMainMenuController::doValue(int key, QVariant& v, Selector_t sel) const
{
    switch (key) {
    case enKeyLastTurnLeft:
        v = m_boLastTurnLeft;
        break;
    case enKeyEntryIcon: {
        const QLuBasicModel* pModel = pGetModel();
        // For the icon the selector is the entry's position in the menu, so the circle view can
        // ask for one icon after the other. A negative selector names no entry.
        const QLuBasicModel* pEntry = pModel && sel >= 0 ? pModel->pGetChildByPos(u8_t(sel)) : nullptr;
        if (pEntry)
            pEntry->value(enKeyIcon, v, sel, true);
        break;
    }
    default:
        break;
    }
    return v;
}

// The result steers doSetValChain: true ends the handling here, false passes the key on to the
// list controller.
bool QLuMainMenuController::doSetVal(int key, const QVariant& v, Selector_t)
{
    switch (key) {
    case enKeyFocusCleared:
    case enKeyFocusSuspended:
    case enKeyFocusResumed:
        // An entry lost or got back the focus: the circle shows it.
        updateViewData(key, enViewOwn);
        return true;
    case enKeyFocusSet:
        break;
    default:
        return false;
    }
    if (!pGetModel())
        return false;
    // An entry the circle does not show must not become the selected one, or circle and
    // selection would disagree; the list controller handles every other entry.
    const QLuBasicModel* pEntry = pGetModel()->pGetChildByGuiId(GuiId_t(v.toUInt()));
    // Position 8 is the last one the circle shows, so an entry at position 9 goes on to the
    // warning below. An unknown GUI id and a shown entry both give false.
    if (!pEntry || pEntry->GetGuiPos() < cMainMenuMaxEntries)
        return false;
    LU_LOG(enLogItemController, enLogModeWarning,
           QStringLiteral("WARNING: ChildSetFocus to GuiId %1 at position %2, which the main menu does not show; "
                          "position stays %3")
               .arg(pEntry->GetGuiId())
               .arg(pEntry->GetGuiPos())
               .arg(m_u8FocusPos));
    // The model handler is still busy giving that entry the focus: the selected entry takes it
    // back once it is done, so that the name below the circle is the circle's selection.
    QMetaObject::invokeMethod(this, &QLuMainMenuController::refocusSelectedEntry, Qt::QueuedConnection);
    return true;
}

// Runs later from the event loop, so the situation is checked anew, as the focus may have moved on
// since the call was queued. The focus is taken back if it still lies on a direct entry of this
// menu beyond the circle's places; a focus inside a list or on a shown entry stays where it is.
void QLuMainMenuController::refocusSelectedEntry()
{
    QLuMvcServices* pServices = QLuMvcServices::pGet();
    const QLuBasicModel* pModel = pGetModel();
    if (!pServices || !pModel)
        return;
    const QLuBasicModel* pFocused = pServices->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused);
    if (!pFocused || pFocused->pGetParentModel() != pModel || pFocused->GetGuiPos() < cMainMenuMaxEntries)
        return;
    if (QLuBasicModel* pSelected = pModel->pGetChildByPos(m_u8FocusPos))
        pServices->setFocus(pSelected, true);
}

QVariant& QLuMainMenuController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The class name in front keeps this call from reaching an override in a derived class. Each
    // level of the chain asks its own doValue and then the chain of its base.
    QLuMainMenuController::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListMenuController::doValueChain(key, v, sel);
}

bool QLuMainMenuController::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    if (QLuMainMenuController::doSetVal(key, v, sel))
        return true;
    return QLuListMenuController::doSetValChain(key, v, sel);
}

// The command is either one of the two small numbers above or a value key; the circle view sends
// both kinds through this one call. Other numbers are ignored.
void QLuMainMenuController::doCommand(int command)
{
    switch (command) {
    case cCmdBusy:
    case cCmdIdle:
        if (QLuModelHandler* pHandler = pGetModelHandler())
            pHandler->setBusy(command == cCmdBusy);
        break;
    case enKeyRotationStarts:
    case enKeyRotationEnded:
        notifySelectedView(command);
        break;
    default:
        break;
    }
}

// The selected entry shows the main selected view while it holds the focus.
void QLuMainMenuController::notifySelectedView(int command)
{
    const QLuBasicModel* pModel = pGetModel();
    const QLuBasicModel* pEntry = pModel ? pModel->pGetCurrentChild() : nullptr;
    const QLuBasicController* pController = pEntry ? pEntry->pGetController() : nullptr;
    QLuBasicView* pView = pController ? pController->pGetView() : nullptr;
    QLuMvcServices* pServices = QLuMvcServices::pGet();
    // If the menu has no current child, or that child has no controller or view, the command is
    // dropped.
    if (pView && pServices)
        pServices->updateViewData(pView, command);
}

void QLuMainMenuController::doInit()
{
    m_u8FocusPos = 0;
}

void QLuMainMenuController::attachView(enView_t id)
{
    if (id != enViewTitleLine && id != enViewMainMenu) {
        QLuBasicController::attachView(id);
        return;
    }
    connectView(id, enViewMainMenu, this);
}

void QLuMainMenuController::detachView(QLuBasicView* pView)
{
    QLuBasicController::detachView(pView);
    // Leaving the main menu in the middle of a rotation must not leave the input blocked.
    QLuModelHandler* pHandler = pGetModelHandler();
    if (pHandler && pHandler->boIsBusy())
        pHandler->setBusy(false);
}

enView_t QLuMainMenuController::enGetView() const
{
    return enViewMainMenu;
}

enView_t QLuMainMenuController::enGetSecondView() const
{
    return enViewMainSelected;
}

void QLuMainMenuController::setState(int) { }

// ------------------------------------------------------------------ model

QLuMainMenuModel::QLuMainMenuModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel)
    : QLuListMenuModel(parent, config, channel, cAppIdList)
{
    // Done in the body because the member m_controller is constructed after the base class and
    // does not exist while the base constructor runs. The model holds it by value, so it ends with
    // the model.
    setController(&m_controller);
}

QLuMainMenuModel::~QLuMainMenuModel() = default;

QLuBasicModel* QLuMainMenuModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuMainMenuModel(pGetModelHandler(), config, channel);
}

QLuMainMenuModel* QLuMainMenuModel::pCreateStd(GuiId_t guiId, int titleKey)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray record;
    pBuildConfig(builder, record, cAppIdList, guiId, 0, 0, 0, QString(), cLanguageGermany, 0, enListTypeCircle, 0,
                 enColorSchemeNeutral);
    QLuMainMenuModel* pModel = new QLuMainMenuModel(pGetModelHandler(), record, QLuModelHandler::cChannelLocal);
    // The title is set after construction, as a text key and not as a finished text.
    pModel->setVal(enKeyTitleKey, titleKey, cNoSelector, true);
    return pModel;
}

QVariant& QLuMainMenuModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeyTitle: {
        // Inside a list entered from the main menu the title line shows that list's title.
        const QLuBasicModel* pEntry = pGetCurrentChild();
        const QLuBasicModel* pInner = pEntry ? pEntry->pGetCurrentChild() : nullptr;
        // An empty string still makes a valid QVariant, so doValueChain stops here and does not
        // fetch the menu's own title from the list model. In the other case v stays untouched and
        // the list model supplies the title.
        if (pInner && pInner->boHasFocus())
            v = QString();
        break;
    }
    case enKeyParentTitle:
        v = QString();
        break;
    case enKeyLanguage:
        if (strGetLanguage().isEmpty() && !m_strAdoptedLanguage.isEmpty())
            v = m_strAdoptedLanguage;
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuMainMenuModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuMainMenuModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListMenuModel::doValueChain(key, v, sel);
}

QLuBasicModel::enModelKind_t QLuMainMenuModel::enGetModelKind() const
{
    return enModelKindCircleList;
}

void QLuMainMenuModel::doInit()
{
    // The language of the main menu's block is the system language.
    QString language = strGetLanguage();
    // A block without a language takes over the system language in force; m_strAdoptedLanguage
    // keeps it for later questions to doValue.
    if (language.isEmpty()) {
        QVariant system;
        language = value(enSysKeySysLanguage, system, cNoSelector, true).toString();
    }
    m_strAdoptedLanguage = language;
    // Comes before the initialisation of the list model, which therefore already runs with the
    // system language set.
    setVal(enSysKeySysLanguage, language, 1, true);
    QLuListMenuModel::doInit();
}

void QLuMainMenuModel::doCheckConfig()
{
    // The check reports surplus entries and does not remove them: with 11 children, positions 9
    // and 10 get an error line each.
    QLuListMenuModel::doCheckConfig();
    // The circle has places for nine entries; the knob reaches no more than it shows.
    for (int pos = cMainMenuMaxEntries; pos < childCount(); ++pos) {
        const QLuBasicModel* pEntry = pGetChildByPos(u8_t(pos));
        if (!pEntry)
            continue;
        LU_LOG(enLogItemConfig, enLogModeSysError,
               QStringLiteral("CONFIG_ERROR: main menu shows at most %1 entries; entry at position %2 is not "
                              "reachable (GuiId: %3; %4)")
                   .arg(int(cMainMenuMaxEntries))
                   .arg(pos)
                   .arg(pEntry->GetGuiId())
                   .arg(pEntry->strGetDescription()));
    }
}

const bool* QLuMainMenuModel::pGetFeatureTable() const
{
    // Static, because the caller receives a pointer to the table, which has to outlive the call.
    static const bool s_aboFeatures[enFeatureCount] = {false, false, true, false, false, true, false, false};
    return s_aboFeatures;
}
