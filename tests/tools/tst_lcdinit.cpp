/*
 * Runs the display initialisation tool as a separate process and checks what it sent to its SPI
 * device, what it printed and how it ended. Before a test function or data row runs, init() lays
 * out a new folder with a display file, a backlight file and a plain file as the device;
 * environment() then points the tool at them. The preload library writes the tool's device calls
 * to spi.rec in the same folder, and the tests read that record back only when the tool has ended
 * or its "close" has shown up. Tests that need only the end result use runTool(), while the two
 * that act on a running tool hold their own QProcess.
 */
#include "tools/tst_tools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Five register triples, with and without 0x and in both letter cases; the backlight tests count
// on exactly five transfers per initialisation. The last triple exceeds a byte on purpose: 0x172
// 0x1ff 0 must go out as 72 ff 00.
const char sampleFile[] = "Display: LQ035Q7DH06\n"
                          "Settings:\n"
                          "mode 3\n"
                          "bits 9\n"
                          "speed 1000000\n"
                          "delay 25\n"
                          "Registers:\n"
                          "0x70 0x00 0x01\n"
                          "0x72 0x12 0x34\n"
                          "70 00 07\n"
                          "0x72 0xAB 0xcd\n"
                          "0x172 0x1ff 0\n";

// Builds the record line expected for one register triple, hence the fixed len=3. Speed and bits
// are what the driver answered, not necessarily what the file asked for; the delay comes straight
// from the file.
QString transferLine(const QString& tx, uint speed, uint delay, uint bits)
{
    return QStringLiteral("SPI_IOC_MESSAGE(1) tx=%1 rx=none len=3 speed_hz=%2 delay_usecs=%3 bits_per_word=%4 "
                          "cs_change=0 others=0")
        .arg(tx)
        .arg(speed)
        .arg(delay)
        .arg(bits);
}

// Drops the open, setting and close lines, so that transfers can be compared or counted on their
// own.
QStringList transfersOf(const QStringList& record)
{
    QStringList transfers;
    for (const QString& line : record)
        if (line.startsWith(QLatin1String("SPI_IOC_MESSAGE")))
            transfers << line;
    return transfers;
}

} // namespace

// The display initialisation tool with the preload library as its SPI driver on a plain
// file, with its initialisation file, its backlight state file and its watch ending
// after a number of rounds or at a stop file.
class TestLcdInit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void registerTriplesReachSpiInOrder_data();
    void registerTriplesReachSpiInOrder();
    void fileItemsByPosition_data();
    void fileItemsByPosition();
    void failuresAbortWithText_data();
    void failuresAbortWithText();
    void backlightAndTimerReinitialise_data();
    void backlightAndTimerReinitialise();
    void backlightOffAndOnAgainReinitialises();
    void stopFileEndsWatch();

private:
    QString path(const char* name) const { return m_dir->filePath(QLatin1String(name)); }
    void writeFile(const char* name, const QByteArray& content);
    // The number of rounds after which the tool's watch ends by itself; with 0 the tool
    // initialises the display once and exits.
    QProcessEnvironment environment(long rounds) const;
    int countInitialisations() const;

    // Replaced in init(), which also removes the previous folder, so no record or state file
    // carries over from one data row to the next.
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestLcdInit::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // These are the defaults for a plain successful run; a test that needs other content
    // overwrites or removes the file before it starts the tool.
    writeFile("display.ini", sampleFile);
    writeFile("backlight", "1\n");
    writeFile("spidev", QByteArray());
}

// Replaces the whole content, and creates the file even when the content is empty. A failed check
// marks the test as failed but returns only from this function, so the caller still goes on.
void TestLcdInit::writeFile(const char* name, const QByteArray& content)
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// Builds on the preload environment, so the device named there and the one given to the tool must
// be the same path; otherwise the library would not answer the tool's calls. Tests change single
// variables in the returned copy.
QProcessEnvironment TestLcdInit::environment(long rounds) const
{
    QProcessEnvironment env = preloadEnvironment(path("spidev"), path("spi.rec"));
    env.insert(QStringLiteral("KRO1_LCD_DEVICE"), path("spidev"));
    env.insert(QStringLiteral("KRO1_LCD_INIFILE"), path("display.ini"));
    env.insert(QStringLiteral("KRO1_LCD_BACKLIGHT"), path("backlight"));
    env.insert(QStringLiteral("KRO1_LCD_ROUNDS"), QString::number(rounds));
    env.insert(QStringLiteral("KRO1_TIME_DIVISOR"), QStringLiteral("1000"));
    return env;
}

