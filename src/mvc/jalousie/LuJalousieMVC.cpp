/*
 * Lets the user operate one blind: the model decodes the configuration record and creates the data
 * points, and the controller turns knob events into commands on them. m_iPosition steers the
 * controller: at enPosList it answers as a list entry, at any other position as the command
 * dialog, and enGetView() and doValue() both branch on it. A knob release in the dialog looks up
 * data point and value in s_commands and writes them through the model. Blind type, presence of a
 * status and Freigabe mode come from one cfg byte. Keys that neither class answers go on to the
 * list element base classes.
 */
#include "mvc/jalousie/LuJalousieMVC.h"

#include <QDataStream>
#include <QIODevice>

#include "core/LuMvcServices.h"
#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuMvcProtocol.h"
#include "mvc/handler/LuModelHandler.h"
#include "qtx/LuPixHandler.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
// Keys private to this controller and its model. They travel through the same value() calls as the
// shared keys, so their numbers must not collide with those.
enum : int {
    cKeyMoveUpTxt = 5202,
    cKeyStepUpTxt = 5203,
    cKeyStopTxt = 5204,
    cKeyStepDownTxt = 5205,
    cKeyMoveDownTxt = 5206,
    cKeyRollladen = 5207
};
enum : int { cUpdateAll = -1 };
enum : int { cTextMax = 160, cFixedSize = 27, cFixedSize2 = 35 };
// cDptStatus is created only when the cCfgStatus bit is set, so that bit is tested before the
// status is read.
enum : eDptIndex_t { cDptFreigabe = 1, cDptFahren = 2, cDptVerstellen = 3, cDptStatus = 4 };
// The low three bits are the Freigabe mode, the others single flags. For example 0x19 means mode
// 1, a roller blind (0x08) and a status (0x10) held as a u8 value, because 0x20 is not set.
enum : u8_t { cCfgFreigabeMask = 0x07, cCfgRollladen = 0x08, cCfgStatus = 0x10, cCfgStatusSwitch = 0x20 };
enum : int { cIconSizeSelected = 56, cIconSizeOther = 42, cStatusIconSize = 20, cMaxIconSelector = 5 };

const EMIB::DPTOperationFlags cFromBus = EMIB::DPTOperationFlags(1);
const EMIB::DPTOperationFlags cToBusFlagged = EMIB::DPTOperationFlags(6);

// What one dialog position shows and sends: a knob release writes boValue to the data point dpt.
struct sCommand_t
{
    int textKey;
    enPix_t icon;
    eDptIndex_t dpt;
    bool boValue;
};

// By position 1 to 5.
const sCommand_t s_commands[] = {
    {cKeyStopTxt, enPixFocusStop, cDptVerstellen, false},
    {cKeyStepUpTxt, enPixFocusStepUp, cDptVerstellen, false},
    {cKeyStepDownTxt, enPixFocusStepDown, cDptVerstellen, true},
    {cKeyMoveUpTxt, enPixFocusUp, cDptFahren, false},
    {cKeyMoveDownTxt, enPixFocusDown, cDptFahren, true},
};

// Position 1 is element 0. The position must be 1 to 5; enPosList would index before the table, so
// callers rule it out first.
const sCommand_t& command(int position)
{
    return s_commands[position - 1];
}
}

// Starts as a list entry with slats; doInit() and SetFocus() put in the real values later.
QLuJalousieController::QLuJalousieController(QObject* parent)
    : QLuListElementController(parent)
    , m_iPosition(enPosList)
    , m_boRollladen(false)
    , m_boTopLevel(false)
{ }

// The index in the list is the icon index and the element is the position, so the two numberings
// differ: icon 0 is enPosMoveUp (4). A roller blind drops the two step commands, which moves
// enPosStop from index 2 to index 1.
const QList<int>& QLuJalousieController::order() const
{
    static const QList<int> s_slats = {enPosMoveUp, enPosStepUp, enPosStop, enPosStepDown, enPosMoveDown};
    static const QList<int> s_roller = {enPosMoveUp, enPosStop, enPosMoveDown};
    return m_boRollladen ? s_roller : s_slats;
}

