/*
 * Paints a volume page: frame, up/down symbol, an optional plus or minus mark and a line of text.
 * Painting asks for offsets, direction and text by key; the two offsets are answered here from
 * static settings, stretched for the view. Those settings are shared by all instances and
 * requested in the constructor, before any painting.
 */
#include "mvc/dimm/LuMediaVolumeView.h"

#include "mvc/view/LuDialogPaint.h"
#include "mvc/view/LuViewSettings.h"
#include "qtx/LuPixHandler.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
using Config = QLuMediaVolumeView::sStaticConfig_t;

// The marks stand this far left and right of the middle whatever the stretch factor.
enum : int { cMarkDistance = 100 };
enum : int { cStateDown = 2, cStateUp = 3 };

// Both the once-only guard and the actual read take this table, so a further setting needs an
// entry here and a member in the struct.
const sViewSettingKey_t<Config> s_volumeKeys[] = {
    {"u8DrawHelper", &Config::u8DrawHelper, 0},
    {"u8FunctionIconOffsetY", &Config::u8FunctionIconOffsetY, 57},
    {"u8FunctionTextOffsetY", &Config::u8FunctionTextOffsetY, 105},
};
}

QLuMediaVolumeView::sStaticConfig_t QLuMediaVolumeView::s_config;
bool QLuMediaVolumeView::s_boConfigRead = false;

QLuMediaVolumeView::QLuMediaVolumeView(QWidget* parent)
    : QLuBasicFocusView(parent)
{
    readSettingsOnce();
}

QLuMediaVolumeView::~QLuMediaVolumeView() = default;

void QLuMediaVolumeView::readSettingsOnce()
{
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_volumeKeys);
}

void QLuMediaVolumeView::readSettings()
{
    readViewSettings("MediaVolumeView", s_config, s_volumeKeys);
}

// State 2 gives the minus mark, 3 the plus mark, and any other state no mark.
int QLuMediaVolumeView::iMarkOfState(int iState)
{
    return iState == cStateDown ? enMarkMinus : iState == cStateUp ? enMarkPlus : enMarkNone;
}

enView_t QLuMediaVolumeView::enGetView() const
{
    return enViewMediaVolume;
}

const char* QLuMediaVolumeView::pszGetViewName() const
{
    return "RelativeChangeView";
}

QVariant& QLuMediaVolumeView::doValue(int key, QVariant& result, Selector_t) const
{
    // Clearing first makes an invalid result mean "not my key", which doValueChain relies on.
    result = QVariant();
    if (key == enKeyVolumeIconOffsetY)
        result = LuDialogPaint::iStretched(*this, s_config.u8FunctionIconOffsetY);
    else if (key == enKeyVolumeTextOffsetY)
        result = LuDialogPaint::iStretched(*this, s_config.u8FunctionTextOffsetY);
    return result;
}

QVariant& QLuMediaVolumeView::doValueChain(int key, QVariant& result, Selector_t sel) const
{
    // The qualified call bypasses virtual dispatch, so an override in a subclass is not entered
    // from here; the base class is asked only for keys left unanswered.
    QLuMediaVolumeView::doValue(key, result, sel);
    if (!result.isValid())
        QLuBasicFocusView::doValueChain(key, result, sel);
    return result;
}

void QLuMediaVolumeView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, enLogModeNormal);
    QLuPainter painter(logger, this);

    const int textTop = valueOf(enKeyVolumeTextOffsetY, cNoSelector).toInt();
    const int centreY = valueOf(enKeyVolumeIconOffsetY, cNoSelector).toInt();
    const int middleX = width() / 2;

    // The frame comes first so that the later drawing lies on top; its line height is needed for
    // the text below.
    const int lineHeight = LuDialogPaint::iDrawFrame(*this, painter, logger);

    const QLuPixmap& upDown =
        rGetPixmap(enBitSliderNoFeedback, 0, enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent);
    painter.drawPixmap(logger, "RelUpDown", QPoint(middleX - upDown.width() / 2, centreY - upDown.height() / 2),
                       upDown);

    const int mark = valueOf(enKeyDirection, cNoSelector).toInt();
    if (mark == enMarkMinus || mark == enMarkPlus) {
        const bool boPlus = mark == enMarkPlus;
        const QLuPixmap& pm = rGetPixmap(boPlus ? enBitSliderNoFeedbackPlus : enBitSliderNoFeedbackMinus, 0,
                                         enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent);
        // With a width of 320 and a mark 20 wide, plus starts at 160 - 10 + 100 = 250 and minus at
        // 50.
        const int x = middleX - pm.width() / 2 + (boPlus ? cMarkDistance : -cMarkDistance);
        painter.drawPixmap(logger, boPlus ? "Plus" : "Minus", QPoint(x, centreY - pm.height() / 2), pm);
    }

    // An invalid answer converts to false, so the translated default text appears unless a bottom
    // text is explicitly switched on.
    const QString text = valueOf(enKeyShowBottomText, cNoSelector).toBool()
        ? valueOf(enKeyBottomText, cNoSelector).toString()
        : tr("Zurück", "Lautstaerke: zurueck zum Menue");
    LuDialogPaint::drawTextLine(*this, painter, logger, "Fct", textTop, lineHeight, text);

    drawHelper(this, &painter, s_config.u8DrawHelper);
}
