/*
 * Plays downloads against a simulated unit to test the checks a PID file must pass before anything
 * is written to the unit. A test describes the values in the file and those in the unit, and a
 * hook on the unit turns the requests into prepared answers. The checks run in a fixed order:
 * firmware version, manufacturer, order information, association table. Device property writes
 * stay unanswered, so a file that fits halts at the first write without a result, while a refused
 * one ends with a status. Log records are counted from a mark taken before the run.
 */
#include <QTemporaryDir>
#include <QTest>

#include "PidTestUnit.h"
#include "ipc/LuPIDFileDownload.h"
#include "support/DownloadFixture.h"
#include "support/LogCapture.h"
#include "support/PidFileWriter.h"

namespace {
// Pairs of a status and a second value, which is 0 throughout these tests. The type serves both
// for final results and for the status noted at each request.
typedef QList<QPair<quint32, quint32>> Results;

const int PidVersion = 0x19;
const int PidManufacturerId = 0x0C;
const int PidOrderInfo = 0x0F;
// The flags are written as quint16, so -1 cannot clash with a real value, whereas 0 is one: it
// selects table format 0.
const int NoResource = -1;

QByteArray hex(const QString& text)
{
    return QByteArray::fromHex(text.toLatin1());
}

// The first octet of a TPDU is its length, counted without itself and the octet after it; octets 1
// and 2 carry the service. A write of two value octets thus starts with 07 and is 9 octets long.
bool isWrite(const QByteArray& tpdu)
{
    return tpdu.size() >= 3 && tpdu.mid(1, 2) == hex("03 D7");
}

// What the unit answers before the load phase: its mask version, the authorisation, the device
// properties (one element each) and the type of its association table.
struct UnitValues
{
    // Keyed by property id, which is the fifth octet of a read request.
    QMap<int, QByteArray> deviceProperties;
    // The type octet reported for the table; 0x94 goes with format 0 in the file, 0x92 with format
    // 1.
    quint8 associationType = 0x94;
    // A request beginning like this is not answered.
    QByteArray silentPrefix;
    // An answer TPDU in place of the one to a request beginning like answeredPrefix.
    QByteArray answeredPrefix;
    // Taken as given: the length octet is not recalculated here, so a row can state one that does
    // not fit.
    QByteArray answer;

    // Picks the answer to one request; an empty array means that none is sent. The overrides of a
    // test come first, so they win over the regular answers further down.
    QByteArray answerTo(const QByteArray& request, const QByteArray& standard) const
    {
        const QByteArray tpdu = PidTestUnit::tpduOf(request);
        if (!silentPrefix.isEmpty() && tpdu.startsWith(silentPrefix))
            return QByteArray();
        if (!answeredPrefix.isEmpty() && tpdu.startsWith(answeredPrefix))
            return PidTestUnit::ind(answer);
        // The device property writes follow the checks; they are not played here.
        if (isWrite(tpdu))
            return QByteArray();
        // The reported mask version 07B0 equals the lower limit that pidFile writes, so the
        // download gets as far as the checks.
        if (tpdu == hex("01 03 00"))
            return PidTestUnit::ind(hex("03 03 40 07 B0"));
        if (tpdu.startsWith(hex("06 03 D1")))
            return PidTestUnit::ind(hex("02 03 D2 00"));
        if (tpdu.size() == 7 && tpdu.startsWith(hex("05 03 D5 00"))) {
            const QByteArray value = deviceProperties.value(tpdu.at(4));
            // A property the unit lacks is answered without an element.
            QByteArray response = tpdu;
            // The answer repeats the request with D6 in place of D5 and appends the value. With
            // 0841 in property 19, the request 05 03 D5 00 19 10 01 gives 07 03 D6 00 19 10 01 08
            // 41.
            response[2] = char(0xD6);
            if (value.isEmpty()) {
                response[5] = 0x00;
                return PidTestUnit::ind(response);
            }
            // The length grows with the value: 7 for two octets, 0F for the ten of the order
            // information. Without an element it stays at 5.
            response[0] = char(5 + value.size());
            return PidTestUnit::ind(response + value);
        }
        if (tpdu == hex("04 03 D8 02 17 00")) {
            // Object, property and index again, the type, at most one element, access levels.
            QByteArray response = hex("08 03 D9 02 17 00");
            response.append(char(associationType));
            return PidTestUnit::ind(response + hex("00 01 00"));
        }
        // Requests not covered above keep the answer that the test unit has ready for them.
        return standard;
    }
};

struct FileValues
{
    // A property left out here is missing from the file, and its check then passes without asking
    // the unit.
    QMap<int, QByteArray> deviceProperties;
    // The flags of the association table's memory resource, or NoResource.
    int associationFlags = 0;
};

// The state changes from the first check on.
QStringList checkStates(qint64 mark)
{
    QStringList names;
    const QString prefix = QStringLiteral("AendereZustand auf ");
    for (const QLuBasicLogger& record : LogCapture::since(mark))
        if (record.item() == enLogItemPid && record.text().startsWith(prefix))
            names.append(record.text().mid(prefix.size()));
    // Cuts off the state changes before the first check, so the expected lists do not depend on
    // how the connection is set up.
    return names.mid(names.indexOf(QStringLiteral("cEMIStateFirmwareRevision")));
}
}

