// The model handler's message display: the order of severity, messages that wait while
// another is on the screen, closing, the focus given back and the end of the cleaning lock.
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include "mvc/handler/tst_mhsupport.h"
#include "qtx/LuTimerDateTime.h"

using namespace MhTest;

namespace {
// Reads the time from the handler instead of using a fixed number, so the tests keep working when
// the setting changes. Only the program's clock is moved; nothing waits in real time.
void passMinDisplayTime(QLuModelHandler* pHandler)
{
    QVariant minTime;
    pHandler->value(enSysKeyMsgMinDisplayTime, minTime, cNoSelector);
    QLuTimerHandler::pGetTimerHandler()->advanceClock(minTime.toInt());
}
} // namespace

// Qt Test calls initTestCase once, but init and cleanup around each test function and around each
// row of a data table. Every row of display therefore starts with a fixture set up anew and can
// count its messages from zero.
class TstMhMessages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initSettings(m_dir); }
    void init() { m_fx.setUp(); }
    void cleanup() { m_fx.tearDown(); }

    void severity_data();
    void severity();
    void topMessageAndSeverityKey();
    void display_data();
    void display();
    void functionResumesAfterAcknowledge();
    void messageDeletedThroughEventLoop();
    void returnWithoutMessages();
    void removeUnknownMessage();
    void definitionLookUpAndClose();
    void cleaningLock();
    void secondCleaningLock();
    void cleaningTimeFollowsSystemKey();

private:
    // The directory is deleted together with this object. As a member it outlives all test
    // functions; as a local of initTestCase it would be gone before the first of them ran.
    QTemporaryDir m_dir;
    Fixture m_fx;
};

void TstMhMessages::severity_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("severity");
    QTest::addColumn<int>("topLineColor");

    // The position in the list is the numeric message type, and the severity found there picks the
    // colour. Type 13 has severity 3 and so colour 23; type 10 has severity 1 and colour 21, the
    // same as severity 0. The loop bound 21 is the length of this list, so both must change
    // together.
    const int severities[] = {0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 0, 0, 0, 0, 0, 2, 1};
    const int colors[] = {21, 21, 22, 23};
    for (int type = 0; type < 21; ++type)
        QTest::addRow("%d", type) << type << severities[type] << colors[severities[type]];
}

// Definition and message are built directly and never shown, so the severity is seen to depend on
// the type alone. The other constructor arguments are the same in each row, which is why one text
// is expected for all types.
void TstMhMessages::severity()
{
    QFETCH(int, type);
    QFETCH(int, severity);
    QFETCH(int, topLineColor);

    QLuMessageDefModel def(m_fx.pHandler, QLuMsg::enMsgType_t(type), 14000, 6004, 6005, 6002, 6001, 1000, false, true);
    // Declared after the definition, so it is destroyed first, while the definition it was given
    // still exists.
    QLuMessageModel message(m_fx.pHandler, &def);
    QCOMPARE(int(message.enGetSeverity()), severity);
    QCOMPARE(int(message.enGetMsgType()), type);
    QVariant v;
    QCOMPARE(message.value(QLuMsg::enMsgKeyTopLineColor, v, cNoSelector, true).toInt(), topLineColor);
    QCOMPARE(message.value(QLuMsg::enMsgKeyText, v, cNoSelector, true).toString(), QStringLiteral("Putzsperre aktiv"));
}

// All messages are shown without activation, so they are only listed. The key gives the highest
// severity in the list, and 0 when the list is empty.
void TstMhMessages::topMessageAndSeverityKey()
{
    QVariant v;
    QCOMPARE(m_fx.pHandler->value(QLuModelHandler::enMhKeyMsgSeverity, v, cNoSelector).toInt(), 0);
    QVERIFY(!m_fx.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelTopMessage));
    m_fx.pHandler->pShowMessage(QLuMsg::enMsgTypeTimer, false);
    QCOMPARE(m_fx.pHandler->value(QLuModelHandler::enMhKeyMsgSeverity, v, cNoSelector).toInt(), 1);
    QLuMessageModel* pFirstAlarm = m_fx.pHandler->pShowMessage(QLuMsg::enMsgTypeLogError, false);
    // A second message of the same severity, followed by a weaker one: the top message must stay
    // the oldest of the most severe, not the latest one shown.
    m_fx.pHandler->pShowMessage(QLuMsg::enMsgTypeLogError, QStringLiteral("second"), false);
    m_fx.pHandler->pShowMessage(QLuMsg::enMsgTypeLogWarning, false);
    QCOMPARE(m_fx.pHandler->value(QLuModelHandler::enMhKeyMsgSeverity, v, cNoSelector).toInt(), 3);
    QCOMPARE(m_fx.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelTopMessage),
             static_cast<QLuBasicModel*>(pFirstAlarm));
}

