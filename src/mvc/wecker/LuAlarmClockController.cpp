/*
 * Runs the alarm clock's menu as a tree of pages, each a sub-controller registered under its page
 * number, and answers their keys from the model. m_iPage and m_iWeekDay steer this: one key, such
 * as enKeyTime, stands for different model values depending on the page, and the chosen weekday
 * goes to the model as selector. Reads pass through doValueChain and writes through doSetValChain,
 * which turn to the base class when this one has no answer. SetFocus has to fetch the value type
 * before the sliders are of use, as it picks their row.
 */
#include "mvc/wecker/LuAlarmClockController.h"

#include <QTime>

#include "ipc/events/LuEvent.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/msg/LuMsg.h"
#include "mvc/sub/LuGenericListSubController.h"
#include "mvc/sub/LuSliderSubController.h"
#include "mvc/sub/LuTimeSubController.h"
#include "mvc/sub/LuValueSliderTable.h"
#include "mvc/wecker/LuAlarmClockMVC.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {

using Model = QLuAlarmClockModel;
using Ctrl = QLuAlarmClockController;

// The menu texts the controller answers under these keys.
enum : int {
    // The keys up to cTxtHurryAheadTitle run without a gap, because s_aTexts is indexed by the
    // distance from the first: 11115 gives index 3, "Einstellungen". A new text goes in at the
    // same place in both. cTxtSet lies outside the range and has its own case in doValue.
    cTxtActiveDays = 11112,
    cTxtWakeUpTime = 11113,
    cTxtActions = 11114,
    cTxtSettings = 11115,
    cTxtCopyToActiveDays = 11116,
    cTxtActionRelease = 11117,
    cTxtActionSnooze = 11118,
    cTxtActionDeactivate = 11119,
    cTxtActionHurryAhead = 11120,
    cTxtSound = 11121,
    cTxtReleaseValue = 11122,
    cTxtSnoozeValue = 11123,
    cTxtDeactivateValue = 11124,
    cTxtHurryAheadValue = 11125,
    cTxtHurryAheadTime = 11126,
    cTxtSoundOff = 11127,
    cTxtSoundOn = 11128,
    cTxtHurryAheadTitle = 11129,
    cTxtSet = 152
};

enum : int { cKeyMainListTitle = 700, cKeySliderText = 12412, cNoPage = -1 };
// The third function icon of the wake-up page copies the day.
enum : int { cIconCopyToActiveDays = 2 };
enum : int { cMsPerHour = 3600000, cMsPerMinute = 60000, cMsPerSecond = 1000 };
enum : int { cStatusIconAttr = 3, cIconCount = 1, cIconSize = 56 };
// The row of s_aSliders with the unit %. The model keeps such values as 0 to 255, so they are
// converted when read and when written.
enum : u32_t { cDptTypePercent = 2 };

using namespace LuValueSlider;

// Must equal the context in AC_TXT, or the translation of a marked text is not found.
const char s_pszContext[] = "QLuAlarmClockController";

// Only marks a text for Qt's translation tools and expands to the pair of text and comment; the
// translation itself is looked up when the text is asked for, so it follows a change of language.
#define AC_TXT(s) QT_TRANSLATE_NOOP3("QLuAlarmClockController", s, "Wecker")
// Indexed by text key - cTxtActiveDays.
const sText_t s_aTexts[] = {AC_TXT("Wecker ein/aus"),
                            AC_TXT("Schaltzeit"),
                            AC_TXT("Aktionen ein/aus"),
                            AC_TXT("Einstellungen"),
                            AC_TXT("Werte für aktive Tage speichern"),
                            AC_TXT("Aktion beim Auslösen"),
                            AC_TXT("Aktion bei Snooze"),
                            AC_TXT("Aktion bei Ausschalten"),
                            AC_TXT("Voreilende Aktion"),
                            AC_TXT("Signalton ein/aus"),
                            AC_TXT("Wert für Auslösen einstellen"),
                            AC_TXT("Wert für Snooze einstellen"),
                            AC_TXT("Wert für Ausschalten einstellen"),
                            AC_TXT("Voreilenden Wert einstellen"),
                            AC_TXT("Voreilzeit einstellen"),
                            AC_TXT("Signalton aus"),
                            AC_TXT("Signalton ein"),
                            AC_TXT("Voreilzeit")};
