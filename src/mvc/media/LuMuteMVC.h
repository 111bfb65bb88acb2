#ifndef LUMUTEMVC_H
#define LUMUTEMVC_H

#include "mvc/list/LuListElement.h"

// The sound mute entry's controller: the knob opens the two-row list "Ton Aus" / "Ton An",
// whose row index is the system's sound flag.
class QLuMuteController : public QLuListElementController
{
    Q_OBJECT
public:
    enum : int { enStateEntry = 0, enStateList = 1 };
    enum : int { cKeyTextSoundOn = 10601, cKeyTextSoundOff = 10602 };

    explicit QLuMuteController(QObject* parent);
    ~QLuMuteController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    enView_t enGetView() const override { return enViewNone; }
    bool boIsInSubState() const override { return m_iState != enStateEntry; }
    void setState(int key) override { m_iState = key; }

    int iGetState() const { return m_iState; }

private:
    int m_iState;
};

// The built-in entry "Stummschaltung" of the device settings: it switches the device's own
// sounds on and off. The setting is the system model's; the entry keeps nothing itself.
class QLuMuteModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { enAppId = 0xFFF5 };
    enum : int { cKeyListTitle = 700 };

    QLuMuteModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos);
    ~QLuMuteModel() override;

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enModelKind_t enGetModelKind() const override { return enModelKindListElement; }
    u8_t u8GetFreigabeMode() const override { return 0; }
    const bool* pGetFeatureTable() const override;

    QLuMuteController& controller() { return m_controller; }

private:
    QLuMuteController m_controller;
};

#endif
