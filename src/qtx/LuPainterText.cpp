/*
 * Measures, shortens, places and draws the painter's texts, and records what was drawn. A text is
 * measured with textRect, cut by truncText where it is too wide, measured again for its final
 * place, and drawn through drawTextAt with its baseline on the top edge of that rectangle.
 * Measures depend on the painter's current font, so the font has to be set before a call. Where
 * two or three texts share one line, they give way from the right, down to their minimum lengths.
 */
#include <QFontInfo>
#include <QFontMetrics>

#include "qtx/LuPainter.h"
#include "qtx/LuTextLayoutCache.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"

namespace {
// Texts are placed by their baseline, which lies on the top edge of their rectangle.
QPoint baseline(const QRect& rect)
{
    return rect.topLeft();
}
}

QRect QLuPainter::textRect(const QRect& rect, int iFlags, const QString& text)
{
    return QLuTextLayoutCache::instance().boundingRect(*this, rect, iFlags, text);
}

void QLuPainter::drawTextAt(const QPoint& point, const QString& text)
{
    QLuTextLayoutCache::instance().drawText(*this, point, text);
}

// Takes one character off the end per pass and measures what is left, with the abbreviation mark
// behind it if asked for, until it is narrower than iWidth. The whole text is not tried, so
// callers come here only after it proved too wide. Five characters give four passes; an empty or
// one-character text gets none and comes back unchanged, with rect untouched.
QString QLuPainter::truncText(const QString& text, int iWidth, QRect& rect, bool boAddEllipsis, bool boWarn)
{
    // Asked of the view, which hands it to the system model, as every value a drawing uses.
    QVariant v;
    const QString mark = m_pLuView->value(enSysKeyAbbrevMark, v, cNoSelector, true).toString();
    const QRect measure = rect;
    QString kept = text;
    QString candidate = text;
    for (int i = 0; i < text.size() - 1; ++i) {
        kept.chop(1);
        candidate = boAddEllipsis ? kept + mark : kept;
        rect = textRect(measure, Qt::AlignLeft, candidate);
        // Strictly narrower: a candidate exactly iWidth wide loses another character, although
        // callers leave an uncut text of that width alone.
        if (rect.width() < iWidth)
            return candidate;
    }
    if (boWarn && QLuLogHandler::boLogEnabled(enLogItemView, enLogModeSysDevError))
        QLuLogger::log(LU_POS, enLogItemView, enLogModeSysDevError,
                       QLuString("DEV_ERROR: text '%1' truncated to '%2' but does not fit width %3")
                           .argText(text)
                           .argText(candidate)
                           .arg(iWidth));
    // Nothing fitted: what is left goes back without the mark, while rect still holds the measure
    // of the last candidate with it. Callers therefore measure the result again.
    return kept;
}

const QRect QLuPainter::drawText(QLuLogger& logger, const char* pszName, const QRect& rect, int iFlags,
                                 const QString& text)
{
    Q_ASSERT_X(pszName, Q_FUNC_INFO, "NULL != _pszName");
    QRect result = textRect(rect, iFlags, text);
    if (text.isEmpty())
        return result;
    QString drawn = text;
    if (result.width() > rect.width())
        drawn = truncText(text, rect.width(), result, true, true);
    // truncText measures left-aligned; measuring again in the caller's rectangle with iFlags puts
    // a right-aligned or centred text in its place.
    result = textRect(rect, iFlags, drawn);
    drawTextAt(baseline(result), drawn);
    beginLogItem(logger);
    logger.addPrefixed("Txt=", pszName, ':');
    logger.addRect(result, 0, ',');
    logger.addQuoted(drawn);
    addFontAndPen(logger);
    endLogItem(logger);
    drawTextFrame(result, text);
    return result;
}

