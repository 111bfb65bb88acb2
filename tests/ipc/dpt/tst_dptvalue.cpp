/*
 * Checks the value side of QLuBasicDataPoint without any bus telegram: type ranges, limits, values
 * set by the program, coupling of two data points and operation flags. Values go in through
 * setValue(value, tell), where the second argument decides whether subscribers hear of them. A
 * value has to match the data point's QVariant type and then passes the limits, whose mode decides
 * between using, clamping and ignoring it. DptTestController notes the key of each notification,
 * so the tests compare key lists to see who was told and how often. Log checks need LogCapture
 * installed beforehand, as main() does.
 */
#include <QSignalSpy>
#include <QTest>

#include <limits>

#include "ipc/dpt/LuDPT.h"
#include "ipc/value/LuDPTCodec.h"
#include "support/DptTestModel.h"
#include "support/LogCapture.h"

// Needed for the DPTTyp_t column of typeRange_data().
Q_DECLARE_METATYPE(DPTTyp_t)

class DptValueTest : public QObject
{
    Q_OBJECT

private slots:
    void typeRange_data();
    void typeRange();
    void descriptions();
    void typeCheck();
    void limitModes_data();
    void limitModes();
    void minimumBoundsLaterMaximum();
    void setLimitsMovesTheRange();
    void setLimitsRefusesCrossedPair();
    void clampModeBoundsCurrentValue();
    void floatLimitsCompareNumerically();
    void limitTypeRange();
    void programValueTellsSubscribers();
    void coupledPairTellsEachSubscriberOnce();
    void establishSyncCopiesWithoutTelling();
    void differentTypesAreNotCoupled();
    void publishDepthIsLimited();
    void setFlags();
};

// Types are part of the expectation: the minimum of eDPT_Float is a double but its maximum a
// float, so limits have to be compared as numbers. Text, date/time and dimming have no range and
// give invalid QVariants.
void DptValueTest::typeRange_data()
{
    QTest::addColumn<DPTTyp_t>("type");
    QTest::addColumn<QVariant>("minimum");
    QTest::addColumn<QVariant>("maximum");
    QTest::newRow("u8") << eDPT_u8_t << QVariant(0u) << QVariant(255u);
    QTest::newRow("scaling") << eDPT_Scaling << QVariant(0u) << QVariant(255u);
    QTest::newRow("i8") << eDPT_i8_t << QVariant(-128) << QVariant(127);
    QTest::newRow("knx float") << eDPT_KNX_Float << QVariant(KnxFloatMinimum) << QVariant(KnxFloatMaximum);
    QTest::newRow("u16") << eDPT_u16_t << QVariant(0u) << QVariant(65535u);
    QTest::newRow("i16") << eDPT_i16_t << QVariant(-32768) << QVariant(32767);
    QTest::newRow("float") << eDPT_Float << QVariant(-3.4028234663852886e38)
                           << QVariant::fromValue(std::numeric_limits<float>::max());
    QTest::newRow("u32") << eDPT_u32_t << QVariant(0u) << QVariant(4294967295u);
    QTest::newRow("i32") << eDPT_i32_t << QVariant(std::numeric_limits<int>::min())
                         << QVariant(std::numeric_limits<int>::max());
    QTest::newRow("switch") << eDPT_Switch << QVariant(false) << QVariant(true);
    // A scene number ends at 63, below the 255 its byte could hold.
    QTest::newRow("scene") << eDPT_Scene_Control << QVariant(0u) << QVariant(63u);
    QTest::newRow("text") << eDPT_Text << QVariant() << QVariant();
    QTest::newRow("datetime") << eDPT_DateTime << QVariant() << QVariant();
    QTest::newRow("dimming") << eDPT_Control_Dimming << QVariant() << QVariant();
}

void DptValueTest::typeRange()
{
    QFETCH(DPTTyp_t, type);
    QFETCH(QVariant, minimum);
    QFETCH(QVariant, maximum);
    const QVariant min = QLuBasicDataPoint::typeMinimum(type);
    const QVariant max = QLuBasicDataPoint::typeMaximum(type);
    // QVariant equality converts between number types, so the type ids are compared first.
    QCOMPARE(min.typeId(), minimum.typeId());
    QCOMPARE(max.typeId(), maximum.typeId());
    QCOMPARE(min, minimum);
    QCOMPARE(max, maximum);
    // A new data point has to start with the full range of its type as its limits.
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), {}, 1, type, false);
    QCOMPARE(dpt.rGetMinimum(), minimum);
    QCOMPARE(dpt.rGetMaximum(), maximum);
}

