#include <QDir>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSettings>
#include <QThread>
#include <QtTest>

#include "support/FakeAppServices.h"
#include "util/LuClock.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"
#include "util/tst_logger_support.h"

class TestLogHandler : public QObject, protected LogFolderFixture
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each data row, not just once per function,
    // so a row starts with an empty folder and without a handler.
    void init();
    void cleanup();

    // Qt Test runs the private slots in the order of their declaration. It finds the rows of a
    // test by the name with _data appended, so the place of a _data slot in this list does not
    // matter, but its spelling does.
    void newSettingsFileHoldsEveryKey();
    void gettersOfTheSettings();
    void logMode_data();
    void logMode();
    void valuesBeyondTheirType_data();
    void valuesBeyondTheirType();
    void channelsOf256AreRefused();
    void modeOfItems_data();
    void modeOfItems();
    void filterAndExceptionLists_data();
    void filterAndExceptionLists();
    void secretInputHoldsRoutineRecordsBack_data();
    void recordTextBuiltOnlyWhereItMayPass_data();
    void recordTextBuiltOnlyWhereItMayPass();
    void secretInputHoldsRoutineRecordsBack();
    void onlyWrittenRecordsTakeNumbers();
    void queueKeepsTheNewest();
    void queueIndexesStayInStep();
    void queueOff_data();
    void queueOff();
    void logPrintfCutsAndFormats();
    void qtMessagesBecomeRecords_data();
    void qtMessagesBecomeRecords();
    void qtMessagesBelowTheLevelAreDropped();
    void qtMessageWithoutHandler();
    void writingFlagAndRecursiveRoad();
    void clockWithDuration_data();
    void clockWithDuration();
    void fileFromFourThreads_data();
    void fileFromFourThreads();
    void fastModeFlushTimer();
    void fileOpenModeAtStart_data();
    void fileOpenModeAtStart();
    void fileThatCannotBeOpenedIsTriedAgain();
    void fileSettingsBoundedBelow_data();
    void fileSettingsBoundedBelow();
    void fileRotation_data();
    void fileRotation();
    void repeatedErrorRecords_data();
    void repeatedErrorRecords();
    void streamChannels_data();
    void streamChannels();
    void i2cCutLengths_data();
    void i2cCutLengths();
    void i2cSkips_data();
    void i2cSkips();
    void msgModeMapping_data();
    void msgModeMapping();
    void workerRecordsReachTheGuiThreadInOrder();
    void messageShownOnceWhileShowing();

private:
    // Writes the values into the group LogHandler of the settings file, builds a handler from it
    // and keeps that in m_pHandler. Call it once per row: a second call would overwrite the
    // pointer without deleting the first handler.
    QLuLogHandler* makeHandler(const QVariantMap& values);
    QString iniText() const;
    // Gives the highest mode the handler lets through for the item, or -6 if it refuses even the
    // lowest one. This finds the level in force without a getter for it.
    int levelOf(int item) const;
    QStringList queuedTexts() const;

    // Owned by the test and deleted in cleanup(). It stays null in tests that need no application
    // services.
    FakeAppServices* m_pServices = nullptr;
};

// Makes the type known to Qt's meta-type system, through which addColumn<QtMsgType>() and QFETCH
// store and fetch the values of a row.
Q_DECLARE_METATYPE(QtMsgType)

void TestLogHandler::init()
{
    // A failure here makes Qt Test skip the test function, so no handler is built on a folder that
    // could not be made.
    QVERIFY(boInitFolder());
}

void TestLogHandler::cleanup()
{
    // This goes first because it deletes the handler: a handler that still has something to write
    // at its end finds its folder and the services in place.
    cleanupFolder();
    delete m_pServices;
    m_pServices = nullptr;
    // repeatedErrorRecords() moves the clock on by up to two minutes; without this the shift would
    // carry over into the tests after it.
    LuClock::setOffsetMSecs(0);
}

QLuLogHandler* TestLogHandler::makeHandler(const QVariantMap& values)
{
    // With an empty map the settings file is not touched at all, which
    // newSettingsFileHoldsEveryKey() needs: there the handler itself has to create it.
    if (!values.isEmpty()) {
        // The object lives in this block alone. Its destructor writes the values to disk, and that
        // must have happened before create() below reads the file through another settings object.
        QSettings file(strGetIniPath(), QSettings::IniFormat);
        file.beginGroup(QStringLiteral("LogHandler"));
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            file.setValue(it.key(), it.value());
    }
    m_pHandler = QLuLogHandlerTestHook::create();
    return m_pHandler;
}

