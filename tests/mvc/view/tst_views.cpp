/*
 * Tests the base classes of the views: when a view may paint, how it answers value keys and links
 * to a controller, how stacked pages are sized and brought forward, and how text lines survive a
 * trip through QVariant. Stub views and a stub controller count calls or give fixed answers, which
 * makes the base class's behaviour visible. The log is a second output: a test takes a mark, acts,
 * and counts the messages logged since. Focus settings and the view handler are global, so the
 * settings tests run first and changes to shared state are put back.
 */
#include <QImage>
#include <QSettings>
#include <QTest>

#include "mvc/basic/LuBasicController.h"
#include "mvc/view/LuBasicView.h"
#include "mvc/view/LuStackedView.h"
#include "mvc/view/LuZeile.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "support/ViewTestSupport.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"

namespace {
class TestView;

// Links offered views itself (the view handler's part) and wants one geometry choice for every view.
class TestController : public QLuBasicController
{
    Q_OBJECT
public:
    TestController()
        : QLuBasicController(nullptr)
    { }
    enView_t enGetView() const override { return enView_t(10); }
    void setState(int) override { }
    int iGetGeometryChoice(enView_t) const override { return m_iChoice; }
    void attachView(enView_t id) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        // A key in m_values wins over the base controller even when the stored value is false or
        // an empty string, because contains decides and not the value.
        if (m_values.contains(key))
            v = m_values.value(key);
        else
            QLuBasicController::doValueChain(key, v, sel);
        return v;
    }

    int m_iChoice = -1;
    QHash<int, QVariant> m_values;
    QHash<int, QLuBasicView*> m_takes;
    QList<int> m_offered;
};

class TestView : public QLuBasicView
{
    Q_OBJECT
public:
    // The id is free to choose, so one class can stand for different views in a tree. The fixed
    // size of 60 by 40 is what colourTypeKey expects back for key 19040.
    TestView(int id, QWidget* parent = nullptr, bool boNeedsCtrl = true)
        : QLuBasicView(parent)
        , m_id(id)
        , m_boNeedsCtrl(boNeedsCtrl)
    {
        resize(60, 40);
    }
    enView_t enGetView() const override { return enView_t(m_id); }
    const char* pszGetViewName() const override { return "TestView"; }
    bool boNeedsController() const override { return m_boNeedsCtrl; }
    void doPaint() override { ++m_iPaints; }
    void controllerChanged() override { ++m_iChanged; }

    int m_id;
    bool m_boNeedsCtrl;
    int m_iPaints = 0;
    int m_iChanged = 0;
};

// Key 900 with selector n asks itself for selector n + 1; selector 0 makes the first call.
class NestingView : public TestView
{
    Q_OBJECT
public:
    NestingView()
        : TestView(6, nullptr, false)
    { }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        if (key != 900)
            return TestView::doValueChain(key, v, sel);
        // The value for the next selector is fetched before this one is recorded, so m_depths
        // fills from the innermost call outwards. An invalid inner value means that the call was
        // refused, and the level above it then answers with its own selector.
        QVariant inner;
        value(900, inner, sel + 1, false);
        m_depths.append(sel);
        v = inner.isValid() ? inner : QVariant(sel);
        return v;
    }
    mutable QList<int> m_depths;
};

// Draws only the debug overlay, with the flags given.
class HelperView : public TestView
{
    Q_OBJECT
public:
    explicit HelperView(int iFlags)
        : TestView(7, nullptr, false)
        , m_iFlags(iFlags)
    {
        resize(10, 10);
    }
    void doPaint() override
    {
        QLuLogger rec(LU_POS, enLogItemView, enLogModeNormal);
        QLuPainter painter(rec, this);
        drawHelper(this, &painter, m_iFlags);
    }
    int m_iFlags;
};

