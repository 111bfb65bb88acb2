/*
 * Keeps the focus position of a list menu and translates it into rows, views and geometry. A turn
 * of the knob looks for the next entry that can take the focus, hands the focus over and refreshes
 * the view; the entry reports back through doSetVal, which sets the position from the entry
 * itself. While the list has the focus it is an entry of its parent, so views, scrollbar and
 * geometry are then taken from the parent controller. Otherwise the list answers for itself.
 */
#include "mvc/list/LuListMenuController.h"

#include <QSettings>

#include "core/LuMvcServices.h"
#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuBasicModel.h"
#include "mvc/basic/LuMvcProtocol.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"
#include "util/LuValueKeys.h"

namespace {
// The geometry choices of the focus area: row 2 or 3, with or without room for a scrollbar.
enum : int { cGeomList2Scroll = 20100, cGeomRow3 = 1, cGeomNoScroll = 2 };

bool boIsFocusAreaView(int id)
{
    // The six view ids 21 to 26 make up the focus area; other ids have no geometry choice here.
    return id >= 21 && id <= 26;
}
}

const QLuListMenuController::sStaticConfig_t QLuListMenuController::s_sStaticConfigDefault = {true, false};
QLuListMenuController::sStaticConfig_t QLuListMenuController::s_sStaticConfig =
    QLuListMenuController::s_sStaticConfigDefault;
bool QLuListMenuController::s_boConfigRead = false;

QLuListMenuController::QLuListMenuController(QObject* parent)
    : QLuBasicController(parent)
    , m_u8FocusPos(0)
    , m_boMovedForward(false)
    , m_iActiveSubKey(0)
{
    readSettingsOnce();
}

QLuListMenuController::~QLuListMenuController() = default;

void QLuListMenuController::readSettingsOnce()
{
    if (s_boConfigRead)
        return;
    s_boConfigRead = true;
    // The defaults go in first and the ini values are read over them. Calling readSettings
    // directly skips this step.
    s_sStaticConfig = s_sStaticConfigDefault;
    readSettings();
}

void QLuListMenuController::readSettings()
{
    QSettings& s = *pGetIniSettings();
    s.beginGroup(QStringLiteral("ListMenuController"));
    readSetting(s, "boIsFixedFocusPosition", s_sStaticConfig.boIsFixedFocusPosition);
    readSetting(s, "boRememberLastListPosition", s_sStaticConfig.boRememberLastListPosition);
    s.endGroup();
}

bool QLuListMenuController::boListHasFocus() const
{
    return pGetModel() && pGetModel()->boHasFocus();
}

int QLuListMenuController::iEntryCount() const
{
    QVariant v;
    return value(enKeyChildCount, v, cNoSelector, true).toInt();
}

QLuBasicModel* QLuListMenuController::pFocusableEntry(int pos) const
{
    // Positions are stored in eight bits, so anything outside 0 to 255 is refused before the cast
    // could wrap it onto another entry.
    QLuBasicModel* pEntry = pGetModel() && pos >= 0 && pos <= 0xFF ? pGetModel()->pGetChildByPos(u8_t(pos)) : nullptr;
    return pEntry && pEntry->boHasFeature(QLuBasicModel::enFeatureFocus) ? pEntry : nullptr;
}

// Searches from pos itself in the direction of step, which must not be 0, or the loop would stay
// on an unfocusable entry. With five entries of which 2 cannot take the focus, a search from 2
// upwards returns 3. Past either end the result is -1, with no wrap-around.
int QLuListMenuController::iNextFocusable(int pos, int step) const
{
    const int count = iEntryCount();
    for (int p = pos; p >= 0 && p < count; p += step) {
        if (pFocusableEntry(p))
            return p;
    }
    return -1;
}

bool QLuListMenuController::doCustomLuEvent(QLuEvent* pEvent)
{
    Q_ASSERT(NULL != pGetModel());
    // A list that has the focus itself is not being scrolled through, so turns of the knob go to
    // the basic class.
    if (!pGetModel() || boListHasFocus())
        return QLuBasicController::doCustomLuEvent(pEvent);
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationRotateLeft:
        moveFocus(-1);
        return true;
    case QLuEvent::EV_GuiOperationRotateRight:
        moveFocus(1);
        return true;
    default:
        return QLuBasicController::doCustomLuEvent(pEvent);
    }
}

