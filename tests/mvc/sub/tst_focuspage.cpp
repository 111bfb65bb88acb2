/*
 * Drives a page of icon entries through a test master and checks its cursor, the choice it writes,
 * the page it opens or leaves, and how often the view is repainted. init builds a fresh stand with
 * the page under cPageKey and a second page under cOtherKey. open then adds three entries and
 * activates the page, and a test that needs other entries adds its own and activates by hand.
 * Events go in through the master, and the page's state is read back through the master by numeric
 * value keys, with an index for values that belong to one entry.
 */
#include <QTest>

#include "mvc/sub/LuGenericFocusSubController.h"
#include "mvc/sub/tst_timedlg_master.h"
#include "mvc/view/LuGenericFocusDlgView.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "support/ViewTestSupport.h"

namespace {
// No page is registered under cMissingKey, so an entry with that value has a target that cannot be
// found. cNameKey goes to both the stand and the page, and it supplies the text that 18042
// answers.
enum : int { cPageKey = 6, cOtherKey = 8, cMissingKey = 9, cNameKey = 12800 };
// Event numbers as send takes them. In the tests below R moves the cursor one entry on, L one
// back, K chooses the focused entry and M leaves the page.
enum : int { L = 1006, R = 1007, K = 1303, M = 1305 };
}

class tst_focuspage : public QObject
{
    Q_OBJECT

private:
    PageStand* m_pStand = nullptr;
    PageMaster* m_pMaster = nullptr;
    QLuGenericFocusSubController* m_pPage = nullptr;
    OtherPage* m_pOther = nullptr;

    // Finds the focused entry by its icon size: 18062 gives the number of entries, and 18064
    // answers 56 for the focused one and 42 for the others. After one turn right, index 0 answers
    // 42 and index 1 answers 56, so the result is 1. With no entries the loop does not run and the
    // result is -1.
    int cursor() const
    {
        for (int i = 0; i < m_pMaster->ask(18062).toInt(); ++i)
            if (m_pMaster->ask(18064, i).toInt() == 56)
                return i;
        return -1;
    }
    // Entries: report only, a page, leave.
    void open()
    {
        // The text keys must run on from 3001 in entry order, because turns() computes the
        // expected text from 3001 plus the cursor.
        m_pPage->addElement(3001, enPixFocusAlarmClock, QLuGenericFocusSubController::cEntryReportOnly);
        m_pPage->addElement(3002, enPixFocusChooseDay, cOtherKey);
        m_pPage->addElement(3003, enPixFocusCentralOff, QLuGenericFocusSubController::cEntryLeave);
        QVERIFY(m_pMaster->activateSubController(cPageKey, false));
    }

private slots:
    void initTestCase() { LogCapture::install(); }

    // Qt Test calls this before each test function and before each data row, so no cursor or
    // recorded write carries over from one row to the next.
    void init()
    {
        m_pStand = new PageStand(enViewGenericFocusDlg, cNameKey, QStringLiteral("Funktionen"));
        m_pMaster = &m_pStand->m_master;
        m_pMaster->m_values.insert(3001, QStringLiteral("Melden"));
        m_pMaster->m_values.insert(3002, QStringLiteral("Tage"));
        m_pMaster->m_values.insert(3003, QStringLiteral("Zurück"));
        m_pMaster->m_values.insert(3004, QStringLiteral("Fehlt"));
        // 12805 serves in both directions: the page takes its cursor from it on activation and
        // writes the chosen index to it on release. With 0 here the page starts on its first
        // entry.
        m_pMaster->m_values.insert(12805, 0u);
        m_pMaster->m_takes << 12805;
        m_pPage = new QLuGenericFocusSubController(m_pMaster, -1, cNameKey);
        QVERIFY(m_pMaster->registerSubController(cPageKey, m_pPage));
        m_pOther = new OtherPage(m_pMaster);
        QVERIFY(m_pMaster->registerSubController(cOtherKey, m_pOther));
    }

    // The tests delete nothing but the stand. The master pointer refers to a member of the stand,
    // so it must not be used after this.
    void cleanup() { delete m_pStand; }

