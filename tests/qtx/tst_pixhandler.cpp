/*
 * Checks the pixmap handler and its icon index: lookup by id, size, attributes and layout, the red
 * error pixmap for requests without a match, loading on first use or in advance, stretching and
 * log lines. The index is either the table prepared at build time or an XML file, and the tests
 * want the same answers from both. writeSettings() configures a run and drops the current handler,
 * so the next request builds a new one. cleanup() does the same with the defaults after each test,
 * which is why tests seldom restore anything themselves.
 */
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "qtx/LuPixHandler.h"
#include "qtx/LuPixIndexDelivered.h"
#include "qtx/pixindex/LuPixIndex.h"
#include "support/FakeMvcServices.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"

// Lets the enums be used as columns of test data and fetched by QFETCH. The declarations have to
// stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(enLayoutType_t)
Q_DECLARE_METATYPE(enPixAttribut_t)
Q_DECLARE_METATYPE(enPix_t)

namespace {
// The name the handler gives its substitute pixmap; isErrorPixmap() recognises it by this.
const QString s_errorName = QStringLiteral("Pixmap not found - errorPixmap");

// Writes all five keys of the group, so no value of an earlier test survives by accident.
void writeSettings(const QString& relXmlPath, const QString& xmlName, bool preload, bool checkUnused,
                   int defaultLayout = 0)
{
    QSettings* pIni = pGetIniSettings();
    pIni->beginGroup(QStringLiteral("PixmapHandler"));
    pIni->setValue(QStringLiteral("relXmlPath"), relXmlPath);
    pIni->setValue(QStringLiteral("xmlName"), xmlName);
    pIni->setValue(QStringLiteral("boPreLoadPix"), preload);
    pIni->setValue(QStringLiteral("boCheckForUnusedPixmaps"), checkUnused);
    pIni->setValue(QStringLiteral("u8DefaultLayout"), defaultLayout);
    pIni->endGroup();
    QLuPixHandler::readSettings();
    // A handler that already exists was built from the old values. The new one is made by the next
    // request, which lets a test set its log mark between this call and the reading of the index.
    QLuPixHandler::deleteInstance();
}

void writePng(const QString& path, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // Green, so that a test icon cannot be taken for the error pixmap, which is red in the middle.
    image.fill(Qt::green);
    // QVERIFY leaves only this helper: the test is marked as failed, but its function goes on.
    QVERIFY(image.save(path, "PNG"));
}

// The layout number is the one really searched for: a request for the current layout is reported
// with the default layout it led to.
QString noMatchText(int id, int layout, int size, int a1, int a2)
{
    return QStringLiteral("There is no Pixmap with IconGroupId %1, Layout %2, Size %3, Attr1 %4, Attr2 %5")
        .arg(id)
        .arg(layout)
        .arg(size)
        .arg(a1)
        .arg(a2);
}

// Used where reading or lookup must not produce a single error line.
int pixmapErrorCount(qint64 mark)
{
    return LogCapture::countStartingWith(mark, enLogItemPixmap, enLogModeError, QString());
}

// Tests name, size and the centre pixel together, so neither a real 16 x 16 icon nor a wrongly
// drawn substitute passes.
bool isErrorPixmap(const QLuPixmap& pm)
{
    const QImage image = pm.toImage();
    return pm.strGetName() == s_errorName && pm.width() == 16 && pm.height() == 16
        && image.pixelColor(8, 8) == QColor(0xff, 0, 0);
}
}

// The handler registers the icon set's resources at its first construction, which the
// settings test must be the first to make; what reads the delivered document before that
// registers them itself.
static void initIconResources()
{
    // Q_INIT_RESOURCE does not work inside a namespace, so this function stands outside the
    // unnamed one above.
    Q_INIT_RESOURCE(tavero_icons);
}

class tst_pixhandler : public QObject
{
    Q_OBJECT

private:
    FakeMvcServices* m_pServices = nullptr;
    FakeSystemModel* m_pSystem = nullptr;
    // Holds the indexes and icons the tests create; the folder and its contents are removed with
    // the test object.
    QTemporaryDir m_dir;

