/*
 * Sends key and init events straight to a QLuEMIBEventAssistent and checks which GUI events come
 * out and how long each release says the key was held. The answers arrive through sigPostEvent and
 * are noted as type and duration. Time is moved through the LuClock offset and a key's watchdog is
 * fired by hand, so no test has to wait. Each test gets a fresh assistant, which must see
 * EV_I2CEA_INIT before its keys have any effect.
 */
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <memory>

#include "ipc/events/LuGuiEvents.h"
#include "ipc/link/LuEMIBEventAssistent.h"
#include "support/FakeAppServices.h"
#include "support/LogCapture.h"
#include "util/LuClock.h"

namespace {
// Generous bounds: the durations come from the moved program clock, plus whatever
// the test itself took.
constexpr u32_t s_u32Slack = 5000;

// What is kept of an emitted event after it has been deleted. duration stays 0 for events that are
// neither a menu nor a knob release.
struct Output
{
    int type;
    u32_t duration;
};
}

class EmibAssistTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void clicksBeforeInitProduceNothing();
    void shortMenuPress();
    void repeatedClicksKeepThePressOpen();
    void silentKeyIsReleasedByTheWatchdog();
    void releaseWithoutClickDoesNothing();
    void knobWhileMenuIsHeld();
    void clickAfterTimeoutStartsNewPress();
    void secondInitConnectsNothingMore();
    void foreignEventIsRefused();

private:
    void send(QLuEvent::EventType_e type);
    // Adds to the present offset, so calls within one test sum up.
    void advance(qint64 ms) { LuClock::setOffsetMSecs(LuClock::offsetMSecs() + ms); }
    // The watchdog of a key fires: its timeout event is posted to the assistant and delivered.
    void fireWatchdog(int descriptor);
    QTimer* watchdog(int descriptor) const;
    QList<int> types() const;

    std::unique_ptr<FakeAppServices> m_pServices;
    std::unique_ptr<QLuEMIBEventAssistent> m_pAssistent;
    QList<Output> m_output;
};

void EmibAssistTest::initTestCase()
{
    LogCapture::install();
}

void EmibAssistTest::init()
{
    LuClock::setOffsetMSecs(0);
    m_output.clear();
    m_pServices = std::make_unique<FakeAppServices>();
    m_pAssistent = std::make_unique<QLuEMIBEventAssistent>(nullptr, 0xB2);
    // Watchdog timeouts are posted to the object set here; secondInitConnectsNothingMore swaps it
    // to catch one of them.
    m_pServices->m_pEventAssistent = m_pAssistent.get();
    connect(m_pAssistent.get(), &QLuEMIBEventAssistent::sigPostEvent, this, [this](QLuEvent* pEvent) {
        u32_t duration = 0;
        if (auto p = dynamic_cast<QLuGuiOperationReleaseMenuEvent*>(pEvent))
            duration = p->u32GetDuration();
        if (auto p = dynamic_cast<QLuGuiOperationReleaseKnobEvent*>(pEvent))
            duration = p->u32GetDuration();
        m_output.append({int(pEvent->type()), duration});
        // The receiver owns the event, so it is deleted here, once its type and duration have been
        // copied.
        delete pEvent;
    });
}

void EmibAssistTest::cleanup()
{
    // The assistant goes first, while the services still exist. The clock offset is static and has
    // to be put back for whatever runs next.
    m_pAssistent.reset();
    m_pServices.reset();
    LuClock::setOffsetMSecs(0);
}

void EmibAssistTest::send(QLuEvent::EventType_e type)
{
    // sendEvent delivers at once and takes no ownership, so the event may live on the stack.
    QLuEvent event(type);
    QCoreApplication::sendEvent(m_pAssistent.get(), &event);
}

QTimer* EmibAssistTest::watchdog(int descriptor) const
{
    // Relies on the order in which the descriptors became children of the assistant: 0 is the menu
    // key, 1 the knob.
    return m_pAssistent->findChildren<CSzenarioDescriptor*>().at(descriptor)->m_pTimer;
}

