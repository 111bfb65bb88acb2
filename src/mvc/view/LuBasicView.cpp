/*
 * Answers keyed questions for widgets, ties them to controllers and paints the title and status
 * band of focus views. A question or a write goes first to the view's own chain and then to its
 * controller, while system keys go straight to the system model. Linking a view to a controller
 * walks the view tree from the root and offers that controller the other views' ids. The depth
 * counters, the handler pointer and the focus settings are shared by all views. The top band is
 * computed first and drawn from the finished record, so measuring and painting are separate steps.
 */
#include "mvc/view/LuBasicView.h"

#include <algorithm>

#include "core/LuMvcServices.h"
#include "core/LuObject.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuBasicModel.h"
#include "mvc/view/LuStackedView.h"
#include "mvc/view/LuViewSettings.h"
#include "qtx/LuPixHandler.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
// GUI thread only, like every view.
QLuViewHandlerInstance* s_pViewHandler = nullptr;
// Shared by all views, so a question that travels through several views adds up here. Whatever is
// counted up on entry must be counted down on each return path, or the permitted depth shrinks for
// good.
int s_iValueDepth = 0;
// Writes have their own counter, so a value() asked from within setVal() does not use up the depth
// left for writes.
int s_iSetValDepth = 0;
// Deeper nesting means keys that answer each other in a circle.
const int cMaxDepth = 5;

enum : int { cFocusIconSize = 20 };

void logWrongKey(const QLuBasicView* pView, int key, Selector_t sel)
{
    LU_LOG(enLogItemDevError, enLogModeError,
           QStringLiteral("DEV_ERROR: wrong key %1 (%2, SubSelector %3)")
               .arg(key)
               .arg(QString::fromLatin1(pView->metaObject()->className()))
               .arg(sel == cNoSelector ? QStringLiteral("none") : QString::number(sel)));
}
}

// Null until a handler is set; linkController() then binds its view but skips the walk through the
// tree.
QLuViewHandlerInstance* pGetViewHandlerInstance()
{
    return s_pViewHandler;
}

// Keeps only the pointer and deletes nothing, so the handler has to outlive its use here or be
// replaced by null first.
void setViewHandlerInstance(QLuViewHandlerInstance* pHandler)
{
    s_pViewHandler = pHandler;
}

// Without a controller the view paints nothing unless boNeedsController() is overridden, and with
// m_pAnswers null value() records nothing.
QLuBasicView::QLuBasicView(QWidget* parent, Qt::WindowFlags f)
    : QWidget(parent, f)
    , m_pController(nullptr)
    , m_u32ObjId(QLuObject::newObjId())
    , m_pAnswers(nullptr)
{ }

QLuBasicView::~QLuBasicView() = default;

// The argument is ignored and the whole widget is marked for repainting; Qt merges several such
// requests into one paint event.
void QLuBasicView::updateData(int)
{
    update();
}

// Hook for derived views, run by setController() once m_pController holds the new value. It also
// runs when the same controller is set again and when the controller is cleared.
void QLuBasicView::controllerChanged() { }

QVariant& QLuBasicView::value(int key, QVariant& result, Selector_t sel, bool boWarn) const
{
    // The count includes this call: four nested questions are answered and the fifth is refused. A
    // refused question returns before the result is cleared, so the caller gets back what it
    // passed in.
    if (++s_iValueDepth >= cMaxDepth) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError, "DEV_ERROR: excessive recursive calling of value function");
        --s_iValueDepth;
        return result;
    }
    // An invalid result is the sign for "not answered", so an old value must not survive into the
    // checks below.
    result = QVariant();
    if (key >= enSysKeyFirst) {
        QLuBasicModel* pSysModel = pGetSystemModel();
        Q_ASSERT_X(pSysModel, Q_FUNC_INFO, "NULL != pSysModel");
        if (pSysModel)
            pSysModel->value(key, result, sel, true);
    } else {
        // The view's own answer wins. The controller is asked only while the result is still
        // invalid, which lets a view override a key of its controller.
        doValueChain(key, result, sel);
        if (!result.isValid() && m_pController)
            m_pController->value(key, result, sel, false);
    }
    if (boWarn && !result.isValid())
        logWrongKey(this, key, sel);
    // Only the outermost question is recorded, not those asked while working out its answer. As
    // the depth is shared, a question put to this view from inside another view's value() is left
    // out too. Each pair of key and selector is kept once, with its first answer. The test needs
    // the depth before it is counted down.
    if (m_pAnswers && s_iValueDepth == 1) {
        const auto asked = [&](const sAnswer_t& a) { return a.key == key && a.sel == sel; };
        if (std::none_of(m_pAnswers->cbegin(), m_pAnswers->cend(), asked))
            m_pAnswers->append({key, sel, boWarn, result});
    }
    --s_iValueDepth;
    return result;
}