    // A small index of our own in the temporary folder: a loadable 20 x 20 icon, a missing one,
    // a wrong layout, a wrong attribute and an entry without a file.
    void writeOwnIndex()
    {
        // Saving an image does not create folders, so this one must exist before the icons go into
        // it.
        QDir(m_dir.path()).mkpath(QStringLiteral("sub"));
        writePng(m_dir.path() + QStringLiteral("/a.png"), 20, 20);
        writePng(m_dir.path() + QStringLiteral("/sub/b.png"), 10, 10);
        writePng(m_dir.path() + QStringLiteral("/sub/unused.png"), 10, 10);
        QFile file(m_dir.path() + QStringLiteral("/own.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Four of the six icons become entries: black 20, blue 10, light 20 and black 30.
        // "./a.png" and "/sub/b.png" are both taken relative to the folder of the index. The file
        // is closed, and so written out in full, when the function returns.
        file.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                   "<IconGroupList>\n"
                   " <IconGroup name=\"enPixOwn\" number=\"7\"><IconList>\n"
                   "  <Icon layout=\"black\" size=\"20\" file=\"./a.png\"/>\n"
                   "  <Icon layout=\"blue\" size=\"10\" file=\"/sub/b.png\"/>\n"
                   "  <Icon layout=\"light\" size=\"20\" file=\"./missing.png\"/>\n"
                   "  <Icon layout=\"grey\" size=\"20\" file=\"./a.png\"/>\n"
                   "  <Icon layout=\"black\" size=\"30\" attr1=\"enPixAttributBogus\" file=\"./a.png\"/>\n"
                   "  <Icon layout=\"blue\" size=\"30\" file=\"\"/>\n"
                   " </IconList></IconGroup>\n"
                   "</IconGroupList>\n");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        LogCapture::install();
        m_pServices = new FakeMvcServices;
        m_pSystem = new FakeSystemModel;
        // A plain pointer: the test object owns both and deletes them in cleanupTestCase().
        m_pServices->m_pSystemModel = m_pSystem;
        writeOwnIndex();
        // The delivered index as a file of its own, so that it takes the road of any
        // configured index: read as XML.
        initIconResources();
        // Under another name the same document no longer matches the delivered index, so the
        // handler parses it instead of using the prepared table.
        QVERIFY(
            QFile::copy(QString::fromLatin1(cDeliveredPixIndexName), m_dir.filePath(QStringLiteral("delivered.xml"))));
    }

    void cleanupTestCase()
    {
        // The handler goes first, so that it does not outlive the services and the system model.
        QLuPixHandler::deleteInstance();
        delete m_pServices;
        delete m_pSystem;
    }

    // Runs after every test function and every data row, also after a failed one, so each starts
    // with stretch factor 1, the delivered index and no handler.
    void cleanup()
    {
        m_pSystem->m_values.insert(30020, 1);
        writeSettings(QStringLiteral("./src"), QStringLiteral(":TaveroIcons.xml"), false, false);
    }

    // Must run first: the group is read at the first construction of the program.
    void settingsWrittenAtFirstUse()
    {
        QSettings* pIni = pGetIniSettings();
        // Whatever the group holds after the next line are the handler's own defaults.
        pIni->remove(QStringLiteral("PixmapHandler"));
        QVERIFY(pGetPixHandler());
        pIni->beginGroup(QStringLiteral("PixmapHandler"));
        // The same five keys that writeSettings() sets.
        QCOMPARE(pIni->childKeys().size(), 5);
        QCOMPARE(pIni->value(QStringLiteral("relXmlPath")).toString(), QStringLiteral("./src"));
        QCOMPARE(pIni->value(QStringLiteral("xmlName")).toString(), QStringLiteral(":TaveroIcons.xml"));
        QCOMPARE(pIni->value(QStringLiteral("boPreLoadPix")).toBool(), false);
        QCOMPARE(pIni->value(QStringLiteral("boCheckForUnusedPixmaps")).toBool(), false);
        QCOMPARE(pIni->value(QStringLiteral("u8DefaultLayout")).toInt(), 0);
        pIni->endGroup();
    }

    void defaultLayoutInRange_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("layout");
        QTest::newRow("1") << 1 << 1;
        // Above the last layout but still a byte: limited to 2, the light layout.
        QTest::newRow("7") << 7 << 2;
        // Beyond a byte: refused, the default layout.
        QTest::newRow("257") << 257 << 0;
    }
    void defaultLayoutInRange()
    {
        QFETCH(int, setting);
        QFETCH(int, layout);
        // Only the last value matters here; the others are the defaults.
        writeSettings(QStringLiteral("./src"), QStringLiteral(":TaveroIcons.xml"), false, false, setting);
        QCOMPARE(int(pGetPixHandler()->enGetDefaultLayout()), layout);
    }

