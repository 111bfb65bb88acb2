/*
 * Drives list pages by mapping a focus line and a window offset onto two parallel lists, display
 * rows and element values. Turning moves the cursor, and releasing the knob acts on the index
 * worked out at the end of the previous event. The base list opens a page or hands the choice to
 * the master, whereas the radio and check box lists stay open and write their selection back. Rows
 * are kept unfocused and decorated only in getElement, when the view asks for a line.
 */
#include "mvc/sub/LuGenericListSubController.h"

#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuBasicController.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
enum : int { cScrollBarRows = 6, cLastViewLine = 6, cMaskBits = 32 };

// Only these selection marks get the focus attribute in getElement; other icons keep their own
// attribute.
bool boIsMarkIcon(enPix_t pix)
{
    return pix == enBitListRadioAct || pix == enBitListRadioInact || pix == enBitListCheckAct
        || pix == enBitListCheckInact;
}

void logTooMany()
{
    LU_LOG(enLogItemController, enLogModeError,
           QStringLiteral("Nicht mehr als %1 Listenelemente zulässig")
               .arg(int(QLuBasicGenericListSubController::cMaxElements)));
}
}

QLuBasicGenericListSubController::QLuBasicGenericListSubController(QObject* master, int parentKey, int valueKey)
    : QLuSubController(master, parentKey, valueKey)
    , m_iFocusLine(1)
    , m_iWindowOffset(0)
    , m_iCurrentIndex(0)
    , m_u8MasterRows(0)
{ }

QLuBasicGenericListSubController::~QLuBasicGenericListSubController() = default;

int QLuBasicGenericListSubController::iGetPageKey() const
{
    QLuBasicController* pMaster = pGetMaster();
    return pMaster ? pMaster->iGetActiveSubControllerKey() : int(cNoSubController);
}

// Logs as a side effect when the list is full, so with 16 rows present a further element is
// refused and reported.
bool QLuBasicGenericListSubController::boAppendAllowed() const
{
    if (m_rows.size() < cMaxElements)
        return true;
    logTooMany();
    return false;
}

// Both lists grow together, so one index serves for row and value. Lists supplied by the master
// may differ in length, which is why readers check each size separately.
void QLuBasicGenericListSubController::appendRow(const ZeileStr& row, int value)
{
    m_rows.append(row);
    m_values.append(value);
}

void QLuBasicGenericListSubController::resetCursor()
{
    m_iFocusLine = 1;
    m_iWindowOffset = 0;
    m_iCurrentIndex = 0;
}

bool QLuBasicGenericListSubController::boMoveCursor(QLuEvent* pEvent)
{
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationRotateRight:
        if (m_iFocusLine + m_iWindowOffset + 1 <= int(m_rows.size())) {
            if (m_iFocusLine == cWindowLines)
                ++m_iWindowOffset;
            else
                ++m_iFocusLine;
        }
        return true;
    case QLuEvent::EV_GuiOperationRotateLeft:
        if (m_iFocusLine == 1) {
            if (m_iWindowOffset > 0)
                --m_iWindowOffset;
        } else {
            --m_iFocusLine;
        }
        return true;
    default:
        return false;
    }
}

void QLuBasicGenericListSubController::leaveAndRefreshTitle()
{
    if (QLuBasicController* pMaster = pGetMaster()) {
        pMaster->resumeSubController();
        pMaster->updateViewData(enKeyTitle, enViewTitleLine);
    }
}

bool QLuBasicGenericListSubController::doCustomLuEvent(QLuEvent* pEvent)
{
    bool boTaken = boMoveCursor(pEvent);
    QLuBasicController* pMaster = pGetMaster();
    if (!boTaken && int(pEvent->type()) == QLuEvent::EV_GuiOperationReleaseKnob) {
        boTaken = true;
        // Still the index from the end of the previous event; a knob release does not move the
        // cursor, so it is the focused element.
        const int i = m_iCurrentIndex;
        if (i >= 0 && i < int(m_values.size()) && pMaster) {
            // Reported for every element, including those with value -1 that do nothing further.
            // The page key is read here, before another page can become active.
            pMaster->setVal(enKeyChosenIndex, QVariant::fromValue(uchar(i)), iGetPageKey(), true);
            const int elementValue = m_values.at(i);
            if (elementValue != -1) {
                const QString text = i < int(m_rows.size()) ? m_rows.at(i).getText() : QString();
                if (QLuBasicSubController* pPage = pMaster->pGetSubController(elementValue, false)) {
                    if (QLuSubController* pTitled = qobject_cast<QLuSubController*>(pPage))
                        pTitled->setTitle(text);
                    pMaster->activateSubController(elementValue, false);
                    pMaster->updateViewData(enKeyTitle, enViewTitleLine);
                } else {
                    // The master handles the choice in the state it names.
                    pMaster->resumeSubController();
                    // The state must be set before the event is passed on, since the master
                    // handles the same knob release in that state.
                    pMaster->setState(elementValue);
                    pMaster->doCustomLuEvent(pEvent);
                }
            }
        }
    } else if (!boTaken && int(pEvent->type()) == QLuEvent::EV_GuiOperationReleaseMenu) {
        boTaken = true;
        leaveAndRefreshTitle();
    }
    m_iCurrentIndex = m_iFocusLine + m_iWindowOffset - 1;
    return boTaken;
}

