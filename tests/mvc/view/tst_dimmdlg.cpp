/*
 * Paints the percent slider dialog off screen and checks it in two ways: the pixels of the
 * rendered image, and the positions and texts that each paint leaves in the log. A controller
 * filled with fixed answers feeds the view, while a fake system model supplies stretch factor,
 * fonts, colours and layout. That model and the view's static settings outlive each test, so
 * cleanup() undoes changes to the model, and the settings test has to run first, which Qt Test
 * ensures by calling slots in declaration order. The longest test compares paints over a kept
 * layer with full paints, step by step.
 */
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <functional>

#include "mvc/view/LuDimmDlgView.h"
#include "qtx/LuPixHandler.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "support/PanelAreas.h"
#include "support/ViewTestSupport.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
// The slider sub-controller's side of the dialog: end texts, confirmation text, percent.
class SliderController : public KeyController
{
    Q_OBJECT
public:
    // Stores the answers under the keys by which the view asks for them. A test that needs other
    // values inserts them under the same key after construction, as paint() does with 19004, the
    // percent.
    SliderController()
        : KeyController(enViewDimmDlg)
    {
        m_values.insert(19001, QStringLiteral("0%"));
        m_values.insert(19002, QStringLiteral("100%"));
        m_values.insert(19003, QStringLiteral("Helligkeit"));
        m_values.insert(19004, 50);
        m_values.insert(18042, QStringLiteral("Display"));
    }
};

// The percent slider dialog stands in the dialog area.
QSize viewSize(int stretch = 1)
{
    // The stretch passed here has to match the one set in the system model, or the view's size and
    // the parts drawn in it scale differently. paint() takes both from one argument.
    return panelArea(enPanelArea_t::Dialog, stretch);
}

// The drawn rectangle of a text part of a paint record.
QRect textRect(const QString& record, const QString& name)
{
    // A part is recorded as its name and then x, y, width and height. Only x and y may carry a
    // minus sign. "Txt=Min:12,40,30,14," gives the rectangle at 12,40 with size 30 by 14.
    const QRegularExpression re(QStringLiteral("Txt=%1:(-?\\d+),(-?\\d+),(\\d+),(\\d+),").arg(name));
    const QRegularExpressionMatch m = re.match(record);
    // A part that was not drawn gives a null rectangle, so the caller's comparison with the
    // expected place fails.
    if (!m.hasMatch())
        return QRect();
    return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}

// With the view paints' records off a paint may draw over its layer; with them on it draws
// every element itself, so that the record lists them.
void setViewRecords(bool boOn)
{
    // The switch takes three steps in this order: write the setting, have it read again, then let
    // the running handler take it over.
    pGetIniSettings()->setValue(QStringLiteral("LogHandler/strLstModeOfItems"),
                                boOn ? QStringList{QString()} : QStringList{QStringLiteral("View=0")});
    QLuLogHandler::readSettings();
    QLuLogHandler::pGetLogHandler()->setVarFromSettings();
}

// Where two pictures differ: the first pixel and how many.
QString difference(const QImage& a, const QImage& b)
{
    // Checked first because the loops use a's bounds for both pictures, and pixel() must not be
    // asked for a point outside b.
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    // The count is raised just for differing pixels, as && skips count++ for equal ones, and it is
    // 0 only at the first of them. The scan goes row by row, so the point kept is the leftmost one
    // in the topmost differing row.
    int count = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                first = QPoint(x, y);
    return QStringLiteral("%1 pixels differ, the first at %2,%3").arg(count).arg(first.x()).arg(first.y());
}
}

// Qt Test calls the private slots in the order they are declared and runs a slot once for each row
// of its _data function, with cleanup() after each row.
class tst_dimmdlg : public QObject
{
    Q_OBJECT

private:
    ViewTestStand* m_pStand = nullptr;
    // Belongs to the stand and is only borrowed here; deleting the stand is the one release
    // needed.
    FakeSystemModel* m_pSystem = nullptr;

    void setStretch(int stretch) { m_pStand->setStretch(stretch); }

