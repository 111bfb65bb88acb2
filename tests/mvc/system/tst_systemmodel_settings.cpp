/*
 * Checks how a QLuSystemModel takes up the SystemModel group of an INI file: which entries it
 * adds, which it refuses or corrects, and what it then answers under its numeric keys. Most tests
 * follow one path: seed the file with use(), build a model, then compare the settings, the log
 * records since a mark, or the values read through the model. Seeding must come before the model
 * is built, because building it is what reads the settings. The configuration record is static and
 * shared between models, so a second model works with what the first one read.
 */
#include <QtTest>

#include <memory>

#include "mvc/system/LuSystemModel.h"
#include "mvc/system/tst_systemmodel_support.h"

namespace {
typedef QLuSystemModel S;

// Keys below the SystemModel group that must have a companion entry ending in "-comment". The 14
// names here and the count in firstReadWritesComments() have to change together.
const char* const s_aszCommentKeys[] = {"u8Layout",
                                        "u16MenuLongPressDuration",
                                        "u16MsgMinDisplayTime",
                                        "u16PicPreviewMsgMinDisplayTime",
                                        "strPidPath",
                                        "strSdCardPath",
                                        "Authorisation/u32AuthorisationTimeout",
                                        "Authorisation/i32KnobLongPressDuration",
                                        "Authorisation/u32CleaningTime",
                                        "ScreenSaver/i32ScreenSaverDelay",
                                        "ScreenSaver/i32StandbyDelay",
                                        "ScreenSaver/strScreenSaverMode",
                                        "ScreenSaver/strPicturePath",
                                        "ScreenSaver/u8DigitalClockWithSeconds"};
}

// Qt Test runs the private slots by itself, calling init() before and cleanup() after each data
// row as well as each plain test. A slot ending in _data fills the table for the test of the same
// name and is not run as a test.
class SystemSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstReadWritesWholeGroup_data();
    void firstReadWritesWholeGroup();
    void firstReadWritesComments();
    void firstReadWritesArrays();
    void valuesBeyondTheirTypeAreRefused_data();
    void valuesBeyondTheirTypeAreRefused();
    void formatListOfOtherSizeFallsBack_data();
    void formatListOfOtherSizeFallsBack();
    void fontSizeSetAboveOneIsDefault();
    void fontSizeSetZero();
    void colours_data();
    void colours();
    void schemeArrayOfThreeStillHoldsEight();
    void screenSaverMode_data();
    void screenSaverMode();
    void formatIndexAtMostOne();
    void maxBrightnessLimitedInRecordOnly();
    void layoutAboveTwoStaysInFile();
    void secondModelDoesNotReadAgain();
    void pinIsNeverLogged();

private:
    // Asks for the settings object on each call instead of keeping a reference, so a test that has
    // called use() again does not hold on to an earlier object.
    QSettings& ini() const { return *pGetIniSettings(); }
    // Building the model is the action under test. That is why several tests keep a pModel they do
    // not query: the entries they check are there only once it has been constructed.
    std::unique_ptr<S> model() const { return std::make_unique<S>(nullptr, QByteArray(), 999); }
    // Returns what value() returns, not the out parameter v, which is dropped here.
    // pinIsNeverLogged() needs v itself and therefore calls value() directly. Without a selector
    // the key alone names the value; the colour tests pass the colour type as selector.
    QVariant read(const S& s, int key, int sel = cNoSelector) const
    {
        QVariant v;
        return s.value(key, v, sel, true);
    }

    // Made anew in init() for each row, so entries seeded by one row do not reach the next.
    std::unique_ptr<SystemSettingsFolder> m_pFolder;
};

void SystemSettingsTest::init()
{
    m_pFolder = std::make_unique<SystemSettingsFolder>();
    // An empty seed gives the tests that check first-time defaults their starting point. Tests
    // needing certain entries call use() again with their own list before they build a model.
    m_pFolder->use({});
}

void SystemSettingsTest::cleanup()
{
    m_pFolder.reset();
}