class PidCheckTest : public QObject
{
    Q_OBJECT

private:
    // Uses one fixed file name, so a later call replaces the earlier file. An empty path means
    // that writing failed.
    QString pidFile(const FileValues& file)
    {
        PidFileWriter w;
        w.minMaskVersion = 0x07B0;
        w.maxMaskVersion = 0x17B0;
        // Type 5, the association table, is left out of this list because the tests vary its flags
        // or drop it.
        for (u32_t type : {2, 3, 4, 6})
            w.addMemoryResource(type, PidTestUnit::image(type, 8));
        if (file.associationFlags != NoResource)
            w.addMemoryResource(5, PidTestUnit::image(5, 8), quint16(file.associationFlags));
        // Object 0 is the device, the same object for which UnitValues answers property reads.
        for (auto it = file.deviceProperties.cbegin(); it != file.deviceProperties.cend(); ++it)
            w.addProperty(0, quint16(it.key()), it.value());
        const QString path = m_dir.filePath(QStringLiteral("check.pid"));
        return w.write(path) ? path : QString();
    }

    // Runs a whole download from its request on, up to the first device property write.
    bool run(DownloadFixture& f, PidTestUnit& unit, const FileValues& file, const UnitValues& values)
    {
        const QString path = pidFile(file);
        if (path.isEmpty())
            return false;
        // Set before the download is requested, so that its first question already meets these
        // values. The lambda holds its own copy of them and stays usable after run returns.
        unit.change = [values](const QByteArray& request, const QByteArray& answer) {
            return values.answerTo(request, answer);
        };
        f.request(path);
        f.hello();
        return true;
    }

    // Shows that the checks passed: the driver is in the state that writes the device properties,
    // has reported no result, and its last request is the write that the unit leaves unanswered.
    bool stoppedAtFirstWrite(DownloadFixture& f, const PidTestUnit& unit)
    {
        return f.driver().pGetZustand() == &f.driver().zustand(enZustandPIDServCtrl) && f.results().isEmpty()
            && isWrite(unit.requests.last());
    }

