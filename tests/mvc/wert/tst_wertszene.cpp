// Value scenes in a real model handler: the record, the scene value sent on release and the
// equal/unequal status icon.
#include <QtTest>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/wert/LuWertSzene.h"
#include "mvc/wert/tst_wertsupport.h"

using namespace FnTest;

namespace {
// Builds value scene records, hands them to the fixture and checks the model that comes of it
// through its keys, its log lines and the writes it puts out. The record tests send the raw
// configuration event, since a record may be refused there; the others go through focused(), which
// also gives the model the focus that the knob needs. In the cfg byte, bit 3 shows the status
// icon, bit 0 brings in the enable object, bit 1 inverts it, and the upper four bits choose the
// type sent.
enum : int { cChannel = 43 };
enum : GuiId_t { cGuiId = 831 };
enum : u16_t { cEqual = 15010, cUnequal = 15011 };

// Only the cfg byte, the scene value and the two icons vary between tests. The fixed arguments
// come back in the checks: 0xC005 as the function code, 3 as the colour scheme and 5049 under key
// 18063.
QByteArray record(u8_t cfg, i32_t value, u16_t equal = cEqual, u16_t unequal = cUnequal)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    QLuWertSzeneModel::pBuildConfig(builder, r, 0xC005, cGuiId, cListId, 0, enColorScheme_t(3), 5049, equal, unequal,
                                    QStringLiteral("Kino"), QStringLiteral("Szene abrufen"), cfg, value);
    return r;
}
}

class TstWertSzene : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void records_data();
    void records();
    void sendOnRelease_data();
    void sendOnRelease();
    void statusIcon_data();
    void statusIcon();
    void disabledEntry();
    void notFromTheBus();
    void refusedTypeSendsNothing();

private:
    QLuBasicModel* focused(const QByteArray& r)
    {
        m_fx.focused(cChannel, r);
        return model();
    }
    // Null both when the channel has no model and when its model is of another class, so one check
    // covers a refused record and a wrong type.
    QLuWertSzeneModel* model() const { return qobject_cast<QLuWertSzeneModel*>(m_fx.model(cChannel)); }

    Fixture m_fx;
};

void TstWertSzene::initTestCase()
{
    m_fx.initTestCase();
}

void TstWertSzene::init()
{
    m_fx.setUp();
}

void TstWertSzene::cleanup()
{
    m_fx.tearDown();
}

void TstWertSzene::records_data()
{
    QTest::addColumn<QByteArray>("rec");
    QTest::addColumn<bool>("created");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("dpt");
    QTest::addColumn<QString>("log");
    const QByteArray good = record(0x08, 98);
    QTest::newRow("u8_t") << good << true << "Kino"
                          << "Obj_Wert-u8_t" << QString();
    // 27 bytes is the shortest record accepted. Bytes 9 to 12 are zeroed because the text offsets
    // would otherwise point behind the cut; with offsets of 0 the title reads as empty.
    QByteArray bare = good.left(27);
    for (int i = 9; i < 13; ++i)
        bare[i] = char(0);
    QTest::newRow("27 bytes, offsets 0") << bare << true << ""
                                         << "Obj_Wert-u8_t" << QString();
    QTest::newRow("26 bytes") << good.left(26) << false << ""
                              << ""
                              << "act len: 26 but MinLen: 27";
    QTest::newRow("scene control") << record(0xB0, 5) << true << "Kino"
                                   << "Obj_Wert-eDPT_Scene_Control" << QString();
    // A refused type does not refuse the record: the model and its title exist, but data point 2
    // is missing.
    QTest::newRow("text type refused") << record(0xA0, 5) << true << "Kino"
                                       << ""
                                       << "DTP-type unknown or not allowed";
    QTest::newRow("scene number too large") << record(0xB0, 0x40) << true << "Kino"
                                            << "Obj_Wert-eDPT_Scene_Control"
                                            << "WRONG CONFIG: m_vValue: type is eDPT_Scene_Control but value is 0x";
    QByteArray far = good;
    far[12] = char(0x40);
    QTest::newRow("function text offset too large") << far << true << "Kino"
                                                    << "Obj_Wert-u8_t"
                                                    << "WRONG CONFIG: Offset 'Func' (0x";
}

void TstWertSzene::records()
{
    QFETCH(QByteArray, rec);
    QFETCH(bool, created);
    QFETCH(QString, title);
    QFETCH(QString, dpt);
    QFETCH(QString, log);
    const qint64 mark = LogCapture::mark();
    m_fx.process(QGUIDataPointEvent(cChannel, 0, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG, rec, 0));
    // Checked before the early return below, so that the row which creates no model still has its
    // log line tested.
    if (!log.isEmpty())
        QVERIFY2(logged(mark, log), qPrintable(log));
    QCOMPARE(model() != nullptr, created);
    if (!model())
        return;
    QCOMPARE(int(model()->GetFunctionCode()), 0xC005);
    QCOMPARE(int(model()->GetGuiId()), int(cGuiId));
    QCOMPARE(int(model()->u8GetColorScheme()), 3);
    QCOMPARE(int(model()->enGetModelKind()), int(QLuBasicModel::enModelKindZoomedListElement));
    QVariant v;
    QCOMPARE(model()->value(150, v, cNoSelector, true).toString(), title);
    QString name;
    // The enable object is there for every record that creates a model, whether or not cfg uses
    // it.
    QCOMPARE(model()->getDataPointName(1, name), QStringLiteral("Obj_Freigabe"));
    QCOMPARE(model()->ExistsDataPoint(2, false), !dpt.isEmpty());
    if (!dpt.isEmpty()) {
        QCOMPARE(model()->getDataPointName(2, name), dpt);
        QCOMPARE(int(model()->pGetDataPoint(2)->getOperationFlags()), 2);
    }
}

