/*
 * Exercises the way a model handles its data points: creating and replacing them, taking in
 * received events, telling subscribers, sending, deriving the enabled state and checking
 * configured values. A test builds its model on the stack, acts on it and judges by the stored
 * value, the keys a controller was called with, the frames held by the fake control layer and the
 * log records. Log checks count only from a mark, which has to be taken after the preparation and
 * before the action. Sending goes through posted events, so these must be flushed before the fake
 * layer is inspected.
 */
#include <QDataStream>
#include <QtTest>
#include <cstring>
#include <memory>

#include "ipc/dpt/LuDPT.h"
#include "ipc/events/LuDataPointEvents.h"
#include "mvc/basic/LuBasicModel.h"
#include "support/DptTestModel.h"
#include "support/FakeAppServices.h"
#include "support/FakeControllayer.h"
#include "support/LogCapture.h"
#include "util/LuLog.h"

// QTest::addColumn() accepts only types known to the meta-type system, so this has to stand at
// global scope ahead of the first data function that uses the type.
Q_DECLARE_METATYPE(DPTTyp_t)

namespace {
const EMIB::DPTOperationFlags Write = EMIB::eDptOpFlagWrite;
const EMIB::DPTOperationFlags Transmit = EMIB::eDptOpFlagTransmit;
// The channel 12 and the id 7 also appear as plain digits inside many expected log texts, so a
// change here means changing those strings too.
enum { cChannel = 12, cGuiId = 7, cLine = 4711 };

// A function with an enable data point whose feature, enable mode and authorisation the test chooses.
class FreigabeModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    FreigabeModel(bool boFeature, u8_t mode)
        : QLuBasicLocalModel(nullptr, cGuiId, 0, 0)
        , m_boFeature(boFeature)
        , m_u8Mode(mode)
    {
        // The base constructor is not given a channel. The model drops events for a channel other
        // than its own, so without this line the events from received() would not reach the data
        // point.
        m_u16Channel = cChannel;
    }
    enModelKind_t enGetModelKind() const override { return enModelKindZoomedListElement; }
    const bool* pGetFeatureTable() const override
    {
        // The two rows differ only in the fifth entry, the Freigabe feature. Both are static
        // because the caller gets a bare pointer.
        static const bool with[enFeatureCount] = {true, true, false, true, true, false, false, false};
        static const bool without[enFeatureCount] = {true, true, false, true, false, false, false, false};
        return m_boFeature ? with : without;
    }
    u8_t u8GetFreigabeMode() const override { return m_u8Mode; }
    bool boIsAuthorised() const override { return m_boAuthorised; }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        // Key 120 asks for the index of the enable data point. Answering -1 here, before the base
        // class is reached, imitates a model that has the feature but no index for it.
        if (key == 120 && m_boNoIndex) {
            v = -1;
            return v;
        }
        return QLuBasicLocalModel::doValueChain(key, v, sel);
    }

    bool m_boAuthorised = true;
    bool m_boNoIndex = false;

private:
    bool m_boFeature;
    u8_t m_u8Mode;
};

// Taking ints lets a test write 0xFF without a narrowing error in the braces. The cast through
// u8_t keeps the low eight bits, so 0xFF becomes one byte and 256 would become 0.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(u8_t(v)));
    return out;
}

// Channel and index are cut to u8_t, so only values up to 255 arrive as given. The event is built
// directly in the caller's variable; callers keep it in a named variable because setValue() wants
// its address.
QGUIDataPointEvent received(int channel, int index, const QByteArray& value)
{
    return QGUIDataPointEvent(u8_t(channel), u8_t(index), QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, value, 0x10);
}

// Fills %1 with the model name, %2 with the id and %3 with the channel, so "('%1' Id: %2 Ch: %3)"
// becomes "('DptTestModel' Id: 7 Ch: 12)". The text must contain all three markers.
QString modelText(const QString& text)
{
    return text.arg(QStringLiteral("DptTestModel")).arg(int(cGuiId)).arg(int(cChannel));
}

// Filters by item only and keeps all modes, in the order in which LogCapture delivers them. A
// caller interested in errors alone has to check mode() itself.
QList<QLuBasicLogger> recordsOf(qint64 mark, int item)
{
    QList<QLuBasicLogger> out;
    for (const QLuBasicLogger& r : LogCapture::since(mark)) {
        if (r.item() == item)
            out.append(r);
    }
    return out;
}

// Copies the bits instead of converting the number: 1.5f becomes 0x3FC00000, not 1. memcpy does
// this without breaking the aliasing rules.
i32_t floatBits(float f)
{
    i32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}
}

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once per row,
// with init() and cleanup() around each row.
class ModelDptTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { LogCapture::install(); }
    void init();
    void cleanup();

    void create_data();
    void create();
    void createAgainReplaces();
    void refusedEntryIsAMapErrorOnReceive();
    void receiveReachesDataPointAndSubscribers();
    void receiveDropped_data();
    void receiveDropped();
    void subscriptions();
    void setAndWrite();
    void writeRefused();
    void missingIndex();
    void setRefusedByDataPoint();
    void setDataPointFromFlags_data();
    void setDataPointFromFlags();
    void freigabe_data();
    void freigabe();
    void freigabeWithoutIndex();
    void dataPointsDieWithModel();
    void cfgCheck_data();
    void cfgCheck();
    void cfgReaders_data();
    void cfgReaders();