static_assert(sizeof(s_aTexts) / sizeof(s_aTexts[0]) == cTxtHurryAheadTitle - cTxtActiveDays + 1, "one text per key");
const sText_t s_setText = AC_TXT("Einstellen...");
const sText_t s_okText = AC_TXT("OK");

// The value sliders by value type selector. The last row is the neutral one of an invalid type.
const sSlider_t s_aSliders[] = {{enSliderBool, 0, 1, 1, AC_TXT(""), AC_TXT("Aus"), AC_TXT("An")},
                                {enSliderBool, 0, 1, 1, AC_TXT(""), AC_TXT("Auf"), AC_TXT("Ab")},
                                {enSliderUInt, 0, 100, 10, AC_TXT("%"), AC_TXT("0"), AC_TXT("100")},
                                {enSliderUInt, 1, 64, 1, AC_TXT(""), AC_TXT("1"), AC_TXT("64")},
                                {enSliderUInt, 0, 255, 1, AC_TXT(""), AC_TXT("0"), AC_TXT("255")},
                                {enSliderUInt, 0, 65535, 656, AC_TXT(""), AC_TXT("0"), AC_TXT("65535")},
                                {enSliderDouble, -5.0, 5.0, 0.5, AC_TXT("K"), AC_TXT("-5K"), AC_TXT("+5K")},
                                {enSliderDouble, 0.0, 45.0, 1.0, AC_TXT("°C"), AC_TXT("0°C"), AC_TXT("45°C")},
                                {enSliderUInt, 0, 0, 0, AC_TXT(""), AC_TXT(""), AC_TXT("")}};
#undef AC_TXT
// SetFocus replaces a bad selector by cDptTypeInvalid, which is then the index of the last row.
static_assert(sizeof(s_aSliders) / sizeof(s_aSliders[0]) == Model::cDptTypeInvalid + 1, "one slider per selector");

// A stored 0..255 shown as percent and back; each step goes through float before rounding, so
// that 50 % is stored as 128 and 128 shows as 50 %.
uint percentOf(const QVariant& stored)
{
    // 2.55 is 255 / 100, so a stored 255 gives 100.
    return uint(qRound(float(stored.toDouble() / 2.55)));
}

uint storedOfPercent(const QVariant& percent)
{
    // In double, 50 * 2.55 comes out just below 127.5 and would round to 127. The cast to float
    // brings it to 127.5, which qRound takes up to 128.
    return uint(qRound(float(percent.toDouble() * 2.55)));
}

// A never-set wake-up time counts as midnight, as the page shows it.
uint msOf(const QTime& time)
{
    if (!time.isValid())
        return 0;
    // 06:30 gives (21600 + 1800) * 1000 = 23400000. Milliseconds of the time are dropped.
    return uint((time.hour() * 3600 + time.minute() * 60 + time.second()) * cMsPerSecond);
}

QTime timeOfMs(uint ms)
{
    // The reverse of msOf: 23400000 gives hour 6, and the remaining 1800000 gives minute 30. From
    // 86400000 on the hour is 24 or more, which makes the QTime invalid; msOf reads that as
    // midnight.
    return QTime(int(ms / cMsPerHour), int((ms % cMsPerHour) / cMsPerMinute), int((ms % cMsPerMinute) / cMsPerSecond));
}

} // namespace

