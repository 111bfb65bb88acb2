/*
 * Runs downloads against a model of the bus access unit and tests the four comparisons that
 * precede the first property write: PID version, manufacturer, order info and association table
 * format. A test chooses the values in the file and in the unit, and run() then plays the download
 * up to that write, which the unit leaves unanswered. A file that fits is recognised by the driver
 * waiting there without a result; one that does not fit ends with a status and without a write.
 * Requests, log records and results are examined afterwards, so faults and altered answers must be
 * set on the unit before run().
 */
#include <QTest>

#include "PidTestSupport.h"

using namespace PidTest;

namespace {
// Property ids of device object 0, used for the file and the unit alike. They reappear as the
// fifth octet of the read requests, as in 05 03 D5 00 19 10 01.
const int PidVersion = 0x19;
const int PidManufacturerId = 0x0C;
const int PidOrderInfo = 0x0F;
// Lies outside the 16-bit flags, so that 0 remains usable as a real table format.
const int NoResource = -1;

// Serves both as the trigger of the fault that ends a run and as the test whether a recorded
// request is a write.
const M::Match PropertyWrite = M::matchApci(0x3D7);

struct FileValues
{
    // Value by property id; an id that is missing here is missing in the file, and its check is
    // then skipped.
    QMap<int, QByteArray> deviceProperties;
    // The flags of the association table's memory resource, or NoResource.
    int associationFlags = 0;
};

// The state changes from the first check on.
QStringList checkStates(qint64 mark)
{
    const QStringList names = stateChanges(mark);
    // If the state was not reached, indexOf() gives -1 and mid() returns the whole list, so a
    // failing comparison shows where the download went instead.
    return names.mid(names.indexOf(QStringLiteral("cEMIStateFirmwareRevision")));
}

// The unit holds the device properties (one element each) of the file.
void setUp(BauUnitModel& unit, const FileValues& file)
{
    // Only the properties named in the file are set; others stay as the model has them.
    for (auto it = file.deviceProperties.cbegin(); it != file.deviceProperties.cend(); ++it)
        unit.properties[{0, quint8(it.key())}] = it.value();
}

// A file with all three device properties the checks compare.
FileValues allChecked()
{
    // Used with setUp(), which gives the unit the same values, so that the download gets past the
    // earlier checks to the one under test.
    FileValues file;
    file.deviceProperties = {
        {PidVersion, hex("0841")}, {PidManufacturerId, hex("0002")}, {PidOrderInfo, hex("0102030405060708090A")}};
    return file;
}
}

// Every test row creates its own unit and fixture; only the folder of the PID files is shared.
class PidCheckTest : public QObject
{
    Q_OBJECT

private:
    // Each call overwrites check.pid, so a path is good only for the download started next.
    QString pidFile(const FileValues& file)
    {
        PidFileWriter w;
        // The same range goes into every file here, so the rows differ only in the values they
        // compare.
        w.minMaskVersion = 0x07B0;
        w.maxMaskVersion = 0x17B0;
        // Type 5, the association table, is not in this list because its flags vary and one row
        // needs a file without it.
        for (u32_t type : {2, 3, 4, 6})
            w.addMemoryResource(type, DownloadFixture::image(type, 8));
        if (file.associationFlags != NoResource)
            w.addMemoryResource(5, DownloadFixture::image(5, 8), quint16(file.associationFlags));
        for (auto it = file.deviceProperties.cbegin(); it != file.deviceProperties.cend(); ++it)
            w.addProperty(0, quint16(it.key()), it.value());
        // An empty path reports a failed write, which run() passes on as false.
        return m_files.write(w, QStringLiteral("check.pid"));
    }

    // Runs a whole download from its request on, up to the first device property write: the
    // writes follow the checks and are not played here.
    bool run(DownloadFixture& f, BauUnitModel& unit, const FileValues& file)
    {
        // The return value says only that the file could be written and the download requested;
        // how the download went is for the caller to examine.
        const QString path = pidFile(file);
        if (path.isEmpty())
            return false;
        // Must be in place before the request, because the download has already got as far as it
        // can when request() returns. The unanswered write then holds the driver in a known state.
        unit.setFault(PropertyWrite, M::enFaultSilent);
        f.attach(unit);
        f.request(path);
        return true;
    }

    // The file and the unit hold the device property with their own values.
    bool runCompared(DownloadFixture& f, BauUnitModel& unit, int propertyId, const QByteArray& fileValue,
                     const QByteArray& unitValue)
    {
        // With a single property in the file the other two property checks are skipped. The
        // association flags stay 0, which suits the model's own table, as skips() shows, so a
        // refusal can come only from the property under test.
        FileValues file;
        file.deviceProperties = {{propertyId, fileValue}};
        unit.properties[{0, quint8(propertyId)}] = unitValue;
        return run(f, unit, file);
    }

