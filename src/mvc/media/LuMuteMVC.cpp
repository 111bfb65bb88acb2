/*
 * Lets the user switch the device's sounds on or off in a list of two rows. The controller
 * remembers just whether the list is open; the setting itself is read and written under
 * enSysKeySoundOn and is not kept here. The model supplies the titles and a fixed feature table
 * and holds the controller as a member.
 */
#include "mvc/media/LuMuteMVC.h"

#include "mvc/dimm/LuKnobEvents.h"
#include "mvc/sub/LuGenericListSubController.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

// --- controller ----------------------------------------------------------------------------

QLuMuteController::QLuMuteController(QObject* parent)
    : QLuListElementController(parent)
    , m_iState(enStateEntry)
{
    // Row index = sound flag: "Ton Aus" is 0, "Ton An" 1.
    auto* pList = new QLuBasicRadioListSubController(this, enStateEntry, QLuMuteModel::cKeyListTitle);
    // The chosen row's index goes to enSysKeySoundOn unchanged, so swapping these two calls would
    // invert the setting.
    pList->addElement(cKeyTextSoundOff, 0);
    pList->addElement(cKeyTextSoundOn, 0);
    registerSubController(enStateList, pList);
}

QLuMuteController::~QLuMuteController() = default;

bool QLuMuteController::doCustomLuEvent(QLuEvent* pEvent)
{
    if (boIsReleaseKnob(pEvent)) {
        // The state is set before the list is activated, because enKeyRadioSelection is answered
        // only in enStateList: a list asking for its selection while it opens would otherwise not
        // get the flag.
        m_iState = enStateList;
        activateSubController(enStateList, false);
        return true;
    }
    // Leaving resets the state but does not consume the event, so the base class still handles the
    // menu key.
    if (boIsReleaseMenu(pEvent))
        m_iState = enStateEntry;
    return QLuListElementController::doCustomLuEvent(pEvent);
}

QVariant& QLuMuteController::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case cKeyTextSoundOff:
        v = tr("Ton Aus", "Stummschaltung");
        break;
    case cKeyTextSoundOn:
        v = tr("Ton An", "Stummschaltung");
        break;
    case enKeyElementActive:
        v = false;
        break;
    case enKeyRadioSelection:
        // With the list closed v stays as it came, and the query moves on to the base class.
        if (m_iState == enStateList)
            value(enSysKeySoundOn, v, cNoSelector, true);
        break;
    default:
        break;
    }
    return v;
}

bool QLuMuteController::doSetVal(int key, const QVariant& v, Selector_t)
{
    if (key != enKeyRadioSelection)
        return false;
    // A choice that arrives while the list is closed is taken and dropped.
    if (m_iState == enStateList)
        setVal(enSysKeySoundOn, v, cNoSelector, true);
    // True stops doSetValChain(), so a dropped choice does not reach the base class either.
    return true;
}

QVariant& QLuMuteController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuMuteController::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListElementController::doValueChain(key, v, sel);
}

bool QLuMuteController::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return QLuMuteController::doSetVal(key, v, sel) || QLuListElementController::doSetValChain(key, v, sel);
}

// --- model ---------------------------------------------------------------------------------

QLuMuteModel::QLuMuteModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos)
    : QLuBasicLocalModel(parent, guiId, parentGuiId, pos)
    , m_controller(nullptr)
{
    // The constructor receives no configuration record, so the function code is taken from the
    // class's own constant.
    m_functionCode = enAppId;
    setController(&m_controller);
    logCreated();
}

QLuMuteModel::~QLuMuteModel() = default;

QVariant& QLuMuteModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    // cKeyListTitle is the value key the controller gives to its row list, so the entry, the list
    // and the focus title show the same text.
    case enKeyTitle:
    case cKeyListTitle:
    case enKeyFocusTitle:
        v = tr("Stummschaltung", "Std-Config: Bezeichnung Stummschaltung");
        break;
    case enKeyHasChildren:
        v = true;
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuMuteModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuMuteModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuBasicModel::doValueChain(key, v, sel);
}

const bool* QLuMuteModel::pGetFeatureTable() const
{
    // The table is static because the caller gets a pointer that must outlive the call. It has
    // eight written entries, with 0 and 3 set; if enFeatureCount grew, the added features would be
    // false.
    static const bool s_aboFeatures[enFeatureCount] = {true, false, false, true, false, false, false, false};
    return s_aboFeatures;
}
