// Operating-mode state machine, heating/cooling switch-over and status words.

#include "rtc_core/RtcCoreInternal.h"
#include "rtc_core/RtcTestHost.h"

#include <QtTest>

#include <string.h>

namespace {

// "dp=value,dp=value": bus writes in order.
void play(RTC_Instance_t* pInst, const QString& script)
{
    // Steps are written one after another, so each one meets the state that the step before it
    // left. SkipEmptyParts makes an empty script write nothing, which the "start" row and other
    // rows with QString() rely on.
    for (const QString& step : script.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Both sides of the "=" must be decimal numbers: the left one is the numeric value of the
        // data point, because toInt() turns a name into 0 without an error.
        const QStringList parts = step.split(QLatin1Char('='));
        rtcWrite(pInst, static_cast<RIO_eDataPoint_t>(parts.at(0).toInt()), parts.at(1).toInt());
    }
}

// Heating and cooling with their own outputs, switch-over by object, dew-point and
// condensate alarms used; heating after start.
RTC_Config_t bothDirectionsConfig()
{
    // Tests change this base before they start the controller. Some replace ucConfig2 completely:
    // 0x20 switches over by object, 0x40 by request, and with neither bit the direction follows
    // the room temperature. Bit 0x01 makes heating the direction after start.
    RTC_Config_t c = rtcBaseConfig();
    c.ucConfig1 = 0x03 | 0x08;
    c.ucConfig2 = 0x20 | 0x01;
    c.ucBaseSetpointConfig = 0x10 | 0x40;
    c.ucControllerTypeCooling = RTC_CTRL_PI_CONTINUOUS;
    c.ucControllerParamCooling1 = 20;
    c.ucControllerParamCooling2 = 10;
    return c;
}

} // namespace

// Most tests start the controller with a room temperature, write data points through the test host
// and compare the resulting state, data points or recorded writes. Temperatures are in hundredths
// of a degree, so 2050 is 20.50 degC. A direction of 1 means heating and 0 cooling, both in
// ucHeatCool and in the switch-over object. The transition table is the exception: it calls the
// state function directly and needs no started instance.
class TstRtcModes : public QObject
{
    Q_OBJECT

private:
    RTC_Instance_t m_inst;
    RTC_Config_t m_cfg;
    // The host is one shared object, so its records and clock outlive a test unless init() resets
    // them.
    RtcTestHost& host() { return RtcTestHost::get(); }

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the state, records or configuration of the row before it.
    void init()
    {
        host().reset();
        memset(&m_inst, 0, sizeof(m_inst));
        m_cfg = bothDirectionsConfig();
    }

