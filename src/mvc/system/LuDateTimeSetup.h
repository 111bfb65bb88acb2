#ifndef LUDATETIMESETUP_H
#define LUDATETIMESETUP_H

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimer>

#include "core/LuObject.h"

class QLuBasicModel;

// Where a new local date and time goes. The board installs its system and hardware clock;
// while none is installed the program's own clock is moved, so the machine's clock is never
// touched.
class QLuClockSetter
{
public:
    virtual ~QLuClockSetter() = default;

    static QLuClockSetter* pGet();
    static void set(QLuClockSetter* pSetter);

    // local holds the wall-clock value to set; false when the clock could not be set.
    virtual bool boSetClock(const QDateTime& local) = 0;
};

// The one place that sets the clock, and the automatic switch between summer and winter
// time of the date/time function that owns an instance. The panel's clock holds local wall
// time: the date-times here are UTC date-times holding the wall value, so that no
// summer-time rule of the machine's zone moves them.
class DateTimeSetup : public QLuObject
{
    Q_OBJECT
public:
    // The longest interval a timer takes.
    static constexpr qint64 cMaxTimerMs = 2147483647;

    explicit DateTimeSetup(QObject* parent);
    ~DateTimeSetup() override;

    // False for an invalid value; otherwise the clock is set (pboSet tells whether it could
    // be), the new time is sent on the bus and the result tells whether the reading after
    // the attempt lies in summer time.
    static bool setLocalDateTime(QDateTime& local, bool* pboSet = nullptr);
    static bool setLocalTime(QTime time);
    static bool setLocalDate(QDate date);

    // The next switch to summer time (02:00 on the last Sunday of March) at or after t, and
    // the next switch to winter time (03:00 on the last Sunday of October) after t.
    static QDateTime nextSummerTimeStart(const QDateTime& t);
    static QDateTime nextWinterTimeStart(const QDateTime& t);

    // The model whose keys hold the state (system keys 30163, 30164); null: none.
    void setModel(QLuBasicModel* pModel) { m_pModel = pModel; }

    // Mode 0: stores the state the date calls for and arms the timer for the next switch.
    // The first run makes up a switch that passed while the panel was off.
    void startAutomaticSummertimeSwitch();
    void stopAutomaticSummertimeSwitch();
    // Mode 2: moves the clock by an hour when boSummer differs from the state.
    void switchManually(bool boSummer);

    const QTimer& switchTimer() const { return m_switchTimer; }
    bool boOverflow() const { return m_boOverflow; }

public slots:
    void changeSummerTime();

private:
    bool boStoredSummer() const;
    void storeSummer(bool boSummer);
    // Shifts the clock by an hour towards boSummer; only a clock that moved changes the
    // state and is announced with TimeChanged.
    bool boSwitchTo(bool boSummer);
    void arm(const QDateTime& now, bool boSummer, const QString& logPrefix);

    QTimer m_switchTimer;
    QLuBasicModel* m_pModel;
    bool m_boOverflow;
    bool m_boStartUpDone;
};

#endif