// Each row names one key below SystemModel and the text it must have after a model was built on an
// empty seed. The values are compared as text, so a bool is written as "true" or "false" and a
// number in decimal digits.
void SystemSettingsTest::firstReadWritesWholeGroup_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    const S::sStaticConfig_t& d = S::staticConfigDefault();
    // The key serves as row name too, so a failure report names the setting concerned.
    auto row = [](const char* key, const QString& value) { QTest::newRow(key) << QString::fromLatin1(key) << value; };
    row("u8Layout", QStringLiteral("0"));
    row("boUseKroRendering", QStringLiteral("false"));
    row("boSoundOn", QStringLiteral("true"));
    row("u8StretchFactor", QStringLiteral("1"));
    row("u16MenuLongPressDuration", QStringLiteral("3000"));
    row("u16MsgMinDisplayTime", QStringLiteral("3000"));
    row("u16PicPreviewMsgMinDisplayTime", QStringLiteral("500"));
    row("strPidPath", QStringLiteral("/mnt"));
    row("strSdCardPath", QStringLiteral("/mnt"));
    row("strSerialNumberFile", QStringLiteral("/proc/kro1_serialnumber"));
    row("strHardwareRevFile", QStringLiteral("/proc/kro1_hardware"));
    row("strFirmwareVerFile", QStringLiteral("/usr/local/kro1_firmware"));
    row("Authorisation/u32AuthorisationTimeout", QStringLiteral("10000"));
    // Taken from the built-in defaults rather than spelled out, so this row follows a change of
    // the default.
    row("Authorisation/u16DefaultPinCode", QString::number(d.u16DefaultPinCode));
    row("Authorisation/boKnobLongPressActive", QStringLiteral("true"));
    row("Authorisation/i32KnobLongPressDuration", QStringLiteral("3000"));
    row("Authorisation/u32CleaningTime", QStringLiteral("10000"));
    row("I18N/strTranslationPath", QStringLiteral("./translation"));
    row("I18N/strSysLang", QStringLiteral("de"));
    row("FontSettings/u8FontSizeSet", QStringLiteral("1"));
    row("FontSettings/strFont", QStringLiteral("FreeSans"));
    row("ScreenSaver/i32ScreenSaverDelay", QStringLiteral("60000"));
    row("ScreenSaver/i32ScreenSaverSlideTime", QStringLiteral("5000"));
    row("ScreenSaver/i32StandbyDelay", QStringLiteral("600000"));
    row("ScreenSaver/strScreenSaverMode", QStringLiteral("SlideShow"));
    row("ScreenSaver/strPicturePath", QStringLiteral("/mnt"));
    row("ScreenSaver/boAnalogClockWithSeconds", QStringLiteral("true"));
    row("ScreenSaver/u8DigitalClockWithSeconds", QStringLiteral("0"));
    row("ScreenSaver/boUseDithering", QStringLiteral("true"));
    row("ScreenSaver/boDoClipColor565", QStringLiteral("false"));
    row("ScreenSaver/strSinglePicPath", QStringLiteral("/cfg/singlepic"));
    row("ScreenSaver/strSinglePicName", QStringLiteral("picture"));
    row("DateTime/boDateInStatusLine", QStringLiteral("true"));
    row("DateTime/boTimeInStatusLine", QStringLiteral("true"));
    row("DateTime/u8DateFormatIdx", QStringLiteral("0"));
    row("DateTime/u8TimeFormatIdx", QStringLiteral("0"));
    row("DateTime/boWithWeekday", QStringLiteral("true"));
    row("DateTime/u8DateTimeInterval100ms", QStringLiteral("40"));
    row("DateTime/u8BlinkPeriod100ms", QStringLiteral("5"));
    row("DateTime/fTimeZone", QStringLiteral("1"));
    row("StandardGuiIds/u16PrimaryModelGuiId", QStringLiteral("5"));
    row("StandardGuiIds/u16PrimaryDummyListGuiId", QStringLiteral("65535"));
    row("StandardGuiIds/u16MainMenuGuiId", QStringLiteral("7"));
    row("StandardGuiIds/u16SystemMenuGuiId", QStringLiteral("30"));
    row("StandardGuiIds/u16FirstLocalGuiId", QStringLiteral("60000"));
    row("StandardGuiIds/u16SequenceListGuiId", QStringLiteral("65534"));
    row("StandardGuiIds/u16DeviceSettingsListGuiId", QStringLiteral("65533"));
    row("Backlight/u8BacklightValueDay", QStringLiteral("100"));
    row("Backlight/u8BacklightValueNight", QStringLiteral("50"));
    row("Backlight/u8BacklightValueMin", QStringLiteral("10"));
    row("Backlight/boBacklightIsOn", QStringLiteral("false"));
    row("Backlight/boBacklightIsDayMode", QStringLiteral("true"));
    row("Backlight/iBacklightOnDelay", QStringLiteral("123"));
    row("Backlight/u16MaxBrightness", QStringLiteral("260"));
    row("Backlight/strBacklightReadFile", QStringLiteral("/sys/class/backlight/kro1-bl/actual_brightness"));
    row("Backlight/strBacklightWriteFile", QStringLiteral("/sys/class/backlight/kro1-bl/brightness"));
    row("Backlight/strMaxBrightnessFile", QStringLiteral("/sys/class/backlight/kro1-bl/max_brightness"));
    row("Backlight/u8RetryCount", QStringLiteral("3"));
    row("Backlight/u8RetryDelay_ms", QStringLiteral("5"));
    row("Backlight/u16AbsMaxBrightness", QStringLiteral("1024"));
}

