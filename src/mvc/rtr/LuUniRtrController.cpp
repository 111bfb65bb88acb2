/*
 * Runs the page of a room temperature function between the views, the model and the controller
 * core behind the model. m_enRtrState is the shared state: it chooses the view, the text, the
 * icons and what a knob release does. refresh() asks the model for the core's state and
 * UpdateStateP() turns it into a page state, keeping the selection where it can. Changed data
 * points arrive in updatedDataByModel(), which brings the page up to date and hands outside values
 * to the core. The timers run for the core, and TimerTimout() reports their end through the model.
 */
#include "mvc/rtr/LuUniRtrController.h"

#include <cmath>

#include "core/LuMvcServices.h"
#include "ipc/dpt/LuDPT.h"
#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuMvcProtocol.h"
#include "mvc/rtr/LuUniRtrConvert.h"
#include "mvc/rtr/LuUniRtrMVC.h"
#include "mvc/rtr/LuUniRtrSubControllers.h"
#include "qtx/LuPainter.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

// Shared by all instances: while one controller hands a value to the core, updatedDataByModel() of
// the others returns at once too.
int QLuUniRtrController::s_iReentry = 0;

namespace {
using State = QLuUniRtrController::enState_t;

// The entry with the focus attribute is drawn at 56, the others at 42.
enum : int { cUpdateAll = -1, cIconSmall = 42, cIconLarge = 56 };
// Mask for RIO_HVAC_STATUS: while this bit is set, the set-point text is white in heating and
// cooling alike.
enum : uint { cHvacWhiteText = 0x40 };
enum : uint { cOpModeComfort = 1, cOpModeEco = 3 };
// Timer ids carry the instance number above the timer index.
constexpr int cInstanceModulo = 4096;
// Four bits hold 0 to 15, enough for the highest timer index 13. With 4096 instance numbers above
// them an id fills 16 bits exactly, as 4096 * 16 = 65536.
constexpr int cTimerIndexBits = 4;
// The core marks a set point it does not have yet with 32767 hundredths.
constexpr double cCoreNoValueLimit = 327.0;

// A text and its translation comment, still untranslated. QT_TRANSLATE_NOOP3 just marks the pair
// for extraction; strGetPageText() looks it up at each call.
struct sText_t
{
    const char* pszSource;
    const char* pszComment;
};

// The table is indexed by the state's number, so its rows must stand in the order of enState_t.
struct sStateRow_t
{
    sText_t text;
    // 0 for row-page entries, whose icons come from entryIcon(), and for the sub-pages.
    IconId_t icon;
};

// Page text and single icon of every page state; the row pages draw their entries' icons.
const sStateRow_t s_aStateRows[] = {
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Einstellen…", "UniRtrMain enStateList"), enPixFocusTempc},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Messung gestört", "UniRtrMain enStateMalfunction"), enPixFocusAlarm},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Zwangsbetrieb Frostschutz", "UniRtrMain enStateOverrideProtect_Heat"),
     enPixFocusAntifreeze},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Zwangsbetrieb Hitzeschutz", "UniRtrMain enStateOverrideProtect_Cool"),
     enPixFocusAntifreeze},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Zwangsbetrieb Komfort", "UniRtrMain enStateOverrideComfort"),
     enPixFocusComfort},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Zwangsbetrieb Eco", "UniRtrMain enStateOverrideEco"), enPixFocusRtrEco},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Zwangsbetrieb Standby", "UniRtrMain enStateOverrideStandby"),
     enPixFocusStandby},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Kondensatalarm", "UniRtrMain enStateCondensateAlarm"),
     enPixFocusCondens},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Taupunktalarm", "UniRtrMain enStateDewAlarm"), enPixFocusDewpoint},
    // Heating; cooling shows enPixFocusAntiheat.
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Fenster offen", "UniRtrMain enStateWindowOpen"), enPixFocusAntifreeze},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Regler EIN", "UniRtrMain enStateOff"), enPixFocusOnOff},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Sollwert ändern", "UniRtrMain"), 0},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Sollwert einstellen", "UniRtrSollwert"), 0},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Regler AUS", "UniRtrMain"), 0},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Lüfterstufen", "UniRtrMain"), 0},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Lüfterstufe einstellen", "UniRtrFan"), 0},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Kühlen umschalten", "UniRtrMain"), 0},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Heizen umschalten", "UniRtrMain"), 0},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Frostschutz", "UniRtrMain enStateProtect_Heat"), enPixFocusAntifreeze},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Hitzeschutz", "UniRtrMain enStateProtect_Cool"), enPixFocusAntifreeze},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Sollwert ändern", "UniRtrMain"), 0},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Sollwert einstellen", "UniRtrSollwert"), 0},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Eco Ein", "UniRtrMain"), 0},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Regler AUS", "UniRtrMain"), 0},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Lüfterstufen", "UniRtrMain"), 0},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Lüfterstufe einstellen", "UniRtrFan"), 0},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Kühlen umschalten", "UniRtrMain"), 0},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Heizen umschalten", "UniRtrMain"), 0},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "ECO AUS", "UniRtrMain enStateEco"), enPixFocusRtrEco},
    {QT_TRANSLATE_NOOP3("QLuUniRtrController", "Standby AUS", "UniRtrMain enStateStandby"), enPixFocusStandby}};
