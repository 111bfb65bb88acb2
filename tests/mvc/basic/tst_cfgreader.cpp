/*
 * Feeds small byte records to a model's configuration readers and checks what comes back: the
 * returned bool, the output value, the dump text appended to the caller's log record, and any
 * configuration error logged beside it. The _data functions supply the records as table rows, and
 * the matching test builds a fresh model and a stream over the row's bytes. Where errors are
 * checked, a log mark is taken before the reader runs, so that only entries logged since then
 * count. The last two tests go the other way round: a QLuConfigBuilder produces the bytes and the
 * readers have to recover what went in.
 */
#include <QDataStream>
#include <QtTest>

#include "mvc/basic/LuBasicModel.h"
#include "support/LogCapture.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"

namespace {
// The readers need a model; the record layout is the same for every function.
class CfgTestModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    explicit CfgTestModel(QObject* parent)
        : QLuBasicLocalModel(parent, 1, 0, 0)
    { }
    enModelKind_t enGetModelKind() const override { return enModelKindZoomedListElement; }
    // The table is static because the caller gets a bare pointer that must stay valid after the
    // return. It lists eight entries: if enFeatureCount grew, the added ones would be false, and
    // if it shrank, the initializer would no longer compile.
    const bool* pGetFeatureTable() const override
    {
        static const bool table[enFeatureCount] = {true, true, false, true, false, false, false, false};
        return table;
    }
};

// Takes ints so that a row can write 0xFF without a cast; each value is cut to eight bits before
// it becomes a char. 0xFF thus ends up as the byte with all bits set, whether char is signed or
// not.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(u8_t(v)));
    return out;
}

// A row can't hold a null char pointer conveniently, so an empty name column stands for one.
// Otherwise the pointer leads into the caller's array and is good only as long as that array lives
// unchanged; the tests keep it in a local variable.
const char* nameOrNull(const QByteArray& name)
{
    return name.isEmpty() ? nullptr : name.constData();
}

// Passed to the readers as the line of the call. checkError expects the same number in the error
// entry, which shows that an error is reported at the caller's position and not at a line inside
// the reader.
enum { cLine = 4711 };
}

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name plus
// _data, so both names must change together. The helpers sit in a plain private section, which
// keeps them from being run as tests.
class CfgReaderTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test function, so the capture is in place before a
    // mark is taken.
    void initTestCase() { LogCapture::install(); }

    void integerReaders_data();
    void integerReaders();
    void appId_data();
    void appId();
    void colorScheme_data();
    void colorScheme();
    void floatReader_data();
    void floatReader();
    void offset_data();
    void offset();
    void devCfg_data();
    void devCfg();
    void devCfgShort_data();
    void devCfgShort();
    void text_data();
    void text();
    void builderTexts_data();
    void builderTexts();
    void wholeRecord();

private:
    // Filters by item as well as mode: the tests' own records are verbose model entries, and
    // warnings don't pass either.
    static QList<QLuBasicLogger> configErrors(qint64 mark)
    {
        QList<QLuBasicLogger> out;
        for (const QLuBasicLogger& r : LogCapture::since(mark)) {
            if (r.item() == enLogItemConfig && r.mode() == enLogModeError)
                out.append(r);
        }
        return out;
    }
    // An empty expected text means that no configuration error may have been logged since the
    // mark. Otherwise there must be exactly one, with this text and the source position of the
    // caller: line cLine, file and function as in rec. A failing QCOMPARE leaves only this helper
    // and not the test that called it, so the call belongs at the end of a test.
    static void checkError(qint64 mark, const QString& expected, const QLuLogger& rec)
    {
        const QList<QLuBasicLogger> errors = configErrors(mark);
        if (expected.isEmpty()) {
            QCOMPARE(errors.size(), 0);
            return;
        }
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().text(), expected);
        QCOMPARE(errors.first().line(), int(cLine));
        QCOMPARE(QString::fromUtf8(errors.first().file()), QString::fromUtf8(rec.file()));
        QCOMPARE(QString::fromUtf8(errors.first().function()), QString::fromUtf8(rec.function()));
    }
};

