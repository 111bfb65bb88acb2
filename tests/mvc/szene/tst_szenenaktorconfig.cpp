// The light-scene actuator record: the reader's fields and limits, the send delay, the data
// points, the scene bits and stored values, the group list, and the built-in writer read back.

#include <QtTest>

#include "ipc/dpt/LuDPTAutoConfirm.h"
#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/list/LuListMenuModel.h"
#include "mvc/szene/LuAktorMVC.h"
#include "mvc/szene/LuSzenenAktorMVC.h"
#include "mvc/szene/SzenenAktorRecord.h"
#include "util/LuConfigBuilder.h"
#include "util/LuValueKeys.h"

using SzTest::Record;

namespace {

// cParentGui is the list the fixture already provides, so the function under test has a parent.
// cLimitMs is the largest signed 32-bit value; sendDelay expects it both as the capped delay and,
// written out, in the log text.
enum : int { cChannel = 12, cGui = 800, cParentGui = FnTest::cListId, cLimitMs = 2147483647 };

// Counts log records, not occurrences: a record adds at most one, whatever its item or mode. The
// mark has to be taken before the model is built, because the record is read while make() runs and
// its messages would otherwise be missed.
int wrongConfigCount(qint64 mark)
{
    int wrong = 0;
    for (const QLuBasicLogger& r : LogCapture::since(mark))
        wrong += r.text().contains(QStringLiteral("WRONG CONFIG")) ? 1 : 0;
    return wrong;
}

} // namespace

// Each test composes a record with the SzTest::Record builder, turns it into a model and compares
// what the model answers. Most go through make(), which constructs the model directly;
// handlerSizeCheck, configurationRuns and refusedActuatorLeavesNothing go through the handler
// instead, because they test what it accepts or refuses. Rejected values show up only in the log,
// so those tests set a mark first and count the messages that follow it.
class TestSzenenAktorConfig : public QObject
{
    Q_OBJECT
    FnTest::Fixture m_fx;

    // As the handler does once it has accepted the model: the groups come with doInit.
    QLuSzenenAktorModel* make(const QByteArray& rec)
    {
        // Constructing the model here skips boCreateModel and with it the handler's length check.
        // That is what lets wrongAppIdStillConfigures hand over a record with a foreign
        // application id under this channel.
        auto* pModel = new QLuSzenenAktorModel(m_fx.pHandler, rec, cChannel);
        pModel->doInit();
        return pModel;
    }
    // The 3 is the configured list position, which the model reports as 5, see listPosition.
    // Counts stay at zero until a test calls counts(), which noScenesNoGroups relies on.
    static Record rec() { return Record(cGui, cParentGui, 3); }
    static QString dptName(QLuSzenenAktorModel* pModel, eDptIndex_t index)
    {
        QString name;
        return pModel->getDataPointName(index, name);
    }
    static int dptType(QLuSzenenAktorModel* pModel, eDptIndex_t index)
    {
        // The type is preset so that it is never read uninitialised. A data point for which the
        // model reports no type comes back as -1, so a comparison with an expected type fails
        // instead of matching by accident.
        DPTTyp_t typ = eDPT_ListEnd;
        return pModel->getDataPointType(index, typ) ? int(typ) : -1;
    }

private slots:
    void initTestCase() { m_fx.initTestCase(); }
    // Qt Test runs init and cleanup around every data row as well as every test function, and
    // cleanup also runs after a failed check. This is why all tests can reuse the same channel and
    // GuiId without colliding.
    void init() { m_fx.setUp(); }
    void cleanup() { m_fx.tearDown(); }

