/*
 * Draws an already decoded image, unscaled and centred, over a filled background.
 */
#include "mvc/system/LuScreenSaverPicView.h"

#include <QImage>
#include <QPixmap>

#include "util/LuLog.h"
#include "util/LuValueKeys.h"

QLuScreenSaverPicView::QLuScreenSaverPicView(QWidget* parent)
    : QLuBasicView(parent)
{ }

QLuScreenSaverPicView::~QLuScreenSaverPicView() = default;

enView_t QLuScreenSaverPicView::enGetView() const
{
    return enViewScreenSaverPic;
}

const char* QLuScreenSaverPicView::pszGetViewName() const
{
    return "PicView";
}

void QLuScreenSaverPicView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, enLogModeNormal);
    QLuPainter painter(logger, this);
    // Filled before the image is checked, so a missing picture still leaves a defined page.
    painter.fillBackgroundColor(logger, rect(), enColorTypeBgPixNotAvailable);
    const QImage image = valueOf(enKeySaverPicImage, cNoSelector).value<QImage>();
    if (image.isNull()) {
        LU_LOG(enLogItemPixmap, enLogModeVerbose, "can NOT read pix (ImageReaderThread malfunction ?)");
        return;
    }
    const QPixmap pixmap = QPixmap::fromImage(image);
    // A picture larger than the view gets a negative corner and is cropped on both sides: 800 wide
    // in 480 starts at -160.
    const QPoint topLeft(width() / 2 - pixmap.width() / 2, height() / 2 - pixmap.height() / 2);
    painter.drawPixmapWithInfo(logger, "Slide", topLeft, pixmap, QStringLiteral("preloaded_file"));
}
