// Bytes the display program sends to the supervisor: through the supervisor's frame
// decoder in reads cut where the input says, each completed PDU to its parser, at the
// log level the input picks, so that every record path runs too.
#include <QByteArray>
#include <QCoreApplication>
#include <QObject>

#include "cpducoder.h"
#include "cpduparser.h"

namespace {
// The records and warnings of the supervisor would flood the fuzzer's output.
void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) { }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(dropMessage);
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte: the log level (low three bits), a live-signal request made before
    // the input (bit 3, so that an acknowledge can match), where the reads are cut (the rest).
    const uint8_t mode = data[0];
    const QByteArray raw(reinterpret_cast<const char*>(data + 1), int(size - 1));

    QObject stateMachine;
    CPDUParser parser(&stateMachine);
    parser.setLogLevel(quint8(mode & 0x07));
    if (mode & 0x08) {
        QByteArray request;
        parser.snd_confirmed_service_request_pdu(CPDUParser::enLiveSignal, request);
    }
    CPDUDecoder decoder;
    const int cut = raw.isEmpty() ? 0 : (mode >> 4) % raw.size();
    for (const QByteArray& read : {raw.left(cut), raw.mid(cut)}) {
        QByteArray rest = read;
        QByteArray pdu;
        while (!rest.isEmpty() && decoder.decoder(rest, pdu)) {
            parser.parse(pdu);
            pdu.clear();
        }
    }
    // The parser's events would pile up in a queue that no loop empties.
    QCoreApplication::removePostedEvents(&stateMachine);
    return 0;
}
