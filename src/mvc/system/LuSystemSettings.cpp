/*
 * Builds the model's configuration from built-in defaults and the INI file, then copies it into
 * the members the model works with. initStaticConfig fills the static s_sStaticConfig once:
 * defaults first, then readSettings lays the stored values over them and adds labels and
 * explanations for whoever edits the file. setVarFromSettings takes its values from that
 * structure, so it has to run afterwards. Values that cannot be used are replaced at different
 * points: list lengths and the font set while reading, the layout and format numbers while
 * copying.
 */
#include "mvc/system/LuSystemModel.h"

#include <QSettings>

#include "util/LuLog.h"
#include "util/LuSettings.h"

namespace {
// Labels written beside the scheme colours in the INI file. Position alone ties a label to its
// colour, so the order must follow SchemeColors.
const char* const s_aszSchemeNames[QLuSystemModel::cSchemeColorCount] = {"Light",        "Heating", "Scene", "Jalousie",
                                                                         "Notification", "Warning", "Alarm", "Off"};
// Same order as the rows of s_aszLayoutColors and the numbers of u8Layout: 0 is black, 1 is blue,
// 2 is light.
const char* const s_aszLayoutNames[QLuSystemModel::cLayoutCount] = {"black", "blue", "light"};
// Names the columns of s_aszLayoutColors. Index 3 is Focus, so Focus in the light layout is
// #121315. A name inserted here needs a colour at the same place in each row.
const char* const s_aszColorTypeNames[QLuSystemModel::cColorTypeCount] = {
    "FctNeutral",     "+Pressed",          "Background",     "Focus",        "Default",
    "+Disabled",      "MediaDisabled",     "+ButtonDefault", "ButtonFocus",  "MaxDefault",
    "Dlg2FctDefault", "BgPixNotAvailable", "AnalogClock",    "DigitalClock", "AlarmText"};
const char* const s_aszLayoutColors[QLuSystemModel::cLayoutCount][QLuSystemModel::cColorTypeCount] = {
    {"#B6A59A", "#B6A59A", "#000000", "#FFFFFF", "#C7B5A8", "#C7B5A8", "#312B21", "#312B21", "#000000", "#4C4336",
     "#C7B5A8", "#000000", "#5B513C", "#C7B5A8", "#FFFFFF"},
    {"#8292A3", "#8292A3", "#000006", "#FFFFFF", "#4C5472", "#4C5472", "#213664", "#213664", "#000006", "#31374A",
     "#4C5472", "#000000", "#7680A5", "#4C5472", "#FFFFFF"},
    {"#32343C", "#32343C", "#D7CCBE", "#121315", "#32343C", "#32343C", "#5b5959", "#5b5959", "#D7CCBE", "#696A70",
     "#32343C", "#000000", "#696666", "#32343C", "#FFFFFF"}};
// The eighth scheme colour ("Off") has no built-in colour.
const char* const s_aszSchemeColors[QLuSystemModel::cSchemeColorCount - 1] = {
    "#FFEA00", "#F04900", "#F2125C", "#0078FF", "#64FF00", "#C30000", "#C7B5A8"};

void readFloatSetting(QSettings& s, const char* key, float& field)
{
    QLuStoredSetting stored(s, QLatin1String(key));
    if (stored.boHeld())
        field = float(stored.value().toDouble());
    stored.writeBack(double(field));
}

// As in readFloatSetting, the value on entry is the default, here taken by way of its name. name()
// yields #RRGGBB, so an alpha part is not carried into the file.
void readColorSetting(QSettings& s, QColor& colour, const QString& key)
{
    QLuStoredSetting stored(s, key);
    colour = QColor::fromString(stored.boHeld() ? stored.value().toString() : colour.name());
    stored.writeBack(colour.name());
}
}

// Holds zeros and empty texts, not the defaults, until initStaticConfig() has run.
QLuSystemModel::sStaticConfig_t QLuSystemModel::s_sStaticConfig{};
// Filled during static initialisation from the tables above, which are constants and therefore
// ready by then. Static objects in other source files cannot count on it being filled when their
// own constructors run.
const QLuSystemModel::sStaticConfig_t QLuSystemModel::s_sStaticConfigDefault = QLuSystemModel::makeDefaultConfig();
// One flag for the whole process, because the configuration is static too: further models reuse
// what the first one read.
bool QLuSystemModel::s_boStaticConfigRead = false;

