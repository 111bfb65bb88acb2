/*
 * Reads a PID file held in memory: a 22-byte header gives the place and number of the memory
 * resources and property values, which are searched anew on each request. PID_Init() or
 * PID_InitFromData() must come first. A successful search leaves a shared cursor on the data it
 * found, and PID_GetUserData() reads on from there, so another search in between moves the reading
 * place. The generic applications are walked apart from the cursor, in a copy of the application
 * block. boCheckComplete() tests the ranges up front without moving the cursor.
 */
#include "ipc/download/LuPIDFileParser.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "core/LuObject.h"
#include "util/LuLog.h"

namespace {

// The sizes are those of the records in the file, not of the C++ structs, whose padding may
// differ. They match the field offsets used below: the last header field starts at 18 and is 4
// bytes wide, which ends at 22.
const qint64 c_iImageDataSize = 22;
const qint64 c_iMemoryResourceSize = 24;
const qint64 c_iPropertyHeadSize = 6;
const qint64 c_iUserAppHeaderSize = 28;
const qint64 c_iFunctionEntrySize = 6;
const u16_t c_usGenericAppId = 0xB000;

// A big-endian field of width bytes at pos; a field that does not lie wholly inside the bytes
// reads as 0, which is how short blocks and records yield nothing.
u32_t u32Field(const QByteArray& bytes, qint64 pos, int width)
{
    if (pos < 0 || pos + width > bytes.size())
        return 0;
    u32_t value = 0;
    // Bytes 0x12 0x34 give 0x1234. The cast to u8_t matters where char is signed: 0x80 would
    // otherwise be widened to 0xFFFFFF80 and overwrite the higher bytes.
    for (int i = 0; i < width; ++i)
        value = (value << 8) | u8_t(bytes.at(pos + i));
    return value;
}

u16_t u16Field(const QByteArray& bytes, qint64 pos)
{
    return u16_t(u32Field(bytes, pos, 2));
}

QString hex(quint64 value, int width)
{
    // Pads but does not cut: 0x1F with width 4 gives "001f", while a 32-bit value above 0xFFFF
    // shows its further digits.
    return QString::number(value, 16).rightJustified(width, QLatin1Char('0'));
}

// The dumps put one field per line under their title, each line indented alike.
QString dump(const QString& title, const QStringList& lines, int indent)
{
    QString text = title;
    for (const QString& line : lines)
        text += QLatin1Char('\n') + QString(indent, QLatin1Char(' ')) + line;
    return text;
}

// The bytes from offset to the end as an array of its own: the content may be the caller's memory
// (PID_InitFromData), and no array handed out or kept may still refer to it.
QByteArray tail(const QByteArray& bytes, qint64 offset)
{
    // Offsets come from the file and may point past its end; that gives an empty array, from which
    // the field readers then return 0. With 100 bytes, offset 90 gives the last 10.
    if (offset >= bytes.size())
        return QByteArray();
    return QByteArray(bytes.constData() + offset, bytes.size() - offset);
}

bool boVersionValid(u16_t version)
{
    return version >= 0x0010 && version <= 0x001F;
}

}

QLuPIDFileParser::QLuPIDFileParser() = default;

QLuPIDFileParser::~QLuPIDFileParser() = default;

// Failures before boLoad() leave the content of an earlier file in place, so the return value has
// to be checked before a search.
bool QLuPIDFileParser::PID_Init(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        LU_LOG(enLogItemPid, enLogModeError, QLuString("Das PID-File %1 kann nicht gefunden werden").arg(path));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LU_LOG(enLogItemPid, enLogModeError, QLuString("Fehler beim oeffnen des PID-File %1").arg(path));
        return false;
    }
    // Two bytes are enough to turn away a foreign file without loading it whole. A shorter file is
    // padded with zeros and fails as well, since a valid version has 0x10 to 0x1F in its second
    // byte.
    const QByteArray first = file.read(2);
    const u16_t version = u16_t(u32Field(first.leftJustified(2, '\0'), 0, 2));
    if (!boVersionValid(version)) {
        LU_LOG(enLogItemPid, enLogModeError,
               QLuString("PID-File nicht für diese Geräteklasse geeignet. PID-Version %1").arg(hex(version, 4)));
        return false;
    }
    // The version check has consumed two bytes; without going back, the offsets in the header
    // would all point two bytes too far.
    file.seek(0);
    return boLoad(file.readAll());
}

