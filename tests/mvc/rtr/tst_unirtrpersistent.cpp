// The room temperature controller's choices across restarts: the block in the persistent-data
// file, its replay into the core at the first valid set point and its store after changes.

#include <QDir>
#include <QSettings>
#include <QtTest>

#include "mvc/rtr/UniRtrTestSupport.h"
#include "util/LuSettings.h"

using namespace UniRtrTest;

namespace {

// Runs the room temperature controller model against a persistent-data block and checks what it
// reads, replays into the core and stores back. A test normally plants a block with writeBlock,
// builds the model with create, which reads the block, and then calls measure, whose first valid
// set point triggers the replay. Results are read from the core, from the writes the fixture
// recorded, from the log after a mark and from the settings file. That order matters: a block
// written after create would come too late for the model, and a mark taken too late misses its
// records. The settings file is shared state, so init empties it before each run.
enum : int {
    // The channel number is also part of the texts "UniRtr3" in s_strGroup, s_strStoreText and the
    // expected error records, so a change here has to be made there as well.
    cChannel = 3,
    // These cOff values are positions in the configuration record; they are used as the first half
    // of the pairs in sRec_t::patches.
    cOffOpAfterReset = 5,
    cOffManualLimitsCooling = 12,
    cOffManualLimitsHeating = 13,
    cOffConfigFanCoil = 14
};
// Three fan levels.
enum : u8_t { cFanCoilLevels3 = 0x0C };
const QString s_strGroup = QStringLiteral("UniRtr3");
// The log counts look for this wording, so a changed message in the model makes the tests that
// expect one replay fail, while those that expect none would pass without proving anything.
const QString s_strReplayText = QStringLiteral("LuUniRtrMVC: Persistente Daten werden wiederhergestellt.");
const QString s_strStoreText = QStringLiteral("PersistentSettings: write 'QLuUniRtrModel', GuiId 700, key 'UniRtr3'");
// The order is part of the contract of block(): values are matched to keys by position, so
// inserting or moving a key shifts the meaning of each literal block below.
const QStringList s_keys = {QStringLiteral("VERSION"),       QStringLiteral("scManualAdjustment"),
                            QStringLiteral("ucFanLevelRes"), QStringLiteral("ucFanMan"),
                            QStringLiteral("ucHeatCool"),    QStringLiteral("ucOnOff"),
                            QStringLiteral("ucOpMode")};

// Comparing two maps covers keys and values alike, so a missing or a surplus key in the file fails
// a test just as a wrong value does.
typedef QMap<QString, QString> Block_t;

// In the order of s_keys.
Block_t block(std::initializer_list<const char*> values)
{
    // Fewer values than keys leave the last keys out of the block; more than seven would index
    // past the end of s_keys.
    Block_t b;
    int i = 0;
    for (const char* v : values)
        b.insert(s_keys.at(i++), QString::fromLatin1(v));
    return b;
}

// Built during static initialisation from s_keys, so it has to stay below it: within one source
// file such objects are initialised from top to bottom. 255 marks heat/cool, on/off and operating
// mode as not chosen; the replay then leaves the core's own state alone.
const Block_t s_defaults = block({"1", "0", "0", "0", "255", "255", "255"});

// Has to run before create(), because the model reads its block at creation.
void writeBlock(const Block_t& b)
{
    QSettings* pSettings = pGetPersistentSettings();
    // Without removing the group first, keys left from an earlier block would survive, and a block
    // meant to lack a key would still have it.
    pSettings->remove(s_strGroup);
    pSettings->beginGroup(s_strGroup);
    for (auto it = b.constBegin(); it != b.constEnd(); ++it)
        pSettings->setValue(it.key(), it.value());
    // A group left open would prefix the keys of later accesses through the same settings object.
    pSettings->endGroup();
    pSettings->sync();
}

// Reads whatever keys the group holds rather than those in s_keys, so an unexpected one shows up
// too. The values are compared as text, which keeps "254" and "-2" apart although both give the
// same signed byte.
Block_t storedBlock()
{
    QSettings* pSettings = pGetPersistentSettings();
    pSettings->sync();
    Block_t b;
    pSettings->beginGroup(s_strGroup);
    for (const QString& key : pSettings->childKeys())
        b.insert(key, pSettings->value(key).toString());
    pSettings->endGroup();
    return b;
}

// Matches the settings file's name plus the backup suffix and any ending. The result holds bare
// file names, so callers put the directory in front again before they open or delete one.
QStringList brokenBackups()
{
    const QFileInfo file(strGetPersistentPath());
    return QDir(file.absolutePath())
        .entryList({file.fileName() + QLatin1String(cBrokenBackupSuffix) + QLatin1Char('*')}, QDir::Files);
}

// A controlling unit that measures through external sensor 1, heating only, persistence on.
sRec_t persistentRecord()
{
    sRec_t r;
    // 0x04 switches persistence on: the rows that use 0x00 expect neither a replay nor a store
    // after changes.
    r.ucConfig2 = 0x04;
    r.ucConfig5 = 0x10;
    r.ucWeightExtRoomTemp1 = 1;
    r.pos = 0;
    // With both directions at 20 °C the core heats; the user may shift by 3 K either way.
    r.patches = {{cOffSpHeatingComfort, 21},
                 {cOffSpHeatingComfort + 1, 25},
                 {cOffConfigFanCoil, cFanCoilLevels3},
                 {cOffManualLimitsHeating, 0x33},
                 {cOffManualLimitsCooling, 0x33}};
    return r;
}

// Directions and the controller types of their stages; a type of 5 is a fan coil.
sRec_t stagesRecord(int config1, int typeHeating, int typeCooling)
{
    // Starting from persistentRecord() keeps persistence, the sensor and the manual limits, so a
    // row differs only in its directions and controller types.
    sRec_t r = persistentRecord();
    r.ucConfig1 = u8_t(config1);
    r.ucControllerTypeHeating = u8_t(typeHeating);
    r.ucControllerTypeCooling = u8_t(typeCooling);
    return r;
}

// Clearing ulValue first gives the bytes beyond the 16-bit value a defined content. The tests also
// pass small numbers this way for byte-sized data points, such as variant(3) for the operating
// mode, and so count on the low byte being what ucValue reads.
RIO_Variant_t variant(int value)
{
    RIO_Variant_t v;
    v.ulValue = 0;
    v.ssValue = int16_t(value);
    return v;
}

// The data point's type decides the sign: a byte 254 comes back as -2 for RIO_TYPE_I8 and as 254
// otherwise. Only one byte is read, so a 16-bit value such as the current set point has to be
// fetched through ssValue instead.
int coreValue(const QLuUniRtrModel* pModel, RIO_eDataPoint_t dp)
{
    const RIO_Variant_t v = RTC_GetDataPointValue(pModel->pGetRtcInstance(), dp);
    return RTC_GetDataPointType(dp) == RIO_TYPE_I8 ? v.scValue : v.ucValue;
}

// The writes of the replay's data points, as (index, first byte, local).
struct sWrite_t
{
    int index;
    // Held as an unsigned byte, so an adjustment of -2 appears as 254 and expected values have to
    // be cast with u8_t.
    int value;
    // Taken from eDptOpFlagExtra in the flags of the recorded write.
    bool boLocal;
    // QCOMPARE on a QList needs this; it goes element by element, so the order of the writes is
    // checked too.
    bool operator==(const sWrite_t& o) const { return index == o.index && value == o.value && boLocal == o.boLocal; }
};

// QCOMPARE finds this overload through the argument's namespace and prints the differing write on
// a failure. The returned string is allocated for Qt Test, which frees it.
char* toString(const sWrite_t& w)
{
    return QTest::toString(
        QStringLiteral("(%1, %2, %3)").arg(w.index).arg(w.value).arg(w.boLocal ? "local" : "remote"));
}

// Keeps the four data points in the order they were sent and drops other traffic. RIO_ON_OFF is
// not among them, so a replayed on/off choice has to be checked in the core. Writes without
// payload are skipped because there is no first byte to read.
QList<sWrite_t> replayWrites(const QList<FakeControllayer::Sent>& sent)
{
    QList<sWrite_t> out;
    for (const FakeControllayer::Sent& s : sent) {
        if ((s.index == RIO_FAN_LEVEL_MAN || s.index == RIO_FAN_LEVEL_REQ || s.index == RIO_OPMODE_NORMAL
             || s.index == RIO_CURRENT_SETPOINT_STEP_RES)
            && !s.data.isEmpty())
            out << sWrite_t{s.index, u8_t(s.data.at(0)), (s.flags & EMIB::eDptOpFlagExtra) != 0};
    }
    return out;
}

// The block is read and written at creation whatever the configuration says.
void addUnitKinds()
{
    QTest::addColumn<int>("config2");
    QTest::addColumn<int>("substation");
    QTest::newRow("persistence on") << 0x04 << 0;
    QTest::newRow("persistence off") << 0x00 << 0;
    // A 2 makes the unit a substation; a main unit, with 1, still stores, as a row of
    // storeOnChange_data shows.
    QTest::newRow("substation") << 0x04 << 2;
}

// The record of the row's unit kind.
sRec_t unitKindRecord()
{
    // QFETCH reads the current data row, so this helper works only inside a test whose _data
    // function has called addUnitKinds().
    QFETCH(int, config2);
    QFETCH(int, substation);
    sRec_t r = persistentRecord();
    r.ucConfig2 = u8_t(config2);
    r.ucConfigSubstation = u8_t(substation);
    return r;
}

} // namespace

