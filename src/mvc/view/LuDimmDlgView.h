#ifndef LUDIMMDLGVIEW_H
#define LUDIMMDLGVIEW_H

#include "mvc/view/LuDialogView.h"

// The percent slider dialog: a slider whose fill follows the value in percent, a text at
// each end and a confirmation text below the title. The active slider sub-controller of
// the linked controller supplies texts and value.
class QLuDimmDlgView : public QLuDialogView
{
    Q_OBJECT
public:
    struct sStaticConfig_t
    {
        u8_t u8SliderTextMargin;
        u8_t u8SliderOkText_y;
        u8_t u8Slider_y;
        u8_t u8FillInset_y;
        u8_t u8FillInset_x;
        u8_t u8MinTextLeftMargin;
        u8_t u8MaxTextRightMargin;
        u8_t u8OkTextLeftRightMargin;
        u8_t u8DrawHelper;
    };

    explicit QLuDimmDlgView(QWidget* parent);
    ~QLuDimmDlgView() override;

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
