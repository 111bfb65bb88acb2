/*
 * Turns knob events into requests to the core for a set-point page and a fan page. Both event
 * handlers go through boPageEvent, which calls changeValue for a turn and resumes the master on a
 * release. changeValue reads the core's answer from the model and writes a separate request data
 * point. The controllers keep no value themselves, so each turn starts from what the model holds
 * at that moment.
 */
#include "mvc/rtr/LuUniRtrSubControllers.h"

#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuBasicModel.h"
#include "rtc_core/RtcCore.h"
#include "util/LuLog.h"

namespace {

// Both pages: a turn changes the value, either release closes the page; the rest goes to the
// base, which takes the presses.
template <typename Page> bool boPageEvent(Page& page, QLuEvent* pEvent)
{
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationRotateRight:
        page.changeValue(+1);
        return true;
    case QLuEvent::EV_GuiOperationRotateLeft:
        page.changeValue(-1);
        return true;
    case QLuEvent::EV_GuiOperationReleaseKnob:
    case QLuEvent::EV_GuiOperationReleaseMenu:
        // A release counts as handled even when there is no master to resume.
        if (QLuBasicController* pMaster = page.pGetMaster())
            pMaster->resumeSubController();
        return true;
    default:
        // The class name in the call picks the base version; a plain virtual call would land in
        // the page's override and recurse back here without end.
        return page.QLuSubController::doCustomLuEvent(pEvent);
    }
}

QVariant dptValue(const QLuBasicModel& model, RIO_eDataPoint_t dp)
{
    QVariant v;
    return model.getDataPointValue(eDptIndex_t(dp), v);
}

} // namespace

QLuSetpointSubController::QLuSetpointSubController(QObject* master, int parentKey, int valueKey)
    : QLuSubController(master, parentKey, valueKey)
{ }

QLuSetpointSubController::~QLuSetpointSubController() = default;

bool QLuSetpointSubController::doCustomLuEvent(QLuEvent* pEvent)
{
    return boPageEvent(*this, pEvent);
}

enView_t QLuSetpointSubController::enGetView() const
{
    return enViewUniRtrSetpoint;
}

void QLuSetpointSubController::changeValue(const int& step)
{
    QLuBasicModel* pModel = pGetModel();
    if (!pModel)
        return;
    // From the core's last answer, not from the last request: turns before the answer ask for
    // the same step again.
    const int res = i8_t(dptValue(*pModel, RIO_CURRENT_SETPOINT_STEP_RES).toInt());
    // Read for the log line only; the new request is built on res.
    const int req = i8_t(dptValue(*pModel, RIO_CURRENT_SETPOINT_STEP_REQ).toInt());
    const int newReq = res + step;
    LU_LOG(enLogItemRtr, enLogModeNormal,
           QStringLiteral("ResVal %1 ReqVal %2 Offset %3 new ReqVal %4").arg(res).arg(req).arg(step).arg(newReq));
    // The limits are those of a signed byte, checked only in the direction of the turn. From 127 a
    // step of +1 gives 128 and nothing is written, while a step of -1 writes 126.
    if ((step > 0 && newReq <= 127) || (step <= 0 && newReq >= -128))
        pModel->SetAndWriteDataPoint(eDptIndex_t(RIO_CURRENT_SETPOINT_STEP_REQ), QVariant(newReq), true, false);
}

QLuFanSubController::QLuFanSubController(QObject* master, int parentKey, int valueKey)
    : QLuSubController(master, parentKey, valueKey)
{ }

QLuFanSubController::~QLuFanSubController() = default;

bool QLuFanSubController::doCustomLuEvent(QLuEvent* pEvent)
{
    return boPageEvent(*this, pEvent);
}

enView_t QLuFanSubController::enGetView() const
{
    return enViewUniRtrFan;
}

void QLuFanSubController::changeValue(const int& step)
{
    QLuBasicModel* pModel = pGetModel();
    if (!pModel)
        return;
    const bool boManual = dptValue(*pModel, RIO_FAN_LEVEL_MAN).toBool();
    const u8_t level = u8_t(dptValue(*pModel, RIO_FAN_LEVEL_RES).toUInt());
    // In automatic mode a turn leaves it: 0x00 and 0xFF are the core's two ways out.
    u8_t newLevel = level;
    // In manual mode the step is added to the core's last level, so level 3 and +1 ask for 4. In
    // automatic mode the level only appears in the log, unless the step is 0: then it is written
    // back as it is.
    if (boManual) {
        newLevel = u8_t(level + step);
        LU_LOG(enLogItemRtr, enLogModeNormal,
               QStringLiteral("old FanLevel %1 new FanLevel %2").arg(level).arg(newLevel));
    } else if (step > 0) {
        newLevel = 0x00;
        LU_LOG(enLogItemRtr, enLogModeNormal,
               QStringLiteral("old FanLevel auto %1 INC new FanLevel fix 0x00").arg(level));
    } else if (step < 0) {
        newLevel = 0xFF;
        LU_LOG(enLogItemRtr, enLogModeNormal,
               QStringLiteral("old FanLevel auto %1 DEC new FanLevel fix 0xff").arg(level));
    } else {
        LU_LOG(enLogItemRtr, enLogModeNormal, QStringLiteral("old FanLevel auto %1 unchanged").arg(level));
    }
    pModel->SetAndWriteDataPoint(eDptIndex_t(RIO_FAN_LEVEL_REQ), QVariant(uint(newLevel)), true, false);
}
