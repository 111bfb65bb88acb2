/*
 * Runs a weekly time switch: it serves the model keys of four programs and keeps an absence period
 * whose state goes out on its own data point. The constructor reads the record, then doPreRun
 * plans the programs in use and works out the absence state. Later, user changes arrive through
 * doSetVal, clock changes through TimeChanged and the edges of the period through absenceSlot. The
 * absence state is worked out afresh from the current clock and the two dates each time, and
 * m_boAbsent only remembers the last finding to avoid needless sending.
 */
#include "mvc/wochenuhr/LuWochenSchaltUhrMVC.h"

#include <QDateTime>

#include "mvc/handler/LuModelHandler.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuBasicTypes.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

#define WU_LOG(mode, text) LU_LOG(enLogItemWochenSchaltUhr, (mode), (text))

namespace {

enum : int { cKeyMainListName = 700, cBlockCount = Wochenprogramm::cTimeBlockCount };
// The timer limit is the largest 32-bit int, a little under 25 days. Longer waits run in stages:
// for 30 days (2592000000 ms) the first stage takes 2147483647 ms, then absenceSlot measures again
// and arms the remaining 444516353 ms.
enum : qint64 { cSecsPerDay = 86400, cTimerLimitMs = 2147483647 };

const QString cFmtDate = QStringLiteral("dd:MM:yyyy");
const QString cFmtDateTime = QStringLiteral("dd:MM:yyyy hh:mm:ss");

// A key's value for a program setter. Anything outside a byte is handed on as 255, so the
// setter clamps it with its warning instead of taking the wrapped low byte.
quint8 u8SetterArg(const QVariant& v)
{
    // A value that is no number leaves boOk false and also ends as 255. Without the range check
    // 256 would arrive as 0, a valid hour.
    bool boOk = false;
    const qlonglong n = v.toLongLong(&boOk);
    return (!boOk || n < 0 || n > 255) ? 255 : quint8(n);
}

bool boProgramKey(int key)
{
    // The test is a numeric range, so it also lets 10918 through, which no key uses: doValue and
    // doSetVal leave it to their default branches. The two absence dates lie inside the range but
    // belong to the model, not to a program.
    return key >= QLuWochenUhrModel::enKeyProgramActive && key <= QLuWochenUhrModel::enKeyNextSwitchTime
        && key != QLuWochenUhrModel::enKeyAbsenceStart && key != QLuWochenUhrModel::enKeyAbsenceEnd;
}

// Plans the program anew from its blocks and (re)arms or stops its timer. boReset: the
// blocks' search starts from today again, as at start.
void replan(Wochenprogramm& wp, bool boReset)
{
    for (quint8 b = 0; wp.isActive() && b < cBlockCount; ++b) {
        if (boReset)
            wp.reset(b);
        wp.calcNextSwitchDateTime(b);
    }
    // Outside the loop on purpose: an inactive program skips the planning but still has to get
    // here to have its timer stopped.
    wp.StartTimer();
}

// The distance to an edge of the absence period, counted by calendar days and times of day
// to the millisecond: a delay cut to whole seconds would run out just before the edge and
// find the period unchanged. The timer takes at most 2147483647 ms.
struct sAbsenceDelay_t
{
    qint64 secs;
    int armedMs;
};

sAbsenceDelay_t absenceDelay(const QDateTime& now, const QDateTime& target)
{
    // Negative whenever the target's time of day is earlier than now, which the whole days then
    // make up for. From 18:30:00.250 to the next midnight it is -66600250, so secs = 86400 - 66600
    // = 19800 and ms = -250, giving 19799750 ms. Division and remainder both round towards zero,
    // so the two parts always add up exactly.
    const int timeMs = now.time().msecsTo(target.time());
    const qint64 secs = now.date().daysTo(target.date()) * cSecsPerDay + timeMs / 1000;
    const int ms = timeMs % 1000;
    const qint64 delay = secs * 1000 + ms;
    const qint64 armed = (delay < 0 || delay > cTimerLimitMs) ? qint64(cTimerLimitMs) : delay;
    LU_LOG(enLogItemWochenSchaltUhr, enLogModeVerbose,
           QStringLiteral("Wert fuer Timer: %1 iSecsTo=%2 iMSecs=%3 isum=%4").arg(delay).arg(secs).arg(ms).arg(armed));
    // secs stays uncut for the log texts; only the armed delay is limited, which also makes the
    // cast to int lossless.
    return {secs, int(armed)};
}

} // namespace

