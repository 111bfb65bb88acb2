// Value senders in a real model handler: both records, the shown value stepped within its
// limits and sent in the object range, the confirm delay, values from the bus, and the
// conversions between the two ranges on their own.
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <limits>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/wert/LuWertSenderMVC.h"
#include "mvc/wert/tst_wertsupport.h"

using namespace FnTest;

namespace {
// Channel and GUI id of the sender under test. directToggle() replaces the id with that of the
// primary model.
enum : int { cChannel = 41 };
enum : GuiId_t { cGuiId = 811 };

// Limits and step as the raw 32-bit words of the record. How they are read depends on the value
// type: plain integers, KNX two-byte floats, or the bit pattern of a float. The step counts in
// shown units, not in object units.
struct sLimits_t
{
    i32_t minObj;
    i32_t maxObj;
    i32_t minVis;
    i32_t maxVis;
    i32_t step;
};

// Builds either record kind: appId 0xC009 is the short form, 0xC00F the one that also carries unit
// and status icon. Both arguments are passed for either kind. A parent of 0 makes the sender a
// top-level function.
QByteArray record(u16_t appId, u8_t typ, u8_t cfg1, const sLimits_t& l, GuiId_t guiId = cGuiId,
                  GuiId_t parent = cListId)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    QLuWertSenderModel::pBuildConfig(builder, r, appId, guiId, parent, 0, enColorScheme_t(2), 5049,
                                     QStringLiteral("Sollwert"), QStringLiteral("Einstellen"),
                                     QStringLiteral("Wert setzen"), typ, cfg1, l.minObj, l.maxObj, l.minVis, l.maxVis,
                                     l.step, QStringLiteral("°C"), 15005);
    return r;
}

// Reduces writes to their first byte, read as unsigned, which is enough for one-byte types. Wider
// types are compared as byte arrays instead. An empty write becomes -1, which no byte can produce.
QList<int> values(const QList<FakeControllayer::Sent>& writes)
{
    QList<int> out;
    for (const FakeControllayer::Sent& s : writes)
        out << (s.data.isEmpty() ? -1 : int(u8_t(s.data.at(0))));
    return out;
}

// Object range and shown range are the same, so a value sent equals the value shown and a test can
// be read without converting.
const sLimits_t cPercent = {0, 100, 0, 100, 10};
}

// The conversions are tested directly through static functions. The other tests drive the model
// with knob, menu and bus events and look at the writes and keys that result.
class TstWertSender : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void records_data();
    void records();
    void unitAndStatusIcon();
    void statusText_data();
    void statusText();
    void objectValue_data();
    void objectValue();
    void visValue_data();
    void visValue();
    void percent_data();
    void percent();
    void steppingWithinLimits();
    void mappedAndRounded();
    void knxFloatObject();
    void confirmDelay();
    void disabledEntry();
    void stepZeroAndEqualLimits_data();
    void stepZeroAndEqualLimits();
    void menuKeyInDialog();
    void directToggle();
    void busValueBounded();
    void busValueEqualObjectLimits();
    void noNumberIsNotSent();

private:
    QLuWertSenderController* focused(const QByteArray& r);
    // Dereferences the model without a check, so it may be called only once a sender exists on the
    // channel.
    QLuWertSenderController* ctrl() const
    {
        return static_cast<QLuWertSenderController*>(m_fx.model(cChannel)->pGetController());
    }
    QLuWertSenderModel* model() const { return qobject_cast<QLuWertSenderModel*>(m_fx.model(cChannel)); }
    // The step from the focused entry into the dialog that most stepping tests start with. The
    // sender must have the focus and be enabled. A failed compare leaves just this helper, though
    // the test still counts as failed.
    void openDialog()
    {
        m_fx.releaseKnob();
        QCOMPARE(ctrl()->iGetState(), int(QLuWertSenderController::enStateDialog));
    }

    Fixture m_fx;
};

void TstWertSender::initTestCase()
{
    m_fx.initTestCase();
}

void TstWertSender::init()
{
    m_fx.setUp();
}

void TstWertSender::cleanup()
{
    m_fx.tearDown();
}

QLuWertSenderController* TstWertSender::focused(const QByteArray& r)
{
    // The controller is looked up only after focusing succeeded, because ctrl() cannot cope with a
    // missing model.
    return m_fx.focused(cChannel, r) ? ctrl() : nullptr;
}

