/*
 * Implements two dimmer list entries, each a model built from a binary configuration record plus a
 * controller it holds as a member. The model creates the data points and answers keys for texts,
 * icons and flags; the controller keeps the value (0 to 255) and a state saying whether the switch
 * half, the dim half, the dialog or the direct view has the knob. Knob events change the value and
 * write it to a data point, and bus telegrams come back through updatedDataByModel(). The absolute
 * dimmer sends brightness values, while the relative one dims through a sub-controller and learns
 * its brightness from a status data point.
 */
#include "mvc/dimm/LuDimmSwitchMVC.h"

#include <QDataStream>
#include <QIODevice>
#include <cmath>

#include "core/LuMvcServices.h"
#include "ipc/dpt/LuDPTAutoConfirm.h"
#include "mvc/basic/LuMvcProtocol.h"
#include "mvc/dimm/LuKnobEvents.h"
#include "mvc/dimm/LuRelDimmSubController.h"
#include "mvc/handler/LuModelHandler.h"
#include "qtx/LuPixHandler.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
enum : int {
    // The controllers ask their models with these keys, so both sides must use the same numbers.
    cKeyShowPercent = 250,
    cKeyShowStatusIcon = 251,
    cKeySwitchOnTxt = 5101,
    cKeySwitchOffTxt = 5102,
    cKeyDimmTxt = 5103,
    cKeySwitchIcon = 5104,
    cKeyDimmIcon = 5105,
    cKeyStatusIcon = 5106,
    cKeyStepSize = 5107,
    cKeyIncType = 5108,
    cKeyCode = 5109,
    cKeyValue = 5112
};
enum : int { cUpdateAll = -1 };
enum : int { cTextMax = 160, cValueMax = 255 };
// Index 3 differs by dimmer: in the absolute one it carries the brightness in both directions, in
// the relative one a dimming command sent to the bus. Index 4 exists in the relative dimmer only.
enum : eDptIndex_t { cDptFreigabe = 1, cDptSchalten = 2, cDptDimmen = 3, cDptStatus = 4 };
// Activating a page hands its key to setState(), which stores it as m_iState. The keys and the
// state values therefore have to fit together.
enum : int { cSubKeyParent = 1, cSubKeyDialog = 2, cSubKeyDirect = 3 };
// Layout of the first configuration byte. For example, 0x1B means release mode 3 with both the
// percent text and the status icon shown.
enum : u8_t { cCfg1FreigabeMask = 0x07, cCfg1Percent = 0x08, cCfg1StatusIcon = 0x10 };
enum : int { cIconSizeSelected = 56, cIconSizeOther = 42, cStatusIconSize = 20 };

const EMIB::DPTOperationFlags cFromBus = EMIB::DPTOperationFlags(1);
const EMIB::DPTOperationFlags cFromAndToBus = EMIB::DPTOperationFlags(3);
const EMIB::DPTOperationFlags cToBus = EMIB::DPTOperationFlags(2);

// Looks the icon up in each of the three layouts. The result is not used, so an icon that is not
// found does not stop the model from being built.
void checkIcon(IconId_t id, enPixSize_t size, enPixAttribut_t attr)
{
    for (enLayoutType_t layout : {enLayoutTypeBlack, enLayoutTypeBlue, enLayoutTypeLight})
        boPixmapExists(enPix_t(id), size, attr, enPixAttributNone, layout, true);
}
}

// --- controllers ---------------------------------------------------------------------------

QLuBasicDimmSwitchController::QLuBasicDimmSwitchController(QObject* parent)
    : QLuListElementController(parent)
    , m_i16Value(0)
    , m_iState(enStateSwitch)
{ }

// Converts 0 to 255 into a rounded percentage, but keeps 0 and 100 for the exact end values. 1 is
// 0.39 percent and shows as 1, 254 is 99.6 percent and shows as 99, and 128 shows as 50.
int QLuBasicDimmSwitchController::iPercent(int value)
{
    double p = value * 100.0 / cValueMax;
    if (p > 0.0 && p < 1.0)
        p = 1.0;
    else if (p > 99.0 && p < 100.0)
        p = 99.0;
    return int(std::floor(p + 0.5));
}

