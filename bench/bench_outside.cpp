// The real display program measured from outside, side by side with the floors in the same
// run: bench_floor, a bare Qt 6 widget program, and bench_floor_net, the same program with a
// listening TCP server and one client socket of QtNetwork, for start-up and memory, and
// bench_floor_knob, which takes a frame over TCP, repaints and answers, for the knob's round
// trip. Start-up is paired on two platforms: on Qt's vnc platform this benchmark's own RFB
// client watches the screens (a frame counts as painted when its update reaches the client),
// which loads QtNetwork and a vnc server into every floor as well; on the offscreen platform
// the floors load only what a board's display loads, and a frame counts as painted when the
// widget layer hands it to the window's backing store, which bench_flushmark, preloaded into
// every program alike, reports with one write of its own. The knob's turns are paired on both
// platforms as well: on vnc the server's frame update is part of every round trip, of the
// floor's too, and hides part of the difference. The program's bus link is played over TCP by
// the bus access unit peer, which configures 100 functions and sends the knob's turns and the
// bus values; memory and CPU time come from /proc. The benchmark keeps a CPU of its own and
// the programs run on the others, as the bus access unit is a chip of its own beside the
// board's processor. That a value arrived is seen from the Ping behind it: the program takes
// the frames of its link in order, so the answer tells that all before the Ping were taken.
// The program runs with its own default log settings. Every figure is taken in rounds (cRounds),
// the program and its floors in turn within each round and each round begun by the next of
// them, so that a load that comes and goes falls on all of them alike; a ratio is the program's
// figure over the floor's of the same round, and the table gives the median of the rounds with
// their quartiles, each goal met or not by that median. Prints one table; asserts nothing. Given a path, it measures
// that build of the program instead of its own (an earlier one, for a figure before and after a change beside the same
// floors).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "FlushMark.h"
#include "HundredFunctions.h"
#include "RfbClient.h"
#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"
#include "support/BusySpin.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"

namespace {
enum : int {
    // Odd, so that the median is one of the rounds.
    cRounds = 21,
    // Past the first frame: what a program still sets up right after it counts to its peak.
    cSettleMs = 300,
    cTurnsPerRound = 15,
    // A program that stops answering turns ends the series early instead of in minutes.
    cTurnsLostAtMost = 10,
    // Between two turns, so that the next does not wait for the paints of the one before.
    cTurnPauseMs = 15,
    cIdleRoundMs = 250,
    cPacedPerSecond = 150000,
    cPacedRoundMs = 200,
    cPacedPingEveryMs = 10,
    cFloodRoundMs = 200,
    // Values the flood hands the socket at a time, each time it has taken all before them;
    // a Ping follows each such chunk.
    cFloodChunk = 1000,
    // Far beyond any goal: what takes longer is counted as lost or not answered.
    cStartTimeoutMs = 10000,
    cAnswerTimeoutMs = 2000,
    cFinalPingTimeoutMs = 60000
};
// The loading message shows for its minimum display time (3 s by default) from the Run on.
const int cLoadingMessageMs = 3500;
const int cKnobStepPauseMs = 300;

// The one time base of every figure.
QElapsedTimer s_Clock;

double msSince(qint64 fromNs, qint64 toNs)
{
    return double(toNs - fromNs) / 1e6;
}

// The value at the fraction p of the sorted values (the nearest rank): 0.25, 0.5 and 0.75 give
// the quartiles and the median.
double quantile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[size_t(p * double(v.size() - 1) + 0.5)];
}

double median(const std::vector<double>& v)
{
    return quantile(v, 0.5);
}

// The rounds' figures, each over the same round's figure of the floor.
std::vector<double> ratios(const std::vector<double>& figures, const std::vector<double>& floorFigures)
{
    std::vector<double> r;
    for (size_t i = 0; i < std::min(figures.size(), floorFigures.size()); ++i) {
        if (floorFigures[i] > 0.0)
            r.push_back(figures[i] / floorFigures[i]);
    }
    return r;
}

// The median of the rounds' figures and their quartiles: "1.23 x (1.15 to 1.31)".
QString spread(const std::vector<double>& v, int decimals, const char* unit)
{
    if (v.empty())
        return QStringLiteral("no sample");
    return QStringLiteral("%1%2 (%3 to %4)")
        .arg(quantile(v, 0.5), 0, 'f', decimals)
        .arg(*unit ? QStringLiteral(" ") + QLatin1String(unit) : QString())
        .arg(quantile(v, 0.25), 0, 'f', decimals)
        .arg(quantile(v, 0.75), 0, 'f', decimals);
}

QString metCell(bool boMet)
{
    return boMet ? QStringLiteral("met") : QStringLiteral("NOT met");
}

// A goal of at most limit times the floor, judged by the median of the rounds' ratios.
QString goalCell(const std::vector<double>& roundRatios, double limit)
{
    if (roundRatios.empty())
        return QStringLiteral("<= %1 x: no sample").arg(limit, 0, 'f', 1);
    return QStringLiteral("<= %1 x: %2").arg(limit, 0, 'f', 1).arg(metCell(median(roundRatios) <= limit));
}

double p99(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

QString mib(qint64 kb)
{
    return QString::number(double(kb) / 1024.0, 'f', 1);
}

// A value of /proc/<pid>/status in kB ("VmHWM:", "VmRSS:"), -1 when it cannot be read.
qint64 statusKb(qint64 pid, const char* key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).simplified().split(' ').value(0).toLongLong();
    }
    return -1;
}