// Common end of both ways in. The reader is opened before the header is parsed, so a false result
// does not mean closed; that is left to PID_Close().
bool QLuPIDFileParser::boLoad(const QByteArray& content)
{
    m_baPidData = content;
    m_boReader = true;
    m_iCursor = 0;
    return Read_sImageData();
}

// Content shorter than the header leaves m_sImageData as it was, which is why boCheckComplete()
// tests the size before it uses the fields.
bool QLuPIDFileParser::Read_sImageData()
{
    if (m_baPidData.size() < c_iImageDataSize) {
        LU_LOG(enLogItemPid, enLogModeError, "Fehler beim lesen der PID-Daten");
        return false;
    }
    const QByteArray& d = m_baPidData;
    PidImageData& h = m_sImageData;
    h.usVersion = u16Field(d, 0);
    h.usIndividualAddress = u16Field(d, 2);
    h.usDomainAddress = u16Field(d, 4);
    h.usMinMaskVersion = u16Field(d, 6);
    h.usMaxMaskVersion = u16Field(d, 8);
    h.usMemoryResources = u16Field(d, 10);
    h.ulOffsetMemoryResources = u32Field(d, 12, 4);
    h.usPropertyValues = u16Field(d, 16);
    h.ulOffsetPropertyValues = u32Field(d, 18, 4);
    LU_LOG(enLogItemPid, enLogModeNormal,
           dump(QStringLiteral("struct m_sImageData{"),
                {QStringLiteral("usVersion = 0x") + hex(h.usVersion, 4),
                 QStringLiteral("usIndividualAddress = 0x") + hex(h.usIndividualAddress, 4),
                 QStringLiteral("usDomainAddress = 0x") + hex(h.usDomainAddress, 4),
                 QStringLiteral("usMinMaskVersion = 0x") + hex(h.usMinMaskVersion, 4),
                 QStringLiteral("usMaxMaskVersion = 0x") + hex(h.usMaxMaskVersion, 4),
                 QStringLiteral("usMemoryResources = 0x") + hex(h.usMemoryResources, 4),
                 QStringLiteral("ulOffsetMemoryResources = 0x") + hex(h.ulOffsetMemoryResources, 8),
                 QStringLiteral("usPropertyValues= 0x") + hex(h.usPropertyValues, 4),
                 QStringLiteral("ulOffsetPropertyValues = 0x") + hex(h.ulOffsetPropertyValues, 8) + QLatin1Char('}')},
                21));
    // Repeats the check of PID_Init() for PID_InitFromData(), which gets here without it. The
    // fields are already stored, so a refused version can still be named later.
    if (boVersionValid(h.usVersion))
        return true;
    LU_LOG(enLogItemPid, enLogModeError,
           QLuString("PID-File nicht für diese Geräteklasse geeignet PID-Version %1").arg(hex(h.usVersion, 4)));
    return false;
}

bool QLuPIDFileParser::PID_InitFromData(const char* pData, u32_t length)
{
    // fromRawData() does not copy: the caller's buffer must stay valid and unchanged for as long
    // as the parser reads from it.
    return boLoad(QByteArray::fromRawData(pData, qsizetype(length)));
}

// Closes the reader but keeps the content and the parsed header. Afterwards boSeek() refuses and
// readAtCursor() returns nothing, so searches fail until the next load.
void QLuPIDFileParser::PID_Close()
{
    m_boReader = false;
    m_iCursor = 0;
}

bool QLuPIDFileParser::boSeek(qint64 offset)
{
    // An offset equal to the size is accepted and puts the cursor at the end, where reads return
    // no bytes. A refused offset leaves the cursor where it was.
    if (!m_boReader || offset > m_baPidData.size())
        return false;
    m_iCursor = offset;
    return true;
}