    // Renders the dialog at the given percent and stretch, with its paint record's text and pixmaps.
    QImage paint(int percent, int stretch, QString* pText, QHash<QString, sDrawnPix_t>* pPix,
                 const QString& pngName = QString())
    {
        // Set before the view is built, so that construction, size and paint all see the same
        // factor.
        setStretch(stretch);
        // Declared before the view so that it is destroyed after it; the view holds a pointer to
        // this controller.
        SliderController ctrl;
        ctrl.m_values.insert(19004, percent);
        QLuDimmDlgView view(nullptr);
        view.resize(viewSize(stretch));
        view.setController(&ctrl);
        // Taken directly before the paint, so that drawnPixmaps() reads the record of this paint
        // and not of earlier ones.
        const qint64 mark = LogCapture::mark();
        const QImage image = renderView(view, pngName);
        *pPix = drawnPixmaps(mark, pText);
        return image;
    }

private slots:
    void initTestCase()
    {
        // The capture is installed before the stand is built, so that messages logged during its
        // construction are caught too.
        LogCapture::install();
        m_pStand = new ViewTestStand;
        m_pSystem = m_pStand->m_pSystem;
    }

    void cleanupTestCase() { delete m_pStand; }

    void cleanup()
    {
        // Also runs after a failed test, so a test that returns early does not pass its stretch,
        // fonts or colours on to the next.
        setStretch(1);
        for (int key : {int(enSysKeyAbbrevMark), int(enSysKeyFontSize2), int(enSysKeyFont)})
            m_pSystem->m_values.remove(key);
        m_pSystem->m_colors.remove(enColorTypeDefault);
        m_pSystem->setLayout(enLayoutTypeBlack);
        // The position checks read the paint records and find nothing while these are off.
        setViewRecords(true);
    }

    // Must run before the first dialog view: both groups are read once.
    void settingsReadOnceAndWrittenBack()
    {
        // With both groups emptied, a value in the configuration can come only from the built-in
        // defaults or from the two keys planted below: one that the file may change and one that
        // it may not.
        QSettings* pIni = pGetIniSettings();
        pIni->remove(QStringLiteral("DialogView"));
        pIni->remove(QStringLiteral("DimmDialogView"));
        pIni->setValue(QStringLiteral("DimmDialogView/u8Slider_y"), 30);
        pIni->setValue(QStringLiteral("DimmDialogView/u8FillInset_x"), 50);

        // Building the first view is what triggers the reading and the writing back.
        QLuDimmDlgView view(nullptr);
        QCOMPARE(QLuDialogView::config().u8FunctionText_y, u8_t(105));
        QCOMPARE(QLuDialogView::config().u8FunctionIconTopMargin, u8_t(29));
        // 30 comes from the planted key, while the 40 below is a default, as its key was removed
        // with the group.
        QCOMPARE(QLuDimmDlgView::config().u8Slider_y, u8_t(30));
        QCOMPARE(QLuDimmDlgView::config().u8SliderOkText_y, u8_t(40));
        // The insets belong to the images and cannot be changed by the file.
        QCOMPARE(QLuDimmDlgView::config().u8FillInset_x, u8_t(12));
        QCOMPARE(QLuDimmDlgView::config().u8FillInset_y, u8_t(4));

        pIni->beginGroup(QStringLiteral("DialogView"));
        QCOMPARE(pIni->childKeys(),
                 (QStringList{QStringLiteral("u8FunctionIconTopMargin"), QStringLiteral("u8FunctionText_y")}));
        pIni->endGroup();
        pIni->beginGroup(QStringLiteral("DimmDialogView"));
        QStringList keys = pIni->childKeys();
        // This key is in the file only because the test planted it, so it is taken out before the
        // written keys are counted. The other inset was not planted and must not appear at all.
        keys.removeOne(QStringLiteral("u8FillInset_x"));
        QCOMPARE(keys.size(), 7);
        QVERIFY(!keys.contains(QStringLiteral("u8FillInset_y")));
        QCOMPARE(pIni->value(QStringLiteral("u8Slider_y")).toInt(), 30);
        QCOMPARE(pIni->value(QStringLiteral("u8MaxTextRightMargin")).toInt(), 10);
        pIni->endGroup();
        // Reading with the key missing keeps the value in use, 30, and does not go back to a
        // built-in default.
        pIni->remove(QStringLiteral("DimmDialogView/u8Slider_y"));
        QLuDimmDlgView::readSettings();
        QCOMPARE(QLuDimmDlgView::config().u8Slider_y, u8_t(30));
        // This also leaves 34 in the static configuration, the distance below the slider body that
        // fillFollowsPercent() expects.
        pIni->setValue(QStringLiteral("DimmDialogView/u8Slider_y"), 34);
        QLuDimmDlgView::readSettings();
        QCOMPARE(QLuDimmDlgView::config().u8Slider_y, u8_t(34));
    }

