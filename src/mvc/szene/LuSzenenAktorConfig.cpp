// The light-scene actuator's configuration record: its reader, the send delay, the data
// points, the group list with its entries, and the writer for built-in configurations.
#include <QDataStream>
#include <QIODevice>

#include "ipc/dpt/LuDPTAutoConfirm.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/list/LuListMenuModel.h"
#include "mvc/szene/LuAktorMVC.h"
#include "mvc/szene/LuSzenenAktorMVC.h"
#include "util/LuBasicTypes.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {

enum : int { cTextMax = 160, cSendDelayLimitMs = 2147483647, cGroupListTitleKey = 25012 };
enum : u8_t { cMaxSceneNumber = 63 };

} // namespace

QLuBasicModel* QLuSzenenAktorModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuSzenenAktorModel(pGetModelHandler(), config, channel);
}

// The fixed part and a text block of at least one terminator.
size_t QLuSzenenAktorModel::GetConfigSize()
{
    return cRecordSize;
}

DPTTyp_t QLuSzenenAktorModel::GetDptTyp(u8_t groupType)
{
    switch (groupType) {
    case 0:
    case 1:
        return eDPT_Switch;
    case 2:
    case 3:
        return eDPT_u8_t;
    case 4:
        return eDPT_u16_t;
    case 5:
    case 6:
        return eDPT_KNX_Float;
    default:
        return eDPT_ListEnd;
    }
}

QByteArray& QLuSzenenAktorModel::pBuildConfig(
    QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos,
    const QStringList& sceneTexts, const QStringList& groupTitles, u8_t tmrBasis, u8_t tmrFaktor, u8_t scenes,
    u8_t groups, const u8_t groupTypes[cMaxGroups], u8_t config0, const u8_t cfgSzHigh[cMaxScenes],
    const u8_t cfgSzLow[cMaxScenes], const u8_t sceneNumbers[cMaxScenes], const u16_t values[cMaxScenes][cMaxGroups])
{
    QLuLogger rec(LU_POS, enLogItemConfig, enLogModeVerbose);
    rec.addText(QStringLiteral("QLuSzenenAktorModel::pBuildConfig"));
    // Always ten of each: the record has room for ten, whatever the counts.
    QStringList texts;
    for (int i = 0; i < cMaxScenes; ++i)
        texts.append(sceneTexts.value(i));
    for (int i = 0; i < cMaxGroups; ++i)
        texts.append(groupTitles.value(i));
    QList<u16_t> offsets;
    builder.calcTxtOffsetList(offsets, texts);
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    s << u16_t(appId);
    for (u16_t offset : std::as_const(offsets))
        s << offset;
    s << tmrBasis << tmrFaktor << scenes << groups;
    for (int g = 0; g < cMaxGroups; ++g)
        s << groupTypes[g];
    s << config0;
    for (int sc = 0; sc < cMaxScenes; ++sc) {
        s << sceneNumbers[sc] << cfgSzHigh[sc] << cfgSzLow[sc];
        for (int g = 0; g < cMaxGroups; ++g)
            s << values[sc][g];
    }
    s << builder.u16GetDevCfgSize() << guiId << parentGuiId << pos;
    builder.writeTxtListLog(rec, s, texts);
    rec.addHexDump("Cfg=", reinterpret_cast<const u8_t*>(out.constData()), int(s.device()->pos()), ' ');
    return out;
}

