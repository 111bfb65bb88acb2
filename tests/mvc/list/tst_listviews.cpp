/*
 * Renders the list menu view without a panel and checks the result from two sides: the pixels of
 * the image and the text record that the view logs while painting. A ListController answers the
 * view's key requests from tables that a test fills first; paint() then builds a view on it,
 * renders once and collects record, pixmaps and image. The helpers pick positions and texts out of
 * the record by item name. The view's configuration is shared and outlives a view, so the settings
 * test comes first: positions expected further down rest on the values it leaves.
 */
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include "mvc/LuFunctionFamilies.h"
#include "mvc/handler/LuViewHandler.h"
#include "mvc/list/LuListViews.h"
#include "mvc/view/LuGenericFocusDlgView.h"
#include "mvc/view/LuStackedView.h"
#include "qtx/LuPixHandler.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "support/PanelAreas.h"
#include "support/ViewTestSupport.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"
#include "util/LuValueKeys.h"

namespace {
// The list controller's side of the view: the four row slots by selector, the rest from the table.
class ListController : public KeyController
{
    Q_OBJECT
public:
    ListController()
        : KeyController(enViewListMenu)
    {
        // Start values a test may overwrite: three entries, focus on the first, no scroll bar, and
        // the current entry in row 1, which leaves rows 0, 2 and 3 to be drawn by the list itself.
        m_values.insert(enKeyWithScrollBar, false);
        m_values.insert(enKeyFocusPos, 0);
        m_values.insert(enKeyChildCount, 3);
        m_values.insert(enKeyCurrentRow, 1);
    }

    // Row text and row icon are answered here by row number and noted in m_askedRows, so a test
    // can tell a row that was asked and found empty from one never asked. Other keys go to the
    // base class.
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        if (key == enKeyRowText || key == enKeyRowLeftIcon) {
            m_askedRows.insert(sel);
            if (key == enKeyRowText)
                v = m_texts.value(sel);
            else
                v = m_icons.value(sel, 0);
            return v;
        }
        return KeyController::doValueChain(key, v, sel);
    }

    // A row without an entry here yields an empty string, which is how a test leaves a row blank.
    QHash<int, QString> m_texts;
    QHash<int, int> m_icons;
    mutable QSet<int> m_askedRows;
};

const QSize cViewSize(320, 240);
const QString cRecordMarker = QStringLiteral(" act,count:");

struct sPaint_t
{
    QString text;
    QHash<QString, sDrawnPix_t> pix;
    QImage image;
};

// Reads left, top, width and height of a text item from the record: "Txt=Line2:17,163,80,14,"
// becomes QRect(17, 163, 80, 14). Left and top may be negative. An item that was not drawn gives a
// null rectangle, which callers can test with isNull().
QRect textRect(const QString& record, const QString& name)
{
    const QRegularExpression re(QStringLiteral("Txt=%1:(-?\\d+),(-?\\d+),(\\d+),(\\d+),").arg(name));
    const QRegularExpressionMatch m = re.match(record);
    if (!m.hasMatch())
        return QRect();
    return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}

// Returns the text between the quotes after the four numbers, that is, as drawn and possibly
// shortened. No match gives an empty string, so an absent item and an empty one look the same
// here. The capture ends at the first apostrophe, so test texts must not contain one.
QString drawnText(const QString& record, const QString& name)
{
    const QRegularExpression re(QStringLiteral("Txt=%1:-?\\d+,-?\\d+,\\d+,\\d+,'([^']*)'").arg(name));
    return re.match(record).captured(1);
}
}

class tst_listviews : public QObject
{
    Q_OBJECT

private:
    ViewTestStand* m_pStand = nullptr;
    FakeSystemModel* m_pSystem = nullptr;

    void setStretch(int stretch) { m_pStand->setStretch(stretch); }

    // Paints with a view of its own, so nothing carries over from an earlier paint except the
    // shared configuration and the stretch. The controller stays with the caller and can be used
    // again with changed values.
    sPaint_t paint(ListController& ctrl, QSize size = cViewSize, const QString& pngName = QString())
    {
        QLuListMenuView view(nullptr);
        view.resize(size);
        view.setController(&ctrl);
        // Taken before rendering, so that drawnPixmaps() looks at the records of this paint and
        // not at older ones.
        const qint64 mark = LogCapture::mark();
        sPaint_t result;
        result.image = renderView(view, pngName);
        result.pix = drawnPixmaps(mark, &result.text, cRecordMarker);
        return result;
    }

