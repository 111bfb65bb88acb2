// Instance, data points, observers, start and stop, timers and jitter of the controller core.

#include "rtc_core/RtcCoreInternal.h"
#include "rtc_core/RtcTestHost.h"

#include <QtTest>

#include <string.h>

namespace {

// The bodies stay empty because addObserver() only needs two distinct callback addresses to
// register.
void writeCb2(RTC_Instance_t*, RIO_eDataPoint_t, RIO_Variant_t, u_int8_t, bool_t, void*) { }
void writeCb3(RTC_Instance_t*, RIO_eDataPoint_t, RIO_Variant_t, u_int8_t, bool_t, void*) { }

// Holds the last callback given to captureStart(). It is static and init() does not clear it, so
// only a test that starts an instance through captureStart() may rely on it.
RTC_TimerCallback_t s_pfnCaptured = nullptr;
// Records the callback and reports success with the same nonzero id for every timer. Nothing ever
// fires by itself, so the test decides when the callback runs.
bool_t captureStart(u_int16_t* pId, u_int32_t, RTC_TimerCallback_t pfn, void*)
{
    s_pfnCaptured = pfn;
    *pId = 1;
    return true;
}
// Zeroes the id through the pointer, since an id of 0 stands for a timer that is not running
// throughout these tests.
void captureKill(u_int16_t* pId)
{
    *pId = 0;
}
u_int32_t captureRandom(u_int32_t)
{
    return 0;
}

} // namespace

// QtTest calls init() before each test function and again before each row of its _data() table.
// Rows therefore share no instance or configuration state, although they all use the one host
// object.
class TstRtcInstance : public QObject
{
    Q_OBJECT

private:
    RTC_Instance_t m_inst;
    // Passed by address and written to by the core: RTC_InitInstance() and RTC_Start() fill in
    // defaults here, which several tests read back.
    RTC_Config_t m_cfg;
    RtcTestHost& host() { return RtcTestHost::get(); }

private slots:
    void init()
    {
        host().reset();
        // All zero bytes mean no configuration pointer and no flags. startNeedsInitialisation()
        // and writeBeforeInitialisation() depend on this state.
        memset(&m_inst, 0, sizeof(m_inst));
        // A new copy for every row, because the previous row's start may have completed or
        // rewritten fields.
        m_cfg = rtcBaseConfig();
    }

    // The two data points differ only at the lower end: the normal mode takes 1 to 4, the override
    // also takes 0.
    void opModeRange_data()
    {
        QTest::addColumn<int>("dataPoint");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("normal 0") << int(RIO_OPMODE_NORMAL) << 0 << false;
        QTest::newRow("normal 1") << int(RIO_OPMODE_NORMAL) << 1 << true;
        QTest::newRow("normal 4") << int(RIO_OPMODE_NORMAL) << 4 << true;
        QTest::newRow("normal 5") << int(RIO_OPMODE_NORMAL) << 5 << false;
        QTest::newRow("override 0") << int(RIO_OPMODE_OVERRIDE) << 0 << true;
        QTest::newRow("override 4") << int(RIO_OPMODE_OVERRIDE) << 4 << true;
        QTest::newRow("override 5") << int(RIO_OPMODE_OVERRIDE) << 5 << false;
        QTest::newRow("override 255") << int(RIO_OPMODE_OVERRIDE) << 255 << false;
    }
    // A refused write must leave both traces untouched: the stored value stays as it was and the
    // host sees no write for the data point.
    void opModeRange()
    {
        QFETCH(int, dataPoint);
        QFETCH(int, value);
        QFETCH(bool, accepted);
        const auto eDp = static_cast<RIO_eDataPoint_t>(dataPoint);
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        // Set directly in the array to bypass the range check. No row writes 3, so a value of 3
        // afterwards can only mean that the write was refused.
        m_inst.aValues[eDp].ucValue = 3;
        host().clearRecords();
        rtcWrite(&m_inst, eDp, value);
        QCOMPARE(int(rtcU8Of(&m_inst, eDp)), accepted ? value : 3);
        QCOMPARE(host().countOf(dataPoint) > 0, accepted);
    }

