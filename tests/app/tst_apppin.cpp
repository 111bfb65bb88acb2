#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include <tuple>

#include "app/AppFixture.h"
#include "app/AppKnob.h"
#include "app/TaveroRun.h"
#include "mvc/dimm/LuDimmSwitchMVC.h"
#include "mvc/list/LuListMenuModel.h"
#include "mvc/pin/LuPinCodeMVC.h"
#include "support/BauTestPeer.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLogHandler.h"

// The real program with a PIN/cleaning record and a PIN-protected list behind the circle main
// menu, configured by the bus access unit peer and operated with the knob: a wrong PIN is
// refused with the buzzer, the right one enters the list; the long press and the entry
// "Putzsperre" put up the cleaning message for the cleaning time. The PIN never reaches the log.
class TestAppPin : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void wrongThenRightPinEntersTheList();
    void differentPinsLeaveTheSameOutput_data();
    void differentPinsLeaveTheSameOutput();
    void refusedDefaultPinIsNotShown_data();
    void refusedDefaultPinIsNotShown();
    void longPressShowsTheCleaningMessage();
    void entryPutzsperreShowsTheCleaningMessage();

private:
    // A run of the entry: the PIN of the settings and the digits entered.
    struct sEntry_t
    {
        u16_t u16Pin;
        QList<int> partial;
        QList<int> wrong;
    };
    // What a run leaves behind: what its log file and its debug frames hold from each start of
    // the entry to its end, the numbers counted from the start; the pictures it saved; and what
    // breaks the run of the file's record numbers, if anything.
    struct sOutput_t
    {
        QStringList fileEntries;
        QStringList debugEntries;
        QStringList pictures;
        QString numberGap;
    };

    void start();
    void start(bool boPinRecord, bool boClockStill);
    void enterDigits(const QList<int>& digits);
    // The program at the log mode, in a folder of its own, through the entry of the PIN: two
    // digits and away with the menu key, back, a wrong PIN, a fresh start and the right PIN,
    // then a picture of the switch behind the PIN. boRaised: the items of the views, the bus
    // link and its threads log at ExtraVerbose, whatever the mode.
    sOutput_t entryOutput(int logMode, bool boRaised, const sEntry_t& entry);
    // Turns to button position pos from position from and releases the knob there.
    void pressButton(int& from, int pos);
    // Events during the cleaning time stay with the message; the program's clock then moves
    // past it and the focus goes home.
    void cleaningTimeHoldsTheFocus();
};

namespace {
const quint8 cSystemChannel = 7;
const quint8 cPinChannel = 8;
const quint8 cListChannel = 20;
const quint8 cSwitchChannel = 21;
const GuiId_t cMainMenuGuiId = 7;
const GuiId_t cListGuiId = 100;
const GuiId_t cSwitchGuiId = 200;
const u16_t cPin = 2963;
const QString cHome = QStringLiteral("SetFocus of: QLuGenericListModel 'System', Id: 30");
// The PIN entry has the focus: from here on the log holds its routine records back.
const QString cPinEntry = QStringLiteral("secret input: routine records held back until it ends");
const QString cCleaningOn = QStringLiteral("activating cleaning message");
const QString cCleaningOff = QStringLiteral("deactivating cleaning message");

QByteArray pinRecord()
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return QLuPinCodeInputModel::pBuildConfig(builder, r, QLuPinCodeInputModel::enAppId, cPin, 3, 2, 0x01);
}

// PIN bits 1: entering the list asks for the PIN.
QByteArray lockedListRecord()
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return QLuListMenuModel::pBuildConfig(builder, r, 0xC019, cListGuiId, cMainMenuGuiId, 1, 0,
                                          QStringLiteral("Tresor"), 0x2A52, 1, QLuListMenuModel::enListTypeZoomed, 1,
                                          enColorSchemeLight);
}

QByteArray switchRecord()
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return *QLuAbsDimmSwitchModel::pBuildConfig(builder, &r, 0xC007, cSwitchGuiId, cListGuiId, 0, 1, enPixNone,
                                                enPixNone, enPixNone, QStringLiteral("Decke"), QStringLiteral("On"),
                                                QStringLiteral("Off"), QStringLiteral("Dimmen"), 8, 96, 16);
}