// CPU time and voluntary context switches (each a sleep that something woke) of all the
// process's threads. The time comes from schedstat in nanoseconds: the clock ticks of stat
// are 10 ms, more than an idle program spends in a minute.
struct CpuUse
{
    qint64 ns = 0;
    qint64 wakeups = 0;
};

CpuUse cpuUse(qint64 pid)
{
    CpuUse use;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            use.ns += schedstat.readAll().split(' ').value(0).toLongLong();
        QFile status(tasks + QLatin1Char('/') + task + QStringLiteral("/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("voluntary_ctxt_switches:"))
                    use.wakeups += line.mid(24).trimmed().toLongLong();
            }
        }
    }
    return use;
}

// This benchmark waits for an answer by spinning. On the CPU of the program it measures, the
// woken program takes the CPU from it, and the answer is seen only once the program sleeps
// again, after the paint that follows its write; so the benchmark keeps the first CPU it may
// use, and the programs run on the others (none: where they started).
cpu_set_t s_ProgramCpus;

// Where the benchmark and the programs run, as the header says it.
QString pinCpus()
{
    cpu_set_t all;
    if (sched_getaffinity(0, sizeof(all), &all) != 0 || CPU_COUNT(&all) < 2)
        return QStringLiteral("the benchmark and the programs on the same CPU (fewer than two to use)");
    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    cpu_set_t own;
    CPU_ZERO(&own);
    CPU_SET(first, &own);
    if (sched_setaffinity(0, sizeof(own), &own) != 0)
        return QStringLiteral("the benchmark and the programs on the same CPUs (the benchmark could not be pinned)");
    s_ProgramCpus = all;
    CPU_CLR(first, &s_ProgramCpus);
    return QStringLiteral("the benchmark on CPU %1, the programs on the %2 others")
        .arg(first)
        .arg(CPU_COUNT(&s_ProgramCpus));
}

enum enPlatform_t { enPlatformVnc, enPlatformOffscreen };

QString platformName(enPlatform_t platform)
{
    return platform == enPlatformVnc ? QStringLiteral("vnc") : QStringLiteral("offscreen");
}

// A program on the vnc or the offscreen platform, its screen watched from its spawn on.
class OnScreen
{
public:
    OnScreen(const QString& binary, const QStringList& args, const QString& folder)
        : m_strBinary(binary)
        , m_Args(args)
        , m_strFolder(folder)
    {
        m_Process.setChildProcessModifier([] {
            if (CPU_COUNT(&s_ProgramCpus) > 0)
                sched_setaffinity(0, sizeof(s_ProgramCpus), &s_ProgramCpus);
        });
    }
    ~OnScreen() { stop(); }

    // Spawns it and waits for its first painted frame; false with error() when it does not come.
    bool boStart(enPlatform_t platform = enPlatformVnc)
    {
        stop();
        m_enPlatform = platform;
        const quint16 port = BauTestPeer::u16FreePort();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        m_Screen.reset(new RfbClient(s_Clock));
        m_Output.clear();
        m_iSearchFrom = 0;
        m_FlushNs.clear();
        m_i64FirstFrameNs = -1;
        m_Process.setProcessChannelMode(QProcess::MergedChannels);
        if (platform == enPlatformVnc) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("vnc:size=320x240:port=%1").arg(port));
            m_Process.setStandardOutputFile(m_strFolder + QStringLiteral("/output.txt"));
        } else {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FLUSHMARK_LIBRARY));
            m_Process.setStandardOutputFile(QString());
        }
        m_Process.setProcessEnvironment(env);
        m_Process.setWorkingDirectory(m_strFolder);
        m_i64SpawnNs = s_Clock.nsecsElapsed();
        m_Process.start(m_strBinary, m_Args);
        if (!m_Process.waitForStarted(cStartTimeoutMs))
            return boFail(QStringLiteral("did not start: %1").arg(m_Process.errorString()));
        if (platform == enPlatformOffscreen) {
            if (!boBusySpin([&] { return boFlushed() || m_Process.state() == QProcess::NotRunning; }, cStartTimeoutMs)
                || m_i64FirstFrameNs < 0)
                return boFail(QStringLiteral("no flushed frame within %1 ms").arg(cStartTimeoutMs));
            return true;
        }
        if (!m_Screen->boConnect(port, cStartTimeoutMs))
            return boFail(m_Screen->error());
        if (!boBusySpin([&] { return m_Screen->iFirstPainted() >= 0 || !m_Screen->boConnected(); }, cStartTimeoutMs)
            || m_Screen->iFirstPainted() < 0)
            return boFail(
                QStringLiteral("no painted frame within %1 ms %2").arg(cStartTimeoutMs).arg(m_Screen->error()));
        m_i64FirstFrameNs = m_Screen->updates().at(size_t(m_Screen->iFirstPainted())).ns;
        return true;
    }

    void stop()
    {
        if (m_Process.state() == QProcess::NotRunning)
            return;
        m_Process.terminate();
        if (!m_Process.waitForFinished(3000)) {
            m_Process.kill();
            m_Process.waitForFinished(3000);
        }
    }

    double firstFrameMs() const { return msSince(m_i64SpawnNs, m_i64FirstFrameNs); }
    qint64 pid() const { return m_Process.processId(); }
    bool boRunning() const { return m_Process.state() == QProcess::Running; }
    // The frames painted since the start: on vnc those the RFB client received, on offscreen the
    // flush marks read so far (each stamped when it was read).
    size_t frames()
    {
        if (m_enPlatform == enPlatformVnc)
            return m_Screen->updates().size();
        takeOutput();
        return m_FlushNs.size();
    }
    qint64 frameNs(size_t i) const
    {
        return m_enPlatform == enPlatformVnc ? m_Screen->updates().at(i).ns : m_FlushNs.at(i);
    }
    const QString& error() const { return m_strError; }
    // The end of what the program wrote to stdout and stderr.
    QString outputTail() const
    {
        if (m_enPlatform == enPlatformOffscreen)
            return QString::fromLocal8Bit(m_Output.right(2000));
        QFile output(m_strFolder + QStringLiteral("/output.txt"));
        return output.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(output.readAll().right(2000)) : QString();
    }

