/*
 * Checks QLuPainter by painting on a small in-memory image and comparing the text added to the log
 * record, the pixels left behind and the values returned. TestView is paint device and key source
 * in one, and Scene joins a record and a painter on it with the usual font and pen. Expected text
 * rectangles are measured with a plain QPainter in the same font, so they follow the metrics of
 * the machine. The painter's settings are static and outlive a test, so a test that changes them
 * writes the defaults back and has them read again.
 */
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QSettings>
#include <QTest>
#include <QTextLayout>

#include "qtx/LuPainter.h"
#include "support/FakeMvcServices.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"

namespace {
// A painted device with the key protocol of a view: own keys from a table, system keys from the system model.
class TestView : public QImage, public QLuPaintSource
{
public:
    // The name pointer is stored as it is, so the string must outlive the view; the string
    // literals used here do.
    TestView(const char* name = "TestView", int w = 200, int h = 100)
        : QImage(w, h, QImage::Format_RGB32)
        , m_pszName(name)
    {
        // A new QImage has undefined contents. The pixel tests expect #ffffff wherever nothing was
        // painted, so the image must be filled first.
        fill(Qt::white);
    }
    const char* pszGetViewName() const override { return m_pszName; }
    QPoint ptGetRootPosition() const override { return m_root; }
    // Splits the keys at 30000: from there on the system model answers, below it the view's own
    // table. Key 150 in fontsAndPens, for example, comes from m_values.
    QVariant& value(int key, QVariant& v, Selector_t sel, bool warn) const override
    {
        if (key >= 30000) {
            // Without a system model v goes back exactly as the caller passed it in.
            if (QLuBasicModel* pSystem = pGetSystemModel())
                pSystem->value(key, v, sel, warn);
        } else {
            // A key that is not in the table gives an invalid QVariant and overwrites what v held
            // before.
            v = m_values.value(key);
        }
        return v;
    }

    const char* m_pszName;
    // Becomes the first two numbers of the view part in the record; the image size supplies the
    // other two.
    QPoint m_root;
    QHash<int, QVariant> m_values;
};

// Writes a rectangle as the records do, with width and height instead of the right and bottom
// edge: QRect(10, 30, 80, 20) gives "10,30,80,20".
QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

// The font as the records print it. It must agree with the family and pixel size set in measure(),
// or the expected texts and rectangles would belong to different fonts.
const QString s_font = QStringLiteral("'FreeSans',12px");

// The reference measurements come from a plain painter with the painter's font.
QRect measure(const QRect& rect, int flags, const QString& text)
{
    // Same size and format as a default TestView, so both painters measure on the same kind of
    // device.
    QImage image(200, 100, QImage::Format_RGB32);
    QPainter p(&image);
    QFont font(QStringLiteral("FreeSans"));
    font.setPixelSize(12);
    p.setFont(font);
    // Only measures, nothing is drawn. The result lies inside rect according to the alignment
    // flags.
    return p.boundingRect(rect, flags, text);
}

// The rectangle is far wider than the sample texts and no wrap flag is given, so the result is the
// natural width of the text on one line.
int textWidth(const QString& text)
{
    return measure(QRect(0, 0, 1000, 50), Qt::AlignLeft, text).width();
}

// Sets the ruler mask and the list of views it applies to, then makes them take effect at once.
// The values stay in force for every later painter until the group is read again.
void writePainterSettings(int drawRuler, const QStringList& views)
{
    QSettings* pIni = pGetIniSettings();
    pIni->beginGroup(QStringLiteral("Painter"));
    pIni->setValue(QStringLiteral("u8DrawRuler"), drawRuler);
    pIni->setValue(QStringLiteral("strLstRulerView"), views);
    // The group prefix stays on the settings object until it is ended; without this, later keys
    // would land below "Painter".
    pIni->endGroup();
    // Writing the keys alone changes nothing for the painter, which works from the configuration
    // it read earlier.
    QLuPainter::readSettings();
}
}

class tst_painter : public QObject
{
    Q_OBJECT

private:
    FakeMvcServices* m_pServices = nullptr;
    FakeSystemModel* m_pSystem = nullptr;

