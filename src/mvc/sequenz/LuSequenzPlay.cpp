/*
 * Plays the steps on the output and turns knob and start/stop data point into menu moves, starts
 * and stops. Menu state and run state are kept apart: the first selects view and entry, the second
 * tells which kind of play is under way. OnAnyPlay sends step 0, SendNextValue arms a single-shot
 * timer, and each timeout sends the next step until the last one has been held; then the play
 * loops or OnStop sends the end value. Knob and data point share OnAnyPlay and OnStop, which keep
 * run state, step index and status object together.
 */
#include <QCoreApplication>

#include "ipc/dpt/LuDPT.h"
#include "ipc/events/LuEvent.h"
#include "ipc/value/LuDPTCodec.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/list/LuListMenuModel.h"
#include "mvc/sequenz/LuSequenzAktorMVC.h"
#include "mvc/sub/LuSimpleListSubController.h"
#include "mvc/system/LuSystemModel.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

namespace {
// The two text keys are handed to the radio list in the constructor and answered in doValue, so
// they must differ from the enKey values handled there.
enum : int { cSubAktivierung = 1, cKeyTextAktivieren = 1000, cKeyTextDeaktivieren = 1001, cEntries = 4 };
enum : int { cIconSmall = 42, cIconLarge = 56 };

// The menu state each entry icon stands for.
const int s_aiEntryState[cEntries] = {QLuSequenzAktorController::enMenuAktivierung,
                                      QLuSequenzAktorController::enMenuStartStop, QLuSequenzAktorController::enMenuFast,
                                      QLuSequenzAktorController::enMenuSchritte};
// Indexed by icon position like s_aiEntryState; a new entry needs its place in both tables and a
// higher cEntries.
const int s_aiEntryIcon[cEntries] = {enPixFocusRSelect, enBitPlay, enBitForward, enPixFocusSequ};

// Gives the free functions the translation context of the controller class, so strFunctionText and
// the class's own tr draw on the same texts.
QString tr(const char* pszSource, const char* pszComment = nullptr)
{
    return QCoreApplication::translate("QLuSequenzAktorController", pszSource, pszComment);
}

void logSequenz(enLogMode_t mode, const QString& text)
{
    LU_LOG(enLogItemSequenzAktor, mode, text);
}

// Stays silent as long as there is no model handler or no system model.
void beepNegative()
{
    QLuModelHandler* pHandler = pGetModelHandler();
    if (QLuSystemModel* pSystem = pHandler ? pHandler->pGetSystemModelInstance() : nullptr)
        pSystem->playSound(QLuSystemModel::enSoundNegativeQuit, 0);
}

QString playSuffix(bool boFast)
{
    return boFast ? QStringLiteral(" FastPlay") : QStringLiteral(": Play");
}

// setState only stores the number, so the view has to be told separately.
void moveMenu(QLuSequenzAktorController& c, int state)
{
    c.setState(state);
    c.updateViewData(-1, enViewOwn);
}

// Into the step pages: each visit starts from the sequence's current steps, on the hours.
bool enterSchritte(QLuSequenzAktorController& c, QLuEvent* pEvent)
{
    QLuSequenzAktorModel* pModel = c.pGetSequenzAktorModel();
    if (!pModel)
        return true;
    // Has to come before the step list gets the event, or its pages would open on the values of an
    // earlier visit.
    pModel->prepareSchrittModelle();
    // The qualified call goes straight to the base class. A virtual call would land in this
    // controller's own handler, which in enMenuSchritte leads back here without end.
    c.QLuListElementController::doCustomLuEvent(pEvent);
    if (QLuListMenuModel* pList = pModel->pGetSchrittListe()) {
        if (QLuBasicController* pListController = pList->pGetController())
            pListController->customLuEvent(pEvent);
    }
    return true;
}

// An entry offers to stop only when its own kind of play is running; during a normal play the fast
// entry still reads as a start.
QString strFunctionText(const QLuSequenzAktorController& c)
{
    switch (c.iMenuState()) {
    case QLuSequenzAktorController::enMenuAktivierung:
    case QLuSequenzAktorController::enMenuAktivierungOffen:
        return tr("Ein/Aus...");
    case QLuSequenzAktorController::enMenuStartStop:
        return c.iRunState() == QLuSequenzAktorController::enRunPlaying
            ? tr("Stoppen", "Stoppen-Funktionstext für die Funktion Play")
            : tr("Starten", "Starten-Funktionstext für die Funktion Play");
    case QLuSequenzAktorController::enMenuFast:
        return c.iRunState() == QLuSequenzAktorController::enRunFast
            ? tr("Schnelldurchlauf stoppen", "Stoppen-Funktionstext für die Funktion Schnelldurchlauf")
            : tr("Schnelldurchlauf starten", "Starten-Funktionstext für die Funktion Schnelldurchlauf");
    case QLuSequenzAktorController::enMenuSchritte:
        return tr("Schritte bearbeiten...");
    default:
        return QString();
    }
}
}

