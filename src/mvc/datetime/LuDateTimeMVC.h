#ifndef LUDATETIMEMVC_H
#define LUDATETIMEMVC_H

#include <QDateTime>
#include <QPointer>

#include "mvc/basic/LuBasicModel.h"
#include "mvc/list/LuListElement.h"
#include "mvc/system/LuDateTimeSetup.h"

class QLuBasicGenericListSubController;

// The date/time entry of the device settings: its pages set the date and the time of day,
// choose the date and time formats and, in the manual mode, summer or winter time. The state
// is the key of the active page, 0 for none.
class QLuDateTimeController : public QLuListElementController
{
    Q_OBJECT
public:
    // The page keys.
    enum : int {
        cStateNone = 0,
        cSubList = 1,
        cSubDate = 2,
        cSubTime = 3,
        cSubDateFormat = 4,
        cSubTimeFormat = 5,
        cSubSummerTime = 6
    };

    QLuDateTimeController();
    ~QLuDateTimeController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    void doInit() override;
    // After the system function's record: the mode may have changed.
    void doReInit() override;
    enView_t enGetView() const override;
    void ClearFocus(QLuBasicModel* pTo) override;
    bool boIsInSubState() const override { return m_iState != cStateNone; }
    void subControllerDeactivated(QLuBasicSubController* pSub) override;
    void setState(int key) override;

    int iGetState() const { return m_iState; }

private:
    QString strText(int key) const;
    // The mode from system key 30164 to the model, with the summer/winter entry of mode 2.
    void applyMode(bool boRemove);

    int m_iState;
    // What the open date or time page shows; only a field the user confirmed is applied.
    QDateTime m_editValue;
    bool m_boConfirmed;
    QLuBasicGenericListSubController* m_pList;
};

class QLuDateTimeModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { enAppId = 0xFFF2 };
    // The model's keys: the date/time mode and the manual switch.
    enum : int { cKeyMode = 11201, cKeySummerTime = 11202 };

    QLuDateTimeModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos);
    ~QLuDateTimeModel() override;

    // Sets the clock to a date-time the user chose and tells every function that it moved.
    void SetDateTime(const QDateTime& dt);
    DateTimeSetup* pGetDateTimeSetup() const { return m_pSetup; }

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    enModelKind_t enGetModelKind() const override { return enModelKindListElement; }
    u8_t u8GetFreigabeMode() const override { return 0; }
    void TimeChanged(int change) override;
    const bool* pGetFeatureTable() const override;

private:
    QLuDateTimeController m_controller;
    QPointer<DateTimeSetup> m_pSetup;
};

#endif
