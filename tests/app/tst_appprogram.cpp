#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "app/TaveroRun.h"

#include <csignal>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
// The saves of one file of a folder, as the kernel reports them: the settings object writes a
// new file beside it and renames it over the file, and the kernel queues every such rename,
// however fast they follow. It merges an event into the one before it when the two are alike
// and that one is unread, so each rename's other half, the move away from the temporary name,
// is asked for as well: then no two events in a row are alike. (The settings object opens the
// file itself for writing too, to lock and re-read it, without writing to it: those opens tell
// nothing.)
class FileSaves
{
public:
    FileSaves(const QString& folder, const QString& name)
        : m_name(QFile::encodeName(name))
        , m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0 && inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_FROM | IN_MOVED_TO) < 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~FileSaves()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool boValid() const { return m_fd >= 0; }

    // The saves since the last call.
    int iTake()
    {
        int writes = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(m_fd, buffer, sizeof(buffer))) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* pEvent = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((pEvent->mask & IN_MOVED_TO) && pEvent->len > 0 && m_name == pEvent->name)
                    ++writes;
                at += ssize_t(sizeof(inotify_event) + pEvent->len);
            }
        }
        return writes;
    }

private:
    QByteArray m_name;
    int m_fd;
};
}

// The real display program, started on the offscreen platform in a folder of its own.
class TestAppProgram : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startWritesSettingsAndBanner();
    void terminatingSignalEndsInOrder_data();
    void terminatingSignalEndsInOrder();
    void fatalSignalEndsAtOnce_data();
    void fatalSignalEndsAtOnce();
    void restartCounterCountsStarts();
    void settingsFileWrittenOnceAtStart_data();
    void settingsFileWrittenOnceAtStart();
    void startLoadsNoImageFormatPlugin();
    void systemSettingsWrittenWholeAndMended();

private:
    QString path(const char* name) const { return m_run->path(name); }
    QString log() const { return m_run->log(); }
    void start() { QVERIFY(m_run->boStart()); }
    void stopWith(int sig) { QVERIFY(m_run->boStopWith(sig)); }

    QScopedPointer<TaveroRun> m_run;
};

void TestAppProgram::init()
{
    m_run.reset(new TaveroRun(5));
    QVERIFY(m_run->boValid());
}

void TestAppProgram::cleanup()
{
    if (QTest::currentTestFailed() && m_run->process())
        qWarning("program output:\n%s", m_run->process()->readAllStandardError().constData());
    m_run.reset();
}

void TestAppProgram::startWritesSettingsAndBanner()
{
    start();
    QSettings ini(path("Tavero.ini"), QSettings::IniFormat);
    const QStringList groups = ini.childGroups();
    QVERIFY(groups.contains(QStringLiteral("Application")));
    QVERIFY(groups.contains(QStringLiteral("ModelHandler")));
    ini.beginGroup(QStringLiteral("Application"));
    for (const char* key :
         {"boUseI2c", "boStaticConfig", "u8ConfigNo", "strErrorLang", "strPresistentPath", "strProgressBarFile"}) {
        QVERIFY2(ini.contains(QLatin1String(key)), key);
        QVERIFY2(ini.contains(QLatin1String(key) + QStringLiteral("-comment")), key);
    }
    QCOMPARE(ini.value(QStringLiteral("RestartCounter")).toInt(), 1);
    ini.endGroup();
    // The model handler's group has no comments of its own.
    QVERIFY(ini.contains(QStringLiteral("ModelHandler/u32EventLiveTime")));

    const QString text = log();
    QCOMPARE(text.count(QStringLiteral("Application 'Tavero' v 0.1.6 (11) (compiled ")), 1);
    QVERIFY(text.contains(QRegularExpression(QStringLiteral(
        R"(\(compiled \w{3} [ \d]\d \d{4} - \d\d:\d\d:\d\d\) started at \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})"))));
    // It runs until told to stop.
    QCOMPARE(m_run->process()->state(), QProcess::Running);
    stopWith(SIGTERM);
}

void TestAppProgram::terminatingSignalEndsInOrder_data()
{
    QTest::addColumn<int>("sig");
    QTest::addColumn<QString>("name");
    QTest::newRow("SIGTERM") << int(SIGTERM) << QStringLiteral("SIGTERM");
    QTest::newRow("SIGINT") << int(SIGINT) << QStringLiteral("SIGINT");
    QTest::newRow("SIGHUP") << int(SIGHUP) << QStringLiteral("SIGHUP");
}

void TestAppProgram::terminatingSignalEndsInOrder()
{
    QFETCH(int, sig);
    QFETCH(QString, name);
    start();
    stopWith(sig);

    const QString text = log();
    const QString signalText = QStringLiteral(",received signal %1; ").arg(name);
    QCOMPARE(text.count(QStringLiteral("received signal")), 1);
    const int at = text.indexOf(signalText);
    QVERIFY(at >= 0);
    // One record: the signal, the call stack, the error text, then the record's own trailer.
    const int end = text.indexOf(QStringLiteral("Item:APPL, Mode:ERROR"), at);
    QVERIFY(end > at);
    QVERIFY(text.mid(at, end - at).contains(QStringLiteral(", errno ")));
    // Shut down in order after the record.
    QVERIFY(text.indexOf(QStringLiteral("GUI stopped"), end) > end);
}

