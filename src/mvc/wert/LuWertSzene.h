/*
 * Declares a list element for one scene value as a model with its own controller. Events come in
 * at the controller's doCustomLuEvent, pGetWertSzeneModel leads from there to the typed model, and
 * the model's sendScene does the sending. Ids, icons, texts and value are private to the model, so
 * outside code depends on the overridden readers.
 */
#ifndef LUWERTSZENE_H
#define LUWERTSZENE_H

#include <QString>
#include <QVariant>

#include "mvc/wert/LuWertFocusController.h"

class QLuConfigBuilder;
class QLuModelHandler;
class QLuWertSzeneModel;

// A knob release sends the scene value.
class QLuWertSzeneController : public QLuWertFocusController
{
    Q_OBJECT
public:
    explicit QLuWertSzeneController(QObject* parent);

    bool doCustomLuEvent(QLuEvent* pEvent) override;

    // sendScene overrides nothing, so the controller needs this derived type to call it.
    QLuWertSzeneModel* pGetWertSzeneModel() const;
};

class QLuWertSzeneModel : public QLuListElementModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { enAppId = 0xC005 };

    QLuWertSzeneModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel);
    ~QLuWertSzeneModel() override;

    static size_t GetConfigSize();
    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    // Static, so a record can be built without a model. The value goes in as a signed 32-bit
    // number, while the model keeps it as a QVariant.
    static QByteArray& pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId, GuiId_t gui,
                                    GuiId_t parentGui, u8_t guiPos, enColorScheme_t colour, u16_t funcIcon,
                                    u16_t equalIcon, u16_t unequalIcon, const QString& title, const QString& func,
                                    u8_t cfg, i32_t value);

    // Sends the scene value when the function is enabled.
    void sendScene();

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    u8_t u8GetFreigabeMode() const override;
    u8_t u8GetColorScheme() const override;
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_functionCode; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8GuiPos; }
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8GuiPos = pos; }

private:
    FunctionCode_t m_functionCode;
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    // Held by value, so the controller ends with its model: nothing may delete it or use a pointer
    // to it beyond that.
    QLuWertSzeneController m_controller;
    enColorScheme_t m_enColorScheme;
    IconId_t m_funcIcon;
    IconId_t m_equalIcon;
    IconId_t m_unequalIcon;
    u8_t m_u8Cfg;
    QVariant m_vValue;
    QString m_strTitle;
    QString m_strFunc;
};

#endif
