// The real program on built-in configuration 0, without a bus access unit: what it logs, the
// lists, functions and main menu it is left with, the one coupling of two value switches, and
// its main menu on the screen.
#include <QDir>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

#include "app/AppStaticConfig.h"

namespace {
using AppStaticConfig::childrenOf;

// Language word and title of each list record the program read, by GuiId.
QMap<int, QString> listRecords(const QString& log)
{
    static const QRegularExpression s_record(
        QStringLiteral("create Model:QLu(?:ListMenu|MainMenu)Model=0xc019 [^\\n]*u16:LanguageCountryID=0x([0-9a-f]{4}) "
                       "[^\\n]*Id:Gui=(\\d+) [^\\n]*Txt:List='([^'\\n]*)'"));
    QMap<int, QString> lists;
    for (auto it = s_record.globalMatch(log); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        lists.insert(m.captured(2).toInt(), m.captured(1) + QLatin1Char(' ') + m.captured(3));
    }
    return lists;
}

QStringList dimmers(int first, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("%1 %2 %2 QLuAbsDimmSwitchModel").arg(i).arg(first + i);
    return out;
}

// The value object (index 2) of a value switch taking over the value of the one coupled with it.
QRegularExpression takenOver(int channel, const char* value)
{
    return QRegularExpression(QStringLiteral("slotSetVal: set %1 \\(oldVal \\w+\\); Dpt: [^\\n]*Ch: %2, Idx: 2 ")
                                  .arg(QLatin1String(value))
                                  .arg(channel));
}
}

class TestAppStaticConfig0 : public QObject, public AppStaticConfigFixture
{
    Q_OBJECT
private slots:
    void cleanup() { cleanupRun(); }
    void loads_data();
    void loads();
    void logBelowVerbose();
    void valueSwitchesCoupled();
    void mainMenuOnScreen();

private:
    void verifyModels(const QString& log);
    // Sends a value to a value switch's value object; true once the program received it.
    bool boSendValue(quint8 channel, bool value);
};

