// What the user changed on the weekly time switch: its group in the persistent-data file,
// the record the model handler passes between reading, checking and taking over, and the
// conversion of the old file's stream.
#include <QDataStream>
#include <QSettings>

#include "mvc/wochenuhr/LuWochenSchaltUhrMVC.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuLog.h"
#include "util/LuPersistentBlock.h"
#include "util/LuSettings.h"
#include "util/LuSysKeys.h"

namespace {
// The model's member m_PersistentConfig is of this type too, so a whole record can be assigned to
// it and back.
typedef QLuWochenUhrModel::sPersistentConfigV2_tag Record_t;

// Written as VERSION into each group and demanded again by readPersistentData(), so a changed
// layout of the group needs a new number.
const int cPersistentVersion = 2;
// Neither stream form stores how many programs or blocks follow. A change of these two counts
// shifts every later field and makes stored old streams unreadable.
constexpr int cPrograms = QLuWochenUhrModel::cProgramCount;
constexpr int cBlocks = Wochenprogramm::cTimeBlockCount;
// The handler's record between read, check and take-over; the old file's stream has its own
// version, set by the handler.
constexpr QDataStream::Version cRecordStreamVersion = QDataStream::Qt_6_0;
// The old stream has no summer-time flag: a reference day from April 1 to October 31 (of a
// common year) lay in summer time.
constexpr u16_t cFirstSummerDay = 91;
// Day 91 is 31 + 28 + 31 + 1, and both bounds belong to summer time. In a leap year the same
// numbers fall one day earlier, on March 31 and October 30.
constexpr u16_t cLastSummerDay = 304;

// A block value of the old program is a flag or a number; an old stream that holds a value
// of another kind is corrupt, and is refused before the framework's reader of that kind runs.
bool boOtherValueAhead(QDataStream& s)
{
    // A QVariant starts in the stream with its type number in four bytes. peek() leaves the
    // position where it is, so the caller can still read the value from its beginning.
    const QByteArray head = s.device() ? s.device()->peek(4) : QByteArray();
    // With fewer than four bytes left there is no type to judge. The reading that follows then
    // runs past the end, and the record is reported as cut short.
    if (head.size() < 4)
        return false;
    quint32 type = 0;
    QDataStream(head) >> type;
    switch (type) {
    // An empty QVariant is let through as well: it has no content that a special reader would have
    // to handle.
    case QMetaType::UnknownType:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return false;
    default:
        return true;
    }
}

// Reads the record as the stream holds it: the old form ends each block with its reference
// day, the handler's form adds the summer-time flag. Empty when the record is whole, else
// what is wrong with it. The handler's form is the model's own, and holds a value of an
// unknown value type as the file gave it.
QString strReadRecord(QDataStream& s, Record_t& out, bool boHandlerForm)
{
    // Everything is read into a local record and copied to out at the very end, so a caller's
    // record stays as it was when the stream is refused halfway.
    Record_t r;
    s >> r.m_AbsenceStartDate >> r.m_AbsenceEndDate >> r.m_ChannelCount;
    // The loops also stop on the first failed read. The fields after it would only be defaults,
    // and the status tells afterwards what went wrong.
    for (int p = 0; p < cPrograms && s.status() == QDataStream::Ok; ++p) {
        s >> r.m_boIsActive[p] >> r.m_boIsRandomActive[p] >> r.u8ValueType[p];
        for (int b = 0; b < cBlocks && s.status() == QDataStream::Ok; ++b) {
            // Both states take one byte in the stream, so they are read as u8_t and cast below.
            // Numbers beyond the enums are kept here; setTimeBlockStatus() and
            // setAstroLockStatus() deal with them when the record is applied.
            u8_t status = 0;
            u8_t lock = 0;
            s >> r.u8SwitchHour[p][b] >> r.u8SwitchMin[p][b] >> r.u8ActiveWeekDays[p][b] >> status;
            // This check has to stand between the status byte and the value, as it looks at the
            // bytes directly ahead. The status is tested first, so that a stream which has already
            // failed is reported by its own error.
            if (!boHandlerForm && s.status() == QDataStream::Ok && boOtherValueAhead(s))
                return QStringLiteral("program %1 block %2: no plain value").arg(p).arg(b);
            s >> r.vValue[p][b] >> r.boAstroStatus[p][b] >> lock >> r.u8AstroLockTimeHour[p][b]
                >> r.u8AstroLockTimeMin[p][b] >> r.u16AstroRefDay[p][b];
            if (boHandlerForm)
                s >> r.bAstroRefDayInSummerTime[p][b];
            r.enTimeBlockStatus[p][b] = enTimeBlockStatus_t(status);
            r.enAstroLockStatus[p][b] = enAstroLockStatus_t(lock);
        }
    }
    // A stream that ended too early is told apart from one with bad content for the log only; both
    // texts are non-empty and so both mean refusal.
    if (s.status() == QDataStream::ReadPastEnd)
        return QStringLiteral("cut short");
    if (s.status() != QDataStream::Ok)
        return QStringLiteral("corrupt");
    out = r;
    return QString();
}

// Must match strReadRecord() in its handler form field by field. The stream carries no names or
// lengths, so a field added, moved or widened on one side alone misplaces everything after it.
void writeRecord(QDataStream& s, const Record_t& r)
{
    s << r.m_AbsenceStartDate << r.m_AbsenceEndDate << r.m_ChannelCount;
    for (int p = 0; p < cPrograms; ++p) {
        s << r.m_boIsActive[p] << r.m_boIsRandomActive[p] << r.u8ValueType[p];
        for (int b = 0; b < cBlocks; ++b)
            s << r.u8SwitchHour[p][b] << r.u8SwitchMin[p][b] << r.u8ActiveWeekDays[p][b]
              << u8_t(r.enTimeBlockStatus[p][b]) << r.vValue[p][b] << r.boAstroStatus[p][b]
              << u8_t(r.enAstroLockStatus[p][b]) << r.u8AstroLockTimeHour[p][b] << r.u8AstroLockTimeMin[p][b]
              << r.u16AstroRefDay[p][b] << r.bAstroRefDayInSummerTime[p][b];
    }
}

QString strReadHandlerRecord(const QByteArray& data, Record_t& out)
{
    // The version has to be the one readPersistentRecord() writes with, because the encoding of
    // dates and variants depends on it.
    QDataStream s(data);
    s.setVersion(cRecordStreamVersion);
    return strReadRecord(s, out, true);
}

void logRefused(const char* pOperation, const QString& key, const QString& why)
{
    // The three texts go into one arg() call, which replaces them in a single pass: a percent sign
    // with a digit inside the key is not taken for a placeholder.
    LU_LOG(enLogItemModelHandler, enLogModeError,
           QStringLiteral("QLuWochenUhrModel::%1: '%2' record %3; nothing taken over")
               .arg(QLatin1String(pOperation), key, why));
}

// What a stored block value of the program's value type must be.
QLuPersistentBlockReader::enValueKind_t valueKind(u8_t valueType)
{
    typedef QLuPersistentBlockReader R;
    // Types 0 to 7 are grouped as in ValueTypeToDptTyp(): flag, unsigned number, real number. A
    // type moved in one of the two functions must be moved in the other, or a value is checked as
    // one kind and converted to another.
    switch (valueType) {
    case 0:
    case 1:
        return R::enValueFlag;
    case 2:
    case 3:
    case 4:
    case 5:
        return R::enValueUnsigned;
    case 6:
    case 7:
        return R::enValueReal;
    case 8:
        return R::enValueAny;
    default:
        return R::enValueNone;
    }
}

}

