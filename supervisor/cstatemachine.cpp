/*
 * Runs the display program through a table of three states: starting, supervised, ending. Timers
 * and error signals post events; customEvent finds the event in the current state's rows, runs the
 * action and then takes the row's next state. Only slotTerminate enters the last state directly.
 * Stopping the program is asynchronous: endProcess asks for it, and slotProcessEnded later posts
 * the next start or the end. The server connection is made anew for each start, while the watchdog
 * stays open across restarts until the shutdown.
 */
#include "cstatemachine.h"

#include "cconnection.h"
#include "cprocess.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
const char* sourceName()
{
    // Static, so that the returned pointer stays valid after the call.
    static const QByteArray s_baName = strOmbrelSourceName(__FILE__).toLatin1();
    return s_baName.constData();
}
} // namespace

CStateMachine::CStateMachine(QString strProgramPath, quint8 u8LogLevel, const sOmbrelSettings_t& settings)
    : QObject(nullptr)
    , m_i32LiveSignalTimerMs(settings.i32LiveSignalTimerMs)
    , m_i32NextLiveSignalTimerMs(settings.i32NextLiveSignalTimerMs)
    , m_i32WatchDogTimerMs(settings.i32WatchDogTimerMs)
    , m_i32AppReadyTimerMs(settings.i32AppReadyTimerMs)
    , m_i32StopWaitMs(settings.i32StopWaitMs)
    , m_u16Port(settings.u16Port)
    , m_strWatchDogDevice(settings.strWatchDogDevice)
    , m_strProgramPath(strProgramPath)
    , m_Parser(this)
    , m_u8LogLevel(u8LogLevel)
{
    m_Parser.setLogLevel(m_u8LogLevel);
    // The settings are the board's and the tests' overrides; the record names the
    // constructor by its program path and level alone.
    OMBREL_LOG_AS(m_u8LogLevel, 5, "CStateMachine::CStateMachine(QString, quint8)", QString());

    // The outer index is the state number. Each row without an action names its own state, because
    // customEvent returns before the state change for it; a row that is to change the state needs
    // an action. An event without a row, such as MSG_EVENT_START_LUAPP in state 2, is dropped.
    m_Szenario = {
        // 0: the display program is being started and has not reported ready yet.
        {
            {MSG_EVENT_START_LUAPP, 0, &CStateMachine::ActionStartLUApp},
            {MSG_EVENT_ESTABLISHED, 0, nullptr},
            {MSG_EVENT_APP_READY, 1, &CStateMachine::ActionStartTriggerApp},
            {MSG_EVENT_APP_SHUTDOWN, 0, nullptr},
            {MSG_EVENT_TRIGGER_WATCHDOG, 0, &CStateMachine::ActionTriggerWatchDog},
            {MSG_EVENT_APP_REC_LIVESIGNAL, 0, nullptr},
            {MSG_EVENT_APP_GET_LIVESIGNAL, 0, nullptr},
            {MSG_EVENT_ERROR, 2, &CStateMachine::ActionOmbrelShutDown},
            {MSG_EVENT_DOWN, 0, nullptr},
        },
        // 1: the display program is supervised.
        {
            {MSG_EVENT_START_LUAPP, 1, nullptr},
            {MSG_EVENT_ESTABLISHED, 1, nullptr},
            {MSG_EVENT_APP_READY, 1, nullptr},
            {MSG_EVENT_APP_SHUTDOWN, 0, &CStateMachine::ActionAppShutDown},
            {MSG_EVENT_TRIGGER_WATCHDOG, 1, &CStateMachine::ActionTriggerWatchDog},
            {MSG_EVENT_APP_REC_LIVESIGNAL, 1, &CStateMachine::ActionReceiveLiveSignal},
            {MSG_EVENT_APP_GET_LIVESIGNAL, 1, &CStateMachine::ActionGetLiveSignal},
            {MSG_EVENT_ERROR, 0, &CStateMachine::ActionAppShutDown},
            {MSG_EVENT_DOWN, 1, nullptr},
        },
        // 2: the supervisor ends.
        {
            {MSG_EVENT_ESTABLISHED, 2, nullptr},
            {MSG_EVENT_APP_READY, 2, nullptr},
            {MSG_EVENT_APP_SHUTDOWN, 2, nullptr},
            {MSG_EVENT_TRIGGER_WATCHDOG, 2, nullptr},
            {MSG_EVENT_APP_REC_LIVESIGNAL, 2, nullptr},
            {MSG_EVENT_APP_GET_LIVESIGNAL, 2, nullptr},
            {MSG_EVENT_ERROR, 2, nullptr},
            {MSG_EVENT_DOWN, 2, &CStateMachine::ActionDown},
        },
    };

    m_mapEventNames = {
        {MSG_EVENT_START_LUAPP, QStringLiteral("MSG_EVENT_START_LUAPP")},
        {MSG_EVENT_ESTABLISHED, QStringLiteral("MSG_EVENT_ESTABLISHED")},
        {MSG_EVENT_APP_READY, QStringLiteral("MSG_EVENT_APP_READY")},
        {MSG_EVENT_APP_SHUTDOWN, QStringLiteral("MSG_EVENT_APP_SHUTDOWN")},
        {MSG_EVENT_TRIGGER_WATCHDOG, QStringLiteral("MSG_EVENT_TRIGGER_WATCHDOG")},
        {MSG_EVENT_APP_GET_LIVESIGNAL, QStringLiteral("MSG_EVENT_APP_GET_LIVESIGNAL")},
        {MSG_EVENT_APP_REC_LIVESIGNAL, QStringLiteral("MSG_EVENT_APP_REC_LIVESIGNAL")},
        {MSG_EVENT_ERROR, QStringLiteral("MSG_EVENT_ERROR")},
        {MSG_EVENT_DOWN, QStringLiteral("MSG_EVENT_DOWN")},
    };

    connect(&m_LiveSignalTimer, &CTimer::timeout, this, &CStateMachine::slotLiveSignalTimerOut);
    m_LiveSignalTimer.setSingleShot(true);
    connect(&m_NextLiveSignalTimer, &CTimer::timeout, this, &CStateMachine::slotTimerGetNextLiveSignal);
    m_NextLiveSignalTimer.setSingleShot(true);
    connect(&m_AppReadyTimer, &CTimer::timeout, this, &CStateMachine::slotAppReadyTimerOut);
    m_AppReadyTimer.setSingleShot(true);
    connect(&m_WatchDogTimer, &CTimer::timeout, this, &CStateMachine::slotTriggerWatchDogTimer);
    // Periodic, unlike the other three: feeding goes on through a restart without an action having
    // to start the timer again.
    m_WatchDogTimer.setSingleShot(false);

    // Delivered only once the event loop runs, so main can still connect the signal pipe before
    // the first start.
    post(MSG_EVENT_START_LUAPP);
}

