/*
 * Runs the controller core without an operating system or a bus. reset() registers static
 * callbacks with the core, and these reach the single host object through get(). The core's timer
 * requests become entries in m_timers, which advance() takes out as they fall due and calls
 * synchronously on a manual clock. Writes and read requests land in the two public lists, which
 * tests compare afterwards. The free functions below pack and unpack data point values and set up
 * an instance.
 */
#include "rtc_core/RtcTestHost.h"

#include <string.h>

// The core's callbacks carry no pointer to the host, so they can find its state only through this
// one object.
RtcTestHost& RtcTestHost::get()
{
    static RtcTestHost host;
    return host;
}

void RtcTestHost::reset()
{
    // Static, because the core receives the addresses of both tables and may use them after
    // reset() has returned.
    static const RTC_OsCallbacks_t table = {startTimer, killTimer, randomCb};
    static const RTC_Observer_t observer = {writeCb, readCb, nullptr};
    RTC_ResetRegistrations();
    m_timers.clear();
    writes.clear();
    reads.clear();
    m_ullNow = 0;
    m_ullSeq = 0;
    m_usNextId = 1;
    // Must not be 0: xorshift maps 0 to 0 and the sequence would never leave it.
    m_ulRandomState = 1;
    m_llFixedRandom = -1;
    m_iStarts = 0;
    m_iKills = 0;
    RTC_SetOsCallbacks(&table);
    RTC_AddObserver(&observer);
}

int RtcTestHost::indexOf(u_int16_t usId) const
{
    for (int i = 0; i < m_timers.size(); ++i) {
        if (m_timers[i].usId == usId)
            return i;
    }
    return -1;
}

// Takes the earliest due timer in each pass; equal due times go by ullSeq, the order of starting.
// The list is searched anew after each callback, since callbacks may start or kill timers. A 4000
// ms timer that restarts itself fires 20 times in advance(80000).
void RtcTestHost::advance(u_int64_t ullMs)
{
    const u_int64_t ullEnd = m_ullNow + ullMs;
    for (;;) {
        int iNext = -1;
        for (int i = 0; i < m_timers.size(); ++i) {
            const Timer& t = m_timers[i];
            if (t.ullDue > ullEnd)
                continue;
            if (iNext < 0 || t.ullDue < m_timers[iNext].ullDue
                || (t.ullDue == m_timers[iNext].ullDue && t.ullSeq < m_timers[iNext].ullSeq))
                iNext = i;
        }
        if (iNext < 0)
            break;
        // Copied and removed before the call: the callback may change m_timers, and a timer runs
        // once unless it is started again.
        const Timer t = m_timers.takeAt(iNext);
        // The clock stands at the due time during the callback, so a restart counts from there and
        // not from ullEnd.
        m_ullNow = t.ullDue;
        t.pfnCallback(t.usId, t.pContext);
    }
    m_ullNow = ullEnd;
}

bool RtcTestHost::isRunning(u_int16_t usId) const
{
    return usId != 0 && indexOf(usId) >= 0;
}

u_int32_t RtcTestHost::periodOf(u_int16_t usId) const
{
    const int i = usId ? indexOf(usId) : -1;
    return i < 0 ? 0 : m_timers[i].ulPeriod;
}

// Absolute time on the manual clock; 0 when none runs.
u_int64_t RtcTestHost::dueOf(u_int16_t usId) const
{
    const int i = usId ? indexOf(usId) : -1;
    return i < 0 ? 0 : m_timers[i].ullDue;
}

int RtcTestHost::runningCount() const
{
    return m_timers.size();
}

// A fixed value is returned without applying ulLimit. Otherwise the state advances even for limit
// 0, which returns 0 to avoid the division. From state 1 the next state is 270369, so limit 1000
// gives 369.
u_int32_t RtcTestHost::random(u_int32_t ulLimit)
{
    if (m_llFixedRandom >= 0)
        return static_cast<u_int32_t>(m_llFixedRandom);
    // xorshift32: the same sequence in every run
    m_ulRandomState ^= m_ulRandomState << 13;
    m_ulRandomState ^= m_ulRandomState >> 17;
    m_ulRandomState ^= m_ulRandomState << 5;
    return ulLimit == 0 ? 0 : m_ulRandomState % ulLimit;
}

QList<RtcWrite> RtcTestHost::writesOf(int iDataPoint) const
{
    QList<RtcWrite> result;
    for (const RtcWrite& w : writes) {
        if (w.iDataPoint == iDataPoint)
            result.append(w);
    }
    return result;
}

