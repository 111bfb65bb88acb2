#ifndef LUMAINMENUVIEW_H
#define LUMAINMENUVIEW_H

#include <QPoint>
#include <QVector>

#include "mvc/view/LuBasicView.h"
#include "util/LuPixTypes.h"

class QLuTimer;

// The circle layout knows places for at most this many entries; the main menu's
// controller lets the knob reach no more than these.
enum : int { cMainMenuMaxEntries = 9 };

// The circle main menu: the entries' icons on an ellipse, the selected one largest at the
// bottom centre. A turn moves every icon one place along the ellipse in timed steps; the
// model handler holds knob input back until the pause after the rotation is over.
class QLuMainMenuView : public QLuBasicView
{
    Q_OBJECT
public:
    // One place of the circle. The rest position is the designed top-left corner of an icon of
    // the place's size, in a frame 42 pixels above the view's top-left corner; not in the file.
    struct sEntry_t
    {
        QPoint ptRest;
        enPixSize_t enPixSize;
        float fAngle;
    };

    // The layout of a menu with k + 1 entries is Layout[k]; only its first k + 1 places count.
    struct sLayout_t
    {
        u8_t ucEntryCount;
        u8_t ucStepCount;
        sEntry_t aEntry[cMainMenuMaxEntries];
    };

    struct sStaticConfig_t
    {
        u16_t u16Ellipse_a;
        u16_t u16Ellipse_b;
        i16_t i16EllipseOffset_y;
        u16_t u16RotationTime;
        u16_t u16MinDispTime;
        sLayout_t aLayout[cMainMenuMaxEntries];
        u8_t u8DrawHelper;
    };

    explicit QLuMainMenuView(QWidget* parent);
    ~QLuMainMenuView() override;

    void updateData(int key) override;
    void controllerChanged() override;
    enView_t enGetView() const override;
    const char* pszGetViewName() const override;
    void doPaint() override;

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

    int iGetRotationOffset() const { return m_iRotOffset; }
    int iGetEntryCount() const { return m_u8EntryCount; }
    const QVector<QPoint>& path() const { return m_path; }
    bool boIsRotating() const;
    bool boIsPausing() const;

public slots:
    void moveIcons();
    void minDisplayTimeOver();

private:
    void computePath();
    void startRotation();
    void stopAnimation();

    bool m_boRotatingLeft;
    int m_iRotOffset;
    QVector<QPoint> m_path;
    u8_t m_u8EntryCount;
    sLayout_t m_layout;
    // The controller the path was computed for: relinking the same one keeps a running rotation.
    QLuBasicController* m_pPathController;
    QLuTimer* m_pStepTimer;
    QLuTimer* m_pPauseTimer;

    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

// The strip below the circle with the name of the selected entry, a status icon in front
// of it when the entry has one. Hidden while the circle turns.
class QLuMainSelectedView : public QLuBasicView
{
    Q_OBJECT
public:
    struct sStaticConfig_t
    {
        u16_t u16TextPosY;
        u8_t u8TextIconInterspace;
        u8_t u8BorderWidth;
        i8_t i8IconOffsetY;
        u8_t u8DrawHelper;
    };

    explicit QLuMainSelectedView(QWidget* parent);
    ~QLuMainSelectedView() override;

    void updateData(int key) override;
    void controllerChanged() override;
    enView_t enGetView() const override;
    const char* pszGetViewName() const override;
    void doPaint() override;

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

    bool boGetShowText() const { return m_boShowText; }

private:
    bool m_boShowText;

    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

#endif
