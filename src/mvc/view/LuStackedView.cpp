/*
 * Keeps rectangles under choice numbers, moves the stack and its current page to one of them, and
 * passes linking, unlinking and raising on through nested stacks. Linking and unlinking go down
 * the tree along the current page only, while raising climbs through the parents. In both
 * directions a QLuBasicView and a QLuStackedView are told apart by qobject_cast; a widget that is
 * neither ends the walk.
 */
#include "mvc/view/LuStackedView.h"

#include "core/LuObject.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/view/LuBasicView.h"
#include "util/LuLog.h"

namespace {
QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Empty when the widget took the wanted geometry.
QString failureText(const QRect& is, const QRect& wanted)
{
    if (is == wanted)
        return QString();
    return QStringLiteral(" failure setting geometry; shoud be:") + rectText(wanted);
}
}

QLuStackedView::QLuStackedView(QWidget* parent)
    : QStackedWidget(parent)
    , m_enView(enViewNone)
    , m_iCurrentChoice(-1)
    , m_u32ObjId(QLuObject::newObjId())
{ }

QLuStackedView::~QLuStackedView() = default;

QString& QLuStackedView::dump(QString& s, int iFlags)
{
    // Bit 1 adds the class name and bit 2 the object id, so 3 gives both. The text is appended to
    // what s already holds.
    if (iFlags & 1)
        s += QString::fromLatin1(metaObject()->className()) + QStringLiteral(": ");
    if (iFlags & 2)
        s += QStringLiteral("ObjId=") + QString::number(m_u32ObjId) + QStringLiteral("; ");
    return s;
}

void QLuStackedView::addChoice(QMap<int, QRect>& map, int iChoice, const QRect& rect)
{
    // The first rectangle of a number stays. QMap::insert alone would overwrite it.
    if (map.contains(iChoice)) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("DEV-ERROR: There is already a geometry %1").arg(iChoice));
        return;
    }
    map.insert(iChoice, rect);
}

void QLuStackedView::addGeometryChoice(int iChoice, QRect rect)
{
    addChoice(m_mapGeometry, iChoice, rect);
}

void QLuStackedView::setGeometryChoice(int iChoice)
{
    const auto it = m_mapGeometry.constFind(iChoice);
    // An unknown number leaves both the geometry and m_iCurrentChoice as they were.
    if (it == m_mapGeometry.constEnd()) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("DEV-ERROR: There is no geometry %1").arg(iChoice));
        return;
    }
    const QRect rect = *it;
    m_iCurrentChoice = iChoice;
    setGeometry(rect);
    // The geometry is read back because Qt keeps a widget within its minimum and maximum size, so
    // it may differ from the rectangle asked for.
    LU_LOG(enLogItemView, enLogModeExtraVerbose,
           QStringLiteral("View=Stack[%1]: SetGeometry:%2%3")
               .arg(m_enView)
               .arg(rectText(geometry()), failureText(geometry(), rect)));
    QWidget* pPage = currentWidget();
    if (!pPage)
        return;
    // A page's position counts from the stack's corner: the choice 100,50,320,200 gives the page
    // 0,0,320,200.
    const QRect pageRect(0, 0, rect.width(), rect.height());
    pPage->setGeometry(pageRect);
    pPage->resize(rect.size());
    if (QLuBasicView* pView = qobject_cast<QLuBasicView*>(pPage))
        LU_LOG(enLogItemView, enLogModeExtraVerbose,
               QStringLiteral("View=%1: SetGeometry:%2%3")
                   .arg(QString::fromLatin1(pView->pszGetViewName()), rectText(pView->geometry()),
                        failureText(pView->geometry(), pageRect)));
}

void QLuStackedView::checkLinking(QLuBasicController* pController, QLuBasicView* pExcept)
{
    if (!pController)
        return;
    QWidget* pPage = currentWidget();
    if (QLuBasicView* pView = qobject_cast<QLuBasicView*>(pPage)) {
        // Numbers from 1024 up and pExcept are not attached here, but their own checkLinking still
        // runs.
        if (pView->enGetView() < 1024 && pView != pExcept)
            pController->attachView(pView->enGetView());
        pView->checkLinking(pController, pExcept);
    } else if (QLuStackedView* pStack = qobject_cast<QLuStackedView*>(pPage)) {
        pStack->checkLinking(pController, pExcept);
    }
}

void QLuStackedView::unlinkCurrentView()
{
    QWidget* pPage = currentWidget();
    if (QLuBasicView* pView = qobject_cast<QLuBasicView*>(pPage)) {
        // The children are unlinked while this view still has its controller.
        pView->unlinkChildViews();
        pView->clearController();
    } else if (QLuStackedView* pStack = qobject_cast<QLuStackedView*>(pPage)) {
        pStack->unlinkCurrentView();
    }
}

void QLuStackedView::bringToFront(QWidget* pPage)
{
    setCurrentWidget(pPage);
    // The page is current in this stack before the parent is asked; a parent stack then gets this
    // stack as the page to show.
    QWidget* pParent = parentWidget();
    if (QLuBasicView* pView = qobject_cast<QLuBasicView*>(pParent))
        pView->bringToFront();
    else if (QLuStackedView* pStack = qobject_cast<QLuStackedView*>(pParent))
        pStack->bringToFront(this);
}
