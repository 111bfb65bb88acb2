/*
 * Checks that QLuModelRegistry keeps its model list, its map by GuiId and its map by channel in
 * step. Each test fills a registry of its own with RegModel stubs and reads the three views back.
 * add serves all of them unless the channel is reserved, while addChannel and removeChannelEntries
 * touch the channel map alone. Lookups by GuiId or channel log a miss, those by function code or
 * kind log an ambiguous match. Log checks count from a mark taken just before the calls in
 * question.
 */
#include <QtTest>

#include "mvc/handler/LuModelRegistry.h"
#include "support/LogCapture.h"

namespace {
// Stub model with GuiId, AppId and kind fixed by the constructor; the channel goes to the base
// class. The setters do nothing, so parent and position stay 0. The tests create it on the stack
// after the registry, so it is destroyed first: the registry must neither delete its models nor
// touch them in its destructor.
class RegModel : public QLuBasicModel
{
    Q_OBJECT
public:
    RegModel(GuiId_t guiId, u16_t channel, FunctionCode_t appId = 0x7001, enModelKind_t kind = enModelKindListElement)
        : QLuBasicModel(nullptr, QByteArray(), channel)
        , m_guiId(guiId)
        , m_appId(appId)
        , m_kind(kind)
    { }

    enModelKind_t enGetModelKind() const override { return m_kind; }
    const bool* pGetFeatureTable() const override { return m_features; }
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_appId; }
    GuiId_t GetParentGuiId() const override { return 0; }
    u8_t GetGuiPos() const override { return 0; }
    void SetParentGuiId(GuiId_t) override { }
    void SetGuiPos(u8_t) override { }

private:
    GuiId_t m_guiId;
    FunctionCode_t m_appId;
    enModelKind_t m_kind;
    // The initialiser sets only element 0 to true; the remaining elements become false.
    bool m_features[enFeatureCount] = {true};
};
}

class TestModelRegistry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void addEntersChannelUnlessReserved_data();
    void addEntersChannelUnlessReserved();
    void addChannelKeepsHolder_data();
    void addChannelKeepsHolder();
    void removeLeavesChannelOfAnother();
    void removeChannelEntriesTakesEvery();
    void lastOfSeveralIsFound();
    void unknownLookupsAreLogged();
    void clearEmptiesAll();
};

void TestModelRegistry::initTestCase()
{
    LogCapture::install();
}

void TestModelRegistry::addEntersChannelUnlessReserved_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("byChannel");
    QTest::newRow("bus channel") << 12 << true;
    QTest::newRow("local channel") << int(QLuModelRegistry::cChannelLocal) << false;
    QTest::newRow("refused channel") << int(QLuModelRegistry::cChannelRefused) << false;
}

void TestModelRegistry::addEntersChannelUnlessReserved()
{
    QFETCH(int, channel);
    QFETCH(bool, byChannel);
    QLuModelRegistry registry;
    RegModel first(100, u16_t(channel));
    // Same channel as first, but added only in the reserved rows: what add does with a second
    // model on a bus channel is not tested here.
    RegModel second(101, u16_t(channel));
    registry.add(&first);
    QCOMPARE(registry.models(), QList<QLuBasicModel*>({&first}));
    QCOMPARE(registry.guiIdMap().value(100), &first);
    QCOMPARE(registry.channelMap().contains(LChannel_t(channel)), byChannel);
    // The size rules out an entry under some other key.
    QCOMPARE(registry.channelMap().size(), byChannel ? 1 : 0);
    if (!byChannel) {
        // Any number of models share a reserved channel.
        registry.add(&second);
        QCOMPARE(registry.models().size(), 2);
        QVERIFY(registry.channelMap().isEmpty());
    }
}

void TestModelRegistry::addChannelKeepsHolder_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("entered");
    QTest::newRow("free channel") << 20 << true;
    QTest::newRow("held channel") << 12 << false;
    QTest::newRow("local channel") << int(QLuModelRegistry::cChannelLocal) << false;
    QTest::newRow("refused channel") << int(QLuModelRegistry::cChannelRefused) << false;
}

void TestModelRegistry::addChannelKeepsHolder()
{
    QFETCH(int, channel);
    QFETCH(bool, entered);
    QLuModelRegistry registry;
    RegModel holder(100, 12);
    RegModel other(101, QLuModelRegistry::cChannelLocal);
    registry.add(&holder);
    registry.addChannel(LChannel_t(channel), &other);
    // Three outcomes: 20 is free and goes to other, 12 stays with holder, and a reserved channel
    // has no entry, so value() returns its nullptr default.
    QCOMPARE(registry.channelMap().value(LChannel_t(channel), nullptr),
             entered ? &other : (channel == 12 ? &holder : nullptr));
    QCOMPARE(registry.channelMap().value(12), &holder);
    // Only a channel entry: the model is not registered by it.
    QCOMPARE(registry.models().size(), 1);
}

