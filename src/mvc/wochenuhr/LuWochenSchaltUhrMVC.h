#ifndef LUWOCHENSCHALTUHRMVC_H
#define LUWOCHENSCHALTUHRMVC_H

#include "mvc/list/LuListElement.h"
#include "mvc/wochenuhr/LuWochenprogramm.h"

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

    const bool* pGetFeatureTable() const override;
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return enAppId; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8GuiPos; }
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8GuiPos = pos; }

    Wochenprogramm& wochenprogramm(int program);
    // "Obj_Abwesenheit" as the programs read it when they switch: true = absent; a missing
    // data point reads as present.
    bool boAbsenceState() const;
    // The programs call it whenever they arm their timers.
    void updateView();

private:
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    Wochenprogramm m_Wochenprogramm[cProgramCount];
};

#endif
