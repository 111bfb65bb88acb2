#ifndef LUSTANDBYVIEW_H
#define LUSTANDBYVIEW_H

#include "mvc/handler/LuBackgroundView.h"

class QLuLogger;
class QLuPainter;

// The full-screen picture of the standby: a plain area in the standby colour, a chess
// board or an analog clock. It keeps no state: each paint shows the time of that paint.
class QLuStandbyView : public QLuBackgroundView
{
    Q_OBJECT
public:
    enum enDisplayMode_t : u8_t { enDisplayModePlain = 0, enDisplayModeChessBoard = 1, enDisplayModeAnalogClock = 2 };

    // The StandbyView group; the five u16 keys lie in its subgroup AnalogClock.
    struct sStaticConfig_t
    {
        u8_t u8DisplayMode;
        u16_t u16OriginRadius;
        u16_t u16HourPointerLength;
        u16_t u16HourPointerWidth;
        u16_t u16MinutePointerLength;
        u16_t u16MinutePointerWidth;
    };

    explicit QLuStandbyView(QWidget* parent);
    ~QLuStandbyView() override;

    enView_t enGetView() const override;
    const char* pszGetViewName() const override;
    void doPaint() override;

    // The repaint interval in ms that the clock needs; 0 when the picture stands still.
    static int iGetUpdateInterval();

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_sStaticConfig; }

    void paintAnalogClock(QLuPainter& painter, QLuLogger& logger);

private:
    static sStaticConfig_t s_sStaticConfig;
    static const sStaticConfig_t s_sStaticConfigDefault;
    static bool s_boConfigRead;
};

#endif
