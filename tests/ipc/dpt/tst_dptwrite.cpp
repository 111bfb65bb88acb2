/*
 * Drives a QLuBasicDataPoint through writes, read requests and responses, and checks what reaches
 * a fake control layer, which signals are emitted and what is logged. A request is only posted
 * when it is made, so the tests call flushPostedEvents() before they look for a new entry in the
 * layer's list of sent events. Confirmed writes are stepped by hand: expireConfirmTimer() plays
 * the missing answer and confirm() the arriving one, so the tests need not wait for real time. Log
 * checks take a mark first and count only the records written after it.
 */
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "ipc/dpt/LuDPT.h"
#include "support/DptTestModel.h"
#include "support/FakeAppServices.h"
#include "support/FakeControllayer.h"
#include "support/LogCapture.h"

namespace {
const EMIB::DPTOperationFlags Transmit = EMIB::eDptOpFlagTransmit;
// Expected on the layer for writeValue(true), even where the data point itself was built with
// Transmit alone: the request adds the confirmed flag, not the data point's configuration.
const EMIB::DPTOperationFlags TransmitConfirmed = EMIB::eDptOpFlagTransmit | EMIB::eDptOpFlagConfirmed;

// The confirmation timer of the one data point alive in a test.
void expireConfirmTimer()
{
    QLuTimer* pTimer = QLuTimerHandler::pGetTimerHandler()->pFindTimer(QStringLiteral("ConfirmTimeout"));
    // A failing QVERIFY leaves only this helper, not the test that called it, so one missing timer
    // can show up as several failures in a row.
    QVERIFY(pTimer);
    QVERIFY(pTimer->isActive());
    // Fires the timeout by its method name instead of waiting for it. The flush then delivers
    // whatever the timeout has posted, so a caller can count the sent events right after the call.
    QMetaObject::invokeMethod(pTimer, "emitTimeout");
    flushPostedEvents();
}

// A timer that can't be found counts as not running, so this can also be asked after the data
// point has been deleted.
bool confirmTimerActive()
{
    QLuTimer* pTimer = QLuTimerHandler::pGetTimerHandler()->pFindTimer(QStringLiteral("ConfirmTimeout"));
    return pTimer && pTimer->isActive();
}

void confirm(QLuBasicDataPoint& dpt, u8_t service)
{
    // The event is addressed with the data point's own channel and index, cut to u8_t, so the
    // helper suits channels up to 255 only. The value stays empty, because the service byte
    // decides: 0x14 ends a confirmed write, 0x15 does not.
    QGUIDataPointEvent event(u8_t(dpt.u16GetChannel()), u8_t(dpt.getIndex()), QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE,
                             QByteArray(), service);
    // The data point must accept the event whether or not it confirms anything. The flush lets a
    // held-back write go out before the caller counts.
    QVERIFY(dpt.setValue(&event));
    flushPostedEvents();
}
}

// Qt Test runs the private slots as tests, except init() and cleanup(), which it calls around each
// test function and each data row, and the _data slots, which fill the rows for the slot of the
// same name. Q_OBJECT stands in a .cpp here, so the moc output has to be included at the end.
class DptWriteTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unconfirmedWrite();
    void extraFlagTravels();
    void noTransmitFlag();
    void localChannelIsSilent_data();
    void localChannelIsSilent();
    void refusedChannelIsAnError();
    void writeWithoutModelIsAnError();
    void failedConversion();
    void confirmedWriteFailsAfterThreeSends();
    void confirmationEndsConfirmedWrite();
    void otherServiceByteIsNoConfirmation();
    void unconfirmedWriteWaitsForConfirmedOne();
    void heldBackWriteGoesOutAfterFailure();
    void newerConfirmedWriteReplacesHeldBackOne();
    void confirmedWriteRestartsCycle();
    void destroyedMidCycleLeavesNothing_data();
    void destroyedMidCycleLeavesNothing();
    void readRequest();
    void responseLeavesNothing();
    void coupledWritesRepeat();

