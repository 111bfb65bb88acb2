/*
 * Runs a countdown and connects it to the knob dialog, the status line, a bus object and the end
 * signal. ShortTimer keeps preset, remaining time and status, and reports changes by signals.
 * QLuTimerModel turns those signals into telegrams, status line updates, sound and message, and
 * reads the configuration record. QLuTimerController maps knob events to dialog states and reaches
 * the timer through the model's keys, while the view reads the result back through doValue. The
 * time being edited is the controller's own copy and reaches the timer only when the knob confirms
 * it.
 */
#include "mvc/timer/LuTimerMVC.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>

#include <algorithm>

#include "mvc/basic/LuMvcProtocol.h"
#include "mvc/dimm/LuKnobEvents.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/msg/LuMessageMVC.h"
#include "mvc/sub/LuGenericListSubController.h"
#include "mvc/system/LuSystemModel.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

namespace {

enum : int { cRecordSize = 13, cTickMs = 1000, cSecondMs = 1000, cBlinkMs = 500, cSoundLimitMs = 2147483647 };
enum : int { cIconSmall = 42, cIconLarge = 56, cMaxMinutes = 99, cMaxSeconds = 59 };

const QTime s_zero(0, 0, 0, 0);
// 1:39:59 is 99 minutes and 59 seconds, the most the two-digit fields can show.
const QTime s_maxEdit(1, 39, 59);

QString trModel(const char* pszSource, const char* pszComment)
{
    return QCoreApplication::translate("QLuTimerModel", pszSource, pszComment);
}

QString trController(const char* pszSource)
{
    return QCoreApplication::translate("QLuTimerController", pszSource, "Timer");
}

QString strTime(QTime t)
{
    return QStringLiteral("%1:%2:%3:%4")
        .arg(t.hour())
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(t.msec(), 3, 10, QLatin1Char('0'));
}

// Folds the hours into the minutes, since the dialog has no hours field: 1:15:00 gives 75.
int iMinutes(QTime t)
{
    return t.hour() * 60 + t.minute();
}

// QTime wraps at midnight. The largest edited value, 99 * 60 + 59 = 5999 seconds, stays far below
// that.
QTime timeOf(int minutes, int seconds)
{
    return s_zero.addSecs(minutes * 60 + seconds);
}

} // namespace

// --- engine --------------------------------------------------------------------------------

ShortTimer::ShortTimer(QObject* parent)
    : QObject(parent)
    , m_presetTime(s_zero)
    , m_remainingTime(s_zero)
    , m_status(enTimerStatusStopped)
    , m_pTickTimer(new QTimer(this))
{
    // Qt's default coarse timer may be off by up to 5 percent of the interval, which would add up
    // over a long countdown.
    m_pTickTimer->setTimerType(Qt::PreciseTimer);
    connect(m_pTickTimer, &QTimer::timeout, this, &ShortTimer::slotSecond);
}

ShortTimer::~ShortTimer()
{
    if (m_pTickTimer) {
        m_pTickTimer->stop();
        // Deleting the child takes it off this object's child list, so the QObject destructor does
        // not delete it a second time.
        delete m_pTickTimer;
    }
}

// Sets the remaining time as well and leaves the status alone, so a preset confirmed during a run
// makes the countdown go on from the new time.
void ShortTimer::setPresetTime(QTime preset)
{
    // A time from the bus or a test may be null; the countdown stands on whole seconds.
    if (!preset.isValid()) {
        LU_LOG(enLogItemModel, enLogModeWarning, QStringLiteral("WARNING: invalid timer preset ignored"));
        return;
    }
    m_presetTime = preset;
    m_remainingTime = preset;
}

