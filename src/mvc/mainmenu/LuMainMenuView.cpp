/*
 * Draws the circle of icons and, in a second view, the name of the selected entry below it.
 * computePath lays out one closed path of points around an ellipse, with a fixed number of steps
 * between neighbouring places; doPaint looks up each icon's point from the focus position and the
 * rotation offset. A new focus position starts the step timer, which advances the offset until it
 * is back at 0; then the pause timer runs, and the controller hears idle when it ends. The name is
 * hidden from the start of a rotation to its end. Both views read their settings once and share
 * them among their instances.
 */
#include "mvc/mainmenu/LuMainMenuView.h"

#include <QSettings>
#include <QtMath>

#include <cmath>

#include "mvc/basic/LuBasicController.h"
#include "qtx/LuPixHandler.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
// Lets the selected view be repainted without any change of its state.
enum : int { cKeyRepaint = -1 };
// Must agree with the numbers in the controller, whose doCommand tells busy from idle by them.
enum : int { cCmdBusy = 0, cCmdIdle = 1 };
// The rest positions are given in a frame this far above the view: the anchor of an icon
// is the middle of its bottom edge, which lies this far below its designed top.
enum : int { cAnchorLift = 42 };
enum : int { cStatusIconSize = 20 };

using Entry = QLuMainMenuView::sEntry_t;
using Layout = QLuMainMenuView::sLayout_t;

// Place 0 is the bottom centre; the places follow clockwise.
const QLuMainMenuView::sStaticConfig_t s_defaultConfig = {
    130,
    63,
    13,
    1,
    1,
    {
        {1, 25, {{{113, 114}, 94, 90}}},
        {2, 15, {{{113, 114}, 94, 90}, {{146, 53}, 28, 270}}},
        {3, 13, {{{113, 114}, 94, 90}, {{48, 66}, 38, 225}, {{234, 66}, 38, 315}}},
        {4, 12, {{{113, 114}, 94, 90}, {{21, 81}, 38, 204}, {{146, 53}, 28, 270}, {{261, 81}, 38, 338}}},
        {5,
         10,
         {{{113, 114}, 94, 90}, {{9, 112}, 48, 166}, {{91, 58}, 28, 245}, {{202, 58}, 28, 295}, {{263, 112}, 48, 14}}},
        {6,
         8,
         {{{113, 114}, 94, 90},
          {{19, 130}, 48, 147},
          {{48, 66}, 38, 225},
          {{146, 54}, 28, 270},
          {{234, 66}, 38, 315},
          {{253, 130}, 48, 33}}},
        {7,
         7,
         {{{113, 114}, 94, 90},
          {{27, 140}, 48, 145},
          {{23, 76}, 38, 208},
          {{103, 54}, 28, 250},
          {{189, 54}, 28, 290},
          {{257, 76}, 38, 332},
          {{244, 140}, 48, 35}}},
        {8,
         6,
         {{{113, 114}, 94, 90},
          {{33, 142}, 48, 140},
          {{18, 86}, 38, 199},
          {{79, 59}, 28, 240},
          {{146, 53}, 28, 270},
          {{212, 59}, 28, 300},
          {{264, 86}, 38, 341},
          {{239, 142}, 48, 40}}},
        {9,
         5,
         {{{113, 114}, 94, 90},
          {{43, 142}, 48, 134},
          {{18, 92}, 38, 193},
          {{70, 64}, 28, 235},
          {{122, 53}, 28, 260},
          {{170, 53}, 28, 285},
          {{222, 64}, 28, 305},
          {{264, 92}, 38, 347},
          {{229, 142}, 48, 46}}},
    },
    0};

const QLuMainSelectedView::sStaticConfig_t s_defaultSelectedConfig = {18, 6, 5, 2, 0};

// The non-negative remainder.
int modulo(int a, int n)
{
    // The remainder in C++ takes the sign of the dividend: -1 % 5 is -1, which becomes 4 here. The
    // path and layout indices in doPaint need this, since their differences can be negative.
    const int r = a % n;
    return r < 0 ? r + n : r;
}