private:
    // Takes what the program wrote, each flush mark in it stamped on arrival.
    void takeOutput()
    {
        const QByteArray more = m_Process.readAll();
        if (more.isEmpty())
            return;
        const qint64 now = s_Clock.nsecsElapsed();
        // A mark may arrive cut in two: it is looked for again from where the last whole one ended.
        m_Output += more;
        for (qsizetype at; (at = m_Output.indexOf(cFlushMark, m_iSearchFrom)) >= 0;) {
            m_FlushNs.push_back(now);
            m_iSearchFrom = at + qsizetype(qstrlen(cFlushMark));
        }
    }
    // True once the first flush mark came.
    bool boFlushed()
    {
        takeOutput();
        if (m_i64FirstFrameNs < 0 && !m_FlushNs.empty())
            m_i64FirstFrameNs = m_FlushNs.front();
        return m_i64FirstFrameNs >= 0;
    }

    bool boFail(const QString& why)
    {
        m_strError =
            QStringLiteral("%1 %2; its output ends:\n%3").arg(QFileInfo(m_strBinary).fileName(), why, outputTail());
        stop();
        return false;
    }

    QString m_strBinary;
    QStringList m_Args;
    QString m_strFolder;
    QProcess m_Process;
    std::unique_ptr<RfbClient> m_Screen;
    enPlatform_t m_enPlatform = enPlatformVnc;
    QByteArray m_Output;
    qsizetype m_iSearchFrom = 0;
    std::vector<qint64> m_FlushNs;
    qint64 m_i64SpawnNs = 0;
    qint64 m_i64FirstFrameNs = -1;
    QString m_strError;
};

// The table: a row a figure.
struct Row
{
    QString figure, tavero, floor, ratio, goal;
};
std::vector<Row> s_Rows;

void addRow(const QString& figure, const QString& tavero, const QString& goal, const QString& floor,
            const QString& ratio)
{
    s_Rows.push_back({figure, tavero, floor.isEmpty() ? QStringLiteral("-") : floor,
                      ratio.isEmpty() ? QStringLiteral("-") : ratio, goal});
}

void addRow(const QString& figure, const QString& tavero, const QString& goal, const QString& floor = QString(),
            double ratio = 0.0)
{
    addRow(figure, tavero, goal, floor, ratio > 0.0 ? QStringLiteral("%1 x").arg(ratio, 0, 'f', 2) : QString());
}

void printTable()
{
    int widths[5] = {6, 6, 5, 5, 4};
    for (const Row& r : s_Rows) {
        const QString cells[5] = {r.figure, r.tavero, r.floor, r.ratio, r.goal};
        for (int c = 0; c < 5; ++c)
            widths[c] = std::max(widths[c], int(cells[c].size()));
    }
    const auto line = [&](const QString cells[5]) {
        QString text;
        for (int c = 0; c < 5; ++c)
            text += cells[c].leftJustified(widths[c]) + (c < 4 ? QStringLiteral(" | ") : QString());
        std::printf("%s\n", qPrintable(text.trimmed()));
    };
    const QString head[5] = {QStringLiteral("figure"), QStringLiteral("Tavero"), QStringLiteral("floor"),
                             QStringLiteral("ratio"), QStringLiteral("goal")};
    line(head);
    std::printf("%s\n", qPrintable(QString(widths[0] + widths[1] + widths[2] + widths[3] + widths[4] + 12, '-')));
    for (const Row& r : s_Rows) {
        const QString cells[5] = {r.figure, r.tavero, r.floor, r.ratio, r.goal};
        line(cells);
    }
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2) : QString();
}

// Start-up to the first painted frame and the peak memory just after it, the program and the
// two floors started in turn on the platform in each round, after one round first to warm the
// caches; the goals are held against the floor with QtNetwork, which the program's TCP server
// and supervisor link load (the bare floor's ratios show what that costs).
bool boStartUps(OnScreen& tavero, OnScreen& floor, OnScreen& netFloor, enPlatform_t platform)
{
    enum { cPrograms = 3 };
    std::vector<double> ms[cPrograms], peakMib[cPrograms];
    OnScreen* programs[cPrograms] = {&tavero, &floor, &netFloor};
    for (int i = -1; i < cRounds; ++i) {
        for (int p = 0; p < cPrograms; ++p) {
            // Each round begins with the next program, so that none always follows the same one.
            const int which = (p + i + 1) % cPrograms;
            OnScreen& program = *programs[which];
            if (!program.boStart(platform)) {
                std::printf("start-up: %s\n", qPrintable(program.error()));
                return false;
            }
            QTest::qWait(cSettleMs);
            if (i >= 0) {
                ms[which].push_back(program.firstFrameMs());
                peakMib[which].push_back(double(statusKb(program.pid(), "VmHWM:")) / 1024.0);
            }
            program.stop();
        }
    }
    const QString on = platformName(platform);
    const QString floors[cPrograms] = {QString(), QStringLiteral("bare floor"), QStringLiteral("QtNetwork floor")};
    for (int f = 1; f < cPrograms; ++f) {
        const std::vector<double> r = ratios(ms[0], ms[f]);
        addRow(QStringLiteral("%1: start-up to first painted frame, %2").arg(on, floors[f]), spread(ms[0], 1, "ms"),
               f == 2 ? goalCell(r, 1.3) : QStringLiteral("-"), spread(ms[f], 1, "ms"), spread(r, 2, "x"));
    }
    for (int f = 1; f < cPrograms; ++f) {
        const std::vector<double> r = ratios(peakMib[0], peakMib[f]);
        addRow(
            QStringLiteral("%1: peak memory %2 s after it (VmHWM), %3").arg(on).arg(cSettleMs / 1000.0).arg(floors[f]),
            spread(peakMib[0], 1, "MiB"), f == 2 ? goalCell(r, 1.2) : QStringLiteral("-"), spread(peakMib[f], 1, "MiB"),
            spread(r, 2, "x"));
    }
    return true;
}

