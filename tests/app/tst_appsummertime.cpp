#include <QDateTime>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include <algorithm>
#include <functional>

#include "app/AppBusTime.h"
#include "app/AppFixture.h"
#include "app/AppStartFunction.h"
#include "app/TaveroRun.h"
#include "mvc/wecker/LuAlarmClockMVC.h"
#include "mvc/wochenuhr/LuWochenSchaltUhrMVC.h"
#include "support/BauTestPeer.h"
#include "util/LuConfigBuilder.h"

// The real program on the days of the summer and the winter switch, with a weekly time switch
// and an alarm clock, run under the machine zones UTC and Europe/Berlin: the panel's clock has
// no zone, so every zone gives the same results. In the date/time mode 2 the clock runs
// through the switch hour as it stands, and a time of the hour that summer time skips is set
// as it reads; in mode 0 the program itself moves the clock by the hour, and the functions plan
// from the moved clock.
class TestAppSummerTime : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void cleanup();
    void clockRunsThroughTheSwitchHour_data();
    void clockRunsThroughTheSwitchHour();
    void programSwitchesTheClock_data();
    void programSwitchesTheClock();

private:
    // Starts the program under the machine zone with the alarm clock's settings (Sundays at
    // wakeUp) stored, and configures it.
    void start(const QString& zone, quint8 mode, const QTime& block0, const QTime& block1, const QTime& wakeUp);
    // The bus access unit's start-up: the weekly time switch (blocks 0 and 1 of its first
    // program every day at the times given) and the alarm clock, in the date/time mode; the
    // bus writes the date and time.
    void configure(quint8 mode, const QTime& block0, const QTime& block1);
    // The seconds of the first timer armed that the pattern's record logs from the log position
    // from on; -1 when there is none.
    int armedSeconds(const QRegularExpression& pattern, int from) const;
};

namespace {
using namespace AppBusTime;
using namespace StartFunction;
using Alarm = QLuAlarmClockModel;
const quint8 cSystemChannel = 7;
const quint8 cListChannel = 20;
const quint8 cClockChannel = 30;
const quint8 cAlarmChannel = 31;
const GuiId_t cClockGuiId = 101;
const GuiId_t cAlarmGuiId = 102;
const eDptIndex_t cDptProgram0 = QLuWochenUhrModel::cDptFirstOutput;
const u8_t cValueType8Bit = 4;
const u8_t cValueBlock0 = 0x21;
const u8_t cValueBlock1 = 0x31;
const uint cAlarmRelease = 0x11;

const QRegularExpression cBlock1Armed(QStringLiteral("WP \\d+ Timeblock 1: Starte SchaltuhrTimer mit (-?\\d+) Sekunden"));
const QRegularExpression cAlarmArmed(QStringLiteral("Wecker: Starte SchaltuhrTimer mit (-?\\d+) Sekunden"));

// Next year's switch days, which the program's clock only ever moves forward to.
const int cYear = QDateTime::currentDateTimeUtc().date().year() + 1;

QDate lastSunday(int month)
{
    QDate day(cYear, month, 31);
    while (day.dayOfWeek() != 7)
        day = day.addDays(-1);
    return day;
}

QDateTime springAt(int h, int m, int s)
{
    return QDateTime(lastSunday(3), QTime(h, m, s), Qt::UTC);
}

QDateTime autumnAt(int h, int m, int s)
{
    return QDateTime(lastSunday(10), QTime(h, m, s), Qt::UTC);
}

QByteArray clockRecord(const QTime& block0, const QTime& block1)
{
    Wochenprogramm wp[QLuWochenUhrModel::cProgramCount];
    wp[0].u8ValueType = cValueType8Bit;
    wp[0].setActive(true, false);
    const QTime times[2] = {block0, block1};
    const u8_t values[2] = {cValueBlock0, cValueBlock1};
    for (quint8 b = 0; b < 2; ++b) {
        wp[0].setSwitchHour(b, quint8(times[b].hour()), false);
        wp[0].setSwitchMinute(b, quint8(times[b].minute()), false);
        wp[0].setActiveWeekDays(b, 0x7F, false);
        wp[0].setTimeBlockStatus(b, enTimeBlockAlwaysActive, false);
        wp[0].setTimeBlockValue(b, uint(values[b]));
    }
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return QLuWochenUhrModel::pBuildConfig(builder, r, QLuWochenUhrModel::enAppId, cClockGuiId, cListGuiId, 0,
                                           QStringLiteral("Licht"), QString(), QString(), QString(), 0x10, wp[0], wp[1],
                                           wp[2], wp[3]);
}

// 8-bit values, buzzer sound 3, auto-deactivation after 20 s.
QByteArray alarmRecord()
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return Alarm::pBuildConfig(builder, r, Alarm::enAppId, cAlarmGuiId, cListGuiId, 1, 0x04, 3, 4, 250, 3, 100, 1);
}

