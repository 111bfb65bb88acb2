/*
 * Carries the system settings block between a versioned QSettings group, a packed QDataStream
 * record and m_sPersistentConfig. Both readers check ranges and fill a local copy first, so a
 * refused block leaves the caller's data as it was. readPersistentRecord turns the stored group
 * into a record and applyPersistentData takes such a record into the model, while convertV0Data
 * goes from a record to a group. Two flags note whether a block has been seen and whether it came
 * from storage.
 */
#include "mvc/system/LuSystemModel.h"

#include <QDataStream>
#include <QSettings>

#include <climits>

#include "util/LuLog.h"
#include "util/LuPersistentBlock.h"
#include "util/LuSettings.h"

namespace {
// Written as VERSION with each block; readPersistentData gives up before reading a value when the
// check on it fails.
const int cPersistentVersion = 1;
// A delay of 0 means never; a slide of 0 ms would never show a picture for long.
const int cMinSlideMs = 1;
const int cMaxBrightnessPercent = 100;
}

QString QLuSystemModel::strGetPersistentKey() const
{
    return QStringLiteral("SystemSettings");
}

bool QLuSystemModel::readPersistentData(QSettings& settings, const QString& group, sPersistentConfig_tag& block)
{
    QLuPersistentBlockReader reader(settings, group, QStringLiteral("QLuSystemModel::readPersistentData"));
    if (!reader.boVersion(cPersistentVersion))
        return false;
    sPersistentConfig_tag read{};
    // Enum and byte fields go through int, so the range is tested before narrowing. A stored day
    // brightness of 300 is measured against 100 instead of first becoming 44 in a byte.
    int mode = 0, day = 0, night = 0, dateIdx = 0, timeIdx = 0;
    reader.readInt("i32ScreenSaverDelay", 0, INT_MAX, read.i32ScreenSaverDelay);
    reader.readInt("i32StandbyDelay", 0, INT_MAX, read.i32StandbyDelay);
    reader.readInt("enScreenSaverMode", enScreenSaverModeNone, enScreenSaverModeDigitalClock, mode);
    reader.readBool("boAnalogClockWithSeconds", read.boAnalogClockWithSeconds);
    reader.readInt("i32ScreenSaverSlideTime", cMinSlideMs, INT_MAX, read.i32ScreenSaverSlideTime);
    reader.readText("strPicturePath", read.strPicturePath);
    reader.readInt("u8BacklightValueDay", 0, cMaxBrightnessPercent, day);
    reader.readInt("u8BacklightValueNight", 0, cMaxBrightnessPercent, night);
    reader.readBool("boSoundOn", read.boSoundOn);
    reader.readInt("u8DateFormatIdx", 0, UCHAR_MAX, dateIdx);
    reader.readInt("u8TimeFormatIdx", 0, UCHAR_MAX, timeIdx);
    reader.readBool("boSummerTime", read.boSummerTime);
    // The reads above are not tested singly; this one query decides on them all.
    if (!reader.boSound())
        return false;
    read.enScreenSaverMode = enScreenSaverMode_t(mode);
    read.u8BacklightValueDay = u8_t(day);
    read.u8BacklightValueNight = u8_t(night);
    read.u8DateFormatIdx = u8_t(dateIdx);
    read.u8TimeFormatIdx = u8_t(timeIdx);
    block = read;
    return true;
}

// Key names must stay exactly those readPersistentData asks for; enum and byte fields are stored
// as int.
bool QLuSystemModel::writePersistentData(QSettings& settings, const QString& group, const sPersistentConfig_tag& block)
{
    settings.beginGroup(group);
    settings.setValue(QStringLiteral("VERSION"), cPersistentVersion);
    settings.setValue(QStringLiteral("i32ScreenSaverDelay"), int(block.i32ScreenSaverDelay));
    settings.setValue(QStringLiteral("i32StandbyDelay"), int(block.i32StandbyDelay));
    settings.setValue(QStringLiteral("enScreenSaverMode"), int(block.enScreenSaverMode));
    settings.setValue(QStringLiteral("boAnalogClockWithSeconds"), block.boAnalogClockWithSeconds);
    settings.setValue(QStringLiteral("i32ScreenSaverSlideTime"), int(block.i32ScreenSaverSlideTime));
    settings.setValue(QStringLiteral("strPicturePath"), block.strPicturePath);
    settings.setValue(QStringLiteral("u8BacklightValueDay"), int(block.u8BacklightValueDay));
    settings.setValue(QStringLiteral("u8BacklightValueNight"), int(block.u8BacklightValueNight));
    settings.setValue(QStringLiteral("boSoundOn"), block.boSoundOn);
    settings.setValue(QStringLiteral("u8DateFormatIdx"), int(block.u8DateFormatIdx));
    settings.setValue(QStringLiteral("u8TimeFormatIdx"), int(block.u8TimeFormatIdx));
    settings.setValue(QStringLiteral("boSummerTime"), block.boSummerTime);
    settings.endGroup();
    return true;
}