// Each pass takes as much of rest as fits one line, draws it and carries the remainder on, until
// nothing is left or iMaxLines is reached. Only the last allowed line gets the abbreviation mark,
// since earlier ones continue below. The returned rectangle is that of the last line drawn.
const QRect QLuPainter::drawTextLines(QLuLogger& logger, const char* pszName, const QRect& rect, int iFlags,
                                      const QString& text, int iLineHeight, int iMaxLines, bool boWordWrap)
{
    Q_ASSERT_X(pszName, Q_FUNC_INFO, "NULL != _pszName");
    QRect result = textRect(rect, iFlags, text);
    if (text.isEmpty())
        return result;
    QString rest = text.trimmed();
    logger.addPrefixed("Txt=", pszName, ':');
    for (int i = 0; i < iMaxLines; ++i) {
        const bool boLast = i == iMaxLines - 1;
        QString line = rest;
        result = textRect(rect, iFlags, line);
        if (result.width() > rect.width())
            line = truncText(line, rect.width(), result, boLast, true);
        if (boWordWrap && line != rest && !boLast) {
            // Break after the last whole word; a single word too long for the line stays cut.
            QString cand = line;
            // Steps back until the cut has a space on either side. With rest "Living room light"
            // cut to "Living roo", it goes back to "Living " and the next line starts with "room
            // light"; cut to "Living room", it stops at once because a space follows.
            while (!cand.isEmpty()) {
                const int pos = qMin(int(cand.size()), int(rest.size()) - 1);
                if (rest.at(pos).isSpace() || cand.back().isSpace())
                    break;
                cand.chop(1);
            }
            if (!cand.isEmpty())
                line = cand;
        }
        result = textRect(rect, iFlags, line);
        result.setTop(result.top() + i * iLineHeight);
        drawTextAt(baseline(result), line);
        drawTextFrame(result, line);
        rest = rest.mid(line.size()).trimmed();
        beginLogItem(logger);
        logger.addInt(i, 'L', ':');
        logger.addRect(result, 0, ',');
        logger.addQuoted(line);
        if (rest.isEmpty())
            break;
    }
    addFontAndPen(logger);
    endLogItem(logger);
    // The frame begins one line height higher because the first line stands on the top edge of
    // rect, not below it.
    if (m_u8Ruler & cRulerTexts)
        drawRulerFrame(rect.left(), rect.top() - iLineHeight, rect.width(), rect.height() + iLineHeight);
    return result;
}

const QRect QLuPainter::drawText2LeftRight(QLuLogger& logger, const char* pszName, const QRect& rect, int iInterspace,
                                           QPen& pen, enColorType_t leftColour, const QString& leftText,
                                           int iLeftMinLen, enColorType_t rightColour, const QString& rightText,
                                           int iRightMinLen)
{
    Q_ASSERT_X(pszName, Q_FUNC_INFO, "NULL != _pszName");
    drawTextPair(logger, pszName, pen, leftColour, rightColour,
                 layoutText2LeftRight(rect, iInterspace, leftText, iLeftMinLen, rightText, iRightMinLen));
    return rect;
}

// Both texts keep their width while they fit. Otherwise the right one is cut first, to the room
// the left one leaves but no lower than its minimum, and the left one only if that was not enough.
// A minimum of 0 exempts a text from cutting, and one no wider than its minimum stays whole.
QLuPainter::sTextPair_t QLuPainter::layoutText2LeftRight(const QRect& rect, int iInterspace, const QString& leftText,
                                                         int iLeftMinLen, const QString& rightText, int iRightMinLen)
{
    const int width = rect.width();
    const int minSum = iLeftMinLen + iInterspace + iRightMinLen;
    if (minSum > width && QLuLogHandler::boLogEnabled(enLogItemView, enLogModeSysDevError))
        QLuLogger::log(LU_POS, enLogItemView, enLogModeSysDevError,
                       QLuString("DEV_ERROR: wrong len definitions: left + interspace + right = %1 + %2% + %3 = %4 "
                                 "> width %5")
                           .arg(iLeftMinLen)
                           .arg(iInterspace)
                           .arg(iRightMinLen)
                           .arg(minSum)
                           .arg(width));
    sTextPair_t pair{leftText, textRect(rect, Qt::AlignLeft, leftText), rightText, QRect()};
    QRect& L = pair.leftRect;
    QRect R = textRect(rect, Qt::AlignLeft, rightText);
    // Holds L and R by reference, so the second call sees the right text already cut. Width 100,
    // interspace 10, minimums 30, texts 80 and 50 wide: 140 is needed and the right text is cut to
    // below 30. If it comes out 28 wide, 120 is still needed and the left one is cut to below 62.
    auto need = [&]() { return qMax(iLeftMinLen, L.width()) + iInterspace + qMax(iRightMinLen, R.width()); };
    if (need() > width && iRightMinLen != 0 && R.width() > iRightMinLen) {
        pair.right = truncText(pair.right, qMax(width - L.width() - iInterspace, iRightMinLen), R, true, true);
        R = textRect(rect, Qt::AlignLeft, pair.right);
    }
    if (need() > width && iLeftMinLen != 0 && L.width() > iLeftMinLen) {
        pair.left = truncText(pair.left, qMax(width - R.width() - iInterspace, iLeftMinLen), L, true, true);
        L = textRect(rect, Qt::AlignLeft, pair.left);
    }
    // R was measured left-aligned for its width only; the final place is against the right edge of
    // rect.
    pair.rightRect = textRect(rect, Qt::AlignRight, pair.right);
    return pair;
}

