#include <QDateTime>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include <csignal>
#include <functional>

#include "app/AppBusTime.h"
#include "app/AppFixture.h"
#include "app/AppKnob.h"
#include "app/AppStartFunction.h"
#include "app/TaveroRun.h"
#include "mvc/statusbar/LuStatusSymbolMVC.h"
#include "mvc/wecker/LuAlarmClockMVC.h"
#include "support/BauTestPeer.h"
#include "util/LuConfigBuilder.h"
#include "util/LuPixTypes.h"

// The real program with an alarm clock configured by the bus access unit peer, today's
// weekday active a few seconds ahead on the program's clock: the hurry-ahead value goes out
// at once (its lead time reaches back before now), the release value and the buzzer at the
// wake-up time; "Obj_Quittierung" from the peer ends the alarm and the deactivation value
// goes out, and so does the first release of the knob on the ringing alarm's message. A bus
// time re-plans the wake-up; one while the alarm rings ends the ringing, and the message's
// "Ausschalten" then switches nothing off. A sound that rings stops when its owner goes: a
// clear with the configuration again, or the end of the program.
class TestAppWecker : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void cleanup();
    void alarmRingsAndBusEndsIt();
    void firstReleaseSwitchesAlarmOff();
    void busTimeReplansAlarm();
    void clockSetWhileRingingEndsTheRing();
    void soundStopsWithItsOwner_data();
    void soundStopsWithItsOwner();
    void soundStopsBeforeClearForgetsKnob_data();
    void soundStopsBeforeClearForgetsKnob();
    void knobRequestsKeepTheirOrder();

private:
    // Starts the program with the user's settings stored and the bus access unit peer
    // connected; with a valid runAt the program's clock is moved on to it before the records
    // come, and with boClockStill it moves only so from then on. m_i64MovedAt is the machine's
    // time of the move, m_iFrom the first frame after it.
    void start(const QByteArray& systemRecord, const QLuAlarmClockModel::sPersistentConfig_tag& settings,
               const QDateTime& runAt = {}, bool boClockStill = false);
    // The start-up of the bus access unit with the system record, the list and the alarm clock.
    void playStartup(const QByteArray& systemRecord);
    QList<QPair<quint8, QByteArray>> records(const QByteArray& systemRecord) const;
    // Starts with the clock standing still cLeadMs before the wake-up due with every action;
    // returns once the alarm rings: its release value and its sound have reached the peer.
    void ring(const QByteArray& systemRecord, const QDateTime& due);
    int waitForWrite(int from, int index, int timeoutMs = 20000);
    int countWrites(int from, int index) const;
    // The intervals (s) of the release timer armed so far, in the order logged.
    QList<int> armedSeconds() const;

    qint64 m_i64MovedAt = 0;
    int m_iFrom = 0;
    // Records of a test's own behind those of every start.
    QList<QPair<quint8, QByteArray>> m_MoreRecords;
};

namespace {
using namespace AppBusTime;
using namespace StartFunction;
using M = QLuAlarmClockModel;
const quint8 cSystemChannel = 7;
const quint8 cListChannel = 20;
const quint8 cAlarmChannel = 30;
const GuiId_t cAlarmGuiId = 101;
// The program's clock is set this long before the wake-up time before the records come.
const qint64 cLeadMs = 6000;
// The release never reaches the peer before its time. How late it comes is the machine's timer
// and load, not the program's plan: the tests check the plan by the release timer's interval.
const qint64 cEarlyMs = 50;
const u8_t cSound = 3;
enum : uint { cRelease = 0x11, cDeactivate = 0x33, cHurry = 0x44 };

// 8-bit values, buzzer sound 3; auto-deactivation (5 × 250) << 8 = 320 s: its timer runs on the
// machine's time, and no test waits for it, nor may it come before what a test does to the alarm.
QByteArray alarmRecord()
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return M::pBuildConfig(builder, r, M::enAppId, cAlarmGuiId, cListGuiId, 0, 0x04, cSound, 8, 250, 3, 100, 1);
}

QDateTime wall(qint64 msecsSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::UTC);
}

