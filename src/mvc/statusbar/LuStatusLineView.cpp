/*
 * Paints the status line and drives its repainting from a timer of its own. Each tick advances one
 * counter, from which both the blinking and the change between date and time are derived, so the
 * two need no further timers. doPaint keeps no results: it asks for the values anew each time and
 * lays out the right side with a cursor that moves left past each item drawn. The layout settings
 * are static and are read when the first view is constructed.
 */
#include "mvc/statusbar/LuStatusLineView.h"

#include <QSettings>
#include <QTime>

#include "mvc/statusbar/LuStatusBarKeys.h"
#include "qtx/LuPixHandler.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"
#include "util/LuSettings.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
// Filled by position, so the order must follow sStaticConfig_t: the first 7 is the left text
// margin, 16 the icon size, 19 the line height.
const QLuStatusLineView::sStaticConfig_t cDefaults = {7, 7, 2, 110, 73, 3, 16, 2, 1, 19, 0, 0};
enum : int { cTimerStopped = 0, cTimerRunning = 1 };
// Date and time are separate bits, so their sum 3 stands for both.
enum : int { cShowDate = 1, cShowTime = 2, cShowBoth = 3 };

// An icon of the line at the size of the setting, or at the nearest size the icon set has: the
// setting may ask for any size, the status symbols come in one.
const QLuPixmap& lineIcon(IconId_t id)
{
    const enPix_t pix = enPix_t(id);
    const enPixSize_t size = pGetPixHandler()->enNearestSize(pix, QLuStatusLineView::config().u8IconSize,
                                                             enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent);
    return rGetPixmap(pix, size, enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent);
}
}

QLuStatusLineView::sStaticConfig_t QLuStatusLineView::s_config = cDefaults;
bool QLuStatusLineView::s_boConfigRead = false;

QLuStatusLineView::QLuStatusLineView(QWidget* parent)
    : QLuBasicView(parent)
    , m_iTickCounter(0)
    , m_pUpdateTimer(new QLuTimer(QStringLiteral("StatusLineUpdate"), this))
{
    readSettingsOnce();
    connect(m_pUpdateTimer, &QLuTimer::timeout, this, &QLuStatusLineView::expiredTimer);
    m_pUpdateTimer->start(cTickMs);
}

QLuStatusLineView::~QLuStatusLineView()
{
    // The timer is also a child of this view; deleting it here takes it off the parent's list, so
    // it is not deleted twice.
    delete m_pUpdateTimer;
}

void QLuStatusLineView::readSettingsOnce()
{
    if (s_boConfigRead)
        return;
    // Guards the settings for all views of this class: a second view finds the flag set and uses
    // the values already there. A direct call of readSettings does not put the defaults back
    // first.
    s_boConfigRead = true;
    s_config = cDefaults;
    readSettings();
}

void QLuStatusLineView::readSettings()
{
    QSettings& s = *pGetIniSettings();
    sStaticConfig_t& c = s_config;
    // The group must be closed again at the end, or later reads through the same settings object
    // would carry its prefix.
    s.beginGroup(QStringLiteral("StatusLine"));
    readSetting(s, "u16TxtMarginLeft", c.u16TxtMarginLeft);
    readSetting(s, "u16TxtMarginRight", c.u16TxtMarginRight);
    readSetting(s, "u16TxtMarginBottom", c.u16TxtMarginBottom);
    readSetting(s, "u16IconMarginLeft", c.u16IconMarginLeft);
    readSetting(s, "u16IconMarginRight", c.u16IconMarginRight);
    readSetting(s, "u16IconMarginTop", c.u16IconMarginTop);
    readSetting(s, "u8IconSize", c.u8IconSize);
    readSetting(s, "u8IconInterspace", c.u8IconInterspace);
    readSetting(s, "u8LineWidth", c.u8LineWidth);
    readSetting(s, "u8LineHeight", c.u8LineHeight);
    readSetting(s, "u8LineTop", c.u8LineTop);
    readSetting(s, "u8DrawHelper", c.u8DrawHelper);
    s.endGroup();
}

enView_t QLuStatusLineView::enGetView() const
{
    return enViewStatusLine;
}

const char* QLuStatusLineView::pszGetViewName() const
{
    return "StatusLine";
}

