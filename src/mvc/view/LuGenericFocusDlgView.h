#ifndef LUGENERICFOCUSDLGVIEW_H
#define LUGENERICFOCUSDLGVIEW_H

#include "mvc/view/LuBasicView.h"

// The focus window in which the user picks one of up to five functions with the knob:
// a row of function icons, the one in focus larger, and its text below. Everything
// shown comes from the linked controller through the key protocol.
class QLuGenericFocusDlgView : public QLuBasicFocusView
{
    Q_OBJECT
public:
    struct sStaticConfig_t
    {
        u8_t u8DrawHelper;
        u8_t u8FunctionIconOffsetY;
        u8_t u8FunctionTextOffsetY;
        u8_t u8IconInterspace2;
        u8_t u8IconInterspace3;
        u8_t u8IconInterspace4;
        u8_t u8IconInterspace5;
    };

    QLuGenericFocusDlgView(QWidget* parent, enView_t enView);
    ~QLuGenericFocusDlgView() override;

    enView_t enGetView() const override;
    const char* pszGetViewName() const override;
    void doPaint() override;

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

private:
    enView_t m_enView;

    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

#endif
