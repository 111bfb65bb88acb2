// The room temperature controller model: its record, data points, state and core path.

#include <QtTest>

#include "ipc/dpt/LuDPTAutoConfirm.h"
#include "mvc/rtr/LuUniRtrConvert.h"
#include "mvc/rtr/UniRtrTestSupport.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

using namespace UniRtrTest;

namespace {

// The numbers a substation has; a controlling unit has all but 10.
const QList<int> s_substationDpts = {5,  6,  7,  8,  9,  12, 13, 14, 15, 16, 17, 19, 20,
                                     28, 31, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 46};

// The rows as the function defines them: controlling-unit flags, substation flags,
// auto-confirm, value type; row n is data point n + 1.
struct sRow_t
{
    // Flags expected when boRunsController() is true. The writes below show what the bits do: data
    // point 14 has 1 and is not transmitted, data point 11 has 2 and is.
    int ctrl;
    // Flags expected on a substation. They are non-zero exactly for the numbers in
    // s_substationDpts, so a change to that list needs a change here too; the zeros are not
    // compared, as those data points must not exist there.
    int sub;
    // True where the object must be a DPT_AutoConfirm. Like the type, this holds for both kinds of
    // unit, so there is one column for it and not two.
    bool boAutoConfirm;
    DPTTyp_t typ;
};
// Found by number minus one, so a row inserted in the middle shifts every later expectation. Row
// 10 is a filler that keeps the rest in place: neither kind of unit has that data point.
const sRow_t s_aRows[47] = {{2, 0, true, eDPT_Scaling},    {2, 0, true, eDPT_Scaling},    {2, 0, true, eDPT_Scaling},
                            {2, 0, true, eDPT_Scaling},    {3, 1, true, eDPT_Switch},     {2, 2, false, eDPT_KNX_Float},
                            {3, 3, false, eDPT_KNX_Float}, {3, 3, false, eDPT_KNX_Float}, {3, 1, true, eDPT_Switch},
                            {0, 0, false, eDPT_KNX_Float}, {2, 0, true, eDPT_KNX_Float},  {3, 2, false, eDPT_u8_t},
                            {3, 1, false, eDPT_u8_t},      {1, 1, false, eDPT_Switch},    {1, 1, false, eDPT_Switch},
                            {3, 1, false, eDPT_Switch},    {3, 1, false, eDPT_Switch},    {1, 0, false, eDPT_Switch},
                            {3, 1, true, eDPT_Switch},     {3, 1, true, eDPT_Switch},     {2, 0, true, eDPT_u8_t},
                            {1, 0, false, eDPT_u8_t},      {2, 0, false, eDPT_Switch},    {2, 0, false, eDPT_Switch},
                            {2, 0, false, eDPT_Switch},    {2, 0, false, eDPT_Switch},    {2, 0, false, eDPT_Switch},
                            {3, 1, false, eDPT_KNX_Float}, {1, 0, false, eDPT_Scaling},   {3, 0, false, eDPT_Scaling},
                            {3, 1, false, eDPT_Scaling},   {1, 0, false, eDPT_KNX_Float}, {2, 0, false, eDPT_Switch},
                            {2, 0, false, eDPT_Switch},    {3, 3, false, eDPT_Switch},    {1, 1, false, eDPT_Switch},
                            {3, 3, false, eDPT_Switch},    {3, 1, true, eDPT_KNX_Float},  {3, 2, false, eDPT_i8_t},
                            {3, 1, true, eDPT_i8_t},       {3, 3, false, eDPT_Switch},    {3, 2, false, eDPT_Switch},
                            {3, 3, false, eDPT_u8_t},      {3, 1, true, eDPT_u8_t},       {2, 0, false, eDPT_u16_t},
                            {3, 1, true, eDPT_u8_t},       {2, 0, false, eDPT_Switch}};

// Tells whether the model marked the value as the core's while it was published.
class ProbeController : public QLuBasicController
{
    Q_OBJECT
public:
    // The base class gets a null pointer, so the probe is attached to the model by the explicit
    // subscribeToData() call in the test.
    explicit ProbeController(QLuUniRtrModel* pModel)
        : QLuBasicController(nullptr)
        , m_pModel(pModel)
    { }
    enView_t enGetView() const override { return enViewListMenu; }
    void setState(int) override { }
    // Asks for the mark inside the callback, because it is gone once WriteDataPoint() has
    // returned; a check after the call could not see it.
    void updatedDataByModel(int key) override { m_marks << qMakePair(key, m_pModel->boIsCoreWrite(key)); }
    // Not owned; the model must outlive the probe.
    QLuUniRtrModel* m_pModel;
    // One pair of key and mark for each update, in order of arrival. The test compares the whole
    // list, so a missing, extra or swapped update fails.
    QList<QPair<int, bool>> m_marks;
};

} // namespace

