// Value switches in a real model handler: the record, the toggling between the On and the
// Off value, status icon and status text from the value object or a status object.
#include <QtTest>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/view/LuGenericFocusDlgView.h"
#include "mvc/wert/LuWertSchalterMVC.h"
#include "mvc/wert/tst_wertsupport.h"
#include "support/PanelAreas.h"

using namespace FnTest;

namespace {
// Channel and GUI id of the switch under test. The fixture addresses the model by channel, while
// the id is read back from the record.
enum : int { cChannel = 42 };
enum : GuiId_t { cGuiId = 821 };

// Builds a complete configuration record with fixed texts and icons, so that a test varies just
// the three configuration bytes, the On and Off values and, if needed, the id. The rows for
// damaged records cut or patch its result.
QByteArray record(u8_t cfg0, u8_t cfg1, u8_t cfg2, i32_t on, i32_t off, GuiId_t guiId = cGuiId)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    QLuWertSchalterModel::pBuildConfig(builder, r, 0xC006, guiId, cListId, 0, enColorScheme_t(1), 5049, 15005,
                                       QStringLiteral("Pumpe"), QStringLiteral("Pumpe an"), QStringLiteral("Pumpe aus"),
                                       QStringLiteral("kW"), QStringLiteral("An"), QStringLiteral("Aus"), cfg0, cfg1,
                                       cfg2, on, off);
    return r;
}

// Value type in the upper half of Cfg0, status type in the upper half of Cfg1.
u8_t typeBits(DPTTyp_t t)
{
    // The cast keeps eight bits, so a type must lie between 0 and 15 to survive the shift. Type 10
    // becomes 0xA0, and the lower half stays free for option bits that callers add with a bitwise
    // or.
    return u8_t(t << 4);
}
}

// Test functions share the fixture but not its state, since init() and cleanup() set it up and
// tear it down around each data row.
class TstWertSchalter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void records_data();
    void records();
    void toggle_data();
    void toggle();
    void functionText();
    void disabledEntry();
    void turnsGoToTheList();
    void statusText_data();
    void statusText();
    void statusIcon_data();
    void statusIcon();
    void busValueRepaints();

private:
    // Configures and focuses the switch, then looks the model up again. The result is null if no
    // model was created, so callers wrap the call in QVERIFY before using the model.
    QLuBasicModel* focused(const QByteArray& r)
    {
        m_fx.focused(cChannel, r);
        return model();
    }
    // The cast gives null both for an empty channel and for a model of another class, which lets
    // records() test for creation with a plain null check.
    QLuWertSchalterModel* model() const { return qobject_cast<QLuWertSchalterModel*>(m_fx.model(cChannel)); }

    Fixture m_fx;
};

void TstWertSchalter::initTestCase()
{
    m_fx.initTestCase();
}

void TstWertSchalter::init()
{
    m_fx.setUp();
}

void TstWertSchalter::cleanup()
{
    m_fx.tearDown();
}

