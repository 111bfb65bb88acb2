/*
 * Drives the knob pages of a weekly time switch: a tree of sub controllers is built once and
 * registered by page key, and this controller acts as their master. The pages ask for texts, rows
 * and settings through doValue() and hand changes back through doSetVal(). Several pages share one
 * key, so the current state, kept in m_iState, decides which model value is meant. Choosing a row
 * in the main or program list stores the program or time block, and the pages below build their
 * model selector from that choice. Keys left unanswered here go on to the base class through the
 * chain methods.
 */
#include "mvc/wochenuhr/LuWochenUhrController.h"

#include <initializer_list>

#include "ipc/events/LuEvent.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/sub/LuDateSubController.h"
#include "mvc/sub/LuGenericListSubController.h"
#include "mvc/sub/LuSimpleListSubController.h"
#include "mvc/sub/LuSliderSubController.h"
#include "mvc/sub/LuTimeSubController.h"
#include "mvc/sub/LuValueSliderTable.h"
#include "mvc/wochenuhr/LuWochenSchaltUhrMVC.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {

using Model = QLuWochenUhrModel;

// The texts of the pages; the controller answers them under these keys.
enum : int {
    // The numbers must stay consecutive and in the order of s_aTexts, because doValue() turns a
    // key into a table index by subtracting cTxtAbsence. A new text needs its key and its table
    // row at the same position.
    cTxtAbsence = 5,
    cTxtProgramSwitch = 6,
    cTxtWeekDays = 7,
    cTxtOptions = 8,
    cTxtFunction = 9,
    cTxtAbsenceStatus = 10,
    cTxtAbsenceStart = 11,
    cTxtAbsenceEnd = 12,
    cTxtPresent = 13,
    cTxtAbsent = 14,
    cTxtAbsenceStartTitle = 15,
    cTxtAbsenceEndTitle = 16,
    cTxtRandom = 17,
    cTxtRandomOff = 18,
    cTxtRandomOn = 19,
    cTxtSwitchTime = 20,
    cTxtValue = 21,
    cTxtAstro = 22,
    cTxtReset = 23,
    cTxtStatusInactive = 24,
    cTxtStatusAlways = 25,
    cTxtStatusPresent = 26,
    cTxtStatusAbsent = 27,
    cTxtAstroStatus = 28,
    cTxtLockStatus = 29,
    cTxtLockTime = 30,
    cTxtAstroOff = 31,
    cTxtAstroOn = 32,
    cTxtLockNone = 33,
    cTxtLockNotBefore = 34,
    cTxtLockNotAfter = 35,
    cTxtLockTimeTitle = 36
};

// The value -1 serves twice: as the title key of a page that has no text key for its title, and as
// the page key of a menu entry that opens nothing.
enum : int { cKeyMainListTitle = 700, cKeyNoTitle = -1, cNoPage = -1 };
// The slider dialog's own text beside the value; this function has none.
enum : int { cKeySliderText = 12412 };
// The main list's rows before the programs, the program page's row before the blocks.
enum : int { cMainFixedRows = 2, cProgramFixedRows = 1, cResetRow = 2 };
// Times travel between the time pages and this controller as milliseconds since midnight, while
// the model keeps hour and minute apart; these factors convert both ways. A full day is 86400000,
// which fits an int.
enum : int { cMsPerHour = 3600000, cMsPerMinute = 60000, cDays = 7 };
// The two value types are row numbers of s_aSliders: 2 is the 0 to 255 row shown as percent, 3 the
// scene row from 1 to 64. Moving rows in that table means changing these numbers too, as well as
// the test for types 0 and 1 in activateSubController().
enum : int { cStatusIconAttr = 3, cValueTypeScene = 3, cValueTypePercent = 2 };

using namespace LuValueSlider;

// Has to equal the context literal inside the translation macros below, since Qt looks a text up
// by context, source text and disambiguation together. The macros need the literal itself, so it
// is spelled out there again.
const char s_pszContext[] = "QLuWochenUhrController";

// Indexed by text key - cTxtAbsence.
const sText_t s_aTexts[] = {
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "Abwesenheit", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "Wochenprogramme ein/aus", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "Wochentage wählen", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "Optionen", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "Funktion", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "Abwesenheitsstatus", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "Ersten Urlaubstag einstellen", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "Letzten Urlaubstag einstellen", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "anwesend", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "abwesend", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "Beginn Abwesenheit", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "Ende Abwesenheit", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "Zufallsfunktion", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "inaktiv", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "aktiv", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "Schaltzeit", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "Werteinstellung", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "Astrofunktion", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "Einstellungen rücksetzen", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "inaktiv", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "immer aktiv", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "nur bei Anwesenheit aktiv", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "nur bei Abwesenheit aktiv", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "Astrostatus", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "Sperrstatus", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "Sperrzeit", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "inaktiv", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "aktiv", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "inaktiv", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "Ausführung nicht vor", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "Ausführung nicht nach", "Wochenschaltuhr"),
    QT_TRANSLATE_NOOP3("QLuWochenUhrController", "Sperrzeiteinstellung", "Wochenschaltuhr")};
