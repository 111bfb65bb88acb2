#ifndef LUALARMCLOCKMVC_H
#define LUALARMCLOCKMVC_H

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimer>
#include <QVariant>

#include "mvc/list/LuListElement.h"
#include "mvc/msg/LuMsg.h"
#include "mvc/wecker/LuAlarmClockController.h"
#include "util/LuBasicTypes.h"

class QDataStream;
class QLuConfigBuilder;
class QSettings;

// Weekday index: the date's day of the week minus 1.
enum enWeekDay_t : int {
    enMonday = 0,
    enTuesday = 1,
    enWednesday = 2,
    enThursday = 3,
    enFriday = 4,
    enSaturday = 5,
    enSunday = 6,
    enWeekDayCount = 7
};

// One weekday of the alarm clock; the field names are the keys of its persistent entry.
struct sAlarmWeekDay_t
{
    QTime wakeUpTime;
    bool boAlarmClockActive = false;
    bool boSoundActive = false;
    bool boReleaseActive = false;
    QVariant vReleaseValue;
    bool boSnoozeActive = false;
    QVariant vSnoozeValue;
    bool boDeactiveActive = false;
    QVariant vDeactivateValue;
    bool boHurryAheadActive = false;
    QVariant vHurryAheadValue;
    // A lead time, held as a time of day: 00:05:00 means five minutes.
    QTime hurryAheadTime;
};

// The alarm clock of the records 0xC01B: a wake-up per weekday with buzzer, message, snooze,
// self-deactivation and four optional values on "Obj_Wert" and "Obj_Wert_Voreilend"; the
// bus may acknowledge or snooze a ringing alarm on "Obj_Quittierung" and "Obj_Snooze".
class QLuAlarmClockModel : public QLuListElementModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { enAppId = 0xC01B };
    enum : int { cConfigSize = 17 };
    enum : eDptIndex_t { cDptQuittierung = 1, cDptSnooze = 2, cDptWert = 3, cDptWertVoreilend = 4 };
    // The value type selector of the configuration; 8 stands for an invalid one.
    enum : u32_t { cDptTypeInvalid = 8 };
    // Model keys; the weekday keys take the weekday index as selector.
    enum : int {
        enKeyWakeUpTime = 11101,
        enKeyActiveDays = 11102,
        enKeySoundActive = 11103,
        enKeyActions = 11104,
        enKeyReleaseValue = 11105,
        enKeySnoozeValue = 11106,
        enKeyDeactivateValue = 11107,
        enKeyHurryAheadValue = 11108,
        enKeyHurryAheadTime = 11109,
        enKeyDptType = 11110,
        enKeyCopyToActiveDays = 11111
    };
    // Bits of the action mask (key 11104).
    enum : uint { enActionRelease = 0x01, enActionSnooze = 0x02, enActionDeactivate = 0x04, enActionHurryAhead = 0x08 };

    struct sPersistentConfig_tag
    {
        u32_t m_enDPTType = cDptTypeInvalid;
        sAlarmWeekDay_t WEEKDAYS[enWeekDayCount];
    };
    typedef sPersistentConfig_tag sPersistentConfig_t;

    QLuAlarmClockModel(QObject* parent, const QByteArray& config, u16_t channel);
    ~QLuAlarmClockModel() override;

    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    static size_t GetConfigSize();
    static QByteArray& pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, u16_t appId, GuiId_t guiId,
                                    GuiId_t parentGuiId, u8_t guiPos, u8_t cfg, u8_t snd, u8_t autoTimeBase,
                                    u8_t autoTimeMult, u8_t snoozeTimeBase, u8_t snoozeTimeMult, u16_t hurryAhead);

    static bool readPersistentData(QSettings& settings, const QString& group, sPersistentConfig_tag& record);
    static bool writePersistentData(QSettings& settings, const QString& group, const sPersistentConfig_tag& record);
    static bool convertOldPersistentData(QDataStream& old, QSettings& settings, const QString& key);
    // The group of former versions, shared by all alarm clocks; the old file's conversion
    // still writes it and the first alarm clock of the configuration takes it over.
    static QString strLegacyPersistentKey();
    static QVariant toTypedValue(u32_t selector, const QVariant& value);
    // The value a weekday holds when the stored values are of another type.
    static QVariant defaultValue(u32_t selector);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;

    bool boPersistentConfigured() const override { return m_boPersistentConfigured; }
    void PrepareWritePersistentSettings() override;
    bool boOverwritePersistentData() const override { return (m_u8Cfg & 0x80) != 0; }
    bool boPersistentDataCompatible(const QByteArray& data) const override;
    void writePersistentData() override;
    bool readPersistentRecord(QByteArray& data) override;
    void applyPersistentData(QByteArray& data) override;

    void doInit() override;
    void TimeChanged(int change) override;
    u8_t u8GetFreigabeMode() const override { return 0; }
    const bool* pGetFeatureTable() const override;
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_functionCode; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8GuiPos; }
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8GuiPos = pos; }

    // The schedule and the ringing alarm.
    void startAlarmClock();
    void stopAlarmClock();
    void deactivateAlarmClock();
    void snoozeAlarmClock();
    void setActiveDate(const QDate& date);
    QDate getActiveDate() const;
    enWeekDay_t getActiveWeekDay() const;

    const sAlarmWeekDay_t& weekDay(int day) const;
    const sPersistentConfig_tag& persistentConfig() const { return m_PersistentConfig; }
    u32_t u32DptType() const { return m_PersistentConfig.m_enDPTType; }
    u32_t u32Sound() const { return m_u32Sound; }
    u32_t u32AutoDeactivateTime() const { return m_u32AutoDeactivateTime; }
    u32_t u32SnoozeTime() const { return m_u32SnoozeTime; }
    u16_t u16HurryAhead() const { return m_u16HurryAhead; }
    bool boAlarmClockEnabled() const { return m_boAlarmClockEnabled; }
    bool boAlarmRinging() const { return m_boAlarmRinging; }
    bool boSnoozing() const { return m_boSnoozing; }
    bool boHurryAheadPending() const { return m_boHurryAheadPending; }
    const QDateTime& nextSwitchTime() const { return m_NextSwitchTime; }
    const QDateTime& nextHurryAheadTime() const { return m_NextHurryAheadTime; }
    const QTimer& releaseTimer() const { return m_ReleaseTimer; }
    const QTimer& hurryAheadTimer() const { return m_HurryAheadTimer; }
    const QTimer& autoDeactivateTimer() const { return m_AutoDeactivateTimer; }
    const QTimer& snoozeTimer() const { return m_SnoozeTimer; }
    QLuAlarmClockController& controller() { return m_Controller; }

