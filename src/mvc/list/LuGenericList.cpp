/*
 * Runs a scrolling list that shows a window of five lines and gives the focus to the entry under
 * the cursor. m_u8FirstRow counts from 0 and m_u8CursorLine from 1, so the entry position is first
 * row + line - 1. moveFocus() shifts this pair by one entry and doSetVal() sets it for a given
 * entry; both then tell the view to update. The view's questions are answered in doValue(), which
 * has each line built by rowOfLine().
 */
#include "mvc/list/LuGenericList.h"

#include "core/LuMvcServices.h"
#include "mvc/basic/LuMvcProtocol.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/view/LuZeile.h"
#include "qtx/LuPainter.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

namespace {
enum : u8_t { cWindowLines = 5 };
enum : int { cEntriesWithoutScroll = 6, cRowIconSize = 20, cStateDisabled = 1 };
}

QLuGenericListController::QLuGenericListController(QObject* parent)
    : QLuListMenuController(parent)
    , m_u8CursorLine(1)
    , m_u8FirstRow(0)
{ }

QLuGenericListController::~QLuGenericListController() = default;

QVariant QLuGenericListController::rowOfLine(int iLine) const
{
    const QLuBasicModel* pModel = pGetModel();
    const int i = int(m_u8FirstRow) + iLine - 1;
    QVariant answer;
    const int n = pModel->value(enKeyChildCount, answer, cNoSelector, true).toInt();
    QString text;
    enPix_t icon = enPixNone;
    enPixAttribut_t attr = enPixAttributNone;
    if (i >= 0 && i < n) {
        text = pModel->value(enKeyEntryTitle, answer, i, true).toString();
        const QLuBasicModel* pEntry = pModel->pGetChildByPos(u8_t(i));
        const QLuBasicController* pEntryController = pEntry ? pEntry->pGetController() : nullptr;
        // The lock replaces the icon only when the entry's controller reports the disabled mode;
        // an entry without a controller stays plain.
        if (pEntryController
            && pEntryController->value(enKeyOperationMode, answer, cNoSelector, true).toInt() == cStateDisabled) {
            icon = enPixListLock;
            attr = enPixAttributFoc;
        }
    }
    return QVariant::fromValue(ZeileStr(text, attr, cRowIconSize, icon, iLine == m_u8CursorLine, -1));
}

QVariant& QLuGenericListController::doValue(int key, QVariant& v, Selector_t sel) const
{
    const QLuBasicModel* pModel = pGetModel();
    if (!pModel)
        return v;
    QVariant answer;
    switch (key) {
    case enKeyParentTitle: {
        // Without a parent the answer is an empty title, which is valid and ends the chain.
        const QLuBasicModel* pParent = pModel->pGetParentModel();
        v = pParent ? pParent->value(enKeyTitle, answer, sel, true).toString() : QString();
        break;
    }
    case enKeyRow:
        v = rowOfLine(sel);
        break;
    case enKeyEntriesWithoutScroll:
        v = int(cEntriesWithoutScroll);
        break;
    case enKeyFocusPos:
        v = iFocusPos();
        break;
    case enKeyTopLineColor:
        // Only while an entry holds the focus does the line take that entry's colour scheme.
        // Otherwise v stays invalid and the list menu controller is asked.
        if (!boListHasFocus())
            if (const QLuBasicModel* pEntry = pModel->pGetChildByPos(u8_t(iFocusPos())))
                v = int(enColorTypeScheme) + int(pEntry->u8GetColorScheme());
        break;
    default:
        break;
    }
    return v;
}