// Gives the values that hold where the INI file has none. The structure starts zeroed, so a field
// that must not begin as zero, false or empty has to be set here.
QLuSystemModel::sStaticConfig_t QLuSystemModel::makeDefaultConfig()
{
    sStaticConfig_t c{};
    c.u8Layout = 0;
    c.boUseKroRendering = false;
    c.boSoundOn = true;
    c.u8StretchFactor = 1;
    // In milliseconds, as the explanation written beside this key says, so a long press takes
    // three seconds.
    c.u16MenuLongPressDuration = 3000;
    c.i32KnobLongPressDuration = 3000;
    c.boKnobLongPressActive = true;
    c.u16MsgMinDisplayTime = 3000;
    c.u16PicPreviewMsgMinDisplayTime = 500;
    c.u32CleaningTime = 10000;
    c.strSdCardPath = QStringLiteral("/mnt");
    c.strPidPath = QStringLiteral("/mnt");
    c.strSerialNumberFile = QStringLiteral("/proc/kro1_serialnumber");
    c.strHardwareRevFile = QStringLiteral("/proc/kro1_hardware");
    c.strFirmwareVerFile = QStringLiteral("/usr/local/kro1_firmware");
    // Ten seconds. A value of 0 does not mean immediate expiry but no timeout; the authorisation
    // then ends on leaving the list.
    c.u32AuthorisationTimeout = 10000;
    c.u16DefaultPinCode = 8061;
    c.strListLang =
        QStringList{QStringLiteral("ar Arabic"),  QStringLiteral("zh Chinese"), QStringLiteral("da Danish"),
                    QStringLiteral("de German"),  QStringLiteral("en English"), QStringLiteral("fi Finnish"),
                    QStringLiteral("fr French"),  QStringLiteral("el Greek"),   QStringLiteral("he Hebrew"),
                    QStringLiteral("it Italian"), QStringLiteral("nl Dutch"),   QStringLiteral("no Norwegian"),
                    QStringLiteral("pl Polish"),  QStringLiteral("ru Russian"), QStringLiteral("sv Swedish"),
                    QStringLiteral("es Spanish"), QStringLiteral("cs Czech"),   QStringLiteral("tr Turkish"),
                    QStringLiteral("sk Slovak"),  QStringLiteral("lv Latvian"), QStringLiteral("lt Lithuanian"),
                    QStringLiteral("et Estonian")};
    c.strTranslationPath = QStringLiteral("./translation");
    c.strSysLang = QStringLiteral("de");
    // Stops before the last entry, which has no built-in colour. SchemeColors[7] therefore stays
    // an invalid QColor until readColorSettings handles it.
    for (int i = 0; i < cSchemeColorCount - 1; ++i)
        c.SchemeColors[i] = QColor::fromString(QLatin1String(s_aszSchemeColors[i]));
    for (int l = 0; l < cLayoutCount; ++l) {
        for (int t = 0; t < cColorTypeCount; ++t)
            c.Colors[l][t] = QColor::fromString(QLatin1String(s_aszLayoutColors[l][t]));
    }
    c.ColorHelper1 = QColor(Qt::green);
    c.ColorHelper2 = QColor(Qt::cyan);
    c.ColorHelper3 = QColor(Qt::darkYellow);
    c.ColorHelper4 = QColor(Qt::yellow);
    c.ColorHelper5 = QColor(Qt::blue);
    c.ColorStandby = QColor(Qt::black);
    c.strFont = QStringLiteral("FreeSans");
    // Picks a row of the table below, counted from 0, so 1 means the sizes 16, 18, 20 and 60.
    c.u8FontSizeSet = 1;
    const u8_t sizes[cFontSizeSetCount][cFontSizeCount] = {{14, 16, 18, 60}, {16, 18, 20, 60}};
    for (int s = 0; s < cFontSizeSetCount; ++s) {
        for (int k = 0; k < cFontSizeCount; ++k)
            c.FontSizeSets[s][k] = sizes[s][k];
    }
    // One minute, in milliseconds; 0 would mean that the screen saver never starts.
    c.i32ScreenSaverDelay = 60000;
    c.strPicturePath = QStringLiteral("/mnt");
    c.i32ScreenSaverSlideTime = 5000;
    c.i32StandbyDelay = 600000;
    // Must match one of the texts setVarFromSettings compares with, as any other text ends up as
    // no screen saver.
    c.strScreenSaverMode = QStringLiteral("SlideShow");
    c.boAnalogClockWithSeconds = true;
    c.u8DigitalClockWithSeconds = 0;
    c.boUseDithering = true;
    c.boDoClipColor565 = false;
    c.strSinglePicPath = QStringLiteral("/cfg/singlepic");
    c.strSinglePicName = QStringLiteral("picture");
    // Both format lists need exactly cFormatCount entries. readFormatList puts them in place of a
    // list of the wrong length and does not measure them again.
    c.strDateFormatList = QStringList{QStringLiteral("dd.MM.yy"), QStringLiteral("MM-dd-yy")};
    c.strTimeFormatList = QStringList{QStringLiteral("ddd hh:mm"), QStringLiteral("ddd hh:mm ap")};
    c.boDateInStatusLine = true;
    c.boTimeInStatusLine = true;
    c.u8DateFormatIdx = 0;
    c.u8TimeFormatIdx = 0;
    c.boWithWeekday = true;
    c.u8DateTimeInterval100ms = 40;
    c.u8BlinkPeriod100ms = 5;
    c.fTimeZone = 1.0f;
    c.fLongitudeDegree = 13.41667f;
    c.fLatitudeDegree = 52.51667f;
    c.u16PrimaryModelGuiId = 5;
    c.u16PrimaryDummyListGuiId = 65535;
    c.u16MainMenuGuiId = 7;
    c.u16SystemMenuGuiId = 30;
    c.u16FirstLocalGuiId = 60000;
    c.u16SequenceListGuiId = 65534;
    c.u16DeviceSettingsListGuiId = 65533;
    c.u8BacklightValueDay = 100;
    c.u8BacklightValueNight = 50;
    c.u8BacklightValueMin = 10;
    c.boBacklightIsOn = false;
    c.boBacklightIsDayMode = true;
    c.iBacklightOnDelay = 123;
    // Lies below u16AbsMaxBrightness, so the cap at the end of readSettings changes nothing while
    // both have their defaults.
    c.u16MaxBrightness = 260;
    c.strBacklightReadFile = QStringLiteral("/sys/class/backlight/kro1-bl/actual_brightness");
    c.strBacklightWriteFile = QStringLiteral("/sys/class/backlight/kro1-bl/brightness");
    c.strMaxBrightnessFile = QStringLiteral("/sys/class/backlight/kro1-bl/max_brightness");
    c.u8RetryCount = 3;
    c.u8RetryDelay_ms = 5;
    c.u16AbsMaxBrightness = 1024;
    return c;
}

