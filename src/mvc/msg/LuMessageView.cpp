/*
 * Paints a message over the whole widget, or a picture inside the same frame, fetching texts,
 * colours and icons through valueOf during the paint. The frame comes first because it fills the
 * background, then the body or picture, and the helper last. Layout numbers sit in static settings
 * shared by the views of a class, and the constructors request them before a paint can happen.
 * Each view class answers one key itself in doValue; doValueChain passes unanswered keys on to its
 * base class.
 */
#include "mvc/msg/LuMessageView.h"

#include <QImage>
#include <QPixmap>

#include "mvc/msg/LuMsg.h"
#include "mvc/view/LuViewSettings.h"
#include "qtx/LuPixHandler.h"
#include "util/LuLog.h"

namespace {

using MsgConfig = QLuMessageView::sStaticConfig_t;
using PicConfig = QLuPicMessageView::sStaticConfig_t;

// The icon size is requested as it stands, while the text offset is in unstretched pixels: with
// the default text position the big text box starts at 66 + 55 = 121.
enum : int { cMsgIconSize = 46, cBigTextOffsetYDefault = 55 };

// Key in the settings, target member and default. i8BigTextOffsetY has no row here, so
// readSettingsOnce and readSettings handle it separately. The targets are 8 bits wide, so a
// default must stay within 0 to 255.
const sViewSettingKey_t<MsgConfig> s_msgKeys[] = {
    {"u8TopLineHeight", &MsgConfig::u8TopLineHeight, 15},
    {"u8MsgIconX", &MsgConfig::u8MsgIconX, 22},
    {"u8MsgIconY", &MsgConfig::u8MsgIconY, 50},
    {"u8TitleLMargin", &MsgConfig::u8TitleLMargin, 10},
    {"u8TitleRMargin", &MsgConfig::u8TitleRMargin, 10},
    {"u8TitlePosY", &MsgConfig::u8TitlePosY, 35},
    {"u8TitleTextLineInterspaceL", &MsgConfig::u8TitleTextLineInterspaceL, 3},
    {"u8TitleTextLineInterspaceR", &MsgConfig::u8TitleTextLineInterspaceR, 3},
    {"u8TitleMinLineWidth", &MsgConfig::u8TitleMinLineWidth, 30},
    {"u8TitleLineHeight", &MsgConfig::u8TitleLineHeight, 1},
    {"u8OkTextPosY", &MsgConfig::u8OkTextPosY, 175},
    {"u8Ok1TextLMargin", &MsgConfig::u8Ok1TextLMargin, 29},
    {"u8Ok2TextRMargin", &MsgConfig::u8Ok2TextRMargin, 29},
    {"u8OkTextMinInterspace", &MsgConfig::u8OkTextMinInterspace, 20},
    {"u8Ok1TextMinLength", &MsgConfig::u8Ok1TextMinLength, 75},
    {"u8Ok2TextMinLength", &MsgConfig::u8Ok2TextMinLength, 75},
    {"u8MsgTextPosX", &MsgConfig::u8MsgTextPosX, 81},
    {"u8MsgTextPosY", &MsgConfig::u8MsgTextPosY, 66},
    {"u8MsgTextHeight", &MsgConfig::u8MsgTextHeight, 85},
    {"u8MsgTextWidth", &MsgConfig::u8MsgTextWidth, 215},
    {"u8MsgTextLineHeight", &MsgConfig::u8MsgTextLineHeight, 24},
    {"u8MsgTextLineCount", &MsgConfig::u8MsgTextLineCount, 4},
    {"u8BigTextFontSize", &MsgConfig::u8BigTextFontSize, 48},
    {"u8DrawHelper", &MsgConfig::u8DrawHelper, 0},
};

// The defaults leave a picture area from 45 to 150, 105 pixels high at stretch factor 1.
const sViewSettingKey_t<PicConfig> s_picKeys[] = {
    {"u8MsgIconTop", &PicConfig::u8MsgIconTop, 45},
    {"u8MsgIconBottom", &PicConfig::u8MsgIconBottom, 150},
    {"u8MarginX", &PicConfig::u8MarginX, 10},
    {"u8DrawHelper", &PicConfig::u8DrawHelper, 0},
};

// A key nobody answers gives an empty string, which the frame treats as "no date" or "no button".
QString strOf(QLuBasicView& view, int key)
{
    return view.valueOf(key, cNoSelector).toString();
}

// An unanswered key converts to 0, so the colour type with value 0 is then used.
enColorType_t colourOf(QLuBasicView& view, int key)
{
    return enColorType_t(view.valueOf(key, cNoSelector).toInt());
}

// Serves both the message icon and the waiting icon of the picture view, since both come from the
// same icon key.
const QLuPixmap& messageIcon(QLuBasicView& view, enPixSize_t size)
{
    return rGetPixmap(enPix_t(view.valueOf(QLuMsg::enMsgKeyIcon, cNoSelector).toInt()), size, enPixAttributNone,
                      enPixAttributNone, enLayoutTypeCurrent);
}

} // namespace