// The reader column picks the branch in integerReaders(); limit and check are used only by the
// readers whose name ends in Checked and are 0 in the other rows. For signed readers the value
// column holds the signed number, while the dump shows the raw bits: the byte 0xFF is -1 and is
// dumped as 0xff.
void CfgReaderTest::integerReaders_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("check");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("dump");
    QTest::addColumn<QString>("error");

    // The text contains the name F, so only rows that pass F as their name can use it.
    const QString missing = QStringLiteral("WRONG CONFIG: Wert F fehlt (Konfiguration zu kurz)");
    QTest::newRow("u8") << "U8" << QByteArray("F") << bytes({0x7F}) << 0LL << 0 << true << 127LL << "u8:F=0x7f"
                        << "";
    QTest::newRow("u8 null name") << "U8" << QByteArray() << bytes({0x01}) << 0LL << 0 << true << 1LL << "u8:?\?\?=0x01"
                                  << "";
    QTest::newRow("i8 negative") << "I8" << QByteArray("F") << bytes({0xFF}) << 0LL << 0 << true << -1LL << "u8:F=0xff"
                                 << "";
    QTest::newRow("u16") << "U16" << QByteArray("F") << bytes({0x12, 0x34}) << 0LL << 0 << true << 0x1234LL
                         << "u16:F=0x1234"
                         << "";
    // The PIN's digits stay out of the dump, also when the record is short.
    QTest::newRow("u16 secret") << "U16Secret" << QByteArray("Pin") << bytes({0x12, 0x34}) << 0LL << 0 << true
                                << 0x1234LL << "u16:Pin=0x****"
                                << "";
    QTest::newRow("u16 secret one byte") << "U16Secret" << QByteArray("F") << bytes({0x12}) << 0LL << 0 << false << 0LL
                                         << "u16:F=0x****" << missing;
    // 0xFFFE is 65534 unsigned; as a signed 16-bit number it is 65534 - 65536 = -2.
    QTest::newRow("i16 negative") << "I16" << QByteArray("F") << bytes({0xFF, 0xFE}) << 0LL << 0 << true << -2LL
                                  << "u16:F=0xfffe"
                                  << "";
    QTest::newRow("u32") << "U32" << QByteArray("F") << bytes({1, 2, 3, 4}) << 0LL << 0 << true << 0x01020304LL
                         << "u32:F=0x01020304"
                         << "";
    // Pix and gui ids are dumped in decimal, unlike the other integers: 0x2E * 256 + 0xE3 = 11776
    // + 227 = 12003.
    QTest::newRow("pix") << "Pix" << QByteArray("F") << bytes({0x2E, 0xE3}) << 0LL << 0 << true << 12003LL
                         << "Pix:F=12003"
                         << "";
    QTest::newRow("gui id") << "GuiId" << QByteArray("F") << bytes({0x01, 0x00}) << 0LL << 0 << true << 256LL
                            << "Id:F=256"
                            << "";
    // In this and the next three rows the record ends too early. The reader then returns false,
    // sets the output to 0, dumps that 0 and logs the error. Bytes that are present don't leak
    // into the value: a lone 0x12 read as u16 gives 0, not 0x12 or 0x1200.
    QTest::newRow("u8 empty record") << "U8" << QByteArray("F") << QByteArray() << 0LL << 0 << false << 0LL
                                     << "u8:F=0x00" << missing;
    QTest::newRow("u16 one byte") << "U16" << QByteArray("F") << bytes({0x12}) << 0LL << 0 << false << 0LL
                                  << "u16:F=0x0000" << missing;
    QTest::newRow("u32 three bytes") << "U32" << QByteArray("F") << bytes({1, 2, 3}) << 0LL << 0 << false << 0LL
                                     << "u32:F=0x00000000" << missing;
    QTest::newRow("gui id one byte") << "GuiId" << QByteArray("F") << bytes({1}) << 0LL << 0 << false << 0LL << "Id:F=0"
                                     << missing;
    // A value that fails its check is still handed out: the result is false, but the output is 255
    // and the dump shows it. Only the return value tells the caller that the value was refused.
    QTest::newRow("u8 less refuses 255") << "U8Checked" << QByteArray("F") << bytes({0xFF}) << 1LL
                                         << int(enCfgCheckLess) << false << 255LL << "u8:F=0xff"
                                         << "WRONG CONFIG: Wert F sollte kleiner 1 sein, ist aber 255";
    // Accepted only if the comparison is signed: 0 > -1 holds, while as unsigned bytes it would be
    // 0 > 255.
    QTest::newRow("i8 greater accepts 0") << "I8Checked" << QByteArray("F") << bytes({0x00}) << -1LL
                                          << int(enCfgCheckGreater) << true << 0LL << "i8:F=0x00"
                                          << "";
    QTest::newRow("i8 greater refuses -1") << "I8Checked" << QByteArray("F") << bytes({0xFF}) << -1LL
                                           << int(enCfgCheckGreater) << false << -1LL << "i8:F=0xff"
                                           << "WRONG CONFIG: Wert F sollte groesser -1 sein, ist aber -1";
    QTest::newRow("u16 equal") << "U16Checked" << QByteArray("F") << bytes({0, 4}) << 5LL << int(enCfgCheckEqual)
                               << false << 4LL << "u16:F=0x0004"
                               << "WRONG CONFIG: Wert F sollte 5 sein, ist aber 4";
    QTest::newRow("u16 greater equal") << "U16Checked" << QByteArray("F") << bytes({0, 4}) << 5LL
                                       << int(enCfgCheckGreaterEqual) << false << 4LL << "u16:F=0x0004"
                                       << "WRONG CONFIG: Wert F sollte groesser gleich 5 sein, ist aber 4";
    // The limit itself satisfies this check: 5 >= 5, whereas 4 in the row above is refused.
    QTest::newRow("u16 greater equal ok") << "U16Checked" << QByteArray("F") << bytes({0, 5}) << 5LL
                                          << int(enCfgCheckGreaterEqual) << true << 5LL << "u16:F=0x0005"
                                          << "";
    // The two blanks before the 10 are part of the expected text, which is compared character by
    // character.
    QTest::newRow("u32 less equal") << "U32Checked" << QByteArray("F") << bytes({0, 0, 0, 11}) << 10LL
                                    << int(enCfgCheckLessEqual) << false << 11LL << "u32:F=0x0000000b"
                                    << "WRONG CONFIG: Wert F sollte kleiner gleich  10 sein, ist aber 11";
    // The opposite of the signed rows: 0xFFFFFFFF must count as 4294967295, which is greater than
    // 1. Compared as signed numbers it would be -1 > 1 and fail.
    QTest::newRow("u32 unsigned compare") << "U32Checked" << QByteArray("F") << bytes({0xFF, 0xFF, 0xFF, 0xFF}) << 1LL
                                          << int(enCfgCheckGreater) << true << 0xFFFFFFFFLL << "u32:F=0xffffffff"
                                          << "";
    QTest::newRow("i16 not equal") << "I16Checked" << QByteArray("F") << bytes({0, 0}) << 0LL << int(enCfgCheckNotEqual)
                                   << false << 0LL << "i16:F=0x0000"
                                   << "WRONG CONFIG: Wert F sollte ungleich 0 sein, ist er aber";
    // 0xFFFFFFFA is -6 as a signed 32-bit number, and -6 > -5 is false.
    QTest::newRow("i32 greater") << "I32Checked" << QByteArray("F") << bytes({0xFF, 0xFF, 0xFF, 0xFA}) << -5LL
                                 << int(enCfgCheckGreater) << false << -6LL << "i32:F=0xfffffffa"
                                 << "WRONG CONFIG: Wert F sollte groesser -5 sein, ist aber -6";
    // With check code 6 nothing is refused: 9 passes against the limit 1 and no error is logged.
    QTest::newRow("check out of range passes")
        << "U8Checked" << QByteArray("F") << bytes({9}) << 1LL << 6 << true << 9LL << "u8:F=0x09"
        << "";
    QTest::newRow("checked null name") << "U8Checked" << QByteArray() << bytes({0}) << 1LL << int(enCfgCheckEqual)
                                       << false << 0LL << "u8:?\?\?=0x00"
                                       << "WRONG CONFIG: Wert ??? sollte 1 sein, ist aber 0";
    // A short record ends the matter before the check. The output 0 would also fail >= 5, but
    // checkError allows a single error, and that has to be the one about the missing value.
    QTest::newRow("checked truncated") << "U16Checked" << QByteArray("F") << bytes({0}) << 5LL
                                       << int(enCfgCheckGreaterEqual) << false << 0LL << "u16:F=0x0000" << missing;
}

