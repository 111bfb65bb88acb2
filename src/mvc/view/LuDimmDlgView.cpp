/*
 * Draws a percent slider dialog from values asked through the key protocol and from layout
 * settings shared by all instances. doPaint has two routes: with a paint layer, the steady parts
 * go into the layer and the status side and fill are drawn over it; without one, everything is
 * drawn straight to the view. Both routes use the same helpers, with flags choosing the slider's
 * parts, so their geometry cannot drift apart.
 */
#include "mvc/view/LuDimmDlgView.h"

#include "mvc/view/LuViewSettings.h"
#include "qtx/LuPixHandler.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
using Config = QLuDimmDlgView::sStaticConfig_t;

// The two fill insets belong to the slider images and are deliberately not in the file.
const sViewSettingKey_t<Config> s_dimmKeys[] = {
    {"u8SliderTextMargin", &Config::u8SliderTextMargin, 10},
    {"u8SliderOkText_y", &Config::u8SliderOkText_y, 40},
    {"u8Slider_y", &Config::u8Slider_y, 34},
    {nullptr, &Config::u8FillInset_y, 4},
    {nullptr, &Config::u8FillInset_x, 12},
    {"u8MinTextLeftMargin", &Config::u8MinTextLeftMargin, 10},
    {"u8MaxTextRightMargin", &Config::u8MaxTextRightMargin, 10},
    {"u8OkTextLeftRightMargin", &Config::u8OkTextLeftRightMargin, 10},
    {"u8DrawHelper", &Config::u8DrawHelper, 0},
};

// drawSlider and drawTexts both take the body from here, so the end texts are placed against the
// width of the very image that is drawn.
const QLuPixmap& sliderBody()
{
    return rGetPixmap(enBitSliderBody, 0, enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent);
}
}

QLuDimmDlgView::sStaticConfig_t QLuDimmDlgView::s_config;
bool QLuDimmDlgView::s_boConfigRead = false;

QLuDimmDlgView::QLuDimmDlgView(QWidget* parent)
    : QLuDialogView(parent)
{
    readSettingsOnce();
}

QLuDimmDlgView::~QLuDimmDlgView() = default;

void QLuDimmDlgView::readSettingsOnce()
{
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_dimmKeys);
}

void QLuDimmDlgView::readSettings()
{
    readViewSettings("DimmDialogView", s_config, s_dimmKeys);
}

enView_t QLuDimmDlgView::enGetView() const
{
    return enViewDimmDlg;
}

const char* QLuDimmDlgView::pszGetViewName() const
{
    return "DimmSliderDlg";
}

void QLuDimmDlgView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, enLogModeNormal);
    QLuPainter painter(logger, this);
    if (QLuPaintLayer::boMayUse(painter, logger)) {
        // A turn changes the value in the status line and the fill; the rest stands in the layer.
        const sTopBand_t band = topBand(painter);
        // The callback must draw with the painter and logger it receives, not the outer ones, and
        // must ask for nothing that a turn changes. The band is laid out once beforehand, so its
        // title side here and its status side below come from the same layout.
        m_layer.paint(*this, painter, logger, band.titleKey(), [&](QLuPainter& layer, QLuLogger& record) {
            drawBackground(layer, record);
            drawTopBand(layer, record, band, enTopBandTitle);
            drawSlider(layer, record, true, false);
            drawTexts(layer, record);
        });
        // Status and fill follow the layer because they lie on top of it; the fill has to cover
        // the slider body.
        drawTopBand(painter, logger, band, enTopBandStatus);
        drawSlider(painter, logger, false, true);
    } else {
        drawBackground(painter, logger);
        drawTitleAndStatus(painter, logger);
        drawSlider(painter, logger, true, true);
        drawTexts(painter, logger);
    }
    drawHelper(this, &painter, s_config.u8DrawHelper);
}

void QLuDimmDlgView::drawBackground(QLuPainter& painter, QLuLogger& logger)
{
    const QLuPixmap& bg =
        rGetPixmap(enBitFocusBackground, 0, enPixAttributNoScroll, enPixAttributNone, enLayoutTypeCurrent);
    painter.drawPixmap(logger, "Bg", QPoint(0, 0), bg);
}

