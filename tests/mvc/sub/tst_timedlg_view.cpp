/*
 * Renders the time dialog's view against a real page controller and checks the result through the
 * paint records in the log rather than through pixels, apart from the contrast and field image
 * checks. A test puts time and format into a fake master, activates the page, optionally plays
 * knob events and paints; the records come back as named parts with rectangle, text and colour.
 * The expected positions are recomputed here from width, stretch and entry count. Stand and system
 * model serve the whole run, while master, page and view are new for each test.
 */
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include "mvc/sub/LuTimeDialogView.h"
#include "mvc/sub/LuTimeSubController.h"
#include "mvc/sub/tst_timedlg_master.h"
#include "qtx/LuPixHandler.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "support/PanelAreas.h"
#include "support/ViewTestSupport.h"
#include "util/LuSettings.h"

namespace {
// The time dialog stands in the dialog area.
QSize viewSize(int stretch = 1)
{
    return panelArea(enPanelArea_t::Dialog, stretch);
}
// Only has to be the same number where init registers the page and where open activates it.
enum : int { cPageKey = 5 };

}

class tst_timedlg_view : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase to cleanupTestCase, so stretch and layout set on it outlast a single
    // test unless cleanup resets them.
    ViewTestStand* m_pStand = nullptr;
    // Borrowed from the stand, so it is not deleted here.
    FakeSystemModel* m_pSystem = nullptr;
    PageMaster* m_pMaster = nullptr;
    QLuTimeSubController* m_pPage = nullptr;
    QLuTimeDialogView* m_pView = nullptr;

    void setStretch(int stretch) { m_pStand->setStretch(stretch); }

    // Needs the fresh page made by init, because entries are appended to it. A QVERIFY that fails
    // in here leaves only this helper; the calling test goes on.
    void open(const QTime& time, int format, int entries)
    {
        // Entry i takes label key 3001 + i and the i-th pixmap counted from enPixFocusAlarmClock,
        // so three entries use keys 3001 to 3003. init supplies texts for just these three.
        for (int i = 0; i < entries; ++i)
            m_pPage->addFunctionIcon(3001 + i, enPix_t(enPixFocusAlarmClock + i), -1);
        // Time (in milliseconds since midnight) and format are in the master's table before the
        // page is activated, so they can already be looked up during activation.
        m_pMaster->m_values.insert(12501, time.msecsSinceStartOfDay());
        m_pMaster->m_values.insert(12502, format);
        QVERIFY(m_pMaster->activateSubController(cPageKey, false));
    }

    // Only fits the widget to the stretched dialog area. A test with a stretch other than 1 must
    // also call setStretch itself, before painting.
    QList<sPart_t> paint(int stretch = 1, const QString& png = QString())
    {
        m_pView->resize(viewSize(stretch));
        return paintParts(*m_pView, png);
    }

