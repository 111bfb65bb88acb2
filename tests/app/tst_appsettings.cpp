/*
 * Checks how the application's settings are loaded from an ini file, what the load writes back,
 * and how the path of the persistent data follows from them. A test puts keys into a fresh
 * temporary folder with writeGroup(), lets QLuApplication read them, then compares the values in
 * memory and, through readBack(), those in the file. The loaded configuration and the paths belong
 * to the process, not to the test object, so values from one test are still there in the next. For
 * that reason init() redirects the ini path before each test and data row, and cleanupTestCase()
 * puts the paths back.
 */
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "LuApplication.h"
#include "util/LuSettings.h"

namespace {
// The configuration number that each read of configNumber follows.
const int cConfigNoBefore = 2;
} // namespace

// The [Application] group read from a settings file that each test writes first.
class TestAppSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    // Qt Test runs the slots in the order of their declaration, so this one has to stay ahead of
    // the other tests.
    void emptyFileGetsDefaults();
    void restartCounterCountsUp();
    void configNumber_data();
    void configNumber();
    void persistentFolderFollowsSetting_data();
    void persistentFolderFollowsSetting();
    void staticConfigPersistentFile_data();
    void staticConfigPersistentFile();

private:
    // init() hands over only the folder, so this name must be the one the program itself opens
    // there.
    QString iniFile() const { return m_dir->path() + QStringLiteral("/Tavero.ini"); }
    void writeGroup(const QVariantMap& keys);
    QSettings* readBack();

    QString m_oldIniDir;
    QScopedPointer<QTemporaryDir> m_dir;
    // Owns what readBack() returns. Declared after m_dir, so it is destroyed while the folder
    // still exists.
    QScopedPointer<QSettings> m_readBack;
};

void TestAppSettings::initTestCase()
{
    const QString path = strGetIniPath();
    // Keeps the folder without the file name, because setIniPath() takes a folder.
    m_oldIniDir = path.left(path.lastIndexOf(QLatin1Char('/')));
}

void TestAppSettings::init()
{
    // The reader goes first, since replacing m_dir deletes the folder its file lies in.
    m_readBack.reset();
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    setIniPath(m_dir->path());
    resetIniSettings();
}

void TestAppSettings::cleanupTestCase()
{
    m_readBack.reset();
    setIniPath(m_oldIniDir);
    resetIniSettings();
    setPersistentFolder(QString());
}

// Merges the keys into the file: keys written earlier and not named here keep their values.
void TestAppSettings::writeGroup(const QVariantMap& keys)
{
    resetIniSettings();
    {
        // The inner block ends the life of this object, and its destructor writes the pending keys
        // to disk before a test reads them.
        QSettings s(iniFile(), QSettings::IniFormat);
        s.beginGroup(QStringLiteral("Application"));
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            s.setValue(it.key(), it.value());
        s.endGroup();
    }
}

QSettings* TestAppSettings::readBack()
{
    // Brings the program's pending changes into the file before a second object opens it.
    pGetIniSettings()->sync();
    m_readBack.reset(new QSettings(iniFile(), QSettings::IniFormat));
    // The group stays open, so callers use bare key names. The returned pointer is valid only
    // until the next call.
    m_readBack->beginGroup(QStringLiteral("Application"));
    return m_readBack.data();
}

// Must run first: only the first read copies the defaults in.
void TestAppSettings::emptyFileGetsDefaults()
{
    QLuApplication::readSettingsOnce();
    const QLuApplication::sStaticConfig_t& c = QLuApplication::config();
    // No counter is stored yet, and the read itself counts up, so the first result is 1.
    QCOMPARE(c.RestartCounter, u32_t(1));
    QCOMPARE(c.u32CrtBreakAlloc, u32_t(0));
    QCOMPARE(c.boReportLeaks, false);
    QCOMPARE(c.boUseI2c, true);
    QCOMPARE(c.boStaticConfig, false);
    QCOMPARE(c.u8ConfigNo, u8_t(0));
    QCOMPARE(c.strErrorLang, QStringLiteral("de_DE"));
    QCOMPARE(c.strPresistentPath, QStringLiteral("/cfg"));
    QCOMPARE(c.strProgressBarFile, QStringLiteral("/var/run/progressbar"));

    QSettings* s = readBack();
    QStringList keys = s->childKeys();
    keys.sort();
    // The comparison is exact: a setting added to the group, or a new "-comment" key, must be
    // entered here too.
    QStringList expected{"RestartCounter",
                         "u32CrtBreakAlloc",
                         "boReportLeaks",
                         "boUseI2c",
                         "boUseI2c-comment",
                         "boStaticConfig",
                         "boStaticConfig-comment",
                         "u8ConfigNo",
                         "u8ConfigNo-comment",
                         "strErrorLang",
                         "strErrorLang-comment",
                         "strPresistentPath",
                         "strPresistentPath-comment",
                         "strProgressBarFile",
                         "strProgressBarFile-comment",
                         "strStaticConfigPersistentFile",
                         "strStaticConfigPersistentFile-comment"};
    expected.sort();
    QCOMPARE(keys, expected);
    QCOMPARE(s->value("RestartCounter").toInt(), 1);
    QCOMPARE(s->value("boUseI2c-comment").toString(), QStringLiteral("true = I2C, false = TCP"));
    QCOMPARE(s->value("strErrorLang-comment").toString(),
             QStringLiteral("Sprache die im Fehlerfall zu verwenden ist (wenn Translator-File nicht gefunden)"));
    QVERIFY(s->value("u8ConfigNo-comment")
                .toString()
                .startsWith(QStringLiteral("Nummer der statischen Konfiguration: 0 = ")));
    QCOMPARE(s->value("strPresistentPath").toString(), QStringLiteral("/cfg"));
    QCOMPARE(s->value("strStaticConfigPersistentFile").toString(),
             QStringLiteral("TaveroStaticConfigPersistentData.ini"));

    // A second call reads nothing again.
    QLuApplication::readSettingsOnce();
    // Another read would have raised the counter to 2.
    QCOMPARE(QLuApplication::u32GetRestartCounter(), u32_t(1));
}