// May be called repeatedly; after the first complete run it returns at once and later changes to
// the INI file are not picked up.
void QLuSystemModel::initStaticConfig()
{
    if (s_boStaticConfigRead)
        return;
    // Has to come before readSettings(), because helpers such as readFloatSetting use the present
    // field value as the default. Without this copy a missing time zone would come out as 0
    // instead of 1.
    s_sStaticConfig = s_sStaticConfigDefault;
    readSettings();
    s_boStaticConfigRead = true;
}

// Accepts a list only if it has exactly cFormatCount entries. With one or three entries an error
// is logged and builtIn takes its place in memory and in the settings, so the next start finds a
// list of the right length.
void QLuSystemModel::readFormatList(QSettings& s, const char* key, QStringList& list, const QStringList& builtIn)
{
    readSetting(s, key, list);
    if (list.size() == cFormatCount)
        return;
    // Every format index is taken from 0..1: a list of another length would be read past.
    LU_LOG(enLogItemConfig, enLogModeError,
           QStringLiteral("INI-Error: required size of %1 is %2 but contains %3 strings; built-in list used")
               .arg(QLatin1String(key))
               .arg(int(cFormatCount))
               .arg(list.size()));
    list = builtIn;
    writeSetting(s, QLatin1String(key), list);
}

