// The binding between the controller core and the room temperature controller models: the
// numbering of instances and timers, the failure records of every callback, and the values
// on their way between the core and the model.
#include <QtTest>

#include "mvc/rtr/LuUniRtrController.h"
#include "mvc/rtr/LuUniRtrConvert.h"
#include "mvc/rtr/LuUniRtrInstanceHandler.h"
#include "mvc/rtr/LuUniRtrMVC.h"
#include "qtx/LuTimerDateTime.h"
#include "support/LogCapture.h"
#include "util/LuClock.h"

// Calls the instance handler's static callbacks as the controller core would and checks return
// values, timer ids, model values and the log records written since a mark. init makes one handler
// on a core with no registrations, newModel registers models with it, and cleanup takes everything
// down in the reverse order. Counter and registry are reached through static functions, so one
// test's leftovers would show in the next, and several tests rely on their first model being
// instance 1. The conversion tests need no model. Tests that need the controller's timers or the
// model's data points skip themselves while those are absent.
Q_DECLARE_METATYPE(RIO_eDataPoint_t)

namespace {
// At file scope because a Qt message handler is a plain function pointer and cannot carry a
// context.
QStringList s_qtWarnings;
// Keeps warnings and drops every other message type while it is installed, so it should stay in
// place just for the calls under test.
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtWarningMsg)
        s_qtWarnings << msg;
}

// For tests that look at ids, log records and timer state: an expiry during the test changes
// nothing.
void noTimerCallback(u_int16_t, void*) { }

// Sets all 32 bits, so a test can also put values into the bytes that a data point's type does not
// use and check that they are ignored.
RIO_Variant_t raw(u_int32_t ul)
{
    RIO_Variant_t v{};
    v.ulValue = ul;
    return v;
}
}

class TestUniRtrBinding : public QObject
{
    Q_OBJECT
private:
    QLuUniRtrInstanceHandler* m_pHandler = nullptr;
    // Models made by newModel. They have no parent, so cleanup deletes them; a model made in any
    // other way must be deleted by its own test.
    QList<QLuUniRtrModel*> m_models;

    // The empty record is enough here because the tests set what they need themselves. Channel 7
    // is the "Ch 7" in the expected log texts, so a new default means new texts.
    QLuUniRtrModel* newModel(u16_t channel = 7)
    {
        auto* pModel = new QLuUniRtrModel(nullptr, QByteArray(), channel);
        m_models << pModel;
        m_pHandler->RegisterInstance(pModel);
        return pModel;
    }
    // Counts within the Rtr log item and one mode, so the right text logged with the wrong
    // severity gives 0.
    int rtrCount(qint64 mark, int mode, const QString& text) const
    {
        return LogCapture::count(mark, enLogItemRtr, mode, text);
    }
    // Takes timer 0 as the sign that the whole set exists; the timer tests skip when it is null.
    static bool boControllerTimersThere(const QLuUniRtrModel* pModel) { return pModel->controller().pGetTimer(0); }

private slots:
    void initTestCase() { LogCapture::install(); }
    void init()
    {
        // The handler's constructor takes an observer slot, and handlerRegistersWithCore counts
        // the slots left over, so the core has to start with none taken.
        RTC_ResetRegistrations();
        m_pHandler = new QLuUniRtrInstanceHandler(nullptr);
    }
    void cleanup()
    {
        // Unregistered while both the handler and the models still exist. A model that its test
        // has already unregistered passes through here again, which must do no harm.
        for (QLuUniRtrModel* pModel : std::as_const(m_models))
            m_pHandler->UnregisterInstance(pModel);
        qDeleteAll(m_models);
        // qDeleteAll leaves the pointers in the list; without clear the next cleanup would delete
        // them a second time.
        m_models.clear();
        delete m_pHandler;
        m_pHandler = nullptr;
        // Also drops the observers from handlerRegistersWithCore, whose contexts pointed to
        // variables on that test's stack.
        RTC_ResetRegistrations();
    }

