#ifndef LUDPT_H
#define LUDPT_H

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

#include "core/LuDptLinks.h"
#include "core/LuObject.h"
#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuEmib.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuBasicTypes.h"

// Index of a data point within its model, 1 to 255; -1 stands for all or none.
typedef int eDptIndex_t;
enum : int { enDptIdx1 = 1 };

enum enDptLimitMode_t { enDptLimitUse = 0, enDptLimitClamp = 1, enDptLimitIgnore = 2 };

// State of a confirmed write.
enum enDptState_t { enDptStateIdle = 1, enDptStateWritePosted = 2, enDptStateWaitConfirm = 3 };

bool boTestFlags(EMIB::DPTOperationFlags flags, EMIB::DPTOperationFlags mask);
// Numbers compare by value whatever their variant types (the single-precision
// float maximum meets double values); other kinds only with their own type.
bool variantLess(const QVariant& a, const QVariant& b);
bool variantGreater(const QVariant& a, const QVariant& b);

// One group object of a model's channel: the value as the type prescribes, its
// limits, the operation flags and the controllers that want to hear of changes.
// It sends its value itself; a confirmed write is repeated until confirmed.
class QLuBasicDataPoint : public QLuObject
{
    Q_OBJECT
public:
    QLuBasicDataPoint(QObject* parent, const QString& name, EMIB::DPTOperationFlags flags, eDptIndex_t index,
                      DPTTyp_t typ, bool boPublishAlways);
    ~QLuBasicDataPoint() override;

    virtual bool setValue(const QVariant& value, bool boPublish);
    virtual bool setValue(QGUIDataPointEvent* pEvent);
    virtual bool writeValue(bool boConfirmed);
    virtual void readValue();
    virtual bool responseValue();
    virtual bool Write_Response(bool boResponse, bool boConfirmed);

    void setAndPublish(const QVariant& value, bool boPublish);
    void publish(bool boUnchanged) const;
    void establishSync(QLuBasicDataPoint* pDpt);
    void setFlags(bool boSet, EMIB::DPTOperationFlags flags);

    bool boIsTypeCompatible(const QVariant& value) const;
    bool boCheckLimit(QVariant& value, bool boLog) const;
    QVariant limitToRange(const QVariant& value, bool* pBounded) const;
    QVariant limitTypeRange(const QVariant& value, bool boLog) const;
    void setMinimum(const QVariant& value);
    void setMaximum(const QVariant& value);
    // Both at once, each bounded by the type's range, so that a range may move
    // past the old one; a minimum above the maximum is refused.
    void setLimits(const QVariant& minimum, const QVariant& maximum);
    void setLimitMode(enDptLimitMode_t mode);

    void addSubscriber(QLuDptSubscriber* pSubscriber, int key);
    void removeSubscriber(QLuDptSubscriber* pSubscriber);

    // The model that owns the data point, null for a data point of its own.
    QLuDptOwner* pGetOwner() const;
    u16_t u16GetChannel() const;
    QString strGetDescription(bool boWithModel, bool boWithClass) const;

    const QVariant& getValue() const { return m_vValue; }
    const QString& getName() const { return m_strDptName; }
    DPTTyp_t getType() const { return m_typ; }
    QString getTypeName() const { return DPTTypToName(m_typ); }
    eDptIndex_t getIndex() const { return m_Index; }
    EMIB::DPTOperationFlags getOperationFlags() const { return m_Flags; }
    bool boExtraFlag() const { return m_boExtraFlag; }
    void setExtraFlag(bool boSet) { m_boExtraFlag = boSet; }
    const QVariant& rGetMinimum() const { return m_vMinimum; }
    const QVariant& rGetMaximum() const { return m_vMaximum; }
    bool boIsBusy() const { return m_enState != enDptStateIdle; }
    void setValueReceived() { m_boValueReceived = true; }

    static QVariant typeMinimum(DPTTyp_t typ);
    static QVariant typeMaximum(DPTTyp_t typ);
    // Received values; false (output untouched) for bytes that hold none.
    static bool getTimeFromArray(const QByteArray& bytes, QVariant& out, QLuBasicDataPoint& dpt);
    static bool getDateFromArray(const QByteArray& bytes, QVariant& out, QLuBasicDataPoint& dpt);
    static bool getDateTimeFromArray(const QByteArray& bytes, QVariant& out, QLuBasicDataPoint& dpt);

signals:
    void sigWriteVal(bool boResponse);
    void sigSetVal(QVariant value);
    void sigPublish(bool boUnchanged);
    void sigConfirmFailure();
    void sigConfirmSuccess();

protected slots:
    virtual void confirmedServiceTimeout();

public slots:
    virtual void slotWriteVal(bool boResponse);
    virtual void slotSetVal(const QVariant& value);
    virtual void slotPublish(bool boUnchanged);

protected:
    void customEvent(QEvent* pEvent) override;

private:
    void logPublishedTo(const QLuDptSubscriber* pSubscriber) const;

    bool boDecode(const QByteArray& bytes, QVariant& out);
    void sendHeldBackWrite();

    QVariant m_vValue;
    QVariant m_vMinimum;
    QVariant m_vMaximum;
    QMap<QLuDptSubscriber*, int> m_Subscribers;
    QString m_strDptName;
    eDptIndex_t m_Index;
    bool m_boValueReceived;
    bool m_boPublishAlways;
    EMIB::DPTOperationFlags m_Flags;
    bool m_boExtraFlag;
    DPTTyp_t m_typ;
    enDptLimitMode_t m_enLimitMode;
    QI2CDPT_WriteResponse* m_pPendingWrite;
    // The newest unconfirmed write that met a confirmed write in progress; it goes
    // out when that one ends, so the bus ends up with the value last asked for.
    QI2CDPT_WriteResponse* m_pHeldBackWrite;
    u8_t m_u8Repetitions;
    enDptState_t m_enState;
    QLuTimer m_ConfirmTimer;
    // A data point stays with the model it was made for: the cross-cast to the owner's
    // interface is paid once, not on every value.
    QLuDptOwner* const m_pOwner;
};

#endif