void TestAppSettings::restartCounterCountsUp()
{
    writeGroup({{"RestartCounter", 7}});
    QLuApplication::readSettings();
    QCOMPARE(QLuApplication::u32GetRestartCounter(), u32_t(8));
    QCOMPARE(readBack()->value("RestartCounter").toInt(), 8);

    QLuApplication::incRestartCounter();
    QCOMPARE(QLuApplication::u32GetRestartCounter(), u32_t(9));
    QCOMPARE(readBack()->value("RestartCounter").toInt(), 9);
}

void TestAppSettings::configNumber_data()
{
    QTest::addColumn<QVariant>("inFile");
    QTest::addColumn<int>("expected");
    QTest::newRow("3") << QVariant(3) << 3;
    QTest::newRow("255") << QVariant(255) << 255;
    QTest::newRow("hexadecimal") << QVariant(QStringLiteral("0x05")) << 5;
    // Cutting to 8 bits would turn 256 into 0 and 300 into 44, so expecting 2 tells a refusal from
    // a truncation.
    QTest::newRow("256") << QVariant(256) << cConfigNoBefore;
    QTest::newRow("300") << QVariant(300) << cConfigNoBefore;
    QTest::newRow("not a number") << QVariant(QStringLiteral("drei")) << cConfigNoBefore;
}

// A number beyond 8 bits or no number at all is refused: the number read before stays, and
// the file keeps what it holds.
void TestAppSettings::configNumber()
{
    QFETCH(QVariant, inFile);
    QFETCH(int, expected);
    // Sets a known number first, because a refused value leaves the previous one standing.
    writeGroup({{"u8ConfigNo", cConfigNoBefore}});
    QLuApplication::readSettings();
    writeGroup({{"u8ConfigNo", inFile}});
    QLuApplication::readSettings();
    QCOMPARE(int(QLuApplication::config().u8ConfigNo), expected);
    // An ini file returns text, so 3 is compared as "3"; "0x05" must also still be there in that
    // spelling.
    QCOMPARE(readBack()->value("u8ConfigNo"), QVariant(inFile.toString()));
}

void TestAppSettings::persistentFolderFollowsSetting_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("folder") << QStringLiteral("/data/panel") << QStringLiteral("/data/panel/TaveroPersistentData.ini");
    QTest::newRow("empty: program folder")
        << QString() << QCoreApplication::applicationDirPath() + QStringLiteral("/TaveroPersistentData.ini");
}

void TestAppSettings::persistentFolderFollowsSetting()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    writeGroup({{"strPresistentPath", folder}});
    QLuApplication::readSettings();
    // An empty folder stays empty in the configuration and is not replaced by the default "/cfg";
    // only the resulting path falls back to the program folder.
    QCOMPARE(QLuApplication::config().strPresistentPath, folder);
    QCOMPARE(strGetPersistentPath(), expected);
}

// A built-in configuration keeps its persistent data in a file of its own beside the
// downloaded configuration's; a name that would reach another file is refused.
void TestAppSettings::staticConfigPersistentFile_data()
{
    QTest::addColumn<bool>("boStatic");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    const QString staticFile = QStringLiteral("TaveroStaticConfigPersistentData.ini");
    QTest::newRow("downloaded configuration")
        << false << QStringLiteral("Demo.ini") << QStringLiteral("TaveroPersistentData.ini");
    QTest::newRow("built-in, default") << true << staticFile << staticFile;
    QTest::newRow("built-in, own name") << true << QStringLiteral("Demo.ini") << QStringLiteral("Demo.ini");
    // From here on the names are refused and the default file is used instead.
    QTest::newRow("with a folder") << true << QStringLiteral("../Demo.ini") << staticFile;
    QTest::newRow("the downloaded one's") << true << QStringLiteral("TaveroPersistentData.ini") << staticFile;
    QTest::newRow("empty") << true << QString() << staticFile;
}

void TestAppSettings::staticConfigPersistentFile()
{
    QFETCH(bool, boStatic);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    writeGroup({{"strPresistentPath", QStringLiteral("/data/panel")},
                {"boStaticConfig", boStatic},
                {"strStaticConfigPersistentFile", name}});
    QLuApplication::readSettings();
    QCOMPARE(strGetPersistentPath(), QStringLiteral("/data/panel/") + expected);
    // Only the switch changes; the folder and the name remain in the file, so the path must return
    // to the downloaded configuration's file in the same folder.
    writeGroup({{"boStaticConfig", false}});
    QLuApplication::readSettings();
    QCOMPARE(strGetPersistentPath(), QStringLiteral("/data/panel/TaveroPersistentData.ini"));
}

// The caller must already have created the application object, as a data row asks for
// applicationDirPath().
int runAppSettingsTests(int argc, char** argv)
{
    TestAppSettings t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_appsettings.moc"
