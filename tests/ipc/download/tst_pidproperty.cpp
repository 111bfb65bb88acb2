/*
 * Runs a download through the steps that write device properties (object index 0) and checks the
 * frames, the step status, the log texts and how a step ends on a missing, wrong or refused
 * answer. A test writes a property file, sets faults or answers on the unit model and then calls
 * startWrites(), which comes last because the steps run inside it. Afterwards it reads back
 * frames, results and log entries. Log checks count from a mark, which has to be taken before the
 * action they look at. The unit never answers the first load step, so a sequence that succeeds
 * stops right behind the property steps.
 */
#include <QTest>

#include "PidTestSupport.h"

using namespace PidTest;

namespace {
// The mask decides which steps send: with the powerline value properties 0x46 and 0x49 are
// written, with the TP value both steps pass without a frame.
const quint16 MaskTp = 0x07B0;
const quint16 MaskPowerline = 0x17B0;

// The step each device property belongs to.
const QMap<int, quint32> StatusOfProperty{{0x08, 7},  {0x39, 8},  {0x3A, 9},  {0x33, 10}, {0x34, 11},
                                          {0x55, 12}, {0x56, 13}, {0x46, 14}, {0x49, 15}};

// A TPDU holds a length octet, 03 D7 for the property write, the object index and the property id.
// The shortest write has one value octet, as in "06 03 D7 00 39 10 01 11", which makes 8 octets.
// Property 5 is left out because the load steps write it, not the steps tested here.
bool isDeviceWrite(const QByteArray& tpdu)
{
    // The size is tested first, so at(4) stays inside the array for a short or empty TPDU.
    return tpdu.size() >= 8 && tpdu.mid(1, 3) == hex("03 D7 00") && tpdu.at(4) != 5;
}

// The object index is fixed at 0, so a load step that writes the same property id at another
// object is not hit.
M::Match writesProperty(int propertyId)
{
    return M::matchProperty(0x3D7, 0, quint8(propertyId));
}

// Lets a row be compared with deviceWrites() as a whole list, which covers number and order of the
// writes too.
QList<QByteArray> hexList(const QStringList& texts)
{
    QList<QByteArray> bytes;
    for (const QString& text : texts)
        bytes.append(hex(text));
    return bytes;
}

// The device property writes among the frames the driver sent, as TPDUs.
QList<QByteArray> deviceWrites(const DownloadFixture& f)
{
    // Sending order is kept, so last() is the write at which a stopped sequence is waiting.
    QList<QByteArray> writes;
    for (const QByteArray& frame : f.knxFrames())
        if (isDeviceWrite(tpduOf(frame)))
            writes.append(tpduOf(frame));
    return writes;
}
}

// Qt Test runs a slot once for each row made by the slot of the same name with _data. A run builds
// its own unit model and fixture, so no driver state passes to the next one; m_files is the one
// member they share.
class PidPropertyTest : public QObject
{
    Q_OBJECT

private:
    // A file the download accepts, with the device properties given as "id:value" in hex (object
    // index 0).
    QString pidFile(quint16 individual, quint16 domain, const QStringList& properties)
    {
        // The individual address goes in as one number and comes out as two properties: 0x1105
        // gives 11 for property 0x39 and 05 for 0x3A.
        PidFileWriter w;
        w.individualAddress = individual;
        w.domainAddress = domain;
        // The property steps do not use these images; they are here so that the download takes the
        // file.
        for (u32_t type : {2, 3, 4, 5, 6})
            w.addMemoryResource(type, DownloadFixture::image(type, 8));
        // The text needs its colon, since at(1) is read without a check. "55:0064" becomes id 0x55
        // with the octets 00 64, and "33:" becomes a record without octets.
        for (const QString& property : properties) {
            const QStringList parts = property.split(QLatin1Char(':'));
            w.addProperty(0, quint16(parts.at(0).toUInt(nullptr, 16)), hex(parts.at(1)));
        }
        // An empty path means that the file could not be written, so callers test for it before
        // they start the sequence.
        return m_files.write(w, QStringLiteral("property.pid"));
    }

