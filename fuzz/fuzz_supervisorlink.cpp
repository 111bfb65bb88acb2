// Bytes the supervisor sends to the display program: through the link's stuffing
// decoder in two reads cut where the input says, each completed PDU to the parser,
// whose live-signal requests are answered as the link answers them.
#include <QByteArray>
#include <QObject>

#include "FuzzSupport.h"
#include "ipc/link/LuTCP_Connection.h"
#include "ipc/mng/LuSupervisorLink.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    initFuzzFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const QByteArray raw(reinterpret_cast<const char*>(data + 1), int(size - 1));

    LuTCP_PDUDecoder decoder(nullptr, s_iSupervisorMaxPduSize);
    LuTCP_OmbrelPDUParser parser(nullptr);
    LuTCP_PDUEncoder encoder(nullptr);
    QObject::connect(&decoder, &LuTCP_PDUDecoder::sigEmpfange, &parser, &LuTCP_OmbrelPDUParser::slotEmpfange);
    QObject::connect(&parser, &LuTCP_OmbrelPDUParser::sigGetLiveSignalRequest, [&](unsigned char invokeId) {
        QByteArray pdu;
        parser.snd_complex_ack_pdu(enLiveSignal, invokeId, pdu);
        QByteArray frame;
        encoder.encode(pdu, frame);
    });
    const int cut = raw.isEmpty() ? 0 : mode % raw.size();
    decoder.slotEmpfange(raw.left(cut));
    decoder.slotEmpfange(raw.mid(cut));
    return 0;
}