void TstWertSchalter::records_data()
{
    QTest::addColumn<QByteArray>("rec");
    QTest::addColumn<bool>("created");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("valueDpt");
    QTest::addColumn<bool>("status");
    QTest::addColumn<QString>("log");
    const QByteArray good = record(typeBits(eDPT_u8_t), 0, 0, 1, 0);
    QTest::newRow("u8_t") << good << true << "Pumpe"
                          << "Obj_Wert-u8_t" << false << QString();
    // 39 bytes is the shortest accepted record. The texts behind it are cut off, so the text
    // offsets in bytes 3 to 14 are cleared as well and the title comes out empty.
    QByteArray bare = good.left(39);
    for (int i = 3; i < 15; ++i)
        bare[i] = char(0);
    QTest::newRow("39 bytes, offsets 0") << bare << true << ""
                                         << "Obj_Wert-u8_t" << false << QString();
    // One byte below the minimum: no model is created, and the remaining checks of records() are
    // skipped for this row.
    QTest::newRow("38 bytes") << good.left(38) << false << ""
                              << "" << false << "act len: 38 but MinLen: 39";
    // An unusable value type costs the value object but not the model, so the title is still
    // expected while the data point name is empty.
    QTest::newRow("type 10 not defined") << record(typeBits(eDPT_Text), 0, 0, 1, 0) << true << "Pumpe"
                                         << "" << false
                                         << "WRONG CONFIG: DPTTyp_t 10 is not defined (in this context 'Obj_Wert')";
    // Bit 0 of Cfg1 asks for a separate status object, which then appears at index 3. Without the
    // bit the status comes from the value object at index 2.
    QTest::newRow("Switch status object")
        << record(typeBits(eDPT_i16_t), typeBits(eDPT_Switch) | 1, 0, -5, 5) << true << "Pumpe"
        << "Obj_Wert-i16_t" << true << QString();
    // The refusal affects the status object alone. The value object of type u8_t must still be
    // there.
    QTest::newRow("i16_t status object refused")
        << record(typeBits(eDPT_u8_t), typeBits(eDPT_i16_t) | 1, 0, 1, 0) << true << "Pumpe"
        << "Obj_Wert-u8_t" << false << "DTP-type unknown or not allowed: 'Status_Wert'";
    QByteArray odd = good;
    // Byte 12 is the low byte of the offset of the on status text, and 5 makes that offset odd.
    // The title has its own offset and must still be read.
    odd[12] = char(5);
    QTest::newRow("odd status text offset")
        << odd << true << "Pumpe"
        << "Obj_Wert-u8_t" << false << "WRONG CONFIG: Offset 'StatusTextOn' ungerade";
    // 300 does not fit into eight bits. The value is reported, yet model and value object are
    // still created.
    QTest::newRow("Off value beyond u8_t")
        << record(typeBits(eDPT_u8_t), 0, 0, 1, 300) << true << "Pumpe"
        << "Obj_Wert-u8_t" << false << "WRONG CONFIG: SwitchOffObjValue: type is DPT_Value_1_UCount";
}

void TstWertSchalter::records()
{
    QFETCH(QByteArray, rec);
    QFETCH(bool, created);
    QFETCH(QString, title);
    QFETCH(QString, valueDpt);
    QFETCH(bool, status);
    QFETCH(QString, log);
    // Taken before the record is processed, because the expected message is written during
    // configuration.
    const qint64 mark = LogCapture::mark();
    m_fx.process(QGUIDataPointEvent(cChannel, 0, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG, rec, 0));
    // Checked ahead of the early return below, so that the message for a refused record is tested
    // too.
    if (!log.isEmpty())
        QVERIFY2(logged(mark, log), qPrintable(log));
    QCOMPARE(model() != nullptr, created);
    if (!model())
        return;
    QCOMPARE(int(model()->GetFunctionCode()), 0xC006);
    QCOMPARE(int(model()->GetGuiId()), int(cGuiId));
    QCOMPARE(int(model()->GetParentGuiId()), int(cListId));
    QCOMPARE(int(model()->u8GetColorScheme()), 1);
    QVariant v;
    QCOMPARE(model()->value(150, v, cNoSelector, true).toString(), title);
    QString name;
    QCOMPARE(model()->getDataPointName(1, name), QStringLiteral("Obj_Freigabe"));
    // An empty name in the data row stands for a missing value object, so existence and name are
    // checked from one column.
    QCOMPARE(model()->ExistsDataPoint(2, false), !valueDpt.isEmpty());
    if (!valueDpt.isEmpty()) {
        QCOMPARE(model()->getDataPointName(2, name), valueDpt);
        QCOMPARE(int(model()->pGetDataPoint(2)->getOperationFlags()), 3);
        // The value object starts at the Off value.
        QVariant off;
        QCOMPARE(model()->getDataPointValue(2, v), model()->value(5602, off, cNoSelector, true));
    }
    QCOMPARE(model()->ExistsDataPoint(3, false), status);
}

void TstWertSchalter::toggle_data()
{
    QTest::addColumn<int>("on");
    QTest::addColumn<int>("off");
    // Before each release: the bus value (-1 none) and the value expected on the bus.
    QTest::addColumn<QList<int>>("busBefore");
    // Must be as long as busBefore, because toggle() walks both lists with one index.
    QTest::addColumn<QList<int>>("sent");
    // The object starts at Off, so the first release sends On = 1 and the second Off = 0.
    QTest::newRow("from the start value (Off)") << 1 << 0 << QList<int>{-1, -1} << QList<int>{1, 0};
    // The start value would be Off = 1. The bus first puts the object at 0, which is On here, so
    // the first release sends Off = 1 and the next one On = 0.
    QTest::newRow("On 0, Off 1, object at 0") << 0 << 1 << QList<int>{0, -1} << QList<int>{1, 0};
    // 15 is neither On nor Off, and nothing has been sent yet: the release chooses On.
    QTest::newRow("third value first: On") << 10 << 20 << QList<int>{15} << QList<int>{10};
    // The bus puts the object back to 15 before each release, so its value cannot decide. The
    // choice alternates with what was sent last: 10, then 20, then 10.
    QTest::newRow("third value after On: Off") << 10 << 20 << QList<int>{15, 15, 15} << QList<int>{10, 20, 10};
    // The first release leaves the object at On = 10. The bus then reports Off = 20, so the second
    // release sends 10 again instead of alternating.
    QTest::newRow("bus value between the releases") << 10 << 20 << QList<int>{-1, 20} << QList<int>{10, 10};
}

