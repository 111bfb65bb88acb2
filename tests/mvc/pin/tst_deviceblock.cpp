// The cleaning lock's entry on a real model handler: its place in the standard configuration,
// what its focus dialog shows, and the cleaning message it puts up for the cleaning time.
// With TAVERO_VIEW_PNG_DIR set the entry and the message are drawn into that folder.

#include <QtTest>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/dimm/tst_fnviews.h"
#include "mvc/msg/LuMessageMVC.h"
#include "mvc/msg/LuMessageView.h"
#include "mvc/pin/LuDeviceBlockMVC.h"
#include "mvc/pin/PinRecord.h"
#include "mvc/view/LuGenericFocusDlgView.h"
#include "qtx/LuTimerDateTime.h"
#include "support/PanelAreas.h"
#include "util/LuClock.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
using namespace PinTest;
}

class tst_DeviceBlock : public QObject
{
    Q_OBJECT

    FnTest::Fixture f;

    QLuDeviceBlockModel* deviceBlock() const
    {
        return qobject_cast<QLuDeviceBlockModel*>(
            f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelDeviceBlock));
    }
    QLuBasicModel* focused() const { return f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused); }
    QLuMessageModel* focusedMessage() const { return qobject_cast<QLuMessageModel*>(focused()); }

private slots:
    void initTestCase() { f.initTestCase(); }
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    // Position 0 of the list "Gerätesperre" at position 2 of the system menu.
    void placeInTheStandardConfiguration()
    {
        QLuDeviceBlockModel* pBlock = deviceBlock();
        QVERIFY(pBlock);
        QCOMPARE(int(pBlock->GetFunctionCode()), 0xFFF4);
        QCOMPARE(int(pBlock->GetGuiPos()), 0);
        QCOMPARE(pBlock->enGetModelKind(), QLuBasicModel::enModelKindZoomedListElement);
        QLuBasicModel* pList = pBlock->pGetParentModel();
        QVERIFY(pList);
        QCOMPARE(int(pList->GetGuiPos()), 2);
        QCOMPARE(pList->pGetParentModel(), f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelSystemMenu));
        QCOMPARE(f.pHandler->iCountModelsByFunctionCode(0xFFF4), 1);
    }

    void focusDialogKeys()
    {
        QLuDeviceBlockModel* pBlock = deviceBlock();
        QCOMPARE(pBlock->pGetController()->enGetView(), enViewGenericFocus);
        QCOMPARE(f.key(pBlock, enKeyTitle).toString(), QStringLiteral("Putzsperre"));
        QCOMPARE(f.key(pBlock, enKeyFocusTitle).toString(), QStringLiteral("Putzsperre"));
        QCOMPARE(f.key(pBlock, enKeyFunctionText).toString(), QStringLiteral("Aktivieren Putzsperre"));
        QCOMPARE(f.key(pBlock, enKeyIconId, 0).toInt(), int(enPixFocusCleaningLock));
        QCOMPARE(f.key(pBlock, enKeyIconCount).toInt(), 1);
        QCOMPARE(QLuDeviceBlockController::config().u16PixmapId, u16_t(5079));

        // The entry's view over the list's free row.
        QLuGenericFocusDlgView view(nullptr, enViewGenericFocus);
        QHash<QString, sDrawnPix_t> pix;
        FnTest::drawPage(view, pBlock->pGetController(), QStringLiteral("pin-cleaning-lock-entry"),
                         panelArea(enPanelArea_t::List2NoScroll), &pix);
        QVERIFY(!pix.isEmpty());
    }

    // The knob held for the press time of the record (2 s) puts up the cleaning message; the
    // press is timed on the program's clock, which the test moves while the knob is held.
    void longPressOnTheProgramClock_data()
    {
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<bool>("boCleaning");
        QTest::newRow("short") << 1500 << false;
        QTest::newRow("press time") << 2000 << true;
    }
    void longPressOnTheProgramClock()
    {
        QFETCH(int, heldMs);
        f.configure({{cChannel, record(2963, 3, 2, 0x01)}});
        // The loading message leaves after its minimum display time.
        QLuTimerHandler::pGetTimerHandler()->advanceClock(3000);
        flushPostedEvents();
        QCOMPARE(f.pHandler->enGetDisplayState(), QLuModelHandler::enDisplayStateNormal);
        const qint64 m = LogCapture::mark();
        f.process(QLuGuiOperationPressKnobEvent());
        QLuTimerHandler::pGetTimerHandler()->advanceClock(heldMs);
        f.process(QLuGuiOperationReleaseKnobEvent(heldMs));
        flushPostedEvents();
        QTEST(focusedMessage() != nullptr, "boCleaning");
        QTEST(LogCapture::count(m, enLogItemModelHandler, enLogModeNormal,
                                QStringLiteral("Trace: long_press[ knob_key ]: Jumping to cleaning message"))
                  == 1,
              "boCleaning");
    }

    // A release on the entry puts up the cleaning message; the knob's events go to it for the
    // cleaning time, then the focus leaves it.
    void cleaningMessageForTheCleaningTime()
    {
        f.configure({{cChannel, record(2963, 3)}});
        QLuDeviceBlockModel* pBlock = deviceBlock();
        f.focus(pBlock, true);
        const qint64 m = LogCapture::mark();
        const qint64 t0 = LuClock::currentMSecsSinceEpoch();
        f.releaseKnob();
        const qint64 t1 = LuClock::currentMSecsSinceEpoch();
        QLuMessageModel* pMessage = focusedMessage();
        QVERIFY(pMessage);
        QCOMPARE(pMessage->pGetMessageDefModel(), f.pHandler->pGetMessageDefModel(QLuMsg::enMsgTypeClean));
        QCOMPARE(LogCapture::count(m, enLogItemController, enLogModeNormal,
                                   QStringLiteral("Trace: Jumping to cleaning message")),
                 1);
        QCOMPARE(f.pHandler->enGetDisplayState(), QLuModelHandler::enDisplayStateMessage);
        // The message's time runs the cleaning time of the record from the release on.
        const QLuTimer* pTimer = QLuTimerHandler::pGetTimerHandler()->pFindTimer(
            QStringLiteral("MinDisplayTimeTimer_%1").arg(pMessage->GetGuiId()));
        QVERIFY(pTimer);
        QVERIFY(pTimer->isActive());
        const qint64 expiry = pTimer->expiry().toMSecsSinceEpoch();
        QVERIFY2(expiry >= t0 + 3000 && expiry <= t1 + 3000,
                 qPrintable(QStringLiteral("%1 not in [%2, %3]").arg(expiry - t0).arg(3000).arg(t1 - t0 + 3000)));

        // The message view stands in the message area below the status line.
        QLuMessageView view(nullptr);
        FnTest::drawPage(view, pMessage->pGetController(), QStringLiteral("pin-cleaning-message"),
                         panelArea(enPanelArea_t::Message));

        // A second release and turns stay with the message: no second one.
        QLuTimerHandler::pGetTimerHandler()->advanceClock(expiry - LuClock::currentMSecsSinceEpoch() - 1000);
        f.releaseKnob();
        f.turnRight();
        QCOMPARE(focused(), pMessage);
        QCOMPARE(pMessage->pGetMessageDefModel()->messages().size(), 1);
        QLuTimerHandler::pGetTimerHandler()->advanceClock(expiry - LuClock::currentMSecsSinceEpoch() + 1);
        flushPostedEvents();
        QVERIFY(focused() != pMessage);
        QVERIFY(f.pHandler->pGetMessageDefModel(QLuMsg::enMsgTypeClean)->messages().isEmpty());
        QVERIFY(LogCapture::countStartingWith(m, enLogItemModelHandler, enLogModeNormal,
                                              QStringLiteral("deactivating cleaning message"))
                > 0);
    }
};

QTEST_MAIN(tst_DeviceBlock)
#include "tst_deviceblock.moc"
