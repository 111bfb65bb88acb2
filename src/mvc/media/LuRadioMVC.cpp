#include "mvc/media/LuRadioMVC.h"

#include <QDataStream>
#include <QIODevice>

#include "core/LuMvcServices.h"
#include "mvc/basic/LuMvcProtocol.h"
#include "mvc/dimm/LuKnobEvents.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/media/LuVolumeSubController.h"
#include "mvc/sub/LuSimpleListSubController.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

namespace {
// 20 bytes up to the device block, a device block of 5 and one text terminator.
enum : int { cConfigSize = 27 };
enum : int { cKeyStationName = 1000, cKeyTitle701 = 701 };
enum : int { cMenuEntries = 3, cIconSizeSelected = 56, cIconSizeOther = 42 };
enum : u8_t { cCfgFreigabeMask = 0x07, cCfgStationShift = 4, cCfgStationMask = 0x07 };

const EMIB::DPTOperationFlags cFromBus = EMIB::DPTOperationFlags(1);
const EMIB::DPTOperationFlags cFromAndToBus = EMIB::DPTOperationFlags(3);
const EMIB::DPTOperationFlags cToBus = EMIB::DPTOperationFlags(2);

// The open menu's entries: icon and the state that selects the entry.
const struct
{
    enPix_t icon;
    int state;
} s_aMenu[cMenuEntries] = {{enPixFocusOnOff, QLuMediaRadioController::enStateOnOff},
                           {enPixFocusChooseStation, QLuMediaRadioController::enStateStation},
                           {enPixFocusVolume, QLuMediaRadioController::enStateVolume}};
} // namespace

// --- controller ----------------------------------------------------------------------------

QLuMediaRadioController::QLuMediaRadioController(QObject* parent)
    : QLuListElementController(parent)
    , m_iState(enStateEntry)
    , m_boIsOn(false)
{
    registerSubController(
        enStateVolumeDialog,
        new QLuVolumeSubController(this, enStateVolume, QLuMediaRadioModel::cDptVolume, enKeyFunctionText));
}

QLuMediaRadioController::~QLuMediaRadioController() = default;

QLuMediaRadioModel* QLuMediaRadioController::pGetMediaRadioModel() const
{
    return qobject_cast<QLuMediaRadioModel*>(pGetModel());
}

void QLuMediaRadioController::doInit()
{
    const QLuMediaRadioModel* pModel = pGetMediaRadioModel();
    auto* pList = new QLuRadioListSubController(this, enStateStation, enKeyFunctionText);
    for (int i = 0; pModel && i < pModel->u8GetStationCount(); ++i)
        pList->addElement(cKeyStationName + i, -1);
    registerSubController(enStateStationList, pList);
}

bool QLuMediaRadioController::boOnOffValue() const
{
    QLuBasicModel* pModel = pGetModel();
    QVariant v;
    return pModel && pModel->value(enKeyDataPointValue, v, QLuMediaRadioModel::cDptEinAus, true).toBool();
}

bool QLuMediaRadioController::boTopLevel() const
{
    QLuBasicModel* pModel = pGetModel();
    return pModel && pModel->boIsTopLevel();
}

void QLuMediaRadioController::show()
{
    if (QLuMvcServices* pServices = LuMvcProtocol::pServices())
        pServices->linkAndShow(this, enGetActiveView());
}

void QLuMediaRadioController::moveTo(int state)
{
    m_iState = state;
    updateViewData(enKeyUpdateIcons, enViewOwn);
}

bool QLuMediaRadioController::doCustomLuEvent(QLuEvent* pEvent)
{
    if (boMenuEvent(pEvent))
        return true;
    return QLuListElementController::doCustomLuEvent(pEvent);
}

// The events the menu takes itself; false leaves the event to the base handling.
bool QLuMediaRadioController::boMenuEvent(QLuEvent* pEvent)
{
    const bool boRight = boIsTurnRight(pEvent);
    const bool boLeft = boIsTurnLeft(pEvent);
    const bool boKnob = boIsReleaseKnob(pEvent);
    switch (m_iState) {
    case enStateEntry:
        if (!boKnob)
            return false;
        {
            QVariant enabled;
            if (value(enKeyEnabled, enabled, cNoSelector, true).toBool()) {
                m_iState = enStateOnOff;
                m_boIsOn = boOnOffValue();
                show();
            }
        }
        return true;
    case enStateOnOff:
    case enStateStation:
    case enStateVolume:
        break;
    default:
        return false;
    }
    if (boIsReleaseMenu(pEvent)) {
        if (boTopLevel())
            return false;
        m_iState = enStateEntry;
        show();
        return true;
    }
    if (!boRight && !boLeft && !boKnob)
        return false;
    switch (m_iState) {
    case enStateOnOff:
        if (boRight && m_boIsOn) {
            moveTo(enStateStation);
        } else if (boKnob) {
            m_boIsOn = !boOnOffValue();
            if (QLuBasicModel* pModel = pGetModel())
                pModel->SetAndWriteDataPoint(QLuMediaRadioModel::cDptEinAus, m_boIsOn, true, false);
            updateViewData(-1, enViewOwn);
        }
        return true;
    case enStateStation:
        if (boKnob)
            activateSubController(enStateStationList, false);
        else
            moveTo(boRight ? enStateVolume : enStateOnOff);
        return true;
    default:
        if (boKnob)
            activateSubController(enStateVolumeDialog, false);
        else if (boLeft)
            moveTo(enStateStation);
        return true;
    }
}

