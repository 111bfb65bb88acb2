// The real program on a built-in test configuration, without a bus access unit: what it logs,
// the model tree it is left with, its main menu on the screen, and the persistent data of the
// downloaded configuration, which a built-in configuration never touches.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>

#include "app/AppStaticConfig.h"

namespace {
using namespace AppStaticConfig;

const QStringList cSystemMenuOnly{QStringLiteral("0 30 999 QLuGenericListModel")};
const QString cList = QStringLiteral("1 60 60 QLuListMenuModel");
}

class TestAppStaticConfig : public QObject, public AppStaticConfigFixture
{
    Q_OBJECT
private slots:
    void cleanup() { cleanupRun(); }
    void configurations_data();
    void configurations();
    void configNumber_data();
    void configNumber();
    void configLogBelowVerbose();
    void startsWithoutDevError_data();
    void startsWithoutDevError();
    void downloadedPersistentDataUntouched_data();
    void downloadedPersistentDataUntouched();
};

void TestAppStaticConfig::configurations_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("list");
    QTest::newRow("5: controllers and dimmers")
        << 5 << QStringList{QStringLiteral("0 21 21 QLuUniRtrModel"), QStringLiteral("1 22 22 QLuAbsDimmSwitchModel"),
                            QStringLiteral("2 23 23 QLuUniRtrModel"), QStringLiteral("3 24 24 QLuAbsDimmSwitchModel"),
                            QStringLiteral("4 25 25 QLuUniRtrModel"), QStringLiteral("5 26 26 QLuAbsDimmSwitchModel"),
                            QStringLiteral("6 27 27 QLuUniRtrModel")};
    // The zoomed list closes the gaps between its entries before the tree is checked.
    QTest::newRow("4: dimmers with gaps")
        << 4
        << QStringList{QStringLiteral("2 61 61 QLuAbsDimmSwitchModel"), QStringLiteral("4 62 62 QLuAbsDimmSwitchModel"),
                       QStringLiteral("7 63 63 QLuAbsDimmSwitchModel"),
                       QStringLiteral("11 64 64 QLuAbsDimmSwitchModel")};
    QTest::newRow("3: coupled value switches") << 3
                                               << QStringList{QStringLiteral("0 20 20 QLuWertSchalterModel"),
                                                              QStringLiteral("1 21 1000 QLuWertSchalterModel")};
    QTest::newRow("2: displays and value sender")
        << 2
        << QStringList{QStringLiteral("0 61 61 QLuTextWertAnzeigeModel"),
                       QStringLiteral("1 62 62 QLuTextWertAnzeigeModel"), QStringLiteral("2 63 63 QLuWertSenderModel")};
}

void TestAppStaticConfig::configurations()
{
    QFETCH(int, number);
    QFETCH(QStringList, list);
    QVERIFY(boStartStatic(number));
    const QString log = m_run->log();
    const QString config = QStringLiteral("Item:CONFIG, Mode:Verbose");
    const QString function = QStringLiteral("void QLuModelHandler::staticConfig%1()").arg(number);
    const qsizetype start = log.indexOf(QStringLiteral("loading static config %1 [").arg(number));
    const qsizetype end = log.indexOf(QStringLiteral("loading static config %1 finished [").arg(number));
    QVERIFY(start >= 0);
    QVERIFY(end > start);
    for (const qsizetype at : {start, end}) {
        const QString line = log.mid(at, log.indexOf(QLatin1Char('\n'), at) - at);
        QVERIFY2(line.contains(function) && line.contains(config), qPrintable(line));
    }
    // The standard configuration runs before the first record, the whole set after the last.
    const QString after = log.mid(end);
    QVERIFY(!log.left(start).contains(QStringLiteral("configuration running successful")));
    QVERIFY(log.mid(start, end - start).contains(QStringLiteral("configuration running successful")));
    QVERIFY(!log.contains(QStringLiteral("Konfiguration fehlerhaft")));
    QVERIFY(after.contains(QStringLiteral("configuration running successful")));
    QVERIFY(!log.contains(QStringLiteral("Config-Data to short")));
    QVERIFY(!log.contains(QStringLiteral("CONFIG_ERROR: try to create")));

    const QMap<int, sEntry_t> models = registry(log);
    QCOMPARE(childrenOf(models, 7), cSystemMenuOnly + QStringList{cList});
    QCOMPARE(childrenOf(models, 60), list);

    // The main menu the program shows, for people to look at.
    const QImage screen = grabScreen();
    QCOMPARE(screen.size(), QSize(320, 240));
    QCOMPARE(strGrabbedElse(1, AppStaticConfig::cMainMenuScreen), QString());
    QVERIFY(boKeepPicture(screen, QStringLiteral("static-config-%1-main-menu.png").arg(number)));
}

