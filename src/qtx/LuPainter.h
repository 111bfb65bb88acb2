#ifndef LUPAINTER_H
#define LUPAINTER_H

#include <QPainter>
#include <QPoint>
#include <QStringList>
#include <QVariant>

#include "core/LuMvcTypes.h"
#include "util/LuPixmap.h"

class QLuLogger;
class QTime;

// Selector of system key 30002: the colour of everything drawn.
enum enColorType_t : int {
    enColorTypeFctNeutral = 0,
    enColorTypePressed = 1,
    enColorTypeBackground = 2,
    enColorTypeFocus = 3,
    enColorTypeDefault = 4,
    enColorTypeDisabled = 5,
    enColorTypeMediaDisabled = 6,
    enColorTypeButtonDefault = 7,
    enColorTypeButtonFocus = 8,
    enColorTypeMaxDefault = 9,
    enColorTypeDlg2FctDefault = 10,
    enColorTypeBgPixNotAvailable = 11,
    enColorTypeAnalogClock = 12,
    enColorTypeDigitalClock = 13,
    enColorTypeAlarmText = 14,
    // Plus an enColorScheme_t: the colour of that scheme.
    enColorTypeScheme = 16,
    enColorTypeLight = 17,
    enColorTypeHeating = 18,
    enColorTypeScene = 19,
    enColorTypeJalousie = 20,
    enColorTypeNotification = 21,
    enColorTypeWarning = 22,
    enColorTypeAlarm = 23,
    enColorTypeHelper1 = 24,
    enColorTypeHelper2 = 25,
    enColorTypeHelper3 = 26,
    enColorTypeHelper4 = 27,
    enColorTypeHelper5 = 28,
    enColorTypeStandby = 29,
    enColorTypeWhite = 30,
    enColorTypeBlack = 31,
    enColorTypeRed = 32,
    enColorTypeDarkRed = 33,
    enColorTypeGreen = 34,
    enColorTypeDarkGreen = 35,
    enColorTypeBlue = 36,
    enColorTypeDarkBlue = 37,
    enColorTypeCyan = 38,
    enColorTypeDarkCyan = 39,
    enColorTypeMagenta = 40,
    enColorTypeDarkMagenta = 41,
    enColorTypeYellow = 42,
    enColorTypeDarkYellow = 43,
    enColorTypeGray = 44,
    enColorTypeDarkGray = 45,
    enColorTypeLightGray = 46,
    enColorTypePressedOrFocus = 47
};

// What the painter needs of the painted device: the view's name, its place in the
// root view and its key protocol. Every painted device implements it.
class QLuPaintSource
{
public:
    virtual ~QLuPaintSource() = default;
    virtual const char* pszGetViewName() const = 0;
    virtual QPoint ptGetRootPosition() const = 0;
    virtual QVariant& value(int key, QVariant& v, Selector_t sel, bool warn) const = 0;
};

// The drawing object of every view: fonts, pens and colours by key, texts shortened
// to their width, one record part per drawn element, and the debug ruler.
class QLuPainter : public QPainter
{
public:
    struct sStaticConfig_t
    {
        u8_t u8TxtRenderFlags;
        u8_t u8Style;
        u8_t u8StyleHint;
        u16_t u16StyleStrategy;
        u8_t u8Weight;
        u8_t u8DrawRuler;
        QStringList strLstRulerView;
    };

    enum { cRulerRaster = 1, cRulerIcons = 2, cRulerTexts = 4 };

    QLuPainter(QLuLogger& logger, QPaintDevice* pDevice);
    // Draws for source on another device: an image that the source's paints blit later.
    QLuPainter(QLuLogger& logger, QPaintDevice* pDevice, const QLuPaintSource& source);
    ~QLuPainter();

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

    // The board's font-renderer switch: the system model sets it with the layout; the painter never reads it.
    static int s_iKroFontRenderer;

    // The display font has no Chinese glyphs: a text's characters that its family lacks are
    // drawn from this family (installed with the build's dependencies) before any the system
    // would pick, so that they look and measure the same on every machine.
    static constexpr const char* s_pszFallbackFamily = "WenQuanYi Micro Hei";

    // Every text font of a view is made here, with the fallback family behind its own.
    int setFontFromKey(QFont& font, int iSizeKey);
    int setFontFromKeys(QFont& font, int iFontKey, int iSizeKey);
    int setFontPixelSize(QFont& font, int iPixelSize);
    int setPenColorAndWidth(QPen& pen, int iWidth, enColorType_t colour);
    int setPenColorAndWidthKey(QPen& pen, enColorType_t colour, int iWidthKey);
    void setPenColor(QPen& pen, enColorType_t colour);
    void setBrushColor(enColorType_t colour);

