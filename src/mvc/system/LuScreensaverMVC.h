#ifndef LUSCREENSAVERMVC_H
#define LUSCREENSAVERMVC_H

#include <QString>

#include "mvc/basic/LuBasicModel.h"
#include "mvc/list/LuListElement.h"

// The screen-saver settings menu: its pages edit the screen saver's system keys, each
// choice stored at once. It has no view of its own; the list it stands in shows it until
// a page opens. The state is the key of the active page, 1 on the menu entry itself.
class QLuScreensaverController : public QLuListElementController
{
    Q_OBJECT
public:
    // The page keys.
    enum : int {
        cStateEntry = 1,
        cSubMainList = 2,
        cSubMode = 3,
        cSubSaverDelay = 4,
        cSubStandbyDelay = 5,
        cSubSlideShow = 6,
        cSubSlideTime = 7,
        cSubSlideFolder = 8,
        cSubAnalogClock = 9,
        cSubSinglePic = 10,
        cSubPreview = 11
    };

    QLuScreensaverController();
    ~QLuScreensaverController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    enView_t enGetView() const override;
    bool boIsInSubState() const override;
    void setState(int key) override;

    // A file picked in the single-picture browser: opens its preview; a file that is gone
    // keeps the browser open.
    void startPreview(const QString& path);

    int iGetState() const { return m_iActiveSubKey; }

private:
    // The system key of a time picker's page; 0 for the other pages.
    static int iSystemKeyOfTime(int state);
    QString strText(int key) const;

    int m_iActiveSubKey;
};

// The entry of the screen-saver settings menu in the device-settings list.
class QLuScreensaverModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    QLuScreensaverModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos);
    ~QLuScreensaverModel() override;

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enModelKind_t enGetModelKind() const override;
    u8_t u8GetFreigabeMode() const override { return 0; }
    const bool* pGetFeatureTable() const override;

private:
    QLuScreensaverController m_controller;
};

#endif