    // Loads the file and runs the device property steps on a unit of that mask version. The load
    // phase is not played: the download waits for the answer to its first load step, the unload
    // of object 4.
    void startWrites(DownloadFixture& f, BauUnitModel& unit, quint16 mask, const QString& path)
    {
        // Has to be set before the steps run. If the unit answered this write, the driver would go
        // on into the load phase and the checks for enZustandUnloadObj would no longer hold.
        unit.setFault(M::matchProperty(0x3D7, 4, 5, 4), M::enFaultSilent);
        f.request(path);
        // The steps choose by the mask whether to send, so it must be known before attachAt()
        // starts the first of them.
        f.driver().setMaskVersion(mask);
        attachAt(f, unit, enZustandPIDServCtrl);
    }

    // Runs the device property steps of a file with both rate limitation values; the unit gives
    // the answer to the write of the property.
    bool startAnswering(DownloadFixture& f, BauUnitModel& unit, quint16 mask, quint16 domain, int property,
                        const QByteArray& answer)
    {
        // The answer is put in place before startWrites(), because the unit replies while the
        // steps run.
        answerWith(unit, writesProperty(property), answer);
        // Without these two records the rate limitation steps are skipped, and an answer set for
        // property 0x55 or 0x56 would never be used.
        const QString path = pidFile(0x1105, domain, {"55:0064", "56:000A"});
        // QVERIFY returns without a value and so does not fit a bool function; the caller checks
        // the result instead.
        if (path.isEmpty())
            return false;
        startWrites(f, unit, mask, path);
        return true;
    }

    // pidFile() writes through this member, so it has to be ready before the first test runs.
    PidFiles m_files;

private slots:
    // If this check fails, Qt Test runs none of the test functions.
    void initTestCase() { QVERIFY(m_files.ready()); }

    void writes_data()
    {
        QTest::addColumn<quint16>("mask");
        QTest::addColumn<quint16>("individual");
        QTest::addColumn<quint16>("domain");
        QTest::addColumn<QStringList>("properties");
        QTest::addColumn<QStringList>("writes");

        // For address 0x1105 the first three writes are the same under both masks: service control
        // with 00 04, then the two halves of the address.
        const QStringList common{"07 03 D7 00 08 10 01 00 04", "06 03 D7 00 39 10 01 11", "06 03 D7 00 3A 10 01 05"};
        // Routing count 60 and retry count 33 are written even without a record in the file,
        // whereas the rate limitation steps send nothing without one.
        QTest::newRow("TP, defaults") << MaskTp << quint16(0x1105) << quint16(0x1234) << QStringList()
                                      << common + QStringList{"06 03 D7 00 33 10 01 60", "06 03 D7 00 34 10 01 33"};
        // The record 49:11 leads to no write, because that step sends nothing under the TP mask.
        QTest::newRow("TP, from the file") << MaskTp << quint16(0x1105) << quint16(0x1234)
                                           << QStringList{"33:05", "34:23", "55:0064", "56:000A", "49:11"}
                                           << common
                + QStringList{"06 03 D7 00 33 10 01 05", "06 03 D7 00 34 10 01 23", "07 03 D7 00 55 10 01 00 64",
                              "07 03 D7 00 56 10 01 00 0A"};
        // The domain address is taken from the file's own field, 0x1234 as 12 34, and property
        // 0x49 falls back to FF without a record.
        QTest::newRow("powerline, defaults") << MaskPowerline << quint16(0x1105) << quint16(0x1234) << QStringList()
                                             << common
                + QStringList{"06 03 D7 00 33 10 01 60", "06 03 D7 00 34 10 01 33", "07 03 D7 00 46 10 01 12 34",
                              "06 03 D7 00 49 10 01 FF"};
        // Address 0xFE01 is split into FE and 01. There is a record for 0x56 and none for 0x55, so
        // one rate limitation value is written without the other.
        QTest::newRow("powerline, from the file")
            << MaskPowerline << quint16(0xFE01) << quint16(0xABCD) << QStringList{"49:11", "56:0102"}
            << QStringList{"07 03 D7 00 08 10 01 00 04", "06 03 D7 00 39 10 01 FE", "06 03 D7 00 3A 10 01 01",
                           "06 03 D7 00 33 10 01 60",    "06 03 D7 00 34 10 01 33", "07 03 D7 00 56 10 01 01 02",
                           "07 03 D7 00 46 10 01 AB CD", "06 03 D7 00 49 10 01 11"};
        // A record counts as found whatever its length; octets it lacks read as 0.
        QTest::newRow("short records") << MaskPowerline << quint16(0x1105) << quint16(0)
                                       << QStringList{"33:", "34:", "55:02", "56:", "49:"}
                                       << common
                + QStringList{"06 03 D7 00 33 10 01 00",    "06 03 D7 00 34 10 01 00",    "07 03 D7 00 55 10 01 02 00",
                              "07 03 D7 00 56 10 01 00 00", "07 03 D7 00 46 10 01 00 00", "06 03 D7 00 49 10 01 00"};
        // Surplus octets are cut from the end: 0708 is written as 07, and 00640099 as 00 64.
        QTest::newRow("long records") << MaskTp << quint16(0x1105) << quint16(0)
                                      << QStringList{"33:0708", "55:00640099"}
                                      << common
                + QStringList{"06 03 D7 00 33 10 01 07", "06 03 D7 00 34 10 01 33", "07 03 D7 00 55 10 01 00 64"};
    }

