#include "util/LuSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRect>
#include <QSet>
#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/LuLog.h"

namespace {
QMutex s_mutex;
QString s_strDir;
QSettings* s_pSettings = nullptr;
bool s_boIniSaveFailureLogged = false;
QString s_strPersistentFolder;
QString s_strPersistentFileName;
QSettings* s_pPersistent = nullptr;
// The files kept as their backup since their last check.
QSet<QString> s_keptFiles;

QString strDefaultPersistentFileName()
{
    return QCoreApplication::applicationName() + QStringLiteral("PersistentData.ini");
}

QString iniPathLocked()
{
    return (s_strDir.isEmpty() ? QStringLiteral("/tmp") : s_strDir) + QStringLiteral("/Tavero.ini");
}

// A save that fails leaves the file as it was and the object's status at an access error for
// good: the first one is told, with the file, the later ones would tell nothing new.
void reportFailedIniSave(const QSettings& settings)
{
    if (settings.status() != QSettings::AccessError)
        return;
    {
        QMutexLocker lock(&s_mutex);
        if (s_boIniSaveFailureLogged)
            return;
        s_boIniSaveFailureLogged = true;
    }
    LU_LOG(enLogItemConfig, enLogModeError,
           QStringLiteral("ERROR: settings not saved to '%1' (access error)").arg(settings.fileName()));
}

// The settings object saves by itself too, from the event loop, after keys were written.
class QLuIniSettings : public QSettings
{
public:
    using QSettings::QSettings;

protected:
    bool event(QEvent* pEvent) override
    {
        const bool boDone = QSettings::event(pEvent);
        if (pEvent->type() == QEvent::UpdateRequest)
            reportFailedIniSave(*this);
        return boDone;
    }
};

// The lock file of a settings object, or the temporary file its save goes through: the
// file's name, a dot and six random letters and digits. A name of six lower-case letters
// ("backup") is a person's, not a writer's.
bool boIsWriterLeftover(const QString& name, const QString& fileName)
{
    if (name == fileName + QStringLiteral(".lock"))
        return true;
    if (name.size() != fileName.size() + 7 || !name.startsWith(fileName + QLatin1Char('.')))
        return false;
    bool boAllLower = true;
    for (const QChar c : name.mid(fileName.size() + 1)) {
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
        boAllLower = boAllLower && c.isLower();
    }
    return !boAllLower;
}

void removeWriterLeftovers(const QString& path, QList<sSettingsFileRecord_t>& records)
{
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    // Without a name filter: a filter is a regular expression, compiled at every start.
    const QStringList names = info.dir().entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        if (!boIsWriterLeftover(name, fileName))
            continue;
        const QString leftover = info.dir().filePath(name);
        if (QFile::remove(leftover))
            records.append(
                {false, QStringLiteral("WARNING: removed '%1', left behind by a writer that was ended").arg(leftover)});
        else
            records.append(
                {true,
                 QStringLiteral("ERROR: cannot remove '%1', left behind by a writer that was ended").arg(leftover)});
    }
}

// Why a settings object would misread the line (without its line end); empty when it reads
// it as written. A quote left open or a backslash at the end joins the lines below to it.
QString strLineFault(QByteArrayView line)
{
    const QByteArrayView text = line.trimmed();
    if (text.isEmpty() || text.startsWith(';'))
        return QString();
    for (const char c : line)
        if (uchar(c) < 0x20 && c != '\t')
            return QStringLiteral("control character");
    if (!line.isValidUtf8())
        return QStringLiteral("not UTF-8");
    if (text.startsWith('['))
        return text.endsWith(']') ? QString() : QStringLiteral("group header without ']'");
    bool boQuoted = false;
    bool boEquals = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '\\') {
            if (++i >= line.size())
                return QStringLiteral("continued on the next line");
        } else if (c == '"') {
            boQuoted = !boQuoted;
        } else if (c == '=') {
            boEquals = true;
        }
    }
    if (boQuoted)
        return QStringLiteral("quote left open");
    return boEquals ? QString() : QStringLiteral("no '='");
}

