/*
 * Runs a short row of icons with a cursor that stops at both ends. Entries are added beforehand
 * with addElement, activation takes the cursor from the master, and turning the knob moves it.
 * Releasing the knob passes through chooseEntry, which writes the cursor back to the master and
 * then leaves, stays or opens a page, depending on the entry's key. The view reads icons, sizes
 * and the focused text through doValue.
 */
#include "mvc/sub/LuGenericFocusSubController.h"

#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuBasicController.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
enum : int { cMaxEntries = 5, cSizeFocused = 56, cSizeOther = 42 };
}

QLuGenericFocusSubController::QLuGenericFocusSubController(QObject* master, int parentKey, int valueKey)
    : QLuSubController(master, parentKey, valueKey)
    , m_u8Cursor(0)
{ }

QLuGenericFocusSubController::~QLuGenericFocusSubController() = default;

enView_t QLuGenericFocusSubController::enGetView() const
{
    return enViewGenericFocusDlg;
}

// A sixth entry is logged and dropped; the five already present stay.
void QLuGenericFocusSubController::addElement(int textKey, enPix_t icon, int entryKey)
{
    if (m_entries.size() >= cMaxEntries) {
        LU_LOG(enLogItemController, enLogModeError, "ungleiche Listengrößen oder zuviele Listenelemente");
        return;
    }
    m_entries.append({entryKey, textKey, int(icon)});
}

// The cursor goes back with the list, so a refilled dialog starts at its first entry.
void QLuGenericFocusSubController::clearElements()
{
    m_u8Cursor = 0;
    m_entries.clear();
}

void QLuGenericFocusSubController::activate()
{
    const uint cursor = value(enKeyCursor, cNoSelector).toUInt();
    // A stored cursor beyond the entries is ignored and the present one kept. A negative number
    // also fails here, as it turns into a very large unsigned one.
    if (cursor < uint(m_entries.size()))
        m_u8Cursor = u8_t(cursor);
}

void QLuGenericFocusSubController::leave()
{
    if (QLuBasicController* pMaster = pGetMaster()) {
        pMaster->resumeSubController();
        pMaster->updateViewData(100, enViewTitleLine);
    }
}

void QLuGenericFocusSubController::chooseEntry()
{
    QLuBasicController* pMaster = pGetMaster();
    if (!pMaster || m_u8Cursor >= m_entries.size())
        return;
    // Reported before the entry's key is looked at, so leaving and report-only entries reach the
    // master too. activate reads the same key.
    pMaster->setVal(enKeyCursor, int(m_u8Cursor), cNoSelector, true);
    const sEntry_t& entry = m_entries.at(m_u8Cursor);
    if (entry.iKey == cEntryLeave) {
        leave();
        return;
    }
    if (entry.iKey == cEntryReportOnly)
        return;
    // A key that names no page has been logged by the look-up; nothing is opened then.
    QLuBasicSubController* pPage = pMaster->pGetSubController(entry.iKey, true);
    if (!pPage)
        return;
    // The title comes from the entry's text and is set before the page is activated. Pages of
    // other types are opened without one.
    if (QLuSubController* pTitled = qobject_cast<QLuSubController*>(pPage))
        pTitled->setTitle(value(entry.iTextKey, cNoSelector).toString());
    pMaster->activateSubController(entry.iKey, false);
    updateView(-1, enViewOwn);
}

bool QLuGenericFocusSubController::doCustomLuEvent(QLuEvent* pEvent)
{
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationRotateRight:
        // With three entries the cursor stops at 2, since 2 + 1 < 3 fails. The turn still counts
        // as handled at either end, so it is not passed on to the base class.
        if (m_u8Cursor + 1 < m_entries.size()) {
            ++m_u8Cursor;
            updateView(-1, enViewOwn);
        }
        return true;
    case QLuEvent::EV_GuiOperationRotateLeft:
        if (m_u8Cursor > 0) {
            --m_u8Cursor;
            updateView(-1, enViewOwn);
        }
        return true;
    case QLuEvent::EV_GuiOperationReleaseKnob:
        chooseEntry();
        return true;
    case QLuEvent::EV_GuiOperationReleaseMenu:
        leave();
        return true;
    default:
        return QLuSubController::doCustomLuEvent(pEvent);
    }
}

QVariant& QLuGenericFocusSubController::doValue(int key, QVariant& v, Selector_t sel) const
{
    switch (key) {
    case enKeyStatusIcon:
    case enKeyStatusIconAttr:
        v = 0;
        break;
    // A null string still makes a valid QVariant, so doValueChain takes it as the answer and does
    // not ask the base class.
    case enKeyStatusText:
        v = QString();
        break;
    case enKeyFunctionText:
        // Without entries v is left as it came, and doValueChain may then go on to the base class.
        if (m_u8Cursor < m_entries.size())
            v = value(m_entries.at(m_u8Cursor).iTextKey, cNoSelector);
        break;
    case enKeyIconCount:
        v = int(m_entries.size());
        break;
    case enKeyIconId:
        // The selector is the icon's position from 0; a position without an entry yields icon 0.
        v = sel >= 0 && sel < m_entries.size() ? m_entries.at(sel).iIcon : 0;
        break;
    case enKeyIconSize:
        v = int(sel == m_u8Cursor ? cSizeFocused : cSizeOther);
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuGenericFocusSubController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuGenericFocusSubController::doValue(key, v, sel);
    if (!v.isValid())
        QLuSubController::doValueChain(key, v, sel);
    return v;
}
