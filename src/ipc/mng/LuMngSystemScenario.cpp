/*
 * Runs the data-system handshake as a table of five states. Once the link stands, a broadcast
 * Hello announces the program; Clear and then Run lead to the running state, and a Restart leads
 * back to the announced one. The actions remember the sender's address where the event carries
 * one, tell the application object synchronously and post their answers to the control layer. The
 * version and the restart counter come from functions registered for the whole process, which have
 * to be set before the first Hello if it is to carry them.
 */
#include "ipc/mng/LuMngSystemScenario.h"

#include <QCoreApplication>

#include "ipc/events/LuLinkEvents.h"
#include "ipc/events/LuMngEvents.h"
#include "util/LuAppServices.h"

namespace {

QLuMngSystemSzenario::sAppIdentity s_AppIdentity;

// The application object learns of the bus access unit's state before the other
// scenarios see the same event, so the notification is delivered synchronously.
void notifyApplication(QLuEvent::EventType_e type)
{
    QLuAppServices* pServices = QLuAppServices::pGet();
    QObject* pApplication = pServices ? pServices->pGetApplication() : nullptr;
    if (!pApplication)
        return;
    // sendEvent does not take ownership and returns only after delivery, so the event can live on
    // the stack.
    QLuEvent event(type);
    QCoreApplication::sendEvent(pApplication, &event);
}

}

void QLuMngSystemSzenario::setAppIdentity(const sAppIdentity& identity)
{
    s_AppIdentity = identity;
}

QLuMngSystemSzenario::QLuMngSystemSzenario(QObject* parent, QString name)
    : QObject(parent)
    , QLuMngSzenario<QLuMngSystemSzenario>(std::move(name))
    // A Restart the link asks for itself carries address 0 as well.
    , m_u8SenderAddress(0)
{
    LU_LOGF(enLogItemManagement, enLogModeExtraVerbose, "trace");

    const QLuEvent::EventType_e init = QLuEvent::EV_MNG_INIT;
    const QLuEvent::EventType_e restart = QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RESTART;
    const QLuEvent::EventType_e clear = QLuEvent::EV_MNG_SERVICE_DATASYSTEM_CLEAR;
    const QLuEvent::EventType_e run = QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RUN;
    const QLuEvent::EventType_e save = QLuEvent::EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT_POWERSAVE;
    const QLuEvent::EventType_e recovery = QLuEvent::EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT_POWERRECOVERY;
    const QLuEvent::EventType_e ping = QLuEvent::EV_MNG_SERVICE_DATASYSTEM_PING;
    const QLuEvent::EventType_e hello = QLuEvent::EV_MNG_SERVICE_DATASYSTEM_HELLO;
    const QLuEvent::EventType_e connected = QLuEvent::EV_MNG_CONNECTION_ESTABLISHED;
    typedef QLuMngSystemSzenario S;

    // 0: constructed.
    StateRows_t& s0 = appendState();
    addRow(s0, init, &S::ActionInit, 1);
    for (QLuEvent::EventType_e type : {restart, clear, run, save, recovery, ping, hello, connected})
        addRow(s0, type, nullptr, 0);

    // 1: started, waiting for the link to the bus access unit.
    StateRows_t& s1 = appendState();
    // Until the link stands, requests from the bus are dropped without an answer, Pings included.
    for (QLuEvent::EventType_e type : {init, restart, clear, run, save, recovery, ping, hello})
        addRow(s1, type, nullptr, 1);
    addRow(s1, connected, &S::ActionDataSystemSendHello, 2);

    // 2: announced, 3: cleared, 4: running; they differ in Clear, Run and Restart only.
    for (u8_t state = 2; state <= 4; ++state) {
        // The reference is good for this pass only, since the next appendState may move the stored
        // rows.
        StateRows_t& rows = appendState();
        addRow(rows, init, nullptr, state);
        addRow(rows, restart, &S::ActionDataSystemRestart, 2);
        addRow(rows, clear, &S::ActionDataSystemClear, 3);
        // Run counts only directly after a Clear. In state 2 or 4 it is ignored, so neither the
        // application nor the sender hears of it; a running program needs a new Clear, which leads
        // back to 3, before another Run takes effect.
        if (state == 3)
            addRow(rows, run, &S::ActionDataSystemRun, 4);
        else
            addRow(rows, run, nullptr, state);
        addRow(rows, save, &S::ActionDataSystemPowerSave, state);
        addRow(rows, recovery, &S::ActionDataSystemPowerRecovery, state);
        addRow(rows, ping, &S::ActionDataSystemPing, state);
        addRow(rows, hello, nullptr, state);
        // A link reported again after the announcement causes no second Hello and keeps the state
        // reached.
        addRow(rows, connected, nullptr, state);
    }
}

void QLuMngSystemSzenario::customEvent(QEvent* e)
{
    CustomEvent(e);
}