class TestFocusView : public QLuBasicFocusView
{
    Q_OBJECT
public:
    explicit TestFocusView(QWidget* parent = nullptr)
        : QLuBasicFocusView(parent)
    {
        resize(240, 120);
    }
    enView_t enGetView() const override { return enView_t(30); }
    const char* pszGetViewName() const override { return "TestFocusView"; }
    void doPaint() override
    {
        QLuLogger rec(LU_POS, enLogItemView, enLogModeNormal);
        QLuPainter painter(rec, this);
        // The background goes first, as it covers the whole widget and would hide a title and
        // status drawn before it.
        painter.fillBackgroundColor(rec, rect(), enColorTypeBackground);
        drawTitleAndStatus(painter, rec);
        drawHelper(this, &painter, 0);
    }
};

// Records the id before looking it up, so m_offered also shows offers that are not taken up. Only
// views listed in m_takes get linked; the controller does that itself by calling setController on
// them.
void TestController::attachView(enView_t id)
{
    m_offered.append(id);
    if (QLuBasicView* pView = m_takes.value(id, nullptr))
        pView->setController(this);
}

class TestViewHandler : public QLuViewHandlerInstance
{
public:
    QLuBasicView* pGetView(enView_t id) const override { return m_views.value(id, nullptr); }
    QHash<int, QLuBasicView*> m_views;
};
}

class tst_views : public QObject
{
    Q_OBJECT

private:
    ViewTestStand* m_pStand = nullptr;
    FakeSystemModel* m_pSystem = nullptr;
    TestViewHandler m_handler;

private slots:
    void initTestCase()
    {
        LogCapture::install();
        m_pStand = new ViewTestStand;
        m_pSystem = m_pStand->m_pSystem;
        setViewHandlerInstance(&m_handler);
        // zeileThroughVariant looks these types up by name, which works only once they are
        // registered.
        registerZeileMetaTypes();
    }

    void cleanupTestCase()
    {
        setViewHandlerInstance(nullptr);
        delete m_pStand;
    }

    // Must run before the first focus view: the group is read once.
    void focusSettingsReadOnceAndWrittenBack()
    {
        QSettings* pIni = pGetIniSettings();
        pIni->remove(QStringLiteral("BasicFocusView"));
        pIni->setValue(QStringLiteral("BasicFocusView/u8Text_y"), 44);
        TestFocusView view;
        QCOMPARE(QLuBasicFocusView::config().u8Text_y, u8_t(44));
        QCOMPARE(QLuBasicFocusView::config().u8TopLineHeight, u8_t(2));
        pIni->beginGroup(QStringLiteral("BasicFocusView"));
        QCOMPARE(pIni->childKeys().size(), 13);
        QCOMPARE(pIni->value(QStringLiteral("u8Text_y")).toInt(), 44);
        QCOMPARE(pIni->value(QStringLiteral("u8StatusTextMinLen")).toInt(), 100);
        pIni->endGroup();
        pIni->setValue(QStringLiteral("BasicFocusView/u8Text_y"), 21);
        // Building a second view does not reread the group, so 44 stays until readSettings is
        // called. The 21 read then is the base of the stretched value 42 in the next test.
        TestFocusView second;
        QCOMPARE(QLuBasicFocusView::config().u8Text_y, u8_t(44));
        QLuBasicFocusView::readSettings();
        QCOMPARE(QLuBasicFocusView::config().u8Text_y, u8_t(21));
    }

    void stretchedValuesDoNotWrap()
    {
        QSettings* pIni = pGetIniSettings();
        pIni->setValue(QStringLiteral("BasicFocusView/u8TopLineHeight"), 200);
        QLuBasicFocusView::readSettings();
        // 200 times 2 is 400, of which 8 bits would keep only 144, so the scaled configuration
        // needs a wider type than the stored one. The text position goes from 21 to 42.
        QCOMPARE(QLuBasicFocusView::scaledConfig(2).iTopLineHeight, 400);
        QCOMPARE(QLuBasicFocusView::scaledConfig(2).iText_y, 42);
        // The height goes back to 2 and is read again because the configuration outlives this
        // test: focusViewRendersBackground expects the top line to end above row 3.
        pIni->setValue(QStringLiteral("BasicFocusView/u8TopLineHeight"), 2);
        QLuBasicFocusView::readSettings();
        QCOMPARE(QLuBasicFocusView::scaledConfig(2).iTopLineHeight, 4);
    }

