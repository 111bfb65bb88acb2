/*
 * Sends one configured value when the knob is released and supplies the texts and icons of its
 * list entry. The model's constructor reads a big-endian record and creates two data points, one
 * for the enable state and one for the value. A knob release travels from the controller to
 * sendScene, which writes the value if the model is enabled. pBuildConfig writes the record in the
 * order the constructor reads it, so both have to change together.
 */
#include "mvc/wert/LuWertSzene.h"

#include <QDataStream>
#include <QIODevice>

#include "mvc/dimm/LuKnobEvents.h"
#include "mvc/handler/LuModelHandler.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
// cConfigSize is both the size reported by GetConfigSize and the part subtracted when text offsets
// are bounded, so it has to follow a change of the record layout.
enum : int { cTextMax = 160, cConfigSize = 27 };
enum : eDptIndex_t { cDptFreigabe = 1, cDptWert = 2 };
enum : u8_t { cCfgFreigabeMask = 0x07, cCfgStatusIcon = 0x08 };

const EMIB::DPTOperationFlags cFromBus = EMIB::DPTOperationFlags(1);
const EMIB::DPTOperationFlags cToBus = EMIB::DPTOperationFlags(2);
}

// --- controller ----------------------------------------------------------------------------

QLuWertSzeneController::QLuWertSzeneController(QObject* parent)
    : QLuWertFocusController(parent)
{ }

QLuWertSzeneModel* QLuWertSzeneController::pGetWertSzeneModel() const
{
    return qobject_cast<QLuWertSzeneModel*>(pGetModel());
}

// A release counts as handled even if the model is not enabled and sendScene writes nothing.
bool QLuWertSzeneController::doCustomLuEvent(QLuEvent* pEvent)
{
    if (!boIsReleaseKnob(pEvent))
        return QLuBasicController::doCustomLuEvent(pEvent);
    // Null if the attached model is of another class; the controller must be paired with a
    // QLuWertSzeneModel.
    QLuWertSzeneModel* pModel = pGetWertSzeneModel();
    Q_ASSERT(pModel);
    pModel->sendScene();
    return true;
}

// --- model ---------------------------------------------------------------------------------

QLuWertSzeneModel::QLuWertSzeneModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel)
    : QLuListElementModel(parent, config, channel)
    , m_functionCode(enAppId)
    , m_guiId(0)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_controller(nullptr)
    , m_enColorScheme(enColorSchemeNeutral)
    , m_funcIcon(0)
    , m_equalIcon(0)
    , m_unequalIcon(0)
    , m_u8Cfg(0)
{
    setController(&m_controller);
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    // A modifiable copy is needed because the front of the record is cut off further down, and
    // config is const.
    QByteArray copy = config;
    QDataStream s(copy);
    s.setByteOrder(QDataStream::BigEndian);
    // The offset limit is the record size less the fixed part: 100 bytes give 73. A record shorter
    // than 27 bytes gives 0 instead of a negative number, and the upper bound keeps the cast to
    // u16_t from wrapping.
    const u16_t maxOffset = u16_t(qBound(0, int(copy.size()) - int(cConfigSize), 0xFFFF));
    u16_t oTitle = 0xFFFF;
    u16_t oFunc = 0xFFFF;
    // The stream carries no field markers, so a read that is added, dropped or moved shifts the
    // meaning of what follows.
    CfgGetAppId(rec, __LINE__, nullptr, s, m_functionCode, enAppId);
    CfgGetColorScheme(rec, __LINE__, nullptr, s, m_enColorScheme);
    CfgGetPix(rec, __LINE__, "Func", s, m_funcIcon);
    CfgGetPix(rec, __LINE__, "Equal", s, m_equalIcon);
    CfgGetPix(rec, __LINE__, "Unequal", s, m_unequalIcon);
    CfgGetOffset(rec, __LINE__, "Title", s, oTitle, maxOffset);
    CfgGetOffset(rec, __LINE__, "Func", s, oFunc, maxOffset);
    CfgGetU8(rec, __LINE__, "Cfg", s, m_u8Cfg);
    // One byte holds three settings. With 0x5A the type is 5, the status icon bit 0x08 is set and
    // the enable mode in the low three bits is 2. The type must be known before the value is read,
    // as the next call needs it.
    const DPTTyp_t typ = DPTTyp_t(m_u8Cfg >> 4);
    CfgGetDptValueI32(rec, __LINE__, "m_vValue", s, m_vValue, typ);
    int endPos = 0;
    u16_t devCfgSize = 0;
    CfgGetDevCfg(rec, __LINE__, s, endPos, devCfgSize, m_guiId, m_parentGuiId, m_u8GuiPos, channel);
    // Drops the bytes up to endPos, so the text offsets count from there and not from the start of
    // the record. The qMin keeps the count within the array.
    copy.remove(0, qMin(endPos, int(copy.size())));
    CfgGetTxt(rec, __LINE__, "Title", copy, oTitle, m_strTitle, cTextMax);
    CfgGetTxt(rec, __LINE__, "Func", copy, oFunc, m_strFunc, cTextMax);

    boCreateDpt(QStringLiteral("Obj_Freigabe"), cFromBus, cDptFreigabe, eDPT_Switch, false, false);
    // The type comes from the record, and the point's name contains the type's name, so the name
    // differs between configurations.
    boCreateDpt(QStringLiteral("Obj_Wert-%1").arg(DPTTypToName(typ)), cToBus, cDptWert, typ,
                MakeDPTFlags(eDPT_u8_t, eDPT_u16_t, eDPT_u32_t, eDPT_i8_t, eDPT_i16_t, eDPT_i32_t, eDPT_Switch,
                             eDPT_Scaling, eDPT_Scene_Control, eDPT_KNX_Float, eDPT_Float),
                false, false);
    // Setting up the enable point and subscribing the controller to it come after boCreateDpt has
    // created it.
    SetDataPointFromFlags(m_u8Cfg, cDptFreigabe);
    subscribeToData(&m_controller, cDptFreigabe, cDptFreigabe);
}

