// What the light-scene actuator keeps of the user's changes: its group in the persistent-data
// file, the take-over at start by group types, the writes after each change, and the old
// file's record.

#include <QtTest>

#include <QFile>
#include <QSettings>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/szene/LuAktorMVC.h"
#include "mvc/szene/LuSzenenAktorMVC.h"
#include "mvc/szene/SzenenAktorRecord.h"
#include "support/V0PersistentFile.h"
#include "util/LuSettings.h"

using SzTest::Record;

namespace {

// The persistent record: ten group types, then ten light scenes, each with a number, a
// configuration word and ten memo values. Tests fill it directly, to plant a block before the
// model starts or to say what the file should hold.
typedef QLuSzenenAktorModel::sPersistentConfig_tag Stored;

enum : int { cChannel = 12, cGui = 800, cParentGui = FnTest::cListId };
// The group that the model uses in the persistent file for this channel and GUI id. writeStored
// and fileRecord go to it directly, so a change of cChannel or cGui needs the same change here;
// otherwise the planted blocks and the model would use different groups.
const QString s_strKey = QStringLiteral("12_QLuSzenenAktorModel_800_500");
// Type name that oldFileConverted puts into the old-format record. It ends in _t while the C++
// type above ends in _tag, so it must not be changed along with that type.
const QByteArray s_oldTypeName("QLuSzenenAktorModel::sPersistentConfig_t");

// Every field its own value.
Stored distinctRecord()
{
    Stored r;
    // Types stay in 0 to 6, so groups 7 to 9 repeat the types 0 to 2.
    for (int g = 0; g < 10; ++g)
        r.m_ucaConfigAktorGruppe[g] = u8_t(g % 7);
    for (int s = 0; s < 10; ++s) {
        r.sLightsceneMemory[s].m_ucSzenenNummer = u8_t(s + 40);
        r.sLightsceneMemory[s].m_usConfigSzene = u16_t(0xC100 + s);
        // Scene 1, group 3 gets 1000 + 30 + 7 = 1037. The values run from 7 to 9097, so they fit
        // 16 bits and no two are equal: a mix-up of scene and group index shows up in the
        // comparison.
        for (int g = 0; g < 10; ++g)
            r.sLightsceneMemory[s].m_usWertMemoObj[g] = u16_t(1000 * s + 10 * g + 7);
    }
    return r;
}

// A failing QCOMPARE marks the test as failed but returns only from this helper, so the calling
// test runs on with its next line.
void compareRecords(const Stored& a, const Stored& b)
{
    for (int g = 0; g < 10; ++g)
        QCOMPARE(a.m_ucaConfigAktorGruppe[g], b.m_ucaConfigAktorGruppe[g]);
    for (int s = 0; s < 10; ++s) {
        QCOMPARE(a.sLightsceneMemory[s].m_ucSzenenNummer, b.sLightsceneMemory[s].m_ucSzenenNummer);
        QCOMPARE(a.sLightsceneMemory[s].m_usConfigSzene, b.sLightsceneMemory[s].m_usConfigSzene);
        for (int g = 0; g < 10; ++g)
            QCOMPARE(a.sLightsceneMemory[s].m_usWertMemoObj[g], b.sLightsceneMemory[s].m_usWertMemoObj[g]);
    }
}

// The old program's stream of the record: group types, then per scene number, word, values.
QByteArray oldStream(const Stored& r)
{
    QByteArray bytes;
    // QDataStream writes big-endian by default, so each 16-bit field goes out high byte first. The
    // whole record takes 10 + 10 * (1 + 2 + 20) = 240 bytes.
    QDataStream s(&bytes, QIODevice::WriteOnly);
    for (u8_t t : r.m_ucaConfigAktorGruppe)
        s << t;
    for (const auto& scene : r.sLightsceneMemory) {
        s << scene.m_ucSzenenNummer << scene.m_usConfigSzene;
        for (u16_t v : scene.m_usWertMemoObj)
            s << v;
    }
    return bytes;
}

// Two scenes over three groups of the types 0, 2 and 6.
QByteArray configRecord(u8_t type1 = 2, u8_t config0 = 0)
{
    // Scene 0 has number 5 and the word 0x0107: the low bits 0 to 2 put groups 0 to 2 into it, and
    // 0x0100 makes it active. Scene 1 has number 6 and 0x0001, so it is inactive and holds group 0
    // alone. The value 128 for group 1 in scene 0 is what tests look for when the configuration
    // has won over a stored block.
    return Record(cGui, cParentGui, 1)
        .counts(2, 3)
        .groupType(1, type1)
        .groupType(2, 6)
        .config0(config0)
        .scene(0, 5, 0x0107)
        .scene(1, 6, 0x0001)
        .value(0, 1, 128)
        .bytes;
}

Stored fileRecord()
{
    // Reads through a settings object of its own, not through the model, so that the tests see
    // what was stored and not what the model holds in memory.
    QSettings file(strGetPersistentPath(), QSettings::IniFormat);
    Stored out;
    // The result is not passed on, so a refused block shows only in the values that the caller
    // compares.
    QLuSzenenAktorModel::readPersistentData(file, s_strKey, out);
    return out;
}

} // namespace

