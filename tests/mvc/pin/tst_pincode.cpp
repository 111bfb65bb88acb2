// The PIN entry on a real model handler: the record 0xC004 and what it hands the system model,
// and the digit entry driven by knob events through the handler.

#include <QtTest>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/msg/LuMessageMVC.h"
#include "mvc/pin/PinRecord.h"
#include "mvc/system/LuSystemModel.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuSettings.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
using Sub = QLuPinCodeInputSubController;
using namespace PinTest;

enum : u16_t { cPin = 2963 };

// Whether any record since mark holds the text.
bool boLogged(qint64 mark, const QString& text)
{
    for (const QLuBasicLogger& r : LogCapture::since(mark)) {
        if (r.text().contains(text))
            return true;
    }
    return false;
}
// Whether a record since mark shows the number; the timers' records carry their intervals.
bool boLeaked(qint64 mark, const QString& number)
{
    for (const QLuBasicLogger& r : LogCapture::since(mark)) {
        if (!r.text().contains(QStringLiteral("Timer")) && r.text().contains(number))
            return true;
    }
    return false;
}
} // namespace

class tst_PinCode : public QObject
{
    Q_OBJECT

    FnTest::Fixture f;

    QVariant sys(int key) const
    {
        QVariant v;
        return f.pHandler->value(key, v, cNoSelector);
    }
    // The system model does not hand the PIN out: it can only check it.
    bool boPinIs(int pin) const { return f.pHandler->pGetSystemModelInstance()->boCheckPinCode(pin, 1); }
    // The PIN entry opened for the list stand-in, with the PIN cPin configured.
    void openForList(bool boPassRelease = true)
    {
        f.configure({{cChannel, record(cPin)}});
        open(f, f.pList, boPassRelease, f.pList);
    }

private slots:
    void initTestCase() { f.initTestCase(); }
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    // The handler makes the one PIN model itself; a record updates it.
    void oneModelOfTheHandler()
    {
        QLuPinCodeInputModel* pPin = pinModel(f);
        QVERIFY(pPin);
        QVERIFY(!pPin->boConfigured());
        QCOMPARE(pPin->enGetModelKind(), QLuBasicModel::enModelKindPinInput);
        QCOMPARE(int(pPin->GetFunctionCode()), 0xC004);
        f.configure({{cChannel, record(cPin)}});
        QCOMPARE(pinModel(f), pPin);
        QVERIFY(pPin->boConfigured());
        QVERIFY(!f.pHandler->models().contains(pPin));
    }

    // The PIN model stands in no registry: after the standard configuration, which starts at
    // the first local GUI id, a look-up by the PIN model's id finds no other model.
    void guiIdOfItsOwn()
    {
        QLuBasicModel* pPin = pinModel(f);
        QLuBasicModel* pFirstLocal = f.pHandler->pGetModelByGuiId(60000);
        QVERIFY(pFirstLocal);
        QVERIFY(pFirstLocal != pPin);
        QCOMPARE(f.pHandler->pGetModelByGuiId(pPin->GetGuiId()), nullptr);
    }

    void reader_data()
    {
        QTest::addColumn<int>("cleaningTime");
        QTest::addColumn<int>("pressTime");
        QTest::addColumn<int>("cfg");
        QTest::addColumn<int>("longPressMs");
        QTest::addColumn<uint>("cleaningMs");
        QTest::addColumn<bool>("pressRefused");
        QTest::newRow("Cfg 0x01, PressTime 4") << 3 << 4 << 0x01 << 4000 << 3000u << false;
        // Without the long press the system model answers the largest duration: it never fires.
        QTest::newRow("Cfg 0xFE") << 3 << 4 << 0xFE << 2147483647 << 3000u << false;
        QTest::newRow("CleaningTime 255") << 255 << 2 << 0x01 << 2000 << 255000u << false;
        QTest::newRow("CleaningTime 0") << 0 << 2 << 0x01 << 2000 << 0u << false;
        // Every release would be a long press: the long press is switched off instead.
        QTest::newRow("Cfg 0x01, PressTime 0") << 3 << 0 << 0x01 << 2147483647 << 3000u << true;
        QTest::newRow("Cfg 0x00, PressTime 0") << 3 << 0 << 0x00 << 2147483647 << 3000u << false;
    }
    void reader()
    {
        QFETCH(int, cleaningTime);
        QFETCH(int, pressTime);
        QFETCH(int, cfg);
        const qint64 m = LogCapture::mark();
        f.configure({{cChannel, record(cPin, u8_t(cleaningTime), u8_t(pressTime), u8_t(cfg))}});
        QTEST(sys(enSysKeyKnobLongPressDuration).toInt(), "longPressMs");
        QTEST(sys(enSysKeyCleaningTime).toUInt(), "cleaningMs");
        QVERIFY(boPinIs(cPin));
        // The cleaning message shows for the new time.
        QLuMessageDefModel* pClean = f.pHandler->pGetMessageDefModel(QLuMsg::enMsgTypeClean);
        QVERIFY(pClean);
        QVariant v;
        QTEST(pClean->value(QLuMsg::enMsgKeyMinDisplayTime, v, cNoSelector, true).toUInt(), "cleaningMs");
        // The dump names the PIN, never its value (0x0b93).
        QVERIFY(boLogged(m, QStringLiteral("u16:PINCode=0x****")));
        QVERIFY(!boLeaked(m, QStringLiteral("2963")));
        QVERIFY(!boLogged(m, QStringLiteral("0b93")));
        QVERIFY(!boLogged(m, QStringLiteral("0B 93")));
        QTEST(LogCapture::count(m, enLogItemConfig, enLogModeSysError,
                                QStringLiteral("CONFIG_ERROR: long knob press of 0 s not taken; the long press "
                                               "stays off"))
                  == 1,
              "pressRefused");
    }

