/*
 * Paints a menu list as fixed text rows with an optional scrollbar. The views keep no list data:
 * each paint asks for the focus position, entry count, row texts and icons through valueOf. The
 * margins and row positions come from static settings that the constructors load before the first
 * paint, and they are multiplied by the stretch factor. QLuListMenuView draws the rows around the
 * current entry and then calls the base class for the scrollbar.
 */
#include "mvc/list/LuListViews.h"

#include "mvc/view/LuViewSettings.h"
#include "qtx/LuPixHandler.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
enum : int { cRows = 4, cRowIconSize = 20, cRowIconTop = 5, cScrollbarAllowance = 14 };

using ListConfig = QLuBasicListView::sStaticConfig_t;
using MenuConfig = QLuListMenuView::sStaticConfig_t;

// Each row ties a settings key to the field it fills. A new field needs a row here, since the
// shared readers find the fields through this table.
const sViewSettingKey_t<ListConfig> s_listKeys[] = {
    {"u8MarginTop", &ListConfig::u8MarginTop, 3},        {"u8MarginBottom", &ListConfig::u8MarginBottom, 6},
    {"u8MarginLeft", &ListConfig::u8MarginLeft, 2},      {"u8MarginThumbToArrow", &ListConfig::u8MarginThumbToArrow, 6},
    {"u8MinThumbSize", &ListConfig::u8MinThumbSize, 24},
};

const sViewSettingKey_t<MenuConfig> s_menuKeys[] = {
    {"u8FunctionText_y", &MenuConfig::u8FunctionText_y, 21},
    {"u8Line0_y", &MenuConfig::u8Line0_y, 0},
    {"u8Line1_y", &MenuConfig::u8Line1_y, 28},
    {"u8Line2_y", &MenuConfig::u8Line2_y, 142},
    {"u8Line3_y", &MenuConfig::u8Line3_y, 170},
    {"u8LeftMarginFocusTitle", &MenuConfig::u8LeftMarginFocusTitle, 17},
    {"u8LeftMarginFocusTitleWithIcon", &MenuConfig::u8LeftMarginFocusTitleWithIcon, 38},
    {"u8LeftMarginIcon", &MenuConfig::u8LeftMarginIcon, 14},
    {"u8RightMarginFocusTitle", &MenuConfig::u8RightMarginFocusTitle, 7},
    {"u8DrawHelper", &MenuConfig::u8DrawHelper, 0},
};

const QLuPixmap& scrollbarPixmap(enPix_t id)
{
    return rGetPixmap(id, 0, enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent);
}
}

// The derived view has statics of the same names that hide these. drawScrollbar therefore uses
// this set and QLuListMenuView::doPaint the other.
QLuBasicListView::sStaticConfig_t QLuBasicListView::s_config;
bool QLuBasicListView::s_boConfigRead = false;

QLuBasicListView::QLuBasicListView(QWidget* parent)
    : QLuBasicView(parent)
{
    readSettingsOnce();
}

void QLuBasicListView::readSettingsOnce()
{
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_listKeys);
}

void QLuBasicListView::readSettings()
{
    readViewSettings("BasicListView", s_config, s_listKeys);
}

// The thumb's length shows the share of one entry and its place the focus position. Position and
// count are logged even when the bar is not to be shown, so callers pass boShow instead of
// skipping the call.
void QLuBasicListView::drawScrollbar(QLuPainter& painter, QLuLogger& logger, bool boShow)
{
    const int p = valueOf(enKeyFocusPos, cNoSelector).toInt();
    int n = valueOf(enKeyChildCount, cNoSelector).toInt();
    logger.addText(QStringLiteral(" act,count:%1,%2").arg(p).arg(n), 0, ';');
    if (!boShow)
        return;

    painter.save();
    const int s = int(valueOf(enSysKeyStretchFactor, cNoSelector).toUInt());
    const int W = width();
    const int H = height();
    const int mT = s * s_config.u8MarginTop;
    const int mB = s * s_config.u8MarginBottom;
    // Despite the field's name, this is the distance from the right edge of the widget: the arrows
    // and the thumb are placed at W minus their width minus mR.
    const int mR = s * s_config.u8MarginLeft;
    const int mA = s * s_config.u8MarginThumbToArrow;
    const int mMin = s * s_config.u8MinThumbSize;

    // Five references are held together, so a pixmap delivered by rGetPixmap has to stay in place
    // while the next ones are fetched.
    const QLuPixmap& up = scrollbarPixmap(enBitListScrollbarArrowUp);
    const QLuPixmap& down = scrollbarPixmap(enBitListScrollbarArrowDown);
    const QLuPixmap& top = scrollbarPixmap(enBitListScrollbarThumbTop);
    const QLuPixmap& middle = scrollbarPixmap(enBitListScrollbarThumbMiddle);
    const QLuPixmap& bottom = scrollbarPixmap(enBitListScrollbarThumbBottom);

    const int arrowX = W - up.width() - mR;
    painter.drawPixmap(logger, "ArrowUp", QPoint(arrowX, mT), up);
    painter.drawPixmap(logger, "ArrowDown", QPoint(arrowX, H - mB - down.height()), down);

    // The room for the thumb between the arrows. With height 200, factor 1, arrows 10 high and
    // margins 3, 6 and 6 it is 200 - 3 - 10 - 12 - 10 - 6 = 159.
    const int track = H - mT - up.height() - 2 * mA - down.height() - mB;
    if (n < 1) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError, "DEV_ERROR: Display scrollbar but: entry count is 0");
        // Keeps the division below from failing; the thumb then fills the whole track.
        n = 1;
    }
    // With a track of 159, 5 entries give a thumb of 31. For 20 entries the share would be 7, so
    // the minimum of 24 applies.
    const int thumb = qMax(track / n, mMin);
    // The thumb travels only over what it leaves free, so the last entry brings it exactly to the
    // end of the track: (159 - 31) * 4 / 4 = 128, and position 2 of 5 gives 64. A single entry has
    // no travel, and the test also avoids dividing by 0.
    const int offset = n > 1 ? int(float(track - thumb) * float(p) / float(n - 1)) : 0;
    int y = mT + up.height() + mA + offset;
    const int thumbX = W - top.width() - mR;
    painter.drawPixmap(logger, "ThumbTop", QPoint(thumbX, y), top);
    y += top.height();
    // The end pieces keep their height and only the middle is stretched: 31 with ends of 4 leaves
    // 23. The minimum thumb size must therefore not be smaller than both ends together.
    const int middleHeight = thumb - top.height() - bottom.height();
    painter.drawScaledPixmap(logger, "ThumbMiddle", QPoint(thumbX, y), middle, middle.width(), middleHeight);
    y += middleHeight;
    painter.drawPixmap(logger, "ThumbBottom", QPoint(thumbX, y), bottom);
    painter.restore();
}

