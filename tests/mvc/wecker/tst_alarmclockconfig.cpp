// The alarm clock's record 0xC01B as the model reads it, the record writer, and the keys that
// change the weekdays.
#include <QtTest>

#include "mvc/wecker/tst_alarmclocksupport.h"
#include "support/LogCapture.h"
#include "util/LuSettings.h"

using namespace AlarmTest;

// Each test builds an alarm clock model from an sRecord_t through create() and reads it back
// through getters, keys and data points. The first two tests check how record fields are decoded
// and limited, down to the raw bytes. The others write weekday keys with set() and read them with
// get(), with the weekday as selector. The fixture m_fx carries the environment between init() and
// cleanup(), so a model pointer must not be used beyond the test that created it.
class TestAlarmClockConfig : public QObject
{
    Q_OBJECT
    FnTest::Fixture m_fx;

private slots:
    void initTestCase() { m_fx.initTestCase(); }
    // Settings and the persistent file are cleared before setUp(), because this runs before every
    // data row and weekday values stored by one row would otherwise be there for the next.
    void init()
    {
        resetPersistentSettings();
        QFile::remove(strGetPersistentPath());
        m_fx.setUp();
    }
    void cleanup() { m_fx.tearDown(); }

    // The selector is the low four bits of cfg: 0x97 gives 7, 0x0B gives 11, which is above the
    // last valid 7 and becomes 8. A lead time is given in minutes and capped at 359, so 400 reads
    // as 05:59. A valueType of -1 means that the two value data points must be missing.
    void reader_data()
    {
        QTest::addColumn<int>("cfg");
        QTest::addColumn<int>("snd");
        QTest::addColumn<int>("hurryAhead");
        QTest::addColumn<uint>("selector");
        QTest::addColumn<uint>("sound");
        QTest::addColumn<QTime>("leadTime");
        QTest::addColumn<int>("valueType");
        QTest::newRow("switch, sound 2, 15 min") << 0x00 << 2 << 15 << 0u << 2u << QTime(0, 15) << int(eDPT_Switch);
        QTest::newRow("sound 9 taken as 7") << 0x04 << 9 << 15 << 4u << 7u << QTime(0, 15) << int(eDPT_u8_t);
        QTest::newRow("lead 400 min taken as 359")
            << 0x03 << 1 << 400 << 3u << 1u << QTime(5, 59) << int(eDPT_Scene_Control);
        QTest::newRow("temperature, top bits ignored")
            << 0x97 << 0 << 359 << 7u << 0u << QTime(5, 59) << int(eDPT_KNX_Float);
        QTest::newRow("selector 11 stored as 8") << 0x0B << 1 << 0 << 8u << 1u << QTime(0, 0) << -1;
    }
    void reader()
    {
        QFETCH(int, cfg);
        QFETCH(int, snd);
        QFETCH(int, hurryAhead);
        QFETCH(uint, selector);
        QFETCH(uint, sound);
        QFETCH(QTime, leadTime);
        QFETCH(int, valueType);
        sRecord_t r;
        r.cfg = u8_t(cfg);
        r.snd = u8_t(snd);
        r.hurryAhead = u16_t(hurryAhead);
        // The mark is taken before create() because the error about a wrong data point type is
        // logged while the model is being built.
        const qint64 mark = LogCapture::mark();
        M* pModel = create(m_fx, r);
        QVERIFY(pModel);
        QCOMPARE(pModel->u32DptType(), selector);
        QCOMPARE(get(pModel, M::enKeyDptType).toUInt(), selector);
        QCOMPARE(pModel->u32Sound(), sound);
        // The getter returns minutes; added to midnight as seconds they become a QTime, so 359 *
        // 60 = 21540 s compares as 05:59.
        QCOMPARE(QTime(0, 0).addSecs(60 * pModel->u16HurryAhead()), leadTime);
        // The acknowledge and snooze data points exist for every selector in the table, while the
        // two value data points depend on a valid one.
        QVERIFY(pModel->ExistsDataPoint(M::cDptQuittierung, false));
        QVERIFY(pModel->ExistsDataPoint(M::cDptSnooze, false));
        QCOMPARE(pModel->ExistsDataPoint(M::cDptWert, false), valueType >= 0);
        QCOMPARE(pModel->ExistsDataPoint(M::cDptWertVoreilend, false), valueType >= 0);
        // Starting from eDPT_ListEnd keeps an output that was not written from matching the
        // expected type.
        DPTTyp_t typ = eDPT_ListEnd;
        if (valueType >= 0) {
            QVERIFY(pModel->getDataPointType(M::cDptWert, typ));
            QCOMPARE(int(typ), valueType);
            QVERIFY(pModel->getDataPointType(M::cDptWertVoreilend, typ));
            QCOMPARE(int(typ), valueType);
        }
        // The invalid selector is reported once, although two data points are left out because of
        // it. The number in the text is the replaced selector 8, not the 11 from the record.
        QCOMPARE(LogCapture::count(mark, enLogItemAlarmClock, enLogModeError,
                                   QStringLiteral("ERROR: wrong type of data point: 8 ")),
                 valueType >= 0 ? 0 : 1);
    }

