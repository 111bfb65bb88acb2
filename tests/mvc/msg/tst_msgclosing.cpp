// How shown messages end: the closing rules as one table, read off the closing signal of
// the definitions. The bus is played by setting the definition's data points as a bus
// value would, and the program's clock is moved instead of waiting.
#include <QTemporaryDir>
#include <QtTest>

#include "ipc/events/LuGuiEvents.h"
#include "mvc/handler/tst_mhsupport.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuClock.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLocaleFormat.h"

using namespace MhTest;

class TstMsgClosing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initSettings(m_dir); }
    void init() { m_fx.setUp(); }
    void cleanup() { m_fx.tearDown(); }

    void closingRules_data();
    void closingRules();
    void recordReadBack_data();
    void recordReadBack();
    void minDisplayTimeRestartsOnReturn();
    void dateTimeOfCreation();

private:
    QTemporaryDir m_dir;
    Fixture m_fx;
};

namespace {

enum : int { cMinTime = 3000, cChannel = 30 };

// A configured alarm without sound; follow as asked.
QLuMessageDefModel* pConfigured(QLuModelHandler* pHandler, bool boFollow, u8_t type = 3)
{
    QLuConfigBuilder builder(0, 0, 2);
    QByteArray record;
    const u8_t cfg = u8_t((boFollow ? 0x02 : 0x00) | (type << 2));
    QLuMessageDefModel::pBuildConfig(builder, record, 0xC00E, 900, 14000, QStringLiteral("Wasser"),
                                     QStringLiteral("Keller nass"), cfg, 0, 0, 0);
    auto* pDef = new QLuMessageDefModel(pHandler, record, cChannel);
    if (!pHandler->boRegisterLocalModel(pDef)) {
        delete pDef;
        return nullptr;
    }
    return pDef;
}

void moveClock(qint64 ms)
{
    QLuTimerHandler::pGetTimerHandler()->advanceClock(ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each closing as "<closing type without its prefix>:<message type>".
QString closings(QSignalSpy& spy)
{
    QStringList out;
    for (const QList<QVariant>& args : std::as_const(spy)) {
        out << QStringLiteral("%1:%2")
                   .arg(QString::fromLatin1(EnumValToKey(QLuMsg::staticMetaObject, "enClosingType_t",
                                                         args.at(0).value<QLuMsg::enClosingType_t>()))
                            .mid(11))
                   .arg(int(args.at(1).value<QLuMsg::enMsgType_t>()));
    }
    spy.clear();
    return out.join(QLatin1Char(','));
}

void send(QLuBasicModel* pFocused, QLuEvent&& event)
{
    QVERIFY(pFocused && pFocused->pGetController());
    pFocused->pGetController()->customLuEvent(&event);
}

} // namespace

// kind: "cfg" a configured alarm raised by Obj_Msg, "question" the built-in question, "clean"
// the cleaning message. waiting: another message is on the screen first and stays there.
// over: the minimum display time has run out before the event. atEvent: the closings the
// event gives at once; atEnd: those when the time has run out afterwards.
void TstMsgClosing::closingRules_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("follow");
    QTest::addColumn<bool>("waiting");
    QTest::addColumn<bool>("over");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("atEvent");
    QTest::addColumn<QString>("atEnd");
    QTest::addColumn<bool>("quitWritten");

    struct sRule_t
    {
        const char* event;
        // For follow off and on, while the time runs and once it is over.
        const char* running[2];
        const char* over[2];
    };
    // While the time runs nothing closes at once; what is to end ends with the time.
    const sRule_t rules[] = {
        {"none", {"", ""}, {"", ""}},
        {"knob", {"", ""}, {"Ok1:3", "Ok1:3"}},
        {"menu", {"", ""}, {"Ok1:3", "Ok1:3"}},
        {"turn+knob", {"", ""}, {"Ok1:3", "Ok1:3"}},
        {"msg off", {"", "|TimeOut:3"}, {"", "DptValue:3"}},
        {"quit", {"|TimeOut:3", "|TimeOut:3"}, {"DptQuit:3", "DptQuit:3"}},
        {"close", {"|TimeOut:3", "|TimeOut:3"}, {"External:3", "External:3"}},
    };
    for (const sRule_t& r : rules) {
        for (int follow = 0; follow < 2; ++follow) {
            for (int over = 0; over < 2; ++over) {
                const QString result = QString::fromLatin1(over ? r.over[follow] : r.running[follow]);
                const QString ev = QString::fromLatin1(r.event);
                QTest::addRow("%s, follow %s, time %s", r.event, follow ? "on" : "off", over ? "over" : "running")
                    << "cfg" << bool(follow) << false << bool(over) << ev << result.section(QLatin1Char('|'), 0, 0)
                    << result.section(QLatin1Char('|'), 1)
                    << (over && (ev == "knob" || ev == "menu" || ev == "turn+knob"));
            }
        }
    }
    // Waiting behind another message: the bus removes it silently, a close ends it at once.
    QTest::newRow("waiting, msg off, follow on") << "cfg" << true << true << false << "msg off"
                                                 << ""
                                                 << "" << false;
    QTest::newRow("waiting, msg off, follow off") << "cfg" << false << true << false << "msg off"
                                                  << ""
                                                  << "" << false;
    QTest::newRow("waiting, quit") << "cfg" << false << true << false << "quit"
                                   << ""
                                   << "" << false;
    QTest::newRow("waiting, close") << "cfg" << false << true << false << "close"
                                    << "External:3"
                                    << "" << false;
    // Two buttons: the turn chooses.
    QTest::newRow("question, turn right") << "question" << false << false << true << "turn+knob"
                                          << "Ok2:8"
                                          << "" << false;
    QTest::newRow("question, turn right and left") << "question" << false << false << true << "turn+back+knob"
                                                   << "Ok1:8"
                                                   << "" << false;
    QTest::newRow("question, knob too early") << "question" << false << false << false << "knob"
                                              << ""
                                              << "" << false;
    // Closing on time-out by itself.
    QTest::newRow("cleaning, time") << "clean" << false << false << false << "none"
                                    << ""
                                    << "TimeOut:9" << false;
}

void TstMsgClosing::closingRules()
{
    QFETCH(QString, kind);
    QFETCH(bool, follow);
    QFETCH(bool, waiting);
    QFETCH(bool, over);
    QFETCH(QString, event);
    QFETCH(QString, atEvent);
    QFETCH(QString, atEnd);
    QFETCH(bool, quitWritten);

    QLuModelHandler* pHandler = m_fx.pHandler;
    pHandler->setFocus(m_fx.pFn, true);
    QLuMessageModel* pFront = nullptr;
    if (waiting) {
        pFront = pHandler->pShowMessage(QLuMsg::enMsgTypeLogWarning, true);
        QCOMPARE(m_fx.focused(), pFront);
    }

    QLuMessageDefModel* pDef = nullptr;
    if (kind == "cfg")
        pDef = pConfigured(pHandler, follow);
    else
        pDef = pHandler->pGetMessageDefModel(kind == "clean" ? QLuMsg::enMsgTypeClean : QLuMsg::enMsgTypeQuestion);
    QVERIFY(pDef);
    QVERIFY(pDef->setVal(QLuMsg::enMsgKeyMinDisplayTime, int(cMinTime), cNoSelector, true));
    QSignalSpy closed(pDef, &QLuMessageDefModel::sigClosedMessage);
    if (kind == "cfg")
        pDef->SetDataPoint(1, true, true);
    else
        pDef->pShowMessage(true);
    QCOMPARE(pDef->messages().size(), 1);
    QLuMessageModel* pMessage = pDef->messages().first();
    QCOMPARE(m_fx.focused(), waiting ? pFront : pMessage);
    if (over) {
        QSignalSpy stays(pMessage->pGetMessageController(), &QLuMessageController::sigMinDisplayTimeOver);
        moveClock(cMinTime);
        QCOMPARE(stays.count(), 1);
        QCOMPARE(closings(closed), QString());
    }

    QLuBasicModel* pFocused = m_fx.focused();
    if (event == "knob") {
        send(pFocused, QLuGuiOperationReleaseKnobEvent(100));
    } else if (event == "menu") {
        send(pFocused, QLuGuiOperationReleaseMenuEvent(100));
    } else if (event == "turn+knob") {
        send(pFocused, QLuGuiTurnRightEvent(1));
        send(pFocused, QLuGuiOperationReleaseKnobEvent(100));
    } else if (event == "turn+back+knob") {
        send(pFocused, QLuGuiTurnRightEvent(1));
        send(pFocused, QLuGuiTurnLeftEvent(1));
        send(pFocused, QLuGuiOperationReleaseKnobEvent(100));
    } else if (event == "msg off") {
        pDef->SetDataPoint(1, false, true);
    } else if (event == "quit") {
        pDef->SetDataPoint(2, true, true);
    } else if (event == "close") {
        pDef->closeMessage();
    } else {
        QCOMPARE(event, QStringLiteral("none"));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(closings(closed), atEvent);
    QVariant quit;
    QCOMPARE(pDef->getDataPointValue(2, quit).toBool(), quitWritten);

    moveClock(cMinTime);
    QCOMPARE(closings(closed), atEnd);
    // What did not close is still there; the message in front never moved.
    const bool boClosed =
        !(atEvent + atEnd).isEmpty() || (waiting && (event == "quit" || (event == "msg off" && follow)));
    QCOMPARE(pDef->messages().size(), boClosed ? 0 : 1);
    QCOMPARE(pHandler->shownMessages().size(), (boClosed ? 0 : 1) + (waiting ? 1 : 0));
    if (waiting)
        QCOMPARE(m_fx.focused(), pFront);
    else if (boClosed)
        QCOMPARE(m_fx.focused(), kind == "clean" ? m_fx.pHome : m_fx.pFn);
}

// A record built by the builder reads back field by field, the type cut to a valid one.
void TstMsgClosing::recordReadBack_data()
{
    QTest::addColumn<int>("cfg");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("invers");
    QTest::addColumn<bool>("follow");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<int>("timeBase");
    QTest::addColumn<int>("timeMult");
    QTest::addColumn<int>("duration");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<int>("devCfgSize");

    QTest::newRow("note following") << 6 << 1 << false << true << false << 1 << 42 << 420 << false << 2;
    QTest::newRow("inverted alarm") << 15 << 3 << true << true << false << 0 << 0 << 0 << false << 2;
    QTest::newRow("type 7") << 0x1C << 3 << false << false << false << 0 << 0 << 0 << true << 2;
    QTest::newRow("warning with sound") << 0x28 << 2 << false << false << true << 8 << 1 << 1280 << false << 2;
    // The device block the test configurations write: the texts start behind all of it.
    QTest::newRow("device block of 5") << 0x2E << 3 << false << true << true << 8 << 1 << 1280 << false << 5;
}

void TstMsgClosing::recordReadBack()
{
    QFETCH(int, cfg);
    QFETCH(int, type);
    QFETCH(bool, invers);
    QFETCH(bool, follow);
    QFETCH(bool, sound);
    QFETCH(int, timeBase);
    QFETCH(int, timeMult);
    QFETCH(int, duration);
    QFETCH(bool, warned);
    QFETCH(int, devCfgSize);

    QLuConfigBuilder builder(0, 0, u16_t(devCfgSize));
    QByteArray record;
    QLuMessageDefModel::pBuildConfig(builder, record, 0xC00E, 901, 14005, QStringLiteral("Titel"),
                                     QStringLiteral("Text"), u8_t(cfg), 4, u8_t(timeBase), u8_t(timeMult));
    // Two texts of at least 4 bytes each: the builder's record passes the handler's minimum.
    QVERIFY(record.size() >= int(QLuMessageDefModel::GetConfigSize()));
    const qint64 mark = LogCapture::mark();
    QLuMessageDefModel def(m_fx.pHandler, record, cChannel);
    QCOMPARE(LogCapture::count(mark, enLogItemModel, enLogModeWarning,
                               "WARNING: wrong message type 7 ignored (set to default: 3 ['Alarm'])"),
             warned ? 1 : 0);
    QVariant v;
    QCOMPARE(int(def.enGetMsgType()), type);
    QCOMPARE(def.GetGuiId(), GuiId_t(901));
    QCOMPARE(def.value(QLuMsg::enMsgKeyInvers, v, cNoSelector, true).toBool(), invers);
    QCOMPARE(def.value(QLuMsg::enMsgKeyFollow, v, cNoSelector, true).toBool(), follow);
    QCOMPARE(def.value(QLuMsg::enMsgKeySoundOn, v, cNoSelector, true).toBool(), sound);
    QCOMPARE(def.value(QLuMsg::enMsgKeySoundIndex, v, cNoSelector, true).toInt(), 4);
    QCOMPARE(def.value(QLuMsg::enMsgKeySoundDuration, v, cNoSelector, true).toInt(), duration);
    QCOMPARE(def.value(QLuMsg::enMsgKeyIcon, v, cNoSelector, true).toInt(), 14005);
    QCOMPARE(def.value(QLuMsg::enMsgKeyTitle, v, cNoSelector, true).toString(), QStringLiteral("Titel"));
    QCOMPARE(def.value(QLuMsg::enMsgKeyText, v, cNoSelector, true).toString(), QStringLiteral("Text"));
    QCOMPARE(def.value(QLuMsg::enMsgKeyOkText, v, cNoSelector, true).toString(), QStringLiteral("OK"));
    QCOMPARE(def.value(QLuMsg::enMsgKeyEscText, v, cNoSelector, true).toString(), QString());
    QCOMPARE(def.value(QLuMsg::enMsgKeyShowDateTime, v, cNoSelector, true).toBool(), true);
    QCOMPARE(def.value(QLuMsg::enMsgKeyActive, v, cNoSelector, true).toBool(), false);
    // Inactive at the start, whichever value means inactive.
    QCOMPARE(def.value(QLuMsg::enMsgKeyDptActive, v, cNoSelector, true).toBool(), false);
    QCOMPARE(def.value(QLuMsg::enMsgKeyMinDisplayTime, v, cNoSelector, true).toInt(),
             m_fx.pHandler->value(enSysKeyMsgMinDisplayTime, v, cNoSelector).toInt());
}

// A message pushed off the screen starts its time again, buttons inactive, when it returns.
void TstMsgClosing::minDisplayTimeRestartsOnReturn()
{
    QLuModelHandler* pHandler = m_fx.pHandler;
    pHandler->setFocus(m_fx.pFn, true);
    QLuMessageDefModel* pDef = pHandler->pGetMessageDefModel(QLuMsg::enMsgTypeQuestion);
    QVERIFY(pDef->setVal(QLuMsg::enMsgKeyMinDisplayTime, int(cMinTime), cNoSelector, true));
    QLuMessageModel* pMessage = pDef->pShowMessage(true);
    QVariant v;
    QCOMPARE(pMessage->pGetController()->value(QLuMsg::enMsgKeyOkColor, v, cNoSelector, true).toInt(), 5);
    moveClock(cMinTime);
    QCOMPARE(pMessage->pGetController()->value(QLuMsg::enMsgKeyOkColor, v, cNoSelector, true).toInt(), 47);
    QCOMPARE(pMessage->pGetController()->value(QLuMsg::enMsgKeyEscColor, v, cNoSelector, true).toInt(), 5);
    pHandler->setFocus(m_fx.pFn, true);
    moveClock(cMinTime - 500);
    pHandler->focusHome(false, true);
    QCOMPARE(m_fx.focused(), pMessage);
    QCOMPARE(pMessage->pGetController()->value(QLuMsg::enMsgKeyMinDisplayTimeOver, v, cNoSelector, true).toBool(),
             false);
    // The machine's clock runs on beside the moved one: a margin of a few hundred ms.
    moveClock(cMinTime - 500);
    QVERIFY(!pMessage->pGetController()->value(QLuMsg::enMsgKeyMinDisplayTimeOver, v, cNoSelector, true).toBool());
    moveClock(500);
    QVERIFY(pMessage->pGetController()->value(QLuMsg::enMsgKeyMinDisplayTimeOver, v, cNoSelector, true).toBool());
}

// A shown message tells when it was raised, in the language's format, and keeps that time;
// a definition without date and time gives an empty text.
void TstMsgClosing::dateTimeOfCreation()
{
    QLuModelHandler* pHandler = m_fx.pHandler;
    pHandler->setFocus(m_fx.pFn, true);
    QVariant v;
    const QLocale locale(pHandler->value(enSysKeyLanguage, v, cNoSelector).toString());
    const QString format = pHandler->value(enSysKeyMsgDateTimeFormatNoWeekday, v, cNoSelector).toString();
    QVERIFY(!format.isEmpty());
    // Two days on, so that the text of the creation time differs from the text of "now".
    moveClock(2 * 24 * 3600 * 1000);
    const QString before = LocaleDateTimeToString(locale, LuClock::currentDateTime(), format);
    QLuMessageModel* pQuestion = pHandler->pGetMessageDefModel(QLuMsg::enMsgTypeQuestion)->pShowMessage(true);
    const QString after = LocaleDateTimeToString(locale, LuClock::currentDateTime(), format);
    const QString shown = pQuestion->value(QLuMsg::enMsgKeyDateTimeText, v, cNoSelector, true).toString();
    QVERIFY2(shown == before || shown == after, qPrintable(shown));
    moveClock(2 * 24 * 3600 * 1000);
    QCOMPARE(pQuestion->value(QLuMsg::enMsgKeyDateTimeText, v, cNoSelector, true).toString(), shown);

    QLuMessageModel* pDownload = pHandler->pGetMessageDefModel(QLuMsg::enMsgTypePidDownload)->pShowMessage(true);
    v = QStringLiteral("stale");
    QCOMPARE(pDownload->value(QLuMsg::enMsgKeyDateTimeText, v, cNoSelector, true).toString(), QString());
}

QTEST_MAIN(TstMsgClosing)
#include "tst_msgclosing.moc"
