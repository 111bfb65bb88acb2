/*
 * Feeds raw bus telegrams to QLuBasicDataPoint and checks the outcome: the decoded value, the
 * refusal, the log records and which subscribers are told. A test hangs a data point on a
 * DptTestModel with channel 12 and hands it a QGUIDataPointEvent through setValue(). Qt Test calls
 * a slot ending in _data first and then runs the matching slot once per table row. Log checks
 * count records written after a LogCapture::mark(), so capturing has to be installed before
 * runDptReceiveTests() is called, as main() does. LuClock is pinned for the whole class because
 * incomplete date telegrams are filled up from it.
 */
#include <QTest>

#include "ipc/dpt/LuDPT.h"
#include "support/DptTestModel.h"
#include "support/LogCapture.h"
#include "util/LuClock.h"

// Registers the enum with the meta type system, so that addColumn() and QFETCH() can carry it
// through the tables below.
Q_DECLARE_METATYPE(DPTTyp_t)

namespace {
// Incomplete telegrams take their lacking parts from this moment, so its date and time differ from
// the 2024-02-29 13:45:30 most rows send. The year matters as well: 2025 has no 29 February, and
// the row "datetime no year on 29 Feb" is refused for that reason.
const QDateTime FixedNow(QDate(2025, 6, 15), QTime(10, 20, 30));

// Takes int so that rows can write 0xFF, which would be a narrowing error in a list of signed
// char. Each value keeps its low eight bits only.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// A time telegram carries no date, yet the data point holds a QDateTime, so the expected value is
// the sent time on the pinned day.
QDateTime today(const QTime& time)
{
    return QDateTime(FixedNow.date(), time);
}
}

// The slots run in the order declared here, with initTestCase() before the first and
// cleanupTestCase() after the last. Because Q_OBJECT stands in a .cpp file, the moc output has to
// be included at its end.
class DptReceiveTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void decode_data();
    void decode();
    void refusedBytesAreLogged_data();
    void refusedBytesAreLogged();
    void knxFloatNoValueKeepsOldValue();
    void wrongIndexIsRefused();
    void notWritableFromBus();
    void emptyEventIsAConfirmation();
    void firstReceivedValueIsAlwaysTold();
    void publishAlwaysTellsUnchangedValues();
};

void DptReceiveTest::initTestCase()
{
    // The clock is set but keeps running, which is why rows with a "now" part need a tolerance.
    LuClock::setCurrentDateTime(FixedNow);
}

void DptReceiveTest::cleanupTestCase()
{
    // The other test classes run in the same process after this one and would otherwise inherit
    // the shifted clock.
    LuClock::setOffsetMSecs(0);
}

