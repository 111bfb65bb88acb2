#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include "mvc/list/LuGenericListView.h"
#include "mvc/view/LuZeile.h"
#include "qtx/LuPixHandler.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "support/PanelAreas.h"
#include "support/ViewTestSupport.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"
#include "util/LuValueKeys.h"

namespace {
// Text key for a row without a text of its own. RowController answers it with a fixed string, so
// the test can tell text fetched by key from text held in the row.
enum : int { cKeyFallbackText = 4711 };

// A generic list page's side of view 18: whole rows by line.
class RowController : public KeyController
{
    Q_OBJECT
public:
    RowController()
        : KeyController(enViewGenericList)
    {
        // Defaults for a short list without a scrollbar; a test overwrites them with insert()
        // before it paints.
        m_values.insert(enKeyWithScrollBar, false);
        m_values.insert(enKeyFocusPos, 0);
        m_values.insert(enKeyChildCount, 3);
        m_values.insert(cKeyFallbackText, QStringLiteral("Vom Schluessel"));
    }

    // Answers enKeyRow itself and leaves all other keys to the base class. The selector carries
    // the line here, so one request fetches a whole row.
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        if (key == enKeyRow) {
            // Appended without a check for duplicates, so comparing the list also shows that no
            // line was asked for twice.
            m_askedLines.append(sel);
            // A line missing from m_rows leaves v as it came in. That is how a test plays a line
            // for which the controller has no answer.
            if (m_rows.contains(sel))
                v = QVariant::fromValue(m_rows.value(sel));
            return v;
        }
        return KeyController::doValueChain(key, v, sel);
    }

    QHash<int, ZeileStr> m_rows;
    // Mutable because doValueChain() is const but has to note what it was asked.
    mutable QList<int> m_askedLines;
};

// The zeros stand for "no icon", so a test sets just the fields it is about.
struct sSimpleLine_t
{
    QString text;
    int leftIcon = 0;
    int leftAttr = 0;
    int leftSize = 0;
    int rightIcon = 0;
    int rightAttr = 0;
    int rightSize = 0;
};

// A simple list page's side of view 17: every field of a line under its own selector.
class SimpleController : public KeyController
{
    Q_OBJECT
public:
    SimpleController()
        : KeyController(enViewSimpleList)
    {
        m_values.insert(enKeyFocusPos, 0);
    }

    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        if (key == enKeyIsCursorLine) {
            v = sel == m_iCursorLine;
            return v;
        }
        if (key >= enKeyFirstRow && key <= enKeyFirstRow + 6) {
            const int l = key - enKeyFirstRow;
            // A line is asked for once per field, so it is noted at its first request. The list
            // then shows the order of lines, not the number of requests.
            if (!m_askedLines.contains(l))
                m_askedLines.append(l);
            // value() returns a default line for an unknown number, so such a line answers with an
            // empty text and zeros rather than with no answer.
            const sSimpleLine_t line = m_lines.value(l);
            switch (sel) {
            case 19020:
                v = line.text;
                break;
            case 19022:
                v = line.leftIcon;
                break;
            case 19023:
                v = line.leftAttr;
                break;
            case 19024:
                v = line.leftSize;
                break;
            case 19025:
                v = line.rightIcon;
                break;
            case 19026:
                v = line.rightAttr;
                break;
            case 19027:
                v = line.rightSize;
                break;
            // A selector outside the known fields leaves v unchanged, yet the base class is not
            // asked.
            default:
                break;
            }
            return v;
        }
        return KeyController::doValueChain(key, v, sel);
    }

    void setCount(int n) { m_values.insert(enKeyChildCount, n); }

    // Line on which the cursor stands. It is independent of enKeyFocusPos, so a test that wants
    // another cursor line sets it here.
    int m_iCursorLine = 1;
    QHash<int, sSimpleLine_t> m_lines;
    mutable QList<int> m_askedLines;
};

// The lists fill the function area below the status and the title line.
QSize viewSize(int stretch = 1)
{
    // Gives the size for painting and also the expected x of right-aligned icons, so both follow
    // the panel together.
    return panelArea(enPanelArea_t::Function, stretch);
}
const QString cRecordMarker = QStringLiteral(" act,count:");

