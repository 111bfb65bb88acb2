#ifndef LURELDIMMSUBCONTROLLER_H
#define LURELDIMMSUBCONTROLLER_H

#include "ipc/dpt/LuDPT.h"
#include "mvc/sub/LuSubController.h"
#include "qtx/LuTimerDateTime.h"

class QLuBasicController;

// The relative dimmer's direction page: every knob detent sends one dimming step and the
// view shows the direction until the knob has rested for the view time-out.
class QLuRelDimmSubController : public QLuSubController
{
    Q_OBJECT
public:
    enum enState_t { enStateIdle = 1, enStateDarker = 2, enStateBrighter = 3 };

    struct sStaticConfig_t
    {
        i32_t i32ViewTimeOut;
    };

    QLuRelDimmSubController(QLuBasicController* master, int parentKey, eDptIndex_t index);
    ~QLuRelDimmSubController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enView_t enGetView() const override;

    u32_t u32GetState() const { return m_u32State; }

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

private slots:
    void setStateDialogBack();

private:
    // Sends the dimming code the model answers for the key and restarts the view time-out.
    void send(int codeKey);

    u32_t m_u32State;
    QLuTimer m_ViewBackTimer;
    eDptIndex_t m_DptIndex;

    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

#endif