void QLuPIDFileParser::readAtCursor(qint64 length, QByteArray& out)
{
    out.clear();
    if (!m_boReader)
        return;
    // A read past the end is shortened: with 30 bytes, cursor 24 and length 10 it returns 6 bytes,
    // and the callers detect this by comparing sizes. boSeek() keeps the cursor within the
    // content, so n cannot go negative; QByteArray would take a negative size as a request to look
    // for a terminating zero.
    const qint64 n = qMin(length, m_baPidData.size() - m_iCursor);
    out = QByteArray(m_baPidData.constData() + m_iCursor, n);
    m_iCursor += n;
}

// On a short read it returns false, yet out holds the bytes there were. On success the cursor
// stands directly behind the data, which the property search relies on to read a value after its
// head.
bool QLuPIDFileParser::PID_GetData(u32_t offset, u16_t length, QByteArray& out)
{
    out.clear();
    if (!boSeek(offset)) {
        LU_LOG(enLogItemPid, enLogModeError, "Fehler beim Setzen des Positionszeigers ");
        return false;
    }
    readAtCursor(length, out);
    if (out.size() < length) {
        LU_LOG(enLogItemPid, enLogModeError, "Zu wenig Daten gelesen.");
        return false;
    }
    QString text;
    LU_LOG(enLogItemPid, enLogModeVerbose, QLuString("PID_GetData gelesen %1").arg(hexDump(text, out)));
    return true;
}

// Walks entries of varying length, each a 6-byte head followed by its value, so one can be reached
// only through those before it. The first match wins. The result points to m_sPropertyValue, which
// the next call overwrites, also when that call finds nothing.
const QLuPIDFileParser::PidPropertyValue* QLuPIDFileParser::PID_SearchPropertyValue(u16_t objectIndex, u16_t propertyId,
                                                                                    u16_t maxLength, QByteArray& value)
{
    LU_LOG(enLogItemPid, enLogModeNormal, "PID_SearchPropertyValue 2");
    // 64 bits wide because up to 65535 entries of up to 65541 bytes can add up to more than 32
    // bits hold; a narrower sum would wrap and land back inside the file.
    qint64 pos = m_sImageData.ulOffsetPropertyValues;
    for (u32_t i = 0; i < m_sImageData.usPropertyValues; ++i) {
        QByteArray head;
        // A position past 32 bits lies beyond any content.
        if (pos > 0xFFFFFFFF || !PID_GetData(u32_t(pos), u16_t(c_iPropertyHeadSize), head)) {
            LU_LOG(enLogItemPid, enLogModeError, "Fehler beim Lesen der PID-Daten.");
            return nullptr;
        }
        m_sPropertyValue.usObjectIndex = u16Field(head, 0);
        m_sPropertyValue.usPropertyID = u16Field(head, 2);
        m_sPropertyValue.usLength = u16Field(head, 4);
        if (m_sPropertyValue.usObjectIndex == objectIndex && m_sPropertyValue.usPropertyID == propertyId) {
            // A lookup without reading: value stays as it was, and the cursor is on the first byte
            // of the value, ready for PID_GetUserData().
            if (maxLength == 0) {
                LU_LOG(enLogItemPid, enLogModeNormal, "Objekt/PID gefunden");
                return &m_sPropertyValue;
            }
            // A longer value is cut to maxLength while usLength keeps the length from the file:
            // with maxLength 10 and a value of 14 bytes the caller gets 10 and can tell that 4 are
            // left. Those 4 are next at the cursor.
            const u16_t n = qMin(maxLength, m_sPropertyValue.usLength);
            readAtCursor(n, value);
            if (value.size() < n) {
                LU_LOG(enLogItemPid, enLogModeError, "Zu wenig Daten gelesen.");
                return nullptr;
            }
            LU_LOG(enLogItemPid, enLogModeNormal,
                   QStringLiteral("struct PidPropertyValue{\n") + QString(37, QLatin1Char(' '))
                       + QStringLiteral("usObjectIndex = 0x") + hex(m_sPropertyValue.usObjectIndex, 4)
                       + dump(QString(),
                              {QStringLiteral("usPropertyID = 0x") + hex(m_sPropertyValue.usPropertyID, 4),
                               QStringLiteral("usLength = 0x") + hex(m_sPropertyValue.usLength, 4) + QLatin1Char('}')},
                              36));
            return &m_sPropertyValue;
        }
        // An entry at 100 with a value of 4 bytes puts the next one at 110.
        pos += c_iPropertyHeadSize + m_sPropertyValue.usLength;
    }
    LU_LOG(enLogItemPid, enLogModeError, "Property nicht gefunden.");
    return nullptr;
}

