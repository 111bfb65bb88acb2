#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "ipc/events/LuDataPointEvents.h"
#include "qtx/LuTimerDateTime.h"
#include "support/DptTestModel.h"
#include "support/FakeControllayer.h"
#include "support/LogCapture.h"
#include "util/LuClock.h"

// The timing of confirmed writes over the program's clock: the clock is moved, nothing
// waits, and every send and outcome is stamped with the program's time.
class ConfirmTimingTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unconfirmedWriteIsSentThreeTimesThenFails();
    void confirmationWithoutBytesEndsTheCycle();
    void autoConfirmFollowsQuietDelay_data();
    void autoConfirmFollowsQuietDelay();

private:
    // Milliseconds of the program's clock since the test's start.
    qint64 since(qint64 at) const { return at - m_i64Start; }
    QList<qint64> sendTimes() const;

    std::unique_ptr<ControllayerFixture> m_pBus;
    qint64 m_i64Start = 0;
    // The program's clock runs with the machine's time too: a step is stamped at its time, or
    // later by no more than the machine's time the test has taken so far.
    QElapsedTimer m_machine;
};

namespace {
const EMIB::DPTOperationFlags Transmit = EMIB::eDptOpFlagTransmit;
const u16_t cChannel = 12;
const eDptIndex_t cIndex = 2;

void confirm(QLuBasicDataPoint& dpt)
{
    QGUIDataPointEvent event(u8_t(cChannel), u8_t(cIndex), QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, QByteArray(), 0x14);
    QVERIFY(dpt.setValue(&event));
    flushPostedEvents();
}
}

void ConfirmTimingTest::init()
{
    LuClock::setOffsetMSecs(0);
    m_pBus = std::make_unique<ControllayerFixture>();
    m_machine.start();
    m_i64Start = LuClock::currentMSecsSinceEpoch();
}

void ConfirmTimingTest::cleanup()
{
    m_pBus.reset();
    LuClock::setOffsetMSecs(0);
}

QList<qint64> ConfirmTimingTest::sendTimes() const
{
    QList<qint64> out;
    for (const FakeControllayer::Sent& s : m_pBus->m_layer.sent)
        out.append(since(s.at));
    return out;
}

// A millisecond more for the roundings of the two clocks.
#define QCOMPARE_ABOUT(actual, expected)                                                                               \
    QVERIFY2((actual) >= (expected) && (actual) <= (expected) + m_machine.elapsed() + 1,                               \
             qPrintable(QStringLiteral("%1 ms, expected %2 ms and at most %3 ms later")                                \
                            .arg(actual)                                                                               \
                            .arg(expected)                                                                             \
                            .arg(m_machine.elapsed())))

void ConfirmTimingTest::unconfirmedWriteIsSentThreeTimesThenFails()
{
    DptTestModel model(cChannel, 1);
    QVERIFY(model.boCreateDpt(QStringLiteral("Obj"), Transmit, cIndex, eDPT_u8_t, false, false));
    QLuBasicDataPoint* pDpt = model.pGetDataPoint(cIndex);
    qint64 i64Failed = -1;
    connect(pDpt, &QLuBasicDataPoint::sigConfirmFailure, this,
            [&] { i64Failed = since(LuClock::currentMSecsSinceEpoch()); });
    QVERIFY(pDpt->writeValue(true));
    flushPostedEvents();

    // Not before its time: the lower bounds below.
    QLuTimerHandler::pGetTimerHandler()->advanceClock(7000);
    const QList<qint64> times = sendTimes();
    QCOMPARE(times.size(), 3);
    QCOMPARE_ABOUT(times.at(0), 0);
    QCOMPARE_ABOUT(times.at(1), 2000);
    QCOMPARE_ABOUT(times.at(2), 4000);
    QCOMPARE_ABOUT(i64Failed, 6000);
    for (const FakeControllayer::Sent& s : m_pBus->m_layer.sent)
        QVERIFY(s.flags.testFlag(EMIB::eDptOpFlagConfirmed));
    QVERIFY(!pDpt->boIsBusy());
}

// The bus access unit's confirmation carries no value bytes: it ends the cycle, nothing
// is sent again and nothing fails.
void ConfirmTimingTest::confirmationWithoutBytesEndsTheCycle()
{
    DptTestModel model(cChannel, 1);
    QVERIFY(model.boCreateDpt(QStringLiteral("Obj"), Transmit, cIndex, eDPT_u8_t, false, false));
    QLuBasicDataPoint* pDpt = model.pGetDataPoint(cIndex);
    QSignalSpy failSpy(pDpt, &QLuBasicDataPoint::sigConfirmFailure);
    QSignalSpy successSpy(pDpt, &QLuBasicDataPoint::sigConfirmSuccess);
    QVERIFY(pDpt->writeValue(true));
    flushPostedEvents();
    QLuTimerHandler::pGetTimerHandler()->advanceClock(1000);
    confirm(*pDpt);
    QLuTimerHandler::pGetTimerHandler()->advanceClock(10000);
    QCOMPARE(sendTimes().size(), 1);
    QCOMPARE(successSpy.size(), 1);
    QCOMPARE(failSpy.size(), 0);
    QVERIFY(!pDpt->boIsBusy());
}

void ConfirmTimingTest::autoConfirmFollowsQuietDelay_data()
{
    // The program times of the unconfirmed writes of one knob turn.
    QTest::addColumn<QList<qint64>>("writes");
    QTest::newRow("one write") << QList<qint64>{0};
    QTest::newRow("a run of writes 100 ms apart") << QList<qint64>{0, 100, 200};
}

// A model that asks for automatic confirmation follows the last unconfirmed write with a
// confirmed one 250 ms later.
void ConfirmTimingTest::autoConfirmFollowsQuietDelay()
{
    QFETCH(QList<qint64>, writes);

    DptTestModel model(cChannel, 1);
    QVERIFY(model.boCreateDpt(QStringLiteral("Obj"), Transmit, cIndex, eDPT_u8_t, false, true));
    QLuBasicDataPoint* pDpt = model.pGetDataPoint(cIndex);
    QLuTimerHandler* pTimers = QLuTimerHandler::pGetTimerHandler();
    for (int i = 0; i < writes.size(); ++i) {
        pTimers->advanceClock(writes.at(i) - since(LuClock::currentMSecsSinceEpoch()));
        QVERIFY(pDpt->setValue(QVariant(uint(10 + i)), false));
        QVERIFY(pDpt->writeValue(false));
        flushPostedEvents();
    }
    // Not before 250 ms after the last write: the lower bound below.
    const qint64 i64Last = writes.last();
    pTimers->advanceClock(1000);

    const QList<FakeControllayer::Sent>& sent = m_pBus->m_layer.sent;
    QCOMPARE(sent.size(), writes.size() + 1);
    for (int i = 0; i < writes.size(); ++i) {
        QCOMPARE_ABOUT(since(sent.at(i).at), writes.at(i));
        QVERIFY(!sent.at(i).flags.testFlag(EMIB::eDptOpFlagConfirmed));
    }
    QCOMPARE_ABOUT(since(sent.last().at), i64Last + 250);
    QVERIFY(sent.last().flags.testFlag(EMIB::eDptOpFlagConfirmed));
    QCOMPARE(sent.last().data, QByteArray(1, char(10 + writes.size() - 1)));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    LogCapture::install();
    ConfirmTimingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_confirmtiming.moc"
