/*
 * Checks log records and the texts built from them while no log handler exists, so that finished
 * records go to the last-resort output, which a capture object collects. It covers record numbers,
 * thread names, the operations that append text, hex arguments, the tokens of a line format and
 * the program clock. Order matters at the start: the first record of the process is made before
 * the other tests run, and its number and line are kept for a later check. Tests that need a
 * certain time shift the clock's offset, which is set back after each test.
 */
#include <QBrush>
#include <QFont>
#include <QFontInfo>
#include <QPen>
#include <QPixmap>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include <functional>

#include "util/LuClock.h"
#include "util/LuLog.h"
#include "util/tst_logger_support.h"

using AppendOp = std::function<void(QLuLogger&)>;
// Lets Qt Test store the function type in a data column and fetch it again by type.
Q_DECLARE_METATYPE(AppendOp)

// Records here are made without a log handler: they take the last-resort road.
class TestLogger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void noHandlerWantsEverything();
    void lastResortRoad();
    void numbersAreTakenOnceAcrossThreads();
    void threadNames();
    void appendOperations_data();
    void appendOperations();
    void fontAndPixmapTexts();
    void backtraceText();
    void argHex_data();
    void argHex();
    void argHexWithoutMarker();
    void argHexBytes_data();
    void argHexBytes();
    void argHexBytesWithoutMarker();
    void tokens_data();
    void tokens();
    void defaultFileLine();
    void programClockWrapsAfterADay();
    void durationOnTheProgramClock();
    void namesOutsideTables();

private:
    // Starts at a value other than 0, so the later check for 0 passes only if initTestCase()
    // really stored a number.
    u32_t m_u32FirstNumber = 99;
    QByteArray m_firstLine;
};

// Qt Test calls this before the test functions, so the record made here is the first one and must
// get number 0. A record made earlier would shift that number.
void TestLogger::initTestCase()
{
    QVERIFY(!QLuLogHandler::pGetLogHandler());
    StdCapture capture;
    {
        // The inner block ends the record's life before the capture is read, so that what its
        // destructor writes is among the captured bytes.
        QLuLogger first(LU_POS, enLogItemAppl, enLogModeSysInfo);
        m_u32FirstNumber = first.number();
    }
    m_firstLine = capture.take();
}

// Runs after each test function, so a shifted clock does not carry over into the next one.
void TestLogger::cleanup()
{
    LuClock::setOffsetMSecs(0);
}

void TestLogger::noHandlerWantsEverything()
{
    QCOMPARE(m_u32FirstNumber, 0u);
    QVERIFY(m_firstLine.contains("[LASTRESORT: "));
    QVERIFY(QLuLogHandler::boLogEnabled(enLogItemView, enLogModeExtraVerbose));
    // Without a handler even item 0, which has no name, is wanted at the most verbose level.
    QVERIFY(QLuLogHandler::boLogEnabled(0, enLogModeExtraVerbose));
}

void TestLogger::lastResortRoad()
{
    StdCapture capture;
    QLuLogger::log("src/a.cpp", 12, "void a()", enLogItemAppl, enLogModeVerbose, QLuString("hello"));
    const QString line = QString::fromUtf8(capture.take());
    // Anchored at both ends, so the output must be exactly one line. The clock is any eight digits
    // and the record number is left open, as both depend on what ran before; only the process id
    // is compared.
    const QRegularExpression re(QStringLiteral("^src/a\\.cpp\\(12\\): : hello \\[LASTRESORT: \\d{8}:void a\\(\\); "
                                               "Item:APPL, Mode:Verbose, No:(\\d+)\\], PID:(\\d+)\\n$"));
    const QRegularExpressionMatch m = re.match(line);
    QVERIFY2(m.hasMatch(), qPrintable(line));
    QCOMPARE(m.captured(2).toLongLong(), qint64(QCoreApplication::applicationPid()));
}

void TestLogger::numbersAreTakenOnceAcrossThreads()
{
    constexpr int perThread = 5000;
    // The outer list gets its full size before a thread starts, and each thread appends only to
    // its own element, so the test needs no lock and any clash must come from nextNumber().
    QList<QList<u32_t>> numbers(4);
    QList<QThread*> threads;
    for (int t = 0; t < 4; ++t) {
        threads.append(QThread::create([&numbers, t] {
            for (int i = 0; i < perThread; ++i)
                numbers[t].append(QLuBasicLogger::nextNumber());
        }));
    }
    // Started only after all four are created, to let them overlap as much as possible.
    for (QThread* th : threads)
        th->start();
    QSet<u32_t> all;
    for (int t = 0; t < 4; ++t) {
        // The thread must have ended before its object is deleted and its list is read.
        threads[t]->wait();
        delete threads[t];
        for (int i = 1; i < perThread; ++i)
            QVERIFY(numbers[t][i] > numbers[t][i - 1]);
        for (u32_t n : numbers[t])
            all.insert(n);
    }
    // A number handed out twice would be stored once in the set and leave it smaller than 20000.
    QCOMPARE(all.size(), 4 * perThread);
}

