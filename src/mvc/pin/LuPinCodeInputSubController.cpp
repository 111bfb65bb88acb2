/*
 * Runs the entry of a four-digit PIN with one knob. Turning moves m_iSelected, a release adds a
 * digit or takes one back, and the fourth digit leads straight to boPinAccepted, which asks the
 * system model and then moves the focus to the target or selects the wrong-PIN position. activate
 * and deactivate frame an entry: both clear it, and between them the blink timer runs and the log
 * is in secret mode. The view draws what doValue answers, so changes to the entry are followed by
 * updateView. Target and release flag must be set through doSetVal before the fourth digit.
 */
#include "mvc/pin/LuPinCodeInputSubController.h"

#include <QCoreApplication>

#include "core/LuMvcServices.h"
#include "ipc/events/LuGuiEvents.h"
#include "mvc/basic/LuBasicModel.h"
#include "mvc/basic/LuMvcProtocol.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/system/LuSystemModel.h"
#include "mvc/view/LuViewSettings.h"
#include "qtx/LuPainter.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

namespace {
using Config = QLuPinCodeInputSubController::sStaticConfig_t;
using Sub = QLuPinCodeInputSubController;

// Half a blink period in milliseconds: the phase flips at each timeout, so 400 gives a full blink
// every 0.8 s.
const sViewSettingKey_t<Config, u16_t> s_keys[] = {
    {"u16BlinkTime", &Config::u16BlinkTime, 400},
};

// The level a correct PIN grants.
enum : int { cPinLevel = 1, cLabelPixelSize = 20 };

QString trSub(const char* pszSource, const char* pszComment)
{
    return QCoreApplication::translate("QLuPinCodeInputSubController", pszSource, pszComment);
}

// The buttons "1" to "9", then "0".
u8_t digitAt(int pos)
{
    // Position 0 gives 1, position 8 gives 9, and position 9 gives (9 + 1) % 10 = 0.
    return u8_t((pos + 1) % 10);
}

// A model pointer handed over in a variant; a value of another type is a caller's fault.
QLuBasicModel* pModelOf(const QVariant& v, int key)
{
    // The type must match exactly: a variant made from a pointer to a derived model class is
    // refused, so callers have to store a QLuBasicModel*. An invalid variant gives null without a
    // log record and thus clears the pointer.
    if (v.metaType() == QMetaType::fromType<QLuBasicModel*>())
        return v.value<QLuBasicModel*>();
    if (v.isValid())
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: PIN code input: key %1 needs a model, not %2")
                   .arg(key)
                   .arg(QString::fromLatin1(v.metaType().name())));
    return nullptr;
}
}

Sub::sStaticConfig_t Sub::s_config;
bool Sub::s_boConfigRead = false;

QLuPinCodeInputSubController::QLuPinCodeInputSubController(QObject* master)
    : QLuSubController(master, cNoSubController, cNoSubController)
    , m_iSelected(0)
    , m_uEntered(0)
    , m_au8Digits{0, 0, 0, 0}
    , m_pTarget(nullptr)
    , m_pReturn(nullptr)
    , m_boPassRelease(false)
    , m_pBlinkTimer(new QLuTimer(QStringLiteral("PinCodeBlink"), this))
    , m_boBlinkPhase(true)
{
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_keys);
    connect(m_pBlinkTimer, &QLuTimer::timeout, this, &QLuPinCodeInputSubController::TimerExpired);
}

// The running timer is the mark of an open entry, since activate starts it and deactivate stops
// it.
QLuPinCodeInputSubController::~QLuPinCodeInputSubController()
{
    // An entry that ends with the program leaves the log as it found it.
    if (m_pBlinkTimer->isActive())
        QLuLogHandler::setSecretInput(false);
}

void QLuPinCodeInputSubController::readSettings()
{
    readViewSettings("PinCodeInputSubController", s_config, s_keys);
    // A periodic timer of 0 ms would repaint the dialog without pause.
    if (s_config.u16BlinkTime == 0) {
        // The blink time must stay the first entry of s_keys, because its default is taken from
        // there by index.
        const u16_t u16Default = s_keys[0].tDefault;
        LU_LOG(enLogItemConfig, enLogModeError,
               QStringLiteral("INI-Error: u16BlinkTime 0 is no blink time; [PinCodeInputSubController]; %1 used")
                   .arg(u16Default));
        s_config.u16BlinkTime = u16Default;
    }
}