// The Hellos the program sends the bus access unit, each the answer to one Ping; and the
// writes of the focused function's data point.
struct BusWatch
{
    std::vector<qint64> helloNs;
    std::vector<qint64> writeNs;
    quint8 writeChannel = 0;

    void onFrame(const QByteArray& f)
    {
        const QByteArray p = BauTestPeer::payload(f);
        if (BauTestPeer::u8Service(f) == 0 && BauTestPeer::u8Destination(f) == BauTestPeer::s_ucBauAddress
            && BauTestPeer::u8At(p, 0) == 0x10)
            helloNs.push_back(s_Clock.nsecsElapsed());
        else if (BauTestPeer::boDataPointWrite(f) && BauTestPeer::u8At(p, 1) == writeChannel)
            writeNs.push_back(s_Clock.nsecsElapsed());
    }
};

// The socket the peer writes through: the benchmark sends at once on it, and the flood has to
// know how much of it still waits in the socket's own buffer.
QTcpSocket* peerSocket(BauTestPeer& peer)
{
    return peer.findChild<QTcpSocket*>();
}

// One Ping; its round trip in ms, or -1 when no answer came within timeoutMs.
double pingMs(BauTestPeer& peer, const BusWatch& watch, int timeoutMs)
{
    const size_t before = watch.helloNs.size();
    const qint64 sent = s_Clock.nsecsElapsed();
    peer.sendFrame(BauTestPeer::pingFrame());
    if (!boBusySpin([&] { return watch.helloNs.size() > before; }, timeoutMs))
        return -1.0;
    return msSince(sent, watch.helloNs[before]);
}

// The knob's moves: a detent (+1, -1) or a press and release (0).
void knob(BauTestPeer& peer, const QList<int>& moves)
{
    for (const int move : moves) {
        if (move == 0) {
            peer.sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, 1));
            peer.sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, 0));
        } else {
            peer.sendFrame(BauTestPeer::turnFrame(move));
        }
        QTest::qWait(cKnobStepPauseMs);
    }
}

// Knob turns in rounds: the time from each to the program's answer on its link and to the next
// frame on its screen, and of each round the medians and the CPU time a turn.
struct TurnSeries
{
    std::vector<double> answers, frames;
    std::vector<double> roundAnswers, roundFrames, roundCpuMs;
    int answersLost = 0, framesLost = 0;
    int done = 0;
    size_t updates = 0;

    bool boGoing() const { return answersLost + framesLost < cTurnsLostAtMost; }
    double framesPerTurn() const { return done > 0 ? double(updates) / done : 0.0; }
};

// One round's turns of a program: its answers come in answerNs, its frames on its screen.
void turnRound(TurnSeries& series, BauTestPeer& peer, const std::vector<qint64>& answerNs, OnScreen& screen)
{
    std::vector<double> answers, frames;
    const qint64 cpuBefore = cpuUse(screen.pid()).ns;
    int turns = 0;
    for (; turns < cTurnsPerRound && series.boGoing(); ++turns, ++series.done) {
        const size_t answersBefore = answerNs.size();
        const size_t framesBefore = screen.frames();
        const qint64 sent = s_Clock.nsecsElapsed();
        // The first turn of the dialog went right: from there left and right in turn.
        peer.sendFrame(BauTestPeer::turnFrame(series.done % 2 == 0 ? -1 : 1));
        boBusySpin([&] { return answerNs.size() > answersBefore && screen.frames() > framesBefore; }, cAnswerTimeoutMs);
        if (answerNs.size() > answersBefore)
            answers.push_back(msSince(sent, answerNs[answersBefore]));
        else
            ++series.answersLost;
        if (screen.frames() > framesBefore)
            frames.push_back(msSince(sent, screen.frameNs(framesBefore)));
        else
            ++series.framesLost;
        QTest::qWait(cTurnPauseMs);
        series.updates += screen.frames() - framesBefore;
    }
    series.answers.insert(series.answers.end(), answers.begin(), answers.end());
    series.frames.insert(series.frames.end(), frames.begin(), frames.end());
    if (!answers.empty())
        series.roundAnswers.push_back(median(answers));
    if (!frames.empty())
        series.roundFrames.push_back(median(frames));
    if (turns > 0)
        series.roundCpuMs.push_back(double(cpuUse(screen.pid()).ns - cpuBefore) / 1e6 / turns);
}

