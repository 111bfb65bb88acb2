// The real program on the full demonstration configuration, without a bus access unit: its
// five lists behind the system menu, the functions in them, the PIN-protected list opened with
// the PIN of the settings, the primary function, and the main menu re-initialised in place.
#include <QDir>
#include <QtTest>

#include "app/AppKnob.h"
#include "app/AppStaticConfig.h"

using namespace AppStaticConfig;

namespace {
enum : int { cMainMenu = 7, cRight = 1, cKnob = 0, cMenu = cKnobMoveMenu };
const QString cSystemMenu = QStringLiteral("0 30 999 QLuGenericListModel");

} // namespace

class TestAppStaticConfig1 : public QObject, public AppStaticConfigFixture
{
    Q_OBJECT
private slots:
    void cleanup() { cleanupRun(); }
    void runsWithItsFiveLists();
    void listContents_data();
    void listContents();
    void outsideTheMenuTree();
    void lockedListOpensWithThePinOfTheSettings();
};

void TestAppStaticConfig1::runsWithItsFiveLists()
{
    QVERIFY(boStartStatic(1));
    const QString log = m_run->log();
    const qsizetype start = log.indexOf(QStringLiteral("loading static config 1 ["));
    const qsizetype end = log.indexOf(QStringLiteral("loading static config 1 finished ["));
    QVERIFY(start >= 0);
    QVERIFY(end > start);
    QVERIFY(log.mid(end).contains(QStringLiteral("configuration running successful")));
    QVERIFY(!log.contains(QStringLiteral("Konfiguration fehlerhaft")));
    QVERIFY(!log.contains(QStringLiteral("Config-Data to short")));
    QVERIFY(!log.contains(QStringLiteral("CONFIG_ERROR")));

    const QMap<int, sEntry_t> models = registry(log);
    QCOMPARE(childrenOf(models, cMainMenu),
             (QStringList{cSystemMenu, QStringLiteral("1 1 1 QLuListMenuModel"),
                          QStringLiteral("2 2 2 QLuListMenuModel"), QStringLiteral("3 3 3 QLuListMenuModel"),
                          QStringLiteral("4 10 10 QLuListMenuModel"), QStringLiteral("5 4 11 QLuListMenuModel")}));
    // The last record re-initialises the standard main menu on its own channel: no second one.
    QCOMPARE(log.count(QStringLiteral("registered model with AppId 0xc019 on channel 999 (Id:     7,")), 1);
    QVERIFY(log.mid(start, end - start)
                .contains(QStringLiteral(
                    "updateded model with AppId 0xc019 on channel   7 (Id:     7, ParentId:     0, Pos:   0, "
                    "QLuMainMenuModel)")));
    int circles = 0;
    for (const sEntry_t& e : models)
        circles += e.className == QLatin1String("QLuMainMenuModel") ? 1 : 0;
    QCOMPARE(circles, 1);

    // The program starts on the primary blinds; the menu key, which grabs that screen first,
    // goes to the main menu, and the next one grabs it.
    QVERIFY(grabScreen().size() == QSize(320, 240));
    QVERIFY(boWaitForLog(cConfig1Home));
    m_peer->sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexMenu, 1));
    m_peer->sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexMenu, 0));
    const QImage screen = grabbed(2);
    QCOMPARE(screen.size(), QSize(320, 240));
    QCOMPARE(strGrabbedElse(2, AppStaticConfig::cMainMenuScreen), QString());
    QVERIFY(boKeepPicture(screen, QStringLiteral("static-config-1-main-menu.png")));
}