void DptValueTest::descriptions()
{
    DptTestModel model(12, 305);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj_RelDimm"), {}, 2, eDPT_u8_t, false);
    // The first argument adds the model's name and id, the second puts the class name in front.
    QCOMPARE(dpt.strGetDescription(true, true),
             QStringLiteral("'QLuBasicDataPoint', 'Obj_RelDimm' Ch: 12, Idx: 2 (Model: DptTestModel, Id: 305)"));
    QCOMPARE(dpt.strGetDescription(false, false), QStringLiteral("'Obj_RelDimm' Ch: 12, Idx: 2"));
    // Without a model the channel reads 65535, the largest u16_t, and the description says so
    // instead of reading a null model.
    QLuBasicDataPoint orphan(nullptr, QStringLiteral("Lone"), {}, 4, eDPT_u8_t, false);
    QCOMPARE(orphan.u16GetChannel(), u16_t(65535));
    QCOMPARE(orphan.strGetDescription(true, false), QStringLiteral("'Lone' Ch: 65535, Idx: 4 (missing model info)"));
}

// Types are compared strictly, with no conversion: an int 5 is refused by a uint data point
// although the number would fit. Callers have to write 5u.
void DptValueTest::typeCheck()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), {}, 1, eDPT_u8_t, false);
    qint64 mark = LogCapture::mark();
    QVERIFY(!dpt.setValue(QVariant(5), true));
    QCOMPARE(dpt.getValue(), QVariant(0u));
    QCOMPARE(LogCapture::count(mark, enLogItemDpt, enLogModeError,
                               QStringLiteral("boIsTypeCompatible: type of QVariant (int) != type of Dpt (uint) (Dpt: "
                                              "'Obj' Ch: 12, Idx: 1)")),
             1);
    // A new mark keeps the record of the first refusal out of the second count.
    mark = LogCapture::mark();
    QVERIFY(!dpt.setValue(QVariant(), true));
    QCOMPARE(LogCapture::count(mark, enLogItemDpt, enLogModeError,
                               QStringLiteral("boIsTypeCompatible: QVariant is NOT valid (Dpt: 'Obj' Ch: 12, Idx: 1)")),
             1);

    // A time data point holds a full QDateTime, so a bare QTime is refused.
    QLuBasicDataPoint time(&model, QStringLiteral("T"), {}, 2, eDPT_Time, false);
    QCOMPARE(time.getValue().typeId(), int(QMetaType::QDateTime));
    QVERIFY(time.setValue(QVariant(QDateTime(QDate(2024, 1, 1), QTime(1, 2, 3))), true));
    QVERIFY(!time.setValue(QVariant(QTime(1, 2, 3)), true));
    QLuBasicDataPoint date(&model, QStringLiteral("D"), {}, 3, eDPT_Date, false);
    QCOMPARE(date.getValue().typeId(), int(QMetaType::QDate));
    // For a type without a value the stored QVariant stays invalid, and nothing can be
    // type-compatible with it.
    QLuBasicDataPoint dimm(&model, QStringLiteral("X"), {}, 4, DPTTyp_t(20), false);
    QVERIFY(!dimm.getValue().isValid());
    QVERIFY(!dimm.setValue(QVariant(1u), true));
}

// The same step, 7 and then 300 on a range of 0 to 255, is run in each mode. Use stores 300, clamp
// stores 255, and ignore keeps 7 and is the one that returns false and logs an error instead of a
// warning.
void DptValueTest::limitModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("recordMode");
    QTest::addColumn<QString>("record");
    QTest::newRow("use") << int(enDptLimitUse) << true << QVariant(300u) << int(enLogModeWarning)
                         << QStringLiteral("boCheckLimit: using value (but its out of range): Dpt 'Obj' Ch: 12, Idx: "
                                           "1; Typ 'uint': value 300 (min 0, max 255)");
    QTest::newRow("clamp") << int(enDptLimitClamp) << true << QVariant(255u) << int(enLogModeWarning)
                           << QStringLiteral("boCheckLimit: limit value: Dpt 'Obj' Ch: 12, Idx: 1; Typ 'uint': value: "
                                             "300, limited to: 255 (max)");
    QTest::newRow("ignore") << int(enDptLimitIgnore) << false << QVariant(7u) << int(enLogModeError)
                            << QStringLiteral("boCheckLimit: ignoring value (leaving old value): Dpt 'Obj' Ch: 12, "
                                              "Idx: 1; Typ 'uint': value 300 (min 0, max 255)");
}

