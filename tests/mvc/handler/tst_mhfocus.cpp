// The model handler's focus moves: the four directions with the parent notifications, the
// linked views, and the return to the start position.
#include <QTemporaryDir>
#include <QtTest>

#include "ipc/events/LuGuiEvents.h"
#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/handler/tst_mhsupport.h"

using namespace MhTest;

namespace {
// The PIN the system model checks against until a PIN record arrives.
const QList<int> cDefaultPin{8, 0, 6, 1};

// Takes the event by rvalue reference so that a test can pass a temporary. The handler gets a
// pointer to it that is valid only until the calling statement ends.
void send(QLuModelHandler* pHandler, QLuEvent&& e)
{
    pHandler->customLuEvent(&e);
    // Delivers what the handler posted while it worked on the event, so the caller can compare
    // focus and display state right after this call.
    QCoreApplication::sendPostedEvents();
}

// The digits entered with the knob as a user enters them: the selection starts at button 0 and
// stays where a release leaves it; the button of digit d is d - 1, that of 0 is 9.
void enterPin(QLuModelHandler* pHandler, const QList<int>& digits)
{
    int selected = 0;
    for (int d : digits) {
        // Adding 9 avoids a negative remainder for digit 0. The PIN 8, 0, 6, 1 gives the buttons
        // 7, 9, 5, 0, which takes seven turns right, two right, four left and five left.
        const int pos = (d + 9) % 10;
        // At most one of the two loops runs for a digit: this one ends with selected equal to pos,
        // which keeps the second from starting. A repeated digit needs no turn at all.
        for (; selected < pos; ++selected)
            send(pHandler, QLuGuiTurnRightEvent(1));
        for (; selected > pos; --selected)
            send(pHandler, QLuGuiTurnLeftEvent(1));
        send(pHandler, QLuGuiOperationPressKnobEvent());
        send(pHandler, QLuGuiOperationReleaseKnobEvent(100));
    }
}
} // namespace

class TstMhFocus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initSettings(m_dir); }
    // QtTest calls this before each test function and each data row, so a test starts with a new
    // handler, nothing focused and an empty record list.
    void init() { m_fx.setUp(); }
    void cleanup() { m_fx.tearDown(); }

    void moves_data();
    void moves();
    void focusLogRecords();
    void focusHome_data();
    void focusHome();
    void focusHomeKeepsMessageState();
    void focusHomeLockedMenuWithoutPinInput();
    void focusHomeLockedMenuOpensPinInput();
    void focusHomeLockedMenuLeftThroughPinInput_data();
    void focusHomeLockedMenuLeftThroughPinInput();

private:
    QTemporaryDir m_dir;
    Fixture m_fx;
};

// From Fn focused (its parent Home is notified), one move: set or resume, to Home, Fn or nothing.
void TstMhFocus::moves_data()
{
    // The expected lines follow one pattern: the old model's controller is told first, then its
    // parent, then the new model's controller, then the new model's parent, and the view is linked
    // last. In "Home got 801 102", 801 is the key and 102 the GuiId of the model that moved.
    QTest::addColumn<bool>("boSet");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("expected");

    // Leaving is reported to Fn's parent Home and entering to Home's parent Menu, so the two
    // notifications reach different models.
    QTest::newRow("set parent") << true << "Home"
                                << QStringList{"ClearFocus Fn to Home", "Home got 801 102", "SetFocus Home from Fn",
                                               "Menu got 800 101", "link Home 5"};
    // Setting the focus to the model that has it is not skipped: the whole leave and enter
    // sequence runs.
    QTest::newRow("set itself again") << true << "Fn"
                                      << QStringList{"ClearFocus Fn to Fn", "Home got 801 102", "SetFocus Fn from Fn",
                                                     "Home got 800 102", "link Fn 5"};
    // Without a target only the leaving half remains, and no view is linked.
    QTest::newRow("set nothing") << true << "none" << QStringList{"ClearFocus Fn to none", "Home got 801 102"};
    // Suspend and resume use the keys 802 and 803 where clear and set use 801 and 800.
    QTest::newRow("resume parent") << false << "Home"
                                   << QStringList{"SuspendFocus Fn", "Home got 802 102", "ResumeFocus Home",
                                                  "Menu got 803 101", "link Home 5"};
    QTest::newRow("resume nothing") << false << "none" << QStringList{"SuspendFocus Fn", "Home got 802 102"};
}

void TstMhFocus::moves()
{
    QFETCH(bool, boSet);
    QFETCH(QString, target);
    QFETCH(QStringList, expected);

    m_fx.pHandler->setFocus(m_fx.pFn, true);
    // With nothing focused before, there is no ClearFocus line and no 801 notification.
    QCOMPARE(records(), (QStringList{"SetFocus Fn from none", "Home got 800 102", "link Fn 5"}));
    // The start position's own records go, so that the comparison below sees the second move
    // alone.
    records().clear();

    // A target name other than the two, here "none", becomes a null pointer, which both calls take
    // as leaving without a successor.
    QLuBasicModel* pTarget = target == "Home" ? static_cast<QLuBasicModel*>(m_fx.pHome)
        : target == "Fn"                      ? static_cast<QLuBasicModel*>(m_fx.pFn)
                                              : nullptr;
    if (boSet)
        m_fx.pHandler->setFocus(pTarget, true);
    else
        m_fx.pHandler->resumeFocus(pTarget);
    QCOMPARE(records(), expected);
    QCOMPARE(m_fx.focused(), pTarget);
    // This also covers the suspend rows: Fn loses its focus flag although
    // RecController::SuspendFocus does not call the base class.
    QCOMPARE(m_fx.pFn->boHasFocus(), pTarget == m_fx.pFn);
    if (pTarget)
        QVERIFY(pTarget->boHasFocus());
}