// The value's QVariant type counts as well as its number: unsigned types expect uint, signed ones
// int, both float types double. Refused rows leave "expected" invalid, because decode() then
// compares with the value held before.
void DptReceiveTest::decode_data()
{
    QTest::addColumn<DPTTyp_t>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVariant>("expected");
    // Seconds a "now" part may have moved on while the test ran.
    QTest::addColumn<int>("tolerance");

    QTest::newRow("u8 255") << eDPT_u8_t << bytes({0xFF}) << true << QVariant(255u) << 0;
    QTest::newRow("u8 of 2 bytes") << eDPT_u8_t << bytes({0x01, 0x02}) << false << QVariant() << 0;
    QTest::newRow("i8 -128") << eDPT_i8_t << bytes({0x80}) << true << QVariant(-128) << 0;
    // Sign bit, four exponent bits, eleven mantissa bits: 0x0C1A has exponent 1 and mantissa 0x41A
    // = 1050, so 0.01 * 1050 * 2 = 21.0.
    QTest::newRow("knx float 21") << eDPT_KNX_Float << bytes({0x0C, 0x1A}) << true << QVariant(21.0) << 0;
    // A set sign bit makes the mantissa two's complement: 0x79C = 1948, less 2048 is -100, and
    // 0.01 * -100 = -1.0.
    QTest::newRow("knx float -1") << eDPT_KNX_Float << bytes({0x87, 0x9C}) << true << QVariant(-1.0) << 0;
    QTest::newRow("knx float of 3 bytes") << eDPT_KNX_Float << bytes({0x0C, 0x1A, 0}) << false << QVariant() << 0;
    // The high byte comes first: 0x01 * 256 + 0x02 = 258.
    QTest::newRow("u16 258") << eDPT_u16_t << bytes({0x01, 0x02}) << true << QVariant(258u) << 0;
    QTest::newRow("u16 of 3 bytes") << eDPT_u16_t << bytes({0x01, 0x02, 0x03}) << false << QVariant() << 0;
    QTest::newRow("i16 -2") << eDPT_i16_t << bytes({0xFF, 0xFE}) << true << QVariant(-2) << 0;
    QTest::newRow("float 21") << eDPT_Float << bytes({0x41, 0xA8, 0, 0}) << true << QVariant(21.0) << 0;
    // The length is right here; the value itself is refused, as NaN can neither be shown nor
    // compared with limits.
    QTest::newRow("float NaN") << eDPT_Float << bytes({0x7F, 0xC0, 0, 0}) << false << QVariant() << 0;
    QTest::newRow("float of 2 bytes") << eDPT_Float << bytes({0x41, 0xA8}) << false << QVariant() << 0;
    QTest::newRow("u32 max") << eDPT_u32_t << bytes({0xFF, 0xFF, 0xFF, 0xFF}) << true << QVariant(4294967295u) << 0;
    QTest::newRow("i32 min") << eDPT_i32_t << bytes({0x80, 0, 0, 0}) << true
                             << QVariant(std::numeric_limits<int>::min()) << 0;
    QTest::newRow("switch 0") << eDPT_Switch << bytes({0x00}) << true << QVariant(false) << 0;
    QTest::newRow("switch 1") << eDPT_Switch << bytes({0x01}) << true << QVariant(true) << 0;
    // The byte is not masked to its lowest bit, so 2 is refused instead of being read as false.
    QTest::newRow("switch 2") << eDPT_Switch << bytes({0x02}) << false << QVariant() << 0;
    // The raw byte is stored as 128 and not turned into a percentage.
    QTest::newRow("scaling raw byte") << eDPT_Scaling << bytes({0x80}) << true << QVariant(128u) << 0;
    QTest::newRow("scene 5") << eDPT_Scene_Control << bytes({0x05}) << true << QVariant(5u) << 0;
    // Text ends at the first zero byte, so the 0x43 behind it is dropped. The next row shows that
    // the zero may be missing altogether.
    QTest::newRow("text up to zero") << eDPT_Text << bytes({0x41, 0x42, 0x00, 0x43}) << true
                                     << QVariant(QStringLiteral("AB")) << 0;
    QTest::newRow("text without zero") << eDPT_Text << QByteArray("abc") << true << QVariant(QStringLiteral("abc"))
                                       << 0;
    // Bytes are read as Latin-1, where 0xE4 is one letter; read as UTF-8 the same bytes would be
    // malformed.
    QTest::newRow("text latin-1") << eDPT_Text << bytes({0x4D, 0xE4, 0x72, 0x7A}) << true
                                  << QVariant(QStringLiteral("M\u00E4rz")) << 0;
    // The top three bits of the first byte hold the weekday: 0x6D is weekday 3 and hour 0x0D = 13,
    // followed by 0x2D = 45 and 0x1E = 30.
    QTest::newRow("time 13:45:30, weekday ignored")
        << eDPT_Time << bytes({0x6D, 0x2D, 0x1E}) << true << QVariant(today(QTime(13, 45, 30))) << 0;
    QTest::newRow("time hour 24") << eDPT_Time << bytes({0x18, 0, 0}) << false << QVariant() << 0;
    QTest::newRow("time of 4 bytes") << eDPT_Time << bytes({0x0D, 0x2D, 0x1E, 0}) << false << QVariant() << 0;
    // Day, month and a two-digit year: 0x18 = 24 gives 2024, while 0x63 = 99 in the next row gives
    // 1999. 2024 is a leap year, so the 29th is a real date.
    QTest::newRow("date 2024-02-29") << eDPT_Date << bytes({0x1D, 0x02, 0x18}) << true << QVariant(QDate(2024, 2, 29))
                                     << 0;
    QTest::newRow("date 1999-12-31") << eDPT_Date << bytes({0x1F, 0x0C, 0x63}) << true << QVariant(QDate(1999, 12, 31))
                                     << 0;
    QTest::newRow("date 1999-02-29") << eDPT_Date << bytes({0x1D, 0x02, 0x63}) << false << QVariant() << 0;
    QTest::newRow("date year 100") << eDPT_Date << bytes({0x01, 0x01, 0x64}) << false << QVariant() << 0;
    // The year counts from 1900 here: 0x7C = 124 gives 2024. Month, day, hour, minute and second
    // follow, then two bytes of which the first holds the flags the rows below vary.
    QTest::newRow("datetime") << eDPT_DateTime << bytes({0x7C, 0x02, 0x1D, 0x0D, 0x2D, 0x1E, 0x24, 0x00}) << true
                              << QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30))) << 0;
    // A longer telegram is accepted and the surplus ignored, unlike the types above, which refuse
    // an extra byte. Fewer than eight bytes are refused.
    QTest::newRow("datetime of 9 bytes reads 8")
        << eDPT_DateTime << bytes({0x7C, 0x02, 0x1D, 0x0D, 0x2D, 0x1E, 0x24, 0x00, 0xAA}) << true
        << QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30))) << 0;
    QTest::newRow("datetime of 7 bytes") << eDPT_DateTime << bytes({0x7C, 0x02, 0x1D, 0x0D, 0x2D, 0x1E, 0x24}) << false
                                         << QVariant() << 0;
    QTest::newRow("datetime fault") << eDPT_DateTime << bytes({0x7C, 0x02, 0x1D, 0x0D, 0x2D, 0x1E, 0x80, 0x00}) << false
                                    << QVariant() << 0;
    // Flag 0x02 makes the sent 13:45:30 count for nothing: the date stays and the time comes from
    // the clock, up to two seconds later than FixedNow.
    QTest::newRow("datetime no time") << eDPT_DateTime << bytes({0x7C, 0x02, 0x1D, 0x0D, 0x2D, 0x1E, 0x02, 0x00})
                                      << true << QVariant(QDateTime(QDate(2024, 2, 29), FixedNow.time())) << 2;
    QTest::newRow("datetime 24:30:00") << eDPT_DateTime << bytes({0x7C, 0x02, 0x1D, 0x18, 0x1E, 0x00, 0x00, 0x00})
                                       << false << QVariant() << 0;
    // Hour 24 is let through with zero minutes and seconds, and then stands for the current time.
    // The row before, 24:30:00, is refused.
    QTest::newRow("datetime 24:00:00 is now")
        << eDPT_DateTime << bytes({0x7C, 0x02, 0x1D, 0x18, 0x00, 0x00, 0x00, 0x00}) << true
        << QVariant(QDateTime(QDate(2024, 2, 29), FixedNow.time())) << 2;
    // Flag 0x08 replaces month and day from the clock but keeps the sent year, so the result is
    // 2024-06-15 and not 2025-06-15.
    QTest::newRow("datetime no date") << eDPT_DateTime << bytes({0x7C, 0x02, 0x1D, 0x0D, 0x2D, 0x1E, 0x08, 0x00})
                                      << true << QVariant(QDateTime(QDate(2024, 6, 15), QTime(13, 45, 30))) << 0;
    // 30 February is handled like a missing date instead of being refused: the year 2024 stays,
    // month and day come from the clock.
    QTest::newRow("datetime impossible date is today")
        << eDPT_DateTime << bytes({0x7C, 0x02, 0x1E, 0x0D, 0x2D, 0x1E, 0x00, 0x00}) << true
        << QVariant(QDateTime(QDate(2024, 6, 15), QTime(13, 45, 30))) << 0;
    // Flag 0x10 drops the sent year 2024 in favour of the clock's 2025; 1 March exists in both.
    QTest::newRow("datetime no year") << eDPT_DateTime << bytes({0x7C, 0x03, 0x01, 0x0D, 0x2D, 0x1E, 0x10, 0x00})
                                      << true << QVariant(QDateTime(QDate(2025, 3, 1), QTime(13, 45, 30))) << 0;
    QTest::newRow("relative dimming type has no decoder")
        << eDPT_Control_Dimming << bytes({0x09}) << false << QVariant() << 0;
}

