#ifndef LUSETTINGS_H
#define LUSETTINGS_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <limits>
#include <type_traits>

class QRect;
class QSettings;

// The settings directory ("-P" of the command line, "/tmp" when none or empty) must be
// set before the first pGetIniSettings call; the settings file is "/Tavero.ini" in it.
void setIniPath(const QString& dir);
QString strGetIniPath();

// The program's folder, taken once from the running application.
const QString& strGetAppDirPath();

// The persistent-data file: "<folder>/TaveroPersistentData.ini", the folder being the one
// the application settings name, or the program's folder while that is empty.
void setPersistentFolder(const QString& folder);
// Another file name in that folder (a built-in configuration's own file); empty for the
// default name. A name with a folder in it, or the default name itself, is refused (false)
// and the name stays as it was.
bool boSetPersistentFileName(const QString& name);
QString strGetPersistentPath();
// Made on the first call on the path of that moment and kept until the program ends, but for
// a save that fails (strSyncPersistentSettings).
QSettings* pGetPersistentSettings();
// Saves the persistent settings object: why not, empty when saved. While the file's repair
// cannot be written (checkSettingsFile), the object holds it in memory and each save tries the
// repair first. After any other failure the object is dropped, and the next call of
// pGetPersistentSettings opens the file afresh. The records of the file's check are logged.
QString strSyncPersistentSettings();
// Drops the persistent settings object so that the next call opens the path anew (tests); what
// it held in memory is lost.
void resetPersistentSettings();

// Made on the first call and kept until the program ends. Only the application core
// syncs it to disk, through syncIniSettings.
QSettings* pGetIniSettings();
// Saves what changed, the repair of the file first while it could not be written (as
// strSyncPersistentSettings does); a save that fails, here or one the settings object makes by
// itself, gets one ERROR record with the file's path, the first time only.
void syncIniSettings();
// Drops the settings object so that the next call reads the file again (tests).
void resetIniSettings();

// Every group reads each key with the current value as its default and writes it
// straight back (an integer only when it is missing, below), so that the file always shows
// every setting; a key with a description is preceded by its "-comment" key.
// Writing back what the file already holds leaves it untouched: the settings object would
// save the whole file again for it, and the board's flash wears with every save.
// A key is looked up once to read it and write it back: each look-up costs the settings
// object a normalised key and a search of the file's keys.
class QLuStoredSetting
{
public:
    QLuStoredSetting(QSettings& s, const QString& key);
    // Whether the file holds the key: the settings object writes an empty list as an invalid
    // value, which reads back as invalid as a missing key does.
    bool boHeld() const { return m_boHeld; }
    // What the file holds; invalid when it does not hold the key.
    const QVariant& value() const { return m_Value; }
    // Writes the value unless the file holds it already.
    void writeBack(const QVariant& value);

private:
    QSettings& m_Settings;
    QString m_strKey;
    QVariant m_Value;
    bool m_boHeld;
};
void writeSetting(QSettings& s, const QString& key, const QVariant& value);
void writeSettingComment(QSettings& s, const char* key, const char* text);
void readSetting(QSettings& s, const char* key, bool& field);
void readSetting(QSettings& s, const char* key, QString& field);
void readSetting(QSettings& s, const char* key, QStringList& field);
void readSetting(QSettings& s, const char* key, QRect& field);

// The one reader of integer settings. An integer is written in decimal or, behind "0x" or
// "0X", in hexadecimal (keys and masks are naturally written so), with a sign in front if need
// be. The result is the number within min..max that the key holds, or current (the default)
// when the key is missing or its value is refused. A missing key is written with current; a
// refused value gets an "INI-Error:" record (key, value, the value used) and stays in the file
// as the user wrote it, to be mended there rather than lost; a number read stays as written,
// so that a hexadecimal key or mask is not turned into decimal. A secret's record names the key,
// its group and the file, and shows neither the value written nor the one used: every setting
// that holds a secret (a PIN, a key) reads through readSecretSetting.
qlonglong readSettingInteger(QSettings& s, const char* key, qlonglong current, qlonglong min, qlonglong max,
                             bool boSecret);
