#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/AppStartFunction.h"
#include "app/TaveroRun.h"
#include "mvc/dimm/LuDimmSwitchMVC.h"
#include "mvc/jalousie/LuJalousieMVC.h"
#include "mvc/list/LuListMenuModel.h"
#include "mvc/wert/LuTextWertAnzeigeMVC.h"
#include "mvc/wert/LuWertSchalterMVC.h"
#include "mvc/wert/LuWertSenderMVC.h"
#include "mvc/wert/LuWertSzene.h"
#include "support/BauTestPeer.h"
#include "util/LuConfigBuilder.h"

// The real program configured over TCP by the bus access unit peer with a list and a switch
// in it; the knob module's presses switch the light on the bus.
class TestAppFunctions : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void knobSwitchesConfiguredLight();
    void functionOnTheBus_data();
    void functionOnTheBus();
    void textValueDisplayTakesBusValues();
    void knobStepsOnTheBus_data();
    void knobStepsOnTheBus();
    void confirmationEndsConfirmedWrites_data();
    void confirmationEndsConfirmedWrites();
    void turnWritesBeforeItsRepaint();
    void clearBehindAConfirmation_data();
    void clearBehindAConfirmation();
    void screenShowsTheValue_data();
    void screenShowsTheValue();

private:
    // Starts the program with the function as its start function and waits for its focus.
    void startWith(const QByteArray& record, const QString& className);
    // The display program's data-point writes on the function's channel from frame number
    // from on; confirmed ones are left out when withConfirmed is false.
    QList<QByteArray> functionWrites(int from, bool withConfirmed) const;
    // Waits until the log holds the text n times.
    void leaveLoadingMessage();
    // The next write of the switch object from frame number from on.
    QByteArray waitForSwitchWrite(int from);
    // Sends the values as the bus reports them (data-point index, value byte) and waits
    // until the function took each.
    void receive(const QList<QPair<int, int>>& values, const QString& className);
    // Releases the menu key, on which the program saves its screen grab number n; the grab
    // of the focused view. The release leaves the start function.
    QImage grabFocusedView(int n);
    // The operation time-out brings the start function back; it gets the focus the n-th time.
    void backToStart(const QString& className, int n);
};

namespace {
const quint8 cSystemChannel = 7;
const quint8 cListChannel = 20;
const quint8 cSwitchChannel = 21;
using namespace StartFunction;
}

namespace {
// Cfg2 4: step code 3.
QByteArray relDimmRecord(u8_t cfg2 = 4)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return *QLuBasicDimmSwitchModel::pBuildConfig(QLuBasicDimmSwitchModel::enKindRel, builder, &r, 0xC003,
                                                  cPrimaryGuiId, cListGuiId, 0, 1, enPixNone, enPixNone, enPixNone,
                                                  QStringLiteral("Flur"), QStringLiteral("On"), QStringLiteral("Off"),
                                                  QStringLiteral("Dimmen"), 8, cfg2, 0);
}

QByteArray jalousieRecord(u16_t appId)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return *QLuJalousieModel::pBuildConfig(builder, &r, appId, cPrimaryGuiId, cListGuiId, 0, 4, QStringLiteral("Sued"),
                                           QStringLiteral("Fct"), QStringLiteral("Up"), QStringLiteral("StepUp"),
                                           QStringLiteral("Stop"), QStringLiteral("StepDown"), QStringLiteral("Down"),
                                           0, enPixNone, enPixNone);
}

QByteArray wertSenderRecord(FunctionCode_t appId)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    // One byte 0..100 in steps of 10.
    return QLuWertSenderModel::pBuildConfig(builder, r, appId, cPrimaryGuiId, cListGuiId, 0, enColorScheme_t(2), 5049,
                                            QStringLiteral("Sollwert"), QStringLiteral("Einstellen"),
                                            QStringLiteral("Wert setzen"), 0, 0, 0, 100, 0, 100, 10,
                                            QStringLiteral("%"), 15005);
}

QByteArray wertSchalterRecord()
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return QLuWertSchalterModel::pBuildConfig(builder, r, 0xC006, cPrimaryGuiId, cListGuiId, 0, enColorScheme_t(1),
                                              5049, 15005, QStringLiteral("Pumpe"), QStringLiteral("Pumpe an"),
                                              QStringLiteral("Pumpe aus"), QStringLiteral("kW"), QStringLiteral("An"),
                                              QStringLiteral("Aus"), 0, 0, 0, 20, 5);
}

QByteArray wertSzeneRecord()
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return QLuWertSzeneModel::pBuildConfig(builder, r, 0xC005, cPrimaryGuiId, cListGuiId, 0, enColorScheme_t(3), 5049,
                                           15005, 15006, QStringLiteral("Kino"), QStringLiteral("Szene abrufen"), 0, 7);
}

}

void TestAppFunctions::init()
{
    QVERIFY(boInitRun());
    m_run->setSetting(QStringLiteral("ModelHandler/boGrabPixOnMenuRel"), true);
    // No repetition of a confirmed write may fall due on its own between a turn and its records.
    // Nor may the dimmer's confirmed write of clearBehindAConfirmation fall due before the
    // test moves the clock.
    const QLatin1String test(QTest::currentTestFunction());
    if (test == QLatin1String("turnWritesBeforeItsRepaint") || test == QLatin1String("clearBehindAConfirmation"))
        m_run->standClockStill();
    QVERIFY(boStartWithPeer());
}