QString TestLogHandler::iniText() const
{
    // The settings object may still hold changes in memory, so they are written out before the
    // bytes of the file are read.
    pGetIniSettings()->sync();
    QFile file(strGetIniPath());
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

int TestLogHandler::levelOf(int item) const
{
    // Starts far above the highest regular mode 6, so that a level that was not clamped shows as
    // what it is: View=9 gives 9 here, not 6.
    for (int mode = 20; mode >= enLogModeSysFatal; --mode) {
        if (m_pHandler->boIsEnabled(item, mode))
            return mode;
    }
    // One below the lowest mode, -5, hence the value for an item that lets nothing through.
    return -6;
}

QStringList TestLogHandler::queuedTexts() const
{
    // The order is that of the queue, the oldest record first, so a comparison with a list checks
    // the sequence as well.
    QStringList texts;
    for (const QLuBasicLogger& record : m_pHandler->queuedRecords())
        texts.append(record.text());
    return texts;
}

// The standard error of a handler's construction holds the settings report, or none.
static void verifyIniReport(const QString& err, const QString& report,
                            const QString& itemAndMode = QStringLiteral("Item:DEVERROR, Mode:Normal"))
{
    // Without an expected report any INI-Error is a failure, so rows with good values also prove
    // that nothing is reported needlessly.
    if (report.isEmpty()) {
        QVERIFY2(!err.contains(QLatin1String("INI-Error")), qPrintable(err));
    } else {
        // Made while the handler was being built: the last-resort road.
        QCOMPARE(err.count(QLatin1String("INI-Error")), 1);
        // The text is pinned on both sides by the default last-resort format, "...: %S
        // [LASTRESORT: ...": a report with anything before or after the expected words does not
        // match. A test using this must therefore leave strLineFormatLastResort at its default.
        QVERIFY2(err.contains(QStringLiteral(": %1 [LASTRESORT: ").arg(report)), qPrintable(err));
        QVERIFY(err.contains(itemAndMode));
    }
}

static QStringList textsOf(const QList<QLuBasicLogger>& records)
{
    // Serves lists that come from the queries by item or mode, where queuedTexts() covers just the
    // whole queue.
    QStringList texts;
    for (const QLuBasicLogger& record : records)
        texts.append(record.text());
    return texts;
}

// ---------------------------------------------------------------- settings

void TestLogHandler::newSettingsFileHoldsEveryKey()
{
    // The folder is new, so what the file holds afterwards was written by the handler and not by
    // the test.
    QVERIFY(!QFile::exists(strGetIniPath()));
    makeHandler({});
    const QStringList lines = iniText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The file is compared line by line and in order. A new key, a changed default or a reworded
    // comment must be entered here too, at the place it takes in the file. QSettings stores an
    // empty string list as @Invalid().
    const QStringList expected = {
        "[LogHandler]",
        "boIgnoreEx=true",
        "boOldDurationLog=false",
        "i16MaxI2cMsgLen=300",
        "i32FileSyncCycle=1000",
        "i8LogMode=0",
        "i8LogMode-comment=\"Off=0 (bis auf System-Meldungen), Error, Warning, Spare, Normal, Verbose, "
        "ExtraVerbose=6\"",
        "iMaxLogQueueSize=500",
        "strLineFormat-comment=\"%T=Timestamp, %t=Duration, %S=Text, %F=Function, %D=Datei, %L=Line, %I=Item, "
        "%i=ItemNum, %M=Mode, %m=ModeNum, %N=Number, %H=Thread, %P=ProcID\"",
        "strLineFormatDbg=\"%D(%L): %H %S [%T-%t %F, Item:%I, Mode:%M, No: %N, PID:%P]\"",
        "strLineFormatFile=\"%T-%t %H %S [%D(%L):%F; Item:%I, Mode:%M, No:%N, PID:%P]\\n\"",
        "strLineFormatI2c=%H %S [No:%N]",
        "strLineFormatLastResort=\"%D(%L): %H: %S [LASTRESORT: %T:%F; Item:%I, Mode:%M, No:%N], PID:%P\\n\"",
        "strLineFormatMsg=%S",
        "strLineFormatRecursive=\"%D(%L): %H: %S [RECURSIVE: %T:%F; Item:%I, Mode:%M, No:%N, PID:%P]\"",
        "strLineFormatStdErr=%D(%L): %H %S\\n",
        "strLineFormatStdOut=%D(%L): %H %S\\n",
        "strLineFormatTcp=%T %H %S [%D(%L):%F]\\n",
        "strLogFileName=/cfg/log.lst",
        "strLstExLogDisable=@Invalid()",
        "strLstExLogEnable=@Invalid()",
        "strLstModeOfItems=",
        "strLstModeOfItems-comment=\"Format:'Item=Mode[,Item=Mode]*'; Mode siehe i8LogMode; Item einer von: "
        "Error, Appl, View, Model, Controller, Event, Config, DPT, Thread, Com, Pixmap, Management, Rsrc, "
        "ModelHandler, PID, SequenzAktor, Wertsender, RTR, Preview, DelayEvents, Ombrel, SzenenAktor, "
        "BackLight, Msg, AlarmClock, WochenSchaltUhr\"",
        "u32MaxLogFileSize=2097152",
        "u32MaxLogFileSize-comment=\"Bytes (at least 4096); a full log file is kept as <strLogFileName>.1 and begun "
        "anew\"",
        "u8LogChannels=8",
        "u8LogChannels-comment=\"File = 1, I2c = 2, StdOut = 4, StdErr = 8, Tcp = 16, Dbg = 32, Msg = 64, "
        "local = 128\"",
        "u8LogFileMode=0",
        "u8LogFileMode-comment=\"1 = fast (0=save), 2 = truncate on start (0=append), 3 = 1+2\"",
    };
    QCOMPARE(lines, expected);

    // The escaped line breaks read back as line breaks.
    QSettings file(strGetIniPath(), QSettings::IniFormat);
    // Reads the file through a fresh QSettings object, so the value takes the whole way through
    // escaping and parsing and does not come from the handler's memory.
    QCOMPARE(file.value(QStringLiteral("LogHandler/strLineFormatFile")).toString(),
             QLuLogHandler::rGetDefaults().strLineFormatFile);
    // Makes sure that the default ends in a real line break and not in a backslash and the letter
    // n, which the comparison above alone would not tell apart.
    QVERIFY(QLuLogHandler::rGetDefaults().strLineFormatFile.endsWith(QLatin1Char('\n')));

    // Without settings: StdErr only, every item at level 0, item 0 below every mode.
    QCOMPARE(QLuLogHandler::rGetSettings().u8LogChannels, u8_t(8));
    // The loop starts at 1 because item 0 is the exception: its level is -6, so even the lowest
    // mode is refused.
    for (int item = 1; item < enLogItemCount; ++item)
        QCOMPARE(levelOf(item), 0);
    QCOMPARE(levelOf(0), -6);
    QVERIFY(QLuLogHandler::boLogEnabled(enLogItemAppl, enLogModeOff));
    QVERIFY(!QLuLogHandler::boLogEnabled(enLogItemAppl, enLogModeError));
    // The lowest mode passes for items at level 0, so a refusal here is due to the item number and
    // not to the mode.
    QVERIFY(!QLuLogHandler::boLogEnabled(31, enLogModeSysFatal));
}

void TestLogHandler::gettersOfTheSettings()
{
    // The two list entries come back from the getter joined by a comma and a blank. Channels 1 | 8
    // set the file bit next to standard error, and file mode 1 is the fast mode, so
    // boFileSaveMode() is false.
    makeHandler({{"strLstModeOfItems", QStringList{"View=6", "Model=5"}},
                 {"u8LogChannels", 1 | 8},
                 {"strLogFileName", "./log.lst"},
                 {"u8LogFileMode", 1}});
    QCOMPARE(QLuLogHandler::strGetModesOfItems(), QStringLiteral("View=6, Model=5"));
    QVERIFY(QLuLogHandler::boLogToFile());
    QCOMPARE(QLuLogHandler::strGetLogFileName(), QStringLiteral("./log.lst"));
    QVERIFY(!QLuLogHandler::boFileSaveMode());
    // The handler goes before its file is removed. The relative name ./log.lst is taken from the
    // program's folder and not from the test's own, so cleanup() would leave the file behind.
    delete m_pHandler;
    m_pHandler = nullptr;
    QFile::remove(QCoreApplication::applicationDirPath() + QStringLiteral("/log.lst"));
}

void TestLogHandler::logMode_data()
{
    QTest::addColumn<int>("written");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("report");
    // Two different rules meet in these rows. A value that fits into 8 bits but lies outside -5..6
    // is drawn to the nearer bound, 9 to 6 and -6 to -5. A value that does not fit, 200, is
    // refused as a whole and the default 0 applies. In both cases the file keeps the number
    // written.
    QTest::newRow("in range") << 3 << "3" << 3 << "";
    QTest::newRow("too high") << 9 << "9" << 6 << "INI-Error: wrong log mode 9 using 6; [LogHandler]:i8LogMode";
    // Beyond 8 bits: refused by the reader, the default used and the file left as it was.
    QTest::newRow("beyond 8 bits") << 200 << "200" << 0
                                   << "INI-Error: i8LogMode '200' is no number of -128..127; [LogHandler]; 0 used";
    QTest::newRow("too low") << -6 << "-6" << -5 << "INI-Error: wrong log mode -6 using -5; [LogHandler]:i8LogMode";
}

void TestLogHandler::logMode()
{
    QFETCH(int, written);
    QFETCH(QString, stored);
    QFETCH(int, level);
    QFETCH(QString, report);
    // Begins before the handler is built, since the report is written during construction. take()
    // then gives the stream back before the checks, so their messages are not swallowed.
    StdCapture capture;
    makeHandler({{"i8LogMode", written}});
    const QString err = QString::fromUtf8(capture.take());
    // Two items without an entry of their own are asked, to show that the general level reaches
    // both.
    QCOMPARE(levelOf(enLogItemView), level);
    QCOMPARE(levelOf(enLogItemUnitTest), level);
    // The line breaks on both sides hold the match to the whole line, so that neither the
    // i8LogMode-comment line nor a longer number can satisfy it.
    QVERIFY(iniText().contains(QStringLiteral("\ni8LogMode=%1\n").arg(stored)));
    // The refusal of a value that does not fit its type is logged under item CONFIG with mode
    // ERROR, the correction of a value out of range under DEVERROR with mode Normal. The words "is
    // no number" tell the two apart.
    verifyIniReport(err, report,
                    report.contains(QLatin1String("is no number")) ? QStringLiteral("Item:CONFIG, Mode:ERROR")
                                                                   : QStringLiteral("Item:DEVERROR, Mode:Normal"));
}

void TestLogHandler::valuesBeyondTheirType_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("written");
    QTest::addColumn<QString>("report");
    // Cut to their type, these values would look usable: -129 would become 127 in 8 bits, 258
    // would become 2 and so switch on truncation, 70000 would become 4464 and -40000 would become
    // 25536 in 16 bits. The rows prove that the default is taken instead.
    QTest::newRow("i8 below") << "i8LogMode" << -129 << "-128..127; [LogHandler]; 0 used";
    QTest::newRow("u8 file mode") << "u8LogFileMode" << 258 << "0..255; [LogHandler]; 0 used";
    QTest::newRow("i16 above") << "i16MaxI2cMsgLen" << 70000 << "-32768..32767; [LogHandler]; 300 used";
    QTest::newRow("i16 below") << "i16MaxI2cMsgLen" << -40000 << "-32768..32767; [LogHandler]; 300 used";
}

// Read while the handler is being built: the report takes the last-resort road, and the file
// keeps what it held.
void TestLogHandler::valuesBeyondTheirType()
{
    QFETCH(QString, key);
    QFETCH(int, written);
    QFETCH(QString, report);
    StdCapture capture;
    makeHandler({{key, written}, {"strLogFileName", logFile()}});
    const QString err = QString::fromUtf8(capture.take());
    // Puts the report together from key, value and the tail of the row, for example: INI-Error:
    // u8LogFileMode '258' is no number of 0..255; [LogHandler]; 0 used.
    verifyIniReport(err, QStringLiteral("INI-Error: %1 '%2' is no number of %3").arg(key).arg(written).arg(report),
                    QStringLiteral("Item:CONFIG, Mode:ERROR"));
    QVERIFY2(iniText().contains(QStringLiteral("\n%1=%2\n").arg(key).arg(written)), qPrintable(iniText()));
}

// 256 channels would be none at all: refused, the default channel (standard error) stays.
void TestLogHandler::channelsOf256AreRefused()
{
    StdCapture capture;
    makeHandler({{"u8LogChannels", 256}});
    const QString err = QString::fromUtf8(capture.take());
    verifyIniReport(err, QStringLiteral("INI-Error: u8LogChannels '256' is no number of 0..255; [LogHandler]; 8 used"),
                    QStringLiteral("Item:CONFIG, Mode:ERROR"));
    QVERIFY(iniText().contains(QLatin1String("\nu8LogChannels=256\n")));
    QVERIFY(QLuLogHandler::boLogEnabled(enLogItemAppl, enLogModeSysFatal));
    // A new capture is needed because take() ended the first one for good. The check below looks
    // for the text alone, as the default line format puts file and line before it.
    StdCapture again;
    QLuLogger::log(LU_POS, enLogItemAppl, enLogModeSysFatal, QLuString("to standard error"));
    QVERIFY(again.take().contains("to standard error"));
}

