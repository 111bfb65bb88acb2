// The alarm clock's pages operated with the knob in a real model handler: the weekday list,
// the active days, a weekday's wake-up time with its three function icons, the actions, the
// settings with the buzzer, the four value sliders by value type and the lead time. Every
// change must reach the model's key for the weekday chosen in the weekday list. With
// TAVERO_VIEW_PNG_DIR set the weekday list and a weekday page are drawn.

#include <QApplication>
#include <QtTest>

#include <algorithm>

#include "mvc/list/LuGenericListView.h"
#include "mvc/msg/LuMessageMVC.h"
#include "mvc/sub/LuGenericListSubController.h"
#include "mvc/sub/LuSliderSubController.h"
#include "mvc/sub/LuTimeDialogView.h"
#include "mvc/wecker/tst_alarmclocksupport.h"
#include "support/LogCapture.h"
#include "support/PanelAreas.h"
#include "util/LuPixTypes.h"
#include "util/LuSettings.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

using namespace AlarmTest;

namespace {

using Ctrl = QLuAlarmClockController;

// Bit 7: the record replaces whatever an earlier test stored.
enum : u8_t { cCfgOverwrite = 0x80 };
// The time pages exchange times as milliseconds since midnight under enKeyTime, so 07:45 is 465 *
// 60000 = 27900000.
enum : int { cMsPerMinute = 60000 };

// The lists fill the function area below the status and the title line.
QSize listSize(int stretch = 1)
{
    return panelArea(enPanelArea_t::Function, stretch);
}
// The dialogs stand in the dialog area.
QSize dialogSize(int stretch = 1)
{
    return panelArea(enPanelArea_t::Dialog, stretch);
}

} // namespace

// The tests drive the controller the way a user does: start() focuses an alarm clock, and the
// helpers then turn and release the knob to reach a page. What a page shows is read with key()
// through the fixture, and what it stores is read from the model with day() or get(). Some tests
// hand a page result straight to setVal() to send values the knob would not produce. Log records
// since m_iMark serve as a further result, and cleanup() checks them after every test, so an
// expected error has to be entered in m_toleratedErrors.
class TestAlarmClockController : public QObject
{
    Q_OBJECT
    FnTest::Fixture m_fx;
    // Set by start() and valid until tearDown(). ctrl(), key() and day() rely on it, so a test
    // must call start() first.
    M* m_pModel = nullptr;
    // Log position at the end of init(); logged() and the check in cleanup() look at records from
    // there on.
    qint64 m_iMark = 0;
    // The error records a test provokes.
    QStringList m_toleratedErrors;
    // The two views are created in screenshots() alone and stay null in the other tests. This
    // class owns them and deletes them in cleanup().
    QLuGenericListView* m_pListView = nullptr;
    QLuTimeDialogView* m_pTimeView = nullptr;

    Ctrl& ctrl() { return m_pModel->controller(); }
    QVariant key(int k, Selector_t sel = cNoSelector) { return m_fx.key(m_pModel, k, sel); }
    // Whether a view's paint record since the mark holds the text.
    static bool boPainted(qint64 mark, const QString& text)
    {
        // Restricting the search to view records keeps a text logged by the model or the
        // controller from counting as painted.
        for (const QLuBasicLogger& record : LogCapture::since(mark))
            if (record.item() == enLogItemView && record.text().contains(text))
                return true;
        return false;
    }
    const sAlarmWeekDay_t& day(int d) { return m_pModel->weekDay(d); }