// Expects the caller to have opened the ColorSettings group, since the keys used here are relative
// to it. The fields must already hold the defaults.
void QLuSystemModel::readColorSettings(QSettings& s)
{
    sStaticConfig_t& c = s_sStaticConfig;
    const QString schemeKey = QStringLiteral("SchemeColors");
    // A write array reads its elements as well: each colour is read and written back at once.
    s.beginWriteArray(schemeKey, cSchemeColorCount);
    for (int i = 0; i < cSchemeColorCount; ++i) {
        // QSettings numbers array entries from 1 in the file. With i = 0, Light is stored as
        // SchemeColors/1/SchemeColors, since the array and its value share one name.
        s.setArrayIndex(i);
        writeSetting(s, QStringLiteral("-scheme-color-"), QLatin1String(s_aszSchemeNames[i]));
        // For i = 7 the colour is still invalid. The name of an invalid QColor is #000000, so
        // without a stored value "Off" becomes black here.
        readColorSetting(s, c.SchemeColors[i], schemeKey);
    }
    s.endArray();

    readColorSetting(s, c.ColorHelper1, QStringLiteral("ColorHelper1"));
    readColorSetting(s, c.ColorHelper2, QStringLiteral("ColorHelper2"));
    readColorSetting(s, c.ColorHelper3, QStringLiteral("ColorHelper3"));
    readColorSetting(s, c.ColorHelper4, QStringLiteral("ColorHelper4"));
    readColorSetting(s, c.ColorHelper5, QStringLiteral("ColorHelper5"));
    readColorSetting(s, c.ColorStandby, QStringLiteral("ColorStandby"));

    const QString colorsKey = QStringLiteral("Colors");
    const QString layoutKey = QStringLiteral("Layout");
    const QString colorKey = QStringLiteral("Color");
    s.beginWriteArray(colorsKey, cLayoutCount);
    for (int l = 0; l < cLayoutCount; ++l) {
        s.setArrayIndex(l);
        writeSetting(s, QStringLiteral("-comment-color-name-"), QLatin1String(s_aszLayoutNames[l]));
        // The inner array lies inside the current entry of the outer one. Focus of the blue
        // layout, with l = 1 and t = 3, is found at Colors/2/Layout/4/Color.
        s.beginWriteArray(layoutKey, cColorTypeCount);
        for (int t = 0; t < cColorTypeCount; ++t) {
            s.setArrayIndex(t);
            // The type names are the same for each layout, so they are written below the first one
            // only.
            if (l == 0)
                writeSetting(s, QStringLiteral("-comment-type-name-"), QLatin1String(s_aszColorTypeNames[t]));
            readColorSetting(s, c.Colors[l][t], colorKey);
        }
        // setArrayIndex() acts on the innermost open array. If this one stayed open, the next l
        // would move the wrong index.
        s.endArray();
    }
    s.endArray();
}

void QLuSystemModel::readFontSettings(QSettings& s)
{
    sStaticConfig_t& c = s_sStaticConfig;
    readSetting(s, "u8FontSizeSet", c.u8FontSizeSet);
    if (c.u8FontSizeSet >= cFontSizeSetCount) {
        // Only two sets exist; the number selects one of them.
        LU_LOG(enLogItemConfig, enLogModeError,
               QStringLiteral("INI-Error: u8FontSizeSet %1 is no font size set (0..%2); default %3 used")
                   .arg(c.u8FontSizeSet)
                   .arg(cFontSizeSetCount - 1)
                   .arg(s_sStaticConfigDefault.u8FontSizeSet));
        // A number that is too high falls back to the default instead of the nearest set: 2
        // becomes 1, the same as 200 does. The correction is also written to the settings, so the
        // error is not logged again at the next start.
        c.u8FontSizeSet = s_sStaticConfigDefault.u8FontSizeSet;
        writeSettingInteger(s, "u8FontSizeSet", c.u8FontSizeSet);
    }
    readSetting(s, "strFont", c.strFont);

    const QString setsKey = QStringLiteral("FontSizeSets");
    const QString sizeKey = QStringLiteral("FontSize");
    // A write array reads its elements as well: every size is read, whatever size the file
    // gives, and both arrays are written back whole.
    s.beginWriteArray(setsKey, cFontSizeSetCount);
    for (int set = 0; set < cFontSizeSetCount; ++set) {
        s.setArrayIndex(set);
        s.beginWriteArray(sizeKey, cFontSizeCount);
        for (int k = 0; k < cFontSizeCount; ++k) {
            s.setArrayIndex(k);
            // With set = 1 and k = 0 the key is FontSizeSets/2/FontSize/1/u8Size, which has 16 as
            // its default.
            readSetting(s, "u8Size", c.FontSizeSets[set][k]);
        }
        s.endArray();
    }
    s.endArray();
}

