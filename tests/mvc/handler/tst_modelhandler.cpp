// The model handler: creator registry, registration, look-ups, model creation from
// configuration records, the configuration life cycle, keys, states and dumps, and its
// settings group.
#include <QPointer>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include "mvc/LuFunctionFamilies.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/system/LuSystemModel.h"
#include "support/LogCapture.h"
#include "support/PlainLocalModel.h"
#include "support/SettingsFolder.h"
#include "util/LuSettings.h"

namespace {
// Both values lie outside the 0xC0.. codes of the built-in creators, so registering them does not
// collide.
enum : u16_t { cAppIdTest = 0x7001, cAppIdTestUpdate = 0x7002 };
// Three 16-bit fields and two single bytes, the layout testRecord writes.
enum : int { cTestMinSize = 8 };

// Counted up and down by TestModel; cleanup compares it with 0, so a test model left behind by the
// handler fails the test.
int s_iLiveTestModels = 0;
QStringList s_calls;

// Rebuilds the dump text of the handler's error records: c0 07 11 with a limit of 2 gives "c0
// 07...", with the dots directly after the last byte.
QString hex2(const QByteArray& bytes, int maxCount)
{
    QStringList parts;
    const int n = std::min(int(bytes.size()), maxCount);
    for (int i = 0; i < n; ++i)
        parts << QStringLiteral("%1").arg(u8_t(bytes.at(i)), 2, 16, QLatin1Char('0'));
    return parts.join(QLatin1Char(' ')) + (n < bytes.size() ? QStringLiteral("...") : QString());
}

class TestController : public QLuBasicController
{
    Q_OBJECT
public:
    explicit TestController(QObject* parent)
        : QLuBasicController(parent)
    { }
    enView_t enGetView() const override { return enViewNone; }
    void setState(int) override { }
    void TimeChanged(int change) override
    {
        // The parent is the model that created this controller, so the line carries the model's
        // object name.
        s_calls << QStringLiteral("ctrl %1 %2").arg(parent()->objectName()).arg(change);
    }
};

// A function model whose tree identity can be changed after registration.
class TestModel : public QLuBasicModel
{
    Q_OBJECT
public:
    // The feature entries are fixed here: entry 1 follows boPrimary and entry 3 follows whether a
    // parent GuiId was given. A later SetParentGuiId changes the parent but not the table.
    TestModel(QObject* parent, u16_t channel, FunctionCode_t appId, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos,
              enModelKind_t kind = enModelKindListElement, bool boPrimary = false)
        : QLuBasicModel(parent, QByteArray(), channel)
        , m_appId(appId)
        , m_guiId(guiId)
        , m_parentGuiId(parentGuiId)
        , m_pos(pos)
        , m_kind(kind)
        , m_features{true, boPrimary, false, parentGuiId != 0, false, false, false, false}
    {
        ++s_iLiveTestModels;
    }
    ~TestModel() override { --s_iLiveTestModels; }

    // The controller is a QObject child of the model and is deleted with it. Models without this
    // call have no controller, which timeChanged relies on.
    void addController() { setController(new TestController(this)); }
    // Changes the model alone. The handler's GuiId map keeps the old key, which is how
    // brokenConfiguration produces two models with one GuiId.
    void setGuiId(GuiId_t id) { m_guiId = id; }

    enModelKind_t enGetModelKind() const override { return m_kind; }
    const bool* pGetFeatureTable() const override { return m_features; }
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_appId; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_pos; }
    // The handler uses these two setters during registration to place status symbols, the primary
    // function and the main menu, so a test reads back where a model ended up.
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_pos = pos; }
    void TimeChanged(int change) override { s_calls << QStringLiteral("model %1 %2").arg(objectName()).arg(change); }

private:
    FunctionCode_t m_appId;
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_pos;
    enModelKind_t m_kind;
    bool m_features[enFeatureCount];
};

// Record of the test creators: AppId, GuiId, parent GuiId (u16 each), position, model kind.
QByteArray testRecord(u16_t appId, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos,
                      QLuBasicModel::enModelKind_t kind = QLuBasicModel::enModelKindListElement)
{
    // High byte first. AppId 0x7001, GuiId 100, parent 0, position 1 and a list element give 70 01
    // 00 64 00 00 01 05.
    QByteArray r;
    r.append(char(appId >> 8)).append(char(appId & 0xFF));
    r.append(char(guiId >> 8)).append(char(guiId & 0xFF));
    r.append(char(parentGuiId >> 8)).append(char(parentGuiId & 0xFF));
    r.append(char(pos)).append(char(kind));
    return r;
}

GuiId_t u16At(const QByteArray& r, int i)
{
    // Each byte is made unsigned before it is combined, so 0x70 and 0x01 give 0x7001 and a byte
    // above 0x7F does not spill into the upper half. The caller ensures that i + 1 is inside the
    // record.
    return GuiId_t((u8_t(r.at(i)) << 8) | u8_t(r.at(i + 1)));
}

// Reads up to index 7 without checking, which is why both test creators are registered with a
// minimum size of 8. The model gets the current handler as parent and is not registered here; that
// is the handler's step after creation.
QLuBasicModel* createTestModel(const QByteArray& r, u16_t channel)
{
    return new TestModel(pGetModelHandler(), channel, u16At(r, 0), u16At(r, 2), u16At(r, 4), u8_t(r.at(6)),
                         QLuBasicModel::enModelKind_t(r.at(7)));
}

// Finds the model by the GuiId at offset 2. Null means there is nothing to update, and the handler
// then goes on to the create function.
QLuBasicModel* updateTestModel(const QByteArray& r, u16_t)
{
    return pGetModelHandler()->guiIdMap().value(u16At(r, 2), nullptr);
}

// Reads a system key as a number. The tests take the GuiIds of the fixed menus from here, so they
// do not depend on the values themselves.
int iKey(QLuModelHandler* pHandler, int key)
{
    QVariant v;
    return pHandler->value(key, v, cNoSelector).toInt();
}
}

// Handler whose value chain calls the handler again, to reach the nesting limit.
class RecursingHandler : public QLuModelHandler
{
public:
    RecursingHandler()
        : QLuModelHandler(nullptr)
    { }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        // Other keys take the normal path, so the handler stays usable after the nested calls.
        if (key != 24000)
            return QLuModelHandler::doValueChain(key, v, sel);
        // Counted before the nested call, so m_depth ends as the number of levels that reached
        // this function.
        ++m_depth;
        QVariant inner = QStringLiteral("untouched");
        // Goes through value() and not doValueChain, because the nesting is counted there. When
        // the limit refuses the call, inner keeps its text.
        value(24000, inner, sel);
        // The deepest level returns first, and each outer level puts its result in front of it, so
        // the last entry belongs to the deepest call.
        m_innerResults.prepend(inner);
        // Assigned after the nested call returned. By then m_depth has its final value, so all
        // levels answer the same number.
        v = m_depth;
        return v;
    }
    mutable int m_depth = 0;
    mutable QVariantList m_innerResults;
};

// Each test works on a handler of its own, made by init and deleted by cleanup. The slots run in
// the order of their declaration, which settingsGroup depends on.
class TstModelHandler : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void settingsGroup();
    void init();
    void cleanup();

    void instanceAndServices();
    void creatorTable_data();
    void creatorTable();
    void creatorTwiceRefused();
    void recordTooShort_data();
    void recordTooShort();
    void recordOfMinimumSize_data();
    void recordOfMinimumSize();
    void unknownAppId();
    void createAndRegister();
    void refusedRegistration_data();
    void refusedRegistration();
    void localChannels();
    void localModelGuiIdInUse();
    void deregister();
    void updatePath();
    void systemModelUpdateTakesChannel();
    void systemModelExchange();
    void statusSymbolPositions();
    void primaryModel();
    void primaryModelWithoutFeature();
    void secondMainMenu();
    void deregisteredMainMenuNotSpecial();
    void lookUps();
    void specialModels();
    void timeChanged();
    void localCounters();
    void focus();
    void standardConfiguration();
    void standardPlaceWithoutFamily_data();
    void standardPlaceWithoutFamily();
    void brokenConfiguration_data();
    void brokenConfiguration();
    void topLevelPositionsFree();
    void runConfigurationTwice();
    void clearConfig();
    void keys_data();
    void keys();
    void titleKeysReadOnly();
    void valueRecursionGuard();
    void dumpAndStates();

