/*
 * Runs the dialog in which one of five player buttons is chosen and pressed with the knob. Turning
 * moves m_iFocus, releasing the knob writes true to the data point at that index, and releasing
 * the menu key resets the focus and gives control back to the master. Value queries are answered
 * from the focus or from the master's model, and what stays invalid goes on to the base class.
 */
#include "mvc/media/LuMediaControlSubController.h"

#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuBasicModel.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

// m_aDpt is filled in the order of enButton_t, so m_iFocus can index it directly.
QLuMediaControlSubController::QLuMediaControlSubController(QLuBasicController* master, int parentKey, eDptIndex_t play,
                                                           eDptIndex_t stop, eDptIndex_t pause, eDptIndex_t back,
                                                           eDptIndex_t forward, int valueKey)
    : QLuSubController(master, parentKey, valueKey)
    , m_iFocus(enButtonPlay)
    , m_aDpt{play, stop, pause, back, forward}
{ }

QLuMediaControlSubController::~QLuMediaControlSubController() = default;

bool QLuMediaControlSubController::doCustomLuEvent(QLuEvent* pEvent)
{
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationRotateRight:
    case QLuEvent::EV_GuiOperationRotateLeft: {
        // One button per turn event, however many detents it carries.
        const int step = int(pEvent->type()) == QLuEvent::EV_GuiOperationRotateRight ? 1 : -1;
        // The focus stops at both ends and does not wrap: on forward (4) a right turn gives 5,
        // which is cButtonCount, so the focus stays and no redraw is requested. The event still
        // counts as handled.
        const int next = m_iFocus + step;
        if (next >= enButtonPlay && next < cButtonCount) {
            m_iFocus = next;
            updateView(enKeyUpdateIcons, enViewOwn);
        }
        return true;
    }
    case QLuEvent::EV_GuiOperationReleaseKnob:
        // A button only ever sends true; the player takes each one as a new command.
        if (QLuBasicModel* pModel = pGetModel())
            pModel->SetAndWriteDataPoint(m_aDpt[m_iFocus], true, true, false);
        // The dialog stays open after a press, so that further commands can follow; leaving it
        // takes the menu key.
        return true;
    case QLuEvent::EV_GuiOperationReleaseMenu:
        // This object is kept between openings, so the reset makes the next one start at play.
        m_iFocus = enButtonPlay;
        if (QLuBasicController* pMaster = pGetMaster())
            pMaster->resumeSubController();
        return true;
    default:
        return QLuSubController::doCustomLuEvent(pEvent);
    }
}

QVariant& QLuMediaControlSubController::doValue(int key, QVariant& v, Selector_t sel) const
{
    QLuBasicModel* pModel = pGetModel();
    // The assert stops a debug build. In a release build a missing model leaves v as it came, and
    // doValueChain() can still ask the base class.
    Q_ASSERT(NULL != pModel);
    if (!pModel)
        return v;
    switch (key) {
    case enKeyMediaButtonAttr:
        // The selector is the button's index here: with the focus on pause, selector 2 gets the
        // focus attribute and the other four the default one.
        v = uint(sel == m_iFocus ? enPixAttributFoc : enPixAttributDef);
        break;
    case enKeyFunctionText:
        // With the focus on pause this asks for enKeyMediaButtonName + 2, a key that doValue()
        // does not answer, so the query runs on through the chain to the master's names.
        v = value(enKeyMediaButtonName + m_iFocus, cNoSelector);
        break;
    case enKeyFocusTitle:
        pModel->value(enKeyName, v, cNoSelector, true);
        break;
    case enKeyName:
    case enKeyTitle:
        pModel->value(key, v, cNoSelector, true);
        break;
    case enKeyParentTitle:
        // A box at the top of the menu tree has no parent model, so no parent title either. The
        // empty text ends the chain here: further down the master would answer its own title.
        if (QLuBasicModel* pParent = pModel->pGetParentModel())
            pParent->value(enKeyTitle, v, cNoSelector, true);
        // isValid() looks at the type and not at the content, so a QVariant holding a null QString
        // is enough to stop doValueChain().
        if (v.toString().isEmpty())
            v = QString();
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuMediaControlSubController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuMediaControlSubController::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuSubController::doValueChain(key, v, sel);
}

enView_t QLuMediaControlSubController::enGetView() const
{
    return enViewMediaControl;
}
