/*
 * Tests the integer-key interface of the system model: what a key answers, which writes it takes,
 * what lands in the settings file, and which side effects follow (signals, timer, layout,
 * installed language). init() gives each test, and each data row, a fresh settings folder and a
 * model handler built on it, and cleanup() takes both down again. A test that needs other settings
 * calls start() again with overrides, because the handler has to be built after the settings are
 * in place. Reads go through read() and writes through setVal(), and log marks bound the checks
 * for logged key errors.
 */
#include <QLocale>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "mvc/LuFunctionFamilies.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/system/LuSystemModel.h"
#include "mvc/system/tst_systemmodel_support.h"
#include "qtx/LuPainter.h"
#include "qtx/LuPixHandler.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuClock.h"

namespace {
typedef QLuSystemModel S;

// Lives at namespace scope because recordInstall() is a plain function with no test object to
// reach. init() empties it, so entries of one test do not reach the next.
QStringList s_installed;
void recordInstall(const QString& language)
{
    s_installed.append(language);
}

// Wraps the value as a uchar variant. A plain QVariant(5) would hold an int, and the tests compare
// the stored type before the value.
QVariant uc(int v)
{
    return QVariant::fromValue<uchar>(uchar(v));
}
// The ushort counterpart of uc(), for keys that answer 16-bit values up to 65535.
QVariant us(int v)
{
    return QVariant::fromValue<ushort>(ushort(v));
}
}

// Qt Test runs the private slots as tests, calls init() and cleanup() around every data row, and
// takes the rows for a slot from the slot of the same name ending in _data.
class SystemKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readKey_data();
    void readKey();
    void unansweredKeyIsLogged_data();
    void unansweredKeyIsLogged();
    void setKey_data();
    void setKey();
    void persistentKeysWriteTheBlock_data();
    void persistentKeysWriteTheBlock();
    void timeKeys();
    void layoutSetsPixHandlerAndFontRenderer_data();
    void layoutSetsPixHandlerAndFontRenderer();
    void languageIsInstalledBySelector();
    void dayModeAndBacklightOnSignals();
    void pinWithoutTimeout();
    void pinWithTimeout();
    void digitalClockSeconds_data();
    void digitalClockSeconds();
    void deviceFileAnswersContent();

private:
    // Asks the handler on every call, so the result is right after start() has replaced the
    // handler. Do not keep the pointer across a start().
    S* system() const { return m_pHandler->pGetSystemModelInstance(); }
    // Starts from an invalid variant, so a key that answers nothing comes back as QVariant(),
    // which some rows of readKey_data() expect.
    QVariant read(int key, int sel = cNoSelector) const
    {
        QVariant v;
        return system()->value(key, v, sel, true);
    }
    void start(const QVariantMap& extra = {});

    // Declared before the handler, so that members destroyed in reverse order also drop the
    // handler first, as cleanup() does.
    std::unique_ptr<SystemSettingsFolder> m_pFolder;
    std::unique_ptr<QLuModelHandler> m_pHandler;
};

// Builds a new handler on the board settings, with entries in extra taking precedence. It may be
// called again within a test; pointers taken from the earlier handler or model must then be
// fetched anew.
void SystemKeysTest::start(const QVariantMap& extra)
{
    // The old handler must go first. Assigning the new one further down would build it while the
    // old one still existed, on settings that had already changed underneath it.
    m_pHandler.reset();
    QVariantMap values = m_pFolder->boardFiles();
    // insert() replaces an existing key, so an extra entry overrides the board value of the same
    // name.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        values.insert(it.key(), it.value());
    m_pFolder->use(values);
    m_pFolder->writeFile(QStringLiteral("max_brightness"), "1024\n");
    // The line end matters: deviceFileAnswersContent() expects to get it back from key 30023.
    m_pFolder->writeFile(QStringLiteral("serialnumber"), "SN-4711\n");
    registerFunctionFamilies();
    m_pHandler = std::make_unique<QLuModelHandler>(nullptr);
    // On failure the macro returns from start() only; a test that called it carries on with its
    // own next line.
    QVERIFY(system());
}

// Hooks in the recorder after start(), so what the model does while it is first built leaves no
// entry in s_installed.
void SystemKeysTest::init()
{
    m_pFolder = std::make_unique<SystemSettingsFolder>();
    start();
    s_installed.clear();
    QLuSystemModel::setLanguageInstaller(recordInstall);
}

// Qt Test calls this after a failed test too. The hook is removed and the handler destroyed before
// the folder whose settings it was built on.
void SystemKeysTest::cleanup()
{
    QLuSystemModel::setLanguageInstaller(nullptr);
    m_pHandler.reset();
    m_pFolder.reset();
}

