/*
 * Answers cEMI frames from in-memory state: each request is logged, checked against the injected
 * faults, then handled either as a local property write or as a TPDU taken out of its frame, and
 * the reply may still be altered before it goes out. The handlers build replies from the length
 * octet on, and the cEMI header is put in front at the end. The property map is the shared state,
 * since load states, base addresses and the verify bit live there as ordinary values that the
 * memory service consults. A download therefore has to follow an order: communication mode 0x06,
 * start loading, allocate, write memory, load completed.
 */
#include "support/BauUnitModel.h"

namespace {
constexpr quint8 cMcPropWriteReq = 0xF6;
constexpr quint8 cMcPropWriteCon = 0xF5;
constexpr quint8 cMcDataConnectedReq = 0x41;

// Services whose low six bits are 0 here carry data in those bits, so compare them with the result
// of serviceOf(), not with the raw APCI.
constexpr quint16 cApciMemoryWrite = 0x280;
constexpr quint16 cApciMemoryResponse = 0x240;
constexpr quint16 cApciUserMemoryWrite = 0x2C2;
constexpr quint16 cApciUserMemoryResponse = 0x2C1;
constexpr quint16 cApciDescriptorRead = 0x300;
constexpr quint16 cApciDescriptorResponse = 0x340;
constexpr quint16 cApciRestart = 0x380;
constexpr quint16 cApciAuthorizeRequest = 0x3D1;
constexpr quint16 cApciAuthorizeResponse = 0x3D2;
constexpr quint16 cApciPropertyRead = 0x3D5;
constexpr quint16 cApciPropertyResponse = 0x3D6;
constexpr quint16 cApciPropertyWrite = 0x3D7;
constexpr quint16 cApciDescriptionRead = 0x3D8;
constexpr quint16 cApciDescriptionResponse = 0x3D9;
// Descriptor type of a device descriptor response for a type the unit does not have.
constexpr quint8 cDescriptorError = 0x3F;

constexpr quint8 cPidLoadState = 5;
constexpr quint8 cPidTableReference = 7;
constexpr quint8 cPidDeviceControl = 14;
constexpr quint8 cPidTable = 23;
constexpr quint8 cPidErrorCode = 28;
constexpr quint8 cPidCommMode = 0x34;
constexpr quint8 cPidMaxApduLength = 56;
constexpr quint8 cPidSubnetAddress = 0x39;
constexpr quint8 cPidDeviceAddress = 0x3A;
constexpr quint8 cDeviceControlVerify = 0x04;

// cEMI error code of a refused M_PropWrite.
constexpr quint8 cCemiErrorOutOfRange = 0x01;
// The lowest access level, granted for a wrong key.
constexpr quint8 cLevelFree = 15;

// The values go out in answers as they are, and loadControl() uses enError as a modulus, so it has
// to stay the last state, directly after the three others.
enum { enUnloaded, enLoaded, enLoading, enError };
// These are the event octets as received. enUnload has to stay the highest, because loadControl()
// refuses anything above it.
enum { enNoOperation, enStartLoading, enLoadCompleted, enAdditionalLoadControl, enUnload };
constexpr quint8 cAllocateDataRelative = 0x0B;
// Error codes of property 28.
constexpr quint8 cErrorNoMemory = 6;
constexpr quint8 cErrorAllocationSizeZero = 8;
constexpr quint8 cErrorUndefinedLoadCommand = 14;

constexpr quint32 cFirstBlock = 0x4000;
constexpr quint64 cMemoryEnd = 0x100000;

// An index outside the array reads as 0, so a missing octet looks like a real 0. Callers check the
// size first wherever that difference matters.
quint8 u8(const QByteArray& bytes, int index)
{
    return index >= 0 && index < bytes.size() ? quint8(bytes.at(index)) : 0;
}

quint32 u32(const QByteArray& bytes, int index)
{
    // Big-endian. Each octet is widened before its shift, as a shift by 24 could otherwise reach
    // the sign bit of int.
    return quint32(u8(bytes, index)) << 24 | quint32(u8(bytes, index + 1)) << 16 | quint32(u8(bytes, index + 2)) << 8
        | u8(bytes, index + 3);
}

QByteArray bytesU16(quint16 value)
{
    return QByteArray().append(char(value >> 8)).append(char(value & 0xFF));
}

QByteArray bytesU32(quint32 value)
{
    return bytesU16(quint16(value >> 16)) + bytesU16(quint16(value & 0xFFFF));
}

quint16 apciOf(const QByteArray& tpdu)
{
    // Octet 0 is the length; the APCI is the low two bits of octet 1 and the whole of octet 2. The
    // upper six bits of octet 1 belong to the transport layer and are masked off.
    return quint16((u8(tpdu, 1) & 0x03) << 8 | u8(tpdu, 2));
}

// The services of four bits carry six data bits in the APCI; 0x2C0 and 0x3C0 open the
// extended ones, whose ten bits are the service.
quint16 serviceOf(const QByteArray& tpdu)
{
    const quint16 apci = apciOf(tpdu);
    // 0x283, a memory write of three octets, gives group 0x280 and is returned as that; 0x3D5
    // gives group 0x3C0 and is returned whole.
    const quint16 group = apci & 0x3C0;
    return group == 0x2C0 || group == 0x3C0 ? apci : group;
}

// The TPDU (from the length octet on) of a T_Data_Connected.req; empty when the frame is none
// or shorter than its length octet says.
QByteArray tpduOf(const QByteArray& cemi)
{
    if (cemi.size() < 2 || u8(cemi, 0) != cMcDataConnectedReq)
        return QByteArray();
    // Message code and additional info length take two octets, then comes the additional info and
    // six more octets. Without additional info the TPDU starts at octet 8.
    const int at = 8 + u8(cemi, 1);
    const int length = u8(cemi, at);
    // The length does not count itself or the octet after it, so a TPDU has length + 2 octets.
    // Length 0 would leave no room for the low APCI octet. Octets behind the TPDU are cut off.
    if (length < 1 || cemi.size() < at + 2 + length)
        return QByteArray();
    return cemi.mid(at, length + 2);
}

QByteArray response(quint16 apci, const QByteArray& data)
{
    // The length counts the low APCI octet and the data: five data octets give 6. The transport
    // bits above the APCI stay 0.
    return QByteArray().append(char(1 + data.size())).append(char(apci >> 8)).append(char(apci & 0xFF)).append(data);
}

// Object index, property id, element count and start index of a property service.
struct PropertyHeader
{
    // Octet 5 is shared: the high nibble is the count, the low nibble holds bits 11..8 of the
    // start index. 10 01 means one element from index 1.
    explicit PropertyHeader(const QByteArray& tpdu)
        : object(u8(tpdu, 3))
        , id(u8(tpdu, 4))
        , count(u8(tpdu, 5) >> 4)
        , start((u8(tpdu, 5) & 0x0F) << 8 | u8(tpdu, 6))
    { }
    quint8 object;
    quint8 id;
    int count;
    int start;
};

// The object is passed apart from the header so that a Wrong fault can name another one. Count 0
// with no data is the negative response.
QByteArray propertyResponse(quint8 object, const PropertyHeader& h, int count, const QByteArray& data)
{
    QByteArray d;
    d.append(char(object)).append(char(h.id)).append(char(count << 4 | h.start >> 8)).append(char(h.start & 0xFF));
    return response(cApciPropertyResponse, d + data);
}

void invertLast(QByteArray& bytes)
{
    // Inverting guarantees a value that differs from the real one; an empty array has nothing to
    // change and stays empty.
    if (!bytes.isEmpty())
        bytes[bytes.size() - 1] = char(~bytes.at(bytes.size() - 1));
}
}

