/*
 * Tests two kinds of data points against a fake layer that records what they send. DPT_AutoConfirm
 * follows a run of plain writes with one confirmed send when its delay timer ends; DPT_RelDimm
 * adds up dimming requests and sends the sum as a series of codes, the next one after the last was
 * confirmed or given up. A test sets a value, calls writeValue() and flushes the posted events
 * before it looks at the layer. No test waits for real time: expire() fires a timer by name and
 * confirm() plays the confirmation.
 */
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "ipc/dpt/LuDPTAutoConfirm.h"
#include "ipc/dpt/LuDPTRelDimm.h"
#include "support/DptTestModel.h"
#include "support/FakeAppServices.h"
#include "support/FakeControllayer.h"
#include "support/LogCapture.h"

namespace {
const EMIB::DPTOperationFlags Transmit = EMIB::eDptOpFlagTransmit;
const EMIB::DPTOperationFlags TransmitConfirmed = EMIB::eDptOpFlagTransmit | EMIB::eDptOpFlagConfirmed;

// The name is the whole key, so a test keeps to one data point; with two of a kind the timer found
// could belong to either.
QLuTimer* timer(const char* name)
{
    return QLuTimerHandler::pGetTimerHandler()->pFindTimer(QLatin1String(name));
}

// Fires the time-out at once. A failed QVERIFY leaves this helper alone: the test is marked as
// failed but goes on with its next line.
void expire(const char* name)
{
    QLuTimer* pTimer = timer(name);
    QVERIFY(pTimer);
    QVERIFY(pTimer->isActive());
    QMetaObject::invokeMethod(pTimer, "emitTimeout");
    flushPostedEvents();
}

// A write event without data for the point's own channel and index ends the wait for confirmation.
// Both numbers are cut to 8 bits, so this suits channels such as 12 but not 0xFFFF.
void confirm(QLuBasicDataPoint& dpt)
{
    QGUIDataPointEvent event(u8_t(dpt.u16GetChannel()), u8_t(dpt.getIndex()), QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE,
                             QByteArray(), 0x14);
    QVERIFY(dpt.setValue(&event));
    flushPostedEvents();
}

// A send without data becomes -1, which keeps its place in the list and cannot be mistaken for a
// code from 0 to 255.
QList<int> codes(const QList<FakeControllayer::Sent>& sent)
{
    QList<int> out;
    for (const FakeControllayer::Sent& s : sent)
        out.append(s.data.isEmpty() ? -1 : int(u8_t(s.data.at(0))));
    return out;
}
}

class DptKindsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void autoConfirmFollowsRun();
    void autoConfirmCancelledByConfirmedWrite();
    void autoConfirmAfterResponse();
    void autoConfirmWhileRepetitionUnconfirmed();
    void autoConfirmDelayChange();
    void autoConfirmRepeatsNoFailedWrite();
    void stepsOfCode_data();
    void stepsOfCode();
    void relDimmRefusals();
    void relDimmSeries_data();
    void relDimmSeries();
    void relDimmBacklogGrowsWhileBusy();
    void relDimmGoesOnAfterFailure();

private:
    // Owns the layer that m_pLayer points into, so that pointer is good between init() and
    // cleanup() and no longer.
    std::unique_ptr<ControllayerFixture> m_pBus;
    FakeControllayer* m_pLayer = nullptr;
};

// Qt Test calls this before each test function and each data row, so the list of sends starts
// empty.
void DptKindsTest::init()
{
    m_pBus = std::make_unique<ControllayerFixture>();
    m_pLayer = &m_pBus->m_layer;
}

void DptKindsTest::cleanup()
{
    m_pBus.reset();
    m_pLayer = nullptr;
}