// A knob floor on a port of its own, turned through a peer of its own: each frame sent comes
// back once the floor has taken it.
struct KnobFloor
{
    explicit KnobFloor(const QStringList& options)
        : screen(QStringLiteral(KNOB_FLOOR_BINARY), QStringList{QString::number(port)} + options, folder.path())
    { }

    bool boStart(enPlatform_t platform)
    {
        if (!screen.boStart(platform)) {
            std::printf("%s\n", qPrintable(screen.error()));
            return false;
        }
        if (!QTest::qWaitFor([&] { return peer.boConnect(port, QHostAddress::LocalHost, 1000); }, cStartTimeoutMs)) {
            std::printf("no connection to the knob floor on port %d\n", int(port));
            return false;
        }
        peerSocket(peer)->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QObject::connect(&peer, &BauTestPeer::frameReceived, &peer,
                         [this](const QByteArray&) { answerNs.push_back(s_Clock.nsecsElapsed()); });
        return true;
    }

    void round() { turnRound(series, peer, answerNs, screen); }

    QTemporaryDir folder;
    const quint16 port = BauTestPeer::u16FreePort();
    OnScreen screen;
    BauTestPeer peer;
    std::vector<qint64> answerNs;
    TurnSeries series;
};

// The program's or a floor's turns: the median of the rounds' medians with their quartiles, the
// p99 of all the turns, the turns lost.
QString turnCell(const std::vector<double>& roundMs, const std::vector<double>& ms, int lost)
{
    return QStringLiteral("%1, p99 %2 ms, %3 lost").arg(spread(roundMs, 2, "ms")).arg(p99(ms), 0, 'f', 2).arg(lost);
}

// Turns in the focused dimmer's dialog, round by round beside the same turns of the two knob
// floors on the same platform: the one that repaints at once, as it takes the frame, and the one
// that asks for its repaint at the next pass of its event loop. The time to the write of the
// brightness (the floor's answer) and to the next frame; the goal is held against both floors.
void turns(BauTestPeer& peer, const BusWatch& watch, OnScreen& screen, enPlatform_t platform)
{
    KnobFloor atOnce({}), later({QStringLiteral("--later")});
    if (!atOnce.boStart(platform) || !later.boStart(platform))
        return;
    TurnSeries tavero;
    for (int r = 0; r < cRounds && tavero.boGoing(); ++r) {
        // Each round begins with the next of the three, so that none always follows the same one.
        for (int k = 0; k < 3; ++k) {
            switch ((r + k) % 3) {
            case 0:
                turnRound(tavero, peer, watch.writeNs, screen);
                break;
            case 1:
                atOnce.round();
                break;
            default:
                later.round();
                break;
            }
        }
    }
    const QString on = platformName(platform);
    const auto row = [&](const QString& what, const std::vector<double> TurnSeries::*rounds,
                         const std::vector<double> TurnSeries::*all, int TurnSeries::*lost, const KnobFloor& floor,
                         const QString& floorName) {
        const std::vector<double> r = ratios(tavero.*rounds, floor.series.*rounds);
        const double p99Ratio = p99(floor.series.*all) > 0.0 ? p99(tavero.*all) / p99(floor.series.*all) : 0.0;
        addRow(QStringLiteral("%1: %2, against the knob floor %3").arg(on, what, floorName),
               turnCell(tavero.*rounds, tavero.*all, tavero.*lost),
               QStringLiteral("%1, p99 %2").arg(goalCell(r, 1.3)).arg(metCell(p99Ratio <= 1.3)),
               turnCell(floor.series.*rounds, floor.series.*all, floor.series.*lost),
               QStringLiteral("%1, p99 %2 x").arg(spread(r, 2, "x")).arg(p99Ratio, 0, 'f', 2));
    };
    const QString frames =
        QStringLiteral("knob turn -> frame painted (%1 frames a turn)").arg(tavero.framesPerTurn(), 0, 'f', 1);
    for (const KnobFloor* floor : {&atOnce, &later}) {
        const QString name =
            floor == &atOnce ? QStringLiteral("repainting at once") : QStringLiteral("repainting later");
        row(QStringLiteral("knob turn -> data-point write"), &TurnSeries::roundAnswers, &TurnSeries::answers,
            &TurnSeries::answersLost, *floor, name);
        row(frames, &TurnSeries::roundFrames, &TurnSeries::frames, &TurnSeries::framesLost, *floor, name);
    }
    addRow(QStringLiteral("%1: knob turn, the program's CPU time a turn, against the knob floor repainting at once")
               .arg(on),
           spread(tavero.roundCpuMs, 3, "ms"), QStringLiteral("-"), spread(atOnce.series.roundCpuMs, 3, "ms"),
           spread(ratios(tavero.roundCpuMs, atOnce.series.roundCpuMs), 2, "x"));
}

