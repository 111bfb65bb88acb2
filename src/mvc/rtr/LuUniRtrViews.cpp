/*
 * Paints three pages: the set-point button, the main row of entries and the fan level. Each
 * doPaint starts with startPage, fetches its values through valueOf by key, and ends with
 * drawHelper. Layout numbers come from a static settings group per class, passed to
 * readViewSettingsOnce by the constructor, and are multiplied by the stretch factor while
 * painting. The main page derives from the set-point page to reuse its button and its function
 * text, so a change to those two methods shows on both pages.
 */
#include "mvc/rtr/LuUniRtrViews.h"

#include <QPen>

#include "mvc/rtr/LuUniRtrMVC.h"
#include "mvc/view/LuViewSettings.h"
#include "qtx/LuPainter.h"
#include "qtx/LuPixHandler.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {

// A row with more entries than the first value is logged and not drawn. The second is added to the
// button's width and is not stretched.
enum : int { cMaxRowEntries = 5, cFocusMargin = 14 };

using SetpointConfig = QLuUniRtrSetpointView::sStaticConfig_t;
using MainConfig = QLuUniRtrMainView::sStaticConfig_t;
using FanConfig = QLuUniRtrFanView::sStaticConfig_t;

// Each row ties a setting's name to the field it belongs to. The fields are u8_t, but the
// stretched product is an int: 105 at a stretch factor of 3 gives 315 and does not wrap.
const sViewSettingKey_t<SetpointConfig> s_setpointKeys[] = {
    {"u8DrawHelper", &SetpointConfig::u8DrawHelper, 0},
    {"u8FunctionTextOffsetY", &SetpointConfig::u8FunctionTextOffsetY, 105},
    {"u8MidButtonWidth", &SetpointConfig::u8MidButtonWidth, 20},
};

const sViewSettingKey_t<MainConfig> s_mainKeys[] = {
    {"u8DrawHelper", &MainConfig::u8DrawHelper, 0},
    {"u8FunctionTextOffsetY", &MainConfig::u8FunctionTextOffsetY, 105},
    {"u8ButtonInterspace", &MainConfig::u8ButtonInterspace, 8},
};

const sViewSettingKey_t<FanConfig> s_fanKeys[] = {
    {"u8DrawHelper", &FanConfig::u8DrawHelper, 0},
    {"u8FanIconY", &FanConfig::u8FanIconY, 52},
    {"u8FanLevelTextY", &FanConfig::u8FanLevelTextY, 72},
    {"u8ButtonInterspace", &FanConfig::u8ButtonInterspace, 5},
};

// The factor is a whole number. If no value is available toUInt gives 0, and every offset built on
// it shrinks to 0.
int iStretchOf(QLuBasicView& view)
{
    return u8_t(view.valueOf(enSysKeyStretchFactor, cNoSelector).toUInt());
}

// Hands on a reference without copying the pixmap. drawSetpointButton holds three of them at once,
// so a reference has to outlive the calls that fetch the next ones.
const QLuPixmap& pixmap(int id, enPixSize_t size, enPixAttribut_t attribut)
{
    return rGetPixmap(enPix_t(id), size, attribut, enPixAttributNone, enLayoutTypeCurrent);
}

// What every page starts with: the background, the page font (its height returned), the pen
// and the title line.
int startPage(QLuBasicFocusView& view, QLuPainter& painter, QLuLogger& rec, QPen& pen, int fontSizeKey)
{
    // The background has to come first, or it would cover what is painted after it.
    painter.drawPixmap(rec, "Bg", QPoint(0, 0), pixmap(enBitFocusBackground, 0, enPixAttributNoScroll));
    QFont font;
    const int fh = painter.setFontFromKeys(font, enSysKeyFont, fontSizeKey);
    painter.setPenColorAndWidthKey(pen, enColorTypeMaxDefault, -1);
    view.drawTitleAndStatus(painter, rec);
    return fh;
}

// Measures with the painter's current font, so the font must be set before the call. Callers use
// the width to place icon and text as one block.
int iTextWidth(QLuPainter& painter, int width, int height, const QString& text)
{
    return painter.textRect(QRect(0, 0, width, height), Qt::AlignLeft, text).width();
}

// The middle of the row, below the title line.
int iRowCentreY(int height)
{
    // Takes 25 off at the top and at the bottom and returns the middle of the rest: a height of
    // 240 gives 95 + 25 = 120.
    return (height - 50) / 2 + 25;
}

} // namespace

