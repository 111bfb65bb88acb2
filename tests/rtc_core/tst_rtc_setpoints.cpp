// Set points with shifts, manual steps, limits, resets and summer compensation, and the
// room temperature from weighted inputs with monitoring.

#include "rtc_core/RtcCoreInternal.h"
#include "rtc_core/RtcTestHost.h"

#include <QtTest>

#include <string.h>

// Tests set up the configuration, start the controller, write data points and compare the set
// point or room temperature held in the instance with the published one. Temperatures and shifts
// are in hundredths, so 2100 is 21.00 degC and 50 is 0.5 K. The heating set point is comfort plus
// base shift plus manual shift, less the distance for standby or eco; protection has its own fixed
// value. Time moves only through the host, which lets the timer tests cover minutes at once.
class TstRtcSetpoints : public QObject
{
    Q_OBJECT

private:
    RTC_Instance_t m_inst;
    // The controller works on this object through the pointer given at start and does not keep its
    // own copy: the plausibility check writes corrections into it, and changes made after the
    // start take effect. It must therefore live as long as m_inst is used.
    RTC_Config_t m_cfg;
    RtcTestHost& host() { return RtcTestHost::get(); }

private slots:
    // Runs before each data row too. The bit is added with |= to keep the rest of the base
    // configuration; tests that assign ucConfig1 afterwards lose it and have to set the step size
    // themselves if they use steps.
    void init()
    {
        host().reset();
        memset(&m_inst, 0, sizeof(m_inst));
        m_cfg = rtcBaseConfig();
        m_cfg.ucConfig1 |= 0x20; // steps of 0.5 K
        // The high digit limits the shift downward and the low digit upward, in whole kelvins:
        // 0x33 allows -3 K to +3 K.
        m_cfg.ucManualAdjustmentLimits_Heating = 0x33;
    }

    // Eco with shifts adds up as 2100 + 50 - 100 - 300 = 1750. Protection stays at 700 whatever
    // the shifts are. An override of 0 means none; any other override wins over the normal mode,
    // so mode 1 with override 3 gives the eco value.
    void setpointOfState_data()
    {
        QTest::addColumn<int>("opMode");
        QTest::addColumn<int>("override");
        QTest::addColumn<int>("baseSetpoint");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("setpoint");
        // comfort 2100, standby 200 and eco 300 below it, frost protection 700
        QTest::newRow("comfort") << 1 << 0 << 0 << 0 << 2100;
        QTest::newRow("eco") << 3 << 0 << 0 << 0 << 1800;
        QTest::newRow("standby") << 2 << 0 << 0 << 0 << 1900;
        QTest::newRow("protection") << 4 << 0 << 0 << 0 << 700;
        // base 21.50 degC: shift 2150 - 2100 = 50; -2 steps of 50: manual -100
        QTest::newRow("eco with shifts") << 3 << 0 << 2150 << -2 << 1750;
        QTest::newRow("comfort with shifts") << 1 << 0 << 2150 << -2 << 2050;
        QTest::newRow("protection without shifts") << 4 << 0 << 2150 << -2 << 700;
        QTest::newRow("override eco with shifts") << 1 << 3 << 2150 << -2 << 1750;
        QTest::newRow("override protection") << 1 << 4 << 2150 << -2 << 700;
        // the manual shift from the result data point has no limit: +9 x 50
        QTest::newRow("manual beyond the limits") << 1 << 0 << 0 << 9 << 2550;
    }
    void setpointOfState()
    {
        QFETCH(int, opMode);
        QFETCH(int, override);
        QFETCH(int, baseSetpoint);
        QFETCH(int, steps);
        QFETCH(int, setpoint);
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        // 0 stands for "do not write" in this table.
        if (baseSetpoint)
            rtcWrite(&m_inst, RIO_BASE_SETPOINT, baseSetpoint);
        // This writes the result data point directly, not the request, so the limits of 3 K are
        // not applied: 9 x 50 = 450 is taken as it is.
        rtcWrite(&m_inst, RIO_CURRENT_SETPOINT_STEP_RES, steps);
        // The shifts are set before the mode changes, so the new state's set point has to take up
        // shifts that are already stored.
        rtcWrite(&m_inst, RIO_OPMODE_NORMAL, opMode);
        rtcWrite(&m_inst, RIO_OPMODE_OVERRIDE, override);
        QCOMPARE(int(m_inst.sSetpoint.ssSetpoint), setpoint);
        QCOMPARE(int(rtcI16Of(&m_inst, RIO_CURRENT_SETPOINT)), setpoint);
    }

