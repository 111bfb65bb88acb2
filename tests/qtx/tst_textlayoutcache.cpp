#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "qtx/LuPainter.h"
#include "qtx/LuTextLayoutCache.h"

// The painter's texts laid out once: every measure and every drawing equals the framework's
// own, in either layout direction, and a change of text, font or direction is laid out afresh.
class tst_textlayoutcache : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { QLuTextLayoutCache::instance().clear(); }
    void measuresAsThePainter_data();
    void measuresAsThePainter();
    void drawsAsThePainter_data();
    void drawsAsThePainter();
    void newTextOrFontIsLaidOutAgain();
};

namespace {
const char* const cDisplayFamily = "FreeSans";

// The display font with its fallback behind it, as the painter makes every text font.
QFont displayFont(int pixelSize)
{
    QFont font;
    font.setFamilies({QString::fromLatin1(cDisplayFamily), QString::fromLatin1(QLuPainter::s_pszFallbackFamily)});
    font.setPixelSize(pixelSize);
    return font;
}

// Each text is measured and drawn in both directions, one after the other through the same
// cache: what was kept for one must not be given for the other.
const Qt::LayoutDirection cDirections[] = {Qt::LeftToRight, Qt::RightToLeft, Qt::LeftToRight};

void addTexts()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("title") << QStringLiteral("Flur Decke") << 16;
    QTest::newRow("status") << QStringLiteral("50 %") << 14;
    QTest::newRow("umlauts and ligatures") << QStringLiteral("Öffnungszeit offiziell fl") << 18;
    // Characters of the fallback family raise the line: the baseline must stay where it was.
    QTest::newRow("fallback family") << QStringLiteral("温度 Sollwert 21,5 °C") << 28;
    QTest::newRow("tab") << QStringLiteral("a\tb") << 12;
    QTest::newRow("one character") << QStringLiteral("W") << 36;
    // Arabic and Hebrew are languages of the system: a text that begins with one of their
    // letters stays in the order of the painter's direction, numbers and units included.
    QTest::newRow("Arabic title") << QStringLiteral("درجة 21 °C") << 16;
    QTest::newRow("Hebrew status") << QStringLiteral("אור 50 %") << 14;
    QTest::newRow("Hebrew, then Latin") << QStringLiteral("אור Flur 3") << 16;
    QTest::newRow("Latin, then Arabic") << QStringLiteral("Licht درجة 21") << 16;
    QTest::newRow("Chinese and Arabic") << QStringLiteral("温度 درجة 21,5") << 20;
    // Signs and blanks at either end take the direction of the line.
    QTest::newRow("number and unit") << QStringLiteral("-5,5 °C") << 16;
    QTest::newRow("percent") << QStringLiteral("50 %") << 14;
    QTest::newRow("time") << QStringLiteral("12:30") << 14;
    QTest::newRow("brackets") << QStringLiteral("Licht (Flur)") << 16;
    QTest::newRow("Hebrew in brackets") << QStringLiteral("(אור) 3") << 16;
    QTest::newRow("blank in front") << QStringLiteral(" Flur") << 16;
    QTest::newRow("blank behind") << QStringLiteral("אור ") << 16;
    // Shortened, with the mark behind.
    QTest::newRow("shortened Latin") << QStringLiteral("Wohnzimm..") << 16;
    QTest::newRow("shortened Arabic") << QStringLiteral("درجة الحر..") << 16;
    QTest::newRow("shortened Hebrew") << QStringLiteral("אור במטב..") << 16;
}

QImage canvas()
{
    QImage image(320, 80, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}
}

// Drawn in other fonts than the ones the painter names, the texts would prove nothing about
// the screen.
void tst_textlayoutcache::initTestCase()
{
    QVERIFY2(QFontDatabase::hasFamily(QString::fromLatin1(cDisplayFamily)),
             "the display font is missing: install fonts-freefont-ttf");
    QVERIFY2(QFontDatabase::hasFamily(QString::fromLatin1(QLuPainter::s_pszFallbackFamily)),
             "the fallback font is missing: install fonts-wqy-microhei");
}

void tst_textlayoutcache::measuresAsThePainter_data()
{
    addTexts();
}

