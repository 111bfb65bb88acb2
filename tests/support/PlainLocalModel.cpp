/*
 * Fills the feature table once from the model kind and the parent's id, then leaves all values but
 * the title to the base model.
 */
#include "support/PlainLocalModel.h"

#include "util/LuValueKeys.h"

PlainLocalModel::PlainLocalModel(QObject* parent, enModelKind_t kind, FunctionCode_t appId, GuiId_t guiId,
                                 GuiId_t parentGuiId, u8_t pos)
    : QLuBasicLocalModel(parent, guiId, parentGuiId, pos)
    , m_enKind(kind)
    , m_aboFeatures{}
{
    m_functionCode = appId;
    // These three kinds get both children and the PIN code feature; a dummy list gets children
    // only. Features not set here stay false from the initialiser.
    const bool boMenuList =
        kind == enModelKindCircleList || kind == enModelKindGenericList || kind == enModelKindZoomedList;
    m_aboFeatures[enFeatureChilds] = boMenuList || kind == enModelKindDummyList;
    // Without a controller it would swallow every key that reaches it.
    m_aboFeatures[enFeatureFocus] = false;
    m_aboFeatures[enFeatureParent] = parentGuiId != 0;
    m_aboFeatures[enFeaturePinCode] = boMenuList;
}

QVariant& PlainLocalModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // Answered here so that the base class is not asked for a title.
    if (key == enKeyTitle)
        return v = QString();
    return QLuBasicLocalModel::doValueChain(key, v, sel);
}
