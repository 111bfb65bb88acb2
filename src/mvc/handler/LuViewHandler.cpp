/*
 * Builds the window's tree of views and stacks, keeps the map from view id to widget, and brings a
 * view to the front with its controller linked. createViews() has to run before link(), setFocus()
 * and the look-ups find anything, and it creates parents before children because each insertion
 * looks its parent up in the map. linkAndShow() is the full path: it moves the focus, which
 * unlinks the branch being left, then links the controller and refreshes the view. The sizes are
 * static settings, read once and multiplied by the stretch factor while the tree is built.
 */
#include "mvc/handler/LuViewHandler.h"

#include <QSettings>

#include "mvc/basic/LuBasicController.h"
#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/handler/LuHelperView.h"
#include "mvc/handler/LuRootView.h"
#include "mvc/handler/LuStandbyView.h"
#include "mvc/view/LuDimmDlgView.h"
#include "mvc/view/LuGenericFocusDlgView.h"
#include "mvc/view/LuStackedView.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"

namespace {
// GUI thread only, like the handler itself.
QLuViewHandler* s_pViewHandler = nullptr;

QString addressText(const void* p)
{
    // Pads with zeros to at least 8 hex digits, so 0x1a2b becomes "00001a2b"; a longer address is
    // not cut.
    return QStringLiteral("%1").arg(quintptr(p), 8, 16, QLatin1Char('0'));
}

// The name under which the geometry records show a view or a stack.
QString strViewName(const QWidget* pWidget, enView_t id)
{
    if (const QLuBasicView* pView = qobject_cast<const QLuBasicView*>(pWidget))
        return QString::fromLatin1(pView->pszGetViewName());
    return QStringLiteral("Stack[%1]").arg(id);
}
}

QLuViewHandler* pGetViewHandler()
{
    return s_pViewHandler;
}

QLuViewHandler::sStaticConfig_t QLuViewHandler::s_sStaticConfig = {0, 0, 0, 0, 0, {}, {}, {}, {}, {}, {}, false};
// Positional: a field added to or moved within sStaticConfig_t shifts the values here, so both
// have to be changed together.
const QLuViewHandler::sStaticConfig_t QLuViewHandler::s_sStaticConfigDefault = {320,
                                                                                240,
                                                                                22,
                                                                                20,
                                                                                25,
                                                                                QRect(7, 29, 298, 112),
                                                                                QRect(7, 57, 298, 112),
                                                                                QRect(7, 29, 306, 112),
                                                                                QRect(7, 57, 306, 112),
                                                                                QRect(7, 29, 306, 112),
                                                                                QRect(7, 4, 306, 185),
                                                                                true};
bool QLuViewHandler::s_boConfigRead = false;

QLuViewHandler::QLuViewHandler(QWidget* parent)
    : QLuBasicView(parent, Qt::WindowFlags())
    , m_enFocusView(enViewNone)
    , m_i32LastViewId(cLastFixedViewId)
{
    readSettingsOnce();
    // The handler is announced in two places, and a handler created later replaces this one in
    // both. The destructor has to withdraw both.
    s_pViewHandler = this;
    setViewHandlerInstance(this);
}

QLuViewHandler::~QLuViewHandler()
{
    // Only an entry that still names this handler is cleared; if a newer one has taken over,
    // destroying the older leaves the newer reachable.
    if (s_pViewHandler == this)
        s_pViewHandler = nullptr;
    if (pGetViewHandlerInstance() == this)
        setViewHandlerInstance(nullptr);
}

enView_t QLuViewHandler::enGetView() const
{
    return enViewNone;
}

const char* QLuViewHandler::pszGetViewName() const
{
    return "ViewHandler";
}

void QLuViewHandler::doPaint() { }

// ------------------------------------------------------------------ settings

void QLuViewHandler::readSettingsOnce()
{
    if (s_boConfigRead)
        return;
    s_boConfigRead = true;
    // Replaces the all-zero start values before the keys are read; createViews() would otherwise
    // compute an empty window from them.
    s_sStaticConfig = s_sStaticConfigDefault;
    readSettings();
}

