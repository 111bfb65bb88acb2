/*
 * Implements one status symbol: an icon that is shown while a switch data point says so, with an
 * optional sound. The model's constructor decodes a binary record, creates the data point and
 * subscribes its own controller, which plays the sound when an update finds the symbol active.
 * pBuildConfig writes the same record, so its field order and byte order must match what the
 * constructor reads. Whether the symbol is active is worked out on each call from the data point
 * and the invert flag.
 */
#include "mvc/statusbar/LuStatusSymbolMVC.h"

#include <QDataStream>
#include <QIODevice>
#include <limits>

#include "mvc/handler/LuModelHandler.h"
#include "mvc/statusbar/LuStatusBarKeys.h"
#include "mvc/system/LuSystemModel.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"

namespace {
enum : u8_t { cCfgInvert = 0x01, cCfgSound = 0x02 };
// AppId, Cfg, Status, Snd, TimeBase, TimeMult and the device block size: what precedes the GuiId.
enum : int { cHeadSize = 10 };

const EMIB::DPTOperationFlags cFromBus = EMIB::DPTOperationFlags(1);
}

// --- controller ----------------------------------------------------------------------------

QLuStatusSymbolController::QLuStatusSymbolController(QObject* parent)
    : QLuBasicController(parent)
{ }

QLuStatusSymbolController::~QLuStatusSymbolController() = default;

void QLuStatusSymbolController::updatedDataByModel(int)
{
    // The previous state is not compared: an update that finds the symbol still active plays the
    // sound again, one that finds it inactive is silent.
    const auto* pModel = qobject_cast<const QLuStatusSymbolModel*>(pGetModel());
    if (!pModel || !pModel->boIsActive() || !pModel->valueOf(enStatusSymbolKeySound, cNoSelector).toBool())
        return;
    if (auto* pSystem = qobject_cast<QLuSystemModel*>(pGetSystemModel()))
        pSystem->playSound(pModel->valueOf(enStatusSymbolKeySoundIndex, cNoSelector).toInt(),
                           pModel->valueOf(enStatusSymbolKeySoundDuration, cNoSelector).toInt());
}

enView_t QLuStatusSymbolController::enGetView() const
{
    return enViewStatusLine;
}

// --- model ---------------------------------------------------------------------------------

QLuStatusSymbolModel::QLuStatusSymbolModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel)
    : QLuBasicModel(parent, config, channel)
    , m_functionCode(0)
    , m_guiId(0)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_controller(nullptr)
    , m_statusIcon(0)
    , m_boInvert(false)
    , m_boSound(false)
    , m_iSoundIndex(0)
    , m_iSoundDuration(0)
{
    setController(&m_controller);
    {
        QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
        QByteArray copy = config;
        QDataStream s(copy);
        // Must be the byte order pBuildConfig writes.
        s.setByteOrder(QDataStream::BigEndian);
        u8_t cfg = 0;
        u8_t snd = 0;
        u8_t timeBase = 0;
        u8_t timeMult = 0;
        // Each call takes its field from the stream and moves it on, so the calls must keep the
        // order of the record; the device block with the GuiId comes last.
        CfgGetAppId(rec, __LINE__, nullptr, s, m_functionCode, cAppId);
        CfgGetU8(rec, __LINE__, "Cfg", s, cfg);
        CfgGetPix(rec, __LINE__, "Status", s, m_statusIcon);
        CfgGetU8(rec, __LINE__, "Snd", s, snd);
        CfgGetU8(rec, __LINE__, "TimeBase", s, timeBase);
        CfgGetU8(rec, __LINE__, "TimeMult", s, timeMult);
        int endPos = 0;
        u16_t devCfgSize = 0;
        CfgGetDevCfgShort(rec, __LINE__, s, endPos, devCfgSize, m_guiId);
        // Bits of one byte: a Cfg of 3 sets both inversion and sound, 2 the sound alone.
        m_boInvert = (cfg & cCfgInvert) != 0;
        m_boSound = (cfg & cCfgSound) != 0;
        m_iSoundIndex = snd;
        // The limit passed is the largest int, for the duration is held in one.
        m_iSoundDuration = TimeBaseToMs(timeBase, timeMult, std::numeric_limits<int>::max(), &rec);
    }
    // The data point has to exist before it is given a value and subscribed to.
    boCreateDpt(QStringLiteral("Obj_Wert"), cFromBus, cDptWert, eDPT_Switch, false, false);
    // A new symbol is inactive, also an inverted one.
    SetDataPoint(cDptWert, m_boInvert, true);
    // The controller ignores the key, so the 1 carries no meaning there. The status line
    // subscribes to the same data point separately, with the child position as its key.
    subscribeToData(&m_controller, cDptWert, 1);
}

QLuStatusSymbolModel::~QLuStatusSymbolModel() = default;

QLuBasicModel* QLuStatusSymbolModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuStatusSymbolModel(pGetModelHandler(), config, channel);
}

QByteArray& QLuStatusSymbolModel::pBuildConfig(QLuConfigBuilder& builder, QByteArray& record, FunctionCode_t appId,
                                               GuiId_t guiId, IconId_t icon, u8_t cfg, u8_t snd, u8_t timeBase,
                                               u8_t timeMult)
{
    // Asked for first because the size stands in the record ahead of the block it describes.
    const u16_t devCfgSize = builder.u16GetDevCfgSize();
    QDataStream s(&record, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    s << appId << cfg << icon << snd << timeBase << timeMult << devCfgSize << guiId;
    // The whole device block its size announces (parent and position as zeros), and never
    // less than the creator's minimum: a record that passes only on older bytes behind it
    // would be another record's tail.
    const int end = qMax(cHeadSize + int(devCfgSize), int(GetConfigSize()));
    // Fills up with zeros to the larger of the two ends. A device block of 8 bytes asks for 10 + 8
    // = 18, and the configuration size takes over if it is greater. What has been written already
    // is never cut.
    while (int(s.device()->pos()) < end)
        s << u8_t(0);
    return record;
}

bool QLuStatusSymbolModel::boIsActive() const
{
    QVariant v;
    // Unequal means active: a value of true without inversion, or false with it. An unset value
    // would read as false and make an inverted symbol active, which is why the constructor writes
    // the invert flag as the first value.
    return getDataPointValue(cDptWert, v).toBool() != m_boInvert;
}

QVariant& QLuStatusSymbolModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enStatusSymbolKeyIcon:
        v = uint(m_statusIcon);
        break;
    case enStatusSymbolKeyInvert:
        v = m_boInvert;
        break;
    case enStatusSymbolKeySound:
        v = m_boSound;
        break;
    case enStatusSymbolKeySoundIndex:
        v = m_iSoundIndex;
        break;
    case enStatusSymbolKeySoundDuration:
        v = m_iSoundDuration;
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuStatusSymbolModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    doValue(key, v, sel);
    // A flag of false or an icon of 0 is still a valid QVariant, so only keys unknown to doValue
    // reach the base class.
    if (!v.isValid())
        QLuBasicModel::doValueChain(key, v, sel);
    return v;
}

const bool* QLuStatusSymbolModel::pGetFeatureTable() const
{
    // No feature is switched on; the array is static so that the returned pointer stays valid.
    static const bool s_aboFeatures[enFeatureCount] = {};
    return s_aboFeatures;
}
