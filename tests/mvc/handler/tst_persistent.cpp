/*
 * Checks how QLuModelHandler keeps model settings in an INI file: restoring and writing blocks,
 * claiming their keys, removing unclaimed ones and converting V0 files. init gives each test an
 * empty temporary folder, and newHandler drops the shared settings object before it builds a
 * handler, which stands for a program start. The handler reads and converts the file while it is
 * constructed, so a test writes the file first and creates the handler afterwards. Further tests
 * cover the masking and export of configuration records and a writer process killed at random
 * moments.
 */
#include <QtTest>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include "mvc/LuFunctionFamilies.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/handler/PersistTestModel.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuClock.h"
#include "support/LogCapture.h"
#include "support/V0PersistentFile.h"
#include "util/LuSecrets.h"
#include "util/LuSettings.h"

namespace {
// V0 files keep all blocks as single lines below this one group. The handler tells the old format
// by it.
const QString s_strV0Header = QStringLiteral("[persistent]\n");

// QVERIFY returns from this helper only: after a failed open the failure is recorded, but the
// calling test runs on. The content is flushed when file goes out of scope.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// A file that is absent or cannot be opened reads as empty, so before and after can be compared
// even if nothing was ever written.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList groupsOf(const QString& path)
{
    QSettings s(path, QSettings::IniFormat);
    return s.childGroups();
}

// Compares the whole text of a record. Where a message has a part that varies, the tests use
// LogCapture::countStartingWith instead.
int countRecords(qint64 mark, int mode, const QString& text)
{
    return LogCapture::count(mark, enLogItemModelHandler, mode, text);
}

// Must match the handler's message letter for letter, since countRecords compares whole texts.
QString v0Failure(const QString& key, const QString& reason)
{
    return QStringLiteral("ModelHandler: V0 block '%1' not converted: %2").arg(key, reason);
}

enum : u16_t { cAppIdPersistRecord = 0x7102 };

// A configuration record of a function with a block of its own: AppId and GuiId.
QLuBasicModel* createPersistModel(const QByteArray& r, u16_t)
{
    // The casts to u8_t matter because char may be signed: a byte such as 0x85 would turn into a
    // negative int and spoil the upper bits. Bytes 0 and 1 are the AppId, so 71 02 00 05 gives
    // GuiId 5. The record needs at least four bytes.
    return new PersistTestModel(GuiId_t((u8_t(r.at(2)) << 8) | u8_t(r.at(3))));
}

// High byte first, as createPersistModel reads it back: GuiId 5 gives 71 02 00 05.
QByteArray persistRecord(GuiId_t guiId)
{
    QByteArray r;
    r.append(char(cAppIdPersistRecord >> 8)).append(char(cAppIdPersistRecord & 0xFF));
    r.append(char(guiId >> 8)).append(char(guiId & 0xFF));
    return r;
}

// An old file with the system settings as the old program streamed them.
QByteArray v0SystemFile(qint32 standbyDelay)
{
    QByteArray systemRecord;
    {
        QDataStream s(&systemRecord, QIODevice::WriteOnly);
        // Pins the encoding of the string and the numbers, whatever Qt version the test is built
        // with.
        s.setVersion(QDataStream::Qt_4_0);
        // The stream carries no names, so type and order of the values are the format. A single
        // value of another width would shift everything behind it. standbyDelay, the path, 80 and
        // 20 turn up again as named keys in v0FileIsBackedUpAndConverted.
        s << qint32(120000) << standbyDelay << qint32(3) << true << qint32(5000) << QStringLiteral("/mnt/pics")
          << qint8(80) << qint8(20) << false << qint8(1) << qint8(0) << true;
    }
    return s_strV0Header.toLatin1()
        + v0Line("SystemSettings", v0Record("QLuSystemModel::sPersistentConfig_t", systemRecord));
}

int storedStandbyDelay(const QString& path)
{
    QSettings file(path, QSettings::IniFormat);
    // -1 marks a missing block or key, which none of the expected delays can be mistaken for.
    return file.value(QStringLiteral("SystemSettings/i32StandbyDelay"), -1).toInt();
}

// Lies below the application directory and not in the temporary folder, so m_dir does not take it
// away; init and cleanup remove it themselves.
QString exportFolder()
{
    return strGetAppDirPath() + QStringLiteral("/_cfg");
}
}

class TestPersistent : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void unescapeIniValue_data();
    void unescapeIniValue();
    void blockSurvivesRestart();
    void handleModel_data();
    void handleModel();
    void handleLogsItsDecision();
    void modelWithoutPersistenceIsLeftOut_data();
    void modelWithoutPersistenceIsLeftOut();
    void writeLogsAndSyncs();
    void readAllRebuildsTable();
    void cleanupRemovesUnclaimedBlocksOnly();
    void configurationWithoutSystemRecordKeepsBlocks();
    void v0FileIsBackedUpAndConverted();
    void v0BlocksThatCannotBeConverted_data();
    void v0BlocksThatCannotBeConverted();
    void v0LaterLineReplacesEarlier();
    void v0ConversionCutShortIsResumed();
    void v0SecondFileKeepsEarlierBackup();
    void otherGroupHeaderIsCurrentFormat();
    void maskSecrets_data();
    void maskSecrets();
    void maskedHex_data();
    void maskedHex();
    void exportFile_data();
    void exportFile();
    void exportOnlyWhileSwitchedOn_data();
    void exportOnlyWhileSwitchedOn();
    void killedWriterLeavesWholeFile();

private:
    // Without the reset the new handler would go on with the settings object of the previous one
    // instead of opening the file again. The families are registered before the handler is built,
    // because its constructor may already need their converters for V0 blocks.
    std::unique_ptr<QLuModelHandler> newHandler()
    {
        resetPersistentSettings();
        registerFunctionFamilies();
        return std::make_unique<QLuModelHandler>(nullptr);
    }
    // The file name is the application name with a fixed ending, which is why initTestCase sets
    // that name.
    QString persistentPath() const { return m_dir->path() + QStringLiteral("/tst_persistentPersistentData.ini"); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPersistent::initTestCase()
{
    // Makes the file name independent of what the executable is called; init compares the path
    // with persistentPath().
    QCoreApplication::setApplicationName(QStringLiteral("tst_persistent"));
    LogCapture::install();
}

void TestPersistent::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    setPersistentFolder(m_dir->path());
    // Has to follow the change of folder, so that the settings object is next created for the new
    // path and not kept from the last test.
    resetPersistentSettings();
    QCOMPARE(strGetPersistentPath(), persistentPath());
    // An aborted run may have left files here, and exportFile expects that the folder does not
    // exist.
    QDir(exportFolder()).removeRecursively();
}