// Single place for status changes. Unknown values and the current status are ignored, so repeating
// a status emits no second signal. The range check relies on Stopped being the lowest and Pause
// the highest value.
void ShortTimer::setTimerStatus(int status)
{
    if (status < enTimerStatusStopped || status > enTimerStatusPause || status == m_status)
        return;
    // Set before the signals go out, so a slot that asks for the status already sees the new one.
    m_status = status;
    switch (status) {
    case enTimerStatusRun:
        // Starts a full second. A pause in the middle of a second therefore loses the part already
        // elapsed, and the remaining time itself continues where it was.
        if (m_pTickTimer)
            m_pTickTimer->start(cTickMs);
        emit shortTimerStart();
        LU_LOG(enLogItemModel, enLogModeNormal,
               QStringLiteral("Gehe in Timerstatus Run, starte Timer mit %1").arg(strTime(m_remainingTime)));
        break;
    case enTimerStatusPause:
        if (m_pTickTimer)
            m_pTickTimer->stop();
        emit shortTimerPaused(m_remainingTime);
        LU_LOG(enLogItemModel, enLogModeNormal,
               QStringLiteral("Gehe in Timerstatus Pause, Timer angehalten bei %1").arg(strTime(m_remainingTime)));
        break;
    default:
        if (m_pTickTimer)
            m_pTickTimer->stop();
        emit shortTimerStopped();
        // Refilled here so that the next start counts from the preset again, while a start after a
        // pause continues.
        m_remainingTime = m_presetTime;
        LU_LOG(enLogItemModel, enLogModeNormal, QStringLiteral("Gehe in Timerstatus Stop"));
        break;
    }
}

// One tick of the countdown. From 2 seconds, the first tick reports 1 second and the second one
// ends the run. A start at zero also ends on its first tick, after one second.
void ShortTimer::slotSecond()
{
    // Held at zero: a preset with a fraction of a second must not wrap past midnight.
    const int ms = m_remainingTime.msecsSinceStartOfDay();
    // With 1500 ms left, one tick leaves 500 and the next would give -500; the lower bound makes
    // that 0, so the end is recognised.
    if (ms > 0)
        m_remainingTime = QTime::fromMSecsSinceStartOfDay(qMax(0, ms - cSecondMs));
    if (m_remainingTime != s_zero) {
        emit shortTimerRun(m_remainingTime);
        return;
    }
    // Stopping comes first: it halts the ticks, emits shortTimerStopped and restores the preset.
    // Receivers of shortTimerFinished thus find the timer already stopped and ready for a new run.
    setTimerStatus(enTimerStatusStopped);
    LU_LOG(enLogItemModel, enLogModeNormal, QStringLiteral("Kurzzeittimer abgelaufen"));
    emit shortTimerFinished();
}

// --- controller ----------------------------------------------------------------------------

QLuTimerController::QLuTimerController(QObject* parent)
    : QLuListElementController(parent)
    , m_iState(enStateEntry)
    , m_boBlinkPhase(true)
    , m_BlinkTimer(this)
    , m_editTime(s_zero)
{
    connect(&m_BlinkTimer, &QTimer::timeout, this, &QLuTimerController::slotBlinkTimer);
    auto* pSound = new QLuBasicRadioListSubController(this, enStateSettings, QLuTimerModel::cKeySettingsTitle);
    // The order gives the list its meaning: row 0 is off and row 1 is on, as doValue reports and
    // the model's cKeySoundOn expects.
    pSound->addElement(cKeyTextSoundOff, 0);
    pSound->addElement(cKeyTextSoundOn, 0);
    registerSubController(enStateSoundPage, pSound);
}

QLuTimerController::~QLuTimerController()
{
    m_BlinkTimer.stop();
}

// Null when no model is linked or it is of another class; the callers below handle that.
QLuTimerModel* QLuTimerController::pGetTimerModel() const
{
    return qobject_cast<QLuTimerModel*>(pGetModel());
}

QTime QLuTimerController::presetOfModel() const
{
    const QLuTimerModel* pModel = pGetTimerModel();
    return pModel ? pModel->pGetShortTimer()->presetTime() : s_zero;
}

int QLuTimerController::iTimerStatus() const
{
    const QLuTimerModel* pModel = pGetTimerModel();
    return pModel ? pModel->pGetShortTimer()->timerStatus() : enTimerStatusStopped;
}

// Links the view that fits the present state, so m_iState has to be set before the call.
void QLuTimerController::show()
{
    if (QLuMvcServices* pServices = LuMvcProtocol::pServices())
        pServices->linkAndShow(this, enGetActiveView());
}