private:
    // Built anew for each test, so the list of sent events starts empty and counts can be compared
    // with absolute numbers.
    std::unique_ptr<ControllayerFixture> m_pBus;
    // Points into m_pBus and owns nothing; valid only between init() and cleanup().
    FakeControllayer* m_pLayer = nullptr;
};

void DptWriteTest::init()
{
    m_pBus = std::make_unique<ControllayerFixture>();
    m_pLayer = &m_pBus->m_layer;
}

void DptWriteTest::cleanup()
{
    // Without this reset, init() would build the next fixture before its assignment destroyed the
    // old one, and two would exist for a moment.
    m_pBus.reset();
    m_pLayer = nullptr;
}

void DptWriteTest::unconfirmedWrite()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), Transmit, 2, eDPT_u16_t, false);
    // Setting the value sends nothing by itself: the single event counted below comes from
    // writeValue().
    QVERIFY(dpt.setValue(QVariant(0x1234u), false));
    QSignalSpy writeSpy(&dpt, &QLuBasicDataPoint::sigWriteVal);
    QVERIFY(dpt.writeValue(false));
    QCOMPARE(writeSpy.size(), 1);
    QCOMPARE(writeSpy.at(0).at(0).toBool(), false);
    // Handed on only after the request has returned.
    QVERIFY(m_pLayer->sent.isEmpty());
    flushPostedEvents();
    QCOMPARE(m_pLayer->sent.size(), 1);
    const FakeControllayer::Sent& sent = m_pLayer->sent.at(0);
    QCOMPARE(sent.type, int(QLuEvent::EV_I2C_SERVICE_WRITE));
    QCOMPARE(sent.channel, 12);
    QCOMPARE(sent.index, 2);
    // A 16-bit value travels high byte first, so 0x1234 becomes 0x12, 0x34.
    QCOMPARE(sent.data, QByteArray("\x12\x34", 2));
    QCOMPARE(sent.flags, Transmit);
    QVERIFY(!dpt.boIsBusy());
    QVERIFY(!confirmTimerActive());
}

void DptWriteTest::extraFlagTravels()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), Transmit, 2, eDPT_Switch, false);
    dpt.setExtraFlag(true);
    QVERIFY(dpt.writeValue(false));
    flushPostedEvents();
    QCOMPARE(m_pLayer->sent.size(), 1);
    // The extra flag is added to the data point's own flags and does not replace them.
    QCOMPARE(m_pLayer->sent.at(0).flags, Transmit | EMIB::eDptOpFlagExtra);
    // No value was set, and a switch then goes out as one zero byte. The count and fill form is
    // needed because QByteArray("\0") would stop at the zero and be empty.
    QCOMPARE(m_pLayer->sent.at(0).data, QByteArray(1, '\0'));
}

void DptWriteTest::noTransmitFlag()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), EMIB::eDptOpFlagWrite, 2, eDPT_u8_t, false);
    QSignalSpy writeSpy(&dpt, &QLuBasicDataPoint::sigWriteVal);
    const qint64 mark = LogCapture::mark();
    // A confirmed write is requested, so the checks below also show that a refused write emits no
    // signal and starts no confirmation cycle that would leave the data point busy.
    QVERIFY(!dpt.writeValue(true));
    flushPostedEvents();
    QVERIFY(m_pLayer->sent.isEmpty());
    QCOMPARE(writeSpy.size(), 0);
    QVERIFY(!dpt.boIsBusy());
    QCOMPARE(LogCapture::count(mark, enLogItemDpt, enLogModeError,
                               QStringLiteral("ERROR: Auf Datenpunkt 'Obj' Ch: 12, Idx: 2 (Model: DptTestModel, Id: 1) "
                                              "kann nicht gesendet werden (TransmitEnable-Flag nicht gesetzt)")),
             1);
}

void DptWriteTest::localChannelIsSilent_data()
{
    QTest::addColumn<int>("channel");
    QTest::newRow("999") << 999;
    QTest::newRow("1000") << 1000;
    // 256 is the first number that no longer fits into a u8_t channel; cut to eight bits it would
    // turn into channel 0.
    QTest::newRow("256") << 256;
}

