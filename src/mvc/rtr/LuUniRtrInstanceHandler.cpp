#include "mvc/rtr/LuUniRtrInstanceHandler.h"

#include "mvc/rtr/LuUniRtrMVC.h"

int QLuUniRtrInstanceHandler::s_iInstanceCounter = 0;

QLuUniRtrInstanceHandler::QLuUniRtrInstanceHandler(QObject* parent)
    : QLuObject(parent)
{
}

QLuUniRtrInstanceHandler::~QLuUniRtrInstanceHandler() = default;

void QLuUniRtrInstanceHandler::RegisterInstance(QLuUniRtrModel* pModel)
{
    Q_UNUSED(pModel);
}

void QLuUniRtrInstanceHandler::UnregisterInstance(QLuUniRtrModel* pModel)
{
    Q_UNUSED(pModel);
}

QLuUniRtrModel* QLuUniRtrInstanceHandler::pGetModelByInstance(const RTC_Instance_t* pInstance)
{
    Q_UNUSED(pInstance);
    return nullptr;
}

QLuUniRtrModel* QLuUniRtrInstanceHandler::pGetModelByTimerId(u_int16_t usTimerId)
{
    Q_UNUSED(usTimerId);
    return nullptr;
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

bool_t QLuUniRtrInstanceHandler::RTC_START_TIMER(u_int16_t* pusTimerId, u_int32_t ulPeriodMs,
                                                 RTC_TimerCallback_t pfnCallback, void* pContext)
{
    Q_UNUSED(pusTimerId);
    Q_UNUSED(ulPeriodMs);
    Q_UNUSED(pfnCallback);
    Q_UNUSED(pContext);
    return false;
}

void QLuUniRtrInstanceHandler::RTC_KILL_TIMER(u_int16_t* pusTimerId)
{
    Q_UNUSED(pusTimerId);
}

u_int32_t QLuUniRtrInstanceHandler::RTC_RANDOM(u_int32_t ulLimit)
{
    Q_UNUSED(ulLimit);
    return 0;
}

void QLuUniRtrInstanceHandler::RTC_WRITE_DPT_CALLBACK(RTC_Instance_t* pInstance, RIO_eDataPoint_t eDataPoint,
                                                      RIO_Variant_t value, u_int8_t ucSource, bool_t boSend,
                                                      void* pContext)
{
    Q_UNUSED(pInstance);
    Q_UNUSED(eDataPoint);
    Q_UNUSED(value);
    Q_UNUSED(ucSource);
    Q_UNUSED(boSend);
    Q_UNUSED(pContext);
}

void QLuUniRtrInstanceHandler::RTC_READ_DPT_CALLBACK(RTC_Instance_t* pInstance, RIO_eDataPoint_t eDataPoint)
{
    Q_UNUSED(pInstance);
    Q_UNUSED(eDataPoint);
}

QMap<int, QLuUniRtrModel*>& QLuUniRtrInstanceHandler::instances()
{
    static QMap<int, QLuUniRtrModel*> s_instances;
    return s_instances;
}
