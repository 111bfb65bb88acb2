// Playing a sequence and the function screen. Until play is built the controller only holds
// its timer; the screen offers nothing and passes every event on.
#include "mvc/sequenz/LuSequenzAktorMVC.h"

QLuSequenzAktorController::QLuSequenzAktorController(QObject* parent)
    : QLuListElementController(parent)
    , m_iMenuState(enMenuAktivierung)
    , m_iRunState(enRunStopped)
    , m_u8SchrittIndex(0)
    , m_TimerSendeVerzoegerung(QStringLiteral("SequenceSendDelay"), nullptr)
{
    m_TimerSendeVerzoegerung.setSingleShot(true);
    m_TimerSendeVerzoegerung.setTimerType(Qt::PreciseTimer);
    connect(&m_TimerSendeVerzoegerung, &QLuTimer::timeout, this,
            &QLuSequenzAktorController::slotTimerSendeVerzoegerung);
}

QLuSequenzAktorController::~QLuSequenzAktorController()
{
    m_TimerSendeVerzoegerung.stop();
}

bool QLuSequenzAktorController::doCustomLuEvent(QLuEvent* pEvent)
{
    return QLuListElementController::doCustomLuEvent(pEvent);
}

QVariant& QLuSequenzAktorController::doValue(int key, QVariant& v, Selector_t sel) const
{
    return QLuListElementController::doValue(key, v, sel);
}

QVariant& QLuSequenzAktorController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    return QLuListElementController::doValueChain(key, v, sel);
}

void QLuSequenzAktorController::updatedDataByModel(int data)
{
    QLuListElementController::updatedDataByModel(data);
}

void QLuSequenzAktorController::doPreRun() { }

enView_t QLuSequenzAktorController::enGetView() const
{
    return enViewGenericFocus;
}

void QLuSequenzAktorController::resetOnEntry()
{
    m_iMenuState = enMenuAktivierung;
}

bool QLuSequenzAktorController::boIsInSubState() const
{
    return m_iMenuState == enMenuAktivierungOffen;
}

void QLuSequenzAktorController::setState(int state)
{
    m_iMenuState = state;
}

QLuSequenzAktorModel* QLuSequenzAktorController::pGetSequenzAktorModel() const
{
    return qobject_cast<QLuSequenzAktorModel*>(pGetModel());
}

void QLuSequenzAktorController::OnAnyPlay(bool)
{
    m_u8SchrittIndex = 0;
}

void QLuSequenzAktorController::SendNextValue(sWertDauerPaar_t) { }

void QLuSequenzAktorController::SetStateObject(bool) { }

void QLuSequenzAktorController::OnStop()
{
    m_u8SchrittIndex = 0;
}

bool QLuSequenzAktorController::boStatusObjectOn() const
{
    return false;
}

void QLuSequenzAktorController::slotTimerSendeVerzoegerung() { }