void DptKindsTest::autoConfirmFollowsRun()
{
    DptTestModel model(12, 1);
    DPT_AutoConfirm dpt(&model, QStringLiteral("Val"), Transmit, 3, eDPT_u8_t, false, 250);
    for (uint v = 1; v <= 3; ++v) {
        QVERIFY(dpt.setValue(QVariant(v), false));
        QVERIFY(dpt.writeValue(false));
        flushPostedEvents();
    }
    QCOMPARE(codes(m_pLayer->sent), (QList<int>{1, 2, 3}));
    QCOMPARE(m_pLayer->sent.last().flags, Transmit);
    QVERIFY(timer("AutoConfirmDelayTimer")->isActive());
    QCOMPARE(timer("AutoConfirmDelayTimer")->msecsToExpiry() <= 250, true);
    // Set without a write. The confirmed send takes the value held when the timer fires, so 4 goes
    // out and not the 3 that was written last.
    QVERIFY(dpt.setValue(QVariant(4u), false));
    expire("AutoConfirmDelayTimer");
    QCOMPARE(codes(m_pLayer->sent), (QList<int>{1, 2, 3, 4}));
    QCOMPARE(m_pLayer->sent.last().flags, TransmitConfirmed);
    QVERIFY(!timer("AutoConfirmDelayTimer")->isActive());
    // The plain writes ended without waiting, but the confirmed one keeps the point busy until
    // confirm(), which brings no further send.
    QVERIFY(dpt.boIsBusy());
    confirm(dpt);
    QVERIFY(!dpt.boIsBusy());
    QCOMPARE(m_pLayer->sent.size(), 4);
}

void DptKindsTest::autoConfirmCancelledByConfirmedWrite()
{
    DptTestModel model(12, 1);
    DPT_AutoConfirm dpt(&model, QStringLiteral("Val"), Transmit, 3, eDPT_u8_t, false, 250);
    QVERIFY(dpt.writeValue(false));
    flushPostedEvents();
    QVERIFY(timer("AutoConfirmDelayTimer")->isActive());
    // A confirmed write does the work of the pending one, so it also stops the delay timer.
    QVERIFY(dpt.writeValue(true));
    flushPostedEvents();
    QCOMPARE(m_pLayer->sent.size(), 2);
    QCOMPARE(m_pLayer->sent.last().flags, TransmitConfirmed);
    QVERIFY(!timer("AutoConfirmDelayTimer")->isActive());
}

void DptKindsTest::autoConfirmAfterResponse()
{
    DptTestModel model(12, 1);
    DPT_AutoConfirm dpt(&model, QStringLiteral("Val"), Transmit, 3, eDPT_u8_t, false, 250);
    QVERIFY(dpt.setValue(QVariant(5u), false));
    // A response does not show up in sent, yet it starts the delay, and 5 then follows as a
    // confirmed send.
    QVERIFY(dpt.responseValue());
    flushPostedEvents();
    QVERIFY(m_pLayer->sent.isEmpty());
    expire("AutoConfirmDelayTimer");
    QCOMPARE(codes(m_pLayer->sent), QList<int>{5});
    QCOMPARE(m_pLayer->sent.last().flags, TransmitConfirmed);
}

void DptKindsTest::autoConfirmWhileRepetitionUnconfirmed()
{
    DptTestModel model(12, 1);
    DPT_AutoConfirm dpt(&model, QStringLiteral("Val"), Transmit, 3, eDPT_u8_t, false, 250);
    QSignalSpy failSpy(&dpt, &QLuBasicDataPoint::sigConfirmFailure);
    QVERIFY(dpt.setValue(QVariant(1u), false));
    QVERIFY(dpt.writeValue(false));
    flushPostedEvents();
    expire("AutoConfirmDelayTimer");
    QCOMPARE(m_pLayer->sent.size(), 2);
    expire("ConfirmTimeout");
    QCOMPARE(m_pLayer->sent.size(), 3);
    QVERIFY(dpt.setValue(QVariant(2u), false));
    QVERIFY(dpt.writeValue(false));
    flushPostedEvents();
    // The plain write of 2 is held back while a confirmation is outstanding, but it has started
    // the delay timer again.
    QCOMPARE(m_pLayer->sent.size(), 3);
    QVERIFY(dpt.setValue(QVariant(3u), false));
    expire("AutoConfirmDelayTimer");
    QCOMPARE(codes(m_pLayer->sent), (QList<int>{1, 1, 1, 3}));
    QCOMPARE(m_pLayer->sent.last().flags, TransmitConfirmed);
    // A fresh cycle: two more sends before it fails; the held-back 2 was replaced.
    expire("ConfirmTimeout");
    expire("ConfirmTimeout");
    QCOMPARE(m_pLayer->sent.size(), 6);
    // Sends 4, 5 and 6 make up the cycle. The third time-out reports the failure once and sends
    // nothing.
    expire("ConfirmTimeout");
    QCOMPARE(failSpy.size(), 1);
    QCOMPARE(m_pLayer->sent.size(), 6);
}

