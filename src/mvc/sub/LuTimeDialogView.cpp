/*
 * Paints the time dialog from values it asks for by key while painting; the view itself keeps no
 * time. doPaint draws the background, the title and the hint line, and in between hands over to
 * the layout with two or with three fields. Both layouts build a field from button pixmaps, a
 * label and digits, coloured by the field's frame attribute. The pixel offsets come from a static
 * configuration that all instances share.
 */
#include "mvc/sub/LuTimeDialogView.h"

#include "mvc/view/LuViewSettings.h"
#include "qtx/LuPixHandler.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
// Also sizes the spacing tables below, which are indexed by the entry count from 0 to 3; a higher
// limit needs a further number in both of them.
enum : int { cMaxEntries = 3 };
// Unstretched pixels of the layout: the field row's offset to the left, the label and digit tops,
// and the distance of the last function icon's centre from the right edge.
enum : int { cFieldShift = 21, cUnitTop = 44, cDigitTop = 70, cLastIconRight = 40 };

using Config = QLuTimeDialogView::sStaticConfig_t;

// Ties the names in the settings to the members of the configuration. The two offsets are
// multiplied by the stretch factor where they are used, so they are given unstretched.
const sViewSettingKey_t<Config> s_timeKeys[] = {
    {"u8DrawHelper", &Config::u8DrawHelper, 0},
    {"u8FunctionIconOffsetY", &Config::u8FunctionIconOffsetY, 57},
    {"u8FunctionTextOffsetY", &Config::u8FunctionTextOffsetY, 105},
};

enPixAttribut_t frameAttr(QLuBasicView& view, int field)
{
    // The field number is the selector. QLuPickerSubController::doValue answers this key with the
    // focused attribute for the field under its cursor and the default one for the others.
    return enPixAttribut_t(view.valueOf(enKeyFrameAttr, field).toInt());
}

enColorType_t labelColor(enPixAttribut_t attr)
{
    return attr == enPixAttributDef ? enColorTypeMaxDefault : enColorTypeFocus;
}

QString text(QLuBasicView& view, int key, Selector_t sel)
{
    return view.valueOf(key, sel).toString();
}
}

QLuPixmap fieldMiddlePixmap(enPixAttribut_t attr)
{
    // Whatever is not the default attribute is drawn as focused, so the middle piece needs just
    // two pictures. The round end pieces are fetched with the attribute as it is.
    return rGetPixmap(enBitButtonMiddle, 0, attr == enPixAttributDef ? enPixAttributDef : enPixAttributFoc,
                      enPixAttributNone, enLayoutTypeCurrent);
}

enColorType_t fieldDigitColor(enPixAttribut_t attr)
{
    // The digits stand on the button and take the button colours; the labels use labelColor
    // instead. Both split the attributes in the same way, so a field changes its colours as a
    // whole.
    return attr == enPixAttributDef ? enColorTypeButtonDefault : enColorTypeButtonFocus;
}

QLuTimeDialogView::sStaticConfig_t QLuTimeDialogView::s_config;
// Static like the configuration, so that one reading serves all instances.
bool QLuTimeDialogView::s_boConfigRead = false;

QLuTimeDialogView::QLuTimeDialogView(QWidget* parent)
    : QLuBasicFocusView(parent)
{
    readSettingsOnce();
}

QLuTimeDialogView::~QLuTimeDialogView() = default;

void QLuTimeDialogView::readSettingsOnce()
{
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_timeKeys);
}

void QLuTimeDialogView::readSettings()
{
    readViewSettings("TimeDialogView", s_config, s_timeKeys);
}

enView_t QLuTimeDialogView::enGetView() const
{
    return enViewTimeDialog;
}

const char* QLuTimeDialogView::pszGetViewName() const
{
    return "TimeDialogView";
}

