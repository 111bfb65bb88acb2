// The view handler: the registry and the tree of the shared views with their geometries,
// linking a controller with its view, bringing it to the front and unlinking the branch
// it hides, and the settings groups of the handler and the root view; the helper areas'
// painting.
#include <QApplication>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "mvc/LuFunctionFamilies.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/handler/LuHelperView.h"
#include "mvc/handler/LuRootView.h"
#include "mvc/handler/LuViewHandler.h"
#include "mvc/view/LuStackedView.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "support/ViewTestSupport.h"
#include "util/LuSettings.h"

namespace {
// Minimal controller: it answers the view id it was built with and ignores state changes, so one
// class can stand for the controller of whichever view a test picks. The class name is part of the
// link message that linkAndShowBringsTheViewToTheFront compares, so renaming it breaks that test.
class TestController : public QLuBasicController
{
    Q_OBJECT
public:
    explicit TestController(enView_t view)
        : QLuBasicController(nullptr)
        , m_enView(view)
    { }
    enView_t enGetView() const override { return m_enView; }
    void setState(int) override { }

    enView_t m_enView;
};

// The complete key set of the group. viewHandlerGroupWrittenWhole compares the number of keys in
// the file with the size of this list, so a new setting has to be added here and in
// defaultViewHandlerGroup().
const QStringList cViewHandlerKeys = {QStringLiteral("u16WindowSize_x"),       QStringLiteral("u16WindowSize_y"),
                                      QStringLiteral("u16StatusLineHeight"),   QStringLiteral("u16TitleLineHeight"),
                                      QStringLiteral("u16MainSelectedHeight"), QStringLiteral("geomList2Scroll"),
                                      QStringLiteral("geomList3Scroll"),       QStringLiteral("geomList2NoScroll"),
                                      QStringLiteral("geomList3NoScroll"),     QStringLiteral("geomDialog"),
                                      QStringLiteral("geomMessage"),           QStringLiteral("bQtopiaView")};

// The values for a 320 x 240 window before stretching; treeGeometries multiplies them by the
// factor. The rectangles are relative to their parent: geomDialog starts at x 7 and is 306 wide,
// which leaves 320 - 7 - 306 = 7 on the right. The scroll variants are 8 narrower, 298 instead of
// 306.
QVariantMap defaultViewHandlerGroup()
{
    return {{QStringLiteral("u16WindowSize_x"), 320},
            {QStringLiteral("u16WindowSize_y"), 240},
            {QStringLiteral("u16StatusLineHeight"), 22},
            {QStringLiteral("u16TitleLineHeight"), 20},
            {QStringLiteral("u16MainSelectedHeight"), 25},
            {QStringLiteral("geomList2Scroll"), QRect(7, 29, 298, 112)},
            {QStringLiteral("geomList3Scroll"), QRect(7, 57, 298, 112)},
            {QStringLiteral("geomList2NoScroll"), QRect(7, 29, 306, 112)},
            {QStringLiteral("geomList3NoScroll"), QRect(7, 57, 306, 112)},
            {QStringLiteral("geomDialog"), QRect(7, 29, 306, 112)},
            {QStringLiteral("geomMessage"), QRect(7, 4, 306, 185)},
            {QStringLiteral("bQtopiaView"), true}};
}

// Takes the stack as a plain number so that tests can use bare ids. The result is null for an id
// that is no stacked widget and for a stack without pages; an unregistered id also adds an error
// record to the log, which matters between a mark and a count.
QWidget* currentPage(QLuViewHandler& h, int stack)
{
    QStackedWidget* pStack = qobject_cast<QStackedWidget*>(h.pGetWidget(enView_t(stack)));
    return pStack ? pStack->currentWidget() : nullptr;
}
}

// Each test starts with a new stand and the default settings from init(). A test that needs the
// view tree calls build(), and cleanup() takes down whatever was built. The settings file and the
// handler's static settings record outlive the single tests, which is why init() writes them anew.
class tst_viewhandler : public QObject
{
    Q_OBJECT

private:
    // Holds the settings file for the whole run; the folder is removed together with the test
    // object.
    QTemporaryDir m_dir;
    ViewTestStand* m_pStand = nullptr;
    // Set by build() only. It stays null in tests that need no tree or make their own handler, and
    // cleanup() relies on that.
    QLuViewHandler* m_pHandler = nullptr;

    // Tests open a second QSettings on this path to look at the stored group apart from the
    // handler's record.
    QString iniPath() const { return m_dir.path() + QStringLiteral("/Tavero.ini"); }

    // The settings file holds only this ViewHandler group, read into the handler's record.
    void useViewHandlerGroup(const QVariantMap& values)
    {
        // The old group goes first, so that no key of an earlier test survives. With an empty map
        // nothing is written back, and readSettings() then meets a missing group.
        QSettings& s = *pGetIniSettings();
        s.remove(QStringLiteral("ViewHandler"));
        s.beginGroup(QStringLiteral("ViewHandler"));
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            s.setValue(it.key(), it.value());
        // The group is closed before readSettings() runs; otherwise a reader on the same settings
        // object would look for its keys one level too deep, below ViewHandler/.
        s.endGroup();
        QLuViewHandler::readSettings();
        // Synced after the reading, not before it, so that entries readSettings() itself adds
        // reach the file as well.
        s.sync();
    }