// Compares the counts only: 36 - 5 + 1 = 32 texts. Two swapped rows still compile and would show
// the wrong words.
static_assert(sizeof(s_aTexts) / sizeof(s_aTexts[0]) == cTxtLockTimeTitle - cTxtAbsence + 1, "one text per key");

// Expands to a braced pair of source text and disambiguation, which fills one text member of a
// slider row. The row number in the table below is the program's value type, so rows may not be
// reordered. Each row gives kind, minimum, maximum, step, unit and the two end texts; in the
// percent row a step of 2.55 on 0 to 255 is one percent.
#define WU_TXT(s) QT_TRANSLATE_NOOP3("QLuWochenUhrController", s, "Wochenschaltuhr")
// What the value page offers for a value type.
const sSlider_t s_aSliders[] = {{enSliderBool, 0, 1, 1, WU_TXT(""), WU_TXT("Aus"), WU_TXT("An")},
                                {enSliderBool, 0, 1, 1, WU_TXT(""), WU_TXT("Auf"), WU_TXT("Ab")},
                                {enSliderDouble, 0.0, 255.0, 2.55, WU_TXT("%"), WU_TXT("0"), WU_TXT("100")},
                                {enSliderInt, 1, 64, 1, WU_TXT(""), WU_TXT("1"), WU_TXT("64")},
                                {enSliderInt, 0, 255, 1, WU_TXT(""), WU_TXT("0"), WU_TXT("255")},
                                {enSliderInt, 0, 65535, 655, WU_TXT(""), WU_TXT("0"), WU_TXT("65535")},
                                {enSliderDouble, -5.0, 5.0, 0.5, WU_TXT("K"), WU_TXT("-5K"), WU_TXT("+5K")},
                                {enSliderDouble, 0.0, 45.0, 1.0, WU_TXT("°C"), WU_TXT("0°C"), WU_TXT("45°C")}};
#undef WU_TXT
// The upper bound that sliderValue() checks before it indexes the table with a value type read
// from the model.
enum : int { cSliderTypes = int(sizeof(s_aSliders) / sizeof(s_aSliders[0])) };

// The slider shows the stored block value in its own type; a scene number counts from 1.
QVariant shownValue(u8_t valueType, const QVariant& stored)
{
    // Indexes without a check of its own, so the caller must have made sure that valueType is
    // below cSliderTypes.
    const sSlider_t& s = s_aSliders[valueType];
    switch (s.enKind) {
    case enSliderBool:
        return stored.toBool();
    case enSliderInt:
        // Scene numbers are stored from 0 and shown from 1: stored 0 appears as 1, stored 63 as
        // 64. doSetVal() takes the 1 off again, so both places have to change together.
        return stored.toInt() + (valueType == cValueTypeScene ? 1 : 0);
    default:
        return stored.toDouble();
    }
}

// One menu row: the key of its text and the key of the page it leads to, or cNoPage when choosing
// the row acts at once.
struct sEntry_t
{
    int iText;
    int iPage;
};

// A menu page: each entry opens the page under its key.
QLuBasicGenericListSubController* menuPage(QObject* master, int parentKey, int titleKey,
                                           std::initializer_list<sEntry_t> entries)
{
    // Creates and fills the page but does not register it; the caller does that under the page's
    // own key. Entries become rows in the order given, and doSetVal() relies on such positions.
    auto* pPage = new QLuBasicGenericListSubController(master, parentKey, titleKey);
    for (const sEntry_t& e : entries)
        pPage->addElement(e.iText, e.iPage);
    return pPage;
}

// Builds a page with one choice out of several. The position of a text is the value exchanged
// under enKeyRadioSelection, and for block status and lock status it is stored in the model
// unchanged, so the order of the texts is part of the data format.
QLuBasicRadioListSubController* radioPage(QObject* master, int parentKey, int titleKey,
                                          std::initializer_list<int> texts)
{
    auto* pPage = new QLuBasicRadioListSubController(master, parentKey, titleKey);
    for (int text : texts)
        pPage->addElement(text, 0);
    return pPage;
}

} // namespace

// Builds no pages, as their number of programs comes from the model; doPreRun() does it later.
// Until then both list pointers are null, which is how doPreRun() sees that building is still due.
QLuWochenUhrController::QLuWochenUhrController(QObject* parent)
    : QLuListElementController(parent)
    , m_ucProgram(0)
    , m_ucTimeBlock(0)
    , m_iState(enStateNone)
    , m_ucToggledIndex(0)
{ }

QLuWochenUhrController::~QLuWochenUhrController() = default;

// Gives an invalid variant when there is no model. Callers convert the result straight away, so a
// missing model reads as 0, false or an empty text.
QVariant QLuWochenUhrController::modelValue(int key, Selector_t sel) const
{
    QVariant v;
    if (QLuBasicModel* pModel = pGetModel())
        pModel->value(key, v, sel, true);
    return v;
}

