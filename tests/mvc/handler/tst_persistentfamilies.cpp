// Every function family's block in the persistent-data file under one rule, through the real
// model handler and the real creators: a block that lacks keys or holds a value outside its
// range is refused with a record naming the key, the configured data replace it and the file
// as it was found is kept once; a block that a new configuration no longer fits is expected,
// and is overwritten with no more than a Verbose record.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

#include "mvc/LuFunctionFamilies.h"
#include "mvc/aktorsetup/LuActuatorSetupMVC.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/sequenz/LuSequenzAktorMVC.h"
#include "mvc/szene/LuSzenenAktorMVC.h"
#include "mvc/wecker/LuAlarmClockMVC.h"
#include "mvc/wochenuhr/LuWochenSchaltUhrMVC.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "util/LuConfigBuilder.h"
#include "util/LuSettings.h"

namespace {
// The numbers index the table in className() and are added to the bases in guiIdOf() and
// channelOf(), so they must start at 0 in this order. A new family also needs its own case in
// familyRecord(), whose default builds the actuator setup, and a place in the two lists the data
// functions loop over.
enum enFamily_t { enAlarmClock, enWeeklySwitch, enLightScenes, enSequence, enActuatorSetup };
const GuiId_t cParentGuiId = 500;
// Keys relative to the block's group, with their values; two blocks are compared as a whole.
typedef QMap<QString, QVariant> Block_t;

// Gives 800 to 804, so that models of several families can live in one handler and create() can
// tell them apart.
GuiId_t guiIdOf(int family)
{
    return GuiId_t(800 + family);
}

// Gives 12 to 16. Both variants of a family share the channel, so the second is a new
// configuration of the same function and not another function.
LChannel_t channelOf(int family)
{
    return LChannel_t(12 + family);
}

// The family's record; variant 1 gives one of its functions another value type.
QByteArray familyRecord(int family, int variant, u16_t& appId)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    const GuiId_t guiId = guiIdOf(family);
    switch (family) {
    case enAlarmClock:
        // Handed out through the reference because boCreateModel() needs the id beside the record.
        appId = QLuAlarmClockModel::enAppId;
        // 8-bit values, or switching values.
        return QLuAlarmClockModel::pBuildConfig(builder, r, appId, guiId, cParentGuiId, 0, variant ? 0x05 : 0x04, 3, 4,
                                                250, 3, 100, 1);
    // The braces keep the locals inside this case; without them the jump to a later label would
    // cross their initialisation and not compile.
    case enWeeklySwitch: {
        appId = QLuWochenUhrModel::enAppId;
        const Wochenprogramm heating(true, false, 1);
        const Wochenprogramm blinds(false, false, 2);
        // The only one of the four programs that depends on the variant: its last argument goes
        // from 2 to 4, so one changed program has to be enough to make the block unfit.
        const Wochenprogramm shutters(true, false, variant ? 4 : 2);
        const Wochenprogramm outside(true, false, 6);
        return QLuWochenUhrModel::pBuildConfig(builder, r, appId, guiId, cParentGuiId, 1, QStringLiteral("Heizung"),
                                               QStringLiteral("Jalousie"), QStringLiteral("Rollladen"),
                                               QStringLiteral("Aussen"), 0x30, heating, blinds, shutters, outside);
    }
    case enLightScenes: {
        appId = QLuSzenenAktorModel::enAppId;
        // Three groups have a type, the others are 0. The variant changes the first from 1 to 2.
        const u8_t types[QLuSzenenAktorModel::cMaxGroups] = {u8_t(variant ? 2 : 1), 2, 6, 0, 0, 0, 0, 0, 0, 0};
        u8_t high[QLuSzenenAktorModel::cMaxScenes] = {};
        u8_t low[QLuSzenenAktorModel::cMaxScenes] = {};
        u8_t numbers[QLuSzenenAktorModel::cMaxScenes] = {};
        u16_t values[QLuSzenenAktorModel::cMaxScenes][QLuSzenenAktorModel::cMaxGroups] = {};
        // Each scene and group gets a value of its own, such as 23 for scene 2 and group 3, so
        // that mixed-up places would show in a comparison. This holds while there are no more than
        // ten groups.
        for (int s = 0; s < QLuSzenenAktorModel::cMaxScenes; ++s) {
            numbers[s] = u8_t(s + 1);
            for (int g = 0; g < QLuSzenenAktorModel::cMaxGroups; ++g)
                values[s][g] = u16_t(10 * s + g);
        }
        return QLuSzenenAktorModel::pBuildConfig(
            builder, r, appId, guiId, cParentGuiId, 2, {QStringLiteral("Abend"), QStringLiteral("Kino")},
            {QStringLiteral("Decke"), QStringLiteral("Wand"), QStringLiteral("Heizung")}, 3, 25, 2, 3, types, 0, high,
            low, numbers, values);
    }
    case enSequence: {
        appId = QLuSequenzAktorModel::enAppId;
        const u16_t werte[QLuSequenzAktorModel::cMaxSchritte] = {80, 200, 80, 200, 255, 6, 7, 8, 9, 10, 11, 12};
        const u16_t dauern[QLuSequenzAktorModel::cMaxSchritte] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        // Switching or scaling values.
        return QLuSequenzAktorModel::pBuildConfig(builder, r, appId, guiId, cParentGuiId, 3, QStringLiteral("Lauf"), 2,
                                                  variant ? 0x98 : 0x80, 0, 0, 4, werte, dauern);
    }
    default: {
        appId = QLuActuatorSetupModel::enAppId;
        wertSender_t senders[QLuActuatorSetupModel::cEntryCount];
        for (int i = 0; i < QLuActuatorSetupModel::cEntryCount; ++i) {
            wertSender_t& w = senders[i];
            w.u8Color = enColorSchemeNeutral;
            w.usFunctionIcon = u16_t(enPixFocusClean + i);
            w.strTitle = QStringLiteral("Title %1").arg(i);
            w.strFct = QStringLiteral("Function %1").arg(i);
            w.strFctSlider = QStringLiteral("Slider %1").arg(i);
            // Reads as (i == 2 && variant) ? 16 bits : 8 bits. Only entry 2 of variant 1 changes
            // its type; the other entries are alike in both variants.
            w.m_ucConfigDPTTyp = i == 2 && variant ? eDPT_u16_t : eDPT_u8_t;
            w.m_ucConfig1 = 8;
            w.m_vMinimumObjValue = 0;
            w.m_vMaximumObjValue = 20;
            w.m_vMinimumVisValue = 0;
            w.m_vMaximumVisValue = 100;
            w.m_vStepWith = 10;
        }
        return QLuActuatorSetupModel::pBuildConfig(builder, r, appId, guiId, cParentGuiId, 4, 6, senders);
    }
    }
}