void QLuViewHandler::readSettings()
{
    QSettings& s = *pGetIniSettings();
    sStaticConfig_t& c = s_sStaticConfig;
    s.beginGroup(QStringLiteral("ViewHandler"));
    readSetting(s, "u16WindowSize_x", c.u16WindowSize_x);
    readSetting(s, "u16WindowSize_y", c.u16WindowSize_y);
    readSetting(s, "u16StatusLineHeight", c.u16StatusLineHeight);
    readSetting(s, "u16TitleLineHeight", c.u16TitleLineHeight);
    readSetting(s, "u16MainSelectedHeight", c.u16MainSelectedHeight);
    readSetting(s, "geomList2Scroll", c.geomList2Scroll);
    readSetting(s, "geomList3Scroll", c.geomList3Scroll);
    readSetting(s, "geomList2NoScroll", c.geomList2NoScroll);
    readSetting(s, "geomList3NoScroll", c.geomList3NoScroll);
    readSetting(s, "geomDialog", c.geomDialog);
    readSetting(s, "geomMessage", c.geomMessage);
    readSetting(s, "bQtopiaView", c.bQtopiaView);
    s.endGroup();
}

// ------------------------------------------------------------------ view tree

void QLuViewHandler::createViews()
{
    const sStaticConfig_t& c = s_sStaticConfig;
    QVariant stretch;
    // All sizes below are settings times this whole factor. With a window of 320 by 240 and lines
    // of 22 and 20, factor 1 gives F = 240 - 22 - 20 = 198, and factor 2 gives W = 640, H = 480, S
    // = 44, T = 40 and F = 396.
    const int s = value(enSysKeyStretchFactor, stretch, cNoSelector, true).toInt();
    const int W = c.u16WindowSize_x * s;
    const int H = c.u16WindowSize_y * s;
    const int S = c.u16StatusLineHeight * s;
    const int T = c.u16TitleLineHeight * s;
    // The height of the function area below the status and the title line.
    const int F = H - S - T;
    // CustomizeWindowHint turns the default window decorations off, so the second flag decides
    // what is left: no frame at all, or a system menu.
    const Qt::WindowFlags flags =
        Qt::CustomizeWindowHint | (c.bQtopiaView ? Qt::FramelessWindowHint : Qt::WindowSystemMenuHint);

    // Without a Qt parent the root is a window of its own and the first element of the paths that
    // setFocus() compares. The handler is not its parent and so does not delete it.
    QLuRootView* pRoot = new QLuRootView(nullptr, flags);
    pRoot->setFixedSize(W, H);
    logGeometry(pRoot, enViewRoot);
    registerView(enViewRoot, pRoot, enViewNone);

    QLuStackedView* pTopStack = new QLuStackedView(pRoot);
    pTopStack->setFixedSize(pRoot->size());
    logGeometry(pTopStack, enViewTopStack);
    registerView(enViewTopStack, pTopStack, enViewRoot);

    registerView(enViewStandby, new QLuStandbyView(pTopStack), enViewTopStack);
    registerFamilyView(enViewScreenSaverPic, pTopStack, enViewTopStack);
    registerFamilyView(enViewScreenSaverAnalogClock, pTopStack, enViewTopStack);
    registerFamilyView(enViewScreenSaverDigitalClock, pTopStack, enViewTopStack);

    QLuHelperView* pFullView = new QLuHelperView(pTopStack, QStringLiteral("FullView"), false);
    // A helper view has no fixed id. The one returned here is drawn at run time and has to be
    // passed on as the parent of everything that lies inside.
    const enView_t fullView = registerHelperView(pFullView, enViewTopStack);
    // When no maker is registered for the status line it is left out, but the main stack still
    // begins at y = S, so the layout does not move.
    if (QWidget* pStatusLine = pCreateFamilyView(enViewStatusLine, pFullView)) {
        placeView(pStatusLine, enViewStatusLine, QRect(0, 0, W, S));
        registerView(enViewStatusLine, pStatusLine, fullView);
    }

    QLuStackedView* pMainStack = new QLuStackedView(pFullView);
    // The stack is created as a child of FullView already, so insertIntoParent() has nothing to
    // change and the rectangle set here stands. Pages of a stack are resized on insertion instead
    // and need no placeView().
    placeView(pMainStack, enViewMainStack, QRect(0, S, W, H - S));
    registerView(enViewMainStack, pMainStack, fullView);

    QLuHelperView* pFullMsgView = new QLuHelperView(pMainStack, QStringLiteral("FullMsgView"), true);
    const enView_t fullMsgView = registerHelperView(pFullMsgView, enViewMainStack);
    QLuStackedView* pMessageStack = new QLuStackedView(pFullMsgView);
    // The rectangle is relative to FullMsgView, a page of the main stack, so its y counts from
    // below the status line: with a status line of 22, y = 4 lies at 26 in the window.
    placeView(pMessageStack, enViewMessageStack, ScaleRect(c.geomMessage, s, s));
    registerView(enViewMessageStack, pMessageStack, fullMsgView);
    registerFamilyView(enViewMessage, pMessageStack, enViewMessageStack);
    registerFamilyView(enViewPicMessage, pMessageStack, enViewMessageStack);

    QLuHelperView* pTitledView = new QLuHelperView(pMainStack, QStringLiteral("TitledView"), false);
    const enView_t titledView = registerHelperView(pTitledView, enViewMainStack);
    if (QWidget* pTitleLine = pCreateFamilyView(enViewTitleLine, pTitledView)) {
        placeView(pTitleLine, enViewTitleLine, QRect(0, 0, W, T));
        registerView(enViewTitleLine, pTitleLine, titledView);
    }
    QLuStackedView* pFunctionStack = new QLuStackedView(pTitledView);
    // Relative to TitledView: with lines of 22 and 20 the function area begins at y = 42 of the
    // window and reaches down to its lower edge.
    placeView(pFunctionStack, enViewFunctionStack, QRect(0, T, W, F));
    registerView(enViewFunctionStack, pFunctionStack, titledView);
    registerFamilyView(enViewVersionList, pFunctionStack, enViewFunctionStack);
    registerFamilyView(enViewGenericList, pFunctionStack, enViewFunctionStack);
    registerFamilyView(enViewSimpleList, pFunctionStack, enViewFunctionStack);

    QLuHelperView* pDialogArea = new QLuHelperView(pFunctionStack, QStringLiteral("DialogArea"), true);
    const enView_t dialogArea = registerHelperView(pDialogArea, enViewFunctionStack);
    QLuStackedView* pDialogStack = new QLuStackedView(pDialogArea);
    // Placed before the dialogs are registered, because each of them takes the size that the stack
    // has at its insertion.
    placeView(pDialogStack, enViewDialogStack, ScaleRect(c.geomDialog, s, s));
    registerView(enViewDialogStack, pDialogStack, dialogArea);
    registerView(enViewDimmDlg, new QLuDimmDlgView(pDialogStack), enViewDialogStack);
    registerView(enViewGenericFocusDlg, new QLuGenericFocusDlgView(pDialogStack, enViewGenericFocusDlg),
                 enViewDialogStack);
    registerFamilyView(enViewMediaControl, pDialogStack, enViewDialogStack);
    registerFamilyView(enViewMediaVolume, pDialogStack, enViewDialogStack);
    // The other dialogs join the dialog stack here, in this order: PIN code 34, date 35, time 36,
    // timer 37, room temperature controller main page 25, set point 38, fan 39.
    registerFamilyView(enViewPinCode, pDialogStack, enViewDialogStack);
    registerFamilyView(enViewDateDialog, pDialogStack, enViewDialogStack);
    registerFamilyView(enViewTimeDialog, pDialogStack, enViewDialogStack);
    registerFamilyView(enViewTimerDialog, pDialogStack, enViewDialogStack);
    registerFamilyView(enViewUniRtrMain, pDialogStack, enViewDialogStack);
    registerFamilyView(enViewUniRtrSetpoint, pDialogStack, enViewDialogStack);
    registerFamilyView(enViewUniRtrFan, pDialogStack, enViewDialogStack);

    QLuHelperView* pMainArea = new QLuHelperView(pFunctionStack, QStringLiteral("MainArea"), false);
    const enView_t mainArea = registerHelperView(pMainArea, enViewFunctionStack);
    // The main menu in MainArea: menu 14 at (0, 0, W, F - M), selected entry 15 at
    // (0, F - M, W, M), M being u16MainSelectedHeight times the stretch factor.
    const int M = c.u16MainSelectedHeight * s;
    if (QWidget* pMainMenu = pCreateFamilyView(enViewMainMenu, pMainArea)) {
        placeView(pMainMenu, enViewMainMenu, QRect(0, 0, W, F - M));
        registerView(enViewMainMenu, pMainMenu, mainArea);
    }
    if (QWidget* pMainSelected = pCreateFamilyView(enViewMainSelected, pMainArea)) {
        placeView(pMainSelected, enViewMainSelected, QRect(0, F - M, W, M));
        registerView(enViewMainSelected, pMainSelected, mainArea);
    }

    // The list menu view holds the list stack as a child widget: the current entry's view
    // lies over the free row of the neighbour lines.
    QWidget* pListMenu = pCreateFamilyView(enViewListMenu, pFunctionStack);
    // All that follows lies inside the list menu, so without it the list stack and its views are
    // not created either. A view that does not depend on the list menu has to be registered above
    // this line.
    if (!pListMenu)
        return;
    registerView(enViewListMenu, pListMenu, enViewFunctionStack);
    QLuStackedView* pListStack = new QLuStackedView(pListMenu);
    registerView(enViewListStack, pListStack, enViewListMenu);
    // The list stack gets no placeView(): its place comes from one of these four choices, which
    // setGeometryChoice() can switch later. All four are added before the first one is picked.
    pListStack->addGeometryChoice(cGeomList2Scroll, ScaleRect(c.geomList2Scroll, s, s));
    pListStack->addGeometryChoice(cGeomList3Scroll, ScaleRect(c.geomList3Scroll, s, s));
    pListStack->addGeometryChoice(cGeomList2NoScroll, ScaleRect(c.geomList2NoScroll, s, s));
    pListStack->addGeometryChoice(cGeomList3NoScroll, ScaleRect(c.geomList3NoScroll, s, s));
    pListStack->setGeometryChoice(cGeomList2NoScroll);
    // The same class as the dialog in the dialog stack, under another id: the id is a constructor
    // argument, so one class serves both places.
    registerView(enViewGenericFocus, new QLuGenericFocusDlgView(pListStack, enViewGenericFocus), enViewListStack);
    registerFamilyView(enViewTextWertAnzeige, pListStack, enViewListStack);
    registerFamilyView(enViewSequenceStep, pListStack, enViewListStack);
}

