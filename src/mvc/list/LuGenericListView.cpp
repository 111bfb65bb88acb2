/*
 * Paints the rows of two list views through one shared row painter. Each doPaint clears the view,
 * asks for the entry count and the stretch factor, and then walks the visible lines from top to
 * bottom. The simple view builds its row from single answers, while the generic view receives a
 * finished ZeileStr; both hand the row to paintRow. The scrollbar and the helper are drawn after
 * the rows and so lie on top of them. The settings are static, shared by all views of a class, and
 * requested by every constructor.
 */
#include "mvc/list/LuGenericListView.h"

#include "mvc/view/LuViewSettings.h"
#include "mvc/view/LuZeile.h"
#include "qtx/LuPixHandler.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
// Lines are counted from 0, so a last line of 6 means up to seven painted rows.
enum : int { cLastLine = 6, cFullList = 6, cMarkerIconSize = 20 };
// The row's layout in pixels at stretch factor 1.
enum : int {
    cRowHeight = 28,
    cBarHeight = 2,
    cBackgroundLeft = 7,
    cBackgroundTop = 1,
    cIconLeft = 14,
    cIconTop = 5,
    cTextLeft = 14,
    cTextLeftWithIcon = 38,
    cTextBaseline = 22,
    cTextRightIconSpace = 24,
    cRightIconMargin = 7,
    cScrollbarSpace = 15
};

using SimpleConfig = QLuSimpleListView::sStaticConfig_t;
using GenericConfig = QLuGenericListView::sStaticConfig_t;

const sViewSettingKey_t<SimpleConfig> s_simpleKeys[] = {
    {"u8DrawHelper", &SimpleConfig::u8DrawHelper, 0},
};

const sViewSettingKey_t<GenericConfig> s_genericKeys[] = {
    {"u8DrawHelper", &GenericConfig::u8DrawHelper, 0},
};

QByteArray partName(char c, int iLine)
{
    return QByteArray(1, c) + QByteArray::number(iLine);
}

// One row as line iLine at stretch factor s. The line background, the icons and the font grow
// with the stretch factor, so the row's height and margins grow with it: unscaled, the rows of
// a stretched list overlap.
void paintRow(QLuBasicView& view, QLuPainter& painter, QLuLogger& logger, int iLine, const ZeileStr& row,
              enPixSize_t rightIconSize, bool boScroll, int s)
{
    const int y = cRowHeight * s * iLine;
    QPen pen(Qt::SolidLine);
    painter.setPenColor(pen, enColorTypeDefault);
    QFont font;
    const int h = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize2);

    // Fetched for a row without focus too, because its width also limits the text further down.
    const QLuPixmap& bg = rGetPixmap(enBitLineBackground, 0, boScroll ? enPixAttributScroll : enPixAttributNoScroll,
                                     enPixAttributNone, enLayoutTypeCurrent);
    enColorType_t textColor = enColorTypeDefault;
    if (row.m_boFocusLine) {
        const QByteArray name = partName('F', iLine);
        const QPoint corner(cBackgroundLeft * s, y + cBackgroundTop * s);
        painter.drawPixmap(logger, name.constData(), corner, bg);
        // This colour is for the bar alone; the pen is set again below before the text is drawn.
        painter.setPenColor(pen, enColorType_t(view.valueOf(enKeyTopLineColor, cNoSelector).toInt()));
        painter.drawLine(logger, name.constData(), corner.x(), corner.y(), bg.width(), cBarHeight * s);
        textColor = enColorTypeFocus;
    }
    painter.setPenColorAndWidth(pen, 1, textColor);

    const bool boLeftIcon = row.m_enPix != enPixNone;
    if (boLeftIcon) {
        const QLuPixmap& pm =
            rGetPixmap(row.m_enPix, row.m_enSize, row.m_enAttribut, enPixAttributNone, enLayoutTypeCurrent);
        painter.drawPixmap(logger, partName('B', iLine).constData(), QPoint(cIconLeft * s, y + cIconTop * s), pm);
    }

    // The row's own text wins. The text key is looked up only when that text is empty, and -1
    // stands for a row without a key.
    QString text = row.getText();
    if (text.isEmpty() && row.m_iTextKey != -1)
        text = view.valueOf(row.m_iTextKey, cNoSelector).toString();
    const bool boRightIcon = row.m_enMarkerPix != enPixNone;
    if (!text.isEmpty()) {
        // At factor 1 the text starts at 38 beside a left icon and at 14 without one; a right icon
        // takes 24 pixels off its right end.
        const int left = (boLeftIcon ? cTextLeftWithIcon : cTextLeft) * s;
        const int right = bg.width() - (boRightIcon ? cTextRightIconSpace * s : 0);
        const int baseline = y + cTextBaseline * s;
        // A QRect made from two points includes both corners, so the - 1 keeps the rectangle
        // exactly h pixels high.
        painter.drawText(logger, partName('L', iLine).constData(),
                         QRect(QPoint(left, baseline), QPoint(right, baseline + h - 1)), Qt::AlignLeft, text);
    }

    if (boRightIcon) {
        const QLuPixmap& pm = rGetPixmap(row.m_enMarkerPix, rightIconSize, row.m_enMarkerAttribut, enPixAttributNone,
                                         enLayoutTypeCurrent);
        // Placed from the right edge of the view, not of the background. With a view 200 wide, an
        // icon 20 wide and factor 1, x is 173, or 158 when the scrollbar needs its 15 pixels.
        const int x = view.width() - pm.width() - (cRightIconMargin + (boScroll ? cScrollbarSpace : 0)) * s;
        painter.drawPixmap(logger, partName('S', iLine).constData(), QPoint(x, y + cIconTop * s), pm);
    }
}
}

