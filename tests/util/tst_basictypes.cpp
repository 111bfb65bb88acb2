/*
 * Checks the basic helper functions one by one: names and bit masks of data point types, time
 * bases, bytes and text, and the conversion and bounding of QVariant values. Most checks are table
 * driven: a _data function fills the rows, and the test function of the same name fetches one row,
 * calls the helper once or twice and compares. The tests share no state, so they can run singly
 * and in any order. The rows concentrate on the edges, such as the last valid value, the first
 * invalid one, null pointers and empty ranges, and so record what callers may rely on there.
 */
#include <QDate>
#include <QMetaEnum>
#include <QTest>

#include <limits>

#include "util/LuBasicTypes.h"
#include "util/LuLog.h"

class TestBasicTypes : public QObject
{
    Q_OBJECT
public:
    // The gap between 1 and 7 is needed: enumValToKey() uses 3 as a value without a key. Q_ENUM
    // makes the names available through staticMetaObject.
    enum enProbe_t { enProbeA = 1, enProbeB = 7 };
    Q_ENUM(enProbe_t)

private slots:
    void dptTypToName_data();
    void dptTypToName();
    void makeDptFlags();
    void dptTypBit();
    void timeBaseToMs_data();
    void timeBaseToMs();
    void timeBaseToMsWithoutRecord();
    void enumValToKey();
    void highestBit_data();
    void highestBit();
    void valueToBytes_data();
    void valueToBytes();
    void scanEscaped_data();
    void scanEscaped();
    void utf16();
    void checkArrayIndex();
    void scaleRect();
    void variantToText_data();
    void variantToText();
    void variantPercent_data();
    void variantPercent();
    void variantBound_data();
    void variantBound();
};

// The type is held as a plain int, so that rows can also pass numbers without a name. Numbers 15
// and 28 are the edges of the unassigned gap before 29, and the list end 30 has no name of its own
// either.
void TestBasicTypes::dptTypToName_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("u8") << 0 << "u8_t";
    QTest::newRow("i8") << 1 << "i8_t";
    QTest::newRow("knxfloat") << 2 << "KNX_Float";
    QTest::newRow("u16") << 3 << "u16_t";
    QTest::newRow("i16") << 4 << "i16_t";
    QTest::newRow("float") << 5 << "Float";
    QTest::newRow("u32") << 6 << "u32_t";
    QTest::newRow("i32") << 7 << "i32_t";
    QTest::newRow("switch") << 8 << "Switch";
    QTest::newRow("scaling") << 9 << "Scaling";
    QTest::newRow("text") << 10 << "eDPT_Text";
    QTest::newRow("scene") << 11 << "eDPT_Scene_Control";
    QTest::newRow("time") << 12 << "eDPT_Time";
    QTest::newRow("date") << 13 << "eDPT_Date";
    QTest::newRow("datetime") << 14 << "eDPT_DateTime";
    QTest::newRow("15 unassigned") << 15 << "unknown DPT-Type";
    QTest::newRow("28 unassigned") << 28 << "unknown DPT-Type";
    QTest::newRow("dimming is 29") << 29 << "eDPT_Control_Dimming";
    QTest::newRow("list end 30") << 30 << "unknown DPT-Type";
    QTest::newRow("200") << 200 << "unknown DPT-Type";
}

void TestBasicTypes::dptTypToName()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QCOMPARE(DPTTypToName(DPTTyp_t(type)), name);
}

void TestBasicTypes::makeDptFlags()
{
    // A type sets the bit of its own number: 8 gives 256, and 0 together with 9 gives 1 + 512 =
    // 513.
    QCOMPARE(MakeDPTFlags(eDPT_Switch), DPTFlags_t(256));
    QCOMPARE(MakeDPTFlags(eDPT_u8_t, eDPT_Scaling), DPTFlags_t(513));
    QCOMPARE(MakeDPTFlags(eDPT_u8_t, eDPT_Scaling, eDPT_ListEnd), DPTFlags_t(513));
    // The list end adds no bit, but it does not stop the evaluation either: eDPT_Text in the last
    // place still sets bit 10.
    QCOMPARE(MakeDPTFlags(eDPT_Control_Dimming, eDPT_ListEnd, eDPT_ListEnd, eDPT_ListEnd, eDPT_ListEnd, eDPT_ListEnd,
                          eDPT_ListEnd, eDPT_ListEnd, eDPT_ListEnd, eDPT_ListEnd, eDPT_ListEnd, eDPT_ListEnd,
                          eDPT_ListEnd, eDPT_ListEnd, eDPT_ListEnd, eDPT_Text),
             DPTFlags_t((1u << 29) | (1u << 10)));
}

