#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include <csignal>

#include "app/AppFixture.h"
#include "app/AppKnob.h"
#include "app/TaveroRun.h"
#include "mvc/list/LuListMenuModel.h"
#include "mvc/sequenz/LuSequenzAktorMVC.h"
#include "mvc/sequenz/tst_sequenzsupport.h"
#include "support/BauTestPeer.h"
#include "support/V0PersistentFile.h"

// The real program with sequence actuators configured by the bus access unit peer: a start
// telegram plays the steps at their durations and ends with the end value, reporting the play
// on the status object; loop and fast play; telegrams dropped while the sequence is off; the
// steps the user edits with the knob kept per actuator across a restart, the old shared block
// of former versions given to the first actuator only, a stored block of more steps than
// configured; the knob walk through the sequence list.
class TestAppSequenz : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startFromPeerPlaysStepsAtTheirDurations();
    void loopAndFastPlay_data();
    void loopAndFastPlay();
    void telegramsWhileDeactivatedAreDropped();
    void knobEditsSurviveRestartPerActuator();
    void legacyBlockGoesToFirstActuatorOnly_data();
    void legacyBlockGoesToFirstActuatorOnly();
    void storedBlockOfMoreStepsKeepsConfiguredCount();
    void knobWalksThreeActuators();
    void listPlacedOnceAllRecordsAreIn_data();
    void listPlacedOnceAllRecordsAreIn();

private:
    struct sChannel_t
    {
        quint8 channel;
        QByteArray record;
    };
    // Starts the program (again, in the same folder) with the system record and the records.
    void start(const QList<sChannel_t>& records);
    // From home into the sequence list, onto its first actuator.
    void enterSequenceList();
    void menuKey();
    // The frame numbers of the writes of a channel's data point from frame from on.
    QList<int> writes(quint8 channel, int index, int from = 0) const;
    // The first write of a channel's data point from frame from on, waited for; -1 when none came.
    int waitForWrite(quint8 channel, int index, int from, int timeoutMs = 10000);
    int valueAt(int frame) const;
    QList<int> values(const QList<int>& frames) const;
    void startTelegram(quint8 channel, bool boStart);
    QVariant persistent(const QString& key) const;
    // The program's clock at its last n writes of a channel's output, from its log's time stamps.
    QList<qint64> outputStamps(quint8 channel, int n) const;
};

namespace {
using Model = QLuSequenzAktorModel;
using SeqTest::Cfg;
const quint8 cSystemChannel = 7;
const quint8 cSeqChannel = 30;
const quint8 cSeqChannel2 = 31;
const quint8 cSeqChannel3 = 32;
const GuiId_t cSeqGuiId = 801;
const GuiId_t cSeqGuiId2 = 802;
const GuiId_t cSeqGuiId3 = 803;
const GuiId_t cSequenceListGuiId = 65534;
const GuiId_t cSystemMenuGuiId = 30;
const int cEnde = 99;

// Two steps of the 8-bit type, values 10 and 20, held d0 and d1 seconds, the end value 99, a
// fast delay of 30 s; active when config1 has bit 0.
Cfg cfg(GuiId_t gui, u8_t pos, u8_t config1, u16_t d0, u16_t d1, const QString& title = QStringLiteral("Lauflicht"))
{
    Cfg c;
    c.gui = gui;
    c.pos = pos;
    c.title = title;
    c.config0 = eDPT_u8_t;
    c.config1 = config1;
    c.fastDelay = 30;
    c.ende = cEnde;
    c.count = 2;
    c.dauern[0] = d0;
    c.dauern[1] = d1;
    return c;
}

QString groupOf(quint8 channel, const char* className, GuiId_t gui)
{
    return QStringLiteral("%1_%2_%3_%4").arg(channel).arg(QLatin1String(className)).arg(gui).arg(cSequenceListGuiId);
}

// The focus on an actuator of either record (QLuSequenzAktorModel, QLuSequenzAktor2Model).
QString focusOn(const QString& title, GuiId_t gui)
{
    return QStringLiteral("Model '%1', Id: %2 [").arg(title).arg(gui);
}

QByteArray byte(int value)
{
    return QByteArray(1, char(value));
}
} // namespace

void TestAppSequenz::init()
{
    QVERIFY(boInitRun());
    m_run->standClockStill();
}

