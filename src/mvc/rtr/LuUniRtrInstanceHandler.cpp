/*
 * Runs the controller core's timers on controller timers and carries the core's data-point writes
 * and read requests to the right model. The constructor registers the static callbacks, and
 * RegisterInstance gives a model the number under which the shared map keeps it. The core then
 * names a model by its instance pointer when it starts a timer, writes or reads, and by the timer
 * id when it kills a timer. A model has to be registered before that, or its timers are refused
 * and its writes dropped; it must be unregistered before it is destroyed, because the map holds
 * plain pointers.
 */
#include "mvc/rtr/LuUniRtrInstanceHandler.h"

#include <cstdlib>
#include <ctime>

#include "mvc/rtr/LuUniRtrController.h"
#include "mvc/rtr/LuUniRtrConvert.h"
#include "mvc/rtr/LuUniRtrMVC.h"
#include "util/LuLog.h"

int QLuUniRtrInstanceHandler::s_iInstanceCounter = 0;

namespace {
// Instance numbers live in the high twelve bits of a timer id, the controller timer index in
// the low four; number 0 never occurs, so an id is never 0 (the core's "no timer").
constexpr int cInstanceModulo = 4096;
// Instance 5 with timer 3 gives the id (5 << 4) | 3 = 83; 83 >> 4 and 83 & 0x000F give 5 and 3
// back. The largest pair, instance 4095 with timer 13, gives 65533 and still fits 16 bits.
constexpr int cTimerIndexBits = 4;
constexpr u_int16_t cTimerIndexMask = 0x000F;

const RTC_OsCallbacks_t s_osCallbacks = {&QLuUniRtrInstanceHandler::RTC_START_TIMER,
                                         &QLuUniRtrInstanceHandler::RTC_KILL_TIMER,
                                         &QLuUniRtrInstanceHandler::RTC_RANDOM};

bool boIsDataPointNumber(RIO_eDataPoint_t eDataPoint)
{
    return eDataPoint >= RIO_ACTUATING_VALUE_HEATING && eDataPoint <= RIO_HEART_BEAT;
}

QString strBool(bool_t bo)
{
    return bo ? QStringLiteral("true") : QStringLiteral("false");
}

void logMissingDataPoint(const QLuUniRtrModel* pModel, RIO_eDataPoint_t eDataPoint)
{
    LU_LOG(enLogItemRtr, enLogModeWarning,
           QStringLiteral("_eDataPoint %1 does not exist (Id: %2 Ch: %3)")
               .arg(int(eDataPoint))
               .arg(pModel->GetGuiId())
               .arg(pModel->u16GetChannel()));
}

// The model of a callback's instance with a data point dp, or null after the record that says why.
QLuUniRtrModel* pModelWithDataPoint(const RTC_Instance_t* pInstance, RIO_eDataPoint_t eDataPoint)
{
    // The model is checked first because the later records read its ids; callers only have to test
    // the result for null.
    QLuUniRtrModel* pModel = QLuUniRtrInstanceHandler::pGetModelByInstance(pInstance);
    if (!pModel) {
        LU_LOG(enLogItemRtr, enLogModeWarning, QStringLiteral("no model / wrong handle"));
        return nullptr;
    }
    if (!boIsDataPointNumber(eDataPoint)) {
        LU_LOG(enLogItemRtr, enLogModeWarning, QStringLiteral("wrong param _eDataPoint %1").arg(int(eDataPoint)));
        return nullptr;
    }
    if (!pModel->ExistsDataPoint(eDataPoint, false)) {
        logMissingDataPoint(pModel, eDataPoint);
        return nullptr;
    }
    return pModel;
}
}

QLuUniRtrInstanceHandler::QLuUniRtrInstanceHandler(QObject* parent)
    : QLuObject(parent)
{
    srand(unsigned(time(nullptr)));
    s_iInstanceCounter = 0;
    RTC_SetOsCallbacks(&s_osCallbacks);
    const RTC_Observer_t observer = {&QLuUniRtrInstanceHandler::RTC_WRITE_DPT_CALLBACK,
                                     &QLuUniRtrInstanceHandler::RTC_READ_DPT_CALLBACK, nullptr};
    RTC_AddObserver(&observer);
}

