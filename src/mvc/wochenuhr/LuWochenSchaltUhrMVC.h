#ifndef LUWOCHENSCHALTUHRMVC_H
#define LUWOCHENSCHALTUHRMVC_H

#include <QStringList>

#include "mvc/list/LuListElement.h"
#include "mvc/wochenuhr/LuWochenprogramm.h"

class QLuConfigBuilder;

// The weekly time switch: four week programs that send on the data points 2 to 5, and the
// absence state "Obj_Abwesenheit" on data point 1 that decides which of their blocks send.
class QLuWochenUhrModel : public QLuListElementModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { enAppId = 0xC012 };
    enum : int { cProgramCount = 4 };
    enum : eDptIndex_t { cDptAbsence = 1, cDptFirstOutput = 2 };

    QLuWochenUhrModel(QObject* parent, const QByteArray& config, u16_t channel);
    ~QLuWochenUhrModel() override;

    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    static size_t GetConfigSize();
    // Of each program only its flags, value type and time blocks go into the record.
    static QByteArray& pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId, GuiId_t guiId,
                                    GuiId_t parentGuiId, u8_t pos, const QString& text1, const QString& text2,
                                    const QString& text3, const QString& text4, u8_t cfg, const Wochenprogramm& wp1,
                                    const Wochenprogramm& wp2, const Wochenprogramm& wp3, const Wochenprogramm& wp4);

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
    u8_t u8ChannelCount() const { return m_ChannelCount; }
    const QStringList& functionTexts() const { return m_FunctionTexts; }
    // "Obj_Abwesenheit" as the programs read it when they switch: true = absent; a missing
    // data point reads as present.
    bool boAbsenceState() const;
    // The programs call it whenever they arm their timers.
    void updateView();

private:
    // A faulty record still configures the model: each field's fault is logged and reading goes on.
    bool initConfig(const QByteArray& config, u16_t channel);
    void readTimeBlock(QLuLogger& rec, QDataStream& s, int program, quint8 block);

    FunctionCode_t m_functionCode;
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    // Programs in use, 1..4 once the record is read.
    u8_t m_ChannelCount;
    // A new record replaces what the user changed on the device.
    bool m_boOverwritePersistentData;
    Wochenprogramm m_Wochenprogramm[cProgramCount];
    // The names of the programs 0..3.
    QStringList m_FunctionTexts;
    bool m_boConfigured;
};

#endif