void TestPersistent::cleanup()
{
    // The settings object goes before the folder: QSettings writes pending changes when it is
    // destroyed, and they would have nowhere to go.
    resetPersistentSettings();
    m_dir.reset();
    QDir(exportFolder()).removeRecursively();
}

// Each row gives the raw bytes behind the equals sign, the text expected from them and whether
// they form a single value. Backslashes are doubled for C++, so the INI text of "\\x41" is \x41.
void TestPersistent::unescapeIniValue_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("isValue");

    QTest::newRow("plain") << QByteArray("abc") << QStringLiteral("abc") << true;
    QTest::newRow("blanks cut") << QByteArray(" \t abc \t ") << QStringLiteral("abc") << true;
    QTest::newRow("quoted keeps blanks") << QByteArray("\"  a b  \"") << QStringLiteral("  a b  ") << true;
    // Blanks behind the closing quote are skipped, but text that follows them still belongs to the
    // value: a and b join to ab.
    QTest::newRow("blanks after quote") << QByteArray("\"a\"   b") << QStringLiteral("ab") << true;
    QTest::newRow("quoted comma") << QByteArray("\"a,b\"") << QStringLiteral("a,b") << true;
    // A comma outside quotes makes a list, which is reported by false. The test then does not look
    // at the output.
    QTest::newRow("comma makes a list") << QByteArray("a,b") << QString() << false;
    // The backslash takes the comma with it, as with the unknown escape \q further down. Both
    // characters vanish and no list begins.
    QTest::newRow("escaped comma") << QByteArray("a\\,b") << QStringLiteral("ab") << true;
    QTest::newRow("named escapes") << QByteArray("\\a\\b\\f\\n\\r\\t\\v\\\"\\?\\'\\\\")
                                   << QStringLiteral("\a\b\f\n\r\t\v\"?'\\") << true;
    QTest::newRow("hex") << QByteArray("\\x41\\x4a\\x0042") << QStringLiteral("AJB") << true;
    // All hex digits that follow belong to one character, so aBcD gives U+ABCD and not two bytes.
    QTest::newRow("hex any case, many digits") << QByteArray("\\xaBcD") << QString(QChar(0xABCD)) << true;
    // An x without a digit yields no character at all; g is no hex digit and stays as plain text.
    QTest::newRow("x without digit") << QByteArray("\\xg") << QStringLiteral("g") << true;
    QTest::newRow("octal") << QByteArray("\\101\\0\\7") << (QStringLiteral("A") + QChar(0) + QChar(7)) << true;
    QTest::newRow("octal many digits") << QByteArray("\\0101") << QStringLiteral("A") << true;
    // 8 is no octal digit, so the number ends after 1: U+0001 followed by a plain 8.
    QTest::newRow("octal stops at 8") << QByteArray("\\18") << (QString(QChar(1)) + QLatin1Char('8')) << true;
    QTest::newRow("continued line lf") << QByteArray("ab\\\ncd") << QStringLiteral("abcd") << true;
    QTest::newRow("continued line crlf") << QByteArray("ab\\\r\ncd") << QStringLiteral("abcd") << true;
    QTest::newRow("continued line lfcr") << QByteArray("ab\\\n\rcd") << QStringLiteral("abcd") << true;
    // A line end may be two different characters, so CR LF and LF CR vanish whole. Of two LF only
    // the first belongs to the continuation, and the second stays in the value.
    QTest::newRow("continued line lflf") << QByteArray("ab\\\n\ncd") << QStringLiteral("ab\ncd") << true;
    QTest::newRow("unknown escape") << QByteArray("a\\qb") << QStringLiteral("ab") << true;
    QTest::newRow("backslash at end") << QByteArray("ab\\") << QStringLiteral("ab") << true;
    // Bytes above 0x7F are taken as Latin-1, not as UTF-8: E4 alone is U+00E4.
    QTest::newRow("high byte") << QByteArray("\xe4") << QString(QChar(0xE4)) << true;
    QTest::newRow("variant prefix quoted") << QByteArray("=\"@Variant(x)\"") << QStringLiteral("=@Variant(x)") << true;
}

void TestPersistent::unescapeIniValue()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, expected);
    QFETCH(bool, isValue);
    QString out;
    QCOMPARE(QLuModelHandler::boUnescapeIniValue(raw, out), isValue);
    if (isValue)
        QCOMPARE(out, expected);
}

void TestPersistent::blockSurvivesRestart()
{
    {
        auto pHandler = newHandler();
        PersistTestModel model(7);
        model.m_iValue = 42;
        // Nothing is stored yet, so this call writes 42. The explicit write below replaces it by
        // 43, the value expected after the restart.
        pHandler->handlePersistentSettings(&model);
        model.m_iValue = 43;
        pHandler->writePersistentSettings(&model);
    }
    auto pHandler = newHandler();
    QVERIFY(pHandler->persistentKeys().contains(QStringLiteral("999_PersistTestModel_7_0")));
    // Known from the file but without a model yet. value() would give nullptr for an absent key
    // too, so the line before checks that the key is there.
    QCOMPARE(pHandler->persistentKeys().value(QStringLiteral("999_PersistTestModel_7_0")), nullptr);
    PersistTestModel model(7);
    pHandler->handlePersistentSettings(&model);
    QCOMPARE(model.m_iValue, 43);
    // Handling the model has claimed the key: the entry now points to it.
    QCOMPARE(pHandler->persistentKeys().value(model.strGetPersistentKey()), &model);
}