// Reads a setting of the chosen time block. The answer depends on m_ucProgram and m_ucTimeBlock at
// the moment of the call, so text for other blocks has to use modelValue() with its own selector.
QVariant QLuWochenUhrController::blockValue(int key) const
{
    return modelValue(key, Model::selector(m_ucProgram, m_ucTimeBlock));
}

// Counterpart of blockValue() for writing. It returns false without a model or when the model's
// setVal() does, and doSetValChain() then offers the key to the base class.
bool QLuWochenUhrController::setBlockValue(int key, const QVariant& v)
{
    QLuBasicModel* pModel = pGetModel();
    return pModel && pModel->setVal(key, v, Model::selector(m_ucProgram, m_ucTimeBlock), true);
}

// The value type belongs to the program, not to the block, hence the selector without a block.
// Without a model the result is 0, which is the first row of s_aSliders.
u8_t QLuWochenUhrController::u8ValueType() const
{
    return u8_t(modelValue(Model::enKeyValueType, Model::selector(m_ucProgram)).toUInt());
}

// Prefers the row's own text and otherwise resolves its text key through value(). With no main
// list, or with a row that has neither, the result is invalid, which lets doValuePreSubChain()
// fall back to the base class.
QVariant QLuWochenUhrController::chosenProgramName() const
{
    if (!m_pMainList)
        return QVariant();
    const ZeileStr row = m_pMainList->getCurrentElement();
    if (!row.getText().isEmpty())
        return row.getText();
    QVariant v;
    return row.m_iTextKey == -1 ? v : value(row.m_iTextKey, v, cNoSelector, true);
}

// Applies the language on each run, before the pages are built. If the model is absent or not
// configured yet, m_pMainList stays null and the next run tries again.
void QLuWochenUhrController::doPreRun()
{
    if (QLuModelHandler* pHandler = pGetModelHandler())
        pHandler->applyModelLanguage(pGetModel());
    // Built once: the program entries show the number of programs at the start.
    if (!m_pMainList && pGetModel() && pGetModel()->boPersistentConfigured())
        buildPages();
}

void QLuWochenUhrController::buildPages()
{
    // Limits the model's count to cProgramCount, so that no row can stand for a program the
    // selector does not cover. With a count of 0 just the two fixed rows remain.
    const int programs = qMin(modelValue(Model::enKeyProgramCount, cNoSelector).toInt(), int(Model::cProgramCount));

    m_pMainList = new QLuBasicGenericListSubController(this, enStateNone, cKeyMainListTitle);
    // These two rows have to come first and match cMainFixedRows: doSetVal() subtracts that number
    // from the chosen position, so position 3 means program 1.
    m_pMainList->addElement(cTxtAbsence, enStateAbsence);
    m_pMainList->addElement(cTxtProgramSwitch, enStateProgramSwitch);
    for (int p = 0; p < programs; ++p)
        m_pMainList->addElement(Model::enKeyProgramName + p, enStateProgram);
    registerSubController(enStateMain, m_pMainList);

    // There are no fixed rows here, so row p is program p and also bit p of the mask exchanged
    // under enKeyCheckMask.
    m_pProgramSwitchList = new QLuBasicCheckedBoxListSubController(this, enStateMain, cTxtProgramSwitch);
    for (int p = 0; p < programs; ++p)
        m_pProgramSwitchList->addElement(Model::enKeyProgramName + p, 0);
    registerSubController(enStateProgramSwitch, m_pProgramSwitchList);

    registerSubController(enStateAbsence,
                          menuPage(this, enStateMain, cTxtAbsence,
                                   {{cTxtAbsenceStatus, enStateAbsenceStatus},
                                    {cTxtAbsenceStart, enStateAbsenceStart},
                                    {cTxtAbsenceEnd, enStateAbsenceEnd}}));
    registerSubController(enStateAbsenceStatus,
                          radioPage(this, enStateAbsence, cTxtAbsenceStatus, {cTxtPresent, cTxtAbsent}));

    registerSubController(enStateAbsenceStart, new QLuDateSubController(this, enStateAbsence, cTxtAbsenceStartTitle));
    registerSubController(enStateAbsenceEnd, new QLuDateSubController(this, enStateAbsence, cTxtAbsenceEndTitle));

    // Gets no entries, because its rows change with the program chosen. Rows and target pages are
    // answered for enKeyMasterRows and enKeyMasterValues, and the title comes from doValuePreSub()
    // instead of a text key.
    auto* pProgram = new QLuBasicGenericListSubController(this, enStateMain, cKeyNoTitle);
    pProgram->setFlag(true);
    registerSubController(enStateProgram, pProgram);

    registerSubController(enStateRandom, radioPage(this, enStateProgram, cTxtRandom, {cTxtRandomOff, cTxtRandomOn}));

    auto* pSwitchTime = new QLuTimeSubController(this, enStateProgram, cTxtSwitchTime);
    pSwitchTime->addFunctionIcon(cTxtWeekDays, enPixFocusChooseDay, enStateWeekDays);
    pSwitchTime->addFunctionIcon(cTxtOptions, enPixFocusSettings, enStateOptions);
    pSwitchTime->addFunctionIcon(cTxtFunction, enPixFocusRSelect, enStateBlockStatus);
    pSwitchTime->setTitleFixed(true);
    // Title and status icon depend on the chosen block, so they are answered in doValue() under
    // enKeyMasterTitle and the master status keys rather than fixed at build time.
    pSwitchTime->setTitleFromMaster(true);
    pSwitchTime->setStatusIconFromMaster(true);
    registerSubController(enStateSwitchTime, pSwitchTime);

    // Row d is bit d of the block's weekday mask; timeBlockText() reads the bits in the same
    // order.
    auto* pWeekDays = new QLuBasicCheckedBoxListSubController(this, enStateSwitchTime, cTxtWeekDays);
    for (int d = 0; d < cDays; ++d)
        pWeekDays->addElement(enSysKeyWeekdayName + d, 0);
    registerSubController(enStateWeekDays, pWeekDays);

    // The reset entry must stay third: doSetVal() recognises it by position 2, cResetRow, and has
    // no other sign of it, since the entry opens no page.
    registerSubController(enStateOptions,
                          menuPage(this, enStateSwitchTime, cTxtOptions,
                                   {{cTxtValue, enStateValueSlider}, {cTxtAstro, enStateAstro}, {cTxtReset, cNoPage}}));
    registerSubController(enStateBlockStatus,
                          radioPage(this, enStateSwitchTime, cTxtFunction,
                                    {cTxtStatusInactive, cTxtStatusAlways, cTxtStatusPresent, cTxtStatusAbsent}));

    registerSubController(enStateValueSlider, new QLuDimmSliderSubController(this, enStateOptions, cTxtValue));
    // The two choices take their words from the end texts of the slider table, so this one page
    // shows Aus and An for value type 0, and Auf and Ab for type 1.
    registerSubController(enStateValueBool,
                          new QLuBoolRadioListSubController(this, enStateOptions, cTxtValue,
                                                            QLuDimmSliderSubController::enKeySliderSubCMinText,
                                                            QLuDimmSliderSubController::enKeySliderSubCMaxText, true));

    registerSubController(enStateAstro,
                          menuPage(this, enStateOptions, cTxtAstro,
                                   {{cTxtAstroStatus, enStateAstroStatus},
                                    {cTxtLockStatus, enStateLockStatus},
                                    {cTxtLockTime, enStateLockTime}}));
    registerSubController(enStateAstroStatus,
                          radioPage(this, enStateAstro, cTxtAstroStatus, {cTxtAstroOff, cTxtAstroOn}));
    registerSubController(
        enStateLockStatus,
        radioPage(this, enStateAstro, cTxtLockStatus, {cTxtLockNone, cTxtLockNotBefore, cTxtLockNotAfter}));

    auto* pLockTime = new QLuTimeSubController(this, enStateAstro, cTxtLockTimeTitle);
    pLockTime->setTitleFixed(true);
    registerSubController(enStateLockTime, pLockTime);
}

