#ifndef LUMANAGEMENT_H
#define LUMANAGEMENT_H

#include <QList>
#include <QObject>

// Hands every event that reaches it to the system, knob configuration and live-signal
// scenarios, in this order, each finishing its step before the next one sees the event.
class QLuManagement : public QObject
{
public:
    explicit QLuManagement(QObject* parent);

    // Once, before the event loop runs: every scenario takes its first step.
    void Start();

    const QList<QObject*>& scenarios() const { return m_Scenarios; }

protected:
    void customEvent(QEvent* e) override;

private:
    // Children of the management; the list does not own them.
    QList<QObject*> m_Scenarios;
};

#endif