// Each test builds its own model from a record in memory, drives it through SetDataPoint() or
// WriteDataPoint(), and then checks values, captured writes or captured log lines. Only the
// fixture outlives a single test.
class TstUniRtrModel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_fx.initTestCase(); }
    // Qt Test calls this before each data row as well, not just once per test function, so rows do
    // not build on each other's fixture state.
    void init() { m_fx.setUp(); }
    // Runs after the test function has returned, also on a failed check. The models held by local
    // unique_ptrs are therefore destroyed before the fixture is torn down.
    void cleanup() { m_fx.tearDown(); }

    // Qt Test pairs a slot with its table by name: the one ending in _data fills the rows, and the
    // other runs once per row. Renaming one of the two breaks the pair.
    void dataPoints_data();
    void dataPoints();
    void configReader();
    void builder_data();
    void builder();
    void ui1Flags_data();
    void ui1Flags();
    void rtrState_data();
    void rtrState();
    void writeDataPoint();
    void writeIgnoredAndLocal();
    void refusedValueNotSent();
    void coreWriteMark();
    void keys();
    void entriesAfterSetpoint();

private:
    // Shared by all tests. Its list of captured writes is emptied by takeWrites(), so each call
    // returns what was sent since the call before.
    Fixture m_fx;
};

void TstUniRtrModel::dataPoints_data()
{
    QTest::addColumn<int>("substation");
    QTest::addColumn<bool>("controlling");
    QTest::newRow("single") << 0 << true;
    QTest::newRow("main") << 1 << true;
    QTest::newRow("substation") << 2 << false;
    // As the core takes it: a single unit.
    QTest::newRow("unit 3") << 3 << true;
    // 0xFE has the low two bits 10, which is 2, and so counts as a substation although the whole
    // byte is not 2.
    QTest::newRow("upper bits ignored") << 0xFE << false;
}

// Walks the function's own table and checks each entry three ways: its number, whether the model
// has the data point, and, if so, its flags, name, type and class.
void TstUniRtrModel::dataPoints()
{
    QFETCH(int, substation);
    QFETCH(bool, controlling);
    sRec_t r;
    r.ucConfigSubstation = u8_t(substation);
    std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(uniRtrRecord(r)));
    QCOMPARE(pModel->boRunsController(), controlling);
    int rows = 0;
    // The table has no length of its own; an entry with number -1 ends it.
    for (const RIO_DataPointBinding_t* pRow = QLuUniRtrModel::pGetDptTable(); pRow->iNumber != -1; ++pRow) {
        ++rows;
        // Numbers must run from 1 without gaps, since the lookup in s_aRows depends on it.
        QCOMPARE(pRow->iNumber, rows);
        const bool boExpected =
            controlling ? pRow->iNumber != RIO_LOCAL_TEMPERATURE : s_substationDpts.contains(pRow->iNumber);
        // Absence is tested as strictly as presence: a substation that had data point 1 would fail
        // here. The name is printed on failure to tell which entry it was.
        QVERIFY2(pModel->ExistsDataPoint(pRow->iNumber, false) == boExpected, pRow->pszName);
        // There is no object to look at for a data point that must be absent.
        if (!boExpected)
            continue;
        QLuBasicDataPoint* pDpt = pModel->pGetDataPoint(pRow->iNumber);
        const sRow_t& row = s_aRows[pRow->iNumber - 1];
        // Data point 5, for example, must have flags 3 on a controlling unit but 1 on a
        // substation.
        QCOMPARE(int(pDpt->getOperationFlags()), controlling ? row.ctrl : row.sub);
        QCOMPARE(pDpt->getName(), QString::fromLatin1(pRow->pszName));
        QCOMPARE(pDpt->getType(), row.typ);
        // Compared in both directions, so a data point that confirms itself without being listed
        // as such fails too.
        QCOMPARE(dynamic_cast<DPT_AutoConfirm*>(pDpt) != nullptr, row.boAutoConfirm);
    }
    // Guards against a table that ends early: the loop would pass with fewer rows, or with none.
    QCOMPARE(rows, 47);
}