void storeSettings(const QString& path, const QTime& wakeUp)
{
    QSettings persistent(path, QSettings::IniFormat);
    Alarm::sPersistentConfig_tag alarm;
    alarm.m_enDPTType = 4;
    sAlarmWeekDay_t& sunday = alarm.WEEKDAYS[6];
    sunday.wakeUpTime = wakeUp;
    sunday.boAlarmClockActive = true;
    sunday.boReleaseActive = true;
    sunday.vReleaseValue = cAlarmRelease;
    Alarm::writePersistentData(
        persistent, QStringLiteral("%1_QLuAlarmClockModel_%2_%3").arg(cAlarmChannel).arg(cAlarmGuiId).arg(cListGuiId),
        alarm);
}

bool boBlockWrite(const QByteArray& frame, u8_t value)
{
    const QByteArray p = BauTestPeer::payload(frame);
    return BauTestPeer::boDataPointWrite(frame) && BauTestPeer::u8At(p, 1) == cClockChannel
        && BauTestPeer::u8At(p, 2) == cDptProgram0 && BauTestPeer::u8At(p, 3) == value;
}

void addZones(const char* name, const std::function<void(QTestData&)>& row)
{
    for (const char* zone : {"UTC", "Europe/Berlin"})
        row(QTest::addRow("%s, %s", name, zone) << QString::fromLatin1(zone));
}
} // namespace

void TestAppSummerTime::cleanup()
{
    cleanupRun();
}

void TestAppSummerTime::start(const QString& zone, quint8 mode, const QTime& block0, const QTime& block1,
                              const QTime& wakeUp)
{
    QVERIFY(boInitRun());
    m_run->setEnvironment(QStringLiteral("TZ"), zone);
    storeSettings(m_run->path("TaveroPersistentData.ini"), wakeUp);
    QVERIFY(boStartWithPeer());
    m_peer->setAutoConfirm(true);
    m_peer->sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));
    configure(mode, block0, block1);
}

void TestAppSummerTime::configure(quint8 mode, const QTime& block0, const QTime& block1)
{
    static const QString run = QStringLiteral("customLuEvent SERVICE_RUN");
    const int runs = int(m_run->log().count(run));
    m_peer->sendFrame(BauTestPeer::clearFrame());
    const QList<QPair<quint8, QByteArray>> records = {{cSystemChannel, busDateTimeSystemRecord(mode)},
                                                      {cListChannel, listRecord()},
                                                      {cClockChannel, clockRecord(block0, block1)},
                                                      {cAlarmChannel, alarmRecord()}};
    for (const auto& [channel, bytes] : records)
        m_peer->sendFrame(BauTestPeer::configFrame(channel, bytes));
    m_peer->sendFrame(BauTestPeer::runFrame(quint16(records.size())));
    if (runs == 0)
        m_peer->sendFrame(BauTestPeer::knobHelloFrame());
    QVERIFY(boWaitForLog(run, runs + 1));
    QVERIFY(!m_run->log().contains(QStringLiteral("Konfiguration fehlerhaft")));
}

int TestAppSummerTime::armedSeconds(const QRegularExpression& pattern, int from) const
{
    const QRegularExpressionMatch m = pattern.match(m_run->log(), from);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

void TestAppSummerTime::clockRunsThroughTheSwitchHour_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QDateTime>("busTime");
    QTest::addColumn<QTime>("block0");
    QTest::addColumn<QTime>("block1");
    // The seconds from block 0's time to block 1's next one.
    QTest::addColumn<int>("block1After");
    addZones("spring, mode 2, 02:00 and 03:00", [](QTestData& row) {
        row << 2 << springAt(1, 59, 57) << QTime(2, 0) << QTime(3, 0) << 3600;
    });
    // Set as it reads, in any mode: the program never shifts a time that is set.
    addZones("spring, mode 2, set in the hour summer time skips", [](QTestData& row) {
        row << 2 << springAt(2, 29, 57) << QTime(2, 30) << QTime(3, 30) << 3600;
    });
    addZones("spring, mode 0, set in the hour summer time skips", [](QTestData& row) {
        row << 0 << springAt(2, 29, 57) << QTime(2, 30) << QTime(3, 30) << 3600;
    });
    addZones("autumn, mode 2, 03:00 and 02:30", [](QTestData& row) {
        row << 2 << autumnAt(2, 59, 57) << QTime(3, 0) << QTime(2, 30) << 84600;
    });
    // Set in the hour shown twice, the clock counts as winter time and is not set back.
    addZones("autumn, mode 0, set in the hour shown twice", [](QTestData& row) {
        row << 0 << autumnAt(2, 59, 57) << QTime(3, 0) << QTime(2, 30) << 84600;
    });
}

