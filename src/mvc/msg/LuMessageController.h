#ifndef LUMESSAGECONTROLLER_H
#define LUMESSAGECONTROLLER_H

#include "mvc/basic/LuBasicController.h"
#include "mvc/msg/LuMsg.h"

class QLuMessageDefModel;
class QLuMessageModel;
class QLuTimer;

// The controller of one shown message: it runs the minimum display time while the message
// is on the screen, lets the knob choose between the two buttons and acknowledges the
// message once that time is over.
class QLuMessageController : public QLuBasicController
{
    Q_OBJECT
public:
    explicit QLuMessageController(QLuMessageModel* pMessage);
    ~QLuMessageController() override;

    // Made once, right after the message has its GuiId; a second call does nothing.
    void createTimer();

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enView_t enGetView() const override { return enViewMessage; }
    void SetFocus(bool flag, QLuBasicModel* pFrom) override;
    void ClearFocus(QLuBasicModel* pTo) override;
    bool boIsInSubState() const override { return false; }
    void setState(int key) override { m_iSelectedButton = key; }

public slots:
    void MinDisplayTimeOver();

signals:
    // The minimum display time ended and the message stays on the screen.
    void sigMinDisplayTimeOver();

private:
    QLuMessageModel* pMessage() const;
    QLuMessageDefModel* pDefinition() const;
    bool boFlag(int key) const;
    QString strText(int key) const;

    bool m_boMinDisplayTimeOver;
    QLuTimer* m_pMinDisplayTimer;
    // 0 the first (Ok) button, 1 the second (Esc) button.
    int m_iSelectedButton;
};

// The controller embedded in every message definition: it turns the definition's data
// points into shown and closed messages and performs every closing but the acknowledgement.
class QLuMessageDefController : public QLuBasicController
{
    Q_OBJECT
public:
    explicit QLuMessageDefController(QObject* parent);
    ~QLuMessageDefController() override;

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    void updatedDataByModel(int key) override;
    enView_t enGetView() const override { return enViewNone; }
    void setState(int) override { }

    void setToKill(bool boToKill) { m_boIsToKill = boToKill; }
    // Ends one shown message and reports it with the closing type.
    void killMessage(QLuMessageModel* pMessage, QLuMsg::enClosingType_t closing);

private:
    QLuMessageDefModel* pDefinition() const;
    // A message on the screen whose time still runs stays until its time ends; one that
    // waits leaves at once and silently; one whose time is over ends with the closing type.
    void endFromBus(QLuMessageModel* pMessage, QLuMsg::enClosingType_t closing);

    bool m_boIsToKill;
};

// Whether the minimum display time of a shown message is over (false without a controller).
bool boMinDisplayTimeOver(const QLuMessageModel* pMessage);

#endif
