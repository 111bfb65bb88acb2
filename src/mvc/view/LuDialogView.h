#ifndef LUDIALOGVIEW_H
#define LUDIALOGVIEW_H

#include "mvc/view/LuBasicView.h"

// A focus window in the dialog area below the status and title lines. It draws nothing
// itself; it offers its subclasses and their controllers where the function text and
// the function icon stand.
class QLuDialogView : public QLuBasicFocusView
{
    Q_OBJECT
public:
    struct sStaticConfig_t
    {
        u8_t u8FunctionText_y;
        u8_t u8FunctionIconTopMargin;
    };

    enum : int { enViewKeyFunctionText_y = 15201, enViewKeyFunctionIconTopMargin = 15202 };

    explicit QLuDialogView(QWidget* parent);
    ~QLuDialogView() override;

    QVariant& doValue(int key, QVariant& result, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& result, Selector_t sel) const override;

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

private:
    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

#endif
