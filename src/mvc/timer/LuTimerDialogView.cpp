/*
 * Paints the countdown dialog and registers its view. The view decides nothing itself: for each
 * element it asks the controller through valueOf, with a key and an element number, for frame,
 * digits and symbols. Those numbers are 0 minutes, 1 seconds, 2 play/pause and 3 stop, and must
 * agree with the controller's. The vertical offsets come from view settings shared by all
 * instances, which the constructor has read before a paint can happen. The scaled distances are
 * worked out in the first paint and then kept.
 */
#include "mvc/timer/LuTimerDialogView.h"

#include <QCoreApplication>

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/sub/LuTimeDialogView.h"
#include "mvc/timer/LuTimerMVC.h"
#include "mvc/view/LuViewSettings.h"
#include "qtx/LuPixHandler.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
using Config = QLuTimerDialogView::sStaticConfig_t;
using Ctrl = QLuTimerController;

// Unstretched pixels: the row's shift to the left of the centre, the label and digit tops,
// the settings icon's shift to the right and the button symbols' insets.
enum : int { cRowShift = 141, cLabelTop = 44, cDigitTop = 70, cIconShift = 100, cSymbolSize = 20 };

// The two offsets are unscaled and doPaint multiplies them by the stretch factor: 57 becomes 114
// at factor 2. The members are single bytes, so a setting cannot exceed 255.
const sViewSettingKey_t<Config> s_timerKeys[] = {
    {"u8DrawHelper", &Config::u8DrawHelper, 0},
    {"u8FunctionIconOffsetY", &Config::u8FunctionIconOffsetY, 57},
    {"u8FunctionTextOffsetY", &Config::u8FunctionTextOffsetY, 105},
};

// Taken at the first paint: the stretch factor is fixed for a process.
struct sLayout_t
{
    bool boSet = false;
    int gap = 0;
    int edge = 0;
    int rowY = 0;
};
// Shared by all dialogs of the process and filled by whichever paints first.
sLayout_t s_layout;

QString trView(const char* pszSource)
{
    return QCoreApplication::translate("QLuTimerDialogView", pszSource, "Timerview");
}

// Anything but the default attribute counts as selected.
enColorType_t labelColor(enPixAttribut_t attr)
{
    return attr == enPixAttributDef ? enColorTypeMaxDefault : enColorTypeFocus;
}
}

QLuTimerDialogView::sStaticConfig_t QLuTimerDialogView::s_config;
bool QLuTimerDialogView::s_boConfigRead = false;

QLuTimerDialogView::QLuTimerDialogView(QWidget* parent)
    : QLuBasicFocusView(parent)
{
    readSettingsOnce();
}

QLuTimerDialogView::~QLuTimerDialogView() = default;

void QLuTimerDialogView::readSettingsOnce()
{
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_timerKeys);
}

void QLuTimerDialogView::readSettings()
{
    readViewSettings("TimerDialogView", s_config, s_timerKeys);
}

enView_t QLuTimerDialogView::enGetView() const
{
    return enViewTimerDialog;
}

const char* QLuTimerDialogView::pszGetViewName() const
{
    return "TimerDialogView";
}

