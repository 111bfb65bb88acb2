#ifndef BAUUNITMODEL_H
#define BAUUNITMODEL_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>

#include <functional>

// The KNX side of the bus access unit while an application is loaded into it: its cEMI server
// with the communication mode, the application services of its local transport layer, the
// properties of its interface objects, the load state machines of objects 1 to 5 and its
// memory. No sockets: a cEMI frame of the display program goes in, the unit's answers come
// out, and everything that happened is kept for the test.
//
// How the unit behaves:
// - Connection-oriented requests (T_Data_Connected.req) are answered only while the
//   communication mode is the transport layer (0x06), as T_Data_Connected.ind from the unit's
//   individual address (device object properties 0x39 and 0x3A).
// - A property exists when `properties` holds it; property 56 of object 0 reads as
//   maxApduLength and is read-only. A property written at index 0 (its element count) becomes
//   an array of one-octet elements; every other property is one element, its whole value, and
//   a write must keep its size. Anything else is refused with the negative response.
// - Property 5 of objects 1 to 5 is the load state machine: unload (4) gives unloaded and
//   frees the object's memory; in the load state error nothing else changes anything. Start
//   loading (1) gives loading; additional load control (3) with type 0x0B in loading
//   allocates the length and assigns the base address (property 7); load completed (2) in
//   loading or loaded gives loaded. Any other event in a state, an allocation of length 0 or
//   one beyond the 20-bit address space leaves the object in the load state error with its
//   error code (property 28).
// - Memory is writable only inside the block of an object in the load state loading. Memory
//   writes are answered only in verify mode (bit 2 of device control, property 14 of object 0),
//   with the memory content written, or with count 0 when refused.
// - A_Restart is not answered; the communication mode returns to the data link layer.
class BauUnitModel
{
public:
    // The fault that takes the place of a request's normal handling:
    // Negative: the unit refuses it (not carried out) and gives its negative answer; a refused
    //   load event leaves the object in the load state error with the error code that
    //   property 28 holds.
    // Wrong: carried out, but the answer names another object (instance, descriptor type,
    //   object index), reports another load state, or echoes another value or level.
    // Silent: not carried out, no answer.
    // Restart: not carried out, no answer; the unit restarts (restartRequested()).
    enum enFault_t { enFaultNone, enFaultNegative, enFaultWrong, enFaultSilent, enFaultRestart };
    using Match = std::function<bool(const QByteArray& cemiRequest)>;
    using Alter = std::function<QByteArray(const QByteArray& cemiAnswer)>;

    // A property write the unit carried out.
    struct PropertyWrite
    {
        quint8 objectIndex;
        quint8 propertyId;
        quint16 startIndex;
        quint8 count;
        QByteArray value;
        bool operator==(const PropertyWrite& o) const
        {
            return objectIndex == o.objectIndex && propertyId == o.propertyId && startIndex == o.startIndex
                && count == o.count && value == o.value;
        }
    };
    // A memory write the unit carried out (A_Memory_Write or A_UserMemory_Write).
    struct MemoryWrite
    {
        quint32 address;
        QByteArray data;
        bool operator==(const MemoryWrite& o) const { return address == o.address && data == o.data; }
    };

    BauUnitModel();

    // The cEMI frames the unit sends back for one cEMI frame of the display program (empty: no
    // answer). Frames it does not understand, or shorter than their layout, get no answer.
    QList<QByteArray> answer(const QByteArray& cemiRequest);
    // The nth (from 1) request that matches gets the fault instead of its normal handling.
    void setFault(const Match& match, enFault_t fault, int nth = 1);
    // The nth (from 1) request that matches is handled as usual, faults included, but the unit
    // sends what alter makes of its answer (empty: none) instead: for answers no fault gives.
    void setAlteration(const Match& match, const Alter& alter, int nth = 1);

    // The M_PropWrite.req of the communication mode with this value (0x06 on, 0xFF off).
    static Match matchCommMode(quint8 value);
    // A T_Data_Connected.req of this application service; the data bits that a four-bit
    // service carries in its APCI (memory count, descriptor type) are not compared.
    static Match matchApci(quint16 apci);
    // A property service (0x3D5 read, 0x3D7 write, 0x3D8 description read) for the object and
    // property, and, when given, the first data octet (a load event).
    static Match matchProperty(quint16 apci, quint8 objectIndex, quint8 propertyId, int firstDataOctet = -1);