// Result of one painting: the record text for texts and lines, and the pixmaps found in it by part
// name.
struct sPaint_t
{
    QString text;
    QHash<QString, sDrawnPix_t> pix;
};

// Finds the text part with the given name. Captures 1 to 4 are x, y, width and height, 5 is the
// text as drawn and 6 the colour as #rrggbb. For "Txt=L1:14,50,90,20,'Ton' #ffffff;" capture 5 is
// Ton. Without a match all captures are empty strings.
QRegularExpressionMatch textPart(const QString& record, const QString& name)
{
    const QRegularExpression re(
        QStringLiteral("Txt=%1:(-?\\d+),(-?\\d+),(\\d+),(\\d+),'([^']*)'.*?(#[0-9a-f]{6});").arg(name));
    return re.match(record);
}

QRect textRect(const QString& record, const QString& name)
{
    const QRegularExpressionMatch m = textPart(record, name);
    // A null rectangle has its top left at 0,0, which no test expects, so a missing text fails the
    // position checks too.
    if (!m.hasMatch())
        return QRect();
    return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}

ZeileStr row(const QString& text, bool boCursor, enPix_t left = enPixNone, enPix_t right = enPixNone)
{
    // Icons are 20 pixels in size. The last argument is the text key, with -1 for none. The left
    // attribute is set just when there is a left icon.
    ZeileStr r(text, left != enPixNone ? enPixAttributFoc : enPixAttributNone, 20, left, boCursor, -1);
    r.m_enMarkerPix = right;
    r.m_enMarkerAttribut = enPixAttributFoc;
    return r;
}
}

// Qt Test runs the private slots in the order of their declaration, and the settings test relies
// on this to come before the tests that build views.
class tst_genericlistview : public QObject
{
    Q_OBJECT

private:
    ViewTestStand* m_pStand = nullptr;

    // A template, so that both view classes go through the same steps. The view keeps working with
    // the controller during rendering, so ctrl has to outlive it; the callers below hold the view
    // as a local and the controller comes from the test.
    template <typename View> sPaint_t paint(View& view, QLuBasicController& ctrl, const QString& pngName = QString())
    {
        view.resize(viewSize());
        view.setController(&ctrl);
        // Taken right before rendering, so records from resizing or from setting the controller do
        // not count.
        const qint64 mark = LogCapture::mark();
        sPaint_t result;
        renderView(view, pngName);
        result.pix = drawnPixmaps(mark, &result.text, cRecordMarker);
        return result;
    }

    sPaint_t paintGeneric(RowController& ctrl, const QString& pngName = QString())
    {
        QLuGenericListView view(nullptr, enViewGenericList);
        return paint(view, ctrl, pngName);
    }

    sPaint_t paintSimple(SimpleController& ctrl, const QString& pngName = QString())
    {
        QLuSimpleListView view(nullptr);
        return paint(view, ctrl, pngName);
    }

private slots:
    void initTestCase()
    {
        LogCapture::install();
        m_pStand = new ViewTestStand;
    }

    void cleanupTestCase() { delete m_pStand; }

    // Must run before the first row view: the groups are read once for each class.
    void settingsReadOnceAndWrittenBack()
    {
        QSettings* pIni = pGetIniSettings();
        // Both groups are emptied first, so the expected values come from this test and not from
        // an earlier run.
        pIni->remove(QStringLiteral("SimpleListView"));
        pIni->remove(QStringLiteral("GenericListView"));
        pIni->setValue(QStringLiteral("GenericListView/u8DrawHelper"), 4);
        QLuGenericListView generic(nullptr, enViewGenericList);
        QCOMPARE(QLuGenericListView::config().u8DrawHelper, u8_t(4));
        // Building the generic view must not touch the group of the simple one. That group appears
        // when its own class is first built, with the default 0.
        QVERIFY(!pIni->contains(QStringLiteral("SimpleListView/u8DrawHelper")));
        QLuSimpleListView simple(nullptr);
        QCOMPARE(QLuSimpleListView::config().u8DrawHelper, u8_t(0));
        for (const QString& group : {QStringLiteral("SimpleListView"), QStringLiteral("GenericListView")}) {
            pIni->beginGroup(group);
            // Exactly one key per group: a further setting in either class has to be added here.
            QCOMPARE(pIni->childKeys(), QStringList{QStringLiteral("u8DrawHelper")});
            pIni->endGroup();
        }
        QCOMPARE(pIni->value(QStringLiteral("GenericListView/u8DrawHelper")).toInt(), 4);
        // The views read the file just once, so the new value needs an explicit readSettings(). It
        // also leaves the draw helper at 0 for the tests that follow.
        pIni->setValue(QStringLiteral("GenericListView/u8DrawHelper"), 0);
        QLuGenericListView::readSettings();
        QCOMPARE(QLuGenericListView::config().u8DrawHelper, u8_t(0));
        // Both share the scrollbar group of every list view.
        QVERIFY(pIni->contains(QStringLiteral("BasicListView/u8MinThumbSize")));
    }

