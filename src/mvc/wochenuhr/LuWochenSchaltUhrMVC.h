#ifndef LUWOCHENSCHALTUHRMVC_H
#define LUWOCHENSCHALTUHRMVC_H

#include <QDate>
#include <QStringList>
#include <QTimer>

#include "mvc/list/LuListElement.h"
#include "mvc/wochenuhr/LuWochenUhrController.h"
#include "mvc/wochenuhr/LuWochenprogramm.h"

class QDataStream;
class QLuConfigBuilder;
class QSettings;

// The weekly time switch: four week programs that send on the data points 2 to 5, and the
// absence state "Obj_Abwesenheit" on data point 1 that decides which of their blocks send.
class QLuWochenUhrModel : public QLuListElementModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { enAppId = 0xC012 };
    enum : int { cProgramCount = 4 };
    enum : eDptIndex_t { cDptAbsence = 1, cDptFirstOutput = 2 };
    // Model keys; the program and block keys take the selector bits 0-3 program, 4-7 block.
    enum : int {
        enKeyConfigured = 10901,
        enKeyProgramCount = 10902,
        enKeyProgramActive = 10904,
        enKeyRandomActive = 10905,
        enKeyValueType = 10906,
        enKeySwitchHour = 10907,
        enKeySwitchMinute = 10908,
        enKeyWeekDays = 10909,
        enKeyBlockStatus = 10910,
        enKeyBlockValue = 10911,
        enKeyAstroStatus = 10912,
        enKeyAstroLockStatus = 10913,
        enKeyAstroLockHour = 10914,
        enKeyAstroLockMinute = 10915,
        enKeyAbsenceStart = 10916,
        enKeyAbsenceEnd = 10917,
        enKeyNextSwitchTime = 10919,
        enKeyProgramName = 10920 // + program 0..3
    };
    static Selector_t selector(u8_t program, u8_t block = 0) { return Selector_t((block << 4) | (program & 0x0F)); }

    // What the persistent-data file keeps of the function: the working absence period and
    // program count, and a snapshot of the four programs.
    struct sPersistentConfigV2_tag
    {
        QDate m_AbsenceStartDate;
        QDate m_AbsenceEndDate;
        u8_t m_ChannelCount = 0;
        bool m_boIsActive[cProgramCount] = {};
        bool m_boIsRandomActive[cProgramCount] = {};
        u8_t u8ValueType[cProgramCount] = {};
        u8_t u8SwitchHour[cProgramCount][Wochenprogramm::cTimeBlockCount] = {};
        u8_t u8SwitchMin[cProgramCount][Wochenprogramm::cTimeBlockCount] = {};
        u8_t u8ActiveWeekDays[cProgramCount][Wochenprogramm::cTimeBlockCount] = {};
        enTimeBlockStatus_t enTimeBlockStatus[cProgramCount][Wochenprogramm::cTimeBlockCount] = {};
        QVariant vValue[cProgramCount][Wochenprogramm::cTimeBlockCount];
        bool boAstroStatus[cProgramCount][Wochenprogramm::cTimeBlockCount] = {};
        enAstroLockStatus_t enAstroLockStatus[cProgramCount][Wochenprogramm::cTimeBlockCount] = {};
        u8_t u8AstroLockTimeHour[cProgramCount][Wochenprogramm::cTimeBlockCount] = {};
        u8_t u8AstroLockTimeMin[cProgramCount][Wochenprogramm::cTimeBlockCount] = {};
        u16_t u16AstroRefDay[cProgramCount][Wochenprogramm::cTimeBlockCount] = {};
        bool bAstroRefDayInSummerTime[cProgramCount][Wochenprogramm::cTimeBlockCount] = {};
    };

    QLuWochenUhrModel(QObject* parent, const QByteArray& config, u16_t channel);
    ~QLuWochenUhrModel() override;

    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    static size_t GetConfigSize();
    // Of each program only its flags, value type and time blocks go into the record.
    static QByteArray& pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId, GuiId_t guiId,
                                    GuiId_t parentGuiId, u8_t pos, const QString& text1, const QString& text2,
                                    const QString& text3, const QString& text4, u8_t cfg, const Wochenprogramm& wp1,
                                    const Wochenprogramm& wp2, const Wochenprogramm& wp3, const Wochenprogramm& wp4);

    static bool writePersistentData(QSettings& settings, const QString& group, const sPersistentConfigV2_tag& record);
    static bool readPersistentData(QSettings& settings, const QString& group, sPersistentConfigV2_tag& record);
    // The old file's stream stands right behind the record's type name.
    static bool convertOldPersistentData(QDataStream& old, QSettings& settings, const QString& key);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    void PrepareWritePersistentSettings() override;
    void updatePersistentRecord() override;
    bool boPersistentDataCompatible(const QByteArray& data) const override;
    void writePersistentData() override;
    bool readPersistentRecord(QByteArray& data) override;
    void applyPersistentData(QByteArray& data) override;
    enModelKind_t enGetModelKind() const override;
    void doPreRun() override;
    u8_t u8GetFreigabeMode() const override;
    void TimeChanged(int change) override;
    const bool* pGetFeatureTable() const override;
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_functionCode; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8GuiPos; }
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8GuiPos = pos; }

    bool boPersistentConfigured() const override { return m_boConfigured; }
    bool boOverwritePersistentData() const override { return m_boOverwritePersistentData; }

    Wochenprogramm& wochenprogramm(int program);
    u8_t u8ChannelCount() const { return m_PersistentConfig.m_ChannelCount; }
    const sPersistentConfigV2_tag& persistentConfig() const { return m_PersistentConfig; }
    const QStringList& functionTexts() const { return m_FunctionTexts; }
    // "Obj_Abwesenheit" as the programs read it when they switch: true = absent; a missing
    // data point reads as present.
    bool boAbsenceState() const;
    // The programs call it whenever they arm their timers.
    void updateView();
    // first: at start and at an edge of the period; clockChange: after the clock was set.
    void SetzeAnAbwesenheit(bool first, bool clockChange);
    QLuWochenUhrController& controller() { return m_Controller; }
    const QTimer& absenceTimer() const { return m_AbsenceTimer; }

private slots:
    void absenceSlot();

private:
    // A faulty record still configures the model: each field's fault is logged and reading goes on.
    bool initConfig(const QByteArray& config, u16_t channel);
    void readTimeBlock(QLuLogger& rec, QDataStream& s, int program, quint8 block);

    FunctionCode_t m_functionCode;
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    QLuWochenUhrController m_Controller;
    // The absence period and the programs in use (1..4 once the record is read) are its
    // first fields.
    sPersistentConfigV2_tag m_PersistentConfig;
    // A new record replaces what the user changed on the device.
    bool m_boOverwritePersistentData;
    Wochenprogramm m_Wochenprogramm[cProgramCount];
    // The names of the programs 0..3.
    QStringList m_FunctionTexts;
    // Runs to the next edge of the absence period.
    QTimer m_AbsenceTimer;
    bool m_boConfigured;
    // The absence logic last found the period in force.
    bool m_boAbsent;
};

#endif