void DptKindsTest::autoConfirmDelayChange()
{
    DptTestModel model(12, 1);
    DPT_AutoConfirm dpt(&model, QStringLiteral("Val"), Transmit, 3, eDPT_u8_t, false, 250);
    // Set before the write, since the write starts the timer. More than 250 left shows that the
    // constructor's delay no longer applies.
    dpt.setAutoConfirmDelay(60000);
    QVERIFY(dpt.writeValue(false));
    QVERIFY(timer("AutoConfirmDelayTimer")->msecsToExpiry() > 250);
}

void DptKindsTest::autoConfirmRepeatsNoFailedWrite()
{
    // Channel 0xFFFF makes the write fail. The delay timer must then stay idle, or it would later
    // repeat a write that never went out.
    DptTestModel model(0xFFFF, 1);
    DPT_AutoConfirm dpt(&model, QStringLiteral("Val"), Transmit, 3, eDPT_u8_t, false, 250);
    const qint64 mark = LogCapture::mark();
    QVERIFY(!dpt.writeValue(false));
    QVERIFY(!timer("AutoConfirmDelayTimer")->isActive());
    flushPostedEvents();
    QVERIFY(m_pLayer->sent.isEmpty());
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDpt, enLogModeError, QString()), 1);
}

void DptKindsTest::stepsOfCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("steps");
    // Bit 3 is the direction, set for up, and the low three bits n give 64 >> (n - 1) steps: 0x0A
    // has n = 2 and gives 32, 0x07 has n = 7 and gives -1.
    QTest::newRow("0x09") << 0x09 << 64;
    QTest::newRow("0x0A") << 0x0A << 32;
    QTest::newRow("0x0F") << 0x0F << 1;
    QTest::newRow("0x01") << 0x01 << -64;
    QTest::newRow("0x07") << 0x07 << -1;
}

void DptKindsTest::stepsOfCode()
{
    QFETCH(int, code);
    QFETCH(int, steps);
    QCOMPARE(DPT_RelDimm::iStepsOfCode(u8_t(code)), steps);
}

void DptKindsTest::relDimmRefusals()
{
    DptTestModel model(12, 1);
    DPT_RelDimm dpt(&model, QStringLiteral("Obj_RelDimm"), Transmit, 2, false);
    QCOMPARE(dpt.getType(), eDPT_u8_t);
    QCOMPARE(dpt.strGetDescription(false, true), QStringLiteral("'DPT_RelDimm', 'Obj_RelDimm' Ch: 12, Idx: 2"));
    // With the low three bits at 0 a code carries no steps, so it is refused in both directions.
    QVERIFY(!dpt.setValue(QVariant(0x08u), false));
    QVERIFY(!dpt.setValue(QVariant(0x00u), false));
    const qint64 mark = LogCapture::mark();
    QVERIFY(!dpt.setValue(QVariant(0x10u), false));
    QCOMPARE(LogCapture::count(mark, enLogItemDpt, enLogModeError,
                               QStringLiteral("DPT_RelDimm::setValue: wrong type or range: name: 'Obj_RelDimm', index "
                                              "2, variant 3, val 16")),
             1);
    // 9 is a valid code, but QVariant(9) holds an int and the value has to be an unsigned one.
    QVERIFY(!dpt.setValue(QVariant(9), false));
    QVERIFY(dpt.boStepsEmpty());
    // Writing with no steps collected succeeds and sends nothing.
    QVERIFY(dpt.writeValue(true));
    flushPostedEvents();
    QVERIFY(m_pLayer->sent.isEmpty());
    QVERIFY(dpt.setValue(QVariant(0x0Fu), false));
    QVERIFY(!dpt.boStepsEmpty());
}

