// The text/value view on its own: its settings group, where the text line goes at each
// stretch factor, and what it draws for an empty text.
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include "mvc/wert/LuTextWertAnzeigeMVC.h"
#include "qtx/LuPixHandler.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "support/ViewTestSupport.h"
#include "util/LuSettings.h"
#include "util/LuSysKeys.h"

namespace {
// Reads the logged geometry of one text record, given as x, y, width and height. Without a match
// the null QRect comes back, which callers detect with isValid().
QRect textRect(const QString& record, const QString& name)
{
    // x and y may be negative, width and height may not. The colon after the name stops a longer
    // name with the same beginning from matching. The name goes into the pattern unescaped, so it
    // must not contain pattern characters.
    const QRegularExpression re(QStringLiteral("Txt=%1:(-?\\d+),(-?\\d+),(\\d+),(\\d+),").arg(name));
    const QRegularExpressionMatch m = re.match(record);
    if (!m.hasMatch())
        return QRect();
    return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}
}

class TstTextWertView : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase() to cleanupTestCase(). setStretch() and cleanup() dereference it
    // unchecked, so it must exist before the first test function ends.
    ViewTestStand* m_pStand = nullptr;

    void setStretch(int stretch) { m_pStand->setStretch(stretch); }

    // Renders a fresh view once and returns its text records. The log mark is taken just before
    // rendering, so records of earlier views do not get into the result.
    QString paint(KeyController& ctrl, const QSize& size, const QString& png = QString())
    {
        QLuTextWertAnzeigeView view(nullptr);
        view.resize(size);
        view.setController(&ctrl);
        const qint64 mark = LogCapture::mark();
        renderView(view, png);
        QString text;
        drawnPixmaps(mark, &text);
        return text;
    }

