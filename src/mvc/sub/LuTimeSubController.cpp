/*
 * Turns knob and menu events into cursor moves and changes to a working copy of the time, and
 * answers the view's key queries from that same state. activate() has to run first: it loads the
 * format and the copy from the master, and every later step branches on that format. While a field
 * is edited, doCustomLuEvent() passes rotation to changeTime(), and a press hands the copy back to
 * the master. Past the last field the cursor moves on to the function entries, which chooseEntry()
 * reports and opens. Queries enter through doValueChain(), which falls back to the base class when
 * doValue() leaves the result invalid.
 */
#include "mvc/sub/LuTimeSubController.h"

#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuBasicController.h"
#include "util/LuLocaleFormat.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
// Cursor states: even = a field selected, odd = that field edited, 6 = the function entries.
enum : int { cCursorEntries = 6 };
enum : int { cMaxEntries = 3, cSizeSelected = 56, cSizeOther = 42 };
// Formats 0 and 1 have hour and minute fields, 2 has minutes and seconds, 3 has all three. In
// format 2 the left field counts whole minutes across the hour, so 1:15:00 shows as 75.
enum : int { cFormat24h = 0, cFormat12h = 1, cFormatMinSec = 2, cFormatHMS = 3 };

const QTime cMidnight(0, 0);
// Two digits of minutes: 99 minutes 59 seconds.
const QTime cMaxMinSec(1, 39, 59);
}

// The default limits span the whole day, so clamping changes nothing until a caller narrows them.
// Entry index -1 means that none is selected.
QLuTimeSubController::QLuTimeSubController(QObject* master, int parentKey, int valueKey)
    : QLuPickerSubController(master, parentKey, valueKey)
    , m_iFormat(cFormat24h)
    , m_u8TitleFromMaster(0)
    , m_u8StatusIconFromMaster(0)
    , m_maxTime(23, 59, 59, 999)
    , m_minTime(0, 0, 0, 0)
    , m_i8SelectedEntry(-1)
{ }

QLuTimeSubController::~QLuTimeSubController() = default;

// Entries beyond the third are dropped silently. The initialiser follows the field order of
// sEntry_t, not the parameter order; all three fields are int, so a mix-up would still compile.
// The position in the list is the index later reported to the master.
void QLuTimeSubController::addFunctionIcon(int textKey, enPix_t icon, int subKey)
{
    if (m_entries.size() < cMaxEntries)
        m_entries.append({subKey, int(icon), textKey});
}

enView_t QLuTimeSubController::enGetView() const
{
    return enViewTimeDialog;
}

void QLuTimeSubController::reset()
{
    m_iCursor = 0;
    m_i8SelectedEntry = -1;
}

// Converts milliseconds since midnight: 45000000 gives 12:30. A value that cannot be read as a
// number counts as 0, hence midnight, and QTime wraps at 24 hours.
QTime QLuTimeSubController::masterTime() const
{
    return cMidnight.addMSecs(value(enKeyTime, cNoSelector).toInt());
}

// The lower limit is tested last, so it wins if the two limits ever cross.
void QLuTimeSubController::clampTime()
{
    if (m_time > m_maxTime)
        m_time = m_maxTime;
    if (m_time < m_minTime)
        m_time = m_minTime;
}

// The order matters: the format decides whether the upper limit is cut to what two digits can
// show, and the clamp needs that final limit. In format 2 with the default limits, a master time
// of 2:00:00 becomes 1:39:59.
void QLuTimeSubController::activate()
{
    m_iFormat = value(enKeyFormat, cNoSelector).toInt();
    m_time = masterTime();
    if (m_iFormat == cFormatMinSec && m_maxTime > cMaxMinSec)
        m_maxTime = cMaxMinSec;
    clampTime();
}

// Stepping back from an odd state gives the even state of the same field, for example 3 to 2.
// m_time keeps the turned digits until activate() loads the master's time again.
void QLuTimeSubController::deactivate()
{
    // Unconfirmed digits are dropped: the field stays selected. The timer stops at its next timeout.
    if (boEditing())
        --m_iCursor;
}

bool QLuTimeSubController::boFormatKnown() const
{
    if (m_iFormat >= cFormat24h && m_iFormat <= cFormatHMS)
        return true;
    LU_LOG(enLogItemController, enLogModeError, QStringLiteral("unbekanntes Zeitformat %1").arg(m_iFormat));
    return false;
}

