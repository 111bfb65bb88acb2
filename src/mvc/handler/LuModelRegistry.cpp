/*
 * Holds plain pointers to the registered models in a list and two maps; GuiId and channel are
 * looked up directly, function code and kind by scanning the list. One model can stand under
 * several channels, since addChannel adds entries to the channel map alone. remove takes out only
 * the channel the model reports at that moment, so removeChannelEntries must clear the others
 * before such a model is deleted.
 */
#include "mvc/handler/LuModelRegistry.h"

#include "util/LuLog.h"

void QLuModelRegistry::add(QLuBasicModel* pModel)
{
    m_ModelList.append(pModel);
    m_GuiId2ModelMap.insert(pModel->GetGuiId(), pModel);
    const u16_t channel = pModel->u16GetChannel();
    // Inserting replaces an existing entry, so unlike addChannel this takes the channel over from
    // another model.
    if (channel != cChannelLocal && channel != cChannelRefused)
        m_Channel2ModelMap.insert(channel, pModel);
}

void QLuModelRegistry::addChannel(LChannel_t channel, QLuBasicModel* pModel)
{
    if (channel != cChannelLocal && channel != cChannelRefused && !m_Channel2ModelMap.contains(channel))
        m_Channel2ModelMap.insert(channel, pModel);
}

void QLuModelRegistry::remove(QLuBasicModel* pModel)
{
    // The model must still exist here, as both map keys are asked from it.
    const u16_t channel = pModel->u16GetChannel();
    if (m_Channel2ModelMap.value(channel, nullptr) == pModel)
        m_Channel2ModelMap.remove(channel);
    m_GuiId2ModelMap.remove(pModel->GetGuiId());
    m_ModelList.removeAll(pModel);
}

void QLuModelRegistry::removeChannelEntries(const QLuBasicModel* pModel)
{
    if (!pModel)
        return;
    // erase returns the entry after the removed one; incrementing the erased iterator would be
    // invalid.
    for (auto it = m_Channel2ModelMap.begin(); it != m_Channel2ModelMap.end();) {
        if (it.value() == pModel)
            it = m_Channel2ModelMap.erase(it);
        else
            ++it;
    }
}

void QLuModelRegistry::clear()
{
    m_ModelList.clear();
    m_GuiId2ModelMap.clear();
    m_Channel2ModelMap.clear();
}

QLuBasicModel* QLuModelRegistry::pGetModelByGuiId(GuiId_t id) const
{
    QLuBasicModel* pModel = m_GuiId2ModelMap.value(id, nullptr);
    if (!pModel)
        LU_LOG(enLogItemConfig, enLogModeError, QStringLiteral("ERROR: unknown GuiId %1").arg(id));
    return pModel;
}

QLuBasicModel* QLuModelRegistry::pGetModelByChannel(LChannel_t channel) const
{
    QLuBasicModel* pModel = m_Channel2ModelMap.value(channel, nullptr);
    if (!pModel)
        LU_LOG(enLogItemConfig, enLogModeError, QStringLiteral("ERROR: unknown channel %1").arg(channel));
    return pModel;
}

QLuBasicModel* QLuModelRegistry::pGetModelByFunctionCode(FunctionCode_t appId) const
{
    QLuBasicModel* pFound = nullptr;
    int count = 0;
    // The scan goes on after a hit: with two matches the later one is returned and the count of 2
    // is recorded. No match gives null without a record.
    for (QLuBasicModel* pModel : m_ModelList) {
        if (pModel->GetFunctionCode() == appId) {
            pFound = pModel;
            ++count;
        }
    }
    if (count > 1)
        LU_LOG(enLogItemConfig, enLogModeError,
               QStringLiteral("ERROR: More than one (%1) model with AppId 0x%2 found")
                   .arg(count)
                   .arg(appId, 4, 16, QLatin1Char('0')));
    return pFound;
}

QLuBasicModel* QLuModelRegistry::pGetModelByModelKind(QLuBasicModel::enModelKind_t kind) const
{
    QLuBasicModel* pFound = nullptr;
    int count = 0;
    for (QLuBasicModel* pModel : m_ModelList) {
        if (pModel->enGetModelKind() == kind) {
            pFound = pModel;
            ++count;
        }
    }
    if (count > 1)
        LU_LOG(enLogItemConfig, enLogModeError,
               QStringLiteral("ERROR: More than one (%1) model with ModelKind %2 found").arg(count).arg(int(kind)));
    return pFound;
}

// Writes no record, whatever the count; 0 when no model matches.
int QLuModelRegistry::iCountModelsByFunctionCode(FunctionCode_t appId) const
{
    int count = 0;
    for (const QLuBasicModel* pModel : m_ModelList) {
        if (pModel->GetFunctionCode() == appId)
            ++count;
    }
    return count;
}
