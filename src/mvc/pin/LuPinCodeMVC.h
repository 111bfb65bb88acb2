#ifndef LUPINCODEMVC_H
#define LUPINCODEMVC_H

#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuBasicModel.h"

class QLuConfigBuilder;

// The controller of the PIN entry: its one page is the digit entry, started afresh whenever
// the PIN model gets the focus.
class QLuPinCodeInputController : public QLuBasicController
{
    Q_OBJECT
public:
    enum : int { cSubKeyEntry = 1 };

    explicit QLuPinCodeInputController(QObject* parent);
    ~QLuPinCodeInputController() override;

    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    void attachView(enView_t id) override;
    enView_t enGetView() const override;
    void SetFocus(bool flag, QLuBasicModel* pFrom) override;
    void setState(int key) override;

private:
    int m_iState;
};

// The one PIN entry of the program, made and owned by the model handler. The PIN/cleaning
// record (0xC004) updates it and hands its values to the system model; the PIN itself stays
// out of every log record.
class QLuPinCodeInputModel : public QLuBasicModel
{
    Q_OBJECT
public:
    enum : u16_t { enAppId = 0xC004 };
    enum : u16_t { cHighestPin = 9999 };

    QLuPinCodeInputModel(QObject* parent, GuiId_t guiId);
    ~QLuPinCodeInputModel() override;

    static size_t GetConfigSize();
    // The update function of 0xC004: the model handler's PIN model takes the record.
    static QLuBasicModel* pUpdateInstance(const QByteArray& config, u16_t channel);
    static QByteArray& pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, u16_t appId, u16_t pin,
                                    u8_t cleaningTime, u8_t pressTime, u8_t cfg);
    bool initConfig(const QByteArray& config, u16_t channel);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enModelKind_t enGetModelKind() const override;
    u8_t u8GetFreigabeMode() const override;
    const bool* pGetFeatureTable() const override;
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_functionCode; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8GuiPos; }
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8GuiPos = pos; }

    QLuPinCodeInputController& controller() { return m_Controller; }
    bool boConfigured() const { return m_boConfigured; }

private:
    FunctionCode_t m_functionCode;
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    QLuPinCodeInputController m_Controller;
    // The record's values live in the system model, which answers them as system keys.
    bool m_boConfigured;
};

#endif