// Whether the log shows the number on its own: the addresses, times and counters of the
// records are runs of digits of their own, which may hold its digits by chance. What every
// record carries (its clock and duration, source line, number and process) is left out: it
// takes any value as the log grows.
bool boShowsNumber(const QString& log, const QString& number)
{
    static const QRegularExpression recordFields(QStringLiteral(R"(^\d+(-\d+)? |\(\d+\):|No:\d+|PID:\d+)"),
                                                 QRegularExpression::MultilineOption);
    const QRegularExpression re(QStringLiteral("(?<![0-9a-f])%1(?![0-9a-f])").arg(number),
                                QRegularExpression::CaseInsensitiveOption);
    return QString(log).remove(recordFields).contains(re);
}

// What the log of a PIN entry shows beyond how many digits are entered: every routine record
// between the entry's start and end but the wrong PIN and its sound, any record of the entry's view that shows which
// button is selected, and two paint records in a row that show the same (the repaint of a turn). Empty when there is
// nothing; the releases must read 1 to 4 of 4, a fresh start at 0, and 1 to 4.
QString strPinTraces(const QString& log)
{
    static const QRegularExpression routine(QStringLiteral("Mode:(Spare|Normal|Verbose|ExtraVerbose),"));
    // The images of the band and of the back icon, the labels and the function text.
    static const QRegularExpression button(QStringLiteral("GSLAA:(14[0-2]|261),|Txt=(MB\\d+|FuncTxt):"));
    static const QRegularExpression released(QStringLiteral("PIN code input: knob released, (\\d) of 4"));
    static const QRegularExpression recordHead(QStringLiteral("^\\d+-\\d+ "));
    static const QString view = QStringLiteral("View=PinCodeInput:");
    QStringList traces;
    QString releases;
    QString lastPaint;
    bool boInEntry = false;
    int entries = 0;
    for (const QString& line : log.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("secret input: routine records held back"))) {
            boInEntry = true;
            ++entries;
            continue;
        }
        if (line.contains(QLatin1String("secret input ended: routine records written again"))) {
            boInEntry = false;
            continue;
        }
        if (!boInEntry)
            continue;
        const QRegularExpressionMatch release = released.match(line);
        if (release.hasMatch()) {
            releases += release.captured(1);
            continue;
        }
        if (line.contains(view)) {
            if (line.contains(button))
                traces << QStringLiteral("a button in: ") + line.left(300);
            const QString paint = QString(line).remove(recordHead).section(QLatin1Char('['), 0, -2);
            if (paint == lastPaint)
                traces << QStringLiteral("a paint again: ") + line.left(300);
            lastPaint = paint;
            continue;
        }
        if (line.contains(routine) && !line.contains(QLatin1String("PIN code input: wrong PIN"))
            && !line.contains(QLatin1String("PlaySound: 'negative quit'")))
            traces << QStringLiteral("routine: ") + line.left(300);
    }
    if (entries != 1)
        traces << QStringLiteral("entries: %1").arg(entries);
    if (releases != QLatin1String("123401234"))
        traces << QStringLiteral("releases: ") + releases;
    return traces.join(QLatin1Char('\n'));
}

// The lines from each start of the PIN entry to its end, the record number (where number
// finds it) counted from that of the entry's first record: the differences of the numbers are
// what would tell how far the knob was turned.
QStringList entriesOf(const QStringList& lines, const QRegularExpression& number)
{
    static const QString ends = QStringLiteral("secret input ended: routine records written again");
    QStringList entries;
    QStringList entry;
    qint64 first = -1;
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = number.match(line);
        if (!m.hasMatch())
            continue;
        const qint64 n = m.captured(1).toLongLong();
        if (line.contains(cPinEntry)) {
            first = n;
            entry.clear();
        }
        if (first < 0)
            continue;
        entry << QString(line).replace(m.capturedStart(1), m.capturedEnd() - m.capturedStart(1),
                                       QStringLiteral("+%1").arg(n - first));
        if (line.contains(ends)) {
            entries << entry.join(QLatin1Char('\n'));
            first = -1;
        }
    }
    return entries;
}

// The knob module's buzzer sound 1, the negative acknowledge.
bool boNegativeQuit(const QByteArray& f)
{
    const QByteArray p = BauTestPeer::payload(f);
    return BauTestPeer::u8Destination(f) == BauTestPeer::s_ucKnobAddress && BauTestPeer::boFrameSound(f)
        && BauTestPeer::u8At(p, 2) == 5 && BauTestPeer::u8At(p, 3) == 1;
}
} // namespace

// The records' dumps and the frame traces come at the most verbose level: the log that must
// not hold the PIN holds them all.
void TestAppPin::init()
{
    QVERIFY(boInitRun(6));
}

