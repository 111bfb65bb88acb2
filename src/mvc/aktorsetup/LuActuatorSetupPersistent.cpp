// The actuator setup's block in the persistent-data file: the configuration of its six
// entries, which decides whether the block still fits, and the user's value of each.
#include <QDataStream>
#include <QIODevice>
#include <QSettings>

#include "mvc/aktorsetup/LuActuatorSetupMVC.h"
#include "mvc/handler/LuPersistentStore.h"
#include "util/LuSettings.h"

namespace {
typedef QLuActuatorSetupModel::sPersistentConfig_tag Record_t;

const int cPersistentVersion = 1;
const char s_pszReader[] = "QLuActuatorSetupModel";
// The record travels between reading, checking and taking over in this stream format.
const QDataStream::Version cStreamVersion = QDataStream::Qt_6_0;

void writeRecord(QByteArray& data, const Record_t& r)
{
    data.clear();
    QDataStream s(&data, QIODevice::WriteOnly);
    s.setVersion(cStreamVersion);
    s << r.count;
    for (int i = 0; i < QLuActuatorSetupModel::cEntryCount; ++i)
        s << r.types[i] << r.minObj[i] << r.maxObj[i] << r.values[i];
}

bool boReadRecord(const QByteArray& data, Record_t& out)
{
    QDataStream s(data);
    s.setVersion(cStreamVersion);
    Record_t r;
    s >> r.count;
    for (int i = 0; i < QLuActuatorSetupModel::cEntryCount; ++i)
        s >> r.types[i] >> r.minObj[i] >> r.maxObj[i] >> r.values[i];
    if (s.status() != QDataStream::Ok)
        return false;
    out = r;
    return true;
}

// A stored value that the entry's type cannot carry is read as none, with a record.
QVariant storedValue(const QSettings& settings, const char* key, u8_t type)
{
    const QVariant raw = settings.value(QLatin1String(key));
    const QVariant typed = QLuActuatorSetupModel::typedValue(type, raw);
    if (raw.isValid() && !typed.isValid())
        logStoredValue(settings, key, raw, QStringLiteral("no value"), s_pszReader);
    return typed;
}

bool boSameTyped(u8_t type, const QVariant& a, const QVariant& b)
{
    return QLuActuatorSetupModel::typedValue(type, a) == QLuActuatorSetupModel::typedValue(type, b);
}
} // namespace

QVariant QLuActuatorSetupModel::typedValue(u8_t type, const QVariant& value)
{
    if (!value.isValid())
        return QVariant();
    bool boOk = false;
    switch (type) {
    case eDPT_u8_t:
    case eDPT_u16_t:
    case eDPT_u32_t: {
        const uint u = value.toString().toUInt(&boOk);
        return boOk ? QVariant(u) : QVariant();
    }
    case eDPT_i8_t:
    case eDPT_i16_t:
    case eDPT_i32_t: {
        const int i = value.toString().toInt(&boOk);
        return boOk ? QVariant(i) : QVariant();
    }
    case eDPT_KNX_Float:
    case eDPT_Float: {
        const double d = value.toString().toDouble(&boOk);
        return boOk ? QVariant(d) : QVariant();
    }
    default:
        // An entry without a value object: its limits only take part in the comparison.
        return value.toString();
    }
}

bool QLuActuatorSetupModel::writePersistentConfig(QSettings& settings, const QString& group, const Record_t& record)
{
    settings.beginGroup(group);
    settings.setValue(QStringLiteral("VERSION"), cPersistentVersion);
    settings.setValue(QStringLiteral("count"), uint(record.count));
    settings.beginWriteArray(QStringLiteral("entries"), cEntryCount);
    for (int i = 0; i < cEntryCount; ++i) {
        const u8_t type = record.types[i];
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("type"), uint(type));
        settings.setValue(QStringLiteral("min"), typedValue(type, record.minObj[i]));
        settings.setValue(QStringLiteral("max"), typedValue(type, record.maxObj[i]));
        settings.setValue(QStringLiteral("value"), typedValue(type, record.values[i]));
    }
    settings.endArray();
    settings.endGroup();
    return true;
}

// A block of older programs holds only "VERSION": its count reads as 0, which no
// configuration has, so it never fits and is written anew.
bool QLuActuatorSetupModel::readPersistentData(QSettings& settings, const QString& group, Record_t& record)
{
    settings.beginGroup(group);
    bool boRead = false;
    if (boStoredVersionIs(settings, cPersistentVersion, s_pszReader)) {
        Record_t r;
        r.count = u8_t(uReadStoredNumber(settings, "count", cEntryCount, 0, s_pszReader));
        // Always six, whatever size the array records.
        settings.beginReadArray(QStringLiteral("entries"));
        for (int i = 0; i < cEntryCount; ++i) {
            settings.setArrayIndex(i);
            // A type beyond a byte is no type any entry has.
            r.types[i] = u8_t(uReadStoredNumber(settings, "type", 0xFF, 0xFF, s_pszReader));
            r.minObj[i] = storedValue(settings, "min", r.types[i]);
            r.maxObj[i] = storedValue(settings, "max", r.types[i]);
            r.values[i] = storedValue(settings, "value", r.types[i]);
        }
        settings.endArray();
        record = r;
        boRead = true;
    }
    settings.endGroup();
    return boRead;
}

bool QLuActuatorSetupModel::boPersistentConfigured() const
{
    return m_boConfigured;
}

QString QLuActuatorSetupModel::strGetPersistentKey() const
{
    return QStringLiteral("%1_%2_%3_%4")
        .arg(u16GetChannel())
        .arg(QLatin1String(s_pszReader))
        .arg(m_guiId)
        .arg(m_parentGuiId);
}

// Every entry counts, in use or not: a changed configuration of any of them makes the
// user's values meaningless.
bool QLuActuatorSetupModel::boPersistentDataCompatible(const QByteArray& data) const
{
    Record_t stored;
    if (!boReadRecord(data, stored) || stored.count != m_PersistentConfig.count)
        return false;
    for (int i = 0; i < cEntryCount; ++i) {
        const u8_t type = m_PersistentConfig.types[i];
        if (stored.types[i] != type || !boSameTyped(type, stored.minObj[i], m_PersistentConfig.minObj[i])
            || !boSameTyped(type, stored.maxObj[i], m_PersistentConfig.maxObj[i]))
            return false;
    }
    return true;
}

void QLuActuatorSetupModel::writePersistentData()
{
    writePersistentConfig(*pGetPersistentSettings(), strGetPersistentKey(), m_PersistentConfig);
}

bool QLuActuatorSetupModel::readPersistentRecord(QByteArray& data)
{
    Record_t stored;
    if (!readPersistentData(*pGetPersistentSettings(), strGetPersistentKey(), stored))
        return false;
    writeRecord(data, stored);
    return true;
}

// Set and published, not sent: the value senders show the values, the bus keeps its own.
void QLuActuatorSetupModel::applyPersistentData(QByteArray& data)
{
    Record_t stored;
    if (!boReadRecord(data, stored))
        return;
    m_PersistentConfig = stored;
    for (int i = 0; i < m_PersistentConfig.count; ++i) {
        const QVariant value = m_PersistentConfig.values[i];
        if (value.isValid() && ExistsDataPoint(eDptIndex_t(2 * i + 2), false))
            SetDataPoint(eDptIndex_t(2 * i + 2), value, true);
    }
}