void QLuPainter::drawTextPair(QLuLogger& logger, const char* pszName, QPen& pen, enColorType_t leftColour,
                              enColorType_t rightColour, const sTextPair_t& pair)
{
    setPenColor(pen, leftColour);
    drawTextAt(baseline(pair.leftRect), pair.left);
    beginLogItem(logger);
    logger.addPrefixed("Txt=", pszName, ':');
    logger.addText(QStringLiteral("L:"));
    logger.addRect(pair.leftRect, 0, ',');
    logger.addQuoted(pair.left);
    addFontAndPen(logger);
    drawTextFrame(pair.leftRect, pair.left);
    setPenColor(pen, rightColour);
    drawTextAt(baseline(pair.rightRect), pair.right);
    logger.addText(QStringLiteral("R:"), ',');
    logger.addRect(pair.rightRect, 0, ',');
    logger.addQuoted(pair.right);
    addFontAndPen(logger);
    endLogItem(logger);
    drawTextFrame(pair.rightRect, pair.right);
}

const QRect QLuPainter::drawText3LeftMidRight(QLuLogger& logger, const char* pszName, const QRect& rect,
                                              int iInterspace, QPen& pen, enColorType_t colour1, const QString& text1,
                                              int iMinLen1, enColorType_t colour2, const QString& text2, int iMinLen2,
                                              enColorType_t colour3, const QString& text3, int iMinLen3)
{
    Q_ASSERT_X(pszName, Q_FUNC_INFO, "NULL != _pszName");
    beginLogItem(logger);
    logger.addPrefixed("Txt=", pszName, ':');
    logger.addRect(rect);
    const int width = rect.width();
    QString texts[3] = {text1, text2, text3};
    const int minLens[3] = {iMinLen1, iMinLen2, iMinLen3};
    const enColorType_t colours[3] = {colour1, colour2, colour3};
    QRect rects[3];
    for (int i = 0; i < 3; ++i)
        rects[i] = textRect(rect, Qt::AlignLeft, texts[i]);
    // Shortened from the right: the third text first, then the middle one, the first last.
    for (int i = 2; i >= 0; --i) {
        // With width 200, interspace 10, minimums 40 and texts 90, 80 and 70 wide, 260 is needed
        // and the third text is cut to below 40. If it comes out 38 wide, 230 is still needed and
        // the middle one is cut to below 200 - 128 - 20 = 52. At 50 wide the sum is exactly 200,
        // so the first stays whole.
        const int others = rects[(i + 1) % 3].width() + rects[(i + 2) % 3].width();
        const int need = qMax(minLens[0], rects[0].width()) + qMax(minLens[1], rects[1].width())
            + qMax(minLens[2], rects[2].width()) + 2 * iInterspace;
        if (need > width && minLens[i] != 0 && rects[i].width() > minLens[i]) {
            texts[i] = truncText(texts[i], qMax(width - others - 2 * iInterspace, minLens[i]), rects[i], true, true);
            rects[i] = textRect(rect, Qt::AlignLeft, texts[i]);
        }
    }
    static const QString tags[3] = {QStringLiteral("L:"), QStringLiteral("M:"), QStringLiteral("R:")};
    int x = rects[0].left();
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            x += rects[i - 1].width() + iInterspace;
        // The texts follow one another at their own widths, so the third is not aligned to the
        // right edge as the right text of a pair is.
        const QRect placed(x, rects[i].top(), rects[i].width(), rects[i].height());
        setPenColor(pen, colours[i]);
        drawTextAt(baseline(placed), texts[i]);
        logger.addText(tags[i], ',');
        logger.addQuoted(texts[i], 0, ',');
        logger.addRect(placed);
        addFontAndPen(logger);
        drawTextFrame(placed, texts[i]);
    }
    endLogItem(logger);
    return QRect(rect.left(), rect.top(), x + rects[2].width(), rects[2].height());
}

void QLuPainter::drawTextFrame(const QRect& rect, const QString& text)
{
    if (!(m_u8Ruler & cRulerTexts))
        return;
    QLuLogger record(LU_POS, enLogItemView, enLogModeVerbose);
    const QFontMetrics metrics = fontMetrics();
    record.addText(QStringLiteral("FontInfo+Metric=TXT:"));
    record.addRect(rect, 0, ',');
    record.addText(QStringLiteral("tightRect:"), 0, ',');
    record.addRect(metrics.tightBoundingRect(text));
    record.addFontInfo(QFontInfo(font()), ',');
    record.addText(QStringLiteral(",ascent=%1,descent=%2,y-Pos=%3,")
                       .arg(metrics.ascent())
                       .arg(metrics.descent())
                       .arg(rect.top() - metrics.ascent()));
    record.addQuoted(text, 0, ';');
    // Glyphs stand on the top edge of the rectangle, so the frame is raised by the ascent: top 100
    // and ascent 15 give a frame starting at 85.
    drawRulerFrame(rect.left(), rect.top() - metrics.ascent(), rect.width(), rect.height());
}