void DptValueTest::limitModes()
{
    QFETCH(int, mode);
    QFETCH(bool, taken);
    QFETCH(QVariant, stored);
    QFETCH(int, recordMode);
    QFETCH(QString, record);
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), {}, 1, eDPT_u8_t, false);
    // The mode travels through the table as int, because DPTTyp_t is the only enum registered
    // here.
    dpt.setLimitMode(enDptLimitMode_t(mode));
    // Starting from 7 instead of the initial 0 shows that ignoring keeps the old value and does
    // not reset it.
    QVERIFY(dpt.setValue(QVariant(7u), false));
    const qint64 mark = LogCapture::mark();
    QCOMPARE(dpt.setValue(QVariant(300u), false), taken);
    QCOMPARE(dpt.getValue(), stored);
    QCOMPARE(LogCapture::count(mark, enLogItemDpt, recordMode, record), 1);
}

void DptValueTest::minimumBoundsLaterMaximum()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), {}, 1, eDPT_u8_t, false);
    dpt.setMinimum(QVariant(10u));
    // A maximum below the minimum is raised to it, so the range becomes 10 to 10 and never
    // crosses.
    dpt.setMaximum(QVariant(5u));
    QCOMPARE(dpt.rGetMinimum(), QVariant(10u));
    QCOMPARE(dpt.rGetMaximum(), QVariant(10u));
    // One limit alone only narrows the range.
    dpt.setMaximum(QVariant(300u));
    QCOMPARE(dpt.rGetMaximum(), QVariant(10u));
    // -1 is too low and also an int on a uint data point; either way the minimum must stay at 10.
    dpt.setMinimum(QVariant(-1));
    QCOMPARE(dpt.rGetMinimum(), QVariant(10u));
}

// Setting both limits together replaces the old range instead of narrowing it. Going from 0..10 to
// 20..30 would fail with the single setters, as a minimum of 20 would be held at the old maximum
// of 10.
void DptValueTest::setLimitsMovesTheRange()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), {}, 1, eDPT_u8_t, false);
    dpt.setLimits(QVariant(0u), QVariant(10u));
    dpt.setLimits(QVariant(20u), QVariant(30u));
    QCOMPARE(dpt.rGetMinimum(), QVariant(20u));
    QCOMPARE(dpt.rGetMaximum(), QVariant(30u));
    // The type's own range still bounds the pair: 400 becomes 255.
    dpt.setLimits(QVariant(100u), QVariant(400u));
    QCOMPARE(dpt.rGetMinimum(), QVariant(100u));
    QCOMPARE(dpt.rGetMaximum(), QVariant(255u));
}

// A pair with minimum above maximum is refused as a whole, so neither limit moves; the single
// setters would adjust the value instead.
void DptValueTest::setLimitsRefusesCrossedPair()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), {}, 1, eDPT_i16_t, false);
    dpt.setLimits(QVariant(-5), QVariant(5));
    const qint64 mark = LogCapture::mark();
    dpt.setLimits(QVariant(8), QVariant(6));
    QCOMPARE(dpt.rGetMinimum(), QVariant(-5));
    QCOMPARE(dpt.rGetMaximum(), QVariant(5));
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDpt, enLogModeError,
                                           QStringLiteral("setLimits: minimum 8 greater than maximum 6")),
             1);
    // 1u is a uint while eDPT_i16_t holds int, so the pair is refused for its type although 1 to 6
    // is in order.
    dpt.setLimits(QVariant(1u), QVariant(6));
    QCOMPARE(dpt.rGetMinimum(), QVariant(-5));
}

void DptValueTest::clampModeBoundsCurrentValue()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), {}, 1, eDPT_u8_t, false);
    QVERIFY(dpt.setValue(QVariant(200u), false));
    // Without clamp mode a new limit leaves the current value alone, so 200 stays above the
    // maximum of 100.
    dpt.setMaximum(QVariant(100u));
    QCOMPARE(dpt.getValue(), QVariant(200u));
    // Switching to clamp applies the limits at once, not just to the next value: 200 becomes 100.
    dpt.setLimitMode(enDptLimitClamp);
    QCOMPARE(dpt.getValue(), QVariant(100u));
    // A minimum above the maximum is lowered to it, the counterpart of the raised maximum in
    // minimumBoundsLaterMaximum().
    dpt.setMinimum(QVariant(150u));
    QCOMPARE(dpt.rGetMinimum(), QVariant(100u));
    // The current 100 lies below the new range and is lifted to its minimum, 120.
    dpt.setLimits(QVariant(120u), QVariant(140u));
    QCOMPARE(dpt.getValue(), QVariant(120u));
}