    // ---- conversions --------------------------------------------------------------------
    void coreToModel_data()
    {
        QTest::addColumn<RIO_eDataPoint_t>("dp");
        QTest::addColumn<quint32>("rawValue");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("bool low byte 1") << RIO_ON_OFF << 0x00000101u << QVariant(true);
        QTest::newRow("bool low byte 0, high bytes ignored") << RIO_ON_OFF << 0xFFFFFF00u << QVariant(false);
        QTest::newRow("u8 low byte") << RIO_ACTUATING_VALUE_HEATING << 0x0000ABFFu << QVariant(255u);
        QTest::newRow("u8 opmode") << RIO_OPMODE_NORMAL << 3u << QVariant(3u);
        // The low byte 0xFE is read as signed: 254 - 256 = -2. The 0xFF above it is ignored.
        QTest::newRow("i8 -2") << RIO_CURRENT_SETPOINT_STEP_RES << 0x0000FFFEu << QVariant(-2);
        QTest::newRow("i8 127") << RIO_CURRENT_SETPOINT_STEP_REQ << 0x0000007Fu << QVariant(127);
        // 0x7FFF is not read as 327.67 but becomes the marker for an invalid temperature.
        QTest::newRow("i16 invalid") << RIO_ACTUAL_TEMP << 0x7FFFu << QVariant(LuUniRtr::cKnxFloatInvalid);
        QTest::newRow("i16 21.5") << RIO_ACTUAL_TEMP << 2150u << QVariant(21.5);
        // Temperatures are signed hundredths in the low half-word: 0xFF38 is 65336 - 65536 = -200,
        // so -2.0.
        QTest::newRow("i16 negative") << RIO_CURRENT_SETPOINT << 0xFFFFFF38u << QVariant(-2.0);
        QTest::newRow("i16 -32767") << RIO_CURRENT_SETPOINT << 0x8001u << QVariant(-327.67);
        // The same low bits as in the row above, but unsigned: 0x8001 stays 32769 and does not
        // turn negative.
        QTest::newRow("u16 low half-word") << RIO_RHCC_STATUS << 0xFFFF8001u << QVariant(0x8001u);
        QTest::newRow("bool heartbeat") << RIO_HEART_BEAT << 1u << QVariant(true);
    }
    void coreToModel()
    {
        QFETCH(RIO_eDataPoint_t, dp);
        QFETCH(quint32, rawValue);
        QFETCH(QVariant, expected);
        QVariant out;
        u8_t ucType = 0;
        QVERIFY(LuUniRtr::boCoreToModel(dp, raw(rawValue), out, &ucType));
        QCOMPARE(ucType, RTC_GetDataPointType(dp));
        // The data points accept only their own variant type.
        QCOMPARE(out.metaType(), expected.metaType());
        // Comparing values is not enough on its own, since QVariant treats 3 and 3u as equal; the
        // type check before it catches a value of the wrong type.
        QCOMPARE(out, expected);
    }
    void coreToModelEveryType()
    {
        // Every data point of the core converts; only number 0 and numbers beyond the table refuse.
        for (int dp = RIO_ACTUATING_VALUE_HEATING; dp <= RIO_HEART_BEAT; ++dp) {
            QVariant out;
            QVERIFY2(LuUniRtr::boCoreToModel(RIO_eDataPoint_t(dp), raw(1), out), qPrintable(QString::number(dp)));
        }
        QVariant out;
        // Starts at a value that is not expected, which proves that the refused call still writes
        // the type.
        u8_t ucType = 99;
        QVERIFY(!LuUniRtr::boCoreToModel(RIO_NO_DATAPOINT, raw(1), out, &ucType));
        QCOMPARE(ucType, u8_t(RIO_TYPE_NONE));
        // A refused conversion must clear the output too: a caller that ignores the result then
        // passes on 0 and not leftover bits.
        RIO_Variant_t v = raw(0xDEADBEEF);
        QVERIFY(!LuUniRtr::boModelToCore(RIO_eDataPoint_t(48), QVariant(1u), v));
        QCOMPARE(v.ulValue, 0u);
    }
    void modelToCore_data()
    {
        QTest::addColumn<RIO_eDataPoint_t>("dp");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<quint32>("expected");
        QTest::newRow("bool true") << RIO_ON_OFF << QVariant(true) << 1u;
        QTest::newRow("bool false") << RIO_ON_OFF << QVariant(false) << 0u;
        QTest::newRow("u8 low byte") << RIO_OPMODE_NORMAL << QVariant(0x1203u) << 3u;
        // The sign does not spread into the upper bytes: -2 gives 0xFE and not 0xFFFFFFFE.
        QTest::newRow("i8 -2") << RIO_CURRENT_SETPOINT_STEP_REQ << QVariant(-2) << 0xFEu;
        QTest::newRow("i16 21.5") << RIO_EXTERNAL_TEMP_1 << QVariant(21.5) << 2150u;
        // The hundredths are cut off, not rounded: 21.567 gives 2156.7 and so 2156.
        QTest::newRow("i16 truncated") << RIO_EXTERNAL_TEMP_1 << QVariant(21.567) << 2156u;
        // -0.019 gives -1.9, which is cut to -1, or 0xFFFF in the half-word. Rounding down would
        // give -2.
        QTest::newRow("i16 negative truncated toward zero") << RIO_EXTERNAL_TEMP_1 << QVariant(-0.019) << 0xFFFFu;
        QTest::newRow("i16 400 clamped") << RIO_EXTERNAL_TEMP_1 << QVariant(400.0) << 32767u;
        // The lower limit is -32767 and not -32768, so the range is the same on both sides of
        // zero.
        QTest::newRow("i16 -400 clamped") << RIO_EXTERNAL_TEMP_1 << QVariant(-400.0) << 0x8001u;
        // The marker lies far above the range and ends at 32767, the very bits that coreToModel
        // reads as invalid, so an invalid temperature survives the way there and back.
        QTest::newRow("i16 invalid clamped") << RIO_EXTERNAL_TEMP_1 << QVariant(LuUniRtr::cKnxFloatInvalid) << 32767u;
        QTest::newRow("u16 low half-word") << RIO_RHCC_STATUS << QVariant(0x12345u) << 0x2345u;
    }
    void modelToCore()
    {
        QFETCH(RIO_eDataPoint_t, dp);
        QFETCH(QVariant, value);
        QFETCH(quint32, expected);
        RIO_Variant_t out = raw(0xDEADBEEF);
        QVERIFY(LuUniRtr::boModelToCore(dp, value, out));
        // Zero-filled first: nothing of the old value stays in the bytes the type does not use.
        QCOMPARE(out.ulValue, expected);
    }
    // ---- registration -------------------------------------------------------------------
    void firstInstanceIsOne()
    {
        QCOMPARE(QLuUniRtrInstanceHandler::iGetInstanceCounter(), 0);
        QLuUniRtrModel* pModel = newModel();
        QCOMPARE(pModel->iGetInstanceNumber(), 1);
        QCOMPARE(QLuUniRtrInstanceHandler::pGetModelByInstance(pModel->pGetRtcInstance()), pModel);
        // A timer id is the instance number shifted left by four plus the timer index: 0x0010 is
        // timer 0 of instance 1, 0x001D its timer 13. 0x0020 belongs to instance 2, which is not
        // registered.
        QCOMPARE(QLuUniRtrInstanceHandler::pGetModelByTimerId(0x0010), pModel);
        QCOMPARE(QLuUniRtrInstanceHandler::pGetModelByTimerId(0x001D), pModel);
        QCOMPARE(QLuUniRtrInstanceHandler::pGetModelByTimerId(0x0020), nullptr);
        // A null model must not use up a number.
        m_pHandler->RegisterInstance(nullptr);
        QCOMPARE(QLuUniRtrInstanceHandler::iGetInstanceCounter(), 1);
    }
    void counterOverrunSkipsZero()
    {
        // The id has 16 bits, and four go to the timer index, so 4095 is the highest instance
        // number. Starting at 4094, the first model gets the last number and the second wraps
        // around.
        QLuUniRtrInstanceHandler::setInstanceCounter(4094);
        const qint64 mark = LogCapture::mark();
        QLuUniRtrModel* pLast = newModel();
        QCOMPARE(pLast->iGetInstanceNumber(), 4095);
        QCOMPARE(rtrCount(mark, enLogModeNormal, QStringLiteral("s_iInstanceCounter overrun")), 0);
        QLuUniRtrModel* pNext = newModel();
        // Number 0 is left out because its timer 0 would have the id 0, which stands for no timer.
        QCOMPARE(pNext->iGetInstanceNumber(), 1);
        QCOMPARE(rtrCount(mark, enLogModeNormal, QStringLiteral("s_iInstanceCounter overrun")), 1);
        // 4095 << 4 is 0xFFF0 and still fits into 16 bits. The model with the last number must
        // stay reachable after the wrap.
        QCOMPARE(QLuUniRtrInstanceHandler::pGetModelByTimerId(u_int16_t(4095 << 4)), pLast);
    }
    void setInstanceHandlerRegisters()
    {
        // The model handler hands every new model its binding this way; that alone must make
        // the core's callbacks find the model.
        auto* pModel = new QLuUniRtrModel(nullptr, QByteArray(), 7);
        pModel->setInstanceHandler(m_pHandler);
        QCOMPARE(QLuUniRtrInstanceHandler::iRegisteredCount(), 1);
        QCOMPARE(QLuUniRtrInstanceHandler::pGetModelByInstance(pModel->pGetRtcInstance()), pModel);
        // Deleted without a call to UnregisterInstance: the model has to take itself out of the
        // registry, or the core's callbacks would find a dangling pointer.
        delete pModel;
        QCOMPARE(QLuUniRtrInstanceHandler::iRegisteredCount(), 0);
    }
    void unregisterRemovesOnlyItsModel()
    {
        QLuUniRtrModel* pA = newModel();
        QLuUniRtrModel* pB = newModel();
        QCOMPARE(QLuUniRtrInstanceHandler::iRegisteredCount(), 2);
        m_pHandler->UnregisterInstance(pA);
        // The second call finds nothing to remove and must leave pB's entry alone; the count of 1
        // below shows it.
        m_pHandler->UnregisterInstance(pA);
        QCOMPARE(QLuUniRtrInstanceHandler::iRegisteredCount(), 1);
        QCOMPARE(QLuUniRtrInstanceHandler::pGetModelByInstance(pA->pGetRtcInstance()), nullptr);
        QCOMPARE(QLuUniRtrInstanceHandler::pGetModelByInstance(pB->pGetRtcInstance()), pB);
    }
    void handlerRegistersWithCore()
    {
        // The constructor took one observer slot; the same observer again takes no second one.
        const RTC_Observer_t other = {[](RTC_Instance_t*, RIO_eDataPoint_t, RIO_Variant_t, u_int8_t, bool_t, void*) {},
                                      nullptr, nullptr};
        // If this handler took a slot of its own, there would be no room for "another" below.
        QLuUniRtrInstanceHandler second(nullptr);
        QVERIFY(RTC_AddObserver(&other));
        RTC_Observer_t another = other;
        // A different context makes this a new observer although the function is the same;
        // otherwise it would count as a repeat of "other".
        another.pContext = &another;
        QVERIFY(RTC_AddObserver(&another));
        RTC_Observer_t third = other;
        third.pContext = &third;
        // The handler and the two observers above fill all three slots, so the next one is
        // refused.
        QVERIFY(!RTC_AddObserver(&third));
    }

