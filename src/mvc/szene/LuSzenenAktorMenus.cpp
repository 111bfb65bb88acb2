// The light-scene actuator's pages: the scene list, the scene page with its up to four actions
// (on/off, play, record, edit the groups) and the on/off choice.

#include <QCoreApplication>

#include "core/LuMvcServices.h"
#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuMvcProtocol.h"
#include "mvc/sub/LuGenericListSubController.h"
#include "mvc/sub/LuSimpleListSubController.h"
#include "mvc/system/LuSystemModel.h"
#include "mvc/szene/LuSzenenAktorMVC.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

namespace {

using Model = QLuSzenenAktorModel;

// The page states; 1 and 4 are also the keys of the two pages registered.
enum : int {
    // Knob releases lead from 0 through the list (1) and the picked scene (2) to the scene page,
    // where the state 3, 5, 6 or 7 is at once the page and its focused action.
    cStateEntry = 0,
    cStateSceneList = 1,
    cStatePicked = 2,
    cStateOnOff = 3,
    cStateOnOffChoice = 4,
    cStatePlay = 5,
    cStateRecord = 6,
    cStateEdit = 7,
    // The model compares the controller's state with this same number to choose its title, so both
    // must change together.
    cStateGroups = 8,
    // Stands for an icon position without an action; it equals none of the page's states, so such
    // a position is never drawn as focused.
    cStateNoAction = 9
};

// The texts the pages take from this controller.
enum : int { cTxtActivate = 11601, cTxtDeactivate = 11602, cTxtOnOffTitle = 11603, cTxtSceneFirst = 11604 };
enum : int { cNoValueKey = -1, cIconFocused = 56, cIconOther = 42, cMaxActions = 4 };

bool boScenePage(int state)
{
    // State 4 lies between these numbers but belongs to the on/off choice, so a range test would
    // wrongly include it.
    return state == cStateOnOff || state == cStatePlay || state == cStateRecord || state == cStateEdit;
}

void beep()
{
    if (auto* pSystem = qobject_cast<QLuSystemModel*>(pGetSystemModel()))
        pSystem->playSound(QLuSystemModel::enSoundNegativeQuit, 0);
}

void show(QLuBasicController* pController)
{
    if (QLuMvcServices* pServices = LuMvcProtocol::pServices())
        pServices->linkAndShow(pController, pController->enGetActiveView());
}

// Titled with the function's title, which the controller answers in the list's state.
void openSceneList(QLuBasicController* pController)
{
    if (auto* pList = qobject_cast<QLuSubController*>(pController->pGetSubController(cStateSceneList, true))) {
        QVariant title;
        pList->setTitle(pController->value(enKeyTitle, title, cNoSelector, true).toString());
        pController->activateSubController(cStateSceneList, false);
    }
}

QString trCtrl(const char* source, const char* comment = nullptr)
{
    // The fixed context lets free functions use the class's translations. The comment is part of
    // the lookup and must match the translation source; without a match the German source text is
    // returned.
    return QCoreApplication::translate("QLuSzenenAktorController", source, comment);
}

} // namespace

void QLuSzenenAktorController::doPreRun()
{
    const Model* pModel = pGetSzenenAktorModel();
    if (!pModel || !pModel->boPersistentConfigured())
        return;
    auto* pList = new QLuBasicGenericListSubController(this, cStateEntry, cNoValueKey);
    // Inactive scenes are listed too, since the page is where they are switched on. Scene 2 gets
    // the text key 11606, which doValue turns back into index 2.
    for (u8_t s = 0; s < pModel->u8GetNumberOfScenes(); ++s)
        pList->addElement(cTxtSceneFirst + s, cStatePicked);
    registerSubController(cStateSceneList, pList);
    registerSubController(
        cStateOnOffChoice,
        new QLuBoolRadioListSubController(this, cStateOnOff, cTxtOnOffTitle, cTxtActivate, cTxtDeactivate, false));
}

void QLuSzenenAktorController::setState(int state)
{
    if (state == m_iMenuState)
        return;
    // Coming from outside the page, the scene's active flag is read once and kept for the whole
    // stay, and an inactive scene always lands on on/off, whatever action was asked for. Moves
    // between actions skip this. The on/off choice counts as outside, so returning from it picks
    // up the flag it has just changed.
    if (!boScenePage(m_iMenuState) && boScenePage(state)) {
        const Model* pModel = pGetSzenenAktorModel();
        m_boSceneActive = pModel && pModel->boIsSceneActive(m_u8SelectedScene);
        if (!m_boSceneActive)
            state = cStateOnOff;
    }
    m_iMenuState = state;
}

