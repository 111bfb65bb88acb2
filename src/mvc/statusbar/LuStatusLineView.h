#ifndef LUSTATUSLINEVIEW_H
#define LUSTATUSLINEVIEW_H

#include "mvc/view/LuBasicView.h"
#include "util/LuBasicTypes.h"

class QLuTimer;

// The strip along the top of the screen: time or date (or the countdown timer) on the left;
// from the right edge inwards the room temperature group, a separator, the active status
// symbols and the blinking icon of the most severe message. It repaints on its own tick.
class QLuStatusLineView : public QLuBasicView
{
    Q_OBJECT
public:
    // Group "StatusLine": pixels at stretch factor 1 (the icon size is never scaled).
    struct sStaticConfig_t
    {
        u16_t u16TxtMarginLeft;
        u16_t u16TxtMarginRight;
        u16_t u16TxtMarginBottom;
        u16_t u16IconMarginLeft;
        u16_t u16IconMarginRight;
        u16_t u16IconMarginTop;
        u8_t u8IconSize;
        u8_t u8IconInterspace;
        u8_t u8LineWidth;
        u8_t u8LineHeight;
        u8_t u8LineTop;
        u8_t u8DrawHelper;
    };
    enum { cTickMs = 100 };

    explicit QLuStatusLineView(QWidget* parent);
    ~QLuStatusLineView() override;

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

    enView_t enGetView() const override;
    const char* pszGetViewName() const override;
    bool boNeedsController() const override;

public slots:
    void expiredTimer();
    void doPaint() override;

private:
    // The blink period and the date/time interval in ticks; a setting of 0 counts as 1,
    // for both divide the tick counter.
    int iPeriodTicks(int key) const;
    int iBlinkTicks() const;
    int iDateTimeTicks() const;
    // Odd blink phases show what blinks.
    bool boBlinkOn() const;

    int m_iTickCounter;
    QLuTimer* m_pUpdateTimer;

    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

#endif
