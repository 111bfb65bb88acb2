/*
 * Takes in the PIN and cleaning record and puts the PIN dialog on show. initConfig reads the
 * record field by field and passes the values on with setVal under system keys; the model itself
 * keeps only the flag that a record has come. The controller activates its one sub-controller, the
 * digit entry, on SetFocus and forwards the target, return model and release flag to it.
 * pUpdateInstance creates nothing but configures the model that the handler already holds.
 */
#include "mvc/pin/LuPinCodeMVC.h"

#include <QDataStream>
#include <QIODevice>

#include "core/LuMvcServices.h"
#include "mvc/basic/LuMvcProtocol.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/pin/LuPinCodeInputSubController.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
// AppId 2, PIN 2, cleaning time 1, configuration byte 1, press time 1 and device configuration
// size 2 make 9 bytes, as pBuildConfig writes them.
enum : size_t { cConfigSize = 9 };
enum : u32_t { cMsPerSecond = 1000 };
}

QLuPinCodeInputController::QLuPinCodeInputController(QObject* parent)
    : QLuBasicController(parent)
    , m_iState(cNoSubController)
{
    // Registered at construction, so that doSetVal can reach the entry before the dialog first
    // gets the focus.
    registerSubController(cSubKeyEntry, new QLuPinCodeInputSubController(this));
}

QLuPinCodeInputController::~QLuPinCodeInputController() = default;

bool QLuPinCodeInputController::doSetVal(int key, const QVariant& v, Selector_t sel)
{
    // Refusing all other keys lets doSetValChain go on to the base controller.
    if (key != enKeyPinTarget && key != enKeyPinPassRelease && key != enKeyPinReturnModel)
        return false;
    QLuBasicSubController* pEntry = pGetSubController(cSubKeyEntry, true);
    return pEntry && pEntry->doSetVal(key, v, sel);
}

bool QLuPinCodeInputController::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return QLuPinCodeInputController::doSetVal(key, v, sel) || QLuBasicController::doSetValChain(key, v, sel);
}

void QLuPinCodeInputController::attachView(enView_t id)
{
    // The special path is for the title line alone, and only while the PIN model has the focus.
    if (id != enViewTitleLine || !pGetModel() || !pGetModel()->boHasFocus()) {
        QLuBasicController::attachView(id);
        return;
    }
    // Above the dialog the title line keeps the main menu's title.
    QLuMvcServices* pServices = LuMvcProtocol::pServices();
    QLuBasicModel* pMenu = pServices ? pServices->pGetSpecialModel(QLuModelHandler::enSpecialModelMainMenu) : nullptr;
    QLuBasicController* pMenuController = pMenu ? pMenu->pGetController() : nullptr;
    QLuBasicView* pView = pServices ? pServices->pGetView(id) : nullptr;
    // If the menu, its controller or the view is missing, nothing is attached; the base class is
    // not asked on this path.
    if (pMenuController && pView)
        pServices->setViewController(pView, pMenuController);
}

enView_t QLuPinCodeInputController::enGetView() const
{
    return enViewRoot;
}

void QLuPinCodeInputController::SetFocus(bool, QLuBasicModel*)
{
    // Neither the flag nor the other model makes a difference: each call activates the digit
    // entry.
    activateSubController(cSubKeyEntry, false);
}

void QLuPinCodeInputController::setState(int key)
{
    m_iState = key;
}

// The model exists before any record does: it starts with an empty configuration on the local
// channel and counts as unconfigured until initConfig has run.
QLuPinCodeInputModel::QLuPinCodeInputModel(QObject* parent, GuiId_t guiId)
    : QLuBasicModel(parent, QByteArray(), QLuModelHandler::cChannelLocal)
    , m_functionCode(enAppId)
    , m_guiId(guiId)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_Controller(this)
    , m_boConfigured(false)
{
    setController(&m_Controller);
}

QLuPinCodeInputModel::~QLuPinCodeInputModel() = default;

size_t QLuPinCodeInputModel::GetConfigSize()
{
    return cConfigSize;
}

QLuBasicModel* QLuPinCodeInputModel::pUpdateInstance(const QByteArray& config, u16_t channel)
{
    QLuModelHandler* pHandler = pGetModelHandler();
    // The cast yields null for a missing model as well as for one of another class, so one test
    // covers both. The model returned belongs to the handler, and the caller must not delete it.
    auto* pPin = qobject_cast<QLuPinCodeInputModel*>(pHandler ? pHandler->pGetPinCodeModel() : nullptr);
    if (!pPin)
        return nullptr;
    pPin->initConfig(config, channel);
    return pPin;
}