void QLuTimerController::moveTo(int state)
{
    m_iState = state;
    updateViewData(enKeyUpdateIcons, enViewOwn);
}

// Starts with the visible phase, so the digits do not vanish at the moment editing begins.
void QLuTimerController::startEditing(int state)
{
    m_boBlinkPhase = true;
    moveTo(state);
    m_BlinkTimer.start(cBlinkMs);
}

// Each field wraps on its own without carrying into the other: 59 seconds plus one gives 0 and
// leaves the minutes, and 0 minutes minus one gives 99.
void QLuTimerController::changeEditTime(int delta, int field)
{
    int minutes = iMinutes(m_editTime);
    int seconds = m_editTime.second();
    if (field == enFieldMinutes) {
        if (minutes + delta > cMaxMinutes)
            minutes = 0;
        else if (minutes + delta < 0)
            minutes = cMaxMinutes;
        else
            minutes += delta;
    } else {
        if (seconds + delta > cMaxSeconds)
            seconds = 0;
        else if (seconds + delta < 0)
            seconds = cMaxSeconds;
        else
            seconds += delta;
    }
    // The last guard for the two-digit range, should the edited time have started beyond it, for
    // example with a preset of two hours.
    m_editTime = qBound(s_zero, timeOf(minutes, seconds), s_maxEdit);
}

// Handles the knob in three layers: the entry element, editing a field, and moving between the
// dialog's elements. True means the event is used up; what the timer does not want goes to the
// base class.
bool QLuTimerController::doCustomLuEvent(QLuEvent* pEvent)
{
    const bool boRight = boIsTurnRight(pEvent);
    const bool boLeft = boIsTurnLeft(pEvent);
    const bool boKnob = boIsReleaseKnob(pEvent);
    const bool boMenu = boIsReleaseMenu(pEvent);
    QLuTimerModel* pModel = pGetTimerModel();
    // While the sound page is open its events are swallowed here, so they cannot move the dialog
    // behind it.
    if (m_iState == enStateSoundPage)
        return true;
    if (!pModel || (!boRight && !boLeft && !boKnob && !boMenu))
        return QLuListElementController::doCustomLuEvent(pEvent);
    // In the entry state only the knob is of interest, as it opens the dialog. Turns and menu
    // belong to the surrounding list and go to the base class.
    if (m_iState == enStateEntry) {
        if (boMenu) {
            m_iState = enStateEntry;
            return QLuListElementController::doCustomLuEvent(pEvent);
        }
        if (!boKnob)
            return QLuListElementController::doCustomLuEvent(pEvent);
        QVariant configured;
        if (pModel->value(QLuTimerModel::cKeyConfigured, configured, cNoSelector, true).toBool()) {
            // The state comes before show, because enGetView derives the view from it.
            m_iState = enStateMinutes;
            show();
        }
        return true;
    }
    const bool boEditing = m_iState == enStateEditMinutes || m_iState == enStateEditSeconds;
    if (boEditing) {
        const int field = m_iState == enStateEditMinutes ? enFieldMinutes : enFieldSeconds;
        // Each editing state directly follows its selecting state, so minus one leads back and the
        // plus one in startEditing leads in. A reordered enum would break both.
        const int selected = m_iState - 1;
        if (boRight || boLeft) {
            // The blink timer's repaint shows the step.
            changeEditTime(boRight ? 1 : -1, field);
        } else if (boKnob) {
            // The knob confirms: the edited time becomes the preset and, through setPresetTime,
            // the remaining time too.
            pModel->setVal(QLuTimerModel::cKeyPreset, m_editTime, cNoSelector, true);
            moveTo(selected);
        } else {
            // Menu discards the edit by fetching the preset again.
            m_editTime = presetOfModel();
            moveTo(selected);
        }
        return true;
    }
    if (boMenu) {
        m_iState = enStateEntry;
        show();
        return true;
    }
    // The selected elements in dialog order; a turn moves along them, stopping at both ends.
    static const int s_aiOrder[] = {enStateMinutes, enStateSeconds, enStatePlay, enStateStop, enStateSettings};
    const int* pEnd = s_aiOrder + sizeof(s_aiOrder) / sizeof(s_aiOrder[0]);
    // A state that is not in the list yields the end pointer, and then neither direction moves.
    const int* pPos = std::find(s_aiOrder, pEnd, m_iState);
    if (boRight) {
        if (pPos + 1 < pEnd)
            moveTo(*(pPos + 1));
        return true;
    }
    if (boLeft) {
        if (pPos > s_aiOrder && pPos < pEnd)
            moveTo(*(pPos - 1));
        return true;
    }
    switch (m_iState) {
    case enStateMinutes:
    case enStateSeconds:
        startEditing(m_iState + 1);
        break;
    case enStatePlay:
        // Pauses a running countdown; from stopped or paused it starts or continues.
        pModel->setVal(QLuTimerModel::cKeyStatus,
                       iTimerStatus() == enTimerStatusRun ? int(enTimerStatusPause) : int(enTimerStatusRun),
                       cNoSelector, true);
        break;
    case enStateStop:
        pModel->setVal(QLuTimerModel::cKeyStatus, int(enTimerStatusStopped), cNoSelector, true);
        break;
    case enStateSettings:
        if (pGetParentController())
            activateSubController(enStateSoundPage, false);
        break;
    default:
        break;
    }
    return true;
}