void DptWriteTest::localChannelIsSilent()
{
    QFETCH(int, channel);
    DptTestModel model(u16_t(channel), 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), Transmit, 2, eDPT_u8_t, false);
    QSignalSpy writeSpy(&dpt, &QLuBasicDataPoint::sigWriteVal);
    const qint64 mark = LogCapture::mark();
    // For these channels the write counts as done: it returns true and emits its signal, but
    // nothing is sent, no confirmation is awaited and no error is logged. The read request is
    // dropped just as quietly.
    QVERIFY(dpt.writeValue(true));
    dpt.readValue();
    flushPostedEvents();
    QVERIFY(m_pLayer->sent.isEmpty());
    QCOMPARE(writeSpy.size(), 1);
    QVERIFY(!dpt.boIsBusy());
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDpt, enLogModeNormal, QStringLiteral("writeValue confirmed")),
             1);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDpt, enLogModeError, QString()), 0);
}

void DptWriteTest::refusedChannelIsAnError()
{
    // 0xFFFF is above 255 too, but it is not one of the silent channels: here the write returns
    // false and leaves an error record.
    DptTestModel model(0xFFFF, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), Transmit, 2, eDPT_u8_t, false);
    const qint64 mark = LogCapture::mark();
    QVERIFY(!dpt.writeValue(false));
    flushPostedEvents();
    QVERIFY(m_pLayer->sent.isEmpty());
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDpt, enLogModeError, QString()), 1);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDpt, enLogModeError,
                                           QStringLiteral("ERROR: Write_Response: Dpt 'QLuBasicDataPoint', 'Obj' Ch: "
                                                          "65535")),
             1);
}

void DptWriteTest::writeWithoutModelIsAnError()
{
    QLuBasicDataPoint dpt(nullptr, QStringLiteral("Obj"), Transmit, 2, eDPT_u8_t, false);
    const qint64 mark = LogCapture::mark();
    QVERIFY(!dpt.writeValue(true));
    QVERIFY(!dpt.boIsBusy());
    dpt.readValue();
    flushPostedEvents();
    QVERIFY(m_pLayer->sent.isEmpty());
    // The write and the read are both tried without a model, and together they may log only one
    // error.
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDpt, enLogModeError, QString()), 1);
}

void DptWriteTest::failedConversion()
{
    DptTestModel model(12, 1);
    // No value is set, so the write starts from the initial one, which the message below reports
    // as a uint. No event can be made from it for this type, and the confirmed write must end
    // there without leaving the data point busy.
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), Transmit, 2, eDPT_Control_Dimming, false);
    const qint64 mark = LogCapture::mark();
    QVERIFY(!dpt.writeValue(true));
    flushPostedEvents();
    QVERIFY(m_pLayer->sent.isEmpty());
    QVERIFY(!dpt.boIsBusy());
    QCOMPARE(LogCapture::count(mark, enLogItemDpt, enLogModeError,
                               QStringLiteral("Error: Fehler bei Erzeugen I2C-Event; Dpt 'Obj' Ch: 12, Idx: 2 m_typ 29 "
                                              "QVariant-Typ 3 (uint)")),
             1);
}