// Rows pass -1 where no selector is meant. The C++ type of the expected value is part of the
// check: 10000u, us(3000) and QVariant(3000) are three different expectations.
void SystemKeysTest::readKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("sel");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("title") << 100 << -1 << QVariant(QStringLiteral("SYSTEM"));
    QTest::newRow("title 101") << 101 << -1 << QVariant(QStringLiteral("SYSTEM"));
    QTest::newRow("state") << 500 << -1 << QVariant(0);
    QTest::newRow("layout") << 30001 << -1 << uc(0);
    // The colours below hold for layout 0, which the row above shows to be the starting layout.
    // Another layout gives other values: setKey_data() expects a different background after
    // switching to layout 2.
    QTest::newRow("colour 0") << 30002 << 0 << QVariant(QStringLiteral("#b6a59a"));
    QTest::newRow("colour background") << 30002 << 2 << QVariant(QStringLiteral("#000000"));
    QTest::newRow("colour focus") << 30002 << 3 << QVariant(QStringLiteral("#ffffff"));
    QTest::newRow("colour alarm text") << 30002 << 14 << QVariant(QStringLiteral("#ffffff"));
    QTest::newRow("colour 15") << 30002 << 15 << QVariant(QStringLiteral("#b6a59a"));
    QTest::newRow("colour 16 neutral") << 30002 << 16 << QVariant(QStringLiteral("#b6a59a"));
    QTest::newRow("scheme light") << 30002 << 17 << QVariant(QStringLiteral("#ffea00"));
    QTest::newRow("scheme alarm") << 30002 << 23 << QVariant(QStringLiteral("#c7b5a8"));
    QTest::newRow("helper 1") << 30002 << 24 << QVariant(QStringLiteral("#00ff00"));
    QTest::newRow("helper 5") << 30002 << 28 << QVariant(QStringLiteral("#0000ff"));
    QTest::newRow("standby") << 30002 << 29 << QVariant(QStringLiteral("#000000"));
    QTest::newRow("white") << 30002 << 30 << QVariant(QStringLiteral("#ffffff"));
    QTest::newRow("dark red") << 30002 << 33 << QVariant(QStringLiteral("#800000"));
    QTest::newRow("gray") << 30002 << 44 << QVariant(QStringLiteral("#a0a0a4"));
    QTest::newRow("light gray") << 30002 << 46 << QVariant(QStringLiteral("#c0c0c0"));
    QTest::newRow("pressed or focus") << 30002 << 47 << QVariant(QStringLiteral("#ffffff"));
    // Selectors on either side of the known range, -1 and 48, leave the variant invalid. Unlike an
    // unknown key they log no error, since readKey() also demands zero DEV_ERROR entries here.
    QTest::newRow("no selector") << 30002 << -1 << QVariant();
    QTest::newRow("selector 48") << 30002 << 48 << QVariant();
    QTest::newRow("abbrev") << 30003 << -1 << QVariant(QStringLiteral(".."));
    QTest::newRow("dialog") << 30004 << -1 << QVariant(QStringLiteral("..."));
    QTest::newRow("font") << 30010 << -1 << QVariant(QStringLiteral("FreeSans"));
    QTest::newRow("font size 1") << 30011 << -1 << QVariant(16);
    QTest::newRow("font size 2") << 30012 << -1 << QVariant(18);
    QTest::newRow("font size 3") << 30013 << -1 << QVariant(20);
    QTest::newRow("font size 4") << 30014 << -1 << QVariant(60);
    QTest::newRow("stretch") << 30020 << -1 << uc(1);
    QTest::newRow("sd card") << 30021 << -1 << QVariant(QStringLiteral("/mnt"));
    QTest::newRow("pid path") << 30022 << -1 << QVariant(QStringLiteral("/mnt"));
    QTest::newRow("hardware missing") << 30024 << -1 << QVariant(QStringLiteral("not available"));
    QTest::newRow("picture path") << 30030 << -1 << QVariant(QStringLiteral("/mnt"));
    QTest::newRow("single pic path") << 30031 << -1 << QVariant(QStringLiteral("/cfg/singlepic"));
    QTest::newRow("single pic name") << 30032 << -1 << QVariant(QStringLiteral("picture"));
    QTest::newRow("slide time") << 30033 << -1 << QVariant(5000);
    QTest::newRow("standby delay") << 30034 << -1 << QVariant(600000);
    QTest::newRow("saver mode") << 30035 << -1 << QVariant(2);
    QTest::newRow("analog seconds") << 30036 << -1 << QVariant(true);
    QTest::newRow("digital seconds") << 30037 << -1 << QVariant(false);
    QTest::newRow("dithering") << 30038 << -1 << QVariant(true);
    QTest::newRow("clip 565") << 30039 << -1 << QVariant(false);
    QTest::newRow("saver delay") << 30040 << -1 << QVariant(60000);
    QTest::newRow("auth timeout") << 30041 << -1 << QVariant(10000u);
    QTest::newRow("menu long press") << 30042 << -1 << us(3000);
    QTest::newRow("knob long press") << 30044 << -1 << QVariant(3000);
    QTest::newRow("msg min display") << 30045 << -1 << us(3000);
    QTest::newRow("cleaning time") << 30046 << -1 << QVariant(10000u);
    QTest::newRow("sound on") << 30048 << -1 << QVariant(true);
    // Follows from the saver mode, which is 2 here. setKey_data() shows the other case: writing
    // mode 0 turns this answer to false.
    QTest::newRow("saver active") << 30049 << -1 << QVariant(true);
    QTest::newRow("language") << 30070 << -1 << QVariant(QStringLiteral("de"));
    QTest::newRow("sys language") << 30071 << -1 << QVariant(QStringLiteral("de"));
    // The expectation is made with the same path helper, so the row does not depend on the
    // directory the test is started from.
    QTest::newRow("translation path") << 30073 << -1 << QVariant(strGetAbsolutePath(QStringLiteral("./translation")));
    QTest::newRow("time idx") << 30103 << -1 << QVariant(0u);
    QTest::newRow("date idx") << 30104 << -1 << QVariant(0u);
    QTest::newRow("time list") << 30105 << -1
                               << QVariant(QStringList{QStringLiteral("ddd hh:mm"), QStringLiteral("ddd hh:mm ap")});
    QTest::newRow("date list") << 30106 << -1
                               << QVariant(QStringList{QStringLiteral("dd.MM.yy"), QStringLiteral("MM-dd-yy")});
    // Index 0 of both lists gives the formats from here on: "ddd hh:mm" and "dd.MM.yy" join to
    // "dd.MM.yy, ddd hh:mm", and the variants without weekday drop the "ddd " part.
    QTest::newRow("time format") << 30120 << -1 << QVariant(QStringLiteral("ddd hh:mm"));
    QTest::newRow("date format") << 30121 << -1 << QVariant(QStringLiteral("dd.MM.yy"));
    QTest::newRow("msg format") << 30122 << -1 << QVariant(QStringLiteral("dd.MM.yy, ddd hh:mm"));
    QTest::newRow("no weekday") << 30123 << -1 << QVariant(QStringLiteral("hh:mm"));
    QTest::newRow("msg no weekday") << 30125 << -1 << QVariant(QStringLiteral("dd.MM.yy, hh:mm"));
    QTest::newRow("date in line") << 30140 << -1 << QVariant(true);
    QTest::newRow("time in line") << 30141 << -1 << QVariant(true);
    // The f suffixes are needed. As doubles these values would fail the type check, and 13.41667
    // as a double does not equal its float neighbour.
    QTest::newRow("time zone") << 30160 << -1 << QVariant(1.0f);
    QTest::newRow("longitude") << 30161 << -1 << QVariant(13.41667f);
    QTest::newRow("latitude") << 30162 << -1 << QVariant(52.51667f);
    QTest::newRow("summer time") << 30163 << -1 << QVariant(false);
    QTest::newRow("date time mode") << 30164 << -1 << uc(2);
    QTest::newRow("twelve hour") << 30165 << -1 << QVariant(false);
    QTest::newRow("interval") << 30166 << -1 << uc(40);
    QTest::newRow("blink") << 30167 << -1 << uc(5);
    QTest::newRow("one dpt") << 30168 << -1 << QVariant(false);
    QTest::newRow("no send") << 30169 << -1 << QVariant(true);
    // QLocale counts days from 1 for Monday to 7 for Sunday, so the long names sit at key 30199 +
    // day and the short ones at 30209 + day: Sunday is 30206 and 30216.
    QTest::newRow("monday") << 30200 << -1 << QVariant(QLocale(QStringLiteral("de")).dayName(1));
    QTest::newRow("sunday") << 30206 << -1 << QVariant(QLocale(QStringLiteral("de")).dayName(7));
    QTest::newRow("monday short") << 30210 << -1
                                  << QVariant(QLocale(QStringLiteral("de")).dayName(1, QLocale::ShortFormat));
    QTest::newRow("sunday short") << 30216 << -1
                                  << QVariant(QLocale(QStringLiteral("de")).dayName(7, QLocale::ShortFormat));
    QTest::newRow("day") << 30300 << -1 << QVariant(100u);
    QTest::newRow("night") << 30301 << -1 << QVariant(50u);
    QTest::newRow("min") << 30302 << -1 << QVariant(10u);
    QTest::newRow("day mode") << 30303 << -1 << QVariant(true);
    QTest::newRow("power save") << 30304 << -1 << QVariant(false);
    QTest::newRow("backlight on") << 30305 << -1 << QVariant(false);
    QTest::newRow("on delay") << 30306 << -1 << QVariant(123);
    QTest::newRow("primary") << 32000 << -1 << us(5);
    QTest::newRow("primary dummy") << 32001 << -1 << us(65535);
    QTest::newRow("main menu") << 32002 << -1 << us(7);
    QTest::newRow("system menu") << 32003 << -1 << us(30);
    QTest::newRow("first local") << 32004 << -1 << us(60000);
    QTest::newRow("sequences") << 32005 << -1 << us(65534);
    QTest::newRow("device settings") << 32006 << -1 << us(65533);
}

