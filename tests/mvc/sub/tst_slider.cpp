/*
 * Checks the slider page from its number handling up to the drawn dialog. A test stores minimum,
 * maximum, step and current value in the master, activates the page and sends knob events; the
 * page answers with writes to the current value, a percentage for the bar and a formatted text.
 * The value type matters throughout, as signed, unsigned, floating and bool ranges each have their
 * own limits, and mixed or unknown types must not produce a step. The last test hangs the real
 * dialog view on the same master and reads from the log what was drawn.
 */
#include <QTest>

#include <climits>

#include "mvc/sub/LuSliderSubController.h"
#include "mvc/sub/tst_timedlg_master.h"
#include "mvc/view/LuDimmDlgView.h"
#include "support/FakeAppServices.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "support/PanelAreas.h"
#include "support/ViewTestSupport.h"

namespace {
// cPageKey is the key the page is registered under and also comes back as the selector of its
// writes. cNameKey holds the title text.
enum : int { cPageKey = 4, cNameKey = 12400 };
// Event numbers as send takes them. In the rows below R raises the value, L lowers it, and K and M
// close the page.
enum : int { L = 1006, R = 1007, K = 1303, M = 1305 };
// The dialog area of the panel.
// The slider page stands in the dialog area.
QSize viewSize(int stretch = 1)
{
    return panelArea(enPanelArea_t::Dialog, stretch);
}
}

class tst_slider : public QObject
{
    Q_OBJECT

private:
    // These objects are built in init and deleted in cleanup, so no value, cache or count carries
    // over from one data row to the next.
    ViewTestStand* m_pStand = nullptr;
    FakeAppServices* m_pApp = nullptr;
    PageMaster* m_pMaster = nullptr;
    QLuDimmSliderSubController* m_pPage = nullptr;

    // The four values have to be stored before the activation, because the page then checks their
    // types and keeps the current value. A failed QVERIFY leaves only this helper, and the test
    // goes on.
    void open(const QVariant& minimum, const QVariant& maximum, const QVariant& step, const QVariant& current)
    {
        m_pMaster->m_values.insert(12401, minimum);
        m_pMaster->m_values.insert(12402, maximum);
        m_pMaster->m_values.insert(12404, step);
        m_pMaster->m_values.insert(12403, current);
        QVERIFY(m_pMaster->activateSubController(cPageKey, false));
    }
    int percent() const { return m_pMaster->ask(19004).toInt(); }
    QString shownText() const { return m_pMaster->ask(18022).toString(); }

private slots:
    void initTestCase() { LogCapture::install(); }

    // Runs before each data row. The two views are registered so that their updates can be counted
    // later, and the page is registered but left inactive, since the tests store their values
    // first.
    void init()
    {
        m_pStand = new ViewTestStand;
        m_pApp = new FakeAppServices;
        m_pApp->m_sysValues.insert(enSysKeyLanguage, QStringLiteral("de_DE"));
        m_pStand->m_pServices->registerView(enViewDimmDlg);
        m_pStand->m_pServices->registerView(enViewTitleLine);
        m_pMaster = new PageMaster;
        m_pMaster->m_values.insert(cNameKey, QStringLiteral("Helligkeit"));
        m_pPage = new QLuDimmSliderSubController(m_pMaster, -1, cNameKey);
        QVERIFY(m_pMaster->registerSubController(cPageKey, m_pPage));
    }

    void cleanup()
    {
        // Torn down in the reverse order of init, so the master goes while the application and
        // view services still exist. The page has no delete of its own here.
        delete m_pMaster;
        delete m_pApp;
        delete m_pStand;
    }

