/*
 * Declares a controller with two states and the model that owns it. The controller's state decides
 * which view is shown and whether the entry counts as being in a sub-state.
 */
#ifndef LUINBETRIEBNAHMEMVC_H
#define LUINBETRIEBNAHMEMVC_H

#include "mvc/basic/LuBasicModel.h"
#include "mvc/list/LuListElement.h"

// The commissioning entry of the system menu: a knob release opens the file browser on the
// PID folder, and the file picked there starts the application download.
class QLuInbetriebnahmeController : public QLuListElementController
{
    Q_OBJECT
public:
    // The values are used both as states and as sub-controller keys, so they must stay distinct.
    enum : int { cStateEntry = 0, cSubBrowser = 1 };

    QLuInbetriebnahmeController();
    ~QLuInbetriebnahmeController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    enView_t enGetView() const override;
    bool boIsInSubState() const override { return m_iState == cSubBrowser; }
    // Takes the number unchecked; enGetView asserts that it is one of the two states above.
    void setState(int key) override { m_iState = key; }

    int iGetState() const { return m_iState; }

private:
    int m_iState;
};

class QLuInbetriebnahmeModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    QLuInbetriebnahmeModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos);
    ~QLuInbetriebnahmeModel() override;

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enModelKind_t enGetModelKind() const override { return enModelKindListElement; }
    u8_t u8GetFreigabeMode() const override { return 0; }
    const bool* pGetFeatureTable() const override;

private:
    // Held by value: it lives exactly as long as the model's own part and is destroyed before the
    // base class.
    QLuInbetriebnahmeController m_controller;
};

#endif