// Qt Test carries column values as meta types, so types used in addColumn and QFETCH need this
// declaration. It must stand outside the anonymous namespace; QList<sWrite_t> is then covered by
// the declaration of its element.
Q_DECLARE_METATYPE(Block_t)
Q_DECLARE_METATYPE(sWrite_t)

class TstUniRtrPersistent : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls init and cleanup around each data row, not just around each test function, so
    // no row sees the block or the backups of the one before.
    void init();
    void cleanup() { m_fx.tearDown(); }

    void firstStartWritesDefaults_data();
    void firstStartWritesDefaults();
    void storedBlockTaken_data();
    void storedBlockTaken();
    void firstTimeClear_data();
    void firstTimeClear();
    void badBlockRefused_data();
    void badBlockRefused();
    void keyKeepsItsDefault_data();
    void keyKeepsItsDefault();
    void wrongSizedRecordRefused();
    void replayOnceAtFirstValidSetpoint();
    void replayConditions_data();
    void replayConditions();
    void replayedFanLevelKeepsEco();
    void replayedAdjustmentWithinLimits_data();
    void replayedAdjustmentWithinLimits();
    void storeOnChange_data();
    void storeOnChange();
    void storeFollowsCore_data();
    void storeFollowsCore();
    void substationNeverReplays();
    void restartReplaysStoredChoice();

private:
    // Yields null when the fixture has no model for the channel or one of another class, hence the
    // QVERIFY after each call. After a tearDown the pointer has to be fetched anew, as
    // restartReplaysStoredChoice does.
    QLuUniRtrModel* create(const sRec_t& r);
    // The core gets its first temperature and computes its first valid set point.
    void measure(QLuUniRtrModel* pModel, int hundredths = 2000);

    Fixture m_fx;
};

void TstUniRtrPersistent::initTestCase()
{
    m_fx.initTestCase();
}

// The settings are emptied before setUp, so the fixture starts on a file without any block.
void TstUniRtrPersistent::init()
{
    QSettings* pSettings = pGetPersistentSettings();
    pSettings->clear();
    pSettings->sync();
    // Left-over backups would spoil the tests that expect none, or exactly one.
    for (const QString& name : brokenBackups())
        QFile::remove(QFileInfo(strGetPersistentPath()).absolutePath() + QLatin1Char('/') + name);
    m_fx.setUp();
}

