#ifndef LUBASICSUBCONTROLLER_H
#define LUBASICSUBCONTROLLER_H

#include <QVariant>

#include "core/LuMvcTypes.h"
#include "core/LuObject.h"

class QLuBasicController;
class QLuBasicModel;
class QLuEvent;

// A dialog page or picker of a controller. Its QObject parent is its master
// controller, which registers it under a key and activates at most one at a time.
// A page reads and writes the master's data only through the master's key protocol.
class QLuBasicSubController : public QLuObject
{
    Q_OBJECT
public:
    enum { cNoSubController = -1 };

    // parentKey: the key of the page to return to when this one is left, -1 for none.
    // valueKey: the master's key that answers this page's name (its default title), -1 for none.
    QLuBasicSubController(QObject* master, int parentKey, int valueKey);
    ~QLuBasicSubController() override;

    virtual bool doCustomLuEvent(QLuEvent* pEvent);
    // Through the master: the page's own answers count only while it is the active page.
    virtual QVariant& value(int key, QVariant& v, Selector_t sel, bool warn) const;
    virtual QVariant& doValue(int key, QVariant& v, Selector_t sel) const;
    virtual QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const;
    // Convenience form with the warning on.
    QVariant value(int key, Selector_t sel) const;
    virtual bool doSetVal(int key, const QVariant& v, Selector_t sel);
    virtual bool doSetValChain(int key, const QVariant& v, Selector_t sel);
    virtual void doInit();
    virtual void doUpdate();
    virtual void doPreRun();
    virtual void reset();
    virtual enView_t enGetView() const = 0;
    virtual bool boIsSubState() const;
    virtual void activate();
    virtual void deactivate();
    virtual void deactivateForRestart();
    virtual void resume();

    QLuBasicController* pGetMaster() const;
    QLuBasicModel* pGetModel() const;
    QLuBasicSubController* pGetParentSubController() const;
    // The parent key, not the key under which the page is registered.
    int getKey() const { return m_iParentKey; }
    int iGetValueKey() const { return m_iValueKey; }
    // view enViewOwn: the view attached to the master; data -1 repaints everything.
    void updateView(int data, enView_t view) const;

private:
    const int m_iParentKey;
    const int m_iValueKey;
};

#endif