void TstWertSender::records_data()
{
    QTest::addColumn<QByteArray>("rec");
    QTest::addColumn<bool>("created");
    QTest::addColumn<bool>("second");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("dptName");
    QTest::addColumn<QString>("log");
    const QByteArray sender = record(0xC009, eDPT_u8_t, 0, {5, 200, 0, 100, 1});
    const QByteArray sender2 = record(0xC00F, eDPT_i16_t, 0, {5, 200, 0, 100, 1});
    QTest::newRow("0xC009") << sender << true << false << "Sollwert"
                            << "Wertsender-u8_t" << QString();
    // 42 bytes is the shortest accepted 0xC009 record. The three text offsets in bytes 5 to 10 are
    // cleared, since the texts they pointed to are cut off.
    QByteArray bare = sender.left(42);
    bare[5] = bare[6] = bare[7] = bare[8] = bare[9] = bare[10] = char(0);
    QTest::newRow("0xC009, 42 bytes, offsets 0") << bare << true << false << ""
                                                 << "Wertsender-u8_t" << QString();
    QTest::newRow("0xC009, 41 bytes") << sender.left(41) << false << false << ""
                                      << ""
                                      << "act len: 41 but MinLen: 42";
    // The second kind has a longer fixed part, so its minimum is 50 bytes instead of 42, and one
    // byte less must refuse it.
    QTest::newRow("0xC00F") << sender2 << true << true << "Sollwert"
                            << "Wertsender-i16_t" << QString();
    QTest::newRow("0xC00F, 49 bytes") << sender2.left(49) << false << false << ""
                                      << ""
                                      << "act len: 49 but MinLen: 50";
    QByteArray odd = sender;
    // Byte 6 is the low byte of the title offset. An odd offset loses the title, but the model and
    // its value object are still created.
    odd[6] = char(3);
    QTest::newRow("odd title offset") << odd << true << false << ""
                                      << "Wertsender-u8_t"
                                      << "WRONG CONFIG: Offset 'OffsetTitleText' ungerade";
    QByteArray colour = sender;
    // Byte 2 holds the colour scheme. A value out of range is reported and does not stop the model
    // from being created.
    colour[2] = char(7);
    QTest::newRow("colour scheme 7") << colour << true << false << "Sollwert"
                                     << "Wertsender-u8_t"
                                     << "WRONG CONFIG: ungueltiger Wert (7) fuer Color Schema";
    QByteArray big = sender;
    // Sets one of the higher bytes of the maximum object value, which lifts it above 255 whatever
    // the low byte holds.
    big[19] = char(0x01);
    QTest::newRow("maximum beyond u8_t") << big << true << false << "Sollwert"
                                         << "Wertsender-u8_t"
                                         << "WRONG CONFIG: m_vMaximumObjValue: type is DPT_Value_1_UCount";
    // Equal limits leave no range to map onto. They are reported, but the sender is still created,
    // and later tests step such senders.
    QTest::newRow("equal object limits") << record(0xC009, eDPT_u8_t, 0, {7, 7, 0, 100, 1}) << true << false
                                         << "Sollwert"
                                         << "Wertsender-u8_t"
                                         << "QLuWertSenderModel: Max und Min sind gleich (7)";
    QTest::newRow("equal shown limits") << record(0xC009, eDPT_u8_t, 0, {0, 10, 4, 4, 1}) << true << false << "Sollwert"
                                        << "Wertsender-u8_t"
                                        << "QLuWertSenderModel: visible Max und Min sind gleich (4)";
    // Without a usable type there is no value object. The empty name in the row tells records() to
    // expect just that.
    QTest::newRow("text type refused") << record(0xC009, eDPT_Text, 0, cPercent) << true << false << "Sollwert"
                                       << ""
                                       << "DTP-type unknown or not allowed";
}

void TstWertSender::records()
{
    QFETCH(QByteArray, rec);
    QFETCH(bool, created);
    QFETCH(bool, second);
    QFETCH(QString, title);
    QFETCH(QString, dptName);
    QFETCH(QString, log);
    const qint64 mark = LogCapture::mark();
    m_fx.process(QGUIDataPointEvent(cChannel, 0, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG, rec, 0));
    // Comes before the early return, so the message for a refused record is checked as well.
    if (!log.isEmpty())
        QVERIFY2(logged(mark, log), qPrintable(log));
    QCOMPARE(model() != nullptr, created);
    if (!model())
        return;
    QCOMPARE(model()->boIsWertSender2(), second);
    QCOMPARE(int(model()->GetFunctionCode()), second ? 0xC00F : 0xC009);
    QCOMPARE(int(model()->GetGuiId()), int(cGuiId));
    QCOMPARE(int(model()->GetParentGuiId()), int(cListId));
    QCOMPARE(int(model()->GetGuiPos()), 0);
    QVariant v;
    QCOMPARE(model()->value(150, v, cNoSelector, true).toString(), title);
    QString name;
    QCOMPARE(model()->getDataPointName(1, name), QStringLiteral("Wertsender-Freigabe"));
    QCOMPARE(model()->ExistsDataPoint(2, false), !dptName.isEmpty());
    // With no value object its value must be invalid. The checks after this block would touch data
    // point 2, which does not exist in that case.
    if (dptName.isEmpty()) {
        QVERIFY(!model()->value(5509, v, cNoSelector, false).isValid());
        return;
    }
    QCOMPARE(model()->getDataPointName(2, name), dptName);
    QCOMPARE(int(model()->pGetDataPoint(2)->getOperationFlags()), 3);
    // The value object starts at the minimum object value.
    QVariant minObj;
    QCOMPARE(model()->value(5509, v, cNoSelector, true), model()->value(5504, minObj, cNoSelector, true));
}

