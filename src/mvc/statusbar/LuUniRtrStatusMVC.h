/*
 * Declares a display-only pair for the status line: a model that holds the decoded configuration
 * and the data points, and the controller that it contains by value. Requests for display values
 * go to the controller, which reads the model through its public getters. The configuration flags
 * are set in the model's constructor and have no setters, while the parent and the position are
 * assigned afterwards.
 */
#ifndef LUUNIRTRSTATUSMVC_H
#define LUUNIRTRSTATUSMVC_H

#include <QByteArray>

#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuBasicModel.h"
#include "mvc/statusbar/LuRtrState.h"

class QLuConfigBuilder;
class QLuModelHandler;

// Answers the room temperature group of the status line from its model's data points.
class QLuUniRtrStatusController : public QLuBasicController
{
    Q_OBJECT
public:
    explicit QLuUniRtrStatusController(QObject* parent);
    ~QLuUniRtrStatusController() override;

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    // key: the data point index, 1 (temperature) or 15 (Fahrenheit).
    void updatedDataByModel(int key) override;
    enView_t enGetView() const override;
    // Does nothing, since the state shown comes from the data points and can't be set from here.
    void setState(int) override { }

    bool boTemperatureReceived() const { return m_boTemperatureReceived; }

    // The icon of an operating state; 0 (and a warning) for a state that has none.
    static IconId_t modeIcon(int state);

private:
    QString strTemperature() const;
    int iTemperatureColor() const;

    // Starts false and is raised by the first report, so a user can tell a real reading from a
    // value that has not arrived yet.
    bool m_boTemperatureReceived;
    // Once true, the Fahrenheit data point decides the unit; until then the configured flag does.
    bool m_boFahrenheitReceived;
};

// The state of a room temperature controller as the bus reports it, shown in the status
// line (AppId 0xC01E). The record has no device block: the GuiId is the channel.
class QLuUniRtrStatusModel : public QLuBasicModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { cAppId = 0xC01E };
    // The numbers are those of the two source bits in the configuration record, so they must not
    // be changed or reordered.
    enum enDataSrc_t { enDataSrcDptHeatCool = 0, enDataSrcDptHVAC = 1, enDataSrcDptRHCC = 2, enDataSrcNone = 3 };
    // The constructor creates one data point per index, and the same numbers arrive as keys in
    // updatedDataByModel().
    enum : eDptIndex_t {
        cDptTemperature = 1,
        cDptHvacStatus = 2,
        cDptRhccStatus = 3,
        cDptHeatCool = 4,
        cDptMalfunction = 5,
        cDptOperationModeNormal = 6,
        cDptOperationModeOverride = 7,
        cDptCondensateAlert = 8,
        cDptDewAlert = 9,
        cDptWindowContact = 10,
        cDptOnOff = 11,
        cDptPresenceDetector = 12,
        cDptFanManual = 13,
        cDptFanLevel = 14,
        cDptFahrenheit = 15
    };

    QLuUniRtrStatusModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel);
    ~QLuUniRtrStatusModel() override;

    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    // Smallest record length in bytes; pBuildConfig() fills shorter records with zeros up to it.
    static size_t GetConfigSize() { return 9; }
    static QByteArray& pBuildConfig(QLuConfigBuilder& builder, QByteArray& record, FunctionCode_t appId,
                                    u8_t configTemp, u8_t configFan, u8_t configMode);

    // Worked out anew at each call from the current data points; nothing is cached, so two calls
    // may differ.
    enRtrState_t enGetRtrStatus() const;
    bool boIsCooling() const;

    enDataSrc_t enGetDataSource() const { return m_enDataSource; }
    bool boColoredTemp() const { return m_boColoredTemp; }
    bool boFahrenheitConfigured() const { return m_boFahrenheit; }
    bool boShowTemp() const { return m_boShowTemp; }
    // True when the "no unit" bit of the record is clear.
    bool boShowUnit() const { return m_boShowUnit; }
    bool boShowFan() const { return m_boShowFan; }
    bool boShowMode() const { return m_boShowMode; }

    enModelKind_t enGetModelKind() const override { return enModelKindRtrStatus; }
    void doInit() override { }
    u8_t u8GetFreigabeMode() const override { return 0; }
    const bool* pGetFeatureTable() const override;
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_functionCode; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8GuiPos; }
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8GuiPos = pos; }

private:
    FunctionCode_t m_functionCode;
    GuiId_t m_guiId;
    // This and the position are 0 until the setters are called; the record doesn't contain them.
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    // Built before the constructor body runs, which is where it is registered and subscribed.
    QLuUniRtrStatusController m_controller;
    enDataSrc_t m_enDataSource;
    bool m_boColoredTemp;
    bool m_boFahrenheit;
    bool m_boShowTemp;
    bool m_boShowUnit;
    bool m_boShowFan;
    bool m_boShowMode;
};

#endif