    // ---- failure table ------------------------------------------------------------------
    void startWithoutModel()
    {
        RTC_Instance_t foreign{};
        // Not zero, so the test can see that a failed start leaves the caller's id as it was.
        u_int16_t usId = 0x0123;
        const qint64 mark = LogCapture::mark();
        QVERIFY(!QLuUniRtrInstanceHandler::RTC_START_TIMER(&usId, 1000, &noTimerCallback, &foreign));
        QCOMPARE(usId, u_int16_t(0x0123));
        QCOMPARE(rtrCount(mark, enLogModeError, QStringLiteral("missing model")), 1);
    }
    void timerIndexOutOfRange_data()
    {
        QTest::addColumn<int>("index");
        // Four bits can hold indexes up to 15, but a controller has 14 timers, 0 to 13. These two
        // are the indexes that fit the id and have no timer.
        QTest::newRow("14") << 14;
        QTest::newRow("15") << 15;
    }
    void timerIndexOutOfRange()
    {
        QFETCH(int, index);
        QLuUniRtrModel* pModel = newModel();
        // Instance 1 is the model just registered, so the lookup finds it and the failure comes
        // from the index alone: 14 gives 0x001E.
        const u_int16_t usGiven = u_int16_t((1 << 4) | index);
        u_int16_t usId = usGiven;
        qint64 mark = LogCapture::mark();
        QVERIFY(!QLuUniRtrInstanceHandler::RTC_START_TIMER(&usId, 1000, &noTimerCallback, pModel->pGetRtcInstance()));
        QCOMPARE(usId, usGiven);
        QCOMPARE(rtrCount(mark, enLogModeError, QStringLiteral("missing timer")), 1);
        // A new mark, so that the error from the start above is not counted for the kill.
        mark = LogCapture::mark();
        QLuUniRtrInstanceHandler::RTC_KILL_TIMER(&usId);
        QCOMPARE(usId, usGiven);
        QCOMPARE(rtrCount(mark, enLogModeError, QStringLiteral("missing timer")), 1);
    }
    void killWithoutTimerOrModel_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("id 0") << 0;
        QTest::newRow("unregistered instance") << (0x0FFF << 4);
    }
    void killWithoutTimerOrModel()
    {
        QFETCH(int, id);
        // With a model registered, the silence below cannot come from an empty registry.
        newModel();
        u_int16_t usId = u_int16_t(id);
        const qint64 mark = LogCapture::mark();
        QLuUniRtrInstanceHandler::RTC_KILL_TIMER(&usId);
        QCOMPARE(usId, u_int16_t(id));
        // Unlike a bad timer index, an id of 0 or one of an unknown instance is no error: nothing
        // is logged and the id stays.
        QCOMPARE(LogCapture::since(mark).size(), 0);
    }
    void writeAndReadFailures_data()
    {
        QTest::addColumn<bool>("boForeign");
        QTest::addColumn<int>("dp");
        QTest::addColumn<QString>("text");
        QTest::newRow("no model") << true << int(RIO_ACTUAL_TEMP) << "no model / wrong handle";
        QTest::newRow("dp 0") << false << 0 << "wrong param _eDataPoint 0";
        QTest::newRow("dp 48") << false << 48 << "wrong param _eDataPoint 48";
        QTest::newRow("dp -1") << false << -1 << "wrong param _eDataPoint -1";
        QTest::newRow("local temperature")
            << false << int(RIO_LOCAL_TEMPERATURE) << "_eDataPoint 10 does not exist (Id: %1 Ch: 7)";
    }
    void writeAndReadFailures()
    {
        QFETCH(bool, boForeign);
        QFETCH(int, dp);
        QFETCH(QString, text);
        QLuUniRtrModel* pModel = newModel(7);
        // Puts the GUI id into the local temperature row, as the data function has no model to
        // ask; the other texts have no place marker and stay as they are.
        text = text.arg(pModel->GetGuiId());
        RTC_Instance_t foreign{};
        RTC_Instance_t* pInstance = boForeign ? &foreign : pModel->pGetRtcInstance();
        qint64 mark = LogCapture::mark();
        QLuUniRtrInstanceHandler::RTC_WRITE_DPT_CALLBACK(pInstance, RIO_eDataPoint_t(dp), raw(32767), RTC_SOURCE_CORE,
                                                         false, nullptr);
        QCOMPARE(rtrCount(mark, enLogModeWarning, text), 1);
        // The warning must be the sole record: a refused write or read stops there and logs no
        // transfer as well.
        QCOMPARE(LogCapture::since(mark).size(), 1);
        mark = LogCapture::mark();
        QLuUniRtrInstanceHandler::RTC_READ_DPT_CALLBACK(pInstance, RIO_eDataPoint_t(dp));
        QCOMPARE(rtrCount(mark, enLogModeWarning, text), 1);
        QCOMPARE(LogCapture::since(mark).size(), 1);
    }

    // ---- random -------------------------------------------------------------------------
    void randomBelowLimit()
    {
        // A limit of 0 has no valid result below it and must give 0, without a division by zero.
        QCOMPARE(QLuUniRtrInstanceHandler::RTC_RANDOM(0), 0u);
        for (int i = 0; i < 200; ++i) {
            QCOMPARE(QLuUniRtrInstanceHandler::RTC_RANDOM(1), 0u);
            QVERIFY(QLuUniRtrInstanceHandler::RTC_RANDOM(30000) < 30000u);
        }
        // The whole range is reached, not only its start.
        u_int32_t ulMax = 0;
        for (int i = 0; i < 2000; ++i)
            ulMax = qMax(ulMax, QLuUniRtrInstanceHandler::RTC_RANDOM(30000));
        // With even spread, 2000 draws would all stay in the lower half with a chance of about 1
        // in 2 to the power of 2000, so this does not fail by bad luck.
        QVERIFY(ulMax > 15000u);
    }

    // ---- timers (need the controller's timers) ------------------------------------------
    void timerIdsAndFreeTimers()
    {
        QLuUniRtrModel* pModel = newModel();
        if (!boControllerTimersThere(pModel))
            QSKIP("the controller's timers are not there yet");
        RTC_Instance_t* pInst = pModel->pGetRtcInstance();
        // One id more than there are timers. An id of 0 asks for a new timer, any other restarts
        // the timer it names.
        u_int16_t ausId[15] = {};
        qint64 mark = LogCapture::mark();
        for (int i = 0; i < 14; ++i) {
            QVERIFY(
                QLuUniRtrInstanceHandler::RTC_START_TIMER(&ausId[i], 1000u + u_int32_t(i), &noTimerCallback, pInst));
            // The lowest free timer is taken first, so the ids run from 0x0010 to 0x001D. The log
            // writes them in decimal, 16 for the first.
            QCOMPARE(ausId[i], u_int16_t(0x0010 | i));
            QVERIFY(pModel->controller().pGetTimer(i)->isActive());
        }
        QCOMPARE(rtrCount(mark, enLogModeNormal, QStringLiteral("UniRtr start timer ID: 16, 1000 ms")), 1);
        mark = LogCapture::mark();
        QVERIFY(!QLuUniRtrInstanceHandler::RTC_START_TIMER(&ausId[14], 1000, &noTimerCallback, pInst));
        QCOMPARE(ausId[14], u_int16_t(0));
        QCOMPARE(rtrCount(mark, enLogModeError, QStringLiteral("no free timer")), 1);

        // Restart keeps the id and the timer; kill stops it and clears the id; a new start reuses it.
        u_int16_t usId = ausId[3];
        mark = LogCapture::mark();
        QVERIFY(QLuUniRtrInstanceHandler::RTC_START_TIMER(&usId, 5000, &noTimerCallback, pInst));
        QCOMPARE(usId, ausId[3]);
        QCOMPARE(rtrCount(mark, enLogModeNormal, QStringLiteral("UniRtr restart timer ID: 19, 5000 ms")), 1);
        QVERIFY(pModel->controller().pGetTimer(3)->msecsToExpiry() > 1000);
        QLuUniRtrInstanceHandler::RTC_KILL_TIMER(&usId);
        QCOMPARE(usId, u_int16_t(0));
        QVERIFY(!pModel->controller().pGetTimer(3)->isActive());
        // All the other timers are still running, so the one just killed is the sole candidate.
        QCOMPARE(pModel->controller().s8GetFreeTimer(), i8_t(3));
        QVERIFY(QLuUniRtrInstanceHandler::RTC_START_TIMER(&usId, 100, &noTimerCallback, pInst));
        QCOMPARE(usId, u_int16_t(0x0013));
        RTC_Stop(pInst);
    }

    void heartbeatOfMaximumPeriod()
    {
        // 65535 minutes do not fit a Qt timer's int: the period runs in parts, and the core
        // hears of it only once the whole period is over. No jitter at this length.
        QLuUniRtrModel* pModel = newModel();
        if (!boControllerTimersThere(pModel))
            QSKIP("the controller's timers are not there yet");
        RTC_Config_t& cfg = pModel->config();
        // Set before RTC_InitInstance and RTC_Start, so that the heartbeat already starts with the
        // long period.
        cfg.usHeartBeat = 65535;
        cfg.usTmrIValueUpdatePeriod = 65535; // the control cycle: as few expiries as possible on the way
        RTC_Instance_t* pInst = pModel->pGetRtcInstance();
        RTC_InitInstance(pInst, &cfg);
        s_qtWarnings.clear();
        // Installed around RTC_Start because Qt reports a bad timer interval as a warning. The
        // previous handler goes back before the first check, since a failing QVERIFY leaves the
        // function at once.
        const QtMessageHandler previous = qInstallMessageHandler(&collectWarnings);
        const qint64 i64Before = LuClock::currentMSecsSinceEpoch();
        RTC_Start(pInst);
        const qint64 i64After = LuClock::currentMSecsSinceEpoch();
        qInstallMessageHandler(previous);
        QVERIFY2(s_qtWarnings.isEmpty(), qPrintable(s_qtWarnings.join('\n')));
        const u_int16_t usId = pInst->ausTimerId[RTC_TIMER_HEART_BEAT];
        QVERIFY(usId != 0);
        // The low four bits of the id are the timer index.
        QVERIFY(pModel->controller().pGetTimer(usId & 0x0F)->isActive());
        // LL keeps the product out of int, whose limit of 2147483647 it exceeds.
        const qint64 i64Period = 65535LL * 60 * 1000;
        QCOMPARE(i64Period, 3932100000LL);
        // The wall clock moves on under the test clock's offset: the heartbeat is due between
        // i64Before and i64After plus the period, and the first look stays a second clear of it.
        QLuTimerHandler::pGetTimerHandler()->advanceClock(i64Before + i64Period - 1000
                                                          - LuClock::currentMSecsSinceEpoch());
        QCOMPARE(RTC_GetDataPointValue(pInst, RIO_HEART_BEAT).ucValue, u_int8_t(0));
        // Still active close to the end: each part that ran out must have started the next one.
        QVERIFY(pModel->controller().pGetTimer(usId & 0x0F)->isActive());
        // Goes to the latest moment at which the heartbeat can be due, counted from the clock
        // reading after the start.
        QLuTimerHandler::pGetTimerHandler()->advanceClock(i64After + i64Period - LuClock::currentMSecsSinceEpoch());
        QCOMPARE(RTC_GetDataPointValue(pInst, RIO_HEART_BEAT).ucValue, u_int8_t(1));
        RTC_Stop(pInst);
    }

    // ---- writes that reach the model (need its data points) -----------------------------
    void writeBySourceAndSendFlag()
    {
        QLuUniRtrModel* pModel = newModel(7);
        if (!pModel->ExistsDataPoint(RIO_ACTUAL_TEMP, false))
            QSKIP("the model's data points are not there yet");
        RTC_Instance_t* pInst = pModel->pGetRtcInstance();
        qint64 mark = LogCapture::mark();
        // A value whose source is KNX came from the bus. It is logged and dropped, even with the
        // send flag set, so it is not written a second time.
        QLuUniRtrInstanceHandler::RTC_WRITE_DPT_CALLBACK(pInst, RIO_ACTUAL_TEMP, raw(2150), RTC_SOURCE_KNX, true,
                                                         nullptr);
        QCOMPARE(rtrCount(mark, enLogModeNormal,
                          QStringLiteral("SenderId is KNX: ignore DPT from lib - Ch 7 Idx 6, val 21.5 Transmit true")),
                 1);
        // Has to be checked before the next write, which sets the same 21.5.
        QVERIFY(pModel->dDpt(RIO_ACTUAL_TEMP) != 21.5);
        mark = LogCapture::mark();
        QLuUniRtrInstanceHandler::RTC_WRITE_DPT_CALLBACK(pInst, RIO_ACTUAL_TEMP, raw(2150), RTC_SOURCE_CORE, true,
                                                         nullptr);
        QCOMPARE(
            rtrCount(mark, enLogModeNormal, QStringLiteral("write DPT from lib - Ch 7 Idx 6, val 21.5 Transmit true")),
            1);
        QCOMPARE(pModel->dDpt(RIO_ACTUAL_TEMP), 21.5);
        mark = LogCapture::mark();
        // Without the send flag the value still reaches the model, but as a local write with its
        // own log text. 0x7FFF arrives as the invalid marker.
        QLuUniRtrInstanceHandler::RTC_WRITE_DPT_CALLBACK(pInst, RIO_ACTUAL_TEMP, raw(0x7FFF), RTC_SOURCE_CORE, false,
                                                         nullptr);
        QCOMPARE(
            rtrCount(mark, enLogModeNormal,
                     QStringLiteral("write - LocalService - DPT from lib - Ch 7 Idx 6, val 670760.96 Transmit false")),
            1);
        QCOMPARE(pModel->dDpt(RIO_ACTUAL_TEMP), LuUniRtr::cKnxFloatInvalid);
        mark = LogCapture::mark();
        QLuUniRtrInstanceHandler::RTC_READ_DPT_CALLBACK(pInst, RIO_ACTUAL_TEMP);
        QCOMPARE(rtrCount(mark, enLogModeNormal, QStringLiteral("read request on bus - Ch 7 Idx 6")), 1);
    }
};

// Qt Test runs the slots in the order they are declared, with init and cleanup around each test
// and each data row.
QTEST_MAIN(TestUniRtrBinding)
#include "tst_unirtrbinding.moc"
