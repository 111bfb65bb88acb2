// The relative dimmer in a real model handler: its record, the switch telegram, the
// direction page with its dimming steps and view time-out, and the status from the bus.
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include "ipc/dpt/LuDPTRelDimm.h"
#include "mvc/dimm/LuDimmSwitchMVC.h"
#include "mvc/dimm/LuMediaVolumeView.h"
#include "mvc/dimm/LuRelDimmSubController.h"
#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/view/LuGenericFocusDlgView.h"
#include "util/LuSettings.h"

using namespace FnTest;

namespace {
enum : int { cChannel = 30 };
enum : GuiId_t { cGuiId = 701 };

// Builds the record with the model's own builder, so the tests feed in the layout that the model
// parses. The defaults hang the dimmer under the list; directOperation() passes the primary
// model's id and parent 0 instead. cfg2 sets the step codes: 4 gives 11 for brighter and 3 for
// darker.
QByteArray relRecord(u8_t cfg1, u8_t cfg2, GuiId_t guiId = cGuiId, GuiId_t parent = cListId)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray record;
    QLuBasicDimmSwitchModel::pBuildConfig(QLuBasicDimmSwitchModel::enKindRel, builder, &record, 0xC003, guiId, parent,
                                          0, 1, enPixNone, enPixNone, enPixNone, QStringLiteral("Flur"),
                                          QStringLiteral("On"), QStringLiteral("Off"), QStringLiteral("Dimmen"), cfg1,
                                          cfg2, 0);
    return record;
}

QLuTimer* viewBackTimer()
{
    return QLuTimerHandler::pGetTimerHandler()->pFindTimer(QStringLiteral("ViewBackTimer"));
}

// The interval the timer runs with, from its dump.
int interval(const QLuTimer* pTimer)
{
    // The dump text is the source here: "singleshot, 400 ms" gives 400. A text without that
    // pattern gives -1, which matches no expected interval.
    QString dump;
    pTimer->dump(dump, 4);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("singleshot, (\\d+) ms")).match(dump);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The dimming codes sent on the relative dimming object.
QList<int> codes(const QList<FakeControllayer::Sent>& writes)
{
    // Object 3 is the one that records() finds to be a DPT_RelDimm and that the tests confirm with
    // confirm(cChannel, 3); switch telegrams go out on object 2.
    return firstBytes(writes, 3);
}
}

// The tests share m_fx, which init() sets up and cleanup() tears down around every test function
// and data row. They read the controller's state as a number: 1 in the list, 2 on the direction
// page opened from the list, 3 on the page in direct operation. Telegrams collect until
// takeWrites() hands them over, so a check sees just those sent since the previous take.
class TstRelDimm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void records_data();
    void records();
    void stepCodes_data();
    void stepCodes();
    void switchInList();
    void disabledInList();
    void dialogFromList();
    void stepsWaitForConfirmation();
    void markStaysWhileTurning();
    void directionChangeClearsFirst();
    void viewTimeOutSetting_data();
    void viewTimeOutSetting();
    void directOperation();
    void statusFromBus();
    void volumeViewShowsDirection();

private:
    QLuRelDimmSwitchController* focused(const QByteArray& record);
    QLuRelDimmSwitchController* ctrl() const
    {
        return static_cast<QLuRelDimmSwitchController*>(m_fx.model(cChannel)->pGetController());
    }
    QLuRelDimmSubController* page() const
    {
        return qobject_cast<QLuRelDimmSubController*>(ctrl()->pGetActiveSubController());
    }
    void openPage();

    Fixture m_fx;
};

void TstRelDimm::initTestCase()
{
    m_fx.initTestCase();
}

void TstRelDimm::init()
{
    m_fx.setUp();
}

void TstRelDimm::cleanup()
{
    m_fx.tearDown();
    // The time-out is held in the controller's static configuration, which outlives the fixture.
    // The 400 is written to the settings first and then read in; otherwise the value left by
    // viewTimeOutSetting() would reach later tests, and markStaysWhileTurning() relies on 400 ms.
    pGetIniSettings()->setValue(QStringLiteral("RelDimmSubController/i32ViewTimeOut"), 400);
    QLuRelDimmSubController::readSettings();
}

QLuRelDimmSwitchController* TstRelDimm::focused(const QByteArray& record)
{
    return m_fx.focused(cChannel, record) ? ctrl() : nullptr;
}

void TstRelDimm::openPage()
{
    // The detent has to come before the release, because a release straight after focusing sends
    // the switch telegram instead, as in switchInList().
    m_fx.turnRight();
    m_fx.releaseKnob();
    QCOMPARE(ctrl()->iGetState(), 2);
    QVERIFY(page());
    m_fx.takeWrites();
}

