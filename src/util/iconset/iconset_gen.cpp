// Build-time generator of the icon set: writes the icon index, one PNG per
// image and the resource collection file that compiles them into the program.
// Icons are glyphs of the Material Design icon font, bitmaps are painted here.
//
// Usage: iconset_gen <font.ttf> <font.svg> <output folder>

#include "util/LuPixTypes.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QMetaEnum>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextStream>
#include <QtMath>

#include <csetjmp>
#include <cstdio>
#include <png.h>

namespace {

// The look of one layout. The objects are built by position, here in s_layouts and again as the
// neutral look in writeIconGroup, so a field added or moved here must be added or moved in both
// initialisers. Most neighbouring fields have the same type, so the compiler would accept two
// swapped colours.
struct Layout
{
    // Value of the index's layout attribute. It has to be one of the three words that the document
    // type in writeIndex declares.
    const char* xmlName;
    // Part of each resource path, directly below ":/icons/" or ":/bitmaps/".
    const char* folder;
    // Suffix that marks both folders and files with their layout, as in "Km_BK" and "Heat_BK.png".
    const char* mark;
    // Doubles as the glyph colour on focused plates, which are filled with the accent, so it needs
    // to stand out from the accent as well as from the foreground.
    QColor background;
    QColor panel;
    QColor foreground;
    QColor accent;
    QColor dimmed;
    // Faces of the value fields (enBitButtonLeft, Middle, Right), default and focused: the
    // digits on them are drawn in the layout's colour types 7 and 8 (#312B21 and #000000
    // black, #213664 and #000006 blue, #5B5959 and #D7CCBE light), and each face keeps a
    // contrast of at least 4.5:1 to its digits.
    QColor fieldFace;
    // The cap kinds of drawBitmap take their faces from this pair; glyph buttons use panel and
    // accent instead.
    QColor fieldFaceFocus;
};

// In the order of enLayoutType_t.
const Layout s_layouts[3] = {
    {"black", "BLACK", "_BK", QColor(0x00, 0x00, 0x00), QColor(0x33, 0x33, 0x33), QColor(0xf0, 0xf0, 0xf0),
     QColor(0xff, 0x9c, 0x00), QColor(0x6a, 0x6a, 0x6a), QColor(0xc7, 0xb5, 0xa8), QColor(0xff, 0x9c, 0x00)},
    {"blue", "BLUE", "_BLU", QColor(0x0b, 0x2d, 0x5c), QColor(0x1d, 0x4f, 0x94), QColor(0xff, 0xff, 0xff),
     QColor(0x6f, 0xd3, 0xff), QColor(0x70, 0x90, 0xb8), QColor(0xa8, 0xb8, 0xcc), QColor(0x6f, 0xd3, 0xff)},
    {"light", "LIGHT", "_LI", QColor(0xf2, 0xf2, 0xf2), QColor(0xd0, 0xd0, 0xd0), QColor(0x20, 0x20, 0x20),
     QColor(0x00, 0x66, 0xcc), QColor(0xa8, 0xa8, 0xa8), QColor(0xe4, 0xe4, 0xe4), QColor(0x00, 0x4c, 0x99)},
};

// Stands in for foreground, accent and dimmed at once in the neutral layout of writeIconGroup,
// which makes the shared eco images equal for the three layouts.
const QColor s_ecoGreen(0x3c, 0xb0, 0x43);
// Replaces the layout's colour for the error state of an image and for the outline and title band
// of the alarm frame.
const QColor s_alarmRed(0xd0, 0x10, 0x10);
const QColor s_dial(0xf0, 0xf0, 0xf0);
const QColor s_dialMarks(0x30, 0x30, 0x30);

// One image to be made of a group: drawIcon and drawBitmap read it to choose size and colours, and
// writeIndex turns it into the size and attr1 attributes.
struct Variant
{
    // Edge length in pixels of a square image. Zero means that the size comes from the bitmap
    // table, and writeIndex then leaves the size attribute out.
    int size;
    enPixAttribut_t attr;
};
typedef QVector<Variant> Variants;

// How the images of a family are drawn.
enum Style { StyleStatus, StyleCircle, StyleFocus, StyleList, StyleDia, StyleState, StyleLabel, StyleApp };

// One family of icon groups: its enumerator prefix, its folder and its
// variants per layout (in index order). Sub-folders split the circle-menu and
// scene families by size, the list and label families by variant.
struct Family
{
    // Cut off the group name to get the key into s_glyphs. No prefix in s_families begins with
    // another one, so a name can match one family at most and the order of the table has no effect
    // on the match.
    const char* prefix;
    const char* folder;
    Style style;
    // Needed where variants differ in size alone: the file name carries the attribute but not the
    // size, so without a folder for each size the four circle images would overwrite each other.
    bool subFolderBySize;
    // Moves the attribute from the file name into a folder name, as in
    // "List_BK/Foc_BK/Heat_BK.png" instead of "HeatFoc_BK.png".
    bool subFolderByVariant;
    // Indexed by layout in the order of s_layouts. For the state style this is the fallback for
    // groups that show no value; writeIconGroup replaces it for the names in the two value lists.
    Variants variants[3];
};

// The circle-menu and scene lists hold the same four sizes and differ just in their order. Entries
// are appended to the index in this order, so sorting a list would reorder the Icon elements while
// the image files stayed the same.
const Variants s_kmBlack = {
    {28, enPixAttributNone}, {94, enPixAttributNone}, {48, enPixAttributNone}, {38, enPixAttributNone}};
const Variants s_kmBlue = {
    {94, enPixAttributNone}, {28, enPixAttributNone}, {38, enPixAttributNone}, {48, enPixAttributNone}};
const Variants s_kmLight = {
    {28, enPixAttributNone}, {94, enPixAttributNone}, {38, enPixAttributNone}, {48, enPixAttributNone}};
const Variants s_sceneBlue = {
    {28, enPixAttributNone}, {94, enPixAttributNone}, {38, enPixAttributNone}, {48, enPixAttributNone}};
const Variants s_sceneOther = {
    {28, enPixAttributNone}, {48, enPixAttributNone}, {38, enPixAttributNone}, {94, enPixAttributNone}};
// Also used by bitmapVariants for the buttons of two sizes: the focused image is larger, 56 pixels
// against 42.
const Variants s_focus = {{42, enPixAttributDef}, {56, enPixAttributFoc}};
const Variants s_status = {{16, enPixAttributNone}};
const Variants s_list = {{20, enPixAttributDef}, {20, enPixAttributFoc}};
const Variants s_dia = {{46, enPixAttributNone}};
const Variants s_label = {{18, enPixAttributDef}, {18, enPixAttributFoc}};
const Variants s_app = {{20, enPixAttributDef}, {20, enPixAttributDis}};
// For state groups without a value: with no attribute, drawIcon leaves out the level bar and gives
// the glyph the full square.
const Variants s_stateOne = {{20, enPixAttributNone}};
const Variants s_stateTwo = {{20, enPixAttributValueMin}, {20, enPixAttributValueMax}};
const Variants s_stateThree = {{20, enPixAttributValueMin}, {20, enPixAttributValueMid}, {20, enPixAttributValueMax}};

// Has to stay below the variant lists, because it copies them while it is being initialised and
// objects of one source file are initialised from top to bottom. Placed above them, it would copy
// lists that are not built yet.
const Family s_families[] = {
    {"enPixStatus", "Status", StyleStatus, false, false, {s_status, s_status, s_status}},
    {"enPixKm", "Km", StyleCircle, true, false, {s_kmBlack, s_kmBlue, s_kmLight}},
    {"enPixFocus", "Focus", StyleFocus, false, false, {s_focus, s_focus, s_focus}},
    {"enPixScene", "Scene", StyleCircle, true, false, {s_sceneOther, s_sceneBlue, s_sceneOther}},
    {"enPixList", "List", StyleList, false, true, {s_list, s_list, s_list}},
    {"enPixDia", "Dia", StyleDia, false, false, {s_dia, s_dia, s_dia}},
    {"enPixStateDisplay", "State", StyleState, false, false, {s_stateOne, s_stateOne, s_stateOne}},
    {"enPixLabel", "Label", StyleLabel, false, true, {s_label, s_label, s_label}},
    {"enPixApp", "App", StyleApp, false, false, {s_app, s_app, s_app}},
};

// The state groups that show a value, by the part of the name after the prefix.
const QStringList s_stateTwoValues = {"Act", "Number", "Roofli", "Rtc", "Scene"};
// Matched against the whole remaining name, so "Light" gets three images but "Lights" would not.
// The names of this list add a middle value, drawn with a half-filled bar.
const QStringList s_stateThreeValues = {"Blind", "Hang", "Jalousie", "Light", "Marqu", "Step", "Window", "Sequ"};

// The glyph of each function, by the part of the group name after the family
// prefix; groups of different families that stand for the same function share it.
const QHash<QString, QString> s_glyphs = {
    {"Act", "checkbox-marked-circle"},
    {"Alarm", "bell-ring"},
    {"AlarmClock", "alarm"},
    {"Answer", "voicemail"},
    {"Answerphone", "voicemail"},
    {"Antifreeze", "snowman"},
    {"Antiheat", "white-balance-sunny"},
    {"ApplyToAll", "check-all"},
    {"Astro", "weather-sunset"},
    {"Attach", "paperclip"},
    {"Audio", "music-note"},
    {"Back", "rewind"},
    {"Blind", "blinds"},
    {"Brightness", "brightness-7"},
    {"Camera", "camera"},
    {"Camera1", "webcam"},
    {"CD", "album"},
    {"CentralOff", "power"},
    {"ChooseCd", "album"},
    {"ChooseDay", "calendar-today"},
    {"ChooseMp3", "music-note"},
    {"ChooseStation", "radio-tower"},
    {"ChooseTarget", "target"},
    {"Clean", "broom"},
    {"CleaningLock", "lock"},
    {"Comfort", "sofa"},
    {"Condens", "water"},
    {"Conference", "account-multiple"},
    {"Confirm", "help-circle"},
    {"Contrast", "contrast-circle"},
    {"Control", "tune"},
    {"Cool", "weather-snowy"},
    {"DeleteInbox", "delete"},
    {"DeleteMail", "delete-sweep"},
    {"DeleteSettings", "delete-forever"},
    {"Dewpoint", "water-percent"},
    {"Dim", "brightness-6"},
    {"Dining", "silverware"},
    {"Door", "login"},
    {"Down", "arrow-down"},
    {"Eat", "food"},
    {"Email", "email"},
    {"Exten", "clock-fast"},
    {"Exteriorli", "home-modern"},
    {"Extras", "puzzle"},
    {"Fan", "fan"},
    {"Fault", "alert"},
    {"File", "file"},
    {"Floorlamp", "flashlight"},
    {"Folder", "folder"},
    {"Forward", "fast-forward"},
    {"Hang", "view-stream"},
    {"Heat", "fire"},
    {"Holiday", "beach"},
    {"Info", "information"},
    {"Intercom", "phone-in-talk"},
    {"Jalousie", "view-headline"},
    {"Language", "translate"},
    {"Left", "arrow-left"},
    {"Light", "lightbulb"},
    {"Lights", "lightbulb-outline"},
    {"Lock", "lock"},
    {"ManControl", "hand-pointing-right"},
    {"ManCool", "air-conditioner"},
    {"ManHeat", "radiator"},
    {"Marqu", "umbrella"},
    {"MboxCd", "album"},
    {"MboxRadio", "radio"},
    {"MboxVideo", "video"},
    {"MBoxVideo", "video"},
    {"Message", "message-text"},
    {"Mp3", "music-note"},
    {"Multimedia", "music-box"},
    {"Music", "music-note"},
    {"Muting", "volume-off"},
    {"New", "new-box"},
    {"Night", "weather-night"},
    {"NoDisturb", "minus-circle"},
    {"NotAfter", "clock-end"},
    {"NotBefore", "clock-start"},
    {"Notifications", "bell"},
    {"Notifications1", "bell-ring-outline"},
    {"Number", "numeric"},
    {"OnOff", "power"},
    {"Party", "cake"},
    {"Pause", "pause"},
    {"PinLocked", "lock"},
    {"PinUnlocked", "lock-open"},
    {"Play", "play"},
    {"Presentation", "presentation"},
    {"Radio", "radio"},
    {"Read", "book-open"},
    {"Relax", "coffee"},
    {"Reload", "reload"},
    {"Right", "arrow-right"},
    {"RoofLight", "spotlight"},
    {"Roofli", "spotlight"},
    {"RSelect", "format-list-bulleted"},
    {"Rtc", "thermometer"},
    {"RtcAntiFreeze", "snowman"},
    {"RtcAntiHeat", "white-balance-sunny"},
    {"RtcComfort", "sofa"},
    {"RtcCondens", "water"},
    {"RtcCool", "weather-snowy"},
    {"RtcDewpoint", "water-percent"},
    {"RtcEco", "leaf"},
    {"RtcEcoGreen", "leaf"},
    {"RtcExten", "clock-fast"},
    {"RtcFan", "fan"},
    {"RtcFanError", "alert-octagon"},
    {"RTCFanError", "alert-octagon"},
    {"RtcFanForced", "air-conditioner"},
    {"RTCFanForced", "air-conditioner"},
    {"RtcHeat", "fire"},
    {"RtcManual", "hand-pointing-right"},
    {"RtcNight", "weather-night"},
    {"RtcOnOff", "power"},
    {"RtcStandby", "power-settings"},
    {"RtrEco", "leaf"},
    {"SaveAmbient", "content-save"},
    {"Scene", "theater"},
    {"Security", "shield"},
    {"Sequ", "playlist-play"},
    {"Settings", "settings"},
    {"SkipBack", "skip-previous"},
    {"SkipForward", "skip-next"},
    {"Sleep", "sleep"},
    {"Slideshow", "image-multiple"},
    {"Sos", "ambulance"},
    {"Standby", "power-settings"},
    {"Step", "stairs"},
    {"StepDown", "chevron-down"},
    {"StepLeft", "chevron-left"},
    {"StepRight", "chevron-right"},
    {"StepUp", "chevron-up"},
    {"Stop", "stop"},
    {"System", "settings"},
    {"System1", "tune"},
    {"Tempc", "temperature-celsius"},
    {"Tempf", "temperature-fahrenheit"},
    {"Timer", "timer"},
    {"Tv", "television"},
    {"Up", "arrow-up"},
    {"Volume", "volume-high"},
    {"Walllight", "spotlight-beam"},
    {"Warn", "alert"},
    {"Webradio", "radio-tower"},
    {"Wind", "weather-windy"},
    {"Window", "window-open"},
    {"Work", "briefcase"},
};

// Bitmaps: the attribute variants of a group and how it is painted.
enum BitVariants { BitPlain, BitDefFoc, BitScroll, BitDefDis, BitDefFocErr, BitSizedButton };
// Selects the branch of drawBitmap. The left, middle and right kinds, and likewise top, middle and
// bottom, are pieces of one shape: they share a branch and differ in which corners stay round, so
// that the pieces join with straight edges.
enum BitKind {
    KindMenuBackground,
    KindFocusBackground,
    KindLine,
    KindCapLeft,
    KindCapMiddle,
    KindCapRight,
    KindGlyphButton,
    KindSliderBody,
    KindSliderFill,
    KindSymbol,
    KindThumbTop,
    KindThumbMiddle,
    KindThumbBottom,
    KindCheck,
    KindRadio,
    KindClock,
    KindPinEntry,
    KindFrame,
    KindTriangle,
    KindMediaLeft,
    KindMediaMiddle,
    KindMediaRight,
    KindMediaFill
};

// One row describes a whole bitmap group; writeBitmapGroup multiplies it by the three layouts and
// by the variants that bitmapVariants gives for it.
struct Bitmap
{
    // Must equal an enumerator of enPix_t letter for letter. run() starts from the enumerators and
    // looks the row up by this text, so a misspelt row is never drawn, and its enumerator then
    // ends the run because no family fits it.
    const char* name;
    BitVariants variants;
    // Width and height are in pixels, and both are 0 for BitSizedButton, where drawBitmap takes
    // the edge length from the variant instead.
    int width;
    int height;
    BitKind kind;
    const char* glyph; // symbol of buttons and small pieces, else empty
    const char* label; // number printed on numbered buttons, else empty
    bool active; // checked box, marked radio button, alarm frame
};

// Several branches of drawBitmap use fixed pixel positions, for instance the check mark and the
// title bars, so a new size here may need new coordinates there.
const Bitmap s_bitmaps[] = {
    {"enBitKmMenuBackground", BitPlain, 320, 240, KindMenuBackground, "", "", false},
    {"enBitFocusBackground", BitScroll, 320, 240, KindFocusBackground, "", "", false},
    {"enBitLineBackground", BitScroll, 320, 30, KindLine, "", "", false},
    {"enBitButtonLeft", BitDefFoc, 30, 36, KindCapLeft, "", "", false},
    {"enBitButtonMiddle", BitDefFoc, 28, 36, KindCapMiddle, "", "", false},
    {"enBitButtonRight", BitDefFoc, 30, 36, KindCapRight, "", "", false},
    {"enBitAlarmClock01", BitDefFoc, 56, 40, KindGlyphButton, "alarm", "1", false},
    {"enBitAlarmClock02", BitDefFoc, 56, 40, KindGlyphButton, "alarm", "2", false},
    {"enBitCDPlayerPlay", BitDefFoc, 56, 40, KindGlyphButton, "play", "", false},
    {"enBitCDPlayerStop", BitDefFoc, 56, 40, KindGlyphButton, "stop", "", false},
    {"enBitCDPlayerPause", BitDefFoc, 56, 40, KindGlyphButton, "pause", "", false},
    {"enBitCDPlayerSkipBack", BitDefFoc, 56, 40, KindGlyphButton, "skip-previous", "", false},
    {"enBitCDPlayerSkipForward", BitDefFoc, 56, 40, KindGlyphButton, "skip-next", "", false},
    {"enBitTimer01", BitDefFoc, 56, 40, KindGlyphButton, "timer", "1", false},
    {"enBitTimer02", BitDefFoc, 56, 40, KindGlyphButton, "timer", "2", false},
    {"enBitTimer03", BitDefFoc, 56, 40, KindGlyphButton, "timer", "3", false},
    {"enBitTimer04", BitDefFoc, 56, 40, KindGlyphButton, "timer", "4", false},
    {"enBitTimer05", BitDefFoc, 56, 40, KindGlyphButton, "timer", "5", false},
    {"enBitForward", BitSizedButton, 0, 0, KindGlyphButton, "arrow-right-bold", "", false},
    {"enBitPlay", BitSizedButton, 0, 0, KindGlyphButton, "play", "", false},
    {"enBitFastBackward", BitDefFoc, 56, 40, KindGlyphButton, "rewind", "", false},
    {"enBitFastForward", BitDefFoc, 56, 40, KindGlyphButton, "fast-forward", "", false},
    // The slider leaves room for an end text such as "100 %" in the panel's second font
    // size (18 pixels) on either side within the dialog area's 306 pixels.
    {"enBitSliderBody", BitPlain, 160, 24, KindSliderBody, "", "", false},
    {"enBitSliderFill", BitPlain, 136, 16, KindSliderFill, "", "", false},
    {"enBitSliderNoFeedback", BitPlain, 24, 24, KindSymbol, "swap-vertical", "", false},
    {"enBitSliderNoFeedbackMinus", BitPlain, 24, 24, KindSymbol, "minus", "", false},
    {"enBitSliderNoFeedbackPlus", BitPlain, 24, 24, KindSymbol, "plus", "", false},
    {"enBitListScrollbarArrowDown", BitPlain, 12, 12, KindSymbol, "menu-down", "", false},
    {"enBitListScrollbarArrowUp", BitPlain, 12, 12, KindSymbol, "menu-up", "", false},
    {"enBitListScrollbarThumbBottom", BitPlain, 12, 6, KindThumbBottom, "", "", false},
    {"enBitListScrollbarThumbMiddle", BitPlain, 12, 8, KindThumbMiddle, "", "", false},
    {"enBitListScrollbarThumbTop", BitPlain, 12, 6, KindThumbTop, "", "", false},
    {"enBitListCheckAct", BitDefFoc, 20, 20, KindCheck, "", "", true},
    {"enBitListCheckInact", BitDefFoc, 20, 20, KindCheck, "", "", false},
    {"enBitListRadioAct", BitDefFoc, 20, 20, KindRadio, "", "", true},
    {"enBitListRadioInact", BitDefFoc, 20, 20, KindRadio, "", "", false},
    {"enBitScreensaverClock", BitPlain, 320, 240, KindClock, "", "", false},
    // The PIN dialog sets its four fields 20 apart and 22 above its button band, and the back
    // symbol 5 left of the right cap's centre: no wider than the cap less 10.
    {"enBitAppPinEntry", BitDefFocErr, 18, 20, KindPinEntry, "", "", false},
    {"enBitAppPinEntryBack", BitDefFoc, 20, 20, KindSymbol, "backspace", "", false},
    // The message frame fills the message view (306 x 185) below its top line (15): its texts
    // reach 4 short of the right edge, its button line's baseline lies 10 above the bottom.
    {"enBitDialogue", BitPlain, 306, 170, KindFrame, "", "", false},
    {"enBitDialogueAlarm", BitPlain, 306, 170, KindFrame, "", "", true},
    {"enBitPeakTriangle", BitPlain, 9, 6, KindTriangle, "", "", false},
    {"enBitMultimediaBodyLeft", BitDefDis, 6, 14, KindMediaLeft, "", "", false},
    {"enBitMultimediaBodyMiddle", BitDefDis, 8, 14, KindMediaMiddle, "", "", false},
    {"enBitMultimediaBodyRight", BitDefDis, 6, 14, KindMediaRight, "", "", false},
    {"enBitMultimediaFill", BitPlain, 8, 10, KindMediaFill, "", "", false},
};

// Turns the short code of the table into the images to draw. Size 0 in a variant tells drawBitmap
// to use the table's width and height and keeps the size attribute out of the index.
Variants bitmapVariants(BitVariants v)
{
    switch (v) {
    case BitPlain:
        return {{0, enPixAttributNone}};
    case BitDefFoc:
        return {{0, enPixAttributDef}, {0, enPixAttributFoc}};
    case BitScroll:
        return {{0, enPixAttributNoScroll}, {0, enPixAttributScroll}};
    case BitDefDis:
        return {{0, enPixAttributDef}, {0, enPixAttributDis}};
    case BitDefFocErr:
        return {{0, enPixAttributDef}, {0, enPixAttributFoc}, {0, enPixAttributErr}};
    case BitSizedButton:
        // Two square buttons, 42 pixels by default and 56 when focused. These are the bitmap
        // entries that carry a size in the index.
        return s_focus;
    }
    // Reached just for a value outside the enumeration; the group would then get no images.
    return {};
}

// One Icon element of the index.
struct Entry
{
    // Position in s_layouts, from 0 to 2.
    int layout;
    Variant variant;
    // Resource path with its leading ":/", written to the index as it is, while m_files holds the
    // same path without those two characters.
    QString file;
};

// Makes the complete output folder in one run: run() walks the enumerators, the two group writers
// draw and save the images and collect index entries, and the index and the collection are written
// last. save() records each file in m_files, so writeCollection gives a complete list only after
// all groups are done. One object is meant for one run, because m_files is not cleared.
class Generator
{
public:
    Generator(const QString& fontFamily, const QHash<QString, uint>& codes, const QString& outDir)
        : m_fontFamily(fontFamily)
        , m_codes(codes)
        , m_outDir(outDir)
    { }