// The shortest text that reads back as the same single-precision number: the file shows
// an angle as "1.5", not as a serialised variant or with the digits of a double.
QString floatText(float f)
{
    // Six digits suffice for most hand-written values: 0.1 as a float gives "0.1", which reads
    // back the same. Nine digits are enough for every finite float, so the last return needs no
    // test.
    for (int precision = 6; precision < 9; ++precision) {
        const QString text = QString::number(double(f), 'g', precision);
        if (text.toFloat() == f)
            return text;
    }
    return QString::number(double(f), 'g', 9);
}

// A text that is no number keeps the value in use.
void readSettingFloat(QSettings& s, const char* key, float& field)
{
    QLuStoredSetting stored(s, QLatin1String(key));
    bool boOk = false;
    const float f = stored.boHeld() ? stored.value().toFloat(&boOk) : field;
    // toFloat can also accept texts for infinity or not-a-number; these are refused because the
    // path is computed from the angle. Whatever value is in use afterwards is written back.
    if (boOk && std::isfinite(f))
        field = f;
    stored.writeBack(floatText(field));
}

// The whole-number factor by which the configured pixel measures are multiplied before use.
int stretchFactor(const QLuBasicView& view)
{
    QVariant v;
    return int(u8_t(view.value(enSysKeyStretchFactor, v, cNoSelector, true).toUInt()));
}

void logWrongKey(int key)
{
    LU_LOG(enLogItemDevError, enLogModeError, QStringLiteral("DEV_ERROR: wrong key %1").arg(key));
}

// Both views draw this one picture, each shifted up by its own height position in the root view,
// so that their parts join without a seam.
const QLuPixmap& background()
{
    return rGetPixmap(enBitKmMenuBackground, 0, enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent);
}
}

// ------------------------------------------------------------------ circle menu

QLuMainMenuView::sStaticConfig_t QLuMainMenuView::s_config;
bool QLuMainMenuView::s_boConfigRead = false;

QLuMainMenuView::QLuMainMenuView(QWidget* parent)
    : QLuBasicView(parent)
    , m_boRotatingLeft(false)
    , m_iRotOffset(0)
    , m_u8EntryCount(0)
    , m_layout()
    , m_pPathController(nullptr)
    , m_pStepTimer(new QLuTimer(QStringLiteral("MainMenuViewRotStep"), this))
    , m_pPauseTimer(new QLuTimer(QStringLiteral("MainMenuViewMinDisp"), this))
{
    readSettingsOnce();
    // The pause ends once per rotation, while the step timer repeats until moveIcons stops it.
    m_pPauseTimer->setSingleShot(true);
    connect(m_pStepTimer, &QLuTimer::timeout, this, &QLuMainMenuView::moveIcons);
    connect(m_pPauseTimer, &QLuTimer::timeout, this, &QLuMainMenuView::minDisplayTimeOver);
}

QLuMainMenuView::~QLuMainMenuView()
{
    // The timers are also children of this object. Deleting a child takes it out of its parent's
    // list, so QObject's destructor does not delete it a second time.
    delete m_pStepTimer;
    delete m_pPauseTimer;
}

void QLuMainMenuView::readSettingsOnce()
{
    if (s_boConfigRead)
        return;
    s_boConfigRead = true;
    // The defaults go in first, because the reading works on the values in s_config: an angle that
    // the file lacks or garbles keeps what stands there.
    s_config = s_defaultConfig;
    readSettings();
}

