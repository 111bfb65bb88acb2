#include "mvc/dimm/LuMediaVolumeView.h"

#include "qtx/LuPixHandler.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
enum : int { cDirectionMinus = 1, cDirectionPlus = 2 };
// Distance of the marks from the middle at stretch factor 1.
enum : int { cMarkDistance = 100, cTextMargin = 10 };
}

QLuMediaVolumeView::QLuMediaVolumeView(QWidget* parent)
    : QLuDialogView(parent)
{ }

QLuMediaVolumeView::~QLuMediaVolumeView() = default;

enView_t QLuMediaVolumeView::enGetView() const
{
    return enViewMediaVolume;
}

const char* QLuMediaVolumeView::pszGetViewName() const
{
    return "MediaVolumeView";
}

void QLuMediaVolumeView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, enLogModeNormal);
    QLuPainter painter(logger, this);

    const int f = u8_t(valueOf(enSysKeyStretchFactor, cNoSelector).toUInt());
    const QLuPixmap& bg =
        rGetPixmap(enBitFocusBackground, 0, enPixAttributNoScroll, enPixAttributNone, enLayoutTypeCurrent);
    painter.drawPixmap(logger, "Bg", QPoint(0, 0), bg);

    drawTitleAndStatus(painter, logger);

    const QPoint middle(width() / 2, height() / 2);
    const QLuPixmap& slider =
        rGetPixmap(enBitSliderNoFeedback, 0, enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent);
    painter.drawPixmap(logger, "Slider", middle - QPoint(slider.width() / 2, slider.height() / 2), slider);

    const int direction = valueOf(enKeyDirection, cNoSelector).toInt();
    if (direction == cDirectionMinus || direction == cDirectionPlus) {
        const bool boPlus = direction == cDirectionPlus;
        const QLuPixmap& mark = rGetPixmap(boPlus ? enBitSliderNoFeedbackPlus : enBitSliderNoFeedbackMinus, 0,
                                           enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent);
        const QPoint centre = middle + QPoint((boPlus ? 1 : -1) * f * cMarkDistance, 0);
        painter.drawPixmap(logger, boPlus ? "Plus" : "Minus", centre - QPoint(mark.width() / 2, mark.height() / 2),
                           mark);
    }

    QFont font;
    const int S = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize3);
    QPen pen(Qt::SolidLine);
    painter.setPenColorAndWidthKey(pen, enColorType_t(valueOf(enKeyTextColor, cNoSelector).toInt()), -1);
    const QString text = valueOf(enKeyShowBottomText, cNoSelector).toBool()
        ? valueOf(enKeyBottomText, cNoSelector).toString()
        : tr("Zurück");
    const int margin = f * cTextMargin;
    painter.drawText(logger, "BottomTxt", QRect(margin, height() - margin - S, width() - 2 * margin, S),
                     Qt::AlignHCenter, text);
}
