/*
 * Keeps the cursor of a page with up to three number fields and the blinking of the field being
 * edited. startEditing turns an even cursor odd and starts the timer, endEditing turns it back, so
 * the two go in pairs. confirmField ends the editing and then hands the new value to the master;
 * leave gives the page back to it.
 */
#include "mvc/sub/LuPickerSubController.h"

#include "mvc/basic/LuBasicController.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

namespace {
enum : int { cBlinkMs = 500, cLastField = 2 };
}

QLuPickerSubController::QLuPickerSubController(QObject* master, int parentKey, int valueKey)
    : QLuSubController(master, parentKey, valueKey)
    , m_iCursor(0)
    , m_u8BlinkOn(1)
{
    // A child, so that the timer can be found; it goes with the page.
    m_blinkTimer.setParent(this);
    connect(&m_blinkTimer, &QTimer::timeout, this, &QLuPickerSubController::slotBlinkTimer);
}

QLuPickerSubController::~QLuPickerSubController() = default;

bool QLuPickerSubController::boEditing() const
{
    return m_iCursor == 1 || m_iCursor == 3 || m_iCursor == 5;
}

bool QLuPickerSubController::boBlankedByBlink(Selector_t field) const
{
    // Integer division gives both states of a field its number: cursor 2 selects field 1 and
    // cursor 3 edits it.
    return boEditing() && m_iCursor / 2 == field && !m_u8BlinkOn;
}

void QLuPickerSubController::slotBlinkTimer()
{
    m_u8BlinkOn = m_u8BlinkOn ? 0 : 1;
    updateView(-1, enViewOwn);
    // If the cursor has left the edit state without stopBlinking, the timer ends itself after this
    // tick.
    if (!boEditing())
        m_blinkTimer.stop();
}

void QLuPickerSubController::startEditing()
{
    ++m_iCursor;
    m_blinkTimer.start(cBlinkMs);
}

void QLuPickerSubController::stopBlinking()
{
    m_blinkTimer.stop();
    m_u8BlinkOn = 1;
}

void QLuPickerSubController::endEditing()
{
    stopBlinking();
    --m_iCursor;
}

void QLuPickerSubController::confirmField(int key, const QVariant& value)
{
    // Before the write, so that a master asking back during setVal finds the field selected, no
    // longer edited or blanked.
    endEditing();
    updateView(-1, enViewOwn);
    if (QLuBasicController* pMaster = pGetMaster())
        pMaster->setVal(key, value, cNoSelector, true);
}

void QLuPickerSubController::leave()
{
    if (QLuBasicController* pMaster = pGetMaster()) {
        pMaster->resumeSubController();
        pMaster->updateViewData(100, enViewTitleLine);
    }
}

QVariant& QLuPickerSubController::doValue(int key, QVariant& v, Selector_t sel) const
{
    switch (key) {
    case enKeyStatusText:
        v = QString();
        break;
    case enKeyFrameAttr:
        // Focused while the cursor is on the field, selected or edited; the field is the selector.
        if (sel < 0 || sel > cLastField) {
            LU_LOG(enLogItemDevError, enLogModeError,
                   QStringLiteral("DEV_ERROR: wrong sub-key %1 (key %2)").arg(sel).arg(key));
            // v stays as it came, so an invalid v goes on to the base class.
            break;
        }
        v = int(m_iCursor / 2 == sel ? enPixAttributFoc : enPixAttributDef);
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuPickerSubController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The qualified call keeps to this class's answers even when a derived class overrides
    // doValue.
    QLuPickerSubController::doValue(key, v, sel);
    if (!v.isValid())
        QLuSubController::doValueChain(key, v, sel);
    return v;
}