void QLuTimeDialogView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, enLogModeNormal);
    QLuPainter painter(logger, this);

    // The stretch factor is cut to 8 bits. Positions multiplied by it scale with the display,
    // while the offsets added without it stay the same at any factor.
    const int s = u8_t(valueOf(enSysKeyStretchFactor, cNoSelector).toUInt());
    const int textY = s * s_config.u8FunctionTextOffsetY;
    const int n = valueOf(enKeyTimeEntryCount, cNoSelector).toInt();
    // The count is used as an index into the spacing tables, so a wrong one ends the painting
    // before anything is drawn. This holds for the layout with three fields too, though it does
    // not use the count.
    if (n < 0 || n > cMaxEntries) {
        LU_LOG(enLogItemDevError, enLogModeError, QStringLiteral("illegal FunctionIconCount %1").arg(n));
        return;
    }
    const int aiSpace[cMaxEntries + 1] = {28, 100, 80, 60};
    // Serves to place the two fields; the icons have a spacing table of their own in
    // drawTwoFields.
    const int sp = s * aiSpace[n];

    // Has to come first, as the rest is painted over it.
    painter.drawPixmap(
        logger, "Bg", QPoint(0, 0),
        rGetPixmap(enBitFocusBackground, 0, enPixAttributNoScroll, enPixAttributNone, enLayoutTypeCurrent));

    QFont font;
    painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize2);
    QPen pen(Qt::SolidLine);
    painter.setPenColor(pen, enColorTypeMaxDefault);
    drawTitleAndStatus(painter, logger);

    if (valueOf(enKeyTimeThreeFields, cNoSelector).toBool())
        drawThreeFields(painter, logger);
    else
        drawTwoFields(painter, logger, n, sp);

    // The field layouts leave their own font size and pen colour behind, so both are set again for
    // the hint.
    painter.setPenColor(pen, enColorType_t(valueOf(enKeyTextColor, cNoSelector).toInt()));
    const int fs = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize3);
    // The font call returns the size, which serves as the height of the text's rectangle here and
    // in the fields.
    painter.drawText(logger, "FuncTxt", QRect(0, textY, width() - 1, fs), Qt::AlignHCenter,
                     text(*this, enKeyTimeHint, cNoSelector));

    drawHelper(this, &painter, s_config.u8DrawHelper);
}

