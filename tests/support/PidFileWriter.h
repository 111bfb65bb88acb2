#ifndef PIDFILEWRITER_H
#define PIDFILEWRITER_H

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Builds PID files for tests from a description of their content, laid out by the file format
// itself (all numbers big-endian, records packed): the 22-byte header, the memory-resource
// records right after it, the property-value records after those, then the compiled data of each
// memory resource in record order. Every count, length and offset the layout gives can be
// overridden, and bytes() can be cut or patched, to build broken files.
class PidFileWriter
{
public:
    struct MemoryResource
    {
        quint32 type = 0;
        // The compiled image, placed in the data area after the records.
        QByteArray data;
        quint32 baseAddress = 0;
        quint32 offsetCompiledMask = 0;
        quint16 flags = 0;
        quint16 crc = 0;
        // Written in place of data's length and place when set.
        std::optional<quint32> dataLength;
        std::optional<quint32> offsetCompiledData;
    };

    struct PropertyValue
    {
        quint16 objectIndex = 0;
        quint16 propertyId = 0;
        QByteArray value;
        // Written in place of value's length when set (the value bytes stay as they are).
        std::optional<quint16> length;
    };

    // A generic application's parameter block: head (reserved byte, channel, index, reserved
    // word, k, L), k skipped 3-byte entries (filled with 0xEE), the configuration record.
    struct ParameterBlock
    {
        quint8 channel = 0;
        quint8 index = 0;
        quint8 skippedEntries = 0;
        QByteArray record;
        // Written as L in place of record's length when set.
        std::optional<quint16> recordLength;
    };

    // One function-table entry; its parameter block is written for every application id.
    struct FunctionEntry
    {
        quint16 applicationId = 0xB000;
        ParameterBlock params;
        // Written in place of the block's offset when set.
        std::optional<quint32> offsetParams;
    };

    // The user-application block (compiled data of memory resource type 2): the 28-byte header,
    // the function table right after it, then the parameter blocks in table order.
    struct UserApplication
    {
        QList<FunctionEntry> functions;
        quint32 headerLength = 28;
        // Written in place of the table's offset and entry count when set.
        std::optional<quint32> offsetFunctionTable;
        std::optional<quint16> functionCount;
    };

    // Header fields.
    quint16 version = 0x0010;
    quint16 individualAddress = 0;
    quint16 domainAddress = 0;
    quint16 minMaskVersion = 0;
    quint16 maxMaskVersion = 0xFFFF;
    // Written in place of the counts and offsets of the layout when set.
    std::optional<quint16> memoryResourceCount;
    std::optional<quint32> offsetMemoryResources;
    std::optional<quint16> propertyValueCount;
    std::optional<quint32> offsetPropertyValues;

    QList<MemoryResource> memoryResources;
    QList<PropertyValue> propertyValues;

    // Appends a property-value record and returns it for overrides (valid until the next add).
    PropertyValue& addProperty(quint16 objectIndex, quint16 propertyId, const QByteArray& value);
    // Appends a memory resource and returns it for overrides (valid until the next add).
    MemoryResource& addMemoryResource(quint32 type, const QByteArray& data, quint16 flags = 0);
    // Appends the memory resource of type 2 holding the user-application block.
    MemoryResource& addUserApplication(const UserApplication& app);

    // The user-application block alone.
    static QByteArray userApplicationBlock(const UserApplication& app);
    // The whole file.
    QByteArray bytes() const;
    // Writes bytes() to the path, replacing a file there; false when it cannot be written.
    bool write(const QString& path) const;
    static bool writeFile(const QString& path, const QByteArray& bytes);

    // Big-endian numbers appended to, or patched into, raw bytes.
    static void appendU16(QByteArray& bytes, quint16 value);
    static void appendU32(QByteArray& bytes, quint32 value);
    static void putU16(QByteArray& bytes, int pos, quint16 value);
    static void putU32(QByteArray& bytes, int pos, quint32 value);
};

#endif
