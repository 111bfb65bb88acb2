#ifndef LUROOTVIEW_H
#define LUROOTVIEW_H

#include "mvc/handler/LuBackgroundView.h"

// The top-level window of the display program (view 1). The top stack covers it, so it
// draws nothing itself.
class QLuRootView : public QLuBackgroundView
{
    Q_OBJECT
public:
    // The RootView group, fields named like the keys. The position is kept in the file only:
    // the window stays where the window system puts it.
    struct sStaticConfig_t
    {
        u16_t u16WindowPos_x;
        u16_t u16WindowPos_y;
    };

    QLuRootView(QWidget* parent, Qt::WindowFlags flags);
    ~QLuRootView() override;

    enView_t enGetView() const override;
    const char* pszGetViewName() const override;
    void doPaint() override;

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_sStaticConfig; }

private:
    static sStaticConfig_t s_sStaticConfig;
    static const sStaticConfig_t s_sStaticConfigDefault;
    static bool s_boConfigRead;
};

#endif