void EmibAssistTest::fireWatchdog(int descriptor)
{
    // Invoking the signal by name does not stop the timer itself, so a watchdog found inactive
    // afterwards was stopped by the assistant.
    QMetaObject::invokeMethod(watchdog(descriptor), "timeout");
    QCoreApplication::sendPostedEvents(m_pAssistent.get());
}

QList<int> EmibAssistTest::types() const
{
    QList<int> list;
    for (const Output& o : m_output)
        list.append(o.type);
    return list;
}

void EmibAssistTest::clicksBeforeInitProduceNothing()
{
    send(QLuEvent::EV_I2CEA_MENUE_CLICK);
    send(QLuEvent::EV_I2CEA_DREHDRUECK_CLICK);
    send(QLuEvent::EV_I2CEA_MENUE_RELEASE);
    QVERIFY(m_output.isEmpty());
    QVERIFY(!watchdog(0)->isActive());
    // The same click that was ignored above now gives a press, so the silence came from the lack
    // of an init.
    send(QLuEvent::EV_I2CEA_INIT);
    send(QLuEvent::EV_I2CEA_MENUE_CLICK);
    QCOMPARE(types(), QList<int>{QLuEvent::EV_GuiOperationPressMenu});
}

void EmibAssistTest::shortMenuPress()
{
    send(QLuEvent::EV_I2CEA_INIT);
    send(QLuEvent::EV_I2CEA_MENUE_CLICK);
    QVERIFY(watchdog(0)->isActive());
    QCOMPARE(watchdog(0)->interval(), int(m_pAssistent->u32GetKeyTimeout()));
    QCOMPARE(m_pAssistent->u32GetKeyTimeout(), 1000u);
    advance(300);
    send(QLuEvent::EV_I2CEA_MENUE_RELEASE);
    QCOMPARE(types(), (QList<int>{QLuEvent::EV_GuiOperationPressMenu, QLuEvent::EV_GuiOperationReleaseMenu}));
    QVERIFY(m_output.at(1).duration >= 300 && m_output.at(1).duration < 300 + s_u32Slack);
    QVERIFY(!watchdog(0)->isActive());
}

void EmibAssistTest::repeatedClicksKeepThePressOpen()
{
    send(QLuEvent::EV_I2CEA_INIT);
    send(QLuEvent::EV_I2CEA_MENUE_CLICK);
    for (int i = 0; i < 6; ++i) {
        // Six steps of 500 ms add up to 3000, which the release must report: the time counts from
        // the first click, and the repeats add no further press.
        advance(500);
        send(QLuEvent::EV_I2CEA_MENUE_CLICK);
        QVERIFY(watchdog(0)->isActive());
    }
    send(QLuEvent::EV_I2CEA_MENUE_RELEASE);
    QCOMPARE(types(), (QList<int>{QLuEvent::EV_GuiOperationPressMenu, QLuEvent::EV_GuiOperationReleaseMenu}));
    QVERIFY(m_output.at(1).duration >= 3000 && m_output.at(1).duration < 3000 + s_u32Slack);
}

void EmibAssistTest::silentKeyIsReleasedByTheWatchdog()
{
    send(QLuEvent::EV_I2CEA_INIT);
    send(QLuEvent::EV_I2CEA_DREHDRUECK_CLICK);
    QVERIFY(watchdog(1)->isActive());
    QVERIFY(!watchdog(0)->isActive());
    // The timer runs on real time and does not notice the moved clock, hence the call to fire it.
    advance(1000);
    fireWatchdog(1);
    QCOMPARE(types(), (QList<int>{QLuEvent::EV_GuiOperationPressKnob, QLuEvent::EV_GuiOperationReleaseKnob}));
    QVERIFY(m_output.at(1).duration >= 1000 && m_output.at(1).duration < 1000 + s_u32Slack);
    QVERIFY(!watchdog(1)->isActive());
    // The watchdog has already closed this press, so the late release must add no third event.
    send(QLuEvent::EV_I2CEA_DREHDRUECK_RELEASE);
    QCOMPARE(m_output.size(), 2);
}

