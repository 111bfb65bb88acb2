// The persistent-data file: the table of blocks, each model's block and the conversion
// of the old file format.
#include "mvc/handler/LuPersistentStore.h"

#include <QDataStream>
#include <QFile>
#include <QSettings>

#include "mvc/basic/LuBasicModel.h"
#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/system/LuSystemModel.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"

namespace {
typedef bool (*V0ConvertFn_t)(QDataStream& stream, const QString& key, QSettings* pPersistent);

struct sV0Converter_t
{
    const char* pKeyPattern;
    bool boWholeKey;
    const char* pTypeName;
    // Null where the family of the model class registers its converter with the family
    // registry, and while that class is not part of the program.
    V0ConvertFn_t pConvert;
};

// Tried in this order; the first row whose pattern matches the key decides.
const sV0Converter_t s_V0ConverterTable[] = {
    {"SystemSettings", true, "QLuSystemModel::sPersistentConfig_t", &QLuSystemModel::convertV0Data},
    {"SequenzAktor", true, "QLuSequenzAktorModel::sPersistentConfig_t", nullptr},
    {"AlarmClock", true, "QLuAlarmClockModel::sPersistentConfig_t", nullptr},
    {"QLuSzenenAktorModel", false, "QLuSzenenAktorModel::sPersistentConfig_t", nullptr},
    {"QLuWochenUhrModel", false, "QLuWochenUhrModel::sPersistentConfig_t", nullptr},
    {"QLuActuatorSetupModel", false, "QLuActuatorSetupModel::sPersistentConfig_t", nullptr},
};

// A user type in a variant of the old file.
constexpr quint32 s_u32V0UserType = 127;
const char s_acV0Header[] = "[persistent]";
const char s_acVariantPlain[] = "=@Variant(";
const char s_acVariantQuoted[] = "=\"@Variant(";
constexpr int s_iVariantPrefixLength = 10;

void logV0Failure(const QString& key, const QString& reason)
{
    LU_LOG(enLogItemModelHandler, enLogModeError,
           QStringLiteral("ModelHandler: V0 block '%1' not converted: %2").arg(key, reason));
}

bool boStartsV0File(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(qint64(sizeof(s_acV0Header) - 1)) == s_acV0Header;
}

// Every block of the old file, by key; a later line with the same key replaces an earlier one.
QMap<QString, QByteArray> readV0Blocks(const QString& path)
{
    QMap<QString, QByteArray> blocks;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return blocks;
    if (file.size() > cMaxSettingsFileSize) {
        LU_LOG(enLogItemModelHandler, enLogModeError,
               QStringLiteral("ModelHandler: V0 settings '%1' not converted: %2 bytes, more than any sound file (%3)")
                   .arg(path)
                   .arg(file.size())
                   .arg(cMaxSettingsFileSize));
        return blocks;
    }
    file.readLine();
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // The line end is no part of the value; a line break inside it is escaped.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        int pos = line.indexOf(s_acVariantPlain);
        if (pos <= 0)
            pos = line.indexOf(s_acVariantQuoted);
        if (pos <= 0)
            continue;
        const QString key = QString::fromLatin1(line.left(pos));
        QString value;
        if (!QLuPersistentStore::boUnescapeIniValue(line.mid(pos), value)) {
            logV0Failure(key, QStringLiteral("list value"));
            continue;
        }
        // The converters get exactly the bytes behind the type name: a closing parenthesis left
        // on them would stand in for the last byte of a record cut short.
        if (!value.endsWith(QLatin1Char(')'))) {
            logV0Failure(key, QStringLiteral("variant not closed"));
            continue;
        }
        value.chop(1);
        blocks.insert(key, value.mid(s_iVariantPrefixLength).toLatin1());
    }
    return blocks;
}

const QString s_strV0BackupSuffix = QStringLiteral(".v0-backup");

const sV0Converter_t* pFindV0Converter(const QString& key)
{
    for (const sV0Converter_t& row : s_V0ConverterTable) {
        const QString pattern = QString::fromLatin1(row.pKeyPattern);
        if (row.boWholeKey ? key == pattern : key.contains(pattern))
            return &row;
    }
    return nullptr;
}