void QLuListMenuController::moveFocus(int step)
{
    // The search starts one step away, so the current entry is never found again; at the end of
    // the list the turn has no effect.
    const int newPos = iNextFocusable(int(m_u8FocusPos) + step, step);
    QLuMvcServices* pServices = LuMvcProtocol::pServices();
    Q_ASSERT(NULL != pServices);
    if (!pServices || newPos < 0)
        return;
    // Stored before the hand-over, so whatever asks for the position during setFocus already gets
    // the new one.
    m_u8FocusPos = u8_t(newPos);
    const bool boForward = step > 0;
    pServices->setFocus(pFocusableEntry(newPos), boForward);
    // Set after the hand-over: the entry's focus comes back here as key 800, which clears the flag.
    m_boMovedForward = boForward && !s_sStaticConfig.boIsFixedFocusPosition;
    updateViewData(enKeyFocusPos, enViewOwn);
}

QVariant& QLuListMenuController::doValue(int key, QVariant& v, Selector_t sel) const
{
    const QLuBasicModel* pModel = pGetModel();
    Q_ASSERT(NULL != pModel);
    if (!pModel)
        return v;
    QVariant answer;
    switch (key) {
    case enKeyParentTitle: {
        const QLuBasicModel* pParent = pModel->pGetParentModel();
        v = pParent ? pParent->value(enKeyTitle, answer, cNoSelector, true).toString() : QString();
        break;
    }
    // When an entry can take the focus, v stays untouched and doValueChain lets the basic class
    // answer.
    case enKeyOperationMode:
        // A list without an entry that can take the focus cannot be entered.
        if (iNextFocusable(0, 1) < 0)
            v = 1;
        break;
    case enKeyCurrentRow:
        // The row that holds the focus: 2 after a forward move in a list with a movable focus,
        // otherwise 1.
        v = m_boMovedForward ? 2 : 1;
        break;
    case enKeyWithScrollBar:
        if (boListHasFocus()) {
            if (const QLuBasicController* pParent = pGetParentController()) {
                pParent->value(enKeyWithScrollBar, answer, sel, true);
                // Without an answer from the parent, v is left as it was, so the chain can go on.
                if (answer.isValid())
                    v = answer.toBool();
            }
        } else {
            // Three entries need a scrollbar with the fixed focus position, where two fit, but not
            // with the movable one, where three fit.
            v = iEntryCount() > value(enKeyEntriesWithoutScroll, answer, cNoSelector, true).toInt();
        }
        break;
    case enKeyEntriesWithoutScroll:
        v = s_sStaticConfig.boIsFixedFocusPosition ? 2 : 3;
        break;
    case enKeyFocusTitle:
        v = pModel->value(enKeyTitle, answer, cNoSelector, true).toString();
        break;
    case enKeyFunctionText:
        v = value(enKeyDialogText, answer, enKeyTitle, true).toString();
        break;
    case enKeyIconId:
        v = pModel->value(enKeyIcon, answer, sel, true).toInt();
        break;
    case enKeyFocusPos:
        v = int(m_u8FocusPos);
        break;
    case enKeyRowText:
    case enKeyRowLeftIcon: {
        // Chosen so that the focused entry lands on the row given by enKeyCurrentRow. With focus
        // on 4, row 1 shows entry 4; after a forward move row 2 shows entry 4 and row 1 shows
        // entry 3. Row 0 at focus 0 gives -1, which is answered with an empty text or icon 0.
        const int index = int(m_u8FocusPos) - 1 + sel - (m_boMovedForward ? 1 : 0);
        if (key == enKeyRowText)
            v = index < 0 ? QString() : pModel->value(enKeyEntryTitle, answer, index, true).toString();
        else
            v = index < 0 ? 0 : pModel->value(enKeyEntryIcon, answer, index, true).toInt();
        break;
    }
    default:
        break;
    }
    return v;
}

bool QLuListMenuController::doSetVal(int key, const QVariant& v, Selector_t)
{
    if (key != enKeyFocusSet)
        return false;
    const QLuBasicModel* pModel = pGetModel();
    if (!pModel)
        return true;
    const GuiId_t guiId = GuiId_t(v.toUInt());
    const QLuBasicModel* pEntry = pModel->pGetChildByGuiId(guiId);
    QVariant title;
    if (!pEntry) {
        // Only the list's own entries tell it where its focus stands.
        LU_LOG(enLogItemController, enLogModeWarning,
               QStringLiteral("WARNING: ChildSetFocus to GuiId %1, which is no entry of the list (list: %2, %3); "
                              "position stays %4")
                   .arg(guiId)
                   .arg(strClassName(pModel), value(enKeyOwnTitle, title, cNoSelector, false).toString())
                   .arg(m_u8FocusPos));
        // A rejected id still counts as handled, so doSetValChain does not pass it on to the basic
        // class.
        return true;
    }
    // The position comes from the entry, so the list also follows a focus that was not moved by
    // its own knob handling. The row falls back to 1 until moveFocus sets the flag again.
    m_u8FocusPos = pEntry->GetGuiPos();
    m_boMovedForward = false;
    logChildSetFocus(enLogItemController, m_u8FocusPos, enKeyOwnTitle);
    updateViewData(enKeyFocusSet, enViewOwn);
    return true;
}