void TestAppStaticConfig0::verifyModels(const QString& log)
{
    const QMap<int, AppStaticConfig::sEntry_t> models = AppStaticConfig::registry(log);
    QCOMPARE(childrenOf(models, 7),
             (QStringList{QStringLiteral("0 30 999 QLuGenericListModel"), QStringLiteral("1 60 60 QLuListMenuModel"),
                          QStringLiteral("2 80 80 QLuListMenuModel"), QStringLiteral("3 100 100 QLuListMenuModel"),
                          QStringLiteral("4 120 120 QLuListMenuModel"), QStringLiteral("5 140 140 QLuListMenuModel"),
                          QStringLiteral("6 160 160 QLuListMenuModel"), QStringLiteral("7 180 180 QLuListMenuModel")}));
    // "Licht" numbers its dimmers after "Schatten", which stays empty.
    QCOMPARE(childrenOf(models, 60), dimmers(161, 8));
    QCOMPARE(childrenOf(models, 80), dimmers(81, 2));
    QCOMPARE(childrenOf(models, 100), dimmers(101, 2));
    QCOMPARE(childrenOf(models, 120), dimmers(121, 1));
    QCOMPARE(childrenOf(models, 160), QStringList());
    QCOMPARE(
        childrenOf(models, 140),
        (QStringList{QStringLiteral("0 141 141 QLuMediaBoxCDModel"), QStringLiteral("1 142 142 QLuMediaRadioModel"),
                     QStringLiteral("2 143 143 QLuMediaBoxVideoModel")}));
    QCOMPARE(
        childrenOf(models, 180),
        (QStringList{QStringLiteral("0 181 181 QLuWertSchalterModel"), QStringLiteral("1 182 182 QLuWertSchalterModel"),
                     QStringLiteral("2 183 183 QLuWertSchalterModel")}));
    // The last value switch takes the primary function's GuiId: its record's parent is dropped
    // on channel 5, and the handler puts the primary function under the primary dummy list.
    QVERIFY(log.contains(
        QStringLiteral("WARNING: Channel: 0x0005, ParentGuiId: 65535 und GuiPos: 0 sollten auf 0 gesetzt sein!")));
    QCOMPARE(childrenOf(models, 65535), QStringList{QStringLiteral("0 5 5 QLuWertSchalterModel")});

    // The languages as the records carry them (Qt 4.4 numbering); the titles as code units.
    const QMap<int, QString> lists = listRecords(log);
    const QMap<int, QString> expected{{60, QStringLiteral("2a52 Licht")},
                                      {80, QStringLiteral("08ba \u0623\u0631\u0628")},
                                      {100, QStringLiteral("2b55 \u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC")},
                                      {120, QStringLiteral("192c \u6C49\u8BED")},
                                      {140, QStringLiteral("2a52 Multimedia")},
                                      {160, QStringLiteral("2a52 Schatten")},
                                      {180, QStringLiteral("2a52 Sicherheit")},
                                      // The circle main menu that the standard configuration built, with its new title.
                                      {7, QStringLiteral("08ba Kreis-Men\u00FC")}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(lists.value(it.key()), *it);
    QCOMPARE(log.count(QStringLiteral("updateded model with AppId 0xc019 on channel   7 (Id:     7, ParentId:     0, "
                                      "Pos:   0, QLuMainMenuModel)")),
             1);
}

void TestAppStaticConfig0::loads_data()
{
    QTest::addColumn<int>("configNo");
    QTest::newRow("0") << 0;
    QTest::newRow("6") << 6;
    QTest::newRow("255") << 255;
}

void TestAppStaticConfig0::loads()
{
    QFETCH(int, configNo);
    QVERIFY(boStartStatic(configNo));
    const QString log = m_run->log();
    const qsizetype start = log.indexOf(QStringLiteral("loading static config 0 ["));
    const qsizetype end = log.indexOf(QStringLiteral("loading static config 0 finished ["));
    QVERIFY(start >= 0);
    QVERIFY(end > start);
    for (const qsizetype at : {start, end}) {
        const QString line = log.mid(at, log.indexOf(QLatin1Char('\n'), at) - at);
        QVERIFY2(line.contains(QStringLiteral("void QLuModelHandler::staticConfig0()"))
                     && line.contains(QStringLiteral("Item:CONFIG, Mode:Verbose")),
                 qPrintable(line));
    }
    QVERIFY(log.mid(end).contains(QStringLiteral("configuration running successful")));
    QVERIFY(!log.contains(QStringLiteral("Konfiguration fehlerhaft")));
    QVERIFY(!log.contains(QStringLiteral("Config-Data to short")));
    QVERIFY(!log.contains(QStringLiteral("CONFIG_ERROR")));
    QVERIFY(!log.contains(QStringLiteral("DEV_ERROR")));
    verifyModels(log);
}

// The same models come up; only the frame's own records are left out.
void TestAppStaticConfig0::logBelowVerbose()
{
    QVERIFY(boInitRun());
    m_run->setSetting(QStringLiteral("Application/boStaticConfig"), true);
    m_run->setSetting(QStringLiteral("LogHandler/strLstModeOfItems"), QStringList{QStringLiteral("Config=4")});
    QVERIFY(m_run->boStart());
    const QString log = m_run->log();
    QVERIFY(!log.contains(QStringLiteral("loading static config")));
    verifyModels(log);
}

bool TestAppStaticConfig0::boSendValue(quint8 channel, bool value)
{
    const QRegularExpression received(QStringLiteral("Rx-Dpt[^\\n]*Ch: %1, Idx: 2").arg(channel));
    const int before = int(m_run->log().count(received));
    m_peer->sendFrame(BauTestPeer::valueFrame(channel, 2, QByteArray(1, char(value))));
    return boWaitForLog(received, before + 1);
}

void TestAppStaticConfig0::valueSwitchesCoupled()
{
    QVERIFY(boStartStatic(0));
    // The peer introduces itself as the bus access unit, whose frames are taken from then on,
    // and goes no further: no configuration comes from it.
    QVERIFY(boConnectPeer());
    m_peer->sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));
    QVERIFY(boSendValue(182, true));
    QVERIFY(boWaitForLog(takenOver(183, "true")));
    QVERIFY(boSendValue(183, false));
    QVERIFY(boWaitForLog(takenOver(182, "false")));
    // The others neither take a value over nor pass one on.
    const QString anyTakenOver = QStringLiteral("slotSetVal: set ");
    const int coupled = int(m_run->log().count(anyTakenOver));
    QVERIFY(boSendValue(181, true));
    QVERIFY(boSendValue(5, true));
    QCOMPARE(int(m_run->log().count(anyTakenOver)), coupled);
}

// The main menu the program shows, for people to look at.
void TestAppStaticConfig0::mainMenuOnScreen()
{
    QVERIFY(boStartStatic(0));
    // The program starts on the primary function; the first release of the menu key leaves it
    // for the main menu.
    QCOMPARE(grabScreen().size(), QSize(320, 240));
    m_peer->sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexMenu, 1));
    m_peer->sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexMenu, 0));
    const QImage screen = grabbed(2);
    QCOMPARE(screen.size(), QSize(320, 240));
    QCOMPARE(strGrabbedElse(2, AppStaticConfig::cMainMenuScreen), QString());
    QVERIFY(boKeepPicture(screen, QStringLiteral("static-config-0-main-menu.png")));
}

QTEST_GUILESS_MAIN(TestAppStaticConfig0)
#include "tst_appstaticconfig0.moc"
