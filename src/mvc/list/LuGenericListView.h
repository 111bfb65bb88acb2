#ifndef LUGENERICLISTVIEW_H
#define LUGENERICLISTVIEW_H

#include "mvc/list/LuListViews.h"

// Row list views: whatever controller is linked supplies the rows, up to seven lines at a
// time (the entry above the window of five, the window, the entry below it).

// View 17: the pages of the simple-list sub-controllers; the rows are asked field by field.
class QLuSimpleListView : public QLuBasicListView
{
    Q_OBJECT
public:
    struct sStaticConfig_t
    {
        u8_t u8DrawHelper;
    };

    explicit QLuSimpleListView(QWidget* parent);
    ~QLuSimpleListView() override;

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

// View 18: the generic list and the generic-list pages; each row comes whole.
class QLuGenericListView : public QLuBasicListView
{
    Q_OBJECT
public:
    struct sStaticConfig_t
    {
        u8_t u8DrawHelper;
    };

    QLuGenericListView(QWidget* parent, enView_t enView);
    ~QLuGenericListView() override;

    enView_t enGetView() const override;
    const char* pszGetViewName() const override;
    void doPaint() override;

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

private:
    enView_t m_enView;

    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

#endif