void TestLogger::threadNames()
{
    // Starts as a question mark, so that the empty name expected below proves that the worker
    // stored it.
    QString unnamed = QStringLiteral("?");
    QString named;
    QThread* pWorker = QThread::create([&] {
        StdCapture capture;
        {
            QLuLogger rec(LU_POS, enLogItemThread, enLogModeNormal);
            unnamed = rec.threadName();
        }
        // The name comes from this property of the running thread. The second record is made after
        // it is set, while the first was made without it.
        QThread::currentThread()->setProperty("ThreadName", QStringLiteral("Worker"));
        QLuLogger rec(LU_POS, enLogItemThread, enLogModeNormal);
        named = rec.threadName();
    });
    pWorker->start();
    pWorker->wait();
    delete pWorker;
    // Compared here and not in the worker, because a failing QCOMPARE returns from the function it
    // stands in, which there would be just the lambda.
    QCOMPARE(unnamed, QString());
    QCOMPARE(named, QStringLiteral("Worker"));
}

// Each row is an operation run on a fresh record and the text it must leave. The lambdas are
// wrapped in AppendOp because a data column accepts only its exact type.
void TestLogger::appendOperations_data()
{
    QTest::addColumn<AppendOp>("op");
    QTest::addColumn<QString>("expected");

    QTest::newRow("text with separators") << AppendOp([](QLuLogger& r) { r.addText("ab", '<', '>'); }) << "<ab>";
    QTest::newRow("separator 0 adds nothing") << AppendOp([](QLuLogger& r) { r.addSeparator(0); }) << "";
    QTest::newRow("separator if not empty, empty")
        << AppendOp([](QLuLogger& r) { r.addSeparatorIfNotEmpty(';'); }) << "";
    QTest::newRow("separator if not empty") << AppendOp([](QLuLogger& r) {
        r.addText("a");
        r.addSeparatorIfNotEmpty(';');
    }) << "a;";
    QTest::newRow("prefixed") << AppendOp([](QLuLogger& r) { r.addPrefixed("p=", "v", ','); }) << "p=v,";
    QTest::newRow("quoted") << AppendOp([](QLuLogger& r) { r.addQuoted("q", ' '); }) << " 'q'";
    QTest::newRow("int") << AppendOp([](QLuLogger& r) { r.addInt(-17); }) << "-17";
    QTest::newRow("int pair") << AppendOp([](QLuLogger& r) { r.addIntPair(3, -4, '(', ')'); }) << "(3,-4)";
    QTest::newRow("double") << AppendOp([](QLuLogger& r) { r.addDouble(1.5f); }) << "1.5";
    // Six significant digits are kept, so 1234567 turns into the exponent form.
    QTest::newRow("double, 6 digits") << AppendOp([](QLuLogger& r) { r.addDouble(1234567.0f); }) << "1.23457e+06";
    QTest::newRow("point") << AppendOp([](QLuLogger& r) { r.addPoint(QPoint(5, -6)); }) << "5,-6";
    QTest::newRow("rect") << AppendOp([](QLuLogger& r) { r.addRect(QRect(1, 2, 30, 40)); }) << "1,2,30,40";
    QTest::newRow("pen") << AppendOp([](QLuLogger& r) { r.addPen(QPen(QColor(255, 0, 16), 3)); }) << "3,#ff0010";
    QTest::newRow("brush") << AppendOp([](QLuLogger& r) { r.addBrush(QBrush(QColor(0, 170, 255))); }) << "#00aaff";
    // The width is the exact number of digits and the low ones are kept: width 2 leaves ef of
    // beef, width 0 leaves nothing, and 0x12 at width 4 is filled with zeros. A negative width
    // writes the value's own digits.
    QTest::newRow("hex cut to width") << AppendOp([](QLuLogger& r) { r.addHex(0xBEEF, 2, false); }) << "ef";
    QTest::newRow("hex width 0") << AppendOp([](QLuLogger& r) { r.addHex(0xBEEF, 0, false); }) << "";
    QTest::newRow("hex filled, prefixed") << AppendOp([](QLuLogger& r) { r.addHex(0x12, 4, true); }) << "0x0012";
    QTest::newRow("hex negative width") << AppendOp([](QLuLogger& r) { r.addHex(0xBEEF, -1, false); }) << "beef";
    QTest::newRow("hex dump") << AppendOp([](QLuLogger& r) {
        const u8_t bytes[] = {0x01, 0xAB};
        r.addHexDump("dump:", bytes, 2);
    }) << "dump: 01 ab (2 bytes);";
    // The dump ends with its own semicolon; the closing separator passed here adds the second.
    QTest::newRow("hex dump, no bytes") << AppendOp([](QLuLogger& r) { r.addHexDump("d", nullptr, 0, 0, ';'); })
                                        << "d (0 bytes);;";
    // A null pointer is not read even if the count is above 0, but the count still appears in the
    // text.
    QTest::newRow("hex dump, null bytes with a count")
        << AppendOp([](QLuLogger& r) { r.addHexDump("d", nullptr, 3); }) << "d (3 bytes);";
    // The append calls put nothing between values, so 12 and 0.25 run together as 120.25.
    QTest::newRow("appendInt, appendDouble") << AppendOp([](QLuLogger& r) {
        r.appendInt(12);
        r.appendDouble(0.25f);
    }) << "120.25";
}