void SystemSettingsTest::firstReadWritesWholeGroup()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    auto pModel = model();
    // Writes pending entries out before the file is opened a second time by its path. The check
    // then goes through a separate QSettings object and does not depend on the one the model used.
    ini().sync();
    QSettings file(m_pFolder->strIni(), QSettings::IniFormat);
    const QString path = QStringLiteral("SystemModel/") + key;
    // A missing key would read as an empty string. Checking for it first tells an entry that was
    // not written from one with a wrong value, and puts the full path in the message.
    QVERIFY2(file.contains(path), qPrintable(path));
    QCOMPARE(file.value(path).toString(), expected);
}

void SystemSettingsTest::firstReadWritesComments()
{
    auto pModel = model();
    ini().sync();
    QSettings file(m_pFolder->strIni(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("SystemModel"));
    int comments = 0;
    // allKeys() also returns the keys of nested groups, relative to SystemModel. Array labels such
    // as "-comment-color-name-" have another ending and are not counted.
    for (const QString& key : file.allKeys()) {
        if (key.endsWith(QLatin1String("-comment")))
            ++comments;
    }
    // The count finds a comment too many, while the loop below finds one that is missing or empty.
    // Neither check would do alone.
    QCOMPARE(comments, 14);
    for (const char* key : s_aszCommentKeys)
        QVERIFY2(!file.value(QLatin1String(key) + QLatin1String("-comment")).toString().isEmpty(), key);
    QCOMPARE(file.value(QStringLiteral("u8Layout-comment")).toString(), QStringLiteral("0=black, 1=blue, 2=light"));
    QCOMPARE(file.value(QStringLiteral("I18N/strListLang")).toStringList(), S::staticConfigDefault().strListLang);
    QCOMPARE(file.value(QStringLiteral("DateTime/strTimeFormatList")).toStringList(),
             (QStringList{QStringLiteral("ddd hh:mm"), QStringLiteral("ddd hh:mm ap")}));
    // QCOMPARE compares two floats with a small tolerance, so a value that was rounded on its way
    // through the file still matches.
    QCOMPARE(file.value(QStringLiteral("DateTime/fLongitudeDegree")).toFloat(), 13.41667f);
}

// QSettings numbers array entries from 1 and keeps their count under "size", so index 0 in the
// program is entry 1 in the file. Expected are 8 scheme colours, 3 layouts of 15 colours each and
// 2 font size sets of 4 sizes each.
void SystemSettingsTest::firstReadWritesArrays()
{
    auto pModel = model();
    ini().sync();
    QSettings file(m_pFolder->strIni(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("SystemModel"));
    QCOMPARE(file.value(QStringLiteral("ColorSettings/SchemeColors/size")).toInt(), 8);
    QCOMPARE(file.value(QStringLiteral("ColorSettings/SchemeColors/1/SchemeColors")).toString(),
             QStringLiteral("#ffea00"));
    // The label is stored beside the colour in the same array entry, so a person editing the file
    // can tell which scheme colour the number stands for.
    QCOMPARE(file.value(QStringLiteral("ColorSettings/SchemeColors/1/-scheme-color-")).toString(),
             QStringLiteral("Light"));
    QCOMPARE(file.value(QStringLiteral("ColorSettings/SchemeColors/8/SchemeColors")).toString(),
             QStringLiteral("#000000"));
    QCOMPARE(file.value(QStringLiteral("ColorSettings/SchemeColors/8/-scheme-color-")).toString(),
             QStringLiteral("Off"));
    QCOMPARE(file.value(QStringLiteral("ColorSettings/ColorHelper3")).toString(), QStringLiteral("#808000"));
    QCOMPARE(file.value(QStringLiteral("ColorSettings/Colors/size")).toInt(), 3);
    for (int l = 1; l <= 3; ++l) {
        const QString layout = QStringLiteral("ColorSettings/Colors/%1/").arg(l);
        QCOMPARE(file.value(layout + QStringLiteral("Layout/size")).toInt(), 15);
        QVERIFY(file.contains(layout + QStringLiteral("-comment-color-name-")));
        // The names of the colour types are expected in the first layout alone. For l = 1 the
        // entry must exist, for l = 2 and l = 3 it must be absent; comparing two bools covers both
        // cases.
        QCOMPARE(file.contains(layout + QStringLiteral("Layout/1/-comment-type-name-")), l == 1);
    }
    QCOMPARE(file.value(QStringLiteral("ColorSettings/Colors/3/-comment-color-name-")).toString(),
             QStringLiteral("light"));
    QCOMPARE(file.value(QStringLiteral("ColorSettings/Colors/1/Layout/15/-comment-type-name-")).toString(),
             QStringLiteral("AlarmText"));
    QCOMPARE(file.value(QStringLiteral("ColorSettings/Colors/3/Layout/3/Color")).toString(), QStringLiteral("#d7ccbe"));
    QCOMPARE(file.value(QStringLiteral("FontSettings/FontSizeSets/size")).toInt(), 2);
    QCOMPARE(file.value(QStringLiteral("FontSettings/FontSizeSets/2/FontSize/size")).toInt(), 4);
    // Entry 1 of the file is font size set 0, entry 2 is set 1. The 14 here is the size that
    // fontSizeSetZero() finds doubled.
    QCOMPARE(file.value(QStringLiteral("FontSettings/FontSizeSets/1/FontSize/1/u8Size")).toInt(), 14);
    QCOMPARE(file.value(QStringLiteral("FontSettings/FontSizeSets/2/FontSize/3/u8Size")).toInt(), 20);
}

// The rows go just beyond what each type can hold: 300 is more than the 255 of 8 bits, 70000 more
// than the 65535 of 16 bits, and -1 does not fit an unsigned type. The signed -5 is taken, and so
// is "0x20", which shows that hexadecimal text counts as a number. The column is a QVariant so
// that numbers and text can share it.
void SystemSettingsTest::valuesBeyondTheirTypeAreRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<bool>("taken");
    QTest::newRow("u8 300") << "u8StretchFactor" << QVariant(300) << false;
    QTest::newRow("u8 negative") << "Backlight/u8RetryCount" << QVariant(-1) << false;
    QTest::newRow("u16 70000") << "u16MenuLongPressDuration" << QVariant(70000) << false;
    QTest::newRow("u32 negative") << "Authorisation/u32CleaningTime" << QVariant(-1) << false;
    QTest::newRow("i32 negative") << "ScreenSaver/i32StandbyDelay" << QVariant(-5) << true;
    QTest::newRow("not a number") << "u16MsgMinDisplayTime" << QVariant(QStringLiteral("abc")) << false;
    QTest::newRow("font size 300") << "FontSettings/FontSizeSets/2/FontSize/1/u8Size" << QVariant(300) << false;
    QTest::newRow("font size in hex") << "FontSettings/FontSizeSets/2/FontSize/1/u8Size" << QVariant("0x20") << true;
}

// A value beyond its type, or no number, is refused with a record; the file keeps it, as it
// keeps a value taken.
void SystemSettingsTest::valuesBeyondTheirTypeAreRefused()
{
    QFETCH(QString, key);
    QFETCH(QVariant, written);
    QFETCH(bool, taken);
    m_pFolder->use({{QStringLiteral("SystemModel/") + key, written}});
    // Taken after seeding and before the model is built, so that the count below covers the
    // records made while the settings are read.
    const qint64 mark = LogCapture::mark();
    auto pModel = model();
    QCOMPARE(ini().value(QStringLiteral("SystemModel/") + key).toString(), written.toString());
    // The record names just the last part of the key:
    // "FontSettings/FontSizeSets/2/FontSize/1/u8Size" appears as "u8Size".
    const QString name = key.section(QLatin1Char('/'), -1);
    // Compares the beginning of the record, as the type named after it differs from row to row.
    // For 300 it is "INI-Error: u8StretchFactor '300' is no number of ". A refused value must give
    // exactly one record, a value taken none.
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemConfig, enLogModeError,
                                           QStringLiteral("INI-Error: %1 '%2' is no number of ")
                                               .arg(name, written.toString())),
             taken ? 0 : 1);
}

