#ifndef LUMODELREGISTRY_H
#define LUMODELREGISTRY_H

#include <QList>
#include <QMap>

#include "mvc/basic/LuBasicModel.h"

// The registered models: in order of registration, by GuiId and by channel, with the
// look-ups over them. The local channel and the refused channel are never entered by
// channel. What may be registered, and the deleting of models, is the model handler's
// business: the registry neither refuses nor deletes a model.
class QLuModelRegistry
{
public:
    enum : u16_t { cChannelLocal = 999, cChannelRefused = 0xFFFF };

    // Enters the model in the list, under its GuiId and under its channel; the caller has
    // made sure that GuiId and channel are free.
    void add(QLuBasicModel* pModel);
    // Enters the model under a further channel unless another model holds it.
    void addChannel(LChannel_t channel, QLuBasicModel* pModel);
    // Removes the model from the list, its GuiId and its own channel; the entry of its
    // channel stays when it belongs to another model.
    void remove(QLuBasicModel* pModel);
    // Every channel entry of the model, so that no data point reaches it any more.
    void removeChannelEntries(const QLuBasicModel* pModel);
    void clear();

    // Null, with a record, when nothing is registered under the GuiId or channel.
    QLuBasicModel* pGetModelByGuiId(GuiId_t id) const;
    QLuBasicModel* pGetModelByChannel(LChannel_t channel) const;
    // The last registered model of that AppId or kind; a record when there are several.
    QLuBasicModel* pGetModelByFunctionCode(FunctionCode_t appId) const;
    QLuBasicModel* pGetModelByModelKind(QLuBasicModel::enModelKind_t kind) const;
    int iCountModelsByFunctionCode(FunctionCode_t appId) const;

    const QList<QLuBasicModel*>& models() const { return m_ModelList; }
    const QMap<LChannel_t, QLuBasicModel*>& channelMap() const { return m_Channel2ModelMap; }
    const QMap<GuiId_t, QLuBasicModel*>& guiIdMap() const { return m_GuiId2ModelMap; }

private:
    QMap<LChannel_t, QLuBasicModel*> m_Channel2ModelMap;
    QMap<GuiId_t, QLuBasicModel*> m_GuiId2ModelMap;
    QList<QLuBasicModel*> m_ModelList;
};

#endif