// Takes the same route as value(), but success is the returned bool: the controller gets the value
// only if the view's own chain did not take it. A refused fifth nesting returns false and stores
// nothing.
bool QLuBasicView::setVal(int key, const QVariant& value, Selector_t sel, bool boWarn)
{
    if (++s_iSetValDepth >= cMaxDepth) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError, "DEV_ERROR: excessive recursive calling of setVal function");
        --s_iSetValDepth;
        return false;
    }
    bool boTaken = false;
    if (key >= enSysKeyFirst) {
        QLuBasicModel* pSysModel = pGetSystemModel();
        Q_ASSERT_X(pSysModel, Q_FUNC_INFO, "NULL != pSysModel");
        if (pSysModel)
            boTaken = pSysModel->setVal(key, value, sel, true);
    } else {
        boTaken = doSetValChain(key, value, sel);
        if (!boTaken && m_pController)
            boTaken = m_pController->setVal(key, value, sel, false);
    }
    if (boWarn && !boTaken)
        logWrongKey(this, key, sel);
    --s_iSetValDepth;
    return boTaken;
}

QVariant& QLuBasicView::doValue(int key, QVariant& result, Selector_t) const
{
    switch (key) {
    case enKeyTextColor: {
        int colour = enColorTypePressedOrFocus;
        // The result serves as scratch space for the enabled question and is overwritten with the
        // colour afterwards. An unanswered question converts to false and so gives the disabled
        // colour; without a controller or in a sub-state the focus colour stays.
        if (m_pController && !m_pController->boIsInSubState()
            && !m_pController->value(enKeyEnabled, result, cNoSelector, true).toBool())
            colour = enColorTypeDisabled;
        result = colour;
        break;
    }
    case enKeySize:
        result = size();
        break;
    // The result stays invalid for other keys, which makes value() go on to the controller.
    default:
        break;
    }
    return result;
}

bool QLuBasicView::doSetVal(int, const QVariant&, Selector_t)
{
    return false;
}

// The qualified call reaches this class's doValue() even on a derived object, so a derived chain
// that falls back to this one ends here and does not enter its own override again.
QVariant& QLuBasicView::doValueChain(int key, QVariant& result, Selector_t sel) const
{
    return QLuBasicView::doValue(key, result, sel);
}

// The returned reference points to one static shared by all views and is overwritten by the next
// call. Convert it with toInt(), toString() or the like before asking again; two references held
// at once would both show the later answer.
QVariant& QLuBasicView::valueOf(int key, Selector_t sel)
{
    static QVariant s_result;
    // value() leaves the result untouched when it refuses a question for its depth, so without
    // this the previous answer would pass as the new one.
    s_result = QVariant();
    return value(key, s_result, sel, true);
}

bool QLuBasicView::doSetValChain(int key, const QVariant& value, Selector_t sel)
{
    return QLuBasicView::doSetVal(key, value, sel);
}

// setController() asks this first, because setGeometryChoice() logs an error when neither the view
// nor a parent stack has choices.
bool QLuBasicView::boHasGeometryChoices() const
{
    if (!m_mapGeometry.isEmpty())
        return true;
    const QLuStackedView* pStack = qobject_cast<const QLuStackedView*>(parentWidget());
    return pStack && pStack->boHasGeometryChoices();
}

// Appends to the string without clearing it. Bit 1 adds the class name, bit 2 the object id; with
// 3 both appear, the name first.
QString& QLuBasicView::dump(QString& s, int iFlags)
{
    if (iFlags & 1)
        s += QString::fromLatin1(metaObject()->className()) + QStringLiteral(": ");
    if (iFlags & 2)
        s += QStringLiteral("ObjId=") + QString::number(m_u32ObjId) + QStringLiteral("; ");
    return s;
}