constexpr int cStateCount = int(sizeof(s_aStateRows) / sizeof(s_aStateRows[0]));
// Compares the number of rows, not their order: a new state needs its row at the matching place.
static_assert(cStateCount == QLuUniRtrController::enStateStandby + 1, "one row per page state");

// The entries of the two row pages, left to right.
enum enEntry_t { enEntrySetpoint, enEntryEco, enEntryOnOff, enEntryFan, enEntrySwitch, enEntryCount };

// A row page: the state of each entry (enStateList: the page has no such entry); the switch
// entry's cooling state is one above its heating state.
using Page = State[enEntryCount];
// Presence offers no Eco entry, so that place holds enStateList.
const Page s_presencePage = {QLuUniRtrController::enStatePresence_Setpoint, QLuUniRtrController::enStateList,
                             QLuUniRtrController::enStatePresence_OnOff, QLuUniRtrController::enStatePresence_Fan,
                             QLuUniRtrController::enStatePresence_Switch_Heat};
const Page s_comfortPage = {QLuUniRtrController::enStateComfort_Setpoint, QLuUniRtrController::enStateComfort_Eco,
                            QLuUniRtrController::enStateComfort_OnOff, QLuUniRtrController::enStateComfort_Fan,
                            QLuUniRtrController::enStateComfort_Switch_Heat};

// The entry that state selects on its page, -1 for none.
int iEntryOf(const Page& page, State state)
{
    // The test for enStateList comes first so that a function shown as a list entry does not match
    // the empty Eco place of the presence page.
    for (int i = 0; i < enEntryCount; ++i) {
        if (page[i] != QLuUniRtrController::enStateList
            && (state == page[i] || (i == enEntrySwitch && state == page[i] + 1)))
            return i;
    }
    return -1;
}

// The row page that state is an entry of; null for the sub-pages and every single-icon state.
const Page* pPageOf(State state)
{
    if (iEntryOf(s_presencePage, state) >= 0)
        return &s_presencePage;
    if (iEntryOf(s_comfortPage, state) >= 0)
        return &s_comfortPage;
    return nullptr;
}

// An entry is shown and selectable if its page has it and the model offers it; the fan is asked
// for separately in heating and cooling. Without a model nothing is enabled. The index must be
// within 0 to enEntryCount - 1, since it goes into page unchecked.
bool boEntryEnabled(const QLuUniRtrModel* pModel, const Page& page, int entry, bool boCooling)
{
    if (!pModel || page[entry] == QLuUniRtrController::enStateList)
        return false;
    switch (entry) {
    case enEntrySetpoint:
        return pModel->boSetpointEntry();
    case enEntryEco:
        return pModel->boEcoEntry();
    case enEntryOnOff:
        return pModel->boOnOffEntry();
    case enEntryFan:
        return boCooling ? pModel->boFanEntryCooling() : pModel->boFanEntryHeating();
    default:
        return pModel->boSwitchEntry();
    }
}

// The state to set when this entry is selected. The switch entry is the one with two states, so in
// cooling it yields the upper one.
State entryState(const Page& page, int entry, bool boCooling)
{
    return entry == enEntrySwitch && boCooling ? State(page[entry] + 1) : page[entry];
}

// The set-point entry has no icon and gives 0, as does the -1 that iEntryAt() returns beyond the
// last entry.
IconId_t entryIcon(int entry, bool boCooling)
{
    switch (entry) {
    case enEntryEco:
        return enPixFocusRtrEco;
    case enEntryOnOff:
        return enPixFocusOnOff;
    case enEntryFan:
        return enPixFocusFan;
    case enEntrySwitch:
        return boCooling ? enPixFocusCool : enPixFocusHeat;
    default:
        return 0;
    }
}

// The entry at position i among the enabled entries of the page, -1 beyond the last.
int iEntryAt(const QLuUniRtrModel* pModel, const Page& page, int i, bool boCooling)
{
    int pos = 0;
    for (int entry = 0; entry < enEntryCount; ++entry) {
        // The position advances for enabled entries alone. With set point, on/off and switch
        // enabled, i = 1 gives enEntryOnOff and i = 3 gives -1.
        if (boEntryEnabled(pModel, page, entry, boCooling) && pos++ == i)
            return entry;
    }
    return -1;
}

// Asked after a refresh: UpdateStateP() keeps a sub-page state as long as the core stays in the
// matching presence or comfort state, so any other result means that the page has lost its ground.
bool boIsSubPageState(State state)
{
    return state == QLuUniRtrController::enStatePresence_Setpoint_Sub
        || state == QLuUniRtrController::enStatePresence_Fan_Sub
        || state == QLuUniRtrController::enStateComfort_Setpoint_Sub
        || state == QLuUniRtrController::enStateComfort_Fan_Sub;
}

// Presence and comfort lead to the set point, the first entry of their rows; UpdateStateP() moves
// on from there if that entry is off. A state without a page gives enStateList.
State pageState(enRtrState_t r)
{
    switch (r) {
    case enRtrStatePresence:
        return QLuUniRtrController::enStatePresence_Setpoint;
    case enRtrStateProtect_Heat:
        return QLuUniRtrController::enStateProtect_Heat;
    case enRtrStateProtect_Cool:
        return QLuUniRtrController::enStateProtect_Cool;
    case enRtrStateComfort:
        return QLuUniRtrController::enStateComfort_Setpoint;
    case enRtrStateEco:
        return QLuUniRtrController::enStateEco;
    case enRtrStateStandby:
        return QLuUniRtrController::enStateStandby;
    default:
        // From malfunction to off the value is taken over by a cast, so both enumerations must
        // number these states alike. A state added to one of them in this range has to be added to
        // the other.
        if (r >= enRtrStateMalfunction && r <= enRtrStateOff)
            return State(int(r));
        return QLuUniRtrController::enStateList;
    }
}