QVariant& QLuMediaRadioController::doValueRadioMenu(int key, QVariant& v, Selector_t sel) const
{
    const uint entry = qMin(uint(sel), uint(cMenuEntries));
    if (entry == uint(cMenuEntries)) {
        LU_LOG(enLogItemDevError, enLogModeError,
               QStringLiteral("DEV_ERROR: wrong param: _Sel=%1, _SubSel=%2").arg(key).arg(sel));
        return v = key == enKeyIconId ? 0 : int(cIconSizeOther);
    }
    if (key == enKeyIconId)
        return v = int(s_aMenu[entry].icon);
    return v = s_aMenu[entry].state == m_iState ? int(cIconSizeSelected) : int(cIconSizeOther);
}

QVariant& QLuMediaRadioController::doValue(int key, QVariant& v, Selector_t sel) const
{
    const bool boMenu = m_iState == enStateOnOff || m_iState == enStateStation || m_iState == enStateVolume;
    switch (key) {
    case enKeyShowBottomText:
        v = false;
        break;
    case enKeyFunctionText:
        switch (m_iState) {
        case enStateEntry:
            v = tr("Einstellen...", "Funktionstext Radio");
            break;
        case enStateOnOff:
            v = m_boIsOn ? tr("Aus", "Radio Ausschalten") : tr("Ein", "Radio Einschalten");
            break;
        case enStateStation:
        case enStateStationList:
            v = tr("Sender wählen...", "Radio");
            break;
        default:
            v = tr("Lautstärke...", "Radio");
            break;
        }
        break;
    case enKeyIconCount:
        if (boMenu)
            v = int(cMenuEntries);
        break;
    case enKeyIconId:
        if (boMenu)
            doValueRadioMenu(key, v, sel);
        else if (m_iState == enStateEntry)
            v = int(enPixFocusRadio);
        break;
    case enKeyIconSize:
        if (boMenu)
            doValueRadioMenu(key, v, sel);
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuMediaRadioController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuMediaRadioController::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListElementController::doValueChain(key, v, sel);
}

void QLuMediaRadioController::updatedDataByModel(int)
{
    updateViewData(-1, enViewOwn);
}

enView_t QLuMediaRadioController::enGetView() const
{
    switch (m_iState) {
    case enStateEntry:
        return enViewGenericFocus;
    case enStateOnOff:
    case enStateStation:
    case enStateVolume:
        return enViewGenericFocusDlg;
    default:
        return enViewNone;
    }
}

void QLuMediaRadioController::resetOnEntry()
{
    m_iState = enStateEntry;
}

void QLuMediaRadioController::SetFocus(bool, QLuBasicModel*)
{
    m_boIsOn = boOnOffValue();
    m_iState = boTopLevel() ? enStateOnOff : enStateEntry;
}

bool QLuMediaRadioController::boIsInSubState() const
{
    if (boTopLevel())
        return pGetActiveSubController() != nullptr;
    return m_iState != enStateEntry;
}

void QLuMediaRadioController::setState(int key)
{
    m_iState = key;
}

// --- model ---------------------------------------------------------------------------------

QLuMediaRadioModel::QLuMediaRadioModel(QObject* parent, const QByteArray& config, u16_t channel)
    : QLuListElementModel(parent, config, channel)
    , m_functionCode(enAppId)
    , m_guiId(0)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_controller(nullptr)
    , m_enColorScheme(enColorScheme_t(0))
    , m_u8Cfg(0)
{
    setController(&m_controller);
    initConfig(config, channel);
    boCreateDpt(QStringLiteral("Obj_Freigabe"), cFromBus, cDptFreigabe, eDPT_Switch, false, false);
    boCreateDpt(QStringLiteral("Obj_Ein_Aus"), cFromAndToBus, cDptEinAus, eDPT_Switch, false, false);
    boCreateDpt(QStringLiteral("Obj_Sender"), cFromAndToBus, cDptSender, eDPT_u8_t, false, false);
    boCreateDpt(QStringLiteral("Obj_Volume"), cToBus, cDptVolume, eDPT_u8_t, false, false);
    SetDataPointFromFlags(m_u8Cfg, cDptFreigabe);
    subscribeToData(&m_controller, cDptEinAus, cDptEinAus);
    subscribeToData(&m_controller, cDptSender, cDptSender);
}

QLuMediaRadioModel::~QLuMediaRadioModel() = default;

QLuBasicModel* QLuMediaRadioModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuMediaRadioModel(pGetModelHandler(), config, channel);
}