// Finds the first record of the type and leaves the cursor at its data, so the caller can fetch
// the image in pieces with PID_GetUserData(). The record returned is a member that the next search
// reuses.
const QLuPIDFileParser::PidMemoryResource* QLuPIDFileParser::PID_SearchMemRessource(u32_t type)
{
    qint64 pos = m_sImageData.ulOffsetMemoryResources;
    for (u16_t idx = 0; idx < m_sImageData.usMemoryResources; ++idx) {
        LU_LOG(
            enLogItemPid, enLogModeVerbose,
            QLuString("usIdx = %1  m_sImageData.usMemoryResources = %2").arg(idx).arg(m_sImageData.usMemoryResources));
        QByteArray record;
        if (pos > 0xFFFFFFFF || !PID_GetData(u32_t(pos), u16_t(c_iMemoryResourceSize), record)) {
            LU_LOG(enLogItemPid, enLogModeError, "Fehler beim Lesen der PID-Daten");
            return nullptr;
        }
        PidMemoryResource& r = m_sMemoryResource;
        r.ulMemResourceType = u32Field(record, 0, 4);
        LU_LOG(enLogItemPid, enLogModeVerbose,
               QLuString("m_sMemoryResource.ulMemResourceType = %1").arg(r.ulMemResourceType));
        // The other fields are filled for a match alone. After a failed search m_sMemoryResource
        // can therefore hold the type of the last record beside the addresses of an earlier hit,
        // and must not be used.
        if (r.ulMemResourceType == type) {
            r.ulBaseAddress = u32Field(record, 4, 4);
            r.ulDataLength = u32Field(record, 8, 4);
            r.ulOffsetCompiledData = u32Field(record, 12, 4);
            r.ulOffsetCompiledMask = u32Field(record, 16, 4);
            r.usFlags = u16Field(record, 20);
            r.usCRC = u16Field(record, 22);
            LU_LOG(enLogItemPid, enLogModeNormal,
                   QStringLiteral(" struct PidMemoryResource\n") + QString(34, QLatin1Char(' ')) + QStringLiteral("{ ")
                       + dump(QString(),
                              {QStringLiteral("ulMemResourceType = 0x") + hex(r.ulMemResourceType, 4),
                               QStringLiteral("ulBaseAddress = 0x") + hex(r.ulBaseAddress, 4),
                               QStringLiteral("ulDataLength = 0x") + hex(r.ulDataLength, 4),
                               QStringLiteral("ulOffsetCompiledData = 0x") + hex(r.ulOffsetCompiledData, 4),
                               QStringLiteral("ulOffsetCompiledMask = 0x") + hex(r.ulOffsetCompiledMask, 4),
                               QStringLiteral("usFlags = 0x") + hex(r.usFlags, 4),
                               QStringLiteral("usCRC = 0x") + hex(r.usCRC, 4)},
                              36)
                       + QLatin1Char('\n') + QString(35, QLatin1Char(' ')) + QLatin1Char('}'));
            // Setting the position is part of the result: without it the next read would go on
            // behind the record, in the middle of the table.
            if (!boSeek(r.ulOffsetCompiledData)) {
                LU_LOG(enLogItemPid, enLogModeError, "Fehler beim Setzen des Positionszeigers in den PID-Daten");
                return nullptr;
            }
            LU_LOG(enLogItemPid, enLogModeVerbose, QLuString("MemResourceType %1 gefunden ").arg(type));
            return &m_sMemoryResource;
        }
        // Records have a fixed size, so in a table at 22 the third one lies at 22 + 2 * 24 = 70.
        pos += c_iMemoryResourceSize;
    }
    LU_LOG(enLogItemPid, enLogModeError, "MemoryRessources nicht gefunden.");
    return nullptr;
}

