/*
 * Implements the radio as a menu for on/off, station and volume over a model that takes the
 * station names and their count from its configuration record. The volume dialog is registered in
 * the controller's constructor, but the station list in doInit(), because its rows depend on the
 * model. A chosen station reaches the model as enKeySelection, is checked against the station
 * count and is then written to cDptSender. The controller is subscribed to the on/off and the
 * station point.
 */
#include "mvc/media/LuRadioMVC.h"

#include <QDataStream>
#include <QIODevice>

#include "mvc/handler/LuModelHandler.h"
#include "mvc/media/LuVolumeSubController.h"
#include "mvc/sub/LuSimpleListSubController.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

namespace {
using C = QLuMediaRadioController;

// Station i has the text key 1000 + i, so the third one has 1002. With six stations the keys up to
// 1005 are taken and must not be used otherwise in this model.
enum : int { cKeyStationName = 1000 };
enum : u8_t { cCfgStationShift = 4, cCfgStationMask = 0x07 };

// The station point has the write flag as well as the transmit flag, the volume point the transmit
// flag alone: the volume dialog sends control codes and does not read the point back.
const EMIB::DPTOperationFlags cToBus = EMIB::DPTOperationFlags(EMIB::eDptOpFlagTransmit);
const EMIB::DPTOperationFlags cFromAndToBus = EMIB::DPTOperationFlags(EMIB::eDptOpFlagWrite | EMIB::eDptOpFlagTransmit);

// As in the video menu, states and icons share their index, and the count in s_menu must match
// both.
const int s_aiStates[] = {C::enStateOnOff, C::enStateStation, C::enStateVolume};
const enPix_t s_aIcons[] = {enPixFocusOnOff, enPixFocusChooseStation, enPixFocusVolume};
// No media control dialog; the menu opens only while the radio is enabled.
const QLuMediaBoxController::sMenu_t s_menu = {s_aiStates,       s_aIcons, 3,    enPixFocusRadio, nullptr, nullptr,
                                               enKeyUpdateIcons, false,    false};
// readRecord() gets these names together with m_astrStations and cMaxStations, so both arrays need
// that length.
const char* const s_apszStationNames[QLuMediaRadioModel::cMaxStations] = {"Prog1", "Prog2", "Prog3",
                                                                          "Prog4", "Prog5", "Prog6"};
} // namespace

// --- controller ----------------------------------------------------------------------------

QLuMediaRadioController::QLuMediaRadioController(QObject* parent)
    : QLuMediaBoxController(parent, s_menu)
{
    registerSubController(
        enStateVolumeDialog,
        new QLuVolumeSubController(this, enStateVolume, QLuMediaRadioModel::cDptVolume, enKeyFunctionText));
}

QLuMediaRadioController::~QLuMediaRadioController() = default;

QLuMediaRadioModel* QLuMediaRadioController::pGetMediaRadioModel() const
{
    // The cast gives null without a model or with one of another class, so callers have to check
    // the result.
    return qobject_cast<QLuMediaRadioModel*>(pGetModel());
}

void QLuMediaRadioController::doInit()
{
    const QLuMediaRadioModel* pModel = pGetMediaRadioModel();
    auto* pList = new QLuRadioListSubController(this, enStateStation, enKeyFunctionText);
    // Without a model the loop does not run, and the list is registered with no rows. Otherwise it
    // gets one row per offered station, not one for each of the six names.
    for (int i = 0; pModel && i < pModel->u8GetStationCount(); ++i)
        pList->addElement(cKeyStationName + i, -1);
    registerSubController(enStateStationList, pList);
}

QString QLuMediaRadioController::strFunctionText() const
{
    switch (iGetState()) {
    case enStateEntry:
        return tr("Einstellen...", "Funktionstext Radio");
    case enStateOnOff:
        return boGetIsOn() ? tr("Aus", "Radio Ausschalten") : tr("Ein", "Radio Einschalten");
    case enStateStation:
    case enStateStationList:
        return tr("Sender wählen...", "Radio");
    // Besides the two volume states the default also covers any state not named above, so an
    // unexpected one shows the volume text.
    default:
        return tr("Lautstärke...", "Radio");
    }
}

// --- model ---------------------------------------------------------------------------------

