#include <QFile>
#include <QSettings>
#include <QtTest>

#include <csignal>

#include "app/AppFixture.h"
#include "app/AppKnob.h"
#include "app/AppStartFunction.h"
#include "app/TaveroRun.h"
#include "mvc/rtr/LuUniRtrMVC.h"
#include "support/BauTestPeer.h"
#include "util/LuConfigBuilder.h"

// The real program with a room temperature controller configured by the bus access unit peer:
// what its controller core sends on the bus, what the knob does with it, the user's settings
// across a restart, and a substation that only shows what its main unit sends.
class TestAppUniRtr : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void cleanup();
    void controllerOnTheBus();
    void restoredChoiceIsTheSetpointInForce_data();
    void restoredChoiceIsTheSetpointInForce();
    void unitThreeControlsAsSingleUnit();
    void sensorRepeatingItsValueIsNoFailure_data();
    void sensorRepeatingItsValueIsNoFailure();
    void substationKeepsToItsDataPoints();
    void midButtonWidthThatIsNoNumber();

private:
    // The program's folder and settings file.
    void prepare();
    // Starts the program (again, in the same folder) and configures the function as the start function.
    void start(const QByteArray& record);
    void leaveLoadingMessage();
    bool boMoveClock(qint64 ms);
    // The program's data-point writes to the function's data point index from frame number
    // from on (value payloads: primitive, channel, index, bytes); confirmed repetitions are
    // left out unless withConfirmed.
    QList<QByteArray> writes(int from, int index, bool withConfirmed = false) const;
    // Waits for a write of index with these value bytes, as an ordinary write or as a
    // local-service one (extra flag 8, the primitive without 0x10); its frame number or -1.
    int waitForWrite(int from, int index, const QByteArray& bytes, bool local);
    // Knob moves: a detent right (1) or left (-1), or a press and release (0); returns once
    // the program has taken them all.
    QString persistentValue(const QString& key) const;
    // The function's block in the persistent-data file: the keys after "VERSION=1".
    void writeBlock(const QByteArray& keys);

    qint64 m_i64Clock = 0;
};

namespace {
using namespace StartFunction;
const quint8 cSystemChannel = 7;
const quint8 cListChannel = 20;
const quint8 cRtrChannel = 40;

// Data-point numbers of the function (the controller core's numbering).
enum : int {
    cDpActuatingValueHeating = 1,
    cDpOnOff = 5,
    cDpActualTemp = 6,
    cDpExternalTemp1 = 7,
    cDpMalfunction = 9,
    cDpCurrentSetpoint = 11,
    cDpOpModeNormal = 12,
    cDpOnOffReq = 37,
    cDpCurrentSetpointSub = 38,
    cDpStepReq = 39,
    cDpStepRes = 40,
    cDpSwitchHeatingCoolingReq = 41,
    cDpHvacStatus = 46,
    cDpHeartBeat = 47
};

// KNX 2-byte floats: mantissa in hundredths, exponent to keep it within 11 bits and the sign.
const QByteArray cKnx19 = QByteArray::fromHex("076c"); // 1900, exponent 0
const QByteArray cKnx20 = QByteArray::fromHex("07d0"); // 2000, exponent 0
const QByteArray cKnx21 = QByteArray::fromHex("0c1a"); // 2100 = 1050 << 1
const QByteArray cKnx21_5 = QByteArray::fromHex("0c33"); // 2150 = 1075 << 1
const QByteArray cKnxInvalid = QByteArray::fromHex("7fff");
const QByteArray cKnx7 = QByteArray::fromHex("02bc"); // 700, exponent 0
const QByteArray cKnx18 = QByteArray::fromHex("0708"); // 1800, exponent 0
const QByteArray cKnx22 = QByteArray::fromHex("0c4c"); // 2200 = 1100 << 1
const QByteArray cKnx24 = QByteArray::fromHex("0cb0"); // 2400 = 1200 << 1

QByteArray byte(int value)
{
    return QByteArray(1, char(value));
}

// Heating only with a two-point continuous stage and steps of 0.5 K (at most 3 K either way),
// comfort after start at 21 degrees, the room temperature from external sensor 1 alone and
// sent on a change of more than 0.5 K; the user's settings kept; a heartbeat and the set
// point sent every minute; the set-point and eco entries.
QByteArray rtrRecord(u8_t ucConfigSubstation)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    QLuUniRtrModel::pBuildConfig(builder, r, 0xC036, 0x05, ucConfigSubstation, cPrimaryGuiId, cListGuiId, 0,
                                 QStringLiteral("Wohnzimmer"));
    const QList<QPair<int, u8_t>> fields = {
        {2, 0x21}, // ucConfig1: heating, step 0.5 K
        {4, 0x04}, // ucConfig2: persistent settings
        {5, 1}, // ucOpAfterReset: comfort
        {7, 2}, // ucControllerTypeHeating: two-point, 0 or 255
        {13, 0x33}, // ucManualAdjustmentLimits_Heating
        {21, 1}, // usTmrSendSetpointPeriodically (low byte): 1 min
        {24, 21}, // ssSpHeatingComfort
        {39, 5}, // ucCOVCurrentRoomTemp: 0.5 K
        {41, 1}, // usHeartBeat (low byte): 1 min
        {80, 0x10}, // ucConfig5: external sensor 1
        {82, 1}, // ucWeightExtRoomTemp_1
    };
    for (const auto& [offset, value] : fields)
        r[offset] = char(value);
    return r;
}