    void steps_data()
    {
        QTest::addColumn<QVariant>("minimum");
        QTest::addColumn<QVariant>("maximum");
        QTest::addColumn<QVariant>("step");
        QTest::addColumn<QVariant>("current");
        QTest::addColumn<QList<int>>("events");
        QTest::addColumn<QVariantList>("writes");
        QTest::addColumn<int>("percent");
        // 95 + 10 is cut to 100. The second turn changes nothing but is still written, so there
        // are as many writes as turns.
        QTest::newRow("int to the maximum, written again")
            << QVariant(0) << QVariant(100) << QVariant(10) << QVariant(95) << QList<int>{R, R}
            << QVariantList{100, 100} << 100;
        QTest::newRow("int to the minimum")
            << QVariant(0) << QVariant(100) << QVariant(10) << QVariant(5) << QList<int>{L} << QVariantList{0} << 0;
        // The percentage is cut, not rounded: (-5 + 20) * 100 / 40 = 37.5 gives 37.
        QTest::newRow("int below zero") << QVariant(-20) << QVariant(20) << QVariant(5) << QVariant(0) << QList<int>{L}
                                        << QVariantList{-5} << 37;
        QTest::newRow("int negative range, middle")
            << QVariant(-20) << QVariant(20) << QVariant(5) << QVariant(0) << QList<int>{} << QVariantList{} << 50;
        // INT_MAX - 5 + 10 does not fit into 32 bits, nor does the width of this range, so the
        // sums need a wider type before the limit is applied.
        QTest::newRow("int near the top of 32 bits")
            << QVariant(INT_MIN) << QVariant(INT_MAX) << QVariant(10) << QVariant(INT_MAX - 5) << QList<int>{R}
            << QVariantList{INT_MAX} << 100;
        // INT_MAX / 2 is just under half, so the cut result is 49. The value times 100 would
        // overflow 32 bits.
        QTest::newRow("int range of 31 bits") << QVariant(0) << QVariant(INT_MAX) << QVariant(1)
                                              << QVariant(INT_MAX / 2) << QList<int>{} << QVariantList{} << 49;
        QTest::newRow("uint 128 of 255") << QVariant(0u) << QVariant(255u) << QVariant(1u) << QVariant(128u)
                                         << QList<int>{} << QVariantList{} << 50;
        // 5 - 10 in unsigned arithmetic would give a huge number and end at the maximum; the step
        // has to stop at 0.
        QTest::newRow("uint does not wrap below 0") << QVariant(0u) << QVariant(255u) << QVariant(10u) << QVariant(5u)
                                                    << QList<int>{L} << QVariantList{0u} << 0;
        // 15 - 10 = 5 does not wrap but lies below the minimum of 10, so 10 is written.
        QTest::newRow("uint to a minimum above 0") << QVariant(10u) << QVariant(255u) << QVariant(10u) << QVariant(15u)
                                                   << QList<int>{L} << QVariantList{10u} << 0;
        // 3000000000 does not fit into a signed 32-bit number, and 100 times that not even into an
        // unsigned one.
        QTest::newRow("uint range of 32 bits") << QVariant(0u) << QVariant(4000000000u) << QVariant(1u)
                                               << QVariant(3000000000u) << QList<int>{} << QVariantList{} << 75;
        QTest::newRow("double three steps") << QVariant(0.0) << QVariant(1.0) << QVariant(0.25) << QVariant(0.0)
                                            << QList<int>{R, R, R} << QVariantList{0.25, 0.5, 0.75} << 75;
        QTest::newRow("double to the maximum") << QVariant(0.0) << QVariant(1.0) << QVariant(0.25) << QVariant(0.9)
                                               << QList<int>{R} << QVariantList{1.0} << 100;
        // For a bool a turn to the right sets true and one to the left sets false, whatever the
        // value was before.
        QTest::newRow("bool on, then kept") << QVariant(false) << QVariant(true) << QVariant(true) << QVariant(false)
                                            << QList<int>{R, R} << QVariantList{true, true} << 100;
        QTest::newRow("bool off") << QVariant(false) << QVariant(true) << QVariant(true) << QVariant(true)
                                  << QList<int>{L} << QVariantList{false} << 0;
        QTest::newRow("above the maximum: full")
            << QVariant(0) << QVariant(100) << QVariant(10) << QVariant(150) << QList<int>{} << QVariantList{} << 100;
        QTest::newRow("below the minimum: empty")
            << QVariant(10) << QVariant(20) << QVariant(1) << QVariant(5) << QList<int>{} << QVariantList{} << 0;
        // 5 - 10 would wrap here and show a full bar, so the value has to be compared with the
        // minimum before subtracting.
        QTest::newRow("uint below the minimum: empty")
            << QVariant(10u) << QVariant(20u) << QVariant(1u) << QVariant(5u) << QList<int>{} << QVariantList{} << 0;
        // The range is 0 wide, so the percentage must not be divided by it. The result is 0, and
        // both turns write 5 again.
        QTest::newRow("minimum equals maximum: empty, steps clamp")
            << QVariant(5) << QVariant(5) << QVariant(1) << QVariant(5) << QList<int>{R, L} << QVariantList{5, 5} << 0;
    }