// Gives both record kinds the same icon, unit and option bits. 0xC00F has to show them, 0xC009 has
// to ignore them.
void TstWertSender::unitAndStatusIcon()
{
    QVERIFY(focused(record(0xC00F, eDPT_u8_t, 0xC0, cPercent)));
    QCOMPARE(m_fx.key(model(), 18020).toInt(), 15005);
    QCOMPARE(m_fx.key(model(), 5511).toString(), QStringLiteral("°C"));
    // The object starts at its minimum of 0, so a status text exists before any bus value has
    // arrived.
    QCOMPARE(m_fx.key(model(), 18022).toString(), QStringLiteral("0°C"));
    QCOMPARE(m_fx.key(model(), 18063).toInt(), 5049);
    QCOMPARE(int(model()->u8GetColorScheme()), 2);
    m_fx.focus(m_fx.pList, false);
    // Rebuilds the fixture by hand, so the second record meets a fresh handler and nothing of the
    // first sender can show through. The focus is given back to the list beforehand, and cleanup()
    // later tears down this second setup.
    m_fx.tearDown();
    m_fx.setUp();
    QVERIFY(focused(record(0xC009, eDPT_u8_t, 0xC0, cPercent)));
    QCOMPARE(m_fx.key(model(), 18020).toInt(), 0);
    QCOMPARE(m_fx.key(model(), 5511).toString(), QString());
    QCOMPARE(m_fx.key(model(), 18022).toString(), QString());
}

// The option bits of Cfg1 depend on the record kind. For 0xC009 bit 3 shows the value, while for
// 0xC00F bit 6 shows the value and bit 7 the unit. Bit 4 adds one decimal.
void TstWertSender::statusText_data()
{
    QTest::addColumn<int>("appId");
    QTest::addColumn<int>("cfg1");
    QTest::addColumn<QString>("text");
    QTest::newRow("0xC009, value with one decimal") << 0xC009 << 0x18 << "50.0";
    // 0x18 shows the value in the row above. Here bit 3 has no such effect, so the text is empty.
    QTest::newRow("0xC00F, bit 6 clear") << 0xC00F << 0x18 << "";
    QTest::newRow("0xC00F, value and unit") << 0xC00F << 0xC0 << "50°C";
    QTest::newRow("0xC00F, unit only") << 0xC00F << 0x80 << "°C";
    QTest::newRow("0xC009, bits 6 and 7 mean nothing") << 0xC009 << 0xC0 << "";
}

void TstWertSender::statusText()
{
    QFETCH(int, appId);
    QFETCH(int, cfg1);
    QFETCH(QString, text);
    QVERIFY(focused(record(u16_t(appId), eDPT_u8_t, u8_t(cfg1), cPercent)));
    m_fx.busValue(cChannel, 2, bytes({50}));
    QCOMPARE(m_fx.key(model(), 18022).toString(), text);
}