CStateMachine::~CStateMachine()
{
    OMBREL_ENTRY(m_u8LogLevel);
    ActionOmbrelShutDown();
    // No event loop is left to wait for a display program that is still being stopped.
    if (m_pProcess) {
        // The kill must not call slotError or slotProcessEnded on an object that is being
        // destroyed.
        disconnect(m_pProcess, nullptr, this, nullptr);
        m_pProcess->kill();
    }
}

void CStateMachine::post(MessageType_t type)
{
    // postEvent takes ownership, so the event has to come from the heap. The numbers 2001 to 2009
    // lie above QEvent::User (1000), which is why Qt hands them to customEvent.
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(type)));
}

void CStateMachine::customEvent(QEvent* pEvent)
{
    OMBREL_ENTRY(m_u8LogLevel);
    if (!pEvent) {
        OMBREL_LOG(m_u8LogLevel, 1, QStringLiteral("event is null"));
        return;
    }
    const int iType = pEvent->type();
    OMBREL_LOG(m_u8LogLevel, 3, QStringLiteral("EventTyp: %1 = %2").arg(iType).arg(m_mapEventNames.value(iType)));
    pEvent->accept();
    // Guards the at() below, which must not be given an index beyond the table.
    if (m_i32CurrentState >= m_Szenario.size()) {
        OMBREL_LOG(m_u8LogLevel, 1,
                   QStringLiteral("statelist to small size=%1 state=%2").arg(m_Szenario.size()).arg(m_i32CurrentState));
        return;
    }
    OMBREL_LOG(m_u8LogLevel, 4, QStringLiteral("CurrentState: %1").arg(m_i32CurrentState));
    for (const sSzenarioState& row : m_Szenario.at(m_i32CurrentState)) {
        if (row.m_iEvent != iType)
            continue;
        if (!row.m_Action)
            return;
        const returntyp_t result = (this->*row.m_Action)();
        // The next state is taken even if the action failed; an action whose failure matters posts
        // MSG_EVENT_ERROR itself. If ActionStartTriggerApp cannot open the watchdog, state 1 is
        // entered all the same, and the error is handled there by a restart. As the state changes
        // only after the action, nothing called inside an action may rely on the new state.
        m_i32CurrentState = row.m_u8NextState;
        if (result == -1)
            OMBREL_LOG(m_u8LogLevel, 1, QStringLiteral("Rueckgabe der Action mit Fehler"));
        else
            OMBREL_LOG(m_u8LogLevel, 4, QStringLiteral("NextState: %1").arg(m_i32CurrentState));
        return;
    }
}

