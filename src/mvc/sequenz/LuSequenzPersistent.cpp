// What the user changed on a sequence actuator: its block in the persistent-data file, the
// record the model handler passes between reading, checking and taking over, and the
// conversion of the old file's stream.
#include <QDataStream>
#include <QSettings>

#include "mvc/handler/LuModelHandler.h"
#include "mvc/sequenz/LuSequenzAktorMVC.h"
#include "util/LuLog.h"
#include "util/LuPersistentBlock.h"
#include "util/LuSettings.h"

namespace {
typedef QLuSequenzAktorModel::sPersistentConfigV2_tag Record_t;

// Written as VERSION with each block and checked before anything else is read; if the check fails,
// nothing of the block is used.
const int cPersistentVersion = 1;
constexpr int cSteps = QLuSequenzAktorModel::cMaxSchritte;

// The order of the fields is the byte format boReadRecord expects, so both change together. Twelve
// steps of 2 + 2 bytes make 48, then come 1 + 2 + 1 + 1, which gives 53 bytes.
void writeRecord(QDataStream& s, const Record_t& r)
{
    for (const sWertDauerPaar_t& step : r.Schritte)
        s << step.Wert << step.Dauer;
    s << r.m_ucConfig0 << r.m_usWertEndeSequenz << r.m_ucAnzahlSequenzschritte << r.m_Aktiv;
}

// Decodes into a local record and hands it out only when all fields could be read, so the caller's
// record stays as it was on short data.
bool boReadRecord(const QByteArray& data, Record_t& out)
{
    QDataStream s(data);
    Record_t r;
    for (sWertDauerPaar_t& step : r.Schritte)
        s >> step.Wert >> step.Dauer;
    s >> r.m_ucConfig0 >> r.m_usWertEndeSequenz >> r.m_ucAnzahlSequenzschritte >> r.m_Aktiv;
    // QDataStream keeps its first error, so one check after the last field covers all the reads
    // before it.
    if (s.status() != QDataStream::Ok)
        return false;
    out = r;
    return true;
}

} // namespace

QString QLuSequenzAktorModel::strLegacyPersistentKey()
{
    return QStringLiteral("SequenzAktor");
}

// All twelve steps are written, also those beyond m_ucAnzahlSequenzschritte. QSettings numbers
// array entries from 1 in the file, so step 0 is found under SequenzSchritt/1.
bool QLuSequenzAktorModel::writePersistentData(QSettings& settings, const QString& group, const Record_t& record)
{
    settings.beginGroup(group);
    settings.setValue(QStringLiteral("VERSION"), cPersistentVersion);
    settings.beginWriteArray(QStringLiteral("SequenzSchritt"), cSteps);
    for (int i = 0; i < cSteps; ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("m_usWertSequenzSchritt"), uint(record.Schritte[i].Wert));
        settings.setValue(QStringLiteral("m_usDauerSequenzSchritt"), uint(record.Schritte[i].Dauer));
    }
    settings.endArray();
    settings.setValue(QStringLiteral("m_ucConfig0"), uint(record.m_ucConfig0));
    settings.setValue(QStringLiteral("m_usWertEndeSequenz"), uint(record.m_usWertEndeSequenz));
    settings.setValue(QStringLiteral("m_ucAnzahlSequenzschritte"), uint(record.m_ucAnzahlSequenzschritte));
    settings.setValue(QStringLiteral("m_Aktiv"), record.m_Aktiv);
    settings.endGroup();
    return true;
}