bool boInRange(State state, State first, State last)
{
    return state >= first && state <= last;
}

const char* pszStateName(int state)
{
    return EnumValToKey(QLuUniRtrController::staticMetaObject, "enState_t", state);
}

// Counts the calls of updatedDataByModel in progress, for every way out.
struct ReentryGuard
{
    explicit ReentryGuard(int& counter)
        : m_counter(counter)
    {
        ++m_counter;
    }
    ~ReentryGuard() { --m_counter; }
    int& m_counter;
};
}

// Each sub-controller is registered under the page state that it belongs to, which lets
// performRelease() derive the key from the selected entry.
QLuUniRtrController::QLuUniRtrController(QObject* parent)
    : QLuListElementController(parent)
{
    registerSubController(enStatePresence_Setpoint_Sub,
                          new QLuSetpointSubController(this, enStatePresence_Setpoint, enKeySetpointTitle));
    registerSubController(enStateComfort_Setpoint_Sub,
                          new QLuSetpointSubController(this, enStateComfort_Setpoint, enKeySetpointTitle));
    registerSubController(enStatePresence_Fan_Sub, new QLuFanSubController(this, cNoSubController, enKeyFanTitle));
    registerSubController(enStateComfort_Fan_Sub, new QLuFanSubController(this, cNoSubController, enKeyFanTitle));

    using Slot = void (QLuUniRtrController::*)();
    // The slots take no argument, so each timer needs its own slot to tell TimerTimout() which one
    // ran out. The position in this list is the timer's index and must match the number the slot
    // passes on.
    static const Slot s_aSlots[cTimerCount] = {
        &QLuUniRtrController::Timer0Timout, &QLuUniRtrController::Timer1Timout, &QLuUniRtrController::Timer2Timout,
        &QLuUniRtrController::Timer3Timout, &QLuUniRtrController::Timer4Timout, &QLuUniRtrController::Timer5Timout,
        &QLuUniRtrController::Timer6Timout, &QLuUniRtrController::Timer7Timout, &QLuUniRtrController::Timer8Timout,
        &QLuUniRtrController::Timer9Timout, &QLuUniRtrController::TimerATimout, &QLuUniRtrController::TimerBTimout,
        &QLuUniRtrController::TimerCTimout, &QLuUniRtrController::TimerDTimout};
    for (int n = 0; n < cTimerCount; ++n) {
        // The names run from Timer0 to TimerD, with the index as a hexadecimal digit. The timers
        // get no parent; the destructor deletes them.
        m_aTimer[n] = new QLuTimer(QStringLiteral("Timer") + QString::number(n, 16).toUpper(), nullptr);
        // A timer must not repeat by itself: TimerTimout() starts the next part of a long period,
        // or the core is told that the period is over.
        m_aTimer[n]->setSingleShot(true);
        connect(m_aTimer[n], &QLuTimer::timeout, this, s_aSlots[n]);
    }
}

// The timers have no QObject parent that would delete them, so it is done here.
QLuUniRtrController::~QLuUniRtrController()
{
    for (int n = cTimerCount - 1; n >= 0; --n)
        delete m_aTimer[n];
}

// As a list entry the function reacts to the knob's release alone, which opens its page; other
// events go to the base class. On its page it handles release, turns and the menu button itself.
bool QLuUniRtrController::doCustomLuEvent(QLuEvent* pEvent)
{
    const int type = int(pEvent->type());
    if (m_enRtrState == enStateList) {
        if (type != QLuEvent::EV_GuiOperationReleaseKnob)
            return QLuListElementController::doCustomLuEvent(pEvent);
        // From the first entry of the main page, or the single icon of the core's state.
        m_enRtrState = enStateMalfunction;
        refresh();
        showActiveView();
        return true;
    }
    // Brings the page in line with the core before the event is handled, so a release acts on the
    // current state and not on the one last drawn.
    refresh();
    switch (type) {
    case QLuEvent::EV_GuiOperationReleaseKnob:
        // Until a set point has arrived, a release is used up without effect, and so are turns
        // below.
        if (m_boTempReceived) {
            performRelease();
            // The write may have moved the core to another state, for example from off to comfort;
            // the page follows at once.
            refresh();
        }
        return true;
    case QLuEvent::EV_GuiOperationRotateLeft:
    case QLuEvent::EV_GuiOperationRotateRight:
        // A turn at the end of the row moves nothing and so causes no redraw.
        if (m_boTempReceived && boMoveSelection(type == QLuEvent::EV_GuiOperationRotateLeft))
            updateViewData(cUpdateAll, enViewOwn);
        return true;
    case QLuEvent::EV_GuiOperationReleaseMenu:
        // A top-level function has no list entry to go back to, so the base class handles the menu
        // button. Otherwise the page closes to the list entry.
        if (pGetModel() && pGetModel()->boIsTopLevel())
            break;
        m_enRtrState = enStateList;
        showActiveView();
        return true;
    default:
        break;
    }
    return QLuListElementController::doCustomLuEvent(pEvent);
}

