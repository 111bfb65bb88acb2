#include "mvc/rtr/LuUniRtrSubControllers.h"

QLuSetpointSubController::QLuSetpointSubController(QObject* master, int parentKey, int valueKey)
    : QLuSubController(master, parentKey, valueKey)
{
}

QLuSetpointSubController::~QLuSetpointSubController() = default;

bool QLuSetpointSubController::doCustomLuEvent(QLuEvent* pEvent)
{
    return QLuSubController::doCustomLuEvent(pEvent);
}

enView_t QLuSetpointSubController::enGetView() const
{
    return enViewNone;
}

void QLuSetpointSubController::changeValue(const int& step)
{
    Q_UNUSED(step);
}

QLuFanSubController::QLuFanSubController(QObject* master, int parentKey, int valueKey)
    : QLuSubController(master, parentKey, valueKey)
{
}

QLuFanSubController::~QLuFanSubController() = default;

bool QLuFanSubController::doCustomLuEvent(QLuEvent* pEvent)
{
    return QLuSubController::doCustomLuEvent(pEvent);
}

enView_t QLuFanSubController::enGetView() const
{
    return enViewNone;
}

void QLuFanSubController::changeValue(const int& step)
{
    Q_UNUSED(step);
}