    // What the writer puts into the record comes back out of the reader.
    void roundTrip()
    {
        // Every field gets a different value, so that two swapped fields would show up in the
        // bytes.
        sRecord_t r;
        r.cfg = 0x15;
        r.snd = 6;
        r.autoBase = 10;
        r.autoMult = 6;
        r.snoozeBase = 2;
        r.snoozeMult = 200;
        r.hurryAhead = 90;
        r.gui = 812;
        r.pos = 5;
        const QByteArray bytes = record(r);
        QCOMPARE(bytes.size(), int(M::GetConfigSize()));
        // Values of two bytes stand with the high byte first: the lead time 90 is 005a and the GUI
        // id 812 is 032c. The size check before it ties this length of 17 bytes to what the model
        // expects of a record.
        QCOMPARE(bytes.toHex(), QByteArray("c01b15060a0602c8005a0005032c01f405"));
        M* pModel = create(m_fx, r);
        QVERIFY(pModel);
        QCOMPARE(pModel->GetFunctionCode(), FunctionCode_t(0xC01B));
        QCOMPARE(pModel->GetGuiId(), GuiId_t(812));
        QCOMPARE(pModel->GetParentGuiId(), GuiId_t(FnTest::cListId));
        QCOMPARE(pModel->u32DptType(), 5u);
        QCOMPARE(pModel->u32Sound(), 6u);
        // Both durations fit multiplier * 5 shifted left by the base: 6 * 5 << 10 is 30720 here,
        // and 200 * 5 << 2 is 4000 for the snooze time.
        QCOMPARE(pModel->u32AutoDeactivateTime(), 30u << 10);
        QCOMPARE(pModel->u32SnoozeTime(), 1000u << 2);
        QCOMPARE(pModel->u16HurryAhead(), u16_t(90));
    }

    void activeDaysMask_data()
    {
        QTest::addColumn<uint>("mask");
        QTest::newRow("Monday and Sunday") << 0x41u;
        QTest::newRow("Tuesday to Saturday") << 0x3Eu;
        QTest::newRow("none") << 0u;
    }
    // Bit 0 is Monday and bit 6 is Sunday. The complement is written first, for 0x41 that is 0x3E,
    // so the second write has to flip all seven flags, both on and off.
    void activeDaysMask()
    {
        QFETCH(uint, mask);
        M* pModel = create(m_fx);
        QVERIFY(pModel);
        set(pModel, M::enKeyActiveDays, 0x7Fu ^ mask);
        set(pModel, M::enKeyActiveDays, mask);
        for (int d = 0; d < enWeekDayCount; ++d)
            QCOMPARE(pModel->weekDay(d).boAlarmClockActive, (mask & (1u << d)) != 0);
        QCOMPARE(get(pModel, M::enKeyActiveDays).toUInt(), mask);
        // One active day is enough to enable the alarm clock, even though no wake-up time was set
        // here.
        QCOMPARE(pModel->boAlarmClockEnabled(), mask != 0);
    }

