#ifndef LUUNIRTRINSTANCEHANDLER_H
#define LUUNIRTRINSTANCEHANDLER_H

#include <QMap>

#include "core/LuObject.h"
#include "rtc_core/RtcCore.h"

class QLuUniRtrModel;

// The one link between the controller core and the room temperature controller models: the
// core's timers run on the models' controller timers, and what the core writes or wants to
// read reaches the model that owns the core instance. The registry is shared by all objects of
// the class; the callbacks are public so that tests can call them as the core does.
class QLuUniRtrInstanceHandler : public QLuObject
{
    Q_OBJECT
public:
    explicit QLuUniRtrInstanceHandler(QObject* parent = nullptr);
    // The registrations with the core stay: the core has no way to remove them.
    ~QLuUniRtrInstanceHandler() override;

    void RegisterInstance(QLuUniRtrModel* pModel);
    void UnregisterInstance(QLuUniRtrModel* pModel);
    static QLuUniRtrModel* pGetModelByInstance(const RTC_Instance_t* pInstance);
    static QLuUniRtrModel* pGetModelByTimerId(u_int16_t usTimerId);

    static int iGetInstanceCounter();
    static void setInstanceCounter(int iCounter);
    static int iRegisteredCount();

    static bool_t RTC_START_TIMER(u_int16_t* pusTimerId, u_int32_t ulPeriodMs, RTC_TimerCallback_t pfnCallback,
                                  void* pContext);
    static void RTC_KILL_TIMER(u_int16_t* pusTimerId);
    static u_int32_t RTC_RANDOM(u_int32_t ulLimit);
    static void RTC_WRITE_DPT_CALLBACK(RTC_Instance_t* pInstance, RIO_eDataPoint_t eDataPoint, RIO_Variant_t value,
                                       u_int8_t ucSource, bool_t boSend, void* pContext);
    static void RTC_READ_DPT_CALLBACK(RTC_Instance_t* pInstance, RIO_eDataPoint_t eDataPoint);

private:
    static int s_iInstanceCounter;
    static QMap<int, QLuUniRtrModel*>& instances();
};

#endif
