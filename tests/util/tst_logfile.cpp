#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <unistd.h>

#include "util/LuLog.h"
#include "util/LuSettings.h"
#include "util/tst_logger_support.h"

// The log file as records reach it: the line in UTF-8, the lines that fast mode holds
// back, and what becomes of them at the flush, at the end of the process and at a
// fatal signal.
class TestLogFile : public QObject, protected LogFolderFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fileLineIsTheTextLineInUtf8_data();
    void fileLineIsTheTextLineInUtf8();
    void fastModeHoldsWholeLinesUntilTheFlush_data();
    void fastModeHoldsWholeLinesUntilTheFlush();
    void fileRemovedMeanwhileIsMadeAnew_data();
    void fileRemovedMeanwhileIsMadeAnew();
    void fatalSignalWritesWhatWaitsWithoutTheLock();
    void endOfTheProcess_data();
    void endOfTheProcess();

private:
    QLuLogHandler* makeHandler(int fileMode, const QString& format = QStringLiteral("%S\n"));
};

namespace {

// The file channel alone, every record wanted; the timer of fast mode does not fire
// within a test, so that only the test flushes.
void writeFileSettings(const QString& logFile, int fileMode, const QString& format)
{
    QSettings file(strGetIniPath(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("LogHandler"));
    file.setValue(QStringLiteral("u8LogChannels"), int(enLogChannelFile));
    file.setValue(QStringLiteral("u8LogFileMode"), fileMode);
    file.setValue(QStringLiteral("i32FileSyncCycle"), 3600000);
    file.setValue(QStringLiteral("i8LogMode"), 6);
    file.setValue(QStringLiteral("strLogFileName"), logFile);
    file.setValue(QStringLiteral("strLineFormatFile"), format);
}

// A record with every field the line shows chosen by the test.
class FixedRecord : public QLuBasicLogger
{
public:
    FixedRecord(const char* file, const char* function, const QString& thread, const QString& text)
        : QLuBasicLogger(file, 42, function, enLogItemDpt, enLogModeNormal, true, thread)
    {
        m_strText = text;
        setDuration(7);
    }
};

QByteArray linesOf(const QList<int>& lengths)
{
    QByteArray bytes;
    for (int i = 0; i < lengths.size(); ++i)
        bytes += QByteArray(lengths[i], char('a' + i % 26)) + '\n';
    return bytes;
}

void logLines(const QList<int>& lengths)
{
    for (int i = 0; i < lengths.size(); ++i)
        LU_LOG(enLogItemAppl, enLogModeSysInfo, QString(lengths[i], QLatin1Char(char('a' + i % 26))));
}

void onFatalSignal(int)
{
    QLuLogHandler::writeBufferedLinesOnFatalSignal();
    _exit(1);
}

// Run as a child of the test: the handler the application makes, in fast mode, and an
// end of the process as the test names it.
int runChild(int argc, char** argv)
{
    QLuLogHandler::setLogHandler(nullptr);
    QCoreApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[3]);
    setIniPath(dir);
    writeFileSettings(dir + QStringLiteral("/log.lst"), 1, QStringLiteral("%S\n"));
    QLuLogHandler::pInstance();
    LU_LOG(enLogItemAppl, enLogModeSysInfo, "a");
    LU_LOG(enLogItemAppl, enLogModeSysInfo, "b");
    for (int i = 0; i < 3; ++i)
        LU_LOG(enLogItemAppl, enLogModeError, "e");
    if (std::strcmp(argv[2], "signal") == 0) {
        std::signal(SIGABRT, onFatalSignal);
        std::raise(SIGABRT);
    }
    return 0;
}

} // namespace

void TestLogFile::init()
{
    QVERIFY(boInitFolder());
}

void TestLogFile::cleanup()
{
    cleanupFolder();
}

QLuLogHandler* TestLogFile::makeHandler(int fileMode, const QString& format)
{
    writeFileSettings(logFile(), fileMode, format);
    m_pHandler = QLuLogHandlerTestHook::create();
    return m_pHandler;
}

// --------------------------------------------------------------------- line

void TestLogFile::fileLineIsTheTextLineInUtf8_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QString>("thread");
    QTest::addColumn<QString>("text");

    const QString all = QStringLiteral("%T-%t %H %S [%D(%L):%F; Item:%I(%i), Mode:%M(%m), No:%N, PID:%P]\n");
    const QByteArray file("src/f.cpp");
    const QByteArray function("void f(int)");
    QTest::newRow("ASCII") << all << file << function << "GUI"
                           << "plain text";
    QTest::newRow("umlauts") << all << file << function << "GUI" << QStringLiteral("Schalter \u00fcberhitzt");
    QTest::newRow("beyond 16 bits") << all << file << function << "GUI" << QStringLiteral("a \U0001F600 b");
    QTest::newRow("thread name") << all << file << function << QStringLiteral("K\u00fcche") << "x";
    QTest::newRow("file and function in UTF-8")
        << all << QByteArray("src/r\xc3\xa4ume.cpp") << QByteArray("void gr\xc3\xbc\xc3\x9f()") << "GUI"
        << "x";
    QTest::newRow("lone surrogate") << all << file << function << "GUI" << QString(QChar(0xD800)) + QStringLiteral("x");
    QTest::newRow("zero character ends the line")
        << all << file << function << "GUI" << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    QTest::newRow("format beyond ASCII, quoted") << QStringLiteral("\u00bb'%S'\u00ab %S '''' it''s %% %X %\n") << file
                                                 << function << "GUI" << QStringLiteral("\u00e4");
    QTest::newRow("open quote") << QStringLiteral("%S '%S\n") << file << function << "GUI"
                                << "x";
    QTest::newRow("long text") << all << file << function << "GUI" << QString(40000, QLatin1Char('w'));
}

