// The actuator setup's block in the persistent-data file: the configuration of its six
// entries, which decides whether the block still fits, and the user's value of each.
#include <QDataStream>
#include <QIODevice>
#include <QSettings>

#include "mvc/aktorsetup/LuActuatorSetupMVC.h"
#include "util/LuPersistentBlock.h"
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

// What a stored value of the entry's type must be, as typedValue reads it.
QLuPersistentBlockReader::enValueKind_t valueKind(u8_t type)
{
    typedef QLuPersistentBlockReader R;
    switch (type) {
    case eDPT_u8_t:
    case eDPT_u16_t:
    case eDPT_u32_t:
        return R::enValueUnsigned;
    case eDPT_i8_t:
    case eDPT_i16_t:
    case eDPT_i32_t:
        return R::enValueSigned;
    case eDPT_KNX_Float:
    case eDPT_Float:
        return R::enValueReal;
    default:
        // An entry without a value object: its limits only take part in the comparison.
        return R::enValueText;
    }
}

bool boSameTyped(u8_t type, const QVariant& a, const QVariant& b)
{
    return QLuActuatorSetupModel::typedValue(type, a) == QLuActuatorSetupModel::typedValue(type, b);
}
} // namespace

QVariant QLuActuatorSetupModel::typedValue(u8_t type, const QVariant& value)
{
    QVariant typed;
    return QLuPersistentBlockReader::boToKind(valueKind(type), value, typed) ? typed : QVariant();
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

bool QLuActuatorSetupModel::readPersistentData(QSettings& settings, const QString& group, Record_t& record)
{
    QLuPersistentBlockReader reader(settings, group, QStringLiteral("QLuActuatorSetupModel::readPersistentData"));
    if (!reader.boVersion(cPersistentVersion))
        return false;
    Record_t r;
    // A block of older programs holds only "VERSION": its count stays 0, which no
    // configuration has, so it never fits and is written anew.
    if (reader.boVersionOnly()) {
        record = r;
        return true;
    }
    int count = 0;
    reader.readInt("count", 0, cEntryCount, count);
    r.count = u8_t(count);
    // Always six, whatever size the array records.
    settings.beginReadArray(QStringLiteral("entries"));
    for (int i = 0; i < cEntryCount; ++i) {
        settings.setArrayIndex(i);
        reader.readField("type", r.types[i]);
        const QLuPersistentBlockReader::enValueKind_t kind = valueKind(r.types[i]);
        reader.readValue("min", kind, r.minObj[i]);
        reader.readValue("max", kind, r.maxObj[i]);
        reader.readValue("value", kind, r.values[i]);
    }
    settings.endArray();
    if (!reader.boSound())
        return false;
    record = r;
    return true;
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