void QLuListMenuController::logChildSetFocus(enLogItem_t item, int pos, int titleKey) const
{
    // Checked first so that the title is not looked up when the message would not be logged.
    if (!QLuLogHandler::boLogEnabled(item, enLogModeVerbose))
        return;
    QVariant title;
    LU_LOG(item, enLogModeVerbose,
           QStringLiteral("ChildSetFocus to position %1 (list: %2, %3)")
               .arg(pos)
               .arg(strClassName(pGetModel()), value(titleKey, title, cNoSelector, false).toString()));
}

QVariant& QLuListMenuController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuListMenuController::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuBasicController::doValueChain(key, v, sel);
}

bool QLuListMenuController::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    if (QLuListMenuController::doSetVal(key, v, sel))
        return true;
    return QLuBasicController::doSetValChain(key, v, sel);
}

void QLuListMenuController::attachView(enView_t id)
{
    if (id != enViewTitleLine && id != enViewListMenu) {
        QLuBasicController::attachView(id);
        return;
    }
    Q_ASSERT(NULL != pGetModel());
    if (!pGetModel())
        return;
    // A list with the focus is shown by its parent, so the view is connected to the parent's
    // controller.
    QLuBasicController* pController = this;
    if (boListHasFocus()) {
        pController = pGetParentController();
        if (!pController)
            return;
    }
    connectView(id, enViewListMenu, pController);
}

void QLuListMenuController::connectView(enView_t id, enView_t ownView, QLuBasicController* pController)
{
    QLuMvcServices* pServices = LuMvcProtocol::pServices();
    if (!pServices)
        return;
    QLuBasicView* pView = pServices->pGetView(id);
    Q_ASSERT(NULL != pView);
    if (!pView)
        return;
    pServices->setViewController(pView, pController);
    // The view is kept as this controller's own only if it really drives it; a view handed to the
    // parent, or a title line, is not.
    if (pController == this && id == ownView)
        setView(pView);
}

enView_t QLuListMenuController::enGetView() const
{
    // As an entry, the list appears in the parent's second view; without a parent there is none to
    // show.
    if (boListHasFocus()) {
        const QLuBasicController* pParent = pGetParentController();
        return pParent ? pParent->enGetSecondView() : enViewNone;
    }
    return enGetListView();
}

enView_t QLuListMenuController::enGetSecondView() const
{
    return enViewGenericFocus;
}

// Sets the language and, unless positions are remembered, returns to the top of the list. Neither
// argument is used.
void QLuListMenuController::SetFocus(bool, QLuBasicModel*)
{
    QLuBasicModel* pModel = pGetModel();
    if (!pModel)
        return;
    QVariant language;
    pModel->value(enKeyLanguage, language, cNoSelector, true);
    if (!language.toString().isEmpty()) {
        pModel->setVal(enSysKeyLanguage, language.toString(), 1, true);
    } else {
        QVariant mainMenu;
        pModel->value(enSysKeyMainMenuGuiId, mainMenu, cNoSelector, true);
        // A list without a language of its own goes back to the system language only directly
        // below the main menu; deeper lists keep the language already set.
        if (mainMenu.isValid() && pModel->GetParentGuiId() == GuiId_t(mainMenu.toUInt())) {
            QVariant sysLanguage;
            pModel->value(enSysKeySysLanguage, sysLanguage, cNoSelector, true);
            pModel->setVal(enSysKeyLanguage, sysLanguage.toString(), 1, true);
        }
    }
    if (!s_sStaticConfig.boRememberLastListPosition) {
        m_u8FocusPos = 0;
        m_boMovedForward = false;
    }
}

int QLuListMenuController::iGetGeometryChoice(enView_t id) const
{
    if (boListHasFocus()) {
        const QLuBasicController* pParent = pGetParentController();
        return pParent ? pParent->iGetGeometryChoice(id) : -1;
    }
    if (!boIsFocusAreaView(id))
        return -1;
    QVariant scroll;
    value(enKeyWithScrollBar, scroll, cNoSelector, true);
    // The parts add up to one of four numbers from 20100 to 20103: after a forward move without a
    // scrollbar it is 20100 + 1 + 2 = 20103.
    return cGeomList2Scroll + (m_boMovedForward ? cGeomRow3 : 0) + (scroll.toBool() ? 0 : cGeomNoScroll);
}

void QLuListMenuController::setState(int key)
{
    m_iActiveSubKey = key;
}

// Derived lists replace this to name their own view, which enGetView then returns while the list
// lacks the focus.
enView_t QLuListMenuController::enGetListView() const
{
    return enViewListMenu;
}