void TestLogHandler::modeOfItems_data()
{
    // items and levels belong together by index. A second item in a row is a neighbour the entry
    // must not touch: "view = 6" gives item 4 the level 6 and leaves item 5 at 0.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<int>>("items");
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<QString>("report");

    QTest::newRow("blanks and case") << QStringList{"view = 6"} << QList<int>{4, 5} << QList<int>{6, 0} << "";
    // Model is item 5 and the beginning of ModelHandler, item 16. A comparison by prefix would set
    // the wrong one.
    QTest::newRow("longer name not taken by prefix")
        << QStringList{"ModelHandler=5"} << QList<int>{16, 5} << QList<int>{5, 0} << "";
    QTest::newRow("comment name Error") << QStringList{"Error=4"} << QList<int>{2, 1} << QList<int>{4, 0} << "";
    // MODEL is a known name, but without "=mode" the entry is no assignment and is reported as
    // unknown.
    QTest::newRow("bare name") << QStringList{"MODEL"} << QList<int>{5} << QList<int>{0}
                               << "INI-Error: unknown log item MODEL; [LogHandler]:strLstModeOfItems";
    // The report shows the entry with outer blanks removed and inner runs of blanks reduced to
    // one, so "  Foo   = 3 " appears as "Foo = 3".
    QTest::newRow("unknown name, reduced") << QStringList{"  Foo   = 3 "} << QList<int>{4} << QList<int>{0}
                                           << "INI-Error: unknown log item Foo = 3; [LogHandler]:strLstModeOfItems";
    // A mode that is no number leaves the level at 0 and, unlike an unknown item, causes no
    // report.
    QTest::newRow("mode name ignored") << QStringList{"View=Verbose"} << QList<int>{4} << QList<int>{0} << "";
    QTest::newRow("swapped table part") << QStringList{"Ombrel=6", "BackLight=2"} << QList<int>{24, 23}
                                        << QList<int>{6, 2} << "";
    // Unlike i8LogMode, where 9 becomes 6, the level of a single item is taken as it is written.
    QTest::newRow("not clamped") << QStringList{"View=9"} << QList<int>{4} << QList<int>{9} << "";
    QTest::newRow("minus 6 drops everything") << QStringList{"View=-6"} << QList<int>{4} << QList<int>{-6} << "";
    QTest::newRow("blanks inside the name") << QStringList{"Wert  sender =2"} << QList<int>{19} << QList<int>{2} << "";
    // The entries are applied in order: View gets 3, the empty entry is passed over without a
    // report, then view=5 replaces the 3.
    QTest::newRow("later entry wins, empty skipped")
        << QStringList{"View=3", "", "view=5"} << QList<int>{4} << QList<int>{5} << "";
    QTest::newRow("framework messages") << QStringList{"qt=-6"} << QList<int>{1} << QList<int>{-6} << "";
}

void TestLogHandler::modeOfItems()
{
    QFETCH(QStringList, entries);
    QFETCH(QList<int>, items);
    QFETCH(QList<int>, levels);
    QFETCH(QString, report);
    StdCapture capture;
    makeHandler({{"strLstModeOfItems", entries}});
    const QString err = QString::fromUtf8(capture.take());
    // The pairs are checked before the report, so a row with a wrong entry also proves that the
    // items it names kept their level.
    for (int i = 0; i < items.size(); ++i)
        QCOMPARE(levelOf(items[i]), levels[i]);
    if (report.isEmpty()) {
        QVERIFY2(!err.contains(QLatin1String("INI-Error")), qPrintable(err));
    } else {
        QCOMPARE(err.count(QLatin1String("INI-Error")), 1);
        QVERIFY2(err.contains(report), qPrintable(err));
    }
    // levelOf() asks the handler object; this asks the static query as well, which has to refuse
    // even the lowest mode at level -6.
    if (levels.first() == -6)
        QVERIFY(!QLuLogHandler::boLogEnabled(items.first(), enLogModeSysFatal));
}

// ------------------------------------------------------------------ filter

void TestLogHandler::filterAndExceptionLists_data()
{
    QTest::addColumn<bool>("ignoreEx");
    QTest::addColumn<QStringList>("disable");
    QTest::addColumn<QStringList>("enable");
    QTest::addColumn<int>("logMode");
    QTest::addColumn<int>("recordMode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");

    const QStringList none;
    const QStringList p{"P"};
    // The rows from here on show the order of the rules. A hit in the disable list drops a record
    // whatever its level, system modes included. A hit in the enable list lets one through above
    // the level. With neither, the level decides, and boIgnoreEx switches both lists off.
    QTest::newRow("at level") << false << none << none << 0 << int(enLogModeSysFatal) << "x" << true;
    QTest::newRow("above level") << false << none << none << 0 << int(enLogModeError) << "x" << false;
    QTest::newRow("disable drops at level 6") << false << p << none << 6 << int(enLogModeNormal) << "Pabc" << false;
    QTest::newRow("disable drops system modes") << false << p << none << 6 << int(enLogModeSysFatal) << "P" << false;
    QTest::newRow("disable, other text") << false << p << none << 6 << int(enLogModeNormal) << "Qabc" << true;
    QTest::newRow("disable is case-sensitive")
        << false << QStringList{"p"} << none << 6 << int(enLogModeNormal) << "Pabc" << true;
    // An empty entry would fit any text, so if it counted, Pabc would be dropped here. It has to
    // be passed over, and Z does not fit.
    QTest::newRow("empty entry skipped") << false << QStringList{"", "Z"} << none << 6 << int(enLogModeNormal) << "Pabc"
                                         << true;
    // Level -5 leaves just the lowest mode, so a Normal record can come through by the enable list
    // alone. The next row has the same level and another text and is dropped.
    QTest::newRow("enable passes at level -5") << false << none << p << -5 << int(enLogModeNormal) << "Pabc" << true;
    QTest::newRow("enable, other text") << false << none << p << -5 << int(enLogModeNormal) << "Qabc" << false;
    QTest::newRow("ignored disable list") << true << p << none << 6 << int(enLogModeNormal) << "Pabc" << true;
    QTest::newRow("ignored enable list") << true << none << p << -5 << int(enLogModeNormal) << "Pabc" << false;
}

void TestLogHandler::filterAndExceptionLists()
{
    QFETCH(bool, ignoreEx);
    QFETCH(QStringList, disable);
    QFETCH(QStringList, enable);
    QFETCH(int, logMode);
    QFETCH(int, recordMode);
    QFETCH(QString, text);
    QFETCH(bool, passes);
    makeHandler({{"boIgnoreEx", ignoreEx},
                 {"strLstExLogDisable", disable},
                 {"strLstExLogEnable", enable},
                 {"i8LogMode", logMode},
                 {"u8LogChannels", enLogChannelLocal}});
    // Made without asking first, so that the dispatcher alone decides.
    QLuLogger::log(LU_POS, enLogItemModel, recordMode, QLuString(text));
    // Compares the whole queue, so a record that passes must also be there exactly once.
    QCOMPARE(queuedTexts(), passes ? QStringList{text} : QStringList());
}

// A record built part by part (a paint record) makes its text only where the filter may let
// it through: at its item's level, or above it where an exception list is in force, whose
// entries look at the text.
void TestLogHandler::recordTextBuiltOnlyWhereItMayPass_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("ignoreEx");
    QTest::addColumn<QStringList>("enable");
    QTest::addColumn<int>("logMode");
    QTest::addColumn<bool>("built");

    const QStringList none;
    const int local = enLogChannelLocal;
    // The record below has mode Normal, so a level of Normal is just enough and a level of Spare,
    // one lower, is not.
    QTest::newRow("at level") << local << true << none << int(enLogModeNormal) << true;
    QTest::newRow("above level") << local << true << none << int(enLogModeSpare) << false;
    // The entry Q does not fit the text Pix=..., yet the text is built: whether an entry fits can
    // be told only once the text exists. An empty entry, two rows below, can let nothing through
    // and so gives no reason to build it.
    QTest::newRow("above level, enable list") << local << false << QStringList{"Q"} << int(enLogModeSpare) << true;
    QTest::newRow("above level, enable list ignored") << local << true << QStringList{"Q"} << int(enLogModeSpare)
                                                      << false;
    QTest::newRow("above level, empty entries only") << local << false << QStringList{""} << int(enLogModeSpare)
                                                     << false;
    QTest::newRow("no channel") << 0 << false << QStringList{"Q"} << int(enLogModeNormal) << false;
}

void TestLogHandler::recordTextBuiltOnlyWhereItMayPass()
{
    QFETCH(int, channels);
    QFETCH(bool, ignoreEx);
    QFETCH(QStringList, enable);
    QFETCH(int, logMode);
    QFETCH(bool, built);
    makeHandler({{"boIgnoreEx", ignoreEx},
                 {"strLstExLogEnable", enable},
                 {"i8LogMode", logMode},
                 {"u8LogChannels", channels}});
    // The parts are added without asking isActive() first, as the point is that adding to a record
    // that cannot pass leaves its text empty.
    QLuLogger record(LU_POS, enLogItemView, enLogModeNormal);
    record.addPrefixed("Pix=", "Bg", ':');
    record.addRect(QRect(1, 2, 30, 40), 0, ';');
    QCOMPARE(record.isActive(), built);
    // The text is put together from the prefix, the name and its separator, then x, y, width and
    // height with the closing sign: "Pix=" + "Bg" + ":" + "1,2,30,40" + ";".
    QCOMPARE(record.text(), built ? QStringLiteral("Pix=Bg:1,2,30,40;") : QString());
}