// Stores the record as one group with two nested arrays. QSettings counts array entries from 1 in
// the key, so the hour of program 0, block 2 lies under WochenProgramm/1/TimeBlock/3/u8SwitchHour.
// The names must stay those that readPersistentData() asks for.
bool QLuWochenUhrModel::writePersistentData(QSettings& settings, const QString& group, const sPersistentConfigV2_tag& r)
{
    settings.beginGroup(group);
    settings.setValue(QStringLiteral("VERSION"), cPersistentVersion);
    settings.setValue(QStringLiteral("m_AbsenceStartDate"), r.m_AbsenceStartDate);
    settings.setValue(QStringLiteral("m_AbsenceEndDate"), r.m_AbsenceEndDate);
    settings.setValue(QStringLiteral("m_ChannelCount"), int(r.m_ChannelCount));
    settings.beginWriteArray(QStringLiteral("WochenProgramm"), cPrograms);
    for (int p = 0; p < cPrograms; ++p) {
        settings.setArrayIndex(p);
        settings.setValue(QStringLiteral("m_boIsActive"), r.m_boIsActive[p]);
        settings.setValue(QStringLiteral("m_boIsRandomActive"), r.m_boIsRandomActive[p]);
        settings.setValue(QStringLiteral("u8ValueType"), int(r.u8ValueType[p]));
        settings.beginWriteArray(QStringLiteral("TimeBlock"), cBlocks);
        for (int b = 0; b < cBlocks; ++b) {
            settings.setArrayIndex(b);
            settings.setValue(QStringLiteral("u8SwitchHour"), int(r.u8SwitchHour[p][b]));
            settings.setValue(QStringLiteral("u8SwitchMin"), int(r.u8SwitchMin[p][b]));
            settings.setValue(QStringLiteral("u8ActiveWeekDays"), int(r.u8ActiveWeekDays[p][b]));
            settings.setValue(QStringLiteral("enTimeBlockStatus"), int(u8_t(r.enTimeBlockStatus[p][b])));
            settings.setValue(QStringLiteral("vValue"), r.vValue[p][b]);
            settings.setValue(QStringLiteral("boAstroStatus"), r.boAstroStatus[p][b]);
            settings.setValue(QStringLiteral("enAstroLockStatus"), int(u8_t(r.enAstroLockStatus[p][b])));
            settings.setValue(QStringLiteral("u8AstroLockTimeHour"), int(r.u8AstroLockTimeHour[p][b]));
            settings.setValue(QStringLiteral("u8AstroLockTimeMin"), int(r.u8AstroLockTimeMin[p][b]));
            settings.setValue(QStringLiteral("u16AstroRefDay"), int(r.u16AstroRefDay[p][b]));
            settings.setValue(QStringLiteral("bAstroRefDayInSummerTime"), r.bAstroRefDayInSummerTime[p][b]);
        }
        // The ends close the levels in reverse order of their opening. The settings object belongs
        // to the caller, and a level left open would prefix all keys it uses afterwards.
        settings.endArray();
    }
    settings.endArray();
    settings.endGroup();
    return true;
}

