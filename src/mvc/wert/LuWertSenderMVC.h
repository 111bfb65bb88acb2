/*
 * Declares the model and the controller for a list entry that sends a value lying between
 * configured limits. The model holds the controller as a member and keeps the limits, step, texts
 * and icons, while the controller keeps the shown value and the interaction state and reaches the
 * model through pGetWertSenderModel. Conversion between the shown range and the object range is
 * static and gets its limits as arguments, so it depends on no instance. A derived model covers
 * the longer record and adds no fields of its own.
 */
#ifndef LUWERTSENDERMVC_H
#define LUWERTSENDERMVC_H

#include <QString>
#include <QVariant>

#include "mvc/list/LuListElement.h"

class QLuConfigBuilder;
class QLuModelHandler;
// The controller needs just this name, for a pointer. The model needs the complete controller
// class because it holds one by value, so the two classes cannot swap places.
class QLuWertSenderModel;

// Steps the shown value of a value sender with the knob, maps it onto the value object's
// range and sends it; answers what the entry view and the slider dialog show.
class QLuWertSenderController : public QLuListElementController
{
    Q_OBJECT
public:
    enum enChangeMode_tag { enChangeModeToggle = 0, enChangeModeIncrement = 1, enChangeModeDecrement = 2 };
    // Registers the enumerators with the meta-object, so they can be turned into names and back at
    // run time. It has to follow the enum it names.
    Q_ENUM(enChangeMode_tag)

    enum enState_t { enStateFocus = 0, enStateDialog = 1, enStateDirect = 2 };

    explicit QLuWertSenderController(QObject* parent);

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    void updatedDataByModel(int key) override;
    void doInit() override;
    enView_t enGetView() const override;
    void SetFocus(bool forward, QLuBasicModel* pFrom) override;
    void ClearFocus(QLuBasicModel* pTo) override;
    bool boIsInSubState() const override;
    void setState(int key) override;

    void changeValue(int mode);
    void syncVisValue();
    int iGetState() const { return m_iState; }
    // Returns a reference to the member, not a copy: a caller that still needs the old value after
    // a change has to copy it first.
    const QVariant& getVisValue() const { return m_vVisValue; }
    QLuWertSenderModel* pGetWertSenderModel() const;

    // The shown value mapped onto the object range, rounded and bounded for the object type;
    // invalid for a type the value object cannot carry or a result that is no number.
    static QVariant objectValue(double vis, double minVis, double maxVis, double minObj, double maxObj, u8_t dptTyp);
    // The object value mapped back onto the shown range (rounded for the integer types).
    static double visValue(double obj, double minVis, double maxVis, double minObj, double maxObj, u8_t dptTyp);
    // 0 to 100; 0 for equal limits.
    static uint percent(double vis, double minVis, double maxVis);

signals:
    void sigRotateStop();

private:
    QString strNumber(const QVariant& v) const;
    void show();

    QVariant m_vVisValue;
    int m_iState;
};

class QLuWertSenderModel : public QLuListElementModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { enAppId = 0xC009, enAppId2 = 0xC00F, enAppIdAktorSetup = 0xC01D };

    QLuWertSenderModel(QLuModelHandler* parent, FunctionCode_t appId, const QByteArray& config, u16_t channel);
    // Takes the fields one by one instead of a serialized record; unit text and status icon have
    // no parameter here.
    QLuWertSenderModel(QLuModelHandler* parent, GuiId_t gui, GuiId_t parentGui, u8_t guiPos, u16_t channel,
                       enColorScheme_t colour, u16_t functionIcon, const QString& title, const QString& fct,
                       const QString& fctSlider, u8_t dptType, u8_t config1, const QVariant& minObj,
                       const QVariant& maxObj, const QVariant& minVis, const QVariant& maxVis, const QVariant& step);
    ~QLuWertSenderModel() override;

    static size_t GetConfigSize();
    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    // Limits and step are i32_t, so a record built here starts from whole numbers, whereas the
    // constructor above takes QVariant.
    static QByteArray& pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId, GuiId_t gui,
                                    GuiId_t parentGui, u8_t guiPos, enColorScheme_t colour, u16_t functionIcon,
                                    const QString& title, const QString& fct, const QString& fctSlider, u8_t dptType,
                                    u8_t config1, i32_t minObj, i32_t maxObj, i32_t minVis, i32_t maxVis, i32_t step,
                                    const QString& unitText, u16_t statusIcon);

    bool initConfig(FunctionCode_t appId, const QByteArray& config, u16_t channel);
    void OnDPTUpdate(eDptIndex_t index);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    void doCheckConfig() override;
    u8_t u8GetFreigabeMode() const override;
    u8_t u8GetColorScheme() const override;
    const bool* pGetFeatureTable() const override;
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_funcId; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8GuiPos; }
    // Stores the id and nothing more; like SetGuiPos it emits no signal.
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8GuiPos = pos; }

    u8_t u8GetDptTyp() const { return m_ucConfigDPTTyp; }
    // Bits 4 and 5 of m_ucConfig1, so the result is 0 to 3: 0x25 shifted right by 4 is 2, and 2 &
    // 3 stays 2.
    u8_t u8GetDecimals() const { return (m_ucConfig1 >> 4) & 3; }
    // Goes by the stored function code, not by the C++ class of the object.
    bool boIsWertSender2() const { return m_funcId == enAppId2; }
    bool boShowValue() const;
    bool boShowUnit() const;

signals:
    void sigDataChanged(quint8 guiPos);

private:
    void createDataPoints();

    FunctionCode_t m_funcId;
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    // Held by value, so it ends with the model and must not be deleted separately. The members
    // declared below it are destroyed first, so its destructor must not read them.
    QLuWertSenderController m_controller;
    enColorScheme_t m_u8Color;
    IconId_t m_usFunctionIcon;
    u8_t m_ucConfigDPTTyp;
    u8_t m_ucConfig1;
    // The limits and the step are QVariant, while the controller's conversions take double, so
    // they have to be converted before such a call.
    QVariant m_vMinimumObjValue;
    QVariant m_vMaximumObjValue;
    QVariant m_vMinimumVisValue;
    QVariant m_vMaximumVisValue;
    QVariant m_vStepWith;
    QString m_strTitle;
    QString m_strFct;
    QString m_strFctSlider;
    // Kept in the base together with the unit text, so code in this class can read both without a
    // cast to the derived one.
    IconId_t m_usStatusIcon;
    QString m_strUnitText;
};

// The value sender whose record adds a unit text and a status icon.
class QLuWertSender2Model : public QLuWertSenderModel
{
    Q_OBJECT
public:
    QLuWertSender2Model(QLuModelHandler* parent, FunctionCode_t appId, const QByteArray& config, u16_t channel);
    ~QLuWertSender2Model() override;

    // Static, so it hides the base function instead of overriding it: the class named at the call
    // decides which size comes back.
    static size_t GetConfigSize();
    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
};

#endif