void TestAppSequenz::cleanup()
{
    cleanupRun();
}

void TestAppSequenz::start(const QList<sChannel_t>& records)
{
    static const QString run = QStringLiteral("customLuEvent SERVICE_RUN");
    const int runs = int(m_run->log().count(run));
    QVERIFY(boStartWithPeer());
    m_peer->setAutoConfirm(true);
    QList<QPair<quint8, QByteArray>> startup{{cSystemChannel, BauTestPeer::systemRecord()}};
    for (const sChannel_t& r : records)
        startup.append({r.channel, r.record});
    m_peer->playStartup(startup);
    QVERIFY2(boWaitForLog(run, runs + 1),
             m_run->process()->state() == QProcess::Running ? "the program runs on" : "the program has ended");
    // The sequence list passes the tree check: no fall-back to the standard configuration.
    QVERIFY(!m_run->log().contains(QStringLiteral("Konfiguration fehlerhaft")));
    for (const sChannel_t& r : records) {
        QVERIFY(m_run->log().contains(QRegularExpression(
            QStringLiteral("registered model with AppId 0x\\w+ on channel +%1 \\(").arg(r.channel))));
        // Pre-run reports each sequence stopped; what the tests look at comes after it.
        const quint16 appId = quint16(BauTestPeer::u8At(r.record, 0) << 8 | BauTestPeer::u8At(r.record, 1));
        if (appId == Model::enAppId || appId == QLuSequenzAktor2Model::enAppId)
            QVERIFY(waitForWrite(r.channel, Model::cDptStatus, 0) >= 0);
    }
}

void TestAppSequenz::enterSequenceList()
{
    QVERIFY2(boLeaveLoadingMessage(*m_run), "the loading message did not leave");
    // Into the system menu; the sequence list stands behind the device settings, the
    // commissioning and the device lock.
    knob({0, 1, 1, 1});
    QVERIFY(
        boWaitForLog(QStringLiteral("SetFocus of: QLuListMenuModel 'Sequenzaktor', Id: %1").arg(cSequenceListGuiId)));
    knob({0});
}

void TestAppSequenz::menuKey()
{
    QVERIFY(boKnobMoves(*m_peer, *m_run, {cKnobMoveMenu}));
}

QList<int> TestAppSequenz::writes(quint8 channel, int index, int from) const
{
    QList<int> found;
    const QList<QByteArray>& frames = m_peer->frames();
    for (int i = from; i < frames.size(); ++i) {
        const QByteArray p = BauTestPeer::payload(frames.at(i));
        if (BauTestPeer::boDataPointWrite(frames.at(i)) && BauTestPeer::u8At(p, 1) == channel
            && BauTestPeer::u8At(p, 2) == index)
            found << i;
    }
    return found;
}

int TestAppSequenz::waitForWrite(quint8 channel, int index, int from, int timeoutMs)
{
    int found = -1;
    if (!boWaitFor(
            [&] {
                const QList<int> w = writes(channel, index, from);
                found = w.isEmpty() ? -1 : w.first();
                return found >= 0;
            },
            timeoutMs))
        qWarning("no write of data point %d of channel %d from frame %d on", index, channel, from);
    return found;
}

QList<qint64> TestAppSequenz::outputStamps(quint8 channel, int n) const
{
    const QRegularExpression tx(QStringLiteral("^(\\d+)-\\d+ GUI Tx-Dpt: Model: '[^']*', Ch: %1, Idx: %2, ")
                                    .arg(channel)
                                    .arg(Model::cDptOutput));
    QList<qint64> out;
    for (const QString& line : m_run->log().split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = tx.match(line);
        if (m.hasMatch())
            out << m.captured(1).toLongLong();
    }
    return out.mid(qMax(0, int(out.size()) - n));
}

int TestAppSequenz::valueAt(int frame) const
{
    return BauTestPeer::u8At(BauTestPeer::payload(m_peer->frames().at(frame)), 3);
}

QList<int> TestAppSequenz::values(const QList<int>& frames) const
{
    QList<int> out;
    for (const int f : frames)
        out << valueAt(f);
    return out;
}

void TestAppSequenz::startTelegram(quint8 channel, bool boStart)
{
    m_peer->sendFrame(BauTestPeer::valueFrame(channel, Model::cDptStartStop, byte(boStart ? 1 : 0)));
}