// Carries out the selected entry. On/off, heating/cooling and the operating mode are written as
// data points, while set point and fan open their sub-pages. Alarms, overrides and the protection
// states reach the default branch, so a release does nothing there.
void QLuUniRtrController::performRelease()
{
    QLuUniRtrModel* pModel = pGetUniRtrModel();
    if (!pModel)
        return;
    const auto writeBool = [pModel](eDptIndex_t dp, bool boValue) {
        LU_LOG(enLogItemRtr, enLogModeNormal,
               QStringLiteral("write DPT - Ch %1 Idx %2, val %3")
                   .arg(pModel->u16GetChannel())
                   .arg(dp)
                   .arg(boValue ? QStringLiteral("true") : QStringLiteral("false")));
        pModel->SetAndWriteDataPoint(dp, boValue, true, false);
    };
    // The operating mode goes out as an ordinary write, whatever the core's last write left.
    const auto writeOpMode = [pModel](uint mode) {
        // The extra flag is lowered for this one write and then put back as it was. If the data
        // point is missing, the flag steps are skipped and the write is still requested.
        QLuBasicDataPoint* pDpt = pModel->pGetDataPoint(RIO_OPMODE_NORMAL);
        const bool boExtra = pDpt && pDpt->boExtraFlag();
        if (pDpt)
            pDpt->setExtraFlag(false);
        pModel->SetAndWriteDataPoint(RIO_OPMODE_NORMAL, mode, true, false);
        if (pDpt)
            pDpt->setExtraFlag(boExtra);
    };
    switch (m_enRtrState) {
    case enStateOff:
        writeBool(RIO_ON_OFF_REQ, true);
        break;
    case enStatePresence_OnOff:
    case enStateComfort_OnOff:
        writeBool(RIO_ON_OFF_REQ, false);
        break;
    // The state carries the direction in force when the knob is released: heating writes false,
    // cooling writes true.
    case enStatePresence_Switch_Heat:
    case enStateComfort_Switch_Heat:
        writeBool(RIO_SWITCH_HEATING_COOLING_REQ, false);
        break;
    case enStatePresence_Switch_Cool:
    case enStateComfort_Switch_Cool:
        writeBool(RIO_SWITCH_HEATING_COOLING_REQ, true);
        break;
    case enStateComfort_Eco:
        writeOpMode(cOpModeEco);
        break;
    // Eco and standby show a single icon, and a release on either leads back to comfort.
    case enStateEco:
    case enStateStandby:
        writeOpMode(cOpModeComfort);
        break;
    case enStatePresence_Setpoint:
    case enStatePresence_Fan:
    case enStateComfort_Setpoint:
    case enStateComfort_Fan:
        // The sub-page's key is one above its entry's state.
        activateSubController(m_enRtrState + 1, false);
        break;
    default:
        break;
    }
}

// Links the controller to the view that fits its present state, so the state must be set before
// the call. Without services nothing happens.
void QLuUniRtrController::showActiveView()
{
    if (QLuMvcServices* pServices = LuMvcProtocol::pServices())
        pServices->linkAndShow(this, enGetActiveView());
}

// Answers a view's question for one key from the present state. A key not known here leaves v as
// it came, which doValueChain() relies on to ask the base class.
QVariant& QLuUniRtrController::doValue(int key, QVariant& v, Selector_t sel) const
{
    const QLuUniRtrModel* pModel = pGetUniRtrModel();
    switch (key) {
    case enKeyFunctionTxt:
    case enKeyFunctionText:
        v = strGetPageText();
        break;
    case enKeySetpointTitle:
        v = tr("Sollwert", "Setpoint-SubController-Status");
        break;
    case enKeyFanTitle:
        v = tr("Lüfterstufe", "Fan-SubController-Status");
        break;
    case enKeySetpointText:
        v = strSetpointText();
        break;
    case enKeySetpointColor:
        // The white bit goes before the direction. Without a model boIsCooling() is false, so the
        // heating colour results.
        if (pModel && (pModel->uDpt(RIO_HVAC_STATUS) & cHvacWhiteText))
            v = int(enColorTypeWhite);
        else
            v = int(boIsCooling() ? enColorTypeJalousie : enColorTypeHeating);
        break;
    case enKeyFanStatusText:
    case enKeyFanLevelText: {
        if (!pModel) {
            v = QString();
            break;
        }
        const uint level = pModel->uDpt(RIO_FAN_LEVEL_RES);
        // Level 3 reads "3" when set by hand and "AUTO (3)" otherwise. The two keys differ just in
        // the translation comment, so each place can have its own wording.
        const bool boManual = pModel->boDpt(RIO_FAN_LEVEL_MAN);
        if (key == enKeyFanStatusText)
            v = boManual ? tr("%L1", "Status Fan-Level Man").arg(level)
                         : tr("AUTO (%L1)", "Status Fan-Level Auto").arg(level);
        else
            v = boManual ? tr("%L1", "Fan-Level Man").arg(level) : tr("AUTO (%L1)", "Fan-Level Auto").arg(level);
        break;
    }
    case enKeyStatusText:
        // An empty string still makes a valid variant, so doValueChain() stops here and does not
        // take the base class's status text.
        v = QString();
        break;
    case enKeyTitleIcon:
        // The lock marks an open page that cannot be operated, such as one with an alarm or one
        // still waiting for its set point.
        v = m_enRtrState != enStateList && !boOperable() ? int(enPixListLock) : 0;
        break;
    case enKeyFocusTitle:
        value(enKeyTitle, v, sel, true);
        break;
    case enKeyIconCount:
        v = int(u8GetEntryCount());
        break;
    case enKeyIconId:
        v = int(enGetEntryIcon(sel));
        break;
    case enKeyIconSize:
        v = enGetEntrySize(sel);
        break;
    case enKeyFrameAttr:
        v = int(enGetEntryAttribut(sel));
        break;
    default:
        break;
    }
    return v;
}