    void handlerSizeCheck_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("boRefused");
        // The two rows stand directly on either side of the limit: one byte short is refused, the
        // exact size is accepted.
        QTest::newRow("295 bytes") << 295 << true;
        QTest::newRow("296 bytes") << 296 << false;
    }
    void handlerSizeCheck()
    {
        QFETCH(int, size);
        QFETCH(bool, boRefused);
        QCOMPARE(QLuSzenenAktorModel::GetConfigSize(), size_t(296));
        QByteArray bytes = rec().counts(1, 1).bytes;
        // Resizing cuts from the end, so the application id at offset 0 stays intact and the
        // length is the only reason left for a refusal.
        bytes.resize(size);
        const qint64 mark = LogCapture::mark();
        QCOMPARE(m_fx.pHandler->boCreateModel(QLuSzenenAktorModel::enAppId, cChannel, bytes), !boRefused);
        // Only the beginning of the message is compared, so whatever follows the application id
        // does not matter here.
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModel, enLogModeError,
                                               QStringLiteral("ERROR: Config-Data to short; AppId: 0xc016")),
                 boRefused ? 1 : 0);
        // A refusal must also leave the channel empty, not just return false.
        QCOMPARE(m_fx.model(cChannel) != nullptr, !boRefused);
    }

    // 296 bytes: a text block of one terminator, every offset 0.
    void shortestRecordRead()
    {
        const qint64 mark = LogCapture::mark();
        // Ten scenes and ten groups use all the room there is, so every one of the twenty text
        // offsets is looked up. With each offset at 0 they all lead to the same terminator and
        // give an empty text rather than an error.
        QLuSzenenAktorModel* pModel = make(rec().counts(10, 10).bytes);
        QVERIFY(pModel->boPersistentConfigured());
        QCOMPARE(wrongConfigCount(mark), 0);
        for (u8_t i = 0; i < 10; ++i) {
            QCOMPARE(pModel->strGetSceneText(i), QString());
            QCOMPARE(pModel->strGetGroupTitle(i), QString());
        }
        QVariant v;
        QCOMPARE(pModel->value(enKeyOperationMode, v, cNoSelector, true).toInt(), 0);
    }

    void identityAndTexts()
    {
        // The first list holds the scene texts, the second the group titles; their lengths match
        // the counts of two scenes and three groups.
        const QByteArray bytes =
            rec()
                .counts(2, 3)
                .texts({QStringLiteral("Abend"), QStringLiteral("Kino")},
                       {QStringLiteral("Decke"), QStringLiteral("Stehlampe"), QStringLiteral("Rollo")})
                .bytes;
        const qint64 mark = LogCapture::mark();
        QLuSzenenAktorModel* pModel = make(bytes);
        QCOMPARE(wrongConfigCount(mark), 0);
        // The model hands back the record byte for byte as it was given.
        QCOMPARE(pModel->getConfig(), bytes);
        QCOMPARE(pModel->GetFunctionCode(), FunctionCode_t(0xC016));
        QCOMPARE(pModel->GetGuiId(), GuiId_t(cGui));
        QCOMPARE(pModel->GetParentGuiId(), GuiId_t(cParentGui));
        QCOMPARE(pModel->strGetSceneText(0), QStringLiteral("Abend"));
        QCOMPARE(pModel->strGetSceneText(1), QStringLiteral("Kino"));
        // Index 2 lies past the two configured scenes but within the room for ten, index 10 lies
        // past the room itself. Both give an empty text.
        QCOMPARE(pModel->strGetSceneText(2), QString());
        QCOMPARE(pModel->strGetSceneText(10), QString());
        QCOMPARE(pModel->strGetGroupTitle(1), QStringLiteral("Stehlampe"));
        QCOMPARE(pModel->aktorModels().size(), 3);
        QCOMPARE(pModel->aktorModels().at(2)->strGetTitle(), QStringLiteral("Rollo"));
        QVariant v;
        QCOMPARE(pModel->value(enKeyTitle, v, cNoSelector, true).toString(), QStringLiteral("Szenenaktor"));
    }

    void wrongAppIdStillConfigures()
    {
        Record r = rec().counts(1, 1);
        // The application id is the 16-bit value at offset 0 of the record; everything behind it
        // stays valid, so the id is the only thing that can be reported.
        SzTest::put16(r.bytes, 0, 0xC012);
        const qint64 mark = LogCapture::mark();
        QLuSzenenAktorModel* pModel = make(r.bytes);
        // A foreign id is logged once but does not stop the reading: the model still counts as
        // configured.
        QVERIFY(pModel->boPersistentConfigured());
        QCOMPARE(LogCapture::count(mark, enLogItemConfig, enLogModeError,
                                   QStringLiteral("WRONG CONFIG: Application-Id ist 0xc012 (erwartet 0xc016)")),
                 1);
    }

    void listPosition_data()
    {
        QTest::addColumn<int>("configured");
        QTest::addColumn<int>("pos");
        QTest::newRow("4") << 4 << 6;
        QTest::newRow("0") << 0 << 2;
        // The position is the configured value plus 2, kept in 8 bits: 4 gives 6, while 255 + 2 =
        // 257 wraps to 1.
        QTest::newRow("255 wraps") << 255 << 1;
    }
    void listPosition()
    {
        QFETCH(int, configured);
        QFETCH(int, pos);
        QLuSzenenAktorModel* pModel = make(Record(cGui, cParentGui, u8_t(configured)).bytes);
        QCOMPARE(int(pModel->GetGuiPos()), pos);
    }

    // The table: the delay in 64 bits, bounded to what a timer takes, a base above 31
    // refused with 1 ms.
    void sendDelay_data()
    {
        // The rows follow delay = 5 ms * 2^basis * faktor: for 3/25 that is 5 * 8 * 25 = 1000 ms.
        QTest::addColumn<int>("basis");
        QTest::addColumn<int>("faktor");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<bool>("boLimitLogged");
        QTest::newRow("0/0") << 0 << 0 << qint64(0) << false;
        QTest::newRow("0/1") << 0 << 1 << qint64(5) << false;
        QTest::newRow("3/25") << 3 << 25 << qint64(1000) << false;
        // The largest power of two that still fits with factor 1: 5 * 2^28 = 1342177280. The next
        // one, 5 * 2^29 = 2684354560, would fit an unsigned 32-bit value but exceeds the signed
        // limit.
        QTest::newRow("28/1") << 28 << 1 << qint64(1342177280) << false;
        QTest::newRow("29/1 above the limit") << 29 << 1 << qint64(cLimitMs) << true;
        // A factor of 0 gives 0 ms even with a high base, so the limit applies to the product and
        // not to the base alone.
        QTest::newRow("29/0") << 29 << 0 << qint64(0) << false;
        // This row needs the 64-bit arithmetic: 5 * 2^30 = 5368709120 would wrap to 1073741824 in
        // 32 bits, which is below the limit and would pass as a valid delay without any message.
        QTest::newRow("30/1") << 30 << 1 << qint64(cLimitMs) << true;
        QTest::newRow("31/255") << 31 << 255 << qint64(cLimitMs) << true;
        // A refused base gives 1 ms and no limit message, so it can be told apart from a capped
        // delay.
        QTest::newRow("32/1 refused") << 32 << 1 << qint64(1) << false;
        QTest::newRow("255/255 refused") << 255 << 255 << qint64(1) << false;
    }
    void sendDelay()
    {
        QFETCH(int, basis);
        QFETCH(int, faktor);
        QFETCH(qint64, ms);
        QFETCH(bool, boLimitLogged);
        const qint64 mark = LogCapture::mark();
        QLuSzenenAktorModel* pModel = make(rec().counts(1, 1).timer(u8_t(basis), u8_t(faktor)).bytes);
        QCOMPARE(qint64(pModel->u32GetSendDelay()), ms);
        int limitRecords = 0;
        for (const QLuBasicLogger& r : LogCapture::since(mark))
            limitRecords += r.text().contains(QStringLiteral("exceeds limit 2147483647 ms (set to limit)")) ? 1 : 0;
        // Only whether the limit was reported is checked, not how often.
        QCOMPARE(limitRecords > 0, boLimitLogged);
    }

    // Room for ten: a larger count is reported and works as ten.
    void countsAboveLimit_data()
    {
        QTest::addColumn<int>("scenes");
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("wrong");
        QTest::newRow("10/10") << 10 << 10 << 0;
        QTest::newRow("11/10") << 11 << 10 << 1;
        QTest::newRow("10/12") << 10 << 12 << 1;
        // Each count is checked on its own, so two bad counts give two messages.
        QTest::newRow("255/255") << 255 << 255 << 2;
    }
    void countsAboveLimit()
    {
        QFETCH(int, scenes);
        QFETCH(int, groups);
        QFETCH(int, wrong);
        // The loop below gives all ten scenes the flags 0xC1FF: bits 0-7, 14 and 15 make every one
        // of the ten groups a member, bit 8 makes the scene active. Membership queries can then
        // fail only because of the index limits.
        Record r = rec().counts(u8_t(scenes), u8_t(groups));
        for (int s = 0; s < 10; ++s)
            r.scene(s, u8_t(s), 0xC1FF);
        const qint64 mark = LogCapture::mark();
        QLuSzenenAktorModel* pModel = make(r.bytes);
        QCOMPARE(wrongConfigCount(mark), wrong);
        QCOMPARE(int(pModel->u8GetNumberOfScenes()), 10);
        QCOMPARE(int(pModel->u8GetNumberOfActorGroups()), 10);
        // Counted from 1, the enable object of scene n has index 2n and the memory object of group
        // n has index 2n + 1. The tenth ones are therefore 20 and 21, and 22 and 23 would belong
        // to an eleventh scene and group.
        QCOMPARE(dptName(pModel, 20), QStringLiteral("Obj_FreigabeSzene10"));
        QCOMPARE(dptName(pModel, 21), QStringLiteral("Obj_MemoObjekt10"));
        QVERIFY(!pModel->pGetDataPoint(22));
        QVERIFY(!pModel->pGetDataPoint(23));
        QCOMPARE(pModel->aktorModels().size(), 10);
        // Scene 9 and group 9 are the last valid indexes, with group 9 read from bit 15. An index
        // of 10 on either side gives false or an invalid value, even though the record asked for
        // more.
        QVERIFY(pModel->boIsAktorInScene(9, 9));
        QVERIFY(!pModel->boIsAktorInScene(10, 0));
        QVERIFY(!pModel->vGetSceneAktorValue(9, 10).isValid());
    }

    void sceneNumberAboveLimit()
    {
        const qint64 mark = LogCapture::mark();
        // Scene index 1 gets the number 64, one above the highest allowed number 63.
        QLuSzenenAktorModel* pModel = make(rec().counts(2, 1).scene(1, 64, 0x0100).bytes);
        int refused = 0;
        for (const QLuBasicLogger& r : LogCapture::since(mark))
            refused += r.text().contains(QStringLiteral("sollte kleiner gleich  63 sein, ist aber 64")) ? 1 : 0;
        QCOMPARE(refused, 1);
        // The number is reported but neither corrected nor cut: the stored scene keeps 64.
        QCOMPARE(int(pModel->pGetLightsceneMemory(1)->m_ucSzenenNummer), 64);
    }

    void dataPoints()
    {
        // Group 0 keeps the default type 0, while groups 1 and 2 get 6 and 4. Counted from 0,
        // group g has its memory object at index 2g + 3, so these types appear at 5 and 7.
        QLuSzenenAktorModel* pModel = make(rec().counts(2, 3).groupType(1, 6).groupType(2, 4).bytes);
        QCOMPARE(dptName(pModel, 1), QStringLiteral("Obj_Szenenaufruf"));
        QCOMPARE(dptType(pModel, 1), int(eDPT_u8_t));
        QCOMPARE(dptName(pModel, 2), QStringLiteral("Obj_FreigabeSzene1"));
        QCOMPARE(dptName(pModel, 4), QStringLiteral("Obj_FreigabeSzene2"));
        QCOMPARE(dptType(pModel, 4), int(eDPT_Switch));
        QCOMPARE(dptName(pModel, 3), QStringLiteral("Obj_MemoObjekt1"));
        QCOMPARE(dptType(pModel, 3), int(eDPT_Switch));
        QCOMPARE(dptName(pModel, 5), QStringLiteral("Obj_MemoObjekt2"));
        QCOMPARE(dptType(pModel, 5), int(eDPT_KNX_Float));
        QCOMPARE(dptType(pModel, 7), int(eDPT_u16_t));
        // Index 6 would be the enable object of a third scene and 9 the memory object of a fourth
        // group. Enable and memory objects interleave, so the index range has gaps when the two
        // counts differ: 7 exists here while 6 does not.
        QVERIFY(!pModel->pGetDataPoint(6));
        QVERIFY(!pModel->pGetDataPoint(9));
        // Memory objects are of the auto-confirm class and enable objects are not; qobject_cast
        // gives null for any other class.
        QVERIFY(qobject_cast<DPT_AutoConfirm*>(pModel->pGetDataPoint(3)));
        QVERIFY(!qobject_cast<DPT_AutoConfirm*>(pModel->pGetDataPoint(2)));
    }

    void noScenesNoGroups()
    {
        QLuSzenenAktorModel* pModel = make(rec().bytes);
        // The object that calls a scene does not depend on the counts. The indexes 2 to 21 below
        // cover every possible enable and memory object.
        QVERIFY(pModel->pGetDataPoint(1));
        for (int i = 2; i < 22; ++i)
            QVERIFY(!pModel->pGetDataPoint(eDptIndex_t(i)));
        // The group list is created even without groups, so it may be empty but is not null.
        QVERIFY(pModel->pGetGroupList());
        QVERIFY(pModel->aktorModels().isEmpty());
    }

    void groupTypes_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("dpt");
        QTest::addColumn<bool>("boLogged");
        QTest::newRow("0 switch") << 0 << 0 << int(eDPT_Switch) << false;
        QTest::newRow("1 blinds") << 1 << 1 << int(eDPT_Switch) << false;
        QTest::newRow("2 percent") << 2 << 2 << int(eDPT_u8_t) << false;
        QTest::newRow("3 8-bit") << 3 << 3 << int(eDPT_u8_t) << false;
        QTest::newRow("4 16-bit") << 4 << 4 << int(eDPT_u16_t) << false;
        QTest::newRow("5 K") << 5 << 5 << int(eDPT_KNX_Float) << false;
        QTest::newRow("6 degrees") << 6 << 6 << int(eDPT_KNX_Float) << false;
        // Types run from 0 to 6. Any other value is logged and treated as 0, a switch, for the
        // type queries, the data point and the group entry alike.
        QTest::newRow("7 refused") << 7 << 0 << int(eDPT_Switch) << true;
        QTest::newRow("9 refused") << 9 << 0 << int(eDPT_Switch) << true;
        // The low four bits alone would be the valid type 2. Refusing this row shows that the
        // whole byte is judged, without masking.
        QTest::newRow("0x12 refused") << 0x12 << 0 << int(eDPT_Switch) << true;
    }
    void groupTypes()
    {
        QFETCH(int, byte);
        QFETCH(int, type);
        QFETCH(int, dpt);
        QFETCH(bool, boLogged);
        const qint64 mark = LogCapture::mark();
        // The type goes to group 1, whose memory object has index 5; group 0 stays at its default,
        // so a message can only come from the tested byte.
        QLuSzenenAktorModel* pModel = make(rec().counts(1, 2).groupType(1, u8_t(byte)).bytes);
        QCOMPARE(LogCapture::count(mark, enLogItemModel, enLogModeError,
                                   QStringLiteral("Szenenaktor: Typ (%1) der Aktorgruppe Falsch").arg(byte)),
                 boLogged ? 1 : 0);
        QCOMPARE(int(pModel->u8GetAktorGruppenTyp(1)), type);
        QCOMPARE(int(pModel->u8GetConfigAktorGruppe(1)), type);
        QCOMPARE(dptType(pModel, 5), dpt);
        QCOMPARE(int(pModel->aktorModels().at(1)->u8GetTyp()), type);
        // Beyond the configured groups there is no group.
        QCOMPARE(int(pModel->u8GetAktorGruppenTyp(2)), 7);
        // The two queries differ past the configured groups: the one above answers 7, which is
        // outside the valid types, while this one answers 0 and cannot be told from a switch.
        QCOMPARE(int(pModel->u8GetConfigAktorGruppe(2)), 0);
    }

    // Bits 0-7 the groups 1 to 8, 14 and 15 the groups 9 and 10, 8 active, 10 recordable, 11
    // group list.
    void membershipBits_data()
    {
        QTest::addColumn<int>("cfgSz");
        QTest::addColumn<QList<int>>("members");
        QTest::addColumn<bool>("boActive");
        QTest::addColumn<bool>("boRecordable");
        QTest::addColumn<bool>("boGroupList");
        // 0xC101 has bits 0, 8, 14 and 15 set. Bits 0, 14 and 15 are the groups 0, 8 and 9 counted
        // from 0, and bit 8 is the active flag, not a ninth group.
        QTest::newRow("0xC101") << 0xC101 << QList<int>{0, 8, 9} << true << false << false;
        QTest::newRow("0x0300 no group") << 0x0300 << QList<int>{} << true << false << false;
        // 0x0CFE has bits 1 to 7, 10 and 11 set: seven groups, recordable and with the group list,
        // but not active because bit 8 is clear.
        QTest::newRow("0x0CFE") << 0x0CFE << QList<int>{1, 2, 3, 4, 5, 6, 7} << false << true << true;
        QTest::newRow("0x4000") << 0x4000 << QList<int>{8} << false << false << false;
        QTest::newRow("0x3000 unused") << 0x3000 << QList<int>{} << false << false << false;
    }
    void membershipBits()
    {
        QFETCH(int, cfgSz);
        QFETCH(QList<int>, members);
        QFETCH(bool, boActive);
        QFETCH(bool, boRecordable);
        QFETCH(bool, boGroupList);
        QLuSzenenAktorModel* pModel = make(rec().counts(1, 10).scene(0, 5, u16_t(cfgSz)).bytes);
        // All ten groups are asked in every row, so a wrongly reported member is found as well as
        // a missing one.
        for (u8_t g = 0; g < 10; ++g)
            QVERIFY2(pModel->boIsAktorInScene(0, g) == members.contains(g), qPrintable(QString::number(g)));
        QCOMPARE(pModel->boIsSceneActive(0), boActive);
        QCOMPARE(pModel->boIsSceneRecordable(0), boRecordable);
        QCOMPARE(pModel->boIsSceneGroupListEnabled(0), boGroupList);
        // Scene 1 is not configured and scene 10 is beyond the room; both answer false.
        QVERIFY(!pModel->boIsAktorInScene(1, 0));
        QVERIFY(!pModel->boIsSceneActive(10));
    }

    // Membership counts only within the configured groups.
    void membershipBeyondGroupCount()
    {
        // The same bits 14 and 15 that make groups 8 and 9 members in membershipBits are set here,
        // but only eight groups are configured, so the bits have no effect.
        QLuSzenenAktorModel* pModel = make(rec().counts(1, 8).scene(0, 5, 0xC101).bytes);
        QVERIFY(pModel->boIsAktorInScene(0, 0));
        QVERIFY(!pModel->boIsAktorInScene(0, 8));
        QVERIFY(!pModel->boIsAktorInScene(0, 9));
    }

    void typedValues_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("raw");
        QTest::addColumn<QVariant>("value");
        // For the switch and blinds types any value other than 0 counts as true.
        QTest::newRow("switch 5") << 0 << 5 << QVariant(true);
        QTest::newRow("switch 0") << 0 << 0 << QVariant(false);
        QTest::newRow("blinds 1") << 1 << 1 << QVariant(true);
        QTest::newRow("percent 200") << 2 << 200 << QVariant(200u);
        // The stored value is 16 bits wide and an 8-bit group does not cut it: 0x1FF stays 511
        // instead of becoming 255.
        QTest::newRow("8-bit 0x1FF as stored") << 3 << 0x1FF << QVariant(0x1FFu);
        QTest::newRow("16-bit 65535") << 4 << 65535 << QVariant(65535u);
        // KNX 2-byte float: sign bit, 4 exponent bits, 11 mantissa bits, in steps of 0.01. 0x876A
        // has the sign set, exponent 0 and mantissa 0x76A = 1898, so (1898 - 2048) * 0.01 = -1.5.
        QTest::newRow("K -1.5") << 5 << 0x876A << QVariant(-1.5);
        // Exponent 1 and mantissa 0x41A = 1050 give 1050 * 2 * 0.01 = 21.0.
        QTest::newRow("degrees 0x0C1A") << 6 << 0x0C1A << QVariant(21.0);
    }
    void typedValues()
    {
        QFETCH(int, type);
        QFETCH(int, raw);
        QFETCH(QVariant, value);
        QLuSzenenAktorModel* pModel = make(rec().counts(2, 2).groupType(1, u8_t(type)).value(1, 1, u16_t(raw)).bytes);
        const QVariant v = pModel->vGetSceneAktorValue(1, 1);
        // The type is compared separately because QVariant converts between numeric types when
        // comparing, so a true would also equal an unsigned 1.
        QCOMPARE(v.typeId(), value.typeId());
        QCOMPARE(v, value);
        // Scene 2 and group 2 are each one past the configured count and give an invalid variant
        // rather than a zero.
        QVERIFY(!pModel->vGetSceneAktorValue(2, 1).isValid());
        QVERIFY(!pModel->vGetSceneAktorValue(1, 2).isValid());
    }

    void groupList()
    {
        QLuSzenenAktorModel* pModel = make(rec().counts(1, 3).groupType(2, 5).bytes);
        QLuListMenuModel* pList = pModel->pGetGroupList();
        QVERIFY(pList);
        // The list and its entries are registered with the handler and can be found by their
        // GuiId. They form a chain: the function is the parent of the list, and the list is the
        // parent of every group entry.
        QCOMPARE(m_fx.pHandler->pGetModelByGuiId(pList->GetGuiId()), static_cast<QLuBasicModel*>(pList));
        QCOMPARE(pList->GetParentGuiId(), GuiId_t(cGui));
        QCOMPARE(int(pList->GetGuiPos()), 0);
        QCOMPARE(pList->iGetTitleKey(), 25012);
        for (int g = 0; g < 3; ++g) {
            QLuAktorModel* pAktor = pModel->aktorModels().at(g);
            QCOMPARE(m_fx.pHandler->pGetModelByGuiId(pAktor->GetGuiId()), static_cast<QLuBasicModel*>(pAktor));
            QCOMPARE(pAktor->GetParentGuiId(), pList->GetGuiId());
            // Within the list the position equals the group index, without the offset of 2 that
            // the function's own position gets.
            QCOMPARE(int(pAktor->GetGuiPos()), g);
            QCOMPARE(int(pAktor->u8GetIndex()), g);
            QCOMPARE(pAktor->pGetSzenenAktorModel(), pModel);
            QVERIFY(pAktor->GetGuiId() >= 60000);
        }
        QCOMPARE(int(pModel->aktorModels().at(2)->u8GetTyp()), 5);
    }

    // The function's own key answers.
    void modelKeys()
    {
        QLuSzenenAktorModel* pModel = make(rec().counts(1, 1).bytes);
        QVariant v;
        QCOMPARE(pModel->value(enKeyFocusPos, v, cNoSelector, true).toInt(), 0);
        QCOMPARE(pModel->enGetModelKind(), QLuBasicModel::enModelKindListElement);
        QVERIFY(pModel->boHasFeature(QLuBasicModel::enFeaturePersistent));
        QVERIFY(pModel->boHasFeature(QLuBasicModel::enFeatureChilds));
        QVERIFY(!pModel->boHasFeature(QLuBasicModel::enFeaturePrimaryFunction));
        QCOMPARE(int(pModel->u8GetFreigabeMode()), 0);
    }

    // While the groups of a scene are edited, the function's title is the scene's text.
    void titleWhileEditingGroups()
    {
        QLuSzenenAktorModel* pModel =
            make(rec().counts(2, 1).texts({QStringLiteral("Abend"), QStringLiteral("Kino")}, {}).bytes);
        QVariant v;
        // State 8 is the one in which the group entries have the knob. No scene has been selected,
        // so the title comes from scene 0, "Abend".
        pModel->controller().setState(8);
        QCOMPARE(pModel->value(enKeyTitle, v, cNoSelector, true).toString(), QStringLiteral("Abend"));
        // State 7 only offers the editing action, so the title returns to the function's own.
        pModel->controller().setState(7);
        QCOMPARE(pModel->value(enKeyTitle, v, cNoSelector, true).toString(), QStringLiteral("Szenenaktor"));
    }

    void overwriteFlag_data()
    {
        QTest::addColumn<int>("config0");
        QTest::addColumn<bool>("boOverwrite");
        QTest::newRow("0x00") << 0x00 << false;
        QTest::newRow("0x01") << 0x01 << true;
        // Only bit 0 decides: with the other seven bits set and bit 0 clear, the flag stays false.
        QTest::newRow("0xFE unused bits") << 0xFE << false;
    }
    void overwriteFlag()
    {
        QFETCH(int, config0);
        QFETCH(bool, boOverwrite);
        QLuSzenenAktorModel* pModel = make(rec().counts(1, 1).config0(u8_t(config0)).bytes);
        QCOMPARE(pModel->boOverwritePersistentData(), boOverwrite);
    }

    // The built-in writer's record reads back field by field.
    void builtRecordReadsBack()
    {
        QLuConfigBuilder builder(0, 0, 5);
        // Seven groups are configured below, so the last three types only fill the array. The
        // types are mixed so that the stored values are read back as different kinds.
        const u8_t types[10] = {0, 2, 6, 4, 1, 3, 5, 0, 0, 0};
        u8_t high[10] = {};
        u8_t low[10] = {};
        u8_t numbers[10] = {};
        u16_t values[10][10] = {};
        // The scene's flags are passed as two separate bytes: 0xC5 and 0x03 have to come back
        // joined as 0xC503.
        high[0] = 0xC5;
        low[0] = 0x03;
        numbers[0] = 7;
        numbers[1] = 63;
        // Values are indexed by scene, then group, and read by the group's type: group 1 has type
        // 2 and gives 128, group 2 has type 6 and gives 21.0 for 0x0C1A, group 3 has type 4 and
        // gives 65535.
        values[0][1] = 128;
        values[0][2] = 0x0C1A;
        values[1][3] = 65535;
        QByteArray bytes;
        // Position 1 is read back as 3, and base 3 with factor 25 as 1000 ms. Only three titles
        // are given for the seven groups, which the reader must accept without a message.
        QLuSzenenAktorModel::pBuildConfig(builder, bytes, QLuSzenenAktorModel::enAppId, cGui, cParentGui, 1,
                                          {QStringLiteral("Abend"), QStringLiteral("Kino")},
                                          {QStringLiteral("Decke"), QStringLiteral("Wand"), QStringLiteral("Heizung")},
                                          3, 25, 2, 7, types, 0x01, high, low, numbers, values);
        // The mark is set after building, so only messages of the reader count.
        const qint64 mark = LogCapture::mark();
        QLuSzenenAktorModel* pModel = make(bytes);
        QCOMPARE(wrongConfigCount(mark), 0);
        QCOMPARE(pModel->u32GetSendDelay(), u32_t(1000));
        QCOMPARE(int(pModel->u8GetNumberOfScenes()), 2);
        QCOMPARE(int(pModel->u8GetNumberOfActorGroups()), 7);
        QCOMPARE(int(pModel->GetGuiPos()), 3);
        QVERIFY(pModel->boOverwritePersistentData());
        QCOMPARE(pModel->strGetSceneText(1), QStringLiteral("Kino"));
        QCOMPARE(pModel->strGetGroupTitle(2), QStringLiteral("Heizung"));
        QCOMPARE(int(pModel->pGetLightsceneMemory(0)->m_usConfigSzene), 0xC503);
        QCOMPARE(int(pModel->pGetLightsceneMemory(1)->m_ucSzenenNummer), 63);
        QCOMPARE(pModel->vGetSceneAktorValue(0, 1), QVariant(128u));
        QCOMPARE(pModel->vGetSceneAktorValue(0, 2), QVariant(21.0));
        QCOMPARE(pModel->vGetSceneAktorValue(1, 3), QVariant(65535u));
        for (u8_t g = 0; g < 7; ++g)
            QCOMPARE(int(pModel->u8GetAktorGruppenTyp(g)), int(types[g]));
    }

    // The function with its group list and entries passes the handler's tree check: the
    // configuration runs and the entries stand below the list in group order. Alone in its
    // list it must stand at position 0: configured 254, plus two, wrapped.
    void configurationRuns()
    {
        const qint64 mark = LogCapture::mark();
        m_fx.configure({{cChannel, Record(cGui, cParentGui, 254).counts(2, 3).bytes}});
        auto* pModel = qobject_cast<QLuSzenenAktorModel*>(m_fx.model(cChannel));
        QVERIFY(pModel);
        QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeSysError,
                                   QStringLiteral("ERROR: Konfiguration fehlerhaft: Konsistenz")),
                 0);
        QLuListMenuModel* pList = pModel->pGetGroupList();
        // The group list is the function's current child as soon as the configuration has run,
        // without any operation.
        QCOMPARE(pModel->pGetCurrentChild(), static_cast<QLuBasicModel*>(pList));
        QCOMPARE(pList->pGetParentModel(), static_cast<QLuBasicModel*>(pModel));
        for (u8_t g = 0; g < 3; ++g)
            QCOMPARE(pList->pGetChildByPos(g), static_cast<QLuBasicModel*>(pModel->aktorModels().at(g)));
    }

    // A second actuator that the handler refuses (its GuiId is taken) leaves nothing behind:
    // the configuration runs and the first keeps its groups.
    void refusedActuatorLeavesNothing()
    {
        const qint64 mark = LogCapture::mark();
        // Both channels get identical bytes and so the same GuiId; the second is refused for that
        // reason and not for its content.
        const QByteArray bytes = Record(cGui, cParentGui, 254).counts(2, 3).bytes;
        m_fx.configure({{cChannel, bytes}, {cChannel + 1, bytes}});
        QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeSysError,
                                   QStringLiteral("ERROR: Konfiguration fehlerhaft: Konsistenz")),
                 0);
        auto* pModel = qobject_cast<QLuSzenenAktorModel*>(m_fx.model(cChannel));
        QVERIFY(pModel);
        QVERIFY(!m_fx.model(cChannel + 1));
        QVERIFY(m_fx.pHandler->checkTree());
        // Counting over all models of the handler finds group entries that a refused function
        // would have left registered: three belong to the first actuator, six would mean that the
        // second one's remained.
        int groups = 0;
        for (const QLuBasicModel* pOther : m_fx.pHandler->models())
            groups += qobject_cast<const QLuAktorModel*>(pOther) ? 1 : 0;
        QCOMPARE(groups, 3);
    }

    // At start the scenes that ask for it send their enable state.
    void preRunSendsEnableStates()
    {
        // Bit 9 asks for sending at start and bit 8 is the state to send. Scene 0 has both and
        // sends 1, scene 1 has only bit 9 and sends 0, scene 2 is active but does not ask and
        // stays silent.
        const QByteArray bytes = rec().counts(3, 1).scene(0, 1, 0x0300).scene(1, 2, 0x0200).scene(2, 3, 0x0100).bytes;
        QLuSzenenAktorModel* pModel = make(bytes);
        // Empties the list of recorded writes, so that anything sent while the model was built is
        // not counted as coming from preRun.
        m_fx.takeWrites();
        pModel->preRun();
        const QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
        QList<int> indexes;
        for (const FakeControllayer::Sent& s : writes)
            indexes << s.index;
        // The writes are counted per enable object, at indexes 2, 4 and 6 for the three scenes, so
        // writes to other data points would not disturb the check. The total number is printed on
        // failure.
        QVERIFY2(indexes.count(2) == 1, qPrintable(QString::number(writes.size())));
        QCOMPARE(indexes.count(4), 1);
        QCOMPARE(indexes.count(6), 0);
        QCOMPARE(FnTest::firstBytes(writes, 2), QList<int>{1});
        QCOMPARE(FnTest::firstBytes(writes, 4), QList<int>{0});
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included below, after the class definition.
QTEST_MAIN(TestSzenenAktorConfig)
#include "tst_szenenaktorconfig.moc"