// While a secret is entered no setting lets a routine record through: only faults and what
// the input marks as telling nothing of it. Two records mark the gap.
void TestLogHandler::secretInputHoldsRoutineRecordsBack_data()
{
    QTest::addColumn<int>("recordMode");
    QTest::addColumn<bool>("safe");
    QTest::addColumn<bool>("passes");
    QTest::newRow("ExtraVerbose") << int(enLogModeExtraVerbose) << false << false;
    QTest::newRow("Normal") << int(enLogModeNormal) << false << false;
    QTest::newRow("Spare") << int(enLogModeSpare) << false << false;
    // Routine begins above Warning: Warning and the modes below it pass, Spare and those above it
    // are held back unless the record is marked safe.
    QTest::newRow("Warning") << int(enLogModeWarning) << false << true;
    QTest::newRow("Error") << int(enLogModeError) << false << true;
    QTest::newRow("SysInfo") << int(enLogModeSysInfo) << false << true;
    QTest::newRow("SysDevError") << int(enLogModeSysDevError) << false << true;
    QTest::newRow("Normal, marked safe") << int(enLogModeNormal) << true << true;
}

void TestLogHandler::secretInputHoldsRoutineRecordsBack()
{
    QFETCH(int, recordMode);
    QFETCH(bool, safe);
    QFETCH(bool, passes);
    // Every setting here would let the record through on its own: the general level 6, the level 9
    // of the item and the enable entry that fits Pabc. If the record is still held back, that is
    // the doing of the secret input.
    makeHandler({{"i8LogMode", 6},
                 {"strLstModeOfItems", QStringList{"Model=9"}},
                 {"boIgnoreEx", false},
                 {"strLstExLogEnable", QStringList{"P"}},
                 {"u8LogChannels", enLogChannelLocal},
                 {"iMaxLogQueueSize", 10}});
    static const QString begins = QStringLiteral("secret input: routine records held back until it ends");
    static const QString ends = QStringLiteral("secret input ended: routine records written again");
    QLuLogHandler::setSecretInput(true);
    // The second call changes nothing, and the expected list holds the opening record once: a
    // marker belongs to a change of state, not to a call.
    QLuLogHandler::setSecretInput(true);
    {
        // The record is handed on when it is destroyed at the end of this block. The block has to
        // close before the secret input ends, or the record would go out under the normal rules.
        QLuLogger record(LU_POS, enLogItemModel, recordMode);
        if (safe)
            record.setSecretSafe();
        record.addText(QStringLiteral("Pabc"));
    }
    QLuLogHandler::setSecretInput(false);
    QLuLogger::log(LU_POS, enLogItemModel, enLogModeNormal, QLuString("after"));
    const QStringList expected = passes ? QStringList{begins, QStringLiteral("Pabc"), ends, QStringLiteral("after")}
                                        : QStringList{begins, ends, QStringLiteral("after")};
    QCOMPARE(queuedTexts(), expected);
    // A record held back takes no number: the numbers would count what was entered.
    const QList<QLuBasicLogger> queued = m_pHandler->queuedRecords();
    // In a row that holds the record back the queue is begins, ends, after with the numbers n,
    // n+1, n+2. A gap after begins would give away that something was logged there.
    for (int i = 1; i < queued.size(); ++i)
        QCOMPARE(queued.at(i).number(), queued.first().number() + u32_t(i));
}

// Records above their item's level, dropped by the exception list or held back take no number:
// the written ones count on without a gap.
void TestLogHandler::onlyWrittenRecordsTakeNumbers()
{
    makeHandler({{"i8LogMode", 4},
                 {"boIgnoreEx", false},
                 {"strLstExLogDisable", QStringList{"drop"}},
                 {"u8LogChannels", enLogChannelLocal},
                 {"iMaxLogQueueSize", 10}});
    QLuLogger::log(LU_POS, enLogItemModel, enLogModeNormal, QLuString("first"));
    {
        // Built without asking, as the paint records are.
        QLuLogger above(LU_POS, enLogItemView, enLogModeVerbose, true);
        above.addText(QStringLiteral("above"));
    }
    // The disable entry "drop" fits this text, while the level alone would let the record through.
    QLuLogger::log(LU_POS, enLogItemModel, enLogModeNormal, QLuString("dropped"));
    QLuLogHandler::setSecretInput(true);
    QLuLogger::log(LU_POS, enLogItemModel, enLogModeNormal, QLuString("held back"));
    QLuLogHandler::setSecretInput(false);
    QLuLogger::log(LU_POS, enLogItemModel, enLogModeNormal, QLuString("second"));
    const QList<QLuBasicLogger> queued = m_pHandler->queuedRecords();
    QCOMPARE(textsOf(queued),
             (QStringList{"first", "secret input: routine records held back until it ends",
                          "secret input ended: routine records written again", "second"}));
    // Seven records are made in all, counting the two markers, and four are written. Their numbers
    // must run from n to n+3, so the three others have used none up.
    for (int i = 1; i < queued.size(); ++i)
        QCOMPARE(queued.at(i).number(), queued.first().number() + u32_t(i));
}

// ------------------------------------------------------------------- queue

void TestLogHandler::queueKeepsTheNewest()
{
    // System modes lie below 0 and pass at the default level, so the three records reach the queue
    // of two without further settings.
    makeHandler({{"u8LogChannels", enLogChannelLocal}, {"iMaxLogQueueSize", 2}});
    QLuLogger::log(LU_POS, enLogItemAppl, enLogModeSysInfo, QLuString("1"));
    QLuLogger::log(LU_POS, enLogItemView, enLogModeSysWarning, QLuString("2"));
    QLuLogger::log("src/q.cpp", 77, "void q()", enLogItemAppl, enLogModeSysInfo, QLuString("3"));
    QCOMPARE(queuedTexts(), (QStringList{"2", "3"}));
    // Record 1 had the same item and mode as record 3. When it leaves the queue as the oldest, it
    // must leave the lookups by item and by mode too, or both would still give 1 and 3 here.
    QCOMPARE(textsOf(m_pHandler->queuedRecordsOfItem(enLogItemAppl)), QStringList{"3"});
    QCOMPARE(textsOf(m_pHandler->queuedRecordsOfItem(enLogItemView)), QStringList{"2"});
    QCOMPARE(textsOf(m_pHandler->queuedRecordsOfMode(enLogModeSysInfo)), QStringList{"3"});
    QCOMPARE(textsOf(m_pHandler->queuedRecordsOfMode(enLogModeSysWarning)), QStringList{"2"});
    QVERIFY(m_pHandler->queuedRecordsOfItem(enLogItemModel).isEmpty());
    // The place in the source was passed by hand for this record, so that fixed values can be
    // compared.
    const QLuBasicLogger last = m_pHandler->queuedRecords().last();
    QCOMPARE(last.item(), int(enLogItemAppl));
    QCOMPARE(last.mode(), int(enLogModeSysInfo));
    QCOMPARE(QByteArray(last.file()), QByteArray("src/q.cpp"));
    QCOMPARE(last.line(), 77);
    QCOMPARE(QByteArray(last.function()), QByteArray("void q()"));
}

void TestLogHandler::queueIndexesStayInStep()
{
    constexpr int maxSize = 5;
    makeHandler({{"u8LogChannels", enLogChannelLocal}, {"iMaxLogQueueSize", maxSize}, {"i8LogMode", 6}});
    // Items go round in threes and modes in twos, so a record pushed out takes a different pair of
    // index entries with it each time within six steps. At the end, i = 22, the queue holds 18 to
    // 22: item 1 has 18 and 21, mode Error has 19 and 21.
    for (int i = 0; i < 23; ++i) {
        QLuLogger::log(LU_POS, 1 + i % 3, i % 2 ? enLogModeError : enLogModeSysInfo, QLuString(QString::number(i)));
        const QList<QLuBasicLogger> queue = m_pHandler->queuedRecords();
        QCOMPARE(queue.size(), qMin(i + 1, maxSize));
        QCOMPARE(queue.last().text(), QString::number(i));
        for (int key = 1; key <= 3; ++key) {
            // The expected lists are filtered from the queue itself, so after every single record
            // the indexes are held against the content they stand for, including the order.
            QStringList expected;
            for (const QLuBasicLogger& r : queue)
                if (r.item() == key)
                    expected.append(r.text());
            QCOMPARE(textsOf(m_pHandler->queuedRecordsOfItem(key)), expected);
        }
        for (int mode : {int(enLogModeError), int(enLogModeSysInfo)}) {
            QStringList expected;
            for (const QLuBasicLogger& r : queue)
                if (r.mode() == mode)
                    expected.append(r.text());
            QCOMPARE(textsOf(m_pHandler->queuedRecordsOfMode(mode)), expected);
        }
    }
}

void TestLogHandler::queueOff_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("maxSize");
    QTest::newRow("bit clear") << int(enLogChannelFile) << 10;
    // A size of 0 or less means no queue, not one without limit.
    QTest::newRow("size 0") << int(enLogChannelLocal) << 0;
    QTest::newRow("size negative") << int(enLogChannelLocal) << -3;
}

void TestLogHandler::queueOff()
{
    QFETCH(int, channels);
    QFETCH(int, maxSize);
    makeHandler({{"u8LogChannels", channels}, {"iMaxLogQueueSize", maxSize}, {"strLogFileName", logFile()}});
    QLuLogger::log(LU_POS, enLogItemAppl, enLogModeSysInfo, QLuString("x"));
    QVERIFY(m_pHandler->queuedRecords().isEmpty());
}

