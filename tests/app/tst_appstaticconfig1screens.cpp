// The real program on the full demonstration configuration, operated with the knob: each
// function type with a screen of its own opened once, its screen grabbed for the README.
#include <QDir>
#include <QtTest>

#include "app/AppKnob.h"
#include "app/AppStaticConfig.h"

namespace {
enum : int { cRight = 1, cLeft = -1, cKnob = 0, cMenu = cKnobMoveMenu };
// What the program's still clock moves on after each move: the main menu turns on its step
// timer. A walk has fewer than sixty moves, so the screen still shows the picture's minute.
const qint64 cStepMs = 1000;
const QString cSecret = QStringLiteral("secret input: routine records held back until it ends");
// Marks the place in the path where the PIN's digits are entered.
const int cPinDigits = 200;

// The PIN dialog's button of digit d is d - 1, that of 0 is 9; the selection stays where the
// last digit left it.
QList<int> pinMoves()
{
    QList<int> moves;
    int selected = 0;
    for (const QChar c : QString::number(AppStaticConfig::cConfig1Pin)) {
        const int pos = (c.digitValue() + 9) % 10;
        for (; selected < pos; ++selected)
            moves << cRight;
        for (; selected > pos; --selected)
            moves << cLeft;
        moves << cKnob;
    }
    return moves;
}
} // namespace

class TestAppStaticConfig1Screens : public QObject, public AppStaticConfigFixture
{
    Q_OBJECT
private slots:
    void cleanup() { cleanupRun(); }

private:
    // The moves one by one, the clock moved on after each; true once the program took each.
    bool boWalk(const QList<int>& moves)
    {
        for (const int move : moves) {
            const int events = iProcessedEvents(*m_run) + (move == cKnob || move == cMenu ? 2 : 1);
            const int secrets = int(m_run->log().count(cSecret));
            if (move == cKnob || move == cMenu) {
                const quint8 index = move == cKnob ? BauTestPeer::enKnobIndexPush : BauTestPeer::enKnobIndexMenu;
                m_peer->sendFrame(BauTestPeer::knobFrame(index, 1));
                m_peer->sendFrame(BauTestPeer::knobFrame(index, 0));
            } else {
                m_peer->sendFrame(BauTestPeer::turnFrame(move));
            }
            // A move that opens the PIN entry is taken once the log holds the routine records back.
            if (!m_run->boMoveClock(cStepMs)
                || !m_run->boWaitFor(
                    [&] { return iProcessedEvents(*m_run) >= events || int(m_run->log().count(cSecret)) > secrets; })) {
                qWarning("the knob event %d was not processed", move);
                return false;
            }
        }
        return true;
    }

private slots:
    void functionScreen_data();
    void functionScreen();
};

void TestAppStaticConfig1Screens::functionScreen_data()
{
    QTest::addColumn<QList<int>>("path");
    QTest::addColumn<QString>("focus");
    // The view in front when the screen is grabbed and the model it shows, as the program logs them.
    QTest::addColumn<QString>("screen");
    // Each path starts at home, on the system menu in the main menu, and opens the function's
    // list; right turns then walk the list to the function, whose focus dialog is its screen.
    const QList<int> room1{cRight, cKnob};
    const QList<int> room2{cRight, cRight, cKnob, cPinDigits};
    const QList<int> media{cRight, cRight, cRight, cKnob};
    const QList<int> extra{cRight, cRight, cRight, cRight, cRight, cKnob};
    // Behind the device settings, the commissioning and the device lock.
    const QList<int> sequences{cKnob, cRight, cRight, cRight, cKnob};
    const struct
    {
        const char* file;
        QList<int> path;
        const char* focus;
    } rows[] = {
        {"dimmer", room1, "QLuAbsDimmSwitchModel 'Hauptlicht', Id: 156"},
        {"blinds", room1, "QLuJalousieModel 'Jalousie rechts', Id: 159"},
        {"weekly-time-switch", room1, "QLuWochenUhrModel 'Wochenschaltuhr', Id: 111"},
        {"value-switch", room2, "QLuWertSchalterModel 'Alarmanlage', Id: 163"},
        {"value-scene", room2, "QLuWertSzeneModel 'Szene Mittagsschlaf', Id: 165"},
        {"value-sender", room2, "QLuWertSenderModel 'Klimaanlage', Id: 167"},
        {"radio", media, "QLuMediaRadioModel 'Radio', Id: 153"},
        {"cd-box", media, "QLuMediaBoxCDModel 'CD-Player', Id: 154"},
        {"video-box", media, "QLuMediaBoxVideoModel 'Video', Id: 155"},
        {"alarm-clock", extra, "QLuAlarmClockModel 'Wecker', Id: 150"},
        {"countdown-timer", extra, "QLuTimerModel 'Timer', Id: 151"},
        {"actuator-setup", extra, "QLuActuatorSetupModel 'Aktoreinstellungen', Id: 152"},
        {"sequence", sequences, "QLuSequenzAktorModel 'switch', Id: 105"},
    };
    for (const auto& row : rows)
        QTest::newRow(row.file) << row.path << QStringLiteral("SetFocus of: ") + QLatin1String(row.focus)
                                << QStringLiteral("GenericFocusDlgView: ") + QLatin1String(row.focus);
}