private:
    // The fixture owns the layer. m_pLayer merely points into it and is valid from init() to
    // cleanup().
    std::unique_ptr<ControllayerFixture> m_pBus;
    FakeControllayer* m_pLayer = nullptr;
};

void ModelDptTest::init()
{
    m_pBus = std::make_unique<ControllayerFixture>();
    m_pLayer = &m_pBus->m_layer;
}

void ModelDptTest::cleanup()
{
    // Qt Test calls this after a failed check too, because a failing QCOMPARE just returns from
    // the test function. Frames caught in one row therefore cannot leak into the next.
    m_pBus.reset();
    m_pLayer = nullptr;
}

void ModelDptTest::create_data()
{
    QTest::addColumn<DPTTyp_t>("type");
    // 0: the short form (only the type itself is accepted).
    QTest::addColumn<uint>("accepted");
    QTest::addColumn<bool>("autoConfirm");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("records");

    // The texts contain 'Obj', the name create() gives its data point; %1 is the type name and %2
    // the index.
    const QString notAllowed = QStringLiteral("DTP-type unknown or not allowed: 'Obj' (%1 at Idx: %2)");
    const QString failed = QStringLiteral("failed to create DPT 'Obj' (%1 at Idx: %2)");
    const QString outOfRange = QStringLiteral("WRONG CONFIG: DPT index out of range: 'Obj' (%1 at Idx: %2)");
    const QString u8Name = DPTTypToName(eDPT_u8_t);
    const QString switchName = DPTTypToName(eDPT_Switch);

    QTest::newRow("short form") << eDPT_u8_t << 0u << false << 3 << true << "QLuBasicDataPoint" << QStringList();
    QTest::newRow("one of the accepted") << eDPT_Switch << uint(MakeDPTFlags(eDPT_u8_t, eDPT_Switch)) << false << 3
                                         << true << "QLuBasicDataPoint" << QStringList();
    // The auto-confirm flag changes the class that is created, except for relative dimming, where
    // the type decides.
    QTest::newRow("auto-confirm") << eDPT_u16_t << 0u << true << 4 << true << "DPT_AutoConfirm" << QStringList();
    QTest::newRow("dimming despite auto-confirm")
        << eDPT_Control_Dimming << 0u << true << 5 << true << "DPT_RelDimm" << QStringList();
    // A refused type writes two records in this order, first the reason and then the failure. An
    // index out of range is stopped earlier and writes just one.
    QTest::newRow("type not accepted") << eDPT_Switch << uint(MakeDPTFlags(eDPT_u8_t)) << false << 3 << false << ""
                                       << QStringList{notAllowed.arg(switchName).arg(3), failed.arg(switchName).arg(3)};
    // Together with the row for 255 these rows fix the limits: 1 to 255 can be used, while 0 and
    // 256 lie just outside.
    QTest::newRow("index 0") << eDPT_u8_t << 0u << false << 0 << false << ""
                             << QStringList{outOfRange.arg(u8Name).arg(0)};
    QTest::newRow("index 256") << eDPT_u8_t << 0u << false << 256 << false << ""
                               << QStringList{outOfRange.arg(u8Name).arg(256)};
    QTest::newRow("index 255") << eDPT_u8_t << 0u << false << 255 << true << "QLuBasicDataPoint" << QStringList();
}

void ModelDptTest::create()
{
    QFETCH(DPTTyp_t, type);
    QFETCH(uint, accepted);
    QFETCH(bool, autoConfirm);
    QFETCH(int, index);
    QFETCH(bool, ok);
    QFETCH(QString, className);
    QFETCH(QStringList, records);

    DptTestModel model(cChannel, cGuiId);
    const qint64 mark = LogCapture::mark();
    const QString name = QStringLiteral("Obj");
    // An accepted mask of 0 stands for the overload without a mask. With a mask the type must be
    // among its flags: eDPT_Switch passes with u8 and switch set, and is refused with u8 alone.
    const bool result = accepted ? model.boCreateDpt(name, Write, index, type, accepted, false, autoConfirm)
                                 : model.boCreateDpt(name, Write, index, type, false, autoConfirm);
    QCOMPARE(result, ok);
    QCOMPARE(model.ExistsDataPoint(index, false), ok);
    QStringList logged;
    for (const QLuBasicLogger& r : recordsOf(mark, enLogItemDpt)) {
        // Records in other modes are left out, so the comparison below covers number, text and
        // order of the errors only.
        if (r.mode() == enLogModeError)
            logged.append(r.text());
    }
    QCOMPARE(logged, records);
    QLuBasicDataPoint* pDpt = model.pGetDataPoint(index);
    QCOMPARE(pDpt != nullptr, ok);
    // Rows that expect a refusal end here. The comparison above has already shown that the null
    // pointer was expected.
    if (!pDpt)
        return;
    QCOMPARE(QString::fromLatin1(pDpt->metaObject()->className()), className);
    // The model has to be the parent, because that ties the lifetime of the data point to it;
    // dataPointsDieWithModel() checks the effect.
    QCOMPARE(pDpt->parent(), &model);
    QCOMPARE(pDpt->getIndex(), index);
    DPTTyp_t stored = eDPT_ListEnd;
    QVERIFY(model.getDataPointType(index, stored));
    // The relative-dimming data point holds the last 4-bit code sent, an unsigned byte.
    QCOMPARE(stored, type == eDPT_Control_Dimming ? eDPT_u8_t : type);
    QString storedName;
    QCOMPARE(model.getDataPointName(index, storedName), name);
}

