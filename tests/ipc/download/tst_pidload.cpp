/*
 * Plays downloads of a PID file against a modelled bus unit and checks the phase in which five
 * load objects are unloaded, loaded and completed. Helpers at the top build, match and pick out
 * the property frames of that phase; the test slots compare frames, driver status, log entries and
 * final results with fixed expectations. Faults and altered answers are set on the unit before the
 * download is requested, because the exchange with an attached unit already runs inside that
 * request. The fixture's frame and status lists share their index, so a position found in the
 * first is used in the second.
 */
#include <QTest>

#include "PidTestSupport.h"

using namespace PidTest;

namespace {
// A named list type lets the expected orders be table columns and be compared directly with what
// objectsOf() returns.
typedef QList<int> Objects;

// The event is octet 7 of the request TPDU. The state in the answer has its own numbering: there 0
// is unloaded, 1 loaded and 2 loading, so the two must not be mixed up.
const u8_t EventStartLoading = 1;
const u8_t EventLoadCompleted = 2;
const u8_t EventAdditionalLoadControl = 3;
const u8_t EventUnload = 4;

// Image sizes per memory resource type: every load object's image differs in length.
const QMap<u32_t, int> ImageSizes{{2, 300}, {3, 40}, {4, 10}, {5, 20}, {6, 30}};

// Recognises a write of property 5 with the given event, whichever object it addresses. A frame
// like 0F 03 D7 04 05 10 01 04 followed by nine zero octets matches event 4.
bool isLoadEvent(const QByteArray& frame, u8_t event)
{
    const QByteArray tpdu = tpduOf(frame);
    // The size test has to stand before the octet accesses: && stops at the first false part, so
    // at(4) and at(7) are reached only for a TPDU of 17 octets.
    return frame.startsWith(Head) && tpdu.size() == 17 && tpdu.startsWith(hex("0F 03 D7")) && tpdu.at(4) == 5
        && u8_t(tpdu.at(7)) == event;
}

// The objects the load events of that kind went to, in order.
Objects objectsOf(const QList<QByteArray>& frames, u8_t event)
{
    // Duplicates are kept, so an object that is addressed twice shows up in the comparison and
    // fails it.
    Objects objects;
    for (const QByteArray& frame : frames)
        if (isLoadEvent(frame, event))
            objects.append(u8_t(frame.at(11)));
    return objects;
}

// Builds a unit's answer to a load step by hand, for tests in which the modelled unit stays
// silent. loadAnswer(4, 0) gives the TPDU 06 03 D6 04 05 10 01 00, which reports object 4 as
// unloaded. The TPDU starts at frame octet 8, so the object is octet 11 and the state octet 15,
// the last one.
QByteArray loadAnswer(u8_t objIdx, u8_t state)
{
    QByteArray tpdu = hex("06 03 D6");
    tpdu.append(char(objIdx));
    tpdu.append(hex("05 10 01"));
    tpdu.append(char(state));
    return ind(tpdu);
}

// The request of a load step of one object.
M::Match loadStep(int objIdx, int event)
{
    // 0x3D7 and property 5 are the same values isLoadEvent() looks for; here the object is fixed
    // as well, so a fault or alteration hits one step of one object.
    return M::matchProperty(0x3D7, u8_t(objIdx), 5, event);
}

// Changes an answer: the object index of the service (TPDU octet 3).
QByteArray otherObject(QByteArray answer)
{
    // Stays within the objects 1 to 5 and never returns the same one: 4 becomes 5, 5 wraps to 1,
    // and 1 becomes 2. The expected log texts in otherObjectIgnored_data() depend on this mapping.
    answer[11] = char(u8_t(answer.at(11)) % 5 + 1);
    return answer;
}
}

// Each test builds its own unit and fixture, so no driver state passes from one test row to the
// next; only the file helper is shared.
class PidLoadTest : public QObject
{
    Q_OBJECT

private:
    // Writes one memory resource per entry of the map and returns the path for the download
    // request. Leaving an entry out gives a file without that object's image, as
    // noMemoryResource() needs.
    QString pidFile(const QMap<u32_t, int>& sizes = ImageSizes)
    {
        PidFileWriter writer;
        for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
            writer.addMemoryResource(it.key(), DownloadFixture::image(it.key(), it.value()));
        return m_files.write(writer, QStringLiteral("load.pid"));
    }