    void writes()
    {
        QFETCH(quint16, mask);
        QFETCH(quint16, individual);
        QFETCH(quint16, domain);
        QFETCH(QStringList, properties);
        QFETCH(QStringList, writes);

        // Declared before the fixture and so destroyed after it: the unit outlives the fixture it
        // is attached to.
        BauUnitModel unit;
        DownloadFixture f;
        const QString path = pidFile(individual, domain, properties);
        QVERIFY(!path.isEmpty());
        const qint64 mark = LogCapture::mark();
        startWrites(f, unit, mask, path);

        QCOMPARE(deviceWrites(f), hexList(writes));
        // Each write is sent in its own step.
        const QList<QByteArray> frames = f.knxFrames();
        // statusAtFrames() has the same index as knxFrames(). The loop therefore runs over all
        // frames and passes over the others, since an index into deviceWrites() would not fit.
        for (int i = 0; i < frames.size(); ++i) {
            const QByteArray tpdu = tpduOf(frames.at(i));
            // An id that is not in StatusOfProperty reads as step 0, so a new property step needs
            // its entry there.
            if (isDeviceWrite(tpdu))
                QCOMPARE(f.statusAtFrames().at(i), qMakePair(StatusOfProperty.value(tpdu.at(4)), 0u));
        }
        // Skipped steps are passed too, and the load phase follows the last of them.
        QCOMPARE(stateChanges(mark),
                 QStringList({"cEMIStatePIDSubAddr", "cEMIStatePIDDevAddr", "cEMIStatePIDRoutCnt",
                              "cEMIStatePIDRetryCnt", "cEMIStateGroupTelegramrateLimitationTimebase",
                              "cEMIStateGroupTelegramrateLimitationNumberOfTelegrams", "cEMIStateDomainAddress",
                              "cEMIStatePL110Parameter", "cEMIStateUnloadObj"}));
        // The driver is waiting at the silent unload step: the property steps are behind it, but
        // the download has not ended and there is no result yet.
        QCOMPARE(f.driver().pGetZustand(), &f.driver().zustand(enZustandUnloadObj));
        QVERIFY(f.results().isEmpty());
    }

