#ifndef LUUNIRTRVIEWS_H
#define LUUNIRTRVIEWS_H

#include "mvc/view/LuGenericFocusDlgView.h"
#include "util/LuPixTypes.h"

class QLuLogger;
class QLuPainter;
class QPen;

// The set-point page: the focused set-point button with the page text below.
class QLuUniRtrSetpointView : public QLuGenericFocusDlgView
{
    Q_OBJECT
public:
    struct sStaticConfig_t
    {
        u8_t u8DrawHelper;
        u8_t u8FunctionTextOffsetY;
        u8_t u8MidButtonWidth;
    };

    explicit QLuUniRtrSetpointView(QWidget* parent);
    ~QLuUniRtrSetpointView() override;

    enView_t enGetView() const override;
    const char* pszGetViewName() const override;
    void doPaint() override;

    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

protected:
    // Returns the width the button takes, the focus margin included.
    int drawSetpointButton(QLuPainter& painter, QPen& pen, QLuLogger& rec, enPixAttribut_t attribut, int rest, int fh);
    void drawFunctionText(QLuPainter& painter, QPen& pen, QLuLogger& rec);

private:
    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

// The main page: the row of entries, the set-point button first when it is one of them, and
// the fan status in the top right corner.
class QLuUniRtrMainView : public QLuUniRtrSetpointView
{
    Q_OBJECT
public:
    struct sStaticConfig_t
    {
        u8_t u8DrawHelper;
        u8_t u8FunctionTextOffsetY;
        u8_t u8ButtonInterspace;
    };

    explicit QLuUniRtrMainView(QWidget* parent);
    ~QLuUniRtrMainView() override;

    enView_t enGetView() const override;
    const char* pszGetViewName() const override;
    void doPaint() override;

    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

protected:
    void drawFanStatus(QLuPainter& painter, QLuLogger& rec);

private:
    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

// The fan page: the fan icon with the fan level text.
class QLuUniRtrFanView : public QLuGenericFocusDlgView
{
    Q_OBJECT
public:
    struct sStaticConfig_t
    {
        u8_t u8DrawHelper;
        u8_t u8FanIconY;
        u8_t u8FanLevelTextY;
        u8_t u8ButtonInterspace;
    };

    explicit QLuUniRtrFanView(QWidget* parent);
    ~QLuUniRtrFanView() override;

    enView_t enGetView() const override;
    const char* pszGetViewName() const override;
    void doPaint() override;

    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

private:
    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

#endif