void ModelDptTest::createAgainReplaces()
{
    DptTestModel model(cChannel, cGuiId);
    // Declared after the model it refers to, so it is destroyed first. The other tests keep this
    // order as well.
    DptTestController ctrl(&model);
    QVERIFY(model.boCreateDpt(QStringLiteral("Old"), Write, 2, eDPT_u8_t, false, false));
    QVERIFY(model.subscribeToData(&ctrl, 2));
    const qint64 mark = LogCapture::mark();
    // Using an occupied index is not a failure: the call succeeds and the new name and type take
    // over, but the replacement is logged as an error.
    QVERIFY(model.boCreateDpt(QStringLiteral("New"), Write, 2, eDPT_Switch, false, false));
    QCOMPARE(LogCapture::count(mark, enLogItemDpt, enLogModeError,
                               QStringLiteral("replacing old DPT 'Old' (type %1) with 'New' (type %2) at Idx: 2)")
                                   .arg(DPTTypToName(eDPT_u8_t), DPTTypToName(eDPT_Switch))),
             1);
    QString name;
    QCOMPARE(model.getDataPointName(2, name), QStringLiteral("New"));
    // The subscription went with the old data point.
    model.SetDataPoint(2, true, true);
    QVERIFY(ctrl.keys.isEmpty());
}

// An index whose entry is empty is reported differently from one that was never used. Here the
// refused second creation leaves an empty entry and the event causes a map error, whereas
// receiveDropped() gets "no DPT with index".
void ModelDptTest::refusedEntryIsAMapErrorOnReceive()
{
    DptTestModel model(cChannel, cGuiId);
    QVERIFY(model.boCreateDpt(QStringLiteral("Obj"), Write, 3, eDPT_u8_t, false, false));
    // Creating it again with a refused type leaves nothing usable at the index.
    QVERIFY(!model.boCreateDpt(QStringLiteral("Obj"), Write, 3, eDPT_Switch, MakeDPTFlags(eDPT_u8_t), false, false));
    QVERIFY(!model.ExistsDataPoint(3, false));
    DPTTyp_t type = eDPT_ListEnd;
    QVERIFY(!model.getDataPointType(3, type));
    // Taken after both creations, so that the records of the refusal do not count.
    const qint64 mark = LogCapture::mark();
    QGUIDataPointEvent event = received(cChannel, 3, bytes({0x01}));
    model.setValue(&event);
    QCOMPARE(LogCapture::count(mark, enLogItemModel, enLogModeError,
                               QStringLiteral("Fehler in der DataPoints-Map Channel 12 Index 3")),
             1);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDpt, enLogModeNormal, QStringLiteral("Rx-Dpt:")), 0);
}

void ModelDptTest::receiveReachesDataPointAndSubscribers()
{
    DptTestModel model(cChannel, cGuiId);
    DptTestController byIndex(&model);
    DptTestController byKey(&model);
    QVERIFY(model.boCreateDpt(QStringLiteral("Wert"), Write, 3, eDPT_u16_t, false, false));
    QVERIFY(model.subscribeToData(&byIndex, 3));
    // The third argument replaces the key the controller is called with: it sees 77 instead of the
    // index 3.
    QVERIFY(model.subscribeToData(&byKey, 3, 77));
    QVariant seen;
    // Reads the value from within the callback. This succeeds only if the data point is updated
    // before its subscribers are told; in the reverse order seen would hold the old 0.
    byIndex.onUpdate = [&]() { model.getDataPointValue(3, seen); };

    const qint64 mark = LogCapture::mark();
    QGUIDataPointEvent event = received(cChannel, 3, bytes({0x01, 0x02}));
    model.setValue(&event);

    QVariant v;
    // The payload is read high byte first: 01 02 gives 1 * 256 + 2 = 258.
    QCOMPARE(model.getDataPointValue(3, v), QVariant(258u));
    QCOMPARE(seen, QVariant(258u));
    QCOMPARE(byIndex.keys, QList<int>{3});
    QCOMPARE(byKey.keys, QList<int>{77});
    // Key 804 takes the data point index as its selector and returns that data point's value.
    QCOMPARE(model.value(804, v, 3, true), QVariant(258u));
    // The record shows the value as it was before the data point took the new one.
    QCOMPARE(LogCapture::count(mark, enLogItemDpt, enLogModeNormal,
                               QStringLiteral("Rx-Dpt: Model: 'DptTestModel', Ch: 12, Idx: 3, GuiId: 7, Typ: %1, "
                                              "Name: Wert, Wert: 0 (EvDump: 01 02)")
                                   .arg(DPTTypToName(eDPT_u16_t))),
             1);
    QCOMPARE(recordsOf(mark, enLogItemModel).size(), 0);
}

