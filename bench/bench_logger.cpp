// Cost of the log call: a record nobody wants, and a record written to the log file
// in save and in fast mode. Each file mode needs its own handler, so each runs in a
// child process of this program.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

#include "util/LuLog.h"
#include "util/LuSettings.h"

namespace {

// Counts the calls of expensiveText(), so that benchDisabled() can show whether a switched-off
// LU_LOG still evaluates its text argument; 0 means it never did.
int s_iTextsBuilt = 0;

QString expensiveText(int i)
{
    ++s_iTextsBuilt;
    return QStringLiteral("value %1 of %2").arg(i).arg(QStringLiteral("something"));
}

// Takes -1 for no log channel, 0 for save mode and 1 for fast mode; -1 is stored as channels 0 and
// file mode 0.
void makeHandler(const QTemporaryDir& dir, int fileMode)
{
    setIniPath(dir.path());
    {
        // Lives only to the end of this block: its destructor writes pending settings to disk, so
        // the file is complete before pInstance() is called below.
        QSettings file(strGetIniPath(), QSettings::IniFormat);
        file.beginGroup(QStringLiteral("LogHandler"));
        file.setValue(QStringLiteral("u8LogChannels"), fileMode < 0 ? 0 : int(enLogChannelFile));
        file.setValue(QStringLiteral("u8LogFileMode"), qMax(fileMode, 0));
        file.setValue(QStringLiteral("strLogFileName"), dir.path() + QStringLiteral("/log.lst"));
    }
    QLuLogHandler::pInstance();
}

void benchDisabled(const QTemporaryDir& dir)
{
    makeHandler(dir, -1);
    constexpr int count = 20000000;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        LU_LOG(enLogItemView, enLogModeVerbose, expensiveText(i));
    const double ns = double(timer.nsecsElapsed()) / count;
    std::printf("LU_LOG, item switched off: %.2f ns per call (texts built: %d)\n", ns, s_iTextsBuilt);
}

// Unlike the switched-off case, the figure includes building each record's text.
void benchFile(const QTemporaryDir& dir, const char* name, int fileMode)
{
    makeHandler(dir, fileMode);
    constexpr int count = 20000;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        LU_LOG(enLogItemAppl, enLogModeSysInfo, QStringLiteral("bench record %1").arg(i));
    const double ns = double(timer.nsecsElapsed()) / count;
    std::printf("LU_LOG to the file channel, %s mode: %.0f ns per record\n", name, ns);
}

} // namespace

int main(int argc, char* argv[])
{
    QLuLogHandler::setLogHandler(nullptr);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QStringList args = app.arguments();
    if (args.size() > 1) {
        if (args.at(1) == QLatin1String("save"))
            benchFile(dir, "save", 0);
        else
            benchFile(dir, "fast", 1);
        return 0;
    }
    benchDisabled(dir);
    // The children write straight to the same standard output; text still buffered here could
    // otherwise appear after theirs.
    std::fflush(stdout);
    for (const char* mode : {"save", "fast"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), {QString::fromLatin1(mode)});
        // Waits without a time limit, so the two modes run one after the other and neither child
        // is killed when its QProcess goes out of scope.
        child.waitForFinished(-1);
    }
    return 0;
}
