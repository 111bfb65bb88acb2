/*
 * Paints the date picker from back to front: background, title and status, the three boxes, their
 * digits and last the hint. Contents and highlighting come through valueOf(), with selector 0 for
 * the day, 1 for the month and 2 for the year. The pixel layout is computed at the first paint and
 * then shared by all instances, so the settings must be loaded before that, which the constructor
 * ensures.
 */
#include "mvc/sub/LuDateDialogView.h"

#include "mvc/sub/LuTimeDialogView.h"
#include "mvc/view/LuViewSettings.h"
#include "qtx/LuPixHandler.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
using Config = QLuDateDialogView::sStaticConfig_t;

// The icon offset is kept in the file for the layout of both pickers; the date picker draws no icons.
const sViewSettingKey_t<Config> s_dateKeys[] = {
    {"u8DrawHelper", &Config::u8DrawHelper, 0},
    {"u8FunctionIconOffsetY", &Config::u8FunctionIconOffsetY, 57},
    {"u8FunctionTextOffsetY", &Config::u8FunctionTextOffsetY, 105},
};

// The layout in pixels, taken at the first paint: the stretch factor is fixed for a process.
struct sLayout_t
{
    // False until the first paint has filled the fields below.
    bool boSet = false;
    int textY = 0;
    int boxY = 0;
    int valY = 0;
    int w10 = 0;
    int w40 = 0;
    int gap = 0;
};
sLayout_t s_layout;
}

QLuDateDialogView::sStaticConfig_t QLuDateDialogView::s_config;
bool QLuDateDialogView::s_boConfigRead = false;

QLuDateDialogView::QLuDateDialogView(QWidget* parent)
    : QLuBasicFocusView(parent)
{
    readSettingsOnce();
}

QLuDateDialogView::~QLuDateDialogView() = default;

void QLuDateDialogView::readSettingsOnce()
{
    // The flag and the reader are handed over together with the table, whose last column holds the
    // default of each setting.
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_dateKeys);
}

void QLuDateDialogView::readSettings()
{
    readViewSettings("DateDialogView", s_config, s_dateKeys);
}

enView_t QLuDateDialogView::enGetView() const
{
    return enViewDateDialog;
}

const char* QLuDateDialogView::pszGetViewName() const
{
    return "DateDialogView";
}

void QLuDateDialogView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, enLogModeNormal);
    QLuPainter painter(logger, this);

    if (!s_layout.boSet) {
        const int s = u8_t(valueOf(enSysKeyStretchFactor, cNoSelector).toUInt());
        s_layout.boSet = true;
        // The offset is taken from the settings at this moment, so a later readSettings() doesn't
        // move the hint. At stretch factor 2 the default of 105 becomes 210.
        s_layout.textY = s_config.u8FunctionTextOffsetY * s;
        s_layout.boxY = 50 * s;
        s_layout.valY = 71 * s;
        s_layout.w10 = 10 * s;
        s_layout.w40 = 40 * s;
        s_layout.gap = 2 * s;
    }
    const sLayout_t& L = s_layout;

    painter.drawPixmap(
        logger, "Bg", QPoint(0, 0),
        rGetPixmap(enBitFocusBackground, 0, enPixAttributNoScroll, enPixAttributNone, enLayoutTypeCurrent));

    QFont font;
    int fs = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize3);
    QPen pen(Qt::SolidLine);
    painter.setPenColor(pen, enColorTypeMaxDefault);
    drawTitleAndStatus(painter, logger);

    // One attribute per field picks both the box pixmap and the digit colour, so the two can't
    // disagree.
    enPixAttribut_t aAttr[3];
    for (int i = 0; i < 3; ++i)
        aAttr[i] = enPixAttribut_t(valueOf(enKeyFrameAttr, i).toInt());
    // Measured once on the default pixmap, so all stretched pieces get the same height whatever
    // their attribute.
    const int midHeight = fieldMiddlePixmap(enPixAttributDef).height();
    // Left edge of the month box, from which all other positions are derived. At factor 1 and a
    // width of 320 it is (320 - 42) / 2 = 139.
    const int x = (width() - (L.w40 + L.gap)) / 2;

    // Kept in a variable because its width is needed to place it: its right edge has to meet the
    // 10-pixel strip that widens the day box, which starts at 139 - 2 - 10 = 127 in the example.
    const QLuPixmap left = rGetPixmap(enBitButtonLeft, 0, aAttr[0], enPixAttributNone, enLayoutTypeCurrent);
    painter.drawPixmap(logger, "L", QPoint(x - L.gap - left.width() - L.w10, L.boxY), left);
    painter.drawScaledPixmap(logger, "LE", QPoint(x - L.gap - L.w10, L.boxY), fieldMiddlePixmap(aAttr[0]), L.w10,
                             midHeight);
    painter.drawScaledPixmap(logger, "M", QPoint(x, L.boxY), fieldMiddlePixmap(aAttr[1]), L.w40, midHeight);
    painter.drawScaledPixmap(logger, "RE", QPoint(x + L.w40 + L.gap, L.boxY), fieldMiddlePixmap(aAttr[2]), L.w10,
                             midHeight);
    painter.drawPixmap(logger, "R", QPoint(x + L.w40 + L.gap + L.w10, L.boxY),
                       rGetPixmap(enBitButtonRight, 0, aAttr[2], enPixAttributNone, enLayoutTypeCurrent));

    // The digit areas are all 40 wide with a gap of 2, so they start at 97, 139 and 181 in the
    // example. The outer two reach past their strips into the button pixmaps, and the digits must
    // be drawn after those.
    const struct
    {
        const char* pszName;
        int x;
    } aDigits[3] = {{"Day-Wert", x - L.gap - L.w40}, {"Month-Wert", x}, {"Year-Wert", x + L.w40 + L.gap}};
    for (int i = 0; i < 3; ++i) {
        painter.setPenColor(pen, fieldDigitColor(aAttr[i]));
        // An empty string, as the controller gives during the dark phase of blinking, leaves the
        // box without digits.
        painter.drawText(logger, aDigits[i].pszName, QRect(aDigits[i].x, L.valY, L.w40, fs), Qt::AlignHCenter,
                         valueOf(enKeyDateDigits, i).toString());
    }

    painter.setPenColor(pen, enColorType_t(valueOf(enKeyTextColor, cNoSelector).toInt()));
    fs = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize3);
    painter.drawText(logger, "FuncTxt", QRect(0, L.textY, width() - 1, fs), Qt::AlignHCenter,
                     valueOf(enKeyDateHint, cNoSelector).toString());

    drawHelper(this, &painter, s_config.u8DrawHelper);
}
