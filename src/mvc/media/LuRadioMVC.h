#ifndef LURADIOMVC_H
#define LURADIOMVC_H

#include <QString>

#include "mvc/media/LuMediaBoxBase.h"

class QLuConfigBuilder;
class QLuMediaRadioModel;

// The radio's menu: on/off, the station list and the volume dialog, reached from its list
// entry with the knob. It has no view of its own; the list's focus area and the generic
// focus dialog draw it from its keys.
class QLuMediaRadioController : public QLuMediaBoxController
{
    Q_OBJECT
public:
    // The menu states; the two dialogs are registered under the keys of their states.
    enum enState_t : int {
        enStateEntry = enStateList,
        enStateOnOff = 2,
        enStateStation = 3,
        enStateStationList = 4,
        enStateVolume = 5,
        enStateVolumeDialog = 6
    };

    explicit QLuMediaRadioController(QObject* parent);
    ~QLuMediaRadioController() override;

    void doInit() override;

    QLuMediaRadioModel* pGetMediaRadioModel() const;

protected:
    QString strFunctionText() const override;
};

// The radio of the records 0xC00B: a receiver switched on and off, one of up to six
// configured stations chosen, and its volume changed, all over the bus.
class QLuMediaRadioModel : public QLuMediaBoxModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { enAppId = 0xC00B };
    enum : eDptIndex_t { cDptSender = 3, cDptVolume = 4 };
    enum : int { cMaxStations = 6 };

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

    // Bits 4 to 6 of Cfg, at most six.
    u8_t u8GetStationCount() const;
    // Station 0 to 5 as configured, also beyond the station count.
    QString strStation(int i) const;
    QLuMediaRadioController& controller() { return m_controller; }

private:
    QLuMediaRadioController m_controller;
    QString m_astrStations[cMaxStations];
};

#endif
