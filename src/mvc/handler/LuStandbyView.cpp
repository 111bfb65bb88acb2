/*
 * Paints the standby picture in one of three modes and tells how often it has to be repainted. The
 * mode and the clock's measures are static settings, read once by the first constructor, and
 * doPaint() chooses the picture from them. The clock is drawn anew from the current time at each
 * paint, so it only moves if the caller repaints at the interval of iGetUpdateInterval().
 */
#include "mvc/handler/LuStandbyView.h"

#include <QLine>
#include <QSettings>
#include <QTime>

#include "qtx/LuPainter.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"

namespace {
enum : int { cStandbyView = 3, cClockUpdateMs = 1000, cSecondsWedgeRadius = 200 };
}

QLuStandbyView::sStaticConfig_t QLuStandbyView::s_sStaticConfig = {0, 0, 0, 0, 0, 0};
// Positional, in the field order of the header: clock mode, dot radius 7, hour hand 50 long and 7
// wide, minute hand 65 long and 4 wide.
const QLuStandbyView::sStaticConfig_t QLuStandbyView::s_sStaticConfigDefault = {
    enDisplayModeAnalogClock, 7, 50, 7, 65, 4};
bool QLuStandbyView::s_boConfigRead = false;

QLuStandbyView::QLuStandbyView(QWidget* parent)
    : QLuBackgroundView(parent, Qt::WindowFlags())
{
    readSettingsOnce();
}

QLuStandbyView::~QLuStandbyView() = default;

enView_t QLuStandbyView::enGetView() const
{
    return enView_t(cStandbyView);
}

const char* QLuStandbyView::pszGetViewName() const
{
    return "Standby";
}

int QLuStandbyView::iGetUpdateInterval()
{
    return s_sStaticConfig.u8DisplayMode == enDisplayModeAnalogClock ? cClockUpdateMs : 0;
}

void QLuStandbyView::readSettingsOnce()
{
    if (s_boConfigRead)
        return;
    s_boConfigRead = true;
    s_sStaticConfig = s_sStaticConfigDefault;
    readSettings();
}

void QLuStandbyView::readSettings()
{
    QSettings& s = *pGetIniSettings();
    sStaticConfig_t& c = s_sStaticConfig;
    s.beginGroup(QStringLiteral("StandbyView"));
    writeSettingComment(s, "u8DisplayMode", "2 = AnalogClock, 1 = Schachbrett, 0 = schwarz");
    readSetting(s, "u8DisplayMode", c.u8DisplayMode);
    // Groups nest, so the keys below lie under StandbyView/AnalogClock. The settings object is
    // shared: each beginGroup() needs its endGroup(), or later reads elsewhere would get a wrong
    // prefix.
    s.beginGroup(QStringLiteral("AnalogClock"));
    readSetting(s, "u16OriginRadius", c.u16OriginRadius);
    readSetting(s, "u16HourPointerLength", c.u16HourPointerLength);
    readSetting(s, "u16HourPointerWidth", c.u16HourPointerWidth);
    readSetting(s, "u16MinutePointerLength", c.u16MinutePointerLength);
    readSetting(s, "u16MinutePointerWidth", c.u16MinutePointerWidth);
    s.endGroup();
    s.endGroup();
}

void QLuStandbyView::doPaint()
{
    const u8_t mode = s_sStaticConfig.u8DisplayMode;
    // The clock asks for a repaint each second, so its records go to the extra verbose mode and do
    // not fill the normal log.
    QLuLogger logger(LU_POS, enLogItemView, mode == enDisplayModeAnalogClock ? enLogModeExtraVerbose : enLogModeNormal);
    QLuPainter painter(logger, this);
    switch (mode) {
    case enDisplayModeChessBoard:
        logger.addText(QStringLiteral("ChessBoard:"), ' ');
        painter.fillBackground(logger, geometry(), QBrush(Qt::black, Qt::Dense4Pattern));
        break;
    case enDisplayModeAnalogClock:
        logger.addText(QStringLiteral("AnalogClock:"), ' ');
        paintAnalogClock(painter, logger);
        break;
    // Takes 0 and also every value that is no known mode, such as 7 from the settings file.
    default:
        logger.addText(QStringLiteral("Normal:"), ' ');
        painter.fillBackgroundColor(logger, geometry(), enColorTypeStandby);
        break;
    }
}

void QLuStandbyView::paintAnalogClock(QLuPainter& painter, QLuLogger& logger)
{
    const sStaticConfig_t& c = s_sStaticConfig;
    const QRect area = geometry();
    const QPoint centre(area.width() / 2, area.height() / 2);
    painter.fillBackgroundColor(logger, area, enColorTypeBlack);

    QVariant v;
    // The time is taken once per paint, so all hands show the same moment.
    const QTime now = value(enSysKeyCurrentTime, v, cNoSelector, true).toTime();
    const int minute = now.minute();
    const int second = now.second();

    QPen pen(Qt::SolidLine);
    painter.setPenColorAndWidth(pen, c.u16MinutePointerWidth, enColorTypeWhite);
    // A minute is 360 / 60 = 6 degrees: minute 20 gives 120. Seconds are left out, so this hand
    // moves in whole-minute steps.
    painter.drawLineSegment(logger, "minPtr",
                            QLine(centre, clockHandEnd(centre, c.u16MinutePointerLength, minute * 6.0)));

    painter.setPenColorAndWidth(pen, c.u16HourPointerWidth, enColorTypeWhite);
    painter.drawLineSegment(logger, "hourPtr",
                            QLine(centre, clockHandEnd(centre, c.u16HourPointerLength, clockHourAngle(now))));

    painter.setBrushColor(enColorTypeWhite);
    painter.setPenColorAndWidth(pen, 1, enColorTypeWhite);
    // The wedge is one second wide, 3 degrees to either side of its mark: second 10 spans 57 to 63
    // degrees, second 0 spans -3 to 3. In a 320 by 240 area a corner lies exactly 200 from the
    // centre (160, 120).
    const QPoint wedge[3] = {centre, clockHandEnd(centre, cSecondsWedgeRadius, second * 6.0 - 3.0),
                             clockHandEnd(centre, cSecondsWedgeRadius, second * 6.0 + 3.0)};
    painter.drawPolygon(logger, wedge, 3);

    // The dot over the centre blinks with the seconds.
    if (second % 2) {
        // Drawn last, or the white hands and wedge would cover it. A radius of 7 gives a square of
        // 14 by 14 about the centre.
        const int r = c.u16OriginRadius;
        painter.setPenColorAndWidth(pen, 1, enColorTypeBlack);
        painter.setBrushColor(enColorTypeBlack);
        painter.drawEllipse(logger, QRect(centre.x() - r, centre.y() - r, 2 * r, 2 * r));
    }
}