// Answers the views' keys from the state, the value and the model. A key that is not handled, or a
// missing model, leaves v as it came, and doValueChain() then turns to the base class if v is
// invalid.
QVariant& QLuBasicDimmSwitchController::doValue(int key, QVariant& v, Selector_t sel) const
{
    QLuBasicModel* pModel = pGetModel();
    if (!pModel)
        return v;
    switch (key) {
    case enKeyFunctionText:
        if (m_iState == enStateDimm)
            value(enKeyDialogText, v, cKeyDimmTxt, true);
        else if (m_iState == enStateDialog)
            pModel->value(cKeyDimmTxt, v, cNoSelector, true);
        else
            pModel->value(m_i16Value == 0 ? cKeySwitchOnTxt : cKeySwitchOffTxt, v, cNoSelector, true);
        break;
    case enKeyIconCount:
        v = 2;
        break;
    case enKeyIconId:
    case enKeyIconSize:
        // The selector picks the icon: 0 is the switch icon, 1 the dim icon. Any other selector is
        // logged and leaves v unchanged.
        if (sel != 0 && sel != 1) {
            LU_LOG(enLogItemDevError, enLogModeError,
                   QStringLiteral("DEV_ERROR: wrong sub-key %1 (key %2)").arg(sel).arg(key));
            break;
        }
        if (key == enKeyIconId) {
            QVariant icon;
            v = pModel->value(sel == 0 ? cKeySwitchIcon : cKeyDimmIcon, icon, cNoSelector, true).toInt();
        } else {
            // The half that has the knob gets the large icon. In the dim state icon 1 is 56 and
            // icon 0 is 42; in the other states it is the reverse.
            const int selected = m_iState == enStateDimm ? 1 : 0;
            v = sel == selected ? int(cIconSizeSelected) : int(cIconSizeOther);
        }
        break;
    case enKeyStatusIcon: {
        QVariant show;
        QVariant icon;
        // 0 stands for no status icon.
        v = pModel->value(cKeyShowStatusIcon, show, cNoSelector, true).toBool()
            ? pModel->value(cKeyStatusIcon, icon, cNoSelector, true).toInt()
            : 0;
        break;
    }
    case enKeyStatusIconAttr:
        v = int(QLuPixHandler::enGetValueAttribut(int(qBound<i16_t>(0, m_i16Value, cValueMax)), int(cValueMax), 0));
        break;
    case enKeyStatusText: {
        QVariant show;
        if (pModel->value(cKeyShowPercent, show, cNoSelector, true).toBool())
            v = tr("%L1%", "Formatstring Statuszeile Dimmen").arg(iPercent(m_i16Value));
        else
            v = QString();
        break;
    }
    case enKeyFocusTitle:
        pModel->value(enKeyName, v, cNoSelector, true);
        break;
    case enKeyMinText:
        // The translated text is turned into a number and formatted for the locale, so a
        // translation must be a plain integer; other text would show as 0.
        v = QStringLiteral("%L1").arg(tr("0", "Minimal-Wert im Dimmer-Slider-Dialog (links)").toInt());
        break;
    case enKeyMaxText:
        v = QStringLiteral("%L1").arg(tr("100", "Maximal-Wert im Dimmer-Slider-Dialog (rechts)").toInt());
        break;
    case enKeyOkText:
        // The direct view has no dialog to confirm. A press toggles there, so the label is the
        // switching text.
        if (m_iState == enStateDirect)
            value(enKeyFunctionText, v, cNoSelector, true);
        else
            v = tr("OK", "Ok-Text im Dimmer-Slider-Dialog (unten)");
        break;
    case enKeyPercent:
        v = uint(u8_t(iPercent(m_i16Value)));
        break;
    case cKeyDimmTxt:
        pModel->value(cKeyDimmTxt, v, sel, true);
        break;
    case cKeyValue:
        v = int(m_i16Value);
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuBasicDimmSwitchController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuBasicDimmSwitchController::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListElementController::doValueChain(key, v, sel);
}

// Takes over a value reported by a data point before the base class passes the update on, so that
// whoever is told next already reads the new value.
void QLuBasicDimmSwitchController::updatedDataByModel(int key)
{
    LU_LOG(enLogItemModel, enLogModeExtraVerbose,
           QStringLiteral("DimmSwitch DPTIndex %1 hat etwas empfangen").arg(key));
    if (QLuBasicModel* pModel = pGetModel()) {
        QVariant v;
        if (key == cDptSchalten) {
            // A switch telegram knows only on and off. Off gives 0, but on changes the value only
            // if it was 0: a known brightness of 180 stays 180, while 0 becomes 1 until a real
            // brightness arrives.
            if (!pModel->getDataPointValue(cDptSchalten, v).toBool())
                m_i16Value = 0;
            else if (m_i16Value == 0)
                m_i16Value = 1;
        } else if (key == cDptDimmen) {
            m_i16Value = i16_t(pModel->getDataPointValue(cDptDimmen, v).toInt());
        }
    }
    QLuBasicController::updatedDataByModel(key);
}

bool QLuBasicDimmSwitchController::boIsInSubState() const
{
    // The direct view does not count as a sub-state, because it is the entry's own view and not
    // opened from it.
    return m_iState == enStateDialog;
}

void QLuBasicDimmSwitchController::setState(int key)
{
    m_iState = key;
}

void QLuBasicDimmSwitchController::changeValue(enChange_t) { }

// The two halves lie side by side: turning right moves from switch to dim, turning left moves
// back, and turning beyond either end is handed to the parent so that the focus can leave the
// entry. The dialog and direct states go to boDoDialogEvent() of the derived class. Events not
// consumed here end up in QLuBasicController.
bool QLuBasicDimmSwitchController::doCustomLuEvent(QLuEvent* pEvent)
{
    switch (m_iState) {
    case enStateSwitch:
        if (boIsTurnRight(pEvent)) {
            m_iState = enStateDimm;
            updateViewData(enKeyUpdateIcons, enViewOwn);
            return true;
        }
        if (boIsTurnLeft(pEvent))
            return boToParent(pEvent);
        if (boIsReleaseKnob(pEvent)) {
            // On a disabled entry the press does nothing but still counts as handled.
            if (boIsEnabled()) {
                // The toggle has to come first, because sendSwitch() derives on or off from the
                // new m_i16Value.
                changeValue(enChangeToggle);
                sendSwitch();
            }
            return true;
        }
        break;
    case enStateDimm:
        if (boIsTurnRight(pEvent))
            return boToParent(pEvent);
        if (boIsTurnLeft(pEvent)) {
            m_iState = enStateSwitch;
            updateViewData(enKeyUpdateIcons, enViewOwn);
            return true;
        }
        if (boIsReleaseKnob(pEvent)) {
            if (boIsEnabled())
                openDialog();
            return true;
        }
        break;
    default:
        if (boDoDialogEvent(pEvent))
            return true;
        break;
    }
    // The next visit starts on the switch half. The direct state is kept, since it belongs to a
    // top-level entry and is set when the focus arrives.
    if (boIsReleaseMenu(pEvent) && m_iState != enStateDirect)
        m_iState = enStateSwitch;
    return QLuBasicController::doCustomLuEvent(pEvent);
}

void QLuBasicDimmSwitchController::sendSwitch()
{
    if (QLuBasicModel* pModel = pGetModel())
        pModel->SetAndWriteDataPoint(cDptSchalten, m_i16Value != 0, true, false);
}

bool QLuBasicDimmSwitchController::boToParent(QLuEvent* pEvent)
{
    QLuBasicController* pParent = pGetParentController();
    // Without a parent the event counts as handled and goes no further.
    return pParent ? pParent->doCustomLuEvent(pEvent) : true;
}

void QLuBasicDimmSwitchController::show()
{
    if (QLuMvcServices* pServices = LuMvcProtocol::pServices())
        pServices->linkAndShow(this, enGetActiveView());
}

bool QLuBasicDimmSwitchController::boIsEnabled() const
{
    QVariant v;
    // If nobody answers the key, the empty variant reads as false and the entry counts as
    // disabled.
    return value(enKeyEnabled, v, cNoSelector, true).toBool();
}

QLuAbsDimmSwitchController::QLuAbsDimmSwitchController(QObject* parent)
    : QLuBasicDimmSwitchController(parent)
{ }

void QLuAbsDimmSwitchController::sendBrightness()
{
    if (QLuBasicModel* pModel = pGetModel())
        pModel->SetAndWriteDataPoint(cDptDimmen, uint(m_i16Value), false, false);
}

void QLuAbsDimmSwitchController::openDialog()
{
    m_iState = enStateDialog;
    show();
}

// Serves both the dialog and the direct view. A turn changes the brightness and sends it at once
// in either. A press closes the dialog back to the dim half, but toggles in the direct view. The
// menu key is handled only for the dialog; in the direct view it returns false and falls through
// to the base class.
bool QLuAbsDimmSwitchController::boDoDialogEvent(QLuEvent* pEvent)
{
    if (boIsTurnLeft(pEvent) || boIsTurnRight(pEvent)) {
        changeValue(boIsTurnLeft(pEvent) ? enChangeDecrement : enChangeIncrement);
        sendBrightness();
        return true;
    }
    if (boIsRotateStop(pEvent)) {
        // The model's constructor connects this signal to the brightness data point, ending its
        // auto-confirm delay as soon as the knob rests.
        emit sigRotateStop();
        return true;
    }
    if (boIsReleaseKnob(pEvent)) {
        if (m_iState == enStateDialog) {
            m_iState = enStateDimm;
            show();
        } else {
            changeValue(enChangeToggle);
            sendSwitch();
        }
        return true;
    }
    if (boIsReleaseMenu(pEvent) && m_iState == enStateDialog) {
        m_iState = enStateDimm;
        show();
        return true;
    }
    return false;
}

enView_t QLuAbsDimmSwitchController::enGetView() const
{
    // Relies on the order of the states: switch and dim must be smaller than the dialog state, and
    // direct must not be, or the direct view would show the list entry.
    return m_iState < enStateDialog ? enViewGenericFocus : enViewDimmDlg;
}

// The focus enters on the side it comes from: forward on the switch half, backward on the dim
// half, so that further turning crosses both halves. A top-level entry has no halves and goes
// straight to the direct view.
void QLuAbsDimmSwitchController::SetFocus(bool forward, QLuBasicModel*)
{
    QLuBasicModel* pModel = pGetModel();
    if (pModel && pModel->boIsTopLevel())
        m_iState = enStateDirect;
    else
        m_iState = forward ? enStateSwitch : enStateDimm;
}

// Toggles, or moves the brightness by one knob step. The range of 256 is split into a large steps
// of offset and b small steps of offset - 1, which together make exactly 256. With code 4 and inc
// 8 there are 10 steps, offset 26, b 4 and a 6: 6 * 26 + 4 * 25 = 256. Ten turns up from 0 thus
// reach 156 after six and the end after ten.
void QLuAbsDimmSwitchController::changeValue(enChange_t change)
{
    if (change == enChangeToggle) {
        // Switching on gives 1, meaning just "on", since sendSwitch() transmits no brightness.
        // Until a brightness is reported, the entry shows 1 percent.
        m_i16Value = m_i16Value <= 0 ? 1 : 0;
    } else {
        const int inc = valueOf(cKeyIncType, cNoSelector).toInt();
        const int code = valueOf(cKeyCode, cNoSelector).toInt();
        const int steps = QLuAbsDimmSwitchModel::iSteps(code, inc);
        // iSteps() returns at least 1, so this cannot divide by zero.
        const int offset = cValueMax / steps + 1;
        const int b = steps * offset - (cValueMax + 1);
        const int a = steps - b;
        const int before = m_i16Value;
        if (change == enChangeIncrement)
            m_i16Value = i16_t(m_i16Value + (m_i16Value < a * offset ? offset : offset - 1));
        else
            m_i16Value = i16_t(m_i16Value - (m_i16Value < (a + 1) * offset ? offset : offset - 1));
        if (QLuLogHandler::boLogEnabled(enLogItemModel, enLogModeExtraVerbose))
            LU_LOG(enLogItemModel, enLogModeExtraVerbose,
                   QStringLiteral("changeValue: %1 Inc %2, Code %3, Steps %4, A %5, B %6, offset %7, val %8, new %9")
                       .arg(QLatin1String(EnumValToKey(staticMetaObject, "enChange_t", change)))
                       .arg(inc)
                       .arg(code)
                       .arg(steps)
                       .arg(a)
                       .arg(b)
                       .arg(offset)
                       .arg(before)
                       .arg(m_i16Value));
    }
    // The steps add up to 256, so the last one up overshoots and is cut to 255; the last one down
    // may go below 0 and is cut to 0.
    m_i16Value = qBound<i16_t>(0, m_i16Value, cValueMax);
    updateViewData(cUpdateAll, enViewOwn);
}

QLuRelDimmSwitchController::QLuRelDimmSwitchController(QObject* parent)
    : QLuBasicDimmSwitchController(parent)
{ }

void QLuRelDimmSwitchController::openDialog()
{
    m_iState = enStateDialog;
    activateSubController(cSubKeyDialog, false);
    // Activating the page sets the state from the page key; the dialog state is what is shown.
    m_iState = enStateDialog;
    // Last, because show() picks the view from the state just restored.
    show();
}

// Closes the dialog on a press or the menu key, and toggles on a press in the direct view. Turns
// are not handled here and go on to QLuBasicController, unlike in the absolute dimmer, which steps
// its value itself. The end of a rotation is consumed without action.
bool QLuRelDimmSwitchController::boDoDialogEvent(QLuEvent* pEvent)
{
    if (boIsRotateStop(pEvent))
        return true;
    if (m_iState == enStateDialog && (boIsReleaseKnob(pEvent) || boIsReleaseMenu(pEvent))) {
        resumeSubController();
        return true;
    }
    if (m_iState == enStateDirect && boIsReleaseKnob(pEvent)) {
        changeValue(enChangeToggle);
        sendSwitch();
        return true;
    }
    return false;
}

QVariant& QLuRelDimmSwitchController::doValue(int key, QVariant& v, Selector_t) const
{
    // This lookup and the enKeyOkText case of the base class refer to each other. They cannot
    // loop, because this one runs only in the dialog state and the other only in the direct state.
    // A change to either condition has to keep them apart.
    if (key == enKeyFunctionText && m_iState == enStateDialog)
        value(enKeyOkText, v, cNoSelector, true);
    return v;
}

QVariant& QLuRelDimmSwitchController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuRelDimmSwitchController::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuBasicDimmSwitchController::doValueChain(key, v, sel);
}

