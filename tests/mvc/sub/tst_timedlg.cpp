/*
 * Drives the time dialog page with knob and menu events and checks what it displays, what it
 * writes to the master and how often it repaints. Before each test, init builds a stand with a
 * master and registers a new page; open then puts time and format into the master and activates
 * the page. From there tests send events, ask the master for display keys and look at the recorded
 * writes. Time is read from and written to key 12501 in milliseconds since midnight, the format is
 * read from 12502, and 12506 receives the index of a chosen function entry.
 */
#include <QTest>
#include <QTimer>

#include "mvc/sub/LuTimeSubController.h"
#include "mvc/sub/tst_timedlg_master.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "support/ViewTestSupport.h"

namespace {
// Page keys for the master; cMissingKey is deliberately left unregistered. cNameKey is the value
// key that holds the dialog's name.
enum : int { cPageKey = 5, cOtherKey = 7, cMissingKey = 9, cNameKey = 12500 };
// Short names let an event list read like a script. {K, R, K} on a fresh page means: start editing
// the left field, turn right once, confirm. A leading R moves the focus to the next field first.
enum : int { L = 1006, R = 1007, K = 1303, M = 1305 };

// Converts to the unit of key 12501, for example 00:45 to 2700000.
int msecs(const QTime& t)
{
    return t.msecsSinceStartOfDay();
}
}

class tst_timedlg : public QObject
{
    Q_OBJECT

private:
    // The stand contains the master, and m_pMaster merely points into it. These pointers are valid
    // from init to cleanup.
    PageStand* m_pStand = nullptr;
    PageMaster* m_pMaster = nullptr;
    QLuTimeSubController* m_pPage = nullptr;

    // Both values must be in the master before the activation, since the page takes over and
    // clamps the time at that moment. A failing QVERIFY returns from this helper only; the calling
    // test continues.
    void open(const QTime& time, int format)
    {
        m_pMaster->m_values.insert(12501, msecs(time));
        m_pMaster->m_values.insert(12502, format);
        QVERIFY(m_pMaster->activateSubController(cPageKey, false));
    }
    // Field 0 is the left, 1 the middle and 2 the right one. Hidden digits come back as an empty
    // string.
    QString digits(int field) const { return m_pMaster->ask(15802, field).toString(); }
    // Joins the outer fields only, which is enough for the two-field formats; format 3 also has a
    // middle field.
    QString shown() const { return digits(0) + QLatin1Char(':') + digits(2); }

private slots:
    void initTestCase() { LogCapture::install(); }

    // Qt Test calls this before each data row as well, so limits and entries set in one row cannot
    // leak into the next.
    void init()
    {
        m_pStand = new PageStand(enViewTimeDialog, cNameKey, QStringLiteral("Schaltzeit"));
        m_pMaster = &m_pStand->m_master;
        m_pMaster->m_values.insert(3001, QStringLiteral("Tage"));
        m_pMaster->m_values.insert(3002, QStringLiteral("Aus"));
        m_pMaster->m_takes << 12506;
        m_pPage = new QLuTimeSubController(m_pMaster, -1, cNameKey);
        QVERIFY(m_pMaster->registerSubController(cPageKey, m_pPage));
    }

    void cleanup() { delete m_pStand; }

