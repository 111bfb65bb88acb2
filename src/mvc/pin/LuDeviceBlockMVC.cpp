/*
 * Offers the cleaning lock as a list entry. The model supplies the title and owns the controller,
 * which supplies function text and icon and reacts to the knob. A knob release fetches the
 * cleaning message's definition from the model handler, has it show a message and moves the focus
 * there. Each doValue leaves the variant untouched for keys it does not know, and doValueChain
 * takes that as the sign to ask the base class.
 */
#include "mvc/pin/LuDeviceBlockMVC.h"

#include <QCoreApplication>

#include "mvc/handler/LuModelHandler.h"
#include "mvc/msg/LuMessageMVC.h"
#include "mvc/view/LuViewSettings.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

namespace {
using Config = QLuDeviceBlockController::sStaticConfig_t;

const sViewSettingKey_t<Config, u16_t> s_keys[] = {
    {"u16PixmapId", &Config::u16PixmapId, u16_t(enPixFocusCleaningLock)},
};
}

QLuDeviceBlockController::sStaticConfig_t QLuDeviceBlockController::s_config;
bool QLuDeviceBlockController::s_boConfigRead = false;

QLuDeviceBlockController::QLuDeviceBlockController(QObject* parent)
    : QLuBasicController(parent)
{
    // Settings and flag are static, so the first controller built reads them for all later ones.
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_keys);
}

QLuDeviceBlockController::~QLuDeviceBlockController() = default;

void QLuDeviceBlockController::readSettings()
{
    readViewSettings("Putzsperre", s_config, s_keys);
}

bool QLuDeviceBlockController::doCustomLuEvent(QLuEvent* pEvent)
{
    // Other events are left to the base class. The release returns true even when no handler,
    // definition or message is found.
    if (pEvent->type() != QEvent::Type(QLuEvent::EV_GuiOperationReleaseKnob))
        return QLuBasicController::doCustomLuEvent(pEvent);
    // The model handler takes the lock up when the message gets the focus.
    QLuModelHandler* pHandler = pGetModelHandler();
    if (QLuMessageDefModel* pDef = pHandler ? pHandler->pGetMessageDefModel(QLuMsg::enMsgTypeClean) : nullptr) {
        if (QLuMessageModel* pMessage = pDef->pShowMessage(false))
            pHandler->setFocus(pMessage, true);
    }
    LU_LOG(enLogItemController, enLogModeNormal, "Trace: Jumping to cleaning message");
    return true;
}

QVariant& QLuDeviceBlockController::doValue(int key, QVariant& v, Selector_t) const
{
    // The focus title is fetched by a second query under enKeyTitle, a key this switch does not
    // answer itself.
    switch (key) {
    case enKeyFocusTitle:
        value(enKeyTitle, v, cNoSelector, true);
        break;
    case enKeyFunctionText:
        v = QCoreApplication::translate("QLuDeviceBlockController", "Aktivieren Putzsperre",
                                        "Funktionstext Putzsperre");
        break;
    case enKeyIconId:
        v = int(s_config.u16PixmapId);
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuDeviceBlockController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The qualified call keeps to this class's own answers even if a subclass overrides doValue. A
    // variant that is already valid never reaches the base class.
    QLuDeviceBlockController::doValue(key, v, sel);
    if (!v.isValid())
        QLuBasicController::doValueChain(key, v, sel);
    return v;
}

enView_t QLuDeviceBlockController::enGetView() const
{
    return enViewGenericFocus;
}

void QLuDeviceBlockController::setState(int) { }

QLuDeviceBlockModel::QLuDeviceBlockModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos)
    : QLuBasicLocalModel(parent, guiId, parentGuiId, pos)
    , m_Controller(this)
{
    m_functionCode = enAppId;
    // The controller is a member and so lives exactly as long as its model.
    setController(&m_Controller);
}

QLuDeviceBlockModel::~QLuDeviceBlockModel() = default;

QVariant& QLuDeviceBlockModel::doValue(int key, QVariant& v, Selector_t) const
{
    if (key == enKeyTitle)
        v = tr("Putzsperre", "Titeltext Putzsperre");
    return v;
}

QVariant& QLuDeviceBlockModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuDeviceBlockModel::doValue(key, v, sel);
    if (!v.isValid())
        QLuBasicLocalModel::doValueChain(key, v, sel);
    return v;
}

QLuBasicModel::enModelKind_t QLuDeviceBlockModel::enGetModelKind() const
{
    return enModelKindZoomedListElement;
}

u8_t QLuDeviceBlockModel::u8GetFreigabeMode() const
{
    return 0;
}

const bool* QLuDeviceBlockModel::pGetFeatureTable() const
{
    // Static storage keeps the returned pointer valid after the call. Entries 0 and 3 are on.
    static const bool s_table[enFeatureCount] = {true, false, false, true, false, false, false, false};
    return s_table;
}
