/*
 * Runs the PID download driver against a model of the bus access unit and checks the property
 * writes that follow the memory download: the group response table, then application versions and
 * PEI types. Each test builds a PID file from a property map, sets faults or answers on the unit,
 * and lets run() enter the driver at the step for the table length. The driver stops at the
 * load-completed event of object 1, which run() leaves unanswered, so the recorded frames end at a
 * known point. The tests then filter those frames by object and property and compare them octet by
 * octet with the driver status recorded for each. Faults and log marks have to be set before
 * run(), because the exchange takes place inside it.
 */
#include <QTest>

#include "PidTestSupport.h"

using namespace PidTest;

namespace {
// The two mask versions differ in whether the group response table is written: noTable() expects
// no table write for this one, although the file holds the table, and table() expects the writes
// for the other.
const quint16 MaskTp = 0x07B0;
const quint16 MaskPowerline = 0x17B0;
// In a test row: the PID file holds no such property.
const QString Absent = QStringLiteral("-");

// Matches on TPDU octets: 0 is the length, 1 and 2 the service 03 D7, 3 the object index, 4 the
// property. The size check has to come first because at() must not be called beyond the end.
// Object and property stay below 0x80 here, since at() returns a char, which may be signed.
bool writes(const QByteArray& tpdu, int objIdx, int propertyId)
{
    return tpdu.size() >= 5 && tpdu.mid(1, 2) == hex("03 D7") && tpdu.at(3) == objIdx && tpdu.at(4) == propertyId;
}

// Property 13 is the application version and 16 the PEI type, each in objects 4 and 5. Taking all
// four together lets a test check their order among each other as well as their content.
bool isApplicationSetting(const QByteArray& tpdu)
{
    return writes(tpdu, 4, 13) || writes(tpdu, 5, 13) || writes(tpdu, 4, 16) || writes(tpdu, 5, 16);
}

// The TPDUs of the frames the driver sent that pass, with the driver's status at each.
QList<QPair<QByteArray, QPair<quint32, quint32>>> sent(const DownloadFixture& f,
                                                       const std::function<bool(const QByteArray&)>& passes)
{
    // Frames and statuses are parallel lists joined by index, so the filter must run over the
    // complete frame list; filtering first would pair a frame with the status of another.
    QList<QPair<QByteArray, QPair<quint32, quint32>>> found;
    const QList<QByteArray> frames = f.knxFrames();
    for (int i = 0; i < frames.size(); ++i)
        if (passes(tpduOf(frames.at(i))))
            found.append(qMakePair(tpduOf(frames.at(i)), f.statusAtFrames().at(i)));
    return found;
}

// Drops the statuses and keeps the sending order, which the comparisons with expected lists rely
// on.
QList<QByteArray> tpdusOf(const QList<QPair<QByteArray, QPair<quint32, quint32>>>& found)
{
    QList<QByteArray> tpdus;
    for (const auto& entry : found)
        tpdus.append(entry.first);
    return tpdus;
}

// A load event or setting write between two table writes does not show up here, so the result says
// nothing about what was sent in between.
QList<QByteArray> writesOf(const DownloadFixture& f, int objIdx, int propertyId)
{
    return tpdusOf(sent(f, [objIdx, propertyId](const QByteArray& tpdu) { return writes(tpdu, objIdx, propertyId); }));
}

// The application versions and PEI types written.
QList<QByteArray> settingWrites(const DownloadFixture& f)
{
    return tpdusOf(sent(f, isApplicationSetting));
}

// Neighbouring octets differ by 7 and wrap modulo 256: 80, 87, 8E and so on, with index 18 giving
// FE and index 19 giving 05. Values repeat only after 256 elements, so a chunk cut from a wrong
// offset shows up as different data.
QByteArray elementsOf(int size)
{
    QByteArray elements;
    for (int i = 0; i < size; ++i)
        elements.append(char(0x80 + i * 7));
    return elements;
}
}