QLuUniRtrModel* TstUniRtrPersistent::create(const sRec_t& r)
{
    m_fx.configure({{cChannel, uniRtrRecord(r)}});
    return qobject_cast<QLuUniRtrModel*>(m_fx.model(cChannel));
}

// Feeds external sensor 1, the one persistentRecord() gives weight, in hundredths of a degree:
// 2000 is 20.00 °C. The posted events are flushed so that whatever the write has queued is done
// before the caller looks at the core or the log.
void TstUniRtrPersistent::measure(QLuUniRtrModel* pModel, int hundredths)
{
    pModel->writeIntoCore(RIO_EXTERNAL_TEMP_1, variant(hundredths));
    flushPostedEvents();
}

void TstUniRtrPersistent::firstStartWritesDefaults_data()
{
    addUnitKinds();
}

// The block is the model's whatever the configuration: a first start leaves the defaults.
void TstUniRtrPersistent::firstStartWritesDefaults()
{
    // Taken before create(), because the store counted below happens while the model is being
    // created.
    const qint64 mark = LogCapture::mark();
    QLuUniRtrModel* pModel = create(unitKindRecord());
    QVERIFY(pModel);
    QCOMPARE(pModel->strGetPersistentKey(), s_strGroup);
    QCOMPARE(storedBlock(), s_defaults);
    QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeNormal, s_strStoreText), 1);
    // An empty file is a first start and not a broken block, so no backup may appear.
    QVERIFY(brokenBackups().isEmpty());
}

void TstUniRtrPersistent::storedBlockTaken_data()
{
    addUnitKinds();
}

// A stored adjustment of -2 stands as its byte 254; the block is taken as it is and left alone.
void TstUniRtrPersistent::storedBlockTaken()
{
    // Apart from VERSION, each value differs from its default in s_defaults, so a key that was
    // silently skipped would show.
    const Block_t stored = block({"1", "254", "3", "1", "0", "1", "7"});
    writeBlock(stored);
    const qint64 mark = LogCapture::mark();
    QLuUniRtrModel* pModel = create(unitKindRecord());
    QVERIFY(pModel);
    const QLuUniRtrModel::sPersistentConfig_tag& p = pModel->persistentData();
    QCOMPARE(int(p.scManualAdjustment), -2);
    QCOMPARE(int(p.ucFanLevelRes), 3);
    QCOMPARE(int(p.ucFanMan), 1);
    QCOMPARE(int(p.ucHeatCool), 0);
    QCOMPARE(int(p.ucOnOff), 1);
    // Out of the range of operating modes, yet taken: the replay leaves it out.
    QCOMPARE(int(p.ucOpMode), 7);
    // Reading must not trigger a store, even with an operating mode that is out of range.
    QCOMPARE(storedBlock(), stored);
    QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeNormal, s_strStoreText), 0);

    // And written back as it was read.
    QVERIFY(QLuUniRtrModel::writePersistentData(*pGetPersistentSettings(), s_strGroup, p));
    // The comparison is by text, so an adjustment written as "-2" instead of "254" would fail here
    // although it reads back as the same number.
    QCOMPARE(storedBlock(), stored);
}

void TstUniRtrPersistent::firstTimeClear_data()
{
    QTest::addColumn<int>("config2");
    QTest::addColumn<bool>("firstTime");
    QTest::addColumn<bool>("taken");
    // 0x0C is the persistence bit 0x04 plus bit 3, 0x08. The other two rows each lack one of the
    // two conditions, and there the choices are taken.
    QTest::newRow("bit 3, first-time clear") << 0x0C << true << false;
    QTest::newRow("bit 3, clear") << 0x0C << false << true;
    QTest::newRow("no bit 3, first-time clear") << 0x04 << true << true;
}

// Bit 3 drops the stored choices after a first-time clear; the file keeps them until a store.
void TstUniRtrPersistent::firstTimeClear()
{
    QFETCH(int, config2);
    QFETCH(bool, firstTime);
    QFETCH(bool, taken);
    const Block_t stored = block({"1", "2", "0", "0", "255", "0", "3"});
    writeBlock(stored);
    // The event goes out before the model exists, since the decision to take or drop the block is
    // made at creation.
    if (firstTime)
        QVERIFY(m_fx.process(QLuEvent(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_FIRST_TIME_CLEAR)));
    sRec_t r = persistentRecord();
    r.ucConfig2 = u8_t(config2);
    QLuUniRtrModel* pModel = create(r);
    QVERIFY(pModel);
    QCOMPARE(int(pModel->persistentData().ucOpMode), taken ? 3 : 255);
    QCOMPARE(int(pModel->persistentData().scManualAdjustment), taken ? 2 : 0);
    QCOMPARE(int(pModel->persistentData().ucOnOff), taken ? 0 : 255);
    // The choices are dropped in memory only; the block in the file is not overwritten with
    // defaults at this point.
    QCOMPARE(storedBlock(), stored);
}

void TstUniRtrPersistent::badBlockRefused_data()
{
    QTest::addColumn<Block_t>("stored");
    QTest::addColumn<QString>("record");
    // Off, not the default, so that a block taken all the same would show.
    const Block_t off = block({"1", "0", "0", "0", "255", "0", "255"});
    // Each row starts from this valid block and spoils only VERSION, so the version alone is the
    // reason for the refusal.
    Block_t b = off;
    b.insert(QStringLiteral("VERSION"), QStringLiteral("2"));
    QTest::newRow("version 2") << b << QStringLiteral("QLuUniRtrModel::readPersistentData: unknown version 2");
    // Without a version nothing counts as stored: no record of the model's own.
    b = off;
    b.remove(QStringLiteral("VERSION"));
    QTest::newRow("version missing") << b << QString();
    // b still lacks its version from the row before; the insert puts the key back with -1, which
    // is treated like a missing one.
    b.insert(QStringLiteral("VERSION"), QStringLiteral("-1"));
    QTest::newRow("version -1") << b << QString();
    // The unreadable number leaves the key's own record, and no second one about an unknown
    // version may follow, since the test counts a single record.
    b.insert(QStringLiteral("VERSION"), QStringLiteral("eins"));
    QTest::newRow("version no number")
        << b
        << QStringLiteral("QLuUniRtrModel::readPersistentData: block 'UniRtr3': key 'VERSION' holds 'eins', not a "
                          "number of -2147483648 to 2147483647; its default kept");
}