// Each test starts without a persistent file. A test that needs a stored block plants it before it
// calls configure, because the model decides between block and configuration when it is created.
// Afterwards the test looks at the model for what applies and at fileRecord for what was stored.
class TestSzenenAktorPersistent : public QObject
{
    Q_OBJECT
    FnTest::Fixture m_fx;

    QLuSzenenAktorModel* configure(const QByteArray& record)
    {
        // Gives null when the handler refuses the record or when the channel holds a model of
        // another class, so callers check the pointer before they use it.
        if (!m_fx.pHandler->boCreateModel(QLuSzenenAktorModel::enAppId, cChannel, record))
            return nullptr;
        return qobject_cast<QLuSzenenAktorModel*>(m_fx.model(cChannel));
    }
    static void clearPersistentFile()
    {
        // The reset comes before the removal: a QSettings object with unsaved values writes them
        // when it is synced or destroyed, and would bring the removed file back.
        resetPersistentSettings();
        QFile::remove(strGetPersistentPath());
        // A backup of an old file would be converted again.
        QFile::remove(strGetPersistentPath() + QStringLiteral(".v0-backup"));
    }
    void restart()
    {
        // Unlike init, this leaves the file in place, so the next configure meets what the earlier
        // model stored. Callers take a new model pointer afterwards and do not use the old one
        // again.
        m_fx.tearDown();
        resetPersistentSettings();
        m_fx.setUp();
    }
    static void writeStored(const Stored& r)
    {
        QSettings* pFile = pGetPersistentSettings();
        QLuSzenenAktorModel::writePersistentData(*pFile, s_strKey, r);
        // setValue alone changes only the settings in memory; sync puts the block on disk.
        pFile->sync();
    }

private slots:
    void initTestCase() { m_fx.initTestCase(); }
    void init()
    {
        // Must come before setUp, because an old-format file is converted during the start, as
        // oldFileConverted relies on.
        clearPersistentFile();
        m_fx.setUp();
    }
    void cleanup() { m_fx.tearDown(); }

    void writeAndReadBackEveryField()
    {
        const Stored written = distinctRecord();
        // A file of its own beside the persistent one, so the fixture's settings are not touched.
        const QString path = strGetPersistentPath() + QStringLiteral(".roundtrip");
        {
            // The inner block ends the writing object, whose destructor flushes to disk, before
            // the reading one opens the same path.
            QSettings out(path, QSettings::IniFormat);
            QVERIFY(QLuSzenenAktorModel::writePersistentData(out, s_strKey, written));
        }
        QSettings in(path, QSettings::IniFormat);
        QCOMPARE(in.value(s_strKey + QStringLiteral("/VERSION")).toInt(), 1);
        // The settings' arrays count from 1 in the file.
        QCOMPARE(in.value(s_strKey + QStringLiteral("/ConfigAktorGruppe/3/m_ucaConfigAktorGruppe")).toInt(), 2);
        // Entries 2 and 4 in the file are scene 1 and group 3, hence 1000 * 1 + 10 * 3 + 7 = 1037.
        QCOMPARE(in.value(s_strKey + QStringLiteral("/sLightsceneMemory/2/AktorWerte/4/m_usWertMemoObj")).toInt(),
                 1037);
        Stored read;
        QVERIFY(QLuSzenenAktorModel::readPersistentData(in, s_strKey, read));
        compareRecords(read, written);
        // The reader has to close each group and array it opened. A prefix left open would shift
        // the keys of whoever uses the settings object next.
        QVERIFY(in.group().isEmpty());
        QFile::remove(path);
    }

