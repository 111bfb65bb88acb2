/*
 * Drives the configuration of the rotary push knob from a table of three states: before the
 * initial event, waiting for the link, and working. Once the link is up, a Ping goes out every ten
 * seconds until a Hello with the knob's device type arrives, which stops the pings and sends the
 * configuration. A Clear starts a wait for Run, and the configuration goes out on Run or when that
 * wait ends. Timers and actions meet in the last state, which no row leaves.
 */
#include "ipc/mng/LuMngKnobScenario.h"

#include <QCoreApplication>

#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuLinkEvents.h"
#include "ipc/events/LuMngEvents.h"
#include "qtx/LuTimerDateTime.h"

namespace {
const u32_t DeviceTypeDrehDrueck = 0x63430000;
// Also the delay before the first Ping, since the timer is started when the connection comes up
// and not fired at once.
const int PingIntervalMs = 10000;
// Longest wait for Run after a Clear; then the configuration is sent without it.
const int RunWaitMs = 20000;
const u8_t ConfigChannel = 0;
const u8_t ConfigIndex = 0;
const u16_t ConfigFirstValue = 130;
const u8_t ConfigSecondValue = 1;
}

QLuMngConfigDrehDrueckSzenario::QLuMngConfigDrehDrueckSzenario(QObject* parent, QString name)
    : QObject(parent)
    , QLuMngSzenario<QLuMngConfigDrehDrueckSzenario>(std::move(name))
    , m_pPingTimer(new QLuTimer(QStringLiteral("DrehDrueckPing"), this))
    , m_pRunTimer(new QLuTimer(QStringLiteral("DrehDrueckRun"), this))
{
    LU_LOGF(enLogItemManagement, enLogModeExtraVerbose, "trace");
    using S = QLuMngConfigDrehDrueckSzenario;
    using E = QLuEvent;

    // Only the initial event leads on from here. A connection reported earlier has no action and
    // is not remembered, so the initial event has to come first.
    StateRows_t& s0 = appendState();
    addRow(s0, E::EV_MNG_INIT, &S::ActionConfigDrehDrueckInit, 1);
    addRow(s0, E::EV_MNG_SERVICE_DATASYSTEM_RESTART, nullptr, 0);
    addRow(s0, E::EV_MNG_SERVICE_DATASYSTEM_CLEAR, nullptr, 0);
    addRow(s0, E::EV_MNG_SERVICE_DATASYSTEM_RUN, nullptr, 0);
    addRow(s0, E::EV_MNG_SERVICE_DATASYSTEM_HELLO, nullptr, 0);
    addRow(s0, E::EV_MNG_TIMEOUT, nullptr, 0);
    addRow(s0, E::EV_MNG_CONNECTION_ESTABLISHED, nullptr, 0);

    StateRows_t& s1 = appendState();
    addRow(s1, E::EV_MNG_INIT, nullptr, 1);
    addRow(s1, E::EV_MNG_SERVICE_DATASYSTEM_RESTART, nullptr, 1);
    addRow(s1, E::EV_MNG_SERVICE_DATASYSTEM_CLEAR, nullptr, 1);
    addRow(s1, E::EV_MNG_SERVICE_DATASYSTEM_RUN, nullptr, 1);
    addRow(s1, E::EV_MNG_SERVICE_DATASYSTEM_HELLO, nullptr, 1);
    addRow(s1, E::EV_MNG_TIMEOUT, nullptr, 1);
    addRow(s1, E::EV_MNG_CONNECTION_ESTABLISHED, &S::ActionConfigDrehDrueckWarteAufDrehDrueck, 2);

    // Every row stays in this state; what differs over time is which of the two timers is running.
    StateRows_t& s2 = appendState();
    addRow(s2, E::EV_MNG_INIT, nullptr, 2);
    addRow(s2, E::EV_MNG_SERVICE_DATASYSTEM_RESTART, &S::ActionConfigDrehDrueckWarteAufDrehDrueck, 2);
    addRow(s2, E::EV_MNG_SERVICE_DATASYSTEM_CLEAR, &S::ActionConfigDrehDrueckWarteAufRunFrame, 2);
    addRow(s2, E::EV_MNG_SERVICE_DATASYSTEM_RUN, &S::ActionConfigDrehDrueckSendConfigFrame, 2);
    addRow(s2, E::EV_MNG_SERVICE_DATASYSTEM_HELLO, &S::ActionConfigDrehDrueckRecHello, 2);
    addRow(s2, E::EV_MNG_TIMEOUT, &S::ActionConfigDrehDrueckSendPing, 2);
    addRow(s2, E::EV_MNG_CONNECTION_ESTABLISHED, nullptr, 2);
}

QLuMngConfigDrehDrueckSzenario::~QLuMngConfigDrehDrueckSzenario() = default;

