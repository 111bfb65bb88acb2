// The weekly time switch model: its keys, the setters with their clamps, re-planning and the
// persistent write, the start, clock changes and the absence period with what it sends on
// "Obj_Abwesenheit". The program clock is set by the tests; the timers' slots are called
// directly instead of waiting for them.
#include <QApplication>
#include <QtTest>
#include <ctime>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/wochenuhr/LuWochenSchaltUhrMVC.h"
#include "mvc/wochenuhr/WochenUhrTestClock.h"
#include "util/LuClock.h"
#include "util/LuConfigBuilder.h"
#include "util/LuSettings.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {

// Weekday masks have one bit per day with Monday at bit 0, so 0x7F is all seven days. cChannel is
// the channel the models are made with, and absenceSends() uses it to pick their writes out of the
// fixture's list.
enum : int { cChannel = 12, cGui = 800, cAll = 0x7F };
typedef QLuWochenUhrModel M;

// Programs 0 and 1 in use. Program 0 (switch) is active with block 0 at 07:00 every day and
// block 1 at 18:30 on Monday and Friday, only when present; program 1 (percent) is inactive
// with block 2 at 06:15 on weekdays; program 3 (8-bit) is active but not in use.
QByteArray record()
{
    // The constructor takes active, random and value type in that order. keyAnswers() reads them
    // back: program 1, built with (false, true, 2), answers inactive, random and type 2.
    Wochenprogramm wp0(true, false, 0);
    Wochenprogramm wp1(false, true, 2);
    Wochenprogramm wp2(false, false, 0);
    Wochenprogramm wp3(true, false, 4);
    wp0.setSwitchHour(0, 7, false);
    wp0.setActiveWeekDays(0, cAll, false);
    wp0.setTimeBlockStatus(0, 1, false);
    wp0.setTimeBlockValue(0, true);
    wp0.setSwitchHour(1, 18, false);
    wp0.setSwitchMinute(1, 30, false);
    // 0x11 sets bits 0 and 4, Monday and Friday. The tests' default day, 14 December 2026, is a
    // Monday, so this block is due on that very day.
    wp0.setActiveWeekDays(1, 0x11, false);
    wp0.setTimeBlockStatus(1, 2, false);
    wp1.setSwitchHour(2, 6, false);
    wp1.setSwitchMinute(2, 15, false);
    wp1.setActiveWeekDays(2, 0x1F, false);
    wp1.setTimeBlockStatus(2, 3, false);
    // The astro lock of program 1, block 2 is given three different values, 1, 5 and 45, so a
    // mix-up between keys 10913, 10914 and 10915 shows in keyAnswers().
    wp1.setAstroLockStatus(2, 1, false);
    wp1.setAstroLockTimeHour(2, 5, false);
    wp1.setAstroLockTimeMinute(2, 45, false);
    wp1.setTimeBlockValue(2, 200u);
    wp3.setSwitchHour(0, 7, false);
    wp3.setActiveWeekDays(0, cAll, false);
    wp3.setTimeBlockStatus(0, 1, false);
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray out;
    return M::pBuildConfig(builder, out, M::enAppId, cGui, FnTest::cListId, 1, QStringLiteral("Heizung"),
                           QStringLiteral("Licht"), QStringLiteral("Markise"), QStringLiteral("Pumpe"), 0x10, wp0, wp1,
                           wp2, wp3);
}

} // namespace

// Each test builds its own model with make() on the clock that init() has set, and calls
// doPreRun() where it needs programs planned or the absence period evaluated. It then acts through
// setVal(), TimeChanged() or the absence slot and checks the outcome from four sides: the keys,
// the model's programs and timers, the log records since a mark, and the writes that reached the
// controller. A changed clock does not act on the model by itself, so tests that move it must also
// call TimeChanged() or the slot.
class TestWochenUhrModel : public QObject
{
    Q_OBJECT
    FnTest::Fixture m_fx;

    // A newly built record goes into each model, so changes a test makes to the programs through
    // its pointer do not reach the record of the next one.
    M* make() { return new M(m_fx.pHandler, record(), cChannel); }
    // Reads one key with an empty variant passed in; a key that is not answered is expected to
    // come back as an invalid QVariant. Test functions that fetch a column named key must call
    // this with the class name in front, since the local variable hides it.
    static QVariant key(M* pModel, int k, Selector_t sel = cNoSelector)
    {
        QVariant v;
        return pModel->value(k, v, sel, false);
    }
    // The slot is called by name through the meta-object, so renaming it still compiles and fails
    // here at run time, which the QVERIFY reports. In the same thread the call is direct: the slot
    // has finished when this returns. A failed QVERIFY leaves this helper but not the calling
    // test.
    static void absenceSlot(M* pModel) { QVERIFY(QMetaObject::invokeMethod(pModel, "absenceSlot")); }
    // What went out on "Obj_Abwesenheit" since the last call: 1 true, 0 false.
    QList<int> absenceSends()
    {
        // takeWrites() hands over what has gathered so far, so writes of other channels are
        // dropped here as well. Tests call absenceSends() as a bare statement to discard what
        // setup or start has sent, which keeps the next comparison down to the step under test.
        QList<FakeControllayer::Sent> mine;
        for (const FakeControllayer::Sent& s : m_fx.takeWrites()) {
            if (s.channel == cChannel)
                mine << s;
        }
        return FnTest::firstBytes(mine, M::cDptAbsence);
    }
    // Counts writes of the model's whole settings group by their log text since the mark. Changing
    // that text or its log mode makes the checks for one write fail, while the checks for none
    // would go on passing.
    static int persistentWrites(qint64 mark)
    {
        return LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeNormal,
                                             QStringLiteral("PersistentSettings: write 'QLuWochenUhrModel'"));
    }
    static bool readStored(M* pModel, M::sPersistentConfigV2_tag& out)
    {
        // sync() brings pending settings out to the file before it is opened through a separate
        // QSettings object. The group is found by the model's own persistent key, so the result is
        // what a later start would read for this model.
        pGetPersistentSettings()->sync();
        QSettings file(strGetPersistentPath(), QSettings::IniFormat);
        return M::readPersistentData(file, pModel->strGetPersistentKey(), out);
    }
    static void setDates(M* pModel, const QDate& first, const QDate& last)
    {
        // The dates are set one after the other, so for a moment the new first day stands beside
        // the old last day, for example 15 December 2026 with 1 January 2008. Either step may send
        // an absence state; tests that compare sends discard these first.
        QVERIFY(pModel->setVal(M::enKeyAbsenceStart, first, cNoSelector, true));
        QVERIFY(pModel->setVal(M::enKeyAbsenceEnd, last, cNoSelector, true));
    }