QLuSimpleListView::sStaticConfig_t QLuSimpleListView::s_config;
bool QLuSimpleListView::s_boConfigRead = false;

QLuSimpleListView::QLuSimpleListView(QWidget* parent)
    : QLuBasicListView(parent)
{
    readSettingsOnce();
}

QLuSimpleListView::~QLuSimpleListView() = default;

void QLuSimpleListView::readSettingsOnce()
{
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_simpleKeys);
}

void QLuSimpleListView::readSettings()
{
    readViewSettings("SimpleListView", s_config, s_simpleKeys);
}

enView_t QLuSimpleListView::enGetView() const
{
    return enViewSimpleList;
}

const char* QLuSimpleListView::pszGetViewName() const
{
    return "SimpleListView";
}

void QLuSimpleListView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, enLogModeNormal);
    QLuPainter painter(logger, this);
    painter.fillBackgroundColor(logger, rect(), enColorTypeBackground);

    const int n = valueOf(enKeyChildCount, cNoSelector).toInt();
    const int last = qMin(n, int(cLastLine));
    // A short list fills the window from its first line; only a full one shows its neighbours.
    const int first = n < cFullList ? 1 : 0;
    // Derived from the count here, whereas the generic view asks its controller for the scrollbar.
    const bool boScroll = n >= cFullList;
    const int s = valueOf(enSysKeyStretchFactor, cNoSelector).toInt();
    for (int l = first; l <= last; ++l) {
        const int key = enKeyFirstRow + l;
        // An icon's attribute and size are asked only of a line that has the icon: a line that
        // shows no element answers the icon with none and leaves the rest unanswered.
        const enPix_t left = enPix_t(valueOf(key, enKeyRowLeftIcon).toInt());
        const bool boLeft = left != enPixNone;
        // The fields are asked with the line in the key and the field as selector; only the cursor
        // question has the line as selector. The closing -1 says that there is no text key to fall
        // back on.
        ZeileStr row(valueOf(key, enKeyRowText).toString(),
                     boLeft ? enPixAttribut_t(valueOf(key, enKeyRowLeftAttr).toInt()) : enPixAttributNone,
                     boLeft ? valueOf(key, enKeyRowLeftSize).toInt() : 0, left, valueOf(enKeyIsCursorLine, l).toBool(),
                     -1);
        row.m_enMarkerPix = enPix_t(valueOf(key, enKeyRowRightIcon).toInt());
        const bool boRight = row.m_enMarkerPix != enPixNone;
        if (boRight)
            row.m_enMarkerAttribut = enPixAttribut_t(valueOf(key, enKeyRowRightAttr).toInt());
        // The size of the right icon travels beside the row, since the generic view passes a fixed
        // size of 20 instead.
        paintRow(*this, painter, logger, l, row, boRight ? valueOf(key, enKeyRowRightSize).toInt() : 0, boScroll, s);
    }

    drawScrollbar(painter, logger, boScroll);
    drawHelper(this, &painter, s_config.u8DrawHelper);
}

QLuGenericListView::sStaticConfig_t QLuGenericListView::s_config;
bool QLuGenericListView::s_boConfigRead = false;

QLuGenericListView::QLuGenericListView(QWidget* parent, enView_t enView)
    : QLuBasicListView(parent)
    , m_enView(enView)
{
    readSettingsOnce();
}

QLuGenericListView::~QLuGenericListView() = default;

void QLuGenericListView::readSettingsOnce()
{
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_genericKeys);
}

void QLuGenericListView::readSettings()
{
    readViewSettings("GenericListView", s_config, s_genericKeys);
}

enView_t QLuGenericListView::enGetView() const
{
    // The id given at construction, so one class can serve under whatever id it was created for.
    return m_enView;
}

const char* QLuGenericListView::pszGetViewName() const
{
    return "GenericListView";
}

void QLuGenericListView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, enLogModeNormal);
    QLuPainter painter(logger, this);
    painter.fillBackgroundColor(logger, rect(), enColorTypeBackground);

    const int n = valueOf(enKeyChildCount, cNoSelector).toInt();
    const int last = qMin(n, int(cLastLine));
    const bool boScroll = valueOf(enKeyWithScrollBar, cNoSelector).toBool();
    const int s = valueOf(enSysKeyStretchFactor, cNoSelector).toInt();
    for (int l = 0; l <= last; ++l) {
        const QVariant row = valueOf(enKeyRow, l);
        if (row.isValid())
            paintRow(*this, painter, logger, l, row.value<ZeileStr>(), cMarkerIconSize, boScroll, s);
    }

    drawScrollbar(painter, logger, boScroll);
    drawHelper(this, &painter, s_config.u8DrawHelper);
}
