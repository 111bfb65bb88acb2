/*
 * Lets the user set date, time, formats and summer time from the device settings. The controller
 * opens pages by key and answers their value requests according to m_iState, the key of the open
 * page. A date or time goes into m_editValue first, is marked by m_boConfirmed, and reaches
 * QLuDateTimeModel::SetDateTime() when its page is deactivated. Formats are written straight to
 * system keys. The model sets the clock through DateTimeSetup, which also does the automatic and
 * manual summer-time switching.
 */
#include "mvc/datetime/LuDateTimeMVC.h"

#include "ipc/events/LuEvent.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/sub/LuDateSubController.h"
#include "mvc/sub/LuGenericListSubController.h"
#include "mvc/sub/LuTimeSubController.h"
#include "mvc/system/LuDateTimeSetup.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
// The pages' texts.
enum : int {
    cTxtSetDate = 11203,
    cTxtSetTime = 11204,
    cTxtDateFormat = 11205,
    cTxtTimeFormat = 11206,
    cTxtSummerTime = 11207,
    cTxtDatePage = 11208,
    cTxtTimePage = 11209,
    cTxtDateDMY = 11210,
    cTxtDateMDY = 11211,
    cTxt24h = 11212,
    cTxt12h = 11213,
    cTxtWinter = 11214,
    cTxtSummer = 11215,
    cKeyListName = 700
};

// Mode 2: the user switches between summer and winter time.
const int cModeManual = 2;

// The order of the two entries matters: the selection is exchanged as an index, 0 for first and 1
// for second. Winter therefore has to come before summer, because doValue() reports summer time as
// 1.
QLuBasicRadioListSubController* pRadioPage(QObject* master, int titleKey, int first, int second)
{
    auto* pPage = new QLuBasicRadioListSubController(master, QLuDateTimeController::cSubList, titleKey);
    pPage->addElement(first, 0);
    pPage->addElement(second, 0);
    return pPage;
}
}

// ------------------------------------------------------------------ controller

QLuDateTimeController::QLuDateTimeController()
    : QLuListElementController(nullptr)
    , m_iState(cStateNone)
    , m_boConfirmed(false)
    , m_pList(new QLuBasicGenericListSubController(this, cStateNone, cKeyListName))
{
    m_pList->addElement(cTxtSetDate, cSubDate);
    m_pList->addElement(cTxtSetTime, cSubTime);
    m_pList->addElement(cTxtDateFormat, cSubDateFormat);
    m_pList->addElement(cTxtTimeFormat, cSubTimeFormat);
    registerSubController(cSubList, m_pList);
    registerSubController(cSubDate, new QLuDateSubController(this, cSubList, cTxtDatePage));
    registerSubController(cSubTime, new QLuTimeSubController(this, cSubList, cTxtTimePage));
    registerSubController(cSubDateFormat, pRadioPage(this, cTxtDateFormat, cTxtDateDMY, cTxtDateMDY));
    registerSubController(cSubTimeFormat, pRadioPage(this, cTxtTimeFormat, cTxt24h, cTxt12h));
    // This page is registered in every mode, but its list entry is missing above: applyMode() adds
    // that entry in mode 2 only.
    registerSubController(cSubSummerTime, pRadioPage(this, cTxtSummerTime, cTxtWinter, cTxtSummer));
}

QLuDateTimeController::~QLuDateTimeController() = default;

