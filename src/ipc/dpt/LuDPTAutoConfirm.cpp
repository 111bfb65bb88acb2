#include "ipc/dpt/LuDPTAutoConfirm.h"

DPT_AutoConfirm::DPT_AutoConfirm(QObject* parent, const QString& name, EMIB::DPTOperationFlags flags, eDptIndex_t index,
                                 DPTTyp_t typ, bool boPublishAlways, int delayMs)
    : QLuBasicDataPoint(parent, name, flags, index, typ, boPublishAlways)
    , m_AutoConfirmDelayTimer(QStringLiteral("AutoConfirmDelayTimer"), nullptr)
    , m_iDelayMs(delayMs)
{
    m_AutoConfirmDelayTimer.setSingleShot(true);
    connect(&m_AutoConfirmDelayTimer, &QLuTimer::timeout, this, &DPT_AutoConfirm::slotAutoConfirmDelayOver,
            Qt::DirectConnection);
}

DPT_AutoConfirm::~DPT_AutoConfirm()
{
    m_AutoConfirmDelayTimer.stop();
}

// Every unconfirmed write and every response pushes the confirmed repetition
// further; a confirmed write makes it unnecessary. A write that could not be sent
// is not repeated: the repetition would fail (and log) the same way.
bool DPT_AutoConfirm::Write_Response(bool boResponse, bool boConfirmed)
{
    if (boConfirmed)
        m_AutoConfirmDelayTimer.stop();
    const bool boResult = QLuBasicDataPoint::Write_Response(boResponse, boConfirmed);
    if (!boConfirmed && boResult)
        m_AutoConfirmDelayTimer.start(m_iDelayMs);
    return boResult;
}

void DPT_AutoConfirm::slotAutoConfirmDelayOver()
{
    // The base's own write: this class's would start the delay again.
    QLuBasicDataPoint::Write_Response(false, true);
    m_AutoConfirmDelayTimer.stop();
}