    void paintGate_data()
    {
        QTest::addColumn<bool>("needsController");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<int>("paints");
        QTest::newRow("needed, none") << true << false << 0;
        QTest::newRow("needed, linked") << true << true << 1;
        QTest::newRow("not needed") << false << false << 1;
    }

    void paintGate()
    {
        QFETCH(bool, needsController);
        QFETCH(bool, linked);
        QFETCH(int, paints);
        TestController ctrl;
        TestView view(5, nullptr, needsController);
        if (linked)
            view.setController(&ctrl);
        const qint64 mark = LogCapture::mark();
        QImage image(view.size(), QImage::Format_RGB32);
        // render paints into the image at once, without the widget being shown or an event loop
        // running, so the counter can be checked straight afterwards.
        view.render(&image);
        QCOMPARE(view.m_iPaints, paints);
        QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeSysDevError,
                                   QStringLiteral("DEV_ERROR: kein Controller vorhanden (aber benoetigt)")),
                 paints ? 0 : 1);
    }

    void colourTypeKey()
    {
        TestView view(5);
        QVariant v;
        // Key 154 follows the controller's answer to key 121: false gives the disabled colour
        // type, true the pressed or focus one. Without a controller the view has to answer as it
        // does for true.
        QCOMPARE(view.value(154, v, cNoSelector, true).toInt(), int(enColorTypePressedOrFocus));
        TestController ctrl;
        ctrl.m_values.insert(121, false);
        view.setController(&ctrl);
        QCOMPARE(view.value(154, v, cNoSelector, true).toInt(), int(enColorTypeDisabled));
        ctrl.m_values.insert(121, true);
        QCOMPARE(view.value(154, v, cNoSelector, true).toInt(), int(enColorTypePressedOrFocus));
        QCOMPARE(view.value(19040, v, cNoSelector, true).toSize(), QSize(60, 40));
    }

    void unknownKeyAndSystemKey()
    {
        TestView view(5);
        TestController ctrl;
        ctrl.m_values.insert(enSysKeyStretchFactor, 7);
        view.setController(&ctrl);
        const qint64 mark = LogCapture::mark();
        QVariant v;
        QVERIFY(!view.value(155, v, cNoSelector, true).isValid());
        QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError,
                                   QStringLiteral("DEV_ERROR: wrong key 155 (TestView, SubSelector none)")),
                 1);
        // The controller offers 7 for this key, yet 1 comes back: for a system key the system's
        // value takes precedence over the controller's.
        QCOMPARE(view.value(enSysKeyStretchFactor, v, cNoSelector, true).toInt(), 1);
        // valueOf hands out a reference to one shared variant. The second call overwrites what
        // first refers to, so first reads 1 and no longer the size; a caller has to take the value
        // out before asking again.
        QVariant& first = view.valueOf(19040, cNoSelector);
        QVariant& second = view.valueOf(enSysKeyStretchFactor, cNoSelector);
        QCOMPARE(&first, &second);
        QCOMPARE(first.toInt(), 1);
    }

    void fifthNestedValueRefused()
    {
        NestingView view;
        const qint64 mark = LogCapture::mark();
        QVariant v;
        // Selectors 0 to 3 get through and the call for 4 is refused. Selector 3 then finds an
        // invalid inner value and answers 3, which travels back unchanged through 2, 1 and 0.
        QCOMPARE(view.value(900, v, 0, false).toInt(), 3);
        QCOMPARE(view.m_depths, (QList<int>{3, 2, 1, 0}));
        QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeSysDevError,
                                   QStringLiteral("DEV_ERROR: excessive recursive calling of value function")),
                 1);
    }

    void helperRulers()
    {
        HelperView view(2);
        QImage image(view.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        view.render(&image);
        const QColor helper(m_pSystem->colorName(enColorTypeHelper1));
        for (const QPoint& p :
             {QPoint(1, 9), QPoint(3, 9), QPoint(0, 8), QPoint(0, 7), QPoint(9, 1), QPoint(8, 0), QPoint(7, 0)})
            QCOMPARE(image.pixelColor(p), helper);
        // The widget's own background shows where nothing was drawn.
        const QColor untouched = image.pixelColor(5, 5);
        // If the background happened to have the helper colour, the marks checked above would
        // prove nothing and the gaps below could not be told from them.
        QVERIFY(untouched != helper);
        for (const QPoint& p : {QPoint(2, 9), QPoint(1, 8), QPoint(0, 9), QPoint(8, 1)})
            QCOMPARE(image.pixelColor(p), untouched);
    }

    void geometryChoiceFromController()
    {
        QWidget root;
        QLuStackedView stack(&root);
        stack.setView(enViewListStack);
        // The page is declared after its parent, so it is destroyed first and leaves the parent's
        // list of children. The other way round, the parent would delete an object with automatic
        // storage. The same order is needed in the widget trees of the tests below.
        TestView page(22, &stack);
        stack.addWidget(&page);
        stack.addGeometryChoice(20100, QRect(0, 0, 100, 50));
        stack.addGeometryChoice(20101, QRect(10, 20, 120, 60));
        const qint64 mark = LogCapture::mark();
        stack.addGeometryChoice(20101, QRect(1, 1, 1, 1));
        QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeSysDevError,
                                   QStringLiteral("DEV-ERROR: There is already a geometry 20101")),
                 1);
        QVERIFY(page.boHasGeometryChoices());

        TestController ctrl;
        ctrl.m_iChoice = 20101;
        page.setController(&ctrl);
        // The choice moves the stack and not the page. The page fills the stack, so it starts at
        // 0,0 in the stack's coordinates. The size also shows that the refused duplicate did not
        // replace the first entry.
        QCOMPARE(stack.geometry(), QRect(10, 20, 120, 60));
        QCOMPARE(page.geometry(), QRect(0, 0, 120, 60));

        // The same controller again still re-applies the choice.
        ctrl.m_iChoice = 20100;
        page.setController(&ctrl);
        QCOMPARE(page.m_iChanged, 2);
        QCOMPARE(stack.geometry(), QRect(0, 0, 100, 50));

        ctrl.m_iChoice = -1;
        const qint64 mark2 = LogCapture::mark();
        page.setController(&ctrl);
        QCOMPARE(LogCapture::count(mark2, enLogItemDevError, enLogModeSysDevError,
                                   QStringLiteral("DEV-ERROR: There is no geometry -1")),
                 1);
        QCOMPARE(stack.geometry(), QRect(0, 0, 100, 50));
    }

    void linkingOffersVisibleViews()
    {
        TestView root(1, nullptr, false);
        // The handler outlives this function, so the local root registered here has to be removed
        // again at the end.
        m_handler.m_views.insert(1, &root);
        TestView own(10, &root);
        TestView helper(1025, &root);
        TestView inHelper(12, &helper);
        QLuStackedView stack(&root);
        TestView shown(21, &stack);
        TestView hidden(23, &stack);
        stack.addWidget(&shown);
        stack.addWidget(&hidden);
        // Nothing is shown on screen in this test, so a page counts as visible when it is the
        // current one of its stack.
        stack.setCurrentWidget(&shown);

        TestController ctrl;
        ctrl.m_takes.insert(12, &inHelper);
        ctrl.m_takes.insert(21, &shown);
        ctrl.m_takes.insert(23, &hidden);
        own.linkController(&ctrl);
        QCOMPARE(own.pGetController(), &ctrl);
        // View 1025 is passed over but its child 12 is still reached, and of the stack's pages
        // only the current one is offered. The controller would have taken 23, so its missing link
        // comes from the missing offer. View 10, being linked directly, is not offered either.
        QCOMPARE(ctrl.m_offered, (QList<int>{12, 21}));
        QCOMPARE(inHelper.pGetController(), &ctrl);
        QCOMPARE(shown.pGetController(), &ctrl);
        QVERIFY(!hidden.pGetController());

        // Linking the same controller again offers nothing.
        ctrl.m_offered.clear();
        own.linkController(&ctrl);
        QVERIFY(ctrl.m_offered.isEmpty());

        // Linked by hand, since linking skipped it. Unlinking passes over a hidden page as well,
        // so this link is still there afterwards.
        hidden.setController(&ctrl);
        root.unlinkChildViews();
        QVERIFY(!own.pGetController());
        QVERIFY(!inHelper.pGetController());
        QVERIFY(!shown.pGetController());
        QCOMPARE(hidden.pGetController(), &ctrl);
        m_handler.m_views.remove(1);
    }

    void bringToFrontThroughThreeStacks()
    {
        TestView root(1, nullptr, false);
        QLuStackedView s1(&root);
        TestView other1(2, &s1);
        QLuStackedView s2(&s1);
        s1.addWidget(&other1);
        s1.addWidget(&s2);
        TestView other2(3, &s2);
        TestView mid(4, &s2);
        s2.addWidget(&other2);
        s2.addWidget(&mid);
        // The innermost stack sits in mid as a plain child and not as a page, so the way up has to
        // pass through ordinary views as well as stacks.
        QLuStackedView s3(&mid);
        TestView other3(5, &s3);
        TestView target(6, &s3);
        s3.addWidget(&other3);
        s3.addWidget(&target);
        QCOMPARE(s1.currentWidget(), &other1);

        // One call has to switch all three stacks: s3 to target, s2 to mid, which holds s3, and s1
        // to s2.
        target.bringToFront();
        QCOMPARE(s3.currentWidget(), &target);
        QCOMPARE(s2.currentWidget(), &mid);
        QCOMPARE(s1.currentWidget(), &s2);
    }

    void mapToRoot()
    {
        TestView root(1, nullptr, false);
        root.move(100, 100);
        QLuStackedView stack(&root);
        stack.setGeometry(10, 20, 100, 100);
        TestView page(3, &stack);
        stack.addWidget(&page);
        TestView child(4, &page);
        child.move(5, 6);
        // 5 + 10 and 6 + 20: the offsets are added up to the root, whose own position of 100,100
        // is not counted.
        QCOMPARE(QLuBasicView::mapToRootView(&child), QPoint(15, 26));
        QCOMPARE(child.ptGetRootPosition(), QPoint(15, 26));
    }

    void zeileThroughVariant()
    {
        QVERIFY(QMetaType::fromName("ZeileStr").isValid());
        QVERIFY(QMetaType::fromName("QList<Zeile>").isValid());
        QVERIFY(QMetaType::fromName("QList<ZeileStr>").isValid());

        const Zeile empty;
        QCOMPARE(empty.m_iTextKey, -1);
        QVERIFY(empty.isEmpty());

        QVariant v;
        {
            // temp is gone when the block ends, so the text read from the variant afterwards has
            // to be a copy that ZeileStr owns.
            const QString temp = QStringLiteral("Wohnzimmer");
            ZeileStr line(temp, enPixAttributFoc, 20, enPix_t(3), true, 12);
            line.m_enMarkerPix = enPix_t(4);
            v = QVariant::fromValue(line);
        }
        const ZeileStr back = v.value<ZeileStr>();
        QCOMPARE(back.toString(), QStringLiteral("Wohnzimmer"));
        QCOMPARE(back.m_enAttribut, enPixAttributFoc);
        QCOMPARE(back.m_enSize, 20);
        QCOMPARE(int(back.m_enPix), 3);
        QVERIFY(back.m_boFocusLine);
        QCOMPARE(back.m_iTextKey, 12);
        QCOMPARE(int(back.m_enMarkerPix), 4);

        ZeileStr assigned;
        assigned = back;
        QCOMPARE(assigned.toString(), QStringLiteral("Wohnzimmer"));
        // The pointers have to differ because each ZeileStr points to its own string. An
        // assignment that copied the pointer would leave assigned depending on the lifetime of
        // back.
        QVERIFY(assigned.string() != back.string());

        const QString text = QStringLiteral("Licht");
        QList<Zeile> lines{Zeile(&text), Zeile(&text, enPixAttributDef, 0, enPix_t(0), false, -1)};
        const QList<Zeile> lines2 = QVariant::fromValue(lines).value<QList<Zeile>>();
        QCOMPARE(lines2.size(), 2);
        // Zeile, unlike ZeileStr, keeps just the pointer it was given. Copies made through the
        // variant still point to text, which therefore has to outlive them.
        QCOMPARE(lines2.at(1).string(), &text);
        QCOMPARE(lines2.at(1).toString(), text);
    }

    // Whatever symbol is configured for the top line, it is drawn from the icon set: a
    // status symbol (16 pixels only) in its own size, a 20-pixel group at 20.
    void topLineIconsNeverTheErrorImage_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("attr");
        QTest::addColumn<int>("size");
        for (int layout = 0; layout < 3; ++layout) {
            const QByteArray tag = QByteArray::number(layout);
            QTest::newRow("status alarm clock, layout " + tag) << layout << int(enPixStatusAlarmClock) << 0 << 16;
            QTest::newRow("status eco green, layout " + tag) << layout << int(enPixStatusRtcEcoGreen) << 0 << 16;
            QTest::newRow("state light max, layout " + tag)
                << layout << int(enPixStateDisplayLight) << int(enPixAttributValueMax) << 20;
            QTest::newRow("list lock focused, layout " + tag)
                << layout << int(enPixListLock) << int(enPixAttributFoc) << 20;
        }
    }

    void topLineIconsNeverTheErrorImage()
    {
        QFETCH(int, layout);
        QFETCH(int, icon);
        QFETCH(int, attr);
        QFETCH(int, size);
        TestController ctrl;
        // Key 18080 sets the colour of the top line. It must not be pure red here, because the
        // pixel scan below rejects that colour anywhere in the image.
        ctrl.m_values.insert(18080, int(enColorTypeFocus));
        ctrl.m_values.insert(18020, icon);
        ctrl.m_values.insert(18021, attr);
        ctrl.m_values.insert(18022, QStringLiteral("Ein"));
        ctrl.m_values.insert(18023, int(enColorTypeDefault));
        ctrl.m_values.insert(18040, icon);
        ctrl.m_values.insert(18041, attr);
        ctrl.m_values.insert(18042, QStringLiteral("Wecker"));
        ctrl.m_values.insert(18043, int(enColorTypeDefault));
        m_pSystem->setLayout(layout);
        TestFocusView view;
        view.setController(&ctrl);
        const qint64 mark = LogCapture::mark();
        QString record;
        const QImage image = renderView(view);
        const QHash<QString, sDrawnPix_t> pix = drawnPixmaps(mark, &record, QStringLiteral("Pix=FocusStatus:"));
        // Reset before the checks, because a failed one returns at once and would leave the
        // changed layout to later tests.
        m_pSystem->setLayout(0);
        QVERIFY2(!record.contains(QStringLiteral("errorPixmap")), qPrintable(record));
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemPixmap, enLogModeError, QStringLiteral("There is no")),
                 0);
        QCOMPARE(pix.value(QStringLiteral("FocusStatus")).size, QSize(size, size));
        QCOMPARE(pix.value(QStringLiteral("FocusTitle")).size, QSize(size, size));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QVERIFY2(image.pixelColor(x, y) != QColor(0xff, 0, 0),
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }

    void focusViewRendersBackground()
    {
        TestController ctrl;
        ctrl.m_values.insert(18080, int(enColorTypeRed));
        ctrl.m_values.insert(18022, QStringLiteral("Ein"));
        ctrl.m_values.insert(18023, int(enColorTypeDefault));
        ctrl.m_values.insert(18042, QString());
        ctrl.m_values.insert(18043, int(enColorTypeDefault));
        TestFocusView view;
        view.setController(&ctrl);
        const QImage image = renderView(view);
        // The top line is 2 pixels high, rows 0 and 1, so column 120 is red in row 0 and shows the
        // background again in row 3.
        QCOMPARE(image.pixelColor(120, 100), QColor(m_pSystem->colorName(enColorTypeBackground)));
        QCOMPARE(image.pixelColor(120, 0), QColor(m_pSystem->colorName(enColorTypeRed)));
        QCOMPARE(image.pixelColor(120, 3), QColor(m_pSystem->colorName(enColorTypeBackground)));
    }
};

QTEST_MAIN(tst_views)
#include "tst_views.moc"
