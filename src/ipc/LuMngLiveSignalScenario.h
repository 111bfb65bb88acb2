#ifndef LUMNGLIVESIGNALSCENARIO_H
#define LUMNGLIVESIGNALSCENARIO_H

#include <QObject>
#include <QPointer>

#include "ipc/LuMngScenario.h"

class LuTCP_ClientOmbrelConnection;
class QLuTimer;
class LuTCP_OmbrelPDUParser;
class LuTCP_PDUDecoder;
class LuTCP_PDUEncoder;

// Puts the display program under the supervisor's watch: ready once connected, a watch
// restarted by every live-signal request, an orderly end when the requests stop or the
// link fails. Without a supervisor it never ends the program.
class QLuMngLiveSignalSzenario : public QObject, public QLuMngSzenario<QLuMngLiveSignalSzenario>
{
    Q_OBJECT
public:
    static constexpr int s_iWatchMSecs = 60000;

    QLuMngLiveSignalSzenario(QObject* parent, QString name);

    returntyp_t ActionInit(QLuEvent* e);
    returntyp_t ActionSendAppReady(QLuEvent* e);
    returntyp_t ActionResponseLiveSignal(QLuEvent* e);
    returntyp_t ActionAppError(QLuEvent* e);
    returntyp_t ActionDown(QLuEvent* e);

    LuTCP_ClientOmbrelConnection* pGetClient() const;
    bool boWatchRunning() const;

protected:
    void customEvent(QEvent* e) override;

private slots:
    void slotError();
    void slotWatchOut();

private:
    // On the program's clock, so that a test can move past the watch.
    QLuTimer* m_pWatch;
    QPointer<LuTCP_ClientOmbrelConnection> m_pClient;
    QPointer<LuTCP_PDUDecoder> m_pDecoder;
    QPointer<LuTCP_PDUEncoder> m_pEncoder;
    QPointer<LuTCP_OmbrelPDUParser> m_pParser;
};

#endif