// The index goes to the master before any page is looked up, so entries without a page are
// reported too. The title is set before the page is activated, and only on pages that are a
// QLuSubController.
void QLuTimeSubController::chooseEntry()
{
    QLuBasicController* pMaster = pGetMaster();
    if (!pMaster || m_i8SelectedEntry < 0 || m_i8SelectedEntry >= m_entries.size())
        return;
    pMaster->setVal(enKeyEntryChosen, int(m_i8SelectedEntry), cNoSelector, true);
    const sEntry_t& entry = m_entries.at(m_i8SelectedEntry);
    if (entry.iSubKey == cNoSubController)
        return;
    // A key that names no page has been logged by the look-up; nothing is opened then.
    QLuBasicSubController* pPage = pMaster->pGetSubController(entry.iSubKey, true);
    if (!pPage)
        return;
    if (QLuSubController* pTitled = qobject_cast<QLuSubController*>(pPage))
        pTitled->setTitle(value(entry.iTextKey, cNoSelector).toString());
    pMaster->activateSubController(entry.iSubKey, false);
    updateView(-1, enViewOwn);
}

bool QLuTimeSubController::doCustomLuEvent(QLuEvent* pEvent)
{
    // States beyond the function entries are not handled here, and the event is reported as not
    // consumed.
    if (m_iCursor > cCursorEntries)
        return false;
    // Cleared where nothing visible changed or the called method looks after the display itself.
    // The event still counts as consumed.
    bool boRefresh = true;
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationRotateLeft:
        if (boEditing()) {
            changeTime(-1, enTimePostion_t(m_iCursor / 2));
        } else if (m_iCursor == cCursorEntries) {
            // Turning left from the first entry takes the index from 0 to -1, which leaves the
            // entries and selects the right field, state 4.
            if (--m_i8SelectedEntry < 0) {
                m_i8SelectedEntry = -1;
                m_iCursor = 4;
            }
        } else if (m_iCursor == 4) {
            // State 2 is the middle field, which only format 3 has; the two-field formats jump
            // between 0 and 4.
            m_iCursor = m_iFormat == cFormatHMS ? 2 : 0;
        } else if (m_iCursor == 2) {
            m_iCursor = 0;
        } else {
            boRefresh = false;
        }
        break;
    case QLuEvent::EV_GuiOperationRotateRight:
        if (boEditing()) {
            // Halving the odd edit state gives the field: 1 is left, 3 is middle, 5 is right.
            changeTime(1, enTimePostion_t(m_iCursor / 2));
        } else if (m_iCursor == cCursorEntries) {
            if (m_i8SelectedEntry + 1 < m_entries.size())
                ++m_i8SelectedEntry;
            else
                boRefresh = false;
        } else if (m_iCursor == 4) {
            // Format 3 draws no function entries: the cursor must not go where nothing shows.
            if (!m_entries.isEmpty() && m_iFormat != cFormatHMS) {
                m_iCursor = cCursorEntries;
                m_i8SelectedEntry = 0;
            } else {
                boRefresh = false;
            }
        } else if (m_iCursor == 2) {
            m_iCursor = 4;
        } else {
            m_iCursor = m_iFormat == cFormatHMS ? 2 : 4;
        }
        break;
    case QLuEvent::EV_GuiOperationReleaseKnob:
        if (boEditing()) {
            confirmField(enKeyTime, m_time.msecsSinceStartOfDay());
            boRefresh = false;
        } else if (m_iCursor == cCursorEntries) {
            chooseEntry();
            boRefresh = false;
        } else {
            startEditing();
        }
        break;
    case QLuEvent::EV_GuiOperationReleaseMenu:
        if (boEditing()) {
            // Cancelling an edit reads the time from the master again, so the digits turned since
            // the last confirmation are lost. Outside an edit the same button leaves the picker.
            m_time = masterTime();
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
    return true;
}

// Each field wraps on its own without carrying into its neighbour. A step past a limit lands on
// the opposite limit whatever its size: with hours 0 to 23, both 23 + 1 and 22 + 5 give 0. The
// closing clamp is needed because the hour branch ignores minutes: with limits 08:30 to 17:00,
// turning 17:00 up gives 08:00, which the clamp raises to 08:30.
void QLuTimeSubController::changeTime(qint16 step, enTimePostion_t field)
{
    const int h = m_time.hour();
    const int m = m_time.minute();
    const int s = m_time.second();
    const bool boHoursLeft = m_iFormat == cFormat24h || m_iFormat == cFormat12h || m_iFormat == cFormatHMS;
    const bool boMinutesRight = m_iFormat == cFormat24h || m_iFormat == cFormat12h;
    const bool boSecondsRight = m_iFormat == cFormatMinSec || m_iFormat == cFormatHMS;

    if (field == enTimePosLeft && boHoursLeft) {
        if (h + step > m_maxTime.hour())
            m_time.setHMS(m_minTime.hour(), m, s);
        else if (m_minTime.hour() > h + step)
            m_time.setHMS(m_maxTime.hour(), m, s);
        else
            m_time = m_time.addSecs(step * 3600);
    } else if (field == enTimePosLeft && m_iFormat == cFormatMinSec) {
        // Hour and minute are joined into one count, so 59 steps to 60 by moving to 1:00. With the
        // limit at 1:39:59, 99 steps up to the minimum's minutes while the seconds stay.
        const int t = h * 60 + m;
        const int tMax = m_maxTime.hour() * 60 + m_maxTime.minute();
        const int tMin = m_minTime.hour() * 60 + m_minTime.minute();
        if (t + step > tMax)
            m_time.setHMS(m_minTime.hour(), m_minTime.minute(), s);
        else if (t + step >= tMin)
            m_time = m_time.addSecs(step * 60);
        else
            m_time.setHMS(m_maxTime.hour(), m_maxTime.minute(), s);
    } else if ((field == enTimePosMiddle && m_iFormat == cFormatHMS) || (field == enTimePosRight && boMinutesRight)) {
        // Minutes wrap within the hour, within the limits where the hour is a limit's hour.
        const int top = m_maxTime.hour() == h ? m_maxTime.minute() : 59;
        // With a maximum of 17:20, 17:20 turned up becomes 17:00, while 16:59 becomes 16:00
        // because that hour runs to 59.
        const int bottom = m_minTime.hour() == h ? m_minTime.minute() : 0;
        if (m + step > top)
            m_time.setHMS(h, bottom, s);
        else if (m + step >= bottom)
            m_time = m_time.addSecs(step * 60);
        else
            m_time.setHMS(h, top, s);
    } else if (field == enTimePosRight && boSecondsRight) {
        // A limit's seconds count only when both hour and minute match it; in any other minute the
        // range is 0 to 59.
        const bool boAtMax = m_maxTime.hour() == h && m_maxTime.minute() == m;
        const bool boAtMin = m_minTime.hour() == h && m_minTime.minute() == m;
        const int top = boAtMax ? m_maxTime.second() : 59;
        const int bottom = boAtMin ? m_minTime.second() : 0;
        if (s + step > top)
            m_time.setHMS(h, m, bottom);
        else if (s + step >= bottom)
            m_time = m_time.addSecs(step);
        else
            m_time.setHMS(h, m, top);
    } else {
        LU_LOG(enLogItemController, enLogModeError, QStringLiteral("unbekanntes Zeitformat %1").arg(m_iFormat));
        return;
    }
    clampTime();
    // These formats show no seconds, so a step removes those that came with the master's time:
    // 08:15:42 turned up one minute becomes 08:16:00.
    if (boMinutesRight)
        m_time = m_time.addSecs(-m_time.second());
}

// Serves both the unit labels and the digits. An unknown field or format gives an invalid variant,
// which lets doValueChain() ask the base class.
QVariant QLuTimeSubController::fieldText(int key, Selector_t field) const
{
    if (field < enTimePosLeft || field > enTimePosRight) {
        LU_LOG(enLogItemController, enLogModeError, QStringLiteral("unbekannter _SubSelector %1").arg(field));
        return QVariant();
    }
    if (!boFormatKnown())
        return QVariant();
    const bool boSecondsRight = m_iFormat == cFormatMinSec || m_iFormat == cFormatHMS;
    if (key == enKeyTimeUnit) {
        if (field == enTimePosLeft)
            return m_iFormat == cFormatMinSec ? tr("mm", "TimeSubController") : tr("hh", "TimeSubController");
        if (field == enTimePosRight && boSecondsRight)
            return tr("ss", "TimeSubController");
        return tr("mm", "TimeSubController");
    }
    // An empty string is still a valid variant, so the blanked phase is drawn empty and the base
    // class is not asked. Units are answered above and therefore do not blink.
    if (boBlankedByBlink(field))
        return QString();
    if (field == enTimePosLeft) {
        if (m_iFormat == cFormat12h)
            return QStringLiteral("%1").arg(Hour12(m_time.hour()), 2, 10, QLatin1Char('0'));
        if (m_iFormat == cFormatMinSec)
            return QStringLiteral("%1").arg(m_time.hour() * 60 + m_time.minute(), 2, 10, QLatin1Char('0'));
        return m_time.toString(QStringLiteral("hh"));
    }
    if (field == enTimePosRight && boSecondsRight)
        return m_time.toString(QStringLiteral("ss"));
    return m_time.toString(QStringLiteral("mm"));
}

// The odd edit states reach the default branch and show OK, since a press then confirms the field.
QVariant QLuTimeSubController::hintText() const
{
    switch (m_iCursor) {
    case 0:
        if (!boFormatKnown())
            return QVariant();
        return m_iFormat == cFormatMinSec ? tr("Minute ändern", "TimeSubController")
                                          : tr("Stunde ändern", "TimeSubController");
    case 2:
        return tr("Minute ändern", "TimeSubController");
    case 4:
        if (!boFormatKnown())
            return QVariant();
        return m_iFormat == cFormatMinSec || m_iFormat == cFormatHMS ? tr("Sekunde ändern", "TimeSubController")
                                                                     : tr("Minute ändern", "TimeSubController");
    case cCursorEntries: {
        if (m_i8SelectedEntry < 0 || m_i8SelectedEntry >= m_entries.size())
            return QVariant();
        const sEntry_t& entry = m_entries.at(m_i8SelectedEntry);
        // An entry that opens a page carries the dialog mark.
        if (entry.iSubKey != cNoSubController)
            return value(enKeyDialogText, entry.iTextKey);
        return value(entry.iTextKey, cNoSelector);
    }
    default:
        return tr("OK", "TimeSubController");
    }
}

// Keys without an answer leave v as it came in. The title does the same unless it is taken from
// the master, so the base class can supply it.
QVariant& QLuTimeSubController::doValue(int key, QVariant& v, Selector_t sel) const
{
    switch (key) {
    case enKeyTimeUnit:
    case enKeyTimeDigits:
        v = fieldText(key, sel);
        break;
    case enKeyTimeHint:
        v = hintText();
        break;
    case enKeyTimeAmPm:
        v = m_iFormat == cFormat12h ? m_time.toString(QStringLiteral("ap")) : QString();
        break;
    case enKeyTimeThreeFields:
        v = m_iFormat == cFormatHMS;
        break;
    case enKeyTimeEntryCount:
        v = int(m_entries.size());
        break;
    case enKeyTimeEntrySize:
        v = int(sel == m_i8SelectedEntry ? cSizeSelected : cSizeOther);
        break;
    case enKeyTimeEntryIcon:
        v = sel >= 0 && sel < m_entries.size() ? m_entries.at(sel).iIcon : 0;
        break;
    case enKeyStatusIcon:
        // The 0 is a valid value and ends the search; an invalid variant would pass the question
        // on to the base class.
        v = m_u8StatusIconFromMaster ? value(enKeyMasterStatusIcon, cNoSelector) : QVariant(0);
        break;
    case enKeyStatusIconAttr:
        v = m_u8StatusIconFromMaster ? value(enKeyMasterStatusAttr, cNoSelector) : QVariant(0);
        break;
    case enKeyFocusTitle:
        if (m_u8TitleFromMaster && pGetMaster())
            v = value(enKeyMasterTitle, cNoSelector);
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuTimeSubController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The qualified call bypasses virtual dispatch, so this level asks its own doValue() even if a
    // derived class overrides it.
    QLuTimeSubController::doValue(key, v, sel);
    if (!v.isValid())
        QLuPickerSubController::doValueChain(key, v, sel);
    return v;
}