    void identityAndDialogKeys_data()
    {
        QTest::addColumn<int>("stretch");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("function text baseline") << 1 << 15201 << 105;
        QTest::newRow("function icon margin") << 1 << 15202 << 29;
        // 105 * 3 = 315 does not fit into the 8 bits of the configuration field; cut to 8 bits it
        // would come out as 59.
        QTest::newRow("baseline doubled, no 8-bit wrap") << 3 << 15201 << 315;
        QTest::newRow("icon margin doubled") << 2 << 15202 << 58;
    }

    void identityAndDialogKeys()
    {
        QFETCH(int, stretch);
        QFETCH(int, key);
        QFETCH(int, expected);
        // Nothing is painted here, so the factor alone is enough: the view multiplies its
        // configured value when asked, as in 29 * 2 = 58.
        m_pSystem->m_values.insert(enSysKeyStretchFactor, stretch);
        SliderController ctrl;
        QLuDimmDlgView view(nullptr);
        view.setController(&ctrl);
        QCOMPARE(view.enGetView(), enViewDimmDlg);
        QCOMPARE(QString::fromLatin1(view.pszGetViewName()), QStringLiteral("DimmSliderDlg"));
        QVariant v;
        QCOMPARE(view.value(key, v, cNoSelector, true).toInt(), expected);
        // The base view's own keys still answer through the chain.
        QVariant size;
        QCOMPARE(view.value(19040, size, cNoSelector, true).toSize(), view.size());
    }

