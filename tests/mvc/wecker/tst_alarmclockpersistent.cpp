// The alarm clock's group in the persistent-data file: each alarm clock keeps its own, the
// shared group of former versions goes to the first one, the overwrite step of a new
// configuration, and the old file's stream converted.
#include <QtTest>

#include <QDataStream>
#include <QFile>
#include <QSettings>

#include "mvc/wecker/tst_alarmclocksupport.h"
#include "support/LogCapture.h"
#include "support/V0PersistentFile.h"
#include "util/LuSettings.h"

using namespace AlarmTest;

namespace {

// Short name for the stored block, so the helpers and tests can build one by hand and hold it
// against what the model and the file contain.
typedef M::sPersistentConfig_tag Record;

// The group names have to match what the alarm clocks form for themselves. The two differ in the
// leading number and in 800 against 801, as the second clock is created with cChannel + 1 and gui
// 801.
const QString s_strFirstKey = QStringLiteral("12_QLuAlarmClockModel_800_500");
const QString s_strSecondKey = QStringLiteral("13_QLuAlarmClockModel_801_500");
const QString s_strLegacy = QStringLiteral("AlarmClock");

// Every field of every weekday differs from its neighbours; values of selector 4 (8-bit).
Record distinctRecord(u32_t selector = 4)
{
    // Different patterns per field make a swapped field or a shifted weekday show up in a
    // comparison. The offsets 10, 20, 30 and 40 keep a day's four values apart, as d ends at 6.
    // Day 3, for example, gets 08:09:03, the values 13, 23, 33 and 43 with selector 4, and a lead
    // time of 00:08.
    Record r;
    r.m_enDPTType = selector;
    for (int d = 0; d < enWeekDayCount; ++d) {
        sAlarmWeekDay_t& w = r.WEEKDAYS[d];
        w.wakeUpTime = QTime(5 + d, 3 * d, d);
        w.boAlarmClockActive = d % 2 == 0;
        w.boSoundActive = d % 3 == 0;
        w.boReleaseActive = d != 1;
        w.vReleaseValue = M::toTypedValue(selector, 10 + d);
        w.boSnoozeActive = d == 2;
        w.vSnoozeValue = M::toTypedValue(selector, 20 + d);
        w.boDeactiveActive = d > 3;
        w.vDeactivateValue = M::toTypedValue(selector, 30 + d);
        w.boHurryAheadActive = d == 6;
        w.vHurryAheadValue = M::toTypedValue(selector, 40 + d);
        w.hurryAheadTime = QTime(0, 5 + d);
    }
    return r;
}

// A failing QCOMPARE leaves only this helper: the failure is recorded, but the calling test runs
// on with its next statement.
void compareRecords(const Record& read, const Record& expected)
{
    QCOMPARE(read.m_enDPTType, expected.m_enDPTType);
    for (int d = 0; d < enWeekDayCount; ++d) {
        const sAlarmWeekDay_t& a = read.WEEKDAYS[d];
        const sAlarmWeekDay_t& e = expected.WEEKDAYS[d];
        QCOMPARE(a.wakeUpTime, e.wakeUpTime);
        QCOMPARE(a.boAlarmClockActive, e.boAlarmClockActive);
        QCOMPARE(a.boSoundActive, e.boSoundActive);
        QCOMPARE(a.boReleaseActive, e.boReleaseActive);
        // QVariant compares numbers of different types by value, so a release value read back with
        // another number type could pass the next comparison. The type is therefore checked on its
        // own.
        QCOMPARE(a.vReleaseValue.typeId(), e.vReleaseValue.typeId());
        QCOMPARE(a.vReleaseValue, e.vReleaseValue);
        QCOMPARE(a.boSnoozeActive, e.boSnoozeActive);
        QCOMPARE(a.vSnoozeValue, e.vSnoozeValue);
        QCOMPARE(a.boDeactiveActive, e.boDeactiveActive);
        QCOMPARE(a.vDeactivateValue, e.vDeactivateValue);
        QCOMPARE(a.boHurryAheadActive, e.boHurryAheadActive);
        QCOMPARE(a.vHurryAheadValue, e.vHurryAheadValue);
        QCOMPARE(a.hurryAheadTime, e.hurryAheadTime);
    }
}

// Lays the fields out in the order of the old stream: the type first, then the weekdays one after
// the other. Between the lead-time flag and its value stands one more variant that has no field in
// the record. The reader has to consume it, or everything behind it shifts.
QByteArray oldStream(const Record& r)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    // The version decides the bytes of a QVariant: before Qt_4_2 no null flag follows the type
    // number, from then on one does. Writer and reader have to agree on it.
    s.setVersion(QDataStream::Qt_4_0);
    s << qint32(r.m_enDPTType);
    for (const sAlarmWeekDay_t& w : r.WEEKDAYS)
        s << w.wakeUpTime << w.boAlarmClockActive << w.boSoundActive << w.boReleaseActive << w.vReleaseValue
          << w.boSnoozeActive << w.vSnoozeValue << w.boDeactiveActive << w.vDeactivateValue << w.boHurryAheadActive
          << QVariant(QStringLiteral("discarded")) << w.vHurryAheadValue << w.hurryAheadTime;
    return bytes;
}

