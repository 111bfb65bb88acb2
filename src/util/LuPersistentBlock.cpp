/*
 * Reads one group of a QSettings store as a block that is either sound or refused. The constructor
 * enters the group and the destructor leaves it; in between, the read functions fetch a key
 * through boTake, check its value and write the caller's variable if it passes. The first failure
 * clears m_boSound and logs the reason; later reads then do nothing, while variables filled
 * earlier keep their new values.
 */
#include "util/LuPersistentBlock.h"

#include <QDate>
#include <QSettings>
#include <QTime>
#include <QVariant>

#include <climits>

#include "util/LuLog.h"

QLuPersistentBlockReader::QLuPersistentBlockReader(QSettings& settings, const QString& group, const QString& owner)
    : m_settings(settings)
    , m_strGroup(group)
    , m_strOwner(owner)
{
    m_settings.beginGroup(group);
    m_strGroupPath = m_settings.group();
}

QLuPersistentBlockReader::~QLuPersistentBlockReader()
{
    // Groups entered since the constructor must be left by now, or this would close the wrong one.
    m_settings.endGroup();
}

bool QLuPersistentBlockReader::boPresent() const
{
    return !m_settings.childKeys().isEmpty() || !m_settings.childGroups().isEmpty();
}

bool QLuPersistentBlockReader::boVersionOnly() const
{
    return m_settings.childGroups().isEmpty() && m_settings.childKeys() == QStringList{QStringLiteral("VERSION")};
}

// An absent block gives false without a log line, an unreadable version refuses the block, and a
// different version is logged but leaves m_boSound as it is.
bool QLuPersistentBlockReader::boVersion(int expected)
{
    if (!boPresent())
        return false;
    int version = -1;
    readInt("VERSION", INT_MIN, INT_MAX, version);
    if (!m_boSound)
        return false;
    if (version != expected) {
        LU_LOG(enLogItemModelHandler, enLogModeError,
               QStringLiteral("%1: unknown version %2").arg(m_strOwner).arg(version));
        return false;
    }
    return true;
}

bool QLuPersistentBlockReader::boTake(const char* key, QVariant& value)
{
    if (!m_boSound)
        return false;
    // A value stored as none is there all the same.
    if (!m_settings.contains(QLatin1String(key))) {
        refuse(key, QStringLiteral("missing"));
        return false;
    }
    value = m_settings.value(QLatin1String(key));
    return true;
}

QString QLuPersistentBlockReader::strKeyPath(const char* key) const
{
    // Skips the block's path and the slash after it: with block "A/B" and current group "A/B/2"
    // the rest is "2", giving "2/KEY". At the block's own level the rest is empty.
    const QString inner = m_settings.group().mid(m_strGroupPath.size() + 1);
    return inner.isEmpty() ? QLatin1String(key) : inner + QLatin1Char('/') + QLatin1String(key);
}

void QLuPersistentBlockReader::refuse(const char* key, const QString& why)
{
    m_boSound = false;
    LU_LOG(enLogItemModelHandler, enLogModeError,
           QStringLiteral("%1: block '%2' refused: key '%3' %4").arg(m_strOwner, m_strGroup, strKeyPath(key), why));
}

// Parses in 64 bits, so that 3000000000 is read in full and then fails the range test. On failure
// out keeps its value.
bool QLuPersistentBlockReader::boParseInt(const QString& text, int min, int max, int& out, QString& why)
{
    bool boOk = false;
    const qlonglong value = text.toLongLong(&boOk);
    if (!boOk || value < min || value > max) {
        why = QStringLiteral("holds '%1', not a number of %2 to %3").arg(text).arg(min).arg(max);
        return false;
    }
    out = int(value);
    return true;
}

void QLuPersistentBlockReader::readInt(const char* key, int min, int max, int& out)
{
    QVariant v;
    QString why;
    if (boTake(key, v) && !boParseInt(v.toString(), min, max, out, why))
        refuse(key, why);
}