// The timer is not stopped when editing ends. The next timeout repaints once more and then stops
// it here.
void QLuTimerController::slotBlinkTimer()
{
    m_boBlinkPhase = !m_boBlinkPhase;
    updateViewData(-1, enViewOwn);
    if (m_iState != enStateEditMinutes && m_iState != enStateEditSeconds)
        m_BlinkTimer.stop();
}

// Answers the view and the surrounding list. An unknown key, or a missing model, leaves the passed
// value untouched, which is how doValueChain sees that the base class has to be asked.
QVariant& QLuTimerController::doValue(int key, QVariant& v, Selector_t sel) const
{
    const QLuTimerModel* pModel = pGetTimerModel();
    if (!pModel)
        return v;
    switch (key) {
    case enKeyElementActive:
        return v = false;
    case enKeyRadioSelection:
        // Outside the sound page the value stays as it is, so the question can go on to the base
        // class.
        if (m_iState == enStateSoundPage)
            v = pModel->boSoundOn() ? 1 : 0;
        return v;
    case cKeyTextSoundOn:
        return v = trController("Signalton ein");
    case cKeyTextSoundOff:
        return v = trController("Signalton aus");
    case enKeyParentTitle:
        if (m_iState == enStateSoundPage)
            v = trController("Timer");
        return v;
    case enKeyFunctionTxt:
    case enKeyFunctionText:
        switch (m_iState) {
        case enStateEntry:
            return v = trController("Einstellen...");
        case enStateMinutes:
            return v = trController("Minute einstellen");
        case enStateEditMinutes:
        case enStateEditSeconds:
            return v = trController("OK");
        case enStateSeconds:
            return v = trController("Sekunde einstellen");
        case enStatePlay:
            return v = iTimerStatus() == enTimerStatusRun ? trController("Pause") : trController("Start");
        case enStateStop:
            return v = trController("Stop");
        case enStateSettings:
            return v = trController("Einstellungen...");
        default:
            return v;
        }
    case cKeyDigits: {
        // Blanks only the field being edited, and only in the dark half of the blinking; the other
        // field stays readable.
        const bool boBlank = !m_boBlinkPhase
            && ((sel == enFieldMinutes && m_iState == enStateEditMinutes)
                || (sel == enFieldSeconds && m_iState == enStateEditSeconds));
        if (boBlank)
            return v = QString();
        if (sel == enFieldMinutes)
            return v = QStringLiteral("%1").arg(iMinutes(m_editTime), 2, 10, QLatin1Char('0'));
        if (sel == enFieldSeconds)
            return v = m_editTime.toString(QStringLiteral("ss"));
        return v;
    }
    case cKeyButtonIcon:
        // Shows what the button will do, not the present status: the pause symbol while running,
        // otherwise play.
        if (sel == 2)
            v = int(iTimerStatus() == enTimerStatusRun ? enPixAppPause : enPixAppPlay);
        else if (sel == 3)
            v = int(enPixAppStop);
        return v;
    case cKeySettingsIcon:
        return v = int(enPixFocusSettings);
    case cKeySettingsIconSize:
        return v = m_iState == enStateSettings ? int(cIconLarge) : int(cIconSmall);
    case enKeyStatusText:
        return v = QString();
    case enKeyFocusTitle:
        return v = trController("Timer");
    case enKeyIconId:
        return v = int(enPixFocusTimer);
    case enKeyFrameAttr: {
        // The element each dialog state selects: 0 minutes, 1 seconds, 2 play/pause, 3 stop.
        static const int s_aiElement[] = {-1, 0, 0, 1, 1, 2, 3, -1, -1};
        // The table needs one entry per state, in enum order. State enStateEditSeconds is index 4
        // and gives element 1, so the seconds are framed. The -1 entries match none of the
        // elements 0 to 3, and no frame is highlighted.
        const int element = m_iState >= 0 && m_iState <= enStateSoundPage ? s_aiElement[m_iState] : -1;
        return v = int(sel == element ? enPixAttributFoc : enPixAttributDef);
    }
    default:
        return v;
    }
}

