#ifndef LUMEDIACONTROLVIEW_H
#define LUMEDIACONTROLVIEW_H

#include "mvc/view/LuBasicView.h"

// The media control dialog: a row of five player buttons and the name of the focused one
// under it. Holds no state: the icons come from the master, the focus and the name from
// the dialog's sub-controller.
class QLuMediaControlView : public QLuBasicFocusView
{
    Q_OBJECT
public:
    struct sStaticConfig_t
    {
        u8_t u8DrawHelper;
        u8_t u8FunctionIconOffsetY;
        u8_t u8FunctionTextOffsetY;
        u8_t u8IconInterspace;
    };

    explicit QLuMediaControlView(QWidget* parent);
    ~QLuMediaControlView() override;

    enView_t enGetView() const override;
    QVariant& doValue(int key, QVariant& result, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& result, Selector_t sel) const override;
    const char* pszGetViewName() const override;
    void doPaint() override;

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

private:
    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

// Makes the dialog known to the view handler, which places it in the dialog stack.
void registerMediaControlView();

#endif
