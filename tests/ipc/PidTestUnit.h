#ifndef PIDTESTUNIT_H
#define PIDTESTUNIT_H

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QPair>

#include <functional>

#include "ipc/LuLinkEvents.h"
#include "ipc/LuPIDFileDownload.h"
#include "support/DownloadFixture.h"
#include "support/PidFileWriter.h"

// Plays the KNX stack of the bus access unit in the load and memory phases of a download: it
// answers each request as the unit does (load state machines, table references, device
// properties, memory with verify mode), keeps what was written into its memory, and lets a test
// change or drop any answer.
class PidTestUnit
{
public:
    explicit PidTestUnit(DownloadFixture& fixture)
        : m_fixture(fixture)
    {
        fixture.m_layer.onKnxFrame = [this](const QByteArray& frame) { answer(frame); };
    }

    // Writes a PID file with one memory resource per entry (type to compiled image).
    static bool writePidFile(const QString& path, const QMap<u32_t, QByteArray>& images)
    {
        PidFileWriter writer;
        for (auto it = images.cbegin(); it != images.cend(); ++it)
            writer.addMemoryResource(it.key(), it.value());
        return writer.write(path);
    }
    // An image whose octets tell its type and position apart.
    static QByteArray image(u32_t type, int size)
    {
        QByteArray bytes;
        for (int i = 0; i < size; ++i)
            bytes.append(char(u8_t(type * 37 + u32_t(i))));
        return bytes;
    }

    // Starts the download of the file; the test then skips the hello the download waits for.
    void load(const QString& path)
    {
        m_fixture.request(path);
        m_fixture.driver().pGetZustand()->StopWarteZeit();
    }
    // Takes the running download to the state.
    void enter(enZustand_t id)
    {
        m_fixture.driver().SetzeZustand(m_fixture.driver().zustand(id));
        m_fixture.flush();
    }

    // The TPDU of a T_Data_Connected.req or .ind (from byte 8 on).
    static QByteArray tpduOf(const QByteArray& frame) { return frame.mid(8); }
    // A T_Data_Connected.ind; the control fields and addresses are not examined by the receiver.
    static QByteArray ind(const QByteArray& tpdu) { return QByteArray::fromHex("89 00 B0 60 11 01 FF FF") + tpdu; }

    // The load state an object answers a load event with: the one the event leads to unless
    // loadStates names another for (object, event); -1 answers nothing.
    int loadState(u8_t objIdx, u8_t event) const
    {
        static const int aiNext[] = {-1, 2, 1, 2, 0};
        return loadStates.value(qMakePair(objIdx, event), event <= 4 ? aiNext[event] : -1);
    }

    // The TPDUs of the connection-oriented requests the unit got, in order.
    QList<QByteArray> requests;
    // The download status and information when each of them arrived.
    QList<QPair<quint32, quint32>> statusAtRequest;
    // Load event (object, event) to the state answered.
    QMap<QPair<u8_t, u8_t>, int> loadStates;
    // Table reference (property 7) per object.
    QMap<u8_t, u32_t> baseAddresses;
    // Answer TPDU to the read of the maximum APDU length.
    QByteArray maxApduAnswer = QByteArray::fromHex("07 03 D6 00 38 10 01 00 0F");
    u8_t devCtrl = 0x01;
    // Error code (property 28) per object.
    QMap<u8_t, u8_t> errorCodes;
    // The unit's memory as written, by address.
    QMap<u32_t, char> memory;
    // Gets each request and the unit's answer (empty: none) and returns what the unit sends.
    std::function<QByteArray(const QByteArray& request, const QByteArray& answer)> change;

    QByteArray memoryAt(u32_t address, int count) const
    {
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes.append(memory.value(address + u32_t(i), char(0xEE)));
        return bytes;
    }

private:
    void answer(const QByteArray& frame)
    {
        QByteArray out = standardAnswer(frame);
        if (change)
            out = change(frame, out);
        if (!out.isEmpty())
            QCoreApplication::postEvent(&m_fixture.driver(), new QLuKNXEvent(0x21, out));
    }

    QByteArray standardAnswer(const QByteArray& frame)
    {
        // The communication mode write is confirmed with the same property.
        if (frame.startsWith(QByteArray::fromHex("F6 00 08 01 34 10 01"))) {
            QByteArray con = frame;
            con[0] = char(0xF5);
            return con;
        }
        if (frame.size() < 11 || u8_t(frame.at(0)) != 0x41)
            return QByteArray();
        const QByteArray tpdu = tpduOf(frame);
        requests.append(tpdu);
        statusAtRequest.append(
            qMakePair(quint32(m_fixture.driver().u16GetStatus()), quint32(m_fixture.driver().u32GetStatusInfo())));
        const int apci = ((u8_t(tpdu.at(1)) & 0x03) << 8) | u8_t(tpdu.at(2));
        const auto at = [&tpdu](int i) { return i < tpdu.size() ? u8_t(tpdu.at(i)) : u8_t(0); };

        if (apci == 0x3D7 && tpdu.size() >= 8) {
            const u8_t objIdx = at(3);
            const u8_t pid = at(4);
            QByteArray response = tpdu;
            response[2] = char(0xD6);
            if (pid == 5) {
                const int state = loadState(objIdx, at(7));
                if (state < 0)
                    return QByteArray();
                response = tpdu.left(8);
                response[0] = 0x06;
                response[2] = char(0xD6);
                response[7] = char(state);
            } else if (pid == 14) {
                devCtrl = at(7);
            }
            return ind(response);
        }
        if (apci == 0x3D5 && tpdu.size() >= 7) {
            QByteArray response = tpdu.left(7);
            response[2] = char(0xD6);
            switch (at(4)) {
            case 7: {
                const u32_t address = baseAddresses.value(at(3));
                response[0] = 0x09;
                for (int shift = 24; shift >= 0; shift -= 8)
                    response.append(char(u8_t(address >> shift)));
                return ind(response);
            }
            case 14:
                response[0] = 0x06;
                response.append(char(devCtrl));
                return ind(response);
            case 28:
                response[0] = 0x06;
                response.append(char(errorCodes.value(at(3))));
                return ind(response);
            case 56:
                return ind(maxApduAnswer);
            default:
                return QByteArray();
            }
        }
        if ((apci & 0x3C0) == 0x280 && tpdu.size() >= 5) {
            const int n = at(2) & 0x3F;
            const u32_t address = (u32_t(at(3)) << 8) | at(4);
            for (int i = 0; i < n; ++i)
                memory[address + u32_t(i)] = char(at(5 + i));
            QByteArray response = tpdu;
            response[2] = char(0x40 | n);
            return ind(response);
        }
        if (apci == 0x2C2 && tpdu.size() >= 6) {
            const int n = at(3) & 0x0F;
            const u32_t address = (u32_t(at(3) >> 4) << 16) | (u32_t(at(4)) << 8) | at(5);
            for (int i = 0; i < n; ++i)
                memory[address + u32_t(i)] = char(at(6 + i));
            QByteArray response = tpdu;
            response[2] = char(0xC1);
            return ind(response);
        }
        // A_Restart and anything else: no answer.
        return QByteArray();
    }

    DownloadFixture& m_fixture;
};

#endif