QVariant TestAppSequenz::persistent(const QString& key) const
{
    QSettings file(m_run->path("TaveroPersistentData.ini"), QSettings::IniFormat);
    return file.value(key);
}

// Steps of 1 s and 2 s: the values go out at 0 s and 1 s of the program's clock, the end
// value at 3 s, not a millisecond earlier; the status says playing before the first value
// and stopped after the end value.
void TestAppSequenz::startFromPeerPlaysStepsAtTheirDurations()
{
    start({{cSeqChannel, SeqTest::record18(cfg(cSeqGuiId, 0, 0x01, 1, 2))}});
    if (QTest::currentTestFailed())
        return;
    const int from = int(m_peer->frames().size());
    startTelegram(cSeqChannel, true);
    QVERIFY(waitForWrite(cSeqChannel, Model::cDptOutput, from) >= 0);
    const auto outputsAfter = [&](qint64 ms) {
        // Settled first: the bus's confirmation of the last write comes before the clock passes
        // its time-out.
        return boSettled() && m_run->boMoveClock(ms) && boSettled()
            ? int(writes(cSeqChannel, Model::cDptOutput, from).size())
            : -1;
    };
    // The wait may have moved the clock a little past the first value (the bus's confirmation of
    // the status write before it comes in its own time): the steps count from that value's time.
    const QList<qint64> first = outputStamps(cSeqChannel, 1);
    QCOMPARE(first.size(), 1);
    const qint64 past = m_run->i64ClockMoved() - first.first();
    QVERIFY2(past >= 0 && past < 999, qPrintable(QString::number(past)));
    QCOMPARE(outputsAfter(999 - past), 1);
    QCOMPARE(outputsAfter(1), 2);
    QCOMPARE(outputsAfter(1999), 2);
    QCOMPARE(outputsAfter(1), 3);
    QVERIFY(boWaitFor([&] { return writes(cSeqChannel, Model::cDptStatus, from).size() >= 2; }, 5000));
    const QList<int> out = writes(cSeqChannel, Model::cDptOutput, from);
    QCOMPARE(values(out), (QList<int>{10, 20, cEnde}));
    const QList<qint64> stamps = outputStamps(cSeqChannel, 3);
    QCOMPARE(stamps.size(), 3);
    QCOMPARE(stamps.at(1) - stamps.at(0), qint64(1000));
    QCOMPARE(stamps.at(2) - stamps.at(0), qint64(3000));
    const QList<int> status = writes(cSeqChannel, Model::cDptStatus, from);
    QCOMPARE(values(status), (QList<int>{1, 0}));
    QVERIFY(status.at(0) < out.at(0));
    QVERIFY(status.at(1) > out.at(2));
    // Stopped: nothing more goes out.
    QCOMPARE(outputsAfter(60000), 3);
}

void TestAppSequenz::loopAndFastPlay_data()
{
    // Steps held 60 s and 120 s, fast delay 30 s, on the program's clock. holds: the seconds
    // the clock moves before each further output value, 0 for a stop telegram from the peer.
    QTest::addColumn<int>("config1");
    QTest::addColumn<bool>("boFast");
    QTest::addColumn<QList<int>>("holds");
    QTest::addColumn<QList<int>>("outputs");
    QTest::addColumn<QList<int>>("status");
    QTest::newRow("normal") << 0x01 << false << QList<int>{60, 120} << QList<int>{10, 20, cEnde} << QList<int>{1, 0};
    QTest::newRow("normal, loop") << 0x41 << false << QList<int>{60, 120, 60, 0} << QList<int>{10, 20, 10, 20, cEnde}
                                  << QList<int>{1, 1, 0};
    QTest::newRow("fast") << 0x01 << true << QList<int>{30, 30} << QList<int>{10, 20, cEnde} << QList<int>{1, 0};
    QTest::newRow("fast never loops") << 0x41 << true << QList<int>{30, 30} << QList<int>{10, 20, cEnde}
                                      << QList<int>{1, 0};
    QTest::newRow("normal, status inverted")
        << 0x21 << false << QList<int>{60, 120} << QList<int>{10, 20, cEnde} << QList<int>{0, 1};
}