    // A PIN that can never be entered is kept, so that the protected functions stay locked.
    void pinAboveFourDigits()
    {
        const qint64 m = LogCapture::mark();
        f.configure({{cChannel, record(10000)}});
        QCOMPARE(LogCapture::count(m, enLogItemConfig, enLogModeSysError,
                                   QStringLiteral("CONFIG_ERROR: PIN code has more than four digits; it can never be "
                                                  "entered")),
                 1);
        QVERIFY(boPinIs(10000));
        QVERIFY(!boPinIs(0));
        QVERIFY(!boLeaked(m, QStringLiteral("10000")));
        QVERIFY(!boLogged(m, QStringLiteral("2710")));
        QVERIFY(!boLogged(m, QStringLiteral("27 10")));
    }

    // The writer's bytes from the buffer's first byte on, the buffer keeping its length, and
    // the reader taking them back.
    void roundTrip()
    {
        QLuConfigBuilder builder(2, 0, 5);
        QByteArray out(12, char(0x55));
        QLuPinCodeInputModel::pBuildConfig(builder, out, QLuPinCodeInputModel::enAppId, 1234, 7, 3, 0x01);
        QCOMPARE(out.toHex(' '), QByteArray("c0 04 04 d2 07 01 03 00 05 55 55 55"));
        f.configure({{cChannel, out.left(9)}});
        QVERIFY(boPinIs(1234));
        QCOMPARE(sys(enSysKeyCleaningTime).toUInt(), 7000u);
        QCOMPARE(sys(enSysKeyKnobLongPressDuration).toInt(), 3000);
    }

    void turnBounds_data()
    {
        QTest::addColumn<int>("rights");
        QTest::addColumn<int>("lefts");
        QTest::addColumn<int>("selected");
        QTest::newRow("left from button 0") << 0 << 1 << 0;
        QTest::newRow("right to the back button") << 10 << 0 << 10;
        QTest::newRow("right from the back button") << 13 << 0 << 10;
        QTest::newRow("left from the back button") << 10 << 1 << 9;
        QTest::newRow("back down to 0 and beyond") << 4 << 6 << 0;
    }
    void turnBounds()
    {
        openForList();
        QFETCH(int, rights);
        QFETCH(int, lefts);
        f.turnRight(rights);
        f.turnLeft(lefts);
        QTEST(entry(f)->iSelected(), "selected");
        QFETCH(int, selected);
        for (int i = 0; i <= Sub::cPosBack; ++i)
            QCOMPARE(f.key(pinModel(f), Sub::cKeyButtonAttr, i).toInt(),
                     int(i == selected ? enPixAttributFoc : enPixAttributDef));
        // The turns stay in the dialog.
        QVERIFY(f.pList->m_controller.m_events.isEmpty());
    }

