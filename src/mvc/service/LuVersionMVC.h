#ifndef LUVERSIONMVC_H
#define LUVERSIONMVC_H

#include "mvc/list/LuListElement.h"

// The version list's controller: while the entry stands in the device settings the turns
// belong to the list; a knob release opens the rows in view 19, where the turns move the
// selection and a window of seven rows follows it.
class QLuVersionController : public QLuListElementController
{
    Q_OBJECT
public:
    enum : int { enStateEntry = 0, enStateList = 1 };
    // Row keys of the list view; the selector is the painted row.
    enum : int { cKeyRowSelected = 16301, cKeyRowName = 16302, cKeyRowValue = 16303 };
    enum : int { cPaintedRows = 7 };

    explicit QLuVersionController(QObject* parent);
    ~QLuVersionController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    void doInit() override;
    enView_t enGetView() const override;
    void resetOnEntry() override;
    void SetFocus(bool flag, QLuBasicModel* pFrom) override;
    bool boIsInSubState() const override { return m_iState != enStateEntry; }
    void setState(int key) override { m_iState = key; }

    static QString strGetDudAroZevVersion();

    int iGetState() const { return m_iState; }
    int iGetCurrentIndex() const { return m_iCurrent; }
    int iGetTopIndex() const { return m_iTop; }

private:
    void reset();
    int iItemCount() const;
    QString strItemName(int item) const;
    QString strItemValue(int item) const;
    QString strModelText(int key, Selector_t sel) const;

    int m_iState;
    int m_iCurrent;
    int m_iTop;
};

// The entry "Versionsinformation" of the device settings: the names of the version rows,
// and how many there are (five of the panel, one for each unit that said Hello).
class QLuVersionModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { enAppId = 0xFFF3 };
    enum : int {
        cKeyNameHardware = 5701,
        cKeyHardwarePrefix = 5702,
        cKeyNameFirmware = 5703,
        cKeyNameGui = 5704,
        cKeyNameSerial = 5705,
        cKeyNameDudAroZev = 5706,
        // Selector: the item index.
        cKeyUnitDevice = 5707,
        cKeyUnitVersion = 5708
    };
    // The panel's own rows, ahead of the units'.
    enum : int { cOwnItems = 5 };

    QLuVersionModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos);
    ~QLuVersionModel() override;

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enModelKind_t enGetModelKind() const override { return enModelKindVersionList; }
    u8_t u8GetFreigabeMode() const override { return 0; }
    const bool* pGetFeatureTable() const override;

    QLuVersionController& controller() { return m_controller; }

private:
    int iItemCount() const;

    QLuVersionController m_controller;
};

#endif