void TstUniRtrPersistent::keyKeepsItsDefault_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("record");
    // A null text tells the test to remove the key instead of storing a value; a null record means
    // that no error may be logged.
    QTest::newRow("missing") << "ucOpMode" << QString() << 255 << QString();
    // Numbers are taken as their low byte; the replay checks the values.
    QTest::newRow("above a byte") << "ucOpMode"
                                  << "258" << 2 << QString();
    // The low byte of -2 is 254, which as a signed byte is -2 again, so both spellings of the
    // adjustment give the same value.
    QTest::newRow("adjustment in its signed form") << "scManualAdjustment"
                                                   << "-2" << -2 << QString();
    QTest::newRow("no number") << "ucFanMan"
                               << "ein" << 0
                               << "QLuUniRtrModel::readPersistentData: block 'UniRtr3': key 'ucFanMan' holds 'ein', "
                                  "not a number of -2147483648 to 2147483647; its default kept";
}

// One missing or unreadable key costs only its own value: the user's other choices are
// taken, and the block is no broken one (no backup, no fresh block).
void TstUniRtrPersistent::keyKeepsItsDefault()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(int, expected);
    QFETCH(QString, record);
    // In key order: adjustment 2, fan level 1, fan manual 4, heat/cool 0, on/off 0, operating mode
    // 3. None of these is the default, so a value that was lost along with the bad key would be
    // noticed.
    Block_t stored = block({"1", "2", "1", "4", "0", "0", "3"});
    if (text.isNull())
        stored.remove(key);
    else
        stored.insert(key, text);
    writeBlock(stored);
    const qint64 mark = LogCapture::mark();
    QLuUniRtrModel* pModel = create(persistentRecord());
    QVERIFY(pModel);
    // Counting by prefix also catches records of the model with another wording, which the exact
    // match below would miss.
    QCOMPARE(
        LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError, QStringLiteral("QLuUniRtrModel::")),
        record.isEmpty() ? 0 : 1);
    if (!record.isEmpty())
        QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeError, record), 1);
    const QLuUniRtrModel::sPersistentConfig_tag& d = pModel->persistentData();
    const QMap<QString, int> values = {{QStringLiteral("scManualAdjustment"), d.scManualAdjustment},
                                       {QStringLiteral("ucFanMan"), d.ucFanMan},
                                       {QStringLiteral("ucFanLevelRes"), d.ucFanLevelRes},
                                       {QStringLiteral("ucOnOff"), d.ucOnOff},
                                       {QStringLiteral("ucHeatCool"), d.ucHeatCool},
                                       {QStringLiteral("ucOpMode"), d.ucOpMode}};
    // Has to agree with the block written above; the row's key is the only one whose expectation
    // comes from the data row instead.
    const QMap<QString, int> taken = {{QStringLiteral("scManualAdjustment"), 2}, {QStringLiteral("ucFanMan"), 4},
                                      {QStringLiteral("ucFanLevelRes"), 1},      {QStringLiteral("ucOnOff"), 0},
                                      {QStringLiteral("ucHeatCool"), 0},         {QStringLiteral("ucOpMode"), 3}};
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        QCOMPARE(it.value(), it.key() == key ? expected : taken.value(it.key()));
    }
    QVERIFY(brokenBackups().isEmpty());
    // The comparison is with the spoiled block, so an unreadable text or a missing key has to be
    // left as it was, not repaired at creation.
    QCOMPARE(storedBlock(), stored);
}

// A block the model cannot take gets one record, the defaults, a fresh block, and the old
// file is kept beside it.
void TstUniRtrPersistent::badBlockRefused()
{
    QFETCH(Block_t, stored);
    QFETCH(QString, record);
    writeBlock(stored);
    const qint64 mark = LogCapture::mark();
    QLuUniRtrModel* pModel = create(persistentRecord());
    QVERIFY(pModel);
    if (!record.isEmpty())
        QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeError, record), 1);
    QCOMPARE(
        LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError, QStringLiteral("QLuUniRtrModel::")),
        record.isEmpty() ? 0 : 1);
    // The refused block held 0 here, so 255 shows that nothing of it was taken.
    QCOMPARE(int(pModel->persistentData().ucOnOff), 255);
    QCOMPARE(storedBlock(), s_defaults);
    const QStringList backups = brokenBackups();
    QCOMPARE(backups.size(), 1);
    // The backup is opened as an INI file of its own, apart from the settings object in use, which
    // by now holds the fresh block.
    QSettings kept(QFileInfo(strGetPersistentPath()).absolutePath() + QLatin1Char('/') + backups.first(),
                   QSettings::IniFormat);
    kept.beginGroup(s_strGroup);
    // The loop below looks only at expected keys; equal sizes rule out extra ones. In the row
    // without a version that means six keys, not seven.
    QCOMPARE(kept.childKeys().size(), stored.size());
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        QCOMPARE(kept.value(it.key()).toString(), it.value());
}

// The record travels as its raw bytes; bytes of another size are no record of this model.
void TstUniRtrPersistent::wrongSizedRecordRefused()
{
    QLuUniRtrModel* pModel = create(persistentRecord());
    QVERIFY(pModel);
    // Seven bytes are one more than the record's six. As each byte is 3, the operating mode would
    // read 3 wherever it lies in the record, so a wrongly accepted record could not go unnoticed.
    QByteArray bytes(7, char(3));
    const qint64 mark = LogCapture::mark();
    pModel->applyPersistentData(bytes);
    QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeError,
                               QStringLiteral("QLuUniRtrModel::applyPersistentData: 'UniRtr3' record of 7 bytes, not "
                                              "6; defaults kept")),
             1);
    QCOMPARE(int(pModel->persistentData().ucOpMode), 255);
    // The same content cut to six bytes is taken, which shows that the size alone caused the
    // refusal.
    bytes.chop(1);
    pModel->applyPersistentData(bytes);
    QCOMPARE(int(pModel->persistentData().ucOpMode), 3);
}

