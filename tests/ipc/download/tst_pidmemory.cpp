/*
 * Runs downloads of a PID file into a modelled unit and checks the memory phase: how images are
 * cut into chunks, in which order they go out, and what result a wrong or absent answer leads to.
 * Helpers write a file with images for five load objects, place the objects in the unit and
 * request the download. The sent frames are then decoded back into address and octet count, or the
 * unit's memory is compared with the images. A result pairs a status with a detail such as an
 * address, an object index or a resource type; {0, 0} is success. The clock is moved by hand, so
 * the state before a time-out can be checked as well as the one after it.
 */
#include <QTest>

#include "PidTestSupport.h"
#include "qtx/LuTimerDateTime.h"

using namespace PidTest;

namespace {
// Maps are keyed by load object index. The names without a comma also matter to QFETCH: a macro
// would split QMap<int, quint32> into two arguments.
typedef QMap<int, quint32> Bases;
typedef QMap<int, int> Sizes;
typedef QList<int> Objects;
typedef QList<QPair<quint32, int>> Chunks;

// The memory resource type of each load object's image.
const QMap<int, u32_t> TypeOfObject{{1, 4}, {2, 5}, {3, 6}, {4, 2}, {5, 3}};
// Where the unit puts an object a test does not place, and its image size there: above every
// object a test places.
const quint32 OtherBase = 0x80000;
const int OtherSize = 8;

// The same call fills the file and gives the expected memory content, so type and size must be the
// same on both sides. An index missing from TypeOfObject would give type 0.
QByteArray imageOf(int objIdx, int size)
{
    // Object 4, for example, is filled as type 2, not as type 4; index and type must not be mixed
    // up.
    return DownloadFixture::image(TypeOfObject.value(objIdx), size);
}

// The memory writes among the frames, as (address, octet count).
Chunks chunksOf(const QList<QByteArray>& frames)
{
    // Two encodings are decoded. 8C FF F0 is a memory write of 0x8C & 0x3F = 12 octets to 0xFFF0.
    // C2 1B 00 00 is a user memory write: the high nibble of 1B gives address bits 16 to 19, the
    // low nibble the count, so 11 octets to 0x10000.
    Chunks chunks;
    for (const QByteArray& frame : frames) {
        const QByteArray tpdu = tpduOf(frame);
        // Frames of other kinds are skipped, not reported. The size check also covers the reads of
        // octets 2 to 4 below; only the user memory form needs a sixth octet and checks for it
        // itself.
        if (frame.isEmpty() || frame.at(0) != 0x41 || tpdu.size() < 5 || tpdu.at(1) != 0x02)
            continue;
        const u8_t apci = u8_t(tpdu.at(2));
        // The top two bits tell the forms apart: 0x80 to 0xBF carry the count in the low six bits,
        // while 0xC2 has both top bits set and falls through to the next branch.
        if ((apci & 0xC0) == 0x80)
            chunks.append(qMakePair((quint32(u8_t(tpdu.at(3))) << 8) | u8_t(tpdu.at(4)), apci & 0x3F));
        else if (apci == 0xC2 && tpdu.size() >= 6)
            chunks.append(
                qMakePair((quint32(u8_t(tpdu.at(3)) >> 4) << 16) | (quint32(u8_t(tpdu.at(4))) << 8) | u8_t(tpdu.at(5)),
                          u8_t(tpdu.at(3)) & 0x0F));
    }
    return chunks;
}

// The index of the first memory write to the address among the frames.
int indexOfChunk(const QList<QByteArray>& frames, quint32 address)
{
    // Frames are decoded one at a time because chunksOf drops the ones that are no memory writes,
    // so a position in its result is not a position among the frames.
    for (int i = 0; i < frames.size(); ++i) {
        const Chunks chunks = chunksOf({frames.at(i)});
        if (!chunks.isEmpty() && chunks.first().first == address)
            return i;
    }
    // Callers check for an index above 0 before they use it, which catches this value too.
    return -1;
}
}

// Qt Test runs the private slots as tests and pairs each with the slot of the same name ending in
// _data; the plain private methods are helpers it does not call. Each test builds its own unit and
// fixture, so only m_files is shared between tests.
class PidMemoryTest : public QObject
{
    Q_OBJECT

private:
    QString pidFile(const Sizes& sizes)
    {
        // An image is added for every load object, including those the test does not mention: they
        // get OtherSize octets. A size of 0 given explicitly is kept, since the default applies
        // only to a missing key.
        PidFileWriter writer;
        for (auto it = TypeOfObject.cbegin(); it != TypeOfObject.cend(); ++it)
            writer.addMemoryResource(it.value(), imageOf(it.key(), sizes.value(it.key(), OtherSize)));
        return m_files.write(writer, QStringLiteral("memory.pid"));
    }

