/*
 * Draws on a paint device for one view and can write what it draws as text items to a logger. A
 * constructor leads into start, which loads the shared settings on first use, logs the view's name
 * and geometry, and decides whether ruler aids apply to this view. Fonts, pens and brushes are
 * then set from keys the view resolves, so they must be set before the drawing call that uses
 * them. Drawing methods that take a logger describe the item first and paint afterwards. The
 * destructor adds the raster on top as the last step, and two free functions supply clock hand
 * geometry.
 */
#include "qtx/LuPainter.h"

#include <QFontInfo>
#include <QSettings>
#include <QTime>

#include <cmath>

#include "util/LuLog.h"
#include "util/LuSettings.h"
#include "util/LuSystemValue.h"

// Shared by all painters, so settings read by the first one apply to those that follow.
QLuPainter::sStaticConfig_t QLuPainter::s_config;
bool QLuPainter::s_boConfigRead = false;
int QLuPainter::s_iKroFontRenderer = 0;

namespace {
// Settings files keep the weights of the old font scale; Qt 6 uses the OpenType scale.
QFont::Weight legacyWeight(int legacy)
{
    static const struct
    {
        int legacy;
        QFont::Weight weight;
    } table[] = {
        {87, QFont::Black},  {81, QFont::ExtraBold}, {75, QFont::Bold},  {63, QFont::DemiBold},
        {57, QFont::Medium}, {50, QFont::Normal},    {25, QFont::Light}, {12, QFont::ExtraLight},
    };
    for (const auto& entry : table) {
        if (legacy >= entry.legacy)
            return entry.weight;
    }
    return QFont::Thin;
}

// The strategy bits Qt 6 still knows; the settings key keeps the value as written.
QFont::StyleStrategy knownStrategy(u16_t bits)
{
    // Bits outside this set are dropped before the cast: 0x0280 becomes 0x0080, which is
    // PreferAntialias.
    const int known = QFont::PreferDefault | QFont::PreferBitmap | QFont::PreferDevice | QFont::PreferOutline
        | QFont::ForceOutline | QFont::PreferMatch | QFont::PreferQuality | QFont::PreferAntialias | QFont::NoAntialias
        | QFont::NoSubpixelAntialias | QFont::PreferNoShaping | QFont::NoFontMerging;
    return QFont::StyleStrategy(bits & known);
}

struct sSettingKey_t
{
    const char* key;
    const char* comment;
};

// readSettings picks entries by position, so a key inserted or moved here needs the matching index
// changed there.
const sSettingKey_t cSettingKeys[] = {
    {"u8TxtRenderFlags", "0 = kein Rendering, 1 = Antialiasing, 2 = TextAntialiasing, 3 = 1+2"},
    {"u8Style", "0 = QFont::StyleNormal, 1 = QFont::StyleItalic, 2 = QFont::StyleOblique"},
    {"u8StyleHint",
     "0 = QFont::SansSerif, 1 = QFont::Serif, 2 = QFont::Courier,  3 = QFont::OldEnglish, "
     "4 = QFont::System,  5 = QFont::AnyStyle"},
    {"u16StyleStrategy",
     "0x0001 = QFont::PreferDefault, 0x0002 = QFont::PreferBitmap, 0x0004 = QFont::PreferDevice,  "
     "0x0008 = QFont::PreferOutline, 0x0010 = QFont::ForceOutline,  0x0100 = QFont::NoAntialias "
     "0x0080 = QFont::PreferAntialias"},
    {"u8Weight", "50 = QFont::Normal, 63 = QFont::DemiBold, 75 = QFont::Bold"},
    {"u8DrawRuler", "1 = Raster, 2 = Icons, 4 = Texte"},
    {"strLstRulerView", "Auswahl des/der View(s) fuer Ruler-Ausgabe"},
};

template <typename T> void readDescribed(QSettings& s, const sSettingKey_t& entry, T& field)
{
    writeSettingComment(s, entry.key, entry.comment);
    readSetting(s, entry.key, field);
}
}