// The second argument of each sub-controller names the page above it in the menu, enPageNone for
// the main list. Until SetFocus has run, the value type is invalid and the sliders use the neutral
// row.
QLuAlarmClockController::QLuAlarmClockController(QObject* parent)
    : QLuListElementController(parent)
    , m_iWeekDay(enMonday)
    , m_iPage(enPageNone)
    , m_enDPTTypeCopy(Model::cDptTypeInvalid)
{
    auto* pMain = new QLuBasicGenericListSubController(this, enPageNone, cKeyMainListTitle);
    // This entry takes row 0, so weekday d stands in row d + 1. doValue and doSetVal subtract that
    // 1; another row above the weekdays would shift every day.
    pMain->addElement(cTxtActiveDays, enPageActiveDays);
    // The weekday rows share one page; which day it shows is decided by m_iWeekDay, set from the
    // chosen row.
    for (int d = 0; d < enWeekDayCount; ++d)
        pMain->addElement(enSysKeyWeekdayName + d, enPageWakeUpTime);
    registerSubController(enPageMain, pMain);

    auto* pDays = new QLuBasicCheckedBoxListSubController(this, enPageMain, cTxtActiveDays);
    // The check mask goes to and from the model unchanged, so the rows have to follow the weekday
    // bits that boWeekDayActive tests.
    for (int d = 0; d < enWeekDayCount; ++d)
        pDays->addElement(enSysKeyWeekdayName + d, 0);
    registerSubController(enPageActiveDays, pDays);

    auto* pTime = new QLuTimeSubController(this, enPageMain, cTxtWakeUpTime);
    pTime->addFunctionIcon(cTxtActions, enPixFocusRSelect, enPageActions);
    pTime->addFunctionIcon(cTxtSettings, enPixFocusSettings, enPageSettings);
    // Has to stay the third icon: doSetVal knows it by index 2. It opens no page, and the copying
    // is done there.
    pTime->addFunctionIcon(cTxtCopyToActiveDays, enPixFocusApplyToAll, cNoPage);
    pTime->setStatusIconFromMaster(true);
    registerSubController(enPageWakeUpTime, pTime);

    auto* pActions = new QLuBasicCheckedBoxListSubController(this, enPageWakeUpTime, cTxtActions);
    // As with the days, the mask is passed on as it is, so the order of these rows decides which
    // action a bit switches.
    for (int text : {cTxtActionRelease, cTxtActionSnooze, cTxtActionDeactivate, cTxtActionHurryAhead})
        pActions->addElement(text, 0);
    registerSubController(enPageActions, pActions);

    auto* pSettings = new QLuBasicGenericListSubController(this, enPageWakeUpTime, cTxtSettings);
    pSettings->addElement(cTxtSound, enPageSound);
    pSettings->addElement(cTxtReleaseValue, enPageReleaseValue);
    pSettings->addElement(cTxtSnoozeValue, enPageSnoozeValue);
    pSettings->addElement(cTxtDeactivateValue, enPageDeactivateValue);
    pSettings->addElement(cTxtHurryAheadValue, enPageHurryAheadValue);
    pSettings->addElement(cTxtHurryAheadTime, enPageHurryAheadTime);
    registerSubController(enPageSettings, pSettings);

    auto* pSound = new QLuBasicRadioListSubController(this, enPageSettings, cTxtSound);
    // Off is row 0 and on is row 1, as doValue and doSetVal convert between the row and the
    // model's bool.
    pSound->addElement(cTxtSoundOff, 0);
    pSound->addElement(cTxtSoundOn, 0);
    registerSubController(enPageSound, pSound);

    const int sliderTexts[] = {cTxtReleaseValue, cTxtSnoozeValue, cTxtDeactivateValue, cTxtHurryAheadValue};
    // The four slider pages must be numbered in a row from enPageReleaseValue, in the order of
    // these texts. iSliderModelKey later tells them apart by page.
    for (int i = 0; i < 4; ++i)
        registerSubController(enPageReleaseValue + i,
                              new QLuDimmSliderSubController(this, enPageSettings, sliderTexts[i]));

    auto* pLead = new QLuTimeSubController(this, enPageSettings, cTxtHurryAheadTitle);
    // Together with the minimum, the lead time can be set from one minute to 5 hours 59 minutes,
    // so never to zero.
    pLead->setMaxTime(QTime(5, 59));
    pLead->setMinTime(QTime(0, 1));
    pLead->setTitleFixed(true);
    registerSubController(enPageHurryAheadTime, pLead);
}

QLuAlarmClockController::~QLuAlarmClockController() = default;

