/*
 * Answers and sets the system model's values by numeric key. doValue tries key ranges such as
 * weekday names and font sizes first and single keys in a switch after that; texts with the
 * current time are formatted anew for each request. doSetVal offers a key to three setters in
 * turn: settings written to persistent storage, backlight values, and the remaining state of the
 * model. The format index and the format string derived from it are kept in step by the two apply
 * methods, which initConfig uses as well.
 */
#include "mvc/system/LuSystemModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include "mvc/handler/LuModelHandler.h"
#include "mvc/msg/LuMessageMVC.h"
#include "util/LuClock.h"
#include "util/LuLocaleFormat.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"
#include "util/LuValueKeys.h"

namespace {
// Colour types 30 to 46: the toolkit's predefined colours.
const Qt::GlobalColor s_aFixedColors[] = {Qt::white,     Qt::black,       Qt::red,      Qt::darkRed,    Qt::green,
                                          Qt::darkGreen, Qt::blue,        Qt::darkBlue, Qt::cyan,       Qt::darkCyan,
                                          Qt::magenta,   Qt::darkMagenta, Qt::yellow,   Qt::darkYellow, Qt::gray,
                                          Qt::darkGray,  Qt::lightGray};
// Subtracted from the colour type to index s_aFixedColors: 30 gives entry 0 and 46 gives entry 16,
// the last one. The table and cPressedOrFocusColor have to change together.
const int cFirstFixedColor = 30;
const int cPressedOrFocusColor = 47;
// 1 January 2007 was a Monday.
const QDate s_firstMonday(2007, 1, 1);
}

// Removes the weekday along with the blank next to it: "ddd hh:mm" and "hh:mm ddd" both become
// "hh:mm". The variants with a blank go first, because the bare "ddd" would leave them nothing to
// match. simplified() then trims the ends and turns runs of blanks into one.
QString QLuSystemModel::strRemoveWeekday(const QString& format)
{
    QString result = format;
    result.remove(QStringLiteral("ddd "));
    result.remove(QStringLiteral(" ddd"));
    result.remove(QStringLiteral("ddd"));
    return result.simplified();
}

// Formats with the locale of the model's current language, so weekday and month names follow
// enSysKeyLanguage.
QString QLuSystemModel::strNow(const QString& format) const
{
    return LocaleDateTimeToString(QLocale(m_sI18N.strCurLang), LuClock::currentDateTime(), format);
}

// Reads the file anew on each request. A file that does not exist or cannot be opened gives the
// notAvailable text, while an empty file gives an empty string. The content is returned as it
// stands, line ends included; the parameter what only labels the log record.
QString QLuSystemModel::strReadDeviceFile(const QString& path, const char* what, const QString& notAvailable)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return notAvailable;
    const QByteArray content = file.readAll();
    file.close();
    LU_LOG(enLogItemAppl, enLogModeExtraVerbose,
           QLuString(QStringLiteral("%1: %2 Laenge: %3, dump %4")
                         .arg(QLatin1String(what), QString::fromUtf8(content))
                         .arg(content.size()))
               .argHexBytes(content, content.size()));
    return QString::fromUtf8(content);
}

// Maps a colour type to a colour. Types below cColorTypeCount come from the active layout, further
// ones up to 16 fall back to its colour 0, 17 to 23 are scheme colours, 24 to 29 helpers, 30 to 46
// fixed colours, and 47 is the focus colour. For instance, 19 reads SchemeColors[2] and 25 reads
// ColorHelper2. The tests run in rising order, so each branch relies on the ones before it for its
// lower bound.
QVariant& QLuSystemModel::colorValue(QVariant& v, Selector_t sel) const
{
    const sStaticConfig_t& c = s_sStaticConfig;
    const QColor* const pLayout = c.Colors[m_u8Layout];
    QColor colour;
    // Outside the range v stays as the caller passed it, so a fresh variant remains invalid.
    if (sel < 0 || sel > cPressedOrFocusColor)
        return v;
    if (sel < cColorTypeCount)
        colour = pLayout[sel];
    else if (sel <= 16)
        colour = pLayout[0];
    else if (sel <= 23)
        colour = c.SchemeColors[sel - 17];
    else if (sel <= 29) {
        // The order has to follow the colour types: 24 is ColorHelper1 and 29 is ColorStandby.
        const QColor* const helpers[] = {&c.ColorHelper1, &c.ColorHelper2, &c.ColorHelper3,
                                         &c.ColorHelper4, &c.ColorHelper5, &c.ColorStandby};
        colour = *helpers[sel - 24];
    } else if (sel < cPressedOrFocusColor)
        colour = QColor(s_aFixedColors[sel - cFirstFixedColor]);
    else
        // The handler does not report a held key yet: the focus colour stands.
        colour = pLayout[3];
    // name() gives the form "#rrggbb", so an alpha part is not passed on.
    v = colour.name();
    return v;
}