void TestLogFile::fileLineIsTheTextLineInUtf8()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, function);
    QFETCH(QString, thread);
    QFETCH(QString, text);
    makeHandler(0, format);
    // The record takes its number when it is written.
    FixedRecord record(file.constData(), function.constData(), thread, text);
    const auto textLine = [&] {
        QString line;
        QLuLogHandler::formatLine(line, record, format);
        const QByteArray bytes = line.toUtf8();
        return QByteArray(bytes.constData());
    };
    QByteArray before = textLine();
    m_pHandler->dispatch(record);
    QByteArray after = textLine();
    QByteArray written = logFileBytes();
    if (format.startsWith(QLatin1String("%T"))) {
        // The program clock may tick meanwhile: the file's lies between the two.
        const int clock = written.left(8).toInt();
        QVERIFY(clock >= before.left(8).toInt() && clock <= after.left(8).toInt());
        written.remove(0, 8);
        after.remove(0, 8);
    }
    QCOMPARE(written, after);
}

// --------------------------------------------------------------- fast mode

void TestLogFile::fastModeHoldsWholeLinesUntilTheFlush_data()
{
    // Lines of these lengths (line break not counted); the least and the most lines the
    // file holds before the flush.
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<int>("leastBefore");
    QTest::addColumn<int>("mostBefore");
    QTest::newRow("short lines wait") << QList<int>{10, 0, 200} << 0 << 0;
    QTest::newRow("a full buffer is written") << QList<int>(40, 999) << 1 << 39;
    QTest::newRow("a line longer than the buffer goes at once") << QList<int>{10, 40000, 10} << 2 << 2;
}

void TestLogFile::fastModeHoldsWholeLinesUntilTheFlush()
{
    QFETCH(QList<int>, lengths);
    QFETCH(int, leastBefore);
    QFETCH(int, mostBefore);
    makeHandler(1);
    logLines(lengths);
    const QByteArray all = linesOf(lengths);
    const QByteArray before = logFileBytes();
    QVERIFY(all.startsWith(before));
    QVERIFY(before.isEmpty() || before.endsWith('\n'));
    const int lines = int(before.count('\n'));
    QVERIFY2(lines >= leastBefore && lines <= mostBefore, qPrintable(QString::number(lines)));
    QLuLogHandlerTestHook::flush(m_pHandler);
    QCOMPARE(logFileBytes(), all);
}

void TestLogFile::fileRemovedMeanwhileIsMadeAnew_data()
{
    QTest::addColumn<int>("fileMode");
    QTest::newRow("save") << 0;
    QTest::newRow("fast") << 1;
}

void TestLogFile::fileRemovedMeanwhileIsMadeAnew()
{
    QFETCH(int, fileMode);
    makeHandler(fileMode);
    LU_LOG(enLogItemAppl, enLogModeSysInfo, "gone");
    QLuLogHandlerTestHook::flush(m_pHandler);
    QCOMPARE(logFileBytes(), QByteArray("gone\n"));
    // Fast mode keeps the file open between flushes; every flush opens it anew by its name.
    QVERIFY(QFile::remove(logFile()));
    QLuLogHandlerTestHook::flush(m_pHandler);
    LU_LOG(enLogItemAppl, enLogModeSysInfo, "new");
    QLuLogHandlerTestHook::flush(m_pHandler);
    QCOMPARE(logFileBytes(), QByteArray("new\n"));
}

// ------------------------------------------------------------ end of process

void TestLogFile::fatalSignalWritesWhatWaitsWithoutTheLock()
{
    // No handler: nothing to write, and no fault.
    QLuLogHandler::writeBufferedLinesOnFatalSignal();
    makeHandler(1);
    logLines({3, 4});
    QCOMPARE(logFileBytes(), QByteArray());
    // The signal may come while a writer holds the lock.
    QMutex& lock = QLuLogHandlerTestHook::lock(m_pHandler);
    lock.lock();
    QLuLogHandler::writeBufferedLinesOnFatalSignal();
    lock.unlock();
    QCOMPARE(logFileBytes(), linesOf({3, 4}));
}

void TestLogFile::endOfTheProcess_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("expected");
    // The summary of the held repeats is written at an orderly end only.
    QTest::newRow("orderly") << "return" << 0 << QByteArray("a\nb\ne\nrepeats of the last record not written: 2\n");
    QTest::newRow("fatal signal") << "signal" << 1 << QByteArray("a\nb\ne\n");
}

void TestLogFile::endOfTheProcess()
{
    QFETCH(QString, end);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, expected);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), end, m_pDir->path()});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), exitCode);
    QCOMPARE(logFileBytes(), expected);
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestLogFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logfile.moc"
