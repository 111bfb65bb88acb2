/*
 * Drives the date page with key events and checks which date it writes to key 12601 of its master.
 * Each test gets a new stand; open() puts the start date into the master's table and activates the
 * page, then events select a field, edit it and confirm or cancel. The displayed state is read
 * back through keys 15901 and 15902. Most blink phases are triggered by hand, so no test has to
 * wait for the timer.
 */
#include <QTest>
#include <QTimer>

#include "mvc/sub/LuDateSubController.h"
#include "mvc/sub/tst_timedlg_master.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "support/ViewTestSupport.h"
#include "util/LuClock.h"
#include "util/LuPixTypes.h"

namespace {
enum : int { cPageKey = 3, cNameKey = 12600 };
// What an event does depends on the state. L and R move between day, month and year until K starts
// editing; then they step the chosen field, and a second K confirms. M leaves the page, or while
// editing only cancels the edit.
enum : int { L = 1006, R = 1007, K = 1303, M = 1305 };
}

class tst_datedlg : public QObject
{
    Q_OBJECT

private:
    PageStand* m_pStand = nullptr;
    PageMaster* m_pMaster = nullptr;
    QLuDateSubController* m_pPage = nullptr;

    // The date has to be in the table before the activation, because that is when the page takes
    // it over.
    void open(const QVariant& date)
    {
        m_pMaster->m_values.insert(12601, date);
        QVERIFY(m_pMaster->activateSubController(cPageKey, false));
    }
    // Joins selectors 0, 1 and 2, which are day, month and year. A field hidden by blinking leaves
    // its piece empty, so "15.12." means the year is hidden.
    QString shown() const
    {
        return m_pMaster->ask(15901, 0).toString() + QLatin1Char('.') + m_pMaster->ask(15901, 1).toString()
            + QLatin1Char('.') + m_pMaster->ask(15901, 2).toString();
    }

private slots:
    void initTestCase() { LogCapture::install(); }

    void init()
    {
        m_pStand = new PageStand(enViewDateDialog, cNameKey, QStringLiteral("Datum"));
        m_pMaster = &m_pStand->m_master;
        m_pPage = new QLuDateSubController(m_pMaster, -1, cNameKey);
        QVERIFY(m_pMaster->registerSubController(cPageKey, m_pPage));
    }

    void cleanup()
    {
        delete m_pStand;
        // The clock is shared by the whole process; the date set in invalidMasterDateStartsToday()
        // would otherwise reach the tests after it.
        LuClock::setOffsetMSecs(0);
    }