void TestAppPin::cleanup()
{
    cleanupRun();
}

void TestAppPin::start()
{
    start(true, false);
}

void TestAppPin::start(bool boPinRecord, bool boClockStill)
{
    if (boClockStill)
        m_run->standClockStill();
    QVERIFY(m_run->boStart());
    QVERIFY(boConnectPeer());
    m_peer->setAutoConfirm(true);
    QList<QPair<quint8, QByteArray>> records = {{cSystemChannel, BauTestPeer::soundOnSystemRecord()},
                                                {cListChannel, lockedListRecord()},
                                                {cSwitchChannel, switchRecord()}};
    if (boPinRecord)
        records.insert(1, {cPinChannel, pinRecord()});
    m_peer->playStartup(records);
    // The knob module, for the buzzer.
    m_peer->sendFrame(BauTestPeer::knobHelloFrame());
    QVERIFY(boWaitForLog(QStringLiteral("customLuEvent SERVICE_RUN")));
    QVERIFY(!m_run->log().contains(QStringLiteral("Konfiguration fehlerhaft")));
    QVERIFY(boLeaveLoadingMessage(*m_run));
}

void TestAppPin::pressButton(int& from, int pos)
{
    QList<int> moves;
    for (int i = from; i < pos; ++i)
        moves << 1;
    for (int i = from; i > pos; --i)
        moves << -1;
    moves << 0;
    from = pos;
    QVERIFY2(boPinMoves(*m_peer, *m_run, moves), "the PIN entry did not take the release");
}

void TestAppPin::wrongThenRightPinEntersTheList()
{
    start();
    if (QTest::currentTestFailed())
        return;
    // Onto the locked list and the release: the PIN entry instead of the list.
    knob({1});
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuListMenuModel 'Tresor', Id: %1").arg(cListGuiId)));
    knob({0});
    QVERIFY(boWaitForLog(cPinEntry));
    QVERIFY(!m_run->log().contains(QStringLiteral("SetFocus of: QLuAbsDimmSwitchModel")));

    // 1111: the negative acknowledge at the knob module and the wrong-PIN state.
    const int from = int(m_peer->frames().size());
    int pos = 0;
    for (int i = 0; i < 4; ++i)
        pressButton(pos, 0);
    QVERIFY(boWaitFor(
        [&] {
            const QList<QByteArray>& frames = m_peer->frames();
            for (int i = from; i < frames.size(); ++i) {
                if (boNegativeQuit(frames.at(i)))
                    return true;
            }
            return false;
        },
        10000));
    QVERIFY(boWaitForLog(QStringLiteral("PIN code input: wrong PIN")));
    QVERIFY(boWaitForLog(QStringLiteral("PIN falsch")));
    QVERIFY(!m_run->log().contains(QStringLiteral("SetFocus of: QLuAbsDimmSwitchModel")));

    // A release starts afresh at button 0; 2963 enters the list at its first entry, the
    // release being passed on from the main menu.
    QVERIFY(boPinMoves(*m_peer, *m_run, {0}));
    pos = 0;
    for (const int digit : {2, 9, 6, 3})
        pressButton(pos, (digit + 9) % 10);
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuAbsDimmSwitchModel 'Decke', Id: %1").arg(cSwitchGuiId)));

    const QString log = m_run->log();
    for (const char* pszPin : {"2963", "0b93", "0b 93"})
        QVERIFY2(!boShowsNumber(log, QLatin1String(pszPin)), pszPin);
    // The record's dump is there, without the PIN.
    QVERIFY(
        log.contains(QStringLiteral("QLuPinCodeInputModel: minSize=9, Dump= c0 04 ** ** 03 01 02 00 05 (9 bytes);")));
    const QString walk = strPinTraces(log);
    QVERIFY2(walk.isEmpty(), qPrintable(walk));
}

void TestAppPin::enterDigits(const QList<int>& digits)
{
    // Every entry starts at the button "1".
    int pos = 0;
    for (const int digit : digits) {
        pressButton(pos, (digit + 9) % 10);
        if (QTest::currentTestFailed())
            return;
    }
}