    // Makes the handler with its whole tree. Settings have to be in place before the call, since
    // the sizes are fixed while the views are created. Call it once per init(): a second call
    // would overwrite m_pHandler and the first tree would never be deleted.
    QLuViewHandler& build(int stretch = 1)
    {
        // The factor has to be in the fake system model before the handler is constructed and
        // creates its views.
        m_pStand->m_pSystem->m_values.insert(enSysKeyStretchFactor, stretch);
        m_pHandler = new QLuViewHandler(nullptr);
        m_pHandler->createViews();
        return *m_pHandler;
    }

private slots:
    // QtTest finds these slots by name and runs the tests in the order of declaration. A slot
    // ending in _data feeds the test of the same name, and init() and cleanup() run around each
    // data row, not just once per test function.
    void initTestCase();
    void init();
    void cleanup();
    void constructionPublishesTheHandler();
    void registryHoldsTheTree();
    void helperAreasGetGeneratedIdsInOrder();
    void unregisteredLookUpsLogAndFail();
    void treeGeometries_data();
    void treeGeometries();
    void eachStackShowsItsLastPage();
    void registeringTwiceKeepsTheFirst();
    void linkAndShowBringsTheViewToTheFront();
    void focusMoveUnlinksTheBranchLeft();
    void focusMoveBelowUnlinksNothing();
    void focusOnSameIdDoesNothing();
    void focusOnStackOrUnknownIdKeepsFocusId();
    void linkAndShowWithoutViewFails();
    void linkErrors();
    void resetViewsUnlinksEveryView();
    void helperAreaPaintsBackgroundByFlag_data();
    void helperAreaPaintsBackgroundByFlag();
    void rootViewAnswersAndDrawsNothing();
    void viewHandlerGroupWrittenWhole();
    void viewHandlerGroupMendsValues();
    void windowSizeFromSettings();
    void windowFlagsBySetting();
    void rootViewGroupWrittenWhole();
    void cleanupTestCase();
};

void tst_viewhandler::initTestCase()
{
    // Installed before anything else, so that every later mark and count in the tests has a
    // capture to work on.
    LogCapture::install();
    registerFunctionFamilies();
    // If the folder could not be created the function ends here, and QtTest skips the tests rather
    // than letting them write elsewhere.
    QVERIFY(m_dir.isValid());
    // Both folders are set before the reset, so that the settings opened afterwards are the file
    // in the temporary folder, the one iniPath() names.
    setIniPath(m_dir.path());
    setPersistentFolder(m_dir.path());
    resetIniSettings();
}

void tst_viewhandler::init()
{
    m_pStand = new ViewTestStand;
    // Needed before every test because the record is static: without it the 640 x 480 window of
    // windowSizeFromSettings would still apply in the tests after it.
    useViewHandlerGroup(defaultViewHandlerGroup());
}

void tst_viewhandler::cleanup()
{
    // The root is looked up in the handler's registry, so it has to be deleted while the handler
    // still exists. Deleting the root takes all its child widgets along; if no root was
    // registered, the look-up gives null and the delete does nothing.
    if (m_pHandler) {
        // The views are the tree's, not the handler's: the test takes them away itself.
        delete m_pHandler->views().value(enViewRoot, nullptr);
        delete m_pHandler;
        // Back to null because the next test may not build a handler, and because
        // windowFlagsBySetting calls cleanup() by hand before QtTest calls it again.
        m_pHandler = nullptr;
    }
    // The stand goes last, since the handler and the views were built on its system model.
    delete m_pStand;
    m_pStand = nullptr;
}

void tst_viewhandler::cleanupTestCase()
{
    // Runs after the last cleanup(), so without stand or handler; only the settings file and the
    // static record are touched, and both end with the defaults.
    useViewHandlerGroup(defaultViewHandlerGroup());
}

void tst_viewhandler::constructionPublishesTheHandler()
{
    // Holds only if the handler of the test before is gone, so this also checks that cleanup()
    // leaves no published pointer behind.
    QCOMPARE(pGetViewHandler(), nullptr);
    QCOMPARE(pGetViewHandlerInstance(), nullptr);
    {
        // A local handler in its own block, so that its destructor has run before the last two
        // comparisons. createViews() is not called, which is why the registry is still empty here.
        QLuViewHandler handler(nullptr);
        QCOMPARE(pGetViewHandler(), &handler);
        // The cast turns the address into the base class pointer the accessor returns, so that
        // both sides of the comparison have the same type.
        QCOMPARE(pGetViewHandlerInstance(), static_cast<QLuViewHandlerInstance*>(&handler));
        QCOMPARE(handler.enGetView(), enViewNone);
        QCOMPARE(QByteArray(handler.pszGetViewName()), QByteArray("ViewHandler"));
        QCOMPARE(handler.enGetFocusView(), enViewNone);
        QVERIFY(handler.views().isEmpty());
        QVERIFY(!handler.isVisible());
    }
    QCOMPARE(pGetViewHandler(), nullptr);
    QCOMPARE(pGetViewHandlerInstance(), nullptr);
}