    void lookup_data()
    {
        QTest::addColumn<bool>("asXml");
        QTest::addColumn<enPix_t>("id");
        QTest::addColumn<int>("size");
        QTest::addColumn<enPixAttribut_t>("attr1");
        QTest::addColumn<enPixAttribut_t>("attr2");
        QTest::addColumn<enLayoutType_t>("layout");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");

        const enPixAttribut_t none = enPixAttributNone;
        // Each case gets two rows, one for the prepared table and one for the parsed copy, with
        // the same expected file.
        for (const bool asXml : {false, true}) {
            const char* road = asXml ? "read as XML" : "prepared";
            // Size 0 matches any size, and the last matching icon in the order of the index wins.
            // For this black icon that is the one of 38, for the blue one below the one of 48.
            QTest::addRow("%s, km size 0 black: last listed", road)
                << asXml << enPixKmLight << 0 << none << none << enLayoutTypeBlack << 38
                << ":/icons/BLACK/Km_BK/Size38_BK/Light_BK.png";
            QTest::addRow("%s, km size 0 blue: last listed", road)
                << asXml << enPixKmLight << 0 << none << none << enLayoutTypeBlue << 48
                << ":/icons/BLUE/Km_BLU/Size48_BLU/Light_BLU.png";
            QTest::addRow("%s, km size 0 light", road)
                << asXml << enPixKmLight << 0 << none << none << enLayoutTypeLight << 48
                << ":/icons/LIGHT/Km_LI/Size48_LI/Light_LI.png";
            QTest::addRow("%s, km size 94 black", road)
                << asXml << enPixKmLight << 94 << none << none << enLayoutTypeBlack << 94
                << ":/icons/BLACK/Km_BK/Size94_BK/Light_BK.png";
            // This row and the next ask for the same icon with the attribute in the first and in
            // the second place; the order must not matter.
            QTest::addRow("%s, focus Foc first", road)
                << asXml << enPixFocusAlarmClock << 0 << enPixAttributFoc << none << enLayoutTypeBlue << 56
                << ":/icons/BLUE/Focus_BLU/AlarmClockFoc_BLU.png";
            QTest::addRow("%s, focus Foc second", road)
                << asXml << enPixFocusAlarmClock << 0 << none << enPixAttributFoc << enLayoutTypeBlue << 56
                << ":/icons/BLUE/Focus_BLU/AlarmClockFoc_BLU.png";
            // No attribute in the request means that any is accepted, so the focused variant,
            // listed last, is found.
            QTest::addRow("%s, focus any attribute: last listed", road)
                << asXml << enPixFocusAlarmClock << 0 << none << none << enLayoutTypeBlack << 56
                << ":/icons/BLACK/Focus_BK/AlarmClockFoc_BK.png";
            QTest::addRow("%s, focus Def", road)
                << asXml << enPixFocusAlarmClock << 42 << enPixAttributDef << none << enLayoutTypeLight << 42
                << ":/icons/LIGHT/Focus_LI/AlarmClockDef_LI.png";
            // A width of -1 tells lookup() to leave the width unchecked.
            QTest::addRow("%s, bitmap size 0", road)
                << asXml << enBitKmMenuBackground << 0 << none << none << enLayoutTypeBlue << -1
                << ":/bitmaps/BLUE/Bit_BLU/KmMenuBackground_BLU.png";
            // The error pixmap is an entry of its own under id 0, so asking for it is a match and
            // logs nothing.
            QTest::addRow("%s, error pixmap by id 0", road)
                << asXml << enPixNone << 0 << none << none << enLayoutTypeBlack << 16 << s_errorName;
        }
    }
    // The delivered index answers alike on both roads: prepared at build time, and read as
    // XML from a copy of its document.
    void lookup()
    {
        QFETCH(bool, asXml);
        QFETCH(enPix_t, id);
        QFETCH(int, size);
        QFETCH(enPixAttribut_t, attr1);
        QFETCH(enPixAttribut_t, attr2);
        QFETCH(enLayoutType_t, layout);
        QFETCH(int, width);
        QFETCH(QString, name);

        if (asXml)
            writeSettings(m_dir.path(), QStringLiteral("delivered.xml"), false, false);
        // Builds the handler before the mark is set, so that the line about reading the index does
        // not count as output of the lookup.
        QVERIFY(pGetPixHandler());
        const qint64 mark = LogCapture::mark();
        const QLuPixmap& pm = rGetPixmap(id, size, attr1, attr2, layout);
        QCOMPARE(pm.strGetName(), name);
        QVERIFY(pm.boIsLoaded());
        QVERIFY(!pm.isNull());
        if (width >= 0)
            QCOMPARE(pm.width(), width);
        QCOMPARE(LogCapture::since(mark).size(), 0);
        // The last argument asks for an error line if nothing is found; here the entry exists.
        QVERIFY(boPixmapExists(id, size, attr1, attr2, layout, true));
        // A second request hands out the very same stored entry.
        QCOMPARE(&rGetPixmap(id, size, attr1, attr2, layout), &pm);
    }