private:
    // Not called by init, because the creator table test counts the built-in creators exactly.
    void addTestCreators();
    // Builds a model directly and registers it, without a configuration record. A refused
    // registration gives null, so callers check the result before using it.
    TestModel* registerTest(u16_t channel, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos,
                            QLuBasicModel::enModelKind_t kind = QLuBasicModel::enModelKindListElement,
                            FunctionCode_t appId = cAppIdTest, bool boPrimary = false);

    QTemporaryDir m_dir;
    QLuModelHandler* m_pHandler = nullptr;
};

void TstModelHandler::initTestCase()
{
    LogCapture::install();
    // Comes before init builds the first handler, since the creator table is expected to hold the
    // families' create functions.
    registerFunctionFamilies();
    QVERIFY(m_dir.isValid());
    useSettingsFolder(m_dir.path());
}

// Runs first: the group is read once per process.
void TstModelHandler::settingsGroup()
{
    QLuModelHandler::readSettingsOnce();
    // A reference to the live settings and not a copy, so the comparisons after each later read
    // see the current values through it.
    const QLuModelHandler::sStaticConfig_t& c = QLuModelHandler::config();
    QCOMPARE(c.boGrabPixOnMenuRel, false);
    QCOMPARE(c.boExportConfigFiles, false);
    QCOMPARE(c.boIgnorePowerEvents, true);
    QCOMPARE(c.u32EventLiveTime, 500u);
    QCOMPARE(c.i32OperationTimeout, 20000);
    QCOMPARE(c.i32PidDownloadTimeout, 15000);
    QCOMPARE(c.i32ConfigClearTimeout, 15000);
    QCOMPARE(c.i32InitialConfigClearTimeout, 60000);

    QSettings* pIni = pGetIniSettings();
    // Writes the defaults to the file before it is opened through a second settings object.
    pIni->sync();
    QSettings file(strGetIniPath(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("ModelHandler"));
    QStringList keys = file.childKeys();
    // Both lists are sorted because only the set of keys matters. The comparison fails for a
    // missing key as well as for an additional one.
    keys.sort();
    QStringList expected = {"boGrabPixOnMenuRel",    "boExportConfigFiles",         "boIgnorePowerEvents",
                            "u32EventLiveTime",      "i32OperationTimeout",         "i32PidDownloadTimeout",
                            "i32ConfigClearTimeout", "i32InitialConfigClearTimeout"};
    expected.sort();
    QCOMPARE(keys, expected);
    QCOMPARE(file.value("u32EventLiveTime").toInt(), 500);
    QCOMPARE(file.value("boIgnorePowerEvents").toBool(), true);
    QCOMPARE(file.value("i32InitialConfigClearTimeout").toInt(), 60000);

    // A later call reads nothing; an explicit read takes what the file says.
    pIni->setValue(QStringLiteral("ModelHandler/u32EventLiveTime"), 7);
    // The file now says 7, but the group has been read before, so 500 stays in effect.
    QLuModelHandler::readSettingsOnce();
    QCOMPARE(c.u32EventLiveTime, 500u);
    // Building another handler must not read the group again either.
    QLuModelHandler tmp(nullptr);
    QCOMPARE(c.u32EventLiveTime, 500u);
    QLuModelHandler::readSettings();
    QCOMPARE(c.u32EventLiveTime, 7u);
    // Puts the default back into the file and the live settings, since both outlast this test.
    pIni->setValue(QStringLiteral("ModelHandler/u32EventLiveTime"), 500);
    QLuModelHandler::readSettings();
    QCOMPARE(c.u32EventLiveTime, 500u);
}

void TstModelHandler::init()
{
    // The call list is shared by all tests of the process.
    s_calls.clear();
    m_pHandler = new QLuModelHandler(nullptr);
}

void TstModelHandler::cleanup()
{
    // Takes the models with it as QObject children. Tests that delete the handler themselves set
    // the pointer to null, which makes this a harmless call.
    delete m_pHandler;
    m_pHandler = nullptr;
    QCOMPARE(s_iLiveTestModels, 0);
}

void TstModelHandler::addTestCreators()
{
    // The two creators differ in the update function alone: a second record for the same GuiId is
    // refused with the first and updates the model with the second.
    QVERIFY(m_pHandler->RegisterModelCreator(cAppIdTest, &createTestModel, cTestMinSize, nullptr));
    QVERIFY(m_pHandler->RegisterModelCreator(cAppIdTestUpdate, &createTestModel, cTestMinSize, &updateTestModel));
}

TestModel* TstModelHandler::registerTest(u16_t channel, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos,
                                         QLuBasicModel::enModelKind_t kind, FunctionCode_t appId, bool boPrimary)
{
    auto* pModel = new TestModel(m_pHandler, channel, appId, guiId, parentGuiId, pos, kind, boPrimary);
    return m_pHandler->boDoCommonRegistration(pModel) ? pModel : nullptr;
}

void TstModelHandler::instanceAndServices()
{
    // Constructing a handler makes it the one that the global access functions return; deleting it
    // below sets both back to null.
    QCOMPARE(pGetModelHandler(), m_pHandler);
    QCOMPARE(QLuMvcServices::pGet(), static_cast<QLuMvcServices*>(m_pHandler));
    QVERIFY(m_pHandler->pGetSystemModelInstance());
    // The system model exists from the start but does not count as a registered model, which is
    // why models() is still empty here.
    QCOMPARE(pGetSystemModel(), static_cast<QLuBasicModel*>(m_pHandler->pGetSystemModelInstance()));
    QCOMPARE(m_pHandler->enGetState(), QLuModelHandler::enStateNormal);
    QCOMPARE(m_pHandler->enGetDisplayState(), QLuModelHandler::enDisplayStateNormal);
    QVERIFY(!m_pHandler->boIsUserConfig());
    QVERIFY(!m_pHandler->boIsConfigRunning());
    QVERIFY(m_pHandler->models().isEmpty());
    delete m_pHandler;
    // Keeps cleanup from deleting the handler a second time.
    m_pHandler = nullptr;
    QCOMPARE(pGetModelHandler(), nullptr);
    QCOMPARE(QLuMvcServices::pGet(), nullptr);
}

// The table also drives recordTooShort and recordOfMinimumSize, so a changed row affects three
// tests.
void TstModelHandler::creatorTable_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("appId");
    QTest::addColumn<int>("minSize");
    QTest::addColumn<bool>("hasUpdate");
    QTest::addColumn<bool>("hasCreate");
    // AppId, minimum size, update function, create function: the function classes that
    // are part of the program have their create function, the others are still empty rows.
    const int table[][4] = {{0xC019, 20, 1, 1},  {0xC007, 29, 0, 1}, {0xC003, 28, 0, 1}, {0xC005, 27, 0, 1},
                            {0xC009, 42, 0, 1},  {0xC00F, 50, 0, 1}, {0xC008, 27, 0, 1}, {0xC013, 35, 0, 1},
                            {0xC00C, 15, 0, 1},  {0xC00B, 27, 0, 1}, {0xC006, 39, 0, 1}, {0xC00D, 15, 0, 1},
                            {0xC018, 67, 0, 1},  {0xC014, 71, 0, 1}, {0xC00E, 18, 0, 1}, {0xC01A, 14, 0, 1},
                            {0xC022, 33, 0, 1},  {0xC01B, 17, 0, 1}, {0xC011, 13, 0, 1}, {0xC012, 184, 0, 1},
                            {0xC016, 296, 0, 1}, {0xC01D, 20, 0, 1}, {0xC01E, 9, 0, 1},  {0xC036, 113, 0, 1},
                            {0xC004, 9, 1, 0},   {0xC00A, 26, 1, 0}};
    int row = 0;
    for (const auto& r : table) {
        QTest::addRow("0x%04x", r[0]) << row++ << r[0] << r[1] << bool(r[2]) << bool(r[3]);
    }
}

void TstModelHandler::creatorTable()
{
    QFETCH(int, appId);
    QFETCH(int, minSize);
    QFETCH(bool, hasUpdate);
    const QMap<u16_t, QLuModelHandler::sModelCreator_tag>& creators = m_pHandler->creators();
    // The table above has 26 rows too. Since each row must be found in the map, the equal count
    // proves that the handler has no creator the table does not list.
    QCOMPARE(creators.size(), 26);
    QVERIFY(creators.contains(u16_t(appId)));
    const QLuModelHandler::sModelCreator_tag c = creators.value(u16_t(appId));
    QCOMPARE(int(c.MinSize), minSize);
    QFETCH(bool, hasCreate);
    QCOMPARE(c.pUpdateFn != nullptr, hasUpdate);
    // Two rows, 0xC004 and 0xC00A, have an update function alone: their models belong to the
    // handler and are not created from a record. 0xC019 has both functions.
    QCOMPARE(c.pCreateFn != nullptr, hasCreate);
    if (appId == 0xC00A)
        QVERIFY(c.pUpdateFn == &QLuSystemModel::pUpdateInstance);
}