void TstUniRtrPersistent::replayedAdjustmentWithinLimits_data()
{
    QTest::addColumn<int>("config1");
    // Cooling and heating limits: the low nibble in kelvin up, the high nibble down.
    QTest::addColumn<int>("limitsCooling");
    QTest::addColumn<int>("limitsHeating");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("replayed");
    // Steps of 0.1 K (ucConfig1 bits 4-6 clear).
    QTest::newRow("heating, within") << 1 << 0x00 << 0x21 << 10 << 10;
    // 0x21 allows 1 K up and 2 K down. In steps of 0.1 K that is 10 and -20, so 100 is cut to 10
    // here and -100 to -20 in the next row.
    QTest::newRow("heating, above") << 1 << 0x00 << 0x21 << 100 << 10;
    QTest::newRow("heating, below") << 1 << 0x00 << 0x21 << -100 << -20;
    // The cooling limits would allow 3 K, so a replay that used the wrong direction's byte would
    // let the 5 through.
    QTest::newRow("heating, no adjustment allowed") << 1 << 0x33 << 0x00 << 5 << 0;
    // 0x12 gives 2 K up and 1 K down, so 25 becomes 20, and -25 in the next row becomes -10.
    QTest::newRow("cooling, above") << 2 << 0x12 << 0x33 << 25 << 20;
    QTest::newRow("cooling, below") << 2 << 0x12 << 0x33 << -25 << -10;
    // Steps of 0.5 K: 3 K are 6 steps.
    QTest::newRow("heating, steps of 0.5 K") << 0x21 << 0x00 << 0x33 << 100 << 6;
}

// A stored adjustment beyond the manual limits of the direction the core runs in is played
// back at the limit, with a record; the next store keeps the limited one.
void TstUniRtrPersistent::replayedAdjustmentWithinLimits()
{
    QFETCH(int, config1);
    QFETCH(int, limitsCooling);
    QFETCH(int, limitsHeating);
    QFETCH(int, stored);
    QFETCH(int, replayed);
    // The cast stores a negative adjustment as its byte: -100 becomes 156. The pointer from
    // qPrintable lives only until the end of this statement, which is enough because block()
    // copies the text.
    writeBlock(block({"1", qPrintable(QString::number(u8_t(stored))), "0", "0", "255", "255", "255"}));
    sRec_t r = persistentRecord();
    r.ucConfig1 = u8_t(config1);
    // These pairs come after those of persistentRecord() for the same positions, and the test
    // relies on the later pair winning over the earlier 0x33.
    r.patches << qMakePair(int(cOffManualLimitsCooling), u8_t(limitsCooling))
              << qMakePair(int(cOffManualLimitsHeating), u8_t(limitsHeating));
    QLuUniRtrModel* pModel = create(r);
    QVERIFY(pModel);
    const qint64 mark = LogCapture::mark();
    measure(pModel);
    QVERIFY(pModel->boPersistentRestored());
    QCOMPARE(coreValue(pModel, RIO_CURRENT_SETPOINT_STEP_RES), replayed);
    // The adjustment is written even when the limit brings it to 0, as in the row without any
    // allowed adjustment.
    QCOMPARE(replayWrites(m_fx.takeWrites()),
             (QList<sWrite_t>{{RIO_CURRENT_SETPOINT_STEP_RES, u8_t(replayed), false}}));
    const QString record = QStringLiteral("WARNING: UniRtr Ch %1: stored manual adjustment %2 lies beyond the manual "
                                          "limits; replayed as %3")
                               .arg(cChannel)
                               .arg(stored)
                               .arg(replayed);
    // A warning is due only when the value was changed: 10 replayed as 10 logs nothing, 100
    // replayed as 10 logs one record.
    QCOMPARE(LogCapture::count(mark, enLogItemRtr, enLogModeWarning, record), stored == replayed ? 0 : 1);
    // The next change stores what the core runs with.
    RIO_Variant_t on;
    // Despite its name the variable carries 0. The core runs switched on after the replay, so this
    // request is a real change and leads to a store.
    on.ulValue = 0;
    on.ucValue = 0;
    pModel->writeIntoCore(RIO_ON_OFF_REQ, on);
    flushPostedEvents();
    QCOMPARE(storedBlock().value(QStringLiteral("scManualAdjustment")), QString::number(u8_t(replayed)));
}

// The core's "no set point yet" starts nothing; its first valid set point replays the choices
// once, in order, and later set points do not again.
void TstUniRtrPersistent::replayOnceAtFirstValidSetpoint()
{
    // Adjustment -2, on/off 1 and operating mode 3 are stored; the fan stays at its defaults and
    // does not matter, as no stage is a fan coil.
    writeBlock(block({"1", "254", "0", "0", "255", "1", "3"}));
    const qint64 mark = LogCapture::mark();
    QLuUniRtrModel* pModel = create(persistentRecord());
    QVERIFY(pModel);
    // The core has started and marked its set point as not there yet.
    QCOMPARE(RTC_GetDataPointValue(pModel->pGetRtcInstance(), RIO_CURRENT_SETPOINT).ssValue, int16_t(32767));
    QVERIFY(!pModel->boPersistentRestored());
    QCOMPARE(LogCapture::count(mark, enLogItemDpt, enLogModeSpare, s_strReplayText), 0);

    measure(pModel);
    QVERIFY(pModel->boPersistentRestored());
    QCOMPARE(LogCapture::count(mark, enLogItemDpt, enLogModeSpare, s_strReplayText), 1);
    // The operating mode has to come before the adjustment, and only the mode is flagged as local.
    // Comparing the whole list also rules out fan writes.
    QCOMPARE(replayWrites(m_fx.takeWrites()),
             (QList<sWrite_t>{{RIO_OPMODE_NORMAL, 3, true}, {RIO_CURRENT_SETPOINT_STEP_RES, 254, false}}));
    QCOMPARE(coreValue(pModel, RIO_OPMODE_NORMAL), 3);
    QCOMPARE(coreValue(pModel, RIO_CURRENT_SETPOINT_STEP_RES), -2);
    QCOMPARE(coreValue(pModel, RIO_ON_OFF), 1);

    // The replay itself stored nothing.
    QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeNormal, s_strStoreText), 0);

    // A later set point is tried in two ways, through a new temperature into the core and through
    // a direct write to the model; neither may replay again.
    measure(pModel, 2300);
    pModel->WriteDataPoint(RIO_CURRENT_SETPOINT, 19.5, true, false, false);
    QCOMPARE(LogCapture::count(mark, enLogItemDpt, enLogModeSpare, s_strReplayText), 1);
    QVERIFY(replayWrites(m_fx.takeWrites()).isEmpty());
}