void ModelDptTest::receiveDropped_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("record");
    QTest::newRow("index without data point")
        << int(cChannel) << 9 << modelText(QStringLiteral("ERROR: setValue: no DPT with index 9 ('%1' Id: %2 Ch: %3)"));
    QTest::newRow("index 0") << int(cChannel) << 0
                             << modelText(QStringLiteral("ERROR: setValue: no DPT with index 0 ('%1' Id: %2 Ch: %3)"));
    // Index 3 exists in the test, so this row fails by its channel alone, while the two rows above
    // have the right channel and fail by their index.
    QTest::newRow("other channel") << 13 << 3
                                   << modelText(QStringLiteral(
                                          "ERROR: setValue: event for channel 13 Index 3 ('%1' Id: %2 Ch: %3)"));
}

void ModelDptTest::receiveDropped()
{
    QFETCH(int, channel);
    QFETCH(int, index);
    QFETCH(QString, record);
    DptTestModel model(cChannel, cGuiId);
    DptTestController ctrl(&model);
    QVERIFY(model.boCreateDpt(QStringLiteral("Wert"), Write, 3, eDPT_u8_t, false, false));
    QVERIFY(model.subscribeToData(&ctrl, 3));
    const qint64 mark = LogCapture::mark();
    // The payload 5 differs from the initial 0, so an event that was wrongly accepted would show
    // in the value.
    QGUIDataPointEvent event = received(channel, index, bytes({0x05}));
    model.setValue(&event);
    QCOMPARE(LogCapture::count(mark, enLogItemModel, enLogModeError, record), 1);
    QVariant v;
    QCOMPARE(model.getDataPointValue(3, v), QVariant(0u));
    QVERIFY(ctrl.keys.isEmpty());
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDpt, enLogModeNormal, QStringLiteral("Rx-Dpt:")), 0);
}

void ModelDptTest::subscriptions()
{
    DptTestModel model(cChannel, cGuiId);
    DptTestController ctrl(&model);
    QVERIFY(model.boCreateDpt(QStringLiteral("A"), Write, 1, eDPT_u8_t, false, false));
    QVERIFY(model.boCreateDpt(QStringLiteral("B"), Write, 2, eDPT_u8_t, false, false));
    // An empty entry that unsubscribing from all must step over.
    QVERIFY(!model.boCreateDpt(QStringLiteral("C"), Write, 4, eDPT_Text, MakeDPTFlags(eDPT_u8_t), false, false));
    QVERIFY(model.subscribeToData(&ctrl, 1));
    // The first key stays.
    QVERIFY(model.subscribeToData(&ctrl, 1, 99));
    QVERIFY(model.subscribeToData(&ctrl, 2, 50));
    qint64 mark = LogCapture::mark();
    // Neither the empty entry at index 4 nor the unused index 5 can be subscribed to, and a failed
    // call leaves the existing subscriptions as they are.
    QVERIFY(!model.subscribeToData(&ctrl, 4));
    QVERIFY(!model.subscribeToData(&ctrl, 5));
    QCOMPARE(LogCapture::count(mark, enLogItemDpt, enLogModeError,
                               QStringLiteral("ERROR: There is no DataPoint with index 4")),
             1);
    model.SetDataPoint(1, 10u, true);
    model.SetDataPoint(2, 20u, true);
    // One call per change, although index 1 was subscribed to twice: the repeated subscription
    // neither adds a second call nor brings in key 99.
    QCOMPARE(ctrl.keys, (QList<int>{1, 50}));

    model.unSubscribeToData(&ctrl, 2);
    // 21 differs from the stored 20, so a subscription still in place would be called.
    model.SetDataPoint(2, 21u, true);
    QCOMPARE(ctrl.keys, (QList<int>{1, 50}));
    mark = LogCapture::mark();
    model.unSubscribeToData(&ctrl, 6);
    QCOMPARE(
        LogCapture::count(mark, enLogItemDpt, enLogModeError, QStringLiteral("There is no DataPoint with index 6")), 1);
    // Without an index the controller is removed from all data points. Until here the subscription
    // to index 1 was still active.
    model.unSubscribeToData(&ctrl);
    model.SetDataPoint(1, 11u, true);
    QCOMPARE(ctrl.keys, (QList<int>{1, 50}));
}