void TestAppFunctions::cleanup()
{
    cleanupRun(12000);
}

QByteArray TestAppFunctions::waitForSwitchWrite(int from)
{
    return m_peer->waitForFrame(
        [](const QByteArray& f) {
            const QByteArray p = BauTestPeer::payload(f);
            return BauTestPeer::u8Service(f) == 5 && BauTestPeer::u8Destination(f) == BauTestPeer::s_ucBauAddress
                && BauTestPeer::u8At(p, 1) == cSwitchChannel && BauTestPeer::u8At(p, 2) == 2;
        },
        from, 20000);
}

void TestAppFunctions::knobSwitchesConfiguredLight()
{
    m_peer->setAutoConfirm(true);
    m_peer->playStartup({{cSystemChannel, BauTestPeer::systemRecord()},
                         {cListChannel, listRecord()},
                         {cSwitchChannel, switchRecord()}});
    QVERIFY(boWaitForLog(QStringLiteral("customLuEvent SERVICE_RUN")));
    QVERIFY(!m_run->log().contains(QStringLiteral("Konfiguration fehlerhaft")));
    QVERIFY(boWaitForLog(QStringLiteral("on channel  20 (Id:   100, ParentId:     7, Pos:   1, QLuListMenuModel)")));
    QVERIFY(
        boWaitForLog(QStringLiteral("on channel  21 (Id:     5, ParentId: 65535, Pos:   0, QLuAbsDimmSwitchModel)")));
    leaveLoadingMessage();
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuAbsDimmSwitchModel 'Decke', Id: 5")));

    // In direct operation a press switches on.
    int from = m_peer->frames().size();
    m_peer->sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, 1));
    m_peer->sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, 0));
    QByteArray write = waitForSwitchWrite(from);
    QVERIFY2(!write.isEmpty(), "no switch write");
    QVERIFY(BauTestPeer::boFrameSound(write));
    QCOMPARE(BauTestPeer::payload(write).mid(3), QByteArray(1, char(1)));

    // The next press switches off again.
    from = m_peer->frames().size();
    m_peer->sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, 1));
    m_peer->sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, 0));
    write = waitForSwitchWrite(from);
    QVERIFY2(!write.isEmpty(), "no second switch write");
    QCOMPARE(BauTestPeer::payload(write).mid(3), QByteArray(1, char(0)));
}

namespace {
enum enAction_t { enActionPress, enActionTurn };
}

void TestAppFunctions::functionOnTheBus_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("action");
    // The write the action sends: data-point index and value bytes (empty: not checked).
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("bytes");

    // At the start position a press switches on.
    QTest::newRow("absolute dimmer") << switchRecord() << "QLuAbsDimmSwitchModel" << int(enActionPress) << 2
                                     << QByteArray(1, char(1));
    // At the start position the relative dimmer dims: a right detent sends on the dimming object.
    QTest::newRow("relative dimmer") << relDimmRecord() << "QLuRelDimmSwitchModel" << int(enActionTurn) << 3
                                     << QByteArray();
    // The start position shows the command dialog at stop: a press sends false on the step/stop object.
    QTest::newRow("blinds") << jalousieRecord(0xC008) << "QLuJalousieModel" << int(enActionPress) << 3
                            << QByteArray(1, char(0));
    QTest::newRow("blinds with icons") << jalousieRecord(0xC013) << "QLuJalousie2Model" << int(enActionPress) << 3
                                       << QByteArray(1, char(0));
    QTest::newRow("value sender") << wertSenderRecord(0xC009) << "QLuWertSenderModel" << int(enActionPress) << 2
                                  << QByteArray();
    // A press sends the on value 20.
    QTest::newRow("value switch") << wertSchalterRecord() << "QLuWertSchalterModel" << int(enActionPress) << 2
                                  << QByteArray(1, char(20));
    // A press sends the scene value 7.
    QTest::newRow("value scene") << wertSzeneRecord() << "QLuWertSzeneModel" << int(enActionPress) << 2
                                 << QByteArray(1, char(7));
}