    // A whole download into the unit; it ends on the program clock.
    void run(DownloadFixture& f, BauUnitModel& unit)
    {
        // The unit is attached first so that it is there to answer from the first frame on.
        f.attach(unit);
        f.request(pidFile());
        f.finish();
    }

    PidFiles m_files;

private slots:
    // When this check fails, Qt Test runs none of the other test functions, so they can rely on
    // the file helper being ready.
    void initTestCase() { QVERIFY(m_files.ready()); }

    void orders_data()
    {
        // Unloading, loading and completing each have an order of their own: they begin with
        // object 4, 5 and 1. Start loading and memory request share theirs because both are sent
        // for one object before the next has its turn.
        QTest::addColumn<int>("event");
        QTest::addColumn<Objects>("objects");
        QTest::newRow("unload") << int(EventUnload) << Objects{4, 5, 3, 2, 1};
        QTest::newRow("start loading") << int(EventStartLoading) << Objects{5, 4, 3, 1, 2};
        QTest::newRow("memory request") << int(EventAdditionalLoadControl) << Objects{5, 4, 3, 1, 2};
        QTest::newRow("load completed") << int(EventLoadCompleted) << Objects{1, 2, 3, 5, 4};
    }

    void orders()
    {
        QFETCH(int, event);
        QFETCH(Objects, objects);
        BauUnitModel unit;
        DownloadFixture f;
        run(f, unit);
        // The filter leaves the order of one event only; how the different events interleave is
        // checked in loadStepsOfOneObject().
        QCOMPARE(objectsOf(unit.requests(), u8_t(event)), objects);
        // The extra parentheses are needed: without them the preprocessor would take the commas
        // inside the braces as separators of macro arguments.
        QCOMPARE(f.results(), (Results{{0, 0}}));
    }

    // Every object goes through start loading, memory request and base address query before the
    // next one starts; the memory request carries the length of the object's image.
    void loadStepsOfOneObject()
    {
        BauUnitModel unit;
        DownloadFixture f;
        run(f, unit);

        const QList<QByteArray> frames = f.knxFrames();
        QVERIFY(frames.contains(req("0F 03 D7 04 05 10 01 04 00 00 00 00 00 00 00 00 00")));
        // Object 5 is the first of the load order, so its start loading request marks the
        // beginning of the load steps. indexOf() gives -1 when the frame is absent, which the next
        // check catches.
        const int first = int(frames.indexOf(req("0F 03 D7 05 05 10 01 01 00 00 00 00 00 00 00 00 00")));
        QVERIFY(first > 0);
        QCOMPARE(
            frames.mid(first, 4),
            (QList<QByteArray>{req("0F 03 D7 05 05 10 01 01 00 00 00 00 00 00 00 00 00"),
                               req("0F 03 D7 05 05 10 01 03 0B 00 00 00 28 00 00 00 00"), req("05 03 D5 05 07 10 01"),
                               req("0F 03 D7 04 05 10 01 01 00 00 00 00 00 00 00 00 00")}));
        // The length stands in the four octets after 03 0B. Object 4 asks for 0x12C = 300, the
        // size of resource type 2; object 5 above asks for 0x28 = 40, the size of type 3.
        QVERIFY(frames.contains(req("0F 03 D7 04 05 10 01 03 0B 00 00 01 2C 00 00 00 00")));
        // The phase hands over to the read of the maximum APDU length after the last object.
        const int last = int(frames.indexOf(req("05 03 D5 02 07 10 01")));
        // The base address read of object 2 is the last load step, as 2 ends the load order.
        QVERIFY(last > first);
        QCOMPARE(frames.at(last + 1), req("05 03 D5 00 38 10 01"));
    }