void ModelDptTest::setAndWrite()
{
    DptTestModel model(cChannel, cGuiId);
    QVERIFY(model.boCreateDpt(QStringLiteral("Out"), Transmit, 2, eDPT_u16_t, false, false));
    const qint64 mark = LogCapture::mark();
    model.SetAndWriteDataPoint(2, 0x1234u, true, false);
    // The frame is only posted by the call above; without the flush the list would still be empty.
    flushPostedEvents();
    QCOMPARE(m_pLayer->sent.size(), 1);
    // A reference into the list. It must not be used after the next send, because appending may
    // move the elements.
    const FakeControllayer::Sent& sent = m_pLayer->sent.at(0);
    QCOMPARE(sent.type, int(QLuEvent::EV_I2C_SERVICE_WRITE));
    QCOMPARE(sent.channel, int(cChannel));
    QCOMPARE(sent.index, 2);
    // 0x1234 goes out high byte first as 12 34, and the record below shows the same value in
    // decimal, 4660.
    QCOMPARE(sent.data, bytes({0x12, 0x34}));
    QCOMPARE(LogCapture::count(mark, enLogItemDpt, enLogModeSpare,
                               QStringLiteral("Tx-Dpt: Model: 'DptTestModel', Ch: 12, Idx: 2, GuiId: 7, Typ: %1, "
                                              "Name: Out, Wert: 4660")
                                   .arg(DPTTypToName(eDPT_u16_t))),
             1);

    // A read request is a frame of its own type and needs its own flush. For the response only the
    // return value is checked.
    QVERIFY(model.ReadDataPoint(2));
    flushPostedEvents();
    QCOMPARE(m_pLayer->sent.size(), 2);
    QCOMPARE(m_pLayer->sent.at(1).type, int(QLuEvent::EV_I2C_SERVICE_READ));
    QCOMPARE(m_pLayer->sent.at(1).index, 2);
    QVERIFY(model.ResponseDataPoint(2));
}

// The Write flag alone lets a data point receive but not send, so the attempt ends in an error
// record and no frame. The same data point sends as soon as it gets Transmit, without being
// created again.
void ModelDptTest::writeRefused()
{
    DptTestModel model(cChannel, cGuiId);
    QVERIFY(model.boCreateDpt(QStringLiteral("In"), Write, 2, eDPT_u16_t, false, false));
    qint64 mark = LogCapture::mark();
    model.SetAndWriteDataPoint(2, 5u, true, false);
    flushPostedEvents();
    QVERIFY(m_pLayer->sent.isEmpty());
    QCOMPARE(LogCapture::count(mark, enLogItemDpt, enLogModeError,
                               QStringLiteral("Fehler beim Senden des Datenpunktes Channel 12 Index 2")),
             1);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDpt, enLogModeSpare, QStringLiteral("Tx-Dpt:")), 0);

    // Allowed to send from now on.
    model.setDataPointFlags(2, true, Transmit);
    // A new mark separates the successful write from the records of the refused one.
    mark = LogCapture::mark();
    model.WriteDataPoint(2, false);
    flushPostedEvents();
    QCOMPARE(m_pLayer->sent.size(), 1);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDpt, enLogModeSpare, QStringLiteral("Tx-Dpt:")), 1);
}

void ModelDptTest::missingIndex()
{
    DptTestModel model(cChannel, cGuiId);
    const QString missing =
        modelText(QStringLiteral("ERROR: ExistsDataPoint: no DPT with index 8 ('%1' Id: %2 Ch: %3)"));
    const qint64 mark = LogCapture::mark();
    // The start values 5 and "x" show that a lookup at a missing index clears the output argument
    // instead of leaving the old content in it.
    QVariant v = 5;
    QVERIFY(!model.getDataPointValue(8, v).isValid());
    QString name = QStringLiteral("x");
    QVERIFY(model.getDataPointName(8, name).isEmpty());
    // Asks for the index twice, once for setting and once for writing, which is why seven calls
    // make eight records.
    model.SetAndWriteDataPoint(8, 1u, true, false);
    QVERIFY(!model.ReadDataPoint(8));
    QVERIFY(!model.ResponseDataPoint(8));
    model.setDataPointFlags(8, true, Transmit);
    // Passing false for the warning does not silence the index check; this request is the eighth
    // of the records counted below.
    QVERIFY(!model.value(804, v, 8, false).isValid());
    // Value, name, set, write, read, response, flags and key 804 each ask with warnings.
    QCOMPARE(LogCapture::count(mark, enLogItemModel, enLogModeError, missing), 8);
    DPTTyp_t type = eDPT_ListEnd;
    QVERIFY(!model.getDataPointType(8, type));
    // The count stays at 8 because getDataPointType() looks for the index without writing a
    // record.
    QCOMPARE(LogCapture::count(mark, enLogItemModel, enLogModeError, missing), 8);
    flushPostedEvents();
    QVERIFY(m_pLayer->sent.isEmpty());
}

void ModelDptTest::setRefusedByDataPoint()
{
    DptTestModel model(cChannel, cGuiId);
    QVERIFY(model.boCreateDpt(QStringLiteral("Out"), Transmit, 2, eDPT_u16_t, false, false));
    model.SetDataPoint(2, 7u, false);
    const qint64 mark = LogCapture::mark();
    // A signed int is not the unsigned value the type prescribes.
    model.SetDataPoint(2, 9, false);
    // The expected text spells out the whole signature of SetDataPoint(), so it has to be kept in
    // step with that declaration.
    QCOMPARE(LogCapture::count(mark, enLogItemModel, enLogModeError,
                               QStringLiteral("virtual void QLuBasicModel::SetDataPoint(eDptIndex_t, const "
                                              "QVariant&, bool) Channel 12. Fehler beim Setzen des Datenpunktes 2")),
             1);
    QVariant v;
    QCOMPARE(model.getDataPointValue(2, v), QVariant(7u));
}