// The shown value is mapped linearly: minObj + (vis - minVis) x (maxObj - minObj) / (maxVis -
// minVis). Integer types are then rounded half up, float types are not.
void TstWertSender::objectValue_data()
{
    QTest::addColumn<double>("vis");
    QTest::addColumn<double>("minVis");
    QTest::addColumn<double>("maxVis");
    QTest::addColumn<double>("minObj");
    QTest::addColumn<double>("maxObj");
    QTest::addColumn<int>("typ");
    QTest::addColumn<QVariant>("expected");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 50 x 255 / 100 = 127.5, which becomes 128.
    QTest::newRow("u8_t, 127.5 rounds up")
        << 50.0 << 0.0 << 100.0 << 0.0 << 255.0 << int(eDPT_u8_t) << QVariant(uint(128));
    QTest::newRow("Scaling, top") << 100.0 << 0.0 << 100.0 << 0.0 << 255.0 << int(eDPT_Scaling) << QVariant(uint(255));
    // Half of the span of 200 added to -100 gives 0. The result is a signed int, unlike the
    // unsigned one of the row above.
    QTest::newRow("i8_t, negative range") << 5.0 << 0.0 << 10.0 << -100.0 << 100.0 << int(eDPT_i8_t) << QVariant(0);
    // -5 + 1 x 10 / 4 = -2.5. Half up means towards plus infinity, so the result is -2 and not -3.
    QTest::newRow("i16_t, -2.5 rounds to -2") << 1.0 << 0.0 << 4.0 << -5.0 << 5.0 << int(eDPT_i16_t) << QVariant(-2);
    // The object range may run downwards: 200 - 25 x 200 / 100 = 150.
    QTest::newRow("inverted object range")
        << 25.0 << 0.0 << 100.0 << 200.0 << 0.0 << int(eDPT_u8_t) << QVariant(uint(150));
    // A shown range of width 0 would lead to a division by zero, so the minimum object value is
    // taken.
    QTest::newRow("equal shown limits: the minimum")
        << 4.0 << 4.0 << 4.0 << 12.0 << 99.0 << int(eDPT_u8_t) << QVariant(uint(12));
    // 4294967295 / 3 * 3 comes out a little above the maximum in double precision.
    QTest::newRow("u32_t, top stays in range")
        << 3.0 << 0.0 << 3.0 << 0.0 << 4294967295.0 << int(eDPT_u32_t) << QVariant(uint(4294967295u));
    // The smallest int is written as a difference because 2147483648 itself does not fit into an
    // int.
    QTest::newRow("i32_t, bottom stays in range")
        << 0.0 << 0.0 << 7.0 << -2147483648.0 << 2147483647.0 << int(eDPT_i32_t) << QVariant(int(-2147483647 - 1));
    QTest::newRow("KNX_Float not rounded")
        << 10.0 << 0.0 << 100.0 << 0.0 << 50.0 << int(eDPT_KNX_Float) << QVariant(5.0);
    QTest::newRow("Float not rounded") << 1.0 << 0.0 << 3.0 << 0.0 << 1.0 << int(eDPT_Float) << QVariant(1.0 / 3.0);
    // A NaN limit makes the whole result NaN. An invalid QVariant is the sign that nothing can be
    // sent, and noNumberIsNotSent() follows that case through the controller.
    QTest::newRow("no number: invalid") << 1.0 << 0.0 << 3.0 << nan << 1.0 << int(eDPT_u8_t) << QVariant();
    QTest::newRow("infinite limit: invalid") << 1.0 << 0.0 << 3.0 << 0.0 << inf << int(eDPT_i32_t) << QVariant();
    QTest::newRow("Switch: invalid") << 1.0 << 0.0 << 1.0 << 0.0 << 1.0 << int(eDPT_Switch) << QVariant();
}

void TstWertSender::objectValue()
{
    QFETCH(double, vis);
    QFETCH(double, minVis);
    QFETCH(double, maxVis);
    QFETCH(double, minObj);
    QFETCH(double, maxObj);
    QFETCH(int, typ);
    QFETCH(QVariant, expected);
    const QVariant v = QLuWertSenderController::objectValue(vis, minVis, maxVis, minObj, maxObj, u8_t(typ));
    QCOMPARE(v.isValid(), expected.isValid());
    if (!expected.isValid())
        return;
    // Types are compared on their own, because QVariant compares numbers across types and an int
    // 12 would pass for a uint 12.
    QCOMPARE(v.typeId(), expected.typeId());
    // QCOMPARE on two doubles allows a tiny relative difference, so 1.0 / 3.0 need not match to
    // the last bit.
    if (expected.typeId() == QMetaType::Double)
        QCOMPARE(v.toDouble(), expected.toDouble());
    else
        QCOMPARE(v, expected);
}