    void turns_data()
    {
        QTest::addColumn<QList<int>>("events");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("repaints");
        QTest::newRow("left on the first does nothing") << QList<int>{L} << 0 << 0;
        QTest::newRow("right") << QList<int>{R} << 1 << 1;
        QTest::newRow("right on the last does nothing") << QList<int>{R, R, R} << 2 << 2;
        // The turns go 0, 1, 2, stay at 2, then back to 1. Three of the four move the cursor,
        // which gives three repaints.
        QTest::newRow("back") << QList<int>{R, R, R, L} << 1 << 3;
        QTest::newRow("presses taken") << QList<int>{1302, 1304} << 0 << 0;
    }

    void turns()
    {
        QFETCH(QList<int>, events);
        QFETCH(int, cursor);
        QFETCH(int, repaints);
        open();
        // Taken after open(), so that repaints caused by the activation are not counted as turns.
        const int before = m_pStand->repaints();
        for (int type : events)
            QVERIFY(m_pMaster->send(type));
        // The fetched variable cursor hides the method of the same name, hence the explicit this.
        QCOMPARE(this->cursor(), cursor);
        QCOMPARE(m_pStand->repaints() - before, repaints);
        QCOMPARE(m_pMaster->ask(18060).toString(), m_pMaster->m_values.value(3001 + cursor).toString());
    }

    void activationCursor_data()
    {
        QTest::addColumn<QVariant>("master");
        QTest::addColumn<int>("cursor");
        QTest::newRow("an entry") << QVariant(2u) << 2;
        // Index 7 lies beyond the three entries, so the cursor stays at 1, where the turn before
        // the second activation left it.
        QTest::newRow("no such entry: kept") << QVariant(7u) << 1;
        QTest::newRow("as text") << QVariant(QStringLiteral("2")) << 2;
    }

    void activationCursor()
    {
        QFETCH(QVariant, master);
        QFETCH(int, cursor);
        open();
        // Puts the cursor on 1, which differs from the start value 0 and from the valid master
        // value 2. Each data row can thus tell a kept cursor from a newly read one.
        QVERIFY(m_pMaster->send(R));
        m_pMaster->activateSubController(-1, false);
        m_pMaster->m_values.insert(12805, master);
        QVERIFY(m_pMaster->activateSubController(cPageKey, false));
        QCOMPARE(this->cursor(), cursor);
    }

    void reportOnly()
    {
        open();
        const int before = m_pStand->repaints();
        QVERIFY(m_pMaster->send(K));
        QCOMPARE(m_pMaster->writesOf(12805).size(), 1);
        // The written value is the zero-based index of the entry, not its text key or its target.
        QCOMPARE(m_pMaster->writesOf(12805).first().value, QVariant(0));
        QCOMPARE(m_pMaster->pGetActiveSubController(), m_pPage);
        QCOMPARE(m_pStand->repaints(), before);
    }

    void entryOpensPage()
    {
        open();
        QVERIFY(m_pMaster->send(R));
        const int before = m_pStand->repaints();
        QVERIFY(m_pMaster->send(K));
        // The choice is written for an entry that opens a page too, not just for one that reports.
        QCOMPARE(m_pMaster->writesOf(12805).first().value, QVariant(1));
        QCOMPARE(m_pMaster->pGetActiveSubController(), m_pOther);
        QCOMPARE(m_pOther->m_iActivated, 1);
        QCOMPARE(m_pOther->title(), QStringLiteral("Tage"));
        QCOMPARE(m_pStand->repaints(), before + 1);
    }

    void entryLeaves()
    {
        open();
        // Two turns reach index 2, the leave entry. Its index is still written, although the page
        // closes.
        m_pMaster->sendAll({R, R, K});
        QCOMPARE(m_pMaster->writesOf(12805).first().value, QVariant(2));
        QCOMPARE(m_pMaster->pGetActiveSubController(), nullptr);
        QCOMPARE(m_pMaster->m_iNoSubActive, 1);
        QCOMPARE(updatesOf(m_pStand->services(), enViewTitleLine, 100), 1);
    }

    // A key that names no page: the look-up's record, nothing titled, nothing opened.
    void entryWithMissingPage()
    {
        // open() is not used here, so this is the sole entry and the cursor is on it from the
        // start.
        m_pPage->addElement(3004, enPix_t(12004), cMissingKey);
        QVERIFY(m_pMaster->activateSubController(cPageKey, false));
        m_pStand->checkMissingPageChosen(m_pPage, 12805, cMissingKey);
    }

