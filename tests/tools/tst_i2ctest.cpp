#include "tools/tst_tools.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// The bus access unit device test tool reading a FIFO in place of the device; the
// preload library takes the clear-buffer request and the positioning a FIFO has not.
class TestI2cTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void bytesAppearInDump_data();
    void bytesAppearInDump();
    void closedWriterReadsZero();
    void noDataWithinWait();
    void fifoWithoutPreloadKeepsWaiting();
    void failuresArePaced_data();
    void failuresArePaced();
    void deviceThatCannotBeOpened();

private:
    QString path(const char* name) const { return m_dir->filePath(QLatin1String(name)); }
    // divisor: KRO1_TIME_DIVISOR, by which the tool shortens its waits.
    void start(bool preload, int divisor = 50);
    QString openLine() const { return QStringLiteral("open ") + path("kro1_i2c"); }
    QByteArray output();

    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<QProcess> m_tool;
    QByteArray m_out;
    int m_writer = -1;
};

void TestI2cTest::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    QCOMPARE(mkfifo(QFile::encodeName(path("kro1_i2c")).constData(), 0600), 0);
    m_out.clear();
}

void TestI2cTest::cleanup()
{
    if (m_writer >= 0)
        ::close(m_writer);
    m_writer = -1;
    if (m_tool) {
        m_tool->kill();
        m_tool->waitForFinished(30000);
        if (QTest::currentTestFailed())
            qWarning("tool output:\n%s\nerrors:\n%s", m_out.constData(), m_tool->readAllStandardError().constData());
    }
    m_tool.reset();
}

// The tool's open waits for a writer; the writer stays open, so that reads return
// data or block, until a test closes it.
void TestI2cTest::start(bool preload, int divisor)
{
    QProcessEnvironment env =
        preload ? preloadEnvironment(path("kro1_i2c"), path("i2c.rec")) : QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KRO1_I2C_DEVICE"), path("kro1_i2c"));
    env.insert(QStringLiteral("KRO1_TIME_DIVISOR"), QString::number(divisor));
    m_tool.reset(new QProcess);
    m_tool->setProcessEnvironment(env);
    m_tool->start(QStringLiteral(KRO1_I2C_TEST_BINARY), QStringList());
    QVERIFY(m_tool->waitForStarted());
    m_writer = openFifoWriter(path("kro1_i2c"), *m_tool);
    QVERIFY(m_writer >= 0);
}

QByteArray TestI2cTest::output()
{
    m_out += m_tool->readAllStandardOutput();
    return m_out;
}

void TestI2cTest::bytesAppearInDump_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("dump"); // what follows "data is available now\n\n"

    QTest::newRow("one byte") << QByteArray("\x5a", 1) << QByteArray("read returns length 1\ndata = 5a \n");
    QTest::newRow("zero and high bytes") << QByteArray("\x00\x0f\xf0\xff", 4)
                                         << QByteArray("read returns length 4\ndata = 00 0f f0 ff \n");
    QByteArray full;
    QByteArray fullDump = "read returns length 32\ndata = ";
    for (int i = 0; i < 32; ++i) {
        full += char(0xe0 + i);
        fullDump += QByteArray::number(0xe0 + i, 16) + ' ';
    }
    fullDump += '\n';
    QTest::newRow("32 bytes in one read") << full << fullDump;
    QTest::newRow("33 bytes in two reads")
        << full + '\x07' << fullDump + "data is available now\n\nread returns length 1\ndata = 07 \n";
}