// The return value tells whether the key is handled, not whether anything moved. An unknown id or
// an entry already focused therefore also gives true and keeps the base class out.
bool QLuGenericListController::doSetVal(int key, const QVariant& v, Selector_t)
{
    if (key != enKeyFocusSet)
        return false;
    const QLuBasicModel* pModel = pGetModel();
    const QLuBasicModel* pEntry = pModel ? pModel->pGetChildByGuiId(GuiId_t(v.toUInt())) : nullptr;
    if (!pEntry)
        return true;
    const int p = pEntry->GetGuiPos();
    if (p == iFocusPos())
        return true;
    if (p < cWindowLines) {
        m_u8CursorLine = u8_t(p + 1);
        m_u8FirstRow = 0;
    } else {
        m_u8CursorLine = cWindowLines;
        m_u8FirstRow = u8_t(p - (cWindowLines - 1));
    }
    logChildSetFocus(enLogItemPreview, iFocusPos(), enKeyTitle);
    updateViewData(enKeyFocusSet, enViewOwn);
    return true;
}

QVariant& QLuGenericListController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuGenericListController::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListMenuController::doValueChain(key, v, sel);
}

bool QLuGenericListController::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    // A set call has no variant to test, so the bool decides whether the base class gets its turn.
    if (QLuGenericListController::doSetVal(key, v, sel))
        return true;
    return QLuListMenuController::doSetValChain(key, v, sel);
}

enView_t QLuGenericListController::enGetSecondView() const
{
    // An entry that holds the focus is shown through this list's own view.
    return enViewNone;
}

enView_t QLuGenericListController::enGetListView() const
{
    return enViewGenericList;
}

// Moves by one entry; step must be 1 or -1. The cursor travels inside the window first, and the
// window scrolls only when the cursor is at its edge.
void QLuGenericListController::moveFocus(int step)
{
    QLuBasicModel* pModel = pGetModel();
    if (!pModel)
        return;
    QVariant answer;
    const int n = pModel->value(enKeyChildCount, answer, cNoSelector, true).toInt();
    switch (step) {
    case 1:
        if (int(m_u8CursorLine) + int(m_u8FirstRow) < n) {
            if (m_u8CursorLine < cWindowLines)
                ++m_u8CursorLine;
            else
                ++m_u8FirstRow;
        }
        break;
    case -1:
        // On the top line the window scrolls back until first row 0; there the step has no effect.
        if (m_u8CursorLine < 2) {
            if (m_u8FirstRow > 0)
                --m_u8FirstRow;
        } else {
            --m_u8CursorLine;
        }
        break;
    default:
        Q_ASSERT_X(false, Q_FUNC_INFO, "false");
        break;
    }
    // Also at either end: the current entry gets the focus again.
    QLuMvcServices* pServices = LuMvcProtocol::pServices();
    // The assertion vanishes in release builds, hence the extra test before setFocus().
    Q_ASSERT(NULL != pServices);
    if (QLuBasicModel* pEntry = pModel->pGetChildByPos(u8_t(iFocusPos())))
        if (pServices)
            pServices->setFocus(pEntry, true);
    updateViewData(enKeyFocusPos, enViewOwn);
}

// Builds the list from a configuration record.
QLuGenericListModel::QLuGenericListModel(QObject* parent, const QByteArray& config, u16_t channel)
    : QLuListMenuModel(parent, config, channel, cAppIdList)
    , m_controller(nullptr)
{
    setController(&m_controller);
}

// Builds the list from single values instead of a record, always with the generic list type and
// the neutral colour scheme.
QLuGenericListModel::QLuGenericListModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos,
                                         const QString& title, u16_t languageId, IconId_t icon, bool boPin)
    : QLuListMenuModel(parent, guiId, parentGuiId, pos, title, languageId, icon, boPin, enListTypeGeneric,
                       enColorSchemeNeutral)
    , m_controller(nullptr)
{
    setController(&m_controller);
}

QLuGenericListModel::~QLuGenericListModel() = default;

QLuBasicModel* QLuGenericListModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuGenericListModel(pGetModelHandler(), config, channel);
}

QLuBasicModel::enModelKind_t QLuGenericListModel::enGetModelKind() const
{
    return enModelKindGenericList;
}

const bool* QLuGenericListModel::pGetFeatureTable() const
{
    // The order of the entries must match the feature enum.
    static const bool s_aboFeatures[enFeatureCount] = {true, false, true, true, false, true, false, false};
    return s_aboFeatures;
}