QString QLuDateTimeController::strText(int key) const
{
    switch (key) {
    case cTxtSetDate:
    case cTxtDatePage:
        return tr("Datum einstellen", "DateTimeSetup");
    case cTxtSetTime:
    case cTxtTimePage:
        return tr("Uhrzeit einstellen", "DateTimeSetup");
    case cTxtDateFormat:
        return tr("Datumsformat", "DateTimeSetup");
    case cTxtTimeFormat:
        return tr("Uhrzeitformat", "DateTimeSetup");
    case cTxtSummerTime:
        return tr("Zeitumstellung", "DateTimeSetup");
    case cTxtDateDMY:
        return tr("DD.MM.YY (31.12.08)", "Datumsformat: DD.MM.YY (31.12.08)");
    case cTxtDateMDY:
        return tr("MM-DD-YY (12-31-08)", "Datumsformat: MM-DD-YY (12-31-08)");
    case cTxt24h:
        return tr("24 Stunden", "Zeitformat 24 Stunden");
    case cTxt12h:
        return tr("12 Stunden (am/pm)", "Zeitformat 12 Stunden (+ am/pm)");
    case cTxtWinter:
        return tr("Winterzeit", "DateTimeSetup Winterzeit");
    case cTxtSummer:
        return tr("Sommerzeit", "DateTimeSetup Sommerzeit");
    default:
        return QString();
    }
}

bool QLuDateTimeController::doCustomLuEvent(QLuEvent* pEvent)
{
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationReleaseKnob:
        activateSubController(cSubList, false);
        return true;
    case QLuEvent::EV_GuiOperationReleaseMenu:
        // Only the state is reset here; the event still goes on to the base class.
        setState(cStateNone);
        break;
    default:
        break;
    }
    return QLuListElementController::doCustomLuEvent(pEvent);
}

// Leaving v untouched means "no answer", which makes doValueChain() ask the base class. The radio
// and edit keys serve several pages, so their answer depends on m_iState and they are meaningful
// only while the matching page is open.
QVariant& QLuDateTimeController::doValue(int key, QVariant& v, Selector_t sel) const
{
    QLuBasicModel* pModel = pGetModel();
    Q_ASSERT(NULL != pModel);
    switch (key) {
    case enKeyElementActive:
        v = false;
        break;
    case enKeyRadioSelection:
        if (m_iState == cSubDateFormat)
            value(enSysKeyDateFormatIdx, v, cNoSelector, true);
        else if (m_iState == cSubTimeFormat)
            value(enSysKeyTimeFormatIdx, v, cNoSelector, true);
        else if (m_iState == cSubSummerTime) {
            QVariant summer;
            v = value(enSysKeySummerTime, summer, cNoSelector, true).toBool() ? 1 : 0;
        }
        break;
    case enKeyTime:
        // The time travels as milliseconds since midnight: 01:30 is 5400000.
        if (m_iState == cSubTime)
            v = m_editValue.time().msecsSinceStartOfDay();
        else
            LU_LOG(enLogItemController, enLogModeWarning, QStringLiteral("Nicht behandelter State"));
        break;
    case enKeyFormat: {
        QVariant twelve;
        v = value(enSysKeyTwelveHourClock, twelve, cNoSelector, true).toBool() ? 1 : 0;
        break;
    }
    case enKeyDate:
        if (m_iState == cSubDate)
            v = m_editValue.date();
        else
            LU_LOG(enLogItemController, enLogModeWarning, QStringLiteral("Nicht behandelter State"));
        break;
    case enKeyFocusTitle:
        if (pModel)
            pModel->value(enKeyName, v, sel, true);
        break;
    case enKeyFunctionText:
        if (pModel)
            pModel->value(enKeyFunctionTxt, v, sel, true);
        break;
    case enKeyIconId:
        if (pModel)
            pModel->value(enKeyFunctionIcon, v, sel, true);
        break;
    default:
        // The text keys 11203 to 11215 have to stay one unbroken range, and a new text needs a key
        // inside these bounds to be answered. cKeyListName lies outside on purpose of this test
        // and is answered by the model.
        if (key >= cTxtSetDate && key <= cTxtSummer)
            v = strText(key);
        break;
    }
    return v;
}