    // Each row gives format, limits, start time, event script and the one time that must be
    // written. Format 0 shows hours and minutes, 1 the same on a 12-hour clock, 2 total minutes
    // and seconds, 3 hours, minutes and seconds.
    void stepAndConfirm_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QTime>("minTime");
        QTest::addColumn<QTime>("maxTime");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QList<int>>("events");
        QTest::addColumn<QTime>("written");
        const QTime lo(0, 0);
        const QTime hi(23, 59, 59, 999);
        QTest::newRow("hour 23 right wraps to 0")
            << 0 << lo << hi << QTime(23, 45) << QList<int>{K, R, K} << QTime(0, 45);
        QTest::newRow("hour 0 left wraps to 23")
            << 0 << lo << hi << QTime(0, 45) << QList<int>{K, L, K} << QTime(23, 45);
        // The first R moves to the minutes. 59 turns to 0 without a carry, so 23:59 becomes 23:00
        // and not 00:00.
        QTest::newRow("minute 59 right stays in the hour")
            << 0 << lo << hi << QTime(23, 59) << QList<int>{R, K, R, K} << QTime(23, 0);
        // One hour after 5:30 would be 6:30, beyond the limit hour 5, so the step goes round to
        // hour 0 and keeps the 30 minutes.
        QTest::newRow("limited hour right to the lower hour")
            << 0 << QTime(0, 1) << QTime(5, 59) << QTime(5, 30) << QList<int>{K, R, K} << QTime(0, 30);
        QTest::newRow("limited hour left to the upper hour")
            << 0 << QTime(0, 1) << QTime(5, 59) << QTime(0, 30) << QList<int>{K, L, K} << QTime(5, 30);
        // One minute below 00:01 is 00:00, which is under the lower limit; the step goes to the
        // top of the same hour, 00:59.
        QTest::newRow("limited minute below the bottom wraps to 59")
            << 0 << QTime(0, 1) << QTime(5, 59) << QTime(0, 1) << QList<int>{R, K, L, K} << QTime(0, 59);
        // Hour 5 itself is allowed, but 5:45 is too late. The result is cut to 5:30 instead of
        // going round to hour 0.
        QTest::newRow("hour step clamped to the upper limit")
            << 0 << lo << QTime(5, 30) << QTime(4, 45) << QList<int>{K, R, K} << QTime(5, 30);
        // Format 0 has no seconds field, so 10:20:30 becomes 11:20:00. In format 3 the seconds
        // survive an hour step.
        QTest::newRow("a step drops the seconds")
            << 0 << lo << hi << QTime(10, 20, 30) << QList<int>{K, R, K} << QTime(11, 20);
        // Only the display is in 12 hours: 11:05 goes over 12:05 to 13:05, not to 1:05.
        QTest::newRow("12-hour clock steps 24 hours")
            << 1 << lo << hi << QTime(11, 5) << QList<int>{K, R, R, K} << QTime(13, 5);
        // 1:39 is 99 minutes, the highest value of two digits, and the next step starts again at
        // 0.
        QTest::newRow("total minutes 99 right to 0")
            << 2 << lo << hi << QTime(1, 39, 0) << QList<int>{K, R, K} << QTime(0, 0, 0);
        // Minute 59 plus one is 60, stored as 1:00 with the 10 seconds kept. Here the hour does
        // change, unlike in the formats with an hour field.
        QTest::newRow("total minutes run across the hour")
            << 2 << lo << hi << QTime(0, 59, 10) << QList<int>{K, R, K} << QTime(1, 0, 10);
        QTest::newRow("total minutes 0 left to the limit's 99")
            << 2 << lo << hi << QTime(0, 0, 10) << QList<int>{K, L, K} << QTime(1, 39, 10);
        QTest::newRow("seconds below the lower limit wrap to 59")
            << 2 << QTime(0, 0, 5) << hi << QTime(0, 0, 5) << QList<int>{R, K, L, K} << QTime(0, 0, 59);
        // At 0:10 the upper limit allows seconds up to 30, so the step after 30 goes to 0, not to
        // 31.
        QTest::newRow("seconds at the limit's minute stop at its second")
            << 2 << lo << QTime(0, 10, 30) << QTime(0, 10, 30) << QList<int>{R, K, R, K} << QTime(0, 10, 0);
        QTest::newRow("middle minutes wrap within the hour")
            << 3 << lo << hi << QTime(10, 59, 30) << QList<int>{R, K, R, K} << QTime(10, 0, 30);
        QTest::newRow("seconds wrap within the minute")
            << 3 << lo << hi << QTime(10, 20, 59) << QList<int>{R, R, K, R, K} << QTime(10, 20, 0);
        QTest::newRow("hours of three fields")
            << 3 << lo << hi << QTime(22, 20, 59) << QList<int>{K, R, K} << QTime(23, 20, 59);
        // 7:00 is cut to 5:59 on opening. Two presses without a turn still write once, and they
        // write the cut value.
        QTest::newRow("master time clamped at activation")
            << 0 << lo << QTime(5, 59) << QTime(7, 0) << QList<int>{K, K} << QTime(5, 59);
    }

    void stepAndConfirm()
    {
        QFETCH(int, format);
        QFETCH(QTime, minTime);
        QFETCH(QTime, maxTime);
        QFETCH(QTime, start);
        QFETCH(QList<int>, events);
        QFETCH(QTime, written);
        // The limits have to be set before open, because the master's time is clamped on
        // activation.
        m_pPage->setMinTime(minTime);
        m_pPage->setMaxTime(maxTime);
        open(start, format);
        for (int type : events)
            QVERIFY(m_pMaster->send(type));
        const QList<sWrite_t> writes = m_pMaster->writesOf(12501);
        // Also protects the lines below: first() must not be called on an empty list, and a
        // failing QCOMPARE leaves the function.
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.first().value.toInt(), msecs(written));
        QCOMPARE(writes.first().sel, cNoSelector);
        QVERIFY(!blinkTimer(m_pPage)->isActive());
    }

    // The format lowers a higher upper limit for good; a lower one stays.
    void totalMinutesLimit()
    {
        open(QTime(1, 39, 30), 2);
        QCOMPARE(digits(0), QStringLiteral("99"));
        // R moves to the seconds, then K, R, K turns 30 into 31. The limit for this format
        // therefore lies above 1:39:30 and leaves room for the seconds of minute 99.
        m_pMaster->sendAll({R, K, R, K});
        QCOMPARE(m_pMaster->writesOf(12501).last().value.toInt(), msecs(QTime(1, 39, 31)));
        // Key -1 closes the dialog, so the following open is a separate activation of the same
        // page object.
        m_pMaster->activateSubController(-1, false);
        // The limit stays lowered even when the dialog is opened with another format.
        open(QTime(23, 0), 0);
        QCOMPARE(shown(), QStringLiteral("01:39"));
    }

    void cancelRestoresMasterValue()
    {
        m_pMaster->m_takes << 12501;
        open(QTime(10, 15), 0);
        // Confirms the hour, taking 10:15 to 11:15. This is the only write expected in the whole
        // sequence up to the cancel.
        m_pMaster->sendAll({K, R, K});
        QCOMPARE(shown(), QStringLiteral("11:15"));
        // Moves to the minutes and turns twice without confirming: the display runs ahead to 11:17
        // while the master still has 11:15.
        m_pMaster->sendAll({R, K, R, R});
        QCOMPARE(shown(), QStringLiteral("11:17"));
        QVERIFY(blinkTimer(m_pPage)->isActive());
        // During editing M only cancels: the field keeps the focus, the blinking stops and the
        // page remains active. It takes an M outside editing to leave the page.
        QVERIFY(m_pMaster->send(M));
        // The master's value holds the confirmed hour.
        QCOMPARE(shown(), QStringLiteral("11:15"));
        QCOMPARE(m_pMaster->writesOf(12501).size(), 1);
        QCOMPARE(m_pStand->focusedField(), 2);
        QVERIFY(!blinkTimer(m_pPage)->isActive());
        QCOMPARE(m_pMaster->pGetActiveSubController(), m_pPage);
        // A cancel does not clamp: the master's value comes back as it is.
        m_pPage->setMaxTime(QTime(5, 0));
        m_pMaster->sendAll({K, M});
        QCOMPARE(shown(), QStringLiteral("11:15"));
    }

    // A field of -1 means that an entry has the focus, and selected of -1 that none has. The
    // repaint column counts real focus moves; an event without effect must not repaint.
    void navigation_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QList<int>>("events");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("repaints");
        QTest::newRow("left on the left field does nothing") << 0 << 0 << QList<int>{L} << 0 << -1 << 0;
        // With two fields the focus jumps from 0 to 2, as field 1 exists only in the three-field
        // format.
        QTest::newRow("two fields: right to minutes") << 0 << 0 << QList<int>{R} << 2 << -1 << 1;
        QTest::newRow("right on minutes without entries") << 0 << 0 << QList<int>{R, R} << 2 << -1 << 1;
        QTest::newRow("back to hours") << 1 << 0 << QList<int>{R, L} << 0 << -1 << 2;
        QTest::newRow("three fields: middle") << 3 << 0 << QList<int>{R} << 1 << -1 << 1;
        QTest::newRow("three fields: right field") << 3 << 0 << QList<int>{R, R} << 2 << -1 << 2;
        QTest::newRow("three fields: left to middle") << 3 << 0 << QList<int>{R, R, L} << 1 << -1 << 3;
        // With three fields the entries are left out, so the third R finds nothing further and the
        // count stays at 2.
        QTest::newRow("three fields: entries not drawn, not reached") << 3 << 2 << QList<int>{R, R, R} << 2 << -1 << 2;
        QTest::newRow("entries: first selected") << 0 << 2 << QList<int>{R, R} << -1 << 0 << 2;
        QTest::newRow("entries: second") << 0 << 2 << QList<int>{R, R, R} << -1 << 1 << 3;
        QTest::newRow("entries: no third") << 0 << 2 << QList<int>{R, R, R, R} << -1 << 1 << 3;
        // The path is minutes, entry 0, entry 1, entry 0, minutes: five moves, five repaints.
        QTest::newRow("entries: left back to minutes") << 0 << 2 << QList<int>{R, R, R, L, L} << 2 << -1 << 5;
        QTest::newRow("presses taken without effect") << 0 << 2 << QList<int>{1302, 1304} << 0 << -1 << 0;
    }

    void navigation()
    {
        QFETCH(int, format);
        QFETCH(int, entries);
        QFETCH(QList<int>, events);
        QFETCH(int, field);
        QFETCH(int, selected);
        QFETCH(int, repaints);
        for (int i = 0; i < entries; ++i)
            m_pPage->addFunctionIcon(3001 + i, enPix_t(12001 + i), -1);
        open(QTime(8, 30), format);
        // Taken after opening, so the repaints of the activation do not count.
        const int before = m_pStand->repaints();
        for (int type : events)
            QVERIFY(m_pMaster->send(type));
        QCOMPARE(m_pStand->focusedField(), field);
        QCOMPARE(m_pStand->repaints() - before, repaints);
        QCOMPARE(m_pMaster->ask(15806).toInt(), entries);
        for (int i = 0; i < entries; ++i) {
            // 56 marks the selected entry, 42 the others.
            QCOMPARE(m_pMaster->ask(15807, i).toInt(), i == selected ? 56 : 42);
            QCOMPARE(m_pMaster->ask(15808, i).toInt(), 12001 + i);
        }
        // An index just past the last entry yields 0 instead of an icon.
        QCOMPARE(m_pMaster->ask(15808, entries).toInt(), 0);
        QVERIFY(m_pMaster->writesOf(12501).isEmpty());
    }

    void fourthEntryDropped()
    {
        for (int i = 0; i < 4; ++i)
            m_pPage->addFunctionIcon(3001, enPix_t(12001 + i), -1);
        open(QTime(8, 30), 0);
        // Three entries is the maximum. The first three stay in place, as icon 12003 at index 2
        // shows, and the fourth is ignored.
        QCOMPARE(m_pMaster->ask(15806).toInt(), 3);
        QCOMPARE(m_pMaster->ask(15808, 2).toInt(), 12003);
    }

    void entryReportsOnly()
    {
        m_pPage->addFunctionIcon(3001, enPix_t(12001), -1);
        m_pPage->addFunctionIcon(3002, enPix_t(12002), -1);
        open(QTime(8, 30), 0);
        // Minutes, entry 0, entry 1: the second entry is selected, and its text "Aus" becomes the
        // hint.
        m_pMaster->sendAll({R, R, R});
        QCOMPARE(m_pMaster->ask(15803).toString(), QStringLiteral("Aus"));
        const int before = m_pStand->repaints();
        QVERIFY(m_pMaster->send(K));
        QCOMPARE(m_pMaster->writesOf(12506).size(), 1);
        // What is reported is the entry's index, not its text key 3002 or its icon. With page key
        // -1 nothing else happens: no repaint, no page change, and the entry stays selected.
        QCOMPARE(m_pMaster->writesOf(12506).first().value.toInt(), 1);
        QCOMPARE(m_pStand->repaints(), before);
        QCOMPARE(m_pMaster->pGetActiveSubController(), m_pPage);
        QCOMPARE(m_pMaster->ask(15807, 1).toInt(), 56);
    }

    void entryOpensPage()
    {
        OtherPage* pOther = new OtherPage(m_pMaster);
        QVERIFY(m_pMaster->registerSubController(cOtherKey, pOther));
        m_pPage->addFunctionIcon(3001, enPix_t(12001), cOtherKey);
        open(QTime(8, 30), 0);
        m_pMaster->sendAll({R, R});
        // An entry that opens a page shows the dialog mark.
        QCOMPARE(m_pMaster->ask(15803).toString(), QStringLiteral("Tage..."));
        const int before = m_pStand->repaints();
        QVERIFY(m_pMaster->send(K));
        // The index is reported for an entry with a page too; opening the page comes in addition
        // to the write.
        QCOMPARE(m_pMaster->writesOf(12506).first().value.toInt(), 0);
        QCOMPARE(m_pMaster->pGetActiveSubController(), pOther);
        QCOMPARE(pOther->m_iActivated, 1);
        // The opened page is titled with the bare entry text, without the dots of the hint.
        QCOMPARE(pOther->title(), QStringLiteral("Tage"));
        QCOMPARE(m_pStand->repaints(), before + 1);
        // Back from the page, the entry is still selected.
        m_pMaster->activateSubController(cPageKey, true);
        QCOMPARE(m_pMaster->ask(15807, 0).toInt(), 56);
        QCOMPARE(m_pStand->focusedField(), -1);
    }

    // A key that names no page: the look-up's record, nothing titled, nothing opened.
    void entryWithMissingPage()
    {
        m_pPage->addFunctionIcon(3001, enPix_t(12001), cMissingKey);
        open(QTime(8, 30), 0);
        m_pMaster->sendAll({R, R});
        m_pStand->checkMissingPageChosen(m_pPage, 12506, cMissingKey);
        // The key must not reach the master as a state either, since no page could be shown for
        // it.
        QVERIFY(!m_pMaster->m_states.contains(cMissingKey));
    }

    void menuLeaves()
    {
        open(QTime(8, 30), 0);
        // Moves the focus without starting to edit, so the M that follows leaves the page instead
        // of cancelling. As the page has parent key -1, no page is active afterwards.
        QVERIFY(m_pMaster->send(R));
        QVERIFY(m_pMaster->send(M));
        QCOMPARE(m_pMaster->pGetActiveSubController(), nullptr);
        QCOMPARE(m_pMaster->m_iNoSubActive, 1);
        QCOMPARE(updatesOf(m_pStand->services(), enViewTitleLine, 100), 1);
        QVERIFY(m_pMaster->writesOf(12501).isEmpty());
    }

    void blinkHidesEditedDigits()
    {
        open(QTime(8, 30), 3);
        // R goes to the middle field and K starts editing it, so only the minutes may blink.
        m_pMaster->sendAll({R, K});
        QTimer* pTimer = blinkTimer(m_pPage);
        QVERIFY(pTimer->isActive());
        QCOMPARE(pTimer->interval(), 500);
        QCOMPARE(m_pMaster->ask(15803).toString(), QStringLiteral("OK"));
        const int before = m_pStand->repaints();
        blink(m_pPage);
        QCOMPARE(m_pStand->repaints(), before + 1);
        // Only the edited field goes blank; the hours stay readable. The focus attribute of field
        // 1 also stays while its digits are hidden.
        QCOMPARE(digits(1), QString());
        QCOMPARE(digits(0), QStringLiteral("08"));
        QCOMPARE(m_pMaster->ask(18065, 1).toInt(), int(enPixAttributFoc));
        blink(m_pPage);
        QCOMPARE(digits(1), QStringLiteral("30"));
        // The third timeout hides the digits again, so the turn and the confirm below happen while
        // nothing is visible.
        blink(m_pPage);
        // A turn while hidden changes the value; a confirm shows it at once.
        QVERIFY(m_pMaster->send(R));
        QVERIFY(m_pMaster->send(K));
        QCOMPARE(digits(1), QStringLiteral("31"));
        QVERIFY(!pTimer->isActive());
    }

    void deactivatedWhileEditing()
    {
        open(QTime(8, 30), 0);
        // Leaves the minutes at an unconfirmed 31, so the reopened dialog can show whether that
        // value was dropped.
        m_pMaster->sendAll({R, K, R});
        QVERIFY(blinkTimer(m_pPage)->isActive());
        m_pMaster->resumeSubController();
        // The next timeout ends the blinking.
        blink(m_pPage);
        QVERIFY(!blinkTimer(m_pPage)->isActive());
        open(QTime(8, 30), 0);
        // The focused field survives closing, but the editing does not: the hint asks to change
        // the minutes instead of showing "OK", and the master's 08:30 is back. Only reset()
        // returns to the left field.
        QCOMPARE(m_pStand->focusedField(), 2);
        QCOMPARE(m_pMaster->ask(15803).toString(), QStringLiteral("Minute ändern"));
        QCOMPARE(shown(), QStringLiteral("08:30"));
        m_pPage->reset();
        QCOMPARE(m_pStand->focusedField(), 0);
    }

    void fieldTexts_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QStringList>("texts");
        // units 0..2, digits 0..2, am/pm, three fields, hint on the left field
        QTest::newRow("24 hours") << 0 << QTime(13, 5, 7)
                                  << QStringList{"hh", "mm", "mm", "13", "05", "05", "", "false", "Stunde ändern"};
        // 13 is shown as 01 pm. The two edge cases follow: hour 0 is shown as 12 am and hour 12 as
        // 12 pm.
        QTest::newRow("12 hours pm") << 1 << QTime(13, 5)
                                     << QStringList{"hh", "mm", "mm", "01", "05", "05", "pm", "false", "Stunde ändern"};
        QTest::newRow("12 hours after midnight")
            << 1 << QTime(0, 30) << QStringList{"hh", "mm", "mm", "12", "30", "30", "am", "false", "Stunde ändern"};
        QTest::newRow("12 hours noon") << 1 << QTime(12, 0) << QStringList{"hh", "mm", "mm",    "12",           "00",
                                                                           "00", "pm", "false", "Stunde ändern"};
        // 1:05:09 gives 65 total minutes on the left, while the middle field still holds the
        // minute within the hour, 05.
        QTest::newRow("minutes and seconds")
            << 2 << QTime(1, 5, 9) << QStringList{"mm", "mm", "ss", "65", "05", "09", "", "false", "Minute ändern"};
        QTest::newRow("minutes below ten")
            << 2 << QTime(0, 5, 9) << QStringList{"mm", "mm", "ss", "05", "05", "09", "", "false", "Minute ändern"};
        QTest::newRow("three fields") << 3 << QTime(1, 5, 9)
                                      << QStringList{"hh", "mm", "ss", "01", "05", "09", "", "true", "Stunde ändern"};
    }

    // Collects nine texts in exactly the order of the rows and compares them as one list, so a new
    // column has to be added at the same position in both places.
    void fieldTexts()
    {
        QFETCH(int, format);
        QFETCH(QTime, time);
        QFETCH(QStringList, texts);
        open(time, format);
        QStringList got;
        for (int field = 0; field < 3; ++field)
            got << m_pMaster->ask(15801, field).toString();
        for (int field = 0; field < 3; ++field)
            got << digits(field);
        // The three-field flag is a bool, which QVariant turns into "true" or "false"; the rows
        // therefore hold words.
        got << m_pMaster->ask(15804).toString() << m_pMaster->ask(15805).toString() << m_pMaster->ask(15803).toString();
        QCOMPARE(got, texts);
    }

    void wrongSelectorsAndFormat()
    {
        open(QTime(8, 30), 0);
        // count() is given this mark so that earlier log entries are left out.
        qint64 mark = LogCapture::mark();
        // Valid selectors are 0 to 2. One beyond either end gives an invalid variant and one log
        // entry, but under different log items depending on the key.
        QVERIFY(!m_pMaster->ask(18065, 3).isValid());
        QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError,
                                   QStringLiteral("DEV_ERROR: wrong sub-key 3 (key 18065)")),
                 1);
        QVERIFY(!m_pMaster->ask(15801, -1).isValid());
        QCOMPARE(
            LogCapture::count(mark, enLogItemController, enLogModeError, QStringLiteral("unbekannter _SubSelector -1")),
            1);
        m_pMaster->activateSubController(-1, false);
        open(QTime(8, 30), 7);
        // A new mark after opening leaves out whatever the activation itself logged about format
        // 7.
        mark = LogCapture::mark();
        QVERIFY(!m_pMaster->ask(15802, 0).isValid());
        m_pMaster->sendAll({K, R, K});
        QCOMPARE(
            LogCapture::count(mark, enLogItemController, enLogModeError, QStringLiteral("unbekanntes Zeitformat 7")),
            2);
        // With an unknown format the turn changes nothing, yet the confirm still writes the
        // unchanged 8:30.
        QCOMPARE(m_pMaster->writesOf(12501).first().value.toInt(), msecs(QTime(8, 30)));
    }

    void titleAndStatus()
    {
        open(QTime(8, 30), 0);
        QCOMPARE(m_pMaster->ask(18042).toString(), QStringLiteral("Schaltzeit"));
        QCOMPARE(m_pMaster->ask(18020).toInt(), 0);
        QCOMPARE(m_pMaster->ask(18021).toInt(), 0);
        QCOMPARE(m_pMaster->ask(18022).toString(), QString());
        m_pMaster->m_values.insert(12503, QStringLiteral("Weckzeit"));
        m_pMaster->m_values.insert(12504, 3027);
        m_pMaster->m_values.insert(12505, int(enPixAttributFoc));
        // The switches work on the open page: the next request already takes the title from 12503,
        // the icon from 12504 and its attribute from 12505, without a new activation.
        m_pPage->setTitleFromMaster(true);
        m_pPage->setStatusIconFromMaster(true);
        QCOMPARE(m_pMaster->ask(18042).toString(), QStringLiteral("Weckzeit"));
        QCOMPARE(m_pMaster->ask(18020).toInt(), 3027);
        QCOMPARE(m_pMaster->ask(18021).toInt(), int(enPixAttributFoc));
        QCOMPARE(m_pPage->enGetView(), enViewTimeDialog);
    }

    // Values from the settings file arrive as texts.
    void masterValuesAsTexts()
    {
        // Does not use open(), which would store integers. 9:45 is the text "35100000" here, and
        // both it and the format "3" must be converted to numbers by the page.
        m_pMaster->m_values.insert(12501, QString::number(msecs(QTime(9, 45))));
        m_pMaster->m_values.insert(12502, QStringLiteral("3"));
        QVERIFY(m_pMaster->activateSubController(cPageKey, false));
        QCOMPARE(m_pMaster->ask(15805).toBool(), true);
        QCOMPARE(digits(0) + digits(1), QStringLiteral("0945"));
    }
};

QTEST_MAIN(tst_timedlg)
#include "tst_timedlg.moc"
