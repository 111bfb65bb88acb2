#include <QRegularExpression>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/TaveroRun.h"
#include "mvc/msg/LuMessageMVC.h"
#include "support/BauTestPeer.h"
#include "util/LuConfigBuilder.h"
#include "util/LuPixTypes.h"

// The real program with messages configured by the bus access unit peer: raised and
// acknowledged over their objects, closed by the knob, and the order in which waiting
// messages get the screen. Checked on the frames the program sends and on its focus records.
class TestAppMessages : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void cleanup();
    void alarmSoundsAndAcknowledgesAfterMinimumTime();
    void followsItsObjects_data();
    void followsItsObjects();
    void alarmBeforeWaitingNote();

private:
    void start(const QList<QPair<quint8, QByteArray>>& records);
    bool boWaitForLog(const QString& text, int from = 0);
    bool boInLog(const QString& text, int from) const { return m_run->log().indexOf(text, from) >= 0; }
    // Raises the message of the channel and waits until it is on the screen.
    void raise(quint8 channel, const QString& title);
    // A knob press and release; returns once the program took the release.
    void pushKnob();
    // Returns once the program has handled every frame sent before: it answers a value
    // for a channel without a function with a warning, in turn.
    void sync();
    // The minimum display time of the message on the screen started with its full length.
    bool boMinTimeStarted(int from) const;
};

namespace {
const quint8 cSystemChannel = 7;
const quint8 cAlarmChannel = 40;
const quint8 cNoteChannel = 41;
const quint8 cWarningChannel = 42;
const quint8 cUnusedChannel = 99;
// The program's minimum display time of a message (system settings' default).
const int cMinDisplayTimeMs = 3000;
// The program's clock moves only as the test moves it: a millisecond short of a time is
// before it.
const int cJustBeforeMs = 1;

enum : u8_t { cCfgFollow = 0x02, cCfgNote = 1 << 2, cCfgWarning = 2 << 2, cCfgAlarm = 3 << 2, cCfgSoundOn = 0x20 };
enum : u8_t { cObjMsg = 1, cObjQuit = 2 };

// Sound 3 for 1280 ms (time base 8, multiplier 1).
QByteArray messageRecord(GuiId_t guiId, u8_t cfg, const QString& title, IconId_t icon = enPixDiaAlarm)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return QLuMessageDefModel::pBuildConfig(builder, r, 0xC00E, guiId, icon, title, QStringLiteral("Bitte pruefen"),
                                            cfg, 3, 8, 1);
}

QString shownText(const QString& title)
{
    return QStringLiteral("activateMessageDisplay of: QLuMessageModel '%1'").arg(title);
}

QString focusText(const QString& title)
{
    return QStringLiteral("SetFocus of: QLuMessageModel '%1'").arg(title);
}

QString leftText(const QString& title)
{
    return QStringLiteral("returnFromMessageDisplay: Msg QLuMessageModel '%1'").arg(title);
}
}

void TestAppMessages::cleanup()
{
    cleanupRun(12000);
}

void TestAppMessages::start(const QList<QPair<quint8, QByteArray>>& records)
{
    QVERIFY(boInitRun());
    m_run->standClockStill();
    // The log must show soon what happened.
    m_run->setSetting(QStringLiteral("LogHandler/i32FileSyncCycle"), 100);
    QVERIFY(boStartWithPeer());
    m_peer->setAutoConfirm(true);
    QList<QPair<quint8, QByteArray>> all{{cSystemChannel, BauTestPeer::soundOnSystemRecord()}};
    all += records;
    m_peer->playStartup(all);
    QVERIFY(boWaitForLog(QStringLiteral("configuration running successful")));
    // The loading message stays for its minimum display time; the operation time-out then
    // brings the focus home.
    const int from = int(m_run->log().size());
    QVERIFY(m_run->boMoveClock(cMinDisplayTimeMs));
    QVERIFY(m_run->boMoveClock(20000));
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: "), from));
}

bool TestAppMessages::boWaitForLog(const QString& text, int from)
{
    return boWaitFor([&] { return boInLog(text, from); }, 40000);
}