bool QLuSequenzAktorModel::readPersistentData(QSettings& settings, const QString& group, Record_t& record)
{
    QLuPersistentBlockReader reader(settings, group, QStringLiteral("QLuSequenzAktorModel::readPersistentData"));
    if (!reader.boVersion(cPersistentVersion))
        return false;
    Record_t r;
    reader.readField("m_ucConfig0", r.m_ucConfig0);
    reader.readField("m_usWertEndeSequenz", r.m_usWertEndeSequenz);
    reader.readField("m_ucAnzahlSequenzschritte", r.m_ucAnzahlSequenzschritte);
    reader.readBool("m_Aktiv", r.m_Aktiv);
    // Always twelve, whatever size the array records.
    settings.beginReadArray(QStringLiteral("SequenzSchritt"));
    for (int i = 0; i < cSteps; ++i) {
        settings.setArrayIndex(i);
        reader.readField("m_usWertSequenzSchritt", r.Schritte[i].Wert);
        reader.readField("m_usDauerSequenzSchritt", r.Schritte[i].Dauer);
        // Durations pass through u16BoundDauer on each way in from stored data: here, in the old
        // record and again in applyPersistentData.
        r.Schritte[i].Dauer = u16BoundDauer(r.Schritte[i].Dauer);
    }
    settings.endArray();
    // Judged once after all fields and steps, so that record is either replaced as a whole or left
    // alone.
    if (!reader.boSound())
        return false;
    record = r;
    return true;
}

// Same field order as writeRecord, but it ends after the step count. The stream belongs to the
// caller and stands behind this record afterwards.
bool QLuSequenzAktorModel::readOldPersistentRecord(QDataStream& old, sPersistentConfig_t& record)
{
    sPersistentConfig_t r;
    for (sWertDauerPaar_t& step : r.Schritte) {
        old >> step.Wert >> step.Dauer;
        step.Dauer = u16BoundDauer(step.Dauer);
    }
    old >> r.m_ucConfig0 >> r.m_usWertEndeSequenz >> r.m_ucAnzahlSequenzschritte;
    if (old.status() != QDataStream::Ok) {
        LU_LOG(enLogItemModelHandler, enLogModeError,
               QStringLiteral("QLuSequenzAktorModel::readOldPersistentRecord: record cut short; nothing taken over"));
        return false;
    }
    record = r;
    return true;
}

// Reads the old record completely before writing, so a record cut short leaves the settings
// untouched. The result has the current block form under key.
bool QLuSequenzAktorModel::convertOldPersistentData(QDataStream& old, QSettings& settings, const QString& key)
{
    sPersistentConfig_t oldRecord;
    if (!readOldPersistentRecord(old, oldRecord))
        return false;
    Record_t r;
    std::copy(std::begin(oldRecord.Schritte), std::end(oldRecord.Schritte), std::begin(r.Schritte));
    r.m_ucConfig0 = oldRecord.m_ucConfig0;
    r.m_usWertEndeSequenz = oldRecord.m_usWertEndeSequenz;
    r.m_ucAnzahlSequenzschritte = oldRecord.m_ucAnzahlSequenzschritte;
    // A converted sequence therefore ignores its start/stop data point until it is activated, see
    // updatedDataByModel.
    r.m_Aktiv = false;
    return writePersistentData(settings, key, r);
}

Record_t QLuSequenzAktorModel::persistentRecord() const
{
    Record_t r;
    std::copy(std::begin(m_Schritte), std::end(m_Schritte), std::begin(r.Schritte));
    // Config0 is stored although applyPersistentData never takes it back:
    // boPersistentDataCompatible needs it for its comparison.
    r.m_ucConfig0 = m_ucConfig0;
    r.m_usWertEndeSequenz = m_usWertEndeSequenz;
    r.m_ucAnzahlSequenzschritte = m_ucAnzahlSequenzschritte;
    r.m_Aktiv = m_Aktiv;
    return r;
}