const QString cGroup = QStringLiteral("UniRtr%1").arg(cRtrChannel);

// The text of the set-point button in each paint of the main page.
const QRegularExpression
    s_setpointButton(QStringLiteral("View=UniRTRMainView:[^\\n]* Txt=SetptVal:[-0-9]+,[-0-9]+,\\d+,\\d+,'([^']*)'"));
}

// Record fields beside those of rtrRecord: (offset, value).
typedef QList<QPair<int, u8_t>> Fields_t;
Q_DECLARE_METATYPE(Fields_t)

void TestAppUniRtr::cleanup()
{
    cleanupRun();
    m_i64Clock = 0;
}

void TestAppUniRtr::prepare()
{
    QVERIFY(boInitRun());
}

void TestAppUniRtr::start(const QByteArray& record)
{
    const int runs = int(m_run->log().count(QStringLiteral("customLuEvent SERVICE_RUN")));
    m_i64Clock = 0;
    QVERIFY(boStartWithPeer());
    m_peer->setAutoConfirm(true);
    m_peer->playStartup(
        {{cSystemChannel, BauTestPeer::systemRecord()}, {cListChannel, listRecord()}, {cRtrChannel, record}});
    QVERIFY(boWaitForLog(QStringLiteral("customLuEvent SERVICE_RUN"), runs + 1));
    QVERIFY(boWaitForLog(QStringLiteral("on channel  40 (Id:     5, ParentId: 65535, Pos:   0, QLuUniRtrModel)"),
                         runs + 1));
    QVERIFY(!m_run->log().contains(QStringLiteral("Konfiguration fehlerhaft")));
}

void TestAppUniRtr::leaveLoadingMessage()
{
    // The loading message's minimum display time, then the operation time-out brings the
    // focus home to the start function.
    const int focus = int(m_run->log().count(QStringLiteral("SetFocus of: QLuUniRtrModel ")));
    QVERIFY(boMoveClock(3000));
    QVERIFY(boMoveClock(20000));
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuUniRtrModel "), focus + 1));
}

bool TestAppUniRtr::boMoveClock(qint64 ms)
{
    m_i64Clock += ms;
    return m_run->boMoveClock(ms);
}

QList<QByteArray> TestAppUniRtr::writes(int from, int index, bool withConfirmed) const
{
    QList<QByteArray> out;
    const QList<QByteArray>& frames = m_peer->frames();
    for (int i = from; i < frames.size(); ++i) {
        const QByteArray p = BauTestPeer::payload(frames.at(i));
        if (BauTestPeer::boDataPointWrite(frames.at(i)) && BauTestPeer::u8At(p, 1) == cRtrChannel
            && BauTestPeer::u8At(p, 2) == index && (withConfirmed || (BauTestPeer::u8At(p, 0) & 0x20) == 0))
            out.append(p);
    }
    return out;
}

