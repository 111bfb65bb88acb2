/*
 * Switches a menu entry between its closed state and an open file browser, and turns the file
 * picked there into download events. The model holds the controller as a member and links it to
 * itself; the controller keeps the state and asks the model for title, text and icon. Both answer
 * value requests in two stages: doValue fills in what the class itself knows, and doValueChain
 * goes on to the base class only while the variant is still invalid. The picked file comes back
 * through doSetVal.
 */
#include "mvc/service/LuInbetriebnahmeMVC.h"

#include "ipc/events/LuEvent.h"
#include "ipc/events/LuLinkEvents.h"
#include "mvc/sub/LuFileBrowserSubController.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
// The browser's title: the entry's name.
const int cKeyBrowserTitle = 700;
}

// ------------------------------------------------------------------ controller

QLuInbetriebnahmeController::QLuInbetriebnahmeController()
    : QLuListElementController(nullptr)
    , m_iState(cStateEntry)
{
    // The folder as it is at the start: the browser never leaves it.
    QVariant root;
    value(enSysKeyPidPath, root, cNoSelector, true);
    // The browser is registered under cSubBrowser, the value m_iState also takes while it is open,
    // so one number serves as the state and as the key for activateSubController.
    registerSubController(cSubBrowser,
                          new QLuDateibrowserSubController(this, cStateEntry,
                                                           QLuDateibrowserSubController::enFileKindPid, root.toString(),
                                                           cKeyBrowserTitle));
}

QLuInbetriebnahmeController::~QLuInbetriebnahmeController() = default;

// A knob release is consumed here. A menu release only resets the state and still goes to the base
// class, as do the events that have no case.
bool QLuInbetriebnahmeController::doCustomLuEvent(QLuEvent* pEvent)
{
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationReleaseKnob:
        // Set before the activation, because enGetView picks the view from this state and would
        // still answer enViewNone for cStateEntry.
        m_iState = cSubBrowser;
        activateSubController(cSubBrowser, false);
        return true;
    case QLuEvent::EV_GuiOperationReleaseMenu:
        m_iState = cStateEntry;
        break;
    default:
        break;
    }
    return QLuListElementController::doCustomLuEvent(pEvent);
}

QVariant& QLuInbetriebnahmeController::doValue(int key, QVariant& v, Selector_t sel) const
{
    QLuBasicModel* pModel = pGetModel();
    Q_ASSERT(NULL != pModel);
    switch (key) {
    case enKeyFocusTitle:
        pModel->value(enKeyName, v, sel, true);
        break;
    case enKeyElementActive:
        // A false is still a valid variant, so doValueChain stops here and the base class is not
        // asked.
        v = false;
        break;
    case enKeyStartFolder:
        value(enSysKeyPidPath, v, cNoSelector, true);
        break;
    case enKeyFunctionText:
        pModel->value(enKeyFunctionTxt, v, sel, false);
        break;
    case enKeyIconId:
        pModel->value(enKeyFunctionIcon, v, sel, false);
        break;
    default:
        break;
    }
    return v;
}

bool QLuInbetriebnahmeController::doSetVal(int key, const QVariant& v, Selector_t)
{
    switch (key) {
    case enKeyChosenFile: {
        // The model handler clears the configuration and shows the download message; the
        // download driver loads the file. Posted, in this order, after the current event.
        const QString path = v.toString();
        LU_LOG(enLogItemController, enLogModeNormal,
               QStringLiteral("PID file chosen for the download: '%1'").arg(path));
        postEventToApplication(new QLuLDFileEvent(path));
        postEventToLocalDownload(new QLuLDFileEvent(path));
        return true;
    }
    case enKeyChosenFolder:
        // Accepted without effect: the true ends doSetValChain, so the base class does not see a
        // chosen folder.
        return true;
    default:
        return false;
    }
}

QVariant& QLuInbetriebnahmeController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The qualified call keeps this step to the answer of this class, even if a subclass overrides
    // doValue.
    QLuInbetriebnahmeController::doValue(key, v, sel);
    if (!v.isValid())
        QLuListElementController::doValueChain(key, v, sel);
    return v;
}

bool QLuInbetriebnahmeController::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return QLuInbetriebnahmeController::doSetVal(key, v, sel) || QLuListElementController::doSetValChain(key, v, sel);
}

enView_t QLuInbetriebnahmeController::enGetView() const
{
    // On the entry the list draws it; the browser is a generic list page.
    Q_ASSERT(m_iState == cStateEntry || m_iState == cSubBrowser);
    return m_iState == cSubBrowser ? enViewGenericList : enViewNone;
}

// ------------------------------------------------------------------ model

QLuInbetriebnahmeModel::QLuInbetriebnahmeModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos)
    : QLuBasicLocalModel(parent, guiId, parentGuiId, pos)
{
    // The member is fully constructed before this body runs, so its address can be handed over; it
    // goes away with the model and needs no delete.
    setController(&m_controller);
    logCreated();
}

QLuInbetriebnahmeModel::~QLuInbetriebnahmeModel() = default;

QVariant& QLuInbetriebnahmeModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeyTitle:
    case enKeyName:
    case cKeyBrowserTitle:
        // The entry and the browser opened from it show the same text, so the browser's own title
        // key shares this case.
        v = tr("Inbetriebnahme", "Titeltext Inbetriebnahme");
        break;
    case enKeyHasChildren:
        v = true;
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuInbetriebnahmeModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuInbetriebnahmeModel::doValue(key, v, sel);
    if (!v.isValid())
        QLuBasicLocalModel::doValueChain(key, v, sel);
    return v;
}

const bool* QLuInbetriebnahmeModel::pGetFeatureTable() const
{
    // Static, so the returned pointer stays valid after the call.
    static const bool s_aboFeatures[enFeatureCount] = {true, false, false, true, false, false, false, false};
    return s_aboFeatures;
}
