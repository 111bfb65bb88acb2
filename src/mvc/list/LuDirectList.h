#ifndef LUDIRECTLIST_H
#define LUDIRECTLIST_H

#include "mvc/list/LuListMenuModel.h"

// Controller of a direct list: a list menu controller that keeps no state key.
class QLuDirectListController : public QLuListMenuController
{
    Q_OBJECT
public:
    explicit QLuDirectListController(QObject* parent);

    void setState(int key) override;
};

// A zoomed list whose entries count as top-level functions (list type 3).
class QLuDirectListModel : public QLuListMenuModel
{
    Q_OBJECT
public:
    QLuDirectListModel(QObject* parent, const QByteArray& config, u16_t channel);
    ~QLuDirectListModel() override;

    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);

private:
    QLuDirectListController m_directController;
};

// Controller of the dummy list: it takes every event without effect and answers empty lines,
// so the primary function stays where it is and its list view draws only the background.
class QLuDummyListController : public QLuListMenuController
{
    Q_OBJECT
public:
    explicit QLuDummyListController(QObject* parent);

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enView_t enGetView() const override;
    enView_t enGetSecondView() const override;
    void setState(int key) override;
};

// The parent of the primary function: no configuration, no view, never focused itself.
class QLuDummyListModel : public QLuListModel
{
    Q_OBJECT
public:
    QLuDummyListModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos);
    ~QLuDummyListModel() override;

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enModelKind_t enGetModelKind() const override;
    u8_t u8GetFreigabeMode() const override;
    const bool* pGetFeatureTable() const override;
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_functionCode; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8GuiPos; }
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8GuiPos = pos; }

private:
    FunctionCode_t m_functionCode;
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    QLuDummyListController m_controller;
};

#endif
