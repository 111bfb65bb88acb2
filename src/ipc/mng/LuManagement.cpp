/*
 * Creates the three scenarios and passes events on to them one after another with sendEvent, so
 * each has returned before the next is called. The initial event comes from Start(), later ones
 * through customEvent().
 */
#include "ipc/mng/LuManagement.h"

#include <QCoreApplication>

#include "ipc/events/LuEvent.h"
#include "ipc/mng/LuMngKnobScenario.h"
#include "ipc/mng/LuMngLiveSignalScenario.h"
#include "ipc/mng/LuMngSystemScenario.h"
#include "util/LuLog.h"

QLuManagement::QLuManagement(QObject* parent)
    : QObject(parent)
{
    LU_LOGF(enLogItemManagement, enLogModeExtraVerbose, "trace");
    m_Scenarios.append(new QLuMngSystemSzenario(this, QStringLiteral("SystemSzenario")));
    m_Scenarios.append(new QLuMngConfigDrehDrueckSzenario(this, QStringLiteral("DrehDrueckSzenario")));
    m_Scenarios.append(new QLuMngLiveSignalSzenario(this, QStringLiteral("LiveSignalSzenario")));
}

void QLuManagement::Start()
{
    LU_LOGF(enLogItemManagement, enLogModeExtraVerbose, "trace");
    // Can live on the stack because sendEvent is synchronous and does not take ownership.
    QLuEvent init(QLuEvent::EV_MNG_INIT);
    for (QObject* pScenario : std::as_const(m_Scenarios))
        QCoreApplication::sendEvent(pScenario, &init);
}

void QLuManagement::customEvent(QEvent* e)
{
    LU_LOGF(enLogItemManagement, enLogModeExtraVerbose, "trace");
    for (QObject* pScenario : std::as_const(m_Scenarios))
        QCoreApplication::sendEvent(pScenario, e);
    // Set after the loop, so the result does not depend on what a scenario did to the flag.
    e->accept();
}
