/*
 * Runs the menu of a media box as a small state machine and reads the configuration record behind
 * it. Knob and menu events enter through doCustomLuEvent(), which hands them on by m_iState: list
 * entry, selected icon or open dialog. The handlers set m_iState first and show or repaint
 * afterwards, because doValue() and enGetView() answer by that same state. The model takes its
 * fields from the record and holds the data points, which the controller reaches through
 * pGetModel().
 */
#include "mvc/media/LuMediaBoxBase.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QVarLengthArray>

#include "core/LuMvcServices.h"
#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuMvcProtocol.h"
#include "mvc/dimm/LuKnobEvents.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
enum : int { cKeyOwnTitle = 701 };
enum : int { cIconSizeSelected = 56, cIconSizeOther = 42, cUpdateAll = -1 };
enum : u8_t { cCfgFreigabeMask = 0x07 };
const EMIB::DPTOperationFlags cFromBus = EMIB::DPTOperationFlags(EMIB::eDptOpFlagWrite);
const EMIB::DPTOperationFlags cToBus = EMIB::DPTOperationFlags(EMIB::eDptOpFlagTransmit);
const EMIB::DPTOperationFlags cFromAndToBus = EMIB::DPTOperationFlags(EMIB::eDptOpFlagWrite | EMIB::eDptOpFlagTransmit);
} // namespace

// The menu description is kept by reference, so it has to outlive the controller, as a static
// table does. It needs at least one entry, since piStates[0] is read whenever the menu opens.
QLuMediaBoxController::QLuMediaBoxController(QObject* parent, const sMenu_t& menu)
    : QLuListElementController(parent)
    , m_menu(menu)
    , m_iState(enStateList)
    , m_boIsOn(false)
{ }

// With the states 1, 2, 4, 6 state 4 gives entry 2, while 0 and the dialog states 3, 5, 7 give -1.
// Callers tell a selected icon from an open dialog by that -1.
int QLuMediaBoxController::iEntryOfState(int state) const
{
    for (int i = 0; i < m_menu.iCount; ++i) {
        if (m_menu.piStates[i] == state)
            return i;
    }
    return -1;
}

int QLuMediaBoxController::iEntryOfSelector(int key, Selector_t sel) const
{
    // The cast makes a negative selector a huge number, so one qMin() catches both ends: -1 and 9
    // both become iCount. That is one past the arrays, so callers compare with iCount before they
    // index.
    const uint entry = qMin(uint(sel), uint(m_menu.iCount));
    if (entry == uint(m_menu.iCount))
        LU_LOG(enLogItemDevError, enLogModeError,
               QStringLiteral("DEV_ERROR: wrong param: _Sel=%1, _SubSel=%2").arg(key).arg(sel));
    return int(entry);
}

// Without a model the variant stays invalid and toBool() gives false, so the device counts as off.
bool QLuMediaBoxController::boOnOffValue() const
{
    QVariant v;
    if (QLuBasicModel* pModel = pGetModel())
        pModel->value(enKeyDataPointValue, v, QLuMediaBoxModel::cDptEinAus, true);
    return v.toBool();
}

// The new value also stays in m_boIsOn, which decides whether a right turn may leave entry 0.
void QLuMediaBoxController::toggle()
{
    // From the data point, not from what the menu shows: a telegram since the menu opened counts.
    m_boIsOn = !boOnOffValue();
    if (QLuBasicModel* pModel = pGetModel())
        pModel->SetAndWriteDataPoint(QLuMediaBoxModel::cDptEinAus, QVariant(m_boIsOn), true, false);
    repaint(cUpdateAll);
}

void QLuMediaBoxController::show()
{
    if (QLuMvcServices* pServices = LuMvcProtocol::pServices())
        pServices->linkAndShow(this, enGetActiveView());
}

void QLuMediaBoxController::repaint(int data)
{
    updateViewData(data, enViewOwn);
}