// The status data point is where the relative dimmer learns its brightness, as its own telegrams
// carry only commands. The value is stored before the base class passes the update on. With status
// 120, a later "on" telegram leaves 120 in place.
void QLuRelDimmSwitchController::updatedDataByModel(int key)
{
    LU_LOG(enLogItemModel, enLogModeExtraVerbose,
           QStringLiteral("DimmSwitch DPTIndex %1 hat etwas empfangen").arg(key));
    if (key == cDptStatus) {
        if (QLuBasicModel* pModel = pGetModel()) {
            QVariant v;
            m_i16Value = i16_t(pModel->getDataPointValue(cDptStatus, v).toInt());
        }
    }
    QLuBasicDimmSwitchController::updatedDataByModel(key);
}

// Registers one dimming page, under the key that SetFocus() or openDialog() will activate. This
// cannot be done in the constructor: the controller is a member of the model and is built before
// setController() links the two, so the top-level question has no answer yet.
void QLuRelDimmSwitchController::doPreRun()
{
    QLuBasicModel* pModel = pGetModel();
    const bool boTopLevel = pModel && pModel->boIsTopLevel();
    registerSubController(boTopLevel ? cSubKeyDirect : cSubKeyDialog,
                          new QLuRelDimmSubController(this, cSubKeyParent, cDptDimmen));
}