void QLuMainMenuView::readSettings()
{
    QSettings& s = *pGetIniSettings();
    sStaticConfig_t& c = s_config;
    s.beginGroup(QStringLiteral("MainMenuView"));
    writeSettingComment(s, "u16Ellipse_a", "Ellipsenparameter (Groesse) horizontal");
    writeSettingComment(s, "u16Ellipse_b", "Ellipsenparameter (Groesse) vertikal");
    writeSettingComment(s, "i16EllipseOffset_y", "Vertikale Verschiebung der Ellipse (positive Werte nach unten)");
    writeSettingComment(s, "u16RotationTime", "Gesamtzeit (in ms) fuer eine Rotation zur naechsten Position");
    writeSettingComment(s, "u16MinDispTime", "Anzeigezeit/Pause (in ms) zwischen 2 Rotationen");
    readSetting(s, "u16Ellipse_a", c.u16Ellipse_a);
    readSetting(s, "u16Ellipse_b", c.u16Ellipse_b);
    readSetting(s, "i16EllipseOffset_y", c.i16EllipseOffset_y);
    readSetting(s, "u16RotationTime", c.u16RotationTime);
    readSetting(s, "u16MinDispTime", c.u16MinDispTime);
    // A write array reads its elements as well; every element is read, whatever size the
    // file gives, and the array is written back whole.
    s.beginWriteArray(QStringLiteral("Layout"), cMainMenuMaxEntries);
    for (int k = 0; k < cMainMenuMaxEntries; ++k) {
        s.setArrayIndex(k);
        Layout& layout = c.aLayout[k];
        if (k == 0)
            writeSettingComment(s, "ucStepCount", "Anzahl Zwischenschritte bei einer Rotation");
        readSetting(s, "ucEntryCount", layout.ucEntryCount);
        readSetting(s, "ucStepCount", layout.ucStepCount);
        // At least one step is needed: the count is a divisor in computePath and startRotation and
        // the modulus in moveIcons. The corrected number also goes back to the file.
        if (layout.ucStepCount < 1) {
            layout.ucStepCount = 1;
            writeSettingInteger(s, "ucStepCount", layout.ucStepCount);
        }
        // The layout at index k is the one for k + 1 icons, so it has k + 1 places.
        s.beginWriteArray(QStringLiteral("Entry"), k + 1);
        for (int i = 0; i <= k; ++i) {
            s.setArrayIndex(i);
            Entry& entry = layout.aEntry[i];
            if (k == 0) {
                writeSettingComment(s, "enPixSize", "Icon-Size des Entry (Zaehlung der Entries beginnend unten Mitte)");
                writeSettingComment(s, "fAngle", "Icon-Position (0 Grad bei 15 Uhr, Uhrzeigersinn)");
            }
            readSetting(s, "enPixSize", entry.enPixSize);
            readSettingFloat(s, "fAngle", entry.fAngle);
        }
        s.endArray();
    }
    s.endArray();
    readSetting(s, "u8DrawHelper", c.u8DrawHelper);
    s.endGroup();
}

void QLuMainMenuView::updateData(int key)
{
    switch (key) {
    // The direction is stored for the rotation that the focus position starts afterwards; doPaint
    // needs it for every step.
    case enKeyLastTurnLeft: {
        QVariant v;
        m_boRotatingLeft = value(enKeyLastTurnLeft, v, cNoSelector, true).toBool();
        break;
    }
    // These keys change nothing in the circle's own state and lead straight to the repaint below.
    case enKeyFocusSet:
    case enKeyFocusCleared:
    case enKeyFocusSuspended:
    case enKeyFocusResumed:
        break;
    case enKeyFocusPos:
        startRotation();
        break;
    default:
        logWrongKey(key);
        return;
    }
    update();
}

void QLuMainMenuView::controllerChanged()
{
    QLuBasicController* pController = pGetController();
    if (pController != m_pPathController) {
        // A rotation belongs to the controller it was started for; that controller made the
        // model handler idle again when the view was taken from it.
        stopAnimation();
        m_pPathController = pController;
    }
    // Runs for an unchanged controller too, so that the path follows the current number of
    // entries.
    computePath();
}