// A wake-up far enough ahead of the machine's clock for the start, on a whole second; the
// program's clock is moved to it, never across midnight: invalid in the minutes around it.
QDateTime dueAhead()
{
    QDateTime due = wall(QDateTime::currentMSecsSinceEpoch()).addSecs(40);
    due.setTime(QTime(due.time().hour(), due.time().minute(), due.time().second()));
    return due.time() < QTime(0, 2) ? QDateTime() : due;
}

// The user's settings as the program keeps them: only the weekday of due active, at due's
// time, with the release value.
M::sPersistentConfig_tag releaseOnly(const QDateTime& due)
{
    M::sPersistentConfig_tag r;
    r.m_enDPTType = 4;
    sAlarmWeekDay_t& d = r.WEEKDAYS[due.date().dayOfWeek() - 1];
    d.wakeUpTime = due.time();
    d.boAlarmClockActive = true;
    d.boReleaseActive = true;
    d.vReleaseValue = uint(cRelease);
    return r;
}

// The same with buzzer, deactivation and a one-minute hurry-ahead.
M::sPersistentConfig_tag allActions(const QDateTime& due)
{
    M::sPersistentConfig_tag r = releaseOnly(due);
    sAlarmWeekDay_t& d = r.WEEKDAYS[due.date().dayOfWeek() - 1];
    d.boSoundActive = true;
    d.boDeactiveActive = true;
    d.vDeactivateValue = uint(cDeactivate);
    d.boHurryAheadActive = true;
    d.vHurryAheadValue = uint(cHurry);
    d.hurryAheadTime = QTime(0, 1);
    return r;
}

void storeSettings(const QString& path, const M::sPersistentConfig_tag& r)
{
    QSettings persistent(path, QSettings::IniFormat);
    M::writePersistentData(
        persistent, QStringLiteral("%1_QLuAlarmClockModel_%2_%3").arg(cAlarmChannel).arg(cAlarmGuiId).arg(cListGuiId),
        r);
}

bool boAlarmWrite(const QByteArray& frame, int index)
{
    const QByteArray p = BauTestPeer::payload(frame);
    return BauTestPeer::boDataPointWrite(frame) && BauTestPeer::u8At(p, 1) == cAlarmChannel
        && BauTestPeer::u8At(p, 2) == index;
}

int valueOf(const QByteArray& frame)
{
    return BauTestPeer::u8At(BauTestPeer::payload(frame), 3);
}

// A status symbol on cSymbolChannel that plays sound 5 for about 21 minutes while its object is on.
const quint8 cSymbolChannel = 40;
const u8_t cSymbolSound = 5;
QByteArray soundSymbolRecord()
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return QLuStatusSymbolModel::pBuildConfig(builder, r, 0xC01A, 302, enPixStatusIntercom, 0x02, cSymbolSound, 10,
                                              250);
}

// The knob module's configuration: a write to its channel 0, index 0.
bool boKnobConfiguration(const QByteArray& frame)
{
    const QByteArray p = BauTestPeer::payload(frame);
    return BauTestPeer::u8Destination(frame) == BauTestPeer::s_ucKnobAddress
        && BauTestPeer::u8Service(frame) == (BauTestPeer::enServiceDataIo & 0x0F) && BauTestPeer::u8At(p, 1) == 0
        && BauTestPeer::u8At(p, 2) == 0;
}
} // namespace

void TestAppWecker::cleanup()
{
    cleanupRun();
    m_MoreRecords.clear();
}

