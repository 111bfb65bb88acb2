#ifndef LUVIEWHANDLER_H
#define LUVIEWHANDLER_H

#include <QList>
#include <QMap>
#include <QRect>

#include "mvc/view/LuBasicView.h"

class QLuBasicController;
class QLuStackedView;

// The registry of every shared view: each view, stack and helper area is made once in
// one fixed widget tree under the root window and registered under its number. A
// controller that takes the focus is linked with the registered view of its kind, which is
// brought to the front of every stack around it. The handler is a view only to ask system
// keys like one; it is never shown and never part of the tree. It does not own the views:
// they belong to the widget tree under the root window.
class QLuViewHandler : public QLuBasicView, public QLuViewHandlerInstance
{
    Q_OBJECT
public:
    // The ViewHandler group, fields named like the keys; lengths in pixels at stretch 1.
    struct sStaticConfig_t
    {
        u16_t u16WindowSize_x;
        u16_t u16WindowSize_y;
        u16_t u16StatusLineHeight;
        u16_t u16TitleLineHeight;
        u16_t u16MainSelectedHeight;
        QRect geomList2Scroll;
        QRect geomList3Scroll;
        QRect geomList2NoScroll;
        QRect geomList3NoScroll;
        QRect geomDialog;
        QRect geomMessage;
        bool bQtopiaView;
    };

    // Geometry choices of the list stack 20.
    enum : int {
        cGeomList2Scroll = 20100,
        cGeomList3Scroll = 20101,
        cGeomList2NoScroll = 20102,
        cGeomList3NoScroll = 20103
    };

    // The numbers of the tree that are no view of a controller's own kind.
    static constexpr enView_t enViewTopStack = enView_t(2);
    static constexpr enView_t enViewStandby = enView_t(3);
    static constexpr enView_t enViewMainStack = enView_t(7);
    static constexpr enView_t enViewFunctionStack = enView_t(10);
    static constexpr enView_t enViewMessageStack = enView_t(11);
    static constexpr enView_t enViewDialogStack = enView_t(27);
    // Numbers from here on are generated for the helper areas.
    static constexpr i32_t cLastFixedViewId = 1024;

    explicit QLuViewHandler(QWidget* parent);
    ~QLuViewHandler() override;

    enView_t enGetView() const override;
    const char* pszGetViewName() const override;
    void doPaint() override;

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_sStaticConfig; }

    void createViews();
    bool registerView(enView_t id, QWidget* pWidget, enView_t parent);
    // The view a function family registered for id, null when no family did.
    QWidget* pCreateFamilyView(enView_t id, QWidget* pParent);
    void registerFamilyView(enView_t id, QWidget* pParent, enView_t parent);
    enView_t registerHelperView(QWidget* pWidget, enView_t parent);

    QWidget* pGetWidget(enView_t id) const;
    QLuBasicView* pGetView(enView_t id) const override;
    QLuStackedView* pGetStack(enView_t id) const;
    const QMap<enView_t, QWidget*>& views() const { return m_ViewMap; }
    enView_t enGetFocusView() const { return m_enFocusView; }

    using QLuBasicView::boHasGeometryChoices;
    using QLuBasicView::setGeometryChoice;
    void setGeometryChoice(enView_t id, int iChoice);
    bool boHasGeometryChoices(enView_t id) const;

    void resetViews();
    bool link(QLuBasicController* pController, enView_t id);
    void setFocus(enView_t id);
    bool linkAndShow(QLuBasicController* pController, enView_t id);
    enView_t enNewViewId();

private:
    void insertIntoParent(QWidget* pWidget, enView_t parent);
    // Sets and logs a geometry that the tree fixes.
    static void placeView(QWidget* pWidget, enView_t id, const QRect& rect);
    static void logGeometry(const QWidget* pWidget, enView_t id);
    // The widget and its parents, the top first; empty without a widget.
    static QList<QWidget*> pathFromTop(QWidget* pWidget);

    static sStaticConfig_t s_sStaticConfig;
    static const sStaticConfig_t s_sStaticConfigDefault;
    static bool s_boConfigRead;

    QMap<enView_t, QWidget*> m_ViewMap;
    enView_t m_enFocusView;
    i32_t m_i32LastViewId;
};

// The one view handler, null before its constructor and after its destructor.
QLuViewHandler* pGetViewHandler();

#endif