// The chosen index is accepted without effect, which keeps it from travelling on to the base
// class. The sound choice is handed to the model.
bool QLuTimerController::doSetVal(int key, const QVariant& v, Selector_t sel)
{
    if (key == enKeyChosenIndex)
        return true;
    if (key == enKeyRadioSelection && sel == enStateSoundPage) {
        if (QLuTimerModel* pModel = pGetTimerModel())
            pModel->setVal(QLuTimerModel::cKeySoundOn, v, cNoSelector, true);
        return true;
    }
    return false;
}

// The base class is asked only while the value is still invalid, so callers should pass an empty
// QVariant; a value that arrives valid would be returned as the answer.
QVariant& QLuTimerController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuTimerController::doValue(key, v, sel);
    return v.isValid() ? v : QLuListElementController::doValueChain(key, v, sel);
}

bool QLuTimerController::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return doSetVal(key, v, sel) || QLuBasicController::doSetValChain(key, v, sel);
}

// The state alone decides the view: the list element on entry, the list for the sound page, the
// dialog otherwise.
enView_t QLuTimerController::enGetView() const
{
    if (m_iState == enStateEntry)
        return enViewGenericFocus;
    if (m_iState == enStateSoundPage)
        return enViewGenericList;
    return enViewTimerDialog;
}

void QLuTimerController::resetOnEntry()
{
    m_iState = enStateEntry;
}

// Runs the same whether focus comes or goes. An unconfirmed edit is dropped and the fields start
// from the model's preset.
void QLuTimerController::SetFocus(bool, QLuBasicModel*)
{
    m_editTime = presetOfModel();
    m_iState = enStateEntry;
    m_boBlinkPhase = true;
}

bool QLuTimerController::boIsInSubState() const
{
    return m_iState != enStateEntry;
}

// Changes the state without a repaint, unlike moveTo. The range check keeps out numbers that no
// dialog state stands for.
void QLuTimerController::setState(int state)
{
    if (state < enStateEntry || state > enStateSoundPage) {
        LU_LOG(enLogItemDevError, enLogModeError, QStringLiteral("DEV_ERROR: timer state %1 unknown").arg(state));
        return;
    }
    m_iState = state;
}

// --- model ---------------------------------------------------------------------------------