// Puts a block into the persistent file as if an earlier run had left it there. The sync brings it
// to disk before a following restart() drops the settings object.
void storeGroup(const QString& group, const Record& r)
{
    M::writePersistentData(*pGetPersistentSettings(), group, r);
    pGetPersistentSettings()->sync();
}

// Syncs the shared settings first, then reads by path through a QSettings object of its own, so
// the result shows what was stored and not what a model holds in memory. Returns false when the
// block is refused, as badTypeRead expects.
bool readFileGroup(const QString& group, Record& out)
{
    pGetPersistentSettings()->sync();
    QSettings file(strGetPersistentPath(), QSettings::IniFormat);
    return M::readPersistentData(file, group, out);
}

// childGroups() lists the top level only, so the name has to match a whole group name there.
bool boFileHasGroup(const QString& group)
{
    pGetPersistentSettings()->sync();
    QSettings file(strGetPersistentPath(), QSettings::IniFormat);
    return file.childGroups().contains(group);
}

// Data for the second alarm clock: gui 801 fits the 801 in s_strSecondKey, the other members keep
// their defaults.
sRecord_t second()
{
    sRecord_t r;
    r.gui = 801;
    return r;
}

} // namespace

// Each test starts without a persistent file and with a fresh fixture. A stored state is put in
// place with storeGroup() or a handwritten file, then the fixture is started again so that newly
// created alarm clocks meet it. The checks look at both the model and the file, since a block
// taken over in memory also has to be stored under the clock's own group.
class TestAlarmClockPersistent : public QObject
{
    Q_OBJECT
    FnTest::Fixture m_fx;

    // The reset has to come before the removal: a QSettings object writes pending changes when it
    // is destroyed and could bring the old groups back.
    static void clearPersistentFile()
    {
        resetPersistentSettings();
        QFile::remove(strGetPersistentPath());
    }
    // Plays a program restart: fixture and settings object are renewed, the file stays. Model
    // pointers from before are not to be used afterwards, which is why
    // twoAlarmClocksKeepTheirGroups creates both clocks again.
    void restart()
    {
        m_fx.tearDown();
        resetPersistentSettings();
        m_fx.setUp();
    }

private slots:
    void initTestCase() { m_fx.initTestCase(); }
    void init()
    {
        // Clearing comes before setUp(), so the fixture does not start on groups of the previous
        // test.
        clearPersistentFile();
        m_fx.setUp();
    }
    void cleanup() { m_fx.tearDown(); }

    void writeAndReadBackEveryField_data()
    {
        QTest::addColumn<uint>("selector");
        QTest::newRow("switch") << 0u;
        QTest::newRow("16-bit") << 5u;
        QTest::newRow("temperature") << 7u;
    }
    void writeAndReadBackEveryField()
    {
        QFETCH(uint, selector);
        const Record written = distinctRecord(selector);
        // A separate file beside the persistent one keeps the round trip independent of the shared
        // settings object.
        const QString path = strGetPersistentPath() + QStringLiteral(".roundtrip");
        {
            // The inner scope ends the writing object, whose destructor flushes to disk, before
            // the reading one is opened.
            QSettings out(path, QSettings::IniFormat);
            QVERIFY(M::writePersistentData(out, s_strFirstKey, written));
        }
        QSettings in(path, QSettings::IniFormat);
        // These raw keys pin the layout on disk. A round trip alone would still succeed if writer
        // and reader changed their names together, while files already stored would no longer be
        // readable.
        QCOMPARE(in.value(s_strFirstKey + QStringLiteral("/VERSION")).toInt(), 1);
        QCOMPARE(in.value(s_strFirstKey + QStringLiteral("/WEEKDAYS/size")).toInt(), 7);
        QCOMPARE(in.value(s_strFirstKey + QStringLiteral("/m_enDPTType")).toUInt(), selector);
        Record read;
        QVERIFY(M::readPersistentData(in, s_strFirstKey, read));
        compareRecords(read, written);
        QFile::remove(path);
    }