    // Position p enters the digit (p + 1) mod 10: four times p opens the target.
    void positionToDigit_data()
    {
        QTest::addColumn<int>("pos");
        for (int p = 0; p <= 9; ++p)
            QTest::addRow("position %d", p) << p;
    }
    void positionToDigit()
    {
        QFETCH(int, pos);
        const int d = (pos + 1) % 10;
        f.configure({{cChannel, record(u16_t(1111 * d))}});
        open(f, f.pList, false, f.pList);
        QCOMPARE(f.key(pinModel(f), Sub::cKeyButtonLabel, pos).toString(), QString::number(d));
        for (int i = 0; i < 4; ++i)
            press(f, pos);
        QCOMPARE(f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), f.pList);
    }

    void backButton_data()
    {
        QTest::addColumn<QList<int>>("digits");
        QTest::addColumn<int>("enteredAfterBack");
        QTest::newRow("no digit") << QList<int>() << 0;
        QTest::newRow("three digits") << QList<int>{2, 9, 7} << 2;
    }
    void backButton()
    {
        openForList(false);
        QFETCH(QList<int>, digits);
        enterDigits(f, digits);
        QCOMPARE(int(entry(f)->uEntered()), digits.size());
        press(f, Sub::cPosBack);
        QTEST(int(entry(f)->uEntered()), "enteredAfterBack");
        QCOMPARE(f.key(pinModel(f), enKeyFunctionText).toString(), QStringLiteral("Eingabe löschen"));
        if (digits.isEmpty())
            return;
        // The next digit replaces the one taken back.
        enterDigits(f, {6, 3});
        QCOMPARE(f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), f.pList);
    }

    void wrongPin()
    {
        openForList();
        const qint64 m = LogCapture::mark();
        enterDigits(f, {1, 1, 1, 1});
        QCOMPARE(entry(f)->iSelected(), int(Sub::cPosWrongPin));
        QCOMPARE(f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), pinModel(f));
        // The negative acknowledge sounds; its record tells only that the PIN was wrong, it passes.
        const QLuTimer* pSound = QLuTimerHandler::pGetTimerHandler()->pFindTimer(QStringLiteral("SoundDuration"));
        QVERIFY(pSound && pSound->isActive());
        QVERIFY(boLogged(m, QStringLiteral("PlaySound: 'negative quit'")));
        QVERIFY(boLogged(m, QStringLiteral("PIN code input: wrong PIN")));
        QLuPinCodeInputModel* pPin = pinModel(f);
        QCOMPARE(f.key(pPin, enKeyStatusText).toString(), QStringLiteral("PIN falsch"));
        QCOMPARE(f.key(pPin, enKeyStatusColor).toInt(), int(enColorTypeRed));
        QCOMPARE(f.key(pPin, enKeyFunctionText).toString(), QStringLiteral("Eingabe korrigieren"));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(f.key(pPin, Sub::cKeyFieldAttr, i).toInt(), int(enPixAttributErr));
        for (int i = 0; i <= Sub::cPosBack; ++i)
            QCOMPARE(f.key(pPin, Sub::cKeyButtonAttr, i).toInt(), int(enPixAttributDef));
        // Turning does nothing; a release starts afresh at position 0.
        f.turnLeft();
        f.turnRight();
        QCOMPARE(entry(f)->iSelected(), int(Sub::cPosWrongPin));
        f.releaseKnob();
        QCOMPARE(entry(f)->iSelected(), 0);
        QCOMPARE(int(entry(f)->uEntered()), 0);
        QCOMPARE(f.key(pPin, enKeyStatusText).toString(), QString());
        QCOMPARE(f.key(pPin, enKeyFunctionText).toString(), QStringLiteral("OK"));
        enterDigits(f, {2, 9, 6, 3});
        QCOMPARE(f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), f.pList);
    }

    // The target gets the focus, and with pass release on the knob release as well.
    void passRelease_data()
    {
        QTest::addColumn<bool>("passRelease");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void passRelease()
    {
        QFETCH(bool, passRelease);
        openForList(passRelease);
        f.pList->m_controller.m_events.clear();
        QLuSystemModel* pSystem = f.pHandler->pGetSystemModelInstance();
        QVERIFY(!pSystem->boCheckAuthorisation(1));
        enterDigits(f, {2, 9, 6, 3});
        QCOMPARE(f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), f.pList);
        // The correct PIN grants level 1, no more.
        QVERIFY(pSystem->boCheckAuthorisation(1));
        QVERIFY(!pSystem->boCheckAuthorisation(2));
        QCOMPARE(f.pList->m_controller.m_events.contains(int(QLuEvent::EV_GuiOperationReleaseKnob)), passRelease);
        QVERIFY(!entry(f)->blinkTimer().isActive());
    }

    // A correct PIN without a target: the four digits stay, a further release on a digit is
    // ignored and never stores a fifth.
    void releaseAtFourDigitsIgnored()
    {
        f.configure({{cChannel, record(cPin)}});
        open(f, nullptr, false, nullptr);
        const qint64 m = LogCapture::mark();
        enterDigits(f, {2, 9, 6, 3});
        const QString devError = QStringLiteral("DEV_ERROR: PIN code input ok, but no target defined!");
        QCOMPARE(LogCapture::count(m, enLogItemDevError, enLogModeSysDevError, devError), 1);
        QCOMPARE(int(entry(f)->uEntered()), 4);
        press(f, posOf(5));
        QCOMPARE(int(entry(f)->uEntered()), 4);
        QCOMPARE(LogCapture::count(m, enLogItemDevError, enLogModeSysDevError, devError), 1);
        QCOMPARE(f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), pinModel(f));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(f.key(pinModel(f), Sub::cKeyFieldAttr, i).toInt(), int(enPixAttributFoc));
    }

    // A configuration clear deletes models the entry may hold as its target and return model:
    // they count as none then.
    void targetDeletedWhileTheEntryHoldsIt()
    {
        f.configure({{cChannel, record(cPin)}});
        auto* pTarget = new FnTest::ListModel(f.pHandler);
        open(f, pTarget, true, pTarget);
        enterDigits(f, {2, 9, 6});
        delete pTarget;
        const qint64 m = LogCapture::mark();
        enterDigits(f, {3});
        QCOMPARE(LogCapture::count(m, enLogItemDevError, enLogModeSysDevError,
                                   QStringLiteral("DEV_ERROR: PIN code input ok, but no target defined!")),
                 1);
        QCOMPARE(f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), pinModel(f));
        f.releaseMenu();
        QCOMPARE(f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), pinModel(f));
    }

    // The menu key returns to the return model; coming back starts with an empty entry.
    void menuKeyAndComingBack()
    {
        openForList();
        enterDigits(f, {2, 9});
        f.releaseMenu();
        QCOMPARE(f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), f.pList);
        QVERIFY(!entry(f)->blinkTimer().isActive());
        open(f, f.pList, false, f.pList);
        QCOMPARE(int(entry(f)->uEntered()), 0);
        QCOMPARE(entry(f)->iSelected(), 0);
    }

    // The field of the next digit blinks with the timer; the filled ones stay focused.
    void blinkingField()
    {
        openForList();
        const QLuTimer& timer = entry(f)->blinkTimer();
        QVERIFY(timer.isActive());
        QCOMPARE(Sub::config().u16BlinkTime, u16_t(400));
        QCOMPARE(timer.interval(), 400);
        enterDigits(f, {2});
        QLuPinCodeInputModel* pPin = pinModel(f);
        QCOMPARE(f.key(pPin, Sub::cKeyFieldAttr, 0).toInt(), int(enPixAttributFoc));
        QCOMPARE(f.key(pPin, Sub::cKeyFieldAttr, 1).toInt(), int(enPixAttributFoc));
        QCOMPARE(f.key(pPin, Sub::cKeyFieldAttr, 2).toInt(), int(enPixAttributDef));
        QVERIFY(QMetaObject::invokeMethod(entry(f), "TimerExpired"));
        QVERIFY(!entry(f)->boBlinkPhase());
        QCOMPARE(f.key(pPin, Sub::cKeyFieldAttr, 0).toInt(), int(enPixAttributFoc));
        QCOMPARE(f.key(pPin, Sub::cKeyFieldAttr, 1).toInt(), int(enPixAttributDef));
        QVERIFY(QMetaObject::invokeMethod(entry(f), "TimerExpired"));
        QCOMPARE(f.key(pPin, Sub::cKeyFieldAttr, 1).toInt(), int(enPixAttributFoc));
    }

    // The blink time from the settings; 0 ms would repaint without pause and gives way to
    // the built-in 400 ms.
    void blinkTimeSetting_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("iniError");
        QTest::newRow("250 ms") << 250 << 250 << false;
        QTest::newRow("0 ms") << 0 << 400 << true;
    }
    void blinkTimeSetting()
    {
        QFETCH(int, setting);
        const QString key = QStringLiteral("PinCodeInputSubController/u16BlinkTime");
        struct Restore
        {
            QString key;
            ~Restore()
            {
                pGetIniSettings()->setValue(key, 400);
                Sub::readSettings();
            }
        } restore{key};
        pGetIniSettings()->setValue(key, setting);
        const qint64 m = LogCapture::mark();
        Sub::readSettings();
        QTEST(LogCapture::count(m, enLogItemConfig, enLogModeError,
                                QStringLiteral("INI-Error: u16BlinkTime 0 is no blink time; "
                                               "[PinCodeInputSubController]; 400 used"))
                  == 1,
              "iniError");
        openForList();
        const QLuTimer& timer = entry(f)->blinkTimer();
        QTEST(timer.interval(), "interval");
        // The phase turns when the program's clock reaches the timer's expiry.
        QVERIFY(entry(f)->boBlinkPhase());
        QLuTimerHandler::pGetTimerHandler()->advanceClock(timer.msecsToExpiry());
        QVERIFY(!entry(f)->boBlinkPhase());
    }
};

QTEST_MAIN(tst_PinCode)
#include "tst_pincode.moc"