// Null without a model or when the model is of another class. Plain values go through modelValue
// and setModelValue instead, which need only the base class.
QLuAlarmClockModel* QLuAlarmClockController::pGetAlarmClockModel() const
{
    return qobject_cast<QLuAlarmClockModel*>(pGetModel());
}

// Without a model the result is an invalid QVariant, which reads as 0, false or an invalid time.
// The callers rely on this and do not check for a model themselves.
QVariant QLuAlarmClockController::modelValue(int key, Selector_t sel) const
{
    QVariant v;
    if (QLuBasicModel* pModel = pGetModel())
        pModel->value(key, v, sel, true);
    return v;
}

// False without a model or when the model turns the value down. doSetVal does not pass this on:
// there, true means that the key was dealt with, not that the value was stored.
bool QLuAlarmClockController::setModelValue(int key, const QVariant& v, Selector_t sel)
{
    QLuBasicModel* pModel = pGetModel();
    return pModel && pModel->setVal(key, v, sel, true);
}

bool QLuAlarmClockController::boWeekDayActive() const
{
    // The days are a bit mask: for weekday 2 the bit tested is 0x04.
    return (modelValue(Model::enKeyActiveDays, cNoSelector).toUInt() & (1u << m_iWeekDay)) != 0;
}

// 0 says that the current page is no value slider. Callers test for it, so a model key used here
// must not be 0.
int QLuAlarmClockController::iSliderModelKey() const
{
    switch (m_iPage) {
    case enPageReleaseValue:
        return Model::enKeyReleaseValue;
    case enPageSnoozeValue:
        return Model::enKeySnoozeValue;
    case enPageDeactivateValue:
        return Model::enKeyDeactivateValue;
    case enPageHurryAheadValue:
        return Model::enKeyHurryAheadValue;
    default:
        return 0;
    }
}

bool QLuAlarmClockController::doCustomLuEvent(QLuEvent* pEvent)
{
    switch (int(pEvent->type())) {
    // The main menu opens only under a parent controller; without one the release has no effect
    // but still counts as handled.
    case QLuEvent::EV_GuiOperationReleaseKnob:
        if (pGetParentController())
            activateSubController(enPageMain, false);
        return true;
    case QLuEvent::EV_GuiOperationReleaseMenu:
        // Cleared before the base class handles the event, so that boIsInSubState already answers
        // false meanwhile.
        m_iPage = enPageNone;
        return QLuListElementController::doCustomLuEvent(pEvent);
    default:
        return QLuListElementController::doCustomLuEvent(pEvent);
    }
}

QVariant& QLuAlarmClockController::sliderValue(int key, QVariant& v) const
{
    // The index is within the table because the constructor and SetFocus let nothing above
    // cDptTypeInvalid into m_enDPTTypeCopy.
    const sSlider_t& s = s_aSliders[m_enDPTTypeCopy];
    switch (key) {
    case QLuDimmSliderSubController::enKeySliderSubCMinValue:
        return v = sliderVariant(s.enKind, s.dMin);
    case QLuDimmSliderSubController::enKeySliderSubCMaxValue:
        return v = sliderVariant(s.enKind, s.dMax);
    case QLuDimmSliderSubController::enKeySliderSubCStepValue:
        return v = sliderVariant(s.enKind, s.dStep);
    case QLuDimmSliderSubController::enKeySliderSubCUnit:
        return v = translated(s_pszContext, s.unit);
    case QLuDimmSliderSubController::enKeySliderSubCMinText:
        return v = translated(s_pszContext, s.minText);
    case QLuDimmSliderSubController::enKeySliderSubCMaxText:
        return v = translated(s_pszContext, s.maxText);
    case QLuDimmSliderSubController::enKeySliderSubCCurrentValue:
        // An invalid type has no values; its slider stands still at 0.
        if (m_enDPTTypeCopy == Model::cDptTypeInvalid)
            return v = sliderVariant(s.enKind, s.dMin);
        // A stored 128 is shown as 50. An invalid value is not converted, since percentOf would
        // turn it into a real 0.
        if (const int modelKey = iSliderModelKey()) {
            v = modelValue(modelKey, Selector_t(m_iWeekDay));
            if (m_enDPTTypeCopy == cDptTypePercent && v.isValid())
                v = percentOf(v);
        }
        return v;
    default:
        return v;
    }
}

