#include "mvc/view/LuPaintLayer.h"

#include <QPaintEngine>

#include "qtx/LuPixHandler.h"
#include "util/LuLog.h"

QLuPaintLayer::sSurface_t QLuPaintLayer::surface(const QPainter& painter)
{
    // The window's backing store, or the image a view is rendered into.
    const QPaintEngine* pEngine = painter.paintEngine();
    const QPaintDevice* pSurface = pEngine ? pEngine->paintDevice() : nullptr;
    const QImage::Format format = pSurface && pSurface->devType() == QInternal::Image
        ? static_cast<const QImage*>(pSurface)->format()
        : QImage::Format_ARGB32_Premultiplied;
    const QPaintDevice* pDevice = painter.device();
    return {format, pDevice->logicalDpiX(), pDevice->logicalDpiY(), painter.layoutDirection(),
            pGetPixHandler()->enGetDefaultLayout()};
}

bool QLuPaintLayer::boMayUse(const QLuPainter& painter, const QLuLogger& logger)
{
    return !logger.isActive() && painter.u8GetRuler() == 0;
}

bool QLuPaintLayer::boStillShows(const QLuBasicView& view, const QPainter& painter, const QVariantList& key) const
{
    if (m_image.isNull() || m_image.size() != view.size() || !(m_surface == surface(painter)) || m_key != key)
        return false;
    for (const QLuBasicView::sAnswer_t& asked : m_answers) {
        QVariant v;
        if (view.value(asked.key, v, asked.sel, asked.boWarn) != asked.answer)
            return false;
    }
    return true;
}

QImage* QLuPaintLayer::pStartDrawing(QLuBasicView& view, const QPainter& painter, const QVariantList& key)
{
    m_surface = surface(painter);
    m_key = key;
    // In the surface's format, so that the texts blend as they would there and the blit needs no
    // conversion, and at the view's resolution, at which the texts are laid out. Transparent where
    // the drawing leaves a pixel untouched: the blit leaves it as a paint without the layer would.
    m_image = QImage(view.size(), m_surface.format);
    const double cInchesPerMeter = 0.0254;
    m_image.setDotsPerMeterX(qRound(m_surface.iDpiX / cInchesPerMeter));
    m_image.setDotsPerMeterY(qRound(m_surface.iDpiY / cInchesPerMeter));
    m_image.fill(Qt::transparent);
    m_answers.clear();
    view.recordAnswers(&m_answers);
    return &m_image;
}
