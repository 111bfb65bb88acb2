#ifndef LUTIMEDIALOGVIEW_H
#define LUTIMEDIALOGVIEW_H

#include "mvc/view/LuBasicView.h"

// Draws every time picker: two or three field boxes with unit labels and digits, the
// am/pm text, up to three function icons and the hint line. Holds no state: each paint
// asks the linked controller, and through it the active time picker.
class QLuTimeDialogView : public QLuBasicFocusView
{
    Q_OBJECT
public:
    struct sStaticConfig_t
    {
        u8_t u8DrawHelper;
        u8_t u8FunctionIconOffsetY;
        u8_t u8FunctionTextOffsetY;
    };

    explicit QLuTimeDialogView(QWidget* parent);
    ~QLuTimeDialogView() override;

    enView_t enGetView() const override;
    const char* pszGetViewName() const override;
    void doPaint() override;

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

private:
    void drawTwoFields(QLuPainter& painter, QLuLogger& logger, int n, int sp);
    void drawThreeFields(QLuPainter& painter, QLuLogger& logger);

    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

// The field boxes of the pickers: the stretched middle part and the digit colour by the field's frame attribute.
QLuPixmap fieldMiddlePixmap(enPixAttribut_t attr);
enColorType_t fieldDigitColor(enPixAttribut_t attr);

#endif