void TstWertSchalter::toggle()
{
    QFETCH(int, on);
    QFETCH(int, off);
    QFETCH(QList<int>, busBefore);
    QFETCH(QList<int>, sent);
    QVERIFY(focused(record(typeBits(eDPT_u8_t), 0, 0, on, off)));
    for (int i = 0; i < sent.size(); ++i) {
        // -1 leaves the object as the previous release left it.
        if (busBefore.at(i) >= 0)
            m_fx.busValue(cChannel, 2, bytes({busBefore.at(i)}));
        // Drops writes that are still queued, so that the count of one below belongs to this
        // release.
        m_fx.takeWrites();
        m_fx.releaseKnob();
        const QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.at(0).channel, int(cChannel));
        QCOMPARE(writes.at(0).index, 2);
        QCOMPARE(writes.at(0).data, bytes({sent.at(i)}));
        QVERIFY(!boConfirmed(writes.at(0)));
    }
}

// The function text names what the next release would do, so it has to change both after a local
// release and after a bus value.
void TstWertSchalter::functionText()
{
    QVERIFY(focused(record(typeBits(eDPT_u16_t), 0, 0, 1000, 0)));
    QCOMPARE(m_fx.key(model(), 18060).toString(), QStringLiteral("Einschalten"));
    QCOMPARE(m_fx.key(model(), 18063).toInt(), 5049);
    QCOMPARE(m_fx.key(model(), 18042).toString(), QStringLiteral("Pumpe"));
    m_fx.releaseKnob();
    // 1000 is 0x03E8, sent with the high byte first.
    QCOMPARE(m_fx.takeWrites().at(0).data, bytes({0x03, 0xE8}));
    QCOMPARE(m_fx.key(model(), 152).toString(), QStringLiteral("Ausschalten"));
    QCOMPARE(m_fx.key(model(), 18060).toString(), QStringLiteral("Ausschalten"));
    // 0x03E7 is 999, one below the On value. Being near On does not count as On, so the text
    // offers switching on again.
    m_fx.busValue(cChannel, 2, bytes({0x03, 0xE7}));
    QCOMPARE(m_fx.key(model(), 18060).toString(), QStringLiteral("Einschalten"));
}

// Bit 0 of Cfg0 makes the switch depend on its enable object at index 1. A release while disabled
// must be swallowed, not passed on to the list.
void TstWertSchalter::disabledEntry()
{
    // Enable object evaluated, off after start-up.
    QVERIFY(focused(record(typeBits(eDPT_u8_t) | 0x01, 0, 0, 1, 0)));
    // Focusing may have left events at the list, which would spoil the check for an empty list
    // below.
    m_fx.pList->m_controller.m_events.clear();
    m_fx.releaseKnob();
    QVERIFY(m_fx.takeWrites().isEmpty());
    // Consumed: nothing reaches the list and the focus stays.
    QVERIFY(m_fx.pList->m_controller.m_events.isEmpty());
    QVERIFY(model()->boHasFocus());
    // The enable value takes effect at once, without configuring or focusing the switch again.
    m_fx.busValue(cChannel, 1, bytes({1}));
    m_fx.releaseKnob();
    QCOMPARE(m_fx.takeWrites().size(), 1);
}

// A switch has no use for rotation. The turns must reach the list in their original order, so that
// the user can move on to the next entry.
void TstWertSchalter::turnsGoToTheList()
{
    QVERIFY(focused(record(typeBits(eDPT_u8_t), 0, 0, 1, 0)));
    m_fx.pList->m_controller.m_events.clear();
    m_fx.turnRight();
    m_fx.turnLeft();
    QCOMPARE(m_fx.pList->m_controller.m_events,
             (QList<int>{int(QLuEvent::EV_GuiOperationRotateRight), int(QLuEvent::EV_GuiOperationRotateLeft)}));
    QVERIFY(m_fx.takeWrites().isEmpty());
}

