/*
 * Collects dimming requests as a sum of steps and works that sum off in power-of-two chunks.
 * setValue only changes the sum; Write_Response takes one chunk off it and has the base class send
 * its code. The base's success and failure signals then call Write_Response again while steps are
 * left, so a single request can lead to several writes.
 */
#include "ipc/dpt/LuDPTRelDimm.h"

#include <QMutexLocker>

#include "util/LuLog.h"

namespace {
// Steps beyond these limits are dropped when they are added. A backlog of 127 goes out as 64, 32,
// 16, 8, 4, 2 and 1; one of -128 as twice 64.
const int MinSteps = -128;
const int MaxSteps = 127;
const u8_t CodeBrighter = 0x08;
// Step code 1 is the whole range; a larger chunk would need step code 0, the stop request.
const int MaxChunkBit = 6;
}

DPT_RelDimm::DPT_RelDimm(QObject* parent, const QString& name, EMIB::DPTOperationFlags flags, eDptIndex_t index,
                         bool boPublishAlways)
    : QLuBasicDataPoint(parent, name, flags, index, eDPT_u8_t, boPublishAlways)
    , m_iStepsToSend(0)
{
    // Direct connections run the slots inside the base's emit. The next chunk goes out from there
    // only if boIsBusy already answers false.
    connect(this, &QLuBasicDataPoint::sigConfirmFailure, this, &DPT_RelDimm::slotConfirmFailure, Qt::DirectConnection);
    connect(this, &QLuBasicDataPoint::sigConfirmSuccess, this, &DPT_RelDimm::slotConfirmSuccess, Qt::DirectConnection);
}

DPT_RelDimm::~DPT_RelDimm() = default;

// Code 11 is 8 + 3, so it gives +(1 << 4) = 16 steps; code 3 gives -16. Step bits of 0 would give
// 128, so stop codes have to be sorted out before.
int DPT_RelDimm::iStepsOfCode(u8_t code)
{
    return ((code & CodeBrighter) ? 1 : -1) * (1 << (7 - (code & 7)));
}

QString DPT_RelDimm::strState(int steps) const
{
    return QStringLiteral("DPT name: '%1', channel %2, index %3, val %4, StepsToSend %5")
        .arg(getName())
        .arg(u16GetChannel())
        .arg(getIndex())
        .arg(getValue().toUInt())
        .arg(steps);
}

// A true result means that the steps were added, not that they were sent; sending takes a call of
// Write_Response. The base's value stays untouched here.
bool DPT_RelDimm::setValue(const QVariant& value, bool)
{
    if (!boIsTypeCompatible(value))
        return false;
    const u8_t code = u8_t(value.toUInt() & 0xFF);
    if (code > 15) {
        LU_LOG(enLogItemDpt, enLogModeError,
               QLuString("DPT_RelDimm::setValue: wrong type or range: name: '%1', index %2, variant %3, val %4")
                   .arg(getName())
                   .arg(getIndex())
                   .arg(value.typeId())
                   .arg(value.toUInt()));
        return false;
    }
    // Codes 0 and 8 carry no steps, so the backlog stays as it is.
    if ((code & 7) == 0)
        return false;
    const int steps = iStepsOfCode(code);
    int backlog = 0;
    {
        QMutexLocker lock(&m_StepsMutex);
        m_iStepsToSend = qBound(MinSteps, m_iStepsToSend + steps, MaxSteps);
        backlog = m_iStepsToSend;
    }
    LU_LOG(enLogItemDpt, enLogModeNormal,
           QLuString("DPT_RelDimm:: add %1 steps for: %2").arg(steps).arg(strState(backlog)));
    return true;
}

bool DPT_RelDimm::Write_Response(bool boResponse, bool boConfirmed)
{
    // One chunk at a time: the backlog waits for the confirmation.
    if (boIsBusy())
        return true;
    // A response reports the base's current value and takes nothing off the backlog.
    if (boResponse)
        return QLuBasicDataPoint::Write_Response(boResponse, boConfirmed);
    int sent = 0;
    int bit = 0;
    int backlog = 0;
    {
        QMutexLocker lock(&m_StepsMutex);
        if (m_iStepsToSend != 0) {
            // A backlog of 20 gives bit 4: 16 steps go out as code 8 + 3 = 11. The remaining 4
            // follow as code 13.
            bit = qMin(MaxChunkBit, HighestBit(u32_t(qAbs(m_iStepsToSend))));
            sent = m_iStepsToSend > 0 ? (1 << bit) : -(1 << bit);
            m_iStepsToSend -= sent;
        }
        backlog = m_iStepsToSend;
    }
    LU_LOG(enLogItemDpt, enLogModeNormal,
           QLuString("DPT_RelDimm: sub %1 steps for: %2").arg(sent).arg(strState(backlog)));
    if (sent == 0)
        return true;
    const u8_t code = u8_t((sent > 0 ? CodeBrighter : 0) + (7 - bit));
    // The base's setValue, because this class's own would add the chunk to the backlog again.
    QLuBasicDataPoint::setValue(QVariant(uint(code)), false);
    return QLuBasicDataPoint::Write_Response(false, true);
}

void DPT_RelDimm::slotConfirmSuccess()
{
    LU_LOG(enLogItemDpt, enLogModeNormal,
           QLuString("DPT_RelDimm: got confirmation for: %1").arg(strState(m_iStepsToSend)));
    if (m_iStepsToSend != 0)
        Write_Response(false, true);
}

// The unconfirmed chunk was taken off before it was sent and is not put back; only the rest goes
// on.
void DPT_RelDimm::slotConfirmFailure()
{
    LU_LOG(enLogItemDpt, enLogModeError,
           QLuString("DPT_RelDimm: no confirmation (after 3 messages) for: %1").arg(strState(m_iStepsToSend)));
    if (m_iStepsToSend != 0)
        Write_Response(false, true);
}
