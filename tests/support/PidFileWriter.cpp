/*
 * Serialises the description of a PID file in two steps: it adds up sizes to find where each part
 * will lie, then appends the parts in that same order. userApplicationBlock() does so for the
 * nested block, which then travels as the data of an ordinary memory resource; bytes() does so for
 * the whole file. An override changes only the number written, not the layout, so the other
 * offsets stay right in a file broken on purpose.
 */
#include "support/PidFileWriter.h"

#include <QFile>

namespace {
// These sizes must match what the append calls below write, since all offsets are computed from
// them: the header is six 16-bit and two 32-bit numbers less one word, that is 5 * 2 + 2 + 4 + 2 +
// 4 = 22 bytes.
const int c_iHeaderSize = 22;
const int c_iMemoryResourceSize = 24;
const int c_iPropertyHeadSize = 6;
const int c_iUserAppHeaderSize = 28;
const int c_iFunctionEntrySize = 6;
}

// The length stays unset, so bytes() takes it from the value, even if the caller changes the value
// through the returned reference.
PidFileWriter::PropertyValue& PidFileWriter::addProperty(quint16 objectIndex, quint16 propertyId,
                                                         const QByteArray& value)
{
    PropertyValue p;
    p.objectIndex = objectIndex;
    p.propertyId = propertyId;
    p.value = value;
    propertyValues.append(p);
    return propertyValues.last();
}

PidFileWriter::MemoryResource& PidFileWriter::addMemoryResource(quint32 type, const QByteArray& data, quint16 flags)
{
    MemoryResource r;
    r.type = type;
    r.data = data;
    r.flags = flags;
    memoryResources.append(r);
    return memoryResources.last();
}

PidFileWriter::MemoryResource& PidFileWriter::addUserApplication(const UserApplication& app)
{
    // The block is built here, so later changes to app have no effect; the returned data can still
    // be patched.
    return addMemoryResource(2, userApplicationBlock(app));
}

QByteArray PidFileWriter::userApplicationBlock(const UserApplication& app)
{
    // The table starts with its 2-byte entry count, so the entries begin at 30.
    const int tableOffset = c_iUserAppHeaderSize;
    QByteArray block;
    appendU32(block, app.headerLength);
    // Init, main, save, parameter and property-table offsets: only logged by the reader.
    for (int i = 0; i < 5; ++i)
        appendU32(block, 0);
    appendU32(block, app.offsetFunctionTable.value_or(quint32(tableOffset)));
    appendU16(block, app.functionCount.value_or(quint16(app.functions.size())));

    QByteArray params;
    // Offsets count from the start of this block. Two functions put the first parameter block at
    // 28 + 2 + 2 * 6 = 42; if it has one skipped entry and a 4-byte record, it takes 8 + 3 + 4 =
    // 15 bytes and the second starts at 57.
    const int paramsStart = tableOffset + 2 + c_iFunctionEntrySize * int(app.functions.size());
    for (const FunctionEntry& f : app.functions) {
        // Read before this function's block is appended: the current size of params is where that
        // block starts.
        appendU32(block, f.offsetParams.value_or(quint32(paramsStart + params.size())));
        appendU16(block, f.applicationId);
        const ParameterBlock& p = f.params;
        params.append(char(0));
        params.append(char(p.channel));
        params.append(char(p.index));
        appendU16(params, 0);
        params.append(char(p.skippedEntries));
        appendU16(params, p.recordLength.value_or(quint16(p.record.size())));
        params.append(QByteArray(3 * p.skippedEntries, char(0xEE)));
        params.append(p.record);
    }
    return block + params;
}

QByteArray PidFileWriter::bytes() const
{
    const int memoryOffset = c_iHeaderSize;
    const int propertyOffset = memoryOffset + c_iMemoryResourceSize * int(memoryResources.size());
    // One memory resource and one property with a 2-byte value give 22 for the resource record, 46
    // for the property and 46 + 6 + 2 = 54 for the data. The real value size counts here, not an
    // overridden length.
    int dataOffset = propertyOffset;
    for (const PropertyValue& p : propertyValues)
        dataOffset += c_iPropertyHeadSize + int(p.value.size());

    QByteArray file;
    appendU16(file, version);
    appendU16(file, individualAddress);
    appendU16(file, domainAddress);
    appendU16(file, minMaskVersion);
    appendU16(file, maxMaskVersion);
    appendU16(file, memoryResourceCount.value_or(quint16(memoryResources.size())));
    appendU32(file, offsetMemoryResources.value_or(quint32(memoryOffset)));
    appendU16(file, propertyValueCount.value_or(quint16(propertyValues.size())));
    appendU32(file, offsetPropertyValues.value_or(quint32(propertyOffset)));

    // Gathered apart from the records, because the data follows the properties. Its size before
    // each append is that resource's place in the data area.
    QByteArray data;
    for (const MemoryResource& r : memoryResources) {
        appendU32(file, r.type);
        appendU32(file, r.baseAddress);
        appendU32(file, r.dataLength.value_or(quint32(r.data.size())));
        appendU32(file, r.offsetCompiledData.value_or(quint32(dataOffset + data.size())));
        appendU32(file, r.offsetCompiledMask);
        appendU16(file, r.flags);
        appendU16(file, r.crc);
        data.append(r.data);
    }
    for (const PropertyValue& p : propertyValues) {
        appendU16(file, p.objectIndex);
        appendU16(file, p.propertyId);
        appendU16(file, p.length.value_or(quint16(p.value.size())));
        file.append(p.value);
    }
    return file + data;
}

bool PidFileWriter::write(const QString& path) const
{
    return writeFile(path, bytes());
}

bool PidFileWriter::writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // An empty array succeeds and leaves an empty file; a short or failed write gives false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void PidFileWriter::appendU16(QByteArray& bytes, quint16 value)
{
    // High byte first: 0x1234 becomes 12 34.
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
}

void PidFileWriter::appendU32(QByteArray& bytes, quint32 value)
{
    appendU16(bytes, quint16(value >> 16));
    appendU16(bytes, quint16(value & 0xFFFF));
}

void PidFileWriter::putU16(QByteArray& bytes, int pos, quint16 value)
{
    // Overwrites two existing bytes and leaves the length alone, so pos + 1 must lie inside the
    // array.
    bytes[pos] = char(value >> 8);
    bytes[pos + 1] = char(value & 0xFF);
}

void PidFileWriter::putU32(QByteArray& bytes, int pos, quint32 value)
{
    putU16(bytes, pos, quint16(value >> 16));
    putU16(bytes, pos + 2, quint16(value & 0xFFFF));
}