// These must be the exact class names: create() passes them to inherits() and readerOf() builds
// the expected log text from them. The index is not checked, so the family must be one of
// enFamily_t.
const char* className(int family)
{
    static const char* const s_classes[] = {"QLuAlarmClockModel", "QLuWochenUhrModel", "QLuSzenenAktorModel",
                                            "QLuSequenzAktorModel", "QLuActuatorSetupModel"};
    return s_classes[family];
}

QString readerOf(int family)
{
    return QLatin1String(className(family)) + QStringLiteral("::readPersistentData");
}

// Stands for the block's key in the records of the table.
const QString s_strKeyToken = QStringLiteral("BLOCKKEY");

// A file that cannot be opened gives the same empty result as an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads through a settings object of its own. Nested keys come back with slashes, such as
// 'WEEKDAYS/2/wakeUpTime', because allKeys() also goes into subgroups.
Block_t blockIn(const QString& path, const QString& group)
{
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(group);
    Block_t block;
    for (const QString& key : file.allKeys())
        block.insert(key, file.value(key));
    return block;
}

// Keeps the file's first lines, up to its keep-th key: a write that a power loss cut short.
void cutFile(const QString& path, int keep)
{
    QByteArray kept;
    for (const QByteArray& line : readFile(path).split('\n')) {
        // Only lines with '=' count down; section headers and blank lines pass for free. With keep
        // at 104, the 105th key line ends the loop, and with 0 the first one does.
        if (line.contains('=') && keep-- <= 0)
            break;
        kept += line + '\n';
    }
    QFile file(path);
    // On failure this leaves only the helper. The test is marked as failed, but its caller runs
    // on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(kept), kept.size());
}

