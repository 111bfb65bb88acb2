/*
 * Runs the volume dialog: a turn of the knob writes a configured start code to the volume data
 * point, and a turn the other way, a release or the timer ends the change. m_iState holds the
 * direction on show, while m_boLouder keeps the direction last started so that the matching stop
 * code can be picked. That stop code is sent if i32VolumeTimeOut is above 0; otherwise the end
 * merely clears the direction shown. The settings are static and shared by all dialogs of the
 * class.
 */
#include "mvc/media/LuVolumeSubController.h"

#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuBasicModel.h"
#include "mvc/dimm/LuMediaVolumeView.h"
#include "mvc/view/LuViewSettings.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
using Config = QLuVolumeSubController::sStaticConfig_t;

enum : int { cUpdateAll = -1 };

// The bytes are relative control codes (direction bit 3, step code bits 0 to 2); the dialog
// writes them as they are configured.
const sViewSettingKey_t<Config> s_byteKeys[] = {
    {"u8LauterStart", &Config::u8LauterStart, 14},
    {"u8LeiserStart", &Config::u8LeiserStart, 6},
    {"u8LauterStop", &Config::u8LauterStop, 8},
    {"u8LeiserStop", &Config::u8LeiserStop, 0},
};
// readSettings() takes its fallback from s_timeKeys[1], so i32ViewTimeOut has to stay the second
// row.
const sViewSettingKey_t<Config, i32_t> s_timeKeys[] = {
    {"i32VolumeTimeOut", &Config::i32VolumeTimeOut, 0},
    {"i32ViewTimeOut", &Config::i32ViewTimeOut, 400},
};
const char* const cGroup = "VolumeSubController";
}

QLuVolumeSubController::sStaticConfig_t QLuVolumeSubController::s_config;
bool QLuVolumeSubController::s_boConfigRead = false;

QLuVolumeSubController::QLuVolumeSubController(QLuBasicController* master, int parentKey, eDptIndex_t volume,
                                               int valueKey)
    : QLuSubController(master, parentKey, valueKey)
    , m_iState(enStateIdle)
    , m_Timer(QStringLiteral("VolumeTimer"), nullptr)
    , m_boLouder(false)
    , m_boStarted(false)
    , m_Volume(volume)
{
    readSettingsOnce();
    // The timer fires once after the last start code and then takes the same path as an end by
    // hand.
    m_Timer.setSingleShot(true);
    connect(&m_Timer, &QLuTimer::timeout, this, &QLuVolumeSubController::setStateDialogVolumeBack);
}

QLuVolumeSubController::~QLuVolumeSubController() = default;

void QLuVolumeSubController::readSettingsOnce()
{
    if (s_boConfigRead)
        return;
    // The flag guards just this function: readSettings() can be called on its own to read the
    // values again.
    s_boConfigRead = true;
    setViewSettingDefaults(s_config, s_byteKeys);
    setViewSettingDefaults(s_config, s_timeKeys);
    readSettings();
}

void QLuVolumeSubController::readSettings()
{
    readViewSettings(cGroup, s_config, s_byteKeys);
    readViewSettings(cGroup, s_config, s_timeKeys);
    // A timer does not start with a negative interval, and with 0 the mark would never show.
    const i32_t i32Default = s_timeKeys[1].tDefault;
    // i32VolumeTimeOut needs no such check, because 0 or less is a mode of its own: sendVolume()
    // then uses i32ViewTimeOut, and no stop code is sent.
    if (s_config.i32ViewTimeOut <= 0) {
        LU_LOG(enLogItemConfig, enLogModeError,
               QStringLiteral("INI-Error: i32ViewTimeOut %1 is no time-out; [VolumeSubController]; %2 used")
                   .arg(s_config.i32ViewTimeOut)
                   .arg(i32Default));
        s_config.i32ViewTimeOut = i32Default;
    }
}

bool QLuVolumeSubController::doCustomLuEvent(QLuEvent* pEvent)
{
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationRotateRight:
        // A turn against the running change only ends it; the next one starts the other way.
        if (m_iState == enStateSofter) {
            setStateDialogVolumeBack();
        } else {
            m_iState = enStateLouder;
            // A further turn the same way comes here too: it sends the start code again and
            // restarts the timer, so the change lasts while the knob keeps turning.
            startLauter();
        }
        updateView(cUpdateAll, enViewOwn);
        return true;
    case QLuEvent::EV_GuiOperationRotateLeft:
        if (m_iState == enStateLouder) {
            setStateDialogVolumeBack();
        } else {
            m_iState = enStateSofter;
            startLeiser();
        }
        updateView(cUpdateAll, enViewOwn);
        return true;
    case QLuEvent::EV_GuiOperationReleaseKnob:
    case QLuEvent::EV_GuiOperationReleaseMenu:
        // The change is ended before the master takes over, so a stop code goes out with the
        // release and does not wait for the timer. If no turn has been made yet, m_boStarted is
        // false and nothing is sent.
        setStateDialogVolumeBack();
        if (QLuBasicController* pMaster = pGetMaster())
            pMaster->resumeSubController();
        return true;
    default:
        return QLuSubController::doCustomLuEvent(pEvent);
    }
}

void QLuVolumeSubController::sendVolume(u8_t u8Value, bool boStartTimer)
{
    if (QLuBasicModel* pModel = pGetModel())
        pModel->SetAndWriteDataPoint(m_Volume, uint(u8Value), true, false);
    // The timer is stopped in either case. After a stop code it stays off, as its timeout would
    // otherwise run the end of the change once more. With the default settings, 0 and 400, a start
    // code runs the timer with 400.
    m_Timer.stop();
    if (boStartTimer)
        m_Timer.start(s_config.i32VolumeTimeOut > 0 ? s_config.i32VolumeTimeOut : s_config.i32ViewTimeOut);
}

void QLuVolumeSubController::startLauter()
{
    m_boLouder = true;
    m_boStarted = true;
    // The default 14 is binary 1110: direction bit 3 set and step code 6. Its stop code 8 keeps
    // the direction bit and has step code 0; for softer the pair is 6 and 0.
    sendVolume(s_config.u8LauterStart, true);
}

void QLuVolumeSubController::startLeiser()
{
    m_boLouder = false;
    m_boStarted = true;
    sendVolume(s_config.u8LeiserStart, true);
}

void QLuVolumeSubController::setStateDialogVolumeBack()
{
    // The state is already idle when the stop code is chosen below, which is why the direction
    // comes from m_boLouder and not from m_iState.
    m_iState = enStateIdle;
    m_Timer.stop();
    if (s_config.i32VolumeTimeOut > 0 && m_boStarted)
        sendVolume(m_boLouder ? s_config.u8LauterStop : s_config.u8LeiserStop, false);
    updateView(cUpdateAll, enViewOwn);
}

QVariant& QLuVolumeSubController::doValue(int key, QVariant& v, Selector_t) const
{
    QLuBasicModel* pModel = pGetModel();
    Q_ASSERT(NULL != pModel);
    if (!pModel)
        return v;
    switch (key) {
    case enKeyFocusTitle:
        pModel->value(enKeyName, v, cNoSelector, true);
        break;
    case enKeyDirection:
        // The mark is derived from m_iState alone, so a change of state needs an updateView()
        // after it to show.
        v = QLuMediaVolumeView::iMarkOfState(m_iState);
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuVolumeSubController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuVolumeSubController::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuSubController::doValueChain(key, v, sel);
}

enView_t QLuVolumeSubController::enGetView() const
{
    return enViewMediaVolume;
}