void SystemKeysTest::readKey()
{
    QFETCH(int, key);
    QFETCH(int, sel);
    QFETCH(QVariant, expected);
    // Taken before the read, so that log entries from building the model are not counted.
    const qint64 mark = LogCapture::mark();
    const QVariant v = read(key, sel);
    // Compared first because QVariant treats equal numbers of different types as equal: a ushort
    // 3000 would pass as an int 3000 without this line.
    QCOMPARE(v.metaType(), expected.metaType());
    QCOMPARE(v, expected);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDevError, enLogModeError, QStringLiteral("DEV_ERROR")), 0);
}

// Keys 30043, 30047, 31000 and 31001 can be written, as other tests here do, yet have no answer
// when read. The others lie in gaps: 99 and 30000 sit just below the answered keys 100 and 30001.
void SystemKeysTest::unansweredKeyIsLogged_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("knob long press active") << 30043;
    QTest::newRow("pin") << 30047;
    QTest::newRow("retrigger") << 31000;
    QTest::newRow("end") << 31001;
    QTest::newRow("gap") << 30099;
    QTest::newRow("first") << 30000;
    QTest::newRow("below") << 99;
}

void SystemKeysTest::unansweredKeyIsLogged()
{
    QFETCH(int, key);
    const qint64 mark = LogCapture::mark();
    // Preset with a text so that an untouched variant can be told from one that was cleared. That
    // is why doValue() is called directly here and not through read(), which starts from an
    // invalid variant.
    QVariant v(QStringLiteral("unchanged"));
    system()->doValue(key, v, cNoSelector);
    QCOMPARE(v, QVariant(QStringLiteral("unchanged")));
    // Exactly one entry with the full text and key number is required, so both a missing and a
    // doubled message fail.
    QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError,
                               QStringLiteral("DEV_ERROR: wrong sys key %1").arg(key)),
             1);
}