void writeSettingInteger(QSettings& s, const char* key, qlonglong value);

template <typename T> struct sIntegerSetting_t
{
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "an integer field");
    static_assert(std::is_signed_v<T> || sizeof(T) < sizeof(qlonglong), "a range that fits a qlonglong");
    static T read(QSettings& s, const char* key, T current, bool boSecret)
    {
        return static_cast<T>(readSettingInteger(s, key, qlonglong(current), qlonglong(std::numeric_limits<T>::min()),
                                                 qlonglong(std::numeric_limits<T>::max()), boSecret));
    }
};

// Every integer field reads through readSettingInteger, within the range of its type.
template <typename T>
std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>> readSetting(QSettings& s, const char* key, T& field)
{
    field = sIntegerSetting_t<T>::read(s, key, field, false);
}

template <typename T> void readSecretSetting(QSettings& s, const char* key, T& field)
{
    field = sIntegerSetting_t<T>::read(s, key, field, true);
}

// No settings or persistent-data file of a device comes near this size; a larger one is
// junk that must not be read whole.
constexpr qint64 cMaxSettingsFileSize = 1024 * 1024;

// Backups kept beside a file: "<path><suffix>" first, then "<path><suffix>2", "3" and on.
QString strBackupPath(const QString& path, const QString& suffix, int number);
// The number of the newest backup; 0 when there is none.
int iLastBackup(const QString& path, const QString& suffix);
// The name the next backup takes.
QString strNextBackupPath(const QString& path, const QString& suffix);
// A broken settings or persistent-data file has one backup, "<path>.broken-backup": a newer
// one takes the place of the older, so that broken files met again and again fill no disk.
extern const char* const cBrokenBackupSuffix;
QString strBrokenBackupPath(const QString& path);
// Keeps the file as its last checkSettingsFile found it, before a part of it that cannot be
// taken is overwritten: copied to its backup, unless a backup was made since that check and
// is still there (it holds that part already). False when it cannot be kept.
bool boKeepCheckedFile(const QString& path);

// Makes a settings or persistent-data file fit for a settings object, before one opens it.
// Removes the temporary files that this program's writer, killed, left beside it, and the lock
// file of a settings object; no other file. A file that the settings object would misread (a
// line it cannot take, or one that would swallow the lines below it) or that is larger than
// cMaxSettingsFileSize is kept as a backup, and only its sound lines (of a file too large, those
// of the first half of the limit) are left in its place: the groups that can be read keep their
// values, every other key takes its default. A line is sound when the settings object reads it
// as it stands: a comment after a ';' (behind a group header or a value too), blanks and tabs
// around '=', a byte-order mark in front, line ends of any system.
// Comment lines begun with "#", as installers write them, are taken out (the settings object
// knows only ";" for a comment); that alone makes no backup and no record. The file is replaced
// only by a whole new one: when that cannot be written the file stays as it is, with a record
// that says why, and the settings object that opens it holds what the repair would have left
// instead, in memory, until a save can write the repair. Each check starts the file anew for
// boKeepCheckedFile. The settings object's own reading of the file is the check's last word; the
// one that opens the file takes it (openCheckedIniSettings, pGetPersistentSettings), so that the
// file is parsed once. Returns the records to log, none for a sound file.
struct sSettingsFileRecord_t
{
    bool boError;
    QString strText;
};
QList<sSettingsFileRecord_t> checkSettingsFile(const QString& path);
// Checks the settings file and makes the settings object of pGetIniSettings on it, whose
// reading of the file is the check's last word: a file it refuses is kept as its backup (unless
// the check kept it already) and emptied, and the object made anew. Returns the records to log.
QList<sSettingsFileRecord_t> openCheckedIniSettings();
// Logs the records of the settings file's check.
void logIniFileRecords(const QList<sSettingsFileRecord_t>& records);

// Resolves a path against the program's folder: ":" and "/" paths stay, "./" and
// "../" are taken from the program folder, anything else is put below it.
QString strGetAbsolutePath(const QString& path);

#endif