    // False as soon as one step fails. The files written up to then stay in the output folder.
    bool run();

private:
    bool writeIconGroup(const QString& name, const Family& family, QVector<Entry>& entries);
    bool writeBitmapGroup(const Bitmap& bitmap, QVector<Entry>& entries);
    bool glyph(const QString& glyphName, QString& text) const;
    void drawGlyph(QPainter& p, const QRectF& r, const QString& text, const QColor& c) const;
    QImage drawIcon(Style style, const QString& glyphText, const Variant& v, const Layout& l) const;
    QImage drawBitmap(const Bitmap& b, const QString& symbol, const Variant& v, const Layout& l) const;
    bool save(const QImage& image, const QString& resourcePath);
    bool writeIndex(const QVector<QPair<enPix_t, QVector<Entry>>>& groups);
    bool writeCollection() const;

    QString m_fontFamily;
    // Glyph name to code point, as readGlyphCodes fills it.
    QHash<QString, uint> m_codes;
    QString m_outDir;
    // Paths relative to the output folder, in the order of saving. A path belongs here once, which
    // is why a shared image is saved for the first layout alone.
    QStringList m_files;
};

// The meta-object system supplies the enumerator's own spelling, so the index follows the
// enumeration without a second table of names.
QString attrText(enPixAttribut_t a)
{
    return QString::fromLatin1(QMetaEnum::fromType<enPixAttribut_t>().valueToKey(a));
}

// "enPixAttributValueMin" -> "ValueMin"; none gives an empty text.
QString attrPart(enPixAttribut_t a)
{
    return a == enPixAttributNone ? QString() : attrText(a).mid(int(qstrlen("enPixAttribut")));
}

// Fills text and returns true, or reports the missing name and leaves text as it was. A group part
// that s_glyphs lacks arrives here as an empty name; readGlyphCodes never stores one, because its
// pattern asks for at least one character, so that case fails here too.
bool Generator::glyph(const QString& glyphName, QString& text) const
{
    const auto it = m_codes.constFind(glyphName);
    if (it == m_codes.constEnd()) {
        std::fprintf(stderr, "iconset_gen: glyph '%s' not in the icon font\n", qPrintable(glyphName));
        return false;
    }
    // Converted from UCS-4 because a code point above 0xFFFF takes two QChar units; a single QChar
    // could not hold it.
    const char32_t code = it.value();
    text = QString::fromUcs4(&code, 1);
    return true;
}

void Generator::drawGlyph(QPainter& p, const QRectF& r, const QString& text, const QColor& c) const
{
    QFont font(m_fontFamily);
    // The lower bound of 1 keeps the size valid, as QFont accepts only pixel sizes greater than
    // zero.
    font.setPixelSize(qMax(1, qRound(qMin(r.width(), r.height()))));
    p.setFont(font);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

// A new QImage has undefined pixels, so it is cleared before painting; what a style leaves
// unpainted stays transparent. The premultiplied format suits QPainter, and save() converts it for
// the file.
QImage newImage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Paints a square of v.size pixels. Insets and corner radii are mostly fractions of that size, so
// one style serves images from 16 to 94 pixels with equal proportions.
QImage Generator::drawIcon(Style style, const QString& glyphText, const Variant& v, const Layout& l) const
{
    const int s = v.size;
    QImage image = newImage(s, s);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF full(0, 0, s, s);
    switch (style) {
    case StyleStatus:
        drawGlyph(p, full, glyphText, l.foreground);
        break;
    case StyleCircle:
        // Circle menu: a disc with a ring, the glyph large in the middle.
        p.setPen(QPen(l.accent, qMax(1.0, s / 24.0)));
        // The panel colour fills the disc while the pen set above draws the ring in the same call.
        // The ring grows with the size: 94 / 24 gives about 3.9 pixels and 28 / 24 about 1.2, and
        // the lower bound of 1 catches sizes below 24.
        p.setBrush(l.panel);
        p.drawEllipse(full.adjusted(1, 1, -1, -1));
        drawGlyph(p, full.adjusted(s * 0.2, s * 0.2, -s * 0.2, -s * 0.2), glyphText, l.foreground);
        break;
    case StyleFocus:
    case StyleList:
    case StyleLabel:
        // Focus inverts the icon: a plate in the accent colour with the glyph in the background
        // colour. The three styles share this look and differ in their default state alone.
        if (v.attr == enPixAttributFoc) {
            p.setPen(Qt::NoPen);
            p.setBrush(l.accent);
            p.drawRoundedRect(full, s * 0.18, s * 0.18);
            drawGlyph(p, full.adjusted(s * 0.12, s * 0.12, -s * 0.12, -s * 0.12), glyphText, l.background);
        } else if (style == StyleFocus) {
            p.setPen(QPen(l.dimmed, 1));
            p.setBrush(l.panel);
            // The half pixel inset puts the centre of the one pixel outline on pixel centres, so
            // that it fills exactly one row or column instead of being smeared over two.
            p.drawRoundedRect(full.adjusted(0.5, 0.5, -0.5, -0.5), s * 0.18, s * 0.18);
            drawGlyph(p, full.adjusted(s * 0.15, s * 0.15, -s * 0.15, -s * 0.15), glyphText, l.foreground);
        } else {
            // List and label icons have no plate by default, so whatever they are laid on shows
            // round the glyph.
            drawGlyph(p, full, glyphText, l.foreground);
        }
        break;
    case StyleDia:
        p.setPen(Qt::NoPen);
        p.setBrush(l.panel);
        p.drawEllipse(full);
        drawGlyph(p, full.adjusted(s * 0.15, s * 0.15, -s * 0.15, -s * 0.15), glyphText, l.accent);
        break;
    case StyleState: {
        // The value shows in the glyph's colour and a level bar below it.
        const QColor c = v.attr == enPixAttributValueMin ? l.dimmed
            : v.attr == enPixAttributValueMax            ? l.accent
                                                         : l.foreground;
        // A group without a value gets the plain glyph and no bar; an empty bar would look like
        // the lowest value.
        if (v.attr == enPixAttributNone) {
            drawGlyph(p, full, glyphText, l.foreground);
            break;
        }
        // Four rows are kept free for the bar. At 20 pixels the glyph takes a square of 16, one
        // row stays empty, and the bar covers the rows from 17 to 20.
        drawGlyph(p, QRectF(0, 0, s, s - 4), glyphText, c);
        p.setPen(Qt::NoPen);
        p.setBrush(l.dimmed);
        p.drawRect(QRectF(1, s - 3, s - 2, 3));
        // Share of the bar that is painted over in the accent colour. With 18 pixels of usable
        // width that is 0, 9 or 18 pixels; at 0 the rectangle is empty, and without a pen nothing
        // is drawn.
        const double level = v.attr == enPixAttributValueMin ? 0.0 : v.attr == enPixAttributValueMid ? 0.5 : 1.0;
        p.setBrush(l.accent);
        p.drawRect(QRectF(1, s - 3, (s - 2) * level, 3));
        break;
    }
    case StyleApp:
        drawGlyph(p, full, glyphText, v.attr == enPixAttributDis ? l.dimmed : l.foreground);
        break;
    }
    return image;
}

// Paints one image of a table row. The branches draw from the layout's colours and the variant's
// attribute, and geometry that depends on w and h follows the table; symbol is the glyph text that
// writeBitmapGroup has already looked up, empty for kinds that draw none.
QImage Generator::drawBitmap(const Bitmap& b, const QString& symbol, const Variant& v, const Layout& l) const
{
    const int w = b.variants == BitSizedButton ? v.size : b.width;
    const int h = b.variants == BitSizedButton ? v.size : b.height;
    QImage image = newImage(w, h);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF full(0, 0, w, h);
    const bool focused = v.attr == enPixAttributFoc;
    // Face and ink are chosen together so that they contrast: focused or faulty images get a
    // strong face with ink in the background colour, others the panel with the foreground.
    // Disabled changes the ink alone.
    const QColor face = focused ? l.accent : v.attr == enPixAttributErr ? s_alarmRed : l.panel;
    const QColor ink = focused || v.attr == enPixAttributErr ? l.background
        : v.attr == enPixAttributDis                         ? l.dimmed
                                                             : l.foreground;

    switch (b.kind) {
    case KindMenuBackground: {
        // The gradient's radius is half the height, 120 pixels for the 320 x 240 screen. Beyond it
        // the last colour continues, so the left and right edges blend into the plain background.
        QRadialGradient g(w / 2.0, h / 2.0, h / 2.0);
        g.setColorAt(0, l.panel);
        g.setColorAt(1, l.background);
        p.fillRect(full, g);
        p.setPen(QPen(l.dimmed, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(w / 2.0, h / 2.0), h * 0.42, h * 0.42);
        break;
    }
    case KindFocusBackground:
        p.fillRect(full, l.background);
        p.fillRect(QRectF(0, 0, w, 24), l.panel);
        // The scrolling variant adds the scrollbar's track at the right edge: on a 320 x 240 image
        // it runs from x 306 to 318 and from y 28 to 236, below the 24 pixel title bar.
        if (v.attr == enPixAttributScroll) {
            p.setPen(Qt::NoPen);
            p.setBrush(l.panel);
            p.drawRoundedRect(QRectF(w - 14, 28, 12, h - 32), 4, 4);
        }
        break;
    case KindLine: {
        // The image keeps its full width while the painted bar gets shorter. At 320 pixels the
        // scrolling variant ends at x 303, which leaves the track of the focus background,
        // starting at 306, uncovered.
        const double width = v.attr == enPixAttributScroll ? w - 16 : w;
        p.setPen(Qt::NoPen);
        p.setBrush(l.panel);
        p.drawRoundedRect(QRectF(1, 1, width - 2, h - 2), 5, 5);
        break;
    }
    case KindCapLeft:
    case KindCapMiddle:
    case KindCapRight: {
        QPainterPath path;
        // Starts with four round corners; the rectangles added below square off the sides where a
        // neighbouring piece joins. The left cap gets its right half squared, the right cap its
        // left half, and the middle piece both, which makes it a plain rectangle.
        path.addRoundedRect(full, 8, 8);
        if (b.kind != KindCapLeft)
            path.addRect(QRectF(0, 0, w / 2.0, h));
        if (b.kind != KindCapRight)
            path.addRect(QRectF(w / 2.0, 0, w / 2.0, h));
        // The added halves overlap the rounded shape. With the default odd-even rule the overlap
        // would count as outside and leave a hole, so the rule has to change before simplified()
        // merges the parts.
        path.setFillRule(Qt::WindingFill);
        p.fillPath(path.simplified(), focused ? l.fieldFaceFocus : l.fieldFace);
        p.setPen(QPen(l.dimmed, 1));
        p.drawLine(QPointF(0, h - 0.5), QPointF(w, h - 0.5));
        break;
    }
    case KindGlyphButton:
        p.setPen(QPen(l.dimmed, 1));
        p.setBrush(face);
        p.drawRoundedRect(full.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        // A centred square of 70 % of the height, independent of the width. A 56 x 40 button gets
        // a 28 pixel glyph at x 14 and y 6.
        drawGlyph(p, QRectF((w - h * 0.7) / 2, h * 0.15, h * 0.7, h * 0.7), symbol, ink);
        // Tests for a first character: a row with an empty label draws no number.
        if (*b.label) {
            // The number is set in a text font, apart from the icon font that drawGlyph selects.
            // Qt substitutes another font if this one is not installed, so the digits can look
            // different on another build machine.
            QFont font(QStringLiteral("FreeSans"));
            font.setPixelSize(h / 3);
            font.setBold(true);
            p.setFont(font);
            p.setPen(ink);
            // Bottom right corner, 4 pixels from the right edge and 2 from the bottom, in a font
            // of a third of the height: 40 / 3 gives 13 pixels.
            p.drawText(full.adjusted(0, 0, -4, -2), Qt::AlignRight | Qt::AlignBottom, QString::fromLatin1(b.label));
        }
        break;
    case KindSliderBody:
        p.setPen(QPen(l.dimmed, 2));
        p.setBrush(l.panel);
        // The inset of 1 keeps the two pixel outline inside the image. The inset shape is 22 high
        // at a height of 24, so the radius of 11 makes its ends full half circles.
        p.drawRoundedRect(full.adjusted(1, 1, -1, -1), h / 2.0 - 1, h / 2.0 - 1);
        break;
    case KindSliderFill: {
        // The gradient runs from top to bottom only, so every column of the fill is the same and
        // it can be cut to any width without a visible change.
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, l.accent.lighter(130));
        g.setColorAt(1, l.accent.darker(120));
        p.fillRect(full, g);
        break;
    }
    case KindSymbol:
        // No face is painted here. A focused symbol is therefore a glyph in the background colour
        // on transparency and shows up only on something of another colour.
        drawGlyph(p, full, symbol, ink);
        break;
    case KindThumbTop:
    case KindThumbMiddle:
    case KindThumbBottom: {
        // Built like the button caps, but stacked: the top piece keeps its upper corners round,
        // the bottom piece its lower ones, and the middle is a plain block. The margin of 2 pixels
        // on either side must be equal in the three pieces, or the thumb would show steps.
        QPainterPath path;
        path.addRoundedRect(QRectF(2, 0, w - 4, h), 4, 4);
        if (b.kind != KindThumbTop)
            path.addRect(QRectF(2, 0, w - 4, h / 2.0));
        if (b.kind != KindThumbBottom)
            path.addRect(QRectF(2, h / 2.0, w - 4, h / 2.0));
        // Keeps the overlap of the halves filled, as for the caps above.
        path.setFillRule(Qt::WindingFill);
        p.fillPath(path.simplified(), l.foreground);
        break;
    }
    case KindCheck:
        p.setPen(QPen(focused ? l.accent : l.foreground, 2));
        p.setBrush(l.panel);
        p.drawRoundedRect(full.adjusted(2, 2, -2, -2), 3, 3);
        if (b.active) {
            p.setPen(QPen(focused ? l.accent : l.foreground, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // Fixed points for a 20 x 20 box; they do not scale with the table's size.
            p.drawPolyline(QPolygonF({QPointF(5, 10), QPointF(8.5, 14), QPointF(15, 6)}));
        }
        break;
    case KindRadio:
        p.setPen(QPen(focused ? l.accent : l.foreground, 2));
        p.setBrush(l.panel);
        p.drawEllipse(full.adjusted(2, 2, -2, -2));
        if (b.active) {
            p.setPen(Qt::NoPen);
            p.setBrush(focused ? l.accent : l.foreground);
            // The dot is the outer circle inset by 4 more pixels: in a 20 pixel image a dot of 8
            // inside a ring of 16.
            p.drawEllipse(full.adjusted(6, 6, -6, -6));
        }
        break;
    case KindClock: {
        // The whole screen, drawn at its top-left corner: the face lies round the view's
        // centre, where the hands start, and its marks stand just beyond the longest hand.
        // A light dial in every layout: the hands of the clock colour keep a contrast of at
        // least 3:1 to it (#5B513C black, #7680A5 blue, #696666 light).
        const QPointF c(w / 2.0, h / 2.0);
        // 90 pixels at a height of 240. Hour marks run from 73.8 to 87.3 and minute marks from
        // 82.8 to 87.3, measured from the centre. The image outside the dial stays transparent.
        const double r = h * 0.375;
        p.setPen(QPen(l.dimmed, 3));
        p.setBrush(s_dial);
        p.drawEllipse(c, r, r);
        for (int i = 0; i < 60; ++i) {
            // Six degrees for each mark, clockwise from the top, since y grows downwards: i = 0
            // gives the direction (0, -1), and i = 15 gives (1, 0), the three o'clock mark.
            const double a = i * M_PI / 30;
            const double inner = i % 5 == 0 ? r * 0.82 : r * 0.92;
            p.setPen(QPen(s_dialMarks, i % 5 == 0 ? 4 : 1.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(c + QPointF(qSin(a), -qCos(a)) * inner, c + QPointF(qSin(a), -qCos(a)) * (r * 0.97));
        }
        break;
    }
    case KindPinEntry:
        // Focus takes precedence over the error colour, and the remaining state gets the dimmed
        // outline. The foreground underline is the same in each state.
        p.setPen(QPen(focused ? l.accent : v.attr == enPixAttributErr ? s_alarmRed : l.dimmed, 2));
        p.setBrush(l.panel);
        p.drawRoundedRect(full.adjusted(1, 1, -1, -1), 3, 3);
        p.setPen(QPen(l.foreground, 2));
        p.drawLine(QPointF(4, h - 5), QPointF(w - 4, h - 5));
        break;
    case KindFrame:
        p.setPen(QPen(b.active ? s_alarmRed : l.accent, 3));
        p.setBrush(l.panel);
        p.drawRoundedRect(full.adjusted(1.5, 1.5, -1.5, -1.5), 10, 10);
        // Title band in the outline's colour, inside the three pixel outline and 26 pixels high,
        // so it ends at y 29.
        p.fillRect(QRectF(3, 3, w - 6, 26), b.active ? s_alarmRed : l.accent);
        break;
    case KindTriangle:
        p.setPen(Qt::NoPen);
        p.setBrush(l.accent);
        p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(w, 0), QPointF(w / 2.0, h)}));
        break;
    case KindMediaLeft:
    case KindMediaMiddle:
    case KindMediaRight: {
        // The caps are the ends of one rounded bar, clipped to the piece.
        const QColor body = v.attr == enPixAttributDis ? l.dimmed : l.panel.lighter(140);
        // The end pieces draw a bar three pieces wide and show one end of it. At a width of 6 the
        // left piece takes the bar from 0 to 18 and the right piece the bar from -12 to 6; the
        // inner side is cut straight and meets the middle piece without a gap.
        QPainterPath path;
        if (b.kind == KindMediaMiddle)
            path.addRect(full);
        else
            path.addRoundedRect(QRectF(b.kind == KindMediaLeft ? 0 : -2 * w, 0, 3 * w, h), h / 2.0, h / 2.0);
        p.setClipRect(full);
        p.fillPath(path, body);
        break;
    }
    case KindMediaFill:
        p.fillRect(full, l.accent);
        break;
    }
    return image;
}

// Writes the rows as an 8-bit RGBA PNG without row filters, at zlib's highest level. Qt's
// writer picks a filter for each row, which the program then undoes at every load (the main
// menu's background took twice the instructions to decode); the flat faces and glyph edges of
// our images also pack smaller unfiltered (the whole set by a third). Only plain data lives
// across the setjmp, as libpng's error return requires.
bool boWriteUnfilteredPng(const char* path, const uchar* pixels, int width, int height, qsizetype bytesPerLine)
{
    // Expects four bytes for each pixel in the order red, green, blue, alpha, with straight alpha;
    // save() converts to that before the call. The result is false if opening, encoding or closing
    // fails, and a failure after opening leaves an incomplete file behind.
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    // Without handlers of our own, libpng prints an error to stderr and jumps back to the setjmp
    // below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Set to true after the last libpng call that can jump. A jump therefore finds it unchanged
    // since setjmp and still false; a local variable changed before the jump would have no defined
    // value afterwards.
    bool boOk = false;
    // The order matters: setjmp needs a valid png structure, and info is non-null only if png is.
    // When libpng reports an error, setjmp returns a second time with a non-zero value and the
    // writing is skipped.
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // Filter and level are set before the header and the first row go out, so that they hold
        // for the whole image.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, pixels + y * bytesPerLine);
        png_write_end(png, info);
        boOk = true;
    }
    // Reached on success, after an error jump and when one of the structures could not be created;
    // libpng accepts null pointers here.
    png_destroy_write_struct(&png, &info);
    // fclose stands first so that the file is closed even when encoding failed. Its result counts
    // because buffered bytes may reach the disk only now, and a full disk can show up at this
    // point.
    return std::fclose(file) == 0 && boOk;
}

bool Generator::save(const QImage& image, const QString& resourcePath)
{
    // Resource paths begin with ":/"; the file lies at the same place below the output folder.
    const QString relative = resourcePath.mid(2);
    const QString path = m_outDir + QLatin1Char('/') + relative;
    // PNG stores straight alpha, while the images are painted premultiplied. Without the
    // conversion, half transparent glyph edges would come out too dark.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    // mkpath also succeeds if the folder exists already, so it can be called for each image.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())
        || !boWriteUnfilteredPng(QFile::encodeName(path).constData(), rgba.constBits(), rgba.width(), rgba.height(),
                                 rgba.bytesPerLine())) {
        std::fprintf(stderr, "iconset_gen: cannot write %s\n", qPrintable(path));
        return false;
    }
    // Recorded after a successful write, so the collection never names a file that could not be
    // written.
    m_files << relative;
    return true;
}

// Draws the group for the three layouts, saves the images and appends their entries. Paths come
// from the tables alone: a group enPixKmHeat gives ":/icons/BLACK/Km_BK/Size28_BK/Heat_BK.png" for
// its 28 pixel black image. Entries lie layout by layout and within a layout in the family's
// order, and the index keeps that order.
bool Generator::writeIconGroup(const QString& name, const Family& family, QVector<Entry>& entries)
{
    const QString part = name.mid(int(qstrlen(family.prefix)));
    QString text;
    // Looked up once, before the loops, since the glyph is the same for each layout and size. A
    // missing one stops the group before a file is written.
    if (!glyph(s_glyphs.value(part), text)) {
        std::fprintf(stderr, "iconset_gen: no usable glyph for %s\n", qPrintable(name));
        return false;
    }
    // The green eco symbols look the same in every layout and lie once in a shared folder.
    const bool sharedStatus = name == QLatin1String("enPixStatusRtcEcoGreen");
    const bool sharedFocused = name == QLatin1String("enPixFocusRtrEco");
    for (int layout = 0; layout < 3; ++layout) {
        const Layout& l = s_layouts[layout];
        Variants variants = family.variants[layout];
        // The same style covers three sets of variants; the name decides which one applies, and a
        // name in neither list keeps the family's single image.
        if (family.style == StyleState) {
            if (s_stateTwoValues.contains(part))
                variants = s_stateTwo;
            else if (s_stateThreeValues.contains(part))
                variants = s_stateThree;
        }
        for (const Variant& v : variants) {
            QString folder = QStringLiteral(":/icons/%1/%2%3/").arg(l.folder, family.folder, l.mark);
            if (family.subFolderBySize)
                folder += QStringLiteral("Size%1%2/").arg(v.size).arg(l.mark);
            if (family.subFolderByVariant)
                folder += attrPart(v.attr) + l.mark + QLatin1Char('/');
            QString file = folder + part + (family.subFolderByVariant ? QString() : attrPart(v.attr)) + l.mark + ".png";
            QImage image = drawIcon(family.style, text, v, l);
            // The status group shares its one image, but the focus group shares the focused image
            // alone; its default image goes through the ordinary save below.
            if (sharedStatus || (sharedFocused && v.attr == enPixAttributFoc)) {
                // The layout's own image stays in the resources, unnamed by the index.
                if (sharedFocused && !save(image, file))
                    return false;
                // Given in the field order of Layout. Foreground, accent and dimmed are all green,
                // so a status glyph turns green, and a focused plate turns green with the glyph in
                // the background colour.
                const Layout neutral = {l.xmlName,  "XX",       "",         l.background, QColor(0x55, 0x55, 0x55),
                                        s_ecoGreen, s_ecoGreen, s_ecoGreen, l.fieldFace,  l.fieldFaceFocus};
                // The group's full name after "enPix" is used here, since families share this
                // folder: the two groups give "StatusRtcEcoGreen.png" and "FocusRtrEcoFoc.png".
                file = QStringLiteral(":/icons/XX/%1%2.png").arg(name.mid(int(qstrlen("enPix"))), attrPart(v.attr));
                // Saved in the first pass only, with the first layout's background; the other two
                // passes just add entries that name the same file. Saving it again would list the
                // file twice in the collection.
                if (layout == 0 && !save(drawIcon(family.style, text, v, neutral), file))
                    return false;
            } else if (!save(image, file)) {
                return false;
            }
            entries.append({layout, v, file});
        }
    }
    return true;
}

// Counterpart of writeIconGroup for rows of the bitmap table. The focused left cap of the black
// layout becomes ":/bitmaps/BLACK/Bit_BK/ButtonLeftFoc_BK.png". The size is not part of the path,
// so variants of a row must differ in their attribute.
bool Generator::writeBitmapGroup(const Bitmap& bitmap, QVector<Entry>& entries)
{
    const QString part = QString::fromLatin1(bitmap.name).mid(int(qstrlen("enBit")));
    QString symbol;
    // Rows without a glyph skip the lookup, which would fail for an empty name, and pass an empty
    // symbol on.
    if (*bitmap.glyph && !glyph(QString::fromLatin1(bitmap.glyph), symbol))
        return false;
    for (int layout = 0; layout < 3; ++layout) {
        const Layout& l = s_layouts[layout];
        for (Variant v : bitmapVariants(bitmap.variants)) {
            const QString file =
                QStringLiteral(":/bitmaps/%1/Bit%2/%3%4%5.png").arg(l.folder, l.mark, part, attrPart(v.attr), l.mark);
            if (!save(drawBitmap(bitmap, symbol, v, l), file))
                return false;
            entries.append({layout, v, file});
        }
    }
    return true;
}

// Driven by the enumeration, not by the tables: each enumerator of enPix_t must be the empty
// group, a bitmap row or a member of a family, or the run fails. A new enumerator thus cannot be
// left without an image unnoticed, and the index follows the order of the enumeration.
bool Generator::run()
{
    // Points into the constant table, which outlives this map.
    QHash<QString, const Bitmap*> bitmaps;
    for (const Bitmap& b : s_bitmaps)
        bitmaps.insert(QString::fromLatin1(b.name), &b);

    QVector<QPair<enPix_t, QVector<Entry>>> groups;
    const QMetaEnum ids = QMetaEnum::fromType<enPix_t>();
    for (int i = 0; i < ids.keyCount(); ++i) {
        const QString name = QString::fromLatin1(ids.key(i));
        QVector<Entry> entries;
        bool ok = true;
        // Gets no images but still a group in the index, with an empty icon list, which the
        // document type allows.
        if (ids.value(i) == enPixNone) {
            // The empty group.
        } else if (bitmaps.contains(name)) {
            ok = writeBitmapGroup(*bitmaps.value(name), entries);
        } else {
            const Family* family = nullptr;
            // Bitmap names have been sorted out before this, so the prefixes are compared with the
            // remaining names only.
            for (const Family& f : s_families) {
                if (name.startsWith(QLatin1String(f.prefix)))
                    family = &f;
            }
            if (!family) {
                std::fprintf(stderr, "iconset_gen: no family for %s\n", qPrintable(name));
                return false;
            }
            ok = writeIconGroup(name, *family, entries);
        }
        if (!ok)
            return false;
        groups.append({enPix_t(ids.value(i)), entries});
    }
    // Last, because both need the finished lists: the index the entries of the groups, the
    // collection the files that save() has recorded.
    return writeIndex(groups) && writeCollection();
}

// Writes the document type with its defaults and then one IconGroup for each enumerator. Names and
// paths go out without escaping, which holds as long as they consist of enumerator names and the
// plain path parts of the tables.
bool Generator::writeIndex(const QVector<QPair<enPix_t, QVector<Entry>>>& groups)
{
    QFile file(m_outDir + QStringLiteral("/TaveroIcons.xml"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "iconset_gen: cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    const QMetaEnum attrs = QMetaEnum::fromType<enPixAttribut_t>();
    QStringList attrNames;
    for (int i = 0; i < attrs.keyCount(); ++i)
        attrNames << QString::fromLatin1(attrs.key(i));
    // The permitted attribute values are taken from the enumeration, so a new enumerator is
    // accepted by the document type without a change here.
    const QString attrChoice = QLatin1Char('(') + attrNames.join(QLatin1Char('|')) + QLatin1Char(')');

    // Every text of the index is plain ASCII, so the bytes are valid ISO 8859-1.
    QTextStream out(&file);
    out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        << "<!DOCTYPE IconGroupList [\n"
        << "<!ELEMENT IconGroupList (IconGroup+)>\n"
        << "<!ELEMENT IconGroup (IconList)>\n"
        << "<!ATTLIST IconGroup\n"
        << "  name CDATA #REQUIRED\n"
        << "  number CDATA #REQUIRED>\n"
        << "<!ELEMENT IconList (Icon*)>\n"
        << "<!ELEMENT Icon EMPTY>\n"
        << "<!ATTLIST Icon\n"
        << "  layout (black|blue|light) #REQUIRED\n"
        << "  size CDATA \"0\"\n"
        << "  attr1 " << attrChoice << " \"enPixAttributNone\"\n"
        << "  attr2 " << attrChoice << " \"enPixAttributNone\"\n"
        << "  file CDATA #REQUIRED>\n"
        << "]>\n"
        << "<IconGroupList>\n";
    const QMetaEnum ids = QMetaEnum::fromType<enPix_t>();
    for (const auto& group : groups) {
        // Both the name and its numeric value are stored. The number comes from the enumeration at
        // build time, so the index must be generated again when enumerators are inserted or moved.
        out << "  <IconGroup name=\"" << ids.valueToKey(group.first) << "\" number=\"" << int(group.first) << "\">\n"
            << "    <IconList>\n";
        for (const Entry& e : group.second) {
            // Size 0 and no attribute are the declared defaults and stay unwritten.
            out << "      <Icon layout=\"" << s_layouts[e.layout].xmlName << '"';
            if (e.variant.size != 0)
                out << " size=\"" << e.variant.size << '"';
            if (e.variant.attr != enPixAttributNone)
                out << " attr1=\"" << attrText(e.variant.attr) << '"';
            out << " file=\"" << e.file << "\"/>\n";
        }
        out << "    </IconList>\n"
            << "  </IconGroup>\n";
    }
    out << "</IconGroupList>\n";
    // The stream buffers its text, so a write error may show only after this flush; the two states
    // are checked afterwards for that reason.
    out.flush();
    return out.status() == QTextStream::Ok && file.error() == QFile::NoError;
}

// Lists the index and the saved images for Qt's resource compiler. File names are relative to the
// collection's own folder and the prefix is "/", so "icons/BLACK/..." becomes ":/icons/BLACK/...",
// just as the index names it. The index, with its fixed name, is not in m_files and gets its own
// line.
bool Generator::writeCollection() const
{
    QFile file(m_outDir + QStringLiteral("/tavero_icons.qrc"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "iconset_gen: cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    QTextStream out(&file);
    out << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n"
        << "  <file>TaveroIcons.xml</file>\n";
    for (const QString& f : m_files)
        out << "  <file>" << f << "</file>\n";
    out << "</qresource>\n</RCC>\n";
    out.flush();
    return out.status() == QTextStream::Ok && file.error() == QFile::NoError;
}

// Glyph names and code points of the icon font, from its SVG edition.
bool readGlyphCodes(const QString& svgPath, QHash<QString, uint>& codes)
{
    QFile svg(svgPath);
    if (!svg.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "iconset_gen: cannot read %s\n", qPrintable(svgPath));
        return false;
    }
    const QString text = QString::fromUtf8(svg.readAll());
    static const QRegularExpression re(QStringLiteral("glyph-name=\"([^\"]+)\"\\s+unicode=\"&#x([0-9A-Fa-f]+);\""));
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Read to base 16: the digits F101 give 61697.
        codes.insert(m.captured(1), m.captured(2).toUInt(nullptr, 16));
    }
    // Finding no glyph at all counts as a failure, so a file of another kind is refused before the
    // output folder is cleared.
    return !codes.isEmpty();
}

} // namespace

// Returns 0 on success, 2 for a wrong number of arguments and 1 for any other failure. Both input
// files are read before the output folder is touched.
int main(int argc, char* argv[])
{
    // Must exist before fonts are loaded or text is painted. It also removes the options that Qt
    // itself understands, such as -platform, from argc, which is why the arguments are counted
    // after it.
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: iconset_gen <font.ttf> <font.svg> <output folder>\n");
        return 2;
    }
    // A failed load gives the id -1, for which the family list is empty, so the one check below
    // covers an unreadable file as well as a font without a family.
    const int fontId = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[1]));
    const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
    if (families.isEmpty()) {
        std::fprintf(stderr, "iconset_gen: cannot load the icon font %s\n", argv[1]);
        return 1;
    }
    QHash<QString, uint> codes;
    if (!readGlyphCodes(QString::fromLocal8Bit(argv[2]), codes))
        return 1;
    const QString outDir = QString::fromLocal8Bit(argv[3]);
    // Deletes the folder with everything in it, so that images of groups that no longer exist do
    // not remain. Never pass a folder that holds other files. A folder that does not exist yet is
    // no error.
    if (!QDir(outDir).removeRecursively() || !QDir().mkpath(outDir)) {
        std::fprintf(stderr, "iconset_gen: cannot prepare %s\n", argv[3]);
        return 1;
    }
    // Fonts are chosen by family name, so the icon font is used under the name it declares itself,
    // not under its file name.
    Generator generator(families.first(), codes, outDir);
    return generator.run() ? 0 : 1;
}