// The device itself must also be a QLuPaintSource. Otherwise the cast yields null, which the
// assertion in start reports.
QLuPainter::QLuPainter(QLuLogger& logger, QPaintDevice* pDevice)
    : QPainter(pDevice)
    , m_u8Ruler(0)
    , m_pLuView(dynamic_cast<const QLuPaintSource*>(pDevice))
{
    start(logger);
}

// For devices that are not a view themselves, such as a buffer pixmap. The source is kept by
// address and must outlive the painter.
QLuPainter::QLuPainter(QLuLogger& logger, QPaintDevice* pDevice, const QLuPaintSource& source)
    : QPainter(pDevice)
    , m_u8Ruler(0)
    , m_pLuView(&source)
{
    start(logger);
}

void QLuPainter::start(QLuLogger& logger)
{
    // Must come before the render hints and the ruler decision below, as both use s_config.
    readSettingsOnce();
    Q_ASSERT_X(m_pLuView, Q_FUNC_INFO, "NULL != _pLuView");
    beginLogItem(logger);
    logger.addPrefixed("View=", m_pLuView->pszGetViewName(), ':');
    if (logger.isActive())
        logger.addPoint(m_pLuView->ptGetRootPosition(), 0, ',');
    logger.addIntPair(device()->width(), device()->height(), 0, ';');
    switchOnRenderHints();
    // The list entry must equal the whole text, prefix included: a view named MainMenu matches
    // "View=MainMenu". For other views m_u8Ruler stays 0 and no aids are drawn.
    if (s_config.u8DrawRuler != 0
        && s_config.strLstRulerView.contains(QLatin1String("View=") + QString::fromUtf8(m_pLuView->pszGetViewName())))
        m_u8Ruler = s_config.u8DrawRuler;
}

QLuPainter::~QLuPainter()
{
    // Drawn here so that the raster lies over the finished content, and before end() because
    // painting needs an active painter.
    if (m_u8Ruler & cRulerRaster)
        drawRaster();
    end();
}

void QLuPainter::readSettingsOnce()
{
    if (s_boConfigRead)
        return;
    // Set before reading, so the file is read once and later painters keep the values already
    // loaded.
    s_boConfigRead = true;
    s_config.u8TxtRenderFlags = 0;
    s_config.u8Style = 0;
    s_config.u8StyleHint = 0;
    s_config.u16StyleStrategy = 0x0080;
    // A value on the old font scale; legacyWeight turns 50 into QFont::Normal.
    s_config.u8Weight = 50;
    s_config.u8DrawRuler = 0;
    s_config.strLstRulerView = QStringList{QStringLiteral("View=MainMenu"), QStringLiteral("View=StatusLine")};
    readSettings();
}

void QLuPainter::readSettings()
{
    QSettings& s = *pGetIniSettings();
    // The group has to be closed again below, or later accesses through the same settings object
    // would keep the prefix.
    s.beginGroup(QStringLiteral("Painter"));
    readDescribed(s, cSettingKeys[0], s_config.u8TxtRenderFlags);
    readDescribed(s, cSettingKeys[1], s_config.u8Style);
    readDescribed(s, cSettingKeys[2], s_config.u8StyleHint);
    readDescribed(s, cSettingKeys[3], s_config.u16StyleStrategy);
    readDescribed(s, cSettingKeys[4], s_config.u8Weight);
    readDescribed(s, cSettingKeys[5], s_config.u8DrawRuler);
    readDescribed(s, cSettingKeys[6], s_config.strLstRulerView);
    s.endGroup();
}

void QLuPainter::switchOnRenderHints()
{
    // Bit 1 is Antialiasing and bit 2 TextAntialiasing, so 3 switches on both. Hints are added
    // here but not cleared: 0 leaves the current ones as they are.
    setRenderHints(QPainter::RenderHints(s_config.u8TxtRenderFlags), true);
}