    // The alarm clock of a record with the value type selector, focused as the list's entry.
    bool start(u8_t selector = 4)
    {
        sRecord_t r;
        // The selector goes into the low bits beside the overwrite bit: 4 gives 0x84. An invalid
        // selector such as 11 gives 0x8B and reaches the model unchanged.
        r.cfg = u8_t(cCfgOverwrite | selector);
        // The only entry of its list.
        r.pos = 0;
        // The cast yields null if the focused entry is not an alarm clock. That is returned as
        // false, so the calling test can stop in its own QVERIFY before it uses the pointer.
        m_pModel = qobject_cast<M*>(m_fx.focused(cChannel, record(r)));
        return m_pModel != nullptr;
    }
    // From the element: the weekday list's row opened.
    void openRow(int row)
    {
        // The first release opens the weekday list and the second opens the chosen row. The steps
        // count from row 0, so the list cursor must still be at the top; row 0 is the active days
        // and weekday d is row d + 1.
        m_fx.releaseKnob();
        m_fx.turnRight(row);
        m_fx.releaseKnob();
    }
    // On the wake-up page: function icon n (0 actions, 1 settings, 2 copy) chosen past the
    // hour and the minute field.
    void chooseIcon(int n)
    {
        // The hour field is position 0 and the minute field is position 1, so icon 2 takes four
        // steps. The cursor must stand on the hour, as it does on a freshly opened page.
        m_fx.turnRight(2 + n);
        m_fx.releaseKnob();
    }
    // From the element: the settings page's entry of a weekday opened.
    void openSetting(int weekDay, int entry)
    {
        // Entry 0 is the sound page, entries 1 to 4 are the sliders for release, snooze,
        // deactivate and hurry ahead, and entry 5 is the lead time. For Friday's lead time the
        // knob therefore goes to row 5, icon 1, entry 5.
        openRow(1 + weekDay);
        chooseIcon(1);
        m_fx.turnRight(entry);
        m_fx.releaseKnob();
    }
    QString rowText(int pageKey, int line)
    {
        auto* pList = qobject_cast<QLuBasicGenericListSubController*>(ctrl().pGetSubController(pageKey, true));
        if (!pList)
            return QStringLiteral("no list");
        ZeileStr row;
        pList->getElement(row, line);
        return row.getText();
    }
    QString sysText(int k)
    {
        // The system texts are asked from the handler, not from the model, so the expected weekday
        // names follow the language that is currently set.
        QVariant v;
        return m_fx.pHandler->value(k, v, cNoSelector).toString();
    }
    int logged(int mode, const QString& text) { return LogCapture::count(m_iMark, enLogItemAlarmClock, mode, text); }

private slots:
    void initTestCase() { m_fx.initTestCase(); }
    void init()
    {
        // Stored weekdays, and the backup beside the persistent file, are removed before setUp()
        // so that no test starts with another's state. The mark comes last, which leaves the
        // records of the setup out of the checks.
        resetPersistentSettings();
        QFile::remove(strGetPersistentPath());
        QFile::remove(strGetPersistentPath() + QStringLiteral(".v0-backup"));
        m_fx.setUp();
        m_iMark = LogCapture::mark();
    }
    void cleanup()
    {
        // Every key a page asks is answered, every page asked for exists.
        for (const QLuBasicLogger& r : LogCapture::since(m_iMark)) {
            // Records of all log items are examined, not just the alarm clock's. A record with
            // ERROR passes if it comes from the test fixture or contains one of the texts the test
            // has announced.
            const QString text = r.text();
            QVERIFY2(!text.contains(QStringLiteral("ERROR")) || text.contains(QStringLiteral("FnTest::"))
                         || std::any_of(m_toleratedErrors.cbegin(), m_toleratedErrors.cend(),
                                        [&text](const QString& e) { return text.contains(e); }),
                     qPrintable(text));
        }
        // The list is a member of the one test object that runs all tests, so an entry left in it
        // would also excuse the same error in later tests.
        m_toleratedErrors.clear();
        m_fx.tearDown();
        m_pModel = nullptr;
        // The views go after tearDown() because screenshots() has put their pointers into the
        // handler's m_views. For the other tests the pointers are null and the delete does
        // nothing.
        delete m_pListView;
        m_pListView = nullptr;
        delete m_pTimeView;
        m_pTimeView = nullptr;
    }

    // The weekday list: its title, row 0 for the active days, the weekday names, the marks of
    // the active days; the menu key back to the element.
    void weekDayListShowsTheActiveDays()
    {
        QVERIFY(start());
        QVERIFY(!ctrl().boIsInSubState());
        set(m_pModel, M::enKeyActiveDays, 0x05u);
        // The release on the element opens the weekday list; before it, the controller is in no
        // page at all.
        m_fx.releaseKnob();
        QCOMPARE(ctrl().iPage(), int(Ctrl::enPageMain));
        QVERIFY(ctrl().boIsInSubState());
        QCOMPARE(key(enKeyTitle).toString(), QStringLiteral("Wecker"));
        QVERIFY(rowText(Ctrl::enPageMain, 1).startsWith(QStringLiteral("Wecker ein/aus")));
        // The lines of the view: row 0, then the first weekdays.
        for (int d = 0; d <= enFriday; ++d)
            QVERIFY2(rowText(Ctrl::enPageMain, 2 + d).startsWith(sysText(enSysKeyWeekdayName + d)),
                     qPrintable(rowText(Ctrl::enPageMain, 2 + d)));
        // The mask 0x05 has bits 0 and 2 set, Monday and Wednesday. Row 0 stands before the
        // weekdays, so the marks appear at rows 1 and 3, and row 0 itself has none.
        const QList<bool> marks{false, true, false, true, false, false, false, false};
        for (int row = 0; row < marks.size(); ++row)
            QCOMPARE(key(enKeyElementActive, Selector_t(row)), QVariant(marks.at(row)));
        m_fx.releaseMenu();
        QCOMPARE(ctrl().iPage(), int(Ctrl::enPageNone));
        QVERIFY(!ctrl().boIsInSubState());
    }

