#ifndef LUSEQUENZSCHRITTFOCUSDLGVIEW_H
#define LUSEQUENZSCHRITTFOCUSDLGVIEW_H

#include "mvc/view/LuBasicView.h"

// The step page of a sequence actuator: the duration in hours, minutes and seconds, the value
// icon and the function text of the page's state, all asked of the linked step controller.
class QLuSequenzSchrittFocusDlgView : public QLuBasicFocusView
{
    Q_OBJECT
public:
    // The "SequenzSchrittFocusDlgView" group.
    struct sStaticConfig_t
    {
        u8_t u8DrawHelper;
        u8_t u8FunctionIconOffsetY;
        u8_t u8FunctionTextOffsetY;
    };

    explicit QLuSequenzSchrittFocusDlgView(QWidget* parent);
    ~QLuSequenzSchrittFocusDlgView() override;

    enView_t enGetView() const override;
    const char* pszGetViewName() const override;
    void doPaint() override;

    static void loadSettings();
    static const sStaticConfig_t& config() { return s_config; }

private:
    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

#endif
