// The picture screen saver's view, drawn offscreen in the real system model's colours: the
// controller's picture centred, the colour of a missing picture around it, and that colour
// alone with a record when there is no picture.
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

#include "mvc/system/LuScreenSaverPicView.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "support/PanelAreas.h"
#include "support/ViewTestSupport.h"
#include "util/LuValueKeys.h"

namespace {
const QRgb cPictureColour = qRgb(40, 120, 200);

// The system controller as the view sees it: the current picture under key 19042.
class PictureController : public KeyController
{
    Q_OBJECT
public:
    explicit PictureController(const QImage& image)
        : KeyController(enViewScreenSaverPic)
    {
        m_values.insert(enKeySaverPicImage, image);
    }
};

// A slide as a camera would give it: sky, sun, hills.
QImage landscape(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(0.7, QColor(250, 200, 140));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 230, 120));
    p.drawEllipse(QPointF(w * 0.72, h * 0.38), h * 0.12, h * 0.12);
    p.setBrush(QColor(60, 110, 60));
    p.drawEllipse(QRectF(-w * 0.3, h * 0.6, w * 1.0, h * 0.9));
    p.setBrush(QColor(40, 85, 45));
    p.drawEllipse(QRectF(w * 0.35, h * 0.7, w * 0.9, h * 0.8));
    return image;
}

bool boRecordedSlide(qint64 mark)
{
    for (const QLuBasicLogger& record : LogCapture::since(mark))
        if (record.item() == enLogItemView && record.text().contains(QStringLiteral("Pix=Slide:")))
            return true;
    return false;
}
}

class TstPicView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        LogCapture::install();
        m_pStand = new ViewTestStand;
    }
    void cleanupTestCase()
    {
        delete m_pStand;
        m_pStand = nullptr;
    }
    void centred_data();
    void centred();
    void noPicture();
    void slide_data();
    void slide();

private:
    // The panel's schemes share the colour with the plain background: a colour of its own
    // shows which one is drawn.
    void pinBackground()
    {
        m_pStand->m_pSystem->m_colors.insert(enColorTypeBgPixNotAvailable, QStringLiteral("#c03090"));
    }
    QColor background() const { return QColor(m_pStand->m_pSystem->colorName(enColorTypeBgPixNotAvailable)); }
    ViewTestStand* m_pStand = nullptr;
};

void TstPicView::centred_data()
{
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("200x100") << QSize(320, 240) << QSize(200, 100) << QPoint(60, 70);
    // Each half is cut towards zero: 160 - 100, 120 - 50.
    QTest::newRow("201x101") << QSize(320, 240) << QSize(201, 101) << QPoint(60, 70);
    QTest::newRow("full view") << QSize(320, 240) << QSize(320, 240) << QPoint(0, 0);
    QTest::newRow("stretch 2") << QSize(640, 480) << QSize(400, 200) << QPoint(120, 140);
}

// The picture at its place, in its own colour; the colour of colour type 11 around it.
void TstPicView::centred()
{
    QFETCH(QSize, view);
    QFETCH(QSize, picture);
    QFETCH(QPoint, topLeft);
    pinBackground();
    QImage image(picture, QImage::Format_RGB32);
    image.fill(cPictureColour);
    PictureController ctrl(image);
    QLuScreenSaverPicView pic(nullptr);
    pic.resize(view);
    pic.linkController(&ctrl);
    const qint64 mark = LogCapture::mark();
    const QImage shot = renderView(pic);
    const QHash<QString, sDrawnPix_t> drawn = drawnPixmaps(mark, nullptr, QStringLiteral("Pix=Slide:"));
    QVERIFY(drawn.contains(QStringLiteral("Slide")));
    QCOMPARE(drawn.value(QStringLiteral("Slide")).pt, topLeft);
    QCOMPARE(drawn.value(QStringLiteral("Slide")).size, picture);

    const QRect area(topLeft, picture);
    for (const QPoint& pt : {area.topLeft(), area.bottomRight(), area.topRight(), area.bottomLeft()})
        QCOMPARE(shot.pixelColor(pt), QColor(cPictureColour));
    for (const QPoint& pt : {QPoint(0, 0), QPoint(view.width() - 1, view.height() - 1), area.topLeft() - QPoint(1, 1),
                             area.bottomRight() + QPoint(1, 1)}) {
        if (shot.rect().contains(pt) && !area.contains(pt))
            QCOMPARE(shot.pixelColor(pt), background());
    }
    pic.clearController();
}

// A screen saver without a picture: the colour of colour type 11 alone, and the record.
void TstPicView::noPicture()
{
    pinBackground();
    PictureController ctrl{QImage()};
    QLuScreenSaverPicView pic(nullptr);
    pic.resize(320, 240);
    pic.linkController(&ctrl);
    const qint64 mark = LogCapture::mark();
    const QImage shot = renderView(pic);
    QCOMPARE(LogCapture::count(mark, enLogItemPixmap, enLogModeVerbose,
                               QStringLiteral("can NOT read pix (ImageReaderThread malfunction ?)")),
             1);
    QVERIFY(!boRecordedSlide(mark));
    for (const QPoint& pt : {QPoint(0, 0), QPoint(160, 120), QPoint(319, 239)})
        QCOMPARE(shot.pixelColor(pt), background());
    QCOMPARE(pic.enGetView(), enViewScreenSaverPic);
    QCOMPARE(QByteArray(pic.pszGetViewName()), QByteArray("PicView"));
    pic.clearController();
}

void TstPicView::slide_data()
{
    QTest::addColumn<int>("stretch");
    QTest::newRow("stretch 1") << 1;
    QTest::newRow("stretch 2") << 2;
}

// The screenshot of a slide, smaller than the view so that the frame colour shows.
void TstPicView::slide()
{
    QFETCH(int, stretch);
    m_pStand->m_pSystem->m_colors.remove(enColorTypeBgPixNotAvailable);
    m_pStand->setStretch(stretch);
    PictureController ctrl(landscape(240 * stretch, 160 * stretch));
    QLuScreenSaverPicView pic(nullptr);
    pic.resize(panelArea(enPanelArea_t::Screen, stretch));
    pic.linkController(&ctrl);
    const QImage shot = renderView(pic, QStringLiteral("picture-view-slide-stretch%1").arg(stretch));
    QCOMPARE(shot.pixelColor(0, 0), background());
    QVERIFY(shot.pixelColor(160 * stretch, 50 * stretch) != background());
    pic.clearController();
}

QTEST_MAIN(TstPicView)
#include "tst_picview.moc"
