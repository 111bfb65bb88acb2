// Records of the PIN entry for the tests, from the built-in writer, and the entry brought up
// as the model handler brings it up.
#ifndef PINRECORD_H
#define PINRECORD_H

#include <QByteArray>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/pin/LuPinCodeInputSubController.h"
#include "mvc/pin/LuPinCodeMVC.h"
#include "util/LuConfigBuilder.h"
#include "util/LuValueKeys.h"

namespace PinTest {

enum : int { cChannel = 6 };

inline QByteArray record(u16_t pin, u8_t cleaningTime = 3, u8_t pressTime = 2, u8_t cfg = 0x01)
{
    QLuConfigBuilder builder(2, 0, 5);
    QByteArray out;
    QLuPinCodeInputModel::pBuildConfig(builder, out, QLuPinCodeInputModel::enAppId, pin, cleaningTime, pressTime, cfg);
    return out;
}

inline QLuPinCodeInputModel* pinModel(const FnTest::Fixture& f)
{
    return qobject_cast<QLuPinCodeInputModel*>(f.pHandler->pGetPinCodeModel());
}

inline QLuPinCodeInputSubController* entry(const FnTest::Fixture& f)
{
    return qobject_cast<QLuPinCodeInputSubController*>(
        pinModel(f)->controller().pGetSubController(QLuPinCodeInputController::cSubKeyEntry, true));
}

// The PIN entry with the focus, asked for by target (null: none), as the model handler asks.
inline void open(FnTest::Fixture& f, QLuBasicModel* pTarget, bool boPassRelease, QLuBasicModel* pReturn)
{
    QLuPinCodeInputController& c = pinModel(f)->controller();
    QVERIFY(c.setVal(enKeyPinTarget, QVariant::fromValue(pTarget), cNoSelector, true));
    QVERIFY(c.setVal(enKeyPinPassRelease, boPassRelease, cNoSelector, true));
    QVERIFY(c.setVal(enKeyPinReturnModel, QVariant::fromValue(pReturn), cNoSelector, true));
    f.focus(pinModel(f), true);
}

// Moves the selection from where it stands to position pos and releases the knob there.
inline void press(FnTest::Fixture& f, int pos)
{
    const int from = entry(f)->iSelected();
    if (pos > from)
        f.turnRight(pos - from);
    else if (pos < from)
        f.turnLeft(from - pos);
    f.releaseKnob();
}

// The position of the button of digit d.
inline int posOf(int digit)
{
    return (digit + 9) % 10;
}

inline void enterDigits(FnTest::Fixture& f, const QList<int>& digits)
{
    for (int d : digits)
        press(f, posOf(d));
}

} // namespace PinTest

#endif