bool QLuWochenUhrController::doCustomLuEvent(QLuEvent* pEvent)
{
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationReleaseKnob:
        // The knob opens the main list only from the function's own screen, and only when a parent
        // controller exists and the model reports itself configured. The event counts as handled
        // in either case.
        if (m_iState == enStateNone && pGetParentController()
            && modelValue(Model::enKeyConfigured, cNoSelector).toBool())
            activateSubController(enStateMain, false);
        return true;
    case QLuEvent::EV_GuiOperationReleaseMenu:
        // The state is cleared before the base class sees the event, so whatever that asks of this
        // controller is already answered as on the function's own screen.
        m_iState = enStateNone;
        return QLuListElementController::doCustomLuEvent(pEvent);
    default:
        return QLuListElementController::doCustomLuEvent(pEvent);
    }
}

// Answers the slider keys from the table row of the program's value type. A type of 8 or more has
// no row; v is then left as it came, and doValueChain() goes on to the base class if it is
// invalid.
QVariant& QLuWochenUhrController::sliderValue(int key, QVariant& v) const
{
    const u8_t type = u8ValueType();
    if (type >= cSliderTypes)
        return v;
    const sSlider_t& s = s_aSliders[type];
    switch (key) {
    case QLuDimmSliderSubController::enKeySliderSubCMinValue:
        v = sliderVariant(s.enKind, s.dMin);
        break;
    case QLuDimmSliderSubController::enKeySliderSubCMaxValue:
        v = sliderVariant(s.enKind, s.dMax);
        // Sets the percent display along with the answer for the maximum. The page is shared by
        // the programs, so the flag is written for each type, which also turns it off again after
        // a percent program.
        if (auto* pSlider = qobject_cast<QLuDimmSliderSubController*>(pGetSubController(enStateValueSlider, false)))
            pSlider->setShowPercent(type == cValueTypePercent);
        break;
    case QLuDimmSliderSubController::enKeySliderSubCStepValue:
        v = sliderVariant(s.enKind, s.dStep);
        break;
    case QLuDimmSliderSubController::enKeySliderSubCCurrentValue:
        v = shownValue(type, blockValue(Model::enKeyBlockValue));
        break;
    case QLuDimmSliderSubController::enKeySliderSubCUnit:
        v = translated(s_pszContext, s.unit);
        break;
    case QLuDimmSliderSubController::enKeySliderSubCMinText:
        v = translated(s_pszContext, s.minText);
        break;
    case QLuDimmSliderSubController::enKeySliderSubCMaxText:
        v = translated(s_pszContext, s.maxText);
        break;
    default:
        break;
    }
    return v;
}

