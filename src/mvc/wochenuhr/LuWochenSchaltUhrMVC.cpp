#include "mvc/wochenuhr/LuWochenSchaltUhrMVC.h"

#include "util/LuBasicTypes.h"

QLuWochenUhrModel::QLuWochenUhrModel(QObject* parent, const QByteArray& config, u16_t channel)
    : QLuListElementModel(parent, config, channel)
    , m_functionCode(enAppId)
    , m_guiId(0)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_ChannelCount(0)
    , m_boOverwritePersistentData(true)
    , m_boConfigured(false)
{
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
