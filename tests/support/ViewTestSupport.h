#ifndef VIEWTESTSUPPORT_H
#define VIEWTESTSUPPORT_H

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>

#include "mvc/basic/LuBasicController.h"

class FakeMvcServices;
class FakeSystemModel;
class QWidget;

// What a view or painter test stands on: the model services with the system model of the
// built-in device settings (layout black, font "FreeSans", stretch factor 1), in which a
// test may pin single keys. Deletes the pixmap handler at the end, which keeps the
// stretch factor it started with.
class ViewTestStand
{
public:
    ViewTestStand();
    ~ViewTestStand();
    ViewTestStand(const ViewTestStand&) = delete;
    ViewTestStand& operator=(const ViewTestStand&) = delete;

    // The stretch factor of the device settings, with the font sizes that the system model
    // gives for it. The pixmap handler takes it once, when it is made, as in the program; so
    // the handler is made anew for the icons to follow.
    void setStretch(int stretch);

    FakeMvcServices* m_pServices;
    FakeSystemModel* m_pSystem;
};

// A controller that answers keys from a table, starting with what a focus window's
// title and status lines read (empty texts, no icons, default colours).
class KeyController : public QLuBasicController
{
    Q_OBJECT
public:
    explicit KeyController(enView_t enView);

    enView_t enGetView() const override { return m_enView; }
    void setState(int) override { }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;

    enView_t m_enView;
    QHash<int, QVariant> m_values;
};

struct sDrawnPix_t
{
    QPoint pt;
    QSize size;
};

// Renders the view on white. With TAVERO_VIEW_PNG_DIR set, also writes it there as
// <pngName>.png so that a person can look at it.
QImage renderView(QWidget& view, const QString& pngName = QString());

// Contrast ratio of two colours by their relative luminance (sRGB), 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);

// The contrast of a text against what it stands on, measured on the image: textRect is
// the drawn text's rectangle from the paint record (baseline on its top edge, so the
// glyphs lie above it); ground is the image the text stands on. Its commonest colour
// under the glyphs is the ground, the pixel that stands out most from it the ink.
double drawnTextContrast(const QImage& image, const QRect& textRect, const QRect& ground);

// The pixmap parts of the newest view paint record since mark that holds a part named
// recordMarker: name -> position and drawn size.
QHash<QString, sDrawnPix_t> drawnPixmaps(qint64 mark, QString* pText = nullptr,
                                         const QString& recordMarker = QStringLiteral("Pix=Bg:"));

#endif