void TstModelHandler::creatorTwiceRefused()
{
    const qint64 m = LogCapture::mark();
    QVERIFY(!m_pHandler->RegisterModelCreator(0xC007, &createTestModel, 1, nullptr));
    QCOMPARE(LogCapture::count(m, enLogItemModel, enLogModeSysDevError,
                               QStringLiteral("DEV_ERROR: try to register AppId 0xc007 twice")),
             1);
    // The refused call changed nothing: 0xC007 keeps its minimum size of 29, not the 1 passed
    // above, and its own create function.
    QCOMPARE(int(m_pHandler->creators().value(0xC007).MinSize), 29);
    QVERIFY(m_pHandler->creators().value(0xC007).pCreateFn != &createTestModel);
}

void TstModelHandler::recordTooShort_data()
{
    creatorTable_data();
}

void TstModelHandler::recordTooShort()
{
    QFETCH(int, appId);
    QFETCH(int, minSize);
    // One byte less than the minimum, the longest record that must still be refused. The filling
    // is not zero, so the bytes can be recognised in the dump.
    QByteArray record(minSize - 1, char(0x11));
    record[0] = char(appId >> 8);
    record[1] = char(appId & 0xFF);
    // The handler shows at most 20 bytes. For 0xC007 with 28 bytes the text is cut and ends in
    // dots; for 0xC00C with 14 bytes it is complete.
    QString dump = hex2(record, 20);
    // The PIN of a PIN-code record never shows.
    if (appId == 0xC004)
        dump.replace(6, 5, QStringLiteral("** **"));
    const qint64 m = LogCapture::mark();
    QVERIFY(!m_pHandler->boCreateModel(u16_t(appId), 12, record));
    const QString text = QStringLiteral("ERROR: Config-Data to short; AppId: 0x%1, Channel: 12, act len: %2 but "
                                        "MinLen: %3; dump: %4")
                             .arg(appId, 4, 16, QLatin1Char('0'))
                             .arg(minSize - 1)
                             .arg(minSize)
                             .arg(dump);
    QCOMPARE(LogCapture::count(m, enLogItemModel, enLogModeError, text), 1);
    // A record that was refused still marks the configuration as the user's, so a later unforced
    // clear is not ignored.
    QVERIFY(m_pHandler->boIsUserConfig());
    QVERIFY(m_pHandler->models().isEmpty());
}

void TstModelHandler::recordOfMinimumSize_data()
{
    creatorTable_data();
}

void TstModelHandler::recordOfMinimumSize()
{
    QFETCH(int, appId);
    QFETCH(int, minSize);
    QFETCH(bool, hasUpdate);
    QFETCH(bool, hasCreate);
    // Leaves the two rows that can only update. Zeros are no meaningful content for the creators
    // of the other functions.
    if (hasCreate)
        QSKIP("the function's own tests read its records");
    // Exactly the minimum size, so the record passes the length check and reaches the update
    // function.
    QByteArray record(minSize, char(0));
    record[0] = char(appId >> 8);
    record[1] = char(appId & 0xFF);
    const qint64 m = LogCapture::mark();
    // The result is false although an update takes place: it reports a newly created model, not
    // success.
    QVERIFY(!m_pHandler->boCreateModel(u16_t(appId), 12, record));
    const QString cantCreate =
        QStringLiteral("ERROR: can't create model; AppId 0x%1 (update failed and no create function registered)")
            .arg(appId, 4, 16, QLatin1Char('0'));
    // With an update function the error must stay away; without one the handler has nothing to
    // call and has to say so.
    QCOMPARE(LogCapture::count(m, enLogItemConfig, enLogModeSysError, cantCreate), hasUpdate ? 0 : 1);
    // The two records that update a model of the handler's own.
    const QString updated = appId == 0xC004 ? QStringLiteral("update: Cfg=QLuPinCodeInputModel: minSize=9, Dump= c0 04")
                                            : QStringLiteral("update: Cfg=QLuSystemModel: minSize=26, Dump= c0 0a 00");
    QCOMPARE(LogCapture::countStartingWith(m, enLogItemConfig, enLogModeExtraVerbose, updated), hasUpdate ? 1 : 0);
    // The PIN entry and the system model are updated in place and do not appear among the
    // registered models.
    QVERIFY(m_pHandler->models().isEmpty());
}

void TstModelHandler::unknownAppId()
{
    const qint64 m = LogCapture::mark();
    // The record is long enough for many of the built-in functions, so it is the AppId that makes
    // the handler refuse it.
    QVERIFY(!m_pHandler->boCreateModel(0x6abc, 3, QByteArray(40, char(0))));
    QCOMPARE(LogCapture::count(m, enLogItemConfig, enLogModeSysError,
                               QStringLiteral("CONFIG_ERROR: try to create unknown model type; AppId 0x6abc")),
             1);
    // Even an unknown AppId counts as the start of a user configuration, but it does not set one
    // running.
    QVERIFY(m_pHandler->boIsUserConfig());
    QVERIFY(!m_pHandler->boIsConfigRunning());
}

void TstModelHandler::createAndRegister()
{
    addTestCreators();
    // GuiId 100 without a parent at position 1; the two log texts below repeat these numbers.
    const QByteArray record = testRecord(cAppIdTest, 100, 0, 1);
    const qint64 m = LogCapture::mark();
    QVERIFY(m_pHandler->boCreateModel(cAppIdTest, 12, record));
    QCOMPARE(m_pHandler->models().size(), 1);
    QLuBasicModel* pModel = m_pHandler->models().first();
    // One registration fills the list, the GuiId map and the channel map. All three must name the
    // same object, since the look-ups and deregisterModel work on them.
    QCOMPARE(m_pHandler->guiIdMap().value(100), pModel);
    QCOMPARE(m_pHandler->channelMap().value(12), pModel);
    QVERIFY(m_pHandler->boIsChannelUsed(12));
    // The text pads its numbers: channel and position to three characters, the GuiIds to five.
    // That is where the repeated spaces come from.
    QCOMPARE(LogCapture::count(m, enLogItemModel, enLogModeSpare,
                               QStringLiteral("registered model with AppId 0x7001 on channel  12 (Id:   100, ParentId:"
                                              "     0, Pos:   1, TestModel)")),
             1);
    // The dump is the record from above: 70 01 is the AppId, 00 64 the GuiId 100, 00 00 no parent,
    // 01 the position and 05 the list element kind.
    QCOMPARE(
        LogCapture::count(m, enLogItemConfig, enLogModeExtraVerbose,
                          QStringLiteral("new: Cfg=TestModel: minSize=8, Dump= 70 01 00 64 00 00 01 05 (8 bytes);")),
        1);
    // The creation record follows the registration record.
    const QList<QLuBasicLogger> records = LogCapture::since(m);
    // -1 stands for not found. The final check needs both records and the registration before the
    // creation, so it also fails when one of them is missing.
    int iRegistered = -1;
    int iNew = -1;
    for (int i = 0; i < records.size(); ++i) {
        if (records.at(i).text().startsWith(QStringLiteral("registered model")))
            iRegistered = i;
        if (records.at(i).text().startsWith(QStringLiteral("new: Cfg=")))
            iNew = i;
    }
    QVERIFY(iRegistered >= 0 && iNew > iRegistered);
}

void TstModelHandler::refusedRegistration_data()
{
    // Each row repeats one of the two identities of the first model, GuiId 100 or channel 12, and
    // leaves the other free, so the expected text belongs to one cause.
    QTest::addColumn<int>("guiId");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("text");
    QTest::addRow("GuiId in use") << 100 << 13
                                  << QStringLiteral("ERROR: GuiId 100 already used; new model deleted (was AppId: "
                                                    "0x7001, Channel 13, ParentId: 0, Pos: 2, TestModel)");
    QTest::addRow("channel in use") << 101 << 12
                                    << QStringLiteral("channel 12 already used; new model deleted (was AppId "
                                                      "0x7001, Id: 101, ParentId: 0, TestModel)");
}