void TstUniRtrPersistent::replayConditions_data()
{
    QTest::addColumn<int>("config1");
    QTest::addColumn<int>("config2");
    QTest::addColumn<int>("typeHeating");
    QTest::addColumn<int>("typeCooling");
    QTest::addColumn<Block_t>("stored");
    QTest::addColumn<QList<sWrite_t>>("writes");
    QTest::addColumn<int>("onOff");
    QTest::addColumn<int>("hvacHeating");

    // The adjustment is written on each replay, even when it is 0, so this one write is what a row
    // expects when nothing else is due.
    const QList<sWrite_t> shift = {{RIO_CURRENT_SETPOINT_STEP_RES, 0, false}};
    QTest::newRow("defaults") << 1 << 0x04 << 0 << 0 << s_defaults << shift << 1 << 0x20;
    // With a fan coil serving heating, the manual flag is written even at its default 0, but no
    // level goes with it.
    QTest::newRow("defaults, fan coil heating")
        << 1 << 0x04 << 5 << 0 << s_defaults
        << QList<sWrite_t>{{RIO_FAN_LEVEL_MAN, 0, false}, {RIO_CURRENT_SETPOINT_STEP_RES, 0, false}} << 1 << 0x20;
    // The manual flag goes first and the level 2 after it; the level is replayed only because the
    // flag is set.
    QTest::newRow("manual fan level, fan coil heating")
        << 1 << 0x04 << 5 << 0 << block({"1", "1", "2", "1", "255", "255", "255"})
        << QList<sWrite_t>{{RIO_FAN_LEVEL_MAN, 1, false},
                           {RIO_FAN_LEVEL_REQ, 2, false},
                           {RIO_CURRENT_SETPOINT_STEP_RES, 1, false}}
        << 1 << 0x20;
    // Both directions are configured, but the core heats and only cooling has the fan coil, so the
    // stored manual level 2 is left out.
    QTest::newRow("fan coil only cooling, heating")
        << 3 << 0x04 << 1 << 5 << block({"1", "0", "2", "1", "255", "255", "255"}) << shift << 1 << 0x20;
    // On/off does not appear among the filtered writes; the 0 expected from the core is what
    // proves its replay.
    QTest::newRow("off") << 1 << 0x04 << 0 << 0 << block({"1", "0", "0", "0", "255", "0", "255"}) << shift << 0 << 0x20;
    QTest::newRow("eco, local") << 1 << 0x04 << 0 << 0 << block({"1", "0", "0", "0", "255", "255", "3"})
                                << QList<sWrite_t>{{RIO_OPMODE_NORMAL, 3, true},
                                                   {RIO_CURRENT_SETPOINT_STEP_RES, 0, false}}
                                << 1 << 0x20;
    QTest::newRow("operating mode 0 left out")
        << 1 << 0x04 << 0 << 0 << block({"1", "0", "0", "0", "255", "255", "0"}) << shift << 1 << 0x20;
    QTest::newRow("operating mode 5 left out")
        << 1 << 0x04 << 0 << 0 << block({"1", "0", "0", "0", "255", "255", "5"}) << shift << 1 << 0x20;
    QTest::newRow("on/off 2 left out") << 1 << 0x04 << 0 << 0 << block({"1", "0", "0", "0", "255", "2", "255"}) << shift
                                       << 1 << 0x20;
    // 0x44 is persistence plus 0x40. With that bit the stored direction 0 turns the core to
    // cooling and the heating bit 0x20 goes out; the next row has the same block without the bit
    // and stays in heating.
    QTest::newRow("cooling by request") << 3 << 0x44 << 0 << 0 << block({"1", "0", "0", "0", "0", "255", "255"})
                                        << shift << 1 << 0x00;
    QTest::newRow("cooling, not by request")
        << 3 << 0x04 << 0 << 0 << block({"1", "0", "0", "0", "0", "255", "255"}) << shift << 1 << 0x20;
    // The block holds a manual fan level, off and eco, so any part of it replayed in spite of the
    // switched-off persistence would show.
    QTest::newRow("persistence off") << 1 << 0x00 << 5 << 0 << block({"1", "0", "2", "1", "255", "0", "3"})
                                     << QList<sWrite_t>{} << 1 << 0x20;
}

// What the replay puts into the core and on the bus, by the stored choices and the record.
void TstUniRtrPersistent::replayConditions()
{
    QFETCH(int, config1);
    QFETCH(int, config2);
    QFETCH(int, typeHeating);
    QFETCH(int, typeCooling);
    QFETCH(Block_t, stored);
    QFETCH(QList<sWrite_t>, writes);
    QFETCH(int, onOff);
    QFETCH(int, hvacHeating);
    writeBlock(stored);
    sRec_t r = stagesRecord(config1, typeHeating, typeCooling);
    r.ucConfig2 = u8_t(config2);
    QLuUniRtrModel* pModel = create(r);
    QVERIFY(pModel);
    // Discards what was sent while the model was created, so that only the writes from the first
    // measurement on are compared.
    m_fx.takeWrites();
    measure(pModel);
    QCOMPARE(replayWrites(m_fx.takeWrites()), writes);
    QCOMPARE(coreValue(pModel, RIO_ON_OFF), onOff);
    QCOMPARE(coreValue(pModel, RIO_HVAC_STATUS) & 0x20, hvacHeating);
}