    // The texts give values in decimal: routing count 0x60 appears as 96, retry count 0x33 as 51
    // and domain address 0x1234 as 4660.
    void logs_data()
    {
        QTest::addColumn<quint16>("mask");
        QTest::addColumn<QStringList>("properties");
        QTest::addColumn<QStringList>("normal");
        QTest::addColumn<QStringList>("spare");

        // Four steps are skipped here, two for want of a record and two because of the mask. They
        // log the reason and have no success text in the second list.
        QTest::newRow("TP, defaults")
            << MaskTp << QStringList()
            << QStringList{"Setzen des Properties ServiceControl",
                           "Schreiben des Properties Subnetwork-Address",
                           "Schreiben des Properties DeviceAddress",
                           "Schreiben des Properties RoutingCount",
                           "ucRoutingCount 96.",
                           "Schreiben des Properties MaxRetryCount",
                           "ucMaxRetryCount 51.",
                           "Properties GroupTelegramrateLimitationTimebase nicht im PID-File vorhanden",
                           "Properties GroupTelegramrateLimitationNumberOfTelegrams nicht im PID-File vorhanden",
                           "kein Powerline-SystemB-Device. DomainAddress wird nicht geschrieben",
                           "kein Powerline-SystemB-Device. PL110Parameter wird nicht geschrieben"}
            << QStringList{"PID_SERVICE_CONTROL erfolgreich gesetzt.", "PID_SUBNET_ADDR erfolgreich gesetzt.",
                           "PID_DEVICE_ADDR erfolgreich gesetzt.", "PID_ROUTING_COUNT erfolgreich gesetzt.",
                           "PID_MAX_RETRY_COUNT erfolgreich gesetzt."};
        // Two-octet values are read high octet first: 0100 is logged as 256 and 0014 as 20.
        // Routing count 7 shows that the record replaces the default of 96.
        QTest::newRow("powerline, from the file")
            << MaskPowerline << QStringList{"33:07", "55:0100", "56:0014", "49:11"}
            << QStringList{"ucRoutingCount 7.",
                           "Schreiben des Properties GroupTelegramrateLimitationTimebase = 256.",
                           "Schreiben des Properties GroupTelegramrateLimitationNumberOfTelegrams 20.",
                           "Schreiben des Properties DomainAddress = 4660.",
                           "Action_LD_PIDDomAddr.",
                           "Schreiben des Properties PL110Parameter 17."}
            << QStringList{"GroupTelegramrateLimitationTimebase erfolgreich gesetzt.",
                           "GroupTelegramrateLimitationNumberOfTelegrams erfolgreich gesetzt.",
                           "DomainAddress erfolgreich gesetzt.", "PL110Parameter erfolgreich gesetzt 17."};
    }

    void logs()
    {
        QFETCH(quint16, mask);
        QFETCH(QStringList, properties);
        QFETCH(QStringList, normal);
        QFETCH(QStringList, spare);

        BauUnitModel unit;
        DownloadFixture f;
        const QString path = pidFile(0x1105, 0x1234, properties);
        QVERIFY(!path.isEmpty());
        const qint64 mark = LogCapture::mark();
        startWrites(f, unit, mask, path);

        // The count has to be exactly 1, so a step that is entered or answered twice fails as
        // well. The message names the text that did not fit.
        for (const QString& text : normal)
            QVERIFY2(LogCapture::count(mark, enLogItemPid, enLogModeNormal, text) == 1, qPrintable(text));
        for (const QString& text : spare)
            QVERIFY2(LogCapture::count(mark, enLogItemPid, enLogModeSpare, text) == 1, qPrintable(text));
    }