    // Where the thumb stands and how long it is, checked for a gapless thumb.
    static void thumbOf(const sPaint_t& p, int* pTop, int* pLength)
    {
        // The thumb consists of three pixmaps stacked from top to bottom. A failed comparison
        // leaves just this helper, with both outputs unwritten, so callers set them to 0
        // beforehand.
        const sDrawnPix_t top = p.pix.value(QStringLiteral("ThumbTop"));
        const sDrawnPix_t middle = p.pix.value(QStringLiteral("ThumbMiddle"));
        const sDrawnPix_t bottom = p.pix.value(QStringLiteral("ThumbBottom"));
        // A piece has to begin where the one above ends, in the same column; only then is the sum
        // of the three heights the length of the thumb.
        QCOMPARE(middle.pt, top.pt + QPoint(0, top.size.height()));
        QCOMPARE(bottom.pt, middle.pt + QPoint(0, middle.size.height()));
        *pTop = top.pt.y();
        *pLength = top.size.height() + middle.size.height() + bottom.size.height();
    }

private slots:
    void initTestCase()
    {
        LogCapture::install();
        m_pStand = new ViewTestStand;
        m_pSystem = m_pStand->m_pSystem;
    }

    void cleanupTestCase() { delete m_pStand; }

    // Runs after every test function and data row, also after a failed one, so a stretch of 2 does
    // not reach the next test.
    void cleanup() { setStretch(1); }

    // Must run before the first list view: both groups are read once.
    void settingsReadOnceAndWrittenBack()
    {
        QSettings* pIni = pGetIniSettings();
        pIni->remove(QStringLiteral("BasicListView"));
        pIni->remove(QStringLiteral("ListMenuView"));
        pIni->setValue(QStringLiteral("BasicListView/u8MinThumbSize"), 30);
        pIni->setValue(QStringLiteral("ListMenuView/u8Line2_y"), 140);

        QLuListMenuView view(nullptr);
        QCOMPARE(QLuBasicListView::config().u8MinThumbSize, u8_t(30));
        QCOMPARE(QLuBasicListView::config().u8MarginTop, u8_t(3));
        QCOMPARE(QLuBasicListView::config().u8MarginBottom, u8_t(6));
        QCOMPARE(QLuBasicListView::config().u8MarginLeft, u8_t(2));
        QCOMPARE(QLuBasicListView::config().u8MarginThumbToArrow, u8_t(6));
        QCOMPARE(QLuListMenuView::config().u8Line2_y, u8_t(140));
        QCOMPARE(QLuListMenuView::config().u8Line3_y, u8_t(170));
        QCOMPARE(QLuListMenuView::config().u8FunctionText_y, u8_t(21));
        QCOMPARE(QLuListMenuView::config().u8LeftMarginFocusTitleWithIcon, u8_t(38));

        pIni->beginGroup(QStringLiteral("BasicListView"));
        // One key was set, yet five are there: reading also writes the missing ones back with
        // their defaults, which makes them visible in the settings.
        QCOMPARE(pIni->childKeys().size(), 5);
        QCOMPARE(pIni->value(QStringLiteral("u8MarginBottom")).toInt(), 6);
        pIni->endGroup();
        pIni->beginGroup(QStringLiteral("ListMenuView"));
        const QStringList keys = pIni->childKeys();
        QCOMPARE(keys.size(), 10);
        QVERIFY(keys.contains(QStringLiteral("u8DrawHelper")));
        QVERIFY(keys.contains(QStringLiteral("u8RightMarginFocusTitle")));
        QCOMPARE(pIni->value(QStringLiteral("u8Line2_y")).toInt(), 140);
        pIni->endGroup();

        // A second view does not read the groups again.
        pIni->setValue(QStringLiteral("BasicListView/u8MinThumbSize"), 40);
        QLuListMenuView second(nullptr);
        QCOMPARE(QLuBasicListView::config().u8MinThumbSize, u8_t(30));

        // Calling readSettings() directly does read again. With the groups gone, the thumb size is
        // 30, not the 40 that was just set and ignored.
        pIni->remove(QStringLiteral("BasicListView"));
        pIni->remove(QStringLiteral("ListMenuView"));
        QLuBasicListView::readSettings();
        QLuListMenuView::readSettings();
        QCOMPARE(QLuBasicListView::config().u8MinThumbSize, u8_t(30));
        // These values stay in force for the rest of the run: Qt Test calls the slots in the order
        // of their declaration, and the tests below expect a shortest thumb of 24 and row 2 at
        // 142.
        pIni->setValue(QStringLiteral("BasicListView/u8MinThumbSize"), 24);
        pIni->setValue(QStringLiteral("ListMenuView/u8Line2_y"), 142);
        QLuBasicListView::readSettings();
        QLuListMenuView::readSettings();
        QCOMPARE(QLuBasicListView::config().u8MinThumbSize, u8_t(24));
        QCOMPARE(QLuListMenuView::config().u8Line2_y, u8_t(142));
    }

