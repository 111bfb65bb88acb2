#ifndef LUGENERICLISTSUBCONTROLLER_H
#define LUGENERICLISTSUBCONTROLLER_H

#include <QList>

#include "mvc/sub/LuSubController.h"
#include "mvc/view/LuZeile.h"

// A menu-like page of at most 16 elements shown by the generic list view: a cursor
// in a window of five lines. An element's value opens the master's page under that
// key, hands any other value but -1 to the master as a choice, or does nothing (-1).
class QLuBasicGenericListSubController : public QLuSubController
{
    Q_OBJECT
public:
    enum { cMaxElements = 16, cWindowLines = 5 };

    QLuBasicGenericListSubController(QObject* master, int parentKey, int valueKey);
    ~QLuBasicGenericListSubController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enView_t enGetView() const override;
    bool boIsSubState() const override;
    void activate() override;

    // The display row of a view line: line 0 is the element above the window,
    // lines 1 to 5 the window, line 6 the element below it.
    virtual void getElement(ZeileStr& row, int line) const;
    virtual void addElement(int textKey, int value);
    virtual void removeElement(int value);
    virtual bool boHasElement(int value) const;
    virtual void clearElements();
    virtual bool boIsEmpty() const;

    // Rows and values come from the master (keys 12003, 12002) at every activation.
    void setFlag(bool boMasterRows) { m_u8MasterRows = boMasterRows ? 1 : 0; }
    // An empty row while the current index lies beyond the rows (after they were
    // replaced or cleared, until the next event).
    ZeileStr getCurrentElement() const;
    int iGetCurrentIndex() const { return m_iCurrentIndex; }
    int iGetFocusLine() const { return m_iFocusLine; }
    int iGetWindowOffset() const { return m_iWindowOffset; }

protected:
    // The key under which the master has registered the active page, the selector of every write.
    int iGetPageKey() const;
    bool boAppendAllowed() const;
    void appendRow(const ZeileStr& row, int value);
    void resetCursor();
    // Turns move cursor and window; the result tells whether the event was one of them.
    bool boMoveCursor(QLuEvent* pEvent);
    void leaveAndRefreshTitle();

    QList<ZeileStr> m_rows;
    QList<int> m_values;

private:
    // Full integers: the file browser lists folders of any size through them.
    int m_iFocusLine;
    int m_iWindowOffset;
    int m_iCurrentIndex;
    u8_t m_u8MasterRows;
};

// One element selected, kept by the master under key 12101.
class QLuBasicRadioListSubController : public QLuBasicGenericListSubController
{
    Q_OBJECT
public:
    QLuBasicRadioListSubController(QObject* master, int parentKey, int valueKey);

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    // value: whether the element is selected; the marks follow the master's key 12101.
    void addElement(int textKey, int value) override;
    void activate() override;

private:
    void markSelected(int index);
};

// Any set of elements checked, kept by the master as a bit mask under key 12201.
class QLuBasicCheckedBoxListSubController : public QLuBasicGenericListSubController
{
    Q_OBJECT
public:
    QLuBasicCheckedBoxListSubController(QObject* master, int parentKey, int valueKey);

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    // value: whether the element is checked.
    void addElement(int textKey, int value) override;
    void activate() override;

private:
    void markChecked();
};

#endif
