#ifndef LUGENERICLIST_H
#define LUGENERICLIST_H

#include "mvc/list/LuListMenuModel.h"

// Controller of a generic list: a cursor moves through a window of five lines. The focus
// position is the entry under the cursor; the window scrolls when the cursor is pushed
// past its first or last line.
class QLuGenericListController : public QLuListMenuController
{
    Q_OBJECT
public:
    explicit QLuGenericListController(QObject* parent);
    ~QLuGenericListController() override;

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    enView_t enGetSecondView() const override;
    enView_t enGetListView() const override;
    void moveFocus(int step) override;

    u8_t u8GetCursorLine() const { return m_u8CursorLine; }
    u8_t u8GetFirstRow() const { return m_u8FirstRow; }

private:
    int iFocusPos() const { return int(m_u8CursorLine) + int(m_u8FirstRow) - 1; }
    QVariant rowOfLine(int iLine) const;
    // One line down (step > 0) or up; the window scrolls at its edges. The caller knows the entry is there.
    void stepCursor(int step);

    // Line of the cursor inside the window, 1 to 5.
    u8_t m_u8CursorLine;
    // The entry shown on line 1.
    u8_t m_u8FirstRow;
};

// A menu list shown as a plain list of rows; its entries are generic list elements and lists.
class QLuGenericListModel : public QLuListMenuModel
{
    Q_OBJECT
public:
    // A list from a configuration block of list type generic.
    QLuGenericListModel(QObject* parent, const QByteArray& config, u16_t channel);
    // A built-in list.
    QLuGenericListModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos, const QString& title,
                        u16_t languageId, IconId_t icon, bool boPin);
    ~QLuGenericListModel() override;

    // The list from the block, the model handler as parent.
    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);

    enModelKind_t enGetModelKind() const override;
    const bool* pGetFeatureTable() const override;

private:
    QLuGenericListController m_controller;
};

#endif