    void steps()
    {
        QFETCH(QVariant, minimum);
        QFETCH(QVariant, maximum);
        QFETCH(QVariant, step);
        QFETCH(QVariant, current);
        QFETCH(QList<int>, events);
        QFETCH(QVariantList, writes);
        QFETCH(int, percent);
        open(minimum, maximum, step, current);
        // Taken after opening, so the difference further down counts the updates of the turns
        // only.
        const int repaints = updatesOf(*m_pStand->m_pServices, enViewDimmDlg, -1);
        for (int type : events)
            QVERIFY(m_pMaster->send(type));
        const QList<sWrite_t> written = m_pMaster->writesOf(12403);
        QCOMPARE(written.size(), writes.size());
        for (int i = 0; i < writes.size(); ++i) {
            // QVariant treats an int and a uint of the same number as equal, so the type needs a
            // check of its own.
            QCOMPARE(written.at(i).value.typeId(), current.typeId());
            // The comparison is relative and does not work against 0.0, so a double row that
            // expects a write of 0.0 would need another one.
            if (current.typeId() == QMetaType::Double)
                QVERIFY(qFuzzyCompare(written.at(i).value.toDouble(), writes.at(i).toDouble()));
            else
                QCOMPARE(written.at(i).value, writes.at(i));
            QCOMPARE(written.at(i).sel, cPageKey);
        }
        // One repaint per turn, also when the value was already at its limit.
        QCOMPARE(updatesOf(*m_pStand->m_pServices, enViewDimmDlg, -1) - repaints, int(events.size()));
        // The fetched column percent hides the method of that name, hence this->.
        QCOMPARE(this->percent(), percent);
        QCOMPARE(m_pMaster->ask(19004).typeId(), int(QMetaType::UChar));
    }

    // Mismatched types: a warning when opened, no step, and no bar instead of a full one.
    void mismatchedTypes()
    {
        qint64 mark = LogCapture::mark();
        // Only the step is an int, the other three are uint; one different type is enough for the
        // warning.
        open(0u, 100u, 10, 50u);
        QCOMPARE(LogCapture::count(mark, enLogItemController, enLogModeWarning, "QVariant-Typen sind nicht gleich!"),
                 1);
        QVERIFY(m_pMaster->send(R));
        QVERIFY(m_pMaster->writesOf(12403).isEmpty());
        // A new mark, so that the error counted is the one from the single percentage reading
        // below.
        mark = LogCapture::mark();
        QCOMPARE(percent(), 0);
        QCOMPARE(LogCapture::count(mark, enLogItemController, enLogModeError, "QVarianttypen stimmen nicht überein"),
                 1);
    }

    void unknownType()
    {
        // The four types agree, so this is not the mismatch case; QDate is merely a type the page
        // cannot calculate with.
        open(QDate(2026, 1, 1), QDate(2026, 12, 31), QDate(2026, 1, 2), QDate(2026, 6, 1));
        const qint64 mark = LogCapture::mark();
        QVERIFY(m_pMaster->send(R));
        // The value stays and is written as it is.
        QCOMPARE(m_pMaster->writesOf(12403).size(), 1);
        QCOMPARE(m_pMaster->writesOf(12403).first().value.toDate(), QDate(2026, 6, 1));
        QCOMPARE(percent(), 0);
        // The two errors cover the turn and the one percentage reading since the mark.
        QCOMPARE(LogCapture::count(mark, enLogItemController, enLogModeError,
                                   QStringLiteral("unbekannter QVarianttyp %1").arg(int(QMetaType::QDate))),
                 2);
    }

