// The switch and absolute dimmer in a real model handler: records, keys, the knob's
// switch and brightness telegrams, values from the bus and the views they show.
#include <QtTest>

#include "mvc/dimm/LuDimmSwitchMVC.h"
#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/view/LuDimmDlgView.h"
#include "mvc/view/LuGenericFocusDlgView.h"
#include "util/LuSettings.h"

using namespace FnTest;

namespace {
// The 28 byte row of records_data() spells this channel out in its expected log text, so both must
// change together.
enum : int { cChannel = 20 };
enum : GuiId_t { cGuiId = 601 };

// Builds one valid record as the base of the tests. cfg1 carries the enable mode in its low three
// bits, the percent display in bit 3 and the status icon in bit 4; incType and the top three bits
// of cfg2 set the step size. For example, cfg1 = 8 | 16 asks for percent and status icon with mode
// 0.
QByteArray absRecord(u8_t cfg1, u8_t cfg2, u8_t incType, GuiId_t guiId = cGuiId, GuiId_t parent = cListId,
                     const QString& title = QStringLiteral("Decke"))
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray record;
    QLuAbsDimmSwitchModel::pBuildConfig(builder, &record, 0xC007, guiId, parent, 0, 1, enPixNone, enPixNone, enPixNone,
                                        title, QStringLiteral("On"), QStringLiteral("Off"), QStringLiteral("Dimmen"),
                                        cfg1, cfg2, incType);
    return record;
}
}

// Each test gets a fresh handler and fake control layer from init(), configures a dimmer and plays
// knob events and bus telegrams against its controller. Results are read from the controller's
// keys, the writes collected in the fake layer and the log. The controller's states run through
// the tests: 0 is the switch function, 1 the dimming function, 2 the dialog opened from it and 3
// the direct operation of a top-level dimmer. Data point 1 is the enable object, 2 the switch and
// 3 the brightness.
class TstAbsDimm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void records_data();
    void records();
    void stepSize_data();
    void stepSize();
    void modelKeys_data();
    void modelKeys();
    void steps_data();
    void steps();
    void switchToggle();
    void enableObjectInList();
    void busValues();
    void percent_data();
    void percent();
    void enteredFromEitherSide();
    void dialogAndBack();
    void brightnessConfirmed();
    void directOperation();
    void viewsShowBusValues();

private:
    // The dimmer of the record at cChannel, with the focus, entered from the previous entry.
    QLuBasicDimmSwitchController* focused(const QByteArray& record);
    // Call this after the record has been accepted: it relies on a model at cChannel whose
    // controller is a QLuBasicDimmSwitchController, and checks neither.
    QLuBasicDimmSwitchController* ctrl() const
    {
        return static_cast<QLuBasicDimmSwitchController*>(m_fx.model(cChannel)->pGetController());
    }
    void openDialog();

    Fixture m_fx;
};

void TstAbsDimm::initTestCase()
{
    m_fx.initTestCase();
}

void TstAbsDimm::init()
{
    m_fx.setUp();
}

void TstAbsDimm::cleanup()
{
    m_fx.tearDown();
}

QLuBasicDimmSwitchController* TstAbsDimm::focused(const QByteArray& record)
{
    return m_fx.focused(cChannel, record) ? ctrl() : nullptr;
}

void TstAbsDimm::openDialog()
{
    m_fx.turnRight();
    m_fx.releaseKnob();
    QCOMPARE(ctrl()->iGetState(), 2);
}

