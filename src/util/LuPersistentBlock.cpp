#include "util/LuPersistentBlock.h"

#include <QSettings>

#include <climits>

#include "util/LuLog.h"

QLuPersistentBlockReader::QLuPersistentBlockReader(QSettings& settings, const QString& group, const QString& owner)
    : m_settings(settings)
    , m_strGroup(group)
    , m_strOwner(owner)
{
    m_settings.beginGroup(group);
}

QLuPersistentBlockReader::~QLuPersistentBlockReader()
{
    m_settings.endGroup();
}

bool QLuPersistentBlockReader::boPresent() const
{
    return !m_settings.childKeys().isEmpty();
}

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

bool QLuPersistentBlockReader::boTake(const char* key, QString& text)
{
    if (!m_boSound)
        return false;
    const QVariant v = m_settings.value(QLatin1String(key));
    if (!v.isValid()) {
        refuse(key, QStringLiteral("missing"));
        return false;
    }
    text = v.toString();
    return true;
}

void QLuPersistentBlockReader::refuse(const char* key, const QString& why)
{
    m_boSound = false;
    LU_LOG(enLogItemModelHandler, enLogModeError,
           QStringLiteral("%1: block '%2' refused: key '%3' %4").arg(m_strOwner, m_strGroup, QLatin1String(key), why));
}

void QLuPersistentBlockReader::readInt(const char* key, int min, int max, int& out)
{
    QString text;
    if (!boTake(key, text))
        return;
    bool boOk = false;
    const qlonglong value = text.toLongLong(&boOk);
    if (!boOk || value < min || value > max) {
        refuse(key, QStringLiteral("holds '%1', not a number of %2 to %3").arg(text).arg(min).arg(max));
        return;
    }
    out = int(value);
}

void QLuPersistentBlockReader::readBool(const char* key, bool& out)
{
    QString text;
    if (!boTake(key, text))
        return;
    const QString lower = text.toLower();
    if (lower == QLatin1String("true") || lower == QLatin1String("1"))
        out = true;
    else if (lower == QLatin1String("false") || lower == QLatin1String("0"))
        out = false;
    else
        refuse(key, QStringLiteral("holds '%1', not a flag").arg(text));
}

void QLuPersistentBlockReader::readText(const char* key, QString& out)
{
    QString text;
    if (boTake(key, text))
        out = text;
}