enView_t QLuRelDimmSwitchController::enGetView() const
{
    return m_iState < enStateDialog ? enViewGenericFocus : enViewMediaVolume;
}

void QLuRelDimmSwitchController::SetFocus(bool forward, QLuBasicModel*)
{
    QLuBasicModel* pModel = pGetModel();
    if (pModel && pModel->boIsTopLevel())
        activateSubController(cSubKeyDirect, false);
    else
        m_iState = forward ? enStateSwitch : enStateDimm;
}

// The kind of change is ignored: without absolute steps there is only on and off. As in the
// absolute dimmer, on is stored as 1 until a status arrives.
void QLuRelDimmSwitchController::changeValue(enChange_t)
{
    m_i16Value = m_i16Value < 1 ? 1 : 0;
    updateViewData(cUpdateAll, enViewOwn);
}

// --- models --------------------------------------------------------------------------------

QLuBasicDimmSwitchModel::QLuBasicDimmSwitchModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel)
    : QLuListElementModel(parent, config, channel)
    , m_u8Cfg1(0)
    , m_u8Cfg2(0)
    , m_functionCode(0)
    , m_guiId(0)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_enColorScheme(enColorSchemeNeutral)
    , m_switchIcon(0)
    , m_dimmIcon(0)
    , m_statusIcon(0)
{ }

