#ifndef LUSIMPLELISTSUBCONTROLLER_H
#define LUSIMPLELISTSUBCONTROLLER_H

#include <QList>

#include "mvc/basic/LuBasicSubController.h"

// A list of up to 256 elements shown by the simple list view. It keeps no rows: the
// master describes each row by answering the element's text key with the view's
// selectors (text, icons with attributes and sizes). The focused index is written
// to the own key 13001, which the list passes on to the master.
class QLuSimpleListSubController : public QLuBasicSubController
{
    Q_OBJECT
public:
    enum { cMaxElements = 256, cWindowLines = 5 };

    QLuSimpleListSubController(QObject* master, int parentKey, int valueKey);
    ~QLuSimpleListSubController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    enView_t enGetView() const override;
    void activate() override;

    virtual void addElement(int textKey, int value);
    virtual void removeElement(int value);
    virtual bool boHasElement(int value) const;
    virtual void clearElements();
    virtual bool boIsEmpty() const;

    // Moves the window so that the index lies in it.
    void placeSelection(int index);
    int iGetSelectedIndex() const { return m_iWindowStart + m_iCursorLine; }
    int iGetWindowStart() const { return m_iWindowStart; }
    int iGetCursorLine() const { return m_iCursorLine; }

protected:
    // The element shown on a row key (900 + view line), -1 when the line shows none.
    int iGetElementOfKey(int key) const;
    // The master's selection as index; a value that is no number, negative or without an
    // element counts as 0, the first element.
    int iSelectionIndex(const QVariant& v) const;

private:
    struct Element_t
    {
        int iTextKey;
        int iValue;
    };
    QList<Element_t> m_elements;
    int m_iWindowStart;
    int m_iCursorLine;
};

// One element selected, kept by the master under key 19028.
class QLuRadioListSubController : public QLuSimpleListSubController
{
    Q_OBJECT
public:
    QLuRadioListSubController(QObject* master, int parentKey, int valueKey);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
};

// Two entries for a bool kept by the master under key 19029: entry 0 means true,
// entry 1 false; swapped when inverted.
class QLuBoolRadioListSubController : public QLuRadioListSubController
{
    Q_OBJECT
public:
    QLuBoolRadioListSubController(QObject* master, int parentKey, int valueKey, int textKey0, int textKey1,
                                  bool boInverted);
    ~QLuBoolRadioListSubController() override;

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    void activate() override;

private:
    // The entry that shows the master's bool.
    int iSelectedEntry() const;

    u8_t m_u8Inverted;
};

#endif