// ------------------------------------------------------------------ message view

QLuMessageView::sStaticConfig_t QLuMessageView::s_config;
// One flag for all views of this class; QLuPicMessageView has its own flag and settings.
bool QLuMessageView::s_boConfigRead = false;

QLuMessageView::QLuMessageView(QWidget* parent)
    : QLuBasicView(parent)
{
    readSettingsOnce();
}

QLuMessageView::~QLuMessageView() = default;

void QLuMessageView::readSettingsOnce()
{
    // This default must be set before the read, or it would overwrite a configured offset. The
    // flag test keeps views created later from putting 55 back.
    if (!s_boConfigRead)
        s_config.i8BigTextOffsetY = cBigTextOffsetYDefault;
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_msgKeys);
}

void QLuMessageView::readSettings()
{
    readViewSettings("MessageView", s_config, s_msgKeys);
    // The one signed key: the big text may move up as well as down.
    QSettings& s = *pGetIniSettings();
    // The group must be closed again below, because an open group would prefix the keys of whoever
    // uses this settings object next.
    s.beginGroup(QStringLiteral("MessageView"));
    readSetting(s, "i8BigTextOffsetY", s_config.i8BigTextOffsetY);
    s.endGroup();
}

enView_t QLuMessageView::enGetView() const
{
    return enViewMessage;
}

QVariant& QLuMessageView::doValue(int key, QVariant& result, Selector_t) const
{
    // For other keys the result stays as it came in, which doValueChain relies on to see that the
    // key is still unanswered.
    if (key == QLuMsg::enMsgKeyBigFontSize)
        result = int(s_config.u8BigTextFontSize);
    return result;
}

QVariant& QLuMessageView::doValueChain(int key, QVariant& result, Selector_t sel) const
{
    // The class name switches off virtual dispatch. In a picture view a plain call would land in
    // the override there, and the big font size would not be answered.
    QLuMessageView::doValue(key, result, sel);
    if (!result.isValid())
        QLuBasicView::doValueChain(key, result, sel);
    return result;
}

const char* QLuMessageView::pszGetViewName() const
{
    return "MessageView";
}

int QLuMessageView::iStretch()
{
    // The factor is cut to 8 bits but returned as int, so products are not cut: 2 * 175 gives 350.
    // An unanswered key gives 0 and collapses the layout to the origin.
    return int(u8_t(valueOf(enSysKeyStretchFactor, cNoSelector).toUInt()));
}

void QLuMessageView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, enLogModeSpare);
    QLuPainter painter(logger, this);
    // The frame must precede the body, since its background fill would wipe out icon and text.
    drawMessageFrame(painter, logger);
    drawMessageBody(painter, logger);
    drawHelper(this, &painter, s_config.u8DrawHelper);
}

