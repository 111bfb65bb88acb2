#ifndef LUDATEDIALOGVIEW_H
#define LUDATEDIALOGVIEW_H

#include "mvc/view/LuBasicView.h"

// Draws every date picker: day, month and year boxes with their digits and the hint
// line. Holds no state: each paint asks the linked controller, and through it the active
// date picker.
class QLuDateDialogView : public QLuBasicFocusView
{
    Q_OBJECT
public:
    struct sStaticConfig_t
    {
        u8_t u8DrawHelper;
        u8_t u8FunctionIconOffsetY;
        u8_t u8FunctionTextOffsetY;
    };

    explicit QLuDateDialogView(QWidget* parent);
    ~QLuDateDialogView() override;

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