QLuSequenzAktorController::QLuSequenzAktorController(QObject* parent)
    : QLuListElementController(parent)
    , m_iMenuState(enMenuAktivierung)
    , m_iRunState(enRunStopped)
    , m_u8SchrittIndex(0)
    , m_TimerSendeVerzoegerung(QStringLiteral("SequenceSendDelay"), nullptr)
{
    // Single shot because each step may have another duration; SendNextValue starts the timer
    // afresh for each one.
    m_TimerSendeVerzoegerung.setSingleShot(true);
    // Qt's coarse timers may be off by 5 percent, which would be 30 seconds on a step of 600.
    m_TimerSendeVerzoegerung.setTimerType(Qt::PreciseTimer);
    connect(&m_TimerSendeVerzoegerung, &QLuTimer::timeout, this,
            &QLuSequenzAktorController::slotTimerSendeVerzoegerung);
    registerSubController(cSubAktivierung,
                          new QLuBoolRadioListSubController(this, enMenuAktivierung, enKeyFunctionText,
                                                            cKeyTextAktivieren, cKeyTextDeaktivieren, false));
}

QLuSequenzAktorController::~QLuSequenzAktorController()
{
    // Ends the play without sending the end value, unlike OnStop.
    m_TimerSendeVerzoegerung.stop();
}

// Null without a model or with one of another type; the methods here test for that before using
// it.
QLuSequenzAktorModel* QLuSequenzAktorController::pGetSequenzAktorModel() const
{
    return qobject_cast<QLuSequenzAktorModel*>(pGetModel());
}

// Keys without an answer leave v as it came, and so do the status icon of an inactive sequence and
// the status text of a stopped one. doValueChain relies on this to see whether the base class has
// to be asked.
QVariant& QLuSequenzAktorController::doValue(int key, QVariant& v, Selector_t sel) const
{
    const QLuSequenzAktorModel* pModel = pGetSequenzAktorModel();
    if (!pModel)
        return v;
    switch (key) {
    case enKeyParentTitle:
        return pModel->doValue(enKeyTitle, v, cNoSelector);
    case cKeyTextAktivieren:
        return v = tr("Sequenz aktivieren");
    case cKeyTextDeaktivieren:
        return v = tr("Sequenz deaktivieren");
    case enKeyStatusIcon:
        if (pModel->boIsAktiv())
            v = int(enPixListAct);
        return v;
    case enKeyStatusIconAttr:
        return v = int(enPixAttributFoc);
    case enKeyStatusText:
        if (boStatusObjectOn())
            v = tr("gestartet");
        return v;
    case enKeyFunctionText:
        return v = strFunctionText(*this);
    case enKeyIconCount:
        return v = int(cEntries);
    case enKeyIconId:
    case enKeyIconSize:
        // Compared unsigned, so that a negative selector is caught too.
        if (unsigned(sel) >= unsigned(cEntries)) {
            LU_LOG(enLogItemDevError, enLogModeError,
                   QStringLiteral("DEV_ERROR: wrong param: _Sel=%1, _SubSel=%2").arg(key).arg(sel));
            return v = key == enKeyIconId ? 0 : int(cIconSmall);
        }
        if (key == enKeyIconId)
            return v = s_aiEntryIcon[sel];
        // The entry of the current menu state is drawn larger: in state 3 (enMenuFast) position 2
        // gets 56 and the other three get 42.
        return v = s_aiEntryState[sel] == m_iMenuState ? int(cIconLarge) : int(cIconSmall);
    case enKeyFocusPos:
        return v = 0;
    default:
        return v;
    }
}