void DptWriteTest::confirmedWriteFailsAfterThreeSends()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), Transmit, 2, eDPT_u8_t, false);
    QVERIFY(dpt.setValue(QVariant(7u), false));
    QSignalSpy failSpy(&dpt, &QLuBasicDataPoint::sigConfirmFailure);
    QSignalSpy successSpy(&dpt, &QLuBasicDataPoint::sigConfirmSuccess);
    QVERIFY(dpt.writeValue(true));
    QVERIFY(dpt.boIsBusy());
    flushPostedEvents();
    QCOMPARE(m_pLayer->sent.size(), 1);
    QCOMPARE(m_pLayer->sent.at(0).flags, TransmitConfirmed);
    // The first send has already happened. Timeouts one and two each repeat the same byte with the
    // same flags, which makes three sends, and the data point stays busy throughout.
    for (int send = 2; send <= 3; ++send) {
        expireConfirmTimer();
        QCOMPARE(m_pLayer->sent.size(), send);
        QCOMPARE(m_pLayer->sent.last().data, QByteArray(1, '\x07'));
        QCOMPARE(m_pLayer->sent.last().flags, TransmitConfirmed);
        QCOMPARE(failSpy.size(), 0);
        QVERIFY(dpt.boIsBusy());
    }
    // The third timeout sends nothing more: it gives up, reports the failure once and frees the
    // data point.
    expireConfirmTimer();
    QCOMPARE(m_pLayer->sent.size(), 3);
    QCOMPARE(failSpy.size(), 1);
    QCOMPARE(successSpy.size(), 0);
    QVERIFY(!dpt.boIsBusy());
    QVERIFY(!confirmTimerActive());
    // A late confirmation finds nothing to end.
    confirm(dpt, 0x14);
    QCOMPARE(successSpy.size(), 0);
}

void DptWriteTest::confirmationEndsConfirmedWrite()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), Transmit, 2, eDPT_u8_t, false);
    QSignalSpy successSpy(&dpt, &QLuBasicDataPoint::sigConfirmSuccess);
    QVERIFY(dpt.writeValue(true));
    flushPostedEvents();
    QVERIFY(confirmTimerActive());
    confirm(dpt, 0x14);
    QCOMPARE(successSpy.size(), 1);
    QVERIFY(!dpt.boIsBusy());
    QVERIFY(!confirmTimerActive());
    // The answer came before any timeout, so no repeat was sent.
    QCOMPARE(m_pLayer->sent.size(), 1);
}

void DptWriteTest::otherServiceByteIsNoConfirmation()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), Transmit, 2, eDPT_u8_t, false);
    QSignalSpy successSpy(&dpt, &QLuBasicDataPoint::sigConfirmSuccess);
    QVERIFY(dpt.writeValue(true));
    flushPostedEvents();
    // Same channel and index as a real confirmation, only another service byte: the cycle goes on
    // and its timer keeps running.
    confirm(dpt, 0x15);
    QCOMPARE(successSpy.size(), 0);
    QVERIFY(dpt.boIsBusy());
    QVERIFY(confirmTimerActive());
}

void DptWriteTest::unconfirmedWriteWaitsForConfirmedOne()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), Transmit, 2, eDPT_u8_t, false);
    QVERIFY(dpt.setValue(QVariant(1u), false));
    QVERIFY(dpt.writeValue(true));
    flushPostedEvents();
    const qint64 mark = LogCapture::mark();
    QVERIFY(dpt.setValue(QVariant(2u), false));
    QVERIFY(dpt.writeValue(false));
    QVERIFY(dpt.setValue(QVariant(3u), false));
    QVERIFY(dpt.writeValue(false));
    flushPostedEvents();
    // Values 2 and 3 were written while the write of 1 still waited for its answer. Both are
    // logged as held back, and neither has reached the layer.
    QCOMPARE(m_pLayer->sent.size(), 1);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDpt, enLogModeWarning,
                                           QStringLiteral("customEvent: unconfirmed write held back")),
             2);
    confirm(dpt, 0x14);
    QCOMPARE(m_pLayer->sent.size(), 2);
    // There is room for one held-back write, and the latest wins: 3 goes out and 2 is dropped.
    QCOMPARE(m_pLayer->sent.at(1).data, QByteArray(1, '\x03'));
    QCOMPARE(m_pLayer->sent.at(1).flags, Transmit);
    // The released write is unconfirmed, so the data point is free at once. The further flush
    // shows that 2 does not follow later.
    QVERIFY(!dpt.boIsBusy());
    flushPostedEvents();
    QCOMPARE(m_pLayer->sent.size(), 2);
}