    // Nothing was written to a unit that refused the file.
    static bool noWrite(const PidTestUnit& unit)
    {
        for (const QByteArray& tpdu : unit.requests)
            if (isWrite(tpdu))
                return false;
        return true;
    }

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        LogCapture::install();
        // If this fails, Qt Test skips the test functions, which could not write their PID files.
        QVERIFY(m_dir.isValid());
    }

    // File and unit agree in all three properties, so each check has to ask its question and pass.
    void order()
    {
        DownloadFixture f;
        PidTestUnit unit(f);
        FileValues file;
        file.deviceProperties = {
            {PidVersion, hex("0841")}, {PidManufacturerId, hex("0002")}, {PidOrderInfo, hex("0102030405060708090A")}};
        UnitValues values;
        values.deviceProperties = {
            {PidVersion, hex("0841")}, {PidManufacturerId, hex("0002")}, {PidOrderInfo, hex("0102030405060708090A")}};
        // Taken before the run, so that records of earlier tests are not counted.
        const qint64 mark = LogCapture::mark();
        QVERIFY(run(f, unit, file, values));

        // Mask version, authorisation, the four checks, then the first write.
        QCOMPARE(unit.requests.size(), 7);
        QCOMPARE(
            unit.requests.mid(2),
            QList<QByteArray>({hex("05 03 D5 00 19 10 01"), hex("05 03 D5 00 0C 10 01"), hex("05 03 D5 00 0F 10 01"),
                               hex("04 03 D8 02 17 00"), hex("07 03 D7 00 08 10 01 00 04")}));
        // While the four checks wait for their answers the status is 16, 18, 20 and 22; the first
        // write then runs under 7.
        QCOMPARE(unit.statusAtRequest.mid(2),
                 Results({qMakePair(16u, 0u), qMakePair(18u, 0u), qMakePair(20u, 0u), qMakePair(22u, 0u),
                          qMakePair(7u, 0u)}));
        QCOMPARE(checkStates(mark),
                 QStringList({"cEMIStateFirmwareRevision", "cEMIStateManufactureID", "cEMIStateOrderInfo",
                              "cEMIStateAssociationTable", "cEMIStatePIDServCtrl"}));
        QVERIFY(stoppedAtFirstWrite(f, unit));
    }

    // With no properties in the file the first three checks send nothing, yet their states are
    // still passed through in the same order.
    void skips()
    {
        DownloadFixture f;
        PidTestUnit unit(f);
        const qint64 mark = LogCapture::mark();
        QVERIFY(run(f, unit, FileValues(), UnitValues()));

        // Without the three values in the file only the association table is read.
        QCOMPARE(unit.requests.mid(2),
                 QList<QByteArray>({hex("04 03 D8 02 17 00"), hex("07 03 D7 00 08 10 01 00 04")}));
        // Index 2 is the first request after mask version and authorisation. Its status is already
        // 22, the one of the association table.
        QCOMPARE(unit.statusAtRequest.at(2), qMakePair(22u, 0u));
        QCOMPARE(checkStates(mark),
                 QStringList({"cEMIStateFirmwareRevision", "cEMIStateManufactureID", "cEMIStateOrderInfo",
                              "cEMIStateAssociationTable", "cEMIStatePIDServCtrl"}));
        for (const char* text :
             {"keine FirmwareRevision im PID-File vorhanden", "keine ManufactureID im PID-File vorhanden",
              "keine OrderInfo im PID-File vorhanden", "Pruefe Kompatibilitae des PID-Files mit dem System-B-Device"})
            QVERIFY2(LogCapture::count(mark, enLogItemPid, enLogModeNormal, text) == 1, text);
        QVERIFY(stoppedAtFirstWrite(f, unit));
    }

    // A value splits into 5 bits of magic number, 5 of version and 6 of revision: 0841 is 1, 1, 1,
    // while 0881 is 1, 2, 1, 087F is 1, 1, 63 and 1041 is 2, 1, 1. The file fits if the magic
    // numbers are equal and its version is not above the unit's.
    void firmwareRevision_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("unit");
        // 0: the file fits.
        QTest::addColumn<quint32>("status");
        QTest::addColumn<QString>("text");

        QTest::newRow("same") << "0841"
                              << "0841" << 0u << "PIDVersion = 0x0841 BAU 0x0841.";
        QTest::newRow("older version in the file") << "0841"
                                                   << "0881" << 0u << "PIDVersion = 0x0841 BAU 0x0881.";
        QTest::newRow("revisions not compared") << "087F"
                                                << "0840" << 0u << "PIDVersion = 0x087f BAU 0x0840.";
        QTest::newRow("newer version in the file") << "0881"
                                                   << "0841" << 17u << "Fehler = 0x0881 BAU 0x0841.";
        QTest::newRow("other magic number") << "0841"
                                            << "1041" << 17u << "Fehler = 0x0841 BAU 0x1041.";
        // A single octet in the file counts as the high one and the missing one as 0, hence 0x0800
        // in the text.
        QTest::newRow("short record") << "08"
                                      << "0800" << 0u << "PIDVersion = 0x0800 BAU 0x0800.";
    }

    void firmwareRevision()
    {
        QFETCH(QString, file);
        QFETCH(QString, unit);
        QFETCH(quint32, status);
        QFETCH(QString, text);

        DownloadFixture f;
        PidTestUnit peer(f);
        FileValues fileValues;
        fileValues.deviceProperties = {{PidVersion, hex(file)}};
        UnitValues unitValues;
        unitValues.deviceProperties = {{PidVersion, hex(unit)}};
        const qint64 mark = LogCapture::mark();
        QVERIFY(run(f, peer, fileValues, unitValues));

        // Status 0 is not a reported result. A file that fits leaves the download waiting at the
        // first write, so the log record and that halt are checked in its place.
        if (status == 0) {
            QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal, text), 1);
            QVERIFY(stoppedAtFirstWrite(f, peer));
            return;
        }
        // A refusal leaves two error records, one with both versions and one general, and ends
        // with 17, one above the 16 under which the check waits.
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError, text), 1);
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError, "PID-File nicht mit System-B-Device kompatibel"),
                 1);
        QCOMPARE(f.results(), Results({qMakePair(status, 0u)}));
        QVERIFY(noWrite(peer));
    }

    void manufacturer_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<quint32>("status");

        QTest::newRow("same") << "0002" << 0u;
        // 0x4012 is the status of this check, 18 or 0x12, with 0x4000 added.
        QTest::newRow("other manufacturer") << "0083" << 0x4012u;
    }

    void manufacturer()
    {
        QFETCH(QString, unit);
        QFETCH(quint32, status);

        DownloadFixture f;
        PidTestUnit peer(f);
        FileValues fileValues;
        fileValues.deviceProperties = {{PidManufacturerId, hex("0002")}};
        UnitValues unitValues;
        unitValues.deviceProperties = {{PidManufacturerId, hex(unit)}};
        const qint64 mark = LogCapture::mark();
        QVERIFY(run(f, peer, fileValues, unitValues));

        // This record gives the number in decimal, so 0083 appears as 131, and it is written on a
        // mismatch too, because the reading itself succeeded.
        QCOMPARE(LogCapture::count(
                     mark, enLogItemPid, enLogModeSpare,
                     QStringLiteral("ManufactureID erfolgreich aus BAU gelesen %1.").arg(unit.toUInt(nullptr, 16))),
                 1);
        if (status == 0) {
            QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal, "ManufactureID stimmt berein"), 1);
            QVERIFY(stoppedAtFirstWrite(f, peer));
            return;
        }
        // The text fixes 0x0083, so a further row with another manufacturer would need its own
        // expected text. The mismatch is logged in normal mode, not as an error.
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal,
                                   "Fehler ungleiche ManufactureID's PIDFile = 0x0002 BAU 0x0083."),
                 1);
        // Ends after the unit's transport layer was switched back.
        QCOMPARE(f.results(), Results({qMakePair(status, 0u)}));
        QCOMPARE(f.knxFrames().last(), hex("F6 00 08 01 34 10 01 FF"));
        QVERIFY(noWrite(peer));
    }

    // Ten octets are compared. Surplus octets in the file are ignored, but a shorter value is not
    // filled up with zeros: eight octets fail even against a unit value that ends in two zeros.
    // The short record in firmwareRevision behaves differently.
    void orderInfo_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<quint32>("status");

        QTest::newRow("same") << "0102030405060708090A"
                              << "0102030405060708090A" << 0u;
        QTest::newRow("last octet differs") << "0102030405060708090A"
                                            << "0102030405060708090B" << 21u;
        QTest::newRow("8 octets in the file") << "0102030405060708"
                                              << "01020304050607080000" << 21u;
        QTest::newRow("12 octets in the file") << "0102030405060708090A0B0C"
                                               << "0102030405060708090A" << 0u;
    }

    void orderInfo()
    {
        QFETCH(QString, file);
        QFETCH(QString, unit);
        QFETCH(quint32, status);

        DownloadFixture f;
        PidTestUnit peer(f);
        FileValues fileValues;
        fileValues.deviceProperties = {{PidOrderInfo, hex(file)}};
        UnitValues unitValues;
        unitValues.deviceProperties = {{PidOrderInfo, hex(unit)}};
        const qint64 mark = LogCapture::mark();
        QVERIFY(run(f, peer, fileValues, unitValues));

        // Nine octets for ten markers: %7 twice, %10 takes the ninth.
        const QByteArray u = hex(unit);
        QString text = QStringLiteral("Order Info erfolgreich aus BAU gelesen:");
        // For the octets 01 to 0A the text therefore ends in 07 07 08 09. The tenth octet does not
        // appear, so the row that differs only there expects the same text as the equal one.
        for (int i : {0, 1, 2, 3, 4, 5, 6, 6, 7, 8})
            text += QStringLiteral(" 0x") + QString::number(u8_t(u.at(i)), 16).rightJustified(2, QLatin1Char('0'));
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeSpare, text + QLatin1Char('.')), 1);
        if (status == 0) {
            QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal, "OrderInfo stimmt ueberein"), 1);
            QVERIFY(stoppedAtFirstWrite(f, peer));
            return;
        }
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError, "Fehler ungleiche OrderInfo's"), 1);
        QCOMPARE(f.results(), Results({qMakePair(status, 0u)}));
        QVERIFY(noWrite(peer));
    }

    // The format in the file's flags selects the type octet that the unit must report. The octet
    // is compared whole: 0x14 differs from 0x94 only in its top bit and is refused.
    void associationTable_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("unitType");
        QTest::addColumn<quint32>("status");
        // Whether the unit was asked for its table description.
        QTest::addColumn<bool>("read");

        QTest::newRow("format 0") << 0 << 0x94 << 0u << true;
        QTest::newRow("format 1") << 1 << 0x92 << 0u << true;
        QTest::newRow("format 1, unit has 0") << 1 << 0x94 << 25u << true;
        QTest::newRow("format 0, unit has 1") << 0 << 0x92 << 25u << true;
        QTest::newRow("without write enable") << 0 << 0x14 << 25u << true;
        // Statuses 23 and 24 follow from the file alone, so the unit is not asked; 25 needs its
        // answer.
        QTest::newRow("invalid format") << 2 << 0x94 << 23u << false;
        QTest::newRow("no table") << NoResource << 0x94 << 24u << false;
    }

    void associationTable()
    {
        QFETCH(int, flags);
        QFETCH(int, unitType);
        QFETCH(quint32, status);
        QFETCH(bool, read);

        DownloadFixture f;
        PidTestUnit peer(f);
        FileValues fileValues;
        fileValues.associationFlags = flags;
        UnitValues unitValues;
        unitValues.associationType = quint8(unitType);
        QVERIFY(run(f, peer, fileValues, unitValues));

        QCOMPARE(peer.requests.contains(hex("04 03 D8 02 17 00")), read);
        if (status == 0) {
            QVERIFY(stoppedAtFirstWrite(f, peer));
            return;
        }
        QCOMPARE(f.results(), Results({qMakePair(status, 0u)}));
        QVERIFY(noWrite(peer));
    }

    // The result is 0x8000 plus the status under which the request was sent, so the manufacturer
    // check with 18, or 0x12, ends in 0x8012.
    void timeout_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<quint32>("status");

        QTest::newRow("PID version") << "05 03 D5 00 19" << 0x8010u;
        QTest::newRow("manufacturer") << "05 03 D5 00 0C" << 0x8012u;
        QTest::newRow("order info") << "05 03 D5 00 0F" << 0x8014u;
        QTest::newRow("association table") << "04 03 D8 02 17" << 0x8016u;
    }

    void timeout()
    {
        QFETCH(QString, request);
        QFETCH(quint32, status);

        DownloadFixture f;
        PidTestUnit peer(f);
        FileValues fileValues;
        fileValues.deviceProperties = {
            {PidVersion, hex("0841")}, {PidManufacturerId, hex("0002")}, {PidOrderInfo, hex("0102030405060708090A")}};
        UnitValues unitValues;
        // The unit holds the same values as the file, so the checks ahead of the silent one pass.
        unitValues.deviceProperties = fileValues.deviceProperties;
        unitValues.silentPrefix = hex(request);
        QVERIFY(run(f, peer, fileValues, unitValues));
        QVERIFY(peer.requests.last().startsWith(hex(request)));
        // The missing answer alone ends nothing; the result comes once the time has moved on.
        QVERIFY(f.results().isEmpty());

        f.advance(5000);
        QCOMPARE(f.results(), Results({qMakePair(status, 0u)}));
        QVERIFY(noWrite(peer));
    }

    // An answer that does not fit counts neither as a value nor as a refusal. The check goes on
    // waiting and ends with the same status as for a silent unit.
    void unexpectedAnswer_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("answer");
        // The text of the error record, or empty when the answer is ignored silently.
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("status");

        // The length is right, but the property is 0C and not 19. The record shows the first seven
        // octets of both frames and leaves out the value.
        QTest::newRow("PID version, other property")
            << "05 03 D5 00 19"
            << "07 03 D6 00 0C 10 01 08 41"
            << "Nicht erwarteter Antwortframe beim Lesen der PID Version aus der BAU\nErwartet m_Frame: 07 03 D6 00 19 "
               "10 01\nEmpfangen RXFrame: 07 03 D6 00 0C 10 01"
            << 0x8010u;
        // Too short for the value: not looked at.
        QTest::newRow("PID version, refused") << "05 03 D5 00 19"
                                              << "05 03 D6 00 19 00 01"
                                              << "" << 0x8010u;
        // Object and property match and just the length octet is wrong, so the two frames in the
        // record differ in their first octet alone: 07 expected, 06 received.
        QTest::newRow("manufacturer, one octet") << "05 03 D5 00 0C"
                                                 << "06 03 D6 00 0C 10 01 00 00"
                                                 << "Nicht erwarteter Antwortframe beim Lesen der ManufactureID aus "
                                                    "der BAU\nErwartet m_Frame: 07 03 D6 00 0C "
                                                    "10 01\nEmpfangen RXFrame: 06 03 D6 00 0C 10 01"
                                                 << 0x8012u;
        // The order information check drops a wrong answer without a record, be it another
        // property as here or a wrong length as in the next row.
        QTest::newRow("order info, other property") << "05 03 D5 00 0F"
                                                    << "0F 03 D6 00 0C 10 01 01 02 03 04 05 06 07 08 09 0A"
                                                    << "" << 0x8014u;
        QTest::newRow("order info, 9 octets") << "05 03 D5 00 0F"
                                              << "0E 03 D6 00 0F 10 01 01 02 03 04 05 06 07 08 09"
                                              << "" << 0x8014u;
        // Six octets are shown here, because in this answer the type follows directly after
        // object, property and index.
        QTest::newRow("association table, other property")
            << "04 03 D8 02 17"
            << "08 03 D9 02 18 00 94 00 01 00"
            << "Nicht erwarteter Antwortframe beim Lesen des AssociationTable-Format aus der BAU\nErwartet m_Frame: 08 "
               "03 D9 02 17 00\nEmpfangen RXFrame: 08 03 D9 02 18 00"
            << 0x8016u;
    }

    void unexpectedAnswer()
    {
        QFETCH(QString, request);
        QFETCH(QString, answer);
        QFETCH(QString, text);
        QFETCH(quint32, status);

        DownloadFixture f;
        PidTestUnit peer(f);
        FileValues fileValues;
        fileValues.deviceProperties = {
            {PidVersion, hex("0841")}, {PidManufacturerId, hex("0002")}, {PidOrderInfo, hex("0102030405060708090A")}};
        UnitValues unitValues;
        unitValues.deviceProperties = fileValues.deviceProperties;
        unitValues.answeredPrefix = hex(request);
        unitValues.answer = hex(answer);
        const qint64 mark = LogCapture::mark();
        QVERIFY(run(f, peer, fileValues, unitValues));

        // Counting by the start of the text also catches a record with other details, which
        // matters for the rows that expect none.
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemPid, enLogModeError, "Nicht erwarteter"),
                 text.isEmpty() ? 0 : 1);
        if (!text.isEmpty())
            QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError, text), 1);
        // The last request is still the one with the wrong answer, so the download did not move on
        // to the next check.
        QVERIFY(peer.requests.last().startsWith(hex(request)));
        f.advance(5000);
        QCOMPARE(f.results(), Results({qMakePair(status, 0u)}));
    }
};

QTEST_GUILESS_MAIN(PidCheckTest)
#include "tst_pidcheck.moc"