// Asks the system values directly, without the view. The ruler aids use it, while viewColor lets
// the view resolve the colour.
QColor QLuPainter::systemColor(enColorType_t colour)
{
    return QColor(sysKeyValue(enSysKeyColor, colour).toString());
}

QColor QLuPainter::viewColor(enColorType_t colour) const
{
    QVariant v;
    return QColor(m_pLuView->value(enSysKeyColor, v, colour, true).toString());
}

// Changes the caller's font as well as the painter's. Style, hint, strategy and weight come from
// the settings and replace what the font carried; its family is kept as first choice.
int QLuPainter::setFontFromKey(QFont& font, int iSizeKey)
{
    font.setFamilies({font.family(), QString::fromLatin1(s_pszFallbackFamily)});
    font.setStyleHint(QFont::StyleHint(s_config.u8StyleHint), knownStrategy(s_config.u16StyleStrategy));
    font.setStyle(QFont::Style(s_config.u8Style));
    font.setWeight(legacyWeight(s_config.u8Weight));
    QVariant v;
    const int size = m_pLuView->value(iSizeKey, v, cNoSelector, true).toInt();
    // Qt refuses sizes below 1 with a warning of its own; the view has logged the missing key.
    if (size > 0)
        font.setPixelSize(size);
    setFont(font);
    switchOnRenderHints();
    // Returned even when it is 0 or negative; the font then still has its previous size.
    return size;
}

int QLuPainter::setFontFromKeys(QFont& font, int iFontKey, int iSizeKey)
{
    QVariant v;
    // The family must be set first, because setFontFromKey reads it back to build the family list
    // with the fallback.
    font.setFamily(m_pLuView->value(iFontKey, v, cNoSelector, true).toString());
    return setFontFromKey(font, iSizeKey);
}

// The size is passed on unchecked, so callers must give at least 1. The other font attributes stay
// as the caller set them.
int QLuPainter::setFontPixelSize(QFont& font, int iPixelSize)
{
    font.setPixelSize(iPixelSize);
    setFont(font);
    return iPixelSize;
}

int QLuPainter::setPenColorAndWidth(QPen& pen, int iWidth, enColorType_t colour)
{
    pen.setColor(viewColor(colour));
    // A width of 0 or less means "keep the pen's width", yet it is still returned unchanged.
    if (iWidth > 0)
        pen.setWidth(iWidth);
    setPen(pen);
    return iWidth;
}

int QLuPainter::setPenColorAndWidthKey(QPen& pen, enColorType_t colour, int iWidthKey)
{
    // With a key of -1 the width stays -1, so just the colour changes and the caller gets -1 back.
    int width = -1;
    if (iWidthKey != -1) {
        QVariant v;
        width = m_pLuView->value(iWidthKey, v, cNoSelector, true).toInt();
    }
    return setPenColorAndWidth(pen, width, colour);
}

void QLuPainter::setPenColor(QPen& pen, enColorType_t colour)
{
    pen.setColor(viewColor(colour));
    setPen(pen);
}

void QLuPainter::setBrushColor(enColorType_t colour)
{
    setBrush(QBrush(viewColor(colour)));
}

void QLuPainter::beginLogItem(QLuLogger& logger)
{
    logger.addSeparatorIfNotEmpty(' ');
}

void QLuPainter::endLogItem(QLuLogger& logger)
{
    logger.addSeparator(';');
}

void QLuPainter::addFontAndPen(QLuLogger& logger) const
{
    // Leaves early because QFontInfo has to match the font against the installed ones, which is
    // wasted work without a log.
    if (!logger.isActive())
        return;
    logger.addFontInfo(QFontInfo(font()), ',', ',');
    logger.addText(pen().color().name());
}

// Leaves the log item open after the position; callers append the size details and the closing
// semicolon.
void QLuPainter::addPixmapHead(QLuLogger& logger, const char* pszName, const QPoint& point)
{
    Q_ASSERT_X(pszName, Q_FUNC_INFO, "NULL != _pszName");
    beginLogItem(logger);
    logger.addPrefixed("Pix=", pszName, ':');
    logger.addPoint(point, 0, ',');
}