void TestAppFunctions::functionOnTheBus()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, className);
    QFETCH(int, action);
    QFETCH(int, index);
    QFETCH(QByteArray, bytes);

    startWith(record, className);
    // The start function leaves its list: its parent reads as none.
    QVERIFY(m_run->log().contains(
        QStringLiteral("on channel  21 (Id:     5, ParentId: 65535, Pos:   0, %1)").arg(className)));

    const int from = m_peer->frames().size();
    const quint8 knobIndex = action == enActionTurn ? BauTestPeer::enKnobIndexTurn : BauTestPeer::enKnobIndexPush;
    m_peer->sendFrame(BauTestPeer::knobFrame(knobIndex, 1));
    m_peer->sendFrame(BauTestPeer::knobFrame(knobIndex, 0));
    const QByteArray write = m_peer->waitForFrame(
        [](const QByteArray& f) {
            const QByteArray p = BauTestPeer::payload(f);
            return BauTestPeer::u8Service(f) == 5 && BauTestPeer::u8Destination(f) == BauTestPeer::s_ucBauAddress
                && BauTestPeer::u8At(p, 1) == cSwitchChannel && (BauTestPeer::u8At(p, 0) & 0x01) == 0;
        },
        from, 20000);
    QVERIFY2(!write.isEmpty(), "no write");
    QVERIFY2(BauTestPeer::boFrameSound(write), qPrintable(BauTestPeer::strDescribe(write)));
    QCOMPARE(int(BauTestPeer::u8At(BauTestPeer::payload(write), 2)), index);
    if (!bytes.isEmpty())
        QCOMPARE(BauTestPeer::payload(write).mid(3), bytes);
    QVERIFY(boWaitForLog(QStringLiteral("Tx-Dpt: Model: '%1'").arg(className)));

    // A value from the bus repaints the function's view.
    const QString received = QStringLiteral("Rx-Dpt: Model: '%1', Ch: 21, Idx: %2").arg(className).arg(index);
    const int rx = int(m_run->log().count(received));
    const int paints = int(m_run->log().count(QStringLiteral(" View=")));
    const QByteArray other(1, char(BauTestPeer::u8At(BauTestPeer::payload(write), 3) == 1 ? 0 : 1));
    m_peer->sendFrame(BauTestPeer::valueFrame(cSwitchChannel, quint8(index), other));
    QVERIFY(boWaitForLog(received, rx + 1));
    QVERIFY(boWaitForLog(QStringLiteral(" View="), paints + 1));
}

// The text/value display may not be the start function and shows only what the bus sends.
void TestAppFunctions::textValueDisplayTakesBusValues()
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    QLuTextWertAnzeigeModel::pBuildConfig(builder, r, 0xC022, 200, cListGuiId, 0, QStringLiteral("Zaehler"),
                                          QStringLiteral("Kein Wert"), QStringLiteral("kWh"), QStringLiteral("Niedrig"),
                                          QStringLiteral("Mittel"), QStringLiteral("Hoch"), 0, 0, 10, 20);
    m_peer->playStartup(
        {{cSystemChannel, BauTestPeer::systemRecord()}, {cListChannel, listRecord()}, {cSwitchChannel, r}});
    QVERIFY(boWaitForLog(QStringLiteral("customLuEvent SERVICE_RUN")));
    QVERIFY(
        boWaitForLog(QStringLiteral("on channel  21 (Id:   200, ParentId:   100, Pos:   0, QLuTextWertAnzeigeModel)")));
    const int from = m_peer->frames().size();
    m_peer->sendFrame(BauTestPeer::valueFrame(cSwitchChannel, 1, QByteArray(1, char(1))));
    QVERIFY(boWaitForLog(QStringLiteral("Rx-Dpt: Model: 'QLuTextWertAnzeigeModel', Ch: 21")));
    QVERIFY(!m_run->log().contains(QStringLiteral("nicht konfiguriert")));
    // It never writes.
    QVERIFY(boSettled());
    for (int i = from; i < m_peer->frames().size(); ++i)
        QVERIFY(BauTestPeer::u8At(BauTestPeer::payload(m_peer->frames().at(i)), 1) != cSwitchChannel);
}

namespace {
QByteArray absDimmRecord(u8_t cfg2, u8_t incType)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return *QLuAbsDimmSwitchModel::pBuildConfig(builder, &r, 0xC007, cPrimaryGuiId, cListGuiId, 0, 1, enPixNone,
                                                enPixNone, enPixNone, QStringLiteral("Decke"), QStringLiteral("On"),
                                                QStringLiteral("Off"), QStringLiteral("Dimmen"), 8, cfg2, incType);
}

QByteArray jalousieRecord(u16_t appId, u8_t cfg)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return *QLuJalousieModel::pBuildConfig(builder, &r, appId, cPrimaryGuiId, cListGuiId, 0, 4, QStringLiteral("Sued"),
                                           QStringLiteral("Fct"), QStringLiteral("Up"), QStringLiteral("StepUp"),
                                           QStringLiteral("Stop"), QStringLiteral("StepDown"), QStringLiteral("Down"),
                                           cfg, enPixNone, enPixNone);
}

// Shown 0 to 100 % in steps of 10 on a byte of 0 to 255; config1 0x08 shows the value in
// the status text.
QByteArray scaledWertSenderRecord(u8_t config1 = 0)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return QLuWertSenderModel::pBuildConfig(builder, r, 0xC009, cPrimaryGuiId, cListGuiId, 0, enColorScheme_t(2), 5049,
                                            QStringLiteral("Sollwert"), QStringLiteral("Einstellen"),
                                            QStringLiteral("Wert setzen"), 0, config1, 0, 255, 0, 100, 10,
                                            QStringLiteral("%"), 15005);
}

// Knob moves sent back to back: 1 a detent right, -1 left, 0 a press and release.
using KnobMoves = QList<int>;
// Data-point index and value byte.
using DptValues = QList<QPair<int, int>>;
// One step: the values the bus reports first, then the moves, then the writes they send.
struct KnobStep
{
    KnobMoves moves;
    DptValues writes;
    DptValues received = {};
};
using KnobSteps = QList<KnobStep>;

