/*
 * Paints two clocks, one with hands and one as text, each from values asked for at the moment of
 * painting. The configured sizes sit in one static struct per class, filled at the latest by the
 * first constructor and shared by the instances. The analog view answers its hand sizes as value
 * keys, scaled by the stretch factor, and takes the hour and minute lengths back through those
 * keys when it paints. The digital view makes its font smaller step by step until the text fits
 * between the margins.
 */
#include "mvc/system/LuScreenSaverClockViews.h"

#include <QLine>
#include <QTime>

#include <iterator>

#include "mvc/view/LuViewSettings.h"
#include "qtx/LuPixHandler.h"
#include "util/LuLog.h"

namespace {

using AnalogConfig = QLuScreenSaverAnalogClockView::sStaticConfig_t;

// The row order matters: doValue picks the row by key minus enKeyHourPointerLength, so a row moved
// or inserted without the same change in enKey_t would answer the wrong field.
const sViewSettingKey_t<AnalogConfig, u16_t> s_analogKeys[] = {
    {"hourPointerLength", &AnalogConfig::u16HourPointerLength, 50},
    {"hourPointerWidth", &AnalogConfig::u16HourPointerWidth, 7},
    {"minutePointerLength", &AnalogConfig::u16MinutePointerLength, 60},
    {"minutePointerWidth", &AnalogConfig::u16MinutePointerWidth, 5},
    {"secondPointerLength", &AnalogConfig::u16SecondPointerLength, 70},
    {"secondPointerWidth", &AnalogConfig::u16SecondPointerWidth, 3},
};

int iStretchOf(const QLuBasicView& view)
{
    QVariant v;
    // A factor that cannot be converted counts as 0, and the sizes and margins multiplied by it
    // become 0 too.
    return view.value(enSysKeyStretchFactor, v, cNoSelector, true).toInt();
}

// One hand from the centre, in the clock colour and the pen width of the view's key.
void drawHand(QLuPainter& painter, QLuLogger& logger, const char* pszName, const QPoint& centre, int iLength,
              double dDegrees, int iWidthKey)
{
    QPen pen(Qt::SolidLine);
    painter.setPenColorAndWidthKey(pen, enColorTypeAnalogClock, iWidthKey);
    painter.drawLineSegment(logger, pszName, QLine(centre, clockHandEnd(centre, iLength, dDegrees)));
}

} // namespace

// ------------------------------------------------------------------ analog clock

QLuScreenSaverAnalogClockView::sStaticConfig_t QLuScreenSaverAnalogClockView::s_config;
bool QLuScreenSaverAnalogClockView::s_boConfigRead = false;

QLuScreenSaverAnalogClockView::QLuScreenSaverAnalogClockView(QWidget* parent)
    : QLuBasicView(parent)
{
    readSettingsOnce();
}

QLuScreenSaverAnalogClockView::~QLuScreenSaverAnalogClockView() = default;

void QLuScreenSaverAnalogClockView::readSettingsOnce()
{
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_analogKeys);
}

void QLuScreenSaverAnalogClockView::readSettings()
{
    readViewSettings("AnalogClock", s_config, s_analogKeys);
}

enView_t QLuScreenSaverAnalogClockView::enGetView() const
{
    return enViewScreenSaverAnalogClock;
}

QVariant& QLuScreenSaverAnalogClockView::doValue(int key, QVariant& result, Selector_t) const
{
    // Keys 15501 to 15506 in the order of the group's table.
    const int index = key - enKeyHourPointerLength;
    // A foreign key leaves the result untouched, which is how doValueChain sees that it has to ask
    // the base class.
    if (index < 0 || index >= int(std::size(s_analogKeys)))
        return result;
    // A configured length of 60 at stretch factor 2 is answered as 120.
    result = iStretchOf(*this) * int(s_config.*s_analogKeys[index].pField);
    return result;
}

QVariant& QLuScreenSaverAnalogClockView::doValueChain(int key, QVariant& result, Selector_t sel) const
{
    // The own keys come first. The variant must arrive invalid, since a value left in it from an
    // earlier query would pass for an answer and the base class would not be asked.
    QLuScreenSaverAnalogClockView::doValue(key, result, sel);
    if (!result.isValid())
        QLuBasicView::doValueChain(key, result, sel);
    return result;
}

const char* QLuScreenSaverAnalogClockView::pszGetViewName() const
{
    return "AnalogClockView";
}

void QLuScreenSaverAnalogClockView::doPaint()
{
    // Repainted every second while it is shown.
    QLuLogger logger(LU_POS, enLogItemView, enLogModeExtraVerbose);
    QLuPainter painter(logger, this);
    painter.fillBackgroundColor(logger, rect(), enColorTypeBackground);
    painter.drawPixmap(logger, "Bg", QPoint(0, 0),
                       rGetPixmap(enBitScreensaverClock, 0, enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent));
    // Switched on after the face is drawn, in time for the slanted lines of the hands.
    painter.setRenderHint(QPainter::Antialiasing, true);

    // One reading serves all hands, so they cannot show different moments when the second changes
    // during the paint. Each second or minute is 6 degrees: 15 gives 90.
    const QTime now = valueOf(enSysKeyCurrentTime, cNoSelector).toTime();
    const QPoint centre(width() / 2, height() / 2);
    // The second hand keeps its configured length at every stretch factor; only its width grows.
    if (valueOf(enSysKeyAnalogClockWithSeconds, cNoSelector).toBool())
        drawHand(painter, logger, "secPtr", centre, s_config.u16SecondPointerLength, now.second() * 6.0,
                 enKeySecondPointerWidth);
    // The minute hand ignores the seconds and so jumps once a minute. The hour hand is drawn last
    // and covers the others where they meet.
    drawHand(painter, logger, "minPtr", centre, valueOf(enKeyMinutePointerLength, cNoSelector).toInt(),
             now.minute() * 6.0, enKeyMinutePointerWidth);
    drawHand(painter, logger, "hourPtr", centre, valueOf(enKeyHourPointerLength, cNoSelector).toInt(),
             clockHourAngle(now), enKeyHourPointerWidth);
}