QByteArray& QLuPinCodeInputModel::pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, u16_t appId, u16_t pin,
                                               u8_t cleaningTime, u8_t pressTime, u8_t cfg)
{
    QDataStream s(&out, QIODevice::WriteOnly);
    // The byte order must agree with initConfig: a PIN of 1234 is written as the bytes 04 D2.
    s.setByteOrder(QDataStream::BigEndian);
    // The record's order: the configuration byte stands before the press time.
    s << appId << pin << cleaningTime << cfg << pressTime << builder.u16GetDevCfgSize();
    return out;
}

bool QLuPinCodeInputModel::initConfig(const QByteArray& config, u16_t)
{
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    QDataStream s(config);
    s.setByteOrder(QDataStream::BigEndian);
    FunctionCode_t appId = 0;
    // The stream has no field marks, so the reads must follow the order in which pBuildConfig
    // writes. The device configuration size at the end is not read here.
    CfgGetAppId(rec, __LINE__, nullptr, s, appId, enAppId);
    u16_t pin = 0;
    // The PIN has a read function of its own because its value must not reach the log.
    CfgGetU16Secret(rec, __LINE__, "PINCode", s, pin);
    u8_t cleaningTime = 0;
    CfgGetU8(rec, __LINE__, "CleaningTime", s, cleaningTime);
    u8_t cfg = 0;
    CfgGetU8(rec, __LINE__, "Cfg", s, cfg);
    u8_t pressTime = 0;
    CfgGetU8(rec, __LINE__, "PressTime", s, pressTime);
    // Kept all the same: the protected functions stay locked until a record brings a PIN
    // that can be entered.
    if (pin > cHighestPin)
        LU_LOG(enLogItemConfig, enLogModeSysError,
               QStringLiteral("CONFIG_ERROR: PIN code has more than four digits; it can never be entered"));
    // A press of 0 s would make every knob release a long press: the panel could no longer be
    // operated, so the long press stays off.
    bool boLongPress = (cfg & 0x01) != 0;
    // Bit 0 of the configuration byte asks for the long press. With the bit clear, a press time of
    // 0 is no error.
    if (boLongPress && pressTime == 0) {
        LU_LOG(enLogItemConfig, enLogModeSysError,
               QStringLiteral("CONFIG_ERROR: long knob press of 0 s not taken; the long press stays off"));
        boLongPress = false;
    }
    m_boConfigured = true;
    // The record's times are in seconds, the system keys take milliseconds: 30 becomes 30000, and
    // the largest byte, 255, gives 255000, far within 32 bits.
    setVal(enSysKeyCleaningTime, uint(cleaningTime * cMsPerSecond), cNoSelector, true);
    setVal(enSysKeyPinCode, uint(pin), cNoSelector, true);
    // The duration is set before the flag, so that whoever reacts to the flag can already find the
    // new duration.
    setVal(enSysKeyKnobLongPressDuration, int(pressTime * cMsPerSecond), cNoSelector, true);
    setVal(enSysKeyKnobLongPressActive, boLongPress, cNoSelector, true);
    return true;
}

QVariant& QLuPinCodeInputModel::doValue(int key, QVariant& v, Selector_t) const
{
    if (key == enKeyTitle)
        v = tr("PIN-Eingabe", "Title-Text fuer Pin-Code-Eingabe");
    return v;
}

QVariant& QLuPinCodeInputModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The base class is asked only if the variant is still invalid after the model's own lookup.
    QLuPinCodeInputModel::doValue(key, v, sel);
    if (!v.isValid())
        QLuBasicModel::doValueChain(key, v, sel);
    return v;
}

QLuBasicModel::enModelKind_t QLuPinCodeInputModel::enGetModelKind() const
{
    return enModelKindPinInput;
}

u8_t QLuPinCodeInputModel::u8GetFreigabeMode() const
{
    return 0;
}

const bool* QLuPinCodeInputModel::pGetFeatureTable() const
{
    // Only entry 0 is on; static storage keeps the pointer valid for the caller.
    static const bool s_table[enFeatureCount] = {true, false, false, false, false, false, false, false};
    return s_table;
}
