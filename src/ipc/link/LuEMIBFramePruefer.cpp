/*
 * Tests a frame in an order where each step relies on the one before (size range, then length
 * field, then CRC), ends at the first failure, and passes the frame on only if none failed.
 */
#include "ipc/link/LuEMIBFramePruefer.h"

#include "ipc/link/LuEMIBEncoder.h"
#include "util/LuLog.h"

namespace {
void logRefused(const char* text, const QByteArray& frame)
{
    LU_LOG(enLogItemCom, enLogModeError, QLuString(text).arg(strFrameHex(frame)));
}
}

QLuEMIBFramePruefer::QLuEMIBFramePruefer(QObject* parent)
    : QObject(parent)
{ }

bool QLuEMIBFramePruefer::boCheckFrame(const QByteArray& frame)
{
    const int size = int(frame.size());
    if (size < EMIB::iFrameMinSize) {
        logRefused("ERROR: Rx wrong I2C message (to short to be valid) %1", frame);
        return false;
    }
    if (size > EMIB::iFrameMaxSize) {
        logRefused("ERROR: Rx wrong I2C message (to long to be valid) %1", frame);
        return false;
    }
    // The length field is big-endian: bytes 0x01 0x02 give 258, and the frame must then be exactly
    // 258 + iFrameMinSize bytes long.
    const int length = (quint8(frame.at(3)) << 8) | quint8(frame.at(4));
    if (length + EMIB::iFrameMinSize != size) {
        logRefused("ERROR: Rx wrong I2C message (length check failed) %1", frame);
        return false;
    }
    // Run over the whole frame, including the CRC at its end, the calculation gives 0 when nothing
    // was altered.
    if (calcFrameCRC(frame) != 0) {
        logRefused("ERROR: Rx wrong I2C message (CRC check failed) %1", frame);
        return false;
    }
    LU_LOG(enLogItemCom, enLogModeVerbose, "Frame okay");
    return true;
}

void QLuEMIBFramePruefer::slotEmpfange(const QByteArray& frame)
{
    if (boCheckFrame(frame))
        emit sigEmpfange(frame);
}