TestAppPin::sOutput_t TestAppPin::entryOutput(int logMode, bool boRaised, const sEntry_t& entry)
{
    sOutput_t output;
    cleanupRun();
    if (!boInitRun(logMode)) {
        QTest::qFail("no folder for the program", __FILE__, __LINE__);
        return output;
    }
    // The test follows the program by the records of its start, the focus, the events, the
    // entry's start, knob releases and end, and the clock: below Verbose these items log at
    // Verbose, the others at the mode.
    QStringList items;
    if (logMode < enLogModeVerbose)
        items << QStringLiteral("Thread=5") << QStringLiteral("ModelHandler=5") << QStringLiteral("Controller=5")
              << QStringLiteral("Time=5") << QStringLiteral("Appl=5");
    // The later entry of an item wins.
    if (boRaised)
        items << QStringLiteral("View=6") << QStringLiteral("Com=6") << QStringLiteral("Thread=6");
    if (!items.isEmpty())
        m_run->setSetting(QStringLiteral("LogHandler/strLstModeOfItems"), items);
    m_run->setSetting(QStringLiteral("LogHandler/u8LogChannels"), enLogChannelFile | enLogChannelI2c);
    m_run->setSetting(QStringLiteral("ModelHandler/boGrabPixOnMenuRel"), true);
    // The PIN of the settings, which holds while no PIN record has come: the two runs differ in
    // nothing but the digits.
    m_run->setSetting(QStringLiteral("SystemModel/Authorisation/u16DefaultPinCode"), entry.u16Pin);
    // The still clock makes the time stamps and durations exact.
    start(false, true);
    const auto step = [&](const char* pszWhat, auto&& operate) {
        if (QTest::currentTestFailed())
            return;
        operate();
        if (QTest::currentTestFailed())
            qWarning("failed at: %s", pszWhat);
    };
    step("onto the locked list", [&] {
        // The main menu turns its circle, then shows it for a moment on the program's clock;
        // until then the model handler keeps the knob's events waiting.
        static const QString shown = QStringLiteral("Timer.start: MainMenuViewMinDisp: active");
        const int before = int(m_run->log().count(shown));
        knob({1});
        QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuListMenuModel 'Tresor', Id: %1").arg(cListGuiId)));
        QVERIFY(boWaitForLog(shown, before + 1));
        QVERIFY(m_run->boMoveClock(100));
    });
    // The entry holds the records of the knob's and the menu key's events back: the focus tells.
    static const QString onList = QStringLiteral("SetFocus of: QLuListMenuModel 'Tresor'");
    step("the PIN entry", [&] { knob({0}); });
    step("two digits", [&] { enterDigits(entry.partial); });
    step("away with the menu key", [&] {
        const int before = int(m_run->log().count(onList));
        m_peer->sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexMenu, 1));
        m_peer->sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexMenu, 0));
        QVERIFY(boWaitForLog(onList, before + 1));
    });
    step("the PIN entry again", [&] { knob({0}); });
    step("a wrong PIN", [&] {
        enterDigits(entry.wrong);
        QVERIFY(boWaitForLog(QStringLiteral("PIN code input: wrong PIN")));
    });
    step("a fresh start", [&] { QVERIFY(boPinMoves(*m_peer, *m_run, {0})); });
    step("the right PIN", [&] {
        QList<int> digits;
        for (int d = 1000; d >= 1; d /= 10)
            digits << entry.u16Pin / d % 10;
        enterDigits(digits);
        QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuAbsDimmSwitchModel 'Decke', Id: %1").arg(cSwitchGuiId)));
    });
    static const QString grabbed = QStringLiteral("Grabbed screen ");
    step("the menu key on the switch", [&] {
        knob({cKnobMoveMenu});
        QVERIFY(boWaitForLog(grabbed));
        // The debug frames follow the log: the picture's comes after every one of the entry.
        QVERIFY(!m_peer
                     ->waitForFrame(
                         [](const QByteArray& frame) {
                             return quint8(frame.at(2)) == BauTestPeer::enServiceDebug
                                 && BauTestPeer::payload(frame).contains(grabbed.toUtf8());
                         },
                         0, 40000)
                     .isEmpty());
    });
    if (QTest::currentTestFailed())
        return output;

    QString log = m_run->log();
    // Whole lines, up to the picture.
    log.truncate(log.indexOf(QLatin1Char('\n'), log.lastIndexOf(grabbed)));
    static const QRegularExpression fileNumber(QStringLiteral("No:(\\d+), PID:\\d+\\]$"));
    const QStringList lines = log.split(QLatin1Char('\n'));
    // The time stamp of a record tells when the test let the program's clock move: a wait that
    // finds the program not yet done moves it by a millisecond, which on a loaded machine happens
    // at other moments than on an idle one. It is left out; the durations stay compared.
    static const QRegularExpression timeStamp(QStringLiteral("^\\d+(?=-\\d+ )"));
    QStringList untimed;
    for (const QString& line : lines)
        untimed << QString(line).remove(timeStamp);
    output.fileEntries = entriesOf(untimed, fileNumber);
    qint64 last = -1;
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = fileNumber.match(line);
        if (!m.hasMatch())
            continue;
        const qint64 n = m.captured(1).toLongLong();
        if (last >= 0 && n != last + 1) {
            output.numberGap = QStringLiteral("after %1: %2").arg(last).arg(line.left(300));
            break;
        }
        last = n;
    }
    QStringList debugTexts;
    for (const QByteArray& frame : m_peer->frames()) {
        if (quint8(frame.at(2)) == BauTestPeer::enServiceDebug)
            debugTexts << QString::fromUtf8(BauTestPeer::payload(frame));
    }
    static const QRegularExpression debugNumber(QStringLiteral("\\[No:(\\d+)\\]$"));
    output.debugEntries = entriesOf(debugTexts, debugNumber);
    output.pictures = QDir(m_run->path("")).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    return output;
}

