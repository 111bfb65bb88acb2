// The steps of a sequence. Until the step pages are built a step is a plain list entry that
// shows its title and holds its copy of the step; it takes no focus.
#include "mvc/sequenz/LuSequenzSchritt.h"

#include "ipc/LuDPTCodec.h"
#include "mvc/sequenz/LuSequenzAktorMVC.h"
#include "util/LuValueKeys.h"

QLuSequenzSchrittController::QLuSequenzSchrittController(QObject* parent)
    : QLuListElementController(parent)
    , m_enState(enStateMenuSequenzSchrittDauerPos1)
    , m_boBlinkPhase(true)
{
    connect(&m_BlinkTimer, &QTimer::timeout, this, &QLuSequenzSchrittController::slotBlinkTimer);
}

QLuSequenzSchrittController::~QLuSequenzSchrittController()
{
    m_BlinkTimer.stop();
}

bool QLuSequenzSchrittController::doCustomLuEvent(QLuEvent* pEvent)
{
    return QLuListElementController::doCustomLuEvent(pEvent);
}

QVariant& QLuSequenzSchrittController::doValue(int key, QVariant& v, Selector_t sel) const
{
    return QLuListElementController::doValue(key, v, sel);
}

QVariant& QLuSequenzSchrittController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    return QLuListElementController::doValueChain(key, v, sel);
}

enView_t QLuSequenzSchrittController::enGetView() const
{
    return enViewGenericFocus;
}

bool QLuSequenzSchrittController::boIsInSubState() const
{
    return m_enState == enStateMenuSequenzSchrittWertSchalten || m_enState == enStateMenuSequenzSchrittWertSlider;
}

void QLuSequenzSchrittController::setState(int state)
{
    m_enState = state;
}

QLuSequenzSchrittModel* QLuSequenzSchrittController::pGetSequenzSchrittModel() const
{
    return qobject_cast<QLuSequenzSchrittModel*>(pGetModel());
}

bool QLuSequenzSchrittController::doMenuEvent(QLuEvent* pEvent)
{
    return QLuListElementController::doCustomLuEvent(pEvent);
}

bool QLuSequenzSchrittController::doEditEvent(QLuEvent* pEvent)
{
    return QLuListElementController::doCustomLuEvent(pEvent);
}

QVariant& QLuSequenzSchrittController::doValueSequenzSchrittMenu(int key, QVariant& v, Selector_t sel) const
{
    return QLuListElementController::doValue(key, v, sel);
}

void QLuSequenzSchrittController::slotBlinkTimer()
{
    m_boBlinkPhase = !m_boBlinkPhase;
}

QLuSequenzSchrittModel::QLuSequenzSchrittModel(QObject* parent, GuiId_t gui, GuiId_t parentGui, u8_t pos,
                                               QLuSequenzAktorModel* pOwner, DPTTyp_t typ, quint8 index)
    : QLuBasicLocalModel(parent, gui, parentGui, pos)
    , m_Controller(nullptr)
    , m_pSequenzAktorModel(pOwner)
    , m_usDauer(1)
    , m_DPTTyp(typ)
    , m_ucIndex(index)
{
    setController(&m_Controller);
}

QLuSequenzSchrittModel::~QLuSequenzSchrittModel() = default;

QVariant& QLuSequenzSchrittModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeyTitle:
    case enKeyName:
    case enKeyFocusTitle:
        v = tr("Sequenzfolge %L1").arg(m_ucIndex + 1);
        break;
    default:
        break;
    }
    return v;
}

bool QLuSequenzSchrittModel::doSetVal(int, const QVariant&, Selector_t)
{
    return false;
}

QVariant& QLuSequenzSchrittModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    doValue(key, v, sel);
    return v.isValid() ? v : QLuBasicLocalModel::doValueChain(key, v, sel);
}

bool QLuSequenzSchrittModel::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return doSetVal(key, v, sel) || QLuBasicLocalModel::doSetValChain(key, v, sel);
}

QLuBasicModel::enModelKind_t QLuSequenzSchrittModel::enGetModelKind() const
{
    return enModelKindZoomedListElement;
}

u8_t QLuSequenzSchrittModel::u8GetFreigabeMode() const
{
    return 0;
}

const bool* QLuSequenzSchrittModel::pGetFeatureTable() const
{
    static const bool s_aboFeatures[enFeatureCount] = {false, false, false, true, false, false, false, false};
    return s_aboFeatures;
}

void QLuSequenzSchrittModel::SetWertRaw(u16_t raw)
{
    m_vWert = variantFromU16ByType(m_DPTTyp, raw, 2);
}

u16_t QLuSequenzSchrittModel::SetDauer(u16_t seconds)
{
    m_usDauer = QLuSequenzAktorModel::u16BoundDauer(seconds);
    return m_usDauer;
}

void QLuSequenzSchrittModel::CommitWert()
{
    m_pSequenzAktorModel->SetWert(m_ucIndex, m_vWert);
}

void QLuSequenzSchrittModel::CommitDauer()
{
    m_pSequenzAktorModel->SetDauer(m_ucIndex, m_usDauer);
}

void QLuSequenzSchrittModel::ResetMenuState()
{
    m_Controller.setState(QLuSequenzSchrittController::enStateMenuSequenzSchrittDauerPos1);
}

void QLuSequenzSchrittModel::ChangeDauer(qint16, quint8) { }