void TestLogger::appendOperations()
{
    QFETCH(AppendOp, op);
    QFETCH(QString, expected);
    // Declared before the record and so destroyed after it: output from the record's destructor
    // still lands in the capture.
    StdCapture capture;
    QLuLogger record(LU_POS, enLogItemUnitTest, enLogModeNormal);
    QVERIFY(record.isActive());
    op(record);
    QCOMPARE(record.text(), expected);
}

void TestLogger::fontAndPixmapTexts()
{
    StdCapture capture;
    QLuLogger record(LU_POS, enLogItemUnitTest, enLogModeNormal);
    QFont font;
    font.setPixelSize(13);
    const QFontInfo info(font);
    record.addFontInfo(info, 0, ';');
    record.addNamedPixmap(QPixmap(7, 9), QStringLiteral("icon"));
    // The font system may choose another family or size than the one asked for, so the expected
    // text is built from what QFontInfo reports.
    QCOMPARE(record.text(), QStringLiteral("'%1',%2px;7,9,'icon'").arg(info.family()).arg(info.pixelSize()));
}

void TestLogger::backtraceText()
{
    StdCapture capture;
    QLuLogger record(LU_POS, enLogItemUnitTest, enLogModeNormal);
    record.addBacktrace();
    const QString text = record.text();
    QVERIFY(text.startsWith(QLatin1String("  ")));
    QVERIFY(text.endsWith(QLatin1Char(';')));
    // The symbol of main may appear with or without parentheses, so both forms pass. This check
    // and the next need function names that can be resolved at run time.
    QVERIFY2(text.contains(QLatin1String(" : main+0x")) || text.contains(QLatin1String(" : main()+0x")),
             qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("TestLogger::backtraceText()")), qPrintable(text));
}

// Here the width is a minimum, unlike in addHex(): 0x12345 at width 4 keeps its five digits.
// Markers follow QString::arg(): the lowest number is replaced wherever it occurs, %L1 included,
// and %12 is marker twelve, not %1 followed by a 2.
void TestLogger::argHex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");

    QTest::newRow("16-bit form") << "v=%1" << quint64(0x12) << 4 << "v=0x0012";
    QTest::newRow("8-bit form") << "%1" << quint64(0xAB) << 2 << "0xab";
    QTest::newRow("more digits than width") << "%1" << quint64(0x12345) << 4 << "0x12345";
    QTest::newRow("lowest marker, every occurrence") << "%2 %1 %L1" << quint64(5) << 2 << "%2 0x05 0x05";
    QTest::newRow("two-digit marker") << "%12 %3" << quint64(1) << 2 << "%12 0x01";
}

void TestLogger::argHex()
{
    QFETCH(QString, text);
    QFETCH(quint64, value);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(QString(QLuString(text).argHex(value, width)), expected);
}

// Without a width the argument's type decides: four digits for u16_t and two for u8_t.
void TestLogger::argHexWithoutMarker()
{
    QCOMPARE(QString(QLuString("v=%1").argHex(u16_t(5))), QStringLiteral("v=0x0005"));
    QCOMPARE(QString(QLuString("%1").argHex(u8_t(0xAB))), QStringLiteral("0xab"));
    // Must be set before the call that warns, and the test fails if the message does not come. It
    // shows the value in decimal, 18 for 0x12, and the text is returned unchanged.
    QTest::ignoreMessage(QtWarningMsg, "QString::arg: Argument missing: no marker %x, 18");
    QCOMPARE(QString(QLuString("no marker %x").argHex(u16_t(0x12))), QStringLiteral("no marker %x"));
}