void TstRelDimm::records_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("created");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("log");
    const QByteArray good = relRecord(3, 0);
    QTest::newRow("built") << good << true << "Flur" << QString();
    // Cut to the minimum size, the record has no room for texts: the largest offset is 28 - 28 =
    // 0, so SwitchOn at 12 is logged as too large and the title is empty, yet the model is
    // created. With one byte less it is refused.
    QByteArray bare = good.left(28);
    QTest::newRow("28 bytes") << bare << true << ""
                              << "WRONG CONFIG: Offset 'SwitchOn' (0x000c) groesser als Max (0x0000)";
    QTest::newRow("27 bytes") << good.left(27) << false << ""
                              << "act len: 27 but MinLen: 28";
    // The largest offset is the record size minus 28: the title at 0 is still inside.
    QByteArray last = good.left(30);
    // 30 - 28 = 2 bytes of text hold one 16-bit character, hence the title "F"; SwitchOn at 12 is
    // still beyond 2.
    QTest::newRow("offset at the limit") << last << true << "F"
                                         << "Offset 'SwitchOn' (0x000c) groesser als Max (0x0002)";
    QByteArray odd = good;
    // Byte 12 is the low byte of the SwitchOn offset: 0x000c becomes 0x000b, which is logged as
    // odd, while the title and the model are kept.
    odd[12] = char(0x0B);
    QTest::newRow("odd SwitchOn offset") << odd << true << "Flur"
                                         << "WRONG CONFIG: Offset 'SwitchOn' ungerade 000b";
}

void TstRelDimm::records()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, created);
    QFETCH(QString, title);
    QFETCH(QString, log);
    const qint64 mark = LogCapture::mark();
    m_fx.process(QGUIDataPointEvent(cChannel, 0, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG, record, 0));
    QLuBasicModel* pModel = m_fx.model(cChannel);
    QCOMPARE(pModel != nullptr, created);
    if (!log.isEmpty()) {
        bool boFound = false;
        for (const QLuBasicLogger& rec : LogCapture::since(mark))
            boFound = boFound || rec.text().contains(log);
        QVERIFY2(boFound, qPrintable(log));
    }
    if (!pModel)
        return;
    QVERIFY(qobject_cast<QLuRelDimmSwitchModel*>(pModel));
    QVariant v;
    QCOMPARE(pModel->value(100, v, cNoSelector, true).toString(), title);
    QCOMPARE(int(pModel->GetGuiId()), int(cGuiId));
    QVERIFY(qobject_cast<DPT_RelDimm*>(pModel->pGetDataPoint(3)));
    // Preset to another type than the expected one, so that the comparison holds only if
    // getDataPointType() has written it.
    DPTTyp_t type = eDPT_u8_t;
    QVERIFY(pModel->getDataPointType(4, type));
    QCOMPARE(int(type), int(eDPT_Scaling));
}

void TstRelDimm::stepCodes_data()
{
    QTest::addColumn<int>("cfg2");
    QTest::addColumn<int>("brighter");
    QTest::addColumn<int>("darker");
    // The brighter code is the darker one plus 8, the direction bit. The low three bits are the
    // step code, 1 + log2 of cfg2: 4 gives 1 + 2 = 3, so 11 and 3. 64 gives 7, the largest code
    // three bits can hold, and larger values stay there; 0 is treated as 1.
    QTest::newRow("0") << 0 << 9 << 1;
    QTest::newRow("1") << 1 << 9 << 1;
    QTest::newRow("4") << 4 << 11 << 3;
    QTest::newRow("64") << 64 << 15 << 7;
    QTest::newRow("128") << 128 << 15 << 7;
    QTest::newRow("255") << 255 << 15 << 7;
}

void TstRelDimm::stepCodes()
{
    QFETCH(int, cfg2);
    QFETCH(int, brighter);
    QFETCH(int, darker);
    m_fx.configure({{cChannel, relRecord(0, u8_t(cfg2))}});
    QLuBasicModel* pModel = m_fx.model(cChannel);
    QVERIFY(pModel);
    QVariant v;
    QCOMPARE(pModel->value(5110, v, cNoSelector, true).toInt(), brighter);
    QCOMPARE(pModel->value(5111, v, cNoSelector, true).toInt(), darker);
    // The first detent of each direction goes out as the code itself.
    m_fx.focus(pModel, true);
    openPage();
    m_fx.turnRight();
    QCOMPARE(codes(m_fx.takeWrites()), QList<int>{brighter});
}

