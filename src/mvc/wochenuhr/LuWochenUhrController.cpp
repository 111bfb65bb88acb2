#include "mvc/wochenuhr/LuWochenUhrController.h"

#include "mvc/sub/LuGenericListSubController.h"

QLuWochenUhrController::QLuWochenUhrController(QObject* parent)
    : QLuListElementController(parent)
    , m_ucProgram(0)
    , m_ucTimeBlock(0)
    , m_iState(enStateNone)
    , m_ucToggledIndex(0)
{ }

QLuWochenUhrController::~QLuWochenUhrController() = default;

bool QLuWochenUhrController::doCustomLuEvent(QLuEvent* pEvent)
{
    return QLuListElementController::doCustomLuEvent(pEvent);
}

QVariant& QLuWochenUhrController::doValue(int key, QVariant& v, Selector_t sel) const
{
    return QLuListElementController::doValue(key, v, sel);
}

bool QLuWochenUhrController::doSetVal(int key, const QVariant& v, Selector_t sel)
{
    return QLuListElementController::doSetVal(key, v, sel);
}

QVariant& QLuWochenUhrController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    return QLuListElementController::doValueChain(key, v, sel);
}

bool QLuWochenUhrController::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return QLuListElementController::doSetValChain(key, v, sel);
}

QVariant& QLuWochenUhrController::doValuePreSub(int key, QVariant& v, Selector_t sel) const
{
    return QLuListElementController::doValuePreSub(key, v, sel);
}

QVariant& QLuWochenUhrController::doValuePreSubChain(int key, QVariant& v, Selector_t sel) const
{
    return QLuListElementController::doValuePreSubChain(key, v, sel);
}

void QLuWochenUhrController::updatedDataByModel(int idx)
{
    QLuListElementController::updatedDataByModel(idx);
}

void QLuWochenUhrController::doPreRun()
{
    QLuListElementController::doPreRun();
}

enView_t QLuWochenUhrController::enGetView() const
{
    return enView_t(0);
}

void QLuWochenUhrController::resetOnEntry()
{
    m_iState = enStateNone;
}

void QLuWochenUhrController::SetFocus(bool, QLuBasicModel*)
{
    m_iState = enStateNone;
}

bool QLuWochenUhrController::boIsInSubState() const
{
    return m_iState != enStateNone;
}

bool QLuWochenUhrController::activateSubController(int key, bool resume)
{
    return QLuListElementController::activateSubController(key, resume);
}

void QLuWochenUhrController::setState(int key)
{
    m_iState = key;
}

void QLuWochenUhrController::TimeChange() { }

QString QLuWochenUhrController::timeBlockText(u8_t, u8_t) const
{
    return QString();
}

QVariantList QLuWochenUhrController::programRows() const
{
    return QVariantList();
}

QVariant& QLuWochenUhrController::doValueForGenericListSubController(int key, QVariant& v, Selector_t sel) const
{
    return QLuListElementController::doValue(key, v, sel);
}
