// What the user set on an alarm clock: its block in the persistent-data file, the record the
// model handler passes between reading, checking and taking over, the overwrite step of a new
// configuration and the conversion of the old file's stream.
#include <QDataStream>
#include <QIODevice>
#include <QSettings>
#include <QtEndian>

#include "mvc/handler/LuModelHandler.h"
#include "mvc/wecker/LuAlarmClockMVC.h"
#include "util/LuLog.h"
#include "util/LuPersistentBlock.h"
#include "util/LuSettings.h"

namespace {
typedef QLuAlarmClockModel::sPersistentConfig_tag Record_t;

const int cPersistentVersion = 1;
const QString s_strReader = QStringLiteral("QLuAlarmClockModel::readPersistentData");

// The fields carry no names, so their order is the format: boReadRecord must read exactly this
// sequence, and a new field goes at the same place in both. Neither sets a stream version, so both
// must run with the same Qt default.
void writeRecord(QDataStream& s, const Record_t& r)
{
    s << r.m_enDPTType;
    for (const sAlarmWeekDay_t& d : r.WEEKDAYS)
        s << d.wakeUpTime << d.boAlarmClockActive << d.boSoundActive << d.boReleaseActive << d.vReleaseValue
          << d.boSnoozeActive << d.vSnoozeValue << d.boDeactiveActive << d.vDeactivateValue << d.boHurryAheadActive
          << d.vHurryAheadValue << d.hurryAheadTime;
}

// Peeked bytes have not gone through the stream, so its byte order is applied by hand. The caller
// makes sure that four bytes are there from offset on.
quint32 u32At(const QDataStream& s, const QByteArray& bytes, int offset)
{
    return s.byteOrder() == QDataStream::BigEndian ? qFromBigEndian<quint32>(bytes.constData() + offset)
                                                   : qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// The old file's values are numbers and flags, the discarded one may be a text. A variant of
// any other type, or a text or byte array longer than what is left of the record, comes from a
// broken file: it is refused before it is read, so such a file cannot make the conversion
// allocate gigabytes.
bool boReadOldValue(QDataStream& s, QVariant& v)
{
    enum : quint32 { cString = 10, cByteArray = 12, cNullLength = 0xFFFFFFFF };
    QIODevice* pDevice = s.device();
    // The type, from stream version 4.2 on a null flag, then a text's length.
    const int lengthAt = s.version() >= QDataStream::Qt_4_2 ? 5 : 4;
    // Peeking leaves the position alone, so the stream can still read the value from its type on.
    // With the null flag nine bytes are wanted: type at 0, flag at 4, length at 5.
    const QByteArray head = pDevice ? pDevice->peek(lengthAt + 4) : QByteArray();
    // Only the type is needed for every value: a bool at the very end has six bytes with the null
    // flag, fewer than the nine asked for, and is still accepted.
    if (head.size() < 4) {
        s.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    const quint32 type = u32At(s, head, 0);
    // Invalid, bool, the integers and double; then the old stream's short, char, long and float ids.
    bool boSound = type <= 6 || (type >= 129 && type <= 135);
    if (type == cString || type == cByteArray) {
        const quint32 length = head.size() == lengthAt + 4 ? u32At(s, head, lengthAt) : 0;
        // Compared in 64 bits, so a huge length cannot wrap round. With 100 bytes available and
        // lengthAt 5, a length up to 91 passes.
        boSound = head.size() == lengthAt + 4
            && (length == cNullLength || qint64(length) <= pDevice->bytesAvailable() - lengthAt - 4);
    }
    if (!boSound) {
        s.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    s >> v;
    return s.status() == QDataStream::Ok;
}

// Fills a local record first and assigns it only when the stream is still intact, so out keeps its
// content on failure; applyPersistentData relies on that.
bool boReadRecord(const QByteArray& data, Record_t& out)
{
    QDataStream s(data);
    Record_t r;
    s >> r.m_enDPTType;
    for (sAlarmWeekDay_t& d : r.WEEKDAYS)
        s >> d.wakeUpTime >> d.boAlarmClockActive >> d.boSoundActive >> d.boReleaseActive >> d.vReleaseValue
            >> d.boSnoozeActive >> d.vSnoozeValue >> d.boDeactiveActive >> d.vDeactivateValue >> d.boHurryAheadActive
            >> d.vHurryAheadValue >> d.hurryAheadTime;
    if (s.status() != QDataStream::Ok)
        return false;
    out = r;
    return true;
}

// What a stored value of the value type must be, as toTypedValue reads it.
QLuPersistentBlockReader::enValueKind_t valueKind(u32_t selector)
{
    typedef QLuPersistentBlockReader R;
    // The ranges must stay those of toTypedValue. Selector 4 fails this test and passes the next
    // one, so its value must be unsigned.
    if (selector <= 1)
        return R::enValueFlag;
    if (selector <= 5)
        return R::enValueUnsigned;
    if (selector <= 7)
        return R::enValueReal;
    return selector == QLuAlarmClockModel::cDptTypeInvalid ? R::enValueAny : R::enValueNone;
}

void setAllValues(sAlarmWeekDay_t& d, const QVariant& value)
{
    d.vReleaseValue = d.vSnoozeValue = d.vDeactivateValue = d.vHurryAheadValue = value;
}

} // namespace

QString QLuAlarmClockModel::strLegacyPersistentKey()
{
    return QStringLiteral("AlarmClock");
}

// Brings a value to the one type its selector stands for: the text 21.5 becomes a double with
// selector 6. Selector 8 passes the value on unchanged, a higher one gives an invalid variant.
QVariant QLuAlarmClockModel::toTypedValue(u32_t selector, const QVariant& value)
{
    if (selector <= 1)
        return value.toBool();
    if (selector <= 5)
        return value.toUInt();
    if (selector <= 7)
        return value.toDouble();
    return selector == cDptTypeInvalid ? value : QVariant();
}

// Selector 3 starts at 1, the others at 0 in their own type: false for 0, 0.0 for 6.
QVariant QLuAlarmClockModel::defaultValue(u32_t selector)
{
    return toTypedValue(selector, selector == 3 ? 1 : 0);
}

bool QLuAlarmClockModel::writePersistentData(QSettings& settings, const QString& group, const Record_t& record)
{
    settings.beginGroup(group);
    settings.setValue(QStringLiteral("VERSION"), cPersistentVersion);
    settings.setValue(QStringLiteral("m_enDPTType"), int(record.m_enDPTType & 0xFF));
    settings.beginWriteArray(QStringLiteral("WEEKDAYS"), enWeekDayCount);
    for (int i = 0; i < enWeekDayCount; ++i) {
        const sAlarmWeekDay_t& d = record.WEEKDAYS[i];
        // QSettings counts array entries from 1 in its keys, so Monday's time is stored as
        // WEEKDAYS/1/wakeUpTime.
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("wakeUpTime"), d.wakeUpTime);
        settings.setValue(QStringLiteral("boAlarmClockActive"), d.boAlarmClockActive);
        settings.setValue(QStringLiteral("boSoundActive"), d.boSoundActive);
        settings.setValue(QStringLiteral("boReleaseActive"), d.boReleaseActive);
        settings.setValue(QStringLiteral("vReleaseValue"), d.vReleaseValue);
        settings.setValue(QStringLiteral("boSnoozeActive"), d.boSnoozeActive);
        settings.setValue(QStringLiteral("vSnoozeValue"), d.vSnoozeValue);
        settings.setValue(QStringLiteral("boDeactiveActive"), d.boDeactiveActive);
        settings.setValue(QStringLiteral("vDeactivateValue"), d.vDeactivateValue);
        settings.setValue(QStringLiteral("boHurryAheadActive"), d.boHurryAheadActive);
        settings.setValue(QStringLiteral("vHurryAheadValue"), d.vHurryAheadValue);
        settings.setValue(QStringLiteral("hurryAheadTime"), d.hurryAheadTime);
    }
    settings.endArray();
    settings.endGroup();
    return true;
}

// Hands the block over only when all of it was accepted. On false, record keeps what it held, so a
// caller that starts with a default record still sees type 8; PrepareWritePersistentSettings takes
// that as the sign that nothing usable is stored.
bool QLuAlarmClockModel::readPersistentData(QSettings& settings, const QString& group, Record_t& record)
{
    typedef QLuPersistentBlockReader R;
    R reader(settings, group, s_strReader);
    if (!reader.boVersion(cPersistentVersion))
        return false;
    Record_t r;
    int type = 0;
    reader.readInt("m_enDPTType", 0, int(cDptTypeInvalid), type);
    r.m_enDPTType = u32_t(type);
    const R::enValueKind_t kind = valueKind(r.m_enDPTType);
    // Always seven, whatever size the array records.
    settings.beginReadArray(QStringLiteral("WEEKDAYS"));
    for (int i = 0; i < enWeekDayCount; ++i) {
        sAlarmWeekDay_t& d = r.WEEKDAYS[i];
        settings.setArrayIndex(i);
        reader.readTime("wakeUpTime", d.wakeUpTime);
        reader.readBool("boAlarmClockActive", d.boAlarmClockActive);
        reader.readBool("boSoundActive", d.boSoundActive);
        reader.readBool("boReleaseActive", d.boReleaseActive);
        reader.readValue("vReleaseValue", kind, d.vReleaseValue);
        reader.readBool("boSnoozeActive", d.boSnoozeActive);
        reader.readValue("vSnoozeValue", kind, d.vSnoozeValue);
        reader.readBool("boDeactiveActive", d.boDeactiveActive);
        reader.readValue("vDeactivateValue", kind, d.vDeactivateValue);
        reader.readBool("boHurryAheadActive", d.boHurryAheadActive);
        reader.readValue("vHurryAheadValue", kind, d.vHurryAheadValue);
        reader.readTime("hurryAheadTime", d.hurryAheadTime);
        for (QVariant* pValue : {&d.vReleaseValue, &d.vSnoozeValue, &d.vDeactivateValue, &d.vHurryAheadValue})
            *pValue = toTypedValue(r.m_enDPTType, *pValue);
    }
    settings.endArray();
    // No single read is tested above; the reader's verdict counts for the whole block. It is asked
    // after endArray, so a refused block leaves no array open in settings.
    if (!reader.boSound())
        return false;
    record = r;
    return true;
}

// Reads the old stream in its fixed field order and writes the block under key only when the whole
// record came through; a broken one leaves settings untouched.
bool QLuAlarmClockModel::convertOldPersistentData(QDataStream& old, QSettings& settings, const QString& key)
{
    Record_t r;
    qint32 type = 0;
    old >> type;
    r.m_enDPTType = u32_t(type);
    for (sAlarmWeekDay_t& d : r.WEEKDAYS) {
        // The old record holds one more value before vHurryAheadValue; it is read and dropped so
        // that the following fields stay in step.
        QVariant discarded;
        old >> d.wakeUpTime >> d.boAlarmClockActive >> d.boSoundActive >> d.boReleaseActive;
        if (!boReadOldValue(old, d.vReleaseValue))
            break;
        old >> d.boSnoozeActive;
        if (!boReadOldValue(old, d.vSnoozeValue))
            break;
        old >> d.boDeactiveActive;
        if (!boReadOldValue(old, d.vDeactivateValue))
            break;
        old >> d.boHurryAheadActive;
        if (!boReadOldValue(old, discarded) || !boReadOldValue(old, d.vHurryAheadValue))
            break;
        old >> d.hurryAheadTime;
    }
    if (old.status() != QDataStream::Ok) {
        LU_LOG(enLogItemModelHandler, enLogModeError,
               QStringLiteral("QLuAlarmClockModel::convertOldPersistentData: record cut short or broken; nothing "
                              "taken over"));
        return false;
    }
    return writePersistentData(settings, key, r);
}

// Walks the handler's models and stops at another alarm clock. Without a handler the answer is
// false, so the legacy group stays where it is.
bool QLuAlarmClockModel::boFirstAlarmClock() const
{
    QLuModelHandler* pHandler = pGetModelHandler();
    if (!pHandler)
        return false;
    for (const QLuBasicModel* pModel : pHandler->models())
        if (pModel != this && qobject_cast<const QLuAlarmClockModel*>(pModel))
            return false;
    return true;
}

// Each alarm clock has a group of its own. The shared group of former versions (which the old
// file's conversion still writes) goes to the first alarm clock of the configuration, once,
// when it has no group yet.
void QLuAlarmClockModel::takeOverLegacyGroup()
{
    QSettings& settings = *pGetPersistentSettings();
    const QString key = strGetPersistentKey();
    const QString legacy = strLegacyPersistentKey();
    // childGroups lists the current level only, so this must run with no group open in settings.
    const QStringList groups = settings.childGroups();
    if (groups.contains(key) || !groups.contains(legacy) || !boFirstAlarmClock())
        return;
    Record_t taken;
    if (readPersistentData(settings, legacy, taken))
        writePersistentData(settings, key, taken);
    // Removed even if it could not be read, so it is offered just once; the alarm clock then still
    // has no group of its own.
    settings.remove(legacy);
    LU_LOG(enLogItemAlarmClock, enLogModeNormal,
           QStringLiteral("persistent group '%1' taken over as '%2'").arg(legacy, key));
}

// A readable record of another value type is refused too: stored 3 against configured 6 gives
// false.
bool QLuAlarmClockModel::boPersistentDataCompatible(const QByteArray& data) const
{
    Record_t stored;
    return boReadRecord(data, stored) && stored.m_enDPTType == m_PersistentConfig.m_enDPTType;
}

void QLuAlarmClockModel::writePersistentData()
{
    writePersistentData(*pGetPersistentSettings(), strGetPersistentKey(), m_PersistentConfig);
}

bool QLuAlarmClockModel::readPersistentRecord(QByteArray& data)
{
    // Has to come before the read, which would otherwise miss settings still held in the legacy
    // group.
    takeOverLegacyGroup();
    Record_t stored;
    if (!readPersistentData(*pGetPersistentSettings(), strGetPersistentKey(), stored))
        return false;
    // Emptied only now, so a failed read leaves data alone, and no bytes of an older record trail
    // behind the new one.
    data.clear();
    QDataStream s(&data, QIODevice::WriteOnly);
    writeRecord(s, stored);
    return true;
}

void QLuAlarmClockModel::applyPersistentData(QByteArray& data)
{
    boReadRecord(data, m_PersistentConfig);
}

// The configured lead time and buzzer always win; the user's times, days and actions
// survive, the values only while the value type stays the same.
void QLuAlarmClockModel::PrepareWritePersistentSettings()
{
    if (!boOverwritePersistentData())
        return;
    takeOverLegacyGroup();
    Record_t stored;
    // The result is not needed: after a failed read, stored still has type 8.
    readPersistentData(*pGetPersistentSettings(), strGetPersistentKey(), stored);
    const u32_t selector = m_PersistentConfig.m_enDPTType;
    QVariant fallback;
    // A fallback is needed only when something was stored under another type. Stored 3 and
    // configured 6 give 0.0; a configured type of 8 or more leaves the fallback invalid and logs
    // an error.
    if (stored.m_enDPTType != selector && stored.m_enDPTType != cDptTypeInvalid) {
        if (selector < cDptTypeInvalid)
            fallback = defaultValue(selector);
        else
            LU_LOG(enLogItemAlarmClock, enLogModeError, QStringLiteral("Datapoint-Typ ungueltig %1 ").arg(selector));
    }
    for (int i = 0; i < enWeekDayCount; ++i) {
        sAlarmWeekDay_t& d = m_PersistentConfig.WEEKDAYS[i];
        // 90 minutes become 01:30:00, and the limit of 359 gives 05:59:00.
        d.hurryAheadTime = QTime(0, 0).addSecs(60 * m_u16HurryAhead);
        d.boSoundActive = (m_u8Cfg & 0x10) != 0;
        // Nothing usable was stored, so the weekday keeps its other fields as they are.
        if (stored.m_enDPTType == cDptTypeInvalid)
            continue;
        const sAlarmWeekDay_t& from = stored.WEEKDAYS[i];
        d.wakeUpTime = from.wakeUpTime;
        d.boAlarmClockActive = from.boAlarmClockActive;
        d.boReleaseActive = from.boReleaseActive;
        d.boSnoozeActive = from.boSnoozeActive;
        d.boDeactiveActive = from.boDeactiveActive;
        d.boHurryAheadActive = from.boHurryAheadActive;
        if (stored.m_enDPTType == selector) {
            d.vReleaseValue = from.vReleaseValue;
            d.vSnoozeValue = from.vSnoozeValue;
            d.vDeactivateValue = from.vDeactivateValue;
            d.vHurryAheadValue = from.vHurryAheadValue;
        } else {
            // Values of the old type do not fit the new one, so all four start from the fallback,
            // while the action flags stay as the user set them.
            setAllValues(d, fallback);
        }
    }
}
