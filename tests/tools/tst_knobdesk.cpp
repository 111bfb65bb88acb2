// The knob desk's core: keys become the frames of the knob module, the panel's frames become
// answers and lines. The expected frames come from the test peer, which codes them on its own.
#include <QSignalSpy>
#include <QtTest>

#include "LuKnobDesk.h"
#include "support/BauTestPeer.h"

namespace {
// Value 1 reports the key down and 0 reports it up. The frame comes back stuffed, in the form it
// has on the wire, so it can be compared byte for byte with what sigSend carries.
QByteArray knob(quint8 index, quint8 value)
{
    return BauTestPeer::stuff(BauTestPeer::knobFrame(index, value));
}

// A frame of the panel (own address 0xBC) to the destination.
QByteArray fromPanel(quint8 destination, quint8 service, const QByteArray& payload)
{
    // The destination goes first and the sender second; swapping them would make a frame that
    // comes from the unit instead of the panel.
    return BauTestPeer::stuff(BauTestPeer::frame(destination, BauTestPeer::s_ucDisplayAddress, service, payload));
}

// Takes ints so that values above 127, such as 0xF5 or 155, can stand in a list without casts;
// each is cut to one byte. Zero bytes are kept, where a plain string literal would end at the
// first one.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out.append(char(v));
    return out;
}

// The first argument of each recorded signal, in the order of sending. The list is a copy, so
// frames sent later do not change it.
QList<QByteArray> sent(const QSignalSpy& spy)
{
    QList<QByteArray> wires;
    for (const QList<QVariant>& args : spy)
        wires << args.at(0).toByteArray();
    return wires;
}
} // namespace

// Every test makes its own desk, so a key left held or a turn still running in one test cannot
// reach the next.
class TestKnobDesk : public QObject
{
    Q_OBJECT
private slots:
    void keysBecomeModuleFrames_data();
    void keysBecomeModuleFrames();
    void turnEndsWithStop();
    void heldKeyStaysDownUntilLetUp_data();
    void heldKeyStaysDownUntilLetUp();
    void quitLetsHeldKeysUp();
    void bothUnitsAnnounceThemselves();
    void panelFrames_data();
    void panelFrames();
    void frameSplitOverReads();
};

void TestKnobDesk::keysBecomeModuleFrames_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QList<QByteArray>>("frames");
    using P = BauTestPeer;
    // The turn frame takes a direction: 1 is right, -1 is left, and 0, used in the tests further
    // down, is the stop.
    const QByteArray right = P::stuff(P::turnFrame(1));
    const QByteArray left = P::stuff(P::turnFrame(-1));
    const QList<QByteArray> knobPress{knob(P::enKnobIndexPush, 1), knob(P::enKnobIndexPush, 0)};
    const QList<QByteArray> menuPress{knob(P::enKnobIndexMenu, 1), knob(P::enKnobIndexMenu, 0)};
    // A hex escape in a literal swallows all hex digits after it. The characters following \x1b in
    // these rows are none, so the escape ends where it should; a letter from a to f would need a
    // split literal.
    QTest::newRow("right arrow") << QByteArray("\x1b[C") << QList<QByteArray>{right};
    QTest::newRow("up arrow") << QByteArray("\x1b[A") << QList<QByteArray>{right};
    QTest::newRow("plus") << QByteArray("+") << QList<QByteArray>{right};
    QTest::newRow("left arrow") << QByteArray("\x1b[D") << QList<QByteArray>{left};
    QTest::newRow("down arrow, application mode") << QByteArray("\x1bOB") << QList<QByteArray>{left};
    QTest::newRow("minus") << QByteArray("-") << QList<QByteArray>{left};
    QTest::newRow("two turns in one read") << QByteArray("++") << QList<QByteArray>{right, right};
    QTest::newRow("enter") << QByteArray("\n") << knobPress;
    QTest::newRow("return") << QByteArray("\r") << knobPress;
    QTest::newRow("m") << QByteArray("m") << menuPress;
    // A lone escape counts as the menu key, pressed and let up within the same call. In the next
    // row the m does not continue a sequence, so both bytes count and four frames come out.
    QTest::newRow("escape alone") << QByteArray("\x1b") << menuPress;
    QTest::newRow("escape, then a key") << QByteArray("\x1bm") << menuPress + menuPress;
    QTest::newRow("space holds the knob") << QByteArray(" ") << QList<QByteArray>{knob(P::enKnobIndexPush, 1)};
    QTest::newRow("M holds the menu key") << QByteArray("M") << QList<QByteArray>{knob(P::enKnobIndexMenu, 1)};
    QTest::newRow("space twice") << QByteArray("  ")
                                 << QList<QByteArray>{knob(P::enKnobIndexPush, 1), knob(P::enKnobIndexPush, 0)};
    // Enter on a held knob only lets it up: two frames in all, not a second press on top.
    QTest::newRow("enter lets a held knob up")
        << QByteArray(" \n") << QList<QByteArray>{knob(P::enKnobIndexPush, 1), knob(P::enKnobIndexPush, 0)};
    // The sequence has to be swallowed whole. If its escape were taken alone, the menu key's two
    // frames would show up here.
    QTest::newRow("other keys and sequences") << QByteArray("xZ\x1b[5~h") << QList<QByteArray>{};
}