// Leaves v untouched for a key or state it has no answer to; doValueChain() tells by the validity
// of v whether to ask further. Keys shared by several pages make sense only together with
// m_iState, so the state must be set before a page asks.
QVariant& QLuWochenUhrController::doValue(int key, QVariant& v, Selector_t sel) const
{
    // Text keys are handled before the switch because they index the table directly: key 13 minus
    // 5 gives row 8, "anwesend".
    if (key >= cTxtAbsence && key <= cTxtLockTimeTitle)
        return v = translated(s_pszContext, s_aTexts[key - cTxtAbsence]);
    switch (key) {
    case enKeyMasterValues:
    case enKeyMasterRows:
    case enKeyElementActive:
        return doValueForGenericListSubController(key, v, sel);
    case enKeyRadioSelection:
        // The answer is the position of the selected row. The two-way pages map false and true to
        // 0 and 1, the other two hand over the stored number.
        switch (m_iState) {
        case enStateAbsenceStatus:
            // The absence state lives in a data point instead of a model key, so it is read from
            // there and carries no program selector.
            if (QLuBasicModel* pModel = pGetModel()) {
                QVariant absent;
                v = pModel->getDataPointValue(Model::cDptAbsence, absent).toBool() ? 1 : 0;
            }
            break;
        case enStateRandom:
            v = modelValue(Model::enKeyRandomActive, Model::selector(m_ucProgram)).toBool() ? 1 : 0;
            break;
        case enStateAstroStatus:
            v = blockValue(Model::enKeyAstroStatus).toBool() ? 1 : 0;
            break;
        case enStateLockStatus:
            v = blockValue(Model::enKeyAstroLockStatus).toInt();
            break;
        case enStateBlockStatus:
            v = blockValue(Model::enKeyBlockStatus).toInt();
            break;
        default:
            break;
        }
        break;
    case enKeyCheckMask:
        if (m_iState == enStateProgramSwitch) {
            // Collects one bit per active program: with programs 0 and 2 active the mask is 1 + 4
            // = 5. The loop stops at the model's count and at cProgramCount, which keeps the
            // selector in range.
            const int programs = modelValue(Model::enKeyProgramCount, cNoSelector).toInt();
            uint mask = 0;
            for (int p = 0; p < programs && p < Model::cProgramCount; ++p) {
                if (modelValue(Model::enKeyProgramActive, Model::selector(u8_t(p))).toBool())
                    mask |= 1u << p;
            }
            v = mask;
        } else if (m_iState == enStateWeekDays) {
            v = blockValue(Model::enKeyWeekDays).toUInt();
        }
        break;
    case QLuDimmSliderSubController::enKeySliderSubCMinValue:
    case QLuDimmSliderSubController::enKeySliderSubCMaxValue:
    case QLuDimmSliderSubController::enKeySliderSubCCurrentValue:
    case QLuDimmSliderSubController::enKeySliderSubCStepValue:
    case QLuDimmSliderSubController::enKeySliderSubCUnit:
    case QLuDimmSliderSubController::enKeySliderSubCMinText:
    case QLuDimmSliderSubController::enKeySliderSubCMaxText:
        return sliderValue(key, v);
    case QLuDimmSliderSubController::enKeySliderSubCOkText:
        v = tr("OK", "Wochenschaltuhr");
        break;
    case QLuDimmSliderSubController::enKeySliderSubCStatusIcon:
    case QLuDimmSliderSubController::enKeySliderSubCStatusIconAttr:
    case QLuDimmSliderSubController::enKeySliderSubCTitleIcon:
    case QLuDimmSliderSubController::enKeySliderSubCTitleIconAttr:
        // A plain 0 is a valid variant, so the search ends here and the base class is not asked
        // for an icon.
        v = 0;
        break;
    case cKeySliderText:
        v = QString();
        break;
    case enKeyTime:
        // Joins the two stored numbers into milliseconds: 6:30 becomes 21600000 + 1800000 =
        // 23400000. In other states v stays unset.
        if (m_iState == enStateSwitchTime)
            v = blockValue(Model::enKeySwitchHour).toInt() * cMsPerHour
                + blockValue(Model::enKeySwitchMinute).toInt() * cMsPerMinute;
        else if (m_iState == enStateLockTime)
            v = blockValue(Model::enKeyAstroLockHour).toInt() * cMsPerHour
                + blockValue(Model::enKeyAstroLockMinute).toInt() * cMsPerMinute;
        break;
    case enKeyFormat: {
        QVariant twelve;
        // The clock format is a system key, not a key of this model, so it goes through value()
        // and not modelValue(). The answer is 1 for twelve hours and 0 otherwise.
        v = value(enSysKeyTwelveHourClock, twelve, cNoSelector, true).toBool() ? 1 : 0;
        break;
    }
    case enKeyMasterTitle:
        v = timeBlockText(m_ucProgram, m_ucTimeBlock);
        break;
    case enKeyMasterStatusIcon:
        // The icon appears only on the switch time page and only while the block's status is
        // something other than inactive; 0 stands for no icon.
        v = m_iState == enStateSwitchTime && blockValue(Model::enKeyBlockStatus).toInt() != enTimeBlockInactive
            ? int(enPixStateDisplayAct)
            : 0;
        break;
    case enKeyMasterStatusAttr:
        v = int(cStatusIconAttr);
        break;
    case enKeyDate:
        if (m_iState == enStateAbsenceStart)
            v = modelValue(Model::enKeyAbsenceStart, cNoSelector);
        else if (m_iState == enStateAbsenceEnd)
            v = modelValue(Model::enKeyAbsenceEnd, cNoSelector);
        break;
    case enKeyFocusTitle:
        v = modelValue(enKeyName, cNoSelector);
        break;
    case enKeyFunctionText:
        v = modelValue(enKeyFunctionTxt, cNoSelector);
        break;
    case enKeyIconId:
        v = modelValue(enKeyFunctionIcon, cNoSelector);
        break;
    case enKeyBoolSelection:
        v = blockValue(Model::enKeyBlockValue).toBool();
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuWochenUhrController::doValueForGenericListSubController(int key, QVariant& v, Selector_t sel) const
{
    switch (key) {
    case enKeyMasterValues:
        // Runs parallel to programRows(): first the random page, then the time page once per
        // block. Both lists need the same length and order, so a change of cTimeBlockCount has to
        // be followed here.
        if (m_iState == enStateProgram)
            v = QVariant::fromValue(
                QList<int>{enStateRandom, enStateSwitchTime, enStateSwitchTime, enStateSwitchTime, enStateSwitchTime});
        break;
    case enKeyMasterRows:
        if (m_iState == enStateProgram)
            v = QVariant::fromValue(programRows());
        break;
    case enKeyElementActive:
        // The selector is a row position. On the main list row 4 is program 4 - 2 = 2, on the
        // program page row 3 is block 3 - 1 = 2 of the chosen program. Fixed rows are answered
        // with false.
        if (m_iState == enStateMain && sel >= cMainFixedRows)
            v = modelValue(Model::enKeyProgramActive, Model::selector(u8_t(sel - cMainFixedRows))).toBool();
        else if (m_iState == enStateProgram && sel >= cProgramFixedRows)
            v = modelValue(Model::enKeyBlockStatus, Model::selector(m_ucProgram, u8_t(sel - cProgramFixedRows))).toInt()
                != enTimeBlockInactive;
        else
            v = false;
        break;
    default:
        break;
    }
    return v;
}

// Returns true when the change was taken. A false, also after a failed write, makes
// doSetValChain() pass the key to the base class.
bool QLuWochenUhrController::doSetVal(int key, const QVariant& v, Selector_t)
{
    QLuBasicModel* pModel = pGetModel();
    switch (key) {
    // Remembers the choice that later selectors are built from. Fixed rows leave the previous
    // program or block as it is, and the key counts as handled in any state.
    case enKeyChosenIndex: {
        const int position = v.toInt();
        if (m_iState == enStateMain && position >= cMainFixedRows) {
            m_ucProgram = u8_t(position - cMainFixedRows);
        } else if (m_iState == enStateProgram && position >= cProgramFixedRows) {
            m_ucTimeBlock = u8_t(position - cProgramFixedRows);
        } else if (m_iState == enStateOptions && position == cResetRow) {
            // Writes 0 to the chosen block under each key from enKeySwitchHour to
            // enKeyAstroLockMinute. This depends on the model numbering its block settings without
            // a gap; a key placed between the two ends is reset as well, one placed outside is
            // not.
            for (int k = Model::enKeySwitchHour; k <= Model::enKeyAstroLockMinute; ++k)
                setBlockValue(k, 0);
        }
        return true;
    }
    case enKeyRadioSelection: {
        const int position = v.toInt();
        switch (m_iState) {
        case enStateAbsenceStatus:
            // Goes to the data point that doValue() reads the state from. Unlike the other radio
            // pages this one reports success even without a model.
            if (pModel)
                pModel->SetAndWriteDataPoint(Model::cDptAbsence, position != 0, true, false);
            return true;
        case enStateRandom:
            return pModel
                && pModel->setVal(Model::enKeyRandomActive, position != 0, Model::selector(m_ucProgram), true);
        case enStateAstroStatus:
            return setBlockValue(Model::enKeyAstroStatus, position != 0);
        case enStateLockStatus:
            return setBlockValue(Model::enKeyAstroLockStatus, position);
        case enStateBlockStatus:
            return setBlockValue(Model::enKeyBlockStatus, position);
        default:
            return false;
        }
    }
    case enKeyCheckToggled:
        // Has to arrive before enKeyCheckMask, because the mask alone does not tell which program
        // was changed.
        m_ucToggledIndex = u8_t(v.toUInt());
        return true;
    case enKeyCheckMask:
        if (m_iState == enStateProgramSwitch) {
            // A position past the programs names none: the selector would wrap it onto another
            // program, and the shift past the mask's width is undefined.
            if (m_ucToggledIndex >= Model::cProgramCount)
                return false;
            // Writes just the toggled program. With mask 5 and index 2, 5 >> 2 is 1, so program 2
            // is switched on; with index 1 the lowest bit of 2 is 0, so program 1 is switched off.
            return pModel
                && pModel->setVal(Model::enKeyProgramActive, ((v.toUInt() >> m_ucToggledIndex) & 1u) != 0,
                                  Model::selector(m_ucToggledIndex), true);
        }
        // The weekdays are a single setting of the block, so the whole mask is stored at once and
        // the toggled index is not needed.
        if (m_iState == enStateWeekDays)
            return setBlockValue(Model::enKeyWeekDays, v.toUInt());
        return false;
    case QLuDimmSliderSubController::enKeySliderSubCCurrentValue:
        // Accepts a slider value only on the slider page. For scenes the shown number is taken
        // back to the stored one, 1 to 0 and 64 to 63; other types are stored as they come.
        if (m_iState != enStateValueSlider)
            return false;
        return setBlockValue(Model::enKeyBlockValue, u8ValueType() == cValueTypeScene ? QVariant(v.toInt() - 1) : v);
    case enKeyTime: {
        // Reverses the sum made in doValue(): 23400000 / 3600000 gives hour 6, and the remainder
        // 1800000 / 60000 gives minute 30. Anything below a full minute is dropped.
        const int ms = v.toInt();
        const int hour = ms / cMsPerHour;
        const int minute = (ms % cMsPerHour) / cMsPerMinute;
        // Hour and minute are two separate writes. If the hour is refused, the minute is not
        // written and the key is reported as not taken.
        if (m_iState == enStateSwitchTime)
            return setBlockValue(Model::enKeySwitchHour, hour) && setBlockValue(Model::enKeySwitchMinute, minute);
        if (m_iState == enStateLockTime)
            return setBlockValue(Model::enKeyAstroLockHour, hour) && setBlockValue(Model::enKeyAstroLockMinute, minute);
        return false;
    }
    case enKeyEntryChosen:
        return true;
    case enKeyDate:
        if (m_iState == enStateAbsenceStart)
            return pModel && pModel->setVal(Model::enKeyAbsenceStart, v, cNoSelector, true);
        if (m_iState == enStateAbsenceEnd)
            return pModel && pModel->setVal(Model::enKeyAbsenceEnd, v, cNoSelector, true);
        return false;
    case enKeyBoolSelection:
        return setBlockValue(Model::enKeyBlockValue, v);
    default:
        return false;
    }
}

// Asks this class first and the base class only while v is still invalid, so callers should pass
// in an empty variant; one that already holds a value would stop the search. The qualified call
// keeps to this class's doValue() even if a subclass overrides it.
QVariant& QLuWochenUhrController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuWochenUhrController::doValue(key, v, sel);
    if (!v.isValid())
        QLuListElementController::doValueChain(key, v, sel);
    return v;
}

bool QLuWochenUhrController::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return QLuWochenUhrController::doSetVal(key, v, sel) || QLuListElementController::doSetValChain(key, v, sel);
}