enView_t QLuSzenenAktorController::enGetView() const
{
    // The same test as in setState, so the focus dialog is shown exactly while one of the four
    // actions has the focus.
    return boScenePage(m_iMenuState) ? enViewGenericFocusDlg : enViewNone;
}

void QLuSzenenAktorController::resetOnEntry()
{
    // The selected scene and the run state stay as they are, so a run can still be found when a
    // scene is picked later.
    m_iMenuState = cStateEntry;
}

bool QLuSzenenAktorController::boIsInSubState() const
{
    return m_iMenuState != cStateGroups;
}

QVariant& QLuSzenenAktorController::doValue(int key, QVariant& v, Selector_t sel) const
{
    const Model* pModel = pGetSzenenAktorModel();
    if (!pModel)
        return v;
    // These texts are answered in every state, ahead of the state checks, because the lists may
    // ask for them before or after their own state is set.
    switch (key) {
    case cTxtActivate:
        return v = trCtrl("Szene aktivieren", "Aktivieren der Szene");
    case cTxtDeactivate:
        return v = trCtrl("Szene deaktivieren", "Deaktivieren der Szene");
    case cTxtOnOffTitle:
        return v = trCtrl("EIN/AUS", "Szene-Akt/Deakt-Titel");
    default:
        // Covers the keys 11604 to 11613. A scene without a text gives an empty string, which
        // still counts as an answer.
        if (key >= cTxtSceneFirst && key < cTxtSceneFirst + Model::cMaxScenes)
            return v = pModel->strGetSceneText(u8_t(key - cTxtSceneFirst));
        break;
    }
    if (m_iMenuState == cStateSceneList) {
        if (key == enKeyTitle)
            v = pModel->valueOf(enKeyTitle, cNoSelector);
        else if (key == enKeyElementActive && sel >= 0 && sel < Model::cMaxScenes)
            v = pModel->boIsSceneActive(u8_t(sel));
    } else if (boScenePage(m_iMenuState)) {
        doValueSzenenAktorMenu(key, v, sel);
    } else if (m_iMenuState == cStateEntry) {
        doValueEntry(key, v);
    } else if (m_iMenuState == cStateOnOffChoice) {
        switch (key) {
        case enKeyTitle:
        case enKeyName:
        case enKeyFocusTitle:
            v = trCtrl("Ein/Aus...");
            break;
        case enKeyParentTitle:
            v = pModel->strGetSceneText(m_u8SelectedScene);
            break;
        case enKeyBoolSelection:
            // Read from the record rather than from m_boSceneActive, which keeps the value from
            // the last entry into the page.
            v = pModel->boIsSceneActive(m_u8SelectedScene);
            break;
        case enKeyElementActive:
            v = false;
            break;
        default:
            break;
        }
    }
    return v;
}