// The order of the tests matters: list, menu entry, open dialog. A number that fits none of them,
// which setState() would store unchecked, puts the box back to the list entry and uses up the
// event.
bool QLuMediaBoxController::doCustomLuEvent(QLuEvent* pEvent)
{
    Q_ASSERT(NULL != pGetModel());
    if (m_iState == enStateList)
        return boListEvent(pEvent);
    const int entry = iEntryOfState(m_iState);
    if (entry >= 0)
        return boMenuEvent(pEvent, entry);
    // A dialog is open and has declined the event: the turn stop after each turn, say.
    if (pGetSubController(m_iState, false))
        return QLuBasicController::doCustomLuEvent(pEvent);
    // A state the box has no use for.
    m_iState = enStateList;
    return true;
}

bool QLuMediaBoxController::boListEvent(QLuEvent* pEvent)
{
    if (!boIsReleaseKnob(pEvent))
        return QLuBasicController::doCustomLuEvent(pEvent);
    QVariant enabled;
    // With boOpensWhenDisabled set the enable value is not even asked for. A release on a disabled
    // box changes nothing but is still reported as handled.
    if (m_menu.boOpensWhenDisabled || value(enKeyEnabled, enabled, cNoSelector, true).toBool()) {
        m_iState = m_menu.piStates[0];
        m_boIsOn = boOnOffValue();
        show();
    }
    return true;
}

bool QLuMediaBoxController::boMenuEvent(QLuEvent* pEvent, int entry)
{
    if (boIsTurnRight(pEvent)) {
        // Moves go by entry, because the state numbers leave gaps for the dialogs: from state 2 in
        // 1, 2, 4, 6 a right turn leads to 4. There is no wrap-around, and a turn at either end is
        // still used up.
        const bool boLast = entry + 1 == m_menu.iCount;
        // While the device is off only its on/off entry can be reached.
        if (!boLast && (entry != 0 || m_boIsOn)) {
            m_iState = m_menu.piStates[entry + 1];
            repaint(m_menu.iMoveData);
        } else if (boLast && m_menu.boRepaintOnLastEntry) {
            repaint(m_menu.iMoveData);
        }
        return true;
    }
    if (boIsTurnLeft(pEvent)) {
        if (entry > 0) {
            m_iState = m_menu.piStates[entry - 1];
            repaint(m_menu.iMoveData);
        }
        return true;
    }
    if (boIsReleaseKnob(pEvent)) {
        // Entry 0 switches in place and the menu stays open. The others use state + 1 as the key
        // of their dialog, so state 4 needs one registered under 5.
        if (entry == 0)
            toggle();
        else
            activateSubController(m_iState + 1, false);
        return true;
    }
    if (boIsReleaseMenu(pEvent)) {
        // A box at top level starts in its menu, see SetFocus(), and has no list entry to return
        // to; the base class gets the event instead.
        QLuBasicModel* pModel = pGetModel();
        if (pModel && pModel->boIsTopLevel())
            return QLuBasicController::doCustomLuEvent(pEvent);
        m_iState = enStateList;
        show();
        return true;
    }
    return QLuBasicController::doCustomLuEvent(pEvent);
}

QVariant& QLuMediaBoxController::doValue(int key, QVariant& v, Selector_t sel) const
{
    // The name keys are consecutive, so the distance from the first is the button index: first key
    // + 2 reads pButtonNames[2]. className() yields the derived class at run time, which must
    // equal the context its texts were marked with.
    if (m_menu.pButtonNames && key >= enKeyMediaButtonName && key <= enKeyMediaButtonNameLast) {
        const sText_t& name = m_menu.pButtonNames[key - enKeyMediaButtonName];
        v = QCoreApplication::translate(metaObject()->className(), name.pszSource, name.pszComment);
        return v;
    }
    switch (key) {
    case enKeyMediaButtonIcon:
        // The dialog asks for buttons 0 to 4 only; any other selector has no icon.
        if (m_menu.pButtonIcons)
            v = sel >= 0 && sel < cButtonCount ? int(m_menu.pButtonIcons[sel]) : 0;
        return v;
    case enKeyShowBottomText:
        v = false;
        return v;
    case enKeyFunctionText:
        v = strFunctionText();
        return v;
    default:
        break;
    }
    if (m_iState == enStateList) {
        if (key == enKeyIconId)
            v = int(m_menu.listIcon);
        return v;
    }
    // In a dialog state v is left as it came, so doValueChain() can pass the icon keys on to the
    // base class.
    if (iEntryOfState(m_iState) < 0)
        return v;
    switch (key) {
    case enKeyIconCount:
        v = m_menu.iCount;
        break;
    case enKeyIconId: {
        const int entry = iEntryOfSelector(key, sel);
        v = entry < m_menu.iCount ? int(m_menu.pIcons[entry]) : 0;
        break;
    }
    case enKeyIconSize: {
        const int entry = iEntryOfSelector(key, sel);
        // The test against iCount has to come first, as it keeps piStates[entry] inside the array.
        // A selector outside the menu gets the small size here and icon 0 above.
        v = entry < m_menu.iCount && m_menu.piStates[entry] == m_iState ? int(cIconSizeSelected) : int(cIconSizeOther);
        break;
    }
    default:
        break;
    }
    return v;
}