    void versions_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("boRead");
        // Counts only the messages that begin with "unknown version"; a refusal logged with
        // another text does not enter into it.
        QTest::addColumn<int>("errors");
        QTest::newRow("1") << QStringLiteral("1") << true << 0;
        QTest::newRow("2 unknown") << QStringLiteral("2") << false << 1;
        // The other keys are there: the block is refused, which no version names.
        QTest::newRow("missing") << QString() << false << 0;
        QTest::newRow("not a number") << QStringLiteral("eins") << false << 0;
    }
    void versions()
    {
        QFETCH(QString, version);
        QFETCH(bool, boRead);
        QFETCH(int, errors);
        const QString path = strGetPersistentPath() + QStringLiteral(".versions");
        // A row that fails returns before the removal at its end, so the file is cleared here too.
        QFile::remove(path);
        QSettings file(path, QSettings::IniFormat);
        QLuSzenenAktorModel::writePersistentData(file, s_strKey, distinctRecord());
        // The empty string of the "missing" row stands for no VERSION key at all; the other keys
        // of the block stay as written.
        if (version.isEmpty())
            file.remove(s_strKey + QStringLiteral("/VERSION"));
        else
            file.setValue(s_strKey + QStringLiteral("/VERSION"), version);
        Stored read;
        // Only messages logged after this mark are counted, so those of the write above and of
        // earlier rows stay out.
        const qint64 mark = LogCapture::mark();
        QCOMPARE(QLuSzenenAktorModel::readPersistentData(file, s_strKey, read), boRead);
        QCOMPARE(
            LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError,
                                          QStringLiteral("QLuSzenenAktorModel::readPersistentData: unknown version")),
            errors);
        QVERIFY(file.group().isEmpty());
        QFile::remove(path);
    }

    // Ten entries of each: a block that lacks one, or holds a value its field cannot, is
    // refused whole with a record of the first such key.
    void missingAndBadValues_data()
    {
        // Keys are relative to the block and count from 1: ConfigAktorGruppe/4 is group 3. A null
        // text means that the key is removed, any other text is written in its place.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("why");
        QTest::newRow("group type missing")
            << QStringLiteral("ConfigAktorGruppe/4/m_ucaConfigAktorGruppe") << QString() << QStringLiteral("missing");
        QTest::newRow("scene word no number")
            << QStringLiteral("sLightsceneMemory/1/m_usConfigSzene") << QStringLiteral("viel")
            << QStringLiteral("holds 'viel', not a number of 0 to 65535");
        QTest::newRow("value beyond 16 bits")
            << QStringLiteral("sLightsceneMemory/2/AktorWerte/1/m_usWertMemoObj") << QStringLiteral("70000")
            << QStringLiteral("holds '70000', not a number of 0 to 65535");
        // The very last key of the block: the check has to run through to the end and not stop
        // after the first scenes.
        QTest::newRow("last value missing") << QStringLiteral("sLightsceneMemory/10/AktorWerte/10/m_usWertMemoObj")
                                            << QString() << QStringLiteral("missing");
    }
    void missingAndBadValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, why);
        const QString path = strGetPersistentPath() + QStringLiteral(".partial");
        QFile::remove(path);
        QSettings file(path, QSettings::IniFormat);
        QLuSzenenAktorModel::writePersistentData(file, s_strKey, distinctRecord());
        // Asks for null and not for empty, so a row could also store an empty text as a bad value.
        if (text.isNull())
            file.remove(s_strKey + QLatin1Char('/') + key);
        else
            file.setValue(s_strKey + QLatin1Char('/') + key, text);
        Stored read;
        const qint64 mark = LogCapture::mark();
        QVERIFY(!QLuSzenenAktorModel::readPersistentData(file, s_strKey, read));
        // The empty prefix matches any error of this log item, so this allows exactly one per
        // refused block, and the next check pins its full text.
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError, QString()), 1);
        QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeError,
                                   QStringLiteral("QLuSzenenAktorModel::readPersistentData: block '%1' refused: key "
                                                  "'%2' %3")
                                       .arg(s_strKey, key, why)),
                 1);
        QVERIFY(file.group().isEmpty());
        QFile::remove(path);
    }

    // A stored block with the configured group types is the user's; with other types the
    // configured scenes replace it.
    void takeOverByGroupTypes_data()
    {
        QTest::addColumn<int>("storedType1");
        QTest::addColumn<bool>("boTaken");
        QTest::newRow("same types") << 2 << true;
        QTest::newRow("type 3 instead of 2") << 3 << false;
    }
    void takeOverByGroupTypes()
    {
        QFETCH(int, storedType1);
        QFETCH(bool, boTaken);
        Stored stored;
        // Group 0 is left at the record's default, which has to equal the configured type 0 for
        // the "same types" row to be taken over.
        stored.m_ucaConfigAktorGruppe[1] = u8_t(storedType1);
        stored.m_ucaConfigAktorGruppe[2] = 6;
        stored.sLightsceneMemory[0].m_ucSzenenNummer = 5;
        // Group 1 alone and active, against 0x0107 in the configuration, so that group 0 tells
        // which side has won.
        stored.sLightsceneMemory[0].m_usConfigSzene = 0x0102;
        stored.sLightsceneMemory[0].m_usWertMemoObj[1] = 77;
        writeStored(stored);
        QLuSzenenAktorModel* pModel = configure(configRecord());
        QVERIFY(pModel);
        QCOMPARE(pModel->boIsAktorInScene(0, 0), !boTaken);
        // Both words contain group 1, so this holds for either row.
        QCOMPARE(pModel->boIsAktorInScene(0, 1), true);
        QCOMPARE(pModel->vGetSceneAktorValue(0, 1), QVariant(boTaken ? 77u : 128u));
        // What the file holds now: the block taken over, or the configured one in its place.
        QCOMPARE(int(fileRecord().sLightsceneMemory[0].m_usWertMemoObj[1]), boTaken ? 77 : 128);
        // Either way the file ends with type 2: the stored block already had it, or the
        // configuration replaced the stored 3.
        QCOMPARE(int(fileRecord().m_ucaConfigAktorGruppe[1]), 2);
    }

    // A new download over the user's block: the values, the groups and the active state are
    // the user's, the scene number and what the scene allows on the device (its state sent at
    // start, recording, editing its groups) the configuration's, whichever way they changed.
    void takeOverKeepsConfiguredNumberAndPermissions()
    {
        Stored stored;
        stored.m_ucaConfigAktorGruppe[1] = 2;
        stored.m_ucaConfigAktorGruppe[2] = 6;
        stored.sLightsceneMemory[0].m_ucSzenenNummer = 40;
        // Scene 0 has the permission bits 0x0E00 set in the stored block and clear in the
        // configuration, scene 1 the other way round. A merge that only sets bits, or only clears
        // them, fails in one of the two.
        stored.sLightsceneMemory[0].m_usConfigSzene = 0x4F02;
        stored.sLightsceneMemory[0].m_usWertMemoObj[1] = 77;
        stored.sLightsceneMemory[1].m_ucSzenenNummer = 41;
        stored.sLightsceneMemory[1].m_usConfigSzene = 0x0104;
        writeStored(stored);
        QLuSzenenAktorModel* pModel = configure(Record(cGui, cParentGui, 1)
                                                    .counts(2, 3)
                                                    .groupType(1, 2)
                                                    .groupType(2, 6)
                                                    .scene(0, 5, 0x0007)
                                                    .scene(1, 6, 0x0E01)
                                                    .value(0, 1, 128)
                                                    .bytes);
        QVERIFY(pModel);
        QCOMPARE(int(pModel->pGetLightsceneMemory(0)->m_ucSzenenNummer), 5);
        // 0x4F02 without 0x0E00 leaves 0x4102, and the configured 0x0007 has none of those bits to
        // add. Its group bits are not taken either.
        QCOMPARE(int(pModel->pGetLightsceneMemory(0)->m_usConfigSzene), 0x4102);
        QCOMPARE(int(pModel->pGetLightsceneMemory(1)->m_ucSzenenNummer), 6);
        // The stored 0x0104 plus 0x0E00 from the configured 0x0E01 gives 0x0F04.
        QCOMPARE(int(pModel->pGetLightsceneMemory(1)->m_usConfigSzene), 0x0F04);
        QCOMPARE(pModel->vGetSceneAktorValue(0, 1), QVariant(77u));
        QVERIFY(pModel->boIsSceneActive(0));
        QVERIFY(!pModel->boIsSceneRecordable(0));
        QVERIFY(!pModel->boIsSceneGroupListEnabled(0));
        QVERIFY(pModel->boIsSceneRecordable(1));
        QVERIFY(pModel->boIsSceneGroupListEnabled(1));
        // The configured word has group 0 and the stored one group 2; the stored membership
        // counts.
        QVERIFY(!pModel->boIsAktorInScene(1, 0));
        QVERIFY(pModel->boIsAktorInScene(1, 2));
    }

    void noBlockWritesTheConfiguration()
    {
        // init has removed the file, so creating the model is by itself enough to write the block,
        // without a change by the user.
        QVERIFY(configure(configRecord()));
        const Stored stored = fileRecord();
        QCOMPARE(int(stored.sLightsceneMemory[0].m_usConfigSzene), 0x0107);
        QCOMPARE(int(stored.sLightsceneMemory[0].m_usWertMemoObj[1]), 128);
        QCOMPARE(int(stored.m_ucaConfigAktorGruppe[2]), 6);
    }

    // With bit 0 of Config0 a first-time clear makes the configuration overwrite the block.
    void overwriteAtFirstStart_data()
    {
        QTest::addColumn<int>("config0");
        QTest::addColumn<bool>("boFirstTime");
        QTest::addColumn<int>("value");
        QTest::newRow("overwrite, first time") << 1 << true << 128;
        // The configuration bit alone is not enough, nor is the event alone in the next row; it
        // takes both to discard the user's 77.
        QTest::newRow("overwrite, no first time") << 1 << false << 77;
        QTest::newRow("no overwrite, first time") << 0 << true << 77;
    }
    void overwriteAtFirstStart()
    {
        QFETCH(int, config0);
        QFETCH(bool, boFirstTime);
        QFETCH(int, value);
        QVERIFY(configure(configRecord(2, u8_t(config0))));
        // The first run leaves a user's 77 in the file against the configured 128, so the second
        // run shows which of them was used.
        qobject_cast<QLuSzenenAktorModel*>(m_fx.model(cChannel))->setSceneAktorValue(0, 1, 77);
        restart();
        // The event is sent while the model does not exist yet, because the choice between block
        // and configuration is made in the configure call that follows.
        if (boFirstTime)
            QVERIFY(m_fx.process(QLuEvent(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_FIRST_TIME_CLEAR)));
        QLuSzenenAktorModel* pModel = configure(configRecord(2, u8_t(config0)));
        QVERIFY(pModel);
        QCOMPARE(pModel->vGetSceneAktorValue(0, 1), QVariant(uint(value)));
    }

    // Every change made on the device is in the file at once and survives a restart.
    void changesSurviveRestart()
    {
        QLuSzenenAktorModel* pModel = configure(configRecord());
        QVERIFY(pModel);
        pModel->setAktorInScene(1, 2, true);
        // Scene 1 is configured as 0x0001, so neither this bit of group 2 nor the active bit
        // checked below was set before the change.
        QVERIFY(fileRecord().sLightsceneMemory[1].m_usConfigSzene & 0x0004);
        pModel->setSceneActive(1, true);
        QVERIFY(fileRecord().sLightsceneMemory[1].m_usConfigSzene & 0x0100);
        pModel->setSceneAktorValue(1, 2, 21.5);
        // Group 2 has type 6, whose value is stored as a 16-bit float: 0x0C33 holds exponent 1 and
        // mantissa 1075, and 0.01 * 1075 * 2 = 21.5.
        QCOMPARE(int(fileRecord().sLightsceneMemory[1].m_usWertMemoObj[2]), 0x0C33);
        restart();
        pModel = configure(configRecord());
        QVERIFY(pModel);
        QVERIFY(pModel->boIsAktorInScene(1, 2));
        QVERIFY(pModel->boIsSceneActive(1));
        QCOMPARE(pModel->vGetSceneAktorValue(1, 2), QVariant(21.5));
    }

    // The old file's record reaches the model whose key it was stored under.
    void oldFileConverted()
    {
        Stored old;
        old.m_ucaConfigAktorGruppe[1] = 2;
        old.m_ucaConfigAktorGruppe[2] = 6;
        old.sLightsceneMemory[0].m_ucSzenenNummer = 5;
        old.sLightsceneMemory[0].m_usConfigSzene = 0x4103;
        old.sLightsceneMemory[0].m_usWertMemoObj[1] = 200;
        // init has already started the fixture with no file. It is stopped here so that the old
        // file exists before the next start.
        m_fx.tearDown();
        clearPersistentFile();
        QFile file(strGetPersistentPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written as raw bytes, since a QSettings object would write the current form and not the
        // old one.
        file.write("[persistent]\n" + v0Line(s_strKey.toLatin1(), v0Record(s_oldTypeName, oldStream(old))));
        file.close();
        m_fx.setUp();
        // Compared before configure: the conversion needs no model and must already have put the
        // record under the key.
        compareRecords(fileRecord(), old);
        QLuSzenenAktorModel* pModel = configure(configRecord());
        QVERIFY(pModel);
        QCOMPARE(pModel->vGetSceneAktorValue(0, 1), QVariant(200u));
        QVERIFY(pModel->boIsAktorInScene(0, 1));
        // The configured 0x0107 includes group 2 but the old 0x4103 does not, so this shows that
        // the converted block was taken over.
        QVERIFY(!pModel->boIsAktorInScene(0, 2));
    }

    void oldRecordCutShort()
    {
        Stored old = distinctRecord();
        QSettings settings(strGetPersistentPath() + QStringLiteral(".old"), QSettings::IniFormat);
        QByteArray stream = oldStream(old);
        // Drops the low byte of the last value, scene 9 and group 9. The first 238 of the 240
        // bytes are complete fields, so the lack shows only at the very end.
        stream.chop(1);
        QDataStream s(stream);
        const qint64 mark = LogCapture::mark();
        QVERIFY(!QLuSzenenAktorModel::convertOldPersistentData(s, settings, s_strKey));
        // A refused record must leave nothing behind, not even the fields that were read before
        // the cut.
        QVERIFY(!settings.childGroups().contains(s_strKey));
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError,
                                               QStringLiteral("QLuSzenenAktorModel::convertOldPersistentData")),
                 1);
        // The uncut stream goes into the same settings and key, which ties the refusal above to
        // the missing byte.
        QDataStream whole(oldStream(old));
        QVERIFY(QLuSzenenAktorModel::convertOldPersistentData(whole, settings, s_strKey));
        Stored read;
        QVERIFY(QLuSzenenAktorModel::readPersistentData(settings, s_strKey, read));
        compareRecords(read, old);
        QFile::remove(settings.fileName());
    }

    // The handler's block has the old stream's form; one of another size is refused.
    void blockChecks()
    {
        QLuSzenenAktorModel* pModel = configure(configRecord());
        QVERIFY(pModel);
        Stored same;
        same.m_ucaConfigAktorGruppe[1] = 2;
        same.m_ucaConfigAktorGruppe[2] = 6;
        // The scenes in this block are at their defaults and differ from the configured ones, yet
        // it is compatible because its group types match.
        QVERIFY(pModel->boPersistentDataCompatible(oldStream(same)));
        QVERIFY(!pModel->boPersistentDataCompatible(oldStream(same).left(100)));
        QByteArray cut = oldStream(same).left(100);
        const qint64 mark = LogCapture::mark();
        pModel->applyPersistentData(cut);
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError,
                                               QStringLiteral("QLuSzenenAktorModel::applyPersistentData")),
                 1);
        // The refused block has changed nothing: the configured value is still there.
        QCOMPARE(pModel->vGetSceneAktorValue(0, 1), QVariant(128u));
        // The group types decide, one byte each, also for groups beyond the count.
        same.m_ucaConfigAktorGruppe[9] = 1;
        QVERIFY(!pModel->boPersistentDataCompatible(oldStream(same)));
    }
};

QTEST_MAIN(TestSzenenAktorPersistent)
#include "tst_szenenaktorpersistent.moc"