QWidget* QLuViewHandler::pCreateFamilyView(enView_t id, QWidget* pParent)
{
    QLuFamilyRegistry::ViewFn_t pMake = QLuFamilyRegistry::pViewFn(id);
    // A null maker means that no family provides this view. That is no error here, and the callers
    // leave the view out.
    return pMake ? pMake(pParent, id) : nullptr;
}

void QLuViewHandler::registerFamilyView(enView_t id, QWidget* pParent, enView_t parent)
{
    // A skipped view leaves its id out of the map, so a later pGetWidget() or link() for it logs
    // an error.
    if (QWidget* pView = pCreateFamilyView(id, pParent))
        registerView(id, pView, parent);
}

bool QLuViewHandler::registerView(enView_t id, QWidget* pWidget, enView_t parent)
{
    bool boRegistered = false;
    // An id that is already taken keeps its first widget, and the result is false. The new widget
    // is still inserted into its parent below.
    if (m_ViewMap.contains(id)) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: enView %1 already registered").arg(id));
    } else {
        m_ViewMap.insert(id, pWidget);
        // The stack has to know its id before insertIntoParent(), which asks a stack that becomes
        // a page for its id when it logs the geometry.
        if (QLuStackedView* pStack = qobject_cast<QLuStackedView*>(pWidget))
            pStack->setView(id);
        boRegistered = true;
    }
    insertIntoParent(pWidget, parent);
    return boRegistered;
}