const int R = 1;
const int L = -1;
const int P = 0;

// Every detent of a run in one direction, one step each.
KnobSteps detents(int move, int index, const QList<int>& values)
{
    KnobSteps steps;
    for (const int value : values)
        steps.append(KnobStep{KnobMoves{move}, {{index, value}}});
    return steps;
}

QByteArray knobMoveFrame(int move)
{
    return move == 0 ? QByteArray() : BauTestPeer::turnFrame(move);
}

// The moves back to back on the wire, as the knob module sends them.
QByteArray knobWire(const KnobMoves& moves)
{
    QByteArray wire;
    for (const int move : moves) {
        if (move == P)
            wire += BauTestPeer::stuff(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, 1))
                + BauTestPeer::stuff(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, 0));
        else
            wire += BauTestPeer::stuff(knobMoveFrame(move));
    }
    return wire;
}
}

Q_DECLARE_METATYPE(KnobSteps)

void TestAppFunctions::startWith(const QByteArray& record, const QString& className)
{
    m_peer->setAutoConfirm(true);
    m_peer->playStartup(
        {{cSystemChannel, BauTestPeer::systemRecord()}, {cListChannel, listRecord()}, {cSwitchChannel, record}});
    QVERIFY(boWaitForLog(QStringLiteral("customLuEvent SERVICE_RUN")));
    QVERIFY(!m_run->log().contains(QStringLiteral("Konfiguration fehlerhaft")));
    leaveLoadingMessage();
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: %1 ").arg(className)));
}

QList<QByteArray> TestAppFunctions::functionWrites(int from, bool withConfirmed) const
{
    QList<QByteArray> out;
    const QList<QByteArray>& frames = m_peer->frames();
    for (int i = from; i < frames.size(); ++i) {
        const QByteArray p = BauTestPeer::payload(frames.at(i));
        if (BauTestPeer::boDataPointWrite(frames.at(i)) && BauTestPeer::u8At(p, 1) == cSwitchChannel
            && (withConfirmed || (BauTestPeer::u8At(p, 0) & 0x20) == 0))
            out.append(p);
    }
    return out;
}