QLuWochenUhrModel::QLuWochenUhrModel(QObject* parent, const QByteArray& config, u16_t channel)
    : QLuListElementModel(parent, config, channel)
    , m_functionCode(enAppId)
    , m_guiId(0)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_Controller(nullptr)
    , m_boOverwritePersistentData(true)
    , m_boConfigured(false)
    , m_boAbsent(false)
{
    // Both dates start in the past, so with a present-day clock the model counts as present until
    // a real period is set.
    m_PersistentConfig.m_AbsenceStartDate = QDate(2008, 1, 1);
    m_PersistentConfig.m_AbsenceEndDate = QDate(2008, 1, 1);
    m_AbsenceTimer.setSingleShot(true);
    // Qt's default coarse timer may be off by up to 5 percent. An early expiry would find the
    // period unchanged and send the old state again.
    m_AbsenceTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_AbsenceTimer, &QTimer::timeout, this, &QLuWochenUhrModel::absenceSlot);
    // Before the record: reading it subscribes the controller to the absence state.
    setController(&m_Controller);
    initConfig(config, channel);
}

QLuWochenUhrModel::~QLuWochenUhrModel() = default;

const bool* QLuWochenUhrModel::pGetFeatureTable() const
{
    static const bool s_aboFeatures[enFeatureCount] = {true, false, false, true, false, false, true, false};
    return s_aboFeatures;
}

// Hands out the live program. Changes made through it bypass doSetVal, so neither the replanning
// nor the writing of the persistent settings happens here.
Wochenprogramm& QLuWochenUhrModel::wochenprogramm(int program)
{
    CheckArrayIndex(program, cProgramCount);
    return m_Wochenprogramm[program];
}

bool QLuWochenUhrModel::boAbsenceState() const
{
    // An untouched QVariant converts to false. The data point is asked rather than m_boAbsent,
    // because the two can differ once something else sets the point.
    QVariant v;
    return getDataPointValue(cDptAbsence, v).toBool();
}

void QLuWochenUhrModel::updateView()
{
    if (QLuBasicController* pController = pGetController())
        pController->updateViewData(-1, enViewOwn);
}

