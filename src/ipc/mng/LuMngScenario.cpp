/*
 * Builds the trace texts and log entries of the scenario engine. An engine fetches the name map
 * once, when it is constructed, and hands it back together with its scenario name for each event
 * text. The log functions report how a step ended; they hold no state and do not influence the
 * transition.
 */
#include "ipc/mng/LuMngScenario.h"

namespace LuMngSzenario {

// A type without an entry is still matched against the table as usual; only its trace text reads
// unknown.
QMap<int, QString> eventNames()
{
    QMap<int, QString> names;
    names.insert(QLuEvent::EV_MNG_INIT, QStringLiteral("EV_MNG_INIT"));
    names.insert(QLuEvent::EV_MNG_SERVICE_DATASYSTEM_CLEAR, QStringLiteral("EV_MNG_SERVICE_DATASYSTEM_CLEAR"));
    names.insert(QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RUN, QStringLiteral("EV_MNG_SERVICE_DATASYSTEM_RUN"));
    names.insert(QLuEvent::EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT_POWERSAVE,
                 QStringLiteral("EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT_POWERSAVE"));
    names.insert(QLuEvent::EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT_POWERRECOVERY,
                 QStringLiteral("EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT_POWERRECOVERY"));
    names.insert(QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RESTART, QStringLiteral("EV_MNG_SERVICE_DATASYSTEM_RESTART"));
    names.insert(QLuEvent::EV_MNG_SERVICE_DATASYSTEM_PING, QStringLiteral("EV_MNG_SERVICE_DATASYSTEM_PING"));
    names.insert(QLuEvent::EV_MNG_SERVICE_DATASYSTEM_HELLO, QStringLiteral("EV_MNG_SERVICE_DATASYSTEM_HELLO"));
    names.insert(QLuEvent::EV_MNG_CONNECTION_ESTABLISHED, QStringLiteral("EV_MNG_CONNECTION_ESTABLISHED"));
    names.insert(QLuEvent::EV_MNG_TIMEOUT, QStringLiteral("EV_MNG_TIMEOUT"));
    names.insert(QLuEvent::EV_MNG_ERROR, QStringLiteral("EV_MNG_ERROR"));
    names.insert(QLuEvent::EV_MNG_DOWN, QStringLiteral("EV_MNG_DOWN"));
    return names;
}

// Reads e without a check; the engine turns a null event away before it asks for the text.
QString eventText(const QString& name, const QMap<int, QString>& names, const QEvent* e)
{
    const int type = int(e->type());
    const auto it = names.constFind(type);
    if (it != names.constEnd())
        return QStringLiteral("Szenario: %1 EventTyp: %2 = %3 ").arg(name).arg(type).arg(it.value());
    return QStringLiteral("Szenario: %1 EventTyp: unknown = %2 ").arg(name).arg(type);
}

void logNullEvent(const QString& name)
{
    LU_LOG(enLogItemManagement, enLogModeError, QStringLiteral("Szenario: %1 event is null").arg(name));
}

// A wrong next state shows one event late. With five states, a row leading to 5 is carried out,
// and this entry is written when the next event finds no state 5; the scenario then stays stuck
// there.
void logMissingState(const QString& name, u8_t state)
{
    LU_LOG(enLogItemManagement, enLogModeError,
           QStringLiteral("Szenario: %1 Fehler in der Szenario-Definition. Der State %2 existiert nicht! ")
               .arg(name)
               .arg(state));
}

void logNextState(const QString& name, u8_t state, int mode)
{
    LU_LOG(enLogItemManagement, mode, QStringLiteral("Szenario: %1 NextState: %2").arg(name).arg(state));
}

void logStayState()
{
    LU_LOG(enLogItemManagement, enLogModeVerbose, QStringLiteral("STAY_STATE"));
}

// The engine keeps its current state after such a result, just as it does for enMngStayState.
void logUnknownResult(const QString& name, returntyp_t result)
{
    LU_LOG(enLogItemManagement, enLogModeError,
           QStringLiteral("Szenario: %1 Fehler in der Szenario-Definition. R\u00fcckgabewert %2 unbekannt")
               .arg(name)
               .arg(result));
}

}