bool QLuSequenzAktorModel::boPersistentDataCompatible(const QByteArray& data) const
{
    Record_t stored;
    if (!m_boConstructed || !boReadRecord(data, stored))
        return false;
    // Only the low four bits have to agree: a stored 0x13 fits a configured 0x23, since both give
    // 3, but not 0x14.
    if ((stored.m_ucConfig0 & 0x0F) == (m_ucConfig0 & 0x0F))
        return true;
    LU_LOG(enLogItemSequenzAktor, enLogModeNormal,
           QStringLiteral("Die persistenten Daten sind nicht mit den aktuellen PID-File Daten kompatibel!\n"
                          "Die alten persistenten Datern werden gelöscht und mit den neuen PID-Daten überschrieben."));
    return false;
}

void QLuSequenzAktorModel::writePersistentData()
{
    writePersistentData(*pGetPersistentSettings(), strGetPersistentKey(), persistentRecord());
}

// Each actuator has a group of its own. An old file's conversion leaves the one shared group
// of former versions: the first actuator of the configuration takes it over, once, when it
// has no group yet. Beside a group of its own the shared one is stale and goes, so that a
// later download with another channel or GuiId does not bring it back.
bool QLuSequenzAktorModel::readPersistentRecord(QByteArray& data)
{
    QSettings& settings = *pGetPersistentSettings();
    const QString key = strGetPersistentKey();
    const QString legacy = strLegacyPersistentKey();
    // A snapshot from before the takeover, so the test for key below still tells whether this
    // actuator had a group of its own.
    const QStringList groups = settings.childGroups();
    if (groups.contains(legacy) && boFirstActuator()) {
        Record_t taken;
        const bool boTakeOver = !groups.contains(key);
        // Rewritten under key, the block is then found by the ordinary read further down, which
        // needs no special case for it.
        if (boTakeOver && readPersistentData(settings, legacy, taken))
            writePersistentData(settings, key, taken);
        // Goes also when the block could not be read, so the same group is not tried again at the
        // next start.
        settings.remove(legacy);
        LU_LOG(enLogItemSequenzAktor, enLogModeNormal,
               boTakeOver ? QStringLiteral("persistent group '%1' taken over as '%2'").arg(legacy, key)
                          : QStringLiteral("persistent group '%1' removed beside '%2'").arg(legacy, key));
    }
    Record_t stored;
    // On failure data keeps its content; it is cleared only once a sound record is there to
    // replace it.
    if (!readPersistentData(settings, key, stored))
        return false;
    data.clear();
    QDataStream s(&data, QIODevice::WriteOnly);
    writeRecord(s, stored);
    return true;
}

// The configuration decides how many steps there are: the stored values fill the steps both
// have, the others keep their configured values.
void QLuSequenzAktorModel::applyPersistentData(QByteArray& data)
{
    Record_t stored;
    if (!boReadRecord(data, stored))
        return;
    // With 5 steps configured and 8 stored, 5 are taken; with 3 stored, steps 0 to 2 are replaced
    // and 3 and 4 keep their configuration. The inner limit keeps a stored count such as 200 from
    // running past the twelve entries.
    const int common =
        qMin(int(u8GetAnzahlSequenzschritte()), int(qMin(stored.m_ucAnzahlSequenzschritte, u8_t(cSteps))));
    for (int i = 0; i < common; ++i)
        m_Schritte[i] = sWertDauerPaar_t{stored.Schritte[i].Wert, u16BoundDauer(stored.Schritte[i].Dauer)};
    // End value and active state are taken whatever the step counts are; Config0 and the count
    // itself stay as configured.
    m_usWertEndeSequenz = stored.m_usWertEndeSequenz;
    m_Aktiv = stored.m_Aktiv;
}

// Looks at the models the handler holds at this moment, so the answer changes while the
// configuration is being built: once a second actuator is listed, the first gets false as well.
// The cast also matches QLuSequenzAktor2Model, so both record forms compete for the one shared
// group.
bool QLuSequenzAktorModel::boFirstActuator() const
{
    for (const QLuBasicModel* pModel : pGetModelHandler()->models())
        if (pModel != this && qobject_cast<const QLuSequenzAktorModel*>(pModel))
            return false;
    return true;
}