void TestLogHandler::logPrintfCutsAndFormats()
{
    makeHandler({{"u8LogChannels", enLogChannelLocal}});
    // Longer than logPrintf() takes: of the 10000 letters 8190 arrive, and the rest is cut off
    // without a second record.
    const QByteArray big(10000, 'a');
    LU_LOGF(enLogItemAppl, enLogModeSysInfo, "%s", big.constData());
    // The string argument is UTF-8 in two bytes and must arrive as one character. The number 0xab
    // is padded to 00ab.
    LU_LOGF(enLogItemAppl, enLogModeSysInfo, "%d-%s-%04x", 5, "\xc3\xa4", 0xab);
    const char* noFormat = nullptr;
    // With an argument, as a caller that forgot the format would pass one.
    QLuLogger::logPrintf(LU_POS, enLogItemAppl, enLogModeSysInfo, noFormat, 1);
    const QStringList texts = queuedTexts();
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts[0], QString(8190, QLatin1Char('a')));
    QCOMPARE(texts[1], QStringLiteral("5-\u00e4-00ab"));
    // A null format still yields a record, with an empty text; that is why three texts are
    // expected above and not two.
    QCOMPARE(texts[2], QString());
}

// ------------------------------------------------------ framework messages

void TestLogHandler::qtMessagesBecomeRecords_data()
{
    QTest::addColumn<QtMsgType>("type");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("mode");
    // Debug and info messages share label and mode. A fatal message has no row because qFatal()
    // ends the program.
    QTest::newRow("debug") << QtDebugMsg << "Qt-Debug" << int(enLogModeSysInfo);
    QTest::newRow("info") << QtInfoMsg << "Qt-Debug" << int(enLogModeSysInfo);
    QTest::newRow("warning") << QtWarningMsg << "Qt-Warning" << int(enLogModeSysWarning);
    QTest::newRow("critical") << QtCriticalMsg << "Qt-Critical" << int(enLogModeSysError);
}

void TestLogHandler::qtMessagesBecomeRecords()
{
    QFETCH(QtMsgType, type);
    QFETCH(QString, label);
    QFETCH(int, mode);
    makeHandler({{"u8LogChannels", enLogChannelLocal}});
    switch (type) {
    case QtDebugMsg:
        qDebug("probe %d", 1);
        break;
    case QtInfoMsg:
        qInfo("probe %d", 1);
        break;
    case QtWarningMsg:
        qWarning("probe %d", 1);
        break;
    default:
        qCritical("probe %d", 1);
        break;
    }
    // The label is put before the message with a colon, so debug gives "Qt-Debug: probe 1". One
    // record also means that the message was not passed on a second time.
    const QList<QLuBasicLogger> records = m_pHandler->queuedRecords();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].text(), label + QStringLiteral(": probe 1"));
    QCOMPARE(records[0].item(), int(enLogItemQt));
    QCOMPARE(records[0].mode(), mode);
    // The function is a fixed text naming the handler's own entry point; the place where the
    // message arose is not used for it.
    QCOMPARE(QString::fromLatin1(records[0].function()),
             QStringLiteral("static void QLuLogHandler::HandlerOfQtMessages(QtMsgType, const char*)"));
}

void TestLogHandler::qtMessagesBelowTheLevelAreDropped()
{
    // A plain string instead of a list works too, as QSettings gives a single value back as a list
    // of one. The level -3 is that of SysError, so the critical message just passes, while
    // SysWarning lies above it and is dropped.
    makeHandler({{"u8LogChannels", enLogChannelLocal}, {"strLstModeOfItems", "QT=-3"}});
    qWarning("dropped");
    qCritical("kept");
    QCOMPARE(queuedTexts(), QStringList{"Qt-Critical: kept"});
}

void TestLogHandler::qtMessageWithoutHandler()
{
    makeHandler({{"u8LogChannels", enLogChannelLocal}});
    // Deleting the handler also has to take it out of the static pointer; the check below would
    // otherwise find a pointer to a deleted object.
    delete m_pHandler;
    m_pHandler = nullptr;
    QVERIFY(!QLuLogHandler::pGetLogHandler());
    // Handed to the handler that was installed before: the test framework's.
    QTest::ignoreMessage(QtWarningMsg, "alone");
    qWarning("alone");
}

void TestLogHandler::writingFlagAndRecursiveRoad()
{
    makeHandler({{"u8LogChannels", enLogChannelStdErr | enLogChannelLocal}, {"strLineFormatStdErr", "E:%S\n"}});
    QMutex& lock = QLuLogHandlerTestHook::lock(m_pHandler);
    // Taken from outside, the lock stops the worker in the middle of writing its record, a state
    // that could otherwise be met only by chance.
    lock.lock();
    StdCapture capture;
    QThread* pWorker = QThread::create([] { LU_LOG(enLogItemAppl, enLogModeSysInfo, "held"); });
    pWorker->start();
    // The worker now waits for the lock with the writing flag set.
    QTRY_VERIFY(QLuLogHandlerTestHook::boWriting());
    // The flag is set, so this message must not wait for the lock, which this very thread holds.
    // It goes straight to standard error, without the format E:%S.
    qWarning("probe");
    // The lock is still held here, so the worker can end only by giving up on it and writing its
    // record in the recursive format. Unlocking before this line would let the record through the
    // ordinary way and the test would prove nothing.
    pWorker->wait();
    delete pWorker;
    lock.unlock();
    const QString err = QString::fromUtf8(capture.take());
    QVERIFY2(err.contains(QLatin1String("Qt-Warning: probe\n")), qPrintable(err));
    // Follows the default strLineFormatRecursive. Between the two colons the thread name is empty,
    // since the worker has no ThreadName property, and %T gives eight digits.
    const QRegularExpression recursive(
        QStringLiteral("\\(\\d+\\): : held \\[RECURSIVE: \\d{8}:.*; Item:APPL, Mode:SysInfo, No:\\d+, PID:\\d+\\]\\n"));
    QVERIFY2(recursive.match(err).hasMatch(), qPrintable(err));
    QVERIFY(!err.contains(QLatin1String("E:held")));
    // Neither record may be queued: the queue belongs to what the lock guards, and neither of them
    // had it.
    QVERIFY(m_pHandler->queuedRecords().isEmpty());
    QVERIFY(!QLuLogHandlerTestHook::boWriting());
}

// ----------------------------------------------------------------- formats

void TestLogHandler::clockWithDuration_data()
{
    QTest::addColumn<bool>("oldDurationLog");
    QTest::addColumn<bool>("timed");
    QTest::addColumn<QString>("pattern");
    // The duration is added to %T only if the setting is on and the record is timed. It is padded
    // to three digits, so 42 becomes -042.
    QTest::newRow("timed, with duration") << true << true << "^\\d{8}-042$";
    QTest::newRow("untimed") << true << false << "^\\d{8}$";
    QTest::newRow("setting off") << false << true << "^\\d{8}$";
}

void TestLogHandler::clockWithDuration()
{
    QFETCH(bool, oldDurationLog);
    QFETCH(bool, timed);
    QFETCH(QString, pattern);
    makeHandler({{"boOldDurationLog", oldDurationLog}});
    QString out;
    // formatLine() is called directly with a record made by hand, so the duration is a fixed
    // number and not a measured time.
    QLuLogHandler::formatLine(out, TestRecord(enLogItemView, enLogModeNormal, QString(), 7, timed, 42),
                              QStringLiteral("%T"));
    QVERIFY2(QRegularExpression(pattern).match(out).hasMatch(), qPrintable(out));
}

// -------------------------------------------------------------------- file

void TestLogHandler::fileFromFourThreads_data()
{
    QTest::addColumn<int>("fileMode");
    QTest::newRow("save") << 0;
    QTest::newRow("fast") << 1;
}

void TestLogHandler::fileFromFourThreads()
{
    QFETCH(int, fileMode);
    // The format puts the thread name before the text, which names the thread once more. The two
    // must agree in each line, which shows that a record keeps the name of the thread that made
    // it.
    makeHandler({{"u8LogChannels", enLogChannelFile},
                 {"u8LogFileMode", fileMode},
                 {"strLogFileName", logFile()},
                 {"strLineFormatFile", "%H|%S\n"}});
    constexpr int threadCount = 4;
    constexpr int perThread = 300;
    const QString pad(150, QLatin1Char('x'));
    // Holds the threads back until all four are running. Without it the first could be done before
    // the last has started, and they would hardly meet at the file.
    QSemaphore go;
    QList<QThread*> threads;
    for (int t = 0; t < threadCount; ++t) {
        // go and pad are taken by reference and must outlive the threads, which the wait() loop
        // below ensures. t is taken by value because the loop changes it.
        threads.append(QThread::create([&go, &pad, t] {
            QThread::currentThread()->setProperty("ThreadName", QStringLiteral("W%1").arg(t));
            go.acquire();
            for (int i = 0; i < perThread; ++i)
                LU_LOG(enLogItemUnitTest, enLogModeSysInfo, QStringLiteral("W%1 %2 %3").arg(t).arg(i).arg(pad));
        }));
        threads.last()->start();
    }
    go.release(threadCount);
    for (QThread* pThread : threads) {
        pThread->wait();
        delete pThread;
    }
    // In fast mode lines may still be in the buffer, and the handler writes them out when it ends.
    // Reading the file before would find too few.
    delete m_pHandler;
    m_pHandler = nullptr;

    const QStringList lines = QString::fromUtf8(logFileBytes()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // 4 threads with 300 records each make 1200 lines. Fewer would mean lost records or records
    // run together.
    QCOMPARE(lines.size(), threadCount * perThread);
    const QRegularExpression re(QStringLiteral("^(W\\d)\\|(W\\d) (\\d+) x{150}$"));
    // Holds the next number expected from each thread. Lines of different threads may mix in any
    // order, but within one thread they must count on from 0 without gap or repeat.
    QList<int> next(threadCount, 0);
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = re.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        QCOMPARE(m.captured(1), m.captured(2));
        const int t = m.captured(2).mid(1).toInt();
        QCOMPARE(m.captured(3).toInt(), next[t]);
        ++next[t];
    }
    QCOMPARE(next, QList<int>(threadCount, perThread));
}