void TestAppProgram::fatalSignalEndsAtOnce_data()
{
    QTest::addColumn<int>("sig");
    QTest::addColumn<QString>("name");
    QTest::newRow("SIGSEGV") << int(SIGSEGV) << QStringLiteral("SIGSEGV");
    QTest::newRow("SIGABRT") << int(SIGABRT) << QStringLiteral("SIGABRT");
    QTest::newRow("SIGBUS") << int(SIGBUS) << QStringLiteral("SIGBUS");
}

void TestAppProgram::fatalSignalEndsAtOnce()
{
    QFETCH(int, sig);
    QFETCH(QString, name);
    start();
    stopWith(sig);

    const QString err = QString::fromLocal8Bit(m_run->process()->readAllStandardError());
    QCOMPARE(err.count(QStringLiteral("APPL ERROR: received signal %1; errno ").arg(name)), 1);
    // errno is worded, not numbered.
    QVERIFY2(err.contains(QRegularExpression(QStringLiteral("received signal %1; errno [A-Z][a-z]").arg(name))),
             qPrintable(err));
    // The call stack follows on stderr; the program did not shut down.
    QVERIFY(err.contains(QStringLiteral(TAVERO_BINARY "(")));
    QVERIFY(!log().contains(QStringLiteral("GUI stopped")));
}

void TestAppProgram::restartCounterCountsStarts()
{
    for (int run = 1; run <= 2; ++run) {
        start();
        stopWith(SIGTERM);
        QSettings ini(path("Tavero.ini"), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("Application/RestartCounter")).toInt(), run);
    }
}

void TestAppProgram::settingsFileWrittenOnceAtStart_data()
{
    QTest::addColumn<int>("start");
    // The run's settings file is one an installer would write: a few keys of a few groups.
    QTest::newRow("first start") << 1;
    QTest::newRow("later start") << 2;
}

// A start saves the settings file once, whatever it held: a later start changes only the restart
// counter, a first one adds every key, those of the groups read later at start too (the board
// clock's, the painter's on the first paint).
void TestAppProgram::settingsFileWrittenOnceAtStart()
{
    QFETCH(int, start);
    for (int earlier = 1; earlier < start; ++earlier) {
        this->start();
        stopWith(SIGTERM);
    }
    FileSaves saves(QFileInfo(path("Tavero.ini")).absolutePath(), QStringLiteral("Tavero.ini"));
    QVERIFY(saves.boValid());
    this->start();
    // Past the start: the event loop has run, and what start-up left for it is done.
    QVERIFY(m_run->boMoveClock(1000));
    QVERIFY(m_run->boMoveClock(1000));
    QCOMPARE(saves.iTake(), 1);
    QSettings ini(path("Tavero.ini"), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("Application/RestartCounter")).toInt(), start);
    QVERIFY(ini.contains(QStringLiteral("Painter/u16StyleStrategy")));
    QVERIFY(ini.contains(QStringLiteral("DateTime/strHwClockTool")));
    stopWith(SIGTERM);
}

// The icons of the first screen are PNG files: reading them needs none of the image format
// plugins, each a library of its own with the codec library it brings.
void TestAppProgram::startLoadsNoImageFormatPlugin()
{
    start();
    // The main menu's first paint has read its icons.
    QVERIFY(m_run->boWaitForLog(QStringLiteral("View=MainMenu:")));
    QVERIFY(m_run->boMoveClock(1000));
    QFile maps(QStringLiteral("/proc/%1/maps").arg(m_run->process()->processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(mapped.contains("libQt6Gui"));
    QVERIFY2(!mapped.contains("/imageformats/"), mapped.constData());
    stopWith(SIGTERM);
}

void TestAppProgram::systemSettingsWrittenWholeAndMended()
{
    {
        QSettings ini(path("Tavero.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("SystemModel/u8Layout"), 258);
        ini.setValue(QStringLiteral("SystemModel/DateTime/strDateFormatList"),
                     QStringList{QStringLiteral("dd.MM.yyyy"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("MM/dd")});
        ini.setValue(QStringLiteral("SystemModel/FontSettings/u8FontSizeSet"), 5);
    }
    start();
    stopWith(SIGTERM);

    QSettings ini(path("Tavero.ini"), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("SystemModel"));
    for (const char* group : {"Authorisation", "I18N", "ColorSettings", "FontSettings", "ScreenSaver", "DateTime",
                              "StandardGuiIds", "Backlight"})
        QVERIFY2(ini.childGroups().contains(QLatin1String(group)), group);
    QVERIFY(ini.contains(QStringLiteral("u8Layout-comment")));
    QVERIFY(ini.contains(QStringLiteral("Authorisation/i32KnobLongPressDuration-comment")));
    // Beyond its 8 bits: refused and left in the file to be mended there; the two lists that
    // may not stand as written fall back.
    QCOMPARE(ini.value(QStringLiteral("u8Layout")).toInt(), 258);
    QCOMPARE(ini.value(QStringLiteral("DateTime/strDateFormatList")).toStringList().size(), 2);
    QCOMPARE(ini.value(QStringLiteral("FontSettings/u8FontSizeSet")).toInt(), 1);
    ini.endGroup();

    const QString text = log();
    QCOMPARE(text.count(QStringLiteral("INI-Error: required size of strDateFormatList is 2 but contains 3 strings")),
             1);
    QCOMPARE(text.count(QStringLiteral("INI-Error: u8FontSizeSet 5 is no font size set")), 1);
    QCOMPARE(text.count(QStringLiteral("INI-Error: u8Layout '258' is no number of 0..255; [SystemModel]; ")), 1);
}

QTEST_GUILESS_MAIN(TestAppProgram)

#include "tst_appprogram.moc"