void DptReceiveTest::decode()
{
    QFETCH(DPTTyp_t, type);
    QFETCH(QByteArray, data);
    QFETCH(bool, ok);
    QFETCH(QVariant, expected);
    QFETCH(int, tolerance);

    DptTestModel model(12, 305);
    auto* pDpt = new QLuBasicDataPoint(&model, QStringLiteral("Obj"), EMIB::eDptOpFlagWrite, 2, type, false);
    const QVariant before = pDpt->getValue();
    QGUIDataPointEvent event(12, 2, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, data, 0x10);
    QCOMPARE(pDpt->setValue(&event), ok);
    if (!ok) {
        // A refused telegram must leave the old value untouched, whatever the decoder had read
        // before it gave up.
        QCOMPARE(pDpt->getValue(), before);
        return;
    }
    const QVariant value = pDpt->getValue();
    // Checked apart from the value, because QVariant compares numbers across types: 255 as int
    // would equal 255u and hide a wrong type.
    QCOMPARE(value.typeId(), expected.typeId());
    // Both sides are rebuilt as UTC with the same date and time, so neither time zone nor a
    // daylight saving change enters the difference. It must not be negative, since the clock can
    // only have moved on after it was set.
    if (expected.typeId() == QMetaType::QDateTime) {
        // Compared as wall-clock readings: what the bus said and what the panel shows.
        const auto wall = [](const QDateTime& d) { return QDateTime(d.date(), d.time(), Qt::UTC); };
        QCOMPARE(value.toDateTime().date(), expected.toDateTime().date());
        const qint64 off = wall(expected.toDateTime()).secsTo(wall(value.toDateTime()));
        QVERIFY2(off >= 0 && off <= tolerance, qPrintable(value.toDateTime().toString()));
    } else {
        QCOMPARE(value, expected);
    }
}