// QTest calls the private slots; a slot ending in _data supplies the rows for the slot of the same
// name without that ending.
class PidGroupResponseTest : public QObject
{
    Q_OBJECT

private:
    // Property values as (object, property) to hex value; Absent or a missing key leaves one out.
    QString pidFile(const QMap<QPair<int, int>, QString>& properties)
    {
        // The file gets memory resources of types 2 to 6 besides the properties under test. An
        // empty value is added as an empty record, which differs from Absent, where no record is
        // written at all; the rows for empty versions and PEI types depend on this.
        PidFileWriter w;
        for (u32_t type : {2, 3, 4, 5, 6})
            w.addMemoryResource(type, DownloadFixture::image(type, 8));
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            if (it.value() != Absent)
                w.addProperty(quint16(it.key().first), quint16(it.key().second), hex(it.value()));
        // Each call uses the same file name, so a path from an earlier call does not stand for its
        // own content.
        return m_files.write(w, QStringLiteral("groupresponse.pid"));
    }

    // Loads the file and runs the steps after the memory download on a unit of that mask
    // version and maximum APDU length. The objects are not marked loaded here: the download
    // waits at the first load-completed event, that of object 1.
    bool run(DownloadFixture& f, BauUnitModel& unit, const QMap<QPair<int, int>, QString>& properties,
             quint16 mask = MaskPowerline, quint16 maxApdu = 15)
    {
        // An empty path means the file could not be written. The method returns false instead of
        // using QVERIFY, which would leave only this helper and let the calling test go on.
        const QString path = pidFile(properties);
        if (path.isEmpty())
            return false;
        // The fault must be in place before attachAt() starts the exchange. It keeps the unit
        // silent on the load-completed write to object 1, and this is why successful runs are
        // found waiting in enZustandLoadCompleteObj.
        unit.setFault(M::matchProperty(0x3D7, 1, 5, 2), M::enFaultSilent);
        f.request(path);
        // Both values are set by hand because the sequence is entered at the table length step,
        // without the steps before it. They decide whether the table is sent and how large its
        // chunks are.
        f.driver().setMaskVersion(mask);
        f.driver().setMaxAPDULength(maxApdu);
        attachAt(f, unit, enZustandSendGroupResponseTableLength);
        return true;
    }

    PidFiles m_files;

private slots:
    // When this check fails, QTest runs none of the test slots, so no test starts without its file
    // area.
    void initTestCase() { QVERIFY(m_files.ready()); }

    // Spells two frames out as literals, independent of the arithmetic with which table() builds
    // its expected frames. Forty elements at an APDU length of 15 give one count write and four
    // chunks, five writes in all.
    void exampleFrames()
    {
        BauUnitModel unit;
        DownloadFixture f;
        QVERIFY(run(f, unit, {{{1, 53}, QString::fromLatin1(elementsOf(40).toHex())}}));

        const QList<QByteArray> table53 = writesOf(f, 1, 53);
        QCOMPARE(table53.size(), 5);
        // Octets 10 00 mean one element at index 0, which holds the element count of the property;
        // 00 28 is 40. The length octet leaves out itself and the octet after it: nine octets in
        // all give 07.
        QCOMPARE(table53.at(0), hex("07 03 D7 01 35 10 00 00 28"));
        // A0 01 means ten elements from index 1. The length 0F is 15, exactly the maximum APDU
        // length that run() sets by default.
        QCOMPARE(table53.at(1), hex("0F 03 D7 01 35 A0 01") + elementsOf(10));
    }

    // A chunk holds the smaller of 15 and the APDU length minus 5. Length 15 gives 10 elements and
    // length 20 gives 15; length 254 still gives 15, because the element count has only four bits
    // in the frame.
    void table_data()
    {
        QTest::addColumn<int>("elements");
        QTest::addColumn<quint16>("maxApdu");
        QTest::addColumn<QList<int>>("chunks");

        QTest::newRow("40, APDU 15") << 40 << quint16(15) << QList<int>{10, 10, 10, 10};
        QTest::newRow("40, APDU 20") << 40 << quint16(20) << QList<int>{15, 15, 10};
        QTest::newRow("40, APDU 254") << 40 << quint16(254) << QList<int>{15, 15, 10};
        QTest::newRow("16, APDU 15") << 16 << quint16(15) << QList<int>{10, 6};
        QTest::newRow("1") << 1 << quint16(15) << QList<int>{1};
        // An empty table still has its count written, as 00 00, and no chunk follows.
        QTest::newRow("none") << 0 << quint16(15) << QList<int>();
        // The last of these thirty chunks starts at 291, which is 0x123, so its two octets are A1
        // 23: count 10 with the upper index bits 1, then the lower index octet.
        QList<int> thirty;
        for (int i = 0; i < 30; ++i)
            thirty.append(10);
        // Start indexes beyond 255 use the index bits in the element count octet.
        QTest::newRow("300, APDU 15") << 300 << quint16(15) << thirty;
    }