// The caller puts the default into out beforehand. A missing key keeps it silently, a bad value
// keeps it with a log line, and neither refuses the block.
void QLuPersistentBlockReader::readIntOrDefault(const char* key, int min, int max, int& out)
{
    const QVariant v = m_settings.value(QLatin1String(key));
    QString why;
    if (!m_boSound || !v.isValid() || boParseInt(v.toString(), min, max, out, why))
        return;
    LU_LOG(enLogItemModelHandler, enLogModeError,
           QStringLiteral("%1: block '%2': key '%3' %4; its default kept")
               .arg(m_strOwner, m_strGroup, strKeyPath(key), why));
}

void QLuPersistentBlockReader::readBool(const char* key, bool& out)
{
    QVariant v;
    QVariant flag;
    if (!boTake(key, v))
        return;
    // boToKind lets a value of none pass, so isValid() is asked first; otherwise none would be
    // read as false.
    if (v.isValid() && boToKind(enValueFlag, v, flag))
        out = flag.toBool();
    else
        refuse(key, QStringLiteral("holds '%1', not a flag").arg(v.toString()));
}

void QLuPersistentBlockReader::readText(const char* key, QString& out)
{
    QVariant v;
    if (boTake(key, v))
        out = v.toString();
}

void QLuPersistentBlockReader::readTime(const char* key, QTime& out)
{
    QVariant v;
    if (!boTake(key, v))
        return;
    const QTime time = v.toTime();
    // A stored QTime is taken even when invalid; a text has to parse.
    if (v.typeId() == QMetaType::QTime || time.isValid())
        out = time;
    else
        refuse(key, QStringLiteral("holds '%1', not a time").arg(v.toString()));
}

void QLuPersistentBlockReader::readDate(const char* key, QDate& out)
{
    QVariant v;
    if (!boTake(key, v))
        return;
    const QDate date = v.toDate();
    if (v.typeId() == QMetaType::QDate || date.isValid())
        out = date;
    else
        refuse(key, QStringLiteral("holds '%1', not a date").arg(v.toString()));
}

// Judges most kinds by the value's text, so a number and its text form are treated alike. out may
// be written on failure too and counts only when the result is true.
bool QLuPersistentBlockReader::boToKind(enValueKind_t kind, const QVariant& value, QVariant& out)
{
    if (!value.isValid()) {
        out = QVariant();
        return true;
    }
    const QString text = value.toString();
    bool boOk = true;
    switch (kind) {
    case enValueFlag: {
        const QString lower = text.toLower();
        boOk = lower == QLatin1String("true") || lower == QLatin1String("1") || lower == QLatin1String("false")
            || lower == QLatin1String("0");
        out = lower == QLatin1String("true") || lower == QLatin1String("1");
        break;
    }
    case enValueUnsigned: {
        // Read signed and wide, so that -1 and 4294967296 are refused instead of wrapping round.
        const qlonglong n = text.toLongLong(&boOk);
        boOk = boOk && n >= 0 && n <= qlonglong(UINT_MAX);
        out = uint(n);
        break;
    }
    case enValueSigned: {
        const qlonglong n = text.toLongLong(&boOk);
        boOk = boOk && n >= INT_MIN && n <= INT_MAX;
        out = int(n);
        break;
    }
    case enValueReal:
        out = text.toDouble(&boOk);
        break;
    case enValueText:
        out = text;
        break;
    case enValueAny:
        out = value;
        break;
    case enValueNone:
        out = QVariant();
        break;
    }
    return boOk;
}

void QLuPersistentBlockReader::readValue(const char* key, enValueKind_t kind, QVariant& out)
{
    QVariant v;
    QVariant typed;
    if (!boTake(key, v))
        return;
    // typed stands between, so that a failed conversion leaves out untouched.
    if (boToKind(kind, v, typed))
        out = typed;
    else
        refuse(key, QStringLiteral("holds '%1', not a value of its type").arg(v.toString()));
}