// One settings group and one read flag per class, shared by all its instances. The main page's
// pair is separate from the one in its base class, although the names are the same.
QLuUniRtrSetpointView::sStaticConfig_t QLuUniRtrSetpointView::s_config{};
bool QLuUniRtrSetpointView::s_boConfigRead = false;
QLuUniRtrMainView::sStaticConfig_t QLuUniRtrMainView::s_config{};
bool QLuUniRtrMainView::s_boConfigRead = false;
QLuUniRtrFanView::sStaticConfig_t QLuUniRtrFanView::s_config{};
bool QLuUniRtrFanView::s_boConfigRead = false;

// ------------------------------------------------------------------ set-point page

QLuUniRtrSetpointView::QLuUniRtrSetpointView(QWidget* parent)
    : QLuGenericFocusDlgView(parent, enViewUniRtrSetpoint)
{
    // The flag belongs to the class, not the instance. readSettings does not look at it, so
    // calling that directly reads the group again.
    readViewSettingsOnce(s_boConfigRead, &QLuUniRtrSetpointView::readSettings, s_config, s_setpointKeys);
}

QLuUniRtrSetpointView::~QLuUniRtrSetpointView() = default;

enView_t QLuUniRtrSetpointView::enGetView() const
{
    return enViewUniRtrSetpoint;
}

const char* QLuUniRtrSetpointView::pszGetViewName() const
{
    return "UniRTRSetpointView";
}

void QLuUniRtrSetpointView::doPaint()
{
    QLuLogger rec(LU_POS, enLogItemView, enLogModeNormal);
    QLuPainter painter(rec, this);
    QPen pen(Qt::SolidLine);
    const int fh = startPage(*this, painter, rec, pen, enSysKeyFontSize3);
    // With a rest of 0 no focus margin is added, and the button stands in the middle of the page.
    drawSetpointButton(painter, pen, rec, enPixAttributFoc, 0, fh);
    drawFunctionText(painter, pen, rec);
    drawHelper(this, &painter, s_config.u8DrawHelper);
}

void QLuUniRtrSetpointView::readSettings()
{
    readViewSettings("UniRtrSetpointView", s_config, s_setpointKeys);
}

// Centres the button together with rest, the width the caller needs for its other entries. With a
// width of 320, a button of 120, a rest of 60 and the focus margin of 14, x is (320 - 194) / 2 =
// 63. The return value lets the caller move its row aside by the same amount.
int QLuUniRtrSetpointView::drawSetpointButton(QLuPainter& painter, QPen& pen, QLuLogger& rec, enPixAttribut_t attribut,
                                              int rest, int fh)
{
    // Only the middle part is scaled to a set width; the two ends keep the width of their pixmaps.
    // A stretch factor of 2 and a setting of 20 make it 40 wide.
    const int mid = iStretchOf(*this) * s_config.u8MidButtonWidth;
    const QLuPixmap& left = pixmap(enBitButtonLeft, 0, attribut);
    const QLuPixmap& middle = pixmap(enBitButtonMiddle, 0, attribut);
    const QLuPixmap& right = pixmap(enBitButtonRight, 0, attribut);
    const int B = left.width() + mid + right.width();
    // A focused button beside other entries leaves room for its focus frame.
    const int e = (rest != 0 && attribut == enPixAttributFoc) ? int(cFocusMargin) : 0;

    // Saved so that the text colour set below does not carry over to what the caller paints next.
    painter.save();
    const int x = (width() - (B + e + rest)) / 2;
    const int y = iRowCentreY(height()) - left.height() / 2;
    painter.drawPixmap(rec, "LB", QPoint(x, y), left);
    painter.drawScaledPixmap(rec, "MB", QPoint(x + left.width(), y), middle, mid, middle.height());
    painter.drawPixmap(rec, "RB", QPoint(x + left.width() + mid, y), right);
    painter.setPenColor(pen, enColorType_t(valueOf(QLuUniRtrController::enKeySetpointColor, cNoSelector).toInt()));
    const QString text = valueOf(QLuUniRtrController::enKeySetpointText, cNoSelector).toString();
    // The rectangle spans all three parts, so the text is centred over the whole button. With a
    // button height of 40 and a font height of 20 it starts 27 below the button's top.
    painter.drawText(rec, "SetptVal", QRect(x, y + (left.height() + fh - 6) / 2, B, fh), Qt::AlignHCenter, text);
    painter.restore();
    return B + e;
}

