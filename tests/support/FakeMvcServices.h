#ifndef FAKEMVCSERVICES_H
#define FAKEMVCSERVICES_H

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>

#include "core/LuMvcServices.h"
#include "util/LuSystemValue.h"

// Stands in for the model handler and the view handler. Installs itself on
// construction and removes itself on destruction. Views are opaque handles
// (never dereferenced) made by view(); registerView makes pGetView find one.
// System keys are answered by m_pSystemModel, or by the source installed before while
// it has none.
class FakeMvcServices : public QLuMvcServices, public QLuSystemValueSource
{
public:
    FakeMvcServices();
    ~FakeMvcServices() override;

    QLuBasicModel* pGetSystemModel() override { return m_pSystemModel; }
    void systemValue(int key, QVariant& v, int selector) override;
    bool boIsChannelUsed(u16_t channel) override { return m_usedChannels.contains(channel); }
    // Moves the focus the way the model handler does, focus notifications included.
    void setFocus(QLuBasicModel* pModel, bool flag) override;
    void focusHome(bool flag1, bool flag2) override;
    QLuBasicModel* pGetSpecialModel(int which) override { return m_specialModels.value(which, nullptr); }
    int iGetListType(const QLuBasicModel* pModel) override { return m_listTypes.value(pModel, -1); }

    void linkAndShow(QLuBasicController* pController, enView_t id) override;
    QLuBasicView* pGetView(enView_t id) override { return m_views.value(id, nullptr); }
    void setViewController(QLuBasicView* pView, QLuBasicController* pController) override;
    void updateViewData(QLuBasicView* pView, int number) override { m_updates.append({pView, number}); }

    // The model handler's resumeFocus: suspend the focused model, resume pModel.
    void resumeFocus(QLuBasicModel* pModel);

    static QLuBasicView* view(int id);
    void registerView(int id) { m_views.insert(enView_t(id), view(id)); }
    QLuBasicController* controllerOf(QLuBasicView* pView) const { return m_viewControllers.value(pView, nullptr); }

    QLuBasicModel* m_pSystemModel = nullptr;
    QLuBasicModel* m_pFocus = nullptr;
    QSet<u16_t> m_usedChannels;
    QHash<int, QLuBasicModel*> m_specialModels;
    QHash<const QLuBasicModel*, int> m_listTypes;
    QHash<enView_t, QLuBasicView*> m_views;
    QHash<QLuBasicView*, QLuBasicController*> m_viewControllers;
    QList<QPair<QLuBasicController*, enView_t>> m_linkAndShow;
    QList<QPair<QLuBasicView*, int>> m_updates;
    QList<QPair<bool, bool>> m_focusHome;

private:
    QLuSystemValueSource* m_pPreviousSource = nullptr;
};

#endif