// Fills m_path with n * S points, S being the steps between two places. The point at i * S is the
// rest point of place i, and the S - 1 points after it lead on to the next place. With 5 entries
// and 10 steps there are 50 points, and place 2 is at index 20.
void QLuMainMenuView::computePath()
{
    m_path.clear();
    if (!pGetController()) {
        m_u8EntryCount = 0;
        return;
    }
    QVariant v;
    const int childCount = value(enKeyChildCount, v, cNoSelector, true).toInt();
    // Kept between 1 and the number of layouts, so that n - 1 is a valid index also for an empty
    // menu.
    const int n = qMin(int(cMainMenuMaxEntries), qMax(1, childCount));
    m_u8EntryCount = u8_t(n);
    // A copy, so that the step count and sizes stay those the path was built with, even if the
    // settings are read again.
    m_layout = s_config.aLayout[n - 1];
    const int S = m_layout.ucStepCount;
    const int s = stretchFactor(*this);
    const double a = double(s_config.u16Ellipse_a) * s;
    const double b = double(s_config.u16Ellipse_b) * s;
    const QPoint M(width() / 2, height() / 2 + s_config.i16EllipseOffset_y * s);
    // Leads from the middle of an icon's bottom edge back to the top left corner that ptRest
    // gives. For size 94 this is 47 to the left and 94 - 42 = 52 up.
    const auto anchorOffset = [&M](const Entry& e) { return M - QPoint(e.enPixSize / 2, e.enPixSize - cAnchorLift); };
    // Angle 0 points right, and as y grows downwards, larger angles run clockwise. With half axes
    // 130 and 63, 90 degrees gives (0, 63), the bottom.
    const auto onEllipse = [a, b](double degrees) {
        const double theta = degrees * M_PI / 180.0;
        return QPoint(int(std::trunc(a * std::cos(theta))), int(std::trunc(b * std::sin(theta))));
    };
    m_path.reserve(n * S);
    for (int i = 0; i < n; ++i) {
        const Entry& from = m_layout.aEntry[i];
        const Entry& to = m_layout.aEntry[(i + 1) % n];
        const double angleFrom = from.fAngle;
        const double angleTo = to.fAngle;
        // The way to the next place runs clockwise and may cross 0 degrees: from 295 to 14 it is
        // 360 + 14 - 295 = 79 degrees, or 7.9 per step with 10 steps. A single entry has equal
        // angles and gets the full 360.
        const double delta = angleTo > angleFrom ? angleTo - angleFrom : 360.0 + angleTo - angleFrom;
        const double step = delta / S;
        // Spread the difference between the designed positions and the ellipse evenly over the
        // steps, so that at rest every icon stands exactly where it was designed to.
        const QPoint dFrom = from.ptRest - (onEllipse(angleFrom) + anchorOffset(from));
        const QPoint dTo = to.ptRest - (onEllipse(angleTo) + anchorOffset(to));
        const double dx = double(dTo.x() - dFrom.x()) / S;
        const double dy = double(dTo.y() - dFrom.y()) / S;
        // k stops at S - 1, because the point for k = S is the first one of the next place and
        // would otherwise appear twice.
        for (int k = 0; k < S; ++k) {
            const QPoint correction(int(std::trunc(k * dx + dFrom.x())), int(std::trunc(k * dy + dFrom.y())));
            m_path.append(onEllipse(angleFrom + k * step) + M + correction);
        }
    }
}

bool QLuMainMenuView::boIsRotating() const
{
    return m_pStepTimer->isActive();
}

bool QLuMainMenuView::boIsPausing() const
{
    return m_pPauseTimer->isActive();
}

// Blocks further input first, then has the selected view hide its text, and then starts the steps.
// This also works while a pause is still running.
void QLuMainMenuView::startRotation()
{
    QLuBasicController* pController = pGetController();
    Q_ASSERT_X(NULL != pController, Q_FUNC_INFO, "NULL != pGetController()");
    if (!pController)
        return;
    pController->doCommand(cCmdBusy);
    pController->doCommand(enKeyRotationStarts);
    // A pause left over from the last rotation would otherwise report idle in the middle of this
    // one.
    m_pPauseTimer->stop();
    // Starts at 1 because 0 means rest; the repaint that follows in updateData already shows the
    // first step.
    m_iRotOffset = 1;
    // Whole milliseconds per step: 305 ms over 10 steps gives 30, so the rotation can be slightly
    // shorter than configured.
    m_pStepTimer->start(s_config.u16RotationTime / m_layout.ucStepCount);
}

// Ends the animation without sending the controller a rotation end or idle.
void QLuMainMenuView::stopAnimation()
{
    m_pStepTimer->stop();
    m_pPauseTimer->stop();
    m_iRotOffset = 0;
}

void QLuMainMenuView::moveIcons()
{
    const int S = m_layout.ucStepCount;
    // With 10 steps the offset runs from 1 to 9 and then to 0. Offset 0 shows the same picture as
    // a tenth step would, since doPaint then places the icons by the new focus position alone.
    m_iRotOffset = (m_iRotOffset + S + 1) % S;
    if (m_iRotOffset == 0) {
        // The name comes back at the start of the pause, while the input stays blocked until
        // minDisplayTimeOver.
        if (QLuBasicController* pController = pGetController())
            pController->doCommand(enKeyRotationEnded);
        m_pStepTimer->stop();
        m_pPauseTimer->start(s_config.u16MinDispTime);
        LU_LOG(enLogItemView, enLogModeExtraVerbose,
               QStringLiteral("moveIcons: iRotOffset: 0; start MinDispTime: %1").arg(s_config.u16MinDispTime));
    } else {
        LU_LOG(enLogItemView, enLogModeExtraVerbose, QStringLiteral("moveIcons: iRotOffset: %1").arg(m_iRotOffset));
    }
    update();
}