int QLuJalousieController::iCommandAt(int key, Selector_t sel) const
{
    // A selector above 5 is cut to 5, which is past the end of both orders, so it is logged and
    // answered with enPosList. For a roller blind 3 and 4 are out of range as well.
    const int index = qMin(int(sel), int(cMaxIconSelector));
    if (index < 0 || index >= order().size()) {
        LU_LOG(enLogItemDevError, enLogModeError,
               QStringLiteral("DEV_ERROR: wrong param: _Sel=%1, _SubSel=%2, m_boRollladen=%3")
                   .arg(key)
                   .arg(sel)
                   .arg(m_boRollladen ? 1 : 0));
        return enPosList;
    }
    return order().at(index);
}

// Call this after changing m_iPosition, because enGetView() chooses between list and dialog view
// by it. Without services nothing is shown, yet the position stays changed.
void QLuJalousieController::show()
{
    if (QLuMvcServices* pServices = LuMvcProtocol::pServices())
        pServices->linkAndShow(this, enGetActiveView());
}

bool QLuJalousieController::doCustomLuEvent(QLuEvent* pEvent)
{
    const int type = int(pEvent->type());
    if (m_iPosition == enPosList) {
        if (type != QLuEvent::EV_GuiOperationReleaseKnob)
            return QLuBasicController::doCustomLuEvent(pEvent);
        QVariant enabled;
        // A blind that is not enabled stays closed, but the release still counts as handled. An
        // unanswered question converts to false and has the same effect.
        if (value(enKeyEnabled, enabled, cNoSelector, true).toBool()) {
            // The dialog opens on stop, a position that both orders contain, so indexOf() finds it
            // at the next rotation.
            m_iPosition = enPosStop;
            show();
        }
        return true;
    }
    switch (type) {
    case QLuEvent::EV_GuiOperationRotateLeft:
    case QLuEvent::EV_GuiOperationRotateRight: {
        // The knob walks the icon order, not the position numbers. With slats, a turn to the right
        // from enPosStop goes from index 2 to 3, which is enPosStepDown. At either end the choice
        // stays put without wrapping, and the view is not updated.
        const int index = order().indexOf(m_iPosition) + (type == QLuEvent::EV_GuiOperationRotateRight ? 1 : -1);
        if (index >= 0 && index < order().size()) {
            m_iPosition = order().at(index);
            updateViewData(enKeyUpdateIcons, enViewOwn);
        }
        return true;
    }
    case QLuEvent::EV_GuiOperationReleaseKnob:
        // The position is kept, so another release sends the same command again. At enPosStepDown,
        // for instance, true is written to cDptVerstellen.
        if (QLuBasicModel* pModel = pGetModel())
            pModel->SetAndWriteDataPoint(command(m_iPosition).dpt, command(m_iPosition).boValue, true, false);
        return true;
    case QLuEvent::EV_GuiOperationReleaseMenu:
        // A top-level blind has no list entry to fall back to: its choice returns to stop and the
        // base class handles the event. Any other blind closes the dialog and shows its list entry
        // again.
        if (m_boTopLevel) {
            m_iPosition = enPosStop;
            return QLuBasicController::doCustomLuEvent(pEvent);
        }
        m_iPosition = enPosList;
        show();
        return true;
    default:
        return QLuBasicController::doCustomLuEvent(pEvent);
    }
}

// An untouched v means no answer, and doValueChain() then asks the base class.
QVariant& QLuJalousieController::doValue(int key, QVariant& v, Selector_t sel) const
{
    if (m_iPosition != enPosList)
        return doValueDialog(key, v, sel);
    QLuBasicModel* pModel = pGetModel();
    if (!pModel)
        return v;
    // The title is the model's name. The function text is asked from this controller again, as
    // enKeyDialogText with enKeyFunctionTxt as the selector.
    if (key == enKeyFocusTitle)
        pModel->value(enKeyName, v, cNoSelector, true);
    else if (key == enKeyFunctionText)
        value(enKeyDialogText, v, enKeyFunctionTxt, true);
    return v;
}