    void identity()
    {
        QLuListMenuView view(nullptr);
        QCOMPARE(view.enGetView(), enViewListMenu);
        QCOMPARE(QString::fromLatin1(view.pszGetViewName()), QStringLiteral("ListMenu"));
    }

    void scrollbarArrowsAtTheEdges()
    {
        ListController ctrl;
        ctrl.m_values.insert(enKeyWithScrollBar, true);
        ctrl.m_values.insert(enKeyChildCount, 5);
        const sPaint_t p = paint(ctrl);
        const sDrawnPix_t up = p.pix.value(QStringLiteral("ArrowUp"));
        const sDrawnPix_t down = p.pix.value(QStringLiteral("ArrowDown"));
        QVERIFY2(!up.size.isEmpty() && !down.size.isEmpty(), qPrintable(p.text));
        // The icon set's arrows are 12 pixels high; the thumb positions below count on it.
        QCOMPARE(up.size.height(), 12);
        QCOMPARE(down.size.height(), 12);
        QCOMPARE(up.pt, QPoint(cViewSize.width() - up.size.width() - 2, 3));
        QCOMPARE(down.pt, QPoint(up.pt.x(), cViewSize.height() - 6 - 12));
        const sDrawnPix_t top = p.pix.value(QStringLiteral("ThumbTop"));
        QCOMPARE(top.pt.x(), cViewSize.width() - top.size.width() - 2);
        QVERIFY2(!p.text.contains(QStringLiteral("errorPixmap")), qPrintable(p.text));
    }

