/*
 * Paints the page of one sequence step: three duration fields forming a bar, the value icon, and a
 * line of text for what the knob does. It holds no step data and asks for it through valueOf while
 * painting, with entries 0 to 2 for hours, minutes and seconds and 3 for the value. Settings and
 * pixel layout are static and shared by the views of this class; the constructor sees to the
 * settings, and the first paint derives the layout from them.
 */
#include "mvc/sequenz/LuSequenzSchrittFocusDlgView.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/sub/LuTimeDialogView.h"
#include "mvc/view/LuViewSettings.h"
#include "qtx/LuPixHandler.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
using Config = QLuSequenzSchrittFocusDlgView::sStaticConfig_t;

// The key numbers and entry 3 have to match those in LuSequenzSchritt.cpp, which answers them; the
// compiler does not tie the two together.
enum : int { cKeyDauerLabel = 15701, cKeyDauerDigits = 15702, cValueIconEntry = 3, cIconRightMargin = 40 };

const sViewSettingKey_t<Config> s_schrittKeys[] = {
    {"u8DrawHelper", &Config::u8DrawHelper, 0},
    {"u8FunctionIconOffsetY", &Config::u8FunctionIconOffsetY, 57},
    {"u8FunctionTextOffsetY", &Config::u8FunctionTextOffsetY, 105},
};

// The layout in pixels, taken at the first paint: the stretch factor is fixed for a process.
struct sLayout_t
{
    // Stays true once set, so later changes to s_config or the stretch factor do not reach the
    // layout.
    bool boSet = false;
    int textY = 0;
    int iconY = 0;
    int minutesX = 0;
    int barY = 0;
    int valueY = 0;
    int labelY = 0;
    int edge = 0;
    int field = 0;
    int gap = 0;
};
sLayout_t s_layout;
}

QLuSequenzSchrittFocusDlgView::sStaticConfig_t QLuSequenzSchrittFocusDlgView::s_config;
bool QLuSequenzSchrittFocusDlgView::s_boConfigRead = false;

QLuSequenzSchrittFocusDlgView::QLuSequenzSchrittFocusDlgView(QWidget* parent)
    : QLuBasicFocusView(parent)
{
    readSettingsOnce();
}

QLuSequenzSchrittFocusDlgView::~QLuSequenzSchrittFocusDlgView() = default;

void QLuSequenzSchrittFocusDlgView::readSettingsOnce()
{
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_schrittKeys);
}

void QLuSequenzSchrittFocusDlgView::readSettings()
{
    readViewSettings("SequenzSchrittFocusDlgView", s_config, s_schrittKeys);
}

enView_t QLuSequenzSchrittFocusDlgView::enGetView() const
{
    return enViewSequenceStep;
}

const char* QLuSequenzSchrittFocusDlgView::pszGetViewName() const
{
    return "SequenceStepView";
}