void TestAppFunctions::knobStepsOnTheBus_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("className");
    // Auto-confirming objects follow their writes with a confirmed repetition of the same
    // value; only the writes themselves are steps.
    QTest::addColumn<bool>("withConfirmed");
    QTest::addColumn<KnobSteps>("steps");

    // The absolute dimmer in direct operation dims on index 3 and switches on index 2.
    const KnobSteps toggleOn{{{P}, {{2, 1}}}};
    QTest::newRow("absolute dimmer, Inc 16, Code 3")
        << absDimmRecord(3 << 5, 16) << "QLuAbsDimmSwitchModel" << false
        << detents(R, 3, {16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240, 255})
            + detents(L, 3, {239, 223, 207, 191, 175, 159, 143, 127, 111, 95, 79, 63, 47, 31, 15, 0}) + toggleOn;
    QTest::newRow("absolute dimmer, Inc 16, Code 0")
        << absDimmRecord(0, 16) << "QLuAbsDimmSwitchModel" << false
        << detents(R, 3, {64, 128, 192, 255}) + detents(L, 3, {191, 127, 63, 0}) + toggleOn;
    // The brightness object sets the value the steps start from; the switch object reported
    // on keeps a known brightness, reported off sets 0, and on at 0 stands for on (1).
    QTest::newRow("absolute dimmer, values from the bus")
        << absDimmRecord(3 << 5, 16) << "QLuAbsDimmSwitchModel" << false
        << KnobSteps{{{R}, {{3, 93}}, {{3, 77}}},
                     {{R}, {{3, 109}}, {{2, 1}}},
                     {{R}, {{3, 16}}, {{2, 0}}},
                     {{P}, {{2, 0}}, {{2, 0}, {2, 1}}},
                     {{P}, {{2, 1}}}};
    QTest::newRow("absolute dimmer, Inc 10, Code 3") << absDimmRecord(3 << 5, 10) << "QLuAbsDimmSwitchModel" << false
                                                     << detents(R, 3, {26, 52, 78, 104, 130, 156, 181, 206, 231, 255})
            + detents(L, 3, {230, 205, 180, 154, 128, 102, 76, 50, 24, 0}) + toggleOn;
    // Step code 3: brighter 8 + 3, darker 3. A change of direction first only clears the
    // mark; the next detent in the new direction sends.
    QTest::newRow("relative dimmer") << relDimmRecord() << "QLuRelDimmSwitchModel" << true
                                     << KnobSteps{{{R}, {{3, 11}}}, {{R}, {{3, 11}}}, {{R, L}, {{3, 11}}},
                                                  {{L}, {{3, 3}}},  {{L}, {{3, 3}}},  {{R}, {}},
                                                  {{R}, {{3, 11}}}, {{P}, {{2, 1}}}};
    // The highest set bit of Cfg2 gives the step code, at most 7; brighter is the code plus 8.
    const auto relSteps = [](int brighter, int darker) {
        return KnobSteps{{{R}, {{3, brighter}}},
                         {{R, L}, {{3, brighter}}},
                         {{L}, {{3, darker}}},
                         {{L, R}, {{3, darker}}},
                         {{P}, {{2, 1}}}};
    };
    QTest::newRow("relative dimmer, Cfg2 0") << relDimmRecord(0) << "QLuRelDimmSwitchModel" << true << relSteps(9, 1);
    QTest::newRow("relative dimmer, Cfg2 1") << relDimmRecord(1) << "QLuRelDimmSwitchModel" << true << relSteps(9, 1);
    QTest::newRow("relative dimmer, Cfg2 2") << relDimmRecord(2) << "QLuRelDimmSwitchModel" << true << relSteps(10, 2);
    QTest::newRow("relative dimmer, Cfg2 8") << relDimmRecord(8) << "QLuRelDimmSwitchModel" << true << relSteps(12, 4);
    QTest::newRow("relative dimmer, Cfg2 16")
        << relDimmRecord(16) << "QLuRelDimmSwitchModel" << true << relSteps(13, 5);
    QTest::newRow("relative dimmer, Cfg2 32")
        << relDimmRecord(32) << "QLuRelDimmSwitchModel" << true << relSteps(14, 6);
    QTest::newRow("relative dimmer, Cfg2 64")
        << relDimmRecord(64) << "QLuRelDimmSwitchModel" << true << relSteps(15, 7);
    QTest::newRow("relative dimmer, Cfg2 128")
        << relDimmRecord(128) << "QLuRelDimmSwitchModel" << true << relSteps(15, 7);
    QTest::newRow("relative dimmer, Cfg2 255")
        << relDimmRecord(255) << "QLuRelDimmSwitchModel" << true << relSteps(15, 7);
    // The knob toggles from the brightness the status object reported; a switch object
    // reported on at 0 stands for on.
    QTest::newRow("relative dimmer, status from the bus")
        << relDimmRecord() << "QLuRelDimmSwitchModel" << true
        << KnobSteps{{{P}, {{2, 0}}, {{4, 128}}}, {{P}, {{2, 0}}, {{4, 0}, {2, 1}}}, {{P}, {{2, 1}}}};
    // The dialog opens at stop; the knob walks move up, step up, stop, step down, move down
    // and stops at either end. Move on index 2 (0 up, 1 down), step/stop on index 3.
    const KnobSteps slats{{{P}, {{3, 0}}}, {{L}, {}},       {{P}, {{3, 0}}}, {{L}, {}},       {{P}, {{2, 0}}},
                          {{L}, {}},       {{P}, {{2, 0}}}, {{R, R, R}, {}}, {{P}, {{3, 1}}}, {{R}, {}},
                          {{P}, {{2, 1}}}, {{R}, {}},       {{P}, {{2, 1}}}};
    QTest::newRow("blinds") << jalousieRecord(0xC008, 0) << "QLuJalousieModel" << true << slats;
    QTest::newRow("blinds with icons") << jalousieRecord(0xC013, 0) << "QLuJalousie2Model" << true << slats;
    // A roller blind has move up, stop and move down only.
    QTest::newRow("roller blind") << jalousieRecord(0xC008, 0x08) << "QLuJalousieModel" << true
                                  << KnobSteps{{{P}, {{3, 0}}}, {{L}, {}},       {{P}, {{2, 0}}},
                                               {{L}, {}},       {{P}, {{2, 0}}}, {{R, R}, {}},
                                               {{P}, {{2, 1}}}, {{R}, {}},       {{P}, {{2, 1}}}};
    // Shown 0..100 in steps of 10 on 0..255, rounded half up; at the top nothing more is
    // sent; a press at the maximum goes to the minimum.
    QTest::newRow("value sender") << scaledWertSenderRecord() << "QLuWertSenderModel" << false
                                  << detents(R, 2, {26, 51, 77, 102, 128, 153, 179, 204, 230, 255})
            + KnobSteps{{{R}, {}}, {{P}, {{2, 0}}}};
    // A press at the minimum goes to the maximum; a value from the bus is shown rounded to a
    // whole number and the steps go on from there, up to the maximum at most.
    QTest::newRow("value sender, down and from the bus") << scaledWertSenderRecord() << "QLuWertSenderModel" << false
                                                         << KnobSteps{{{P}, {{2, 255}}},
                                                                      {{L}, {{2, 230}}},
                                                                      {{L}, {{2, 204}}},
                                                                      {{R}, {{2, 153}}, {{2, 128}}},
                                                                      {{L}, {{2, 128}}},
                                                                      {{L}, {{2, 102}}},
                                                                      {{R}, {{2, 26}}, {{2, 1}}},
                                                                      {{L}, {{2, 0}}},
                                                                      {{L}, {}},
                                                                      {{R}, {{2, 255}}, {{2, 250}}},
                                                                      {{P}, {{2, 0}}}};
    // Each press sends the other value; a third value from the bus is followed by the one
    // not sent last.
    QTest::newRow("value switch") << wertSchalterRecord() << "QLuWertSchalterModel" << false
                                  << KnobSteps{{{P}, {{2, 20}}},
                                               {{P}, {{2, 5}}},
                                               {{P}, {{2, 20}}, {{2, 9}}},
                                               {{P}, {{2, 5}}, {{2, 9}}},
                                               {{P}, {{2, 5}}, {{2, 20}}}};
    // Every press sends the scene value again.
    QTest::newRow("value scene") << wertSzeneRecord() << "QLuWertSzeneModel" << false
                                 << KnobSteps{{{P}, {{2, 7}}}, {{P}, {{2, 7}}}, {{R, L}, {}}, {{P}, {{2, 7}}}};
}