QLuListMenuView::sStaticConfig_t QLuListMenuView::s_config;
bool QLuListMenuView::s_boConfigRead = false;

QLuListMenuView::QLuListMenuView(QWidget* parent)
    : QLuBasicListView(parent)
{
    readSettingsOnce();
}

QLuListMenuView::~QLuListMenuView() = default;

void QLuListMenuView::readSettingsOnce()
{
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_menuKeys);
}

void QLuListMenuView::readSettings()
{
    readViewSettings("ListMenuView", s_config, s_menuKeys);
}

enView_t QLuListMenuView::enGetView() const
{
    return enViewListMenu;
}

const char* QLuListMenuView::pszGetViewName() const
{
    return "ListMenu";
}

// Draws the background first, then the three rows beside the current entry, then the scrollbar and
// the helper. Later drawing covers earlier drawing, so the order matters.
void QLuListMenuView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, enLogModeNormal);
    QLuPainter painter(logger, this);
    painter.fillBackgroundColor(logger, rect(), enColorTypeBackground);

    const int s = int(valueOf(enSysKeyStretchFactor, cNoSelector).toUInt());
    const bool boScroll = valueOf(enKeyWithScrollBar, cNoSelector).toBool();
    // Top edge of each row; icon and text are placed relative to it. With the table's numbers and
    // factor 1, row 2 starts at 142, its icon at 147 and its text at 142 + 21 = 163.
    const int aiRowY[cRows] = {s * s_config.u8Line0_y, s * s_config.u8Line1_y, s * s_config.u8Line2_y,
                               s * s_config.u8Line3_y};
    const int ty = s * s_config.u8FunctionText_y;
    const int textLeft = s * s_config.u8LeftMarginFocusTitle;
    const int textLeftWithIcon = s * s_config.u8LeftMarginFocusTitleWithIcon;
    const int iconLeft = s * s_config.u8LeftMarginIcon;
    const int textWidth = width() - s * s_config.u8RightMarginFocusTitle - (boScroll ? s * cScrollbarAllowance : 0);

    QPen pen(Qt::SolidLine);
    painter.setPenColorAndWidthKey(pen, enColorTypeDefault, -1);
    QFont font;
    const int textHeight = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize2);

    // The current entry stands in row 1 or 2; its own view covers that row.
    const int iSelPos = valueOf(enKeyCurrentRow, cNoSelector).toInt();
    // Checked in debug builds only; in a release build any value other than 1 is handled like 2.
    Q_ASSERT_X(iSelPos == 1 || iSelPos == 2, Q_FUNC_INFO, "iSelPos == 2");
    // Leaves out the row of the current entry: 1 gives rows 0, 2, 3 and 2 gives rows 0, 1, 3.
    const int aiRows[] = {0, iSelPos == 1 ? 2 : 1, 3};

    for (const int r : aiRows) {
        // Kept in a local variable because constData is valid only as long as the array lives, and
        // both drawing calls use it.
        const QByteArray name = QByteArrayLiteral("Line") + QByteArray::number(r);
        // r is passed as the selector and means the row on the screen, not the position of an
        // entry in the list.
        const enPix_t icon = enPix_t(valueOf(enKeyRowLeftIcon, r).toInt());
        int left = textLeft;
        if (icon != enPixNone) {
            const QLuPixmap& pm =
                rGetPixmap(icon, cRowIconSize, enPixAttributDef, enPixAttributNone, enLayoutTypeCurrent);
            painter.drawPixmap(logger, name.constData(), QPoint(iconLeft, aiRowY[r] + cRowIconTop), pm);
            // Only a row with an icon has its text moved to the right; the others start at the
            // smaller margin.
            left = textLeftWithIcon;
        }
        const QString text = valueOf(enKeyRowText, r).toString();
        painter.drawText(logger, name.constData(), QRect(left, aiRowY[r] + ty, textWidth, textHeight), Qt::AlignLeft,
                         text);
    }

    // Called even without a scrollbar, since the position and count still go into the log.
    drawScrollbar(painter, logger, boScroll);
    drawHelper(this, &painter, s_config.u8DrawHelper);
}
