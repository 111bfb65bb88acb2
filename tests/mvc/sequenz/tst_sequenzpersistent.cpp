// The sequence actuator after it is built: its values, step edits and the persistent block of
// each actuator, the take-over of the old shared group, and its place in the menu tree.

#include <QtTest>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/sequenz/LuSequenzSchritt.h"
#include "mvc/sequenz/tst_sequenzsupport.h"
#include "util/LuSettings.h"
#include "util/LuValueKeys.h"

namespace {
using SeqTest::Cfg;
// The stored form of one actuator. The tests write it straight into the settings to set up an
// earlier state, and read it back to see what the model stored.
typedef QLuSequenzAktorModel::sPersistentConfigV2_tag Record_t;

// Chooses the layout by AppId, so one Cfg can serve both kinds of actuator; any id other than
// 0xC018 gives the 0xC014 layout.
QByteArray record(int appId, const Cfg& c)
{
    return appId == 0xC018 ? SeqTest::record18(c) : SeqTest::record14(c);
}

// Varies only what tells actuators apart. The steps keep the Cfg defaults, so the first three
// values are 10, 20 and 30, and a test can tell configured values from stored ones.
Cfg cfgAt(GuiId_t gui, u8_t pos, u8_t count = 3)
{
    Cfg c;
    c.gui = gui;
    c.pos = pos;
    c.count = count;
    return c;
}
} // namespace

// Most slots follow one path: put a block into the settings or edit a model, configure the handler
// from records, then compare the steps with the configured and the stored values. The settings
// outlive the handler, which is what restart() relies on. Since a model reads its block while it
// is built, a block has to be written before configure().
class TestSequenzPersistent : public QObject
{
    Q_OBJECT
    FnTest::Fixture m_fx;

    // Null when the channel has no model or one of another class; refusedActuatorLeavesNothing()
    // uses this to prove that an actuator is missing. The cast also accepts the model built for
    // 0xC014.
    QLuSequenzAktorModel* actuator(int channel) const
    {
        return qobject_cast<QLuSequenzAktorModel*>(m_fx.model(channel));
    }
    // A restart: a new handler reads the file the old one wrote.
    void restart()
    {
        // Unlike init(), this leaves the settings alone. Pointers to models from before the call
        // are dangling afterwards, so tests fetch the actuators again, and a new configure() is
        // needed before there are any.
        m_fx.tearDown();
        m_fx.setUp();
    }
    static QStringList groups() { return pGetPersistentSettings()->childGroups(); }

private slots:
    void initTestCase() { m_fx.initTestCase(); }
    void init()
    {
        // Blocks left by an earlier row would be read by the next actuator with the same key.
        pGetPersistentSettings()->clear();
        m_fx.setUp();
    }
    void cleanup() { m_fx.tearDown(); }

    // Each actuator keeps its own block, whatever their AppIds.
    void twoActuatorsKeepTheirOwnEdits()
    {
        // Same step values, different AppIds, channels and GuiIds: after the edits, any value that
        // turns up in the wrong actuator shows.
        const QList<QPair<int, QByteArray>> records{{12, record(0xC018, cfgAt(800, 0))},
                                                    {13, record(0xC014, cfgAt(801, 1))}};
        m_fx.configure(records);
        QVERIFY(actuator(12) && actuator(13));
        actuator(12)->SetWert(1, QVariant(77u));
        // Both edits lie outside the duration range of 1 to 43200, so the restart must bring back
        // the bounded numbers 43200 and 1.
        actuator(12)->SetDauer(1, 50000);
        actuator(13)->SetWert(2, QVariant(99u));
        actuator(13)->SetDauer(0, 0);
        // The key joins channel, class name, own GuiId and parent GuiId. Stored blocks are found
        // by this text, so a change to any part, the class name included, cuts users off from
        // their saved edits.
        QCOMPARE(actuator(12)->strGetPersistentKey(), QStringLiteral("12_QLuSequenzAktorModel_800_65534"));
        QCOMPARE(actuator(13)->strGetPersistentKey(), QStringLiteral("13_QLuSequenzAktor2Model_801_65534"));

        restart();
        m_fx.configure(records);
        QCOMPARE(actuator(12)->getSchritt(1).Wert, u16_t(77));
        QCOMPARE(actuator(12)->getSchritt(1).Dauer, u16_t(43200));
        // Steps that were not edited must come back with their configured values, 30 here and 20
        // in the other actuator, which also shows that the 77 did not cross over.
        QCOMPARE(actuator(12)->getSchritt(2).Wert, u16_t(30));
        QCOMPARE(actuator(13)->getSchritt(2).Wert, u16_t(99));
        QCOMPARE(actuator(13)->getSchritt(0).Dauer, u16_t(1));
        QCOMPARE(actuator(13)->getSchritt(1).Wert, u16_t(20));
    }