void TstMhFocus::focusLogRecords()
{
    // Counting starts at this mark, so records of earlier tests in the same log do not disturb the
    // exact counts of 1.
    const qint64 mark = LogCapture::mark();
    m_fx.pHandler->setFocus(m_fx.pFn, true);
    m_fx.pHandler->resumeFocus(m_fx.pHome);
    QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeVerbose,
                               "SetFocus of: MhTest::RecModel 'Title of Fn', Id: 102"),
             1);
    // The old model's own value 101 is read, which these models do not answer.
    QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeVerbose,
                               "SuspendFocus of: MhTest::RecModel '', Id: 102"),
             1);
    QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeVerbose,
                               "ResumeFocus of: MhTest::RecModel 'Title of Home', Id: 101"),
             1);
}

void TstMhFocus::focusHome_data()
{
    QTest::addColumn<bool>("boWithPrimary");
    QTest::addColumn<bool>("boPrimary");
    QTest::addColumn<bool>("boTopMessage");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("displayState");

    // Shown in this order, the less severe message comes first; a result of "LogError" therefore
    // proves that severity decides and not the order of arrival.
    const QStringList two{"LogWarning", "LogError"};
    // The primary function wins over waiting messages when both are asked for.
    QTest::newRow("primary") << true << true << true << two << "Primary"
                             << "Primary";
    QTest::newRow("primary not asked") << true << false << false << QStringList() << "Home"
                                       << "Normal";
    QTest::newRow("no primary") << false << true << false << QStringList() << "Home"
                                << "Normal";
    // Asking for a primary function that does not exist falls through to the top message.
    QTest::newRow("no primary, top message") << false << true << true << two << "LogError"
                                             << "Message";
    QTest::newRow("top message") << false << false << true << two << "LogError"
                                 << "Message";
    // Between messages of equal rank the one shown first is taken.
    QTest::newRow("top message of equals") << false << false << true << QStringList{"Timer", "AlarmClock"} << "Timer"
                                           << "Message";
    QTest::newRow("top message, none shown") << false << false << true << QStringList() << "Home"
                                             << "Normal";
    // Messages are waiting but not asked for, so Home gets the focus and they stay in the list.
    QTest::newRow("messages stay") << false << false << false << two << "Home"
                                   << "Normal";
}

void TstMhFocus::focusHome()
{
    QFETCH(bool, boWithPrimary);
    QFETCH(bool, boPrimary);
    QFETCH(bool, boTopMessage);
    QFETCH(QStringList, messages);
    QFETCH(QString, focused);
    QFETCH(QString, displayState);

    if (boWithPrimary)
        QVERIFY(m_fx.addPrimary());
    m_fx.pHandler->setFocus(m_fx.pFn, true);
    for (const QString& type : messages)
        QVERIFY(m_fx.pHandler->pShowMessage(msgType(type), false));
    // Moves the handler out of its normal state, so that the check for enStateNormal below shows
    // that focusHome sets it back.
    m_fx.pHandler->setState(QLuModelHandler::enStateSystem);
    m_fx.pHandler->focusHome(boPrimary, boTopMessage);
    QCOMPARE(name(m_fx.focused()), focused);
    QCOMPARE(m_fx.displayState(), displayState);
    QCOMPARE(m_fx.pHandler->enGetState(), QLuModelHandler::enStateNormal);
    // Going home changes the focus, but closes none of the shown messages.
    QCOMPARE(m_fx.pHandler->shownMessages().size(), messages.size());
    QVERIFY(!m_fx.pFn->boHasFocus());
}

// A message on the screen and the top message asked for without the primary function: the
// message on the screen stays, though a more severe one waits, and the display state is left
// as it is; the waiting one comes when it closes.
void TstMhFocus::focusHomeKeepsMessageState()
{
    // The primary function exists here but is not asked for, so it must not take the focus from
    // the message.
    QVERIFY(m_fx.addPrimary());
    m_fx.pHandler->setFocus(m_fx.pFn, true);
    QLuMessageModel* pWarning = m_fx.pHandler->pShowMessage(QLuMsg::enMsgTypeLogWarning, true);
    QCOMPARE(m_fx.focused(), pWarning);
    QLuMessageModel* pError = m_fx.pHandler->pShowMessage(QLuMsg::enMsgTypeLogError, true);
    QCOMPARE(m_fx.focused(), pWarning);
    const qint64 mark = LogCapture::mark();
    m_fx.pHandler->focusHome(false, true);
    QCOMPARE(m_fx.focused(), pWarning);
    QCOMPARE(m_fx.displayState(), QStringLiteral("Message"));
    // Matched by its beginning, since the rest of the text names the states. Zero hits means that
    // the display state was not set again, not even to the same value.
    QCOMPARE(
        LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeNormal, "ModelHandler: set display state"),
        0);
    m_fx.pHandler->returnFromMessageDisplay(pWarning, false);
    QCOMPARE(m_fx.focused(), pError);
    QCOMPARE(m_fx.displayState(), QStringLiteral("Message"));
}

