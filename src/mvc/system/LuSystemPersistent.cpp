#include "mvc/system/LuSystemModel.h"

#include <QDataStream>
#include <QSettings>

#include "util/LuLog.h"
#include "util/LuSettings.h"

namespace {
const int cPersistentVersion = 1;
}

QString QLuSystemModel::strGetPersistentKey() const
{
    return QStringLiteral("SystemSettings");
}

bool QLuSystemModel::readPersistentData(QSettings& settings, const QString& group, sPersistentConfig_tag& block)
{
    settings.beginGroup(group);
    const int version = settings.value(QStringLiteral("VERSION"), -1).toInt();
    if (version != cPersistentVersion) {
        if (version != -1)
            LU_LOG(enLogItemModelHandler, enLogModeError,
                   QStringLiteral("QLuSystemModel::readPersistentData: unknown version %1").arg(version));
        settings.endGroup();
        return false;
    }
    block.i32ScreenSaverDelay = settings.value(QStringLiteral("i32ScreenSaverDelay")).toInt();
    block.i32StandbyDelay = settings.value(QStringLiteral("i32StandbyDelay")).toInt();
    block.enScreenSaverMode = enScreenSaverMode_t(settings.value(QStringLiteral("enScreenSaverMode")).toInt());
    block.boAnalogClockWithSeconds = settings.value(QStringLiteral("boAnalogClockWithSeconds")).toBool();
    block.i32ScreenSaverSlideTime = settings.value(QStringLiteral("i32ScreenSaverSlideTime")).toInt();
    block.strPicturePath = settings.value(QStringLiteral("strPicturePath")).toString();
    block.u8BacklightValueDay = u8_t(settings.value(QStringLiteral("u8BacklightValueDay")).toUInt());
    block.u8BacklightValueNight = u8_t(settings.value(QStringLiteral("u8BacklightValueNight")).toUInt());
    block.boSoundOn = settings.value(QStringLiteral("boSoundOn")).toBool();
    block.u8DateFormatIdx = u8_t(settings.value(QStringLiteral("u8DateFormatIdx")).toUInt());
    block.u8TimeFormatIdx = u8_t(settings.value(QStringLiteral("u8TimeFormatIdx")).toUInt());
    block.boSummerTime = settings.value(QStringLiteral("boSummerTime")).toBool();
    settings.endGroup();
    return true;
}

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

bool QLuSystemModel::readOldPersistentData(QDataStream& stream, sPersistentConfig_tag& block)
{
    sPersistentConfig_tag read{};
    qint32 mode = 0;
    qint8 day = 0, night = 0, dateIdx = 0, timeIdx = 0;
    stream >> read.i32ScreenSaverDelay >> read.i32StandbyDelay >> mode >> read.boAnalogClockWithSeconds
        >> read.i32ScreenSaverSlideTime >> read.strPicturePath >> day >> night >> read.boSoundOn >> dateIdx >> timeIdx
        >> read.boSummerTime;
    if (stream.status() != QDataStream::Ok)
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

bool QLuSystemModel::convertV0Data(QDataStream& stream, const QString& key, QSettings* pPersistent)
{
    sPersistentConfig_tag block{};
    if (!pPersistent || !readOldPersistentData(stream, block))
        return false;
    return writePersistentData(*pPersistent, key, block);
}

void QLuSystemModel::writePersistentData()
{
    writePersistentData(*pGetPersistentSettings(), strGetPersistentKey(), m_sPersistentConfig);
}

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
    block.u8TimeFormatIdx = m_sPersistentConfig.u8TimeFormatIdx;
    m_sPersistentConfig = block;
    applyDateFormatIdx(block.u8DateFormatIdx);
    applyTimeFormatIdx(timeIdx);
}
