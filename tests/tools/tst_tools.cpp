#include "tools/tst_tools.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

QProcessEnvironment preloadEnvironment(const QString& device, const QString& record)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KRO1_PRELOAD_LIBRARY));
    env.insert(QStringLiteral("KRO1_PRELOAD_DEVICE"), device);
    env.insert(QStringLiteral("KRO1_PRELOAD_RECORD"), record);
    // A sanitized tool refuses to start when a preloaded library comes ahead of its
    // sanitizer runtime. The preload library is not instrumented and replaces no
    // allocation function, so the order does not matter here; a plain tool ignores this.
    QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    if (!asan.isEmpty())
        asan += QLatin1Char(':');
    env.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral("verify_asan_link_order=0"));
    return env;
}

ToolRun runTool(const QString& program, const QProcessEnvironment& env, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, QStringList());
    ToolRun run;
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.status = process.exitStatus();
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int openFifoWriter(const QString& path, const QProcess& reader, int timeoutMs)
{
    const QByteArray name = QFile::encodeName(path);
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && reader.state() != QProcess::NotRunning) {
        // Without a reader a non-blocking open fails with ENXIO instead of waiting.
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            return fd;
        QTest::qWait(1);
    }
    return -1;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A FIFO's reader may close between the writer's open and write.
    std::signal(SIGPIPE, SIG_IGN);
    int failed = runLcdInitTests(argc, argv);
    failed += runI2cTestTests(argc, argv);
    return failed;
}