// The column taken is the expected return value of setVal(). readKey may differ from key, to show
// a side effect on another key or to look at a key that cannot be read itself.
void SystemKeysTest::setKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("sel");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("readKey");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("layout 1") << 30001 << -1 << QVariant(1) << true << 30001 << uc(1);
    // A layout number that is not known falls back to layout 0 and still counts as taken.
    QTest::newRow("layout 7 is black") << 30001 << -1 << QVariant(7) << true << 30001 << uc(0);
    // Only the low byte is used: 258 is 256 + 2, so layout 2 results.
    QTest::newRow("layout low byte") << 30001 << -1 << QVariant(258) << true << 30001 << uc(2);
    QTest::newRow("colours follow layout")
        << 30001 << -1 << QVariant(2) << true << 30002 << QVariant(QStringLiteral("#d7ccbe"));
    QTest::newRow("colour read-only") << 30002 << 2 << QVariant(QStringLiteral("#123456")) << false << 30002
                                      << QVariant(QStringLiteral("#000000"));
    QTest::newRow("picture path") << 30030 << -1 << QVariant(QStringLiteral("/data/pics")) << true << 30030
                                  << QVariant(QStringLiteral("/data/pics"));
    QTest::newRow("slide time no floor") << 30033 << -1 << QVariant(1000) << true << 30033 << QVariant(1000);
    // Delays below 5000 are raised to 5000, while 7000 in the next row passes unchanged. The slide
    // time above has no such floor and keeps 1000.
    QTest::newRow("standby floor") << 30034 << -1 << QVariant(1000) << true << 30034 << QVariant(5000);
    QTest::newRow("standby") << 30034 << -1 << QVariant(7000) << true << 30034 << QVariant(7000);
    QTest::newRow("saver mode") << 30035 << -1 << QVariant(3) << true << 30035 << QVariant(3);
    QTest::newRow("saver none inactive") << 30035 << -1 << QVariant(0) << true << 30049 << QVariant(false);
    QTest::newRow("analog seconds") << 30036 << -1 << QVariant(false) << true << 30036 << QVariant(false);
    QTest::newRow("saver delay floor") << 30040 << -1 << QVariant(1000) << true << 30040 << QVariant(5000);
    // Switching the long press off shows up as the largest int for the duration, a time no press
    // reaches. It is checked through 30044 because 30043 has no read answer.
    QTest::newRow("long press inactive") << 30043 << -1 << QVariant(false) << true << 30044 << QVariant(2147483647);
    QTest::newRow("long press duration") << 30044 << -1 << QVariant(500) << true << 30044 << QVariant(500);
    // The value is written as int but must come back as unsigned, hence 777u.
    QTest::newRow("cleaning time") << 30046 << -1 << QVariant(777) << true << 30046 << QVariant(777u);
    QTest::newRow("sound off") << 30048 << -1 << QVariant(false) << true << 30048 << QVariant(false);
    QTest::newRow("language") << 30070 << 0 << QVariant(QStringLiteral("en")) << true << 30070
                              << QVariant(QStringLiteral("en"));
    // With selector 0 key 30071 leaves the current language at "de"; the next row uses selector 1
    // and the current language, read through 30070, changes too.
    QTest::newRow("sys language keeps current")
        << 30071 << 0 << QVariant(QStringLiteral("fr")) << true << 30070 << QVariant(QStringLiteral("de"));
    QTest::newRow("sys language installs")
        << 30071 << 1 << QVariant(QStringLiteral("fr")) << true << 30070 << QVariant(QStringLiteral("fr"));
    QTest::newRow("language list read-only")
        << 30072 << -1 << QVariant(QStringList()) << false << 30072 << QVariant(S::staticConfigDefault().strListLang);
    QTest::newRow("time idx 1") << 30103 << -1 << QVariant(1) << true << 30120
                                << QVariant(QStringLiteral("ddd hh:mm ap"));
    // The format list has two entries, so index 5 is out of range and becomes 0. The write still
    // returns true.
    QTest::newRow("time idx beyond") << 30103 << -1 << QVariant(5) << true << 30103 << QVariant(0u);
    QTest::newRow("twelve hour") << 30103 << -1 << QVariant(1) << true << 30165 << QVariant(true);
    QTest::newRow("date idx 1") << 30104 << -1 << QVariant(1) << true << 30121 << QVariant(QStringLiteral("MM-dd-yy"));
    QTest::newRow("date idx beyond") << 30104 << -1 << QVariant(5) << true << 30121
                                     << QVariant(QStringLiteral("dd.MM.yy"));
    // A format set directly also feeds the derived ones: "ddd hh:mm ap" without its weekday reads
    // "hh:mm ap" at 30123.
    QTest::newRow("time format") << 30120 << -1 << QVariant(QStringLiteral("ddd hh:mm ap")) << true << 30123
                                 << QVariant(QStringLiteral("hh:mm ap"));
    // Writing a format leaves the list index alone, so the index need not match the format in use.
    QTest::newRow("time format keeps idx")
        << 30120 << -1 << QVariant(QStringLiteral("hh")) << true << 30103 << QVariant(0u);
    QTest::newRow("date format") << 30121 << -1 << QVariant(QStringLiteral("yy")) << true << 30121
                                 << QVariant(QStringLiteral("yy"));
    QTest::newRow("summer time") << 30163 << -1 << QVariant(true) << true << 30163 << QVariant(true);
    QTest::newRow("mode read-only") << 30164 << -1 << QVariant(0) << false << 30164 << uc(2);
    // Stored as one byte: 300 - 256 = 44, read back as unsigned.
    QTest::newRow("day low byte") << 30300 << -1 << QVariant(300) << true << 30300 << QVariant(44u);
    QTest::newRow("night") << 30301 << -1 << QVariant(40) << true << 30301 << QVariant(40u);
    QTest::newRow("min") << 30302 << -1 << QVariant(20) << true << 30302 << QVariant(20u);
    QTest::newRow("day mode") << 30303 << -1 << QVariant(false) << true << 30303 << QVariant(false);
    QTest::newRow("power save") << 30304 << -1 << QVariant(true) << true << 30304 << QVariant(true);
    QTest::newRow("backlight on") << 30305 << -1 << QVariant(true) << true << 30305 << QVariant(true);
    QTest::newRow("on delay read-only") << 30306 << -1 << QVariant(5) << false << 30306 << QVariant(123);
    QTest::newRow("stretch read-only") << 30020 << -1 << QVariant(3) << false << 30020 << uc(1);
    QTest::newRow("gui id read-only") << 32000 << -1 << QVariant(9) << false << 32000 << us(5);
    // An unknown key is refused on writing without a log entry, whereas reading the same key logs
    // an error.
    QTest::newRow("unknown") << 30099 << -1 << QVariant(1) << false << 30001 << uc(0);
}