QLuMediaRadioModel::QLuMediaRadioModel(QObject* parent, const QByteArray& config, u16_t channel)
    : QLuMediaBoxModel(parent, config, channel)
    , m_controller(nullptr)
{
    setController(&m_controller);
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    // All six names are requested here whatever the station count is, which is why strStation()
    // can return names beyond it.
    readRecord(rec, enAppId, config, channel, s_apszStationNames, m_astrStations, cMaxStations);
    createSwitchDataPoints();
    boCreateDpt(QStringLiteral("Obj_Sender"), cFromAndToBus, cDptSender, eDPT_u8_t, false, false);
    boCreateDpt(QStringLiteral("Obj_Volume"), cToBus, cDptVolume, eDPT_u8_t, false, false);
    SetDataPointFromFlags(u8GetCfg(), cDptFreigabe);
    subscribeToData(&m_controller, cDptEinAus, cDptEinAus);
    subscribeToData(&m_controller, cDptSender, cDptSender);
}

QLuMediaRadioModel::~QLuMediaRadioModel() = default;

QLuBasicModel* QLuMediaRadioModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuMediaRadioModel(pGetModelHandler(), config, channel);
}

// Each offset is a u16_t, so six stations add 2 * 6 = 12 bytes to cConfigSize.
size_t QLuMediaRadioModel::GetConfigSize()
{
    // The box's shortest record with the offsets of the six stations.
    return cConfigSize + 2 * cMaxStations;
}

QByteArray& QLuMediaRadioModel::pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId,
                                             GuiId_t gui, GuiId_t parentGui, u8_t pos, u8_t colorScheme,
                                             const QString& title, const QString& prog1, const QString& prog2,
                                             const QString& prog3, const QString& prog4, const QString& prog5,
                                             const QString& prog6, u8_t cfg)
{
    // Entry 0 belongs to the title and entries 1 to 6 to the stations. The offsets precede the
    // texts in the record, so they must be known before anything is written, and the texts have to
    // be passed here in the same order as to writeTxts().
    u16_t o[1 + cMaxStations] = {};
    builder.calcTxtOffsets(o[0], title, o[1], prog1, o[2], prog2, o[3], prog3, o[4], prog4, o[5], prog5, o[6], prog6);
    QDataStream s(&out, QIODevice::WriteOnly);
    // Numbers go out high byte first, so an offset of 0x0123 becomes the bytes 01 23. The sequence
    // of the stream operators below is the record's layout; moving one shifts all fields after it.
    s.setByteOrder(QDataStream::BigEndian);
    s << appId << colorScheme;
    for (u16_t offset : o)
        s << offset;
    s << cfg << builder.u16GetDevCfgSize() << gui << parentGui << pos;
    builder.writeTxts(s, title, prog1, prog2, prog3, prog4, prog5, prog6);
    return out;
}

u8_t QLuMediaRadioModel::u8GetStationCount() const
{
    // A cfg of 0x50 gives (0x50 >> 4) & 7 = 5 stations. The three bits can also hold 7, which is
    // cut to 6 so that doValue() cannot index past the end of m_astrStations.
    return qMin(u8_t((u8GetCfg() >> cCfgStationShift) & cCfgStationMask), u8_t(cMaxStations));
}

QString QLuMediaRadioModel::strStation(int i) const
{
    return i >= 0 && i < cMaxStations ? m_astrStations[i] : QString();
}

QVariant& QLuMediaRadioModel::doValue(int key, QVariant& v, Selector_t sel) const
{
    // With three stations the keys 1000 to 1002 are answered here, and just for the row text;
    // other selectors get v back as it came.
    if (key >= cKeyStationName && key < cKeyStationName + u8GetStationCount()) {
        if (sel == enKeyRowText)
            v = m_astrStations[key - cKeyStationName];
        return v;
    }
    // The selection is not stored separately: it is the current value of the station's data point.
    if (key == enKeySelection)
        getDataPointValue(cDptSender, v);
    return v;
}

bool QLuMediaRadioModel::doSetVal(int key, const QVariant& v, Selector_t)
{
    if (key != enKeySelection)
        return false;
    // A choice that fails the range check is not written, yet the key counts as handled, so the
    // base class does not get it.
    if (boChoiceInRange(v, u8GetStationCount()))
        SetAndWriteDataPoint(cDptSender, v, true, false);
    return true;
}

QVariant& QLuMediaRadioModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuMediaRadioModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuMediaBoxModel::doValueChain(key, v, sel);
}

bool QLuMediaRadioModel::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return QLuMediaRadioModel::doSetVal(key, v, sel) || QLuMediaBoxModel::doSetValChain(key, v, sel);
}