// The replayed fan level reaches the core without switching eco to comfort, as a user's
// fan request would.
void TstUniRtrPersistent::replayedFanLevelKeepsEco()
{
    writeBlock(block({"1", "0", "2", "1", "255", "255", "255"}));
    sRec_t r = stagesRecord(1, 5, 0);
    // The core starts in eco by its configuration, while the block holds no operating mode (255).
    // The 3 found at the end is therefore the core's own mode and not a replayed one.
    r.patches << qMakePair(int(cOffOpAfterReset), u8_t(3));
    QLuUniRtrModel* pModel = create(r);
    QVERIFY(pModel);
    measure(pModel);
    QCOMPARE(coreValue(pModel, RIO_FAN_LEVEL_MAN), 1);
    QCOMPARE(coreValue(pModel, RIO_FAN_LEVEL_RES), 2);
    QCOMPARE(coreValue(pModel, RIO_OPMODE_NORMAL), 3);
    // The core's flag must read 1 once the replay is over: had the replay cleared it for its own
    // writes and not set it back, later requests would behave differently.
    QCOMPARE(int(pModel->pGetRtcInstance()->sStateMachine.ucComfortOnRequest), 1);
}

void TstUniRtrPersistent::storeOnChange_data()
{
    QTest::addColumn<int>("config2");
    QTest::addColumn<int>("substation");
    QTest::addColumn<int>("dp");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("stored");
    QTest::newRow("5 on/off") << 0x04 << 0 << int(RIO_ON_OFF) << QVariant(true) << true;
    QTest::newRow("12 operating mode") << 0x04 << 0 << int(RIO_OPMODE_NORMAL) << QVariant(1u) << true;
    QTest::newRow("20 fan manual") << 0x04 << 0 << int(RIO_FAN_LEVEL_MAN) << QVariant(false) << true;
    QTest::newRow("40 adjustment") << 0x04 << 0 << int(RIO_CURRENT_SETPOINT_STEP_RES) << QVariant(0) << true;
    QTest::newRow("44 fan level") << 0x04 << 0 << int(RIO_FAN_LEVEL_RES) << QVariant(0u) << true;
    QTest::newRow("46 hvac status") << 0x04 << 0 << int(RIO_HVAC_STATUS) << QVariant(0x21u) << true;
    // A main unit stores like a unit without substations; only the value 2 in the last rows
    // prevents it.
    QTest::newRow("46 hvac status, main unit") << 0x04 << 1 << int(RIO_HVAC_STATUS) << QVariant(0x21u) << true;
    QTest::newRow("6 actual temperature") << 0x04 << 0 << int(RIO_ACTUAL_TEMP) << QVariant(20.0) << false;
    QTest::newRow("11 set point") << 0x04 << 0 << int(RIO_CURRENT_SETPOINT) << QVariant(21.0) << false;
    // The switch itself is not followed. The stored direction comes from the HVAC status, whose
    // write does store.
    QTest::newRow("19 heating/cooling") << 0x04 << 0 << int(RIO_SWITCH_HEATING_COOLING) << QVariant(true) << false;
    QTest::newRow("43 fan request") << 0x04 << 0 << int(RIO_FAN_LEVEL_REQ) << QVariant(1u) << false;
    QTest::newRow("5 on/off, persistence off") << 0x00 << 0 << int(RIO_ON_OFF) << QVariant(true) << false;
    QTest::newRow("5 on/off, substation") << 0x04 << 2 << int(RIO_ON_OFF) << QVariant(true) << false;
    QTest::newRow("46 hvac status, substation") << 0x04 << 2 << int(RIO_HVAC_STATUS) << QVariant(0x21u) << false;
}

// After the first valid set point the writes of the followed data points store the block;
// before it none does, nor ever in a substation or without persistence.
void TstUniRtrPersistent::storeOnChange()
{
    QFETCH(int, config2);
    QFETCH(int, substation);
    QFETCH(int, dp);
    QFETCH(QVariant, value);
    QFETCH(bool, stored);
    sRec_t r = persistentRecord();
    r.ucConfig2 = u8_t(config2);
    r.ucConfigSubstation = u8_t(substation);
    QLuUniRtrModel* pModel = create(r);
    QVERIFY(pModel);
    qint64 mark = LogCapture::mark();
    // Checks that a change before the first valid set point leaves the block alone; otherwise the
    // core's start values could overwrite choices that are still waiting for their replay.
    pModel->WriteDataPoint(dp, value, true, false, false);
    QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeNormal, s_strStoreText), 0);
    pModel->WriteDataPoint(RIO_CURRENT_SETPOINT, 21.0, true, false, false);
    // This holds in each row, also for a substation or without persistence: the flag says that the
    // first valid set point has passed, not that anything was replayed.
    QVERIFY(pModel->boPersistentRestored());
    // A new mark keeps the set point's write above out of the count.
    mark = LogCapture::mark();
    pModel->WriteDataPoint(dp, value, true, false, false);
    QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeNormal, s_strStoreText), stored ? 1 : 0);
}

void TstUniRtrPersistent::storeFollowsCore_data()
{
    QTest::addColumn<int>("config1");
    QTest::addColumn<int>("typeHeating");
    QTest::addColumn<int>("typeCooling");
    QTest::addColumn<int>("fanManual");
    QTest::addColumn<QString>("storedFanMan");
    QTest::addColumn<QString>("storedFanLevel");
    QTest::newRow("fan coil heating, manual") << 1 << 5 << 0 << 1 << QStringLiteral("1") << QStringLiteral("3");
    // The core still holds level 3, but in automatic mode 0 is stored for it.
    QTest::newRow("fan coil heating, automatic") << 1 << 5 << 0 << 0 << QStringLiteral("0") << QStringLiteral("0");
    // Here the core is in manual mode at level 3, yet both fan values are stored as 0 because the
    // fan coil serves only cooling.
    QTest::newRow("fan coil only cooling, heating") << 3 << 1 << 5 << 1 << QStringLiteral("0") << QStringLiteral("0");
}