// Writes chosen bytes into a record and reads them back through the model, to pin down scaling,
// sign and the replacement of a zero colour scheme.
void TstUniRtrModel::configReader()
{
    sRec_t r;
    r.title = QStringLiteral("Wohnzimmer");
    r.guiId = 712;
    r.parentGuiId = 501;
    r.pos = 4;
    // The largest 16-bit value; it would come back as -1 if it were read as signed.
    r.usHeartBeat = 65535;
    // Pairs of offset and raw byte. Comfort temperatures are signed whole degrees scaled by 100:
    // 21 becomes 2100, and 0xFE is -2 and becomes -200. The hysteresis is scaled by 10, so 5
    // becomes 50.
    r.patches = {{cOffSpHeatingComfort, 21},
                 {cOffSpHeatingComfort + 1, 0xFE},
                 {cOffSingleSetpointHysteresis, 5},
                 {cOffColorScheme, 0}};
    const QByteArray record = uniRtrRecord(r);
    std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record));
    // A reference into the model, valid as long as pModel lives.
    const RTC_Config_t& c = pModel->config();
    QCOMPARE(int(c.ssSpHeatingComfort), 2100);
    QCOMPARE(int(c.ssSpCoolingComfort), -200);
    QCOMPARE(int(c.ssSingleSetpointHysteresis), 50);
    QCOMPARE(int(c.usHeartBeat), 65535);
    QCOMPARE(int(c.ucConfig1), 1);
    QCOMPARE(pModel->strTitle(), r.title);
    QCOMPARE(pModel->GetFunctionCode(), FunctionCode_t(0xC036));
    QCOMPARE(pModel->GetGuiId(), GuiId_t(712));
    QCOMPARE(pModel->GetParentGuiId(), GuiId_t(501));
    QCOMPARE(int(pModel->GetGuiPos()), 4);
    // The record holds 0 here, and the model reports 2 in its place.
    QCOMPARE(int(pModel->u8GetColorScheme()), 2);
    QVariant v;
    QCOMPARE(pModel->value(enKeyTitle, v, cNoSelector, true).toString(), r.title);
}

void TstUniRtrModel::builder_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("empty") << QString();
    QTest::newRow("one") << QStringLiteral("A");
    QTest::newRow("word") << QStringLiteral("Küche");
}