void QLuUniRtrSetpointView::drawFunctionText(QLuPainter& painter, QPen& pen, QLuLogger& rec)
{
    // Both pages place the text by this group, so the set-point and main pages agree.
    const int y = iStretchOf(*this) * s_config.u8FunctionTextOffsetY;
    // The font and colour set here are undone at the end, so the caller's page font survives.
    painter.save();
    painter.setPenColor(pen, enColorType_t(valueOf(enKeyTextColor, cNoSelector).toInt()));
    QFont font;
    // The font is set before the text is drawn because its height is also the height of the text
    // rectangle.
    const int fh2 = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize3);
    const QString text = valueOf(enKeyFunctionTxt, cNoSelector).toString();
    painter.drawText(rec, "FuncTxt", QRect(0, y, width() - 1, fh2), Qt::AlignHCenter, text);
    painter.restore();
}

// ------------------------------------------------------------------ main page

QLuUniRtrMainView::QLuUniRtrMainView(QWidget* parent)
    : QLuUniRtrSetpointView(parent)
{
    // The base constructor has run by now, so the set-point settings that drawFunctionText and the
    // button need were requested first.
    readViewSettingsOnce(s_boConfigRead, &QLuUniRtrMainView::readSettings, s_config, s_mainKeys);
}

QLuUniRtrMainView::~QLuUniRtrMainView() = default;

// The inherited constructor passes the set-point page's id down; this override is what names the
// main page.
enView_t QLuUniRtrMainView::enGetView() const
{
    return enViewUniRtrMain;
}

const char* QLuUniRtrMainView::pszGetViewName() const
{
    return "UniRTRMainView";
}

// Paints the fan status first, then measures the whole row before drawing any of it, because the
// start position depends on the total width. Button and icons share one middle line through
// iRowCentreY.
void QLuUniRtrMainView::doPaint()
{
    QLuLogger rec(LU_POS, enLogItemView, enLogModeNormal);
    QLuPainter painter(rec, this);
    const bool boButton = valueOf(QLuUniRtrModel::enKeySetpointEntryShown, cNoSelector).toBool();
    QPen pen(Qt::SolidLine);
    const int fh = startPage(*this, painter, rec, pen, enSysKeyFontSize2);
    if (valueOf(QLuUniRtrModel::enKeyFanEntryShown, cNoSelector).toBool())
        drawFanStatus(painter, rec);

    const int s = iStretchOf(*this);
    const int d = s * s_config.u8ButtonInterspace;
    const int n = valueOf(enKeyIconCount, cNoSelector).toInt();
    if (n > cMaxRowEntries) {
        LU_LOG(enLogItemDevError, enLogModeError, QStringLiteral("wrong IconCount %1").arg(n));
        // Leaves after the title and fan status are painted, so such a page shows neither row nor
        // function text.
        return;
    }

    // The set-point button stands for entry 0 when it is part of the row.
    const int k = boButton ? 1 : 0;
    QList<int> sizes;
    // Sums the gaps and the stretched icon sizes; the button's own width is not in it. Three icons
    // of 48 with a gap of 8 and a stretch factor of 1 give 16 + 144 = 160, so on a width of 320
    // the row starts at 80.
    int T = d * (n - 1);
    for (int i = k; i < n; ++i) {
        sizes << valueOf(enKeyIconSize, i).toInt();
        T += s * sizes.last();
    }
    int x = (width() - T) / 2;
    if (boButton) {
        const enPixAttribut_t a = enPixAttribut_t(valueOf(enKeyFrameAttr, 0).toInt());
        // The row width goes in as rest, which shifts the button left. A button that is the only
        // entry gets 0 and so no focus margin.
        const int w = drawSetpointButton(painter, pen, rec, a, T, fh);
        x += (w + d) / 2;
    }
    const int cy = iRowCentreY(height());
    for (int i = k; i < n; ++i) {
        // sizes begins with the first icon, not with entry 0: when the button takes entry 0, entry
        // 1 is found at index 0.
        const int size = sizes.at(i - k);
        const int icon = valueOf(enKeyIconId, i).toInt();
        const enPixAttribut_t a = enPixAttribut_t(valueOf(enKeyFrameAttr, i).toInt());
        const QLuPixmap& pm = pixmap(icon, size, a);
        painter.drawPixmap(rec, qPrintable(QStringLiteral("Icon%1").arg(i)), QPoint(x, cy - pm.height() / 2), pm);
        // The icons come stretched from the pixmap handler; the advance is stretched with them,
        // or a larger stretch factor lays them over each other.
        x += s * size + d;
    }
    drawFunctionText(painter, pen, rec);
    drawHelper(this, &painter, s_config.u8DrawHelper);
}