    void currentLayoutFollowsSystemModel()
    {
        QLuPixHandler* pHandler = pGetPixHandler();
        // enLayoutTypeCurrent in a request stands for this default. It can change on a living
        // handler, and the next request already follows it.
        pHandler->setDefaultLayout(enLayoutTypeLight);
        QCOMPARE(rGetPixmap(enPixKmLight, 38, enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent).strGetName(),
                 QStringLiteral(":/icons/LIGHT/Km_LI/Size38_LI/Light_LI.png"));
        // A layout named in the request takes precedence over the default.
        QCOMPARE(rGetPixmap(enPixKmLight, 38, enPixAttributNone, enPixAttributNone, enLayoutTypeBlue).strGetName(),
                 QStringLiteral(":/icons/BLUE/Km_BLU/Size38_BLU/Light_BLU.png"));
        // 5 is no layout, so the call is ignored and light stays. A setting of 7 read from the
        // group, in contrast, is limited to the last layout.
        pHandler->setDefaultLayout(enLayoutType_t(5));
        QCOMPARE(pHandler->enGetDefaultLayout(), enLayoutTypeLight);
        pHandler->setDefaultLayout(enLayoutTypeBlack);
        QCOMPARE(rGetPixmap(enPixKmLight, 38, enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent).strGetName(),
                 QStringLiteral(":/icons/BLACK/Km_BK/Size38_BK/Light_BK.png"));
    }