// Each value comes when the clock has moved by its hold time, not earlier: the program's own
// time stamps of its writes show it. Its clock moves only as the test moves it, so each gap is
// the hold exactly.
void TestAppSequenz::loopAndFastPlay()
{
    QFETCH(int, config1);
    QFETCH(bool, boFast);
    QFETCH(QList<int>, holds);
    QFETCH(QList<int>, outputs);
    QFETCH(QList<int>, status);
    start({{cSeqChannel, SeqTest::record18(cfg(cSeqGuiId, 0, u8_t(config1), 60, 120))}});
    if (QTest::currentTestFailed())
        return;
    int from = 0;
    if (boFast) {
        // The function screen's fast run entry.
        enterSequenceList();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(boWaitForLog(focusOn(QStringLiteral("Lauflicht"), cSeqGuiId)));
        knob({1, 1});
        from = int(m_peer->frames().size());
        knob({0});
    } else {
        from = int(m_peer->frames().size());
        startTelegram(cSeqChannel, true);
    }
    QVERIFY(waitForWrite(cSeqChannel, Model::cDptOutput, from) >= 0);
    for (int i = 0; i < holds.size(); ++i) {
        const int hold = holds.at(i);
        // The bus's confirmation of the last write is taken first: a move past the confirmation
        // time-out would have the program send it again.
        QVERIFY(boSettled());
        if (hold == 0)
            startTelegram(cSeqChannel, false);
        else
            QVERIFY(m_run->boMoveClock(qint64(hold) * 1000));
        QVERIFY(boWaitFor([&] { return writes(cSeqChannel, Model::cDptOutput, from).size() >= i + 2; }, 10000));
    }
    QVERIFY(
        boWaitFor([&] { return writes(cSeqChannel, Model::cDptStatus, from).size() >= status.size(); }, 5000));
    QVERIFY(boSettled());
    QCOMPARE(values(writes(cSeqChannel, Model::cDptOutput, from)), outputs);
    QCOMPARE(values(writes(cSeqChannel, Model::cDptStatus, from)), status);
    // The status says playing before the first value and stopped after the end value.
    QVERIFY(writes(cSeqChannel, Model::cDptStatus, from).first()
            < writes(cSeqChannel, Model::cDptOutput, from).first());
    QVERIFY(writes(cSeqChannel, Model::cDptStatus, from).last() > writes(cSeqChannel, Model::cDptOutput, from).last());
    const QList<qint64> stamps = outputStamps(cSeqChannel, int(outputs.size()));
    QCOMPARE(stamps.size(), outputs.size());
    for (int i = 0; i < holds.size(); ++i) {
        if (holds.at(i) == 0)
            continue;
        QCOMPARE(stamps.at(i + 1) - stamps.at(i), qint64(holds.at(i)) * 1000);
    }
    // Ended: a long wait on the program's clock sends nothing more.
    QVERIFY(m_run->boMoveClock(600000));
    QVERIFY(boSettled());
    QCOMPARE(writes(cSeqChannel, Model::cDptOutput, from).size(), outputs.size());
}

// A sequence configured off drops start and stop telegrams: no value, no end value, no status.
void TestAppSequenz::telegramsWhileDeactivatedAreDropped()
{
    start({{cSeqChannel, SeqTest::record18(cfg(cSeqGuiId, 0, 0x00, 1, 1))}});
    if (QTest::currentTestFailed())
        return;
    const int from = int(m_peer->frames().size());
    const QString dropped =
        QStringLiteral("Sequenz ist nicht aktiv. Bedienungen auf dem Datenpunkt Start-Stop nicht moeglich");
    startTelegram(cSeqChannel, true);
    QVERIFY(boWaitForLog(dropped));
    startTelegram(cSeqChannel, false);
    QVERIFY(boWaitForLog(dropped, 2));
    QVERIFY(m_run->boMoveClock(5000));
    QVERIFY(boSettled());
    QVERIFY(writes(cSeqChannel, Model::cDptOutput, from).isEmpty());
    QVERIFY(writes(cSeqChannel, Model::cDptStatus, from).isEmpty());
}