BauUnitModel::BauUnitModel()
{
    const auto hex = [](const char* text) { return QByteArray::fromHex(text); };
    properties = {
        {{0, 0x08}, hex("0000")}, // service control
        {{0, 0x0C}, hex("0002")}, // manufacturer
        {{0, cPidDeviceControl}, hex("00")},
        {{0, 0x0F}, QByteArray(10, '\0')}, // order info
        {{0, 0x19}, hex("0881")}, // PID_VERSION
        {{0, 0x33}, hex("60")}, // routing count
        {{0, 0x34}, hex("33")}, // max retry count
        {{0, cPidSubnetAddress}, hex("FF")},
        {{0, cPidDeviceAddress}, hex("FF")},
        {{0, 0x46}, hex("0000")}, // domain address
        {{0, 0x49}, hex("00")}, // PL110 parameter
        {{0, 0x55}, hex("0000")}, // group telegram rate limitation: time base
        {{0, 0x56}, hex("0000")}, // and number of telegrams
        {{1, 0x35}, QByteArray()}, // group responder table
    };
    m_Arrays.insert({1, 0x35});
    // The presence of property 5 is what makes propertyWrite() send a write to the load state
    // machine, so these entries also decide which objects have one.
    for (quint8 object = 1; object <= 5; ++object) {
        properties.insert({object, cPidLoadState}, QByteArray(1, char(enUnloaded)));
        properties.insert({object, cPidTableReference}, bytesU32(0));
        properties.insert({object, cPidErrorCode}, QByteArray(1, '\0'));
    }
    for (quint8 object = 4; object <= 5; ++object) {
        properties.insert({object, 0x0D}, QByteArray(5, '\0')); // application version
        properties.insert({object, 0x10}, QByteArray(1, '\0')); // PEI type
    }
}