    // Only the current set point suppresses sending when the value is unchanged. The other rows
    // expect a send even though they write the value already held.
    void outsideWriteSendFlag_data()
    {
        QTest::addColumn<int>("dataPoint");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("send");
        // The room is at 20.0 degC below the comfort set point 21.00 degC
        QTest::newRow("set point unchanged") << int(RIO_CURRENT_SETPOINT) << 2100 << false;
        QTest::newRow("set point changed") << int(RIO_CURRENT_SETPOINT) << 2101 << true;
        QTest::newRow("other unchanged") << int(RIO_ILLUMINATION) << 0 << true;
        QTest::newRow("base set point unchanged") << int(RIO_BASE_SETPOINT) << 2100 << true;
    }
    void outsideWriteSendFlag()
    {
        QFETCH(int, dataPoint);
        QFETCH(int, value);
        QFETCH(bool, send);
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        // Establishes the starting value the rows are built on: 2100 is unchanged, 2101 is a
        // change of 0.01 K.
        QCOMPARE(rtcI16Of(&m_inst, RIO_CURRENT_SETPOINT), int16_t(2100));
        host().clearRecords();
        rtcWrite(&m_inst, static_cast<RIO_eDataPoint_t>(dataPoint), value);
        const QList<RtcWrite> w = host().writesOf(dataPoint);
        QVERIFY(!w.isEmpty());
        // Only the first record is compared, so later writes to the same data point do not affect
        // the result.
        QCOMPARE(w.first().boSend, send);
        QCOMPARE(int(w.first().ucSource), int(RTC_SOURCE_KNX));
        // Once the write has returned, neither field may still hold the source or data point just
        // handled.
        QCOMPARE(int(m_inst.usLastSource), 0xFF);
        QCOMPARE(int(m_inst.usLastDataPoint), 0xFF);
    }