// A valid v on return means "answered". A case that does not fit the current page leaves v
// untouched, and doValueChain then asks the base class.
QVariant& QLuAlarmClockController::doValue(int key, QVariant& v, Selector_t sel) const
{
    if (key >= cTxtActiveDays && key <= cTxtHurryAheadTitle)
        return v = translated(s_pszContext, s_aTexts[key - cTxtActiveDays]);
    const Selector_t day = Selector_t(m_iWeekDay);
    switch (key) {
    case enKeyElementActive:
        // sel is the row of the main list: row 1 tests bit 0, while row 0, the entry for the
        // active days, is false. Other pages get a valid false too, so the base class is not
        // asked.
        v = m_iPage == enPageMain && sel >= 1 && sel <= enWeekDayCount
            && (modelValue(Model::enKeyActiveDays, cNoSelector).toUInt() & (1u << (sel - 1))) != 0;
        break;
    case enKeyRadioSelection:
        if (m_iPage == enPageSound)
            v = modelValue(Model::enKeySoundActive, day).toBool() ? 1 : 0;
        break;
    case enKeyCheckMask:
        if (m_iPage == enPageActiveDays)
            v = modelValue(Model::enKeyActiveDays, cNoSelector).toUInt();
        else if (m_iPage == enPageActions)
            v = modelValue(Model::enKeyActions, day).toUInt();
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
        v = translated(s_pszContext, s_okText);
        break;
    case QLuDimmSliderSubController::enKeySliderSubCStatusIcon:
    case QLuDimmSliderSubController::enKeySliderSubCTitleIcon:
        v = 0;
        break;
    case cKeySliderText:
        // A QVariant with an empty QString is still valid and ends the search. Leaving v alone
        // would hand the key to the base class.
        v = QString();
        break;
    case enKeyTime:
        // The page works in milliseconds since midnight, the model in QTime. The lead time is kept
        // as a QTime as well, so 0:30 becomes 1800000.
        if (m_iPage == enPageWakeUpTime)
            v = msOf(modelValue(Model::enKeyWakeUpTime, day).toTime());
        else if (m_iPage == enPageHurryAheadTime)
            v = msOf(modelValue(Model::enKeyHurryAheadTime, day).toTime());
        break;
    case enKeyFormat:
        if (m_iPage == enPageWakeUpTime) {
            QVariant twelve;
            // Asked through this controller's own value(), as the clock format is a system key and
            // not one of the alarm clock's model.
            v = value(enSysKeyTwelveHourClock, twelve, cNoSelector, true).toBool() ? 1 : 0;
        } else if (m_iPage == enPageHurryAheadTime) {
            // The lead time is a span, not a time of day, so the twelve-hour setting does not
            // touch it.
            v = 0;
        }
        break;
    case enKeyMasterTitle:
        v = QString();
        break;
    case enKeyMasterStatusIcon:
        // The icon tells whether the weekday being edited is among the active days; 0 stands for
        // no icon.
        v = m_iPage == enPageWakeUpTime && boWeekDayActive() ? int(enPixStateDisplayAct) : 0;
        break;
    case enKeyMasterStatusAttr:
        v = int(cStatusIconAttr);
        break;
    case cTxtSet:
    case enKeyFunctionText:
        v = translated(s_pszContext, s_setText);
        break;
    case enKeyIconCount:
        v = int(cIconCount);
        break;
    case enKeyIconId:
        v = int(enPixFocusAlarmClock);
        break;
    case enKeyIconSize:
        v = int(cIconSize);
        break;
    case enKeyStatusText:
        v = QString();
        break;
    case enKeyFocusTitle:
        // This is the clock's own name. On the wake-up page doValuePreSub answers the same key
        // with the weekday.
        v = modelValue(enKeyName, cNoSelector);
        break;
    case enKeyOperationMode:
        v = modelValue(enKeyOperationMode, cNoSelector);
        break;
    default:
        break;
    }
    return v;
}