// Fills out only when the version fits and the reader found the whole group sound; otherwise out
// is untouched and false is returned. Callers can therefore set up a record with defaults and pass
// it in.
bool QLuWochenUhrModel::readPersistentData(QSettings& settings, const QString& group, sPersistentConfigV2_tag& out)
{
    QLuPersistentBlockReader reader(settings, group, QStringLiteral("QLuWochenUhrModel::readPersistentData"));
    if (!reader.boVersion(cPersistentVersion))
        return false;
    Record_t r;
    reader.readDate("m_AbsenceStartDate", r.m_AbsenceStartDate);
    reader.readDate("m_AbsenceEndDate", r.m_AbsenceEndDate);
    reader.readField("m_ChannelCount", r.m_ChannelCount);
    // Always four programs of four blocks, whatever size the file gives its arrays.
    settings.beginReadArray(QStringLiteral("WochenProgramm"));
    for (int p = 0; p < cPrograms; ++p) {
        settings.setArrayIndex(p);
        reader.readBool("m_boIsActive", r.m_boIsActive[p]);
        reader.readBool("m_boIsRandomActive", r.m_boIsRandomActive[p]);
        // The value type has to be read before the blocks, because it decides what kind each
        // vValue must be: type 2 demands an unsigned number, type 6 a real one.
        reader.readField("u8ValueType", r.u8ValueType[p]);
        settings.beginReadArray(QStringLiteral("TimeBlock"));
        for (int b = 0; b < cBlocks; ++b) {
            settings.setArrayIndex(b);
            u8_t status = 0;
            u8_t lock = 0;
            reader.readField("u8SwitchHour", r.u8SwitchHour[p][b]);
            reader.readField("u8SwitchMin", r.u8SwitchMin[p][b]);
            reader.readField("u8ActiveWeekDays", r.u8ActiveWeekDays[p][b]);
            reader.readField("enTimeBlockStatus", status);
            reader.readValue("vValue", valueKind(r.u8ValueType[p]), r.vValue[p][b]);
            reader.readBool("boAstroStatus", r.boAstroStatus[p][b]);
            reader.readField("enAstroLockStatus", lock);
            reader.readField("u8AstroLockTimeHour", r.u8AstroLockTimeHour[p][b]);
            reader.readField("u8AstroLockTimeMin", r.u8AstroLockTimeMin[p][b]);
            reader.readField("u16AstroRefDay", r.u16AstroRefDay[p][b]);
            reader.readBool("bAstroRefDayInSummerTime", r.bAstroRefDayInSummerTime[p][b]);
            r.enTimeBlockStatus[p][b] = enTimeBlockStatus_t(status);
            r.enAstroLockStatus[p][b] = enAstroLockStatus_t(lock);
        }
        settings.endArray();
    }
    settings.endArray();
    // The reader is asked once, after the last field, so a single verdict covers the entire group
    // and no half-read record gets out.
    if (!reader.boSound())
        return false;
    out = r;
    return true;
}