bool QLuSzenenAktorModel::initConfig(const QByteArray& config, u16_t channel)
{
    CheckChannelChange(channel);
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    QByteArray copy = config;
    QDataStream s(copy);
    s.setByteOrder(QDataStream::BigEndian);
    CfgGetAppId(rec, __LINE__, nullptr, s, m_functionCode, enAppId);
    const u16_t maxOffset = u16_t(qBound(0, int(copy.size()) - int(cRecordSize), 0xFFFF));
    u16_t sceneTextOffsets[cMaxScenes] = {};
    u16_t groupTitleOffsets[cMaxGroups] = {};
    for (u16_t& offset : sceneTextOffsets)
        CfgGetOffset(rec, __LINE__, "offsetSzeneText", s, offset, maxOffset);
    for (u16_t& offset : groupTitleOffsets)
        CfgGetOffset(rec, __LINE__, "offsetActuatorGroupTitle", s, offset, maxOffset);

    CfgGetU8(rec, __LINE__, "ucTmrBasis", s, m_ucTmrBasis);
    CfgGetU8(rec, __LINE__, "ucTmrFaktor", s, m_ucTmrFaktor);
    // In 64 bits and bounded to what a timer takes: a large delay must not turn negative and
    // leave a scene playing for ever.
    m_u32SendDelay = u32_t(TimeBaseToMs(m_ucTmrBasis, m_ucTmrFaktor, cSendDelayLimitMs, &rec));

    // There is room for ten of each; a larger count is reported and works as ten.
    CfgGetU8Checked(rec, __LINE__, "ucNumberOfScenes", s, m_ucNumberOfScenes, cMaxScenes, enCfgCheckLessEqual);
    CfgGetU8Checked(rec, __LINE__, "ucNumberOfActorGroups", s, m_ucNumberOfActorGroups, cMaxGroups,
                    enCfgCheckLessEqual);
    m_ucNumberOfScenes = qMin<u8_t>(m_ucNumberOfScenes, cMaxScenes);
    m_ucNumberOfActorGroups = qMin<u8_t>(m_ucNumberOfActorGroups, cMaxGroups);

    for (u8_t& type : m_PersistentConfig.m_ucaConfigAktorGruppe) {
        CfgGetU8(rec, __LINE__, "ucConfigAktorGruppe", s, type);
        if (type >= cGroupTypeNone) {
            LU_LOG(enLogItemModel, enLogModeError,
                   QStringLiteral("Szenenaktor: Typ (%1) der Aktorgruppe Falsch").arg(type));
            type = 0;
        }
    }
    CfgGetU8(rec, __LINE__, "ucConfig0", s, m_ucConfig0);
    for (sLightsceneMemory_t& scene : m_PersistentConfig.sLightsceneMemory) {
        CfgGetU8Checked(rec, __LINE__, "SzNo", s, scene.m_ucSzenenNummer, cMaxSceneNumber, enCfgCheckLessEqual);
        CfgGetU16(rec, __LINE__, "CfgSz", s, scene.m_usConfigSzene);
        for (u16_t& value : scene.m_usWertMemoObj)
            CfgGetU16(rec, __LINE__, "WertObj", s, value);
    }

    int endPos = 0;
    u16_t devCfgSize = 0;
    CfgGetDevCfg(rec, __LINE__, s, endPos, devCfgSize, m_guiId, m_parentGuiId, m_u8GuiPos, channel);
    copy.remove(0, qMin(endPos, int(copy.size())));
    m_u8GuiPos = u8_t(m_u8GuiPos + 2);
    m_SceneTexts.clear();
    m_GroupTitles.clear();
    for (u16_t offset : sceneTextOffsets) {
        QString text;
        CfgGetTxt(rec, __LINE__, "SzTxt", copy, offset, text, cTextMax);
        m_SceneTexts.append(text);
    }
    for (u16_t offset : groupTitleOffsets) {
        QString text;
        CfgGetTxt(rec, __LINE__, "ActorGrpTitle", copy, offset, text, cTextMax);
        m_GroupTitles.append(text);
    }

    // The scene call and the memo objects tell every telegram, also one that repeats the value:
    // the same scene may be called twice in a row, and an actuator's answer to a read request
    // counts even when it equals the value taken before.
    boCreateDpt(QStringLiteral("Obj_Szenenaufruf"), EMIB::DPTOperationFlags(1), cDptSceneCall, eDPT_u8_t, true, false);
    subscribeToData(&m_Controller, cDptSceneCall, cDptSceneCall);
    for (u8_t sc = 0; sc < m_ucNumberOfScenes; ++sc) {
        boCreateDpt(QStringLiteral("Obj_FreigabeSzene%1").arg(sc + 1), EMIB::DPTOperationFlags(3), enableDpt(sc),
                    eDPT_Switch, false, false);
        subscribeToData(&m_Controller, enableDpt(sc), enableDpt(sc));
    }
    for (u8_t g = 0; g < m_ucNumberOfActorGroups; ++g) {
        const eDptIndex_t index = memoDpt(g);
        boCreateDpt(QStringLiteral("Obj_MemoObjekt%1").arg(g + 1), EMIB::DPTOperationFlags(3), index,
                    GetDptTyp(u8GetAktorGruppenTyp(g)), true, true);
        subscribeToData(&m_Controller, index, index);
        if (auto* pConfirm = qobject_cast<DPT_AutoConfirm*>(pGetDataPoint(index)))
            connect(this, &QLuSzenenAktorModel::sigRotateStop, pConfirm, &DPT_AutoConfirm::slotAutoConfirmDelayOver);
    }
    m_boConfigured = true;
    return true;
}

// Only an accepted actuator gets its groups: the handler deletes a refused one (a GuiId or
// channel already used) before this, and groups it had registered would stay behind pointing
// at it and break the whole menu tree.
void QLuSzenenAktorModel::doInit()
{
    QLuModelHandler* pHandler = pGetModelHandler();
    if (!pHandler || !m_boConfigured || m_pGroupList)
        return;
    auto* pList = new QLuListMenuModel(pHandler, pHandler->u16GetNextLocalGuiId(), m_guiId, 0, QString(), 0, 0, false,
                                       QLuListMenuModel::enListTypeZoomed, enColorSchemeNeutral);
    pList->setVal(enKeyTitleKey, cGroupListTitleKey, cNoSelector, true);
    if (!pHandler->boRegisterLocalModel(pList)) {
        delete pList;
        return;
    }
    m_pGroupList = pList;
    for (u8_t g = 0; g < m_ucNumberOfActorGroups; ++g) {
        auto* pAktor = new QLuAktorModel(pHandler, pHandler->u16GetNextLocalGuiId(), pList->GetGuiId(), g, this,
                                         m_GroupTitles.value(g), u8GetAktorGruppenTyp(g), g);
        if (!pHandler->boRegisterLocalModel(pAktor)) {
            delete pAktor;
            continue;
        }
        m_AktorModels.append(pAktor);
        subscribeToData(pAktor->pGetController(), memoDpt(g), memoDpt(g));
    }
}