// The texts are compared literally, so a change of wording in the data point has to be made here
// too. An empty decoderRecord means that no record of the decoder is checked; its mode is then
// unused.
void DptReceiveTest::refusedBytesAreLogged_data()
{
    QTest::addColumn<DPTTyp_t>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("decoderRecord");
    QTest::addColumn<int>("decoderMode");

    const QString dpt = QStringLiteral("'Obj' Ch: 12, Idx: 2");
    QTest::newRow("length only") << eDPT_u16_t << bytes({1, 2, 3}) << QString() << 0;
    QTest::newRow("NaN") << eDPT_Float << bytes({0x7F, 0xC0, 0, 0})
                         << QStringLiteral("Error: NaN beim Setzen des Datenpunktes Obj Index 2. Empfangener Wert ist "
                                           "kein gueltiger IEEE 754 float Wert.")
                         << int(enLogModeError);
    // The 29 is the number of the enum value, so renumbering DPTTyp_t breaks this row.
    QTest::newRow("unknown type")
        << eDPT_Control_Dimming << bytes({0x09})
        << QStringLiteral("Fehler beim Setzen des Datenpunktes %1. Unbekannter Datentyp 29").arg(dpt)
        << int(enLogModeError);
    QTest::newRow("time") << eDPT_Time << bytes({0x18, 0x05, 0x07})
                          << QStringLiteral("getTimeFromArray: wrong time: 24:05:07 (hh:mm:ss, Dpt: %1)").arg(dpt)
                          << int(enLogModeError);
    // The hour is padded with a blank and minutes and seconds with zeros, hence two spaces before
    // the 5. Minute 60 causes the refusal.
    QTest::newRow("time blank-padded hour") << eDPT_Time << bytes({0x05, 0x3C, 0x07})
                                            << QStringLiteral("getTimeFromArray: wrong time:  5:60:07 (hh:mm:ss, "
                                                              "Dpt: %1)")
                                                   .arg(dpt)
                                            << int(enLogModeError);
    QTest::newRow("date") << eDPT_Date << bytes({0x1D, 0x02, 0x63})
                          << QStringLiteral("getDateFromArray: wrong date: 1999.02.29 (yyyy.mm.dd, Dpt: %1)").arg(dpt)
                          << int(enLogModeError);
    QTest::newRow("date year")
        << eDPT_Date << bytes({0x01, 0x01, 0x64})
        << QStringLiteral("getDateFromArray: wrong date: year is 100 but max is 99 (Dpt: %1)").arg(dpt)
        << int(enLogModeError);
    // The fault bit is logged as a warning without naming the data point, although the telegram is
    // refused like the others.
    QTest::newRow("datetime fault") << eDPT_DateTime << bytes({0x7C, 2, 0x1D, 0x0D, 0x2D, 0x1E, 0x80, 0})
                                    << QStringLiteral("getDateTimeFromArray: Fault-Bit im EMIB-DPT-DateTime-Telegramm "
                                                      "gesetzt")
                                    << int(enLogModeWarning);
    QTest::newRow("datetime 24:30")
        << eDPT_DateTime << bytes({0x7C, 2, 0x1D, 0x18, 0x1E, 0, 0, 0})
        << QStringLiteral("getDateTimeFromArray: wrong time (hh:mm:ss): 24:30:00 (Dpt: %1)").arg(dpt)
        << int(enLogModeError);
    // The sent year 2024 is replaced by 2025, which has no 29 February. Such a telegram is
    // refused, whereas an impossible date with its own year falls back to today's month and day.
    QTest::newRow("datetime no year on 29 Feb")
        << eDPT_DateTime << bytes({0x7C, 2, 0x1D, 0x0D, 0x2D, 0x1E, 0x10, 0})
        << QStringLiteral("getDateTimeFromArray: wrong date/time: 2025.02.29 13:45:30 (yyyy.mm.dd hh:mm:ss, Dpt: %1)")
               .arg(dpt)
        << int(enLogModeError);
}

