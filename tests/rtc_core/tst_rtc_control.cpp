// Two-point and PI control with anti-windup, the output stages and the fan coil.

#include "rtc_core/RtcCoreInternal.h"
#include "rtc_core/RtcTestHost.h"

#include <QtTest>

#include <string.h>

class TstRtcControl : public QObject
{
    Q_OBJECT

private:
    // Tests also read and overwrite the instance's internal fields, so a change to the core's
    // structures reaches into this class.
    RTC_Instance_t m_inst;
    RTC_Config_t m_cfg;
    RtcTestHost& host() { return RtcTestHost::get(); }

    // Values of a data point as written with the send flag, in order.
    QList<int> sent(RIO_eDataPoint_t eDp) const
    {
        // Reads ucValue, so it suits one-byte data points only. Writes without the send flag are
        // left out; countOf() on the host includes them.
        QList<int> values;
        for (const RtcWrite& w : RtcTestHost::get().writesOf(eDp)) {
            if (w.boSend)
                values.append(w.value.ucValue);
        }
        return values;
    }

    // Overwrites both fan coil configuration bytes, so tests that need further bits set them after
    // this call. The level count starts at bit 2: 3 levels give 0x0C. The thresholds rise from X1
    // = 80 to X5 = 255, each being the highest value that still belongs to its level.
    void useFanCoil(int iLevels, int iForm)
    {
        m_cfg.ucControllerTypeHeating = RTC_CTRL_PI_FAN_COIL;
        m_cfg.ucConfigFanCoil = static_cast<u_int8_t>(iLevels << 2);
        m_cfg.ucConfigFanCoil2 = static_cast<u_int8_t>(iForm);
        m_cfg.ucValueFanLevelH1 = 80;
        m_cfg.ucValueFanLevelH2 = 160;
        m_cfg.ucValueFanLevelH3 = 200;
        m_cfg.ucValueFanLevelH4 = 230;
        m_cfg.ucValueFanLevelH5 = 255;
    }

private slots:
    void init()
    {
        // QtTest calls init() before each test function and each data row, so timers, records and
        // configuration changes do not carry over. The host goes first: it drops timers whose
        // context may still refer to the instance that is cleared next.
        host().reset();
        memset(&m_inst, 0, sizeof(m_inst));
        m_cfg = rtcBaseConfig();
    }

    // ---- control ----

    void piHeating_data()
    {
        // The order of the columns must match the values streamed in each row, and their names and
        // types the QFETCH lines. "integral" is the value before the first call, "steps" the
        // number of calls with integration enabled.
        QTest::addColumn<int>("temp");
        QTest::addColumn<int>("xp");
        QTest::addColumn<int>("tn");
        QTest::addColumn<int>("integral");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("integralAfter");
        // W = 2100 throughout. P = (2100 - 2000) x 255 / 200 = 127; each step adds
        // 127 x 1000 / 10 = 12700; after three: Ir = (38100 + 500) / 1000 = 38, y = 165
        QTest::newRow("in band, three steps") << 2000 << 200 << 10 << 0 << 3 << 165 << 38100;
        // With no step and an empty integral the result is P alone.
        QTest::newRow("in band, no step") << 2000 << 200 << 10 << 0 << 0 << 127 << 0;
        // below the band: P = 255, I cleared
        QTest::newRow("below the band") << 1800 << 200 << 10 << 50000 << 1 << 255 << 0;
        // above the band: P = 0, I cleared
        QTest::newRow("above the band") << 2400 << 200 << 10 << 50000 << 1 << 0 << 0;
        // P = (2100 - 2150) x 255 / 200 = -63 (truncated toward zero); without a step
        // y = -63 + 100 = 37
        QTest::newRow("above set point, integral holds") << 2150 << 200 << 10 << 100000 << 0 << 37 << 100000;
        // with a step: I = 100000 - 6300 = 93700, Ir = 94, y = 31
        QTest::newRow("above set point, integral falls") << 2150 << 200 << 10 << 100000 << 1 << 31 << 93700;
        // I = 0 - 6300 is limited to 0: y = max(0, -63) = 0
        QTest::newRow("integral stays at 0") << 2150 << 200 << 10 << 0 << 1 << 0 << 0;
        // anti-windup: 127 + 200 > 255, so y = 255 and I = (255 - 127) x 1000
        QTest::newRow("anti-windup") << 2000 << 200 << 10 << 200000 << 0 << 255 << 128000;
        // Tn = 0: every enabled step clears the integral
        QTest::newRow("no reset time") << 2000 << 200 << 0 << 50000 << 1 << 127 << 0;
        // Xp = 0: pure integral controller, I grows by the deviation 100 x 1000 / 10
        // = 10000 per step: three steps give 30000, y = 30
        QTest::newRow("pure integral, three steps") << 2000 << 0 << 10 << 0 << 3 << 30 << 30000;
        // deviation -50: 30000 - 5000 = 25000, y = 25
        QTest::newRow("pure integral, falling") << 2150 << 0 << 10 << 30000 << 1 << 25 << 25000;
        // held by the limit: 250000 + 10000 limited to 255000, y = 255
        QTest::newRow("pure integral, limited") << 2000 << 0 << 10 << 250000 << 1 << 255 << 255000;
        // The deviation has no effect without a step: 30000 still gives y = 30.
        QTest::newRow("pure integral, no step") << 2000 << 0 << 10 << 30000 << 0 << 30 << 30000;
    }
    void piHeating()
    {
        QFETCH(int, temp);
        QFETCH(int, xp);
        QFETCH(int, tn);
        QFETCH(int, integral);
        QFETCH(int, steps);
        QFETCH(int, value);
        QFETCH(int, integralAfter);
        // The same integral is passed through all calls, so the steps add up: 12700, 25400, 38100.
        int32_t slI = integral;
        // This call does not integrate and supplies the result of the rows with 0 steps. It can
        // still change the integral: the anti-windup row expects 200000 to be cut to 128000 here.
        int iY = RTC_PiHeating(temp, 2100, xp, tn, &slI, false);
        for (int i = 0; i < steps; ++i)
            iY = RTC_PiHeating(temp, 2100, xp, tn, &slI, true);
        QCOMPARE(iY, value);
        // QCOMPARE needs the same type on both sides, hence the conversion of the int32_t.
        QCOMPARE(int(slI), integralAfter);
    }