void tst_viewhandler::registryHoldsTheTree()
{
    QLuViewHandler& h = build();
    // Only what exists of the tree today; the function views add their numbers as they come.
    QList<enView_t> expected;
    // The numbers have to be in ascending order because the list is compared with views().keys()
    // element by element. 21, 26, 28 and 29 are not in use, and 1025 to 1029 are the generated ids
    // of the helper areas.
    for (int id : {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,   17,   18,   19,   20,
                   22, 23, 24, 25, 27, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 1025, 1026, 1027, 1028, 1029})
        expected << enView_t(id);
    QCOMPARE(h.views().keys(), expected);
    // Every registered widget has to answer the same id it is filed under. Views and stacks are
    // separate types, so each is asked through its own cast, and a widget of neither type fails
    // the test.
    for (auto it = h.views().cbegin(); it != h.views().cend(); ++it) {
        if (const QLuBasicView* pView = qobject_cast<const QLuBasicView*>(it.value()))
            QCOMPARE(pView->enGetView(), it.key());
        else if (const QLuStackedView* pStack = qobject_cast<const QLuStackedView*>(it.value()))
            QCOMPARE(pStack->enGetView(), it.key());
        else
            QFAIL("neither a view nor a stack");
    }
    QCOMPARE(QByteArray(h.pGetView(enViewRoot)->pszGetViewName()), QByteArray("Root"));
    QCOMPARE(QByteArray(h.pGetView(QLuViewHandler::enViewStandby)->pszGetViewName()), QByteArray("Standby"));
    QVERIFY(h.pGetView(enViewRoot)->parentWidget() == nullptr);
    QVERIFY(h.pGetStack(QLuViewHandler::enViewDialogStack));
    QCOMPARE(h.pGetView(enViewDimmDlg)->parentWidget(), h.pGetWidget(QLuViewHandler::enViewDialogStack));
    // The media control dialog stands before the volume dialog in the dialog stack.
    const QObjectList dialogs = h.pGetWidget(QLuViewHandler::enViewDialogStack)->children();
    // This check is needed because indexOf() gives -1 for a missing child, and -1 would pass the
    // "less than" below. The later dialogs need no such check: if one were missing, the comparison
    // with it on the right would fail.
    QVERIFY(dialogs.contains(h.pGetView(enViewMediaControl)));
    QVERIFY(dialogs.indexOf(h.pGetView(enViewMediaControl)) < dialogs.indexOf(h.pGetView(enViewMediaVolume)));
    // The PIN dialog after the media dialogs, before the date dialog.
    QVERIFY(dialogs.indexOf(h.pGetView(enViewMediaVolume)) < dialogs.indexOf(h.pGetView(enViewPinCode)));
    QVERIFY(dialogs.indexOf(h.pGetView(enViewPinCode)) < dialogs.indexOf(h.pGetView(enViewDateDialog)));
    QCOMPARE(h.pGetView(enViewGenericFocus)->parentWidget(), h.pGetWidget(enViewListStack));
    QCOMPARE(h.pGetView(enViewVersionList)->parentWidget(), h.pGetWidget(QLuViewHandler::enViewFunctionStack));
}

void tst_viewhandler::helperAreasGetGeneratedIdsInOrder()
{
    QLuViewHandler& h = build();
    const QStringList names = {QStringLiteral("FullView"), QStringLiteral("FullMsgView"), QStringLiteral("TitledView"),
                               QStringLiteral("DialogArea"), QStringLiteral("MainArea")};
    // The parent of each area by stack id, matched to the names by position: 1025 FullView stands
    // in stack 2, 1026 and 1027 in stack 7, 1028 and 1029 in stack 10.
    const QList<int> parents = {2, 7, 7, 10, 10};
    for (int i = 0; i < names.size(); ++i) {
        // Generated ids start at 1025 and follow the order in which the tree is created, so moving
        // a helper area in that order changes its id and breaks the tests that use the bare
        // numbers.
        QLuBasicView* pView = h.pGetView(enView_t(1025 + i));
        QVERIFY(qobject_cast<QLuHelperView*>(pView));
        QCOMPARE(QString::fromLatin1(pView->pszGetViewName()), names.at(i));
        QCOMPARE(pView->parentWidget(), h.pGetWidget(enView_t(parents.at(i))));
    }
    // The next free id is 1030, which shows that building the tree took exactly five. The call
    // itself uses up that id.
    QCOMPARE(h.enNewViewId(), enView_t(1030));
}

void tst_viewhandler::unregisteredLookUpsLogAndFail()
{
    QLuViewHandler& h = build();
    // Marked after build(), so that the records of the tree's construction are not counted.
    const qint64 m = LogCapture::mark();
    // One failed view look-up leaves two records: the general one for the missing id and a second
    // one for the missing view. The size check below makes sure there is nothing else.
    QCOMPARE(h.pGetView(enView_t(21)), nullptr);
    QCOMPARE(LogCapture::count(m, enLogItemDevError, enLogModeSysDevError,
                               QStringLiteral("DEV_ERROR: enView 21 not registered")),
             1);
    QCOMPARE(LogCapture::count(m, enLogItemDevError, enLogModeSysDevError,
                               QStringLiteral("DEV_ERROR: enView 21 not registered or not a QLuBasicView")),
             1);
    QCOMPARE(LogCapture::since(m).size(), 2);

    const qint64 m2 = LogCapture::mark();
    // The id exists but has the wrong type: 27 is a stack and no view, 3 is a view and no stack.
    // The last look-up asks for a bare widget, so an unknown id gives only the general record. The
    // trailing blank in the prefixes keeps "enView 3 " from matching ids such as 30.
    QCOMPARE(h.pGetView(QLuViewHandler::enViewDialogStack), nullptr);
    QCOMPARE(h.pGetStack(QLuViewHandler::enViewStandby), nullptr);
    QCOMPARE(h.pGetWidget(enView_t(42)), nullptr);
    QCOMPARE(LogCapture::countStartingWith(m2, enLogItemDevError, enLogModeSysDevError,
                                           QStringLiteral("DEV_ERROR: enView 27 ")),
             1);
    QCOMPARE(LogCapture::countStartingWith(m2, enLogItemDevError, enLogModeSysDevError,
                                           QStringLiteral("DEV_ERROR: enView 3 ")),
             1);
    QCOMPARE(LogCapture::count(m2, enLogItemDevError, enLogModeSysDevError,
                               QStringLiteral("DEV_ERROR: enView 42 not registered")),
             1);
}