void QLuPainter::drawPixmapFramed(const QPoint& point, const QPixmap& pixmap)
{
    QPainter::drawPixmap(point, pixmap);
    // Comes after the pixmap so that the ruler frame stays visible on top of it.
    drawRulerIconFrame(QRect(point, pixmap.size()));
}

void QLuPainter::drawPixmap(QLuLogger& logger, const char* pszName, const QPoint& point, const QLuPixmap& pixmap)
{
    addPixmapHead(logger, pszName, point);
    logger.addPixmap(pixmap, 0, ';');
    drawPixmapFramed(point, pixmap);
}

void QLuPainter::drawScaledPixmap(QLuLogger& logger, const char* pszName, const QPoint& point, const QLuPixmap& pixmap,
                                  int iWidth, int iHeight)
{
    // Stretches to exactly the given width and height without keeping the proportions. The log
    // gets both the original and the scaled pixmap.
    const QPixmap scaled = pixmap.scaled(iWidth, iHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    addPixmapHead(logger, pszName, point);
    logger.addScaledPixmap(pixmap, scaled, 0, ';');
    drawPixmapFramed(point, scaled);
}

void QLuPainter::drawPixmapWithInfo(QLuLogger& logger, const char* pszName, const QPoint& point, const QPixmap& pixmap,
                                    QString strInfo)
{
    addPixmapHead(logger, pszName, point);
    logger.addIntPair(pixmap.width(), pixmap.height(), 0, ',');
    logger.addQuoted(strInfo, 0, ';');
    drawPixmapFramed(point, pixmap);
}

void QLuPainter::drawLine(QLuLogger& logger, const char* pszName, int x, int y, int w, int h)
{
    Q_ASSERT_X(pszName, Q_FUNC_INFO, "NULL != _pszName");
    beginLogItem(logger);
    logger.addPrefixed("Line=", pszName, ':');
    logger.addRect(QRect(x, y, w, h), 0, ',');
    logger.addPen(pen(), 0, ';');
    // The line is a filled rectangle in the pen's colour, and the pen's width plays no part: w =
    // 100 and h = 2 give a horizontal line two pixels thick. For a stroke that follows the pen,
    // use drawLineSegment.
    fillRect(x, y, w, h, QBrush(pen().color()));
}

void QLuPainter::drawLineSegment(QLuLogger& logger, const char* pszName, const QLine& line)
{
    Q_ASSERT_X(pszName, Q_FUNC_INFO, "NULL != _pszName");
    beginLogItem(logger);
    logger.addPrefixed("Li=", pszName, ':');
    logger.addPoint(line.p1(), 0, ',');
    logger.addPoint(line.p2(), 0, ',');
    logger.addPen(pen(), 0, ';');
    QPainter::drawLine(line);
}

// The array must hold at least iCount points.
void QLuPainter::drawPolygon(QLuLogger& logger, const QPoint* pPoints, int iCount)
{
    beginLogItem(logger);
    logger.addText(QStringLiteral("Polygon="));
    for (int i = 0; i < iCount; ++i) {
        // The comma goes before every index but the first, which gives a sequence like
        // 0:point,1:point.
        logger.addInt(i, i > 0 ? ',' : 0, ':');
        logger.addPoint(pPoints[i]);
    }
    logger.addBrush(brush(), ',', ',');
    logger.addPen(pen(), 0, ';');
    // With the odd-even rule, areas that a self-crossing outline encloses twice stay unfilled.
    QPainter::drawPolygon(pPoints, iCount, Qt::OddEvenFill);
}

void QLuPainter::drawEllipse(QLuLogger& logger, const QRect& rect)
{
    beginLogItem(logger);
    logger.addText(QStringLiteral("Ellipse="));
    logger.addRect(rect, 0, ',');
    logger.addBrush(brush(), 0, ',');
    logger.addPen(pen(), 0, ';');
    QPainter::drawEllipse(rect);
}

void QLuPainter::fillBackground(QLuLogger& logger, const QRect& rect, const QBrush& brush)
{
    beginLogItem(logger);
    logger.addText(QStringLiteral("Bg:"));
    logger.addIntPair(rect.width(), rect.height(), 0, ',');
    // The brush is logged as a fixed word, without its colour or pattern; fillBackgroundColor logs
    // the real brush.
    logger.addText(QStringLiteral("Brush;"));
    fillRect(rect, brush);
}

void QLuPainter::fillBackgroundColor(QLuLogger& logger, const QRect& rect, enColorType_t colour)
{
    // The only drawing that may run before the system model exists.
    QColor color(QStringLiteral("#000000"));
    const QVariant v = sysKeyValue(enSysKeyColor, colour);
    // An invalid value means the colour could not be supplied, and the black set above remains.
    if (v.isValid())
        color = QColor(v.toString());
    const QBrush brush(color);
    beginLogItem(logger);
    logger.addText(QStringLiteral("Bg:"));
    logger.addIntPair(rect.width(), rect.height(), 0, ',');
    logger.addBrush(brush, 0, ';');
    fillRect(rect, brush);
}

void QLuPainter::drawRaster()
{
    save();
    QPen rasterPen;
    rasterPen.setColor(systemColor(enColorTypeHelper3));
    setPen(rasterPen);
    const int w = device()->width();
    const int h = device()->height();
    // Two grids with a 10-pixel pitch, offset by 5 from each other. On a 20 by 20 device this one
    // sets dots at 5 and 15 on both axes, the second at 0 and 10.
    for (int x = 5; x < w; x += 10) {
        for (int y = 5; y < h; y += 10)
            drawPoint(x, y);
    }
    rasterPen.setColor(systemColor(enColorTypeHelper4));
    setPen(rasterPen);
    for (int x = 0; x < w; x += 10) {
        for (int y = 0; y < h; y += 10)
            drawPoint(x, y);
    }
    restore();
}

void QLuPainter::drawRulerFrame(int x, int y, int w, int h)
{
    drawRulerFrame(QRect(x, y, w, h));
}

void QLuPainter::drawRulerFrame(const QRect& rect)
{
    // Pen and brush are restored afterwards, so a frame drawn between two items does not alter how
    // the next one looks.
    save();
    setPen(QPen(systemColor(enColorTypeHelper5)));
    // Without this the caller's current brush would fill the frame and cover the content.
    setBrush(Qt::NoBrush);
    // A one-pixel outline is drawn right and below the path: shrink so the edges stay inside.
    drawRect(rect.adjusted(0, 0, -1, -1));
    restore();
}

void QLuPainter::drawRulerIconFrame(const QRect& rect)
{
    if (m_u8Ruler & cRulerIcons)
        drawRulerFrame(rect);
}

// Angles run clockwise from twelve o'clock, so sine gives x and cosine gives y, subtracted because
// y grows downwards. Centre (100, 100), length 50 and 45 degrees give offsets of 35.35, cut to 35,
// hence (135, 65).
QPoint clockHandEnd(const QPoint& centre, int iLength, double dDegrees)
{
    const double a = dDegrees * M_PI / 180.0;
    // Truncation towards zero keeps opposite hands symmetrical: 35.35 becomes 35 and -35.35
    // becomes -35. The offsets must fit into 16 bits.
    const i16_t dx = i16_t(std::trunc(iLength * std::sin(a)));
    const i16_t dy = i16_t(std::trunc(iLength * std::cos(a)));
    return QPoint(centre.x() + dx, centre.y() - dy);
}

// The hour hand moves 30 degrees an hour and half a degree a minute: 15:30 gives 3 * 30 + 15 =
// 105. Seconds are ignored, and a valid time yields 0 to 359.5.
double clockHourAngle(const QTime& time)
{
    const int hour = time.hour() > 11 ? time.hour() - 12 : time.hour();
    return hour * 30.0 + time.minute() / 2.0;
}