    void piCooling_data()
    {
        // Cooling reverses the deviation: a room warmer than the set point gives a positive P.
        QTest::addColumn<int>("temp");
        QTest::addColumn<int>("xp");
        QTest::addColumn<int>("value");
        // W = 2400, one integration step. P = (2500 - 2400) x 255 / 200 = 127,
        // I = 127 x 1000 / 10 = 12700, Ir = 13: y = 140
        QTest::newRow("in band") << 2500 << 200 << 140;
        // 2700 is 300 above the set point, more than Xp = 200, so the output is full.
        QTest::newRow("above the band") << 2700 << 200 << 255;
        // 2100 is 300 below the set point, outside the band on the other side: no cooling.
        QTest::newRow("below the band") << 2100 << 200 << 0;
        // pure integral: one step of 100 x 1000 / 10 = 10000: y = 10
        QTest::newRow("pure integral") << 2500 << 0 << 10;
    }
    void piCooling()
    {
        QFETCH(int, temp);
        QFETCH(int, xp);
        QFETCH(int, value);
        // Each row starts with an empty integral and makes a single call with integration enabled,
        // so the expected value already contains one step.
        int32_t slI = 0;
        QCOMPARE(int(RTC_PiCooling(temp, 2400, xp, 10, &slI, true)), value);
    }

    void twoPoint_data()
    {
        // "last" is the previous output, on which the result depends as long as the temperature
        // lies between 2050 and 2150.
        QTest::addColumn<bool>("heating");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("temp");
        QTest::addColumn<int>("value");
        // W = 2100, h = 50
        QTest::newRow("heating below") << true << 0 << 2040 << 255;
        QTest::newRow("heating above") << true << 255 << 2160 << 0;
        QTest::newRow("heating in band keeps on") << true << 255 << 2100 << 255;
        QTest::newRow("heating in band keeps off") << true << 0 << 2100 << 0;
        // 2050 is exactly W - h. The edge belongs to the band, so heating switches on only below
        // it.
        QTest::newRow("heating at the lower edge keeps") << true << 0 << 2050 << 0;
        QTest::newRow("cooling above") << false << 0 << 2160 << 255;
        QTest::newRow("cooling below") << false << 255 << 2040 << 0;
        // 2149 is just inside the upper edge of 2150, so the last value stays.
        QTest::newRow("cooling in band keeps") << false << 255 << 2149 << 255;
    }
    void twoPoint()
    {
        QFETCH(bool, heating);
        QFETCH(int, last);
        QFETCH(int, temp);
        QFETCH(int, value);
        const u_int8_t ucLast = static_cast<u_int8_t>(last);
        // Both directions use the same set point and hysteresis, so their rows can be compared
        // directly: 2160 switches heating off and cooling on.
        QCOMPARE(
            int(heating ? RTC_TwoPointHeating(ucLast, temp, 2100, 50) : RTC_TwoPointCooling(ucLast, temp, 2100, 50)),
            value);
    }

    // The control cycle advances the integral once a minute; with the change threshold
    // of 26 steps only changes of 26 or more reach the bus.
    void controlCycle()
    {
        // The start sends 0 and the first temperature sends P = 127, before a control cycle has
        // run.
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        QCOMPARE(sent(RIO_ACTUATING_VALUE_HEATING), (QList<int>{0, 127}));
        host().advance(60000); // I 12700: y = 140, change 13: not sent
        host().advance(60000); // I 25400: y = 152, change 25: not sent
        // The calculated value moves on although the bus still has 127. The threshold is measured
        // from the value last sent: 140 to 152 and 152 to 165 are small steps, but 165 - 127 = 38
        // passes.
        QCOMPARE(int(m_inst.sOutput.aucValue[0]), 152);
        host().advance(60000); // I 38100: y = 165, change 38: sent
        QCOMPARE(sent(RIO_ACTUATING_VALUE_HEATING), (QList<int>{0, 127, 165}));
        QCOMPARE(int(m_inst.sControl.aslIntegral[RTC_STAGE_HEATING]), 38100);
        // A temperature in between only moves P: no extra integration.
        rtcWrite(&m_inst, RIO_LOCAL_TEMPERATURE, 2000);
        QCOMPARE(int(m_inst.sControl.aslIntegral[RTC_STAGE_HEATING]), 38100);
    }

