#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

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
    void systemSettingsWrittenWholeAndMended();

private:
    QString path(const char* name) const { return m_dir->path() + QLatin1Char('/') + QLatin1String(name); }
    QString log() const;
    void start();
    void stopWith(int sig);

    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<QProcess> m_process;
};

void TestAppProgram::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // Only what keeps the program off the machine's own folders and sends the log to a file.
    QSettings ini(path("Tavero.ini"), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Application/strPresistentPath"), m_dir->path());
    ini.setValue(QStringLiteral("Application/strProgressBarFile"), path("progressbar"));
    ini.setValue(QStringLiteral("LogHandler/u8LogChannels"), 1);
    ini.setValue(QStringLiteral("LogHandler/i8LogMode"), 5);
    ini.setValue(QStringLiteral("LogHandler/strLogFileName"), path("log.lst"));
}

void TestAppProgram::cleanup()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(30000);
    }
    if (QTest::currentTestFailed() && m_process)
        qWarning("program output:\n%s", m_process->readAllStandardError().constData());
    m_process.reset();
}

QString TestAppProgram::log() const
{
    QFile f(path("log.lst"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void TestAppProgram::start()
{
    // The log file grows from start to start.
    const int started = int(log().count(QStringLiteral("GUI started (thread: 0x")));
    m_process.reset(new QProcess);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process->setProcessEnvironment(env);
    m_process->start(QStringLiteral(TAVERO_BINARY), {QStringLiteral("-P") + m_dir->path()});
    QVERIFY(m_process->waitForStarted(30000));
    QTRY_COMPARE_WITH_TIMEOUT(int(log().count(QStringLiteral("GUI started (thread: 0x"))), started + 1, 60000);
}

void TestAppProgram::stopWith(int sig)
{
    QCOMPARE(m_process->state(), QProcess::Running);
    QCOMPARE(::kill(pid_t(m_process->processId()), sig), 0);
    QVERIFY(m_process->waitForFinished(30000));
    QCOMPARE(m_process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_process->exitCode(), 1);
}

void TestAppProgram::startWritesSettingsAndBanner()
{
    start();
    QSettings ini(path("Tavero.ini"), QSettings::IniFormat);
    const QStringList groups = ini.childGroups();
    QVERIFY(groups.contains(QStringLiteral("Application")));
    QVERIFY(groups.contains(QStringLiteral("ModelHandler")));
    ini.beginGroup(QStringLiteral("Application"));
    for (const char* key : {"boUseI2c", "boStaticConfig", "u8ConfigNo", "strErrorLang", "strPresistentPath",
                            "strProgressBarFile"}) {
        QVERIFY2(ini.contains(QLatin1String(key)), key);
        QVERIFY2(ini.contains(QLatin1String(key) + QStringLiteral("-comment")), key);
    }
    QCOMPARE(ini.value(QStringLiteral("RestartCounter")).toInt(), 1);
    ini.endGroup();
    // The model handler's group has no comments of its own.
    QVERIFY(ini.contains(QStringLiteral("ModelHandler/u32EventLiveTime")));

    const QString text = log();
    QCOMPARE(text.count(QStringLiteral("Application 'Tavero' v 0.1.6 (11) (compiled ")), 1);
    QVERIFY(text.contains(QRegularExpression(
        QStringLiteral(R"(\(compiled \w{3} [ \d]\d \d{4} - \d\d:\d\d:\d\d\) started at \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})"))));
    // It runs until told to stop.
    QCOMPARE(m_process->state(), QProcess::Running);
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

    const QString err = QString::fromLocal8Bit(m_process->readAllStandardError());
    QCOMPARE(err.count(QStringLiteral("APPL ERROR: received signal %1; errno ").arg(name)), 1);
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
    // Cut to its 8 bits, and the two lists that may not stand as written fall back.
    QCOMPARE(ini.value(QStringLiteral("u8Layout")).toInt(), 2);
    QCOMPARE(ini.value(QStringLiteral("DateTime/strDateFormatList")).toStringList().size(), 2);
    QCOMPARE(ini.value(QStringLiteral("FontSettings/u8FontSizeSet")).toInt(), 1);
    ini.endGroup();

    const QString text = log();
    QCOMPARE(text.count(QStringLiteral("INI-Error: required size of strDateFormatList is 2 but contains 3 strings")), 1);
    QCOMPARE(text.count(QStringLiteral("INI-Error: u8FontSizeSet 5 is no font size set")), 1);
}

QTEST_GUILESS_MAIN(TestAppProgram)

#include "tst_appprogram.moc"
