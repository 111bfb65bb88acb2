#ifndef LUPAINTLAYER_H
#define LUPAINTLAYER_H

#include <QImage>
#include <QList>
#include <QVariant>

#include "mvc/view/LuBasicView.h"
#include "util/LuPixTypes.h"

// What a view draws alike from one paint to the next (its background, fixed texts, frames),
// drawn once into an image that the following paints blit, so that a knob's turn draws only
// what it changes. The image stands for its drawing while every value the drawing asked of the
// view still gets the same answer, the key that the view passes is the same (what it laid out
// for the drawing beforehand), and the view's size, the icons' layout and the painted surface
// are as they were: a change of state, text, language, font, colour or stretch factor reaches
// the drawing as a changed answer and has it drawn anew. A value the drawing asks for that
// changes at each turn only costs the image's use, never shows a stale picture.
//
// Paints whose record is written or that carry the ruler draw everything themselves, so that
// the record lists every element and the ruler frames each of them.
class QLuPaintLayer
{
public:
    static bool boMayUse(const QLuPainter& painter, const QLuLogger& logger);

    // Draws the layer at the view's top-left corner: the kept image, or first a new one that
    // draw (QLuPainter&, QLuLogger&) paints through the view's keys.
    template <typename Draw>
    void paint(QLuBasicView& view, QLuPainter& painter, QLuLogger& logger, const QVariantList& key, Draw&& draw)
    {
        if (!boStillShows(view, painter, key)) {
            {
                QLuPainter layerPainter(logger, pStartDrawing(view, painter, key), view);
                layerPainter.setLayoutDirection(m_surface.direction);
                draw(layerPainter, logger);
            }
            view.recordAnswers(nullptr);
        }
        painter.drawImage(QPoint(0, 0), m_image);
    }

private:
    // What the image depends on besides the view's answers: the painted surface's format, the
    // resolution and text direction of the view's painter and the layout the icons are taken in.
    struct sSurface_t
    {
        QImage::Format format;
        int iDpiX;
        int iDpiY;
        Qt::LayoutDirection direction;
        enLayoutType_t layout;
        bool operator==(const sSurface_t& other) const
        {
            return format == other.format && iDpiX == other.iDpiX && iDpiY == other.iDpiY
                && direction == other.direction && layout == other.layout;
        }
    };
    static sSurface_t surface(const QPainter& painter);

    bool boStillShows(const QLuBasicView& view, const QPainter& painter, const QVariantList& key) const;
    QImage* pStartDrawing(QLuBasicView& view, const QPainter& painter, const QVariantList& key);

    QImage m_image;
    sSurface_t m_surface = {QImage::Format_Invalid, 0, 0, Qt::LeftToRight, enLayoutTypeCurrent};
    QLuBasicView::Answers_t m_answers;
    QVariantList m_key;
};

#endif
