#ifndef LUUNIRTRSUBCONTROLLERS_H
#define LUUNIRTRSUBCONTROLLERS_H

#include "mvc/sub/LuSubController.h"

// The set-point page: a turn asks the core for one step more or less than its last answer.
class QLuSetpointSubController : public QLuSubController
{
    Q_OBJECT
public:
    QLuSetpointSubController(QObject* master, int parentKey, int valueKey);
    ~QLuSetpointSubController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    enView_t enGetView() const override;
    void changeValue(const int& step);
};

// The fan page: a turn asks the core for another fan level, or leaves automatic mode.
class QLuFanSubController : public QLuSubController
{
    Q_OBJECT
public:
    QLuFanSubController(QObject* master, int parentKey, int valueKey);
    ~QLuFanSubController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    enView_t enGetView() const override;
    void changeValue(const int& step);
};

#endif
