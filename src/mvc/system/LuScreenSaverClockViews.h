#ifndef LUSCREENSAVERCLOCKVIEWS_H
#define LUSCREENSAVERCLOCKVIEWS_H

#include <QString>

#include "mvc/view/LuBasicView.h"

// The clock pictures of the screen saver. Both hold no time of their own: each paint shows
// the program clock of that moment, and the system controller repaints them at its ticks.

// Hour, minute and second hand over the clock face.
class QLuScreenSaverAnalogClockView : public QLuBasicView
{
    Q_OBJECT
public:
    // The group's lengths and widths times the stretch factor.
    enum enKey_t : int {
        enKeyHourPointerLength = 15501,
        enKeyHourPointerWidth = 15502,
        enKeyMinutePointerLength = 15503,
        enKeyMinutePointerWidth = 15504,
        enKeySecondPointerLength = 15505,
        enKeySecondPointerWidth = 15506
    };

    // Settings group AnalogClock (top level; the standby view's clock has a group of its
    // own): pixels at stretch factor 1.
    struct sStaticConfig_t
    {
        u16_t u16HourPointerLength;
        u16_t u16HourPointerWidth;
        u16_t u16MinutePointerLength;
        u16_t u16MinutePointerWidth;
        u16_t u16SecondPointerLength;
        u16_t u16SecondPointerWidth;
    };

    explicit QLuScreenSaverAnalogClockView(QWidget* parent);
    ~QLuScreenSaverAnalogClockView() override;

    enView_t enGetView() const override;
    QVariant& doValue(int key, QVariant& result, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& result, Selector_t sel) const override;
    const char* pszGetViewName() const override;
    void doPaint() override;

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

private:
    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

// The time as text, as large as fits the view's width.
class QLuScreenSaverDigitalClockView : public QLuBasicView
{
    Q_OBJECT
public:
    // Settings group DigitalClock: the font family (empty: the system font) and the margins
    // in pixels at stretch factor 1.
    struct sStaticConfig_t
    {
        QString strDigitalClockFont;
        u8_t u8MarginLeft;
        u8_t u8MarginRight;
    };

    explicit QLuScreenSaverDigitalClockView(QWidget* parent);
    ~QLuScreenSaverDigitalClockView() override;

    enView_t enGetView() const override;
    const char* pszGetViewName() const override;
    void doPaint() override;

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

private:
    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

#endif