void DptReceiveTest::refusedBytesAreLogged()
{
    QFETCH(DPTTyp_t, type);
    QFETCH(QByteArray, data);
    QFETCH(QString, decoderRecord);
    QFETCH(int, decoderMode);

    DptTestModel model(12, 305);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), EMIB::eDptOpFlagWrite, 2, type, false);
    QGUIDataPointEvent event(12, 2, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, data, 0x10);
    const qint64 mark = LogCapture::mark();
    QVERIFY(!dpt.setValue(&event));
    if (!decoderRecord.isEmpty())
        QCOMPARE(LogCapture::count(mark, enLogItemDpt, decoderMode, decoderRecord), 1);
    // On top of the decoder's own record, a refusal writes this general one exactly once, with the
    // number of bytes received.
    const QString bytesRecord = QStringLiteral("Fehler beim Setzen des Datenpunktes 'Obj' Ch: 12, Idx: 2 (Model: "
                                               "DptTestModel, Id: 305). Anzahl der Daten %1 oder Daten selbst "
                                               "entsprechen nicht dem DPT")
                                    .arg(data.size());
    QCOMPARE(LogCapture::count(mark, enLogItemDpt, enLogModeError, bytesRecord), 1);
}

// 0x7FFF is the KNX float code for "no value". The event counts as handled, so setValue() returns
// true, but the old 21.0 stays, no subscriber is told and a warning is logged.
void DptReceiveTest::knxFloatNoValueKeepsOldValue()
{
    DptTestModel model(12, 305);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Temp"), EMIB::eDptOpFlagWrite, 3, eDPT_KNX_Float, false);
    DptTestController ctrl(&model);
    dpt.addSubscriber(&ctrl, 7);
    QGUIDataPointEvent first(12, 3, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, bytes({0x0C, 0x1A}), 0x10);
    QVERIFY(dpt.setValue(&first));
    // Forgets the notification for 21.0, so that the later isEmpty() speaks for the 0x7FFF
    // telegram alone.
    ctrl.keys.clear();
    const qint64 mark = LogCapture::mark();
    QGUIDataPointEvent noValue(12, 3, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, bytes({0x7F, 0xFF}), 0x10);
    QVERIFY(dpt.setValue(&noValue));
    QCOMPARE(dpt.getValue(), QVariant(21.0));
    QVERIFY(ctrl.keys.isEmpty());
    QCOMPARE(LogCapture::count(mark, enLogItemDpt, enLogModeWarning,
                               QStringLiteral("Warning: 0x7fff beim Setzen des Datenpunktes Temp Index 3. Empfangener "
                                              "Wert ist kein gueltiger KNX float Wert.")),
             1);
}

void DptReceiveTest::wrongIndexIsRefused()
{
    DptTestModel model(12, 305);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), EMIB::eDptOpFlagWrite, 2, eDPT_u8_t, false);
    // The event carries index 3 and the data point has index 2; channel, type and length all fit,
    // so nothing else can cause the refusal.
    QGUIDataPointEvent event(12, 3, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, bytes({0x05}), 0x10);
    const qint64 mark = LogCapture::mark();
    QVERIFY(!dpt.setValue(&event));
    QCOMPARE(dpt.getValue(), QVariant(0u));
    QCOMPARE(LogCapture::count(mark, enLogItemDpt, enLogModeError,
                               QStringLiteral("Fehler beim Setzen des Datenpunktes 'Obj' Index 2. event with wrong "
                                              "dpt-index: 3")),
             1);
}

