/*
 * Paints the player buttons as a centred row with a text line for the focused one. Icons,
 * attributes and text are fetched by key at each paint, while the vertical positions come from
 * settings and are stretched for the view. The settings lie in one static structure shared by all
 * views of the class, which each constructor asks to have read once. registerMediaControlView()
 * gives the registry the function that creates the view.
 */
#include "mvc/media/LuMediaControlView.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/media/LuMediaControlSubController.h"
#include "mvc/view/LuDialogPaint.h"
#include "mvc/view/LuViewSettings.h"
#include "qtx/LuPixHandler.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
using Config = QLuMediaControlView::sStaticConfig_t;

// The gap between the buttons stays this wide at every stretch factor.
enum : int { cButtonGap = 2 };

// Each row ties a setting's name to its field and default. The offsets are unstretched here;
// doValue() scales them when they are asked for.
const sViewSettingKey_t<Config> s_controlKeys[] = {
    {"u8DrawHelper", &Config::u8DrawHelper, 0},
    {"u8FunctionIconOffsetY", &Config::u8FunctionIconOffsetY, 57},
    {"u8FunctionTextOffsetY", &Config::u8FunctionTextOffsetY, 105},
    {"u8IconInterspace", &Config::u8IconInterspace, 2},
};

// doPaint() uses one index for these names, the icons and the selectors, so the order must be that
// of enButton_t. The text the user reads comes from enKeyFunctionText instead.
const char* const s_apszButtonNames[QLuMediaControlSubController::cButtonCount] = {"Play", "Stop", "Pause", "SkipBack",
                                                                                   "SkipFwd"};
}

QLuMediaControlView::sStaticConfig_t QLuMediaControlView::s_config;
bool QLuMediaControlView::s_boConfigRead = false;

QLuMediaControlView::QLuMediaControlView(QWidget* parent)
    : QLuBasicFocusView(parent)
{
    readSettingsOnce();
}

QLuMediaControlView::~QLuMediaControlView() = default;

void QLuMediaControlView::readSettingsOnce()
{
    // The flag is static, so later views find the settings in place. A direct call of
    // readSettings() does not look at the flag and can read them again.
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_controlKeys);
}

void QLuMediaControlView::readSettings()
{
    readViewSettings("MediaControlView", s_config, s_controlKeys);
}

enView_t QLuMediaControlView::enGetView() const
{
    return enViewMediaControl;
}

const char* QLuMediaControlView::pszGetViewName() const
{
    return "QLuMediaControlView";
}

QVariant& QLuMediaControlView::doValue(int key, QVariant& result, Selector_t) const
{
    // Clearing the result first keeps a value left over by the caller from passing as this view's
    // answer in doValueChain().
    result = QVariant();
    u8_t u8Unscaled = 0;
    switch (key) {
    case enKeyMediaIconOffsetY:
        u8Unscaled = s_config.u8FunctionIconOffsetY;
        break;
    case enKeyMediaTextOffsetY:
        u8Unscaled = s_config.u8FunctionTextOffsetY;
        break;
    case enKeyMediaIconInterspace:
        u8Unscaled = s_config.u8IconInterspace;
        break;
    default:
        // An unknown key must leave before the stretching: the 0 in u8Unscaled would otherwise
        // become a valid answer, and the base class would not be asked.
        return result;
    }
    result = LuDialogPaint::iStretched(*this, u8Unscaled);
    return result;
}

QVariant& QLuMediaControlView::doValueChain(int key, QVariant& result, Selector_t sel) const
{
    QLuMediaControlView::doValue(key, result, sel);
    if (!result.isValid())
        QLuBasicFocusView::doValueChain(key, result, sel);
    return result;
}

void QLuMediaControlView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, enLogModeNormal);
    QLuPainter painter(logger, this);

    // The positions are fetched through their keys because s_config holds the unstretched numbers.
    const int textTop = valueOf(enKeyMediaTextOffsetY, cNoSelector).toInt();
    const int centreY = valueOf(enKeyMediaIconOffsetY, cNoSelector).toInt();

    // The frame is drawn first, so that buttons and text lie on top of it. The height it returns
    // is used for the text line below.
    const int lineHeight = LuDialogPaint::iDrawFrame(*this, painter, logger);

    constexpr int n = QLuMediaControlSubController::cButtonCount;
    QLuPixmap aIcons[n];
    // The row can be centred only once its full width is known, so a first pass loads the pixmaps
    // and adds up their widths. Five icons of 30 pixels give 4 * 2 + 150 = 158, and in a view 240
    // wide the row starts at (240 - 158) / 2 = 41.
    int rowWidth = (n - 1) * cButtonGap;
    for (int i = 0; i < n; ++i) {
        const enPix_t icon = enPix_t(valueOf(enKeyMediaButtonIcon, i).toUInt());
        const enPixAttribut_t attr = enPixAttribut_t(valueOf(enKeyMediaButtonAttr, i).toUInt());
        aIcons[i] = rGetPixmap(icon, 0, attr, enPixAttributNone, enLayoutTypeCurrent);
        rowWidth += aIcons[i].width();
    }
    int x = (width() - rowWidth) / 2;
    for (int i = 0; i < n; ++i) {
        // Each icon is centred on centreY by its own height, so icons of different heights share a
        // middle line: with centreY 57, one of 30 pixels starts at 42.
        painter.drawPixmap(logger, s_apszButtonNames[i], QPoint(x, centreY - aIcons[i].height() / 2), aIcons[i]);
        x += aIcons[i].width() + cButtonGap;
    }

    LuDialogPaint::drawTextLine(*this, painter, logger, "FuncTxt", textTop, lineHeight,
                                valueOf(enKeyFunctionText, cNoSelector).toString());

    drawHelper(this, &painter, s_config.u8DrawHelper);
}

void registerMediaControlView()
{
    // The lambda can ignore the view id, as it is registered for this single one.
    QLuFamilyRegistry::addView(enViewMediaControl,
                               [](QWidget* pParent, enView_t) -> QWidget* { return new QLuMediaControlView(pParent); });
}
