// Stands in for the display program on the supervisor link, at the port that OMBREL_PORT
// of the supervisor's environment names. Its folder is named by OMBREL_STANDIN_DIR: "plan"
// holds one mode per start (normal when missing), "log" receives "start <pid> <mode>",
// "ack <invoke id>" and "disconnected" lines.
//   normal  reports ready and answers every live-signal request
//   crash   answers the first request, then dies by SIGKILL
//   hang    answers the first request, then stays silent
//   exit    answers the first request, then reports its shut-down and ends
//   silent  connects and never reports ready
//   stuck   as hang, and stays when its link goes or a terminate request comes (logs "term")
//   late    connects only once the file "go" exists in the folder, then as normal
#include "cpducoder.h"
#include "ombrelbase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString g_strDir;
int g_iLogFd = -1;

void logTerm(int)
{
    // Only what is safe in a signal handler; the log was opened before.
    const ssize_t iWritten = ::write(g_iLogFd, "term\n", 5);
    (void)iWritten;
}

void appendLog(const QString& strLine)
{
    QFile file(QDir(g_strDir).filePath(QStringLiteral("log")));
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(strLine.toUtf8() + '\n');
}

QString modeOfThisStart()
{
    int iStarts = 0;
    QFile log(QDir(g_strDir).filePath(QStringLiteral("log")));
    if (log.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QByteArray& baLine : log.readAll().split('\n'))
            iStarts += baLine.startsWith("start ") ? 1 : 0;
    }
    QFile plan(QDir(g_strDir).filePath(QStringLiteral("plan")));
    if (!plan.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("normal");
    const QList<QByteArray> lstModes = plan.readAll().trimmed().split('\n');
    return iStarts < lstModes.size() ? QString::fromUtf8(lstModes.at(iStarts).trimmed()) : QStringLiteral("normal");
}

void send(QTcpSocket& socket, const QByteArray& baPdu)
{
    QByteArray baFrame;
    CPDUEncoder().encode(baPdu, baFrame);
    socket.write(baFrame);
    socket.flush();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    g_strDir = qEnvironmentVariable("OMBREL_STANDIN_DIR");
    if (g_strDir.isEmpty())
        return 2;
    const QString strMode = modeOfThisStart();
    appendLog(QStringLiteral("start %1 %2").arg(::getpid()).arg(strMode));

    // Never outlive a test run, whatever happens to the supervisor.
    QTimer::singleShot(120000, &app, [] { QCoreApplication::exit(3); });

    if (strMode == QLatin1String("stuck")) {
        g_iLogFd = ::open(QFile::encodeName(QDir(g_strDir).filePath(QStringLiteral("log"))).constData(),
                          O_WRONLY | O_APPEND | O_CLOEXEC);
        ::signal(SIGTERM, logTerm);
    }

    const quint16 u16Port = sOmbrelSettings_t::fromEnvironment().u16Port;
    QTcpSocket socket;
    CPDUDecoder decoder;
    QByteArray baPdu;
    bool boAnswering = true;

    QObject::connect(&socket, &QTcpSocket::connected, [&] {
        if (strMode != QLatin1String("silent"))
            send(socket, QByteArray("\x01\x00\x00", 3));
    });
    const auto linkGone = [&] {
        appendLog(QStringLiteral("disconnected"));
        if (strMode != QLatin1String("stuck"))
            QCoreApplication::exit(0);
    };
    QObject::connect(&socket, &QTcpSocket::disconnected, linkGone);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, [&] {
        if (socket.state() != QAbstractSocket::ConnectedState)
            linkGone();
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        QByteArray baData = socket.readAll();
        while (!baData.isEmpty() && decoder.decoder(baData, baPdu)) {
            const QByteArray baRequest = baPdu;
            baPdu.clear();
            if (!boAnswering || baRequest.size() != 3 || baRequest.at(0) != 0 || baRequest.at(2) != 0)
                continue;
            send(socket, QByteArray("\x03", 1) + baRequest.at(1) + QByteArray("\x00", 1));
            appendLog(QStringLiteral("ack %1").arg(quint8(baRequest.at(1))));
            if (strMode == QLatin1String("crash")) {
                ::raise(SIGKILL);
            } else if (strMode == QLatin1String("hang") || strMode == QLatin1String("stuck")) {
                boAnswering = false;
            } else if (strMode == QLatin1String("exit")) {
                send(socket, QByteArray("\x01\x00\x01", 3));
                socket.waitForBytesWritten(1000);
                appendLog(QStringLiteral("exit"));
                ::_exit(0);
            }
        }
    });
    if (strMode != QLatin1String("late")) {
        socket.connectToHost(QHostAddress::LocalHost, u16Port);
    } else {
        QTimer* pWaitForGo = new QTimer(&app);
        QObject::connect(pWaitForGo, &QTimer::timeout, [&socket, pWaitForGo, u16Port] {
            if (!QFile::exists(QDir(g_strDir).filePath(QStringLiteral("go"))))
                return;
            pWaitForGo->stop();
            socket.connectToHost(QHostAddress::LocalHost, u16Port);
        });
        pWaitForGo->start(20);
    }
    return app.exec();
}
