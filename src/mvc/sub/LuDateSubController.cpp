/*
 * Lets the user edit a date with a knob, field by field, on a working copy. activate() loads the
 * copy from the master, turning the knob moves the cursor or changes the field being edited, and
 * pressing it starts editing or confirms the date. The menu key drops an edit by loading the
 * master's date again, or leaves the picker when nothing is being edited. The view gets digits and
 * hint through doValue(), so each change of cursor or copy is followed by a view update.
 */
#include "mvc/sub/LuDateSubController.h"

#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuBasicController.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuValueKeys.h"

namespace {
// The cursor rests on 0, 2 and 4 for day, month and year. The years span exactly one century, so
// the two digits shown stand for one year each.
enum : int { cCursorYear = 4, cFirstYear = 2000, cLastYear = 2099 };

// Keeps year and month; a day the month does not have becomes its last day.
QDate dateOrLastDay(int year, int month, int day)
{
    // The length is asked of the first of the month, which exists for any month from 1 to 12; 31
    // February would be an invalid date with a length of 0.
    const QDate first(year, month, 1);
    return QDate(year, month, qMin(day, first.daysInMonth()));
}
}

QLuDateSubController::QLuDateSubController(QObject* master, int parentKey, int valueKey)
    : QLuPickerSubController(master, parentKey, valueKey)
    , m_date(QLuTimerHandler::currentDate())
{ }

QLuDateSubController::~QLuDateSubController() = default;

enView_t QLuDateSubController::enGetView() const
{
    return enViewDateDialog;
}

QDate QLuDateSubController::masterDate() const
{
    // A master without a valid date gets today, which the user can edit from.
    const QDate date = value(enKeyDate, cNoSelector).toDate();
    return date.isValid() ? date : QLuTimerHandler::currentDate();
}

void QLuDateSubController::activate()
{
    // Each activation starts at the day. Without a master the date stays as it was, at first the
    // current date from the constructor.
    m_iCursor = 0;
    if (pGetMaster())
        m_date = masterDate();
}

void QLuDateSubController::deactivate()
{
    // A page that is not shown must not go on repainting the master's view.
    stopBlinking();
}

bool QLuDateSubController::doCustomLuEvent(QLuEvent* pEvent)
{
    if (m_iCursor > 5)
        return false;
    bool boRefresh = true;
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationRotateLeft:
        // Halving the cursor gives the field number: 0 and 1 are the day, 2 and 3 the month, 4 and
        // 5 the year. Outside editing the cursor stops at both ends, and then nothing needs
        // repainting.
        if (boEditing())
            changeDate(-1, m_iCursor / 2);
        else if (m_iCursor > 0)
            m_iCursor -= 2;
        else
            boRefresh = false;
        break;
    case QLuEvent::EV_GuiOperationRotateRight:
        if (boEditing())
            changeDate(1, m_iCursor / 2);
        else if (m_iCursor < cCursorYear)
            m_iCursor += 2;
        else
            boRefresh = false;
        break;
    case QLuEvent::EV_GuiOperationReleaseKnob:
        if (boEditing()) {
            // Hands the whole date over, not just the field that was edited.
            confirmField(enKeyDate, m_date);
            boRefresh = false;
        } else {
            startEditing();
        }
        break;
    case QLuEvent::EV_GuiOperationReleaseMenu:
        if (boEditing()) {
            // Throws away the changes made since the last confirmation, as the master still has
            // the old date.
            if (pGetMaster())
                m_date = masterDate();
            endEditing();
        } else {
            leave();
        }
        break;
    default:
        return QLuPickerSubController::doCustomLuEvent(pEvent);
    }
    if (boRefresh)
        updateView(-1, enViewOwn);
    // The event counts as handled even when the cursor was already at its end.
    return true;
}

// Changes one field and wraps it without carrying into the next: one step up from 31 January gives
// 1 January, one step down from 1 January gives 31 January.
void QLuDateSubController::changeDate(qint16 step, int field)
{
    const int y = m_date.year();
    const int m = m_date.month();
    const int d = m_date.day();
    switch (field) {
    case enDateFieldDay:
        if (d + step > m_date.daysInMonth())
            m_date.setDate(y, m, 1);
        else if (d + step > 0)
            m_date.setDate(y, m, d + step);
        else
            m_date.setDate(y, m, m_date.daysInMonth());
        break;
    case enDateFieldMonth:
        // January and December both have 31 days: the day always exists after the wrap.
        if (m + step >= 13)
            m_date.setDate(y, 1, d);
        else if (m + step <= 0)
            m_date.setDate(y, 12, d);
        else
            m_date = dateOrLastDay(y, m + step, d);
        break;
    // 29 February 2024 becomes 28 February 2025, and 2099 is followed by 2000.
    case enDateFieldYear:
        if (y + step > cLastYear)
            m_date = dateOrLastDay(cFirstYear, m, d);
        else if (y + step < cFirstYear)
            m_date = dateOrLastDay(cLastYear, m, d);
        else
            m_date = dateOrLastDay(y + step, m, d);
        break;
    default:
        break;
    }
}

QVariant& QLuDateSubController::doValue(int key, QVariant& v, Selector_t sel) const
{
    switch (key) {
    case enKeyDateDigits: {
        static const char* const apszFormat[] = {"dd", "MM", "yy"};
        // Guards the array below, which is indexed by the selector; other selectors leave v
        // unanswered.
        if (sel < enDateFieldDay || sel > enDateFieldYear)
            break;
        if (boBlankedByBlink(sel))
            v = QString();
        else
            v = m_date.toString(QLatin1String(apszFormat[sel]));
        break;
    }
    case enKeyDateHint:
        switch (m_iCursor) {
        case 0:
            v = tr("Tag ändern", "DateSubController");
            break;
        case 2:
            v = tr("Monat ändern", "DateSubController");
            break;
        case cCursorYear:
            v = tr("Jahr ändern", "DateSubController");
            break;
        // Any cursor value other than the three resting positions gets the confirmation text.
        default:
            v = tr("OK", "DateSubController");
            break;
        }
        break;
    case enKeyStatusIcon:
    case enKeyStatusIconAttr:
        // A valid 0, not an unanswered key, so the base class isn't asked for an icon.
        v = 0;
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuDateSubController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The qualified call uses this class's own answers even if a derived class overrides
    // doValue(). The base class is asked when v is still invalid, so v has to come in invalid.
    QLuDateSubController::doValue(key, v, sel);
    if (!v.isValid())
        QLuPickerSubController::doValueChain(key, v, sel);
    return v;
}