int TestAppUniRtr::waitForWrite(int from, int index, const QByteArray& bytes, bool local)
{
    int found = -1;
    const bool boFound = boWaitFor(
        [&] {
            const QList<QByteArray>& frames = m_peer->frames();
            for (int i = from; i < frames.size(); ++i) {
                const QByteArray p = BauTestPeer::payload(frames.at(i));
                if (BauTestPeer::boDataPointWrite(frames.at(i)) && BauTestPeer::u8At(p, 1) == cRtrChannel
                    && BauTestPeer::u8At(p, 2) == index && p.mid(3) == bytes
                    && ((BauTestPeer::u8At(p, 0) & 0x10) == 0) == local) {
                    found = i;
                    return true;
                }
            }
            return false;
        },
        20000);
    if (!boFound) {
        QStringList sent;
        for (const QByteArray& p : writes(from, index, true))
            sent << QString::fromLatin1(p.toHex(' '));
        qWarning("no %s write of index %d with %s; sent: %s", local ? "local" : "ordinary", index,
                 bytes.toHex(' ').constData(), qPrintable(sent.join(QStringLiteral(" | "))));
    }
    return found;
}

void TestAppUniRtr::writeBlock(const QByteArray& keys)
{
    QFile persistent(m_run->path("TaveroPersistentData.ini"));
    QVERIFY(persistent.open(QIODevice::WriteOnly));
    persistent.write("[" + cGroup.toLatin1() + "]\nVERSION=1\n" + keys);
}

QString TestAppUniRtr::persistentValue(const QString& key) const
{
    QSettings persistent(m_run->path("TaveroPersistentData.ini"), QSettings::IniFormat);
    return persistent.value(cGroup + QLatin1Char('/') + key).toString();
}

