/*
 * Supplies two special lists on top of the list menu controller. The direct list takes everything
 * from QLuListMenuModel except the controller, which it exchanges for one that ignores states. The
 * dummy list answers row questions with empty values, swallows events and names no view, so it can
 * be a parent in the model tree without showing entries itself. Both models hold their controller
 * as a member and register it in the constructor body.
 */
#include "mvc/list/LuDirectList.h"

#include "mvc/handler/LuModelHandler.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

QLuDirectListController::QLuDirectListController(QObject* parent)
    : QLuListMenuController(parent)
{ }

// Empty so that a state handed in does not reach the list menu's own handling.
void QLuDirectListController::setState(int) { }

QLuDirectListModel::QLuDirectListModel(QObject* parent, const QByteArray& config, u16_t channel)
    : QLuListMenuModel(parent, config, channel, cAppIdList)
    , m_directController(nullptr)
{
    // Done in the body because the member exists only after the base constructor has finished.
    setController(&m_directController);
}

QLuDirectListModel::~QLuDirectListModel() = default;

QLuBasicModel* QLuDirectListModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuDirectListModel(pGetModelHandler(), config, channel);
}

QLuDummyListController::QLuDummyListController(QObject* parent)
    : QLuListMenuController(parent)
{ }

// True for every event, so none is passed on to the list menu controller.
bool QLuDummyListController::doCustomLuEvent(QLuEvent*)
{
    return true;
}

// Zero, false and an empty string are still valid variants, so doValueChain() stops at them and
// the list menu is not asked. Other keys leave v untouched and go on to it.
QVariant& QLuDummyListController::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeyFocusPos:
    case enKeyRowLeftIcon:
        v = 0;
        break;
    case enKeyRowText:
    case enKeyParentTitle:
        v = QString();
        break;
    case enKeyWithScrollBar:
        v = false;
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuDummyListController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuDummyListController::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListMenuController::doValueChain(key, v, sel);
}

enView_t QLuDummyListController::enGetView() const
{
    return enViewNone;
}

enView_t QLuDummyListController::enGetSecondView() const
{
    return enViewNone;
}

void QLuDummyListController::setState(int) { }

// No record is read: the base class gets an empty one, the ids come from the arguments, and
// channel and function code are the local ones.
QLuDummyListModel::QLuDummyListModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos)
    : QLuListModel(parent, QByteArray(), QLuModelHandler::cChannelLocal)
    , m_functionCode(QLuModelHandler::cAppIdLocal)
    , m_guiId(guiId)
    , m_parentGuiId(parentGuiId)
    , m_u8GuiPos(pos)
    , m_controller(nullptr)
{
    setController(&m_controller);
    // Tested first to spare building the string when this log is off.
    if (QLuLogHandler::boLogEnabled(enLogItemModel, enLogModeVerbose))
        LU_LOG(enLogItemModel, enLogModeVerbose,
               QStringLiteral("creating Model:%1=%2 Id:Gui=%3 Id:ParentGui=%4 u8:GuiPos=%5")
                   .arg(strClassName(this))
                   .arg(m_functionCode, 4, 16, QLatin1Char('0'))
                   .arg(m_guiId)
                   .arg(m_parentGuiId)
                   .arg(m_u8GuiPos));
}

QLuDummyListModel::~QLuDummyListModel() = default;

QVariant& QLuDummyListModel::doValue(int key, QVariant& v, Selector_t) const
{
    if (key == enKeyTitle)
        v = QString();
    return v;
}

QVariant& QLuDummyListModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuDummyListModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    // Continues at QLuBasicModel and skips the chain of the direct base class QLuListModel.
    return QLuBasicModel::doValueChain(key, v, sel);
}

QLuBasicModel::enModelKind_t QLuDummyListModel::enGetModelKind() const
{
    return enModelKindDummyList;
}

u8_t QLuDummyListModel::u8GetFreigabeMode() const
{
    return 0;
}

const bool* QLuDummyListModel::pGetFeatureTable() const
{
    static const bool s_aboFeatures[enFeatureCount] = {false, false, true, false, false, false, false, false};
    return s_aboFeatures;
}