    // The distances count upward when cooling, the mirror image of heating: 2400 + 200 = 2600 for
    // standby and 2400 + 300 = 2700 for eco. Saving energy means a warmer room here.
    void coolingSetpointOfState_data()
    {
        QTest::addColumn<int>("opMode");
        QTest::addColumn<int>("setpoint");
        // cooling comfort 2400, standby 200 and eco 300 above it, heat protection 3500
        QTest::newRow("comfort") << 1 << 2400;
        QTest::newRow("standby") << 2 << 2600;
        QTest::newRow("eco") << 3 << 2700;
        QTest::newRow("protection") << 4 << 3500;
    }
    void coolingSetpointOfState()
    {
        QFETCH(int, opMode);
        QFETCH(int, setpoint);
        // Cooling only. The direction is fixed by this, so the start temperature cannot select
        // heating.
        m_cfg.ucConfig1 = 0x02;
        m_cfg.ucControllerTypeCooling = RTC_CTRL_PI_CONTINUOUS;
        m_cfg.ucControllerParamCooling1 = 20;
        rtcStartWithTemp(&m_inst, &m_cfg, 2500);
        rtcWrite(&m_inst, RIO_OPMODE_NORMAL, opMode);
        QCOMPARE(int(m_inst.sSetpoint.ssSetpoint), setpoint);
    }

    // A shift made while heating may be too large for cooling. 3 x 50 = 150 is within the heating
    // limit of 300, but the cooling limits 0x21 allow only 100 upward, so it is cut to 100. With
    // setting 0x20 it is dropped instead.
    void switchOverAndManualShift_data()
    {
        QTest::addColumn<int>("settings");
        QTest::addColumn<int>("shiftAfter");
        // +3 steps of 0.5 K while heating; cooling allows only +1 K upward
        QTest::newRow("limited to the cooling limits") << 0x00 << 100;
        QTest::newRow("reset on switch-over") << 0x20 << 0;
    }
    void switchOverAndManualShift()
    {
        QFETCH(int, settings);
        QFETCH(int, shiftAfter);
        m_cfg.ucConfig1 = 0x03 | 0x08 | 0x20;
        m_cfg.ucConfig2 = 0x20 | 0x01; // by object, heating
        m_cfg.ucControllerTypeCooling = RTC_CTRL_PI_CONTINUOUS;
        m_cfg.ucControllerParamCooling1 = 20;
        m_cfg.ucManualAdjustmentLimits_Cooling = 0x21;
        m_cfg.ucGeneralManualAdjustmentSettings = static_cast<u_int8_t>(settings);
        rtcStartWithTemp(&m_inst, &m_cfg, 2200);
        rtcWrite(&m_inst, RIO_CURRENT_SETPOINT_STEP_REQ, 3);
        // The full 150 must be in place before the switch-over, otherwise the 100 expected later
        // could come from the limit on the request.
        QCOMPARE(int(m_inst.sSetpoint.ssManualShift), 150);
        rtcWrite(&m_inst, RIO_SWITCH_HEATING_COOLING, 0);
        QCOMPARE(int(m_inst.sMode.ucHeatCool), 0);
        QCOMPARE(int(m_inst.sSetpoint.ssManualShift), shiftAfter);
        // The set point must already use the cooling comfort value and the corrected shift: 2400 +
        // 100 = 2500 in the first row.
        QCOMPARE(int(m_inst.sSetpoint.ssSetpoint), 2400 + shiftAfter);
    }

