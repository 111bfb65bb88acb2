#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/AppKnob.h"
#include "app/AppStartFunction.h"
#include "app/TaveroRun.h"
#include "mvc/list/LuListMenuModel.h"
#include "mvc/media/LuMediaBoxCDMVC.h"
#include "mvc/media/LuMediaBoxVideoMVC.h"
#include "support/BauTestPeer.h"
#include "util/LuConfigBuilder.h"

// The real program with a CD box and a video box configured by the bus access unit peer and
// operated with the knob from the peer: what each menu entry and dialog sends, read from the
// frames the peer receives; the enable object; and the volume dialog's start and stop bytes,
// with the program's clock moved instead of waiting.
class TestAppMedia : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cdBoxThroughItsMenu();
    void videoBoxThroughItsMenu();
    void volumeStopBytesAfterTheTimeOut();

private:
    struct sWrite_t
    {
        int channel;
        int index;
        int value;
        bool operator==(const sWrite_t& o) const
        {
            return channel == o.channel && index == o.index && value == o.value;
        }
    };
    friend char* toString(const sWrite_t& w)
    {
        return QTest::toString(QStringLiteral("(%1, %2, %3)").arg(w.channel).arg(w.index).arg(w.value));
    }
    // Starts the program with the records; the focus on the CD box at the end.
    void startOnTheCdBox();
    void turnStop();
    // The data-point writes the peer received from frame number from on.
    QList<sWrite_t> writesFrom(int from) const;
    // Waits until the writes from frame number from on hold n writes to the channel.
    QList<sWrite_t> waitForWrites(int from, int channel, int n);
    int mark() const { return int(m_peer->frames().size()); }
    // The CD box's writes to Obj_Volume as the log has them: value and program time in ms.
    QList<QPair<int, qint64>> volumeWriteTimes() const;
    // The colours of the volume view's text, paint by paint.
    QStringList volumeTextColours() const;
    // The colour in the newest paint once more than paints have been logged.
    QString volumeTextColourAfter(int paints);
};

namespace {
using namespace StartFunction;
const quint8 cSystemChannel = 7;
const quint8 cListChannel = 20;
const quint8 cCdChannel = 30;
const quint8 cVideoChannel = 31;
// The CD box: enable object used, enabled before the first telegram, six CDs. The video box:
// enable object used and never enabled, so every step shows that it opens anyway.
const quint8 cCdCfg = 0x65;
const quint8 cVideoCfg = 0x01;
enum : int { cRight = 1, cLeft = -1, cKnob = 0, cMenu = cKnobMoveMenu };

QByteArray mediaListRecord()
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return QLuListMenuModel::pBuildConfig(builder, r, 0xC019, cListGuiId, cMainMenuGuiId, 1, 0,
                                          QStringLiteral("Medien"), 0x2A52, 0, QLuListMenuModel::enListTypeZoomed, 2,
                                          enColorSchemeLight);
}

QByteArray boxRecord(u16_t appId, GuiId_t guiId, u8_t pos, const QString& title, u8_t cfg)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return QLuMediaBoxModel::pBuildConfig(builder, r, appId, guiId, cListGuiId, pos, 1, title, cfg);
}
} // namespace

void TestAppMedia::init()
{
    QVERIFY(boInitRun());
    m_run->standClockStill();
}

void TestAppMedia::cleanup()
{
    cleanupRun();
}

QList<QPair<int, qint64>> TestAppMedia::volumeWriteTimes() const
{
    static const QRegularExpression tx(
        QStringLiteral("^(\\d+)-\\d+ GUI Tx-Dpt: Model: 'QLuMediaBoxCDModel', Ch: %1, Idx: 9,.* Wert: (\\d+) ")
            .arg(cCdChannel));
    QList<QPair<int, qint64>> out;
    for (const QString& line : m_run->log().split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = tx.match(line);
        if (m.hasMatch())
            out << qMakePair(m.captured(2).toInt(), m.captured(1).toLongLong());
    }
    return out;
}