// Views that can paint without a controller override this with false; otherwise paintEvent() logs
// an error and skips doPaint().
bool QLuBasicView::boNeedsController() const
{
    return true;
}

QPoint QLuBasicView::ptGetRootPosition() const
{
    return mapToRootView(const_cast<QLuBasicView*>(this));
}

void QLuBasicView::paintEvent(QPaintEvent*)
{
    if (boNeedsController() && !m_pController) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError, "DEV_ERROR: kein Controller vorhanden (aber benoetigt)");
        return;
    }
    doPaint();
}

// The old controller is told to drop this view before the pointer changes, and neither controller
// is deleted here. Setting the same one again skips that exchange but still runs the hook, the
// repaint and the geometry choice, so it works as a refresh.
void QLuBasicView::setController(QLuBasicController* pController)
{
    if (pController != m_pController) {
        if (m_pController)
            m_pController->detachView(this);
        m_pController = pController;
    }
    controllerChanged();
    update();
    if (m_pController && boHasGeometryChoices())
        setGeometryChoice(m_pController->iGetGeometryChoice(enGetView()));
}

// The check spares a view that has no controller the hook and a needless repaint.
void QLuBasicView::clearController()
{
    if (m_pController)
        setController(nullptr);
}

void QLuBasicView::linkController(QLuBasicController* pController)
{
    // A repeated link would walk the whole tree again. Null is not caught here: it clears the
    // controller, and checkLinking() then returns at once.
    if (m_pController && m_pController == pController)
        return;
    setController(pController);
    QLuViewHandlerInstance* pHandler = pGetViewHandlerInstance();
    if (!pHandler)
        return;
    // Starting at the root reaches views outside this one's branch. This view is passed as the
    // exception because it has just been linked.
    if (QLuBasicView* pRoot = pHandler->pGetView(enViewRoot))
        pRoot->checkLinking(pController, this);
}

// Depth-first walk that offers the controller the id of each view below this one, but not of this
// view itself. The log shows which controller the view holds after the offer.
void QLuBasicView::checkLinking(QLuBasicController* pController, QLuBasicView* pExcept)
{
    if (!pController)
        return;
    // children() returns the live list by reference, so nothing called from this loop may add or
    // remove children of this view.
    for (QObject* pChild : children()) {
        if (QLuBasicView* pView = qobject_cast<QLuBasicView*>(pChild)) {
            const enView_t id = pView->enGetView();
            if (pView != pExcept && id < 1024) {
                pController->attachView(id);
                if (QLuBasicController* pLinked = pView->pGetController())
                    LU_LOG(enLogItemController, enLogModeVerbose,
                           QStringLiteral("Linking View '%1' (%2) with controller 0x%3 '%4'")
                               .arg(QString::fromLatin1(pView->pszGetViewName()))
                               .arg(id)
                               .arg(quintptr(pLinked), 8, 16, QLatin1Char('0'))
                               .arg(QString::fromLatin1(pLinked->metaObject()->className())));
                else
                    LU_LOG(enLogItemController, enLogModeVerbose,
                           QStringLiteral("Linking View '%1' (%2) not linked with any controller")
                               .arg(QString::fromLatin1(pView->pszGetViewName()))
                               .arg(id));
            }
            // Outside the condition on purpose of the walk: a view that is the exception or has an
            // id of 1024 or more is not offered, yet its children still are.
            pView->checkLinking(pController, pExcept);
        } else if (QLuStackedView* pStack = qobject_cast<QLuStackedView*>(pChild)) {
            pStack->checkLinking(pController, pExcept);
        }
    }
}

// Clears the controllers below this view, the deepest first, and leaves the view's own controller
// in place.
void QLuBasicView::unlinkChildViews()
{
    for (QObject* pChild : children()) {
        if (QLuBasicView* pView = qobject_cast<QLuBasicView*>(pChild)) {
            pView->unlinkChildViews();
            pView->clearController();
        } else if (QLuStackedView* pStack = qobject_cast<QLuStackedView*>(pChild)) {
            pStack->unlinkCurrentView();
        }
    }
}