// The comparison follows at once, without the event loop running in between. So a turn row sees
// just the turn frames, and the stop that comes later is left to turnEndsWithStop.
void TestKnobDesk::keysBecomeModuleFrames()
{
    QFETCH(QByteArray, keys);
    QFETCH(QList<QByteArray>, frames);
    QLuKnobDesk desk;
    QSignalSpy spy(&desk, &QLuKnobDesk::sigSend);
    desk.keys(keys);
    QCOMPARE(sent(spy), frames);
}

void TestKnobDesk::turnEndsWithStop()
{
    QLuKnobDesk desk;
    QSignalSpy spy(&desk, &QLuKnobDesk::sigSend);
    QSignalSpy lines(&desk, &QLuKnobDesk::sigLine);
    desk.keys("+-");
    // Two turns share one stop, hence three frames and not four. The stop arrives only while the
    // event loop runs, which this wait provides.
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 3, 20000);
    QCOMPARE(sent(spy),
             (QList<QByteArray>{BauTestPeer::stuff(BauTestPeer::turnFrame(1)),
                                BauTestPeer::stuff(BauTestPeer::turnFrame(-1)),
                                BauTestPeer::stuff(BauTestPeer::turnFrame(0))}));
    QCOMPARE(lines.last().at(0).toString(), QStringLiteral("-> knob: turn stopped"));
}

void TestKnobDesk::heldKeyStaysDownUntilLetUp_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("index");
    // The index travels as an int, which test data can hold without registering a type, and is
    // cast back to quint8 where the frame is built.
    QTest::newRow("knob") << QByteArray(" ") << int(BauTestPeer::enKnobIndexPush);
    QTest::newRow("menu key") << QByteArray("M") << int(BauTestPeer::enKnobIndexMenu);
}

// The panel takes a key as let up when the module has not reported it down for a second: a
// held key is reported again and again, as the module does.
void TestKnobDesk::heldKeyStaysDownUntilLetUp()
{
    QFETCH(QByteArray, key);
    QFETCH(int, index);
    QLuKnobDesk desk;
    QSignalSpy spy(&desk, &QLuKnobDesk::sigSend);
    desk.keys(key);
    // One report comes from the key press itself; the further ones must come from repetition while
    // the event loop runs.
    QTRY_VERIFY_WITH_TIMEOUT(spy.size() >= 3, 20000);
    // The same key a second time lets go of it.
    desk.keys(key);
    const QByteArray down = knob(quint8(index), 1);
    const QList<QByteArray> wires = sent(spy);
    QCOMPARE(wires.last(), knob(quint8(index), 0));
    // All but the last frame must be down reports. With three reports before the release there are
    // four frames: 0 to 2 are compared here, and 3 is the release checked above.
    for (int i = 0; i + 1 < wires.size(); ++i)
        QCOMPARE(wires.at(i), down);
    // Up is up: no more reports.
    const int count = int(spy.size());
    // The turn gives the desk something to send and the wait time to pass: exactly two more frames
    // may come, the turn and its stop. A key still being reported would add to the count or take
    // the last place.
    desk.keys("+");
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), count + 2, 20000);
    QCOMPARE(spy.last().at(0).toByteArray(), BauTestPeer::stuff(BauTestPeer::turnFrame(0)));
}