    // A whole download of a file with an image for every load object (sizes, or OtherSize) into
    // a unit that places the objects at bases (the others from OtherBase on).
    void run(DownloadFixture& f, BauUnitModel& unit, const Bases& bases, const Sizes& sizes, u16_t maxApdu = 15)
    {
        start(f, unit, bases, sizes, maxApdu);
        f.finish();
    }

    // The download as far as it goes without moving the program clock.
    void start(DownloadFixture& f, BauUnitModel& unit, const Bases& bases, const Sizes& sizes, u16_t maxApdu)
    {
        // Objects without a base are spread 0x100 apart, object 1 at 0x80100 up to object 5 at
        // 0x80500, so their 8-octet images cannot overlap. These addresses lie above 0xFFFF and
        // are therefore written as user memory.
        for (int objIdx = 1; objIdx <= 5; ++objIdx)
            unit.setBaseAddress(u8_t(objIdx), bases.value(objIdx, OtherBase + 0x100 * quint32(objIdx)));
        // The unit is set up and attached before the request, because the exchange already runs
        // inside that call and reads the length and the base addresses from it.
        unit.maxApduLength = maxApdu;
        f.attach(unit);
        f.request(pidFile(sizes));
    }

    // Every image with octets lies in the unit's memory at the base address the unit gave it.
    static bool imagesWritten(const BauUnitModel& unit, const Sizes& sizes)
    {
        // Only the objects listed in sizes are compared. Objects that were left to OtherSize go
        // unchecked unless the caller lists them.
        for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
            if (unit.memory(unit.baseAddress(u8_t(it.key())), it.value()) != imageOf(it.key(), it.value()))
                return false;
        return true;
    }

    // Written to by pidFile and by the test that builds its own file.
    PidFiles m_files;

private slots:
    // When this check fails, Qt Test skips the test functions, so none of them runs without a
    // place for its files.
    void initTestCase() { QVERIFY(m_files.ready()); }

