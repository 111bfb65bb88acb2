/*
 * Checks how settings are read from INI files, how broken files are repaired and how saves behave
 * when writing fails. Most tests write raw bytes into a temporary directory, run the settings
 * functions on them, and then compare the field, the log records, the file's text and its inode
 * with what is expected. Log checks take a mark first and count the records after it, so the
 * capture has to be installed before the first test. The tests that go through the shared settings
 * objects set the directory first, then reset the object so that the next access opens the file
 * there. Tests of failed writes hold a file size limit in an inner block and check the outcome
 * after it has ended.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "util/LuBasicTypes.h"
#include "util/LuSettings.h"

// Qt Test runs the private slots in the order they are declared here. A slot whose name ends in
// _data fills the table for the slot of the same name without the ending, which then runs once for
// each row. A renamed test therefore needs its table renamed with it.
class SettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void integerSetting_data();
    void integerSetting();
    void missingIntegerIsWritten();
    void numberSetByTheProgram_data();
    void numberSetByTheProgram();
    void secretIsNotShown();
    void listSetting_data();
    void listSetting();
    void absolutePath_data();
    void absolutePath();
    void settingsFileInDirectory();
    void repairThatCannotBeWritten_data();
    void repairThatCannotBeWritten();
    void hashLinesAreComments_data();
    void hashLinesAreComments();
    void brokenLines_data();
    void brokenLines();
    void linesTheReaderTakes_data();
    void linesTheReaderTakes();
    void olderBackupSurvivesFailedCopy_data();
    void olderBackupSurvivesFailedCopy();
    void unwrittenRepairIsHeld();
    void failedSaveLoggedOnce_data();
    void failedSaveLoggedOnce();
};

namespace {
const QString cGroup = QStringLiteral("Group");
const char* const cKey = "key";
// What the field holds before the read: the default that a refused value leaves.
const qlonglong cDefault = 7;

// The settings file as a user writes it: the value's text exactly as given.
QString writeFile(const QTemporaryDir& dir, const QByteArray& text)
{
    // The bytes go in past QSettings, so nothing is quoted or escaped on the way. The path is
    // returned even when the file could not be opened; a caller notices that by its later checks
    // of the value or the inode.
    const QString path = dir.path() + QStringLiteral("/Tavero.ini");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("[Group]\nkey=" + text + "\n");
    return path;
}

// An unreadable file and an empty one both give an empty array, so a comparison proves that the
// file exists only when the expected text is not empty.
QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The type of the local field selects the range that readSetting applies. The default 7 fits every
// type used here, and the result is widened to qlonglong so that 4294967295 from a u32_t and -128
// from a qint8 can share one table column.
template <typename T> qlonglong readAs(QSettings& s)
{
    T field = T(cDefault);
    readSetting(s, cKey, field);
    return qlonglong(field);
}

// The field of that type after the read of the group's key.
qlonglong readField(QSettings& s, const QString& type)
{
    // The key is looked up relative to the open group, and endGroup leaves the settings object as
    // the caller passed it. A type name that no branch knows ends the test program, so a typing
    // error in a table row cannot pass as a default.
    s.beginGroup(cGroup);
    qlonglong field = 0;
    if (type == QLatin1String("u8"))
        field = readAs<u8_t>(s);
    else if (type == QLatin1String("u16"))
        field = readAs<u16_t>(s);
    else if (type == QLatin1String("u32"))
        field = readAs<u32_t>(s);
    else if (type == QLatin1String("i8"))
        field = readAs<qint8>(s);
    else if (type == QLatin1String("i16"))
        field = readAs<i16_t>(s);
    else if (type == QLatin1String("i32"))
        field = readAs<i32_t>(s);
    else
        qFatal("no field type %s", qPrintable(type));
    s.endGroup();
    return field;
}

// The file's inode: the settings object saves a file by writing a new one and renaming it over
// the old, so a save gives it a new inode even when the text stays the same.
ino_t inode(const QString& path)
{
    // Zero stands for a failed stat. Two failures would compare as equal, so a caller that relies
    // on the inode alone has to check first that it is not zero.
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Builds the whole expected record. The 7 in it is the value of cDefault written out, so changing
// that constant means changing this text too, as well as the "7" expected for a missing key.
QString refusal(const QString& text, const QString& range)
{
    return QStringLiteral("INI-Error: key '%1' is no number of %2; [Group]; 7 used").arg(text, range);
}

// Replaces the whole content of the file. A failing check in here records the failure but returns
// only from this helper; the calling test goes on to its next statement.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), text.size());
}

// Folds the error flag into the text as "E " or "W ", so one list comparison covers the number of
// records, their order, their severity and their wording.
QStringList recordTexts(const QList<sSettingsFileRecord_t>& records)
{
    QStringList texts;
    for (const sSettingsFileRecord_t& record : records)
        texts << QString::fromLatin1(record.boError ? "E " : "W ") + record.strText;
    return texts;
}
} // namespace

// Qt Test calls this slot once before all tests, which puts the capture in place before the first
// mark is taken.
void SettingsTest::initTestCase()
{
    LogCapture::install();
}

void SettingsTest::integerSetting_data()
{
    // The column types must match what the rows stream in, since Qt Test checks them at run time:
    // hence the LL suffixes for qlonglong. A plain string literal such as "u16" is stored as a
    // QString.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("text");
    // The field after the read; a refused value leaves the default.
    QTest::addColumn<qlonglong>("expected");
    // The range the record names; empty when the value is taken.
    QTest::addColumn<QString>("refusedRange");
    const QString u8 = QStringLiteral("0..255");
    const QString u16 = QStringLiteral("0..65535");
    const QString u32 = QStringLiteral("0..4294967295");
    const QString i8 = QStringLiteral("-128..127");
    QTest::newRow("decimal") << "u16" << QByteArray("1234") << 1234LL << QString();
    // The base is not guessed from a leading zero: 010 gives 10, where C notation would give 8.
    QTest::newRow("decimal, leading zero is no octal") << "u8" << QByteArray("010") << 10LL << QString();
    QTest::newRow("decimal with plus") << "u8" << QByteArray("+9") << 9LL << QString();
    QTest::newRow("hex key") << "u32" << QByteArray("0x12345678") << 0x12345678LL << QString();
    QTest::newRow("hex, lower-case digits") << "u32" << QByteArray("0xdeadbeef") << 0xDEADBEEFLL << QString();
    QTest::newRow("hex, upper-case digits") << "u32" << QByteArray("0xDEADBEEF") << 0xDEADBEEFLL << QString();
    QTest::newRow("hex, upper-case X") << "u16" << QByteArray("0XaBcD") << 0xABCDLL << QString();
    QTest::newRow("hex mask") << "u8" << QByteArray("0x80") << 0x80LL << QString();
    QTest::newRow("u8 at its top") << "u8" << QByteArray("255") << 255LL << QString();
    QTest::newRow("u16 at its top") << "u16" << QByteArray("0xFFFF") << 65535LL << QString();
    QTest::newRow("u32 at its top") << "u32" << QByteArray("4294967295") << 4294967295LL << QString();
    QTest::newRow("i8 at its bottom") << "i8" << QByteArray("-128") << -128LL << QString();
    QTest::newRow("negative decimal, signed") << "i32" << QByteArray("-20000") << -20000LL << QString();
    // The sign stands before the 0x prefix and applies to the whole number: -0x10 is -16.
    QTest::newRow("negative hex, signed") << "i16" << QByteArray("-0x10") << -16LL << QString();
    // A plain cast would turn -1 into 255 here, and into 4294967295 in the u32 row. The range has
    // to be checked before the value is narrowed.
    QTest::newRow("negative for u8") << "u8" << QByteArray("-1") << cDefault << u8;
    QTest::newRow("negative for u32") << "u32" << QByteArray("-1") << cDefault << u32;
    // Cut to eight bits, 300 would become 44, a plausible value that nobody wrote. The row makes
    // sure that the default 7 is used instead.
    QTest::newRow("u8 out of range") << "u8" << QByteArray("300") << cDefault << u8;
    QTest::newRow("u8 out of range, hex") << "u8" << QByteArray("0x100") << cDefault << u8;
    QTest::newRow("u16 out of range") << "u16" << QByteArray("65536") << cDefault << u16;
    QTest::newRow("u32 out of range") << "u32" << QByteArray("4294967296") << cDefault << u32;
    QTest::newRow("u32 out of range, hex") << "u32" << QByteArray("0x123456789") << cDefault << u32;
    QTest::newRow("i8 out of range") << "i8" << QByteArray("200") << cDefault << i8;
    // This is above 18446744073709551615, the largest unsigned 64-bit number, so the conversion
    // itself fails before a range can be compared. The record still has to name the range of the
    // field.
    QTest::newRow("beyond any number") << "u32" << QByteArray("99999999999999999999") << cDefault << u32;
    QTest::newRow("garbage") << "u8" << QByteArray("abc") << cDefault << u8;
    QTest::newRow("trailing garbage") << "u16" << QByteArray("12abc") << cDefault << u16;
    QTest::newRow("hex digit in decimal") << "u16" << QByteArray("12f") << cDefault << u16;
    QTest::newRow("not a hex digit") << "u32" << QByteArray("0x12G4") << cDefault << u32;
    QTest::newRow("0x alone") << "u32" << QByteArray("0x") << cDefault << u32;
    QTest::newRow("two signs") << "i32" << QByteArray("--5") << cDefault << QStringLiteral("-2147483648..2147483647");
    QTest::newRow("fraction") << "u16" << QByteArray("1.5") << cDefault << u16;
    // QSettings splits an unquoted value at its commas and returns a list of two strings. It must
    // be refused, and the record must still show it as "1, 2", the way it stands in the file.
    QTest::newRow("list") << "u8" << QByteArray("1, 2") << cDefault << u8;
    // A key with nothing behind the '=' is present, not missing: it is refused with a record, and
    // the default is not written into the file.
    QTest::newRow("empty") << "u8" << QByteArray("") << cDefault << u8;
}

// The field takes what the file says in decimal or hexadecimal within its type's range;
// anything else is refused with a record, and the field keeps its default. Either way the
// file keeps what the user wrote.
void SettingsTest::integerSetting()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, text);
    QFETCH(qlonglong, expected);
    QFETCH(QString, refusedRange);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = writeFile(dir, text);
    const QByteArray before = fileText(path);
    const qint64 mark = LogCapture::mark();
    {
        // The object lives only in this block, and sync would write any change it holds. The file
        // is compared afterwards, when nothing is left that could still alter it.
        QSettings s(path, QSettings::IniFormat);
        QCOMPARE(readField(s, type), expected);
        s.sync();
    }
    // Counting by the common start finds refusals with any wording. Together with the exact match
    // below it shows that there is one record and that it is the right one; the exact match alone
    // would miss a second, different record.
    const int refusals =
        LogCapture::countStartingWith(mark, enLogItemConfig, enLogModeError, QStringLiteral("INI-Error: key "));
    if (refusedRange.isEmpty()) {
        QCOMPARE(refusals, 0);
    } else {
        QCOMPARE(refusals, 1);
        QCOMPARE(
            LogCapture::count(mark, enLogItemConfig, enLogModeError, refusal(QString::fromLatin1(text), refusedRange)),
            1);
    }
    // The comparison is byte for byte, so a hexadecimal mask such as 0x80 must not come back as
    // 128.
    QCOMPARE(fileText(path), before);
}

// A key that is not there takes the default, which is added to the file.
void SettingsTest::missingIntegerIsWritten()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // No file is created at this path, so the read starts from nothing at all.
    const QString path = dir.path() + QStringLiteral("/Tavero.ini");
    const qint64 mark = LogCapture::mark();
    {
        // Leaving the block destroys the object, which saves the default it was given. The second
        // object below then finds it as the text "7".
        QSettings s(path, QSettings::IniFormat);
        QCOMPARE(readField(s, QStringLiteral("u32")), cDefault);
    }
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemConfig, enLogModeError, QStringLiteral("INI-Error:")), 0);
    QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("Group/key")).toString(), QStringLiteral("7"));
}

void SettingsTest::numberSetByTheProgram_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qlonglong>("expected");
    QTest::newRow("in range") << QVariant(200) << 200LL;
    QTest::newRow("unsigned in range") << QVariant(200u) << 200LL;
    QTest::newRow("out of range") << QVariant(300) << cDefault;
    QTest::newRow("negative") << QVariant(-1) << cDefault;
    // A bool would convert to the number 1 without complaint, so its type has to be looked at: the
    // field must end as 7, not 1.
    QTest::newRow("flag") << QVariant(true) << cDefault;
}

// A value the program set before the file was written is a number of its own, held to the
// same range.
void SettingsTest::numberSetByTheProgram()
{
    QFETCH(QVariant, value);
    QFETCH(qlonglong, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSettings s(dir.path() + QStringLiteral("/Tavero.ini"), QSettings::IniFormat);
    // The value is read back through the same object before any save, so it arrives as the
    // QVariant set here, an int, unsigned int or bool, and not as text from a file. This takes a
    // different way through the read than the integer table does.
    s.setValue(QStringLiteral("Group/key"), value);
    QCOMPARE(readField(s, QStringLiteral("u8")), expected);
}

// The record of a refused key names the key, its group and the file, but neither what the
// file holds nor the key in use.
void SettingsTest::secretIsNotShown()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The value has ten hexadecimal digits, that is more than 32 bits, so a u32_t cannot take it
    // and the refusal is certain.
    const QString path = writeFile(dir, "0x1234567890");
    const qint64 mark = LogCapture::mark();
    u32_t key = 0x5A5A5A5A;
    {
        QSettings s(path, QSettings::IniFormat);
        s.beginGroup(cGroup);
        readSecretSetting(s, cKey, key);
        s.endGroup();
    }
    // The refused read leaves the variable as it was before the call.
    QCOMPARE(key, u32_t(0x5A5A5A5A));
    QCOMPARE(
        LogCapture::count(mark, enLogItemConfig, enLogModeError,
                          QStringLiteral("INI-Error: key is no number of 0..4294967295; [Group] in '%1'; a secret: its "
                                         "value is not shown")
                              .arg(path)),
        1);
    // Goes through the records of every kind since the mark, not just the expected one. It looks
    // for the digits of the file's value and for the key in use in decimal, 1515870810, which is
    // how a number formatted by default would appear.
    for (const QLuBasicLogger& record : LogCapture::since(mark)) {
        QVERIFY2(!record.text().contains(QLatin1String("1234567890"), Qt::CaseInsensitive), qPrintable(record.text()));
        QVERIFY2(!record.text().contains(QString::number(0x5A5A5A5A)), qPrintable(record.text()));
    }
    // The file still holds the value as the user wrote it, so a refused key can be corrected by
    // hand.
    QVERIFY(fileText(path).contains("key=0x1234567890"));
}

void SettingsTest::listSetting_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected");
    // The settings object writes an empty list as an invalid value.
    QTest::newRow("empty list") << QByteArray("@Invalid()") << QStringList();
    // Without a comma QSettings returns a plain string rather than a list, and the read has to
    // make a list of one entry from it.
    QTest::newRow("one entry") << QByteArray("a") << QStringList{QStringLiteral("a")};
    QTest::newRow("two entries") << QByteArray("a, b") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
}

// A list is read as the file holds it, not as the default, and writing it back leaves the file
// unsaved.
void SettingsTest::listSetting()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = writeFile(dir, text);
    // Taken after the file is written and before the settings object exists, so that any later
    // change can come only from that object's save.
    const ino_t before = inode(path);
    QVERIFY(before != 0);
    // The field starts with an entry that is in none of the rows. With an empty start, the
    // empty-list row would pass even if the read did nothing.
    QStringList field{QStringLiteral("default")};
    {
        QSettings s(path, QSettings::IniFormat);
        s.beginGroup(cGroup);
        readSetting(s, cKey, field);
        writeSetting(s, QLatin1String(cKey), field);
        s.endGroup();
    }
    QCOMPARE(field, expected);
    // Writing back an equal list must not mark the settings as changed. If it did, the object
    // would save when the block ends and the file would have a new inode although its text might
    // look the same.
    QCOMPARE(inode(path), before);
}

void SettingsTest::absolutePath_data()
{
    // The expected paths are built by cutting the application's directory at its last slash: from
    // /a/b/c the parent is /a/b and the grandparent /a. Relative paths are thus expected to start
    // from where the program lies, not from the directory it was started in.
    const QString dir = QCoreApplication::applicationDirPath();
    const QString parent = dir.left(dir.lastIndexOf(QLatin1Char('/')));
    const QString grandParent = parent.left(parent.lastIndexOf(QLatin1Char('/')));
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // A path that begins with ":/" names a Qt resource and must pass through unchanged; taken as
    // relative, it would get the application's directory in front.
    QTest::newRow("resource") << ":/icons/index.xml"
                              << ":/icons/index.xml";
    QTest::newRow("absolute") << "/cfg/log.lst"
                              << "/cfg/log.lst";
    QTest::newRow("dot") << "./log.lst" << dir + "/log.lst";
    QTest::newRow("up one") << "../cfg/log.lst" << parent + "/cfg/log.lst";
    QTest::newRow("up two") << "../../log.lst" << grandParent + "/log.lst";
    QTest::newRow("plain") << "cfg/log.lst" << dir + "/cfg/log.lst";
}

void SettingsTest::absolutePath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(strGetAbsolutePath(path), expected);
}

void SettingsTest::settingsFileInDirectory()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The path is set before the reset, because the object is created on the next access and takes
    // its file from the path valid then.
    setIniPath(dir.path());
    resetIniSettings();
    QCOMPARE(strGetIniPath(), dir.path() + "/Tavero.ini");
    pGetIniSettings()->setValue(QStringLiteral("Group/key"), 7);
    pGetIniSettings()->sync();
    // A second object on the same path shows that the value reached the place where the file is
    // expected, not just the memory of the first one.
    QCOMPARE(QSettings(dir.path() + "/Tavero.ini", QSettings::IniFormat).value("Group/key").toInt(), 7);
    // The same object until it is dropped.
    QCOMPARE(pGetIniSettings(), pGetIniSettings());
    // Dropped while the temporary directory still exists. Otherwise the shared object would
    // outlive its file and be met by a later test.
    resetIniSettings();
}

void SettingsTest::repairThatCannotBeWritten_data()
{
    // Both kinds of settings file go through the same check. In both rows the sound part is longer
    // than the 16 bytes the test allows, so that writing it must fail.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("sound");
    QTest::newRow("settings file") << QStringLiteral("Tavero.ini")
                                   << QByteArray("[Application]\nboUseI2c=false\nstrErrorLang=en_GB\n"
                                                 "[LogHandler]\ni8LogMode=5\n");
    QTest::newRow("persistent-data file")
        << QStringLiteral("TaveroPersistentData.ini")
        << QByteArray("[SystemSettings]\nVERSION=1\nu8BacklightValueDay=77\nu8BacklightValueNight=33\n"
                      "boSoundOn=true\n");
}

// A broken file on a full file system: its sound part cannot be written, so the file stays as
// it was, no backup takes its place, and one record says why. With room again the next check
// repairs it, and the values below the broken line stay.
void SettingsTest::repairThatCannotBeWritten()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, sound);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    const QString backup = strBrokenBackupPath(path);
    // Read as it stands, the quote left open would take every line below with it.
    const QByteArray original = "\x01\x02 \"garbled\n" + sound;
    writeText(path, original);
    // An older backup of an earlier broken file stays while no newer one can be made.
    writeText(backup, "older backup\n");

    QList<sSettingsFileRecord_t> records;
    bool boLimited = false;
    {
        // The limit holds until the end of the block. Even the sound lines alone exceed it, so the
        // repair fails at its first step, before a backup is attempted.
        const FileSizeLimit limit(16);
        boLimited = limit.boSet();
        records = checkSettingsFile(path);
    }
    // Had the limit not been set, the repair would simply have succeeded, so this is checked
    // before the results are judged.
    QVERIFY(boLimited);
    QCOMPARE(recordTexts(records),
             (QStringList{QStringLiteral("E ERROR: '%1' line 1 cannot be read (control character)").arg(path),
                          QStringLiteral("E ERROR: '%1' cannot be repaired, its sound lines cannot be written (File "
                                         "too large): left as it is")
                              .arg(path)}));
    QCOMPARE(fileText(path), original);
    QCOMPARE(fileText(backup), QByteArray("older backup\n"));
    // The half-written temporary file is gone with it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{name, name + ".broken-backup"}));

    // The same call without the limit. The first record repeats because the line is still broken;
    // the second now tells of the backup instead of the failure.
    records = checkSettingsFile(path);
    QCOMPARE(recordTexts(records),
             (QStringList{QStringLiteral("E ERROR: '%1' line 1 cannot be read (control character)").arg(path),
                          QStringLiteral("E ERROR: '%1' kept as '%2'; its sound lines stay, every other key takes "
                                         "its default")
                              .arg(path, backup)}));
    // What remains is exactly the text below the first line, and the backup holds the complete
    // broken file in place of the older one. A further check then finds nothing to report, so a
    // repair is not repeated at every start.
    QCOMPARE(fileText(path), sound);
    QCOMPARE(fileText(backup), original);
    QVERIFY(checkSettingsFile(path).isEmpty());
}

void SettingsTest::hashLinesAreComments_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("on top") << QByteArray("# written by the installer\n[Group]\nkey=1\n");
    QTest::newRow("commented-out key") << QByteArray("[Group]\n#key=5\nkey=1\n");
    // The quote inside the comment has no partner. If it counted, the line would be reported as a
    // quote left open.
    QTest::newRow("indented, with a quote") << QByteArray("[Group]\n  \t# the \"panel\nkey=1\n");
    QTest::newRow("beside a ; comment") << QByteArray("; one kind\n# the other\n[Group]\nkey=1\n#\n");
}

// Installers write comments with "#" as well as ";": neither is a broken line, and the settings
// object takes neither for a key or a fault.
void SettingsTest::hashLinesAreComments()
{
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Tavero.ini"));
    writeText(path, text);
    // No records are expected, and the directory listing below shows that neither a backup nor a
    // temporary file was made.
    QCOMPARE(recordTexts(checkSettingsFile(path)), QStringList());
    QVERIFY(!QFile::exists(strBrokenBackupPath(path)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Tavero.ini")});

    QSettings s(path, QSettings::IniFormat);
    // A commented-out "#key=5" that was taken for a key would show up here as a second entry.
    QCOMPARE(s.allKeys(), QStringList{QStringLiteral("Group/key")});
    QCOMPARE(s.value(QStringLiteral("Group/key")).toInt(), 1);
    s.setValue(QStringLiteral("Group/other"), 2);
    s.sync();
    // The status is read after the save, so it covers the reading of the file with its comments as
    // well as the writing of the new key.
    QCOMPARE(s.status(), QSettings::NoError);
    QCOMPARE(QSettings(path, QSettings::IniFormat).allKeys(),
             (QStringList{QStringLiteral("Group/key"), QStringLiteral("Group/other")}));
}

void SettingsTest::brokenLines_data()
{
    QTest::addColumn<QByteArray>("text");
    // The records, "<path>" for the file's path; none for a sound file, which stays as it is.
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QByteArray>("kept");
    // Line numbers start at 1 and count every line of the file, including comments, blank lines
    // and group headers.
    const auto line = [](int number, const char* why) {
        return QStringLiteral("E ERROR: '<path>' line %1 cannot be read (%2)").arg(number).arg(QLatin1String(why));
    };
    const QString keptRecord = QStringLiteral(
        "E ERROR: '<path>' kept as '<path>.broken-backup'; its sound lines stay, every other key takes its "
        "default");

    // The last column stays empty for sound files because the test returns before it compares the
    // repaired text.
    QTest::newRow("sound") << QByteArray("; note\n[Group]\nkey=1\n\n  \nother = a b\n") << QStringList()
                           << QByteArray();
    QTest::newRow("sound, CR LF and no end after the last line")
        << QByteArray("[Group]\r\nkey=1\r\nother=\"a;b\"") << QStringList() << QByteArray();
    // The file holds two backslashes at the end of the line. They form one escaped backslash, so
    // the line does not continue; a check that looked just at the last byte would drop it.
    QTest::newRow("sound, escaped backslash at the end")
        << QByteArray("[Group]\nkey=a\\\\\n") << QStringList() << QByteArray();
    QTest::newRow("sound, escaped quote") << QByteArray("[Group]\nkey=a\\\"b\n") << QStringList() << QByteArray();
    QTest::newRow("sound, UTF-8 text") << QByteArray("[Group]\nkey=Gr\xc3\xbc\xc3\x9f\xe6\x96\x87\n") << QStringList()
                                       << QByteArray();
    QTest::newRow("control character") << QByteArray("[Group]\nkey=a\x01b\nother=2\n")
                                       << QStringList{line(2, "control character"), keptRecord}
                                       << QByteArray("[Group]\nother=2\n");
    QTest::newRow("control character behind a backslash")
        << QByteArray("[Group]\nkey=a\\\x02\nother=2\n") << QStringList{line(2, "control character"), keptRecord}
        << QByteArray("[Group]\nother=2\n");
    QTest::newRow("not UTF-8") << QByteArray("[Group]\nkey=\xff\xfe\nother=2\n")
                               << QStringList{line(2, "not UTF-8"), keptRecord} << QByteArray("[Group]\nother=2\n");
    // The byte 0xC3 opens a two-byte UTF-8 character, but the line ends where the second byte
    // should be.
    QTest::newRow("UTF-8 cut short") << QByteArray("[Group]\nother=2\nkey=Gr\xc3\n")
                                     << QStringList{line(3, "not UTF-8"), keptRecord}
                                     << QByteArray("[Group]\nother=2\n");
    // Only the header is dropped. The key below it is a sound line by itself and stays, though it
    // now belongs to no group.
    QTest::newRow("group header without ']'")
        << QByteArray("[Group\nkey=1\n") << QStringList{line(1, "group header without ']'"), keptRecord}
        << QByteArray("key=1\n");
    // A single backslash before the line end makes QSettings join the next line to the value,
    // which would swallow other=2. Dropping the line that ends in it saves the one below.
    QTest::newRow("continued on the next line")
        << QByteArray("[Group]\nkey=a\\\nother=2\n") << QStringList{line(2, "continued on the next line"), keptRecord}
        << QByteArray("[Group]\nother=2\n");
    QTest::newRow("quote left open") << QByteArray("[Group]\nkey=\"a\nother=2\n")
                                     << QStringList{line(2, "quote left open"), keptRecord}
                                     << QByteArray("[Group]\nother=2\n");
    // A repaired file is written with plain LF ends even if it came with CR LF. A sound file keeps
    // its own line ends, since it is not written at all.
    QTest::newRow("no '='") << QByteArray("[Group]\r\nkey\r\nother=2\r\n") << QStringList{line(2, "no '='"), keptRecord}
                            << QByteArray("[Group]\nother=2\n");
    QTest::newRow("no key before '='") << QByteArray("[Group]\n  =1\nother=2\n")
                                       << QStringList{line(2, "no key before '='"), keptRecord}
                                       << QByteArray("[Group]\nother=2\n");
    QTest::newRow("quote left open behind a group header")
        << QByteArray("[Group] \"x\nkey=1\n") << QStringList{line(1, "quote left open"), keptRecord}
        << QByteArray("key=1\n");
    // The ';' starts the comment before the ']' is reached, so the bracket does not close the
    // header.
    QTest::newRow("group header whose ']' is in a comment")
        << QByteArray("[Group ; x]\nkey=1\n") << QStringList{line(1, "group header without ']'"), keptRecord}
        << QByteArray("key=1\n");
    // The byte-order mark is no part of the first line's text: the header behind it counts as
    // sound. The repaired file no longer has the mark.
    QTest::newRow("byte-order mark, then a broken line")
        << QByteArray("\xef\xbb\xbf[Group]\nkey\nother=2\n") << QStringList{line(2, "no '='"), keptRecord}
        << QByteArray("[Group]\nother=2\n");
    QTest::newRow("two broken lines, a comment")
        << QByteArray("# installer\n[Group]\nkey\nother=2\n\"\n")
        << QStringList{line(3, "no '='"), QStringLiteral("E ERROR: '<path>': 2 lines cannot be read and are dropped"),
                       keptRecord}
        << QByteArray("[Group]\nother=2\n");
}

// Each kind of line that the settings object would misread is dropped, with the number of the
// first; the sound lines stay, and a sound file is only read, not written again.
void SettingsTest::brokenLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, records);
    QFETCH(QByteArray, kept);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Tavero.ini"));
    writeText(path, text);
    const ino_t before = inode(path);
    QStringList expected;
    // Each record is copied because replace changes the string in place. It replaces all
    // occurrences, which the backup record needs, as it holds the path twice.
    for (QString record : records)
        expected << record.replace(QStringLiteral("<path>"), path);
    QCOMPARE(recordTexts(checkSettingsFile(path)), expected);
    // For a sound file the unchanged inode is the stronger proof: equal text alone would also
    // result from writing the same bytes again.
    if (records.isEmpty()) {
        QCOMPARE(fileText(path), text);
        QCOMPARE(inode(path), before);
        QVERIFY(!QFile::exists(strBrokenBackupPath(path)));
        return;
    }
    QCOMPARE(fileText(path), kept);
    // The backup is the broken file byte for byte, so whatever the repair dropped can still be
    // found there.
    QCOMPARE(fileText(strBrokenBackupPath(path)), text);
    QVERIFY(checkSettingsFile(path).isEmpty());
}

void SettingsTest::linesTheReaderTakes_data()
{
    // Each holds "key" = 1 and "other" = 2 in [Group], as installers and editors write them.
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("comment behind the group header") << QByteArray("[Group] ; from the installer\nkey=1\nother=2\n");
    QTest::newRow("comment behind the group header, no blank") << QByteArray("[Group];x\nkey=1\nother=2\n");
    QTest::newRow("quote in a comment behind the group header")
        << QByteArray("[Group] ; the \"installer\nkey=1\nother=2\n");
    QTest::newRow("quote in a comment behind a value") << QByteArray("[Group]\nkey=1 ; the \"one\nother=2\n");
    // The backslash ends a comment, not a value, so it must not count as a continuation. Otherwise
    // the check would drop a line that reads correctly.
    QTest::newRow("comment behind a value ends in a backslash") << QByteArray("[Group]\nkey=1 ; in C:\\\nother=2\n");
    // The blank behind the 2 is trimmed as well; the test compares the value with "2" exactly.
    QTest::newRow("blanks and tabs around '='") << QByteArray("[Group]\nkey = 1\nother\t=\t2 \n");
    QTest::newRow("indented lines") << QByteArray("  [Group]\n\tkey=1\n   other=2\n  ; note\n");
    QTest::newRow("blanks inside the group header") << QByteArray("[ Group ]\nkey=1\nother=2\n");
    QTest::newRow("quoted ';'") << QByteArray("[Group]\nkey=\"1\"\nnote=\"a;b\"\nother=2\n");
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf[Group]\nkey=1\nother=2\n");
    QTest::newRow("CR LF") << QByteArray("[Group]\r\nkey=1\r\nother=2\r\n");
    // A carriage return alone ends a line too. If it did not, the whole file would be one line and
    // no key would be found.
    QTest::newRow("CR alone") << QByteArray("[Group]\rkey=1\rother=2\r");
    QTest::newRow("byte-order mark, CR LF, a comment on top")
        << QByteArray("\xef\xbb\xbf; installer\r\n[Group] ; ours\r\nkey\t= 1\r\nother=2");
}

// Every line that the settings object reads as it stands is sound: the file is only read, not
// written again, and it holds what the user wrote.
void SettingsTest::linesTheReaderTakes()
{
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("TaveroPersistentData.ini"));
    writeText(path, text);
    const ino_t before = inode(path);
    QCOMPARE(recordTexts(checkSettingsFile(path)), QStringList());
    QCOMPARE(fileText(path), text);
    QCOMPARE(inode(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("TaveroPersistentData.ini")});
    // The file is read by QSettings itself, so the check's idea of a sound line is held against
    // what the reader really makes of it. Comparing as text also shows that a comment behind the
    // value has not become part of it.
    const QSettings s(path, QSettings::IniFormat);
    QCOMPARE(s.status(), QSettings::NoError);
    QCOMPARE(s.value(QStringLiteral("Group/key")).toString(), QStringLiteral("1"));
    QCOMPARE(s.value(QStringLiteral("Group/other")).toString(), QStringLiteral("2"));
}

void SettingsTest::olderBackupSurvivesFailedCopy_data()
{
    QTest::addColumn<bool>("boRepair");
    // Both ways to a backup are covered: the repair, which makes one before it replaces the file,
    // and boKeepCheckedFile called directly on a file whose lines are sound.
    QTest::newRow("repair of a broken line") << true;
    QTest::newRow("a block refused") << false;
}

// On a nearly full file system, where the file's sound lines fit but a copy of the whole file
// does not: the older backup stays until a newer one is whole, and so does the file.
void SettingsTest::olderBackupSurvivesFailedCopy()
{
    QFETCH(bool, boRepair);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = QStringLiteral("TaveroPersistentData.ini");
    const QString path = dir.filePath(name);
    const QString backup = strBrokenBackupPath(path);
    const QByteArray sound("[Group]\nkey=1\n");
    // The first byte decides the case: a control character breaks the long line, a ';' makes it a
    // comment. The whole file has 216 bytes and the sound lines have 14, so with the limit of 64
    // the repaired text fits and the copy does not.
    const QByteArray original = (boRepair ? "\x01" : ";") + QByteArray(200, 'x') + "\n" + sound;
    writeText(path, original);
    writeText(backup, "older backup\n");

    QList<sSettingsFileRecord_t> records;
    bool boLimited = false;
    // Starts as true, so the later check passes only if the call really returned false.
    bool boKept = true;
    {
        const FileSizeLimit limit(64);
        boLimited = limit.boSet();
        if (boRepair)
            records = checkSettingsFile(path);
        else
            boKept = boKeepCheckedFile(path);
    }
    QVERIFY(boLimited);
    if (boRepair)
        QCOMPARE(
            recordTexts(records),
            (QStringList{QStringLiteral("E ERROR: '%1' line 1 cannot be read (control character)").arg(path),
                         QStringLiteral("E ERROR: '%1' cannot be kept as '%2': left as it is").arg(path, backup)}));
    else
        QVERIFY(!boKept);
    QCOMPARE(fileText(backup), QByteArray("older backup\n"));
    QCOMPARE(fileText(path), original);
    // A copy broken off halfway must be gone, and must not have been written over the older
    // backup, which is compared above.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{name, name + ".broken-backup"}));

    // With room the newer backup takes the older one's place.
    if (boRepair)
        QVERIFY(!checkSettingsFile(path).isEmpty());
    else
        QVERIFY(boKeepCheckedFile(path));
    // Holds in both cases: the newer backup is the complete file, with its long first line.
    QCOMPARE(fileText(backup), original);
}

// A broken persistent-data file whose repair cannot be written: the settings object reads
// what the repair would leave, not the file, whose open quote would swallow the block; what the
// program writes waits in memory, and nothing reaches the file, until a save can write the
// repair first. Then the values are all there.
void SettingsTest::unwrittenRepairIsHeld()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder is set first and the object dropped after it, so the access below opens the file
    // in this directory and checks it while the limit is in force.
    setPersistentFolder(dir.path());
    resetPersistentSettings();
    const QString path = strGetPersistentPath();
    const QString backup = strBrokenBackupPath(path);
    // The broken line makes the file larger than the limit below, its sound lines are not.
    const QByteArray original = "[SystemSettings]\nstrNote=\"left open " + QByteArray(200, 'x')
        + "\nVERSION=1\nu8BacklightValueDay=77\ni32ScreenSaverDelay=123000\n[Other]\nkey=1\n";
    writeText(path, original);
    const qint64 mark = LogCapture::mark();
    bool boLimited = false;
    QString why;
    {
        const FileSizeLimit limit(128);
        boLimited = limit.boSet();
        QSettings& s = *pGetPersistentSettings();
        // These values stand below the open quote. Finding them shows that the object works on the
        // repaired text; the broken key itself is absent.
        QCOMPARE(s.value(QStringLiteral("SystemSettings/VERSION")).toInt(), 1);
        QCOMPARE(s.value(QStringLiteral("SystemSettings/u8BacklightValueDay")).toInt(), 77);
        QVERIFY(!s.contains(QStringLiteral("SystemSettings/strNote")));
        // One key added and one group removed: both kinds of change have to wait in memory and
        // take effect with the later save.
        s.setValue(QStringLiteral("SystemSettings/boSoundOn"), false);
        s.remove(QStringLiteral("Other"));
        why = strSyncPersistentSettings();
        // QSettings posts itself an UpdateRequest event after a change and saves when it arrives.
        // No event loop runs here, so the event is delivered by hand to show that this save is
        // held back too.
        QCoreApplication::sendPostedEvents(pGetPersistentSettings(), QEvent::UpdateRequest);
    }
    QVERIFY(boLimited);
    QCOMPARE(why, QStringLiteral("held in memory until its repair can be written"));
    QCOMPARE(fileText(path), original);
    QVERIFY(!QFile::exists(backup));
    // One record although two saves were tried, the explicit one and the object's own.
    QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeError,
                               QStringLiteral("PersistentSettings: ERROR: '%1' is read as its repair would leave it; "
                                              "nothing is saved to it until the repair can be written")
                                   .arg(path)),
             1);

    // An empty reason means that the save went through. It first makes the backup and the repair,
    // and then adds the held changes.
    QCOMPARE(strSyncPersistentSettings(), QString());
    QCOMPARE(fileText(backup), original);
    const QSettings repaired(path, QSettings::IniFormat);
    // allKeys returns the keys sorted, with capitals before small letters, so the order here is
    // not that of the file. The broken key and the removed group are both gone.
    QCOMPARE(repaired.allKeys(),
             (QStringList{QStringLiteral("SystemSettings/VERSION"), QStringLiteral("SystemSettings/boSoundOn"),
                          QStringLiteral("SystemSettings/i32ScreenSaverDelay"),
                          QStringLiteral("SystemSettings/u8BacklightValueDay")}));
    QCOMPARE(repaired.value(QStringLiteral("SystemSettings/u8BacklightValueDay")).toInt(), 77);
    QCOMPARE(repaired.value(QStringLiteral("SystemSettings/i32ScreenSaverDelay")).toInt(), 123000);
    QCOMPARE(repaired.value(QStringLiteral("SystemSettings/boSoundOn")).toBool(), false);
    // The shared object is still the one from before the repair and has to go on serving the same
    // values.
    QCOMPARE(pGetPersistentSettings()->value(QStringLiteral("SystemSettings/u8BacklightValueDay")).toInt(), 77);
    // Drops the object before its directory is deleted, so that nothing of this test is left for
    // later ones.
    resetPersistentSettings();
    setPersistentFolder(QString());
}

void SettingsTest::failedSaveLoggedOnce_data()
{
    // A save can be started by the application's call or by the settings object's own event; both
    // must lead to the same single record.
    QTest::addColumn<bool>("boOwnSave");
    QTest::newRow("the application's save") << false;
    QTest::newRow("the settings object's own save") << true;
}

// A save that fails leaves the file as it was and says so once, with the file's path.
void SettingsTest::failedSaveLoggedOnce()
{
    QFETCH(bool, boOwnSave);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Tavero.ini"));
    const QByteArray original("[Group]\nkey=1\n");
    writeText(path, original);
    setIniPath(dir.path());
    resetIniSettings();
    QSettings& s = *pGetIniSettings();
    // Reads the file while there is still no limit, so the failures below come from saving and not
    // from loading.
    QCOMPARE(s.value(QStringLiteral("Group/key")).toInt(), 1);
    const qint64 mark = LogCapture::mark();
    bool boLimited = false;
    {
        const FileSizeLimit limit(8);
        boLimited = limit.boSet();
        // Each round adds a new key, so there is something to save every time and three saves fail
        // in a row. One record is expected for all three, with no repeat for each attempt.
        for (int i = 0; i < 3; ++i) {
            s.setValue(QStringLiteral("Group/key%1").arg(i), QString(64, QLatin1Char('x')));
            // Without a running event loop the posted save would not be delivered by itself.
            if (boOwnSave)
                QCoreApplication::sendPostedEvents(&s, QEvent::UpdateRequest);
            else
                syncIniSettings();
        }
    }
    QVERIFY(boLimited);
    QCOMPARE(LogCapture::count(mark, enLogItemConfig, enLogModeError,
                               QStringLiteral("ERROR: settings not saved to '%1' (access error)").arg(path)),
             1);
    // A failed save must not leave a shortened file: the 14 bytes are still there although the
    // limit was 8.
    QCOMPARE(fileText(path), original);
    // With room again the changes are saved.
    syncIniSettings();
    // The key of the last failed round arrives with all its 64 characters, so a failed save does
    // not discard the change but keeps it for the next one.
    QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("Group/key2")).toString().size(), 64);
    resetIniSettings();
}

// Sets up a QCoreApplication without a display. The application's directory path and the delivery
// of posted events both need it. The moc file is included below because the class with Q_OBJECT is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
