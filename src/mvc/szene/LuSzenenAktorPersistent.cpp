// What the user changed on the light-scene actuator: its group in the persistent-data file,
// the byte block the model handler passes between reading, checking and taking over, and the
// conversion of the old file's stream, whose form the byte block shares.
#include <QDataStream>
#include <QSettings>

#include "mvc/szene/LuSzenenAktorMVC.h"
#include "util/LuLog.h"
#include "util/LuPersistentBlock.h"
#include "util/LuSettings.h"

namespace {
typedef QLuSzenenAktorModel::sPersistentConfig_tag Record_t;
typedef QLuSzenenAktorModel::sLightsceneMemory_t Scene_t;

// writePersistentData stores this number and readPersistentData demands it, so a change to the key
// names or the nesting has to be made in both functions.
const int cPersistentVersion = 1;
constexpr int cScenes = QLuSzenenAktorModel::cMaxScenes;
constexpr int cGroups = QLuSzenenAktorModel::cMaxGroups;
// 10 group types, then per scene its number, its word and ten values.
constexpr int cBlockSize = cGroups + cScenes * (1 + 2 + 2 * cGroups);

// Fills a local record and copies it to out at the end, so a stream that runs dry leaves the
// caller's record as it was. The field order is the one blockOf writes; the two must change
// together, and cBlockSize with them.
bool boReadRecord(QDataStream& s, Record_t& out)
{
    Record_t r;
    for (u8_t& type : r.m_ucaConfigAktorGruppe)
        s >> type;
    for (Scene_t& scene : r.sLightsceneMemory) {
        s >> scene.m_ucSzenenNummer >> scene.m_usConfigSzene;
        for (u16_t& value : scene.m_usWertMemoObj)
            s >> value;
    }
    // QDataStream keeps its first error until it is reset, so this one check covers each read
    // above.
    if (s.status() != QDataStream::Ok)
        return false;
    out = r;
    return true;
}

// Writes field by field, so no struct padding enters the block. The ten group types come first,
// then 1 + 2 + 20 = 23 bytes per scene; two scenes would make 56 bytes.
QByteArray blockOf(const Record_t& r)
{
    QByteArray data;
    QDataStream s(&data, QIODevice::WriteOnly);
    for (u8_t type : r.m_ucaConfigAktorGruppe)
        s << type;
    for (const Scene_t& scene : r.sLightsceneMemory) {
        s << scene.m_ucSzenenNummer << scene.m_usConfigSzene;
        for (u16_t value : scene.m_usWertMemoObj)
            s << value;
    }
    return data;
}

// A block of another size is no record of this model.
bool boRecordOfBlock(const QByteArray& data, Record_t& out)
{
    // A longer block has to be refused here, because boReadRecord would read its first part
    // without an error and ignore the rest.
    if (data.size() != cBlockSize)
        return false;
    QDataStream s(data);
    return boReadRecord(s, out);
}

void logRefused(const char* pOperation, const QString& key, const QString& why)
{
    LU_LOG(enLogItemModelHandler, enLogModeError,
           QStringLiteral("QLuSzenenAktorModel::%1: '%2' %3; nothing taken over")
               .arg(QLatin1String(pOperation), key, why));
}

} // namespace

// Stores the record as nested QSettings arrays, whose keys count from 1: group type 0 lands under
// ConfigAktorGruppe/1/m_ucaConfigAktorGruppe. Each begin call needs its end call, or the next keys
// land one level too deep.
bool QLuSzenenAktorModel::writePersistentData(QSettings& settings, const QString& group, const sPersistentConfig_tag& r)
{
    settings.beginGroup(group);
    settings.setValue(QStringLiteral("VERSION"), cPersistentVersion);
    settings.beginWriteArray(QStringLiteral("ConfigAktorGruppe"));
    for (int g = 0; g < cGroups; ++g) {
        settings.setArrayIndex(g);
        settings.setValue(QStringLiteral("m_ucaConfigAktorGruppe"), uint(r.m_ucaConfigAktorGruppe[g]));
    }
    settings.endArray();
    settings.beginWriteArray(QStringLiteral("sLightsceneMemory"));
    for (int sc = 0; sc < cScenes; ++sc) {
        const Scene_t& scene = r.sLightsceneMemory[sc];
        settings.setArrayIndex(sc);
        settings.setValue(QStringLiteral("m_ucSzenenNummer"), uint(scene.m_ucSzenenNummer));
        settings.setValue(QStringLiteral("m_usConfigSzene"), uint(scene.m_usConfigSzene));
        settings.beginWriteArray(QStringLiteral("AktorWerte"));
        for (int g = 0; g < cGroups; ++g) {
            settings.setArrayIndex(g);
            settings.setValue(QStringLiteral("m_usWertMemoObj"), uint(scene.m_usWertMemoObj[g]));
        }
        settings.endArray();
    }
    settings.endArray();
    settings.endGroup();
    return true;
}

