#ifndef LUALARMCLOCKCONTROLLER_H
#define LUALARMCLOCKCONTROLLER_H

#include "mvc/list/LuListElement.h"

class QLuAlarmClockModel;

// What the knob and the bus inputs do with an alarm clock.
class QLuAlarmClockController : public QLuListElementController
{
    Q_OBJECT
public:
    explicit QLuAlarmClockController(QObject* parent = nullptr);
    ~QLuAlarmClockController() override;

    // "Obj_Quittierung" and "Obj_Snooze" from the bus.
    void updatedDataByModel(int data) override;
    // The element in its list; the menu pages come with the menus.
    enView_t enGetView() const override;
    void setState(int key) override;

private:
    QLuAlarmClockModel* pGetAlarmClockModel() const;
};

#endif
