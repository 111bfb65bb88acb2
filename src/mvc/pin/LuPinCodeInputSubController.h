#ifndef LUPINCODEINPUTSUBCONTROLLER_H
#define LUPINCODEINPUTSUBCONTROLLER_H

#include <QPointer>

#include "mvc/basic/LuBasicModel.h"
#include "mvc/sub/LuSubController.h"

class QLuTimer;

// The digit entry of the PIN dialog: the knob picks the buttons "1" to "9", "0" and the back
// button; the fourth digit has the PIN checked. The digits entered stay here: no view, log
// record or dump shows them, only which of the four fields are filled.
class QLuPinCodeInputSubController : public QLuSubController
{
    Q_OBJECT
public:
    // Keys the PIN view asks (selector: field or button).
    enum : int { cKeyFieldAttr = 10401, cKeyButtonAttr = 10402, cKeyButtonLabel = 10403, cKeyLabelSize = 10404 };
    // The selected positions beyond the ten digit buttons.
    enum : int { cPosBack = 10, cPosWrongPin = 11 };
    enum : unsigned { cDigits = 4 };

    struct sStaticConfig_t
    {
        u16_t u16BlinkTime;
    };

    explicit QLuPinCodeInputSubController(QObject* master);
    ~QLuPinCodeInputSubController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    enView_t enGetView() const override;
    void activate() override;
    void deactivate() override;

    int iSelected() const { return m_iSelected; }
    unsigned uEntered() const { return m_uEntered; }
    bool boBlinkPhase() const { return m_boBlinkPhase; }
    const QLuTimer& blinkTimer() const { return *m_pBlinkTimer; }
    static const sStaticConfig_t& config() { return s_config; }
    static void readSettings();

private slots:
    void TimerExpired();

private:
    void clearEntry();
    // The check of the fourth digit; true when the focus went on to the target.
    bool boPinAccepted();

    int m_iSelected;
    unsigned m_uEntered;
    u8_t m_au8Digits[cDigits];
    // A configuration clear deletes models: a target or return model gone is none.
    QPointer<QLuBasicModel> m_pTarget;
    QPointer<QLuBasicModel> m_pReturn;
    bool m_boPassRelease;
    QLuTimer* m_pBlinkTimer;
    bool m_boBlinkPhase;

    static sStaticConfig_t s_config;
    static bool s_boConfigRead;
};

#endif
