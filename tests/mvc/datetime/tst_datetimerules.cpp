// The summer and winter time rules and the clock setting's summer-time answer. They hold wall
// times: the machine's zone must not change any result.
#include <QtTest>

#include "mvc/system/LuDateTimeSetup.h"
#include "mvc/wochenuhr/WochenUhrTestClock.h"
#include "support/LogCapture.h"
#include "util/LuClock.h"

namespace {
// Refuses every setting, as a board without the right to set its clock does.
class RefusingSetter : public QLuClockSetter
{
public:
    bool boSetClock(const QDateTime&) override
    {
        ++m_iCalls;
        return false;
    }
    int m_iCalls = 0;
};
}

class tst_datetimerules : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { LogCapture::install(); }
    void cleanup()
    {
        QLuClockSetter::set(nullptr);
        LuClock::setOffsetMSecs(0);
    }
    void transitions_data();
    void transitions();
    void setLocalDateTimeAnswersSummerTime_data();
    void setLocalDateTimeAnswersSummerTime();
    void refusedClockKeepsReading();
    void invalidValueChangesNothing();
};

void tst_datetimerules::transitions_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("summer");
    QTest::addColumn<QDateTime>("winter");
    // The last Sundays of March and October, from New Year of each year.
    QTest::newRow("2008") << wall(2008, 1, 1, 0, 0) << wall(2008, 3, 30, 2, 0) << wall(2008, 10, 26, 3, 0);
    QTest::newRow("2009") << wall(2009, 1, 1, 0, 0) << wall(2009, 3, 29, 2, 0) << wall(2009, 10, 25, 3, 0);
    QTest::newRow("2010") << wall(2010, 1, 1, 0, 0) << wall(2010, 3, 28, 2, 0) << wall(2010, 10, 31, 3, 0);
    QTest::newRow("2011") << wall(2011, 1, 1, 0, 0) << wall(2011, 3, 27, 2, 0) << wall(2011, 10, 30, 3, 0);
    // The 25th itself is the last Sunday.
    QTest::newRow("2012") << wall(2012, 1, 1, 0, 0) << wall(2012, 3, 25, 2, 0) << wall(2012, 10, 28, 3, 0);
    // At the switch instants: summer time starts at 02:00 itself, winter time only after 03:00.
    QTest::newRow("2008-03-30 01:59") << wall(2008, 3, 30, 1, 59) << wall(2008, 3, 30, 2, 0)
                                      << wall(2008, 10, 26, 3, 0);
    QTest::newRow("2008-03-30 02:00") << wall(2008, 3, 30, 2, 0) << wall(2008, 3, 30, 2, 0)
                                      << wall(2008, 10, 26, 3, 0);
    QTest::newRow("2008-03-30 02:01") << wall(2008, 3, 30, 2, 1) << wall(2009, 3, 29, 2, 0)
                                      << wall(2008, 10, 26, 3, 0);
    QTest::newRow("2008-10-26 02:59") << wall(2008, 10, 26, 2, 59) << wall(2009, 3, 29, 2, 0)
                                      << wall(2008, 10, 26, 3, 0);
    QTest::newRow("2008-10-26 03:00") << wall(2008, 10, 26, 3, 0) << wall(2009, 3, 29, 2, 0)
                                      << wall(2009, 10, 25, 3, 0);
    QTest::newRow("2011-12-31 23:59") << wall(2011, 12, 31, 23, 59) << wall(2012, 3, 25, 2, 0)
                                      << wall(2012, 10, 28, 3, 0);
}

void tst_datetimerules::transitions()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, summer);
    QFETCH(QDateTime, winter);
    QCOMPARE(DateTimeSetup::nextSummerTimeStart(from), summer);
    QCOMPARE(DateTimeSetup::nextWinterTimeStart(from), winter);
    // A local date-time of the same wall reading gives the same instants.
    const QDateTime local(from.date(), from.time(), Qt::LocalTime);
    if (local.time() == from.time()) {
        QCOMPARE(DateTimeSetup::nextSummerTimeStart(local), summer);
        QCOMPARE(DateTimeSetup::nextWinterTimeStart(local), winter);
    }
}

void tst_datetimerules::setLocalDateTimeAnswersSummerTime_data()
{
    QTest::addColumn<QDateTime>("clock");
    QTest::addColumn<QDateTime>("target");
    QTest::addColumn<bool>("summer");
    // From a spring and an autumn switch day; the reading is taken as it is, never shifted.
    QTest::newRow("spring day to July") << wall(2008, 3, 30, 1, 0) << wall(2008, 7, 1, 12, 0) << true;
    QTest::newRow("autumn day to January") << wall(2008, 10, 26, 4, 0) << wall(2009, 1, 15, 8, 30) << false;
    QTest::newRow("March, an hour before") << wall(2008, 10, 26, 4, 0) << wall(2008, 3, 30, 1, 0) << false;
    QTest::newRow("March, just after") << wall(2008, 10, 26, 4, 0) << wall(2008, 3, 30, 3, 1) << true;
    QTest::newRow("October, before 03:00") << wall(2008, 3, 30, 1, 0) << wall(2008, 10, 26, 2, 30) << true;
    QTest::newRow("October, 03:00") << wall(2008, 3, 30, 1, 0) << wall(2008, 10, 26, 3, 0) << false;
}

void tst_datetimerules::setLocalDateTimeAnswersSummerTime()
{
    QFETCH(QDateTime, clock);
    QFETCH(QDateTime, target);
    QFETCH(bool, summer);
    setClock(clock);
    QDateTime value = target;
    bool boSet = false;
    QCOMPARE(DateTimeSetup::setLocalDateTime(value, &boSet), summer);
    QVERIFY(boSet);
    // The program clock reads the wall value (and runs on).
    const qint64 ahead = target.msecsTo(clockNow());
    QVERIFY2(ahead >= 0 && ahead < 2000, qPrintable(clockNow().toString(Qt::ISODate)));
}

void tst_datetimerules::refusedClockKeepsReading()
{
    setClock(wall(2008, 1, 15, 10, 0));
    RefusingSetter setter;
    QLuClockSetter::set(&setter);
    QDateTime value = wall(2008, 7, 1, 12, 0);
    bool boSet = true;
    // The answer belongs to the reading after the attempt: still January.
    QCOMPARE(DateTimeSetup::setLocalDateTime(value, &boSet), false);
    QCOMPARE(boSet, false);
    QCOMPARE(setter.m_iCalls, 1);
    QCOMPARE(clockNow().date(), QDate(2008, 1, 15));
}

void tst_datetimerules::invalidValueChangesNothing()
{
    setClock(wall(2008, 7, 1, 10, 0));
    RefusingSetter setter;
    QLuClockSetter::set(&setter);
    QDateTime invalid;
    bool boSet = true;
    QCOMPARE(DateTimeSetup::setLocalDateTime(invalid, &boSet), false);
    QCOMPARE(boSet, false);
    QCOMPARE(DateTimeSetup::setLocalTime(QTime(25, 0)), false);
    QCOMPARE(DateTimeSetup::setLocalDate(QDate(2008, 2, 30)), false);
    QCOMPARE(setter.m_iCalls, 0);
}

#ifdef TST_DATETIMERULES_BERLIN
WOCHENUHR_TEST_MAIN(tst_datetimerules, "Europe/Berlin")
#else
WOCHENUHR_TEST_MAIN(tst_datetimerules, "UTC")
#endif

#include "tst_datetimerules.moc"