    // The unit, set up by a test before a download.
    quint16 maskVersion = 0x07B0;
    // The level the right key grants; a wrong key grants the lowest level, 15.
    quint8 grantedLevel = 0;
    quint32 key = 0xFFFFFFFF;
    quint16 maxApduLength = 15;
    // The type octet of the description of the association table (object 2, PID_TABLE).
    quint8 associationTableFormat = 0x94;
    // Values by (object index, property id). Preset: the device object's properties the
    // download touches, the load state, table reference and error code of objects 1 to 5, the
    // application version and PEI type of objects 4 and 5, an empty group responder table.
    QMap<QPair<quint8, quint8>, QByteArray> properties;

    quint8 loadState(quint8 object) const;
    void setLoadState(quint8 object, quint8 state);
    // Fixes the base address the unit assigns at the object's next allocation; without it the
    // blocks follow each other from 0x4000, each starting on a multiple of 16.
    void setBaseAddress(quint8 object, quint32 address);
    // The base address assigned (property 7), 0 while none is.
    quint32 baseAddress(quint8 object) const;
    // Memory content; octets never written read as 0.
    QByteArray memory(quint32 address, int length) const;

    // What happened, in order.
    const QList<QByteArray>& requests() const { return m_Requests; }
    const QList<PropertyWrite>& propertyWrites() const { return m_PropertyWrites; }
    const QList<MemoryWrite>& memoryWrites() const { return m_MemoryWrites; }
    quint8 commMode() const { return m_u8CommMode; }
    bool commModeOn() const { return m_u8CommMode == 0x06; }
    // An A_Restart was received.
    bool restarted() const { return m_boRestarted; }
    // The unit restarts (A_Restart or a Restart fault) and has not yet told the display program.
    bool restartRequested() const { return m_boRestartRequested; }
    void clearRestartRequest() { m_boRestartRequested = false; }

private:
    struct Fault
    {
        Match match;
        enFault_t fault;
        int nth;
        int seen;
    };
    struct Alteration
    {
        Match match;
        Alter alter;
        int nth;
        int seen;
    };
    using Key = QPair<quint8, quint8>;

    enFault_t faultFor(const QByteArray& request);
    QByteArray handle(const QByteArray& request);
    void restart();
    QByteArray commModeWrite(const QByteArray& request, enFault_t fault);
    QByteArray dataConnected(const QByteArray& tpdu, enFault_t fault);
    QByteArray deviceDescriptor(const QByteArray& tpdu, enFault_t fault) const;
    QByteArray authorize(const QByteArray& tpdu, enFault_t fault) const;
    QByteArray propertyRead(const QByteArray& tpdu, enFault_t fault) const;
    QByteArray propertyWrite(const QByteArray& tpdu, enFault_t fault);
    QByteArray loadControl(const QByteArray& tpdu, enFault_t fault);
    QByteArray propertyDescription(const QByteArray& tpdu, enFault_t fault) const;
    QByteArray memoryWrite(const QByteArray& tpdu, enFault_t fault);
    bool boRead(const Key& key, int start, int count, QByteArray& data) const;
    bool boWrite(const Key& key, int start, int count, const QByteArray& data);
    quint8 loadEvent(quint8 object, const QByteArray& data);
    void allocate(quint8 object, quint32 length);
    void loadError(quint8 object, quint8 errorCode);
    bool boWritable(quint32 address, int count) const;

    QList<Fault> m_Faults;
    QList<Alteration> m_Alterations;
    QSet<Key> m_Arrays;
    QMap<quint8, quint32> m_FixedBase;
    QMap<quint8, quint32> m_Allocated;
    QMap<quint32, char> m_Memory;
    QList<QByteArray> m_Requests;
    QList<PropertyWrite> m_PropertyWrites;
    QList<MemoryWrite> m_MemoryWrites;
    quint8 m_u8CommMode = 0x00;
    bool m_boRestarted = false;
    bool m_boRestartRequested = false;
};

#endif