void SystemKeysTest::setKey()
{
    QFETCH(int, key);
    QFETCH(int, sel);
    QFETCH(QVariant, value);
    QFETCH(bool, taken);
    QFETCH(int, readKey);
    QFETCH(QVariant, expected);
    const qint64 mark = LogCapture::mark();
    QCOMPARE(system()->setVal(key, value, sel, true), taken);
    // The colour key answers nothing without a selector. Selector 2 is the background colour,
    // which both rows that read 30002 expect.
    const QVariant v = read(readKey, readKey == 30002 ? 2 : cNoSelector);
    QCOMPARE(v.metaType(), expected.metaType());
    QCOMPARE(v, expected);
    // A refused write must stay silent in the log, and so must the read that follows it.
    if (!taken)
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDevError, enLogModeError, QStringLiteral("DEV_ERROR")),
                 0);
}

// The column field is the entry name below SystemSettings in the file. The stored value is the one
// after the model's correction, not the one passed in: 1000 for the standby delay is saved as
// 5000, and time index 9 as 0.
void SystemKeysTest::persistentKeysWriteTheBlock_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("stored");

    QTest::newRow("picture path") << 30030 << QVariant(QStringLiteral("pics")) << "strPicturePath"
                                  << QVariant(QStringLiteral("pics"));
    QTest::newRow("slide time") << 30033 << QVariant(9000) << "i32ScreenSaverSlideTime" << QVariant(9000);
    QTest::newRow("standby") << 30034 << QVariant(1000) << "i32StandbyDelay" << QVariant(5000);
    QTest::newRow("mode") << 30035 << QVariant(4) << "enScreenSaverMode" << QVariant(4);
    QTest::newRow("analog seconds") << 30036 << QVariant(false) << "boAnalogClockWithSeconds" << QVariant(false);
    QTest::newRow("saver delay") << 30040 << QVariant(8000) << "i32ScreenSaverDelay" << QVariant(8000);
    QTest::newRow("sound") << 30048 << QVariant(false) << "boSoundOn" << QVariant(false);
    QTest::newRow("time idx beyond") << 30103 << QVariant(9) << "u8TimeFormatIdx" << QVariant(0);
    QTest::newRow("date idx") << 30104 << QVariant(1) << "u8DateFormatIdx" << QVariant(1);
    QTest::newRow("summer time") << 30163 << QVariant(true) << "boSummerTime" << QVariant(true);
    QTest::newRow("day") << 30300 << QVariant(70) << "u8BacklightValueDay" << QVariant(70);
    QTest::newRow("night") << 30301 << QVariant(40) << "u8BacklightValueNight" << QVariant(40);
}