enView_t QLuViewHandler::registerHelperView(QWidget* pWidget, enView_t parent)
{
    const enView_t id = enNewViewId();
    // Needs no check for a duplicate, since enNewViewId() does not give an id twice and starts
    // above the fixed ones.
    m_ViewMap.insert(id, pWidget);
    insertIntoParent(pWidget, parent);
    if (QLuHelperView* pHelper = qobject_cast<QLuHelperView*>(pWidget))
        pHelper->setView(id);
    else if (QLuStackedView* pStack = qobject_cast<QLuStackedView*>(pWidget))
        pStack->setView(id);
    return id;
}

void QLuViewHandler::insertIntoParent(QWidget* pWidget, enView_t parent)
{
    Q_ASSERT_X(pWidget, Q_FUNC_INFO, "NULL != _pView");
    // The assertion is active in debug builds only, so the null check is repeated. The root comes
    // with enViewNone: it stays a top-level window and is only entered in the map.
    if (!pWidget || parent == enViewNone)
        return;
    QWidget* pParent = pGetWidget(parent);
    if (QLuStackedView* pStack = qobject_cast<QLuStackedView*>(pParent)) {
        pStack->addWidget(pWidget);
        // The page takes the stack's present size at once, so that the geometry logged below is
        // already the right one.
        pWidget->resize(pStack->size());
        // The page inserted last is in front, so the order in createViews() decides what a stack
        // shows at first: the top stack ends on FullView, the main stack on TitledView.
        pStack->setCurrentWidget(pWidget);
        const QLuBasicView* pView = qobject_cast<const QLuBasicView*>(pWidget);
        const QLuStackedView* pPageStack = qobject_cast<const QLuStackedView*>(pWidget);
        logGeometry(pWidget, pView ? pView->enGetView() : pPageStack ? pPageStack->enGetView() : enViewNone);
    } else if (pParent && pWidget->parentWidget() != pParent) {
        // A widget that changes its parent is hidden by the framework.
        pWidget->setParent(pParent);
        pWidget->show();
    }
}

