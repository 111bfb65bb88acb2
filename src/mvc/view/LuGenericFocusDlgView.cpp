/*
 * Paints a focus dialog with a centred row of one to five function icons and one line of text
 * beneath the title. The icon count steers the painting: it is checked first, picks the spacing
 * and fixes where the row starts. Icons are then asked one by one with their index as selector,
 * while the layout distances come from settings shared by all instances.
 */
#include "mvc/view/LuGenericFocusDlgView.h"

#include "mvc/view/LuViewSettings.h"
#include "qtx/LuPixHandler.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
// Bounds both the accepted icon count and the spacing table in doPaint; a higher limit needs a
// further spacing setting as well.
enum : int { cMaxIcons = 5 };

const sViewSettingKey_t<QLuGenericFocusDlgView::sStaticConfig_t> s_dlgKeys[] = {
    {"u8DrawHelper", &QLuGenericFocusDlgView::sStaticConfig_t::u8DrawHelper, 0},
    {"u8FunctionIconOffsetY", &QLuGenericFocusDlgView::sStaticConfig_t::u8FunctionIconOffsetY, 57},
    {"u8FunctionTextOffsetY", &QLuGenericFocusDlgView::sStaticConfig_t::u8FunctionTextOffsetY, 105},
    {"u8IconInterspace2", &QLuGenericFocusDlgView::sStaticConfig_t::u8IconInterspace2, 136},
    {"u8IconInterspace3", &QLuGenericFocusDlgView::sStaticConfig_t::u8IconInterspace3, 100},
    {"u8IconInterspace4", &QLuGenericFocusDlgView::sStaticConfig_t::u8IconInterspace4, 80},
    {"u8IconInterspace5", &QLuGenericFocusDlgView::sStaticConfig_t::u8IconInterspace5, 60},
};
}

QLuGenericFocusDlgView::sStaticConfig_t QLuGenericFocusDlgView::s_config;
bool QLuGenericFocusDlgView::s_boConfigRead = false;

// One class serves several view ids: the id given here is what enGetView returns, while the view
// name stays the same for all of them.
QLuGenericFocusDlgView::QLuGenericFocusDlgView(QWidget* parent, enView_t enView)
    : QLuBasicFocusView(parent)
    , m_enView(enView)
{
    readSettingsOnce();
}

QLuGenericFocusDlgView::~QLuGenericFocusDlgView() = default;

void QLuGenericFocusDlgView::readSettingsOnce()
{
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_dlgKeys);
}

void QLuGenericFocusDlgView::readSettings()
{
    readViewSettings("GenericFocusDlgView", s_config, s_dlgKeys);
}

enView_t QLuGenericFocusDlgView::enGetView() const
{
    return m_enView;
}

const char* QLuGenericFocusDlgView::pszGetViewName() const
{
    return "GenericFocusDlgView";
}

void QLuGenericFocusDlgView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, enLogModeNormal);
    QLuPainter painter(logger, this);

    const int n = valueOf(enKeyIconCount, cNoSelector).toInt();
    // The count becomes an array index below, so it has to be in range before anything else
    // happens. On a bad count, including 0 from an unanswered key, the paint ends with a log entry
    // and not even the background is drawn.
    if (n < 1 || n > cMaxIcons) {
        LU_LOGF(enLogItemDevError, enLogModeError, "illegal FunctionIconCount %d", n);
        return;
    }

    const int f = u8_t(valueOf(enSysKeyStretchFactor, cNoSelector).toUInt());
    const int T = f * s_config.u8FunctionTextOffsetY;
    const int Y = f * s_config.u8FunctionIconOffsetY;
    // Indexed by the icon count less one; a single icon has no neighbour, hence the leading 0.
    const u8_t au8Interspace[cMaxIcons] = {0, s_config.u8IconInterspace2, s_config.u8IconInterspace3,
                                           s_config.u8IconInterspace4, s_config.u8IconInterspace5};
    const int D = f * au8Interspace[n - 1];

    const bool boScroll = valueOf(enKeyWithScrollBar, cNoSelector).toBool();
    const QLuPixmap& bg = rGetPixmap(enBitFocusBackground, 0, boScroll ? enPixAttributScroll : enPixAttributNoScroll,
                                     enPixAttributNone, enLayoutTypeCurrent);
    painter.drawPixmap(logger, "Bg", QPoint(0, 0), bg);

    QFont font;
    const int H = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize3);

    drawTitleAndStatus(painter, logger);

    // Centre of the first icon, chosen so that the row is centred in the view. With width 480,
    // three icons and a spacing of 100, X0 is 240 - 100 = 140 and the centres fall on 140, 240 and
    // 340. An icon skipped in the loop leaves its place empty; the others do not close up.
    const int X0 = width() / 2 - (D * (n - 1)) / 2;
    for (int i = 0; i < n; ++i) {
        const QVariant iconId = valueOf(enKeyIconId, i);
        // A function that answers 0 has no icon of its own (a list element in a zoomed list):
        // the error image is kept for a key that is not answered at all.
        if (iconId.isValid() && iconId.toInt() == enPixNone)
            continue;
        const enPix_t icon = enPix_t(iconId.toInt());
        const enPixSize_t size = valueOf(enKeyIconSize, i).toInt();
        const QLuPixmap& pm = rGetPixmap(icon, size, enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent);
        // Half the pixmap's size is subtracted so that icons of different sizes share one centre
        // line. An icon 60 wide at centre 140 starts at 110.
        const QPoint pt(X0 - pm.width() / 2 + i * D, Y - pm.height() / 2);
        painter.drawPixmap(logger, qPrintable(QStringLiteral("Icon%1").arg(i)), pt, pm);
    }

    QPen pen(Qt::SolidLine);
    painter.setPenColorAndWidthKey(pen, enColorType_t(valueOf(enKeyTextColor, cNoSelector).toInt()), -1);
    // H was measured when the text font was set, before the title and icons were drawn.
    painter.drawText(logger, "FuncTxt", QRect(0, T, width() - 1, H), Qt::AlignHCenter,
                     valueOf(enKeyFunctionText, cNoSelector).toString());

    drawHelper(this, &painter, s_config.u8DrawHelper);
}