// A 0xC018 and a 0xC014 actuator (step width 5), each with the value of its first step raised
// one slider step with the knob. After a restart each plays its own edit.
void TestAppSequenz::knobEditsSurviveRestartPerActuator()
{
    Cfg c2 = cfg(cSeqGuiId2, 1, 0x01, 60, 60, QStringLiteral("Wellen"));
    c2.stepWidth = 5;
    const QList<sChannel_t> records{{cSeqChannel, SeqTest::record18(cfg(cSeqGuiId, 0, 0x01, 60, 60))},
                                    {cSeqChannel2, SeqTest::record14(c2)}};
    start(records);
    if (QTest::currentTestFailed())
        return;
    enterSequenceList();
    if (QTest::currentTestFailed())
        return;
    // Actuator 1: the steps entry, its first step, the value entry, the slider one step up.
    QVERIFY(boWaitForLog(focusOn(QStringLiteral("Lauflicht"), cSeqGuiId)));
    int from = int(m_peer->frames().size());
    knob({1, 1, 1, 0, 1, 1, 1, 0, 1});
    const int edit1 = waitForWrite(cSeqChannel, Model::cDptOutput, from);
    QVERIFY(edit1 >= 0);
    QCOMPARE(valueAt(edit1), 11);
    // The slider closed, back to the sequence screen's steps entry, on to actuator 2.
    knob({0});
    menuKey();
    knob({1});
    QVERIFY(boWaitForLog(focusOn(QStringLiteral("Wellen"), cSeqGuiId2)));
    from = int(m_peer->frames().size());
    knob({1, 1, 1, 0, 1, 1, 1, 0, 1});
    const int edit2 = waitForWrite(cSeqChannel2, Model::cDptOutput, from);
    QVERIFY(edit2 >= 0);
    QCOMPARE(valueAt(edit2), 15);
    QCOMPARE(
        persistent(groupOf(cSeqChannel, "QLuSequenzAktorModel", cSeqGuiId) + "/SequenzSchritt/1/m_usWertSequenzSchritt")
            .toInt(),
        11);
    QCOMPARE(persistent(groupOf(cSeqChannel2, "QLuSequenzAktor2Model", cSeqGuiId2)
                        + "/SequenzSchritt/1/m_usWertSequenzSchritt")
                 .toInt(),
             15);

    QVERIFY(m_run->boStopWith(SIGTERM));
    m_peer.reset();
    start(records);
    if (QTest::currentTestFailed())
        return;
    from = int(m_peer->frames().size());
    startTelegram(cSeqChannel, true);
    startTelegram(cSeqChannel2, true);
    const int out1 = waitForWrite(cSeqChannel, Model::cDptOutput, from);
    const int out2 = waitForWrite(cSeqChannel2, Model::cDptOutput, from);
    QVERIFY(out1 >= 0 && out2 >= 0);
    QCOMPARE(valueAt(out1), 11);
    QCOMPARE(valueAt(out2), 15);
}

void TestAppSequenz::legacyBlockGoesToFirstActuatorOnly_data()
{
    QTest::addColumn<bool>("boOldFile");
    QTest::newRow("shared group") << false;
    QTest::newRow("old file form") << true;
}

