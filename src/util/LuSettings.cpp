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
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/LuLog.h"

namespace {
// The settings object of a settings or persistent-data file. While the repair of a broken file
// cannot be written, the object holds what the repair would leave, and what the program writes
// after it, in memory: it lies on a path below /dev/null, where nothing can be saved, and only a
// save that writes the repair first takes it over to the file (strSaveChecked).
class QLuCheckedSettings : public QSettings
{
public:
    QLuCheckedSettings(const QString& path, bool boIni, bool boHeld)
        : QSettings(boHeld ? QStringLiteral("/dev/null/") + path : path, QSettings::IniFormat)
        , m_strPath(path)
        , m_boIni(boIni)
        , m_boHeld(boHeld)
    { }
    const QString& strPath() const { return m_strPath; }
    bool boIni() const { return m_boIni; }
    bool boHeld() const { return m_boHeld; }

protected:
    // The object saves by itself too, from the event loop, after keys were written.
    bool event(QEvent* pEvent) override;

private:
    QString m_strPath;
    bool m_boIni;
    bool m_boHeld;
};

QMutex s_mutex;
QString s_strDir;
QLuCheckedSettings* s_pSettings = nullptr;
bool s_boIniSaveFailureLogged = false;
QString s_strPersistentFolder;
QString s_strPersistentFileName;
QLuCheckedSettings* s_pPersistent = nullptr;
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
// good, and a held object stays so until the repair can be written: the first failure is told,
// with the file, the later ones would tell nothing new.
void reportFailedIniSave(const QString& path, const QString& why)
{
    if (why.isEmpty())
        return;
    {
        QMutexLocker lock(&s_mutex);
        if (s_boIniSaveFailureLogged)
            return;
        s_boIniSaveFailureLogged = true;
    }
    LU_LOG(enLogItemConfig, enLogModeError, QStringLiteral("ERROR: settings not saved to '%1' (%2)").arg(path, why));
}

bool QLuCheckedSettings::event(QEvent* pEvent)
{
    if (pEvent->type() != QEvent::UpdateRequest)
        return QSettings::event(pEvent);
    // What a held object holds is saved with the repair, by the next save of the program's own.
    if (m_boHeld)
        return true;
    const bool boDone = QSettings::event(pEvent);
    if (m_boIni && status() == QSettings::AccessError)
        reportFailedIniSave(m_strPath, QStringLiteral("access error"));
    return boDone;
}

// This program's writer names each new file after the file it takes the place of, with
// ".unfinished-" and six random letters and digits: no person names a copy so. Only its files
// and the lock file of a settings object are a writer's leftovers. The temporary file of the
// settings object's own save (the name, a dot and six letters) is not: a person's copy, such as
// "Tavero.ini.Backup", has the same form.
const char cUnfinished[] = ".unfinished-";
constexpr int cUnfinishedRandom = 6;

bool boIsWriterLeftover(const QString& name, const QString& fileName)
{
    if (name == fileName + QStringLiteral(".lock"))
        return true;
    if (!name.startsWith(fileName))
        return false;
    QStringView rest = QStringView(name).mid(fileName.size());
    // The new backup of the file goes the same way.
    if (rest.startsWith(QLatin1String(cBrokenBackupSuffix)))
        rest = rest.mid(qsizetype(std::strlen(cBrokenBackupSuffix)));
    if (rest.size() != qsizetype(sizeof(cUnfinished) - 1) + cUnfinishedRandom
        || !rest.startsWith(QLatin1String(cUnfinished)))
        return false;
    const QStringView random = rest.last(cUnfinishedRandom);
    return std::all_of(random.begin(), random.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    });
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

// Why a settings object would misread or drop the line (without its line end); empty when it
// reads it as written. It reads a line as far as a ';' outside quotes, the rest is a comment; a
// group header's name ends at its ']', and what follows is not read. A quote left open or a
// backslash at the end joins the lines below to it; a line without '=' outside quotes, or with
// nothing before it, gives no key.
QString strLineFault(QByteArrayView line)
{
    bool boQuoted = false;
    bool boContinued = false;
    qsizetype equals = -1;
    qsizetype end = line.size();
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '\\') {
            boContinued = ++i >= line.size();
        } else if (c == '"') {
            boQuoted = !boQuoted;
        } else if (c == '=' && !boQuoted && equals < 0) {
            equals = i;
        } else if (c == ';' && !boQuoted) {
            end = i;
            break;
        }
    }
    const QByteArrayView read = line.first(end);
    for (const char c : read)
        if (uchar(c) < 0x20 && c != '\t')
            return QStringLiteral("control character");
    if (!read.isValidUtf8())
        return QStringLiteral("not UTF-8");
    if (boContinued)
        return QStringLiteral("continued on the next line");
    if (boQuoted)
        return QStringLiteral("quote left open");
    const QByteArrayView text = read.trimmed();
    if (text.isEmpty())
        return QString();
    if (text.startsWith('['))
        return text.contains(']') ? QString() : QStringLiteral("group header without ']'");
    if (equals < 0)
        return QStringLiteral("no '='");
    return read.first(equals).trimmed().isEmpty() ? QStringLiteral("no key before '='") : QString();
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