void TestLogHandler::fastModeFlushTimer()
{
    // The cycle of 20 is below the lower bound, so the flush timer runs at 100 ms. That leaves the
    // check right after the first record time to find the file still empty.
    makeHandler({{"u8LogChannels", enLogChannelFile},
                 {"u8LogFileMode", 1},
                 {"i32FileSyncCycle", 20},
                 {"strLogFileName", logFile()},
                 {"strLineFormatFile", "%S\n"}});
    LU_LOG(enLogItemAppl, enLogModeSysInfo, "first");
    // Buffered until the timer flushes; the timer needs the event loop.
    QCOMPARE(logFileBytes(), QByteArray());
    QTRY_COMPARE(logFileBytes(), QByteArray("first\n"));
    LU_LOG(enLogItemAppl, enLogModeSysInfo, "second");
    // The second round shows that the timer keeps working after its first flush and that new text
    // is appended to the old.
    QTRY_COMPARE(logFileBytes(), QByteArray("first\nsecond\n"));
}

void TestLogHandler::fileOpenModeAtStart_data()
{
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<QByteArray>("expected");
    // Bit 1 of the mode chooses fast or save and bit 2 chooses truncation. The four rows cover
    // every combination, so neither bit may influence the other.
    QTest::newRow("save, append") << 0 << QByteArray("old\na\nb\n");
    QTest::newRow("save, truncate") << 2 << QByteArray("a\nb\n");
    QTest::newRow("fast, append") << 1 << QByteArray("old\na\nb\n");
    QTest::newRow("fast, truncate") << 3 << QByteArray("a\nb\n");
}

void TestLogHandler::fileOpenModeAtStart()
{
    QFETCH(int, fileMode);
    QFETCH(QByteArray, expected);
    {
        // The block closes the file before the handler opens it, so the old line is on disk by
        // then.
        QFile old(logFile());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old\n");
    }
    makeHandler({{"u8LogChannels", enLogChannelFile},
                 {"u8LogFileMode", fileMode},
                 {"strLogFileName", logFile()},
                 {"strLineFormatFile", "%S\n"}});
    LU_LOG(enLogItemAppl, enLogModeSysInfo, "a");
    LU_LOG(enLogItemAppl, enLogModeSysInfo, "b");
    delete m_pHandler;
    m_pHandler = nullptr;
    QCOMPARE(logFileBytes(), expected);
}

void TestLogHandler::fileThatCannotBeOpenedIsTriedAgain()
{
    const QString dir = m_pDir->path() + QStringLiteral("/later");
    makeHandler({{"u8LogChannels", enLogChannelFile},
                 {"strLogFileName", dir + QStringLiteral("/log.lst")},
                 {"strLineFormatFile", "%S\n"}});
    // The folder does not exist yet, so this record cannot be written. It is not kept for later
    // either: the file is expected to hold just the second one.
    LU_LOG(enLogItemAppl, enLogModeSysInfo, "lost");
    QVERIFY(QDir().mkdir(dir));
    LU_LOG(enLogItemAppl, enLogModeSysInfo, "kept");
    // The handler is still alive while the file is read. That works because the default file mode
    // 0 puts a line on disk at once.
    QFile file(dir + QStringLiteral("/log.lst"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("kept\n"));
}

namespace {
// Line i of a file written with the format "%S\n": its text is one letter of its own.
QByteArray fileLine(int i, int textLength)
{
    // The length is that of the text without its line break, so a line takes textLength + 1 bytes.
    // i must stay below 26 for the letters to remain letters.
    return QByteArray(textLength, char('a' + i)) + '\n';
}
}

void TestLogHandler::fileSettingsBoundedBelow_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("used");
    QTest::addColumn<QString>("report");
    const QString cycle =
        QStringLiteral("INI-Error: wrong file sync cycle %1 using 100; [LogHandler]:i32FileSyncCycle");
    const QString size = QStringLiteral("INI-Error: wrong log file size %1 using 4096; [LogHandler]:u32MaxLogFileSize");
    // The bounds are tested from both sides: 99 is raised to 100 and 100 stays without a report,
    // and likewise 4095 and 4096 for the file size.
    QTest::newRow("sync cycle 0") << "i32FileSyncCycle" << 0 << 100 << cycle.arg(0);
    QTest::newRow("sync cycle negative") << "i32FileSyncCycle" << -20 << 100 << cycle.arg(-20);
    QTest::newRow("sync cycle 99") << "i32FileSyncCycle" << 99 << 100 << cycle.arg(99);
    QTest::newRow("sync cycle 100") << "i32FileSyncCycle" << 100 << 100 << "";
    QTest::newRow("sync cycle 250") << "i32FileSyncCycle" << 250 << 250 << "";
    QTest::newRow("file size 0") << "u32MaxLogFileSize" << 0 << 4096 << size.arg(0);
    QTest::newRow("file size 4095") << "u32MaxLogFileSize" << 4095 << 4096 << size.arg(4095);
    QTest::newRow("file size 4096") << "u32MaxLogFileSize" << 4096 << 4096 << "";
    QTest::newRow("file size 5000") << "u32MaxLogFileSize" << 5000 << 5000 << "";
}

void TestLogHandler::fileSettingsBoundedBelow()
{
    QFETCH(QString, key);
    QFETCH(int, written);
    QFETCH(int, used);
    QFETCH(QString, report);
    StdCapture capture;
    makeHandler({{key, written},
                 {"u8LogChannels", enLogChannelFile},
                 {"u8LogFileMode", 1},
                 {"strLogFileName", logFile()},
                 {"strLineFormatFile", "%S\n"}});
    const QString err = QString::fromUtf8(capture.take());
    // The file keeps what it holds, as it does for a log mode out of range.
    QVERIFY(iniText().contains(QStringLiteral("\n%1=%2\n").arg(key).arg(written)));
    verifyIniReport(err, report);
    // The sync cycle can be read from the timer directly. The timer exists because file mode 1 was
    // set; without one, flushInterval() would give -1. The size has no such getter and is found
    // out by filling the file.
    if (key == QLatin1String("i32FileSyncCycle")) {
        QCOMPARE(QLuLogHandlerTestHook::flushInterval(m_pHandler), used);
        return;
    }
    // Lines up to the limit stay together; one byte more begins the file anew.
    LU_LOG(enLogItemAppl, enLogModeSysInfo, QString(used - 1, QLatin1Char('a')));
    // The first line has used - 1 letters and its line break, for example 4095 + 1 = 4096 bytes,
    // and fits exactly. This empty record is one byte more, 4097, so the full file becomes .1 and
    // the new one holds a single line break.
    LU_LOG(enLogItemAppl, enLogModeSysInfo, QString());
    delete m_pHandler;
    m_pHandler = nullptr;
    QCOMPARE(logFileBytes(), QByteArray("\n"));
    QFile kept(logFile() + QStringLiteral(".1"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), fileLine(0, used - 1));
}

void TestLogHandler::fileRotation_data()
{
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<QByteArray>("file");
    // Empty: no kept file.
    QTest::addColumn<QByteArray>("kept");

    const QByteArray none;
    const QByteArray old(5000, 'o');
    // Both modes have to rotate at the same byte, although in fast mode part of the content may
    // still be in the buffer and not yet in the file.
    for (int fileMode : {0, 1}) {
        const char* mode = fileMode ? "fast, " : "save, ";
        auto row = [mode](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(QLatin1String(mode) + QLatin1String(name)));
        };
        // With their line breaks the two lines take 2048 + 2048 = 4096 bytes, which is still
        // allowed. In the next row the first is one longer, the sum is 4097, and the second line
        // begins a new file.
        row("fits to the byte") << fileMode << 4096 << none << QList<int>{2047, 2047}
                                << fileLine(0, 2047) + fileLine(1, 2047) << none;
        row("one byte over") << fileMode << 4096 << none << QList<int>{2048, 2047} << fileLine(1, 2047)
                             << fileLine(0, 2048);
        // Two lines of 3001 bytes never fit together, so the file is changed twice. The second
        // change replaces the kept file, and the first line is gone.
        row("one rotation kept") << fileMode << 4096 << none << QList<int>{3000, 3000, 3000} << fileLine(2, 3000)
                                 << fileLine(1, 3000);
        row("old file over the limit") << fileMode << 4096 << old << QList<int>{10} << fileLine(0, 10) << old;
        // What the file held before the start counts: 4000 + 101 = 4101 is over the limit, so the
        // old content is set aside as it is.
        row("old file near the limit") << fileMode << 4096 << old.left(4000) << QList<int>{100} << fileLine(0, 100)
                                       << old.left(4000);
        // Truncation at the start empties the file before its size matters, so nothing is set
        // aside.
        row("old file emptied at start") << (fileMode | 2) << 4096 << old << QList<int>{10} << fileLine(0, 10) << none;
        // A line longer than the limit is written whole. Into an empty file it goes without a
        // change of file, as there would be nothing to keep; the next line then begins a new one.
        row("line longer than the limit, first")
            << fileMode << 4096 << none << QList<int>{5000, 10} << fileLine(1, 10) << fileLine(0, 5000);
        row("line longer than the limit, later")
            << fileMode << 4096 << none << QList<int>{10, 5000} << fileLine(1, 5000) << fileLine(0, 10);
        // The limit comes from the setting and not from the lower bound: 5000 + 5000 = 10000 bytes
        // still fit, and the last line of 2 bytes does not.
        row("limit of the settings") << fileMode << 10000 << none << QList<int>{4999, 4999, 1} << fileLine(2, 1)
                                     << fileLine(0, 4999) + fileLine(1, 4999);
    }
}

