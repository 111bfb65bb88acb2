/*
 * Declares the controller side of the value protocol, event routing and sub-controller switching.
 * Callers enter through value, setVal and customLuEvent; the do... methods and their Chain
 * variants are the points where derived classes add answers. The model and the controller hold
 * plain pointers to each other, set up by the constructor or by the model's setController.
 */
#ifndef LUBASICCONTROLLER_H
#define LUBASICCONTROLLER_H

#include <QMap>
#include <QVariant>

#include "core/LuDptLinks.h"
#include "core/LuMvcTypes.h"
#include "core/LuObject.h"

class QLuBasicModel;
class QLuBasicSubController;
class QLuBasicView;
class QLuEvent;

// Base of every function's controller: input handling, sub-controllers, view linking
// and the controller side of the value protocol. Constructed as a member of its model
// with the model as QObject parent; a concrete class implements enGetView and setState.
class QLuBasicController : public QLuObject, public QLuDptSubscriber
{
    Q_OBJECT
public:
    // Stands for no sub-controller in keys and results alike, so it can't be registered as a key.
    enum { cNoSubController = -1 };

    explicit QLuBasicController(QObject* parent);
    ~QLuBasicController() override;

    virtual bool doCustomLuEvent(QLuEvent* pEvent);
    virtual QVariant& value(int key, QVariant& v, Selector_t sel, bool warn) const;
    // True means taken; the value itself is not checked here.
    virtual bool setVal(int key, const QVariant& v, Selector_t sel, bool warn);
    virtual QVariant& doValue(int key, QVariant& v, Selector_t sel) const;
    virtual bool doSetVal(int key, const QVariant& v, Selector_t sel);
    virtual QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const;
    // Returns a reference to one shared variable: convert it before calling again.
    virtual QVariant& valueOf(int key, Selector_t sel) const;
    virtual bool doSetValChain(int key, const QVariant& v, Selector_t sel);
    virtual QVariant& doValuePreSub(int key, QVariant& v, Selector_t sel) const;
    virtual QVariant& doValuePreSubChain(int key, QVariant& v, Selector_t sel) const;
    virtual void doCommand(int command);
    void updatedDataByModel(int key) override;
    virtual void doInit();
    virtual void doReInit();
    virtual void doPreRun();
    virtual void attachView(enView_t id);
    virtual void detachView(QLuBasicView* pView);
    virtual enView_t enGetView() const = 0;
    virtual enView_t enGetSecondView() const;
    virtual void resetOnEntry();
    virtual void SetFocus(bool flag, QLuBasicModel* pFrom);
    virtual void ClearFocus(QLuBasicModel* pTo);
    virtual void SuspendFocus();
    virtual void ResumeFocus();
    virtual bool boIsInSubState() const;
    virtual int iGetGeometryChoice(enView_t id) const;
    // With resume set the sub-controller continues through resume(), otherwise it starts through
    // activate().
    virtual bool activateSubController(int key, bool resume);
    virtual void subControllerDeactivated(QLuBasicSubController* pSub);
    virtual void noSubControllerActive();
    virtual void initSubControllers();
    virtual void notifySubControllers();
    virtual void preRunSubControllers();
    virtual void setState(int key) = 0;
    virtual void TimeChanged(int change);

    bool customLuEvent(QLuEvent* pEvent);

    // Called by the model's setController, which keeps both pointers in step.
    void setModel(QLuBasicModel* pModel) { m_pModel = pModel; }
    QLuBasicModel* pGetModel() const { return m_pModel; }
    void setView(QLuBasicView* pView) { m_pView = pView; }
    QLuBasicView* pGetView() const { return m_pView; }
    QLuBasicSubController* pGetActiveSubController() const { return m_pActiveSub; }
    QLuBasicModel* pGetParentModel() const;
    QLuBasicController* pGetParentController() const;

    bool registerSubController(int key, QLuBasicSubController* pSub);
    QLuBasicSubController* pGetSubController(int key, bool warn) const;
    int iGetActiveSubControllerKey() const;
    int iGetSubControllerKey(const QLuBasicSubController* pSub) const;
    int iGetActiveSubControllerId() const;
    enView_t enGetActiveView() const;
    // Returns the key gone back to, or cNoSubController.
    int resumeSubController();
    // id enViewOwn: this controller's own view.
    void updateViewData(int number, enView_t id);

private:
    void linkAndShowActiveView();

    // Not owned; null while no view is linked.
    QLuBasicView* m_pView;
    QLuBasicModel* m_pModel;
    // Owned: the destructor deletes the entries. Registration refuses null pointers and duplicate
    // keys.
    QMap<int, QLuBasicSubController*> m_subControllers;
    // Null or one of the entries of m_subControllers, so it needs no delete of its own.
    QLuBasicSubController* m_pActiveSub;
};

#endif