// The way back from object to shown value. Rounding follows the object type: integer types give
// whole shown values, float types keep the fraction.
void TstWertSender::visValue_data()
{
    QTest::addColumn<double>("obj");
    QTest::addColumn<double>("minVis");
    QTest::addColumn<double>("maxVis");
    QTest::addColumn<double>("minObj");
    QTest::addColumn<double>("maxObj");
    QTest::addColumn<int>("typ");
    QTest::addColumn<double>("expected");
    // 128 x 100 / 255 is 50.2, rounded to 50. This undoes the 50 to 128 of objectValue_data().
    QTest::newRow("u8_t rounded") << 128.0 << 0.0 << 100.0 << 0.0 << 255.0 << int(eDPT_u8_t) << 50.0;
    // 1 x 100 / 255 is about 0.4 and rounds to 0, so small object values can vanish from the
    // display.
    QTest::newRow("Scaling rounded") << 1.0 << 0.0 << 100.0 << 0.0 << 255.0 << int(eDPT_Scaling) << 0.0;
    QTest::newRow("KNX_Float not rounded") << 1.0 << 0.0 << 100.0 << 0.0 << 3.0 << int(eDPT_KNX_Float) << 100.0 / 3.0;
    // An object range of width 0 gives the minimum shown value instead of a division by zero.
    QTest::newRow("equal object limits") << 80.0 << 10.0 << 20.0 << 5.0 << 5.0 << int(eDPT_u8_t) << 10.0;
    // 200 x 10 / 100 = 20 lies above the shown maximum of 10. The conversion leaves it there. For
    // bus values the object value is bounded, as busValueBounded() checks.
    QTest::newRow("outside: not bounded") << 200.0 << 0.0 << 10.0 << 0.0 << 100.0 << int(eDPT_u8_t) << 20.0;
    QTest::newRow("no number: the minimum")
        << 1.0 << 3.0 << 10.0 << 0.0 << std::numeric_limits<double>::infinity() << int(eDPT_Float) << 3.0;
}

void TstWertSender::visValue()
{
    QFETCH(double, obj);
    QFETCH(double, minVis);
    QFETCH(double, maxVis);
    QFETCH(double, minObj);
    QFETCH(double, maxObj);
    QFETCH(int, typ);
    QFETCH(double, expected);
    QCOMPARE(QLuWertSenderController::visValue(obj, minVis, maxVis, minObj, maxObj, u8_t(typ)), expected);
}

// Position of the shown value within its range, rounded half up and held between 0 and 100. Equal
// limits and NaN both give 0, so the result is defined for any of these inputs.
void TstWertSender::percent_data()
{
    QTest::addColumn<double>("vis");
    QTest::addColumn<double>("minVis");
    QTest::addColumn<double>("maxVis");
    QTest::addColumn<uint>("expected");
    QTest::newRow("middle") << 50.0 << 0.0 << 100.0 << 50u;
    // 1 of 8 is 12.5 percent and becomes 13.
    QTest::newRow("rounded half up") << 1.0 << 0.0 << 8.0 << 13u;
    QTest::newRow("below the range") << -5.0 << 0.0 << 100.0 << 0u;
    QTest::newRow("above the range") << 120.0 << 0.0 << 100.0 << 100u;
    QTest::newRow("equal limits") << 4.0 << 4.0 << 4.0 << 0u;
    QTest::newRow("no number") << std::numeric_limits<double>::quiet_NaN() << 0.0 << 10.0 << 0u;
}

void TstWertSender::percent()
{
    QFETCH(double, vis);
    QFETCH(double, minVis);
    QFETCH(double, maxVis);
    QFETCH(uint, expected);
    QCOMPARE(QLuWertSenderController::percent(vis, minVis, maxVis), expected);
}

void TstWertSender::steppingWithinLimits()
{
    QVERIFY(focused(record(0xC009, eDPT_u8_t, 0, cPercent)));
    QCOMPARE(int(ctrl()->enGetView()), int(enViewGenericFocus));
    QCOMPARE(m_fx.key(model(), 18060).toString(), QStringLiteral("Einstellen..."));
    // 95 lies off the grid of tens on purpose, so that the next step would overshoot the maximum.
    m_fx.busValue(cChannel, 2, bytes({95}));
    QCOMPARE(ctrl()->getVisValue().toDouble(), 95.0);
    // Forgets the view shown on focusing, so that the list below holds just the dialog.
    m_fx.pHandler->m_shown.clear();
    openDialog();
    QCOMPARE(m_fx.pHandler->m_shown, QList<int>{int(enViewDimmDlg)});
    QVERIFY(ctrl()->boIsInSubState());
    QCOMPARE(m_fx.key(model(), 18060).toString(), QStringLiteral("Wert setzen"));
    QCOMPARE(m_fx.key(model(), 19003).toString(), QStringLiteral("Wert setzen"));
    QCOMPARE(m_fx.key(model(), 19001).toString(), QStringLiteral("0"));
    QCOMPARE(m_fx.key(model(), 19002).toString(), QStringLiteral("100"));
    QCOMPARE(m_fx.key(model(), 19004).toUInt(), 95u);
    // 95 + 10 would be 105. The step is cut to the maximum and 100 is sent, since the value still
    // moved.
    m_fx.turnRight();
    QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).channel, int(cChannel));
    QCOMPARE(writes.at(0).index, 2);
    QCOMPARE(writes.at(0).data, bytes({100}));
    QVERIFY(!boConfirmed(writes.at(0)));
    QCOMPARE(m_fx.key(model(), 19004).toUInt(), 100u);
    QCOMPARE(m_fx.key(model(), 18021).toInt(), int(enPixAttributValueMax));
    // At the maximum a further step sends nothing.
    m_fx.turnRight();
    QVERIFY(m_fx.takeWrites().isEmpty());
    // Counting goes on from the limit, not from the old grid: 100 - 10 = 90, then 80, and not 95
    // or 85.
    m_fx.turnLeft(2);
    QCOMPARE(values(m_fx.takeWrites()), (QList<int>{90, 80}));
    QCOMPARE(m_fx.key(model(), 18021).toInt(), int(enPixAttributValueMid));
    // The release in the dialog changes nothing.
    m_fx.releaseKnob();
    QVERIFY(m_fx.takeWrites().isEmpty());
    QCOMPARE(ctrl()->iGetState(), int(QLuWertSenderController::enStateDialog));
}

