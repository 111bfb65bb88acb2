#ifndef RTC_TEST_HOST_H
#define RTC_TEST_HOST_H

// Host side of the controller core for tests: a callback table over a manual clock and a
// timer wheel, a deterministic random source and an observer that records every write
// and read request. The core's registrations are process-wide, so every test calls
// reset() first.

#include "rtc_core/RtcCore.h"

#include <QList>

struct RtcWrite
{
    RTC_Instance_t* pInstance;
    int iDataPoint;
    RIO_Variant_t value;
    u_int8_t ucSource;
    bool boSend;
};

struct RtcRead
{
    RTC_Instance_t* pInstance;
    int iDataPoint;
};

class RtcTestHost
{
public:
    static RtcTestHost& get();

    // Forgets the core's registrations and all host state, then registers the table and
    // the observer anew.
    void reset();

    // ---- clock and timers ----
    u_int64_t nowMs() const { return m_ullNow; }
    // Moves the clock, firing every timer that falls due on the way in time order.
    void advance(u_int64_t ullMs);
    bool isRunning(u_int16_t usId) const;
    // Period of the running timer with this id; 0 when none runs.
    u_int32_t periodOf(u_int16_t usId) const;
    u_int64_t dueOf(u_int16_t usId) const;
    int runningCount() const;
    int startCount() const { return m_iStarts; }
    int killCount() const { return m_iKills; }

    // ---- random ----
    // A fixed result for every call (the core caps it at the limit); -1 restores the
    // deterministic sequence.
    void setFixedRandom(long long llValue) { m_llFixedRandom = llValue; }
    u_int32_t random(u_int32_t ulLimit);

    // ---- observer ----
    QList<RtcWrite> writes;
    QList<RtcRead> reads;
    void clearRecords()
    {
        writes.clear();
        reads.clear();
    }
    QList<RtcWrite> writesOf(int iDataPoint) const;
    int countOf(int iDataPoint) const { return writesOf(iDataPoint).size(); }

private:
    struct Timer
    {
        u_int16_t usId;
        u_int64_t ullDue;
        u_int32_t ulPeriod;
        u_int64_t ullSeq;
        RTC_TimerCallback_t pfnCallback;
        void* pContext;
    };
    static bool_t startTimer(u_int16_t* pusId, u_int32_t ulMs, RTC_TimerCallback_t pfn, void* pContext);
    static void killTimer(u_int16_t* pusId);
    static u_int32_t randomCb(u_int32_t ulLimit);
    static void writeCb(RTC_Instance_t* pInst, RIO_eDataPoint_t eDp, RIO_Variant_t value, u_int8_t ucSource,
                        bool_t boSend, void* pContext);
    static void readCb(RTC_Instance_t* pInst, RIO_eDataPoint_t eDp);
    int indexOf(u_int16_t usId) const;

    QList<Timer> m_timers;
    u_int64_t m_ullNow = 0;
    u_int64_t m_ullSeq = 0;
    u_int16_t m_usNextId = 1;
    u_int32_t m_ulRandomState = 1;
    long long m_llFixedRandom = -1;
    int m_iStarts = 0;
    int m_iKills = 0;
};

// ---- value helpers ----
RIO_Variant_t rtcU8(u_int8_t ucValue);
RIO_Variant_t rtcI8(int8_t scValue);
RIO_Variant_t rtcI16(int16_t ssValue);
void rtcWrite(RTC_Instance_t* pInst, RIO_eDataPoint_t eDp, int iValue); // by the data point's type, from the bus
u_int8_t rtcU8Of(const RTC_Instance_t* pInst, RIO_eDataPoint_t eDp);
int16_t rtcI16Of(const RTC_Instance_t* pInst, RIO_eDataPoint_t eDp);

// A heating-only comfort controller with one PI continuous stage (Xp 2 K, Tn 10
// cycles), the device sensor alone, no monitoring: the base that tests change.
RTC_Config_t rtcBaseConfig();

// Init, start and the first room temperature from the device sensor.
void rtcStartWithTemp(RTC_Instance_t* pInst, RTC_Config_t* pCfg, int iTemp);

#endif
