/*
 * Declares the controller, model and view behind a line of text for function 0xC022. The model
 * holds its controller as a member and unpacks one configuration byte into a display mode and a
 * number of decimals. textToShow() and its two helpers return a QVariant, so that having no answer
 * stays distinct from an empty text. The settings of the view are static, so one set of values
 * serves all instances of it.
 */
#ifndef LUTEXTWERTANZEIGEMVC_H
#define LUTEXTWERTANZEIGEMVC_H

#include <QString>
#include <QVariant>

#include "mvc/list/LuListElement.h"
#include "mvc/view/LuBasicView.h"

class QLuConfigBuilder;
class QLuModelHandler;

// Shows one data point of the bus as a line of text; nothing to operate.
class QLuTextWertAnzeigeController : public QLuListElementController
{
    Q_OBJECT
public:
    explicit QLuTextWertAnzeigeController(QObject* parent);

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    void updatedDataByModel(int key) override;
    enView_t enGetView() const override;
    void setState(int key) override;
};

class QLuTextWertAnzeigeModel : public QLuListElementModel
{
    Q_OBJECT
public:
    // The same number is passed to the registry for this class in registerWertFamily(); the two
    // have to change together.
    enum : FunctionCode_t { enAppId = 0xC022 };
    // Display modes (bits 0-1 of the configuration byte).
    enum : int { enModeZustandText = 0, enModeWertEinheit = 1, enModeSchwellen = 2, enModeNone = 3 };

    QLuTextWertAnzeigeModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel);
    ~QLuTextWertAnzeigeModel() override;

    static size_t GetConfigSize();
    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    static QByteArray& pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId, GuiId_t gui,
                                    GuiId_t parentGui, u8_t guiPos, const QString& title, const QString& defaultText,
                                    const QString& unit, const QString& text1, const QString& text2,
                                    const QString& text3, u8_t dptType, u8_t config, i32_t threshold1,
                                    i32_t threshold2);

    // Logs every finding of the configuration check; false when one of them makes the
    // configuration unusable for its mode.
    bool PruefeKonsistenz() const;
    // Works one way: the flag can be raised from outside, but the public interface offers nothing
    // to lower it again.
    void setValueReceived() { m_boValueReceived = true; }

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    u8_t u8GetFreigabeMode() const override;
    const bool* pGetFeatureTable() const override;
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_functionCode; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8GuiPos; }
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8GuiPos = pos; }

private:
    // The mask leaves 0 to 3, and each of these has an enumerator in the mode enum, so no other
    // mode can come out.
    int iGetMode() const { return m_ucConfig & 0x03; }
    // Bits 2-3, so 0 to 3. A configuration byte of 0x09 gives mode 0x09 & 3 = 1
    // (enModeWertEinheit) and (0x09 >> 2) & 3 = 2 decimals.
    int iGetDecimals() const { return (m_ucConfig >> 2) & 0x03; }
    // The text to show; invalid where the mode gives no answer.
    QVariant textToShow() const;
    QVariant valueWithUnit(const QVariant& v) const;
    QVariant thresholdText(const QVariant& v) const;

    FunctionCode_t m_functionCode;
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    QLuTextWertAnzeigeController m_controller;
    QString m_strTitle;
    QString m_strDefault;
    QString m_strUnit;
    QString m_strText1;
    QString m_strText2;
    QString m_strText3;
    u8_t m_u8DptTyp;
    u8_t m_ucConfig;
    // Both thresholds are held as QVariant, whereas pBuildConfig() takes them as 32-bit integers.
    QVariant m_vWertSchwelle1;
    QVariant m_vWertSchwelle2;
    bool m_boValueReceived;
};

// The text line of the focused text/value display in the list's focus row.
class QLuTextWertAnzeigeView : public QLuBasicFocusView
{
    Q_OBJECT
public:
    struct sStaticConfig_t
    {
        u8_t u8DrawHelper;
        u8_t u8LeftMarginTextWertAnzeige;
        u8_t u8RightMarginTextWertAnzeige;
        u8_t u8TextWertAnzeige_y;
    };

    explicit QLuTextWertAnzeigeView(QWidget* parent);
    ~QLuTextWertAnzeigeView() override;

    enView_t enGetView() const override;
    const char* pszGetViewName() const override;
    void doPaint() override;

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_config; }

private:
    // Private and static; outside code gets at it only as a const reference through config().
    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

#endif
