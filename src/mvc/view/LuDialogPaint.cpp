/*
 * Stateless drawing steps for dialog views: each function works only on the view, painter and
 * logger handed to it, and takes stretch factor, font and colour from keys. The frame belongs
 * before any other drawing, since its background is placed at the view's origin and would cover
 * what is already there.
 */
#include "mvc/view/LuDialogPaint.h"

#include <QFont>
#include <QPen>

#include "mvc/view/LuBasicView.h"
#include "qtx/LuPixHandler.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

int LuDialogPaint::iStretched(const QLuBasicView& view, u8_t u8Unscaled)
{
    QVariant stretch;
    // The factor is narrowed to eight bits, but the product is formed in int, so 3 * 105 gives 315
    // instead of wrapping.
    return u8_t(view.value(enSysKeyStretchFactor, stretch, cNoSelector, true).toUInt()) * u8Unscaled;
}

int LuDialogPaint::iDrawFrame(QLuBasicFocusView& view, QLuPainter& painter, QLuLogger& logger)
{
    painter.drawPixmap(
        logger, "Bg", QPoint(0, 0),
        rGetPixmap(enBitFocusBackground, 0, enPixAttributNoScroll, enPixAttributNone, enLayoutTypeCurrent));
    QFont font;
    const int lineHeight = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize3);
    view.drawTitleAndStatus(painter, logger);
    return lineHeight;
}

void LuDialogPaint::drawTextLine(QLuBasicView& view, QLuPainter& painter, QLuLogger& logger, const char* pszName,
                                 int top, int height, const QString& text)
{
    QPen pen(Qt::SolidLine);
    painter.setPenColorAndWidthKey(pen, enColorType_t(view.valueOf(enKeyTextColor, cNoSelector).toInt()), -1);
    painter.drawText(logger, pszName, QRect(0, top, view.width() - 1, height), Qt::AlignHCenter, text);
}