    // Wednesday's settings go to the active days; the active flags stay as they are.
    void copyToActiveDays()
    {
        // The mask 0x11 is Monday and Friday. Wednesday is the source without being active itself,
        // and Tuesday gets a time of its own to show that an inactive day is not overwritten.
        M* pModel = create(m_fx);
        QVERIFY(pModel);
        set(pModel, M::enKeyActiveDays, 0x11u);
        set(pModel, M::enKeyWakeUpTime, QTime(6, 45), enWednesday);
        set(pModel, M::enKeySoundActive, true, enWednesday);
        set(pModel, M::enKeyActions, 0x0Du, enWednesday);
        set(pModel, M::enKeyReleaseValue, 77u, enWednesday);
        set(pModel, M::enKeySnoozeValue, 78u, enWednesday);
        set(pModel, M::enKeyDeactivateValue, 79u, enWednesday);
        set(pModel, M::enKeyHurryAheadValue, 80u, enWednesday);
        set(pModel, M::enKeyHurryAheadTime, QTime(0, 20), enWednesday);
        set(pModel, M::enKeyWakeUpTime, QTime(9, 0), enTuesday);
        set(pModel, M::enKeyCopyToActiveDays, uint(enWednesday));

        for (int d : {int(enMonday), int(enFriday)}) {
            QCOMPARE(get(pModel, M::enKeyWakeUpTime, d).toTime(), QTime(6, 45));
            QCOMPARE(get(pModel, M::enKeySoundActive, d).toBool(), true);
            QCOMPARE(get(pModel, M::enKeyActions, d).toUInt(), 0x0Du);
            QCOMPARE(get(pModel, M::enKeyReleaseValue, d), QVariant(77u));
            QCOMPARE(get(pModel, M::enKeySnoozeValue, d), QVariant(78u));
            QCOMPARE(get(pModel, M::enKeyDeactivateValue, d), QVariant(79u));
            QCOMPARE(get(pModel, M::enKeyHurryAheadValue, d), QVariant(80u));
            QCOMPARE(get(pModel, M::enKeyHurryAheadTime, d).toTime(), QTime(0, 20));
        }
        // The copy must not carry over Wednesday's cleared active flag, otherwise Monday and
        // Friday would be switched off.
        QCOMPARE(get(pModel, M::enKeyActiveDays).toUInt(), 0x11u);
        QCOMPARE(get(pModel, M::enKeyWakeUpTime, enTuesday).toTime(), QTime(9, 0));
        QCOMPARE(get(pModel, M::enKeyWakeUpTime, enWednesday).toTime(), QTime(6, 45));
        QCOMPARE(get(pModel, M::enKeyActions, enThursday).toUInt(), 0u);
    }

    // A weekday outside 0..6 from a caller is logged and changes nothing.
    void badWeekDay_data()
    {
        QTest::addColumn<int>("sel");
        QTest::newRow("7") << 7;
        QTest::newRow("-1") << -1;
    }
    void badWeekDay()
    {
        QFETCH(int, sel);
        M* pModel = create(m_fx);
        QVERIFY(pModel);
        const qint64 mark = LogCapture::mark();
        set(pModel, M::enKeyWakeUpTime, QTime(6, 0), sel);
        QVERIFY(!get(pModel, M::enKeyWakeUpTime, sel).isValid());
        // Two records are expected because the write and the read are each rejected. The read also
        // answers with an invalid QVariant.
        QCOMPARE(LogCapture::count(mark, enLogItemAlarmClock, enLogModeError,
                                   QStringLiteral("ERROR: QLuAlarmClockModel: key 11101 with weekday %1 (0..6); ignored")
                                       .arg(sel)),
                 2);
        for (int d = 0; d < enWeekDayCount; ++d)
            QVERIFY(!pModel->weekDay(d).wakeUpTime.isValid());
    }
};

// The macro supplies main(). The moc file is included after it because the Q_OBJECT class is
// defined in this .cpp and not in a header.
QTEST_MAIN(TestAlarmClockConfig)
#include "tst_alarmclockconfig.moc"