    void noMatchGivesErrorPixmap_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("attr1");
        QTest::addColumn<int>("layout");
        QTest::newRow("unknown id") << 4711 << 0 << 0 << 0;
        QTest::newRow("bitmap with a size") << int(enBitKmMenuBackground) << 20 << 0 << 1;
        // The circle menu icons have the sizes 28, 38, 48 and 94. An exact request is not rounded
        // to the nearest one; that is the task of enNearestSize().
        QTest::newRow("size not in group") << int(enPixKmLight) << 20 << 0 << 0;
        QTest::newRow("attribute not in group") << int(enPixKmLight) << 0 << int(enPixAttributFoc) << 0;
        QTest::newRow("layout 3") << int(enPixKmLight) << 0 << 0 << 3;
        QTest::newRow("layout 5") << int(enPixKmLight) << 0 << 0 << 5;
        // The error pixmap is listed in the black layout only, so in blue even id 0 has no match
        // and is reported.
        QTest::newRow("id 0 in blue") << 0 << 0 << 0 << 1;
    }
    void noMatchGivesErrorPixmap()
    {
        QFETCH(int, id);
        QFETCH(int, size);
        QFETCH(int, attr1);
        QFETCH(int, layout);
        // The handler is new for each row because cleanup() dropped the last one, so no request
        // has been reported yet.
        qint64 mark = LogCapture::mark();
        const QLuPixmap& pm =
            rGetPixmap(enPix_t(id), size, enPixAttribut_t(attr1), enPixAttributNone, enLayoutType_t(layout));
        QVERIFY(isErrorPixmap(pm));
        QVERIFY(!pm.isNull());
        QCOMPARE(LogCapture::count(mark, enLogItemPixmap, enLogModeError, noMatchText(id, layout, size, attr1, 0)), 1);
        // Asked again, as a view asks at every paint: the cause is written once.
        mark = LogCapture::mark();
        // Both repeated requests still have to return the error pixmap; only the log line is left
        // out.
        for (int i = 0; i < 2; ++i)
            QVERIFY(isErrorPixmap(
                rGetPixmap(enPix_t(id), size, enPixAttribut_t(attr1), enPixAttributNone, enLayoutType_t(layout))));
        QCOMPARE(LogCapture::since(mark).size(), 0);

        mark = LogCapture::mark();
        // With the last argument false the question is silent, and with true, below, it writes a
        // line of its own that differs from the one of a failed request.
        QVERIFY(!boPixmapExists(enPix_t(id), size, enPixAttribut_t(attr1), enPixAttributNone, enLayoutType_t(layout),
                                false));
        QCOMPARE(LogCapture::since(mark).size(), 0);
        QVERIFY(!boPixmapExists(enPix_t(id), size, enPixAttribut_t(attr1), enPixAttributNone, enLayoutType_t(layout),
                                true));
        QCOMPARE(LogCapture::count(mark, enLogItemPixmap, enLogModeError,
                                   QStringLiteral("ERROR: Pixmap does not exist (IconId: %1, Size: %2, Attr1: %3, "
                                                  "Attr2: 0, Layout: %4)")
                                       .arg(id)
                                       .arg(size)
                                       .arg(attr1)
                                       .arg(layout)),
                 1);
    }

    // The sizes of the delivered set: status symbols 16 only, circle menu icons 28, 38, 48 and 94.
    void nearestSize_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("nearest");
        // The columns are id, size asked for and size expected. A single size serves for
        // everything, whether the request is larger or smaller.
        QTest::newRow("status symbol, 20") << int(enPixStatusWind) << 20 << 16;
        QTest::newRow("status symbol, 12") << int(enPixStatusWind) << 12 << 16;
        QTest::newRow("status symbol, 16") << int(enPixStatusWind) << 16 << 16;
        QTest::newRow("any size") << int(enPixStatusWind) << 0 << 0;
        // 38 is 2 away and 48 is 8 away. At 43 both are 5 away and the smaller wins, while at 44
        // the distances are 6 and 4 and the larger is taken.
        QTest::newRow("circle icon, 40") << int(enPixKmLight) << 40 << 38;
        QTest::newRow("circle icon, 43: the smaller of two") << int(enPixKmLight) << 43 << 38;
        QTest::newRow("circle icon, 44") << int(enPixKmLight) << 44 << 48;
        QTest::newRow("circle icon, 200") << int(enPixKmLight) << 200 << 94;
        // Without any entry for the id the size comes back unchanged.
        QTest::newRow("unknown id") << 4711 << 20 << 20;
    }
    void nearestSize()
    {
        QFETCH(int, id);
        QFETCH(int, size);
        QFETCH(int, nearest);
        const QLuPixHandler* pHandler = pGetPixHandler();
        const qint64 mark = LogCapture::mark();
        QCOMPARE(
            int(pHandler->enNearestSize(enPix_t(id), size, enPixAttributNone, enPixAttributNone, enLayoutTypeBlack)),
            nearest);
        // Asking for the nearest size never logs in these rows, not even for the unknown id.
        QCOMPARE(LogCapture::since(mark).size(), 0);
    }

    void currentLayoutInNoMatchLine()
    {
        pGetPixHandler()->setDefaultLayout(enLayoutTypeBlue);
        const qint64 mark = LogCapture::mark();
        rGetPixmap(enPix_t(4711), 0, enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent);
        // The request named the current layout, but the line shows 1, the blue one set above.
        QCOMPARE(LogCapture::count(mark, enLogItemPixmap, enLogModeError, noMatchText(4711, 1, 0, 0, 0)), 1);
    }

    void missingIndexLeavesErrorPixmapOnly()
    {
        writeSettings(m_dir.path(), QStringLiteral("nothere.xml"), false, false);
        // Set before the handler is built, because the lines expected below are written while it
        // reads the index.
        const qint64 mark = LogCapture::mark();
        QVERIFY(pGetPixHandler());
        const QString path = m_dir.path() + QStringLiteral("/nothere.xml");
        QCOMPARE(
            LogCapture::count(mark, enLogItemPixmap, enLogModeNormal, QStringLiteral("Lesen Icon-xml-File: ") + path),
            1);
        QCOMPARE(LogCapture::count(mark, enLogItemPixmap, enLogModeError,
                                   QStringLiteral("QLuPixHandler::readXmlFile: cannot find XML-file '%1')").arg(path)),
                 1);
        // The handler works on without an index: an ordinary icon leads to the error pixmap and a
        // line with its id, 3012.
        QVERIFY(isErrorPixmap(rGetPixmap(enPixKmLight, 0, enPixAttributNone, enPixAttributNone, enLayoutTypeBlack)));
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemPixmap, enLogModeError,
                                               QStringLiteral("There is no Pixmap with IconGroupId 3012")),
                 1);
    }

    void ownIndexReading_data()
    {
        QTest::addColumn<bool>("preload");
        QTest::newRow("on first use") << false;
        QTest::newRow("preloaded") << true;
    }
    // Both rows read the same index; they differ in when a file that cannot be loaded is noticed
    // and what happens to its entry.
    void ownIndexReading()
    {
        QFETCH(bool, preload);
        writeSettings(m_dir.path(), QStringLiteral("own.xml"), preload, true);
        const qint64 mark = LogCapture::mark();
        QVERIFY(pGetPixHandler());
        const QString folder = m_dir.path();
        QCOMPARE(LogCapture::count(mark, enLogItemPixmap, enLogModeError,
                                   QStringLiteral("ERROR: readXmlFile: wrong layout grey (group: enPixOwn (7), "
                                                  "file: './a.png')")),
                 1);
        QCOMPARE(LogCapture::count(mark, enLogItemPixmap, enLogModeError,
                                   QStringLiteral("ERROR: readXmlFile: wrong attribute enPixAttributBogus (group: "
                                                  "enPixOwn (7), file: './a.png')")),
                 1);
        // Preloading tries each file while the index is read and reports this one there. Otherwise
        // the failure shows at the first request, further below.
        QCOMPARE(LogCapture::count(mark, enLogItemPixmap, enLogModeError,
                                   QStringLiteral("QLuPixHandler::readXmlFile: ./missing.png not found")),
                 preload ? 1 : 0);
        // The unused-file check names only the file no entry points at.
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemPixmap, enLogModeExtraVerbose,
                                               QStringLiteral("file NOT used in xml-file: ")),
                 1);
        // The check looks into subfolders too. a.png and b.png are named by entries and therefore
        // not listed.
        QCOMPARE(LogCapture::count(mark, enLogItemPixmap, enLogModeExtraVerbose,
                                   QStringLiteral("file NOT used in xml-file: '%1/sub/unused.png'").arg(folder)),
                 1);

        // The number given to the group in own.xml; no constant of the enum is needed for a
        // lookup.
        const enPix_t own = enPix_t(7);
        const QLuPixmap& a = rGetPixmap(own, 20, enPixAttributNone, enPixAttributNone, enLayoutTypeBlack);
        QCOMPARE(a.strGetName(), folder + QStringLiteral("/a.png"));
        QCOMPARE(a.width(), 20);
        // Size 0 finds the only blue entry, since the other blue icon has no file and made none.
        QCOMPARE(rGetPixmap(own, 0, enPixAttributNone, enPixAttributNone, enLayoutTypeBlue).strGetName(),
                 folder + QStringLiteral("/sub/b.png"));
        // The unknown attribute counts as none: the entry is there.
        QCOMPARE(rGetPixmap(own, 30, enPixAttributNone, enPixAttributNone, enLayoutTypeBlack).enGetAttr1(),
                 enPixAttributNone);
        // Neither the wrong layout nor the empty file made an entry.
        QVERIFY(!boPixmapExists(own, 30, enPixAttributNone, enPixAttributNone, enLayoutTypeBlue, false));

        // Without preloading the entry exists although its file does not, because only the index
        // is asked. Preloading leaves the entry out.
        QCOMPARE(boPixmapExists(own, 20, enPixAttributNone, enPixAttributNone, enLayoutTypeLight, false), !preload);
        const QString loadFailure =
            QStringLiteral("Could NOT load Pixmap %1/missing.png (IconGroupId 7, Layout 2, Size 20, Attr1 0, Attr2 0)")
                .arg(folder);
        // On first use the entry remains, so each request tries to load again and writes the
        // failure again. Preloaded there is no entry, so the first request writes the no-match
        // line and the second writes nothing.
        for (int i = 0; i < 2; ++i) {
            const qint64 before = LogCapture::mark();
            QVERIFY(isErrorPixmap(rGetPixmap(own, 20, enPixAttributNone, enPixAttributNone, enLayoutTypeLight)));
            QCOMPARE(LogCapture::count(before, enLogItemPixmap, enLogModeError, loadFailure), preload ? 0 : 1);
            // The request that finds no entry is written once.
            QCOMPARE(LogCapture::count(before, enLogItemPixmap, enLogModeError, noMatchText(7, 2, 20, 0, 0)),
                     preload && i == 0 ? 1 : 0);
        }
    }

    // The table the build prepared holds, entry by entry and in order, what the document in
    // the resources gives, read by the program's own index reader.
    void deliveredIndexPreparedAsItsDocument()
    {
        initIconResources();
        QFile file(QString::fromLatin1(cDeliveredPixIndexName));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QMap<QString, enPixAttribut_t> attributMap;
        fillPixAttributMap(attributMap);
        QLuPixIndexReader reader(&file, attributMap);
        int n = 0;
        const int size = g_deliveredPixIndex.size();
        while (reader.boNextIcon()) {
            // An icon that made no entry would shift all later positions against the table, and an
            // unknown attribute would be lost in the comparison below, so neither is accepted.
            QVERIFY2(reader.boMakesEntry() && reader.boAttrKnown(0) && reader.boAttrKnown(1),
                     qPrintable(reader.strFileText()));
            // Must come before the access to entry n, which would otherwise run past the end of
            // the table.
            QVERIFY2(n < size, "the document has more Icons than the prepared table");
            const sPixIndexIcon_t& xml = reader.icon();
            const sPixIndexEntry_t& entry = g_deliveredPixIndex.begin()[n];
            const sPixIndexIcon_t& prepared = entry.icon;
            const QString where = QStringLiteral("entry %1, %2").arg(n).arg(reader.strFileText());
            QVERIFY2(prepared.enGroup == xml.enGroup && prepared.enSize == xml.enSize
                         && prepared.enLayout == xml.enLayout && prepared.enAttr1 == xml.enAttr1
                         && prepared.enAttr2 == xml.enAttr2 && entry.strFile == reader.strFileText(),
                     qPrintable(where));
            ++n;
        }
        // The loop also ends at a fault in the document, so the end alone does not prove that
        // everything was read.
        QVERIFY2(!reader.boHasError(), qPrintable(reader.strErrorText()));
        // Finds the opposite case, a table with more entries than the document.
        QCOMPARE(n, size);
        // Fixes the number of entries, so icons cannot be lost from table and document alike
        // without notice. It has to change along with the icon set.
        QCOMPARE(size, 1722);
    }

    // Reading the delivered index from its prepared table still says so and still runs the
    // unused-file check over the configured folder.
    void deliveredIndexReadingLineAndUnusedCheck()
    {
        // A folder of its own with a single file, so the number of unused files is known exactly.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        writePng(folder.filePath(QStringLiteral("extra.png")), 4, 4);
        // The name selects the prepared table; the path then matters only for the search for
        // unused files.
        writeSettings(folder.path(), QString::fromLatin1(cDeliveredPixIndexName), false, true);
        const qint64 mark = LogCapture::mark();
        QVERIFY(pGetPixHandler());
        QCOMPARE(LogCapture::count(mark, enLogItemPixmap, enLogModeNormal,
                                   QStringLiteral("Lesen Icon-xml-File: :TaveroIcons.xml")),
                 1);
        QCOMPARE(
            LogCapture::count(
                mark, enLogItemPixmap, enLogModeExtraVerbose,
                QStringLiteral("file NOT used in xml-file: '%1'").arg(folder.filePath(QStringLiteral("extra.png")))),
            1);
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemPixmap, enLogModeExtraVerbose,
                                               QStringLiteral("file NOT used in xml-file: ")),
                 1);
        QCOMPARE(pixmapErrorCount(mark), 0);
    }

    // A fault in the document ends the reading quietly; what was read before it stays.
    void brokenIndexKeepsEntriesBeforeFault()
    {
        QFile file(m_dir.filePath(QStringLiteral("broken.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The IconList is not closed before its group ends, so the XML is broken after the first
        // icon. The blue one behind the fault must not become an entry.
        file.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                   "<IconGroupList>\n"
                   " <IconGroup name=\"enPixOwn\" number=\"7\"><IconList>\n"
                   "  <Icon layout=\"black\" size=\"20\" file=\"./a.png\"/>\n"
                   " </IconGroup>\n"
                   "  <Icon layout=\"blue\" size=\"20\" file=\"./a.png\"/>\n"
                   "</IconGroupList>\n");
        // The file object lives on to the end of the function, so it has to be closed here for the
        // handler to find the complete contents.
        file.close();
        writeSettings(m_dir.path(), QStringLiteral("broken.xml"), false, false);
        const qint64 mark = LogCapture::mark();
        QVERIFY(pGetPixHandler());
        QCOMPARE(pixmapErrorCount(mark), 0);
        QVERIFY(boPixmapExists(enPix_t(7), 20, enPixAttributNone, enPixAttributNone, enLayoutTypeBlack, false));
        QVERIFY(!boPixmapExists(enPix_t(7), 20, enPixAttributNone, enPixAttributNone, enLayoutTypeBlue, false));
    }

    // Images loaded on first use are stretched exactly as preloaded ones are.
    void stretchFactorScalesEveryImage_data()
    {
        QTest::addColumn<bool>("preload");
        QTest::newRow("on first use") << false;
        QTest::newRow("preloaded") << true;
    }
    void stretchFactorScalesEveryImage()
    {
        QFETCH(bool, preload);
        // Key 30020 is the stretch factor. It is set before the handler is built and put back to 1
        // by cleanup().
        m_pSystem->m_values.insert(30020, 2);
        writeSettings(m_dir.path(), QStringLiteral("own.xml"), preload, false);
        const QLuPixmap& a = rGetPixmap(enPix_t(7), 20, enPixAttributNone, enPixAttributNone, enLayoutTypeBlack);
        QCOMPARE(a.size(), QSize(40, 40));
        // The image grows from 20 to 40, but the size in the key remains 20, so requests use the
        // same sizes at each factor.
        QCOMPARE(a.enGetSize(), 20);
        const QLuPixmap& error = rGetPixmap(enPixNone, 0, enPixAttributNone, enPixAttributNone, enLayoutTypeBlack);
        // The error pixmap is still 16 x 16 and is not stretched.
        QVERIFY(isErrorPixmap(error));

        writeSettings(QStringLiteral("./src"), QStringLiteral(":TaveroIcons.xml"), preload, false);
        // Size 0 selects the black icon of 38, and 38 * 2 = 76.
        QCOMPARE(rGetPixmap(enPixKmLight, 0, enPixAttributNone, enPixAttributNone, enLayoutTypeBlack).size(),
                 QSize(76, 76));
    }

    // The first screen's images that the build keeps ready are the images of their files, pixel
    // for pixel and in the same format, in every layout and size, whether loaded on first use
    // or preloaded and at either stretch factor; and they are those of the main menu's
    // background and its system entry's circle icon, all of them.
    void readyImagesAreTheirFiles_data()
    {
        QTest::addColumn<bool>("preload");
        QTest::addColumn<int>("scale");
        QTest::newRow("on first use") << false << 1;
        QTest::newRow("preloaded") << true << 1;
        QTest::newRow("on first use, stretched") << false << 2;
    }
    void readyImagesAreTheirFiles()
    {
        QFETCH(bool, preload);
        QFETCH(int, scale);
        m_pSystem->m_values.insert(30020, scale);
        writeSettings(QStringLiteral("./src"), QString::fromLatin1(cDeliveredPixIndexName), preload, false);
        const qint64 mark = LogCapture::mark();
        // The files that have a ready image, kept as a set for the check at each index entry.
        QSet<QString> ready;
        for (const sPixReadyImage_t& image : g_readyPixImages)
            ready.insert(image.strFile.toString());
        int compared = 0;
        for (const sPixIndexEntry_t& entry : g_deliveredPixIndex) {
            const enPix_t group = entry.icon.enGroup;
            const QString file = entry.strFile.toString();
            // Checks both directions: an entry of these two groups must have a ready image, and an
            // entry of another group must have none.
            QCOMPARE(ready.contains(file), group == enBitKmMenuBackground || group == enPixKmSystem);
            if (!ready.contains(file))
                continue;
            // Asks with the entry's own size, attributes and layout, and the name is compared next
            // to be sure that this entry and no other answered.
            const QLuPixmap& served =
                rGetPixmap(group, entry.icon.enSize, entry.icon.enAttr1, entry.icon.enAttr2, entry.icon.enLayout);
            QCOMPARE(served.strGetName(), file);
            QPixmap read;
            QVERIFY(boLoadIconFile(file, read));
            // The file is read afresh and scaled by the same factor, which makes it independent of
            // what the handler keeps.
            const QImage expected = pixmapScaledBy(read, u8_t(scale)).toImage();
            const QImage got = served.toImage();
            // Compared separately first, because a difference in format alone already makes two
            // images unequal and would be hard to tell from wrong pixels.
            QCOMPARE(got.format(), expected.format());
            QVERIFY2(got == expected, qPrintable(file));
            ++compared;
        }
        // Equal numbers mean that no ready image is left over for a file the index does not name.
        QCOMPARE(compared, ready.size());
        QCOMPARE(compared, 15);
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDevError, enLogModeSysDevError, QString()), 0);
        QCOMPARE(pixmapErrorCount(mark), 0);
    }

    // The test passes 100 as maximum and 0 as minimum. A bool is decided by its value alone: true
    // counts as maximum although it is not 100.
    void valueAttribut_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("true") << QVariant(true) << int(enPixAttributValueMax);
        QTest::newRow("false") << QVariant(false) << int(enPixAttributValueMin);
        QTest::newRow("max") << QVariant(100) << int(enPixAttributValueMax);
        QTest::newRow("min") << QVariant(0) << int(enPixAttributValueMin);
        QTest::newRow("between") << QVariant(50) << int(enPixAttributValueMid);
    }
    void valueAttribut()
    {
        QFETCH(QVariant, value);
        QFETCH(int, expected);
        QCOMPARE(int(QLuPixHandler::enGetValueAttribut(value, QVariant(100), QVariant(0))), expected);
        // Max is tested first.
        QCOMPARE(QLuPixHandler::enGetValueAttribut(QVariant(5), QVariant(5), QVariant(5)), enPixAttributValueMax);
    }

    void pixmapDefaults()
    {
        const QLuPixmap pm;
        QVERIFY(pm.isNull());
        QCOMPARE(pm.enGetGroup(), enPixNone);
        QCOMPARE(pm.enGetLayout(), enLayoutTypeCurrent);
        QVERIFY(!pm.boIsLoaded());
        // Asking for no attribute is true for a pixmap without any, in line with requests where
        // none leaves the attribute open.
        QVERIFY(pm.boHasAttribut(enPixAttributNone));
        QVERIFY(!pm.boHasAttribut(enPixAttributFoc));
    }

    void deleteTwiceIsHarmless()
    {
        // Makes sure that there is a handler, so the first deletion removes one and the second
        // finds nothing.
        QVERIFY(pGetPixHandler());
        QLuPixHandler::deleteInstance();
        QLuPixHandler::deleteInstance();
    }

    void withoutModelHandlerLogsDevError()
    {
        // An existing handler was built with the services in place, so it has to go for the next
        // request to build one without them.
        QLuPixHandler::deleteInstance();
        QLuMvcServices::set(nullptr);
        const qint64 mark = LogCapture::mark();
        // The error pixmap needs neither the services nor the stretch factor and must be available
        // even now.
        QVERIFY(isErrorPixmap(rGetPixmap(enPixNone, 0, enPixAttributNone, enPixAttributNone, enLayoutTypeBlack)));
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDevError, enLogModeSysDevError,
                                               QStringLiteral("DEV_ERROR: QLuPixHandler")),
                 1);
        // Registers the services again; the test object still owns them, and any test after this
        // one relies on them.
        QLuMvcServices::set(m_pServices);
    }
};

// Creates the application object first, which QPixmap needs before the first icon is loaded.
QTEST_MAIN(tst_pixhandler)
#include "tst_pixhandler.moc"