// A script of steps from Fn focused in the normal display state; after each step the
// focused model, the display state and the number of listed messages.
//   show:<type>  the definition of the type shows a new message with activation
//   wait:<type>  the same without activation
//   ack          the focused message is acknowledged
//   end          the focused message ends otherwise (its definition asks for the primary
//                function exactly for the cleaning message)
//   close:<type> a program part closes the oldest message of the type
//   time         the minimum display time of the message on the screen runs out
//   home         the handler goes to its start position with the top message
//   primary      the primary function is on the screen
//   saver        the screen saver runs
void TstMhMessages::display_data()
{
    QTest::addColumn<QStringList>("steps");
    // Runs parallel to the steps, one entry for each, in the form "focused model/display
    // state/number of listed messages".
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("warning acknowledged")
        << QStringList{"show:LogWarning", "ack"} << QStringList{"LogWarning/Message/1", "Fn/Normal/0"};
    // A more severe message does not push away the one on the screen. The alarm only raises the
    // count to 2 and gets the screen when the warning is acknowledged.
    QTest::newRow("alarm waits behind a warning")
        << QStringList{"show:LogWarning", "show:LogError", "ack", "ack"}
        << QStringList{"LogWarning/Message/1", "LogWarning/Message/2", "LogError/Message/1", "Fn/Normal/0"};
    // On the primary function the four messages only collect, shown in rising severity. The home
    // step then brings up the most severe, and each ack the next one down. With the home step in
    // the script the last ack ends at Home, not at Fn.
    QTest::newRow("severity order after the primary function") << QStringList{
        "primary", "show:PidDownload", "show:Timer", "show:LogWarning", "show:LogError", "home", "ack", "ack", "ack",
        "ack"} << QStringList{"Fn/Primary/0",          "Fn/Primary/1",       "Fn/Primary/2",         "Fn/Primary/3",
                              "Fn/Primary/4",          "LogError/Message/4", "LogWarning/Message/3", "Timer/Message/2",
                              "PidDownload/Message/1", "Home/Normal/0"};
    // In this state even a message shown with activation is only listed: the focus stays on Fn
    // with a count of 1 until the home step.
    QTest::newRow("screen saver") << QStringList{"saver", "show:LogError", "home", "ack"}
                                  << QStringList{"Fn/Normal/0", "Fn/Normal/1", "LogError/Message/1", "Home/Normal/0"};
    // A waiting message leaves the list at once when closed, from 2 to 1, and the warning on the
    // screen is not touched.
    QTest::newRow("waiting message closed")
        << QStringList{"show:LogWarning", "show:LogError", "close:LogError", "ack"}
        << QStringList{"LogWarning/Message/1", "LogWarning/Message/2", "LogWarning/Message/1", "Fn/Normal/0"};
    // Closed while its minimum display time runs, it stays until that time is over.
    QTest::newRow("message on screen closed")
        << QStringList{"show:Timer", "close:Timer", "time"}
        << QStringList{"Timer/Message/1", "Timer/Message/1", "Fn/Normal/0"};
    QTest::newRow("message not activated")
        << QStringList{"wait:Timer", "home", "end"} << QStringList{"Fn/Normal/1", "Timer/Message/1", "Home/Normal/0"};
    QTest::newRow("next of several ends")
        << QStringList{"show:Timer", "show:AlarmClock", "end", "end"}
        << QStringList{"Timer/Message/1", "Timer/Message/2", "AlarmClock/Message/1", "Fn/Normal/0"};
}