void TestAppStaticConfig1::listContents_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QStringList>("children");
    // The weekly time switch behind the blinds, at the next free position.
    QTest::newRow("Raumsteuerung1") << 1 << QStringList{QStringLiteral("0 156 155 QLuAbsDimmSwitchModel"),
                                                        QStringLiteral("1 157 156 QLuAbsDimmSwitchModel"),
                                                        QStringLiteral("2 158 157 QLuAbsDimmSwitchModel"),
                                                        QStringLiteral("3 159 158 QLuJalousieModel"),
                                                        QStringLiteral("4 160 159 QLuJalousieModel"),
                                                        QStringLiteral("5 161 160 QLuJalousieModel"),
                                                        QStringLiteral("6 162 161 QLuJalousieModel"),
                                                        QStringLiteral("7 111 112 QLuWochenUhrModel")};
    QTest::newRow("Raumsteuerung2") << 2 << QStringList{QStringLiteral("0 163 162 QLuWertSchalterModel"),
                                                        QStringLiteral("1 164 163 QLuWertSchalterModel"),
                                                        QStringLiteral("2 165 164 QLuWertSzeneModel"),
                                                        QStringLiteral("3 166 165 QLuWertSzeneModel"),
                                                        QStringLiteral("4 167 166 QLuWertSenderModel"),
                                                        QStringLiteral("5 168 167 QLuWertSenderModel")};
    QTest::newRow("Multimedia") << 3
                                << QStringList{QStringLiteral("0 153 152 QLuMediaRadioModel"),
                                               QStringLiteral("1 154 153 QLuMediaBoxCDModel"),
                                               QStringLiteral("2 155 154 QLuMediaBoxVideoModel")};
    QTest::newRow("Temperatur") << 10 << QStringList();
    // The actuator setup behind the alarm clock and the countdown timer.
    QTest::newRow("Extra") << 4
                           << QStringList{QStringLiteral("0 150 150 QLuAlarmClockModel"),
                                          QStringLiteral("1 151 151 QLuTimerModel"),
                                          QStringLiteral("2 152 113 QLuActuatorSetupModel")};
    // Its six value senders on local GuiIds and channels.
    QTest::newRow("actuator setup") << 152 << QStringList();
}

void TestAppStaticConfig1::listContents()
{
    QFETCH(int, list);
    QFETCH(QStringList, children);
    QVERIFY(boStartStatic(1));
    const QMap<int, sEntry_t> models = registry(m_run->log());
    const QStringList found = childrenOf(models, list);
    if (list != 152) {
        QCOMPARE(found, children);
        return;
    }
    QCOMPARE(found.size(), 6);
    for (int i = 0; i < found.size(); ++i) {
        QVERIFY2(found.at(i).startsWith(QString::number(i) + QLatin1Char(' '))
                     && found.at(i).endsWith(QLatin1String(" QLuWertSenderModel")),
                 qPrintable(found.at(i)));
    }
}

