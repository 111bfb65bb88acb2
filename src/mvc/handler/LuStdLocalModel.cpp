#include "mvc/handler/LuStdLocalModel.h"

#include "util/LuValueKeys.h"

QLuStdLocalModel::QLuStdLocalModel(QObject* parent, enModelKind_t kind, FunctionCode_t appId, GuiId_t guiId,
                                   GuiId_t parentGuiId, u8_t pos)
    : QLuBasicLocalModel(parent, guiId, parentGuiId, pos)
    , m_enKind(kind)
    , m_aboFeatures{}
{
    m_functionCode = appId;
    const bool boMenuList =
        kind == enModelKindCircleList || kind == enModelKindGenericList || kind == enModelKindZoomedList;
    const bool boList = boMenuList || kind == enModelKindDummyList;
    // Lists hold children. Without a controller the model would swallow every key that reaches
    // it: it never takes the focus, and the lists pass over it.
    m_aboFeatures[enFeatureChilds] = boList;
    m_aboFeatures[enFeatureFocus] = false;
    m_aboFeatures[enFeatureParent] = parentGuiId != 0;
    m_aboFeatures[enFeaturePinCode] = boMenuList;
}

QVariant& QLuStdLocalModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    if (key == enKeyTitle)
        return v = QString();
    return QLuBasicLocalModel::doValueChain(key, v, sel);
}