    // All three conditions are needed: the state alone would not show that the write was sent, and
    // a result would mean that the download had ended. The state is tested first, so constLast()
    // is reached only after requests were made.
    bool stoppedAtFirstWrite(DownloadFixture& f, const BauUnitModel& unit)
    {
        return f.driver().pGetZustand() == &f.driver().zustand(enZustandPIDServCtrl) && f.results().isEmpty()
            && PropertyWrite(unit.requests().constLast());
    }

    // Nothing was written to a unit that refused the file.
    static bool noWrite(const BauUnitModel& unit)
    {
        for (const QByteArray& request : unit.requests())
            if (PropertyWrite(request))
                return false;
        return true;
    }

    // A member, because the temporary folder is removed with the object and has to outlast all
    // tests.
    PidFiles m_files;

private slots:
    // Runs before the other slots; without the log capture that ready() installs, the checks of
    // log records would have nothing to read.
    void initTestCase() { QVERIFY(m_files.ready()); }

    void order()
    {
        BauUnitModel unit;
        DownloadFixture f;
        const FileValues file = allChecked();
        setUp(unit, file);
        // Taken before the run so that records of earlier tests are not counted.
        const qint64 mark = LogCapture::mark();
        QVERIFY(run(f, unit, file));

        // The transport layer, mask version, authorisation, the four checks, then the first write.
        QCOMPARE(unit.requests().size(), 8);
        QCOMPARE(unit.requests().first(), ActTransLayer);
        QCOMPARE(unit.requests().at(1), req("01 03 00"));
        // mid(3) passes over the transport layer, mask version and authorisation frames, which
        // come before the checks.
        QCOMPARE(
            unit.requests().mid(3),
            QList<QByteArray>({req("05 03 D5 00 19 10 01"), req("05 03 D5 00 0C 10 01"), req("05 03 D5 00 0F 10 01"),
                               req("04 03 D8 02 17 00"), req("07 03 D7 00 08 10 01 00 04")}));
        // The driver's status as each of these frames went out. The values of the four checks
        // return in timeout_data() with 0x8000 added: 16 is 0x10 and becomes 0x8010.
        QCOMPARE(f.statusAtFrames().mid(3),
                 Results({qMakePair(16u, 0u), qMakePair(18u, 0u), qMakePair(20u, 0u), qMakePair(22u, 0u),
                          qMakePair(7u, 0u)}));
        QCOMPARE(checkStates(mark),
                 QStringList({"cEMIStateFirmwareRevision", "cEMIStateManufactureID", "cEMIStateOrderInfo",
                              "cEMIStateAssociationTable", "cEMIStatePIDServCtrl"}));
        QVERIFY(stoppedAtFirstWrite(f, unit));
    }

    // A check without a value in the file still passes through its state and leaves a log record,
    // but sends nothing to the unit.
    void skips()
    {
        BauUnitModel unit;
        DownloadFixture f;
        const qint64 mark = LogCapture::mark();
        QVERIFY(run(f, unit, FileValues()));

        // Without the three values in the file only the association table is read.
        QCOMPARE(unit.requests().mid(3),
                 QList<QByteArray>({req("04 03 D8 02 17 00"), req("07 03 D7 00 08 10 01 00 04")}));
        // The first frame after the authorisation already carries the status of the association
        // table check, as 16, 18 and 20 had no frame.
        QCOMPARE(f.statusAtFrames().at(3), qMakePair(22u, 0u));
        QCOMPARE(checkStates(mark),
                 QStringList({"cEMIStateFirmwareRevision", "cEMIStateManufactureID", "cEMIStateOrderInfo",
                              "cEMIStateAssociationTable", "cEMIStatePIDServCtrl"}));
        for (const char* text :
             {"keine FirmwareRevision im PID-File vorhanden", "keine ManufactureID im PID-File vorhanden",
              "keine OrderInfo im PID-File vorhanden", "Pruefe Kompatibilitae des PID-Files mit dem System-B-Device"})
            QVERIFY2(LogCapture::count(mark, enLogItemPid, enLogModeNormal, text) == 1, text);
        QVERIFY(stoppedAtFirstWrite(f, unit));
    }