QList<QByteArray> BauUnitModel::answer(const QByteArray& cemiRequest)
{
    // Logged before any check, so frames that get no answer are in the list too.
    m_Requests.append(cemiRequest);
    QByteArray reply = handle(cemiRequest);
    // Alterations run after the request has taken effect and change just the answer. Several that
    // are due together are applied in the order they were set, each on the result of the one
    // before. They also run on an empty reply and can turn silence into an answer.
    for (Alteration& a : m_Alterations) {
        if (a.match(cemiRequest) && ++a.seen == a.nth)
            reply = a.alter(reply);
    }
    if (reply.isEmpty())
        return {};
    return {reply};
}

QByteArray BauUnitModel::handle(const QByteArray& cemiRequest)
{
    // Called once per request, because asking advances the counters. Requests that are ignored
    // further down, for example with the communication mode off, count as well.
    const enFault_t fault = faultFor(cemiRequest);
    if (fault == enFaultSilent)
        return QByteArray();
    if (fault == enFaultRestart) {
        restart();
        return QByteArray();
    }
    // Has to come before the communication mode check, as this is the request that switches the
    // mode on.
    if (u8(cemiRequest, 0) == cMcPropWriteReq)
        return commModeWrite(cemiRequest, fault);
    const QByteArray tpdu = tpduOf(cemiRequest);
    if (tpdu.isEmpty() || !commModeOn())
        return QByteArray();
    QByteArray reply = dataConnected(tpdu, fault);
    if (!reply.isEmpty()) {
        // From the unit's individual address, a standard frame with hop count 6.
        QByteArray header = QByteArray::fromHex("89 00 B0 60");
        // Read after the request was handled, so the answer to a write of the unit's own address
        // already comes from the new address.
        header.append(char(u8(properties.value({0, cPidSubnetAddress}), 0)))
            .append(char(u8(properties.value({0, cPidDeviceAddress}), 0)))
            .append(2, '\0');
        reply.prepend(header);
    }
    return reply;
}

void BauUnitModel::setFault(const Match& match, enFault_t fault, int nth)
{
    // The count of matches starts at 0 and is raised before the comparison, so an nth below 1
    // never takes effect.
    m_Faults.append({match, fault, nth, 0});
}