QVariant& QLuSequenzAktorController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuSequenzAktorController::doValue(key, v, sel);
    if (!v.isValid())
        QLuListElementController::doValueChain(key, v, sel);
    return v;
}

// Treats the entries as a row: activation, start/stop, fast run, steps. Turning past either end
// goes to the base class, as do events other than turning and pressing the knob.
bool QLuSequenzAktorController::doCustomLuEvent(QLuEvent* pEvent)
{
    const int type = int(pEvent->type());
    if (type == QLuEvent::EV_GuiOperationReleaseMenu) {
        // Only the menu position is reset; a running play goes on, and resetOnEntry finds its
        // entry again.
        m_iMenuState = enMenuAktivierung;
        return QLuListElementController::doCustomLuEvent(pEvent);
    }
    const bool boRight = type == QLuEvent::EV_GuiOperationRotateRight;
    const bool boLeft = type == QLuEvent::EV_GuiOperationRotateLeft;
    const bool boKnob = type == QLuEvent::EV_GuiOperationReleaseKnob;
    if (!boRight && !boLeft && !boKnob)
        return QLuListElementController::doCustomLuEvent(pEvent);

    switch (m_iMenuState) {
    case enMenuAktivierung:
        if (boRight)
            moveMenu(*this, enMenuStartStop);
        else if (boLeft)
            return QLuListElementController::doCustomLuEvent(pEvent);
        else
            activateSubController(cSubAktivierung, false);
        return true;
    case enMenuStartStop:
    case enMenuFast: {
        const bool boFast = m_iMenuState == enMenuFast;
        // Concerns only the kind of play this entry stands for. If the data point starts a normal
        // play while the fast entry is shown, that entry can still be left, and a press there
        // restarts the sequence as a fast run.
        const bool boRunning = m_iRunState == (boFast ? enRunFast : enRunPlaying);
        if (boKnob) {
            if (boRunning) {
                OnStop();
            } else {
                OnAnyPlay(boFast);
                // Needed for the start only, as OnStop refreshes the view itself.
                updateViewData(-1, enViewOwn);
            }
        } else if (boRunning) {
            // A running play holds its entry: it is stopped where it was started.
            beepNegative();
        } else if (boRight) {
            moveMenu(*this, boFast ? enMenuSchritte : enMenuFast);
        } else {
            moveMenu(*this, boFast ? enMenuStartStop : enMenuAktivierung);
        }
        return true;
    }
    case enMenuSchritte:
        if (boRight)
            return QLuListElementController::doCustomLuEvent(pEvent);
        if (boLeft) {
            moveMenu(*this, enMenuFast);
            return true;
        }
        return enterSchritte(*this, pEvent);
    default:
        // Reached in enMenuAktivierungOffen or an unknown state: turning or pressing then just
        // leads back to the activation entry.
        moveMenu(*this, enMenuAktivierung);
        return true;
    }
}