// The primary blinds, the status symbols in the status line, the system record and the PIN
// record update the standard models; the sequences stand in the standard sequence list.
void TestAppStaticConfig1::outsideTheMenuTree()
{
    QVERIFY(boStartStatic(1));
    const QString log = m_run->log();
    const QMap<int, sEntry_t> models = registry(log);
    int statusLine = -1;
    for (auto it = models.cbegin(); it != models.cend(); ++it) {
        if (it->className == QLatin1String("QLuStatusLineModel"))
            statusLine = it.key();
    }
    // The system model shares its GuiId with the primary function's list: read from the log.
    const QRegularExpressionMatch dummyList =
        QRegularExpression(QStringLiteral("\\(Id: +(\\d+), ParentId: +\\d+, Pos: +\\d+, QLuDummyListModel\\)"))
            .match(log);
    QVERIFY(dummyList.hasMatch());
    QVERIFY(models.contains(5));
    QCOMPARE(models[5].className, QStringLiteral("QLuJalousieModel"));
    QCOMPARE(models[5].channel, 5);
    QCOMPARE(models[5].parent, dummyList.captured(1).toInt());
    // The program starts on it.
    QVERIFY(boWaitForLog(cConfig1Primary));
    const QString focus = QStringLiteral("SetFocus of: ");
    QCOMPARE(m_run->log().lastIndexOf(focus), m_run->log().lastIndexOf(cConfig1Primary));
    QVERIFY(log.contains(QStringLiteral("set display state to enDisplayStatePrimary")));
    QVERIFY(!log.contains(QStringLiteral("Overwriting old primary function")));

    QCOMPARE(
        childrenOf(models, statusLine),
        (QStringList{QStringLiteral("0 100 100 QLuStatusSymbolModel"), QStringLiteral("1 101 101 QLuStatusSymbolModel"),
                     QStringLiteral("2 102 102 QLuStatusSymbolModel"), QStringLiteral("3 103 103 QLuStatusSymbolModel"),
                     QStringLiteral("4 104 104 QLuStatusSymbolModel")}));
    QVERIFY(log.contains(QStringLiteral("updateded model with AppId 0xc00a on channel  12 ")));
    QVERIFY(log.contains(QStringLiteral("updateded model with AppId 0xc004 on channel 999 ")));
    // The system record's screen-saver delay of 240 s.
    QVERIFY(log.contains(QStringLiteral("u16:SSaverDelay=0x00f0")));

    QStringList sequences;
    for (auto it = models.cbegin(); it != models.cend(); ++it) {
        if (it->className == QLatin1String("QLuSequenzAktorModel"))
            sequences << QStringLiteral("%1 %2").arg(it.key()).arg(it->channel);
    }
    QCOMPARE(sequences,
             (QStringList{QStringLiteral("105 106"), QStringLiteral("106 107"), QStringLiteral("107 108"),
                          QStringLiteral("108 109"), QStringLiteral("109 110"), QStringLiteral("110 111")}));
}

void TestAppStaticConfig1::lockedListOpensWithThePinOfTheSettings()
{
    QVERIFY(boInitRun(6));
    m_run->setSetting(QStringLiteral("Application/boStaticConfig"), true);
    m_run->setSetting(QStringLiteral("Application/u8ConfigNo"), 1);
    m_run->setSetting(QStringLiteral("SystemModel/Authorisation/u16DefaultPinCode"), cConfig1Pin);
    QVERIFY(m_run->boStart());
    QVERIFY(boConnectPeer());
    m_peer->sendFrame(BauTestPeer::knobHelloFrame());
    QVERIFY(boWaitForLog(cConfig1Primary));
    knob({cMenu});
    QVERIFY(boWaitForLog(cConfig1Home, 2));

    knob({cRight, cRight});
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuListMenuModel 'Raumsteuerung2', Id: 2")));
    knob({cKnob});
    // The PIN entry has the focus, and the log holds its routine records back.
    QVERIFY(boWaitForLog(QStringLiteral("secret input: routine records held back until it ends")));
    QVERIFY(!m_run->log().contains(QStringLiteral("SetFocus of: QLuWertSchalterModel")));
    // The button of digit d is d - 1, that of 0 is 9; the selection stays where it was released.
    int selected = 0;
    for (const int digit : {2, 9, 6, 3}) {
        const int pos = (digit + 9) % 10;
        QList<int> moves;
        for (; selected < pos; ++selected)
            moves << 1;
        for (; selected > pos; --selected)
            moves << -1;
        moves << cKnob;
        QVERIFY2(boPinMoves(*m_peer, *m_run, moves), "the PIN entry did not take the release");
    }
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuWertSchalterModel 'Alarmanlage', Id: 163")));
    const QString log = m_run->log();
    QVERIFY(!log.contains(QStringLiteral("PIN code input: wrong PIN")));
    // Apart from the records' own numbers, which may be the same by chance.
    for (const char* pszPin : {"2963", "0b93", "0b 93"})
        QVERIFY2(!log.contains(QRegularExpression(QStringLiteral("(?<![0-9a-f])(?<!No:)%1(?![0-9a-f])").arg(pszPin),
                                                  QRegularExpression::CaseInsensitiveOption)),
                 pszPin);
}

QTEST_GUILESS_MAIN(TestAppStaticConfig1)
#include "tst_appstaticconfig1.moc"
