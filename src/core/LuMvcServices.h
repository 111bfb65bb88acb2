#ifndef LUMVCSERVICES_H
#define LUMVCSERVICES_H

#include "core/LuMvcTypes.h"

class QLuBasicModel;
class QLuBasicController;
class QLuBasicView;

// What models and controllers need of the model handler and the view handler.
// The application core installs it; without it every caller logs and does nothing.
class QLuMvcServices
{
public:
    virtual ~QLuMvcServices() = default;

    static QLuMvcServices* pGet();
    static void set(QLuMvcServices* pServices);

    // Model handler.
    virtual QLuBasicModel* pGetSystemModel() = 0;
    virtual bool boIsChannelUsed(u16_t channel) = 0;
    virtual void setFocus(QLuBasicModel* pModel, bool flag) = 0;
    virtual void focusHome(bool flag1, bool flag2) = 0;
    // 13: the status line model.
    virtual QLuBasicModel* pGetSpecialModel(int which) = 0;
    // The list type of a list menu model (3: direct list), -1 for any other model.
    virtual int iGetListType(const QLuBasicModel* pModel) = 0;

    // View handler and views.
    virtual void linkAndShow(QLuBasicController* pController, enView_t id) = 0;
    virtual QLuBasicView* pGetView(enView_t id) = 0;
    // The view's setController: a view that takes a controller first detaches the previous one.
    virtual void setViewController(QLuBasicView* pView, QLuBasicController* pController) = 0;
    virtual void updateViewData(QLuBasicView* pView, int number) = 0;
};

// The model handler's system model, null while none exists.
QLuBasicModel* pGetSystemModel();

#endif