private slots:
    void initTestCase() { m_fx.initTestCase(); }
    void init()
    {
        m_fx.setUp();
        // Monday at 10:00 lies between the two blocks of program 0: 07:00 has passed and is next
        // due on the 15th, while 18:30 is still ahead today. Many expected times below depend on
        // this.
        setClock(wall(2026, 12, 14, 10, 0));
    }
    void cleanup()
    {
        m_fx.tearDown();
        // The offset belongs to the program clock, not to a model, so it would carry over into
        // whatever runs next if it were not set back.
        LuClock::setOffsetMSecs(0);
    }

    void keyAnswers_data()
    {
        // The key numbers are written out instead of using the constants, so a renumbered key
        // shows up as a failure. A selector holds the program in its low four bits and the block
        // in the next four: 0x10 is program 0, block 1, and 0x21 is program 1, block 2. The value
        // -1 stands for no selector.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("sel");
        QTest::addColumn<QVariant>("expected");
        const QString title = QStringLiteral("Wochenschaltuhr");
        QTest::newRow("100 title") << 100 << -1 << QVariant(title);
        QTest::newRow("150 title") << 150 << -1 << QVariant(title);
        QTest::newRow("700 title") << 700 << -1 << QVariant(title);
        QTest::newRow("152 function text") << 152 << -1 << QVariant(title);
        QTest::newRow("153") << 153 << -1 << QVariant(0);
        QTest::newRow("500 configured") << 500 << -1 << QVariant(0);
        QTest::newRow("10901") << 10901 << -1 << QVariant(true);
        // Two programs are in use, yet the rows for program 3 expect real answers: reading is
        // bounded by the four programs that exist, not by this count.
        QTest::newRow("10902 programs in use") << 10902 << -1 << QVariant(2);
        QTest::newRow("10904 p0 active") << 10904 << 0x00 << QVariant(true);
        QTest::newRow("10904 p1 inactive") << 10904 << 0x01 << QVariant(false);
        QTest::newRow("10904 p3 not in use, active") << 10904 << 0x03 << QVariant(true);
        QTest::newRow("10905 p1 random") << 10905 << 0x01 << QVariant(true);
        QTest::newRow("10906 p1 percent") << 10906 << 0x01 << QVariant(2);
        QTest::newRow("10906 p3 byte") << 10906 << 0x03 << QVariant(4);
        QTest::newRow("10907 p0 b1 hour") << 10907 << 0x10 << QVariant(18);
        QTest::newRow("10908 p0 b1 minute") << 10908 << 0x10 << QVariant(30);
        QTest::newRow("10909 p0 b1 mask") << 10909 << 0x10 << QVariant(0x11);
        QTest::newRow("10910 p0 b1 status") << 10910 << 0x10 << QVariant(2);
        QTest::newRow("10910 p1 b2 status") << 10910 << 0x21 << QVariant(3);
        QTest::newRow("10911 p0 b0 value") << 10911 << 0x00 << QVariant(true);
        QTest::newRow("10911 p1 b2 value") << 10911 << 0x21 << QVariant(200u);
        QTest::newRow("10912 astro off") << 10912 << 0x21 << QVariant(false);
        QTest::newRow("10913 p1 b2 lock") << 10913 << 0x21 << QVariant(1);
        QTest::newRow("10914 p1 b2 lock hour") << 10914 << 0x21 << QVariant(5);
        QTest::newRow("10915 p1 b2 lock minute") << 10915 << 0x21 << QVariant(45);
        QTest::newRow("10916 first day") << 10916 << -1 << QVariant(QDate(2008, 1, 1));
        QTest::newRow("10917 last day") << 10917 << -1 << QVariant(QDate(2008, 1, 1));
        QTest::newRow("10920 name 0") << 10920 << -1 << QVariant(QStringLiteral("Heizung"));
        QTest::newRow("10923 name 3") << 10923 << -1 << QVariant(QStringLiteral("Pumpe"));
        QTest::newRow("18021") << 18021 << -1 << QVariant(0);
        QTest::newRow("18022") << 18022 << -1 << QVariant(0);
        QTest::newRow("19032") << 19032 << -1 << QVariant(true);
        // Either selector field at 4 or above: not answered.
        QTest::newRow("10904 program 4") << 10904 << 0x04 << QVariant();
        QTest::newRow("10904 block 4") << 10904 << 0x40 << QVariant();
        QTest::newRow("10907 no selector") << 10907 << -1 << QVariant();
        QTest::newRow("10919 block 5") << 10919 << 0x50 << QVariant();
        QTest::newRow("10911 program 15") << 10911 << 0x0F << QVariant();
    }
    void keyAnswers()
    {
        QFETCH(int, key);
        QFETCH(int, sel);
        QFETCH(QVariant, expected);
        M* pModel = make();
        const QVariant v = TestWochenUhrModel::key(pModel, key, sel);
        // Three ways to compare: a row without an expected value demands an invalid answer, text
        // and dates must match as variants, and the rest is compared as a number. The last lets a
        // row hold a bool or an unsigned value whatever integer type the model answers with, so
        // true matches 1.
        if (!expected.isValid())
            QVERIFY2(!v.isValid(), qPrintable(v.toString()));
        else if (expected.typeId() == QMetaType::QString || expected.typeId() == QMetaType::QDate)
            QCOMPARE(v, expected);
        else
            QCOMPARE(v.toLongLong(), expected.toLongLong());
    }

    // The next switching time of a block, as the program planned it at start: the wall-clock
    // value as it stands, not the same instant in another zone.
    void nextSwitchTimeKey_data()
    {
        QTest::addColumn<int>("block");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("block 0, tomorrow") << 0 << wall(2026, 12, 15, 7, 0);
        QTest::newRow("block 1, today") << 1 << wall(2026, 12, 14, 18, 30);
    }
    void nextSwitchTimeKey()
    {
        QFETCH(int, block);
        QFETCH(QDateTime, expected);
        M* pModel = make();
        // The switching times are worked out by doPreRun(); without it there would be no plan of
        // the start to read.
        pModel->doPreRun();
        const QDateTime next = key(pModel, M::enKeyNextSwitchTime, M::selector(0, u8_t(block))).toDateTime();
        // Comparing two QDateTime values with == compares instants, so a time shifted into another
        // zone could still be equal. Date, time and time spec are therefore checked one by one;
        // UTC serves here as a carrier for wall-clock values, free of any summer time.
        QCOMPARE(next.date(), expected.date());
        QCOMPARE(next.time(), expected.time());
        QCOMPARE(next.timeSpec(), Qt::UTC);
    }

    // Each accepted change: the value the setter kept, the block's status after it, and the
    // persistent group written with it.
    void setterClamps_data()
    {
        // Two rules run through the rows. An hour, minute, weekday mask or status out of range is
        // brought to a permitted value and leaves the block with status 0, so it does not switch
        // at a time nobody chose. The lock's values are limited too, but the block keeps its
        // status 2.
        QTest::addColumn<int>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("status");
        // Program 0, block 1: 18:30 on Monday and Friday, status 2.
        QTest::newRow("hour 9") << 10907 << QVariant(9) << 9 << 2;
        QTest::newRow("hour 25") << 10907 << QVariant(25) << 23 << 0;
        QTest::newRow("hour 300, not its low byte") << 10907 << QVariant(300) << 23 << 0;
        // A negative hour ends at the upper limit, 23, and not at 0, with the block switched off
        // as for 25.
        QTest::newRow("hour -1") << 10907 << QVariant(-1) << 23 << 0;
        QTest::newRow("minute 59") << 10908 << QVariant(59) << 59 << 2;
        QTest::newRow("minute 60") << 10908 << QVariant(60) << 59 << 0;
        QTest::newRow("mask 0x7F") << 10909 << QVariant(0x7F) << 0x7F << 2;
        // 0x80 lies outside the seven weekday bits and leaves a mask of 0, a block without a day;
        // its status becomes 0 with it.
        QTest::newRow("mask 0x80") << 10909 << QVariant(0x80) << 0 << 0;
        QTest::newRow("status 3") << 10910 << QVariant(3) << 3 << 3;
        QTest::newRow("status 4") << 10910 << QVariant(4) << 0 << 0;
        // The highest lock status is 2. In this row and the two after it the second number is the
        // block's own status, which stays as it was.
        QTest::newRow("lock 3") << 10913 << QVariant(3) << 2 << 2;
        QTest::newRow("lock hour 24") << 10914 << QVariant(24) << 23 << 2;
        QTest::newRow("lock minute 60") << 10915 << QVariant(60) << 59 << 2;
    }
    void setterClamps()
    {
        QFETCH(int, key);
        QFETCH(QVariant, value);
        QFETCH(int, stored);
        QFETCH(int, status);
        M* pModel = make();
        const qint64 mark = LogCapture::mark();
        QVERIFY(pModel->setVal(key, value, M::selector(0, 1), true));
        QCOMPARE(TestWochenUhrModel::key(pModel, key, M::selector(0, 1)).toInt(), stored);
        QCOMPARE(TestWochenUhrModel::key(pModel, M::enKeyBlockStatus, M::selector(0, 1)).toInt(), status);
        // One write is expected even when the setter changes two fields: hour 25 stores 23 and
        // also sets the status to 0, and both must be in the file after that single write.
        QCOMPARE(persistentWrites(mark), 1);
        M::sPersistentConfigV2_tag inFile;
        QVERIFY(readStored(pModel, inFile));
        // The order follows the key numbers from 10907 on, so the key itself gives the index:
        // 10913 - 10907 = 6 is the lock status. The two zeros hold the places of 10911 and 10912,
        // which have no rows here; a row for either would need its field filled in first.
        const int fields[] = {inFile.u8SwitchHour[0][1],
                              inFile.u8SwitchMin[0][1],
                              inFile.u8ActiveWeekDays[0][1],
                              int(inFile.enTimeBlockStatus[0][1]),
                              0,
                              0,
                              int(inFile.enAstroLockStatus[0][1]),
                              inFile.u8AstroLockTimeHour[0][1],
                              inFile.u8AstroLockTimeMin[0][1]};
        QCOMPARE(fields[key - M::enKeySwitchHour], stored);
        QCOMPARE(int(inFile.enTimeBlockStatus[0][1]), status);
    }

    void selectorRefused_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("sel");
        QTest::addColumn<QString>("text");
        // 0x45 splits into program 5 and block 4, both out of range. The limit printed for the
        // program matches the two programs in use, but it does not bound writes:
        // programNotInUseNeverArmed() sets an hour in program 3.
        QTest::newRow("10904 program 5") << 10904 << 0x45
                                         << QStringLiteral("Ungültige SubSelektoren: wp: 5 < 2; tb: 4 < 4");
        QTest::newRow("10907 block 5") << 10907 << 0x50
                                       << QStringLiteral("Ungültige SubSelektoren: wp: 0 < 2; tb: 5 < 4");
        // With all bits set, both four-bit fields read 15, which is how a missing selector appears
        // in the message.
        QTest::newRow("10911 no selector")
            << 10911 << -1 << QStringLiteral("Ungültige SubSelektoren: wp: 15 < 2; tb: 15 < 4");
    }
    void selectorRefused()
    {
        QFETCH(int, key);
        QFETCH(int, sel);
        QFETCH(QString, text);
        M* pModel = make();
        // A valid change comes first so that the settings file exists with this model's group in
        // it, and there is something to compare byte for byte after the refused call. It also
        // moves program 0, block 0 from 7 to 8, which the loop at the end expects.
        QVERIFY(pModel->setVal(M::enKeySwitchHour, 8, M::selector(0, 0), true));
        pGetPersistentSettings()->sync();
        QFile file(strGetPersistentPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        const qint64 mark = LogCapture::mark();
        // 17 is a valid hour, so for key 10907 the selector alone can be the reason for refusing
        // it.
        QVERIFY(!pModel->setVal(key, 17, sel, false));
        QCOMPARE(LogCapture::count(mark, enLogItemWochenSchaltUhr, enLogModeError, text), 1);
        QCOMPARE(persistentWrites(mark), 0);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // Looks for a refused value that landed in a real block. If the block number were cut to
        // two bits, 5 would become 1 and program 0, block 1 would hold 17 instead of 18. The
        // expected hours in block 0 are the 8 set above, the 7 from the record for program 3, and
        // 0 for the two programs that have nothing there.
        for (int p = 0; p < M::cProgramCount; ++p) {
            QCOMPARE(pModel->wochenprogramm(p).m_TimeBlock[1].u8SwitchHour, p == 0 ? u8_t(18) : u8_t(0));
            QCOMPARE(pModel->wochenprogramm(p).m_TimeBlock[0].u8SwitchHour,
                     p == 0       ? u8_t(8)
                         : p == 3 ? u8_t(7)
                                  : u8_t(0));
        }
    }

    // Keys outside the table are not the model's: no refusal record.
    void otherKeysNotTaken()
    {
        M* pModel = make();
        const qint64 mark = LogCapture::mark();
        // The selector is valid in these first two calls, so the keys themselves must be what is
        // turned down. The next switching time is worked out by the program and can be read, but
        // not set.
        QVERIFY(!pModel->setVal(M::enKeyValueType, 3, M::selector(0, 0), false));
        QVERIFY(!pModel->setVal(M::enKeyNextSwitchTime, QDateTime(), M::selector(0, 0), false));
        QVERIFY(!pModel->setVal(enKeyTitle, QStringLiteral("x"), cNoSelector, false));
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemWochenSchaltUhr, enLogModeError,
                                               QStringLiteral("Ungültige SubSelektoren")),
                 0);
        QCOMPARE(persistentWrites(mark), 0);
        QCOMPARE(int(pModel->wochenprogramm(0).u8ValueType), 0);
    }

    // A new value is sent at the planned time: the plan and the timer stay as they were.
    void valueWithoutReplanning()
    {
        M* pModel = make();
        pModel->doPreRun();
        Wochenprogramm& wp = pModel->wochenprogramm(0);
        // A date that planning from December 2026 would not produce. While it stands in the list,
        // the program has not been planned again.
        const QDateTime marker = wall(2030, 1, 1, 1, 1);
        wp.m_NextSwitchTimeList[1] = marker;
        const qint64 mark = LogCapture::mark();
        QVERIFY(pModel->setVal(M::enKeyBlockValue, false, M::selector(0, 1), true));
        QCOMPARE(wp.m_TimeBlock[1].vValue, QVariant(false));
        QCOMPARE(wp.m_NextSwitchTimeList[1], marker);
        // StartTimer() logs its own name when it runs, so no such record means the timer was not
        // started anew, which the marker alone would not prove.
        QCOMPARE(LogCapture::count(mark, enLogItemWochenSchaltUhr, enLogModeExtraVerbose,
                                   QStringLiteral("void Wochenprogramm::StartTimer()")),
                 0);
        QCOMPARE(persistentWrites(mark), 1);
        // Any other key plans the program again.
        QVERIFY(pModel->setVal(M::enKeySwitchMinute, 45, M::selector(0, 1), true));
        // Planning covers the whole program, not just the edited block: the marker gives way to
        // 18:45 today, and block 0 holds its proper time as well.
        QCOMPARE(wp.m_NextSwitchTimeList[1], wall(2026, 12, 14, 18, 45));
        QCOMPARE(wp.m_NextSwitchTimeList[0], wall(2026, 12, 15, 7, 0));
    }

    // Switched off through the key, a program's armed timer stops: it must not switch once more.
    void inactiveProgramStopsItsTimer()
    {
        M* pModel = make();
        pModel->doPreRun();
        Wochenprogramm& wp = pModel->wochenprogramm(0);
        QVERIFY(wp.switchTimer().isActive());
        QVERIFY(pModel->setVal(M::enKeyProgramActive, false, M::selector(0), true));
        QVERIFY(!wp.switchTimer().isActive());
        // Switching the program on again must be enough to plan and arm it from the present time,
        // without another doPreRun().
        QVERIFY(pModel->setVal(M::enKeyProgramActive, true, M::selector(0), true));
        QVERIFY(wp.switchTimer().isActive());
        QCOMPARE(wp.m_NextSwitchTimeList[0], wall(2026, 12, 15, 7, 0));
    }

    // A program beyond the configured count keeps its settings but never runs.
    void programNotInUseNeverArmed()
    {
        M* pModel = make();
        pModel->doPreRun();
        Wochenprogramm& wp = pModel->wochenprogramm(3);
        QVERIFY(!wp.switchTimer().isActive());
        // Program 3 has its active flag set and a valid block, so its place beyond the programs in
        // use is what keeps it from running. The change is still accepted and stored, but its
        // switching time stays invalid, meaning not planned.
        QVERIFY(pModel->setVal(M::enKeySwitchHour, 11, M::selector(3, 0), true));
        QCOMPARE(int(wp.m_TimeBlock[0].u8SwitchHour), 11);
        QVERIFY(!wp.switchTimer().isActive());
        QVERIFY(!wp.m_NextSwitchTimeList[0].isValid());
    }

    void astroReference_data()
    {
        // All three times are 04:00, so the 07:00 block is still ahead on the same day. The
        // January row sets the summer flag against the season: the model must take it from the
        // system key and not work it out from the date.
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("boSummer");
        QTest::newRow("day 172, summer time") << wall(2026, 6, 21, 4, 0) << true;
        QTest::newRow("day 348, winter time") << wall(2026, 12, 14, 4, 0) << false;
        QTest::newRow("day 1, summer flag set") << wall(2027, 1, 1, 4, 0) << true;
    }
    void astroReference()
    {
        QFETCH(QDateTime, now);
        QFETCH(bool, boSummer);
        setClock(now);
        M* pModel = make();
        QVERIFY(pModel->setVal(enSysKeySummerTime, boSummer, cNoSelector, true));
        // Made on another day in the other season.
        Wochenprogramm& wp = pModel->wochenprogramm(0);
        // Both parts of the old reference differ from the expected ones, day 100 and the opposite
        // season, so a setter that renewed just one of them would be caught.
        wp.setAstroRefDay(100, 0);
        wp.setAstroRefDayInSummerTime(!boSummer, 0);
        const qint64 mark = LogCapture::mark();
        QVERIFY(pModel->setVal(M::enKeyAstroStatus, true, M::selector(0, 0), true));
        QVERIFY(wp.m_TimeBlock[0].boAstroStatus);
        QCOMPARE(int(wp.m_TimeBlock[0].u16AstroRefDay), now.date().dayOfYear());
        QCOMPARE(wp.m_TimeBlock[0].bAstroRefDayInSummerTime, boSummer);
        // Status, reference day and season flag go out in one write; the file is then read to see
        // that all three arrived together.
        QCOMPARE(persistentWrites(mark), 1);
        M::sPersistentConfigV2_tag inFile;
        QVERIFY(readStored(pModel, inFile));
        QCOMPARE(int(inFile.u16AstroRefDay[0][0]), now.date().dayOfYear());
        QCOMPARE(inFile.bAstroRefDayInSummerTime[0][0], boSummer);
        QVERIFY(inFile.boAstroStatus[0][0]);
        // Its reference day is today: the shift is 0, and 07:00 is still ahead.
        QCOMPARE(wp.m_NextSwitchTimeList[0], QDateTime(now.date(), QTime(7, 0), Qt::UTC));
    }

    // Switched on after its time of day, an astronomical block is not due at once: today it
    // lies at its own time, since its reference is today.
    void astroSwitchedOnAfterItsTime()
    {
        // Half an hour after block 0's time. With the old reference, the change from winter to
        // summer time would move the block by an hour, to about 08:00, and so put it ahead again
        // today.
        setClock(wall(2026, 12, 14, 7, 30));
        M* pModel = make();
        QVERIFY(pModel->setVal(enSysKeySummerTime, true, cNoSelector, true));
        Wochenprogramm& wp = pModel->wochenprogramm(0);
        // Set in winter time: by the old reference the block would still lie ahead today.
        wp.setAstroRefDay(100, 0);
        wp.setAstroRefDayInSummerTime(false, 0);
        QVERIFY(pModel->setVal(M::enKeyAstroStatus, true, M::selector(0, 0), true));
        const QDateTime next = wp.m_NextSwitchTimeList[0];
        QCOMPARE(next.date(), QDate(2026, 12, 15));
        // The reference is the 14th while the planned switch is on the 15th, so a day's shift of
        // the sun may move the time a little. Ten minutes allows for that and still rules out the
        // hour of a season change.
        QVERIFY2(qAbs(next.time().secsTo(QTime(7, 0))) < 600, qPrintable(next.toString()));
    }

    // Start: the programs in use that are active are planned and armed; the others stopped.
    void preRunArmsPrograms()
    {
        M* pModel = make();
        // Discards what was sent while the model was made, so that the check at the end sees the
        // sends of doPreRun().
        m_fx.takeWrites();
        pModel->doPreRun();
        const Wochenprogramm& wp0 = pModel->wochenprogramm(0);
        QCOMPARE(wp0.m_NextSwitchTimeList[0], wall(2026, 12, 15, 7, 0));
        QCOMPARE(wp0.m_NextSwitchTimeList[1], wall(2026, 12, 14, 18, 30));
        QVERIFY(wp0.switchTimer().isActive());
        // The active block is the one due first: block 1 at 18:30 today comes before block 0 at
        // 07:00 tomorrow.
        QCOMPARE(wp0.m_ActiveTimeBlock, u8_t(1));
        // From 10:00 to 18:30 is 8.5 hours, 30,600,000 ms. The clock runs on during the test, so
        // up to two seconds less is accepted, but not more than the full span.
        const int remaining = wp0.switchTimer().remainingTime();
        QVERIFY2(remaining > 8 * 3600 * 1000 + 30 * 60 * 1000 - 2000 && remaining <= 8 * 3600 * 1000 + 30 * 60 * 1000,
                 qPrintable(QString::number(remaining)));
        QVERIFY(!pModel->wochenprogramm(1).switchTimer().isActive());
        QVERIFY(!pModel->wochenprogramm(3).switchTimer().isActive());
        QVERIFY(!pModel->wochenprogramm(3).m_NextSwitchTimeList[0].isValid());
        // The default period lies behind: false once, the absence timer stopped.
        QCOMPARE(absenceSends(), QList<int>{0});
        QVERIFY(!pModel->absenceTimer().isActive());
    }

    // A clock change plans every program in use again from the new time.
    void clockChangeReplans()
    {
        M* pModel = make();
        pModel->doPreRun();
        Wochenprogramm& wp0 = pModel->wochenprogramm(0);
        // The clock is moved first and the model told afterwards, because planning reads the new
        // time. The step from 10:00 to 19:00 is the 9 * 3600 seconds passed on.
        setClock(wall(2026, 12, 14, 19, 0));
        pModel->TimeChanged(9 * 3600);
        QCOMPARE(wp0.m_NextSwitchTimeList[0], wall(2026, 12, 15, 7, 0));
        // At 19:00 Monday's 18:30 has gone by, and the next day in the mask is Friday the 18th.
        // That makes block 0, due tomorrow morning, the active one.
        QCOMPARE(wp0.m_NextSwitchTimeList[1], wall(2026, 12, 18, 18, 30));
        QCOMPARE(wp0.m_ActiveTimeBlock, u8_t(0));
        QVERIFY(!pModel->wochenprogramm(3).switchTimer().isActive());
    }

    // Every change of the absence state reaches the controller.
    void absenceStateSubscribed()
    {
        M* pModel = make();
        const qint64 mark = LogCapture::mark();
        pModel->SetDataPoint(M::cDptAbsence, true, true);
        int published = 0;
        for (const QLuBasicLogger& r : LogCapture::since(mark))
            published += r.text().contains(QStringLiteral("to Ctrl: 'QLuWochenUhrController'")) ? 1 : 0;
        // Exactly one record: none would mean the controller is not subscribed, and two would mean
        // that it gets each change twice.
        QCOMPARE(published, 1);
    }

    // At start: what goes out on "Obj_Abwesenheit" and how long the absence timer runs.
    void absenceAtStart_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QList<int>>("sends");
        QTest::addColumn<qint64>("intervalMs"); // -1: stopped
        QTest::newRow("default dates") << wall(2026, 12, 14, 10, 0) << QDate(2008, 1, 1) << QDate(2008, 1, 1)
                                       << QList<int>{0} << qint64(-1);
        // To the millisecond: cut to whole seconds it would run out before midnight.
        QTest::newRow("first day tomorrow") << wall(2026, 12, 14, 10, 0, 0, 250) << QDate(2026, 12, 15)
                                            << QDate(2026, 12, 16) << QList<int>{0} << qint64(50399750);
        // The last day counts in full, so the period ends at midnight after it: from noon on the
        // 15th to 00:00 on the 17th is 36 hours.
        QTest::newRow("in force, to the end of the last day")
            << wall(2026, 12, 15, 12, 0) << QDate(2026, 12, 15) << QDate(2026, 12, 16) << QList<int>{1}
            << qint64(36 * 3600 * 1000);
        QTest::newRow("last day today") << wall(2026, 12, 16, 23, 0) << QDate(2026, 12, 15) << QDate(2026, 12, 16)
                                        << QList<int>{1} << qint64(3600 * 1000);
        // Midnight on 13 January is 29 days and 14 hours away, 2,556,000,000 ms. That does not fit
        // into the int interval of a QTimer, so the timer is armed with the largest int instead.
        QTest::newRow("30 days ahead") << wall(2026, 12, 14, 10, 0) << QDate(2027, 1, 13) << QDate(2027, 1, 14)
                                       << QList<int>{0} << qint64(2147483647);
        // The clocks change in Berlin on 28 March 2027. Counted in wall-clock time the span stays
        // 14 + 24 = 38 hours; reckoned in that zone it would be 37.
        QTest::newRow("first day after the spring switch")
            << wall(2027, 3, 27, 10, 0) << QDate(2027, 3, 29) << QDate(2027, 3, 30) << QList<int>{0}
            << qint64((24 + 14) * 3600 * 1000LL);
        // The opposite case, on 31 October 2027: 12 + 24 = 36 hours of wall-clock time, where
        // reckoning in the Berlin zone would give 37.
        QTest::newRow("last day after the autumn switch")
            << wall(2027, 10, 30, 12, 0) << QDate(2027, 10, 29) << QDate(2027, 10, 31) << QList<int>{1}
            << qint64((12 + 24) * 3600 * 1000LL);
        QTest::newRow("behind") << wall(2026, 12, 14, 10, 0) << QDate(2026, 12, 1) << QDate(2026, 12, 10)
                                << QList<int>{0} << qint64(-1);
        // The first day alone decides whether the timer is armed: it lies 5 days and 14 hours
        // ahead, so the timer runs although such a period can never be in force.
        // absenceLastBeforeFirst() follows what happens when it expires.
        QTest::newRow("last before first, first ahead")
            << wall(2026, 12, 14, 10, 0) << QDate(2026, 12, 20) << QDate(2026, 12, 10) << QList<int>{0}
            << qint64((5 * 24 + 14) * 3600 * 1000LL);
    }
    void absenceAtStart()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QList<int>, sends);
        QFETCH(qint64, intervalMs);
        // Started before the clock is set, so the measured time is at least as long as the program
        // clock ran on before the timer was armed. That makes it a sound lower bound for the
        // interval on a slow machine.
        QElapsedTimer sinceSet;
        sinceSet.start();
        setClock(now);
        M* pModel = make();
        setDates(pModel, first, last);
        // Setting the dates may already have sent a state; the expected list covers what
        // doPreRun() sends.
        absenceSends();
        pModel->doPreRun();
        const qint64 ranOn = sinceSet.elapsed();
        QCOMPARE(absenceSends(), sends);
        QCOMPARE(pModel->absenceTimer().isActive(), intervalMs >= 0);
        if (intervalMs >= 0) {
            const qint64 armed = pModel->absenceTimer().interval();
            // The clock runs on between setting it and the start, as long as the machine takes.
            QVERIFY2(armed <= intervalMs && armed >= intervalMs - ranOn - 1,
                     qPrintable(QStringLiteral("%1 after %2 ms").arg(armed).arg(ranOn)));
        }
    }

    // The period ends with the last day: the timer runs to midnight, not to 23:59:59.999, where
    // its expiry would find the period still in force and send true again.
    void absenceEndEdgeIsMidnight()
    {
        setClock(wall(2026, 12, 16, 23, 0));
        M* pModel = make();
        setDates(pModel, QDate(2026, 12, 15), QDate(2026, 12, 16));
        const qint64 mark = LogCapture::mark();
        pModel->doPreRun();
        const QList<QLuBasicLogger> records = LogCapture::since(mark);
        // The delay is read from the log, since the timer's interval alone hardly tells midnight
        // from one millisecond before it. Midnight has no milliseconds of its own, so the part
        // that has already passed since 23:00 can only make the millisecond term zero or negative.
        const QRegularExpression delay(QStringLiteral("^Wert fuer Timer: \\d+ iSecsTo=(\\d+) iMSecs=(-?\\d+) isum="));
        int found = 0;
        for (const QLuBasicLogger& r : records) {
            const QRegularExpressionMatch m = delay.match(r.text());
            if (!m.hasMatch())
                continue;
            ++found;
            QCOMPARE(m.captured(1).toInt(), 3600);
            QVERIFY(m.captured(2).toInt() <= 0);
        }
        // If the wording of the record changed, the loop would match nothing and its checks would
        // not run; this count turns that into a failure.
        QCOMPARE(found, 1);
    }

    // The first day tomorrow: false now, true at midnight, false after the last day.
    void absenceEdges()
    {
        M* pModel = make();
        setDates(pModel, QDate(2026, 12, 15), QDate(2026, 12, 16));
        pModel->doPreRun();
        absenceSends();
        // The clock runs on between setting it and the slot, as long as the machine takes.
        QElapsedTimer sinceSet;
        sinceSet.start();
        setClock(wall(2026, 12, 15, 0, 0));
        absenceSlot(pModel);
        const qint64 ranOn = sinceSet.elapsed();
        QCOMPARE(absenceSends(), QList<int>{1});
        // From midnight on the 15th to midnight after the 16th is 48 hours. The lower bound gives
        // way by the measured run time and one more millisecond, because elapsed() counts whole
        // milliseconds.
        QVERIFY(pModel->absenceTimer().interval() >= 48 * 3600 * 1000 - ranOn - 1);
        QVERIFY(pModel->absenceTimer().interval() <= 48 * 3600 * 1000);
        // 00:00 on the 17th is the first moment after the last day, so the slot must already find
        // the period over, send false and leave the timer stopped.
        setClock(wall(2026, 12, 17, 0, 0));
        absenceSlot(pModel);
        QCOMPARE(absenceSends(), QList<int>{0});
        QVERIFY(!pModel->absenceTimer().isActive());
        QVERIFY(!pModel->boAbsenceState());
    }

    // Beyond the timer's limit the evaluation repeats at the limit and arms again.
    void absenceFarAheadRearms()
    {
        M* pModel = make();
        setDates(pModel, QDate(2027, 1, 13), QDate(2027, 1, 14));
        pModel->doPreRun();
        absenceSends();
        QCOMPARE(pModel->absenceTimer().interval(), 2147483647);
        QElapsedTimer sinceSet;
        sinceSet.start();
        // Moves the clock on by exactly the interval that was armed, about 24.9 days, to the
        // morning of 8 January. The period is still ahead, so the slot sends false once more.
        setClock(wall(2026, 12, 14, 10, 0).addMSecs(2147483647));
        absenceSlot(pModel);
        const qint64 ranOn = sinceSet.elapsed();
        QCOMPARE(absenceSends(), QList<int>{0});
        // What is left is 2,556,000,000 - 2,147,483,647 = 408,516,353 ms. It fits into the timer,
        // so the second arming reaches the first day itself.
        const qint64 left = wall(2026, 12, 14, 10, 0).addMSecs(2147483647).msecsTo(wall(2027, 1, 13, 0, 0));
        QVERIFY(pModel->absenceTimer().interval() <= left);
        QVERIFY(pModel->absenceTimer().interval() >= left - ranOn - 1);
    }

    // The last day before the first: never in force; once the timer is stopped, nothing is sent.
    void absenceLastBeforeFirst()
    {
        M* pModel = make();
        setDates(pModel, QDate(2026, 12, 20), QDate(2026, 12, 10));
        pModel->doPreRun();
        absenceSends();
        setClock(wall(2026, 12, 20, 0, 0));
        // The timer armed for the first day expires here. By then the last day has passed, so the
        // slot sends false and does not arm again.
        absenceSlot(pModel);
        QCOMPARE(absenceSends(), QList<int>{0});
        QVERIFY(!pModel->absenceTimer().isActive());
        setClock(wall(2026, 12, 21, 9, 0));
        pModel->TimeChanged(3600);
        // The new last day, the 11th, is still before the first. With the period behind and not in
        // force, neither the clock change above nor this edit has a state to report.
        QVERIFY(pModel->setVal(M::enKeyAbsenceEnd, QDate(2026, 12, 11), cNoSelector, true));
        QCOMPARE(absenceSends(), QList<int>());
        QVERIFY(!pModel->absenceTimer().isActive());
    }

    // The period 15 to 16 December; the clock set from before to after.
    void absenceClockChange_data()
    {
        QTest::addColumn<QDateTime>("before");
        QTest::addColumn<QDateTime>("after");
        QTest::addColumn<QList<int>>("sends");
        QTest::addColumn<bool>("boTimer");
        // After a clock change true goes out whenever the new time lies in the period, even if it
        // was sent before. False goes out only on leaving the period, and a change that stays
        // outside sends nothing. The timer runs on unless the period lies behind.
        QTest::newRow("into the period") << wall(2026, 12, 14, 10, 0) << wall(2026, 12, 15, 12, 0) << QList<int>{1}
                                         << true;
        QTest::newRow("within the period")
            << wall(2026, 12, 15, 12, 0) << wall(2026, 12, 16, 8, 0) << QList<int>{1} << true;
        QTest::newRow("out of the period to before it")
            << wall(2026, 12, 15, 12, 0) << wall(2026, 12, 10, 8, 0) << QList<int>{0} << true;
        QTest::newRow("before to before")
            << wall(2026, 12, 14, 10, 0) << wall(2026, 12, 11, 8, 0) << QList<int>() << true;
        QTest::newRow("out of the period to behind it")
            << wall(2026, 12, 15, 12, 0) << wall(2026, 12, 20, 8, 0) << QList<int>{0} << false;
        QTest::newRow("before to behind")
            << wall(2026, 12, 14, 10, 0) << wall(2026, 12, 20, 8, 0) << QList<int>() << false;
    }
    void absenceClockChange()
    {
        QFETCH(QDateTime, before);
        QFETCH(QDateTime, after);
        QFETCH(QList<int>, sends);
        QFETCH(bool, boTimer);
        setClock(before);
        M* pModel = make();
        setDates(pModel, QDate(2026, 12, 15), QDate(2026, 12, 16));
        pModel->doPreRun();
        absenceSends();
        setClock(after);
        // Negative when the clock goes back: from noon on the 15th to 08:00 on the 10th it is
        // -446,400 seconds.
        pModel->TimeChanged(int(before.secsTo(after)));
        QCOMPARE(absenceSends(), sends);
        QCOMPARE(pModel->absenceTimer().isActive(), boTimer);
    }

    // Editing the dates: true when the period is in force, false when it lies ahead, and false
    // when it lies behind only if it was in force until then.
    void absenceDateEdit_data()
    {
        QTest::addColumn<QDate>("oldFirst");
        QTest::addColumn<QDate>("oldLast");
        QTest::addColumn<QDate>("newLast");
        QTest::addColumn<QList<int>>("sends");
        // Today is 14 December.
        QTest::newRow("made in force") << QDate(2026, 12, 10) << QDate(2026, 12, 12) << QDate(2026, 12, 14)
                                       << QList<int>{1};
        // The new last day is yesterday, so the edit itself ends the period and must send the
        // false that the timer would otherwise have brought later.
        QTest::newRow("ended while in force")
            << QDate(2026, 12, 10) << QDate(2026, 12, 20) << QDate(2026, 12, 13) << QList<int>{0};
        QTest::newRow("behind stays behind")
            << QDate(2026, 12, 1) << QDate(2026, 12, 5) << QDate(2026, 12, 6) << QList<int>();
        // This differs from a clock change: in absenceClockChange() a period that stays ahead
        // sends nothing, while an edit of the dates sends false.
        QTest::newRow("ahead stays ahead")
            << QDate(2026, 12, 20) << QDate(2026, 12, 22) << QDate(2026, 12, 24) << QList<int>{0};
    }
    void absenceDateEdit()
    {
        QFETCH(QDate, oldFirst);
        QFETCH(QDate, oldLast);
        QFETCH(QDate, newLast);
        QFETCH(QList<int>, sends);
        M* pModel = make();
        setDates(pModel, oldFirst, oldLast);
        pModel->doPreRun();
        absenceSends();
        const qint64 mark = LogCapture::mark();
        QVERIFY(pModel->setVal(M::enKeyAbsenceEnd, newLast, cNoSelector, true));
        QCOMPARE(absenceSends(), sends);
        QCOMPARE(persistentWrites(mark), 1);
        M::sPersistentConfigV2_tag inFile;
        QVERIFY(readStored(pModel, inFile));
        // Only the last day was edited, but the whole group is written, so the first day must come
        // through unchanged.
        QCOMPARE(inFile.m_AbsenceStartDate, oldFirst);
        QCOMPARE(inFile.m_AbsenceEndDate, newLast);
    }

    void invalidDateRefused()
    {
        M* pModel = make();
        const qint64 mark = LogCapture::mark();
        // A text that does not convert to a date. The call must fail without a write, and the
        // default of 1 January 2008 must remain in place.
        QVERIFY(!pModel->setVal(M::enKeyAbsenceStart, QStringLiteral("morgen"), cNoSelector, false));
        QCOMPARE(key(pModel, M::enKeyAbsenceStart).toDate(), QDate(2008, 1, 1));
        QCOMPARE(persistentWrites(mark), 0);
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemWochenSchaltUhr, enLogModeError,
                                               QStringLiteral("ERROR: Abwesenheitsdatum (Key 10916) ungueltig")),
                 1);
    }
};

#ifdef TST_WOCHENUHRMODEL_BERLIN
// A machine zone with summer time: wall-clock results must not change.
WOCHENUHR_TEST_MAIN(TestWochenUhrModel, "Europe/Berlin")
#else
WOCHENUHR_TEST_MAIN(TestWochenUhrModel, nullptr)
#endif

#include "tst_wochenuhrmodel.moc"