int countMatching(qint64 mark, int mode, const QRegularExpression& pattern)
{
    int n = 0;
    // The comparison's result is added as 0 or 1. Item and mode are tested first, so the pattern
    // runs only on records that could count.
    for (const QLuBasicLogger& record : LogCapture::since(mark))
        n += record.item() == enLogItemModelHandler && record.mode() == mode && pattern.match(record.text()).hasMatch();
    return n;
}

// Escaping makes quotes, slashes and dots in the text literal, and the anchors rule out a record
// with more text before or after it.
QRegularExpression exactly(const QString& text)
{
    return QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(text) + QLatin1Char('$'));
}
}

// Every test works on a persistent-data file in a temporary folder of its own. A start of the
// device is played by restart() followed by create(): the first drops what the process holds, the
// second makes a model that meets whatever the file contains.
class TestPersistentFamilies : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs initTestCase() once, but init() and cleanup() around each test function and each
    // row of its table.
    void initTestCase();
    void init();
    void cleanup();

    void blockRefused_data();
    void blockRefused();
    void newValueTypeIsNoBrokenBlock_data();
    void newValueTypeIsNoBrokenBlock();
    void refusedBlocksKeepTheFileOnce();
    void refusedBlockStaysWhileTheFileCannotBeKept();

private:
    // The old handler goes before the settings are reset, and the families are registered before
    // the new handler is made. The file itself is left alone, so the next create() finds what the
    // last run, or the test, put there.
    void restart()
    {
        m_pHandler.reset();
        resetPersistentSettings();
        registerFunctionFamilies();
        m_pHandler = std::make_unique<QLuModelHandler>(nullptr);
    }
    // The family's function as the bus access unit configures it; null when it was not made.
    QLuBasicModel* create(int family, int variant = 0)
    {
        u16_t appId = 0;
        const QByteArray record = familyRecord(family, variant, appId);
        if (!m_pHandler->boCreateModel(appId, channelOf(family), record))
            return nullptr;
        // The call above tells only whether it succeeded, so the model is looked up by its GUI id.
        // The class is checked as well, so that a model of another family under that id is not
        // taken for it.
        for (QLuBasicModel* pModel : m_pHandler->models())
            if (pModel->GetGuiId() == guiIdOf(family) && pModel->inherits(className(family)))
                return pModel;
        return nullptr;
    }
    void remove(QLuBasicModel* pModel)
    {
        // Deregistered while the object still exists; the other way round the handler would be
        // given a deleted pointer.
        m_pHandler->deregisterModel(pModel);
        delete pModel;
    }
    QStringList backups() const
    {
        // The star at the end also finds backups with something added to the name, so a second
        // copy under another name would spoil the counts.
        return QDir(m_dir->path()).entryList({QStringLiteral("*.broken-backup*")}, QDir::Files);
    }
    // Asked for anew each time, because init() moves the persistent folder.
    QString path() const { return strGetPersistentPath(); }

    // Declared before the handler and so destroyed after it: the folder outlives its user even
    // without cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QLuModelHandler> m_pHandler;
};

void TestPersistentFamilies::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("tst_persistentfamilies"));
    // The capture stays for the whole run. The tests tell their own records from earlier ones by a
    // mark taken just before the step they examine.
    LogCapture::install();
}

void TestPersistentFamilies::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Set before restart(), so that the settings and the handler made there work in the new folder
    // and no row meets the file or backup of another.
    setPersistentFolder(m_dir->path());
    restart();
}

void TestPersistentFamilies::cleanup()
{
    // Handler and settings are let go first, so that neither is still in use when the folder is
    // deleted.
    m_pHandler.reset();
    resetPersistentSettings();
    m_dir.reset();
}