void TestAppFunctions::knobStepsOnTheBus()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, className);
    QFETCH(bool, withConfirmed);
    QFETCH(KnobSteps, steps);

    startWith(record, className);
    const int from = m_peer->frames().size();
    QList<QPair<int, int>> expected;
    for (int n = 0; n < steps.size(); ++n) {
        const KnobStep& step = steps.at(n);
        receive(step.received, className);
        m_peer->sendWire(knobWire(step.moves));
        expected += step.writes;
        QVERIFY2(boWaitFor([&] { return functionWrites(from, withConfirmed).size() >= expected.size(); }, 20000),
                 qPrintable(QStringLiteral("step %1: no write").arg(n)));
    }
    // Nothing follows behind the last step.
    QVERIFY(boSettled());
    QList<QPair<int, int>> sent;
    for (const QByteArray& p : functionWrites(from, withConfirmed)) {
        QCOMPARE(p.size(), 4);
        sent.append({BauTestPeer::u8At(p, 2), BauTestPeer::u8At(p, 3)});
    }
    QCOMPARE(sent, expected);
}

// The bus hears of a turn before the screen shows it: the control layer sends the turn's
// write before the dimmer's slider paints the new brightness, turn after turn.
void TestAppFunctions::turnWritesBeforeItsRepaint()
{
    startWith(absDimmRecord(3 << 5, 16), QStringLiteral("QLuAbsDimmSwitchModel"));
    QVERIFY(boSettled());
    // The control layer's record of the write it is about to send, and the view's paint record.
    const QString send = QStringLiteral(" Ch: %1, Idx: 3, Typ: Scaling, size: 1 (EMIB/cEMI Name: ").arg(cSwitchChannel);
    const QString paint = QStringLiteral(" View=DimmSliderDlg:");
    for (int turn = 0; turn < 3; ++turn) {
        const qsizetype at = m_run->log().size();
        const int from = m_peer->frames().size();
        m_peer->sendFrame(knobMoveFrame(R));
        QVERIFY(boWaitFor([&] { return functionWrites(from, false).size() == 1; }, 20000));
        QVERIFY(boWaitFor([&] { return m_run->log().indexOf(paint, at) >= 0; }, 20000));
        QVERIFY(boSettled());
        const QString log = m_run->log();
        const qsizetype sent = log.indexOf(send, at);
        const qsizetype painted = log.indexOf(paint, at);
        QVERIFY2(sent >= 0 && sent < painted,
                 qPrintable(QStringLiteral("turn %1: the write was sent at %2, the view painted at %3:\n%4")
                                .arg(turn)
                                .arg(sent)
                                .arg(painted)
                                .arg(log.mid(at, 3000))));
        QCOMPARE(int(BauTestPeer::u8At(functionWrites(from, false).constFirst(), 3)), 16 * (turn + 1));
    }
}

void TestAppFunctions::clearBehindAConfirmation_data()
{
    QTest::addColumn<bool>("withDetent");
    // The detent puts the Clear into a delivery of its own behind the confirmation's.
    QTest::newRow("confirmation, detent and Clear") << true;
    QTest::newRow("confirmation and Clear") << false;
}

