#ifndef LUBASICSUBCONTROLLER_H
#define LUBASICSUBCONTROLLER_H

#include <QVariant>

#include "LuMvcTypes.h"
#include "LuObject.h"

class QLuEvent;

// A dialog page or picker of a controller. Its QObject parent is its master
// controller, which registers it under a key and activates at most one at a time.
class QLuBasicSubController : public QLuObject
{
    Q_OBJECT
public:
    // parentKey: the key of the sub-controller to return to when this one is left, -1 for none.
    QLuBasicSubController(QObject* master, int parentKey);
    ~QLuBasicSubController() override;

    int getKey() const { return m_iParentKey; }

    virtual bool doCustomLuEvent(QLuEvent* pEvent);
    virtual QVariant& doValue(int key, QVariant& v, Selector_t sel) const;
    virtual QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const;
    virtual bool doSetVal(int key, const QVariant& v, Selector_t sel);
    virtual bool doSetValChain(int key, const QVariant& v, Selector_t sel);
    virtual void doInit();
    virtual void doUpdate();
    virtual void doPreRun();
    virtual enView_t enGetView() const = 0;
    virtual bool boIsInSubState() const;
    virtual void activate();
    virtual void deactivate();
    virtual void deactivateForRestart();
    virtual void resume();

private:
    const int m_iParentKey;
};

#endif