QVariant& QLuWochenUhrController::doValuePreSub(int key, QVariant& v, Selector_t) const
{
    // The program page carries the program's name as title, its random and time pages as
    // their second line.
    if ((key == enKeyTitle && m_iState == enStateProgram)
        || (key == enKeyParentTitle && (m_iState == enStateRandom || m_iState == enStateSwitchTime)))
        v = chosenProgramName();
    return v;
}

// Same pattern as doValueChain(), for the titles: when no program name can be found, v stays
// invalid and the base class supplies the text.
QVariant& QLuWochenUhrController::doValuePreSubChain(int key, QVariant& v, Selector_t sel) const
{
    QLuWochenUhrController::doValuePreSub(key, v, sel);
    if (!v.isValid())
        QLuListElementController::doValuePreSubChain(key, v, sel);
    return v;
}

// Opens the page anew so that the radio selection follows the data point. In other states nothing
// needs doing, since doValue() reads the data point afresh on each request.
void QLuWochenUhrController::updatedDataByModel(int idx)
{
    // The absence page shows a state that changed on the bus or by the absence period.
    if (idx == Model::cDptAbsence && m_iState == enStateAbsenceStatus)
        activateSubController(enStateAbsenceStatus, false);
}

// Four pages are answered with the generic list view. Being asked in another sub state is logged
// as a development error and yields no view, so a page that needs one has to be added to the
// cases.
enView_t QLuWochenUhrController::enGetView() const
{
    switch (m_iState) {
    case enStateNone:
        return enViewNone;
    case enStateMain:
    case enStateProgram:
    case enStateSwitchTime:
    case enStateWeekDays:
        return enViewGenericList;
    default:
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: QLuWochenUhrController asked for its view in state %1").arg(m_iState));
        return enViewNone;
    }
}