QLuUniRtrInstanceHandler::~QLuUniRtrInstanceHandler() = default;

void QLuUniRtrInstanceHandler::RegisterInstance(QLuUniRtrModel* pModel)
{
    if (!pModel)
        return;
    ++s_iInstanceCounter;
    // After number 4095 the counter reaches 4096, which would give number 0, so it moves on to
    // 4097, which gives number 1.
    if (s_iInstanceCounter % cInstanceModulo == 0) {
        LU_LOG(enLogItemRtr, enLogModeNormal, QStringLiteral("s_iInstanceCounter overrun"));
        ++s_iInstanceCounter;
    }
    const int iNumber = s_iInstanceCounter % cInstanceModulo;
    // Model and map must hold the same number: RTC_START_TIMER builds the id from the model's, and
    // RTC_KILL_TIMER looks that id up in the map.
    pModel->setInstanceNumber(iNumber);
    instances().insert(iNumber, pModel);
}

void QLuUniRtrInstanceHandler::UnregisterInstance(QLuUniRtrModel* pModel)
{
    // Searches by pointer without dereferencing it, so a null or unregistered model changes
    // nothing. The loop ends right after the erase, which invalidates the iterator.
    QMap<int, QLuUniRtrModel*>& map = instances();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value() == pModel) {
            map.erase(it);
            return;
        }
    }
}

QLuUniRtrModel* QLuUniRtrInstanceHandler::pGetModelByInstance(const RTC_Instance_t* pInstance)
{
    for (QLuUniRtrModel* pModel : std::as_const(instances())) {
        if (pModel->pGetRtcInstance() == pInstance)
            return pModel;
    }
    return nullptr;
}

QLuUniRtrModel* QLuUniRtrInstanceHandler::pGetModelByTimerId(u_int16_t usTimerId)
{
    return instances().value(usTimerId >> cTimerIndexBits, nullptr);
}

int QLuUniRtrInstanceHandler::iGetInstanceCounter()
{
    return s_iInstanceCounter;
}

void QLuUniRtrInstanceHandler::setInstanceCounter(int iCounter)
{
    s_iInstanceCounter = iCounter;
}

int QLuUniRtrInstanceHandler::iRegisteredCount()
{
    return int(instances().size());
}

// An id of 0 asks for a free timer and receives a new id; any other id restarts the timer it names
// and stays unchanged. On false no timer was started.
bool_t QLuUniRtrInstanceHandler::RTC_START_TIMER(u_int16_t* pusTimerId, u_int32_t ulPeriodMs,
                                                 RTC_TimerCallback_t pfnCallback, void* pContext)
{
    QLuUniRtrModel* pModel = pGetModelByInstance(static_cast<const RTC_Instance_t*>(pContext));
    if (!pModel) {
        LU_LOG(enLogItemRtr, enLogModeError, QStringLiteral("missing model"));
        return false;
    }
    QLuUniRtrController& ctrl = pModel->controller();
    int n = 0;
    if (*pusTimerId == 0) {
        n = ctrl.s8GetFreeTimer();
        if (n < 0) {
            LU_LOG(enLogItemRtr, enLogModeError, QStringLiteral("no free timer"));
            *pusTimerId = 0;
            return false;
        }
        *pusTimerId = u_int16_t(((pModel->iGetInstanceNumber() % cInstanceModulo) << cTimerIndexBits) | n);
        LU_LOG(enLogItemRtr, enLogModeNormal,
               QStringLiteral("UniRtr start timer ID: %1, %2 ms").arg(*pusTimerId).arg(ulPeriodMs));
    } else {
        // The model comes from pContext here, so only the timer index is taken from the id. Four
        // bits can also hold 14 and 15, beyond the pool of fourteen, hence the check that follows.
        n = *pusTimerId & cTimerIndexMask;
        if (!ctrl.pGetTimer(n)) {
            LU_LOG(enLogItemRtr, enLogModeError, QStringLiteral("missing timer"));
            return false;
        }
        LU_LOG(enLogItemRtr, enLogModeNormal,
               QStringLiteral("UniRtr restart timer ID: %1, %2 ms").arg(*pusTimerId).arg(ulPeriodMs));
    }
    ctrl.setTimerCallback(n, pfnCallback);
    // Periods beyond an int run in parts; the core's callback comes after the whole period.
    ctrl.startCoreTimer(n, ulPeriodMs);
    return true;
}