void TstRelDimm::switchInList()
{
    QVERIFY(focused(relRecord(0, 4)));
    m_fx.releaseKnob();
    QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 2);
    QCOMPARE(writes.at(0).data, bytes({1}));
    // A switch telegram asks for no confirmation, so the second release below sends at once,
    // without a confirm() in between.
    QVERIFY(!boConfirmed(writes.at(0)));
    QCOMPARE(ctrl()->i16GetValue(), i16_t(1));
    m_fx.releaseKnob();
    QCOMPARE(m_fx.takeWrites().at(0).data, bytes({0}));
}

void TstRelDimm::disabledInList()
{
    // Mode 1: the enable object is obeyed and starts disabled; the releases in the list are taken.
    QVERIFY(focused(relRecord(1, 4)));
    m_fx.releaseKnob();
    m_fx.turnRight();
    m_fx.releaseKnob();
    QCOMPARE(ctrl()->iGetState(), 1);
    QVERIFY(!ctrl()->pGetActiveSubController());
    QVERIFY(m_fx.takeWrites().isEmpty());
    m_fx.busValue(cChannel, 1, bytes({1}));
    // No new turn is needed: the one made while disabled has already moved the selection, so this
    // release opens the page.
    m_fx.releaseKnob();
    QCOMPARE(ctrl()->iGetState(), 2);
}

void TstRelDimm::dialogFromList()
{
    QVERIFY(focused(relRecord(0, 4)));
    QLuBasicModel* pModel = m_fx.model(cChannel);
    m_fx.pHandler->m_shown.clear();
    openPage();
    QCOMPARE(m_fx.pHandler->m_shown.last(), int(enViewMediaVolume));
    QCOMPARE(int(ctrl()->enGetActiveView()), int(enViewMediaVolume));
    QVERIFY(ctrl()->boIsInSubState());
    QCOMPARE(m_fx.key(pModel, 15303).toBool(), true);
    QCOMPARE(m_fx.key(pModel, 15304).toString(), QStringLiteral("OK"));
    // Key 19033 tells the direction mark: 0 for none, 1 for minus, 2 for plus.
    QCOMPARE(m_fx.key(pModel, 19033).toInt(), 0);
    QCOMPARE(m_fx.key(pModel, 18042).toString(), QStringLiteral("Flur"));
    // On a page opened from the list the release only closes it; in direct operation the same
    // release switches, see directOperation().
    m_fx.releaseKnob();
    QCOMPARE(ctrl()->iGetState(), 1);
    QVERIFY(!ctrl()->pGetActiveSubController());
    QCOMPARE(m_fx.pHandler->m_shown.last(), int(enViewGenericFocus));
    QVERIFY(m_fx.takeWrites().isEmpty());
    // The menu key leaves the page the same way.
    openPage();
    m_fx.releaseMenu();
    QCOMPARE(ctrl()->iGetState(), 1);
    QVERIFY(m_fx.takeWrites().isEmpty());
}

void TstRelDimm::stepsWaitForConfirmation()
{
    QVERIFY(focused(relRecord(0, 4)));
    openPage();
    m_fx.turnRight();
    QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
    QCOMPARE(codes(writes), QList<int>{11});
    QVERIFY(boConfirmed(writes.at(0)));
    // The second detent waits for the first one's confirmation.
    m_fx.turnRight();
    QVERIFY(m_fx.takeWrites().isEmpty());
    // The page already stands at brighter while the second step is held back; the confirmation
    // then sends it.
    QCOMPARE(page()->u32GetState(), u32_t(QLuRelDimmSubController::enStateBrighter));
    m_fx.confirm(cChannel, 3);
    QCOMPARE(codes(m_fx.takeWrites()), QList<int>{11});
    m_fx.confirm(cChannel, 3);
    QVERIFY(m_fx.takeWrites().isEmpty());
    // Darker steps: the left detent only clears the plus mark, the next one sends.
    m_fx.turnLeft();
    QVERIFY(m_fx.takeWrites().isEmpty());
    m_fx.turnLeft();
    QCOMPARE(codes(m_fx.takeWrites()), QList<int>{3});
}