void TestAppStaticConfig::configNumber_data()
{
    QTest::addColumn<bool>("boStatic");
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("number");
    QTest::newRow("0") << true << 0 << 0;
    QTest::newRow("6") << true << 6 << 0;
    QTest::newRow("255") << true << 255 << 0;
    QTest::newRow("5") << true << 5 << 5;
    QTest::newRow("off, 3") << false << 3 << -1;
}

void TestAppStaticConfig::configNumber()
{
    QFETCH(bool, boStatic);
    QFETCH(int, setting);
    QFETCH(int, number);
    QVERIFY(boInitRun());
    m_run->setSetting(QStringLiteral("Application/boStaticConfig"), boStatic);
    m_run->setSetting(QStringLiteral("Application/u8ConfigNo"), setting);
    QVERIFY(m_run->boStart());
    const QString log = m_run->log();
    const QRegularExpression chosen(QStringLiteral("built-in configuration (\\d+) \\(u8ConfigNo (\\d+)\\)"));
    const QRegularExpressionMatch m = chosen.match(log);
    if (number < 0) {
        QVERIFY(!m.hasMatch());
        QCOMPARE(childrenOf(registry(log), 7), cSystemMenuOnly);
        QVERIFY(!QFile::exists(m_run->path(qPrintable(cStaticFile))));
        return;
    }
    QVERIFY(m.hasMatch());
    QCOMPARE(m.captured(1).toInt(), number);
    QCOMPARE(m.captured(2).toInt(), setting);
    QCOMPARE(log.count(chosen), 1);
}

// The same models come up; only the frame's own records are left out.
void TestAppStaticConfig::configLogBelowVerbose()
{
    QVERIFY(boInitRun(5));
    m_run->setSetting(QStringLiteral("Application/boStaticConfig"), true);
    m_run->setSetting(QStringLiteral("Application/u8ConfigNo"), 5);
    m_run->setSetting(QStringLiteral("LogHandler/strLstModeOfItems"), QStringList{QStringLiteral("Config=4")});
    QVERIFY(m_run->boStart());
    const QString log = m_run->log();
    QVERIFY(!log.contains(QStringLiteral("loading static config")));
    const QMap<int, sEntry_t> models = registry(log);
    QCOMPARE(childrenOf(models, 60).size(), 7);
    QCOMPARE(childrenOf(models, 7), cSystemMenuOnly + QStringList{cList});
    QVERIFY(models.contains(16));
}

void TestAppStaticConfig::startsWithoutDevError_data()
{
    QTest::addColumn<int>("number");
    for (int n = 0; n <= 5; ++n)
        QTest::addRow("%d", n) << n;
}

// Every function of a built-in configuration stands in a list that can show it: neither the
// tree check of the start nor the first paint of the screen finds a fault of the program.
void TestAppStaticConfig::startsWithoutDevError()
{
    QFETCH(int, number);
    QVERIFY(boStartStatic(number));
    QVERIFY(boWaitForLog(QStringLiteral("loading static config %1 finished [").arg(number)));
    QCOMPARE(grabScreen().size(), QSize(320, 240));
    QVERIFY2(!m_run->log().contains(QStringLiteral("DEV_ERROR")), qPrintable(m_run->faultRecords()));
}

void TestAppStaticConfig::downloadedPersistentDataUntouched_data()
{
    QTest::addColumn<int>("number");
    for (int n = 0; n <= 5; ++n)
        QTest::addRow("%d", n) << n;
}

void TestAppStaticConfig::downloadedPersistentDataUntouched()
{
    QFETCH(int, number);
    QVERIFY(boInitRun());
    // Blocks of the downloaded configuration, one edited by hand, and one of a model that no
    // built-in configuration has: a run of the downloaded configuration would drop it.
    const QByteArray downloaded = "[SystemSettings]\nVERSION=1\ni32ScreenSaverDelay=90000\nu8BacklightValueDay=77\n\n"
                                  "[UniRtr21]\nVERSION=1\nucOpMode=2\n\n[Dimm901]\nVERSION=1\nu8Value=42\n";
    {
        QFile f(m_run->path(qPrintable(cDownloadedFile)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(downloaded), downloaded.size());
    }
    m_run->setSetting(QStringLiteral("Application/boStaticConfig"), true);
    m_run->setSetting(QStringLiteral("Application/u8ConfigNo"), number);
    QVERIFY(m_run->boStart());
    QVERIFY(m_run->boStopWith(SIGTERM));
    QCOMPARE(fileBytes(m_run->path(qPrintable(cDownloadedFile))), downloaded);
    // Whatever was written went to the built-in configurations' own file.
    const QStringList written = QDir(m_run->path(".")).entryList({QStringLiteral("*Persistent*")}, QDir::Files);
    for (const QString& name : written)
        QVERIFY2(name == cDownloadedFile || name.startsWith(cStaticFile), qPrintable(name));
    if (number == 5)
        QVERIFY(fileBytes(m_run->path(qPrintable(cStaticFile))).contains("[UniRtr21]"));
}

QTEST_GUILESS_MAIN(TestAppStaticConfig)
#include "tst_appstaticconfig.moc"