// The bus access unit confirms the dimmer's confirmed write, behind which a newer write is
// held back, and in the same TCP write reports a detent and clears its data system: the
// held-back write leaves before the Clear takes the models, and the program goes on with
// the next configuration.
void TestAppFunctions::clearBehindAConfirmation()
{
    QFETCH(bool, withDetent);
    const QString className = QStringLiteral("QLuAbsDimmSwitchModel");
    const QByteArray record = absDimmRecord(3 << 5, 16);
    startWith(record, className);
    m_peer->setAutoConfirm(false);
    QVERIFY(boSettled());

    // A detent writes 16, and 250 ms later the brightness follows with a confirmed write.
    int from = m_peer->frames().size();
    m_peer->sendFrame(BauTestPeer::turnFrame(1));
    QVERIFY(boWaitFor([&] { return functionWrites(from, false).size() == 1; }, 20000));
    QVERIFY(m_run->boMoveClock(300));
    const QByteArray confirmed = m_peer->waitForFrame(
        [](const QByteArray& f) {
            const QByteArray p = BauTestPeer::payload(f);
            return BauTestPeer::boDataPointWrite(f) && BauTestPeer::u8At(p, 1) == cSwitchChannel
                && (BauTestPeer::u8At(p, 0) & 0x20) != 0;
        },
        from);
    QVERIFY2(!confirmed.isEmpty(), "no confirmed write");
    // The next detent's write waits behind it.
    m_peer->sendFrame(BauTestPeer::turnFrame(1));
    QVERIFY(boWaitForLog(QStringLiteral("customEvent: unconfirmed write held back")));
    QVERIFY(boSettled());

    from = m_peer->frames().size();
    const qsizetype at = m_run->log().size();
    const int clears = int(m_run->log().count(QStringLiteral("customLuEvent SERVICE_CLEAR")));
    QByteArray wire = BauTestPeer::stuff(BauTestPeer::confirmationFrame(confirmed));
    if (withDetent)
        wire += BauTestPeer::stuff(BauTestPeer::turnFrame(1));
    wire += BauTestPeer::stuff(BauTestPeer::clearFrame());
    m_peer->sendWire(wire);
    QVERIFY(boWaitForLog(QStringLiteral("customLuEvent SERVICE_CLEAR"), clears + 1));
    QVERIFY(boSettled());
    const QString log = m_run->log();
    const qsizetype heldBack = log.indexOf(QStringLiteral("sending the held-back unconfirmed write"), at);
    QVERIFY2(heldBack >= 0 && heldBack < log.indexOf(QStringLiteral("customLuEvent SERVICE_CLEAR"), at),
             qPrintable(log.mid(at, 6000)));
    const QList<QByteArray> writes = functionWrites(from, true);
    QVERIFY(!writes.isEmpty());
    QCOMPARE(int(BauTestPeer::u8At(writes.constFirst(), 0) & 0x20), 0);
    QCOMPARE(int(BauTestPeer::u8At(writes.constFirst(), 3)), 32);

    // The unit's next start-up configures the dimmer again, and it takes the focus.
    const int focused = int(m_run->log().count(QStringLiteral("SetFocus of: %1 ").arg(className)));
    const int runs = int(m_run->log().count(QStringLiteral("customLuEvent SERVICE_RUN")));
    m_peer->playStartup(
        {{cSystemChannel, BauTestPeer::systemRecord()}, {cListChannel, listRecord()}, {cSwitchChannel, record}});
    QVERIFY(boWaitForLog(QStringLiteral("customLuEvent SERVICE_RUN"), runs + 1));
    leaveLoadingMessage();
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: %1 ").arg(className), focused + 1));
    QCOMPARE(m_run->process()->state(), QProcess::Running);
}

void TestAppFunctions::confirmationEndsConfirmedWrites_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("move");
    // The absolute dimmer's brightness follows its write with a confirmed one 250 ms later;
    // every dimming step of the relative dimmer is a confirmed write.
    QTest::newRow("absolute dimmer") << absDimmRecord(3 << 5, 16) << "QLuAbsDimmSwitchModel" << R;
    QTest::newRow("relative dimmer") << relDimmRecord() << "QLuRelDimmSwitchModel" << R;
}

// The bus access unit confirms without value bytes; the confirmed write is over: it is not
// sent again, nothing fails, and the confirmation is no value of the object.
void TestAppFunctions::confirmationEndsConfirmedWrites()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, className);
    QFETCH(int, move);

    startWith(record, className);
    const int from = m_peer->frames().size();
    m_peer->sendFrame(knobMoveFrame(move));
    QVERIFY(m_run->boMoveClock(300));
    QVERIFY(boWaitFor(
        [&] {
            for (const QByteArray& p : functionWrites(from, true))
                if (BauTestPeer::u8At(p, 0) & 0x20)
                    return true;
            return false;
        },
        20000));
    QVERIFY(boWaitForLog(QStringLiteral("customEvent: Rx write.confirm: m_enState: 3, Ch: 21")));
    const int writes = int(functionWrites(from, true).size());
    // Beyond the time a write without confirmation takes to fail.
    QVERIFY(m_run->boMoveClock(7000));
    QCOMPARE(int(functionWrites(from, true).size()), writes);
    const QString log = m_run->log();
    QVERIFY(!log.contains(QStringLiteral("EV_DPT_TIMEOUT m_enState: 3")));
    QVERIFY(!log.contains(QStringLiteral("DPT_RelDimm: no confirmation")));
    QVERIFY(!log.contains(QStringLiteral("Fehler beim Setzen des Datenpunktes")));
}

void TestAppFunctions::receive(const DptValues& values, const QString& className)
{
    for (const auto& [index, value] : values) {
        const QString received = QStringLiteral("Rx-Dpt: Model: '%1', Ch: 21, Idx: %2,").arg(className).arg(index);
        const int before = int(m_run->log().count(received));
        m_peer->sendFrame(BauTestPeer::valueFrame(cSwitchChannel, quint8(index), QByteArray(1, char(value))));
        QVERIFY(boWaitForLog(received, before + 1));
    }
}

QImage TestAppFunctions::grabFocusedView(int n)
{
    m_peer->sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexMenu, 1));
    m_peer->sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexMenu, 0));
    const QString name = QStringLiteral("foc_%1.png").arg(n, 3, 10, QLatin1Char('0'));
    QImage image;
    // Read again until the program has written the whole file.
    const bool boGrabbed = boWaitFor(
        [&] {
            image = QImage(m_run->path(qPrintable(name)));
            return !image.isNull();
        },
        20000);
    if (!boGrabbed)
        qWarning("no %s", qPrintable(name));
    // The grab of the whole screen goes with it.
    if (!QFile::exists(m_run->path(qPrintable(QStringLiteral("log_%1.png").arg(n, 3, 10, QLatin1Char('0'))))))
        return QImage();
    return image;
}