void DptValueTest::floatLimitsCompareNumerically()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("F"), {}, 1, eDPT_Float, false);
    dpt.setLimitMode(enDptLimitClamp);
    QVERIFY(dpt.setValue(QVariant(1e39), false));
    QCOMPARE(dpt.getValue().toDouble(), double(std::numeric_limits<float>::max()));
    QVERIFY(dpt.setValue(QVariant(2.5), false));
    QCOMPARE(dpt.getValue(), QVariant(2.5));
    // Cutting 1.5 to an integer, or -1 to unsigned where it becomes 4294967295, would turn these
    // results around. A string and a number have no order, so "1" is not less than 2.
    QVERIFY(variantLess(QVariant(1u), QVariant(1.5)));
    QVERIFY(variantGreater(QVariant(1e39), QVariant::fromValue(std::numeric_limits<float>::max())));
    QVERIFY(variantLess(QVariant(-1), QVariant(0u)));
    QVERIFY(!variantLess(QVariant(QStringLiteral("1")), QVariant(2)));
    QVERIFY(variantLess(QVariant(QDate(2024, 1, 1)), QVariant(QDate(2024, 1, 2))));
}

// limitTypeRange() bounds by the type and not by the limits set on the data point: with a maximum
// of 10, the value 50 stays 50 and 300 becomes 255. The second argument asks for a log record,
// which is written only if the value had to be cut.
void DptValueTest::limitTypeRange()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint f(&model, QStringLiteral("F"), {}, 1, eDPT_Float, false);
    qint64 mark = LogCapture::mark();
    QCOMPARE(f.limitTypeRange(QVariant(1e39), true).toDouble(), double(std::numeric_limits<float>::max()));
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDpt, enLogModeError,
                                           QStringLiteral("limitTypeRange Dpt 'F' Ch: 12, Idx: 1; Typ 'double': val ")),
             1);
    QLuBasicDataPoint u(&model, QStringLiteral("U"), {}, 2, eDPT_u8_t, false);
    u.setMaximum(QVariant(10u));
    mark = LogCapture::mark();
    QCOMPARE(u.limitTypeRange(QVariant(300u), false), QVariant(255u));
    QCOMPARE(u.limitTypeRange(QVariant(50u), true), QVariant(50u));
    QCOMPARE(LogCapture::since(mark).size(), 0);
}

// Setting the value tells each controller with its own key, while sigSetVal stands for a real
// change: repeating 3 tells the controllers again but does not emit the signal.
void DptValueTest::programValueTellsSubscribers()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), {}, 1, eDPT_u8_t, false);
    DptTestController a(&model);
    DptTestController b(&model);
    dpt.addSubscriber(&a, 100);
    dpt.addSubscriber(&b, 200);
    QSignalSpy setSpy(&dpt, &QLuBasicDataPoint::sigSetVal);
    QVERIFY(dpt.setValue(QVariant(3u), true));
    QCOMPARE(a.keys, QList<int>{100});
    QCOMPARE(b.keys, QList<int>{200});
    QCOMPARE(setSpy.size(), 1);
    // Told even unchanged until the first bus value has arrived.
    QVERIFY(dpt.setValue(QVariant(3u), true));
    QCOMPARE(a.keys.size(), 2);
    QCOMPARE(setSpy.size(), 1);
    // With false the new value is stored silently.
    QVERIFY(dpt.setValue(QVariant(4u), false));
    QCOMPARE(a.keys.size(), 2);
    QCOMPARE(dpt.getValue(), QVariant(4u));
    // Marks the first bus value as arrived. From here on an unchanged 4 is no longer told.
    dpt.setValueReceived();
    QVERIFY(dpt.setValue(QVariant(4u), true));
    QCOMPARE(a.keys.size(), 2);
}

// One establishSync() call couples both directions: 9 travels from first to second and 11 back
// again. Each controller hears of a change once, so the partner must not send the value back as a
// new one.
void DptValueTest::coupledPairTellsEachSubscriberOnce()
{
    DptTestModel model1(12, 1);
    DptTestModel model2(13, 2);
    QLuBasicDataPoint first(&model1, QStringLiteral("A"), {}, 1, eDPT_u8_t, false);
    QLuBasicDataPoint second(&model2, QStringLiteral("B"), {}, 1, eDPT_u8_t, false);
    DptTestController c1(&model1);
    DptTestController c2(&model2);
    first.addSubscriber(&c1, 1);
    second.addSubscriber(&c2, 2);
    first.establishSync(&second);
    QVERIFY(first.setValue(QVariant(9u), true));
    QCOMPARE(second.getValue(), QVariant(9u));
    QCOMPARE(c1.keys, QList<int>{1});
    QCOMPARE(c2.keys, QList<int>{2});
    QVERIFY(second.setValue(QVariant(11u), true));
    QCOMPARE(first.getValue(), QVariant(11u));
    QCOMPARE(c1.keys.size(), 2);
    QCOMPARE(c2.keys.size(), 2);
}