QVariant& QLuWochenUhrModel::doValue(int key, QVariant& v, Selector_t sel) const
{
    // Low four bits program, next four bits block: selector 0x21 means program 1, block 2.
    const int program = sel & 0x0F;
    const int block = (sel >> 4) & 0x0F;
    const bool boPerProgram = boProgramKey(key);
    // Leaves v as it came in; doValueChain takes a still invalid v as "no answer here" and asks
    // the base class.
    if (boPerProgram && (program >= cProgramCount || block >= cBlockCount))
        return v;
    // Keys without a program may come with any selector, so index 0 stands in and both references
    // stay within their arrays.
    const Wochenprogramm& wp = m_Wochenprogramm[boPerProgram ? program : 0];
    const sTimeBlock_t& tb = wp.m_TimeBlock[boPerProgram ? block : 0];
    switch (key) {
    case enKeyTitle:
    case enKeyName:
    case cKeyMainListName:
        v = tr("Wochenschaltuhr", "Titeltext Wochenprogramm");
        break;
    case enKeyFunctionTxt:
        v = tr("Wochenschaltuhr", "Funktionstext Wochenprogramm");
        break;
    case enKeyFunctionIcon:
        v = QVariant::fromValue(u16_t(0));
        break;
    case enKeyOperationMode:
        v = m_boConfigured ? 0 : 1;
        break;
    case enKeyConfigured:
    case enKeyHasChildren:
        v = m_boConfigured;
        break;
    case enKeyProgramCount:
        v = int(qMin(int(m_PersistentConfig.m_ChannelCount), int(cProgramCount)));
        break;
    case enKeyProgramActive:
        v = wp.m_boIsActive;
        break;
    case enKeyRandomActive:
        v = wp.m_boIsRandomActive;
        break;
    case enKeyValueType:
        v = uint(wp.u8ValueType);
        break;
    case enKeySwitchHour:
        v = uint(tb.u8SwitchHour);
        break;
    case enKeySwitchMinute:
        v = uint(tb.u8SwitchMin);
        break;
    case enKeyWeekDays:
        v = uint(tb.u8ActiveWeekDays);
        break;
    case enKeyBlockStatus:
        v = int(tb.enTimeBlockStatus);
        break;
    case enKeyBlockValue:
        v = tb.vValue;
        break;
    case enKeyAstroStatus:
        v = tb.boAstroStatus;
        break;
    case enKeyAstroLockStatus:
        v = int(tb.enAstroLockStatus);
        break;
    case enKeyAstroLockHour:
        v = uint(tb.u8AstroLockTimeHour);
        break;
    case enKeyAstroLockMinute:
        v = uint(tb.u8AstroLockTimeMin);
        break;
    case enKeyAbsenceStart:
        v = m_PersistentConfig.m_AbsenceStartDate;
        break;
    case enKeyAbsenceEnd:
        v = m_PersistentConfig.m_AbsenceEndDate;
        break;
    case enKeyNextSwitchTime:
        v = wp.m_NextSwitchTimeList[block];
        break;
    case enKeyProgramName:
    case enKeyProgramName + 1:
    case enKeyProgramName + 2:
    case enKeyProgramName + 3:
        // The program is part of the key here, not of the selector: enKeyProgramName + 2 is
        // program 2. value() gives an empty string for a missing entry instead of failing.
        v = m_FunctionTexts.value(key - enKeyProgramName);
        break;
    case enKeyStatusIconAttr:
    case enKeyStatusText:
        v = 0;
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuWochenUhrModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuWochenUhrModel::doValue(key, v, sel);
    // Relies on the caller passing an invalid v: one that already holds something is returned as
    // it is for an unknown key, and the base class is never asked.
    if (v.isValid())
        return v;
    return QLuListElementModel::doValueChain(key, v, sel);
}

bool QLuWochenUhrModel::doSetVal(int key, const QVariant& v, Selector_t sel)
{
    bool boTaken = false;
    if (key == enKeyAbsenceStart || key == enKeyAbsenceEnd) {
        const QDate date = v.toDate();
        // Checked before anything is stored, so a bad date leaves the period, the timer and the
        // persistent settings as they were.
        if (!date.isValid()) {
            WU_LOG(enLogModeError,
                   QStringLiteral("ERROR: Abwesenheitsdatum (Key %1) ungueltig: '%2'").arg(key).arg(v.toString()));
            return false;
        }
        (key == enKeyAbsenceStart ? m_PersistentConfig.m_AbsenceStartDate : m_PersistentConfig.m_AbsenceEndDate) = date;
        // The dates arrive one at a time, so the state is worked out after each of them, also
        // while the pair is only half changed.
        SetzeAnAbwesenheit(false, false);
        boTaken = true;
    } else {
        // Value type and next switching time can be read but not set: the first comes from the
        // record, the second from the planning.
        if (!boProgramKey(key) || key == enKeyValueType || key == enKeyNextSwitchTime)
            return false;
        const int program = sel & 0x0F;
        const int block = (sel >> 4) & 0x0F;
        if (program >= cProgramCount || block >= cBlockCount) {
            WU_LOG(enLogModeError,
                   QStringLiteral("Ungültige SubSelektoren: wp: %1 < %2; tb: %3 < %4")
                       .arg(program)
                       .arg(m_PersistentConfig.m_ChannelCount)
                       .arg(block)
                       .arg(int(cBlockCount)));
            return false;
        }
        Wochenprogramm& wp = m_Wochenprogramm[program];
        const quint8 b = quint8(block);
        boTaken = true;
        switch (key) {
        case enKeyProgramActive:
            wp.setActive(v.toBool(), true);
            break;
        case enKeyRandomActive:
            wp.setRandomFunctionActive(v.toBool(), true);
            break;
        case enKeySwitchHour:
            wp.setSwitchHour(b, u8SetterArg(v), true);
            break;
        case enKeySwitchMinute:
            wp.setSwitchMinute(b, u8SetterArg(v), true);
            break;
        case enKeyWeekDays:
            wp.setActiveWeekDays(b, u8SetterArg(v), true);
            break;
        case enKeyBlockStatus:
            wp.setTimeBlockStatus(b, u8SetterArg(v), true);
            break;
        case enKeyBlockValue:
            // Passed on without u8SetterArg, since the value's type depends on the program's value
            // type and may be a fraction or negative.
            wp.setTimeBlockValue(b, v);
            break;
        case enKeyAstroStatus: {
            // The reference first: the reset that follows judges today's shifted time by it.
            QVariant summer;
            value(enSysKeySummerTime, summer, cNoSelector, true);
            // The day of the year runs up to 366 and does not fit into a byte.
            wp.setAstroRefDay(quint16(QLuTimerHandler::currentDate().dayOfYear()), b);
            wp.setAstroRefDayInSummerTime(summer.toBool(), b);
            wp.setAstroStatus(b, v.toBool(), true);
            break;
        }
        case enKeyAstroLockStatus:
            wp.setAstroLockStatus(b, u8SetterArg(v), true);
            break;
        case enKeyAstroLockHour:
            wp.setAstroLockTimeHour(b, u8SetterArg(v), true);
            break;
        case enKeyAstroLockMinute:
            wp.setAstroLockTimeMinute(b, u8SetterArg(v), true);
            break;
        default:
            boTaken = false;
            break;
        }
        // A new value changes no switching time. A program not in use is never armed, and an
        // inactive one has its timer stopped, or it would still switch once.
        if (boTaken && key != enKeyBlockValue && program < m_PersistentConfig.m_ChannelCount)
            replan(wp, false);
    }
    // A change to a program beyond the channel count is also kept and written, although it is not
    // planned.
    if (boTaken) {
        if (QLuModelHandler* pHandler = pGetModelHandler())
            pHandler->writePersistentSettings(this);
    }
    return boTaken;
}

bool QLuWochenUhrModel::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    // A refused value, such as an invalid date, is offered to the base class as well, because
    // doSetVal reports it as not taken.
    return QLuWochenUhrModel::doSetVal(key, v, sel) || QLuBasicModel::doSetValChain(key, v, sel);
}