void TstModelHandler::refusedRegistration()
{
    QFETCH(int, guiId);
    QFETCH(int, channel);
    QFETCH(QString, text);
    addTestCreators();
    QVERIFY(m_pHandler->boCreateModel(cAppIdTest, 12, testRecord(cAppIdTest, 100, 0, 1)));
    const qint64 m = LogCapture::mark();
    // Uses position 2, so the refusal cannot come from the position.
    QVERIFY(!m_pHandler->boCreateModel(cAppIdTest, u16_t(channel), testRecord(cAppIdTest, GuiId_t(guiId), 0, 2)));
    QCOMPARE(LogCapture::count(m, enLogItemModel, enLogModeError, text), 1);
    // The handler deletes the model it refuses. A count of 2 would mean that the second one was
    // left behind.
    QCOMPARE(s_iLiveTestModels, 1);
    QCOMPARE(m_pHandler->models().size(), 1);
    // Neither map may keep an entry of the deleted model. With the GuiId in use, channel 13 was
    // free and could have been entered before the refusal.
    QCOMPARE(m_pHandler->channelMap().size(), 1);
    QCOMPARE(m_pHandler->guiIdMap().size(), 1);
}

void TstModelHandler::localChannels()
{
    // 999 and 0xFFFF do not count as real channels: several models can share them, and the channel
    // map stays empty.
    QVERIFY(registerTest(999, 100, 0, 0));
    QVERIFY(registerTest(999, 101, 0, 1));
    QVERIFY(registerTest(0xFFFF, 102, 0, 2));
    QVERIFY(registerTest(0xFFFF, 103, 0, 3));
    QCOMPARE(m_pHandler->models().size(), 4);
    QVERIFY(m_pHandler->channelMap().isEmpty());
}

void TstModelHandler::localModelGuiIdInUse()
{
    QVERIFY(registerTest(999, 100, 0, 0));
    // Built directly with a GuiId that is taken; parent 7 and position 3 serve to recognise it in
    // the error text.
    auto* pSecond = new TestModel(m_pHandler, 999, 0xFFF0, 100, 7, 3);
    const qint64 m = LogCapture::mark();
    // The refusal here differs from that of boCreateModel: the model is not deleted, so the caller
    // has to do it.
    QVERIFY(!m_pHandler->boRegisterLocalModel(pSecond));
    QCOMPARE(LogCapture::count(
                 m, enLogItemModel, enLogModeError,
                 QStringLiteral("ERROR: Model with GuiId 100 already exists (ParentId: 7, Pos: 3, TestModel)")),
             1);
    // The caller still owns it.
    QCOMPARE(s_iLiveTestModels, 2);
    delete pSecond;
}

void TstModelHandler::deregister()
{
    // A message definition and a function with a channel are registered, to show that both kinds
    // can be taken out again.
    PlainLocalModel* pDef = new PlainLocalModel(m_pHandler, QLuBasicModel::enModelKindMessageDef, 0xC00E, 100, 0, 0);
    QVERIFY(m_pHandler->boRegisterLocalModel(pDef));
    TestModel* pModel = registerTest(12, 101, 0, 0);
    QVERIFY(pModel);
    const qint64 m = LogCapture::mark();
    // Removes the model from the list and from both maps but does not delete it. The caller
    // deletes it afterwards, in this order, so that no map holds a freed pointer in between.
    m_pHandler->deregisterModel(pModel);
    QCOMPARE(LogCapture::count(m, enLogItemModelHandler, enLogModeExtraVerbose,
                               QStringLiteral("deregister Model TestModel (Id 101, Kind enModelKindListElement)")),
             1);
    QVERIFY(!m_pHandler->boIsChannelUsed(12));
    QVERIFY(!m_pHandler->guiIdMap().contains(101));
    // The message definition is the one that remains.
    QCOMPARE(m_pHandler->models().size(), 1);
    delete pModel;
    m_pHandler->deregisterModel(pDef);
    QVERIFY(m_pHandler->models().isEmpty());
    delete pDef;
}

void TstModelHandler::updatePath()
{
    addTestCreators();
    // The update function is asked here too, finds no model with GuiId 100 and returns null, so
    // the handler creates one.
    QVERIFY(m_pHandler->boCreateModel(cAppIdTestUpdate, 12, testRecord(cAppIdTestUpdate, 100, 0, 1)));
    // The creation record carries a number drawn before the registration record's.
    LU_LOG(enLogItemUnitTest, enLogModeSysInfo, "mark");
    const qint64 m = LogCapture::mark();
    // The same record again: now the update function finds the model. The result is false because
    // nothing was created, and the model count stays at 1.
    QVERIFY(!m_pHandler->boCreateModel(cAppIdTestUpdate, 12, testRecord(cAppIdTestUpdate, 100, 0, 1)));
    QCOMPARE(m_pHandler->models().size(), 1);
    QCOMPARE(
        LogCapture::count(m, enLogItemConfig, enLogModeExtraVerbose,
                          QStringLiteral("update: Cfg=TestModel: minSize=8, Dump= 70 02 00 64 00 00 01 05 (8 bytes);")),
        1);
    QCOMPARE(LogCapture::count(m, enLogItemModel, enLogModeSpare,
                               QStringLiteral("updateded model with AppId 0x7002 on channel  12 (Id:   100, ParentId:"
                                              "     0, Pos:   1, TestModel)")),
             1);
    // An update writes its own record and does not run through the registration of a new model.
    QCOMPARE(LogCapture::countStartingWith(m, enLogItemModel, enLogModeSpare, QStringLiteral("registered model")), 0);
}

namespace {
QByteArray systemRecord()
{
    // The 26 bytes are the minimum size of 0xC00A in the creator table. Apart from the AppId they
    // are zero.
    QByteArray record(26, char(0));
    record[0] = char(0xC0);
    record[1] = char(0x0A);
    return record;
}
}

void TstModelHandler::systemModelUpdateTakesChannel()
{
    QLuSystemModel* pSystem = m_pHandler->pGetSystemModelInstance();
    const qint64 m = LogCapture::mark();
    // The channel reaches the system model through this record; before it the model has none in
    // the map.
    QVERIFY(!m_pHandler->boCreateModel(0xC00A, 20, systemRecord()));
    QCOMPARE(m_pHandler->pGetSystemModelInstance(), pSystem);
    // The channel map is the one place where the system model appears; the list of models stays
    // empty.
    QCOMPARE(m_pHandler->channelMap().value(20), static_cast<QLuBasicModel*>(pSystem));
    QVERIFY(m_pHandler->models().isEmpty());
    QCOMPARE(LogCapture::countStartingWith(m, enLogItemModel, enLogModeSpare,
                                           QStringLiteral("updateded model with AppId 0xc00a on channel  20")),
             1);
    // A clear replaces the system model and leaves no channel entry behind.
    QVERIFY(m_pHandler->boClearConfig(true));
    QVERIFY(m_pHandler->channelMap().isEmpty());
}

void TstModelHandler::systemModelExchange()
{
    // Occupies channel 20 before the system record asks for it.
    QVERIFY(registerTest(20, 100, 0, 0));
    // A QPointer turns null when its object is deleted, so the exchange can be checked without
    // touching freed memory.
    QPointer<QLuSystemModel> pOld(m_pHandler->pGetSystemModelInstance());
    const qint64 m = LogCapture::mark();
    // The channel is taken: the system model ends up on the refused channel and is exchanged.
    QVERIFY(!m_pHandler->boCreateModel(0xC00A, 20, systemRecord()));
    QVERIFY(pOld.isNull());
    // The handler replaces the deleted system model at once, so code that asks for it does not
    // meet a null pointer.
    QVERIFY(m_pHandler->pGetSystemModelInstance());
    QCOMPARE(LogCapture::count(m, enLogItemModel, enLogModeError,
                               QStringLiteral("ERROR during system model update: wrong channel; deleting model (ID: "
                                              "65535, 'QLuSystemModel')")),
             1);
    // The new system model has no channel, shown as 65535, and the record is still reported as an
    // update.
    QCOMPARE(LogCapture::countStartingWith(m, enLogItemModel, enLogModeSpare,
                                           QStringLiteral("updateded model with AppId 0xc00a on channel 65535")),
             1);
    QCOMPARE(LogCapture::countStartingWith(m, enLogItemConfig, enLogModeExtraVerbose,
                                           QStringLiteral("update: Cfg=QLuSystemModel:")),
             1);
    QCOMPARE(m_pHandler->channelMap().size(), 1);
    // The model that had the channel first keeps it; the refused system model left no entry of its
    // own.
    QCOMPARE(m_pHandler->channelMap().value(20)->GetGuiId(), GuiId_t(100));
}

