// Received bus access unit bytes: over TCP through the stuffing decoder, the checker
// and the interpreter; over I2C as one frame to the checker, then the interpreter;
// and the interpreter alone on frames no checker has seen.
#include <QByteArray>
#include <QObject>

#include "FuzzSupport.h"
#include "ipc/events/LuEvent.h"
#include "ipc/link/LuEMIBEncoder.h"
#include "ipc/link/LuEMIBFrameInterpreter.h"
#include "ipc/link/LuEMIBFramePruefer.h"
#include "ipc/link/LuTCP_Connection.h"

namespace {
constexpr u8_t s_ucOwnAddress = 0xB2;
constexpr u8_t s_ucBAUAddress = 0x20;
constexpr u8_t s_ucDrehDrueckAddress = 0xBE;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    initFuzzFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks which senders are known and whether the CRC is made right,
    // so that most inputs get past the checker; the rest is the frame.
    const uint8_t mode = data[0];
    QByteArray frame(reinterpret_cast<const char*>(data + 1), int(size - 1));
    if ((mode & 0x04) && frame.size() >= EMIB::iFrameMinSize) {
        frame.chop(EMIB::iFrameCrcSize);
        const u16_t crc = calcFrameCRC(frame);
        frame.append(char(crc >> 8));
        frame.append(char(crc & 0xFF));
    }

    QLuEMIBFrameInterpreter interpreter(nullptr, s_ucOwnAddress);
    if (mode & 0x01)
        interpreter.setBAUAddress(s_ucBAUAddress);
    if (mode & 0x02)
        interpreter.setDrehDrueckAddress(s_ucDrehDrueckAddress);
    QObject::connect(&interpreter, &QLuEMIBFrameInterpreter::sigPostEvent, [](QLuEvent* pEvent) { delete pEvent; });

    // TCP: the raw bytes in two reads, cut where the input says.
    LuTCP_PDUDecoder decoder(nullptr);
    QLuEMIBFramePruefer pruefer;
    QObject::connect(&decoder, &LuTCP_PDUDecoder::sigEmpfange, &pruefer, &QLuEMIBFramePruefer::slotEmpfange);
    QObject::connect(&pruefer, &QLuEMIBFramePruefer::sigEmpfange, &interpreter, &QLuEMIBFrameInterpreter::slotEmpfange);
    const QByteArray raw(reinterpret_cast<const char*>(data + 1), int(size - 1));
    const int cut = raw.isEmpty() ? 0 : (mode >> 3) % raw.size();
    decoder.slotEmpfange(raw.left(cut));
    decoder.slotEmpfange(raw.mid(cut));

    if (QLuEMIBFramePruefer::boCheckFrame(frame))
        interpreter.slotEmpfange(frame);
    interpreter.processFrame(frame);
    return 0;
}
