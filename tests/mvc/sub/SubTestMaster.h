/*
 * Gives page tests a complete surrounding without real services: a SubTestFixture holds the fake
 * services, the fake system model and a small model with its controller. A test registers its
 * pages at master(), fills the controller's value tables, feeds events in with send() and then
 * compares what was recorded. Reads are served from the tables, while writes are only recorded and
 * never change a table.
 */
#ifndef SUBTESTMASTER_H
#define SUBTESTMASTER_H

// A function screen stand-in that owns the pages under test: it answers value keys
// from tables, takes every write and records writes, states, leavings and the
// events that reach it, in one trace.

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuBasicModel.h"
#include "mvc/basic/LuBasicSubController.h"
#include "support/FakeMvcServices.h"
#include "support/FakeSystemModel.h"

// Member order matters: doSetValChain() fills this from a plain {key, v, sel} list.
struct SubTestWrite
{
    int key;
    QVariant value;
    int sel;
};

class SubTestController : public QLuBasicController
{
    Q_OBJECT
public:
    explicit SubTestController(QObject* parent)
        : QLuBasicController(parent)
    { }

    enView_t enGetView() const override { return enView_t(21); }
    void setState(int key) override
    {
        m_states << key;
        m_trace << QStringLiteral("state %1").arg(key);
    }
    void noSubControllerActive() override { m_trace << QStringLiteral("none active"); }
    // Claims whatever arrives here as handled. The type goes to m_events only, so comparisons of
    // m_trace do not see events.
    bool doCustomLuEvent(QLuEvent* pEvent) override
    {
        m_events << int(pEvent->type());
        return true;
    }
    // An entry for key and selector wins over one for the key alone; only when both are absent is
    // the base class asked. An m_values entry therefore answers for every selector.
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        const QPair<int, int> keySel(key, sel);
        if (m_selValues.contains(keySel))
            v = m_selValues.value(keySel);
        else if (m_values.contains(key))
            v = m_values.value(key);
        else
            QLuBasicController::doValueChain(key, v, sel);
        return v;
    }
    // The value is not stored in m_values, so a later read of the same key still gets the table's
    // answer.
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override
    {
        m_writes.append({key, v, sel});
        // Bytes as numbers, not as characters.
        const QString text = v.typeId() == QMetaType::UChar ? QString::number(v.toUInt()) : v.toString();
        m_trace << QStringLiteral("set %1=%2 (%3)").arg(key).arg(text).arg(sel);
        return true;
    }

    // The writes of one key in their order.
    QList<SubTestWrite> writesOf(int key) const
    {
        QList<SubTestWrite> result;
        for (const SubTestWrite& w : m_writes) {
            if (w.key == key)
                result.append(w);
        }
        return result;
    }

    QHash<int, QVariant> m_values;
    QHash<QPair<int, int>, QVariant> m_selValues;
    QList<SubTestWrite> m_writes;
    QList<int> m_states;
    QList<int> m_events;
    QStringList m_trace;
};

class SubTestModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    SubTestModel()
        : QLuBasicLocalModel(nullptr, 100, 0, 1)
        , m_controller(this)
    {
        // The member controller exists only once the base constructor is done, so it is attached
        // here.
        setController(&m_controller);
    }
    enModelKind_t enGetModelKind() const override { return enModelKindListElement; }
    // The table is static because the caller gets a bare pointer to it.
    const bool* pGetFeatureTable() const override
    {
        static const bool table[enFeatureCount] = {true, false, false, true, false, false, false, false};
        return table;
    }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        if (m_values.contains(key))
            v = m_values.value(key);
        else
            QLuBasicLocalModel::doValueChain(key, v, sel);
        return v;
    }

    // Held by value although its parent is this model: as a member it is destroyed before the
    // QObject base deletes its children.
    SubTestController m_controller;
    QHash<int, QVariant> m_values;
};

// Services, system model and the model with its controller, in the order they need each other.
struct SubTestFixture
{
    SubTestFixture()
    {
        services.m_pSystemModel = &system;
        services.registerView(enViewTitleLine);
    }
    SubTestController& master() { return model.m_controller; }
    // The event lives on the stack and is valid only during this direct call.
    bool send(QLuEvent::EventType_e type)
    {
        QLuEvent event(type);
        return master().customLuEvent(&event);
    }
    // The number of title line refreshes so far.
    int titleRefreshes() const
    {
        int n = 0;
        for (const auto& update : services.m_updates) {
            if (update.first == FakeMvcServices::view(enViewTitleLine) && update.second == 100)
                ++n;
        }
        return n;
    }

    // Destruction runs backwards through these members, so the model and its controller go before
    // the services and the system model.
    FakeMvcServices services;
    FakeSystemModel system;
    SubTestModel model;
};

#endif