// A controlling unit: the first room temperature brings the core's values onto the bus; the
// knob operates the function only once it knows its set point; the user's shift survives a
// restart; a core timer's value goes out once and stays out of the core.
void TestAppUniRtr::controllerOnTheBus()
{
    prepare();
    start(rtrRecord(0));
    if (QTest::currentTestFailed())
        return;
    // At start the core marks what it does not know yet; values it only keeps for itself go
    // out as local-service writes.
    QVERIFY(waitForWrite(0, cDpActualTemp, cKnxInvalid, true) >= 0);
    QVERIFY(waitForWrite(0, cDpCurrentSetpoint, cKnxInvalid, true) >= 0);
    QVERIFY(waitForWrite(0, cDpCurrentSetpointSub, cKnxInvalid, true) >= 0);
    QVERIFY(waitForWrite(0, cDpOpModeNormal, byte(1), true) >= 0);
    QVERIFY(waitForWrite(0, cDpActuatingValueHeating, byte(0), false) >= 0);
    leaveLoadingMessage();

    // Without a set point the knob does nothing: no request goes out, the page stays.
    const QString pageChange = QStringLiteral("set m_enRtrState ");
    int from = m_peer->frames().size();
    int pages = int(m_run->log().count(pageChange));
    knob({1, 0, -1, 0});
    for (const int index : {cDpOnOffReq, cDpOpModeNormal, cDpStepReq, cDpSwitchHeatingCoolingReq})
        QVERIFY2(writes(from, index, true).isEmpty(), qPrintable(QString::number(index)));
    QCOMPARE(int(m_run->log().count(pageChange)), pages);

    // The first room temperature, 19.0 degrees, below the set point by more than the hysteresis.
    from = m_peer->frames().size();
    m_peer->sendFrame(BauTestPeer::valueFrame(cRtrChannel, cDpExternalTemp1, cKnx19));
    QVERIFY(waitForWrite(from, cDpOnOff, byte(1), false) >= 0);
    QVERIFY(waitForWrite(from, cDpActualTemp, cKnx19, false) >= 0);
    const int firstSetpoint = waitForWrite(from, cDpCurrentSetpoint, cKnx21, false);
    QVERIFY(firstSetpoint >= 0);
    QVERIFY(waitForWrite(from, cDpActuatingValueHeating, byte(255), false) >= 0);
    // Comfort and heating.
    QVERIFY(waitForWrite(from, cDpHvacStatus, byte(0x21), false) >= 0);
    QVERIFY(waitForWrite(from, cDpCurrentSetpointSub, cKnx21, true) >= 0);
    // The first valid set point plays the stored settings (the defaults here) back: no shift.
    QVERIFY(waitForWrite(firstSetpoint, cDpStepRes, byte(0), false) >= 0);
    const QString replay = QStringLiteral("LuUniRtrMVC: Persistente Daten werden wiederhergestellt.");
    QVERIFY(boWaitForLog(replay));

    // Now the comfort page opens on its set-point entry.
    QVERIFY(boWaitForLog(QStringLiteral("set m_enRtrState enStateComfort_Setpoint (20)")));
    // Right to the eco entry; its release asks for eco as an ordinary write.
    from = m_peer->frames().size();
    knob({1, 0});
    QVERIFY(waitForWrite(from, cDpOpModeNormal, byte(3), false) >= 0);
    QVERIFY(waitForWrite(from, cDpHvacStatus, byte(0x24), false) >= 0);
    QVERIFY(boWaitForLog(QStringLiteral("set m_enRtrState enStateEco (28)")));
    // The eco page's release returns to comfort, whose first entry is the set point.
    from = m_peer->frames().size();
    const QString comfortPage = QStringLiteral("set m_enRtrState enStateComfort_Setpoint (20)");
    pages = int(m_run->log().count(comfortPage));
    knob({0});
    QVERIFY(waitForWrite(from, cDpOpModeNormal, byte(1), false) >= 0);
    QVERIFY(waitForWrite(from, cDpHvacStatus, byte(0x21), false) >= 0);
    QVERIFY(boWaitForLog(comfortPage, pages + 1));

    // On the set-point page a right turn asks for one step up; the core shifts by 0.5 K.
    from = m_peer->frames().size();
    const QString stored = QStringLiteral("key '%1'").arg(cGroup);
    const int stores = int(m_run->log().count(stored));
    knob({0, 1});
    QVERIFY(waitForWrite(from, cDpStepReq, byte(1), false) >= 0);
    QVERIFY(waitForWrite(from, cDpStepRes, byte(1), true) >= 0);
    QVERIFY(waitForWrite(from, cDpCurrentSetpoint, cKnx21_5, false) >= 0);
    QVERIFY(boWaitForLog(stored, stores + 1));
    QCOMPARE(persistentValue(QStringLiteral("scManualAdjustment")), QStringLiteral("1"));
    QCOMPARE(persistentValue(QStringLiteral("VERSION")), QStringLiteral("1"));

    // The heartbeat and the cyclic set point fall due once (1 min, give or take 15 s): each
    // value goes out once and none of them comes back into the core.
    from = m_peer->frames().size();
    const int logFrom = int(m_run->log().size());
    QVERIFY(boMoveClock(80000 - m_i64Clock));
    QVERIFY(waitForWrite(from, cDpHeartBeat, byte(1), false) >= 0);
    QVERIFY(waitForWrite(from, cDpCurrentSetpoint, cKnx21_5, false) >= 0);
    QVERIFY(boSettled());
    QCOMPARE(writes(from, cDpHeartBeat).size(), 1);
    QCOMPARE(writes(from, cDpCurrentSetpoint).size(), 1);
    const QString afterMove = m_run->log().mid(logFrom);
    QVERIFY(afterMove.contains(QStringLiteral("UniRtr timer expired ID: ")));
    for (const int index : {cDpHeartBeat, cDpCurrentSetpoint})
        QVERIFY2(!afterMove.contains(QStringLiteral("write DPT to UniRtr - Ch %1 Idx %2,").arg(cRtrChannel).arg(index)),
                 qPrintable(QString::number(index)));

    // After a restart in the same folder the first valid set point brings the stored shift back.
    QVERIFY(m_run->boStopWith(SIGTERM));
    m_peer.reset();
    start(rtrRecord(0));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(persistentValue(QStringLiteral("scManualAdjustment")), QStringLiteral("1"));
    leaveLoadingMessage();
    from = m_peer->frames().size();
    m_peer->sendFrame(BauTestPeer::valueFrame(cRtrChannel, cDpExternalTemp1, cKnx19));
    const int restartSetpoint = waitForWrite(from, cDpCurrentSetpoint, cKnx21, false);
    QVERIFY(restartSetpoint >= 0);
    QVERIFY(waitForWrite(restartSetpoint, cDpStepRes, byte(1), false) >= 0);
    QVERIFY(waitForWrite(restartSetpoint, cDpCurrentSetpoint, cKnx21_5, false) >= 0);
    // Not before it: the replay waits for the core's first valid set point.
    QCOMPARE(writes(from, cDpStepRes, true).size(), writes(restartSetpoint, cDpStepRes, true).size());
    // Once in each run, though the shift's own new set point is valid too.
    QCOMPARE(int(m_run->log().count(replay)), 2);
    QCOMPARE(persistentValue(QStringLiteral("scManualAdjustment")), QStringLiteral("1"));
}