void BauUnitModel::setAlteration(const Match& match, const Alter& alter, int nth)
{
    m_Alterations.append({match, alter, nth, 0});
}

BauUnitModel::Match BauUnitModel::matchCommMode(quint8 value)
{
    return [value](const QByteArray& r) {
        return r.size() >= 8 && u8(r, 0) == cMcPropWriteReq && u8(r, 1) == 0 && u8(r, 2) == 0x08
            && u8(r, 4) == cPidCommMode && u8(r, 7) == value;
    };
}

BauUnitModel::Match BauUnitModel::matchApci(quint16 apci)
{
    // The apci given must have its data bits 0: 0x280 matches memory writes of any count, 0x283
    // matches none.
    return [apci](const QByteArray& r) {
        const QByteArray tpdu = tpduOf(r);
        return !tpdu.isEmpty() && serviceOf(tpdu) == apci;
    };
}

BauUnitModel::Match BauUnitModel::matchProperty(quint16 apci, quint8 objectIndex, quint8 propertyId, int firstDataOctet)
{
    return [=](const QByteArray& r) {
        const QByteArray tpdu = tpduOf(r);
        // The size check keeps a request without data from matching a first data octet of 0, which
        // u8() would report for it.
        return !tpdu.isEmpty() && serviceOf(tpdu) == apci && u8(tpdu, 3) == objectIndex && u8(tpdu, 4) == propertyId
            && (firstDataOctet < 0 || (tpdu.size() > 7 && u8(tpdu, 7) == firstDataOctet));
    };
}

quint8 BauUnitModel::loadState(quint8 object) const
{
    // An object without property 5 reads as 0, which is enUnloaded.
    return u8(properties.value({object, cPidLoadState}), 0);
}

void BauUnitModel::setLoadState(quint8 object, quint8 state)
{
    // Changes the state alone. An object put into loading this way still has no writable memory
    // until a block is allocated for it.
    properties.insert({object, cPidLoadState}, QByteArray(1, char(state)));
}

void BauUnitModel::setBaseAddress(quint8 object, quint32 address)
{
    // Stays in force for later allocations too; unload does not remove it.
    m_FixedBase.insert(object, address);
}

quint32 BauUnitModel::baseAddress(quint8 object) const
{
    // Property 7 is the sole record of the base, so changing that property moves the block that
    // boWritable() accepts.
    return u32(properties.value({object, cPidTableReference}), 0);
}

QByteArray BauUnitModel::memory(quint32 address, int length) const
{
    QByteArray bytes;
    for (int i = 0; i < length; ++i)
        bytes.append(m_Memory.value(address + quint32(i), '\0'));
    return bytes;
}

BauUnitModel::enFault_t BauUnitModel::faultFor(const QByteArray& request)
{
    enFault_t result = enFaultNone;
    for (Fault& f : m_Faults) {
        // The counter has to advance before the result is looked at, so that later faults keep
        // counting once one is chosen. If two are due on the same request, the one set first wins
        // and the other is used up.
        if (f.match(request) && ++f.seen == f.nth && result == enFaultNone)
            result = f.fault;
    }
    return result;
}

// Properties, load states, allocations and memory survive. The flag for a received A_Restart is
// set by dataConnected(), so a Restart fault does not raise it.
void BauUnitModel::restart()
{
    // The communication mode is volatile: after the restart the unit is back on the data link layer.
    m_u8CommMode = 0x00;
    m_boRestartRequested = true;
}

