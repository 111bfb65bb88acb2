/*
 * Checks how QLuPIDFileParser reads PID files and how cEMILokalerDownload::ParseAndConfigLocal()
 * turns their function table into application events. The tests build a file with PidFileWriter,
 * often from completeFile(), damage one field or cut off bytes, load it and compare the outcome
 * together with the log records written since a LogCapture::mark(). The parser keeps state between
 * calls: a search leaves a read cursor that PID_GetUserData() continues from, and
 * PID_GetCountGenericApps() has to run before GetNextGenericApp() walks the entries. Damaged files
 * must end in a defined result and the expected error text.
 */
#include <QCoreApplication>
#include <QTest>

#include "PidTestSupport.h"

#include "ipc/download/LuPIDFileDownload.h"
#include "ipc/download/LuPIDFileParser.h"
#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuLinkEvents.h"
#include "support/FakeAppServices.h"

namespace {

typedef PidFileWriter::FunctionEntry Entry;
typedef PidFileWriter::UserApplication UserApp;

// Sets only what the rows vary; offsets and the record length stay as the writer presets them.
// Rows with damaged parameters overwrite those fields afterwards.
Entry entry(quint16 applicationId, quint8 channel, quint8 index, const QByteArray& record, quint8 skipped = 0)
{
    Entry e;
    e.applicationId = applicationId;
    e.params.channel = channel;
    e.params.index = index;
    e.params.skippedEntries = skipped;
    e.params.record = record;
    return e;
}

UserApp userApp(const QList<Entry>& functions)
{
    UserApp app;
    app.functions = functions;
    return app;
}

// A file the download could load: every memory resource type, two property values.
PidFileWriter completeFile()
{
    // Other tests address these records by index: 0 is type 4, 1 is type 5, 2 is type 6, 3 is the
    // user application of type 2 and 4 is type 3. The order must therefore stay. The image of type
    // 3 is added last and ends the file, which the tests at the end of the file rely on.
    PidFileWriter w;
    w.addMemoryResource(4, QByteArray::fromHex("0401"));
    w.addMemoryResource(5, QByteArray::fromHex("0501"), 1);
    w.addMemoryResource(6, QByteArray::fromHex("060102"));
    w.addUserApplication(userApp({entry(0xB000, 7, 1, QByteArray::fromHex("c0010203"))}));
    w.addMemoryResource(3, QByteArray::fromHex("03010203"));
    // A property record is a head of 6 bytes for object, id and length, followed by the value. The
    // two records here take 12 and 8 bytes, the 20 that checkComplete_data() counts.
    w.addProperty(0, 13, QByteArray::fromHex("000102030405"));
    w.addProperty(4, 12, QByteArray::fromHex("0083"));
    return w;
}

// What reached the application object, one line per event.
class AppRecorder : public QObject
{
public:
    bool event(QEvent* e) override
    {
        // Qt's own events go to the base class, so that got holds application events alone.
        if (e->type() < QEvent::User)
            return QObject::event(e);
        // The line starts with the event number. Results add their error code and information,
        // configurations add channel, index, value in hex and service, and other events remain a
        // bare number.
        QString line = QString::number(e->type());
        if (const auto* pResult = dynamic_cast<const QLuPIDDownloadSuccessEvent*>(e))
            line += QStringLiteral(" %1 %2").arg(pResult->u16GetErrorCode()).arg(pResult->u32GetErrorInfo());
        else if (const auto* pConfig = dynamic_cast<const QGUIDataPointEvent*>(e))
            line += QStringLiteral(" %1 %2 %3 %4")
                        .arg(pConfig->u8GetChannel())
                        .arg(pConfig->u8GetDptIndex())
                        .arg(QString::fromLatin1(pConfig->rGetValue().toHex()))
                        .arg(pConfig->getService());
        got.append(line);
        // Reports the event as handled, including types for which no details are recorded.
        return true;
    }

    // Lines in order of delivery; localConfig() compares the whole list, so the order counts as
    // much as the content.
    QStringList got;
};

}

class PidFileParserTest : public QObject
{
    Q_OBJECT

private:
    PidTest::PidFiles m_files;
    // Counts up with each written file, so that a test that loads two files gets f1.pid and f2.pid
    // instead of overwriting the first one.
    int m_iFiles = 0;

    QString writeFile(const QByteArray& bytes)
    {
        return m_files.write(bytes, QStringLiteral("f%1.pid").arg(++m_iFiles));
    }

    // Takes the way through a real file; initFromData() and checkComplete() pass the bytes
    // directly instead.
    bool load(QLuPIDFileParser& parser, const QByteArray& bytes) { return parser.PID_Init(writeFile(bytes)); }

private slots:
    void initTestCase() { QVERIFY(m_files.ready()); }

