#ifndef LUMNGSCENARIO_H
#define LUMNGSCENARIO_H

#include <QEvent>
#include <QList>
#include <QMap>
#include <QString>

#include "ipc/events/LuEvent.h"
#include "util/LuBasicTypes.h"
#include "util/LuLog.h"

// Result of a scenario action. The same type the key event assistant's actions return.
typedef int returntyp_t;

// The two results a scenario definition may give; every other value is a fault of the table.
enum : returntyp_t {
    enMngNextState = 1,
    enMngStayState = 3,
};

// What the engine does not need to know T for: the trace texts and the report of a step.
namespace LuMngSzenario {
QMap<int, QString> eventNames();
QString eventText(const QString& name, const QMap<int, QString>& names, const QEvent* e);
void logNullEvent(const QString& name);
void logMissingState(const QString& name, u8_t state);
void logNextState(const QString& name, u8_t state, int mode);
void logStayState();
void logUnknownResult(const QString& name, returntyp_t result);
}

// A table-driven state machine: per state a list of rows, of which the first one whose
// event type matches the delivered event is run. T is the scenario class itself, so the
// rows can name its actions as member functions.
template <class T> class QLuMngSzenario
{
public:
    typedef returntyp_t (T::*Action_t)(QLuEvent*);

    struct sSzenarioState
    {
        QLuEvent::EventType_e eEventType = QLuEvent::EV_MNG_INIT;
        u8_t u8NextState = 0;
        Action_t pAction = nullptr;
    };

    typedef QList<sSzenarioState> StateRows_t;

    explicit QLuMngSzenario(QString name)
        : m_u8CurrentState(0)
        , m_strName(std::move(name))
    {
        LU_LOGF(enLogItemManagement, enLogModeExtraVerbose, "trace");
        m_EventNames = LuMngSzenario::eventNames();
    }

    virtual ~QLuMngSzenario() = default;

    virtual void CustomEvent(QEvent* e)
    {
        if (!e) {
            LuMngSzenario::logNullEvent(m_strName);
            return;
        }
        LU_LOG(enLogItemManagement, enLogModeVerbose, eventText(e));
        if (m_u8CurrentState >= m_StateTable.size()) {
            LuMngSzenario::logMissingState(m_strName, m_u8CurrentState);
            e->accept();
            return;
        }
        if (auto* pEvent = dynamic_cast<QLuEvent*>(e)) {
            for (const sSzenarioState& row : m_StateTable.at(m_u8CurrentState)) {
                if (int(row.eEventType) != int(pEvent->type()))
                    continue;
                runRow(row, pEvent);
                break;
            }
        }
        e->accept();
    }

    virtual StateRows_t& appendState()
    {
        m_StateTable.append(StateRows_t());
        return m_StateTable.last();
    }

    virtual sSzenarioState& appendRow(StateRows_t& rows)
    {
        rows.append(sSzenarioState());
        return rows.last();
    }

    QString eventText(const QEvent* e) const { return LuMngSzenario::eventText(m_strName, m_EventNames, e); }

    u8_t u8GetCurrentState() const { return m_u8CurrentState; }
    const QString& strGetName() const { return m_strName; }

protected:
    // One row in one call, for the tables that list their rows line by line.
    void addRow(StateRows_t& rows, QLuEvent::EventType_e type, Action_t pAction, u8_t nextState)
    {
        sSzenarioState& row = appendRow(rows);
        row.eEventType = type;
        row.u8NextState = nextState;
        row.pAction = pAction;
    }

private:
    void runRow(const sSzenarioState& row, QLuEvent* pEvent)
    {
        if (!row.pAction) {
            m_u8CurrentState = row.u8NextState;
            LuMngSzenario::logNextState(m_strName, m_u8CurrentState, enLogModeExtraVerbose);
            return;
        }
        const returntyp_t result = (static_cast<T*>(this)->*row.pAction)(pEvent);
        if (result == enMngNextState) {
            m_u8CurrentState = row.u8NextState;
            LuMngSzenario::logNextState(m_strName, m_u8CurrentState, enLogModeVerbose);
        } else if (result == enMngStayState) {
            LuMngSzenario::logStayState();
        } else {
            LuMngSzenario::logUnknownResult(m_strName, result);
        }
    }

    QList<StateRows_t> m_StateTable;
    u8_t m_u8CurrentState;
    QString m_strName;
    QMap<int, QString> m_EventNames;
};

#endif