QByteArray BauUnitModel::commModeWrite(const QByteArray& request, enFault_t fault)
{
    // Only the cEMI server object (type 8, instance 1) and its communication mode are known.
    if (request.size() < 8 || u8(request, 1) != 0 || u8(request, 2) != 0x08 || u8(request, 3) != 1
        || u8(request, 4) != cPidCommMode)
        return QByteArray();
    // The confirmation repeats the request up to the start index; on success it carries no value.
    QByteArray con = request.left(7);
    con[0] = char(cMcPropWriteCon);
    const quint8 value = u8(request, 7);
    const bool boKnownMode = value == 0x00 || value == 0x01 || value == 0x02 || value == 0x06 || value == 0xFF;
    // 0x10 0x01 is one element from index 1, the one form accepted. A refusal leaves the current
    // mode as it was.
    if (fault == enFaultNegative || !boKnownMode || u8(request, 5) != 0x10 || u8(request, 6) != 0x01) {
        // No element written, then the error code.
        con[5] = char(u8(request, 5) & 0x0F);
        return con.append(char(cCemiErrorOutOfRange));
    }
    m_u8CommMode = value;
    // The mode is already changed here; the answer just names instance 2 instead of the 1 that was
    // asked for.
    if (fault == enFaultWrong)
        con[3] = char(2);
    return con;
}

QByteArray BauUnitModel::dataConnected(const QByteArray& tpdu, enFault_t fault)
{
    switch (serviceOf(tpdu)) {
    case cApciDescriptorRead:
        return deviceDescriptor(tpdu, fault);
    case cApciAuthorizeRequest:
        return authorize(tpdu, fault);
    case cApciPropertyRead:
        return propertyRead(tpdu, fault);
    case cApciPropertyWrite:
        return propertyWrite(tpdu, fault);
    case cApciDescriptionRead:
        return propertyDescription(tpdu, fault);
    case cApciMemoryWrite:
    case cApciUserMemoryWrite:
        return memoryWrite(tpdu, fault);
    case cApciRestart:
        // A refused restart looks the same to the sender as one carried out, since neither is
        // answered; the flags tell them apart.
        if (fault != enFaultNegative) {
            m_boRestarted = true;
            restart();
        }
        return QByteArray();
    default:
        return QByteArray();
    }
}

// The low six bits of the APCI are the descriptor type. A request for type 0 is 0x300; any other
// type is answered with 0x37F and no data.
QByteArray BauUnitModel::deviceDescriptor(const QByteArray& tpdu, enFault_t fault) const
{
    // Descriptor type 0, the mask version, is the only one.
    if ((apciOf(tpdu) & 0x3F) != 0 || fault == enFaultNegative)
        return response(cApciDescriptorResponse | cDescriptorError, QByteArray());
    // A Wrong fault answers 0x341, type 1, with the mask version unchanged.
    return response(cApciDescriptorResponse | (fault == enFaultWrong ? 1 : 0), bytesU16(maskVersion));
}

QByteArray BauUnitModel::authorize(const QByteArray& tpdu, enFault_t fault) const
{
    // A reserved octet, then the key.
    if (tpdu.size() < 8)
        return QByteArray();
    // The level is reported and not stored; the other services here do not depend on it.
    quint8 level = u32(tpdu, 4) == key && fault != enFaultNegative ? grantedLevel : cLevelFree;
    // Keeps the level within four bits: 0 becomes 1, and 15 wraps to 0.
    if (fault == enFaultWrong)
        level = (level + 1) & 0x0F;
    return response(cApciAuthorizeResponse, QByteArray(1, char(level)));
}

QByteArray BauUnitModel::propertyRead(const QByteArray& tpdu, enFault_t fault) const
{
    if (tpdu.size() < 7)
        return QByteArray();
    const PropertyHeader h(tpdu);
    QByteArray data;
    // With a Negative fault boRead() is not called, and when it fails it leaves data untouched, so
    // a refusal goes out with count 0 and no data.
    const bool boOk = fault != enFaultNegative && boRead({h.object, h.id}, h.start, h.count, data);
    return propertyResponse(quint8(h.object + (fault == enFaultWrong ? 1 : 0)), h, boOk ? h.count : 0, data);
}