void TestLogHandler::fileRotation()
{
    QFETCH(int, fileMode);
    QFETCH(int, limit);
    QFETCH(QByteArray, old);
    QFETCH(QList<int>, lengths);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, kept);
    // Without old content no file is made at all, so the handler has to create it.
    if (!old.isEmpty()) {
        QFile oldFile(logFile());
        QVERIFY(oldFile.open(QIODevice::WriteOnly));
        oldFile.write(old);
    }
    makeHandler({{"u8LogChannels", enLogChannelFile},
                 {"u8LogFileMode", fileMode},
                 {"u32MaxLogFileSize", limit},
                 {"strLogFileName", logFile()},
                 {"strLineFormatFile", "%S\n"}});
    // The line break is taken off again because the line format adds it.
    for (int i = 0; i < lengths.size(); ++i)
        LU_LOG(enLogItemAppl, enLogModeSysInfo, QString::fromLatin1(fileLine(i, lengths[i]).chopped(1)));
    delete m_pHandler;
    m_pHandler = nullptr;
    QCOMPARE(logFileBytes(), file);
    QFile keptFile(logFile() + QStringLiteral(".1"));
    QCOMPARE(keptFile.exists(), !kept.isEmpty());
    if (keptFile.open(QIODevice::ReadOnly))
        QCOMPARE(keptFile.readAll(), kept);
    // The listing also catches further files such as a second kept one, which the two comparisons
    // above would not notice.
    QCOMPARE(QDir(m_pDir->path()).entryList({QStringLiteral("log.lst*")}, QDir::Files),
             kept.isEmpty() ? QStringList{"log.lst"} : QStringList({"log.lst", "log.lst.1"}));
}

void TestLogHandler::repeatedErrorRecords_data()
{
    // Steps: "E x" an error record of text x; "N", "W", "S", "D" the same at mode Normal,
    // Warning, SysError, SysDevError; "I x" and "L x" an error record of another item or
    // another source line; "+ms" moves the program's clock on.
    QTest::addColumn<QStringList>("steps");
    // The file while the handler lives, and what it adds when it ends.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("atEnd");
    // The first place is the mode and the second the count: the line format is "%m %S", so "1
    // repeats of the last record not written: 2" means mode 1 and two repeats.
    const QString n = QStringLiteral("%1 repeats of the last record not written: %2");
    // The first x is written, the two after it are counted. The summary comes out before y, so the
    // file stays in the order of events.
    QTest::newRow("summary before the next error")
        << QStringList{"E x", "E x", "E x", "E y"} << QStringList{"1 x", n.arg(1).arg(2), "1 y"} << QStringList();
    QTest::newRow("other records end the run")
        << QStringList{"E x", "E x", "N z"} << QStringList{"1 x", n.arg(1).arg(1), "4 z"} << QStringList();
    QTest::newRow("summary of a pending run at the end")
        << QStringList{"E x", "E x", "E x"} << QStringList{"1 x"} << QStringList{n.arg(1).arg(2)};
    QTest::newRow("other modes are all written")
        << QStringList{"N x", "N x", "W w", "N x"} << QStringList{"4 x", "4 x", "2 w", "4 x"} << QStringList();
    // Warnings are held back like errors, but the mode is part of the comparison: "E w" after "W
    // w" ends the run and begins one of its own.
    QTest::newRow("warnings as errors") << QStringList{"W w", "W w", "W w", "E w", "E w"}
                                        << QStringList{"2 w", n.arg(2).arg(2), "1 w"} << QStringList{n.arg(1).arg(1)};
    QTest::newRow("system error modes") << QStringList{"S x", "S x", "D y", "D y", "D y", "E z"}
                                        << QStringList{"-3 x", n.arg(-3).arg(1), "-4 y", n.arg(-4).arg(2), "1 z"}
                                        << QStringList();
    // A repeat must agree in text, mode, item and line. Each step here differs from the one before
    // in at least one of them, so all five are written.
    QTest::newRow("same text, other mode, item or line")
        << QStringList{"E x", "S x", "I x", "L x", "E x"} << QStringList{"1 x", "-3 x", "1 x", "1 x", "1 x"}
        << QStringList();
    QTest::newRow("a new run after another record")
        << QStringList{"E x", "E x", "N z", "E x", "E x"} << QStringList{"1 x", n.arg(1).arg(1), "4 z", "1 x"}
        << QStringList{n.arg(1).arg(1)};
    // The first x is written at 0 s, and repeats follow at 0, 59.5 and 60 s. With the third the
    // minute is full and the summary says 3. The minute then starts over: the next two repeats are
    // 59.5 s apart, so they wait until the handler ends and give 2.
    QTest::newRow("summary of a long run at the latest after a minute")
        << QStringList{"E x", "E x", "+59500", "E x", "+500", "E x", "E x", "+59500", "E x"}
        << QStringList{"1 x", n.arg(1).arg(3)} << QStringList{n.arg(1).arg(2)};
}

void TestLogHandler::repeatedErrorRecords()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, atEnd);
    makeHandler({{"u8LogChannels", enLogChannelFile},
                 {"i8LogMode", 6},
                 {"strLogFileName", logFile()},
                 {"strLineFormatFile", "%m %S\n"}});
    const QMap<char, int> modes{{'E', enLogModeError},    {'N', enLogModeNormal},      {'W', enLogModeWarning},
                                {'S', enLogModeSysError}, {'D', enLogModeSysDevError}, {'I', enLogModeError},
                                {'L', enLogModeError}};
    for (const QString& step : steps) {
        if (step.startsWith(QLatin1Char('+'))) {
            // Shifting the program's clock takes the place of waiting, so the row that needs two
            // minutes runs at once.
            LuClock::setOffsetMSecs(LuClock::offsetMSecs() + step.mid(1).toLongLong());
            continue;
        }
        const char kind = step.at(0).toLatin1();
        QLuLogger::log("src/r.cpp", kind == 'L' ? 11 : 10, "void r()", kind == 'I' ? enLogItemView : enLogItemModel,
                       modes.value(kind), QLuString(step.mid(2)));
    }
    const auto fileLines = [this] {
        return QString::fromUtf8(logFileBytes()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    // Read while the handler lives, so a run still open must not show yet. After the deletion the
    // same lines must be there with the summary added at the end.
    QCOMPARE(fileLines(), lines);
    delete m_pHandler;
    m_pHandler = nullptr;
    QCOMPARE(fileLines(), lines + atEnd);
}

// ---------------------------------------------------------------- streams

void TestLogHandler::streamChannels_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("fd");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("stderr") << int(enLogChannelStdErr) << STDERR_FILENO << QByteArray("E:\xc3\xa4\n");
    // The format for this channel has no line break, yet one is expected: the debug channel adds
    // it itself.
    QTest::newRow("dbg") << int(enLogChannelDbg) << STDERR_FILENO << QByteArray("D:\xc3\xa4\n");
    // With both bits set the text must appear once, in the form of the StdErr channel, as both
    // lead to the same stream.
    QTest::newRow("dbg only while stderr clear")
        << int(enLogChannelDbg | enLogChannelStdErr) << STDERR_FILENO << QByteArray("E:\xc3\xa4\n");
    QTest::newRow("stdout") << int(enLogChannelStdOut) << STDOUT_FILENO << QByteArray("O:\xc3\xa4\n");
    QTest::newRow("stdout leaves stderr") << int(enLogChannelStdOut) << STDERR_FILENO << QByteArray();
    QTest::newRow("tcp has no output") << int(enLogChannelTcp) << STDERR_FILENO << QByteArray();
    QTest::newRow("tcp has no output (stdout)") << int(enLogChannelTcp) << STDOUT_FILENO << QByteArray();
}

void TestLogHandler::streamChannels()
{
    QFETCH(int, channels);
    QFETCH(int, fd);
    QFETCH(QByteArray, expected);
    makeHandler({{"u8LogChannels", channels},
                 {"strLineFormatStdErr", "E:%S\n"},
                 {"strLineFormatStdOut", "O:%S\n"},
                 {"strLineFormatDbg", "D:%S"},
                 {"strLineFormatTcp", "T:%S\n"}});
    // Begins after the handler is built, so that whatever construction might write is not part of
    // the exact comparison below.
    StdCapture capture(fd);
    LU_LOG(enLogItemAppl, enLogModeSysInfo, QStringLiteral("\u00e4"));
    QCOMPARE(capture.take(), expected);
}

// ------------------------------------------------------- bus text, messages

