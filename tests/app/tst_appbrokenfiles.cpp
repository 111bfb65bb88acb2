#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

#include <csignal>

#include "app/AppBusTime.h"
#include "app/AppFixture.h"
#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"
#include "support/FullFileSystem.h"

// The real program started on a settings file or a persistent-data file that is broken:
// garbage at its top, a block cut short or out of range, a file far too large. Each time
// the program says so in its log, keeps the original beside the file, takes what can be
// read and the defaults for the rest, and goes on serving the bus access unit.
class TestAppBrokenFiles : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void brokenFile_data();
    void brokenFile();
    void writerLeftoversRemoved();
    void brokenFilesKeepOneBackupEach();
    void repairOnFullFileSystem_data();
    void repairOnFullFileSystem();

private:
    // Starts the program and plays the bus access unit's start-up with a system record.
    void startAndConfigure(const QByteArray& systemRecord = BauTestPeer::systemRecord());
    QByteArray read(const char* name) const;
    void write(const char* name, const QByteArray& bytes) const;
};

namespace {
const char* const cIni = "Tavero.ini";
const char* const cPersistent = "TaveroPersistentData.ini";
const char* const cBackupSuffix = ".broken-backup";
const quint8 cSystemChannel = 7;
// The slide time the system record configures, and the one the stored block holds.
const int cConfiguredSlideMs = 10000;
const int cStoredSlideMs = 7000;
const int cSizeLimit = 1024 * 1024;

QByteArray systemBlock(const QByteArray& day = "77", const QByteArray& slide = QByteArray::number(cStoredSlideMs))
{
    return "[SystemSettings]\nVERSION=1\ni32ScreenSaverDelay=60000\ni32StandbyDelay=120000\nenScreenSaverMode=0\n"
           "boAnalogClockWithSeconds=false\ni32ScreenSaverSlideTime="
        + slide + "\nstrPicturePath=/sd\nu8BacklightValueDay=" + day
        + "\nu8BacklightValueNight=33\nboSoundOn=true\nu8DateFormatIdx=0\nu8TimeFormatIdx=0\nboSummerTime=false\n";
}

// Control characters and a quote that is never closed: read as it stands, the quote runs
// on to the end of the file and takes every group below with it.
const QByteArray cGarbage("\x01\x7f\x02 \"garbage \x03\x04\n");

// A control character in a key: the settings object would read the line as it stands, and the
// lines below it too, but the file is no sound one.
const QByteArray cControlInKey("bro\x01ken=1\n");

QByteArray padded(const QByteArray& head)
{
    QByteArray out = head + "[Zpadding]\n";
    for (int i = 0; out.size() <= cSizeLimit + 4096; ++i)
        out += "key" + QByteArray::number(i) + "=" + QByteArray(100, 'x') + "\n";
    return out;
}
}

void TestAppBrokenFiles::init()
{
    QVERIFY(boInitRun());
}

void TestAppBrokenFiles::cleanup()
{
    cleanupRun(12000);
}