void QLuViewHandler::placeView(QWidget* pWidget, enView_t id, const QRect& rect)
{
    pWidget->setGeometry(rect);
    logGeometry(pWidget, id);
}

void QLuViewHandler::logGeometry(const QWidget* pWidget, enView_t id)
{
    const QRect r = pWidget->geometry();
    LU_LOG(enLogItemView, enLogModeExtraVerbose,
           QStringLiteral("View=%1: SetGeometry:%2,%3,%4,%5")
               .arg(strViewName(pWidget, id))
               .arg(r.x())
               .arg(r.y())
               .arg(r.width())
               .arg(r.height()));
}

enView_t QLuViewHandler::enNewViewId()
{
    // Incremented before use: the first helper view gets cLastFixedViewId + 1, so its id cannot
    // meet a fixed one.
    return enView_t(++m_i32LastViewId);
}

// ------------------------------------------------------------------ look-ups

QWidget* QLuViewHandler::pGetWidget(enView_t id) const
{
    QWidget* pWidget = m_ViewMap.value(id, nullptr);
    // A miss is logged as an error. Code for which an unknown id is acceptable, such as
    // setGeometryChoice(), reads m_ViewMap directly instead.
    if (!pWidget)
        LU_LOG(enLogItemDevError, enLogModeSysDevError, QStringLiteral("DEV_ERROR: enView %1 not registered").arg(id));
    return pWidget;
}

QLuBasicView* QLuViewHandler::pGetView(enView_t id) const
{
    QLuBasicView* pView = qobject_cast<QLuBasicView*>(pGetWidget(id));
    // An unregistered id leaves two records, the one from pGetWidget() and this one; a registered
    // widget of another type leaves only this one. The result is null in both cases.
    if (!pView)
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: enView %1 not registered or not a QLuBasicView").arg(id));
    return pView;
}

QLuStackedView* QLuViewHandler::pGetStack(enView_t id) const
{
    QLuStackedView* pStack = qobject_cast<QLuStackedView*>(pGetWidget(id));
    if (!pStack)
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: enView %1 not registered or not a QLuStackedView").arg(id));
    return pStack;
}

void QLuViewHandler::setGeometryChoice(enView_t id, int iChoice)
{
    // An unknown id, or a widget that is neither a view nor a stack, is passed over without a
    // record.
    QWidget* pWidget = m_ViewMap.value(id, nullptr);
    if (QLuBasicView* pView = qobject_cast<QLuBasicView*>(pWidget))
        pView->setGeometryChoice(iChoice);
    else if (QLuStackedView* pStack = qobject_cast<QLuStackedView*>(pWidget))
        pStack->setGeometryChoice(iChoice);
}

bool QLuViewHandler::boHasGeometryChoices(enView_t id) const
{
    QWidget* pWidget = m_ViewMap.value(id, nullptr);
    // A view's own answer already asks the stack it lies in.
    if (const QLuBasicView* pView = qobject_cast<const QLuBasicView*>(pWidget))
        return pView->boHasGeometryChoices();
    if (const QLuStackedView* pStack = qobject_cast<const QLuStackedView*>(pWidget))
        return pStack->boHasGeometryChoices();
    return false;
}

// ------------------------------------------------------------------ linking and focus

void QLuViewHandler::resetViews()
{
    // as_const keeps the loop from detaching the implicitly shared map. Stacks have no controller
    // and are skipped, and the focus id stays as it is.
    for (QWidget* pWidget : std::as_const(m_ViewMap))
        if (QLuBasicView* pView = qobject_cast<QLuBasicView*>(pWidget))
            pView->setController(nullptr);
}