void QLuSequenzAktorController::updatedDataByModel(int data)
{
    QLuSequenzAktorModel* pModel = pGetSequenzAktorModel();
    if (data != QLuSequenzAktorModel::cDptStartStop || !pModel) {
        logSequenz(enLogModeWarning, QStringLiteral("Updatefunktion für Datenpunkt %1 aufgerufen").arg(data));
        return;
    }
    QVariant v;
    const bool boValue = pModel->getDataPointValue(QLuSequenzAktorModel::cDptStartStop, v).toBool();
    const QLuBasicDataPoint* pDpt = pModel->pGetDataPoint(QLuSequenzAktorModel::cDptStartStop);
    logSequenz(enLogModeNormal,
               QStringLiteral("Wert %1 auf Datenpunkt %2 empfangen")
                   .arg(boValue ? 1 : 0)
                   .arg(pDpt ? pDpt->getName() : QString()));
    // Blocks both start and stop from the data point; the knob path in doCustomLuEvent does not
    // ask for the active state.
    if (!pModel->boIsAktiv()) {
        logSequenz(enLogModeVerbose,
                   QStringLiteral("Sequenz ist nicht aktiv. Bedienungen auf dem Datenpunkt Start-Stop nicht moeglich"));
        return;
    }
    // The comparison applies the inversion: 1 starts normally and stops when inverted, 0 the other
    // way round. A repeated start value during a play begins again at step 0.
    if (boValue != pModel->boStartStopInverted())
        OnPlay();
    else
        OnStop();
    updateViewData(-1, enViewOwn);
}

void QLuSequenzAktorController::doPreRun()
{
    QLuSequenzAktorModel* pModel = pGetSequenzAktorModel();
    if (!pModel)
        return;
    // Written in both cases, so the status object has a defined value from the start. If a play is
    // wanted but there are no steps, OnAnyPlay sets it back to stopped.
    SetStateObject(pModel->boStartAfterReset());
    if (pModel->boStartAfterReset())
        OnPlay();
}

enView_t QLuSequenzAktorController::enGetView() const
{
    switch (m_iMenuState) {
    case enMenuAktivierungOffen:
        return enViewGenericList;
    case enMenuAktivierung:
    case enMenuStartStop:
    case enMenuFast:
    case enMenuSchritte:
        return enViewGenericFocus;
    default:
        return enViewNone;
    }
}

// Opens on the entry of the running play, where a press of the knob stops it; otherwise on the
// first entry.
void QLuSequenzAktorController::resetOnEntry()
{
    if (m_iRunState == enRunPlaying)
        m_iMenuState = enMenuStartStop;
    else if (m_iRunState == enRunFast)
        m_iMenuState = enMenuFast;
    else
        m_iMenuState = enMenuAktivierung;
}

bool QLuSequenzAktorController::boIsInSubState() const
{
    return m_iMenuState == enMenuAktivierungOffen;
}

void QLuSequenzAktorController::setState(int state)
{
    m_iMenuState = state;
}

void QLuSequenzAktorController::OnAnyPlay(bool boFast)
{
    logSequenz(enLogModeExtraVerbose,
               QStringLiteral("void QLuSequenzAktorController::OnAnyPlay(bool)") + playSuffix(boFast));
    m_u8SchrittIndex = 0;
    QLuSequenzAktorModel* pModel = pGetSequenzAktorModel();
    if (!pModel)
        return;
    // Without steps there is nothing to send or to time, so the status object reports stopped.
    if (pModel->u8GetAnzahlSequenzschritte() == 0) {
        SetStateObject(false);
        return;
    }
    logSequenz(enLogModeVerbose, QStringLiteral("Sequenz wird gestartet") + playSuffix(boFast));
    SetStateObject(true);
    // Must be set before SendNextValue, which takes the delay from it and arms no timer while it
    // is enRunStopped.
    m_iRunState = boFast ? enRunFast : enRunPlaying;
    SendNextValue(pModel->getSchritt(0));
    // The index names the step to send next, not the one being held.
    m_u8SchrittIndex = 1;
}