// The bus sets the clock three seconds before block 0; block 0 goes out at its time on the
// clock as it was set, and block 1 is planned from there.
void TestAppSummerTime::clockRunsThroughTheSwitchHour()
{
    QFETCH(QString, zone);
    QFETCH(int, mode);
    QFETCH(QDateTime, busTime);
    QFETCH(QTime, block0);
    QFETCH(QTime, block1);
    QFETCH(int, block1After);
    start(zone, quint8(mode), block0, block1, block1);
    if (QTest::currentTestFailed())
        return;

    const int from = int(m_peer->frames().size());
    sendBusDateTime(*m_peer, cSystemChannel, busTime);
    QVERIFY(boWaitFor(
        [&] {
            const QList<QByteArray>& frames = m_peer->frames();
            return std::any_of(frames.cbegin() + from, frames.cend(),
                               [](const QByteArray& f) { return boBlockWrite(f, cValueBlock0); });
        },
        20000));
    const QString switched = QStringLiteral("Aktor wird jetzt geschaltet %1 %2")
                                 .arg(busTime.date().toString(QStringLiteral("dd:MM:yyyy")),
                                      block0.toString(QStringLiteral("hh:mm")) + QStringLiteral(":0"));
    QVERIFY(boWaitForLog(switched));
    const int at = int(m_run->log().indexOf(switched));
    QTRY_VERIFY(armedSeconds(cBlock1Armed, at) >= 0);
    const int armed = armedSeconds(cBlock1Armed, at);
    QVERIFY2(armed > block1After - 10 && armed <= block1After, qPrintable(QString::number(armed)));
    QVERIFY(!m_run->log().contains(QStringLiteral("automatische Stellung auf ")));
}

void TestAppSummerTime::programSwitchesTheClock_data()
{
    QTest::addColumn<QString>("zone");
    // The date/time mode of the start; 0 from the bus time on.
    QTest::addColumn<int>("startMode");
    QTest::addColumn<QDateTime>("busTime");
    QTest::addColumn<QString>("switched");
    QTest::addColumn<QTime>("block0");
    QTest::addColumn<QTime>("block1");
    QTest::addColumn<QTime>("wakeUp");
    addZones("spring", [](QTestData& row) {
        row << 0 << springAt(1, 59, 57)
            << QStringLiteral("Sommerzeit: neue Zeit: 03:00:0\\d am \\S+, den %1")
                   .arg(lastSunday(3).toString(QStringLiteral("dd\\.MM\\.yyyy")))
            << QTime(1, 0) << QTime(3, 1) << QTime(3, 2);
    });
    // Mode 0 taken up in the hour shown twice: only the stored state, summer time as the bus
    // time left it, tells which of the two it is.
    addZones("autumn", [](QTestData& row) {
        row << 2 << autumnAt(2, 59, 40)
            << QStringLiteral("Winterzeit: neue Zeit: 02:00:0\\d am \\S+, den %1")
                   .arg(lastSunday(10).toString(QStringLiteral("dd\\.MM\\.yyyy")))
            << QTime(3, 30) << QTime(2, 1) << QTime(2, 2);
    });
}

// Mode 0 shortly before the switch: the program moves the clock by the hour once, and the weekly
// time switch and the alarm clock plan from the moved clock: block 1 a minute after the switch,
// the alarm two minutes after it.
void TestAppSummerTime::programSwitchesTheClock()
{
    QFETCH(QString, zone);
    QFETCH(int, startMode);
    QFETCH(QDateTime, busTime);
    QFETCH(QString, switched);
    QFETCH(QTime, block0);
    QFETCH(QTime, block1);
    QFETCH(QTime, wakeUp);
    start(zone, quint8(startMode), block0, block1, wakeUp);
    if (QTest::currentTestFailed())
        return;
    static const QString clockSet = QStringLiteral("System-Time: Daylight:");
    const int sets = int(m_run->log().count(clockSet));
    sendBusDateTime(*m_peer, cSystemChannel, busTime);
    if (startMode != 0) {
        QVERIFY(boWaitForLog(clockSet, sets + 1));
        configure(0, block0, block1);
        if (QTest::currentTestFailed())
            return;
    }

    const QRegularExpression shifted(QStringLiteral("automatische Stellung auf ") + switched);
    QVERIFY(boWaitForLog(shifted));
    const QString log = m_run->log();
    QCOMPARE(int(log.count(QStringLiteral("automatische Stellung auf "))), 1);
    // The functions plan anew when the switch announces it, before it logs the new time.
    const int at = int(log.indexOf(QRegularExpression(QStringLiteral("TimeChanged\\( -?3600 \\)"))));
    QVERIFY(at >= 0);
    const int block = armedSeconds(cBlock1Armed, at);
    QVERIFY2(block > 50 && block <= 60, qPrintable(QString::number(block)));
    const int alarm = armedSeconds(cAlarmArmed, at);
    QVERIFY2(alarm > 110 && alarm <= 120, qPrintable(QString::number(alarm)));
}

QTEST_MAIN(TestAppSummerTime)
#include "tst_appsummertime.moc"