// True ends the chain in doSetValChain. Known keys return it even when the page does not fit, so
// that the base class never acts on them.
bool QLuAlarmClockController::doSetVal(int key, const QVariant& v, Selector_t)
{
    const Selector_t day = Selector_t(m_iWeekDay);
    switch (key) {
    case enKeyChosenIndex:
        if (m_iPage == enPageMain) {
            // The cast turns a 255 into -1, which is then reported as out of range. Row 3 selects
            // weekday 2; row 0 leaves the weekday as it was.
            const int row = qint8(v.toInt());
            if (row < 0 || row > enWeekDayCount)
                LU_LOG(enLogItemAlarmClock, enLogModeError, QStringLiteral("falsche Wochentagszuordnung!"));
            else if (row >= 1)
                m_iWeekDay = row - 1;
        }
        return true;
    case enKeyRadioSelection:
        if (m_iPage == enPageSound)
            setModelValue(Model::enKeySoundActive, v.toInt() != 0, day);
        else
            LU_LOG(enLogItemAlarmClock, enLogModeWarning, QStringLiteral("nicht behandelter Radiolisteneintrag"));
        return true;
    case enKeyCheckMask:
        // The active days are one mask for the whole clock and need no selector, whereas the
        // actions are kept per weekday.
        if (m_iPage == enPageActiveDays)
            setModelValue(Model::enKeyActiveDays, v.toUInt(), cNoSelector);
        else if (m_iPage == enPageActions)
            setModelValue(Model::enKeyActions, v.toUInt(), day);
        else
            LU_LOG(enLogItemAlarmClock, enLogModeWarning, QStringLiteral("nicht behandelter Checkboxlisteneintrag"));
        return true;
    // Taken without effect, which also keeps them from the base class.
    case enKeyCheckToggled:
    case enKeyDate:
        return true;
    case QLuDimmSliderSubController::enKeySliderSubCCurrentValue:
        // For the percent type 50 is stored as 128; other types go to the model as the slider sent
        // them.
        if (const int modelKey = iSliderModelKey())
            setModelValue(modelKey, m_enDPTTypeCopy == cDptTypePercent ? QVariant(storedOfPercent(v)) : v, day);
        else
            LU_LOG(enLogItemAlarmClock, enLogModeWarning, QStringLiteral("nicht behandelter DimmSliderWert"));
        return true;
    case enKeyTime:
        // timeOfMs undoes the msOf in doValue, so a time that is read and written back unchanged
        // stays the same to the second.
        if (m_iPage == enPageWakeUpTime)
            setModelValue(Model::enKeyWakeUpTime, timeOfMs(v.toUInt()), day);
        else if (m_iPage == enPageHurryAheadTime)
            setModelValue(Model::enKeyHurryAheadTime, timeOfMs(v.toUInt()), day);
        else
            LU_LOG(enLogItemAlarmClock, enLogModeWarning, QStringLiteral("nicht behandelter Zeitwert"));
        return true;
    case enKeyEntryChosen:
        // The other two icons lead to pages of their own and need nothing here. The weekday to
        // copy from is passed as the value, not as selector.
        if (m_iPage == enPageWakeUpTime && v.toInt() == cIconCopyToActiveDays)
            setModelValue(Model::enKeyCopyToActiveDays, uint(m_iWeekDay), cNoSelector);
        return true;
    default:
        return false;
    }
}

QVariant& QLuAlarmClockController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The class name in the call bypasses virtual dispatch. Each level asks its own doValue and
    // then its base, so a derived class is not entered again from here.
    QLuAlarmClockController::doValue(key, v, sel);
    if (!v.isValid())
        QLuListElementController::doValueChain(key, v, sel);
    return v;
}

bool QLuAlarmClockController::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    // The first level that takes the key ends the chain; the base class is not called after a
    // true.
    return QLuAlarmClockController::doSetVal(key, v, sel) || QLuListElementController::doSetValChain(key, v, sel);
}