    void table()
    {
        QFETCH(int, elements);
        QFETCH(quint16, maxApdu);
        QFETCH(QList<int>, chunks);

        BauUnitModel unit;
        DownloadFixture f;
        const QByteArray values = elementsOf(elements);
        QVERIFY(run(f, unit, {{{1, 53}, QString::fromLatin1(values.toHex())}}, MaskPowerline, maxApdu));

        QList<QByteArray> expected;
        // The element count goes out as two octets, high one first: 300 is 0x012C and gives 01 2C.
        QByteArray count = hex("07 03 D7 01 35 10 00");
        count.append(char(elements >> 8));
        count.append(char(elements & 0xFF));
        expected.append(count);
        // Property indexes start at 1 while the byte array starts at 0, hence the start - 1 when
        // the chunk is cut out.
        int start = 1;
        for (int n : chunks) {
            QByteArray chunk = hex("03 D7 01 35");
            // The length covers n elements plus five octets of service, object, property, count
            // and index. Ten elements give 0F, the last six of a table of 16 give 0B.
            chunk.prepend(char(n + 5));
            // Shifts bind tighter than the or operator, so count and upper index bits each get
            // their own half: n = 10 and start = 261 give A1, followed by 05.
            chunk.append(char(n << 4 | start >> 8));
            chunk.append(char(start & 0xFF));
            expected.append(chunk + values.mid(start - 1, n));
            start += n;
        }
        QCOMPARE(writesOf(f, 1, 53), expected);

        // The count is step 45, each chunk step 46 with its start index.
        Results statuses;
        for (const auto& entry : sent(f, [](const QByteArray& tpdu) { return writes(tpdu, 1, 53); }))
            statuses.append(entry.second);
        Results expectedStatuses{qMakePair(45u, 0u)};
        start = 1;
        for (int n : chunks) {
            expectedStatuses.append(qMakePair(46u, quint32(start)));
            start += n;
        }
        QCOMPARE(statuses, expectedStatuses);
        // Reaching the wait of object 1 proves that the driver passed the settings steps as well
        // and did not stay in the table steps.
        QCOMPARE(f.driver().pGetZustand(), &f.driver().zustand(enZustandLoadCompleteObj));
    }

    // Two reasons for leaving the table out: a unit of the TP mask version gets none and this is
    // not logged as missing, while a powerline unit without a table in the file produces one log
    // entry.
    void noTable_data()
    {
        QTest::addColumn<quint16>("mask");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("missingLogs");

        QTest::newRow("TP unit") << MaskTp << "0102" << 0;
        QTest::newRow("table not in the file") << MaskPowerline << Absent << 1;
    }