void QLuSequenzSchrittFocusDlgView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, enLogModeNormal);
    QLuPainter painter(logger, this);

    if (!s_layout.boSet) {
        const int s = u8_t(valueOf(enSysKeyStretchFactor, cNoSelector).toUInt());
        s_layout.boSet = true;
        s_layout.textY = s_config.u8FunctionTextOffsetY * s;
        s_layout.iconY = s_config.u8FunctionIconOffsetY * s;
        // With a factor of 2 the minutes field starts at 160, is 80 wide and has gaps of 4 beside
        // it.
        s_layout.minutesX = 80 * s;
        s_layout.barY = 50 * s;
        s_layout.valueY = 71 * s;
        s_layout.labelY = 45 * s;
        s_layout.edge = 10 * s;
        s_layout.field = 40 * s;
        s_layout.gap = 2 * s;
    }
    const sLayout_t& L = s_layout;

    const bool boScroll = valueOf(enKeyWithScrollBar, cNoSelector).toBool();
    painter.drawPixmap(logger, "Bg", QPoint(0, 0),
                       rGetPixmap(enBitFocusBackground, 0, boScroll ? enPixAttributScroll : enPixAttributNoScroll,
                                  enPixAttributNone, enLayoutTypeCurrent));

    QFont font;
    painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize2);
    QPen pen(Qt::SolidLine);
    painter.setPenColor(pen, enColorTypeMaxDefault);
    drawTitleAndStatus(painter, logger);

    // Read once up front, so that frame, digits and label of a field agree within one paint.
    enPixAttribut_t aAttr[3];
    for (int i = 0; i < 3; ++i)
        aAttr[i] = enPixAttribut_t(valueOf(enKeyFrameAttr, i).toInt());
    // One height for the three stretched pieces, whatever attribute each is drawn with.
    const int midHeight = fieldMiddlePixmap(enPixAttributDef).height();
    const int x = L.minutesX;
    const QLuPixmap left = rGetPixmap(enBitButtonLeft, 0, aAttr[0], enPixAttributNone, enLayoutTypeCurrent);
    // The bar is built outwards from the minutes. The hours field ends one gap before x: a strip
    // fills its last L.edge pixels, and the button pixmap is placed by its own width so that it
    // meets the strip.
    painter.drawPixmap(logger, "LB", QPoint(x - L.gap - L.edge - left.width(), L.barY), left);
    painter.drawScaledPixmap(logger, "LE", QPoint(x - L.gap - L.edge, L.barY), fieldMiddlePixmap(aAttr[0]), L.edge,
                             midHeight);
    painter.drawScaledPixmap(logger, "MB", QPoint(x, L.barY), fieldMiddlePixmap(aAttr[1]), L.field, midHeight);
    painter.drawScaledPixmap(logger, "RE", QPoint(x + L.field + L.gap, L.barY), fieldMiddlePixmap(aAttr[2]), L.edge,
                             midHeight);
    painter.drawPixmap(logger, "RB", QPoint(x + L.field + L.gap + L.edge, L.barY),
                       rGetPixmap(enBitButtonRight, 0, aAttr[2], enPixAttributNone, enLayoutTypeCurrent));

    static const char* const s_apszValue[3] = {"val_hh", "val_mm", "val_ss"};
    static const char* const s_apszLabel[3] = {"desc_hh", "desc_mm", "desc_ss"};
    int fs = painter.setFontFromKey(font, enSysKeyFontSize3);
    for (int i = 0; i < 3; ++i) {
        // Equal steps of field plus gap: with a factor of 1 the fields start at 38, 80 and 122.
        const int fx = x - L.gap - L.field + i * (L.field + L.gap);
        const bool boFocus = aAttr[i] == enPixAttributFoc;
        painter.setPenColor(pen, fieldDigitColor(aAttr[i]));
        // In the dark blink phase the controller answers with an empty text, so the field stays
        // while its digits vanish.
        painter.drawText(logger, s_apszValue[i], QRect(fx, L.valueY, L.field, fs), Qt::AlignHCenter,
                         valueOf(cKeyDauerDigits, i).toString());
        painter.setPenColor(pen, boFocus ? enColorTypeFocus : enColorTypeMaxDefault);
        const int ls = painter.setFontFromKey(font, enSysKeyFontSize2);
        painter.drawText(logger, s_apszLabel[i], QRect(fx, L.labelY, L.field, ls), Qt::AlignHCenter,
                         valueOf(cKeyDauerLabel, i).toString());
        // The label changed the font, so the digits of the next field need theirs set again.
        fs = painter.setFontFromKey(font, enSysKeyFontSize3);
    }

    const enPix_t icon = enPix_t(valueOf(enKeyIconId, cValueIconEntry).toInt());
    const enPixSize_t size = valueOf(enKeyIconSize, cValueIconEntry).toInt();
    const QLuPixmap pm = rGetPixmap(icon, size, enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent);
    // L.iconY is the middle of the icon, which keeps different sizes centred on one line: a pixmap
    // 56 high starts 28 above it, one 42 high starts 21 above.
    painter.drawPixmap(logger, "IconVal", QPoint(width() - pm.width() - cIconRightMargin, L.iconY - pm.height() / 2),
                       pm);

    painter.setPenColor(pen, enColorType_t(valueOf(enKeyTextColor, cNoSelector).toInt()));
    fs = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize3);
    painter.drawText(logger, "FuncTxt", QRect(0, L.textY, width() - 1, fs), Qt::AlignHCenter,
                     valueOf(enKeyFunctionText, cNoSelector).toString());

    drawHelper(this, &painter, s_config.u8DrawHelper);
}

void registerSequenzSchrittView()
{
    // The type has to be the one that the step's controller returns from enGetView.
    QLuFamilyRegistry::addView(enViewSequenceStep, [](QWidget* pParent, enView_t) -> QWidget* {
        return new QLuSequenzSchrittFocusDlgView(pParent);
    });
}
