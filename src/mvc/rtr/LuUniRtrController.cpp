#include "mvc/rtr/LuUniRtrController.h"

#include "mvc/rtr/LuUniRtrMVC.h"
#include "qtx/LuTimerDateTime.h"

int QLuUniRtrController::s_iReentry = 0;

QLuUniRtrController::QLuUniRtrController(QObject* parent)
    : QLuListElementController(parent)
{
}

QLuUniRtrController::~QLuUniRtrController() = default;

bool QLuUniRtrController::doCustomLuEvent(QLuEvent* pEvent)
{
    return QLuListElementController::doCustomLuEvent(pEvent);
}

QVariant& QLuUniRtrController::doValue(int key, QVariant& v, Selector_t sel) const
{
    return QLuListElementController::doValue(key, v, sel);
}

QVariant& QLuUniRtrController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    return QLuListElementController::doValueChain(key, v, sel);
}

void QLuUniRtrController::updatedDataByModel(int idx)
{
    Q_UNUSED(idx);
}

void QLuUniRtrController::doInit()
{
}

enView_t QLuUniRtrController::enGetView() const
{
    return enViewGenericFocus;
}

void QLuUniRtrController::resetOnEntry()
{
}

void QLuUniRtrController::setState(int key)
{
    Q_UNUSED(key);
}

void QLuUniRtrController::SetFocus(bool flag, QLuBasicModel* pFrom)
{
    Q_UNUSED(flag);
    Q_UNUSED(pFrom);
}

bool QLuUniRtrController::boIsInSubState() const
{
    return false;
}

void QLuUniRtrController::noSubControllerActive()
{
}

void QLuUniRtrController::UpdateStateP(enRtrState_t enRtrState) const
{
    Q_UNUSED(enRtrState);
}

void QLuUniRtrController::refresh()
{
}

QLuTimer* QLuUniRtrController::pGetTimer(int n) const
{
    Q_UNUSED(n);
    return nullptr;
}

i8_t QLuUniRtrController::s8GetFreeTimer() const
{
    return -1;
}

void QLuUniRtrController::setTimerCallback(int n, RTC_TimerCallback_t pfnCallback)
{
    Q_UNUSED(n);
    Q_UNUSED(pfnCallback);
}

void QLuUniRtrController::startCoreTimer(int n, u_int32_t ulPeriodMs)
{
    Q_UNUSED(n);
    Q_UNUSED(ulPeriodMs);
}

void QLuUniRtrController::stopCoreTimer(int n)
{
    Q_UNUSED(n);
}

u_int32_t QLuUniRtrController::u32RemainingMs(int n) const
{
    Q_UNUSED(n);
    return 0;
}

void QLuUniRtrController::TimerTimout(u8_t n)
{
    Q_UNUSED(n);
}

QString QLuUniRtrController::strGetPageText() const
{
    return QString();
}

u8_t QLuUniRtrController::u8GetEntryCount() const
{
    return 1;
}

IconId_t QLuUniRtrController::enGetEntryIcon(int i) const
{
    Q_UNUSED(i);
    return 0;
}

int QLuUniRtrController::enGetEntrySize(int i) const
{
    Q_UNUSED(i);
    return 0;
}

enPixAttribut_t QLuUniRtrController::enGetEntryAttribut(int i) const
{
    Q_UNUSED(i);
    return enPixAttributDef;
}

bool QLuUniRtrController::boMoveSelection(bool boLeft)
{
    Q_UNUSED(boLeft);
    return false;
}

bool QLuUniRtrController::boOperable() const
{
    return false;
}

QString QLuUniRtrController::strSetpointText() const
{
    return QString();
}

QLuUniRtrModel* QLuUniRtrController::pGetUniRtrModel() const
{
    return nullptr;
}

bool QLuUniRtrController::boIsCooling() const
{
    return false;
}

QLuUniRtrController::enState_t QLuUniRtrController::enGetState() const
{
    return m_enRtrState;
}

bool QLuUniRtrController::boTempReceived() const
{
    return m_boTempReceived;
}

void QLuUniRtrController::setTempReceived()
{
}

bool QLuUniRtrController::boFahrenheitReceived() const
{
    return m_boFahrenheitReceived;
}

int QLuUniRtrController::iReentryCount()
{
    return s_iReentry;
}

void QLuUniRtrController::Timer0Timout()
{
}

void QLuUniRtrController::Timer1Timout()
{
}

void QLuUniRtrController::Timer2Timout()
{
}

void QLuUniRtrController::Timer3Timout()
{
}

void QLuUniRtrController::Timer4Timout()
{
}

void QLuUniRtrController::Timer5Timout()
{
}

void QLuUniRtrController::Timer6Timout()
{
}

void QLuUniRtrController::Timer7Timout()
{
}

void QLuUniRtrController::Timer8Timout()
{
}

void QLuUniRtrController::Timer9Timout()
{
}

void QLuUniRtrController::TimerATimout()
{
}

void QLuUniRtrController::TimerBTimout()
{
}

void QLuUniRtrController::TimerCTimout()
{
}

void QLuUniRtrController::TimerDTimout()
{
}
