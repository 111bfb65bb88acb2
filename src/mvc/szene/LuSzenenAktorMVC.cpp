/*
 * Answers questions about the scenes from one persistent record and changes that record for the
 * user. The queries check scene and group against the configured counts or the array size, so an
 * index outside yields a neutral value. The setters change the record in memory and then call
 * writePersistentBlock, which passes the model to the handler; setSceneAktorValue also sends on
 * the bus. PrepareAktorGroupsForScene copies one scene out to the group entries and has to run
 * again before they show another.
 */
#include "mvc/szene/LuSzenenAktorMVC.h"

#include <cmath>

#include "ipc/value/LuDPTCodec.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/szene/LuAktorMVC.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {

// The second value must equal the controller's state for the group list, or doValue stops giving
// the scene's text as the title there.
enum : int { cKeyConfigIncomplete = enKeyOperationMode, cStateEditGroups = 8 };

// The membership bit of a group in a scene's configuration word.
u16_t u16GroupBit(u8_t group)
{
    // Bits 8 to 11 hold the scene's flags, so index 7 gives 0x0080 but index 8 jumps to 0x4000 and
    // 9 to 0x8000. An index of 10 would shift out of the word and give 0; callers check the group
    // count first.
    return group < 8 ? u16_t(1u << group) : u16_t(1u << (14 + group - 8));
}

} // namespace

QLuSzenenAktorModel::QLuSzenenAktorModel(QObject* parent, const QByteArray& config, u16_t channel)
    : QLuListElementModel(parent, config, channel)
    , m_functionCode(enAppId)
    , m_guiId(0)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_Controller(nullptr)
    , m_boConfigured(false)
    , m_ucTmrBasis(0)
    , m_ucTmrFaktor(0)
    , m_ucNumberOfScenes(0)
    , m_ucNumberOfActorGroups(0)
    , m_ucConfig0(0)
    , m_u32SendDelay(0)
    , m_pGroupList(nullptr)
{
    // Before the record: reading it subscribes the controller to every data point.
    setController(&m_Controller);
    initConfig(config, channel);
}

QLuSzenenAktorModel::~QLuSzenenAktorModel() = default;

const bool* QLuSzenenAktorModel::pGetFeatureTable() const
{
    static const bool s_aboFeatures[enFeatureCount] = {true, false, true, true, false, false, true, false};
    return s_aboFeatures;
}

QLuBasicModel::enModelKind_t QLuSzenenAktorModel::enGetModelKind() const
{
    return enModelKindListElement;
}

u8_t QLuSzenenAktorModel::u8GetFreigabeMode() const
{
    return 0;
}

u8_t QLuSzenenAktorModel::u8GetAktorGruppenTyp(u8_t group) const
{
    if (group >= m_ucNumberOfActorGroups)
        return cGroupTypeNone;
    const u8_t type = m_PersistentConfig.m_ucaConfigAktorGruppe[group] & 0x0F;
    // Values from 7 up read as type 0: 0x25 gives 5, 0x19 gives 0. The range check above is thus
    // the only source of cGroupTypeNone.
    return type >= cGroupTypeNone ? 0 : type;
}

u8_t QLuSzenenAktorModel::u8GetConfigAktorGruppe(u8_t group) const
{
    return group < m_ucNumberOfActorGroups ? m_PersistentConfig.m_ucaConfigAktorGruppe[group] : 0;
}

QString QLuSzenenAktorModel::strGetSceneText(u8_t scene) const
{
    return m_SceneTexts.value(scene);
}

QString QLuSzenenAktorModel::strGetGroupTitle(u8_t group) const
{
    return m_GroupTitles.value(group);
}

bool QLuSzenenAktorModel::boSceneBit(u8_t scene, u16_t mask) const
{
    // Bounded by the array, not by the configured count; a caller that needs the count checks it
    // itself.
    return scene < cMaxScenes && (m_PersistentConfig.sLightsceneMemory[scene].m_usConfigSzene & mask) != 0;
}

bool QLuSzenenAktorModel::boIsSceneActive(u8_t scene) const
{
    return boSceneBit(scene, cCfgSzActive);
}

bool QLuSzenenAktorModel::boIsSceneRecordable(u8_t scene) const
{
    return boSceneBit(scene, cCfgSzRecordable);
}

bool QLuSzenenAktorModel::boIsSceneGroupListEnabled(u8_t scene) const
{
    return boSceneBit(scene, cCfgSzGroupListEnabled);
}

bool QLuSzenenAktorModel::boIsAktorInScene(u8_t scene, u8_t group) const
{
    return scene < m_ucNumberOfScenes && group < m_ucNumberOfActorGroups && boSceneBit(scene, u16GroupBit(group));
}