// A row damages the block in one way: by cutting the file, removing keys or whole groups, or
// setting one key to a text. The row cut after 104 keys accepts any key name in its record, since
// which key is missed first depends on the order in the file.
void TestPersistentFamilies::blockRefused_data()
{
    QTest::addColumn<int>("family");
    // The file is cut after this many keys when not negative.
    QTest::addColumn<int>("keep");
    // Keys or arrays taken out of the block.
    QTest::addColumn<QStringList>("removed");
    // A key of the block set to this text.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    // The reader's record, a pattern; none for a sound block.
    QTest::addColumn<QRegularExpression>("record");

    // The block's real key is known only once a model exists, so a token stands in for it. It
    // consists of letters alone and therefore passes the escaping in exactly() unchanged, which
    // lets blockRefused() find and replace it.
    const auto refused = [](int family, const QString& why) {
        return exactly(QStringLiteral("%1: block '%2' refused: key %3").arg(readerOf(family), s_strKeyToken, why));
    };
    // The empty pattern marks a row whose block must be accepted.
    const QRegularExpression none;
    for (int family : {enAlarmClock, enWeeklySwitch, enLightScenes, enSequence, enActuatorSetup})
        QTest::addRow("%s: as written", className(family))
            << family << -1 << QStringList() << QString() << QString() << none;

    // Six weekdays are gone, but the one record expected names the first key missed, that of
    // weekday 2.
    QTest::newRow("alarm clock: weekdays 2 to 7 cut")
        << int(enAlarmClock) << -1
        << QStringList{"WEEKDAYS/2", "WEEKDAYS/3", "WEEKDAYS/4", "WEEKDAYS/5", "WEEKDAYS/6", "WEEKDAYS/7"} << QString()
        << QString() << refused(enAlarmClock, QStringLiteral("'WEEKDAYS/2/wakeUpTime' missing"));
    // 9 is the first number past the range, which still includes 8.
    QTest::newRow("alarm clock: value type beyond the invalid one")
        << int(enAlarmClock) << -1 << QStringList() << QStringLiteral("m_enDPTType") << QStringLiteral("9")
        << refused(enAlarmClock, QStringLiteral("'m_enDPTType' holds '9', not a number of 0 to 8"));
    QTest::newRow("alarm clock: value no number")
        << int(enAlarmClock) << -1 << QStringList() << QStringLiteral("WEEKDAYS/4/vSnoozeValue")
        << QStringLiteral("viel")
        << refused(enAlarmClock, QStringLiteral("'WEEKDAYS/4/vSnoozeValue' holds 'viel', not a value of its type"));
    QTest::newRow("alarm clock: wake-up time no time")
        << int(enAlarmClock) << -1 << QStringList() << QStringLiteral("WEEKDAYS/1/wakeUpTime")
        << QStringLiteral("frueh")
        << refused(enAlarmClock, QStringLiteral("'WEEKDAYS/1/wakeUpTime' holds 'frueh', not a time"));

    // Of its 197 keys.
    QTest::newRow("weekly time switch: cut after 104 keys")
        << int(enWeeklySwitch) << 104 << QStringList() << QString() << QString()
        << QRegularExpression(QStringLiteral("^%1: block '%2' refused: key '[^']+' missing$")
                                  .arg(QRegularExpression::escape(readerOf(enWeeklySwitch)), s_strKeyToken));
    // Squeezed into a byte, 300 would turn into 44 without notice; the range has to be checked on
    // the number as read.
    QTest::newRow("weekly time switch: hour beyond a byte")
        << int(enWeeklySwitch) << -1 << QStringList() << QStringLiteral("WochenProgramm/2/TimeBlock/4/u8SwitchHour")
        << QStringLiteral("300")
        << refused(enWeeklySwitch,
                   QStringLiteral("'WochenProgramm/2/TimeBlock/4/u8SwitchHour' holds '300', not a number of 0 to 255"));
    QTest::newRow("weekly time switch: absence no date")
        << int(enWeeklySwitch) << -1 << QStringList() << QStringLiteral("m_AbsenceStartDate") << QStringLiteral("bald")
        << refused(enWeeklySwitch, QStringLiteral("'m_AbsenceStartDate' holds 'bald', not a date"));

    QTest::newRow("light scenes: scene 5 cut")
        << int(enLightScenes) << -1 << QStringList{"sLightsceneMemory/5"} << QString() << QString()
        << refused(enLightScenes, QStringLiteral("'sLightsceneMemory/5/m_ucSzenenNummer' missing"));
    // 70000 would become 4464 in 16 bits, a value that looks quite ordinary.
    QTest::newRow("light scenes: value beyond 16 bits")
        << int(enLightScenes) << -1 << QStringList()
        << QStringLiteral("sLightsceneMemory/2/AktorWerte/3/m_usWertMemoObj") << QStringLiteral("70000")
        << refused(enLightScenes,
                   QStringLiteral("'sLightsceneMemory/2/AktorWerte/3/m_usWertMemoObj' holds '70000', "
                                  "not a number of 0 to 65535"));

    // The whole group is removed. The reader has to report the first step's key and not take the
    // absence for a sequence without steps.
    QTest::newRow("sequence: steps cut")
        << int(enSequence) << -1 << QStringList{"SequenzSchritt"} << QString() << QString()
        << refused(enSequence, QStringLiteral("'SequenzSchritt/1/m_usWertSequenzSchritt' missing"));
    // 256 is the first number past the range and would become 0 in a byte.
    QTest::newRow("sequence: step count beyond a byte")
        << int(enSequence) << -1 << QStringList() << QStringLiteral("m_ucAnzahlSequenzschritte")
        << QStringLiteral("256")
        << refused(enSequence, QStringLiteral("'m_ucAnzahlSequenzschritte' holds '256', not a number of 0 to 255"));
    QTest::newRow("sequence: flag garbled")
        << int(enSequence) << -1 << QStringList() << QStringLiteral("m_Aktiv") << QStringLiteral("jein")
        << refused(enSequence, QStringLiteral("'m_Aktiv' holds 'jein', not a flag"));

    // Entries 1 to 3 are still there, so entry 4 is the first one missed.
    QTest::newRow("actuator setup: entries 4 to 6 cut")
        << int(enActuatorSetup) << -1 << QStringList{"entries/4", "entries/5", "entries/6"} << QString() << QString()
        << refused(enActuatorSetup, QStringLiteral("'entries/4/type' missing"));
    // One more than the six entries the block can hold.
    QTest::newRow("actuator setup: count beyond the entries")
        << int(enActuatorSetup) << -1 << QStringList() << QStringLiteral("count") << QStringLiteral("7")
        << refused(enActuatorSetup, QStringLiteral("'count' holds '7', not a number of 0 to 6"));
    QTest::newRow("actuator setup: value no number")
        << int(enActuatorSetup) << -1 << QStringList() << QStringLiteral("entries/1/value") << QStringLiteral("hoch")
        << refused(enActuatorSetup, QStringLiteral("'entries/1/value' holds 'hoch', not a value of its type"));
}