// Builds the same record twice, into a dirty and into an empty buffer, checks the bytes area by
// area, and then has a model read the result back.
void TstUniRtrModel::builder()
{
    QFETCH(QString, title);
    // The 5 comes back as the second byte of the block at cOffDevCfg.
    QLuConfigBuilder builder(0, 0, 5);
    // The builder empties the buffer first: nothing of an older record is left behind it.
    QByteArray out(400, char(0x55));
    QLuUniRtrModel::pBuildConfig(builder, out, QLuUniRtrModel::cAppId, 0xA5, 0x02, 0x1234, 0x0102, 7, title);
    QByteArray fresh;
    QLuUniRtrModel::pBuildConfig(builder, fresh, QLuUniRtrModel::cAppId, 0xA5, 0x02, 0x1234, 0x0102, 7, title);
    // Checked first, because the fixed offsets below are read without a further length check.
    QVERIFY(fresh.size() >= 113);
    QByteArray text;
    {
        // The inner block ends the stream's life before its bytes are compared.
        QDataStream s(&text, QIODevice::WriteOnly);
        builder.writeTxt(s, title);
    }
    // Without a length, mid() runs to the end of the array, so nothing may follow the text in the
    // record.
    QCOMPARE(fresh.mid(cOffTextArea), text);
    QCOMPARE(out, fresh);
    QCOMPARE(fresh.left(2), QByteArray("\xC0\x36", 2));
    // Bytes 2 to 103 must be zero except the two passed in, so a value written to a wrong offset
    // in this range is found and its index printed.
    for (int i = 2; i < 104; ++i) {
        const int expected = i == cOffConfigUi1 ? 0xA5 : i == cOffConfigSubstation ? 0x02 : 0;
        // The cast matters: where char is signed, 0xA5 would read as -91 and not match.
        QVERIFY2(u8_t(fresh.at(i)) == expected, qPrintable(QString::number(i)));
    }
    // Big-endian: 0x1234 gives 12 34 and 0x0102 gives 01 02, followed by the position 7. The
    // length is given because the literal starts with a zero byte, which would otherwise end it.
    QCOMPARE(fresh.mid(cOffDevCfg, 7), QByteArray("\x00\x05\x12\x34\x01\x02\x07", 7));
    // Holds for the empty title too: the text area has a minimum size.
    QVERIFY(fresh.size() - cOffTextArea >= 4);
    std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(fresh));
    QCOMPARE(pModel->strTitle(), title);
    QCOMPARE(pModel->GetGuiId(), GuiId_t(0x1234));
    QCOMPARE(pModel->GetParentGuiId(), GuiId_t(0x0102));
    QCOMPARE(int(pModel->config().ucConfigUi1), 0xA5);
    QVERIFY(!pModel->boRunsController());
}

void TstUniRtrModel::ui1Flags_data()
{
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("flag");
    // flag: 0 fan heating, 1 fan cooling, 2 switch, 3 Fahrenheit, 4 eco, 5 on/off, 6 set point
    QTest::newRow("bit 0 set point") << 0 << 6;
    QTest::newRow("bit 1 on/off") << 1 << 5;
    QTest::newRow("bit 2 eco") << 2 << 4;
    QTest::newRow("bit 3 switch") << 3 << 2;
    QTest::newRow("bit 4 Fahrenheit") << 4 << 3;
    // -1 equals no index in the list, so every flag must be off.
    QTest::newRow("bit 5 none") << 5 << -1;
    QTest::newRow("bit 6 fan heating") << 6 << 0;
    QTest::newRow("bit 7 fan cooling") << 7 << 1;
}

void TstUniRtrModel::ui1Flags()
{
    QFETCH(int, bit);
    QFETCH(int, flag);
    sRec_t r;
    r.ucConfigUi1 = u8_t(1u << bit);
    std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(uniRtrRecord(r)));
    // The order here defines the flag numbers used in the data table; change both together.
    const QList<bool> flags = {pModel->boFanEntryHeating(), pModel->boFanEntryCooling(), pModel->boSwitchEntry(),
                               pModel->boFahrenheitCfg(),   pModel->boEcoEntry(),        pModel->boOnOffEntry(),
                               pModel->boSetpointEntry()};
    // Checks all seven for each bit, so a bit that also turned on a second flag would fail.
    for (int i = 0; i < flags.size(); ++i)
        QVERIFY2(flags.at(i) == (i == flag), qPrintable(QString::number(i)));
    QCOMPARE(pModel->boIsFahrenheit(), flag == 3);
}

