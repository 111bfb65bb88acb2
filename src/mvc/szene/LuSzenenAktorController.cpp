/*
 * Sets up the controller of the scene actuator in its idle state, with one timer for the send
 * delay and one for read requests that get no answer, and links it into the value chains.
 */
#include "mvc/szene/LuSzenenAktorMVC.h"

QLuSzenenAktorController::QLuSzenenAktorController(QObject* parent)
    : QLuListElementController(parent)
    , m_iMenuState(0)
    , m_boSceneActive(false)
    , m_u8SelectedScene(0)
    , m_u8AktorGruppe(0)
    , m_u8Szene(0)
    , m_iReadRequestDptIndex(0)
    , m_TimerSendeVerzoegerung(QStringLiteral("SceneSendDelay"), nullptr)
    , m_TimerReadRequestTimeOut(QStringLiteral("SceneReadRequestTimeOut"), nullptr)
    , m_iRunState(enRunIdle)
{
    // One timeout per start: the next delay runs only after the timer is started again.
    m_TimerSendeVerzoegerung.setSingleShot(true);
    // The groups of a scene go out on the bus at their send delays.
    m_TimerSendeVerzoegerung.setTimerType(Qt::PreciseTimer);
    m_TimerReadRequestTimeOut.setSingleShot(true);
    connect(&m_TimerSendeVerzoegerung, &QLuTimer::timeout, this, &QLuSzenenAktorController::slotTimerSendeVerzoegerung);
    connect(&m_TimerReadRequestTimeOut, &QLuTimer::timeout, this,
            &QLuSzenenAktorController::slotTimerReadRequestTimeOut);
}

QLuSzenenAktorController::~QLuSzenenAktorController() = default;

QLuSzenenAktorModel* QLuSzenenAktorController::pGetSzenenAktorModel() const
{
    return qobject_cast<QLuSzenenAktorModel*>(pGetModel());
}

QVariant& QLuSzenenAktorController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuSzenenAktorController::doValue(key, v, sel);
    // A valid v ends the search; otherwise the list element base class is asked.
    if (v.isValid())
        return v;
    return QLuListElementController::doValueChain(key, v, sel);
}

bool QLuSzenenAktorController::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    // A write accepted by doSetVal stops here and does not reach the base class.
    return QLuSzenenAktorController::doSetVal(key, v, sel) || QLuBasicController::doSetValChain(key, v, sel);
}