void TestLogHandler::i2cCutLengths_data()
{
    QTest::addColumn<int>("maxLen");
    QTest::addColumn<int>("textLen");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("300: 299 whole") << 300 << 299 << QByteArray(299, 'a');
    // The limit counts one place more than the text may fill: 299 letters stay whole, and from 300
    // on 296 letters and three dots remain, again 299. With a limit of 4 nothing is left but the
    // dots, and they stay even where the limit is 2.
    QTest::newRow("300: 300 cut") << 300 << 300 << QByteArray(296, 'a') + "...";
    QTest::newRow("300: 301 cut") << 300 << 301 << QByteArray(296, 'a') + "...";
    QTest::newRow("4: 3 whole") << 4 << 3 << QByteArray("aaa");
    QTest::newRow("4: 4 only dots") << 4 << 4 << QByteArray("...");
    QTest::newRow("2: 5 only dots") << 2 << 5 << QByteArray("...");
}

void TestLogHandler::i2cCutLengths()
{
    QFETCH(int, maxLen);
    QFETCH(int, textLen);
    QFETCH(QByteArray, expected);
    m_pServices = new FakeAppServices;
    m_pServices->m_boDebugReady = true;
    makeHandler({{"u8LogChannels", enLogChannelI2c}, {"i16MaxI2cMsgLen", maxLen}, {"strLineFormatI2c", "%S"}});
    LU_LOG(enLogItemAppl, enLogModeSysInfo, QString(textLen, QLatin1Char('a')));
    // The text does not go to the services within the log call but through the event queue, so it
    // arrives only when the posted events are delivered.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_pServices->debugTexts(), QByteArrayList{expected});
}

void TestLogHandler::i2cSkips_data()
{
    QTest::addColumn<bool>("services");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("sent");
    QTest::newRow("sent") << true << true << int(enLogItemAppl) << 1;
    QTest::newRow("never COM") << true << true << int(enLogItemCom) << 0;
    QTest::newRow("flag 8 clear") << true << false << int(enLogItemAppl) << 0;
    QTest::newRow("no application") << false << true << int(enLogItemAppl) << 0;
}

void TestLogHandler::i2cSkips()
{
    QFETCH(bool, services);
    QFETCH(bool, ready);
    QFETCH(int, item);
    QFETCH(int, sent);
    FakeAppServices fake;
    fake.m_boDebugReady = ready;
    // Takes the services away before the record is made, to stand for a time without a running
    // application.
    if (!services)
        QLuAppServices::set(nullptr);
    makeHandler({{"u8LogChannels", enLogChannelI2c}});
    LU_LOG(item, enLogModeSysInfo, "x");
    // Put back before the events are delivered, so that a text posted in spite of all would arrive
    // and be counted.
    QLuAppServices::set(&fake);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(fake.debugTexts().size(), sent);
    // The default format begins with the thread name, which is empty here; the blank after it
    // therefore leads the text.
    if (sent)
        QVERIFY(fake.debugTexts().first().startsWith(" x [No:"));
}

void TestLogHandler::msgModeMapping_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("msgType");
    // Error modes map to 13, warning modes to 12, system or not. A 0 in this column means that no
    // message is expected.
    QTest::newRow("SysFATAL") << int(enLogModeSysFatal) << 13;
    QTest::newRow("SysDevERROR") << int(enLogModeSysDevError) << 13;
    QTest::newRow("SysERROR") << int(enLogModeSysError) << 13;
    QTest::newRow("ERROR") << int(enLogModeError) << 13;
    QTest::newRow("SysWARNING") << int(enLogModeSysWarning) << 12;
    QTest::newRow("WARNING") << int(enLogModeWarning) << 12;
    QTest::newRow("SysInfo") << int(enLogModeSysInfo) << 0;
    QTest::newRow("Off") << int(enLogModeOff) << 0;
    QTest::newRow("Spare") << int(enLogModeSpare) << 0;
    QTest::newRow("Normal") << int(enLogModeNormal) << 0;
    QTest::newRow("ExtraVerbose") << int(enLogModeExtraVerbose) << 0;
}

void TestLogHandler::msgModeMapping()
{
    QFETCH(int, mode);
    QFETCH(int, msgType);
    m_pServices = new FakeAppServices;
    m_pServices->m_messageTypes = {12, 13};
    // Level 6 lets every mode of the rows through, so an empty result is due to the mapping and
    // not to the filter.
    makeHandler({{"u8LogChannels", enLogChannelMsg}, {"i8LogMode", 6}, {"strLineFormatMsg", "%M %S"}});
    LU_LOG(enLogItemMsg, mode, "x");
    QCoreApplication::sendPostedEvents();
    QList<QPair<int, QString>> expected;
    if (msgType)
        expected.append(qMakePair(msgType, LogModeName(mode) + QStringLiteral(" x")));
    QCOMPARE(m_pServices->shownMessages(), expected);
}

void TestLogHandler::workerRecordsReachTheGuiThreadInOrder()
{
    m_pServices = new FakeAppServices;
    m_pServices->m_boDebugReady = true;
    m_pServices->m_messageTypes = {13};
    QList<QThread*> showThreads;
    // Notes the thread of each message shown, since the list of messages alone would not reveal
    // that one was shown from the worker.
    m_pServices->m_onShow = [&showThreads] { showThreads.append(QThread::currentThread()); };
    makeHandler({{"u8LogChannels", enLogChannelI2c | enLogChannelMsg},
                 {"i8LogMode", 1},
                 {"strLineFormatI2c", "%H:%S"},
                 {"strLineFormatMsg", "%H:%S"}});
    // As a constexpr it can be used in the worker's lambda without being captured.
    constexpr int count = 60;
    QThread* pWorker = QThread::create([] {
        QThread::currentThread()->setProperty("ThreadName", QStringLiteral("Bus"));
        for (int i = 0; i < count; ++i)
            LU_LOG(enLogItemEvent, enLogModeError, QStringLiteral("w%1").arg(i));
    });
    pWorker->start();
    // Logs at the same time as the worker, so that the records of both threads meet in the event
    // queue.
    for (int i = 0; i < count; ++i)
        LU_LOG(enLogItemEvent, enLogModeError, QStringLiteral("g%1").arg(i));
    pWorker->wait();
    delete pWorker;
    // The events are delivered while this waits. 60 records from each of the two threads make 120
    // messages.
    QTRY_COMPARE(m_pServices->shownMessages().size(), 2 * count);

    for (QThread* pThread : showThreads)
        QCOMPARE(pThread, QThread::currentThread());
    QStringList fromWorker, fromGui;
    for (const auto& shown : m_pServices->shownMessages()) {
        QCOMPARE(shown.first, 13);
        (shown.second.startsWith(QLatin1String("Bus:")) ? fromWorker : fromGui).append(shown.second);
    }
    QStringList debugFromWorker;
    for (const QByteArray& text : m_pServices->debugTexts())
        if (text.startsWith("Bus:"))
            debugFromWorker.append(QString::fromUtf8(text));
    QStringList expectedWorker, expectedGui;
    for (int i = 0; i < count; ++i) {
        expectedWorker.append(QStringLiteral("Bus:w%1").arg(i));
        expectedGui.append(QStringLiteral(":g%1").arg(i));
    }
    // The order is checked for each thread alone, because how the two mix is left to chance.
    QCOMPARE(fromWorker, expectedWorker);
    QCOMPARE(fromGui, expectedGui);
    QCOMPARE(debugFromWorker, expectedWorker);
    QCOMPARE(m_pServices->debugTexts().size(), 2 * count);
}

void TestLogHandler::messageShownOnceWhileShowing()
{
    m_pServices = new FakeAppServices;
    m_pServices->m_messageTypes = {13};
    bool boFirst = true;
    // Runs in the middle of showing a message. The flag limits it to the first call, or the
    // worker's message would start another thread when it is shown in its turn.
    m_pServices->m_onShow = [&boFirst] {
        if (!boFirst)
            return;
        boFirst = false;
        // The message system logs an error while it shows the log message ...
        LU_LOG(enLogItemMsg, enLogModeError, "inner");
        // ... while another thread's error is no re-entry and is shown later.
        QThread* pWorker = QThread::create([] { LU_LOG(enLogItemMsg, enLogModeError, "worker"); });
        pWorker->start();
        // Blocks the thread that shows messages. The worker can end only because its record is
        // posted for later and does not wait to be shown.
        pWorker->wait();
        delete pWorker;
    };
    makeHandler({{"u8LogChannels", enLogChannelMsg | enLogChannelLocal}, {"i8LogMode", 1}});
    LU_LOG(enLogItemMsg, enLogModeError, "outer");
    // The worker's message is posted while another is being shown, so one round of delivery need
    // not be enough.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents();
    QList<QPair<int, QString>> expected{qMakePair(13, QStringLiteral("outer")),
                                        qMakePair(13, QStringLiteral("worker"))};
    QCOMPARE(m_pServices->shownMessages(), expected);
    // The inner record still reached the other channels.
    QCOMPARE(queuedTexts(), (QStringList{"outer", "inner", "worker"}));

    // The block against re-entry must end with the message that caused it: this error is shown
    // again, as the third after outer and worker.
    LU_LOG(enLogItemMsg, enLogModeError, "later");
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_pServices->shownMessages().size(), 3);
}

// Starts the tests with a QCoreApplication, which supplies the event loop for the flush timer and
// the posted events without needing a display.
QTEST_GUILESS_MAIN(TestLogHandler)
#include "tst_loghandler.moc"