void TestBasicTypes::dptTypBit()
{
    QCOMPARE(DPTTypBit(eDPT_u8_t), DPTFlags_t(1));
    QCOMPARE(DPTTypBit(DPTTyp_t(31)), DPTFlags_t(0x80000000u));
    // Shifting a 32-bit value by 32 is undefined in C++, so a type beyond bit 31 has to give an
    // empty mask without the shift.
    QCOMPARE(DPTTypBit(DPTTyp_t(32)), DPTFlags_t(0));
}

// The time is 5 ms * 2^base * factor: base 3 with factor 10 gives 5 * 8 * 10 = 400. A result equal
// to the limit passes silently, while a larger one is set to the limit with a warning.
void TestBasicTypes::timeBaseToMs_data()
{
    const int max = std::numeric_limits<int>::max();
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("factor");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
    QTest::newRow("base 0") << 0 << 1 << max << 5 << "";
    QTest::newRow("base 3 factor 10") << 3 << 10 << max << 400 << "";
    QTest::newRow("exactly the limit") << 3 << 10 << 400 << 400 << "";
    // 5 * 2^31 does not fit into 32 bits, yet the warning must name the full product, so the
    // calculation has to be wider than int.
    QTest::newRow("base 31 over limit") << 31 << 1 << max << max
                                        << ",WARNING: time (10737418240) exceeds limit 2147483647 ms (set to limit)";
    QTest::newRow("settings limit") << 10 << 2 << 10000 << 10000
                                    << ",WARNING: time (10240) exceeds limit 10000 ms (set to limit)";
    // A base above 31 is not cut to 31: the result is 1, whatever the limit, and the text names
    // the refused base.
    QTest::newRow("base 32 refused") << 32 << 1 << max << 1 << ",wrong time base value (32 max. 31)";
}

void TestBasicTypes::timeBaseToMs()
{
    QFETCH(int, base);
    QFETCH(int, factor);
    QFETCH(int, limit);
    QFETCH(int, result);
    QFETCH(QString, text);
    // Collects the text that the call adds; the rows without a warning expect it to stay empty.
    QLuLogger record(LU_POS, enLogItemConfig, enLogModeVerbose);
    QCOMPARE(TimeBaseToMs(base, factor, limit, &record), result);
    QCOMPARE(record.text(), text);
}

// The record is optional. Without it the results stay the same: base 31 is cut to the limit of
// 1000, and base 40 is refused with 1.
void TestBasicTypes::timeBaseToMsWithoutRecord()
{
    QCOMPARE(TimeBaseToMs(31, 1, 1000, nullptr), 1000);
    QCOMPARE(TimeBaseToMs(40, 1, 1000, nullptr), 1);
}

void TestBasicTypes::enumValToKey()
{
    // Wrapped in QByteArray so that the characters are compared and not the pointers. An unknown
    // value and an unknown enum name give different texts, never a null pointer.
    QCOMPARE(QByteArray(EnumValToKey(staticMetaObject, "enProbe_t", 7)), QByteArray("enProbeB"));
    QCOMPARE(QByteArray(EnumValToKey(staticMetaObject, "enProbe_t", 3)), QByteArray("<wrong_enum_value>"));
    QCOMPARE(QByteArray(EnumValToKey(staticMetaObject, "enNoSuch_t", 1)), QByteArray("<wrong_enum_name>"));
}

// The result is the bit's position counted from 0, as in 0x1234, whose leading 1 is bit 12. Zero
// also gives 0, so a caller cannot tell it from the value 1.
void TestBasicTypes::highestBit_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("bit");
    QTest::newRow("0") << 0u << 0;
    QTest::newRow("1") << 1u << 0;
    QTest::newRow("2") << 2u << 1;
    QTest::newRow("3") << 3u << 1;
    QTest::newRow("0x1234") << 0x1234u << 12;
    QTest::newRow("0x10000") << 0x10000u << 16;
    QTest::newRow("bit 31") << 0x80000000u << 31;
    QTest::newRow("all") << 0xFFFFFFFFu << 31;
}