// An installer's comment: the settings object knows only ';' for one. It would take a "#" line
// with '=' for a key, and any other for a fault that hides every later failed save behind it.
bool boIsHashComment(QByteArrayView line)
{
    return line.trimmed().startsWith('#');
}

QString strErrno()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Writes the text to a new file beside path (named in temp), with the file's permissions; why
// not, empty once the new file is whole: every write, the sync to the medium and the close are
// checked (a save file's commit would rename a file whose last write failed). A new file that
// is not whole is removed.
QString strWriteBeside(const QString& path, const QByteArray& text, QByteArray& temp)
{
    const QByteArray name = QFile::encodeName(path);
    temp = name + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return strErrno();
    QString reason;
    struct stat info;
    if (::stat(name.constData(), &info) == 0 && ::fchmod(fd, info.st_mode & 07777) != 0)
        reason = strErrno();
    for (qsizetype done = 0; reason.isEmpty() && done < text.size();) {
        const ssize_t written = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (written > 0)
            done += written;
        else if (written == 0 || errno != EINTR)
            reason = written == 0 ? QStringLiteral("nothing written") : strErrno();
    }
    if (reason.isEmpty() && ::fsync(fd) != 0)
        reason = strErrno();
    if (::close(fd) != 0 && reason.isEmpty())
        reason = strErrno();
    if (!reason.isEmpty())
        ::unlink(temp.constData());
    return reason;
}

// Puts the text in the file's place, the file as it was found kept as its backup first when
// boKeepBackup. The text is written whole beside the file before anything else happens, and
// renamed over it last: on a full file system the file, and an older backup, stay as they were.
void replaceFile(const QString& path, const QByteArray& text, bool boKeepBackup, QList<sSettingsFileRecord_t>& records)
{
    const auto failed = [&](const QString& reason) {
        records.append(
            {true,
             QStringLiteral("ERROR: '%1' cannot be repaired, its sound lines cannot be written (%2): left as it "
                            "is")
                 .arg(path, reason)});
    };
    QByteArray temp;
    if (const QString reason = strWriteBeside(path, text, temp); !reason.isEmpty()) {
        failed(reason);
        return;
    }
    const QString backup = strBrokenBackupPath(path);
    if (boKeepBackup) {
        QFile::remove(backup);
        if (!QFile::copy(path, backup)) {
            ::unlink(temp.constData());
            records.append(
                {true, QStringLiteral("ERROR: '%1' cannot be kept as '%2': left as it is").arg(path, backup)});
            return;
        }
        QMutexLocker lock(&s_mutex);
        s_keptFiles.insert(path);
    }
    if (::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) {
        const QString reason = strErrno();
        ::unlink(temp.constData());
        failed(reason);
        return;
    }
    if (boKeepBackup)
        records.append({true,
                        QStringLiteral("ERROR: '%1' kept as '%2'; its sound lines stay, every other key takes "
                                       "its default")
                            .arg(path, backup)});
}

// A decimal or "0x" hexadecimal number within min..max; for anything else out stays as it was.
bool boParseSettingInteger(const QVariant& value, qlonglong min, qlonglong max, qlonglong& out)
{
    // A number the program set is taken by its text as well: one rule for both.
    const QString text = value.toString().trimmed();
    QStringView digits(text);
    const bool boNegative = digits.startsWith(QLatin1Char('-'));
    if (boNegative || digits.startsWith(QLatin1Char('+')))
        digits = digits.mid(1);
    int base = 10;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits = digits.mid(2);
    }
    // The conversion below would take a second sign, blanks or digits of other scripts.
    const auto boDigit = [base](QChar c) {
        const char16_t u = c.unicode();
        return (u >= '0' && u <= '9') || (base == 16 && ((u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')));
    };
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), boDigit))
        return false;
    bool boOk = false;
    const qulonglong magnitude = digits.toULongLong(&boOk, base);
    // No field is as wide as a qlonglong: its limits alone need not be represented.
    if (!boOk || magnitude > qulonglong(std::numeric_limits<qlonglong>::max()))
        return false;
    const qlonglong number = boNegative ? -qlonglong(magnitude) : qlonglong(magnitude);
    if (number < min || number > max)
        return false;
    out = number;
    return true;
}
}