void TestModelRegistry::removeLeavesChannelOfAnother()
{
    QLuModelRegistry registry;
    RegModel leaving(101, 12);
    // On the local channel add enters no channel for holder, so 12 can reach it only through
    // addChannel.
    RegModel holder(100, QLuModelRegistry::cChannelLocal);
    registry.add(&leaving);
    registry.add(&holder);
    // The channel passes to another model while the first one is still registered.
    registry.removeChannelEntries(&leaving);
    // Works only because 12 has just been freed; addChannel leaves a held channel with its holder.
    registry.addChannel(12, &holder);
    // leaving still reports 12 as its own channel, but the entry points to holder by now. Removing
    // by number without comparing the model would cut holder off.
    registry.remove(&leaving);
    QCOMPARE(registry.channelMap().value(12), &holder);
    QCOMPARE(registry.models(), QList<QLuBasicModel*>({&holder}));
    QVERIFY(!registry.guiIdMap().contains(101));
    // Only its own channel goes with a model; a further one needs removeChannelEntries.
    registry.remove(&holder);
    QVERIFY(registry.models().isEmpty());
    QVERIFY(registry.guiIdMap().isEmpty());
    // The map still points to a model that is no longer registered. Whoever deletes such a model
    // must call removeChannelEntries first, or the pointer dangles.
    QCOMPARE(registry.channelMap().value(12), &holder);
}

// The entries are found by model pointer, not by the model's own channel: 12 came from add and 20
// from addChannel, and both go, while 13 of other stays.
void TestModelRegistry::removeChannelEntriesTakesEvery()
{
    QLuModelRegistry registry;
    RegModel model(100, 12);
    RegModel other(101, 13);
    registry.add(&model);
    registry.add(&other);
    registry.addChannel(20, &model);
    registry.removeChannelEntries(&model);
    registry.removeChannelEntries(nullptr);
    QCOMPARE(registry.channelMap().keys(), QList<LChannel_t>({13}));
    // Still registered: only the data points no longer reach it.
    QCOMPARE(registry.guiIdMap().value(100), &model);
}

void TestModelRegistry::lastOfSeveralIsFound()
{
    QLuModelRegistry registry;
    RegModel first(100, 12, 0xC007, QLuBasicModel::enModelKindCircleList);
    RegModel second(101, 13, 0xC007, QLuBasicModel::enModelKindCircleList);
    // Keeps the default kind, so the lookup by kind below finds two models and not three.
    RegModel single(102, 14, 0xC008);
    for (RegModel* pModel : {&first, &second, &single})
        registry.add(pModel);
    qint64 mark = LogCapture::mark();
    QCOMPARE(registry.pGetModelByFunctionCode(0xC007), &second);
    QCOMPARE(LogCapture::count(mark, enLogItemConfig, enLogModeError,
                               QStringLiteral("ERROR: More than one (2) model with AppId 0xc007 found")),
             1);
    // A fresh mark keeps the record of the previous lookup out of this count.
    mark = LogCapture::mark();
    QCOMPARE(registry.pGetModelByModelKind(QLuBasicModel::enModelKindCircleList), &second);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemConfig, enLogModeError,
                                           QStringLiteral("ERROR: More than one (2) model with ModelKind ")),
             1);
    mark = LogCapture::mark();
    QCOMPARE(registry.pGetModelByFunctionCode(0xC008), &single);
    QCOMPARE(registry.iCountModelsByFunctionCode(0xC007), 2);
    // No match is a normal answer for function codes: the count is 0, the lookup gives nullptr,
    // and neither logs an error.
    QCOMPARE(registry.iCountModelsByFunctionCode(0xC009), 0);
    QCOMPARE(registry.pGetModelByFunctionCode(0xC009), nullptr);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemConfig, enLogModeError, QStringLiteral("ERROR:")), 0);
}

void TestModelRegistry::unknownLookupsAreLogged()
{
    QLuModelRegistry registry;
    RegModel model(100, 12);
    registry.add(&model);
    const qint64 mark = LogCapture::mark();
    QCOMPARE(registry.pGetModelByGuiId(100), &model);
    QCOMPARE(registry.pGetModelByChannel(12), &model);
    QCOMPARE(registry.pGetModelByGuiId(7), nullptr);
    QCOMPARE(registry.pGetModelByChannel(8), nullptr);
    QCOMPARE(LogCapture::count(mark, enLogItemConfig, enLogModeError, QStringLiteral("ERROR: unknown GuiId 7")), 1);
    QCOMPARE(LogCapture::count(mark, enLogItemConfig, enLogModeError, QStringLiteral("ERROR: unknown channel 8")), 1);
    // Two in total, one for each miss, so the two successful lookups logged nothing.
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemConfig, enLogModeError, QStringLiteral("ERROR:")), 2);
}

void TestModelRegistry::clearEmptiesAll()
{
    QLuModelRegistry registry;
    RegModel model(100, 12);
    // Known to the channel map alone. A clear that walked the model list to find the channels
    // would leave 30 behind.
    RegModel channelOnly(101, QLuModelRegistry::cChannelLocal);
    registry.add(&model);
    registry.addChannel(30, &channelOnly);
    registry.clear();
    QVERIFY(registry.models().isEmpty());
    QVERIFY(registry.guiIdMap().isEmpty());
    QVERIFY(registry.channelMap().isEmpty());
}

QTEST_MAIN(TestModelRegistry)
#include "tst_modelregistry.moc"