void TestAppMessages::raise(quint8 channel, const QString& title)
{
    const int from = int(m_run->log().size());
    m_peer->sendFrame(BauTestPeer::valueFrame(channel, cObjMsg, QByteArray(1, char(1))));
    QVERIFY(boWaitForLog(shownText(title), from));
}

void TestAppMessages::pushKnob()
{
    const int from = int(m_run->log().size());
    m_peer->sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, 1));
    m_peer->sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, 0));
    QVERIFY(boWaitForLog(QStringLiteral("processing event of type 1303"), from));
    sync();
}

void TestAppMessages::sync()
{
    const QString warning = QStringLiteral("WARNING: Channel %1 nicht konfiguriert").arg(cUnusedChannel);
    const int n = int(m_run->log().count(warning));
    m_peer->sendFrame(BauTestPeer::valueFrame(cUnusedChannel, 1, QByteArray(1, char(0))));
    QVERIFY(boWaitFor([&] { return m_run->log().count(warning) > n; }, 40000));
}

bool TestAppMessages::boMinTimeStarted(int from) const
{
    static const QRegularExpression re(
        QStringLiteral("Timer.start: MinDisplayTimeTimer_\\d+: active, singleshot, (\\d+) ms"));
    const QRegularExpressionMatch m = re.match(m_run->log().mid(from));
    return m.hasMatch() && m.captured(1).toInt() == cMinDisplayTimeMs;
}

// An alarm raised from the bus sounds and takes the screen. The knob closes it only once
// its minimum display time is over, and the acknowledgement goes to the bus.
void TestAppMessages::alarmSoundsAndAcknowledgesAfterMinimumTime()
{
    start({{cAlarmChannel, messageRecord(400, cCfgAlarm | cCfgFollow | cCfgSoundOn, QStringLiteral("Sturm"))}});
    const int frame = m_peer->frames().size();
    int from = int(m_run->log().size());
    m_peer->sendFrame(BauTestPeer::valueFrame(cAlarmChannel, cObjMsg, QByteArray(1, char(1))));
    // The sound is played as the message comes up: the buzzer command reaches the knob.
    QVERIFY(boWaitFor([&] { return m_peer->buzzerValues(frame).startsWith('\x03'); }, 20000));

    const auto quitWrites = [&] {
        QList<QByteArray> writes;
        for (int i = frame; i < m_peer->frames().size(); ++i) {
            const QByteArray& f = m_peer->frames().at(i);
            if (BauTestPeer::boDataPointWrite(f) && BauTestPeer::u8At(BauTestPeer::payload(f), 1) == cAlarmChannel)
                writes << f;
        }
        return writes;
    };
    // Before the end of the minimum display time the release is taken and does nothing.
    QVERIFY(m_run->boMoveClock(cMinDisplayTimeMs - cJustBeforeMs));
    pushKnob();
    QVERIFY(boInLog(shownText(QStringLiteral("Sturm")), from));
    QVERIFY(boInLog(QStringLiteral("View=MessageView:"), from));
    QVERIFY(boMinTimeStarted(from));
    QVERIFY(!boInLog(leftText(QStringLiteral("Sturm")), from));
    QVERIFY(quitWrites().isEmpty());

    from = int(m_run->log().size());
    QVERIFY(m_run->boMoveClock(cJustBeforeMs));
    QVERIFY(boWaitForLog(QStringLiteral("Timer.emitTimeout OUT: MinDisplayTimeTimer_"), from));
    pushKnob();
    QVERIFY(boWaitForLog(leftText(QStringLiteral("Sturm")), from));
    QVERIFY(boWaitForLog(QStringLiteral("ResumeFocus of: "), from));
    QVERIFY(boWaitFor([&] { return !quitWrites().isEmpty(); }, 20000));
    const QList<QByteArray> writes = quitWrites();
    QCOMPARE(writes.size(), 1);
    QVERIFY(BauTestPeer::boFrameSound(writes.first()));
    // Channel, Obj_Quit, true.
    QCOMPARE(BauTestPeer::payload(writes.first()).mid(1), QByteArray::fromHex("280201"));
}

