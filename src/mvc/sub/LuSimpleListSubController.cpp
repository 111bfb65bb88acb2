/*
 * Runs a scrolling list of which five lines are visible, and two variants that draw radio buttons
 * in it. The selected index is not stored: it is the sum of window start and cursor line, which
 * the knob events and placeSelection change. activate places the cursor on the master's selection,
 * so the elements have to be added before it. A knob release writes the index through the virtual
 * doSetValChain, which lets the bool variant turn it into a bool, and then opens the page or state
 * that belongs to the element.
 */
#include "mvc/sub/LuSimpleListSubController.h"

#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuBasicController.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

QLuSimpleListSubController::QLuSimpleListSubController(QObject* master, int parentKey, int valueKey)
    : QLuBasicSubController(master, parentKey, valueKey)
    , m_iWindowStart(-1)
    , m_iCursorLine(1)
{ }

QLuSimpleListSubController::~QLuSimpleListSubController() = default;

int QLuSimpleListSubController::iGetElementOfKey(int key) const
{
    if (key < enKeyFirstRow || key > enKeyLastRow)
        return -1;
    const int e = m_iWindowStart + (key - enKeyFirstRow);
    return e >= 0 && e < int(m_elements.size()) ? e : -1;
}

int QLuSimpleListSubController::iSelectionIndex(const QVariant& v) const
{
    bool boOk = false;
    // Read in 64 bits, so that a large number fails the range check below instead of being cut to
    // an int that might fit.
    const qlonglong index = v.toLongLong(&boOk);
    // A number the list has no entry for (CD 10 of six) opens the list on its first entry,
    // not on an empty row below the others.
    if (!boOk || index < 0 || index >= m_elements.size())
        return 0;
    return int(index);
}

bool QLuSimpleListSubController::doCustomLuEvent(QLuEvent* pEvent)
{
    QLuBasicController* pMaster = pGetMaster();
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationRotateRight:
        if (iGetSelectedIndex() + 1 < int(m_elements.size())) {
            if (m_iCursorLine == cWindowLines)
                ++m_iWindowStart;
            else
                ++m_iCursorLine;
        }
        return true;
    case QLuEvent::EV_GuiOperationRotateLeft:
        if (m_iCursorLine == 1) {
            if (m_iWindowStart >= 0)
                --m_iWindowStart;
        } else {
            --m_iCursorLine;
        }
        return true;
    case QLuEvent::EV_GuiOperationReleaseKnob: {
        if (!pMaster)
            return true;
        // Taken once, so that the write and the lookup below mean the same entry even if the write
        // moves the cursor.
        const int index = iGetSelectedIndex();
        doSetValChain(enKeyFocusedIndex, QVariant(uint(index)), cNoSelector);
        // The size is checked after the write: in an empty list the index is 0 and there is no
        // element to open. The value -1 marks an element that opens nothing, so its list stays on
        // the screen.
        if (index < int(m_elements.size()) && m_elements.at(index).iValue != -1) {
            const int elementValue = m_elements.at(index).iValue;
            if (pMaster->pGetSubController(elementValue, false)) {
                pMaster->activateSubController(elementValue, false);
            } else {
                // The master handles the choice in the state it names.
                pMaster->resumeSubController();
                pMaster->setState(elementValue);
                pMaster->doCustomLuEvent(pEvent);
            }
        }
        return true;
    }
    case QLuEvent::EV_GuiOperationReleaseMenu:
        if (pMaster) {
            // Leaves without writing, so the master keeps its former selection wherever the cursor
            // stood.
            pMaster->resumeSubController();
            pMaster->updateViewData(enKeyTitle, enViewTitleLine);
        }
        return true;
    default:
        return false;
    }
}

