/*
 * Answers system keys from pinned values first and from an owned real QLuSystemModel otherwise.
 * That model is built from a temporary settings file, for which the process-wide settings path is
 * switched and then put back. setLayout() and setStretch() remove the pin of their key and change
 * the real model, so that the answer comes from there again.
 */
#include "support/FakeSystemModel.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "mvc/system/LuSystemModel.h"
#include "util/LuSettings.h"
#include "util/LuSysKeys.h"

namespace {
// The position is the colour type, so the order must stay; pinDistinctValues() reads exactly 15
// entries.
const char* const cDistinctLayoutColors[] = {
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
// Colour types 17 to 23, in this order.
const char* const cDistinctSchemeColors[] = {"#ffe000", "#ff6000", "#a040ff", "#40a0ff",
                                             "#00c0c0", "#ffff00", "#ff0000"};
// Colour types 24 to 28, in this order.
const char* const cDistinctHelperColors[] = {"#ff00ff", "#00ff00", "#0000ff", "#ff0000", "#00ffff"};
// The position plus 30 is the colour type: Qt::white answers type 30, Qt::lightGray type 46.
const Qt::GlobalColor cFixedColors[] = {Qt::white,     Qt::black,       Qt::red,      Qt::darkRed,    Qt::green,
                                        Qt::darkGreen, Qt::blue,        Qt::darkBlue, Qt::cyan,       Qt::darkCyan,
                                        Qt::magenta,   Qt::darkMagenta, Qt::yellow,   Qt::darkYellow, Qt::gray,
                                        Qt::darkGray,  Qt::lightGray};

// A real system model that knows nothing but its built-in device settings and the stretch
// factor: it reads them from a settings file of its own, with the board's brightness file in
// the same folder, and the settings file of the test is used again afterwards.
QLuSystemModel* pBuiltInSystemModel(int stretch)
{
    // Only the folder is kept, because setIniPath() is given a folder.
    const QString previous = QFileInfo(strGetIniPath()).absolutePath();
    // Deleted with its contents when the function returns, by which time the model is built and
    // the old path is back.
    QTemporaryDir dir;
    const QString brightness = dir.filePath(QStringLiteral("max_brightness"));
    {
        // Leaving this block closes the file and makes QSettings write its values, so both files
        // are complete before the model reads them.
        QFile file(brightness);
        if (file.open(QIODevice::WriteOnly))
            file.write("1024\n");
        QSettings ini(dir.filePath(QStringLiteral("Tavero.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("SystemModel/Backlight/strMaxBrightnessFile"), brightness);
        ini.setValue(QStringLiteral("SystemModel/u8StretchFactor"), stretch);
    }
    setIniPath(dir.path());
    // Settings already loaded must go before the construction, or the model could take over values
    // from another file; the second reset keeps the temporary ones from outliving it.
    resetIniSettings();
    QLuSystemModel::resetStaticConfig();
    QLuSystemModel* pReal = new QLuSystemModel(nullptr, QByteArray(), 999);
    resetIniSettings();
    setIniPath(previous);
    return pReal;
}
}

FakeSystemModel::FakeSystemModel()
    : QLuBasicLocalModel(nullptr, 1, 0, 0)
    , m_pReal(pBuiltInSystemModel(1))
{ }

FakeSystemModel::~FakeSystemModel()
{
    delete m_pReal;
}

const bool* FakeSystemModel::pGetFeatureTable() const
{
    static const bool table[enFeatureCount] = {true, false, false, false, false, false, true, false};
    return table;
}

QVariant& FakeSystemModel::value(int key, QVariant& v, Selector_t sel, bool warn) const
{
    // Colours are looked up by sel in m_colors alone, so one stored through setVal() has no effect
    // here.
    if (key == enSysKeyColor && m_colors.contains(sel))
        v = m_colors.value(sel);
    else if (key != enSysKeyColor && m_values.contains(key))
        v = m_values.value(key);
    else
        m_pReal->value(key, v, sel, warn);
    return v;
}

bool FakeSystemModel::setVal(int key, const QVariant& v, Selector_t, bool)
{
    // Only pins the value; the real model keeps its own.
    m_values.insert(key, v);
    return true;
}

QString FakeSystemModel::colorName(int type) const
{
    QVariant v;
    return value(enSysKeyColor, v, type, true).toString();
}

void FakeSystemModel::pinDistinctValues()
{
    for (int i = 0; i < 15; ++i)
        m_colors.insert(i, QString::fromLatin1(cDistinctLayoutColors[i]));
    // Types 16 and 47 repeat the colours of types 0 and 1, so they must follow the loop that
    // stores those.
    m_colors.insert(16, m_colors.value(0));
    for (int i = 0; i < 7; ++i)
        m_colors.insert(17 + i, QString::fromLatin1(cDistinctSchemeColors[i]));
    for (int i = 0; i < 5; ++i)
        m_colors.insert(24 + i, QString::fromLatin1(cDistinctHelperColors[i]));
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

void FakeSystemModel::setLayout(int layout)
{
    // A pinned layout would hide the real model's answer. Colours pinned in m_colors stay and
    // still win over those of the new layout.
    m_values.remove(enSysKeyLayout);
    m_iLayout = layout;
    m_pReal->setVal(enSysKeyLayout, QVariant::fromValue<uchar>(uchar(layout)), cNoSelector, true);
}

void FakeSystemModel::setStretch(int stretch)
{
    m_values.remove(enSysKeyStretchFactor);
    // The factor is read from the settings during construction, so a new one needs a new model.
    // Pinned font sizes stay in m_values and do not follow it.
    delete m_pReal;
    m_pReal = pBuiltInSystemModel(stretch);
    // The new model knows nothing of a layout chosen earlier, so it is set again; -1 means none
    // was chosen.
    if (m_iLayout >= 0)
        setLayout(m_iLayout);
}