// The idle program beside the idle floor, in rounds of cIdleRoundMs. The program is not quiet:
// its status line ticks every 100 ms and repaints every 500 ms (its blink period), and on vnc
// the benchmark's client asks for the next update after each frame; the floor has no status line.
void idle(OnScreen& tavero, OnScreen& floor)
{
    std::vector<double> cpu[2], wakeups[2];
    OnScreen* programs[2] = {&tavero, &floor};
    const size_t frames[2] = {tavero.frames(), floor.frames()};
    for (int r = 0; r < cRounds; ++r) {
        CpuUse before[2], after[2];
        for (int p = 0; p < 2; ++p)
            before[p] = cpuUse(programs[p]->pid());
        const qint64 start = s_Clock.nsecsElapsed();
        QTest::qWait(cIdleRoundMs);
        const double seconds = double(s_Clock.nsecsElapsed() - start) / 1e9;
        for (int p = 0; p < 2; ++p) {
            after[p] = cpuUse(programs[p]->pid());
            cpu[p].push_back(double(after[p].ns - before[p].ns) / 1e9 / seconds * 100.0);
            wakeups[p].push_back(double(after[p].wakeups - before[p].wakeups) / seconds);
        }
    }
    const auto cell = [&](int p) {
        return QStringLiteral("%1 CPU, %2 wake-ups/s, %3 frames in all")
            .arg(spread(cpu[p], 3, "%"), spread(wakeups[p], 1, ""))
            .arg(programs[p]->frames() - frames[p]);
    };
    addRow(QStringLiteral("idle, the dialog open, %1 rounds of %2 s").arg(cRounds).arg(cIdleRoundMs / 1000.0), cell(0),
           QStringLiteral("keep (10 ticks and 2 frames a second)"), cell(1));
}

// Bus values to the entries' data points in turn, each alternating between 0 and 1 so that
// every value changes its data point.
class ValueStream
{
public:
    explicit ValueStream(const std::vector<HundredFunctions::Entry>& entries)
    {
        for (int value = 0; value < 2; ++value) {
            for (const HundredFunctions::Entry& e : entries) {
                m_Offsets.push_back(int(m_Cycle.size()));
                m_Cycle += BauTestPeer::stuff(BauTestPeer::valueFrame(e.channel, e.index, QByteArray(1, char(value))));
            }
        }
        m_Offsets.push_back(int(m_Cycle.size()));
    }

    // The wire bytes of the next n values.
    QByteArray next(qint64 n)
    {
        QByteArray out;
        const int frames = int(m_Offsets.size()) - 1;
        while (n > 0) {
            const int take = int(std::min<qint64>(n, frames - m_iNext));
            out.append(m_Cycle.constData() + m_Offsets[size_t(m_iNext)],
                       m_Offsets[size_t(m_iNext + take)] - m_Offsets[size_t(m_iNext)]);
            m_iNext = (m_iNext + take) % frames;
            n -= take;
        }
        return out;
    }

private:
    QByteArray m_Cycle;
    std::vector<int> m_Offsets;
    int m_iNext = 0;
};

// Rounds of bus values: the rate at which they arrived, the Pings among them, and the rounds
// whose last Ping no answer reached.
struct BusRounds
{
    std::vector<double> rates, roundWorstMs, pingMs;
    double sentPerSecond = 0.0;
    int unanswered = 0;
};

// One round of bus values: what went and the Pings among them.
class BusRun
{
public:
    BusRun(BauTestPeer& peer, const BusWatch& watch)
        : m_Peer(peer)
        , m_Watch(watch)
        , m_helloBase(watch.helloNs.size())
        , m_i64StartNs(s_Clock.nsecsElapsed())
    { }
    qint64 startNs() const { return m_i64StartNs; }
    QByteArray ping()
    {
        m_PingSentNs.push_back(s_Clock.nsecsElapsed());
        return BauTestPeer::stuff(BauTestPeer::pingFrame(quint16(m_PingSentNs.size())));
    }
    // Sends the last Ping, waits for it and adds the round's figures.
    void finish(qint64 values, BusRounds& rounds)
    {
        const qint64 sentEndNs = s_Clock.nsecsElapsed();
        m_Peer.sendWire(ping());
        const size_t pings = m_PingSentNs.size();
        boBusySpin([&] { return m_Watch.helloNs.size() >= m_helloBase + pings; }, cFinalPingTimeoutMs);
        rounds.sentPerSecond += double(values) / (msSince(m_i64StartNs, sentEndNs) / 1000.0) / cRounds;
        if (m_Watch.helloNs.size() < m_helloBase + pings) {
            ++rounds.unanswered;
            return;
        }
        double worst = 0.0;
        for (size_t i = 0; i + 1 < pings; ++i) {
            const double ms = msSince(m_PingSentNs[i], m_Watch.helloNs[m_helloBase + i]);
            rounds.pingMs.push_back(ms);
            worst = std::max(worst, ms);
        }
        rounds.roundWorstMs.push_back(worst);
        rounds.rates.push_back(double(values)
                               / (msSince(m_i64StartNs, m_Watch.helloNs[m_helloBase + pings - 1]) / 1000.0));
    }

private:
    BauTestPeer& m_Peer;
    const BusWatch& m_Watch;
    size_t m_helloBase;
    qint64 m_i64StartNs;
    std::vector<qint64> m_PingSentNs;
};

// One round of values at a fixed rate, a Ping among them at a fixed period.
void paced(BauTestPeer& peer, const BusWatch& watch, ValueStream& stream, BusRounds& rounds)
{
    BusRun run(peer, watch);
    qint64 nextPingNs = run.startNs();
    qint64 values = 0;
    const qint64 total = qint64(cPacedPerSecond) * cPacedRoundMs / 1000;
    boBusySpin(
        [&] {
            const qint64 now = s_Clock.nsecsElapsed();
            const qint64 due = std::min(total, (now - run.startNs()) * cPacedPerSecond / 1000000000);
            QByteArray wire = stream.next(due - values);
            values = due;
            if (now >= nextPingNs && due < total) {
                wire += run.ping();
                nextPingNs += qint64(cPacedPingEveryMs) * 1000000;
            }
            if (!wire.isEmpty())
                peer.sendWire(wire);
            return values >= total;
        },
        cPacedRoundMs * 10);
    run.finish(values, rounds);
}