void EmibAssistTest::releaseWithoutClickDoesNothing()
{
    send(QLuEvent::EV_I2CEA_INIT);
    send(QLuEvent::EV_I2CEA_MENUE_RELEASE);
    send(QLuEvent::EV_I2CEA_DREHDRUECK_RELEASE);
    // A timeout with no press open must be ignored just like a release.
    send(QLuEvent::EV_I2CEA_MENUE_TIMEOUT);
    QVERIFY(m_output.isEmpty());
}

void EmibAssistTest::knobWhileMenuIsHeld()
{
    send(QLuEvent::EV_I2CEA_INIT);
    send(QLuEvent::EV_I2CEA_MENUE_CLICK);
    send(QLuEvent::EV_I2CEA_DREHDRUECK_CLICK);
    advance(200);
    send(QLuEvent::EV_I2CEA_DREHDRUECK_RELEASE);
    QCOMPARE(types(),
             (QList<int>{QLuEvent::EV_GuiOperationPressMenu, QLuEvent::EV_GuiOperationPressKnob,
                         QLuEvent::EV_GuiOperationReleaseKnob}));
    // The keys keep separate presses: releasing the knob leaves the menu watchdog running, and the
    // menu duration covers both steps, 200 + 100 = 300.
    QVERIFY(watchdog(0)->isActive());
    advance(100);
    send(QLuEvent::EV_I2CEA_MENUE_RELEASE);
    QCOMPARE(m_output.last().type, int(QLuEvent::EV_GuiOperationReleaseMenu));
    QVERIFY(m_output.last().duration >= 300);
}

void EmibAssistTest::clickAfterTimeoutStartsNewPress()
{
    send(QLuEvent::EV_I2CEA_INIT);
    send(QLuEvent::EV_I2CEA_MENUE_CLICK);
    fireWatchdog(0);
    send(QLuEvent::EV_I2CEA_MENUE_CLICK);
    QCOMPARE(types(),
             (QList<int>{QLuEvent::EV_GuiOperationPressMenu, QLuEvent::EV_GuiOperationReleaseMenu,
                         QLuEvent::EV_GuiOperationPressMenu}));
    QVERIFY(watchdog(0)->isActive());
}

void EmibAssistTest::secondInitConnectsNothingMore()
{
    send(QLuEvent::EV_I2CEA_INIT);
    send(QLuEvent::EV_I2CEA_INIT);
    send(QLuEvent::EV_I2CEA_MENUE_CLICK);
    // This timeout is posted to the assistant and stays in its queue. The next one goes to the
    // sink, where a second connection would show up as two entries.
    QMetaObject::invokeMethod(watchdog(0), "timeout");
    // One connection, one timeout event.
    EventSink sink;
    m_pServices->m_pEventAssistent = &sink;
    QMetaObject::invokeMethod(watchdog(0), "timeout");
    QCoreApplication::sendPostedEvents(&sink);
    QCOMPARE(sink.types, QList<int>{QLuEvent::EV_I2CEA_MENUE_TIMEOUT});
    // Now the first timeout is delivered and closes the press, giving exactly one release.
    QCoreApplication::sendPostedEvents(m_pAssistent.get());
    QCOMPARE(types(), (QList<int>{QLuEvent::EV_GuiOperationPressMenu, QLuEvent::EV_GuiOperationReleaseMenu}));
}

void EmibAssistTest::foreignEventIsRefused()
{
    const qint64 mark = LogCapture::mark();
    // A plain QEvent and no QLuEvent: it must leave one error record and no output.
    QEvent event(QEvent::Type(QEvent::User + 5000));
    QCoreApplication::sendEvent(m_pAssistent.get(), &event);
    QCOMPARE(LogCapture::count(mark, enLogItemEvent, enLogModeError, QStringLiteral("event is null")), 1);
    QVERIFY(m_output.isEmpty());
}

QTEST_GUILESS_MAIN(EmibAssistTest)
#include "tst_emibassist.moc"