// The stored block is the core's state: -2 as 254, heating from the status, the fan only while
// a fan coil serves the direction, its level only in manual mode.
void TstUniRtrPersistent::storeFollowsCore()
{
    QFETCH(int, config1);
    QFETCH(int, typeHeating);
    QFETCH(int, typeCooling);
    QFETCH(int, fanManual);
    QFETCH(QString, storedFanMan);
    QFETCH(QString, storedFanLevel);
    QLuUniRtrModel* pModel = create(stagesRecord(config1, typeHeating, typeCooling));
    QVERIFY(pModel);
    measure(pModel);
    RTC_Instance_t* pCore = pModel->pGetRtcInstance();
    RIO_Variant_t v = variant(0);
    // Set through the signed byte, which leaves the other bytes at 0; variant(-2) would fill both
    // bytes of the 16-bit value.
    v.scValue = -2;
    RTC_WriteDataPoint(pCore, RIO_CURRENT_SETPOINT_STEP_RES, v, RTC_SOURCE_KNX);
    RTC_WriteDataPoint(pCore, RIO_FAN_LEVEL_MAN, variant(fanManual), RTC_SOURCE_KNX);
    RTC_WriteDataPoint(pCore, RIO_FAN_LEVEL_RES, variant(3), RTC_SOURCE_KNX);
    // Makes sure the core took both fan values, so that a 0 in the stored block is the store's
    // decision and not a refused write.
    QCOMPARE(coreValue(pModel, RIO_FAN_LEVEL_MAN), fanManual);
    QCOMPARE(coreValue(pModel, RIO_FAN_LEVEL_RES), 3);
    // The core reports its on/off state: that write stores the block.
    pModel->WriteDataPoint(RIO_ON_OFF, true, true, false, false);
    const Block_t b = storedBlock();
    QCOMPARE(b.value(QStringLiteral("scManualAdjustment")), QStringLiteral("254"));
    QCOMPARE(b.value(QStringLiteral("ucFanMan")), storedFanMan);
    QCOMPARE(b.value(QStringLiteral("ucFanLevelRes")), storedFanLevel);
    QCOMPARE(b.value(QStringLiteral("ucHeatCool")), QStringLiteral("1"));
    QCOMPARE(b.value(QStringLiteral("ucOnOff")), QStringLiteral("1"));
    // Compared with the core's present mode and not a fixed number, as this test does not set one.
    QCOMPARE(b.value(QStringLiteral("ucOpMode")), QString::number(coreValue(pModel, RIO_OPMODE_NORMAL)));
}

// A substation reads its block at creation, but its set points replay nothing.
void TstUniRtrPersistent::substationNeverReplays()
{
    // Adjustment 2, off and eco are choices that a replay would make visible in the core or in the
    // writes.
    const Block_t stored = block({"1", "2", "0", "0", "255", "0", "3"});
    writeBlock(stored);
    sRec_t r = persistentRecord();
    r.ucConfigSubstation = 2;
    const qint64 mark = LogCapture::mark();
    QLuUniRtrModel* pModel = create(r);
    QVERIFY(pModel);
    QCOMPARE(int(pModel->persistentData().ucOpMode), 3);
    // Read after creation and before the set points, so the comparison below shows whether they
    // changed the mode.
    const int opMode = coreValue(pModel, RIO_OPMODE_NORMAL);
    m_fx.takeWrites();
    // Both the unit's own set point and the substation's are tried, as neither may start a replay.
    pModel->WriteDataPoint(RIO_CURRENT_SETPOINT, 21.0, true, false, false);
    pModel->WriteDataPoint(RIO_CURRENT_SETPOINT_SUB, 21.0, true, false, false);
    QCOMPARE(LogCapture::count(mark, enLogItemDpt, enLogModeSpare, s_strReplayText), 0);
    QVERIFY(replayWrites(m_fx.takeWrites()).isEmpty());
    QCOMPARE(coreValue(pModel, RIO_OPMODE_NORMAL), opMode);
    QCOMPARE(storedBlock(), stored);
}

// A choice stored in one run comes back in the next, at its first valid set point.
void TstUniRtrPersistent::restartReplaysStoredChoice()
{
    QLuUniRtrModel* pModel = create(persistentRecord());
    QVERIFY(pModel);
    // Needed before the change: until the first valid set point, writes of followed data points
    // store nothing.
    measure(pModel);
    // Both writes are needed. The store takes its values from the core, so the core must hold eco
    // first; the model's write of the data point then triggers the store.
    RTC_WriteDataPoint(pModel->pGetRtcInstance(), RIO_OPMODE_NORMAL, variant(3), RTC_SOURCE_KNX);
    pModel->WriteDataPoint(RIO_OPMODE_NORMAL, 3u, true, false, false);
    QCOMPARE(storedBlock().value(QStringLiteral("ucOpMode")), QStringLiteral("3"));

    // Restarts the fixture without going through init(), which would clear the settings file and
    // with it the choice under test. The old model pointer must not be used beyond this point.
    m_fx.tearDown();
    m_fx.setUp();
    pModel = create(persistentRecord());
    QVERIFY(pModel);
    QCOMPARE(int(pModel->persistentData().ucOpMode), 3);
    // The new core starts in another mode, so the 3 after the measurement can only come from the
    // replay.
    QVERIFY(coreValue(pModel, RIO_OPMODE_NORMAL) != 3);
    measure(pModel);
    QCOMPARE(coreValue(pModel, RIO_OPMODE_NORMAL), 3);
}

// The Q_OBJECT class is defined in a source file and not in a header, so its moc output has to be
// included after it; without that the class's meta-object code would be missing at link time.
QTEST_MAIN(TstUniRtrPersistent)
#include "tst_unirtrpersistent.moc"
