#ifndef LUVOLUMESUBCONTROLLER_H
#define LUVOLUMESUBCONTROLLER_H

#include "ipc/dpt/LuDPT.h"
#include "mvc/sub/LuSubController.h"
#include "qtx/LuTimerDateTime.h"

class QLuBasicController;

// The relative volume change of a media function: a turn starts a louder or softer change
// by writing the configured start byte to the master model's volume data point; a pause,
// a turn the other way or leaving ends it, with the stop byte when a volume time-out is set.
class QLuVolumeSubController : public QLuSubController
{
    Q_OBJECT
public:
    enum enState_t { enStateIdle = 1, enStateSofter = 2, enStateLouder = 3 };

    struct sStaticConfig_t
    {
        u8_t u8LauterStart;
        u8_t u8LeiserStart;
        u8_t u8LauterStop;
        u8_t u8LeiserStop;
        i32_t i32VolumeTimeOut;
        i32_t i32ViewTimeOut;
    };

    QLuVolumeSubController(QLuBasicController* master, int parentKey, eDptIndex_t volume, int valueKey);
    ~QLuVolumeSubController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enView_t enGetView() const override;

    int iGetState() const { return m_iState; }

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

private slots:
    void setStateDialogVolumeBack();

private:
    // Writes the byte to the volume data point; with boStartTimer the change's time-out
    // starts anew.
    void sendVolume(u8_t u8Value, bool boStartTimer);
    void startLauter();
    void startLeiser();

    int m_iState;
    QLuTimer m_Timer;
    bool m_boLouder;
    // Until the first start there is no change a stop byte could end.
    bool m_boStarted;
    eDptIndex_t m_Volume;

    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

#endif