QVariant& QLuMediaBoxController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The qualified call runs this class's own lookup even if a derived class overrides doValue().
    // An invalid v means "not answered", so v has to come in empty for the base class to be asked.
    QLuMediaBoxController::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListElementController::doValueChain(key, v, sel);
}

// The changed key is dropped and -1 passed on. m_boIsOn is not refreshed here; that happens on
// opening, on focus and in toggle().
void QLuMediaBoxController::updatedDataByModel(int)
{
    QLuBasicController::updatedDataByModel(cUpdateAll);
}

enView_t QLuMediaBoxController::enGetView() const
{
    if (m_iState == enStateList)
        return enViewGenericFocus;
    return iEntryOfState(m_iState) >= 0 ? enViewGenericFocusDlg : enView_t(0);
}

void QLuMediaBoxController::resetOnEntry()
{
    m_iState = enStateList;
}

// At top level the box goes straight to its first menu entry, elsewhere to the list entry. Without
// a model it is treated as a list entry.
void QLuMediaBoxController::SetFocus(bool, QLuBasicModel*)
{
    m_boIsOn = boOnOffValue();
    QLuBasicModel* pModel = pGetModel();
    m_iState = pModel && pModel->boIsTopLevel() ? m_menu.piStates[0] : int(enStateList);
}

// At top level the menu is the normal state, so only an open dialog counts; elsewhere the open
// menu counts too.
bool QLuMediaBoxController::boIsInSubState() const
{
    QLuBasicModel* pModel = pGetModel();
    if (pModel && pModel->boIsTopLevel())
        return pGetActiveSubController() != nullptr;
    return m_iState != enStateList;
}

void QLuMediaBoxController::setState(int key)
{
    m_iState = key;
}

QLuMediaBoxModel::QLuMediaBoxModel(QObject* parent, const QByteArray& config, u16_t channel)
    : QLuListElementModel(parent, config, channel)
    , m_functionCode(0)
    , m_guiId(0)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_enColorScheme(enColorSchemeNeutral)
    , m_u8Cfg(0)
{ }

QLuMediaBoxModel::~QLuMediaBoxModel() = default;

size_t QLuMediaBoxModel::GetConfigSize()
{
    return cConfigSize;
}

// The order of the fields must match readRecord(). Only the title offset is written, so the result
// suits a kind without further texts.
QByteArray& QLuMediaBoxModel::pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, u16_t appId, GuiId_t guiId,
                                           GuiId_t parentGuiId, u8_t guiPos, u8_t colorScheme, const QString& title,
                                           u8_t cfg)
{
    u16_t titleOffset = 0;
    builder.getTextOffset(titleOffset);
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    s << appId << colorScheme << titleOffset << cfg << builder.u16GetDevCfgSize() << guiId << parentGuiId << guiPos;
    builder.writeTxt(s, title);
    return out;
}

