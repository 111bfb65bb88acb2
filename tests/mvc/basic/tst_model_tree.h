/*
 * The classes override the virtual hooks of the basic MVC classes so that value requests, writes
 * and lifecycle calls append a line to the list behind trace(), while the answers come from public
 * tables a test fills beforehand. A tree model owns its controller and registers it on
 * construction, so a request can be followed from model to controller or sub-controller by reading
 * the lines in order. The lines begin with the object name, or with "sys" for the system model.
 * The list is shared by the whole process and nothing here empties it, so a test has to clear it
 * before comparing.
 */
#ifndef TST_MODEL_TREE_H
#define TST_MODEL_TREE_H

// A small model tree for the model and controller tests: a main-menu stand-in,
// a generic list, element models with controllers, a system model and a
// sub-controller. Every object writes what happens to it into one trace.

#include <QHash>
#include <QStringList>

#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuBasicModel.h"
#include "mvc/basic/LuBasicSubController.h"

// An inline function has one static list for the whole program, created on the first call. The
// reference lets a test clear the list as well as read it.
inline QStringList& trace()
{
    static QStringList s_trace;
    return s_trace;
}

class TestController : public QLuBasicController
{
    Q_OBJECT
public:
    TestController(QObject* parent, enView_t view)
        : QLuBasicController(parent)
        , m_view(view)
    { }
    enView_t enGetView() const override { return m_view; }
    void setState(int key) override { trace() << QStringLiteral("%1 state %2").arg(objectName()).arg(key); }
    // Writes no trace line, so the trace does not show that this hook was asked. An unlisted key
    // leaves v as it came in.
    QVariant& doValuePreSubChain(int key, QVariant& v, Selector_t) const override
    {
        if (m_preSub.contains(key))
            v = m_preSub.value(key);
        return v;
    }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        trace() << QStringLiteral("%1 value %2").arg(objectName()).arg(key);
        // A table entry wins over the base class, which is asked only for a key that is missing
        // from the table.
        if (m_values.contains(key))
            v = m_values.value(key);
        else
            QLuBasicController::doValueChain(key, v, sel);
        // Asks for the same key again from inside its own answer. The innermost request that gets
        // nothing back yields 1 and each level around it adds one, so three nested entries give 3.
        // Nothing here ends the nesting; value() has to refuse at some depth.
        if (key == m_recursiveKey && !v.isValid()) {
            QVariant inner;
            value(key, inner, sel, false);
            v = inner.isValid() ? inner.toInt() + 1 : 1;
        }
        return v;
    }
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override
    {
        trace() << QStringLiteral("%1 set %2=%3").arg(objectName()).arg(key).arg(v.toString());
        if (key == m_recursiveSetKey) {
            // The value counts the nesting level of the write.
            m_iDeepestSet = qMax(m_iDeepestSet, v.toInt());
            // Starting with 1, three nested entries leave 3 in m_iDeepestSet. The inner result is
            // ignored and the outer write reports success; as with reading, only setVal() can stop
            // the nesting.
            setVal(key, v.toInt() + 1, sel, false);
            return true;
        }
        // Accepting a write does not store the value, so later reads still answer from m_values.
        return m_takes.contains(key);
    }
    int iGetGeometryChoice(enView_t id) const override
    {
        // A negative value means "not set"; 0 is a real choice and overrides the base class.
        return m_geometry >= 0 ? m_geometry : QLuBasicController::iGetGeometryChoice(id);
    }
    void resetOnEntry() override { trace() << QStringLiteral("%1 resetOnEntry").arg(objectName()); }
    void doPreRun() override { trace() << QStringLiteral("%1 doPreRun").arg(objectName()); }

    enView_t m_view;
    QHash<int, QVariant> m_preSub;
    QHash<int, QVariant> m_values;
    QList<int> m_takes;
    int m_recursiveKey = -1;
    int m_recursiveSetKey = -1;
    int m_iDeepestSet = 0;
    int m_geometry = -1;
};

class TestSub : public QLuBasicSubController
{
    Q_OBJECT
public:
    TestSub(QObject* master, int parentKey, const QString& name, enView_t view = enView_t(30))
        : QLuBasicSubController(master, parentKey, -1)
        , m_view(view)
    {
        // Trace lines identify objects by this name alone, so two sub-controllers in one test need
        // different names.
        setObjectName(name);
    }
    enView_t enGetView() const override { return m_view; }
    // Unlike TestController there is no fallback to the base class: an unlisted key returns v
    // unchanged.
    QVariant& doValueChain(int key, QVariant& v, Selector_t) const override
    {
        trace() << QStringLiteral("%1 value %2").arg(objectName()).arg(key);
        if (m_values.contains(key))
            v = m_values.value(key);
        return v;
    }
    bool doSetValChain(int key, const QVariant& v, Selector_t) override
    {
        trace() << QStringLiteral("%1 set %2=%3").arg(objectName()).arg(key).arg(v.toString());
        return m_takes.contains(key);
    }
    // The lifecycle overrides replace the base behaviour instead of extending it; they do nothing
    // but record the call.
    void activate() override { trace() << objectName() + QStringLiteral(" activate"); }
    void deactivate() override { trace() << objectName() + QStringLiteral(" deactivate"); }
    void deactivateForRestart() override { trace() << objectName() + QStringLiteral(" deactivateForRestart"); }
    void resume() override { trace() << objectName() + QStringLiteral(" resume"); }
    void doPreRun() override { trace() << objectName() + QStringLiteral(" doPreRun"); }