// Reads into a local record and asks the reader for its verdict once, after the last field; out
// changes only when that verdict is good.
bool QLuSzenenAktorModel::readPersistentData(QSettings& settings, const QString& group, sPersistentConfig_tag& out)
{
    QLuPersistentBlockReader reader(settings, group, QStringLiteral("QLuSzenenAktorModel::readPersistentData"));
    if (!reader.boVersion(cPersistentVersion))
        return false;
    Record_t r;
    // Always ten entries, whatever size the file gives its arrays.
    settings.beginReadArray(QStringLiteral("ConfigAktorGruppe"));
    for (int g = 0; g < cGroups; ++g) {
        settings.setArrayIndex(g);
        reader.readField("m_ucaConfigAktorGruppe", r.m_ucaConfigAktorGruppe[g]);
    }
    settings.endArray();
    settings.beginReadArray(QStringLiteral("sLightsceneMemory"));
    for (int sc = 0; sc < cScenes; ++sc) {
        Scene_t& scene = r.sLightsceneMemory[sc];
        settings.setArrayIndex(sc);
        reader.readField("m_ucSzenenNummer", scene.m_ucSzenenNummer);
        reader.readField("m_usConfigSzene", scene.m_usConfigSzene);
        // This array lies under the current scene's entry, so the scene index must be set before
        // it and endArray must close it before the next scene.
        settings.beginReadArray(QStringLiteral("AktorWerte"));
        for (int g = 0; g < cGroups; ++g) {
            settings.setArrayIndex(g);
            reader.readField("m_usWertMemoObj", scene.m_usWertMemoObj[g]);
        }
        settings.endArray();
    }
    settings.endArray();
    if (!reader.boSound())
        return false;
    out = r;
    return true;
}

// Takes one record from the stream's current position, in the byte order the caller has set. An
// incomplete record writes nothing under the key.
bool QLuSzenenAktorModel::convertOldPersistentData(QDataStream& old, QSettings& settings, const QString& key)
{
    Record_t r;
    if (!boReadRecord(old, r)) {
        logRefused("convertOldPersistentData", key, QStringLiteral("record cut short"));
        return false;
    }
    return writePersistentData(settings, key, r);
}

// Only the group types must agree with the configuration. Scene numbers and configuration words
// may differ, since applyPersistentData merges those itself.
bool QLuSzenenAktorModel::boPersistentDataCompatible(const QByteArray& data) const
{
    if (!m_boConfigured)
        return false;
    Record_t stored;
    if (!boRecordOfBlock(data, stored))
        return false;
    for (int g = 0; g < cGroups; ++g)
        if (stored.m_ucaConfigAktorGruppe[g] != m_PersistentConfig.m_ucaConfigAktorGruppe[g])
            return false;
    return true;
}

void QLuSzenenAktorModel::writePersistentData()
{
    writePersistentData(*pGetPersistentSettings(), strGetPersistentKey(), m_PersistentConfig);
}

bool QLuSzenenAktorModel::readPersistentRecord(QByteArray& data)
{
    Record_t stored;
    if (!readPersistentData(*pGetPersistentSettings(), strGetPersistentKey(), stored))
        return false;
    data = blockOf(stored);
    return true;
}

// The block holds what the user changes on the device: each scene's values, its groups and
// whether it is active. The scene number and what the scene allows on the device stay as the
// configuration gives them, so that a new download can change them.
void QLuSzenenAktorModel::applyPersistentData(QByteArray& data)
{
    Record_t stored;
    if (!boRecordOfBlock(data, stored)) {
        logRefused("applyPersistentData", strGetPersistentKey(), QStringLiteral("block of %1 bytes").arg(data.size()));
        return;
    }
    for (int sc = 0; sc < cScenes; ++sc) {
        const Scene_t& configured = m_PersistentConfig.sLightsceneMemory[sc];
        Scene_t& scene = stored.sLightsceneMemory[sc];
        scene.m_ucSzenenNummer = configured.m_ucSzenenNummer;
        // Bits inside the mask come from the configuration, the others from the block. If the mask
        // were 0x00F0, a stored 0x1234 and a configured 0xABCD would give 0x12C4.
        scene.m_usConfigSzene =
            u16_t((scene.m_usConfigSzene & ~cCfgSzInstallerBits) | (configured.m_usConfigSzene & cCfgSzInstallerBits));
    }
    // This takes over the block's group types too. They are not compared here, so
    // boPersistentDataCompatible has to be asked first.
    m_PersistentConfig = stored;
}