// The readers take their output by reference to different types, so each needs its own branch and
// variable. The result is widened to qint64, which holds the full range of both signed and
// unsigned readers: an i8_t of -1 stays -1, and a u32_t of 0xFFFFFFFF becomes 4294967295.
void CfgReaderTest::integerReaders()
{
    QFETCH(QString, reader);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, data);
    QFETCH(qint64, limit);
    QFETCH(int, check);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    QFETCH(QString, dump);
    QFETCH(QString, error);

    CfgTestModel model(nullptr);
    QDataStream s(data);
    s.setByteOrder(QDataStream::BigEndian);
    const char* n = nameOrNull(name);
    // Passed on as a plain int cast so that a row can also use a code for which it names no
    // enumerator.
    const enCfgCheck_t c = enCfgCheck_t(check);
    // Must come before the reader is called, or an error it logs would lie in front of the mark
    // and be overlooked.
    const qint64 mark = LogCapture::mark();
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    bool result = false;
    qint64 got = 0;
    if (reader == "U8") {
        // v has no initial value here or in the branches below and is copied to got even when the
        // read fails. The readers therefore have to write their output in every case, which the
        // short rows check by expecting 0.
        u8_t v;
        result = model.CfgGetU8(rec, cLine, n, s, v);
        got = v;
    } else if (reader == "I8") {
        i8_t v;
        result = model.CfgGetI8(rec, cLine, n, s, v);
        got = v;
    } else if (reader == "U16") {
        u16_t v;
        result = model.CfgGetU16(rec, cLine, n, s, v);
        got = v;
    } else if (reader == "U16Secret") {
        u16_t v;
        result = model.CfgGetU16Secret(rec, cLine, n, s, v);
        got = v;
    } else if (reader == "I16") {
        i16_t v;
        result = model.CfgGetI16(rec, cLine, n, s, v);
        got = v;
    } else if (reader == "U32") {
        u32_t v;
        result = model.CfgGetU32(rec, cLine, n, s, v);
        got = v;
    } else if (reader == "Pix") {
        IconId_t v;
        result = model.CfgGetPix(rec, cLine, n, s, v);
        got = v;
    } else if (reader == "GuiId") {
        GuiId_t v;
        result = model.CfgGetGuiId(rec, cLine, n, s, v);
        got = v;
    } else if (reader == "U8Checked") {
        u8_t v;
        // The limit column is narrowed to the reader's own type, so a row must use a limit that
        // fits it. A -1 for the I8 reader arrives as an i8_t of -1.
        result = model.CfgGetU8Checked(rec, cLine, n, s, v, u8_t(limit), c);
        got = v;
    } else if (reader == "U16Checked") {
        u16_t v;
        result = model.CfgGetU16Checked(rec, cLine, n, s, v, u16_t(limit), c);
        got = v;
    } else if (reader == "U32Checked") {
        u32_t v;
        result = model.CfgGetU32Checked(rec, cLine, n, s, v, u32_t(limit), c);
        got = v;
    } else if (reader == "I8Checked") {
        i8_t v;
        result = model.CfgGetI8Checked(rec, cLine, n, s, v, i8_t(limit), c);
        got = v;
    } else if (reader == "I16Checked") {
        i16_t v;
        result = model.CfgGetI16Checked(rec, cLine, n, s, v, i16_t(limit), c);
        got = v;
    } else if (reader == "I32Checked") {
        i32_t v;
        result = model.CfgGetI32Checked(rec, cLine, n, s, v, i32_t(limit), c);
        got = v;
    } else {
        // A misspelt reader name in a row must fail here; otherwise the untouched defaults false
        // and 0 would be compared and could match a row that expects a failed read.
        QFAIL("unknown reader");
    }
    QCOMPARE(result, ok);
    QCOMPARE(got, value);
    QCOMPARE(rec.text(), dump);
    checkError(mark, error, rec);
}

