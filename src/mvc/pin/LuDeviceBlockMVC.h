#ifndef LUDEVICEBLOCKMVC_H
#define LUDEVICEBLOCKMVC_H

#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuBasicModel.h"

// The entry "Putzsperre": a knob release puts up the cleaning message, which holds the focus
// for the cleaning time so that the panel can be wiped.
class QLuDeviceBlockController : public QLuBasicController
{
    Q_OBJECT
public:
    struct sStaticConfig_t
    {
        u16_t u16PixmapId;
    };

    explicit QLuDeviceBlockController(QObject* parent);
    ~QLuDeviceBlockController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enView_t enGetView() const override;
    void setState(int key) override;

    static const sStaticConfig_t& config() { return s_config; }

private:
    static void readSettings();

    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

// The cleaning lock's entry in the built-in list "Gerätesperre".
class QLuDeviceBlockModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { enAppId = 0xFFF4 };

    QLuDeviceBlockModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos);
    ~QLuDeviceBlockModel() override;

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enModelKind_t enGetModelKind() const override;
    u8_t u8GetFreigabeMode() const override;
    const bool* pGetFeatureTable() const override;

private:
    QLuDeviceBlockController m_Controller;
};

#endif