void QLuDimmDlgView::drawSlider(QLuPainter& painter, QLuLogger& logger, bool boBody, bool boFill)
{
    const int f = u8_t(valueOf(enSysKeyStretchFactor, cNoSelector).toUInt());
    const QLuPixmap& body = sliderBody();
    const int bodyX = (width() - body.width()) / 2;
    // Measured from the bottom: with factor 2 and the setting 34, the body's lower edge stands 68
    // pixels above the view's lower edge.
    const int bodyY = height() - body.height() - f * s_config.u8Slider_y;
    if (boBody)
        painter.drawPixmap(logger, "SliderBody", QPoint(bodyX, bodyY), body);

    // The percent key is asked only when the fill is wanted. Drawing the body alone therefore does
    // not depend on the value, which keeps the layer usable while the slider turns.
    int p = boFill ? valueOf(enKeyPercent, cNoSelector).toInt() : 0;
    if (p > 0) {
        // Values above 100 are cut so that the fill stays between the insets; zero and negative
        // values draw no fill at all.
        p = qMin(p, 100);
        const QLuPixmap& fill =
            rGetPixmap(enBitSliderFill, 0, enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent);
        const int insetX = f * s_config.u8FillInset_x;
        // The inset is taken off at both ends, and multiplying before dividing keeps the integer
        // precision. With factor 1, a body 224 wide, an inset of 12 and 50 percent, the length is
        // 50 * 200 / 100 = 100.
        const int length = p * (body.width() - 2 * insetX) / 100;
        painter.drawScaledPixmap(logger, "SliderFill", QPoint(bodyX + insetX, bodyY + f * s_config.u8FillInset_y), fill,
                                 length, fill.height());
    }
}

void QLuDimmDlgView::drawTexts(QLuPainter& painter, QLuLogger& logger)
{
    const int f = u8_t(valueOf(enSysKeyStretchFactor, cNoSelector).toUInt());
    const int W = width();
    const int H = height();
    const QLuPixmap& body = sliderBody();
    const int bodyX = (W - body.width()) / 2;

    QFont font;
    const int S = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize2);
    QPen pen(Qt::SolidLine);
    painter.setPenColorAndWidthKey(pen, enColorTypeDefault, -1);

    const int textTop = H - f * s_config.u8SliderOkText_y;
    const int minLeft = f * s_config.u8MinTextLeftMargin;
    const int textMargin = f * s_config.u8SliderTextMargin;
    // Right-aligned, so the text ends at the margin before the body whatever its length. In a view
    // 480 wide with a body of 224, factor 1 and margins of 10, bodyX is 128 and the rectangle runs
    // from 10 with width 108.
    painter.drawText(logger, "Min", QRect(minLeft, textTop, bodyX - textMargin - minLeft, S), Qt::AlignRight,
                     valueOf(enKeyMinText, cNoSelector).toString());
    // Mirror of the left side: with the same numbers the text starts at 128 + 224 + 10 = 362 and
    // has 480 - 362 - 10 = 108 pixels.
    const int maxLeft = bodyX + body.width() + textMargin;
    painter.drawText(logger, "Max", QRect(maxLeft, textTop, W - maxLeft - f * s_config.u8MaxTextRightMargin, S),
                     Qt::AlignLeft, valueOf(enKeyMaxText, cNoSelector).toString());

    // Colour and font size change only now, after both end texts are drawn in the default colour
    // and the other size.
    painter.setPenColor(pen, enColorType_t(valueOf(enKeyTextColor, cNoSelector).toInt()));
    const int S2 = painter.setFontFromKey(font, enSysKeyFontSize3);
    const int okMargin = f * s_config.u8OkTextLeftRightMargin;
    // This position comes from QLuDialogView already stretched, so it must not be multiplied by f
    // again.
    const int okTop = valueOf(enViewKeyFunctionText_y, cNoSelector).toInt();
    painter.drawText(logger, "OK", QRect(okMargin, okTop, W - 2 * okMargin, S2), Qt::AlignHCenter,
                     valueOf(enKeyOkText, cNoSelector).toString());
}