// Takes three starts: the first writes a sound block, which is then damaged on disk; the second
// must refuse and replace it; the third must find nothing more to complain about.
void TestPersistentFamilies::blockRefused()
{
    QFETCH(int, family);
    QFETCH(int, keep);
    QFETCH(QStringList, removed);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QRegularExpression, record);
    const bool boBroken = !record.pattern().isEmpty();

    // The first start writes the block of the configured data.
    QLuBasicModel* pModel = create(family);
    QVERIFY(pModel);
    // Fetched now, as the model is not to be used once the handler has been reset.
    const QString group = pModel->strGetPersistentKey();
    // The key is escaped too, because it goes into a finished pattern. For a sound row the pattern
    // is empty and stays so.
    record.setPattern(record.pattern().replace(s_strKeyToken, QRegularExpression::escape(group)));
    // The reference for both later starts: whatever was damaged, the block must end up equal to
    // this.
    const Block_t configured = blockIn(path(), group);
    QVERIFY(configured.contains(QStringLiteral("VERSION")));
    // Makes sure that the cut after 104 keys falls inside the block; a changed number of keys
    // shows up here first.
    if (family == enWeeklySwitch)
        QCOMPARE(configured.size(), 197);

    // Handler and settings are dropped before the file is touched, so that nothing the process
    // still holds can be written over the damage.
    m_pHandler.reset();
    resetPersistentSettings();
    if (keep >= 0)
        cutFile(path(), keep);
    {
        // The scope matters: the settings object saves its changes when it is destroyed, and the
        // bytes are read right after that.
        QSettings file(path(), QSettings::IniFormat);
        file.beginGroup(group);
        for (const QString& gone : removed)
            file.remove(gone);
        if (!key.isEmpty())
            file.setValue(key, text);
    }
    // The raw bytes after the damage, against which the backup is compared byte for byte.
    const QByteArray found = readFile(path());

    restart();
    qint64 mark = LogCapture::mark();
    QVERIFY(create(family));
    if (boBroken) {
        // One record fits the pattern, and the next check finds one record from the reader in
        // total, so it must stop at the first bad key and not list the rest.
        QCOMPARE(countMatching(mark, enLogModeError, record), 1);
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError,
                                               readerOf(family) + QStringLiteral(": ")),
                 1);
        const QString backup = path() + QStringLiteral(".broken-backup");
        QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeError,
                                   QStringLiteral("PersistentSettings: ERROR: block '%1' refused, the file is kept as "
                                                  "'%2'")
                                       .arg(group, backup)),
                 1);
        QCOMPARE(backups(), QStringList{QFileInfo(backup).fileName()});
        QCOMPARE(readFile(backup), found);
    } else {
        // No start text is given, so the check does not depend on the wording of an error.
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError, QString()), 0);
        QVERIFY(backups().isEmpty());
    }
    // The configured data in force, the block whole again.
    QCOMPARE(blockIn(path(), group), configured);

    // And sound from then on.
    restart();
    mark = LogCapture::mark();
    QVERIFY(create(family));
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError, QString()), 0);
    QCOMPARE(blockIn(path(), group), configured);
    // The backup of the second start is still there and the third has added none.
    QCOMPARE(backups().size(), boBroken ? 1 : 0);
}

