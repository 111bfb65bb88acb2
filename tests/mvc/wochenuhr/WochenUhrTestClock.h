#ifndef WOCHENUHRTESTCLOCK_H
#define WOCHENUHRTESTCLOCK_H

#include <QApplication>
#include <QDateTime>
#include <QtTest>

#include <ctime>

#include "util/LuClock.h"

// Wall-clock values as the weekly time switch holds them: the date and time of day in a UTC
// date-time, which no summer-time switch of the machine's zone can move.
inline QDateTime wall(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// The program clock reads this wall-clock time from now on (and runs on in real time).
inline void setClock(const QDateTime& wallTime)
{
    LuClock::setCurrentDateTime(wallTime);
}

inline QDateTime clockNow()
{
    return LuClock::currentDateTime();
}

// The test's main function with the machine zone set before Qt starts (null: the machine's own).
#define WOCHENUHR_TEST_MAIN(TestObject, pszZone)                                                                       \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        if (const char* pszTz = (pszZone)) {                                                                           \
            qputenv("TZ", pszTz);                                                                                      \
            tzset();                                                                                                   \
        }                                                                                                              \
        QApplication app(argc, argv);                                                                                  \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

#endif