private slots:
    void initTestCase()
    {
        LogCapture::install();
        m_pStand = new ViewTestStand;
    }
    void cleanupTestCase() { delete m_pStand; }
    // The stretch outlives a test function. Without this reset the tests that paint at 320 x 240
    // would run at the factor left behind by textLine().
    void cleanup() { setStretch(1); }

    // Must run before the first view: the group is read once.
    void settingsReadOnceAndWrittenBack()
    {
        QSettings* pIni = pGetIniSettings();
        // Emptying the group first leaves y as the one stored value. The margins of 10 and the
        // helper flag of 0 checked below must then come from the defaults.
        pIni->remove(QStringLiteral("TextWertAnzeigeView"));
        pIni->setValue(QStringLiteral("TextWertAnzeigeView/u8TextWertAnzeige_y"), 200);
        QLuTextWertAnzeigeView view(nullptr);
        QCOMPARE(int(view.enGetView()), int(enViewTextWertAnzeige));
        QCOMPARE(QString::fromLatin1(view.pszGetViewName()), QStringLiteral("QLuTextWertAnzeigeView"));
        QCOMPARE(QLuTextWertAnzeigeView::config().u8TextWertAnzeige_y, u8_t(200));
        QCOMPARE(QLuTextWertAnzeigeView::config().u8LeftMarginTextWertAnzeige, u8_t(10));
        QCOMPARE(QLuTextWertAnzeigeView::config().u8RightMarginTextWertAnzeige, u8_t(10));
        QCOMPARE(QLuTextWertAnzeigeView::config().u8DrawHelper, u8_t(0));
        pIni->beginGroup(QStringLiteral("TextWertAnzeigeView"));
        // One key was stored, four are there now: constructing the view wrote the missing defaults
        // back.
        QCOMPARE(pIni->childKeys().size(), 4);
        QCOMPARE(pIni->value(QStringLiteral("u8LeftMarginTextWertAnzeige")).toInt(), 10);
        // The group has to be closed before the next setValue(), otherwise its full path would be
        // nested inside the open group.
        pIni->endGroup();
        // A second view does not read the group again.
        pIni->setValue(QStringLiteral("TextWertAnzeigeView/u8TextWertAnzeige_y"), 30);
        // The settings sit behind the static config(), so they outlast the view. textLine()
        // depends on this, since its rows expect the y of 200 set here.
        QLuTextWertAnzeigeView second(nullptr);
        QCOMPARE(QLuTextWertAnzeigeView::config().u8TextWertAnzeige_y, u8_t(200));
    }

    void textLine_data()
    {
        // The width is what the margins leave: 320 - 10 - 10 = 300, and twice that at stretch 2.
        // The height of 0 is a filler that is not compared.
        QTest::addColumn<int>("stretch");
        QTest::addColumn<QRect>("expected");
        // y 200 at stretch 2 is 400: beyond 8 bits, which must not wrap to 144.
        QTest::newRow("stretch 1") << 1 << QRect(10, 200, 300, 0);
        QTest::newRow("stretch 2, no 8-bit wrap") << 2 << QRect(20, 400, 600, 0);
    }

    void textLine()
    {
        QFETCH(int, stretch);
        QFETCH(QRect, expected);
        setStretch(stretch);
        KeyController ctrl(enViewTextWertAnzeige);
        ctrl.m_values.insert(152, QStringLiteral("x"));
        ctrl.m_values.insert(18001, false);
        const QString text = paint(ctrl, QSize(320, 240) * stretch);
        const QRect r = textRect(text, QStringLiteral("TextWertAnzeige"));
        QVERIFY2(r.isValid(), qPrintable(text));
        // The text is centred in the box from the left margin to the right margin.
        QCOMPARE(r.y(), expected.y());
        // The comparison is strict because a single x is far narrower than the box and, being
        // centred, must stay clear of both margins.
        QVERIFY(r.x() > expected.x());
        QVERIFY(r.right() < expected.x() + expected.width());
        // At stretch 1 the middle is (10 + 10 + 300) / 2 = 160. One pixel of tolerance covers
        // integer rounding of the centre.
        QVERIFY(qAbs(r.center().x() - (expected.x() + expected.x() + expected.width()) / 2) <= 1);
    }

    void longTextShortened()
    {
        KeyController ctrl(enViewTextWertAnzeige);
        // 200 wide letters cannot fit into 300 pixels, so the text has to be shortened to stay
        // between the margins at 10 and 310.
        ctrl.m_values.insert(152, QString(200, QLatin1Char('W')));
        const QString text = paint(ctrl, QSize(320, 240));
        const QRect r = textRect(text, QStringLiteral("TextWertAnzeige"));
        QVERIFY(r.isValid());
        QVERIFY(r.x() >= 10);
        QVERIFY(r.right() <= 310);
    }

    void emptyTextDrawsNoLine()
    {
        KeyController ctrl(enViewTextWertAnzeige);
        ctrl.m_values.insert(152, QString());
        ctrl.m_values.insert(18042, QStringLiteral("Zähler"));
        const QString text = paint(ctrl, QSize(320, 240));
        // The search leaves out the Txt= prefix, so no record ending in this name may appear at
        // all. Background and title must still be drawn, which shows that the view did paint.
        QVERIFY(!text.contains(QStringLiteral("TextWertAnzeige:")));
        QVERIFY(text.contains(QStringLiteral("Pix=Bg:")));
        QVERIFY(text.contains(QStringLiteral("'Zähler'")));
    }

    void scrollBackground()
    {
        for (bool boScroll : {false, true}) {
            KeyController ctrl(enViewTextWertAnzeige);
            ctrl.m_values.insert(152, QStringLiteral("Offen"));
            ctrl.m_values.insert(18001, boScroll);
            // A mark for each pass keeps the background of the first pass out of the lookup for
            // the second.
            const qint64 mark = LogCapture::mark();
            QLuTextWertAnzeigeView view(nullptr);
            view.resize(320, 240);
            view.setController(&ctrl);
            renderView(view);
            const QHash<QString, sDrawnPix_t> pix = drawnPixmaps(mark);
            const QLuPixmap& bg =
                rGetPixmap(enBitFocusBackground, 0, boScroll ? enPixAttributScroll : enPixAttributNoScroll,
                           enPixAttributNone, enLayoutTypeCurrent);
            QVERIFY(pix.contains(QStringLiteral("Bg")));
            QCOMPARE(pix.value(QStringLiteral("Bg")).size, bg.size());
        }
    }
};

QTEST_MAIN(TstTextWertView)
#include "tst_textwertview.moc"
