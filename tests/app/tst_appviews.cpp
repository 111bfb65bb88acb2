/*
 * Runs the program once for each data row and checks the layout it derives from a window size and
 * a stretch factor. The row's values go into the settings file before the start; afterwards that
 * file and the log are compared with rectangles computed from the same row. Sizes are stored
 * unstretched but logged stretched, so stored ones are multiplied before they are compared.
 */
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "app/TaveroRun.h"

#include <csignal>

// The real display program on the offscreen platform: the view tree it builds and shows.
// The program cannot be asked for its windows yet, so the geometries come from its log
// and its settings file.
class TestAppViews : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void rootViewAndTreeGeometries_data();
    void rootViewAndTreeGeometries();

private:
    // A member, not a local, so that cleanup() also destroys the run when a failed check has left
    // the test early.
    QScopedPointer<TaveroRun> m_run;
};

void TestAppViews::cleanup()
{
    m_run.reset();
}

void TestAppViews::rootViewAndTreeGeometries_data()
{
    // A window size of 0 or a stretch of 1 is not written to the settings, so the program falls
    // back on its own default.
    QTest::addColumn<int>("windowX");
    QTest::addColumn<int>("windowY");
    QTest::addColumn<int>("stretch");
    QTest::newRow("default 320 x 240") << 0 << 0 << 1;
    QTest::newRow("640 x 480") << 640 << 480 << 1;
    QTest::newRow("stretch 2") << 0 << 0 << 2;
}

void TestAppViews::rootViewAndTreeGeometries()
{
    QFETCH(int, windowX);
    QFETCH(int, windowY);
    QFETCH(int, stretch);
    m_run.reset(new TaveroRun(6));
    QVERIFY(m_run->boValid());
    {
        // The block ends before the start because the destructor of QSettings writes the values to
        // disk.
        QSettings ini(m_run->path("Tavero.ini"), QSettings::IniFormat);
        // windowX alone decides for both keys, so a row gives both sizes or neither.
        if (windowX) {
            ini.setValue(QStringLiteral("ViewHandler/u16WindowSize_x"), windowX);
            ini.setValue(QStringLiteral("ViewHandler/u16WindowSize_y"), windowY);
        }
        if (stretch != 1)
            ini.setValue(QStringLiteral("SystemModel/u8StretchFactor"), stretch);
    }
    // No wait follows: the checks rely on the settings and the tree's log lines being there once
    // this returns.
    QVERIFY(m_run->boStart());

    // The settings file holds both groups whole, with what the program took.
    QSettings ini(m_run->path("Tavero.ini"), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("ViewHandler"));
    QCOMPARE(ini.childKeys().size(), 12);
    // The row "stretch 2" gives 320 * 2 = 640 by 240 * 2 = 480, the same window as the second row,
    // but with lines twice as high.
    const int W = (windowX ? windowX : 320) * stretch;
    const int H = (windowY ? windowY : 240) * stretch;
    QCOMPARE(ini.value(QStringLiteral("u16WindowSize_x")).toInt() * stretch, W);
    QCOMPARE(ini.value(QStringLiteral("u16WindowSize_y")).toInt() * stretch, H);
    const int S = ini.value(QStringLiteral("u16StatusLineHeight")).toInt() * stretch;
    const int T = ini.value(QStringLiteral("u16TitleLineHeight")).toInt() * stretch;
    QCOMPARE(S, 22 * stretch);
    QCOMPARE(T, 20 * stretch);
    // Reads relative to the open group, so it must be called before endGroup().
    const auto scaled = [&ini, stretch](const char* key) {
        const QRect r = ini.value(QLatin1String(key)).toRect();
        return QRect(r.x() * stretch, r.y() * stretch, r.width() * stretch, r.height() * stretch);
    };
    const QRect dialog = scaled("geomDialog");
    const QRect message = scaled("geomMessage");
    const QRect list = scaled("geomList2NoScroll");
    // Grows with the stretch factor only: the 640 x 480 row expects the same 306 x 112 as the
    // default.
    QCOMPARE(dialog, QRect(7 * stretch, 29 * stretch, 306 * stretch, 112 * stretch));
    QVERIFY(ini.value(QStringLiteral("bQtopiaView")).toBool());
    ini.endGroup();
    QCOMPARE(ini.value(QStringLiteral("RootView/u16WindowPos_x")).toInt(), 0);
    QCOMPARE(ini.value(QStringLiteral("RootView/u16WindowPos_y")).toInt(), 0);
    QCOMPARE(ini.value(QStringLiteral("StandbyView/u8DisplayMode")).toInt(), 2);

    // The tree as the view handler set it up.
    const QString text = m_run->log();
    // Counts exact matches; the expected 1 fails on a wrong rectangle as well as on one set twice.
    const auto logged = [&text](const QString& name, const QRect& r) {
        return text.count(QStringLiteral("View=%1: SetGeometry:%2,%3,%4,%5")
                              .arg(name)
                              .arg(r.x())
                              .arg(r.y())
                              .arg(r.width())
                              .arg(r.height()));
    };
    QCOMPARE(logged(QStringLiteral("Root"), QRect(0, 0, W, H)), 1);
    QCOMPARE(logged(QStringLiteral("Stack[2]"), QRect(0, 0, W, H)), 1);
    QCOMPARE(logged(QStringLiteral("Standby"), QRect(0, 0, W, H)), 1);
    QCOMPARE(logged(QStringLiteral("FullView"), QRect(0, 0, W, H)), 1);
    QCOMPARE(logged(QStringLiteral("Stack[7]"), QRect(0, S, W, H - S)), 1);
    QCOMPARE(logged(QStringLiteral("TitledView"), QRect(0, 0, W, H - S)), 1);
    QCOMPARE(logged(QStringLiteral("StatusLine"), QRect(0, 0, W, S)), 1);
    QCOMPARE(logged(QStringLiteral("TitleLine"), QRect(0, 0, W, T)), 1);
    // By default 240 - 22 - 20 leaves a height of 198.
    QCOMPARE(logged(QStringLiteral("Stack[10]"), QRect(0, T, W, H - S - T)), 1);
    QCOMPARE(logged(QStringLiteral("Stack[11]"), message), 1);
    QCOMPARE(logged(QStringLiteral("Stack[27]"), dialog), 1);
    QCOMPARE(logged(QStringLiteral("DimmSliderDlg"), QRect(0, 0, dialog.width(), dialog.height())), 1);
    QCOMPARE(logged(QStringLiteral("Stack[20]"), list), 1);

    // It runs with the root window up until told to stop.
    QVERIFY(m_run->boStopWith(SIGTERM));
    // Fetches the log again, as text was taken before the stop.
    QVERIFY(m_run->log().contains(QStringLiteral("GUI stopped")));
}

QTEST_GUILESS_MAIN(TestAppViews)
#include "tst_appviews.moc"