void ModelDptTest::setDataPointFromFlags_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("expected");
    // Adding 2 reverses the result: 0 gives true and 2 false, 1 gives false and 3 true. Adding 4
    // to 1 turns false into true.
    QTest::newRow("0") << 0 << true;
    QTest::newRow("1") << 1 << false;
    QTest::newRow("5") << 5 << true;
    QTest::newRow("2") << 2 << false;
    QTest::newRow("3") << 3 << true;
}

void ModelDptTest::setDataPointFromFlags()
{
    QFETCH(int, flags);
    QFETCH(bool, expected);
    DptTestModel model(cChannel, cGuiId);
    DptTestController ctrl(&model);
    QVERIFY(model.boCreateDpt(QStringLiteral("S"), Write, 1, eDPT_Switch, false, false));
    // The opposite first, so that the value really changes.
    model.SetDataPoint(1, !expected, false);
    // Subscribing only after the preparing write keeps that write out of keys, so the single entry
    // must come from SetDataPointFromFlags().
    QVERIFY(model.subscribeToData(&ctrl, 1));
    model.SetDataPointFromFlags(u8_t(flags), 1);
    QVariant v;
    QCOMPARE(model.getDataPointValue(1, v), QVariant(expected));
    QCOMPARE(ctrl.keys, QList<int>{1});
}

void ModelDptTest::freigabe_data()
{
    QTest::addColumn<bool>("feature");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("dptValue");
    QTest::addColumn<bool>("authorised");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("state");

    // The data point counts only if the feature is present and bit 0 of the mode is set; otherwise
    // the function is enabled whatever its value. Bit 1 inverts the value: mode 3 with true gives
    // disabled and state 1. Missing authorisation gives state 3, even for a disabled function, but
    // does not change the enabled result.
    QTest::newRow("no feature") << false << 1 << false << true << true << 0;
    QTest::newRow("bit 0 clear") << true << 2 << false << true << true << 0;
    QTest::newRow("enabled") << true << 1 << true << true << true << 0;
    QTest::newRow("disabled") << true << 1 << false << true << false << 1;
    QTest::newRow("inverted, true") << true << 3 << true << true << false << 1;
    QTest::newRow("inverted, false") << true << 3 << false << true << true << 0;
    QTest::newRow("unauthorised") << true << 1 << true << false << true << 3;
    QTest::newRow("unauthorised, disabled") << true << 1 << false << false << false << 3;
}

void ModelDptTest::freigabe()
{
    QFETCH(bool, feature);
    QFETCH(int, mode);
    QFETCH(bool, dptValue);
    QFETCH(bool, authorised);
    QFETCH(bool, enabled);
    QFETCH(int, state);

    FreigabeModel model(feature, u8_t(mode));
    model.m_boAuthorised = authorised;
    // Index 1 is where the model looks for its enable data point as long as m_boNoIndex is off.
    QVERIFY(model.boCreateDpt(QStringLiteral("Freigabe"), Write, 1, eDPT_Switch, false, false));
    model.SetDataPoint(1, dptValue, false);
    QCOMPARE(model.boIstFreigegeben(), enabled);
    QVariant v;
    // Keys 121, 18040 and 500 expose the same situation in different forms. Key 18040 depends on
    // the enabled result alone, so it stays 0 for an enabled function without authorisation, where
    // key 500 gives 3.
    QCOMPARE(model.value(121, v, cNoSelector, true), QVariant(enabled));
    QCOMPARE(model.value(18040, v, cNoSelector, true), QVariant(enabled ? 0 : 12003));
    QCOMPARE(model.value(500, v, cNoSelector, true), QVariant(state));

    // A received value switches the function.
    QGUIDataPointEvent event = received(cChannel, 1, bytes({dptValue ? 0 : 1}));
    model.setValue(&event);
    const bool boFollows = feature && (mode & 1);
    QCOMPARE(model.boIstFreigegeben(), boFollows ? !enabled : enabled);
}

void ModelDptTest::freigabeWithoutIndex()
{
    FreigabeModel model(true, 1);
    model.m_boNoIndex = true;
    const qint64 mark = LogCapture::mark();
    // With no index to ask, the function counts as enabled rather than locked, and the
    // inconsistent setup is reported as a device error.
    QVERIFY(model.boIstFreigegeben());
    QCOMPARE(LogCapture::count(mark, enLogItemModel, enLogModeSysDevError,
                               QStringLiteral("DEV_ERROR: Objekt FreigabeModel hat Freigabe-Feature aber keinen "
                                              "Datenpunkt-Index")),
             1);
}

void ModelDptTest::dataPointsDieWithModel()
{
    // A QPointer turns null when its object is destroyed. The check inside the block shows that it
    // was set, so null after the block means that the model took the data point with it.
    QPointer<QLuBasicDataPoint> pDpt;
    {
        DptTestModel model(cChannel, cGuiId);
        QVERIFY(model.boCreateDpt(QStringLiteral("A"), Write, 1, eDPT_u8_t, false, false));
        pDpt = model.pGetDataPoint(1);
        QVERIFY(pDpt);
    }
    QVERIFY(pDpt.isNull());
}