QByteArray TestAppBrokenFiles::read(const char* name) const
{
    QFile f(m_run->path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestAppBrokenFiles::write(const char* name, const QByteArray& bytes) const
{
    QFile f(m_run->path(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

void TestAppBrokenFiles::startAndConfigure(const QByteArray& systemRecord)
{
    // Over TCP: the settings below any garbage were kept.
    QVERIFY(boStartWithPeer());
    m_peer->setAutoConfirm(true);
    m_peer->playStartup({{cSystemChannel, systemRecord}});
    // The program answers: it configures the knob module once the start-up is done.
    QVERIFY(!m_peer
                 ->waitForFrame(
                     [](const QByteArray& f) { return BauTestPeer::u8Destination(f) == BauTestPeer::s_ucKnobAddress; })
                 .isEmpty());
    QVERIFY(
        boWaitFor([this] { return m_run->log().contains(QStringLiteral("customLuEvent SERVICE_RUN")); }, 30000));
}

void TestAppBrokenFiles::brokenFile_data()
{
    QTest::addColumn<QByteArray>("file");
    // The settings file gets this in front of what the test writes; the persistent file is this.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("backup");
    QTest::addColumn<int>("slideMs");

    QTest::newRow("persistent: sound") << QByteArray(cPersistent) << systemBlock() << QString() << false
                                       << cStoredSlideMs;
    // Lines that the settings reader takes as written, as installers and editors write them.
    QTest::newRow("persistent: a comment behind the group header")
        << QByteArray(cPersistent)
        << systemBlock().replace("[SystemSettings]\n", "[SystemSettings] ; from the installer\n") << QString() << false
        << cStoredSlideMs;
    const QByteArray windows = "\xef\xbb\xbf"
        + systemBlock().replace("\n", "\r\n").replace("i32ScreenSaverSlideTime=", "i32ScreenSaverSlideTime = ");
    QTest::newRow("persistent: byte-order mark, CR LF, blanks around '='")
        << QByteArray(cPersistent) << windows << QString() << false << cStoredSlideMs;
    QTest::newRow("persistent: garbage on top")
        << QByteArray(cPersistent) << (cGarbage + systemBlock())
        << QStringLiteral("PersistentSettings: ERROR: '%1' line 1 cannot be read (control character)") << true
        << cStoredSlideMs;
    QTest::newRow("persistent: block cut short")
        << QByteArray(cPersistent) << systemBlock().left(systemBlock().indexOf("u8BacklightValueNight"))
        << QStringLiteral("QLuSystemModel::readPersistentData: block 'SystemSettings' refused: key "
                          "'u8BacklightValueNight' missing")
        << true << cConfiguredSlideMs;
    QTest::newRow("persistent: brightness out of range")
        << QByteArray(cPersistent) << systemBlock("300")
        << QStringLiteral("QLuSystemModel::readPersistentData: block 'SystemSettings' refused: key "
                          "'u8BacklightValueDay' holds '300', not a number of 0 to 100")
        << true << cConfiguredSlideMs;
    QTest::newRow("persistent: slide time 0")
        << QByteArray(cPersistent) << systemBlock("77", "0")
        << QStringLiteral("QLuSystemModel::readPersistentData: block 'SystemSettings' refused: key "
                          "'i32ScreenSaverSlideTime' holds '0', not a number of 1 to 2147483647")
        << true << cConfiguredSlideMs;
    QTest::newRow("persistent: far too large")
        << QByteArray(cPersistent) << padded(systemBlock())
        << QStringLiteral("PersistentSettings: ERROR: '%1' has %2 bytes, more than any sound file (1048576)") << true
        << cStoredSlideMs;
    QTest::newRow("settings: garbage on top")
        << QByteArray(cIni) << cGarbage << QStringLiteral("ERROR: '%1' line 1 cannot be read (control character)")
        << true << cConfiguredSlideMs;
    QTest::newRow("settings: header left open")
        << QByteArray(cIni) << QByteArray("[Applic\n")
        << QStringLiteral("ERROR: '%1' line 1 cannot be read (group header without ']')") << true << cConfiguredSlideMs;
    QTest::newRow("settings: byte-order mark, a comment behind a header")
        << QByteArray(cIni) << QByteArray("\xef\xbb\xbf[Installer] ; written by the installer\nboDone=true\n")
        << QString() << false << cConfiguredSlideMs;
    QTest::newRow("settings: an installer's comments")
        << QByteArray(cIni) << QByteArray("# written by the installer\n#RestartCounter=7\n") << QString() << false
        << cConfiguredSlideMs;
    QTest::newRow("settings: far too large")
        << QByteArray(cIni) << QByteArray()
        << QStringLiteral("ERROR: '%1' has %2 bytes, more than any sound file (1048576)") << true << cConfiguredSlideMs;
}

void TestAppBrokenFiles::brokenFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, record);
    QFETCH(bool, backup);
    QFETCH(int, slideMs);

    const char* name = file.constData();
    const bool boIni = file == cIni;
    QByteArray original = boIni ? content + read(cIni) : content;
    if (boIni && QByteArray(QTest::currentDataTag()).contains("large"))
        original = padded(read(cIni));
    write(name, original);
    const QString path = m_run->path(name);
    startAndConfigure();

    const QString log = m_run->log();
    if (record.isEmpty()) {
        QVERIFY(!log.contains(QStringLiteral("block 'SystemSettings' refused")));
        QVERIFY(!log.contains(QStringLiteral("cannot be read")));
    } else {
        // The record names the file (%1) and its size (%2).
        QString text = record;
        text.replace(QStringLiteral("%1"), path).replace(QStringLiteral("%2"), QString::number(original.size()));
        QVERIFY2(log.contains(text), qPrintable(text));
    }
    // The original is kept whole beside the file, and the file itself is within bounds again.
    const QString backupPath = path + QLatin1String(cBackupSuffix);
    QCOMPARE(QFile::exists(backupPath), backup);
    if (backup) {
        QFile kept(backupPath);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll() == original);
        QVERIFY(log.contains(QStringLiteral("kept as '%1'").arg(backupPath)));
    }
    QVERIFY(QFileInfo(path).size() <= cSizeLimit);
    // No line was taken for a key that it is not.
    QVERIFY(!read(name).contains("%23"));

    // The block in force, written back whole.
    QSettings persistent(m_run->path(cPersistent), QSettings::IniFormat);
    persistent.beginGroup(QStringLiteral("SystemSettings"));
    QCOMPARE(persistent.value(QStringLiteral("i32ScreenSaverSlideTime")).toInt(), slideMs);
    QCOMPARE(persistent.childKeys().size(), 13);
    QCOMPARE(persistent.value(QStringLiteral("VERSION")).toInt(), 1);
}

void TestAppBrokenFiles::writerLeftoversRemoved()
{
    write(cPersistent, systemBlock());
    // The program's writer's own, a backup's among them, and the settings object's lock files.
    const QStringList leftovers = {QStringLiteral("TaveroPersistentData.ini.unfinished-aB3xQz"),
                                   QStringLiteral("TaveroPersistentData.ini.lock"),
                                   QStringLiteral("Tavero.ini.unfinished-Zk81pQ"), QStringLiteral("Tavero.ini.lock"),
                                   QStringLiteral("Tavero.ini.broken-backup.unfinished-q1W2e3")};
    // A person's copies stay, whatever their names look like.
    const QStringList kept = {QStringLiteral("Tavero.ini.backup"),
                              QStringLiteral("Tavero.ini.Backup"),
                              QStringLiteral("Tavero.ini.202412"),
                              QStringLiteral("Tavero.ini.Zk81pQ"),
                              QStringLiteral("Tavero.ini.unfinished-"),
                              QStringLiteral("Tavero.ini.unfinished-1234567"),
                              QStringLiteral("TaveroPersistentData.ini.v0-backup")};
    for (const QString& name : leftovers + kept)
        write(name.toLatin1().constData(), "x=1\n");
    startAndConfigure();
    const QString log = m_run->log();
    for (const QString& name : leftovers) {
        QVERIFY2(!QFile::exists(m_run->path(name.toLatin1().constData())), qPrintable(name));
        QVERIFY(log.contains(QStringLiteral("WARNING: removed '%1', left behind by a writer that was ended")
                                 .arg(m_run->path(name.toLatin1().constData()))));
    }
    for (const QString& name : kept)
        QVERIFY2(QFile::exists(m_run->path(name.toLatin1().constData())), qPrintable(name));
    QSettings persistent(m_run->path(cPersistent), QSettings::IniFormat);
    QCOMPARE(persistent.value(QStringLiteral("SystemSettings/i32ScreenSaverSlideTime")).toInt(), cStoredSlideMs);
}

// Broken again and again: each file keeps one backup, the newest original in it.
void TestAppBrokenFiles::brokenFilesKeepOneBackupEach()
{
    const QByteArray ini = read(cIni);
    const QList<QPair<QByteArray, QByteArray>> starts = {
        {cGarbage + ini, cGarbage + systemBlock()},
        {"\x05" + cGarbage + ini, "\x06" + cGarbage + systemBlock("66")},
        // The settings file sound, a block of the other cut short.
        {ini, systemBlock().left(systemBlock().indexOf("boSoundOn"))}};
    for (const auto& [iniContent, persistentContent] : starts) {
        write(cIni, iniContent);
        write(cPersistent, persistentContent);
        startAndConfigure();
        QVERIFY(m_run->boStopWith(SIGTERM));
    }
    const QStringList backups =
        QDir(m_run->path("."))
            .entryList({QStringLiteral("*") + QLatin1String(cBackupSuffix) + QLatin1Char('*')}, QDir::Files);
    QCOMPARE(backups,
             (QStringList{QLatin1String(cIni) + QLatin1String(cBackupSuffix),
                          QLatin1String(cPersistent) + QLatin1String(cBackupSuffix)}));
    QCOMPARE(read((QByteArray(cIni) + cBackupSuffix).constData()), starts.at(1).first);
    QCOMPARE(read((QByteArray(cPersistent) + cBackupSuffix).constData()), starts.at(2).second);
}

void TestAppBrokenFiles::repairOnFullFileSystem_data()
{
    QTest::addColumn<QByteArray>("file");
    // The file as the test writes it; for the settings file, in front of what the test wrote.
    QTest::addColumn<QByteArray>("broken");
    QTest::addColumn<int>("line");
    const QByteArray header("[SystemSettings]\n");
    const QByteArray block = systemBlock("77").replace("i32ScreenSaverDelay=60000", "i32ScreenSaverDelay=123000");
    QTest::newRow("persistent: garbage on top") << QByteArray(cPersistent) << cGarbage + block << 1;
    // Read as it stands, each swallows the line below, the block's version.
    QTest::newRow("persistent: quote left open in the block")
        << QByteArray(cPersistent) << header + "strNote=\"left open\n" + block.mid(header.size()) << 2;
    QTest::newRow("persistent: a line of the block ends in a backslash")
        << QByteArray(cPersistent) << header + "strNote=left open\\\n" + block.mid(header.size()) << 2;
    // The settings file's broken line takes no line below with it: the program still logs where
    // the test reads.
    QTest::newRow("settings: a control character") << QByteArray(cIni) << cControlInKey << 1;
    // Read as it stands, the quote would swallow the bus link's port.
    QTest::newRow("settings: quote left open on top") << QByteArray(cIni) << QByteArray("strNote=\"left open\n") << 1;
}

// A broken file on a file system without a free byte: its repair cannot be written, so it stays
// as it was, the log says why, and nothing claims it was kept. The program works with what the
// repair would have left, the user's values below the broken line, and writes no default over
// them. Once there is room again, the next save repairs the file (the persistent-data file's at
// the next write of a block, the settings file's when the program ends), and the values are
// still there.
void TestAppBrokenFiles::repairOnFullFileSystem()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, broken);
    QFETCH(int, line);
    const bool boIni = file == cIni;
    const QString folder = m_run->path("full");
    const FullFileSystem full(folder);
    if (!full.strError().isEmpty())
        QSKIP(qPrintable(full.strError()));
    const QString path = folder + QLatin1Char('/') + QLatin1String(file);
    const QString backup = path + QLatin1String(cBackupSuffix);
    const QByteArray original = boIni ? broken + read(cIni) : broken;
    if (boIni)
        m_run->setSettingsFolder(folder);
    else
        m_run->setSetting(QStringLiteral("Application/strPresistentPath"), folder);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(original), original.size());
    }
    QVERIFY(full.boFill());
    // The bus writes the time: the system model writes its block.
    startAndConfigure(AppBusTime::busClockSystemRecord());

    const QString log = m_run->log();
    const QString notRepaired = QStringLiteral("ERROR: '%1' cannot be repaired, its sound lines cannot be written (No "
                                               "space left on device): left as it is")
                                    .arg(path);
    QVERIFY2(log.contains(notRepaired), qPrintable(notRepaired));
    // One record for each look at the file.
    QCOMPARE(log.count(notRepaired),
             log.count(QStringLiteral("ERROR: '%1' line %2 cannot be read").arg(path).arg(line)));
    QVERIFY(!log.contains(QStringLiteral("kept as '%1'").arg(backup)));
    QVERIFY(!log.contains(QStringLiteral("block 'SystemSettings' refused")));
    if (boIni)
        QCOMPARE(log.count(QStringLiteral("ERROR: settings not saved to '%1' (held in memory until its repair can be "
                                          "written)")
                               .arg(path)),
                 1);
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QVERIFY(kept.readAll() == original);
    kept.close();
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{QLatin1String(file), QStringLiteral("filler")}));

    QVERIFY(full.boFree());
    if (!boIni) {
        // The next write of the block repairs the file first, and writes the user's values.
        const int writes = int(log.count(QStringLiteral("PersistentSettings: write 'QLuSystemModel'")));
        AppBusTime::sendBusTime(*m_peer, cSystemChannel, QTime(12, 0));
        QVERIFY(boWaitForLog(QStringLiteral("PersistentSettings: write 'QLuSystemModel'"), writes + 1));
    }
    // The settings file is saved when the program ends.
    QVERIFY(m_run->boStopWith(SIGTERM));
    const QString later = m_run->log().mid(log.size());
    QVERIFY(later.contains(QStringLiteral("ERROR: '%1' kept as '%2'").arg(path, backup)));
    QVERIFY(!later.contains(QStringLiteral("cannot be repaired")));
    QFile backupFile(backup);
    QVERIFY(backupFile.open(QIODevice::ReadOnly));
    QVERIFY(backupFile.readAll() == original);
    QSettings repaired(path, QSettings::IniFormat);
    if (boIni) {
        QCOMPARE(repaired.value(QStringLiteral("CServerConnection/u16TcpPort")).toInt(), int(m_u16Port));
    } else {
        QCOMPARE(repaired.value(QStringLiteral("SystemSettings/u8BacklightValueDay")).toInt(), 77);
        QCOMPARE(repaired.value(QStringLiteral("SystemSettings/i32ScreenSaverDelay")).toInt(), 123000);
        QCOMPARE(repaired.value(QStringLiteral("SystemSettings/VERSION")).toInt(), 1);
    }
}

QTEST_GUILESS_MAIN(TestAppBrokenFiles)
#include "tst_appbrokenfiles.moc"