void TstModelHandler::statusSymbolPositions()
{
    // Registered before the symbols, because a symbol takes the GuiId of the existing status line
    // as its parent.
    auto* pStatusLine = new PlainLocalModel(m_pHandler, QLuBasicModel::enModelKindStatusLine, 0xFFF1, 300, 0, 0);
    QVERIFY(m_pHandler->boRegisterLocalModel(pStatusLine));
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelStatusLine),
             static_cast<QLuBasicModel*>(pStatusLine));
    for (int i = 0; i < 3; ++i) {
        // Parent 0 and position 9 are replaced during registration: the symbols get parent 300 and
        // the positions 0, 1 and 2 in the order of their arrival.
        TestModel* pSymbol =
            registerTest(u16_t(30 + i), GuiId_t(310 + i), 0, 9, QLuBasicModel::enModelKindStatusSymbol, 0xC01A);
        QVERIFY(pSymbol);
        QCOMPARE(pSymbol->GetParentGuiId(), GuiId_t(300));
        QCOMPARE(int(pSymbol->GetGuiPos()), i);
    }
    QCOMPARE(m_pHandler->iGetSpecialModelCount(QLuModelHandler::enSpecialModelStatusSymbols), 3);
    // The tree check asks for positions without gaps below a parent, which the handed-out numbers
    // fulfil although all three symbols came with position 9.
    QVERIFY(m_pHandler->checkTree());
}

void TstModelHandler::primaryModel()
{
    const GuiId_t primary = GuiId_t(iKey(m_pHandler, 32000));
    const GuiId_t dummy = GuiId_t(iKey(m_pHandler, 32001));
    // Needs both the GuiId reserved for the primary function and the primary feature. Parent 44
    // and position 3 are replaced by the dummy list and 0.
    TestModel* pFirst = registerTest(12, primary, 44, 3, QLuBasicModel::enModelKindZoomedListElement, cAppIdTest, true);
    QVERIFY(pFirst);
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelPrimary), static_cast<QLuBasicModel*>(pFirst));
    QCOMPARE(pFirst->GetParentGuiId(), dummy);
    QCOMPARE(int(pFirst->GetGuiPos()), 0);
    // Taken out, the model is no primary function any more; registered again, it is the
    // primary function with nothing overwritten.
    m_pHandler->deregisterModel(pFirst);
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelPrimary), nullptr);
    const qint64 m = LogCapture::mark();
    QVERIFY(m_pHandler->boDoCommonRegistration(pFirst));
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelPrimary), static_cast<QLuBasicModel*>(pFirst));
    // An overwriting message would mean that the handler still held the pointer from the first
    // registration.
    QCOMPARE(LogCapture::countStartingWith(m, enLogItemModel, enLogModeError,
                                           QStringLiteral("ERROR: Overwriting old primary function")),
             0);
}

void TstModelHandler::primaryModelWithoutFeature()
{
    const GuiId_t primary = GuiId_t(iKey(m_pHandler, 32000));
    const qint64 m = LogCapture::mark();
    // The GuiId is the reserved one, but the feature entry is false. The model is registered as an
    // ordinary one: the mismatch is logged, and parent 44 and position 3 stay.
    TestModel* pModel = registerTest(12, primary, 44, 3);
    QVERIFY(pModel);
    QCOMPARE(
        LogCapture::count(
            m, enLogItemModel, enLogModeError,
            QStringLiteral("ERROR: Model can NOT be primary function model but has GuiId %1 (TestModel)").arg(primary)),
        1);
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelPrimary), nullptr);
    QCOMPARE(pModel->GetParentGuiId(), GuiId_t(44));
    QCOMPARE(int(pModel->GetGuiPos()), 3);
}

void TstModelHandler::secondMainMenu()
{
    // A circle list becomes the main menu and the root of the tree, so parent 5 and position 5 are
    // both set to 0.
    TestModel* pFirst = registerTest(999, 100, 5, 5, QLuBasicModel::enModelKindCircleList);
    QVERIFY(pFirst);
    QCOMPARE(pFirst->GetParentGuiId(), GuiId_t(0));
    QCOMPARE(int(pFirst->GetGuiPos()), 0);
    const qint64 m = LogCapture::mark();
    TestModel* pSecond = registerTest(999, 101, 0, 0, QLuBasicModel::enModelKindCircleList);
    QVERIFY(pSecond);
    QCOMPARE(LogCapture::count(m, enLogItemModel, enLogModeError,
                               QStringLiteral("ERROR: Overwriting existing main menu (100) with new one (101)")),
             1);
    // The newer list takes over the role. The first one stays registered and merely is no longer
    // the main menu.
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelMainMenu),
             static_cast<QLuBasicModel*>(pSecond));
    QCOMPARE(m_pHandler->models().size(), 2);
}

// A model taken out of the handler (and deleted by its owner) must not be handed out again
// as the main menu: the next list record would use the freed object.
void TstModelHandler::deregisteredMainMenuNotSpecial()
{
    TestModel* pMenu = registerTest(999, 100, 0, 0, QLuBasicModel::enModelKindCircleList);
    QVERIFY(pMenu);
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelMainMenu), static_cast<QLuBasicModel*>(pMenu));
    m_pHandler->deregisterModel(pMenu);
    delete pMenu;
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelMainMenu), nullptr);
    // The child is reached through the main menu, so this request must also cope with there being
    // no menu.
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelMainMenuChild), nullptr);
}

void TstModelHandler::lookUps()
{
    // Two models with the same function code and kind but different GuiIds and channels, so the
    // first two look-ups are ambiguous and the last two are not.
    TestModel* pFirst = registerTest(12, 100, 0, 0, QLuBasicModel::enModelKindListElement, 0xC01B);
    TestModel* pSecond = registerTest(13, 101, 0, 1, QLuBasicModel::enModelKindListElement, 0xC01B);
    QVERIFY(pFirst && pSecond);
    qint64 m = LogCapture::mark();
    // With several matches the model registered last is returned and the number of matches is
    // logged; the call does not fail.
    QCOMPARE(m_pHandler->pGetModelByFunctionCode(0xC01B), static_cast<QLuBasicModel*>(pSecond));
    QCOMPARE(LogCapture::count(m, enLogItemConfig, enLogModeError,
                               QStringLiteral("ERROR: More than one (2) model with AppId 0xc01b found")),
             1);
    QCOMPARE(m_pHandler->iCountModelsByFunctionCode(0xC01B), 2);
    // A new mark separates the records of this look-up from those of the one before.
    m = LogCapture::mark();
    QCOMPARE(m_pHandler->pGetModelByModelKind(QLuBasicModel::enModelKindListElement),
             static_cast<QLuBasicModel*>(pSecond));
    QCOMPARE(LogCapture::count(m, enLogItemConfig, enLogModeError,
                               QStringLiteral("ERROR: More than one (2) model with ModelKind 5 found")),
             1);
    QCOMPARE(m_pHandler->pGetModelByGuiId(100), static_cast<QLuBasicModel*>(pFirst));
    QCOMPARE(m_pHandler->pGetModelByChannel(13), static_cast<QLuBasicModel*>(pSecond));
    m = LogCapture::mark();
    // An unknown GuiId or channel gives null and one error record. Callers that expect the model
    // to be absent can ask guiIdMap() or channelMap() instead, which log nothing.
    QCOMPARE(m_pHandler->pGetModelByGuiId(555), nullptr);
    QCOMPARE(m_pHandler->pGetModelByChannel(55), nullptr);
    QCOMPARE(LogCapture::count(m, enLogItemConfig, enLogModeError, QStringLiteral("ERROR: unknown GuiId 555")), 1);
    QCOMPARE(LogCapture::count(m, enLogItemConfig, enLogModeError, QStringLiteral("ERROR: unknown channel 55")), 1);
    QCOMPARE(m_pHandler->pGetModelByFunctionCode(0xC011), nullptr);
}