    // Texts: drawn with their baseline at the top-left corner of their bounding rectangle.
    QString truncText(const QString& text, int iWidth, QRect& rect, bool boAddEllipsis, bool boWarn);
    const QRect drawText(QLuLogger& logger, const char* pszName, const QRect& rect, int iFlags, const QString& text);
    const QRect drawTextLines(QLuLogger& logger, const char* pszName, const QRect& rect, int iFlags,
                              const QString& text, int iLineHeight, int iMaxLines, bool boWordWrap);
    const QRect drawText2LeftRight(QLuLogger& logger, const char* pszName, const QRect& rect, int iInterspace,
                                   QPen& pen, enColorType_t leftColour, const QString& leftText, int iLeftMinLen,
                                   enColorType_t rightColour, const QString& rightText, int iRightMinLen);
    // Two texts of one line laid out against each other as drawText2LeftRight lays them out: each
    // as it is drawn and the rectangle it is drawn at.
    struct sTextPair_t
    {
        QString left;
        QRect leftRect;
        QString right;
        QRect rightRect;
    };
    sTextPair_t layoutText2LeftRight(const QRect& rect, int iInterspace, const QString& leftText, int iLeftMinLen,
                                     const QString& rightText, int iRightMinLen);
    void drawTextPair(QLuLogger& logger, const char* pszName, QPen& pen, enColorType_t leftColour,
                      enColorType_t rightColour, const sTextPair_t& pair);
    const QRect drawText3LeftMidRight(QLuLogger& logger, const char* pszName, const QRect& rect, int iInterspace,
                                      QPen& pen, enColorType_t colour1, const QString& text1, int iMinLen1,
                                      enColorType_t colour2, const QString& text2, int iMinLen2, enColorType_t colour3,
                                      const QString& text3, int iMinLen3);
    void drawTextFrame(const QRect& rect, const QString& text);

    using QPainter::drawPixmap;
    void drawPixmap(QLuLogger& logger, const char* pszName, const QPoint& point, const QLuPixmap& pixmap);
    // Aspect ratio ignored: a slider fill is stretched to its length.
    void drawScaledPixmap(QLuLogger& logger, const char* pszName, const QPoint& point, const QLuPixmap& pixmap,
                          int iWidth, int iHeight);
    // Images that are no icon of the index; strInfo stands where an icon's file name would.
    void drawPixmapWithInfo(QLuLogger& logger, const char* pszName, const QPoint& point, const QPixmap& pixmap,
                            QString strInfo);

    void drawLine(QLuLogger& logger, const char* pszName, int x, int y, int w, int h);
    void drawLineSegment(QLuLogger& logger, const char* pszName, const QLine& line);
    void drawPolygon(QLuLogger& logger, const QPoint* pPoints, int iCount);
    void drawEllipse(QLuLogger& logger, const QRect& rect);
    void fillBackground(QLuLogger& logger, const QRect& rect, const QBrush& brush);
    void fillBackgroundColor(QLuLogger& logger, const QRect& rect, enColorType_t colour);

    void drawRaster();
    void drawRulerFrame(int x, int y, int w, int h);
    void drawRulerFrame(const QRect& rect);
    void drawRulerIconFrame(const QRect& rect);

    u8_t u8GetRuler() const { return m_u8Ruler; }

    // A text's measure under the current font (QPainter::boundingRect), laid out once per text
    // and font: views that fit a text measure it through here.
    QRect textRect(const QRect& rect, int iFlags, const QString& text);

private:
    // What both constructors do once the device is open.
    void start(QLuLogger& logger);
    // A text's drawing at a baseline, laid out once per text and font.
    void drawTextAt(const QPoint& point, const QString& text);
    QColor viewColor(enColorType_t colour) const;
    static QColor systemColor(enColorType_t colour);
    void switchOnRenderHints();
    // The font and pen colour parts that close a text's record part.
    void addFontAndPen(QLuLogger& logger) const;
    // Open and close one drawn item in the record; nothing while its owner keeps the drawing out
    // of it (QLuLogger::isActive).
    static void beginLogItem(QLuLogger& logger);
    static void endLogItem(QLuLogger& logger);
    void addPixmapHead(QLuLogger& logger, const char* pszName, const QPoint& point);
    void drawPixmapFramed(const QPoint& point, const QPixmap& pixmap);

    u8_t m_u8Ruler;
    const QLuPaintSource* m_pLuView;

    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

// Clock faces: the end of a hand of that length at that angle (degrees, clockwise from twelve
// o'clock), each offset truncated towards zero; and the hour hand's angle, which moves half
// a degree with every minute so that it never jumps a whole hour.
QPoint clockHandEnd(const QPoint& centre, int iLength, double dDegrees);
double clockHourAngle(const QTime& time);

#endif