void TstWertSzene::sendOnRelease_data()
{
    QTest::addColumn<int>("cfg");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("u8_t 98") << 0x08 << 98 << bytes({98});
    QTest::newRow("scene 5") << 0xB0 << 5 << bytes({5});
    // Two's complement, high byte first: 65536 - 300 = 65236 = 0xFED4.
    QTest::newRow("i16_t -300") << 0x40 << -300 << bytes({0xFE, 0xD4});
    QTest::newRow("Switch on") << 0x80 << 1 << bytes({1});
}

void TstWertSzene::sendOnRelease()
{
    QFETCH(int, cfg);
    QFETCH(int, value);
    QFETCH(QByteArray, sent);
    QVERIFY(focused(record(u8_t(cfg), value)));
    QCOMPARE(m_fx.key(model(), 18060).toString(), QStringLiteral("Szene abrufen"));
    QCOMPARE(m_fx.key(model(), 18063).toInt(), 5049);
    QCOMPARE(m_fx.key(model(), 18042).toString(), QStringLiteral("Kino"));
    // The second release has to send again although the value has not changed since the first.
    for (int i = 0; i < 2; ++i) {
        m_fx.releaseKnob();
        const QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.at(0).channel, int(cChannel));
        QCOMPARE(writes.at(0).index, 2);
        QCOMPARE(writes.at(0).data, sent);
    }
    QVERIFY(model()->boHasFocus());
}

void TstWertSzene::statusIcon_data()
{
    QTest::addColumn<QByteArray>("rec");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // The object starts at 0, which differs from 98, so the unequal icon shows until the release
    // has sent 98.
    QTest::newRow("shown") << record(0x08, 98) << int(cUnequal) << int(cEqual);
    QTest::newRow("scene value is the start value") << record(0x08, 0) << int(cEqual) << int(cEqual);
    // Without bit 3 the icon key stays 0, before and after sending.
    QTest::newRow("not shown") << record(0x00, 98) << 0 << 0;
    QTest::newRow("same icon twice") << record(0x08, 98, cEqual, cEqual) << int(cEqual) << int(cEqual);
}

void TstWertSzene::statusIcon()
{
    QFETCH(QByteArray, rec);
    QFETCH(int, before);
    QFETCH(int, after);
    QVERIFY(focused(rec));
    QCOMPARE(m_fx.key(model(), 18020).toInt(), before);
    QCOMPARE(m_fx.key(model(), 18021).toInt(), 0);
    m_fx.releaseKnob();
    QCOMPARE(m_fx.key(model(), 18020).toInt(), after);
}

void TstWertSzene::disabledEntry()
{
    // 0x09 is the icon bit plus bit 0. The enable object has received nothing yet, and that counts
    // as disabled.
    QVERIFY(focused(record(0x09, 98)));
    m_fx.pList->m_controller.m_events.clear();
    m_fx.releaseKnob();
    QVERIFY(m_fx.takeWrites().isEmpty());
    QVERIFY(m_fx.pList->m_controller.m_events.isEmpty());
    QCOMPARE(m_fx.key(model(), 18040).toInt(), 12003);
    // Inverted enable object (bit 1): enabled while the object is 0.
    m_fx.tearDown();
    // A second record needs a new fixture, as init() and cleanup() run only around the whole test
    // function.
    m_fx.setUp();
    QVERIFY(focused(record(0x0B, 98)));
    m_fx.busValue(cChannel, 1, bytes({0}));
    m_fx.releaseKnob();
    QCOMPARE(m_fx.takeWrites().size(), 1);
    m_fx.busValue(cChannel, 1, bytes({1}));
    m_fx.releaseKnob();
    QVERIFY(m_fx.takeWrites().isEmpty());
}

void TstWertSzene::notFromTheBus()
{
    QVERIFY(focused(record(0x08, 98)));
    const qint64 mark = LogCapture::mark();
    // 98 is the scene value itself: had the bus write been taken, the icon below would have
    // changed to equal.
    m_fx.busValue(cChannel, 2, bytes({98}));
    QVERIFY(logged(mark, QStringLiteral("DPT kann nicht von extern beschrieben werden")));
    QCOMPARE(m_fx.key(model(), 18020).toInt(), int(cUnequal));
    m_fx.pList->m_controller.m_events.clear();
    m_fx.turnRight();
    // A turn of the knob is passed on to the list's controller as one rotate event, as the scene
    // has no value to adjust.
    QCOMPARE(m_fx.pList->m_controller.m_events, QList<int>{int(QLuEvent::EV_GuiOperationRotateRight)});
}

void TstWertSzene::refusedTypeSendsNothing()
{
    // 0xA8 is the refused text type with the icon bit set. The release finds no data point 2, so
    // the status stays unequal.
    QVERIFY(focused(record(0xA8, 5)));
    const qint64 mark = LogCapture::mark();
    m_fx.releaseKnob();
    QVERIFY(m_fx.takeWrites().isEmpty());
    QVERIFY(logged(mark, QStringLiteral("ERROR: ExistsDataPoint: no DPT with index 2")));
    QCOMPARE(m_fx.key(model(), 18020).toInt(), int(cUnequal));
}

QTEST_MAIN(TstWertSzene)
#include "tst_wertszene.moc"