    // A step changes one field and wraps inside it without a carry: the day within its month, the
    // month within its year, the year within 2000 to 2099. If the day does not exist in the new
    // month, it drops to the last one. For {R, K, R, K} from 31 Jan 2026, R selects the month, K
    // starts editing, R gives February with day 28 and K writes it.
    void stepAndConfirm_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QList<int>>("events");
        QTest::addColumn<QDate>("written");
        QTest::newRow("31 Jan, month right: end of February")
            << QDate(2026, 1, 31) << QList<int>{R, K, R, K} << QDate(2026, 2, 28);
        QTest::newRow("31 Jan leap year: 29 February")
            << QDate(2028, 1, 31) << QList<int>{R, K, R, K} << QDate(2028, 2, 29);
        QTest::newRow("31 Mar, month left: end of February")
            << QDate(2026, 3, 31) << QList<int>{R, K, L, K} << QDate(2026, 2, 28);
        QTest::newRow("31 Dec, month right: January, same year")
            << QDate(2026, 12, 31) << QList<int>{R, K, R, K} << QDate(2026, 1, 31);
        QTest::newRow("January, month left: December, same year")
            << QDate(2026, 1, 31) << QList<int>{R, K, L, K} << QDate(2026, 12, 31);
        QTest::newRow("1 Mar, day left: 31 Mar") << QDate(2026, 3, 1) << QList<int>{K, L, K} << QDate(2026, 3, 31);
        QTest::newRow("30 Apr, day right: 1 Apr") << QDate(2026, 4, 30) << QList<int>{K, R, K} << QDate(2026, 4, 1);
        QTest::newRow("28 Feb, day right: 1 Feb") << QDate(2026, 2, 28) << QList<int>{K, R, K} << QDate(2026, 2, 1);
        QTest::newRow("day steps twice") << QDate(2026, 5, 10) << QList<int>{K, R, R, K} << QDate(2026, 5, 12);
        // Two rules meet here: 2000 steps left to 2099, and as 2099 is no leap year the 29th
        // becomes the 28th.
        QTest::newRow("29 Feb 2000, year left: 28 Feb 2099")
            << QDate(2000, 2, 29) << QList<int>{R, R, K, L, K} << QDate(2099, 2, 28);
        QTest::newRow("29 Feb 2096, year right: 28 Feb 2097")
            << QDate(2096, 2, 29) << QList<int>{R, R, K, R, K} << QDate(2097, 2, 28);
        QTest::newRow("2099 right: 2000") << QDate(2099, 6, 15) << QList<int>{R, R, K, R, K} << QDate(2000, 6, 15);
        // A year outside the range is not stepped by one but put to the far end: 1995 becomes
        // 2099, and 2150 in the next row becomes 2000.
        QTest::newRow("before 2000, any step: 2099")
            << QDate(1995, 6, 15) << QList<int>{R, R, K, R, K} << QDate(2099, 6, 15);
        QTest::newRow("after 2099, any step: 2000")
            << QDate(2150, 6, 15) << QList<int>{R, R, K, L, K} << QDate(2000, 6, 15);
    }

    void stepAndConfirm()
    {
        QFETCH(QDate, start);
        QFETCH(QList<int>, events);
        QFETCH(QDate, written);
        open(start);
        for (int type : events)
            QVERIFY(m_pMaster->send(type));
        // One write for the whole sequence: the steps stay inside the page and only the confirming
        // K hands the date over.
        const QList<sWrite_t> writes = m_pMaster->writesOf(12601);
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.first().value.toDate(), written);
        QCOMPARE(writes.first().sel, cNoSelector);
        QVERIFY(!blinkTimer(m_pPage)->isActive());
        // After confirming, the hint names the action for the selected field again; during editing
        // it was "OK".
        QCOMPARE(m_pMaster->ask(15902).toString(),
                 m_pStand->focusedField() == 0       ? QStringLiteral("Tag ändern")
                     : m_pStand->focusedField() == 1 ? QStringLiteral("Monat ändern")
                                                     : QStringLiteral("Jahr ändern"));
    }

    // Fields are numbered 0 to 2 and do not wrap at the ends. Only a real move repaints, so {R, R,
    // R} ends on 2 with two repaints, the third R changing nothing. The presses 1302 and 1304 are
    // accepted but neither move nor repaint.
    void navigation_data()
    {
        QTest::addColumn<QList<int>>("events");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("repaints");
        QTest::newRow("left on the day does nothing") << QList<int>{L} << 0 << 0;
        QTest::newRow("right to the month") << QList<int>{R} << 1 << 1;
        QTest::newRow("right to the year") << QList<int>{R, R} << 2 << 2;
        QTest::newRow("right on the year does nothing") << QList<int>{R, R, R} << 2 << 2;
        QTest::newRow("back to the month") << QList<int>{R, R, L} << 1 << 3;
        QTest::newRow("presses taken without effect") << QList<int>{1302, 1304} << 0 << 0;
    }

    void navigation()
    {
        QFETCH(QList<int>, events);
        QFETCH(int, field);
        QFETCH(int, repaints);
        open(QDate(2026, 12, 15));
        // Taken after open(), so repaints from the activation do not count.
        const int before = m_pStand->repaints();
        for (int type : events)
            QVERIFY(m_pMaster->send(type));
        QCOMPARE(m_pStand->focusedField(), field);
        QCOMPARE(m_pStand->repaints() - before, repaints);
        QCOMPARE(shown(), QStringLiteral("15.12.26"));
    }

    void cancelRestoresMasterDate()
    {
        // With 12601 in m_takes the confirmed date lands in m_values, so the master's date moves
        // on to 16 Dec before the cancel.
        m_pMaster->m_takes << 12601;
        open(QDate(2026, 12, 15));
        m_pMaster->sendAll({K, R, K});
        QCOMPARE(m_pMaster->m_values.value(12601).toDate(), QDate(2026, 12, 16));
        // R selects the month, K starts editing and two steps lead from December over January to
        // February, still unwritten.
        m_pMaster->sendAll({R, K, R, R});
        QCOMPARE(shown(), QStringLiteral("16.02.26"));
        QVERIFY(blinkTimer(m_pPage)->isActive());
        // Cancelling returns to the date the master holds now, 16.12.26, not to the 15.12.26 of
        // the opening. The page stays active on the month field and nothing more is written.
        QVERIFY(m_pMaster->send(M));
        QCOMPARE(shown(), QStringLiteral("16.12.26"));
        QCOMPARE(m_pStand->focusedField(), 1);
        QVERIFY(!blinkTimer(m_pPage)->isActive());
        QCOMPARE(m_pMaster->writesOf(12601).size(), 1);
        QCOMPARE(m_pMaster->pGetActiveSubController(), m_pPage);
    }

    // Without an edit in progress the menu event closes the page: the master is told once that no
    // page is active, the title line is refreshed once and no date is written.
    void menuLeaves()
    {
        open(QDate(2026, 12, 15));
        QVERIFY(m_pMaster->send(R));
        QVERIFY(m_pMaster->send(M));
        QCOMPARE(m_pMaster->pGetActiveSubController(), nullptr);
        QCOMPARE(m_pMaster->m_iNoSubActive, 1);
        QCOMPARE(updatesOf(m_pStand->services(), enViewTitleLine, 100), 1);
        QVERIFY(m_pMaster->writesOf(12601).isEmpty());
    }

    void blinkHidesEditedDigits()
    {
        open(QDate(2026, 12, 15));
        m_pMaster->sendAll({R, R, K});
        QCOMPARE(blinkTimer(m_pPage)->interval(), 500);
        QVERIFY(blinkTimer(m_pPage)->isActive());
        QCOMPARE(m_pMaster->ask(15902).toString(), QStringLiteral("OK"));
        const int before = m_pStand->repaints();
        // Each blink switches the edited digits between hidden and shown and costs one repaint.
        blink(m_pPage);
        QCOMPARE(m_pStand->repaints(), before + 1);
        QCOMPARE(shown(), QStringLiteral("15.12."));
        blink(m_pPage);
        QCOMPARE(shown(), QStringLiteral("15.12.26"));
        // Hides the year a second time, so the check after K proves that confirming brings the
        // digits back.
        blink(m_pPage);
        QVERIFY(m_pMaster->send(K));
        QCOMPARE(shown(), QStringLiteral("15.12.26"));
        QVERIFY(!blinkTimer(m_pPage)->isActive());
    }

    // Left while editing: no blinking behind the master's back, and a fresh start next time.
    void deactivationStopsBlinking()
    {
        open(QDate(2026, 12, 15));
        m_pMaster->sendAll({K, R});
        QVERIFY(blinkTimer(m_pPage)->isActive());
        // Calls the slot directly instead of waiting 500 ms for the timer.
        QVERIFY(QMetaObject::invokeMethod(m_pPage, "slotBlinkTimer", Qt::DirectConnection));
        QCOMPARE(m_pMaster->ask(15901, 0).toString(), QString());
        // Takes the page away without K or M, so neither confirming nor cancelling can be what
        // stops the timer.
        m_pMaster->resumeSubController();
        QVERIFY(!blinkTimer(m_pPage)->isActive());
        open(QDate(2026, 12, 15));
        // The edit had moved the day to 16; since it was never confirmed, the page starts again on
        // the day field with 15.
        QCOMPARE(m_pStand->focusedField(), 0);
        QCOMPARE(shown(), QStringLiteral("15.12.26"));
        // The blink phase starts shown on the next edit.
        QVERIFY(m_pMaster->send(K));
        QCOMPARE(m_pMaster->ask(15901, 0).toString(), QStringLiteral("15"));
    }

    void invalidMasterDateStartsToday_data()
    {
        QTest::addColumn<QVariant>("masterDate");
        QTest::newRow("invalid date") << QVariant(QDate());
        QTest::newRow("no answer") << QVariant();
        QTest::newRow("text that is no date") << QVariant(QStringLiteral("morgen"));
    }

    void invalidMasterDateStartsToday()
    {
        QFETCH(QVariant, masterDate);
        // Today is the program's today, not the machine's.
        LuClock::setCurrentDateTime(QDateTime(QDate(2031, 7, 4), QTime(12, 0)));
        // "No answer" has to mean that the key is missing from the table. open() would insert the
        // empty value, so the page is activated directly here.
        if (masterDate.isValid())
            m_pMaster->m_values.insert(12601, masterDate);
        QVERIFY(m_pMaster->activateSubController(cPageKey, false));
        QCOMPARE(shown(), QStringLiteral("04.07.31"));
        // One day step writes 5 July 2031: today is a real starting date for editing, not just a
        // display.
        m_pMaster->sendAll({K, R, K});
        QCOMPARE(m_pMaster->writesOf(12601).first().value.toDate(), QDate(2031, 7, 5));
    }

    // Values from the settings file arrive as texts.
    void masterDateAsText()
    {
        open(QStringLiteral("2027-03-09"));
        QCOMPARE(shown(), QStringLiteral("09.03.27"));
    }

    void keysAndSelectors()
    {
        open(QDate(2026, 12, 15));
        QCOMPARE(m_pPage->enGetView(), enViewDateDialog);
        QCOMPARE(m_pMaster->ask(18042).toString(), QStringLiteral("Datum"));
        QCOMPARE(m_pMaster->ask(18020).toInt(), 0);
        QCOMPARE(m_pMaster->ask(18021).toInt(), 0);
        QCOMPARE(m_pMaster->ask(18022).toString(), QString());
        const qint64 mark = LogCapture::mark();
        // Key 18065 refuses selector 5 with an invalid answer and one logged error; the mark keeps
        // older log entries out of the count.
        QVERIFY(!m_pMaster->ask(18065, 5).isValid());
        QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError,
                                   QStringLiteral("DEV_ERROR: wrong sub-key 5 (key 18065)")),
                 1);
        // The fields end at selector 2, so 3 gets no answer.
        QVERIFY(!m_pMaster->ask(15901, 3).isValid());
    }
};

QTEST_MAIN(tst_datedlg)
#include "tst_datedlg.moc"