// Writes every byte; why not, empty when done.
QString strWriteAll(int fd, QByteArrayView bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (written > 0)
            done += written;
        else if (written == 0)
            return QStringLiteral("nothing written");
        else if (errno != EINTR)
            return strErrno();
    }
    return QString();
}

// Writes a new file beside path (named in temp) through fill, which gets its descriptor and
// says why it failed, with the permissions of the file at modeOf; why not, empty once the new
// file is whole: every write, the sync to the medium and the close are checked (a save file's
// commit would rename a file whose last write failed). A new file that is not whole is removed.
template <typename Fill> QString strWriteBeside(const QString& path, const QString& modeOf, Fill fill, QByteArray& temp)
{
    temp = QFile::encodeName(path) + cUnfinished + QByteArray(cUnfinishedRandom, 'X');
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return strErrno();
    QString reason;
    struct stat info;
    if (::stat(QFile::encodeName(modeOf).constData(), &info) == 0 && ::fchmod(fd, info.st_mode & 07777) != 0)
        reason = strErrno();
    if (reason.isEmpty())
        reason = fill(fd);
    if (reason.isEmpty() && ::fsync(fd) != 0)
        reason = strErrno();
    if (::close(fd) != 0 && reason.isEmpty())
        reason = strErrno();
    if (!reason.isEmpty())
        ::unlink(temp.constData());
    return reason;
}

// Puts the new file in path's place; why not, empty when done. The new file goes either way.
QString strRenameOver(const QByteArray& temp, const QString& path)
{
    if (::rename(temp.constData(), QFile::encodeName(path).constData()) == 0)
        return QString();
    const QString reason = strErrno();
    ::unlink(temp.constData());
    return reason;
}

// Keeps the file as it is now as its backup, replaced as every file is: the copy is written
// whole beside the backup and renamed over it, so that an older backup stays until a newer one
// is whole. False when it cannot be kept.
bool boCopyToBackup(const QString& path)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    // In pieces: a file far too large is not read whole.
    const auto copy = [&source](int fd) {
        for (;;) {
            const QByteArray piece = source.read(64 * 1024);
            if (piece.isEmpty())
                return source.error() == QFileDevice::NoError ? QString() : source.errorString();
            if (const QString reason = strWriteAll(fd, piece); !reason.isEmpty())
                return reason;
        }
    };
    const QString backup = strBrokenBackupPath(path);
    QByteArray temp;
    return strWriteBeside(backup, path, copy, temp).isEmpty() && strRenameOver(temp, backup).isEmpty();
}

// Puts the text in the file's place, the file as it was found kept as its backup first when
// boKeepBackup. The text is written whole beside the file before anything else happens, and
// renamed over it last: on a full file system the file, and an older backup, stay as they were.
// False when the file is left as it is.
bool boReplaceFile(const QString& path, const QByteArray& text, bool boKeepBackup,
                   QList<sSettingsFileRecord_t>& records)
{
    const auto failed = [&](const QString& reason) {
        records.append(
            {true,
             QStringLiteral("ERROR: '%1' cannot be repaired, its sound lines cannot be written (%2): left as it "
                            "is")
                 .arg(path, reason)});
        return false;
    };
    QByteArray temp;
    if (const QString reason = strWriteBeside(
            path, path, [&text](int fd) { return strWriteAll(fd, text); }, temp);
        !reason.isEmpty())
        return failed(reason);
    const QString backup = strBrokenBackupPath(path);
    if (boKeepBackup) {
        if (!boCopyToBackup(path)) {
            ::unlink(temp.constData());
            records.append(
                {true, QStringLiteral("ERROR: '%1' cannot be kept as '%2': left as it is").arg(path, backup)});
            return false;
        }
        QMutexLocker lock(&s_mutex);
        s_keptFiles.insert(path);
    }
    if (const QString reason = strRenameOver(temp, path); !reason.isEmpty())
        return failed(reason);
    if (boKeepBackup)
        records.append({true,
                        QStringLiteral("ERROR: '%1' kept as '%2'; its sound lines stay, every other key takes "
                                       "its default")
                            .arg(path, backup)});
    return true;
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
    if (!boCopyToBackup(path))
        return false;
    s_keptFiles.insert(path);
    return true;
}