const char* const cBrokenBackupSuffix = ".broken-backup";

QString strBackupPath(const QString& path, const QString& suffix, int number)
{
    const QString backup = path + suffix;
    return number <= 1 ? backup : backup + QString::number(number);
}

int iLastBackup(const QString& path, const QString& suffix)
{
    int number = 0;
    while (QFile::exists(strBackupPath(path, suffix, number + 1)))
        ++number;
    return number;
}

QString strNextBackupPath(const QString& path, const QString& suffix)
{
    return strBackupPath(path, suffix, iLastBackup(path, suffix) + 1);
}

QString strBrokenBackupPath(const QString& path)
{
    return path + QLatin1String(cBrokenBackupSuffix);
}

bool boKeepCheckedFile(const QString& path)
{
    const QString backup = strBrokenBackupPath(path);
    QMutexLocker lock(&s_mutex);
    if (s_keptFiles.contains(path) && QFile::exists(backup))
        return true;
    QFile::remove(backup);
    if (!QFile::copy(path, backup))
        return false;
    s_keptFiles.insert(path);
    return true;
}

QList<sSettingsFileRecord_t> checkSettingsFile(const QString& path)
{
    {
        QMutexLocker lock(&s_mutex);
        s_keptFiles.remove(path);
    }
    QList<sSettingsFileRecord_t> records;
    removeWriterLeftovers(path, records);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return records;
    const qint64 size = file.size();
    const bool boOversized = size > cMaxSettingsFileSize;
    // Of a file too large only the first half of the limit is kept: with the keys that are
    // written back it must stay below the limit, or every start would refuse it again.
    // A buffer of the file's own size: one of the limit's size would be a large block that the
    // allocator, once it is given back, takes as the size to serve from its heap from then on,
    // where freed images and texts stay resident. A file without a size (a pipe) reads to the limit.
    const QByteArray head = file.read(boOversized ? cMaxSettingsFileSize / 2 : size > 0 ? size : cMaxSettingsFileSize);
    file.close();

    // The lines are looked at in place: a sound file, as nearly every start finds it, is only read.
    std::vector<QByteArrayView> lines;
    for (qsizetype from = 0; from < head.size();) {
        qsizetype end = head.indexOf('\n', from);
        if (end < 0) {
            // Of a file too large the limit cuts through the last line.
            if (boOversized)
                break;
            end = head.size();
        }
        lines.push_back(QByteArrayView(head).sliced(from, end - from));
        from = end + 1;
    }
    if (boOversized)
        records.append({true,
                        QStringLiteral("ERROR: '%1' has %2 bytes, more than any sound file (%3): read no "
                                       "further")
                            .arg(path)
                            .arg(size)
                            .arg(cMaxSettingsFileSize)});
    std::vector<bool> keep(lines.size(), true);
    int dropped = 0;
    bool boHashComments = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        QByteArrayView line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        lines[i] = line;
        if (boIsHashComment(line)) {
            boHashComments = true;
            keep[i] = false;
            continue;
        }
        const QString fault = strLineFault(line);
        if (fault.isEmpty())
            continue;
        keep[i] = false;
        if (dropped++ == 0)
            records.append(
                {true, QStringLiteral("ERROR: '%1' line %2 cannot be read (%3)").arg(path).arg(i + 1).arg(fault)});
    }
    if (dropped > 1)
        records.append(
            {true, QStringLiteral("ERROR: '%1': %2 lines cannot be read and are dropped").arg(path).arg(dropped)});
    if (!boOversized && dropped == 0 && !boHashComments)
        return records;
    QByteArray kept;
    kept.reserve(head.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (keep[i])
            kept.append(lines[i]).append('\n');
    }
    // Comments hold no setting: they go without a backup, as the settings object drops the ";"
    // ones when it saves.
    replaceFile(path, kept, boOversized || dropped > 0, records);
    return records;
}