QLuBasicModel::enModelKind_t QLuWochenUhrModel::enGetModelKind() const
{
    return enModelKindListElement;
}

void QLuWochenUhrModel::doPreRun()
{
    if (!m_boConfigured)
        return;
    for (int p = 0; p < qMin(int(m_PersistentConfig.m_ChannelCount), int(cProgramCount)); ++p)
        replan(m_Wochenprogramm[p], true);
    // With first set, a period already over still sends "present" once; otherwise nothing would go
    // out at start in that case.
    SetzeAnAbwesenheit(true, false);
}

u8_t QLuWochenUhrModel::u8GetFreigabeMode() const
{
    return 0;
}

void QLuWochenUhrModel::TimeChanged(int change)
{
    LU_LOGF(enLogItemWochenSchaltUhr, enLogModeExtraVerbose, "%s", Q_FUNC_INFO);
    // Before the programs, so that one switching because of the new time already reads the
    // matching absence state.
    SetzeAnAbwesenheit(false, true);
    for (int p = 0; p < qMin(int(m_PersistentConfig.m_ChannelCount), int(cProgramCount)); ++p)
        m_Wochenprogramm[p].timeChanged(change);
    m_Controller.TimeChange();
}

void QLuWochenUhrModel::SetzeAnAbwesenheit(bool first, bool clockChange)
{
    const QDateTime now = QLuTimerHandler::currentDateTime();
    const QDate today = now.date();
    const QDate& firstDay = m_PersistentConfig.m_AbsenceStartDate;
    const QDate& lastDay = m_PersistentConfig.m_AbsenceEndDate;
    // Only the date and time of day of these values are used later. Building them as UTC keeps a
    // daylight saving change from shifting or skipping the midnight meant here.
    const QDateTime end(lastDay, QTime(23, 59, 59, 999), Qt::UTC);
    WU_LOG(enLogModeVerbose,
           QStringLiteral("Aktuelles Datum: %1 AbwesenheitsStartDatum: %2 AbwesenheitEndeDatum: %3")
               .arg(now.toString(cFmtDateTime), firstDay.toString(cFmtDate), end.toString(cFmtDateTime)));
    // Three cases by calendar day: before the period, within it (both days included), and after
    // it. If the start lies behind the end, the middle case can never apply: up to the start the
    // first one holds, from then on the last one.
    if (firstDay.isValid() && today < firstDay) {
        const sAbsenceDelay_t delay = absenceDelay(now, QDateTime(firstDay, QTime(0, 0), Qt::UTC));
        m_AbsenceTimer.start(delay.armedMs);
        WU_LOG(
            enLogModeVerbose,
            QStringLiteral("Wir sind anwesend. Bis zum Urlaub sind es noch %1 Tage %2 Stunden %3 Minuten %4 Sekunden.")
                .arg(delay.secs / cSecsPerDay)
                .arg((delay.secs / 3600) % 24)
                .arg((delay.secs / 60) % 60)
                .arg(delay.secs % 60));
        // A clock change while present sends nothing new, but a clock set back from within the
        // period has to withdraw the "absent" sent before. The old m_boAbsent is needed for this,
        // so it is cleared only afterwards.
        if (!clockChange || m_boAbsent)
            SetAndWriteDataPoint(cDptAbsence, false, true, false);
        m_boAbsent = false;
    } else if (firstDay.isValid() && lastDay.isValid() && today <= lastDay) {
        m_boAbsent = true;
        // The edge is the first moment after the last day: armed to its last millisecond, the
        // expiry would still find the period in force and send true once more.
        const sAbsenceDelay_t delay = absenceDelay(now, end.addMSecs(1));
        // With a last day of 14 June the timer aims at 15 June 00:00:00.000, where today <=
        // lastDay no longer holds.
        m_AbsenceTimer.start(delay.armedMs);
        WU_LOG(enLogModeVerbose,
               QStringLiteral("Wir sind im Urlaub. Bis zum Urlaubsende sind es nocht %1 Sekunden. "
                              "Setze den DPT auf den Wert %2")
                   .arg(delay.secs)
                   .arg(1));
        SetAndWriteDataPoint(cDptAbsence, true, true, false);
    } else if (m_AbsenceTimer.isActive() || first) {
        WU_LOG(enLogModeVerbose,
               QStringLiteral("Wir sind anwesend, der Urlaub liegt hinter uns. Setze den DPT auf den Wert %1").arg(0));
        // A running timer alone is no reason to send: if the dates are moved into the past before
        // the period began, m_boAbsent is false and only the timer is stopped. With neither timer
        // nor first, this branch is not entered at all, so later clock changes stay silent.
        if (m_boAbsent || first)
            SetAndWriteDataPoint(cDptAbsence, false, true, false);
        m_boAbsent = false;
        m_AbsenceTimer.stop();
    }
}

void QLuWochenUhrModel::absenceSlot()
{
    // first must be true here: a single-shot timer is no longer active when its timeout arrives,
    // so the end of the period would otherwise match no branch and "present" would never be sent.
    SetzeAnAbwesenheit(true, false);
}