void TstAbsDimm::records_data()
{
    // The rows patch single bytes of a good record. A guiId of 0 marks a row that makes no
    // absolute dimmer; an empty log means that the log is not checked.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("created");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("guiId");
    QTest::addColumn<QString>("log");

    const QByteArray good = absRecord(3, 0, 16);
    QTest::newRow("built") << good << true << "Decke" << int(cGuiId) << QString();
    // The fixed part and the device block alone: 29 bytes, every text absent.
    QByteArray bare = good.left(29);
    // Bytes 9 to 16 are the four text offsets, two bytes each. With the texts cut off they must
    // read 0xFFFF, which marks a text as absent.
    for (int i = 9; i < 17; ++i)
        bare[i] = char(0xFF);
    QTest::newRow("29 bytes") << bare << true << "" << int(cGuiId) << QString();
    // One byte below the minimum length, so no model is made at all.
    QTest::newRow("28 bytes") << good.left(28) << false << "" << 0 << "Channel: 20, act len: 28 but MinLen: 29";
    QByteArray odd = good;
    // Offsets are stored high byte first: byte 10 is the low byte of the title's offset, which
    // becomes 0x0001. A bad offset costs the title but not the model.
    odd[10] = char(1);
    QTest::newRow("odd offset") << odd << true << "" << int(cGuiId) << "WRONG CONFIG: Offset 'Title' ungerade 0001";
    QByteArray far = good;
    // The high byte of the same offset, which turns 0x0000 into 0x1000, far beyond the end of the
    // record.
    far[9] = char(0x10);
    QTest::newRow("offset too large") << far << true << "" << int(cGuiId)
                                      << "WRONG CONFIG: Offset 'Title' (0x1000) groesser als Max";
    QByteArray colour = good;
    // A wrong colour scheme is reported, yet the model is made and keeps its title.
    colour[2] = char(5);
    QTest::newRow("colour scheme 5") << colour << true << "Decke" << int(cGuiId)
                                     << "WRONG CONFIG: ungueltiger Wert (5) fuer Color Schema";
    QByteArray appId = good;
    // The low byte of the application id, turning 0xC007 into 0xC003.
    appId[1] = char(0x03);
    // Created by the relative creator: the application id picks the class.
    QTest::newRow("relative id") << appId << true << "" << 0 << QString();
    // Two more device block bytes move the texts back by two.
    QByteArray wide = good;
    // The size byte and the inserted bytes belong together: texts are found relative to the end of
    // the device block, so the title still reads correctly.
    wide[21] = char(7);
    wide.insert(27, QByteArray(2, '\0'));
    QTest::newRow("DevCfgSize 7") << wide << true << "Decke" << int(cGuiId) << QString();
    QByteArray small = good;
    // One below the required size of 5. Unlike a bad offset, this rejects the whole record.
    small[21] = char(4);
    QTest::newRow("DevCfgSize 4") << small << true << "" << 0
                                  << "WRONG CONFIG: Wert DevCfgSize sollte groesser gleich 5 sein, ist aber 4";
}

void TstAbsDimm::records()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, created);
    QFETCH(QString, title);
    QFETCH(int, guiId);
    QFETCH(QString, log);
    const qint64 mark = LogCapture::mark();
    // The record goes in without the Run event that configure() would add, so the model is seen as
    // its creation left it.
    for (const auto& r : QList<QPair<int, QByteArray>>{{cChannel, record}})
        m_fx.process(QGUIDataPointEvent(u8_t(r.first), 0, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG, r.second, 0));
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
    // Rows with guiId 0 that made no model have already returned, which leaves the relative dimmer
    // for the other branch.
    if (guiId != 0) {
        QVERIFY(qobject_cast<QLuAbsDimmSwitchModel*>(pModel));
        QCOMPARE(int(pModel->GetGuiId()), guiId);
        QCOMPARE(int(pModel->GetParentGuiId()), int(cListId));
        QVariant v;
        QCOMPARE(pModel->value(150, v, cNoSelector, true).toString(), title);
    } else if (record.at(1) == char(0x03)) {
        QVERIFY(qobject_cast<QLuRelDimmSwitchModel*>(pModel));
    }
}

void TstAbsDimm::stepSize_data()
{
    // The code is cfg2 >> 5, so 96 is code 3 and 224 is code 7. The expected sizes fit 256 divided
    // by a step count: incType / 4 for code 0, incType for code 3 and twice incType for code 7.
    // Thus incType 16 gives 4 steps of 64 with code 0 and 16 steps of 16 with code 3, and 256 / 10
    // is rounded up to 26.
    QTest::addColumn<int>("cfg2");
    QTest::addColumn<int>("incType");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("configError");
    QTest::newRow("code 3, inc 16") << 96 << 16 << 16 << false;
    QTest::newRow("code 0, inc 16") << 0 << 16 << 64 << false;
    QTest::newRow("code 3, inc 10") << 96 << 10 << 26 << false;
    // 256 steps: one brightness unit per detent, not a step count cut to 0.
    QTest::newRow("code 7, inc 128") << 224 << 128 << 1 << false;
    // No step at all: one step of the whole range, and the record is reported.
    QTest::newRow("inc 0") << 96 << 0 << 256 << true;
    // 3 / 4 is cut to 0 steps, which is handled and reported like incType 0. The next row, 4 / 4,
    // is a real single step: the same size, but no error.
    QTest::newRow("code 0, inc 3") << 0 << 3 << 256 << true;
    QTest::newRow("code 0, inc 4") << 0 << 4 << 256 << false;
}