// Fills v and returns the same reference. An unknown key leaves v untouched apart from a log
// record, so a caller can recognise that case only if it passes in a fresh variant.
QVariant& QLuSystemModel::doValue(int key, QVariant& v, Selector_t sel) const
{
    const sStaticConfig_t& c = s_sStaticConfig;
    const sPersistentConfig_t& p = m_sPersistentConfig;
    // Offset 0 is Monday: enSysKeyWeekdayName + 2 leads to 3 January 2007, a Wednesday, whose long
    // name is given in the current language.
    if (key >= enSysKeyWeekdayName && key < enSysKeyWeekdayName + 7) {
        v = QLocale(m_sI18N.strCurLang)
                .toString(s_firstMonday.addDays(key - enSysKeyWeekdayName), QStringLiteral("dddd"));
        return v;
    }
    if (key >= enSysKeyWeekdayShortName && key < enSysKeyWeekdayShortName + 7) {
        v = QLocale(m_sI18N.strCurLang)
                .toString(s_firstMonday.addDays(key - enSysKeyWeekdayShortName), QStringLiteral("ddd"));
        return v;
    }
    // The keys of this block run parallel to m_au16StandardGuiIds, so the offset within the block
    // is the array index.
    if (key >= enSysKeyPrimaryModelGuiId && key < enSysKeyPrimaryModelGuiId + cStandardGuiIdCount) {
        v = QVariant::fromValue<ushort>(m_au16StandardGuiIds[key - enSysKeyPrimaryModelGuiId]);
        return v;
    }
    // The offset of the key picks the size from the active font set, so the four keys must stay
    // consecutive. A size of 12 with stretch factor 2 gives 24.
    if (key >= enSysKeyFontSize1 && key <= enSysKeyFontSize4) {
        v = int(c.u8StretchFactor) * int(c.FontSizeSets[c.u8FontSizeSet][key - enSysKeyFontSize1]);
        return v;
    }
    switch (key) {
    case enKeyTitle:
    case enKeyOwnTitle:
        v = tr("SYSTEM");
        break;
    case enKeyOperationMode:
        v = 0;
        break;
    case enSysKeyLayout:
        v = QVariant::fromValue<uchar>(m_u8Layout);
        break;
    case enSysKeyColor:
        colorValue(v, sel);
        break;
    case enSysKeyAbbrevMark:
        v = tr("..", "Kennzeichnung der Abkuerzung eines Textes");
        break;
    case enSysKeyDialogMark:
        v = tr("...", "Kennzeichnung eines Dialog-Aufrufs");
        break;
    case enSysKeyFont:
        v = c.strFont;
        break;
    case enSysKeyStretchFactor:
        v = QVariant::fromValue<uchar>(c.u8StretchFactor);
        break;
    case enSysKeySdCardPath:
        v = strGetAbsolutePath(m_strSdCardPath);
        break;
    case enSysKeyPidPath:
        v = strGetAbsolutePath(m_strPidPath);
        break;
    case enSysKeySerialNumber:
        v = strReadDeviceFile(c.strSerialNumberFile, "Seriennummer",
                              tr("not available", "Serial number not available"));
        break;
    case enSysKeyHardwareRevision:
        v = strReadDeviceFile(c.strHardwareRevFile, "HardwareRevision",
                              tr("not available", "Hardware revision not available"));
        break;
    case enSysKeyFirmwareVersion:
        v = strReadDeviceFile(c.strFirmwareVerFile, "Firmware Version",
                              tr("not available", "Firmware version not available"));
        break;
    case enSysKeyPicturePath:
        v = strGetAbsolutePath(p.strPicturePath);
        break;
    case enSysKeySinglePicPath:
        v = strGetAbsolutePath(c.strSinglePicPath);
        break;
    case enSysKeySinglePicName:
        v = c.strSinglePicName;
        break;
    case enSysKeySlideTime:
        v = int(p.i32ScreenSaverSlideTime);
        break;
    case enSysKeyStandbyDelay:
        v = int(p.i32StandbyDelay);
        break;
    case enSysKeyScreenSaverMode:
        v = int(p.enScreenSaverMode);
        break;
    case enSysKeyAnalogClockWithSeconds:
        v = p.boAnalogClockWithSeconds;
        break;
    case enSysKeyDigitalClockWithSeconds:
        // 0 means no seconds, 1 follows the analog clock's setting, and other values mean seconds
        // in any case.
        v = c.u8DigitalClockWithSeconds == 0   ? false
            : c.u8DigitalClockWithSeconds == 1 ? p.boAnalogClockWithSeconds
                                               : true;
        break;
    case enSysKeyUseDithering:
        v = m_boUseDithering;
        break;
    case enSysKeyClipColor565:
        v = m_boDoClipColor565;
        break;
    case enSysKeyScreenSaverDelay:
        v = int(p.i32ScreenSaverDelay);
        break;
    case enSysKeyAuthorisationTimeout:
        v = uint(m_u32AuthorisationTimeout);
        break;
    case enSysKeyMenuLongPressDuration:
        v = QVariant::fromValue<ushort>(m_u16MenuLongPressDuration);
        break;
    case enSysKeyKnobLongPressDuration:
        // With the long press switched off the largest int is answered, a duration that no real
        // press reaches.
        v = m_boKnobLongPressActive ? int(m_i32KnobLongPressDuration) : 2147483647;
        break;
    case enSysKeyMsgMinDisplayTime:
        v = QVariant::fromValue<ushort>(c.u16MsgMinDisplayTime);
        break;
    case enSysKeyCleaningTime:
        v = uint(m_u32CleaningTime);
        break;
    case enSysKeySoundOn:
        v = p.boSoundOn;
        break;
    case enSysKeyScreenSaverActive:
        // Tells whether a screen saver is configured, not whether one is on screen right now.
        v = p.enScreenSaverMode != enScreenSaverModeNone;
        break;
    case enSysKeyLanguage:
        v = m_sI18N.strCurLang;
        break;
    case enSysKeySysLanguage:
        v = m_sI18N.strSysLang;
        break;
    case enSysKeyLanguageList:
        v = m_sI18N.strListLang;
        break;
    case enSysKeyTranslationPath:
        v = strGetAbsolutePath(m_sI18N.strTranslationPath);
        break;
    case enSysKeyCurrentTime:
        v = LuClock::currentDateTime().time();
        break;
    case enSysKeyCurrentDate:
        v = LuClock::currentDateTime().date();
        break;
    case enSysKeyCurrentDateTime:
        v = LuClock::currentDateTime();
        break;
    case enSysKeyTimeFormatIdx:
        v = uint(p.u8TimeFormatIdx);
        break;
    case enSysKeyDateFormatIdx:
        v = uint(p.u8DateFormatIdx);
        break;
    case enSysKeyTimeFormatList:
        v = c.strTimeFormatList;
        break;
    case enSysKeyDateFormatList:
        v = c.strDateFormatList;
        break;
    case enSysKeyTimeFormat:
        v = m_strTimeFormat;
        break;
    case enSysKeyDateFormat:
        v = m_strDateFormat;
        break;
    case enSysKeyMsgDateTimeFormat:
        // Both formats go in with one arg() call, so the text put in for %1 is not itself searched
        // for %2. The pattern is translatable, which lets a language change order and separator.
        v = tr("%1, %2", "Messages-Date-Time-Format: Datum, Zeit").arg(m_strDateFormat, m_strTimeFormat);
        break;
    case enSysKeyTimeFormatNoWeekday:
        v = strRemoveWeekday(m_strTimeFormat);
        break;
    case enSysKeyMsgDateTimeFormatNoWeekday:
        v = tr("%1, %2", "Messages-Date-Time-Format ohne Wochentag: Datum, Zeit")
                .arg(strRemoveWeekday(m_strDateFormat), strRemoveWeekday(m_strTimeFormat));
        break;
    case enSysKeyDateInStatusLine:
        v = m_boDateInStatusLine;
        break;
    case enSysKeyTimeInStatusLine:
        v = m_boTimeInStatusLine;
        break;
    case enSysKeyTimeText:
        v = strNow(m_strTimeFormat);
        break;
    case enSysKeyDateText:
        v = strNow(m_strDateFormat);
        break;
    case enSysKeyMsgDateTimeText: {
        // The combined format is fetched from this same method and filled in by a single strNow()
        // call, so date and time come from one reading of the clock.
        QVariant format;
        v = strNow(doValue(enSysKeyMsgDateTimeFormat, format, cNoSelector).toString());
        break;
    }
    case enSysKeyTimeTextWithSeconds:
        // The weekday is cut first, then the seconds are put behind the minutes: "ddd hh:mm"
        // becomes "hh:mm:ss". A format without ":mm" stays without seconds.
        v = strNow(strRemoveWeekday(m_strTimeFormat).replace(QStringLiteral(":mm"), QStringLiteral(":mm:ss")));
        break;
    case enSysKeyTimeTextNoWeekday:
        v = strNow(strRemoveWeekday(m_strTimeFormat));
        break;
    case enSysKeyTimeZone:
        v = m_fTimeZone;
        break;
    case enSysKeyLongitude:
        v = m_fLongitudeDegree;
        break;
    case enSysKeyLatitude:
        v = m_fLatitudeDegree;
        break;
    case enSysKeySummerTime:
        v = p.boSummerTime;
        break;
    case enSysKeyDateTimeMode:
        v = QVariant::fromValue<uchar>(m_u8DateTimeMode);
        break;
    case enSysKeyTwelveHourClock:
        // Derived from the format in use, where Qt marks the twelve-hour clock with "ap" or "AP";
        // there is no separate flag to keep in step.
        v = m_strTimeFormat.contains(QLatin1String("ap"), Qt::CaseInsensitive);
        break;
    case enSysKeyDateTimeInterval:
        v = QVariant::fromValue<uchar>(m_u8DateTimeInterval100ms);
        break;
    case enSysKeyBlinkPeriod:
        v = QVariant::fromValue<uchar>(m_u8BlinkPeriod100ms);
        break;
    case enSysKeyDateTimeOneDpt:
        v = m_boDateTimeOneDpt;
        break;
    case enSysKeyDateTimeNoSend:
        v = m_boDateTimeNoSend;
        break;
    case enSysKeyBacklightDay:
        v = uint(p.u8BacklightValueDay);
        break;
    case enSysKeyBacklightNight:
        v = uint(p.u8BacklightValueNight);
        break;
    case enSysKeyBacklightMin:
        v = uint(m_u8BacklightValueMin);
        break;
    case enSysKeyBacklightDayMode:
        v = m_boBacklightIsDayMode;
        break;
    case enSysKeyPowerSave:
        v = m_boPowerSave;
        break;
    case enSysKeyBacklightOn:
        v = m_boBacklightIsOn;
        break;
    case enSysKeyBacklightOnDelay:
        v = c.iBacklightOnDelay;
        break;
    default:
        // Set-only keys (the PIN among them) land here too: their value is never answered.
        LU_LOG(enLogItemDevError, enLogModeError, QStringLiteral("DEV_ERROR: wrong sys key %1").arg(key));
        break;
    }
    return v;
}

