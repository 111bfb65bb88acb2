/*
 * Derives the feature table of a standard menu model from its kind and parent, once in the
 * constructor; entries not set there stay false.
 */
#include "mvc/handler/LuStdLocalModel.h"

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
    // Lists hold children; the circle menu and the dummy list are never focused themselves.
    m_aboFeatures[enFeatureChilds] = boList;
    // A circle list gets children and the PIN code but no focus, a dummy list children only, and a
    // kind that is no list gets the focus alone.
    m_aboFeatures[enFeatureFocus] = kind != enModelKindCircleList && kind != enModelKindDummyList;
    m_aboFeatures[enFeatureParent] = parentGuiId != 0;
    m_aboFeatures[enFeaturePinCode] = boMenuList;
}