// The one block of former versions, steps 55 and 66, as a group of the file or in the old file
// form: the first actuator of the records takes it over, the second keeps its configured
// steps; the shared group is gone from the file.
void TestAppSequenz::legacyBlockGoesToFirstActuatorOnly()
{
    QFETCH(bool, boOldFile);
    const QString file = m_run->path("TaveroPersistentData.ini");
    if (boOldFile) {
        QByteArray payload;
        QDataStream s(&payload, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_4_3);
        for (int i = 0; i < 12; ++i)
            s << u16_t(i == 0 ? 55 : 66) << u16_t(60);
        s << u8_t(eDPT_u8_t) << u16_t(cEnde) << u8_t(2);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[persistent]\n"
                + v0Line("SequenzAktor", v0Record("QLuSequenzAktorModel::sPersistentConfig_t", payload)));
    } else {
        QSettings settings(file, QSettings::IniFormat);
        Model::sPersistentConfigV2_tag r;
        r.Schritte[0] = sWertDauerPaar_t{55, 60};
        r.Schritte[1] = sWertDauerPaar_t{66, 60};
        r.m_ucConfig0 = eDPT_u8_t;
        r.m_usWertEndeSequenz = cEnde;
        r.m_ucAnzahlSequenzschritte = 2;
        r.m_Aktiv = true;
        QVERIFY(Model::writePersistentData(settings, QStringLiteral("SequenzAktor"), r));
    }
    // The 0xC014 actuator comes first in the records, though it stands second in the list.
    const QList<sChannel_t> records{{cSeqChannel2, SeqTest::record14(cfg(cSeqGuiId2, 1, 0x01, 60, 60))},
                                    {cSeqChannel, SeqTest::record18(cfg(cSeqGuiId, 0, 0x01, 60, 60))}};
    start(records);
    if (QTest::currentTestFailed())
        return;
    const int from = int(m_peer->frames().size());
    startTelegram(cSeqChannel2, true);
    startTelegram(cSeqChannel, true);
    // The second actuator plays its configured steps; the telegrams are taken in order.
    const int second = waitForWrite(cSeqChannel, Model::cDptOutput, from);
    QVERIFY(second >= 0);
    QCOMPARE(valueAt(second), 10);
    if (boOldFile) {
        // The old record has no active state: the first actuator takes the block over switched
        // off, so it drops the telegram.
        QVERIFY(boSettled());
        QVERIFY(writes(cSeqChannel2, Model::cDptOutput, from).isEmpty());
    } else {
        const int first = waitForWrite(cSeqChannel2, Model::cDptOutput, from);
        QVERIFY(first >= 0);
        QCOMPARE(valueAt(first), 55);
    }
    QSettings after(file, QSettings::IniFormat);
    QVERIFY(!after.childGroups().contains(QStringLiteral("SequenzAktor")));
    const QString own = groupOf(cSeqChannel2, "QLuSequenzAktor2Model", cSeqGuiId2);
    QCOMPARE(after.value(own + "/SequenzSchritt/1/m_usWertSequenzSchritt").toInt(), 55);
    QCOMPARE(after.value(own + "/SequenzSchritt/2/m_usWertSequenzSchritt").toInt(), 66);
    QCOMPARE(after.value(own + "/m_Aktiv").toBool(), !boOldFile);
    QCOMPARE(
        after
            .value(groupOf(cSeqChannel, "QLuSequenzAktorModel", cSeqGuiId) + "/SequenzSchritt/1/m_usWertSequenzSchritt")
            .toInt(),
        10);
}

// A stored block of six steps under a configuration of four: the four configured steps play
// with the user's values, then the end value.
void TestAppSequenz::storedBlockOfMoreStepsKeepsConfiguredCount()
{
    Cfg c = cfg(cSeqGuiId, 0, 0x01, 60, 60);
    c.count = 4;
    for (int i = 0; i < 12; ++i)
        c.dauern[i] = 60;
    {
        QSettings settings(m_run->path("TaveroPersistentData.ini"), QSettings::IniFormat);
        Model::sPersistentConfigV2_tag r;
        for (int i = 0; i < 12; ++i)
            r.Schritte[i] = sWertDauerPaar_t{u16_t(200 + i), 60};
        r.m_ucConfig0 = eDPT_u8_t;
        r.m_usWertEndeSequenz = 77;
        r.m_ucAnzahlSequenzschritte = 6;
        r.m_Aktiv = true;
        QVERIFY(Model::writePersistentData(settings, groupOf(cSeqChannel, "QLuSequenzAktorModel", cSeqGuiId), r));
    }
    start({{cSeqChannel, SeqTest::record18(c)}});
    if (QTest::currentTestFailed())
        return;
    const int from = int(m_peer->frames().size());
    startTelegram(cSeqChannel, true);
    QVERIFY(waitForWrite(cSeqChannel, Model::cDptOutput, from) >= 0);
    for (int i = 0; i < 4; ++i) {
        QVERIFY(boSettled());
        QVERIFY(m_run->boMoveClock(60000));
        QVERIFY(boWaitFor([&] { return writes(cSeqChannel, Model::cDptOutput, from).size() >= i + 2; }, 10000));
    }
    QVERIFY(boSettled());
    QVERIFY(m_run->boMoveClock(600000));
    QVERIFY(boSettled());
    QCOMPARE(values(writes(cSeqChannel, Model::cDptOutput, from)), (QList<int>{200, 201, 202, 203, 77}));
}