void ModelDptTest::cfgCheck_data()
{
    QTest::addColumn<DPTTyp_t>("type");
    QTest::addColumn<int>("raw");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<int>("mode");
    // Empty: nothing is logged.
    QTest::addColumn<QString>("record");

    // Plain ints, because a row entry must have exactly the type of its column and an enum value
    // would not match int.
    const int warn = enLogModeWarning;
    const int none = 0;
    QTest::newRow("u8 255") << eDPT_u8_t << 255 << true << QVariant(255u) << none << QString();
    // A failed check still delivers a value, cut to the width of the type: 511 is 0x1FF, and its
    // low byte gives 255.
    QTest::newRow("u8 511") << eDPT_u8_t << 511 << false << QVariant(255u) << warn
                            << "WRONG CONFIG: Feld: type is DPT_Value_1_UCount but value is 0x000001ff";
    QTest::newRow("u8 -1") << eDPT_u8_t << -1 << false << QVariant(255u) << warn
                           << "WRONG CONFIG: Feld: type is DPT_Value_1_UCount but value is 0xffffffff";
    QTest::newRow("i8 -128") << eDPT_i8_t << -128 << true << QVariant(-128) << none << QString();
    // One-byte signed types accept the raw byte as well as the signed number: 128 is 0x80 and
    // means -128. 256 no longer fits into a byte and leaves 0.
    QTest::newRow("i8 128") << eDPT_i8_t << 128 << true << QVariant(-128) << none << QString();
    QTest::newRow("i8 256") << eDPT_i8_t << 256 << false << QVariant(0) << warn
                            << "Warning: Feld: type is DPT_Value_1_Count but value is 0x00000100";
    // In the two-byte KNX float 0x0C1A has exponent 1 and mantissa 0x41A, which is 1050: 0.01 *
    // 1050 * 2 = 21.
    QTest::newRow("knx float 21") << eDPT_KNX_Float << 0x0C1A << true << QVariant(21.0) << none << QString();
    QTest::newRow("u16 65535") << eDPT_u16_t << 65535 << true << QVariant(65535u) << none << QString();
    QTest::newRow("u16 65536") << eDPT_u16_t << 65536 << false << QVariant(0u) << warn
                               << "WRONG CONFIG: Feld: type is DPT_Value_2_UCount but value is 0x00010000";
    QTest::newRow("i16 -2") << eDPT_i16_t << -2 << true << QVariant(-2) << none << QString();
    QTest::newRow("i16 0xFFFF") << eDPT_i16_t << 0xFFFF << true << QVariant(-1) << none << QString();
    // The low 16 bits are 0x8000, which is -32768 as a signed number. 0xFFFF in the row above fits
    // and gives -1.
    QTest::newRow("i16 0x18000") << eDPT_i16_t << 0x18000 << false << QVariant(-32768) << warn
                                 << "Warning: Feld: type is DPT_Value_2_Count but value is 0x00018000";
    QTest::newRow("float 1.5") << eDPT_Float << floatBits(1.5f) << true << QVariant(1.5) << none << QString();
    // The raw value is a signed 32-bit number whose bits are reinterpreted, so -1 is 0xFFFFFFFF
    // and passes as 4294967295.
    QTest::newRow("u32 -1") << eDPT_u32_t << -1 << true << QVariant(4294967295u) << none << QString();
    QTest::newRow("i32 -1") << eDPT_i32_t << -1 << true << QVariant(-1) << none << QString();
    QTest::newRow("switch 1") << eDPT_Switch << 1 << true << QVariant(true) << none << QString();
    QTest::newRow("switch 0") << eDPT_Switch << 0 << true << QVariant(false) << none << QString();
    // Any value but 0 and 1 is refused, yet 2 still comes out as true. This record shows the
    // number in decimal, not in hex.
    QTest::newRow("switch 2") << eDPT_Switch << 2 << false << QVariant(true) << warn
                              << "WRONG CONFIG: Feld: type is DPT_Switch but value 2 (only 0, 1 allowed)";
    QTest::newRow("scaling 256") << eDPT_Scaling << 256 << false << QVariant(0u) << warn
                                 << "WRONG CONFIG: Feld: type is eDPT_Scaling but value is 0x00000100";
    QTest::newRow("scene 63") << eDPT_Scene_Control << 63 << true << QVariant(63u) << none << QString();
    // The limit is 63 although the value would fit into a byte, so 64 is refused but comes out
    // uncut.
    QTest::newRow("scene 64") << eDPT_Scene_Control << 64 << false << QVariant(64u) << warn
                              << "WRONG CONFIG: Feld: type is eDPT_Scene_Control but value is 0x00000040";
    // Types the check does not handle give an error instead of a warning, a signed 0 as the value
    // and a record that names the type by number.
    QTest::newRow("text") << eDPT_Text << 1 << false << QVariant(0) << int(enLogModeError)
                          << "WRONG DPT type 10 (Feld)";
    QTest::newRow("dimming") << eDPT_Control_Dimming << 1 << false << QVariant(0) << int(enLogModeError)
                             << "WRONG DPT type 29 (Feld)";
}