// Both lists must have exactly two entries, so one row is too long and the other too short.
// formatKey asks for the format in use, listKey for the whole list.
void SystemSettingsTest::formatListOfOtherSizeFallsBack_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<int>("formatKey");
    QTest::addColumn<int>("listKey");
    QTest::newRow("three time formats") << "strTimeFormatList"
                                        << QStringList{QStringLiteral("hh"), QStringLiteral("mm"), QStringLiteral("ss")}
                                        << 30120 << 30105;
    QTest::newRow("one date format") << "strDateFormatList" << QStringList{QStringLiteral("yy")} << 30121 << 30106;
}

void SystemSettingsTest::formatListOfOtherSizeFallsBack()
{
    QFETCH(QString, key);
    QFETCH(QStringList, written);
    QFETCH(int, formatKey);
    QFETCH(int, listKey);
    const QString path = QStringLiteral("SystemModel/DateTime/") + key;
    // Index 1 makes a list wrongly taken show up: the three time formats would give "mm", and the
    // single date format has no entry 1 at all. With the built-in time list the answer is "ddd
    // hh:mm ap".
    m_pFolder->use({{path, written},
                    {QStringLiteral("SystemModel/DateTime/u8TimeFormatIdx"), 1},
                    {QStringLiteral("SystemModel/DateTime/u8DateFormatIdx"), 1}});
    const qint64 mark = LogCapture::mark();
    auto pModel = model();
    QCOMPARE(LogCapture::count(mark, enLogItemConfig, enLogModeError,
                               QStringLiteral("INI-Error: required size of %1 is 2 but contains %2 strings; "
                                              "built-in list used")
                                   .arg(key)
                                   .arg(written.size())),
             1);
    const QStringList builtIn = key == QLatin1String("strTimeFormatList") ? S::staticConfigDefault().strTimeFormatList
                                                                          : S::staticConfigDefault().strDateFormatList;
    QCOMPARE(read(*pModel, listKey).toStringList(), builtIn);
    QCOMPARE(read(*pModel, formatKey).toString(), builtIn.at(1));
    // Here the file is corrected as well: the built-in list replaces the one written. This differs
    // from a refused number, which stays in the file as it was.
    QCOMPARE(ini().value(path).toStringList(), builtIn);
}

