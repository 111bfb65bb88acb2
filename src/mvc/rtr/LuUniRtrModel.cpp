#include "mvc/rtr/LuUniRtrMVC.h"

#include "mvc/handler/LuModelHandler.h"
#include "mvc/rtr/LuUniRtrInstanceHandler.h"
#include "util/LuConfigBuilder.h"

QLuUniRtrModel::QLuUniRtrModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel)
    : QLuListElementModel(parent, config, channel)
    , m_functionCode(0)
    , m_guiId(0)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_Controller(nullptr)
    , m_enLastRtrState(enRtrStateUnknown)
    , m_pRtcInstance(&m_sRtcInstance)
    , m_sRtcInstance{}
    , m_sConfig{}
    , m_boRunsController(false)
    , m_boFanEntryHeating(false)
    , m_boFanEntryCooling(false)
    , m_boSwitchEntry(false)
    , m_boFahrenheitCfg(false)
    , m_boEcoEntry(false)
    , m_boOnOffEntry(false)
    , m_boSetpointEntry(false)
    , m_pInstanceHandler(nullptr)
    , m_iInstanceNumber(0)
    , m_boPersistentRestored(false)
    , m_sPersistentData{}
    , m_iCoreWriteDp(-1)
{
}

QLuUniRtrModel::~QLuUniRtrModel() = default;

QLuBasicModel* QLuUniRtrModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    Q_UNUSED(config);
    Q_UNUSED(channel);
    return nullptr;
}

size_t QLuUniRtrModel::GetConfigSize()
{
    return 113;
}

QByteArray& QLuUniRtrModel::pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId,
                                         u8_t ucConfigUi1, u8_t ucConfigSubstation, GuiId_t guiId,
                                         GuiId_t parentGuiId, u8_t pos, const QString& title)
{
    Q_UNUSED(builder);
    Q_UNUSED(appId);
    Q_UNUSED(ucConfigUi1);
    Q_UNUSED(ucConfigSubstation);
    Q_UNUSED(guiId);
    Q_UNUSED(parentGuiId);
    Q_UNUSED(pos);
    Q_UNUSED(title);
    return out;
}

QVariant& QLuUniRtrModel::doValue(int key, QVariant& v, Selector_t sel) const
{
    return QLuListElementModel::doValue(key, v, sel);
}

QVariant& QLuUniRtrModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    return QLuListElementModel::doValueChain(key, v, sel);
}

u8_t QLuUniRtrModel::u8GetColorScheme() const
{
    return QLuListElementModel::u8GetColorScheme();
}

void QLuUniRtrModel::doInit()
{
}

void QLuUniRtrModel::doPreRun()
{
    QLuListElementModel::doPreRun();
}

u8_t QLuUniRtrModel::u8GetFreigabeMode() const
{
    return 0;
}

bool QLuUniRtrModel::boIstFreigegeben() const
{
    return false;
}

const bool* QLuUniRtrModel::pGetFeatureTable() const
{
    return QLuListElementModel::pGetFeatureTable();
}

void QLuUniRtrModel::WriteDataPoint(eDptIndex_t dp, const QVariant& value, bool publish, bool confirmed, bool local)
{
    Q_UNUSED(dp);
    Q_UNUSED(value);
    Q_UNUSED(publish);
    Q_UNUSED(confirmed);
    Q_UNUSED(local);
}

bool QLuUniRtrModel::boIsCoreWrite(eDptIndex_t dp) const
{
    return dp == m_iCoreWriteDp;
}

enRtrState_t QLuUniRtrModel::enGetRtrState() const
{
    return m_enLastRtrState;
}

enRtrState_t QLuUniRtrModel::enGetLastRtrState() const
{
    return m_enLastRtrState;
}

bool QLuUniRtrModel::boIsCooling() const
{
    return false;
}

bool QLuUniRtrModel::boIsFahrenheit() const
{
    return m_boFahrenheitCfg;
}

uint QLuUniRtrModel::uDpt(eDptIndex_t dp) const
{
    Q_UNUSED(dp);
    return 0;
}

int QLuUniRtrModel::iDpt(eDptIndex_t dp) const
{
    Q_UNUSED(dp);
    return 0;
}

bool QLuUniRtrModel::boDpt(eDptIndex_t dp) const
{
    Q_UNUSED(dp);
    return false;
}

double QLuUniRtrModel::dDpt(eDptIndex_t dp) const
{
    Q_UNUSED(dp);
    return 0.0;
}

void QLuUniRtrModel::setInstanceHandler(QLuUniRtrInstanceHandler* pHandler)
{
    m_pInstanceHandler = pHandler;
}

RTC_Instance_t* QLuUniRtrModel::pGetRtcInstance() const
{
    return m_pRtcInstance;
}

RTC_Config_t& QLuUniRtrModel::config()
{
    return m_sConfig;
}

const RTC_Config_t& QLuUniRtrModel::config() const
{
    return m_sConfig;
}

int QLuUniRtrModel::iGetInstanceNumber() const
{
    return m_iInstanceNumber;
}

void QLuUniRtrModel::setInstanceNumber(int iNumber)
{
    m_iInstanceNumber = iNumber;
}

QLuUniRtrController& QLuUniRtrModel::controller()
{
    return m_Controller;
}

const QLuUniRtrController& QLuUniRtrModel::controller() const
{
    return m_Controller;
}

const QString& QLuUniRtrModel::strTitle() const
{
    return m_strTitle;
}

bool QLuUniRtrModel::boRunsController() const
{
    return m_boRunsController;
}

bool QLuUniRtrModel::boFanEntryHeating() const
{
    return m_boFanEntryHeating;
}

bool QLuUniRtrModel::boFanEntryCooling() const
{
    return m_boFanEntryCooling;
}

bool QLuUniRtrModel::boSwitchEntry() const
{
    return m_boSwitchEntry;
}

bool QLuUniRtrModel::boFahrenheitCfg() const
{
    return m_boFahrenheitCfg;
}

bool QLuUniRtrModel::boEcoEntry() const
{
    return m_boEcoEntry;
}

bool QLuUniRtrModel::boOnOffEntry() const
{
    return m_boOnOffEntry;
}

bool QLuUniRtrModel::boSetpointEntry() const
{
    return m_boSetpointEntry;
}

bool QLuUniRtrModel::initConfig(const QByteArray& config, u16_t channel)
{
    Q_UNUSED(config);
    Q_UNUSED(channel);
    return true;
}