// The tool opens the device anew for an initialisation, so the "open " lines in the record give
// their number. A missing record counts as 0.
int TestLcdInit::countInitialisations() const
{
    return fileLines(path("spi.rec")).filter(QRegularExpression(QStringLiteral("^open "))).size();
}

// The columns mode, bits and speed hold what the driver reads back. In the second row the file
// still asks for 3, 9 and 1000000, but the driver answers 0, 8 and 500000, and the transfers must
// follow the answer.
void TestLcdInit::registerTriplesReachSpiInOrder_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<uint>("bits");
    QTest::addColumn<uint>("speed");

    QTest::newRow("driver keeps the file's settings") << QString() << 3u << 9u << 1000000u;
    QTest::newRow("driver settles on its own") << QStringLiteral("0 8 500000") << 0u << 8u << 500000u;
}

void TestLcdInit::registerTriplesReachSpiInOrder()
{
    QFETCH(QString, answer);
    QFETCH(uint, mode);
    QFETCH(uint, bits);
    QFETCH(uint, speed);

    QProcessEnvironment env = environment(0);
    // Without this variable the preload library reads back the values that were written, which is
    // what the first row expects.
    if (!answer.isEmpty())
        env.insert(QStringLiteral("KRO1_PRELOAD_SPI_ANSWER"), answer);
    const ToolRun run = runTool(QStringLiteral(KRO1_LCD_INIT_BINARY), env);
    QVERIFY2(run.finished && run.status == QProcess::NormalExit, run.err.constData());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("Display Type: LQ035Q7DH06 \nRegister Values:\n"));
    QCOMPARE(run.err, QByteArray());

    // The order matters: a setting is written and then read back before the next one, and
    // transfers start only after all three. The WR lines carry the file's values in both rows,
    // while the RD lines and transfers carry the driver's.
    const QStringList expected = {
        QStringLiteral("open ") + path("spidev"),
        QStringLiteral("SPI_IOC_WR_MODE 3"),
        QStringLiteral("SPI_IOC_RD_MODE %1").arg(mode),
        QStringLiteral("SPI_IOC_WR_BITS_PER_WORD 9"),
        QStringLiteral("SPI_IOC_RD_BITS_PER_WORD %1").arg(bits),
        QStringLiteral("SPI_IOC_WR_MAX_SPEED_HZ 1000000"),
        QStringLiteral("SPI_IOC_RD_MAX_SPEED_HZ %1").arg(speed),
        transferLine(QStringLiteral("70 00 01"), speed, 25, bits),
        transferLine(QStringLiteral("72 12 34"), speed, 25, bits),
        transferLine(QStringLiteral("70 00 07"), speed, 25, bits),
        transferLine(QStringLiteral("72 ab cd"), speed, 25, bits),
        transferLine(QStringLiteral("72 ff 00"), speed, 25, bits),
        QStringLiteral("close"),
    };
    // The full record is compared, so an additional, missing or reordered device call fails the
    // test.
    QCOMPARE(fileLines(path("spi.rec")), expected);
}