// Unpacks the fields in the order writeStreamPersistentData packs them. The record holds no field
// names, so a change on one side only shifts all that follows.
bool QLuSystemModel::readOldPersistentData(QDataStream& stream, sPersistentConfig_tag& block)
{
    sPersistentConfig_tag read{};
    qint32 mode = 0;
    // Signed bytes: a brightness of 200 arrives as -56 and is refused. A format index of 200 also
    // arrives as -56, but the cast to u8_t below restores 200.
    qint8 day = 0, night = 0, dateIdx = 0, timeIdx = 0;
    stream >> read.i32ScreenSaverDelay >> read.i32StandbyDelay >> mode >> read.boAnalogClockWithSeconds
        >> read.i32ScreenSaverSlideTime >> read.strPicturePath >> day >> night >> read.boSoundOn >> dateIdx >> timeIdx
        >> read.boSummerTime;
    // A record cut short sets the status. Without this test a missing boSummerTime would pass as
    // false.
    if (stream.status() != QDataStream::Ok)
        return false;
    // The same bounds as for a block of the current file.
    if (read.i32ScreenSaverDelay < 0 || read.i32StandbyDelay < 0 || mode < enScreenSaverModeNone
        || mode > enScreenSaverModeDigitalClock || read.i32ScreenSaverSlideTime < cMinSlideMs || day < 0
        || day > cMaxBrightnessPercent || night < 0 || night > cMaxBrightnessPercent)
        return false;
    read.enScreenSaverMode = enScreenSaverMode_t(mode);
    read.u8BacklightValueDay = u8_t(day);
    read.u8BacklightValueNight = u8_t(night);
    read.u8DateFormatIdx = u8_t(dateIdx);
    read.u8TimeFormatIdx = u8_t(timeIdx);
    block = read;
    return true;
}

void QLuSystemModel::writeStreamPersistentData(QDataStream& stream, const sPersistentConfig_tag& block)
{
    stream << block.i32ScreenSaverDelay << block.i32StandbyDelay << qint32(block.enScreenSaverMode)
           << block.boAnalogClockWithSeconds << block.i32ScreenSaverSlideTime << block.strPicturePath
           << qint8(block.u8BacklightValueDay) << qint8(block.u8BacklightValueNight) << block.boSoundOn
           << qint8(block.u8DateFormatIdx) << qint8(block.u8TimeFormatIdx) << block.boSummerTime;
}

// Writes nothing if pPersistent is null or the record is refused.
bool QLuSystemModel::convertV0Data(QDataStream& stream, const QString& key, QSettings* pPersistent)
{
    sPersistentConfig_tag block{};
    if (!pPersistent || !readOldPersistentData(stream, block))
        return false;
    return writePersistentData(*pPersistent, key, block);
}

void QLuSystemModel::writePersistentData()
{
    m_boPersistentBlockSeen = true;
    writePersistentData(*pGetPersistentSettings(), strGetPersistentKey(), m_sPersistentConfig);
}

// Produces the form applyPersistentData expects, without touching the model's settings. On failure
// data keeps its old content.
bool QLuSystemModel::readPersistentRecord(QByteArray& data)
{
    sPersistentConfig_tag block{};
    if (!readPersistentData(*pGetPersistentSettings(), strGetPersistentKey(), block))
        return false;
    data.clear();
    QDataStream stream(&data, QIODevice::WriteOnly);
    writeStreamPersistentData(stream, block);
    return true;
}

void QLuSystemModel::applyPersistentData(QByteArray& data)
{
    QDataStream stream(data);
    sPersistentConfig_tag block{};
    if (!readOldPersistentData(stream, block))
        return;
    // A time format index outside the list keeps the one in force, as setting the key does.
    const u8_t timeIdx = block.u8TimeFormatIdx;
    // The block goes in with the old time index; applyTimeFormatIdx gets the stored one
    // afterwards.
    block.u8TimeFormatIdx = m_sPersistentConfig.u8TimeFormatIdx;
    m_sPersistentConfig = block;
    // A later read finds the block this model wrote itself.
    m_boStoredBlockApplied = m_boStoredBlockApplied || !m_boPersistentBlockSeen;
    // Must follow the assignment above, which needs the old value. The first block applied sets
    // m_boStoredBlockApplied for good, unless writePersistentData() ran earlier.
    m_boPersistentBlockSeen = true;
    applyDateFormatIdx(block.u8DateFormatIdx);
    applyTimeFormatIdx(timeIdx);
}