    void initVersion_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");
        const QString version = QStringLiteral("PID-File nicht für diese Geräteklasse geeignet. PID-Version %1");
        PidFileWriter w = completeFile();
        // Values on both sides of the accepted range 0x0010 to 0x001F, and 0x0110, whose low byte
        // alone would be accepted.
        for (quint16 v : {quint16(0x000F), quint16(0x0010), quint16(0x001F), quint16(0x0020), quint16(0x0110)}) {
            w.version = v;
            const bool ok = v >= 0x0010 && v <= 0x001F;
            // The version is expected as four hex digits in lower case, so 0x000F appears as 000f
            // in the message.
            QTest::addRow("version %04x", v)
                << w.bytes() << ok << (ok ? QString() : version.arg(v, 4, 16, QLatin1Char('0')));
        }
        // With less than two bytes there is no complete version, and the message shows 0000
        // instead of reporting a read error.
        QTest::newRow("single zero byte") << QByteArray(1, 0) << false << version.arg(QStringLiteral("0000"));
        QTest::newRow("empty file") << QByteArray() << false << version.arg(QStringLiteral("0000"));
        // Ten bytes contain the version but not the whole header, so the version passes and the
        // read error follows.
        QTest::newRow("10 bytes") << completeFile().bytes().left(10) << false
                                  << QStringLiteral("Fehler beim lesen der PID-Daten");
        // One byte short of the header, which takes 22 bytes.
        QTest::newRow("21 bytes") << completeFile().bytes().left(21) << false
                                  << QStringLiteral("Fehler beim lesen der PID-Daten");
        // Loading checks the header alone. That the records named in it are missing is noticed
        // later, by the searches or by boCheckComplete().
        QTest::newRow("header only") << completeFile().bytes().left(22) << true << QString();
    }

    void initVersion()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        QLuPIDFileParser parser;
        const qint64 mark = LogCapture::mark();
        QCOMPARE(load(parser, bytes), ok);
        // The empty prefix matches any text, so this counts all error records of the item.
        // Together with the next check it proves that the expected message is the sole one.
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemPid, enLogModeError, QString()), ok ? 0 : 1);
        if (!ok)
            QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError, error), 1);
    }

    void initFromData_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");
        PidFileWriter w = completeFile();
        w.version = 0x0020;
        QTest::newRow("valid") << completeFile().bytes() << true << QString();
        // This text has no full stop after "geeignet", unlike the one from PID_Init(), so the two
        // tests cannot share it.
        QTest::newRow("version 0020") << w.bytes() << false
                                      << QStringLiteral(
                                             "PID-File nicht für diese Geräteklasse geeignet PID-Version 0020");
        QTest::newRow("short") << completeFile().bytes().left(21) << false
                               << QStringLiteral("Fehler beim lesen der PID-Daten");
    }

    void initFromData()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        QLuPIDFileParser parser;
        const qint64 mark = LogCapture::mark();
        // Loads from memory without a file; the successful row then searches a resource to show
        // that the data can be read as well.
        QCOMPARE(parser.PID_InitFromData(bytes.constData(), u32_t(bytes.size())), ok);
        if (!ok)
            QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError, error), 1);
        else
            QVERIFY(parser.PID_SearchMemRessource(3));
    }

    void initMissingFile()
    {
        QLuPIDFileParser parser;
        // Only the path is formed here and nothing is written to it.
        const QString path = m_files.filePath(QStringLiteral("missing.pid"));
        const qint64 mark = LogCapture::mark();
        QVERIFY(!parser.PID_Init(path));
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError,
                                   QStringLiteral("Das PID-File %1 kann nicht gefunden werden").arg(path)),
                 1);
    }

    void initUnreadable()
    {
        QLuPIDFileParser parser;
        const qint64 mark = LogCapture::mark();
        // This path exists but cannot be opened as a file, so the message differs from that for a
        // missing one.
        QVERIFY(!parser.PID_Init(m_files.path()));
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError,
                                   QStringLiteral("Fehler beim oeffnen des PID-File %1").arg(m_files.path())),
                 1);
    }

    void headerFields()
    {
        PidFileWriter w = completeFile();
        w.version = 0x0012;
        w.individualAddress = 0x1105;
        w.domainAddress = 0xA1B2;
        w.minMaskVersion = 0x0701;
        w.maxMaskVersion = 0x17B0;
        QLuPIDFileParser parser;
        const qint64 mark = LogCapture::mark();
        QVERIFY(load(parser, w.bytes()));
        // The dump is compared as a whole, so the indentation of 21 blanks and the missing blank
        // in "usPropertyValues= " are part of the expectation.
        const QString indent(21, QLatin1Char(' '));
        const QString dump = QStringLiteral("struct m_sImageData{\n") + indent + QStringLiteral("usVersion = 0x0012\n")
            + indent + QStringLiteral("usIndividualAddress = 0x1105\n") + indent
            + QStringLiteral("usDomainAddress = 0xa1b2\n") + indent + QStringLiteral("usMinMaskVersion = 0x0701\n")
            + indent + QStringLiteral("usMaxMaskVersion = 0x17b0\n") + indent
            + QStringLiteral("usMemoryResources = 0x0005\n") + indent
            + QStringLiteral("ulOffsetMemoryResources = 0x00000016\n") + indent
            + QStringLiteral("usPropertyValues= 0x0002\n") + indent
            + QStringLiteral("ulOffsetPropertyValues = 0x0000008e}");
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal, dump), 1);
        const PidImageData* h = parser.PID_GetImageData();
        QCOMPARE(h->usVersion, u16_t(0x0012));
        QCOMPARE(h->usIndividualAddress, u16_t(0x1105));
        QCOMPARE(h->usDomainAddress, u16_t(0xA1B2));
        QCOMPARE(h->usMinMaskVersion, u16_t(0x0701));
        QCOMPARE(h->usMaxMaskVersion, u16_t(0x17B0));
        QCOMPARE(h->usMemoryResources, u16_t(5));
        QCOMPARE(h->ulOffsetMemoryResources, u32_t(22));
        QCOMPARE(h->usPropertyValues, u16_t(2));
        // The property values follow the header of 22 bytes and five records of 24 bytes: 22 + 120
        // = 142, the 0x8e of the dump.
        QCOMPARE(h->ulOffsetPropertyValues, u32_t(22 + 5 * 24));
    }

    // A refused file leaves the one loaded before in use.
    void refusedFileKeepsContent()
    {
        QLuPIDFileParser parser;
        QVERIFY(load(parser, completeFile().bytes()));
        // Differs from the first file in its record count and in the data of type 3, so that a
        // partial takeover would show.
        PidFileWriter other;
        other.version = 0x0020;
        other.individualAddress = 0x2222;
        other.addMemoryResource(3, QByteArray::fromHex("ffff"));
        QVERIFY(!load(parser, other.bytes()));
        // Five records are those of the first file; the refused one has a single record.
        QCOMPARE(parser.PID_GetImageData()->usMemoryResources, u16_t(5));
        QVERIFY(parser.PID_SearchMemRessource(3));
        QByteArray data;
        // The cursor set by the search must still point into the old file's data, since the
        // refused file holds ffff for this type.
        QVERIFY(parser.PID_GetUserData(4, data));
        QCOMPARE(data, QByteArray::fromHex("03010203"));
    }

    void searchProperty_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("objectIndex");
        QTest::addColumn<int>("propertyId");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QStringList>("errors");
        const QStringList none;
        const QStringList notFound{QStringLiteral("Property nicht gefunden.")};
        const QStringList tooShort{QStringLiteral("Zu wenig Daten gelesen.")};
        const QStringList headShort{QStringLiteral("Zu wenig Daten gelesen."),
                                    QStringLiteral("Fehler beim Lesen der PID-Daten.")};

        PidFileWriter w;
        w.addProperty(0, 13, QByteArray::fromHex("0a0b0c0d"));
        // Two records with the same object and id follow each other, so that a search that
        // returned the later one would deliver ffff.
        w.addProperty(4, 12, QByteArray::fromHex("0083"));
        w.addProperty(4, 12, QByteArray::fromHex("ffff"));
        w.addProperty(0, 25, QByteArray());
        const QByteArray file = w.bytes();
        QTest::newRow("exact length") << file << 0 << 13 << 4 << true << QByteArray::fromHex("0a0b0c0d") << none;
        // The shorter of maximum and record length is read: 10 against 2 gives two bytes, and in
        // the next row 1 against 4 gives the first byte.
        QTest::newRow("max 10 on length 2") << file << 4 << 12 << 10 << true << QByteArray::fromHex("0083") << none;
        QTest::newRow("max 1 on length 4") << file << 0 << 13 << 1 << true << QByteArray::fromHex("0a") << none;
        QTest::newRow("first of two") << file << 4 << 12 << 2 << true << QByteArray::fromHex("0083") << none;
        // A record without a value counts as found and leaves an empty array, which differs from a
        // property that is absent.
        QTest::newRow("empty value") << file << 0 << 25 << 5 << true << QByteArray() << none;
        QTest::newRow("object differs") << file << 1 << 13 << 4 << false << QByteArray() << notFound;
        QTest::newRow("id differs") << file << 0 << 12 << 4 << false << QByteArray() << notFound;

        PidFileWriter empty = w;
        empty.propertyValueCount = 0;
        QTest::newRow("no records") << empty.bytes() << 0 << 13 << 4 << false << QByteArray() << notFound;

        PidFileWriter more = w;
        // There are four records, so the fifth head is looked for behind the end of the file. The
        // failed read and the search that gives up log one error each.
        more.propertyValueCount = 5;
        QTest::newRow("count beyond the file") << more.bytes() << 9 << 9 << 4 << false << QByteArray() << headShort;

        PidFileWriter cut;
        // The record claims four bytes while two are stored, and they end the file.
        cut.addProperty(0, 13, QByteArray::fromHex("0a0b")).length = 4;
        QTest::newRow("value beyond the file") << cut.bytes() << 0 << 13 << 4 << false << QByteArray() << tooShort;
        // The same record succeeds when two bytes are requested, since the claimed length beyond
        // them is not read.
        QTest::newRow("value beyond, max 2")
            << cut.bytes() << 0 << 13 << 2 << true << QByteArray::fromHex("0a0b") << none;

        PidFileWriter far = w;
        // Lies far behind the end of the small file, so setting the position fails before any head
        // is read. This replaces the message about too little data.
        far.offsetPropertyValues = 0xFFFFFFF0;
        QTest::newRow("offset beyond the file")
            << far.bytes() << 0 << 13 << 4 << false << QByteArray()
            << QStringList{QStringLiteral("Fehler beim Setzen des Positionszeigers "),
                           QStringLiteral("Fehler beim Lesen der PID-Daten.")};
    }

    void searchProperty()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, objectIndex);
        QFETCH(int, propertyId);
        QFETCH(int, maxLength);
        QFETCH(bool, found);
        QFETCH(QByteArray, value);
        QFETCH(QStringList, errors);
        QLuPIDFileParser parser;
        QVERIFY(load(parser, bytes));
        // Filled beforehand, so that a value that was not overwritten shows up in the comparison.
        QByteArray out("stale");
        const qint64 mark = LogCapture::mark();
        const QLuPIDFileParser::PidPropertyValue* pValue =
            parser.PID_SearchPropertyValue(u16_t(objectIndex), u16_t(propertyId), u16_t(maxLength), out);
        QCOMPARE(pValue != nullptr, found);
        if (found) {
            QCOMPARE(out, value);
            QCOMPARE(pValue->usObjectIndex, u16_t(objectIndex));
            QCOMPARE(pValue->usPropertyID, u16_t(propertyId));
        }
        // The total must equal the number of listed errors, so a further message fails the row
        // too.
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemPid, enLogModeError, QString()), errors.size());
        for (const QString& error : errors)
            QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError, error), 1);
    }

    // With a count of 0 the search must not even read a head, which is visible in the verbose log:
    // no record starts with PID_GetData.
    void searchPropertyReadsNothingWithoutRecords()
    {
        PidFileWriter w;
        w.addProperty(0, 13, QByteArray::fromHex("0a0b"));
        w.propertyValueCount = 0;
        QLuPIDFileParser parser;
        QVERIFY(load(parser, w.bytes()));
        QByteArray out;
        const qint64 mark = LogCapture::mark();
        QVERIFY(!parser.PID_SearchPropertyValue(0, 13, 2, out));
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemPid, enLogModeVerbose, QStringLiteral("PID_GetData")), 0);
    }

    // Maximum length 0 only locates the record; its value is then read through the cursor.
    void searchPropertyLocateOnly()
    {
        PidFileWriter w;
        // A record in front of the wanted one makes the search step over a value before it sets
        // the cursor.
        w.addProperty(0, 15, QByteArray::fromHex("01"));
        w.addProperty(0, 13, QByteArray::fromHex("0a0b0c"));
        QLuPIDFileParser parser;
        QVERIFY(load(parser, w.bytes()));
        QByteArray out("kept");
        const qint64 mark = LogCapture::mark();
        const QLuPIDFileParser::PidPropertyValue* pValue = parser.PID_SearchPropertyValue(0, 13, 0, out);
        QVERIFY(pValue);
        // The maximum 0 leaves the caller's array alone; it is not cleared.
        QCOMPARE(out, QByteArray("kept"));
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal, QStringLiteral("Objekt/PID gefunden")), 1);
        QCOMPARE(pValue->usLength, u16_t(3));
        // Has to follow the search directly, since the cursor stands at the start of the value and
        // another read would move it. The length comes from the record, as the search did not
        // limit it.
        QVERIFY(parser.PID_GetUserData(pValue->usLength, out));
        QCOMPARE(out, QByteArray::fromHex("0a0b0c"));
    }

    void searchMemoryResource_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<bool>("atEnd");
        QTest::addColumn<QStringList>("errors");
        const QStringList none;
        const QStringList notFound{QStringLiteral("MemoryRessources nicht gefunden.")};
        const QByteArray file = completeFile().bytes();
        QTest::newRow("address table") << file << 4 << true << QByteArray::fromHex("0401") << false << none;
        // The image of type 3 ends the file, so a further byte cannot be read; after the image of
        // type 4 more data follows.
        QTest::newRow("application 2, last") << file << 3 << true << QByteArray::fromHex("03010203") << true << none;
        QTest::newRow("type 1 absent") << file << 1 << false << QByteArray() << false << notFound;

        PidFileWriter twice = completeFile();
        // Appended as a sixth record with other content; the search has to stop at the first
        // record of a type.
        twice.addMemoryResource(4, QByteArray::fromHex("eeee"));
        QTest::newRow("first of two") << twice.bytes() << 4 << true << QByteArray::fromHex("0401") << false << none;

        PidFileWriter empty = completeFile();
        empty.memoryResourceCount = 0;
        QTest::newRow("no records") << empty.bytes() << 4 << false << QByteArray() << false << notFound;

        PidFileWriter more = completeFile();
        more.memoryResourceCount = 5;
        // Leaves room for two records of 24 bytes before the end. The third of the five counted
        // records cannot be read, so the search ends with an error instead of plain "not found".
        more.offsetMemoryResources = u32_t(completeFile().bytes().size() - 2 * 24);
        QTest::newRow("records beyond the file") << more.bytes() << 1 << false << QByteArray() << false
                                                 << QStringList{QStringLiteral("Zu wenig Daten gelesen."),
                                                                QStringLiteral("Fehler beim Lesen der PID-Daten")};

        PidFileWriter atEnd = completeFile();
        // An offset equal to the file size is still a valid position. The resource is found, but
        // there is no byte to read behind it.
        atEnd.memoryResources[0].offsetCompiledData = u32_t(file.size());
        QTest::newRow("data at the end") << atEnd.bytes() << 4 << true << QByteArray() << true << none;

        PidFileWriter beyond = completeFile();
        // One more than the file size is no longer a position in the file, so the search returns
        // nothing although the record itself exists.
        beyond.memoryResources[0].offsetCompiledData = u32_t(file.size() + 1);
        QTest::newRow("data beyond the end")
            << beyond.bytes() << 4 << false << QByteArray() << false
            << QStringList{QStringLiteral("Fehler beim Setzen des Positionszeigers in den PID-Daten")};
    }

    void searchMemoryResource()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, type);
        QFETCH(bool, found);
        QFETCH(QByteArray, image);
        QFETCH(bool, atEnd);
        QFETCH(QStringList, errors);
        QLuPIDFileParser parser;
        QVERIFY(load(parser, bytes));
        const qint64 mark = LogCapture::mark();
        const QLuPIDFileParser::PidMemoryResource* pResource = parser.PID_SearchMemRessource(u32_t(type));
        QCOMPARE(pResource != nullptr, found);
        // Taken before the data is read, so that it counts the errors of the search alone.
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemPid, enLogModeError, QString()), errors.size());
        for (const QString& error : errors)
            QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError, error), 1);
        // Without a resource the cursor has no defined place for this test, and the checks below
        // would read from it.
        if (!found)
            return;
        QCOMPARE(pResource->ulMemResourceType, u32_t(type));
        QByteArray data;
        // The search has set the cursor to the start of the image. Reading as many bytes as the
        // image has leaves it directly behind.
        QVERIFY(parser.PID_GetUserData(u16_t(image.size()), data));
        QCOMPARE(data, image);
        // One byte more reads what follows the image, or fails at the end of the file.
        const qint64 next = LogCapture::mark();
        QCOMPARE(parser.PID_GetUserData(1, data), !atEnd);
        QCOMPARE(
            LogCapture::count(next, enLogItemPid, enLogModeError, QStringLiteral("Fehler beim Lesen der PID-Daten.")),
            int(atEnd));
    }

    void memoryResourceFields()
    {
        PidFileWriter w = completeFile();
        PidFileWriter::MemoryResource& r = w.memoryResources[1];
        // The record is handed out as it stands in the file: the mask offset points far beyond
        // this small file and the checksum is made up, and the search still succeeds.
        r.baseAddress = 0x00004000;
        r.offsetCompiledMask = 0x12345678;
        r.crc = 0xBEEF;
        QLuPIDFileParser parser;
        QVERIFY(load(parser, w.bytes()));
        const QLuPIDFileParser::PidMemoryResource* p = parser.PID_SearchMemRessource(5);
        QVERIFY(p);
        QCOMPARE(p->ulBaseAddress, u32_t(0x4000));
        QCOMPARE(p->ulDataLength, u32_t(2));
        QCOMPARE(p->ulOffsetCompiledMask, u32_t(0x12345678));
        QCOMPARE(p->usFlags, u16_t(1));
        QCOMPARE(p->usCRC, u16_t(0xBEEF));
    }

    void getData_data()
    {
        // The distance from the end of the file, so 2 addresses the last two bytes and -1 a
        // position one byte behind the end.
        QTest::addColumn<int>("fromEnd");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("got");
        QTest::addColumn<QString>("error");
        QTest::newRow("last two bytes") << 2 << 2 << true << 2 << QString();
        // Reading nothing at the very end is allowed, whereas the same length one byte further on
        // fails because the position cannot be set.
        QTest::newRow("nothing at the end") << 0 << 0 << true << 0 << QString();
        QTest::newRow("one byte at the end") << 0 << 1 << false << 0 << QStringLiteral("Zu wenig Daten gelesen.");
        // One of the two requested bytes exists. The call fails, yet the byte stays in the array,
        // so callers have to look at the return value and not at the content.
        QTest::newRow("across the end") << 1 << 2 << false << 1 << QStringLiteral("Zu wenig Daten gelesen.");
        QTest::newRow("beyond the end") << -1 << 0 << false << 0
                                        << QStringLiteral("Fehler beim Setzen des Positionszeigers ");
    }

    void getData()
    {
        QFETCH(int, fromEnd);
        QFETCH(int, length);
        QFETCH(bool, ok);
        QFETCH(int, got);
        QFETCH(QString, error);
        const QByteArray file = completeFile().bytes();
        QLuPIDFileParser parser;
        QVERIFY(load(parser, file));
        QByteArray out("stale");
        const qint64 mark = LogCapture::mark();
        QCOMPARE(parser.PID_GetData(u32_t(file.size() - fromEnd), u16_t(length), out), ok);
        // The bytes that can be read from the position: a distance of 1 with one byte expected
        // gives the file's last byte. Where nothing is expected, left(0) yields an empty array,
        // and "stale" must be gone.
        QCOMPARE(out, file.right(fromEnd).left(got));
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemPid, enLogModeError, QString()), error.isEmpty() ? 0 : 1);
        if (!error.isEmpty())
            QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError, error), 1);
    }

    void getDataLeavesCursor()
    {
        const QByteArray file = completeFile().bytes();
        QLuPIDFileParser parser;
        QVERIFY(load(parser, file));
        QByteArray out;
        // Reading two bytes from position 4 leaves the cursor at 6, where PID_GetUserData() goes
        // on. The absolute read and the sequential one share a single cursor.
        QVERIFY(parser.PID_GetData(4, 2, out));
        QCOMPARE(out, file.mid(4, 2));
        QVERIFY(parser.PID_GetUserData(3, out));
        QCOMPARE(out, file.mid(6, 3));
        // The length 0 succeeds and empties the array, so the three bytes read before do not
        // remain.
        QVERIFY(parser.PID_GetUserData(0, out));
        QVERIFY(out.isEmpty());
    }

    // Without a reader nothing is found and nothing is read; the header stays.
    void closedParser()
    {
        QLuPIDFileParser parser;
        QByteArray out;
        // A parser that has not loaded anything must refuse in the same way as a closed one.
        QVERIFY(!parser.PID_SearchMemRessource(2));
        QVERIFY(!parser.PID_GetUserData(1, out));
        QVERIFY(load(parser, completeFile().bytes()));
        parser.PID_Close();
        // The header is a copy that outlives the reader, so its record count is no sign that data
        // can still be read.
        QCOMPARE(parser.PID_GetImageData()->usMemoryResources, u16_t(5));
        QVERIFY(!parser.PID_SearchMemRessource(2));
        QVERIFY(!parser.PID_SearchPropertyValue(0, 13, 0, out));
        QVERIFY(!parser.PID_GetData(0, 1, out));
        QVERIFY(!parser.PID_GetUserData(1, out));
        QCOMPARE(parser.PID_GetCountGenericApps(), u16_t(0));
        // Closing is not final: the same object can load a file again.
        QVERIFY(load(parser, completeFile().bytes()));
        QVERIFY(parser.PID_SearchMemRessource(2));
    }

    void countGenericApps_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("log");
        // The count includes entries of other application ids, not just the generic 0xB000, so
        // this table gives 3.
        const QList<Entry> three{entry(0x0001, 1, 1, "a"), entry(0xB000, 2, 2, "b"), entry(0x0000, 3, 3, "c")};
        PidFileWriter w;
        w.addUserApplication(userApp(three));
        QTest::newRow("three entries") << w.bytes() << 3
                                       << QStringLiteral("Anzahl der Elemente in der FunctionTable = 3");

        PidFileWriter noApp = completeFile();
        // Index 3 of completeFile() is the user application.
        noApp.memoryResources.removeAt(3);
        QTest::newRow("no type 2") << noApp.bytes() << 0 << QString();

        UserApp shortHeader = userApp(three);
        // One less than the 28 bytes the header needs, so the table is not looked at and the count
        // is 0.
        shortHeader.headerLength = 27;
        PidFileWriter s;
        s.addUserApplication(shortHeader);
        QTest::newRow("header length 27") << s.bytes() << 0 << QStringLiteral("App1-Header ist zu klein = 27 Bytes");

        UserApp outside = userApp(three);
        // The header is long enough here, but the table starts outside the block, so its count
        // reads as 0 without an error record.
        outside.offsetFunctionTable = 0x00FFFFFF;
        PidFileWriter o;
        o.addUserApplication(outside);
        QTest::newRow("table beyond the block")
            << o.bytes() << 0 << QStringLiteral("Anzahl der Elemente in der FunctionTable = 0");

        PidFileWriter e;
        e.addUserApplication(userApp({}));
        QTest::newRow("empty table") << e.bytes() << 0
                                     << QStringLiteral("Anzahl der Elemente in der FunctionTable = 0");

        PidFileWriter atEnd;
        // Both writers hold the same content, so the size of the first file is the end of this one
        // as well. The block that starts there is empty and its header length reads as 0.
        atEnd.addUserApplication(userApp(three)).offsetCompiledData = u32_t(w.bytes().size());
        QTest::newRow("block empty") << atEnd.bytes() << 0 << QStringLiteral("App1-Header ist zu klein = 0 Bytes");

        PidFileWriter cut;
        cut.addUserApplication(userApp(three));
        // Leaves the file header, the one record and 20 bytes of the application header. The
        // header length is still readable and passes, but the table is gone and its count becomes
        // 0.
        QTest::newRow("block cut in its header")
            << cut.bytes().left(22 + 24 + 20) << 0 << QStringLiteral("Anzahl der Elemente in der FunctionTable = 0");
    }

    void countGenericApps()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        QFETCH(QString, log);
        QLuPIDFileParser parser;
        QVERIFY(load(parser, bytes));
        const qint64 mark = LogCapture::mark();
        QCOMPARE(parser.PID_GetCountGenericApps(), u16_t(count));
        if (!log.isEmpty())
            QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal, log), 1);
    }

    void genericAppWalk()
    {
        PidFileWriter w;
        w.addMemoryResource(4, QByteArray::fromHex("0401"));
        // The walk meets a foreign id, a generic entry with one skipped entry in front of its
        // record, and the id 0.
        w.addUserApplication(userApp({entry(0x0001, 1, 1, "one"), entry(0xB000, 9, 4, QByteArray::fromHex("c00b01"), 1),
                                      entry(0x0000, 3, 3, "three")}));
        const QByteArray file = w.bytes();
        QLuPIDFileParser parser;
        QVERIFY(load(parser, file));
        // The count also prepares the walk, so it has to come before the first
        // GetNextGenericApp().
        QCOMPARE(parser.PID_GetCountGenericApps(), u16_t(3));

        const QByteArray stale("stale");
        QByteArray params = stale;
        u16_t count = 0, remaining = 0;
        const qint64 mark = LogCapture::mark();
        // The method returns the very array that it was given, so a caller may use either of the
        // two.
        QCOMPARE(&parser.GetNextGenericApp(params, count, remaining), &params);
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal,
                                   QStringLiteral("_KNXSD_FUNCTION_TABLE.ulOffsetParams = 0030 "
                                                  "_KNXSD_FUNCTION_TABLE.usApplicationId = 0001")),
                 1);
        // An entry with another id than 0xB000 leaves the array untouched. A caller therefore has
        // to clear it before each call to recognise a generic entry by its content.
        QCOMPARE(params, stale);
        QCOMPARE(count, u16_t(3));
        // Counts the entries after the current one; the first of three leaves 2.
        QCOMPARE(remaining, u16_t(2));

        parser.GetNextGenericApp(params, count, remaining);
        QCOMPARE(remaining, u16_t(1));
        // The block from the entry's parameters to the end of the user-application block, which
        // is the end of the file here.
        const QByteArray head = QByteArray::fromHex("00090400000100"
                                                    "03"
                                                    "eeeeee"
                                                    "c00b01");
        // The head shows channel 9 and index 4, then the length 3 and the three 0xEE bytes of the
        // skipped entry. The record comes after them, so the skipped entries have to be stepped
        // over to reach it.
        QVERIFY(params.startsWith(head));
        QVERIFY(file.endsWith(params));
        // More follows after the record, so the end of the record comes from its length field and
        // not from the size of the array.
        QVERIFY(params.size() > head.size());

        params = stale;
        parser.GetNextGenericApp(params, count, remaining);
        QCOMPARE(params, stale);
        QCOMPARE(count, u16_t(3));
        // 0 marks the last entry and is the condition on which genericAppCountBeyondBlock() ends
        // its loop.
        QCOMPARE(remaining, u16_t(0));

        // A new count starts the walk again at the first entry.
        QCOMPARE(parser.PID_GetCountGenericApps(), u16_t(3));
        parser.GetNextGenericApp(params, count, remaining);
        QCOMPARE(params, stale);
        // Two remaining entries mean that the first one was delivered again.
        QCOMPARE(remaining, u16_t(2));
    }

    void genericAppParamsOutside_data()
    {
        // Values up to 0 are relative to the block size and positive ones are absolute, since the
        // size is not known in the table of rows.
        QTest::addColumn<int>("offsetParams");
        QTest::addColumn<bool>("filled");
        QTest::newRow("block size") << 0 << false;
        QTest::newRow("far beyond") << 0x7FFFFFF0 << false;
        QTest::newRow("last byte") << -1 << true;
    }

    // A generic application whose parameters lie outside the block yields an empty array.
    void genericAppParamsOutside()
    {
        QFETCH(int, offsetParams);
        QFETCH(bool, filled);
        const UserApp plain = userApp({entry(0xB000, 1, 1, "rec")});
        const int blockSize = int(PidFileWriter::userApplicationBlock(plain).size());
        UserApp app = plain;
        // For -1 this is the block size less one, the last byte of the block; for 0 it is the
        // first position outside.
        app.functions[0].offsetParams = u32_t(offsetParams > 0 ? offsetParams : blockSize + offsetParams);
        PidFileWriter w;
        w.addUserApplication(app);
        QLuPIDFileParser parser;
        QVERIFY(load(parser, w.bytes()));
        QCOMPARE(parser.PID_GetCountGenericApps(), u16_t(1));
        QByteArray params("stale");
        u16_t count = 0, remaining = 0;
        parser.GetNextGenericApp(params, count, remaining);
        // The block ends with the record "rec", so its last byte is c. Outside the block the old
        // content must be replaced by an empty array, in contrast to an entry with a foreign id.
        QCOMPARE(params, filled ? QByteArray("c") : QByteArray());
        QCOMPARE(remaining, u16_t(0));
    }

    // A count larger than the table: the entries beyond the block read as zeros.
    void genericAppCountBeyondBlock()
    {
        UserApp app = userApp({entry(0xB000, 1, 1, "rec")});
        // The largest count that fits into 16 bits, while the table holds one entry.
        app.functionCount = 0xFFFF;
        PidFileWriter w;
        w.addUserApplication(app);
        QLuPIDFileParser parser;
        QVERIFY(load(parser, w.bytes()));
        QCOMPARE(parser.PID_GetCountGenericApps(), u16_t(0xFFFF));
        u16_t count = 0, remaining = 0;
        int filled = 0;
        do {
            // Created anew in each round, because entries that are not generic leave the array as
            // it is and an old content would be counted again.
            QByteArray params;
            parser.GetNextGenericApp(params, count, remaining);
            filled += params.isEmpty() ? 0 : 1;
        } while (remaining != 0);
        // The real entry is found once, and the 65534 that follow bring no parameters and no read
        // outside the block counts as one.
        QCOMPARE(filled, 1);
    }

    void checkComplete_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray file = completeFile().bytes();
        QTest::newRow("complete") << file << QString();

        PidFileWriter noAssociations = completeFile();
        // Removes type 5, the association table, which may be absent; the types of the following
        // loop must be present.
        noAssociations.memoryResources.removeAt(1);
        QTest::newRow("no type 5") << noAssociations.bytes() << QString();

        for (quint32 type : {2u, 3u, 4u, 6u}) {
            PidFileWriter w = completeFile();
            // Removing while counting up skips the next record, which does no harm here because
            // each type occurs once in completeFile().
            for (int i = 0; i < w.memoryResources.size(); ++i) {
                if (w.memoryResources[i].type == type)
                    w.memoryResources.removeAt(i);
            }
            QTest::addRow("no type %u", type) << w.bytes() << QStringLiteral("Memory-Resource %1 fehlt").arg(type);
        }

        PidFileWriter version = completeFile();
        version.version = 0x0020;
        QTest::newRow("version") << version.bytes() << QStringLiteral("PID-Version 0020 wird nicht unterstuetzt");
        QTest::newRow("short header") << file.left(21) << QStringLiteral("PID-File ist kuerzer als sein Header");

        // One byte is missing from the fifth record. The message counts records from 0, hence 4.
        QTest::newRow("file cut in record 4")
            << file.left(22 + 4 * 24 + 23) << QStringLiteral("Memory-Resource-Eintrag 4 liegt ausserhalb der Datei");
        // The records are complete but nothing follows. This message names the type, so 4 is the
        // first record and not the fifth, and the resources are reported ahead of the property
        // values, which are missing too.
        QTest::newRow("file cut after the records")
            << file.left(22 + 5 * 24) << QStringLiteral("Daten der Memory-Resource 4 liegen ausserhalb der Datei");
        PidFileWriter records = completeFile();
        records.offsetMemoryResources = 0xFFFFFFF0;
        QTest::newRow("records far beyond")
            << records.bytes() << QStringLiteral("Memory-Resource-Eintrag 0 liegt ausserhalb der Datei");

        PidFileWriter longData = completeFile();
        // The image of type 3 has four bytes and ends the file, so a length of five passes the end
        // by one.
        longData.memoryResources[4].dataLength = 5;
        QTest::newRow("data one byte beyond")
            << longData.bytes() << QStringLiteral("Daten der Memory-Resource 3 liegen ausserhalb der Datei");
        longData.memoryResources[4].dataLength = 4;
        // The data starts after the header, the five records and 20 bytes of property records, 22
        // + 120 + 20 = 162. The length then reaches exactly to the end of the file, and the
        // overlap with the other images is accepted.
        longData.memoryResources[0].dataLength = u32_t(file.size() - 22 - 5 * 24 - 20);
        QTest::newRow("data up to the end") << longData.bytes() << QString();

        PidFileWriter wrap = completeFile();
        // In 32 bits 0xFFFFFFFF + 2 wraps to 1, which would look like a position inside the file.
        // The check has to notice the overflow.
        wrap.memoryResources[1].offsetCompiledData = 0xFFFFFFFF;
        wrap.memoryResources[1].dataLength = 2;
        QTest::newRow("offset plus length past 32 bits")
            << wrap.bytes() << QStringLiteral("Daten der Memory-Resource 5 liegen ausserhalb der Datei");

        PidFileWriter longValue = completeFile();
        // The second record, so that the message has to give the index 1.
        longValue.propertyValues[1].length = 0xFFFF;
        QTest::newRow("value beyond the file")
            << longValue.bytes() << QStringLiteral("Property-Wert 1 liegt ausserhalb der Datei");

        PidFileWriter head = completeFile();
        // Five bytes remain, one less than the head of a property record needs.
        head.offsetPropertyValues = u32_t(file.size() - 5);
        QTest::newRow("head beyond the file")
            << head.bytes() << QStringLiteral("Property-Wert 0 liegt ausserhalb der Datei");

        // A property record as the file's last bytes, inside the data of the last memory resource.
        PidFileWriter last = completeFile();
        last.memoryResources[4].data = QByteArray::fromHex("0000000d0002aabb");
        last.propertyValueCount = 1;
        // The new data has eight bytes in place of four, so the file grows by 4, and the record
        // starts 8 bytes before its end.
        last.offsetPropertyValues = u32_t(file.size() + 4 - 8);
        QTest::newRow("value ends with the file") << last.bytes() << QString();
        // The length 3 is claimed for the two bytes aa bb, which moves the end of the value one
        // byte past the file.
        last.memoryResources[4].data = QByteArray::fromHex("0000000d0003aabb");
        QTest::newRow("value one byte beyond")
            << last.bytes() << QStringLiteral("Property-Wert 0 liegt ausserhalb der Datei");
    }

    void checkComplete()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QLuPIDFileParser parser;
        // The result is deliberately not checked: the rows with a wrong version or a short header
        // fail here already, and boCheckComplete() must still name the reason afterwards.
        parser.PID_InitFromData(bytes.constData(), u32_t(bytes.size()));
        QString got;
        // The reason must stay empty for a complete file, as the caller's text is compared in both
        // cases.
        QCOMPARE(parser.boCheckComplete(got), reason.isEmpty());
        QCOMPARE(got, reason);
    }

    void localConfig_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("events");
        // With a configuration the events come in a fixed order: the result, 1703, one 1706 for
        // each generic entry with data, and 1701 at the end. Without one, the result with the code
        // 53 is all.
        const QString success = QStringLiteral("1712 0 0");
        const QString none = QStringLiteral("1712 53 0");
        const QString clear = QStringLiteral("1703");
        const QString run = QStringLiteral("1701");

        PidFileWriter mixed = completeFile();
        // Replaces the block of type 2 in a file that is otherwise complete, so the parser has to
        // find it between the other resources.
        mixed.memoryResources[3].data = PidFileWriter::userApplicationBlock(
            userApp({entry(0x0001, 1, 1, "x"), entry(0xB000, 5, 6, QByteArray::fromHex("c00c0102")),
                     entry(0xB000, 7, 8, QByteArray::fromHex("c00d"))}));
        QTest::newRow("ids 0001 b000 b000") << mixed.bytes()
                                            << QStringList{success, clear, QStringLiteral("1706 5 6 c00c0102 0"),
                                                           QStringLiteral("1706 7 8 c00d 0"), run};

        PidFileWriter skip;
        // Two skipped entries stand in front of the record. The event must carry the five bytes
        // behind them.
        skip.addUserApplication(userApp({entry(0xB000, 2, 3, QByteArray::fromHex("0102030405"), 2)}));
        QTest::newRow("k 2, L 5") << skip.bytes()
                                  << QStringList{success, clear, QStringLiteral("1706 2 3 0102030405 0"), run};

        UserApp longRecord = userApp({entry(0xB000, 2, 3, QByteArray::fromHex("c00b01"))});
        // The length field claims 40 bytes, but the block ends after three. The value is cut there
        // and the entry still counts as a configuration.
        longRecord.functions[0].params.recordLength = 40;
        PidFileWriter cut;
        cut.addUserApplication(longRecord);
        QTest::newRow("L beyond the block")
            << cut.bytes() << QStringList{success, clear, QStringLiteral("1706 2 3 c00b01 0"), run};

        PidFileWriter empty;
        // An empty value is passed on too; it shows as two blanks in a row in the expected line.
        empty.addUserApplication(userApp({entry(0xB000, 4, 0, QByteArray())}));
        QTest::newRow("L 0") << empty.bytes() << QStringList{success, clear, QStringLiteral("1706 4 0  0"), run};

        // The last 3 bytes of the block: L's low byte, then the record taken as channel and index.
        UserApp shortBlock = userApp({entry(0xB000, 4, 5, QByteArray::fromHex("0906"))});
        // The remaining bytes are 02 09 06. The first is passed over, 09 becomes the channel and
        // 06 the index, and the missing length yields an empty value.
        shortBlock.functions[0].offsetParams = u32_t(PidFileWriter::userApplicationBlock(shortBlock).size() - 3);
        PidFileWriter shortParams;
        shortParams.addUserApplication(shortBlock);
        QTest::newRow("parameters cut after the index")
            << shortParams.bytes() << QStringList{success, clear, QStringLiteral("1706 9 6  0"), run};

        PidFileWriter same;
        // Entries with the same channel and index are not merged: both are passed on in the order
        // of the table.
        same.addUserApplication(userApp(
            {entry(0xB000, 3, 1, QByteArray::fromHex("c001aa")), entry(0xB000, 3, 1, QByteArray::fromHex("c001bb"))}));
        QTest::newRow("same channel twice") << same.bytes()
                                            << QStringList{success, clear, QStringLiteral("1706 3 1 c001aa 0"),
                                                           QStringLiteral("1706 3 1 c001bb 0"), run};

        PidFileWriter countZero;
        countZero.addUserApplication(userApp({}));
        QTest::newRow("count 0") << countZero.bytes() << QStringList{none};

        PidFileWriter noApp = completeFile();
        noApp.memoryResources.removeAt(3);
        QTest::newRow("no type 2") << noApp.bytes() << QStringList{none};

        PidFileWriter others;
        // 0xB001 is no generic application either, so the id has to match in full.
        others.addUserApplication(userApp({entry(0x0001, 1, 1, "x"), entry(0xB001, 2, 2, "y")}));
        QTest::newRow("no generic application") << others.bytes() << QStringList{none};

        UserApp outside = userApp({entry(0xB000, 1, 1, "x")});
        // The id is generic, but GetNextGenericApp() delivers an empty array for it. That alone is
        // not a configuration, so 1703 must not be sent.
        outside.functions[0].offsetParams = 0x00FFFFFF;
        PidFileWriter o;
        o.addUserApplication(outside);
        QTest::newRow("parameters beyond the block") << o.bytes() << QStringList{none};

        UserApp shortHeader = userApp({entry(0xB000, 1, 1, "x")});
        shortHeader.headerLength = 27;
        PidFileWriter s;
        s.addUserApplication(shortHeader);
        QTest::newRow("header length 27") << s.bytes() << QStringList{none};
    }

    void localConfig()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, events);
        FakeAppServices services;
        AppRecorder app;
        // The events go to the application object of the services, so the recorder has to be set
        // before the configuration is parsed.
        services.m_pApplication = &app;
        QLuPIDFileParser parser;
        QVERIFY(load(parser, bytes));
        const qint64 mark = LogCapture::mark();
        cEMILokalerDownload::ParseAndConfigLocal(parser);
        // Events are posted and not sent directly, so nothing may have arrived when the call
        // returns. The next line delivers them.
        QVERIFY(app.got.isEmpty());
        QCoreApplication::sendPostedEvents(&app);
        QCOMPARE(app.got, events);
        // A file without a configuration yields the single result event.
        const bool configured = events.size() > 1;
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError,
                                   QStringLiteral("PID-File enthaelt keine Konfiguration")),
                 configured ? 0 : 1);
        QCOMPARE(LogCapture::count(mark, enLogItemEvent, enLogModeVerbose,
                                   QStringLiteral("schicke QLuPIDDownloadSuccessEvent")),
                 1);
        // The success event, 1703 and 1701 are not configuration writes, so five events contain
        // two of them.
        QCOMPARE(LogCapture::count(mark, enLogItemCom, enLogModeNormal,
                                   QStringLiteral("schicke EV_GUI_SERVICE_DATAIO_WRITE_CONFIG")),
                 configured ? int(events.size()) - 3 : 0);
    }
};

QTEST_GUILESS_MAIN(PidFileParserTest)
#include "tst_pidfileparser.moc"