void TstWertSender::mappedAndRounded()
{
    // Steps of 25 on a shown range of 100 correspond to 63.75 object units, so the sent values
    // show whether rounding errors add up. The fourth step must end exactly at 255.
    QVERIFY(focused(record(0xC009, eDPT_u8_t, 0, {0, 255, 0, 100, 25})));
    openDialog();
    m_fx.turnRight(4);
    // 63.75, 127.5, 191.25 and 255, rounded half up.
    QCOMPARE(values(m_fx.takeWrites()), (QList<int>{64, 128, 191, 255}));
    // A value from the bus maps back onto the shown range, rounded for the integer type.
    m_fx.busValue(cChannel, 2, bytes({128}));
    QCOMPARE(ctrl()->getVisValue().toDouble(), 50.0);
}

void TstWertSender::knxFloatObject()
{
    // KNX two-byte floats: 0.0, 50.0, 0.0, 100.0 and 10.0.
    QVERIFY(focused(record(0xC009, eDPT_KNX_Float, 0x10, {0x0000, 0x14E2, 0x0000, 0x1CE2, 0x03E8})));
    openDialog();
    m_fx.turnRight();
    QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
    QCOMPARE(writes.size(), 1);
    // 5.0 = 500 x 0.01.
    QCOMPARE(writes.at(0).data, bytes({0x01, 0xF4}));
    QCOMPARE(m_fx.key(model(), 19002).toString(), QStringLiteral("100.0"));
    // 21.46 back from the bus is not rounded: 42.92 shown.
    m_fx.busValue(cChannel, 2, bytes({0x0C, 0x3B}));
    // The expected value is taken from the stored object value, times 2 for the ratio of the
    // ranges 100 / 50. Any rounding to whole numbers would break the equality.
    QCOMPARE(ctrl()->getVisValue().toDouble(), model()->valueOf(5509, cNoSelector).toDouble() * 2.0);
}

// While the knob turns, values go out unconfirmed. Once it stops, the last one is repeated as a
// confirmed write, and the data point is busy until the confirmation arrives.
void TstWertSender::confirmDelay()
{
    QVERIFY(focused(record(0xC009, eDPT_u8_t, 0, cPercent)));
    openDialog();
    m_fx.turnRight(2);
    QCOMPARE(values(m_fx.takeWrites()), (QList<int>{10, 20}));
    // The knob stops: the last value goes out once more, confirmed.
    m_fx.turnStop();
    QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).data, bytes({20}));
    QVERIFY(boConfirmed(writes.at(0)));
    QLuBasicDataPoint* pDpt = model()->pGetDataPoint(2);
    QVERIFY(pDpt->boIsBusy());
    // The confirmation releases the data point. The next turn then continues from 20 and sends 30.
    m_fx.confirm(cChannel, 2);
    QVERIFY(!pDpt->boIsBusy());
    m_fx.turnRight();
    QCOMPARE(values(m_fx.takeWrites()), QList<int>{30});
}