void TstAbsDimm::stepSize()
{
    QFETCH(int, cfg2);
    QFETCH(int, incType);
    QFETCH(int, size);
    QFETCH(bool, configError);
    const qint64 mark = LogCapture::mark();
    m_fx.configure({{cChannel, absRecord(0, u8_t(cfg2), u8_t(incType))}});
    QLuBasicModel* pModel = m_fx.model(cChannel);
    QVERIFY(pModel);
    QVariant v;
    QCOMPARE(pModel->value(5107, v, cNoSelector, true).toInt(), size);
    QCOMPARE(pModel->value(5108, v, cNoSelector, true).toInt(), incType);
    QCOMPARE(pModel->value(5109, v, cNoSelector, true).toInt(), cfg2 >> 5);
    // The exact count matters in both directions: one report for a record without steps, none for
    // a valid one.
    QCOMPARE(
        LogCapture::countStartingWith(mark, enLogItemConfig, enLogModeError, QStringLiteral("CONFIG_ERROR: IncType")),
        configError ? 1 : 0);
}

void TstAbsDimm::modelKeys_data()
{
    // 29 is 16 + 8 + 5: status icon, percent and mode 5. 9 is 8 + 1: percent and mode 1. Mode 0
    // does not obey the enable object, so that row is enabled without bit 2.
    QTest::addColumn<int>("cfg1");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("percent");
    QTest::addColumn<bool>("statusIcon");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("29") << 29 << 5 << true << true << true;
    QTest::newRow("3") << 3 << 3 << false << false << false;
    QTest::newRow("9") << 9 << 1 << true << false << false;
    QTest::newRow("23") << 23 << 7 << false << true << true;
    QTest::newRow("0") << 0 << 0 << false << false << true;
}

void TstAbsDimm::modelKeys()
{
    QFETCH(int, cfg1);
    QFETCH(int, mode);
    QFETCH(bool, percent);
    QFETCH(bool, statusIcon);
    QFETCH(bool, enabled);
    QByteArray record;
    QLuConfigBuilder builder(0, 0, 5);
    QLuAbsDimmSwitchModel::pBuildConfig(builder, &record, 0xC007, cGuiId, cListId, 0, 1, enPix_t(5049), enPix_t(5020),
                                        enPix_t(15005), QStringLiteral("Decke"), QStringLiteral("On"),
                                        QStringLiteral("Off"), QStringLiteral("Dimmen"), u8_t(cfg1), 0, 16);
    m_fx.configure({{cChannel, record}});
    QLuBasicModel* pModel = m_fx.model(cChannel);
    QVERIFY(pModel);
    QCOMPARE(int(pModel->u8GetFreigabeMode()), mode);
    QCOMPARE(int(pModel->u8GetColorScheme()), 1);
    QVariant v;
    QCOMPARE(pModel->value(250, v, cNoSelector, true).toBool(), percent);
    QCOMPARE(pModel->value(251, v, cNoSelector, true).toBool(), statusIcon);
    QCOMPARE(pModel->value(5104, v, cNoSelector, true).toInt(), 5049);
    QCOMPARE(pModel->value(5105, v, cNoSelector, true).toInt(), 5020);
    QCOMPARE(pModel->value(5106, v, cNoSelector, true).toInt(), 15005);
    // The record holds On and Off, but the model gives out the German action texts, so these keys
    // do not return the raw record text.
    QCOMPARE(pModel->value(5101, v, cNoSelector, true).toString(), QStringLiteral("Einschalten"));
    QCOMPARE(pModel->value(5102, v, cNoSelector, true).toString(), QStringLiteral("Ausschalten"));
    QCOMPARE(pModel->value(5103, v, cNoSelector, true).toString(), QStringLiteral("Dimmen"));
    // The icon number is in the record in every row; the controller gives it out just when the
    // status icon bit is set.
    QCOMPARE(m_fx.key(pModel, 18020).toInt(), statusIcon ? 15005 : 0);
    QCOMPARE(m_fx.key(pModel, 18022).toString(), percent ? QStringLiteral("0%") : QString());
    // An obeyed enable object starts enabled only with bit 2.
    QCOMPARE(m_fx.key(pModel, 121).toBool(), enabled);
}

