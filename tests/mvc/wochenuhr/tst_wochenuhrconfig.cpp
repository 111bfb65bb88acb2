// The weekly time switch record: the reader's fields, limits and data points, the handler's
// size check, and the built-in writer read back.

#include <QtTest>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/wochenuhr/LuWochenSchaltUhrMVC.h"
#include "util/LuConfigBuilder.h"

namespace {

// Byte offsets into the record. Two bytes of function code and four 16-bit text offsets fill bytes
// 0 to 9, so the configuration byte is at 10. Four programs of 41 bytes follow from 11, which puts
// the device part at 11 + 4 * 41 = 175. Its 7 bytes end at 182, where the texts begin.
enum : int {
    cOffCfg = 10,
    cOffDevCfg = 175,
    cFixedSize = 182,
    // Not 5 or 7: those records sit at the top of the tree.
    cChannel = 12,
    cGui = 800,
    cParentGui = FnTest::cListId
};

// A program takes 41 bytes: its configuration byte and four blocks of 10. Program 3 starts at 11 +
// 123 = 134.
int offWpCfg(int p)
{
    return 11 + 41 * p;
}
// Block 3 of program 3 starts at 12 + 123 + 30 = 165 and ends just before the device part at 175.
// Inside a block: hour, minute, weekday mask, configuration byte, 4-byte value, lock hour, lock
// minute.
int offBlock(int p, int b)
{
    return 12 + 41 * p + 10 * b;
}

// Overwrites a byte in place; the offset must lie inside the record, because the index operator
// does not grow the array.
void put8(QByteArray& rec, int offset, u8_t value)
{
    rec[offset] = char(value);
}
// High byte first, as the record is big-endian: 800 = 0x0320 becomes 03 20.
void put16(QByteArray& rec, int offset, u16_t value)
{
    put8(rec, offset, u8_t(value >> 8));
    put8(rec, offset + 1, u8_t(value));
}
void put32(QByteArray& rec, int offset, u32_t value)
{
    put16(rec, offset, u16_t(value >> 16));
    put16(rec, offset + 2, u16_t(value));
}

// A record laid out by hand: the fixed part zeroed, then the four names one after the other
// as big-endian UTF-16 with a byte-order mark and a terminator.
QByteArray handRecord(const QStringList& names = {QStringLiteral("Heizung"), QStringLiteral("Licht"),
                                                  QStringLiteral("Markise"), QStringLiteral("Lüftung")})
{
    // Zeroed bytes are themselves a valid setup: one program in use, and four inactive programs of
    // value type 0, a switch.
    QByteArray rec(cFixedSize, '\0');
    put16(rec, 0, 0xC012);
    QByteArray texts;
    for (int p = 0; p < 4; ++p) {
        // The offset counts from the start of the texts, not of the record, and must be taken
        // before the name is appended. "Heizung" takes 2 + 14 + 2 = 18 bytes, so "Licht" gets
        // offset 18 and "Markise" 18 + 14 = 32.
        put16(rec, 2 + 2 * p, u16_t(texts.size()));
        texts += "\xFE\xFF";
        for (QChar c : names.at(p)) {
            texts += char(c.unicode() >> 8);
            texts += char(c.unicode() & 0xFF);
        }
        // Appending a "\0" literal would add nothing, since a C string ends at its first zero; the
        // explicit length adds both terminator bytes.
        texts += QByteArray(2, '\0');
    }
    put16(rec, cOffDevCfg, 5);
    put16(rec, cOffDevCfg + 2, cGui);
    put16(rec, cOffDevCfg + 4, cParentGui);
    // The record's position. The model reports it two higher, so 3 here is the 5 that
    // identityAndTexts expects.
    put8(rec, cOffDevCfg + 6, 3);
    return rec + texts;
}

} // namespace

// Each test lays out a record, lets the model read it and compares the fields, the data points and
// the log lines written since a mark. Qt Test runs init() and cleanup() around every data row, so
// no row sees another's fixture. Records come from handRecord(), where a test patches single
// bytes, or from pBuildConfig(), whose bytes are first checked on their own and then read back.
class TestWochenUhrConfig : public QObject
{
    Q_OBJECT
    FnTest::Fixture m_fx;