void TestPersistent::handleModel_data()
{
    // 0 stands for no stored block.
    QTest::addColumn<int>("storedVersion");
    QTest::addColumn<int>("modelVersion");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("incompatible");

    // The order in which the model's functions are called when a stored block is taken over.
    // PersistTestModel notes them in m_calls.
    const QStringList restore = {"read", "update", "compatible", "apply"};
    // With nothing stored, the model's own 5 goes into the file. The closing update and write are
    // the calls of a write, as writeLogsAndSyncs shows.
    QTest::newRow("nothing stored: written") << 0 << 1 << false << QStringList{"read", "update", "write"} << 5 << false;
    QTest::newRow("stored: restored") << 1 << 1 << false << restore << 11 << false;
    // Version 1 in the file meets a model of version 2. The block is read and refused, apply is
    // left out, and the model keeps its 5 and writes it with version 2. The second update belongs
    // to that write.
    QTest::newRow("incompatible: overwritten")
        << 1 << 2 << false << QStringList{"read", "update", "compatible", "update", "write"} << 5 << true;
    // Without a first-time clear the stored block wins even when the model would overwrite it.
    QTest::newRow("overwrite without first-time clear") << 1 << 1 << true << restore << 11 << false;
}

void TestPersistent::handleModel()
{
    QFETCH(int, storedVersion);
    QFETCH(int, modelVersion);
    QFETCH(bool, overwrite);
    QFETCH(QStringList, calls);
    QFETCH(int, value);
    QFETCH(bool, incompatible);

    auto pHandler = newHandler();
    // The expected calls hold only outside a first-time clear; the row with overwrite depends on
    // it.
    QVERIFY(!pHandler->boIsFirstTimeClear());
    if (storedVersion) {
        // A second model with the same GuiId has the same key, so it can prepare the block. Its 11
        // is told apart from the 5 of the model under test.
        PersistTestModel stored(3, storedVersion);
        stored.m_iValue = 11;
        pHandler->writePersistentSettings(&stored);
    }
    PersistTestModel model(3, modelVersion);
    model.m_iValue = 5;
    model.m_boOverwrite = overwrite;
    const qint64 mark = LogCapture::mark();
    pHandler->handlePersistentSettings(&model);

    QCOMPARE(model.m_calls, calls);
    QCOMPARE(model.m_iValue, value);
    QCOMPARE(pHandler->persistentKeys().value(model.strGetPersistentKey()), &model);
    QCOMPARE(countRecords(mark, enLogModeVerbose, QStringLiteral("handlePersistentSettings data incompatible")),
             incompatible ? 1 : 0);
    // What the file holds now, read by another reader.
    QSettings file(persistentPath(), QSettings::IniFormat);
    file.beginGroup(model.strGetPersistentKey());
    QCOMPARE(file.value(QStringLiteral("Value")).toInt(), value);
    // The file carries the model's version if the block was written in this call, so with nothing
    // stored or an incompatible block; otherwise the stored version is untouched.
    QCOMPARE(file.value(QStringLiteral("VERSION")).toInt(),
             incompatible || !storedVersion ? modelVersion : storedVersion);
}

void TestPersistent::handleLogsItsDecision()
{
    auto pHandler = newHandler();
    PersistTestModel model(12);
    model.m_boOverwrite = true;
    qint64 mark = LogCapture::mark();
    pHandler->handlePersistentSettings(&model);
    QCOMPARE(countRecords(mark, enLogModeVerbose,
                          QStringLiteral("PersistentSettings: handle 'PersistTestModel', ID 12, Overwr 1, FirstTime 0, "
                                         "key 999_PersistTestModel_12_0, configured 1, present 0")),
             1);
    QCOMPARE(countRecords(mark, enLogModeNormal,
                          QStringLiteral("PersistentSettings: write 'PersistTestModel', GuiId 12, key "
                                         "'999_PersistTestModel_12_0'")),
             1);
    // The first call has written the block, so the same call again finds it and reports present 1.
    // Overwr is still 1, yet the block is there to be restored.
    mark = LogCapture::mark();
    pHandler->handlePersistentSettings(&model);
    QCOMPARE(countRecords(mark, enLogModeVerbose,
                          QStringLiteral("PersistentSettings: handle 'PersistTestModel', ID 12, Overwr 1, FirstTime 0, "
                                         "key 999_PersistTestModel_12_0, configured 1, present 1")),
             1);
}

void TestPersistent::modelWithoutPersistenceIsLeftOut_data()
{
    QTest::addColumn<bool>("feature");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<bool>("logged");
    // A model without the feature is passed over before anything is logged, while one that is
    // merely not configured is logged with that decision and then left out.
    QTest::newRow("no feature") << false << true << false;
    QTest::newRow("not configured") << true << false << true;
}

void TestPersistent::modelWithoutPersistenceIsLeftOut()
{
    QFETCH(bool, feature);
    QFETCH(bool, configured);
    QFETCH(bool, logged);
    auto pHandler = newHandler();
    // Read after the handler was built, so that anything its constructor writes does not count as
    // a change.
    const QByteArray before = readFile(persistentPath());
    PersistTestModel model(4);
    model.m_boFeature = feature;
    model.m_boConfigured = configured;
    const qint64 mark = LogCapture::mark();
    pHandler->handlePersistentSettings(&model);
    // nullptr must be ignored without a log record, or the count below would be off.
    pHandler->handlePersistentSettings(nullptr);
    QVERIFY(model.m_calls.isEmpty());
    QVERIFY(!pHandler->persistentKeys().contains(model.strGetPersistentKey()));
    QCOMPARE(readFile(persistentPath()), before);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeVerbose,
                                           QStringLiteral("PersistentSettings: handle 'PersistTestModel'")),
             logged ? 1 : 0);
}