// Turns the old stream into a group of the present version: read in the old form, add the
// summer-time flags, write. A refused stream is logged and writes nothing. The caller must have
// set the stream's version, since it is used here as it comes.
bool QLuWochenUhrModel::convertOldPersistentData(QDataStream& old, QSettings& settings, const QString& key)
{
    Record_t r;
    const QString why = strReadRecord(old, r, false);
    if (!why.isEmpty()) {
        logRefused("convertOldPersistentData", key, why);
        return false;
    }
    // The missing flag is derived from the reference day: day 100 gives true, day 40 false.
    // Without it nextAstroDateTime() would treat each old reference day as a winter day and add an
    // hour in summer.
    for (int p = 0; p < cPrograms; ++p)
        for (int b = 0; b < cBlocks; ++b)
            r.bAstroRefDayInSummerTime[p][b] =
                r.u16AstroRefDay[p][b] >= cFirstSummerDay && r.u16AstroRefDay[p][b] <= cLastSummerDay;
    return writePersistentData(settings, key, r);
}

// Prepares the record for a new configuration that is to replace the stored one; without
// m_boOverwritePersistentData nothing changes. The reference day of the programs in use becomes
// today, so the configured astro times hold for today's sun and shift from there.
void QLuWochenUhrModel::PrepareWritePersistentSettings()
{
    if (!m_boOverwritePersistentData)
        return;
    Record_t stored;
    // The result is not needed: after a failed read stored is as constructed, and the dates below
    // are taken only if they are valid. The read must come before the new record is written over
    // the group.
    readPersistentData(*pGetPersistentSettings(), strGetPersistentKey(), stored);
    const quint16 today = quint16(QLuTimerHandler::currentDate().dayOfYear());
    QVariant summer;
    const bool boSummer = value(enSysKeySummerTime, summer, cNoSelector, true).toBool();
    // Programs beyond the configured count keep their reference day. The count is used as an index
    // limit here and so must not exceed the four programs of the arrays.
    for (int p = 0; p < m_PersistentConfig.m_ChannelCount; ++p) {
        for (quint8 b = 0; b < cBlocks; ++b) {
            // Day and flag go both into the record, which is what gets stored, and into the live
            // program, which is what plans. Set in one place only, the two would differ until the
            // next restart or update.
            m_PersistentConfig.u16AstroRefDay[p][b] = today;
            m_PersistentConfig.bAstroRefDayInSummerTime[p][b] = boSummer;
            m_Wochenprogramm[p].setAstroRefDay(today, b);
            m_Wochenprogramm[p].setAstroRefDayInSummerTime(boSummer, b);
        }
    }
    // The user's absence period outlives a new configuration.
    if (stored.m_AbsenceStartDate.isValid())
        m_PersistentConfig.m_AbsenceStartDate = stored.m_AbsenceStartDate;
    if (stored.m_AbsenceEndDate.isValid())
        m_PersistentConfig.m_AbsenceEndDate = stored.m_AbsenceEndDate;
}

// Brings the record up to date with the live programs and stores nothing itself;
// writePersistentData() has to follow. Channel count and absence dates are left alone, as they are
// kept in the record and not in a program.
void QLuWochenUhrModel::updatePersistentRecord()
{
    Record_t& r = m_PersistentConfig;
    for (int p = 0; p < cPrograms; ++p) {
        const Wochenprogramm& wp = m_Wochenprogramm[p];
        r.m_boIsActive[p] = wp.m_boIsActive;
        r.m_boIsRandomActive[p] = wp.m_boIsRandomActive;
        r.u8ValueType[p] = wp.u8ValueType;
        for (int b = 0; b < cBlocks; ++b) {
            const sTimeBlock_t& tb = wp.m_TimeBlock[b];
            r.u8SwitchHour[p][b] = tb.u8SwitchHour;
            r.u8SwitchMin[p][b] = tb.u8SwitchMin;
            r.u8ActiveWeekDays[p][b] = tb.u8ActiveWeekDays;
            r.enTimeBlockStatus[p][b] = tb.enTimeBlockStatus;
            r.vValue[p][b] = tb.vValue;
            r.boAstroStatus[p][b] = tb.boAstroStatus;
            r.enAstroLockStatus[p][b] = tb.enAstroLockStatus;
            r.u8AstroLockTimeHour[p][b] = tb.u8AstroLockTimeHour;
            r.u8AstroLockTimeMin[p][b] = tb.u8AstroLockTimeMin;
            r.u16AstroRefDay[p][b] = tb.u16AstroRefDay;
            r.bAstroRefDayInSummerTime[p][b] = tb.bAstroRefDayInSummerTime;
        }
    }
}