// Only sets 0 and 1 exist, so 2 must give one error record and fall back to set 1. The default
// also replaces the 2 in the file, and key 30011 answers 16, where set 0 would give 14 at a
// stretch factor of 1.
void SystemSettingsTest::fontSizeSetAboveOneIsDefault()
{
    m_pFolder->use({{QStringLiteral("SystemModel/FontSettings/u8FontSizeSet"), 2}});
    const qint64 mark = LogCapture::mark();
    auto pModel = model();
    QCOMPARE(LogCapture::count(mark, enLogItemConfig, enLogModeError,
                               QStringLiteral("INI-Error: u8FontSizeSet 2 is no font size set (0..1); default 1 used")),
             1);
    QCOMPARE(read(*pModel, 30011).toInt(), 16);
    QCOMPARE(ini().value(QStringLiteral("SystemModel/FontSettings/u8FontSizeSet")).toInt(), 1);
}

// Checks that 0 is accepted as a set and not taken for a missing value. The first size of set 0 is
// 14, and the stretch factor of 2 makes it 28 under key 30011.
void SystemSettingsTest::fontSizeSetZero()
{
    m_pFolder->use({{QStringLiteral("SystemModel/FontSettings/u8FontSizeSet"), 0},
                    {QStringLiteral("SystemModel/u8StretchFactor"), 2}});
    auto pModel = model();
    QCOMPARE(read(*pModel, 30011).toInt(), 28);
    QCOMPARE(read(*pModel, 30014).toInt(), 120);
}