void TestPersistent::writeLogsAndSyncs()
{
    auto pHandler = newHandler();
    PersistTestModel model(9);
    model.m_iValue = 77;
    const qint64 mark = LogCapture::mark();
    pHandler->writePersistentSettings(&model);
    pHandler->writePersistentSettings(nullptr);
    // A write first lets the model update its data and then write it; neither read nor apply is
    // involved.
    QCOMPARE(model.m_calls, (QStringList{"update", "write"}));
    // One record for two calls: writing nullptr does nothing and logs nothing.
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeNormal,
                                           QStringLiteral("PersistentSettings: write")),
             1);
    // Written through to the disk at once, not when the settings object goes.
    QSettings file(persistentPath(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("999_PersistTestModel_9_0/Value")).toInt(), 77);
    // A write does not claim the key.
    QVERIFY(!pHandler->persistentKeys().contains(model.strGetPersistentKey()));
}

void TestPersistent::readAllRebuildsTable()
{
    writeFile(persistentPath(), "[A]\nVERSION=1\n[B]\nVERSION=1\nx=2\n");
    auto pHandler = newHandler();
    PersistTestModel model(1);
    pHandler->handlePersistentSettings(&model);
    QCOMPARE(pHandler->persistentKeys().value(model.strGetPersistentKey()), &model);
    const qint64 mark = LogCapture::mark();
    // The table is rebuilt from the groups in the file, so A and B come in with nullptr as their
    // model.
    pHandler->readAllPersistentSettings();
    QCOMPARE(countRecords(mark, enLogModeNormal, QStringLiteral("ModelHandler: reading all persistent settings")), 1);
    const QMap<QString, QLuBasicModel*> keys = pHandler->persistentKeys();
    QVERIFY(keys.contains(QStringLiteral("A")));
    QVERIFY(keys.contains(QStringLiteral("B")));
    QCOMPARE(keys.value(QStringLiteral("A")), nullptr);
    QCOMPARE(keys.value(QStringLiteral("B")), nullptr);
    // The model exists: its claim survives the full read.
    QCOMPARE(keys.value(model.strGetPersistentKey()), &model);
}

// Cleanup goes by the key table and not by the file alone: a block is removed when its key is
// listed there without a model. A key that is not listed at all is left alone, which is why the
// block of late survives the first cleanup. The full read near the end lists it without a model,
// and the second cleanup takes it.
void TestPersistent::cleanupRemovesUnclaimedBlocksOnly()
{
    writeFile(persistentPath(), "[A]\nVERSION=1\n[B]\nVERSION=1\n[SystemSettings]\nVERSION=1\n");
    auto pHandler = newHandler();
    PersistTestModel claimed(1);
    pHandler->handlePersistentSettings(&claimed);
    // Written after the last full read and never claimed: not in the table.
    PersistTestModel late(2);
    pHandler->writePersistentSettings(&late);
    const qint64 mark = LogCapture::mark();
    pHandler->cleanupPersistentSettings();
    QCOMPARE(countRecords(mark, enLogModeNormal, QStringLiteral("ModelHandler: cleanup persistent settings")), 1);

    QStringList expected = {claimed.strGetPersistentKey(), late.strGetPersistentKey()};
    QStringList inFile = groupsOf(persistentPath());
    // The system block is left out here and checked in the last comparison of this test.
    inFile.removeAll(QStringLiteral("SystemSettings"));
    expected.sort();
    inFile.sort();
    QCOMPARE(inFile, expected);
    QVERIFY(!pHandler->persistentKeys().contains(QStringLiteral("A")));
    QVERIFY(!pHandler->persistentKeys().contains(QStringLiteral("B")));
    QCOMPARE(pHandler->persistentKeys().value(claimed.strGetPersistentKey()), &claimed);

    // The shared object and the file agree: a later write keeps the removal.
    pHandler->writePersistentSettings(&claimed);
    QVERIFY(!groupsOf(persistentPath()).contains(QStringLiteral("A")));

    // After a full read the blocks of the models that exist stay, the system model's among
    // them; the block written without a claim goes.
    pHandler->readAllPersistentSettings();
    pHandler->cleanupPersistentSettings();
    // The order of the list counts: digits sort before letters, so the 999 key comes ahead of
    // SystemSettings.
    QCOMPARE(groupsOf(persistentPath()),
             (QStringList{claimed.strGetPersistentKey(), QStringLiteral("SystemSettings")}));
}

// Running a configuration removes blocks that no model claims. The system settings have to survive
// this even though no system record arrives. 600000 at the end shows that the block from the file
// was kept and not replaced by another one, while Gone has no model and disappears.
void TestPersistent::configurationWithoutSystemRecordKeepsBlocks()
{
    writeFile(persistentPath(), "[SystemSettings]\nVERSION=1\ni32StandbyDelay=600000\n[Gone]\nVERSION=1\n");
    auto pHandler = newHandler();
    // The creator has to be known before boCreateModel gets a record with this AppId.
    QVERIFY(pHandler->RegisterModelCreator(cAppIdPersistRecord, &createPersistModel, 4, nullptr));
    pHandler->defineStdConfig();
    pHandler->runConfiguration(false);

    // A configuration from the bus access unit without a system record.
    QVERIFY(pHandler->boCreateModel(cAppIdPersistRecord, 7, persistRecord(5)));
    pHandler->runConfiguration(false);
    const QString key = PersistTestModel(5).strGetPersistentKey();
    QCOMPARE(groupsOf(persistentPath()), (QStringList{key, QStringLiteral("SystemSettings")}));

    // A later configuration with the same function: its model keeps the block as well.
    pHandler->boClearConfig(true);
    pHandler->defineStdConfig();
    QVERIFY(pHandler->boCreateModel(cAppIdPersistRecord, 7, persistRecord(5)));
    // The models of the first configuration were cleared, so the key has to be claimed by the
    // newly created model before this cleanup, or its block would go.
    pHandler->runConfiguration(false);
    QCOMPARE(groupsOf(persistentPath()), (QStringList{key, QStringLiteral("SystemSettings")}));
    QSettings file(persistentPath(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("SystemSettings/i32StandbyDelay")).toInt(), 600000);
}