QByteArray QLuMngSystemSzenario::helloData()
{
    QByteArray data(s_AppIdentity.pszGetVersion ? s_AppIdentity.pszGetVersion() : "");
    const u32_t counter = s_AppIdentity.u32GetRestartCounter ? s_AppIdentity.u32GetRestartCounter() : 0;
    // The casts drop the upper 16 bits: a counter of 258 is appended as the bytes 01 02, and 65541
    // as 00 05, the same as 5.
    data.append(char(quint8(counter >> 8)));
    data.append(char(quint8(counter)));
    return data;
}

void QLuMngSystemSzenario::postHello(u8_t address)
{
    postEventToControllayer(new QLuI2CDataSystemHelloEvent(address, s_u32DeviceType, s_u16Version, helloData()));
}

void QLuMngSystemSzenario::setSenderAddress(const QLuEvent* e)
{
    // An event of another class leaves the previous address in place instead of clearing it.
    if (auto* pEvent = dynamic_cast<const QLuMngDataSystemEvent*>(e))
        m_u8SenderAddress = pEvent->u8GetAddress();
}

returntyp_t QLuMngSystemSzenario::ActionInit(QLuEvent* e)
{
    LU_LOG(enLogItemManagement, enLogModeExtraVerbose, eventText(e));
    return enMngNextState;
}

returntyp_t QLuMngSystemSzenario::ActionDataSystemSendHello(QLuEvent* e)
{
    LU_LOG(enLogItemManagement, enLogModeNormal,
           QStringLiteral("System-Szenario: Sende Broadcast-Hello %1").arg(eventText(e)));
    postHello(0);
    return enMngNextState;
}

returntyp_t QLuMngSystemSzenario::ActionDataSystemRestart(QLuEvent* e)
{
    LU_LOG(enLogItemManagement, enLogModeNormal, eventText(e));
    setSenderAddress(e);
    // Counting comes before postHello, which reads the counter while it builds the data; in the
    // other order the Hello would carry the count from before this restart.
    if (s_AppIdentity.incRestartCounter)
        s_AppIdentity.incRestartCounter();
    notifyApplication(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_RESTART);
    postHello(0);
    return enMngNextState;
}

returntyp_t QLuMngSystemSzenario::ActionDataSystemClear(QLuEvent* e)
{
    LU_LOG(enLogItemManagement, enLogModeExtraVerbose, eventText(e));
    setSenderAddress(e);
    // A non-zero argument selects the first-time clear. An argument of 0, or an event that is not
    // a clear event, gives the plain one.
    auto* pClear = dynamic_cast<QLuMngDataSystemClearEvent*>(e);
    notifyApplication(pClear && pClear->u8GetClearArg() != 0 ? QLuEvent::EV_GUI_SERVICE_DATASYSTEM_FIRST_TIME_CLEAR
                                                             : QLuEvent::EV_GUI_SERVICE_DATASYSTEM_CLEAR);
    return enMngNextState;
}

returntyp_t QLuMngSystemSzenario::ActionDataSystemRun(QLuEvent* e)
{
    // Has to come first, because the Ping below goes to the address stored here.
    setSenderAddress(e);
    notifyApplication(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_RUN);
    LU_LOG(enLogItemManagement, enLogModeNormal, QStringLiteral("System-Szenario: Sende Ping %1").arg(eventText(e)));
    postEventToControllayer(new QLuI2CDataSystemPingEvent(m_u8SenderAddress, 0));
    return enMngNextState;
}

returntyp_t QLuMngSystemSzenario::ActionDataSystemPing(QLuEvent* e)
{
    LU_LOGF(enLogItemManagement, enLogModeExtraVerbose, "trace");
    auto* pPing = dynamic_cast<QLuMngDataSystemPingEvent*>(e);
    if (!pPing) {
        LU_LOG(enLogItemManagement, enLogModeNormal, QStringLiteral("kein ping event"));
        // The ping rows lead back to their own state, so this result leaves the state as it was.
        return enMngNextState;
    }
    LU_LOG(enLogItemManagement, enLogModeNormal,
           QStringLiteral("System-Szenario: Sende Hello an %1; %2")
               .arg(uint(pPing->u8GetAddress()), 2, 16, QLatin1Char('0'))
               .arg(eventText(e)));
    // The answer goes straight to the address in the Ping; the remembered sender address is
    // neither used nor changed.
    postHello(pPing->u8GetAddress());
    return enMngNextState;
}

returntyp_t QLuMngSystemSzenario::ActionDataSystemPowerSave(QLuEvent* e)
{
    LU_LOGF(enLogItemManagement, enLogModeExtraVerbose, "trace");
    // Power save and recovery change the remembered address and the backlight notification only;
    // the handshake stays in its state.
    setSenderAddress(e);
    notifyApplication(QLuEvent::EV_GUI_BACKLIGHT_OFF);
    return enMngNextState;
}

returntyp_t QLuMngSystemSzenario::ActionDataSystemPowerRecovery(QLuEvent* e)
{
    LU_LOGF(enLogItemManagement, enLogModeExtraVerbose, "trace");
    setSenderAddress(e);
    notifyApplication(QLuEvent::EV_GUI_BACKLIGHT_ON);
    return enMngNextState;
}