    // Each alarm clock writes its own group and finds it again after a restart.
    void twoAlarmClocksKeepTheirGroups()
    {
        M* pFirst = create(m_fx);
        M* pSecond = create(m_fx, second(), cChannel + 1);
        QVERIFY(pFirst && pSecond);
        set(pFirst, M::enKeyWakeUpTime, QTime(6, 10), enTuesday);
        set(pSecond, M::enKeyWakeUpTime, QTime(8, 20), enTuesday);
        set(pSecond, M::enKeyActiveDays, 0x02u);
        // No explicit save happens here: setting a value has to be enough to get the group into
        // the file.
        QVERIFY(boFileHasGroup(s_strFirstKey));
        QVERIFY(boFileHasGroup(s_strSecondKey));
        QVERIFY(!boFileHasGroup(s_strLegacy));

        restart();
        pFirst = create(m_fx);
        pSecond = create(m_fx, second(), cChannel + 1);
        QVERIFY(pFirst && pSecond);
        QCOMPARE(pFirst->weekDay(enTuesday).wakeUpTime, QTime(6, 10));
        // Setting a time for Tuesday does not switch the day on, so the first clock still has no
        // active day, while the second keeps its 0x02.
        QCOMPARE(get(pFirst, M::enKeyActiveDays).toUInt(), 0u);
        QCOMPARE(pSecond->weekDay(enTuesday).wakeUpTime, QTime(8, 20));
        QCOMPARE(get(pSecond, M::enKeyActiveDays).toUInt(), 0x02u);
    }

    // The shared group of former versions goes to the first alarm clock only, and is gone.
    void legacyGroupToTheFirstOnly_data()
    {
        QTest::addColumn<bool>("boOverwrite");
        QTest::newRow("stored group taken over") << false;
        QTest::newRow("overwrite step") << true;
    }
    void legacyGroupToTheFirstOnly()
    {
        QFETCH(bool, boOverwrite);
        const Record stored = distinctRecord();
        storeGroup(s_strLegacy, stored);
        restart();
        sRecord_t r;
        // The two values differ only in 0x80, which asks for the overwrite step; the low four bits
        // name value type 4 in both, the type of the stored block.
        r.cfg = boOverwrite ? 0x84 : 0x04;
        if (boOverwrite)
            QVERIFY(m_fx.process(QLuEvent(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_FIRST_TIME_CLEAR)));
        // The order of creation decides who gets the shared group: the first clock takes it, the
        // second finds none and keeps invalid times.
        M* pFirst = create(m_fx, r);
        M* pSecond = create(m_fx, second(), cChannel + 1);
        QVERIFY(pFirst && pSecond);
        for (int d = 0; d < enWeekDayCount; ++d) {
            QCOMPARE(pFirst->weekDay(d).wakeUpTime, stored.WEEKDAYS[d].wakeUpTime);
            QCOMPARE(pFirst->weekDay(d).vReleaseValue, stored.WEEKDAYS[d].vReleaseValue);
            QVERIFY(!pSecond->weekDay(d).wakeUpTime.isValid());
        }
        QVERIFY(!boFileHasGroup(s_strLegacy));
        // The group has to be moved, not just dropped: the same data must now stand under the
        // first clock's own key. Day 3 with its 08:09:03 serves as the sample.
        Record inFile;
        QVERIFY(readFileGroup(s_strFirstKey, inFile));
        QCOMPARE(inFile.WEEKDAYS[3].wakeUpTime, stored.WEEKDAYS[3].wakeUpTime);
    }