void tst_viewhandler::treeGeometries_data()
{
    QTest::addColumn<int>("stretch");
    QTest::newRow("stretch 1") << 1;
    QTest::newRow("stretch 2") << 2;
}

void tst_viewhandler::treeGeometries()
{
    QFETCH(int, stretch);
    const int f = stretch;
    // Marked before build(), unlike in most tests here, because the geometries are logged while
    // the tree is created and are counted at the end.
    const qint64 m = LogCapture::mark();
    QLuViewHandler& h = build(stretch);
    // For registered ids only, since the result of the look-up is used without a null check.
    const auto geom = [&h](int id) { return h.pGetWidget(enView_t(id))->geometry(); };

    // Equal minimum and maximum sizes mean that the window cannot be resized.
    QCOMPARE(h.pGetWidget(enViewRoot)->size(), QSize(320 * f, 240 * f));
    QCOMPARE(h.pGetWidget(enViewRoot)->minimumSize(), QSize(320 * f, 240 * f));
    QCOMPARE(h.pGetWidget(enViewRoot)->maximumSize(), QSize(320 * f, 240 * f));
    QCOMPARE(geom(2), QRect(0, 0, 320 * f, 240 * f));
    // For a page inside a stack only the size is checked here; its position is the business of the
    // stack.
    QCOMPARE(geom(3).size(), QSize(320 * f, 240 * f));
    QCOMPARE(geom(1025).size(), QSize(320 * f, 240 * f));
    // What the status line leaves of the window: 240 - 22 = 218. With factor 2 the rectangle is
    // (0, 44, 640, 436).
    QCOMPARE(geom(7), QRect(0, 22 * f, 320 * f, 218 * f));
    // The status line above the main stack, the title line above the function stack.
    QCOMPARE(geom(8), QRect(0, 0, 320 * f, 22 * f));
    QCOMPARE(h.pGetView(enViewStatusLine)->parentWidget(), h.pGetWidget(enView_t(1025)));
    QCOMPARE(geom(9), QRect(0, 0, 320 * f, 20 * f));
    QCOMPARE(h.pGetView(enViewTitleLine)->parentWidget(), h.pGetWidget(enView_t(1027)));
    QCOMPARE(geom(1026).size(), QSize(320 * f, 218 * f));
    QCOMPARE(geom(11), QRect(7 * f, 4 * f, 306 * f, 185 * f));
    QCOMPARE(geom(1027).size(), QSize(320 * f, 218 * f));
    // The rectangle is relative to the titled area and not to the window, so y is 20 and not 42.
    // The height is what the title line leaves: 218 - 20 = 198.
    QCOMPARE(geom(10), QRect(0, 20 * f, 320 * f, 198 * f));
    QCOMPARE(geom(1028).size(), QSize(320 * f, 198 * f));
    QCOMPARE(geom(27), QRect(7 * f, 29 * f, 306 * f, 112 * f));
    QCOMPARE(geom(31).size(), QSize(306 * f, 112 * f));
    QCOMPARE(geom(30).size(), QSize(306 * f, 112 * f));
    QCOMPARE(geom(1029).size(), QSize(320 * f, 198 * f));
    // The list stack starts with the two-line rectangle without scroll bar.
    QCOMPARE(geom(20), QRect(7 * f, 29 * f, 306 * f, 112 * f));
    // Both the list stack and a page in it have geometries to choose from, while a dialog keeps
    // its one rectangle.
    QVERIFY(h.boHasGeometryChoices(enViewListStack));
    QVERIFY(h.boHasGeometryChoices(enViewGenericFocus));
    QVERIFY(!h.boHasGeometryChoices(enViewDimmDlg));
    // The choice takes effect at once and is stretched too: with factor 2, (7, 57, 298, 112)
    // becomes (14, 114, 596, 224).
    h.setGeometryChoice(enViewListStack, QLuViewHandler::cGeomList3Scroll);
    QCOMPARE(geom(20), QRect(7 * f, 57 * f, 298 * f, 112 * f));

    // Every geometry the tree fixes is in the log.
    const auto logged = [m](const QString& name, const QRect& r) {
        // Exact text and exact count: a geometry that is logged twice fails as well as one that is
        // missing.
        return LogCapture::count(m, enLogItemView, enLogModeExtraVerbose,
                                 QStringLiteral("View=%1: SetGeometry:%2,%3,%4,%5")
                                     .arg(name)
                                     .arg(r.x())
                                     .arg(r.y())
                                     .arg(r.width())
                                     .arg(r.height()));
    };
    QCOMPARE(logged(QStringLiteral("Root"), QRect(0, 0, 320 * f, 240 * f)), 1);
    QCOMPARE(logged(QStringLiteral("Stack[2]"), QRect(0, 0, 320 * f, 240 * f)), 1);
    QCOMPARE(logged(QStringLiteral("Stack[7]"), QRect(0, 22 * f, 320 * f, 218 * f)), 1);
    QCOMPARE(logged(QStringLiteral("Stack[10]"), QRect(0, 20 * f, 320 * f, 198 * f)), 1);
    QCOMPARE(logged(QStringLiteral("Stack[11]"), QRect(7 * f, 4 * f, 306 * f, 185 * f)), 1);
    QCOMPARE(logged(QStringLiteral("Stack[27]"), QRect(7 * f, 29 * f, 306 * f, 112 * f)), 1);
    // Still exactly one, although the list stack was moved above: that move has another rectangle,
    // with y 57 instead of 29.
    QCOMPARE(logged(QStringLiteral("Stack[20]"), QRect(7 * f, 29 * f, 306 * f, 112 * f)), 1);
    // A page lies at 0,0 of its stack and has the stack's size, so the offset 7,29 of the dialog
    // stack does not appear here.
    QCOMPARE(logged(QStringLiteral("DimmSliderDlg"), QRect(0, 0, 306 * f, 112 * f)), 1);
}