void CStateMachine::slotTriggerWatchDogTimer()
{
    OMBREL_ENTRY(m_u8LogLevel);
    post(MSG_EVENT_TRIGGER_WATCHDOG);
}

// The program did not report ready in time. In state 0 the error leads to state 2, so this ends
// the supervisor and does not try another start.
void CStateMachine::slotAppReadyTimerOut()
{
    OMBREL_ENTRY(m_u8LogLevel);
    post(MSG_EVENT_ERROR);
}

void CStateMachine::slotTimerGetNextLiveSignal()
{
    OMBREL_ENTRY(m_u8LogLevel);
    post(MSG_EVENT_APP_GET_LIVESIGNAL);
}

// The live signal was not answered in time. In state 1 this stops the program and starts it again,
// as long as starts are left.
void CStateMachine::slotLiveSignalTimerOut()
{
    OMBREL_ENTRY(m_u8LogLevel);
    post(MSG_EVENT_APP_SHUTDOWN);
}

// Only posts, because the sender may be the very connection that the resulting action deletes. One
// failure may post several errors: the first one in state 0 leads to state 2, where the others
// have no action.
void CStateMachine::slotError()
{
    OMBREL_ENTRY(m_u8LogLevel);
    post(MSG_EVENT_ERROR);
}

void CStateMachine::slotTerminate(int iSignal)
{
    OMBREL_ENTRY(m_u8LogLevel);
    qWarning("received signal %s", iSignal == SIGINT ? "SIGINT" : "SIGTERM");
    // Ending already: the stop under way ends in MSG_EVENT_DOWN.
    if (m_i32CurrentState == s_iStateShutDown)
        return;
    // Set before the action, as slotProcessEnded and the posted MSG_EVENT_DOWN both depend on
    // state 2. Events still queued from the earlier state then meet rows without an action, or no
    // row.
    m_i32CurrentState = s_iStateShutDown;
    ActionOmbrelShutDown();
}

void CStateMachine::endProcess()
{
    // A shutdown can overtake a stop begun for a restart and come here a second time for the same
    // process. Without the unique connection slotProcessEnded would run twice and find m_pProcess
    // null.
    connect(m_pProcess, &CProcess::sigEnded, this, &CStateMachine::slotProcessEnded, Qt::UniqueConnection);
    m_pProcess->end();
}