void TestPersistent::v0FileIsBackedUpAndConverted()
{
    // One block that can be converted and one whose key has no converter. The second must neither
    // stop the first nor get lost without a record.
    const QByteArray content =
        v0SystemFile(600000) + v0Line("Unknown", v0Record("Other::sPersistentConfig_t", "x")) + "\n";
    writeFile(persistentPath(), content);
    const qint64 mark = LogCapture::mark();
    auto pHandler = newHandler();

    QCOMPARE(countRecords(mark, enLogModeNormal, QStringLiteral("ModelHandler: read and (try to) convert V0 settings")),
             1);
    const QString backup = persistentPath() + QStringLiteral(".v0-backup");
    // The backup is the old file byte for byte, so the block that was not converted can still be
    // found there.
    QCOMPARE(readFile(backup), content);
    QVERIFY(!readFile(persistentPath()).startsWith("[persistent]"));
    QVERIFY(!groupsOf(persistentPath()).contains(QStringLiteral("persistent")));
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError,
                                           QStringLiteral("ModelHandler: V0 block 'SystemSettings'")),
             0);
    {
        // The inner scope ends this reader before the handler is restarted below.
        QSettings converted(persistentPath(), QSettings::IniFormat);
        converted.beginGroup(QStringLiteral("SystemSettings"));
        QCOMPARE(converted.value(QStringLiteral("VERSION")).toInt(), 1);
        QCOMPARE(converted.value(QStringLiteral("i32StandbyDelay")).toInt(), 600000);
        QCOMPARE(converted.value(QStringLiteral("strPicturePath")).toString(), QStringLiteral("/mnt/pics"));
        QCOMPARE(converted.value(QStringLiteral("u8BacklightValueDay")).toInt(), 80);
        QCOMPARE(converted.value(QStringLiteral("u8BacklightValueNight")).toInt(), 20);
        QCOMPARE(converted.value(QStringLiteral("boSummerTime")).toBool(), true);
    }
    QCOMPARE(countRecords(mark, enLogModeError,
                          v0Failure(QStringLiteral("Unknown"), QStringLiteral("no converter for this key"))),
             1);

    // The converted file is not converted again; the backup stays.
    const qint64 mark2 = LogCapture::mark();
    pHandler->readAllPersistentSettings();
    // Assigning alone would build the new handler while the old one still exists. The reset makes
    // it a real restart, after the full read by the living handler has been tried.
    pHandler.reset();
    pHandler = newHandler();
    QCOMPARE(LogCapture::countStartingWith(mark2, enLogItemModelHandler, enLogModeNormal,
                                           QStringLiteral("ModelHandler: read and (try to) convert")),
             0);
    QCOMPARE(readFile(backup), content);
}

// Each row holds one V0 line, the key it names and the reason expected in the log. There are four
// kinds of reason: the variant text cannot be read, no converter fits, the record holds another
// type, or the converter refuses the bytes.
void TestPersistent::v0BlocksThatCannotBeConverted_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("reason");

    const QByteArray weekly("QLuWochenUhrModel::sPersistentConfig_t");
    const QByteArray setup("QLuActuatorSetupModel::sPersistentConfig_t");
    // The key belongs to a known family, but there is no converter for its record type. The
    // message therefore names the type and not just the key.
    const QString noConverterSetup =
        QStringLiteral("no converter for 'QLuActuatorSetupModel::sPersistentConfig_t' records");
    QTest::newRow("contained key, converter missing")
        << v0Line("12_QLuActuatorSetupModel_5_1", v0Record(setup, "abc"))
        << QStringLiteral("12_QLuActuatorSetupModel_5_1") << noConverterSetup;
    QTest::newRow("quoted form") << v0Line("12_QLuActuatorSetupModel_5_1", v0Record(setup, "abc"), true)
                                 << QStringLiteral("12_QLuActuatorSetupModel_5_1") << noConverterSetup;
    QTest::newRow("family's converter refuses")
        << v0Line("12_QLuWochenUhrModel_5_1", v0Record(weekly, "abc")) << QStringLiteral("12_QLuWochenUhrModel_5_1")
        << QStringLiteral("converting the 'QLuWochenUhrModel::sPersistentConfig_t' record failed");
    QTest::newRow("other type name") << v0Line("12_QLuWochenUhrModel_5_1",
                                               v0Record("QLuOther::sPersistentConfig_t", "a"))
                                     << QStringLiteral("12_QLuWochenUhrModel_5_1")
                                     << QStringLiteral("not a 'QLuWochenUhrModel::sPersistentConfig_t' record");
    // The type name is right, only the third argument of v0Record differs from its default. The
    // name alone does not make a valid record.
    QTest::newRow("not a user type") << v0Line("12_QLuWochenUhrModel_5_1", v0Record(weekly, "a", 12))
                                     << QStringLiteral("12_QLuWochenUhrModel_5_1")
                                     << QStringLiteral("not a 'QLuWochenUhrModel::sPersistentConfig_t' record");
    // The name field has the expected length but is shifted by one character through the X, and
    // the true name follows in the data. So the name must be compared at its place; searching the
    // bytes for it would accept this record.
    QTest::newRow("name not at offset 8")
        << v0Line("12_QLuWochenUhrModel_5_1", v0Record("X" + weekly.left(weekly.size() - 1), weekly))
        << QStringLiteral("12_QLuWochenUhrModel_5_1")
        << QStringLiteral("not a 'QLuWochenUhrModel::sPersistentConfig_t' record");
    // Two bytes end long before offset 8, so the length has to be checked before the name is
    // compared.
    QTest::newRow("truncated") << QByteArray("12_QLuWochenUhrModel_5_1=@Variant(\\0\\0)\n")
                               << QStringLiteral("12_QLuWochenUhrModel_5_1")
                               << QStringLiteral("not a 'QLuWochenUhrModel::sPersistentConfig_t' record");
    // SequenzAktor alone reaches a converter, as a row further down shows. With a 1 behind it the
    // key is unknown, so these fixed keys are compared as a whole and not by their beginning.
    QTest::newRow("whole key must match")
        << v0Line("SequenzAktor1", v0Record("QLuSequenzAktorModel::sPersistentConfig_t", "a"))
        << QStringLiteral("SequenzAktor1") << QStringLiteral("no converter for this key");
    // Six bytes cover the first qint32 and half of the second, so the stream runs out in the
    // middle of a value.
    QTest::newRow("system record cut short")
        << v0Line("SystemSettings", v0Record("QLuSystemModel::sPersistentConfig_t", QByteArray(6, '\x01')))
        << QStringLiteral("SystemSettings")
        << QStringLiteral("converting the 'QLuSystemModel::sPersistentConfig_t' record failed");
    // AlarmClock has a converter, this spelling has none.
    QTest::newRow("case matters") << v0Line("alarmclock", v0Record("QLuAlarmClockModel::sPersistentConfig_t", "a"))
                                  << QStringLiteral("alarmclock") << QStringLiteral("no converter for this key");
    QTest::newRow("sequence actuator record cut short")
        << v0Line("SequenzAktor", v0Record("QLuSequenzAktorModel::sPersistentConfig_t", "a"))
        << QStringLiteral("SequenzAktor")
        << QStringLiteral("converting the 'QLuSequenzAktorModel::sPersistentConfig_t' record failed");
    QTest::newRow("alarm clock") << v0Line("AlarmClock", v0Record("QLuAlarmClockModel::sPersistentConfig_t", "a"))
                                 << QStringLiteral("AlarmClock")
                                 << QStringLiteral(
                                        "converting the 'QLuAlarmClockModel::sPersistentConfig_t' record failed");
    QTest::newRow("scene actuator") << v0Line("3_QLuSzenenAktorModel_4_0",
                                              v0Record("QLuSzenenAktorModel::sPersistentConfig_t", "a"))
                                    << QStringLiteral("3_QLuSzenenAktorModel_4_0")
                                    << QStringLiteral(
                                           "converting the 'QLuSzenenAktorModel::sPersistentConfig_t' record failed");
    QTest::newRow("actuator setup") << v0Line("3_QLuActuatorSetupModel_4_0",
                                              v0Record("QLuActuatorSetupModel::sPersistentConfig_t", "a"))
                                    << QStringLiteral("3_QLuActuatorSetupModel_4_0")
                                    << QStringLiteral(
                                           "no converter for 'QLuActuatorSetupModel::sPersistentConfig_t' records");
    // The comma stands outside quotes and so makes a list, by the same rule as a,b in
    // unescapeIniValue_data.
    QTest::newRow("list value") << QByteArray("AlarmClock=@Variant(\\0\\0\\0\\x7f,\\0)\n")
                                << QStringLiteral("AlarmClock") << QStringLiteral("list value");
    QTest::newRow("variant not closed") << QByteArray("AlarmClock=@Variant(\\0\\0\\0\\x7f\n")
                                        << QStringLiteral("AlarmClock") << QStringLiteral("variant not closed");
    // The quotes are complete and only the bracket is missing. The CR LF line end must not change
    // the reason.
    QTest::newRow("quoted variant not closed") << QByteArray("AlarmClock=\"@Variant(\\0\\0\\0\\x7f\"\r\n")
                                               << QStringLiteral("AlarmClock") << QStringLiteral("variant not closed");
}