void tst_viewhandler::eachStackShowsItsLastPage()
{
    QLuViewHandler& h = build();
    // A newly registered page becomes the current one, so each stack ends on the page registered
    // last. A view added at the end of a stack changes the expected page here.
    QCOMPARE(currentPage(h, 2), h.pGetWidget(enView_t(1025)));
    QCOMPARE(currentPage(h, 7), h.pGetWidget(enView_t(1027)));
    QCOMPARE(currentPage(h, 10), h.pGetWidget(enViewListMenu));
    QCOMPARE(currentPage(h, 27), h.pGetWidget(enViewUniRtrFan));
    QCOMPARE(currentPage(h, 20), h.pGetWidget(enViewSequenceStep));
    // Creating the tree does not show it; the window stays hidden until someone shows the root.
    QVERIFY(!h.pGetWidget(enViewRoot)->isVisible());
}

void tst_viewhandler::registeringTwiceKeepsTheFirst()
{
    QLuViewHandler& h = build();
    QWidget* pFirst = h.pGetWidget(QLuViewHandler::enViewStandby);
    // Made without a parent. The refused registration still moves it into the top stack, so it is
    // deleted with the tree in cleanup().
    QLuHelperView* pSecond = new QLuHelperView(nullptr, QStringLiteral("Second"), false);
    const qint64 m = LogCapture::mark();
    // The refusal concerns the registry only: the id keeps its first widget, yet the second one is
    // put into the stack and becomes its current page.
    QVERIFY(!h.registerView(QLuViewHandler::enViewStandby, pSecond, QLuViewHandler::enViewTopStack));
    QCOMPARE(LogCapture::count(m, enLogItemDevError, enLogModeSysDevError,
                               QStringLiteral("DEV_ERROR: enView 3 already registered")),
             1);
    QCOMPARE(h.pGetWidget(QLuViewHandler::enViewStandby), pFirst);
    QCOMPARE(pSecond->parentWidget(), h.pGetWidget(QLuViewHandler::enViewTopStack));
    QCOMPARE(currentPage(h, 2), static_cast<QWidget*>(pSecond));

    // A parent that is not registered leaves the widget where it is.
    QLuHelperView* pThird = new QLuHelperView(h.pGetWidget(enViewRoot), QStringLiteral("Third"), false);
    const qint64 m2 = LogCapture::mark();
    // Id 40 is free, so the registration succeeds; the unknown parent 41 is only logged.
    QVERIFY(h.registerView(enView_t(40), pThird, enView_t(41)));
    QCOMPARE(LogCapture::count(m2, enLogItemDevError, enLogModeSysDevError,
                               QStringLiteral("DEV_ERROR: enView 41 not registered")),
             1);
    QCOMPARE(pThird->parentWidget(), h.pGetWidget(enViewRoot));
}

void tst_viewhandler::linkAndShowBringsTheViewToTheFront()
{
    QLuViewHandler& h = build();
    // Somewhere else first, so that every stack on the way has to turn.
    QLuStackedView* pTop = h.pGetStack(QLuViewHandler::enViewTopStack);
    pTop->setCurrentWidget(h.pGetWidget(QLuViewHandler::enViewStandby));
    qobject_cast<QStackedWidget*>(h.pGetWidget(QLuViewHandler::enViewFunctionStack))->setCurrentIndex(1);

    TestController c(enViewDimmDlg);
    const qint64 m = LogCapture::mark();
    QVERIFY(h.linkAndShow(&c, enViewDimmDlg));
    QLuBasicView* pDimm = h.pGetView(enViewDimmDlg);
    QCOMPARE(h.enGetFocusView(), enViewDimmDlg);
    // Showing the view turns each stack on its way up to the root: 31 is brought forward in stack
    // 27, area 1028 in stack 10, area 1027 in stack 7 and area 1025 in stack 2. Stack 27 had ended
    // on another dialog after the build.
    QCOMPARE(currentPage(h, 27), static_cast<QWidget*>(pDimm));
    QCOMPARE(currentPage(h, 10), h.pGetWidget(enView_t(1028)));
    QCOMPARE(currentPage(h, 7), h.pGetWidget(enView_t(1027)));
    QCOMPARE(currentPage(h, 2), h.pGetWidget(enView_t(1025)));
    // A link is kept on both sides, so both pointers are checked.
    QCOMPARE(pDimm->pGetController(), &c);
    QCOMPARE(c.pGetView(), pDimm);
    QCOMPARE(LogCapture::count(m, enLogItemController, enLogModeVerbose,
                               QStringLiteral("Linking View 'DimmSliderDlg' (31) with controller 0x%1 'TestController'")
                                   .arg(addressText(&c))),
             1);
}