namespace {
// The settings object's own reading of a checked file: a file it refuses, for a fault the
// lines do not show, is kept as its backup (unless its check kept it already, with more in it)
// and emptied, and the object is made anew on the empty file.
template <typename Settings> Settings* pOpenChecked(const QString& path, QList<sSettingsFileRecord_t>& records)
{
    Settings* pSettings = new Settings(path, QSettings::IniFormat);
    if (pSettings->status() != QSettings::FormatError)
        return pSettings;
    delete pSettings;
    records.append({true, QStringLiteral("ERROR: '%1' is refused by the settings reader (format error)").arg(path)});
    bool boKept = false;
    {
        QMutexLocker lock(&s_mutex);
        boKept = s_keptFiles.contains(path) && QFile::exists(strBrokenBackupPath(path));
    }
    replaceFile(path, QByteArray(), !boKept, records);
    return new Settings(path, QSettings::IniFormat);
}
}

QList<sSettingsFileRecord_t> openCheckedIniSettings()
{
    // An object made before the check holds the file as it was; it saves what it holds and goes.
    resetIniSettings();
    const QString path = strGetIniPath();
    QList<sSettingsFileRecord_t> records = checkSettingsFile(path);
    QSettings* pSettings = pOpenChecked<QLuIniSettings>(path, records);
    QMutexLocker lock(&s_mutex);
    s_pSettings = pSettings;
    return records;
}

void setIniPath(const QString& dir)
{
    QMutexLocker lock(&s_mutex);
    s_strDir = dir;
}

QString strGetIniPath()
{
    QMutexLocker lock(&s_mutex);
    return iniPathLocked();
}

QSettings* pGetIniSettings()
{
    QMutexLocker lock(&s_mutex);
    if (!s_pSettings)
        s_pSettings = new QLuIniSettings(iniPathLocked(), QSettings::IniFormat);
    return s_pSettings;
}

void syncIniSettings()
{
    QSettings* pSettings = pGetIniSettings();
    pSettings->sync();
    reportFailedIniSave(*pSettings);
}

const QString& strGetAppDirPath()
{
    static QString s_strAppDir;
    if (s_strAppDir.isEmpty() && QCoreApplication::instance())
        s_strAppDir = QCoreApplication::applicationDirPath();
    return s_strAppDir;
}

void setPersistentFolder(const QString& folder)
{
    QMutexLocker lock(&s_mutex);
    s_strPersistentFolder = folder;
}

bool boSetPersistentFileName(const QString& name)
{
    const bool boPlainName = !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
        && name != QLatin1String("..") && name != strDefaultPersistentFileName();
    if (!name.isEmpty() && !boPlainName)
        return false;
    QMutexLocker lock(&s_mutex);
    s_strPersistentFileName = name;
    return true;
}

QString strGetPersistentPath()
{
    QString folder;
    QString fileName;
    {
        QMutexLocker lock(&s_mutex);
        folder = s_strPersistentFolder;
        fileName = s_strPersistentFileName;
    }
    if (folder.isEmpty())
        folder = strGetAppDirPath();
    return folder + QLatin1Char('/') + (fileName.isEmpty() ? strDefaultPersistentFileName() : fileName);
}

QSettings* pGetPersistentSettings()
{
    if (!s_pPersistent) {
        const QString path = strGetPersistentPath();
        QList<sSettingsFileRecord_t> records = checkSettingsFile(path);
        s_pPersistent = pOpenChecked<QSettings>(path, records);
        for (const sSettingsFileRecord_t& record : records)
            LU_LOG(enLogItemModelHandler, record.boError ? enLogModeError : enLogModeWarning,
                   QStringLiteral("PersistentSettings: ") + record.strText);
    }
    return s_pPersistent;
}

void resetPersistentSettings()
{
    delete s_pPersistent;
    s_pPersistent = nullptr;
}

void resetIniSettings()
{
    QMutexLocker lock(&s_mutex);
    delete s_pSettings;
    s_pSettings = nullptr;
    s_boIniSaveFailureLogged = false;
}

QLuStoredSetting::QLuStoredSetting(QSettings& s, const QString& key)
    : m_Settings(s)
    , m_strKey(key)
    , m_Value(s.value(key))
    , m_boHeld(m_Value.isValid() || s.contains(key))
{ }