    // Each step sets its code; the load events carry the object of the step before as information.
    void statusOfEachRequest()
    {
        BauUnitModel unit;
        DownloadFixture f;
        run(f, unit);

        // Unload requests have code 26 and name the object unloaded before: the first carries 0,
        // the second, sent to object 5, carries 4. The last one goes to object 1 and carries 2.
        Results expected{{26, 0}, {26, 4}, {26, 5}, {26, 3}, {26, 2}};
        // Object 1 was unloaded last, so it is still the information at the first start loading
        // request.
        int previous = 1;
        for (int objIdx : {5, 4, 3, 1, 2}) {
            // Only start loading (30) carries the previous object; the memory request (33) and the
            // base address read (34) have 0. The list therefore runs {30, 1}, {33, 0}, {34, 0},
            // {30, 5} and so on.
            expected << qMakePair(30u, quint32(previous)) << qMakePair(33u, 0u) << qMakePair(34u, 0u);
            previous = objIdx;
        }
        // The read of the maximum APDU length, which follows the last object, already has its own
        // code.
        expected << qMakePair(37u, 0u);
        const int first = int(f.knxFrames().indexOf(req("0F 03 D7 04 05 10 01 04 00 00 00 00 00 00 00 00 00")));
        QVERIFY(first > 0);
        // Compares 5 unload entries, 5 times 3 load entries and the closing one, 21 in a row, so
        // an additional frame in between would shift the rest and fail.
        QCOMPARE(f.statusAtFrames().mid(first, int(expected.size())), expected);
    }

    void otherObjectIgnored_data()
    {
        // The status column is the code of the waiting step with 0x8000 added: 26 is 0x1A and
        // becomes 0x801A when the wait time runs out. The information stays what it was when the
        // request went out.
        QTest::addColumn<M::Match>("request");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("mismatch");
        QTest::addColumn<quint32>("status");
        QTest::addColumn<quint32>("info");
        QTest::newRow("unload") << loadStep(4, EventUnload) << int(enZustandUnloadObj)
                                << QStringLiteral(
                                       "Nicht erwarteter Antwortframe beim Setzen der Loadstate-Machines auf "
                                       "den State UNLOADED fuer das Objekt Application Program 1 "
                                       "Object\nErwartet m_Frame: 06 03 D6 04 05 10 01\nEmpfangen RXFrame: "
                                       "06 03 D6 05 05 10 01")
                                << 0x801Au << 0u;
        // Information 1 is the object unloaded last, since object 5 is the first to load.
        QTest::newRow("start loading") << loadStep(5, EventStartLoading) << int(enZustandLoadObj)
                                       << QStringLiteral("Nicht erwarteter Antwortframe beim Setzen der "
                                                         "Loadstate-Machines auf den State LOADED fuer das Objekt "
                                                         "Application Program 2 Object\nErwartet m_Frame: 06 03 D6 05 "
                                                         "05 10 01\nEmpfangen RXFrame: 06 03 D6 01 05 10 01")
                                       << 0x801Eu << 1u;
        QTest::newRow("memory request")
            << loadStep(5, EventAdditionalLoadControl) << int(enZustandLoadMemAlloc)
            << QStringLiteral("Nicht erwarteter Antwortframe bei Speicheranforderungen fuer das Objekt Application "
                              "Program 2 Object\nErwartet m_Frame: 06 03 D6 05 05 10 01\nEmpfangen RXFrame: 06 "
                              "03 D6 01 05 10 01")
            << 0x8021u << 0u;
        // This step is a read (0x3D5) of property 7. Its answer is longer than that of a load
        // event, hence the leading 09 instead of 06 in the log text.
        QTest::newRow("base address")
            << M::matchProperty(0x3D5, 5, 7) << int(enZustandLoadReqBasisadresse)
            << QStringLiteral("Nicht erwarteter Antwortframe beim Auslesen der Basisadresse fuer das Objekt "
                              "Application Program 2 Object\nErwartet m_Frame: 09 03 D6 05 07 10 01\nEmpfangen "
                              "RXFrame: 09 03 D6 01 07 10 01")
            << 0x8022u << 0u;
        // Object 1 is the first to be completed, so the information is still 2, the object loaded
        // last.
        QTest::newRow("load completed")
            << loadStep(1, EventLoadCompleted) << int(enZustandLoadCompleteObj)
            << QStringLiteral("Erwartet m_Frame: 06 03 D6 01 05 10 01\n Eingetroffen RXFrame: 06 03 D6 02 05 10 01\n")
            << 0x8032u << 2u;
    }

