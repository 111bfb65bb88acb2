#include "support/FakeSystemModel.h"

#include <QColor>

#include "util/LuLog.h"

namespace {

const char* const cLayoutColors[] = {
    "#c0c0c0", // 0 FctNeutral
    "#ff8000", // 1 +Pressed
    "#102030", // 2 Background
    "#ffa500", // 3 Focus
    "#ffffff", // 4 Default
    "#808080", // 5 +Disabled
    "#606060", // 6 MediaDisabled
    "#e0e0e0", // 7 +ButtonDefault
    "#ffc000", // 8 ButtonFocus
    "#f0f0f0", // 9 MaxDefault
    "#d0d0d0", // 10 Dlg2FctDefault
    "#400000", // 11 BgPixNotAvailable
    "#a0a0ff", // 12 AnalogClock
    "#a0ffa0", // 13 DigitalClock
    "#ff4040", // 14 AlarmText
};
const char* const cSchemeColors[] = {"#ffe000", "#ff6000", "#a040ff", "#40a0ff", "#00c0c0", "#ffff00", "#ff0000"};
const char* const cHelperColors[] = {"#ff00ff", "#00ff00", "#0000ff", "#ff0000", "#00ffff"};
const Qt::GlobalColor cFixedColors[] = {Qt::white,       Qt::black,       Qt::red,        Qt::darkRed,
                                        Qt::green,       Qt::darkGreen,   Qt::blue,       Qt::darkBlue,
                                        Qt::cyan,        Qt::darkCyan,    Qt::magenta,    Qt::darkMagenta,
                                        Qt::yellow,      Qt::darkYellow,  Qt::gray,       Qt::darkGray,
                                        Qt::lightGray};
}

FakeSystemModel::FakeSystemModel() : QLuBasicLocalModel(nullptr, 1, 0, 0)
{
    for (int i = 0; i < 15; ++i)
        m_colors.insert(i, QString::fromLatin1(cLayoutColors[i]));
    m_colors.insert(16, m_colors.value(0));
    for (int i = 0; i < 7; ++i)
        m_colors.insert(17 + i, QString::fromLatin1(cSchemeColors[i]));
    for (int i = 0; i < 5; ++i)
        m_colors.insert(24 + i, QString::fromLatin1(cHelperColors[i]));
    m_colors.insert(29, QStringLiteral("#202020"));
    for (int i = 0; i < 17; ++i)
        m_colors.insert(30 + i, QColor(cFixedColors[i]).name());
    m_colors.insert(47, m_colors.value(1));

    m_values.insert(enSysKeyLayout, 0);
    m_values.insert(enSysKeyAbbrevMark, QStringLiteral(".."));
    m_values.insert(enSysKeyDialogMark, QStringLiteral(" ..."));
    m_values.insert(enSysKeyFont, QStringLiteral("FreeSans"));
    m_values.insert(enSysKeyFontSize1, 12);
    m_values.insert(enSysKeyFontSize2, 16);
    m_values.insert(enSysKeyFontSize3, 20);
    m_values.insert(enSysKeyFontSize4, 24);
    m_values.insert(enSysKeyStretchFactor, 1);
    m_values.insert(enSysKeyLanguage, QStringLiteral("de_DE"));
}

const bool* FakeSystemModel::pGetFeatureTable() const
{
    static const bool table[enFeatureCount] = {true, false, false, false, false, false, true, false};
    return table;
}

QVariant& FakeSystemModel::value(int key, QVariant& v, Selector_t sel, bool) const
{
    if (key == enSysKeyColor) {
        v = m_colors.contains(sel) ? QVariant(m_colors.value(sel)) : QVariant();
        return v;
    }
    if (m_values.contains(key))
        v = m_values.value(key);
    else
        LU_LOG(enLogItemDevError, enLogModeSysDevError, QLuString("DEV_ERROR: wrong sys key %1").arg(key));
    return v;
}

bool FakeSystemModel::setVal(int key, const QVariant& v, Selector_t, bool)
{
    m_values.insert(key, v);
    return true;
}