int TestAppWecker::waitForWrite(int from, int index, int timeoutMs)
{
    int found = -1;
    const bool boFound = boWaitFor(
        [&] {
            const QList<QByteArray>& frames = m_peer->frames();
            for (int i = from; i < frames.size(); ++i) {
                if (boAlarmWrite(frames.at(i), index)) {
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

void TestAppWecker::start(const QByteArray& systemRecord, const M::sPersistentConfig_tag& settings,
                          const QDateTime& runAt, bool boClockStill)
{
    QVERIFY(boInitRun());
    if (boClockStill)
        m_run->standClockStill();
    storeSettings(m_run->path("TaveroPersistentData.ini"), settings);

    QVERIFY(boStartWithPeer());
    m_peer->setAutoConfirm(true);
    // Before the clear: the configuration's timeout runs on the program's clock, and a move
    // past it while the records are on their way would end the configuration without them.
    m_i64MovedAt = QDateTime::currentMSecsSinceEpoch();
    if (runAt.isValid())
        QVERIFY(m_run->boMoveClock(wall(m_i64MovedAt).msecsTo(runAt)));
    m_iFrom = int(m_peer->frames().size());
    playStartup(systemRecord);
    QVERIFY(boWaitForLog(QStringLiteral("customLuEvent SERVICE_RUN")));
    QVERIFY(!m_run->log().contains(QStringLiteral("Konfiguration fehlerhaft")));
}

void TestAppWecker::playStartup(const QByteArray& systemRecord)
{
    m_peer->playStartup(records(systemRecord));
}

QList<QPair<quint8, QByteArray>> TestAppWecker::records(const QByteArray& systemRecord) const
{
    const QList<QPair<quint8, QByteArray>> all{
        {cSystemChannel, systemRecord}, {cListChannel, listRecord()}, {cAlarmChannel, alarmRecord()}};
    return all + m_MoreRecords;
}

void TestAppWecker::ring(const QByteArray& systemRecord, const QDateTime& due)
{
    start(systemRecord, allActions(due), due.addMSecs(-cLeadMs), true);
    if (QTest::currentTestFailed())
        return;
    // Out of the loading message, so that the alarm's message gets the screen when it rings.
    QVERIFY(boLeaveLoadingMessage(*m_run));
    const int release = waitForWrite(m_iFrom, M::cDptWert);
    QVERIFY(release >= 0);
    QCOMPARE(valueOf(m_peer->frames().at(release)), int(cRelease));
    QVERIFY(boWaitForLog(QStringLiteral("activateMessageDisplay of: QLuVarTextMessageModel")));
    QVERIFY(boWaitFor([&] { return m_peer->buzzerValues(m_iFrom) == QByteArray(1, char(cSound)); }, 5000));
}

int TestAppWecker::countWrites(int from, int index) const
{
    int n = 0;
    const QList<QByteArray>& frames = m_peer->frames();
    for (int i = from; i < frames.size(); ++i)
        n += boAlarmWrite(frames.at(i), index) ? 1 : 0;
    return n;
}

QList<int> TestAppWecker::armedSeconds() const
{
    static const QRegularExpression armed(QStringLiteral("Wecker: Starte SchaltuhrTimer mit (-?\\d+) Sekunden"));
    QList<int> seconds;
    for (QRegularExpressionMatchIterator it = armed.globalMatch(m_run->log()); it.hasNext();)
        seconds << it.next().captured(1).toInt();
    return seconds;
}

void TestAppWecker::alarmRingsAndBusEndsIt()
{
    const QDateTime due = dueAhead();
    if (!due.isValid())
        QSKIP("the minutes around midnight");
    // The program's clock stands cLeadMs before the wake-up when the alarm clock is created.
    start(BauTestPeer::soundOnSystemRecord(), allActions(due), due.addMSecs(-cLeadMs));
    if (QTest::currentTestFailed())
        return;
    const int from = m_iFrom;
    const qint64 movedAt = m_i64MovedAt;

    const int hurry = waitForWrite(from, M::cDptWertVoreilend);
    QVERIFY(hurry >= 0);
    QCOMPARE(valueOf(m_peer->frames().at(hurry)), int(cHurry));
    const int release = waitForWrite(from, M::cDptWert);
    QVERIFY(release >= 0);
    QVERIFY(hurry < release);
    QCOMPARE(valueOf(m_peer->frames().at(release)), int(cRelease));
    const qint64 after = m_arrivals.at(release) - movedAt;
    QVERIFY2(after >= cLeadMs - cEarlyMs, qPrintable(QString::number(after)));
    // Armed ahead of its time for what was left of the lead, not fired as overdue: the start-up
    // took less than the lead.
    const QList<int> armed = armedSeconds();
    QVERIFY(!armed.isEmpty());
    QVERIFY2(armed.first() >= 1 && armed.first() <= cLeadMs / 1000, qPrintable(QString::number(armed.first())));
    QVERIFY(boWaitFor([&] { return !m_peer->buzzerValues(from).isEmpty(); }, 5000));
    QCOMPARE(m_peer->buzzerValues(from).at(0), char(cSound));

    const int end = int(m_peer->frames().size());
    m_peer->sendFrame(BauTestPeer::valueFrame(cAlarmChannel, M::cDptQuittierung, QByteArray(1, '\x01')));
    const int deactivate = waitForWrite(end, M::cDptWert);
    QVERIFY(deactivate >= 0);
    QCOMPARE(valueOf(m_peer->frames().at(deactivate)), int(cDeactivate));
    QVERIFY(boWaitForLog(QStringLiteral("Datenpunkt Wecker Quittierung empfangen")));
    // The buzzer stops.
    QVERIFY(boWaitFor([&] { return m_peer->buzzerValues(end).contains('\x00'); }, 5000));
}

// The alarm rings and the user releases the knob at once, on the message's first button
// "Ausschalten": the alarm is switched off, so the deactivation value goes out and the buzzer
// stops. The program's clock stands still, so the message has been on the screen for no time
// at all when the release comes; the alarm clock's own timers run on the machine's time.
void TestAppWecker::firstReleaseSwitchesAlarmOff()
{
    const QDateTime due = dueAhead();
    if (!due.isValid())
        QSKIP("the minutes around midnight");
    ring(BauTestPeer::soundOnSystemRecord(), due);
    if (QTest::currentTestFailed())
        return;

    const int end = int(m_peer->frames().size());
    knob({0});
    // The release is taken before the program answers the next frame.
    QVERIFY(boSettled());
    QCOMPARE(countWrites(end, M::cDptWert), 1);
    const int deactivate = waitForWrite(end, M::cDptWert);
    QVERIFY(deactivate >= 0);
    QCOMPARE(valueOf(m_peer->frames().at(deactivate)), int(cDeactivate));
    QVERIFY(m_peer->buzzerValues(end).contains('\x00'));
    QVERIFY(!m_run->log().contains(QStringLiteral("AutoDeactivateTimer abgelaufen")));
}

// The bus sets the time of day an hour before the wake-up on today's weekday: nothing goes
// out. It then sets the time cLeadMs before the wake-up: the alarm clock plans anew for what is
// left of the lead, and the release value reaches the peer no earlier than cLeadMs after that
// bus time was sent, once.
void TestAppWecker::busTimeReplansAlarm()
{
    // The bus sets the time of day only; the date stays the machine's, so not at midnight.
    const QDateTime now = wall(QDateTime::currentMSecsSinceEpoch());
    if (now.time() > QTime(23, 57))
        QSKIP("the minutes around midnight");
    // A whole hour hours away from the machine's time, so that the alarm never rings on its
    // own; the bus times before it lie outside the minutes around midnight that the bus may
    // not set.
    const QDateTime due(now.date(), QTime(qMax(2, (now.time().hour() + 6) % 24), 0), Qt::UTC);
    start(busClockSystemRecord(), releaseOnly(due));
    if (QTest::currentTestFailed())
        return;

    const int planned = int(armedSeconds().size());
    QVERIFY(planned >= 1);
    sendBusTime(*m_peer, cSystemChannel, due.time().addSecs(-3600));
    QVERIFY(boWaitFor([&] { return armedSeconds().size() > planned; }, 20000));
    const int hourAhead = armedSeconds().constLast();
    QVERIFY2(hourAhead > 3590 && hourAhead <= 3600, qPrintable(QString::number(hourAhead)));
    QVERIFY(boSettled());
    QCOMPARE(countWrites(0, M::cDptWert), 0);

    const int from = int(m_peer->frames().size());
    const int replanned = int(armedSeconds().size());
    const qint64 sentAt = sendBusTime(*m_peer, cSystemChannel, due.time().addMSecs(-int(cLeadMs)));
    const int release = waitForWrite(from, M::cDptWert, int(cLeadMs) + 20000);
    QVERIFY(release >= 0);
    QCOMPARE(valueOf(m_peer->frames().at(release)), int(cRelease));
    // The program takes the bus time after it was sent, so the wake-up is due no earlier.
    const qint64 afterMs = m_arrivals.at(release) - sentAt;
    QVERIFY2(afterMs >= cLeadMs,
             qPrintable(QStringLiteral("the release value came %1 ms after the bus time").arg(afterMs)));
    const QList<int> armed = armedSeconds();
    QVERIFY(armed.size() > replanned);
    QVERIFY2(armed.at(replanned) >= 1 && armed.at(replanned) <= cLeadMs / 1000, qPrintable(QString::number(armed.at(replanned))));
    QVERIFY(boSettled());
    QCOMPARE(countWrites(0, M::cDptWert), 1);
}

// The alarm rings when the bus sets the date and the time: the ringing ends, and the alarm
// clock plans anew from the new time. The message stays; "Ausschalten" on it, the first
// release of the knob, closes it and stops the buzzer, and sends no deactivation value.
void TestAppWecker::clockSetWhileRingingEndsTheRing()
{
    // Sound on, and one date-time object that the bus writes, no summer-time switch.
    QByteArray systemRecord = busDateTimeSystemRecord(1);
    systemRecord[3] = char(systemRecord.at(3) | 0x08);
    const QDateTime due = dueAhead();
    if (!due.isValid())
        QSKIP("the minutes around midnight");
    ring(systemRecord, due);
    if (QTest::currentTestFailed())
        return;

    const QString clockSet = QStringLiteral("System-Time: ");
    const int sets = int(m_run->log().count(clockSet));
    sendBusDateTime(*m_peer, cSystemChannel, QDateTime(QDate(2026, 12, 14), QTime(10, 0), Qt::UTC));
    QVERIFY(boWaitForLog(clockSet, sets + 1));
    QVERIFY(boSettled());

    const int end = int(m_peer->frames().size());
    knob({0});
    QVERIFY(boSettled());
    QCOMPARE(countWrites(end, M::cDptWert), 0);
    QVERIFY(m_run->log().contains(QStringLiteral("kein Alarm, keine Deaktivierung")));
    QVERIFY(boWaitForLog(QStringLiteral("returnFromMessageDisplay: Msg")));
    QVERIFY(boWaitFor([&] { return m_peer->buzzerValues(end) == QByteArray(1, '\x00'); }, 5000));
    // Planned anew from the time the bus set, not after the alarm.
    QVERIFY(m_run->log().contains(QStringLiteral("Starte Wecker, aktuelle Datum und Zeit: 14:12:2026, 10:00:00 Uhr")));
    QVERIFY(!m_run->log().contains(QStringLiteral("Wecker klingelt: neue Planung nach dem Ende des Alarms")));
}

void TestAppWecker::soundStopsWithItsOwner_data()
{
    QTest::addColumn<bool>("boEnd");
    QTest::newRow("clear and the configuration again") << false;
    QTest::newRow("end of the program") << true;
}

// The alarm rings, its sound far from its end; then the system model that plays it goes: the
// bus access unit clears the configuration and sends it again, or the program ends. The knob
// module gets the buzzer's stop.
void TestAppWecker::soundStopsWithItsOwner()
{
    QFETCH(bool, boEnd);
    const QDateTime due = dueAhead();
    if (!due.isValid())
        QSKIP("the minutes around midnight");
    ring(BauTestPeer::soundOnSystemRecord(), due);
    if (QTest::currentTestFailed())
        return;

    const int end = int(m_peer->frames().size());
    if (boEnd)
        QVERIFY(m_run->boStopWith(SIGTERM));
    else
        playStartup(BauTestPeer::soundOnSystemRecord());
    QVERIFY2(boWaitFor([&] { return m_peer->buzzerValues(end).contains('\x00'); }, 20000),
             "the buzzer was not stopped");
    QCOMPARE(m_peer->buzzerValues(end), QByteArray(1, '\x00'));
}

void TestAppWecker::soundStopsBeforeClearForgetsKnob_data()
{
    QTest::addColumn<int>("spacingMs");
    QTest::newRow("clear alone") << -1;
    QTest::newRow("records 0.3 s apart") << 300;
    QTest::newRow("records 1.0 s apart") << 1000;
}

// The alarm rings; the bus access unit sends a Clear alone, or the Clear and then the
// configuration's records and the Run at a slow unit's pace, each well within the five seconds
// the program waits for the next. The system model that plays the sound goes with the Clear,
// and the sound's stop reaches the knob module while it still counts as configured: before
// the module's next configuration, however long the unit takes to send it.
void TestAppWecker::soundStopsBeforeClearForgetsKnob()
{
    QFETCH(int, spacingMs);
    const QDateTime due = dueAhead();
    if (!due.isValid())
        QSKIP("the minutes around midnight");
    ring(BauTestPeer::soundOnSystemRecord(), due);
    if (QTest::currentTestFailed())
        return;

    const int end = int(m_peer->frames().size());
    auto firstConfiguration = [&] {
        const QList<QByteArray>& frames = m_peer->frames();
        int i = end;
        while (i < frames.size() && !boKnobConfiguration(frames.at(i)))
            ++i;
        return i;
    };
    m_peer->sendFrame(BauTestPeer::clearFrame());
    if (spacingMs >= 0) {
        const QList<QPair<quint8, QByteArray>> sent = records(BauTestPeer::soundOnSystemRecord());
        // The pace of the unit, on the machine's time, which the knob's held commands count by.
        for (const auto& record : sent) {
            QTest::qWait(spacingMs);
            m_peer->sendFrame(BauTestPeer::configFrame(record.first, record.second));
        }
        QTest::qWait(spacingMs);
        m_peer->sendFrame(BauTestPeer::runFrame(quint16(sent.size())));
        // The Run has the module configured again.
        QVERIFY(boWaitFor([&] { return firstConfiguration() < int(m_peer->frames().size()); }));
    } else {
        QVERIFY2(boWaitFor([&] { return m_peer->buzzerValues(end).contains('\x00'); }), "the buzzer was not stopped");
    }
    QVERIFY(boSettled());
    // The values sent to the module from the Clear up to its configuration.
    const QByteArray after = m_peer->buzzerValues(firstConfiguration());
    const QByteArray values = m_peer->buzzerValues(end);
    QCOMPARE(values.left(values.size() - after.size()), QByteArray(1, '\x00'));
}

// The alarm rings; then, in one piece, the bus access unit restarts, a status symbol starts its
// sound, the knob module says Hello and the unit acknowledges the alarm. The sound waits for
// the module's configuration, the alarm's stop of the buzzer and its deactivation value are
// asked for after it: the module gets its configuration, the sound and then the stop, and the
// deactivation value follows. The buzzer ends silent.
void TestAppWecker::knobRequestsKeepTheirOrder()
{
    const QDateTime due = dueAhead();
    if (!due.isValid())
        QSKIP("the minutes around midnight");
    m_MoreRecords = {{cSymbolChannel, soundSymbolRecord()}};
    ring(BauTestPeer::soundOnSystemRecord(), due);
    if (QTest::currentTestFailed())
        return;

    const int end = int(m_peer->frames().size());
    m_peer->sendWire(
        BauTestPeer::stuff(BauTestPeer::restartFrame())
        + BauTestPeer::stuff(BauTestPeer::valueFrame(cSymbolChannel, 1, QByteArray(1, '\x01')))
        + BauTestPeer::stuff(BauTestPeer::knobHelloFrame())
        + BauTestPeer::stuff(BauTestPeer::valueFrame(cAlarmChannel, M::cDptQuittierung, QByteArray(1, '\x01'))));
    const int deactivate = waitForWrite(end, M::cDptWert);
    QVERIFY(deactivate >= 0);
    QCOMPARE(valueOf(m_peer->frames().at(deactivate)), int(cDeactivate));
    QVERIFY(boSettled());
    QCOMPARE(m_peer->buzzerValues(end), QByteArray(1, char(cSymbolSound)) + '\x00');
    const QList<QByteArray>& frames = m_peer->frames();
    auto first = [&](const std::function<bool(const QByteArray&)>& match) {
        int i = end;
        while (i < frames.size() && !match(frames.at(i)))
            ++i;
        return i;
    };
    const int configuration = first(&boKnobConfiguration);
    const int sound = first([](const QByteArray& f) { return BauTestPeer::buzzerValue(f) == int(cSymbolSound); });
    const int stop = first([](const QByteArray& f) { return BauTestPeer::buzzerValue(f) == 0; });
    QVERIFY2(configuration < sound && sound < stop && stop < deactivate,
             qPrintable(QStringLiteral("configuration %1, sound %2, stop %3, deactivation %4")
                            .arg(configuration)
                            .arg(sound)
                            .arg(stop)
                            .arg(deactivate)));
}

QTEST_MAIN(TestAppWecker)
#include "tst_appwecker.moc"