void tst_textlayoutcache::measuresAsThePainter()
{
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QImage image = canvas();
    QPainter painter(&image);
    painter.setFont(displayFont(pixelSize));
    QLuTextLayoutCache& cache = QLuTextLayoutCache::instance();
    const QRect rects[] = {QRect(10, 30, 200, 16), QRect(0, 0, 20, 10), QRect(5, 60, 310, 40)};
    const int flags[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignLeft | Qt::AlignVCenter,
                         Qt::AlignLeft | Qt::AlignAbsolute};
    for (const Qt::LayoutDirection direction : cDirections) {
        painter.setLayoutDirection(direction);
        for (const QRect& rect : rects) {
            for (const int f : flags) {
                const QRect expected = painter.boundingRect(rect, f, text);
                QVERIFY2(cache.boundingRect(painter, rect, f, text) == expected,
                         qPrintable(QStringLiteral("direction %1, flags %2").arg(direction).arg(f)));
                // The second answer is the one kept.
                const int held = cache.count();
                QCOMPARE(cache.boundingRect(painter, rect, f, text), expected);
                QCOMPARE(cache.count(), held);
            }
        }
    }
}

void tst_textlayoutcache::drawsAsThePainter_data()
{
    addTexts();
}

void tst_textlayoutcache::drawsAsThePainter()
{
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    for (const Qt::LayoutDirection direction : cDirections) {
        for (const bool antialiased : {false, true}) {
            QImage plain = canvas();
            QImage laidOut = canvas();
            for (QImage* pImage : {&plain, &laidOut}) {
                QPainter painter(pImage);
                painter.setLayoutDirection(direction);
                painter.setRenderHint(QPainter::TextAntialiasing, antialiased);
                painter.setFont(displayFont(pixelSize));
                painter.setPen(QColor(0xff, 0xcc, 0x00));
                // Twice through the cache: laid out, then taken as kept.
                for (const QPoint baseline : {QPoint(7, 40), QPoint(160, 70)}) {
                    if (pImage == &plain)
                        painter.drawText(baseline, text);
                    else
                        QLuTextLayoutCache::instance().drawText(painter, baseline, text);
                }
            }
            QVERIFY2(plain == laidOut,
                     qPrintable(QStringLiteral("direction %1, antialiased %2").arg(direction).arg(antialiased)));
        }
    }
}

void tst_textlayoutcache::newTextOrFontIsLaidOutAgain()
{
    QImage image = canvas();
    QPainter painter(&image);
    QLuTextLayoutCache& cache = QLuTextLayoutCache::instance();
    const QRect rect(10, 10, 300, 20);
    painter.setFont(displayFont(12));
    const QRect small = cache.boundingRect(painter, rect, Qt::AlignLeft, QStringLiteral("Wohnzimmer"));
    QCOMPARE(small, painter.boundingRect(rect, Qt::AlignLeft, QStringLiteral("Wohnzimmer")));

    // Another font: measured under it, not the size kept for the first.
    painter.setFont(displayFont(24));
    const QRect large = cache.boundingRect(painter, rect, Qt::AlignLeft, QStringLiteral("Wohnzimmer"));
    QCOMPARE(large, painter.boundingRect(rect, Qt::AlignLeft, QStringLiteral("Wohnzimmer")));
    QVERIFY(large.width() > small.width());

    // Another text in the same font.
    const QRect other = cache.boundingRect(painter, rect, Qt::AlignLeft, QStringLiteral("Bad"));
    QCOMPARE(other, painter.boundingRect(rect, Qt::AlignLeft, QStringLiteral("Bad")));
    QVERIFY(other.width() < large.width());

    // The drawing follows the font too: what the cache draws after a change is what the
    // painter draws in the new font.
    for (const int size : {12, 24, 12}) {
        QImage plain = canvas();
        QImage laidOut = canvas();
        for (QImage* pImage : {&plain, &laidOut}) {
            QPainter p(pImage);
            p.setFont(displayFont(size));
            p.setPen(Qt::white);
            if (pImage == &plain)
                p.drawText(QPoint(5, 50), QStringLiteral("Wohnzimmer"));
            else
                cache.drawText(p, QPoint(5, 50), QStringLiteral("Wohnzimmer"));
        }
        QVERIFY2(plain == laidOut, qPrintable(QStringLiteral("size %1").arg(size)));
    }
}

QTEST_MAIN(tst_textlayoutcache)
#include "tst_textlayoutcache.moc"