void TstAbsDimm::steps_data()
{
    QTest::addColumn<int>("cfg2");
    QTest::addColumn<int>("incType");
    QTest::addColumn<QList<int>>("up");
    QTest::addColumn<QList<int>>("down");
    QList<int> up16;
    QList<int> down16;
    // Fifteen full steps lead to 240, and the sixteenth would be 256, so it ends at 255. Downwards
    // fifteen steps lead from 255 to 15, and the last one stops at 0 instead of -1.
    for (int i = 1; i <= 15; ++i)
        up16 << 16 * i;
    up16 << 255;
    for (int i = 1; i <= 15; ++i)
        down16 << 255 - 16 * i;
    down16 << 0;
    QTest::newRow("inc 16, code 3") << 96 << 16 << up16 << down16;
    QTest::newRow("inc 16, code 0") << 0 << 16 << QList<int>{64, 128, 192, 255} << QList<int>{191, 127, 63, 0};
    // Steps of 26 alone would not share the range evenly, so the lower part uses 26 and the upper
    // part 25: 6 * 26 + 4 * 25 = 256. Upwards 156 is followed by 181, and 231 + 25 is cut to 255.
    // Downwards 180 is followed by 154, and 24 - 26 is cut to 0. Both ways take ten detents.
    QTest::newRow("inc 10, code 3") << 96 << 10 << QList<int>{26, 52, 78, 104, 130, 156, 181, 206, 231, 255}
                                    << QList<int>{230, 205, 180, 154, 128, 102, 76, 50, 24, 0};
    QTest::newRow("no steps configured") << 96 << 0 << QList<int>{255} << QList<int>{0};
    // Stops far below 255, so steps() leaves out its check at the upper end and turns back from 3.
    QTest::newRow("code 7, inc 128") << 224 << 128 << QList<int>{1, 2, 3} << QList<int>{2, 1, 0};
}

void TstAbsDimm::steps()
{
    QFETCH(int, cfg2);
    QFETCH(int, incType);
    QFETCH(QList<int>, up);
    QFETCH(QList<int>, down);
    QVERIFY(focused(absRecord(0, u8_t(cfg2), u8_t(incType))));
    openDialog();
    // Drops whatever was sent on the way into the dialog, so that the list below holds the detents
    // alone.
    m_fx.takeWrites();
    m_fx.turnRight(int(up.size()));
    QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
    // One write per detent is expected, even though the turns are processed in one go.
    QCOMPARE(firstBytes(writes, 3), up);
    for (const FakeControllayer::Sent& s : std::as_const(writes)) {
        QCOMPARE(s.channel, int(cChannel));
        // Detents go out unconfirmed; brightnessConfirmed() shows the confirmed write that follows
        // when the knob stops.
        QVERIFY(!boConfirmed(s));
    }
    if (up.last() == 255) {
        // Beyond the end the value stays at full brightness.
        m_fx.turnRight();
        QCOMPARE(ctrl()->i16GetValue(), i16_t(255));
        m_fx.takeWrites();
    }
    // Starts from where the upward turns ended, so the down list of a row depends on the last
    // value of its up list.
    m_fx.turnLeft(int(down.size()));
    QCOMPARE(firstBytes(m_fx.takeWrites(), 3), down);
    QCOMPARE(ctrl()->i16GetValue(), i16_t(0));
}

void TstAbsDimm::switchToggle()
{
    QVERIFY(focused(absRecord(0, 96, 16)));
    QCOMPARE(ctrl()->iGetState(), 0);
    // The text names what a press would do, not the present state: an unlit dimmer offers
    // Einschalten.
    QCOMPARE(m_fx.key(m_fx.model(cChannel), 18060).toString(), QStringLiteral("Einschalten"));
    m_fx.releaseKnob();
    QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 2);
    QCOMPARE(writes.at(0).data, bytes({0x01}));
    QVERIFY(!boConfirmed(writes.at(0)));
    // Switching on does not tell how bright the lamp is, so the value becomes 1, the smallest that
    // counts as on, and not 255.
    QCOMPARE(ctrl()->i16GetValue(), i16_t(1));
    QCOMPARE(m_fx.key(m_fx.model(cChannel), 18060).toString(), QStringLiteral("Ausschalten"));
    m_fx.releaseKnob();
    writes = m_fx.takeWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).data, bytes({0x00}));
    QCOMPARE(ctrl()->i16GetValue(), i16_t(0));
}