    void maxApduLength_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("memoryChunk");
        QTest::addColumn<int>("userMemoryChunk");
        // A memory write needs 3 octets besides the data and a user memory write 4, so 15 leaves
        // 12 and 11. The count fields set a second limit of 63 and 15: at 67 the first service
        // would have room for 64 but stops at 63.
        QTest::newRow("15") << 15 << QByteArray() << 15 << 12 << 11;
        QTest::newRow("16") << 16 << QByteArray() << 16 << 13 << 12;
        QTest::newRow("67") << 67 << QByteArray() << 67 << 63 << 15;
        // Lengths above 67 are stored as 67, which already allows the largest chunk of both
        // services.
        QTest::newRow("200") << 200 << QByteArray() << 67 << 63 << 15;
        QTest::newRow("271") << 271 << QByteArray() << 67 << 63 << 15;
        // The last three rows replace the unit's answer with one that does not deliver a proper
        // two-octet value. The driver then goes on with 15. The unit's own value is 200, so taking
        // it after all would show up as 67 instead.
        QTest::newRow("length octet 6") << 200 << hex("06 03 D6 00 38 10 01 C8") << 15 << 12 << 11;
        QTest::newRow("element count 0") << 200 << hex("05 03 D6 00 38 00 01") << 15 << 12 << 11;
        QTest::newRow("element count 0 with a value") << 200 << hex("07 03 D6 00 38 00 01 00 C8") << 15 << 12 << 11;
    }

    // The reported length bounds the chunks of both memory services; the images arrive whole.
    void maxApduLength()
    {
        QFETCH(int, value);
        QFETCH(QByteArray, answer);
        QFETCH(int, stored);
        QFETCH(int, memoryChunk);
        QFETCH(int, userMemoryChunk);
        BauUnitModel unit;
        DownloadFixture f;
        const M::Match read = M::matchProperty(0x3D5, 0, 0x38);
        if (!answer.isEmpty())
            answerWith(unit, read, answer);
        // Both images are longer than the largest chunk of either service, so the first chunk of
        // each shows the full chunk size. One base lies below 0x10000 and one above, to get both
        // services in one run.
        const Sizes sizes{{4, 100}, {5, 100}};
        const qint64 mark = LogCapture::mark();
        run(f, unit, Bases{{4, 0x1000}, {5, 0x20000}}, sizes, u16_t(value));

        QCOMPARE(f.driver().u16GetMaxAPDULength(), u16_t(stored));
        QCOMPARE(
            LogCapture::count(mark, enLogItemPid, enLogModeSpare, QStringLiteral("MaxAPDULength = %1").arg(stored)), 1);
        const QList<QByteArray> frames = f.knxFrames();
        // The length read must be followed directly by the read and the write of the device
        // control; the fixed offsets from this index rely on that order.
        const int at = int(frames.indexOf(req("05 03 D5 00 38 10 01")));
        QVERIFY(at > 0);
        QCOMPARE(tpduOf(frames.at(at + 1)), hex("05 03 D5 00 0E 10 01"));
        QCOMPARE(tpduOf(frames.at(at + 2)), hex("06 03 D7 00 0E 10 01 04"));
        const Chunks chunks = chunksOf(frames);
        QVERIFY(chunks.size() > 2);
        // 0x1000 is the lowest base in the unit, so the first chunk belongs to object 4.
        QCOMPARE(chunks.first(), qMakePair(0x1000u, memoryChunk));
        QVERIFY(chunks.contains(qMakePair(0x20000u, userMemoryChunk)));
        QVERIFY(imagesWritten(unit, sizes));
        QCOMPARE(f.results(), (Results{{0, 0}}));
    }

    void maxApduTooShort_data()
    {
        QTest::addColumn<int>("value");
        // One below the smallest length that is accepted; 15 passes in maxApduLength.
        QTest::newRow("14") << 14;
        QTest::newRow("0") << 0;
    }

    void maxApduTooShort()
    {
        QFETCH(int, value);
        BauUnitModel unit;
        DownloadFixture f;
        const qint64 mark = LogCapture::mark();
        run(f, unit, Bases{{4, 0x1000}}, Sizes{{4, 10}}, u16_t(value));

        QCOMPARE(
            LogCapture::count(mark, enLogItemPid, enLogModeError, QStringLiteral("max. ADPU %1 zu kurz").arg(value)),
            1);
        const QList<QByteArray>& requests = unit.requests();
        // The length read is the last request but one and the closing of the transport layer the
        // last, so nothing was read or written in between.
        QVERIFY(M::matchProperty(0x3D5, 0, 0x38)(requests.at(requests.size() - 2)));
        QCOMPARE(requests.constLast(), CloseTransLayer);
        QCOMPARE(f.results(), (Results{{38, 0}}));
    }

    void deviceControlKept_data()
    {
        QTest::addColumn<int>("read");
        QTest::addColumn<int>("written");
        // The bit is 0x04 and the others must survive: 0x12 becomes 0x16, 0x04 stays as it is, and
        // 0xFB, where only this bit is missing, becomes 0xFF.
        QTest::newRow("0x12") << 0x12 << 0x16;
        QTest::newRow("verify mode already on") << 0x04 << 0x04;
        QTest::newRow("0xFB") << 0xFB << 0xFF;
    }

    // The device control is written back as read, with the verify mode bit set.
    void deviceControlKept()
    {
        QFETCH(int, read);
        QFETCH(int, written);
        BauUnitModel unit;
        DownloadFixture f;
        unit.properties[{0, 14}] = QByteArray(1, char(read));
        const qint64 mark = LogCapture::mark();
        run(f, unit, Bases{{4, 0x1000}}, Sizes{{4, 10}});

        QByteArray write = hex("06 03 D7 00 0E 10 01");
        write.append(char(written));
        const QList<QByteArray> frames = f.knxFrames();
        const int at = int(frames.indexOf(req("05 03 D5 00 0E 10 01")));
        QVERIFY(at > 0);
        QCOMPARE(tpduOf(frames.at(at + 1)), write);
        // Status 39 belongs to reading the device control and 40 to writing it back, seen at the
        // moment each frame went out.
        QCOMPARE(f.statusAtFrames().mid(at, 2), (Results{{39, 0}, {40, 0}}));
        // The value is padded to two lower-case hex digits, so 0x04 is looked for as 0x04 and 0xFB
        // as 0xfb.
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeSpare,
                                   QStringLiteral("DevCtrl = 0x%1").arg(read, 2, 16, QLatin1Char('0'))),
                 1);
        // The first chunk comes straight after the device control write. Ten octets fit into one
        // chunk, as a length of 15 allows 12.
        QCOMPARE(chunksOf(frames.mid(at + 2, 1)), (Chunks{{0x1000, 10}}));
        QCOMPARE(f.results(), (Results{{0, 0}}));
    }

    void answerNotMatching_data()
    {
        QTest::addColumn<M::Match>("request");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("mismatch");
        QTest::addColumn<quint32>("status");
        // The expected status is the number of the step with 0x8000 added: 0x8027 is step 39, the
        // device control read, and 0x8028 step 40, its write.
        QTest::newRow("maximum APDU length of another property")
            << M::matchProperty(0x3D5, 0, 0x38) << hex("07 03 D6 00 39 10 01 00 0F")
            << QStringLiteral(
                   "Nicht erwarteter Antwortframe beim Auslesen der maximalen APDU-Laenge\nErwartet m_Frame: "
                   "03 D6 00 38\nEmpfangen RXFrame: 03 D6 00 39")
            << 0x8025u;
        QTest::newRow("device control of another object")
            << M::matchProperty(0x3D5, 0, 0x0E) << hex("06 03 D6 01 0E 10 01 01")
            << QStringLiteral(
                   "Nicht erwartete Antwort bei Auslesen Property: PID_DEVICE_CONTROL; Erwartet: 06 03 D6 00 "
                   "0E 10 01; Empfangen: 06 03 D6 01 0E 10 01")
            << 0x8027u;
        // The answer fits the request except for the value: it still holds 01 where 05 was
        // written, so the unit did not take the verify mode bit.
        QTest::newRow("device control not taken")
            << M::matchProperty(0x3D7, 0, 0x0E) << hex("06 03 D6 00 0E 10 01 01")
            << QStringLiteral(
                   "Nicht erwarteter Antwortframe beim Schreiben des Properties PID_DEVICE_CONTROL\nErwartet "
                   "m_Frame: 06 03 D6 00 0E 10 01 05\nEmpfangen RXFrame: 06 03 D6 00 0E 10 01 01")
            << 0x8028u;
    }

    void answerNotMatching()
    {
        QFETCH(M::Match, request);
        QFETCH(QByteArray, answer);
        QFETCH(QString, mismatch);
        QFETCH(quint32, status);
        BauUnitModel unit;
        DownloadFixture f;
        // Written back as 0x05.
        unit.properties[{0, 14}] = QByteArray(1, char(0x01));
        answerWith(unit, request, answer);
        f.attach(unit);
        const qint64 mark = LogCapture::mark();
        f.request(pidFile(Sizes()));

        // The mismatch is logged at once, but the driver neither sends another frame nor reports a
        // result yet. It keeps waiting as if no answer had come, and only the time-out after 5000
        // ms ends the download.
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError, mismatch), 1);
        QVERIFY(request(f.knxFrames().constLast()));
        QVERIFY(f.results().isEmpty());
        f.advance(5000);
        QCOMPARE(f.results(), (Results{{status, 0}}));
    }

    // The chunks never run past 0xFFFF; from 0x10000 on the image goes as user memory.
    void imageAcrossMemoryEnd()
    {
        BauUnitModel unit;
        DownloadFixture f;
        const Sizes sizes{{4, 30}};
        run(f, unit, Bases{{4, 0xFFF0}}, sizes, 15);

        const QByteArray image = imageOf(4, 30);
        // The 30 octets split into 12 + 4 + 11 + 3. The second chunk holds only 4 because 0xFFFC +
        // 4 reaches 0x10000; from there the user memory form takes over with at most 11 octets,
        // and 3 remain for 0x1000B.
        const QList<QByteArray> expected{
            hex("0F 02 8C FF F0") + image.mid(0, 12), hex("07 02 84 FF FC") + image.mid(12, 4),
            hex("0F 02 C2 1B 00 00") + image.mid(16, 11), hex("07 02 C2 13 00 0B") + image.mid(27, 3)};
        const QList<QByteArray> frames = f.knxFrames();
        const int at = indexOfChunk(frames, 0xFFF0);
        QVERIFY(at > 0);
        QList<QByteArray> sent;
        for (const QByteArray& frame : frames.mid(at, 4))
            sent.append(tpduOf(frame));
        QCOMPARE(sent, expected);
        // Status 43 stands for a memory write and 44 for a user memory write, each with the
        // address of the chunk.
        QCOMPARE(f.statusAtFrames().mid(at, 4), (Results{{43, 0xFFF0}, {43, 0xFFFC}, {44, 0x10000}, {44, 0x1000B}}));
        QVERIFY(imagesWritten(unit, sizes));
    }

    void userMemoryAddressExtension()
    {
        BauUnitModel unit;
        DownloadFixture f;
        run(f, unit, Bases{{5, 0x23456}}, Sizes{{5, 4}}, 50);
        const QList<QByteArray> frames = f.knxFrames();
        const int at = indexOfChunk(frames, 0x23456);
        QVERIFY(at > 0);
        // The octet 24 joins the upper address digit 2 of 0x23456 with the count 4; the lower 16
        // bits follow as 34 56.
        QCOMPARE(tpduOf(frames.at(at)), hex("08 02 C2 24 34 56") + imageOf(5, 4));
    }

    void ascendingBaseAddresses_data()
    {
        QTest::addColumn<Bases>("bases");
        QTest::addColumn<Objects>("order");
        // The expected order is that of the base addresses, not of the object indexes: object 2 at
        // 0x1000 goes first, object 3 at 0x5000 last.
        QTest::newRow("mixed") << Bases{{1, 0x3000}, {2, 0x1000}, {3, 0x5000}, {4, 0x2000}, {5, 0x4000}}
                               << Objects{2, 4, 1, 5, 3};
        QTest::newRow("by object") << Bases{{1, 0x100}, {2, 0x200}, {3, 0x300}, {4, 0x400}, {5, 0x500}}
                                   << Objects{1, 2, 3, 4, 5};
        QTest::newRow("descending") << Bases{{1, 0x500}, {2, 0x400}, {3, 0x300}, {4, 0x200}, {5, 0x100}}
                                    << Objects{5, 4, 3, 2, 1};
        QTest::newRow("memory and user memory")
            << Bases{{1, 0x10000}, {2, 0x8000}, {3, 0x30000}, {4, 0x4000}, {5, 0x20000}} << Objects{4, 2, 1, 5, 3};
    }

    void ascendingBaseAddresses()
    {
        QFETCH(Bases, bases);
        QFETCH(Objects, order);
        BauUnitModel unit;
        DownloadFixture f;
        // With a length of 20 a chunk holds 17 octets of memory or 15 of user memory, so objects 2
        // and 4 need several chunks while the others need one.
        const Sizes sizes{{1, 5}, {2, 25}, {3, 7}, {4, 40}, {5, 3}};
        const qint64 mark = LogCapture::mark();
        run(f, unit, bases, sizes, 20);

        // Only a chunk that starts exactly at a base address counts. Later chunks of an image
        // start beyond it, so each object is listed once, in the order its image was begun.
        Objects written;
        for (const auto& chunk : chunksOf(f.knxFrames()))
            for (auto it = bases.cbegin(); it != bases.cend(); ++it)
                if (it.value() == chunk.first)
                    written.append(it.key());
        QCOMPARE(written, order);
        QVERIFY(imagesWritten(unit, sizes));
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal, QStringLiteral("Alle Daten uebertragen. ")), 1);
        // The state change after the images must come once for the whole download, not once for
        // each object.
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal,
                                   QStringLiteral("AendereZustand auf cEMIStateSendGroupResponseTableLength")),
                 1);
    }

    void imageNotWritten_data()
    {
        QTest::addColumn<Bases>("bases");
        QTest::addColumn<Sizes>("sizes");
        QTest::addColumn<int>("missing");
        QTest::addColumn<Objects>("unwritten");
        QTest::addColumn<QString>("error");
        const Sizes all{{1, 5}, {2, 6}, {3, 7}, {4, 8}, {5, 9}};
        // Of two objects with one address the lower index is written; object 1 must still be
        // intact there and object 2 is reported.
        QTest::newRow("same base address as a lower object")
            << Bases{{1, 0x1000}, {2, 0x1000}, {3, 0x2000}, {4, 0x3000}, {5, 0x4000}} << all << 2 << Objects{2}
            << QStringLiteral("Fehler: Die Daten von Association Table Object wurden nicht uebertragen (Basisadresse "
                              "0x1000)");
        QTest::newRow("base address 0")
            << Bases{{1, 0x1000}, {2, 0x1800}, {3, 0}, {4, 0x3000}, {5, 0x4000}} << all << 3 << Objects{3}
            << QStringLiteral("Fehler: Die Daten von Group Object Table Interface Object wurden nicht uebertragen "
                              "(Basisadresse 0x0000)");
        // Objects 1 and 3 are both left out, but the result names only the lower one.
        QTest::newRow("two objects: the lower is reported")
            << Bases{{1, 0}, {2, 0x1800}, {3, 0}, {4, 0x3000}, {5, 0x4000}} << all << 1 << Objects{1, 3}
            << QStringLiteral("Fehler: Die Daten von Address Table Object wurden nicht uebertragen (Basisadresse "
                              "0x0000)");
        // An address of 0 is no error when the image is empty. The 0 in the column for the missing
        // object marks a download that succeeds.
        QTest::newRow("base address 0 without data")
            << Bases{{1, 0x1000}, {2, 0x1800}, {3, 0}, {4, 0x3000}, {5, 0x4000}}
            << Sizes{{1, 5}, {2, 6}, {3, 0}, {4, 8}, {5, 9}} << 0 << Objects{3} << QString();
    }

    // An image of the file that the unit's base addresses leave out ends the download.
    void imageNotWritten()
    {
        QFETCH(Bases, bases);
        QFETCH(Sizes, sizes);
        QFETCH(int, missing);
        QFETCH(Objects, unwritten);
        QFETCH(QString, error);
        BauUnitModel unit;
        DownloadFixture f;
        if (sizes.value(3) == 0) {
            // A unit that takes an empty allocation: the object is loading, without a block.
            unit.setAlteration(M::matchProperty(0x3D7, 3, 5, 3), [&unit](QByteArray answer) {
                unit.setLoadState(3, 2);
                // The property value starts at octet 15 of the answer frame. It is set to the same
                // load state the unit was just given, so that answer and unit agree.
                answer[15] = 2;
                return answer;
            });
        }
        const qint64 mark = LogCapture::mark();
        run(f, unit, bases, sizes, 30);

        // Objects that are left out must not disturb the rest: the images of the remaining objects
        // are still expected in full, even when the download ends with an error.
        Sizes written = sizes;
        for (int objIdx : unwritten)
            written.remove(objIdx);
        QVERIFY(imagesWritten(unit, written));
        if (missing == 0) {
            QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal, QStringLiteral("Alle Daten uebertragen. ")),
                     1);
            QCOMPARE(f.results(), (Results{{0, 0}}));
            return;
        }
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError, error), 1);
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal, QStringLiteral("Alle Daten uebertragen. ")), 0);
        // Status 36 comes with the index of the object whose image was not written.
        QCOMPARE(f.results(), (Results{{36, quint32(missing)}}));
    }

    void imageBeyondUserMemory_data()
    {
        QTest::addColumn<quint32>("base");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("fits");
        // The last octet counts: 0xFFFF0 with 16 octets ends at 0xFFFFF, the highest address of 20
        // bits, and a 17th octet would need 0x100000.
        QTest::newRow("ends at 0xFFFFF") << 0xFFFF0u << 16 << true;
        QTest::newRow("one octet beyond") << 0xFFFF0u << 17 << false;
        QTest::newRow("starts beyond") << 0x100000u << 1 << false;
        // The end, 0xFFFFFFF0 + 15 = 0xFFFFFFFF, just stays within 32 bits. Cut to 20 bits, the
        // base would look like 0xFFFF0, an address that can be written.
        QTest::newRow("32-bit end") << 0xFFFFFFF0u << 15 << false;
    }

    // A_UserMemory_Write reaches 20 address bits: an image beyond them is not written elsewhere.
    void imageBeyondUserMemory()
    {
        QFETCH(quint32, base);
        QFETCH(int, size);
        QFETCH(bool, fits);
        BauUnitModel unit;
        DownloadFixture f;
        const Sizes sizes{{4, size}};
        Bases bases;
        if (fits) {
            bases.insert(4, base);
        } else {
            // No unit gives such a block: the answer reports it.
            unit.setAlteration(M::matchProperty(0x3D5, 4, 7), [base](QByteArray answer) {
                // The base address is put into the answer as four octets, highest first: for
                // 0x100000 they are 00 10 00 00. The unit itself still has object 4 at its default
                // place.
                for (int i = 0; i < 4; ++i)
                    answer[15 + i] = char(base >> (24 - 8 * i));
                return answer;
            });
        }
        run(f, unit, bases, sizes, 15);

        if (fits) {
            QVERIFY(imagesWritten(unit, sizes));
            QCOMPARE(f.results(), (Results{{0, 0}}));
            return;
        }
        // Only the other objects' images are written.
        const QList<quint32> others{OtherBase + 0x100, OtherBase + 0x200, OtherBase + 0x300, OtherBase + 0x500};
        for (const auto& chunk : chunksOf(f.knxFrames()))
            QVERIFY(others.contains(chunk.first));
        QVERIFY(imagesWritten(unit, Sizes{{1, OtherSize}, {2, OtherSize}, {3, OtherSize}, {5, OtherSize}}));
        QCOMPARE(f.results(), (Results{{36, 4}}));
    }

    void memoryAnswerNotMatching_data()
    {
        QTest::addColumn<quint32>("base");
        QTest::addColumn<int>("badAnswers");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<quint32>("status");
        QTest::addColumn<QString>("mismatch");
        // The log gives the address in decimal, 4096 for 0x1000 and 65536 for 0x10000. The wrong
        // answer differs only in its last data octet, B2 instead of 4D, so address and count alone
        // are not enough for a match.
        const QString memory = QStringLiteral(
            "Nicht erwarteter Antwortframe beim Schreiben der Daten auf Adresse oder Daten konnten nicht geschrieben "
            "werden. ObjectName: Application Program 1 Object\nAdresse: 4096\nEmpfangen: 07 02 44 10 00 4A 4B 4C "
            "B2\nErwartet: 07 02 44 10 00 4A 4B 4C 4D");
        const QString user = QStringLiteral(
            "Nicht erwarteter Antwortframe beim Schreiben der Daten auf Adresse oder Daten konnten nicht geschrieben "
            "werden. ObjectName: Application Program 1 Object\nAdresse: 65536\nEmpfangen: 08 02 C1 14 00 00 4A 4B 4C "
            "B2\nErwartet: 08 02 C1 14 00 00 4A 4B 4C 4D");
        // Two bad answers use up the chunk and its repetition and end the download; after one, the
        // repetition succeeds and the status is 0. Rows without any answer have no mismatch text,
        // as there is nothing to compare.
        QTest::newRow("memory, the repetition answered wrong too") << 0x1000u << 2 << false << 0x802Bu << memory;
        QTest::newRow("user memory, the repetition answered wrong too") << 0x10000u << 2 << false << 0x802Cu << user;
        QTest::newRow("memory, the repetition confirmed") << 0x1000u << 1 << false << 0u << memory;
        QTest::newRow("user memory, the repetition confirmed") << 0x10000u << 1 << false << 0u << user;
        QTest::newRow("memory, no answer at all") << 0x1000u << 2 << true << 0x802Bu << QString();
        QTest::newRow("memory, the repetition answered") << 0x1000u << 1 << true << 0u << QString();
    }

    // The unit's answer must repeat the chunk; a chunk without fitting answer is sent once more.
    void memoryAnswerNotMatching()
    {
        QFETCH(quint32, base);
        QFETCH(int, badAnswers);
        QFETCH(bool, drop);
        QFETCH(quint32, status);
        QFETCH(QString, mismatch);
        BauUnitModel unit;
        DownloadFixture f;
        // Object 4 lies lowest: its chunk is the first.
        const M::Match chunk = M::matchApci(base > 0xFFFF ? 0x2C2 : 0x280);
        // One fault is set for each occurrence of the write: the first hits the chunk itself, the
        // second its repetition.
        for (int nth = 1; nth <= badAnswers; ++nth)
            unit.setFault(chunk, drop ? M::enFaultSilent : M::enFaultWrong, nth);
        // The frames are fetched and counted anew at each call, so the same check can be used
        // before and after the clock moves.
        const auto sentToBase = [&f, base]() { return chunksOf(f.knxFrames()).count(qMakePair(base, 4)); };
        const qint64 mark = LogCapture::mark();
        start(f, unit, Bases{{4, base}}, Sizes{{4, 4}}, 20);

        if (!mismatch.isEmpty())
            QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError, mismatch), 1);
        // A wrong answer does not bring the repetition forward: until the time-out the chunk has
        // been sent only once.
        QCOMPARE(sentToBase(), 1);
        const QByteArray first = f.knxFrames().constLast();
        f.advance(5000);
        // The same frame once more, header and all.
        QCOMPARE(sentToBase(), 2);
        // The repetition must follow the first write directly. indexOf finds the earlier of the
        // two equal frames, so the next one is the repetition.
        QCOMPARE(f.knxFrames().at(f.knxFrames().indexOf(first) + 1), first);
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError,
                                   QStringLiteral("timeout keine Antwort auf MemoryWrite - Wiederholung ")),
                 1);
        if (status == 0) {
            QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal, QStringLiteral("Alle Daten uebertragen. ")),
                     1);
            QCOMPARE(f.results(), (Results{{0, 0}}));
            return;
        }
        // The repetition gets a full wait of its own. Only when that has passed too does the
        // result come, and the chunk is not sent a third time.
        QVERIFY(f.results().isEmpty());
        f.advance(5000);
        QCOMPARE(sentToBase(), 2);
        QCOMPARE(f.results(), (Results{{status, base}}));
    }

    // A unit that falls silent in the memory writes: the chunk, its repetition and the closing
    // of the transport layer wait in turn, the longest run without a frame that the display's
    // time-out allows for, one second beyond it. Every wait is a precise timer: a coarse one may
    // end 5 % late, and the display's time-out then comes before the driver's result.
    void silentUnitWaitsOnPreciseTimers()
    {
        BauUnitModel unit;
        DownloadFixture f;
        for (int nth = 1; nth <= 2; ++nth)
            unit.setFault(M::matchApci(0x280), M::enFaultSilent, nth);
        // The closing is left without an answer as well, which adds the third wait.
        unit.setFault(M::matchCommMode(0xFF), M::enFaultSilent);
        start(f, unit, Bases{{4, 0x1000}}, Sizes{{4, 4}}, 20);

        QStringList waits;
        int waited = 0;
        // The limit of 5 ends the loop if the driver never gives a result; the comparison of the
        // waits then fails instead of the test hanging.
        while (f.results().isEmpty() && waits.size() < 5) {
            // State and timer are looked up again in every round, since moving the clock can bring
            // the driver into another state. The interval is added up before the clock moves for
            // the same reason.
            cEmiZustand* pZustand = f.driver().pGetZustand();
            const QLuTimer* pTimer = pZustand->findChild<QLuTimer*>(QString(), Qt::FindDirectChildrenOnly);
            QVERIFY2(pTimer && pTimer->isActive(), qPrintable(pZustand->strGetName()));
            QCOMPARE(pTimer->timerType(), Qt::PreciseTimer);
            waits << pZustand->strGetName();
            waited += pTimer->interval();
            f.advance(pTimer->interval());
        }
        QCOMPARE(waits, (QStringList{"cEMIStateDownload", "cEMIStateDownload", "cEMIStateCloseTransLayer"}));
        // The three intervals must add up to what iLaengsteStilleMs returns, so a change to one of
        // them has to be made there too.
        QCOMPARE(waited, cEMILokalerDownload::iLaengsteStilleMs());
        // The result still names the failed memory write and its address, although the closing ran
        // into a time-out after it.
        QCOMPARE(f.results(), (Results{{0x802B, 0x1000}}));
    }

    void restartWhileWriting()
    {
        BauUnitModel unit;
        DownloadFixture f;
        unit.setFault(M::matchApci(0x280), M::enFaultSilent);
        start(f, unit, Bases{{4, 0x1000}}, Sizes{{4, 30}}, 15);
        // The first chunk is unanswered, so 12 of the 30 octets are sent and the driver is still
        // waiting when the restart comes.
        QCOMPARE(chunksOf(f.knxFrames()), (Chunks{{0x1000, 12}}));
        f.restart();
        // The status is the bare step number 43, without the 0x8000 that a time-out adds.
        QCOMPARE(f.results(), (Results{{43, 0x1000}}));
    }

    // The association table object has an address but no image in the file; the check of its
    // format is passed by.
    void noMemoryResourceForImage()
    {
        BauUnitModel unit;
        DownloadFixture f;
        PidFileWriter writer;
        // Type 5 is left out, the one that belongs to object 2.
        for (u32_t type : {2, 3, 4, 6})
            writer.addMemoryResource(type, DownloadFixture::image(type, 5));
        const QString path = m_files.write(writer, QStringLiteral("without5.pid"));
        QVERIFY(!path.isEmpty());
        // The request comes before the unit is attached, so the driver is running but has had no
        // answers. The base address and the length that the earlier steps would have read are set
        // by hand below, and the download state is entered directly.
        f.request(path);
        QVERIFY(f.driver().boLaeuft());
        f.attach(unit);
        f.driver().values().s_mapObjIdxBasAddr[2] = 0x1000;
        f.driver().setMaxAPDULength(15);
        const qint64 mark = LogCapture::mark();
        f.enter(enZustandDownload);

        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError,
                                   QStringLiteral("Fehler: Memory Resource Association Table Object konnte nicht aus "
                                                  "PID-Datei gelesen werden ")),
                 1);
        // The closing is the only request the unit sees: not a single octet is written when the
        // image is missing.
        QCOMPARE(unit.requests(), QList<QByteArray>{CloseTransLayer});
        // The detail is the resource type 5 here, not the object index 2.
        QCOMPARE(f.results(), (Results{{41, 5}}));
    }
};

// Starts the tests with a QCoreApplication, without the GUI. The moc output is included after it
// because the class with Q_OBJECT is declared in a .cpp file and must be known at that point.
QTEST_GUILESS_MAIN(PidMemoryTest)
#include "tst_pidmemory.moc"