// Returns to the function's own screen but keeps the chosen program and block, which are replaced
// only by the next choice in a list.
void QLuWochenUhrController::resetOnEntry()
{
    m_iState = enStateNone;
}

void QLuWochenUhrController::SetFocus(bool, QLuBasicModel*)
{
    m_iState = enStateNone;
}

bool QLuWochenUhrController::boIsInSubState() const
{
    return m_iState != enStateNone;
}

// The options menu names only the slider page, and the pages are built once for programs of
// different value types. The choice between slider and two words is therefore made here, at each
// opening, from the chosen program's type.
bool QLuWochenUhrController::activateSubController(int key, bool resume)
{
    // Switch and up/down programs choose between two words instead of sliding.
    if (key == enStateValueSlider && u8ValueType() <= 1)
        key = enStateValueBool;
    return QLuListElementController::activateSubController(key, resume);
}

// The one place where m_iState takes a page key; elsewhere it is only set back to enStateNone. The
// shared keys in doValue() and doSetVal() are read by this state.
void QLuWochenUhrController::setState(int key)
{
    m_iState = key;
}

// The rows of the program page contain switch times as finished text, so the page is opened again
// to have them rebuilt. Elsewhere a refresh of the view is enough.
void QLuWochenUhrController::TimeChange()
{
    if (m_iState == enStateProgram)
        activateSubController(enStateProgram, false);
    else
        updateViewData(-1, enViewOwn);
}

