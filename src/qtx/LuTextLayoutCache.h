#ifndef LUTEXTLAYOUTCACHE_H
#define LUTEXTLAYOUTCACHE_H

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;

// The painter's texts laid out once. A screen shows the same titles, labels and status texts
// paint after paint, and each measure and each drawing of a text shaped it anew. A text is
// kept with the font it was laid out in, the painter's layout direction (which orders a text
// that begins with an Arabic or Hebrew letter, or ends in a digit or a sign) and the
// resolution of the device it was laid out for, so that another text, font, direction or
// device lays it out afresh; what comes out is what the framework's own measuring and
// drawing give.
class QLuTextLayoutCache
{
public:
    // The painter's boundingRect (rect, iFlags, text) under its current font.
    QRect boundingRect(QPainter& painter, const QRect& rect, int iFlags, const QString& text);
    // The painter's drawText (baseline, text) under its current font and pen.
    void drawText(QPainter& painter, const QPoint& baseline, const QString& text);

    // Texts and measures held.
    int count() const { return int(m_Lines.size() + m_Rects.size()); }
    void clear();

    // The one cache of the GUI thread, where all painting happens.
    static QLuTextLayoutCache& instance();

    struct sTextKey_t
    {
        QFont font;
        Qt::LayoutDirection direction;
        int iDpiX;
        int iDpiY;
        QString text;
        bool operator==(const sTextKey_t& other) const;
    };
    struct sRectKey_t
    {
        sTextKey_t text;
        QRect rect;
        int iFlags;
        bool operator==(const sRectKey_t& other) const;
    };

private:
    // One line of text: its glyphs placed from the line's top-left corner, and the distance
    // from there down to the baseline.
    struct sLine_t
    {
        QList<QGlyphRun> runs;
        qreal rAscent = 0;
    };

    static sTextKey_t textKey(const QPainter& painter, const QString& text);

    QHash<sTextKey_t, sLine_t> m_Lines;
    QHash<sRectKey_t, QRect> m_Rects;
};

size_t qHash(const QLuTextLayoutCache::sTextKey_t& key, size_t seed = 0) noexcept;
size_t qHash(const QLuTextLayoutCache::sRectKey_t& key, size_t seed = 0) noexcept;

#endif