// Coupling copies from the data point it is called on to its argument: second takes over 17. Its
// subscribers are not told, so they have to read the value themselves if they need it at that
// moment.
void DptValueTest::establishSyncCopiesWithoutTelling()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint first(&model, QStringLiteral("A"), {}, 1, eDPT_u8_t, false);
    QLuBasicDataPoint second(&model, QStringLiteral("B"), {}, 2, eDPT_u8_t, false);
    DptTestController c2(&model);
    second.addSubscriber(&c2, 2);
    QVERIFY(first.setValue(QVariant(17u), false));
    const qint64 mark = LogCapture::mark();
    first.establishSync(&second);
    QCOMPARE(second.getValue(), QVariant(17u));
    QVERIFY(c2.keys.isEmpty());
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDpt, enLogModeNormal,
                                           QStringLiteral("establishSync: Dpt1: 'QLuBasicDataPoint', 'A' Ch: 12")),
             1);
}

// The refused coupling leaves no trace: second keeps its starting text, both right away and when
// first changes to 18 later.
void DptValueTest::differentTypesAreNotCoupled()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint first(&model, QStringLiteral("A"), {}, 1, eDPT_u8_t, false);
    QLuBasicDataPoint second(&model, QStringLiteral("B"), {}, 2, eDPT_Text, false);
    QVERIFY(first.setValue(QVariant(17u), false));
    const qint64 mark = LogCapture::mark();
    first.establishSync(&second);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDpt, enLogModeError,
                                           QStringLiteral("ERROR: establishSync: can NOT sync Dpt1: ")),
             1);
    QCOMPARE(second.getValue(), QVariant(QString()));
    QVERIFY(first.setValue(QVariant(18u), false));
    QCOMPARE(second.getValue(), QVariant(QString()));
}

// Limits how far publishing may nest. Setting first tells second's controller c2, which then
// publishes third from inside its own update; that further step is dropped, so c3 hears nothing.
// Chains of updates through controllers must not rely on going deeper.
void DptValueTest::publishDepthIsLimited()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint first(&model, QStringLiteral("A"), {}, 1, eDPT_u8_t, false);
    QLuBasicDataPoint second(&model, QStringLiteral("B"), {}, 2, eDPT_u8_t, false);
    QLuBasicDataPoint third(&model, QStringLiteral("C"), {}, 3, eDPT_u8_t, false);
    first.establishSync(&second);
    DptTestController c2(&model);
    DptTestController c3(&model);
    second.addSubscriber(&c2, 2);
    third.addSubscriber(&c3, 3);
    // The lambda holds third by reference, which is fine because third is declared before c2 and
    // so outlives it.
    c2.onUpdate = [&third] { third.publish(false); };
    QVERIFY(first.setValue(QVariant(5u), true));
    QCOMPARE(c2.keys, QList<int>{2});
    QVERIFY(c3.keys.isEmpty());
    // The same call from outside goes through, so the nesting count has gone back to its start
    // after the first publish.
    third.publish(false);
    QCOMPARE(c3.keys, QList<int>{3});
}

// The first argument tells whether the given flags are added or removed; the other flags stay as
// they are.
void DptValueTest::setFlags()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), EMIB::eDptOpFlagWrite, 1, eDPT_u8_t, false);
    dpt.setFlags(true, EMIB::eDptOpFlagTransmit);
    QCOMPARE(dpt.getOperationFlags(), EMIB::DPTOperationFlags(EMIB::eDptOpFlagWrite | EMIB::eDptOpFlagTransmit));
    dpt.setFlags(false, EMIB::eDptOpFlagWrite);
    QCOMPARE(dpt.getOperationFlags(), EMIB::DPTOperationFlags(EMIB::eDptOpFlagTransmit));
    // boTestFlags() is true if at least one of the given flags is set: transmit alone is enough
    // here, though confirmed is missing.
    QVERIFY(boTestFlags(dpt.getOperationFlags(), EMIB::eDptOpFlagTransmit | EMIB::eDptOpFlagConfirmed));
    QVERIFY(!boTestFlags(dpt.getOperationFlags(), EMIB::eDptOpFlagWrite));
}

// Returns the number of failed tests for the sum in main().
int runDptValueTests(int argc, char** argv)
{
    DptValueTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dptvalue.moc"
