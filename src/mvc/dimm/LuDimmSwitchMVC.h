#ifndef LUDIMMSWITCHMVC_H
#define LUDIMMSWITCHMVC_H

#include <QString>

#include "mvc/list/LuListElement.h"
#include "util/LuPixTypes.h"

class QLuConfigBuilder;
class QLuModelHandler;

// What both kinds of dimmer controllers share: the brightness as the panel knows it, the
// operating state and the keys through which the two-function view and the dialogs show it.
class QLuBasicDimmSwitchController : public QLuListElementController
{
    Q_OBJECT
public:
    enum enChange_t { enChangeDecrement = 0, enChangeToggle = 1, enChangeIncrement = 2, enChangeNone = 3 };
    Q_ENUM(enChange_t)

    // Operating states; the dialog states are those in which the knob dims.
    enum enState_t { enStateSwitch = 0, enStateDimm = 1, enStateDialog = 2, enStateDirect = 3 };

    explicit QLuBasicDimmSwitchController(QObject* parent);

    // The switch and dimm states turn and release alike for both kinds; the dialog states
    // are each kind's own.
    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    void updatedDataByModel(int key) override;
    bool boIsInSubState() const override;
    void setState(int key) override;
    virtual void changeValue(enChange_t change);

    int iGetState() const { return m_iState; }
    i16_t i16GetValue() const { return m_i16Value; }
    // 0 to 100; any value other than 0 shows at least 1 and any below full at most 99.
    static int iPercent(int value);

protected:
    // Knob release in the dimm state of an enabled function.
    virtual void openDialog() = 0;
    // An event in the dialog or direct state; false leaves it to the common handling.
    virtual bool boDoDialogEvent(QLuEvent* pEvent) = 0;
    // The switch object follows the brightness: on unless the value is 0.
    void sendSwitch();
    // The parent controller's handling of the event; taken without effect without one.
    bool boToParent(QLuEvent* pEvent);
    void show();
    bool boIsEnabled() const;

    i16_t m_i16Value;
    int m_iState;
};

// The absolute dimmer: the knob sets the brightness object in steps.
class QLuAbsDimmSwitchController : public QLuBasicDimmSwitchController
{
    Q_OBJECT
public:
    explicit QLuAbsDimmSwitchController(QObject* parent);

    enView_t enGetView() const override;
    void SetFocus(bool forward, QLuBasicModel* pFrom) override;
    void changeValue(enChange_t change) override;

signals:
    void sigRotateStop();

protected:
    void openDialog() override;
    bool boDoDialogEvent(QLuEvent* pEvent) override;

private:
    void sendBrightness();
};

// The relative dimmer: dimming steps go out from its direction page; the brightness is the
// one the actuator reports.
class QLuRelDimmSwitchController : public QLuBasicDimmSwitchController
{
    Q_OBJECT
public:
    explicit QLuRelDimmSwitchController(QObject* parent);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    void updatedDataByModel(int key) override;
    void doPreRun() override;
    enView_t enGetView() const override;
    void SetFocus(bool forward, QLuBasicModel* pFrom) override;
    void changeValue(enChange_t change) override;

protected:
    void openDialog() override;
    bool boDoDialogEvent(QLuEvent* pEvent) override;
};

// Common part of the switch and dimmer models: the configuration record, icons and texts.
class QLuBasicDimmSwitchModel : public QLuListElementModel
{
    Q_OBJECT
public:
    enum : u8_t { enKindAbs = 0, enKindRel = 1 };
    enum : FunctionCode_t { enAppIdAbs = 0xC007, enAppIdRel = 0xC003 };

    QLuBasicDimmSwitchModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel);
    ~QLuBasicDimmSwitchModel() override;

    static size_t GetConfigSize(u8_t kind);
    static QByteArray* pBuildConfig(u8_t kind, QLuConfigBuilder& builder, QByteArray* pRecord, u16_t appId,
                                    GuiId_t guiId, GuiId_t parentGuiId, u8_t pos, u8_t colorScheme, enPix_t switchIcon,
                                    enPix_t dimmIcon, enPix_t statusIcon, const QString& title, const QString& switchOn,
                                    const QString& switchOff, const QString& dimm, u8_t cfg1, u8_t cfg2, u8_t incType);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    u8_t u8GetFreigabeMode() const override;
    u8_t u8GetColorScheme() const override;
    const bool* pGetFeatureTable() const override;
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_functionCode; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8GuiPos; }
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8GuiPos = pos; }

protected:
    // incType is read only for the absolute dimmer.
    void initConfig(QLuLogger& rec, u16_t expectedAppId, const QByteArray& config, u16_t channel, u8_t* pIncType);
    // The enable and switch objects; the brightness objects are each kind's own.
    void createSwitchDpts();

    u8_t m_u8Cfg1;
    u8_t m_u8Cfg2;

private:
    FunctionCode_t m_functionCode;
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    enColorScheme_t m_enColorScheme;
    IconId_t m_switchIcon;
    IconId_t m_dimmIcon;
    IconId_t m_statusIcon;
    QString m_strTitle;
    // Kept as configured; the screens show the built-in texts.
    QString m_strSwitchOn;
    QString m_strSwitchOff;
    QString m_strDimm;
};

class QLuAbsDimmSwitchModel : public QLuBasicDimmSwitchModel
{
    Q_OBJECT
public:
    QLuAbsDimmSwitchModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel);
    ~QLuAbsDimmSwitchModel() override;

    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    static size_t GetConfigSize();
    static QByteArray* pBuildConfig(QLuConfigBuilder& builder, QByteArray* pRecord, u16_t appId, GuiId_t guiId,
                                    GuiId_t parentGuiId, u8_t pos, u8_t colorScheme, enPix_t switchIcon,
                                    enPix_t dimmIcon, enPix_t statusIcon, const QString& title, const QString& switchOn,
                                    const QString& switchOff, const QString& dimm, u8_t cfg1, u8_t cfg2, u8_t incType);
    // Knob steps from 0 to full brightness for a step multiplier code and an increment base;
    // at least one, so that a configuration without steps still switches between 0 and full.
    static int iSteps(int code, int incType);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;

private:
    int iGetCode() const { return m_u8Cfg2 >> 5; }

    QLuAbsDimmSwitchController m_controller;
    u8_t m_u8IncType;
};

class QLuRelDimmSwitchModel : public QLuBasicDimmSwitchModel
{
    Q_OBJECT
public:
    QLuRelDimmSwitchModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel);
    ~QLuRelDimmSwitchModel() override;

    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    static size_t GetConfigSize();

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;

private:
    // The KNX step code of one knob detent, 1 (100 %) to 7 (1/64).
    u8_t u8GetStepCode() const;

    QLuRelDimmSwitchController m_controller;
};

#endif