void DptKindsTest::relDimmSeries_data()
{
    QTest::addColumn<QList<int>>("requests");
    QTest::addColumn<QList<int>>("sent");
    // 64 + 32 + 4 makes 100, which goes out as the same three codes.
    QTest::newRow("100") << QList<int>{0x09, 0x0A, 0x0D} << QList<int>{0x09, 0x0A, 0x0D};
    // The sum of 256 is limited to 127, sent as 64 + 32 + 16 + 8 + 4 + 2 + 1.
    QTest::newRow("127 from four 64s") << QList<int>{0x09, 0x09, 0x09, 0x09}
                                       << QList<int>{0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
    // Step code 0 would be the stop request: the full range is sent twice.
    QTest::newRow("-128 from two -64s") << QList<int>{0x01, 0x01} << QList<int>{0x01, 0x01};
    QTest::newRow("-3") << QList<int>{0x06, 0x07} << QList<int>{0x06, 0x07};
    // +16 and -16 leave 0, so nothing is sent.
    QTest::newRow("up and down cancel") << QList<int>{0x0B, 0x03} << QList<int>{};
}

void DptKindsTest::relDimmSeries()
{
    QFETCH(QList<int>, requests);
    QFETCH(QList<int>, sent);
    DptTestModel model(12, 1);
    DPT_RelDimm dpt(&model, QStringLiteral("Obj_RelDimm"), Transmit, 2, false);
    for (int code : requests)
        QVERIFY(dpt.setValue(QVariant(uint(code)), false));
    // A plain write is asked for, but the codes go out with the confirm flag all the same, as the
    // next one waits for the confirmation.
    QVERIFY(dpt.writeValue(false));
    flushPostedEvents();
    // The size check before confirm() shows that codes are not sent ahead. With an empty list the
    // loop is skipped and the checks below expect no send.
    for (int i = 0; i < sent.size(); ++i) {
        QCOMPARE(m_pLayer->sent.size(), i + 1);
        QCOMPARE(m_pLayer->sent.last().flags, TransmitConfirmed);
        QCOMPARE(dpt.getValue(), QVariant(uint(sent.at(i))));
        confirm(dpt);
    }
    QCOMPARE(codes(m_pLayer->sent), sent);
    QVERIFY(dpt.boStepsEmpty());
    QVERIFY(!dpt.boIsBusy());
}

void DptKindsTest::relDimmBacklogGrowsWhileBusy()
{
    DptTestModel model(12, 1);
    DPT_RelDimm dpt(&model, QStringLiteral("Obj_RelDimm"), Transmit, 2, false);
    QVERIFY(dpt.setValue(QVariant(0x0Au), false));
    QVERIFY(dpt.writeValue(true));
    flushPostedEvents();
    QCOMPARE(codes(m_pLayer->sent), QList<int>{0x0A});
    // Two requests of 16 steps arrive while 0x0A is unconfirmed. They add up to 32 and later go
    // out as a single 0x0A.
    QVERIFY(dpt.setValue(QVariant(0x0Bu), false));
    QVERIFY(dpt.setValue(QVariant(0x0Bu), false));
    QVERIFY(dpt.writeValue(true));
    flushPostedEvents();
    QCOMPARE(m_pLayer->sent.size(), 1);
    confirm(dpt);
    QCOMPARE(codes(m_pLayer->sent), (QList<int>{0x0A, 0x0A}));
    confirm(dpt);
    QCOMPARE(m_pLayer->sent.size(), 2);
    QVERIFY(dpt.boStepsEmpty());
}

void DptKindsTest::relDimmGoesOnAfterFailure()
{
    DptTestModel model(12, 1);
    DPT_RelDimm dpt(&model, QStringLiteral("Obj_RelDimm"), Transmit, 2, false);
    // -64 and -1 add up to -65, which is sent as 0x01 and then 0x07.
    QVERIFY(dpt.setValue(QVariant(0x01u), false));
    QVERIFY(dpt.setValue(QVariant(0x07u), false));
    QVERIFY(dpt.writeValue(false));
    flushPostedEvents();
    expire("ConfirmTimeout");
    expire("ConfirmTimeout");
    QCOMPARE(codes(m_pLayer->sent), (QList<int>{0x01, 0x01, 0x01}));
    const qint64 mark = LogCapture::mark();
    // The third time-out gives up 0x01. Its 64 steps are not put back, so the log shows -1 as the
    // rest, and 0x07 follows at once.
    expire("ConfirmTimeout");
    QCOMPARE(LogCapture::count(mark, enLogItemDpt, enLogModeError,
                               QStringLiteral("DPT_RelDimm: no confirmation (after 3 messages) for: DPT name: "
                                              "'Obj_RelDimm', channel 12, index 2, val 1, StepsToSend -1")),
             1);
    QCOMPARE(codes(m_pLayer->sent), (QList<int>{0x01, 0x01, 0x01, 0x07}));
    confirm(dpt);
    QVERIFY(dpt.boStepsEmpty());
}

// Lets a caller run this class with its own arguments; the result is not 0 if a test failed.
int runDptKindsTests(int argc, char** argv)
{
    DptKindsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dptkinds.moc"