// The first setter that knows the key ends the chain, because || stops at true. A key that none of
// them knows gives false.
bool QLuSystemModel::doSetVal(int key, const QVariant& v, Selector_t sel)
{
    return setPersistentVal(key, v, sel) || setBacklightVal(key, v) || setOwnVal(key, v, sel);
}

// An index outside the list is refused and the old format stays, so that index and string still
// match. The weekday is cut here when m_boWithWeekday is off; a later change of that flag shows
// only once a format is applied again.
void QLuSystemModel::applyTimeFormatIdx(int idx)
{
    const QStringList& list = s_sStaticConfig.strTimeFormatList;
    if (idx < 0 || idx >= list.size())
        return;
    m_sPersistentConfig.u8TimeFormatIdx = u8_t(idx);
    m_strTimeFormat = m_boWithWeekday ? list.at(idx) : strRemoveWeekday(list.at(idx));
}

// Here a wrong index falls back to format 0. list.value() gives an empty string even for an empty
// list, where at() must not be called.
void QLuSystemModel::applyDateFormatIdx(int idx)
{
    const QStringList& list = s_sStaticConfig.strDateFormatList;
    if (idx < 0 || idx >= list.size())
        idx = 0;
    m_sPersistentConfig.u8DateFormatIdx = u8_t(idx);
    m_strDateFormat = list.value(idx);
}