void TstMhMessages::display()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    // The loop reads both lists with the same index. A shorter expected list would be read past
    // its end, and a longer one would leave entries unchecked.
    QCOMPARE(steps.size(), expected.size());

    QLuModelHandler* pHandler = m_fx.pHandler;
    pHandler->setFocus(m_fx.pFn, true);
    for (int i = 0; i < steps.size(); ++i) {
        const QString step = steps.at(i);
        // Everything after the first colon: "show:Timer" gives "Timer", and a step without a colon
        // gives an empty text.
        const QString arg = step.section(QLatin1Char(':'), 1);
        // Fetched before the step is carried out, because ack and end act on the message that is
        // on the screen now. The cast gives null when a function has the focus, which those two
        // steps check.
        auto* pFocusedMessage = qobject_cast<QLuMessageModel*>(m_fx.focused());
        if (step.startsWith("show:")) {
            QVERIFY(pHandler->pShowMessage(msgType(arg), true));
        } else if (step.startsWith("wait:")) {
            QVERIFY(pHandler->pShowMessage(msgType(arg), false));
        } else if (step == "ack") {
            QVERIFY(pFocusedMessage);
            pHandler->returnFromMessageDisplay(pFocusedMessage, false);
        } else if (step == "end") {
            QVERIFY(pFocusedMessage);
            pHandler->returnFromMessageDisplay(pFocusedMessage,
                                               pFocusedMessage->enGetMsgType() == QLuMsg::enMsgTypeClean);
        } else if (step.startsWith("close:")) {
            pHandler->closeMessage(msgType(arg));
        } else if (step == "time") {
            passMinDisplayTime(pHandler);
        } else if (step == "home") {
            pHandler->focusHome(false, true);
        } else if (step == "primary") {
            pHandler->setDisplayState(QLuModelHandler::enDisplayStatePrimary);
        } else if (step == "saver") {
            pHandler->setState(QLuModelHandler::enStateSystem);
        } else {
            // A misspelt step must fail here; otherwise it would pass as a step that changes
            // nothing.
            QFAIL(qPrintable("unknown step " + step));
        }
        // The first arg call fills %1 and %2 in one go, so the number of messages lands in %3.
        const QString got = QStringLiteral("%1/%2/%3")
                                .arg(name(m_fx.focused()), m_fx.displayState())
                                .arg(pHandler->shownMessages().size());
        QVERIFY2(got == expected.at(i), qPrintable(QStringLiteral("step %1 '%2': %3").arg(i).arg(step, got)));
        // No event loop runs between the steps, so ended messages have to be deleted explicitly.
        // The next step then meets the state a running program would have.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The function is suspended, not cleared, while the message is on the screen, and resumes
// with its sub-state: its controller sees no second SetFocus and its parent is not told.
void TstMhMessages::functionResumesAfterAcknowledge()
{
    m_fx.pHandler->setFocus(m_fx.pFn, true);
    // Drops what the first setFocus recorded, so that the comparison sees only the effects of
    // showing the message.
    records().clear();
    QLuMessageModel* pWarning = m_fx.pHandler->pShowMessage(QLuMsg::enMsgTypeLogWarning, true);
    // The order counts: the function is suspended before the warning is linked.
    QCOMPARE(records(), (QStringList{"SuspendFocus Fn", "link LogWarning 12"}));
    QVERIFY(pWarning->boHasFocus());
    QVERIFY(!m_fx.pFn->boHasFocus());
    records().clear();
    m_fx.pHandler->returnFromMessageDisplay(pWarning, false);
    QCOMPARE(records(), (QStringList{"ResumeFocus Fn", "Home got 803 102", "link Fn 5"}));
    QVERIFY(m_fx.pFn->boHasFocus());
}

void TstMhMessages::messageDeletedThroughEventLoop()
{
    m_fx.pHandler->setFocus(m_fx.pFn, true);
    // The QPointer turns null when the message is destroyed, which lets the test see the moment of
    // deletion without touching freed memory.
    QPointer<QLuMessageModel> pMessage = m_fx.pHandler->pShowMessage(QLuMsg::enMsgTypeTimer, true);
    QLuMessageDefModel* pDef = m_fx.pHandler->pGetMessageDefModel(QLuMsg::enMsgTypeTimer);
    QCOMPARE(pDef->messages().size(), 1);
    m_fx.pHandler->returnFromMessageDisplay(pMessage, false);
    // The return takes the message off both lists at once, but the object lives on until its
    // deferred delete is handled. A pointer to it must not be kept beyond that.
    QVERIFY(pMessage);
    QVERIFY(pDef->messages().isEmpty());
    QVERIFY(m_fx.pHandler->shownMessages().isEmpty());
    // With a null receiver the call handles the pending deletions of all objects, and no other
    // kind of event.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!pMessage);
}

// A return while no message is listed goes to the start position and deletes nothing.
void TstMhMessages::returnWithoutMessages()
{
    QLuMessageDefModel* pDef = m_fx.pHandler->pGetMessageDefModel(QLuMsg::enMsgTypeTimer);
    // Built directly on the stack, so it is on no list. If the handler deleted it, the test would
    // crash.
    QLuMessageModel stray(m_fx.pHandler, pDef);
    m_fx.pHandler->setFocus(m_fx.pFn, true);
    m_fx.pHandler->returnFromMessageDisplay(&stray, false);
    // Fn had the focus before, yet the return does not go back to it.
    QCOMPARE(m_fx.focused(), m_fx.pHome);
    QCOMPARE(m_fx.displayState(), QStringLiteral("Normal"));
}

void TstMhMessages::removeUnknownMessage()
{
    QLuMessageDefModel* pDef = m_fx.pHandler->pGetMessageDefModel(QLuMsg::enMsgTypeTimer);
    m_fx.pHandler->pShowMessage(QLuMsg::enMsgTypeTimer, false);
    // Shares its definition with the listed message, so the handler must tell messages apart by
    // object and not by type.
    QLuMessageModel stray(m_fx.pHandler, pDef);
    const qint64 mark = LogCapture::mark();
    m_fx.pHandler->removeMessage(&stray);
    QCOMPARE(m_fx.pHandler->shownMessages().size(), 1);
    QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeVerbose,
                               QStringLiteral("removeMessage failed: missing Message 'enMsgTypeTimer' Id: %1 "
                                              "(MsgDef-Id: %2, ListSize: 1)")
                                   .arg(stray.GetGuiId())
                                   .arg(pDef->GetGuiId())),
             1);
}