void CStateMachine::slotProcessEnded()
{
    OMBREL_ENTRY(m_u8LogLevel);
    // Called from the process object's own notification.
    m_pProcess->deleteLater();
    m_pProcess = nullptr;
    // The state decides what the stop was for: 2 means the supervisor ends, otherwise the next run
    // begins.
    post(m_i32CurrentState == s_iStateShutDown ? MSG_EVENT_DOWN : MSG_EVENT_START_LUAPP);
}

void CStateMachine::closeServerConnection()
{
    if (!m_pServerConnection)
        return;
    m_pServerConnection->close();
    delete m_pServerConnection;
    m_pServerConnection = nullptr;
}

returntyp_t CStateMachine::ActionStartLUApp()
{
    OMBREL_ENTRY(m_u8LogLevel);
    // The counter is never reset. Starts that find 0, 1, 2 or 3 go ahead; the fifth request finds
    // 4 and posts the error that takes state 0 to state 2.
    if (m_u8RestartCounter >= s_u8MaxStarts) {
        OMBREL_LOG(m_u8LogLevel, 1, QStringLiteral("Die Applikation wurde bereits 4 mal neugestartet"));
        post(MSG_EVENT_ERROR);
        return -1;
    }
    OMBREL_LOG(m_u8LogLevel, 2, QStringLiteral("Neustart der Applikation"));
    ++m_u8RestartCounter;

    // The display program connects once and never retries, so the server has to
    // listen before the program exists.
    closeServerConnection();
    m_pServerConnection = new CServerConnection(this, m_Decoder, m_Encoder, m_Parser, m_u8LogLevel, m_u16Port);
    connect(m_pServerConnection, &CServerConnection::sigError, this, &CStateMachine::slotError);
    if (m_pServerConnection->connectTaveroApp() == -1) {
        post(MSG_EVENT_ERROR);
        return -1;
    }

    // m_pProcess is null here: MSG_EVENT_START_LUAPP is posted only when no process object is
    // left, so none is overwritten. If the start fails, the object stays for ActionOmbrelShutDown
    // to end.
    m_pProcess = new CProcess(this, m_strProgramPath, m_u8LogLevel, m_i32StopWaitMs);
    connect(m_pProcess, &CProcess::sigError, this, &CStateMachine::slotError);
    if (m_pProcess->start() == -1) {
        post(MSG_EVENT_ERROR);
        return -1;
    }
    // The process id exists only after the start.
    m_pServerConnection->setDisplayProgram(m_pProcess->processId());
    m_AppReadyTimer.start(m_i32AppReadyTimerMs);
    return 0;
}

returntyp_t CStateMachine::ActionStartTriggerApp()
{
    OMBREL_ENTRY(m_u8LogLevel);
    m_AppReadyTimer.stop();
    // Open already after a restart: the device and its periodic timer were kept, so only the first
    // run that reports ready gets here with -1.
    if (m_i32WatchDogFd == -1) {
        OMBREL_LOG(m_u8LogLevel, 3, QStringLiteral("Aktiviere Watchdog"));
        // Close-on-exec: the display program must not hold the device open.
        m_i32WatchDogFd = ::open(QFile::encodeName(m_strWatchDogDevice).constData(), O_WRONLY | O_CLOEXEC);
        if (m_i32WatchDogFd == -1) {
            qCritical("open watchdog");
            post(MSG_EVENT_ERROR);
            return -1;
        }
        m_WatchDogTimer.start(m_i32WatchDogTimerMs);
    } else {
        OMBREL_LOG(m_u8LogLevel, 1, QStringLiteral("Watchdog laeuft bereits"));
    }
    // The first live signal is requested at once, without waiting for m_NextLiveSignalTimer.
    post(MSG_EVENT_APP_GET_LIVESIGNAL);
    return 0;
}