void tst_viewhandler::focusMoveUnlinksTheBranchLeft()
{
    QLuViewHandler& h = build();
    // The controllers are local, so they are destroyed at the end of the test, before cleanup()
    // deletes the views they are linked with.
    TestController dialog(enViewDimmDlg);
    TestController standby(QLuViewHandler::enViewStandby);
    QVERIFY(h.linkAndShow(&dialog, enViewDimmDlg));
    // The paths meet at the top stack: the whole FullView branch loses its controllers.
    QVERIFY(h.linkAndShow(&standby, QLuViewHandler::enViewStandby));
    // Unlinking clears the view's pointer and the controller's pointer alike.
    QCOMPARE(h.pGetView(enViewDimmDlg)->pGetController(), nullptr);
    QCOMPARE(dialog.pGetView(), nullptr);
    QCOMPARE(currentPage(h, 2), h.pGetWidget(QLuViewHandler::enViewStandby));
    QCOMPARE(h.pGetView(QLuViewHandler::enViewStandby)->pGetController(), &standby);

    // Back to a dialog: only the standby view is left.
    TestController generic(enViewGenericFocusDlg);
    QVERIFY(h.linkAndShow(&generic, enViewGenericFocusDlg));
    QCOMPARE(h.pGetView(QLuViewHandler::enViewStandby)->pGetController(), nullptr);
    // The top stack is turned back although the new target lies several levels below it.
    QCOMPARE(currentPage(h, 2), h.pGetWidget(enView_t(1025)));
    QCOMPARE(currentPage(h, 27), h.pGetWidget(enViewGenericFocusDlg));
}

void tst_viewhandler::focusMoveBelowUnlinksNothing()
{
    QLuViewHandler& h = build();
    TestController area(enView_t(1025));
    // Linked without being shown; the focus is then moved in separate steps.
    QVERIFY(h.link(&area, enView_t(1025)));
    h.setFocus(enView_t(1025));
    QCOMPARE(h.enGetFocusView(), enView_t(1025));
    // Area 1025 lies on the path from the root to the dialog, so the old path is contained in the
    // new one. No branch is left behind, and the area keeps its controller.
    h.setFocus(enViewDimmDlg);
    QCOMPARE(h.enGetFocusView(), enViewDimmDlg);
    QCOMPARE(h.pGetView(enView_t(1025))->pGetController(), &area);
}

void tst_viewhandler::focusOnSameIdDoesNothing()
{
    QLuViewHandler& h = build();
    TestController c(enViewDimmDlg);
    QVERIFY(h.linkAndShow(&c, enViewDimmDlg));
    // Turned away by hand, so that it would show if setFocus() brought the view to the front
    // again. With the id unchanged it does nothing, neither turning the stack nor touching the
    // link.
    h.pGetStack(QLuViewHandler::enViewDialogStack)->setCurrentWidget(h.pGetWidget(enViewGenericFocusDlg));
    h.setFocus(enViewDimmDlg);
    QCOMPARE(currentPage(h, 27), h.pGetWidget(enViewGenericFocusDlg));
    QCOMPARE(h.pGetView(enViewDimmDlg)->pGetController(), &c);
}

void tst_viewhandler::focusOnStackOrUnknownIdKeepsFocusId()
{
    QLuViewHandler& h = build();
    TestController c(enViewDimmDlg);
    QVERIFY(h.linkAndShow(&c, enViewDimmDlg));
    h.pGetStack(QLuViewHandler::enViewDialogStack)->setCurrentWidget(h.pGetWidget(enViewGenericFocusDlg));
    // A stack: the old branch below the stack is unlinked, nothing comes to the front.
    h.setFocus(QLuViewHandler::enViewDialogStack);
    // The focus id still names the dialog although that view has lost its controller: an id that
    // is no view does not replace the old one.
    QCOMPARE(h.enGetFocusView(), enViewDimmDlg);
    QCOMPARE(h.pGetView(enViewDimmDlg)->pGetController(), nullptr);
    QCOMPARE(currentPage(h, 27), h.pGetWidget(enViewGenericFocusDlg));

    // An unknown id: the old path differs at the root, the whole visible tree is unlinked.
    h.pGetStack(QLuViewHandler::enViewDialogStack)->setCurrentWidget(h.pGetWidget(enViewDimmDlg));
    // The step before has removed the link, so it is made again. The second controller on area
    // 1025 shows that the unlinking also reaches views further up the path.
    QVERIFY(h.link(&c, enViewDimmDlg));
    TestController area(enView_t(1025));
    QVERIFY(h.link(&area, enView_t(1025)));
    const qint64 m = LogCapture::mark();
    h.setFocus(enView_t(99));
    QCOMPARE(h.enGetFocusView(), enViewDimmDlg);
    QCOMPARE(h.pGetView(enViewDimmDlg)->pGetController(), nullptr);
    QCOMPARE(h.pGetView(enView_t(1025))->pGetController(), nullptr);
    // One call of setFocus() reports the unknown id twice.
    QCOMPARE(LogCapture::count(m, enLogItemDevError, enLogModeSysDevError,
                               QStringLiteral("DEV_ERROR: enView 99 not registered")),
             2);
}

void tst_viewhandler::linkAndShowWithoutViewFails()
{
    QLuViewHandler& h = build();
    TestController c(enViewNone);
    const qint64 m = LogCapture::mark();
    // Three records in all: two from the failed view look-up, as in unregisteredLookUpsLogAndFail,
    // and one from linking. The focus id keeps its initial value.
    QVERIFY(!h.linkAndShow(&c, enViewNone));
    QCOMPARE(
        LogCapture::count(m, enLogItemDevError, enLogModeSysDevError, QStringLiteral("DEV_ERROR: View 0 not found")),
        1);
    QCOMPARE(LogCapture::count(m, enLogItemDevError, enLogModeSysDevError,
                               QStringLiteral("DEV_ERROR: enView 0 not registered")),
             1);
    QCOMPARE(LogCapture::count(m, enLogItemDevError, enLogModeSysDevError,
                               QStringLiteral("DEV_ERROR: enView 0 not registered or not a QLuBasicView")),
             1);
    QCOMPARE(LogCapture::since(m).size(), 3);
    QCOMPARE(h.enGetFocusView(), enViewNone);
}