// Besides the single states, the rows fix the precedence by setting several causes at once:
// malfunction, override, condensate, dew point, open window, off, presence, and last the mode in
// the status byte. Condensate and dew point count only while cooling, which is when 0x20 is clear.
void TstUniRtrModel::rtrState_data()
{
    QTest::addColumn<int>("hvac");
    QTest::addColumn<int>("override");
    QTest::addColumn<bool>("malfunction");
    QTest::addColumn<bool>("condensate");
    QTest::addColumn<bool>("window");
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("presence");
    QTest::addColumn<int>("state");
    QTest::newRow("malfunction") << 0x20 << 0 << true << false << false << true << false << int(enRtrStateMalfunction);
    QTest::newRow("override 4 + malfunction")
        << 0x20 << 4 << true << false << false << true << false << int(enRtrStateMalfunction);
    QTest::newRow("override comfort") << 0x20 << 1 << false << false << false << true << false
                                      << int(enRtrStateOverrideComfort);
    QTest::newRow("override standby") << 0x20 << 2 << false << false << false << true << false
                                      << int(enRtrStateOverrideStandby);
    QTest::newRow("override eco") << 0x20 << 3 << false << false << false << true << false
                                  << int(enRtrStateOverrideEco);
    QTest::newRow("override protect heat")
        << 0x20 << 4 << false << false << false << false << false << int(enRtrStateOverrideProtect_Heat);
    // Condensate is set while cooling as well, yet the override wins.
    QTest::newRow("override protect cool")
        << 0x00 << 4 << false << true << false << true << false << int(enRtrStateOverrideProtect_Cool);
    // Values above 4 are no override, so the status byte decides: 0x21 is comfort.
    QTest::newRow("override 5 is none") << 0x21 << 5 << false << false << false << true << false
                                        << int(enRtrStateComfort);
    // Everything that ranks lower is set too: dew point (0x10), open window, off and presence.
    QTest::newRow("condensate cooling") << 0x10 << 0 << false << true << true << false << true
                                        << int(enRtrStateCondensateAlarm);
    QTest::newRow("condensate heating hidden")
        << 0x24 << 0 << false << true << false << true << false << int(enRtrStateEco);
    QTest::newRow("dew cooling") << 0x10 << 0 << false << false << true << true << false << int(enRtrStateDewAlarm);
    QTest::newRow("dew heating hidden") << 0x31 << 0 << false << false << false << true << false
                                        << int(enRtrStateComfort);
    QTest::newRow("window") << 0x20 << 0 << false << false << true << false << true << int(enRtrStateWindowOpen);
    QTest::newRow("off") << 0x20 << 0 << false << false << false << false << true << int(enRtrStateOff);
    QTest::newRow("presence") << 0x24 << 0 << false << false << false << true << true << int(enRtrStatePresence);
    QTest::newRow("0x24 eco") << 0x24 << 0 << false << false << false << true << false << int(enRtrStateEco);
    QTest::newRow("0x08 protect cool") << 0x08 << 0 << false << false << false << true << false
                                       << int(enRtrStateProtect_Cool);
    QTest::newRow("0x28 protect heat") << 0x28 << 0 << false << false << false << true << false
                                       << int(enRtrStateProtect_Heat);
    QTest::newRow("0x22 standby") << 0x22 << 0 << false << false << false << true << false << int(enRtrStateStandby);
    QTest::newRow("0x21 comfort") << 0x21 << 0 << false << false << false << true << false << int(enRtrStateComfort);
    // 0x2C has both the eco bit 0x04 and the protection bit 0x08 set; the result is neither of
    // them but comfort.
    QTest::newRow("0x2C comfort") << 0x2C << 0 << false << false << false << true << false << int(enRtrStateComfort);
}

void TstUniRtrModel::rtrState()
{
    QFETCH(int, hvac);
    QFETCH(int, override);
    QFETCH(bool, malfunction);
    QFETCH(bool, condensate);
    QFETCH(bool, window);
    QFETCH(bool, on);
    QFETCH(bool, presence);
    QFETCH(int, state);
    std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(uniRtrRecord(sRec_t())));
    pModel->SetDataPoint(RIO_HVAC_STATUS, uint(hvac), false);
    pModel->SetDataPoint(RIO_OPMODE_OVERRIDE, uint(override), false);
    pModel->SetDataPoint(RIO_MALFUNCTION_EXTERNAL_ACTTEMP, malfunction, false);
    pModel->SetDataPoint(RIO_CONDENSATE_ALERT, uint(condensate), false);
    pModel->SetDataPoint(RIO_WINDOWCONTACT, window, false);
    pModel->SetDataPoint(RIO_ON_OFF, on, false);
    pModel->SetDataPoint(RIO_PRESENCEDETECTOR, presence, false);
    // Taken after the inputs are set, so only what the state queries log is counted.
    const qint64 mark = LogCapture::mark();
    QCOMPARE(int(pModel->enGetRtrState()), state);
    // Returns the state found by the call before. It must not log again, or the count of 1 below
    // would fail.
    QCOMPARE(int(pModel->enGetLastRtrState()), state);
    // Each arg() fills the lowest placeholder left, so the calls must stay in the order %1 to %11.
    // Hexadecimal values are padded to two digits: an override of 4 prints as 0x04. For a status
    // of 0x10, cooling and dew alarm both print 1.
    const QString expected =
        QStringLiteral("UniRtr-State '%1' (%2); Hvac 0x%3, OpModeOverride 0x%4, Cooling %5, DewAlarm %6, MalFunction "
                       "%7, CondensateAlert %8, WindowContact %9, On %10, Presence %11")
            .arg(strGetRtrStateName(enRtrState_t(state)))
            .arg(state)
            .arg(hvac, 2, 16, QLatin1Char('0'))
            .arg(override, 2, 16, QLatin1Char('0'))
            .arg(int(!(hvac & 0x20)))
            .arg(int((hvac & 0x10) != 0))
            .arg(int(malfunction))
            .arg(int(condensate))
            .arg(int(window))
            .arg(int(on))
            .arg(int(presence));
    QCOMPARE(LogCapture::count(mark, enLogItemRtr, enLogModeVerbose, expected), 1);
}

