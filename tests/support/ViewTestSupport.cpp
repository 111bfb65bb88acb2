/*
 * Provides what a view test needs to draw a view without the program, and two ways to check the
 * result. ViewTestStand supplies the fake services and system model, KeyController answers a
 * view's keys from a table, and renderView() turns the view into an image. drawnTextContrast()
 * then judges the pixels, while drawnPixmaps() reads the log records, so its mark must be taken
 * before the drawing.
 */
#include "support/ViewTestSupport.h"

#include <cmath>

#include <QColor>
#include <QDir>
#include <QRegularExpression>
#include <QWidget>

#include "qtx/LuPainter.h"
#include "qtx/LuPixHandler.h"
#include "support/FakeMvcServices.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "util/LuPixTypes.h"
#include "util/LuSysKeys.h"

ViewTestStand::ViewTestStand()
    : m_pServices(new FakeMvcServices)
    , m_pSystem(new FakeSystemModel)
{
    m_pServices->m_pSystemModel = m_pSystem;
}

ViewTestStand::~ViewTestStand()
{
    // The pix handler goes first, while the fakes still exist, and the services go before the
    // system model they point to.
    QLuPixHandler::deleteInstance();
    delete m_pServices;
    delete m_pSystem;
}

void ViewTestStand::setStretch(int stretch)
{
    QVariant v;
    // Keeps the pix handler when the factor is already in force. A value stored under the key in
    // m_values always takes the long way, even if it is equal.
    if (!m_pSystem->m_values.contains(enSysKeyStretchFactor)
        && m_pSystem->value(enSysKeyStretchFactor, v, cNoSelector, true).toInt() == stretch)
        return;
    m_pSystem->setStretch(stretch);
    // No pix handler made at the old factor may outlive the change.
    QLuPixHandler::deleteInstance();
}

KeyController::KeyController(enView_t enView)
    : QLuBasicController(nullptr)
    , m_enView(enView)
{
    m_values.insert(121, true);
    m_values.insert(18001, true);
    m_values.insert(18080, int(enColorTypeRed));
    m_values.insert(18020, 0);
    m_values.insert(18021, int(enPixAttributNone));
    m_values.insert(18022, QString());
    m_values.insert(18023, int(enColorTypeDefault));
    m_values.insert(18040, 0);
    m_values.insert(18041, int(enPixAttributNone));
    m_values.insert(18042, QString());
    m_values.insert(18043, int(enColorTypeDefault));
}

QVariant& KeyController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The table wins over the base class, so an entry here hides whatever the base would answer.
    if (m_values.contains(key))
        v = m_values.value(key);
    else
        QLuBasicController::doValueChain(key, v, sel);
    return v;
}

QImage renderView(QWidget& view, const QString& pngName)
{
    QImage image(view.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the render flags leave out the window background:
    // what the view does not paint shows white.
    image.fill(Qt::white);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QString dir = qEnvironmentVariable("TAVERO_VIEW_PNG_DIR");
    // The picture is saved only if the variable names a folder, the caller gave a name and the
    // folder exists or can be made. The image is returned either way.
    if (!dir.isEmpty() && !pngName.isEmpty() && QDir().mkpath(dir))
        image.save(QDir(dir).filePath(pngName + QStringLiteral(".png")), "PNG");
    return image;
}

namespace {
double relativeLuminance(const QColor& c)
{
    // Undoes the sRGB gamma, as luminance must be summed from linear light; green weighs most and
    // blue least.
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black on
    // white gives 1.05 / 0.05 = 21, equal colours give 1.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

double drawnTextContrast(const QImage& image, const QRect& textRect, const QRect& ground)
{
    // The rounded edges of the ground show what lies behind it: they stay out.
    const QRect glyphs(textRect.left(), textRect.top() - textRect.height(), textRect.width(), textRect.height());
    // The top of textRect is taken as the foot of the text: y = 50 with height 20 covers rows 30
    // to 49. Clipping to the image keeps pixel() in range; if nothing is left, the result is 1.
    const QRect area = glyphs & ground.adjusted(0, 3, 0, -3) & image.rect();
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    // The most frequent colour counts as the ground, so the text must cover less of the area than
    // its ground does.
    QRgb face = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            face = it.key();
        }
    // The strongest contrast stands for the text colour, because smoothed glyph edges are blends
    // that lie nearer to the ground.
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = qMax(best, contrastRatio(QColor(face), QColor(it.key())));
    return best;
}

QHash<QString, sDrawnPix_t> drawnPixmaps(qint64 mark, QString* pText, const QString& recordMarker)
{
    QHash<QString, sDrawnPix_t> result;
    // "Pix=Lamp:-4,10,32,32,scaled~64,64" gives Lamp at (-4, 10) with size 64 x 64. Group 6 is the
    // whole optional tail, groups 7 and 8 its numbers.
    static const QRegularExpression re(
        QStringLiteral("Pix=(\\w+):(-?\\d+),(-?\\d+),(\\d+),(\\d+)(,scaled~(\\d+),(\\d+))?"));
    for (const QLuBasicLogger& record : LogCapture::since(mark)) {
        if (record.item() != enLogItemView || !record.text().contains(recordMarker))
            continue;
        if (pText)
            *pText = record.text();
        // Each matching record replaces the one before, so the result and *pText both describe the
        // last drawing. Without a match the result is empty and *pText is untouched.
        result.clear();
        auto it = re.globalMatch(record.text());
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            // A scaled image is drawn at the size of its scaled copy.
            const int w = m.captured(6).isEmpty() ? m.captured(4).toInt() : m.captured(7).toInt();
            const int h = m.captured(6).isEmpty() ? m.captured(5).toInt() : m.captured(8).toInt();
            // A name drawn twice in one record keeps its last place.
            result.insert(m.captured(1), {QPoint(m.captured(2).toInt(), m.captured(3).toInt()), QSize(w, h)});
        }
    }
    return result;
}