// Climbs from view to view until the parent is a stack, which then gets the ancestor that is its
// direct child and not the view first asked. With a parent of another kind, or none, nothing
// happens.
void QLuBasicView::bringToFront()
{
    QWidget* pParent = parentWidget();
    if (QLuBasicView* pView = qobject_cast<QLuBasicView*>(pParent))
        pView->bringToFront();
    else if (QLuStackedView* pStack = qobject_cast<QLuStackedView*>(pParent))
        pStack->bringToFront(this);
}

void QLuBasicView::addGeometryChoice(int iChoice, QRect rect)
{
    QLuStackedView::addChoice(m_mapGeometry, iChoice, rect);
}

// The view's own rectangles come before those of a parent stack. If neither can serve the choice,
// the error is logged and the geometry stays as it was.
void QLuBasicView::setGeometryChoice(int iChoice)
{
    const auto it = m_mapGeometry.constFind(iChoice);
    if (it != m_mapGeometry.constEnd())
        setGeometry(*it);
    else if (QLuStackedView* pStack = qobject_cast<QLuStackedView*>(parentWidget()))
        pStack->setGeometryChoice(iChoice);
    else
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("DEV-ERROR: There is no geometry %1").arg(iChoice));
}

// Adds up the offsets within each parent and stops before the root's own position. A view at (5,
// 3) in a stack at (0, 20) below the root gives (5, 23). Null gives (0, 0); if no root is met, the
// position of the topmost widget is added too.
QPoint QLuBasicView::mapToRootView(QWidget* pWidget)
{
    QPoint result(0, 0);
    for (QWidget* p = pWidget; p; p = p->parentWidget()) {
        if (QLuBasicView* pView = qobject_cast<QLuBasicView*>(p)) {
            if (pView->enGetView() == enViewRoot)
                break;
        } else {
            // In debug builds the chain may hold views and stacks only, the starting widget
            // included.
            Q_ASSERT_X(qobject_cast<QLuStackedView*>(p), Q_FUNC_INFO, "false");
        }
        result += p->geometry().topLeft();
    }
    return result;
}

// Debug overlay chosen by bits: 1 draws slanting lines for checking proportions, 2 draws rulers
// along the bottom and right edges, 4 draws both full diagonals with the top and bottom edges.
void QLuBasicView::drawHelper(QWidget* pView, QLuPainter* pPainter, int iFlags)
{
    Q_ASSERT_X(pPainter, Q_FUNC_INFO, "NULL != _pPainter");
    if (!pPainter)
        return;
    QPen pen(Qt::SolidLine);
    pPainter->setPenColor(pen, enColorTypeHelper1);
    // The plain lines of the overlay need no paint record.
    QPainter& p = *pPainter;
    // The last pixel's coordinate, not the size: a width of 240 gives 239.
    const int w = pView->width() - 1;
    const int h = pView->height() - 1;
    // Lines at 45 degrees from the corners, with the height as the run in both directions. For w =
    // 239 and h = 63 the first goes from (0, 0) to (63, 63) and the second from (239, 0) to (176,
    // 63).
    if (iFlags & 1) {
        p.drawLine(0, 0, h, h);
        p.drawLine(w, 0, w - h, h);
        p.drawLine(0, h, h, 0);
        p.drawLine(w - h, 0, w, h);
        // On long shapes the corner lines leave the middle empty, so more start there. With 239
        // and 63, 239 exceeds 126 and c is 119: the first line runs from (119, 0) to (56, 63).
        if (qMax(w, h) > 2 * qMin(w, h)) {
            const int c = qMax(w, h) / 2;
            if (h <= w) {
                p.drawLine(c, 0, c - h, h);
                p.drawLine(c, 0, c + h, h);
                p.drawLine(c - h, 0, c, h);
                p.drawLine(c + h, 0, c, h);
            } else {
                p.drawLine(0, c, w, c - w);
                p.drawLine(0, c, w, c + w);
                p.drawLine(0, c - w, w, c);
                p.drawLine(0, c + w, w, c);
            }
        }
    }
    if (iFlags & 2) {
        // Odd positions mark the outermost row, multiples of 10 the next and multiples of 50 the
        // third. Position 50 is even, so it marks the second and third rows but not the outermost.
        for (int x = 0; x <= w; ++x) {
            if (x % 2)
                p.drawPoint(x, h);
            if (x % 10 == 0)
                p.drawPoint(x, h - 1);
            if (x % 50 == 0)
                p.drawPoint(x, h - 2);
        }
        for (int y = 0; y <= h; ++y) {
            if (y % 2)
                p.drawPoint(w, y);
            if (y % 10 == 0)
                p.drawPoint(w - 1, y);
            if (y % 50 == 0)
                p.drawPoint(w - 2, y);
        }
    }
    if (iFlags & 4) {
        p.drawLine(0, 0, w, h);
        p.drawLine(0, h, w, 0);
        p.drawLine(0, 0, w, 0);
        p.drawLine(0, h, w, h);
    }
}