void SystemKeysTest::persistentKeysWriteTheBlock()
{
    QFETCH(int, key);
    QFETCH(QVariant, value);
    QFETCH(QString, field);
    QFETCH(QVariant, stored);
    QVERIFY(system()->setVal(key, value, cNoSelector, true));
    // What is on disk, not what the settings object holds.
    QSettings file(strGetPersistentPath(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("SystemSettings/VERSION")).toInt(), 1);
    // Compared as text because an INI file hands values back as strings; a false is stored as
    // "false", which is also what the expected variant converts to.
    QCOMPARE(file.value(QStringLiteral("SystemSettings/") + field).toString(), stored.toString());
}

void SystemKeysTest::timeKeys()
{
    // 2024-03-05 was a Tuesday.
    const QDateTime target(QDate(2024, 3, 5), QTime(14, 20, 0), Qt::UTC);
    LuClock::setCurrentDateTime(target);
    // Captured before the offset is cleared, so the comparison below works on fixed values. The
    // minute of tolerance covers the time that passes between setting and reading.
    const QDateTime now = read(30102).toDateTime();
    LuClock::setOffsetMSecs(0);
    QVERIFY(qAbs(now.msecsTo(target)) < 60000);

    // Set anew so that the reads below begin at 14:20:00 and have nearly a minute before the
    // displayed minute changes.
    LuClock::setCurrentDateTime(target);
    QCOMPARE(read(30101).toDate(), QDate(2024, 3, 5));
    QCOMPARE(read(30100).toTime().hour(), 14);
    QCOMPARE(read(30143).toString(), QStringLiteral("05.03.24"));
    // The weekday is the German short name, as the model starts with language "de".
    QCOMPARE(read(30142).toString(), QStringLiteral("Di. 14:20"));
    QCOMPARE(read(30146).toString(), QStringLiteral("14:20"));
    // Only the start is compared, since the seconds depend on how long the reads before took.
    QVERIFY(read(30145).toString().startsWith(QStringLiteral("14:20:")));
    QCOMPARE(read(30144).toString(), QStringLiteral("05.03.24, Di. 14:20"));
    // Index 1 selects "ddd hh:mm ap", which turns 14:20 into 02:20 pm.
    QVERIFY(system()->setVal(30103, 1, cNoSelector, true));
    QCOMPARE(read(30142).toString(), QStringLiteral("Di. 02:20 pm"));
    // The clock is not part of the fixture and cleanup() does not touch it, so the offset is set
    // back to zero for the tests that follow.
    LuClock::setOffsetMSecs(0);
}