// Builds the line for one block from time and weekdays, for example "06:05 Uhr" followed by the
// day names. It takes program and block as arguments because programRows() describes blocks other
// than the chosen one. Without a model, or with a number out of range, the text is empty.
QString QLuWochenUhrController::timeBlockText(u8_t program, u8_t block) const
{
    if (!pGetModel() || program >= Model::cProgramCount || block >= Wochenprogramm::cTimeBlockCount)
        return QString();
    const Selector_t sel = Model::selector(program, block);
    const uint mask = modelValue(Model::enKeyWeekDays, sel).toUInt() & 0x7Fu;
    // A next switch time is only asked for when the program is active, the block is not inactive
    // and at least one weekday is set.
    const bool boScheduled = modelValue(Model::enKeyProgramActive, Model::selector(program)).toBool()
        && modelValue(Model::enKeyBlockStatus, sel).toInt() != enTimeBlockInactive && mask != 0;
    int hour = 0;
    int minute = 0;
    // A block not planned yet shows its configured time.
    const QTime next = boScheduled ? modelValue(Model::enKeyNextSwitchTime, sel).toDateTime().time() : QTime();
    // Validity is tested rather than the numbers, because midnight is a proper time with hour and
    // minute both 0.
    if (next.isValid()) {
        hour = next.hour();
        minute = next.minute();
    } else {
        // Also reached when the block is scheduled but the model delivers no valid next time.
        hour = modelValue(Model::enKeySwitchHour, sel).toInt();
        minute = modelValue(Model::enKeySwitchMinute, sel).toInt();
    }
    QString text = QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'))
        + tr(" Uhr", "Wochenschaltuhr");
    if (mask == 0)
        return text + tr(", nicht definiert", "Wochenschaltuhr");
    const auto dayName = [this](int day) {
        QVariant name;
        return value(enSysKeyWeekdayShortName + day, name, cNoSelector, true).toString();
    };
    // Each run of days: its first day, and its last one after a dash when it spans more.
    int runStart = -1;
    // Runs one step past the last day, where boSet is false, so that a run reaching day 6 is
    // closed too. Mask 0x57 has days 0, 1, 2, 4 and 6 set and gives day 0, a dash and day 2, then
    // day 4 and day 6 alone.
    for (int day = 0; day <= cDays; ++day) {
        const bool boSet = day < cDays && (mask & (1u << day)) != 0;
        if (boSet && runStart < 0) {
            text += QStringLiteral(", ") + dayName(day);
            runStart = day;
        } else if (!boSet && runStart >= 0) {
            // At this point day is the first one after the run, so day - 1 is its last. A single
            // day gets no dash, while two neighbouring days already do.
            if (day - 1 > runStart)
                text += QLatin1Char('-') + dayName(day - 1);
            runStart = -1;
        }
    }
    return text;
}

QList<ZeileStr> QLuWochenUhrController::programRows() const
{
    QList<ZeileStr> rows;
    // The random row comes first, matching cProgramFixedRows, and is named by a text key. The
    // block rows carry finished text and the key -1 instead.
    rows.append(ZeileStr(QString(), enPixAttribut_t(0), 0, enPixNone, false, cTxtRandom));
    for (u8_t b = 0; b < Wochenprogramm::cTimeBlockCount; ++b)
        rows.append(ZeileStr(timeBlockText(m_ucProgram, b), enPixAttribut_t(0), 0, enPixNone, false, -1));
    return rows;
}