void convertV0Block(const QString& key, const QByteArray& bytes, QSettings* pSettings)
{
    const sV0Converter_t* pRow = pFindV0Converter(key);
    if (!pRow) {
        logV0Failure(key, QStringLiteral("no converter for this key"));
        return;
    }
    const QByteArray typeName(pRow->pTypeName);
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 u32Type = 0;
    quint32 u32NameLength = 0;
    stream >> u32Type >> u32NameLength;
    if (stream.status() != QDataStream::Ok || u32Type != s_u32V0UserType
        || u32NameLength != quint32(typeName.size() + 1) || bytes.indexOf(typeName) != 8) {
        logV0Failure(key, QStringLiteral("not a '%1' record").arg(QString::fromLatin1(typeName)));
        return;
    }
    const QLuFamilyRegistry::OldConvertFn_t pFamilyConvert =
        pRow->pConvert ? nullptr : QLuFamilyRegistry::pOldConverterFn(typeName);
    if (!pRow->pConvert && !pFamilyConvert) {
        logV0Failure(key, QStringLiteral("no converter for '%1' records").arg(QString::fromLatin1(typeName)));
        return;
    }
    stream.skipRawData(int(u32NameLength));
    const bool boConverted =
        pRow->pConvert ? pRow->pConvert(stream, key, pSettings) : pFamilyConvert(stream, *pSettings, key);
    if (!boConverted)
        logV0Failure(key, QStringLiteral("converting the '%1' record failed").arg(QString::fromLatin1(typeName)));
}

// Synchronises the shared object with the file.
bool boSyncPersistent(const QString& key)
{
    const QString why = strSyncPersistentSettings();
    if (why.isEmpty())
        return true;
    LU_LOG(enLogItemModelHandler, enLogModeError,
           QStringLiteral("PersistentSettings: ERROR: block '%1' not written to '%2' (%3)")
               .arg(key, strGetPersistentPath(), why));
    return false;
}

// A block in the file that its model could not read is broken: the file is kept as it was
// found, once, before the model's own data replace the block. False when it cannot be kept: the
// block then stays as it is.
bool boKeepRefusedBlock(const QString& key)
{
    const QString path = strGetPersistentPath();
    const QString backup = strBrokenBackupPath(path);
    if (boKeepCheckedFile(path)) {
        LU_LOG(
            enLogItemModelHandler, enLogModeError,
            QStringLiteral("PersistentSettings: ERROR: block '%1' refused, the file is kept as '%2'").arg(key, backup));
        return true;
    }
    LU_LOG(enLogItemModelHandler, enLogModeError,
           QStringLiteral("PersistentSettings: ERROR: block '%1' refused, the file cannot be kept as '%2': the block "
                          "is not written over")
               .arg(key, backup));
    return false;
}

bool boIsIniBlank(char c)
{
    return c == ' ' || c == '\t';
}

int iHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}