// Without a name the dump shows the model's class name, with one it shows that name instead. On a
// mismatch the id found in the record is still handed out, so the mismatch row expects 0x1234
// along with false.
void CfgReaderTest::appId_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("dump");
    QTest::addColumn<QString>("error");

    QTest::newRow("match") << QByteArray() << bytes({0x12, 0x34}) << 0x1234 << true << 0x1234
                           << "create Model:CfgTestModel=0x1234"
                           << "";
    QTest::newRow("match named") << QByteArray("Dimmer") << bytes({0x00, 0xAB}) << 0xAB << true << 0xAB
                                 << "create Model:Dimmer=0x00ab"
                                 << "";
    QTest::newRow("mismatch") << QByteArray() << bytes({0x12, 0x34}) << 0xAB << false << 0x1234
                              << "create Model:CfgTestModel=0x1234"
                              << "WRONG CONFIG: Application-Id ist 0x1234 (erwartet 0x00ab)";
    // An expected id of 0 turns the comparison off: 0xFFF1 is accepted and handed out.
    QTest::newRow("expected 0 accepts any")
        << QByteArray() << bytes({0xFF, 0xF1}) << 0 << true << 0xFFF1 << "create Model:CfgTestModel=0xfff1"
        << "";
    QTest::newRow("truncated") << QByteArray() << bytes({0x12}) << 0x1234 << false << 0
                               << "create Model:CfgTestModel=0x0000"
                               << "WRONG CONFIG: Wert ??? fehlt (Konfiguration zu kurz)";
}

void CfgReaderTest::appId()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, data);
    QFETCH(int, expected);
    QFETCH(bool, ok);
    QFETCH(int, value);
    QFETCH(QString, dump);
    QFETCH(QString, error);

    CfgTestModel model(nullptr);
    // No byte order is set because a new QDataStream is big-endian, which is how the rows list
    // their bytes. The tests below rely on this too.
    QDataStream s(data);
    const qint64 mark = LogCapture::mark();
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    FunctionCode_t id = 0;
    QCOMPARE(model.CfgGetAppId(rec, cLine, nameOrNull(name), s, id, FunctionCode_t(expected)), ok);
    QCOMPARE(int(id), value);
    QCOMPARE(rec.text(), dump);
    checkError(mark, error, rec);
}

void CfgReaderTest::colorScheme_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QString>("dump");
    QTest::addColumn<QString>("error");

    QTest::newRow("neutral") << bytes({0}) << true << 0 << "Color=0"
                             << "";
    QTest::newRow("blinds") << bytes({4}) << true << 4 << "Color=4"
                            << "";
    // The dump keeps the byte as it was read, 5, while the output falls back to 0. 4 is the
    // highest value these rows accept.
    QTest::newRow("5 is refused") << bytes({5}) << false << 0 << "Color=5"
                                  << "WRONG CONFIG: ungueltiger Wert (5) fuer Color Schema";
    // The error carries the name that the test passes to the reader, while the dump uses the fixed
    // word Color.
    QTest::newRow("truncated") << QByteArray() << false << 0 << "Color=0"
                               << "WRONG CONFIG: Wert Scheme fehlt (Konfiguration zu kurz)";
}

void CfgReaderTest::colorScheme()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, ok);
    QFETCH(int, scheme);
    QFETCH(QString, dump);
    QFETCH(QString, error);

    CfgTestModel model(nullptr);
    QDataStream s(data);
    const qint64 mark = LogCapture::mark();
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    enColorScheme_t out = enColorSchemeHeating;
    QCOMPARE(model.CfgGetColorScheme(rec, cLine, "Scheme", s, out), ok);
    QCOMPARE(int(out), scheme);
    QCOMPARE(rec.text(), dump);
    checkError(mark, error, rec);
}