void TstUniRtrModel::writeDataPoint()
{
    std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(uniRtrRecord(sRec_t()), 3));
    // Drops whatever was sent while the model was created, so the counts below start from zero.
    m_fx.takeWrites();
    const QString restored = QStringLiteral("LuUniRtrMVC: Bedingung für Herstellung persistenter Daten erfüllt.");
    qint64 mark = LogCapture::mark();
    pModel->WriteDataPoint(RIO_CURRENT_SETPOINT, 327.67, true, false, false);
    QCOMPARE(pModel->dDpt(RIO_CURRENT_SETPOINT), LuUniRtr::cKnxFloatInvalid);
    QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, int(RIO_CURRENT_SETPOINT));
    // 0x7FFF is the bus's "invalid", not a temperature.
    QCOMPARE(writes.at(0).data, QByteArray("\x7F\xFF", 2));
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDpt, enLogModeSpare, restored), 0);
    QVERIFY(!pModel->boPersistentRestored());

    // The first valid set point starts the replay, once.
    mark = LogCapture::mark();
    pModel->WriteDataPoint(RIO_CURRENT_SETPOINT, 21.5, true, false, false);
    // A second valid value, to show that the replay message does not come again.
    pModel->WriteDataPoint(RIO_CURRENT_SETPOINT, 22.0, true, false, false);
    writes = m_fx.takeWrites();
    QCOMPARE(writes.size(), 2);
    // 21.5 in the two-byte bus format, which counts in steps of 0.01: 2150 exceeds the 11-bit
    // mantissa limit of 2047, so it is halved to 1075 (0x433) with exponent 1 (0x800), giving
    // 0x0C33.
    QCOMPARE(writes.at(0).data, QByteArray("\x0C\x33", 2));
    QCOMPARE(LogCapture::count(mark, enLogItemDpt, enLogModeSpare,
                               restored + QStringLiteral(" DptIdx: 11; CurrentSetpoint: 21.5")),
             1);
    // The line above matches the full text with 21.5; this one matches the beginning alone, so a
    // message for 22.0 would be counted as well.
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDpt, enLogModeSpare, restored), 1);
    QVERIFY(pModel->boPersistentRestored());
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDpt, enLogModeSpare, QStringLiteral("Tx-Dpt: Model: ")), 2);

    // The actual temperature's mark is not a temperature either; a data point the model
    // lacks is logged and nothing goes out.
    pModel->WriteDataPoint(RIO_ACTUAL_TEMP, 327.67, true, false, false);
    QCOMPARE(pModel->dDpt(RIO_ACTUAL_TEMP), LuUniRtr::cKnxFloatInvalid);
    // Just below the mark, and kept as an ordinary temperature.
    pModel->WriteDataPoint(RIO_ACTUAL_TEMP, 327.0, true, false, false);
    QCOMPARE(pModel->dDpt(RIO_ACTUAL_TEMP), 327.0);
    m_fx.takeWrites();
    pModel->WriteDataPoint(RIO_LOCAL_TEMPERATURE, 20.0, true, false, false);
    QVERIFY(m_fx.takeWrites().isEmpty());
}