// A nonzero *pusId restarts that timer under the same id; 0 is replaced by a new id.
bool_t RtcTestHost::startTimer(u_int16_t* pusId, u_int32_t ulMs, RTC_TimerCallback_t pfn, void* pContext)
{
    RtcTestHost& h = get();
    ++h.m_iStarts;
    const int iOld = *pusId ? h.indexOf(*pusId) : -1;
    if (iOld >= 0)
        h.m_timers.removeAt(iOld);
    if (*pusId == 0) {
        *pusId = h.m_usNextId++;
        // 0 means "no timer", so the counter skips it when it wraps after 65535.
        if (h.m_usNextId == 0)
            h.m_usNextId = 1;
    }
    h.m_timers.append(Timer{*pusId, h.m_ullNow + ulMs, ulMs, h.m_ullSeq++, pfn, pContext});
    return true;
}

// Counts the call even if nothing was running, and clears the caller's id.
void RtcTestHost::killTimer(u_int16_t* pusId)
{
    RtcTestHost& h = get();
    ++h.m_iKills;
    const int i = *pusId ? h.indexOf(*pusId) : -1;
    if (i >= 0)
        h.m_timers.removeAt(i);
    *pusId = 0;
}

u_int32_t RtcTestHost::randomCb(u_int32_t ulLimit)
{
    return get().random(ulLimit);
}

void RtcTestHost::writeCb(RTC_Instance_t* pInst, RIO_eDataPoint_t eDp, RIO_Variant_t value, u_int8_t ucSource,
                          bool_t boSend, void*)
{
    get().writes.append(RtcWrite{pInst, eDp, value, ucSource, boSend});
}

void RtcTestHost::readCb(RTC_Instance_t* pInst, RIO_eDataPoint_t eDp)
{
    get().reads.append(RtcRead{pInst, eDp});
}

RIO_Variant_t rtcU8(u_int8_t ucValue)
{
    // ulValue is cleared first so that bytes outside the narrower member are defined.
    RIO_Variant_t v;
    v.ulValue = 0;
    v.ucValue = ucValue;
    return v;
}

RIO_Variant_t rtcI8(int8_t scValue)
{
    RIO_Variant_t v;
    v.ulValue = 0;
    v.scValue = scValue;
    return v;
}

RIO_Variant_t rtcI16(int16_t ssValue)
{
    RIO_Variant_t v;
    v.ulValue = 0;
    v.ssValue = ssValue;
    return v;
}

void rtcWrite(RTC_Instance_t* pInst, RIO_eDataPoint_t eDp, int iValue)
{
    RIO_Variant_t v;
    switch (RTC_GetDataPointType(eDp)) {
    case RIO_TYPE_I8:
        v = rtcI8(static_cast<int8_t>(iValue));
        break;
    case RIO_TYPE_I16:
        v = rtcI16(static_cast<int16_t>(iValue));
        break;
    case RIO_TYPE_U16:
        v.ulValue = 0;
        v.usValue = static_cast<u_int16_t>(iValue);
        break;
    // Remaining types are sent as one unsigned byte, so larger values lose their upper bits.
    default:
        v = rtcU8(static_cast<u_int8_t>(iValue));
        break;
    }
    RTC_WriteDataPoint(pInst, eDp, v, RTC_SOURCE_KNX);
}

u_int8_t rtcU8Of(const RTC_Instance_t* pInst, RIO_eDataPoint_t eDp)
{
    return RTC_GetDataPointValue(pInst, eDp).ucValue;
}

int16_t rtcI16Of(const RTC_Instance_t* pInst, RIO_eDataPoint_t eDp)
{
    return RTC_GetDataPointValue(pInst, eDp).ssValue;
}

RTC_Config_t rtcBaseConfig()
{
    RTC_Config_t c;
    // Fields not set below stay 0; tests rely on this when they set single bits.
    memset(&c, 0, sizeof(c));
    c.ucConfig1 = 0x01; // heating only
    c.ucOpAfterReset = 1; // comfort
    c.ucControllerTypeHeating = RTC_CTRL_PI_CONTINUOUS;
    c.ucControllerParamHeating1 = 20; // Xp 2.0 K
    c.ucControllerParamHeating2 = 10; // Tn 10 cycles
    // Temperatures are in 0.01 degC: 2100 is 21.00 degC.
    c.ssSpHeatingComfort = 2100;
    c.ssSpCoolingComfort = 2400;
    c.ssSpHeatingStandby = 200;
    c.ssSpHeatingEco = 300;
    c.ssSpCoolingStandby = 200;
    c.ssSpCoolingEco = 300;
    c.ssSpFrostProtection = 700;
    c.ssSpHeatProtection = 3500;
    c.ssFrostAlarmTemperatureForStatus = 500;
    c.ssHeatAlarmTemperatureForStatus = 4000;
    c.ucConfig5 = 0x08; // device sensor
    c.ucWeightIntRoomTemp = 1;
    return c;
}

void rtcStartWithTemp(RTC_Instance_t* pInst, RTC_Config_t* pCfg, int iTemp)
{
    RTC_InitInstance(pInst, pCfg);
    RTC_Start(pInst);
    rtcWrite(pInst, RIO_LOCAL_TEMPERATURE, iTemp);
}