// Two runs, each with a PIN of its own set and entered, from the entry's first button, after a
// partial entry and a wrong PIN of its own: the PINs and how far the knob turns for them differ
// (2963 takes 14 detents, 7140 takes 21). At every log mode, and with the items of the views, the
// bus link and its threads at ExtraVerbose, from each start of the entry to its end the log holds
// the same records in the same order with the same numbers and fields (the time stamps aside, see
// entryOutput), its numbers leave no gap where records were held back or filtered out, and no
// picture shows the entry. (Around the test's key presses the records of the bus link's reads
// and of the repaints follow the machine's timing, so the rest of the log is not compared line
// for line.)
void TestAppPin::differentPinsLeaveTheSameOutput_data()
{
    QTest::addColumn<int>("logMode");
    QTest::addColumn<bool>("boRaised");
    for (int mode = enLogModeOff; mode <= enLogModeExtraVerbose; ++mode)
        QTest::addRow("log mode %d", mode) << mode << false;
    for (int mode = enLogModeOff; mode < enLogModeExtraVerbose; ++mode)
        QTest::addRow("log mode %d, View, Com and Thread at 6", mode) << mode << true;
}

void TestAppPin::differentPinsLeaveTheSameOutput()
{
    QFETCH(int, logMode);
    QFETCH(bool, boRaised);
    const sOutput_t a = entryOutput(logMode, boRaised, {2963, {2, 9}, {5, 8, 1, 4}});
    if (QTest::currentTestFailed())
        return;
    const sOutput_t b = entryOutput(logMode, boRaised, {7140, {7, 1}, {0, 3, 6, 9}});
    if (QTest::currentTestFailed())
        return;

    for (const auto& [what, entriesA, entriesB] :
         {std::make_tuple("log file", a.fileEntries, b.fileEntries),
          std::make_tuple("debug frames", a.debugEntries, b.debugEntries)}) {
        QVERIFY2(entriesA.size() == 2 && entriesB.size() == 2, what);
        for (int e = 0; e < 2; ++e) {
            const QStringList linesA = entriesA.at(e).split(QLatin1Char('\n'));
            const QStringList linesB = entriesB.at(e).split(QLatin1Char('\n'));
            for (int i = 0; i < qMin(linesA.size(), linesB.size()); ++i)
                QVERIFY2(linesA.at(i) == linesB.at(i),
                         qPrintable(QStringLiteral("%1, entry %2, line %3 differs:\n%4\n%5")
                                        .arg(QLatin1String(what))
                                        .arg(e + 1)
                                        .arg(i + 1)
                                        .arg(linesA.at(i), linesB.at(i))));
            QVERIFY2(linesA.size() == linesB.size(), what);
        }
    }
    // Every record written takes the next number, in the entry and around it.
    QVERIFY2(a.numberGap.isEmpty(), qPrintable(a.numberGap));
    QVERIFY2(b.numberGap.isEmpty(), qPrintable(b.numberGap));

    // The pictures of the switch only, none of the entry.
    const QStringList switchOnly = {QStringLiteral("foc_001.png"), QStringLiteral("log_001.png")};
    QCOMPARE(a.pictures, switchOnly);
    QCOMPARE(b.pictures, switchOnly);

    // What the entries let through: the releases, the wrong PIN and its sound, and why the
    // menu key saved no picture.
    const QStringList& entries = a.fileEntries;
    static const QRegularExpression released(QStringLiteral("PIN code input: knob released, (\\d) of 4"));
    const auto releases = [](const QString& text) {
        QString counts;
        for (QRegularExpressionMatchIterator it = released.globalMatch(text); it.hasNext();)
            counts += it.next().captured(1);
        return counts;
    };
    QCOMPARE(releases(entries.at(0)), QStringLiteral("12"));
    QCOMPARE(releases(entries.at(1)), QStringLiteral("123401234"));
    QVERIFY(entries.at(0).contains(QStringLiteral("Grabbing screen left out: a secret is being entered")));
    const int wrong = int(entries.at(1).indexOf(QStringLiteral("PIN code input: wrong PIN")));
    QVERIFY(wrong >= 0);
    QVERIFY(entries.at(1).indexOf(QStringLiteral("PlaySound: 'negative quit'"), wrong) > wrong);
}