void TestAppUniRtr::restoredChoiceIsTheSetpointInForce_data()
{
    QTest::addColumn<int>("substation");
    QTest::addColumn<Fields_t>("fields");
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QByteArray>("setpoint");
    // The set-point button's text, empty where the page has no button.
    QTest::addColumn<QString>("shown");
    // The adjustment played back, in steps, and the record of one the file held beyond the limits.
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("beyond");
    const Fields_t heating = {
        {27, 2}, // ssSpHeatingEco: 2 K below comfort
        {28, 7}, // ssSpFrostProtection
    };
    // Both directions, heating after start, switched by request; cooling comfort at 24 degrees.
    const Fields_t both = {
        {2, 0x23}, {4, 0x45}, {8, 2}, {12, 0x33}, {25, 24},
    };
    const auto stored = [](const char* adjustment, const char* heatCool, const char* onOff, const char* opMode) {
        return QByteArray("ucFanLevelRes=0\nucFanMan=0\nscManualAdjustment=") + adjustment + "\nucHeatCool=" + heatCool
            + "\nucOnOff=" + onOff + "\nucOpMode=" + opMode + "\n";
    };
    // The limits are 3 K either way in steps of 0.5 K.
    const QString beyond = QStringLiteral("WARNING: UniRtr Ch %1: stored manual adjustment %2 lies beyond the manual "
                                          "limits; replayed as %3")
                               .arg(cRtrChannel);
    QTest::newRow("shift") << 0 << heating << stored("2", "255", "255", "255") << cKnx22 << QStringLiteral("22,0°C")
                           << 2 << QString();
    QTest::newRow("shift of a main unit")
        << 1 << heating << stored("2", "255", "255", "255") << cKnx22 << QStringLiteral("22,0°C") << 2 << QString();
    QTest::newRow("eco") << 0 << heating << stored("0", "255", "255", "3") << cKnx19 << QString() << 0 << QString();
    QTest::newRow("off") << 0 << heating << stored("0", "255", "0", "255") << cKnx7 << QString() << 0 << QString();
    QTest::newRow("cooling") << 0 << both << stored("0", "0", "255", "255") << cKnx24 << QStringLiteral("24,0°C") << 0
                             << QString();
    QTest::newRow("adjustment above the limit") << 0 << heating << stored("100", "255", "255", "255") << cKnx24
                                                << QStringLiteral("24,0°C") << 6 << beyond.arg(100).arg(6);
    QTest::newRow("adjustment below the limit") << 0 << heating << stored("156", "255", "255", "255") << cKnx18
                                                << QStringLiteral("18,0°C") << -6 << beyond.arg(-100).arg(-6);
}