bool QLuPersistentStore::boUnescapeIniValue(const QByteArray& raw, QString& out)
{
    out.clear();
    const int n = int(raw.size());
    int i = 0;
    bool boQuoted = false;
    bool boHadQuote = false;
    const auto skipBlanks = [&]() {
        while (i < n && boIsIniBlank(raw.at(i)))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        const char c = raw.at(i++);
        if (c == '"') {
            boQuoted = !boQuoted;
            boHadQuote = true;
            if (!boQuoted)
                skipBlanks();
        } else if (c == ',' && !boQuoted) {
            return false;
        } else if (c != '\\') {
            out += QChar(uchar(c));
        } else if (i < n) {
            const char e = raw.at(i++);
            switch (e) {
            case 'a':
                out += QLatin1Char('\a');
                break;
            case 'b':
                out += QLatin1Char('\b');
                break;
            case 'f':
                out += QLatin1Char('\f');
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'v':
                out += QLatin1Char('\v');
                break;
            case '"':
            case '?':
            case '\'':
            case '\\':
                out += QLatin1Char(e);
                break;
            case 'x': {
                uint code = 0;
                bool boDigits = false;
                while (i < n && iHexDigit(raw.at(i)) >= 0) {
                    code = (code << 4) | uint(iHexDigit(raw.at(i++)));
                    boDigits = true;
                }
                if (boDigits)
                    out += QChar(char16_t(code));
                break;
            }
            case '\n':
            case '\r':
                if (i < n && (raw.at(i) == '\n' || raw.at(i) == '\r') && raw.at(i) != e)
                    ++i;
                break;
            default:
                if (e >= '0' && e <= '7') {
                    uint code = uint(e - '0');
                    while (i < n && raw.at(i) >= '0' && raw.at(i) <= '7')
                        code = (code << 3) | uint(raw.at(i++) - '0');
                    out += QChar(char16_t(code));
                }
                break;
            }
        }
    }
    if (!boHadQuote) {
        int end = int(out.size());
        while (end > 0 && (out.at(end - 1) == QLatin1Char(' ') || out.at(end - 1) == QLatin1Char('\t')))
            --end;
        out.truncate(end);
    }
    return true;
}

void QLuPersistentStore::readAllPersistentSettings()
{
    // The old file is moved aside before the settings object opens the path, so that the
    // object never reads it as the current format, and it is kept: a block whose
    // conversion fails or that is cut short by a power loss can still be recovered.
    // A backup without a current file is a conversion that a power loss cut short: it is
    // done again from the backup. A second old file gets a backup of its own.
    const QString path = strGetPersistentPath();
    QMap<QString, QByteArray> v0Blocks;
    if (boStartsV0File(path)) {
        const QString backup = strNextBackupPath(path, s_strV0BackupSuffix);
        if (QFile::rename(path, backup)) {
            LU_LOG(enLogItemModelHandler, enLogModeNormal,
                   QStringLiteral("ModelHandler: read and (try to) convert V0 settings"));
            LU_LOG(enLogItemModelHandler, enLogModeNormal,
                   QStringLiteral("ModelHandler: V0 settings kept as '%1'").arg(backup));
            v0Blocks = readV0Blocks(backup);
        } else {
            LU_LOG(
                enLogItemModelHandler, enLogModeError,
                QStringLiteral("ModelHandler: V0 settings not converted, cannot move '%1' to '%2'").arg(path, backup));
        }
    } else if (const QString backup = strBackupPath(path, s_strV0BackupSuffix, iLastBackup(path, s_strV0BackupSuffix));
               !QFile::exists(path) && boStartsV0File(backup)) {
        LU_LOG(enLogItemModelHandler, enLogModeNormal,
               QStringLiteral("ModelHandler: read and (try to) convert V0 settings"));
        LU_LOG(enLogItemModelHandler, enLogModeNormal,
               QStringLiteral("ModelHandler: V0 conversion resumed from '%1'").arg(backup));
        v0Blocks = readV0Blocks(backup);
    }

    QSettings* pSettings = pGetPersistentSettings();
    for (auto it = v0Blocks.constBegin(); it != v0Blocks.constEnd(); ++it)
        convertV0Block(it.key(), it.value(), pSettings);
    boSyncPersistent(QStringList(v0Blocks.keys()).join(QStringLiteral(", ")));

    // The claims of models that still exist survive: the re-read after the standard
    // configuration must not hand their blocks to the clean-up.
    QMap<QString, QPointer<QLuBasicModel>> table;
    for (auto it = m_PersistentKeyMap.constBegin(); it != m_PersistentKeyMap.constEnd(); ++it)
        if (it.value())
            table.insert(it.key(), it.value());
    const QStringList groups = pGetPersistentSettings()->childGroups();
    for (const QString& group : groups)
        if (!table.contains(group))
            table.insert(group, nullptr);
    m_PersistentKeyMap = table;
    LU_LOG(enLogItemModelHandler, enLogModeNormal, QStringLiteral("ModelHandler: reading all persistent settings"));
}