void TestAppStaticConfig1Screens::functionScreen()
{
    QFETCH(QList<int>, path);
    QFETCH(QString, focus);
    QFETCH(QString, screen);

    // The views' paints are logged at the extra verbose level.
    QVERIFY(boInitRun(6));
    m_run->standClockStill(pictureTime());
    m_run->setSetting(QStringLiteral("Application/boStaticConfig"), true);
    m_run->setSetting(QStringLiteral("Application/u8ConfigNo"), 1);
    m_run->setSetting(QStringLiteral("ModelHandler/boGrabPixOnMenuRel"), true);
    m_run->setSetting(QStringLiteral("SystemModel/Authorisation/u16DefaultPinCode"), AppStaticConfig::cConfig1Pin);
    QVERIFY(m_run->boStart());
    QVERIFY(boConnectPeer());
    m_peer->sendFrame(BauTestPeer::knobHelloFrame());
    QVERIFY(boWaitForLog(AppStaticConfig::cConfig1Primary));
    // The menu key leaves the primary blinds for home; it grabs the first screen on the way.
    QVERIFY(boWalk({cMenu}));
    QVERIFY(boWaitForLog(AppStaticConfig::cConfig1Home, 2));

    // The PIN entry keeps the knob's turns out of the log: its digits are taken by their releases.
    QList<int> moves;
    for (const int move : path) {
        if (move != cPinDigits) {
            moves << move;
            continue;
        }
        QVERIFY(boWalk(moves));
        moves.clear();
        // The routine records are held back while the PIN is entered: the next event done with
        // is the last release's, which opens the list.
        const int events = iProcessedEvents(*m_run);
        QVERIFY2(boPinMoves(*m_peer, *m_run, pinMoves()), "the PIN entry did not take the release");
        QVERIFY(m_run->boWaitFor([&] { return iProcessedEvents(*m_run) > events; }));
    }
    QVERIFY(boWalk(moves));
    // A dimmer's first right turn may select its dimming icon instead of leaving it: the walk
    // goes detent by detent until the function has the focus.
    for (int turns = 0; !m_run->log().contains(focus); ++turns) {
        QVERIFY2(turns < 20, qPrintable(focus));
        QVERIFY(boWalk({cRight}));
    }
    const qsizetype at = m_run->log().indexOf(focus);
    QVERIFY(m_run->boWaitFor([&] { return m_run->log().indexOf(QLatin1String("View=GenericFocusDlgView:"), at) >= 0; }));

    QVERIFY(boWalk({cMenu}));
    const QImage picture = grabbed(2);
    QCOMPARE(picture.size(), QSize(320, 240));
    QCOMPARE(strGrabbedElse(2, screen), QString());
    QVERIFY(boKeepPicture(picture,
                          QStringLiteral("static-config-1-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()))));
}

QTEST_GUILESS_MAIN(TestAppStaticConfig1Screens)
#include "tst_appstaticconfig1screens.moc"