void QLuTimerDialogView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, enLogModeNormal);
    QLuPainter painter(logger, this);

    // The factor is cut to a byte first and then widened, so the products below are computed as
    // int.
    const int s = u8_t(valueOf(enSysKeyStretchFactor, cNoSelector).toUInt());
    if (!s_layout.boSet) {
        // At factor 2 this gives a gap of 4, an edge of 10 and a row top of 96 pixels.
        s_layout.boSet = true;
        s_layout.gap = 2 * s;
        s_layout.edge = 5 * s;
        s_layout.rowY = 48 * s;
    }
    const int G = s_layout.gap;
    const int E = s_layout.edge;
    const int R = s_layout.rowY;
    const int W = width();
    const int textY = s * s_config.u8FunctionTextOffsetY;
    const int iconY = s * s_config.u8FunctionIconOffsetY;

    painter.drawPixmap(
        logger, "Bg", QPoint(0, 0),
        rGetPixmap(enBitFocusBackground, 0, enPixAttributNoScroll, enPixAttributNone, enLayoutTypeCurrent));
    QFont font;
    painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize2);
    QPen pen(Qt::SolidLine);
    painter.setPenColor(pen, enColorTypeMaxDefault);
    drawTitleAndStatus(painter, logger);

    // Asked once per paint, so frame, label and digits of an element agree on whether it is
    // selected.
    enPixAttribut_t aAttr[4];
    for (int i = 0; i < 4; ++i)
        aAttr[i] = enPixAttribut_t(valueOf(enKeyFrameAttr, i).toInt());
    // The unselected piece sets the height for all four middle pieces, so the row keeps its height
    // when the selection moves.
    const int midHeight = fieldMiddlePixmap(enPixAttributDef).height();

    // Minutes: left piece, then the middle piece.
    const QLuPixmap left = rGetPixmap(enBitButtonLeft, 0, aAttr[0], enPixAttributNone, enLayoutTypeCurrent);
    // At a width of 480 and a gap of 4 the minutes field starts at 240 - 2 - 141 = 97. The shift
    // is not multiplied by the stretch factor.
    const int x0 = W / 2 - G / 2 - cRowShift;
    painter.drawPixmap(logger, "Icon0", QPoint(x0, R), left);
    painter.drawScaledPixmap(logger, "EB", QPoint(x0 + left.width(), R), fieldMiddlePixmap(aAttr[0]), E, midHeight);
    // The font call returns the height used for the text rectangle, so it must come before the
    // drawText that belongs to it.
    int fs = painter.setFontFromKey(font, enSysKeyFontSize2);
    painter.setPenColor(pen, labelColor(aAttr[0]));
    painter.drawText(logger, "Uhrtext mm", QRect(x0 + 3, cLabelTop, left.width(), fs), Qt::AlignHCenter, trView("mm"));
    fs = painter.setFontFromKey(font, enSysKeyFontSize3);
    painter.setPenColor(pen, fieldDigitColor(aAttr[0]));
    painter.drawText(logger, "Wert fuer Stunde oder Minute", QRect(x0 + 3, cDigitTop, left.width(), fs),
                     Qt::AlignHCenter, valueOf(Ctrl::cKeyDigits, Ctrl::enFieldMinutes).toString());

    // Seconds: the middle piece, then the right piece.
    const int x1 = W / 2 + G / 2 + left.width() + E - cRowShift;
    painter.drawScaledPixmap(logger, "EB", QPoint(x1, R), fieldMiddlePixmap(aAttr[1]), E, midHeight);
    painter.drawPixmap(logger, "Icon1", QPoint(x1 + E, R),
                       rGetPixmap(enBitButtonRight, 0, aAttr[1], enPixAttributNone, enLayoutTypeCurrent));
    fs = painter.setFontFromKey(font, enSysKeyFontSize2);
    painter.setPenColor(pen, labelColor(aAttr[1]));
    painter.drawText(logger, "Uhrtext ss", QRect(x1, cLabelTop, left.width(), fs), Qt::AlignHCenter, trView("ss"));
    fs = painter.setFontFromKey(font, enSysKeyFontSize3);
    painter.setPenColor(pen, fieldDigitColor(aAttr[1]));
    painter.drawText(logger, "Wert fuer Sekunde", QRect(x1, cDigitTop, left.width(), fs), Qt::AlignHCenter,
                     valueOf(Ctrl::cKeyDigits, Ctrl::enFieldSeconds).toString());

    // Play/pause and stop, each with its symbol.
    const QLuPixmap left2 = rGetPixmap(enBitButtonLeft, 0, aAttr[2], enPixAttributNone, enLayoutTypeCurrent);
    // The play button ends half a gap left of the centre and the stop button starts half a gap
    // right of it. The row shift of the time fields does not apply here.
    const int x2 = W / 2 - left2.width() - G / 2 - E;
    painter.drawPixmap(logger, "Icon3", QPoint(x2, R), left2);
    painter.drawScaledPixmap(logger, "EB", QPoint(x2 + left2.width(), R), fieldMiddlePixmap(aAttr[2]), E, midHeight);
    // Drawn after the frame pieces, which would otherwise cover the symbol.
    painter.drawPixmap(logger, "Play-Pause-Icon", QPoint(x2 + 10, R + 4),
                       rGetPixmap(enPix_t(valueOf(Ctrl::cKeyButtonIcon, 2).toInt()), cSymbolSize, enPixAttributDef,
                                  enPixAttributNone, enLayoutTypeCurrent));
    const int x3 = W / 2 + G / 2;
    painter.drawScaledPixmap(logger, "EB", QPoint(x3, R), fieldMiddlePixmap(aAttr[3]), E, midHeight);
    painter.drawPixmap(logger, "Icon4", QPoint(x3 + E, R),
                       rGetPixmap(enBitButtonRight, 0, aAttr[3], enPixAttributNone, enLayoutTypeCurrent));
    painter.drawPixmap(logger, "Stop-Icon", QPoint(x3 + 6, R + 4),
                       rGetPixmap(enPix_t(valueOf(Ctrl::cKeyButtonIcon, 3).toInt()), cSymbolSize, enPixAttributDef,
                                  enPixAttributNone, enLayoutTypeCurrent));

    const enPix_t icon = enPix_t(valueOf(Ctrl::cKeySettingsIcon, cNoSelector).toInt());
    const enPixSize_t size = valueOf(Ctrl::cKeySettingsIconSize, cNoSelector).toInt();
    const QLuPixmap pm = rGetPixmap(icon, size, enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent);
    // Placed by its centre, so the icon grows evenly to all sides when the controller asks for the
    // larger size. A 56 pixel icon in a width of 480 starts at 240 - 28 + 100 = 312.
    painter.drawPixmap(logger, "DialogIcon", QPoint(W / 2 - pm.width() / 2 + cIconShift, iconY - pm.height() / 2), pm);

    painter.setPenColor(pen, enColorType_t(valueOf(enKeyTextColor, cNoSelector).toInt()));
    fs = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize3);
    painter.drawText(logger, "FuncTxt", QRect(0, textY, width() - 1, fs), Qt::AlignHCenter,
                     valueOf(enKeyFunctionTxt, cNoSelector).toString());

    // Comes last so that the helper drawing lies on top of the finished dialog.
    drawHelper(this, &painter, s_config.u8DrawHelper);
}

void registerTimerDialogView()
{
    // The factory ignores the view id it is handed, since it is registered for this one view.
    QLuFamilyRegistry::addView(enViewTimerDialog,
                               [](QWidget* pParent, enView_t) -> QWidget* { return new QLuTimerDialogView(pParent); });
}