QByteArray BauUnitModel::propertyWrite(const QByteArray& tpdu, enFault_t fault)
{
    if (tpdu.size() < 8)
        return QByteArray();
    const PropertyHeader h(tpdu);
    // Hides the member of the same name, which is the authorization key.
    const Key key(h.object, h.id);
    // Has to precede the general write: a load event has ten octets and would not fit the
    // one-octet state, and it must run the state machine instead of replacing the value.
    if (h.id == cPidLoadState && properties.contains(key))
        return loadControl(tpdu, fault);
    const QByteArray data = tpdu.mid(7);
    // The fault is tested first so that a refused write changes nothing and does not enter the
    // list of writes.
    if (fault == enFaultNegative || !boWrite(key, h.start, h.count, data))
        return propertyResponse(h.object, h, 0, QByteArray());
    m_PropertyWrites.append({h.object, h.id, quint16(h.start), quint8(h.count), data});
    // The answer holds the value as the unit now has it.
    QByteArray stored;
    // For a write at index 0 this reads back the element count: after 00 03 the answer holds 00 03
    // again.
    boRead(key, h.start, h.count, stored);
    if (fault == enFaultWrong)
        invertLast(stored);
    return propertyResponse(h.object, h, h.count, stored);
}

QByteArray BauUnitModel::loadControl(const QByteArray& tpdu, enFault_t fault)
{
    const PropertyHeader h(tpdu);
    // One element: the event and nine octets of additional information.
    const QByteArray data = tpdu.mid(7);
    // A malformed event gets count 0 and leaves the load state and the list of writes as they
    // were.
    if (h.count != 1 || h.start != 1 || data.size() != 10 || u8(data, 0) > enUnload)
        return propertyResponse(h.object, h, 0, QByteArray());
    quint8 state = enError;
    // Unlike the malformed case, this answer has count 1 and reports the state error.
    if (fault == enFaultNegative) {
        setLoadState(h.object, enError);
    } else {
        // Entered before the event is evaluated, so an event that ends in the load state error is
        // listed as well.
        m_PropertyWrites.append({h.object, h.id, quint16(h.start), quint8(h.count), data});
        state = loadEvent(h.object, data);
    }
    // Gives a valid state that differs from the real one: 0, 1 and 2 become 1, 2 and 0, and error
    // (3) becomes 1.
    if (fault == enFaultWrong)
        state = quint8((state + 1) % enError);
    return propertyResponse(h.object, h, 1, QByteArray(1, char(state)));
}

quint8 BauUnitModel::loadEvent(quint8 object, const QByteArray& data)
{
    const quint8 event = u8(data, 0);
    const quint8 state = loadState(object);
    // Tested before the error state, as it must work from there too. The memory content and the
    // last error code are kept.
    if (event == enUnload) {
        m_Allocated.remove(object);
        properties.insert({object, cPidTableReference}, bytesU32(0));
        setLoadState(object, enUnloaded);
        return enUnloaded;
    }
    // In the load state error only unload helps.
    if (state == enError || event == enNoOperation)
        return state;
    // Accepted from unloaded, loading and loaded. A block from an earlier load is kept, so its
    // memory becomes writable again without a new allocation.
    if (event == enStartLoading) {
        setLoadState(object, enLoading);
    } else if (event == enLoadCompleted && (state == enLoading || state == enLoaded)) {
        setLoadState(object, enLoaded);
    } else if (event == enAdditionalLoadControl && state == enLoading && u8(data, 1) == cAllocateDataRelative) {
        allocate(object, u32(data, 2));
    } else {
        loadError(object, cErrorUndefinedLoadCommand);
    }
    // Read again because allocate() may have put the object into the load state error.
    return loadState(object);
}