// Three actuators at configured places 5, 0 and 1, in that record order: the configuration
// runs, and in the sequence list the knob meets them in the order of their places, each
// opening its own sequence screen.
void TestAppSequenz::knobWalksThreeActuators()
{
    start({{cSeqChannel, SeqTest::record18(cfg(cSeqGuiId, 5, 0x01, 60, 60, QStringLiteral("Lauf C")))},
           {cSeqChannel2, SeqTest::record14(cfg(cSeqGuiId2, 0, 0x01, 60, 60, QStringLiteral("Lauf A")))},
           {cSeqChannel3, SeqTest::record18(cfg(cSeqGuiId3, 1, 0x01, 60, 60, QStringLiteral("Lauf B")))}});
    if (QTest::currentTestFailed())
        return;
    enterSequenceList();
    if (QTest::currentTestFailed())
        return;
    const QString screen = QStringLiteral("(22) with controller 0x");
    QVERIFY(boWaitForLog(focusOn(QStringLiteral("Lauf A"), cSeqGuiId2)));
    QVERIFY(boWaitForLog(screen));
    // Over the four entries of each screen on to the next actuator.
    knob({1, 1, 1, 1});
    QVERIFY(boWaitForLog(focusOn(QStringLiteral("Lauf B"), cSeqGuiId3)));
    knob({1, 1, 1, 1});
    QVERIFY(boWaitForLog(focusOn(QStringLiteral("Lauf C"), cSeqGuiId)));
    // Each screen is its own: the start/stop entry of the focused one starts only its sequence.
    const int from = int(m_peer->frames().size());
    knob({-1});
    QVERIFY(boWaitForLog(focusOn(QStringLiteral("Lauf B"), cSeqGuiId3), 2));
    knob({1, 0});
    QVERIFY(waitForWrite(cSeqChannel3, Model::cDptOutput, from) >= 0);
    QVERIFY(boSettled());
    QVERIFY(writes(cSeqChannel, Model::cDptOutput, from).isEmpty());
    QVERIFY(writes(cSeqChannel2, Model::cDptOutput, from).isEmpty());
}

void TestAppSequenz::listPlacedOnceAllRecordsAreIn_data()
{
    QTest::addColumn<bool>("boListRecordFirst");
    QTest::newRow("actuator first") << false;
    QTest::newRow("system menu record first") << true;
}

// A record of the download that stands in the system menu at the place behind the device
// lock, where the sequence list would go: in either order of the records the configuration
// runs, and the knob meets that record's list behind the device lock, then the sequence list.
void TestAppSequenz::listPlacedOnceAllRecordsAreIn()
{
    QFETCH(bool, boListRecordFirst);
    const quint8 cExtrasChannel = 40;
    const GuiId_t cExtrasGuiId = 110;
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray extras;
    QLuListMenuModel::pBuildConfig(builder, extras, 0xC019, cExtrasGuiId, cSystemMenuGuiId, 3, 0,
                                   QStringLiteral("Extras"), 0x2A52, 0, QLuListMenuModel::enListTypeZoomed, 0,
                                   enColorSchemeLight);
    const sChannel_t actuator{cSeqChannel, SeqTest::record18(cfg(cSeqGuiId, 0, 0x01, 60, 60))};
    const sChannel_t other{cExtrasChannel, extras};
    start(boListRecordFirst ? QList<sChannel_t>{other, actuator} : QList<sChannel_t>{actuator, other});
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!m_run->log().contains(QStringLiteral("CONFIG_ERROR: wrong position")));
    QVERIFY2(boLeaveLoadingMessage(*m_run), "the loading message did not leave");
    knob({0, 1, 1, 1});
    QVERIFY(boWaitForLog(QRegularExpression(QStringLiteral("SetFocus of: \\w+ 'Extras', Id: %1").arg(cExtrasGuiId))));
    knob({1});
    QVERIFY(
        boWaitForLog(QStringLiteral("SetFocus of: QLuListMenuModel 'Sequenzaktor', Id: %1").arg(cSequenceListGuiId)));
    knob({0});
    QVERIFY(boWaitForLog(focusOn(QStringLiteral("Lauflicht"), cSeqGuiId)));
}

QTEST_GUILESS_MAIN(TestAppSequenz)
#include "tst_appsequenz.moc"