void TestAppFunctions::leaveLoadingMessage()
{
    // After the run the loading message stays for its minimum display time (3 s); the
    // operation time-out (20 s) then brings the focus home to the start function.
    QVERIFY(m_run->boMoveClock(3000));
    QVERIFY(m_run->boMoveClock(20000));
}

void TestAppFunctions::backToStart(const QString& className, int n)
{
    QVERIFY(m_run->boMoveClock(20000));
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: %1 ").arg(className), n));
}

namespace {
// The longest run of pixels in one row in which the two images differ: its row, first
// column and length.
struct Run
{
    int y = -1;
    int x = 0;
    int length = 0;
};

Run longestDifference(const QImage& a, const QImage& b)
{
    Run best;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width();) {
            int end = x;
            while (end < a.width() && a.pixel(end, y) != b.pixel(end, y))
                ++end;
            if (end - x > best.length)
                best = Run{y, x, end - x};
            x = end + 1;
        }
    }
    return best;
}

// The length of the run of differing pixels that begins at x in row y.
int differenceFrom(const QImage& a, const QImage& b, int x, int y)
{
    int end = x;
    while (end < a.width() && a.pixel(end, y) != b.pixel(end, y))
        ++end;
    return end - x;
}
}

void TestAppFunctions::screenShowsTheValue_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("className");
    // The knob moves from the start value, and the bus values that bring the same value.
    QTest::addColumn<KnobMoves>("moves");
    QTest::addColumn<DptValues>("sameFromTheBus");
    // The bus values back to the start value.
    QTest::addColumn<DptValues>("startFromTheBus");
    // The slider's fill at the value in percent, and the bus values that fill it (-1: no slider).
    QTest::addColumn<int>("percent");
    QTest::addColumn<DptValues>("fullFromTheBus");

    // With the percent in the status text: 48 of 255 is 19 %.
    QTest::newRow("absolute dimmer") << absDimmRecord(3 << 5, 16) << "QLuAbsDimmSwitchModel" << KnobMoves{R, R, R}
                                     << DptValues{{3, 48}} << DptValues{{3, 0}} << 19 << DptValues{{3, 255}};
    // With the shown value in the status text: 50 of 0..100, sent as 128.
    QTest::newRow("value sender") << scaledWertSenderRecord(0x08) << "QLuWertSenderModel" << KnobMoves{R, R, R, R, R}
                                  << DptValues{{2, 128}} << DptValues{{2, 0}} << 50 << DptValues{{2, 255}};
    // The command text follows the value object.
    QTest::newRow("value switch") << wertSchalterRecord() << "QLuWertSchalterModel" << KnobMoves{P}
                                  << DptValues{{2, 20}} << DptValues{{2, 5}} << -1 << DptValues{};
}

// The program's own grab of the focused view shows the value the knob set as it shows the
// same value from the bus, and otherwise than the start value; the slider is filled to the
// value's share of the full slider.
void TestAppFunctions::screenShowsTheValue()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, className);
    QFETCH(KnobMoves, moves);
    QFETCH(DptValues, sameFromTheBus);
    QFETCH(DptValues, startFromTheBus);
    QFETCH(int, percent);
    QFETCH(DptValues, fullFromTheBus);

    startWith(record, className);
    int grabs = 0;
    int focus = 1;
    const QImage start = grabFocusedView(++grabs);
    QVERIFY(!start.isNull());
    backToStart(className, ++focus);

    QImage full;
    if (percent >= 0) {
        receive(fullFromTheBus, className);
        full = grabFocusedView(++grabs);
        QVERIFY(!full.isNull());
        backToStart(className, ++focus);
    }

    receive(sameFromTheBus, className);
    const QImage fromTheBus = grabFocusedView(++grabs);
    QVERIFY(!fromTheBus.isNull());
    backToStart(className, ++focus);
    QCOMPARE(fromTheBus.size(), start.size());
    QVERIFY2(fromTheBus != start, "the screen does not show the value");

    receive(startFromTheBus, className);
    const int from = m_peer->frames().size();
    m_peer->sendWire(knobWire(moves));
    QVERIFY(boWaitFor([&] { return functionWrites(from, false).size() >= moves.size(); }, 20000));
    const QImage fromTheKnob = grabFocusedView(++grabs);
    QVERIFY(!fromTheKnob.isNull());
    if (fromTheKnob != fromTheBus) {
        const Run run = longestDifference(fromTheKnob, fromTheBus);
        QFAIL(qPrintable(QStringLiteral("the knob's value is shown otherwise than the same value from the bus "
                                        "(row %1 from column %2, %3 pixels)")
                             .arg(run.y)
                             .arg(run.x)
                             .arg(run.length)));
    }

    if (percent >= 0) {
        // Nothing else on the screen is as wide as the full slider's fill.
        const Run fill = longestDifference(full, start);
        QVERIFY(fill.length > 20);
        const int length = differenceFrom(fromTheBus, start, fill.x, fill.y);
        QVERIFY2(qAbs(length - percent * fill.length / 100) <= 1,
                 qPrintable(QStringLiteral("fill %1 of %2 pixels").arg(length).arg(fill.length)));
    }
}

QTEST_GUILESS_MAIN(TestAppFunctions)
#include "tst_appfunctions.moc"