    enView_t m_view;
    QHash<int, QVariant> m_values;
    QList<int> m_takes;
};

// Feature rows: Focus, PrimaryFunction, Childs, Parent, Freigabe, PinCode, Persistent, spare.
template <int Kind, bool F0, bool F1, bool F2, bool F3, bool F4, bool F5> class TreeModel : public QLuBasicLocalModel
{
public:
    TreeModel(GuiId_t id, GuiId_t parentId, u8_t pos, const QString& name, enView_t view = enView_t(21))
        : QLuBasicLocalModel(nullptr, id, parentId, pos)
        , m_controller(this, view)
    {
        setObjectName(name);
        m_controller.setObjectName(name + QStringLiteral("Ctrl"));
        setController(&m_controller);
    }
    enModelKind_t enGetModelKind() const override { return enModelKind_t(Kind); }
    const bool* pGetFeatureTable() const override
    {
        // Each instantiation has its own static table, so the returned pointer stays valid and
        // models of different kinds do not share a row.
        static const bool table[enFeatureCount] = {F0, F1, F2, F3, F4, F5, false, true};
        return table;
    }
    QLuBasicModel* pGetCurrentChild() const override { return m_pCurrent; }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        trace() << QStringLiteral("%1 value %2").arg(objectName()).arg(key);
        if (m_values.contains(key))
            v = m_values.value(key);
        else
            QLuBasicLocalModel::doValueChain(key, v, sel);
        // Same counting as in TestController but with the model's own keys, so the nesting can be
        // provoked in the model and in its controller separately.
        if (key == m_recursiveKey && !v.isValid()) {
            QVariant inner;
            value(key, inner, sel, false);
            v = inner.isValid() ? inner.toInt() + 1 : 1;
        }
        return v;
    }
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override
    {
        trace() << QStringLiteral("%1 set %2=%3").arg(objectName()).arg(key).arg(v.toString());
        if (key == m_recursiveSetKey) {
            m_iDeepestSet = qMax(m_iDeepestSet, v.toInt());
            setVal(key, v.toInt() + 1, sel, false);
            return true;
        }
        return m_takes.contains(key);
    }
    void doPreRun() override { trace() << objectName() + QStringLiteral(" doPreRun"); }
    bool boIsPinProtected() const override { return m_boPin; }
    u8_t u8GetColorScheme() const override { return m_u8Scheme; }

    // As a member the controller is destroyed before the model's QObject base, so the base never
    // gets to delete it as a child.
    TestController m_controller;
    QLuBasicModel* m_pCurrent = nullptr;
    QHash<int, QVariant> m_values;
    QList<int> m_takes;
    int m_recursiveKey = -1;
    int m_recursiveSetKey = -1;
    int m_iDeepestSet = 0;
    bool m_boPin = false;
    u8_t m_u8Scheme = 0;
};

// moc cannot process class templates, so Q_OBJECT sits in these concrete subclasses. They inherit
// the constructor together with its default view.
class MainMenuModel : public TreeModel<1, false, false, true, false, false, true>
{
    Q_OBJECT
public:
    using TreeModel::TreeModel;
};

class ListModel : public TreeModel<2, true, false, true, true, false, true>
{
    Q_OBJECT
public:
    using TreeModel::TreeModel;
};

class ElementModel : public TreeModel<5, true, false, false, true, true, false>
{
    Q_OBJECT
public:
    using TreeModel::TreeModel;
};

class NoFocusElement : public TreeModel<5, false, false, false, true, false, false>
{
    Q_OBJECT
public:
    using TreeModel::TreeModel;
};

// Answers system keys from a table and records how it was asked.
class SysModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    SysModel()
        : QLuBasicLocalModel(nullptr, 1, 0, 0)
    { }
    enModelKind_t enGetModelKind() const override { return enModelKindSystem; }
    const bool* pGetFeatureTable() const override
    {
        static const bool table[enFeatureCount] = {true, false, false, false, false, false, true, false};
        return table;
    }
    // Overrides the entry point itself, not the chain hook, so no base lookup takes place. An
    // unknown key overwrites v with an invalid QVariant.
    QVariant& value(int key, QVariant& v, Selector_t, bool warn) const override
    {
        trace() << QStringLiteral("sys value %1 warn %2").arg(key).arg(warn);
        v = m_values.value(key);
        return v;
    }
    bool setVal(int key, const QVariant& v, Selector_t, bool warn) override
    {
        // Reports success for any key but leaves m_values alone, so a write is visible only in the
        // trace.
        trace() << QStringLiteral("sys set %1=%2 warn %3").arg(key).arg(v.toString()).arg(warn);
        return true;
    }
    QHash<int, QVariant> m_values;
};

#endif
