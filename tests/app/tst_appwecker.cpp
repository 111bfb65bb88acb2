#include <QDateTime>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include "app/AppStartFunction.h"
#include "app/TaveroRun.h"
#include "mvc/wecker/LuAlarmClockMVC.h"
#include "support/BauTestPeer.h"
#include "util/LuConfigBuilder.h"

// The real program with an alarm clock configured by the bus access unit peer, today's
// weekday active a few seconds ahead on the program's clock: the hurry-ahead value goes out
// at once (its lead time reaches back before now), the release value and the buzzer at the
// wake-up time; "Obj_Quittierung" from the peer ends the alarm and the deactivation value
// goes out.
class TestAppWecker : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void alarmRingsAndBusEndsIt();

private:
    bool boWaitForLog(const QString& text, int n = 1, int timeoutMs = 40000);
    int waitForWrite(int from, int index, int timeoutMs = 20000);

    QScopedPointer<TaveroRun> m_run;
    QScopedPointer<BauTestPeer> m_peer;
    QList<qint64> m_arrivals;
};

namespace {
using namespace StartFunction;
using M = QLuAlarmClockModel;
const quint8 cSystemChannel = 7;
const quint8 cListChannel = 20;
const quint8 cAlarmChannel = 30;
const GuiId_t cAlarmGuiId = 101;
// The program's clock is set this long before the wake-up time before the records come.
const qint64 cLeadMs = 6000;
// How late the release may reach the peer on a loaded machine; never before its time.
const qint64 cLateMs = 2000;
const qint64 cEarlyMs = 50;
const u8_t cSound = 3;
enum : uint { cRelease = 0x11, cDeactivate = 0x33, cHurry = 0x44 };

// 8-bit values, buzzer sound 3; auto-deactivation (5 × 250) << 4 = 20 s.
QByteArray alarmRecord()
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return M::pBuildConfig(builder, r, M::enAppId, cAlarmGuiId, cListGuiId, 0, 0x04, cSound, 4, 250, 3, 100, 1);
}

QDateTime wall(qint64 msecsSinceEpoch)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch);
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

// The user's settings as the program keeps them: only the weekday of due active, at due's
// time, with buzzer, release, deactivation and a one-minute hurry-ahead.
void storeSettings(const QString& path, const QDateTime& due)
{
    M::sPersistentConfig_tag r;
    r.m_enDPTType = 4;
    sAlarmWeekDay_t& d = r.WEEKDAYS[due.date().dayOfWeek() - 1];
    d.wakeUpTime = due.time();
    d.boAlarmClockActive = true;
    d.boSoundActive = true;
    d.boReleaseActive = true;
    d.vReleaseValue = uint(cRelease);
    d.boDeactiveActive = true;
    d.vDeactivateValue = uint(cDeactivate);
    d.boHurryAheadActive = true;
    d.vHurryAheadValue = uint(cHurry);
    d.hurryAheadTime = QTime(0, 1);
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
} // namespace

void TestAppWecker::cleanup()
{
    if (QTest::currentTestFailed() && m_run && m_run->process())
        qWarning("program log:\n%s", qPrintable(m_run->log().right(20000)));
    m_peer.reset();
    m_run.reset();
    m_arrivals.clear();
}

bool TestAppWecker::boWaitForLog(const QString& text, int n, int timeoutMs)
{
    if (QTest::qWaitFor([&] { return m_run->log().count(text) >= n; }, timeoutMs))
        return true;
    qWarning("'%s' not %d times in the log", qPrintable(text), n);
    return false;
}