// The rows show that the tool takes items by their place in the file and not by their label:
// one-letter labels serve as well as the long ones in the sample file.
void TestLcdInit::fileItemsByPosition_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("settings"); // mode, bits, speed as written to the driver
    QTest::addColumn<uint>("delay");
    QTest::addColumn<QStringList>("transfers");
    QTest::addColumn<QByteArray>("message"); // a fragment of standard error; empty: none

    // Ends right after the register heading, so whatever a row appends is read as register values.
    // It sets mode 0, 8 bits, speed 100 and delay 5.
    const QByteArray head = "D: T S: m 0 b 8 s 100 d 5 R:";
    QStringList seventy;
    QByteArray seventyRows;
    // Builds the rows as file text and as expected transfers side by side. For i = 10 the file
    // gets " a 0 0" and the record must show "0a 00 00"; the differing first byte reveals a lost
    // or swapped row.
    for (int i = 0; i < 70; ++i) {
        seventy << QStringLiteral("%1 00 00").arg(i, 2, 16, QLatin1Char('0'));
        seventyRows += ' ' + QByteArray::number(i, 16) + " 0 0";
    }

    QTest::newRow("no triples: set up, nothing sent") << head << "0 8 100" << 5u << QStringList() << QByteArray();
    QTest::newRow("line breaks carry no meaning")
        << QByteArray("D:\nT\nS:\nm\n0\nb\n8\ns\n100\nd\n5\nR:\n1\n2\n3 4\n5 6") << "0 8 100" << 5u
        << QStringList{"01 02 03", "04 05 06"} << QByteArray();
    // When the file ends inside a row, the row is still sent with zeros for what is missing: a
    // lone 4 becomes 04 00 00. This differs from a row broken by a bad item, which is dropped.
    QTest::newRow("last read with one number")
        << head + " 1 2 3 4"
        << "0 8 100" << 5u << QStringList{"01 02 03", "04 00 00"} << QByteArray();
    QTest::newRow("last read with two numbers")
        << head + " 1 2 3 4 5"
        << "0 8 100" << 5u << QStringList{"01 02 03", "04 05 00"} << QByteArray();
    // Values too large for their field lose the high bits: 259 is 256 + 3 and gives mode 3, 264 is
    // 256 + 8 and gives 8 bits, 65546 is 65536 + 10 and gives delay 10. The speed keeps all 32
    // bits.
    QTest::newRow("low bits of mode, bits and delay")
        << QByteArray("D: T S: m 259 b 264 s 4294967295 d 65546 R: 1 2 3") << "3 8 4294967295" << 10u
        << QStringList{"01 02 03"} << QByteArray();
    QTest::newRow("70 rows are all sent") << head + seventyRows << "0 8 100" << 5u << seventy << QByteArray();
    // Seventy rows is the limit: the row before this one passes without a message, and one more
    // triple is left out with a message, while the first seventy are still sent.
    QTest::newRow("more than 70 rows") << head + seventyRows + " 1 2 3"
                                       << "0 8 100" << 5u << seventy
                                       << QByteArray("more than 70 register rows, the rest is not used");
    QTest::newRow("item that is not hexadecimal ends the list")
        << head + " 1 2 3 zz 5 6 7 8 9"
        << "0 8 100" << 5u << QStringList{"01 02 03"}
        << QByteArray("\"zz\" is not a hexadecimal number, register values end after 1 rows");
    // The 4 and 5 read before the bad item are discarded rather than filled up with zeros, and the
    // valid 7 8 9 after it is not picked up again.
    QTest::newRow("row cut short by a bad item is not sent")
        << head + " 1 2 3 4 5 0x 7 8 9"
        << "0 8 100" << 5u << QStringList{"01 02 03"} << QByteArray("\"0x\" is not a hexadecimal number");
    QTest::newRow("number glued to a word")
        << head + " 1 2 3g"
        << "0 8 100" << 5u << QStringList() << QByteArray("\"3g\" is not a hexadecimal number");
    // The digits would amount to 4, but the item is refused for its length, and the message shows
    // only its beginning.
    QTest::newRow("over-long register item") << head + " 1 2 3 0x00000000000000000000000004 5 6"
                                             << "0 8 100" << 5u << QStringList{"01 02 03"}
                                             << QByteArray("\"0x00000000000000000...\" is not a hexadecimal number");
    // The long label must be consumed as one item. Were its tail taken as a further item, the 3
    // after it would no longer be in the place of the mode.
    QTest::newRow("over-long label keeps the items in place")
        << QByteArray("D: T S: mode_with_a_very_long_name 3 b 8 s 100 d 5 R: 1 2 3") << "3 8 100" << 5u
        << QStringList{"01 02 03"} << QByteArray("\"mode_with_a_very_lo...\" is longer than 19 characters");
    // Unlike a bad register item, a bad setting does not stop the reading: the mode becomes 0 and
    // the items after it are used as usual.
    QTest::newRow("setting that is not a number keeps 0")
        << QByteArray("D: T S: m x b 8 s 100 d 5 R: 1 2 3") << "0 8 100" << 5u << QStringList{"01 02 03"}
        << QByteArray("\"x\" is not a decimal number, 0 is used");
    QTest::newRow("empty file") << QByteArray() << "0 0 0" << 0u << QStringList() << QByteArray();
    // The explicit length of 6 is needed because the data holds a zero byte, at which a plain
    // string literal would end.
    QTest::newRow("binary junk") << QByteArray("\x01\xff\x80 \x00\x7f", 6) << "0 0 0" << 0u << QStringList()
                                 << QByteArray();
}