void TestI2cTest::bytesAppearInDump()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, dump);

    start(true);
    QCOMPARE(::write(m_writer, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    const QByteArray expected = "data is available now\n\n" + dump;
    QTRY_VERIFY_WITH_TIMEOUT(output().contains(expected), 30000);
    // Only waits without data come before and after the dump (the output may end
    // between a line and the empty line after it).
    QByteArray rest = m_out;
    rest.replace(expected, "").replace("no data within 5 seconds\n", "").replace("\n", "");
    QCOMPARE(rest, QByteArray());

    const QStringList record = fileLines(path("i2c.rec"));
    QCOMPARE(record.mid(0, 2), (QStringList{openLine(), QStringLiteral("ioctl 0x7801")}));
    QCOMPARE(record.count(QStringLiteral("ioctl 0x7801")), 1);
    QVERIFY(record.contains(QStringLiteral("lseek 0 0")));
    QCOMPARE(record.filter(QStringLiteral("lseek")).size(), record.filter(QStringLiteral("lseek 0 0")).size());
}

void TestI2cTest::closedWriterReadsZero()
{
    start(true);
    QCOMPARE(::write(m_writer, "\x11", 1), ssize_t(1));
    QTRY_VERIFY_WITH_TIMEOUT(output().contains("data = 11 \n"), 30000);
    ::close(m_writer);
    m_writer = -1;

    // At the end of input the tool reports a length of 0, no data line, and goes on.
    QTRY_VERIFY_WITH_TIMEOUT(output().count("read returns length 0\n") >= 2, 30000);
    QVERIFY(m_tool->state() == QProcess::Running);
    const QByteArray afterData = m_out.mid(m_out.indexOf("data = 11 \n") + 11);
    QVERIFY(!afterData.contains("data = "));
    QCOMPARE(afterData.count("read returns length "), afterData.count("read returns length 0\n"));
}

void TestI2cTest::noDataWithinWait()
{
    start(true);
    QTRY_VERIFY_WITH_TIMEOUT(output().count("no data within 5 seconds\n\n") >= 2, 30000);
    QCOMPARE(output().replace("no data within 5 seconds\n", "").replace("\n", ""), QByteArray());
    QCOMPARE(fileLines(path("i2c.rec")), (QStringList{openLine(), QStringLiteral("ioctl 0x7801")}));
}

void TestI2cTest::fifoWithoutPreloadKeepsWaiting()
{
    // Without the preload library the system's requests fail on a FIFO: the failed
    // clear is told and the tool goes on; the failed positioning skips the read without a
    // word and the tool waits again after a pause.
    start(false);
    QCOMPARE(::write(m_writer, "\x22", 1), ssize_t(1));
    QTRY_VERIFY_WITH_TIMEOUT(output().count("data is available now\n\n") >= 2, 30000);
    QVERIFY2(output().startsWith("unable to clear buffer: " + QFile::encodeName(path("kro1_i2c")) + '\n'),
             m_out.constData());
    QCOMPARE(output()
                 .replace("unable to clear buffer: " + QFile::encodeName(path("kro1_i2c")) + '\n', "")
                 .replace("data is available now\n\n", ""),
             QByteArray());
    QCOMPARE(m_tool->readAllStandardError(), QByteArray());
    QVERIFY(m_tool->state() == QProcess::Running);
}

void TestI2cTest::failuresArePaced_data()
{
    QTest::addColumn<bool>("preload");
    QTest::addColumn<bool>("endOfInput");
    QTest::addColumn<QByteArray>("line"); // what the tool writes at each failure
    QTest::newRow("end of input") << true << true << QByteArray("read returns length 0\n");
    QTest::newRow("positioning refused") << false << false << QByteArray("data is available now\n");
}

// A failure that would come back at once is followed by the board's pause of a second,
// so that the tool does not spin: within 2.5 s at most four of them.
void TestI2cTest::failuresArePaced()
{
    QFETCH(bool, preload);
    QFETCH(bool, endOfInput);
    QFETCH(QByteArray, line);

    start(preload, 1);
    QCOMPARE(::write(m_writer, "\x33", 1), ssize_t(1));
    if (endOfInput) {
        QTRY_VERIFY_WITH_TIMEOUT(output().contains("data = 33 \n"), 30000);
        ::close(m_writer);
        m_writer = -1;
    }
    QByteArray texts;
    const auto count = [&] {
        texts += m_tool->readAllStandardOutput();
        return texts.count(line);
    };
    QTRY_VERIFY_WITH_TIMEOUT(count() >= 1, 30000);
    QTest::qWait(2500);
    const qsizetype seen = count();
    QVERIFY2(seen >= 2 && seen <= 4, qPrintable(QStringLiteral("%1 failures in 2.5 s").arg(seen)));
    QVERIFY(m_tool->state() == QProcess::Running);
}

void TestI2cTest::deviceThatCannotBeOpened()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KRO1_I2C_DEVICE"), path("missing"));
    const ToolRun run = runTool(QStringLiteral(KRO1_I2C_TEST_BINARY), env);
    QVERIFY(run.finished);
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 255);
    QCOMPARE(run.out, "unable to open device: " + QFile::encodeName(path("missing")) + '\n');
    QCOMPARE(run.err, QByteArray());
}

int runI2cTestTests(int argc, char** argv)
{
    TestI2cTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_i2ctest.moc"