// Handles the keys kept in m_sPersistentConfig, apart from the backlight values. A key it knows
// reaches the write at the end even if the value is unchanged or a time format index was refused.
// An unknown key returns before that, so that doSetVal can ask the next setter.
bool QLuSystemModel::setPersistentVal(int key, const QVariant& v, Selector_t)
{
    sPersistentConfig_t& p = m_sPersistentConfig;
    switch (key) {
    case enSysKeyPicturePath:
        p.strPicturePath = v.toString();
        break;
    case enSysKeySlideTime:
        p.i32ScreenSaverSlideTime = v.toInt();
        break;
    case enSysKeyStandbyDelay:
        // Same lower limit as in initConfig: 2000 ms is stored as 5000.
        p.i32StandbyDelay = qMax(v.toInt(), 5000);
        break;
    case enSysKeyScreenSaverMode:
        p.enScreenSaverMode = enScreenSaverMode_t(v.toInt());
        // The first picture is ready when the screen saver starts.
        if (p.enScreenSaverMode == enScreenSaverModeSinglePic || p.enScreenSaverMode == enScreenSaverModeSlideShow)
            m_Controller.nextFile();
        break;
    case enSysKeyAnalogClockWithSeconds:
        p.boAnalogClockWithSeconds = v.toBool();
        break;
    case enSysKeyScreenSaverDelay:
        p.i32ScreenSaverDelay = qMax(v.toInt(), 5000);
        break;
    case enSysKeySoundOn:
        p.boSoundOn = v.toBool();
        if (!p.boSoundOn)
            stopSound();
        break;
    case enSysKeyTimeFormatIdx:
        applyTimeFormatIdx(v.toInt());
        break;
    case enSysKeyDateFormatIdx:
        applyDateFormatIdx(v.toInt());
        break;
    case enSysKeySummerTime:
        // The comparison only keeps unchanged values out of the log; the settings are written
        // either way.
        if (p.boSummerTime != v.toBool()) {
            p.boSummerTime = v.toBool();
            LU_LOG(enLogItemTime, enLogModeSpare,
                   QStringLiteral("Set boSummerTime to %1")
                       .arg(p.boSummerTime ? QStringLiteral("true") : QStringLiteral("false")));
        }
        break;
    default:
        return false;
    }
    if (QLuModelHandler* pHandler = pGetModelHandler())
        pHandler->writePersistentSettings(this);
    return true;
}