    void timeout_data()
    {
        QTest::addColumn<quint16>("mask");
        QTest::addColumn<int>("property");
        QTest::addColumn<quint32>("status");

        // The status is 0x8000 plus the step number from StatusOfProperty: property 0x33 belongs
        // to step 10, which gives 0x800A. The last two rows need the powerline mask, as their
        // steps would otherwise send nothing to wait for.
        QTest::newRow("service control") << MaskTp << 0x08 << 0x8007u;
        QTest::newRow("subnetwork address") << MaskTp << 0x39 << 0x8008u;
        QTest::newRow("device address") << MaskTp << 0x3A << 0x8009u;
        QTest::newRow("routing count") << MaskTp << 0x33 << 0x800Au;
        QTest::newRow("retry count") << MaskTp << 0x34 << 0x800Bu;
        QTest::newRow("time base") << MaskTp << 0x55 << 0x800Cu;
        QTest::newRow("number of telegrams") << MaskTp << 0x56 << 0x800Du;
        QTest::newRow("domain address") << MaskPowerline << 0x46 << 0x800Eu;
        QTest::newRow("PL110 parameter") << MaskPowerline << 0x49 << 0x800Fu;
    }

    void timeout()
    {
        QFETCH(quint16, mask);
        QFETCH(int, property);
        QFETCH(quint32, status);

        BauUnitModel unit;
        DownloadFixture f;
        // Silence is set for this one property. The unit still answers the steps before it, so the
        // sequence gets this far and then waits.
        unit.setFault(writesProperty(property), M::enFaultSilent);
        const QString path = pidFile(0x1105, 0, {"55:0064", "56:000A"});
        QVERIFY(!path.isEmpty());
        startWrites(f, unit, mask, path);
        // Counted before time passes, to show below that the time-out brings neither a repetition
        // nor a further step.
        const int sent = deviceWrites(f).size();
        QVERIFY(f.results().isEmpty());

        // There is no result before this and exactly one after it, and the last write still
        // belongs to the silent step.
        f.advance(5000);
        QCOMPARE(f.results(), Results({qMakePair(status, 0u)}));
        QCOMPARE(deviceWrites(f).size(), sent);
        QCOMPARE(int(u8_t(deviceWrites(f).last().at(4))), property);
    }

    // An answer has 03 D6 where the write had 03 D7. The strict steps want the written value back:
    // for address 0x1105 the driver writes 11, and an answer with 12 is logged as an error and
    // does not move the step on.
    void wrongAnswer_data()
    {
        QTest::addColumn<quint16>("mask");
        QTest::addColumn<int>("property");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("errorLogs");
        // 0: the step ends by time-out with this status; else the sequence goes on.
        QTest::addColumn<quint32>("timeoutStatus");

        // The unit kept another value than the one written.
        QTest::newRow("service control, other value") << MaskTp << 0x08 << "07 03 D6 00 08 10 01 00 05" << 1 << 0x8007u;
        QTest::newRow("subnetwork address, other value") << MaskTp << 0x39 << "06 03 D6 00 39 10 01 12" << 1 << 0x8008u;
        QTest::newRow("device address, other value") << MaskTp << 0x3A << "06 03 D6 00 3A 10 01 06" << 1 << 0x8009u;
        QTest::newRow("routing count, other value") << MaskTp << 0x33 << "06 03 D6 00 33 10 01 61" << 1 << 0x800Au;
        QTest::newRow("retry count, other value") << MaskTp << 0x34 << "06 03 D6 00 34 10 01 34" << 1 << 0x800Bu;
        // wrongAnswer() stores the domain address 0x1234, so the expected echo ends in 12 34 and
        // 00 01 does not fit.
        QTest::newRow("domain address, other value")
            << MaskPowerline << 0x46 << "07 03 D6 00 46 10 01 00 01" << 1 << 0x800Eu;
        QTest::newRow("PL110 parameter, other value")
            << MaskPowerline << 0x49 << "06 03 D6 00 49 10 01 FE" << 1 << 0x800Fu;
        // A refusal is too short for the echo and is not even logged.
        QTest::newRow("subnetwork address, refused") << MaskTp << 0x39 << "05 03 D6 00 39 00 01" << 0 << 0x8008u;
        QTest::newRow("PL110 parameter, refused") << MaskPowerline << 0x49 << "05 03 D6 00 49 00 01" << 0 << 0x800Fu;
        // Length and value are right and the property id alone differs, which shows that the id is
        // compared too.
        QTest::newRow("routing count, other property") << MaskTp << 0x33 << "06 03 D6 00 34 10 01 60" << 1 << 0x800Au;
        // The rate limitation values may be refused or kept otherwise: the sequence goes on.
        QTest::newRow("time base, refused") << MaskTp << 0x55 << "05 03 D6 00 55 00 01" << 0 << 0u;
        // 00 65 comes back for a written 00 64 and is accepted without an error entry: this step
        // does not compare the value.
        QTest::newRow("time base, other value") << MaskTp << 0x55 << "07 03 D6 00 55 10 01 00 65" << 0 << 0u;
        QTest::newRow("number of telegrams, refused") << MaskTp << 0x56 << "05 03 D6 00 56 00 01" << 0 << 0u;
        // Tolerance ends at the header. With another property id or object index the answer is
        // logged and the step waits on until its time-out.
        QTest::newRow("time base, other property") << MaskTp << 0x55 << "07 03 D6 00 56 10 01 00 64" << 1 << 0x800Cu;
        QTest::newRow("time base, other object") << MaskTp << 0x55 << "07 03 D6 01 55 10 01 00 64" << 1 << 0x800Cu;
    }