QLuWertSzeneModel::~QLuWertSzeneModel() = default;

size_t QLuWertSzeneModel::GetConfigSize()
{
    return cConfigSize;
}

QLuBasicModel* QLuWertSzeneModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuWertSzeneModel(pGetModelHandler(), config, channel);
}

QByteArray& QLuWertSzeneModel::pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId,
                                            GuiId_t gui, GuiId_t parentGui, u8_t guiPos, enColorScheme_t colour,
                                            u16_t funcIcon, u16_t equalIcon, u16_t unequalIcon, const QString& title,
                                            const QString& func, u8_t cfg, i32_t value)
{
    u16_t oTitle = 0;
    u16_t oFunc = 0;
    // Offsets are worked out first because they precede the texts in the record; title and
    // function text keep the same order here and in writeTxts.
    builder.calcTxtOffsets(oTitle, title, oFunc, func);
    out.clear();
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    // QDataStream writes an integer at the width of its type, so the casts and parameter types fix
    // the layout. The value takes four bytes whatever type cfg selects.
    s << appId << u8_t(colour) << funcIcon << equalIcon << unequalIcon << oTitle << oFunc << cfg << value;
    s << builder.u16GetDevCfgSize() << gui << parentGui << guiPos;
    builder.writeTxts(s, title, func);
    return out;
}

void QLuWertSzeneModel::sendScene()
{
    if (boIstFreigegeben())
        SetAndWriteDataPoint(cDptWert, QVariant(m_vValue), true, false);
}

QVariant& QLuWertSzeneModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeyTitle:
    case enKeyName:
        v = m_strTitle;
        break;
    case enKeyFunctionTxt:
        v = m_strFunc;
        break;
    case enKeyFunctionIcon:
        v = QVariant::fromValue(ushort(m_funcIcon));
        break;
    case enKeyStatusIcon:
        // Compares the data point's present value with the configured one: with 5 configured, a
        // current 5 shows the equal icon and a 7 the unequal one.
        if (m_u8Cfg & cCfgStatusIcon) {
            QVariant cur;
            v = QVariant::fromValue(ushort(getDataPointValue(cDptWert, cur) == m_vValue ? m_equalIcon : m_unequalIcon));
        } else {
            // Zero is still a valid QVariant, so doValueChain stops here and does not ask the base
            // class for an icon.
            v = 0;
        }
        break;
    case enKeyStatusIconAttr:
        v = 0;
        break;
    // An unknown key leaves v as it was, which is how doValueChain notices that there was no
    // answer.
    default:
        break;
    }
    return v;
}

QVariant& QLuWertSzeneModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The qualified call skips virtual dispatch, so an override in a subclass is not used. Pass v
    // in invalid: a value left over from earlier would be taken as the answer to an unknown key.
    QLuWertSzeneModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListElementModel::doValueChain(key, v, sel);
}

u8_t QLuWertSzeneModel::u8GetFreigabeMode() const
{
    return m_u8Cfg & cCfgFreigabeMask;
}

u8_t QLuWertSzeneModel::u8GetColorScheme() const
{
    return u8_t(m_enColorScheme);
}