void TstModelHandler::specialModels()
{
    const GuiId_t mainMenu = GuiId_t(iKey(m_pHandler, 32002));
    const GuiId_t systemMenu = GuiId_t(iKey(m_pHandler, 32003));
    TestModel* pOther = registerTest(999, 100, 0, 0, QLuBasicModel::enModelKindGenericList);
    // Has the GuiId reserved for the system menu but hangs below GuiId 100, which is not the main
    // menu.
    TestModel* pSystemMenu = registerTest(999, systemMenu, 100, 0, QLuBasicModel::enModelKindGenericList);
    TestModel* pMainMenu = registerTest(999, mainMenu, 0, 0, QLuBasicModel::enModelKindCircleList);
    QVERIFY(pOther && pSystemMenu && pMainMenu);
    // Turns the parent GuiIds into parent pointers. The checks on pGetParentModel() need this step
    // first.
    m_pHandler->prepareModels();
    // Below another list than the main menu, the system menu is not the system menu.
    QCOMPARE(pSystemMenu->pGetParentModel(), static_cast<QLuBasicModel*>(pOther));
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelSystemMenu), nullptr);
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelMainMenu),
             static_cast<QLuBasicModel*>(pMainMenu));
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelSystem),
             static_cast<QLuBasicModel*>(m_pHandler->pGetSystemModelInstance()));
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelMainMenuChild), nullptr);
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelTopMessage), nullptr);
    // A number without a special model behind it gives null, whether it comes as the enum type or
    // as a plain int.
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModel_tag(8)), nullptr);
    QCOMPARE(m_pHandler->pGetSpecialModel(99), nullptr);
    QCOMPARE(m_pHandler->pGetSpecialModel(int(QLuModelHandler::enSpecialModelMainMenu)),
             static_cast<QLuBasicModel*>(pMainMenu));

    const qint64 m = LogCapture::mark();
    // -1 tells a request that cannot be counted from a count of zero.
    QCOMPARE(m_pHandler->iGetSpecialModelCount(QLuModelHandler::enSpecialModelTimer), -1);
    QCOMPARE(LogCapture::count(m, enLogItemModelHandler, enLogModeWarning,
                               QStringLiteral("Modelzählung für Spezialmodel 11 wird nicht unterstützt")),
             1);
}

void TstModelHandler::timeChanged()
{
    TestModel* pA = registerTest(12, 100, 0, 0);
    TestModel* pB = registerTest(13, 101, 0, 1);
    TestModel* pC = registerTest(14, 102, 0, 2);
    QVERIFY(pA && pB && pC);
    pA->setObjectName("A");
    pB->setObjectName("B");
    pC->setObjectName("C");
    // B is left without a controller on purpose.
    pA->addController();
    pC->addController();
    // A change of zero seconds is dropped before it reaches a controller or model.
    m_pHandler->TimeChanged(0);
    QVERIFY(s_calls.isEmpty());
    m_pHandler->TimeChanged(3600);
    // The models are called in the order of their registration, the controller before its model. B
    // is missing completely: without a controller the model itself is not told either.
    QCOMPARE(s_calls, QStringList({"ctrl A 3600", "model A 3600", "ctrl C 3600", "model C 3600"}));
}

void TstModelHandler::localCounters()
{
    // Both counters hand out a number and move on, so two calls do not give the same one. A clear
    // starts them again at 60000 and 1000, after the models that used those numbers are gone.
    QCOMPARE(m_pHandler->u16GetNextLocalGuiId(), GuiId_t(60000));
    QCOMPARE(m_pHandler->u16GetNextLocalGuiId(), GuiId_t(60001));
    QCOMPARE(m_pHandler->u16GetNextLocalChannel(), u16_t(1000));
    QCOMPARE(m_pHandler->u16GetNextLocalChannel(), u16_t(1001));
    QVERIFY(m_pHandler->boClearConfig(true));
    QCOMPARE(m_pHandler->u16GetNextLocalGuiId(), GuiId_t(60000));
    QCOMPARE(m_pHandler->u16GetNextLocalChannel(), u16_t(1000));
}

void TstModelHandler::focus()
{
    TestModel* pA = registerTest(12, 100, 0, 0);
    TestModel* pB = registerTest(13, 101, 0, 1);
    QVERIFY(pA && pB);
    m_pHandler->setFocus(pA, true);
    QVERIFY(pA->boHasFocus());
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), static_cast<QLuBasicModel*>(pA));
    m_pHandler->setFocus(pB, true);
    // Moving the focus also clears the flag of the old model, so two models do not show focus at
    // once.
    QVERIFY(!pA->boHasFocus());
    QVERIFY(pB->boHasFocus());
    // A null target takes the focus away without giving it to another model.
    m_pHandler->setFocus(nullptr, false);
    QVERIFY(!pB->boHasFocus());
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), nullptr);
}

void TstModelHandler::standardConfiguration()
{
    const GuiId_t mainMenu = GuiId_t(iKey(m_pHandler, 32002));
    const GuiId_t systemMenu = GuiId_t(iKey(m_pHandler, 32003));
    const GuiId_t deviceSettings = GuiId_t(iKey(m_pHandler, 32006));
    const GuiId_t dummy = GuiId_t(iKey(m_pHandler, 32001));
    const qint64 m = LogCapture::mark();
    m_pHandler->defineStdConfig();
    QCOMPARE(LogCapture::count(m, enLogItemModelHandler, enLogModeNormal,
                               QStringLiteral("loading standard config finished")),
             1);
    // 13 message definitions and 13 other models. A change to the standard set has to be followed
    // here and in brokenConfiguration and clearConfig, which expect the same number.
    QCOMPARE(m_pHandler->models().size(), 26);
    // The standard models do not count as a user configuration, so an unforced clear leaves them
    // alone.
    QVERIFY(!m_pHandler->boIsUserConfig());
    // The message definitions come first and take the local GuiIds 60000 to 60012 in order. A
    // model defined before them would shift all of these.
    for (int i = 0; i < 13; ++i) {
        const QLuBasicModel* pDef = m_pHandler->models().at(i);
        QCOMPARE(pDef->GetGuiId(), GuiId_t(60000 + i));
        QCOMPARE(pDef->enGetModelKind(), QLuBasicModel::enModelKindMessageDef);
        QCOMPARE(pDef->GetFunctionCode(), FunctionCode_t(0xC00E));
    }
    QVERIFY(m_pHandler->checkConsistence());
    QVERIFY(m_pHandler->checkTree());
    // Collects the positions below one parent in rising order, so a gap or a double position shows
    // up as a difference from 0, 1, 2 and so on.
    auto positionsUnder = [this](GuiId_t parent) {
        QList<int> positions;
        for (const QLuBasicModel* pModel : m_pHandler->models()) {
            if (pModel->GetParentGuiId() == parent)
                positions << pModel->GetGuiPos();
        }
        std::sort(positions.begin(), positions.end());
        return positions;
    };
    QCOMPARE(positionsUnder(mainMenu), QList<int>({0}));
    QCOMPARE(positionsUnder(systemMenu), QList<int>({0, 1, 2}));
    QCOMPARE(positionsUnder(deviceSettings), QList<int>({0, 1, 2, 3, 4}));
    // The list around the device lock is found through the lock model's own parent GuiId, as no
    // key for it is read above.
    const QLuBasicModel* pLock = m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelDeviceBlock);
    QVERIFY(pLock);
    QCOMPARE(positionsUnder(pLock->GetParentGuiId()), QList<int>({0}));
    QVERIFY(m_pHandler->guiIdMap().contains(dummy));
    QVERIFY(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelStatusLine));
    QVERIFY(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelDateTime));
    QVERIFY(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelVersion));
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelDeviceSettings),
             m_pHandler->guiIdMap().value(deviceSettings));

    const qint64 m2 = LogCapture::mark();
    // Runs the checks, links the tree and, because of the true, sets the first focus. With false,
    // as in runConfigurationTwice, nothing is focused.
    m_pHandler->runConfiguration(true);
    QVERIFY(m_pHandler->boIsConfigRunning());
    QCOMPARE(LogCapture::count(m2, enLogItemModelHandler, enLogModeSpare,
                               QStringLiteral("configuration running successful")),
             1);
    // Every standard model stands in a list of its kind: the pre-run checks find nothing.
    QCOMPARE(LogCapture::countStartingWith(m2, enLogItemDevError, enLogModeSysDevError, QStringLiteral("DEV_ERROR")),
             0);
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelSystemMenu),
             m_pHandler->guiIdMap().value(systemMenu));
    // The link as a pointer exists after the run; before it, the system menu just carries the main
    // menu's GuiId.
    QCOMPARE(m_pHandler->guiIdMap().value(systemMenu)->pGetParentModel(), m_pHandler->guiIdMap().value(mainMenu));
    // Without a primary function the focus goes home: to the main menu's current entry,
    // its only one, the system menu.
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused),
             m_pHandler->guiIdMap().value(systemMenu));
}

void TstModelHandler::standardPlaceWithoutFamily_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("pos");
    // The class name is how the test finds the model of the emptied place in the complete
    // configuration.
    QTest::addColumn<QString>("className");
    QTest::addRow("commissioning") << int(QLuFamilyRegistry::enStdListSystemMenu) << 1
                                   << QStringLiteral("QLuInbetriebnahmeModel");
    QTest::addRow("device lock") << int(QLuFamilyRegistry::enStdListDeviceLock) << 0
                                 << QStringLiteral("QLuDeviceBlockModel");
    QTest::addRow("brightness") << int(QLuFamilyRegistry::enStdListDeviceSettings) << 1
                                << QStringLiteral("QLuHelligkeitModel");
    QTest::addRow("versions") << int(QLuFamilyRegistry::enStdListDeviceSettings) << 4
                              << QStringLiteral("QLuVersionModel");
}

