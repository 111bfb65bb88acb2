#include <QImage>
#include <QPainter>
#include <QTest>

#include "qtx/LuTextLayoutCache.h"

// The painter's texts laid out once: every measure and every drawing equals the framework's
// own, and a change of text or font is laid out afresh.
class tst_textlayoutcache : public QObject
{
    Q_OBJECT
private slots:
    void init() { QLuTextLayoutCache::instance().clear(); }
    void measuresAsThePainter_data();
    void measuresAsThePainter();
    void drawsAsThePainter_data();
    void drawsAsThePainter();
    void newTextOrFontIsLaidOutAgain();
};

namespace {
// The display font with its fallback behind it, as the painter makes every text font.
QFont displayFont(int pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("FreeSans"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(pixelSize);
    return font;
}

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
}

QImage canvas()
{
    QImage image(320, 80, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}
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
    const int flags[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignLeft | Qt::AlignVCenter};
    for (const QRect& rect : rects) {
        for (const int f : flags) {
            const QRect expected = painter.boundingRect(rect, f, text);
            QCOMPARE(cache.boundingRect(painter, rect, f, text), expected);
            // The second answer is the one kept.
            const int held = cache.count();
            QCOMPARE(cache.boundingRect(painter, rect, f, text), expected);
            QCOMPARE(cache.count(), held);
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
    for (const bool antialiased : {false, true}) {
        QImage plain = canvas();
        QImage laidOut = canvas();
        for (QImage* pImage : {&plain, &laidOut}) {
            QPainter painter(pImage);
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
        QVERIFY2(plain == laidOut, qPrintable(QStringLiteral("antialiased %1").arg(antialiased)));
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
