// Drawing the page a function's controller is on, in a view of the kind the program shows it
// in, for the function tests that leave pictures of their pages for the reviewers
// (TAVERO_VIEW_PNG_DIR, see renderView).
#ifndef TST_FNVIEWS_H
#define TST_FNVIEWS_H

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QStringList>

#include "mvc/basic/LuBasicController.h"
#include "mvc/view/LuBasicView.h"
#include "support/LogCapture.h"
#include "support/PanelAreas.h"
#include "support/ViewTestSupport.h"

namespace FnTest {

// The program's list and dialog areas: the function area below the status and the title
// line, and the dialog area in it.
inline QSize listPageSize(int stretch = 1)
{
    return panelArea(enPanelArea_t::Function, stretch);
}
inline QSize dialogPageSize(int stretch = 1)
{
    return panelArea(enPanelArea_t::Dialog, stretch);
}

// The view is linked for the one paint only, so that it may outlive the controller or not.
// The paint record's pixmap parts come back in pix.
inline QImage drawPage(QLuBasicView& view, QLuBasicController* pController, const QString& pngName,
                       const QSize& size = dialogPageSize(), QHash<QString, sDrawnPix_t>* pPix = nullptr)
{
    view.resize(size);
    view.setController(pController);
    const qint64 mark = LogCapture::mark();
    const QImage image = renderView(view, pngName);
    if (pPix)
        *pPix = drawnPixmaps(mark);
    view.setController(nullptr);
    return image;
}

// Whether the rows of a row list's paint record (simple or generic list view) can be read:
// empty when they can, else what is wrong, for the failure message. A row's band is the line
// background as drawn on the cursor line, moved by the rows' pitch (the distance of their
// texts' baselines); each text's glyphs (ascent above the baseline, descent below) and each
// icon lie in the band of their own line, inside the view's width, and no part of one line
// reaches a part of another.
inline QString strRowsUnreadable(const QString& record, int viewWidth)
{
    static const QRegularExpression part(
        QStringLiteral("(Pix|Txt)=([BFLS])(\\d):(-?\\d+),(-?\\d+),(\\d+),(\\d+),'([^']*)'(?:,'([^']*)',(\\d+)px)?"));
    QHash<int, QList<QPair<QString, QRect>>> lines;
    QHash<int, int> baselines;
    QRect background;
    int backgroundLine = -1;
    for (auto it = part.globalMatch(record); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int line = m.captured(3).toInt();
        QRect r(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt());
        const QString name = m.captured(2) + m.captured(3);
        if (m.captured(2) == QLatin1String("F")) {
            background = r;
            backgroundLine = line;
            continue;
        }
        if (m.captured(1) == QLatin1String("Txt")) {
            QFont font(m.captured(9));
            font.setPixelSize(m.captured(10).toInt());
            const QFontMetrics metrics(font);
            baselines.insert(line, r.top());
            r = QRect(r.left(), r.top() - metrics.ascent(), r.width(), metrics.ascent() + metrics.descent());
            if (r.right() >= viewWidth)
                return QStringLiteral("%1 '%2' reaches beyond the view's width %3").arg(name, m.captured(8)).arg(viewWidth);
        }
        lines[line] << qMakePair(name, r);
    }
    if (backgroundLine < 0)
        return QStringLiteral("no cursor line in: %1").arg(record);
    QList<int> texts = baselines.keys();
    std::sort(texts.begin(), texts.end());
    if (texts.size() < 2)
        return QStringLiteral("fewer than two texts in: %1").arg(record);
    const int pitch = (baselines.value(texts.last()) - baselines.value(texts.first())) / (texts.last() - texts.first());
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        const QRect band = background.translated(0, (it.key() - backgroundLine) * pitch);
        for (const auto& [name, r] : it.value()) {
            if (r.top() < band.top() || r.bottom() > band.bottom())
                return QStringLiteral("%1 (%2..%3) sticks out of its row (%4..%5)")
                    .arg(name)
                    .arg(r.top())
                    .arg(r.bottom())
                    .arg(band.top())
                    .arg(band.bottom());
            for (auto other = lines.cbegin(); other != lines.cend(); ++other) {
                if (other.key() == it.key())
                    continue;
                for (const auto& [otherName, o] : other.value()) {
                    if (r.intersects(o))
                        return QStringLiteral("%1 overlaps %2").arg(name, otherName);
                }
            }
        }
    }
    return QString();
}

} // namespace FnTest

#endif