// The answer of this class goes before that of the base class. v has to come in invalid: for an
// unknown key, an old value in it would be taken for the answer. The qualified call keeps to this
// class's doValue() even for a derived object.
QVariant& QLuUniRtrController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuUniRtrController::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListElementController::doValueChain(key, v, sel);
}

// Uses a changed data point twice: for the open page, and for the core if the value came from
// outside and the model runs the controller. A set point from the core counts as received below
// 327.0, so 21.5 does and the mark, 327.67, does not; one from outside counts whatever its value.
void QLuUniRtrController::updatedDataByModel(int idx)
{
    // A value the core writes while it takes one passed on below stays out of the core.
    if (s_iReentry > 0)
        return;
    ReentryGuard guard(s_iReentry);
    // A function shown as a list entry skips this step, because refresh() would take it off its
    // list entry and onto its page.
    if (m_enRtrState != enStateList) {
        refresh();
        // The core left the state the open set-point or fan page belongs to (off, an alarm, an
        // override): the page closes as a release closes it, so turns stop writing requests.
        if (pGetActiveSubController() && !boIsSubPageState(m_enRtrState))
            resumeSubController();
        QLuListElementController::updatedDataByModel(idx);
    }
    QLuUniRtrModel* pModel = pGetUniRtrModel();
    // The core's own values: shown, but never handed back, where the core would take them
    // for an outside write and run its handler a second time.
    const bool boFromCore = pModel && pModel->boIsCoreWrite(idx);
    if (idx == RIO_FAHRENHEIT)
        m_boFahrenheitReceived = true;
    // The core writes its "no set point yet" mark at start; only a real one counts.
    if (idx == RIO_CURRENT_SETPOINT_SUB && (!boFromCore || pModel->dDpt(idx) < cCoreNoValueLimit))
        m_boTempReceived = true;
    if (!pModel) {
        LU_LOG(enLogItemRtr, enLogModeWarning, QStringLiteral("missing model"));
        return;
    }
    LU_LOG(enLogItemRtr, enLogModeVerbose, QStringLiteral("Ch %1 Idx %2").arg(pModel->u16GetChannel()).arg(idx));
    if (boFromCore || !pModel->boRunsController())
        return;
    QVariant value;
    pModel->getDataPointValue(idx, value);
    RIO_Variant_t coreValue;
    u8_t ucType = RIO_TYPE_NONE;
    // A value that cannot be converted to the core's type stays out of the core; ucType is there
    // for the log.
    if (!LuUniRtr::boModelToCore(RIO_eDataPoint_t(idx), value, coreValue, &ucType)) {
        LU_LOG(enLogItemRtr, enLogModeWarning, QStringLiteral("wrong datatype %1").arg(ucType));
        return;
    }
    LU_LOG(enLogItemRtr, enLogModeNormal,
           QStringLiteral("write DPT to UniRtr - Ch %1 Idx %2, val %3")
               .arg(pModel->u16GetChannel())
               .arg(idx)
               .arg(value.toString()));
    pModel->writeIntoCore(RIO_eDataPoint_t(idx), coreValue);
}

void QLuUniRtrController::doInit()
{
    m_enRtrState = enStateList;
}

// Both row pages and all single-icon states share the main view, which tells them apart through
// the icon and text keys of doValue().
enView_t QLuUniRtrController::enGetView() const
{
    switch (m_enRtrState) {
    case enStateList:
        return enViewGenericFocus;
    case enStatePresence_Setpoint_Sub:
    case enStateComfort_Setpoint_Sub:
        return enViewUniRtrSetpoint;
    case enStatePresence_Fan_Sub:
    case enStateComfort_Fan_Sub:
        return enViewUniRtrFan;
    default:
        return enViewUniRtrMain;
    }
}

// Whatever state the refresh finds, the function ends up as a list entry.
void QLuUniRtrController::resetOnEntry()
{
    refresh();
    m_enRtrState = enStateList;
}

// The key is taken over unchecked. strGetPageText() and enGetEntryIcon() therefore test the range
// before they index the state table.
void QLuUniRtrController::setState(int key)
{
    m_enRtrState = enState_t(key);
}

void QLuUniRtrController::SetFocus(bool flag, QLuBasicModel* pFrom)
{
    Q_UNUSED(pFrom);
    // Any state other than the row pages' makes the refresh start at the first entry.
    if (flag)
        m_enRtrState = enStateMalfunction;
    refresh();
    // A top-level function goes straight to its page. Any other, or one without a model, remains a
    // list entry until the knob is released on it.
    if (!pGetModel() || !pGetModel()->boIsTopLevel())
        m_enRtrState = enStateList;
}