    void fillFollowsPercent_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("stretch");
        QTest::addColumn<int>("length");
        // A length of -1 stands for no fill part in the record at all, as opposed to a fill of
        // width 0.
        QTest::newRow("0 draws no fill") << 0 << 1 << -1;
        QTest::newRow("-5 draws no fill") << -5 << 1 << -1;
        // 1 percent of 136 is 1.36, which is drawn as 1 pixel.
        QTest::newRow("1") << 1 << 1 << 1;
        QTest::newRow("50 of 136") << 50 << 1 << 68;
        QTest::newRow("100") << 100 << 1 << 136;
        // Percents above 100 are held at 100, so the fill cannot run past its full length of 136.
        QTest::newRow("150 as 100") << 150 << 1 << 136;
        // The full length doubles to 272, and half of that is 136.
        QTest::newRow("50 at stretch 2") << 50 << 2 << 136;
    }

    void fillFollowsPercent()
    {
        QFETCH(int, percent);
        QFETCH(int, stretch);
        QFETCH(int, length);
        QString text;
        QHash<QString, sDrawnPix_t> pix;
        const QString png = stretch == 1 && (percent == 0 || percent == 50 || percent == 100)
            ? QStringLiteral("percent-slider-%1").arg(percent)
            : QString();
        const QImage image = paint(percent, stretch, &text, &pix, png);
        // Counts from mark 0 and not from this paint, so an error logged by an earlier test also
        // fails here.
        QCOMPARE(LogCapture::countStartingWith(0, enLogItemDevError, enLogModeError, QStringLiteral("DEV_ERROR")), 0);
        QVERIFY2(!text.contains(QStringLiteral("errorPixmap")), qPrintable(text));

        const sDrawnPix_t body = pix.value(QStringLiteral("SliderBody"));
        const QSize area = viewSize(stretch);
        // The body is centred across the dialog; its distance from the lower edge is the
        // configured 34 times the stretch.
        QCOMPARE(body.pt.x(), (area.width() - body.size.width()) / 2);
        QCOMPARE(area.height() - (body.pt.y() + body.size.height()), 34 * stretch);
        if (length < 0) {
            QVERIFY2(!pix.contains(QStringLiteral("SliderFill")), qPrintable(text));
            return;
        }
        const sDrawnPix_t fill = pix.value(QStringLiteral("SliderFill"));
        // The insets scale with the stretch: at factor 2 the fill starts 24 pixels right of and 8
        // below the body's corner.
        QCOMPARE(fill.pt, body.pt + QPoint(12, 4) * stretch);
        QCOMPARE(fill.size.width(), length);

        // The fill's pixels stand where its record says: the row through its middle
        // changes against the empty slider exactly over its length.
        QString emptyText;
        // A paint at 0 percent has no fill and otherwise the same content, so any difference in
        // the row comes from the fill.
        QHash<QString, sDrawnPix_t> emptyPix;
        const QImage empty = paint(0, stretch, &emptyText, &emptyPix);
        const int y = fill.pt.y() + fill.size.height() / 2;
        int changed = 0;
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != empty.pixel(x, y)) {
                QVERIFY2(x >= fill.pt.x() && x < fill.pt.x() + length, qPrintable(QString::number(x)));
                ++changed;
            }
        // Fill pixels may happen to match the empty slider, so three quarters are enough: more
        // than 51 of 68. For length 1 the bound is 0, which still asks for one changed pixel.
        QVERIFY2(changed > length * 3 / 4, qPrintable(QString::number(changed)));
    }

    void textsAndBackground_data()
    {
        QTest::addColumn<int>("stretch");
        QTest::newRow("stretch 1") << 1;
        QTest::newRow("stretch 2") << 2;
    }

    void textsAndBackground()
    {
        QFETCH(int, stretch);
        QString text;
        QHash<QString, sDrawnPix_t> pix;
        const QImage image = paint(50, stretch, &text, &pix);
        const int W = viewSize(stretch).width();
        const int H = viewSize(stretch).height();
        const sDrawnPix_t body = pix.value(QStringLiteral("SliderBody"));
        const int top = H - 40 * stretch;
        const int minLeft = 10 * stretch;
        const int maxLeft = body.pt.x() + body.size.width() + 10 * stretch;
        // Texts stand with their baseline at the top of their area: the low one ends
        // the margin left of the body, the high one starts the margin right of it,
        // the confirmation text is centred on the function-text baseline.
        const QRect minRect = textRect(text, QStringLiteral("Min"));
        QCOMPARE(minRect.top(), top);
        // Left plus width is the first pixel after the text. QRect::right() would be one less and
        // miss the margin by a pixel.
        QCOMPARE(minRect.left() + minRect.width(), body.pt.x() - 10 * stretch);
        QVERIFY(minRect.left() >= minLeft);
        const QRect maxRect = textRect(text, QStringLiteral("Max"));
        QCOMPARE(maxRect.top(), top);
        QCOMPARE(maxRect.left(), maxLeft);
        const QRect okRect = textRect(text, QStringLiteral("OK"));
        QCOMPARE(okRect.top(), 105 * stretch);
        // Halving an odd width drops half a pixel, hence the tolerance of 1.
        QVERIFY(qAbs(okRect.left() + okRect.width() / 2 - W / 2) <= 1);
        for (const char* part : {"'0%'", "'100%'", "'Helligkeit'", "Display"})
            QVERIFY2(text.contains(QLatin1String(part)), part);

        // Order: background, title and status, body, fill, texts.
        int at = -1;
        for (const char* part :
             {"Pix=Bg:", "Line=Top:", "Pix=SliderBody:", "Pix=SliderFill:", "Txt=Min:", "Txt=Max:", "Txt=OK:"}) {
            // A missing part gives -1, which is never greater than the last position, so this
            // check covers presence as well as order.
            const int next = text.indexOf(QLatin1String(part));
            QVERIFY2(next > at, part);
            at = next;
        }
        // The focus background shows in a corner away from every drawn part.
        const QImage bg =
            rGetPixmap(enBitFocusBackground, 0, enPixAttributNoScroll, enPixAttributNone, enLayoutTypeCurrent)
                .toImage();
        // Each corner is measured from its own picture's lower right, so the two need not be equal
        // in size.
        QCOMPARE(image.pixel(W - 3, H - 3), bg.pixel(bg.width() - 3, bg.height() - 3));
    }

    // The dialog of one controller through turns and through every change of what its layer
    // holds, each painted twice over the layer (the second paint takes the layer the first one
    // left) and compared pixel for pixel with a paint that draws everything.
    void layerShowsWhatAFullPaintShows()
    {
        // One controller and one view serve all steps, because a new view would start without a
        // layer and there would be nothing stale to find.
        SliderController ctrl;
        ctrl.m_values.insert(enKeyStatusText, QStringLiteral("50%"));
        QLuDimmDlgView view(nullptr);
        view.resize(viewSize());
        view.setController(&ctrl);
        const QString longTitle = QStringLiteral("Helligkeit der Deckenleuchte im Wohnzimmer am Fenster");
        // Percent and status text change together, so a turn moves the fill and can also change
        // the room left for the title: "100%" takes more than "7%".
        const auto turn = [&](int percent) {
            ctrl.m_values.insert(enKeyPercent, percent);
            ctrl.m_values.insert(enKeyStatusText, QStringLiteral("%1%").arg(percent));
        };
        const auto setText = [&](int key, const QString& text) { ctrl.m_values.insert(key, text); };
        const auto setSystem = [&](int key, const QVariant& v) { m_pSystem->m_values.insert(key, v); };
        const QList<QPair<const char*, std::function<void()>>> steps = {
            {"first paint", [] {}},
            {"turn", [&] { turn(51); }},
            {"turn back", [&] { turn(50); }},
            {"title shortened against the status", [&] { setText(enKeyFocusTitle, longTitle); }},
            {"a wider status shortens the title more", [&] { turn(100); }},
            {"a narrower one less", [&] { turn(7); }},
            {"no status: the title alone", [&] { setText(enKeyStatusText, QString()); }},
            {"another title in the same place", [&] { setText(enKeyFocusTitle, QStringLiteral("Licht im Flur")); }},
            {"status icon", [&] { ctrl.m_values.insert(enKeyStatusIcon, int(enPixStatusAlarm)); }},
            {"status again, beside the icon", [&] { turn(8); }},
            {"title icon", [&] { ctrl.m_values.insert(enKeyTitleIcon, int(enPixStatusAlarmClock)); }},
            {"short title", [&] { setText(enKeyFocusTitle, QStringLiteral("Licht")); }},
            {"low-end text", [&] { setText(enKeyMinText, QStringLiteral("Aus")); }},
            {"high-end text shortened", [&] { setText(enKeyMaxText, QStringLiteral("Volle Helligkeit")); }},
            {"another abbreviation mark", [&] { setSystem(enSysKeyAbbrevMark, QStringLiteral("~")); }},
            {"confirmation text of another state", [&] { setText(enKeyOkText, QStringLiteral("Zurück")); }},
            {"disabled: the confirmation text's colour", [&] { ctrl.m_values.insert(enKeyEnabled, false); }},
            {"top line colour", [&] { ctrl.m_values.insert(enKeyTopLineColor, int(enColorTypeGreen)); }},
            {"title colour", [&] { ctrl.m_values.insert(enKeyTitleColor, int(enColorTypeRed)); }},
            {"colour of a type", [&] { m_pSystem->m_colors.insert(enColorTypeDefault, QStringLiteral("#20a0f0")); }},
            {"font size", [&] { setSystem(enSysKeyFontSize2, 19); }},
            {"font family", [&] { setSystem(enSysKeyFont, QStringLiteral("FreeSerif")); }},
            {"light layout", [&] { m_pSystem->setLayout(enLayoutTypeLight); }},
            {"size", [&] { view.resize(viewSize() - QSize(20, 10)); }},
            {"stretch factor",
             [&] {
                 // Factor and size change in one step, so that no paint sees the new factor in a
                 // view of the old size.
                 setStretch(2);
                 view.resize(viewSize(2));
             }},
            {"turn at stretch 2", [&] { turn(9); }},
        };
        // The steps build on each other: each starts from the values and the layer left by the
        // ones before, so moving or removing one changes what the later ones test.
        for (const auto& step : steps) {
            step.second();
            // Records are off for the two layered paints and on for the reference, which then
            // draws every element itself. The first image shows whether the layer was renewed
            // after the change, the second whether the kept layer is still right.
            setViewRecords(false);
            const QImage layered = renderView(view);
            const QImage again = renderView(view);
            setViewRecords(true);
            const QImage full = renderView(view);
            QVERIFY2(layered == full,
                     qPrintable(QString::fromLatin1(step.first) + QStringLiteral(": ") + difference(layered, full)));
            QVERIFY2(
                again == full,
                qPrintable(QString::fromLatin1(step.first) + QStringLiteral(", again: ") + difference(again, full)));
        }
    }

    void unansweredKeysDrawNoTexts()
    {
        // The plain controller holds no answers, so there is neither a percent nor a text. The
        // body needs none and is still drawn; a missing percent gives no fill, just as 0 does.
        KeyController ctrl(enViewDimmDlg);
        QLuDimmDlgView view(nullptr);
        view.resize(viewSize());
        view.setController(&ctrl);
        const qint64 mark = LogCapture::mark();
        renderView(view);
        QString text;
        const QHash<QString, sDrawnPix_t> pix = drawnPixmaps(mark, &text);
        QVERIFY(pix.contains(QStringLiteral("SliderBody")));
        QVERIFY(!pix.contains(QStringLiteral("SliderFill")));
        QVERIFY2(!text.contains(QStringLiteral("Txt=Min:")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Txt=OK:")), qPrintable(text));
    }
};

// The moc output is included below because the classes with Q_OBJECT are defined in this source
// file and not in a header.
QTEST_MAIN(tst_dimmdlg)
#include "tst_dimmdlg.moc"