QLuBasicDimmSwitchModel::~QLuBasicDimmSwitchModel() = default;

size_t QLuBasicDimmSwitchModel::GetConfigSize(u8_t kind)
{
    // The absolute record has one byte more, the step type.
    return kind == enKindAbs ? 29 : 28;
}

// Writes a record in the field order that initConfig() reads; a change to one needs the same
// change in the other. The caller's pRecord is emptied, filled and returned, so no new array is
// allocated for the caller.
QByteArray* QLuBasicDimmSwitchModel::pBuildConfig(u8_t kind, QLuConfigBuilder& builder, QByteArray* pRecord,
                                                  u16_t appId, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos,
                                                  u8_t colorScheme, enPix_t switchIcon, enPix_t dimmIcon,
                                                  enPix_t statusIcon, const QString& title, const QString& switchOn,
                                                  const QString& switchOff, const QString& dimm, u8_t cfg1, u8_t cfg2,
                                                  u8_t incType)
{
    u16_t oTitle = 0;
    u16_t oOn = 0;
    u16_t oOff = 0;
    u16_t oDimm = 0;
    // The offsets stand before the texts in the record, so they have to be worked out before
    // anything is written.
    builder.calcTxtOffsets(oTitle, title, oOn, switchOn, oOff, switchOff, oDimm, dimm);
    pRecord->clear();
    QDataStream s(pRecord, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    s << appId << colorScheme << u16_t(switchIcon) << u16_t(dimmIcon) << u16_t(statusIcon) << oTitle << oOn << oOff
      << oDimm << cfg1 << cfg2;
    if (kind != enKindRel)
        s << incType;
    s << builder.u16GetDevCfgSize() << guiId << parentGuiId << pos;
    builder.writeTxts(s, title, switchOn, switchOff, dimm);
    return pRecord;
}

// Reads the fixed fields in order, then the device part, then the texts by their offsets. pIncType
// is null for the relative dimmer, whose record lacks that byte; reading it anyway would shift all
// fields after it.
void QLuBasicDimmSwitchModel::initConfig(QLuLogger& rec, u16_t expectedAppId, const QByteArray& config, u16_t channel,
                                         u8_t* pIncType)
{
    QByteArray copy = config;
    QDataStream s(copy);
    s.setByteOrder(QDataStream::BigEndian);
    CfgGetAppId(rec, __LINE__, nullptr, s, m_functionCode, expectedAppId);
    CfgGetColorScheme(rec, __LINE__, "Color", s, m_enColorScheme);
    CfgGetPix(rec, __LINE__, "Switch", s, m_switchIcon);
    CfgGetPix(rec, __LINE__, "Dimm", s, m_dimmIcon);
    CfgGetPix(rec, __LINE__, "Context", s, m_statusIcon);
    const int minSize = int(GetConfigSize(expectedAppId == enAppIdRel ? enKindRel : enKindAbs));
    // An offset can reach at most as far as the bytes after the fixed part: an absolute record of
    // 69 bytes allows up to 40. The lower bound keeps a record that is too short from turning a
    // negative size into a huge u16_t.
    const u16_t maxOffset = u16_t(qBound(0, int(copy.size()) - minSize, 0xFFFF));
    u16_t oTitle = 0xFFFF;
    u16_t oOn = 0xFFFF;
    u16_t oOff = 0xFFFF;
    u16_t oDimm = 0xFFFF;
    CfgGetOffset(rec, __LINE__, "Title", s, oTitle, maxOffset);
    CfgGetOffset(rec, __LINE__, "SwitchOn", s, oOn, maxOffset);
    CfgGetOffset(rec, __LINE__, "SwitchOff", s, oOff, maxOffset);
    CfgGetOffset(rec, __LINE__, "Dimm", s, oDimm, maxOffset);
    CfgGetU8(rec, __LINE__, "Cfg1", s, m_u8Cfg1);
    CfgGetU8(rec, __LINE__, "Cfg2", s, m_u8Cfg2);
    if (pIncType)
        CfgGetU8(rec, __LINE__, "IncType", s, *pIncType);
    int endPos = 0;
    u16_t devCfgSize = 0;
    CfgGetDevCfg(rec, __LINE__, s, endPos, devCfgSize, m_guiId, m_parentGuiId, m_u8GuiPos, channel);
    // The text offsets count from the end of the fixed part, so that part is cut off first. qMin()
    // covers an end position beyond a short record.
    copy.remove(0, qMin(endPos, int(copy.size())));
    CfgGetTxt(rec, __LINE__, "Title", copy, oTitle, m_strTitle, cTextMax);
    CfgGetTxt(rec, __LINE__, "SwitchOn", copy, oOn, m_strSwitchOn, cTextMax);
    CfgGetTxt(rec, __LINE__, "SwitchOff", copy, oOff, m_strSwitchOff, cTextMax);
    CfgGetTxt(rec, __LINE__, "Dimm", copy, oDimm, m_strDimm, cTextMax);
    // Both icons are looked up in both sizes, because each grows and shrinks as the knob moves
    // between the halves.
    for (IconId_t icon : {m_switchIcon, m_dimmIcon}) {
        checkIcon(icon, cIconSizeSelected, enPixAttributNone);
        checkIcon(icon, cIconSizeOther, enPixAttributNone);
    }
    // The status icon matters only if its flag is set, and is then looked up for a low, a middle
    // and a high value.
    if (m_u8Cfg1 & cCfg1StatusIcon) {
        for (enPixAttribut_t attr : {enPixAttributValueMin, enPixAttributValueMid, enPixAttributValueMax})
            checkIcon(m_statusIcon, cStatusIconSize, attr);
    }
}

// The two data points both dimmers share. The release object only receives; the switch object also
// sends, which sendSwitch() needs.
void QLuBasicDimmSwitchModel::createSwitchDpts()
{
    boCreateDpt(QStringLiteral("Obj_Freigabe"), cFromBus, cDptFreigabe, eDPT_Switch, false, false);
    boCreateDpt(QStringLiteral("Obj_Schalten"), cFromAndToBus, cDptSchalten, eDPT_Switch, true, false);
}

QVariant& QLuBasicDimmSwitchModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeyTitle:
    case enKeyName:
        v = m_strTitle;
        break;
    case cKeySwitchIcon:
        v = uint(m_switchIcon);
        break;
    case cKeyDimmIcon:
        v = uint(m_dimmIcon);
        break;
    case cKeyStatusIcon:
        v = uint(m_statusIcon);
        break;
    case cKeyShowPercent:
        v = (m_u8Cfg1 & cCfg1Percent) != 0;
        break;
    case cKeyShowStatusIcon:
        v = (m_u8Cfg1 & cCfg1StatusIcon) != 0;
        break;
    default:
        break;
    }
    return v;
}

