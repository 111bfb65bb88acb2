#ifndef LUUNIRTRMVC_H
#define LUUNIRTRMVC_H

#include <QByteArray>
#include <QString>

#include "mvc/list/LuListElement.h"
#include "mvc/rtr/LuUniRtrController.h"
#include "mvc/statusbar/LuRtrState.h"
#include "rtc_core/RtcCore.h"

class QLuConfigBuilder;
class QLuModelHandler;
class QLuUniRtrInstanceHandler;
class QSettings;

// A row of the data-point table: the number is the core's data-point number; the flags are the
// operation flags for a controlling unit and for a substation (0: no data point). A row with
// number -1 ends the table.
struct RIO_DataPointBinding_t
{
    int iNumber;
    const char* pszName;
    u8_t ucFlagsCtrl;
    u8_t ucFlagsSub;
    bool boAutoConfirm;
    DPTTyp_t typ;
};

// The room temperature controller function (AppId 0xC036): its configuration, its controller
// core instance, the data points numbered like the core's, the state shown from them, and the
// user's settings that survive a restart.
class QLuUniRtrModel : public QLuListElementModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { cAppId = 0xC036 };
    // Whether the controller's page shows the set-point and the fan entry.
    enum : int { enKeySetpointEntryShown = 16501, enKeyFanEntryShown = 16506 };

    struct sPersistentConfig_tag
    {
        i8_t scManualAdjustment;
        u8_t ucFanMan;
        u8_t ucFanLevelRes;
        u8_t ucOnOff;
        u8_t ucHeatCool;
        u8_t ucOpMode;
    };

    QLuUniRtrModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel);
    ~QLuUniRtrModel() override;

    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    static size_t GetConfigSize();
    static QByteArray& pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId, u8_t ucConfigUi1,
                                    u8_t ucConfigSubstation, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos,
                                    const QString& title);
    static const RIO_DataPointBinding_t* pGetDptTable();

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    u8_t u8GetColorScheme() const override;
    void doInit() override;
    void doPreRun() override;
    u8_t u8GetFreigabeMode() const override;
    bool boIstFreigegeben() const override;
    const bool* pGetFeatureTable() const override;
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_functionCode; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8GuiPos; }
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8GuiPos = pos; }
    bool boOverwritePersistentData() const override;
    QString strGetPersistentKey() const override;
    void writePersistentData() override;
    bool readPersistentRecord(QByteArray& data) override;
    void applyPersistentData(QByteArray& data) override;

    // The base's write of a data point's current value stays visible beside the core's path.
    using QLuBasicModel::WriteDataPoint;
    // Stores a value the core computed and sends it.
    void WriteDataPoint(eDptIndex_t dp, const QVariant& value, bool publish, bool confirmed, bool local);
    // True while WriteDataPoint publishes dp: the value came from the core and must not go back.
    bool boIsCoreWrite(eDptIndex_t dp) const;
    // The host's calls into the core: a value from outside (source KNX) and the expiry of a core
    // timer. What the core's writes ask of the model beyond storing and sending (the persistent
    // replay) waits until the outermost of these calls has returned.
    void writeIntoCore(RIO_eDataPoint_t dp, RIO_Variant_t value);
    void expireCoreTimer(RTC_TimerCallback_t pfnCallback, u_int16_t usTimerId);

    enRtrState_t enGetRtrState() const;
    enRtrState_t enGetLastRtrState() const;
    bool boIsCooling() const;
    bool boIsFahrenheit() const;

    void setInstanceHandler(QLuUniRtrInstanceHandler* pHandler);
    RTC_Instance_t* pGetRtcInstance() const;
    RTC_Config_t& config();
    const RTC_Config_t& config() const;
    int iGetInstanceNumber() const;
    void setInstanceNumber(int iNumber);
    QLuUniRtrController& controller();
    const QLuUniRtrController& controller() const;
    const QString& strTitle() const;
    bool boRunsController() const;
    bool boFanEntryHeating() const;
    bool boFanEntryCooling() const;
    bool boSwitchEntry() const;
    bool boFahrenheitCfg() const;
    bool boEcoEntry() const;
    bool boOnOffEntry() const;
    bool boSetpointEntry() const;

    static bool readPersistentData(QSettings& settings, const QString& group, sPersistentConfig_tag& out);
    static bool writePersistentData(QSettings& settings, const QString& group, const sPersistentConfig_tag& in);
    void initPersistentDefaults();
    void updatePersistentFromCore();
    void storePersistentOnChange(eDptIndex_t dp);
    void GetPersistentDataForRtc();
    // Persistence is on and this unit controls.
    bool boPersistenceActive() const;
    const sPersistentConfig_tag& persistentData() const;
    bool boPersistentRestored() const;

private:
    bool initConfig(const QByteArray& config, u16_t channel);
    template <typename Call> void callCore(Call call);
    // The replay that the core's first valid set point asked for, once no call into the core runs.
    void replayWhenCoreReturned();

    FunctionCode_t m_functionCode;
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    QLuUniRtrController m_Controller;
    QString m_strTitle;
    mutable enRtrState_t m_enLastRtrState;
    RTC_Instance_t* m_pRtcInstance;
    RTC_Instance_t m_sRtcInstance;
    RTC_Config_t m_sConfig;
    bool m_boRunsController;
    bool m_boFanEntryHeating;
    bool m_boFanEntryCooling;
    bool m_boSwitchEntry;
    bool m_boFahrenheitCfg;
    bool m_boEcoEntry;
    bool m_boOnOffEntry;
    bool m_boSetpointEntry;
    QLuUniRtrInstanceHandler* m_pInstanceHandler;
    int m_iInstanceNumber;
    bool m_boPersistentRestored;
    // While the stored choices go into the core: their echoes must not store a half-replayed record.
    bool m_boPersistentReplaying = false;
    // The core published its first valid set point; the replay waits for its call to return, so
    // that the rest of that computation does not publish its older result after the replay's.
    bool m_boReplayDue = false;
    int m_iCoreCalls = 0;
    sPersistentConfig_tag m_sPersistentData;
    eDptIndex_t m_iCoreWriteDp;
};

#endif