void TestLcdInit::fileItemsByPosition()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, settings);
    QFETCH(uint, delay);
    QFETCH(QStringList, transfers);
    QFETCH(QByteArray, message);

    writeFile("display.ini", file);
    const ToolRun run = runTool(QStringLiteral(KRO1_LCD_INIT_BINARY), environment(0));
    QVERIFY2(run.finished && run.status == QProcess::NormalExit, run.err.constData());
    QCOMPARE(run.exitCode, 0);
    // Only the end of the output is checked, since the display type in front of it differs from
    // row to row.
    QVERIFY(run.out.endsWith(" \nRegister Values:\n"));
    if (message.isEmpty())
        QCOMPARE(run.err, QByteArray());
    else
        QVERIFY2(run.err.contains(message), run.err.constData());

    // The preload library gets no answer of its own here, so the same three values are expected in
    // the written and in the read-back lines.
    const QStringList values = settings.split(QLatin1Char(' '));
    const uint bits = values.at(1).toUInt();
    const uint speed = values.at(2).toUInt();
    const QStringList record = fileLines(path("spi.rec"));
    QCOMPARE(record.mid(0, 7),
             (QStringList{
                 QStringLiteral("open ") + path("spidev"),
                 QStringLiteral("SPI_IOC_WR_MODE ") + values.at(0),
                 QStringLiteral("SPI_IOC_RD_MODE ") + values.at(0),
                 QStringLiteral("SPI_IOC_WR_BITS_PER_WORD ") + values.at(1),
                 QStringLiteral("SPI_IOC_RD_BITS_PER_WORD ") + values.at(1),
                 QStringLiteral("SPI_IOC_WR_MAX_SPEED_HZ ") + values.at(2),
                 QStringLiteral("SPI_IOC_RD_MAX_SPEED_HZ ") + values.at(2),
             }));
    QStringList expected;
    for (const QString& tx : transfers)
        expected << transferLine(tx, speed, delay, bits);
    QCOMPARE(transfersOf(record), expected);
    QCOMPARE(record.last(), QStringLiteral("close"));
}

void TestLcdInit::failuresAbortWithText_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value"); // relative to the test folder
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("file missing") << "KRO1_LCD_INIFILE"
                                  << "missing.ini" << QByteArray("failed to open file!: No such file or directory\n");
    QTest::newRow("device missing") << "KRO1_LCD_DEVICE"
                                    << "missing-spidev" << QByteArray("can't open device: No such file or directory\n");
    // The preload library answers only for its own device; this one gets the system's answer.
    QTest::newRow("device without spidev requests")
        << "KRO1_LCD_DEVICE"
        << "backlight" << QByteArray("can't set spi mode: Inappropriate ioctl for device\n");
}

// Points one variable at a wrong path and leaves the others valid, so that the tool fails at
// exactly that step.
void TestLcdInit::failuresAbortWithText()
{
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(QByteArray, message);

    QProcessEnvironment env = environment(0);
    env.insert(variable, m_dir->filePath(value));
    const ToolRun run = runTool(QStringLiteral(KRO1_LCD_INIT_BINARY), env);
    QVERIFY(run.finished);
    QCOMPARE(run.status, QProcess::CrashExit);
    // After a crash on Unix, QProcess gives the signal number as the exit code, so this proves an
    // abort and not some other crash.
    QCOMPARE(run.exitCode, int(SIGABRT));
    QVERIFY2(run.err.endsWith(message), run.err.constData());
    // Nothing may be recorded in any row. For the missing file this means that the tool reads its
    // file before it opens the device, as the device itself is valid there.
    QCOMPARE(fileLines(path("spi.rec")), QStringList());
}

// The first character decides: a leading 0 means off, so "05" is off, while "10", an empty file
// and a missing one count as on. Off for a whole round leads to a second initialisation; while on,
// the repeat comes with the 31st round and not yet with the 30th.
void TestLcdInit::backlightAndTimerReinitialise_data()
{
    QTest::addColumn<QByteArray>("state"); // "missing": no state file
    QTest::addColumn<long>("rounds");
    QTest::addColumn<int>("initialisations");

    QTest::newRow("on") << QByteArray("1\n") << 1L << 1;
    QTest::newRow("\"10\" is on") << QByteArray("10\n") << 1L << 1;
    QTest::newRow("empty is on") << QByteArray() << 1L << 1;
    QTest::newRow("missing is on") << QByteArray("missing") << 1L << 1;
    QTest::newRow("off for a minute") << QByteArray("0") << 1L << 2;
    QTest::newRow("\"05\" is off") << QByteArray("05") << 1L << 2;
    QTest::newRow("on: 30 checks, no repeat") << QByteArray("255") << 30L << 1;
    QTest::newRow("on: after 31 checks again") << QByteArray("255") << 31L << 2;
    QTest::newRow("missing: after 31 checks again") << QByteArray("missing") << 31L << 2;
}