// For a top-level function the page itself is the ground level, so just an open sub-page counts.
// For the others the page is already one level below the list.
bool QLuUniRtrController::boIsInSubState() const
{
    if (pGetModel() && pGetModel()->boIsTopLevel())
        return pGetActiveSubController() != nullptr;
    return m_enRtrState != enStateList;
}

void QLuUniRtrController::noSubControllerActive()
{
    // This state lies outside both row ranges, so the refresh starts at the first enabled entry.
    // After the fan page, too, the selection is back at the set point if that entry is on.
    m_enRtrState = enStateMalfunction;
    refresh();
    showActiveView();
}

// Only the controller's own paths take the function off its list entry: a refresh that the
// model starts (after a core write, or for its keys) leaves a shown list entry alone.
void QLuUniRtrController::UpdateStateP(enRtrState_t enRtrState) const
{
    if (m_enRtrState == enStateList && !m_boOwnRefresh)
        return;
    const enState_t old = m_enRtrState;
    enState_t s = pageState(enRtrState);
    // While the core stays in presence or comfort, the selected entry or open sub-page is kept.
    // With the fan entry of the comfort page selected, another comfort report changes nothing; a
    // report of Eco leads to enStateEco, and a later return to comfort starts at the set point.
    if ((enRtrState == enRtrStatePresence && boInRange(old, enStatePresence_Setpoint, enStatePresence_Switch_Cool))
        || (enRtrState == enRtrStateComfort && boInRange(old, enStateComfort_Setpoint, enStateComfort_Switch_Cool)))
        s = old;
    // Must be set before the steps below, because boStepSelection() starts from m_enRtrState and
    // not from s.
    m_enRtrState = s;
    const QLuUniRtrModel* pModel = pGetUniRtrModel();
    // The condition also acts: with the set-point entry off, boStepSelection() moves the selection
    // to the next enabled entry on the right. If it cannot, the function falls back to its list
    // entry.
    if ((s == enStatePresence_Setpoint || s == enStateComfort_Setpoint) && !(pModel && pModel->boSetpointEntry())
        && !boStepSelection(false)) {
        m_enRtrState = enStateList;
        LU_LOG(enLogItemRtr, enLogModeError, QStringLiteral("wrong UniRTR configuration"));
    } else if (s == enStatePresence_Switch_Heat || s == enStatePresence_Switch_Cool) {
        // The state of the switch entry follows the direction, so a change between heating and
        // cooling while it is selected also changes the page text and the value a release writes.
        m_enRtrState = boIsCooling() ? enStatePresence_Switch_Cool : enStatePresence_Switch_Heat;
    } else if (s == enStateComfort_Switch_Heat || s == enStateComfort_Switch_Cool) {
        m_enRtrState = boIsCooling() ? enStateComfort_Switch_Cool : enStateComfort_Switch_Heat;
    }
    // An entry gone out of sight (the fan entry of the other direction) hands on the selection.
    const Page* pPage = pPageOf(m_enRtrState);
    // The right side is tried first, then the left. If a selected fan entry vanishes, the switch
    // entry takes over, or the on/off entry if the switch is not enabled. This takes at least two
    // enabled entries, since boStepSelection() does not move on a page with one.
    if (pPage && !boEntryEnabled(pModel, *pPage, iEntryOf(*pPage, m_enRtrState), boIsCooling())
        && !boStepSelection(false))
        boStepSelection(true);
    if (m_enRtrState != old)
        LU_LOG(enLogItemRtr, enLogModeNormal,
               QStringLiteral("set m_enRtrState %1 (%2) old: %3 (%4)")
                   .arg(QString::fromLatin1(pszStateName(m_enRtrState)))
                   .arg(int(m_enRtrState))
                   .arg(QString::fromLatin1(pszStateName(old)))
                   .arg(int(old)));
}

void QLuUniRtrController::refresh()
{
    const QLuUniRtrModel* pModel = pGetUniRtrModel();
    if (!pModel)
        return;
    // The flag lets UpdateStateP() leave the list state. Its former value is put back instead of
    // false, so a nested refresh does not end the outer one's permission. Without a model the
    // state stays as it is.
    const bool boOuter = m_boOwnRefresh;
    m_boOwnRefresh = true;
    UpdateStateP(pModel->enGetRtrState());
    m_boOwnRefresh = boOuter;
}

QLuTimer* QLuUniRtrController::pGetTimer(int n) const
{
    return n >= 0 && n < cTimerCount ? m_aTimer[n] : nullptr;
}

// Gives the lowest timer that is not running, or -1 if all are. Nothing is reserved: until that
// timer is started, the next call gives the same one.
i8_t QLuUniRtrController::s8GetFreeTimer() const
{
    for (int n = 0; n < cTimerCount; ++n) {
        if (!m_aTimer[n]->isActive())
            return i8_t(n);
    }
    return -1;
}

// The callback has to be in place before the timer ends, as TimerTimout() otherwise just logs an
// error. An index out of range is ignored.
void QLuUniRtrController::setTimerCallback(int n, RTC_TimerCallback_t pfnCallback)
{
    if (n >= 0 && n < cTimerCount)
        m_apfnTimerCallback[n] = pfnCallback;
}

void QLuUniRtrController::startCoreTimer(int n, u_int32_t ulPeriodMs)
{
    if (n < 0 || n >= cTimerCount)
        return;
    // A Qt timer takes its period as an int, which cannot hold every unsigned 32-bit value, so
    // long periods run in parts. A period of cMaxTimerPart + 500 ms starts with cMaxTimerPart and
    // leaves 500 ms for TimerTimout() to start.
    const u_int32_t ulPart = qMin(ulPeriodMs, cMaxTimerPart);
    m_aulRemainingMs[n] = ulPeriodMs - ulPart;
    m_aTimer[n]->start(int(ulPart));
}

