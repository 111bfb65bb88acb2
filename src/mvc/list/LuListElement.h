#ifndef LULISTELEMENT_H
#define LULISTELEMENT_H

#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuBasicModel.h"

// Common base of list entries and of the list models: it knows which child a knob release
// enters (the one at the position its controller answers for key 18066).
class QLuListModel : public QLuBasicModel
{
    Q_OBJECT
public:
    QLuListModel(QObject* parent, const QByteArray& config, u16_t channel);

    QLuBasicModel* pGetCurrentChild() const override;
};

// Base of the model of every function screen that stands in a list. A function screen keeps
// its identity fields (function code, GUI id, parent GUI id, position) itself.
class QLuListElementModel : public QLuListModel
{
    Q_OBJECT
public:
    QLuListElementModel(QObject* parent, const QByteArray& config, u16_t channel);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enModelKind_t enGetModelKind() const override;
    const bool* pGetFeatureTable() const override;

protected:
    // A one-of-n list hands any cursor position, also one beyond a short or empty list; a
    // position outside the count gets a warning instead of reaching the bus.
    bool boChoiceInRange(const QVariant& position, int count) const;
};

// Base of the controller of every function screen; its parent is the function's model.
class QLuListElementController : public QLuBasicController
{
    Q_OBJECT
public:
    explicit QLuListElementController(QObject* parent);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    void attachView(enView_t id) override;
};

#endif