QVariant& QLuAlarmClockController::doValuePreSub(int key, QVariant& v, Selector_t) const
{
    // The wake-up page is titled with its weekday's name: the list hands its pages the texts
    // of rows it holds as text keys only, which are empty, and the dialog asks its page's
    // value key instead.
    if ((key == enKeyTitle || key == enKeyFocusTitle) && m_iPage == enPageWakeUpTime) {
        QVariant name;
        v = value(enSysKeyWeekdayName + m_iWeekDay, name, cNoSelector, true);
    }
    return v;
}

QVariant& QLuAlarmClockController::doValuePreSubChain(int key, QVariant& v, Selector_t sel) const
{
    // Works like doValueChain. v stays invalid except for the two title keys on the wake-up page,
    // so other requests reach the base class.
    QLuAlarmClockController::doValuePreSub(key, v, sel);
    if (!v.isValid())
        QLuListElementController::doValuePreSubChain(key, v, sel);
    return v;
}

void QLuAlarmClockController::updatedDataByModel(int data)
{
    LU_LOG(enLogItemAlarmClock, enLogModeExtraVerbose, QStringLiteral("QLuAlarmClockController::updatedDataByModel"));
    QLuAlarmClockModel* pModel = pGetAlarmClockModel();
    QVariant v;
    // False without a model, which is why the branches below may use pModel unchecked.
    const bool boOn = pModel && pModel->getDataPointValue(eDptIndex_t(data), v).toBool();
    switch (data) {
    case QLuAlarmClockModel::cDptQuittierung:
        // Only an "on" acts; a received 0 neither ends nor delays the alarm.
        if (boOn) {
            LU_LOG(enLogItemAlarmClock, enLogModeVerbose, QStringLiteral("Datenpunkt Wecker Quittierung empfangen"));
            pModel->deactivateAlarmClock();
        }
        break;
    case QLuAlarmClockModel::cDptSnooze:
        if (boOn) {
            LU_LOG(enLogItemAlarmClock, enLogModeVerbose, QStringLiteral("Datenpunkt Wecker Snooze empfangen"));
            pModel->snoozeAlarmClock();
            // The model is snoozed first, then the alarm's message is taken off the screen. The
            // handler can be null.
            if (QLuModelHandler* pHandler = pGetModelHandler())
                pHandler->closeMessage(QLuMsg::enMsgTypeAlarmClock);
        }
        break;
    default:
        LU_LOG(enLogItemAlarmClock, enLogModeWarning, QStringLiteral("Unbekannter DPTIndex %1").arg(data));
        break;
    }
    // Runs for every index, the unknown ones included, so that the base class can pass on the
    // change.
    QLuListElementController::updatedDataByModel(data);
}

enView_t QLuAlarmClockController::enGetView() const
{
    // That view takes its content from the controller: doValue gives it one icon, its size and the
    // text below.
    return enViewGenericFocus;
}

void QLuAlarmClockController::resetOnEntry()
{
    // The chosen weekday is kept; only the page is forgotten.
    m_iPage = enPageNone;
}

void QLuAlarmClockController::SetFocus(bool, QLuBasicModel*)
{
    m_iPage = enPageNone;
    // Fetched anew at each call, and doValue and doSetVal use this copy, so reading and writing a
    // slider convert alike.
    m_enDPTTypeCopy = modelValue(Model::enKeyDptType, cNoSelector).toUInt();
    if (m_enDPTTypeCopy >= Model::cDptTypeInvalid) {
        LU_LOG(enLogItemAlarmClock, enLogModeError, QStringLiteral("Ungültiger Datentyp"));
        // Without this, a larger selector would index past the end of s_aSliders.
        m_enDPTTypeCopy = Model::cDptTypeInvalid;
    }
}

bool QLuAlarmClockController::boIsInSubState() const
{
    // The main list already counts as a sub-state.
    return m_iPage != enPageNone;
}

void QLuAlarmClockController::setState(int key)
{
    // A weekday opened from the main list starts on its hour field.
    if (m_iPage == enPageMain && key == enPageWakeUpTime) {
        if (auto* pTime = qobject_cast<QLuTimeSubController*>(pGetSubController(enPageWakeUpTime, false)))
            pTime->reset();
    }
    // Set last, because the test above needs the page being left. Coming back from the actions or
    // settings page therefore does not reset the time page.
    m_iPage = key;
}
