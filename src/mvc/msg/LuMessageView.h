#ifndef LUMESSAGEVIEW_H
#define LUMESSAGEVIEW_H

#include "mvc/view/LuBasicView.h"

// Draws the message that has the focus on the full screen: frame, coloured top line, title
// line with the creation time, up to two buttons, the message icon and its text. Holds no
// message data: everything comes through the message keys of the linked controller.
class QLuMessageView : public QLuBasicView
{
    Q_OBJECT
public:
    // Settings group MessageView: pixels at stretch factor 1.
    struct sStaticConfig_t
    {
        u8_t u8TopLineHeight;
        u8_t u8MsgIconX;
        u8_t u8MsgIconY;
        u8_t u8TitleLMargin;
        u8_t u8TitleRMargin;
        u8_t u8TitlePosY;
        u8_t u8TitleTextLineInterspaceL;
        u8_t u8TitleTextLineInterspaceR;
        u8_t u8TitleMinLineWidth;
        u8_t u8TitleLineHeight;
        u8_t u8OkTextPosY;
        u8_t u8Ok1TextLMargin;
        u8_t u8Ok2TextRMargin;
        u8_t u8OkTextMinInterspace;
        u8_t u8Ok1TextMinLength;
        u8_t u8Ok2TextMinLength;
        u8_t u8MsgTextPosX;
        u8_t u8MsgTextPosY;
        u8_t u8MsgTextHeight;
        u8_t u8MsgTextWidth;
        u8_t u8MsgTextLineHeight;
        u8_t u8MsgTextLineCount;
        u8_t u8BigTextFontSize;
        i8_t i8BigTextOffsetY;
        u8_t u8DrawHelper;
    };

    explicit QLuMessageView(QWidget* parent);
    ~QLuMessageView() override;

    enView_t enGetView() const override;
    QVariant& doValue(int key, QVariant& result, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& result, Selector_t sel) const override;
    const char* pszGetViewName() const override;
    void doPaint() override;

    virtual void drawMessageFrame(QLuPainter& painter, QLuLogger& logger);
    virtual void drawMessageBody(QLuPainter& painter, QLuLogger& logger);

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

protected:
    // The stretch factor of the current paint.
    int iStretch();

private:
    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

// A message-like frame around a picture, with a waiting icon while it loads and the
// controller's failure message when loading failed.
class QLuPicMessageView : public QLuMessageView
{
    Q_OBJECT
public:
    // Settings group PicMessageView.
    struct sStaticConfig_t
    {
        u8_t u8MsgIconTop;
        u8_t u8MsgIconBottom;
        u8_t u8MarginX;
        u8_t u8DrawHelper;
    };

    explicit QLuPicMessageView(QWidget* parent);
    ~QLuPicMessageView() override;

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

#endif