void tst_viewhandler::linkErrors()
{
    QLuViewHandler& h = build();
    TestController c(enViewDimmDlg);
    const qint64 m = LogCapture::mark();
    // Two different refusals: 21 is not registered at all, while 27 is registered but is a stack,
    // which cannot take a controller. The controller stays unlinked after both.
    QVERIFY(!h.link(&c, enView_t(21)));
    QVERIFY(!h.link(&c, QLuViewHandler::enViewDialogStack));
    QCOMPARE(
        LogCapture::count(m, enLogItemDevError, enLogModeSysDevError, QStringLiteral("DEV_ERROR: View 21 not found")),
        1);
    QCOMPARE(
        LogCapture::count(m, enLogItemDevError, enLogModeSysDevError, QStringLiteral("DEV_ERROR: wrong View type 27")),
        1);
    QCOMPARE(c.pGetView(), nullptr);
}

void tst_viewhandler::resetViewsUnlinksEveryView()
{
    QLuViewHandler& h = build();
    TestController c(enViewDimmDlg);
    TestController area(enView_t(1025));
    QVERIFY(h.linkAndShow(&c, enViewDimmDlg));
    QVERIFY(h.link(&area, enView_t(1025)));
    h.resetViews();
    // Stacks are in the registry too but have no controller, so the cast passes over them.
    for (QWidget* pWidget : h.views())
        if (QLuBasicView* pView = qobject_cast<QLuBasicView*>(pWidget))
            QCOMPARE(pView->pGetController(), nullptr);
    QCOMPARE(c.pGetView(), nullptr);
    QCOMPARE(h.enGetFocusView(), enViewDimmDlg);

    // The focus id stayed: linking again does not bring the view to the front.
    h.pGetStack(QLuViewHandler::enViewDialogStack)->setCurrentWidget(h.pGetWidget(enViewGenericFocusDlg));
    // The link is made anew, but the focus id is already this view's, so the showing part has no
    // effect and the other dialog stays in front.
    QVERIFY(h.linkAndShow(&c, enViewDimmDlg));
    QCOMPARE(h.pGetView(enViewDimmDlg)->pGetController(), &c);
    QCOMPARE(currentPage(h, 27), h.pGetWidget(enViewGenericFocusDlg));
}

void tst_viewhandler::helperAreaPaintsBackgroundByFlag_data()
{
    // The row names serve three times: as the name given to the view, as the name it must answer
    // and as part of the image name.
    QTest::addColumn<bool>("paints");
    QTest::newRow("FullMsgView") << true;
    QTest::newRow("FullView") << false;
}