// Answers for the open dialog. m_iPosition must not be enPosList here, since command() is indexed
// with it.
QVariant& QLuJalousieController::doValueDialog(int key, QVariant& v, Selector_t sel) const
{
    QLuBasicModel* pModel = pGetModel();
    if (!pModel)
        return v;
    switch (key) {
    case enKeyFunctionText:
        // The text belongs to the selected command, so it changes as the knob turns.
        pModel->value(command(m_iPosition).textKey, v, cNoSelector, true);
        break;
    case enKeyTitle:
    case enKeyName:
        pModel->value(key, v, sel, true);
        break;
    case enKeyFocusTitle:
        pModel->value(enKeyName, v, cNoSelector, true);
        break;
    case enKeyIconCount:
        v = order().size();
        break;
    case enKeyIconId: {
        // An icon index without a command gives icon 0 and must not reach command().
        const int position = iCommandAt(key, sel);
        v = position == enPosList ? 0 : int(command(position).icon);
        break;
    }
    case enKeyIconSize:
        // Only the selected command gets the larger icon. The enPosList of a wrong index cannot
        // match, because m_iPosition is a command while the dialog is open.
        v = iCommandAt(key, sel) == m_iPosition ? int(cIconSizeSelected) : int(cIconSizeOther);
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuJalousieController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The class name in the call pins this class's own doValue(), so an override in a subclass is
    // not run here. The caller must pass v invalid, or its old value would be taken for an answer
    // and the base class never asked.
    QLuJalousieController::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListElementController::doValueChain(key, v, sel);
}

void QLuJalousieController::updatedDataByModel(int)
{
    // Whichever data point changed, its key is dropped and the base class is told cUpdateAll.
    QLuBasicController::updatedDataByModel(cUpdateAll);
}

// The roller flag cannot be read in the constructor: the controller is a member of the model and
// is built before initConfig() reads the cfg byte. Until this has run, order() gives the slat
// commands.
void QLuJalousieController::doInit()
{
    QVariant v;
    if (QLuBasicModel* pModel = pGetModel())
        m_boRollladen = pModel->value(cKeyRollladen, v, cNoSelector, true).toBool();
}

enView_t QLuJalousieController::enGetView() const
{
    return m_iPosition != enPosList ? enViewGenericFocusDlg : enViewGenericFocus;
}

// Each new focus sets the state afresh and ignores both parameters. A top-level blind starts in
// its dialog at stop; any other starts as a list entry, even if its dialog was open before.
void QLuJalousieController::SetFocus(bool, QLuBasicModel*)
{
    QLuBasicModel* pModel = pGetModel();
    m_boTopLevel = pModel && pModel->boIsTopLevel();
    m_iPosition = m_boTopLevel ? enPosStop : enPosList;
}

// The dialog of a top-level blind is its ground state, so it does not count as a sub state.
bool QLuJalousieController::boIsInSubState() const
{
    return !m_boTopLevel && m_iPosition != enPosList;
}

// Sets the position without changing the view. The key must be an enPosition_t value, because
// command() indexes its table with it.
void QLuJalousieController::setState(int key)
{
    m_iPosition = key;
}

QLuJalousieModel::QLuJalousieModel(QLuModelHandler* parent, FunctionCode_t appId, const QByteArray& config,
                                   u16_t channel)
    : QLuListElementModel(parent, config, channel)
    , m_functionCode(0)
    , m_guiId(0)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_controller(nullptr)
    , m_functionIcon(0)
    , m_statusIcon(0)
    , m_enColorScheme(enColorSchemeNeutral)
    , m_u8Cfg(0)
{
    // Has to come last: it registers m_controller and subscribes it to data points, so the
    // controller must already be built.
    initConfig(appId, config, channel);
}

QLuJalousieModel::~QLuJalousieModel() = default;

QLuBasicModel* QLuJalousieModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    // With enAppId, initConfig() takes the icons from the roller flag instead of the record.
    return new QLuJalousieModel(pGetModelHandler(), enAppId, config, channel);
}

size_t QLuJalousieModel::GetConfigSize()
{
    return cFixedSize;
}