// The column flag is the value expected in QLuPainter. With the setting on, layouts 0 and 1 give 1
// and layout 2 gives 0. Layout 7 gives 1 because the flag follows the layout really used, 0. With
// the setting off, layout 1 gives 0.
void SystemKeysTest::layoutSetsPixHandlerAndFontRenderer_data()
{
    QTest::addColumn<bool>("kro");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("used");
    QTest::addColumn<int>("flag");
    QTest::newRow("kro black") << true << 0 << 0 << 1;
    QTest::newRow("kro blue") << true << 1 << 1 << 1;
    QTest::newRow("kro light") << true << 2 << 2 << 0;
    QTest::newRow("kro 7") << true << 7 << 0 << 1;
    QTest::newRow("no kro") << false << 1 << 1 << 0;
}

void SystemKeysTest::layoutSetsPixHandlerAndFontRenderer()
{
    QFETCH(bool, kro);
    QFETCH(int, layout);
    QFETCH(int, used);
    QFETCH(int, flag);
    start({{QStringLiteral("SystemModel/boUseKroRendering"), kro}});
    // -1 is neither of the expected values, so a match below proves that the layout write set the
    // flag. It is assigned after start() so that building the model cannot overwrite it.
    QLuPainter::s_iKroFontRenderer = -1;
    QVERIFY(system()->setVal(30001, layout, cNoSelector, true));
    QCOMPARE(int(pGetPixHandler()->enGetDefaultLayout()), used);
    QCOMPARE(QLuPainter::s_iKroFontRenderer, flag);
}

// For both language keys selector 0 calls no installer and a non-zero selector, 1 or 2 here, does.
// The recorded list shows the order and that nothing is installed in between.
void SystemKeysTest::languageIsInstalledBySelector()
{
    QVERIFY(system()->setVal(30070, QStringLiteral("en"), 0, true));
    QVERIFY(s_installed.isEmpty());
    QVERIFY(system()->setVal(30070, QStringLiteral("it"), 1, true));
    QCOMPARE(s_installed, QStringList{QStringLiteral("it")});
    QVERIFY(system()->setVal(30071, QStringLiteral("nl"), 0, true));
    QCOMPARE(s_installed.size(), 1);
    QVERIFY(system()->setVal(30071, QStringLiteral("nl"), 2, true));
    QCOMPARE(s_installed, (QStringList{QStringLiteral("it"), QStringLiteral("nl")}));
}

// Writing the day mode signals every time, even when the value stays true. The backlight signals
// only on a change: from false, the writes true, true, false give two signals, carrying true and
// then false.
void SystemKeysTest::dayModeAndBacklightOnSignals()
{
    QSignalSpy dayNight(system(), &QLuSystemModel::sigOnChangeDptDayNight);
    QSignalSpy backlight(system(), &QLuSystemModel::sigOnChangeDptBacklight);
    system()->setVal(30303, true, cNoSelector, true);
    system()->setVal(30303, true, cNoSelector, true);
    system()->setVal(30305, true, cNoSelector, true);
    system()->setVal(30305, true, cNoSelector, true);
    system()->setVal(30305, false, cNoSelector, true);
    QCOMPARE(dayNight.count(), 2);
    QCOMPARE(backlight.count(), 2);
    QCOMPARE(backlight.at(0).at(0).toBool(), true);
    QCOMPARE(backlight.at(1).at(0).toBool(), false);
}