bool QLuStatusLineView::boNeedsController() const
{
    return false;
}

int QLuStatusLineView::iPeriodTicks(int key) const
{
    QVariant v;
    // The narrowing comes before the test for 0, so a setting of 256 becomes 0 and then 1, while
    // 300 becomes 44.
    const u8_t ticks = u8_t(value(key, v, cNoSelector, true).toUInt());
    return ticks == 0 ? 1 : ticks;
}

int QLuStatusLineView::iBlinkTicks() const
{
    return iPeriodTicks(enSysKeyBlinkPeriod);
}

int QLuStatusLineView::iDateTimeTicks() const
{
    return iPeriodTicks(enSysKeyDateTimeInterval);
}

bool QLuStatusLineView::boBlinkOn() const
{
    // With a blink period of 5 ticks the counter values 0 to 4 are phase 0 and show nothing, 5 to
    // 9 are phase 1 and show the icon, and 10 starts again.
    return (m_iTickCounter / iBlinkTicks()) % 2 == 1;
}

// Requests a repaint only when a blink phase ends, so other changes, a new clock text among them,
// also wait for that tick. The counter restarts where both phases are even: with periods of 5 and
// 30 ticks at 300, which is 60 blink phases and 10 date/time phases. Testing for greater or equal
// also catches a period that was shortened while counting.
void QLuStatusLineView::expiredTimer()
{
    const int b = iBlinkTicks();
    ++m_iTickCounter;
    if (m_iTickCounter % b == 0)
        update();
    // A common multiple of both periods: blinking and alternation go on without a jump.
    if (m_iTickCounter >= 2 * b * iDateTimeTicks())
        m_iTickCounter = 0;
}