// Array positions in the key count from 1, layout and colourType from 0: "Colors/1/Layout/3/Color"
// is layout 0, type 2. Scheme colours follow as selectors, entry n being 16 + n, so entry 2 is 18.
// The expected text is always the lower-case six-digit form, so "#F00" becomes "#ff0000"; the
// scheme colour that is no colour becomes black.
void SystemSettingsTest::colours_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("colourType");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short form") << "Colors/1/Layout/3/Color"
                                << "#F00" << 0 << 2 << "#ff0000";
    QTest::newRow("keyword") << "Colors/2/Layout/4/Color"
                             << "magenta" << 1 << 3 << "#ff00ff";
    QTest::newRow("not a colour") << "SchemeColors/2/SchemeColors"
                                  << "nonsense" << 0 << 18 << "#000000";
    QTest::newRow("helper") << "ColorHelper5"
                            << "#123456" << 0 << 28 << "#123456";
    QTest::newRow("standby") << "ColorStandby"
                             << "#ABCDEF" << 0 << 29 << "#abcdef";
}

void SystemSettingsTest::colours()
{
    QFETCH(QString, key);
    QFETCH(QString, written);
    QFETCH(int, layout);
    QFETCH(int, colourType);
    QFETCH(QString, expected);
    const QString path = QStringLiteral("SystemModel/ColorSettings/") + key;
    // The layout is seeded along with the colour because key 30002 answers for the layout in use.
    // Without it, the row that writes to the second layout would read a colour of the first.
    m_pFolder->use({{path, written}, {QStringLiteral("SystemModel/u8Layout"), layout}});
    auto pModel = model();
    // The file must hold the normalised text as well, not just the model, so the entry is
    // rewritten when the settings are read.
    QCOMPARE(ini().value(path).toString(), expected);
    QCOMPARE(read(*pModel, 30002, colourType).toString(), expected);
}

// The stored array size must not limit what is read. Entry 5 lies beyond the size of 3 and still
// has to be taken, as selector 16 + 5 = 21, and the size is written back as 8. Entry 4, selector
// 20, was not seeded and has its own colour, which shows that the neighbour's value did not slip
// into it.
void SystemSettingsTest::schemeArrayOfThreeStillHoldsEight()
{
    m_pFolder->use(
        {{QStringLiteral("SystemModel/ColorSettings/SchemeColors/size"), 3},
         {QStringLiteral("SystemModel/ColorSettings/SchemeColors/5/SchemeColors"), QStringLiteral("#010203")}});
    auto pModel = model();
    QCOMPARE(ini().value(QStringLiteral("SystemModel/ColorSettings/SchemeColors/size")).toInt(), 8);
    QCOMPARE(read(*pModel, 30002, 21).toString(), QStringLiteral("#010203"));
    QCOMPARE(read(*pModel, 30002, 20).toString(), QStringLiteral("#0078ff"));
}

// The mode names are matched with regard to case: "slideshow" gives 0, the same as "None", while
// "SlideShow" gives 2.
void SystemSettingsTest::screenSaverMode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::newRow("slide show") << "SlideShow" << 2;
    QTest::newRow("lower case") << "slideshow" << 0;
    QTest::newRow("single") << "SinglePicture" << 1;
    QTest::newRow("analog") << "AnalogClock" << 3;
    QTest::newRow("digital") << "DigitalClock" << 4;
    QTest::newRow("none") << "None" << 0;
}

void SystemSettingsTest::screenSaverMode()
{
    QFETCH(QString, text);
    QFETCH(int, mode);
    m_pFolder->use({{QStringLiteral("SystemModel/ScreenSaver/strScreenSaverMode"), text}});
    auto pModel = model();
    QCOMPARE(read(*pModel, 30035).toInt(), mode);
    // Key 30049 must agree with the mode: false for mode 0 and true for modes 1 to 4.
    QCOMPARE(read(*pModel, 30049).toBool(), mode != 0);
}