void TstAbsDimm::enableObjectInList()
{
    // Mode 1: the enable object is obeyed and starts disabled.
    QVERIFY(focused(absRecord(1, 96, 16)));
    m_fx.releaseKnob();
    // A disabled dimmer shows the lock and swallows the press without a telegram.
    QVERIFY(m_fx.takeWrites().isEmpty());
    QCOMPARE(m_fx.key(m_fx.model(cChannel), 18040).toInt(), int(enPixListLock));
    m_fx.turnRight();
    m_fx.releaseKnob();
    // The lock blocks the action but not the way between the functions: the turn reached the
    // dimming function, and the release did not open the dialog.
    QCOMPARE(ctrl()->iGetState(), 1);
    // Enabled from the bus: the release opens the dialog, there the turns dim.
    m_fx.busValue(cChannel, 1, bytes({0x01}));
    QCOMPARE(m_fx.key(m_fx.model(cChannel), 18040).toInt(), 0);
    m_fx.releaseKnob();
    QCOMPARE(ctrl()->iGetState(), 2);
    m_fx.turnRight();
    QCOMPARE(firstBytes(m_fx.takeWrites(), 3), QList<int>{16});
}

void TstAbsDimm::busValues()
{
    // Percent and status icon are on, and mode 0 keeps the enable object out of the test.
    QVERIFY(focused(absRecord(8 | 16, 96, 16)));
    QLuBasicModel* pModel = m_fx.model(cChannel);
    m_fx.busValue(cChannel, 3, bytes({180}));
    QCOMPARE(ctrl()->i16GetValue(), i16_t(180));
    m_fx.busValue(cChannel, 2, bytes({0x01}));
    // An on telegram for a dimmer that is already lit must not overwrite the known brightness with
    // 1.
    QCOMPARE(ctrl()->i16GetValue(), i16_t(180));
    QCOMPARE(m_fx.key(pModel, 18060).toString(), QStringLiteral("Ausschalten"));
    QCOMPARE(m_fx.key(pModel, 18021).toInt(), int(enPixAttributValueMid));
    m_fx.busValue(cChannel, 2, bytes({0x00}));
    QCOMPARE(ctrl()->i16GetValue(), i16_t(0));
    QCOMPARE(m_fx.key(pModel, 18021).toInt(), int(enPixAttributValueMin));
    QCOMPARE(m_fx.key(pModel, 18060).toString(), QStringLiteral("Einschalten"));
    m_fx.busValue(cChannel, 2, bytes({0x01}));
    // The earlier 180 is not brought back after an off telegram; the value starts again at 1 until
    // a brightness telegram arrives.
    QCOMPARE(ctrl()->i16GetValue(), i16_t(1));
    m_fx.busValue(cChannel, 3, bytes({77}));
    // 77 * 100 / 255 is 30.2, shown as 30%. The same value is given out as text, as a percent
    // number and unscaled.
    QCOMPARE(m_fx.key(pModel, 18022).toString(), QStringLiteral("30%"));
    QCOMPARE(m_fx.key(pModel, 19004).toInt(), 30);
    QCOMPARE(m_fx.key(pModel, 5112).toInt(), 77);
    m_fx.busValue(cChannel, 3, bytes({255}));
    QCOMPARE(m_fx.key(pModel, 18021).toInt(), int(enPixAttributValueMax));
    // Values from the bus are not sent back.
    QVERIFY(m_fx.takeWrites().isEmpty());
}

void TstAbsDimm::percent_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("percent");
    // Percentages are rounded down: 254 gives 99.6 and shows 99, so 100 is reserved for 255.
    // Values 1 and 2 would round down to 0 but show 1, so that a lit lamp does not read as off.
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("2") << 2 << 1;
    QTest::newRow("77") << 77 << 30;
    QTest::newRow("128") << 128 << 50;
    QTest::newRow("253") << 253 << 99;
    QTest::newRow("254") << 254 << 99;
    QTest::newRow("255") << 255 << 100;
}

void TstAbsDimm::percent()
{
    QFETCH(int, value);
    QFETCH(int, percent);
    QCOMPARE(QLuBasicDimmSwitchController::iPercent(value), percent);
}