bool QLuWochenUhrModel::boPersistentDataCompatible(const QByteArray& data) const
{
    Record_t stored;
    const QString why = strReadHandlerRecord(data, stored);
    if (!why.isEmpty()) {
        logRefused("boPersistentDataCompatible", strGetPersistentKey(), why);
        return false;
    }
    // The value types of all four programs must agree, in use or not, because
    // applyPersistentData() takes over the stored types and would replace the configured ones. The
    // channel count is not compared, since the configured count is kept there anyway.
    for (int p = 0; p < cPrograms; ++p)
        if (stored.u8ValueType[p] != m_Wochenprogramm[p].u8ValueType)
            return false;
    return true;
}

void QLuWochenUhrModel::writePersistentData()
{
    writePersistentData(*pGetPersistentSettings(), strGetPersistentKey(), m_PersistentConfig);
}

// Carries the group from the file to the handler as bytes that boPersistentDataCompatible() and
// applyPersistentData() can decode. On failure data keeps its former content, as it is cleared
// only after a good read.
bool QLuWochenUhrModel::readPersistentRecord(QByteArray& data)
{
    Record_t stored;
    if (!readPersistentData(*pGetPersistentSettings(), strGetPersistentKey(), stored))
        return false;
    data.clear();
    QDataStream s(&data, QIODevice::WriteOnly);
    s.setVersion(cRecordStreamVersion);
    writeRecord(s, stored);
    return true;
}

void QLuWochenUhrModel::applyPersistentData(QByteArray& data)
{
    Record_t stored;
    const QString why = strReadHandlerRecord(data, stored);
    if (!why.isEmpty()) {
        logRefused("applyPersistentData", strGetPersistentKey(), why);
        return;
    }
    // The configuration decides how many programs are in use: one with more starts the added
    // programs, one with fewer stops those the installer removed.
    const u8_t configuredCount = m_PersistentConfig.m_ChannelCount;
    m_PersistentConfig = stored;
    m_PersistentConfig.m_ChannelCount = configuredCount;
    // The setters are used for their range checks, and with boReset false, so that no time is
    // planned from a half-applied block. The new times take effect once the blocks are planned
    // again, as timeChanged() does.
    for (int p = 0; p < cPrograms; ++p) {
        Wochenprogramm& wp = m_Wochenprogramm[p];
        wp.setActive(stored.m_boIsActive[p], false);
        // Random comes before the astro flags of the blocks. Switching it on clears all astro
        // flags, so in reverse order the stored ones would be lost; this way a stored astro block
        // wins and ends the random function.
        wp.setRandomFunctionActive(stored.m_boIsRandomActive[p], false);
        // Must precede the values: setTimeBlockValue() converts each one according to this type.
        wp.u8ValueType = stored.u8ValueType[p];
        for (quint8 b = 0; b < cBlocks; ++b) {
            // The status first: a stored time or weekday mask out of range makes the block
            // inactive, and must stay so.
            wp.setTimeBlockStatus(b, quint8(stored.enTimeBlockStatus[p][b]), false);
            // An unchanged time leaves the block's handled day in place, so applying the same
            // record again does not make a switching that has already run due a second time.
            wp.setSwitchHour(b, stored.u8SwitchHour[p][b], false);
            wp.setSwitchMinute(b, stored.u8SwitchMin[p][b], false);
            wp.setActiveWeekDays(b, stored.u8ActiveWeekDays[p][b], false);
            wp.setTimeBlockValue(b, stored.vValue[p][b]);
            wp.setAstroStatus(b, stored.boAstroStatus[p][b], false);
            wp.setAstroLockStatus(b, quint8(stored.enAstroLockStatus[p][b]), false);
            wp.setAstroLockTimeHour(b, stored.u8AstroLockTimeHour[p][b], false);
            wp.setAstroLockTimeMinute(b, stored.u8AstroLockTimeMin[p][b], false);
            wp.setAstroRefDay(stored.u16AstroRefDay[p][b], b);
            wp.setAstroRefDayInSummerTime(stored.bAstroRefDayInSummerTime[p][b], b);
        }
    }
}