// Prepares the walk with GetNextGenericApp() and returns the number of entries in the function
// table, including those with another application id. 0 means there is nothing to walk.
u16_t QLuPIDFileParser::PID_GetCountGenericApps()
{
    m_usNextGenericApp = 0;
    // A block that cannot be loaded leaves nothing of an earlier one to walk.
    m_usFunctionTableCount = 0;
    m_baUserApp.clear();
    m_sUserAppHeader = PidUserAppHeader();
    const PidMemoryResource* pApp = PID_SearchMemRessource(2);
    if (!pApp)
        return 0;
    // The offsets in the application header count from the start of this block, not from the start
    // of the file. The copy runs to the end of the file rather than stopping at ulDataLength.
    m_baUserApp = tail(m_baPidData, pApp->ulOffsetCompiledData);
    const QByteArray& b = m_baUserApp;
    PidUserAppHeader& h = m_sUserAppHeader;
    h.ulHeaderLength = u32Field(b, 0, 4);
    // A block too short for the length field reads as 0 and is turned away here too. The length is
    // checked as the block states it, while the bytes themselves are guarded by the field readers.
    if (h.ulHeaderLength < c_iUserAppHeaderSize) {
        LU_LOG(enLogItemPid, enLogModeNormal, QLuString("App1-Header ist zu klein = %1 Bytes").arg(h.ulHeaderLength));
        return 0;
    }
    h.ulOffsetUserInit = u32Field(b, 4, 4);
    h.ulOffsetUserMain = u32Field(b, 8, 4);
    h.ulOffsetUserSave = u32Field(b, 12, 4);
    h.ulOffsetParams = u32Field(b, 16, 4);
    h.ulOffsetPropertyTable = u32Field(b, 20, 4);
    h.ulOffsetFunctionTable = u32Field(b, 24, 4);
    LU_LOG(enLogItemPid, enLogModeNormal,
           dump(QStringLiteral("struct m_sImageData{"),
                {QStringLiteral("ulHeaderLength = 0x") + hex(h.ulHeaderLength, 4),
                 QStringLiteral("ulOffsetUserInit = 0x") + hex(h.ulOffsetUserInit, 4),
                 QStringLiteral("ulOffsetUserMain = 0x") + hex(h.ulOffsetUserMain, 4),
                 QStringLiteral("ulOffsetUserSave = 0x") + hex(h.ulOffsetUserSave, 4),
                 QStringLiteral("ulOffsetParams = 0x") + hex(h.ulOffsetParams, 4),
                 QStringLiteral("ulOffsetPropertyTable = 0x") + hex(h.ulOffsetPropertyTable, 4),
                 QStringLiteral("ulOffsetFunctionTable= 0x") + hex(h.ulOffsetFunctionTable, 4)},
                25)
               + QLatin1Char('\n') + QString(23, QLatin1Char(' '))
               + QStringLiteral("//  ulOffsetModuleDirectory = 0x%8}"));
    // The table starts with a 2-byte count and its entries follow. A table offset outside the
    // block reads as 0 entries.
    m_usFunctionTableCount = u16Field(b, h.ulOffsetFunctionTable);
    LU_LOG(enLogItemPid, enLogModeNormal,
           QLuString("Anzahl der Elemente in der FunctionTable = %1").arg(m_usFunctionTableCount));
    return m_usFunctionTableCount;
}

// Call it after PID_GetCountGenericApps() returned more than 0, and stop once remaining is 0: a
// further call would make remaining wrap to 65535. The return value is the caller's own params,
// not a new array.
QByteArray& QLuPIDFileParser::GetNextGenericApp(QByteArray& params, u16_t& count, u16_t& remaining)
{
    // With the table at 0x40, entry 0 lies at 0x42 behind the count and entry 1 at 0x48. An entry
    // holds 4 bytes of parameter offset and 2 bytes of application id.
    const qint64 entry = qint64(m_sUserAppHeader.ulOffsetFunctionTable) + 2 + c_iFunctionEntrySize * m_usNextGenericApp;
    const u32_t offsetParams = u32Field(m_baUserApp, entry, 4);
    const u16_t applicationId = u16Field(m_baUserApp, entry + 4);
    LU_LOG(enLogItemPid, enLogModeNormal,
           QLuString("_KNXSD_FUNCTION_TABLE.ulOffsetParams = %1 _KNXSD_FUNCTION_TABLE.usApplicationId = %2")
               .arg(hex(offsetParams, 4), hex(applicationId, 4)));
    // For another application id params keeps what the caller passed in, so it should be empty
    // before the call if the two cases are to be told apart.
    if (applicationId == c_usGenericAppId)
        params = tail(m_baUserApp, offsetParams);
    ++m_usNextGenericApp;
    count = m_usFunctionTableCount;
    remaining = u16_t(m_usFunctionTableCount - m_usNextGenericApp);
    return params;
}

