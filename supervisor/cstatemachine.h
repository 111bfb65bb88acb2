#ifndef CSTATEMACHINE_H
#define CSTATEMACHINE_H

#include "cpducoder.h"
#include "cpduparser.h"
#include "ctimer.h"
#include "ombrelbase.h"

#include <QList>
#include <QMap>
#include <QObject>

class CProcess;
class CServerConnection;

// Starts the display program, watches it by the live signal, restarts it after a
// failure and feeds the watchdog. Every input arrives as a posted event; a fixed table
// per state names the action and the next state.
class CStateMachine : public QObject
{
    Q_OBJECT
public:
    enum MessageType_t {
        MSG_EVENT_START_LUAPP = 2001,
        MSG_EVENT_ESTABLISHED = 2002,
        MSG_EVENT_APP_READY = 2003,
        MSG_EVENT_APP_SHUTDOWN = 2004,
        MSG_EVENT_TRIGGER_WATCHDOG = 2005,
        MSG_EVENT_APP_GET_LIVESIGNAL = 2006,
        MSG_EVENT_APP_REC_LIVESIGNAL = 2007,
        MSG_EVENT_ERROR = 2008,
        MSG_EVENT_DOWN = 2009
    };

    // Starts are counted over the whole run, the first one included.
    static constexpr quint8 s_u8MaxStarts = 4;

    CStateMachine(QString strProgramPath, quint8 u8LogLevel, const sOmbrelSettings_t& settings);
    ~CStateMachine() override;

protected:
    void customEvent(QEvent* pEvent) override;

protected slots:
    void slotTriggerWatchDogTimer();
    void slotAppReadyTimerOut();
    void slotTimerGetNextLiveSignal();
    void slotLiveSignalTimerOut();
    void slotError();

public slots:
    // SIGTERM or SIGINT: the supervisor ends as when it gives up, from whatever state.
    void slotTerminate(int iSignal);

private slots:
    // The stopped display program has ended: the next start, or the end of the supervisor.
    void slotProcessEnded();

private:
    static constexpr int s_iStateShutDown = 2;

    typedef returntyp_t (CStateMachine::*Action_t)();
    struct sSzenarioState
    {
        sSzenarioState(int iEvent, quint8 u8NextState, Action_t action)
            : m_iEvent(iEvent)
            , m_u8NextState(u8NextState)
            , m_Action(action)
        { }
        int m_iEvent;
        quint8 m_u8NextState;
        Action_t m_Action;
    };

    returntyp_t ActionStartLUApp();
    returntyp_t ActionStartTriggerApp();
    returntyp_t ActionTriggerWatchDog();
    returntyp_t ActionGetLiveSignal();
    returntyp_t ActionReceiveLiveSignal();
    returntyp_t ActionAppShutDown();
    returntyp_t ActionOmbrelShutDown();
    returntyp_t ActionDown();

    void post(MessageType_t type);
    void endProcess();
    void closeServerConnection();

    QList<QList<sSzenarioState>> m_Szenario;
    CTimer m_LiveSignalTimer;
    CTimer m_NextLiveSignalTimer;
    CTimer m_WatchDogTimer;
    CTimer m_AppReadyTimer;
    qint32 m_i32LiveSignalTimerMs;
    qint32 m_i32NextLiveSignalTimerMs;
    qint32 m_i32WatchDogTimerMs;
    qint32 m_i32AppReadyTimerMs;
    qint32 m_i32StopWaitMs;
    quint16 m_u16Port;
    QString m_strWatchDogDevice;
    qint32 m_i32WatchDogFd = -1;
    qint32 m_i32CurrentState = 0;
    quint8 m_u8RestartCounter = 0;
    QString m_strProgramPath;
    CServerConnection* m_pServerConnection = nullptr;
    QMap<int, QString> m_mapEventNames;
    CPDUDecoder m_Decoder;
    CPDUEncoder m_Encoder;
    CPDUParser m_Parser;
    CProcess* m_pProcess = nullptr;
    quint8 m_u8LogLevel;
};

#endif