    void rowOpensItsPage_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("weekDay");
        // Row 0 keeps the weekday chosen before: Wednesday.
        QTest::newRow("row 0: active days") << 0 << int(Ctrl::enPageActiveDays) << int(enWednesday);
        // Weekday d is expected from row d + 1, so rows 1 to 7 cover Monday to Sunday.
        for (int d = 0; d < enWeekDayCount; ++d)
            QTest::addRow("row %d: weekday %d", d + 1, d) << d + 1 << int(Ctrl::enPageWakeUpTime) << d;
    }
    void rowOpensItsPage()
    {
        QFETCH(int, row);
        QFETCH(int, page);
        QFETCH(int, weekDay);
        QVERIFY(start());
        // Wednesday is chosen first in every case. That makes the row 0 case meaningful, since the
        // weekday it must leave alone is not simply the first one.
        openRow(1 + enWednesday);
        QCOMPARE(ctrl().iWeekDay(), int(enWednesday));
        m_fx.releaseMenu();
        QCOMPARE(ctrl().iPage(), int(Ctrl::enPageMain));
        // The list keeps its cursor when a page is left with the menu key, so it still stands on
        // Wednesday's row 3. Three steps left bring it to row 0, from where the tested row is
        // counted.
        m_fx.turnLeft(1 + enWednesday);
        m_fx.turnRight(row);
        m_fx.releaseKnob();
        QCOMPARE(ctrl().iPage(), page);
        QCOMPARE(ctrl().iWeekDay(), weekDay);
        // A weekday's page carries its row's text as title.
        if (page == int(Ctrl::enPageWakeUpTime)) {
            QCOMPARE(key(enKeyTitle).toString(), sysText(enSysKeyWeekdayName + weekDay));
            QCOMPARE(key(enKeyFocusTitle).toString(), sysText(enSysKeyWeekdayName + weekDay));
        }
    }

    // The last valid row is 7. The value 8 is the first one beyond it, and 0xFF is what -1 becomes
    // in an unsigned byte.
    void badRowLeavesTheWeekDay_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("8") << 8;
        QTest::newRow("-1 as a byte") << 0xFF;
    }
    void badRowLeavesTheWeekDay()
    {
        QFETCH(int, row);
        QVERIFY(start());
        openRow(1 + enFriday);
        m_fx.releaseMenu();
        // The error is announced before it is provoked, because cleanup() would otherwise fail the
        // test over it.
        m_toleratedErrors << QStringLiteral("falsche Wochentagszuordnung!");
        // The index is sent directly, as the knob stays within the rows of the list. The key
        // counts as handled and setVal() returns true even though the row is refused; the refusal
        // shows in the log and in the unchanged weekday.
        QVERIFY(ctrl().setVal(enKeyChosenIndex, row, cNoSelector, true));
        QCOMPARE(ctrl().iWeekDay(), int(enFriday));
        QCOMPARE(logged(enLogModeError, m_toleratedErrors.first()), 1);
    }

    void activeDaysCheckList_data()
    {
        QTest::addColumn<uint>("before");
        QTest::addColumn<int>("line");
        QTest::addColumn<uint>("after");
        QTest::newRow("Monday on") << 0x00u << 0 << 0x01u;
        QTest::newRow("Sunday on") << 0x01u << 6 << 0x41u;
        QTest::newRow("Wednesday off") << 0x7Fu << 2 << 0x7Bu;
    }
    void activeDaysCheckList()
    {
        QFETCH(uint, before);
        QFETCH(int, line);
        QFETCH(uint, after);
        QVERIFY(start());
        set(m_pModel, M::enKeyActiveDays, before);
        openRow(0);
        QCOMPARE(ctrl().iPage(), int(Ctrl::enPageActiveDays));
        QCOMPARE(key(enKeyTitle).toString(), QStringLiteral("Wecker ein/aus"));
        QCOMPARE(key(enKeyCheckMask).toUInt(), before);
        m_fx.turnRight(line);
        m_fx.releaseKnob();
        QCOMPARE(get(m_pModel, M::enKeyActiveDays).toUInt(), after);
        for (int d = 0; d < enWeekDayCount; ++d)
            QCOMPARE(day(d).boAlarmClockActive, (after & (1u << d)) != 0);
        // The new day is planned at once.
        QCOMPARE(m_pModel->boAlarmClockEnabled(), after != 0);
        m_fx.releaseMenu();
        QCOMPARE(ctrl().iPage(), int(Ctrl::enPageMain));
    }

    // The hour and the minute edited with the knob reach the chosen day only.
    void wakeUpTimeEditedWithTheKnob()
    {
        QVERIFY(start());
        openRow(1 + enTuesday);
        QCOMPARE(ctrl().iPage(), int(Ctrl::enPageWakeUpTime));
        // Never set: midnight.
        QCOMPARE(key(enKeyTime), QVariant(0u));
        // A release on a field starts editing it and the next release ends that. With the hour
        // ended at 7, the model already holds 07:00 before the minute is touched.
        m_fx.releaseKnob();
        m_fx.turnRight(7);
        m_fx.releaseKnob();
        QCOMPARE(day(enTuesday).wakeUpTime, QTime(7, 0));
        m_fx.turnRight(1);
        m_fx.releaseKnob();
        // Fifteen steps down from minute 0 wrap to 45. The hour stays at 7, with nothing borrowed
        // from it.
        m_fx.turnLeft(15);
        m_fx.releaseKnob();
        QCOMPARE(day(enTuesday).wakeUpTime, QTime(7, 45));
        QCOMPARE(key(enKeyTime), QVariant(uint((7 * 60 + 45) * cMsPerMinute)));
        // The time of a day that was not set may be either invalid or midnight; both mean that the
        // edit did not reach it.
        for (int d : {int(enMonday), int(enWednesday), int(enSunday)})
            QVERIFY(!day(d).wakeUpTime.isValid() || day(d).wakeUpTime == QTime(0, 0));
    }

    void timeFromThePicker_data()
    {
        QTest::addColumn<uint>("ms");
        QTest::addColumn<QTime>("stored");
        // 27015500 ms are 7 h, 30 min and 15.5 s; the half second has to be gone from the stored
        // time.
        QTest::newRow("07:30:15.500 drops the milliseconds") << 27015500u << QTime(7, 30, 15);
        QTest::newRow("midnight") << 0u << QTime(0, 0);
        QTest::newRow("23:59:59") << 86399000u << QTime(23, 59, 59);
    }
    void timeFromThePicker()
    {
        QFETCH(uint, ms);
        QFETCH(QTime, stored);
        QVERIFY(start());
        openRow(1 + enThursday);
        // The value is handed to the page directly because the hour and minute fields give no way
        // to enter seconds or milliseconds.
        QVERIFY(ctrl().setVal(enKeyTime, ms, cNoSelector, true));
        QCOMPARE(day(enThursday).wakeUpTime, stored);
        QCOMPARE(day(enThursday).wakeUpTime.msec(), 0);
    }

    void wakeUpPageStatusIconAndFormat_data()
    {
        QTest::addColumn<uint>("activeDays");
        QTest::addColumn<bool>("boTwelve");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("format");
        // The mask 0x20 is Saturday and 0x10 is Friday. The page opened is Saturday's, so the
        // second case shows that the status icon follows the day of the page and not the alarm
        // clock as a whole.
        QTest::newRow("Saturday on, 24 h") << 0x20u << false << int(enPixStateDisplayAct) << 0;
        QTest::newRow("only Friday on, 12 h") << 0x10u << true << 0 << 1;
    }
    void wakeUpPageStatusIconAndFormat()
    {
        QFETCH(uint, activeDays);
        QFETCH(bool, boTwelve);
        QFETCH(int, icon);
        QFETCH(int, format);
        QVERIFY(start());
        QVERIFY(m_fx.pHandler->pGetSystemModel()->setVal(
            enSysKeyTimeFormat, boTwelve ? QStringLiteral("hh:mm ap") : QStringLiteral("hh:mm"), 0, true));
        set(m_pModel, M::enKeyActiveDays, activeDays);
        openRow(1 + enSaturday);
        QCOMPARE(key(enKeyMasterStatusIcon), QVariant(icon));
        QCOMPARE(key(enKeyMasterStatusAttr), QVariant(3));
        // The format key is 1 when the system time format is the one with am/pm and 0 for the 24
        // hour format.
        QCOMPARE(key(enKeyFormat), QVariant(format));
    }

    void functionIconsOpenTheirPages_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("actions") << 0 << int(Ctrl::enPageActions) << QStringLiteral("Aktionen ein/aus");
        QTest::newRow("settings") << 1 << int(Ctrl::enPageSettings) << QStringLiteral("Einstellungen");
    }
    void functionIconsOpenTheirPages()
    {
        QFETCH(int, icon);
        QFETCH(int, page);
        QFETCH(QString, title);
        QVERIFY(start());
        openRow(1 + enMonday);
        chooseIcon(icon);
        QCOMPARE(ctrl().iPage(), page);
        QCOMPARE(key(enKeyTitle).toString(), title);
        // The menu key leads back one level to the weekday's page, not to the weekday list.
        m_fx.releaseMenu();
        QCOMPARE(ctrl().iPage(), int(Ctrl::enPageWakeUpTime));
    }

    // The third icon copies the chosen day to every active day and plans anew.
    void copyIconCopiesTheDayToTheActiveDays()
    {
        // The mask 0x15 is Monday, Wednesday and Friday. Tuesday is the source and is inactive, so
        // its own active flag must not be copied along with the time, the actions and the sound.
        QVERIFY(start());
        set(m_pModel, M::enKeyActiveDays, 0x15u);
        set(m_pModel, M::enKeyWakeUpTime, QTime(6, 15), enTuesday);
        set(m_pModel, M::enKeyActions, uint(M::enActionSnooze), enTuesday);
        set(m_pModel, M::enKeySoundActive, true, enTuesday);
        openRow(1 + enTuesday);
        chooseIcon(2);
        // Unlike the other two icons, this one acts at once and opens no page.
        QCOMPARE(ctrl().iPage(), int(Ctrl::enPageWakeUpTime));
        for (int d : {int(enMonday), int(enWednesday), int(enFriday)}) {
            QCOMPARE(day(d).wakeUpTime, QTime(6, 15));
            QCOMPARE(get(m_pModel, M::enKeyActions, Selector_t(d)).toUInt(), uint(M::enActionSnooze));
            QVERIFY(day(d).boSoundActive);
            QVERIFY(day(d).boAlarmClockActive);
        }
        // Tuesday itself stays off, inactive days keep theirs.
        QVERIFY(!day(enTuesday).boAlarmClockActive);
        QVERIFY(!day(enThursday).wakeUpTime.isValid() || day(enThursday).wakeUpTime == QTime(0, 0));
        // Tuesday is off, so a next switch time of 06:15 can come only from one of the days that
        // received the copy.
        QCOMPARE(m_pModel->nextSwitchTime().time(), QTime(6, 15));
    }

    void actionsCheckList_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<uint>("mask");
        QTest::newRow("release") << 0 << uint(M::enActionRelease);
        QTest::newRow("snooze") << 1 << uint(M::enActionSnooze);
        QTest::newRow("deactivate") << 2 << uint(M::enActionDeactivate);
        QTest::newRow("hurry ahead") << 3 << uint(M::enActionHurryAhead);
    }
    // Each line of the check list stands for one action bit of the chosen day. Sunday is edited,
    // and Saturday is read to show that a neighbouring day keeps its empty mask.
    void actionsCheckList()
    {
        QFETCH(int, line);
        QFETCH(uint, mask);
        QVERIFY(start());
        openRow(1 + enSunday);
        chooseIcon(0);
        QCOMPARE(key(enKeyCheckMask), QVariant(0u));
        const QStringList texts{QStringLiteral("Aktion beim Auslösen"), QStringLiteral("Aktion bei Snooze"),
                                QStringLiteral("Aktion bei Ausschalten"), QStringLiteral("Voreilende Aktion")};
        QCOMPARE(rowText(Ctrl::enPageActions, 1 + line), texts.at(line));
        m_fx.turnRight(line);
        m_fx.releaseKnob();
        QCOMPARE(get(m_pModel, M::enKeyActions, enSunday).toUInt(), mask);
        QCOMPARE(key(enKeyCheckMask), QVariant(mask));
        QCOMPARE(get(m_pModel, M::enKeyActions, enSaturday).toUInt(), 0u);
        // The cursor is still on the same line, so a second release toggles the action off and the
        // mask returns to 0.
        m_fx.releaseKnob();
        QCOMPARE(get(m_pModel, M::enKeyActions, enSunday).toUInt(), 0u);
    }

    void buzzerRadioList_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("boSound");
        QTest::newRow("Signalton ein") << 1 << true;
        QTest::newRow("Signalton aus") << 0 << false;
    }
    void buzzerRadioList()
    {
        QFETCH(int, line);
        QFETCH(bool, boSound);
        QVERIFY(start());
        set(m_pModel, M::enKeySoundActive, !boSound, enWednesday);
        openSetting(enWednesday, 0);
        QCOMPARE(ctrl().iPage(), int(Ctrl::enPageSound));
        QCOMPARE(key(enKeyTitle).toString(), QStringLiteral("Signalton ein/aus"));
        // The day was given the opposite setting beforehand, so the page must first show the other
        // line. Without that, the case for off would pass even if the release did nothing.
        QCOMPARE(key(enKeyRadioSelection).toInt(), boSound ? 0 : 1);
        // Two steps left put the cursor on the top line, whichever of the two entries the page
        // started on; the tested line is counted from there.
        m_fx.turnLeft(2);
        m_fx.turnRight(line);
        m_fx.releaseKnob();
        QCOMPARE(day(enWednesday).boSoundActive, boSound);
        QCOMPARE(day(enTuesday).boSoundActive, false);
        QCOMPARE(key(enKeyRadioSelection).toInt(), line);
    }

    // Each slider page edits its own value of the chosen day.
    void valueSlidersReachTheirKeys_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("modelKey");
        QTest::newRow("release") << 1 << int(M::enKeyReleaseValue);
        QTest::newRow("snooze") << 2 << int(M::enKeySnoozeValue);
        QTest::newRow("deactivate") << 3 << int(M::enKeyDeactivateValue);
        QTest::newRow("hurry ahead") << 4 << int(M::enKeyHurryAheadValue);
    }
    // Selector 4 is used because its values are shown as they are stored, so three steps from 10
    // must give exactly 13 in the model.
    void valueSlidersReachTheirKeys()
    {
        QFETCH(int, entry);
        QFETCH(int, modelKey);
        QVERIFY(start(4));
        set(m_pModel, modelKey, 10u, enThursday);
        openSetting(enThursday, entry);
        // The slider pages follow the settings page in the same order as its entries, one place
        // further on for the sound page: entry 1 is enPageSettings + 2. Reordering the page enum
        // or the entries breaks this sum.
        QCOMPARE(ctrl().iPage(), int(Ctrl::enPageSettings) + entry + 1);
        QCOMPARE(key(QLuDimmSliderSubController::enKeySliderSubCCurrentValue).toUInt(), 10u);
        m_fx.turnRight(3);
        // The value is already in the model while the knob is being turned; the release afterwards
        // just closes the slider.
        QCOMPARE(get(m_pModel, modelKey, enThursday).toUInt(), 13u);
        QCOMPARE(get(m_pModel, modelKey, enFriday).toUInt(), 0u);
        m_fx.releaseKnob();
        QCOMPARE(ctrl().iPage(), int(Ctrl::enPageSettings));
    }

    // The variants also fix the type of each value type's range: bool for the two switching types,
    // unsigned for percent, scene and 16 bit, and double for the two temperatures. At 16 bit, 100
    // steps of 656 are enough to cross the range up to 65535.
    void sliderRangeByValueType_data()
    {
        QTest::addColumn<int>("selector");
        QTest::addColumn<QVariant>("minimum");
        QTest::addColumn<QVariant>("maximum");
        QTest::addColumn<QVariant>("step");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("minText");
        QTest::addColumn<QString>("maxText");
        QTest::newRow("switch") << 0 << QVariant(false) << QVariant(true) << QVariant(true) << QString()
                                << QStringLiteral("Aus") << QStringLiteral("An");
        QTest::newRow("up/down") << 1 << QVariant(false) << QVariant(true) << QVariant(true) << QString()
                                 << QStringLiteral("Auf") << QStringLiteral("Ab");
        QTest::newRow("percent") << 2 << QVariant(0u) << QVariant(100u) << QVariant(10u) << QStringLiteral("%")
                                 << QStringLiteral("0") << QStringLiteral("100");
        QTest::newRow("scene") << 3 << QVariant(1u) << QVariant(64u) << QVariant(1u) << QString() << QStringLiteral("1")
                               << QStringLiteral("64");
        QTest::newRow("16 bit") << 5 << QVariant(0u) << QVariant(65535u) << QVariant(656u) << QString()
                                << QStringLiteral("0") << QStringLiteral("65535");
        QTest::newRow("offset") << 6 << QVariant(-5.0) << QVariant(5.0) << QVariant(0.5) << QStringLiteral("K")
                                << QStringLiteral("-5K") << QStringLiteral("+5K");
        QTest::newRow("temperature") << 7 << QVariant(0.0) << QVariant(45.0) << QVariant(1.0) << QStringLiteral("°C")
                                     << QStringLiteral("0°C") << QStringLiteral("45°C");
        QTest::newRow("invalid: neutral")
            << 11 << QVariant(0u) << QVariant(0u) << QVariant(0u) << QString() << QString() << QString();
    }
    void sliderRangeByValueType()
    {
        QFETCH(int, selector);
        QFETCH(QVariant, minimum);
        QFETCH(QVariant, maximum);
        QFETCH(QVariant, step);
        QFETCH(QString, unit);
        QFETCH(QString, minText);
        QFETCH(QString, maxText);
        // The model reports the invalid type of its value data points too.
        if (selector > 7)
            m_toleratedErrors << QStringLiteral("Ungültiger Datentyp") << QStringLiteral("wrong type of data point");
        QVERIFY(start(u8_t(selector)));
        QCOMPARE(ctrl().u32DptTypeCopy(), selector > 7 ? 8u : uint(selector));
        QCOMPARE(logged(enLogModeError, QStringLiteral("Ungültiger Datentyp")), selector > 7 ? 1 : 0);
        openSetting(enMonday, 1);
        QCOMPARE(ctrl().iPage(), int(Ctrl::enPageReleaseValue));
        // QVariant compares numbers across types, so 0 and 0u count as equal. The meta type is
        // compared as well, because a range given in the wrong type would otherwise pass.
        const auto same = [](const QVariant& v, const QVariant& expected) {
            return v.metaType() == expected.metaType() && v == expected;
        };
        QVERIFY(same(key(QLuDimmSliderSubController::enKeySliderSubCMinValue), minimum));
        QVERIFY(same(key(QLuDimmSliderSubController::enKeySliderSubCMaxValue), maximum));
        QVERIFY(same(key(QLuDimmSliderSubController::enKeySliderSubCStepValue), step));
        // With an invalid type the current value has to be the neutral 0u too, so that it lies
        // within the empty range.
        if (selector > 7)
            QVERIFY(same(key(QLuDimmSliderSubController::enKeySliderSubCCurrentValue), minimum));
        QCOMPARE(key(QLuDimmSliderSubController::enKeySliderSubCUnit).toString(), unit);
        QCOMPARE(key(QLuDimmSliderSubController::enKeySliderSubCMinText).toString(), minText);
        QCOMPARE(key(QLuDimmSliderSubController::enKeySliderSubCMaxText).toString(), maxText);
        QCOMPARE(key(QLuDimmSliderSubController::enKeySliderSubCOkText).toString(), QStringLiteral("OK"));
    }

    // Percent shown and stored through float rounding: 128 is 50 %, 50 % is 128.
    void percentConversion_data()
    {
        QTest::addColumn<uint>("stored");
        QTest::addColumn<uint>("shown");
        QTest::addColumn<uint>("set");
        QTest::addColumn<uint>("storedAfter");
        QTest::newRow("128 shows 50, 50 stores 128") << 128u << 50u << 50u << 128u;
        QTest::newRow("255 shows 100, 100 stores 255") << 255u << 100u << 100u << 255u;
        QTest::newRow("0 shows 0, 10 stores 26") << 0u << 0u << 10u << 26u;
    }
    void percentConversion()
    {
        QFETCH(uint, stored);
        QFETCH(uint, shown);
        QFETCH(uint, set);
        QFETCH(uint, storedAfter);
        QVERIFY(start(2));
        // The namespace is needed here because the fetched variable named set hides the helper
        // function of the same name.
        AlarmTest::set(m_pModel, M::enKeySnoozeValue, stored, enSaturday);
        openSetting(enSaturday, 2);
        QCOMPARE(ctrl().iPage(), int(Ctrl::enPageSnoozeValue));
        QCOMPARE(key(QLuDimmSliderSubController::enKeySliderSubCCurrentValue), QVariant(shown));
        QVERIFY(ctrl().setVal(QLuDimmSliderSubController::enKeySliderSubCCurrentValue, set, cNoSelector, true));
        QCOMPARE(get(m_pModel, M::enKeySnoozeValue, enSaturday).toUInt(), storedAfter);
    }

    // The lead time stays within 00:01 and 05:59 and reaches the chosen day.
    void leadTimePicker_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("turns");
        QTest::addColumn<QTime>("stored");
        QTest::newRow("hour up") << 0 << 2 << QTime(2, 15);
        QTest::newRow("hour below 0 wraps to 5") << 0 << -1 << QTime(5, 15);
        QTest::newRow("hour above 5 wraps to 0") << 0 << 6 << QTime(0, 15);
        QTest::newRow("minute below 00:01 wraps to 00:59") << 1 << -15 << QTime(0, 59);
    }
    void leadTimePicker()
    {
        QFETCH(int, field);
        QFETCH(int, turns);
        QFETCH(QTime, stored);
        QVERIFY(start());
        // All days get the same lead time, so Thursday's value at the end shows that editing
        // Friday left its neighbour alone.
        for (int d = 0; d < enWeekDayCount; ++d)
            set(m_pModel, M::enKeyHurryAheadTime, QTime(0, 15), Selector_t(d));
        openSetting(enFriday, 5);
        QCOMPARE(ctrl().iPage(), int(Ctrl::enPageHurryAheadTime));
        QCOMPARE(key(enKeyTitle).toString(), QStringLiteral("Voreilzeit"));
        QCOMPARE(key(enKeyTime), QVariant(uint(15 * cMsPerMinute)));
        QCOMPARE(key(enKeyFormat), QVariant(0));
        // The page opens on the hour field, so field 1 takes one step to the minute. The release
        // then starts the editing.
        m_fx.turnRight(field);
        m_fx.releaseKnob();
        // The sign of turns stands for the direction; the knob helpers are given a positive count.
        if (turns > 0)
            m_fx.turnRight(turns);
        else
            m_fx.turnLeft(-turns);
        m_fx.releaseKnob();
        QCOMPARE(day(enFriday).hurryAheadTime, stored);
        QCOMPARE(day(enThursday).hurryAheadTime, QTime(0, 15));
    }

    // A page's result on a page it does not belong to is logged and changes nothing.
    void resultOnAnotherPage_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<QVariant>("v");
        QTest::addColumn<QString>("text");
        // Each value sent would change a weekday if it were accepted: sound on, all seven days
        // active, a value of 200, or a time of 01:00.
        QTest::newRow("radio") << int(enKeyRadioSelection) << QVariant(1)
                               << QStringLiteral("nicht behandelter Radiolisteneintrag");
        QTest::newRow("check mask") << int(enKeyCheckMask) << QVariant(0x7Fu)
                                    << QStringLiteral("nicht behandelter Checkboxlisteneintrag");
        QTest::newRow("slider") << int(QLuDimmSliderSubController::enKeySliderSubCCurrentValue) << QVariant(200u)
                                << QStringLiteral("nicht behandelter DimmSliderWert");
        QTest::newRow("time") << int(enKeyTime) << QVariant(3600000u) << QStringLiteral("nicht behandelter Zeitwert");
    }
    void resultOnAnotherPage()
    {
        QFETCH(int, k);
        QFETCH(QVariant, v);
        QFETCH(QString, text);
        QVERIFY(start());
        // One release opens the weekday list, a page to which none of the four results belongs.
        m_fx.releaseKnob();
        // This has to be a copy. With a reference, as for the state afterwards, the comparison
        // would look at the same object twice.
        const M::sPersistentConfig_t before = m_pModel->persistentConfig();
        // The key is reported as handled although the value is dropped; the warning is the sign of
        // it.
        QVERIFY(ctrl().setVal(k, v, cNoSelector, true));
        QCOMPARE(logged(enLogModeWarning, text), 1);
        const M::sPersistentConfig_t& after = m_pModel->persistentConfig();
        // The four fields match the four results: the active flag for the check mask, the sound
        // flag for the radio entry, the release value for the slider and the wake-up time for the
        // time.
        for (int d = 0; d < enWeekDayCount; ++d) {
            QCOMPARE(after.WEEKDAYS[d].boAlarmClockActive, before.WEEKDAYS[d].boAlarmClockActive);
            QCOMPARE(after.WEEKDAYS[d].boSoundActive, before.WEEKDAYS[d].boSoundActive);
            QCOMPARE(after.WEEKDAYS[d].vReleaseValue, before.WEEKDAYS[d].vReleaseValue);
            QCOMPARE(after.WEEKDAYS[d].wakeUpTime, before.WEEKDAYS[d].wakeUpTime);
        }
    }

    // "Obj_Snooze" while no alarm rings: nothing to snooze, but a shown alarm message closes.
    void busSnoozeWithoutAlarmClosesTheMessage()
    {
        QVERIFY(start());
        QLuMessageDefModel* pDef = m_fx.pHandler->pGetMessageDefModel(QLuMsg::enMsgTypeAlarmClock);
        QVERIFY(pDef);
        QVERIFY(m_fx.pHandler->pShowMessage(QLuMsg::enMsgTypeAlarmClock, false));
        // The message has to be there before the telegram arrives, otherwise the empty list at the
        // end would prove nothing.
        QVERIFY(!pDef->messages().isEmpty());
        // The telegram is logged as received first and then found to have no alarm to act on. The
        // model must not start snoozing, yet the message is closed all the same.
        m_fx.busValue(cChannel, M::cDptSnooze, FnTest::bytes({1}));
        QCOMPARE(logged(enLogModeVerbose, QStringLiteral("Datenpunkt Wecker Snooze empfangen")), 1);
        QCOMPARE(logged(enLogModeVerbose, QStringLiteral("kein Alarm, kein Snooze")), 1);
        QVERIFY(!m_pModel->boSnoozing());
        QVERIFY(pDef->messages().isEmpty());
    }

    void unknownDataPointIsLogged()
    {
        QVERIFY(start());
        // The controller has no reaction to an update of the value data point, so it names its
        // index 3 in a warning and does nothing further with it.
        ctrl().updatedDataByModel(M::cDptWert);
        QCOMPARE(logged(enLogModeWarning, QStringLiteral("Unbekannter DPTIndex 3")), 1);
    }

    // The element in its list: one icon, "Einstellen...", the model's name.
    void elementView()
    {
        // No page is opened here, so the keys are answered for the element as it stands in the
        // list and not for a page.
        QVERIFY(start());
        QCOMPARE(ctrl().enGetView(), enViewGenericFocus);
        QCOMPARE(key(enKeyFunctionText).toString(), QStringLiteral("Einstellen..."));
        QCOMPARE(key(enKeyIconCount), QVariant(1));
        QCOMPARE(key(enKeyIconId), QVariant(int(enPixFocusAlarmClock)));
        QCOMPARE(key(enKeyIconSize), QVariant(56));
        QCOMPARE(key(enKeyFocusTitle).toString(), QStringLiteral("Wecker"));
    }

    // A weekday reopened from the list starts on its hour field again.
    void weekDayPageStartsOnTheHour()
    {
        QVERIFY(start());
        openRow(1 + enMonday);
        // Monday's page is left with the cursor on the minute field. If that position were kept,
        // the eight steps made on Tuesday's page would give 00:08 and not 08:00.
        m_fx.turnRight(1);
        m_fx.releaseMenu();
        m_fx.turnRight(1);
        m_fx.releaseKnob();
        QCOMPARE(ctrl().iWeekDay(), int(enTuesday));
        m_fx.releaseKnob();
        m_fx.turnRight(8);
        m_fx.releaseKnob();
        QCOMPARE(day(enTuesday).wakeUpTime, QTime(8, 0));
    }

    void screenshots()
    {
        m_pListView = new QLuGenericListView(nullptr, enViewGenericList);
        m_pTimeView = new QLuTimeDialogView(nullptr);
        m_pListView->resize(listSize());
        m_pTimeView->resize(dialogSize());
        // The views are entered in the handler before start(), so that they are in place when the
        // pages are opened further down.
        m_fx.pHandler->m_views.insert(enViewGenericList, m_pListView);
        m_fx.pHandler->m_views.insert(enViewTimeDialog, m_pTimeView);
        QVERIFY(start());
        // The panel's own language, in which the days have their names.
        m_fx.pHandler->pGetSystemModel()->setVal(enSysKeyLanguage, QStringLiteral("de"), 0, true);
        set(m_pModel, M::enKeyActiveDays, 0x1Fu);
        set(m_pModel, M::enKeyWakeUpTime, QTime(6, 45), enMonday);
        m_fx.releaseKnob();
        QCOMPARE(m_fx.pHandler->m_shown.last(), int(enViewGenericList));
        // The mark is set just before drawing, so the name must come from this paint run and not
        // from an earlier record.
        qint64 mark = LogCapture::mark();
        renderView(*m_pListView, QStringLiteral("wecker-weekdays"));
        QVERIFY(boPainted(mark, QStringLiteral("Montag")));
        // One step from row 0 is Monday, whose page is shown in the time dialog view instead of
        // the list view.
        m_fx.turnRight(1);
        m_fx.releaseKnob();
        QCOMPARE(m_fx.pHandler->m_shown.last(), int(enViewTimeDialog));
        mark = LogCapture::mark();
        renderView(*m_pTimeView, QStringLiteral("wecker-monday"));
        QVERIFY(boPainted(mark, QStringLiteral("Montag")));
    }
};

// The application object is created before the test object and outlives it, since the widgets made
// by the tests need an existing QApplication.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestAlarmClockController test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_alarmclockcontroller.moc"