    // A pure integral controller (Xp = 0) must move at all: the integral follows the
    // deviation each control cycle.
    void pureIntegralController()
    {
        // With Xp = 0 there is no proportional part; the output can come from the integral alone.
        m_cfg.ucControllerParamHeating1 = 0;
        m_cfg.ucConfig3 = 0x02; // send changes of 5
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        // The first temperature calculates without an integration step, so the output is still 0.
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), 0);
        // One advance() runs all ten control cycles, each adding 10000. The output rises by 10 per
        // cycle, which passes the threshold of 5, so the data point follows to 100.
        host().advance(10 * 60000); // 10 x 10000
        QCOMPARE(int(m_inst.sOutput.aucValue[0]), 100);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), 100);
        rtcWrite(&m_inst, RIO_LOCAL_TEMPERATURE, 2150); // deviation -50: -5000 a cycle
        // The write before this does not integrate, so exactly four cycles count: 100000 - 4 x
        // 5000 = 80000, y = 80.
        host().advance(4 * 60000);
        QCOMPARE(int(m_inst.sOutput.aucValue[0]), 80);
    }

    void additionalStageSetpoint_data()
    {
        // "distance" is in 0.1 K and is subtracted from the set point: 10 moves the stage from
        // 2100 to 2000, with a band from 1950 to 2050.
        QTest::addColumn<int>("distance");
        QTest::addColumn<int>("temp");
        QTest::addColumn<int>("value");
        // two-point additional heating with h = 0.5 K at W - distance x 10
        QTest::newRow("1.0 K below: on") << 10 << 1940 << 255;
        // 2040 lies inside that band and the stage was off before, so it stays off.
        QTest::newRow("1.0 K below: in band") << 10 << 2040 << 0;
        // 0xF6 is -1.0 K: the stage works at 2200
        QTest::newRow("signed -1.0 K: on") << -10 << 2140 << 255;
        // At 2200 the band reaches from 2150 to 2250, so 2260 is above it.
        QTest::newRow("signed -1.0 K: off") << -10 << 2260 << 0;
    }
    void additionalStageSetpoint()
    {
        QFETCH(int, distance);
        QFETCH(int, temp);
        QFETCH(int, value);
        m_cfg.ucControllerTypeAddHeating = RTC_CTRL_TWO_POINT_CONTINUOUS;
        m_cfg.ucControllerParamAddHeating1 = 5;
        m_cfg.ucActuatingValueOutput = 0x10;
        // The sign has to survive. Taken as unsigned, 0xF6 would be 246 and the stage would work
        // at 2100 - 2460 = -360, so the row at 2140 would stay off.
        m_cfg.ucTempDiffHeatingAddOn = static_cast<int8_t>(distance);
        rtcStartWithTemp(&m_inst, &m_cfg, temp);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_AV_HEATING_ADD_ON)), value);
    }

    void offRegulatesToFrostProtection()
    {
        // 8.00 degC calls for full heating in comfort but lies above the frost protection of 7.00
        // degC, so the same room separates the two set points.
        rtcStartWithTemp(&m_inst, &m_cfg, 800);
        rtcWrite(&m_inst, RIO_ON_OFF, 0);
        QCOMPARE(int(m_inst.sMode.ucState), int(RTC_STATE_OFF));
        QCOMPARE(int(m_inst.sSetpoint.ssSetpoint), 700);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_SETPOINTTEMP_REACHED)), 0);
        // The clock is not advanced in this test, so no integral has built up and the expected 127
        // is P alone.
        rtcWrite(&m_inst, RIO_LOCAL_TEMPERATURE, 600); // P = 100 x 255 / 200 = 127
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), 127);
    }

    void nothingBeforeFirstTemperature()
    {
        // rtcStartWithTemp() cannot be used here, as it would deliver the temperature whose
        // absence is tested.
        RTC_InitInstance(&m_inst, &m_cfg);
        RTC_Start(&m_inst);
        host().advance(20 * 60000);
        // The 0 comes from the start; the control cycles of the following 20 minutes must add
        // nothing.
        QCOMPARE(sent(RIO_ACTUATING_VALUE_HEATING), (QList<int>{0}));
        // Counts writes with and without the send flag, over the start and the whole 20 minutes.
        QCOMPARE(host().countOf(RIO_MALFUNCTION_EXTERNAL_ACTTEMP), 1);
    }

    // ---- outputs ----

    void changeThreshold_data()
    {
        // The selector goes into ucConfig3: 0 to 3 choose thresholds of 26, 13, 5 and 255. Trigger
        // 0 is a timer tick, 1 a changed value and 2 a forced output.
        QTest::addColumn<int>("selector");
        QTest::addColumn<int>("trigger");
        QTest::addColumn<int>("oldValue");
        QTest::addColumn<int>("newValue");
        QTest::addColumn<bool>("send");
        QTest::newRow("26: +20") << 0 << 1 << 100 << 120 << false;
        QTest::newRow("26: +27") << 0 << 1 << 100 << 127 << true;
        QTest::newRow("26: +26") << 0 << 1 << 100 << 126 << true;
        // Reaching or leaving 0 and reaching 255 are sent regardless of the threshold: 0 to 3 and
        // 240 to 255 are both changes below 26.
        QTest::newRow("26: to 0") << 0 << 1 << 100 << 0 << true;
        QTest::newRow("26: from 0") << 0 << 1 << 0 << 3 << true;
        QTest::newRow("26: to 255") << 0 << 1 << 240 << 255 << true;
        // A tick repeats the value even if it has not changed.
        QTest::newRow("26: tick unchanged") << 0 << 0 << 100 << 100 << true;
        QTest::newRow("26: forced unchanged") << 0 << 2 << 100 << 100 << true;
        QTest::newRow("13: +13") << 1 << 1 << 100 << 113 << true;
        QTest::newRow("5: +4") << 2 << 1 << 100 << 104 << false;
        QTest::newRow("255: +100") << 3 << 1 << 100 << 200 << false;
        // With the threshold of 255 the exception for 0 does not hold: only a jump across the
        // whole range counts as a change.
        QTest::newRow("255: to 0") << 3 << 1 << 100 << 0 << false;
        QTest::newRow("255: 0 to 255") << 3 << 1 << 0 << 255 << true;
        QTest::newRow("255: tick") << 3 << 0 << 100 << 100 << true;
    }
    void changeThreshold()
    {
        QFETCH(int, selector);
        QFETCH(int, trigger);
        QFETCH(int, oldValue);
        QFETCH(int, newValue);
        QFETCH(bool, send);
        m_cfg.ucConfig3 = static_cast<u_int8_t>(selector);
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        // aValues holds what was last written to the data point and aucValue what control has
        // calculated. Both are set by hand after the start, so the row alone decides the
        // difference.
        m_inst.aValues[RIO_ACTUATING_VALUE_HEATING].ucValue = static_cast<u_int8_t>(oldValue);
        m_inst.sOutput.aucValue[0] = static_cast<u_int8_t>(newValue);
        // Removes the writes of the start, which would otherwise be counted below.
        host().clearRecords();
        RTC_OutputStage(&m_inst.sOutput, static_cast<u_int8_t>(trigger), RTC_STAGE_HEATING);
        // countOf() ignores the send flag, so a suppressed change must not be written at all.
        QCOMPARE(host().countOf(RIO_ACTUATING_VALUE_HEATING), send ? 1 : 0);
    }

    void pwmCycle_data()
    {
        QTest::addColumn<int>("duty");
        QTest::addColumn<bool>("inverted");
        // Counts ticks at which the data point reads 1. For an inverted output that is the
        // off-phase: 256 - 65 = 191.
        QTest::addColumn<int>("onTicks");
        QTest::addColumn<int>("writes");
        // on while the counter is 0 to 64: 65 of 256 ticks; one switch on, one off
        QTest::newRow("duty 64") << 64 << false << 65 << 2;
        QTest::newRow("duty 64 inverted") << 64 << true << 191 << 2;
        // The counter values 0 and 1 are both on, so a duty of n between the extremes gives n + 1
        // ticks.
        QTest::newRow("duty 1") << 1 << false << 2 << 2;
        // always off or on, written at the wrap (counter 0) all the same
        QTest::newRow("duty 0") << 0 << false << 0 << 1;
        // The on-phase covers all counter values from 0 to 255, so there is no switching off and
        // just the write at the wrap.
        QTest::newRow("duty 255") << 255 << false << 256 << 1;
        QTest::newRow("duty 255 inverted") << 255 << true << 0 << 1;
    }
    void pwmCycle()
    {
        QFETCH(int, duty);
        QFETCH(bool, inverted);
        QFETCH(int, onTicks);
        QFETCH(int, writes);
        m_cfg.ucControllerTypeHeating = RTC_CTRL_PI_SWITCHING;
        m_cfg.ucActuatingValueOutput = inverted ? 0x01 : 0x00;
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        // Replaces the duty that control calculated. It stays in force because the loop calls the
        // output stage directly and never advances the clock, so no control cycle overwrites it.
        m_inst.sOutput.aucValue[0] = static_cast<u_int8_t>(duty);
        m_inst.sOutput.aucPwmCounter[0] = 255; // the next tick starts a cycle
        // Starting from the off level makes switching on a real change of the data point.
        m_inst.aValues[RIO_ACTUATING_VALUE_HEATING].ucValue = inverted ? 1 : 0; // off
        int iOn = 0;
        host().clearRecords();
        for (int i = 0; i < 256; ++i) {
            // 256 calls cover each counter value once, so the sum below is one complete cycle.
            RTC_OutputStage(&m_inst.sOutput, RTC_TRIGGER_TIMER, RTC_STAGE_HEATING);
            iOn += rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING);
        }
        QCOMPARE(iOn, onTicks);
        // A rise in this number would mean that the output repeats its state between the switching
        // points.
        QCOMPARE(host().countOf(RIO_ACTUATING_VALUE_HEATING), writes);
    }

    // 15 minutes divided by 255: 256 ticks make one cycle of about 15 minutes.
    void pwmTickPeriod()
    {
        m_cfg.ucControllerTypeHeating = RTC_CTRL_PI_SWITCHING;
        // Has to be set before RTC_Start(), which starts the output timer and thereby fixes its
        // period. reset() returns the host to its sequence for the next test.
        host().setFixedRandom(15000); // no jitter
        RTC_InitInstance(&m_inst, &m_cfg);
        RTC_Start(&m_inst);
        // 900000 / 255 is 3529 ms in integer division; 256 such ticks take 903424 ms, a little
        // over 15 minutes.
        QCOMPARE(host().periodOf(m_inst.ausTimerId[RTC_TIMER_OUTPUT_HEATING]), 900000u / 255);
    }

    void raisedSetpointRestartsCycle()
    {
        m_cfg.ucControllerTypeHeating = RTC_CTRL_PI_SWITCHING;
        // Added with |= so that the heating bit of the base configuration remains.
        m_cfg.ucConfig1 |= 0x30; // steps of 1 K
        m_cfg.ucManualAdjustmentLimits_Heating = 0x33;
        rtcStartWithTemp(&m_inst, &m_cfg, 2000); // duty 127
        for (int i = 0; i < 150; ++i)
            RTC_OutputStage(&m_inst.sOutput, RTC_TRIGGER_TIMER, RTC_STAGE_HEATING);
        // 150 ticks have carried the counter past the duty of 127, so the output is in its
        // off-phase.
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), 0);
        // Raises the set point to 2200, so P becomes 200 x 255 / 200 = 255. The new demand must
        // not wait for the rest of the old cycle.
        rtcWrite(&m_inst, RIO_CURRENT_SETPOINT_STEP_REQ, 1);
        // The counter is back at 0 without a further tick, and the output is on at once.
        QCOMPARE(int(m_inst.sOutput.aucPwmCounter[0]), 0);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), 1);
        // lowered below the room: the on-phase ends (counter duty + 3)
        for (int i = 0; i < 10; ++i)
            RTC_OutputStage(&m_inst.sOutput, RTC_TRIGGER_TIMER, RTC_STAGE_HEATING);
        // 2100 - 300 = 1800 <= 2000; P = -200 x 255 / 200 = -255, duty 0
        rtcWrite(&m_inst, RIO_CURRENT_SETPOINT_STEP_REQ, -3);
        // The step request counts from the basic set point, not from the raised one: -3 gives 1800
        // and not 1900.
        QCOMPARE(int(m_inst.sOutput.aucValue[0]), 0);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), 0);
        // Duty 0 plus 3: the counter is placed just behind the on-phase, so the output is off
        // immediately while the cycle goes on.
        QCOMPARE(int(m_inst.sOutput.aucPwmCounter[0]), 3);
    }

    // In malfunction a two-point stage is modulated with the malfunction value, one
    // step every 4 s.
    void malfunctionModulatesTwoPoint()
    {
        // A two-point stage normally has no modulation, so a duty that shows up in the output can
        // only come from the malfunction value.
        m_cfg.ucControllerTypeHeating = RTC_CTRL_TWO_POINT_SWITCHING;
        m_cfg.ucControllerParamHeating1 = 5;
        m_cfg.ucActuatingValueMalfunction = 64;
        m_cfg.usTmrActTemp = 1;
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        // 80 s without a new temperature are enough for the malfunction state with usTmrActTemp =
        // 1.
        host().advance(80000);
        QCOMPARE(int(m_inst.sMode.ucState), int(RTC_STATE_MALFUNCTION));
        QCOMPARE(host().periodOf(m_inst.ausTimerId[RTC_TIMER_OUTPUT_HEATING]), 4000u);
        int iOn = 0;
        for (int i = 0; i < 256; ++i) {
            // Each step lets exactly one output tick fire. 256 ticks form a complete cycle, so the
            // sum does not depend on where the counter stood at the beginning.
            host().advance(4000);
            iOn += rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING);
        }
        // A duty of 64 is on for the counter values 0 to 64, as in pwmCycle().
        QCOMPARE(iOn, 65);
        // recovery: normal rhythm again
        rtcWrite(&m_inst, RIO_LOCAL_TEMPERATURE, 2000);
        QCOMPARE(int(m_inst.sMode.ucState), int(RTC_STATE_COMFORT));
        // Only a lower limit, because the period contains a random part here: 885000 ms is 15
        // minutes less 15 s.
        QVERIFY(host().periodOf(m_inst.ausTimerId[RTC_TIMER_OUTPUT_HEATING]) >= 885000);
    }

    void sharedOutput()
    {
        // Bit 0x08, which other tests add for a separate cooling output, is left out.
        m_cfg.ucConfig1 = 0x03; // heating and cooling, one output
        m_cfg.ucConfig2 = 0x20; // by object, cooling after start
        m_cfg.ucControllerTypeCooling = RTC_CTRL_PI_CONTINUOUS;
        m_cfg.ucControllerParamCooling1 = 20;
        rtcStartWithTemp(&m_inst, &m_cfg, 2500);
        // cooling: P = (2500 - 2400) x 255 / 200 = 127
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), 127);
        // The cooling data point must not be written at all, not even at the start.
        QCOMPARE(host().countOf(RIO_ACTUATING_VALUE_COOLING), 0);
        // Both directions use the same output, so these two states are what tells cooling from
        // heating.
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_COOLING_STATE)), 1);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_HEATING_STATE)), 0);
    }

    void minimumValue_data()
    {
        // Bit 0x10 in "config2" excludes the minimum while the controller is off; without it the
        // minimum applies there too.
        QTest::addColumn<int>("config2");
        QTest::addColumn<bool>("switchOff");
        QTest::addColumn<int>("value");
        // 23.00 degC: above the band, P = 0
        QTest::newRow("minimum applies") << 0x00 << false << 30;
        QTest::newRow("minimum applies when off") << 0x00 << true << 30;
        QTest::newRow("not when off") << 0x10 << true << 0;
    }
    void minimumValue()
    {
        QFETCH(int, config2);
        QFETCH(bool, switchOff);
        QFETCH(int, value);
        m_cfg.ucConfig2 = static_cast<u_int8_t>(config2);
        m_cfg.ucMinActuatingValueHeating = 30;
        rtcStartWithTemp(&m_inst, &m_cfg, 2300);
        // The configured minimum of 30 has no effect until RIO_MINIMAL_VALUE_ACTIVE is written.
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), 0);
        // Off lowers the set point to frost protection, so the calculated value stays 0 and a
        // result of 30 can come only from the minimum.
        if (switchOff)
            rtcWrite(&m_inst, RIO_ON_OFF, 0);
        rtcWrite(&m_inst, RIO_MINIMAL_VALUE_ACTIVE, 1);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), value);
    }

    void maximumValue()
    {
        m_cfg.ucMaxActuatingValueHeating = 200;
        // 10.00 degC is far below the band, so control asks for 255 and the maximum cuts it to
        // 200.
        rtcStartWithTemp(&m_inst, &m_cfg, 1000);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), 200);
    }

    void invertedAtStart_data()
    {
        // "value" is the off level of an inverted output: 1 for the switching types, 255 for the
        // continuous ones.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("value");
        QTest::newRow("two-point switching") << int(RTC_CTRL_TWO_POINT_SWITCHING) << 1;
        QTest::newRow("two-point continuous") << int(RTC_CTRL_TWO_POINT_CONTINUOUS) << 255;
        QTest::newRow("PI continuous") << int(RTC_CTRL_PI_CONTINUOUS) << 255;
        QTest::newRow("PI switching") << int(RTC_CTRL_PI_SWITCHING) << 1;
    }
    void invertedAtStart()
    {
        QFETCH(int, type);
        QFETCH(int, value);
        m_cfg.ucControllerTypeHeating = static_cast<u_int8_t>(type);
        m_cfg.ucActuatingValueOutput = 0x01;
        // No temperature is delivered, so the value read below is the one the start has written.
        RTC_InitInstance(&m_inst, &m_cfg);
        RTC_Start(&m_inst);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), value);
    }

    // An inverted two-point stage starts off: a room inside the hysteresis must keep it
    // off, not take the inverted start value for "on".
    void invertedTwoPointStartsOff_data()
    {
        // "off" is the level on the data point that means no heating: 255 or 1, depending on the
        // type.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("off");
        QTest::newRow("continuous") << int(RTC_CTRL_TWO_POINT_CONTINUOUS) << 255;
        QTest::newRow("switching") << int(RTC_CTRL_TWO_POINT_SWITCHING) << 1;
    }
    void invertedTwoPointStartsOff()
    {
        QFETCH(int, type);
        QFETCH(int, off);
        m_cfg.ucControllerTypeHeating = static_cast<u_int8_t>(type);
        m_cfg.ucControllerParamHeating1 = 5;
        m_cfg.ucActuatingValueOutput = 0x01;
        // 2080 is inside the band from 2050 to 2150, where the previous state decides. If the
        // stage took its start value of 255 or 1 for "on", it would go on heating.
        rtcStartWithTemp(&m_inst, &m_cfg, 2080);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), off);
        // The heating state reports whether the stage heats, not the inverted level of the output.
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_HEATING_STATE)), 0);
        rtcWrite(&m_inst, RIO_LOCAL_TEMPERATURE, 2040); // below W - h: on, inverted 0
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), 0);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_HEATING_STATE)), 1);
    }

    void initialDirection_data()
    {
        // "direction" is 1 for heating and 0 for cooling. "heatingSent" looks only at writes with
        // the send flag, whereas "coolingWritten" takes writes with or without it.
        QTest::addColumn<int>("config1");
        QTest::addColumn<int>("config2");
        QTest::addColumn<int>("substation");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("switchSent");
        QTest::addColumn<bool>("heatingSent");
        QTest::addColumn<bool>("coolingWritten");
        QTest::newRow("heating only") << 0x01 << 0x00 << 0 << 1 << false << true << false;
        QTest::newRow("cooling only") << 0x02 << 0x00 << 0 << 0 << true << false << true;
        QTest::newRow("both, automatic, heating") << 0x0B << 0x01 << 0 << 1 << true << true << true;
        QTest::newRow("both, by object, cooling") << 0x0B << 0x20 << 0 << 0 << false << true << true;
        // Config 0x03 lacks the bit for a separate cooling output, so the cooling data point is
        // not written although the direction is cooling.
        QTest::newRow("both, by request") << 0x03 << 0x40 << 0 << 0 << true << true << false;
        // A substation determines the same direction as the row "both, automatic, heating" but
        // sends neither the switch nor the heating value.
        QTest::newRow("both, substation") << 0x0B << 0x01 << 2 << 1 << false << false << true;
        // Without heating and cooling the direction still has a defined value, and no actuating
        // value goes out.
        QTest::newRow("neither") << 0x00 << 0x01 << 0 << 1 << false << false << false;
    }
    void initialDirection()
    {
        QFETCH(int, config1);
        QFETCH(int, config2);
        QFETCH(int, substation);
        QFETCH(int, direction);
        QFETCH(bool, switchSent);
        QFETCH(bool, heatingSent);
        QFETCH(bool, coolingWritten);
        m_cfg.ucConfig1 = static_cast<u_int8_t>(config1);
        m_cfg.ucConfig2 = static_cast<u_int8_t>(config2);
        m_cfg.ucConfigSubstation = static_cast<u_int8_t>(substation);
        m_cfg.ucControllerTypeCooling = RTC_CTRL_PI_CONTINUOUS;
        // Only the start is examined, so no temperature follows; it could add further actuating
        // values to the counts.
        RTC_InitInstance(&m_inst, &m_cfg);
        RTC_Start(&m_inst);
        QCOMPARE(int(m_inst.sMode.ucHeatCool), direction);
        const QList<RtcWrite> sw = host().writesOf(RIO_SWITCH_HEATING_COOLING);
        // QCOMPARE leaves the function when it fails, so first() below is not reached with an
        // empty list.
        QCOMPARE(sw.size(), 1);
        QCOMPARE(int(sw.first().value.ucValue), direction);
        // The switch is written in each row; what differs is whether it goes to the bus.
        QCOMPARE(sw.first().boSend, switchSent);
        QCOMPARE(sent(RIO_ACTUATING_VALUE_HEATING).size(), heatingSent ? 1 : 0);
        QCOMPARE(host().countOf(RIO_ACTUATING_VALUE_COOLING), coolingWritten ? 1 : 0);
    }

    // ---- fan coil ----

    void fanLevelOfValue_data()
    {
        QTest::addColumn<int>("levels");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("level");
        // X1 = 80, X2 = 160, X3 = 200
        QTest::newRow("0") << 3 << 0 << 0;
        // A threshold belongs to the level below it: 80 is still level 1, 81 is already level 2.
        QTest::newRow("80") << 3 << 80 << 1;
        QTest::newRow("81") << 3 << 81 << 2;
        QTest::newRow("160") << 3 << 160 << 2;
        QTest::newRow("200") << 3 << 200 << 3;
        // Values above the last threshold stay at the top level.
        QTest::newRow("255 of 3") << 3 << 255 << 3;
        // With a single level, values above X1 do not lead to a level that is not configured.
        QTest::newRow("1 level") << 1 << 200 << 1;
        // 7 stands for a continuous fan: the value is passed on unchanged and the thresholds play
        // no part.
        QTest::newRow("continuous") << 7 << 123 << 123;
        QTest::newRow("no levels") << 0 << 200 << 0;
        QTest::newRow("6 levels means none") << 6 << 200 << 0;
    }
    void fanLevelOfValue()
    {
        QFETCH(int, levels);
        QFETCH(int, value);
        QFETCH(int, level);
        useFanCoil(levels, 0);
        // Initialising is enough: the level follows from the configuration and the given value,
        // without a start or a temperature.
        RTC_InitInstance(&m_inst, &m_cfg);
        QCOMPARE(int(RTC_FanLevelOfValue(&m_inst, 1, static_cast<u_int8_t>(value))), level);
    }

    void fanOutputForm_data()
    {
        // Forms: 0 sends the level as a number, 1 as a share of 255, 2 sets one bit for each level
        // reached, and 3 sets only the bit of the current level.
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("levels");
        QTest::addColumn<int>("level");
        QTest::addColumn<QList<int>>("dataPoints");
        QTest::addColumn<QList<int>>("values");
        // The expected data points are listed in the order of writing, since the test compares
        // complete lists.
        const QList<int> bits5 = {RIO_FAN_LEVEL_1, RIO_FAN_LEVEL_2, RIO_FAN_LEVEL_3, RIO_FAN_LEVEL_4, RIO_FAN_LEVEL_5};
        const QList<int> bits3 = {RIO_FAN_LEVEL_1, RIO_FAN_LEVEL_2, RIO_FAN_LEVEL_3};
        QTest::newRow("number") << 0 << 3 << 2 << QList<int>{RIO_FAN_LEVEL} << QList<int>{2};
        // 2 x 255 / 3 = 170
        QTest::newRow("percentage") << 1 << 3 << 2 << QList<int>{RIO_FAN_LEVEL} << QList<int>{170};
        // 5 x 255 / 3 would be 425, so a level above n is limited to 255.
        QTest::newRow("percentage above n") << 1 << 3 << 5 << QList<int>{RIO_FAN_LEVEL} << QList<int>{255};
        QTest::newRow("percentage continuous") << 1 << 7 << 99 << QList<int>{RIO_FAN_LEVEL} << QList<int>{99};
        QTest::newRow("percentage no levels") << 1 << 0 << 2 << QList<int>{} << QList<int>{};
        QTest::newRow("cumulative 5") << 2 << 5 << 4 << bits5 << QList<int>{1, 1, 1, 1, 0};
        QTest::newRow("one of 5") << 3 << 5 << 4 << bits5 << QList<int>{0, 0, 0, 1, 0};
        QTest::newRow("cumulative 3") << 2 << 3 << 2 << bits3 << QList<int>{1, 1, 0};
        // Level 4 of 3 sets the highest bit there is.
        QTest::newRow("one of 3, above n") << 3 << 3 << 4 << bits3 << QList<int>{0, 0, 1};
        QTest::newRow("bits, continuous") << 2 << 7 << 4 << QList<int>{} << QList<int>{};
    }
    void fanOutputForm()
    {
        QFETCH(int, form);
        QFETCH(int, levels);
        QFETCH(int, level);
        QFETCH(QList<int>, dataPoints);
        QFETCH(QList<int>, values);
        useFanCoil(levels, form);
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        // The first temperature has already set a level, and its writes must not mix with those of
        // the direct call.
        host().clearRecords();
        RTC_FanSetLevel(&m_inst.sFan, 1, static_cast<u_int8_t>(level), false, true, true);
        QList<int> actualDps, actualValues;
        // RIO_FAN_LEVEL_RES is passed over here because it does not depend on the form; it is
        // checked separately at the end.
        for (const RtcWrite& w : host().writes) {
            if (w.iDataPoint == RIO_FAN_LEVEL_RES)
                continue;
            QVERIFY(w.boSend);
            actualDps.append(w.iDataPoint);
            actualValues.append(w.value.ucValue);
        }
        QCOMPARE(actualDps, dataPoints);
        QCOMPARE(actualValues, values);
        // Holds the level as it was requested, even where the output was limited: 5 in the row
        // "percentage above n".
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_FAN_LEVEL_RES)), level);
    }

    void automaticFanFollowsValue()
    {
        useFanCoil(3, 0);
        // Comes after useFanCoil(), which overwrites this byte.
        m_cfg.ucConfigFanCoil2 = 0x10; // level output with the value
        rtcStartWithTemp(&m_inst, &m_cfg, 2000); // P = 127: level 2
        // 127 lies between X1 = 80 and X2 = 160. The calculated level and the one put out have to
        // agree.
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_FAN_LEVEL_RES)), 2);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_FAN_LEVEL)), 2);
        rtcWrite(&m_inst, RIO_LOCAL_TEMPERATURE, 1800); // 255: level 3
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_FAN_LEVEL_RES)), 3);
    }

    void manualRequests_data()
    {
        // "requests" are written one after the other. "level" is compared only in rows that end in
        // manual mode.
        QTest::addColumn<int>("config");
        QTest::addColumn<QList<int>>("requests");
        QTest::addColumn<int>("manual");
        QTest::addColumn<int>("level");
        QTest::newRow("request 2 enters manual") << 0 << QList<int>{2} << 1 << 2;
        // Once in manual mode, a request above level 3 is the way back to automatic.
        QTest::newRow("past the top returns to automatic") << 0 << QList<int>{2, 4} << 0 << 2;
        // From automatic the same kind of request enters manual mode instead and is limited to
        // level 3.
        QTest::newRow("first request past the top: top level") << 0 << QList<int>{9} << 1 << 3;
        QTest::newRow("level 0 offered") << 0 << QList<int>{2, 0} << 1 << 0;
        // Bit 0x40 takes level 0 out of the selection. The first 0 then enters manual mode at
        // level 1; a 0 sent while already in manual mode leads back to automatic.
        QTest::newRow("no level 0: first 0 gives 1") << 0x40 << QList<int>{0} << 1 << 1;
        QTest::newRow("no level 0: later 0 returns") << 0x40 << QList<int>{0, 0} << 0 << 1;
    }
    void manualRequests()
    {
        QFETCH(int, config);
        QFETCH(QList<int>, requests);
        QFETCH(int, manual);
        QFETCH(int, level);
        useFanCoil(3, 0);
        // Added with |= to keep the level count that useFanCoil() has stored in the same byte.
        m_cfg.ucConfigFanCoil |= static_cast<u_int8_t>(config);
        rtcStartWithTemp(&m_inst, &m_cfg, 2200); // above the set point: value 0, level 0
        for (int iLevel : requests)
            rtcWrite(&m_inst, RIO_FAN_LEVEL_REQ, iLevel);
        QCOMPARE(int(m_inst.sFan.ucManual), manual);
        // The data point has to show the same mode as the internal flag.
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_FAN_LEVEL_MAN)), manual);
        if (manual)
            QCOMPARE(int(rtcU8Of(&m_inst, RIO_FAN_LEVEL_RES)), level);
    }

    void manualLevelCapsValue()
    {
        useFanCoil(3, 0);
        // 3 K below the set point with Xp = 2 K: full output, so that a cap becomes visible.
        rtcStartWithTemp(&m_inst, &m_cfg, 1800); // P = 255
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), 255);
        rtcWrite(&m_inst, RIO_FAN_LEVEL_REQ, 1);
        // A manual level limits the value to that level's threshold, so heating does not exceed
        // what the fan is set to carry. Level 0 limits it to 0.
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), 80); // X1
        rtcWrite(&m_inst, RIO_FAN_LEVEL_REQ, 0);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), 0);
    }

    void manualZeroReturnsAfter18Hours()
    {
        useFanCoil(3, 0);
        rtcStartWithTemp(&m_inst, &m_cfg, 1800);
        // Manual mode is entered with level 2 first; the following 0 then starts the return timer.
        rtcWrite(&m_inst, RIO_FAN_LEVEL_REQ, 2);
        rtcWrite(&m_inst, RIO_FAN_LEVEL_REQ, 0);
        const u_int16_t usId = m_inst.ausTimerId[RTC_TIMER_FAN_AUTOMATIC];
        // 18 x 3600 x 1000 ms. periodOf() returns 0 when no timer runs, so this also proves that
        // it was started.
        QCOMPARE(host().periodOf(usId), 64800000u);
        host().clearRecords();
        // Stops one second short of the end, to show that the return does not come early.
        host().advance(64800000u - 1000);
        QCOMPARE(host().countOf(RIO_FAN_LEVEL_MAN_REQ), 0);
        // A new temperature must not restart the return timer: it still fires one second later.
        rtcWrite(&m_inst, RIO_LOCAL_TEMPERATURE, 1800);
        host().advance(1000);
        // The core writes this data point itself when the time is up, once.
        QCOMPARE(host().countOf(RIO_FAN_LEVEL_MAN_REQ), 1);
        QCOMPARE(int(m_inst.sFan.ucManual), 0);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_FAN_LEVEL_MAN)), 0);
        // Without the cap of level 0 the full demand reaches the output again.
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), 255);
    }

    void otherLevelStopsReturnTimer()
    {
        useFanCoil(3, 0);
        rtcStartWithTemp(&m_inst, &m_cfg, 1800);
        rtcWrite(&m_inst, RIO_FAN_LEVEL_REQ, 2);
        rtcWrite(&m_inst, RIO_FAN_LEVEL_REQ, 0);
        // Makes sure the timer was running, so that the id of 0 below means stopped and not never
        // started.
        QVERIFY(host().isRunning(m_inst.ausTimerId[RTC_TIMER_FAN_AUTOMATIC]));
        rtcWrite(&m_inst, RIO_FAN_LEVEL_REQ, 1);
        // Killing a timer through the host clears the id in the instance.
        QCOMPARE(int(m_inst.ausTimerId[RTC_TIMER_FAN_AUTOMATIC]), 0);
        host().clearRecords();
        // Passes the full 18 hours to show that no forgotten timer still triggers the return.
        host().advance(64800000u);
        QCOMPARE(host().countOf(RIO_FAN_LEVEL_MAN_REQ), 0);
    }

    void ecoLimit()
    {
        useFanCoil(3, 0);
        // Limits the fan to level 2 in eco; in comfort level 3 remains available.
        m_cfg.ucConfigFanCoilH = 2;
        m_cfg.ssSpHeatingEco = 0; // eco at the comfort set point, to compare the same deviation
        rtcStartWithTemp(&m_inst, &m_cfg, 1800); // 255: level 3
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), 255);
        // Writing 3 selects eco. The deviation remains 3 K, so the drop from 255 to 160 comes from
        // the limit alone.
        rtcWrite(&m_inst, RIO_OPMODE_NORMAL, 3);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), 160); // X2
        // The limit acts on the value and on the level together, so that both still match.
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_FAN_LEVEL_RES)), 2);
    }

    void switchOverLeavesManualFan()
    {
        useFanCoil(3, 0);
        // Heating and cooling with separate outputs, so the heating value can be seen falling to 0
        // after the change.
        m_cfg.ucConfig1 = 0x03 | 0x08;
        m_cfg.ucConfig2 = 0x20 | 0x01; // by object, heating
        m_cfg.ucControllerTypeCooling = RTC_CTRL_PI_CONTINUOUS;
        m_cfg.ucControllerParamCooling1 = 20;
        rtcStartWithTemp(&m_inst, &m_cfg, 1800);
        rtcWrite(&m_inst, RIO_FAN_LEVEL_REQ, 2);
        QCOMPARE(int(m_inst.sFan.ucManual), 1);
        // 0 selects cooling. Manual mode must not be carried into the new direction.
        rtcWrite(&m_inst, RIO_SWITCH_HEATING_COOLING, 0);
        QCOMPARE(int(m_inst.sMode.ucHeatCool), 0);
        QCOMPARE(int(m_inst.sFan.ucManual), 0);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_FAN_LEVEL_MAN)), 0);
        // The room at 18.00 degC needs no cooling with a set point of 24.00, so the automatic
        // level is 0.
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_FAN_LEVEL_RES)), 0);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), 0);
    }

    void fanLevelState()
    {
        useFanCoil(3, 0);
        // Set after useFanCoil(), which writes the whole byte.
        m_cfg.ucConfigFanCoil |= 0x01; // the actuator reports its level
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        // 9 is more than the three levels configured and is limited to 3. The calculated value of
        // 127 alone would give level 2, so the 3 comes from the report.
        rtcWrite(&m_inst, RIO_FAN_LEVEL_STATE, 9);
        QCOMPARE(int(m_inst.sFan.ucLevel), 3);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_FAN_LEVEL_RES)), 3);
    }
};

// No application object is needed, because time passes through the manual clock and not through an
// event loop. The .moc file is included below because the Q_OBJECT class is defined in a source
// file.
QTEST_APPLESS_MAIN(TstRtcControl)
#include "tst_rtc_control.moc"