// Dots appear only if bytes are left out: a limit of 2 cuts the three bytes, a limit of 3 does
// not. Zero or less means no limit.
void TestLogger::argHexBytes_data()
{
    QTest::addColumn<int>("maxCount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cut") << 2 << "[01 ab...]";
    QTest::newRow("exactly all") << 3 << "[01 ab ff]";
    QTest::newRow("0 means all") << 0 << "[01 ab ff]";
    QTest::newRow("negative means all") << -1 << "[01 ab ff]";
}

void TestLogger::argHexBytes()
{
    QFETCH(int, maxCount);
    QFETCH(QString, expected);
    const QByteArray bytes("\x01\xab\xff", 3);
    QCOMPARE(QString(QLuString("[%1]").argHexBytes(bytes, maxCount)), expected);
}

void TestLogger::argHexBytesWithoutMarker()
{
    // The warning carries the text already cut to two bytes, dots included.
    QTest::ignoreMessage(QtWarningMsg, "QString::arg: Argument missing: abc, 01 02...");
    QCOMPARE(QString(QLuString("abc").argHexBytes(QByteArray("\x01\x02\x03", 3), 2)), QStringLiteral("abc"));
}

void TestLogger::tokens_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("mode");
    QTest::addColumn<uint>("number");
    QTest::addColumn<QString>("expected");

    const QString pid = QString::number(QCoreApplication::applicationPid());
    QTest::newRow("%t") << "%t" << 2 << 4 << 7u << "005";
    QTest::newRow("%D") << "%D" << 2 << 4 << 7u << "src/f.cpp";
    QTest::newRow("%L") << "%L" << 2 << 4 << 7u << "42";
    QTest::newRow("%F") << "%F" << 2 << 4 << 7u << "void f(int)";
    QTest::newRow("%S") << "%S" << 2 << 4 << 7u << "x";
    QTest::newRow("%I") << "%I" << 2 << 4 << 7u << "DEVERROR";
    QTest::newRow("%i") << "%i" << 2 << 4 << 7u << "2";
    QTest::newRow("%M") << "%M" << 2 << 4 << 7u << "Normal";
    QTest::newRow("%M system") << "%M" << 2 << -4 << 7u << "SysDevERROR";
    QTest::newRow("%m") << "%m" << 2 << -3 << 7u << "-3";
    QTest::newRow("%N") << "%N" << 2 << 4 << 7u << "7";
    // The number is printed as signed 32-bit, so 2147483648 less 4294967296 gives -2147483648, and
    // the highest number gives -1.
    QTest::newRow("%N above 2^31") << "%N" << 2 << 4 << 2147483648u << "-2147483648";
    QTest::newRow("%N at 2^32-1") << "%N" << 2 << 4 << 4294967295u << "-1";
    QTest::newRow("%H") << "%H" << 2 << 4 << 7u << "GUI";
    QTest::newRow("%P") << "%P" << 2 << 4 << 7u << pid;
    QTest::newRow("case matters") << "%s%i" << 2 << 4 << 7u << "%s2";
    QTest::newRow("unknown token") << "%X" << 2 << 4 << 7u << "%X";
    // A doubled percent is no escape: the first is copied, and the second starts %S, which gives
    // x.
    QTest::newRow("percent percent") << "%%S" << 2 << 4 << 7u << "%x";
    QTest::newRow("trailing percent") << "a%" << 2 << 4 << 7u << "a%";
    QTest::newRow("quoted word") << "'Item'=%I" << 2 << 4 << 7u << "Item=DEVERROR";
    QTest::newRow("doubled quote") << "it''s" << 2 << 4 << 7u << "it's";
    // Inside quotes a doubled quote gives one quote and the quoted text goes on, so the first %S
    // stays literal and only the second is replaced.
    QTest::newRow("doubled quote inside quotes") << "'a''%S'%S" << 2 << 4 << 7u << "a'%Sx";
    QTest::newRow("open quote runs to the end") << "%S'%S %I" << 2 << 4 << 7u << "x%S %I";
    QTest::newRow("empty") << "" << 2 << 4 << 7u << "";
    QTest::newRow("item outside table") << "[%I]" << 31 << 4 << 7u << "[]";
    QTest::newRow("item 0") << "[%I]" << 0 << 4 << 7u << "[]";
    // A mode outside the table has an empty name, but its number is still printed.
    QTest::newRow("mode outside table") << "[%M|%m]" << 2 << 7 << 7u << "[|7]";
    QTest::newRow("mode below table") << "[%M]" << 2 << -6 << 7u << "[]";
    QTest::newRow("swapped table order") << "%I" << 23 << 4 << 7u << "BACKLIGHT";
}