// Offsets of further texts are expected between the title offset and "Cfg". The largest offset
// allowed is what the record holds beyond its fixed part: 40 bytes with two further texts leave 40
// - 15 - 4 = 21, and a record that is too short gives 0, not a negative number.
void QLuMediaBoxModel::readRecord(QLuLogger& rec, FunctionCode_t appId, const QByteArray& config, u16_t channel,
                                  const char* const* ppszTextNames, QString* pTexts, int iTextCount)
{
    QByteArray copy = config;
    QDataStream s(copy);
    s.setByteOrder(QDataStream::BigEndian);
    CfgGetAppId(rec, __LINE__, nullptr, s, m_functionCode, appId);
    CfgGetColorScheme(rec, __LINE__, "Color", s, m_enColorScheme);
    // Each further text adds its offset to the shortest record.
    const u16_t maxOffset = u16_t(qBound(0, int(copy.size()) - int(cConfigSize) - 2 * iTextCount, 0xFFFF));
    u16_t titleOffset = 0;
    CfgGetOffset(rec, __LINE__, "Title", s, titleOffset, maxOffset);
    QVarLengthArray<u16_t, 8> offsets(iTextCount);
    for (int i = 0; i < iTextCount; ++i)
        CfgGetOffset(rec, __LINE__, ppszTextNames[i], s, offsets[i], maxOffset);
    CfgGetU8(rec, __LINE__, "Cfg", s, m_u8Cfg);
    // All fixed fields must be read before copy is cut at endPos. Afterwards offset 0 is the first
    // byte of the text area, and qMin() keeps the cut within the record.
    int endPos = 0;
    u16_t devCfgSize = 0;
    CfgGetDevCfg(rec, __LINE__, s, endPos, devCfgSize, m_guiId, m_parentGuiId, m_u8GuiPos, channel);
    // The offsets count from the text area behind the device block.
    copy.remove(0, qMin(endPos, int(copy.size())));
    CfgGetTxt(rec, __LINE__, "Title", copy, titleOffset, m_strTitle, cTitleMax);
    for (int i = 0; i < iTextCount; ++i)
        CfgGetTxt(rec, __LINE__, ppszTextNames[i], copy, offsets[i], pTexts[i], cTitleMax);
}

void QLuMediaBoxModel::createSwitchDataPoints()
{
    boCreateDpt(QStringLiteral("Obj_Freigabe"), cFromBus, cDptFreigabe, eDPT_Switch, false, false);
    boCreateDpt(QStringLiteral("Obj_Ein_Aus"), cFromAndToBus, cDptEinAus, eDPT_Switch, false, false);
}

// Takes six indices in a row: with first = 4 the buttons get 4 to 8 and the volume 9. The enums of
// a kind must follow the order of the names.
void QLuMediaBoxModel::createButtonDataPoints(eDptIndex_t first)
{
    static const char* const s_names[QLuMediaBoxController::cButtonCount] = {"Obj_Play", "Obj_Stopp", "Obj_Pause",
                                                                             "Obj_Skip_Back", "Obj_Skip_Forward"};
    for (int i = 0; i < QLuMediaBoxController::cButtonCount; ++i)
        boCreateDpt(QString::fromLatin1(s_names[i]), cToBus, eDptIndex_t(first + i), eDPT_Switch, false, false);
    boCreateDpt(QStringLiteral("Obj_Volume"), cToBus, eDptIndex_t(first + QLuMediaBoxController::cButtonCount),
                eDPT_u8_t, false, false);
}

// Needs the objects of createButtonDataPoints(); the volume object behind them is left alone.
void QLuMediaBoxModel::setButtonsTrue(eDptIndex_t first)
{
    for (int i = 0; i < QLuMediaBoxController::cButtonCount; ++i)
        SetDataPoint(eDptIndex_t(first + i), QVariant(true), true);
}

QVariant& QLuMediaBoxModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeyTitle:
    case enKeyName:
    case cKeyOwnTitle:
    case enKeyFocusTitle:
        v = m_strTitle;
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuMediaBoxModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuMediaBoxModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListElementModel::doValueChain(key, v, sel);
}

// The mode is the low three bits of the configuration byte: 0x65 gives 5. The upper bits are free
// for the kinds.
u8_t QLuMediaBoxModel::u8GetFreigabeMode() const
{
    return m_u8Cfg & cCfgFreigabeMask;
}

// The table is static, so the returned pointer stays valid. Its values go by position and must
// follow the order of the feature enum.
const bool* QLuMediaBoxModel::pGetFeatureTable() const
{
    static const bool s_aboFeatures[enFeatureCount] = {true, true, false, true, true, false, false, true};
    return s_aboFeatures;
}
