#ifndef LUALARMCLOCKCONTROLLER_H
#define LUALARMCLOCKCONTROLLER_H

#include "mvc/list/LuListElement.h"
#include "util/LuBasicTypes.h"

class QLuAlarmClockModel;

// What the knob and the bus inputs do with an alarm clock. The element opens a tree of pages:
// the weekdays, the active days, a weekday's wake-up time with its actions and settings. Every
// page works on the weekday chosen last in the main list and reaches the model through its keys.
class QLuAlarmClockController : public QLuListElementController
{
    Q_OBJECT
public:
    // The pages, registered under these keys; 0 is the element itself.
    enum enPage_t : int {
        enPageNone = 0,
        enPageMain = 1,
        enPageActiveDays = 2,
        enPageWakeUpTime = 3,
        enPageActions = 4,
        enPageSettings = 5,
        enPageSound = 6,
        enPageReleaseValue = 7,
        enPageSnoozeValue = 8,
        enPageDeactivateValue = 9,
        enPageHurryAheadValue = 10,
        enPageHurryAheadTime = 11
    };

    explicit QLuAlarmClockController(QObject* parent = nullptr);
    ~QLuAlarmClockController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValuePreSub(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValuePreSubChain(int key, QVariant& v, Selector_t sel) const override;
    // "Obj_Quittierung" and "Obj_Snooze" from the bus.
    void updatedDataByModel(int data) override;
    enView_t enGetView() const override;
    void resetOnEntry() override;
    void SetFocus(bool flag, QLuBasicModel* pFrom) override;
    bool boIsInSubState() const override;
    void setState(int key) override;

    int iWeekDay() const { return m_iWeekDay; }
    int iPage() const { return m_iPage; }
    u32_t u32DptTypeCopy() const { return m_enDPTTypeCopy; }

private:
    QLuAlarmClockModel* pGetAlarmClockModel() const;
    QVariant modelValue(int key, Selector_t sel) const;
    bool setModelValue(int key, const QVariant& v, Selector_t sel);
    QVariant& sliderValue(int key, QVariant& v) const;
    // The model's value key the slider page edits; 0 on any other page.
    int iSliderModelKey() const;
    bool boWeekDayActive() const;

    int m_iWeekDay;
    int m_iPage;
    u32_t m_enDPTTypeCopy;
};

#endif