void TestBasicTypes::highestBit()
{
    QFETCH(uint, value);
    QFETCH(int, bit);
    QCOMPARE(HighestBit(value), bit);
}

// The bytes come out with the highest first, and whatever exceeds the size is cut off at the top:
// 0xABCDEF in two bytes gives cd ef.
void TestBasicTypes::valueToBytes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<uint>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("1 keeps the low byte") << 1 << 0x1234u << QByteArray::fromHex("34");
    QTest::newRow("2") << 2 << 0xABCDEFu << QByteArray::fromHex("cdef");
    QTest::newRow("4") << 4 << 0x01020304u << QByteArray::fromHex("01020304");
}

void TestBasicTypes::valueToBytes()
{
    QFETCH(int, size);
    QFETCH(uint, value);
    QFETCH(QByteArray, bytes);
    // Starts with longer content to show that the array is replaced, neither appended to nor left
    // with a remainder.
    QByteArray out("longer than needed");
    // Compares addresses: the function must return the very array it was given, not a copy.
    QCOMPARE(&ValueToBytes(size, out, value), &out);
    QCOMPARE(out, bytes);
}

// The index points at the opening quote, and the result is the position after the closing one, not
// a length: in "h 'x' m" the section from 2 to 4 gives 5. A doubled quote inside does not close
// the section, and an unterminated one ends with the text.
void TestBasicTypes::scanEscaped_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("result");
    QTest::newRow("closed section") << "'abc'd" << 0 << 5;
    QTest::newRow("doubled quote") << "''a" << 0 << 2;
    QTest::newRow("inner pair stays inside") << "'a''b'" << 0 << 6;
    QTest::newRow("unterminated") << "'abc" << 0 << 4;
    QTest::newRow("quote at the end") << "hh'" << 2 << 3;
    QTest::newRow("not at the start") << "h 'x' m" << 2 << 5;
}

void TestBasicTypes::scanEscaped()
{
    QFETCH(QString, format);
    QFETCH(int, index);
    QFETCH(int, result);
    QCOMPARE(ScanEscaped(format, index, QLatin1Char('\'')), result);
}

void TestBasicTypes::utf16()
{
    const char16_t text[] = u"Küche";
    const char16_t empty[] = u"";
    // A null pointer is allowed and counts as an empty text.
    QCOMPARE(Utf16Length(nullptr), u16_t(0));
    QCOMPARE(Utf16Length(empty), u16_t(0));
    QCOMPARE(Utf16Length(text), u16_t(5));
    QCOMPARE(Utf16ToQString(text), QString::fromUtf8("Küche"));
    QCOMPARE(Utf16ToQString(nullptr), QString());
    // Leading units that a UTF-16 decoder would take for byte-order marks stay, unit by unit.
    for (const char16_t first : {char16_t(0xFEFF), char16_t(0xFFFE)}) {
        // The second unit is an ordinary character, the third a lone low surrogate, and 0 ends the
        // text. A decoder might drop or swap at the first unit and replace the surrogate; here all
        // three units must come through unchanged.
        const char16_t units[] = {first, 0x6C8F, 0xDC8F, 0};
        const QString s = Utf16ToQString(units);
        QCOMPARE(s.size(), 3);
        QCOMPARE(s.at(0).unicode(), first);
        QCOMPARE(s.at(2).unicode(), char16_t(0xDC8F));
    }
}

void TestBasicTypes::checkArrayIndex()
{
    QVERIFY(CheckArrayIndex(0, 1));
    QVERIFY(CheckArrayIndex(9, 10));
}

void TestBasicTypes::scaleRect()
{
    // The first factor applies to x and width, the second to y and height: 1 and 3 become 2 and 6,
    // 2 and 4 become 6 and 12.
    QCOMPARE(ScaleRect(QRect(1, 2, 3, 4), 2, 3), QRect(2, 6, 6, 12));
}

