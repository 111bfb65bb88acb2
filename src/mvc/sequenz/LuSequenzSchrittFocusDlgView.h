#ifndef LUSEQUENZSCHRITTFOCUSDLGVIEW_H
#define LUSEQUENZSCHRITTFOCUSDLGVIEW_H

#include "mvc/view/LuBasicView.h"

// The page of one sequence step: its duration as hours, minutes and seconds on a button bar,
// the value icon and the text of the page's state. Holds no state: each paint asks the
// linked step controller.
class QLuSequenzSchrittFocusDlgView : public QLuBasicFocusView
{
    Q_OBJECT
public:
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

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

private:
    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

// Makes the step page known to the view handler, which places it in the list stack; part of
// the sequence family.
void registerSequenzSchrittView();

#endif