QStringList TestAppMedia::volumeTextColours() const
{
    static const QRegularExpression fct(QStringLiteral("View=RelativeChangeView:.*Txt=Fct:[^;]*(#[0-9a-f]{6});"));
    QStringList colours;
    for (const QString& line : m_run->log().split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = fct.match(line);
        if (m.hasMatch())
            colours << m.captured(1);
    }
    return colours;
}

QString TestAppMedia::volumeTextColourAfter(int paints)
{
    QStringList colours;
    (void)boWaitFor(
        [&] {
            colours = volumeTextColours();
            return colours.size() > paints;
        },
        10000);
    return colours.size() > paints ? colours.last() : QString();
}

void TestAppMedia::turnStop()
{
    const int events = iProcessedEvents(*m_run) + 1;
    m_peer->sendFrame(BauTestPeer::turnFrame(0));
    QVERIFY(boWaitFor([&] { return iProcessedEvents(*m_run) >= events; }, 40000));
}

QList<TestAppMedia::sWrite_t> TestAppMedia::writesFrom(int from) const
{
    QList<sWrite_t> out;
    const QList<QByteArray>& frames = m_peer->frames();
    for (int i = from; i < frames.size(); ++i) {
        if (!BauTestPeer::boDataPointWrite(frames.at(i)))
            continue;
        const QByteArray p = BauTestPeer::payload(frames.at(i));
        if (BauTestPeer::u8At(p, 1) == cCdChannel || BauTestPeer::u8At(p, 1) == cVideoChannel)
            out << sWrite_t{BauTestPeer::u8At(p, 1), BauTestPeer::u8At(p, 2), BauTestPeer::u8At(p, 3)};
    }
    return out;
}

QList<TestAppMedia::sWrite_t> TestAppMedia::waitForWrites(int from, int channel, int n)
{
    QList<sWrite_t> writes;
    (void)boWaitFor(
        [&] {
            writes.clear();
            for (const sWrite_t& w : writesFrom(from)) {
                if (w.channel == channel)
                    writes << w;
            }
            return writes.size() >= n;
        },
        10000);
    return writes;
}

void TestAppMedia::startOnTheCdBox()
{
    QVERIFY(boStartWithPeer());
    m_peer->setAutoConfirm(true);
    m_peer->playStartup({{cSystemChannel, BauTestPeer::systemRecord()},
                         {cListChannel, mediaListRecord()},
                         {cCdChannel, boxRecord(0xC00C, 101, 0, QStringLiteral("CD-Spieler"), cCdCfg)},
                         {cVideoChannel, boxRecord(0xC00D, 102, 1, QStringLiteral("Fernseher"), cVideoCfg)}});
    QVERIFY(boWaitForLog(QStringLiteral("customLuEvent SERVICE_RUN")));
    QVERIFY(!m_run->log().contains(QStringLiteral("Konfiguration fehlerhaft")));
    for (const quint8 channel : {cCdChannel, cVideoChannel}) {
        QVERIFY(m_run->log().contains(
            QRegularExpression(QStringLiteral("registered model with AppId 0xc00%1 on channel +%2 \\(")
                                   .arg(channel == cCdChannel ? 'c' : 'd')
                                   .arg(channel))));
    }
    QVERIFY(boLeaveLoadingMessage(*m_run));
    knob({cRight});
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuListMenuModel 'Medien', Id: %1").arg(cListGuiId)));
    // The main menu's pause after its turn runs on the program's clock, which moves only as
    // the test moves it: once the turn is done.
    QVERIFY(boWaitForLog(QStringLiteral("Timer.start: MainMenuViewMinDisp: active")));
    QVERIFY(m_run->boMoveClock(1000));
    knob({cKnob});
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuMediaBoxCDModel 'CD-Spieler'")));
}