// Bit 0 of Cfg1 makes the entry depend on the enable object at index 1. It guards the way into the
// dialog, not the steps within it.
void TstWertSender::disabledEntry()
{
    // Enable object evaluated, off after start-up.
    QVERIFY(focused(record(0xC009, eDPT_u8_t, 0x01, cPercent)));
    QCOMPARE(m_fx.key(model(), 18040).toInt(), 12003);
    m_fx.releaseKnob();
    // The release is refused quietly: no change of state and no write.
    QCOMPARE(ctrl()->iGetState(), int(QLuWertSenderController::enStateFocus));
    QVERIFY(m_fx.takeWrites().isEmpty());
    const qint64 mark = LogCapture::mark();
    m_fx.busValue(cChannel, 1, bytes({1}));
    QVERIFY(logged(mark, QStringLiteral("Wert 1 auf Datenpunkt Wertsender-Freigabe empfangen")));
    openDialog();
    // Inside the dialog the enable object is not asked again.
    m_fx.busValue(cChannel, 1, bytes({0}));
    // The enable object is at 0 again by now, yet the step is still carried out and sent.
    m_fx.turnRight();
    QCOMPARE(values(m_fx.takeWrites()), QList<int>{10});
}

// Three ways to have nothing to step through: no step width, no shown range, or neither of these
// and no object range either.
void TstWertSender::stepZeroAndEqualLimits_data()
{
    QTest::addColumn<QByteArray>("rec");
    QTest::newRow("step 0") << record(0xC009, eDPT_u8_t, 0, {0, 100, 0, 100, 0});
    QTest::newRow("equal shown limits") << record(0xC009, eDPT_u8_t, 0, {10, 100, 5, 5, 1});
    QTest::newRow("equal object limits, step 0") << record(0xC009, eDPT_i8_t, 0, {-3, -3, 0, 0, 0});
}

void TstWertSender::stepZeroAndEqualLimits()
{
    QFETCH(QByteArray, rec);
    QVERIFY(focused(rec));
    openDialog();
    m_fx.turnRight(2);
    m_fx.turnLeft();
    // Nothing moves, so nothing is sent; the percentage stays defined.
    QVERIFY(m_fx.takeWrites().isEmpty());
    QCOMPARE(m_fx.key(model(), 19004).toUInt(), 0u);
    // 50 differs from the start value, so the way back from object to shown value runs with the
    // degenerate limits too. A division by zero would show up here as NaN or infinity.
    m_fx.busValue(cChannel, 2, bytes({50}));
    QVERIFY(std::isfinite(ctrl()->getVisValue().toDouble()));
    QVERIFY(m_fx.key(model(), 19004).toUInt() <= 100u);
}

// The menu key goes back one level at a time: from the dialog to the entry, then from the entry to
// the list.
void TstWertSender::menuKeyInDialog()
{
    QVERIFY(focused(record(0xC009, eDPT_u8_t, 0, cPercent)));
    openDialog();
    m_fx.pHandler->m_shown.clear();
    m_fx.releaseMenu();
    QCOMPARE(ctrl()->iGetState(), int(QLuWertSenderController::enStateFocus));
    QCOMPARE(m_fx.pHandler->m_shown, QList<int>{int(enViewGenericFocus)});
    // Still the function's: the next menu release returns to the list.
    QVERIFY(model()->boHasFocus());
    m_fx.releaseMenu();
    QVERIFY(!model()->boHasFocus());
    // A turn in the entry state goes to the list.
    m_fx.focus(model(), true);
    m_fx.pList->m_controller.m_events.clear();
    m_fx.turnRight();
    QCOMPARE(m_fx.pList->m_controller.m_events, QList<int>{int(QLuEvent::EV_GuiOperationRotateRight)});
    QVERIFY(m_fx.takeWrites().isEmpty());
}

// A sender without a parent that carries the primary model's id is operated directly. It opens in
// the dialog view, and a release toggles between the ends of the range instead of opening
// anything.
void TstWertSender::directToggle()
{
    QVariant primary;
    // The id is asked from the handler rather than written down, because the record below must
    // carry exactly this id.
    m_fx.pHandler->value(enSysKeyPrimaryModelGuiId, primary, cNoSelector);
    m_fx.configure({{cChannel, record(0xC009, eDPT_u8_t, 0, {0, 200, 0, 100, 10}, GuiId_t(primary.toUInt()), 0)}});
    QVERIFY(model());
    QVERIFY(model()->boIsTopLevel());
    m_fx.focus(model(), true);
    QCOMPARE(ctrl()->iGetState(), int(QLuWertSenderController::enStateDirect));
    QCOMPARE(int(ctrl()->enGetView()), int(enViewDimmDlg));
    // There is no entry state underneath to return to, so this does not count as a sub-state
    // although the view is the dialog's.
    QVERIFY(!ctrl()->boIsInSubState());
    QVERIFY(!m_fx.key(model(), 18060).isValid());
    QCOMPARE(m_fx.key(model(), 19003).toString(), QStringLiteral("Einschalten"));
    // At the minimum the release jumps to the maximum: shown 100, object 200. The dialog text then
    // offers switching off.
    m_fx.releaseKnob();
    QCOMPARE(values(m_fx.takeWrites()), QList<int>{200});
    QCOMPARE(m_fx.key(model(), 19003).toString(), QStringLiteral("Ausschalten"));
    m_fx.turnLeft();
    // One step down from 100 is 90, and 90 x 200 / 100 = 180.
    QCOMPARE(values(m_fx.takeWrites()), QList<int>{180});
    // 180 is neither end of the range. Any value above the minimum seen here counts as on, so the
    // release sends 0.
    m_fx.releaseKnob();
    QCOMPARE(values(m_fx.takeWrites()), QList<int>{0});
    QCOMPARE(m_fx.key(model(), 19003).toString(), QStringLiteral("Einschalten"));
}