// Reads on from the cursor, so it needs a search before it and continues where the last call
// stopped. It does not know where the resource ends: for an image of 300 bytes the caller asks for
// 128, 128 and 44, since a larger last request would return the bytes that follow in the file.
bool QLuPIDFileParser::PID_GetUserData(u16_t length, QByteArray& out)
{
    readAtCursor(length, out);
    if (out.size() < length) {
        LU_LOG(enLogItemPid, enLogModeError, "Fehler beim Lesen der PID-Daten.");
        return false;
    }
    QString text;
    LU_LOG(enLogItemPid, enLogModeVerbose, QLuString("PID_GetData gelesen %1").arg(hexDump(text, out)));
    return true;
}

bool QLuPIDFileParser::boCheckComplete(QString& reason)
{
    // Content long enough for the header always had it parsed into m_sImageData.
    const qint64 size = m_baPidData.size();
    if (size < c_iImageDataSize) {
        reason = QStringLiteral("PID-File ist kuerzer als sein Header");
        return false;
    }
    if (!boVersionValid(m_sImageData.usVersion)) {
        reason = QStringLiteral("PID-Version %1 wird nicht unterstuetzt").arg(hex(m_sImageData.usVersion, 4));
        return false;
    }
    // The records first, so that a cut file names the record it cuts rather than the data of an
    // earlier one.
    const qint64 records = m_sImageData.ulOffsetMemoryResources;
    // Computed in 64 bits, so a large offset plus the size of the table cannot wrap to a small
    // number and pass the comparison.
    const qint64 recordsEnd = records + c_iMemoryResourceSize * m_sImageData.usMemoryResources;
    if (recordsEnd > size) {
        // Names the first record that is not whole: with 4 records from 22 and a file of 100
        // bytes, (100 - 22) / 24 gives 3. A table that starts behind the end would give a negative
        // number, so 0 is reported.
        reason = QStringLiteral("Memory-Resource-Eintrag %1 liegt ausserhalb der Datei")
                     .arg(qMax<qint64>(0, (size - records) / c_iMemoryResourceSize));
        return false;
    }
    QList<u32_t> types;
    for (qint64 pos = records; pos < recordsEnd; pos += c_iMemoryResourceSize) {
        const u32_t type = u32Field(m_baPidData, pos, 4);
        const qint64 dataLength = u32Field(m_baPidData, pos + 8, 4);
        const qint64 dataOffset = u32Field(m_baPidData, pos + 12, 4);
        // Data that ends exactly with the file is accepted. Both numbers are 64 bits wide here as
        // well, so their sum keeps its true value.
        if (dataOffset + dataLength > size) {
            reason = QStringLiteral("Daten der Memory-Resource %1 liegen ausserhalb der Datei").arg(type);
            return false;
        }
        types.append(type);
    }
    // The types a download cannot do without. Type 5 is left out, so a file without it passes; a
    // type that occurs twice passes too, and the searches use the first.
    for (u32_t type : {2, 3, 4, 6}) {
        if (!types.contains(type)) {
            reason = QStringLiteral("Memory-Resource %1 fehlt").arg(type);
            return false;
        }
    }
    qint64 pos = m_sImageData.ulOffsetPropertyValues;
    for (u32_t i = 0; i < m_sImageData.usPropertyValues; ++i) {
        // The length is the head's last field: a head cut by the end reads it as 0 and still
        // ends beyond the file.
        pos += c_iPropertyHeadSize + u16Field(m_baPidData, pos + 4);
        // Tested after each entry, so the next length is read from a position inside the file or
        // at its end. In a file of 120 bytes an entry at 110 may carry 4 bytes; with 5 it would
        // end at 121 and be refused. Without entries the offset is not looked at.
        if (pos > size) {
            reason = QStringLiteral("Property-Wert %1 liegt ausserhalb der Datei").arg(i);
            return false;
        }
    }
    return true;
}
