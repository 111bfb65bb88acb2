// The knob and the menu key of the panel on a desktop keyboard: plays the knob module and a bus
// access unit at the display program's TCP frame server, and prints what it sends and what the
// panel writes. Given a program after "--", it starts that program (the display program) beside
// itself and ends it with its own end.

#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "LuKnobDesk.h"

namespace {
const char* const cUsage = "usage: kro1_knob_desk [--port=<n>] [--host=<address>] [-- <program> <argument>...]\n"
                           "  plays the knob module and a bus access unit at the panel's TCP frame server\n"
                           "  (default 127.0.0.1, port 1753); with a program after --, starts it first and\n"
                           "  ends it at the end\n";
// Between two attempts to reach a panel that does not listen yet.
constexpr int cConnectRetryMs = 100;

termios g_savedTerminal;
bool g_boTerminalSaved = false;

void restoreTerminal()
{
    if (g_boTerminalSaved)
        tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
}

// Each key as it is struck, not echoed; Ctrl-C arrives as a key too, so that the terminal is
// always given back as it was.
void rawTerminal()
{
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &g_savedTerminal) != 0)
        return;
    g_boTerminalSaved = true;
    std::atexit(restoreTerminal);
    termios raw = g_savedTerminal;
    raw.c_lflag &= tcflag_t(~(ICANON | ECHO | ISIG));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

// SIGTERM and SIGHUP reach the event loop through this pipe: the handler only writes the
// signal's number, the loop gives the terminal back and ends the panel it started.
int g_aiSignalPipe[2] = {-1, -1};

void onSignal(int sig)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(sig);
    if (::write(g_aiSignalPipe[1], &number, 1) < 0) {
        // A full pipe already holds a signal that ends the program.
    }
    errno = saved;
}

bool boCatchEndSignals()
{
    if (::pipe2(g_aiSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGHUP, &action, nullptr) == 0;
}

void print(const QString& line)
{
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 1753;
    QStringList program;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        bool boOk = true;
        if (arg == QLatin1String("--")) {
            program = args;
            break;
        }
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            std::fputs(cUsage, stdout);
            std::fputs(qPrintable(QLuKnobDesk::strKeyHelp() + QLatin1Char('\n')), stdout);
            return 0;
        }
        if (arg.startsWith(QLatin1String("--port="))) {
            const uint value = arg.mid(7).toUInt(&boOk);
            boOk = boOk && value > 0 && value <= 0xFFFF;
            port = quint16(value);
        } else if (arg.startsWith(QLatin1String("--host="))) {
            host = arg.mid(7);
        } else {
            boOk = false;
        }
        if (!boOk) {
            std::fputs(cUsage, stderr);
            return 2;
        }
    }

    if (!boCatchEndSignals()) {
        std::perror("kro1_knob_desk: cannot catch SIGTERM and SIGHUP");
        return 1;
    }
    // Before the socket and the process: their destructors still emit the signals whose
    // handlers read these.
    bool boQuitting = false;
    bool boConnected = false;
    bool boWaitingShown = false;
    bool boPanelEndAsked = false;
    QLuKnobDesk desk;
    QTcpSocket socket;
    QProcess panel;

    QObject::connect(&desk, &QLuKnobDesk::sigLine, &print);
    QObject::connect(&desk, &QLuKnobDesk::sigSend, &socket, [&](const QByteArray& wire) {
        if (socket.state() == QAbstractSocket::ConnectedState)
            socket.write(wire);
        else
            print(QStringLiteral("   (not connected yet: not sent)"));
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, &desk, [&] { desk.received(socket.readAll()); });
    QObject::connect(&socket, &QTcpSocket::connected, &desk, [&] {
        boConnected = true;
        print(QStringLiteral("connected to the panel at %1:%2; h lists the keys").arg(host).arg(port));
        desk.connected();
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &app, [&](QAbstractSocket::SocketError) {
        // A connection that stood and broke ends the desk (disconnected); one refused while the
        // panel starts up is tried again: the panel listens once it has read its settings.
        if (boQuitting || boConnected)
            return;
        if (!boWaitingShown) {
            print(QStringLiteral("waiting for the panel at %1:%2 (%3)").arg(host).arg(port).arg(socket.errorString()));
            boWaitingShown = true;
        }
        QTimer::singleShot(cConnectRetryMs, &socket, [&] {
            if (!boQuitting && socket.state() == QAbstractSocket::UnconnectedState)
                socket.connectToHost(host, port);
        });
    });

    // The end: the held keys are up and sent; the panel this program started ends with it.
    const auto end = [&](int exitCode) {
        if (boQuitting)
            return;
        boQuitting = true;
        socket.flush();
        socket.disconnectFromHost();
        if (panel.state() == QProcess::NotRunning) {
            QCoreApplication::exit(exitCode);
            return;
        }
        QObject::connect(&panel, &QProcess::finished, &app, [exitCode] { QCoreApplication::exit(exitCode); });
        boPanelEndAsked = true;
        panel.terminate();
    };
    QObject::connect(&desk, &QLuKnobDesk::sigQuit, &app, [&] { end(0); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &app, [&] {
        if (boQuitting)
            return;
        print(QStringLiteral("the panel closed the connection"));
        end(1);
    });
    QObject::connect(&panel, &QProcess::finished, &app, [&](int exitCode, QProcess::ExitStatus status) {
        // Asked to end by this program, the panel answers its SIGTERM with exit code 1: that is
        // the normal end, not a failure.
        if (status != QProcess::NormalExit)
            print(QStringLiteral("the panel crashed"));
        else if (boPanelEndAsked)
            print(QStringLiteral("the panel has ended"));
        else
            print(QStringLiteral("the panel ended with exit code %1").arg(exitCode));
        if (!boQuitting) {
            boQuitting = true;
            QCoreApplication::exit(1);
        }
    });
    // A signal ends the desk as 'q' does, with the shell's code of an end by that signal.
    QSocketNotifier endSignals(g_aiSignalPipe[0], QSocketNotifier::Read);
    QObject::connect(&endSignals, &QSocketNotifier::activated, &app, [&] {
        unsigned char number = 0;
        if (::read(g_aiSignalPipe[0], &number, 1) != 1)
            return;
        print(QStringLiteral("ending on signal %1").arg(number));
        end(128 + number);
    });

    if (!program.isEmpty()) {
        panel.setProcessChannelMode(QProcess::ForwardedChannels);
        panel.setStandardInputFile(QProcess::nullDevice());
        panel.start(program.first(), program.mid(1));
        if (!panel.waitForStarted()) {
            print(QStringLiteral("cannot start %1: %2").arg(program.first(), panel.errorString()));
            return 1;
        }
    }

    rawTerminal();
    QSocketNotifier keyboard(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&keyboard, &QSocketNotifier::activated, &desk, [&] {
        char bytes[64];
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof(bytes));
        if (n > 0) {
            desk.keys(QByteArray(bytes, int(n)));
            return;
        }
        // The end of the input ends the program as 'q' does.
        keyboard.setEnabled(false);
        desk.keys(QByteArrayLiteral("q"));
    });
    print(QLuKnobDesk::strKeyHelp());
    socket.connectToHost(host, port);
    const int exitCode = app.exec();
    restoreTerminal();
    return exitCode;
}