namespace {
// The check of checkSettingsFile, its records appended. False when the file needs a repair that
// cannot be written: unwritten then holds the text the repair would have left.
bool boCheckFile(const QString& path, QList<sSettingsFileRecord_t>& records, QByteArray& unwritten)
{
    {
        QMutexLocker lock(&s_mutex);
        s_keptFiles.remove(path);
    }
    removeWriterLeftovers(path, records);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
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
    // The settings object skips a byte-order mark in front, and ends a line at a line feed, a
    // carriage return or both, as the editors of each system write them.
    std::vector<QByteArrayView> lines;
    const QByteArrayView bom("\xef\xbb\xbf");
    for (qsizetype from = QByteArrayView(head).startsWith(bom) ? bom.size() : 0; from < head.size();) {
        qsizetype end = from;
        while (end < head.size() && head.at(end) != '\n' && head.at(end) != '\r')
            ++end;
        // Of a file too large the limit cuts through the last line.
        if (end == head.size() && boOversized)
            break;
        lines.push_back(QByteArrayView(head).sliced(from, end - from));
        from = end + (QByteArrayView(head).sliced(end).startsWith("\r\n") ? 2 : 1);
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
        const QByteArrayView line = lines[i];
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
        return true;
    QByteArray kept;
    kept.reserve(head.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (keep[i])
            kept.append(lines[i]).append('\n');
    }
    // Comments hold no setting: they go without a backup, as the settings object drops the ";"
    // ones when it saves.
    if (boReplaceFile(path, kept, boOversized || dropped > 0, records))
        return true;
    unwritten = kept;
    return false;
}

// The settings object's own reading of a checked file: a file it refuses, for a fault the
// lines do not show, is kept as its backup (unless its check kept it already, with more in it)
// and emptied, and the object is made anew on the empty file.
QLuCheckedSettings* pOpenOnFile(const QString& path, bool boIni, QList<sSettingsFileRecord_t>& records)
{
    QLuCheckedSettings* pSettings = new QLuCheckedSettings(path, boIni, false);
    if (pSettings->status() != QSettings::FormatError)
        return pSettings;
    delete pSettings;
    records.append({true, QStringLiteral("ERROR: '%1' is refused by the settings reader (format error)").arg(path)});
    bool boKept = false;
    {
        QMutexLocker lock(&s_mutex);
        boKept = s_keptFiles.contains(path) && QFile::exists(strBrokenBackupPath(path));
    }
    boReplaceFile(path, QByteArray(), !boKept, records);
    return new QLuCheckedSettings(path, boIni, false);
}

// Every key of one object written to the other, in place of what that one held.
void copySettings(const QSettings& from, QSettings& to)
{
    to.clear();
    const QStringList keys = from.allKeys();
    for (const QString& key : keys)
        to.setValue(key, from.value(key));
}

// The text read as the settings object reads a file, from a file in memory; why not, empty
// when read.
QString strReadText(const QByteArray& text, QSettings& into)
{
    const int fd = ::memfd_create("settings", MFD_CLOEXEC);
    if (fd < 0)
        return strErrno();
    QString reason = strWriteAll(fd, text);
    if (reason.isEmpty()) {
        const QSettings reader(QStringLiteral("/proc/self/fd/%1").arg(fd), QSettings::IniFormat);
        if (reader.status() == QSettings::NoError)
            copySettings(reader, into);
        else
            reason = QStringLiteral("not readable");
    }
    ::close(fd);
    return reason;
}

// Checks the file and makes its settings object: on the file, or, when its repair cannot be
// written, holding what the repair would have left, so that no key below a broken line is taken
// for missing and its default saved over it once there is room.
QLuCheckedSettings* pOpenChecked(const QString& path, bool boIni, QList<sSettingsFileRecord_t>& records)
{
    QByteArray unwritten;
    if (boCheckFile(path, records, unwritten))
        return pOpenOnFile(path, boIni, records);
    QLuCheckedSettings* pHeld = new QLuCheckedSettings(path, boIni, true);
    const QString reason = strReadText(unwritten, *pHeld);
    if (reason.isEmpty()) {
        records.append({true,
                        QStringLiteral("ERROR: '%1' is read as its repair would leave it; nothing is saved to "
                                       "it until the repair can be written")
                            .arg(path)});
        return pHeld;
    }
    delete pHeld;
    records.append(
        {true,
         QStringLiteral("ERROR: '%1' is read as it is, its sound lines cannot be read apart (%2)").arg(path, reason)});
    return pOpenOnFile(path, boIni, records);
}

// Saves the object; why not, empty when saved. A held object tries the repair of its file
// first; once that is written, an object on the repaired file takes over what it held and is
// saved in its place.
QString strSaveChecked(QLuCheckedSettings*& pSettings, QList<sSettingsFileRecord_t>& records)
{
    if (pSettings->boHeld()) {
        QByteArray unwritten;
        if (!boCheckFile(pSettings->strPath(), records, unwritten))
            return QStringLiteral("held in memory until its repair can be written");
        QLuCheckedSettings* pFile = pOpenOnFile(pSettings->strPath(), pSettings->boIni(), records);
        copySettings(*pSettings, *pFile);
        delete pSettings;
        pSettings = pFile;
    }
    pSettings->sync();
    const QSettings::Status status = pSettings->status();
    if (status == QSettings::NoError)
        return QString();
    return status == QSettings::AccessError ? QStringLiteral("access error") : QStringLiteral("format error");
}

void logPersistentRecords(const QList<sSettingsFileRecord_t>& records)
{
    for (const sSettingsFileRecord_t& record : records)
        LU_LOG(enLogItemModelHandler, record.boError ? enLogModeError : enLogModeWarning,
               QStringLiteral("PersistentSettings: ") + record.strText);
}
}

QList<sSettingsFileRecord_t> checkSettingsFile(const QString& path)
{
    QList<sSettingsFileRecord_t> records;
    QByteArray unwritten;
    boCheckFile(path, records, unwritten);
    return records;
}

QList<sSettingsFileRecord_t> openCheckedIniSettings()
{
    // An object made before the check holds the file as it was; it saves what it holds and goes.
    resetIniSettings();
    const QString path = strGetIniPath();
    QList<sSettingsFileRecord_t> records;
    QLuCheckedSettings* pSettings = pOpenChecked(path, true, records);
    QMutexLocker lock(&s_mutex);
    s_pSettings = pSettings;
    return records;
}

void logIniFileRecords(const QList<sSettingsFileRecord_t>& records)
{
    for (const sSettingsFileRecord_t& record : records)
        LU_LOG(enLogItemAppl, record.boError ? enLogModeError : enLogModeWarning, record.strText);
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
        s_pSettings = new QLuCheckedSettings(iniPathLocked(), true, false);
    return s_pSettings;
}

void syncIniSettings()
{
    pGetIniSettings();
    QLuCheckedSettings* pSettings = nullptr;
    {
        QMutexLocker lock(&s_mutex);
        pSettings = s_pSettings;
    }
    const QString path = pSettings->strPath();
    QList<sSettingsFileRecord_t> records;
    // The check and the save lock the mutex on their own.
    const QString why = strSaveChecked(pSettings, records);
    {
        QMutexLocker lock(&s_mutex);
        s_pSettings = pSettings;
    }
    logIniFileRecords(records);
    reportFailedIniSave(path, why);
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
        QList<sSettingsFileRecord_t> records;
        s_pPersistent = pOpenChecked(strGetPersistentPath(), false, records);
        logPersistentRecords(records);
    }
    return s_pPersistent;
}

QString strSyncPersistentSettings()
{
    pGetPersistentSettings();
    QList<sSettingsFileRecord_t> records;
    const QString why = strSaveChecked(s_pPersistent, records);
    logPersistentRecords(records);
    // A failed save's status stays for good: the next use opens the file afresh and reports its
    // own. A held object keeps what it holds.
    if (!why.isEmpty() && !s_pPersistent->boHeld())
        resetPersistentSettings();
    return why;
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