void TstRelDimm::markStaysWhileTurning()
{
    QVERIFY(focused(relRecord(0, 4)));
    QLuBasicModel* pModel = m_fx.model(cChannel);
    openPage();
    m_fx.turnRight(3);
    QCOMPARE(m_fx.key(pModel, 19033).toInt(), 2);
    QLuTimer* pTimer = viewBackTimer();
    QVERIFY(pTimer);
    QVERIFY(pTimer->isActive());
    QCOMPARE(interval(pTimer), 400);
    m_fx.takeWrites();
    // The knob rests: the mark goes without a telegram; the page stays open.
    QMetaObject::invokeMethod(pTimer, "emitTimeout");
    // The timer was fired by hand instead of waiting out its 400 ms; anything it posted must be
    // delivered before the mark is read.
    flushPostedEvents();
    QCOMPARE(m_fx.key(pModel, 19033).toInt(), 0);
    QVERIFY(!pTimer->isActive());
    QVERIFY(m_fx.takeWrites().isEmpty());
    QCOMPARE(ctrl()->iGetState(), 2);
    // The turn stop sends nothing either.
    m_fx.turnStop();
    QVERIFY(m_fx.takeWrites().isEmpty());
}

void TstRelDimm::directionChangeClearsFirst()
{
    QVERIFY(focused(relRecord(0, 4)));
    QLuBasicModel* pModel = m_fx.model(cChannel);
    openPage();
    m_fx.turnRight();
    // Without this confirmation, the empty result after the left detent could also mean a step
    // held back, not just a cleared mark.
    m_fx.confirm(cChannel, 3);
    m_fx.takeWrites();
    m_fx.turnLeft();
    QCOMPARE(m_fx.key(pModel, 19033).toInt(), 0);
    QVERIFY(!viewBackTimer()->isActive());
    QVERIFY(m_fx.takeWrites().isEmpty());
    m_fx.turnLeft();
    QCOMPARE(m_fx.key(pModel, 19033).toInt(), 1);
    QCOMPARE(codes(m_fx.takeWrites()), QList<int>{3});
    m_fx.confirm(cChannel, 3);
    m_fx.turnRight();
    QCOMPARE(m_fx.key(pModel, 19033).toInt(), 0);
    QVERIFY(m_fx.takeWrites().isEmpty());
}

void TstRelDimm::viewTimeOutSetting_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("expected");
    // Values of 0 and below fall back to 200 ms when the timer is started; config() and the
    // settings keep the raw number, so -5 stays -5 there while the timer runs with 200.
    QTest::newRow("0") << 0 << 200;
    QTest::newRow("-5") << -5 << 200;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("750") << 750 << 750;
}

void TstRelDimm::viewTimeOutSetting()
{
    QFETCH(int, setting);
    QFETCH(int, expected);
    pGetIniSettings()->setValue(QStringLiteral("RelDimmSubController/i32ViewTimeOut"), setting);
    QLuRelDimmSubController::readSettings();
    QCOMPARE(QLuRelDimmSubController::config().i32ViewTimeOut, setting);
    // Written straight back, without a comment key.
    QCOMPARE(pGetIniSettings()->value(QStringLiteral("RelDimmSubController/i32ViewTimeOut")).toInt(), setting);
    QVERIFY(!pGetIniSettings()->contains(QStringLiteral("RelDimmSubController/i32ViewTimeOut-comment")));
    QVERIFY(focused(relRecord(0, 4)));
    openPage();
    m_fx.turnLeft();
    QCOMPARE(interval(viewBackTimer()), expected);
}

void TstRelDimm::directOperation()
{
    // A model that carries the handler's primary id and has no parent works in direct operation:
    // focusing it leads straight to the page, state 3, without a list before it.
    QVariant primary;
    m_fx.pHandler->value(enSysKeyPrimaryModelGuiId, primary, cNoSelector);
    m_fx.configure({{cChannel, relRecord(0, 4, GuiId_t(primary.toUInt()), 0)}});
    QLuBasicModel* pModel = m_fx.model(cChannel);
    QVERIFY(pModel);
    QVERIFY(ctrl()->pGetSubController(3, false));
    QVERIFY(!ctrl()->pGetSubController(2, false));
    m_fx.focus(pModel, true);
    QCOMPARE(ctrl()->iGetState(), 3);
    QVERIFY(page());
    QCOMPARE(m_fx.key(pModel, 15304).toString(), QStringLiteral("Einschalten"));
    m_fx.turnRight();
    QCOMPARE(codes(m_fx.takeWrites()), QList<int>{11});
    // The release switches: on, as the last reported brightness was 0.
    m_fx.releaseKnob();
    QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 2);
    QCOMPARE(writes.at(0).data, bytes({1}));
    QCOMPARE(ctrl()->iGetState(), 3);
    QVERIFY(page());
    QCOMPARE(m_fx.key(pModel, 19033).toInt(), 0);
    // A reported brightness above 0 turns both the label and the next release's telegram to off.
    m_fx.busValue(cChannel, 4, bytes({200}));
    QCOMPARE(m_fx.key(pModel, 15304).toString(), QStringLiteral("Ausschalten"));
    m_fx.releaseKnob();
    QCOMPARE(m_fx.takeWrites().at(0).data, bytes({0}));
}