// Each class in the chain asks its own doValue() first and its base only if v is still invalid.
// The most derived answer therefore wins, and a v that is already valid on entry stops the search.
QVariant& QLuBasicDimmSwitchModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuBasicDimmSwitchModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListElementModel::doValueChain(key, v, sel);
}

u8_t QLuBasicDimmSwitchModel::u8GetFreigabeMode() const
{
    return m_u8Cfg1 & cCfg1FreigabeMask;
}

u8_t QLuBasicDimmSwitchModel::u8GetColorScheme() const
{
    return u8_t(m_enColorScheme);
}

const bool* QLuBasicDimmSwitchModel::pGetFeatureTable() const
{
    // Positional, in the order of the feature enum; values not listed would be false.
    static const bool s_aboFeatures[enFeatureCount] = {true, true, false, true, true, false, false, true};
    return s_aboFeatures;
}

// The order matters: the record is read first, since the step type and flags come from it, then
// the data points are created, and only then are they connected and subscribed to.
QLuAbsDimmSwitchModel::QLuAbsDimmSwitchModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel)
    : QLuBasicDimmSwitchModel(parent, config, channel)
    , m_controller(nullptr)
    , m_u8IncType(0)
{
    setController(&m_controller);
    {
        QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
        initConfig(rec, enAppIdAbs, config, channel, &m_u8IncType);
        createSwitchDpts();
        boCreateDpt(QStringLiteral("Obj_Dimmen"), cFromAndToBus, cDptDimmen, eDPT_Scaling, true, true);
        // The connection is made only if the brightness data point really is of the auto-confirm
        // type.
        if (auto* pDpt = qobject_cast<DPT_AutoConfirm*>(pGetDataPoint(cDptDimmen)))
            connect(&m_controller, &QLuAbsDimmSwitchController::sigRotateStop, pDpt,
                    &DPT_AutoConfirm::slotAutoConfirmDelayOver);
        for (eDptIndex_t index : {cDptFreigabe, cDptSchalten, cDptDimmen})
            subscribeToData(&m_controller, index, index);
        SetDataPointFromFlags(m_u8Cfg1, cDptFreigabe);
    }
    const int code = iGetCode();
    // Repeats the formula of iSteps() without its lower limit, to report a configuration that
    // rounds down to no step. Code 0 with type 3 gives 3 / 4 = 0; the dimmer then works with one
    // step.
    if (((code + 1) * m_u8IncType) / 4 < 1)
        LU_LOG(enLogItemConfig, enLogModeError,
               QStringLiteral("CONFIG_ERROR: IncType %1 with Code %2 gives no knob step (GuiId %3); one step is used")
                   .arg(m_u8IncType)
                   .arg(code)
                   .arg(GetGuiId()));
}