// Every layout value is multiplied by the stretch factor in int: at a stretch factor of 2
// the products pass 255, and cut to 8 bits the buttons would land in the text.
void QLuMessageView::drawMessageFrame(QLuPainter& painter, QLuLogger& logger)
{
    const sStaticConfig_t& c = s_config;
    const int s = iStretch();
    const int W = width();
    // Pen and font changes made here end at the matching restore, so the body starts from the
    // painter's earlier state.
    painter.save();
    painter.fillBackgroundColor(logger, rect(), enColorTypeBackground);
    painter.drawPixmap(logger, "Bg", QPoint(0, s * c.u8TopLineHeight),
                       rGetPixmap(enPix_t(valueOf(QLuMsg::enMsgKeyFrameIcon, cNoSelector).toInt()), 0,
                                  enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent));

    QPen pen(Qt::SolidLine);
    const int topHeight = painter.setPenColorAndWidth(pen, s * c.u8TopLineHeight,
                                                      colourOf(*this, QLuMsg::enMsgKeyTopLineColor));
    painter.drawLine(logger, "Top", 0, 0, W, topHeight);

    QFont font;
    const int F = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize1);
    painter.setPenColor(pen, enColorTypeFocus);
    const int titleX = s * c.u8TitleLMargin;
    const int titleY = s * c.u8TitlePosY;
    const QString dateTime = strOf(*this, QLuMsg::enMsgKeyDateTimeText);
    QRect dateRect(W - s * c.u8TitleRMargin, titleY, 0, F);
    int rightGap = 0;
    if (!dateTime.isEmpty()) {
        rightGap = s * c.u8TitleTextLineInterspaceR;
        dateRect = painter.drawText(logger, "TtR", QRect(titleX, titleY, W - titleX - s * c.u8TitleRMargin, F),
                                    Qt::AlignRight, dateTime);
    }
    QString title = strOf(*this, QLuMsg::enMsgKeyTitle);
    if (valueOf(QLuMsg::enMsgKeyTitleUpperCase, cNoSelector).toBool())
        title = title.toUpper();
    // The reserved minimum width also has to cover margins and gaps. With the defaults at stretch
    // factor 1, a width of 320 and a date 80 wide, the title box is 210 wide and ends at 220; a
    // title filling it leaves a rule from 223 to 227.
    const QRect T = painter.drawText(
        logger, "TtL", QRect(titleX, titleY, W - dateRect.width() - s * c.u8TitleMinLineWidth, F), Qt::AlignLeft, title);

    const int ruleHeight = painter.setPenColorAndWidth(pen, s * c.u8TitleLineHeight, enColorTypeFocus);
    const int ruleX = T.x() + T.width() + s * c.u8TitleTextLineInterspaceL;
    const int ruleEnd = dateRect.x() - rightGap;
    // A long title can leave no room between the texts; the rule is then left out rather than
    // drawn with a zero or negative length.
    if (ruleEnd > ruleX)
        painter.drawLine(logger, "TL", ruleX, T.y(), ruleEnd - ruleX, ruleHeight);

    const QString okText = strOf(*this, QLuMsg::enMsgKeyOkText);
    // The OK text decides whether there are buttons at all; without it an Esc text is not even
    // requested.
    if (!okText.isEmpty()) {
        const int F3 = painter.setFontFromKey(font, enSysKeyFontSize3);
        const int left = s * c.u8Ok1TextLMargin;
        const QRect buttons(left, s * c.u8OkTextPosY, W - left - s * c.u8Ok2TextRMargin, F3);
        const QString escText = strOf(*this, QLuMsg::enMsgKeyEscText);
        const enColorType_t okColour = colourOf(*this, QLuMsg::enMsgKeyOkColor);
        // A single button is centred over the whole strip; two share it, left and right, with a
        // minimum gap and minimum lengths.
        if (escText.isEmpty()) {
            painter.setPenColor(pen, okColour);
            painter.drawText(logger, "OK", buttons, Qt::AlignHCenter | Qt::AlignVCenter, okText);
        } else {
            painter.drawText2LeftRight(logger, "Ok1_2", buttons, s * c.u8OkTextMinInterspace, pen, okColour, okText,
                                       s * c.u8Ok1TextMinLength, colourOf(*this, QLuMsg::enMsgKeyEscColor), escText,
                                       s * c.u8Ok2TextMinLength);
        }
    }
    painter.restore();
}

// Also used by the picture view to show the failure message, so changes here affect both views.
void QLuMessageView::drawMessageBody(QLuPainter& painter, QLuLogger& logger)
{
    const sStaticConfig_t& c = s_config;
    const int s = iStretch();
    painter.save();
    painter.drawPixmap(logger, "Msg", QPoint(s * c.u8MsgIconX, s * c.u8MsgIconY), messageIcon(*this, cMsgIconSize));

    QFont font;
    // N is the normal text size and serves below as the lower limit when big text is shrunk.
    const int N = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize2);
    QPen pen(Qt::SolidLine);
    painter.setPenColor(pen, colourOf(*this, QLuMsg::enMsgKeyTextColor));
    const QString text = strOf(*this, QLuMsg::enMsgKeyText);
    if (valueOf(QLuMsg::enMsgKeyBigText, cNoSelector).toBool()) {
        // The offset is signed and may lift the box above the normal text position; at stretch
        // factor 1 the defaults give a box of 215 by 85 at (81, 121).
        const QRect box(s * c.u8MsgTextPosX, s * c.u8MsgTextPosY + s * c.i8BigTextOffsetY, s * c.u8MsgTextWidth,
                        s * c.u8MsgTextHeight);
        // The loop below relies on the size returned here getting smaller with each call. It
        // checks the width alone, so the height of the text does not cause shrinking.
        int size = painter.setFontPixelSize(font, valueOf(QLuMsg::enMsgKeyBigFontSize, cNoSelector).toInt());
        // One pixel smaller at a time, down to one below the normal size.
        while (painter.fontMetrics().boundingRect(box, Qt::AlignCenter, text).width() > box.width() && size >= N)
            size = painter.setFontPixelSize(font, size - 1);
        painter.drawText(logger, "BigMsg", box, Qt::AlignHCenter, text);
    } else {
        const QRect box(s * c.u8MsgTextPosX, s * c.u8MsgTextPosY, s * c.u8MsgTextWidth, s * c.u8MsgTextHeight);
        // The line height is stretched, 24 becoming 48 at factor 2, but the line count is a number
        // of lines and stays as configured.
        painter.drawTextLines(logger, "Msg", box, Qt::AlignLeft, text, s * c.u8MsgTextLineHeight,
                              c.u8MsgTextLineCount, true);
    }
    painter.restore();
}

