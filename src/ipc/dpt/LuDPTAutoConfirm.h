#ifndef LUDPTAUTOCONFIRM_H
#define LUDPTAUTOCONFIRM_H

#include "ipc/dpt/LuDPT.h"

// Follows a quick run of unconfirmed writes (the knob being turned) with one
// confirmed write of the value current after a quiet delay, so that the final
// value is the one the bus confirms.
class DPT_AutoConfirm : public QLuBasicDataPoint
{
    Q_OBJECT
public:
    DPT_AutoConfirm(QObject* parent, const QString& name, EMIB::DPTOperationFlags flags, eDptIndex_t index,
                    DPTTyp_t typ, bool boPublishAlways, int delayMs);
    ~DPT_AutoConfirm() override;

    bool Write_Response(bool boResponse, bool boConfirmed) override;
    void setAutoConfirmDelay(int ms) { m_iDelayMs = ms; }

public slots:
    void slotAutoConfirmDelayOver();

private:
    QLuTimer m_AutoConfirmDelayTimer;
    int m_iDelayMs;
};

#endif