void TestLcdInit::backlightAndTimerReinitialise()
{
    QFETCH(QByteArray, state);
    QFETCH(long, rounds);
    QFETCH(int, initialisations);

    // The word "missing" is a marker of the data rows and is never written to the file; the file
    // from init() has to be removed instead.
    if (state == "missing")
        QVERIFY(QFile::remove(path("backlight")));
    else
        writeFile("backlight", state);
    const ToolRun run = runTool(QStringLiteral(KRO1_LCD_INIT_BINARY), environment(rounds));
    QVERIFY2(run.finished && run.status == QProcess::NormalExit, run.err.constData());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(countInitialisations(), initialisations);
    QCOMPARE(transfersOf(fileLines(path("spi.rec"))).size(), 5 * initialisations);
    // The message must come once per run, even in the row where the tool finds the file missing
    // over 31 rounds.
    if (state == "missing")
        QCOMPARE(run.err.count("the backlight counts as on"), 1);
    else
        QCOMPARE(run.err, QByteArray());
}

void TestLcdInit::backlightOffAndOnAgainReinitialises()
{
    // Through a FIFO each check of the backlight waits for the state the test hands it,
    // so that the tool sees "off" for 25 checks of 0.1 s and then "on".
    QVERIFY(QFile::remove(path("backlight")));
    // The FIFO takes the place of the regular file from init(), which had to be removed first
    // because mkfifo fails on an existing path.
    QCOMPARE(mkfifo(QFile::encodeName(path("backlight")).constData(), 0600), 0);
    QProcess tool;
    tool.setProcessEnvironment(environment(1));
    tool.start(QStringLiteral(KRO1_LCD_INIT_BINARY), QStringList());
    QVERIFY(tool.waitForStarted());

    int handed = 0;
    // Hands over one state per opening until openFifoWriter() returns -1, which it does once the
    // tool has ended or no reader came in time.
    for (;;) {
        const int fd = openFifoWriter(path("backlight"), tool);
        if (fd < 0)
            break;
        // A reader that closes between this open and the write takes nothing (EPIPE);
        // the state goes to its next check instead.
        const char state = handed < 25 ? '0' : '1';
        // Only a state that was really written counts, so the tool gets 25 times '0' (handed 0 to
        // 24) before the first '1'. main() ignores SIGPIPE, so a write without a reader fails here
        // instead of ending the test program.
        if (::write(fd, &state, 1) == 1)
            ++handed;
        ::close(fd);
    }
    // waitForFinished() returns false for a process that has already ended, so the state is asked
    // first.
    QVERIFY(tool.state() == QProcess::NotRunning || tool.waitForFinished(60000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);
    QVERIFY(handed > 1);
    // One initialisation at the start and one after the light came back on, with five transfers
    // each.
    QCOMPARE(countInitialisations(), 2);
    QCOMPARE(transfersOf(fileLines(path("spi.rec"))).size(), 10);
}

void TestLcdInit::stopFileEndsWatch()
{
    QProcessEnvironment env = environment(-1);
    // Takes out the "-1" that environment() has just put in, so that no round limit is set and
    // only the stop file can end the tool.
    env.remove(QStringLiteral("KRO1_LCD_ROUNDS"));
    env.insert(QStringLiteral("KRO1_LCD_STOPFILE"), path("stop"));
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(KRO1_LCD_INIT_BINARY), QStringList());
    QVERIFY(tool.waitForStarted());
    // The first "close" shows that the initialisation is complete. Creating the stop file earlier
    // would not prove that it ends a watch already under way.
    QTRY_VERIFY_WITH_TIMEOUT(fileLines(path("spi.rec")).contains(QStringLiteral("close")), 30000);
    QVERIFY(tool.state() == QProcess::Running);

    // An empty file is enough: its presence is the signal.
    writeFile("stop", QByteArray());
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);
}

// Called by main() of the tool tests, which adds the returned number of failures to that of the
// other suite for its exit code.
int runLcdInitTests(int argc, char** argv)
{
    TestLcdInit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lcdinit.moc"