// The list holds two formats, so index 5 points past its end. The model must still answer with a
// format from the list, here "MM-dd-yy".
void SystemSettingsTest::formatIndexAtMostOne()
{
    m_pFolder->use({{QStringLiteral("SystemModel/DateTime/u8DateFormatIdx"), 5}});
    auto pModel = model();
    QCOMPARE(read(*pModel, 30121).toString(), QStringLiteral("MM-dd-yy"));
}

// The default maximum of 260 exceeds the seeded absolute limit of 200, so the record and the model
// must say 200. The file keeps 260, because the limit is applied to the record after reading and
// is not written back.
void SystemSettingsTest::maxBrightnessLimitedInRecordOnly()
{
    m_pFolder->use({{QStringLiteral("SystemModel/Backlight/u16AbsMaxBrightness"), 200},
                    {QStringLiteral("SystemModel/Backlight/strMaxBrightnessFile"), m_pFolder->path("missing")},
                    {QStringLiteral("SystemModel/Backlight/u8RetryDelay_ms"), 0}});
    auto pModel = model();
    QCOMPARE(S::staticConfig().u16MaxBrightness, u16_t(200));
    QCOMPARE(ini().value(QStringLiteral("SystemModel/Backlight/u16MaxBrightness")).toInt(), 260);
    QCOMPARE(pModel->u16GetMaxBrightness(), u16_t(200));
}

// The layouts are 0 to 2. A 7 stays both in the file and in the static record, and the limit shows
// only in the answer to key 30001, which is 2. Code that uses the record directly must therefore
// expect values above 2.
void SystemSettingsTest::layoutAboveTwoStaysInFile()
{
    m_pFolder->use({{QStringLiteral("SystemModel/u8Layout"), 7}});
    auto pModel = model();
    QCOMPARE(ini().value(QStringLiteral("SystemModel/u8Layout")).toInt(), 7);
    QCOMPARE(S::staticConfig().u8Layout, u8_t(7));
    QCOMPARE(read(*pModel, 30001).toInt(), 2);
}

// The first model takes up the default 7. The 99 is then put into the settings while that model
// still exists, and the second model must go on answering 7, which shows that building it does not
// read the group again.
void SystemSettingsTest::secondModelDoesNotReadAgain()
{
    auto pFirst = model();
    ini().setValue(QStringLiteral("SystemModel/StandardGuiIds/u16MainMenuGuiId"), 99);
    auto pSecond = model();
    QCOMPARE(read(*pSecond, 32002).toInt(), 7);
}

void SystemSettingsTest::pinIsNeverLogged()
{
    m_pFolder->use({{QStringLiteral("SystemModel/Authorisation/u16DefaultPinCode"), 2468}});
    // Set before the model is built, so the search covers the records made while reading the
    // seeded code as well as those made by setVal() and value().
    const qint64 mark = LogCapture::mark();
    auto pModel = model();
    QVERIFY(pModel->setVal(30047, 1357, cNoSelector, true));
    // Starts out invalid, so the check after the call shows that value() put nothing into it: the
    // code can be set under this key but not read back.
    QVariant v;
    pModel->value(30047, v, cNoSelector, true);
    QVERIFY(!v.isValid());
    // Each record is searched for both codes, the one from the file and the one set later. The
    // message prints the whole record, so a failure shows which text contained the code.
    for (const QLuBasicLogger& record : LogCapture::since(mark)) {
        QVERIFY2(!record.text().contains(QLatin1String("2468")), qPrintable(record.text()));
        QVERIFY2(!record.text().contains(QLatin1String("1357")), qPrintable(record.text()));
    }
    // It stays a setting.
    QCOMPARE(ini().value(QStringLiteral("SystemModel/Authorisation/u16DefaultPinCode")).toInt(), 2468);
}

// Supplies a main() with a QCoreApplication and no GUI, so the tests run without a display. The
// moc file has to be included below because the class with Q_OBJECT is declared in this source
// file and not in a header.
QTEST_GUILESS_MAIN(SystemSettingsTest)
#include "tst_systemmodel_settings.moc"
