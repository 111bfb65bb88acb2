#ifndef LUMNGKNOBSCENARIO_H
#define LUMNGKNOBSCENARIO_H

#include <QObject>

#include "ipc/mng/LuMngScenario.h"

class QLuTimer;

// Finds the knob module by broadcast Pings once the link to the bus access unit stands
// and sends it its configuration: on its Hello, on every Run, and when a Clear is not
// followed by a Run in time.
class QLuMngConfigDrehDrueckSzenario : public QObject, public QLuMngSzenario<QLuMngConfigDrehDrueckSzenario>
{
    Q_OBJECT
public:
    QLuMngConfigDrehDrueckSzenario(QObject* parent, QString name);
    ~QLuMngConfigDrehDrueckSzenario() override;

    returntyp_t ActionConfigDrehDrueckInit(QLuEvent* e);
    returntyp_t ActionConfigDrehDrueckWarteAufDrehDrueck(QLuEvent* e);
    returntyp_t ActionConfigDrehDrueckSendPing(QLuEvent* e);
    returntyp_t ActionConfigDrehDrueckRecHello(QLuEvent* e);
    returntyp_t ActionConfigDrehDrueckWarteAufRunFrame(QLuEvent* e);
    returntyp_t ActionConfigDrehDrueckSendConfigFrame(QLuEvent* e);

    // For tests, which drive the timers themselves.
    QLuTimer* pGetPingTimer() const { return m_pPingTimer; }
    QLuTimer* pGetRunTimer() const { return m_pRunTimer; }

protected:
    void customEvent(QEvent* e) override;

private slots:
    void slotPingTimeout();
    void slotRunTimeout();

private:
    void startPingTimer();
    void postConfiguration();

    // Each start fires once; the Ping itself goes out from the table in a later turn.
    QLuTimer* m_pPingTimer;
    QLuTimer* m_pRunTimer;
};

#endif