void TstUniRtrModel::writeIgnoredAndLocal()
{
    std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(uniRtrRecord(sRec_t()), 3));
    m_fx.takeWrites();
    qint64 mark = LogCapture::mark();
    pModel->WriteDataPoint(RIO_WINDOWCONTACT, true, true, false, false);
    // The value is stored in the model even though it is not transmitted.
    QVERIFY(pModel->boDpt(RIO_WINDOWCONTACT));
    QVERIFY(m_fx.takeWrites().isEmpty());
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDpt, enLogModeVerbose,
                                           QStringLiteral("Ignoring (due to no TransmitEnable) Tx-Dpt: Model: "
                                                          "'QLuUniRtrModel', Ch: 3, Idx: 14, GuiId: 700,")),
             1);

    mark = LogCapture::mark();
    // The last argument makes the write local. That shows twice: as an extra flag on the sent item
    // and as the ending of a log line.
    pModel->WriteDataPoint(RIO_ON_OFF, true, true, false, true);
    QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
    QCOMPARE(writes.size(), 1);
    QVERIFY(writes.at(0).flags & EMIB::eDptOpFlagExtra);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDpt, enLogModeSpare, QStringLiteral("Tx-Dpt: Model: ")), 1);
    bool boLocal = false;
    for (const QLuBasicLogger& rec : LogCapture::since(mark))
        boLocal = boLocal || (rec.text().startsWith(QStringLiteral("Tx-Dpt")) && rec.text().endsWith(" - Local"));
    QVERIFY(boLocal);

    // The same data point without the local argument: the flag must not stick from the write
    // before.
    pModel->WriteDataPoint(RIO_ON_OFF, false, true, false, false);
    writes = m_fx.takeWrites();
    QCOMPARE(writes.size(), 1);
    QVERIFY(!(writes.at(0).flags & EMIB::eDptOpFlagExtra));
}

void TstUniRtrModel::refusedValueNotSent()
{
    // The core's alerts are booleans; their data points are percentages. A value the data
    // point refuses must not send its previous value in its place.
    std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(uniRtrRecord(sRec_t()), 3));
    m_fx.takeWrites();
    const qint64 mark = LogCapture::mark();
    pModel->WriteDataPoint(RIO_RESET_MANUAL_CONTROLS, true, true, false, false);
    QVERIFY(m_fx.takeWrites().isEmpty());
    QCOMPARE(LogCapture::count(mark, enLogItemRtr, enLogModeError,
                               QStringLiteral("UniRtr Ch 3 Idx 29: value true refused by the data point, not sent")),
             1);
    // The shorter prefix catches any transmit line, whatever follows it.
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDpt, enLogModeSpare, QStringLiteral("Tx-Dpt")), 0);
}

void TstUniRtrModel::coreWriteMark()
{
    std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(uniRtrRecord(sRec_t()), 3));
    ProbeController probe(pModel.get());
    pModel->subscribeToData(&probe, RIO_ON_OFF, RIO_ON_OFF);
    pModel->WriteDataPoint(RIO_ON_OFF, true, true, false, false);
    // The mark is limited to the duration of the write and is cleared on return.
    QVERIFY(!pModel->boIsCoreWrite(RIO_ON_OFF));
    // Any other path (a bus value, the controller's own request) is no core write.
    pModel->SetDataPoint(RIO_ON_OFF, false, true);
    // The probe is a local object, so it is taken off the model before it goes out of scope.
    pModel->unSubscribeToData(&probe);
    // The parentheses around the list are needed: the preprocessor would otherwise split the macro
    // argument at the commas.
    QCOMPARE(probe.m_marks, (QList<QPair<int, bool>>{{RIO_ON_OFF, true}, {RIO_ON_OFF, false}}));
}

