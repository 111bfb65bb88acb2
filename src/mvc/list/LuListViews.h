#ifndef LULISTVIEWS_H
#define LULISTVIEWS_H

#include "mvc/view/LuBasicView.h"

// Base of every list view: the scrollbar at the right edge and its layout.
class QLuBasicListView : public QLuBasicView
{
    Q_OBJECT
public:
    struct sStaticConfig_t
    {
        u8_t u8MarginTop;
        u8_t u8MarginBottom;
        u8_t u8MarginLeft;
        u8_t u8MarginThumbToArrow;
        u8_t u8MinThumbSize;
    };

    explicit QLuBasicListView(QWidget* parent);

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

    // The position and entry count go into the record also when no bar is shown.
    void drawScrollbar(QLuPainter& painter, QLuLogger& logger, bool boShow);

private:
    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

// The lines of the neighbouring entries around the current entry of a zoomed list. The
// current entry's own view lies over the free row, in the list stack that is a child of
// this view.
class QLuListMenuView : public QLuBasicListView
{
    Q_OBJECT
public:
    struct sStaticConfig_t
    {
        u8_t u8FunctionText_y;
        u8_t u8Line0_y;
        u8_t u8Line1_y;
        u8_t u8Line2_y;
        u8_t u8Line3_y;
        u8_t u8LeftMarginFocusTitle;
        u8_t u8LeftMarginFocusTitleWithIcon;
        u8_t u8LeftMarginIcon;
        u8_t u8RightMarginFocusTitle;
        u8_t u8DrawHelper;
    };

    explicit QLuListMenuView(QWidget* parent);
    ~QLuListMenuView() override;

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
