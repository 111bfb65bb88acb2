#ifndef LUDPTRELDIMM_H
#define LUDPTRELDIMM_H

#include <QMutex>

#include "ipc/dpt/LuDPT.h"

// Relative dimming: the requested steps add up to a signed backlog that goes out
// as 4-bit dimming codes, one confirmed write at a time. The value is the last
// code sent (bit 3 brighter, bits 2..0 the step code, 1 for 64 steps to 7 for one).
class DPT_RelDimm : public QLuBasicDataPoint
{
    Q_OBJECT
public:
    DPT_RelDimm(QObject* parent, const QString& name, EMIB::DPTOperationFlags flags, eDptIndex_t index,
                bool boPublishAlways);
    ~DPT_RelDimm() override;

    using QLuBasicDataPoint::setValue;
    bool setValue(const QVariant& value, bool boPublish) override;
    bool Write_Response(bool boResponse, bool boConfirmed) override;

    static int iStepsOfCode(u8_t code);
    bool boStepsEmpty() const { return m_iStepsToSend == 0; }

private slots:
    void slotConfirmFailure();
    void slotConfirmSuccess();

private:
    // The backlog is passed as read under the mutex.
    QString strState(int steps) const;

    int m_iStepsToSend;
    QMutex m_StepsMutex;
};

#endif