QLuBasicFocusView::sStaticConfig_t QLuBasicFocusView::s_config;
bool QLuBasicFocusView::s_boConfigRead = false;

namespace {
// Ties each setting name to its member for both reading functions. A new field needs a row here
// and a place in scaledConfig().
const sViewSettingKey_t<QLuBasicFocusView::sStaticConfig_t> s_focusKeys[] = {
    {"u8TopLineHeight", &QLuBasicFocusView::sStaticConfig_t::u8TopLineHeight, 2},
    {"u8LeftMarginTitleText", &QLuBasicFocusView::sStaticConfig_t::u8LeftMarginTitleText, 10},
    {"u8LeftMarginTitleIcon", &QLuBasicFocusView::sStaticConfig_t::u8LeftMarginTitleIcon, 7},
    {"u8MarginTitleTextToIcon", &QLuBasicFocusView::sStaticConfig_t::u8MarginTitleTextToIcon, 4},
    {"u8TopMarginTitleIcon", &QLuBasicFocusView::sStaticConfig_t::u8TopMarginTitleIcon, 5},
    {"u8RightMarginStatusText", &QLuBasicFocusView::sStaticConfig_t::u8RightMarginStatusText, 10},
    {"u8RightMarginStatusIcon", &QLuBasicFocusView::sStaticConfig_t::u8RightMarginStatusIcon, 7},
    {"u8MarginStatusTextToIcon", &QLuBasicFocusView::sStaticConfig_t::u8MarginStatusTextToIcon, 4},
    {"u8TopMarginStatusIcon", &QLuBasicFocusView::sStaticConfig_t::u8TopMarginStatusIcon, 5},
    {"u8Text_y", &QLuBasicFocusView::sStaticConfig_t::u8Text_y, 21},
    {"u8TextInterspace", &QLuBasicFocusView::sStaticConfig_t::u8TextInterspace, 10},
    {"u8TitleTextMinLen", &QLuBasicFocusView::sStaticConfig_t::u8TitleTextMinLen, 50},
    {"u8StatusTextMinLen", &QLuBasicFocusView::sStaticConfig_t::u8StatusTextMinLen, 100},
};
}

QLuBasicFocusView::QLuBasicFocusView(QWidget* parent)
    : QLuBasicView(parent, Qt::WindowFlags())
{
    // Every focus window starts its paint with the focus background, an opaque image the size
    // of the screen: the views beneath it need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    readSettingsOnce();
}

// Called by each constructor; the shared flag goes along with the settings so that the work is
// tied to the class and not to the single view.
void QLuBasicFocusView::readSettingsOnce()
{
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_focusKeys);
}

void QLuBasicFocusView::readSettings()
{
    readViewSettings("BasicFocusView", s_config, s_focusKeys);
}