void TstAbsDimm::enteredFromEitherSide()
{
    QVERIFY(focused(absRecord(0, 96, 16)));
    QLuBasicModel* pModel = m_fx.model(cChannel);
    QCOMPARE(m_fx.key(pModel, 18062).toInt(), 2);
    // Sub-keys 0 and 1 address the two functions. The one in use reads 56 and the other 42, so the
    // numbers swap below when the dimmer is entered from the other side.
    QCOMPARE(m_fx.key(pModel, 18064, 0).toInt(), 56);
    QCOMPARE(m_fx.key(pModel, 18064, 1).toInt(), 42);
    QCOMPARE(int(ctrl()->enGetView()), int(enViewGenericFocus));
    // Left from the switch function is the list's turn.
    m_fx.turnLeft();
    QCOMPARE(m_fx.pList->m_controller.m_events, QList<int>{int(QLuEvent::EV_GuiOperationRotateLeft)});
    // The focus has to leave the dimmer first; coming back with forward false means entering from
    // the following entry, which selects the last function.
    m_fx.focus(m_fx.pList, false);
    m_fx.focus(pModel, false);
    QCOMPARE(ctrl()->iGetState(), 1);
    QCOMPARE(m_fx.key(pModel, 18064, 0).toInt(), 42);
    QCOMPARE(m_fx.key(pModel, 18064, 1).toInt(), 56);
    QCOMPARE(m_fx.key(pModel, 18060).toString(), QStringLiteral("Dimmen..."));
    // The list still holds the earlier left turn, which would spoil the comparison after the right
    // turn.
    m_fx.pList->m_controller.m_events.clear();
    m_fx.turnRight();
    QCOMPARE(m_fx.pList->m_controller.m_events, QList<int>{int(QLuEvent::EV_GuiOperationRotateRight)});
    const qint64 mark = LogCapture::mark();
    // Two functions allow sub-keys 0 and 1, so 2 is the first wrong one. It gives an invalid value
    // and a single error record.
    QVERIFY(!m_fx.key(pModel, 18063, 2).isValid());
    QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError,
                               QStringLiteral("DEV_ERROR: wrong sub-key 2 (key 18063)")),
             1);
}

void TstAbsDimm::dialogAndBack()
{
    QVERIFY(focused(absRecord(0, 96, 16)));
    QLuBasicModel* pModel = m_fx.model(cChannel);
    // Forgets the views shown while the focus was set, so that last() speaks for the dialog.
    m_fx.pHandler->m_shown.clear();
    openDialog();
    QCOMPARE(m_fx.pHandler->m_shown.last(), int(enViewDimmDlg));
    QVERIFY(ctrl()->boIsInSubState());
    QCOMPARE(m_fx.key(pModel, 19003).toString(), QStringLiteral("OK"));
    // Inside the dialog the text has no dots; in the list it reads Dimmen... to announce that a
    // dialog follows.
    QCOMPARE(m_fx.key(pModel, 18060).toString(), QStringLiteral("Dimmen"));
    QCOMPARE(m_fx.key(pModel, 19001).toString(), QStringLiteral("0"));
    QCOMPARE(m_fx.key(pModel, 19002).toString(), QStringLiteral("100"));
    m_fx.releaseMenu();
    // Leaving by the menu key returns to the dimming function the dialog was opened from, not to
    // the switch function.
    QCOMPARE(ctrl()->iGetState(), 1);
    QCOMPARE(m_fx.pHandler->m_shown.last(), int(enViewGenericFocus));
    openDialog();
    m_fx.releaseKnob();
    QCOMPARE(ctrl()->iGetState(), 1);
    // Neither way back sends anything.
    QVERIFY(m_fx.takeWrites().isEmpty());
}

void TstAbsDimm::brightnessConfirmed()
{
    QVERIFY(focused(absRecord(0, 96, 16)));
    openDialog();
    m_fx.turnRight(2);
    QCOMPARE(firstBytes(m_fx.takeWrites(), 3), (QList<int>{16, 32}));
    // The knob stops: the last value goes out once more, confirmed.
    m_fx.turnStop();
    QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).data, bytes({32}));
    QVERIFY(boConfirmed(writes.at(0)));
    QLuBasicDataPoint* pDpt = m_fx.model(cChannel)->pGetDataPoint(3);
    // The data point stays busy from the confirmed write until the bus answers, which confirm()
    // plays here.
    QVERIFY(pDpt->boIsBusy());
    m_fx.confirm(cChannel, 3);
    QVERIFY(!pDpt->boIsBusy());
    // After the confirmation the next detent goes out at once.
    m_fx.turnRight();
    // The value goes on from 32, so the confirmation did not change the brightness.
    QCOMPARE(firstBytes(m_fx.takeWrites(), 3), QList<int>{48});
}