void TestAppMedia::cdBoxThroughItsMenu()
{
    startOnTheCdBox();
    if (QTest::currentTestFailed())
        return;
    // The knob opens the menu on its on/off entry; the toggle switches the player on.
    int from = mark();
    knob({cKnob, cKnob});
    QCOMPARE(waitForWrites(from, cCdChannel, 1), (QList<sWrite_t>{{cCdChannel, 2, 1}}));
    // The CD choice: "CD 3" is the third entry and goes out as 2.
    from = mark();
    knob({cRight, cKnob, cRight, cRight, cKnob});
    QCOMPARE(waitForWrites(from, cCdChannel, 1), (QList<sWrite_t>{{cCdChannel, 3, 2}}));
    // Back in the menu, the control dialog: pause released twice, then the menu key closes it.
    from = mark();
    knob({cMenu, cRight, cKnob, cRight, cRight, cKnob, cKnob, cMenu});
    QCOMPARE(waitForWrites(from, cCdChannel, 2), (QList<sWrite_t>{{cCdChannel, 6, 1}, {cCdChannel, 6, 1}}));
    // The menu again: the next entry is the volume dialog. With the defaults three right
    // turns write the louder start three times.
    from = mark();
    knob({cRight, cKnob, cRight, cRight, cRight});
    QCOMPARE(waitForWrites(from, cCdChannel, 3),
             (QList<sWrite_t>{{cCdChannel, 9, 14}, {cCdChannel, 9, 14}, {cCdChannel, 9, 14}}));
    // No stop byte follows, neither after the view's time-out nor on leaving: the toggle
    // that comes after it is the next write.
    QVERIFY(m_run->boMoveClock(1000));
    from = mark();
    knob({cKnob, cLeft, cLeft, cLeft, cKnob});
    const QList<sWrite_t> after = waitForWrites(from, cCdChannel, 1);
    QCOMPARE(after, (QList<sWrite_t>{{cCdChannel, 2, 0}}));
    QCOMPARE(writesFrom(0).count(sWrite_t{cCdChannel, 9, 14}), 3);
    QCOMPARE(writesFrom(0).size(), 8);

    // The enable object disables the box: back on the list entry, the knob does nothing.
    knob({cMenu});
    m_peer->sendFrame(BauTestPeer::valueFrame(cCdChannel, 1, QByteArray(1, char(0))));
    QVERIFY(boWaitForLog(QStringLiteral("Rx-Dpt: Model: 'QLuMediaBoxCDModel', Ch: %1").arg(cCdChannel)));
    from = mark();
    knob({cKnob, cKnob});
    // The turn still moves the list on, to the video box, which opens anyway: its toggle.
    knob({cRight});
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuMediaBoxVideoModel 'Fernseher'")));
    knob({cKnob, cKnob});
    QCOMPARE(waitForWrites(from, cVideoChannel, 1), (QList<sWrite_t>{{cVideoChannel, 2, 1}}));
    QVERIFY(waitForWrites(from, cCdChannel, 0).isEmpty());
}

void TestAppMedia::videoBoxThroughItsMenu()
{
    startOnTheCdBox();
    if (QTest::currentTestFailed())
        return;
    knob({cRight});
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuMediaBoxVideoModel 'Fernseher'")));
    // The menu opens although the enable object never enabled the box; the toggle.
    int from = mark();
    knob({cKnob, cKnob});
    QCOMPARE(waitForWrites(from, cVideoChannel, 1), (QList<sWrite_t>{{cVideoChannel, 2, 1}}));
    // The control dialog: pause released twice, the menu key closes it.
    from = mark();
    knob({cRight, cKnob, cRight, cRight, cKnob, cKnob, cMenu});
    QCOMPARE(waitForWrites(from, cVideoChannel, 2), (QList<sWrite_t>{{cVideoChannel, 5, 1}, {cVideoChannel, 5, 1}}));
    // The volume dialog: turns, each followed by the knob's turn stop, which the dialog
    // leaves to the box; the knob release still closes it and shows the menu on its volume
    // entry: a left turn from there reaches the control entry, whose dialog sends play.
    // While the dialog is open the box stays in its dialog state: its text keeps the colour of
    // an operable function, though the enable object says disabled.
    from = mark();
    knob({cRight, cKnob});
    const QString opened = volumeTextColourAfter(0);
    QVERIFY(!opened.isEmpty());
    for (int turn = 0; turn < 2; ++turn) {
        knob({cRight});
        const int paints = int(volumeTextColours().size());
        turnStop();
        QCOMPARE(volumeTextColourAfter(paints), opened);
    }
    knob({cKnob, cLeft, cKnob, cKnob});
    QCOMPARE(waitForWrites(from, cVideoChannel, 3),
             (QList<sWrite_t>{{cVideoChannel, 8, 14}, {cVideoChannel, 8, 14}, {cVideoChannel, 3, 1}}));
}