private slots:
    void initTestCase()
    {
        // Installed before the stand is built; every later check of painted parts depends on
        // captured log records.
        LogCapture::install();
        m_pStand = new ViewTestStand;
        m_pSystem = m_pStand->m_pSystem;
    }

    void cleanupTestCase() { delete m_pStand; }

    void init()
    {
        m_pMaster = new PageMaster;
        // The master's name key and the top line's keys.
        m_pMaster->m_values.insert(12500, QStringLiteral("Weckzeit"));
        m_pMaster->setTopLineValues();
        m_pMaster->m_values.insert(3001, QStringLiteral("Tage"));
        m_pMaster->m_values.insert(3002, QStringLiteral("Vorwarnung"));
        m_pMaster->m_values.insert(3003, QStringLiteral("Aus"));
        // The page gets 12500 as its name key, which the master answers with "Weckzeit"; the
        // screenshots test finds that text again as FocusTitle.
        m_pPage = new QLuTimeSubController(m_pMaster, -1, 12500);
        m_pMaster->registerSubController(cPageKey, m_pPage);
        m_pView = new QLuTimeDialogView(nullptr);
        m_pView->setController(m_pMaster);
    }

    void cleanup()
    {
        // The view goes before the master that it was given as controller.
        delete m_pView;
        delete m_pMaster;
        // Qt Test calls cleanup after a failed test too, so a stretch or colour layout never leaks
        // into the next one.
        setStretch(1);
        m_pSystem->setLayout(0);
    }

    // Runs before the first view: the group is read once. File values come back as texts.
    void settingsReadOnceAndWrittenBack()
    {
        QSettings* pIni = pGetIniSettings();
        // init made the first view already: read the group again over a text value.
        pIni->remove(QStringLiteral("TimeDialogView"));
        // Written as a string on purpose, to check that the text "100" is converted to the number.
        // With the group removed first, the 57 and 0 expected below can only be defaults.
        pIni->setValue(QStringLiteral("TimeDialogView/u8FunctionTextOffsetY"), QStringLiteral("100"));
        QLuTimeDialogView::readSettings();
        QCOMPARE(QLuTimeDialogView::config().u8FunctionTextOffsetY, u8_t(100));
        QCOMPARE(QLuTimeDialogView::config().u8FunctionIconOffsetY, u8_t(57));
        QCOMPARE(QLuTimeDialogView::config().u8DrawHelper, u8_t(0));
        pIni->beginGroup(QStringLiteral("TimeDialogView"));
        // Only one key was set above, so finding all three shows that reading also writes the
        // missing defaults back.
        QCOMPARE(pIni->childKeys(),
                 (QStringList{QStringLiteral("u8DrawHelper"), QStringLiteral("u8FunctionIconOffsetY"),
                              QStringLiteral("u8FunctionTextOffsetY")}));
        QCOMPARE(pIni->value(QStringLiteral("u8FunctionIconOffsetY")).toInt(), 57);
        // The group must be closed before the next setValue: that key already carries the group
        // name and an open group would prefix it a second time.
        pIni->endGroup();
        // A second view does not read the group again.
        pIni->setValue(QStringLiteral("TimeDialogView/u8FunctionTextOffsetY"), 105);
        QLuTimeDialogView second(nullptr);
        QCOMPARE(QLuTimeDialogView::config().u8FunctionTextOffsetY, u8_t(100));
        // An explicit call does read again. The config is shared by all views, so 105 stays in
        // force for the following tests; twoFieldLayout expects its hint row at that same number.
        QLuTimeDialogView::readSettings();
        QCOMPARE(QLuTimeDialogView::config().u8FunctionTextOffsetY, u8_t(105));
        QCOMPARE(m_pView->enGetView(), enViewTimeDialog);
        QCOMPARE(QString::fromLatin1(m_pView->pszGetViewName()), QStringLiteral("TimeDialogView"));
    }

    void twoFieldLayout_data()
    {
        QTest::addColumn<int>("stretch");
        QTest::addColumn<int>("entries");
        QTest::newRow("no entries") << 1 << 0;
        QTest::newRow("one entry") << 1 << 1;
        QTest::newRow("three entries") << 1 << 3;
        QTest::newRow("stretch 2") << 2 << 0;
        QTest::newRow("stretch 2, two entries") << 2 << 2;
    }

    // Recomputes the layout of two boxes plus 0 to 3 entries. The entry count indexes both spacing
    // tables, so a data row with more than three entries would need longer tables.
    void twoFieldLayout()
    {
        QFETCH(int, stretch);
        QFETCH(int, entries);
        setStretch(stretch);
        open(QTime(7, 45), 0, entries);
        // Taken after open, so the error counts at the end cover the paint alone.
        const qint64 mark = LogCapture::mark();
        const QList<sPart_t> parts = paint(stretch);
        const int s = stretch;
        const int W = viewSize(s).width();
        const int aSp[] = {28, 100, 80, 60};
        const int aSp2[] = {28, 100, 80, 67};
        // The boxes move left as entries are added. With three entries at stretch 1 the shift is
        // (4 * 60) / 2 = 120, so base is W / 2 - 120 and x0 is base - 22. With two entries at
        // stretch 2 it is (3 * 80 * 2) / 2 = 240, and x0 is base - 23, because the 21 is not
        // stretched.
        const int base = W / 2 - ((entries + 1) * aSp[entries] * s) / 2;
        const int x0 = base - s - 21;

        QCOMPARE(part(parts, "Bg").rect.topLeft(), QPoint(0, 0));
        const sPart_t left = part(parts, "Icon0");
        QCOMPARE(left.rect.topLeft(), QPoint(x0, 48 * s));
        const sPart_t high = part(parts, "EB-High");
        QCOMPARE(high.rect.topLeft(), QPoint(x0 + left.rect.width(), 48 * s));
        QCOMPARE(high.rect.width(), 5 * s);
        // Works out as the right edge of the left box plus a gap of 2 * s: x0 contains -s and x1
        // contains +s around the same base.
        const int x1 = base + s + left.rect.width() + 5 * s - 21;
        QCOMPARE(part(parts, "EB-Low").rect.topLeft(), QPoint(x1, 48 * s));
        QCOMPARE(part(parts, "Icon1").rect.topLeft(), QPoint(x1 + 5 * s, 48 * s));
        // Labels and digits keep their unstretched rows.
        QCOMPARE(part(parts, "Unit-High").rect.top(), 44);
        QCOMPARE(part(parts, "Val-High").rect.top(), 70);
        QCOMPARE(part(parts, "Unit-Low").rect.top(), 44);
        QCOMPARE(part(parts, "Val-Low").rect.top(), 70);
        QCOMPARE(part(parts, "Val-Low").text, QStringLiteral("45"));
        const sPart_t hint = part(parts, "FuncTxt");
        QCOMPARE(hint.rect.top(), 105 * s);
        QCOMPARE(hint.text, QStringLiteral("Stunde ändern"));
        // One pixel of tolerance absorbs the integer rounding of both centres.
        QVERIFY(qAbs(hint.rect.center().x() - W / 2) <= 1);

        // The function icons after the two buttons named Icon0 and Icon1; the last one 40 pixels from the right.
        for (int i = 0; i < entries; ++i) {
            // For i below 2 the second occurrence is taken, since the first part of that name is a
            // button; Icon2 occurs only as an entry.
            const sPart_t icon = part(parts, QStringLiteral("Icon%1").arg(i), i < 2 ? 1 : 0);
            // With three entries at stretch 1 the spacing is 67, so the centres lie at W - 174, W
            // - 107 and W - 40. Half the width is added by hand because QRect::center() comes out
            // one pixel lower for even widths.
            QCOMPARE(icon.rect.left() + icon.rect.width() / 2, W - 40 + (i - entries + 1) * aSp2[entries] * s);
            QCOMPARE(icon.rect.top() + icon.rect.height() / 2, 57 * s);
        }
        QCOMPARE(countOf(parts, "Icon0") + countOf(parts, "Icon1") + countOf(parts, "Icon2"), 2 + entries);
        QCOMPARE(
            LogCapture::countStartingWith(mark, enLogItemDevError, enLogModeError, QStringLiteral("DEV_ERROR: wrong")),
            0);
        QCOMPARE(
            LogCapture::countStartingWith(mark, enLogItemDevError, enLogModeSysDevError, QStringLiteral("DEV_ERROR")),
            0);
    }

    void focusedFieldColours_data()
    {
        QTest::addColumn<QList<int>>("events");
        QTest::addColumn<int>("field");
        // Field 0 is the hours box (High) and 2 the minutes box (Low). One turn to the right goes
        // straight from 0 to 2, as this format has no middle field.
        QTest::newRow("left selected") << QList<int>{} << 0;
        QTest::newRow("right selected") << QList<int>{1007} << 2;
        QTest::newRow("right edited") << QList<int>{1007, 1303} << 2;
    }

    void focusedFieldColours()
    {
        QFETCH(QList<int>, events);
        QFETCH(int, field);
        open(QTime(7, 45), 0, 0);
        m_pMaster->sendAll(events);
        const QList<sPart_t> parts = paint();
        const QString focused = field == 0 ? QStringLiteral("High") : QStringLiteral("Low");
        const QString other = field == 0 ? QStringLiteral("Low") : QStringLiteral("High");
        QCOMPARE(part(parts, "Unit-" + focused).color, colorOf(*m_pSystem, enColorTypeFocus));
        QCOMPARE(part(parts, "Val-" + focused).color, colorOf(*m_pSystem, enColorTypeButtonFocus));
        QCOMPARE(part(parts, "Unit-" + other).color, colorOf(*m_pSystem, enColorTypeMaxDefault));
        QCOMPARE(part(parts, "Val-" + other).color, colorOf(*m_pSystem, enColorTypeButtonDefault));
        // The middle part of the focused box is the focus image, as wide as the other one.
        const QImage focusMiddle = fieldMiddlePixmap(enPixAttributFoc).toImage();
        const QImage defaultMiddle = fieldMiddlePixmap(enPixAttributDef).toImage();
        // Compares pixel contents, so the size check after it cannot pass merely because both
        // states share one image.
        QVERIFY(focusMiddle != defaultMiddle);
        QCOMPARE(part(parts, "EB-" + focused).rect.size(), part(parts, "EB-" + other).rect.size());
    }

    // The digits of the field under the cursor stay readable on its focus image in every
    // layout of the panel's colour schemes: a contrast of at least 4.5:1 on the image.
    void focusedDigitsReadable_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("format");
        QTest::addColumn<QList<int>>("events");
        QTest::addColumn<QString>("field");
        // Three cases for each of three layouts, nine rows in all. Format 3 has a middle field, so
        // there a single turn to the right lands on Mid instead of Low.
        for (int layout = 0; layout < 3; ++layout) {
            const QByteArray tag = QByteArray::number(layout);
            QTest::newRow("layout " + tag + ", hours") << layout << 0 << QList<int>{} << QStringLiteral("High");
            QTest::newRow("layout " + tag + ", minutes edited")
                << layout << 0 << QList<int>{1007, 1303} << QStringLiteral("Low");
            QTest::newRow("layout " + tag + ", three fields, minutes")
                << layout << 3 << QList<int>{1007} << QStringLiteral("Mid");
        }
    }

    void focusedDigitsReadable()
    {
        QFETCH(int, layout);
        QFETCH(int, format);
        QFETCH(QList<int>, events);
        QFETCH(QString, field);
        // The layout is switched before the page opens and paints, so the colours drawn and the
        // one expected from the system model belong to the same scheme.
        m_pSystem->setLayout(layout);
        open(QTime(6, 30, 15), format, 0);
        m_pMaster->sendAll(events);
        m_pView->resize(viewSize());
        const qint64 mark = LogCapture::mark();
        // Renders directly instead of through paint, because the image and the part rectangles
        // must come from the same paint.
        const QImage image = renderView(*m_pView);
        const QList<sPart_t> parts = paintedParts(mark);
        const sPart_t digits = part(parts, "Val-" + field);
        QCOMPARE(digits.color, colorOf(*m_pSystem, enColorTypeButtonFocus));
        const QRect box = part(parts, "EB-" + field).rect;
        // The last rectangle is a strip as high as the field's box but as wide as the whole image.
        const double contrast = drawnTextContrast(image, digits.rect, QRect(0, box.top(), image.width(), box.height()));
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("contrast %1:1").arg(contrast, 0, 'f', 2)));
    }

    void blinkHidesOnlyTheDigits()
    {
        open(QTime(7, 45), 0, 0);
        m_pMaster->sendAll({1303});
        // Runs the timeout slot once and synchronously, so the test need not wait for the timer.
        // The slot is looked up by name; after a rename the call returns false and the check
        // fails.
        QVERIFY(QMetaObject::invokeMethod(m_pPage, "slotBlinkTimer", Qt::DirectConnection));
        const QList<sPart_t> parts = paint();
        QCOMPARE(countOf(parts, "Val-High"), 0);
        QCOMPARE(countOf(parts, "Unit-High"), 1);
        QCOMPARE(countOf(parts, "EB-High"), 1);
        QCOMPARE(part(parts, "Val-Low").text, QStringLiteral("45"));
        // The release of the knob put the hours field into editing, which changes the hint from
        // "Stunde ändern" to "OK".
        QCOMPARE(part(parts, "FuncTxt").text, QStringLiteral("OK"));
    }

    // "am"/"pm" stands under the minutes field, clear of the function icons (the first of three
    // leaves no room beside the minutes) and of the hint line.
    void amPm_data()
    {
        QTest::addColumn<int>("entries");
        for (int n = 0; n <= 3; ++n)
            QTest::addRow("%d entries", n) << n;
    }

    void amPm()
    {
        QFETCH(int, entries);
        open(QTime(13, 5), 1, entries);
        const QList<sPart_t> parts = paint();
        const sPart_t ampm = part(parts, "am_pm");
        const sPart_t minutes = part(parts, "Icon1");
        QCOMPARE(ampm.text, QStringLiteral("pm"));
        // Icon1 without an occurrence number is the minutes button, drawn ahead of any entry of
        // that name. The text must start below it and, by the next check, overlap it horizontally.
        QVERIFY2(ampm.rect.top() > minutes.rect.bottom(), qPrintable(QStringLiteral("%1 below %2")
                                                                      .arg(ampm.rect.top())
                                                                      .arg(minutes.rect.bottom())));
        QVERIFY(ampm.rect.left() < minutes.rect.right() && ampm.rect.right() > minutes.rect.left());
        QVERIFY(ampm.rect.bottom() < part(parts, "FuncTxt").rect.top());
        for (int i = 0; i < entries; ++i) {
            const sPart_t icon = part(parts, QStringLiteral("Icon%1").arg(i), i == 0 || i == 1 ? 1 : 0);
            QVERIFY2(!ampm.rect.intersects(icon.rect), qPrintable(icon.name));
        }
        QCOMPARE(ampm.color, colorOf(*m_pSystem, enColorTypeMaxDefault));
        QCOMPARE(part(parts, "Val-Low").text, QStringLiteral("05"));
    }

    // Three fields are centred on the whole width; neither am/pm nor the entries are drawn.
    void threeFieldLayout()
    {
        open(QTime(1, 5, 9), 3, 2);
        const QList<sPart_t> parts = paint();
        const sPart_t left = part(parts, "EBround-High");
        const int w0 = left.rect.width() + 5;
        // Two outer boxes of w0 each (round end plus 5 pixels), a middle box of 35 and two gaps of
        // 2. A round end 40 wide, for example, gives w0 = 45 and total = 129.
        const int total = 2 * w0 + 4 + 35;
        const int x = (viewSize().width() - total) / 2;
        QCOMPARE(left.rect.topLeft(), QPoint(x, 48));
        QCOMPARE(part(parts, "EB-High").rect.topLeft(), QPoint(x + left.rect.width(), 48));
        QCOMPARE(part(parts, "EB-Mid").rect, QRect(x + w0 + 2, 48, 35, fieldMiddlePixmap(enPixAttributDef).height()));
        const int xLow = x + w0 + 2 + 35 + 2;
        QCOMPARE(part(parts, "EB-Low").rect.topLeft(), QPoint(xLow, 48));
        QCOMPARE(part(parts, "EBround-Low").rect.topLeft(), QPoint(xLow, 48));
        QCOMPARE(part(parts, "Val-Mid").text, QStringLiteral("05"));
        QCOMPARE(part(parts, "Val-Mid").rect.top(), 70);
        QCOMPARE(part(parts, "Unit-Low").text, QStringLiteral("ss"));
        // Zero covers the entries and the buttons alike: the outer boxes are recorded as
        // EBround-High and EBround-Low in this format.
        QCOMPARE(countOf(parts, "Icon0") + countOf(parts, "Icon1"), 0);
        QCOMPARE(countOf(parts, "am_pm"), 0);
    }

    void illegalEntryCountDrawsNothing()
    {
        KeyController ctrl(enViewTimeDialog);
        // Key 15806 answers the view's question for the number of entries; 4 is one more than the
        // largest count laid out in the tests above.
        ctrl.m_values.insert(15806, 4);
        QLuTimeDialogView view(nullptr);
        view.resize(viewSize());
        view.setController(&ctrl);
        const qint64 mark = LogCapture::mark();
        renderView(view);
        QCOMPARE(
            LogCapture::count(mark, enLogItemDevError, enLogModeError, QStringLiteral("illegal FunctionIconCount 4")),
            1);
        // paintedParts only reads records that contain the background pixmap, so an empty list
        // means that not even the background was recorded.
        QVERIFY(paintedParts(mark).isEmpty());
    }

    // One row for each format from 0 to 3; entries are given only to the first two, since the
    // three-field layout does not draw them.
    void screenshots_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QList<int>>("events");
        QTest::newRow("format0") << 0 << QTime(6, 30) << 3 << QList<int>{1007};
        QTest::newRow("format1") << 1 << QTime(18, 5) << 2 << QList<int>{1007, 1007};
        QTest::newRow("format2") << 2 << QTime(0, 12, 40) << 0 << QList<int>{};
        QTest::newRow("format3") << 3 << QTime(1, 5, 9) << 0 << QList<int>{1007};
    }

    void screenshots()
    {
        QFETCH(int, format);
        QFETCH(QTime, time);
        QFETCH(int, entries);
        QFETCH(QList<int>, events);
        open(time, format, entries);
        m_pMaster->sendAll(events);
        // The row's tag becomes part of the picture name, for example time-dialog-format0, so tags
        // must stay unique and usable in a file name.
        const QList<sPart_t> parts =
            paint(1, QStringLiteral("time-dialog-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
        QCOMPARE(part(parts, "FocusTitle").text, QStringLiteral("Weckzeit"));
        QVERIFY(!part(parts, "FuncTxt").text.isEmpty());
    }
};

// The test class carries Q_OBJECT inside a .cpp file, so its moc output has to be included after
// the class definition.
QTEST_MAIN(tst_timedlg_view)
#include "tst_timedlg_view.moc"