void QLuTimeDialogView::drawTwoFields(QLuPainter& painter, QLuLogger& logger, int n, int sp)
{
    const int s = u8_t(valueOf(enSysKeyStretchFactor, cNoSelector).toUInt());
    const int W = width();
    const int iconY = s * s_config.u8FunctionIconOffsetY;
    const int y = 48 * s;
    // Taken from the default picture for both fields, so the middle pieces keep their height when
    // the focus moves.
    const int midHeight = fieldMiddlePixmap(enPixAttributDef).height();
    QFont font = painter.font();
    QPen pen(Qt::SolidLine);

    // This layout shows fields 0 and 2. The right field keeps number 2, so labels, digits and
    // focus use the same numbers in both layouts.
    const enPixAttribut_t a0 = frameAttr(*this, 0);
    const QLuPixmap left = rGetPixmap(enBitButtonLeft, 0, a0, enPixAttributNone, enLayoutTypeCurrent);
    // Moves the fields left to make room for the icons: 14 * s from the centre without entries,
    // 100 * s with one, and 120 * s with two or three (3 * 80 / 2 and 4 * 60 / 2).
    const int base = W / 2 - ((n + 1) * sp) / 2;
    const int x0 = base - (2 * s) / 2 - cFieldShift;
    painter.drawPixmap(logger, "Icon0", QPoint(x0, y), left);
    // The left field is a round end piece followed by a middle piece stretched to 5 * s; the right
    // field below mirrors this.
    painter.drawScaledPixmap(logger, "EB-High", QPoint(x0 + left.width(), y), fieldMiddlePixmap(a0), 5 * s, midHeight);
    int fs = painter.setFontFromKey(font, enSysKeyFontSize2);
    painter.setPenColor(pen, labelColor(a0));
    painter.drawText(logger, "Unit-High", QRect(x0 + 3, cUnitTop, left.width(), fs), Qt::AlignHCenter,
                     text(*this, enKeyTimeUnit, 0));
    fs = painter.setFontFromKey(font, enSysKeyFontSize3);
    painter.setPenColor(pen, fieldDigitColor(a0));
    painter.drawText(logger, "Val-High", QRect(x0 + 4, cDigitTop, left.width(), fs), Qt::AlignHCenter,
                     text(*this, enKeyTimeDigits, 0));

    const enPixAttribut_t a2 = frameAttr(*this, 2);
    const QLuPixmap right = rGetPixmap(enBitButtonRight, 0, a2, enPixAttributNone, enLayoutTypeCurrent);
    // Leaves a gap of 2 * s after the first field, half of it from each side of base. With s = 1
    // and base 60 the left field starts at 38 and ends at 43 plus the width of its end piece, and
    // the right one starts at 45 plus that width.
    const int x1 = base + (2 * s) / 2 + left.width() + 5 * s - cFieldShift;
    painter.drawScaledPixmap(logger, "EB-Low", QPoint(x1, y), fieldMiddlePixmap(a2), 5 * s, midHeight);
    painter.drawPixmap(logger, "Icon1", QPoint(x1 + 5 * s, y), right);
    fs = painter.setFontFromKey(font, enSysKeyFontSize2);
    painter.setPenColor(pen, labelColor(a2));
    painter.drawText(logger, "Unit-Low", QRect(x1, cUnitTop, right.width(), fs), Qt::AlignHCenter,
                     text(*this, enKeyTimeUnit, 2));
    fs = painter.setFontFromKey(font, enSysKeyFontSize3);
    painter.setPenColor(pen, fieldDigitColor(a2));
    painter.drawText(logger, "Val-Low", QRect(x1, cDigitTop, right.width(), fs), Qt::AlignHCenter,
                     text(*this, enKeyTimeDigits, 2));

    // Beside the minutes the first function icon leaves no room for it in a dialog of three
    // entries; under the minutes field, above the hint line, the fields leave room at any count.
    fs = painter.setFontFromKey(font, enSysKeyFontSize2);
    // The pen still has the digit colour of the right field, which may be the focused one; this
    // text does not follow the focus.
    painter.setPenColor(pen, enColorTypeMaxDefault);
    painter.drawText(logger, "am_pm", QRect(x1, y + right.height() + s, 5 * s + right.width(), fs), Qt::AlignHCenter,
                     text(*this, enKeyTimeAmPm, cNoSelector));

    // Differs from the table in doPaint for three entries, 67 instead of 60: the icons stand wider
    // apart than the spacing by which the fields are placed.
    const int aiSpace[cMaxEntries + 1] = {28, 100, 80, 67};
    const int sp2 = s * aiSpace[n];
    for (int i = 0; i < n; ++i) {
        const enPix_t id = enPix_t(valueOf(enKeyTimeEntryIcon, i).toInt());
        const enPixSize_t size = valueOf(enKeyTimeEntrySize, i).toInt();
        const QLuPixmap icon = rGetPixmap(id, size, enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent);
        // Counts back from the last icon, whose centre is 40 pixels from the right edge. With a
        // width of 320, s = 1 and three entries the centres are at 146, 213 and 280. The picture
        // is then centred on this point, so icons of different sizes still line up.
        const int cx = W - cLastIconRight + (i - n + 1) * sp2;
        painter.drawPixmap(logger, qPrintable(QStringLiteral("Icon%1").arg(i)),
                           QPoint(cx - icon.width() / 2, iconY - icon.height() / 2), icon);
    }
}

