/*
 * Paints a window of name and value rows and keeps no list data of its own. Each paint asks the
 * linked controller, row by row, for the selection, the name and the value, so the view knows only
 * painted rows and not item indexes. A change notice therefore just schedules a repaint. The
 * settings are static, shared by the instances and read through the constructor.
 */
#include "mvc/service/LuVersionListView.h"

#include "mvc/service/LuVersionMVC.h"
#include "mvc/view/LuViewSettings.h"
#include "qtx/LuPixHandler.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
// Row geometry belongs to the line background image and is not scaled.
enum : int {
    // Seven rows of this height take 196 pixels.
    cRowHeight = 28,
    cTextBaseline = 22,
    cFocusLineX = 7,
    cBarHeight = 2,
    // The name column ends at 138 and the values begin at 140, which leaves one free pixel column
    // between them.
    cNameLeft = 14,
    cNameRight = 138,
    cValueLeft = 140,
    cValueRightMarginScroll = 16,
    cValueRightMargin = 7
};

using Config = QLuVersionListView::sStaticConfig_t;

// Ties the name of a setting to the struct member that receives it; a new setting needs a member
// and a row here.
const sViewSettingKey_t<Config> s_keys[] = {
    {"u8DrawHelper", &Config::u8DrawHelper, 0},
};
} // namespace

QLuVersionListView::sStaticConfig_t QLuVersionListView::s_config;
bool QLuVersionListView::s_boConfigRead = false;

QLuVersionListView::QLuVersionListView(QWidget* parent)
    : QLuBasicListView(parent)
{
    readSettingsOnce();
}

QLuVersionListView::~QLuVersionListView() = default;

void QLuVersionListView::readSettingsOnce()
{
    // The flag is static, so it is shared by the views and not kept per instance.
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_keys);
}

void QLuVersionListView::readSettings()
{
    readViewSettings("VersionListView", s_config, s_keys);
}

enView_t QLuVersionListView::enGetView() const
{
    return enViewVersionList;
}

const char* QLuVersionListView::pszGetViewName() const
{
    return "VersionListView";
}

void QLuVersionListView::updateData(int key)
{
    switch (key) {
    case -1:
    case enKeyFocusSet:
    case enKeyFocusCleared:
    case enKeyFocusSuspended:
    case enKeyFocusResumed:
    case enKeyUpdateIcons:
    case enKeyFocusPos:
        break;
    default:
        // An unexpected key is only logged; the repaint below still follows.
        LU_LOG(enLogItemDevError, enLogModeError, QStringLiteral("DEV_ERROR: wrong key %1").arg(key));
        break;
    }
    update();
}

void QLuVersionListView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, enLogModeNormal);
    QLuPainter painter(logger, this);
    painter.fillBackgroundColor(logger, rect(), enColorTypeBackground);

    const bool boScroll = valueOf(enKeyWithScrollBar, cNoSelector).toBool();
    QFont font;
    const int h = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize2);
    const QLuPixmap& focusLine =
        rGetPixmap(enBitLineBackground, 0, boScroll ? enPixAttributScroll : enPixAttributNoScroll, enPixAttributNone,
                   enLayoutTypeCurrent);
    // The scroll bar costs the value column nine pixels: at a width of 240 the text ends at 224
    // with the bar and at 233 without it.
    const int valueRight = width() - (boScroll ? cValueRightMarginScroll : cValueRightMargin);
    QPen pen(Qt::SolidLine);
    for (int r = 0; r < QLuVersionController::cPaintedRows; ++r) {
        const int y = cRowHeight * r;
        const bool boSelected = valueOf(QLuVersionController::cKeyRowSelected, r).toBool();
        if (boSelected) {
            // The background and its line come first, so that the row's texts are drawn on top of
            // them.
            painter.drawPixmap(logger, "Focuszeile", QPoint(cFocusLineX, y + 1), focusLine);
            painter.setPenColor(pen, enColorType_t(valueOf(enKeyTopLineColor, cNoSelector).toInt()));
            painter.drawLine(logger, "FunctionLine", cFocusLineX, y + 1, focusLine.width(), cBarHeight);
        }
        // The pen is shared with the coloured line above, so colour and width are set again before
        // the texts of each row.
        painter.setPenColorAndWidth(pen, 1, boSelected ? enColorTypeFocus : enColorTypeDefault);
        // Top of the text rectangle: row 2 starts at 56, its text at 78. QRect includes its bottom
        // right point, hence the minus one in the bottom edge for a height of h.
        const int top = y + cTextBaseline;
        const QString name = valueOf(QLuVersionController::cKeyRowName, r).toString();
        if (!name.isEmpty())
            painter.drawText(logger, "T1", QRect(QPoint(cNameLeft, top), QPoint(cNameRight, top + h - 1)),
                             Qt::AlignLeft, name);
        const QString text = valueOf(QLuVersionController::cKeyRowValue, r).toString();
        if (!text.isEmpty())
            painter.drawText(logger, "T2", QRect(QPoint(cValueLeft, top), QPoint(valueRight, top + h - 1)),
                             Qt::AlignLeft, text);
    }

    drawScrollbar(painter, logger, boScroll);
    drawHelper(this, &painter, s_config.u8DrawHelper);
}