// With a timeout of 0 the authorisation never starts the timer: it stands after the PIN and after
// key 31000, and key 31001 ends it at once. Compare pinWithTimeout(), where 31001 does not end it.
void SystemKeysTest::pinWithoutTimeout()
{
    start({{QStringLiteral("SystemModel/Authorisation/u32AuthorisationTimeout"), 0}});
    // Looked up after start(), since the handler and its model have just been replaced.
    QLuTimer* pTimer = QLuTimerHandler::pGetTimerHandler()->pFindTimer(QStringLiteral("AuthorisationTimeout"));
    QVERIFY(pTimer);
    QVERIFY(!system()->boCheckPinCode(1234, 1));
    QVERIFY(!system()->boCheckAuthorisation(1));
    QVERIFY(system()->boCheckPinCode(8061, 1));
    QVERIFY(!pTimer->isActive());
    QVERIFY(system()->boCheckAuthorisation(1));
    QVERIFY(system()->setVal(31000, QVariant(), cNoSelector, true));
    QVERIFY(!pTimer->isActive());
    QVERIFY(system()->setVal(31001, QVariant(), cNoSelector, true));
    QVERIFY(!system()->boCheckAuthorisation(1));

    // The configured PIN replaces the default one.
    QVERIFY(system()->setVal(30047, 4321, cNoSelector, true));
    QVERIFY(!system()->boCheckPinCode(8061, 1));
    QVERIFY(system()->boCheckPinCode(4321, 1));
}

// Runs on the settings from init(), where the timeout reads 10000. Here key 31001 leaves the
// authorisation standing, and it is the timer running out that ends it.
void SystemKeysTest::pinWithTimeout()
{
    QLuTimer* pTimer = QLuTimerHandler::pGetTimerHandler()->pFindTimer(QStringLiteral("AuthorisationTimeout"));
    QVERIFY(pTimer);
    QVERIFY(system()->boCheckPinCode(8061, 1));
    QVERIFY(pTimer->isActive());
    QVERIFY(system()->setVal(31001, QVariant(), cNoSelector, true));
    QVERIFY(system()->boCheckAuthorisation(1));
    // Stopped by hand so that the active timer after the next write can only come from key 31000.
    pTimer->stop();
    QVERIFY(system()->setVal(31000, QVariant(), cNoSelector, true));
    QVERIFY(pTimer->isActive());
    // Fires the timeout by name instead of waiting for it. The timer belongs to this thread, so
    // the call has finished before the checks below.
    QMetaObject::invokeMethod(pTimer, "emitTimeout");
    QVERIFY(!pTimer->isActive());
    QVERIFY(!system()->boCheckAuthorisation(1));
}

// Setting 0 switches the seconds off whatever the analog clock does, 1 copies the analog clock,
// and the higher values 2 and 9 switch them on.
void SystemKeysTest::digitalClockSeconds_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<bool>("analog");
    QTest::addColumn<bool>("expected");
    QTest::newRow("never") << 0 << true << false;
    QTest::newRow("like analog on") << 1 << true << true;
    QTest::newRow("like analog off") << 1 << false << false;
    QTest::newRow("always") << 2 << false << true;
    QTest::newRow("above") << 9 << false << true;
}

void SystemKeysTest::digitalClockSeconds()
{
    QFETCH(int, setting);
    QFETCH(bool, analog);
    QFETCH(bool, expected);
    // The setting is passed through the file, so the handler is rebuilt. The analog value is
    // written afterwards, because a restart would replace the model that holds it.
    start({{QStringLiteral("SystemModel/ScreenSaver/u8DigitalClockWithSeconds"), setting}});
    system()->setVal(30036, analog, cNoSelector, true);
    QCOMPARE(read(30037).toBool(), expected);
}

void SystemKeysTest::deviceFileAnswersContent()
{
    // Read at each request, line end included.
    QCOMPARE(read(30023).toString(), QStringLiteral("SN-4711\n"));
    // Rewritten while the handler keeps running: the next read must give the new text, so the
    // content may not be cached.
    m_pFolder->writeFile(QStringLiteral("serialnumber"), "SN-0815");
    QCOMPARE(read(30023).toString(), QStringLiteral("SN-0815"));
    // This file is written only now, after the handler was built, and key 30025 must still find
    // it.
    m_pFolder->writeFile(QStringLiteral("firmware"), "1.2.3");
    QCOMPARE(read(30025).toString(), QStringLiteral("1.2.3"));
}

// The moc include after it is needed because the Q_OBJECT class is defined in a source file;
// without it the meta-object code would be missing at link time.
QTEST_MAIN(SystemKeysTest)
#include "tst_systemmodel_keys.moc"