void QLuUniRtrController::stopCoreTimer(int n)
{
    if (n < 0 || n >= cTimerCount)
        return;
    m_aTimer[n]->stop();
    // Without this, u32RemainingMs() would go on reporting parts of a stopped period.
    m_aulRemainingMs[n] = 0;
}

// The parts that have not been started yet; what is left of the running part is not included. A
// period that fits into one part gives 0.
u_int32_t QLuUniRtrController::u32RemainingMs(int n) const
{
    return n >= 0 && n < cTimerCount ? m_aulRemainingMs[n] : 0;
}

// Runs at the end of each part. While parts remain it starts the next one, and the core hears of
// the timer when the last has passed.
void QLuUniRtrController::TimerTimout(u8_t n)
{
    if (n >= cTimerCount)
        return;
    if (m_aulRemainingMs[n] > 0) {
        LU_LOG(enLogItemRtr, enLogModeVerbose,
               QStringLiteral("UniRtr timer part over: Timer%1, %2 ms left")
                   .arg(QString::number(n, 16).toUpper())
                   .arg(m_aulRemainingMs[n]));
        // The remainder is passed by value, so startCoreTimer() can overwrite the same field with
        // what is left after the next part.
        startCoreTimer(n, m_aulRemainingMs[n]);
        return;
    }
    QLuUniRtrModel* pModel = pGetUniRtrModel();
    if (!pModel) {
        LU_LOG(enLogItemRtr, enLogModeError, QStringLiteral("missing model"));
        return;
    }
    if (!m_apfnTimerCallback[n]) {
        LU_LOG(enLogItemRtr, enLogModeError, QStringLiteral("missing callback"));
        return;
    }
    // Instance 5 with timer 13 gives 5 * 16 + 13 = 93. Instance numbers repeat after 4096, so 4097
    // yields the same ids as 1.
    const u_int16_t usId =
        u_int16_t(((u_int16_t(pModel->iGetInstanceNumber()) % cInstanceModulo) << cTimerIndexBits) | n);
    LU_LOG(enLogItemRtr, enLogModeNormal, QStringLiteral("UniRtr timer expired ID: %1").arg(usId));
    pModel->expireCoreTimer(m_apfnTimerCallback[n], usId);
}

QString QLuUniRtrController::strGetPageText() const
{
    if (m_enRtrState < enStateList || m_enRtrState >= cStateCount)
        return tr("wrong", "UniRtrMain default");
    // The list entry keeps its own text even without a set point; on an open page the waiting text
    // replaces the text of every state.
    if (m_enRtrState != enStateList && !m_boTempReceived)
        return tr("Warte auf Sollwert…", "UniRtrMain - text if no temp received yet");
    const sText_t& text = s_aStateRows[m_enRtrState].text;
    // The comment is part of the lookup, so it must equal the one the text was marked with in the
    // table.
    return tr(text.pszSource, text.pszComment);
}

// The number of icons to draw. A page that is not a row, or cannot be operated yet, has one; a row
// page counts its enabled entries.
u8_t QLuUniRtrController::u8GetEntryCount() const
{
    const Page* pPage = pPageOf(m_enRtrState);
    if (!boOperable() || !pPage)
        return 1;
    const QLuUniRtrModel* pModel = pGetUniRtrModel();
    const bool boCooling = boIsCooling();
    u8_t count = 0;
    for (int entry = 0; entry < enEntryCount; ++entry) {
        if (boEntryEnabled(pModel, *pPage, entry, boCooling))
            ++count;
    }
    return count;
}

// On a row page i is the position among the enabled entries, not the entry's own number, and a
// position beyond the last gives 0. Before the first set point, the temperature icon stands in for
// all others.
IconId_t QLuUniRtrController::enGetEntryIcon(int i) const
{
    if (!m_boTempReceived)
        return enPixFocusTempc;
    if (m_enRtrState < enStateList || m_enRtrState >= cStateCount)
        return 0;
    const bool boCooling = boIsCooling();
    if (const Page* pPage = pPageOf(m_enRtrState))
        return entryIcon(iEntryAt(pGetUniRtrModel(), *pPage, i, boCooling), boCooling);
    if (m_enRtrState == enStateWindowOpen && boCooling)
        return enPixFocusAntiheat;
    return s_aStateRows[m_enRtrState].icon;
}

int QLuUniRtrController::enGetEntrySize(int i) const
{
    return enGetEntryAttribut(i) == enPixAttributFoc ? cIconLarge : cIconSmall;
}

// Focus marks what a release would act on: the single icon of a state that can be left by the
// knob, or the selected entry of a row. Alarm, override and protection icons stay plain.
enPixAttribut_t QLuUniRtrController::enGetEntryAttribut(int i) const
{
    if (!boOperable())
        return enPixAttributDef;
    switch (m_enRtrState) {
    case enStateList:
    case enStateOff:
    case enStateEco:
    case enStateStandby:
        return enPixAttributFoc;
    default:
        break;
    }
    const Page* pPage = pPageOf(m_enRtrState);
    // A position beyond the last entry gives -1, which cannot equal the selected entry of a row
    // page.
    if (pPage && iEntryAt(pGetUniRtrModel(), *pPage, i, boIsCooling()) == iEntryOf(*pPage, m_enRtrState))
        return enPixAttributFoc;
    return enPixAttributDef;
}