    void thumbFollowsPosition_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("length");
        // track = 240 - 3 - 12 - 12 - 12 - 6 = 195; the track starts at 3 + 12 + 6 = 21.
        QTest::newRow("5 entries, first") << 5 << 0 << 21 << 39;
        // Five entries: the thumb is 195 / 5 = 39 long and can travel 195 - 39 = 156. Position 2
        // of 0..4 puts it at 21 + 156 * 2 / 4 = 99.
        QTest::newRow("5 entries, middle") << 5 << 2 << 21 + 78 << 39;
        QTest::newRow("5 entries, last") << 5 << 4 << 21 + 156 << 39;
        // 195 / 100 would leave a thumb of 1, so the minimum of 24 applies. The travel is then 195
        // - 24 = 171, which position 99 uses up completely.
        QTest::newRow("100 entries, minimum thumb, first") << 100 << 0 << 21 << 24;
        // 171 * 1 / 99 = 1.73 and 171 * 50 / 99 = 86.36: toward zero.
        QTest::newRow("100 entries, second") << 100 << 1 << 21 + 1 << 24;
        QTest::newRow("100 entries, middle") << 100 << 50 << 21 + 86 << 24;
        QTest::newRow("100 entries, last") << 100 << 99 << 21 + 171 << 24;
        // A single entry fills the whole track and leaves no travel; dividing by count - 1 would
        // be a division by zero here.
        QTest::newRow("one entry at the top") << 1 << 0 << 21 << 195;
    }

    void thumbFollowsPosition()
    {
        QFETCH(int, count);
        QFETCH(int, pos);
        QFETCH(int, top);
        QFETCH(int, length);
        ListController ctrl;
        ctrl.m_values.insert(enKeyWithScrollBar, true);
        ctrl.m_values.insert(enKeyChildCount, count);
        ctrl.m_values.insert(enKeyFocusPos, pos);
        const sPaint_t p = paint(ctrl);
        int thumbTop = 0;
        int thumbLength = 0;
        thumbOf(p, &thumbTop, &thumbLength);
        QCOMPARE(thumbTop, top);
        QCOMPARE(thumbLength, length);
        QVERIFY(p.text.contains(QStringLiteral(" act,count:%1,%2;").arg(pos).arg(count)));
        // Counted from mark 0 and not from a mark of this row, so a DEV_ERROR from an earlier test
        // shows up here as well. The test that provokes one on purpose comes later.
        QCOMPARE(LogCapture::countStartingWith(0, enLogItemDevError, enLogModeSysDevError, QStringLiteral("DEV_ERROR")),
                 0);
    }

    void thumbPixelsWhereTheRecordSays()
    {
        ListController ctrl;
        ctrl.m_values.insert(enKeyWithScrollBar, true);
        ctrl.m_values.insert(enKeyChildCount, 5);
        ctrl.m_values.insert(enKeyFocusPos, 0);
        const QImage first = paint(ctrl).image;
        ctrl.m_values.insert(enKeyFocusPos, 4);
        const QImage last = paint(ctrl).image;
        // The thumb moved from rows 21..59 to 177..215: only the scrollbar's column changes.
        const int x = cViewSize.width() - 10;
        // x is 310, inside the thumb, whose last column is 317. Row 30 is covered by the thumb
        // only in the first image, row 190 only in the last, so both pixels must differ.
        QVERIFY(first.pixel(x, 30) != last.pixel(x, 30));
        QVERIFY(first.pixel(x, 190) != last.pixel(x, 190));
        for (int y = 0; y < cViewSize.height(); ++y)
            QCOMPARE(first.pixel(20, y), last.pixel(20, y));
    }

    // An empty list with a scroll bar is reported once, then drawn like a list of one entry with a
    // thumb over the full track of 195. The record still names the real count, 0.
    void noEntriesDrawnAsOne()
    {
        ListController ctrl;
        ctrl.m_values.insert(enKeyWithScrollBar, true);
        ctrl.m_values.insert(enKeyChildCount, 0);
        const qint64 mark = LogCapture::mark();
        const sPaint_t p = paint(ctrl);
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDevError, enLogModeSysDevError,
                                               QStringLiteral("DEV_ERROR: Display scrollbar but: entry count is 0")),
                 1);
        int top = 0;
        int length = 0;
        thumbOf(p, &top, &length);
        QCOMPARE(top, 21);
        QCOMPARE(length, 195);
        QVERIFY(p.text.contains(QStringLiteral(" act,count:0,0;")));
    }

    void noScrollbarOnlyRecorded()
    {
        ListController ctrl;
        ctrl.m_values.insert(enKeyChildCount, 2);
        ctrl.m_values.insert(enKeyFocusPos, 1);
        const sPaint_t p = paint(ctrl);
        QVERIFY(p.text.contains(QStringLiteral(" act,count:1,2;")));
        QVERIFY(!p.pix.contains(QStringLiteral("ArrowUp")));
        QVERIFY(!p.pix.contains(QStringLiteral("ThumbTop")));
    }

    void neighbourRows_data()
    {
        QTest::addColumn<int>("selRow");
        QTest::addColumn<QList<int>>("drawn");
        QTest::newRow("current entry in row 1") << 1 << QList<int>{0, 2, 3};
        QTest::newRow("current entry in row 2") << 2 << QList<int>{0, 1, 3};
    }

    void neighbourRows()
    {
        QFETCH(int, selRow);
        QFETCH(QList<int>, drawn);
        ListController ctrl;
        ctrl.m_values.insert(enKeyCurrentRow, selRow);
        ctrl.m_texts = {{0, QStringLiteral("Licht")},
                        {1, QStringLiteral("Jalousie")},
                        {2, QStringLiteral("Szene")},
                        {3, QStringLiteral("Wert")}};
        const sPaint_t p = paint(ctrl);
        // Row tops at stretch 1; 142 comes from the settings test. Texts start 21 below the row
        // top and 17 from the left, so row 2 has its text at (17, 163).
        const int aiTop[] = {0, 28, 142, 170};
        for (int r = 0; r < 4; ++r) {
            const QString name = QStringLiteral("Line%1").arg(r);
            if (!drawn.contains(r)) {
                // The list must not even ask for the text or icon of the current entry's row, let
                // alone draw it.
                QVERIFY2(!ctrl.m_askedRows.contains(r), qPrintable(name));
                QVERIFY(textRect(p.text, name).isNull());
                continue;
            }
            const QRect rect = textRect(p.text, name);
            QCOMPARE(rect.topLeft(), QPoint(17, aiTop[r] + 21));
            QCOMPARE(drawnText(p.text, name), ctrl.m_texts.value(r));
        }
    }

    // Focus on the first entry: the controller answers row 0 empty; nothing is drawn there.
    void emptyRowDrawsNothing()
    {
        ListController ctrl;
        ctrl.m_texts = {{2, QStringLiteral("Zweiter")}, {3, QStringLiteral("Dritter")}};
        const sPaint_t p = paint(ctrl);
        QVERIFY(!p.text.contains(QStringLiteral("=Line0:")));
        QCOMPARE(drawnText(p.text, QStringLiteral("Line2")), QStringLiteral("Zweiter"));
        QCOMPARE(drawnText(p.text, QStringLiteral("Line3")), QStringLiteral("Dritter"));
    }

    void iconMovesTheText()
    {
        ListController ctrl;
        ctrl.m_texts = {{0, QStringLiteral("Ohne")}, {2, QStringLiteral("Mit PIN")}};
        // Only row 2 gets an icon. Its text moves from 17 to 38 to make room, while row 0 without
        // an icon keeps 17. The icon itself sits at 14, 5 below the row top.
        ctrl.m_icons = {{2, int(enPixListPinLocked)}};
        const sPaint_t p = paint(ctrl);
        QCOMPARE(textRect(p.text, QStringLiteral("Line0")).left(), 17);
        QCOMPARE(textRect(p.text, QStringLiteral("Line2")).left(), 38);
        const sDrawnPix_t icon = p.pix.value(QStringLiteral("Line2"));
        QCOMPARE(icon.pt, QPoint(14, 142 + 5));
        QVERIFY(!icon.size.isEmpty());
        QVERIFY(!p.pix.contains(QStringLiteral("Line0")));
        QVERIFY2(!p.text.contains(QStringLiteral("errorPixmap")), qPrintable(p.text));
    }

    void longTextCutToWidth_data()
    {
        QTest::addColumn<bool>("scroll");
        QTest::addColumn<int>("right");
        // The text has 320 - 7 = 313 pixels from its left edge at 17, which puts the limit at 330;
        // the scroll bar takes another 14 and moves it to 316.
        QTest::newRow("without scrollbar") << false << 17 + 320 - 7;
        QTest::newRow("with scrollbar 14 narrower") << true << 17 + 320 - 7 - 14;
    }

    void longTextCutToWidth()
    {
        QFETCH(bool, scroll);
        QFETCH(int, right);
        ListController ctrl;
        ctrl.m_values.insert(enKeyWithScrollBar, scroll);
        const QString longText = QStringLiteral("Wohnzimmer Deckenleuchte links neben dem Fenster zur Terrasse");
        ctrl.m_texts = {{0, longText}};
        const sPaint_t p = paint(ctrl);
        const QRect rect = textRect(p.text, QStringLiteral("Line0"));
        const QString drawnTxt = drawnText(p.text, QStringLiteral("Line0"));
        QVERIFY2(drawnTxt != longText && !drawnTxt.isEmpty(), qPrintable(p.text));
        QVERIFY2(rect.left() + rect.width() <= right, qPrintable(p.text));
        // Not cut much more than it must: another letter would not have fitted.
        QVERIFY2(rect.left() + rect.width() > right - 20, qPrintable(p.text));
    }

    void stretchScalesLayout()
    {
        setStretch(2);
        ListController ctrl;
        ctrl.m_values.insert(enKeyWithScrollBar, true);
        ctrl.m_values.insert(enKeyChildCount, 5);
        ctrl.m_texts = {{2, QStringLiteral("Zwei")}};
        const sPaint_t p = paint(ctrl, cViewSize * 2);
        QCOMPARE(textRect(p.text, QStringLiteral("Line2")).topLeft(), QPoint(34, (142 + 21) * 2));
        const sDrawnPix_t up = p.pix.value(QStringLiteral("ArrowUp"));
        QCOMPARE(up.pt, QPoint(2 * cViewSize.width() - up.size.width() - 4, 6));
        // The margin 3 and the gap 6 double to 6 and 12, while the arrow height is taken from what
        // was drawn.
        QCOMPARE(p.pix.value(QStringLiteral("ThumbTop")).pt.y(), 6 + up.size.height() + 12);
    }

    // The list menu view holds the list stack, so the current entry's view lies over its free row.
    void viewHandlerPlacesTheListViews()
    {
        registerFunctionFamilies();
        QLuViewHandler handler(nullptr);
        handler.createViews();
        QLuBasicView* pListMenu = handler.pGetView(enViewListMenu);
        QVERIFY(qobject_cast<QLuListMenuView*>(pListMenu));
        QWidget* pFunctionStack = handler.pGetWidget(QLuViewHandler::enViewFunctionStack);
        QCOMPARE(pListMenu->parentWidget(), pFunctionStack);
        QCOMPARE(pListMenu->size(), pFunctionStack->size());
        QWidget* pListStack = handler.pGetWidget(enViewListStack);
        QCOMPARE(pListStack->parentWidget(), pListMenu);
        QVERIFY(pListMenu->rect().contains(pListStack->geometry()));
        QCOMPARE(handler.pGetView(enViewGenericFocus)->parentWidget(), pListStack);
        for (const enView_t id : {enViewGenericList, enViewSimpleList}) {
            QLuBasicView* pView = handler.pGetView(id);
            QVERIFY(pView);
            QCOMPARE(pView->enGetView(), id);
            QCOMPARE(pView->parentWidget(), pFunctionStack);
        }
        // Qt deletes a widget's children with it, so pointers to views below the root are invalid
        // from here on.
        delete handler.pGetWidget(enViewRoot);
    }

    // As on the panel: the list in the function area below the status and the title line, the
    // current entry's view over its free row at the list stack's place beside the scroll bar.
    void screenshotWithScrollbar()
    {
        ListController ctrl;
        ctrl.m_values.insert(enKeyWithScrollBar, true);
        ctrl.m_values.insert(enKeyChildCount, 6);
        ctrl.m_values.insert(enKeyFocusPos, 2);
        ctrl.m_texts = {{0, QStringLiteral("Licht Flur")},
                        {2, QStringLiteral("Jalousie Küche")},
                        {3, QStringLiteral("Szene Abend")}};
        ctrl.m_icons = {{3, int(enPixListLock)}};
        QLuListMenuView view(nullptr);
        // The function area of the panel (below the status and the title line) and the list
        // stack's place in it with the scroll bar and the current entry in the second row.
        view.resize(panelArea(enPanelArea_t::Function));
        view.setController(&ctrl);
        KeyController entry(enViewGenericFocus);
        entry.m_values.insert(18042, QStringLiteral("Rollladen Wohnen"));
        entry.m_values.insert(18060, QStringLiteral("Einstellungen"));
        entry.m_values.insert(18062, 1);
        entry.m_values.insert(18063, int(enPixFocusJalousie));
        entry.m_values.insert(18064, 56);
        // A child of view that lives on the stack: declared after view, it is destroyed first and
        // takes itself out of view's children. In the other order view would delete an object on
        // the stack.
        QLuGenericFocusDlgView focus(&view, enViewGenericFocus);
        focus.setGeometry(panelRect(enPanelArea_t::List2Scroll));
        focus.setController(&entry);
        const qint64 mark = LogCapture::mark();
        renderView(view, QStringLiteral("list-menu-with-scrollbar"));
        QString text;
        // The marker picks the list's own record; the icon of the current entry is looked for
        // below without it, since that entry is painted by a view of its own.
        const QHash<QString, sDrawnPix_t> pix = drawnPixmaps(mark, &text, cRecordMarker);
        QVERIFY(pix.contains(QStringLiteral("ThumbMiddle")));
        QVERIFY(pix.contains(QStringLiteral("Line3")));
        QVERIFY(drawnPixmaps(mark).contains(QStringLiteral("Icon0")));
        focus.clearController();
        view.clearController();
    }
};

QTEST_MAIN(tst_listviews)
#include "tst_listviews.moc"
