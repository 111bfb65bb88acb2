/*
 * Declares the controller and model of the switch function 0xC006. The model contains its
 * controller, is built from a configuration record through pGetInstance(), and afterwards serves
 * as the source of texts, icons and switch values. The controller keeps just the value it sent
 * last; what else it needs it looks up in the model at each release.
 */
#ifndef LUWERTSCHALTERMVC_H
#define LUWERTSCHALTERMVC_H

#include <QString>
#include <QVariant>

#include "mvc/wert/LuWertFocusController.h"

class QLuConfigBuilder;
class QLuModelHandler;

// Each knob release sends the other of the two configured values.
class QLuWertSchalterController : public QLuWertFocusController
{
    Q_OBJECT
public:
    explicit QLuWertSchalterController(QObject* parent);

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    void updatedDataByModel(int key) override;

    const QVariant& getLastSent() const { return m_vLastSent; }

private:
    // Invalid until the first release has sent something. It decides only when the current value
    // equals neither switch value.
    QVariant m_vLastSent;
};

// Decodes its record once, in the constructor; of the decoded fields only the parent id and the
// position can be set anew afterwards.
class QLuWertSchalterModel : public QLuListElementModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { enAppId = 0xC006 };

    QLuWertSchalterModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel);
    ~QLuWertSchalterModel() override;

    static size_t GetConfigSize();
    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    static QByteArray& pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId, GuiId_t gui,
                                    GuiId_t parentGui, u8_t guiPos, enColorScheme_t colour, u16_t functionIcon,
                                    u16_t contextIcon, const QString& title, const QString& functionOn,
                                    const QString& functionOff, const QString& unitText, const QString& statusTextOn,
                                    const QString& statusTextOff, u8_t cfg0, u8_t cfg1, u8_t cfg2, i32_t onValue,
                                    i32_t offValue);

    void makeStatusText(QVariant& out) const;
    void makeStatusIconAttr(QVariant& out) const;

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
    bool boHasStatusObject() const;
    // The value shown: the status object's when there is one, else the value object's.
    QVariant shownValue(int& typ) const;

    FunctionCode_t m_functionCode;
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    QLuWertSchalterController m_controller;
    enColorScheme_t m_enColorScheme;
    IconId_t m_functionIcon;
    IconId_t m_contextIcon;
    // Decoded with the value type, so that it can be compared directly with the value data point.
    QVariant m_vSwitchOnObjValue;
    QVariant m_vSwitchOffObjValue;
    u8_t m_u8Cfg0;
    u8_t m_u8Cfg1;
    u8_t m_u8Cfg2;
    QString m_strTitle;
    QString m_strEinheitStatus;
    QString m_strStatusTextOn;
    QString m_strStatusTextOff;
    // Stays at eDPT_u32_t when the configured type is above 9; the constructor creates no value
    // data point then.
    int m_iValueType;
    // -1 without a status object; shownValue() reads it only when there is one.
    int m_iStatusType;
};

#endif