    // Old file, then the shared group, then the first alarm clock's own group.
    void oldFileToTheFirstAlarmClock()
    {
        const Record stored = distinctRecord(2);
        // init() has already started the fixture, so it is taken down before the file is replaced.
        // The old file must be complete, and closed by the end of the scope, before setUp() runs
        // again.
        m_fx.tearDown();
        clearPersistentFile();
        {
            QFile file(strGetPersistentPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(
                "[persistent]\n"
                + v0Line(s_strLegacy.toLatin1(),
                         v0Record(QByteArrayLiteral("QLuAlarmClockModel::sPersistentConfig_t"), oldStream(stored))));
        }
        m_fx.setUp();
        sRecord_t r;
        // Type 2 matches the stored block; with another type it would not be taken over. Without
        // 0x80 the stored buzzer flags and lead times stay too, so the whole record can be
        // compared.
        r.cfg = 2;
        M* pFirst = create(m_fx, r);
        QVERIFY(pFirst);
        compareRecords(pFirst->persistentConfig(), stored);
        QVERIFY(!boFileHasGroup(s_strLegacy));
        Record inFile;
        QVERIFY(readFileGroup(s_strFirstKey, inFile));
        compareRecords(inFile, stored);
    }

    // A broken old record, a value that claims a huge text or is a list: nothing is taken over,
    // with a record, and nothing is read beyond the record.
    void brokenOldRecord_data()
    {
        QTest::addColumn<quint32>("type");
        QTest::addColumn<quint32>("length");
        QTest::newRow("text longer than the record") << quint32(10) << quint32(0x7FFFFFF0);
        QTest::newRow("byte array longer than the record") << quint32(12) << quint32(0x40000000);
        QTest::newRow("list") << quint32(9) << quint32(0x7FFFFFF0);
    }
    void brokenOldRecord()
    {
        QFETCH(quint32, type);
        QFETCH(quint32, length);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_3);
            // A valid start of a record up to the release value of the first weekday, so the
            // conversion gets as far as the variant with the false length. Only four more bytes
            // follow that length.
            out << qint32(4) << QTime(6, 30) << true << true << true;
            // The release value: its type, the null flag, then the claimed length.
            out << type << qint8(0) << length << quint32(0);
        }
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_4_3);
        // Without the group beforehand, the last check proves that the failed conversion left
        // nothing behind, not even a part of a weekday.
        pGetPersistentSettings()->remove(s_strLegacy);
        const qint64 mark = LogCapture::mark();
        QVERIFY(!M::convertOldPersistentData(in, *pGetPersistentSettings(), s_strLegacy));
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError,
                                               QStringLiteral("QLuAlarmClockModel::convertOldPersistentData: record "
                                                              "cut short or broken")),
                 1);
        QVERIFY(!pGetPersistentSettings()->childGroups().contains(s_strLegacy));
    }

    // A stored block of another value type is not taken over; the model's data replaces it.
    void otherTypeNotTakenOver()
    {
        // Type 5 is stored, while the clock created below has type 4, as the check of the file
        // shows.
        storeGroup(s_strFirstKey, distinctRecord(5));
        restart();
        M* pModel = create(m_fx);
        QVERIFY(pModel);
        QVERIFY(!pModel->weekDay(enMonday).wakeUpTime.isValid());
        Record inFile;
        QVERIFY(readFileGroup(s_strFirstKey, inFile));
        QCOMPARE(inFile.m_enDPTType, 4u);
        QVERIFY(!inFile.WEEKDAYS[0].wakeUpTime.isValid());
    }

    void unknownVersion()
    {
        storeGroup(s_strFirstKey, distinctRecord());
        // Only the version number is changed; the rest of the block stays readable, so the refusal
        // can come from nothing else.
        pGetPersistentSettings()->setValue(s_strFirstKey + QStringLiteral("/VERSION"), 2);
        pGetPersistentSettings()->sync();
        restart();
        // The mark is set after the restart, so only messages from creating the model are counted.
        const qint64 mark = LogCapture::mark();
        M* pModel = create(m_fx);
        QVERIFY(pModel);
        QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeError,
                                   QStringLiteral("QLuAlarmClockModel::readPersistentData: unknown version 2")),
                 1);
        QVERIFY(!pModel->weekDay(enMonday).wakeUpTime.isValid());
        Record inFile;
        // A successful read shows that the model has replaced the block of version 2 with one of
        // its own.
        QVERIFY(readFileGroup(s_strFirstKey, inFile));
    }

    // A stored type beyond the invalid one, or no number, refuses the block with a record:
    // read as another type it would hand the block's values to a function of that type.
    void badTypeRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::newRow("last known") << QStringLiteral("7") << false;
        QTest::newRow("invalid") << QStringLiteral("8") << false;
        QTest::newRow("beyond the invalid") << QStringLiteral("9") << true;
        // Cut to 8 bits, 260 would become 4, the type of the stored block, and pass unnoticed. The
        // range has to be checked on the full number.
        QTest::newRow("beyond 8 bits") << QStringLiteral("260") << true;
        QTest::newRow("negative") << QStringLiteral("-1") << true;
        // A plain toUInt() turns this text into 0, which is a valid type, so the reader has to
        // notice the failed conversion itself.
        QTest::newRow("no number") << QStringLiteral("abc") << true;
    }
    void badTypeRead()
    {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        const Record written = distinctRecord();
        storeGroup(s_strFirstKey, written);
        // Replaces the type inside an otherwise intact block. No model is created here; the
        // reading function is tested directly.
        pGetPersistentSettings()->setValue(s_strFirstKey + QStringLiteral("/m_enDPTType"), text);
        const qint64 mark = LogCapture::mark();
        Record read;
        QCOMPARE(readFileGroup(s_strFirstKey, read), !refused);
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError, QString()),
                 refused ? 1 : 0);
        if (refused) {
            QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeError,
                                       QStringLiteral("QLuAlarmClockModel::readPersistentData: block '%1' refused: key "
                                                      "'m_enDPTType' holds '%2', not a number of 0 to 8")
                                           .arg(s_strFirstKey, text)),
                     1);
            // After a refusal the contents of the record are not specified by this test, so the
            // value checks are left to the accepted rows.
            return;
        }
        QCOMPARE(read.m_enDPTType, text.toUInt());
        QCOMPARE(read.WEEKDAYS[3].wakeUpTime, written.WEEKDAYS[3].wakeUpTime);
    }

    // The configured lead time and buzzer win; times, days and actions survive, the values
    // only while the value type stays.
    void overwriteStep_data()
    {
        QTest::addColumn<uint>("storedType");
        QTest::addColumn<int>("cfg");
        QTest::addColumn<QVariant>("value");
        // cfg is put together from 0x80 for the overwrite step, 0x10 for the buzzer and the value
        // type in the low four bits: 0x94 is overwrite, buzzer on, type 4, and 0x83 is overwrite,
        // buzzer off, type 3. The last column is what all four values become when the type
        // changes; an invalid QVariant marks the row where they stay.
        QTest::newRow("same type") << 4u << 0x94 << QVariant();
        QTest::newRow("to scene numbers") << 4u << 0x83 << QVariant(1u);
        QTest::newRow("to switch, buzzer off") << 5u << 0x80 << QVariant(false);
        QTest::newRow("to temperature") << 2u << 0x97 << QVariant(0.0);
    }
    void overwriteStep()
    {
        QFETCH(uint, storedType);
        QFETCH(int, cfg);
        QFETCH(QVariant, value);
        const Record stored = distinctRecord(storedType);
        storeGroup(s_strFirstKey, stored);
        restart();
        // As in legacyGroupToTheFirstOnly, the event is processed before the clock is created.
        QVERIFY(m_fx.process(QLuEvent(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_FIRST_TIME_CLEAR)));
        sRecord_t r;
        r.cfg = u8_t(cfg);
        // 25 minutes lie outside the stored lead times of 5 to 11 minutes, so the expected 00:25
        // cannot come from the old block.
        r.hurryAhead = 25;
        M* pModel = create(m_fx, r);
        QVERIFY(pModel);
        Record inFile;
        QVERIFY(readFileGroup(s_strFirstKey, inFile));
        // Memory and file have to agree after the step. The cast gives both list entries the same
        // pointer type, without which the list's element type could not be deduced.
        for (const Record* pRecord : {&pModel->persistentConfig(), static_cast<const Record*>(&inFile)}) {
            QCOMPARE(pRecord->m_enDPTType, u32_t(cfg & 0x0F));
            for (int d = 0; d < enWeekDayCount; ++d) {
                const sAlarmWeekDay_t& w = pRecord->WEEKDAYS[d];
                const sAlarmWeekDay_t& s = stored.WEEKDAYS[d];
                QCOMPARE(w.hurryAheadTime, QTime(0, 25));
                // The stored buzzer flags change from day to day, so one common value on all days
                // shows that the configuration replaced them.
                QCOMPARE(w.boSoundActive, (cfg & 0x10) != 0);
                QCOMPARE(w.wakeUpTime, s.wakeUpTime);
                QCOMPARE(w.boAlarmClockActive, s.boAlarmClockActive);
                QCOMPARE(w.boReleaseActive, s.boReleaseActive);
                QCOMPARE(w.boSnoozeActive, s.boSnoozeActive);
                QCOMPARE(w.boDeactiveActive, s.boDeactiveActive);
                QCOMPARE(w.boHurryAheadActive, s.boHurryAheadActive);
                // No value in the row: the type stays and the stored values survive.
                const bool boSame = !value.isValid();
                QCOMPARE(w.vReleaseValue, boSame ? s.vReleaseValue : value);
                QCOMPARE(w.vSnoozeValue, boSame ? s.vSnoozeValue : value);
                QCOMPARE(w.vDeactivateValue, boSame ? s.vDeactivateValue : value);
                QCOMPARE(w.vHurryAheadValue, boSame ? s.vHurryAheadValue : value);
            }
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included after it;
// without that the meta-object code would be missing when linking.
QTEST_MAIN(TestAlarmClockPersistent)
#include "tst_alarmclockpersistent.moc"