void DptReceiveTest::notWritableFromBus()
{
    DptTestModel model(12, 305);
    // With the transmit flag alone the data point may send but not take values from the bus; that
    // needs eDptOpFlagWrite.
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), EMIB::eDptOpFlagTransmit, 2, eDPT_u8_t, false);
    QGUIDataPointEvent event(12, 2, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, bytes({0x05}), 0x10);
    const qint64 mark = LogCapture::mark();
    QVERIFY(!dpt.setValue(&event));
    QCOMPARE(dpt.getValue(), QVariant(0u));
    QCOMPARE(LogCapture::count(mark, enLogItemDpt, enLogModeError,
                               QStringLiteral("Fehler beim Setzen des Datenpunktes 'Obj' Index 2. DPT kann nicht von "
                                              "extern beschrieben werden")),
             1);
}

void DptReceiveTest::emptyEventIsAConfirmation()
{
    DptTestModel model(12, 305);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), EMIB::eDptOpFlagWrite, 2, eDPT_u8_t, false);
    DptTestController ctrl(&model);
    dpt.addSubscriber(&ctrl, 1);
    // An event without data brings no value: it is accepted, the value stays, no subscriber is
    // told and the data point is not busy afterwards. With data of a wrong length it would be
    // refused.
    QGUIDataPointEvent event(12, 2, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, QByteArray(), 0x14);
    QVERIFY(dpt.setValue(&event));
    QCOMPARE(dpt.getValue(), QVariant(0u));
    QVERIFY(ctrl.keys.isEmpty());
    QVERIFY(!dpt.boIsBusy());
}

// The first telegram is told even though its 0 equals the starting value, as subscribers could not
// know otherwise that the bus has answered. From then on only changes are told.
void DptReceiveTest::firstReceivedValueIsAlwaysTold()
{
    DptTestModel model(12, 305);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), EMIB::eDptOpFlagWrite, 2, eDPT_u8_t, false);
    DptTestController ctrl(&model);
    dpt.addSubscriber(&ctrl, 41);
    // The same controller subscribes twice but is told once per change, with the key of its first
    // subscription; 42 does not turn up below.
    dpt.addSubscriber(&ctrl, 42);
    QGUIDataPointEvent zero(12, 2, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, bytes({0x00}), 0x10);
    QVERIFY(dpt.setValue(&zero));
    QCOMPARE(ctrl.keys, QList<int>{41});
    QVERIFY(dpt.setValue(&zero));
    QCOMPARE(ctrl.keys, QList<int>{41});
    QGUIDataPointEvent five(12, 2, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, bytes({0x05}), 0x10);
    QVERIFY(dpt.setValue(&five));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    QCOMPARE(ctrl.keys, (QList<int>{41, 41}));
    // Removing the controller drops both subscriptions: if 42 had survived, the next telegram
    // would add a third key.
    dpt.removeSubscriber(&ctrl);
    QGUIDataPointEvent six(12, 2, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, bytes({0x06}), 0x10);
    QVERIFY(dpt.setValue(&six));
    QCOMPARE(ctrl.keys.size(), 2);
}

void DptReceiveTest::publishAlwaysTellsUnchangedValues()
{
    DptTestModel model(12, 305);
    // The last argument is what differs from the test above: with true, a repeated 0 is told a
    // second time.
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), EMIB::eDptOpFlagWrite, 2, eDPT_u8_t, true);
    DptTestController ctrl(&model);
    dpt.addSubscriber(&ctrl, 5);
    QGUIDataPointEvent zero(12, 2, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, bytes({0x00}), 0x10);
    QVERIFY(dpt.setValue(&zero));
    QVERIFY(dpt.setValue(&zero));
    QCOMPARE(ctrl.keys, (QList<int>{5, 5}));
}

// qExec() returns the number of failed tests, which main() adds to its exit code.
int runDptReceiveTests(int argc, char** argv)
{
    DptReceiveTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dptreceive.moc"