// The stored choice played back at the first valid set point is the set point in force: the
// last set point on the bus, the one handed to the substations, and the one the button shows.
void TestAppUniRtr::restoredChoiceIsTheSetpointInForce()
{
    QFETCH(int, substation);
    QFETCH(Fields_t, fields);
    QFETCH(QByteArray, block);
    QFETCH(QByteArray, setpoint);
    QFETCH(QString, shown);
    QFETCH(int, steps);
    QFETCH(QString, beyond);
    prepare();
    writeBlock(block);
    QByteArray record = rtrRecord(u8_t(substation));
    for (const auto& [offset, value] : fields)
        record[offset] = char(value);
    start(record);
    if (QTest::currentTestFailed())
        return;
    leaveLoadingMessage();
    const int from = m_peer->frames().size();
    m_peer->sendFrame(BauTestPeer::valueFrame(cRtrChannel, cDpExternalTemp1, cKnx19));
    QVERIFY(boWaitForLog(QStringLiteral("LuUniRtrMVC: Persistente Daten werden wiederhergestellt.")));
    // The replay's writes may leave a turn after its record; once they are out, a settled program
    // has sent whatever the same turn sends after them.
    QTRY_VERIFY_WITH_TIMEOUT(!writes(from, cDpCurrentSetpoint).isEmpty() && !writes(from, cDpCurrentSetpointSub).isEmpty()
                                 && !writes(from, cDpStepRes).isEmpty(),
                             30000);
    QVERIFY(boSettled());
    const QList<QByteArray> setpoints = writes(from, cDpCurrentSetpoint);
    QVERIFY(!setpoints.isEmpty());
    QCOMPARE(setpoints.last().mid(3).toHex(), setpoint.toHex());
    const QList<QByteArray> subs = writes(from, cDpCurrentSetpointSub);
    QVERIFY(!subs.isEmpty());
    QCOMPARE(subs.last().mid(3).toHex(), setpoint.toHex());
    // A main unit sends it to its substations; a single unit keeps it to itself.
    QCOMPARE((BauTestPeer::u8At(subs.last(), 0) & 0x10) != 0, substation == 1);
    const QList<QByteArray> adjustments = writes(from, cDpStepRes);
    QVERIFY(!adjustments.isEmpty());
    QCOMPARE(adjustments.last().mid(3).toHex(), byte(steps).toHex());
    QCOMPARE(m_run->log().contains(QStringLiteral("stored manual adjustment")), !beyond.isEmpty());
    if (!beyond.isEmpty())
        QVERIFY2(m_run->log().contains(beyond), qPrintable(beyond));
    if (shown.isEmpty())
        return;
    const auto lastShown = [this] {
        QString text;
        QRegularExpressionMatchIterator it = s_setpointButton.globalMatch(m_run->log());
        while (it.hasNext())
            text = it.next().captured(1);
        return text;
    };
    QTRY_COMPARE_WITH_TIMEOUT(lastShown(), shown, 20000);
    QVERIFY(boSettled());
    QCOMPARE(lastShown(), shown);
}

// The value 3 of ucConfigSubstation is a single unit, for the core and the function alike:
// the room temperature from the bus reaches the core, which controls.
void TestAppUniRtr::unitThreeControlsAsSingleUnit()
{
    prepare();
    start(rtrRecord(3));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!m_run->log().contains(QStringLiteral("_eDataPoint %1 does not exist").arg(cDpCurrentSetpoint)));
    leaveLoadingMessage();
    const int from = m_peer->frames().size();
    m_peer->sendFrame(BauTestPeer::valueFrame(cRtrChannel, cDpExternalTemp1, cKnx19));
    QVERIFY(waitForWrite(from, cDpOnOff, byte(1), false) >= 0);
    QVERIFY(waitForWrite(from, cDpCurrentSetpoint, cKnx21, false) >= 0);
    QVERIFY(waitForWrite(from, cDpActuatingValueHeating, byte(255), false) >= 0);
    // As a single unit's, its set point stays with it.
    QVERIFY(waitForWrite(from, cDpCurrentSetpointSub, cKnx21, true) >= 0);
}

