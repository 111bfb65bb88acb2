#ifndef LUWOCHENUHRCONTROLLER_H
#define LUWOCHENUHRCONTROLLER_H

#include <QList>
#include <QPointer>
#include <QString>

#include "mvc/list/LuListElement.h"
#include "mvc/view/LuZeile.h"

class QLuBasicCheckedBoxListSubController;
class QLuBasicGenericListSubController;

// What the knob does with a weekly time switch: programs on and off, the absence state and
// period, and every setting of a time block, each on a page of its own. All model access goes
// through the model's keys; the controller only remembers the program and block chosen.
class QLuWochenUhrController : public QLuListElementController
{
    Q_OBJECT
public:
    // The pages, registered under these keys; 0 is the function's own screen.
    enum enState_t : int {
        enStateNone = 0,
        enStateMain = 1,
        enStateAbsence = 2,
        enStateAbsenceStatus = 3,
        enStateAbsenceStart = 4,
        enStateAbsenceEnd = 5,
        enStateProgramSwitch = 6,
        enStateProgram = 7,
        enStateRandom = 8,
        enStateSwitchTime = 9,
        enStateWeekDays = 10,
        enStateOptions = 11,
        enStateValueBool = 12,
        enStateValueSlider = 13,
        enStateAstro = 14,
        enStateAstroStatus = 15,
        enStateLockStatus = 16,
        enStateLockTime = 17,
        enStateBlockStatus = 18
    };

    explicit QLuWochenUhrController(QObject* parent = nullptr);
    ~QLuWochenUhrController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValuePreSub(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValuePreSubChain(int key, QVariant& v, Selector_t sel) const override;
    void updatedDataByModel(int idx) override;
    void doPreRun() override;
    enView_t enGetView() const override;
    void resetOnEntry() override;
    void SetFocus(bool flag, QLuBasicModel* pFrom) override;
    bool boIsInSubState() const override;
    bool activateSubController(int key, bool resume) override;
    void setState(int key) override;

    // Called by the model after the clock was set.
    void TimeChange();
    QString timeBlockText(u8_t program, u8_t block) const;
    QList<ZeileStr> programRows() const;

    u8_t u8Program() const { return m_ucProgram; }
    u8_t u8TimeBlock() const { return m_ucTimeBlock; }
    int iState() const { return m_iState; }

private:
    QVariant& doValueForGenericListSubController(int key, QVariant& v, Selector_t sel) const;
    void buildPages();
    QVariant& sliderValue(int key, QVariant& v) const;
    // The model's answer and the model's change, with the chosen program and block as selector
    // where none is given.
    QVariant modelValue(int key, Selector_t sel) const;
    QVariant blockValue(int key) const;
    bool setBlockValue(int key, const QVariant& v);
    u8_t u8ValueType() const;
    // The text of the chosen row of the main list: its own, else its text key's.
    QVariant chosenProgramName() const;

    u8_t m_ucProgram;
    u8_t m_ucTimeBlock;
    int m_iState;
    u8_t m_ucToggledIndex;
    QPointer<QLuBasicGenericListSubController> m_pMainList;
    QPointer<QLuBasicCheckedBoxListSubController> m_pProgramSwitchList;
};

#endif