void TstMhMessages::definitionLookUpAndClose()
{
    // The built-in definitions in their order, each found by its type.
    const QList<int> order{9, 14, 17, 15, 16, 18, 8, 10, 11, 19, 20, 12, 13};
    // Starting from 0 also demands that the first id is greater than 0.
    GuiId_t previous = 0;
    for (int type : order) {
        QLuMessageDefModel* pDef = m_fx.pHandler->pGetMessageDefModel(QLuMsg::enMsgType_t(type));
        QVERIFY(pDef);
        QCOMPARE(int(pDef->enGetMsgType()), type);
        QVERIFY(pDef->GetGuiId() > previous);
        previous = pDef->GetGuiId();
    }
    // This type has no built-in definition, so both the look-up and the attempt to show it give
    // null.
    QVERIFY(!m_fx.pHandler->pGetMessageDefModel(QLuMsg::enMsgTypeAlarm));
    QVERIFY(!m_fx.pHandler->pShowMessage(QLuMsg::enMsgTypeAlarm, true));

    // Closing without a shown message does nothing; with two only the oldest goes.
    QLuMessageDefModel* pDef = m_fx.pHandler->pGetMessageDefModel(QLuMsg::enMsgTypeLogError);
    QSignalSpy closed(pDef, &QLuMessageDefModel::sigClosedMessage);
    m_fx.pHandler->closeMessage(QLuMsg::enMsgTypeLogError);
    QCOMPARE(closed.count(), 0);
    m_fx.pHandler->setFocus(m_fx.pFn, true);
    QLuMessageModel* pFirst = m_fx.pHandler->pShowMessage(QLuMsg::enMsgTypeLogError, QStringLiteral("one"), true);
    QLuMessageModel* pSecond = m_fx.pHandler->pShowMessage(QLuMsg::enMsgTypeLogError, QStringLiteral("two"), true);
    QVariant v;
    QCOMPARE(pFirst->value(QLuMsg::enMsgKeyText, v, cNoSelector, true).toString(), QStringLiteral("one"));
    // Once the time is over a close acts at once instead of being held back. The running out by
    // itself closes nothing, as the count of 0 shows.
    passMinDisplayTime(m_fx.pHandler);
    QCOMPARE(closed.count(), 0);
    m_fx.pHandler->closeMessage(QLuMsg::enMsgTypeLogError);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(0).value<QLuMsg::enClosingType_t>(), QLuMsg::enClosingByExternal);
    QCOMPARE(closed.at(0).at(1).value<QLuMsg::enMsgType_t>(), QLuMsg::enMsgTypeLogError);
    QCOMPARE(pDef->messages(), QList<QLuMessageModel*>{pSecond});
    QCOMPARE(m_fx.focused(), pSecond);
}

