#ifndef LUBASICVIEW_H
#define LUBASICVIEW_H

#include <QList>
#include <QMap>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include "core/LuMvcTypes.h"
#include "qtx/LuPainter.h"
#include "util/LuPixTypes.h"

class QLuBasicController;
class QLuBasicView;
class QLuLogger;

// What the views need of the view handler. The view handler registers itself on
// construction and clears the registration on destruction.
class QLuViewHandlerInstance
{
public:
    virtual ~QLuViewHandlerInstance() = default;
    virtual QLuBasicView* pGetView(enView_t id) const = 0;
};

QLuViewHandlerInstance* pGetViewHandlerInstance();
void setViewHandlerInstance(QLuViewHandlerInstance* pHandler);

// Base of every view: shows the values of the one controller linked to it and reads
// them through the key protocol (own keys, then the controller, system keys from the
// system model). Draws only in doPaint.
class QLuBasicView : public QWidget, public QLuPaintSource
{
    Q_OBJECT
public:
    QLuBasicView(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    ~QLuBasicView() override;

    virtual void updateData(int iNumber);
    virtual void controllerChanged();
    virtual enView_t enGetView() const = 0;
    QVariant& value(int key, QVariant& result, Selector_t sel, bool boWarn) const override;
    virtual bool setVal(int key, const QVariant& value, Selector_t sel, bool boWarn);
    virtual QVariant& doValue(int key, QVariant& result, Selector_t sel) const;
    virtual bool doSetVal(int key, const QVariant& value, Selector_t sel);
    virtual QVariant& doValueChain(int key, QVariant& result, Selector_t sel) const;
    virtual QVariant& valueOf(int key, Selector_t sel);
    virtual bool doSetValChain(int key, const QVariant& value, Selector_t sel);
    const char* pszGetViewName() const override = 0;
    virtual bool boHasGeometryChoices() const;
    virtual void doPaint() = 0;
    virtual QString& dump(QString& s, int iFlags);
    virtual bool boNeedsController() const;

    QPoint ptGetRootPosition() const override;

    QLuBasicController* pGetController() const { return m_pController; }
    u32_t getObjId() const { return m_u32ObjId; }

    void setController(QLuBasicController* pController);
    void clearController();
    void linkController(QLuBasicController* pController);
    void checkLinking(QLuBasicController* pController, QLuBasicView* pExcept);
    void unlinkChildViews();
    void bringToFront();
    void addGeometryChoice(int iChoice, QRect rect);
    void setGeometryChoice(int iChoice);

    static QPoint mapToRootView(QWidget* pWidget);
    static void drawHelper(QWidget* pView, QLuPainter* pPainter, int iFlags);

    // The keys asked of the view directly (not those its key protocol asks in turn), each key and
    // selector once with its first answer: what a drawing was drawn from (QLuPaintLayer).
    struct sAnswer_t
    {
        int key;
        Selector_t sel;
        bool boWarn;
        QVariant answer;
    };
    using Answers_t = QList<sAnswer_t>;
    // Records into pAnswers from now on; null ends the recording.
    void recordAnswers(Answers_t* pAnswers) { m_pAnswers = pAnswers; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QLuBasicController* m_pController;
    QMap<int, QRect> m_mapGeometry;
    u32_t m_u32ObjId;
    Answers_t* m_pAnswers;
};

// Base of the focus windows and dialogs: the coloured top line, title and status.
class QLuBasicFocusView : public QLuBasicView
{
    Q_OBJECT
public:
    struct sStaticConfig_t
    {
        u8_t u8TopLineHeight;
        u8_t u8LeftMarginTitleText;
        u8_t u8LeftMarginTitleIcon;
        u8_t u8MarginTitleTextToIcon;
        u8_t u8TopMarginTitleIcon;
        u8_t u8RightMarginStatusText;
        u8_t u8RightMarginStatusIcon;
        u8_t u8MarginStatusTextToIcon;
        u8_t u8TopMarginStatusIcon;
        u8_t u8Text_y;
        u8_t u8TextInterspace;
        u8_t u8TitleTextMinLen;
        u8_t u8StatusTextMinLen;
    };

    // The layout values multiplied by the stretch factor; kept in int so that large
    // values do not wrap.
    struct sScaledConfig_t
    {
        int iTopLineHeight;
        int iLeftMarginTitleText;
        int iLeftMarginTitleIcon;
        int iMarginTitleTextToIcon;
        int iTopMarginTitleIcon;
        int iRightMarginStatusText;
        int iRightMarginStatusIcon;
        int iMarginStatusTextToIcon;
        int iTopMarginStatusIcon;
        int iText_y;
        int iTextInterspace;
        int iTitleTextMinLen;
        int iStatusTextMinLen;
    };

    explicit QLuBasicFocusView(QWidget* parent = nullptr);

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }
    static sScaledConfig_t scaledConfig(int iStretch);

    // The title and status lines laid out for one paint: what each side draws and where. The two
    // sides are drawn apart when one of them changes more often than the other (QLuPaintLayer).
    struct sTopBand_t
    {
        struct sSide_t
        {
            enPix_t icon;
            enPixAttribut_t iconAttr;
            QPoint iconAt;
            // Drawn in rect with flags (QLuPainter::drawText), already shortened where the two
            // texts were laid out against each other.
            QString text;
            QRect rect;
            int iFlags;
            enColorType_t colour;
        };
        int iTopLineHeight;
        enColorType_t topLineColour;
        sSide_t title;
        sSide_t status;
        // Both texts, laid out against each other.
        bool boPair;
        // Everything of the band that the title side draws (its top line, icon and text).
        QVariantList titleKey() const;
    };
    enum enTopBandSides_t { enTopBandTitle = 1, enTopBandStatus = 2, enTopBandBoth = 3 };

    sTopBand_t topBand(QLuPainter& painter);
    void drawTopBand(QLuPainter& painter, QLuLogger& logger, const sTopBand_t& band, int iSides);
    void drawTitleAndStatus(QLuPainter& painter, QLuLogger& logger);

private:
    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

#endif