void TstMhFocus::focusHomeLockedMenuWithoutPinInput()
{
    // A handler of a program without the PIN entry's family.
    const QLuFamilyRegistry::PinCodeFn_t pPin = QLuFamilyRegistry::pPinCodeModelFn();
    // The fixture's handler already has its PIN entry, so it is replaced by one built while the
    // registry entry is empty.
    m_fx.tearDown();
    QLuFamilyRegistry::setPinCodeModel(nullptr);
    m_fx.setUp();
    // Put back right after the handler is built and before the first comparison: the entry is
    // static, and a failing QCOMPARE would leave the function and take the PIN entry from the
    // tests that follow.
    QLuFamilyRegistry::setPinCodeModel(pPin);
    QCOMPARE(m_fx.pHandler->pGetPinCodeModel(), nullptr);
    m_fx.pHandler->setFocus(m_fx.pFn, true);
    // Mode 3 is the one focusHome treats as locked by PIN; mode 1 further down lets it through.
    m_fx.pMenu->controller().m_iMode = 3;
    records().clear();
    const qint64 mark = LogCapture::mark();
    m_fx.pHandler->focusHome(false, false);
    // With no way to ask for the PIN, the focus stays where it was and no controller hears of a
    // move.
    QCOMPARE(m_fx.focused(), m_fx.pFn);
    QVERIFY(records().isEmpty());
    QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeError,
                               "ERROR: focusHome: main menu locked by PIN, but there is no PIN-code input"),
             1);

    m_fx.pMenu->controller().m_iMode = 1;
    m_fx.pHandler->focusHome(false, false);
    QCOMPARE(m_fx.focused(), m_fx.pHome);
    QCOMPARE(m_fx.displayState(), QStringLiteral("Normal"));
}

void TstMhFocus::focusHomeLockedMenuOpensPinInput()
{
    m_fx.pHandler->setFocus(m_fx.pFn, true);
    m_fx.pMenu->controller().m_iMode = 3;
    m_fx.pHandler->focusHome(false, false);
    // Checked for null first, since the comparison below would also pass with two null pointers.
    QVERIFY(m_fx.pHandler->pGetPinCodeModel());
    QCOMPARE(m_fx.focused(), m_fx.pHandler->pGetPinCodeModel());
    QCOMPARE(m_fx.displayState(), QStringLiteral("PinCodeInput"));
}

// Leaving the PIN entry that the locked main menu opened ends its display state: a correct PIN
// gives the focus to the menu's child, the menu key after a wrong one to the primary function.
void TstMhFocus::focusHomeLockedMenuLeftThroughPinInput_data()
{
    QTest::addColumn<QList<int>>("digits");
    QTest::addColumn<bool>("boMenuKey");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("state");
    QTest::newRow("correct PIN") << cDefaultPin << false << "Home"
                                 << "Normal";
    // Digit 1 is button 0, so this PIN is entered with four presses and no turn.
    QTest::newRow("wrong PIN, menu key") << QList<int>{1, 1, 1, 1} << true << "Primary"
                                         << "Primary";
}

void TstMhFocus::focusHomeLockedMenuLeftThroughPinInput()
{
    QFETCH(QList<int>, digits);
    QFETCH(bool, boMenuKey);
    QVERIFY(m_fx.addPrimary());
    m_fx.pHandler->setFocus(m_fx.pFn, true);
    m_fx.pMenu->controller().m_iMode = 3;
    m_fx.pHandler->focusHome(false, false);
    QCOMPARE(m_fx.focused(), m_fx.pHandler->pGetPinCodeModel());
    enterPin(m_fx.pHandler, digits);
    if (boMenuKey) {
        // A wrong PIN alone does not leave the entry; it keeps focus and display state until the
        // menu key is released.
        QCOMPARE(m_fx.focused(), m_fx.pHandler->pGetPinCodeModel());
        QCOMPARE(m_fx.displayState(), QStringLiteral("PinCodeInput"));
        send(m_fx.pHandler, QLuGuiOperationPressMenuEvent());
        send(m_fx.pHandler, QLuGuiOperationReleaseMenuEvent(100));
    }
    // QTEST compares with the column of the current row, which is why these two columns are not
    // fetched above.
    QTEST(name(m_fx.focused()), "focused");
    QTEST(m_fx.displayState(), "state");
}

// The class with Q_OBJECT is defined in a source file, so its moc output has to be included below.
QTEST_MAIN(TstMhFocus)
#include "tst_mhfocus.moc"