void TestAppMedia::volumeStopBytesAfterTheTimeOut()
{
    {
        QSettings ini(m_run->path("Tavero.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("VolumeSubController/i32VolumeTimeOut"), 1000);
    }
    startOnTheCdBox();
    if (QTest::currentTestFailed())
        return;
    // On, then onto the volume entry.
    int from = mark();
    knob({cKnob, cKnob});
    QCOMPARE(waitForWrites(from, cCdChannel, 1), (QList<sWrite_t>{{cCdChannel, 2, 1}}));
    knob({cRight, cRight, cRight});
    // Left before any start: nothing is written; the toggle behind it is the next write.
    from = mark();
    knob({cKnob, cKnob, cLeft, cLeft, cLeft, cKnob});
    QCOMPARE(waitForWrites(from, cCdChannel, 1), (QList<sWrite_t>{{cCdChannel, 2, 0}}));
    from = mark();
    knob({cKnob});
    QCOMPARE(waitForWrites(from, cCdChannel, 1), (QList<sWrite_t>{{cCdChannel, 2, 1}}));
    knob({cRight, cRight, cRight, cKnob});
    // Right turns at 0 and 600 ms: 14 and 14, then 8 when the time-out after the second one
    // ends. The program's clock moves only as the test moves it, and the log's time stamps are
    // that clock: the 8 stands exactly 1000 ms behind the second 14.
    from = mark();
    knob({cRight});
    QVERIFY(m_run->boMoveClock(600));
    knob({cRight});
    QCOMPARE(waitForWrites(from, cCdChannel, 2), (QList<sWrite_t>{{cCdChannel, 9, 14}, {cCdChannel, 9, 14}}));
    QVERIFY(m_run->boMoveClock(1100));
    QCOMPARE(waitForWrites(from, cCdChannel, 3),
             (QList<sWrite_t>{{cCdChannel, 9, 14}, {cCdChannel, 9, 14}, {cCdChannel, 9, 8}}));
    const QList<QPair<int, qint64>> sent = volumeWriteTimes();
    QVERIFY(sent.size() >= 3);
    const qint64 second = sent.at(sent.size() - 2).second;
    const qint64 stop = sent.last().second;
    QCOMPARE(sent.last().first, 8);
    QCOMPARE(second - sent.at(sent.size() - 3).second, qint64(600));
    QCOMPARE(stop - second, qint64(1000));
    // A right turn and a left one 200 ms later: 14, then at once 8, and no 6.
    from = mark();
    knob({cRight});
    QVERIFY(m_run->boMoveClock(200));
    knob({cLeft});
    QCOMPARE(waitForWrites(from, cCdChannel, 2), (QList<sWrite_t>{{cCdChannel, 9, 14}, {cCdChannel, 9, 8}}));
    QVERIFY(m_run->boMoveClock(2000));
    // Leaving now writes the stop byte of the last change again.
    knob({cKnob, cLeft, cLeft, cLeft, cKnob});
    QCOMPARE(waitForWrites(from, cCdChannel, 4),
             (QList<sWrite_t>{{cCdChannel, 9, 14}, {cCdChannel, 9, 8}, {cCdChannel, 9, 8}, {cCdChannel, 2, 0}}));
}

QTEST_GUILESS_MAIN(TestAppMedia)
#include "tst_appmedia.moc"