void TstAbsDimm::directOperation()
{
    QVariant primary;
    // The id is asked from the handler, because a dimmer with the primary id and no parent becomes
    // the top-level model without a list above it.
    m_fx.pHandler->value(enSysKeyPrimaryModelGuiId, primary, cNoSelector);
    m_fx.configure({{cChannel, absRecord(0, 96, 16, GuiId_t(primary.toUInt()), 0)}});
    QLuBasicModel* pModel = m_fx.model(cChannel);
    QVERIFY(pModel);
    QVERIFY(pModel->boIsTopLevel());
    m_fx.focus(pModel, true);
    // Focus leads straight to the dialog view, without passing through the states 0 and 1.
    QCOMPARE(ctrl()->iGetState(), 3);
    QCOMPARE(int(ctrl()->enGetView()), int(enViewDimmDlg));
    // Here the knob switches instead of closing the dialog, so the button text is the switch
    // action and not OK.
    QCOMPARE(m_fx.key(pModel, 19003).toString(), QStringLiteral("Einschalten"));
    m_fx.releaseKnob();
    QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 2);
    QCOMPARE(writes.at(0).data, bytes({1}));
    QCOMPARE(m_fx.key(pModel, 19003).toString(), QStringLiteral("Ausschalten"));
    m_fx.turnRight();
    // Switching on set the value to 1, and one detent of 16 makes it 17.
    QCOMPARE(firstBytes(m_fx.takeWrites(), 3), QList<int>{17});
    QCOMPARE(ctrl()->iGetState(), 3);
}

void TstAbsDimm::viewsShowBusValues()
{
    QLuGenericFocusDlgView focusView(nullptr, enViewGenericFocus);
    QLuDimmDlgView dialog(nullptr);
    focusView.resize(320, 200);
    dialog.resize(320, 200);
    // The views must be known before the focus is set, because the handler attaches a controller
    // just to views found in this map.
    m_fx.pHandler->m_views.insert(enViewGenericFocus, &focusView);
    m_fx.pHandler->m_views.insert(enViewDimmDlg, &dialog);
    QVERIFY(focused(absRecord(8, 96, 16)));
    QCOMPARE(focusView.pGetController(), ctrl());

    m_fx.busValue(cChannel, 3, bytes({128}));
    // The mark is set right before painting, so that the record read afterwards belongs to this
    // picture.
    qint64 mark = LogCapture::mark();
    renderView(focusView, QStringLiteral("absdimm_focus"));
    QString record = paintRecord(mark);
    QVERIFY2(record.contains(QStringLiteral("Ausschalten")), qPrintable(record));
    QVERIFY2(record.contains(QStringLiteral("50%")), qPrintable(record));
    // An off telegram must reach the attached view's next picture, which then offers switching on
    // again.
    m_fx.busValue(cChannel, 2, bytes({0}));
    mark = LogCapture::mark();
    renderView(focusView);
    record = paintRecord(mark);
    QVERIFY2(record.contains(QStringLiteral("Einschalten")), qPrintable(record));

    openDialog();
    QCOMPARE(dialog.pGetController(), ctrl());
    // Eight detents of 16 from 0 make 128, about half the range, so the filled part must be
    // narrower than the slider body.
    m_fx.turnRight(8);
    mark = LogCapture::mark();
    renderView(dialog, QStringLiteral("absdimm_dialog"));
    const QHash<QString, sDrawnPix_t> pix = drawnPixmaps(mark);
    QVERIFY(pix.contains(QStringLiteral("SliderFill")));
    QVERIFY(pix.value(QStringLiteral("SliderFill")).size.width()
            < pix.value(QStringLiteral("SliderBody")).size.width());
    // The map holds plain pointers to the two local views, which end with this function, while the
    // handler lives on until cleanup(). The entries are dropped and the focus moves to the list
    // while both views still exist.
    m_fx.pHandler->m_views.clear();
    m_fx.focus(m_fx.pList, false);
}

QTEST_MAIN(TstAbsDimm)
#include "tst_absdimm.moc"
