/*
 * Ties the program's life to its link with the supervisor through a table of three states. The
 * init event opens the client connection, the connected event reports the application ready and
 * moves the table on, and from then on each live-signal request restarts a one-shot watch. An
 * expired watch or a link error is posted as an event; its action sends the shutdown report and
 * posts the event that leaves the event loop. The slots only post, so the table alone decides what
 * an event means in the current state.
 */
#include "ipc/mng/LuMngLiveSignalScenario.h"

#include <QCoreApplication>

#include "ipc/link/LuTCP_Connection.h"
#include "ipc/mng/LuSupervisorLink.h"
#include "util/LuLog.h"

QLuMngLiveSignalSzenario::QLuMngLiveSignalSzenario(QObject* parent, QString name)
    : QObject(parent)
    , QLuMngSzenario<QLuMngLiveSignalSzenario>(std::move(name))
    , m_pWatch(new QLuTimer(QStringLiteral("LiveSignalWatch"), this))
{
    LU_LOG(enLogItemOmbrel, enLogModeExtraVerbose, "trace");
    typedef QLuMngLiveSignalSzenario S;
    // Each reference from appendState is used up before the next call, because appending another
    // state may move the rows already stored.
    StateRows_t& starting = appendState();
    addRow(starting, QLuEvent::EV_MNG_INIT, &S::ActionInit, 0);
    addRow(starting, QLuEvent::EV_MNG_OMBREL_CONNECTED, &S::ActionSendAppReady, 1);
    addRow(starting, QLuEvent::EV_MNG_REC_LIVSIGNALREQUEST, nullptr, 0);
    addRow(starting, QLuEvent::EV_MNG_LIVESIGNALREQUEST_TIMEOUT, nullptr, 0);
    // An error before the first connection is swallowed, so a supervisor that cannot be reached
    // leaves the scenario in state 0.
    addRow(starting, QLuEvent::EV_MNG_ERROR, nullptr, 0);
    addRow(starting, QLuEvent::EV_MNG_DOWN, nullptr, 0);
    StateRows_t& watched = appendState();
    addRow(watched, QLuEvent::EV_MNG_INIT, nullptr, 1);
    addRow(watched, QLuEvent::EV_MNG_REC_LIVSIGNALREQUEST, &S::ActionResponseLiveSignal, 1);
    addRow(watched, QLuEvent::EV_MNG_LIVESIGNALREQUEST_TIMEOUT, &S::ActionAppError, 2);
    addRow(watched, QLuEvent::EV_MNG_ERROR, &S::ActionAppError, 2);
    addRow(watched, QLuEvent::EV_MNG_DOWN, nullptr, 1);
    // Late requests, timeouts and errors do nothing in this state, so the shutdown report is not
    // sent a second time.
    StateRows_t& ending = appendState();
    addRow(ending, QLuEvent::EV_MNG_INIT, nullptr, 2);
    addRow(ending, QLuEvent::EV_MNG_REC_LIVSIGNALREQUEST, nullptr, 2);
    addRow(ending, QLuEvent::EV_MNG_LIVESIGNALREQUEST_TIMEOUT, nullptr, 2);
    addRow(ending, QLuEvent::EV_MNG_ERROR, nullptr, 2);
    addRow(ending, QLuEvent::EV_MNG_DOWN, &S::ActionDown, 2);

    m_pDecoder = new LuTCP_PDUDecoder(this, s_iSupervisorMaxPduSize);
    m_pEncoder = new LuTCP_PDUEncoder(this);
    m_pParser = new LuTCP_OmbrelPDUParser(this);
    connect(m_pWatch, &QLuTimer::timeout, this, &QLuMngLiveSignalSzenario::slotWatchExpired);
}

returntyp_t QLuMngLiveSignalSzenario::ActionInit(QLuEvent*)
{
    LU_LOG(enLogItemOmbrel, enLogModeExtraVerbose, "trace");
    delete m_pClient;
    m_pClient = new LuTCP_ClientOmbrelConnection(this, *m_pDecoder, *m_pEncoder, *m_pParser);
    if (!connect(m_pClient, &LuTCP_ClientOmbrelConnection::sigError, this, &QLuMngLiveSignalSzenario::slotError))
        LU_LOG(enLogItemOmbrel, enLogModeError, "Signal kann nicht mit Slot verbunden werden");
    // Started only once sigError is connected, so that a failure of the attempt finds its slot.
    m_pClient->connectLUApp();
    return enMngNextState;
}

returntyp_t QLuMngLiveSignalSzenario::ActionSendAppReady(QLuEvent*)
{
    LU_LOG(enLogItemOmbrel, enLogModeExtraVerbose, "trace");
    if (m_pClient)
        m_pClient->SendUnConfirmedServiceRequest(eventNotification, applicationReady);
    return enMngNextState;
}

returntyp_t QLuMngLiveSignalSzenario::ActionResponseLiveSignal(QLuEvent*)
{
    LU_LOG(enLogItemOmbrel, enLogModeExtraVerbose, "trace");
    // The watch first starts with the first request, not with the connection; after that, 60000 ms
    // without another request let it expire.
    m_pWatch->singleShot(s_iWatchMSecs);
    return enMngNextState;
}

returntyp_t QLuMngLiveSignalSzenario::ActionAppError(QLuEvent*)
{
    LU_LOG(enLogItemOmbrel, enLogModeError, "trace");
    m_pWatch->stop();
    if (m_pClient) {
        m_pClient->SendUnConfirmedServiceRequest(eventNotification, applicationShutDown);
        // The ending may come before the event loop writes again: the report leaves now.
        m_pClient->flush();
    }
    // Posted instead of handled at once: the state becomes 2 only after this action has returned,
    // and in state 1 the down event has no action.
    QCoreApplication::postEvent(this, new QLuEvent(QLuEvent::EV_MNG_DOWN));
    return enMngNextState;
}

returntyp_t QLuMngLiveSignalSzenario::ActionDown(QLuEvent*)
{
    LU_LOG(enLogItemOmbrel, enLogModeError, "Application wird beendet");
    QCoreApplication::exit(0);
    return enMngNextState;
}

void QLuMngLiveSignalSzenario::slotWatchExpired()
{
    LU_LOG(enLogItemOmbrel, enLogModeVerbose, "LiveSignalRequest-Timeout Keine Anfrage auf ein Live-Signal erhalten");
    QCoreApplication::postEvent(this, new QLuEvent(QLuEvent::EV_MNG_LIVESIGNALREQUEST_TIMEOUT));
}

void QLuMngLiveSignalSzenario::customEvent(QEvent* e)
{
    CustomEvent(e);
}

void QLuMngLiveSignalSzenario::slotError()
{
    LU_LOG(enLogItemOmbrel, enLogModeError, "Es wurde ein Fehler auf Kommunikationsebene gemeldet");
    QCoreApplication::postEvent(this, new QLuEvent(QLuEvent::EV_MNG_ERROR));
}

LuTCP_ClientOmbrelConnection* QLuMngLiveSignalSzenario::pGetClient() const
{
    return m_pClient;
}