// The bytes are IEEE 754 single precision, high byte first. For 0xC1AA0000 the sign bit is set,
// the exponent is 131 - 127 = 4 and the mantissa is 1.328125, so the value is -1.328125 * 16 =
// -21.25. The comma after the equals sign belongs to the expected dump.
void CfgReaderTest::floatReader_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("dump");

    QTest::newRow("1.5") << bytes({0x3F, 0xC0, 0, 0}) << true << 1.5f << "float:F=,1.5";
    QTest::newRow("-21.25") << bytes({0xC1, 0xAA, 0, 0}) << true << -21.25f << "float:F=,-21.25";
    // The nearest float to 123.456 is slightly larger, about 123.4560013; the dump stops after six
    // significant digits.
    QTest::newRow("six digits") << bytes({0x42, 0xF6, 0xE9, 0x79}) << true << 123.456f << "float:F=,123.456";
    QTest::newRow("truncated") << bytes({0x3F, 0xC0}) << false << 0.0f << "float:F=,0";
}

void CfgReaderTest::floatReader()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, ok);
    QFETCH(float, value);
    QFETCH(QString, dump);

    CfgTestModel model(nullptr);
    // A new stream works in double precision, where reading a float consumes eight bytes. The rows
    // hold at most four, so the reader has to switch to single precision for its own read and then
    // switch back, as the last check demands.
    QDataStream s(data);
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    // 7 occurs in no row, so the 0 expected for the truncated record shows that the reader wrote
    // it.
    float out = 7.0f;
    QCOMPARE(model.CfgGetFloat(rec, cLine, "F", s, out), ok);
    QCOMPARE(out, value);
    QCOMPARE(rec.text(), dump);
    // The caller's stream keeps its own precision.
    QCOMPARE(s.floatingPointPrecision(), QDataStream::DoublePrecision);
}

// An offset is accepted if it is even and not greater than the maximum. In the failing rows the
// output becomes 0xFFFF, the value that CfgGetTxt takes as no text, so a later text read with it
// leaves its output alone. The dump shows the offset as read, or 65535 if the record was too
// short.
void CfgReaderTest::offset_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("dump");
    QTest::addColumn<QString>("error");

    QTest::newRow("0") << bytes({0, 0}) << 10 << true << 0 << "Offset:F=0"
                       << "";
    // The maximum itself is allowed; the next even offset, 12 in the row below, is not.
    QTest::newRow("equal to maximum") << bytes({0, 10}) << 10 << true << 10 << "Offset:F=10"
                                      << "";
    QTest::newRow("maximum + 2") << bytes({0, 12}) << 10 << false << 0xFFFF << "Offset:F=12"
                                 << "WRONG CONFIG: Offset 'F' (0x000c) groesser als Max (0x000a)";
    QTest::newRow("odd") << bytes({0, 3}) << 10 << false << 0xFFFF << "Offset:F=3"
                         << "WRONG CONFIG: Offset 'F' ungerade 0003";
    // 11 breaks both rules, but only the size error may appear, since checkError accepts exactly
    // one.
    QTest::newRow("odd and too big: size first") << bytes({0, 11}) << 10 << false << 0xFFFF << "Offset:F=11"
                                                 << "WRONG CONFIG: Offset 'F' (0x000b) groesser als Max (0x000a)";
    // This reader has no exception for 0xFFFF: 65535 exceeds the maximum of 20 and is refused like
    // other large offsets, although the output ends up with the same value.
    QTest::newRow("no text 0xFFFF") << bytes({0xFF, 0xFF}) << 20 << false << 0xFFFF << "Offset:F=65535"
                                    << "WRONG CONFIG: Offset 'F' (0xffff) groesser als Max (0x0014)";
    QTest::newRow("truncated") << bytes({0}) << 10 << false << 0xFFFF << "Offset:F=65535"
                               << "WRONG CONFIG: Wert F fehlt (Konfiguration zu kurz)";
}

void CfgReaderTest::offset()
{
    QFETCH(QByteArray, data);
    QFETCH(int, maximum);
    QFETCH(bool, ok);
    QFETCH(int, value);
    QFETCH(QString, dump);
    QFETCH(QString, error);

    CfgTestModel model(nullptr);
    QDataStream s(data);
    const qint64 mark = LogCapture::mark();
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    // Starts at 1, which no row expects, so an output left unwritten would show.
    u16_t out = 1;
    QCOMPARE(model.CfgGetOffset(rec, cLine, "F", s, out, u16_t(maximum)), ok);
    QCOMPARE(int(out), value);
    QCOMPARE(rec.text(), dump);
    checkError(mark, error, rec);
}