    // An edit sends the value at once; a duration is stored, bounded, and nothing is sent.
    void stepEdits()
    {
        Cfg c = cfgAt(800, 0);
        c.config0 = eDPT_Scaling;
        m_fx.configure({{12, SeqTest::record18(c)}});
        QLuSequenzAktorModel* pModel = actuator(12);
        pModel->SetWert(0, QVariant(128u));
        // takeWrites() hands over the pending telegrams and empties the queue, so the later
        // isEmpty() checks see only what came after this call.
        QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
        // For scaling the value goes out as the raw byte: 128 stays 128 and is not turned into a
        // percentage.
        QCOMPARE(FnTest::firstBytes(writes, QLuSequenzAktorModel::cDptOutput), QList<int>{128});
        QCOMPARE(pModel->getSchritt(0).Wert, u16_t(128));
        pModel->SetDauer(0, 0);
        QVERIFY(m_fx.takeWrites().isEmpty());
        QCOMPARE(pModel->getSchritt(0).Dauer, u16_t(1));
        // Beyond the used steps nothing changes and nothing goes out.
        pModel->SetWert(3, QVariant(5u));
        QVERIFY(m_fx.takeWrites().isEmpty());
        // With three steps in use, index 3 is the first one beyond them and reads as the end
        // value, so the 5 must not show up.
        QCOMPARE(pModel->getSchritt(3).Wert, pModel->u16GetWertEndeSequenz());
    }