enView_t QLuPinCodeInputSubController::enGetView() const
{
    return enViewPinCode;
}

// Selects button "1" again and overwrites the digits as well as the count, so that no digit stays
// behind in the array.
void QLuPinCodeInputSubController::clearEntry()
{
    m_iSelected = 0;
    m_uEntered = 0;
    for (u8_t& digit : m_au8Digits)
        digit = 0;
}

// From the first turn to the last release of the knob the log keeps only what this entry and its
// view say of themselves: the records of the knob's way would retrace the PIN.
void QLuPinCodeInputSubController::activate()
{
    QLuLogHandler::setSecretInput(true);
    clearEntry();
    m_pBlinkTimer->start(s_config.u16BlinkTime);
    // The next free field shows as focused at once, not only after the first timeout.
    m_boBlinkPhase = true;
}

void QLuPinCodeInputSubController::deactivate()
{
    clearEntry();
    m_boBlinkPhase = true;
    m_pBlinkTimer->stop();
    // Secret mode ends last, when the digits are gone and the timer has stopped.
    QLuLogHandler::setSecretInput(false);
}

void QLuPinCodeInputSubController::TimerExpired()
{
    // Only the look changes here: doValue uses the phase for the one field that is filled next.
    m_boBlinkPhase = !m_boBlinkPhase;
    updateView(-1, enViewOwn);
}

bool QLuPinCodeInputSubController::doCustomLuEvent(QLuEvent* pEvent)
{
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationRotateRight:
        // The selection stops at the back button and does not wrap round. At the wrong-PIN
        // position, 11, neither direction moves it, so only a release leads on.
        if (m_iSelected < cPosBack) {
            ++m_iSelected;
            updateView(-1, enViewOwn);
        }
        return true;
    case QLuEvent::EV_GuiOperationRotateLeft:
        if (m_iSelected >= 1 && m_iSelected <= cPosBack) {
            --m_iSelected;
            updateView(-1, enViewOwn);
        }
        return true;
    case QLuEvent::EV_GuiOperationReleaseKnob: {
        bool boFourthDigit = false;
        // Back lowers the count alone: with 3 digits entered it becomes 2, and the third array
        // element is stale until it is overwritten. At 0 nothing may be subtracted, because the
        // unsigned count would wrap round.
        if (m_iSelected == cPosBack) {
            if (m_uEntered > 0)
                --m_uEntered;
        } else if (m_iSelected == cPosWrongPin) {
            // The release that confirms a wrong PIN enters no digit; it just starts the entry
            // again.
            clearEntry();
        } else if (m_uEntered < cDigits) {
            // The count is also the index of the next free element, and the test above keeps it
            // below 4.
            m_au8Digits[m_uEntered++] = digitAt(m_iSelected);
            // True only for the release that completes the PIN, so neither the back button nor a
            // surplus digit starts a check.
            boFourthDigit = m_uEntered == cDigits;
        }
        LU_LOG_SECRET_SAFE(enLogItemController, enLogModeNormal,
                           QStringLiteral("PIN code input: knob released, %1 of %2 digits entered")
                               .arg(m_uEntered)
                               .arg(unsigned(cDigits)));
        // A correct PIN hands the focus on: nothing of the dialog is left to refresh.
        if (boFourthDigit && boPinAccepted())
            return true;
        // With four digits entered and accepted without a target, a further digit has no place.
        updateView(-1, enViewOwn);
        return true;
    }
    case QLuEvent::EV_GuiOperationReleaseMenu:
        // The return model may be unset or deleted by now, and then the focus stays. The event is
        // reported as not handled in either case, which leaves it to the caller.
        if (m_pReturn) {
            if (QLuMvcServices* pServices = LuMvcProtocol::pServices())
                pServices->setFocus(m_pReturn, true);
        }
        return false;
    default:
        return false;
    }
}