// A program without the family of a built-in place leaves the place empty; every other
// standard model keeps its GuiId.
void TstModelHandler::standardPlaceWithoutFamily()
{
    QFETCH(int, list);
    QFETCH(int, pos);
    QFETCH(QString, className);
    // Maps each GuiId to a class name, so one comparison shows both a missing model and one that
    // has moved to another GuiId. It reads m_pHandler at each call and so works for the second
    // handler too.
    auto classes = [this] {
        QMap<GuiId_t, QString> byGuiId;
        for (auto it = m_pHandler->guiIdMap().cbegin(); it != m_pHandler->guiIdMap().cend(); ++it)
            byGuiId.insert(it.key(), QString::fromLatin1(it.value()->metaObject()->className()));
        return byGuiId;
    };
    m_pHandler->defineStdConfig();
    QMap<GuiId_t, QString> expected = classes();
    // The class must occur exactly once; otherwise the removal below could take out the wrong
    // entry.
    QCOMPARE(expected.keys(className).size(), 1);
    expected.remove(expected.key(className));

    delete m_pHandler;
    // A new handler starts its local GuiIds at 60000 again, which makes the two configurations
    // comparable.
    m_pHandler = new QLuModelHandler(nullptr);
    const auto stdList = QLuFamilyRegistry::enStdList_t(list);
    const QLuFamilyRegistry::LocalFn_t pCreate = QLuFamilyRegistry::pStdEntryFn(stdList, u8_t(pos));
    QVERIFY(pCreate);
    QLuFamilyRegistry::setStdEntry(stdList, u8_t(pos), nullptr);
    // The registry is shared by the whole process. The guard puts the entry back even when a
    // comparison below fails and leaves the function early.
    const auto restore = qScopeGuard([&] { QLuFamilyRegistry::setStdEntry(stdList, u8_t(pos), pCreate); });
    m_pHandler->defineStdConfig();
    QCOMPARE(classes(), expected);
}

void TstModelHandler::brokenConfiguration_data()
{
    // The rows give the positions of models 201 and 202 and the parent of 202. In "gap" the
    // positions 0 and 2 leave out 1; in "missing parent" both are 0 but under different parents,
    // so the unknown 777 is the one error.
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<int>("parentOfSecond");
    QTest::addColumn<bool>("doubleGuiId");
    QTest::addColumn<QString>("text");
    QTest::addRow("gap") << QList<int>({0, 2}) << 200 << false
                         << QStringLiteral("CONFIG_ERROR: wrong position (2) at parent-Id 200");
    QTest::addRow("double position") << QList<int>({0, 0}) << 200 << false
                                     << QStringLiteral("CONFIG_ERROR: wrong position (0) at parent-Id 200");
    QTest::addRow("missing parent")
        << QList<int>({0, 0}) << 777 << false
        << QStringLiteral("CONFIG_ERROR: parent-GUI-ID 777 does not exist (GuiId: 202; TestModel) Channel 22");
    QTest::addRow("double GuiId") << QList<int>({0, 1}) << 200 << true
                                  << QStringLiteral("CONFIG_ERROR: double GUI-ID 201 (TestModel)");
}

void TstModelHandler::brokenConfiguration()
{
    QFETCH(QList<int>, positions);
    QFETCH(int, parentOfSecond);
    QFETCH(bool, doubleGuiId);
    QFETCH(QString, text);
    addTestCreators();
    m_pHandler->defineStdConfig();
    // Builds a list with GuiId 200 and two entries beside the standard configuration, so the fault
    // is confined to these three models.
    QVERIFY(m_pHandler->boCreateModel(cAppIdTest, 20,
                                      testRecord(cAppIdTest, 200, 0, 0, QLuBasicModel::enModelKindGenericList)));
    QVERIFY(m_pHandler->boCreateModel(cAppIdTest, 21, testRecord(cAppIdTest, 201, 200, u8_t(positions.at(0)))));
    QVERIFY(m_pHandler->boCreateModel(cAppIdTest, 22,
                                      testRecord(cAppIdTest, 202, GuiId_t(parentOfSecond), u8_t(positions.at(1)))));
    // Done after registration, because a record with a used GuiId would be refused at once. The
    // map still holds the model under 202 while it answers 201 itself.
    if (doubleGuiId)
        static_cast<TestModel*>(m_pHandler->guiIdMap().value(202))->setGuiId(201);
    const qint64 m = LogCapture::mark();
    m_pHandler->runConfiguration(true);
    // The specific cause is reported once, followed by the general message about the failed
    // consistency check.
    QCOMPARE(LogCapture::count(m, enLogItemConfig, enLogModeSysError, text), 1);
    QCOMPARE(LogCapture::count(m, enLogItemModelHandler, enLogModeSysError,
                               QStringLiteral("ERROR: Konfiguration fehlerhaft: Konsistenz")),
             1);
    QCOMPARE(LogCapture::count(m, enLogItemModelHandler, enLogModeNormal,
                               QStringLiteral("standard configuration running successful")),
             1);
    // The handler does not stay without a configuration: it drops the faulty one, loads the
    // standard one and runs that.
    QVERIFY(m_pHandler->boIsConfigRunning());
    QVERIFY(!m_pHandler->boIsUserConfig());
    // The three test models were deleted, so the 26 models left are the standard ones alone.
    QCOMPARE(s_iLiveTestModels, 0);
    QCOMPARE(m_pHandler->models().size(), 26);
}

void TstModelHandler::topLevelPositionsFree()
{
    addTestCreators();
    // Both models have no parent and share position 5, which leaves a gap as well. The position
    // checks apply below a parent only, so both pass.
    QVERIFY(registerTest(20, 200, 0, 5));
    QVERIFY(registerTest(21, 201, 0, 5));
    QVERIFY(m_pHandler->checkConsistence());
    QVERIFY(m_pHandler->checkTree());
}

void TstModelHandler::runConfigurationTwice()
{
    m_pHandler->defineStdConfig();
    // The false leaves the focus alone, which makes a focus set by the second call visible.
    m_pHandler->runConfiguration(false);
    QVERIFY(m_pHandler->boIsConfigRunning());
    const qint64 m = LogCapture::mark();
    // A configuration that is already running is not run again: nothing is logged, and even the
    // requested first focus is not set.
    m_pHandler->runConfiguration(true);
    QVERIFY(LogCapture::since(m).isEmpty());
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), nullptr);
    // A new registration makes the next run check the set again.
    QVERIFY(m_pHandler->boRegisterLocalModel(new TestModel(m_pHandler, 999, 0xFFF0, 200, 0, 5)));
    // Registering a model ends the running state, since the new model has not been through the
    // checks yet.
    QVERIFY(!m_pHandler->boIsConfigRunning());
}

void TstModelHandler::clearConfig()
{
    m_pHandler->defineStdConfig();
    qint64 m = LogCapture::mark();
    // Without a user configuration an unforced clear does nothing and says so in its return value
    // and the log.
    QVERIFY(!m_pHandler->boClearConfig(false));
    QCOMPARE(LogCapture::count(m, enLogItemModelHandler, enLogModeVerbose,
                               QStringLiteral("boClearConfig ignored; state enStateNormal, DispState "
                                              "enDisplayStateNormal, m_boIsUserConfig 0, _boClearAlways 0")),
             1);
    QCOMPARE(m_pHandler->models().size(), 26);

    // Both pointers turn null by themselves if the clear really deletes the objects, and not
    // merely forgets them.
    QPointer<QLuSystemModel> pOldSystem(m_pHandler->pGetSystemModelInstance());
    QPointer<QLuBasicModel> pMainMenu(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelMainMenu));
    m = LogCapture::mark();
    QVERIFY(m_pHandler->boClearConfig(true));
    QCOMPARE(LogCapture::count(m, enLogItemModelHandler, enLogModeVerbose,
                               QStringLiteral("boClearConfig finished; state enStateNormal, DispState "
                                              "enDisplayStateNormal, m_boIsUserConfig 0, _boClearAlways 1")),
             1);
    QVERIFY(m_pHandler->models().isEmpty());
    QVERIFY(m_pHandler->guiIdMap().isEmpty());
    QVERIFY(m_pHandler->channelMap().isEmpty());
    QVERIFY(pMainMenu.isNull());
    QVERIFY(pOldSystem.isNull());
    // The system model is needed at all times, so the clear puts a new one in place of the old.
    QVERIFY(m_pHandler->pGetSystemModelInstance());
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelMainMenu), nullptr);

    // After a configuration record an unforced clear acts.
    addTestCreators();
    // The record marks the configuration as the user's, and this makes the unforced clear below
    // take effect.
    QVERIFY(m_pHandler->boCreateModel(cAppIdTest, 20, testRecord(cAppIdTest, 200, 0, 0)));
    QVERIFY(m_pHandler->boClearConfig(false));
    // The mark is taken back as well, so another unforced clear would be ignored again.
    QVERIFY(!m_pHandler->boIsUserConfig());
    QCOMPARE(s_iLiveTestModels, 0);
}