bool QLuUniRtrController::boMoveSelection(bool boLeft)
{
    return boStepSelection(boLeft);
}

// Moves to the next enabled entry on that side, passing over those that are off, and does not wrap
// round. On the comfort page with on/off disabled, a step right from Eco lands on the fan; a step
// left from the set point returns false and changes nothing.
bool QLuUniRtrController::boStepSelection(bool boLeft) const
{
    const Page* pPage = pPageOf(m_enRtrState);
    if (!pPage || u8GetEntryCount() == 1)
        return false;
    const QLuUniRtrModel* pModel = pGetUniRtrModel();
    const bool boCooling = boIsCooling();
    const int step = boLeft ? -1 : 1;
    for (int entry = iEntryOf(*pPage, m_enRtrState) + step; entry >= 0 && entry < enEntryCount; entry += step) {
        if (boEntryEnabled(pModel, *pPage, entry, boCooling)) {
            const enState_t old = m_enRtrState;
            m_enRtrState = entryState(*pPage, entry, boCooling);
            return m_enRtrState != old;
        }
    }
    return false;
}

bool QLuUniRtrController::boOperable() const
{
    if (m_enRtrState == enStateList)
        return true;
    if (!m_boTempReceived)
        return false;
    // The range takes in the faults, the forced modes, both moisture alarms and the open window.
    // enStateOff lies outside it, so the controller can still be switched on.
    return !boInRange(m_enRtrState, enStateMalfunction, enStateWindowOpen) && m_enRtrState != enStateProtect_Heat
        && m_enRtrState != enStateProtect_Cool;
}

QString QLuUniRtrController::strSetpointText() const
{
    const QLuUniRtrModel* pModel = pGetUniRtrModel();
    if (!pModel)
        return QString();
    const double t = pModel->dDpt(RIO_CURRENT_SETPOINT_SUB);
    // The data point is in degrees Celsius; Fahrenheit is worked out for display alone, to whole
    // degrees. 21.5 gives 70.7 and is shown as 71.
    if (pModel->boIsFahrenheit())
        return QStringLiteral("%L1").arg(std::floor(t * 1.8 + 32 + 0.5), 2, 'f', 0, QLatin1Char(' '))
            + tr("°F", "Temperatur - Statuszeile");
    // Rounds to one decimal, halves upwards: 21.25 becomes 212.5, then 213, and is shown as 21.3
    // with the decimal sign of the locale.
    return QStringLiteral("%L1").arg(std::floor(t * 10 + 0.5) / 10, 2, 'f', 1, QLatin1Char(' '))
        + tr("°C", "Temperatur - Statuszeile");
}

// Null if no model is set or if it is of another type, so callers have to test the result.
QLuUniRtrModel* QLuUniRtrController::pGetUniRtrModel() const
{
    return qobject_cast<QLuUniRtrModel*>(pGetModel());
}

// Without a model the answer is heating.
bool QLuUniRtrController::boIsCooling() const
{
    const QLuUniRtrModel* pModel = pGetUniRtrModel();
    return pModel && pModel->boIsCooling();
}

QLuUniRtrController::enState_t QLuUniRtrController::enGetState() const
{
    return m_enRtrState;
}

bool QLuUniRtrController::boTempReceived() const
{
    return m_boTempReceived;
}

// Opens the page for use without waiting for a set point in updatedDataByModel(). No method here
// lowers the flag again.
void QLuUniRtrController::setTempReceived()
{
    m_boTempReceived = true;
}

bool QLuUniRtrController::boFahrenheitReceived() const
{
    return m_boFahrenheitReceived;
}

// Above 0 while a controller of any instance is inside updatedDataByModel().
int QLuUniRtrController::iReentryCount()
{
    return s_iReentry;
}

// This slot and those that follow just add the timer's index; the work is done in TimerTimout().
void QLuUniRtrController::Timer0Timout()
{
    TimerTimout(0);
}

void QLuUniRtrController::Timer1Timout()
{
    TimerTimout(1);
}

void QLuUniRtrController::Timer2Timout()
{
    TimerTimout(2);
}

void QLuUniRtrController::Timer3Timout()
{
    TimerTimout(3);
}

void QLuUniRtrController::Timer4Timout()
{
    TimerTimout(4);
}

void QLuUniRtrController::Timer5Timout()
{
    TimerTimout(5);
}

void QLuUniRtrController::Timer6Timout()
{
    TimerTimout(6);
}

void QLuUniRtrController::Timer7Timout()
{
    TimerTimout(7);
}

void QLuUniRtrController::Timer8Timout()
{
    TimerTimout(8);
}

void QLuUniRtrController::Timer9Timout()
{
    TimerTimout(9);
}

// From here on the names count in hexadecimal, as the timer names do: A to D are the indices 10 to
// 13.
void QLuUniRtrController::TimerATimout()
{
    TimerTimout(10);
}

void QLuUniRtrController::TimerBTimout()
{
    TimerTimout(11);
}

void QLuUniRtrController::TimerCTimout()
{
    TimerTimout(12);
}

void QLuUniRtrController::TimerDTimout()
{
    TimerTimout(13);
}