void TestPersistent::v0BlocksThatCannotBeConverted()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, key);
    QFETCH(QString, reason);
    // Two lines without a block come first: one has no equals sign, the other no key before it.
    // Both are to be skipped silently, so one record in total remains for the line under test.
    writeFile(persistentPath(), s_strV0Header.toLatin1() + "no variant here\n=@Variant(\\0)\n" + line);
    const qint64 mark = LogCapture::mark();
    auto pHandler = newHandler();
    QCOMPARE(countRecords(mark, enLogModeError, v0Failure(key, reason)), 1);
    // Lines that hold no block say nothing.
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError,
                                           QStringLiteral("ModelHandler: V0 block")),
             1);
    // A refused block leaves no group behind, not even an empty one.
    QVERIFY(!groupsOf(persistentPath()).contains(key));
}

void TestPersistent::v0ConversionCutShortIsResumed()
{
    // The power went after the old file was moved aside and before the new one was written.
    const QString backup = persistentPath() + QStringLiteral(".v0-backup");
    const QByteArray content = v0SystemFile(420000);
    // Only the backup is written. A backup without a settings file is the state from which the
    // handler takes up the conversion again.
    writeFile(backup, content);
    const qint64 mark = LogCapture::mark();
    auto pHandler = newHandler();
    QCOMPARE(countRecords(mark, enLogModeNormal, QStringLiteral("ModelHandler: read and (try to) convert V0 settings")),
             1);
    QCOMPARE(storedStandbyDelay(persistentPath()), 420000);
    // Resuming reads the backup and does not use it up, so another interruption would find it
    // again.
    QCOMPARE(readFile(backup), content);

    // Once the file exists, the backup is left alone.
    const qint64 mark2 = LogCapture::mark();
    pHandler.reset();
    pHandler = newHandler();
    QCOMPARE(
        countRecords(mark2, enLogModeNormal, QStringLiteral("ModelHandler: read and (try to) convert V0 settings")), 0);
}

void TestPersistent::v0SecondFileKeepsEarlierBackup()
{
    const QString backup = persistentPath() + QStringLiteral(".v0-backup");
    const QByteArray earlier = v0SystemFile(420000);
    const QByteArray later = v0SystemFile(480000);
    writeFile(backup, earlier);
    writeFile(persistentPath(), later);
    auto pHandler = newHandler();
    // The name of the backup is taken, so the second file goes to the same name with a 2 behind it
    // and the earlier one stays as it was.
    QCOMPARE(readFile(backup), earlier);
    QCOMPARE(readFile(backup + QStringLiteral("2")), later);
    QCOMPARE(storedStandbyDelay(persistentPath()), 480000);

    // The newest backup is the one a cut-short conversion resumes from.
    pHandler.reset();
    // Two backups now compete: the older holds 420000, the one ending in 2 holds 480000.
    QVERIFY(QFile::remove(persistentPath()));
    pHandler = newHandler();
    QCOMPARE(storedStandbyDelay(persistentPath()), 480000);
}

