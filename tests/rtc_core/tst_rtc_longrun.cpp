// Days of a simulated room: the controller reaches its set point and holds it.

#include "rtc_core/RtcRoomSim.h"
#include "rtc_core/RtcTestHost.h"

#include <QtTest>

class TstRtcLongRun : public QObject
{
    Q_OBJECT

private slots:
    void init() { RtcTestHost::get().reset(); }

    void holdsSetpoint_data()
    {
        QTest::addColumn<int>("config");
        QTest::addColumn<double>("startRoom");
        QTest::addColumn<double>("outdoorMean");
        QTest::addColumn<double>("band");
        // Two-point: the room stays within the hysteresis of 0.5 K, plus what the room
        // moves in the minute between two sensor values (at most 0.15 K at full power).
        QTest::newRow("two-point heating, winter") << 0 << 15.0 << 0.0 << 0.5 + RtcRoomSim::kActuatorKPerMin;
        QTest::newRow("two-point cooling, summer") << 1 << 30.0 << 32.0 << 0.5 + RtcRoomSim::kActuatorKPerMin;
        // PI: settles to within 0.2 K of its set point.
        QTest::newRow("PI heating, winter") << 2 << 15.0 << 0.0 << 0.2;
    }
    void holdsSetpoint()
    {
        QFETCH(int, config);
        QFETCH(double, startRoom);
        QFETCH(double, outdoorMean);
        QFETCH(double, band);
        const RTC_Config_t cfg = config == 0 ? rtcSimTwoPointHeating()
            : config == 1                    ? rtcSimTwoPointCooling()
                                             : rtcSimPiHeating();
        RtcRoomSim sim(cfg, startRoom);
        // three days, the outdoor air swinging by 4 K over each day
        sim.run(3 * 1440, outdoorMean, 4.0);
        const QList<RtcRoomSample>& samples = sim.samples();
        const double dSetpoint = samples.last().dSetpoint;
        QCOMPARE(dSetpoint, config == 1 ? 24.0 : 21.0);
        // settled after the first six hours
        double dMin = 1e9, dMax = -1e9;
        for (const RtcRoomSample& s : samples) {
            if (s.iMinute < 360)
                continue;
            QCOMPARE(s.dSetpoint, dSetpoint);
            dMin = qMin(dMin, s.dRoom);
            dMax = qMax(dMax, s.dRoom);
        }
        qInfo("room between %.2f and %.2f degC around %.2f degC", dMin, dMax, dSetpoint);
        QVERIFY2(dMin >= dSetpoint - band, qPrintable(QString::number(dMin)));
        QVERIFY2(dMax <= dSetpoint + band, qPrintable(QString::number(dMax)));
        // it does control: a two-point stage switches, a PI valve stays part-open
        int iOn = 0, iPartOpen = 0, iSettled = 0;
        for (const RtcRoomSample& s : samples) {
            const int iValue = s.iHeating + s.iCooling;
            iOn += iValue > 0;
            if (s.iMinute >= 360) {
                ++iSettled;
                iPartOpen += iValue > 0 && iValue < 255;
            }
        }
        if (config == 2)
            QCOMPARE(iPartOpen, iSettled);
        else
            QVERIFY(iOn > samples.size() / 10 && iOn < samples.size() * 9 / 10);
    }
};

QTEST_APPLESS_MAIN(TstRtcLongRun)
#include "tst_rtc_longrun.moc"