// The rows combine the low bits of Cfg1: bit 0 selects the status object, bit 1 the on or off
// text, bit 2 the number and bit 3 the unit. The parts are joined in that order, and the blank
// belongs to the text part, so it is there even when the text is empty.
void TstWertSchalter::statusText_data()
{
    QTest::addColumn<int>("cfg0");
    QTest::addColumn<int>("cfg1");
    QTest::addColumn<int>("cfg2");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("bus");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("log");
    // Switch value object at On: the on text, a blank and the unit; a Switch adds no number.
    QTest::newRow("0x8D / 0x8E") << 0x8D << 0x8E << 0 << 2 << bytes({1}) << "An kW" << QString();
    QTest::newRow("0x8D / 0x8E, Off") << 0x8D << 0x8E << 0 << 2 << bytes({0}) << "Aus kW" << QString();
    // Scaling spreads 0 to 255 over 0 to 100 percent: 128 x 100 / 255 is 50.2, shown as 50. Bit 1
    // is clear in 0x95, so no blank precedes it.
    QTest::newRow("Scaling status 128") << 0x00 << 0x95 << 0 << 3 << bytes({128}) << "50" << QString();
    QTest::newRow("Scaling status 255, text and number")
        << 0x00 << 0x97 << 0 << 3 << bytes({255}) << "An 100" << QString();
    // 7 is neither end of the range, so there is no on or off text, but its blank remains in front
    // of the number.
    QTest::newRow("u8_t status 7: no on/off text") << 0x00 << 0x07 << 0 << 3 << bytes({7}) << " 7" << QString();
    QTest::newRow("Switch status true") << 0x00 << 0x83 << 0 << 3 << bytes({1}) << "An " << QString();
    // 0x0C31 has exponent 1 and mantissa 1073, so it is 0.01 x 1073 x 2 = 21.46. Cfg2 = 1 asks for
    // one decimal. The expected text is built with QLocale because the decimal sign depends on the
    // locale.
    QTest::newRow("KNX_Float value, one decimal")
        << int(typeBits(eDPT_KNX_Float)) << 0x0C << 1 << 2 << bytes({0x0C, 0x31})
        << QLocale().toString(21.46, 'f', 1) + "kW" << QString();
    // 0xFF38 is 65336 unsigned and, as a signed 16-bit value, 65336 - 65536 = -200.
    QTest::newRow("i16_t value") << int(typeBits(eDPT_i16_t)) << 0x04 << 0 << 2 << bytes({0xFF, 0x38})
                                 << QLocale().toString(-200) << QString();
    // 0x61A8 is 25000. The locale may put in a group separator, so the expected text goes through
    // QLocale as well.
    QTest::newRow("u16_t value") << int(typeBits(eDPT_u16_t)) << 0x04 << 0 << 2 << bytes({0x61, 0xA8})
                                 << QLocale().toString(25000) << QString();
    // The upper half of 0x43 is no accepted status type, so there is no object to feed and the bus
    // column stays empty. What remains is the blank of the text part.
    QTest::newRow("invalid status type") << 0x00 << 0x43 << 0 << 3 << QByteArray() << " "
                                         << "ungueltiger StatusDPT!";
}

void TstWertSchalter::statusText()
{
    QFETCH(int, cfg0);
    QFETCH(int, cfg1);
    QFETCH(int, cfg2);
    QFETCH(int, index);
    QFETCH(QByteArray, bus);
    QFETCH(QString, text);
    QFETCH(QString, log);
    QVERIFY(focused(record(u8_t(cfg0), u8_t(cfg1), u8_t(cfg2), 1, 0)));
    if (!bus.isEmpty())
        m_fx.busValue(cChannel, index, bus);
    // Set after configuring and after the bus value, so the expected message must come from
    // reading key 18022.
    const qint64 mark = LogCapture::mark();
    QCOMPARE(m_fx.key(model(), 18022).toString(), text);
    if (!log.isEmpty())
        QVERIFY(logged(mark, log));
}