// The decimals matter only for doubles, which are rounded: 2.6 with none gives "3", while the int
// -12 stays "-12". Types that are not supported, such as long long, give an empty text, just as an
// invalid value does.
void TestBasicTypes::variantToText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("double") << QVariant(3.14159) << 2 << "3.14";
    QTest::newRow("double 0 decimals") << QVariant(2.6) << 0 << "3";
    QTest::newRow("int") << QVariant(-12) << 2 << "-12";
    QTest::newRow("uint") << QVariant(12u) << 0 << "12";
    QTest::newRow("bool") << QVariant(true) << 0 << "true";
    QTest::newRow("string") << QVariant(QStringLiteral("abc")) << 0 << "abc";
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << 0 << "2024-02-29";
    QTest::newRow("invalid") << QVariant() << 2 << "";
    QTest::newRow("long long") << QVariant(qlonglong(5)) << 0 << "";
    QTest::newRow("byte array") << QVariant(QByteArray("x")) << 0 << "";
}

void TestBasicTypes::variantToText()
{
    QFETCH(QVariant, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(VariantToText(value, decimals), text);
}

void TestBasicTypes::variantPercent_data()
{
    QTest::addColumn<QVariant>("minimum");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("maximum");
    QTest::addColumn<double>("percent");
    QTest::newRow("half") << QVariant(0) << QVariant(5) << QVariant(10) << 50.0;
    // Equal limits would mean a division by zero, so the result is set to 0 even though the value
    // lies above them.
    QTest::newRow("empty range") << QVariant(3) << QVariant(5) << QVariant(3) << 0.0;
    // The share is measured from the minimum: (15 - 10) / (30 - 10) is 25 percent.
    QTest::newRow("offset range") << QVariant(10.0) << QVariant(15.0) << QVariant(30.0) << 25.0;
}

void TestBasicTypes::variantPercent()
{
    QFETCH(QVariant, minimum);
    QFETCH(QVariant, value);
    QFETCH(QVariant, maximum);
    QFETCH(double, percent);
    QCOMPARE(VariantPercent(minimum, value, maximum), percent);
}

void TestBasicTypes::variantBound_data()
{
    QTest::addColumn<QVariant>("minimum");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("maximum");
    QTest::addColumn<QVariant>("result");
    QTest::newRow("int above") << QVariant(0) << QVariant(150) << QVariant(100) << QVariant(100);
    QTest::newRow("int below") << QVariant(10) << QVariant(-5) << QVariant(100) << QVariant(10);
    QTest::newRow("int inside") << QVariant(0) << QVariant(50) << QVariant(100) << QVariant(50);
    // With the limits crossed, the minimum prevails: 15 gives 20, although the maximum is 10.
    QTest::newRow("minimum wins") << QVariant(20) << QVariant(15) << QVariant(10) << QVariant(20);
    QTest::newRow("uint") << QVariant(1u) << QVariant(0u) << QVariant(9u) << QVariant(1u);
    // The type of the value decides, not that of the limits: 2.5 is cut to 2.0 and stays a double.
    QTest::newRow("double from int limits") << QVariant(0) << QVariant(2.5) << QVariant(2) << QVariant(2.0);
    // A bool is not bounded: true stays true although both limits are false.
    QTest::newRow("bool") << QVariant(false) << QVariant(true) << QVariant(false) << QVariant(true);
    QTest::newRow("string unchanged") << QVariant(0) << QVariant(QStringLiteral("x")) << QVariant(9)
                                      << QVariant(QStringLiteral("x"));
    // A limit that cannot be converted to the value's type makes the whole result invalid; the
    // value is not passed on unbounded.
    QTest::newRow("unconvertible minimum")
        << QVariant(QStringLiteral("abc")) << QVariant(5) << QVariant(9) << QVariant();
    QTest::newRow("list minimum") << QVariant(QVariantList{1}) << QVariant(5) << QVariant(9) << QVariant();
}

void TestBasicTypes::variantBound()
{
    QFETCH(QVariant, minimum);
    QFETCH(QVariant, value);
    QFETCH(QVariant, maximum);
    QFETCH(QVariant, result);
    const QVariant bounded = VariantBound(minimum, value, maximum);
    QCOMPARE(bounded.isValid(), result.isValid());
    // The type is compared separately because QVariant treats numbers of different types as equal:
    // an int 2 would pass for the expected double 2.0.
    QCOMPARE(bounded.metaType(), result.metaType());
    QCOMPARE(bounded, result);
}

QTEST_GUILESS_MAIN(TestBasicTypes)
#include "tst_basictypes.moc"