void QLuMngConfigDrehDrueckSzenario::customEvent(QEvent* e)
{
    CustomEvent(e);
}

returntyp_t QLuMngConfigDrehDrueckSzenario::ActionConfigDrehDrueckInit(QLuEvent* e)
{
    LU_LOG(enLogItemManagement, enLogModeExtraVerbose, eventText(e));
    m_pPingTimer->stop();
    // One Clear gives at most one timeout; the next wait needs another start.
    m_pRunTimer->setSingleShot(true);
    // The unique connection keeps a repeated call from connecting the slot twice, which would post
    // two timeouts for each expiry.
    connect(m_pPingTimer, &QLuTimer::timeout, this, &QLuMngConfigDrehDrueckSzenario::slotPingTimeout,
            Qt::UniqueConnection);
    connect(m_pRunTimer, &QLuTimer::timeout, this, &QLuMngConfigDrehDrueckSzenario::slotRunTimeout,
            Qt::UniqueConnection);
    return enMngNextState;
}

returntyp_t QLuMngConfigDrehDrueckSzenario::ActionConfigDrehDrueckWarteAufDrehDrueck(QLuEvent* e)
{
    LU_LOG(enLogItemManagement, enLogModeExtraVerbose, eventText(e));
    // Ends a wait left from an earlier Clear, so that after a Restart its timeout does not send
    // the configuration while the knob is being looked for again.
    m_pRunTimer->stop();
    startPingTimer();
    return enMngNextState;
}

returntyp_t QLuMngConfigDrehDrueckSzenario::ActionConfigDrehDrueckSendPing(QLuEvent* e)
{
    // The timer fires once per start, so each Ping arms the next; without this the search would
    // end after one Ping.
    startPingTimer();
    LU_LOG(enLogItemManagement, enLogModeNormal,
           QLuString("Config Dreh-Drueck Szenario: Send Ping %1").arg(eventText(e)));
    postEventToControllayer(new QLuI2CDataSystemPingEvent(0, 0));
    return enMngNextState;
}

returntyp_t QLuMngConfigDrehDrueckSzenario::ActionConfigDrehDrueckRecHello(QLuEvent* e)
{
    LU_LOG(enLogItemManagement, enLogModeNormal, eventText(e));
    const auto* pHello = dynamic_cast<const QLuMngDataSystemHelloEvent*>(e);
    // A Hello from another device type leaves the ping timer running, so the search goes on.
    if (!pHello || pHello->u32GetDeviceType() != DeviceTypeDrehDrueck)
        return enMngStayState;
    // Only the pings end here. A wait begun by Clear keeps running, so without a Run the
    // configuration is sent again when it expires.
    m_pPingTimer->stop();
    LU_LOG(enLogItemManagement, enLogModeSpare,
           QLuString("DrehDrueckTyp 0x%1 Adresse 0x%2 erkannt ")
               .arg(pHello->u32GetDeviceType(), 8, 16, QChar('0'))
               .arg(pHello->u8GetAddress(), 2, 16, QChar('0')));
    postConfiguration();
    return enMngNextState;
}

returntyp_t QLuMngConfigDrehDrueckSzenario::ActionConfigDrehDrueckWarteAufRunFrame(QLuEvent* e)
{
    LU_LOG(enLogItemManagement, enLogModeExtraVerbose, eventText(e));
    m_pRunTimer->start(RunWaitMs);
    return enMngNextState;
}

returntyp_t QLuMngConfigDrehDrueckSzenario::ActionConfigDrehDrueckSendConfigFrame(QLuEvent* e)
{
    LU_LOG(enLogItemManagement, enLogModeExtraVerbose, eventText(e));
    m_pRunTimer->stop();
    postConfiguration();
    return enMngNextState;
}

void QLuMngConfigDrehDrueckSzenario::slotPingTimeout()
{
    LU_LOGF(enLogItemManagement, enLogModeVerbose, "trace");
    // Back through the queue to this scenario alone, so the Ping goes out from the table.
    QCoreApplication::postEvent(this, new QLuEvent(QLuEvent::EV_MNG_TIMEOUT));
}

void QLuMngConfigDrehDrueckSzenario::slotRunTimeout()
{
    LU_LOGF(enLogItemManagement, enLogModeExtraVerbose, "trace");
    // Sent directly, not through the table, where the timeout event already stands for the next
    // Ping.
    postConfiguration();
}

void QLuMngConfigDrehDrueckSzenario::startPingTimer()
{
    m_pPingTimer->stop();
    m_pPingTimer->singleShot(PingIntervalMs);
}

void QLuMngConfigDrehDrueckSzenario::postConfiguration()
{
    postEventToControllayer(
        new QLuI2CConfigDrehDrueckEvent(ConfigChannel, ConfigIndex, ConfigFirstValue, ConfigSecondValue));
}