// Writes the record that initConfig() reads, so both must keep the same field order and byte
// order. The texts must also be passed in the same order to calcTxtOffsets() and writeTxts(), or
// the offsets point at the wrong ones. Earlier content of pRecord is dropped, and the same pointer
// is returned, not a new array.
QByteArray* QLuJalousieModel::pBuildConfig(QLuConfigBuilder& builder, QByteArray* pRecord, u16_t appId, GuiId_t guiId,
                                           GuiId_t parentGuiId, u8_t pos, u8_t colorScheme, const QString& title,
                                           const QString& function, const QString& moveUp, const QString& stepUp,
                                           const QString& stop, const QString& stepDown, const QString& moveDown,
                                           u8_t cfg, enPix_t functionIcon, enPix_t statusIcon)
{
    u16_t o[7] = {0, 0, 0, 0, 0, 0, 0};
    builder.calcTxtOffsets(o[0], title, o[1], function, o[2], moveUp, o[3], stepUp, o[4], stop, o[5], stepDown, o[6],
                           moveDown);
    pRecord->clear();
    QDataStream s(pRecord, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    s << appId << colorScheme;
    for (u16_t offset : o)
        s << offset;
    s << cfg;
    // initConfig() tests the same AppId before it reads these two fields.
    if (appId == enAppId2)
        s << u16_t(functionIcon) << u16_t(statusIcon);
    s << builder.u16GetDevCfgSize() << guiId << parentGuiId << pos;
    builder.writeTxts(s, title, function, moveUp, stepUp, stop, stepDown, moveDown);
    return pRecord;
}

bool QLuJalousieModel::initConfig(FunctionCode_t appId, const QByteArray& config, u16_t channel)
{
    setController(&m_controller);
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    QByteArray copy = config;
    QDataStream s(copy);
    s.setByteOrder(QDataStream::BigEndian);
    CfgGetAppId(rec, __LINE__, nullptr, s, m_functionCode, appId);
    CfgGetColorScheme(rec, __LINE__, "Color", s, m_enColorScheme);
    // Limits the offsets to the bytes beyond cFixedSize: a record of 127 bytes allows up to 100. A
    // record shorter than 27 bytes gives 0 instead of a negative number that would wrap in u16_t.
    const u16_t maxOffset = u16_t(qBound(0, int(copy.size()) - int(cFixedSize), 0xFFFF));
    static const char* const s_names[7] = {"Title", "Fct", "MoveUp", "StepUp", "Stop", "StepDown", "MoveDown"};
    u16_t offsets[7];
    for (int i = 0; i < 7; ++i)
        CfgGetOffset(rec, __LINE__, s_names[i], s, offsets[i], maxOffset);
    CfgGetU8(rec, __LINE__, "Cfg", s, m_u8Cfg);
    const bool boRollladen = (m_u8Cfg & cCfgRollladen) != 0;
    if (appId == enAppId2) {
        CfgGetPix(rec, __LINE__, "FunctionIconId", s, m_functionIcon);
        CfgGetPix(rec, __LINE__, "StatusIconId", s, m_statusIcon);
    } else {
        // This record has no icon ids, so both icons follow from the blind type.
        m_functionIcon = boRollladen ? enPixFocusBlind : enPixFocusJalousie;
        m_statusIcon = boRollladen ? enPixStateDisplayBlind : enPixStateDisplayJalousie;
    }
    // Asks for the status pictures in three layouts without using the answers. The middle value is
    // asked for roller blinds only, which makes nine questions for them and six for slats.
    for (enLayoutType_t layout : {enLayoutTypeBlack, enLayoutTypeBlue, enLayoutTypeLight}) {
        boPixmapExists(enPix_t(m_statusIcon), cStatusIconSize, enPixAttributValueMin, enPixAttributNone, layout, true);
        boPixmapExists(enPix_t(m_statusIcon), cStatusIconSize, enPixAttributValueMax, enPixAttributNone, layout, true);
        if (boRollladen)
            boPixmapExists(enPix_t(m_statusIcon), cStatusIconSize, enPixAttributValueMid, enPixAttributNone, layout,
                           true);
    }
    int endPos = 0;
    u16_t devCfgSize = 0;
    CfgGetDevCfg(rec, __LINE__, s, endPos, devCfgSize, m_guiId, m_parentGuiId, m_u8GuiPos, channel);
    // With the part before endPos cut off, the text offsets count from the start of copy. The
    // stream must not be read after this.
    copy.remove(0, qMin(endPos, int(copy.size())));
    CfgGetTxt(rec, __LINE__, s_names[0], copy, offsets[0], m_strTitle, cTextMax);
    // Only the title is kept. The other six texts are read into a throwaway string, since the
    // dialog labels come from doValue().
    for (int i = 1; i < 7; ++i) {
        QString unused;
        CfgGetTxt(rec, __LINE__, s_names[i], copy, offsets[i], unused, cTextMax);
    }
    boCreateDpt(QStringLiteral("Obj_Freigabe"), cFromBus, cDptFreigabe, eDPT_Switch, false, false);
    boCreateDpt(QStringLiteral("Obj_JalousieFahren"), cToBusFlagged, cDptFahren, eDPT_Switch, false, false);
    boCreateDpt(QStringLiteral("Obj_JalousieVerstellen"), cToBusFlagged, cDptVerstellen, eDPT_Switch, false, false);
    // The 0x20 bit selects the type of the status and matters only together with 0x10. doValue()
    // tests the same two bits to interpret the value, so keep both places alike.
    if (m_u8Cfg & cCfgStatus) {
        boCreateDpt(QStringLiteral("Obj_StatusJalousie"), cFromBus, cDptStatus,
                    (m_u8Cfg & cCfgStatusSwitch) ? eDPT_Switch : eDPT_u8_t, false, false);
        subscribeToData(&m_controller, cDptStatus, cDptStatus);
    }
    SetDataPointFromFlags(m_u8Cfg, cDptFreigabe);
    subscribeToData(&m_controller, cDptFreigabe, cDptFreigabe);
    return true;
}

QVariant& QLuJalousieModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeyTitle:
    case enKeyName:
        v = m_strTitle;
        break;
    case enKeyFunctionTxt:
        // Source text and second argument together form the translation key, so changing either
        // one loses the existing translation.
        v = tr("Einstellungen", "Jalousie-FunctionTxt");
        break;
    case cKeyMoveUpTxt:
        v = tr("Fahren Auf", "Jalousie-MoveUpTxt");
        break;
    case cKeyStepUpTxt:
        v = tr("Schritt Auf", "Jalousie-StepUpTxt");
        break;
    case cKeyStopTxt:
        v = tr("Stoppen", "Jalousie-StopTxt");
        break;
    case cKeyStepDownTxt:
        v = tr("Schritt Ab", "Jalousie-StepDownTxt");
        break;
    case cKeyMoveDownTxt:
        v = tr("Fahren Ab", "Jalousie-MoveDownTxt");
        break;
    case cKeyRollladen:
        v = (m_u8Cfg & cCfgRollladen) != 0;
        break;
    case enKeyStatusIcon:
        v = (m_u8Cfg & cCfgStatus) ? int(m_statusIcon) : 0;
        break;
    case enKeyStatusIconAttr: {
        if (!(m_u8Cfg & cCfgStatus)) {
            v = int(enPixAttributNone);
            break;
        }
        QVariant status;
        // A switch status knows two pictures, the maximum for true and the minimum for false. A u8
        // status is graded by the pix handler with the limits 255 and 0.
        getDataPointValue(cDptStatus, status);
        if (m_u8Cfg & cCfgStatusSwitch)
            v = int(status.toBool() ? enPixAttributValueMax : enPixAttributValueMin);
        else
            v = int(QLuPixHandler::enGetValueAttribut(status, 255u, 0u));
        break;
    }
    case enKeyIconId:
        v = int(m_functionIcon);
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuJalousieModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // Same scheme as in the controller: own answer first, the list element only when v is still
    // invalid.
    QLuJalousieModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListElementModel::doValueChain(key, v, sel);
}

u8_t QLuJalousieModel::u8GetColorScheme() const
{
    return u8_t(m_enColorScheme);
}

u8_t QLuJalousieModel::u8GetFreigabeMode() const
{
    // Strips the flags from the cfg byte: 0x19 gives 1.
    return m_u8Cfg & cCfgFreigabeMask;
}

const bool* QLuJalousieModel::pGetFeatureTable() const
{
    // The entries must follow the order of the feature enum. The table is static so that the
    // returned pointer stays valid.
    static const bool s_aboFeatures[enFeatureCount] = {true, true, false, true, true, false, false, true};
    return s_aboFeatures;
}

QLuJalousie2Model::QLuJalousie2Model(QLuModelHandler* parent, FunctionCode_t appId, const QByteArray& config,
                                     u16_t channel)
    : QLuJalousieModel(parent, appId, config, channel)
{ }

QLuBasicModel* QLuJalousie2Model::pGetInstance(const QByteArray& config, u16_t channel)
{
    // enAppId2 is the whole difference: it makes initConfig() read both icon ids from the record.
    return new QLuJalousie2Model(pGetModelHandler(), enAppId2, config, channel);
}

size_t QLuJalousie2Model::GetConfigSize()
{
    return cFixedSize2;
}