// The block is a 16-bit size, then gui id and parent id of two bytes each and a one-byte position.
// The size counts the bytes behind itself, so 2 + 2 + 1 = 5 is the least it may be. endPos is head
// plus size field plus size: 2 + 2 + 5 = 9.
void CfgReaderTest::devCfg_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("endPos");
    QTest::addColumn<int>("gui");
    QTest::addColumn<int>("parent");
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("warning");

    // Every block sits behind a two-byte head, so endPos counts from the record start.
    QTest::newRow("size 5") << bytes({0, 5, 0, 17, 0, 3, 2}) << 20 << true << 9 << 17 << 3 << 2 << ""
                            << "";
    // The end position is worked out from the refused size as well, 2 + 2 + 4 = 8, but the ids and
    // the position are set to 0 although their bytes are there.
    QTest::newRow("size 4 refused") << bytes({0, 4, 0, 17, 0, 3, 2}) << 20 << false << 8 << 0 << 0 << 0
                                    << "WRONG CONFIG: Wert DevCfgSize sollte groesser gleich 5 sein, ist aber 4"
                                    << "";
    // A longer block is accepted and its extra bytes are passed over: the end moves to 2 + 2 + 7 =
    // 11, behind 0xAA and 0xBB.
    QTest::newRow("size 7 skips two") << bytes({0, 7, 0, 17, 0, 3, 2, 0xAA, 0xBB}) << 20 << true << 11 << 17 << 3 << 2
                                      << ""
                                      << "";
    // On channel 5 the parent and position in the record are overridden with 0. That is only a
    // warning: the reader still returns true, and the warning quotes the values found, 12 and 3.
    QTest::newRow("channel 5 top") << bytes({0, 5, 0, 17, 0, 12, 3}) << 5 << true << 9 << 17 << 0 << 0 << ""
                                   << "WARNING: Channel: 0x0005, ParentGuiId: 12 und GuiPos: 3 sollten auf 0 "
                                      "gesetzt sein!";
    QTest::newRow("channel 7 already top") << bytes({0, 5, 0, 17, 0, 0, 0}) << 7 << true << 9 << 17 << 0 << 0 << ""
                                           << "";
    // The record has 2 + 4 = 6 bytes, yet endPos is 9, because it follows from the stated size and
    // not from the bytes present. The gui id read before the shortage is kept.
    QTest::newRow("truncated block") << bytes({0, 5, 0, 17}) << 20 << false << 9 << 17 << 0 << 0
                                     << "WRONG CONFIG: Wert ParentGui fehlt (Konfiguration zu kurz)"
                                     << "";
}

void CfgReaderTest::devCfg()
{
    QFETCH(QByteArray, block);
    QFETCH(int, channel);
    QFETCH(bool, ok);
    QFETCH(int, endPos);
    QFETCH(int, gui);
    QFETCH(int, parent);
    QFETCH(int, pos);
    QFETCH(QString, error);
    QFETCH(QString, warning);

    CfgTestModel model(nullptr);
    const QByteArray record = bytes({0x12, 0x34}) + block;
    QDataStream s(record);
    // Moves the stream past the head first, so that an end position counted from the start of the
    // block instead of the record would come out 2 too small.
    s.skipRawData(2);
    const qint64 mark = LogCapture::mark();
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    int end = 0;
    u16_t size = 0;
    // The ids and the position start at 1, which no row expects, so the zeros in the refused and
    // truncated rows must come from the reader.
    GuiId_t g = 1, p = 1;
    u8_t gp = 1;
    QCOMPARE(model.CfgGetDevCfg(rec, cLine, s, end, size, g, p, gp, u16_t(channel)), ok);
    QCOMPARE(end, endPos);
    QCOMPARE(int(g), gui);
    QCOMPARE(int(p), parent);
    QCOMPARE(int(gp), pos);
    // A truncated block reports the first missing field; later ones follow it.
    const QList<QLuBasicLogger> errors = configErrors(mark);
    if (error.isEmpty())
        QCOMPARE(errors.size(), 0);
    else
        QCOMPARE(errors.first().text(), error);
    QCOMPARE(LogCapture::count(mark, enLogItemModel, enLogModeWarning, warning), warning.isEmpty() ? 0 : 1);
    // For rows without a warning the check above counts entries with an empty text, which says
    // nothing about channel warnings. This one looks for the common beginning instead and so
    // catches a warning with other numbers in it.
    if (warning.isEmpty())
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModel, enLogModeWarning, "WARNING: Channel"), 0);
}

// The short block holds only the gui id behind its size, so the smallest size is 2. The end is
// found as for the long block: 2 + 2 + 2 = 6.
void CfgReaderTest::devCfgShort_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("endPos");
    QTest::addColumn<int>("gui");
    QTest::addColumn<QString>("dump");

    QTest::newRow("size 2") << bytes({0, 2, 0, 9}) << true << 6 << 9 << "u16:DevCfgSize=0x0002 Id:Gui=9";
    // After a refused size the reader stops: the gui id is 0 and has no entry in the dump, unlike
    // in the accepted rows.
    QTest::newRow("size 1 refused") << bytes({0, 1, 0, 9}) << false << 5 << 0 << "u16:DevCfgSize=0x0001";
    QTest::newRow("size 3 skips one") << bytes({0, 3, 0, 9, 0xEE}) << true << 7 << 9
                                      << "u16:DevCfgSize=0x0003 Id:Gui=9";
}

void CfgReaderTest::devCfgShort()
{
    QFETCH(QByteArray, block);
    QFETCH(bool, ok);
    QFETCH(int, endPos);
    QFETCH(int, gui);
    QFETCH(QString, dump);

    CfgTestModel model(nullptr);
    const QByteArray record = bytes({0x12, 0x34}) + block;
    QDataStream s(record);
    s.skipRawData(2);
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    int end = 0;
    u16_t size = 0;
    GuiId_t g = 1;
    QCOMPARE(model.CfgGetDevCfgShort(rec, cLine, s, end, size, g), ok);
    QCOMPARE(end, endPos);
    QCOMPARE(int(g), gui);
    QCOMPARE(rec.text(), dump);
}

