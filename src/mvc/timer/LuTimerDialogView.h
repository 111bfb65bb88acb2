#ifndef LUTIMERDIALOGVIEW_H
#define LUTIMERDIALOGVIEW_H

#include "mvc/view/LuBasicView.h"

// The countdown's dialog: minutes and seconds fields, the play/pause and stop buttons, the
// settings icon and the text of the selected element. Holds no state: each paint asks the
// linked timer controller.
class QLuTimerDialogView : public QLuBasicFocusView
{
    Q_OBJECT
public:
    struct sStaticConfig_t
    {
        u8_t u8DrawHelper;
        u8_t u8FunctionIconOffsetY;
        u8_t u8FunctionTextOffsetY;
    };

    explicit QLuTimerDialogView(QWidget* parent);
    ~QLuTimerDialogView() override;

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

// Makes the dialog known to the view handler, which places it in the dialog stack; part of
// the timer family.
void registerTimerDialogView();

#endif