// Formats are written to their system keys at once. Summer time goes to the model instead, since
// the switch is carried out by its DateTimeSetup. Date and time are only noted in m_editValue and
// confirmed; nothing touches the clock before subControllerDeactivated().
bool QLuDateTimeController::doSetVal(int key, const QVariant& v, Selector_t)
{
    switch (key) {
    case enKeyChosenIndex:
        return true;
    case enKeyRadioSelection:
        if (m_iState == cSubDateFormat)
            setVal(enSysKeyDateFormatIdx, v.toInt(), cNoSelector, true);
        else if (m_iState == cSubTimeFormat)
            setVal(enSysKeyTimeFormatIdx, v.toInt(), cNoSelector, true);
        else if (m_iState == cSubSummerTime && pGetModel())
            pGetModel()->setVal(QLuDateTimeModel::cKeySummerTime, v.toInt() != 0, cNoSelector, true);
        return true;
    case enKeyTime:
        if (m_iState != cSubTime)
            return false;
        // Reverses the conversion in doValue(): 5400000 becomes 01:30. QTime wraps at midnight, so
        // 86400000 would give 00:00.
        m_editValue.setTime(QTime(0, 0).addMSecs(v.toInt()));
        m_boConfirmed = true;
        return true;
    case enKeyDate:
        // A refused date changes neither the edit value nor the confirmation.
        if (m_iState != cSubDate || !v.toDate().isValid())
            return false;
        m_editValue.setDate(v.toDate());
        m_boConfirmed = true;
        return true;
    default:
        return false;
    }
}

QVariant& QLuDateTimeController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The qualified call runs this class's own step of the chain, even if a derived class
    // overrides doValue().
    QLuDateTimeController::doValue(key, v, sel);
    if (!v.isValid())
        QLuListElementController::doValueChain(key, v, sel);
    return v;
}

bool QLuDateTimeController::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return QLuDateTimeController::doSetVal(key, v, sel) || QLuBasicController::doSetValChain(key, v, sel);
}

// Reads the mode and brings the list entry and the model into line with it. The boHasElement()
// tests keep a repeated call from adding the entry twice or removing one that is not there.
// doInit() passes false and so only adds; doReInit() passes true, because the mode may have left 2
// since then. If the mode key gets no answer, toInt() yields 0, the automatic mode.
void QLuDateTimeController::applyMode(bool boRemove)
{
    QVariant mode;
    value(enSysKeyDateTimeMode, mode, cNoSelector, true);
    const bool boManual = mode.toInt() == cModeManual;
    if (boManual && !m_pList->boHasElement(cSubSummerTime))
        m_pList->addElement(cTxtSummerTime, cSubSummerTime);
    else if (boRemove && !boManual && m_pList->boHasElement(cSubSummerTime))
        m_pList->removeElement(cSubSummerTime);
    // Sent even when the entry did not change, as the model starts or stops its automatic
    // switching on this key.
    if (QLuBasicModel* pModel = pGetModel())
        pModel->setVal(QLuDateTimeModel::cKeyMode, mode.toInt(), cNoSelector, true);
}

void QLuDateTimeController::doInit()
{
    applyMode(false);
}

void QLuDateTimeController::doReInit()
{
    applyMode(true);
}

enView_t QLuDateTimeController::enGetView() const
{
    // With a page open the page's view is shown; on the entry the list's.
    Q_ASSERT(m_iState == cStateNone);
    return enViewNone;
}

void QLuDateTimeController::ClearFocus(QLuBasicModel* pTo)
{
    // A date or time not yet applied is discarded with the pages.
    m_boConfirmed = false;
    // With the flag already cleared, a subControllerDeactivated() call made during this step
    // applies nothing.
    QLuListElementController::ClearFocus(pTo);
    m_iState = cStateNone;
}

// Applies a confirmed date or time when its own page closes; other pages and unconfirmed edits are
// ignored. The other half is taken from the clock now, not from when the page opened: a page
// opened at 10:00 and closed at 10:02:30 with 7 March chosen sets 7 March, 10:02:30.
void QLuDateTimeController::subControllerDeactivated(QLuBasicSubController* pSub)
{
    const bool boDate = pSub == pGetSubController(cSubDate, false);
    if (!m_boConfirmed || (!boDate && pSub != pGetSubController(cSubTime, false)))
        return;
    m_boConfirmed = false;
    // The confirmed field with the rest of the moment of applying.
    QDateTime dt = QLuTimerHandler::currentDateTime();
    if (boDate)
        dt.setDate(m_editValue.date());
    else
        dt.setTime(m_editValue.time());
    if (auto* pModel = qobject_cast<QLuDateTimeModel*>(pGetModel()))
        pModel->SetDateTime(dt);
}