// Texts are UTF-16 units ended by a zero unit, and the offset counts bytes from the start of the
// block. A leading byte order mark decides the byte order and isn't part of the text; without one,
// the position of a zero byte tells it.
void CfgReaderTest::text_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    QTest::newRow("big-endian mark") << bytes({0xFE, 0xFF, 0, 0x41, 0, 0x42, 0, 0}) << 0 << 20 << "AB"
                                     << "";
    QTest::newRow("little-endian mark") << bytes({0xFF, 0xFE, 0x41, 0, 0x42, 0, 0, 0}) << 0 << 20 << "AB"
                                        << "";
    QTest::newRow("no mark, big-endian") << bytes({0, 0x41, 0, 0x42, 0, 0}) << 0 << 20 << "AB"
                                         << "";
    QTest::newRow("no mark, little-endian") << bytes({0x41, 0, 0x42, 0, 0, 0}) << 0 << 20 << "AB"
                                            << "";
    // Neither byte of the first letter is zero, so there is no hint and little-endian is assumed:
    // 0x3A, 0x04 is U+043A. Read the other way it would be U+3A04.
    QTest::newRow("no mark, no zero byte: little-endian")
        << bytes({0x3A, 0x04, 0x3B, 0x04, 0, 0}) << 0 << 20 << QString::fromUtf8("кл") << "";
    // The first text takes 6 bytes with its mark and terminator, so the second begins at offset 6,
    // with a mark of its own.
    QTest::newRow("second text") << bytes({0xFE, 0xFF, 0, 0x41, 0, 0, 0xFE, 0xFF, 0, 0x5A, 0, 0x59, 0, 0}) << 6 << 20
                                 << "ZY"
                                 << "";
    QTest::newRow("no terminator") << bytes({0xFE, 0xFF, 0, 0x41, 0, 0x42}) << 0 << 20 << "AB"
                                   << "";
    QTest::newRow("empty text") << bytes({0xFE, 0xFF, 0, 0}) << 0 << 20 << ""
                                << "";
    QTest::newRow("offset at end") << bytes({0xFE, 0xFF, 0, 0x41, 0, 0}) << 6 << 20 << ""
                                   << "";
    QTest::newRow("offset beyond block") << bytes({0xFE, 0xFF, 0, 0x41, 0, 0}) << 40 << 20 << ""
                                         << "";
    // This reader accepts an odd offset; refusing it is the business of CfgGetOffset. Byte 0x99 is
    // skipped and 0, 0x41 read as A.
    QTest::newRow("odd offset") << bytes({0x99, 0, 0x41, 0, 0}) << 1 << 20 << "A"
                                << "";
    // A single byte is too little for a UTF-16 unit and gives an empty text.
    QTest::newRow("one byte left") << bytes({0, 0, 0x41}) << 2 << 20 << ""
                                   << "";
    // 0xFFFF leaves the output as it was, whereas an offset at or beyond the end of the block, as
    // in the rows above, empties it.
    QTest::newRow("no text keeps the output") << bytes({0, 0x41, 0, 0}) << 0xFFFF << 20 << "previous"
                                              << "";
    // The text is cut to the maximum of 3 and the error names the original length of 5. The read
    // still counts as successful; the row below shows that exactly 3 characters pass without an
    // error.
    QTest::newRow("too long is cut") << bytes({0, 0x41, 0, 0x42, 0, 0x43, 0, 0x44, 0, 0x45, 0, 0}) << 0 << 3 << "ABC"
                                     << "WRONG CONFIG: String F zu lang (5 Zeichen; Max: 3); String abgeschnitten";
    QTest::newRow("exactly max") << bytes({0, 0x41, 0, 0x42, 0, 0x43, 0, 0}) << 0 << 3 << "ABC"
                                 << "";
}

void CfgReaderTest::text()
{
    QFETCH(QByteArray, block);
    QFETCH(int, offset);
    QFETCH(int, maxLength);
    QFETCH(QString, text);
    QFETCH(QString, error);

    CfgTestModel model(nullptr);
    const qint64 mark = LogCapture::mark();
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    QString out = QStringLiteral("previous");
    // True is expected for every row, even for an offset beyond the block or a text that is cut,
    // so a caller can't detect those cases from the result.
    QVERIFY(model.CfgGetTxt(rec, cLine, "F", block, u16_t(offset), out, maxLength));
    QCOMPARE(out, text);
    // The dump shows the output as it stands after the call, which for the no-text row is the old
    // value, previous.
    QCOMPARE(rec.text(), QStringLiteral("Txt:F='%1'").arg(text));
    checkError(mark, error, rec);
}

void CfgReaderTest::builderTexts_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("big-endian with mark") << 0;
    QTest::newRow("little-endian with mark") << 1;
    QTest::newRow("big-endian without mark") << 2;
    QTest::newRow("little-endian without mark") << 3;
}