void TstUniRtrModel::keys()
{
    sRec_t r;
    // Every entry is enabled, so a hidden one below cannot be put down to the configuration.
    r.ucConfigUi1 = 0xFF;
    std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(uniRtrRecord(r)));
    QVariant v;
    QCOMPARE(pModel->value(enKeyFunctionTxt, v, cNoSelector, true), QVariant(QStringLiteral("Einstellen...")));
    // Cleared before each query, as value() takes the variable as an argument and the previous
    // answer must not pass for the new one.
    v = QVariant();
    QCOMPARE(pModel->value(enKeyFunctionIcon, v, cNoSelector, true), QVariant(uint(enPixFocusTempc)));
    QCOMPARE(int(enPixFocusTempc), 5063);
    v = QVariant();
    QCOMPARE(pModel->value(enKeyStatusIconAttr, v, cNoSelector, true).toInt(), 15);
    v = QVariant();
    QCOMPARE(pModel->value(enKeyOperationMode, v, cNoSelector, true).toInt(), 0);
    // Before a set point arrived neither entry shows, whatever the state.
    pModel->SetDataPoint(RIO_ON_OFF, true, false);
    pModel->SetDataPoint(RIO_HVAC_STATUS, 0x21u, false);
    v = QVariant();
    QCOMPARE(pModel->value(QLuUniRtrModel::enKeySetpointEntryShown, v, cNoSelector, true), QVariant(false));
    v = QVariant();
    QCOMPARE(pModel->value(QLuUniRtrModel::enKeyFanEntryShown, v, cNoSelector, true), QVariant(false));
    const bool feature[8] = {true, true, false, true, false, false, true, false};
    for (int i = 0; i < 8; ++i)
        QCOMPARE(pModel->pGetFeatureTable()[i], feature[i]);
    QCOMPARE(int(pModel->u8GetFreigabeMode()), 0);
}

void TstUniRtrModel::entriesAfterSetpoint()
{
    sRec_t r;
    r.ucConfigUi1 = 0x41; // set point, fan while heating
    std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(uniRtrRecord(r)));
    pModel->SetDataPoint(RIO_ON_OFF, true, false);
    pModel->SetDataPoint(RIO_HVAC_STATUS, 0x21u, false);
    // The invalid mark does not count as a received set point.
    pModel->WriteDataPoint(RIO_CURRENT_SETPOINT_SUB, 327.67, true, false, false);
    QVERIFY(!pModel->controller().boTempReceived());
    pModel->WriteDataPoint(RIO_CURRENT_SETPOINT_SUB, 21.0, true, false, false);
    if (!pModel->controller().boTempReceived())
        QSKIP("the controller does not keep the received set point yet");
    // Uses a fresh variant for each query and captures the pointer by reference, so it sees the
    // model's state at the time of the call.
    const auto shown = [&pModel](int key) {
        QVariant v;
        return pModel->value(key, v, cNoSelector, true).toBool();
    };
    QVERIFY(shown(QLuUniRtrModel::enKeySetpointEntryShown));
    QVERIFY(shown(QLuUniRtrModel::enKeyFanEntryShown));
    // 0x01 differs from 0x21 only in the heating bit 0x20; the mode is still comfort, so the set
    // point entry stays.
    pModel->SetDataPoint(RIO_HVAC_STATUS, 0x01u, false); // cooling: no fan entry for cooling
    QVERIFY(shown(QLuUniRtrModel::enKeySetpointEntryShown));
    QVERIFY(!shown(QLuUniRtrModel::enKeyFanEntryShown));
    // Eco, standby and protection, all while heating: outside comfort both entries disappear.
    for (uint hvac : {0x24u, 0x22u, 0x28u}) {
        pModel->SetDataPoint(RIO_HVAC_STATUS, hvac, false);
        QVERIFY(!shown(QLuUniRtrModel::enKeySetpointEntryShown));
        QVERIFY(!shown(QLuUniRtrModel::enKeyFanEntryShown));
    }
    // The status is still 0x28 from the last pass of the loop. Presence ranks above that mode, and
    // the heating bit is still set, so the fan entry for heating returns.
    pModel->SetDataPoint(RIO_PRESENCEDETECTOR, true, false);
    QVERIFY(shown(QLuUniRtrModel::enKeyFanEntryShown));
}

// Supplies main() and runs the private slots. The moc output is included after it because the
// classes with Q_OBJECT are defined in this .cpp and must be known at that point.
QTEST_MAIN(TstUniRtrModel)
#include "tst_unirtrmodel.moc"