    // The request is stored and reported once, but must not switch the fan to manual while no
    // temperature has arrived.
    void requestBeforeFirstTemperature()
    {
        m_cfg.ucControllerTypeHeating = RTC_CTRL_PI_FAN_COIL;
        m_cfg.ucConfigFanCoil = 3 << 2;
        RTC_InitInstance(&m_inst, &m_cfg);
        // Started directly instead of through rtcStartWithTemp(), so that no room temperature is
        // supplied.
        RTC_Start(&m_inst);
        host().clearRecords();
        rtcWrite(&m_inst, RIO_FAN_LEVEL_REQ, 2);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_FAN_LEVEL_REQ)), 2);
        QCOMPARE(host().writes.size(), 1);
        QCOMPARE(int(m_inst.sFan.ucManual), 0);
    }

    // Checks that repeating a registration succeeds, that a full table refuses a new one, and that
    // a reset makes room again.
    void addObserver()
    {
        // The host holds slot 1.
        const RTC_Observer_t second = {writeCb2, nullptr, nullptr};
        const RTC_Observer_t third = {writeCb3, nullptr, nullptr};
        int iContext = 0;
        // Same callback as the third but another context. Its refusal shows that the context
        // counts: matched by callback alone, it would pass as a repeat of the third.
        const RTC_Observer_t fourth = {writeCb3, nullptr, &iContext};
        QVERIFY(RTC_AddObserver(&second));
        QVERIFY(RTC_AddObserver(&second));
        QVERIFY(RTC_AddObserver(&third));
        QVERIFY(!RTC_AddObserver(&fourth));
        RTC_ResetRegistrations();
        // The entry refused above is accepted now, so the refusal came from the full table and not
        // from the entry itself.
        QVERIFY(RTC_AddObserver(&fourth));
    }

    // Neither a zeroed instance nor one with just a configuration pointer may start;
    // RTC_InitInstance() has to run first.
    void startNeedsInitialisation()
    {
        RTC_Start(&m_inst);
        m_inst.pConfig = &m_cfg;
        RTC_Start(&m_inst);
        QCOMPARE(host().writes.size(), 0);
        QCOMPARE(host().startCount(), 0);
        QVERIFY(!(m_inst.usFlags & RTC_FLAG_STARTED));
    }

    // Initialisation writes into the caller's configuration: it copies the single set point to
    // both comfort values and replaces certain zeros with defaults.
    void initCompletesConfiguration()
    {
        m_cfg.ucConfig1 = 0x03;
        m_cfg.ucBaseSetpointConfig = 0x80;
        m_cfg.ssSpSingleSetpointMode = 2250;
        m_cfg.ucControllerTypeHeating = RTC_CTRL_TWO_POINT_SWITCHING;
        // Zero is replaced by 5 for the two-point heating controller, whereas the same zero for
        // the PI cooling controller below is kept.
        m_cfg.ucControllerParamHeating1 = 0;
        m_cfg.ucControllerTypeCooling = RTC_CTRL_PI_CONTINUOUS;
        m_cfg.ucControllerParamCooling1 = 0;
        m_cfg.ucMaxActuatingValueCooling = 200;
        RTC_InitInstance(&m_inst, &m_cfg);
        QCOMPARE(m_cfg.ssSpHeatingComfort, int16_t(2250));
        QCOMPARE(m_cfg.ssSpCoolingComfort, int16_t(2250));
        QCOMPARE(int(m_cfg.ucControllerParamHeating1), 5);
        QCOMPARE(int(m_cfg.ucControllerParamCooling1), 0); // a PI band of 0 stays
        QCOMPARE(int(m_cfg.ucMaxActuatingValueHeating), 255);
        QCOMPARE(int(m_cfg.ucMaxActuatingValueCooling), 200);
        QCOMPARE(int(m_cfg.usTimeoutOffH), 60);
        QCOMPARE(m_inst.sSetpoint.ssSetpoint, int16_t(8700));
        QCOMPARE(int(m_inst.sMode.ucHeatCool), 2);
        QVERIFY(m_inst.usFlags & RTC_FLAG_INITIALISED);
    }

    // Covers the state right after a start, before any temperature: defaults in the configuration,
    // placeholder values in the data points and the set of timers armed.
    void startValuesAndTimers()
    {
        m_cfg.usHeartBeat = 5;
        RTC_InitInstance(&m_inst, &m_cfg);
        RTC_Start(&m_inst);
        QCOMPARE(int(m_cfg.usTmrIValueUpdatePeriod), 60);
        QCOMPARE(int(m_cfg.usTmrPwmHeating), 15);
        QCOMPARE(int(m_cfg.ucDelayReadAfterInitSec), 1);
        for (RIO_eDataPoint_t eDp : {RIO_ACTUAL_TEMP, RIO_LOCAL_TEMPERATURE, RIO_CURRENT_SETPOINT}) {
            // 32767 is the largest 16-bit signed value and stands in until a real temperature
            // arrives. The host gets it with the send flag off.
            QCOMPARE(rtcI16Of(&m_inst, eDp), int16_t(32767));
            QVERIFY(!host().writesOf(eDp).first().boSend);
        }
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_OPMODE_NORMAL)), 1);
        QCOMPARE(int(m_inst.sMode.ucState), int(RTC_STATE_COMFORT));
        QCOMPARE(int(m_inst.sMode.ucHeatCool), 1);
        QCOMPARE(host().periodOf(m_inst.ausTimerId[RTC_TIMER_CONTROL_CYCLE]), 60000u);
        const u_int32_t ulRead = host().periodOf(m_inst.ausTimerId[RTC_TIMER_READ_INPUTS]);
        // One second with a spread of 300 ms: 1000 - 150 + r, with r from 0 to 300, gives 850 to
        // 1150 ms.
        QVERIFY(ulRead >= 850 && ulRead <= 1150);
        QVERIFY(host().isRunning(m_inst.ausTimerId[RTC_TIMER_OUTPUT_HEATING]));
        QVERIFY(host().isRunning(m_inst.ausTimerId[RTC_TIMER_HEART_BEAT]));
        QVERIFY(!m_inst.ausTimerId[RTC_TIMER_OUTPUT_COOLING]);
        QVERIFY(!m_inst.ausTimerId[RTC_TIMER_MONITOR_LOCAL]);
        QVERIFY(m_inst.usFlags & RTC_FLAG_WAIT_FIRST_TEMP);
        QVERIFY(m_inst.usFlags & RTC_FLAG_STARTED);
    }

    void stopKillsRunningTimersOnly()
    {
        m_cfg.usHeartBeat = 5;
        RTC_InitInstance(&m_inst, &m_cfg);
        RTC_Start(&m_inst);
        // The read timer is due after 1150 ms at the latest and is not restarted, so its id must
        // be 0 by now.
        host().advance(2000); // the read timer has run out
        int iRunning = 0;
        for (u_int16_t usId : m_inst.ausTimerId)
            iRunning += usId != 0;
        // Ties the two views together: each nonzero id in the instance must belong to a timer the
        // host has running.
        QCOMPARE(iRunning, host().runningCount());
        const int iKills = host().killCount();
        RTC_Stop(&m_inst);
        // A kill for the expired read timer, or for one that was never started, would make this
        // difference larger than iRunning.
        QCOMPARE(host().killCount() - iKills, iRunning);
        QCOMPARE(host().runningCount(), 0);
        for (u_int16_t usId : m_inst.ausTimerId)
            QCOMPARE(int(usId), 0);
    }

    void heartBeat()
    {
        m_cfg.usHeartBeat = 10;
        RTC_InitInstance(&m_inst, &m_cfg);
        RTC_Start(&m_inst);
        // 615000 ms is the longest jittered period, so the first beat has come. The second needs
        // at least 2 * 585000 = 1170000 ms.
        host().advance(615000);
        QCOMPARE(host().countOf(RIO_HEART_BEAT), 1);
        QVERIFY(host().writesOf(RIO_HEART_BEAT).first().boSend);
        // At 1230000 ms the second beat is certain, and the third cannot come before 1755000 ms.
        host().advance(615000);
        QCOMPARE(host().countOf(RIO_HEART_BEAT), 2);
    }

    // Every restart draws a new jitter within +-15 s of the nominal 10 minutes.
    void heartBeatJitterRange()
    {
        m_cfg.usHeartBeat = 10;
        RTC_InitInstance(&m_inst, &m_cfg);
        RTC_Start(&m_inst);
        QSet<u_int32_t> periods;
        for (int i = 0; i < 50; ++i) {
            // Fetched anew in each round, because the timer is restarted after every beat and may
            // have another id.
            const u_int16_t usId = m_inst.ausTimerId[RTC_TIMER_HEART_BEAT];
            QVERIFY(usId != 0);
            const u_int32_t ulPeriod = host().periodOf(usId);
            QVERIFY2(ulPeriod >= 585000 && ulPeriod <= 615000, qPrintable(QString::number(ulPeriod)));
            periods.insert(ulPeriod);
            // Moves the clock exactly to the due time, so each round yields one beat and the total
            // must be 50.
            host().advance(host().dueOf(usId) - host().nowMs());
        }
        QCOMPARE(host().countOf(RIO_HEART_BEAT), 50);
        // A jitter drawn only once would leave a single entry. Asking for more than 40 of 50
        // leaves room for chance repeats.
        QVERIFY(periods.size() > 40);
    }

    // Stage numbers do not follow bit order: stage 2 uses 0x04 and stage 3 uses 0x02.
    void isStageConfigured_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("outputBits");
        QTest::addColumn<bool>("result");
        QTest::newRow("heating") << 1 << 0x01 << true;
        QTest::newRow("additional heating") << 2 << 0x04 << true;
        QTest::newRow("cooling") << 3 << 0x02 << true;
        QTest::newRow("additional cooling") << 4 << 0x08 << true;
        QTest::newRow("cooling bit for heating") << 1 << 0x02 << false;
        // All four output bits are set, so only the stage number itself can cause the refusal here
        // and for stage 5.
        QTest::newRow("stage 0") << 0 << 0x0F << false;
        QTest::newRow("stage 5") << 5 << 0x0F << false;
    }
    void isStageConfigured()
    {
        QFETCH(int, stage);
        QFETCH(int, outputBits);
        QFETCH(bool, result);
        m_cfg.ucActuatingValueOutput = static_cast<u_int8_t>(outputBits);
        RTC_InitInstance(&m_inst, &m_cfg);
        QCOMPARE(RTC_IsStageConfigured(&m_inst, static_cast<u_int8_t>(stage)), result);
    }

    void jitter_data()
    {
        QTest::addColumn<uint>("period");
        QTest::addColumn<uint>("spread");
        QTest::addColumn<qlonglong>("random");
        QTest::addColumn<uint>("result");
        // t - spread / 2 + r: 600000 - 15000 + r
        QTest::newRow("10 min, r 0") << 600000u << 30000u << 0LL << 585000u;
        QTest::newRow("10 min, r 30000") << 600000u << 30000u << 30000LL << 615000u;
        // A draw above the spread is limited to it: 585000 + 30000 = 615000, not 684999.
        QTest::newRow("10 min, r above limit") << 600000u << 30000u << 99999LL << 615000u;
        QTest::newRow("read 1 s, r 0") << 1000u << 300u << 0LL << 850u;
        QTest::newRow("read 1 s, r 300") << 1000u << 300u << 300LL << 1150u;
        // spread / 2 >= t: t + r / 2
        QTest::newRow("short period") << 100u << 300u << 200LL << 200u;
        QTest::newRow("period 0") << 0u << 30000u << 1000LL << 0u;
        // Periods or spreads this large are returned without jitter. longPeriod() relies on it to
        // expect an exact value.
        QTest::newRow("huge period") << 0x3FFFFFFFu << 30000u << 1000LL << 0x3FFFFFFFu;
        QTest::newRow("huge spread") << 1000u << 0x3FFFFFFFu << 1000LL << 1000u;
    }
    void jitter()
    {
        QFETCH(uint, period);
        QFETCH(uint, spread);
        QFETCH(qlonglong, random);
        QFETCH(uint, result);
        // Fixes the draw that RTC_Jitter() gets from the host, which makes the result exact.
        host().setFixedRandom(random);
        QCOMPARE(uint(RTC_Jitter(period, spread)), result);
    }

    void readRequests_data()
    {
        QTest::addColumn<int>("substation");
        QTest::addColumn<int>("switchOver");
        QTest::addColumn<QList<int>>("expected");
        // The order is part of the expectation, since readRequests() compares whole lists.
        const QList<int> common = {RIO_EXTERNAL_TEMP_1, RIO_EXTERNAL_TEMP_2,  RIO_OPMODE_OVERRIDE, RIO_CONDENSATE_ALERT,
                                   RIO_WINDOWCONTACT,   RIO_PRESENCEDETECTOR, RIO_FAHRENHEIT,      RIO_ILLUMINATION};
        const QList<int> controller = {RIO_OPMODE_NORMAL,        RIO_FAN_LEVEL_STATE, RIO_BASE_SETPOINT,
                                       RIO_MINIMAL_VALUE_ACTIVE, RIO_DEWPOINT_ALERT,  RIO_OUTDOOR_TEMPERATURE};
        QTest::newRow("single, automatic") << 0 << 0x00 << (common + controller);
        QTest::newRow("main, by object") << 1 << 0x20 << (common + controller + QList<int>{RIO_SWITCH_HEATING_COOLING});
        QTest::newRow("single, by request")
            << 0 << 0x40 << (common + controller + QList<int>{RIO_SWITCH_HEATING_COOLING});
        // A substation value of 3 acts as a single unit, hence the controller list. With 0x60 the
        // heating/cooling switch is not requested.
        QTest::newRow("single, deferred object") << 3 << 0x60 << (common + controller);
        // A substation skips the controller list and, despite 0x20, the heating/cooling switch; it
        // reads its own set of objects instead.
        QTest::newRow("substation") << 2 << 0x20
                                    << (common
                                        + QList<int>{RIO_ON_OFF, RIO_MALFUNCTION_EXTERNAL_ACTTEMP, RIO_FAN_LEVEL_MAN,
                                                     RIO_FAN_LEVEL_RES, RIO_CURRENT_SETPOINT_SUB,
                                                     RIO_CURRENT_SETPOINT_STEP_RES, RIO_HVAC_STATUS});
    }
    void readRequests()
    {
        QFETCH(int, substation);
        QFETCH(int, switchOver);
        QFETCH(QList<int>, expected);
        m_cfg.ucConfigSubstation = static_cast<u_int8_t>(substation);
        m_cfg.ucConfig2 = static_cast<u_int8_t>(switchOver);
        RTC_InitInstance(&m_inst, &m_cfg);
        RTC_Start(&m_inst);
        // One millisecond before the earliest jittered time of 850 ms. The 301 ms below then reach
        // the latest, 1150 ms.
        host().advance(849);
        QVERIFY(host().reads.isEmpty());
        host().advance(301);
        QList<int> actual;
        for (const RtcRead& r : host().reads)
            actual.append(r.iDataPoint);
        QCOMPARE(actual, expected);
        QCOMPARE(int(m_inst.ausTimerId[RTC_TIMER_READ_INPUTS]), 0);
    }

    // Only the lowest two bits choose the unit: 0xFE gives 2, a substation, and 0xFF gives 3, a
    // single unit.
    void unitOfConfig_data()
    {
        QTest::addColumn<int>("config");
        QTest::addColumn<int>("unit");
        QTest::newRow("single") << 0x00 << int(RTC_UNIT_SINGLE);
        QTest::newRow("main") << 0x01 << int(RTC_UNIT_MAIN);
        QTest::newRow("substation") << 0x02 << int(RTC_UNIT_SUBSTATION);
        QTest::newRow("3 is a single unit") << 0x03 << int(RTC_UNIT_SINGLE);
        QTest::newRow("upper bits ignored") << 0xFE << int(RTC_UNIT_SUBSTATION);
        QTest::newRow("3 under upper bits") << 0xFF << int(RTC_UNIT_SINGLE);
    }
    // The start rewrites 3 to what it means and keeps the upper bits.
    void unitOfConfig()
    {
        QFETCH(int, config);
        QFETCH(int, unit);
        QCOMPARE(int(RTC_UnitOfConfig(static_cast<u_int8_t>(config))), unit);
        m_cfg.ucConfigSubstation = static_cast<u_int8_t>(config);
        RTC_InitInstance(&m_inst, &m_cfg);
        RTC_Start(&m_inst);
        // The unit constants double as the two-bit encoding. For 0xFF the upper bits 0xFC stay and
        // the single-unit value replaces the 3.
        QCOMPARE(int(m_cfg.ucConfigSubstation), (config & ~0x03) | unit);
        QCOMPARE(int(RTC_UnitOfConfig(m_cfg.ucConfigSubstation)), unit);
    }

    // A data-point number outside the table from the host must not index past the
    // value and handler arrays.
    void dataPointOutsideTable()
    {
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        RTC_Instance_t copy = m_inst;
        host().clearRecords();
        RTC_WriteDataPoint(&m_inst, static_cast<RIO_eDataPoint_t>(48), rtcU8(1), RTC_SOURCE_KNX);
        // A negative number has to be refused too, so a check against the upper end alone is not
        // enough if the enum is signed.
        RTC_WriteDataPoint(&m_inst, static_cast<RIO_eDataPoint_t>(-1), rtcU8(1), RTC_SOURCE_KNX);
        RTC_WriteDataPoint(&m_inst, static_cast<RIO_eDataPoint_t>(1000), rtcU8(1), RTC_SOURCE_KNX);
        QVERIFY(host().writes.isEmpty());
        QCOMPARE(memcmp(&copy, &m_inst, sizeof(copy)), 0);
        // Reading an unknown data point yields a zero value instead of failing.
        QCOMPARE(RTC_GetDataPointValue(&m_inst, static_cast<RIO_eDataPoint_t>(200)).ulValue, 0u);
        QCOMPARE(int(RTC_GetDataPointType(static_cast<RIO_eDataPoint_t>(48))), int(RIO_TYPE_NONE));
        QCOMPARE(int(RTC_GetDataPointType(RIO_HEART_BEAT)), int(RIO_TYPE_BOOL));
        QCOMPARE(int(RTC_GetDataPointType(RIO_RHCC_STATUS)), int(RIO_TYPE_U16));
        QCOMPARE(int(RTC_GetDataPointType(RIO_CURRENT_SETPOINT_STEP_REQ)), int(RIO_TYPE_I8));
    }

    // A host that writes before it has initialised the instance must not make the
    // handlers read a missing configuration.
    void writeBeforeInitialisation()
    {
        // Starts at 1, leaving out number 0. The value 1 is one that both operating-mode data
        // points accept.
        for (int iDp = 1; iDp < RIO_DATAPOINT_COUNT; ++iDp)
            rtcWrite(&m_inst, static_cast<RIO_eDataPoint_t>(iDp), 1);
        // One record per data point: every write is stored and reported, and no handler adds a
        // write of its own.
        QCOMPARE(host().writes.size(), RIO_DATAPOINT_COUNT - 1);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_WINDOWCONTACT)), 1);
    }

    // Minute periods beyond the range of a signed 32-bit product still arm correctly.
    void longPeriod()
    {
        // 40000 * 60000 exceeds the signed limit of 2147483647 but still fits an unsigned 32-bit
        // value.
        m_cfg.usHeartBeat = 40000; // 2 400 000 000 ms, beyond the jitter's range
        RTC_InitInstance(&m_inst, &m_cfg);
        RTC_Start(&m_inst);
        QCOMPARE(host().periodOf(m_inst.ausTimerId[RTC_TIMER_HEART_BEAT]), 2400000000u);
    }

    // Starting before the host has handed over its table must not call through a null
    // table: the instance runs without timers.
    void startWithoutCallbackTable()
    {
        // Removes the callback table that the host's reset in init() put in place.
        RTC_ResetRegistrations();
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        for (u_int16_t usId : m_inst.ausTimerId)
            QCOMPARE(int(usId), 0);
        // Control itself works without timers: the temperature supplied at the start still leads
        // to the comfort set point.
        QCOMPARE(m_inst.sSetpoint.ssSetpoint, int16_t(2100));
        // Stopping must also cope with the absent table; with every id at 0 there is nothing to
        // kill.
        RTC_Stop(&m_inst);
    }

    void timerCallbackWithoutContext()
    {
        RTC_InitInstance(&m_inst, &m_cfg);
        RTC_Start(&m_inst);
        // The last timer callback the core handed over, called with a null context.
        static const RTC_OsCallbacks_t table = {captureStart, captureKill, captureRandom};
        RTC_SetOsCallbacks(&table);
        // A second instance is started so that its timers go through captureStart(). They never
        // fire, so nothing calls back into it once it leaves scope.
        RTC_Instance_t other;
        memset(&other, 0, sizeof(other));
        RTC_Config_t cfg = rtcBaseConfig();
        RTC_InitInstance(&other, &cfg);
        RTC_Start(&other);
        QVERIFY(s_pfnCaptured);
        s_pfnCaptured(1, nullptr); // must do nothing
    }
};

// Builds a main() without an application object. No event loop is needed because time passes only
// through the host's advance().
QTEST_APPLESS_MAIN(TstRtcInstance)
#include "tst_rtc_instance.moc"