QVariant& QLuSimpleListSubController::doValue(int key, QVariant& v, Selector_t sel) const
{
    if (key >= enKeyFirstRow && key <= enKeyLastRow) {
        // Row keys with a selector outside the row's range get no answer here, and v goes on along
        // the chain.
        if (sel < enKeyRowText || sel > enKeyRowRightSize)
            return v;
        // An element's row is the master's answer to its text key. A line without an element gets
        // a blank text and icon 0, both valid variants that end the chain; its attributes and
        // sizes stay open for the base class.
        const int e = iGetElementOfKey(key);
        if (e >= 0) {
            if (QLuBasicController* pMaster = pGetMaster())
                pMaster->value(m_elements.at(e).iTextKey, v, sel, true);
        } else if (sel == enKeyRowText) {
            v = QString();
        } else if (sel == enKeyRowLeftIcon || sel == enKeyRowRightIcon) {
            v = 0;
        }
        return v;
    }
    switch (key) {
    case enKeyIsCursorLine:
        // The selector is the view line here, counted from 1 like the cursor line.
        v = sel == m_iCursorLine;
        break;
    case enKeyChildCount:
        v = int(m_elements.size());
        break;
    case enKeyFocusPos:
        v = iGetSelectedIndex();
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuSimpleListSubController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuSimpleListSubController::doValue(key, v, sel);
    if (!v.isValid())
        QLuBasicSubController::doValueChain(key, v, sel);
    return v;
}

bool QLuSimpleListSubController::doSetVal(int key, const QVariant& v, Selector_t)
{
    if (key != enKeyFocusedIndex)
        return false;
    if (QLuBasicController* pMaster = pGetMaster())
        pMaster->setVal(enKeySelection, QVariant(v.toUInt()), cNoSelector, true);
    // Handled even without a master, so the focused index does not reach the base class.
    return true;
}

bool QLuSimpleListSubController::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return QLuSimpleListSubController::doSetVal(key, v, sel) || QLuBasicSubController::doSetValChain(key, v, sel);
}

enView_t QLuSimpleListSubController::enGetView() const
{
    return enViewSimpleList;
}

void QLuSimpleListSubController::activate()
{
    if (pGetMaster())
        placeSelection(iSelectionIndex(value(enKeySelection, cNoSelector)));
}

void QLuSimpleListSubController::addElement(int textKey, int value)
{
    // The element beyond the limit is dropped and logged; the list stays as it was.
    if (m_elements.size() < cMaxElements) {
        m_elements.append({textKey, value});
        return;
    }
    LU_LOG(enLogItemController, enLogModeError,
           QStringLiteral("Nicht mehr als %1 Listenelemente zulaessig").arg(int(cMaxElements)));
}

void QLuSimpleListSubController::removeElement(int value)
{
    for (qsizetype i = 0; i < m_elements.size(); ++i) {
        // Removes the first match and returns at once, as the later indices have shifted; a second
        // element with the same value stays. Window and cursor keep their place until
        // placeSelection or activate sets them anew.
        if (m_elements.at(i).iValue == value) {
            m_elements.removeAt(i);
            return;
        }
    }
}

bool QLuSimpleListSubController::boHasElement(int value) const
{
    for (const Element_t& element : m_elements) {
        if (element.iValue == value)
            return true;
    }
    return false;
}

void QLuSimpleListSubController::clearElements()
{
    m_elements.clear();
}

bool QLuSimpleListSubController::boIsEmpty() const
{
    return m_elements.isEmpty();
}

void QLuSimpleListSubController::placeSelection(int index)
{
    if (index > m_iWindowStart + cWindowLines) {
        m_iCursorLine = cWindowLines;
        m_iWindowStart = index - cWindowLines;
    } else if (index < m_iWindowStart + 1) {
        m_iCursorLine = 1;
        m_iWindowStart = index - 1;
    } else {
        m_iCursorLine = index - m_iWindowStart;
    }
}

QLuRadioListSubController::QLuRadioListSubController(QObject* master, int parentKey, int valueKey)
    : QLuSimpleListSubController(master, parentKey, valueKey)
{ }