    // The same value again writes no block but sends the enable again.
    void activeState()
    {
        m_fx.configure({{12, SeqTest::record18(cfgAt(800, 0))}});
        QLuSequenzAktorModel* pModel = actuator(12);
        QVERIFY(pModel->boIsAktiv());
        // The mark is set after the configuration, so blocks written while the actuator was built
        // do not count.
        const qint64 mark = LogCapture::mark();
        // The state is already true. The telegram must go out all the same, while the settings
        // file is spared a write that would change nothing.
        QVERIFY(pModel->setVal(enKeyBoolSelection, true, cNoSelector, true));
        QCOMPARE(FnTest::firstBytes(m_fx.takeWrites(), QLuSequenzAktorModel::cDptFreigabe), QList<int>{1});
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeNormal,
                                               QStringLiteral("PersistentSettings: write")),
                 0);
        QVERIFY(pModel->setVal(enKeyBoolSelection, false, cNoSelector, true));
        QCOMPARE(FnTest::firstBytes(m_fx.takeWrites(), QLuSequenzAktorModel::cDptFreigabe), QList<int>{0});
        // The mark is still the one from before the first call, so the 1 covers both calls: none
        // for the repeated value, one for the change.
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeNormal,
                                               QStringLiteral("PersistentSettings: write")),
                 1);
        QCOMPARE(m_fx.key(pModel, enKeyBoolSelection).toBool(), false);
    }

    // After a reset the enable goes out with the installer's value, not the restored state.
    void preRunSendsConfiguredEnable()
    {
        Cfg c = cfgAt(800, 0);
        c.config1 = 0x03;
        const QList<QPair<int, QByteArray>> records{{12, SeqTest::record18(c)}};
        m_fx.configure(records);
        // Stores the opposite of the configured state, so that the telegram sent later shows which
        // of the two was used.
        actuator(12)->SetAktiv(false);
        restart();
        // The records go in as single events and not through configure(), so that the mark can be
        // set right before the run event and the telegram is tied to that event.
        for (const auto& r : records)
            m_fx.process(
                QGUIDataPointEvent(u8_t(r.first), 0, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG, r.second, 0));
        const qint64 mark = LogCapture::mark();
        m_fx.process(QLuEvent(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_RUN));
        QCOMPARE(FnTest::firstBytes(m_fx.takeWrites(), QLuSequenzAktorModel::cDptFreigabe), QList<int>{1});
        QCOMPARE(LogCapture::count(mark, enLogItemSequenzAktor, enLogModeVerbose,
                                   QStringLiteral("Sende Freigabe nach Reset mit Wert 1")),
                 1);
        // Sending the configured enable must not touch the restored state: the bus gets 1 while
        // the model still reads false.
        QCOMPARE(m_fx.key(actuator(12), enKeyBoolSelection).toBool(), false);
    }

    // The configured count stays; the stored values fill the steps both have.
    void storedBlockWithOtherStepCount_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("configured");
        // With more stored than configured steps the surplus is dropped; with fewer, the last
        // steps keep their configured values.
        QTest::newRow("6 stored, 4 configured") << 6 << 4;
        QTest::newRow("2 stored, 4 configured") << 2 << 4;
    }
    void storedBlockWithOtherStepCount()
    {
        QFETCH(int, stored);
        QFETCH(int, configured);
        const Cfg c = cfgAt(800, 0, u8_t(configured));
        const QByteArray rec = SeqTest::record18(c);
        Record_t r;
        for (int i = 0; i < 12; ++i)
            r.Schritte[i] = sWertDauerPaar_t{u16_t(200 + i), u16_t(100 + i)};
        // The value type has to match the record, otherwise the block would be replaced and not
        // merged, as storedBlockOfOtherType() shows.
        r.m_ucConfig0 = c.config0;
        r.m_usWertEndeSequenz = 9;
        r.m_ucAnzahlSequenzschritte = u8_t(stored);
        r.m_Aktiv = false;
        // The key is written out by hand since no model exists yet to ask for it. It must equal
        // what strGetPersistentKey() gives for channel 12 and GuiId 800.
        QLuSequenzAktorModel::writePersistentData(*pGetPersistentSettings(),
                                                  QStringLiteral("12_QLuSequenzAktorModel_800_65534"), r);
        m_fx.configure({{12, rec}});
        QLuSequenzAktorModel* pModel = actuator(12);
        QCOMPARE(int(pModel->u8GetAnzahlSequenzschritte()), configured);
        QCOMPARE(pModel->schrittModelle().size(), configured);
        for (int i = 0; i < configured; ++i) {
            const bool boStored = i < stored;
            // For 2 stored and 4 configured steps, steps 0 and 1 read 200 and 201, while steps 2
            // and 3 read 30 and 40 from the record.
            QCOMPARE(int(pModel->getSchritt(u8_t(i)).Wert), boStored ? 200 + i : int(c.werte[i]));
            QCOMPARE(int(pModel->getSchritt(u8_t(i)).Dauer), boStored ? 100 + i : int(c.dauern[i]));
        }
        // End value and active state belong to no single step, so they come from the block
        // whatever the two counts are.
        QCOMPARE(pModel->u16GetWertEndeSequenz(), u16_t(9));
        QVERIFY(!pModel->boIsAktiv());
    }

    // Another value type: the configured steps are used and written over the stored ones.
    void storedBlockOfOtherType()
    {
        Record_t r;
        // 222 would also fit into the configured u8_t, so it is the differing type and not the
        // size of the number that rules the block out.
        r.Schritte[0] = sWertDauerPaar_t{222, 5};
        r.m_ucConfig0 = eDPT_u16_t;
        r.m_ucAnzahlSequenzschritte = 3;
        const QString key = QStringLiteral("12_QLuSequenzAktorModel_800_65534");
        QLuSequenzAktorModel::writePersistentData(*pGetPersistentSettings(), key, r);
        m_fx.configure({{12, SeqTest::record18(cfgAt(800, 0))}});
        QCOMPARE(actuator(12)->getSchritt(0).Wert, u16_t(10));
        Record_t back;
        // Reading the block back shows that the configured steps and type were stored as well, so
        // the next start finds a matching block.
        QVERIFY(QLuSequenzAktorModel::readPersistentData(*pGetPersistentSettings(), key, back));
        QCOMPARE(back.Schritte[0].Wert, u16_t(10));
        QCOMPARE(int(back.m_ucConfig0), int(eDPT_u8_t));
    }

    // The record names the stored version as it stands, also a text.
    void unknownVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("record");
        // A number that is not a known version and a text that is no number take different paths
        // in the reader, each with its own record.
        QTest::newRow("2") << QStringLiteral("2")
                           << QStringLiteral("QLuSequenzAktorModel::readPersistentData: unknown version 2");
        QTest::newRow("text") << QStringLiteral("abc")
                              << QStringLiteral("QLuSequenzAktorModel::readPersistentData: block "
                                                "'12_QLuSequenzAktorModel_800_65534' refused: key 'VERSION' holds "
                                                "'abc', not a number of -2147483648 to 2147483647");
    }
    void unknownVersion()
    {
        QFETCH(QString, version);
        QFETCH(QString, record);
        const QString key = QStringLiteral("12_QLuSequenzAktorModel_800_65534");
        // The block consists of this one key, so the reader has to stop at the version before it
        // looks at steps that are not there.
        pGetPersistentSettings()->setValue(key + QStringLiteral("/VERSION"), version);
        const qint64 mark = LogCapture::mark();
        // The fetched text is also called record and hides the helper function inside this slot,
        // so the bytes come from SeqTest directly.
        m_fx.configure({{12, SeqTest::record18(cfgAt(800, 0))}});
        QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeError, record), 1);
        // The actuator has written its own block over the refused one, now with the version in
        // use, 1. The error therefore does not come back at the next start.
        QCOMPARE(pGetPersistentSettings()->value(key + QStringLiteral("/VERSION")).toInt(), 1);
    }

    // A value its field cannot hold refuses the block with a record, never cut down to another
    // value the user did not set; a duration of 0 takes the lower bound.
    void badNumbersRead_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("why");
        QTest::newRow("end value, largest")
            << QStringLiteral("m_usWertEndeSequenz") << QStringLiteral("65535") << 65535 << QString();
        QTest::newRow("duration 0") << QStringLiteral("SequenzSchritt/3/m_usDauerSequenzSchritt") << QStringLiteral("0")
                                    << 1 << QString();
        QTest::newRow("end value, no number") << QStringLiteral("m_usWertEndeSequenz") << QStringLiteral("abc") << 0
                                              << QStringLiteral("holds 'abc', not a number of 0 to 65535");
        // Cut to 8 bits, 259 would be 3, a believable step count. In the same way -1 would turn
        // into 255, 65537 into 1 and 70000 into 4464, so only a range check before the conversion
        // can catch them.
        QTest::newRow("step count beyond 8 bits")
            << QStringLiteral("m_ucAnzahlSequenzschritte") << QStringLiteral("259") << 0
            << QStringLiteral("holds '259', not a number of 0 to 255");
        QTest::newRow("config negative") << QStringLiteral("m_ucConfig0") << QStringLiteral("-1") << 0
                                         << QStringLiteral("holds '-1', not a number of 0 to 255");
        QTest::newRow("step value beyond 16 bits")
            << QStringLiteral("SequenzSchritt/2/m_usWertSequenzSchritt") << QStringLiteral("65537") << 0
            << QStringLiteral("holds '65537', not a number of 0 to 65535");
        QTest::newRow("duration beyond 16 bits")
            << QStringLiteral("SequenzSchritt/3/m_usDauerSequenzSchritt") << QStringLiteral("70000") << 0
            << QStringLiteral("holds '70000', not a number of 0 to 65535");
    }
    void badNumbersRead()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(QString, why);
        Record_t r;
        for (int i = 0; i < 12; ++i)
            r.Schritte[i] = sWertDauerPaar_t{u16_t(200 + i), u16_t(100 + i)};
        r.m_ucConfig0 = 3;
        r.m_usWertEndeSequenz = 9;
        r.m_ucAnzahlSequenzschritte = 5;
        r.m_Aktiv = true;
        const QString group = QStringLiteral("12_QLuSequenzAktorModel_800_65534");
        QSettings& settings = *pGetPersistentSettings();
        // The same block is stored twice. One copy gets the text under test, the other the number
        // it should be read as; in rows that expect a refusal that number is not used.
        QLuSequenzAktorModel::writePersistentData(settings, group, r);
        QLuSequenzAktorModel::writePersistentData(settings, QStringLiteral("expected"), r);
        settings.setValue(group + QLatin1Char('/') + key, text);
        settings.setValue(QStringLiteral("expected/") + key, value);
        const qint64 mark = LogCapture::mark();
        Record_t read;
        // An empty reason marks a row whose block must be accepted.
        QCOMPARE(QLuSequenzAktorModel::readPersistentData(settings, group, read), why.isEmpty());
        // Counts errors of any wording, so a second record beside the expected one fails the row.
        // The exact text is checked further down.
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError, QString()),
                 why.isEmpty() ? 0 : 1);
        if (!why.isEmpty()) {
            QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeError,
                                       QStringLiteral("QLuSequenzAktorModel::readPersistentData: block '%1' refused: "
                                                      "key '%2' %3")
                                           .arg(group, key, why)),
                     1);
            return;
        }
        // Writing the result out again lets the settings compare all fields by key, so a change to
        // a field other than the edited one is found too.
        QLuSequenzAktorModel::writePersistentData(settings, QStringLiteral("read"), read);
        settings.beginGroup(QStringLiteral("expected"));
        const QStringList keys = settings.allKeys();
        // The group must be closed before the loop, since an open one would be put in front of the
        // "read/" and "expected/" paths.
        settings.endGroup();
        // Compared as text because one side holds numbers written by the test and the other what
        // the writer stored.
        for (const QString& k : keys)
            QCOMPARE(settings.value(QStringLiteral("read/") + k).toString(),
                     settings.value(QStringLiteral("expected/") + k).toString());
    }

    // The old shared group goes to the first actuator of the configuration, once.
    void legacyGroupGoesToFirstActuatorOnly_data()
    {
        QTest::addColumn<bool>("boFirstHasOwn");
        QTest::newRow("first without own group") << false;
        QTest::newRow("first with own group") << true;
    }
    void legacyGroupGoesToFirstActuatorOnly()
    {
        QFETCH(bool, boFirstHasOwn);
        QSettings& settings = *pGetPersistentSettings();
        Record_t legacy;
        legacy.Schritte[0] = sWertDauerPaar_t{55, 66};
        legacy.m_ucConfig0 = eDPT_u8_t;
        legacy.m_ucAnzahlSequenzschritte = 3;
        // The shared group has no channel or GuiId in its name, so nothing in it says which
        // actuator it belongs to.
        QLuSequenzAktorModel::writePersistentData(settings, QStringLiteral("SequenzAktor"), legacy);
        if (boFirstHasOwn) {
            Record_t own;
            own.Schritte[0] = sWertDauerPaar_t{11, 22};
            own.m_ucAnzahlSequenzschritte = 3;
            QLuSequenzAktorModel::writePersistentData(settings, QStringLiteral("12_QLuSequenzAktorModel_800_65534"),
                                                      own);
        }
        const QList<QPair<int, QByteArray>> records{{12, record(0xC018, cfgAt(800, 0))},
                                                    {13, record(0xC014, cfgAt(801, 1))}};
        m_fx.configure(records);
        // Three different numbers show the source: 11 is the actuator's own block, 55 the shared
        // group and 10 the record. An own block wins over the shared group.
        QCOMPARE(actuator(12)->getSchritt(0).Wert, u16_t(boFirstHasOwn ? 11 : 55));
        QCOMPARE(actuator(13)->getSchritt(0).Wert, u16_t(10));
        // Beside an own group the shared one is stale: it goes too.
        QVERIFY(!groups().contains(QStringLiteral("SequenzAktor")));
        // Taken over for good: the next start reads the actuator's own group.
        restart();
        // The second run would show a take-over that was used but not stored, as the first step
        // would then fall back to 10. It also shows that the second actuator does not inherit the
        // group later.
        m_fx.configure(records);
        QCOMPARE(actuator(12)->getSchritt(0).Wert, u16_t(boFirstHasOwn ? 11 : 55));
        QCOMPARE(actuator(13)->getSchritt(0).Wert, u16_t(10));
    }

    // Config1 bit 7: the first start after a download (the first-time clear) writes the
    // configured steps over the actuator's block without reading it or the old shared group;
    // at any other start the block is read as always. An edit made after it survives a restart.
    void overwriteOnFirstTimeClear_data()
    {
        QTest::addColumn<int>("config1");
        QTest::addColumn<bool>("boFirstTime");
        QTest::addColumn<bool>("boOwnBlock");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("boSharedLeft");
        // 0x81 is bit 7 plus bit 0, 0x01 is bit 0 alone. The expected value names the source: 10
        // the record, 222 the actuator's own block, 55 the shared group.
        QTest::newRow("overwrite, first-time clear") << 0x81 << true << true << 10 << true;
        QTest::newRow("overwrite, first-time clear, old shared group only") << 0x81 << true << false << 10 << true;
        // The bit alone is not enough: without the first-time clear the own block is read, 222
        // stays and the shared group is removed.
        QTest::newRow("overwrite, later start") << 0x81 << false << true << 222 << false;
        QTest::newRow("no overwrite, first-time clear") << 0x01 << true << true << 222 << false;
        QTest::newRow("no overwrite, first-time clear, old shared group only") << 0x01 << true << false << 55 << false;
    }
    void overwriteOnFirstTimeClear()
    {
        QFETCH(int, config1);
        QFETCH(bool, boFirstTime);
        QFETCH(bool, boOwnBlock);
        QFETCH(int, expected);
        QFETCH(bool, boSharedLeft);
        QSettings& settings = *pGetPersistentSettings();
        const QString key = QStringLiteral("12_QLuSequenzAktorModel_800_65534");
        Record_t stored;
        stored.m_ucConfig0 = eDPT_u8_t;
        stored.m_ucAnzahlSequenzschritte = 3;
        stored.Schritte[0] = sWertDauerPaar_t{55, 5};
        QLuSequenzAktorModel::writePersistentData(settings, QStringLiteral("SequenzAktor"), stored);
        if (boOwnBlock) {
            // The same record is used again with another first value, so both stored blocks differ
            // only in what identifies them.
            stored.Schritte[0] = sWertDauerPaar_t{222, 5};
            QLuSequenzAktorModel::writePersistentData(settings, key, stored);
        }
        // The clear must reach the handler before the configuration, because the actuator decides
        // while it is built whether to read its block.
        if (boFirstTime)
            QVERIFY(m_fx.process(QLuEvent(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_FIRST_TIME_CLEAR)));
        Cfg c = cfgAt(800, 0);
        c.config1 = u8_t(config1);
        const QList<QPair<int, QByteArray>> records{{12, SeqTest::record18(c)}};
        m_fx.configure(records);
        QCOMPARE(int(actuator(12)->getSchritt(0).Wert), expected);
        Record_t back;
        // The block must agree with the model after either path. If only the model had the
        // configured value, the old 222 would return at the next start.
        QVERIFY(QLuSequenzAktorModel::readPersistentData(settings, key, back));
        QCOMPARE(int(back.Schritte[0].Wert), expected);
        // The old shared group is dealt with on the reading path only: taken over, or removed
        // beside an own group.
        QCOMPARE(groups().contains(QStringLiteral("SequenzAktor")), boSharedLeft);

        actuator(12)->SetWert(0, QVariant(33u));
        // The new handler gets no first-time clear, so even with bit 7 set the edit is read back
        // and not overwritten again.
        restart();
        m_fx.configure(records);
        QCOMPARE(int(actuator(12)->getSchritt(0).Wert), 33);
    }

    // The conversion of the old file writes the shared group, without an active state.
    void oldRecordConversion()
    {
        QByteArray old;
        {
            // The inner scope ends the writing stream before the same bytes are read. Both streams
            // have to use the same version, as QDataStream depends on it for its format.
            QDataStream s(&old, QIODevice::WriteOnly);
            s.setVersion(QDataStream::Qt_4_3);
            // Old layout: twelve pairs of value and duration, then type, end value and step count,
            // 12 * 4 + 1 + 2 + 1 = 52 bytes. Durations of 50000 and, in step 1, 0 test both
            // bounds.
            for (int i = 0; i < 12; ++i)
                s << u16_t(300 + i) << u16_t(i == 1 ? 0 : 50000);
            s << u8_t(0x03) << u16_t(44) << u8_t(5);
        }
        QDataStream in(old);
        in.setVersion(QDataStream::Qt_4_3);
        QSettings& settings = *pGetPersistentSettings();
        QVERIFY(QLuSequenzAktorModel::convertOldPersistentData(in, settings, QStringLiteral("SequenzAktor")));
        Record_t r;
        QVERIFY(QLuSequenzAktorModel::readPersistentData(settings, QStringLiteral("SequenzAktor"), r));
        QCOMPARE(r.Schritte[0].Wert, u16_t(300));
        // The conversion brings durations into range: 50000 becomes 43200 and the 0 of step 1
        // becomes 1. Values pass unchanged.
        QCOMPARE(r.Schritte[0].Dauer, u16_t(43200));
        QCOMPARE(r.Schritte[1].Dauer, u16_t(1));
        QCOMPARE(int(r.m_ucConfig0), 3);
        QCOMPARE(r.m_usWertEndeSequenz, u16_t(44));
        QCOMPARE(int(r.m_ucAnzahlSequenzschritte), 5);
        // The old bytes hold no active state, so the converted group has to say false, both in the
        // record read back and in the stored key itself.
        QVERIFY(!r.m_Aktiv);
        QCOMPARE(settings.value(QStringLiteral("SequenzAktor/m_Aktiv")).toBool(), false);
    }

    // Three actuators at configured places 0, 1 and 5: the configuration passes the tree
    // check; the list stands at a free place of the system menu and numbers them densely.
    // An actuator the handler refuses (its GuiId is taken) joins no list and leaves no steps:
    // the configuration runs, the others keep their places and steps.
    void refusedActuatorLeavesNothing()
    {
        const qint64 mark = LogCapture::mark();
        // The third record repeats GuiId 800 and asks for five steps, so anything it leaves behind
        // shows in the step count below.
        m_fx.configure({{12, record(0xC018, cfgAt(800, 0))},
                        {13, record(0xC018, cfgAt(801, 1))},
                        {14, record(0xC014, cfgAt(800, 2, 5))}});
        QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeSysError,
                                   QStringLiteral("ERROR: Konfiguration fehlerhaft: Konsistenz")),
                 0);
        QVERIFY(m_fx.pHandler->checkTree());
        QVERIFY(actuator(12) && actuator(13) && !actuator(14));
        QCOMPARE(int(actuator(12)->GetGuiPos()), 0);
        QCOMPARE(int(actuator(13)->GetGuiPos()), 1);
        int steps = 0;
        for (const QLuBasicModel* pModel : m_fx.pHandler->models())
            steps += qobject_cast<const QLuSequenzSchrittModel*>(pModel) ? 1 : 0;
        // Two accepted actuators with three steps each make 6; steps left by the refused one would
        // raise it to 11.
        QCOMPARE(steps, 6);
    }

    // The places 5, 0 and 1 are given out of order and with a gap. Sorted and numbered densely
    // they become 2, 0 and 1 for channels 12, 13 and 14, as a gap would count as a wrong position
    // in the tree.
    void treeOfThreeActuators()
    {
        const QList<QPair<int, QByteArray>> records{{12, record(0xC018, cfgAt(800, 5))},
                                                    {13, record(0xC014, cfgAt(801, 0))},
                                                    {14, record(0xC018, cfgAt(802, 1))}};
        const qint64 mark = LogCapture::mark();
        m_fx.configure(records);
        QVERIFY(m_fx.pHandler->checkTree());
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemConfig, enLogModeSysError,
                                               QStringLiteral("CONFIG_ERROR: wrong position")),
                 0);
        QVERIFY(actuator(12) && actuator(13) && actuator(14));
        QCOMPARE(int(actuator(13)->GetGuiPos()), 0);
        QCOMPARE(int(actuator(14)->GetGuiPos()), 1);
        QCOMPARE(int(actuator(12)->GetGuiPos()), 2);
        QLuBasicModel* pList = m_fx.pHandler->pGetModelByGuiId(65534);
        QVERIFY(pList);
        // The later actuators join the list of the first; none tries to make a second one.
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModel, enLogModeError,
                                               QStringLiteral("ERROR: Model with GuiId 65534 already exists")),
                 0);
        int lists = 0;
        // Goes through the handler's child objects and not through a lookup by GuiId, which
        // returns one model and could not reveal a second list with the same id.
        for (const QObject* pChild : m_fx.pHandler->children()) {
            const auto* pOther = qobject_cast<const QLuListMenuModel*>(pChild);
            lists += (pOther && pOther->GetGuiId() == 65534) ? 1 : 0;
        }
        QCOMPARE(lists, 1);
        QCOMPARE(actuator(12)->GetParentGuiId(), GuiId_t(65534));
        // Compares the list with the other entries of its parent menu: two of them at one position
        // would be a conflict, so the list must have taken a free one.
        for (const QLuBasicModel* pModel : m_fx.pHandler->models())
            if (pModel != pList && pModel->GetParentGuiId() == pList->GetParentGuiId())
                QVERIFY(pModel->GetGuiPos() != pList->GetGuiPos());
    }

    // Equal places keep the order of the records.
    void equalPlacesKeepRecordOrder()
    {
        // Places 3, 3 and 0 become 1, 2 and 0. The tie between channels 12 and 13 is settled by
        // the order of the records, so the sort has to be stable.
        m_fx.configure({{12, record(0xC018, cfgAt(800, 3))},
                        {13, record(0xC018, cfgAt(801, 3))},
                        {14, record(0xC018, cfgAt(802, 0))}});
        QVERIFY(m_fx.pHandler->checkTree());
        QCOMPARE(int(actuator(14)->GetGuiPos()), 0);
        QCOMPARE(int(actuator(12)->GetGuiPos()), 1);
        QCOMPARE(int(actuator(13)->GetGuiPos()), 2);
    }
};

// As the class is defined in this .cpp file, the moc output has to be included below it; without
// that the signal and slot tables of the class would be missing at link time.
QTEST_MAIN(TestSequenzPersistent)
#include "tst_sequenzpersistent.moc"