void DptWriteTest::heldBackWriteGoesOutAfterFailure()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), Transmit, 2, eDPT_u8_t, false);
    QSignalSpy failSpy(&dpt, &QLuBasicDataPoint::sigConfirmFailure);
    QVERIFY(dpt.writeValue(true));
    flushPostedEvents();
    QVERIFY(dpt.setValue(QVariant(9u), false));
    QVERIFY(dpt.writeValue(false));
    flushPostedEvents();
    expireConfirmTimer();
    expireConfirmTimer();
    // The first send and two repeats. The held-back 9 has to wait until the third timeout ends the
    // cycle, and then goes out as the fourth send, without the confirmed flag.
    QCOMPARE(m_pLayer->sent.size(), 3);
    expireConfirmTimer();
    QCOMPARE(failSpy.size(), 1);
    QCOMPARE(m_pLayer->sent.size(), 4);
    QCOMPARE(m_pLayer->sent.last().data, QByteArray(1, '\x09'));
    QCOMPARE(m_pLayer->sent.last().flags, Transmit);
}

void DptWriteTest::newerConfirmedWriteReplacesHeldBackOne()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), Transmit, 2, eDPT_u8_t, false);
    QVERIFY(dpt.writeValue(true));
    flushPostedEvents();
    QVERIFY(dpt.setValue(QVariant(4u), false));
    QVERIFY(dpt.writeValue(false));
    QVERIFY(dpt.setValue(QVariant(5u), false));
    QVERIFY(dpt.writeValue(true));
    flushPostedEvents();
    // The confirmed write of 5 does not wait for the running cycle. It is sent at once and
    // discards the held-back 4, so the confirmation afterwards releases nothing.
    QCOMPARE(m_pLayer->sent.size(), 2);
    QCOMPARE(m_pLayer->sent.at(1).data, QByteArray(1, '\x05'));
    confirm(dpt, 0x14);
    QCOMPARE(m_pLayer->sent.size(), 2);
}

void DptWriteTest::confirmedWriteRestartsCycle()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), Transmit, 2, eDPT_u8_t, false);
    QSignalSpy failSpy(&dpt, &QLuBasicDataPoint::sigConfirmFailure);
    QVERIFY(dpt.writeValue(true));
    flushPostedEvents();
    expireConfirmTimer();
    QCOMPARE(m_pLayer->sent.size(), 2);
    QVERIFY(dpt.setValue(QVariant(6u), false));
    QVERIFY(dpt.writeValue(true));
    flushPostedEvents();
    QCOMPARE(m_pLayer->sent.size(), 3);
    QCOMPARE(m_pLayer->sent.last().data, QByteArray(1, '\x06'));
    // The new write starts its own count of three: sends 1 and 2 belong to the old cycle, 3 to 5
    // to the new one. Had the old timeout still counted, the failure would come at the second of
    // these timeouts.
    expireConfirmTimer();
    expireConfirmTimer();
    QCOMPARE(m_pLayer->sent.size(), 5);
    QCOMPARE(failSpy.size(), 0);
    expireConfirmTimer();
    QCOMPARE(failSpy.size(), 1);
    QCOMPARE(m_pLayer->sent.size(), 5);
}

void DptWriteTest::destroyedMidCycleLeavesNothing_data()
{
    QTest::addColumn<bool>("boConfirmedFirst");
    QTest::addColumn<bool>("boFlushBeforeDelete");
    QTest::newRow("queued unconfirmed") << false << false;
    // The confirmed write is flushed right after it is made, so in this row it already waits for
    // its answer, while the unconfirmed one still sits in the event queue.
    QTest::newRow("queued confirmed and unconfirmed") << true << false;
    QTest::newRow("held back") << true << true;
}