    // Constructs the model directly instead of through boCreateModel(), so the handler's size
    // check does not run and a record that is too short can still reach the reader.
    QLuWochenUhrModel* make(const QByteArray& rec) { return new QLuWochenUhrModel(m_fx.pHandler, rec, cChannel); }
    static QString dptName(QLuWochenUhrModel* pModel, eDptIndex_t index)
    {
        QString name;
        return pModel->getDataPointName(index, name);
    }

private slots:
    void initTestCase() { m_fx.initTestCase(); }
    void init() { m_fx.setUp(); }
    void cleanup() { m_fx.tearDown(); }

    void handlerSizeCheck_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("boRefused");
        // The two sizes on either side of the limit: 182 fixed bytes plus one UTF-16 character
        // make 184.
        QTest::newRow("183 bytes") << 183 << true;
        QTest::newRow("184 bytes") << 184 << false;
    }
    void handlerSizeCheck()
    {
        QFETCH(int, size);
        QFETCH(bool, boRefused);
        QCOMPARE(QLuWochenUhrModel::GetConfigSize(), size_t(184));
        QByteArray rec = handRecord();
        // The full record has 182 + 68 = 250 bytes, so this shortens it in both rows and leaves
        // the fixed part intact.
        rec.resize(size);
        // Log lines are counted from this mark on, so it has to be taken before the call under
        // test.
        const qint64 mark = LogCapture::mark();
        QCOMPARE(m_fx.pHandler->boCreateModel(QLuWochenUhrModel::enAppId, cChannel, rec), !boRefused);
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModel, enLogModeError,
                                               QStringLiteral("ERROR: Config-Data to short; AppId: 0xc012")),
                 boRefused ? 1 : 0);
    }

    // The shortest record: every offset must be 0 and one character fits.
    void shortestRecordRead()
    {
        QByteArray rec(184, '\0');
        put16(rec, 0, 0xC012);
        put16(rec, cOffDevCfg, 5);
        put16(rec, cOffDevCfg + 2, cGui);
        // One character without byte-order mark or terminator: the reader must cope without the
        // mark and stop at the end of the record.
        put16(rec, 182, 'A');
        const qint64 mark = LogCapture::mark();
        QLuWochenUhrModel* pModel = make(rec);
        QVERIFY(pModel->boPersistentConfigured());
        // The four text offsets are 0, so the four names are read from the same two bytes.
        QCOMPARE(pModel->functionTexts(), QStringList(4, QStringLiteral("A")));
        QCOMPARE(pModel->GetGuiId(), GuiId_t(cGui));
        for (const QLuBasicLogger& r : LogCapture::since(mark))
            QVERIFY2(!r.text().contains(QStringLiteral("WRONG CONFIG")), qPrintable(r.text()));
    }

    // A cut record is still read to its end: the missing fields read as 0 and are logged.
    void cutRecordStillConfigures()
    {
        QByteArray rec = handRecord();
        // Four programs in use. This byte lies before the cut, so the count must survive it.
        put8(rec, cOffCfg, 0x30);
        // Ends the record inside block 0 of program 2, which covers bytes 94 to 103. Program 3,
        // the device part and the texts are gone.
        rec.truncate(100);
        const qint64 mark = LogCapture::mark();
        QLuWochenUhrModel* pModel = make(rec);
        QVERIFY(pModel->boPersistentConfigured());
        QCOMPARE(int(pModel->u8ChannelCount()), 4);
        QCOMPARE(pModel->functionTexts().size(), 4);
        QVERIFY(pModel->pGetDataPoint(1));
        // Data point 5 belongs to program 3, whose configuration byte at 134 was cut off; read as
        // 0 it means a switch, so the data point still exists.
        QVERIFY(pModel->pGetDataPoint(5));
        int wrong = 0;
        for (const QLuBasicLogger& r : LogCapture::since(mark))
            wrong += r.text().contains(QStringLiteral("WRONG CONFIG")) ? 1 : 0;
        // The number of log lines is left open; the test asks just for at least one.
        QVERIFY(wrong > 0);
    }

    void identityAndTexts()
    {
        const QByteArray rec = handRecord();
        QLuWochenUhrModel* pModel = make(rec);
        QCOMPARE(pModel->getConfig(), rec);
        QCOMPARE(pModel->GetFunctionCode(), FunctionCode_t(0xC012));
        QCOMPARE(pModel->GetGuiId(), GuiId_t(cGui));
        QCOMPARE(pModel->GetParentGuiId(), GuiId_t(cParentGui));
        QCOMPARE(pModel->GetGuiPos(), u8_t(5));
        QCOMPARE(pModel->functionTexts(),
                 (QStringList{QStringLiteral("Heizung"), QStringLiteral("Licht"), QStringLiteral("Markise"),
                              QStringLiteral("Lüftung")}));
    }

    // Bits 4 and 5 hold the number of programs less one, and bit 7 the overwrite flag. 0xA0 has 2
    // in bits 4 and 5, hence 3 programs, with bit 7 set. 0x4F sets just bit 6 and the low four
    // bits, which must change nothing, so it reads as one program.
    void cfgByte_data()
    {
        QTest::addColumn<int>("cfg");
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("boOverwrite");
        QTest::newRow("0x30") << 0x30 << 4 << false;
        QTest::newRow("0x80") << 0x80 << 1 << true;
        QTest::newRow("0x10") << 0x10 << 2 << false;
        QTest::newRow("0xA0 three, overwrite") << 0xA0 << 3 << true;
        QTest::newRow("0x4F unused bits") << 0x4F << 1 << false;
    }
    void cfgByte()
    {
        QFETCH(int, cfg);
        QFETCH(int, channels);
        QFETCH(bool, boOverwrite);
        QByteArray rec = handRecord();
        put8(rec, cOffCfg, u8_t(cfg));
        QLuWochenUhrModel* pModel = make(rec);
        QCOMPARE(int(pModel->u8ChannelCount()), channels);
        QCOMPARE(pModel->boOverwritePersistentData(), boOverwrite);
        QVERIFY(pModel->boPersistentConfigured());
    }

    // The low four bits are the value type, bit 4 marks the program active and bit 5 its random
    // offset: 0x32 is type 2 with both flags. Types 0 to 7 exist; a higher one, such as 9 or 15,
    // is stored as 8 and gets no data point. Bits 6 and 7 are ignored, so 0xC5 reads as type 5.
    void wpCfgByte_data()
    {
        QTest::addColumn<int>("wpCfg");
        QTest::addColumn<int>("valueType");
        QTest::addColumn<bool>("boActive");
        QTest::addColumn<bool>("boRandom");
        QTest::addColumn<QString>("dpt");
        QTest::newRow("0x32") << 0x32 << 2 << true << true << QStringLiteral("WPObj1-Scaling");
        QTest::newRow("0x09") << 0x09 << 8 << false << false << QString();
        QTest::newRow("0x1F") << 0x1F << 8 << true << false << QString();
        QTest::newRow("0x26") << 0x26 << 6 << false << true << QStringLiteral("WPObj1-KNX_Float");
        QTest::newRow("0xC5 unused bits") << 0xC5 << 5 << false << false << QStringLiteral("WPObj1-u16_t");
        QTest::newRow("0x13") << 0x13 << 3 << true << false << QStringLiteral("WPObj1-u8_t");
    }
    void wpCfgByte()
    {
        QFETCH(int, wpCfg);
        QFETCH(int, valueType);
        QFETCH(bool, boActive);
        QFETCH(bool, boRandom);
        QFETCH(QString, dpt);
        QByteArray rec = handRecord();
        put8(rec, offWpCfg(1), u8_t(wpCfg));
        const qint64 mark = LogCapture::mark();
        QLuWochenUhrModel* pModel = make(rec);
        const Wochenprogramm& wp = pModel->wochenprogramm(1);
        QCOMPARE(int(wp.u8ValueType), valueType);
        QCOMPARE(wp.m_boIsActive, boActive);
        QCOMPARE(wp.m_boIsRandomActive, boRandom);
        // The index is 2 plus the program number and is set even when the value type yields no
        // data point.
        QCOMPARE(wp.m_DptIndex, eDptIndex_t(3));
        QCOMPARE(pModel->pGetDataPoint(3) != nullptr, !dpt.isEmpty());
        // An unknown type has no data point whose name could be asked.
        if (!dpt.isEmpty())
            QCOMPARE(dptName(pModel, 3), dpt);
        QCOMPARE(LogCapture::count(mark, enLogItemConfig, enLogModeWarning, QStringLiteral("Fehlerhafter Wertetyp")),
                 dpt.isEmpty() ? 1 : 0);
        // Its blocks were read as bytes and could not be stored.
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemWochenSchaltUhr, enLogModeError,
                                               QStringLiteral("unbekannter Datentyp")),
                 dpt.isEmpty() ? 4 : 0);
    }

    // Bits 0 and 1 are the status, bit 2 the astro flag, bits 4 and 5 the lock status. 0x25 = 0010
    // 0101 gives status 1, astro on, lock 2; 0x1E gives status 2, astro on, lock 1, with bit 3
    // ignored.
    void tbConfigByte_data()
    {
        QTest::addColumn<int>("tbConfig");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("boAstro");
        QTest::addColumn<int>("lock");
        QTest::newRow("0x25") << 0x25 << 1 << true << 2;
        QTest::newRow("0x08 bit 3 ignored") << 0x08 << 0 << false << 0;
        QTest::newRow("0x1E") << 0x1E << 2 << true << 1;
        QTest::newRow("0xC3 top bits ignored") << 0xC3 << 3 << false << 0;
    }
    void tbConfigByte()
    {
        QFETCH(int, tbConfig);
        QFETCH(int, status);
        QFETCH(bool, boAstro);
        QFETCH(int, lock);
        QByteArray rec = handRecord();
        // The configuration byte is the block's fourth: 12 + 82 + 10 + 3 = 107.
        put8(rec, offBlock(2, 1) + 3, u8_t(tbConfig));
        QLuWochenUhrModel* pModel = make(rec);
        const sTimeBlock_t& tb = pModel->wochenprogramm(2).m_TimeBlock[1];
        QCOMPARE(int(tb.enTimeBlockStatus), status);
        QCOMPARE(tb.boAstroStatus, boAstro);
        QCOMPARE(int(tb.enAstroLockStatus), lock);
        // The neighbours keep the zeroed record's settings.
        QCOMPARE(int(pModel->wochenprogramm(2).m_TimeBlock[0].enTimeBlockStatus), 0);
        QCOMPARE(int(pModel->wochenprogramm(2).m_TimeBlock[2].enAstroLockStatus), 0);
    }

    // Program 3, block 3: the last value read, so the data point ends with it.
    void blockValue_data()
    {
        QTest::addColumn<int>("valueType");
        QTest::addColumn<uint>("raw");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<bool>("boLimited");
        QTest::addColumn<QString>("dpt");
        const QString knx = QStringLiteral("WPObj3-KNX_Float");
        // Types 6 and 7 use the 2-byte KNX float: 0.01 * mantissa * 2^exponent, with the mantissa
        // in two's complement. 0x02BC is 700, so 7.0, which is cut to the upper limit of 5.0 and
        // logged.
        QTest::newRow("shift 7.0 K") << 6 << 0x000002BCu << QVariant(5.0) << true << knx;
        QTest::newRow("shift -7.0 K") << 6 << 0x00008544u << QVariant(-5.0) << true << knx;
        QTest::newRow("shift 2.5 K, high bits ignored") << 6 << 0xABCD00FAu << QVariant(2.5) << false << knx;
        // The mantissa is 0x60C - 2048 = -500, so -5.0. A value exactly on the limit is kept and
        // logs no warning.
        QTest::newRow("shift -5.0 K") << 6 << 0x0000860Cu << QVariant(-5.0) << false << knx;
        // Exponent 1 and mantissa 1025: 0.01 * 1025 * 2 = 20.5. The next row has exponent 2 and
        // mantissa 1250, which gives 50.0 and is cut to 45.0.
        QTest::newRow("20.5 C") << 7 << 0x00000C01u << QVariant(20.5) << false << knx;
        QTest::newRow("50.0 C") << 7 << 0x000014E2u << QVariant(45.0) << true << knx;
        QTest::newRow("-1.0 C") << 7 << 0x0000879Cu << QVariant(0.0) << true << knx;
        // Scenes are stored counting from 0, so 63 is the highest and 70 is cut to it.
        QTest::newRow("scene 70") << 3 << 70u << QVariant(63u) << true << QStringLiteral("WPObj3-u8_t");
        QTest::newRow("scene 63") << 3 << 63u << QVariant(63u) << false << QStringLiteral("WPObj3-u8_t");
        // Percent is kept as the raw byte from 0 to 255, so 200 is within range and stays as it
        // is.
        QTest::newRow("percent 200") << 2 << 200u << QVariant(200u) << false << QStringLiteral("WPObj3-Scaling");
        QTest::newRow("byte 255") << 4 << 255u << QVariant(255u) << false << QStringLiteral("WPObj3-u8_t");
        QTest::newRow("u16 65535") << 5 << 0xFFFFu << QVariant(65535u) << false << QStringLiteral("WPObj3-u16_t");
        QTest::newRow("switch on") << 0 << 1u << QVariant(true) << false << QStringLiteral("WPObj3-Switch");
        QTest::newRow("up/down 0") << 1 << 0u << QVariant(false) << false << QStringLiteral("WPObj3-Switch");
    }
    void blockValue()
    {
        QFETCH(int, valueType);
        QFETCH(uint, raw);
        QFETCH(QVariant, expected);
        QFETCH(bool, boLimited);
        QFETCH(QString, dpt);
        QByteArray rec = handRecord();
        put8(rec, offWpCfg(3), u8_t(valueType));
        // The value fills bytes 4 to 7 of the block, here 169 to 172 of the record.
        put32(rec, offBlock(3, 3) + 4, raw);
        const qint64 mark = LogCapture::mark();
        QLuWochenUhrModel* pModel = make(rec);
        QCOMPARE(dptName(pModel, 5), dpt);
        const QVariant stored = pModel->wochenprogramm(3).m_TimeBlock[3].vValue;
        QVariant inDpt;
        pModel->getDataPointValue(5, inDpt);
        // Doubles are compared as doubles, because QCOMPARE allows them a small rounding
        // difference.
        if (expected.typeId() == QMetaType::Double) {
            QCOMPARE(stored.toDouble(), expected.toDouble());
            QCOMPARE(inDpt.toDouble(), expected.toDouble());
        } else {
            QCOMPARE(stored, expected);
            // Compared as numbers, so a switch value counts as 0 or 1 whatever type the data point
            // holds.
            QCOMPARE(inDpt.toUInt(), expected.toUInt());
        }
        QCOMPARE(LogCapture::count(mark, enLogItemConfig, enLogModeWarning, QStringLiteral("ungültiger Wert!")),
                 boLimited ? 1 : 0);
    }

    void allFourDataPointsWithOneProgramInUse()
    {
        QByteArray rec = handRecord();
        // One program in use. The other three still get their data points, each with the type its
        // own configuration byte names.
        put8(rec, cOffCfg, 0x00);
        put8(rec, offWpCfg(3), 0x06);
        QLuWochenUhrModel* pModel = make(rec);
        QCOMPARE(int(pModel->u8ChannelCount()), 1);
        QCOMPARE(dptName(pModel, 1), QStringLiteral("Obj_Abwesenheit"));
        QCOMPARE(dptName(pModel, 2), QStringLiteral("WPObj0-Switch"));
        QCOMPARE(dptName(pModel, 3), QStringLiteral("WPObj1-Switch"));
        QCOMPARE(dptName(pModel, 4), QStringLiteral("WPObj2-Switch"));
        QCOMPARE(dptName(pModel, 5), QStringLiteral("WPObj3-KNX_Float"));
        for (int p = 0; p < 4; ++p) {
            // Data point 1 is the absence state, so program p has index 2 + p.
            QCOMPARE(pModel->wochenprogramm(p).m_DptIndex, eDptIndex_t(2 + p));
            QCOMPARE(pModel->pGetDataPoint(eDptIndex_t(2 + p))->getType(), p == 3 ? eDPT_KNX_Float : eDPT_Switch);
        }
        QCOMPARE(pModel->pGetDataPoint(1)->getType(), eDPT_Switch);
        QVariant absent;
        // No telegram has arrived yet; the absence state must start as false.
        QCOMPARE(pModel->getDataPointValue(1, absent), QVariant(false));
        QVERIFY(!pModel->boAbsenceState());
    }

    void floatLimits_data()
    {
        QTest::addColumn<int>("valueType");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::newRow("6 shift in kelvin") << 6 << -5.0 << 5.0;
        QTest::newRow("7 degrees Celsius") << 7 << 0.0 << 45.0;
    }
    // The output refuses what the pages could not set either.
    void floatLimits()
    {
        QFETCH(int, valueType);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QByteArray rec = handRecord();
        // Program 2 has data point 4. Its limits must equal those to which blockValue sees the
        // stored values cut.
        put8(rec, offWpCfg(2), u8_t(valueType));
        QLuWochenUhrModel* pModel = make(rec);
        const QLuBasicDataPoint* pDpt = pModel->pGetDataPoint(4);
        QVERIFY(pDpt);
        QCOMPARE(pDpt->rGetMinimum().toDouble(), minimum);
        QCOMPARE(pDpt->rGetMaximum().toDouble(), maximum);
    }

    // The controller hears every change of the absence state, under key 1.
    void controllerHearsAbsence()
    {
        // Created through the handler, because the fixture then finds the model by its channel and
        // sends it bus values that way.
        QVERIFY(m_fx.pHandler->boCreateModel(QLuWochenUhrModel::enAppId, cChannel, handRecord()));
        auto* pModel = qobject_cast<QLuWochenUhrModel*>(m_fx.model(cChannel));
        QVERIFY(pModel);
        // Taken after the model exists, so that messages from its creation are not counted.
        const qint64 mark = LogCapture::mark();
        m_fx.busValue(cChannel, 1, QByteArray(1, '\x01'));
        QVERIFY(pModel->boAbsenceState());
        m_fx.busValue(cChannel, 1, QByteArray(1, '\x00'));
        QVERIFY(!pModel->boAbsenceState());
        int published = 0;
        for (const QLuBasicLogger& r : LogCapture::since(mark)) {
            published += r.text().startsWith(QStringLiteral("publish val: "))
                    && r.text().contains(QStringLiteral("Obj_Abwesenheit"))
                    && r.text().contains(QStringLiteral("to Ctrl: 'QLuWochenUhrController'"))
                ? 1
                : 0;
        }
        // One message for the change to true and one for the change back.
        QCOMPARE(published, 2);
    }

    void timesAndLocksRead()
    {
        QByteArray rec = handRecord();
        // Block 2 of program 1 starts at 12 + 41 + 20 = 73. Its switching time is at 73 and 74,
        // its lock time at 81 and 82. The five values differ, so a mixed-up offset would show.
        const int off = offBlock(1, 2);
        put8(rec, off, 17);
        put8(rec, off + 1, 45);
        // Bit 0 is Monday and bit 6 Sunday, so 0x41 means these two days.
        put8(rec, off + 2, 0x41);
        put8(rec, off + 8, 6);
        put8(rec, off + 9, 30);
        QLuWochenUhrModel* pModel = make(rec);
        const sTimeBlock_t& tb = pModel->wochenprogramm(1).m_TimeBlock[2];
        QCOMPARE(int(tb.u8SwitchHour), 17);
        QCOMPARE(int(tb.u8SwitchMin), 45);
        QCOMPARE(int(tb.u8ActiveWeekDays), 0x41);
        QCOMPARE(int(tb.u8AstroLockTimeHour), 6);
        QCOMPARE(int(tb.u8AstroLockTimeMin), 30);
    }

    // The built-in writer's bytes where the layout puts them.
    void writerBytes()
    {
        // The arguments are active, random and value type. The four programs cover the four
        // combinations of the two flags.
        Wochenprogramm wp0(true, false, 1);
        Wochenprogramm wp1(false, true, 6);
        Wochenprogramm wp2(true, true, 5);
        Wochenprogramm wp3(false, false, 7);
        wp0.setSwitchHour(2, 6, false);
        wp0.setSwitchMinute(2, 15, false);
        wp0.setActiveWeekDays(2, 0x1F, false);
        wp0.setTimeBlockStatus(2, 1, false);
        wp0.setAstroStatus(2, true, false);
        wp0.setAstroLockStatus(2, 2, false);
        wp0.setTimeBlockValue(2, true);
        wp0.setAstroLockTimeHour(2, 7, false);
        wp0.setAstroLockTimeMinute(2, 5, false);
        wp1.setTimeBlockValue(0, -5.0);
        wp1.setTimeBlockValue(1, 2.5);
        wp2.setTimeBlockValue(3, 40000u);
        wp3.setTimeBlockValue(1, 20.5);
        QLuConfigBuilder builder(0, 0, 5);
        QByteArray out;
        // The first two names differ in length, so the text offsets are uneven: 6 bytes for "A"
        // and 8 for "BC" give 0, 6, 14 and 20.
        QLuWochenUhrModel::pBuildConfig(builder, out, 0xC012, cGui, cParentGui, 4, QStringLiteral("A"),
                                        QStringLiteral("BC"), QStringLiteral("E"), QStringLiteral("D"), 0xB0, wp0, wp1,
                                        wp2, wp3);
        // mid() stops at the end of the array, so a record that is too short gives a shorter text
        // and fails the comparison.
        const auto at = [&out](int offset, int count) { return out.mid(offset, count).toHex(); };
        QCOMPARE(at(0, 11),
                 QByteArray("c012"
                            "0000"
                            "0006"
                            "000e"
                            "0014"
                            "b0"));
        // 0x10 for active plus value type 1. In the next two lines random adds 0x20: 0x20 + 6 =
        // 0x26, and with both flags 0x30 + 5 = 0x35.
        QCOMPARE(at(offWpCfg(0), 1), QByteArray("11"));
        QCOMPARE(at(offWpCfg(1), 1), QByteArray("26"));
        QCOMPARE(at(offWpCfg(2), 1), QByteArray("35"));
        QCOMPARE(at(offWpCfg(3), 1), QByteArray("07"));
        // 06:15, Monday to Friday, then 0x25 from status 1, astro 4 and lock 2 shifted left by
        // four; the value true as a 32-bit 1; lock time 07:05.
        QCOMPARE(at(offBlock(0, 2), 10),
                 QByteArray("060f1f25"
                            "00000001"
                            "0705"));
        // A block nobody has set is not all zero: its weekday mask starts with Monday, hence the
        // 01.
        QCOMPARE(at(offBlock(0, 3), 10),
                 QByteArray("00000100"
                            "00000000"
                            "0000"));
        // The KNX float goes into the low 16 bits and the high ones are written as 0; the reader
        // ignores those.
        QCOMPARE(at(offBlock(1, 0) + 4, 4), QByteArray("0000860c"));
        QCOMPARE(at(offBlock(1, 1) + 4, 4), QByteArray("000000fa"));
        QCOMPARE(at(offBlock(2, 3) + 4, 4), QByteArray("00009c40"));
        QCOMPARE(at(offBlock(3, 1) + 4, 4), QByteArray("00000c01"));
        // After the leading word come 800 as 0320, 500 as 01f4 and the position 4 exactly as
        // passed in; the two rows are added on reading, not on writing.
        QCOMPARE(at(cOffDevCfg, 7),
                 QByteArray("0005"
                            "0320"
                            "01f4"
                            "04"));
        QCOMPARE(at(cFixedSize, out.size() - cFixedSize),
                 QByteArray("feff00410000"
                            "feff004200430000"
                            "feff00450000"
                            "feff00440000"));
    }

    void roundTrip()
    {
        Wochenprogramm wps[4] = {{true, false, 0}, {false, true, 2}, {true, true, 5}, {false, false, 7}};
        // Each row has the type its program stores: bool, byte, 16-bit number and temperature. The
        // temperatures are exact in the KNX float format, so they survive the trip unrounded.
        const QVariant values[4][4] = {
            {true, false, true, true}, {0u, 128u, 255u, 17u}, {0u, 1u, 40000u, 65535u}, {0.0, 20.5, 45.0, 12.5}};
        for (int p = 0; p < 4; ++p) {
            for (quint8 b = 0; b < 4; ++b) {
                // The formulas stay in range and tell the blocks apart: hours run from 3 to 21 and
                // minutes from 0 to 42, with no pair repeated, so a swapped block or program would
                // show.
                wps[p].setSwitchHour(b, quint8(5 * p + b + 3), false);
                wps[p].setSwitchMinute(b, quint8(13 * b + p), false);
                // Shifting drops days and the exclusive or changes the lowest bits by program; bit
                // 7, which is no day, stays clear. Program 3, block 3 gets 0x0F ^ 3 = 0x0C.
                wps[p].setActiveWeekDays(b, quint8((0x7F >> b) ^ p), false);
                wps[p].setTimeBlockStatus(b, quint8((p + b) % 4), false);
                wps[p].setAstroStatus(b, (p + b) % 2 == 0, false);
                wps[p].setAstroLockStatus(b, quint8((p * 2 + b) % 3), false);
                wps[p].setTimeBlockValue(b, values[p][b]);
                wps[p].setAstroLockTimeHour(b, quint8(23 - p - b), false);
                wps[p].setAstroLockTimeMinute(b, quint8(59 - 7 * b - p), false);
            }
        }
        QLuConfigBuilder builder(0, 0, 5);
        QByteArray out;
        const QStringList texts{QStringLiteral("Heizung"), QStringLiteral("Jalousie"), QStringLiteral("Rollladen"),
                                QStringLiteral("Aussensicht")};
        QLuWochenUhrModel::pBuildConfig(builder, out, 0xC012, cGui, cParentGui, 6, texts[0], texts[1], texts[2],
                                        texts[3], 0xA0, wps[0], wps[1], wps[2], wps[3]);
        QLuWochenUhrModel* pModel = make(out);
        QCOMPARE(pModel->functionTexts(), texts);
        QCOMPARE(int(pModel->u8ChannelCount()), 3);
        QVERIFY(pModel->boOverwritePersistentData());
        // Written as 6 and reported two higher.
        QCOMPARE(pModel->GetGuiPos(), u8_t(8));
        // All four programs are compared although 0xA0 puts three in use: the fourth must be
        // written and read as well.
        for (int p = 0; p < 4; ++p) {
            const Wochenprogramm& read = pModel->wochenprogramm(p);
            QCOMPARE(read.m_boIsActive, wps[p].m_boIsActive);
            QCOMPARE(read.m_boIsRandomActive, wps[p].m_boIsRandomActive);
            QCOMPARE(read.u8ValueType, wps[p].u8ValueType);
            for (int b = 0; b < 4; ++b) {
                const sTimeBlock_t& r = read.m_TimeBlock[b];
                const sTimeBlock_t& w = wps[p].m_TimeBlock[b];
                QCOMPARE(r.u8SwitchHour, w.u8SwitchHour);
                QCOMPARE(r.u8SwitchMin, w.u8SwitchMin);
                QCOMPARE(r.u8ActiveWeekDays, w.u8ActiveWeekDays);
                QCOMPARE(r.enTimeBlockStatus, w.enTimeBlockStatus);
                QCOMPARE(r.boAstroStatus, w.boAstroStatus);
                QCOMPARE(r.enAstroLockStatus, w.enAstroLockStatus);
                QCOMPARE(r.u8AstroLockTimeHour, w.u8AstroLockTimeHour);
                QCOMPARE(r.u8AstroLockTimeMin, w.u8AstroLockTimeMin);
                QCOMPARE(r.vValue, w.vValue);
            }
        }
    }
};

// Supplies main() with the application object. The generated moc file has to be included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestWochenUhrConfig)
#include "tst_wochenuhrconfig.moc"