void QLuStoredSetting::writeBack(const QVariant& value)
{
    if (m_boHeld) {
        // A value read from the file comes back as its text (a list when it holds commas), one
        // set in this run as it was set.
        const bool boSame = value.typeId() == QMetaType::QStringList ? m_Value.toStringList() == value.toStringList()
            : m_Value.typeId() == value.typeId()
            ? m_Value == value
            : m_Value.typeId() == QMetaType::QString && m_Value.toString() == value.toString();
        if (boSame)
            return;
    }
    m_Settings.setValue(m_strKey, value);
    m_Value = value;
    m_boHeld = true;
}

namespace {
template <typename T, typename Convert> void readAndWriteBack(QSettings& s, const char* key, T& field, Convert convert)
{
    QLuStoredSetting stored(s, QLatin1String(key));
    if (stored.boHeld())
        field = convert(stored.value());
    stored.writeBack(field);
}
}

void writeSetting(QSettings& s, const QString& key, const QVariant& value)
{
    QLuStoredSetting(s, key).writeBack(value);
}

void writeSettingComment(QSettings& s, const char* key, const char* text)
{
    writeSetting(s, QLatin1String(key) + QLatin1String("-comment"), QString::fromUtf8(text));
}

void readSetting(QSettings& s, const char* key, bool& field)
{
    readAndWriteBack(s, key, field, [](const QVariant& v) { return v.toBool(); });
}

void readSetting(QSettings& s, const char* key, QString& field)
{
    readAndWriteBack(s, key, field, [](const QVariant& v) { return v.toString(); });
}

void readSetting(QSettings& s, const char* key, QStringList& field)
{
    readAndWriteBack(s, key, field, [](const QVariant& v) { return v.toStringList(); });
}

void readSetting(QSettings& s, const char* key, QRect& field)
{
    readAndWriteBack(s, key, field, [](const QVariant& v) { return v.toRect(); });
}

qlonglong readSettingInteger(QSettings& s, const char* key, qlonglong current, qlonglong min, qlonglong max,
                             bool boSecret)
{
    QLuStoredSetting stored(s, QLatin1String(key));
    const QVariant& value = stored.value();
    if (!value.isValid()) {
        stored.writeBack(current);
        return current;
    }
    qlonglong number = current;
    if (boParseSettingInteger(value, min, max, number))
        return number;
    if (boSecret) {
        // Neither the value as written (a typo of the secret) nor the one in force: the key and
        // the file say where to mend it.
        LU_LOG(enLogItemConfig, enLogModeError,
               QStringLiteral("INI-Error: %1 is no number of %2..%3; [%4] in '%5'; a secret: its value is not shown")
                   .arg(QLatin1String(key))
                   .arg(min)
                   .arg(max)
                   .arg(s.group(), s.fileName()));
        return current;
    }
    // Unquoted commas make the value a list.
    const QString text =
        value.typeId() == QMetaType::QStringList ? value.toStringList().join(QStringLiteral(", ")) : value.toString();
    LU_LOG(enLogItemConfig, enLogModeError,
           QStringLiteral("INI-Error: %1 '%2' is no number of %3..%4; [%5]; %6 used")
               .arg(QLatin1String(key), text)
               .arg(min)
               .arg(max)
               .arg(s.group(), QString::number(current)));
    return current;
}

void writeSettingInteger(QSettings& s, const char* key, qlonglong value)
{
    writeSetting(s, QLatin1String(key), value);
}

QString strGetAbsolutePath(const QString& path)
{
    const QString& programDir = strGetAppDirPath();
    if (path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1Char('/')))
        return path;
    if (path.startsWith(QLatin1String("./")))
        return programDir + path.mid(1);
    if (path.startsWith(QLatin1String("../"))) {
        QString base = programDir;
        QString rest = path;
        while (rest.startsWith(QLatin1String("../"))) {
            const int cut = base.lastIndexOf(QLatin1Char('/'));
            if (cut >= 0)
                base = base.left(cut);
            rest = rest.mid(3);
        }
        return base + QLatin1Char('/') + rest;
    }
    return programDir + QLatin1Char('/') + path;
}
