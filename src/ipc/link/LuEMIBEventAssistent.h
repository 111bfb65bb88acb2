#ifndef LUEMIBEVENTASSISTENT_H
#define LUEMIBEVENTASSISTENT_H

#include <QList>
#include <QObject>

#include "ipc/events/LuEvent.h"
#include "util/LuBasicTypes.h"

class QTimer;
class CSzenarioDescriptor;
class QLuEMIBEventAssistent;

// Result of a state-machine action; -1, 0 and 1 take the row's next state.
typedef int returntyp_t;

typedef returntyp_t (QLuEMIBEventAssistent::*SzenarioAction_t)(CSzenarioDescriptor*);

struct sSzenarioState
{
    QLuEvent::EventType_e m_EventType;
    u8_t m_ucNextState;
    // Null: the event changes nothing in this state.
    SzenarioAction_t m_Action;
};

// One list of rows per state.
typedef QList<QList<sSzenarioState>> Szenario_t;

// One running key machine: its table, state, click watchdog and press start.
class CSzenarioDescriptor : public QObject
{
    Q_OBJECT
public:
    CSzenarioDescriptor(const Szenario_t* pSzenario, QObject* parent);
    ~CSzenarioDescriptor() override;

    const Szenario_t* m_Szenario;
    u8_t m_ucCurrentState;
    QTimer* m_pTimer;
    // Program time (ms since 1970) of the first click of the press.
    qint64 m_i64PressTime;
};

// Turns the knob module's click and release messages of the menu key and the
// knob push into press events and release events carrying the press duration.
// A key that sends no click for m_KeyTimeout counts as released.
class QLuEMIBEventAssistent : public QObject
{
    Q_OBJECT
public:
    QLuEMIBEventAssistent(QObject* parent, u8_t ownAddress);

    u32_t u32GetKeyTimeout() const { return m_KeyTimeout; }

signals:
    // The receiver owns the event.
    void sigPostEvent(QLuEvent* pEvent);

protected:
    void customEvent(QEvent* pEvent) override;

private slots:
    void ActionATimeout();
    void ActionBTimeout();

private:
    returntyp_t ActionAInit(CSzenarioDescriptor* pDescriptor);
    returntyp_t ActionAFirstClick(CSzenarioDescriptor* pDescriptor);
    returntyp_t ActionAClick(CSzenarioDescriptor* pDescriptor);
    returntyp_t ActionARelease(CSzenarioDescriptor* pDescriptor);
    returntyp_t ActionATimeoutRelease(CSzenarioDescriptor* pDescriptor);
    returntyp_t ActionBInit(CSzenarioDescriptor* pDescriptor);
    returntyp_t ActionBFirstClick(CSzenarioDescriptor* pDescriptor);
    returntyp_t ActionBClick(CSzenarioDescriptor* pDescriptor);
    returntyp_t ActionBRelease(CSzenarioDescriptor* pDescriptor);
    returntyp_t ActionBTimeoutRelease(CSzenarioDescriptor* pDescriptor);

    // The same three states for both keys, with the key's own events and actions.
    static Szenario_t buildSzenario(QLuEvent::EventType_e clickType, QLuEvent::EventType_e releaseType,
                                    QLuEvent::EventType_e timeoutType, SzenarioAction_t init,
                                    SzenarioAction_t firstClick, SzenarioAction_t click, SzenarioAction_t release,
                                    SzenarioAction_t timeoutRelease);
    bool boStartPress(CSzenarioDescriptor* pDescriptor);
    bool boRestartWatchdog(CSzenarioDescriptor* pDescriptor);
    // -1 without a descriptor; else stops the watchdog and gives the press duration.
    qint64 i64EndPress(CSzenarioDescriptor* pDescriptor);

    Szenario_t m_SzenarioMenue;
    Szenario_t m_SzenarioDrehDrueck;
    QList<CSzenarioDescriptor*> m_Descriptors;
    const u32_t m_KeyTimeout;
};

#endif