// Shows the three fields centred in the width, without function icons and without the am/pm text,
// so the entry count has no influence here.
void QLuTimeDialogView::drawThreeFields(QLuPainter& painter, QLuLogger& logger)
{
    const int s = u8_t(valueOf(enSysKeyStretchFactor, cNoSelector).toUInt());
    const int y = 48 * s;
    const int midHeight = fieldMiddlePixmap(enPixAttributDef).height();
    QFont font = painter.font();
    QPen pen(Qt::SolidLine);

    const enPixAttribut_t a0 = frameAttr(*this, 0);
    const QLuPixmap left = rGetPixmap(enBitButtonLeft, 0, a0, enPixAttributNone, enLayoutTypeCurrent);
    const int w0 = left.width() + 5 * s;
    // Two outer fields of w0, two gaps of 2 * s and the middle field of 35 * s; the right end
    // piece is taken to be as wide as the left one. With s = 1, a left piece of 40 and a width of
    // 320 the total is 129 and the first field starts at 95.
    const int total = 2 * w0 + 2 * (2 * s) + 35 * s;
    int x = (width() - total) / 2;
    painter.drawPixmap(logger, "EBround-High", QPoint(x, y), left);
    painter.drawScaledPixmap(logger, "EB-High", QPoint(x + left.width(), y), fieldMiddlePixmap(a0), 5 * s, midHeight);
    int fs = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize2);
    painter.setPenColor(pen, labelColor(a0));
    painter.drawText(logger, "Unit-High", QRect(x, cUnitTop, w0, fs), Qt::AlignHCenter, text(*this, enKeyTimeUnit, 0));
    fs = painter.setFontFromKey(font, enSysKeyFontSize3);
    painter.setPenColor(pen, fieldDigitColor(a0));
    painter.drawText(logger, "Val-High", QRect(x, cDigitTop, w0, fs), Qt::AlignHCenter,
                     text(*this, enKeyTimeDigits, 0));

    // x now stands at the start of the middle field, past the left field and one gap: 95 + 45 + 2
    // = 142 in the example above.
    x += w0 + 2 * s;
    const enPixAttribut_t a1 = frameAttr(*this, 1);
    // The middle field has no round ends, so the stretched middle piece alone forms it.
    painter.drawScaledPixmap(logger, "EB-Mid", QPoint(x, y), fieldMiddlePixmap(a1), 35 * s, midHeight);
    fs = painter.setFontFromKey(font, enSysKeyFontSize2);
    painter.setPenColor(pen, labelColor(a1));
    painter.drawText(logger, "Unit-Mid", QRect(x, cUnitTop, 35 * s, fs), Qt::AlignHCenter,
                     text(*this, enKeyTimeUnit, 1));
    fs = painter.setFontFromKey(font, enSysKeyFontSize3);
    painter.setPenColor(pen, fieldDigitColor(a1));
    painter.drawText(logger, "Val-Mid", QRect(x, cDigitTop, 35 * s, fs), Qt::AlignHCenter,
                     text(*this, enKeyTimeDigits, 1));

    // Past the middle field and the second gap, 179 in the example. The frame, label and digits of
    // the last field are placed from here.
    x += 35 * s + 2 * s;
    const enPixAttribut_t a2 = frameAttr(*this, 2);
    const QLuPixmap right = rGetPixmap(enBitButtonRight, 0, a2, enPixAttributNone, enLayoutTypeCurrent);
    painter.drawScaledPixmap(logger, "EB-Low", QPoint(x, y), fieldMiddlePixmap(a2), 5 * s, midHeight);
    painter.drawPixmap(logger, "EBround-Low", QPoint(x, y), right);
    fs = painter.setFontFromKey(font, enSysKeyFontSize2);
    painter.setPenColor(pen, labelColor(a2));
    painter.drawText(logger, "Unit-Low", QRect(x, cUnitTop, right.width(), fs), Qt::AlignHCenter,
                     text(*this, enKeyTimeUnit, 2));
    fs = painter.setFontFromKey(font, enSysKeyFontSize3);
    painter.setPenColor(pen, fieldDigitColor(a2));
    painter.drawText(logger, "Val-Low", QRect(x, cDigitTop, right.width(), fs), Qt::AlignHCenter,
                     text(*this, enKeyTimeDigits, 2));
}