void TestPersistent::v0LaterLineReplacesEarlier()
{
    const QByteArray weekly("QLuWochenUhrModel::sPersistentConfig_t");
    // The first line has the type Bad and would fail as not a weekly record; the second has the
    // right type and fails in its converter. A single record with the second reason shows that the
    // duplicate key is settled before anything is converted.
    writeFile(persistentPath(),
              s_strV0Header.toLatin1() + v0Line("1_QLuWochenUhrModel_2_0", v0Record("Bad", "a"))
                  + v0Line("1_QLuWochenUhrModel_2_0", v0Record(weekly, "a")));
    const qint64 mark = LogCapture::mark();
    auto pHandler = newHandler();
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError,
                                           QStringLiteral("ModelHandler: V0 block")),
             1);
    QCOMPARE(countRecords(
                 mark, enLogModeError,
                 v0Failure(QStringLiteral("1_QLuWochenUhrModel_2_0"),
                           QStringLiteral("converting the 'QLuWochenUhrModel::sPersistentConfig_t' record failed"))),
             1);
}

void TestPersistent::otherGroupHeaderIsCurrentFormat()
{
    // The group name begins like the V0 one but goes on with an X. The header has to match whole,
    // or this file would be moved aside and converted.
    writeFile(persistentPath(), "[persistentX]\nVERSION=1\n[Other]\nVERSION=2\n");
    const qint64 mark = LogCapture::mark();
    auto pHandler = newHandler();
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeNormal,
                                           QStringLiteral("ModelHandler: read and (try to) convert")),
             0);
    QVERIFY(!QFile::exists(persistentPath() + QStringLiteral(".v0-backup")));
    QVERIFY(pHandler->persistentKeys().contains(QStringLiteral("persistentX")));
    QVERIFY(pHandler->persistentKeys().contains(QStringLiteral("Other")));
}

// A record that starts with c0 04 gets the two bytes behind it replaced by ff; length and
// remaining bytes stay. c0 04 12 34 05 turns into c0 04 ff ff 05. The offset says where the record
// begins.
void TestPersistent::maskSecrets_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("pin record") << QByteArray::fromHex("c004123405") << 0 << QByteArray::fromHex("c004ffff05");
    // Only one of the two bytes is present: it is masked, and nothing is written past the end or
    // appended.
    QTest::newRow("pin record cut after one pin byte")
        << QByteArray::fromHex("c00412") << 0 << QByteArray::fromHex("c004ff");
    QTest::newRow("only the app id") << QByteArray::fromHex("c004") << 0 << QByteArray::fromHex("c004");
    QTest::newRow("other record") << QByteArray::fromHex("c00a123405") << 0 << QByteArray::fromHex("c00a123405");
    QTest::newRow("pin record behind a header")
        << QByteArray::fromHex("0102c0041234") << 2 << QByteArray::fromHex("0102c004ffff");
    // c0 04 stands in the header, while the record at offset 4 begins with c0 0a. The bytes 12 34
    // stay readable because the offset alone decides and no search takes place.
    QTest::newRow("header looks like a pin record")
        << QByteArray::fromHex("c0041234c00a") << 4 << QByteArray::fromHex("c0041234c00a");
    QTest::newRow("empty") << QByteArray() << 0 << QByteArray();
}

void TestPersistent::maskSecrets()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);
    // Needs the scope operator: inside the class the plain name finds the test function of the
    // same name.
    QCOMPARE(::maskSecrets(bytes, offset), expected);
}

void TestPersistent::maskedHex_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<int>("maxCount");
    QTest::addColumn<QString>("expected");

    QTest::newRow("pin record") << QByteArray::fromHex("c004123405") << 0 << false << 0
                                << QStringLiteral("c0 04 ** ** 05");
    // Offset 1 leaves 0A as a header byte that is printed but not taken for part of the record.
    // Masked bytes keep their place as two stars.
    QTest::newRow("upper case frame") << QByteArray::fromHex("0aC00412340b") << 1 << true << 0
                                      << QStringLiteral("0A C0 04 ** ** 0B");
    // The limit counts bytes, not characters: two plain ones and one masked, then dots for the
    // cut. The other rows pass 0, which means no limit.
    QTest::newRow("cut") << QByteArray::fromHex("c004123405") << 0 << false << 3 << QStringLiteral("c0 04 **...");
    QTest::newRow("other record") << QByteArray::fromHex("c00a1234") << 0 << false << 0
                                  << QStringLiteral("c0 0a 12 34");
    QTest::newRow("empty") << QByteArray() << 0 << false << 0 << QString();
}

void TestPersistent::maskedHex()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, offset);
    QFETCH(bool, upper);
    QFETCH(int, maxCount);
    QFETCH(QString, expected);
    QCOMPARE(strMaskedHex(bytes, offset, upper, maxCount), expected);
}

void TestPersistent::exportFile_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QByteArray>("expected");

    // The file begins with the channel, high byte first, then a 00 and the record. 300 is 0x012c,
    // so the bytes are 01 2c 00 followed by c0 0a 01 02.
    QTest::newRow("channel 300") << 300 << QByteArray::fromHex("c00a0102") << QByteArray::fromHex("012c00c00a0102");
    QTest::newRow("channel 5") << 5 << QByteArray::fromHex("c007") << QByteArray::fromHex("000500c007");
    // 999 is 0x03e7. Masking applies to the exported file too: 12 34 is stored as ff ff, the bytes
    // behind it unchanged.
    QTest::newRow("pin masked") << 999 << QByteArray::fromHex("c004123401020304")
                                << QByteArray::fromHex("03e700c004ffff01020304");
}