void TestKnobDesk::quitLetsHeldKeysUp()
{
    QLuKnobDesk desk;
    QSignalSpy spy(&desk, &QLuKnobDesk::sigSend);
    QSignalSpy quit(&desk, &QLuKnobDesk::sigQuit);
    desk.keys(" M+");
    // Drops the two down reports and the turn, so that only what quitting sends is compared.
    spy.clear();
    desk.keys("q");
    QCOMPARE(quit.size(), 1);
    // All three frames are there without the event loop having run: quitting sends the stop itself
    // instead of waiting for it to fall due. The order is part of the check: knob, menu key, then
    // stop.
    QCOMPARE(sent(spy),
             (QList<QByteArray>{knob(BauTestPeer::enKnobIndexPush, 0), knob(BauTestPeer::enKnobIndexMenu, 0),
                                BauTestPeer::stuff(BauTestPeer::turnFrame(0))}));
}

void TestKnobDesk::bothUnitsAnnounceThemselves()
{
    QLuKnobDesk desk;
    QSignalSpy spy(&desk, &QLuKnobDesk::sigSend);
    desk.connected();
    // The bus access unit's hello goes first, the knob module's second.
    QCOMPARE(sent(spy),
             (QList<QByteArray>{BauTestPeer::stuff(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType)),
                                BauTestPeer::stuff(BauTestPeer::knobHelloFrame())}));
}

void TestKnobDesk::panelFrames_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<QByteArray>>("answers");
    using P = BauTestPeer;
    const quint8 bau = P::s_ucBauAddress;
    const quint8 knobModule = P::s_ucKnobAddress;
    // In these write and read rows the payload starts with the kind of request (0x10 write, 0x30
    // write with confirmation, 0x11 read), then channel and index, then the data of a write. The
    // frame is kept unstuffed because the expected confirmation is built from it.
    const QByteArray confirmedWrite = P::frame(bau, P::s_ucDisplayAddress, 0xF5, bytes({0x30, 155, 1, 0x01}));
    QTest::newRow("confirmed write") << P::stuff(
        confirmedWrite) << QStringLiteral("<- panel writes channel 155, index 1: 01 (asks for confirmation)")
                                     << QList<QByteArray>{P::stuff(P::confirmationFrame(confirmedWrite))};
    QTest::newRow("write") << fromPanel(bau, 0xF5, bytes({0x10, 166, 1, 0x4d}))
                           << QStringLiteral("<- panel writes channel 166, index 1: 4d") << QList<QByteArray>{};
    QTest::newRow("two-byte write") << fromPanel(bau, 0xF5, bytes({0x10, 167, 1, 0x0c, 0x1a}))
                                    << QStringLiteral("<- panel writes channel 167, index 1: 0c 1a")
                                    << QList<QByteArray>{};
    QTest::newRow("read request") << fromPanel(bau, 0xF5, bytes({0x11, 12, 3}))
                                  << QStringLiteral("<- panel reads channel 12, index 3") << QList<QByteArray>{};
    // The bytes 0x63, 0x44, 0, 0 are the device type with the high byte first, 0x63440000, and 70
    // is the version.
    QTest::newRow("hello to all") << fromPanel(0, 0xF0, bytes({0x10, 0x63, 0x44, 0, 0, 0, 70, 'v'}))
                                  << QStringLiteral("<- panel: Hello to all (device type 0x63440000, version 70)")
                                  << QList<QByteArray>{};
    // A ping to all is answered by the knob module alone; the bus access unit answers when the
    // ping carries its own address, as in the next row.
    QTest::newRow("ping to all") << fromPanel(0, 0xF0, bytes({0x30, 0, 0})) << QStringLiteral("<- panel: Ping to all")
                                 << QList<QByteArray>{P::stuff(P::knobHelloFrame())};
    QTest::newRow("ping to the unit") << fromPanel(bau, 0xF0, bytes({0x30, 0, 0}))
                                      << QStringLiteral("<- panel: Ping to the bus access unit")
                                      << QList<QByteArray>{P::stuff(P::helloFrame(P::s_u32BauDeviceType))};
    // For the knob module the third payload byte tells the requests apart: 0 for the
    // configuration, 1 for the light colour, 5 for the buzzer. The values shown in the line come
    // last.
    QTest::newRow("knob configuration") << fromPanel(knobModule, 0xF5, bytes({0, 0, 0, 0, 130, 1}))
                                        << QStringLiteral("<- panel: knob module configuration 130, 1")
                                        << QList<QByteArray>{};
    QTest::newRow("knob colour") << fromPanel(knobModule, 0xF5, bytes({0, 0, 1, 3}))
                                 << QStringLiteral("<- panel: knob light colour 3") << QList<QByteArray>{};
    QTest::newRow("buzzer") << fromPanel(knobModule, 0xF5, bytes({0, 0, 5, 2})) << QStringLiteral("<- panel: buzzer 2")
                            << QList<QByteArray>{};
    QTest::newRow("debug text") << fromPanel(0, 0xF6, QByteArray("ready"))
                                << QStringLiteral("<- panel: debug text \"ready\"") << QList<QByteArray>{};
    QByteArray broken = P::frame(bau, P::s_ucDisplayAddress, 0xF5, bytes({0x30, 155, 1, 0x01}));
    // Flips the lowest bit of the last byte before stuffing, so the frame still unstuffs properly
    // and is turned down for its content. The expected line shows the unstuffed bytes.
    broken[broken.size() - 1] = char(broken.at(broken.size() - 1) ^ 1);
    QTest::newRow("CRC broken") << P::stuff(broken)
                                << QStringLiteral("<- panel: unsound frame ") + QString::fromLatin1(broken.toHex(' '))
                                << QList<QByteArray>{};
    QByteArray shortLength = P::frame(bau, P::s_ucDisplayAddress, 0xF5, bytes({0x30, 155, 1, 0x01}));
    shortLength[4] = 3;
    QTest::newRow("length field wrong") << P::stuff(shortLength)
                                        << QStringLiteral("<- panel: unsound frame ")
            + QString::fromLatin1(shortLength.toHex(' '))
                                        << QList<QByteArray>{};
    QTest::newRow("too short") << P::stuff(bytes({0x20, 0xBD, 0xF5}))
                               << QStringLiteral("<- panel: unsound frame 20 bd f5") << QList<QByteArray>{};
}

