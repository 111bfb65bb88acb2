#ifndef LUMEDIAVOLUMEVIEW_H
#define LUMEDIAVOLUMEVIEW_H

#include "mvc/view/LuBasicView.h"

// The relative change dialog of the volume and of the relative dimmer: the up/down symbol,
// a minus or plus mark beside it while the linked controller reports a running change
// (key 19033), and a text line under it. Holds no state: each paint asks the controller.
class QLuMediaVolumeView : public QLuBasicFocusView
{
    Q_OBJECT
public:
    // What key 19033 answers.
    enum enMark_t { enMarkNone = 0, enMarkMinus = 1, enMarkPlus = 2 };

    struct sStaticConfig_t
    {
        u8_t u8DrawHelper;
        u8_t u8FunctionIconOffsetY;
        u8_t u8FunctionTextOffsetY;
    };

    explicit QLuMediaVolumeView(QWidget* parent);
    ~QLuMediaVolumeView() override;

    enView_t enGetView() const override;
    QVariant& doValue(int key, QVariant& result, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& result, Selector_t sel) const override;
    const char* pszGetViewName() const override;
    void doPaint() override;

    // The mark of a relative change dialog whose states are 1 idle, 2 down and 3 up.
    static int iMarkOfState(int iState);

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

private:
    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

#endif
