/*
 * Plays the Bau side of the connection by hand: it connects to the display program over TCP, turns
 * lines from standard input into frames and prints the frames that come back. main reads the
 * options, connects the peer and then leaves everything to the event loop, which serves both the
 * socket and the terminal. boCommand maps a line to a call of BauTestPeer. With --unit the peer
 * also gets a BauUnitModel to answer for it.
 */
#include <QCoreApplication>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

#include "support/BauTestPeer.h"
#include "support/BauUnitModel.h"

namespace {
const char* const cUsage = "usage: bau_peer [--unit [--apdu=<n>]] [port [host]]   (default 1753 127.0.0.1)\n"
                           "  --unit       play a unit that takes application downloads (KNX frames, Ping);\n"
                           "               after its restart it repeats the start-up of the last start command\n"
                           "  --apdu=<n>   the unit's maximum APDU length (default 15)\n"
                           "commands, one a line (numbers decimal or 0x..., bytes as hex digits):\n"
                           "  start [ch record]...  Hello, Clear, the records, Run, knob Hello\n"
                           "  hello | knobhello | clear [arg] | run <count> | ping [info] | restart\n"
                           "  config <ch> <record>  value <ch> <idx> <bytes> [primitive]\n"
                           "  turn <steps>          push 1|0          menu 1|0\n"
                           "  frame <bytes>         a whole frame as given, stuffed (CRC not added)\n"
                           "  wire <bytes>          bytes on the wire as given\n"
                           "  confirm on|off        confirm every data-point write that asks for it\n"
                           "  quit\n"
                           "every frame of the display program is printed as it arrives.\n";

// Base 0 lets the prefix decide: "16" and "0x10" are the same, and a leading 0 means octal. Text
// that is no number gives 0. Callers narrow the result, so a channel of 0x103 ends up as 3.
uint number(const QString& text)
{
    return text.toUInt(nullptr, 0);
}

QByteArray bytes(const QString& text)
{
    // fromHex skips characters that are not hex digits, so a mistyped digit shortens the data
    // without a message.
    return QByteArray::fromHex(text.toLatin1());
}

// One command line; false when it is not understood.
bool boCommand(BauTestPeer& peer, const QStringList& w)
{
    const QString cmd = w.value(0);
    if (cmd == QLatin1String("start")) {
        QList<QPair<quint8, QByteArray>> records;
        // Takes the words in pairs and drops a channel left without a record: "start 3 0102 4"
        // gives one record for channel 3.
        for (int i = 1; i + 1 < w.size(); i += 2)
            records.append({quint8(number(w.at(i))), bytes(w.at(i + 1))});
        // Stored as well as played, because the peer repeats these records when the unit restarts.
        peer.setStartupRecords(records);
        peer.playStartup(records);
    } else if (cmd == QLatin1String("hello")) {
        peer.sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));
    } else if (cmd == QLatin1String("knobhello")) {
        peer.sendFrame(BauTestPeer::knobHelloFrame());
    } else if (cmd == QLatin1String("clear")) {
        peer.sendFrame(BauTestPeer::clearFrame(quint8(number(w.value(1)))));
    } else if (cmd == QLatin1String("run") && w.size() == 2) {
        peer.sendFrame(BauTestPeer::runFrame(quint16(number(w.at(1)))));
    } else if (cmd == QLatin1String("ping")) {
        peer.sendFrame(BauTestPeer::pingFrame(quint16(number(w.value(1)))));
    } else if (cmd == QLatin1String("restart")) {
        peer.sendFrame(BauTestPeer::restartFrame());
    } else if (cmd == QLatin1String("config") && w.size() == 3) {
        peer.sendFrame(BauTestPeer::configFrame(quint8(number(w.at(1))), bytes(w.at(2))));
    } else if (cmd == QLatin1String("value") && (w.size() == 4 || w.size() == 5)) {
        // The fifth word is the primitive; left out, it becomes 0.
        peer.sendFrame(BauTestPeer::valueFrame(quint8(number(w.at(1))), quint8(number(w.at(2))), bytes(w.at(3)),
                                               quint8(number(w.value(4)))));
    } else if (cmd == QLatin1String("turn") && w.size() == 2) {
        // Steps carry a sign, which number() cannot deliver: toUInt fails on "-2" and returns 0.
        peer.sendFrame(BauTestPeer::turnFrame(w.at(1).toInt()));
    } else if (cmd == QLatin1String("push") && w.size() == 2) {
        peer.sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, quint8(number(w.at(1)))));
    } else if (cmd == QLatin1String("menu") && w.size() == 2) {
        peer.sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexMenu, quint8(number(w.at(1)))));
    } else if (cmd == QLatin1String("frame") && w.size() == 2) {
        peer.sendFrame(bytes(w.at(1)));
    } else if (cmd == QLatin1String("wire") && w.size() == 2) {
        peer.sendWire(bytes(w.at(1)));
    } else if (cmd == QLatin1String("confirm") && w.size() == 2) {
        // Any word other than "on" switches the confirmation off.
        peer.setAutoConfirm(w.at(1) == QLatin1String("on"));
    } else if (cmd == QLatin1String("quit")) {
        QCoreApplication::quit();
    } else {
        return false;
    }
    return true;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.contains(QLatin1String("-h")) || args.contains(QLatin1String("--help"))) {
        std::fputs(cUsage, stdout);
        return 0;
    }
    BauTestPeer peer;
    BauUnitModel unit;
    QStringList positional;
    // The options may stand anywhere among the arguments; what is not recognised as one counts as
    // port, then host.
    for (const QString& arg : args.mid(1)) {
        if (arg == QLatin1String("--unit"))
            peer.setUnitModel(&unit);
        else if (arg.startsWith(QLatin1String("--apdu=")))
            unit.maxApduLength = quint16(number(arg.mid(7)));
        else
            positional.append(arg);
    }
    const quint16 port = quint16(positional.size() > 0 ? positional.at(0).toUInt() : 1753);
    const QHostAddress host(positional.size() > 1 ? positional.at(1) : QStringLiteral("127.0.0.1"));

    QTextStream out(stdout);
    if (!peer.boConnect(port, host)) {
        out << "cannot connect to " << host.toString() << ':' << port << Qt::endl;
        return 1;
    }
    out << "connected to " << host.toString() << ':' << port << "; -h lists the commands" << Qt::endl;
    // Qt::endl also flushes, so a frame shows up at once even when the output goes into a pipe.
    QObject::connect(&peer, &BauTestPeer::frameReceived,
                     [&out](const QByteArray& frame) { out << "rx " << BauTestPeer::strDescribe(frame) << Qt::endl; });
    QObject::connect(&peer, &BauTestPeer::disconnected, &app, [&out] {
        out << "display program closed the connection" << Qt::endl;
        // Exit code 1 tells a connection closed by the other side from quit or end of input, which
        // give 0.
        QCoreApplication::exit(1);
    });

    QTextStream in(stdin);
    // Waiting for input in readLine alone would block the event loop and with it the socket; the
    // notifier wakes the reader when there is something to read.
    QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        const QString line = in.readLine();
        // A null line means end of input, whereas an empty line is not null and is passed over
        // below.
        if (line.isNull()) {
            QCoreApplication::quit();
            return;
        }
        // simplified() turns tabs and runs of blanks into single blanks, so the word counts that
        // boCommand checks are right.
        const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!words.isEmpty() && !boCommand(peer, words))
            out << "not understood: " << line << Qt::endl;
    });
    return app.exec();
}