void TestAppUniRtr::sensorRepeatingItsValueIsNoFailure_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QByteArray>("temperature");
    QTest::addColumn<int>("periodMs");
    // The heating output the P stage gives for that temperature (1.8 K band, set point 21 degrees).
    QTest::addColumn<int>("control");
    QTest::newRow("1 min, 20.0 every 10 s") << 1 << cKnx20 << 10000 << 141;
    QTest::newRow("5 min, 21.0 every minute") << 5 << cKnx21 << 60000 << 0;
}

// A steady room whose sensor sends cyclically: the same value again and again is a sensor that
// delivers, so the monitoring never finds it failed; after a real outage the same value ends
// the malfunction.
void TestAppUniRtr::sensorRepeatingItsValueIsNoFailure()
{
    QFETCH(int, minutes);
    QFETCH(QByteArray, temperature);
    QFETCH(int, periodMs);
    QFETCH(int, control);
    const int cMalfunctionValue = 77;
    prepare();
    // The monitoring times pass only as the test moves the clock, however slow the machine.
    m_run->standClockStill();
    QByteArray record = rtrRecord(0);
    const Fields_t fields = {
        {7, 3}, // ucControllerTypeHeating: PI, 0 to 255
        {15, u8_t(cMalfunctionValue)}, // ucActuatingValueMalfunction
        {19, u8_t(minutes)}, // usTmrActTemp (low byte)
        {32, 18}, // ucControllerParamHeating1: proportional band 1.8 K
        {33, 0}, // ucControllerParamHeating2: no integral part
    };
    for (const auto& [offset, value] : fields)
        record[offset] = char(value);
    start(record);
    if (QTest::currentTestFailed())
        return;
    leaveLoadingMessage();
    const auto send = [&] {
        m_peer->sendFrame(BauTestPeer::valueFrame(cRtrChannel, cDpExternalTemp1, temperature));
        // Taken before the clock moves on: the value, not the test's pace, re-arms the monitoring.
        QVERIFY(boSettled());
    };
    send();
    QVERIFY(waitForWrite(0, cDpOnOff, byte(1), false) >= 0);

    // Three monitoring times and more (each at most 15 s beyond its nominal length).
    const int steady = 3 * (minutes * 60000 + 15000);
    for (int moved = 0; moved < steady; moved += periodMs) {
        QVERIFY(boMoveClock(periodMs));
        send();
        if (QTest::currentTestFailed())
            return;
    }
    for (const QByteArray& p : writes(0, cDpMalfunction, true))
        QVERIFY2(p.mid(3) != byte(1), qPrintable(QString::fromLatin1(p.toHex(' '))));
    for (const QByteArray& p : writes(0, cDpActuatingValueHeating, true))
        QVERIFY2(p.mid(3) != byte(cMalfunctionValue), qPrintable(QString::fromLatin1(p.toHex(' '))));

    // The sensor falls silent past its monitoring time: malfunction, the output at its malfunction
    // value. The clock moves on in the sensor's period, as while it sent: one long move would
    // carry so many of the core's timers that a busy machine takes longer than a move may.
    int from = m_peer->frames().size();
    for (int silent = 0; silent <= minutes * 60000 + 15000; silent += periodMs)
        QVERIFY(boMoveClock(periodMs));
    QVERIFY(waitForWrite(from, cDpMalfunction, byte(1), false) >= 0);
    QVERIFY(waitForWrite(from, cDpActuatingValueHeating, byte(cMalfunctionValue), false) >= 0);

    // It comes back with the value it had: the malfunction ends and the control takes over again.
    from = m_peer->frames().size();
    send();
    QVERIFY(waitForWrite(from, cDpMalfunction, byte(0), false) >= 0);
    QVERIFY(waitForWrite(from, cDpActuatingValueHeating, byte(control), false) >= 0);
}