bool QLuViewHandler::link(QLuBasicController* pController, enView_t id)
{
    Q_ASSERT_X(pController, Q_FUNC_INFO, "NULL != _pController");
    if (!pController)
        return false;
    // Searched directly and not through pGetView(), so that a missing id and a widget of the wrong
    // type each get a message of their own.
    const auto it = m_ViewMap.constFind(id);
    if (it == m_ViewMap.constEnd()) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError, QStringLiteral("DEV_ERROR: View %1 not found").arg(id));
        return false;
    }
    QLuBasicView* pView = qobject_cast<QLuBasicView*>(*it);
    if (!pView) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError, QStringLiteral("DEV_ERROR: wrong View type %1").arg(id));
        return false;
    }
    // The pair is tied in both directions. The checks above have all returned by now, so a failed
    // call leaves neither side half linked.
    pView->linkController(pController);
    pController->setView(pView);
    LU_LOG(enLogItemController, enLogModeVerbose,
           QStringLiteral("Linking View '%1' (%2) with controller 0x%3 '%4'")
               .arg(QString::fromLatin1(pView->pszGetViewName()))
               .arg(id)
               .arg(addressText(pController), QString::fromLatin1(pController->metaObject()->className())));
    return true;
}

QList<QWidget*> QLuViewHandler::pathFromTop(QWidget* pWidget)
{
    QList<QWidget*> path;
    // Prepending puts the window at index 0, so two paths can be compared from the top. A null
    // widget gives an empty path, which setFocus() uses when there is no focus view yet.
    for (QWidget* p = pWidget; p; p = p->parentWidget())
        path.prepend(p);
    return path;
}

void QLuViewHandler::setFocus(enView_t id)
{
    // A view that already has the focus is left alone, and its controller stays linked.
    if (id == enViewNone || id == m_enFocusView)
        return;
    const QList<QWidget*> oldPath = pathFromTop(m_enFocusView == enViewNone ? nullptr : pGetWidget(m_enFocusView));
    const QList<QWidget*> newPath = pathFromTop(pGetWidget(id));
    // Finds the first place where the paths part. From the dimm dialog to the generic list they
    // share root, top stack, FullView, main stack, TitledView and function stack, so i ends at 6
    // and DialogArea is the top of the branch being left.
    int i = 0;
    while (i < oldPath.size() && i < newPath.size() && oldPath.at(i) == newPath.at(i))
        ++i;
    // Nothing is unlinked when the old path is empty or lies wholly within the new one, as when
    // the focus moves from a view to one inside it.
    if (i < oldPath.size()) {
        QWidget* pOld = oldPath.at(i);
        if (QLuBasicView* pView = qobject_cast<QLuBasicView*>(pOld)) {
            pView->unlinkChildViews();
            pView->clearController();
        } else if (QLuStackedView* pStack = qobject_cast<QLuStackedView*>(pOld)) {
            // Reached when the paths part at a stack: from a view in the list stack back to the
            // list menu, the new path ends just above that stack.
            pStack->unlinkCurrentView();
        } else {
            LU_LOG(enLogItemDevError, enLogModeNormal,
                   QStringLiteral("DEV_ERROR: wrong type of pOldWidget 0x%1 (%2)")
                       .arg(addressText(pOld), QString::fromLatin1(pOld->metaObject()->className())));
        }
    }
    if (QLuBasicView* pView = pGetView(id)) {
        // The focus id moves on only when the view exists, and it does so before bringToFront(),
        // so that code reached from there already sees the new focus.
        m_enFocusView = id;
        pView->bringToFront();
    }
}

bool QLuViewHandler::linkAndShow(QLuBasicController* pController, enView_t id)
{
    // A controller without a view of its own is shown through its parent: the parent controller is
    // linked instead, to its active view. Only one level is climbed. Without a parent the id stays
    // enViewNone, so the focus does not move and link() returns false.
    if (id == enViewNone && pController) {
        if (QLuBasicController* pParent = pController->pGetParentController()) {
            pController = pParent;
            id = pParent->enGetActiveView();
        }
    }
    // The focus moves first, so the old branch is unlinked before the controller is tied to its
    // view. For the view already in focus this step does nothing, but the link and the update
    // still take place.
    setFocus(id);
    const bool boLinked = link(pController, id);
    // Runs whether or not the link succeeded, as long as the view exists; the result reports the
    // link alone.
    if (QLuBasicView* pView = pGetView(id))
        pView->updateData(-1);
    return boLinked;
}