void TstWertSender::busValueBounded()
{
    QVERIFY(focused(record(0xC009, eDPT_u8_t, 0, {10, 200, 0, 100, 10})));
    // Created before the first bus value, so that the change signal it causes is caught.
    QSignalSpy spy(model(), &QLuWertSenderModel::sigDataChanged);
    qint64 mark = LogCapture::mark();
    // 250 exceeds the object maximum. 200 is stored in its place, which is the shown 100, and the
    // message names both numbers.
    m_fx.busValue(cChannel, 2, bytes({250}));
    QVERIFY(logged(mark, QStringLiteral("Wert 200(orig: 250) auf Datenpunkt 2 ('Wertsender-u8_t') empfangen")));
    QCOMPARE(m_fx.key(model(), 5509).toUInt(), 200u);
    QCOMPARE(ctrl()->getVisValue().toDouble(), 100.0);
    QVERIFY(!spy.isEmpty());
    QCOMPARE(spy.last().at(0).toInt(), 0);
    mark = LogCapture::mark();
    // (105 - 10) x 100 / 190 = 50. The value is within the limits, so the message has no original
    // value.
    m_fx.busValue(cChannel, 2, bytes({105}));
    QVERIFY(logged(mark, QStringLiteral("Wert 105 auf Datenpunkt 2 ('Wertsender-u8_t') empfangen")));
    QCOMPARE(m_fx.key(model(), 5509).toUInt(), 105u);
    QCOMPARE(ctrl()->getVisValue().toDouble(), 50.0);
    // A value from the bus is never sent back.
    QVERIFY(m_fx.takeWrites().isEmpty());
}

void TstWertSender::busValueEqualObjectLimits()
{
    // The object range is the single value 40, while the shown range of 10 to 20 can still be
    // stepped.
    QVERIFY(focused(record(0xC009, eDPT_u8_t, 0, {40, 40, 10, 20, 1})));
    m_fx.busValue(cChannel, 2, bytes({40}));
    QCOMPARE(ctrl()->getVisValue().toDouble(), 10.0);
    openDialog();
    m_fx.turnRight();
    // Every shown value maps onto the one object value.
    QCOMPARE(values(m_fx.takeWrites()), QList<int>{40});
}

void TstWertSender::noNumberIsNotSent()
{
    // Float limits: object 0 to +infinity, shown 0 to 10 in steps of 1.
    auto word = [](float f) {
        i32_t raw = 0;
        memcpy(&raw, &f, sizeof raw);
        return raw;
    };
    QVERIFY(focused(
        record(0xC009, eDPT_Float, 0,
               {word(0.0f), word(std::numeric_limits<float>::infinity()), word(0.0f), word(10.0f), word(1.0f)})));
    openDialog();
    // Taken after the dialog is open, so the message must come from the step that follows.
    const qint64 mark = LogCapture::mark();
    // The shown value becomes 1, and mapping it gives 1 x infinity / 10, which is no finite object
    // value.
    m_fx.turnRight();
    // The shown value moves, but no object value can be made from it: refused and logged,
    // and the previous value is not sent again.
    QCOMPARE(ctrl()->getVisValue().toDouble(), 1.0);
    QVERIFY(m_fx.takeWrites().isEmpty());
    QVERIFY(logged(mark, QStringLiteral("Fehler beim Setzen des Datenpunktes 2")));
    // The object keeps its start value of 0, while the percentage follows the shown value: 1 of 10
    // is 10 percent.
    QCOMPARE(m_fx.key(model(), 5509).toDouble(), 0.0);
    QCOMPARE(m_fx.key(model(), 19004).toUInt(), 10u);
}

QTEST_MAIN(TstWertSender)
#include "tst_wertsender.moc"
