#ifndef LUSTDLOCALMODEL_H
#define LUSTDLOCALMODEL_H

#include "mvc/basic/LuBasicModel.h"

// A model of the standard configuration whose own class the program does not have yet:
// it holds the place of the function in the menu tree (kind, AppId, GuiId, parent,
// position) so that the tree checks and the look-ups see the complete standard set.
class QLuStdLocalModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    QLuStdLocalModel(QObject* parent, enModelKind_t kind, FunctionCode_t appId, GuiId_t guiId, GuiId_t parentGuiId,
                     u8_t pos);

    enModelKind_t enGetModelKind() const override { return m_enKind; }
    const bool* pGetFeatureTable() const override { return m_aboFeatures; }

private:
    const enModelKind_t m_enKind;
    bool m_aboFeatures[enFeatureCount];
};

#endif
