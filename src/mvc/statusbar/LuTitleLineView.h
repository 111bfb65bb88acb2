#ifndef LUTITLELINEVIEW_H
#define LUTITLELINEVIEW_H

#include "mvc/view/LuBasicView.h"
#include "util/LuBasicTypes.h"

// The strip above a function's screen: the parent's title, a separator and the title in
// capitals, then a line to the right margin. Paints only while a controller is linked.
class QLuTitleLineView : public QLuBasicView
{
    Q_OBJECT
public:
    // Group "TitleLine": pixels at stretch factor 1.
    struct sStaticConfig_t
    {
        u16_t u16MarginLeft;
        u16_t u16MarginRight;
        u16_t u16MarginBottom;
        u16_t u16MarginPreLine;
        u16_t u16MinLineLen;
        u8_t u8LineWidth;
        u8_t u8Interspace;
        u8_t u8MinTextLen1;
        u8_t u8MinTextLen2;
        u8_t u8MinTextLen3;
        u8_t u8DrawHelper;
    };

    explicit QLuTitleLineView(QWidget* parent);
    ~QLuTitleLineView() override;

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

    enView_t enGetView() const override;
    const char* pszGetViewName() const override;
    void doPaint() override;

private:
    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

#endif