// A round trip through builder and reader in each of the four encodings. The offsets are computed
// before anything is written, so calcTxtOffsets and writeTxts must be given the same two texts in
// the same order.
void CfgReaderTest::builderTexts()
{
    QFETCH(int, mode);
    const QLuConfigBuilder builder(mode, 0, 5);
    const QString first = QStringLiteral("Licht");
    // The umlaut and the sharp s lie outside ASCII, and the euro sign is U+20AC with two non-zero
    // bytes, so a lost high byte or a swapped order would change the text.
    const QString second = QString::fromUtf8("Grüße €");
    u16_t o1 = 0, o2 = 0;
    builder.calcTxtOffsets(o1, first, o2, second);
    QByteArray block;
    {
        QDataStream s(&block, QIODevice::WriteOnly);
        builder.writeTxts(s, first, second);
    }
    QString t1, t2;
    QLuBasicModel::textFromConfig(t1, block, o1);
    QLuBasicModel::textFromConfig(t2, block, o2);
    QCOMPARE(t1, first);
    QCOMPARE(t2, second);

    // 0xFFFF stands for no text: the output is left as it was.
    QString untouched = QStringLiteral("keep");
    QLuBasicModel::textFromConfig(untouched, block, 0xFFFF);
    QCOMPARE(untouched, QStringLiteral("keep"));
}

// Reads a complete record with several readers on one stream. Each call continues where the one
// before stopped, so their order has to match the order in which the fields were written, and all
// dumps collect in one log record, separated by blanks.
void CfgReaderTest::wholeRecord()
{
    // A record as the program builds it for its own functions.
    const QLuConfigBuilder builder(0, 0, 5);
    const QString title = QStringLiteral("Licht");
    u16_t titleOffset = 0;
    builder.getTextOffset(titleOffset);
    QByteArray record;
    {
        QDataStream s(&record, QIODevice::WriteOnly);
        // The casts fix the width of each field: a plain 17 would be streamed as a four-byte int
        // and shift everything behind it. The offset stands ahead of the text it points to, which
        // is why it is fetched before the writing starts.
        s << u16_t(0x1234) << u8_t(2) << titleOffset << builder.u16GetDevCfgSize() << u16_t(17) << u16_t(3) << u8_t(2);
        builder.writeTxt(s, title);
    }
    // Bytes ahead of the text: 2 for the id, 1 for the mode and 2 for the offset make 5, then 2
    // for the size field and 5 for the block, 12 in all. The record size minus 12 is therefore the
    // length of the text area and the largest offset allowed.
    enum { cFixedSize = 5 + 2 + 5 };

    CfgTestModel model(nullptr);
    const qint64 mark = LogCapture::mark();
    QString dumpLine;
    QString text;
    GuiId_t gui = 0, parent = 0;
    u8_t pos = 0;
    {
        // The inner block ends the life of rec before the log is searched for its complete text
        // further down; dumpLine keeps a copy for the comparison in between.
        QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
        QDataStream s(record);
        s.setByteOrder(QDataStream::BigEndian);
        FunctionCode_t appId = 0;
        u8_t mode = 0;
        u16_t offset = 0;
        int endPos = 0;
        u16_t size = 0;
        QVERIFY(model.CfgGetAppId(rec, __LINE__, nullptr, s, appId, 0x1234));
        QVERIFY(model.CfgGetU8(rec, __LINE__, "Mode", s, mode));
        QVERIFY(model.CfgGetOffset(rec, __LINE__, "Title", s, offset, u16_t(record.size() - cFixedSize)));
        // Channel 20 leaves parent and position as they are; with 5 or 7 they would come back as 0
        // and the comparisons below would fail.
        QVERIFY(model.CfgGetDevCfg(rec, __LINE__, s, endPos, size, gui, parent, pos, 20));
        // Text offsets count from the end of the device block, not from the start of the record,
        // so the reader gets only the part from endPos = 12 onwards.
        QVERIFY(model.CfgGetTxt(rec, __LINE__, "Title", record.mid(endPos), offset, text, 20));
        dumpLine = rec.text();
    }
    QCOMPARE(text, title);
    QCOMPARE(int(gui), 17);
    QCOMPARE(int(parent), 3);
    QCOMPARE(int(pos), 2);
    const QString expected = QStringLiteral("create Model:CfgTestModel=0x1234 u8:Mode=0x02 Offset:Title=0 "
                                            "u16:DevCfgSize=0x0005 Id:Gui=17 Id:ParentGui=3 u8:GuiPos=0x02 "
                                            "Txt:Title='Licht'");
    QCOMPARE(dumpLine, expected);
    // The whole dump must reach the log as a single entry, not as one for each reader.
    QCOMPARE(LogCapture::count(mark, enLogItemModel, enLogModeVerbose, expected), 1);
    QCOMPARE(configErrors(mark).size(), 0);
}

// Supplies a main() with a QCoreApplication, so no display is needed. The moc include below it is
// required because the Q_OBJECT classes are declared in a source file and not in a header.
QTEST_GUILESS_MAIN(CfgReaderTest)

#include "tst_cfgreader.moc"