void TestKnobDesk::panelFrames()
{
    QFETCH(QByteArray, wire);
    QFETCH(QString, line);
    QFETCH(QList<QByteArray>, answers);
    QLuKnobDesk desk;
    QSignalSpy spy(&desk, &QLuKnobDesk::sigSend);
    QSignalSpy lines(&desk, &QLuKnobDesk::sigLine);
    desk.received(wire);
    // Ends the test here if no line came, since first() must not be called on an empty list.
    QVERIFY(!lines.isEmpty());
    // Only the first line is compared, so the desk may write further ones, for instance about its
    // answers.
    QCOMPARE(lines.first().at(0).toString(), line);
    QCOMPARE(sent(spy), answers);
}

void TestKnobDesk::frameSplitOverReads()
{
    QLuKnobDesk desk;
    QSignalSpy lines(&desk, &QLuKnobDesk::sigLine);
    // Stuffed: the value 0x02 travels as an escape pair, which the split cuts in two.
    const QByteArray wire = fromPanel(BauTestPeer::s_ucBauAddress, 0xF5, bytes({0x10, 155, 1, 0x02}));
    const int escape = int(wire.indexOf(char(0x1B)));
    // Without an escape indexOf gives -1; the first part would then be empty and the second the
    // whole frame, and the test would pass without any split.
    QVERIFY(escape > 0);
    // The first part ends with the escape byte itself, so the desk must remember between two calls
    // that the next byte belongs to it.
    desk.received(wire.left(escape + 1));
    QVERIFY(lines.isEmpty());
    desk.received(wire.mid(escape + 1));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().at(0).toString(), QStringLiteral("<- panel writes channel 155, index 1: 02"));
}

// No GUI is needed, but a core application is: the waits above rely on its event loop.
QTEST_GUILESS_MAIN(TestKnobDesk)
#include "tst_knobdesk.moc"