QLuTimerModel::QLuTimerModel(QObject* parent, const QByteArray& config, u16_t channel)
    : QLuListElementModel(parent, config, channel)
    , m_functionCode(enAppId)
    , m_guiId(0)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_pShortTimer(new ShortTimer(this))
    , m_Controller(nullptr)
    , m_boConfigured(true)
    , m_u8Cfg(0)
    , m_boSoundOn(true)
    , m_boValueAtStart(true)
    , m_boValueAtStop(false)
    , m_u32SoundIndex(4)
    , m_u32SoundDuration(3000)
{
    // The controller is a member of the model and has no QObject parent, so it lives exactly as
    // long as the model.
    setController(&m_Controller);
    connect(m_pShortTimer, &ShortTimer::shortTimerStopped, this, &QLuTimerModel::slotTimerStopped);
    connect(m_pShortTimer, &ShortTimer::shortTimerStart, this, &QLuTimerModel::slotTimerStart);
    connect(m_pShortTimer, &ShortTimer::shortTimerFinished, this, &QLuTimerModel::slotTimerFinished);
    connect(m_pShortTimer, &ShortTimer::shortTimerPaused, this, &QLuTimerModel::slotTimerPaused);
    connect(m_pShortTimer, &ShortTimer::shortTimerRun, this, &QLuTimerModel::slotTimerRun);
    initConfig(config, channel);
}

QLuTimerModel::~QLuTimerModel()
{
    delete m_pShortTimer;
}

// The new model becomes a child of the model handler, which deletes it through Qt's parent and
// child rule.
QLuBasicModel* QLuTimerModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuTimerModel(pGetModelHandler(), config, channel);
}

size_t QLuTimerModel::GetConfigSize()
{
    return cRecordSize;
}

// Writes the record that initConfig reads. Field order and big-endian byte order must stay the
// same in both.
QByteArray& QLuTimerModel::pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId, GuiId_t gui,
                                        GuiId_t parentGui, u8_t pos, u8_t cfg, u8_t sound, u8_t timeBase, u8_t timeMult)
{
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    s << appId << cfg << sound << timeBase << timeMult << builder.u16GetDevCfgSize() << gui << parentGui << pos;
    return out;
}

// Reads the record strictly in order, as each read moves the stream on; a field added in the
// middle shifts all that follow.
bool QLuTimerModel::initConfig(const QByteArray& config, u16_t channel)
{
    CheckChannelChange(channel);
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    QByteArray copy = config;
    QDataStream s(copy);
    s.setByteOrder(QDataStream::BigEndian);
    CfgGetAppId(rec, __LINE__, nullptr, s, m_functionCode, enAppId);
    u8_t sound = 0;
    u8_t timeBase = 0;
    u8_t timeMult = 0;
    CfgGetU8(rec, __LINE__, "Cfg", s, m_u8Cfg);
    CfgGetU8(rec, __LINE__, "Sound", s, sound);
    CfgGetU8(rec, __LINE__, "TimeBase", s, timeBase);
    CfgGetU8(rec, __LINE__, "TimeMult", s, timeMult);
    m_u32SoundIndex = sound;
    // Base and multiplier become milliseconds, limited to the largest int, because
    // slotTimerFinished passes the duration on as an int.
    m_u32SoundDuration = u32_t(TimeBaseToMs(timeBase, timeMult, cSoundLimitMs, &rec));
    // Three separate flag bits. A value of 0x03 means sound on, true sent at the start and false
    // sent at the stop.
    m_boSoundOn = (m_u8Cfg & 0x01) != 0;
    m_boValueAtStart = (m_u8Cfg & 0x02) != 0;
    m_boValueAtStop = (m_u8Cfg & 0x04) != 0;
    int endPos = 0;
    u16_t devCfgSize = 0;
    CfgGetDevCfg(rec, __LINE__, s, endPos, devCfgSize, m_guiId, m_parentGuiId, m_u8GuiPos, channel);
    boCreateDpt(QStringLiteral("Obj_Timer"), EMIB::DPTOperationFlags(2), cDptTimer, eDPT_Switch, false, false);
    SetDataPoint(cDptTimer, false, false);
    m_boConfigured = true;
    return true;
}

const bool* QLuTimerModel::pGetFeatureTable() const
{
    static const bool s_aboFeatures[enFeatureCount] = {true, false, false, true, false, false, false, false};
    return s_aboFeatures;
}