    void menuLeaves()
    {
        open();
        QVERIFY(m_pMaster->send(R));
        QVERIFY(m_pMaster->send(M));
        QCOMPARE(m_pMaster->pGetActiveSubController(), nullptr);
        QCOMPARE(updatesOf(m_pStand->services(), enViewTitleLine, 100), 1);
        // Neither the turn nor leaving by menu reports a choice.
        QVERIFY(m_pMaster->writesOf(12805).isEmpty());
    }

    void sixthEntryDropped()
    {
        for (int i = 0; i < 5; ++i)
            m_pPage->addElement(3001, enPix_t(12001 + i), -1);
        // Set after the five accepted entries, so the count below covers the sixth one alone.
        const qint64 mark = LogCapture::mark();
        m_pPage->addElement(3001, enPix_t(12010), -1);
        QCOMPARE(LogCapture::count(mark, enLogItemController, enLogModeError,
                                   QStringLiteral("ungleiche Listengrößen oder zuviele Listenelemente")),
                 1);
        QVERIFY(m_pMaster->activateSubController(cPageKey, false));
        QCOMPARE(m_pMaster->ask(18062).toInt(), 5);
        // Index 4 holds the fifth icon, 12001 + 4 = 12005. Index 5 answers 0, so 12010 was not
        // stored.
        QCOMPARE(m_pMaster->ask(18063, 4).toInt(), 12005);
        QCOMPARE(m_pMaster->ask(18063, 5).toInt(), 0);
    }

    void clearElements()
    {
        open();
        // Moves the cursor to 2 first, so that the 0 expected at the end shows that clearing has
        // reset it.
        m_pMaster->sendAll({R, R});
        m_pPage->clearElements();
        QCOMPARE(m_pMaster->ask(18062).toInt(), 0);
        QVERIFY(!m_pMaster->ask(18060).isValid());
        // On an empty page the release is still taken, but there is no index to write.
        QVERIFY(m_pMaster->send(K));
        QVERIFY(m_pMaster->writesOf(12805).isEmpty());
        m_pPage->addElement(3002, enPix_t(12002), -1);
        QCOMPARE(cursor(), 0);
    }

    void viewKeys()
    {
        open();
        QCOMPARE(m_pPage->enGetView(), enViewGenericFocusDlg);
        QCOMPARE(m_pMaster->ask(18042).toString(), QStringLiteral("Funktionen"));
        QCOMPARE(m_pMaster->ask(18020), QVariant(0));
        QCOMPARE(m_pMaster->ask(18021), QVariant(0));
        QCOMPARE(m_pMaster->ask(18022), QVariant(QString()));
        QCOMPARE(m_pMaster->ask(18063, 1).toInt(), int(enPixFocusChooseDay));
        // A negative index is answered with 0, like one past the end.
        QCOMPARE(m_pMaster->ask(18063, -1).toInt(), 0);
        QCOMPARE(m_pMaster->ask(18064, 1).toInt(), 42);
        QVERIFY(m_pMaster->send(R));
        QCOMPARE(m_pMaster->ask(18064, 1).toInt(), 56);
    }

    // The generic focus dialog draws the page: its icons and the focused entry's text.
    void dialogShowsPage()
    {
        m_pMaster->setTopLineValues();
        m_pMaster->m_values.insert(121, true);
        open();
        QVERIFY(m_pMaster->send(R));
        QLuGenericFocusDlgView view(nullptr, enViewGenericFocusDlg);
        view.resize(320, 150);
        view.setController(m_pMaster);
        // Set just before rendering, so that paintedParts sees this one drawing.
        const qint64 mark = LogCapture::mark();
        renderView(view);
        const QList<sPart_t> parts = paintedParts(mark);
        // Detaches the view before the checks, because a failing QCOMPARE returns from the test at
        // once.
        view.clearController();
        QCOMPARE(countOf(parts, "Icon0") + countOf(parts, "Icon1") + countOf(parts, "Icon2"), 3);
        // The focused icon is the large one.
        QCOMPARE(part(parts, "Icon1").rect.width(), 56);
        QCOMPARE(part(parts, "Icon2").rect.width(), 42);
        QCOMPARE(part(parts, "FuncTxt").text, QStringLiteral("Tage"));
    }
};

QTEST_MAIN(tst_focuspage)
#include "tst_focuspage.moc"