void BauUnitModel::allocate(quint8 object, quint32 length)
{
    if (length == 0) {
        loadError(object, cErrorAllocationSizeZero);
        return;
    }
    // 64 bits keep the end of the block from wrapping: 0x4000 + 0xFFFFFFFF would be 0x3FFF in 32
    // bits and pass the limit.
    quint64 base = cFirstBlock;
    if (m_FixedBase.contains(object)) {
        // Taken as given, without rounding to a multiple of 16.
        base = m_FixedBase.value(object);
    } else {
        for (auto it = m_Allocated.cbegin(); it != m_Allocated.cend(); ++it) {
            // The object's own old block is left out, so a repeated allocation can reuse its
            // place. The base is the highest end of the other blocks, rounded up: a block at
            // 0x4000 of length 0x25 ends at 0x4025, and the next starts at 0x4030. Gaps below that
            // are not filled.
            if (it.key() != object)
                base = qMax(base, (quint64(baseAddress(it.key())) + it.value() + 15) & ~quint64(15));
        }
    }
    // A block may end exactly at 0x100000, since the end is the first address behind it.
    if (base + length > cMemoryEnd) {
        loadError(object, cErrorNoMemory);
        return;
    }
    // Length and base are stored together, after both checks, because boWritable() needs the two
    // to describe the same block.
    m_Allocated.insert(object, length);
    properties.insert({object, cPidTableReference}, bytesU32(quint32(base)));
}

void BauUnitModel::loadError(quint8 object, quint8 errorCode)
{
    // A block the object already has stays allocated and keeps its place among the others until
    // unload.
    setLoadState(object, enError);
    properties.insert({object, cPidErrorCode}, QByteArray(1, char(errorCode)));
}

QByteArray BauUnitModel::propertyDescription(const QByteArray& tpdu, enFault_t fault) const
{
    // Object index, property id, property index.
    if (tpdu.size() < 6)
        return QByteArray();
    const quint8 object = u8(tpdu, 3);
    const quint8 id = u8(tpdu, 4);
    QByteArray d;
    // The property index is echoed. A Wrong fault changes the object in the answer, while the
    // description is chosen by the object requested.
    d.append(char(object + (fault == enFaultWrong ? 1 : 0))).append(char(id)).append(tpdu.at(5));
    if (object == 2 && id == cPidTable && fault != enFaultNegative)
        // Type, one element at most, read level 3 and write level 2.
        d.append(char(associationTableFormat)).append(QByteArray::fromHex("000132"));
    else
        // A property without description: type and maximum 0.
        d.append(QByteArray(4, '\0'));
    return response(cApciDescriptionResponse, d);
}

QByteArray BauUnitModel::memoryWrite(const QByteArray& tpdu, enFault_t fault)
{
    // A_Memory_Write: the count in the APCI, a 16-bit address. A_UserMemory_Write: the
    // address bits 19..16 and the count in one octet, then the address bits 15..0.
    const bool boUser = serviceOf(tpdu) == cApciUserMemoryWrite;
    // Octets before the data: length, two of APCI and two of address, plus the shared octet of the
    // user service.
    const int header = boUser ? 6 : 5;
    if (tpdu.size() < header)
        return QByteArray();
    const int count = boUser ? (u8(tpdu, 3) & 0x0F) : (u8(tpdu, 2) & 0x3F);
    // The last two header octets are the low address bits in both layouts. For the user service,
    // 13 40 00 means three octets at 0x14000.
    const quint32 address =
        (boUser ? quint32(u8(tpdu, 3) >> 4) << 16 : 0) | quint32(u8(tpdu, header - 2)) << 8 | u8(tpdu, header - 1);
    // A write shorter than its count is dropped unanswered; octets beyond the count are ignored.
    if (tpdu.size() < header + count)
        return QByteArray();
    const bool boDone = fault != enFaultNegative && count > 0 && boWritable(address, count);
    if (boDone) {
        for (int i = 0; i < count; ++i)
            m_Memory.insert(address + quint32(i), tpdu.at(header + i));
        m_MemoryWrites.append({address, tpdu.mid(header, count)});
    }
    // Looked at after the write, because verify mode decides about the answer and not about the
    // write. Outside it a refusal is silent too.
    if ((u8(properties.value({0, cPidDeviceControl}), 0) & cDeviceControlVerify) == 0)
        return QByteArray();
    // Verify mode: the memory as written, or count 0 for a write refused.
    const int answered = boDone ? count : 0;
    // Starting from the request's header keeps the address; length, service and count are replaced
    // below.
    QByteArray reply = tpdu.left(header);
    // The length leaves out itself and the octet after it: three octets written by A_Memory_Write
    // give 5 - 2 + 3 = 6.
    reply[0] = char(header - 2 + answered);
    // Serves both services, as 0x240 and 0x2C1 have the same high bits.
    reply[1] = char(cApciMemoryResponse >> 8);
    if (boUser) {
        reply[2] = char(cApciUserMemoryResponse & 0xFF);
        reply[3] = char((u8(tpdu, 3) & 0xF0) | answered);
    } else {
        reply[2] = char((cApciMemoryResponse & 0xFF) | answered);
    }
    // Read back from the memory, not copied from the request. For a refused write it is empty, so
    // a Wrong fault then has nothing to invert.
    QByteArray data = memory(address, answered);
    if (fault == enFaultWrong)
        invertLast(data);
    return reply + data;
}