    // An answer for another object is logged and changes nothing: the wait time ends the step.
    void otherObjectIgnored()
    {
        QFETCH(M::Match, request);
        QFETCH(int, state);
        QFETCH(QString, mismatch);
        QFETCH(quint32, status);
        QFETCH(quint32, info);
        BauUnitModel unit;
        DownloadFixture f;
        // The unit does answer, but its answer names the neighbouring object that otherObject()
        // puts in.
        unit.setAlteration(request, otherObject);
        f.attach(unit);
        // Taken before the request, because the mismatch is logged while request() is still
        // running.
        const qint64 mark = LogCapture::mark();
        f.request(pidFile());

        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError, mismatch), 1);
        // The step under test is still the latest request, so the wrong answer has neither moved
        // the download on nor caused a repetition.
        QVERIFY(request(unit.requests().constLast()));
        // Compares addresses: the driver must still be in the very state object that belongs to
        // this step.
        QCOMPARE(f.driver().pGetZustand(), &f.driver().zustand(enZustand_t(state)));
        QVERIFY(f.results().isEmpty());
        const int requests = int(unit.requests().size());
        // Longer than the wait time of every step in the table, so the time-out is certain to have
        // come.
        f.advance(5000);
        // Nothing more of the load phase, only the closing.
        QCOMPARE(unit.requests().mid(requests), QList<QByteArray>{CloseTransLayer});
        QCOMPARE(f.results(), (Results{{status, info}}));
    }

    void framesIgnored_data()
    {
        QTest::addColumn<M::Match>("request");
        QTest::addColumn<int>("state");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("errors");
        // The valid answer from which the faulty ones are made. Each is a separate copy with one
        // octet changed or its end cut off, so one row tests one deviation.
        const QByteArray unloaded = loadAnswer(4, 0);
        QByteArray otherCode = unloaded;
        otherCode[0] = char(0x29);
        QByteArray additionalInfo = unloaded;
        additionalInfo[1] = char(0x01);
        QByteArray tpci = unloaded;
        // Octet 9 is the second of the TPDU; 0x43 differs from the regular 0x03 in one bit only.
        tpci[9] = char(0x43);
        const M::Match unload = loadStep(4, EventUnload);
        const int unloadState = int(enZustandUnloadObj);
        // Has 19 octets, with the address in the last four: 00 00 10 00 is 0x1000. Cutting it to
        // 18 takes away the last address octet.
        const QByteArray baseAddress = ind(QByteArray::fromHex("09 03 D6 05 07 10 01 00 00 10 00"));
        // A full load answer has 16 octets; at 15 the state octet is missing.
        QTest::newRow("load answer of 15 octets") << unload << unloadState << unloaded.left(15) << unloaded << 0;
        QTest::newRow("one octet") << unload << unloadState << unloaded.left(1) << unloaded << 0;
        QTest::newRow("other message code") << unload << unloadState << otherCode << unloaded << 0;
        QTest::newRow("additional information") << unload << unloadState << additionalInfo << unloaded << 0;
        QTest::newRow("base address answer of 18 octets")
            << M::matchProperty(0x3D5, 5, 7) << int(enZustandLoadReqBasisadresse) << baseAddress.left(18) << baseAddress
            << 0;
        // The TPCI bits belong to the compared octets: a differing answer, logged.
        QTest::newRow("TPCI set") << unload << unloadState << tpci << unloaded << 1;
    }

    // The unit leaves the request unanswered; the frames are handed over instead.
    void framesIgnored()
    {
        QFETCH(M::Match, request);
        QFETCH(int, state);
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, answer);
        QFETCH(int, errors);
        BauUnitModel unit;
        DownloadFixture f;
        // Where the answer given by hand puts object 5.
        unit.setBaseAddress(5, 0x1000);
        // With the unit silent on this one request, the driver stays in the step and the test
        // decides which frame it sees.
        unit.setFault(request, M::enFaultSilent);
        f.attach(unit);
        f.request(pidFile());
        QVERIFY(request(unit.requests().constLast()));
        QCOMPARE(f.driver().pGetZustand(), &f.driver().zustand(enZustand_t(state)));
        const int requests = int(unit.requests().size());

        // Set after the request so that only entries caused by the handed-over frame are counted.
        const qint64 mark = LogCapture::mark();
        f.receive(frame);
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemPid, enLogModeError, QString()), errors);
        QCOMPARE(f.driver().pGetZustand(), &f.driver().zustand(enZustand_t(state)));
        // The wait time must go on running after the ignored frame; otherwise a unit that never
        // answers properly would hold the step for good.
        QVERIFY(f.driver().pGetZustand()->boWarteZeitLaeuft());
        QCOMPARE(unit.requests().size(), requests);
        // Still waiting: the right answer goes on.
        f.receive(answer);
        // A new request is the sign that the driver took the answer, even after the ignored frame.
        QVERIFY(unit.requests().size() > requests);
        f.finish();
        QCOMPARE(f.results(), (Results{{0, 0}}));
    }

    void baseAddressStored()
    {
        BauUnitModel unit;
        DownloadFixture f;
        // Two distinct values show that an address is stored under its own object and not under a
        // neighbour's.
        unit.setBaseAddress(4, 0x4000);
        unit.setBaseAddress(5, 0x5000);
        const qint64 mark = LogCapture::mark();
        run(f, unit);

        QMap<u8_t, u32_t> expected;
        for (u8_t objIdx = 1; objIdx <= 5; ++objIdx)
            expected.insert(objIdx, unit.baseAddress(objIdx));
        // Makes sure the expected map really holds the value set above before it is used as the
        // measure.
        QCOMPARE(expected.value(4), 0x4000u);
        // The whole map is compared, so a missing object fails as well as a surplus one.
        QCOMPARE(f.driver().values().s_mapObjIdxBasAddr, expected);
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeSpare,
                                   QStringLiteral("Basisadresse fuer Application Program 1 Object ist 0x00004000")),
                 1);
        // On to the next object of the load order.
        const QList<QByteArray> frames = f.knxFrames();
        QCOMPARE(frames.at(frames.indexOf(req("05 03 D5 04 07 10 01")) + 1),
                 req("0F 03 D7 03 05 10 01 01 00 00 00 00 00 00 00 00 00"));
        QCOMPARE(f.results(), (Results{{0, 0}}));
    }

    void loadStateError_data()
    {
        QTest::addColumn<int>("objIdx");
        QTest::addColumn<int>("event");
        QTest::addColumn<quint32>("status");
        // The status depends on the phase: 28 for unloading, 35 for start loading and memory
        // request alike, 52 for completing. First and last objects are included to cover both ends
        // of an order.
        QTest::newRow("unload of the first object") << 4 << int(EventUnload) << 28u;
        QTest::newRow("unload of the last object") << 1 << int(EventUnload) << 28u;
        QTest::newRow("start loading") << 3 << int(EventStartLoading) << 35u;
        QTest::newRow("memory request") << 2 << int(EventAdditionalLoadControl) << 35u;
        QTest::newRow("load completed") << 5 << int(EventLoadCompleted) << 52u;
        QTest::newRow("last load completed") << 4 << int(EventLoadCompleted) << 52u;
    }

    // The object in the load state error: its error code is read into the information.
    void loadStateError()
    {
        QFETCH(int, objIdx);
        QFETCH(int, event);
        QFETCH(quint32, status);
        BauUnitModel unit;
        DownloadFixture f;
        // Property 28 is 0x1C, the property read in the expected frame below. Its value 5 has to
        // come back as the information of the result.
        unit.properties[{u8_t(objIdx), 28}] = QByteArray(1, char(5));
        unit.setFault(loadStep(objIdx, event), M::enFaultNegative);
        run(f, unit);

        QByteArray read = req("05 03 D5");
        read.append(char(objIdx));
        read.append(QByteArray::fromHex("1C 10 01"));
        const QList<QByteArray>& requests = unit.requests();
        // The error code is read before the connection is closed; in the other order it could no
        // longer be fetched over it.
        QCOMPARE(requests.mid(requests.size() - 2), (QList<QByteArray>{read, CloseTransLayer}));
        QCOMPARE(f.results(), (Results{{status, 5}}));
    }

    void unexpectedLoadState_data()
    {
        QTest::addColumn<int>("objIdx");
        QTest::addColumn<int>("event");
        QTest::addColumn<int>("state");
        QTest::addColumn<quint32>("status");
        QTest::addColumn<QStringList>("errors");
        // The state column is what the unit claims in its answer. Unlike the load state error,
        // such a state leads to no read of an error code, so the information stays 0.
        QTest::newRow("unload answered loaded")
            << 4 << int(EventUnload) << 1 << 27u
            << QStringList{QStringLiteral("nicht erwarteter Rckgabewert beim Setzen der Loadstate-Machines auf den "
                                          "State UNLOADED fr das Objekt Application Program 1 Object ")};
        QTest::newRow("unload answered 0xFF")
            << 2 << int(EventUnload) << 0xFF << 27u
            << QStringList{QStringLiteral("nicht erwarteter Rckgabewert beim Setzen der Loadstate-Machines auf den "
                                          "State UNLOADED fr das Objekt Association Table Object ")};
        QTest::newRow("start loading answered unloaded")
            << 5 << int(EventStartLoading) << 0 << 31u
            << QStringList{QStringLiteral("nicht erwarteter Rckgabewert beim Setzen der Loadstate-Machines auf den "
                                          "State LOADED fr das Objekt Application Program 2 Object")};
        QTest::newRow("memory request answered loaded")
            << 1 << int(EventAdditionalLoadControl) << 1 << 31u
            << QStringList{QStringLiteral(
                   "nicht erwarteter Rckgabewert bei Speicheranforderungen fr das Objekt Address Table Object")};
        // The only row with two log entries: one for the state octet and one showing both frames.
        // The frames print alike because the text stops before the state octet.
        QTest::newRow("load completed answered loading")
            << 1 << int(EventLoadCompleted) << 2 << 51u
            << QStringList{QStringLiteral("Nicht erwarteter State-Byte(0x02) im Antwortframe beim setzen des State "
                                          "LOADED fuer Address Table Object"),
                           QStringLiteral("Erwartet m_Frame: 06 03 D6 01 05 10 01\n Eingetroffen RXFrame: 06 03 D6 01 "
                                          "05 10 01\n")};
    }

    void unexpectedLoadState()
    {
        QFETCH(int, objIdx);
        QFETCH(int, event);
        QFETCH(int, state);
        QFETCH(quint32, status);
        QFETCH(QStringList, errors);
        BauUnitModel unit;
        DownloadFixture f;
        unit.setAlteration(loadStep(objIdx, event), [state](QByteArray answer) {
            // Octet 15 is the state; the object remains right, so the answer passes the object
            // check and fails on its state alone.
            answer[15] = char(state);
            return answer;
        });
        const qint64 mark = LogCapture::mark();
        run(f, unit);

        for (const QString& error : errors)
            QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError, error), 1);
        QCOMPARE(f.results(), (Results{{status, 0}}));
        // No further load step after the failing one.
        const QList<QByteArray>& requests = unit.requests();
        QCOMPARE(requests.constLast(), CloseTransLayer);
        // The failing request stands directly before the closing, so no step and no error code
        // read came between.
        QVERIFY(loadStep(objIdx, event)(requests.at(requests.size() - 2)));
    }

    // The association table object (2, the last to load) has no image in the file; the check of
    // its format is passed by.
    void noMemoryResource()
    {
        BauUnitModel unit;
        DownloadFixture f;
        QMap<u32_t, int> sizes = ImageSizes;
        // Resource type 5 holds the image of object 2, as the missing memory request below shows.
        sizes.remove(5);
        // Here the request comes before the unit is attached, the reverse of run(), so that the
        // exchange with the unit can be taken up at the unload step.
        f.request(pidFile(sizes));
        QVERIFY(f.driver().boLaeuft());
        const qint64 mark = LogCapture::mark();
        attachAt(f, unit, enZustandUnloadObj);

        // Start loading still reaches object 2; the missing image is noticed only when its memory
        // request is due, which is why the next list is one shorter.
        QCOMPARE(objectsOf(unit.requests(), EventStartLoading), (Objects{5, 4, 3, 1, 2}));
        QCOMPARE(objectsOf(unit.requests(), EventAdditionalLoadControl), (Objects{5, 4, 3, 1}));
        QCOMPARE(LogCapture::count(
                     mark, enLogItemPid, enLogModeError,
                     QStringLiteral("Memory Resource fuer Association Table Object konnte nicht aus PID-Datei gelesen "
                                    "werden")),
                 1);
        QCOMPARE(unit.requests().constLast(), CloseTransLayer);
        QCOMPARE(f.results(), (Results{{32, 0}}));
    }

    void lastLoadCompleted_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<Results>("results");
        QTest::newRow("answered") << QStringLiteral("answer") << Results{{0, 0}};
        // 0x8032 is the waiting code 50 (0x32) with 0x8000 added for the time-out. A restart of
        // the unit ends the download with the plain 50; both keep information 5, the object
        // completed before.
        QTest::newRow("not answered") << QStringLiteral("time-out") << Results{{0x8032, 5}};
        QTest::newRow("unit restarts") << QStringLiteral("restart") << Results{{50, 5}};
    }

    // The download succeeds with the positive answer for the last object, not before.
    void lastLoadCompleted()
    {
        QFETCH(QString, end);
        QFETCH(Results, results);
        BauUnitModel unit;
        DownloadFixture f;
        if (end != QLatin1String("answer"))
            unit.setFault(loadStep(4, EventLoadCompleted), M::enFaultSilent);
        f.attach(unit);
        f.request(pidFile());

        const QList<QByteArray> frames = f.knxFrames();
        const int first = int(frames.indexOf(req("0F 03 D7 01 05 10 01 02 00 00 00 00 00 00 00 00 00")));
        QVERIFY(first > 0);
        QCOMPARE(objectsOf(frames.mid(first), EventLoadCompleted), (Objects{1, 2, 3, 5, 4}));
        // The information lags one object behind: the request to object 1 carries 2 from the load
        // steps, and the one to object 4 carries 5.
        QCOMPARE(f.statusAtFrames().mid(first, 5), (Results{{50, 2}, {50, 1}, {50, 2}, {50, 3}, {50, 5}}));
        if (end == QLatin1String("answer")) {
            // A_Restart goes out with the success already set, and ends the download.
            QCOMPARE(frames.mid(first + 5), QList<QByteArray>{req("01 03 80")});
            QCOMPARE(f.statusAtFrames().at(first + 5), qMakePair(0u, 0u));
            QVERIFY(unit.restarted());
        } else {
            // Five requests from the first completion on and nothing after them: without the last
            // answer no A_Restart may go out.
            QCOMPARE(frames.size(), first + 5);
            QCOMPARE(f.driver().u16GetStatus(), u16_t(50));
            QCOMPARE(f.driver().u32GetStatusInfo(), 5u);
            // No result may be reported yet; it has to come from the time-out or the restart
            // below.
            QVERIFY(f.results().isEmpty());
            if (end == QLatin1String("time-out"))
                f.advance(5000);
            else
                f.restart();
        }
        QCOMPARE(f.results(), results);
    }

    void nextDownloadStartsAtFirstObject_data()
    {
        // Both rows leave something behind from earlier: either a real failure in the middle of
        // loading, or an index set by hand.
        QTest::addColumn<bool>("failFirst");
        QTest::newRow("after a download that failed in its load phase") << true;
        QTest::newRow("with the load order index left at 3") << false;
    }

    void nextDownloadStartsAtFirstObject()
    {
        QFETCH(bool, failFirst);
        BauUnitModel unit;
        DownloadFixture f;
        f.attach(unit);
        const QString path = pidFile();
        if (failFirst) {
            // Object 4, the second to load, answers loaded: the download ends there.
            unit.setAlteration(loadStep(4, EventStartLoading), [](QByteArray answer) {
                answer[15] = 1;
                return answer;
            });
            f.request(path);
            QCOMPARE(objectsOf(unit.requests(), EventStartLoading), (Objects{5, 4}));
            QCOMPARE(f.results(), (Results{{31, 0}}));
        } else {
            // Left so when the unload begins.
            unit.setAlteration(M::matchProperty(0x3D8, 2, 0x17), [&f](const QByteArray& answer) {
                // Written while the unit answers a request that comes before the unload, so the
                // driver meets the stale index on entering the phase. If it kept the 3, the
                // leading objects of the load order would be skipped.
                f.driver().values().ucLoadOrderTableIndex = 3;
                return answer;
            });
        }
        // Marks where this download begins, as the frame and status lists also keep those of a
        // failed first one.
        const int first = int(f.knxFrames().size());
        f.request(path);

        const QList<QByteArray> frames = f.knxFrames().mid(first);
        const int unload = int(frames.indexOf(req("0F 03 D7 04 05 10 01 04 00 00 00 00 00 00 00 00 00")));
        QVERIFY(unload > 0);
        // Information 0 at the first unload shows that no object number from the earlier download
        // is left over.
        QCOMPARE(f.statusAtFrames().at(first + unload), qMakePair(26u, 0u));
        QCOMPARE(objectsOf(frames, EventStartLoading), (Objects{5, 4, 3, 1, 2}));
        // Only the last result counts, because after a failed first download the list already
        // holds {31, 0}.
        QCOMPARE(f.results().constLast(), qMakePair(0u, 0u));
    }
};

// Runs the tests on a core application without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(PidLoadTest)
#include "tst_pidload.moc"