// The list fills the result by position, so its order must match the members of sScaledConfig_t;
// two swapped entries would still compile. The products are int and do not wrap at 255: 200
// stretched by 2 gives 400.
QLuBasicFocusView::sScaledConfig_t QLuBasicFocusView::scaledConfig(int iStretch)
{
    const sStaticConfig_t& c = s_config;
    return {c.u8TopLineHeight * iStretch,         c.u8LeftMarginTitleText * iStretch,
            c.u8LeftMarginTitleIcon * iStretch,   c.u8MarginTitleTextToIcon * iStretch,
            c.u8TopMarginTitleIcon * iStretch,    c.u8RightMarginStatusText * iStretch,
            c.u8RightMarginStatusIcon * iStretch, c.u8MarginStatusTextToIcon * iStretch,
            c.u8TopMarginStatusIcon * iStretch,   c.u8Text_y * iStretch,
            c.u8TextInterspace * iStretch,        c.u8TitleTextMinLen * iStretch,
            c.u8StatusTextMinLen * iStretch};
}

namespace {
// The top line's icons are 20 pixels. A group without a 20-pixel variant (the status
// symbols exist at 16 only) is drawn in the size it has, so that no configured symbol
// shows as the error image.
const QLuPixmap& topLineIcon(enPix_t id, enPixAttribut_t attr)
{
    // topBand() measures and drawTopBand() paints through this same choice, so the space kept for
    // an icon matches the picture drawn.
    const enPixSize_t size =
        boPixmapExists(id, cFocusIconSize, attr, enPixAttributNone, enLayoutTypeCurrent, false) ? cFocusIconSize : 0;
    return rGetPixmap(id, size, attr, enPixAttributNone, enLayoutTypeCurrent);
}
}

// Gathers what the title side is drawn from, for comparing two bands. The status side is absent,
// but a new status text still shows up here when the pair layout changes the title's text or
// rectangle. A new title field that affects drawing belongs in this list.
QVariantList QLuBasicFocusView::sTopBand_t::titleKey() const
{
    return {iTopLineHeight, int(topLineColour), int(title.icon), int(title.iconAttr), title.iconAt,
            title.text,     title.rect,         title.iFlags,    int(title.colour)};
}

// Works out texts, colours and positions without drawing. The painter is needed for the font that
// the text layout measures with.
QLuBasicFocusView::sTopBand_t QLuBasicFocusView::topBand(QLuPainter& painter)
{
    const sScaledConfig_t c = scaledConfig(u8_t(valueOf(enSysKeyStretchFactor, cNoSelector).toUInt()));
    sTopBand_t band;
    band.iTopLineHeight = c.iTopLineHeight;
    band.topLineColour = enColorType_t(valueOf(enKeyTopLineColor, cNoSelector).toInt());
    band.boPair = false;
    sTopBand_t::sSide_t& title = band.title;
    sTopBand_t::sSide_t& status = band.status;

    // R is where the status text ends on the right. At width 240 and stretch 1, a 20-pixel icon
    // with margin 7 sits at x = 213, and a gap of 4 gives R = 209; without an icon a margin of 10
    // gives 230.
    int R = width() - c.iRightMarginStatusText;
    status.icon = enPix_t(valueOf(enKeyStatusIcon, cNoSelector).toInt());
    status.iconAttr = enPixAttributNone;
    if (status.icon != enPixNone) {
        status.iconAttr = enPixAttribut_t(valueOf(enKeyStatusIconAttr, cNoSelector).toInt());
        const QLuPixmap& pm = topLineIcon(status.icon, status.iconAttr);
        status.iconAt = QPoint(width() - pm.width() - c.iRightMarginStatusIcon, c.iTopMarginStatusIcon);
        R = status.iconAt.x() - c.iMarginStatusTextToIcon;
    }
    // L is the left start of the title, the mirror case of R: margin 7, a 20-pixel icon and a gap
    // of 4 give 31.
    int L = c.iLeftMarginTitleText;
    title.icon = enPix_t(valueOf(enKeyTitleIcon, cNoSelector).toInt());
    title.iconAttr = enPixAttributNone;
    if (title.icon != enPixNone) {
        title.iconAttr = enPixAttribut_t(valueOf(enKeyTitleIconAttr, cNoSelector).toInt());
        const QLuPixmap& pm = topLineIcon(title.icon, title.iconAttr);
        title.iconAt = QPoint(c.iLeftMarginTitleIcon, c.iTopMarginTitleIcon);
        L = c.iLeftMarginTitleIcon + pm.width() + c.iMarginTitleTextToIcon;
    }
    const QPoint statusPoint(R, c.iText_y);
    const QPoint titlePoint(L, c.iText_y);
    // Copied into strings of their own, since the next valueOf() overwrites the shared result.
    const QString statusText = valueOf(enKeyStatusText, cNoSelector).toString();
    const QString titleText = valueOf(enKeyFocusTitle, cNoSelector).toString();
    status.colour = enColorType_t(valueOf(enKeyStatusColor, cNoSelector).toInt());
    title.colour = enColorType_t(valueOf(enKeyTitleColor, cNoSelector).toInt());

    painter.save();
    QFont font(valueOf(enSysKeyFont, cNoSelector).toString());
    const int S = painter.setFontFromKey(font, enSysKeyFontSize2);
    // Two texts compete for the space between L and R, so they are laid out together. The texts
    // and rectangles that come back are used from here on, not the ones passed in.
    if (!statusText.isEmpty() && !titleText.isEmpty()) {
        const QLuPainter::sTextPair_t pair =
            painter.layoutText2LeftRight(QRect(titlePoint, statusPoint), c.iTextInterspace, titleText,
                                         c.iTitleTextMinLen, statusText, c.iStatusTextMinLen);
        band.boPair = true;
        title.text = pair.left;
        title.rect = pair.leftRect;
        status.text = pair.right;
        status.rect = pair.rightRect;
        title.iFlags = status.iFlags = Qt::AlignLeft;
    } else {
        // At most one text is filled here, and drawTopBand() skips the empty one. The status
        // rectangle starts at 0 with width R, so right alignment ends the text at R.
        title.text = titleText;
        title.rect = QRect(titlePoint, statusPoint);
        title.iFlags = Qt::AlignLeft;
        status.text = statusText;
        status.rect = QRect(0, c.iText_y, R, S);
        status.iFlags = Qt::AlignRight;
    }
    painter.restore();
    return band;
}