size_t QLuMediaRadioModel::GetConfigSize()
{
    return cConfigSize;
}

void QLuMediaRadioModel::initConfig(const QByteArray& config, u16_t channel)
{
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    QByteArray copy = config;
    QDataStream s(copy);
    s.setByteOrder(QDataStream::BigEndian);
    CfgGetAppId(rec, __LINE__, nullptr, s, m_functionCode, enAppId);
    CfgGetColorScheme(rec, __LINE__, "Color", s, m_enColorScheme);
    const u16_t maxOffset = u16_t(qBound(0, int(copy.size()) - int(cConfigSize), 0xFFFF));
    static const char* const s_apszNames[1 + cMaxStations] = {"Title", "Prog1", "Prog2", "Prog3",
                                                              "Prog4", "Prog5", "Prog6"};
    u16_t aOffsets[1 + cMaxStations];
    for (int i = 0; i <= cMaxStations; ++i) {
        aOffsets[i] = 0xFFFF;
        CfgGetOffset(rec, __LINE__, s_apszNames[i], s, aOffsets[i], maxOffset);
    }
    CfgGetU8(rec, __LINE__, "Cfg", s, m_u8Cfg);
    int endPos = 0;
    u16_t devCfgSize = 0;
    CfgGetDevCfg(rec, __LINE__, s, endPos, devCfgSize, m_guiId, m_parentGuiId, m_u8GuiPos, channel);
    // The offsets count from the text area behind the device block.
    copy.remove(0, qMin(endPos, int(copy.size())));
    CfgGetTxt(rec, __LINE__, s_apszNames[0], copy, aOffsets[0], m_strTitle, cTextMax);
    for (int i = 0; i < cMaxStations; ++i)
        CfgGetTxt(rec, __LINE__, s_apszNames[1 + i], copy, aOffsets[1 + i], m_astrStations[i], cTextMax);
}

QByteArray& QLuMediaRadioModel::pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId,
                                             GuiId_t gui, GuiId_t parentGui, u8_t pos, u8_t colorScheme,
                                             const QString& title, const QString& prog1, const QString& prog2,
                                             const QString& prog3, const QString& prog4, const QString& prog5,
                                             const QString& prog6, u8_t cfg)
{
    u16_t o[1 + cMaxStations] = {};
    builder.calcTxtOffsets(o[0], title, o[1], prog1, o[2], prog2, o[3], prog3, o[4], prog4, o[5], prog5, o[6], prog6);
    QDataStream s(&out, QIODevice::WriteOnly);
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
    return qMin(u8_t((m_u8Cfg >> cCfgStationShift) & cCfgStationMask), u8_t(cMaxStations));
}

QString QLuMediaRadioModel::strStation(int i) const
{
    return i >= 0 && i < cMaxStations ? m_astrStations[i] : QString();
}

u8_t QLuMediaRadioModel::u8GetFreigabeMode() const
{
    return m_u8Cfg & cCfgFreigabeMask;
}

const bool* QLuMediaRadioModel::pGetFeatureTable() const
{
    static const bool s_aboFeatures[enFeatureCount] = {true, true, false, true, true, false, false, true};
    return s_aboFeatures;
}

QVariant& QLuMediaRadioModel::doValue(int key, QVariant& v, Selector_t sel) const
{
    if (key >= cKeyStationName && key < cKeyStationName + u8GetStationCount()) {
        if (sel == enKeyRowText)
            v = m_astrStations[key - cKeyStationName];
        return v;
    }
    switch (key) {
    case enKeyTitle:
    case enKeyName:
    case cKeyTitle701:
    case enKeyFocusTitle:
        v = m_strTitle;
        break;
    case enKeySelection:
        getDataPointValue(cDptSender, v);
        break;
    default:
        break;
    }
    return v;
}

bool QLuMediaRadioModel::doSetVal(int key, const QVariant& v, Selector_t)
{
    if (key != enKeySelection)
        return false;
    if (boChoiceInRange(v, u8GetStationCount()))
        SetAndWriteDataPoint(cDptSender, v, true, false);
    return true;
}

QVariant& QLuMediaRadioModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuMediaRadioModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListElementModel::doValueChain(key, v, sel);
}

bool QLuMediaRadioModel::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return QLuMediaRadioModel::doSetVal(key, v, sel) || QLuListElementModel::doSetValChain(key, v, sel);
}