void TstMhMessages::cleaningTimeFollowsSystemKey()
{
    // Fetched before the key is changed, so an already existing definition has to deliver the new
    // time.
    QLuMessageDefModel* pDef = m_fx.pHandler->pGetMessageDefModel(QLuMsg::enMsgTypeClean);
    QVERIFY(pDef);
    QVERIFY(m_fx.pHandler->pGetSystemModel()->setVal(enSysKeyCleaningTime, 4321u, cNoSelector, true));
    QVariant v;
    QCOMPARE(pDef->value(QLuMsg::enMsgKeyMinDisplayTime, v, cNoSelector, true).toInt(), 4321);
}

void TstMhMessages::cleaningLock()
{
    QVERIFY(m_fx.addPrimary());
    m_fx.pHandler->setFocus(m_fx.pFn, true);
    QLuMessageDefModel* pDef = m_fx.pHandler->pGetMessageDefModel(QLuMsg::enMsgTypeClean);
    // Shown without activation, so that the lock starts only with the setFocus below and its log
    // entry falls after the mark.
    QLuMessageModel* pCleaning = pDef->pShowMessage(false);
    qint64 mark = LogCapture::mark();
    m_fx.pHandler->setFocus(pCleaning, true);
    QCOMPARE(LogCapture::count(mark, enLogItemMsg, enLogModeNormal, "activating cleaning message"), 1);
    QCOMPARE(m_fx.displayState(), QStringLiteral("Message"));
    QVERIFY(m_fx.pHandler->strDump().contains(QStringLiteral("Putzsperre")));
    QVERIFY(!m_fx.pHandler->strDump().contains(QStringLiteral("OpTimeout")));
    QVERIFY(!m_fx.pHandler->strDump().contains(QStringLiteral("SysTimeout")));

    // Closed from outside while the cleaning time runs, the lock holds to the end of that time;
    // then the lock is gone and the primary function takes over.
    mark = LogCapture::mark();
    m_fx.pHandler->closeMessage(QLuMsg::enMsgTypeClean);
    QCOMPARE(name(m_fx.focused()), QStringLiteral("Clean"));
    QVariant cleaningTime;
    m_fx.pHandler->value(enSysKeyCleaningTime, cleaningTime, cNoSelector);
    QLuTimerHandler::pGetTimerHandler()->advanceClock(cleaningTime.toInt());
    // The reason logged is the time-out, although the close came from outside: the request was
    // held back and the end of the time closed the message.
    QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeNormal,
                               "deactivating cleaning message (enMsgTypeClean, enClosingByTimeOut)"),
             1);
    QVERIFY(!m_fx.pHandler->strDump().contains(QStringLiteral("Putzsperre")));
    QCOMPARE(name(m_fx.focused()), QStringLiteral("Primary"));
    QCOMPARE(m_fx.displayState(), QStringLiteral("Primary"));
    QVERIFY(m_fx.pHandler->shownMessages().isEmpty());
}

// The lock again after the first has ended: connected to its end without a false error, and
// that end is taken once.
void TstMhMessages::secondCleaningLock()
{
    QVERIFY(m_fx.addPrimary());
    m_fx.pHandler->setFocus(m_fx.pFn, true);
    QLuMessageDefModel* pDef = m_fx.pHandler->pGetMessageDefModel(QLuMsg::enMsgTypeClean);
    QVariant cleaningTime;
    m_fx.pHandler->value(enSysKeyCleaningTime, cleaningTime, cNoSelector);
    for (int lock = 1; lock <= 2; ++lock) {
        // A new mark for each round, so the second lock is counted apart from the first.
        const qint64 mark = LogCapture::mark();
        m_fx.pHandler->setFocus(pDef->pShowMessage(false), true);
        QCOMPARE(LogCapture::count(mark, enLogItemMsg, enLogModeNormal, "activating cleaning message"), 1);
        QCOMPARE(LogCapture::count(mark, enLogItemMsg, enLogModeError,
                                   "could not connect 'blockingOperationFinished' to close message slot"),
                 0);
        m_fx.pHandler->closeMessage(QLuMsg::enMsgTypeClean);
        QLuTimerHandler::pGetTimerHandler()->advanceClock(cleaningTime.toInt());
        // Exactly one entry in the second round too; a connection left over from the first lock
        // would end it twice.
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeNormal,
                                               QStringLiteral("deactivating cleaning message")),
                 1);
        QCOMPARE(name(m_fx.focused()), QStringLiteral("Primary"));
    }
}

QTEST_MAIN(TstMhMessages)
#include "tst_mhmessages.moc"
