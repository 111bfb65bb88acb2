#ifndef LUPICKERSUBCONTROLLER_H
#define LUPICKERSUBCONTROLLER_H

#include <QTimer>

#include "mvc/sub/LuSubController.h"

// Base of the pickers whose numeric fields are edited one at a time with the knob. The
// cursor runs in steps of two: an even state selects field state / 2, the odd state after
// it edits that field, which blinks meanwhile.
class QLuPickerSubController : public QLuSubController
{
    Q_OBJECT
public:
    ~QLuPickerSubController() override;

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;

protected:
    QLuPickerSubController(QObject* master, int parentKey, int valueKey);

    bool boEditing() const;
    // The edited field shows no digits during the dark half of its blinking.
    bool boBlankedByBlink(Selector_t field) const;
    void startEditing();
    void stopBlinking();
    void endEditing();
    // Ends the editing and writes the field's new value to the master's key.
    void confirmField(int key, const QVariant& value);
    // Back to the master's own page.
    void leave();

    int m_iCursor;

private slots:
    void slotBlinkTimer();

private:
    QTimer m_blinkTimer;
    u8_t m_u8BlinkOn;
};

#endif