// Opening the date or time page loads the current moment and drops an old confirmation. Other keys
// leave both alone, so a confirmed value survives a change back to the list that comes before
// subControllerDeactivated().
void QLuDateTimeController::setState(int key)
{
    m_iState = key;
    if (key == cSubDate || key == cSubTime) {
        m_editValue = QLuTimerHandler::currentDateTime();
        m_boConfirmed = false;
    }
}

// ------------------------------------------------------------------ model

QLuDateTimeModel::QLuDateTimeModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos)
    : QLuBasicLocalModel(parent, guiId, parentGuiId, pos)
    , m_pSetup(new DateTimeSetup(this))
{
    m_functionCode = enAppId;
    setController(&m_controller);
    m_pSetup->setModel(this);
    logCreated();
}

QLuDateTimeModel::~QLuDateTimeModel() = default;

void QLuDateTimeModel::SetDateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return;
    LU_LOG(enLogItemController, enLogModeNormal,
           QStringLiteral("Neues Datum /Uhrzeit %1").arg(dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"))));
    const QDateTime before = QLuTimerHandler::currentDateTime();
    // A copy, because setLocalDateTime() takes a modifiable date-time and dt is const.
    QDateTime target = dt;
    setVal(enSysKeySummerTime, DateTimeSetup::setLocalDateTime(target), cNoSelector, true);
    QLuModelHandler* pHandler = pGetModelHandler();
    if (!pHandler)
        return;
    // The difference is old time minus new time: moving the clock from 12:00 to 13:00 gives -3600.
    // A shift of less than a second counts as 0 and is not passed on.
    if (const int change = int(QLuTimerHandler::currentDateTime().secsTo(before)))
        pHandler->TimeChanged(change);
}

QVariant& QLuDateTimeModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeyTitle:
    case enKeyName:
    case cKeyListName:
    case enKeyFocusTitle:
        v = tr("Datum und Uhrzeit", "Std-Config: Bezeichnung Untermenu Datum/Uhrzeit");
        break;
    case enKeyFunctionIcon:
    case enKeyStatusIconAttr:
    case enKeyStatusText:
        v = 0;
        break;
    case enKeyHasChildren:
        v = true;
        break;
    default:
        break;
    }
    return v;
}

bool QLuDateTimeModel::doSetVal(int key, const QVariant& v, Selector_t)
{
    switch (key) {
    case cKeyMode:
        // Only mode 0 switches by itself; a timer of an earlier mode 0 must not go on.
        if (v.toInt() == 0)
            m_pSetup->startAutomaticSummertimeSwitch();
        else
            m_pSetup->stopAutomaticSummertimeSwitch();
        return true;
    case cKeySummerTime:
        m_pSetup->switchManually(v.toBool());
        return true;
    default:
        return false;
    }
}

QVariant& QLuDateTimeModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuDateTimeModel::doValue(key, v, sel);
    if (!v.isValid())
        QLuBasicLocalModel::doValueChain(key, v, sel);
    return v;
}

bool QLuDateTimeModel::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return QLuDateTimeModel::doSetVal(key, v, sel) || QLuBasicLocalModel::doSetValChain(key, v, sel);
}

// In mode 0 the automatic switch is started afresh after the clock has moved, so that its timer is
// not left planned from the old time. The size of the change does not matter.
void QLuDateTimeModel::TimeChanged(int)
{
    QVariant mode;
    if (value(enSysKeyDateTimeMode, mode, cNoSelector, true).toInt() == 0)
        m_pSetup->startAutomaticSummertimeSwitch();
}

const bool* QLuDateTimeModel::pGetFeatureTable() const
{
    // The entries are positional and must follow the order of the feature enum. If enFeatureCount
    // grows, entries not listed here become false.
    static const bool s_aboFeatures[enFeatureCount] = {true, false, false, true, false, false, false, false};
    return s_aboFeatures;
}