// A default PIN in the settings that is no number of 0..65535 (a typo) is refused: its record
// names the key, its group and the file, but neither what was written nor the PIN then in force,
// the built-in 8061.
void TestAppPin::refusedDefaultPinIsNotShown_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("a letter") << QStringLiteral("8O61");
    QTest::newRow("too large") << QStringLiteral("80610");
}

void TestAppPin::refusedDefaultPinIsNotShown()
{
    QFETCH(QString, value);
    m_run->setSetting(QStringLiteral("SystemModel/Authorisation/u16DefaultPinCode"), value);
    start(false, false);
    if (QTest::currentTestFailed())
        return;
    const QString refused =
        QStringLiteral("INI-Error: u16DefaultPinCode is no number of 0..65535; [SystemModel/Authorisation] in '%1'; "
                       "a secret: its value is not shown")
            .arg(m_run->path("Tavero.ini"));
    QVERIFY(boWaitForLog(refused));
    const QString log = m_run->log();
    QVERIFY2(!log.contains(value), qPrintable(value));
    QVERIFY(!boShowsNumber(log, QStringLiteral("8061")));
    QVERIFY(!boShowsNumber(log, QStringLiteral("1f7d")));
}

void TestAppPin::cleaningTimeHoldsTheFocus()
{
    QVERIFY(boWaitForLog(cCleaningOn));
    const int homes = int(m_run->log().count(cHome));
    knob({1, 0, -1});
    // The cleaning time also runs on the machine's clock: what came before its end is checked.
    const QString log = m_run->log();
    const int on = int(log.indexOf(cCleaningOn));
    const int off = int(log.indexOf(cCleaningOff, on));
    const QString during = log.mid(on, off < 0 ? -1 : off - on);
    QVERIFY2(!during.contains(QStringLiteral("SetFocus of: ")), qPrintable(during.right(2000)));
    QVERIFY(m_run->boMoveClock(3000));
    QVERIFY(boWaitForLog(cCleaningOff));
    QVERIFY(boWaitForLog(cHome, homes + 1));
}

// The model handler times the press on the program's clock: the knob is pressed, the clock
// moved by the record's press time of 2 s, and the knob released.
void TestAppPin::longPressShowsTheCleaningMessage()
{
    start();
    if (QTest::currentTestFailed())
        return;
    static const QString processed = QStringLiteral("processing event of type ");
    const int events = int(m_run->log().count(processed));
    m_peer->sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, 1));
    QVERIFY(boWaitFor([&] { return int(m_run->log().count(processed)) > events; }, 40000));
    QVERIFY(m_run->boMoveClock(2000));
    m_peer->sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, 0));
    QVERIFY(boWaitForLog(QStringLiteral("Trace: long_press[ knob_key ]: Jumping to cleaning message")));
    cleaningTimeHoldsTheFocus();
}

void TestAppPin::entryPutzsperreShowsTheCleaningMessage()
{
    start();
    if (QTest::currentTestFailed())
        return;
    // The system menu, its third entry the list "Gerätesperre", and its entry.
    knob({0});
    knob({1, 1});
    knob({0});
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuDeviceBlockModel 'Putzsperre'")));
    knob({0});
    QVERIFY(boWaitForLog(QStringLiteral("Trace: Jumping to cleaning message")));
    cleaningTimeHoldsTheFocus();
}

QTEST_GUILESS_MAIN(TestAppPin)
#include "tst_apppin.moc"