bool BauUnitModel::boWritable(quint32 address, int count) const
{
    for (auto it = m_Allocated.cbegin(); it != m_Allocated.cend(); ++it) {
        const quint64 base = baseAddress(it.key());
        // The range has to lie within a single block: with 0x20 octets at 0x4000, four octets fit
        // at 0x401C but not at 0x401D. A write across two adjoining blocks is refused.
        if (loadState(it.key()) == enLoading && base <= address && address + quint64(count) <= base + it.value())
            return true;
    }
    return false;
}

bool BauUnitModel::boRead(const Key& key, int start, int count, QByteArray& data) const
{
    if (key != Key(0, cPidMaxApduLength) && !properties.contains(key))
        return false;
    const QByteArray value = key == Key(0, cPidMaxApduLength) ? bytesU16(maxApduLength) : properties.value(key);
    // Element size: one octet for an array, otherwise the whole value, which makes it a single
    // element. An empty value has size 0 and is kept out of the division below.
    const int size = m_Arrays.contains(key) ? 1 : int(value.size());
    const int elements = size == 0 ? 0 : int(value.size()) / size;
    if (count == 0)
        return false;
    // Index 0 is the current number of elements, as two octets, and can be read just on its own.
    if (start == 0) {
        if (count != 1)
            return false;
        data = bytesU16(quint16(elements));
        return true;
    }
    // Indices count from 1, so the last element asked for is start + count - 1.
    if (start + count - 1 > elements)
        return false;
    data = value.mid((start - 1) * size, count * size);
    return true;
}

bool BauUnitModel::boWrite(const Key& key, int start, int count, const QByteArray& data)
{
    if (!properties.contains(key) || count == 0)
        return false;
    // Looked up after the contains() check, because operator[] would create a missing property.
    // The reference lets the lines below change the value in place.
    QByteArray& value = properties[key];
    if (start == 0) {
        // The element count: the property becomes an array of one-octet elements.
        if (count != 1 || data.size() != 2)
            return false;
        const int elements = u8(data, 0) << 8 | u8(data, 1);
        // Keeps the leading octets, cuts off a surplus and fills up with zeros: two octets set to
        // a count of 4 become the old two and two zeros.
        value = value.left(elements) + QByteArray(qMax(0, elements - int(value.size())), '\0');
        m_Arrays.insert(key);
        return true;
    }
    const int size = m_Arrays.contains(key) ? 1 : int(value.size());
    // For a property that is no array the size is the whole value, so one element at index 1 is
    // all that passes. An array cannot grow here; its count has to be written at index 0 first.
    if (size == 0 || data.size() != count * size || (start + count - 1) * size > value.size())
        return false;
    value.replace((start - 1) * size, data.size(), data);
    return true;
}
