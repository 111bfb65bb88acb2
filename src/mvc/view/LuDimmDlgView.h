#ifndef LUDIMMDLGVIEW_H
#define LUDIMMDLGVIEW_H

#include "mvc/view/LuDialogView.h"
#include "mvc/view/LuPaintLayer.h"

// The percent slider dialog: a slider whose fill follows the value in percent, a text at
// each end and a confirmation text below the title. The active slider sub-controller of
// the linked controller supplies texts and value. A turn draws the status line's text and icon
// and the fill over a layer of all the rest.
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
    void drawBackground(QLuPainter& painter, QLuLogger& logger);
    void drawSlider(QLuPainter& painter, QLuLogger& logger, bool boBody, bool boFill);
    void drawTexts(QLuPainter& painter, QLuLogger& logger);

    // All but what a turn changes: the value in the status line and the slider's fill.
    QLuPaintLayer m_layer;

    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

#endif
