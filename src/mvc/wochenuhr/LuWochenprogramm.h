#ifndef LUWOCHENPROGRAMM_H
#define LUWOCHENPROGRAMM_H

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <QVariant>

#include "ipc/dpt/LuDPT.h"
#include "util/LuBasicTypes.h"

class QLuWochenUhrModel;

enum enTimeBlockStatus_t : int {
    enTimeBlockInactive = 0,
    enTimeBlockAlwaysActive = 1,
    enTimeBlockOnlyPresent = 2,
    enTimeBlockOnlyAbsent = 3
};

enum enAstroLockStatus_t : int { enAstroLockNone = 0, enAstroLockNotBefore = 1, enAstroLockNotAfter = 2 };

// Any value but enAstroSunrise computes the sunset.
enum enAstroTime_t : int { enAstroSunrise = 0, enAstroSunset = 1 };

// One switching time of a week program. Weekday mask: bit 0 Monday ... bit 6 Sunday.
struct sTimeBlock_t
{
    u8_t u8SwitchHour = 0;
    u8_t u8SwitchMin = 0;
    u8_t u8ActiveWeekDays = 0;
    enTimeBlockStatus_t enTimeBlockStatus = enTimeBlockInactive;
    QVariant vValue;
    bool boAstroStatus = false;
    enAstroLockStatus_t enAstroLockStatus = enAstroLockNone;
    u8_t u8AstroLockTimeHour = 0;
    u8_t u8AstroLockTimeMin = 0;
    // Day of the year on which the block's time of day holds unshifted.
    u16_t u16AstroRefDay = 0;
    bool bAstroRefDayInSummerTime = false;
};

// The data point type of a program's output for its value type; eDPT_ListEnd for 8 and more.
DPTTyp_t ValueTypeToDptTyp(u8_t valueType);

// One channel of the weekly time switch: four time blocks, the next switching date-time of
// each, and one timer armed for the earliest of them. All date-times here are wall-clock
// values held as UTC date-times: the device clock has no zone of its own and summer time is
// a shift of the clock, so the local zone's transitions must not bend the arithmetic.
class Wochenprogramm : public QObject
{
    Q_OBJECT
public:
    enum { cTimeBlockCount = 4 };

    Wochenprogramm();
    Wochenprogramm(bool boActive, bool boRandom, u8_t valueType);
    ~Wochenprogramm() override;
    // Copies the settings and the schedule; the timer stays with each object.
    Wochenprogramm& operator=(const Wochenprogramm& other);

    void StartTimer();
    void calcNextSwitchDateTime(quint8 block);
    void reset(quint8 block);
    void timeChanged(qint32 change);
    QTime getSwitchTime(quint8 block) const;
    void setTimeBlock(const sTimeBlock_t& timeBlock, quint8 block);
    void setModel(QLuWochenUhrModel* pModel);
    void setDptIndex(eDptIndex_t index);
    bool isActive() const { return m_boIsActive; }

    // The trailing flag runs reset for the block (or all blocks) after the change; none of
    // the setters recalculates or re-arms by itself.
    void setActive(bool boActive, bool boReset);
    void setRandomFunctionActive(bool boActive, bool boReset);
    void setSwitchHour(quint8 block, quint8 hour, bool boReset);
    void setSwitchMinute(quint8 block, quint8 minute, bool boReset);
    void setTimeBlockStatus(quint8 block, quint8 status, bool boReset);
    void setActiveWeekDays(quint8 block, quint8 mask, bool boReset);
    void setTimeBlockValue(quint8 block, const QVariant& value);
    void setAstroStatus(quint8 block, bool boAstro, bool boReset);
    void setAstroLockStatus(quint8 block, quint8 status, bool boReset);
    void setAstroLockTimeHour(quint8 block, quint8 hour, bool boReset);
    void setAstroLockTimeMinute(quint8 block, quint8 minute, bool boReset);

    void nextRandomDateTime(QDateTime& dateTime);
    void nextAstroDateTime(quint8 block, QDateTime& dateTime);
    // Null when the sun does not rise or set that day, or the local time falls outside 01:00..24:00.
    QTime calcAstroTime(quint16 dayOfYear, enAstroTime_t kind);
    void setAstroRefDay(quint16 day, quint8 block);
    void setAstroRefDayInSummerTime(bool boSummer, quint8 block);

    const QTimer& switchTimer() const { return m_SwitchTimer; }
    // The timer runs to the 7-day horizon only to plan again: no block falls due before it.
    bool boArmedForHorizon() const { return m_boArmedForHorizon; }

    bool m_boIsActive;
    bool m_boIsRandomActive;
    u8_t u8ValueType;
    sTimeBlock_t m_TimeBlock[cTimeBlockCount];
    QDateTime m_NextSwitchTimeList[cTimeBlockCount];
    eDptIndex_t m_DptIndex;
    QDate m_NextActiveDate[cTimeBlockCount];
    u8_t m_ActiveTimeBlock;

public slots:
    void slotSwitchActor();

private:
    void init();
    bool boUsable(quint8 block) const;
    QDateTime randomDateTime(quint8 block, const QDate& day);
    // A whole number of minutes from -60 to 59, drawn afresh.
    i16_t i16DrawRandomOffset();
    u8_t u8Program() const { return u8_t(m_DptIndex - 2); }
    bool boSummerTime() const;
    void forgetHandledOnNewTime(quint8 block, quint8 hour, quint8 minute);
    void logStatus() const;

    QTimer m_SwitchTimer;
    QPointer<QLuWochenUhrModel> m_pModel;
    bool m_boArmedForHorizon;
    // Per block the day whose switching was last handled (sent or held back by the absence
    // state). Every data point of the system controller plans the blocks anew, and a random
    // offset drawn again would switch the same day twice.
    QDate m_HandledDate[cTimeBlockCount];
    // Per block the day for which the random offset was drawn, and the offset in minutes:
    // every plan of that day keeps it, so that a clock set between the configured and the
    // drawn time finds the block still due.
    QDate m_RandomDate[cTimeBlockCount];
    i16_t m_i16RandomOffset[cTimeBlockCount];
};

#endif