void QLuUniRtrMainView::readSettings()
{
    readViewSettings("UniRTRMainView", s_config, s_mainKeys);
}

// Places icon and text from the right edge inwards. With a stretch factor of 1, a width of 320, an
// icon of 24 and a text of 30, x is 320 - 64 - 7 = 249; the text starts at 283 and ends at 313, 7
// from the edge.
void QLuUniRtrMainView::drawFanStatus(QLuPainter& painter, QLuLogger& rec)
{
    // The margins grow with the font: unstretched, a larger stretch factor puts the text's
    // baseline above the top of its glyphs and cuts the text off at the view's top edge.
    const int s = iStretchOf(*this);
    const int right = s * 7;
    const int top = s * 5;
    const int gap = s * 10;
    const int baseline = s * 21;
    painter.save();
    QFont font;
    // Set before iTextWidth is called, since the measured width depends on this font.
    const int fh3 = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize2);
    QPen pen(Qt::SolidLine);
    painter.setPenColor(pen, enColorTypeMaxDefault);
    const QLuPixmap& icon = pixmap(enPixStatusRtcFan, 0, enPixAttributNone);
    const QString text = valueOf(QLuUniRtrController::enKeyFanStatusText, cNoSelector).toString();
    // Without a text the icon moves right up to the margin, leaving no room for a gap.
    if (text.isEmpty()) {
        painter.drawPixmap(rec, "Fan", QPoint(width() - icon.width() - right, top), icon);
    } else {
        const int tw = iTextWidth(painter, width(), fh3, text);
        const int x = width() - (icon.width() + tw + gap) - right;
        painter.drawPixmap(rec, "Fan", QPoint(x, top), icon);
        painter.setPenColor(pen, enColorType_t(valueOf(enKeyStatusColor, cNoSelector).toInt()));
        painter.drawText(rec, "FanTxt", QRect(x + icon.width() + gap, baseline, tw, fh3), Qt::AlignLeft, text);
    }
    painter.restore();
}

// ------------------------------------------------------------------ fan page

QLuUniRtrFanView::QLuUniRtrFanView(QWidget* parent)
    : QLuGenericFocusDlgView(parent, enViewUniRtrFan)
{
    readViewSettingsOnce(s_boConfigRead, &QLuUniRtrFanView::readSettings, s_config, s_fanKeys);
}

QLuUniRtrFanView::~QLuUniRtrFanView() = default;

enView_t QLuUniRtrFanView::enGetView() const
{
    return enViewUniRtrFan;
}

const char* QLuUniRtrFanView::pszGetViewName() const
{
    return "UniRtrFanView";
}

void QLuUniRtrFanView::doPaint()
{
    QLuLogger rec(LU_POS, enLogItemView, enLogModeNormal);
    QLuPainter painter(rec, this);
    QPen pen(Qt::SolidLine);
    const int fh = startPage(*this, painter, rec, pen, enSysKeyFontSize3);
    const int s = iStretchOf(*this);
    const QLuPixmap& icon = pixmap(enPixStateDisplayRtcFan, 0, enPixAttributNone);
    const QString text = valueOf(QLuUniRtrController::enKeyFanLevelText, cNoSelector).toString();
    // Measured with the font that startPage has set; the block of icon, gap and text is then
    // centred as a whole. An icon of 60, a gap of 5 and a text of 35 on a width of 320 put the
    // icon at 110 and the text at 175.
    const int tw = iTextWidth(painter, width(), fh, text);
    const int g = s * s_config.u8ButtonInterspace;
    const int x = (width() - (icon.width() + g + tw)) / 2;
    // Icon and text have separate vertical settings, so one can be moved without the other.
    painter.drawPixmap(rec, "Fan", QPoint(x, s * s_config.u8FanIconY), icon);
    painter.setPenColor(pen, enColorTypePressedOrFocus);
    painter.drawText(rec, "FanTxt", QRect(x + icon.width() + g, s * s_config.u8FanLevelTextY, tw, fh), Qt::AlignLeft,
                     text);
    drawHelper(this, &painter, s_config.u8DrawHelper);
}

void QLuUniRtrFanView::readSettings()
{
    readViewSettings("UniRtrFanView", s_config, s_fanKeys);
}