// A substation has only the data points it shares with its main unit; it neither plays a
// stored block back nor stores what the bus sends it, though it reads its block at creation.
void TestAppUniRtr::substationKeepsToItsDataPoints()
{
    prepare();
    writeBlock("scManualAdjustment=2\nucFanLevelRes=0\nucFanMan=0\nucHeatCool=1\nucOnOff=1\nucOpMode=3\n");
    start(rtrRecord(2));
    if (QTest::currentTestFailed())
        return;
    leaveLoadingMessage();

    // Every index from the bus, as the main unit would send it: 2-byte floats for the
    // temperatures and set points, two bytes for the status word, one byte otherwise.
    const QList<int> floats = {6, 7, 8, 10, 11, 28, 32, 38};
    const QList<int> subset = {5,  6,  7,  8,  9,  12, 13, 14, 15, 16, 17, 19, 20,
                               28, 31, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 46};
    for (int index = 1; index <= 47; ++index) {
        const QByteArray value = floats.contains(index) ? cKnx21 : index == 45 ? QByteArray(2, '\0') : byte(1);
        m_peer->sendFrame(BauTestPeer::valueFrame(cRtrChannel, quint8(index), value));
    }
    const auto received = [this](int index) {
        return m_run->log().contains(
            QStringLiteral("Rx-Dpt: Model: 'QLuUniRtrModel', Ch: %1, Idx: %2,").arg(cRtrChannel).arg(index));
    };
    const auto missing = [this](int index) {
        return m_run->log().contains(
            QStringLiteral("ERROR: setValue: no DPT with index %1 ('QLuUniRtrModel'").arg(index));
    };
    for (int index = 1; index <= 47; ++index) {
        QVERIFY2(boWaitFor([&] { return received(index) || missing(index); }, 20000),
                 qPrintable(QStringLiteral("index %1 not taken").arg(index)));
        QVERIFY2(received(index) == subset.contains(index) && missing(index) != received(index),
                 qPrintable(QStringLiteral("index %1: received %2, missing %3")
                                .arg(index)
                                .arg(received(index))
                                .arg(missing(index))));
    }

    // Past the heartbeat and the cyclic set point: nothing replayed, nothing stored.
    QVERIFY(boMoveClock(80000 - m_i64Clock));
    QVERIFY(boSettled());
    const QString after = m_run->log();
    QVERIFY(!after.contains(QStringLiteral("LuUniRtrMVC: Persistente Daten werden wiederhergestellt.")));
    QVERIFY(!after.contains(QStringLiteral("key '%1'").arg(cGroup)));
    QCOMPARE(persistentValue(QStringLiteral("scManualAdjustment")), QStringLiteral("2"));
    QCOMPARE(persistentValue(QStringLiteral("ucOpMode")), QStringLiteral("3"));
    // The stored eco mode never reaches the bus.
    for (const QByteArray& p : writes(0, cDpOpModeNormal, true))
        QVERIFY2(p.mid(3) != byte(3), qPrintable(QString::fromLatin1(p.toHex(' '))));
}

// A width that is no number is refused with a record: the set-point button is drawn with
// the default width, and the settings file keeps what the user wrote, to be mended there.
void TestAppUniRtr::midButtonWidthThatIsNoNumber()
{
    prepare();
    m_run->setSetting(QStringLiteral("UniRtrSetpointView/u8MidButtonWidth"), QStringLiteral("abc"));
    start(rtrRecord(0));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(boWaitForLog(
        QStringLiteral("INI-Error: u8MidButtonWidth 'abc' is no number of 0..255; [UniRtrSetpointView]; 20 used")));
    // The main page of the start function shows its set-point button once the core knows a
    // set point, after the first room temperature.
    static const QRegularExpression button(
        QStringLiteral("View=UniRTRMainView:.* Pix=MB:[-0-9]+,[-0-9]+,\\d+,\\d+,scaled~(\\d+),"));
    leaveLoadingMessage();
    const int paints = int(m_run->log().count(button));
    m_peer->sendFrame(BauTestPeer::valueFrame(cRtrChannel, cDpExternalTemp1, cKnx19));
    QVERIFY(boWaitForLog(button, paints + 1));
    QRegularExpressionMatchIterator it = button.globalMatch(m_run->log());
    while (it.hasNext())
        QCOMPARE(it.next().captured(1), QStringLiteral("20"));

    QFile ini(m_run->path("Tavero.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(ini.readAll().split('\n').contains("u8MidButtonWidth=abc"));
}

QTEST_GUILESS_MAIN(TestAppUniRtr)
#include "tst_appunirtr.moc"