    // The 16 bits split into 5 for the magic number, 5 for the version and 6 for the revision:
    // 0x0841 is 1, 1, 1 and 0x0881 is 1, 2, 1. The magic numbers must be equal and the file's
    // version must not exceed the unit's.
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
        // 0x087F has revision 63 and 0x0840 revision 0, but both have version 1, so the file fits.
        QTest::newRow("revisions not compared") << "087F"
                                                << "0840" << 0u << "PIDVersion = 0x087f BAU 0x0840.";
        QTest::newRow("newer version in the file") << "0881"
                                                   << "0841" << 17u << "Fehler = 0x0881 BAU 0x0841.";
        // 0x1041 has magic number 2 against the file's 1; the equal versions do not help.
        QTest::newRow("other magic number") << "0841"
                                            << "1041" << 17u << "Fehler = 0x0841 BAU 0x1041.";
        // The missing second octet counts as zero, so 08 is read as 0x0800.
        QTest::newRow("short record") << "08"
                                      << "0800" << 0u << "PIDVersion = 0x0800 BAU 0x0800.";
    }

    void firmwareRevision()
    {
        QFETCH(QString, file);
        QFETCH(QString, unit);
        QFETCH(quint32, status);
        QFETCH(QString, text);

        // Named peer because the row's value already takes the name unit.
        BauUnitModel peer;
        DownloadFixture f;
        const qint64 mark = LogCapture::mark();
        QVERIFY(runCompared(f, peer, PidVersion, hex(file), hex(unit)));

        if (status == 0) {
            QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal, text), 1);
            QVERIFY(stoppedAtFirstWrite(f, peer));
            return;
        }
        // A refusal leaves two error records, one with both values and one with the general
        // verdict.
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
        // 0x4012 is 0x4000 plus 18, the status during the manufacturer read, whereas the version
        // and order info checks end with numbers of their own, 17 and 21.
        QTest::newRow("other manufacturer") << "0083" << 0x4012u;
    }

    void manufacturer()
    {
        QFETCH(QString, unit);
        QFETCH(quint32, status);

        BauUnitModel peer;
        DownloadFixture f;
        const qint64 mark = LogCapture::mark();
        QVERIFY(runCompared(f, peer, PidManufacturerId, hex("0002"), hex(unit)));

        // This record comes in both cases, before the verdict, and shows the value in decimal:
        // 0083 appears as 131.
        QCOMPARE(LogCapture::count(
                     mark, enLogItemPid, enLogModeSpare,
                     QStringLiteral("ManufactureID erfolgreich aus BAU gelesen %1.").arg(unit.toUInt(nullptr, 16))),
                 1);
        if (status == 0) {
            QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal, "ManufactureID stimmt berein"), 1);
            QVERIFY(stoppedAtFirstWrite(f, peer));
            return;
        }
        // This mismatch is logged in the normal mode, not in the error mode that the version and
        // order info checks use.
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal,
                                   "Fehler ungleiche ManufactureID's PIDFile = 0x0002 BAU 0x0083."),
                 1);
        // Ends after the unit's transport layer was switched back.
        QCOMPARE(f.results(), Results({qMakePair(status, 0u)}));
        QCOMPARE(f.knxFrames().last(), hex("F6 00 08 01 34 10 01 FF"));
        QVERIFY(noWrite(peer));
    }

    void orderInfo_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<quint32>("status");

        QTest::newRow("same") << "0102030405060708090A"
                              << "0102030405060708090A" << 0u;
        // Differs only in the tenth octet, which shows that the comparison goes that far.
        QTest::newRow("last octet differs") << "0102030405060708090A"
                                            << "0102030405060708090B" << 21u;
        // A short value is not filled up with zeros: the unit's 00 00 at the end does not make it
        // fit.
        QTest::newRow("8 octets in the file") << "0102030405060708"
                                              << "01020304050607080000" << 21u;
        // Only the first ten octets count; the surplus 0B 0C is ignored.
        QTest::newRow("12 octets in the file") << "0102030405060708090A0B0C"
                                               << "0102030405060708090A" << 0u;
    }

    void orderInfo()
    {
        QFETCH(QString, file);
        QFETCH(QString, unit);
        QFETCH(quint32, status);

        BauUnitModel peer;
        DownloadFixture f;
        const qint64 mark = LogCapture::mark();
        QVERIFY(runCompared(f, peer, PidOrderInfo, hex(file), hex(unit)));

        // Nine octets for ten markers: %7 twice, %10 takes the ninth.
        const QByteArray u = hex(unit);
        QString text = QStringLiteral("Order Info erfolgreich aus BAU gelesen:");
        // For a unit with 01 to 0A the text ends in 0x07 0x07 0x08 0x09. The tenth octet does not
        // appear, so the rows "same" and "last octet differs" expect the same record.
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

    // Format 0 in the file goes with 0x94 in the unit and format 1 with 0x92. 0x14 is 0x94 without
    // the bit 0x80, and that alone is enough for a refusal.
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
        // Decided from the file alone, as is the missing table below, so the unit is not asked and
        // each case has its own status.
        QTest::newRow("invalid format") << 2 << 0x94 << 23u << false;
        QTest::newRow("no table") << NoResource << 0x94 << 24u << false;
    }

    void associationTable()
    {
        QFETCH(int, flags);
        QFETCH(int, unitType);
        QFETCH(quint32, status);
        QFETCH(bool, read);

        BauUnitModel peer;
        DownloadFixture f;
        FileValues fileValues;
        fileValues.associationFlags = flags;
        peer.associationTableFormat = quint8(unitType);
        QVERIFY(run(f, peer, fileValues));

        QCOMPARE(peer.requests().contains(req("04 03 D8 02 17 00")), read);
        if (status == 0) {
            QVERIFY(stoppedAtFirstWrite(f, peer));
            return;
        }
        QCOMPARE(f.results(), Results({qMakePair(status, 0u)}));
        QVERIFY(noWrite(peer));
    }

    // The first five octets of a request are enough to tell it apart, since they hold the service,
    // the object and the property.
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

        BauUnitModel peer;
        DownloadFixture f;
        // All values fit, so the download gets through the checks before the silent one.
        const FileValues fileValues = allChecked();
        setUp(peer, fileValues);
        peer.setFault(startingWith(hex(request)), M::enFaultSilent);
        QVERIFY(run(f, peer, fileValues));
        // The download stopped at the unanswered request and has not reported anything yet; the
        // result appears only after the time is advanced.
        QVERIFY(startingWith(hex(request))(peer.requests().constLast()));
        QVERIFY(f.results().isEmpty());

        f.advance(5000);
        QCOMPARE(f.results(), Results({qMakePair(status, 0u)}));
        QVERIFY(noWrite(peer));
    }

    // None of these answers ends the download by itself. The driver goes on waiting, so each row
    // ends with the timeout status of its read, the same as in timeout_data().
    void unexpectedAnswer_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("answer");
        // The text of the error record, or empty when the answer is ignored silently.
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("status");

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
        // The length octet says 06 where a two-octet value needs 07. The frame has all its octets,
        // so it is examined, and the wrong header is logged.
        QTest::newRow("manufacturer, one octet") << "05 03 D5 00 0C"
                                                 << "06 03 D6 00 0C 10 01 00 00"
                                                 << "Nicht erwarteter Antwortframe beim Lesen der ManufactureID aus "
                                                    "der BAU\nErwartet m_Frame: 07 03 D6 00 0C "
                                                    "10 01\nEmpfangen RXFrame: 06 03 D6 00 0C 10 01"
                                                 << 0x8012u;
        QTest::newRow("order info, other property") << "05 03 D5 00 0F"
                                                    << "0F 03 D6 00 0C 10 01 01 02 03 04 05 06 07 08 09 0A"
                                                    << "" << 0x8014u;
        // Nine octets of value, with length 0E instead of 0F; like the wrong property above, this
        // leaves no error record.
        QTest::newRow("order info, 9 octets") << "05 03 D5 00 0F"
                                              << "0E 03 D6 00 0F 10 01 01 02 03 04 05 06 07 08 09"
                                              << "" << 0x8014u;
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

        BauUnitModel peer;
        DownloadFixture f;
        const FileValues fileValues = allChecked();
        setUp(peer, fileValues);
        // For the refused row this also makes the unit treat the read as refused, because
        // answerWith() recognises a property response without an element.
        answerWith(peer, startingWith(hex(request)), hex(answer));
        const qint64 mark = LogCapture::mark();
        QVERIFY(run(f, peer, fileValues));

        // Counts by the common beginning, so a record with any other wording would be noticed as
        // well, including in the rows that expect none.
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemPid, enLogModeError, "Nicht erwarteter"),
                 text.isEmpty() ? 0 : 1);
        if (!text.isEmpty())
            QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError, text), 1);
        // No further request followed, so the wrong answer was not taken for the value.
        QVERIFY(startingWith(hex(request))(peer.requests().constLast()));
        f.advance(5000);
        QCOMPARE(f.results(), Results({qMakePair(status, 0u)}));
    }
};

QTEST_GUILESS_MAIN(PidCheckTest)
#include "tst_pidcheck.moc"