public slots:
    void SlotRelease();
    void SlotHurryAhead();
    void SlotAutoDeactivate();
    void SlotSnoozeAlarmClock();
    void message(QLuMsg::enClosingType_t closing, QLuMsg::enMsgType_t type);

private:
    bool initConfig(const QByteArray& config, u16_t channel);
    void setAutoDeactivateCounter(u32_t ms);
    void setSnoozeCounter(u32_t ms);
    void copyToActiveDays(uint day);
    // The active date as today or tomorrow, by today's wake-up time, and the wake-up from there.
    void planFrom(const QDateTime& now);
    void calcNextSwitchTime();
    void startTimer();
    // The value as it goes on the bus: a scene number 1..64 as 0..63.
    QVariant sendValue(const QVariant& value) const;
    sAlarmWeekDay_t& day(int day);
    // No other alarm clock of the configuration was created before this one.
    bool boFirstAlarmClock() const;
    void takeOverLegacyGroup();

    FunctionCode_t m_functionCode;
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    QLuAlarmClockController m_Controller;
    sPersistentConfig_tag m_PersistentConfig;
    u32_t m_u32AutoDeactivateTime;
    u32_t m_u32SnoozeTime;
    bool m_boPersistentConfigured;
    u32_t m_u32Sound;
    u32_t m_u32CfgSnoozeTime;
    // Also the buzzer's duration.
    u32_t m_u32CfgAutoDeactivateTime;
    QDate m_ActiveDate;
    u32_t m_enAlarmWeekDay;
    bool m_boAlarmClockEnabled;
    bool m_boAlarmRinging;
    bool m_boSnoozing;
    bool m_boHurryAheadPending;
    // The schedule's settings changed while the alarm rang.
    bool m_boReplanAfterAlarm;
    // Wall-clock values: date-times marked as UTC that hold the local reading.
    QDateTime m_NextSwitchTime;
    QDateTime m_NextHurryAheadTime;
    // The wake-up whose hurry-ahead value went out: a re-plan for the same one sends it no more.
    QDateTime m_HurryAheadSentFor;
    u8_t m_u8Cfg;
    // Minutes, at most 359; the lead time the overwrite step gives every weekday.
    u16_t m_u16HurryAhead;
    QTimer m_ReleaseTimer;
    QTimer m_HurryAheadTimer;
    QTimer m_AutoDeactivateTimer;
    QTimer m_SnoozeTimer;
};

#endif