    void noTable()
    {
        QFETCH(quint16, mask);
        QFETCH(QString, table);
        QFETCH(int, missingLogs);

        BauUnitModel unit;
        DownloadFixture f;
        // Log entries of earlier rows stay in the capture; counting from the mark limits the check
        // to this run.
        const qint64 mark = LogCapture::mark();
        // Property 53 of another object is not the group response table.
        QVERIFY(run(f, unit, {{{1, 53}, table}, {{0, 53}, QStringLiteral("0102")}}, mask));

        QVERIFY(writesOf(f, 1, 53).isEmpty());
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal,
                                   "Properties GroupResponserTable nicht im PID-File vorhanden"),
                 missingLogs);
        // Straight on to the application settings.
        QCOMPARE(settingWrites(f).first(), hex("06 03 D7 04 10 10 01 00"));
        QCOMPARE(f.driver().pGetZustand(), &f.driver().zustand(enZustandLoadCompleteObj));
    }

    void applicationSettings_data()
    {
        QTest::addColumn<QString>("version4");
        QTest::addColumn<QString>("version5");
        QTest::addColumn<QString>("pei4");
        QTest::addColumn<QString>("pei5");
        QTest::addColumn<QStringList>("writes");

        // Both versions go first, object 4 before object 5, then both PEI types in the same order.
        // A version write carries 10 01, one element at index 1, and five data octets, which makes
        // its length 0A.
        QTest::newRow("all in the file") << "0002123405"
                                         << "0083000101"
                                         << "10"
                                         << "14"
                                         << QStringList{"0A 03 D7 04 0D 10 01 00 02 12 34 05",
                                                        "0A 03 D7 05 0D 10 01 00 83 00 01 01",
                                                        "06 03 D7 04 10 10 01 10", "06 03 D7 05 10 10 01 14"};
        QTest::newRow("version of object 4 missing")
            << Absent << "0083000101"
            << "10"
            << "14"
            << QStringList{"0A 03 D7 05 0D 10 01 00 83 00 01 01", "06 03 D7 04 10 10 01 10", "06 03 D7 05 10 10 01 14"};
        QTest::newRow("version of object 5 missing")
            << "0002123405" << Absent << "10"
            << "14"
            << QStringList{"0A 03 D7 04 0D 10 01 00 02 12 34 05", "06 03 D7 04 10 10 01 10", "06 03 D7 05 10 10 01 14"};
        QTest::newRow("no versions") << Absent << Absent << "10"
                                     << "14" << QStringList{"06 03 D7 04 10 10 01 10", "06 03 D7 05 10 10 01 14"};
        // The write says five octets: a shorter version counts as missing.
        QTest::newRow("version of 4 octets")
            << "00021234"
            << "0083000101"
            << "10"
            << "14"
            << QStringList{"0A 03 D7 05 0D 10 01 00 83 00 01 01", "06 03 D7 04 10 10 01 10", "06 03 D7 05 10 10 01 14"};
        QTest::newRow("empty version") << "" << Absent << "10"
                                       << "14" << QStringList{"06 03 D7 04 10 10 01 10", "06 03 D7 05 10 10 01 14"};
        // Surplus octets are cut off: of 00 02 12 34 05 06 07 the first five are written.
        QTest::newRow("version of 7 octets")
            << "00021234050607" << Absent << "10"
            << "14"
            << QStringList{"0A 03 D7 04 0D 10 01 00 02 12 34 05", "06 03 D7 04 10 10 01 10", "06 03 D7 05 10 10 01 14"};
        // A missing PEI type is written as 00, whereas a missing version is not written at all.
        // Two writes therefore remain even when the file holds none of the four properties.
        QTest::newRow("no PEI types") << Absent << Absent << Absent << Absent
                                      << QStringList{"06 03 D7 04 10 10 01 00", "06 03 D7 05 10 10 01 00"};
        // The write carries one octet: an empty record counts as missing.
        QTest::newRow("empty PEI type") << Absent << Absent << ""
                                        << "14" << QStringList{"06 03 D7 04 10 10 01 00", "06 03 D7 05 10 10 01 14"};
        QTest::newRow("PEI type of 2 octets")
            << Absent << Absent << "1011"
            << "14" << QStringList{"06 03 D7 04 10 10 01 10", "06 03 D7 05 10 10 01 14"};
    }

    void applicationSettings()
    {
        QFETCH(QString, version4);
        QFETCH(QString, version5);
        QFETCH(QString, pei4);
        QFETCH(QString, pei5);
        // Inside this method the fetched list hides the function writes() of the namespace; the
        // frames are therefore selected through settingWrites() and isApplicationSetting().
        QFETCH(QStringList, writes);

        BauUnitModel unit;
        DownloadFixture f;
        QVERIFY(run(f, unit, {{{4, 13}, version4}, {{5, 13}, version5}, {{4, 16}, pei4}, {{5, 16}, pei5}}));

        QList<QByteArray> expected;
        for (const QString& text : writes)
            expected.append(hex(text));
        QCOMPARE(settingWrites(f), expected);
        // Steps 48 and 49 with the object written.
        for (const auto& [tpdu, status] : sent(f, isApplicationSetting))
            QCOMPARE(status, qMakePair(tpdu.at(4) == 13 ? 48u : 49u, quint32(tpdu.at(3))));
        QCOMPARE(f.driver().pGetZustand(), &f.driver().zustand(enZustandLoadCompleteObj));
    }

    void logs()
    {
        BauUnitModel unit;
        DownloadFixture f;
        const qint64 mark = LogCapture::mark();
        // The values exercise each kind of message: octets 00 AB are manufacturer 00ab, 12 34 is
        // device type 4660 and 05 the version. The version of object 5 has three octets and is
        // reported as missing, and the PEI type of object 4 is left out and reported as 0x00.
        QVERIFY(run(f, unit,
                    {{{1, 53}, QStringLiteral("0102")},
                     {{4, 13}, QStringLiteral("00AB123405")},
                     {{5, 13}, QStringLiteral("000212")},
                     {{5, 16}, QStringLiteral("14")}}));

        // Exactly one entry per text is required, so a step that logs twice fails just as one that
        // does not log.
        for (
            const char* text :
            {"Laege des Property PID_GROUP_RESPONSER_TABLE zur BAU senden",
             "Property PID_GROUP_RESPONSER_TABLE erfolgreich geschrieben",
             "Schreibe 2 Bytes des Properties GroupResponserTable zur BAU",
             "Daten der Property PID_GROUP_RESPONSER_TABLE erfolgreich geschrieben",
             "Sende Application Version fuer Application Program 1 Object zur BAU senden; manufacturer = 00ab; device "
             "type = 4660; version = 5",
             "Application Version erfolgreich geschrieben",
             "Properties Application Version fuer Application Program 2 Object nicht im PID-File vorhanden",
             "Schreibe Daten des Properties PEI Type Required fuer Application Program 1 Object zur BAU: PeiTyp = 0x00",
             "Schreibe Daten des Properties PEI Type Required fuer Application Program 2 Object zur BAU: PeiTyp = 0x14",
             "PID_PEI_TYPE fr Application Program 1 Object erfolgreich geschrieben",
             "PID_PEI_TYPE fr Application Program 2 Object erfolgreich geschrieben"})
            QVERIFY2(LogCapture::count(mark, enLogItemPid, enLogModeNormal, text) == 1, text);
    }

    // The expected status is the step number with 0x8000 added: 0x802D is step 45, 0x802E step 46,
    // 0x8030 step 48 and 0x8031 step 49. The info is 0 for the count, the start index for a chunk
    // (0B is 11) and the object index for the settings.
    void timeout_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<quint32>("status");
        QTest::addColumn<quint32>("info");

        QTest::newRow("count") << "07 03 D7 01 35 10 00" << 0x802Du << 0u;
        QTest::newRow("second chunk") << "0F 03 D7 01 35 A0 0B" << 0x802Eu << 11u;
        QTest::newRow("version of object 4") << "0A 03 D7 04 0D" << 0x8030u << 4u;
        QTest::newRow("version of object 5") << "0A 03 D7 05 0D" << 0x8030u << 5u;
        QTest::newRow("PEI type of object 4") << "06 03 D7 04 10" << 0x8031u << 4u;
        QTest::newRow("PEI type of object 5") << "06 03 D7 05 10" << 0x8031u << 5u;
    }

    void timeout()
    {
        QFETCH(QString, request);
        QFETCH(quint32, status);
        QFETCH(quint32, info);

        BauUnitModel unit;
        DownloadFixture f;
        const QByteArray silent = hex(request);
        // Requests are matched by their leading octets, so the row need not repeat the data. This
        // fault stops the driver before the load-completed event that run() silences.
        unit.setFault(startingWith(silent), M::enFaultSilent);
        QVERIFY(run(f, unit,
                    {{{1, 53}, QString::fromLatin1(elementsOf(40).toHex())},
                     {{4, 13}, QStringLiteral("0002123405")},
                     {{5, 13}, QStringLiteral("0083000101")}}));
        // The silenced request being the last one shows that the driver waits for its answer and
        // has not gone on. No result may exist before the waiting time has passed.
        QVERIFY(startingWith(silent)(unit.requests().constLast()));
        QVERIFY(f.results().isEmpty());

        f.advance(5000);
        QCOMPARE(f.results(), Results({qMakePair(status, info)}));
    }

    // Each answer belongs to the pending request but differs in its content. The driver expects
    // the request back with D6 instead of D7, logs the deviation and keeps waiting, so the final
    // status is the same as for a missing answer.
    void wrongAnswer_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("status");
        QTest::addColumn<quint32>("info");

        QTest::newRow("other count") << "07 03 D7 01 35 10 00"
                                     << "07 03 D6 01 35 10 00 00 03"
                                     << "Nicht erwarteter Antwortframe beim Schreiben der Laege des Property "
                                        "PID_GROUP_RESPONSER_TABLE\nErwartet m_Frame: 07 03 D6 01 35 10 00 00 02\n"
                                        "Empfangen RXFrame: 07 03 D6 01 35 10 00 00 03"
                                     << 0x802Du << 0u;
        // The refusal carries element count 0 and no data: 00 01 comes back where 20 01, two
        // elements from index 1, was written.
        QTest::newRow("chunk refused") << "07 03 D7 01 35 20 01"
                                       << "05 03 D6 01 35 00 01"
                                       << "Nicht erwarteter Antwortframe beim Schreiben der Daten des Property "
                                          "PID_GROUP_RESPONSER_TABLE\nErwartet m_Frame: 07 03 D6 01 35 20 01 01 02\n"
                                          "Empfangen RXFrame: 05 03 D6 01 35 00 01"
                                       << 0x802Eu << 1u;
        QTest::newRow("other version") << "0A 03 D7 04 0D"
                                       << "0A 03 D6 04 0D 10 01 00 02 12 34 06"
                                       << "Nicht erwarteter Antwortframe beim Schreiben des Property "
                                          "PID_APPLICATION_VER\nErwartet m_Frame: 0A 03 D6 04 0D 10 01 00 02 12 34 05\n"
                                          "Empfangen RXFrame: 0A 03 D6 04 0D 10 01 00 02 12 34 06"
                                       << 0x8030u << 4u;
        QTest::newRow("other PEI type")
            << "06 03 D7 05 10"
            << "06 03 D6 05 10 10 01 22"
            << "Nicht erwarteter Antwortframe beim Schreiben des Property PID_PEI_TYPE fuer "
               "Application Program 2 Object\nErwartet m_Frame: 06 03 D6 05 10 10 01 14\n"
               "Empfangen RXFrame: 06 03 D6 05 10 10 01 22"
            << 0x8031u << 5u;
    }

    void wrongAnswer()
    {
        QFETCH(QString, request);
        QFETCH(QString, answer);
        QFETCH(QString, text);
        QFETCH(quint32, status);
        QFETCH(quint32, info);

        BauUnitModel unit;
        DownloadFixture f;
        const QByteArray prefix = hex(request);
        // The faulty answer has to be installed before run(), which carries out the whole exchange
        // up to the point where the driver gets stuck.
        answerWith(unit, startingWith(prefix), hex(answer));
        const qint64 mark = LogCapture::mark();
        QVERIFY(run(f, unit,
                    {{{1, 53}, QStringLiteral("0102")},
                     {{4, 13}, QStringLiteral("0002123405")},
                     {{5, 16}, QStringLiteral("14")}}));

        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError, text), 1);
        // No further request has followed the rejected answer, neither the next step nor the
        // closing; only the elapsed waiting time brings the result.
        QVERIFY(startingWith(prefix)(unit.requests().constLast()));
        f.advance(5000);
        QCOMPARE(f.results(), Results({qMakePair(status, info)}));
    }
};

// Starts the tests with a QCoreApplication and without a GUI. The moc output is included below
// because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(PidGroupResponseTest)
#include "tst_pidgroupresponse.moc"