    void wrongAnswer()
    {
        QFETCH(quint16, mask);
        QFETCH(int, property);
        QFETCH(QString, answer);
        QFETCH(int, errorLogs);
        QFETCH(quint32, timeoutStatus);

        BauUnitModel unit;
        DownloadFixture f;
        const qint64 mark = LogCapture::mark();
        QVERIFY(startAnswering(f, unit, mask, 0x1234, property, hex(answer)));

        // Compared by the start of the text, because the rest names the property and the frames
        // and differs from row to row.
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemPid, enLogModeError, "Nicht erwarteter Antwortframe"),
                 errorLogs);
        // Status 0 marks an answer that is tolerated: the sequence must already have reached the
        // unload step. With another status the step must still be waiting although an answer came.
        if (timeoutStatus == 0) {
            QCOMPARE(f.driver().pGetZustand(), &f.driver().zustand(enZustandUnloadObj));
            return;
        }
        // The wrong answer has set off no further write, and the step ends by its time-out just as
        // with a silent unit.
        QCOMPARE(int(u8_t(deviceWrites(f).last().at(4))), property);
        f.advance(5000);
        QCOMPARE(f.results(), Results({qMakePair(timeoutStatus, 0u)}));
    }

    void tolerantTexts_data()
    {
        QTest::addColumn<int>("property");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");

        // A value that was taken is reported in the spare log, a refusal in the normal log;
        // neither counts as an error.
        QTest::newRow("time base set") << 0x55 << "07 03 D6 00 55 10 01 00 64" << int(enLogModeSpare)
                                       << "GroupTelegramrateLimitationTimebase erfolgreich gesetzt.";
        QTest::newRow("time base refused") << 0x55 << "05 03 D6 00 55 00 01" << int(enLogModeNormal)
                                           << "GroupTelegramrateLimitationTimebase nicht gesetzt.";
        QTest::newRow("number refused") << 0x56 << "05 03 D6 00 56 00 01" << int(enLogModeNormal)
                                        << "GroupTelegramrateLimitationNumberOfTelegrams nicht gesetzt.";
        // The text shows four octets without the length octet, in line with what this step
        // compares: 03 D6, the object index and the property id.
        QTest::newRow("time base, other property")
            << 0x55 << "07 03 D6 00 56 10 01 00 64" << int(enLogModeError)
            << "Nicht erwarteter Antwortframe beim Schreiben des Properties GroupTelegramrateLimitationTimebase\n"
               "Erwartet m_Frame: 03 D6 00 55\nEmpfangen RXFrame: 03 D6 00 56";
    }

    void tolerantTexts()
    {
        QFETCH(int, property);
        QFETCH(QString, answer);
        QFETCH(int, mode);
        QFETCH(QString, text);

        BauUnitModel unit;
        DownloadFixture f;
        const qint64 mark = LogCapture::mark();
        QVERIFY(startAnswering(f, unit, MaskTp, 0, property, hex(answer)));
        QCOMPARE(LogCapture::count(mark, enLogItemPid, mode, text), 1);
    }

    // A strict step logs both TPDUs in full, length octet and value included, where the rate
    // limitation steps log the header alone.
    void echoMismatchText()
    {
        BauUnitModel unit;
        DownloadFixture f;
        // Address 0x1105 makes the driver write 11, so 12 in the last octet is the one difference.
        answerWith(unit, writesProperty(0x39), hex("06 03 D6 00 39 10 01 12"));
        const QString path = pidFile(0x1105, 0, {});
        QVERIFY(!path.isEmpty());
        const qint64 mark = LogCapture::mark();
        startWrites(f, unit, MaskTp, path);
        QCOMPARE(
            LogCapture::count(mark, enLogItemPid, enLogModeError,
                              "Nicht erwarteter Antwortframe beim Schreiben des Properties Subnetwork-Address\n"
                              "Erwartet m_Frame: 06 03 D6 00 39 10 01 11\nEmpfangen RXFrame: 06 03 D6 00 39 10 01 12"),
            1);
    }

    void domainAddressWithoutHeader()
    {
        // No file loaded: nothing answers and nothing is read from a file.
        DownloadFixture f;
        f.driver().setMaskVersion(MaskPowerline);
        // Enters the step directly, without request() and without a unit. The domain address then
        // goes out as 00 00.
        f.driver().SetzeZustand(f.driver().zustand(enZustandDomainAddress));
        f.flush();
        // The whole list is compared: the step sends one frame, and nothing follows it while the
        // answer is missing.
        QCOMPARE(f.knxFrames(), QList<QByteArray>{req("07 03 D7 00 46 10 01 00 00")});
    }

    void frameOfOtherKindIgnored_data()
    {
        QTest::addColumn<QString>("frame");

        // The right TPDU, but with additional information, or as another message code, or cut.
        QTest::newRow("additional information") << "89 01 B0 60 11 01 FF FF 06 03 D6 00 39 10 01 11";
        // The first octet is 8E instead of 89; the rest is the right answer.
        QTest::newRow("confirmation") << "8E 00 B0 60 11 01 FF FF 06 03 D6 00 39 10 01 11";
        // The length octet 06 announces a value octet that is missing at the end.
        QTest::newRow("cut") << "89 00 B0 60 11 01 FF FF 06 03 D6 00 39 10 01";
        // There is not even a second octet to look at, and the frame must be dropped like the
        // others.
        QTest::newRow("one octet") << "89";
    }

    void frameOfOtherKindIgnored()
    {
        QFETCH(QString, frame);

        BauUnitModel unit;
        DownloadFixture f;
        // With the unit silent on 0x39 the driver stays in this step, and the frame given by the
        // row is the one thing that could move it on.
        unit.setFault(writesProperty(0x39), M::enFaultSilent);
        const QString path = pidFile(0x1105, 0, {});
        QVERIFY(!path.isEmpty());
        startWrites(f, unit, MaskTp, path);
        // Taken after the start, so that entries from the earlier steps do not count.
        const qint64 mark = LogCapture::mark();
        f.receive(hex(frame));
        // Ignored means that the step stays and no error is logged, unlike an answer of the right
        // kind with wrong content.
        QCOMPARE(f.driver().pGetZustand(), &f.driver().zustand(enZustandPIDSubAddr));
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemPid, enLogModeError, "Nicht erwarteter"), 0);
        // The right answer still counts afterwards.
        f.receive(ind(hex("06 03 D6 00 39 10 01 11")));
        // The write of the device address shows that the step was still waiting for its answer
        // after the ignored frame.
        QVERIFY(deviceWrites(f).contains(hex("06 03 D7 00 3A 10 01 05")));
    }
};

// Supplies main() with a QCoreApplication, so the test needs no display. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(PidPropertyTest)
#include "tst_pidproperty.moc"