void QLuStatusLineView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, enLogModeVerbose);
    const sStaticConfig_t& c = s_config;
    const int s = u8_t(valueOf(enSysKeyStretchFactor, cNoSelector).toUInt());
    QLuPainter painter(logger, this);
    painter.fillBackgroundColor(logger, QRect(0, 0, width(), height()), enColorTypeBackground);
    QFont font;
    const int F = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize1);
    QPen pen(Qt::SolidLine);
    painter.setPenColor(pen, enColorTypeFocus);

    // The margins grow with the stretch factor: at height 40, factor 2 and a bottom margin of 2
    // this is 40 - 4 - 1 = 35. The text on both sides uses it as the top of its rectangle.
    const int yBase = height() - s * c.u16TxtMarginBottom - 1;
    const int xText = s * c.u16TxtMarginLeft - 1;
    const int gap = s * c.u8IconInterspace;
    const int iconY = s * c.u16IconMarginTop;
    const auto leftText = [&](const char* pszName, const QString& text) {
        painter.drawText(logger, pszName, QRect(xText, yBase, width() - xText, F), Qt::AlignLeft, text);
    };

    const int timerState = valueOf(enKeyTimerState, cNoSelector).toInt();
    if (timerState == cTimerStopped) {
        int m = (valueOf(enSysKeyDateInStatusLine, cNoSelector).toBool() ? cShowDate : 0)
            + (valueOf(enSysKeyTimeInStatusLine, cNoSelector).toBool() ? cShowTime : 0);
        // With both wanted, even intervals show the time and odd ones the date, beginning with the
        // time when the counter is 0.
        if (m == cShowBoth)
            m = (m_iTickCounter / iDateTimeTicks()) % 2 == 0 ? cShowTime : cShowDate;
        if (m == cShowDate)
            leftText("Date", valueOf(enSysKeyDateText, cNoSelector).toString());
        else if (m == cShowTime)
            leftText("Time", valueOf(enSysKeyTimeText, cNoSelector).toString());
    } else {
        leftText("Timer", valueOf(enKeyTimerTime, cNoSelector).toTime().toString(QStringLiteral("hh:mm:ss")));
        const QLuPixmap& icon = lineIcon(enPixStatusTimer);
        // A running timer shows its icon steadily; any other state but stopped lets it blink,
        // while the remaining time stays visible.
        if (timerState == cTimerRunning || boBlinkOn())
            painter.drawPixmap(logger, "TimerStatusIcon", QPoint(s * c.u16IconMarginRight, iconY), icon);
    }

    const int n = u8_t(valueOf(enStatusLineKeyActiveCount, cNoSelector).toUInt());
    if (n > 5)
        LU_LOG(enLogItemView, enLogModeWarning, QStringLiteral("Zu viele Statussymbole %1").arg(n));

    // From here on x is the left edge of what is already drawn. Each item subtracts its width, so
    // the order of the blocks below is the order on screen from right to left.
    int x = width() - s * c.u16TxtMarginRight;
    if (valueOf(enStatusLineKeyRtrShown, cNoSelector).toBool()) {
        if (valueOf(enRtrStatusKeyShowTemp, cNoSelector).toBool()) {
            painter.setPenColor(pen, enColorType_t(valueOf(enRtrStatusKeyTempColor, cNoSelector).toInt()));
            const QRect r = painter.drawText(logger, "Temp", QRect(0, yBase, x + 1, F), Qt::AlignRight,
                                             valueOf(enRtrStatusKeyTempText, cNoSelector).toString());
            x -= r.width();
        }
        // An icon of 0 means there is none; the mode then takes up no room, even if it is set to
        // be shown.
        const IconId_t modeIcon = IconId_t(valueOf(enRtrStatusKeyModeIcon, cNoSelector).toUInt());
        if (valueOf(enRtrStatusKeyShowMode, cNoSelector).toBool() && modeIcon != 0) {
            const QLuPixmap& icon = lineIcon(modeIcon);
            x -= icon.width() + gap;
            painter.drawPixmap(logger, "BetriebsartIcon", QPoint(x, iconY), icon);
        }
        if (valueOf(enRtrStatusKeyShowFan, cNoSelector).toBool()) {
            painter.setPenColor(pen, enColorTypeScheme);
            // Moves x by the width actually drawn plus a gap. An empty text returns early, so it
            // leaves no hole between its neighbours.
            const auto fanText = [&](const char* pszName, const QString& text) {
                if (text.isEmpty())
                    return;
                const QRect r = painter.drawText(logger, pszName, QRect(0, yBase, x, F), Qt::AlignRight, text);
                x -= r.width() + gap;
            };
            fanText("FanLevel", valueOf(enRtrStatusKeyFanLevelText, cNoSelector).toString());
            fanText("AutoFan", valueOf(enRtrStatusKeyAutoFanText, cNoSelector).toString());
            const IconId_t fanIcon = IconId_t(valueOf(enRtrStatusKeyFanIcon, cNoSelector).toUInt());
            if (fanIcon != 0) {
                // Fetched with size 0 instead of through lineIcon, so the icon size setting has no
                // effect on the fan icon.
                const QLuPixmap& icon =
                    rGetPixmap(enPix_t(fanIcon), 0, enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent);
                x -= icon.width() + gap;
                painter.drawPixmap(logger, "RTRIcon", QPoint(x, iconY), icon);
            }
        }
        // The separator appears only if symbols follow it. With a gap of 2 and x at 200, x goes to
        // 198 and then to 195, where the line is drawn.
        x -= gap;
        if (n != 0) {
            x -= gap + 1;
            painter.drawLine(logger, "Rtc", x, s * c.u8LineTop, s * c.u8LineWidth, s * c.u8LineHeight);
        }
    }

    // Index 0 is the head of the controller's active list and lands furthest right; entries past
    // the fifth are left out.
    for (int i = 0; i < qMin(n, 5); ++i) {
        const QLuPixmap& icon = lineIcon(IconId_t(valueOf(enStatusLineKeyActiveIcon, i).toUInt()));
        x -= icon.width() + gap;
        painter.drawPixmap(logger, "StatusIcon", QPoint(x, iconY), icon);
    }

    // Drawn last, so its coming and going while blinking moves no other icon.
    const IconId_t messageIcon = IconId_t(valueOf(enStatusLineKeyMessageIcon, cNoSelector).toUInt());
    if (messageIcon != 0 && boBlinkOn()) {
        const QLuPixmap& icon = lineIcon(messageIcon);
        x -= icon.width() + gap;
        painter.drawPixmap(logger, "StatusIcon", QPoint(x, iconY), icon);
    }

    drawHelper(this, &painter, c.u8DrawHelper);
}