    // Values kept in the settings file come back as texts; they take the slider's type.
    void valuesFromSettingsAsTexts()
    {
        // Minimum and step are ints, so "100" and "40" are read as ints too, and the turn writes
        // the number 50.
        open(0, QStringLiteral("100"), 10, QStringLiteral("40"));
        QCOMPARE(percent(), 40);
        QVERIFY(m_pMaster->send(R));
        QCOMPARE(m_pMaster->writesOf(12403).first().value, QVariant(50));
        // Not cached: the master's text is read before every step.
        m_pPage->setCurrentValueCached(false);
        m_pMaster->m_values.insert(12403, QStringLiteral("70"));
        QCOMPARE(percent(), 70);
        QVERIFY(m_pMaster->send(L));
        QCOMPARE(m_pMaster->writesOf(12403).last().value, QVariant(60));
        // A text that is no number stays a text: no step.
        m_pMaster->m_values.insert(12403, QStringLiteral("hell"));
        QVERIFY(m_pMaster->send(L));
        // Still the two writes of 50 and 60; the turn was accepted but wrote nothing.
        QCOMPARE(m_pMaster->writesOf(12403).size(), 2);
    }

    void cachedValueIgnoresMaster()
    {
        // The value is cached by default: 80 stored after opening is not noticed, so the bar stays
        // at 40 and the turn writes 40 + 10 = 50.
        open(0, 100, 10, 40);
        m_pMaster->m_values.insert(12403, 80);
        QCOMPARE(percent(), 40);
        QVERIFY(m_pMaster->send(R));
        QCOMPARE(m_pMaster->writesOf(12403).first().value, QVariant(50));
    }

