#include <QDateTime>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include <csignal>
#include <cstdlib>

#include "app/AppBusTime.h"
#include "app/AppFixture.h"
#include "app/AppKnob.h"
#include "app/AppStartFunction.h"
#include "app/TaveroRun.h"
#include "mvc/wochenuhr/LuWochenSchaltUhrMVC.h"
#include "support/BauTestPeer.h"
#include "util/LuConfigBuilder.h"

// The real program with a weekly time switch configured by the bus access unit peer: a block
// due shortly after start goes out on its program's data point at its time; the absence
// state from the bus holds back the blocks that send only while the occupants are present;
// a bus time re-plans the programs, and one inside a random block's offset keeps the block's
// drawn time, also when the offset carried it past midnight; a program switched on with the
// knob stays on after a restart.
class TestAppWochenUhr : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void cleanup();
    void blockAfterStartGoesOutAtItsTime();
    void absenceHoldsBackPresentOnlyBlock_data();
    void absenceHoldsBackPresentOnlyBlock();
    void busTimeReplansPrograms();
    void busTimeInsideRandomOffsetKeepsTheBlock_data();
    void busTimeInsideRandomOffsetKeepsTheBlock();
    void programSwitchedOnWithKnobSurvivesRestart();

private:
    // The program's folder and settings file.
    void prepare();
    // Starts the program (again, in the same folder) with the system record and the weekly
    // time switch in the list "Wohnen". With a valid runAt the program's clock is moved
    // to it once the records are taken and before the run.
    void start(const QByteArray& systemRecord, const QByteArray& record, const QDateTime& runAt = {});
    void leaveLoadingMessage();
    // The program's first write of the data point index from frame number from on, waited for
    // up to timeoutMs; its frame number or -1.
    int waitForWrite(int from, int index, int timeoutMs = 20000);
    int countWrites(int from, int index) const;
    // Knob moves: a detent right (1) or left (-1), or a press and release (0); returns once
    // the program has taken them all.
    QString persistentValue(const QString& key) const;
    // The program's clock (wall time in a UTC date-time) when it wrote the first record that
    // holds the text; invalid when there is none. The records carry the clock's milliseconds
    // relative to one another; a timer's record gives the clock itself.
    QDateTime programClockAt(const QString& text) const;
};

namespace {
using namespace AppBusTime;
using namespace StartFunction;
const quint8 cSystemChannel = 7;
const quint8 cListChannel = 20;
const quint8 cClockChannel = 30;
const eDptIndex_t cDptAbsence = QLuWochenUhrModel::cDptAbsence;
// Program p sends on data point p + 2.
const eDptIndex_t cDptProgram0 = QLuWochenUhrModel::cDptFirstOutput;
const eDptIndex_t cDptProgram1 = QLuWochenUhrModel::cDptFirstOutput + 1;
// The 8-bit value type; the values the programs send.
const u8_t cValueType8Bit = 4;
const u8_t cValue0 = 0x2A;
const u8_t cValue1 = 0x33;
// How long before its block the program's clock is set, and how late on a loaded machine the
// block's value may be written to the bus access unit (on the program's clock after a start)
// or reach it (after a bus time); never earlier than the block's time.
const qint64 cLeadMs = 2000;
const qint64 cLateMs = 900;
const QString cSwitched = QStringLiteral("Aktor wird jetzt geschaltet");
const QString cSystemFocus = QStringLiteral("SetFocus of: QLuGenericListModel 'System', Id: 30");
// The function is the only entry of the list "Wohnen" at position 1 of the main menu.
const GuiId_t cClockGuiId = 101;

struct sBlock
{
    QTime time;
    int status;
    u8_t value;
};

// Two programs of the 8-bit value type; each one active or not, with its first block every
// day at the time given (the other blocks inactive); the names "Licht" and "Rollo".
// With random0, program 0 moves its blocks by the random offset.
QByteArray clockRecord(bool active0, const sBlock& block0, bool active1, const sBlock& block1, bool random0 = false)
{
    Wochenprogramm wp[QLuWochenUhrModel::cProgramCount];
    const bool active[2] = {active0, active1};
    const sBlock blocks[2] = {block0, block1};
    wp[0].setRandomFunctionActive(random0, false);
    for (int p = 0; p < 2; ++p) {
        wp[p].u8ValueType = cValueType8Bit;
        wp[p].setActive(active[p], false);
        wp[p].setSwitchHour(0, quint8(blocks[p].time.hour()), false);
        wp[p].setSwitchMinute(0, quint8(blocks[p].time.minute()), false);
        wp[p].setActiveWeekDays(0, 0x7F, false);
        wp[p].setTimeBlockStatus(0, quint8(blocks[p].status), false);
        wp[p].setTimeBlockValue(0, uint(blocks[p].value));
    }
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    // Cfg: two programs in use, the stored data kept.
    return QLuWochenUhrModel::pBuildConfig(builder, r, QLuWochenUhrModel::enAppId, cClockGuiId, cListGuiId, 0,
                                           QStringLiteral("Licht"), QStringLiteral("Rollo"), QString(), QString(), 0x10,
                                           wp[0], wp[1], wp[2], wp[3]);
}

// The program's clock reading at a machine time before the clock is moved: the machine's clock
// read without a zone, as the program reads it; adding to it never meets a summer-time switch.
QDateTime wall(qint64 msecsSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::UTC);
}