void TstModelHandler::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("selector");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("record");
    // An empty text means that the row expects no error record; keys() branches on it.
    const QString none;
    QTest::addRow("severity") << 25001 << -1 << QVariant(0) << none;
    QTest::addRow("version count") << 25002 << -1 << QVariant(0) << none;
    // The version count is 0 here, so the keys for a single version text have nothing to answer
    // and are reported as wrong. A selector of -1 is printed as "none", any 0 or higher as its
    // number.
    QTest::addRow("version device none") << 25003 << -1 << QVariant()
                                         << QStringLiteral(
                                                "DEV_ERROR: wrong key 25003 (QLuModelHandler, SubSelector none)");
    QTest::addRow("version text 0") << 25004 << 0 << QVariant()
                                    << QStringLiteral("DEV_ERROR: wrong key 25004 (QLuModelHandler, SubSelector 0)");
    QTest::addRow("circle menu") << 25005 << -1 << QVariant(QStringLiteral("Kreismenü")) << none;
    QTest::addRow("system menu") << 25006 << -1 << QVariant(QStringLiteral("System")) << none;
    QTest::addRow("device lock") << 25007 << -1 << QVariant(QStringLiteral("Gerätesperre")) << none;
    QTest::addRow("sequences") << 25008 << -1 << QVariant(QStringLiteral("Sequenzaktor")) << none;
    QTest::addRow("sequence steps") << 25009 << -1 << QVariant(QStringLiteral("schritt-liste")) << none;
    QTest::addRow("device settings") << 25010 << -1 << QVariant(QStringLiteral("Geräteeinstellungen")) << none;
    QTest::addRow("setpoints") << 25011 << -1 << QVariant(QStringLiteral("Sollwerte")) << none;
    QTest::addRow("actions") << 25012 << -1 << QVariant(QStringLiteral("Aktion")) << none;
    // 25000 and 25013 lie directly outside the handled range of 25001 to 25012.
    QTest::addRow("below") << 25000 << 3 << QVariant()
                           << QStringLiteral("DEV_ERROR: wrong key 25000 (QLuModelHandler, SubSelector 3)");
    QTest::addRow("above") << 25013 << -1 << QVariant()
                           << QStringLiteral("DEV_ERROR: wrong key 25013 (QLuModelHandler, SubSelector none)");
}

void TstModelHandler::keys()
{
    QFETCH(int, key);
    QFETCH(int, selector);
    QFETCH(QVariant, expected);
    QFETCH(QString, record);
    const qint64 m = LogCapture::mark();
    // Starts with a value, so that an invalid result shows that the handler has cleared it and not
    // just left it alone.
    QVariant v = QStringLiteral("old");
    m_pHandler->value(key, v, selector);
    QCOMPARE(v, expected);
    QCOMPARE(m_pHandler->valueOf(key, selector), expected);
    if (record.isEmpty())
        QCOMPARE(LogCapture::countStartingWith(m, enLogItemDevError, enLogModeError, QStringLiteral("DEV_ERROR")), 0);
    else
        QCOMPARE(LogCapture::count(m, enLogItemDevError, enLogModeError, record), 2);
}

void TstModelHandler::titleKeysReadOnly()
{
    const qint64 m = LogCapture::mark();
    // The title can be read but not written; the refusal uses the same text as an unknown key.
    QVERIFY(!m_pHandler->setVal(25005, QStringLiteral("x"), -1));
    QCOMPARE(LogCapture::count(m, enLogItemDevError, enLogModeError,
                               QStringLiteral("DEV_ERROR: wrong key 25005 (QLuModelHandler, SubSelector none)")),
             1);
    // System keys reach the system model.
    QVariant layout;
    m_pHandler->value(30001, layout, -1);
    // A system key read through the handler must be answered, and the same value is then written
    // back, so the setting does not change.
    QVERIFY(layout.isValid());
    QVERIFY(m_pHandler->setVal(30001, layout, -1));
}

void TstModelHandler::valueRecursionGuard()
{
    // The old handler goes first, as deleting a handler clears the global instance that the new
    // one has just set.
    delete m_pHandler;
    RecursingHandler* pHandler = new RecursingHandler;
    // Hands the object to cleanup, which deletes it through the base class pointer.
    m_pHandler = pHandler;
    const qint64 m = LogCapture::mark();
    QVariant v;
    pHandler->value(24000, v, -1);
    QCOMPARE(LogCapture::count(m, enLogItemDevError, enLogModeSysDevError,
                               QStringLiteral("DEV_ERROR: excessive recursive calling of value function")),
             1);
    // Four levels were answered; the fifth left the caller's value as it was.
    QCOMPARE(pHandler->m_depth, 4);
    QCOMPARE(pHandler->m_innerResults.last(), QVariant(QStringLiteral("untouched")));
    // The outermost call is level 1 but answers 4, because its value is assigned after the inner
    // calls have finished counting.
    QCOMPARE(v, QVariant(4));
    // The counters are balanced again.
    QVariant count;
    const qint64 m2 = LogCapture::mark();
    // A single read without any record shows that the nesting count went back to zero; a count
    // left over would bring the limit closer for later reads.
    QCOMPARE(pHandler->value(25002, count, -1), QVariant(0));
    QVERIFY(LogCapture::since(m2).isEmpty());
}

void TstModelHandler::dumpAndStates()
{
    QString out;
    // Level 0 adds nothing to the text.
    m_pHandler->dump(out, 0);
    QCOMPARE(out, QString());
    // A new handler runs the screen-saver delay; the reset stops it.
    QVERIFY(m_pHandler->dumpString(QString(), 4)
                .startsWith(QStringLiteral("enStateNormal, enDisplayStateNormal, SysTimeout in ")));
    m_pHandler->resetState();
    QCOMPARE(m_pHandler->dumpString(QString(), 4), QStringLiteral("enStateNormal, enDisplayStateNormal"));
    // Level 5 puts the class name in front of what level 4 shows.
    QCOMPARE(m_pHandler->dumpString(QString(), 5),
             QStringLiteral("QLuModelHandler: enStateNormal, enDisplayStateNormal"));
    // The status line has all counters at zero, as this handler has received no configuration
    // record yet.
    QCOMPARE(m_pHandler->strDownloadStatus(),
             QStringLiteral(
                 "enStateNormal, enDisplayStateNormal, enMsgTypeNone (TiO 0), Succ 0 (err 0, inf 0), clear 0, run 0"));

    qint64 m = LogCapture::mark();
    // The two states are independent. Each setter logs its new value together with the current
    // value of the other, so the second record below already names enStateConfiguration.
    m_pHandler->setState(QLuModelHandler::enStateConfiguration);
    QCOMPARE(LogCapture::count(m, enLogItemModelHandler, enLogModeNormal,
                               QStringLiteral("ModelHandler: set state to enStateConfiguration (display state "
                                              "enDisplayStateNormal)")),
             1);
    m_pHandler->setDisplayState(QLuModelHandler::enDisplayStateMessage);
    QCOMPARE(LogCapture::count(m, enLogItemModelHandler, enLogModeNormal,
                               QStringLiteral("ModelHandler: set display state to enDisplayStateMessage (state "
                                              "enStateConfiguration)")),
             1);
    QCOMPARE(m_pHandler->dumpString(QString(), 4), QStringLiteral("enStateConfiguration, enDisplayStateMessage"));
    // A clear keeps the state; the reset of the working state too.
    QVERIFY(m_pHandler->boClearConfig(true));
    // A clear can happen in the middle of a download, so it removes the models but must not end
    // the configuration state.
    QCOMPARE(m_pHandler->enGetState(), QLuModelHandler::enStateConfiguration);
    m = LogCapture::mark();
    m_pHandler->clearDownloadData();
    QCOMPARE(LogCapture::count(m, enLogItemModelHandler, enLogModeSpare, QStringLiteral("clearDownloadData")), 1);
}

// Provides main() and runs the class; the moc output is included below because the class is
// defined in this source file.
QTEST_MAIN(TstModelHandler)
#include "tst_modelhandler.moc"