void QLuPersistentStore::claimPersistentKey(QLuBasicModel* pModel)
{
    if (pModel)
        m_PersistentKeyMap.insert(pModel->strGetPersistentKey(), pModel);
}

QMap<QString, QLuBasicModel*> QLuPersistentStore::persistentKeys() const
{
    QMap<QString, QLuBasicModel*> keys;
    for (auto it = m_PersistentKeyMap.constBegin(); it != m_PersistentKeyMap.constEnd(); ++it)
        keys.insert(it.key(), it.value().data());
    return keys;
}

void QLuPersistentStore::handlePersistentSettings(QLuBasicModel* pModel, bool boFirstTimeClear)
{
    if (!pModel || !pModel->boHasFeature(QLuBasicModel::enFeaturePersistent))
        return;
    const QString key = pModel->strGetPersistentKey();
    const bool boConfigured = pModel->boPersistentConfigured();
    LU_LOG(enLogItemModelHandler, enLogModeVerbose,
           QStringLiteral("PersistentSettings: handle '%1', ID %2, Overwr %3, FirstTime %4, key %5, configured %6, "
                          "present %7")
               .arg(strClassName(pModel))
               .arg(pModel->GetGuiId())
               .arg(int(pModel->boOverwritePersistentData()))
               .arg(int(boFirstTimeClear))
               .arg(key)
               .arg(int(boConfigured))
               .arg(int(m_PersistentKeyMap.contains(key))));
    if (!boConfigured)
        return;

    claimPersistentKey(pModel);
    if (pModel->boOverwritePersistentData() && boFirstTimeClear) {
        pModel->PrepareWritePersistentSettings();
        writePersistentSettings(pModel);
    } else {
        QByteArray record;
        bool boApplied = false;
        if (pModel->readPersistentRecord(record)) {
            m_RefusedBlocks.remove(key);
            pModel->updatePersistentRecord();
            if (pModel->boPersistentDataCompatible(record)) {
                pModel->applyPersistentData(record);
                boApplied = true;
            } else {
                // A new configuration that the stored data no longer fit: expected, not broken.
                LU_LOG(enLogItemModelHandler, enLogModeVerbose,
                       QStringLiteral("handlePersistentSettings data incompatible"));
            }
        } else if (pGetPersistentSettings()->childGroups().contains(key)) {
            m_RefusedBlocks.insert(key);
        }
        if (!boApplied)
            writePersistentSettings(pModel);
    }
    boSyncPersistent(key);
}

void QLuPersistentStore::writePersistentSettings(QLuBasicModel* pModel)
{
    if (!pModel)
        return;
    // The model's data go over a block that it could not read only once the file is kept.
    const QString key = pModel->strGetPersistentKey();
    if (m_RefusedBlocks.contains(key)) {
        if (!boKeepRefusedBlock(key))
            return;
        m_RefusedBlocks.remove(key);
    }
    pModel->updatePersistentRecord();
    pModel->writePersistentData();
    if (!boSyncPersistent(pModel->strGetPersistentKey()))
        return;
    LU_LOG(enLogItemModelHandler, enLogModeNormal,
           QStringLiteral("PersistentSettings: write '%1', GuiId %2, key '%3'")
               .arg(strClassName(pModel))
               .arg(pModel->GetGuiId())
               .arg(pModel->strGetPersistentKey()));
}

void QLuPersistentStore::cleanupPersistentSettings()
{
    // On the shared settings object: a second object on the same file would hold its own
    // picture of the file and write it back over the blocks the shared one wrote.
    QSettings* pSettings = pGetPersistentSettings();
    const QStringList groups = pSettings->childGroups();
    QStringList removed;
    for (const QString& group : groups) {
        const auto it = m_PersistentKeyMap.constFind(group);
        if (it != m_PersistentKeyMap.constEnd() && !it.value()) {
            m_PersistentKeyMap.remove(group);
            pSettings->remove(group);
            removed << group;
        }
    }
    boSyncPersistent(removed.join(QStringLiteral(", ")));
    LU_LOG(enLogItemModelHandler, enLogModeNormal, QStringLiteral("ModelHandler: cleanup persistent settings"));
}