// Stores the new value first and calls updateBacklight() afterwards, so that the change can take
// effect at once. Switching the backlight flag is the exception and returns earlier.
bool QLuSystemModel::setBacklightVal(int key, const QVariant& v)
{
    switch (key) {
    case enSysKeyBacklightDay:
        m_sPersistentConfig.u8BacklightValueDay = u8_t(v.toUInt());
        break;
    case enSysKeyBacklightNight:
        m_sPersistentConfig.u8BacklightValueNight = u8_t(v.toUInt());
        break;
    case enSysKeyBacklightMin:
        m_u8BacklightValueMin = u8_t(v.toUInt());
        break;
    case enSysKeyBacklightDayMode:
        m_boBacklightIsDayMode = v.toBool();
        // Emitted on each set, changed or not, unlike the backlight signal below.
        emit sigOnChangeDptDayNight(m_boBacklightIsDayMode);
        break;
    case enSysKeyPowerSave:
        m_boPowerSave = v.toBool();
        break;
    case enSysKeyBacklightOn:
        // Only a real change is signalled; setting the same value again has no effect.
        if (m_boBacklightIsOn != v.toBool()) {
            m_boBacklightIsOn = v.toBool();
            emit sigOnChangeDptBacklight(m_boBacklightIsOn);
        }
        return true;
    default:
        return false;
    }
    updateBacklight();
    // The user's day and night values must survive a restart even when nothing else is written.
    if (key == enSysKeyBacklightDay || key == enSysKeyBacklightNight) {
        if (QLuModelHandler* pHandler = pGetModelHandler())
            pHandler->writePersistentSettings(this);
    }
    return true;
}