// Each key belongs to the group open at that moment, so moving a line to another group cuts it off
// from its stored value. Each beginGroup needs its endGroup, or the keys that follow slip one
// level down.
void QLuSystemModel::readSettings()
{
    QSettings& s = *pGetIniSettings();
    sStaticConfig_t& c = s_sStaticConfig;
    s.beginGroup(QStringLiteral("SystemModel"));

    readSetting(s, "u8Layout", c.u8Layout);
    // The key text is what links the explanation to its setting, so a renamed key has to be
    // changed in both calls.
    writeSettingComment(s, "u8Layout", "0=black, 1=blue, 2=light");
    readSetting(s, "boUseKroRendering", c.boUseKroRendering);
    readSetting(s, "boSoundOn", c.boSoundOn);
    readSetting(s, "u8StretchFactor", c.u8StretchFactor);
    readSetting(s, "u16MenuLongPressDuration", c.u16MenuLongPressDuration);
    writeSettingComment(s, "u16MenuLongPressDuration",
                        "Zeit in ms ab der 'LongPress' erkannt wird (Menu-Taste - Ruecksprung ins Kreismenue)");
    readSetting(s, "u16MsgMinDisplayTime", c.u16MsgMinDisplayTime);
    writeSettingComment(s, "u16MsgMinDisplayTime",
                        "Mindest-Anzeige-Zeit fuer Messages (Alarm, Warnung, Hinweis ... in ms)");
    readSetting(s, "u16PicPreviewMsgMinDisplayTime", c.u16PicPreviewMsgMinDisplayTime);
    writeSettingComment(s, "u16PicPreviewMsgMinDisplayTime", "Mindest-Anzeige-Zeit fuer Pic-Preview-Message (in ms)");
    readSetting(s, "strPidPath", c.strPidPath);
    writeSettingComment(s, "strPidPath", "Verzeichnis, in dem die Inbetriebnahme nach PID-Dateien sucht");
    readSetting(s, "strSdCardPath", c.strSdCardPath);
    writeSettingComment(s, "strSdCardPath", "Verzeichnis der SD-Karte (Bilder fuer den ScreenSaver)");
    readSetting(s, "strSerialNumberFile", c.strSerialNumberFile);
    readSetting(s, "strHardwareRevFile", c.strHardwareRevFile);
    readSetting(s, "strFirmwareVerFile", c.strFirmwareVerFile);

    s.beginGroup(QStringLiteral("Authorisation"));
    readSetting(s, "u32AuthorisationTimeout", c.u32AuthorisationTimeout);
    writeSettingComment(s, "u32AuthorisationTimeout",
                        "Zeit in ms bis Verfall PIN-Code-Authorisierung (ab letzter Bedienung); 0 = kein Timeout "
                        "sondern  'Verfall' bei Verlassen Liste");
    readSecretSetting(s, "u16DefaultPinCode", c.u16DefaultPinCode);
    // The settings for the knob and the cleaning lock belong to this group as well. The full key
    // of the last one is SystemModel/Authorisation/u32CleaningTime.
    readSetting(s, "boKnobLongPressActive", c.boKnobLongPressActive);
    readSetting(s, "i32KnobLongPressDuration", c.i32KnobLongPressDuration);
    writeSettingComment(s, "i32KnobLongPressDuration",
                        "Zeit in ms ab der 'LongPress' erkannt wird (Dreh-Drueck-Element - Putzsperre)");
    readSetting(s, "u32CleaningTime", c.u32CleaningTime);
    writeSettingComment(s, "u32CleaningTime", "Dauer Putzsperre (in ms)");
    s.endGroup();

    s.beginGroup(QStringLiteral("I18N"));
    readSetting(s, "strListLang", c.strListLang);
    readSetting(s, "strTranslationPath", c.strTranslationPath);
    readSetting(s, "strSysLang", c.strSysLang);
    s.endGroup();

    s.beginGroup(QStringLiteral("ColorSettings"));
    readColorSettings(s);
    s.endGroup();

    s.beginGroup(QStringLiteral("FontSettings"));
    readFontSettings(s);
    s.endGroup();

    s.beginGroup(QStringLiteral("ScreenSaver"));
    readSetting(s, "i32ScreenSaverDelay", c.i32ScreenSaverDelay);
    writeSettingComment(s, "i32ScreenSaverDelay", "Zeit in ms bis ScreenSaver aktiviert wird, bei 0 unendlich lang");
    readSetting(s, "i32ScreenSaverSlideTime", c.i32ScreenSaverSlideTime);
    readSetting(s, "i32StandbyDelay", c.i32StandbyDelay);
    writeSettingComment(s, "i32StandbyDelay", "Zeit bis Standby, bei 0 unendlich lang");
    readSetting(s, "strScreenSaverMode", c.strScreenSaverMode);
    writeSettingComment(s, "strScreenSaverMode", "one of: SinglePicture, SlideShow, AnalogClock, DigitalClock or None");
    readSetting(s, "strPicturePath", c.strPicturePath);
    writeSettingComment(s, "strPicturePath", "Verzeichnis der Bilder der Diashow");
    readSetting(s, "boAnalogClockWithSeconds", c.boAnalogClockWithSeconds);
    readSetting(s, "u8DigitalClockWithSeconds", c.u8DigitalClockWithSeconds);
    writeSettingComment(s, "u8DigitalClockWithSeconds", "0 = never, 1 = like analog clock, 2 = always");
    readSetting(s, "boUseDithering", c.boUseDithering);
    readSetting(s, "boDoClipColor565", c.boDoClipColor565);
    readSetting(s, "strSinglePicPath", c.strSinglePicPath);
    readSetting(s, "strSinglePicName", c.strSinglePicName);
    s.endGroup();

    s.beginGroup(QStringLiteral("DateTime"));
    // The built-in list is passed separately because the field itself has already taken the file's
    // value by the time its length is checked.
    readFormatList(s, "strDateFormatList", c.strDateFormatList, s_sStaticConfigDefault.strDateFormatList);
    readFormatList(s, "strTimeFormatList", c.strTimeFormatList, s_sStaticConfigDefault.strTimeFormatList);
    readSetting(s, "boDateInStatusLine", c.boDateInStatusLine);
    readSetting(s, "boTimeInStatusLine", c.boTimeInStatusLine);
    readSetting(s, "u8DateFormatIdx", c.u8DateFormatIdx);
    readSetting(s, "u8TimeFormatIdx", c.u8TimeFormatIdx);
    readSetting(s, "boWithWeekday", c.boWithWeekday);
    readSetting(s, "u8DateTimeInterval100ms", c.u8DateTimeInterval100ms);
    readSetting(s, "u8BlinkPeriod100ms", c.u8BlinkPeriod100ms);
    readFloatSetting(s, "fTimeZone", c.fTimeZone);
    readFloatSetting(s, "fLongitudeDegree", c.fLongitudeDegree);
    readFloatSetting(s, "fLatitudeDegree", c.fLatitudeDegree);
    s.endGroup();

    s.beginGroup(QStringLiteral("StandardGuiIds"));
    readSetting(s, "u16PrimaryModelGuiId", c.u16PrimaryModelGuiId);
    readSetting(s, "u16PrimaryDummyListGuiId", c.u16PrimaryDummyListGuiId);
    readSetting(s, "u16MainMenuGuiId", c.u16MainMenuGuiId);
    readSetting(s, "u16SystemMenuGuiId", c.u16SystemMenuGuiId);
    readSetting(s, "u16FirstLocalGuiId", c.u16FirstLocalGuiId);
    readSetting(s, "u16SequenceListGuiId", c.u16SequenceListGuiId);
    readSetting(s, "u16DeviceSettingsListGuiId", c.u16DeviceSettingsListGuiId);
    s.endGroup();

    s.beginGroup(QStringLiteral("Backlight"));
    readSetting(s, "u8BacklightValueDay", c.u8BacklightValueDay);
    readSetting(s, "u8BacklightValueNight", c.u8BacklightValueNight);
    readSetting(s, "u8BacklightValueMin", c.u8BacklightValueMin);
    readSetting(s, "boBacklightIsOn", c.boBacklightIsOn);
    readSetting(s, "boBacklightIsDayMode", c.boBacklightIsDayMode);
    readSetting(s, "iBacklightOnDelay", c.iBacklightOnDelay);
    readSetting(s, "u16MaxBrightness", c.u16MaxBrightness);
    readSetting(s, "strBacklightReadFile", c.strBacklightReadFile);
    readSetting(s, "strBacklightWriteFile", c.strBacklightWriteFile);
    readSetting(s, "strMaxBrightnessFile", c.strMaxBrightnessFile);
    readSetting(s, "u8RetryCount", c.u8RetryCount);
    readSetting(s, "u8RetryDelay_ms", c.u8RetryDelay_ms);
    readSetting(s, "u16AbsMaxBrightness", c.u16AbsMaxBrightness);
    s.endGroup();

    // Closes SystemModel, so the object from pGetIniSettings() is left at the level it had on
    // entry.
    s.endGroup();

    // Needs both values, so it stands after the reading. A maximum of 2000 with a limit of 1024
    // becomes 1024 in memory; the capped number is not written to the file.
    if (c.u16AbsMaxBrightness < c.u16MaxBrightness)
        c.u16MaxBrightness = c.u16AbsMaxBrightness;
}