// One round of values as fast as the socket takes them: a chunk whenever the one before has gone
// to the system, a Ping behind each.
void flood(BauTestPeer& peer, const BusWatch& watch, ValueStream& stream, BusRounds& rounds)
{
    QTcpSocket* pSocket = peerSocket(peer);
    BusRun run(peer, watch);
    qint64 values = 0;
    boBusySpin(
        [&] {
            if (pSocket->bytesToWrite() == 0) {
                peer.sendWire(stream.next(cFloodChunk) + run.ping());
                values += cFloodChunk;
            }
            return s_Clock.nsecsElapsed() - run.startNs() >= qint64(cFloodRoundMs) * 1000000;
        },
        cFloodRoundMs * 10);
    // What the socket still holds was not taken yet: it goes before the last Ping.
    boBusySpin([&] { return pSocket->bytesToWrite() == 0; }, cFinalPingTimeoutMs);
    run.finish(values, rounds);
}

// The rows of one kind of bus rounds.
void busRows(const QString& name, const BusRounds& rounds, const QString& valuesGoal, const QString& pingGoal)
{
    addRow(name + QStringLiteral(": values arrived"),
           QStringLiteral("%1 of %2 values/s sent, %3 of %4 rounds unanswered")
               .arg(spread(rounds.rates, 0, "values/s"))
               .arg(rounds.sentPerSecond, 0, 'f', 0)
               .arg(rounds.unanswered)
               .arg(cRounds),
           valuesGoal);
    addRow(
        name + QStringLiteral(": Ping among them"),
        QStringLiteral("worst of a round %1, p99 of all %2 ms, max %3 ms (%4 Pings)")
            .arg(spread(rounds.roundWorstMs, 2, "ms"))
            .arg(p99(rounds.pingMs), 0, 'f', 2)
            .arg(rounds.pingMs.empty() ? 0.0 : *std::max_element(rounds.pingMs.begin(), rounds.pingMs.end()), 0, 'f', 2)
            .arg(rounds.pingMs.size()),
        pingGoal);
}

