#ifndef PLAINLOCALMODEL_H
#define PLAINLOCALMODEL_H

#include "mvc/basic/LuBasicModel.h"

// A plain local model of a given kind: it stands in the menu tree (kind, AppId, GuiId,
// parent, position) and nothing more. Lists hold children; it has no controller and never
// takes the focus, so the lists pass over it.
class PlainLocalModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    PlainLocalModel(QObject* parent, enModelKind_t kind, FunctionCode_t appId, GuiId_t guiId, GuiId_t parentGuiId,
                    u8_t pos);

    enModelKind_t enGetModelKind() const override { return m_enKind; }
    const bool* pGetFeatureTable() const override { return m_aboFeatures; }
    // The title of its row in a list: empty.
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;

private:
    const enModelKind_t m_enKind;
    bool m_aboFeatures[enFeatureCount];
};

#endif