void ModelDptTest::cfgCheck()
{
    QFETCH(DPTTyp_t, type);
    QFETCH(int, raw);
    QFETCH(bool, ok);
    QFETCH(QVariant, expected);
    QFETCH(int, mode);
    QFETCH(QString, record);

    DptTestModel model(cChannel, cGuiId);
    QLuLogger rec(LU_POS, enLogItemConfig, enLogModeNormal);
    const qint64 mark = LogCapture::mark();
    QVariant out;
    const i32_t value = raw;
    QCOMPARE(model.CfgCheckDptValue(rec, cLine, "Feld", &value, out, type), ok);
    // Compared separately because QVariant treats equal numbers of different types as equal: 255
    // and 255u would pass the next line alone.
    QCOMPARE(out.typeId(), expected.typeId());
    QCOMPARE(out, expected);
    const QList<QLuBasicLogger> logged = recordsOf(mark, enLogItemConfig);
    if (record.isEmpty()) {
        QCOMPARE(logged.size(), 0);
    } else {
        QCOMPARE(logged.size(), 1);
        QCOMPARE(logged.at(0).text(), record);
        QCOMPARE(logged.at(0).mode(), mode);
        // The record carries the line passed in and the file of rec, so it points to the place
        // that reads the configuration and not to the check.
        QCOMPARE(logged.at(0).line(), int(cLine));
        QCOMPARE(QString::fromLatin1(logged.at(0).file()), QString::fromLatin1(rec.file()));
    }
    // rec only lends its position; the check must not append text to it.
    QVERIFY(rec.text().isEmpty());
}

void ModelDptTest::cfgReaders_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<DPTTyp_t>("type");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("record");

    // width is the size of the field in bytes and selects the reader, while type says how the
    // number is to be understood. The two are independent, so a byte holding 0x80 can be read as
    // the signed -128.
    QTest::newRow("u8 field as i8") << 1 << bytes({0x80}) << eDPT_i8_t << true << QVariant(-128) << QString();
    QTest::newRow("u8 field as scene") << 1 << bytes({0x40}) << eDPT_Scene_Control << false << QVariant(64u)
                                       << "WRONG CONFIG: Feld: type is eDPT_Scene_Control but value is 0x00000040";
    QTest::newRow("u16 field as i16") << 2 << bytes({0xFF, 0xFF}) << eDPT_i16_t << true << QVariant(-1) << QString();
    // 01 FF is 0x1FF, too large for the one-byte type; the low byte 255 is delivered along with
    // the warning.
    QTest::newRow("u16 field as u8") << 2 << bytes({0x01, 0xFF}) << eDPT_u8_t << false << QVariant(255u)
                                     << "WRONG CONFIG: Feld: type is DPT_Value_1_UCount but value is 0x000001ff";
    QTest::newRow("u32 field as float") << 4 << bytes({0x3F, 0xC0, 0x00, 0x00}) << eDPT_Float << true << QVariant(1.5)
                                        << QString();
    QTest::newRow("u32 field as i32") << 4 << bytes({0xFF, 0xFF, 0xFF, 0xFE}) << eDPT_i32_t << true << QVariant(-2)
                                      << QString();
    // One byte cannot fill a two-byte field. The reader reports the missing value, returns false
    // and delivers 0 in the type's own unsigned form.
    QTest::newRow("u16 field short") << 2 << bytes({0x01}) << eDPT_u16_t << false << QVariant(0u)
                                     << "WRONG CONFIG: Wert Feld fehlt (Konfiguration zu kurz)";
}

void ModelDptTest::cfgReaders()
{
    QFETCH(int, width);
    QFETCH(QByteArray, data);
    QFETCH(DPTTyp_t, type);
    QFETCH(bool, ok);
    QFETCH(QVariant, expected);
    QFETCH(QString, record);

    DptTestModel model(cChannel, cGuiId);
    QLuLogger rec(LU_POS, enLogItemConfig, enLogModeNormal);
    QDataStream s(data);
    // The rows list their bytes high byte first, so 3F C0 00 00 must be read as 0x3FC00000 to give
    // 1.5.
    s.setByteOrder(QDataStream::BigEndian);
    const qint64 mark = LogCapture::mark();
    QVariant out;
    bool result = false;
    if (width == 1)
        result = model.CfgGetDptValueU8(rec, cLine, "Feld", s, out, type);
    else if (width == 2)
        result = model.CfgGetDptValueU16(rec, cLine, "Feld", s, out, type);
    else
        result = model.CfgGetDptValueI32(rec, cLine, "Feld", s, out, type);
    QCOMPARE(result, ok);
    QCOMPARE(out.typeId(), expected.typeId());
    QCOMPARE(out, expected);
    const QList<QLuBasicLogger> logged = recordsOf(mark, enLogItemConfig);
    // Exactly one record per failure: a field that is too short must not cause a range warning as
    // well.
    QCOMPARE(logged.size(), record.isEmpty() ? 0 : 1);
    if (!record.isEmpty())
        QCOMPARE(logged.at(0).text(), record);
    // These readers leave the dump record alone.
    QVERIFY(rec.text().isEmpty());
}

QTEST_GUILESS_MAIN(ModelDptTest)
#include "tst_modeldpt.moc"