    // A record whose text starts empty and a painter on the view with the small font and the default colour.
    struct Scene
    {
        // Members are initialised in the order of their declaration, so rec must stay declared
        // before painter, which is built on it. On destruction the painter goes first, while its
        // record still exists.
        explicit Scene(TestView& view)
            : rec(LU_POS, enLogItemView, enLogModeNormal)
            , painter(rec, &view)
        {
            painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize1);
            painter.setPenColorAndWidth(pen, 1, enColorTypeDefault);
            // What the record holds once the painter is set up, such as the view part, is left out
            // of drawn().
            start = rec.text().size();
        }
        // The record text from start on. A test that checks a second call by itself moves start to
        // the current end of the record first.
        QString drawn() const { return rec.text().mid(start); }
        QLuLogger rec;
        QLuPainter painter;
        // Font and pen are handed to the painter's setters, which change them along with the
        // painter's own state; fontsAndPens checks both sides.
        QFont font;
        QPen pen;
        int start = 0;
    };

private slots:
    void initTestCase()
    {
        LogCapture::install();
        m_pServices = new FakeMvcServices;
        m_pSystem = new FakeSystemModel;
        // The tests expect a different result for each colour key, such as #ffe000 for light and
        // #102030 for background, so that a mix-up of two keys shows.
        m_pSystem->pinDistinctValues();
        m_pServices->m_pSystemModel = m_pSystem;
    }

    void cleanupTestCase()
    {
        // The services hold a plain pointer to the system model, so they are deleted before it.
        delete m_pServices;
        delete m_pSystem;
    }

    // Must run first: the group is read at the first painter of the program.
    void settingsWrittenAtFirstPaint()
    {
        QSettings* pIni = pGetIniSettings();
        // With the group gone, whatever is found in it below was written by the first painter
        // itself.
        pIni->remove(QStringLiteral("Painter"));
        TestView view;
        {
            // The inner block ends the painter before the settings are examined and before the
            // view it paints on is destroyed.
            QLuLogger rec(LU_POS, enLogItemView, enLogModeNormal);
            QLuPainter painter(rec, &view);
            QCOMPARE(painter.u8GetRuler(), u8_t(0));
        }
        pIni->beginGroup(QStringLiteral("Painter"));
        const QStringList keys = pIni->childKeys();
        // The count includes the "-comment" key checked below, since childKeys() lists it like any
        // other key of the group.
        QCOMPARE(keys.size(), 14);
        QCOMPARE(pIni->value(QStringLiteral("u8TxtRenderFlags")).toInt(), 0);
        QCOMPARE(pIni->value(QStringLiteral("u16StyleStrategy")).toInt(), 0x80);
        QCOMPARE(pIni->value(QStringLiteral("u8Weight")).toInt(), 50);
        QCOMPARE(pIni->value(QStringLiteral("u8DrawRuler")).toInt(), 0);
        QCOMPARE(pIni->value(QStringLiteral("strLstRulerView")).toStringList(),
                 (QStringList{QStringLiteral("View=MainMenu"), QStringLiteral("View=StatusLine")}));
        QCOMPARE(pIni->value(QStringLiteral("u8DrawRuler-comment")).toString(),
                 QStringLiteral("1 = Raster, 2 = Icons, 4 = Texte"));
        pIni->endGroup();
    }

    // A mask may be written in hexadecimal; a value beyond its type is refused and the one
    // read before stays. The file keeps what it holds either way.
    void settingsWithinTheirType()
    {
        QSettings* pIni = pGetIniSettings();
        pIni->beginGroup(QStringLiteral("Painter"));
        // 331 does not fit into a byte. Cut to its low byte it would become 75, the bold weight,
        // so a reader that truncates would be noticed.
        pIni->setValue(QStringLiteral("u8Weight"), 256 + 75);
        pIni->setValue(QStringLiteral("u16StyleStrategy"), QStringLiteral("0x0100"));
        pIni->endGroup();
        // Taken before the reading, because the test asks for the earlier value to survive,
        // whatever it was.
        const u8_t weight = QLuPainter::config().u8Weight;
        QLuPainter::readSettings();
        QCOMPARE(QLuPainter::config().u8Weight, weight);
        QCOMPARE(QLuPainter::config().u16StyleStrategy, u16_t(0x0100));
        pIni->beginGroup(QStringLiteral("Painter"));
        QCOMPARE(pIni->value(QStringLiteral("u8Weight")).toInt(), 256 + 75);
        QCOMPARE(pIni->value(QStringLiteral("u16StyleStrategy")).toString(), QStringLiteral("0x0100"));
        // Back to the defaults, followed by a new reading, so that later tests do not paint with
        // the changed style strategy.
        pIni->setValue(QStringLiteral("u8Weight"), 50);
        pIni->setValue(QStringLiteral("u16StyleStrategy"), 0x0080);
        pIni->endGroup();
        QLuPainter::readSettings();
    }

    // Weights in the settings are on the old scale, where 50 is normal and 75 bold. The expected
    // side uses the QFont constants, so it holds whichever numbers the Qt in use gives them.
    void legacyWeight_data()
    {
        QTest::addColumn<int>("legacy");
        QTest::addColumn<int>("weight");
        QTest::newRow("normal") << 50 << int(QFont::Normal);
        QTest::newRow("demibold") << 63 << int(QFont::DemiBold);
        QTest::newRow("bold") << 75 << int(QFont::Bold);
    }

    void legacyWeight()
    {
        QFETCH(int, legacy);
        QFETCH(int, weight);
        QSettings* pIni = pGetIniSettings();
        // Names the group in the key itself, which reaches the same entry as beginGroup() and
        // needs no endGroup().
        pIni->setValue(QStringLiteral("Painter/u8Weight"), legacy);
        QLuPainter::readSettings();
        TestView view;
        Scene s(view);
        QCOMPARE(int(s.font.weight()), weight);
        // The weight has to arrive in the caller's font as well as in the font the painter draws
        // with.
        QCOMPARE(int(s.painter.font().weight()), weight);
        pIni->setValue(QStringLiteral("Painter/u8Weight"), 50);
        QLuPainter::readSettings();
    }

    void viewPart()
    {
        TestView view("GenericFocusDlgView", 120, 80);
        // A position other than zero shows that the record takes it from ptGetRootPosition(): 3,24
        // is followed by the image size 120,80.
        view.m_root = QPoint(3, 24);
        QLuLogger rec(LU_POS, enLogItemView, enLogModeNormal);
        {
            // Nothing is drawn; creating and ending a painter is enough for the view part to
            // appear.
            QLuPainter painter(rec, &view);
        }
        QCOMPARE(rec.text(), QStringLiteral("View=GenericFocusDlgView:3,24,120,80;"));
    }

    void fontsAndPens()
    {
        TestView view;
        // Below 30000, so the pen width is looked up in the view and not in the system model.
        view.m_values.insert(150, 3);
        Scene s(view);
        QCOMPARE(s.font.family(), QStringLiteral("FreeSans"));
        // QFontInfo reports the family really in use, whereas font().family() only repeats the one
        // requested. This fails if FreeSans is not available.
        QCOMPARE(QFontInfo(s.painter.font()).family(), QStringLiteral("FreeSans"));
        // The return value is the pixel size the key led to, here 20, and the painter's font must
        // carry the same.
        QCOMPARE(s.painter.setFontFromKey(s.font, enSysKeyFontSize3), 20);
        QCOMPARE(s.painter.font().pixelSize(), 20);
        QCOMPARE(s.painter.setFontPixelSize(s.font, 9), 9);
        QCOMPARE(s.painter.font().pixelSize(), 9);
        QCOMPARE(s.painter.setPenColorAndWidthKey(s.pen, enColorTypeLight, 150), 3);
        QCOMPARE(s.painter.pen().width(), 3);
        QCOMPARE(s.painter.pen().color().name(), QStringLiteral("#ffe000"));
        // Width -1 keeps the width.
        QCOMPARE(s.painter.setPenColorAndWidthKey(s.pen, enColorTypeRed, -1), -1);
        QCOMPARE(s.painter.pen().width(), 3);
        QCOMPARE(s.painter.pen().color().name(), QStringLiteral("#ff0000"));
        // Changes the colour alone; the pen passed in is updated too.
        s.painter.setPenColor(s.pen, enColorTypeScheme);
        QCOMPARE(s.pen.color().name(), QStringLiteral("#c0c0c0"));
        s.painter.setBrushColor(enColorTypeBackground);
        QCOMPARE(s.painter.brush().color().name(), QStringLiteral("#102030"));
        // A default brush has the style NoBrush and would fill nothing, so setting a colour must
        // also make the brush solid.
        QCOMPARE(s.painter.brush().style(), Qt::SolidPattern);
    }

    // The texts of the four languages a record may carry (German, Arabic, Greek and Chinese):
    // each character is drawn from a font that has it, none as the empty box of a font that
    // lacks it; the Chinese ones from the fallback family, as on every machine.
    void textOfEveryLanguageHasGlyphs_data()
    {
        // An empty family means that the row accepts any font, as long as it has the glyphs.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        const QString fallback = QString::fromLatin1(QLuPainter::s_pszFallbackFamily);
        QTest::newRow("German") << QStringLiteral("Licht") << QStringLiteral("FreeSans");
        QTest::newRow("Greek") << QStringLiteral("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac")
                               << QStringLiteral("FreeSans");
        // Whichever font the system has for it: the display font has no Arabic either.
        QTest::newRow("Arabic") << QStringLiteral("\u0645\u0635\u0628\u0627\u062d") << QString();
        QTest::newRow("Chinese list") << QStringLiteral("\u6c49\u8bed") << fallback;
        QTest::newRow("Chinese lamp") << QStringLiteral("\u706f") << fallback;
    }

    void textOfEveryLanguageHasGlyphs()
    {
        QFETCH(QString, text);
        QFETCH(QString, family);
        TestView view;
        Scene s(view);
        // A text layout reveals the fonts really used: Qt may split one text into several glyph
        // runs with different fonts. glyphRuns() gives a result only after a line was created
        // between beginLayout() and endLayout().
        QTextLayout layout(text, s.painter.font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // Without runs the loops below would check nothing and the test would pass for no reason.
        QVERIFY(!runs.isEmpty());
        for (const QGlyphRun& run : runs) {
            const QString drawnFrom = run.rawFont().familyName();
            if (!family.isEmpty())
                QCOMPARE(drawnFrom, family);
            // Glyph 0 is the empty box a font draws for a character it lacks.
            for (const quint32 glyph : run.glyphIndexes())
                QVERIFY2(glyph != 0, qPrintable(QStringLiteral("a box in %1").arg(drawnFrom)));
        }
        // Goes through UTF-16 units, which is enough here because none of the sample characters
        // needs a surrogate pair.
        for (const QChar c : text) {
            bool boHasIt = false;
            for (const QGlyphRun& run : runs)
                boHasIt = boHasIt || run.rawFont().supportsCharacter(c);
            QVERIFY2(boHasIt, qPrintable(QStringLiteral("U+%1 in no font drawn").arg(c.unicode(), 4, 16)));
        }
    }

    void drawRecordParts()
    {
        TestView view;
        Scene s(view);
        // The brush fills polygon and ellipse, hence #ffe000 in both parts, while their outline is
        // the Scene's default pen, 1 wide and #ffffff.
        s.painter.setBrushColor(enColorTypeLight);
        s.painter.drawLine(s.rec, "Sep", 10, 20, 100, 2);
        s.painter.drawLineSegment(s.rec, "Hand", QLine(1, 2, 30, 40));
        // The record numbers the points from 0, so the third one appears as "2:5,8".
        const QPoint points[3] = {QPoint(0, 0), QPoint(10, 0), QPoint(5, 8)};
        s.painter.drawPolygon(s.rec, points, 3);
        s.painter.drawEllipse(s.rec, QRect(5, 6, 20, 10));
        // Filling with a brush records only the size and the word Brush; the variant with a colour
        // key on the next line also records the colour.
        s.painter.fillBackground(s.rec, QRect(0, 0, 50, 40), QBrush(Qt::red));
        s.painter.fillBackgroundColor(s.rec, QRect(0, 0, 60, 30), enColorTypeBackground);
        s.painter.drawPixmapWithInfo(s.rec, "Frame", QPoint(7, 8), QPixmap(12, 14), QStringLiteral("clock face"));
        // The key returns in the record as [GSLAA:161,0,1,13,0]: group, size, layout and the two
        // attributes, in the order of the fields here.
        const sPixKey_t key{
            enBitSliderFill, 0, enLayoutTypeBlue, enPixAttributScroll, enPixAttributNone, QStringLiteral(":/fill.png")};
        const QLuPixmap fill(QPixmap(20, 6), key, 1);
        s.painter.drawPixmap(s.rec, "Fill", QPoint(1, 2), fill);
        // The record keeps the source size 20,6 and adds the target size after "scaled~".
        s.painter.drawScaledPixmap(s.rec, "Stretched", QPoint(3, 4), fill, 88, 6);
        // One string for all calls, so the order of the parts and the blanks between them are
        // checked as well.
        QCOMPARE(s.drawn(),
                 QStringLiteral(" Line=Sep:10,20,100,2,1,#ffffff;"
                                " Li=Hand:1,2,30,40,1,#ffffff;"
                                " Polygon=0:0,0,1:10,0,2:5,8,#ffe000,1,#ffffff;"
                                " Ellipse=5,6,20,10,#ffe000,1,#ffffff;"
                                " Bg:50,40,Brush;"
                                " Bg:60,30,#102030;"
                                " Pix=Frame:7,8,12,14,'clock face';"
                                " Pix=Fill:1,2,20,6,':/fill.png'[GSLAA:161,0,1,13,0];"
                                " Pix=Stretched:3,4,20,6,scaled~88,6,':/fill.png'[GSLAA:161,0,1,13,0];"));
    }

    void pixels()
    {
        TestView view;
        {
            // The Scene lives in its own block, so that painting has ended before the pixels are
            // read.
            Scene s(view);
            s.painter.fillBackgroundColor(s.rec, view.rect(), enColorTypeBackground);
            s.painter.setPenColor(s.pen, enColorTypeRed);
            // The bar covers x 10 to 59 (10 + 50 - 1) and y 20 to 23 (20 + 4 - 1). The checks
            // below take its corners and the neighbours just outside.
            s.painter.drawLine(s.rec, "Bar", 10, 20, 50, 4);
        }
        QCOMPARE(QColor(view.pixel(0, 0)).name(), QStringLiteral("#102030"));
        QCOMPARE(QColor(view.pixel(199, 99)).name(), QStringLiteral("#102030"));
        QCOMPARE(QColor(view.pixel(10, 20)).name(), QStringLiteral("#ff0000"));
        QCOMPARE(QColor(view.pixel(59, 23)).name(), QStringLiteral("#ff0000"));
        QCOMPARE(QColor(view.pixel(60, 23)).name(), QStringLiteral("#102030"));
        QCOMPARE(QColor(view.pixel(59, 24)).name(), QStringLiteral("#102030"));
        QCOMPARE(QColor(view.pixel(9, 20)).name(), QStringLiteral("#102030"));
    }

    void backgroundWithoutSystemModel()
    {
        TestView view;
        QLuLogger rec(LU_POS, enLogItemView, enLogModeNormal);
        {
            QLuPainter painter(rec, &view);
            // Taken away only after the painter was built, so just the colour lookup meets the
            // absence of the model. The colour then is black.
            m_pServices->m_pSystemModel = nullptr;
            painter.fillBackgroundColor(rec, QRect(0, 0, 10, 10), enColorTypeRed);
            // Put back before the first check, because a failing QVERIFY leaves the function at
            // once and later tests need the model.
            m_pServices->m_pSystemModel = m_pSystem;
        }
        QVERIFY(rec.text().endsWith(QStringLiteral(" Bg:10,10,#000000;")));
        QCOMPARE(QColor(view.pixel(5, 5)).name(), QStringLiteral("#000000"));
        // The filled area is 10 x 10 from the origin and ends at (9,9), so this pixel is still
        // white.
        QCOMPARE(QColor(view.pixel(10, 10)).name(), QStringLiteral("#ffffff"));
    }

    // The width offered is that of "fitting" plus "extra". With "abcde.." and 1 extra pixel five
    // letters stay; with 0 extra the candidate is not narrower than the width, and one more letter
    // goes.
    void truncText_data()
    {
        QTest::addColumn<QString>("fitting");
        QTest::addColumn<int>("extra");
        QTest::addColumn<QString>("expected");
        QTest::newRow("five fit") << QStringLiteral("abcde..") << 1 << QStringLiteral("abcde..");
        // A candidate exactly as wide as the width does not fit.
        QTest::newRow("exact width") << QStringLiteral("abcde..") << 0 << QStringLiteral("abcd..");
        QTest::newRow("two fit") << QStringLiteral("ab..") << 1 << QStringLiteral("ab..");
    }

    void truncText()
    {
        QFETCH(QString, fitting);
        QFETCH(int, extra);
        QFETCH(QString, expected);
        TestView view;
        Scene s(view);
        QRect rect(0, 0, 1000, 50);
        const qint64 mark = LogCapture::mark();
        QCOMPARE(s.painter.truncText(QStringLiteral("abcdefgh"), textWidth(fitting) + extra, rect, true, true),
                 expected);
        // The rectangle is passed by reference and comes back with the width of the shortened
        // text.
        QCOMPARE(rect.width(), textWidth(expected));
        QCOMPARE(LogCapture::since(mark).size(), 0);
    }

    void truncTextNothingFits()
    {
        TestView view;
        Scene s(view);
        QRect rect(0, 0, 1000, 50);
        const qint64 mark = LogCapture::mark();
        // If not even one letter with the mark is narrow enough, the first letter alone is
        // returned, without the dots. The log line names the last candidate tried, 'a..'.
        QCOMPARE(s.painter.truncText(QStringLiteral("abcdefgh"), 1, rect, true, true), QStringLiteral("a"));
        QCOMPARE(LogCapture::count(mark, enLogItemView, enLogModeSysDevError,
                                   QStringLiteral("DEV_ERROR: text 'abcdefgh' truncated to 'a..' but does not fit "
                                                  "width 1")),
                 1);
        // A new mark keeps the error logged above out of this count. With both flags false the
        // result is the same, but nothing is logged.
        const qint64 quiet = LogCapture::mark();
        QCOMPARE(s.painter.truncText(QStringLiteral("abcdefgh"), 1, rect, false, false), QStringLiteral("a"));
        QCOMPARE(LogCapture::since(quiet).size(), 0);
    }

    void drawText()
    {
        TestView view;
        Scene s(view);
        const QString text = QStringLiteral("Wohnzimmer Licht");
        const int w = textWidth(text);
        // As wide as the rectangle: drawn whole.
        const QRect exact(10, 30, w, 20);
        // drawText accepts a text exactly as wide as its rectangle, although truncText rejects a
        // candidate of exactly the given width: it shortens only when the whole text is too wide.
        QCOMPARE(s.painter.drawText(s.rec, "Title", exact, Qt::AlignLeft, text), measure(exact, Qt::AlignLeft, text));
        // One pixel narrower: shortened with the mark.
        const QRect narrow(10, 60, w - 1, 20);
        // truncText changes the rectangle it gets, so it works on a copy and narrow stays usable
        // for the drawing.
        QRect probe = narrow;
        const QString cut = s.painter.truncText(text, w - 1, probe, true, false);
        const QRect cutRect = measure(narrow, Qt::AlignLeft, cut);
        QCOMPARE(s.painter.drawText(s.rec, "Title", narrow, Qt::AlignLeft, text), cutRect);
        QVERIFY(cut.endsWith(QStringLiteral("..")));
        // The strings are passed to one arg() call, which replaces all places in one pass; a
        // percent sign inside a text could not be taken for a place marker.
        QCOMPARE(s.drawn(),
                 QStringLiteral(" Txt=Title:%1,'%2',%3,#ffffff; Txt=Title:%4,'%5',%3,#ffffff;")
                     .arg(rectText(measure(exact, Qt::AlignLeft, text)), text, s_font, rectText(cutRect), cut));
        // Empty text: nothing drawn, nothing appended.
        const QString before = s.rec.text();
        // An empty text still returns its measured rectangle, so a caller can go on with the
        // result.
        QCOMPARE(s.painter.drawText(s.rec, "Empty", exact, Qt::AlignLeft, QString()),
                 measure(exact, Qt::AlignLeft, QString()));
        QCOMPARE(s.rec.text(), before);
    }

    void drawTextLines()
    {
        TestView view;
        Scene s(view);
        // The blanks at both ends must not reach the output; the expected texts below are built
        // from the trimmed text.
        const QString text = QStringLiteral("  Bitte Fenster schliessen  ");
        // Wide enough for the first two words with 2 pixels to spare, but not for the whole text,
        // so one line has to cut and two lines can wrap.
        const QRect rect(5, 20, textWidth(QStringLiteral("Bitte Fenster")) + 2, 20);
        // One line: cut with the mark.
        const QRect r1 = s.painter.drawTextLines(s.rec, "Msg", rect, Qt::AlignLeft, text, 15, 1, true);
        QRect probe = measure(rect, Qt::AlignLeft, text.trimmed());
        const QString cut1 = s.painter.truncText(text.trimmed(), rect.width(), probe, true, false);
        QCOMPARE(r1, measure(rect, Qt::AlignLeft, cut1));
        QCOMPARE(s.drawn(), QStringLiteral("Txt=Msg: L0:%1,'%2',%3,#ffffff;").arg(rectText(r1), cut1, s_font));
        // Two lines with word wrap: the first ends at a word, the second starts with the next word.
        s.start = s.rec.text().size();
        const QRect r2 = s.painter.drawTextLines(s.rec, "Msg", rect, Qt::AlignLeft, text, 15, 2, true);
        QRect first = measure(rect, Qt::AlignLeft, QStringLiteral("Bitte Fenster"));
        QRect second = measure(rect, Qt::AlignLeft, QStringLiteral("schliessen"));
        // setTop() moves the upper edge and leaves the lower one in place, so the expected second
        // rectangle starts 15 lower and is 15 less in height.
        second.setTop(second.top() + 15);
        // The return value is the rectangle of the last line, not the union of both.
        QCOMPARE(r2, second);
        QCOMPARE(s.drawn(),
                 QStringLiteral("Txt=Msg: L0:%1,'Bitte Fenster' L1:%2,'schliessen',%3,#ffffff;")
                     .arg(rectText(first), rectText(second), s_font));
    }

    void drawText2LeftRight()
    {
        TestView view;
        Scene s(view);
        const QString left = QStringLiteral("Temperatur");
        const QString right = QStringLiteral("21,5 Grad");
        // Exactly the sum of both texts, which leaves no room for a space between them. Uncut
        // texts just touch, and any space asked for has to come out of a text.
        const int width = textWidth(left) + textWidth(right);
        const QRect rect(0, 40, width, 20);
        // Minimum lengths 0: never shortened.
        s.painter.drawText2LeftRight(s.rec, "Val", rect, 10, s.pen, enColorTypeDefault, left, 0, enColorTypeLight,
                                     right, 0);
        QCOMPARE(s.drawn(),
                 QStringLiteral(" Txt=Val:L:%1,'%2',%3,#ffffff,R:%4,'%5',%3,#ffe000;")
                     .arg(rectText(measure(rect, Qt::AlignLeft, left)), left, s_font,
                          rectText(measure(rect, Qt::AlignRight, right)), right));
        // A right minimum length: the right text is cut first, to no less than its minimum, then the left one.
        s.start = s.rec.text().size();
        // 10 pixels less than the right text needs, so it has to be shortened.
        const int rightMin = textWidth(right) - 10;
        QCOMPARE(s.painter.drawText2LeftRight(s.rec, "Val", rect, 20, s.pen, enColorTypeDefault, left, 20,
                                              enColorTypeLight, right, rightMin),
                 rect);
        QRect probe = measure(rect, Qt::AlignLeft, right);
        const QString cutRight = s.painter.truncText(right, rightMin, probe, true, false);
        QVERIFY(cutRight.endsWith(QStringLiteral("..")));
        probe = measure(rect, Qt::AlignLeft, left);
        const int rightWidth = textWidth(cutRight);
        // The left text gets what remains after the shortened right text and the space of 20, but
        // at least its own minimum, also 20.
        const QString cutLeft = s.painter.truncText(left, qMax(width - rightWidth - 20, 20), probe, true, false);
        QCOMPARE(s.drawn(),
                 QStringLiteral(" Txt=Val:L:%1,'%2',%3,#ffffff,R:%4,'%5',%3,#ffe000;")
                     .arg(rectText(measure(rect, Qt::AlignLeft, cutLeft)), cutLeft, s_font,
                          rectText(measure(rect, Qt::AlignRight, cutRight)), cutRight));
    }

    void wrongLenDefinitions()
    {
        TestView view;
        Scene s(view);
        const qint64 mark = LogCapture::mark();
        // The minimum lengths ask for 50 + 10 + 45 = 105 in a width of 100. The contradiction is
        // logged once and both texts are drawn all the same.
        s.painter.drawText2LeftRight(s.rec, "Val", QRect(0, 20, 100, 20), 10, s.pen, enColorTypeDefault,
                                     QStringLiteral("a"), 50, enColorTypeDefault, QStringLiteral("b"), 45);
        QCOMPARE(LogCapture::count(mark, enLogItemView, enLogModeSysDevError,
                                   QStringLiteral("DEV_ERROR: wrong len definitions: left + interspace + right = "
                                                  "50 + 10% + 45 = 105 > width 100")),
                 1);
        QVERIFY(s.drawn().contains(QStringLiteral(",'a',")));
        QVERIFY(s.drawn().contains(QStringLiteral(",'b',")));
    }

    void drawText3LeftMidRight()
    {
        TestView view;
        Scene s(view);
        const QRect rect(4, 50, 190, 20);
        const QString t1 = QStringLiteral("Mo"), t2 = QStringLiteral("06:30"), t3 = QStringLiteral("Wecker");
        const QRect result = s.painter.drawText3LeftMidRight(s.rec, "Alarm", rect, 5, s.pen, enColorTypeDefault, t1, 0,
                                                             enColorTypeLight, t2, 0, enColorTypeRed, t3, 0);
        const QRect r1 = measure(rect, Qt::AlignLeft, t1);
        const QRect r2 = measure(rect, Qt::AlignLeft, t2);
        const QRect r3 = measure(rect, Qt::AlignLeft, t3);
        // Each text starts 5 pixels after the end of the one before; only x moves, the vertical
        // position stays as measured.
        const int x2 = r1.left() + r1.width() + 5;
        const int x3 = x2 + r2.width() + 5;
        const QRect p2(x2, r2.top(), r2.width(), r2.height());
        const QRect p3(x3, r3.top(), r3.width(), r3.height());
        QCOMPARE(s.drawn(),
                 QStringLiteral(" Txt=Alarm:4,50,190,20,L:'Mo',%1,%4,#ffffff,M:'06:30',%2,%4,#ffe000,"
                                "R:'Wecker',%3,%4,#ff0000;")
                     .arg(rectText(r1), rectText(p2), rectText(p3), s_font));
        QCOMPARE(result, QRect(4, 50, x3 + r3.width(), r3.height()));
    }

    // An entry must equal "View=" plus the view name in full, including letter case. The last row
    // shows that a listed view gets no ruler while the mask is 0.
    void rulerSelection_data()
    {
        QTest::addColumn<int>("drawRuler");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("expected");
        QTest::newRow("listed") << 6 << QStringLiteral("View=TestView") << 6;
        QTest::newRow("letter case") << 6 << QStringLiteral("View=testview") << 0;
        QTest::newRow("part of entry") << 6 << QStringLiteral("View=TestViews") << 0;
        QTest::newRow("ruler off") << 0 << QStringLiteral("View=TestView") << 0;
    }

    void rulerSelection()
    {
        QFETCH(int, drawRuler);
        QFETCH(QString, entry);
        QFETCH(int, expected);
        // The entry stands second in the list, so a search that looks only at the first one would
        // fail.
        writePainterSettings(drawRuler, {QStringLiteral("View=MainMenu"), entry});
        TestView view;
        QLuLogger rec(LU_POS, enLogItemView, enLogModeNormal);
        {
            QLuPainter painter(rec, &view);
            QCOMPARE(int(painter.u8GetRuler()), expected);
        }
        writePainterSettings(0, {QStringLiteral("View=MainMenu"), QStringLiteral("View=StatusLine")});
    }

    void rulerFramesAndRaster()
    {
        // 7 = 1 + 2 + 4 switches on raster, icon frames and text frames together.
        writePainterSettings(7, {QStringLiteral("View=TestView")});
        TestView view;
        const qint64 mark = LogCapture::mark();
        {
            Scene s(view);
            s.painter.drawPixmapWithInfo(s.rec, "Box", QPoint(100, 50), QPixmap(20, 10), QStringLiteral("box"));
            s.painter.drawText(s.rec, "T", QRect(10, 40, 150, 20), Qt::AlignLeft, QStringLiteral("Hallo"));
        }
        writePainterSettings(0, {QStringLiteral("View=MainMenu"), QStringLiteral("View=StatusLine")});
        // Icon frame in colour 28 on the outermost pixels.
        QCOMPARE(QColor(view.pixel(101, 50)).name(), QStringLiteral("#00ffff"));
        // The pixmap of 20 x 10 at (100,50) ends at (119,59), so this is its lower right corner.
        QCOMPARE(QColor(view.pixel(119, 59)).name(), QStringLiteral("#00ffff"));
        // Raster: colour 26 at (5,5), colour 27 at (10,10), drawn last.
        QCOMPARE(QColor(view.pixel(5, 5)).name(), QStringLiteral("#0000ff"));
        QCOMPARE(QColor(view.pixel(10, 10)).name(), QStringLiteral("#ff0000"));
        // Lies between the raster points and outside both drawings, so it must have stayed white.
        QCOMPARE(QColor(view.pixel(6, 6)).name(), QStringLiteral("#ffffff"));
        // One text was drawn, so one such line is expected; the pixmap adds none.
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemView, enLogModeVerbose,
                                               QStringLiteral("FontInfo+Metric=TXT:")),
                 1);
    }

    void textFrameRecord()
    {
        // Only the text bit is set.
        writePainterSettings(4, {QStringLiteral("View=TestView")});
        TestView view;
        // A text of its own: a long record is queued after the records made while it was open.
        const qint64 mark = LogCapture::mark();
        QString expected;
        {
            Scene s(view);
            const QRect drawn =
                s.painter.drawText(s.rec, "T", QRect(10, 40, 150, 20), Qt::AlignLeft, QStringLiteral("Welt"));
            // Read while the painter is alive, since the metrics belong to its current font.
            const QFontMetrics fm = s.painter.fontMetrics();
            // The first arg() call fills the three strings, the following ones the lowest places
            // left, %4 to %6. The y position is the top of the drawn rectangle less the ascent.
            expected = QStringLiteral("FontInfo+Metric=TXT:%1,tightRect:,%2,%3,ascent=%4,descent=%5,y-Pos=%6,'Welt';")
                           .arg(rectText(drawn), rectText(fm.tightBoundingRect(QStringLiteral("Welt"))), s_font)
                           .arg(fm.ascent())
                           .arg(fm.descent())
                           .arg(drawn.top() - fm.ascent());
        }
        writePainterSettings(0, {QStringLiteral("View=MainMenu"), QStringLiteral("View=StatusLine")});
        QCOMPARE(LogCapture::count(mark, enLogItemView, enLogModeVerbose, expected), 1);
    }
};

// Creates the application object first, which fonts and pixmaps need before any test function
// runs.
QTEST_MAIN(tst_painter)
#include "tst_painter.moc"