// The regular end of the busy time that startRotation began. If the view is taken away earlier,
// detachView of the controller ends it.
void QLuMainMenuView::minDisplayTimeOver()
{
    if (QLuBasicController* pController = pGetController())
        pController->doCommand(cCmdIdle);
}

enView_t QLuMainMenuView::enGetView() const
{
    return enViewMainMenu;
}

const char* QLuMainMenuView::pszGetViewName() const
{
    return "MainMenu";
}

void QLuMainMenuView::doPaint()
{
    // The single steps of a rotation are logged at the most detailed mode, so that they do not
    // flood the normal log.
    QLuLogger logger(LU_POS, enLogItemView, m_iRotOffset == 0 ? enLogModeNormal : enLogModeExtraVerbose, true);
    QLuPainter painter(logger, this);
    const int rootY = mapToRootView(this).y();
    painter.drawPixmap(logger, "Bg", QPoint(0, -rootY), background());

    const int n = m_u8EntryCount;
    const int S = m_layout.ucStepCount;
    // Without entries, or with a path that does not match the layout, the background alone is
    // drawn, as the indices below would not fit.
    if (n == 0 || m_path.size() != n * S)
        return;
    QVariant v;
    const int f = value(enKeyFocusPos, v, cNoSelector, true).toInt();
    const int d = m_iRotOffset == 0 ? 0 : (m_boRotatingLeft ? -1 : 1);
    // The focus position is already the new one, so p steps back to the entry that stood at the
    // bottom before the turn. At rest d is 0 and p equals f.
    const int p = modulo(f - d, n);
    for (int c = 0; c < n; ++c) {
        // Takes the place of entry c before the turn and moves along the path by the offset,
        // backwards for a left turn. With 5 entries, 10 steps and a right turn from 1 to 2, entry
        // 2 starts at place 4, index 40; offset 3 gives 43, and after ten steps 50 wraps to 0, the
        // bottom centre.
        const int index = modulo(d * m_iRotOffset + modulo(p - c, n) * S, n * S);
        // During a rotation an icon keeps the smaller of its start and end sizes.
        const enPixSize_t size =
            qMin(m_layout.aEntry[modulo(c - p, n)].enPixSize, m_layout.aEntry[modulo(c - f, n)].enPixSize);
        QVariant icon;
        value(enKeyEntryIcon, icon, c, true);
        const QLuPixmap& pixmap =
            rGetPixmap(enPix_t(icon.toInt()), size, enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent);
        // Path points are the middle of the bottom edge, so icons of different sizes stand on the
        // same line. The front icon with rest position (113, 114) and size 94 has the point (160,
        // 166); a pixmap of 94 by 94 is then drawn at (113, 72), 42 above the designed value.
        const QPoint topLeft = m_path.at(index) - QPoint(pixmap.width() / 2, pixmap.height());
        painter.drawPixmap(logger, qPrintable(QStringLiteral("Circle%1").arg(c)), topLeft, pixmap);
        logger.addText(QStringLiteral("AbsPos=%1,%2").arg(topLeft.x()).arg(topLeft.y() + rootY), ' ', ';');
    }
}

// ------------------------------------------------------------------ selected entry

QLuMainSelectedView::sStaticConfig_t QLuMainSelectedView::s_config;
bool QLuMainSelectedView::s_boConfigRead = false;

QLuMainSelectedView::QLuMainSelectedView(QWidget* parent)
    : QLuBasicView(parent)
    , m_boShowText(true)
{
    readSettingsOnce();
}

QLuMainSelectedView::~QLuMainSelectedView() = default;