// The entry in the focus area of its list, drawn as every function's entry there: the title
// above, the scene icon and what a knob release does, which opens the scene list when there is
// one.
QVariant& QLuSzenenAktorController::doValueEntry(int key, QVariant& v) const
{
    // Used without a null check: doValue has already returned when there is no model.
    const Model* pModel = pGetSzenenAktorModel();
    switch (key) {
    case enKeyFocusTitle:
        v = pModel->valueOf(enKeyTitle, cNoSelector);
        break;
    case enKeyIconId:
        v = int(enPixFocusScene);
        break;
    case enKeyFunctionText:
        if (pModel->boPersistentConfigured())
            value(enKeyDialogText, v, enKeyTitle, true);
        else
            v = pModel->valueOf(enKeyTitle, cNoSelector);
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuSzenenAktorController::doValueSzenenAktorMenu(int key, QVariant& v, Selector_t sel) const
{
    // Not null here, as doValue checks it before calling.
    const Model* pModel = pGetSzenenAktorModel();
    const u8_t s = m_u8SelectedScene;
    const bool boRecord = pModel->boIsSceneRecordable(s);
    const bool boEdit = pModel->boIsSceneGroupListEnabled(s);
    // The page state of the action at an icon position.
    const auto stateAt = [boRecord, boEdit](Selector_t pos) {
        switch (pos) {
        case 0:
            return int(cStateOnOff);
        case 1:
            return int(cStatePlay);
        case 2:
            // Without recording, editing moves up into the gap: with editing alone the positions 0
            // to 2 are on/off, play and edit, and with both permissions edit is at 3. This has to
            // agree with enKeyIconCount, which gives 3 and 4 for these cases.
            return (!boRecord && boEdit) ? int(cStateEdit) : int(cStateRecord);
        case 3:
            return int(cStateEdit);
        default:
            return int(cStateNoAction);
        }
    };
    switch (key) {
    case enKeyTitle:
    case enKeyFocusTitle:
        v = pModel->strGetSceneText(s);
        break;
    case enKeyParentTitle:
        v = pModel->valueOf(enKeyTitle, cNoSelector);
        break;
    case enKeyStatusIcon:
        // For an inactive scene v stays unanswered.
        if (pModel->boIsSceneActive(s))
            v = int(enPixListAct);
        break;
    case enKeyStatusIconAttr:
        v = int(enPixAttributFoc);
        break;
    case enKeyStatusText:
        if (m_iRunState == enRunPlaying)
            v = trCtrl("Szene wird abgearbeitet");
        else if (m_iRunState == enRunRecording)
            v = trCtrl("Szene wird angelernt");
        else
            v = QString();
        break;
    case enKeyFunctionText:
        switch (m_iMenuState) {
        case cStateOnOff:
            v = trCtrl("Ein/Aus...");
            break;
        case cStatePlay:
            v = trCtrl("Starten");
            break;
        case cStateRecord:
            // The rotation skips this state when recording is not allowed, but a scene picked
            // during a recording run can still open on it; hence the texts for that case.
            v = boRecord ? trCtrl("Mit Ist-Zustand überschreiben")
                         : (boEdit ? trCtrl("Aktionen bearbeiten...") : QString());
            break;
        default:
            v = trCtrl("Aktionen bearbeiten...");
            break;
        }
        break;
    case enKeyIconCount:
        // On/off and play are always there; a scene with neither permission shows 2 icons, one
        // with both shows 4.
        v = 2 + (boRecord ? 1 : 0) + (boEdit ? 1 : 0);
        break;
    case enKeyIconId:
    case enKeyIconSize:
        // Checked before stateAt's result is used; a wrong position is logged and gets no icon and
        // the unfocused size.
        if (sel < 0 || sel >= cMaxActions) {
            LU_LOG(enLogItemDevError, enLogModeError,
                   QStringLiteral("DEV_ERROR: wrong param: _Sel=%1, _SubSel=%2").arg(key).arg(sel));
            v = key == enKeyIconId ? 0 : int(cIconOther);
        } else if (key == enKeyIconSize) {
            // In the play state position 1 gets 56 and the other positions 42.
            v = stateAt(sel) == m_iMenuState ? int(cIconFocused) : int(cIconOther);
        } else {
            switch (stateAt(sel)) {
            case cStateOnOff:
                v = int(enPixFocusRSelect);
                break;
            case cStatePlay:
                v = int(enBitPlay);
                break;
            case cStateRecord:
                v = boRecord ? int(enPixFocusSaveAmbient) : 0;
                break;
            default:
                v = int(enPixFocusScene);
                break;
            }
        }
        break;
    case enKeyTopLineColor:
        v = pModel->valueOf(enKeyColorScheme, cNoSelector);
        break;
    default:
        break;
    }
    return v;
}

bool QLuSzenenAktorController::doSetVal(int key, const QVariant& v, Selector_t)
{
    // Taken in any state, unlike the on/off value below; the scene page and the choice read their
    // scene from here.
    if (key == enKeyChosenIndex) {
        m_u8SelectedScene = u8_t(v.toUInt());
        return true;
    }
    if (key != enKeyBoolSelection)
        return false;
    Model* pModel = pGetSzenenAktorModel();
    // Outside the choice the value is accepted but has no effect.
    if (m_iMenuState == cStateOnOffChoice && pModel) {
        // The model only stores, so the telegram is sent separately, with the same value.
        pModel->setSceneActive(m_u8SelectedScene, v.toBool());
        pModel->SetAndWriteDataPoint(Model::enableDpt(m_u8SelectedScene), v.toBool(), false, false);
    }
    return true;
}

bool QLuSzenenAktorController::doCustomLuEvent(QLuEvent* pEvent)
{
    const int type = int(pEvent->type());
    // Goes to the base class in every state; the pages act on the release, not on the press.
    if (type == QLuEvent::EV_GuiOperationPressKnob)
        return QLuListElementController::doCustomLuEvent(pEvent);
    switch (m_iMenuState) {
    case cStateEntry:
        // Everything but the release is left to the base class while the entry has not been
        // opened.
        if (type != QLuEvent::EV_GuiOperationReleaseKnob)
            return QLuListElementController::doCustomLuEvent(pEvent);
        openSceneList(this);
        return true;
    case cStateSceneList:
        if (type == QLuEvent::EV_GuiOperationReleaseMenu) {
            setState(cStateEntry);
            show(this);
        }
        return true;
    case cStatePicked:
        if (type == QLuEvent::EV_GuiOperationReleaseKnob) {
            // A run in progress decides the action to land on, so its status is seen at once.
            // setState still changes this to on/off if the picked scene is inactive.
            setState(m_iRunState == enRunPlaying ? cStatePlay
                                                 : (m_iRunState == enRunRecording ? cStateRecord : cStateOnOff));
            show(this);
        } else if (type == QLuEvent::EV_GuiOperationReleaseMenu) {
            setState(cStateSceneList);
            show(this);
        }
        return true;
    case cStateOnOff:
    case cStatePlay:
    case cStateRecord:
    case cStateEdit:
        return doScenePageEvent(pEvent);
    case cStateOnOffChoice:
        return true;
    // The group list's state ends up here as well: the next event to arrive, other than a press,
    // is used up by going back to the entry.
    default:
        setState(cStateEntry);
        return true;
    }
}

bool QLuSzenenAktorController::doScenePageEvent(QLuEvent* pEvent)
{
    const int type = int(pEvent->type());
    if (type == QLuEvent::EV_GuiOperationReleaseMenu) {
        // The state comes first, since openSceneList asks for the title and doValue answers it
        // with the function's title in the list's state.
        setState(cStateSceneList);
        openSceneList(this);
        return true;
    }
    if (type != QLuEvent::EV_GuiOperationRotateRight && type != QLuEvent::EV_GuiOperationRotateLeft
        && type != QLuEvent::EV_GuiOperationReleaseKnob)
        return QLuListElementController::doCustomLuEvent(pEvent);
    Model* pModel = pGetSzenenAktorModel();
    // Past the filter above, an event that turns neither right nor left is a knob release; the
    // branches below rely on that.
    const bool boRight = type == QLuEvent::EV_GuiOperationRotateRight;
    const bool boLeft = type == QLuEvent::EV_GuiOperationRotateLeft;
    const bool boRecord = pModel->boIsSceneRecordable(m_u8SelectedScene);
    const bool boEdit = pModel->boIsSceneGroupListEnabled(m_u8SelectedScene);
    // The page state to move to and refresh with; the current one when nothing moves.
    int next = m_iMenuState;
    switch (m_iMenuState) {
    case cStateOnOff:
        // An inactive scene offers nothing but on/off, so turning right does nothing there. The
        // choice opens only while no run is active; otherwise a release beeps.
        if (boRight && m_boSceneActive) {
            next = cStatePlay;
        } else if (!boRight && !boLeft && m_iRunState == enRunIdle) {
            // The choice's page state is set by its activation.
            activateSubController(cStateOnOffChoice, false);
            return true;
        } else if (!boRight && !boLeft) {
            beep();
        }
        break;
    case cStatePlay:
        // Holds the focus during a play run: turning beeps as well as releasing.
        if (m_iRunState == enRunPlaying) {
            beep();
        } else if (boRight) {
            // Goes to the next permitted action: with editing alone from 5 to 7, with neither
            // permission it stays at 5.
            next = boRecord ? cStateRecord : (boEdit ? cStateEdit : next);
        } else if (boLeft) {
            next = cStateOnOff;
        } else {
            OnPlay(m_u8SelectedScene);
            // The state does not change here, so the refresh at the end would not happen.
            updateViewData(-1, enViewOwn);
        }
        break;
    case cStateRecord:
        // Turning stays possible without the record permission, so a state reached through a
        // running recording can be left once the run ends.
        if (m_iRunState == enRunRecording || (!boRight && !boLeft && !boRecord)) {
            beep();
        } else if (boRight) {
            next = boEdit ? cStateEdit : next;
        } else if (boLeft) {
            next = cStatePlay;
        } else {
            OnRecord(m_u8SelectedScene);
            updateViewData(-1, enViewOwn);
        }
        break;
    default:
        if (boLeft) {
            next = boRecord ? cStateRecord : cStatePlay;
        } else if (!boRight && boEdit && m_iRunState == enRunIdle) {
            // Must come before the event is passed on, or the entries would show the values and
            // membership of the scene prepared before.
            pModel->PrepareAktorGroupsForScene(m_u8SelectedScene);
            QLuBasicModel* pChild = pModel->pGetCurrentChild();
            // The child gets this same knob release, and its answer becomes the result; without a
            // child or its controller the event counts as not taken.
            const bool boTaken = pChild && pChild->pGetController() && pChild->pGetController()->customLuEvent(pEvent);
            setState(cStateGroups);
            return boTaken;
        } else if (!boRight) {
            beep();
        }
        break;
    }
    // Redraws only after a real move; at either end of the row the page stays untouched.
    if (next != m_iMenuState) {
        setState(next);
        updateViewData(-1, enViewOwn);
    }
    return true;
}