    void identity()
    {
        QLuGenericListView generic(nullptr, enViewGenericList);
        QCOMPARE(generic.enGetView(), enViewGenericList);
        QCOMPARE(QString::fromLatin1(generic.pszGetViewName()), QStringLiteral("GenericListView"));
        // The generic view takes its identity from the constructor, so a second id must come back
        // unchanged. The simple view has a fixed one.
        QLuGenericListView other(nullptr, enView_t(60));
        QCOMPARE(other.enGetView(), enView_t(60));
        QLuSimpleListView simple(nullptr);
        QCOMPARE(simple.enGetView(), enViewSimpleList);
        QCOMPARE(QString::fromLatin1(simple.pszGetViewName()), QStringLiteral("SimpleListView"));
    }

    void linesAsked_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("no entries") << 0 << QList<int>{0};
        QTest::newRow("3 entries") << 3 << QList<int>{0, 1, 2, 3};
        QTest::newRow("6 entries") << 6 << QList<int>{0, 1, 2, 3, 4, 5, 6};
        QTest::newRow("20 entries: the window and its neighbours") << 20 << QList<int>{0, 1, 2, 3, 4, 5, 6};
    }

    void linesAsked()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, lines);
        RowController ctrl;
        ctrl.m_values.insert(enKeyChildCount, count);
        paintGeneric(ctrl);
        QCOMPARE(ctrl.m_askedLines, lines);
    }

    void cursorLineHasBackgroundAndBar()
    {
        RowController ctrl;
        ctrl.m_values.insert(enKeyChildCount, 3);
        ctrl.m_rows = {{1, row(QStringLiteral("Anzeige"), false)},
                       {2, row(QStringLiteral("Ton"), true)},
                       {3, row(QStringLiteral("Datum"), false)}};
        const sPaint_t p = paintGeneric(ctrl);
        const sDrawnPix_t bg = p.pix.value(QStringLiteral("F2"));
        QCOMPARE(bg.pt, QPoint(7, 2 * 28 + 1));
        QVERIFY(!bg.size.isEmpty());
        QVERIFY(!p.pix.contains(QStringLiteral("F1")));
        QVERIFY(!p.pix.contains(QStringLiteral("F3")));
        // The red bar lies on the top edge of the background, equally wide and 2 pixels high. The
        // [^;]* keeps the match within one part of the record, so a red from a later part does not
        // count.
        const QRegularExpression bar(QStringLiteral("Line=F2:7,57,%1,2,[^;]*#ff0000").arg(bg.size.width()));
        QVERIFY2(bar.match(p.text).hasMatch(), qPrintable(p.text));
        // The cursor line's text in the focus colour, the others in the default colour.
        QCOMPARE(textPart(p.text, QStringLiteral("L2")).captured(6), m_pStand->m_pSystem->colorName(enColorTypeFocus));
        QCOMPARE(textPart(p.text, QStringLiteral("L1")).captured(6),
                 m_pStand->m_pSystem->colorName(enColorTypeDefault));
        QCOMPARE(textRect(p.text, QStringLiteral("L1")).topLeft(), QPoint(14, 28 + 22));
        QCOMPARE(textRect(p.text, QStringLiteral("L3")).topLeft(), QPoint(14, 3 * 28 + 22));
        QVERIFY(!p.pix.contains(QStringLiteral("ArrowUp")));
    }

    void iconsLeftAndRight_data()
    {
        QTest::addColumn<bool>("scroll");
        QTest::addColumn<int>("rightMargin");
        // The scrollbar moves the right icon 15 pixels to the left, from a margin of 7 to one of
        // 22.
        QTest::newRow("without scrollbar") << false << 7;
        QTest::newRow("with scrollbar") << true << 22;
    }

    void iconsLeftAndRight()
    {
        QFETCH(bool, scroll);
        QFETCH(int, rightMargin);
        RowController ctrl;
        ctrl.m_values.insert(enKeyChildCount, 8);
        // The controller's answer decides about the scrollbar, not the count: the same 8 entries
        // are painted with and without it.
        ctrl.m_values.insert(enKeyWithScrollBar, scroll);
        ctrl.m_rows = {{1, row(QStringLiteral("Gesperrt"), true, enPixListLock)},
                       {2, row(QStringLiteral("Entsperrt"), false, enPixNone, enPixListPinUnlocked)}};
        const sPaint_t p = paintGeneric(ctrl, scroll ? QStringLiteral("generic-list-view-rows") : QString());
        QVERIFY2(!p.text.contains(QStringLiteral("errorPixmap")), qPrintable(p.text));
        const sDrawnPix_t lock = p.pix.value(QStringLiteral("B1"));
        QCOMPARE(lock.pt, QPoint(14, 28 + 5));
        QVERIFY(!lock.size.isEmpty());
        // With a left icon the text moves from 14 to 38, which is the 20 pixels of the icon and a
        // gap of 4.
        QCOMPARE(textRect(p.text, QStringLiteral("L1")).left(), 38);
        QCOMPARE(textRect(p.text, QStringLiteral("L2")).left(), 14);
        const sDrawnPix_t mark = p.pix.value(QStringLiteral("S2"));
        QCOMPARE(mark.size, QSize(20, 20));
        // Right-aligned: in a view 400 wide the icon would stand at 400 - 20 - 7 = 373, or at 358
        // next to a scrollbar.
        QCOMPARE(mark.pt, QPoint(viewSize().width() - mark.size.width() - rightMargin, 2 * 28 + 5));
        QCOMPARE(p.pix.contains(QStringLiteral("ArrowUp")), scroll);
    }

    void longTextsCutBeforeTheRightIcon_data()
    {
        QTest::addColumn<bool>("rightIcon");
        QTest::newRow("plain row") << false;
        QTest::newRow("row with a mark") << true;
    }

    void longTextsCutBeforeTheRightIcon()
    {
        QFETCH(bool, rightIcon);
        RowController ctrl;
        const QString longText = QStringLiteral("Einstellungen des Bildschirmschoners mit Uhr und Bildern");
        ctrl.m_rows = {{1, row(longText, true, enPixListLock, rightIcon ? enPixListPinUnlocked : enPixNone)}};
        const sPaint_t p = paintGeneric(ctrl);
        const int bgWidth = p.pix.value(QStringLiteral("F1")).size.width();
        const QRegularExpressionMatch m = textPart(p.text, QStringLiteral("L1"));
        QVERIFY2(m.hasMatch(), qPrintable(p.text));
        QVERIFY(m.captured(5) != longText);
        const int right = m.captured(1).toInt() + m.captured(3).toInt();
        // A right icon takes 24 pixels from the text. With a background 300 wide the text may
        // reach 301, or 277 before an icon.
        const int limit = bgWidth - (rightIcon ? 24 : 0) + 1;
        QVERIFY2(right <= limit, qPrintable(p.text));
        // The lower bound catches a text that is cut too early: for a limit of 277 it must end
        // between 258 and 277.
        QVERIFY2(right > limit - 20, qPrintable(p.text));
    }

    void textFromTextKeyAndInvalidRows()
    {
        RowController ctrl;
        ctrl.m_values.insert(enKeyChildCount, 4);
        ZeileStr byKey(QString(), enPixAttributNone, 20, enPixNone, false, cKeyFallbackText);
        ctrl.m_rows = {{1, row(QString(), true)}, {2, byKey}, {4, row(QStringLiteral("Vier"), false)}};
        const sPaint_t p = paintGeneric(ctrl);
        // An empty text without text key draws no text, but its line still has the cursor.
        QVERIFY(!textPart(p.text, QStringLiteral("L1")).hasMatch());
        QVERIFY(p.pix.contains(QStringLiteral("F1")));
        QCOMPARE(textPart(p.text, QStringLiteral("L2")).captured(5), QStringLiteral("Vom Schluessel"));
        // Line 3 has no answer and is left blank.
        QVERIFY(!p.text.contains(QStringLiteral("=L3:")));
        QCOMPARE(textPart(p.text, QStringLiteral("L4")).captured(5), QStringLiteral("Vier"));
    }

    void simpleListLinesAndScrollbar_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<bool>("scroll");
        // Up to 5 entries fit, and just their lines are asked for, from 1 on. From 6 entries the
        // scrollbar appears and the neighbours 0 and 6 are asked for as well; more entries do not
        // widen this window.
        QTest::newRow("4 rows from line 1") << 4 << QList<int>{1, 2, 3, 4} << false;
        QTest::newRow("5 rows from line 1") << 5 << QList<int>{1, 2, 3, 4, 5} << false;
        QTest::newRow("6 rows with neighbours") << 6 << QList<int>{0, 1, 2, 3, 4, 5, 6} << true;
        QTest::newRow("9 rows with neighbours") << 9 << QList<int>{0, 1, 2, 3, 4, 5, 6} << true;
    }

    void simpleListLinesAndScrollbar()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, lines);
        QFETCH(bool, scroll);
        SimpleController ctrl;
        ctrl.setCount(count);
        const sPaint_t p = paintSimple(ctrl);
        QCOMPARE(ctrl.m_askedLines, lines);
        QCOMPARE(p.pix.contains(QStringLiteral("ArrowUp")), scroll);
        QCOMPARE(p.pix.contains(QStringLiteral("ThumbTop")), scroll);
    }

    void simpleListRowFields_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rightMargin");
        QTest::newRow("4 rows") << 4 << 7;
        QTest::newRow("6 rows, scrollbar") << 6 << 22;
    }

    void simpleListRowFields()
    {
        QFETCH(int, count);
        QFETCH(int, rightMargin);
        SimpleController ctrl;
        ctrl.setCount(count);
        ctrl.m_iCursorLine = 2;
        sSimpleLine_t checked;
        checked.text = QStringLiteral("Montag");
        checked.rightIcon = enBitListRadioAct;
        // The icon set keeps its bitmaps without a nominal size.
        checked.rightAttr = enPixAttributDef;
        checked.rightSize = 0;
        sSimpleLine_t locked;
        locked.text = QStringLiteral("Dienstag");
        locked.leftIcon = enPixListLock;
        locked.leftAttr = enPixAttributFoc;
        locked.leftSize = 20;
        ctrl.m_lines = {{1, checked}, {2, locked}, {3, sSimpleLine_t{QStringLiteral("Mittwoch")}}};
        const sPaint_t p = paintSimple(ctrl, count == 6 ? QStringLiteral("simple-list-view-rows") : QString());
        QVERIFY2(!p.text.contains(QStringLiteral("errorPixmap")), qPrintable(p.text));
        const sDrawnPix_t radio = p.pix.value(QStringLiteral("S1"));
        QVERIFY(!radio.size.isEmpty());
        // No nominal size is given for this icon, so the expected x is worked out from the width
        // that was really drawn.
        QCOMPARE(radio.pt, QPoint(viewSize().width() - radio.size.width() - rightMargin, 28 + 5));
        QCOMPARE(p.pix.value(QStringLiteral("F2")).pt, QPoint(7, 2 * 28 + 1));
        QVERIFY(!p.pix.contains(QStringLiteral("F1")));
        QCOMPARE(p.pix.value(QStringLiteral("B2")).pt, QPoint(14, 2 * 28 + 5));
        QCOMPARE(textRect(p.text, QStringLiteral("L2")).topLeft(), QPoint(38, 2 * 28 + 22));
        QCOMPARE(textPart(p.text, QStringLiteral("L2")).captured(6), m_pStand->m_pSystem->colorName(enColorTypeFocus));
        QCOMPARE(textRect(p.text, QStringLiteral("L3")).topLeft(), QPoint(14, 3 * 28 + 22));
        // A line whose text is empty draws no text.
        QVERIFY(!p.text.contains(QStringLiteral("=L4:")));
    }
};

// Supplies main() for this test. The moc file has to be included below because classes with
// Q_OBJECT are declared in this source file.
QTEST_MAIN(tst_genericlistview)
#include "tst_genericlistview.moc"