int TestAppWecker::waitForWrite(int from, int index, int timeoutMs)
{
    int found = -1;
    const bool boFound = QTest::qWaitFor(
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

void TestAppWecker::alarmRingsAndBusEndsIt()
{
    m_run.reset(new TaveroRun(5));
    QVERIFY(m_run->boValid());
    const quint16 port = BauTestPeer::u16FreePort();
    {
        QSettings ini(m_run->path("Tavero.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Application/boUseI2c"), false);
        ini.setValue(QStringLiteral("CServerConnection/u16TcpPort"), port);
    }
    // Far enough ahead of the machine's clock for the start, on a whole second; the program's
    // clock is moved to it, never across midnight.
    QDateTime due = wall(QDateTime::currentMSecsSinceEpoch()).addSecs(40);
    due.setTime(QTime(due.time().hour(), due.time().minute(), due.time().second()));
    if (due.time() < QTime(0, 2))
        QSKIP("the minutes around midnight");
    storeSettings(m_run->path("TaveroPersistentData.ini"), due);

    QVERIFY(m_run->boStart());
    m_peer.reset(new BauTestPeer);
    connect(m_peer.data(), &BauTestPeer::frameReceived, this,
            [this] { m_arrivals.append(QDateTime::currentMSecsSinceEpoch()); });
    QVERIFY(m_peer->boConnect(port));
    m_peer->setAutoConfirm(true);
    m_peer->sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));
    m_peer->sendFrame(BauTestPeer::clearFrame());
    // The program's clock stands cLeadMs before the wake-up when the alarm clock is created.
    const qint64 movedAt = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(m_run->boMoveClock(wall(movedAt).msecsTo(due.addMSecs(-cLeadMs))));
    const int from = int(m_peer->frames().size());
    const QList<QPair<quint8, QByteArray>> records = {{cSystemChannel, BauTestPeer::soundOnSystemRecord()},
                                                      {cListChannel, listRecord()},
                                                      {cAlarmChannel, alarmRecord()}};
    for (const auto& [channel, bytes] : records)
        m_peer->sendFrame(BauTestPeer::configFrame(channel, bytes));
    m_peer->sendFrame(BauTestPeer::runFrame(quint16(records.size())));
    m_peer->sendFrame(BauTestPeer::knobHelloFrame());
    QVERIFY(boWaitForLog(QStringLiteral("customLuEvent SERVICE_RUN")));
    QVERIFY(!m_run->log().contains(QStringLiteral("Konfiguration fehlerhaft")));

    const int hurry = waitForWrite(from, M::cDptWertVoreilend);
    QVERIFY(hurry >= 0);
    QCOMPARE(valueOf(m_peer->frames().at(hurry)), int(cHurry));
    const int release = waitForWrite(from, M::cDptWert);
    QVERIFY(release >= 0);
    QVERIFY(hurry < release);
    QCOMPARE(valueOf(m_peer->frames().at(release)), int(cRelease));
    const qint64 after = m_arrivals.at(release) - movedAt;
    QVERIFY2(after >= cLeadMs - cEarlyMs && after <= cLeadMs + cLateMs, qPrintable(QString::number(after)));
    // Armed ahead of its time, not fired as overdue: the start-up took less than the lead.
    const QRegularExpressionMatch armed =
        QRegularExpression(QStringLiteral("Wecker: Starte SchaltuhrTimer mit (\\d+) Sekunden")).match(m_run->log());
    QVERIFY(armed.hasMatch());
    QVERIFY2(armed.captured(1).toInt() >= 1, qPrintable(armed.captured(0)));
    QVERIFY(QTest::qWaitFor([&] { return !m_peer->buzzerValues(from).isEmpty(); }, 5000));
    QCOMPARE(m_peer->buzzerValues(from).at(0), char(cSound));

    const int end = int(m_peer->frames().size());
    m_peer->sendFrame(BauTestPeer::valueFrame(cAlarmChannel, M::cDptQuittierung, QByteArray(1, '\x01')));
    const int deactivate = waitForWrite(end, M::cDptWert);
    QVERIFY(deactivate >= 0);
    QCOMPARE(valueOf(m_peer->frames().at(deactivate)), int(cDeactivate));
    QVERIFY(boWaitForLog(QStringLiteral("Datenpunkt Wecker Quittierung empfangen")));
    // The buzzer stops.
    QVERIFY(QTest::qWaitFor([&] { return m_peer->buzzerValues(end).contains('\x00'); }, 5000));
}

QTEST_MAIN(TestAppWecker)
#include "tst_appwecker.moc"