QLuAbsDimmSwitchModel::~QLuAbsDimmSwitchModel() = default;

QLuBasicModel* QLuAbsDimmSwitchModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuAbsDimmSwitchModel(pGetModelHandler(), config, channel);
}

size_t QLuAbsDimmSwitchModel::GetConfigSize()
{
    return QLuBasicDimmSwitchModel::GetConfigSize(enKindAbs);
}

QByteArray* QLuAbsDimmSwitchModel::pBuildConfig(QLuConfigBuilder& builder, QByteArray* pRecord, u16_t appId,
                                                GuiId_t guiId, GuiId_t parentGuiId, u8_t pos, u8_t colorScheme,
                                                enPix_t switchIcon, enPix_t dimmIcon, enPix_t statusIcon,
                                                const QString& title, const QString& switchOn, const QString& switchOff,
                                                const QString& dimm, u8_t cfg1, u8_t cfg2, u8_t incType)
{
    return QLuBasicDimmSwitchModel::pBuildConfig(enKindAbs, builder, pRecord, appId, guiId, parentGuiId, pos,
                                                 colorScheme, switchIcon, dimmIcon, statusIcon, title, switchOn,
                                                 switchOff, dimm, cfg1, cfg2, incType);
}

int QLuAbsDimmSwitchModel::iSteps(int code, int incType)
{
    // Integer division rounds down: code 4 with type 8 gives 10 steps, code 0 with type 3 gives 0
    // and is raised to 1. A single step jumps between 0 and 255.
    return qMax(1, ((code + 1) * incType) / 4);
}

QVariant& QLuAbsDimmSwitchModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case cKeySwitchOnTxt:
        v = tr("Einschalten", "AbsDimmSwitch-SwitchOnTxt");
        break;
    case cKeySwitchOffTxt:
        v = tr("Ausschalten", "AbsDimmSwitch-SwitchOffTxt");
        break;
    case cKeyDimmTxt:
        v = tr("Dimmen", "AbsDimmSwitch-DimmTxt");
        break;
    case cKeyStepSize:
        // The same value as offset in changeValue(), the larger of the two step widths: 26 for 10
        // steps. Both places must change together.
        v = cValueMax / iSteps(iGetCode(), m_u8IncType) + 1;
        break;
    case cKeyIncType:
        v = uint(m_u8IncType);
        break;
    case cKeyCode:
        v = iGetCode();
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuAbsDimmSwitchModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuAbsDimmSwitchModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuBasicDimmSwitchModel::doValueChain(key, v, sel);
}

// Dimming commands only go out, and the brightness comes in on the status data point. That is why
// index 4 is subscribed to here in place of index 3, which the absolute dimmer uses.
QLuRelDimmSwitchModel::QLuRelDimmSwitchModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel)
    : QLuBasicDimmSwitchModel(parent, config, channel)
    , m_controller(nullptr)
{
    setController(&m_controller);
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    initConfig(rec, enAppIdRel, config, channel, nullptr);
    createSwitchDpts();
    boCreateDpt(QStringLiteral("Obj_RelDimm"), cToBus, cDptDimmen, eDPT_Control_Dimming, false, false);
    boCreateDpt(QStringLiteral("Obj_Status"), cFromBus, cDptStatus, eDPT_Scaling, true, false);
    for (eDptIndex_t index : {cDptFreigabe, cDptSchalten, cDptStatus})
        subscribeToData(&m_controller, index, index);
    SetDataPointFromFlags(m_u8Cfg1, cDptFreigabe);
}

QLuRelDimmSwitchModel::~QLuRelDimmSwitchModel() = default;

QLuBasicModel* QLuRelDimmSwitchModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuRelDimmSwitchModel(pGetModelHandler(), config, channel);
}

size_t QLuRelDimmSwitchModel::GetConfigSize()
{
    return QLuBasicDimmSwitchModel::GetConfigSize(enKindRel);
}

u8_t QLuRelDimmSwitchModel::u8GetStepCode() const
{
    // The cap at 7 keeps the code within three bits, so that adding 8 for brighter still fits into
    // four.
    return u8_t(qMin(7, int(HighestBit(m_u8Cfg2)) + 1));
}

QVariant& QLuRelDimmSwitchModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case cKeySwitchOnTxt:
        v = tr("Einschalten", "RelDimmSwitch-SwitchOnTxt");
        break;
    case cKeySwitchOffTxt:
        v = tr("Ausschalten", "RelDimmSwitch-SwitchOffTxt");
        break;
    case cKeyDimmTxt:
        v = tr("Dimmen", "RelDimmSwitch-DimmTxt");
        break;
    case enKeyCodeBrighter:
        // The two directions differ by 8: step code 3 gives 11 for brighter and 3 for darker.
        v = uint(u8GetStepCode() + 8);
        break;
    case enKeyCodeDarker:
        v = uint(u8GetStepCode());
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuRelDimmSwitchModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuRelDimmSwitchModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuBasicDimmSwitchModel::doValueChain(key, v, sel);
}