bool QLuPinCodeInputSubController::boPinAccepted()
{
    // The PIN is compared as a number, so leading zeros vanish: the digits 0, 0, 4, 2 give 42.
    const int pin = 1000 * m_au8Digits[0] + 100 * m_au8Digits[1] + 10 * m_au8Digits[2] + m_au8Digits[3];
    QLuModelHandler* pHandler = pGetModelHandler();
    QLuSystemModel* pSystem = pHandler ? pHandler->pGetSystemModelInstance() : nullptr;
    // A missing system model counts as a wrong PIN, so access is never granted without a check.
    // The digits stay until the next release clears them.
    if (!pSystem || !pSystem->boCheckPinCode(pin, cPinLevel)) {
        m_iSelected = cPosWrongPin;
        LU_LOG_SECRET_SAFE(enLogItemController, enLogModeNormal, "PIN code input: wrong PIN");
        if (pSystem)
            pSystem->playSound(QLuSystemModel::enSoundNegativeQuit, 0);
        return false;
    }
    if (!m_pTarget) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError, "DEV_ERROR: PIN code input ok, but no target defined!");
        return false;
    }
    // Taken first: the focus leaving the dialog clears the entry.
    const QPointer<QLuBasicModel> pTarget = m_pTarget;
    const bool boPassRelease = m_boPassRelease;
    QLuMvcServices* pServices = LuMvcProtocol::pServices();
    if (!pServices)
        return false;
    pServices->setFocus(pTarget, true);
    // The QPointer is tested after the change of focus, which may have deleted the target. The
    // release event lives on the stack and is valid only during the call; with it the last knob
    // release also operates the target.
    if (boPassRelease && pTarget) {
        QLuGuiOperationReleaseKnobEvent release(0);
        pTarget->customLuEvent(&release);
    }
    return true;
}

QVariant& QLuPinCodeInputSubController::doValue(int key, QVariant& v, Selector_t sel) const
{
    const bool boWrong = m_iSelected == cPosWrongPin;
    switch (key) {
    case enKeyTitle:
    case enKeyFocusTitle:
        v = trSub("PIN-Eingabe", "Titel-Text im PIN-Code-View");
        break;
    case enKeyStatusText:
        // Without an error the answer is an empty string, still a valid variant, so the chain ends
        // here and no base class supplies a status text.
        v = boWrong ? trSub("PIN falsch", "Status-Text falls PIN-Eingabe falsch") : QString();
        break;
    case enKeyStatusColor:
        v = int(enColorTypeRed);
        break;
    case enKeyFunctionText:
        if (boWrong)
            v = trSub("Eingabe korrigieren", "Funktion-Text falls PIN-Eingabe falsch");
        else if (m_iSelected == cPosBack)
            v = trSub("Eingabe löschen", "Funktion-Text bei PIN-Eingabe Digit zurueck");
        else
            v = trSub("OK", "Funktion-Text bei PIN-Eingabe");
        break;
    case cKeyFieldAttr: {
        // With 2 digits entered, fields 0 and 1 are focused, field 2 blinks and field 3 keeps the
        // default look. With 4 entered no field number equals the count, so nothing blinks. A
        // wrong PIN turns all fields to the error look.
        const unsigned field = unsigned(sel);
        enPixAttribut_t attr = enPixAttributDef;
        if (boWrong)
            attr = enPixAttributErr;
        else if (field < m_uEntered || (field == m_uEntered && m_boBlinkPhase))
            attr = enPixAttributFoc;
        v = int(attr);
        break;
    }
    case cKeyButtonAttr:
        v = int(int(sel) == m_iSelected ? enPixAttributFoc : enPixAttributDef);
        break;
    case cKeyButtonLabel:
        // Positions outside 0 to 9, such as the back button, get an empty label.
        v = sel >= 0 && sel < cPosBack ? QString::number(digitAt(sel)) : QString();
        break;
    case cKeyLabelSize:
        v = int(cLabelPixelSize);
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuPinCodeInputSubController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuPinCodeInputSubController::doValue(key, v, sel);
    if (!v.isValid())
        QLuSubController::doValueChain(key, v, sel);
    return v;
}

bool QLuPinCodeInputSubController::doSetVal(int key, const QVariant& v, Selector_t)
{
    // A known key counts as taken even if its variant holds no model; the pointer is then null.
    switch (key) {
    case enKeyPinTarget:
        m_pTarget = pModelOf(v, key);
        return true;
    case enKeyPinPassRelease:
        m_boPassRelease = v.toBool();
        return true;
    case enKeyPinReturnModel:
        m_pReturn = pModelOf(v, key);
        return true;
    default:
        return false;
    }
}

bool QLuPinCodeInputSubController::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return QLuPinCodeInputSubController::doSetVal(key, v, sel) || QLuSubController::doSetValChain(key, v, sel);
}