void TestPersistentFamilies::newValueTypeIsNoBrokenBlock_data()
{
    QTest::addColumn<int>("family");
    for (int family : {enAlarmClock, enWeeklySwitch, enLightScenes, enSequence, enActuatorSetup})
        QTest::addRow("%s", className(family)) << family;
}

// Three new configurations, each changing a value type of the function.
void TestPersistentFamilies::newValueTypeIsNoBrokenBlock()
{
    QFETCH(int, family);
    QLuBasicModel* pModel = create(family);
    QVERIFY(pModel);
    const qint64 mark = LogCapture::mark();
    // The model made above is variant 0, so 1, 0, 1 changes the type at every step and each step
    // must find the previous block unfit. Repeating a variant would give fewer than the three
    // records counted below.
    for (int variant : {1, 0, 1}) {
        // The old model goes first, since its successor has the same GUI id and channel.
        remove(pModel);
        pModel = create(family, variant);
        QVERIFY(pModel);
    }
    QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeVerbose,
                               QStringLiteral("handlePersistentSettings data incompatible")),
             3);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError, QString()), 0);
    QVERIFY(backups().isEmpty());
    // Each time the block of the new configuration.
    const QString key = pModel->strGetPersistentKey();
    const Block_t written = blockIn(path(), key);
    // The counter-check: with the file deleted, variant 1 writes its block from nothing. Equal
    // blocks show that overwriting left no keys or values of the former type behind.
    remove(pModel);
    m_pHandler.reset();
    QFile::remove(path());
    restart();
    QVERIFY(create(family, 1));
    QCOMPARE(blockIn(path(), key), written);
}