QVariant& QLuBasicGenericListSubController::doValue(int key, QVariant& v, Selector_t sel) const
{
    switch (key) {
    case enKeyRow: {
        ZeileStr row;
        getElement(row, sel);
        v = QVariant::fromValue(row);
        break;
    }
    case enKeyWithScrollBar:
        // Shown from seven rows on.
        v = m_rows.size() > cScrollBarRows;
        break;
    case enKeyFocusPos:
        v = m_iFocusLine + m_iWindowOffset - 1;
        break;
    case enKeyChildCount:
        v = int(m_rows.size());
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuBasicGenericListSubController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuBasicGenericListSubController::doValue(key, v, sel);
    if (!v.isValid())
        QLuSubController::doValueChain(key, v, sel);
    return v;
}

enView_t QLuBasicGenericListSubController::enGetView() const
{
    return enViewGenericList;
}

bool QLuBasicGenericListSubController::boIsSubState() const
{
    return false;
}

// Does nothing unless setFlag has switched master rows on; lists built with addElement stay as
// they are. The cursor is not reset, so it keeps its place when the rows are replaced.
void QLuBasicGenericListSubController::activate()
{
    if (m_u8MasterRows == 0 || !pGetMaster())
        return;
    const QVariant rows = value(enKeyMasterRows, cNoSelector);
    // The exact type is required; anything else gives an empty list rather than a converted one.
    m_rows =
        rows.metaType() == QMetaType::fromType<QList<ZeileStr>>() ? rows.value<QList<ZeileStr>>() : QList<ZeileStr>();
    const QVariant values = value(enKeyMasterValues, cNoSelector);
    m_values = values.metaType() == QMetaType::fromType<QList<int>>() ? values.value<QList<int>>() : QList<int>();
}

void QLuBasicGenericListSubController::getElement(ZeileStr& row, int line) const
{
    // Lines outside the view's seven lines show nothing.
    if (line < 0 || line > cLastViewLine || m_iWindowOffset + line > int(m_rows.size()))
        return;
    const int e = m_iWindowOffset + line - 1;
    if (e < 0)
        return;
    // Asked with the list index, not the view line, so the answer does not depend on scrolling.
    const bool boActive = value(enKeyElementActive, e).toBool();
    // A copy, so focus marks and added text never get into the stored rows.
    row = m_rows.at(e);
    if (line != m_iFocusLine) {
        row.m_enMarkerAttribut = enPixAttributDef;
        row.setFocusLine(false);
    } else {
        row.setFocusLine(true);
        if (boIsMarkIcon(row.m_enPix))
            row.setAttribut(enPixAttributFoc);
        row.m_enMarkerAttribut = enPixAttributFoc;
    }
    // A text given by key is looked up each time the row is shown. Keys of -1 mean there is none.
    if (row.getText().isEmpty() && row.m_iTextKey != -1)
        row.setText(value(row.m_iTextKey, cNoSelector).toString());
    // Only values above 0 get the mark appended, so elements with 0 or -1 show plain text.
    if (!row.getText().isEmpty() && e < int(m_values.size()) && m_values.at(e) > 0)
        row.setText(row.getText() + value(enSysKeyDialogMark, cNoSelector).toString());
    if (boActive)
        row.m_enMarkerPix = enPixListAct;
}

ZeileStr QLuBasicGenericListSubController::getCurrentElement() const
{
    return m_iCurrentIndex >= 0 && m_iCurrentIndex < int(m_rows.size()) ? m_rows.at(m_iCurrentIndex) : ZeileStr();
}

void QLuBasicGenericListSubController::addElement(int textKey, int value)
{
    if (boAppendAllowed())
        appendRow(ZeileStr(QString(), enPixAttribut_t(0), 0, enPixNone, false, textKey), value);
}

// Removes the first element with this value; later duplicates stay. The index is looked up in the
// values and used for both lists, and the cursor is not moved.
void QLuBasicGenericListSubController::removeElement(int value)
{
    const qsizetype i = m_values.indexOf(value);
    if (i < 0)
        return;
    m_values.removeAt(i);
    if (i < m_rows.size())
        m_rows.removeAt(i);
}

bool QLuBasicGenericListSubController::boHasElement(int value) const
{
    return m_values.contains(value);
}

void QLuBasicGenericListSubController::clearElements()
{
    m_rows.clear();
    m_values.clear();
}

// Goes by the values, so a page that fills only its rows counts as empty.
bool QLuBasicGenericListSubController::boIsEmpty() const
{
    return m_values.isEmpty();
}

QLuBasicRadioListSubController::QLuBasicRadioListSubController(QObject* master, int parentKey, int valueKey)
    : QLuBasicGenericListSubController(master, parentKey, valueKey)
{ }

// An index of -1 matches no row and so clears all marks.
void QLuBasicRadioListSubController::markSelected(int index)
{
    for (int r = 0; r < int(m_rows.size()); ++r)
        m_rows[r].m_enPix = r == index ? enBitListRadioAct : enBitListRadioInact;
}

// The knob release never reaches the base class, so choosing neither opens a page nor leaves this
// one. The mark is moved before the master is told.
bool QLuBasicRadioListSubController::doCustomLuEvent(QLuEvent* pEvent)
{
    if (int(pEvent->type()) != QLuEvent::EV_GuiOperationReleaseKnob)
        return QLuBasicGenericListSubController::doCustomLuEvent(pEvent);
    const int i = iGetCurrentIndex();
    if (i >= 0 && i < int(m_rows.size()))
        markSelected(i);
    if (QLuBasicController* pMaster = pGetMaster())
        pMaster->setVal(enKeyRadioSelection, QVariant(uint(i)), iGetPageKey(), true);
    return true;
}

// Stores -1 as the value, which keeps getElement from appending the dialog mark. The element
// starts unselected until activate sets the marks.
void QLuBasicRadioListSubController::addElement(int textKey, int)
{
    if (boAppendAllowed())
        appendRow(ZeileStr(QString(), enPixAttributDef, 0, enBitListRadioInact, false, textKey), -1);
}

void QLuBasicRadioListSubController::activate()
{
    // The master may keep the selection as text (settings); below 0 nothing is selected.
    bool boOk = false;
    const int sel = value(enKeyRadioSelection, cNoSelector).toInt(&boOk);
    if (!boOk || sel < 0) {
        markSelected(-1);
    } else if (sel < int(m_rows.size())) {
        // Indexes count from 0, so with three rows a selection of 3 is already too large; it is
        // logged and the marks stay as they were.
        markSelected(sel);
    } else {
        LU_LOG(enLogItemController, enLogModeError,
               QStringLiteral("Ausgewählter Eintrag %1 ist größer als Anzahl der Listenelemente %2")
                   .arg(sel)
                   .arg(m_rows.size()));
    }
    // When master rows are switched on, this replaces the rows just marked, so their icons are
    // then the ones the master supplied.
    QLuBasicGenericListSubController::activate();
}

QLuBasicCheckedBoxListSubController::QLuBasicCheckedBoxListSubController(QObject* master, int parentKey, int valueKey)
    : QLuBasicGenericListSubController(master, parentKey, valueKey)
{ }

// Bit r belongs to row r: mask 5 checks rows 0 and 2. Rows from 32 on have no bit and show
// unchecked; the limit also avoids a shift beyond the width of the mask, which is undefined.
void QLuBasicCheckedBoxListSubController::markChecked()
{
    const uint mask = value(enKeyCheckMask, cNoSelector).toUInt();
    for (int r = 0; r < int(m_rows.size()); ++r)
        m_rows[r].m_enPix = r < cMaskBits && (mask & (1u << r)) ? enBitListCheckAct : enBitListCheckInact;
}

bool QLuBasicCheckedBoxListSubController::doCustomLuEvent(QLuEvent* pEvent)
{
    if (int(pEvent->type()) != QLuEvent::EV_GuiOperationReleaseKnob)
        return QLuBasicGenericListSubController::doCustomLuEvent(pEvent);
    const int i = iGetCurrentIndex();
    uint mask = value(enKeyCheckMask, cNoSelector).toUInt();
    // Toggles just this element: index 1 turns mask 5 into 7, and a second release turns it back
    // into 5.
    if (i >= 0 && i < cMaskBits)
        mask ^= 1u << i;
    if (QLuBasicController* pMaster = pGetMaster()) {
        // Read once, so both writes carry the same selector even if the first one changes the
        // active page.
        const int pageKey = iGetPageKey();
        pMaster->setVal(enKeyCheckToggled, QVariant::fromValue(uchar(i)), pageKey, true);
        pMaster->setVal(enKeyCheckMask, QVariant(mask), pageKey, true);
    }
    // Reads the mask again from the master instead of using the local one, so the marks show what
    // the master returns.
    markChecked();
    return true;
}

// The value only picks the first icon; activate overwrites it from the master's mask. The stored
// element value is -1, as in the radio list.
void QLuBasicCheckedBoxListSubController::addElement(int textKey, int value)
{
    if (boAppendAllowed())
        appendRow(
            ZeileStr(QString(), enPixAttributDef, 0, value ? enBitListCheckAct : enBitListCheckInact, false, textKey),
            -1);
}

// Marks existing rows first; rows then fetched from the master by the base class keep the icons
// they came with.
void QLuBasicCheckedBoxListSubController::activate()
{
    markChecked();
    QLuBasicGenericListSubController::activate();
}