// The whole hour some six hours after the machine's time, never midnight, so that a bus time
// two seconds before it lies outside the minutes around midnight that the bus may not set.
QTime blockHourAhead()
{
    const int hour = (QDateTime::currentDateTimeUtc().time().hour() + 6) % 24;
    return QTime(hour == 0 ? 1 : hour, 0);
}

QByteArray byte(int value)
{
    return QByteArray(1, char(value));
}

const QString cGroup = QStringLiteral("%1_QLuWochenUhrModel_%2_%3").arg(cClockChannel).arg(cClockGuiId).arg(cListGuiId);
}

void TestAppWochenUhr::cleanup()
{
    cleanupRun();
}

void TestAppWochenUhr::prepare()
{
    QVERIFY(boInitRun());
}

void TestAppWochenUhr::start(const QByteArray& systemRecord, const QByteArray& record, const QDateTime& runAt)
{
    static const QString run = QStringLiteral("customLuEvent SERVICE_RUN");
    const QRegularExpression clockRegistered(
        QStringLiteral("registered model with AppId 0x\\w+ on channel +%1 \\(").arg(cClockChannel));
    const int runs = int(m_run->log().count(run));
    const int models = int(m_run->log().count(clockRegistered));
    QVERIFY(boStartWithPeer());
    m_peer->setAutoConfirm(true);
    // The start-up of the bus access unit, with the clock set between the records and the run.
    const QList<QPair<quint8, QByteArray>> records = {
        {cSystemChannel, systemRecord}, {cListChannel, listRecord()}, {cClockChannel, record}};
    m_peer->sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));
    m_peer->sendFrame(BauTestPeer::clearFrame());
    for (const auto& [channel, bytes] : records)
        m_peer->sendFrame(BauTestPeer::configFrame(channel, bytes));
    QVERIFY(boWaitFor([&] { return m_run->log().count(clockRegistered) > models; }, 40000));
    if (runAt.isValid()) {
        const qint64 move = wall(QDateTime::currentMSecsSinceEpoch()).msecsTo(runAt);
        QVERIFY2(move >= 0, "the program took the records too late for the block planned");
        QVERIFY(m_run->boMoveClock(move));
    }
    m_peer->sendFrame(BauTestPeer::runFrame(quint16(records.size())));
    m_peer->sendFrame(BauTestPeer::knobHelloFrame());
    QVERIFY2(boWaitForLog(run, runs + 1),
             m_run->process()->state() == QProcess::Running ? "the program runs on" : "the program has ended");
    QVERIFY(!m_run->log().contains(QStringLiteral("Konfiguration fehlerhaft")));
}

