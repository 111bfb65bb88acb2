/*
 * Draws the title strip in two steps: the text first, then a line that starts where the text
 * ended. The line's start comes from the rectangle that the text drawing returns, so the two steps
 * can't be swapped. The titles and the stretch factor are fetched through valueOf() at each paint,
 * while the layout numbers sit in s_config, which all instances share and the first constructor
 * loads if readSettingsOnce() has not run before.
 */
#include "mvc/statusbar/LuTitleLineView.h"

#include <QSettings>

#include "util/LuLog.h"
#include "util/LuSettings.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
const QLuTitleLineView::sStaticConfig_t cDefaults = {7, 7, 3, 5, 70, 1, 3, 50, 0, 80, 0};
}

QLuTitleLineView::sStaticConfig_t QLuTitleLineView::s_config = cDefaults;
bool QLuTitleLineView::s_boConfigRead = false;

QLuTitleLineView::QLuTitleLineView(QWidget* parent)
    : QLuBasicView(parent)
{
    readSettingsOnce();
}

QLuTitleLineView::~QLuTitleLineView() = default;

void QLuTitleLineView::readSettingsOnce()
{
    if (s_boConfigRead)
        return;
    // Set before the reading starts, so later constructors return at once and don't undo what a
    // direct call of readSettings() has loaded since.
    s_boConfigRead = true;
    s_config = cDefaults;
    readSettings();
}

void QLuTitleLineView::readSettings()
{
    QSettings& s = *pGetIniSettings();
    sStaticConfig_t& c = s_config;
    s.beginGroup(QStringLiteral("TitleLine"));
    readSetting(s, "u16MarginLeft", c.u16MarginLeft);
    readSetting(s, "u16MarginRight", c.u16MarginRight);
    readSetting(s, "u16MarginBottom", c.u16MarginBottom);
    readSetting(s, "u16MarginPreLine", c.u16MarginPreLine);
    readSetting(s, "u16MinLineLen", c.u16MinLineLen);
    readSetting(s, "u8LineWidth", c.u8LineWidth);
    readSetting(s, "u8Interspace", c.u8Interspace);
    readSetting(s, "u8MinTextLen1", c.u8MinTextLen1);
    readSetting(s, "u8MinTextLen2", c.u8MinTextLen2);
    readSetting(s, "u8MinTextLen3", c.u8MinTextLen3);
    readSetting(s, "u8DrawHelper", c.u8DrawHelper);
    // The group has to be closed again; left open, it would prefix each later key used through
    // this QSettings object.
    s.endGroup();
}

enView_t QLuTitleLineView::enGetView() const
{
    return enViewTitleLine;
}

const char* QLuTitleLineView::pszGetViewName() const
{
    return "TitleLine";
}

void QLuTitleLineView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, enLogModeNormal);
    const sStaticConfig_t& c = s_config;
    QLuPainter painter(logger, this);
    painter.fillBackgroundColor(logger, QRect(0, 0, width(), height()), enColorTypeBackground);
    QPen pen(Qt::SolidLine);
    painter.setPenColor(pen, enColorTypeFocus);
    const int s = u8_t(valueOf(enSysKeyStretchFactor, cNoSelector).toUInt());
    QFont font;
    const int F = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize1);

    const int yBase = height() - s * c.u16MarginBottom - 1;
    const QVariant title = valueOf(enKeyTitle, cNoSelector);
    const QString strTitle = title.isValid() ? title.toString().toUpper() : QString();
    // The width leaves room for both margins, the gap and the shortest line. With the defaults,
    // factor 1 and a view 320 pixels wide, the text gets 320 - (7 + 5 + 70 + 7) = 231 pixels.
    const QRect textRect(s * c.u16MarginLeft - 1, yBase + 1,
                         width() - s * (c.u16MarginLeft + c.u16MarginPreLine + c.u16MinLineLen + c.u16MarginRight), F);
    const QVariant parentTitle = valueOf(enKeyParentTitle, cNoSelector);
    const QString strParent = parentTitle.isValid() ? parentTitle.toString() : QString();
    QRect r;
    // Without a parent title the separator goes too, and the title has the whole text area.
    if (strParent.isEmpty()) {
        r = painter.drawText(logger, "Title", textRect, Qt::AlignLeft, strTitle);
    } else {
        r = painter.drawText3LeftMidRight(logger, "Title", textRect, s * c.u8Interspace, pen, enColorTypeFocus,
                                          strParent.toUpper(), s * c.u8MinTextLen1, enColorTypeFocus,
                                          tr(">", "Zeichen zwischen ParentsTitle- und Title-String"),
                                          s * c.u8MinTextLen2, enColorTypeFocus, strTitle, s * c.u8MinTextLen3);
    }
    // In the same example a full text area gives start = 6 + 231 + 5 = 242 and end = 312, which is
    // exactly the minimum of 70 pixels. Shorter text makes the line longer.
    const int start = r.left() + r.width() + s * c.u16MarginPreLine;
    const int end = width() - s * c.u16MarginRight - 1;
    painter.setPenColor(pen, enColorTypeScheme);
    painter.drawLine(logger, "Title", start, yBase, end - start, s * c.u8LineWidth);
    drawHelper(this, &painter, c.u8DrawHelper);
}
