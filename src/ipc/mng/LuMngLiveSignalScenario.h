#ifndef LUMNGLIVESIGNALSCENARIO_H
#define LUMNGLIVESIGNALSCENARIO_H

#include <QObject>
#include <QPointer>

#include "ipc/mng/LuMngScenario.h"
#include "qtx/LuTimerDateTime.h"

class LuTCP_ClientOmbrelConnection;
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
    bool boWatchRunning() const { return m_pWatch->isActive(); }

protected:
    void customEvent(QEvent* e) override;

private slots:
    void slotError();
    void slotWatchExpired();

private:
    // A timer of the program's clock, so that the watch runs with it.
    QLuTimer* m_pWatch;
    QPointer<LuTCP_ClientOmbrelConnection> m_pClient;
    QPointer<LuTCP_PDUDecoder> m_pDecoder;
    QPointer<LuTCP_PDUEncoder> m_pEncoder;
    QPointer<LuTCP_OmbrelPDUParser> m_pParser;
};

#endif