void TestLogger::tokens()
{
    QFETCH(QString, format);
    QFETCH(int, item);
    QFETCH(int, mode);
    QFETCH(uint, number);
    QFETCH(QString, expected);
    const TestRecord record(item, mode, QStringLiteral("x"), number, false, 5);
    // The leading character shows that formatLine() appends to the string it gets instead of
    // replacing it, and that it returns the whole.
    QString out = QStringLiteral(">");
    QCOMPARE(QLuLogHandler::formatLine(out, record, format), QStringLiteral(">") + expected);
}

void TestLogger::defaultFileLine()
{
    const TestRecord record(enLogItemDevError, enLogModeNormal, QStringLiteral("x"), 7);
    QString line;
    // Move "now" to 1500 ms after the first record; retry when the clock ticks meanwhile.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The present reading is taken off and 1500 added: at a reading of 200 with offset 0 the
        // new offset is 1300, and the clock reads 1500.
        LuClock::setOffsetMSecs(LuClock::offsetMSecs() + 1500 - LogProgramClock());
        // Needed for each attempt, as formatLine() appends.
        line.clear();
        QLuLogHandler::formatLine(line, record, QLuLogHandler::rGetDefaults().strLineFormatFile);
        // Accepts the line only if the clock reads 1500 after formatting as well as in the line
        // itself.
        if (LogProgramClock() == 1500 && line.startsWith(QLatin1String("00001500")))
            break;
    }
    QVERIFY2(line.startsWith(QLatin1String("00001500-000 GUI x [")), qPrintable(line));
    QVERIFY(line.endsWith(
        QStringLiteral("Item:DEVERROR, Mode:Normal, No:7, PID:%1]\n").arg(QCoreApplication::applicationPid())));
    QCOMPARE(line,
             QStringLiteral("00001500-000 GUI x [src/f.cpp(42):void f(int); Item:DEVERROR, Mode:Normal, "
                            "No:7, PID:%1]\n")
                 .arg(QCoreApplication::applicationPid()));
}

// A record times its work on the program's clock, as its time stamp: a clock that stands
// still makes the duration exact, and one set back makes none below 0.
void TestLogger::durationOnTheProgramClock()
{
    // Must come before the record is made, or real time could pass between its start and the
    // readings below.
    LuClock::standStill();
    StdCapture capture;
    QLuLogger record(LU_POS, enLogItemView, enLogModeNormal, true);
    QCOMPARE(record.elapsed(), 0);
    LuClock::setOffsetMSecs(LuClock::offsetMSecs() + 1234);
    QCOMPARE(record.elapsed(), 1234);
    // The clock is now 3766 ms before the record's start; the elapsed time stops at 0 and does not
    // go negative.
    LuClock::setOffsetMSecs(LuClock::offsetMSecs() - 5000);
    QCOMPARE(record.elapsed(), 0);
}

void TestLogger::programClockWrapsAfterADay()
{
    const int now = LogProgramClock();
    // One second before the first record: the clock reads almost a full day.
    LuClock::setOffsetMSecs(LuClock::offsetMSecs() - now - 1000);
    const int wrapped = LogProgramClock();
    // A day has 86400000 ms, so one second before the start reads 86399000. The bounds leave room
    // for time that passes between the two readings.
    QVERIFY2(wrapped > 86400000 - 1100 && wrapped < 86400000, qPrintable(QString::number(wrapped)));
    QString out;
    QLuLogHandler::formatLine(out, TestRecord(1, 1, QString()), QStringLiteral("%T"));
    // The highest readings of the day have eight digits, so the time field keeps its width.
    QCOMPARE(out.size(), 8);
}

// Item 30 still has a name, while 31 in tokens_data() has none. Names are looked up by number, and
// one outside the table gives an empty string instead of an error.
void TestLogger::namesOutsideTables()
{
    QCOMPARE(LogItemName(enLogItemWochenSchaltUhr), QStringLiteral("WOCHENSCHALTUHR"));
    QCOMPARE(LogItemName(30), QStringLiteral("UNITTEST"));
    QCOMPARE(LogItemName(-1), QString());
    QCOMPARE(LogModeName(enLogModeSysFatal), QStringLiteral("SysFATAL"));
    QCOMPARE(LogModeName(enLogModeOff), QStringLiteral("Off"));
    QCOMPARE(LogModeName(100), QString());
}

// Creates a GUI application object, which the font and pixmap tests need.
QTEST_MAIN(TestLogger)
#include "tst_logger.moc"
