#ifndef LUHELLIGKEITMVC_H
#define LUHELLIGKEITMVC_H

#include "mvc/basic/LuBasicModel.h"
#include "mvc/list/LuListElement.h"

// The display brightness of the device settings: a knob release opens the slider, which
// edits the day or the night brightness, whichever mode is in force, between the minimum
// and 100 percent. The system model stores the value and applies it at once.
class QLuHelligkeitController : public QLuListElementController
{
    Q_OBJECT
public:
    enum : int { cStateEntry = 0, cSubSlider = 1 };

    QLuHelligkeitController();
    ~QLuHelligkeitController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValuePreSub(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValuePreSubChain(int key, QVariant& v, Selector_t sel) const override;
    // The day/night mode changed: an open slider shows the value of the new mode.
    void updatedDataByModel(int key) override;
    enView_t enGetView() const override;
    bool boIsInSubState() const override { return m_iState != cStateEntry; }
    void setState(int key) override { m_iState = key; }

    int iGetState() const { return m_iState; }

private:
    // The system key of the brightness in force, and "Day" or "Night" for the log.
    int iBrightnessKey(QString* pMode) const;

    int m_iState;
};

class QLuHelligkeitModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    QLuHelligkeitModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos);
    ~QLuHelligkeitModel() override;

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enModelKind_t enGetModelKind() const override { return enModelKindListElement; }
    void doPreRun() override;
    u8_t u8GetFreigabeMode() const override { return 0; }
    const bool* pGetFeatureTable() const override;

    bool boIsSubscribed() const { return m_boSubscribed; }

private:
    QLuHelligkeitController m_controller;
    bool m_boSubscribed;
};

#endif