returntyp_t CStateMachine::ActionTriggerWatchDog()
{
    OMBREL_ENTRY(m_u8LogLevel);
    if (m_i32WatchDogFd == -1) {
        qCritical("pointer ist null in file %s, line %d.", sourceName(), __LINE__);
        return -1;
    }
    // A Linux watchdog device is fed by a write of any byte.
    const char cFeed = 0;
    if (::write(m_i32WatchDogFd, &cFeed, 1) == -1) {
        OMBREL_LOG(m_u8LogLevel, 1, QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    return 0;
}

returntyp_t CStateMachine::ActionGetLiveSignal()
{
    OMBREL_ENTRY(m_u8LogLevel);
    if (!m_pServerConnection) {
        qCritical("pointer ist null in file %s, line %d.", sourceName(), __LINE__);
        return 0;
    }
    // Started before the request, so that the time-out also covers a request that fails.
    m_LiveSignalTimer.start(m_i32LiveSignalTimerMs);
    // A request that did not go out gets no answer; the answer timer deals with it.
    m_pServerConnection->GetLiveSignal();
    return 0;
}

// Closes the circle of request, answer and pause. With the default 20000 ms for both timers, a
// program that hangs right after an answer is asked again after 20 s and stopped after 40 s.
returntyp_t CStateMachine::ActionReceiveLiveSignal()
{
    OMBREL_ENTRY(m_u8LogLevel);
    m_LiveSignalTimer.stop();
    m_NextLiveSignalTimer.start(m_i32NextLiveSignalTimerMs);
    return 0;
}

// Ends a supervised run and leads back to state 0. m_AppReadyTimer needs no stop, because state 1
// is entered only through ActionStartTriggerApp, which has stopped it.
returntyp_t CStateMachine::ActionAppShutDown()
{
    OMBREL_ENTRY(m_u8LogLevel);
    if (m_pProcess)
        endProcess();
    closeServerConnection();

    // Nothing of the stopped run may act on the next one: one crash raises both a process
    // and a socket error, and a live-signal timer left running would send a request whose
    // answer the new run counts as a mismatch. The watchdog keeps its rhythm.
    m_LiveSignalTimer.stop();
    m_NextLiveSignalTimer.stop();
    // Has to come before the post below, which would otherwise be removed as well. The loop relies
    // on the event numbers being consecutive.
    for (int iType = MSG_EVENT_START_LUAPP; iType <= MSG_EVENT_DOWN; ++iType) {
        if (iType != MSG_EVENT_TRIGGER_WATCHDOG)
            QCoreApplication::removePostedEvents(this, iType);
    }
    // The next start waits for the end of this run, and the watchdog is fed meanwhile.
    if (!m_pProcess)
        post(MSG_EVENT_START_LUAPP);
    return 0;
}

// Runs from the table, from slotTerminate and again from the destructor, so each step must bear
// repetition: the connection pointer is null and the descriptor -1 after the first time.
returntyp_t CStateMachine::ActionOmbrelShutDown()
{
    OMBREL_ENTRY(m_u8LogLevel);
    if (m_pProcess)
        endProcess();
    closeServerConnection();
    m_WatchDogTimer.stop();
    m_AppReadyTimer.stop();
    m_LiveSignalTimer.stop();
    m_NextLiveSignalTimer.stop();
    if (m_i32WatchDogFd != -1) {
        ::close(m_i32WatchDogFd);
        // Marks the device as closed, so that a repeated shutdown does not close a descriptor
        // number that may have been reused.
        m_i32WatchDogFd = -1;
    }
    // The supervisor ends once the display program has.
    if (!m_pProcess)
        post(MSG_EVENT_DOWN);
    return 0;
}

returntyp_t CStateMachine::ActionDown()
{
    OMBREL_ENTRY(m_u8LogLevel);
    // Reached in state 2 only, after the display program has ended or when there was none.
    qWarning("ombrel end");
    // The state machine only ends when it gives up on the display program.
    QCoreApplication::exit(OMBREL_EXIT_GIVEN_UP);
    return 0;
}
