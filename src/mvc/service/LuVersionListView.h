#ifndef LUVERSIONLISTVIEW_H
#define LUVERSIONLISTVIEW_H

#include "mvc/list/LuListViews.h"

// View 19: seven rows of a name and a value, from the linked version controller, with the
// selected row on the focus line.
class QLuVersionListView : public QLuBasicListView
{
    Q_OBJECT
public:
    struct sStaticConfig_t
    {
        u8_t u8DrawHelper;
    };

    explicit QLuVersionListView(QWidget* parent);
    ~QLuVersionListView() override;

    enView_t enGetView() const override;
    const char* pszGetViewName() const override;
    void updateData(int key) override;
    void doPaint() override;

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

private:
    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

#endif