// Draws the chosen sides of a band from topBand(). The line at the top belongs to the title side,
// so drawing only the status leaves it alone.
void QLuBasicFocusView::drawTopBand(QLuPainter& painter, QLuLogger& logger, const sTopBand_t& band, int iSides)
{
    painter.save();
    QPen pen(Qt::SolidLine);
    if (iSides & enTopBandTitle) {
        painter.setPenColorAndWidth(pen, band.iTopLineHeight, band.topLineColour);
        painter.drawLine(logger, "Top", 0, 0, width(), band.iTopLineHeight);
    }
    if ((iSides & enTopBandStatus) && band.status.icon != enPixNone)
        painter.drawPixmap(logger, "FocusStatus", band.status.iconAt,
                           topLineIcon(band.status.icon, band.status.iconAttr));
    if ((iSides & enTopBandTitle) && band.title.icon != enPixNone)
        painter.drawPixmap(logger, "FocusTitle", band.title.iconAt, topLineIcon(band.title.icon, band.title.iconAttr));

    QFont font(valueOf(enSysKeyFont, cNoSelector).toString());
    painter.setFontFromKey(font, enSysKeyFontSize2);
    // The joint call is for both sides at once. A single side of a pair takes the branch below
    // with the text and rectangle from the joint layout, so it lands in the same place.
    if (band.boPair && iSides == enTopBandBoth) {
        painter.drawTextPair(logger, "FocusTitleAndStatus", pen, band.title.colour, band.status.colour,
                             {band.title.text, band.title.rect, band.status.text, band.status.rect});
    } else {
        if ((iSides & enTopBandTitle) && !band.title.text.isEmpty()) {
            painter.setPenColor(pen, band.title.colour);
            painter.drawText(logger, "FocusTitle", band.title.rect, band.title.iFlags, band.title.text);
        }
        if ((iSides & enTopBandStatus) && !band.status.text.isEmpty()) {
            painter.setPenColor(pen, band.status.colour);
            painter.drawText(logger, "FocusStatus", band.status.rect, band.status.iFlags, band.status.text);
        }
    }
    painter.restore();
}

// Computes the band anew for this paint and draws both sides at once.
void QLuBasicFocusView::drawTitleAndStatus(QLuPainter& painter, QLuLogger& logger)
{
    drawTopBand(painter, logger, topBand(painter), enTopBandBoth);
}
