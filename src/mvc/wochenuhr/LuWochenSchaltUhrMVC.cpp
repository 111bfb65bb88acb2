#include "mvc/wochenuhr/LuWochenSchaltUhrMVC.h"

#include "util/LuBasicTypes.h"

QLuWochenUhrModel::QLuWochenUhrModel(QObject* parent, const QByteArray& config, u16_t channel)
    : QLuListElementModel(parent, config, channel)
    , m_functionCode(enAppId)
    , m_guiId(0)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_Controller(nullptr)
    , m_boOverwritePersistentData(true)
    , m_boConfigured(false)
    , m_boAbsent(false)
{
    m_PersistentConfig.m_AbsenceStartDate = QDate(2008, 1, 1);
    m_PersistentConfig.m_AbsenceEndDate = QDate(2008, 1, 1);
    m_AbsenceTimer.setSingleShot(true);
    m_AbsenceTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_AbsenceTimer, &QTimer::timeout, this, &QLuWochenUhrModel::absenceSlot);
    setController(&m_Controller);
    initConfig(config, channel);
}

QLuWochenUhrModel::~QLuWochenUhrModel() = default;

const bool* QLuWochenUhrModel::pGetFeatureTable() const
{
    static const bool s_aboFeatures[enFeatureCount] = {true, false, false, true, false, false, true, false};
    return s_aboFeatures;
}

Wochenprogramm& QLuWochenUhrModel::wochenprogramm(int program)
{
    CheckArrayIndex(program, cProgramCount);
    return m_Wochenprogramm[program];
}

bool QLuWochenUhrModel::boAbsenceState() const
{
    QVariant v;
    return getDataPointValue(cDptAbsence, v).toBool();
}

void QLuWochenUhrModel::updateView()
{
    if (QLuBasicController* pController = pGetController())
        pController->updateViewData(-1, enViewOwn);
}

QVariant& QLuWochenUhrModel::doValue(int key, QVariant& v, Selector_t sel) const
{
    return QLuListElementModel::doValue(key, v, sel);
}

QVariant& QLuWochenUhrModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    return QLuListElementModel::doValueChain(key, v, sel);
}

bool QLuWochenUhrModel::doSetVal(int key, const QVariant& v, Selector_t sel)
{
    return QLuListElementModel::doSetVal(key, v, sel);
}

bool QLuWochenUhrModel::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return QLuListElementModel::doSetValChain(key, v, sel);
}

QLuBasicModel::enModelKind_t QLuWochenUhrModel::enGetModelKind() const
{
    return enModelKindListElement;
}

void QLuWochenUhrModel::doPreRun() { }

u8_t QLuWochenUhrModel::u8GetFreigabeMode() const
{
    return 0;
}

void QLuWochenUhrModel::TimeChanged(int) { }

void QLuWochenUhrModel::SetzeAnAbwesenheit(bool, bool) { }

void QLuWochenUhrModel::absenceSlot()
{
    SetzeAnAbwesenheit(true, false);
}
