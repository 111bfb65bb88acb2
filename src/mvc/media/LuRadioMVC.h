#ifndef LURADIOMVC_H
#define LURADIOMVC_H

#include <QString>

#include "mvc/list/LuListElement.h"

class QLuConfigBuilder;
class QLuMediaRadioModel;

// The radio's menu: on/off, the station list and the volume dialog, reached from its list
// entry with the knob. It has no view of its own; the list's focus area and the generic
// focus dialog draw it from its keys.
class QLuMediaRadioController : public QLuListElementController
{
    Q_OBJECT
public:
    // The menu states; the two dialogs are registered under the keys of their states.
    enum enState_t : int {
        enStateEntry = 0,
        enStateOnOff = 2,
        enStateStation = 3,
        enStateStationList = 4,
        enStateVolume = 5,
        enStateVolumeDialog = 6
    };

    explicit QLuMediaRadioController(QObject* parent);
    ~QLuMediaRadioController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    void updatedDataByModel(int key) override;
    void doInit() override;
    enView_t enGetView() const override;
    void resetOnEntry() override;
    void SetFocus(bool flag, QLuBasicModel* pFrom) override;
    bool boIsInSubState() const override;
    void setState(int key) override;

    QLuMediaRadioModel* pGetMediaRadioModel() const;
    int iGetState() const { return m_iState; }
    bool boGetIsOn() const { return m_boIsOn; }

private:
    bool boMenuEvent(QLuEvent* pEvent);
    // The three icons of the open menu: id or size of the entry (selector).
    QVariant& doValueRadioMenu(int key, QVariant& v, Selector_t sel) const;
    bool boOnOffValue() const;
    bool boTopLevel() const;
    void moveTo(int state);
    void show();

    int m_iState;
    bool m_boIsOn;
};

// The radio of the records 0xC00B: a receiver switched on and off, one of up to six
// configured stations chosen, and its volume changed, all over the bus.
class QLuMediaRadioModel : public QLuListElementModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { enAppId = 0xC00B };
    enum : eDptIndex_t { cDptFreigabe = 1, cDptEinAus = 2, cDptSender = 3, cDptVolume = 4 };
    enum : int { cMaxStations = 6, cTextMax = 160 };

    QLuMediaRadioModel(QObject* parent, const QByteArray& config, u16_t channel);
    ~QLuMediaRadioModel() override;

    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    static size_t GetConfigSize();
    static QByteArray& pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId, GuiId_t gui,
                                    GuiId_t parentGui, u8_t pos, u8_t colorScheme, const QString& title,
                                    const QString& prog1, const QString& prog2, const QString& prog3,
                                    const QString& prog4, const QString& prog5, const QString& prog6, u8_t cfg);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    u8_t u8GetColorScheme() const override { return u8_t(m_enColorScheme); }
    u8_t u8GetFreigabeMode() const override;
    const bool* pGetFeatureTable() const override;
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_functionCode; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8GuiPos; }
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8GuiPos = pos; }

    // Bits 4 to 6 of Cfg, at most six.
    u8_t u8GetStationCount() const;
    u8_t u8GetCfg() const { return m_u8Cfg; }
    const QString& strTitle() const { return m_strTitle; }
    // Station 0 to 5 as configured, also beyond the station count.
    QString strStation(int i) const;
    QLuMediaRadioController& controller() { return m_controller; }

private:
    void initConfig(const QByteArray& config, u16_t channel);

    FunctionCode_t m_functionCode;
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    QLuMediaRadioController m_controller;
    enColorScheme_t m_enColorScheme;
    u8_t m_u8Cfg;
    QString m_strTitle;
    QString m_astrStations[cMaxStations];
};

#endif