// A model cleared mid-cycle takes its data points with it: their queued, pending and
// held-back writes must go without a leak and without a late send.
void DptWriteTest::destroyedMidCycleLeavesNothing()
{
    QFETCH(bool, boConfirmedFirst);
    QFETCH(bool, boFlushBeforeDelete);
    const u32_t liveBefore = QLuEvent::u32GetObjectCount();
    DptTestModel model(12, 1);
    // Made on the heap so that the test chooses the moment of destruction.
    auto* pDpt = new QLuBasicDataPoint(&model, QStringLiteral("Obj"), Transmit, 2, eDPT_u8_t, false);
    if (boConfirmedFirst) {
        QVERIFY(pDpt->setValue(QVariant(1u), false));
        QVERIFY(pDpt->writeValue(true));
        flushPostedEvents();
    }
    QVERIFY(pDpt->setValue(QVariant(7u), false));
    QVERIFY(pDpt->writeValue(false));
    if (boFlushBeforeDelete)
        flushPostedEvents();
    // Nothing has been sent in the first row, one confirmed write in the other two. Deleting the
    // data point and flushing again must not raise that number.
    const int sentBefore = int(m_pLayer->sent.size());
    delete pDpt;
    flushPostedEvents();
    QCOMPARE(int(m_pLayer->sent.size()), sentBefore);
    QCOMPARE(QLuEvent::u32GetObjectCount(), liveBefore);
    QVERIFY(!confirmTimerActive());
}

void DptWriteTest::readRequest()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), TransmitConfirmed, 2, eDPT_u8_t, false);
    dpt.readValue();
    // Like a write, a read request is only posted and reaches the layer with the flush.
    QCOMPARE(m_pLayer->sent.size(), 0);
    flushPostedEvents();
    QCOMPARE(m_pLayer->sent.size(), 1);
    QCOMPARE(m_pLayer->sent.at(0).type, int(QLuEvent::EV_I2C_SERVICE_READ));
    QCOMPARE(m_pLayer->sent.at(0).channel, 12);
    QCOMPARE(m_pLayer->sent.at(0).index, 2);
    // The request carries the flags the data point was built with.
    QCOMPARE(m_pLayer->sent.at(0).flags, TransmitConfirmed);
}

void DptWriteTest::responseLeavesNothing()
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Obj"), Transmit, 2, eDPT_u8_t, false);
    QSignalSpy writeSpy(&dpt, &QLuBasicDataPoint::sigWriteVal);
    // A response succeeds and emits the signal with true, where a plain write gives false, but it
    // puts nothing on the bus.
    QVERIFY(dpt.responseValue());
    QCOMPARE(writeSpy.size(), 1);
    QCOMPARE(writeSpy.at(0).at(0).toBool(), true);
    flushPostedEvents();
    QVERIFY(m_pLayer->sent.isEmpty());
    QVERIFY(!dpt.boIsBusy());
}

void DptWriteTest::coupledWritesRepeat()
{
    DptTestModel model1(12, 1);
    DptTestModel model2(13, 2);
    QLuBasicDataPoint first(&model1, QStringLiteral("A"), Transmit, 2, eDPT_u8_t, false);
    QLuBasicDataPoint second(&model2, QStringLiteral("B"), Transmit, 5, eDPT_u8_t, false);
    // Lacks the transmit flag, so it is coupled but must not send: two events are expected below,
    // not three.
    QLuBasicDataPoint silent(&model2, QStringLiteral("C"), EMIB::eDptOpFlagWrite, 6, eDPT_u8_t, false);
    first.establishSync(&second);
    first.establishSync(&silent);
    QVERIFY(first.setValue(QVariant(8u), false));
    QVERIFY(first.writeValue(true));
    flushPostedEvents();
    QCOMPARE(m_pLayer->sent.size(), 2);
    QCOMPARE(m_pLayer->sent.at(0).channel, 12);
    QCOMPARE(m_pLayer->sent.at(0).flags, TransmitConfirmed);
    QCOMPARE(m_pLayer->sent.at(1).channel, 13);
    QCOMPARE(m_pLayer->sent.at(1).index, 5);
    QCOMPARE(m_pLayer->sent.at(1).data, QByteArray(1, '\x08'));
    // The coupled data point takes over the value 8 and sends it on its own channel and index, but
    // without the confirmed flag, which stays with the write that was asked for.
    QCOMPARE(m_pLayer->sent.at(1).flags, Transmit);
    confirm(first, 0x14);
}

// Returns the result of qExec(), which is 0 when nothing failed.
int runDptWriteTests(int argc, char** argv)
{
    DptWriteTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dptwrite.moc"
