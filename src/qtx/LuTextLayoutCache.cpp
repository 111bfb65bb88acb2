#include "qtx/LuTextLayoutCache.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace {
// Far more than all screens show together; texts that keep changing (a clock, a counter)
// start the cache over instead of filling the memory.
const qsizetype cMaxLines = 1024;
const qsizetype cMaxRects = 4096;
// A line that never breaks, as a text drawn at a point never does.
const qreal cUnbrokenLineWidth = 1e6;

// Line breaks, tabs and other control characters the painter treats in its own way when it
// draws at a point: such a text is drawn as it stands.
bool boPlainLine(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}
}

bool QLuTextLayoutCache::sTextKey_t::operator==(const sTextKey_t& other) const
{
    return direction == other.direction && iDpiX == other.iDpiX && iDpiY == other.iDpiY && text == other.text
        && font == other.font;
}

bool QLuTextLayoutCache::sRectKey_t::operator==(const sRectKey_t& other) const
{
    return rect == other.rect && iFlags == other.iFlags && text == other.text;
}

size_t qHash(const QLuTextLayoutCache::sTextKey_t& key, size_t seed) noexcept
{
    return qHashMulti(seed, key.text, key.font, int(key.direction), key.iDpiX, key.iDpiY);
}

size_t qHash(const QLuTextLayoutCache::sRectKey_t& key, size_t seed) noexcept
{
    return qHashMulti(seed, key.text, key.rect.left(), key.rect.top(), key.rect.width(), key.rect.height(), key.iFlags);
}

QLuTextLayoutCache& QLuTextLayoutCache::instance()
{
    static QLuTextLayoutCache s_cache;
    return s_cache;
}

void QLuTextLayoutCache::clear()
{
    m_Lines.clear();
    m_Rects.clear();
}

QLuTextLayoutCache::sTextKey_t QLuTextLayoutCache::textKey(const QPainter& painter, const QString& text)
{
    const QPaintDevice* pDevice = painter.device();
    return {painter.font(), painter.layoutDirection(), pDevice ? pDevice->logicalDpiX() : 0,
            pDevice ? pDevice->logicalDpiY() : 0, text};
}

QRect QLuTextLayoutCache::boundingRect(QPainter& painter, const QRect& rect, int iFlags, const QString& text)
{
    sRectKey_t key{textKey(painter, text), rect, iFlags};
    const auto it = m_Rects.constFind(key);
    if (it != m_Rects.constEnd())
        return *it;
    if (m_Rects.size() >= cMaxRects)
        m_Rects.clear();
    const QRect measured = painter.boundingRect(rect, iFlags, text);
    m_Rects.insert(std::move(key), measured);
    return measured;
}

void QLuTextLayoutCache::drawText(QPainter& painter, const QPoint& baseline, const QString& text)
{
    if (!boPlainLine(text)) {
        painter.drawText(baseline, text);
        return;
    }
    sTextKey_t key = textKey(painter, text);
    auto it = m_Lines.constFind(key);
    if (it == m_Lines.constEnd()) {
        if (m_Lines.size() >= cMaxLines)
            m_Lines.clear();
        // One line as wide as the text wants, laid out as the painter lays out a text it draws
        // at a point: in the painter's direction, never guessed from the text's first letter
        // as a layout otherwise does, and running to the right from the point whatever the
        // direction.
        QTextLayout layout(text, key.font, painter.device());
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(key.direction);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid())
            line.setLineWidth(cUnbrokenLineWidth);
        layout.endLayout();
        sLine_t laidOut;
        laidOut.runs = layout.glyphRuns();
        laidOut.rAscent = line.isValid() ? line.ascent() : 0.0;
        it = m_Lines.insert(std::move(key), std::move(laidOut));
    }
    const QPointF topLeft(baseline.x(), baseline.y() - it->rAscent);
    for (const QGlyphRun& run : it->runs)
        painter.drawGlyphRun(topLeft, run);
}