// ------------------------------------------------------------------ picture message view

QLuPicMessageView::sStaticConfig_t QLuPicMessageView::s_config;
bool QLuPicMessageView::s_boConfigRead = false;

QLuPicMessageView::QLuPicMessageView(QWidget* parent)
    : QLuMessageView(parent)
{
    // The base constructor has already requested the MessageView settings, which the shared frame
    // needs; this adds the group for the picture area.
    readSettingsOnce();
}

QLuPicMessageView::~QLuPicMessageView() = default;

void QLuPicMessageView::readSettingsOnce()
{
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_picKeys);
}

void QLuPicMessageView::readSettings()
{
    readViewSettings("PicMessageView", s_config, s_picKeys);
}

enView_t QLuPicMessageView::enGetView() const
{
    return enViewPicMessage;
}

// Tells the space a picture may fill: 300 by 105 for a width of 320 with the defaults. It follows
// the current width, so the answer changes after a resize. The floors at 0 prevent negative sizes
// when the view is narrower than its margins or the bottom lies above the top.
QVariant& QLuPicMessageView::doValue(int key, QVariant& result, Selector_t) const
{
    // Unscaled and in int: the picture loader scales to the settings' pixels.
    if (key == QLuMsg::enMsgKeyPicSize)
        result = QSize(qMax(0, width() - 2 * int(s_config.u8MarginX)),
                       qMax(0, int(s_config.u8MsgIconBottom) - int(s_config.u8MsgIconTop)));
    return result;
}

QVariant& QLuPicMessageView::doValueChain(int key, QVariant& result, Selector_t sel) const
{
    // The picture size is tried first, then the message view's chain, which ends in QLuBasicView.
    // The result should arrive invalid, because a valid one stops the search.
    QLuPicMessageView::doValue(key, result, sel);
    if (!result.isValid())
        QLuMessageView::doValueChain(key, result, sel);
    return result;
}

const char* QLuPicMessageView::pszGetViewName() const
{
    return "PicMessageView";
}

void QLuPicMessageView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, enLogModeSpare);
    QLuPainter painter(logger, this);
    drawMessageFrame(painter, logger);
    const int s = iStretch();
    const int W = width();
    const int top = s * s_config.u8MsgIconTop;
    const int bottom = s * s_config.u8MsgIconBottom;
    // Failure is tested before success, so it wins if both are reported; with neither, the picture
    // counts as still loading.
    if (valueOf(QLuMsg::enMsgKeyPicFailed, cNoSelector).toBool()) {
        drawMessageBody(painter, logger);
    } else if (valueOf(QLuMsg::enMsgKeyPicLoaded, cNoSelector).toBool()) {
        const QImage image = valueOf(QLuMsg::enMsgKeyPicImage, cNoSelector).value<QImage>();
        // A picture reported as loaded may still be null; that is logged and the area stays empty
        // inside the frame.
        if (image.isNull()) {
            LU_LOG(enLogItemPixmap, enLogModeVerbose,
                   QStringLiteral("can NOT read pix (Controller or PicLoader malfunction ?)"));
        } else {
            const QPixmap pixmap = QPixmap::fromImage(image);
            // The picture is centred without scaling: 200 by 100 in a width of 320 lands at (60,
            // 47) with the defaults at stretch factor 1.
            painter.drawPixmapWithInfo(
                logger, "preview",
                QPoint(W / 2 - pixmap.width() / 2, top + (bottom - top) / 2 - pixmap.height() / 2), pixmap,
                QStringLiteral("preloaded_file"));
        }
    } else {
        // Centred in the same area as the picture; an icon of 46 by 46 in a width of 320 lands at
        // (137, 74) with the defaults at stretch factor 1.
        const QLuPixmap& sandglass = messageIcon(*this, cMsgIconSize);
        painter.drawPixmap(logger, "sandglass",
                           QPoint((W - sandglass.width()) / 2, top + (bottom - top - sandglass.height()) / 2),
                           sandglass);
    }
    drawHelper(this, &painter, s_config.u8DrawHelper);
}