void TestAppWochenUhr::leaveLoadingMessage()
{
    // Knob events reach the menu once the loading message has left after its minimum display
    // time; the focus is then at home, on the system menu.
    const int before = int(m_run->log().count(cSystemFocus));
    QVERIFY(m_run->boMoveClock(3000));
    QVERIFY(boWaitForLog(QStringLiteral("removeMessage 'enMsgTypeLoadingConfig'")));
    QVERIFY(boWaitForLog(cSystemFocus, before + 1));
}

namespace {
bool boClockWrite(const QByteArray& frame, int index)
{
    const QByteArray p = BauTestPeer::payload(frame);
    return BauTestPeer::boDataPointWrite(frame) && BauTestPeer::u8At(p, 1) == cClockChannel
        && BauTestPeer::u8At(p, 2) == index;
}
}

int TestAppWochenUhr::waitForWrite(int from, int index, int timeoutMs)
{
    int found = -1;
    const bool boFound = boWaitFor(
        [&] {
            const QList<QByteArray>& frames = m_peer->frames();
            for (int i = from; i < frames.size(); ++i) {
                if (boClockWrite(frames.at(i), index)) {
                    found = i;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    if (!boFound)
        qWarning("no write of data point %d from frame %d on", index, from);
    return found;
}

int TestAppWochenUhr::countWrites(int from, int index) const
{
    int n = 0;
    const QList<QByteArray>& frames = m_peer->frames();
    for (int i = from; i < frames.size(); ++i)
        n += boClockWrite(frames.at(i), index) ? 1 : 0;
    return n;
}

QString TestAppWochenUhr::persistentValue(const QString& key) const
{
    QSettings persistent(m_run->path("TaveroPersistentData.ini"), QSettings::IniFormat);
    return persistent.value(cGroup + QLatin1Char('/') + key).toString();
}

QDateTime TestAppWochenUhr::programClockAt(const QString& text) const
{
    static const QRegularExpression stamp(QStringLiteral("^(\\d{8})-"), QRegularExpression::MultilineOption);
    static const QRegularExpression timerNow(QStringLiteral("from now (\\d{8} \\d\\d:\\d\\d:\\d\\d\\.\\d{3})"));
    const qint64 msPerDay = 24 * 3600 * 1000;
    const QString log = m_run->log();
    const int at = int(log.indexOf(text));
    if (at < 0)
        return {};
    const auto stampBefore = [&](int pos) {
        const int line = int(log.lastIndexOf(QLatin1Char('\n'), pos)) + 1;
        const QRegularExpressionMatch m = stamp.match(log, line);
        return m.hasMatch() && m.capturedStart() == line ? m.captured(1).toLongLong() : -1;
    };
    QRegularExpressionMatch now;
    const int nowAt = int(log.lastIndexOf(timerNow, at, &now));
    if (nowAt < 0)
        return {};
    // Read without the machine's zone, in which the reading may not exist.
    const QString reading = now.captured(1);
    const QDateTime clock(QDate::fromString(reading.left(8), QStringLiteral("yyyyMMdd")),
                          QTime::fromString(reading.mid(9), QStringLiteral("hh:mm:ss.zzz")), Qt::UTC);
    const qint64 textStamp = stampBefore(at);
    const qint64 nowStamp = stampBefore(nowAt);
    if (textStamp < 0 || nowStamp < 0 || !clock.isValid())
        return {};
    return clock.addMSecs((textStamp - nowStamp + msPerDay) % msPerDay);
}

// The program's clock stands two seconds before a block when the functions start: the block's
// value goes out on its program's data point when the program's clock reaches the block's
// time, not before it and at most 0.9 s after it; once only.
void TestAppWochenUhr::blockAfterStartGoesOutAtItsTime()
{
    prepare();
    // The next whole minute that leaves the program time to take its records.
    const QDateTime now = wall(QDateTime::currentMSecsSinceEpoch());
    QDateTime due = now.addSecs(15);
    due.setTime(QTime(due.time().hour(), due.time().minute()));
    due = due.addSecs(60);
    const QByteArray record = clockRecord(true, {due.time(), 1, cValue0}, false, {due.time(), 1, cValue1});
    start(BauTestPeer::systemRecord(), record, due.addMSecs(-cLeadMs));
    if (QTest::currentTestFailed())
        return;

    const int at = waitForWrite(0, cDptProgram0, int(cLeadMs + cLateMs) + 5000);
    QVERIFY(at >= 0);
    QCOMPARE(BauTestPeer::payload(m_peer->frames().at(at)).mid(3), byte(cValue0));
    // The program's clock when it wrote the value to the bus access unit.
    const QDateTime sentAt = programClockAt(
        QStringLiteral("Tx-Dpt: Model: 'QLuWochenUhrModel', Ch: %1, Idx: %2,").arg(cClockChannel).arg(cDptProgram0));
    QVERIFY(sentAt.isValid());
    const qint64 lateMs = due.msecsTo(sentAt);
    QVERIFY2(lateMs >= 0 && lateMs <= cLateMs,
             qPrintable(QStringLiteral("the block's value came %1 ms after its time").arg(lateMs)));
    // The inactive program sends nothing; the block is next due tomorrow.
    QVERIFY(boSettled());
    QCOMPARE(countWrites(0, cDptProgram0), 1);
    QCOMPARE(countWrites(0, cDptProgram1), 0);
    QCOMPARE(int(m_run->log().count(cSwitched)), 1);
}

void TestAppWochenUhr::absenceHoldsBackPresentOnlyBlock_data()
{
    QTest::addColumn<bool>("absent");
    QTest::newRow("present") << false;
    QTest::newRow("absent") << true;
}

// Two programs with a block at the same time, "only when present" in program 0, "always" in
// program 1. With "Obj_Abwesenheit" from the bus set, program 0 switches but sends nothing,
// while program 1 sends; without it both send.
void TestAppWochenUhr::absenceHoldsBackPresentOnlyBlock()
{
    QFETCH(bool, absent);
    prepare();
    const QTime block = blockHourAhead();
    start(busClockSystemRecord(), clockRecord(true, {block, 2, cValue0}, true, {block, 1, cValue1}));
    if (QTest::currentTestFailed())
        return;
    // At start the function sends that the occupants are present (the default absence period
    // lies behind); the bus may then say otherwise.
    QVERIFY(waitForWrite(0, cDptAbsence) >= 0);
    const QString received =
        QStringLiteral("Rx-Dpt: Model: 'QLuWochenUhrModel', Ch: %1, Idx: %2,").arg(cClockChannel).arg(cDptAbsence);
    const int rx = int(m_run->log().count(received));
    m_peer->sendFrame(BauTestPeer::valueFrame(cClockChannel, quint8(cDptAbsence), byte(absent ? 1 : 0)));
    QVERIFY(boWaitForLog(received, rx + 1));

    const int from = int(m_peer->frames().size());
    sendBusTime(*m_peer, cSystemChannel, block.addMSecs(-int(cLeadMs)));
    const int at = waitForWrite(from, cDptProgram1, int(cLeadMs + cLateMs) + 5000);
    QVERIFY(at >= 0);
    QCOMPARE(BauTestPeer::payload(m_peer->frames().at(at)).mid(3), byte(cValue1));
    // Both programs switched, the lower one first.
    QVERIFY(boWaitForLog(cSwitched, 2, 5000));
    QVERIFY(boSettled());
    QCOMPARE(countWrites(from, cDptProgram0), absent ? 0 : 1);
    QCOMPARE(countWrites(from, cDptProgram1), 1);
    // Nobody overrides the absence state from the bus.
    QCOMPARE(countWrites(from, cDptAbsence), 0);
}

// A block some six hours ahead; the bus sets the time of day two seconds before it: the
// programs plan anew and the value goes out two seconds after the time was sent, at most
// 0.9 s late, once.
void TestAppWochenUhr::busTimeReplansPrograms()
{
    prepare();
    const QTime block = blockHourAhead();
    start(busClockSystemRecord(), clockRecord(true, {block, 1, cValue0}, false, {block, 1, cValue1}));
    if (QTest::currentTestFailed())
        return;
    // Hours away: nothing goes out at start.
    QVERIFY(boSettled());
    QCOMPARE(countWrites(0, cDptProgram0), 0);

    const int from = int(m_peer->frames().size());
    const qint64 sentAt = sendBusTime(*m_peer, cSystemChannel, block.addMSecs(-int(cLeadMs)));
    const int at = waitForWrite(from, cDptProgram0, int(cLeadMs + cLateMs) + 5000);
    QVERIFY(at >= 0);
    QCOMPARE(BauTestPeer::payload(m_peer->frames().at(at)).mid(3), byte(cValue0));
    // The program takes the bus time after it was sent, so the block is due no earlier.
    const qint64 afterMs = m_arrivals.at(at) - sentAt;
    QVERIFY2(afterMs >= cLeadMs && afterMs <= cLeadMs + cLateMs,
             qPrintable(QStringLiteral("the block's value came %1 ms after the bus time").arg(afterMs)));
    QVERIFY(boSettled());
    QCOMPARE(countWrites(from, cDptProgram0), 1);
    QCOMPARE(countWrites(0, cDptProgram1), 0);
}

void TestAppWochenUhr::busTimeInsideRandomOffsetKeepsTheBlock_data()
{
    QTest::addColumn<QTime>("block");
    QTest::addColumn<int>("minOffset");
    QTest::addColumn<QDateTime>("inside");
    const QDate day(2026, 12, 14);
    QTest::newRow("the same day") << QTime(12, 0) << 2 << QDateTime(day, QTime(12, 0, 20), Qt::UTC);
    // Drawn for the 14th, due on the 15th: the bus may set 00:01 at the earliest.
    QTest::newRow("past midnight") << QTime(23, 50) << 12 << QDateTime(day.addDays(1), QTime(0, 1), Qt::UTC);
}

// A random block on the 14th, drawn as its time plus some minutes for the day. The program's
// clock stands still, set by the bus before the weekly time switch is made, so that its
// programs seed the draw with a second the test knows. A bus time inside the offset (after
// midnight when the offset carries the block into the next day) plans the programs anew: the
// block keeps the time drawn for the 14th; a bus time two seconds before it lets the value go
// out.
void TestAppWochenUhr::busTimeInsideRandomOffsetKeepsTheBlock()
{
    QFETCH(QTime, block);
    QFETCH(int, minOffset);
    QFETCH(QDateTime, inside);
    prepare();
    m_run->standClockStill();
    const QDate day(2026, 12, 14);
    const QDateTime configured(day, block, Qt::UTC);
    // The second ten minutes before the block whose seed draws an offset of minOffset or more.
    QDateTime setAt;
    int offset = 0;
    {
        Wochenprogramm probe;
        for (int s = 0; s < 60 && offset < minOffset; ++s) {
            setAt = configured.addSecs(-600 + s);
            srand(uint(setAt.toSecsSinceEpoch()));
            QDateTime drawn = configured;
            probe.nextRandomDateTime(drawn);
            offset = int(configured.secsTo(drawn) / 60);
        }
    }
    QVERIFY(offset >= minOffset);
    const QDateTime due = configured.addSecs(offset * 60);
    QVERIFY(inside < due);
    const QString planned = QStringLiteral("m_NextSwitchTimeList[0] = %1").arg(due.toString(QStringLiteral("dd:MM:yyyy hh:mm:ss:zzz")));

    const QString run = QStringLiteral("customLuEvent SERVICE_RUN");
    const QString clockSet = QStringLiteral("System-Time: ");
    QVERIFY(boStartWithPeer());
    m_peer->setAutoConfirm(true);
    m_peer->sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));
    m_peer->sendFrame(BauTestPeer::clearFrame());
    m_peer->sendFrame(BauTestPeer::configFrame(cSystemChannel, busDateTimeSystemRecord(1)));
    m_peer->sendFrame(BauTestPeer::configFrame(cListChannel, listRecord()));
    const int sets = int(m_run->log().count(clockSet));
    sendBusDateTime(*m_peer, cSystemChannel, setAt);
    QVERIFY(boWaitForLog(clockSet, sets + 1));
    m_peer->sendFrame(BauTestPeer::configFrame(
        cClockChannel, clockRecord(true, {block, 1, cValue0}, false, {block, 1, cValue1}, true)));
    m_peer->sendFrame(BauTestPeer::runFrame(3));
    m_peer->sendFrame(BauTestPeer::knobHelloFrame());
    QVERIFY(boWaitForLog(run));
    QVERIFY(boWaitForLog(planned));

    sendBusDateTime(*m_peer, cSystemChannel, inside);
    QVERIFY(boWaitForLog(clockSet, sets + 2));
    QVERIFY2(boWaitForLog(planned, 2), "the bus time inside the offset moved the block off its drawn time");
    const int from = int(m_peer->frames().size());
    sendBusDateTime(*m_peer, cSystemChannel, due.addMSecs(-int(cLeadMs)));
    const int at = waitForWrite(from, cDptProgram0, int(cLeadMs + cLateMs) + 5000);
    QVERIFY(at >= 0);
    QCOMPARE(BauTestPeer::payload(m_peer->frames().at(at)).mid(3), byte(cValue0));
}

// Program 0 is configured switched off. The knob switches it on in the list "Wochenprogramme
// ein/aus"; after a restart with the same record its block goes out at the time the bus sets.
void TestAppWochenUhr::programSwitchedOnWithKnobSurvivesRestart()
{
    prepare();
    const QTime block = blockHourAhead();
    const QByteArray record = clockRecord(false, {block, 1, cValue0}, false, {block, 1, cValue1});
    start(busClockSystemRecord(), record);
    if (QTest::currentTestFailed())
        return;
    leaveLoadingMessage();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(persistentValue(QStringLiteral("WochenProgramm/1/m_boIsActive")), QStringLiteral("false"));

    // From home to the list and into it, onto the function.
    knob({1});
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuListMenuModel 'Wohnen', Id: %1").arg(cListGuiId)));
    knob({0});
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuWochenUhrModel ")));
    // The function's main list: "Abwesenheit", "Wochenprogramme ein/aus", the programs. On the
    // second entry, then the check box of program 0.
    const QString stored = QStringLiteral("key '%1'").arg(cGroup);
    const int stores = int(m_run->log().count(stored));
    knob({0, 1, 0, 0});
    QVERIFY(boWaitForLog(stored, stores + 1));
    QCOMPARE(persistentValue(QStringLiteral("WochenProgramm/1/m_boIsActive")), QStringLiteral("true"));
    QCOMPARE(persistentValue(QStringLiteral("WochenProgramm/2/m_boIsActive")), QStringLiteral("false"));

    QVERIFY(m_run->boStopWith(SIGTERM));
    m_peer.reset();
    start(busClockSystemRecord(), record);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(persistentValue(QStringLiteral("WochenProgramm/1/m_boIsActive")), QStringLiteral("true"));
    const int from = int(m_peer->frames().size());
    sendBusTime(*m_peer, cSystemChannel, block.addMSecs(-int(cLeadMs)));
    const int at = waitForWrite(from, cDptProgram0, int(cLeadMs + cLateMs) + 5000);
    QVERIFY(at >= 0);
    QCOMPARE(BauTestPeer::payload(m_peer->frames().at(at)).mid(3), byte(cValue0));
    QVERIFY(boSettled());
    // Program 1 was left off.
    QCOMPARE(countWrites(0, cDptProgram1), 0);
}

QTEST_GUILESS_MAIN(TestAppWochenUhr)
#include "tst_appwochenuhr.moc"
