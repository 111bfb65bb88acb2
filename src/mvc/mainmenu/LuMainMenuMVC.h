#ifndef LUMAINMENUMVC_H
#define LUMAINMENUMVC_H

#include "mvc/list/LuListMenuModel.h"

class QLuModelHandler;

// Controller of the circle main menu. A turn rotates the circle by one entry, with
// wrap-around, and gives the focus to the new entry; the circle view animates the turn and
// keeps the model handler busy meanwhile, so that further turns wait for it.
class QLuMainMenuController : public QLuListMenuController
{
    Q_OBJECT
public:
    QLuMainMenuController();
    ~QLuMainMenuController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    void doCommand(int command) override;
    void doInit() override;
    void attachView(enView_t id) override;
    void detachView(QLuBasicView* pView) override;
    enView_t enGetView() const override;
    enView_t enGetSecondView() const override;
    void setState(int key) override;

    bool boLastTurnLeft() const { return m_boLastTurnLeft; }
    // The entries the circle shows and the knob reaches: the first nine.
    int iReachableEntries() const;

private:
    void rotate(int direction);
    void refocusSelectedEntry();
    void notifySelectedView(int command);

    bool m_boLastTurnLeft;
};

// The main menu, top of the menu tree: a list of the circle type whose entries are the
// lists of the first level. There is exactly one; its GUI id is the value of system key 32002.
class QLuMainMenuModel : public QLuListMenuModel
{
    Q_OBJECT
public:
    QLuMainMenuModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel);
    ~QLuMainMenuModel() override;

    // The creator of the list factory for the circle type; never null.
    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    // The model handler's own main menu, from a circle block in German (Germany) on the
    // local channel, titled by the handler's text of titleKey.
    static QLuMainMenuModel* pCreateStd(GuiId_t guiId, int titleKey);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enModelKind_t enGetModelKind() const override;
    void doInit() override;
    void doCheckConfig() override;
    const bool* pGetFeatureTable() const override;

private:
    QLuMainMenuController m_controller;
    // The system language adopted at initialisation by a main menu whose block names none.
    QString m_strAdoptedLanguage;
};

#endif