void QLuSzenenAktorModel::setAktorInScene(u8_t scene, u8_t group, bool boIn)
{
    if (scene >= m_ucNumberOfScenes || group >= m_ucNumberOfActorGroups)
        return;
    u16_t& word = m_PersistentConfig.sLightsceneMemory[scene].m_usConfigSzene;
    // Only the group's own bit changes: taking group 1 out of 0x0103 leaves 0x0101, with the
    // active flag kept. The operators work on int, hence the casts back.
    word = boIn ? u16_t(word | u16GroupBit(group)) : u16_t(word & ~u16GroupBit(group));
    writePersistentBlock();
}

// Stores the flag without sending it; the controller's doSetVal sends on the enable object after
// this call.
void QLuSzenenAktorModel::setSceneActive(u8_t scene, bool boActive)
{
    if (scene < m_ucNumberOfScenes) {
        u16_t& word = m_PersistentConfig.sLightsceneMemory[scene].m_usConfigSzene;
        word = boActive ? u16_t(word | cCfgSzActive) : u16_t(word & ~cCfgSzActive);
    }
    writePersistentBlock();
}

QVariant QLuSzenenAktorModel::vGetSceneAktorValue(u8_t scene, u8_t group) const
{
    if (scene >= m_ucNumberOfScenes || group >= m_ucNumberOfActorGroups)
        return QVariant();
    const u16_t raw = m_PersistentConfig.sLightsceneMemory[scene].m_usWertMemoObj[group];
    switch (u8GetAktorGruppenTyp(group)) {
    case 0:
    case 1:
        return QVariant(raw != 0);
    case 2:
    case 3:
    case 4:
        return QVariant(uint(raw));
    case 5:
    case 6:
        return QVariant(decodeKnxFloat(raw));
    default:
        return QVariant(uint(0));
    }
}

u16_t QLuSzenenAktorModel::u16StoredForm(u8_t group, const QVariant& value) const
{
    // Type 1 takes the numeric path below, where true converts to 1.0 and is kept as 1.
    const u8_t type = u8GetAktorGruppenTyp(group);
    if (type == 0)
        return value.toBool() ? 1 : 0;
    if (type == 5 || type == 6)
        return knxFloatFromDouble(value.toDouble());
    // Halves round up; the memo object's width decides what is kept.
    const double rounded = std::floor(value.toDouble() + 0.5);
    // Clamped before the cast, which is undefined for a double out of range: -3 is kept as 0,
    // 70000 as 65535.
    return u16_t(qBound(0.0, rounded, 65535.0));
}

void QLuSzenenAktorModel::setSceneAktorValue(quint8 scene, quint8 group, const QVariant& value)
{
    if (scene >= m_ucNumberOfScenes)
        return;
    if (group < m_ucNumberOfActorGroups) {
        m_PersistentConfig.sLightsceneMemory[scene].m_usWertMemoObj[group] = u16StoredForm(group, value);
        // Sends the value read back from the record, so the bus gets the stored form: 2.5 for a
        // type 2 group goes out as 3.
        SetAndWriteDataPoint(memoDpt(group), vGetSceneAktorValue(scene, group), false, false);
    }
    writePersistentBlock();
}

void QLuSzenenAktorModel::PrepareAktorGroupsForScene(quint8 scene)
{
    for (QLuAktorModel* pAktor : std::as_const(m_AktorModels)) {
        const u8_t group = pAktor->u8GetIndex();
        pAktor->setWert(vGetSceneAktorValue(scene, group));
        pAktor->setSzenenIndex(scene);
        pAktor->setAktiv(boIsAktorInScene(scene, group));
        pAktor->resetControllerState();
    }
}

void QLuSzenenAktorModel::writePersistentBlock()
{
    if (QLuModelHandler* pHandler = pGetModelHandler())
        pHandler->writePersistentSettings(this);
}

QVariant& QLuSzenenAktorModel::doValue(int key, QVariant& v, Selector_t sel) const
{
    Q_UNUSED(sel)
    switch (key) {
    case cKeyConfigIncomplete:
        v = m_boConfigured ? 0 : 1;
        break;
    case enKeyFocusPos:
        v = 0;
        break;
    case enKeyTitle:
        if (m_Controller.iMenuState() == cStateEditGroups)
            v = strGetSceneText(m_Controller.u8SelectedScene());
        else
            v = tr("Szenenaktor");
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuSzenenAktorModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The qualified call stays in this class even if doValue is overridden further down. A still
    // invalid v means unanswered, so callers must pass v in invalid or the base class is not
    // asked.
    QLuSzenenAktorModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListElementModel::doValueChain(key, v, sel);
}

void QLuSzenenAktorModel::doPreRun()
{
    if (!m_boConfigured)
        return;
    // Only scenes flagged for it report their active state at start; scene 3, for example, on data
    // point 8.
    for (u8_t sc = 0; sc < m_ucNumberOfScenes; ++sc)
        if (boSceneBit(sc, cCfgSzSendAtStart))
            SetAndWriteDataPoint(enableDpt(sc), boIsSceneActive(sc), false, false);
}