// Gives the model its starting values. Run it before applyPersistentData, which replaces
// m_sPersistentConfig with the stored block; run afterwards, it would put the INI values back over
// fields such as the delays and the brightness.
void QLuSystemModel::setVarFromSettings()
{
    const sStaticConfig_t& c = s_sStaticConfig;
    // Limits the number to the three layouts, so 7 becomes 2, the light one. Only the members get
    // the limited number; s_sStaticConfig keeps 7.
    m_u8Layout = qMin<u8_t>(c.u8Layout, 2);
    m_u8ConfiguredLayout = m_u8Layout;
    m_u16MenuLongPressDuration = c.u16MenuLongPressDuration;
    m_u16PinCode = c.u16DefaultPinCode;
    m_u32AuthorisationTimeout = c.u32AuthorisationTimeout;
    m_i32KnobLongPressDuration = c.i32KnobLongPressDuration;
    m_u32CleaningTime = c.u32CleaningTime;
    m_boKnobLongPressActive = c.boKnobLongPressActive;
    m_sI18N.strListLang = c.strListLang;
    // The current language starts out as the system language; both members come from the same
    // setting.
    m_sI18N.strCurLang = c.strSysLang;
    m_sI18N.strSysLang = c.strSysLang;
    m_sI18N.strTranslationPath = c.strTranslationPath;
    // The member keeps the path as configured, which may be relative like ./translation. The
    // absolute form is worked out for the log only.
    LU_LOG(enLogItemAppl, enLogModeNormal,
           QStringLiteral("aktueller Pfad m_sI18N.strTranslationPath: %1 (%2)")
               .arg(m_sI18N.strTranslationPath, strGetAbsolutePath(m_sI18N.strTranslationPath)));
    m_sPersistentConfig.strPicturePath = c.strPicturePath;
    LU_LOG(enLogItemAppl, enLogModeExtraVerbose,
           QStringLiteral("aktueller Pfad m_sPersistentConfig.strPicturePath: %1 (%2)")
               .arg(m_sPersistentConfig.strPicturePath, strGetAbsolutePath(m_sPersistentConfig.strPicturePath)));
    m_sPersistentConfig.i32ScreenSaverSlideTime = c.i32ScreenSaverSlideTime;
    m_sPersistentConfig.i32ScreenSaverDelay = c.i32ScreenSaverDelay;
    m_sPersistentConfig.i32StandbyDelay = c.i32StandbyDelay;
    m_sPersistentConfig.boAnalogClockWithSeconds = c.boAnalogClockWithSeconds;
    m_boUseDithering = c.boUseDithering;
    m_boDoClipColor565 = c.boDoClipColor565;
    // The texts are compared exactly, including upper and lower case. "slideshow" or an empty text
    // therefore reaches the last branch and means no screen saver, just as "None" does.
    if (c.strScreenSaverMode == QLatin1String("SlideShow"))
        m_sPersistentConfig.enScreenSaverMode = enScreenSaverModeSlideShow;
    else if (c.strScreenSaverMode == QLatin1String("SinglePicture"))
        m_sPersistentConfig.enScreenSaverMode = enScreenSaverModeSinglePic;
    else if (c.strScreenSaverMode == QLatin1String("AnalogClock"))
        m_sPersistentConfig.enScreenSaverMode = enScreenSaverModeAnalogClock;
    else if (c.strScreenSaverMode == QLatin1String("DigitalClock"))
        m_sPersistentConfig.enScreenSaverMode = enScreenSaverModeDigitalClock;
    else
        m_sPersistentConfig.enScreenSaverMode = enScreenSaverModeNone;
    m_sPersistentConfig.boSoundOn = c.boSoundOn;
    m_fLongitudeDegree = c.fLongitudeDegree;
    m_fLatitudeDegree = c.fLatitudeDegree;
    // The lists hold two entries (the reader falls back to the built-in ones otherwise).
    m_strDateFormat = c.strDateFormatList.value(qMin<int>(c.u8DateFormatIdx, cFormatCount - 1));
    // An index of 5 is limited to 1, which selects "ddd hh:mm ap" from the built-in list. The date
    // format above is chosen in the same way.
    m_strTimeFormat = c.strTimeFormatList.value(qMin<int>(c.u8TimeFormatIdx, cFormatCount - 1));
    m_boDateInStatusLine = c.boDateInStatusLine;
    m_boTimeInStatusLine = c.boTimeInStatusLine;
    m_u8DateTimeInterval100ms = c.u8DateTimeInterval100ms;
    m_u8BlinkPeriod100ms = c.u8BlinkPeriod100ms;
    m_fTimeZone = c.fTimeZone;
    // The slots have no names, so this order is the only link between an index and its ID. With
    // the defaults, slot 2 holds 7 for the main menu and slot 4 holds 60000 as the first local ID.
    m_au16StandardGuiIds[0] = c.u16PrimaryModelGuiId;
    m_au16StandardGuiIds[1] = c.u16PrimaryDummyListGuiId;
    m_au16StandardGuiIds[2] = c.u16MainMenuGuiId;
    m_au16StandardGuiIds[3] = c.u16SystemMenuGuiId;
    m_au16StandardGuiIds[4] = c.u16FirstLocalGuiId;
    m_au16StandardGuiIds[5] = c.u16SequenceListGuiId;
    m_au16StandardGuiIds[6] = c.u16DeviceSettingsListGuiId;
    // The day and night values go into the block that writePersistentData() stores. The minimum
    // below is not part of that block and has the INI file as its source.
    m_sPersistentConfig.u8BacklightValueDay = c.u8BacklightValueDay;
    m_sPersistentConfig.u8BacklightValueNight = c.u8BacklightValueNight;
    m_u8BacklightValueMin = c.u8BacklightValueMin;
    m_boBacklightIsOn = c.boBacklightIsOn;
    m_boBacklightIsDayMode = c.boBacklightIsDayMode;
    m_strPidPath = c.strPidPath;
    LU_LOG(enLogItemAppl, enLogModeExtraVerbose,
           QStringLiteral("aktueller Pfad m_strPidPath: %1 (%2)").arg(m_strPidPath, strGetAbsolutePath(m_strPidPath)));
    m_strSdCardPath = c.strSdCardPath;
    LU_LOG(enLogItemAppl, enLogModeExtraVerbose,
           QStringLiteral("aktueller Pfad m_strSdCardPath: %1 (%2)")
               .arg(m_strSdCardPath, strGetAbsolutePath(m_strSdCardPath)));
}