void QLuUniRtrInstanceHandler::RTC_KILL_TIMER(u_int16_t* pusTimerId)
{
    if (*pusTimerId == 0)
        return;
    QLuUniRtrModel* pModel = pGetModelByTimerId(*pusTimerId);
    if (!pModel)
        return;
    const int n = *pusTimerId & cTimerIndexMask;
    if (!pModel->controller().pGetTimer(n)) {
        LU_LOG(enLogItemRtr, enLogModeError, QStringLiteral("missing timer"));
        return;
    }
    // The id is cleared only once the timer has been stopped, so that the core's next start with
    // it takes a free timer instead of a restart.
    pModel->controller().stopCoreTimer(n);
    *pusTimerId = 0;
}

// Since rand() returns an int, the quotient stays below 1 and the result below ulLimit; a limit of
// 0 gives 0. A draw of 1073741824 with limit 100 gives 0.5 * 100 = 50.
u_int32_t QLuUniRtrInstanceHandler::RTC_RANDOM(u_int32_t ulLimit)
{
    constexpr double cRandRange = 2147483648.0;
    return u_int32_t(double(rand()) / cRandRange * double(ulLimit));
}

void QLuUniRtrInstanceHandler::RTC_WRITE_DPT_CALLBACK(RTC_Instance_t* pInstance, RIO_eDataPoint_t eDataPoint,
                                                      RIO_Variant_t value, u_int8_t ucSource, bool_t boSend,
                                                      void* pContext)
{
    Q_UNUSED(pContext);
    QLuUniRtrModel* pModel = pModelWithDataPoint(pInstance, eDataPoint);
    if (!pModel)
        return;
    QVariant v;
    u8_t ucType = RIO_TYPE_NONE;
    // Converted before the source is looked at, because the records below print the value; a
    // temperature of 2150 hundredths becomes 21.5.
    if (!LuUniRtr::boCoreToModel(eDataPoint, value, v, &ucType)) {
        LU_LOG(enLogItemRtr, enLogModeWarning, QStringLiteral("wrong datatype %1").arg(ucType));
        return;
    }
    const QString strArgs = QStringLiteral("Ch %1 Idx %2, val %3 Transmit %4")
                                .arg(pModel->u16GetChannel())
                                .arg(int(eDataPoint))
                                .arg(v.toString(), strBool(boSend));
    if (ucSource == RTC_SOURCE_KNX) {
        // Came from the bus or from the model's own replay: it is already where it belongs.
        LU_LOG(enLogItemRtr, enLogModeNormal, QStringLiteral("SenderId is KNX: ignore DPT from lib - ") + strArgs);
        return;
    }
    if (boSend) {
        LU_LOG(enLogItemRtr, enLogModeNormal, QStringLiteral("write DPT from lib - ") + strArgs);
    } else {
        LU_LOG(enLogItemRtr, enLogModeNormal, QStringLiteral("write - LocalService - DPT from lib - ") + strArgs);
    }
    // The value is published either way; boSend false only sets the local argument to true.
    pModel->WriteDataPoint(eDataPoint, v, true, false, !boSend);
}

void QLuUniRtrInstanceHandler::RTC_READ_DPT_CALLBACK(RTC_Instance_t* pInstance, RIO_eDataPoint_t eDataPoint)
{
    QLuUniRtrModel* pModel = pModelWithDataPoint(pInstance, eDataPoint);
    if (!pModel)
        return;
    LU_LOG(enLogItemRtr, enLogModeNormal,
           QStringLiteral("read request on bus - Ch %1 Idx %2").arg(pModel->u16GetChannel()).arg(int(eDataPoint)));
    // The qualified name calls the base's read directly, without virtual dispatch.
    pModel->QLuBasicModel::ReadDataPoint(eDataPoint);
}

// A local static is built on first use, so the map exists however early a caller asks for it.
QMap<int, QLuUniRtrModel*>& QLuUniRtrInstanceHandler::instances()
{
    static QMap<int, QLuUniRtrModel*> s_instances;
    return s_instances;
}