    void valueText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("showPercent");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QVariant>("minimum");
        QTest::addColumn<QVariant>("maximum");
        QTest::addColumn<QVariant>("current");
        QTest::addColumn<QString>("text");
        QTest::newRow("double in German")
            << "de_DE" << false << 1 << QVariant(0.0) << QVariant(1.0) << QVariant(0.3) << QStringLiteral("0,3 %");
        QTest::newRow("double in English")
            << "en_GB" << false << 1 << QVariant(0.0) << QVariant(1.0) << QVariant(0.3) << QStringLiteral("0.3 %");
        QTest::newRow("int, thousands") << "de_DE" << false << 0 << QVariant(0) << QVariant(5000) << QVariant(1500)
                                        << QStringLiteral("1.500 %");
        // With showPercent the text gives the place in the range, not the value: 50 of 0 to 200 is
        // 25.
        QTest::newRow("percent of the range")
            << "de_DE" << true << 0 << QVariant(0) << QVariant(200) << QVariant(50) << QStringLiteral("25 %");
        // 1 of 3 is 33.33, shown with one decimal. The percent text has a point here, although the
        // plain value in German has a comma.
        QTest::newRow("percent rounded half up")
            << "de_DE" << true << 1 << QVariant(0u) << QVariant(3u) << QVariant(1u) << QStringLiteral("33.3 %");
        QTest::newRow("bool has no text")
            << "de_DE" << false << 1 << QVariant(false) << QVariant(true) << QVariant(true) << QString();
    }

    void valueText()
    {
        QFETCH(QString, language);
        QFETCH(bool, showPercent);
        QFETCH(int, decimals);
        QFETCH(QVariant, minimum);
        QFETCH(QVariant, maximum);
        QFETCH(QVariant, current);
        QFETCH(QString, text);
        m_pApp->m_sysValues.insert(enSysKeyLanguage, language);
        m_pMaster->m_values.insert(12405, QStringLiteral(" %"));
        m_pPage->setShowPercent(showPercent);
        m_pPage->setDecimals(u8_t(decimals));
        // No turn is made here. The step only has to have the type of the other values, or the
        // page would report a mismatch.
        QVariant step = current;
        open(minimum, maximum, step, current);
        QCOMPARE(shownText(), text);
    }

    void releasesLeave_data()
    {
        QTest::addColumn<int>("event");
        QTest::newRow("knob") << int(K);
        QTest::newRow("menu") << int(M);
    }

    void releasesLeave()
    {
        QFETCH(int, event);
        open(0, 100, 10, 40);
        // The presses are accepted but leave the page open; only the release that follows closes
        // it.
        QVERIFY(m_pMaster->send(1302));
        QVERIFY(m_pMaster->send(1304));
        QCOMPARE(m_pMaster->pGetActiveSubController(), m_pPage);
        QVERIFY(m_pMaster->send(event));
        QCOMPARE(m_pMaster->pGetActiveSubController(), nullptr);
        QCOMPARE(m_pMaster->m_iNoSubActive, 1);
        QCOMPARE(updatesOf(*m_pStand->m_pServices, enViewTitleLine, 100), 1);
        // Every turn has written its value at once, so closing the page has nothing left to write.
        QVERIFY(m_pMaster->writesOf(12403).isEmpty());
    }

    void viewKeys()
    {
        // The view's key first, then the master key the page fetches it from. Ten times the master
        // key is stored as the value, 124100 under 12410, so two swapped keys would be noticed.
        const QList<QPair<int, int>> keys = {{18020, 12410}, {18021, 12411}, {18040, 12413}, {18041, 12414},
                                             {19001, 12406}, {19002, 12407}, {19003, 12408}};
        for (const auto& k : keys)
            m_pMaster->m_values.insert(k.second, k.second * 10);
        open(0, 100, 10, 40);
        for (const auto& k : keys)
            QCOMPARE(m_pMaster->ask(k.first).toInt(), k.second * 10);
        QCOMPARE(m_pMaster->ask(18042).toString(), QStringLiteral("Helligkeit"));
        QCOMPARE(m_pPage->enGetView(), enViewDimmDlg);
    }

    // The slider dialog drawn from the page: the fill follows the page's percent; an error draws no bar.
    void dialogShowsPage_data()
    {
        QTest::addColumn<QVariant>("step");
        QTest::addColumn<int>("fill");
        QTest::newRow("60 percent") << QVariant(10) << 60;
        // A uint step among ints. The -1 stands for no bar at all, which is not the same as a bar
        // of 0 percent.
        QTest::newRow("mismatched types") << QVariant(10u) << -1;
    }

    void dialogShowsPage()
    {
        QFETCH(QVariant, step);
        QFETCH(int, fill);
        m_pMaster->m_values.insert(12406, QStringLiteral("0 %"));
        m_pMaster->m_values.insert(12407, QStringLiteral("100 %"));
        m_pMaster->m_values.insert(12408, QStringLiteral("Helligkeit"));
        m_pMaster->m_values.insert(18080, int(enColorTypeRed));
        m_pMaster->m_values.insert(18023, int(enColorTypeDefault));
        m_pMaster->m_values.insert(18043, int(enColorTypeDefault));
        m_pMaster->m_values.insert(12410, 0);
        m_pMaster->m_values.insert(12411, 0);
        m_pMaster->m_values.insert(12413, 0);
        m_pMaster->m_values.insert(12414, 0);
        m_pMaster->m_values.insert(12405, QStringLiteral(" %"));
        open(0, 100, step, 40);
        // Two steps of 10 take 40 to 60. With the mismatched step the value stays where it is.
        m_pMaster->sendAll({R, R});
        QLuDimmDlgView view(nullptr);
        view.resize(viewSize());
        view.setController(m_pMaster);
        // Marked just before drawing, as the pixmaps and text errors are collected from the log
        // after this point.
        const qint64 mark = LogCapture::mark();
        renderView(view, fill < 0 ? QString() : QStringLiteral("slider-page-%1").arg(fill));
        QString record;
        const QHash<QString, sDrawnPix_t> pix = drawnPixmaps(mark, &record);
        // The view is taken off the master as soon as the record is read; the checks below work on
        // the log alone, and a failing one returns early.
        view.clearController();
        // Both end texts stand whole beside the slider, in the panel's font.
        QVERIFY2(record.contains(QStringLiteral("Txt=Max:")) && record.contains(QStringLiteral(",'100 %',")),
                 qPrintable(record));
        QVERIFY2(record.contains(QStringLiteral(",'0 %',")), qPrintable(record));
        QCOMPARE(
            LogCapture::countStartingWith(mark, enLogItemView, enLogModeSysDevError, QStringLiteral("DEV_ERROR: text")),
            0);
        QVERIFY(pix.contains(QStringLiteral("SliderBody")));
        if (fill < 0) {
            QVERIFY(!pix.contains(QStringLiteral("SliderFill")));
            return;
        }
        // The fill runs inside the body with 12 pixels left free at each end. A body 324 wide
        // leaves 300, and 60 percent of that is 180.
        const int length = pix.value(QStringLiteral("SliderBody")).size.width() - 2 * 12;
        QCOMPARE(pix.value(QStringLiteral("SliderFill")).size.width(), fill * length / 100);
        QCOMPARE(shownText(), QStringLiteral("60 %"));
    }
};

QTEST_MAIN(tst_slider)
#include "tst_slider.moc"