// The selector is ignored, as the model has one timer. Unknown keys leave the value untouched for
// doValueChain.
QVariant& QLuTimerModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeyTitle:
    case enKeyName:
        return v = trModel("Timer", "Titeltext ShortTimer");
    case enKeyFunctionTxt:
        return v = trModel("Timer", "Funktionstext ShortTimer");
    case enKeyFunctionIcon:
    case enKeyStatusIconAttr:
        // Zero is still a valid QVariant, so the chain ends here and the base class is not asked.
        return v = 0;
    case enKeyStatusText:
        return v = 0;
    case enKeyOperationMode:
        return v = m_boConfigured ? 0 : 1;
    case cKeySettingsTitle:
        return v = trModel("Einstellungen", "Timer");
    case cKeyConfigured:
        return v = m_boConfigured;
    case cKeyPreset:
        return v = m_pShortTimer->presetTime();
    case cKeyStatus:
        return v = m_pShortTimer->timerStatus();
    case cKeySoundOn:
        return v = m_boSoundOn;
    default:
        return v;
    }
}

bool QLuTimerModel::doSetVal(int key, const QVariant& v, Selector_t)
{
    switch (key) {
    case cKeyPreset:
        // A value that is no time converts to an invalid QTime, which setPresetTime ignores; the
        // key still counts as handled.
        m_pShortTimer->setPresetTime(v.toTime());
        return true;
    case cKeyStatus:
        m_pShortTimer->setTimerStatus(v.toInt());
        return true;
    case cKeySoundOn:
        // Takes the row number of the sound list: 0 is off, anything else on.
        m_boSoundOn = v.toInt() != 0;
        return true;
    default:
        return false;
    }
}

QVariant& QLuTimerModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    doValue(key, v, sel);
    return v.isValid() ? v : QLuListElementModel::doValueChain(key, v, sel);
}

bool QLuTimerModel::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return doSetVal(key, v, sel) || QLuBasicModel::doSetValChain(key, v, sel);
}

// Without a handler or a status line nothing happens. A null time updates the status alone, as the
// stop does.
void QLuTimerModel::setStatusLine(int status, const QTime* pRemaining)
{
    QLuModelHandler* pHandler = pGetModelHandler();
    QLuBasicModel* pStatusLine =
        pHandler ? pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelStatusLine) : nullptr;
    if (!pStatusLine)
        return;
    pStatusLine->setVal(enKeyTimerState, status, cNoSelector, true);
    if (pRemaining)
        pStatusLine->setVal(enKeyTimerTime, *pRemaining, cNoSelector, true);
}

// Sends only the telegram. The status line learns of the run with the first tick, one second
// later.
void QLuTimerModel::slotTimerStart()
{
    SetAndWriteDataPoint(cDptTimer, m_boValueAtStart, true, false);
}

// Runs on a manual stop and also at the regular end, because slotSecond ends the countdown through
// setTimerStatus. The stop value is therefore sent in both cases.
void QLuTimerModel::slotTimerStopped()
{
    setStatusLine(enTimerStatusStopped, nullptr);
    SetAndWriteDataPoint(cDptTimer, m_boValueAtStop, true, false);
}

void QLuTimerModel::slotTimerPaused(QTime remaining)
{
    setStatusLine(enTimerStatusPause, &remaining);
}

void QLuTimerModel::slotTimerRun(QTime remaining)
{
    setStatusLine(enTimerStatusRun, &remaining);
}

// Follows slotTimerStopped at the regular end; a manual stop does not come here, so it gives
// neither sound nor message. Sound, repaint and message are independent, and a missing partner
// skips just its own part.
void QLuTimerModel::slotTimerFinished()
{
    QLuModelHandler* pHandler = pGetModelHandler();
    if (m_boSoundOn && pHandler) {
        if (QLuSystemModel* pSystem = pHandler->pGetSystemModelInstance())
            pSystem->playSound(int(m_u32SoundIndex), int(m_u32SoundDuration));
    }
    // The status is already Stopped, so this repaint turns the pause symbol back into play.
    if (QLuBasicController* pController = pGetController())
        pController->updateViewData(-1, enViewOwn);
    if (QLuMessageDefModel* pDef = pHandler ? pHandler->pGetMessageDefModel(QLuMsg::enMsgTypeTimer) : nullptr)
        pDef->pShowMessage(true);
}