// The program with 100 functions: the knob beside the knob floor on the platform; on vnc then
// idle beside the floor, and bus values.
bool boLoaded(OnScreen& tavero, OnScreen& floor, quint16 busPort, enPlatform_t platform)
{
    const bool boAll = platform == enPlatformVnc;
    if ((boAll && !floor.boStart()) || !tavero.boStart(platform)) {
        std::printf("%s%s\n", qPrintable(floor.error()), qPrintable(tavero.error()));
        return false;
    }
    BauTestPeer peer;
    const auto fail = [&](const QString& why) {
        std::printf("%s\nthe last frames of the program on its bus link:\n", qPrintable(why));
        for (qsizetype i = std::max<qsizetype>(0, peer.frames().size() - 10); i < peer.frames().size(); ++i)
            std::printf("  %s\n", qPrintable(BauTestPeer::strDescribe(peer.frames().at(i))));
        std::printf("its output ends:\n%s\n", qPrintable(tavero.outputTail()));
        return false;
    };
    if (!QTest::qWaitFor([&] { return peer.boConnect(busPort, QHostAddress::LocalHost, 1000); }, cStartTimeoutMs))
        return fail(QStringLiteral("no connection to the program's bus link on port %1").arg(busPort));
    // The peer's frames go at once, never held back for an acknowledgement (Nagle's algorithm).
    peerSocket(peer)->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    peer.setAutoConfirm(true);
    std::vector<HundredFunctions::Entry> entries;
    const QList<QPair<quint8, QByteArray>> records = HundredFunctions::records(&entries);
    // The first entry of the first list: an absolute dimmer.
    const HundredFunctions::Entry& dimmer = entries.front();
    BusWatch watch;
    watch.writeChannel = dimmer.channel;
    QObject::connect(&peer, &BauTestPeer::frameReceived, &peer, [&watch](const QByteArray& f) { watch.onFrame(f); });

    const qint64 configStart = s_Clock.nsecsElapsed();
    peer.playStartup(records);
    const double configPing = pingMs(peer, watch, cStartTimeoutMs);
    if (configPing < 0)
        return fail(QStringLiteral("the program did not answer the Ping after its configuration within %1 ms")
                        .arg(cStartTimeoutMs));
    std::printf("configured: %d functions (%d records) taken in %.1f ms (to the answer of the Ping behind them)\n",
                int(HundredFunctions::cFunctions), int(records.size()), msSince(configStart, s_Clock.nsecsElapsed()));
    std::fflush(stdout);
    QTest::qWait(cLoadingMessageMs);
    // From the system menu at home to the first list, into it onto the dimmer, on to its
    // brightness and into its dialog; one turn there has to write the brightness.
    knob(peer, {1, 0, 1, 0});
    const size_t writes = watch.writeNs.size();
    peer.sendFrame(BauTestPeer::turnFrame(1));
    if (!boBusySpin([&] { return watch.writeNs.size() > writes; }, cAnswerTimeoutMs))
        return fail(QStringLiteral("the knob did not open the dialog of the dimmer on channel %1: a turn wrote nothing")
                        .arg(dimmer.channel));
    QTest::qWait(cKnobStepPauseMs);

    turns(peer, watch, tavero, platform);
    if (!boAll)
        return tavero.boRunning() || fail(QStringLiteral("the program ENDED during the turns"));
    idle(tavero, floor);
    // Paced and flood rounds in turn, the program's memory before the first and after the last.
    ValueStream stream(entries);
    const qint64 rssBefore = statusKb(tavero.pid(), "VmRSS:"), hwmBefore = statusKb(tavero.pid(), "VmHWM:");
    BusRounds pacedRounds, floodRounds;
    for (int r = 0; r < cRounds; ++r) {
        paced(peer, watch, stream, pacedRounds);
        flood(peer, watch, stream, floodRounds);
    }
    const bool boPacedMet = pacedRounds.unanswered == 0 && p99(pacedRounds.pingMs) <= 20.0;
    // Taken at the rate they came: the last Ping's answer, which the time to it includes, costs
    // the rate a few per cent.
    const bool boRateMet = pacedRounds.unanswered == 0 && median(pacedRounds.rates) >= 0.95 * cPacedPerSecond;
    busRows(QStringLiteral("bus values paced %1/s, rounds of %2 s").arg(cPacedPerSecond).arg(cPacedRoundMs / 1000.0),
            pacedRounds, QStringLiteral("taken at >= 95 % of the rate, none lost: %1").arg(metCell(boRateMet)),
            QStringLiteral("p99 of all <= 20 ms: %1").arg(metCell(boPacedMet)));
    const bool boFloodMet = floodRounds.unanswered == 0 && !floodRounds.pingMs.empty()
        && *std::max_element(floodRounds.pingMs.begin(), floodRounds.pingMs.end()) <= 100.0;
    busRows(QStringLiteral("bus values unpaced flood, rounds of %1 s").arg(cFloodRoundMs / 1000.0), floodRounds,
            QStringLiteral("-"), QStringLiteral("every next Ping within 100 ms: %1").arg(metCell(boFloodMet)));
    const qint64 rssAfter = statusKb(tavero.pid(), "VmRSS:");
    addRow(QStringLiteral("memory over the bus rounds"),
           QStringLiteral("VmRSS %1 -> %2, VmHWM %3 -> %4 MiB")
               .arg(mib(rssBefore), mib(rssAfter), mib(hwmBefore), mib(statusKb(tavero.pid(), "VmHWM:"))),
           QStringLiteral("flat (VmRSS up by < 1 MiB): %1").arg(metCell(rssAfter - rssBefore < 1024)));
    // Not the memory goal, which is the start-up's: the program's peak over the whole loaded run
    // (100 functions configured, the turns, idle, the bus rounds) beside the bare floor, which
    // has sat idle on the same platform since its start.
    addRow(QStringLiteral("vnc: peak memory over the loaded run, 100 functions (VmHWM), against the idle bare floor"),
           QStringLiteral("%1 MiB").arg(mib(statusKb(tavero.pid(), "VmHWM:"))), QStringLiteral("- (no goal)"),
           QStringLiteral("%1 MiB").arg(mib(statusKb(floor.pid(), "VmHWM:"))),
           double(statusKb(tavero.pid(), "VmHWM:")) / double(statusKb(floor.pid(), "VmHWM:")));
    if (!tavero.boRunning())
        return fail(QStringLiteral("the program ENDED during the runs"));
    return true;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    s_Clock.start();
    // The benchmark's own log, for the records that the configuration builders write: as by default.
    QTemporaryDir benchDir;
    setIniPath(benchDir.path());
    QLuLogHandler::pInstance();
    // The program's folder and settings file; its log as by default: system records to stderr.
    TaveroRun run(0);
    const quint16 busPort = BauTestPeer::u16FreePort();
    run.setSetting(QStringLiteral("LogHandler/u8LogChannels"), 8);
    run.setSetting(QStringLiteral("Application/boUseI2c"), false);
    run.setSetting(QStringLiteral("CServerConnection/u16TcpPort"), busPort);
    QTemporaryDir floorDir, netFloorDir;
    const QString folder = QFileInfo(run.path("Tavero.ini")).absolutePath();
    const QString program = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TAVERO_BINARY);
    OnScreen tavero(program, {QStringLiteral("-P") + folder}, folder);
    OnScreen floor(QStringLiteral(FLOOR_BINARY), {}, floorDir.path());
    OnScreen netFloor(QStringLiteral(NET_FLOOR_BINARY), {}, netFloorDir.path());

    const int cores = QThread::idealThreadCount();
    const QString cpus = pinCpus();
    const QString loadBefore = loadAverage();
    const bool boOk = boStartUps(tavero, floor, netFloor, enPlatformOffscreen)
        && boStartUps(tavero, floor, netFloor, enPlatformVnc) && boLoaded(tavero, floor, busPort, enPlatformOffscreen)
        && boLoaded(tavero, floor, busPort, enPlatformVnc);
    std::printf("\nbench_outside: Tavero (%s) beside the floors (bench_floor bare and bench_floor_net with QtNetwork, "
                "bench_floor_knob for the knob) in one run, measured from outside\n"
                "every figure in %d rounds, the programs in turn in each: the median of the rounds and, in "
                "brackets, their quartiles; a ratio is of the same round's figures; p99 of all the rounds' samples\n"
                "machine: %d cores, load average %s before, %s after; %s\n"
                "Qt platform vnc:size=320x240, frames as this benchmark's RFB client receives them, and offscreen, "
                "frames as the widget layer hands them to the window's backing store (bench_flushmark preloaded "
                "into every program); bus link over TCP; the program's default log settings\n\n",
                qPrintable(program), int(cRounds), cores, qPrintable(loadBefore), qPrintable(loadAverage()),
                qPrintable(cpus));
    printTable();
    return boOk ? 0 : 1;
}