QVariant& QLuRadioListSubController::doValue(int key, QVariant& v, Selector_t sel) const
{
    const int e = iGetElementOfKey(key);
    if (e < 0)
        return v;
    // The attribute follows the cursor and the radio icon the master's selection, so the two can
    // be on different rows while the knob turns. The text is left to the simple list.
    if (sel == enKeyRowLeftAttr || sel == enKeyRowRightAttr) {
        v = int(e == iGetSelectedIndex() ? enPixAttributFoc : enPixAttributDef);
    } else if (sel == enKeyRowLeftIcon) {
        bool boOk = false;
        const uint selected = value(enKeySelection, cNoSelector).toUInt(&boOk);
        // A selection that is no number or has no entry marks no row: with 10 among six entries
        // the cursor opens on the first one, but no button is active.
        v = int(boOk && selected == uint(e) ? enBitListRadioAct : enBitListRadioInact);
    }
    return v;
}

QVariant& QLuRadioListSubController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuRadioListSubController::doValue(key, v, sel);
    if (!v.isValid())
        QLuSimpleListSubController::doValueChain(key, v, sel);
    return v;
}

QLuBoolRadioListSubController::QLuBoolRadioListSubController(QObject* master, int parentKey, int valueKey, int textKey0,
                                                             int textKey1, bool boInverted)
    : QLuRadioListSubController(master, parentKey, valueKey)
    , m_u8Inverted(boInverted ? 1 : 0)
{
    // The value -1 lets a knob release write the bool without opening a page or changing the
    // master's state.
    addElement(textKey0, -1);
    addElement(textKey1, -1);
}

QLuBoolRadioListSubController::~QLuBoolRadioListSubController() = default;

int QLuBoolRadioListSubController::iSelectedEntry() const
{
    const bool boValue = value(enKeyBoolSelection, cNoSelector).toBool();
    // Not inverted, true gives entry 0 and false entry 1; inverted, true gives 1 and false 0. A
    // master without an answer counts as false.
    return (boValue != (m_u8Inverted != 0)) ? 0 : 1;
}

QVariant& QLuBoolRadioListSubController::doValue(int key, QVariant& v, Selector_t sel) const
{
    const int e = iGetElementOfKey(key);
    if (e < 0)
        return v;
    // Answering the icon here ends the chain before the radio list would compare the row with the
    // numeric selection, which this list does not use.
    if (sel == enKeyRowLeftAttr || sel == enKeyRowRightAttr)
        v = int(e == iGetSelectedIndex() ? enPixAttributFoc : enPixAttributDef);
    else if (sel == enKeyRowLeftIcon)
        v = int(e == iSelectedEntry() ? enBitListRadioAct : enBitListRadioInact);
    return v;
}

QVariant& QLuBoolRadioListSubController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuBoolRadioListSubController::doValue(key, v, sel);
    if (!v.isValid())
        QLuRadioListSubController::doValueChain(key, v, sel);
    return v;
}

bool QLuBoolRadioListSubController::doSetVal(int key, const QVariant& v, Selector_t)
{
    if (key != enKeyFocusedIndex)
        return false;
    // The reverse of iSelectedEntry: inverted, entry 0 writes false, and false is shown on entry 0
    // again. Both have to change together.
    const bool boValue = (v.toUInt() == 0) != (m_u8Inverted != 0);
    if (QLuBasicController* pMaster = pGetMaster())
        pMaster->setVal(enKeyBoolSelection, QVariant(boValue), cNoSelector, true);
    return true;
}

bool QLuBoolRadioListSubController::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    // The own doSetVal takes the focused index first, so the simple list does not write it to the
    // master as a number.
    return QLuBoolRadioListSubController::doSetVal(key, v, sel)
        || QLuSimpleListSubController::doSetValChain(key, v, sel);
}

void QLuBoolRadioListSubController::activate()
{
    if (pGetMaster())
        placeSelection(iSelectedEntry());
}