void tst_viewhandler::helperAreaPaintsBackgroundByFlag()
{
    QFETCH(bool, paints);
    // The area is made on its own, without handler and registry; it needs no controller to paint.
    QLuHelperView area(nullptr, QString::fromLatin1(QTest::currentDataTag()), paints);
    area.setGeometry(0, 0, 60, 40);
    QCOMPARE(QString::fromLatin1(area.pszGetViewName()), QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(!area.boNeedsController());
    const qint64 m = LogCapture::mark();
    const QImage image =
        renderView(area, QStringLiteral("helperview_%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    // White is what the rendered image keeps where nothing is painted, so the area without the
    // flag has to leave every tested pixel white.
    const QColor expected = paints ? QColor(m_pStand->m_pSystem->colorName(enColorTypeBackground)) : QColor(Qt::white);
    // The four corners and the middle of the 60 x 40 area. The last pixels are 59 and 39, so a
    // fill that is one pixel short would be noticed.
    for (const QPoint& p : {QPoint(0, 0), QPoint(59, 0), QPoint(30, 20), QPoint(0, 39), QPoint(59, 39)})
        QCOMPARE(QColor(image.pixel(p)), expected);
    const int records = LogCapture::countStartingWith(m, enLogItemView, enLogModeExtraVerbose, QStringLiteral("View="));
    // The area that paints writes one record for it, the other one writes none.
    QCOMPARE(records, paints ? 1 : 0);
}

void tst_viewhandler::rootViewAnswersAndDrawsNothing()
{
    QLuRootView root(nullptr, Qt::WindowFlags());
    root.resize(40, 30);
    QCOMPARE(root.enGetView(), enViewRoot);
    QCOMPARE(QByteArray(root.pszGetViewName()), QByteArray("Root"));
    QCOMPARE(root.contentsMargins(), QMargins(0, 0, 0, 0));
    const qint64 m = LogCapture::mark();
    const QImage image = renderView(root);
    QCOMPARE(QColor(image.pixel(20, 15)), QColor(Qt::white));
    // No record of any kind, so the root view is silent as well as blank when it is painted.
    QCOMPARE(LogCapture::since(m).size(), 0);
}

void tst_viewhandler::viewHandlerGroupWrittenWhole()
{
    // With an empty group, readSettings() has to fill in every key with its default and write it
    // to the file.
    useViewHandlerGroup({});
    QSettings ini(iniPath(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("ViewHandler"));
    // The same number of keys, together with the check that each expected one is there, means that
    // the group holds no others.
    QCOMPARE(ini.childKeys().size(), cViewHandlerKeys.size());
    const QVariantMap defaults = defaultViewHandlerGroup();
    for (const QString& key : cViewHandlerKeys) {
        QVERIFY2(ini.contains(key), qPrintable(key));
        // Each value is converted to its type before the comparison, because an ini file can give
        // back numbers and flags as text.
        if (key.startsWith(QLatin1String("geom")))
            QCOMPARE(ini.value(key).toRect(), defaults.value(key).toRect());
        else if (key == QLatin1String("bQtopiaView"))
            QCOMPARE(ini.value(key).toBool(), true);
        else
            QCOMPARE(ini.value(key).toInt(), defaults.value(key).toInt());
    }
    const QLuViewHandler::sStaticConfig_t& c = QLuViewHandler::config();
    QCOMPARE(c.u16WindowSize_x, u16_t(320));
    QCOMPARE(c.u16MainSelectedHeight, u16_t(25));
    QCOMPARE(c.geomMessage, QRect(7, 4, 306, 185));
    QVERIFY(c.bQtopiaView);
}

void tst_viewhandler::viewHandlerGroupMendsValues()
{
    QVariantMap values = defaultViewHandlerGroup();
    // 70000 is above 65535, the largest value of 16 bits. It has to be refused, not cut down to
    // 70000 - 65536 = 4464.
    values.insert(QStringLiteral("u16StatusLineHeight"), 70000);
    values.insert(QStringLiteral("u16TitleLineHeight"), QStringLiteral("zwanzig"));
    values.insert(QStringLiteral("geomDialog"), QStringLiteral("kein Rechteck"));
    // Marked before the group is read, since the refusals are logged during the reading.
    const qint64 mark = LogCapture::mark();
    useViewHandlerGroup(values);
    for (const char* refusal : {"INI-Error: u16StatusLineHeight '70000' is no number of 0..65535; [ViewHandler]; 22 used",
                                "INI-Error: u16TitleLineHeight 'zwanzig' is no number of 0..65535; [ViewHandler]; 20 used"})
        QCOMPARE(LogCapture::count(mark, enLogItemConfig, enLogModeError, QLatin1String(refusal)), 1);
    const QLuViewHandler::sStaticConfig_t& c = QLuViewHandler::config();
    // The two heights are refused and take their defaults; the file keeps them to be mended.
    QCOMPARE(c.u16StatusLineHeight, u16_t(22));
    QCOMPARE(c.u16TitleLineHeight, u16_t(20));
    // A text that is no rectangle is handled differently from a bad number: it does not fall back
    // to the default (7, 29, 306, 112) but becomes an empty rectangle.
    QCOMPARE(c.geomDialog, QRect(0, 0, 0, 0));
    QSettings ini(iniPath(), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("ViewHandler/u16StatusLineHeight")).toInt(), 70000);
    QCOMPARE(ini.value(QStringLiteral("ViewHandler/u16TitleLineHeight")).toString(), QStringLiteral("zwanzig"));
    QCOMPARE(ini.value(QStringLiteral("ViewHandler/geomDialog")).toRect(), QRect(0, 0, 0, 0));
}

void tst_viewhandler::windowSizeFromSettings()
{
    QVariantMap values = defaultViewHandlerGroup();
    values.insert(QStringLiteral("u16WindowSize_x"), 640);
    values.insert(QStringLiteral("u16WindowSize_y"), 480);
    useViewHandlerGroup(values);
    QLuViewHandler& h = build();
    QCOMPARE(h.pGetWidget(enViewRoot)->size(), QSize(640, 480));
    // The main stack follows the window: 480 - 22 = 458 high and 640 wide. The dialog stack has
    // its own rectangle in the settings and stays as it was.
    QCOMPARE(h.pGetWidget(QLuViewHandler::enViewMainStack)->geometry(), QRect(0, 22, 640, 458));
    QCOMPARE(h.pGetWidget(QLuViewHandler::enViewDialogStack)->geometry(), QRect(7, 29, 306, 112));
}

void tst_viewhandler::windowFlagsBySetting()
{
    QLuViewHandler& framed = build();
    // A copy of the flags, so the checks do not depend on the tree that is deleted a few lines
    // below.
    Qt::WindowFlags flags = framed.pGetWidget(enViewRoot)->windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    // The second half needs a new handler, so the tear-down and set-up are run by hand. The
    // reference framed must not be used after this. init() restores the default settings, so the
    // changed value can only be written after it.
    cleanup();
    init();

    QVariantMap values = defaultViewHandlerGroup();
    values.insert(QStringLiteral("bQtopiaView"), false);
    useViewHandlerGroup(values);
    flags = build().pGetWidget(enViewRoot)->windowFlags();
    // This hint is set in both modes; only the frame and the system menu depend on the setting.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
}

void tst_viewhandler::rootViewGroupWrittenWhole()
{
    // Removed first, so that the two keys found below can only come from readSettings().
    pGetIniSettings()->remove(QStringLiteral("RootView"));
    QLuRootView::readSettings();
    pGetIniSettings()->sync();
    QSettings ini(iniPath(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("RootView"));
    // The comparison takes in the order of the keys, and it fails for any additional key in the
    // group.
    QCOMPARE(ini.childKeys(), QStringList({QStringLiteral("u16WindowPos_x"), QStringLiteral("u16WindowPos_y")}));
    QCOMPARE(ini.value(QStringLiteral("u16WindowPos_x")).toInt(), 0);
    QCOMPARE(ini.value(QStringLiteral("u16WindowPos_y")).toInt(), 0);
}

// Supplies main() with a QApplication, which the widgets need. The moc file has to be included
// after it because both Q_OBJECT classes are declared in this source file and not in a header.
QTEST_MAIN(tst_viewhandler)
#include "tst_viewhandler.moc"