void TestAppMessages::followsItsObjects_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("object");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("leavesAfter");
    QTest::newRow("Obj_Msg off at 1 s") << 1000 << int(cObjMsg) << 0 << cMinDisplayTimeMs - 1000;
    QTest::newRow("Obj_Msg off after the time") << cMinDisplayTimeMs << int(cObjMsg) << 0 << 0;
    QTest::newRow("Obj_Quit at 1 s") << 1000 << int(cObjQuit) << 1 << cMinDisplayTimeMs - 1000;
    QTest::newRow("Obj_Quit after the time") << cMinDisplayTimeMs << int(cObjQuit) << 1 << 0;
}

// A message that follows its object: going off, or acknowledged from the bus, while the
// minimum display time runs, it stays until that time is over; after it, it leaves at once.
void TestAppMessages::followsItsObjects()
{
    QFETCH(int, at);
    QFETCH(int, object);
    QFETCH(int, value);
    QFETCH(int, leavesAfter);
    start({{cAlarmChannel, messageRecord(400, cCfgAlarm | cCfgFollow, QStringLiteral("Sturm"))}});
    int from = int(m_run->log().size());
    raise(cAlarmChannel, QStringLiteral("Sturm"));
    QVERIFY(m_run->boMoveClock(at));
    m_peer->sendFrame(BauTestPeer::valueFrame(cAlarmChannel, quint8(object), QByteArray(1, char(value))));
    sync();
    QVERIFY(boMinTimeStarted(from));
    if (leavesAfter > 0) {
        QVERIFY(!boInLog(leftText(QStringLiteral("Sturm")), from));
        QVERIFY(m_run->boMoveClock(leavesAfter - cJustBeforeMs));
        QVERIFY(!boInLog(leftText(QStringLiteral("Sturm")), from));
        QVERIFY(m_run->boMoveClock(cJustBeforeMs));
    }
    QVERIFY(boWaitForLog(leftText(QStringLiteral("Sturm")), from));
    QVERIFY(boWaitForLog(QStringLiteral("ResumeFocus of: "), from));
    // Nothing went to the bus.
    for (const QByteArray& f : m_peer->frames())
        QVERIFY(!BauTestPeer::boDataPointWrite(f) || BauTestPeer::u8At(BauTestPeer::payload(f), 1) != cAlarmChannel);
}

// A message on the screen stays there until it closes, whatever arrives meanwhile; of the
// waiting ones the alarm comes before the note that arrived first.
void TestAppMessages::alarmBeforeWaitingNote()
{
    start({{cWarningChannel, messageRecord(402, cCfgWarning, QStringLiteral("Fenster"), enPixDiaWarn)},
           {cNoteChannel, messageRecord(401, cCfgNote, QStringLiteral("Post"), enPixDiaInfo)},
           {cAlarmChannel, messageRecord(400, cCfgAlarm, QStringLiteral("Sturm"))}});
    raise(cWarningChannel, QStringLiteral("Fenster"));
    const int from = int(m_run->log().size());
    raise(cNoteChannel, QStringLiteral("Post"));
    raise(cAlarmChannel, QStringLiteral("Sturm"));
    QVERIFY(!boInLog(QStringLiteral("SetFocus of: "), from));

    QVERIFY(m_run->boMoveClock(cMinDisplayTimeMs));
    pushKnob();
    QVERIFY(boWaitForLog(leftText(QStringLiteral("Fenster")), from));
    QVERIFY(boWaitForLog(focusText(QStringLiteral("Sturm")), from));
    QVERIFY(!boInLog(focusText(QStringLiteral("Post")), from));

    QVERIFY(m_run->boMoveClock(cMinDisplayTimeMs));
    pushKnob();
    QVERIFY(boWaitForLog(focusText(QStringLiteral("Post")), from));
    QVERIFY(m_run->log().indexOf(focusText(QStringLiteral("Sturm")), from)
            < m_run->log().indexOf(focusText(QStringLiteral("Post")), from));
}

QTEST_GUILESS_MAIN(TestAppMessages)
#include "tst_appmessages.moc"