// Last setter in the chain. Its values are not written to the persistent settings here, and a key
// it does not know makes doSetVal return false.
bool QLuSystemModel::setOwnVal(int key, const QVariant& v, Selector_t sel)
{
    switch (key) {
    case enSysKeyLayout:
        setLayout(u8_t(v.toUInt()));
        break;
    case enSysKeyKnobLongPressActive:
        m_boKnobLongPressActive = v.toBool();
        break;
    case enSysKeyKnobLongPressDuration:
        m_i32KnobLongPressDuration = v.toInt();
        break;
    case enSysKeyCleaningTime:
        m_u32CleaningTime = v.toUInt();
        // The next cleaning message shows for the new time.
        if (QLuModelHandler* pHandler = pGetModelHandler())
            if (QLuMessageDefModel* pClean = pHandler->pGetMessageDefModel(QLuMsg::enMsgTypeClean))
                pClean->setVal(QLuMsg::enMsgKeyMinDisplayTime, v, cNoSelector, true);
        break;
    case enSysKeyPinCode:
        m_u16PinCode = u16_t(v.toUInt());
        break;
    case enSysKeyLanguage:
        m_sI18N.strCurLang = v.toString();
        // Selector 0 only records the language, other selectors install it too. The system
        // controller passes 1 when it takes the focus.
        if (sel != 0)
            installLanguage(m_sI18N.strCurLang);
        break;
    case enSysKeySysLanguage:
        m_sI18N.strSysLang = v.toString();
        // Unless the selector is 0, the system language also replaces the current one.
        if (sel != 0) {
            m_sI18N.strCurLang = m_sI18N.strSysLang;
            installLanguage(m_sI18N.strCurLang);
        }
        break;
    case enSysKeyTimeFormat:
        // Sets the string directly and leaves the stored index alone; applying an index later
        // replaces this string.
        m_strTimeFormat = v.toString();
        break;
    case enSysKeyDateFormat:
        m_strDateFormat = v.toString();
        break;
    case enSysKeyAuthorisationRetrigger:
        // A timeout of 0 means that no timer is started. Otherwise start() begins the full time
        // again, even on a running timer.
        if (m_u32AuthorisationTimeout != 0)
            m_pAuthorisationTimer->start(int(m_u32AuthorisationTimeout));
        break;
    case enSysKeyAuthorisationEnd:
        // The level is dropped at once only if there is no timeout; with one, this key changes
        // nothing.
        if (m_u32AuthorisationTimeout == 0)
            m_iAuthorisationLevel = 0;
        break;
    default:
        return false;
    }
    return true;
}