    // Columns are current state, event and next state as plain numbers; the row names tell which
    // is which, for example 7 window, 8 off, 11 comfort. Target 14 is not where the controller
    // comes to rest: the override ends with 3 -> 14 here, while the same sequence through the data
    // points finishes in 11, 7 or 8, depending on what else is still active.
    void transitionTable_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("event");
        QTest::addColumn<int>("target");
        QTest::newRow("override protection from standby") << 13 << 2 << 1;
        QTest::newRow("override comfort from window") << 7 << 3 << 2;
        QTest::newRow("override eco from condensate") << 5 << 4 << 3;
        QTest::newRow("override standby from override comfort") << 2 << 5 << 4;
        // Malfunction outranks an override: state 0 is kept here, and the "sensor ok" row shows
        // the event that leaves it.
        QTest::newRow("override in malfunction stays") << 0 << 2 << 0;
        QTest::newRow("override end") << 3 << 6 << 14;
        QTest::newRow("override end without override") << 11 << 6 << 11;
        QTest::newRow("switch off in comfort") << 11 << 7 << 8;
        QTest::newRow("switch off in presence") << 9 << 7 << 8;
        // An open window hides the switch-off, so the state stays 7. The off command is not lost,
        // as the sequence that closes the window again ends in 8.
        QTest::newRow("switch off with window open") << 7 << 7 << 7;
        QTest::newRow("switch on when off") << 8 << 8 << 14;
        QTest::newRow("switch on in eco") << 12 << 8 << 12;
        QTest::newRow("condensate on in off") << 8 << 9 << 14;
        QTest::newRow("condensate on in override") << 4 << 9 << 4;
        QTest::newRow("condensate off") << 5 << 10 << 14;
        QTest::newRow("condensate off in dew alarm") << 6 << 10 << 6;
        QTest::newRow("dew on in condensate") << 5 << 11 << 14;
        QTest::newRow("dew off") << 6 << 12 << 14;
        QTest::newRow("window open when off") << 8 << 13 << 7;
        QTest::newRow("window open in dew alarm") << 6 << 13 << 6;
        QTest::newRow("window closed") << 7 << 14 << 14;
        QTest::newRow("presence in protection") << 10 << 15 << 9;
        QTest::newRow("presence when off") << 8 << 15 << 8;
        QTest::newRow("presence off") << 9 << 16 << 14;
        QTest::newRow("mode protection") << 11 << 17 << 10;
        QTest::newRow("mode comfort") << 13 << 18 << 11;
        QTest::newRow("mode eco") << 11 << 19 << 12;
        QTest::newRow("mode standby") << 10 << 20 << 13;
        QTest::newRow("mode in presence stays") << 9 << 19 << 9;
        QTest::newRow("sensor failure") << 7 << 25 << 0;
        QTest::newRow("sensor failure in malfunction") << 0 << 25 << 0;
        QTest::newRow("sensor ok") << 0 << 26 << 14;
        QTest::newRow("sensor ok in comfort") << 11 << 26 << 11;
        QTest::newRow("reserved event") << 11 << 21 << 11;
    }
    // The function gets its whole input as arguments and is called without an instance, so a
    // failing row points at the table itself and not at the handling of data points.
    void transitionTable()
    {
        QFETCH(int, state);
        QFETCH(int, event);
        QFETCH(int, target);
        QCOMPARE(int(RTC_Transition(static_cast<u_int8_t>(state), static_cast<u_int8_t>(event))), target);
    }

    // The scripts are built from the enum values, so they stay right if the data points are
    // renumbered. Override and normal mode share one coding on the bus: 1 comfort, 2 standby, 3
    // eco, 4 protection. This differs from the state numbers, so override value 2 leads to state
    // 4.
    void sequences_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("state");
        const QString window = QString::number(RIO_WINDOWCONTACT);
        const QString onOff = QString::number(RIO_ON_OFF);
        const QString override_ = QString::number(RIO_OPMODE_OVERRIDE);
        const QString normal = QString::number(RIO_OPMODE_NORMAL);
        const QString presence = QString::number(RIO_PRESENCEDETECTOR);
        const QString dew = QString::number(RIO_DEWPOINT_ALERT);
        const QString condensate = QString::number(RIO_CONDENSATE_ALERT);
        const QString heatCool = QString::number(RIO_SWITCH_HEATING_COOLING);
        QTest::newRow("start") << QString() << 11;
        QTest::newRow("window open, switched off") << window + "=1," + onOff + "=0" << 7;
        QTest::newRow("window closed again shows off") << window + "=1," + onOff + "=0," + window + "=0" << 8;
        QTest::newRow("override beats window") << window + "=1," + override_ + "=2" << 4;
        QTest::newRow("override end back to window") << window + "=1," + override_ + "=2," + override_ + "=0" << 7;
        QTest::newRow("override end back to off") << onOff + "=0," + override_ + "=1," + override_ + "=0" << 8;
        QTest::newRow("override eco end back to comfort") << override_ + "=3," + override_ + "=0" << 11;
        // The dew-point alert does not change the state while heating. It stays stored, and the
        // next row shows it taking effect as state 6 as soon as cooling is selected.
        QTest::newRow("dew alert while heating") << dew + "=1" << 11;
        QTest::newRow("dew alert, then cooling") << dew + "=1," + heatCool + "=0" << 6;
        QTest::newRow("condensate while cooling") << heatCool + "=0," + condensate + "=1" << 5;
        QTest::newRow("condensate beats dew") << heatCool + "=0," + dew + "=1," + condensate + "=1" << 5;
        QTest::newRow("condensate over") << heatCool + "=0," + condensate + "=1," + condensate + "=0" << 11;
        QTest::newRow("presence when off") << onOff + "=0," + presence + "=1" << 8;
        QTest::newRow("presence") << presence + "=1" << 9;
        // Presence covers the eco mode only while it lasts. When it ends, the stored normal mode 3
        // decides again and gives 12, not the comfort state after start.
        QTest::newRow("presence over") << normal + "=3," + presence + "=1," + presence + "=0" << 12;
        QTest::newRow("mode eco") << normal + "=3" << 12;
        QTest::newRow("mode protection") << normal + "=4" << 10;
        QTest::newRow("mode standby") << normal + "=2" << 13;
        QTest::newRow("window value 2 ignored") << window + "=2" << 11;
        QTest::newRow("switched on again") << onOff + "=0," + onOff + "=1" << 11;
    }
    // With switch-over by object the start temperature cannot change the direction, so only the
    // script moves the state.
    void sequences()
    {
        QFETCH(QString, script);
        QFETCH(int, state);
        rtcStartWithTemp(&m_inst, &m_cfg, 2050);
        play(&m_inst, script);
        QCOMPARE(int(m_inst.sMode.ucState), state);
        QVERIFY(m_inst.usFlags & RTC_FLAG_STATE_VALID);
    }

    // A unit configured as 2 stores what it receives but does not run the state machine on it. The
    // window and on/off values must therefore read back as written while the state stays comfort.
    void substationChangesNoState()
    {
        m_cfg.ucConfigSubstation = 2;
        rtcStartWithTemp(&m_inst, &m_cfg, 2050);
        // The numbers are data points written out: 14 is the window contact, 5 on/off, 13 the
        // override and 12 the normal mode. They must follow the enum if it changes.
        play(&m_inst, "14=1,5=0,13=2,12=3,37=0,41=0");
        QCOMPARE(int(m_inst.sMode.ucState), int(RTC_STATE_COMFORT));
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_WINDOWCONTACT)), 1);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ON_OFF)), 0);
        // The records were not cleared after the start, so this also covers the start itself: no
        // status may be written at any time.
        QCOMPARE(host().countOf(RIO_HVAC_STATUS), 0);
    }

    // The instance is started without a temperature here. Until the first one arrives an off
    // command does not change the state, and that first temperature then replaces the stored 0
    // with 1.
    void onOffWaitsForFirstTemperature()
    {
        RTC_InitInstance(&m_inst, &m_cfg);
        RTC_Start(&m_inst);
        rtcWrite(&m_inst, RIO_ON_OFF, 0);
        QCOMPARE(int(m_inst.sMode.ucState), int(RTC_STATE_COMFORT));
        // The first temperature switches the controller on.
        rtcWrite(&m_inst, RIO_LOCAL_TEMPERATURE, 2050);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ON_OFF)), 1);
        QCOMPARE(int(m_inst.sMode.ucState), int(RTC_STATE_COMFORT));
    }

    void onOffRequest()
    {
        rtcStartWithTemp(&m_inst, &m_cfg, 2050);
        // Dropping the writes made during the start makes first() below the write that the request
        // caused.
        host().clearRecords();
        // 2 is binary 10, so bit 0 is 0 and the request means off, although the value is not zero.
        rtcWrite(&m_inst, RIO_ON_OFF_REQ, 2); // bit 0 counts
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ON_OFF)), 0);
        QVERIFY(host().writesOf(RIO_ON_OFF).first().boSend);
        QCOMPARE(int(m_inst.sMode.ucState), int(RTC_STATE_OFF));
    }

    // Presence and override comfort use the comfort set point, so the flag survives. The eco row
    // shows a real reset and not a new comparison: 2150 also lies above the eco set point 1800,
    // yet the flag has to be 0.
    void setpointReachedReset_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("reached");
        QTest::newRow("comfort to eco resets") << "12=3" << 0;
        QTest::newRow("comfort to presence keeps") << "15=1" << 1;
        QTest::newRow("comfort to override comfort keeps") << "13=1" << 1;
        QTest::newRow("comfort to window resets") << "14=1" << 0;
    }
    void setpointReachedReset()
    {
        QFETCH(QString, script);
        QFETCH(int, reached);
        // 21.50 degC in heating comfort at 21.00 degC: reached
        rtcStartWithTemp(&m_inst, &m_cfg, 2150);
        // The flag must be 1 before the script runs, or the rows that expect 0 would pass without
        // any reset.
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_SETPOINTTEMP_REACHED)), 1);
        play(&m_inst, script);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_SETPOINTTEMP_REACHED)), reached);
    }

    // A request of 0 has to change the direction, write the switch-over object exactly once with
    // sending on, and renew the set point, all within the same call.
    void switchOverByRequestWritesOnce()
    {
        m_cfg.ucConfig2 = 0x40 | 0x01;
        rtcStartWithTemp(&m_inst, &m_cfg, 2050);
        QCOMPARE(int(m_inst.sMode.ucHeatCool), 1);
        host().clearRecords();
        rtcWrite(&m_inst, RIO_SWITCH_HEATING_COOLING_REQ, 0);
        QCOMPARE(int(m_inst.sMode.ucHeatCool), 0);
        const QList<RtcWrite> w = host().writesOf(RIO_SWITCH_HEATING_COOLING);
        QCOMPARE(w.size(), 1);
        QCOMPARE(int(w.first().value.ucValue), 0);
        QVERIFY(w.first().boSend);
        // Cooling comfort 24.00 degC is the set point now.
        QCOMPARE(rtcI16Of(&m_inst, RIO_CURRENT_SETPOINT), int16_t(2400));
    }

    // The protection limits outrank the requested direction, and the limit itself counts: 700
    // already forces heating although the object asks for cooling. Between the limits the object
    // decides.
    void switchOverByRequestProtection_data()
    {
        QTest::addColumn<int>("temp");
        QTest::addColumn<int>("switchValue");
        QTest::addColumn<int>("direction");
        // frost protection 7.00 degC, heat protection 35.00 degC
        QTest::newRow("frost forces heating") << 600 << 0 << 1;
        QTest::newRow("at frost forces heating") << 700 << 0 << 1;
        QTest::newRow("heat forces cooling") << 3600 << 1 << 0;
        QTest::newRow("between follows object, cooling") << 2000 << 0 << 0;
        QTest::newRow("between follows object, heating") << 2000 << 1 << 1;
    }
    void switchOverByRequestProtection()
    {
        QFETCH(int, temp);
        QFETCH(int, switchValue);
        QFETCH(int, direction);
        m_cfg.ucConfig2 = 0x40 | 0x01;
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        // The request comes first, while 20.00 degC lies between the limits, so the direction
        // follows it. The temperature written next must then make the controller decide again.
        rtcWrite(&m_inst, RIO_SWITCH_HEATING_COOLING_REQ, switchValue);
        rtcWrite(&m_inst, RIO_LOCAL_TEMPERATURE, temp);
        QCOMPARE(int(m_inst.sMode.ucHeatCool), direction);
    }

    // The direction changes only at or beyond the set point of the other side. At 2200 or 2300
    // neither 2100 nor 2400 is reached, so the old direction stays and the controller does not
    // swing between heating and cooling.
    void deadBand_data()
    {
        QTest::addColumn<int>("temp");
        QTest::addColumn<int>("startDirection");
        QTest::addColumn<int>("direction");
        // heating comfort 21.00, cooling comfort 24.00 degC
        QTest::newRow("at heating set point") << 2100 << 0 << 1;
        QTest::newRow("in the dead band keeps cooling") << 2200 << 0 << 0;
        QTest::newRow("in the dead band keeps heating") << 2300 << 1 << 1;
        QTest::newRow("at cooling set point") << 2400 << 1 << 0;
    }
    void deadBand()
    {
        QFETCH(int, temp);
        QFETCH(int, startDirection);
        QFETCH(int, direction);
        m_cfg.ucConfig2 = static_cast<u_int8_t>(startDirection); // automatic switch-over
        // 2250 lies inside the dead band, so the start direction survives the first temperature. A
        // start value outside it could switch over before the temperature under test is written.
        rtcStartWithTemp(&m_inst, &m_cfg, 2250);
        QCOMPARE(int(m_inst.sMode.ucHeatCool), startDirection);
        rtcWrite(&m_inst, RIO_LOCAL_TEMPERATURE, temp);
        QCOMPARE(int(m_inst.sMode.ucHeatCool), direction);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_SWITCH_HEATING_COOLING)), direction);
    }

    // Switching to cooling clears the heating stages and sends their value 0 at once.
    void switchToCoolingClearsHeating()
    {
        m_cfg.ucConfig2 = 0x01;
        rtcStartWithTemp(&m_inst, &m_cfg, 2000);
        // P = (2100 - 2000) x 255 / 200 = 127.5, truncated to 127. A value above 0 is needed here
        // so that the 0 after the switch-over proves something.
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), 127);
        host().clearRecords();
        rtcWrite(&m_inst, RIO_LOCAL_TEMPERATURE, 2600);
        QCOMPARE(int(m_inst.sMode.ucHeatCool), 0);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_HEATING)), 0);
        QCOMPARE(m_inst.sControl.aslIntegral[RTC_STAGE_HEATING], 0);
        // cooling: P = (2600 - 2400) x 255 / 200 = 255
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_ACTUATING_VALUE_COOLING)), 255);
    }

    // Comparing the rows shows the bits. In the first word 0x20 goes with heating and 0x40 with no
    // demand, and the low bits hold 1 comfort, 2 standby or 4 eco: eco is 0x20 + 0x40 + 0x04 =
    // 0x64. In the second word 0x0100 goes with heating and 0x0002 with no demand.
    void statusWords_data()
    {
        QTest::addColumn<int>("temp");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("hvac");
        QTest::addColumn<int>("rhcc");
        // 20.00 degC below 21.00: heating demand (P = 127) in comfort
        QTest::newRow("comfort heating demand") << 2000 << QString() << 0x21 << 0x0100;
        // 22.00 degC above the set point: no demand
        QTest::newRow("comfort heating no demand") << 2200 << QString() << 0x61 << 0x0102;
        // eco 18.00 and standby 19.00 degC lie below the room: no demand
        QTest::newRow("eco") << 2000 << "12=3" << 0x64 << 0x0102;
        QTest::newRow("override standby") << 2000 << "13=2" << 0x62 << 0x0102;
        // The alert sets 0x10 and 0x1000 although it does not change the state while heating: the
        // low bits still say comfort.
        QTest::newRow("dew point") << 2000 << "30=1" << 0x31 << 0x1100;
        // 4.00 degC below the frost alarm 5.00 degC
        QTest::newRow("frost alarm") << 400 << QString() << 0xA1 << 0x2100;
        // 41.00 degC above the overheat alarm 40.00 degC, cooling with demand
        QTest::newRow("overheat, cooling") << 4100 << "19=0" << 0x01 << 0x4000;
    }
    void statusWords()
    {
        QFETCH(int, temp);
        QFETCH(QString, script);
        QFETCH(int, hvac);
        QFETCH(int, rhcc);
        rtcStartWithTemp(&m_inst, &m_cfg, temp);
        play(&m_inst, script);
        QCOMPARE(int(rtcU8Of(&m_inst, RIO_HVAC_STATUS)), hvac);
        QCOMPARE(int(RTC_GetDataPointValue(&m_inst, RIO_RHCC_STATUS).usValue), rhcc);
    }
};

// No application object is created, so no event loop runs. The moc include below is needed because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_APPLESS_MAIN(TstRtcModes)
#include "tst_rtc_modes.moc"
