#include "mvc/wecker/LuAlarmClockController.h"

#include "mvc/handler/LuModelHandler.h"
#include "mvc/msg/LuMsg.h"
#include "mvc/wecker/LuAlarmClockMVC.h"
#include "util/LuLog.h"

QLuAlarmClockController::QLuAlarmClockController(QObject* parent)
    : QLuListElementController(parent)
{
}

QLuAlarmClockController::~QLuAlarmClockController() = default;

QLuAlarmClockModel* QLuAlarmClockController::pGetAlarmClockModel() const
{
    return qobject_cast<QLuAlarmClockModel*>(pGetModel());
}

void QLuAlarmClockController::updatedDataByModel(int data)
{
    LU_LOG(enLogItemAlarmClock, enLogModeExtraVerbose, QStringLiteral("QLuAlarmClockController::updatedDataByModel"));
    QLuAlarmClockModel* pModel = pGetAlarmClockModel();
    QVariant v;
    const bool boOn = pModel && pModel->getDataPointValue(eDptIndex_t(data), v).toBool();
    switch (data) {
    case QLuAlarmClockModel::cDptQuittierung:
        if (boOn) {
            LU_LOG(enLogItemAlarmClock, enLogModeVerbose, QStringLiteral("Datenpunkt Wecker Quittierung empfangen"));
            pModel->deactivateAlarmClock();
        }
        break;
    case QLuAlarmClockModel::cDptSnooze:
        if (boOn) {
            LU_LOG(enLogItemAlarmClock, enLogModeVerbose, QStringLiteral("Datenpunkt Wecker Snooze empfangen"));
            pModel->snoozeAlarmClock();
            if (QLuModelHandler* pHandler = pGetModelHandler())
                pHandler->closeMessage(QLuMsg::enMsgTypeAlarmClock);
        }
        break;
    default:
        LU_LOG(enLogItemAlarmClock, enLogModeWarning, QStringLiteral("Unbekannter DPTIndex %1").arg(data));
        break;
    }
    QLuListElementController::updatedDataByModel(data);
}

enView_t QLuAlarmClockController::enGetView() const
{
    return enViewGenericFocus;
}

void QLuAlarmClockController::setState(int) {}