    // Summer compensation belongs to cooling. The outdoor temperature stays hot and valid
    // throughout, so only the change of direction can end it.
    void switchToHeatingEndsSummerCompensation()
    {
        m_cfg.ucConfig1 = 0x03 | 0x08;
        m_cfg.ucConfig2 = 0x02; // automatic, cooling after start, summer compensation
        m_cfg.ucControllerTypeCooling = RTC_CTRL_PI_CONTINUOUS;
        m_cfg.ucControllerParamCooling1 = 20;
        m_cfg.ssSpCoolingComfort = 2600;
        m_cfg.scSummerCompensationStart = 21;
        m_cfg.scSummerCompensationEnd = 32;
        m_cfg.scOffsetEnd = 60;
        // 2500 lies between heating comfort 2100 and cooling comfort 2600, so the automatic
        // switch-over leaves the start direction, cooling, alone.
        rtcStartWithTemp(&m_inst, &m_cfg, 2500);
        rtcWrite(&m_inst, RIO_OUTDOOR_TEMPERATURE, 3500);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_SUMMER_COMPENSATION_ACTIVE)), 1);
        rtcWrite(&m_inst, RIO_LOCAL_TEMPERATURE, 2000); // at or below heating comfort 2100
        QCOMPARE(int(m_inst.sMode.ucHeatCool), 1);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_SUMMER_COMPENSATION_ACTIVE)), 0);
        QCOMPARE(int(m_inst.sSetpoint.ssSetpoint), 2100);
    }

    // The shift is the written base minus a reference. With only one direction that direction's
    // comfort value is the reference; with both, bit 0x04 selects heating, 0x02 cooling, and both
    // together the middle. With neither bit the written value is not turned into a shift at all.
    void baseSetpointMeaning_data()
    {
        QTest::addColumn<int>("config1");
        QTest::addColumn<int>("baseConfig");
        QTest::addColumn<int>("startBase");
        QTest::addColumn<int>("shift");
        // heating comfort 2100, cooling comfort 2400; base written 2200
        QTest::newRow("heating only") << 0x01 << 0x00 << 2100 << 100;
        QTest::newRow("cooling only") << 0x02 << 0x00 << 2400 << -200;
        QTest::newRow("both, heating comfort") << 0x03 << 0x04 << 2100 << 100;
        QTest::newRow("both, cooling comfort") << 0x03 << 0x02 << 2400 << -200;
        // middle: (2100 + 2400) >> 1 = 2250; shift 2200 - (2100 + |300 >> 1|) = -50
        QTest::newRow("both, middle") << 0x03 << 0x06 << 2250 << -50;
        QTest::newRow("both, no meaning") << 0x03 << 0x00 << 2100 << 0;
    }
    void baseSetpointMeaning()
    {
        QFETCH(int, config1);
        QFETCH(int, baseConfig);
        QFETCH(int, startBase);
        QFETCH(int, shift);
        m_cfg.ucConfig1 = static_cast<u_int8_t>(config1);
        m_cfg.ucBaseSetpointConfig = static_cast<u_int8_t>(baseConfig);
        m_cfg.ucControllerTypeCooling = RTC_CTRL_PI_CONTINUOUS;
        m_cfg.ucControllerParamCooling1 = 20;
        RTC_InitInstance(&m_inst, &m_cfg);
        RTC_Start(&m_inst);
        QCOMPARE(int(rtcI16Of(&m_inst, RIO_BASE_SETPOINT)), startBase);
        // The start value equals the reference, so publishing it must not count as a shift.
        QCOMPARE(int(m_inst.sSetpoint.ssBaseShift), 0);
        rtcWrite(&m_inst, RIO_BASE_SETPOINT, 2200);
        QCOMPARE(int(m_inst.sSetpoint.ssBaseShift), shift);
    }

    // The ends are excluded: 0 and 7000 are refused, while 6999 is accepted in shiftsSaturate().
    // Taken as a base, 0 would mean a shift of -2100.
    void baseSetpointOutOfRange_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("0") << 0;
        QTest::newRow("7000") << 7000;
        QTest::newRow("unknown") << 32767;
        QTest::newRow("negative") << -100;
    }
    void baseSetpointOutOfRange()
    {
        QFETCH(int, value);
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        rtcWrite(&m_inst, RIO_BASE_SETPOINT, value);
        QCOMPARE(int(m_inst.sSetpoint.ssBaseShift), 0);
        QCOMPARE(int(m_inst.sSetpoint.ssSetpoint), 2100);
    }

    // The requested steps become a shift, the shift is limited, and the result is turned back into
    // steps. The result data point therefore reports what was really applied, which can be less
    // than requested: 7 steps of 50 end as 6.
    void stepRequest_data()
    {
        QTest::addColumn<int>("stepConfig");
        QTest::addColumn<int>("limits");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("setpoint");
        // +7 x 50 = 350, limited to 3 K = 300: 300 / 50 = 6 steps
        QTest::newRow("+7 of 0.5 K, limit 3 K") << 0x20 << 0x03 << 7 << 6 << 2400;
        // -7 x 50 = -350, limited to -2 K: -4 steps
        QTest::newRow("-7 of 0.5 K, limit -2 K") << 0x20 << 0x20 << -7 << -4 << 1900;
        QTest::newRow("+1 of 0.1 K") << 0x00 << 0x03 << 1 << 1 << 2110;
        QTest::newRow("+2 of 0.2 K") << 0x10 << 0x03 << 2 << 2 << 2140;
        // +5 x 100 = 500, limited to 300: 3 steps
        QTest::newRow("+5 of 1 K, limit 3 K") << 0x30 << 0x03 << 5 << 3 << 2400;
        // Bits 0x30 select the step: 0x00 is 0.1 K, 0x10 is 0.2 K, 0x20 is 0.5 K and 0x30 is 1 K.
        // 0x40 matches none of these and falls back to 50.
        QTest::newRow("other step size is 0.5 K") << 0x40 << 0x03 << 1 << 1 << 2150;
        // The low digit of 0x30 is 0, so an upward request is limited to nothing and the set point
        // stays at 2100.
        QTest::newRow("no upward shift allowed") << 0x20 << 0x30 << 3 << 0 << 2100;
    }
    void stepRequest()
    {
        QFETCH(int, stepConfig);
        QFETCH(int, limits);
        QFETCH(int, steps);
        QFETCH(int, result);
        QFETCH(int, setpoint);
        // Assigning instead of adding removes the 0.5 K bit from init(), which would otherwise
        // turn 0x10 into 0x30.
        m_cfg.ucConfig1 = static_cast<u_int8_t>(0x01 | stepConfig);
        m_cfg.ucManualAdjustmentLimits_Heating = static_cast<u_int8_t>(limits);
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        rtcWrite(&m_inst, RIO_CURRENT_SETPOINT_STEP_REQ, steps);
        // The signed member is read because downward steps are negative; -4 would appear as 252 in
        // an unsigned byte.
        QCOMPARE(int(RTC_GetDataPointValue(&m_inst, RIO_CURRENT_SETPOINT_STEP_RES).scValue), result);
        QCOMPARE(int(m_inst.sSetpoint.ssSetpoint), setpoint);
    }

    // In eco and standby the request is used up by the change to comfort: its 2 steps are not
    // added, so the result stays 0. In comfort the same request moves the set point. Protection
    // ignores it, so a user cannot leave that state this way.
    void stepRequestByState_data()
    {
        QTest::addColumn<int>("opMode");
        QTest::addColumn<int>("stateAfter");
        QTest::addColumn<int>("result");
        QTest::newRow("eco switches to comfort") << 3 << int(RTC_STATE_COMFORT) << 0;
        QTest::newRow("standby switches to comfort") << 2 << int(RTC_STATE_COMFORT) << 0;
        QTest::newRow("protection does nothing") << 4 << int(RTC_STATE_PROTECTION) << 0;
        QTest::newRow("comfort adjusts") << 1 << int(RTC_STATE_COMFORT) << 2;
    }
    void stepRequestByState()
    {
        QFETCH(int, opMode);
        QFETCH(int, stateAfter);
        QFETCH(int, result);
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        rtcWrite(&m_inst, RIO_OPMODE_NORMAL, opMode);
        rtcWrite(&m_inst, RIO_CURRENT_SETPOINT_STEP_REQ, 2);
        QCOMPARE(int(m_inst.sMode.ucState), stateAfter);
        QCOMPARE(int(RTC_GetDataPointValue(&m_inst, RIO_CURRENT_SETPOINT_STEP_RES).scValue), result);
    }

    // The two highest bits choose which value resets: 0x00 none, 0x40 any, 0x80 only 0 and 0xC0
    // only 1.
    void resetManualControls_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("reset");
        QTest::newRow("ignored") << 0x00 << 1 << false;
        QTest::newRow("any value, 0") << 0x40 << 0 << true;
        QTest::newRow("any value, 1") << 0x40 << 1 << true;
        QTest::newRow("on 0, 0") << 0x80 << 0 << true;
        QTest::newRow("on 0, 1") << 0x80 << 1 << false;
        QTest::newRow("on 1, 1") << 0xC0 << 1 << true;
        QTest::newRow("on 1, 0") << 0xC0 << 0 << false;
    }
    void resetManualControls()
    {
        QFETCH(int, mode);
        QFETCH(int, value);
        QFETCH(bool, reset);
        m_cfg.ucGeneralManualAdjustmentSettings = static_cast<u_int8_t>(mode);
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        rtcWrite(&m_inst, RIO_CURRENT_SETPOINT_STEP_REQ, 2);
        // 2 x 50 = 100 above 2100. The shift must exist first, or a reset could not be told from
        // an ignored write.
        QCOMPARE(int(m_inst.sSetpoint.ssSetpoint), 2200);
        rtcWrite(&m_inst, RIO_RESET_MANUAL_CONTROLS, value);
        QCOMPARE(int(m_inst.sSetpoint.ssSetpoint), reset ? 2100 : 2200);
        // The step count has to go back together with the set point, or the display of the steps
        // and the real shift would disagree.
        QCOMPARE(int(RTC_GetDataPointValue(&m_inst, RIO_CURRENT_SETPOINT_STEP_RES).scValue), reset ? 0 : 2);
        QCOMPARE(int(m_inst.sStateMachine.ucComfortOnRequest), 1);
        // The marker must read 0 after the write in every row, whether the value caused a reset or
        // not.
        QCOMPARE(int(m_inst.sMode.ucResetting), 0);
    }

    void stateChangeResetsAdjustment()
    {
        // Bit 0x01 drops the manual shift on a change of state.
        m_cfg.ucConfig5 |= 0x01;
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        rtcWrite(&m_inst, RIO_CURRENT_SETPOINT_STEP_REQ, 2);
        QCOMPARE(int(m_inst.sSetpoint.ssManualShift), 100);
        // Presence uses the same comfort value of 2100, so the set point can fall from 2200 only
        // because the shift is dropped.
        rtcWrite(&m_inst, RIO_PRESENCEDETECTOR, 1);
        QCOMPARE(int(m_inst.sSetpoint.ssManualShift), 0);
        QCOMPARE(int(m_inst.sSetpoint.ssSetpoint), 2100);
    }

    // The compensation only ever raises the set point: the calculated value counts if it is above
    // cooling comfort, otherwise comfort stays and the status is 0. At 2650 outside the line gives
    // 2349, which beats 2200 but not 2600. Truncating k from 116.36 to 116 is why the result is
    // not simply 2350.
    void summerCompensation_data()
    {
        QTest::addColumn<int>("coolingComfort");
        QTest::addColumn<int>("outdoor");
        QTest::addColumn<int>("setpoint");
        QTest::addColumn<int>("active");
        // S = 21 x 100 = 2100, E = 32 x 100 = 3200, OS = 0, OE = 60 x 10 = 600
        // above E: 3500 - 600 = 2900
        QTest::newRow("hot outside") << 2600 << 3500 << 2900 << 1;
        QTest::newRow("below start") << 2600 << 2000 << 2600 << 0;
        // between: num = (3200 - 600 - 2100 - 0) x 65536 = 32768000, den = 1100 x 256 = 281600,
        // k = 116; ((2650 - 2100) x 116) >> 8 = 63800 >> 8 = 249; 249 + 2100 = 2349
        QTest::newRow("on the line") << 2200 << 2650 << 2349 << 1;
        QTest::newRow("line below the set point") << 2600 << 2650 << 2600 << 0;
        QTest::newRow("at start") << 2300 << 2100 << 2300 << 0;
    }
    void summerCompensation()
    {
        QFETCH(int, coolingComfort);
        QFETCH(int, outdoor);
        QFETCH(int, setpoint);
        QFETCH(int, active);
        m_cfg.ucConfig1 = 0x02;
        m_cfg.ucConfig2 = 0x02;
        m_cfg.ucControllerTypeCooling = RTC_CTRL_PI_CONTINUOUS;
        m_cfg.ucControllerParamCooling1 = 20;
        m_cfg.ssSpCoolingComfort = static_cast<int16_t>(coolingComfort);
        m_cfg.scSummerCompensationStart = 21;
        m_cfg.scSummerCompensationEnd = 32;
        m_cfg.scOffsetStart = 0;
        m_cfg.scOffsetEnd = 60;
        rtcStartWithTemp(&m_inst, &m_cfg, 2500);
        // A hot value first makes the compensation active, so the rows that expect 0 also check
        // that it is switched off again and not merely left off.
        rtcWrite(&m_inst, RIO_OUTDOOR_TEMPERATURE, 3500);
        rtcWrite(&m_inst, RIO_OUTDOOR_TEMPERATURE, outdoor);
        QCOMPARE(int(m_inst.sSetpoint.ssSetpoint), setpoint);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_SUMMER_COMPENSATION_ACTIVE)), active);
    }

    // An outdoor temperature that is no longer valid ends the compensation, and its
    // status goes back to 0 with it.
    void summerCompensationEndsWithInvalidOutdoor()
    {
        // Cooling only, so no change of direction can end the compensation in place of the invalid
        // value.
        m_cfg.ucConfig1 = 0x02;
        m_cfg.ucConfig2 = 0x02;
        m_cfg.ucControllerTypeCooling = RTC_CTRL_PI_CONTINUOUS;
        m_cfg.ucControllerParamCooling1 = 20;
        m_cfg.ssSpCoolingComfort = 2600;
        m_cfg.scSummerCompensationStart = 21;
        m_cfg.scSummerCompensationEnd = 32;
        m_cfg.scOffsetEnd = 60;
        rtcStartWithTemp(&m_inst, &m_cfg, 2500);
        rtcWrite(&m_inst, RIO_OUTDOOR_TEMPERATURE, 3500);
        QCOMPARE(int(m_inst.sSetpoint.ssSetpoint), 2900);
        // 32767 is the value for an unknown temperature; it must clear the valid flag instead of
        // being used as a very hot day.
        rtcWrite(&m_inst, RIO_OUTDOOR_TEMPERATURE, 32767);
        QVERIFY(!(m_inst.usFlags & RTC_FLAG_OUTDOOR_VALID));
        // The set point is checked after the next room temperature, since that write makes the
        // controller calculate again.
        rtcWrite(&m_inst, RIO_LOCAL_TEMPERATURE, 2510);
        QCOMPARE(int(m_inst.sSetpoint.ssSetpoint), 2600);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_SUMMER_COMPENSATION_ACTIVE)), 0);
    }

    // A new room temperature runs the calculation again, but an unchanged result must not cause
    // another write. Without this each sensor value would add bus traffic.
    void publishOnlyOnChange()
    {
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        QList<RtcWrite> w = host().writesOf(RIO_CURRENT_SETPOINT);
        QCOMPARE(w.size(), 2); // 32767 at start, then the first set point
        QCOMPARE(int(w.last().value.ssValue), 2100);
        QVERIFY(w.last().boSend);
        QCOMPARE(int(rtcI16Of(&m_inst, RIO_CURRENT_SETPOINT_SUB)), 2100);
        rtcWrite(&m_inst, RIO_LOCAL_TEMPERATURE, 2010);
        QCOMPARE(host().countOf(RIO_CURRENT_SETPOINT), 2);
    }

    // With setting 0x01 the data point for substations holds the manual shift instead of the whole
    // set point, so one step down gives -50 and not 2050.
    void setpointSubCarriesShift()
    {
        m_cfg.ucGeneralManualAdjustmentSettings = 0x01;
        m_cfg.ucConfigSubstation = 1;
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        rtcWrite(&m_inst, RIO_CURRENT_SETPOINT_STEP_REQ, -1);
        const RtcWrite w = host().writesOf(RIO_CURRENT_SETPOINT_SUB).last();
        QCOMPARE(int(w.value.ssValue), -50);
        QVERIFY(w.boSend); // a main unit sends it to its substations
    }

    // With automatic switch-over, cooling comfort must lie at least 100 above heating comfort, so
    // 2000 is raised to 2100 + 100 = 2200. With switch-over by object the values may overlap and
    // stay untouched.
    void plausibilityAtStart_data()
    {
        QTest::addColumn<int>("switchOver");
        QTest::addColumn<int>("coolingComfort");
        QTest::addColumn<int>("coolingStandby");
        QTest::addColumn<int>("coolingEco");
        // heating comfort 2100, standby 200, eco 300
        QTest::newRow("cooling comfort below heating") << 0x00 << 2200 << 200 << 300;
        QTest::newRow("by object: left as it is") << 0x20 << 2000 << 200 << 300;
    }
    void plausibilityAtStart()
    {
        QFETCH(int, switchOver);
        QFETCH(int, coolingComfort);
        QFETCH(int, coolingStandby);
        QFETCH(int, coolingEco);
        m_cfg.ucConfig2 = static_cast<u_int8_t>(switchOver);
        m_cfg.ssSpCoolingComfort = 2000;
        RTC_InitInstance(&m_inst, &m_cfg);
        RTC_Start(&m_inst);
        // The correction is expected in the configuration itself and not in a field of the
        // instance.
        QCOMPARE(int(m_cfg.ssSpCoolingComfort), coolingComfort);
        QCOMPARE(int(m_cfg.ssSpCoolingStandby), coolingStandby);
        QCOMPARE(int(m_cfg.ssSpCoolingEco), coolingEco);
    }

    // Standby and eco need the same gap of 100 to their heating counterparts. The distances are
    // corrected while cooling comfort stays at 2200, which already keeps the gap: 2200 - 200 =
    // 2000 is 100 above 1900.
    void plausibilityOfDistances()
    {
        // cooling standby: 2200 - 1000 = 1200 below heating standby 2100 - 200 = 1900:
        // 2100 - 200 - 2200 + 100 = -200
        m_cfg.ssSpCoolingComfort = 2200;
        m_cfg.ssSpCoolingStandby = -1000;
        m_cfg.ssSpCoolingEco = -1000;
        RTC_InitInstance(&m_inst, &m_cfg);
        RTC_Start(&m_inst);
        QCOMPARE(int(m_cfg.ssSpCoolingStandby), -200);
        // eco: 2100 - 300 - 2200 + 100 = -300
        QCOMPARE(int(m_cfg.ssSpCoolingEco), -300);
    }

    // Shifts from the bus and from the user together would wrap a 16-bit set point to
    // the far end of the scale; the set point saturates instead.
    void shiftsSaturate()
    {
        // An extreme comfort value makes a large base shift possible, since the base itself has to
        // stay below 7000.
        m_cfg.ssSpHeatingComfort = -12800;
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        rtcWrite(&m_inst, RIO_BASE_SETPOINT, 6999); // shift 6999 + 12800 = 19799
        rtcWrite(&m_inst, RIO_CURRENT_SETPOINT_STEP_RES, 127); // 127 x 50 = 6350
        // -12800 + 19799 + 6350 = 13349, within range
        QCOMPARE(int(m_inst.sSetpoint.ssSetpoint), 13349);
        m_cfg.ucConfig1 = 0x31; // steps of 1 K: 127 x 100 = 12700
        // The same step count is written again so that the shift is calculated with the new step
        // size; changing the configuration alone does not do that.
        rtcWrite(&m_inst, RIO_CURRENT_SETPOINT_STEP_RES, 127);
        m_cfg.ssSpHeatingComfort = 12700;
        // The write makes the controller calculate with the changed comfort value. The base shift
        // of 19799 still comes from the old one, as it is worked out when the base is written.
        rtcWrite(&m_inst, RIO_LOCAL_TEMPERATURE, 2001);
        // 12700 + 19799 + 12700 = 45199 would wrap to -20337
        QCOMPARE(int(m_inst.sSetpoint.ssSetpoint), 32767);
    }

    // ---- room temperature ----

    void weightedMean_data()
    {
        // Each term is divided before adding, so 1:1:1 gives 2099 and not 2100. If all weights are
        // 0 the first value other than 0 is taken. The extremes need wide arithmetic: the weights
        // add up to 510, too much for a byte, and 7000 x 255 does not fit into 16 bits.
        QTest::addColumn<QList<int>>("temps");
        QTest::addColumn<QList<int>>("weights");
        QTest::addColumn<int>("mean");
        // 1 x 2000 / 4 + 3 x 2200 / 4 = 500 + 1650
        QTest::newRow("1:3") << QList<int>{2000, 2200, 0} << QList<int>{1, 3, 0} << 2150;
        // each term truncated: 666 + 700 + 733
        QTest::newRow("1:1:1 truncated") << QList<int>{2000, 2100, 2200} << QList<int>{1, 1, 1} << 2099;
        QTest::newRow("no weights: first value") << QList<int>{0, 2200, 2100} << QList<int>{0, 0, 0} << 2200;
        QTest::newRow("no weights, no values") << QList<int>{0, 0, 0} << QList<int>{0, 0, 0} << 0;
        // -300 x 255 / 510 + 7000 x 255 / 510 = -150 + 3500
        QTest::newRow("extremes") << QList<int>{-300, 7000, 0} << QList<int>{255, 255, 0} << 3350;
    }
    void weightedMean()
    {
        QFETCH(QList<int>, temps);
        QFETCH(QList<int>, weights);
        QFETCH(int, mean);
        // The function takes three temperatures and three weights, so every row needs three
        // entries; unused inputs are filled with 0.
        const int16_t ass[3] = {int16_t(temps[0]), int16_t(temps[1]), int16_t(temps[2])};
        const u_int8_t auc[3] = {u_int8_t(weights[0]), u_int8_t(weights[1]), u_int8_t(weights[2])};
        QCOMPARE(int(RTC_WeightedMean(ass, auc)), mean);
    }

    void deviceSensorCorrection()
    {
        // The correction counts in tenths of a kelvin, so -5 means -50: 2150 - 50 = 2100.
        m_cfg.scMatchWithIndoorTemperature = -5;
        rtcStartWithTemp(&m_inst, &m_cfg, 2150);
        QCOMPARE(int(m_inst.ssActualTemp), 2100);
        QCOMPARE(int(rtcI16Of(&m_inst, RIO_ACTUAL_TEMP)), 2100);
    }

    // While an input is still missing, no mean of the others is used: the value stays at 8700,
    // outside the accepted range of -3000 to 7000, and the waiting flag is set. The missing value
    // then completes the mean: (1 x 2000 + 3 x 2200) / 4 = 2150.
    void meanWaitsForEveryInput()
    {
        m_cfg.ucConfig5 = 0x08 | 0x10;
        m_cfg.ucWeightExtRoomTemp_1 = 3;
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        QCOMPARE(int(m_inst.ssActualTemp), 8700);
        QVERIFY(m_inst.usFlags & RTC_FLAG_WAIT_FIRST_TEMP);
        rtcWrite(&m_inst, RIO_EXTERNAL_TEMP_1, 2200);
        QCOMPARE(int(m_inst.ssActualTemp), 2150);
        QVERIFY(m_inst.usFlags & RTC_FLAG_TEMP_VALID);
        // The end of the waiting time also switches the controller on, just as the first
        // temperature does with a single input.
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ON_OFF)), 1);
    }

    // The setting counts in tenths, so 3 means 30, and the difference must be greater than that in
    // either direction: 30 is held back, 31 is sent.
    void changeThreshold_data()
    {
        QTest::addColumn<int>("temp");
        QTest::addColumn<bool>("send");
        // 0.3 K: more than 30 from the last sent 2100
        QTest::newRow("2130") << 2130 << false;
        QTest::newRow("2131") << 2131 << true;
        QTest::newRow("2070") << 2070 << false;
        QTest::newRow("2069") << 2069 << true;
    }
    void changeThreshold()
    {
        QFETCH(int, temp);
        QFETCH(bool, send);
        m_cfg.ucCOVCurrentRoomTemp = 3;
        rtcStartWithTemp(&m_inst, &m_cfg, 2100);
        // The first value must really have been sent, because the threshold is measured from the
        // last sent value.
        QVERIFY(host().writesOf(RIO_ACTUAL_TEMP).last().boSend);
        rtcWrite(&m_inst, RIO_LOCAL_TEMPERATURE, temp);
        const RtcWrite w = host().writesOf(RIO_ACTUAL_TEMP).last();
        // The data point is updated in every row; the threshold decides only about sending.
        QCOMPARE(int(w.value.ssValue), temp);
        QCOMPARE(w.boSend, send);
    }

    // The values lie one step outside -3000 to 7000, so a limit moved by one shows up here.
    void invalidValuesIgnored_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("unknown") << 32767;
        QTest::newRow("below -30 degC") << -3001;
        QTest::newRow("above 70 degC") << 7001;
    }
    void invalidValuesIgnored()
    {
        QFETCH(int, value);
        rtcStartWithTemp(&m_inst, &m_cfg, 2100);
        rtcWrite(&m_inst, RIO_LOCAL_TEMPERATURE, value);
        QCOMPARE(int(m_inst.ssActualTemp), 2100);
        // The raw data point keeps what was received, while the room temperature used for control
        // stays at the last good value.
        QCOMPARE(int(rtcI16Of(&m_inst, RIO_LOCAL_TEMPERATURE)), value); // stored all the same
    }

    // Each row silences one of two inputs, because each has a timer of its own and a failure of
    // either must be noticed.
    void sensorFailureAndRecovery_data()
    {
        QTest::addColumn<int>("silentInput");
        QTest::newRow("device sensor") << 0;
        QTest::newRow("external sensor 1") << 1;
    }
    void sensorFailureAndRecovery()
    {
        QFETCH(int, silentInput);
        const RIO_eDataPoint_t aeDp[2] = {RIO_LOCAL_TEMPERATURE, RIO_EXTERNAL_TEMP_1};
        m_cfg.ucConfig5 = 0x08 | 0x10;
        m_cfg.ucWeightExtRoomTemp_1 = 1;
        m_cfg.usTmrActTemp = 10;
        m_cfg.ucActuatingValueMalfunction = 100;
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        // Both inputs have to report once, otherwise the controller would still be waiting for its
        // first temperature and could not lose one.
        rtcWrite(&m_inst, RIO_EXTERNAL_TEMP_1, 2000);
        // Eco is chosen because it differs from the state after start, so the return to it shows
        // that the normal mode was remembered through the malfunction.
        rtcWrite(&m_inst, RIO_OPMODE_NORMAL, 3);
        QCOMPARE(int(m_inst.sMode.ucState), int(RTC_STATE_ECO));
        // The other input keeps reporting every 5 minutes; the silent one times out
        // after 10 minutes +- 15 s.
        for (int i = 0; i < 3; ++i) {
            // Three rounds make 15 minutes, well past the latest timeout at 10:15. The reporting
            // input restarts its own timer every 5 minutes, so it stays below the earliest timeout
            // at 9:45.
            host().advance(5 * 60000);
            rtcWrite(&m_inst, aeDp[1 - silentInput], 2000);
        }
        QCOMPARE(int(m_inst.sMode.ucState), int(RTC_STATE_MALFUNCTION));
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_MALFUNCTION_EXTERNAL_ACTTEMP)), 1);
        QVERIFY(!(m_inst.usFlags & RTC_FLAG_TEMP_VALID));
        // One bit for each input: 1 for the device sensor, 2 for external sensor 1.
        QCOMPARE(int(m_inst.ucInputMissing), 1 << silentInput);
        // malfunction value while heating
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), 100);
        // Timer 1 watches the device sensor and timer 8 external sensor 1. After a timeout it
        // stays stopped until the input reports again.
        QVERIFY(!host().isRunning(m_inst.ausTimerId[silentInput == 0 ? 1 : 8]));

        rtcWrite(&m_inst, aeDp[silentInput], 1900);
        QCOMPARE(int(m_inst.sMode.ucState), int(RTC_STATE_ECO));
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_MALFUNCTION_EXTERNAL_ACTTEMP)), 0);
        QVERIFY(m_inst.usFlags & RTC_FLAG_TEMP_VALID);
        // Both inputs weigh the same: 1900 / 2 + 2000 / 2 = 1950. The value of the other input was
        // kept during the failure.
        QCOMPARE(int(m_inst.ssActualTemp), 1950);
        QVERIFY(host().isRunning(m_inst.ausTimerId[silentInput == 0 ? 1 : 8]));
        // eco 1800 below 1950: P = (1800 - 1950) x 255 / 200 = -191, value 0
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), 0);
    }

    // Cyclic sending repeats values that have not changed, so it has to bypass both the change
    // threshold and the rule of publishing only on change.
    void cyclicSending()
    {
        m_cfg.usTmrUpdateInternalTemperature = 2;
        m_cfg.usTmrSendSetpointPeriodically = 3;
        rtcStartWithTemp(&m_inst, &m_cfg, 2100);
        host().clearRecords();
        // The extra half minute leaves room for a third temperature send that comes late, while
        // the next sends, near 8 minutes for the temperature and 9 for the set point, stay out of
        // reach.
        host().advance(6 * 60000 + 30000);
        // every 2 min +- 15 s: three sends in 6.5 min; set point every 3 min: two
        QCOMPARE(host().countOf(RIO_ACTUAL_TEMP), 3);
        QCOMPARE(host().countOf(RIO_CURRENT_SETPOINT), 2);
        for (const RtcWrite& w : host().writesOf(RIO_ACTUAL_TEMP))
            QVERIFY(w.boSend);
    }
};

QTEST_APPLESS_MAIN(TstRtcSetpoints)
#include "tst_rtc_setpoints.moc"