// ------------------------------------------------------------------ digital clock

QLuScreenSaverDigitalClockView::sStaticConfig_t QLuScreenSaverDigitalClockView::s_config;
bool QLuScreenSaverDigitalClockView::s_boConfigRead = false;

QLuScreenSaverDigitalClockView::QLuScreenSaverDigitalClockView(QWidget* parent)
    : QLuBasicView(parent)
{
    readSettingsOnce();
}

QLuScreenSaverDigitalClockView::~QLuScreenSaverDigitalClockView() = default;

void QLuScreenSaverDigitalClockView::readSettingsOnce()
{
    if (s_boConfigRead)
        return;
    s_boConfigRead = true;
    // The defaults go in before readSettings, which works on the same fields; in the other order
    // they would overwrite what was read.
    s_config = sStaticConfig_t{QStringLiteral("FreeSans"), 3, 3};
    readSettings();
}

void QLuScreenSaverDigitalClockView::readSettings()
{
    QSettings& s = *pGetIniSettings();
    sStaticConfig_t& c = s_config;
    // Each beginGroup needs its endGroup: a return in between would leave the group prefix on the
    // settings object for its next user.
    s.beginGroup(QStringLiteral("DigitalClock"));
    readSetting(s, "strDigitalClockFont", c.strDigitalClockFont);
    writeSettingComment(s, "strDigitalClockFont", "if empty: system default used");
    // This key and the next get a comment but are not read here; the text tells the reader of the
    // file where the values are set.
    writeSettingComment(s, "seconds-display", "see section: SystemModel, key: ScreenSaver-u8DigitalClockWithSeconds");
    writeSettingComment(s, "maxDigitalClockFontSize",
                        "see section: SystemModel, key: FontSettings-FontSizeSets-*-FontSize-4-u8Size");
    readSetting(s, "u8MarginLeft", c.u8MarginLeft);
    readSetting(s, "u8MarginRight", c.u8MarginRight);
    s.endGroup();
}

enView_t QLuScreenSaverDigitalClockView::enGetView() const
{
    return enViewScreenSaverDigitalClock;
}

const char* QLuScreenSaverDigitalClockView::pszGetViewName() const
{
    return "DigitalClockView";
}

void QLuScreenSaverDigitalClockView::doPaint()
{
    // Repainted every second or every minute while it is shown.
    QLuLogger logger(LU_POS, enLogItemView, enLogModeExtraVerbose);
    QLuPainter painter(logger, this);
    const sStaticConfig_t& c = s_config;
    const int w = width();
    const int h = height();
    const bool withSeconds = valueOf(enSysKeyDigitalClockWithSeconds, cNoSelector).toBool();
    painter.fillBackgroundColor(logger, rect(), enColorTypeBackground);

    QFont font(c.strDigitalClockFont.isEmpty() ? valueOf(enSysKeyFont, cNoSelector).toString() : c.strDigitalClockFont);
    // The search for a fitting size starts at the fourth font size and goes down from there.
    int size = painter.setFontFromKey(font, enSysKeyFontSize4);
    const int smallest = valueOf(enSysKeyFontSize3, cNoSelector).toInt();
    QPen pen(Qt::SolidLine);
    painter.setPenColorAndWidthKey(pen, enColorTypeDigitalClock, -1);
    const QString text =
        valueOf(withSeconds ? enSysKeyTimeTextWithSeconds : enSysKeyTimeTextNoWeekday, cNoSelector).toString();

    // The left margin counts on the right as well: with margins 10 and 0 the text is centred
    // between 10 and w - 10.
    const int stretch = iStretchOf(*this);
    // With both margins 3, stretch factor 1 and a width of 320, left is 3 and right is 314. QRect
    // counts both corner pixels, so the box is 312 wide.
    const int left = stretch * c.u8MarginLeft;
    const int right = w - left - stretch * c.u8MarginRight;
    QRect box(QPoint(left, h / 2 - size / 2), QPoint(right, h / 2 + size / 2));
    // Down to one pixel below the third font size at most; what is still too wide then is
    // shortened by the painter. Qt takes no pixel size below 1.
    while (painter.textRect(box, Qt::AlignHCenter, text).width() > box.width() && size > 1) {
        // The size handed back is the one the next round measures and the one that places the text
        // below.
        size = painter.setFontPixelSize(font, size - 1);
        // Tested after the new size is set: with a third font size of 20, text too wide at 20 is
        // set to 19 and the loop ends without measuring again.
        if (size < smallest)
            break;
    }
    // The baseline a third of the size below the middle puts the digits about centred on it.
    box.moveTop(h / 2 + size / 3);
    // The move kept the box's width and height. With a height of 240 and a final size of 60 its
    // top is now at 120 + 20 = 140.
    painter.drawText(logger, "Msg", box, Qt::AlignHCenter, text);
}