void TestPersistent::exportFile()
{
    QFETCH(int, channel);
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, expected);
    // The export has to create the folder itself.
    QVERIFY(!QDir(exportFolder()).exists());
    PersistTestModel model(1);
    const QDateTime before = QLuTimerHandler::currentDateTime();
    QLuModelHandler::exportConfigRecord(&model, u16_t(channel), record);
    const QDateTime after = QLuTimerHandler::currentDateTime();

    const QStringList files = QDir(exportFolder()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    // Eight digits of date and nine of time: hours, minutes, seconds and three digits of
    // milliseconds, as the format string below reads them.
    const QRegularExpression pattern(QStringLiteral("^CFG_Ch%1_PersistTestModel_(\\d{8}_\\d{9})\\.bin$").arg(channel));
    const QRegularExpressionMatch match = pattern.match(files.first());
    QVERIFY2(match.hasMatch(), qPrintable(files.first()));
    // The name holds the program's clock, which has no zone.
    const QDateTime stamp =
        LuClock::wallOf(QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd_hhmmsszzz")));
    QVERIFY(stamp.isValid());
    // The stamp includes milliseconds, so it can be held against the two readings of the same
    // clock without any rounding.
    QVERIFY(stamp >= before && stamp <= after);
    QCOMPARE(readFile(exportFolder() + QLatin1Char('/') + files.first()), expected);
}

void TestPersistent::exportOnlyWhileSwitchedOn_data()
{
    QTest::addColumn<bool>("switchedOn");
    QTest::newRow("off") << false;
    QTest::newRow("on") << true;
}

void TestPersistent::exportOnlyWhileSwitchedOn()
{
    QFETCH(bool, switchedOn);
    QSettings& ini = *pGetIniSettings();
    ini.setValue(QStringLiteral("ModelHandler/boExportConfigFiles"), switchedOn);
    // The export looks at the configuration and not at the ini file, so each change of the value
    // is followed by readSettings, also at the end of the test.
    QLuModelHandler::readSettings();
    QCOMPARE(QLuModelHandler::config().boExportConfigFiles, switchedOn);

    auto pHandler = newHandler();
    QByteArray record = QByteArray::fromHex("c00a");
    record.append(24, '\0');
    const qint64 mark = LogCapture::mark();
    // Refused records: unknown, too short.
    pHandler->boCreateModel(0x1234, 6, QByteArray::fromHex("1234"));
    pHandler->boCreateModel(0xC007, 6, QByteArray::fromHex("c007"));
    // Holds in both rows: a record that is refused is not exported, even while the export is
    // switched on.
    QVERIFY(!QDir(exportFolder()).exists());
    // The system settings record updates the system model.
    pHandler->boCreateModel(0xC00A, 5, record);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModel, enLogModeSpare,
                                           QStringLiteral("updateded model with AppId 0xc00a")),
             1);
    const QStringList files =
        QDir(exportFolder()).entryList({QStringLiteral("CFG_Ch5_QLuSystemModel_*.bin")}, QDir::Files);
    QCOMPARE(files.size(), switchedOn ? 1 : 0);
    if (!files.isEmpty())
        QCOMPARE(readFile(exportFolder() + QLatin1Char('/') + files.first()), QByteArray::fromHex("000500") + record);

    // Settings and configuration outlive this test; left on, they would make later tests export
    // files.
    ini.setValue(QStringLiteral("ModelHandler/boExportConfigFiles"), false);
    QLuModelHandler::readSettings();
}

// Starts the writer program 30 times on the same folder and kills it while it writes. After each
// kill the file must be readable and hold all four blocks complete, each from a single write. A
// file replaced in place would sooner or later be caught half written.
void TestPersistent::killedWriterLeavesWholeFile()
{
    {
        // The writer logs nothing: its records would only slow it down.
        QSettings ini(m_dir->path() + QStringLiteral("/Tavero.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("LogHandler/i8LogMode"), 0);
    }
    // The writer is a program with its own application name, so its file differs from
    // persistentPath().
    const QString path = m_dir->path() + QStringLiteral("/persistwriterPersistentData.ini");
    const QStringList blocks = {"999_PersistTestModel_1_0", "999_PersistTestModel_2_0", "999_PersistTestModel_3_0",
                                "999_PersistTestModel_4_0"};
    // Lives across all runs. An absent group gives 0, so the first run accepts any value from 0
    // upwards.
    QMap<QString, int> lastValues;
    for (int run = 0; run < 30; ++run) {
        QProcess writer;
        // Errors of the writer appear in the test output, while its standard output stays here to
        // be searched for the ready line.
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        writer.setProcessEnvironment(env);
        writer.start(QStringLiteral(PERSISTWRITER_PATH), {m_dir->path()});
        QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
        QByteArray out;
        // The output can arrive in pieces, so it is gathered until the whole line is there. A
        // timeout of 60 seconds or the end of the process also leaves the loop; the check behind
        // it tells which.
        while (!out.contains("ready\n") && writer.waitForReadyRead(60000))
            out += writer.readAllStandardOutput();
        QVERIFY2(out.contains("ready\n"), out.constData());
        // Up to just under 50 milliseconds, so the kills fall on different points of the writing.
        QThread::usleep(QRandomGenerator::global()->bounded(50000));
        // A hard end: the writer gets no chance to flush or close anything, as with a power cut to
        // the process.
        writer.kill();
        QVERIFY(writer.waitForFinished());

        QSettings file(path, QSettings::IniFormat);
        QCOMPARE(file.status(), QSettings::NoError);
        QStringList groups = file.childGroups();
        groups.removeAll(QStringLiteral("SystemSettings"));
        QCOMPARE(groups, blocks);
        for (const QString& group : blocks) {
            file.beginGroup(group);
            // The number of keys finds a block cut short as well as one with stray keys.
            QCOMPARE(file.childKeys().size(), PersistTestModel::blockKeys().size());
            QCOMPARE(file.value(QStringLiteral("VERSION")).toInt(), 1);
            const int value = file.value(QStringLiteral("Value")).toInt();
            // Value and its two copies belong to the same write. A mix of an old and a new block
            // would show up as different numbers.
            QCOMPARE(file.value(QStringLiteral("Copy1")).toInt(), value);
            QCOMPARE(file.value(QStringLiteral("Copy2")).toInt(), value);
            file.endGroup();
            // Each start restores the block and counts on: nothing goes back.
            QVERIFY(value >= lastValues.value(group));
            lastValues.insert(group, value);
        }
    }
    // The writer went on writing after its starts, not only the blocks of its start.
    QVERIFY(lastValues.value(blocks.first()) > 0);
}

QTEST_MAIN(TestPersistent)
#include "tst_persistent.moc"