// Bit 3 of Cfg0 turns the icon on. Key 18020 gives the icon number and 18021 the attribute that
// picks its variant. On is 10 and Off is 20 in these rows.
void TstWertSchalter::statusIcon_data()
{
    QTest::addColumn<int>("cfg0");
    QTest::addColumn<int>("cfg1");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("bus");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("attr");
    // On is the smaller number here and still gives the maximum variant: equality with On or Off
    // decides, not the size of the value.
    QTest::newRow("value object at On") << 0x08 << 0 << 2 << bytes({10}) << 15005 << int(enPixAttributValueMax);
    QTest::newRow("value object at Off") << 0x08 << 0 << 2 << bytes({20}) << 15005 << int(enPixAttributValueMin);
    QTest::newRow("value object between") << 0x08 << 0 << 2 << bytes({15}) << 15005 << int(enPixAttributValueMid);
    // Hiding the icon clears its number, while the attribute is still worked out from the value.
    QTest::newRow("icon not shown") << 0x00 << 0 << 2 << bytes({10}) << 0 << int(enPixAttributValueMax);
    QTest::newRow("Switch status") << 0x08 << 0x81 << 3 << bytes({1}) << 15005 << int(enPixAttributValueMax);
    // A status object is measured against the ends of its own type, here 255, and not against the
    // On value of 10.
    QTest::newRow("u8_t status 255") << 0x08 << 0x01 << 3 << bytes({255}) << 15005 << int(enPixAttributValueMax);
    // The byte is a raw one: 100 of 255 is about 39 percent, so it lies in the middle and not at
    // the top.
    QTest::newRow("Scaling status 100") << 0x08 << 0x91 << 3 << bytes({100}) << 15005 << int(enPixAttributValueMid);
    QTest::newRow("Scaling status 0") << 0x08 << 0x91 << 3 << bytes({0}) << 15005 << int(enPixAttributValueMin);
    QTest::newRow("invalid status type") << 0x08 << 0x41 << 3 << QByteArray() << 15005 << 0;
}

void TstWertSchalter::statusIcon()
{
    QFETCH(int, cfg0);
    QFETCH(int, cfg1);
    QFETCH(int, index);
    QFETCH(QByteArray, bus);
    QFETCH(int, icon);
    QFETCH(int, attr);
    QVERIFY(focused(record(u8_t(cfg0), u8_t(cfg1), 0, 10, 20)));
    if (!bus.isEmpty())
        m_fx.busValue(cChannel, index, bus);
    QCOMPARE(m_fx.key(model(), 18020).toInt(), icon);
    QCOMPARE(m_fx.key(model(), 18021).toInt(), attr);
}

// Paints the list entry before and after a bus value and compares the drawn texts, so that the way
// from data point to screen is covered as a whole.
void TstWertSchalter::busValueRepaints()
{
    QLuGenericFocusDlgView entry(nullptr, enViewGenericFocus);
    // The switch is the list entry's view over the list's free row.
    entry.resize(panelArea(enPanelArea_t::List2NoScroll));
    // The view has to be known to the handler before the switch gets the focus, as the controller
    // is attached to it on focusing. The next compare checks that.
    m_fx.pHandler->m_views.insert(enViewGenericFocus, &entry);
    // 0x0A asks for text and unit from the value object. It starts at Off = 20, hence the expected
    // status of Aus kW and the offer to switch on.
    QVERIFY(focused(record(0x08, 0x0A, 0, 10, 20)));
    QCOMPARE(entry.pGetController(), model()->pGetController());
    qint64 mark = LogCapture::mark();
    renderView(entry, QStringLiteral("value-switch-off"));
    QString text = paintRecord(mark);
    QVERIFY2(text.contains(QStringLiteral("'Aus kW'")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("'Einschalten'")));
    m_fx.busValue(cChannel, 2, bytes({10}));
    // A new mark, so the second text cannot be satisfied by records of the first painting.
    mark = LogCapture::mark();
    renderView(entry, QStringLiteral("value-switch-on"));
    text = paintRecord(mark);
    QVERIFY2(text.contains(QStringLiteral("'An kW'")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("'Ausschalten'")));
    // The view is a local variable. The handler's pointer to it must go, and the focus must leave
    // the switch, before the view is destroyed at the end of the function.
    m_fx.pHandler->m_views.clear();
    m_fx.focus(m_fx.pList, false);
}

QTEST_MAIN(TstWertSchalter)
#include "tst_wertschalter.moc"