void TstRelDimm::statusFromBus()
{
    QVERIFY(focused(relRecord(8, 4)));
    QLuBasicModel* pModel = m_fx.model(cChannel);
    // On with a brightness of 0 counts as 1 and is shown as 1%, although 1 / 255 is only about
    // 0.4%.
    m_fx.busValue(cChannel, 4, bytes({0}));
    m_fx.busValue(cChannel, 2, bytes({1}));
    QCOMPARE(m_fx.key(pModel, 5112).toInt(), 1);
    QCOMPARE(m_fx.key(pModel, 18022).toString(), QStringLiteral("1%"));
    m_fx.busValue(cChannel, 4, bytes({128}));
    QCOMPARE(m_fx.key(pModel, 5112).toInt(), 128);
    QCOMPARE(m_fx.key(pModel, 18022).toString(), QStringLiteral("50%"));
    QCOMPARE(m_fx.key(pModel, 18060).toString(), QStringLiteral("Ausschalten"));
    // Off wins over the last reported brightness of 128.
    m_fx.busValue(cChannel, 2, bytes({0}));
    QCOMPARE(m_fx.key(pModel, 5112).toInt(), 0);
    QCOMPARE(m_fx.key(pModel, 18060).toString(), QStringLiteral("Einschalten"));
    QVERIFY(m_fx.takeWrites().isEmpty());
}

void TstRelDimm::volumeViewShowsDirection()
{
    QLuGenericFocusDlgView focusView(nullptr, enViewGenericFocus);
    QLuMediaVolumeView volume(nullptr);
    focusView.resize(320, 200);
    volume.resize(320, 200);
    // The views are registered before the focus moves, so that the handler can link each to the
    // controller when it is shown.
    m_fx.pHandler->m_views.insert(enViewGenericFocus, &focusView);
    m_fx.pHandler->m_views.insert(enViewMediaVolume, &volume);
    QVERIFY(focused(relRecord(0, 4)));
    openPage();
    QCOMPARE(volume.pGetController(), ctrl());
    qint64 mark = LogCapture::mark();
    renderView(volume, QStringLiteral("reldimm_idle"));
    QHash<QString, sDrawnPix_t> pix = drawnPixmaps(mark);
    QVERIFY(pix.contains(QStringLiteral("RelUpDown")));
    QVERIFY(!pix.contains(QStringLiteral("Plus")) && !pix.contains(QStringLiteral("Minus")));
    QVERIFY(paintRecord(mark).contains(QStringLiteral("Txt=Fct:")));
    QVERIFY(paintRecord(mark).contains(QStringLiteral("'OK'")));

    m_fx.turnRight();
    mark = LogCapture::mark();
    renderView(volume, QStringLiteral("reldimm_plus"));
    pix = drawnPixmaps(mark);
    QVERIFY(pix.contains(QStringLiteral("Plus")));
    const sDrawnPix_t slider = pix.value(QStringLiteral("RelUpDown"));
    const sDrawnPix_t plus = pix.value(QStringLiteral("Plus"));
    // Compares centres: the plus lies 100 pixels to the right of the slider. A slider 40 wide at x
    // 100 has its centre at 120, so a plus 20 wide would have to start at 210.
    QCOMPARE(plus.pt.x() + plus.size.width() / 2, slider.pt.x() + slider.size.width() / 2 + 100);

    m_fx.confirm(cChannel, 3);
    // Two detents, as the first only clears the plus and the second sets the minus.
    m_fx.turnLeft(2);
    mark = LogCapture::mark();
    renderView(volume, QStringLiteral("reldimm_minus"));
    pix = drawnPixmaps(mark);
    QVERIFY(pix.contains(QStringLiteral("Minus")));
    QVERIFY(!pix.contains(QStringLiteral("Plus")));

    m_fx.releaseKnob();
    QCOMPARE(focusView.pGetController(), ctrl());
    // The views are locals of this test and cleanup() runs after they are gone, so the handler's
    // pointers to them are removed here.
    m_fx.pHandler->m_views.clear();
    m_fx.focus(m_fx.pList, false);
}

QTEST_MAIN(TstRelDimm)
#include "tst_reldimm.moc"
