#ifndef VIEWTESTSUPPORT_H
#define VIEWTESTSUPPORT_H

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVariant>

#include "mvc/basic/LuBasicController.h"

class FakeMvcServices;
class FakeSystemModel;
class QWidget;

// What a view or painter test stands on: the model services with a stand-in system model
// that answers the display font "FreeSans", font sizes 14 and 16 and stretch factor 1.
// Deletes the pixmap handler at the end, which keeps the stretch factor it started with.
class ViewTestStand
{
public:
    ViewTestStand();
    ~ViewTestStand();
    ViewTestStand(const ViewTestStand&) = delete;
    ViewTestStand& operator=(const ViewTestStand&) = delete;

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
    void setState(int) override {}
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

// The pixmap parts of the newest view paint record since mark that holds a part named
// recordMarker: name -> position and drawn size.
QHash<QString, sDrawnPix_t> drawnPixmaps(qint64 mark, QString* pText = nullptr,
                                         const QString& recordMarker = QStringLiteral("Pix=Bg:"));

#endif