void QLuSequenzAktorController::SendNextValue(sWertDauerPaar_t pair)
{
    logSequenz(enLogModeExtraVerbose,
               QStringLiteral("void QLuSequenzAktorController::SendNextValue(sWertDauerPaar_t)"));
    QLuSequenzAktorModel* pModel = pGetSequenzAktorModel();
    if (!pModel)
        return;
    const QVariant value = variantFromU16ByType(pModel->enGetDPTTyp(false), pair.Wert, 2);
    if (!value.isValid())
        return;
    pModel->SetAndWriteDataPoint(QLuSequenzAktorModel::cDptOutput, value, false, true);
    // OnStop sends the end value through this method too; no step follows it, so the timer stays
    // off.
    if (m_iRunState == enRunStopped)
        return;
    // A fast run replaces each step's own duration by the common delay: with a fast delay of 2, a
    // step of 600 seconds is held for 2.
    const int delay = m_iRunState == enRunFast ? pModel->u8GetFastDelay() : pair.Dauer;
    logSequenz(enLogModeVerbose, QStringLiteral("naechste Verzoegerungszeit %1 Sekunden").arg(delay));
    // Milliseconds in an int: even the largest 16-bit duration, 65535 seconds, gives 65,535,000
    // and fits. Starting a running timer restarts it, so a new play supersedes the pending timeout
    // of the old one.
    m_TimerSendeVerzoegerung.start(delay * 1000);
}

void QLuSequenzAktorController::slotTimerSendeVerzoegerung()
{
    logSequenz(enLogModeVerbose, QStringLiteral("SendeVerzoegerung abgelaufen"));
    QLuSequenzAktorModel* pModel = pGetSequenzAktorModel();
    if (!pModel)
        return;
    // With three steps, OnAnyPlay sends step 0 and two timeouts send 1 and 2. The third timeout
    // finds index 3 and ends the pass, so the last step is held for its full duration as well.
    if (m_u8SchrittIndex < pModel->u8GetAnzahlSequenzschritte()) {
        SendNextValue(pModel->getSchritt(m_u8SchrittIndex));
        ++m_u8SchrittIndex;
    } else if (pModel->boLoop() && m_iRunState == enRunPlaying) {
        logSequenz(enLogModeVerbose, QStringLiteral("Sequenzschleife aktiv"));
        // Goes back to step 0 without sending the end value in between. A fast run does not get
        // here and ends after one pass.
        OnPlay();
    } else {
        OnStop();
    }
}

void QLuSequenzAktorController::OnStop()
{
    // Stopped before the end value goes out, so no pending step can follow it. This also runs when
    // nothing is playing: a stop from the data point then sends the end value again.
    m_TimerSendeVerzoegerung.stop();
    logSequenz(enLogModeVerbose, QStringLiteral("Ende-Wert der Sequenz wird gesendet"));
    QLuSequenzAktorModel* pModel = pGetSequenzAktorModel();
    if (!pModel)
        return;
    sWertDauerPaar_t pair;
    pair.Wert = pModel->u16GetWertEndeSequenz();
    m_u8SchrittIndex = 0;
    // Has to precede SendNextValue, which would otherwise arm the timer once more.
    m_iRunState = enRunStopped;
    SendNextValue(pair);
    SetStateObject(false);
    logSequenz(enLogModeVerbose, QStringLiteral("Abspielen der Sequenz wird beendet"));
    updateViewData(-1, enViewOwn);
}

void QLuSequenzAktorController::SetStateObject(bool boPlaying)
{
    QLuSequenzAktorModel* pModel = pGetSequenzAktorModel();
    if (!pModel)
        return;
    // With an inverted status a running play is written as 0 and a stopped one as 1.
    const bool boValue = boPlaying != pModel->boStatusInverted();
    const QLuBasicDataPoint* pDpt = pModel->pGetDataPoint(QLuSequenzAktorModel::cDptStatus);
    logSequenz(
        enLogModeNormal,
        QStringLiteral("Setze Datenpunkt %1 auf %2").arg(pDpt ? pDpt->getName() : QString()).arg(boValue ? 1 : 0));
    pModel->SetAndWriteDataPoint(QLuSequenzAktorModel::cDptStatus, QVariant(boValue), false, false);
}

// Asks the status data point instead of m_iRunState and undoes the inversion: a 0 on an inverted
// status counts as playing.
bool QLuSequenzAktorController::boStatusObjectOn() const
{
    const QLuSequenzAktorModel* pModel = pGetSequenzAktorModel();
    if (!pModel)
        return false;
    QVariant v;
    return pModel->getDataPointValue(QLuSequenzAktorModel::cDptStatus, v).toBool() != pModel->boStatusInverted();
}