// Two broken blocks in one file: the one backup holds both as they were found.
void TestPersistentFamilies::refusedBlocksKeepTheFileOnce()
{
    QLuBasicModel* pAlarmClock = create(enAlarmClock);
    QLuBasicModel* pSequence = create(enSequence);
    QVERIFY(pAlarmClock && pSequence);
    const QString alarmClockKey = pAlarmClock->strGetPersistentKey();
    const QString sequenceKey = pSequence->strGetPersistentKey();
    m_pHandler.reset();
    resetPersistentSettings();
    {
        QSettings file(path(), QSettings::IniFormat);
        // Both values lie outside their ranges. The full key is written without beginGroup(), as
        // the two blocks share one file.
        file.setValue(alarmClockKey + QStringLiteral("/m_enDPTType"), 12);
        file.setValue(sequenceKey + QStringLiteral("/m_ucConfig0"), 1000);
    }
    const QByteArray found = readFile(path());
    restart();
    const qint64 mark = LogCapture::mark();
    // The first refusal keeps the file. By the second one the backup already exists, and it must
    // not be replaced by a later state of the file.
    QVERIFY(create(enAlarmClock));
    QVERIFY(create(enSequence));
    // Each block reports its own refusal, although there is only one backup for both.
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError,
                                           QStringLiteral("PersistentSettings: ERROR: block '")),
             2);
    QCOMPARE(backups().size(), 1);
    QCOMPARE(readFile(path() + QStringLiteral(".broken-backup")), found);
}

// On a nearly full file system, where the settings object's save of the file fits but a copy
// of it as it was found does not: a block that its model refused is not written over while the
// file cannot be kept, and once it can, the file is kept first.
void TestPersistentFamilies::refusedBlockStaysWhileTheFileCannotBeKept()
{
    // Runs in two parts on the same damaged file: first with a limit that stops the copy, then
    // without it.
    QLuBasicModel* pModel = create(enAlarmClock);
    QVERIFY(pModel);
    const QString group = pModel->strGetPersistentKey();
    const Block_t configured = blockIn(path(), group);
    m_pHandler.reset();
    resetPersistentSettings();
    {
        QSettings file(path(), QSettings::IniFormat);
        file.setValue(group + QStringLiteral("/m_enDPTType"), QStringLiteral("9"));
    }
    // A comment that the settings object leaves out when it saves the file.
    const QByteArray found = "; " + QByteArray(4000, 'c') + "\n" + readFile(path());
    {
        // Written as plain bytes, because saving through a settings object would drop the comment
        // again.
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(found), found.size());
    }
    const QString backup = path() + QStringLiteral(".broken-backup");

    restart();
    qint64 mark = LogCapture::mark();
    bool boLimited = false;
    {
        // The limit is 1000 bytes short of a full copy. The comment line takes 4003 bytes, so a
        // save without it would be about 3000 bytes below the limit: only the copy fails, and a
        // block written over regardless would show.
        const FileSizeLimit limit(rlim_t(found.size() - 1000));
        boLimited = limit.boSet();
        // The model must be made even so; a file that cannot be kept does not stop the function.
        QVERIFY(create(enAlarmClock));
    }
    // Checked outside the scope, when the limit object is gone. If the limit could not be set, the
    // checks below would prove nothing.
    QVERIFY(boLimited);
    // The comment is part of the comparison, so even a save that left the values alone would be
    // noticed.
    QCOMPARE(readFile(path()), found);
    // Nor may a copy that broke off halfway be left behind.
    QVERIFY(backups().isEmpty());
    QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeError,
                               QStringLiteral("PersistentSettings: ERROR: block '%1' refused, the file cannot be kept "
                                              "as '%2': the block is not written over")
                                   .arg(group, backup)),
             1);

    // The limit is gone and the file still holds the refused block, so this start meets the same
    // damage again.
    restart();
    mark = LogCapture::mark();
    QVERIFY(create(enAlarmClock));
    QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeError,
                               QStringLiteral("PersistentSettings: ERROR: block '%1' refused, the file is kept as '%2'")
                                   .arg(group, backup)),
             1);
    // With the comment still in it, the backup must have been taken before the settings object
    // saved the file.
    QCOMPARE(readFile(backup), found);
    QCOMPARE(blockIn(path(), group), configured);
}

// The .moc include has to follow the class, since Q_OBJECT is used in a source file and not in a
// header.
QTEST_MAIN(TestPersistentFamilies)
#include "tst_persistentfamilies.moc"