void QLuMainSelectedView::readSettingsOnce()
{
    // This view has its own flag and settings group, independent of the circle view's.
    if (s_boConfigRead)
        return;
    s_boConfigRead = true;
    s_config = s_defaultSelectedConfig;
    readSettings();
}

void QLuMainSelectedView::readSettings()
{
    QSettings& s = *pGetIniSettings();
    sStaticConfig_t& c = s_config;
    s.beginGroup(QStringLiteral("MainSelectedView"));
    writeSettingComment(s, "u16TextPosY", "Vertikale Textposition");
    readSetting(s, "u16TextPosY", c.u16TextPosY);
    readSetting(s, "u8TextIconInterspace", c.u8TextIconInterspace);
    readSetting(s, "u8BorderWidth", c.u8BorderWidth);
    readSetting(s, "i8IconOffsetY", c.i8IconOffsetY);
    readSetting(s, "u8DrawHelper", c.u8DrawHelper);
    s.endGroup();
}

void QLuMainSelectedView::updateData(int key)
{
    switch (key) {
    // The two rotation keys come from the circle view by way of its controller. During a turn the
    // new entry has not reached the bottom yet, so its name stays hidden.
    case enKeyRotationStarts:
        m_boShowText = false;
        break;
    case enKeyRotationEnded:
        m_boShowText = true;
        break;
    case enKeyFocusPos:
    case cKeyRepaint:
        break;
    default:
        logWrongKey(key);
        break;
    }
    update();
}

void QLuMainSelectedView::controllerChanged()
{
    // The end of a rotation may have been sent to another view or not at all; without this reset
    // the text of the new entry could stay hidden.
    m_boShowText = true;
}

enView_t QLuMainSelectedView::enGetView() const
{
    return enViewMainSelected;
}

const char* QLuMainSelectedView::pszGetViewName() const
{
    return "MainSelected";
}

void QLuMainSelectedView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, m_boShowText ? enLogModeNormal : enLogModeExtraVerbose);
    QLuPainter painter(logger, this);
    painter.drawPixmap(logger, "Bg", QPoint(0, -mapToRootView(this).y()), background());
    // During a rotation the background still has to be drawn, as it wipes out the old name.
    if (!m_boShowText)
        return;

    QVariant v;
    QString text = value(enKeyName, v, cNoSelector, true).toString();
    QFont font;
    const int h = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize3);
    QPen pen(Qt::SolidLine);
    painter.setPenColor(pen, enColorType_t(value(enKeyTextColor, v, cNoSelector, true).toInt()));
    const int s = stretchFactor(*this);
    const int y = s_config.u16TextPosY * s;
    const int border = s_config.u8BorderWidth * s;
    const int W = width();
    const int w = W - 2 * border;
    const enPix_t icon = enPix_t(value(enKeyStateMark, v, cNoSelector, true).toInt());

    // Without a state mark the text is centred alone between the borders.
    if (icon == 0) {
        painter.drawText(logger, "Focus", QRect(border, y, w, h), Qt::AlignHCenter, text);
    } else {
        const int gap = s_config.u8TextIconInterspace * s;
        const int iconShift = s_config.i8IconOffsetY * s;
        const QLuPixmap& pixmap =
            rGetPixmap(icon, cStatusIconSize, enPixAttributFoc, enPixAttributNone, enLayoutTypeCurrent);
        const int iw = pixmap.width() + gap;
        // Lies at the origin because it serves for measuring; the final place depends on the
        // measured width.
        const QRect measure(0, 0, w - iw, h);
        QRect bounds = painter.textRect(measure, Qt::AlignLeft, text);
        if (bounds.width() > w - iw) {
            QRect shortened = measure;
            text = painter.truncText(text, w - iw, shortened, true, true);
            // Measured again after shortening, since the centring needs the width of the text that
            // is really drawn.
            bounds = painter.textRect(measure, Qt::AlignLeft, text);
        }
        // Icon, gap and text are centred together.
        const int x0 = (W - (bounds.width() + iw)) / 2;
        painter.drawPixmap(logger, "lock", QPoint(x0, y - pixmap.height() + iconShift), pixmap);
        painter.drawText(logger, "Focus", QRect(x0 + iw, y, W - (x0 + iw) - border, h), Qt::AlignLeft, text);
    }
    drawHelper(this, &painter, s_config.u8DrawHelper);
}
