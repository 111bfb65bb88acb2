// The built-in test configurations in a model handler of the test process: every record they
// hand over reaches its creator's minimum by its own length, the couplings couple, and a
// coupling of a model that is missing is logged and skipped.
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "mvc/LuFunctionFamilies.h"
#include "mvc/dimm/LuDimmSwitchMVC.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/staticconfig/LuStaticConfig.h"
#include "mvc/list/LuListMenuModel.h"
#include "mvc/rtr/LuUniRtrMVC.h"
#include "mvc/statusbar/LuUniRtrStatusMVC.h"
#include "mvc/system/LuSystemModel.h"
#include "mvc/wert/LuTextWertAnzeigeMVC.h"
#include "mvc/wert/LuWertSchalterMVC.h"
#include "mvc/wert/LuWertSenderMVC.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
typedef void (QLuModelHandler::*Config_t)();
// The position in the array is the number of the configuration and is used as an index by
// recordsAtTheirOwnLength(), so the order must stay.
const Config_t cConfigs[] = {&QLuModelHandler::staticConfig0, &QLuModelHandler::staticConfig1,
                             &QLuModelHandler::staticConfig2, &QLuModelHandler::staticConfig3,
                             &QLuModelHandler::staticConfig4, &QLuModelHandler::staticConfig5};

// A record that a creator took: its AppId, its length and the creator's minimum.
struct sTaken_t
{
    // All three values are parsed from one log record by takenRecords(): the first two dumped
    // bytes, the byte count after the dump and the minimum the creator reported.
    int appId;
    int size;
    int minSize;
};

// The builders of configurations 2 to 5, each writing one record into the buffer.
typedef void (*Build_t)(QLuConfigBuilder& b, QByteArray& r);
// Each entry becomes one data row of buildersEmptyTheBuffer(), named by its text. The lambdas must
// stay without captures, because only then do they convert to the plain function pointer.
const struct
{
    const char* name;
    Build_t build;
} cBuilders[] = {
    {"list",
     [](QLuConfigBuilder& b, QByteArray& r) {
         QLuListMenuModel::pBuildConfig(b, r, 0xC019, 60, 7, 1, 3012, "Licht", 0x2A52, 0, 2, 0, enColorSchemeNeutral);
     }},
    {"dimmer",
     [](QLuConfigBuilder& b, QByteArray& r) {
         // This builder takes the buffer by pointer while the others take a reference; the lambda
         // hides the difference so that one function type fits all.
         QLuAbsDimmSwitchModel::pBuildConfig(b, &r, 0xC007, 22, 60, 1, 1, enPixFocusRoofLight, enPixFocusDim,
                                             enPixStateDisplayLight, "xxx", "On", "Off", "Dimmen", 27, 96, 16);
     }},
    {"value switch",
     [](QLuConfigBuilder& b, QByteArray& r) {
         QLuWertSchalterModel::pBuildConfig(b, r, 0xC006, 20, 60, 0, enColorSchemeNeutral, 5043, 15005, "W", "A", "B",
                                            " %", "An", "Aus", 0x8D, 0x8E, 3, 0, 1);
     }},
    {"text/value display",
     [](QLuConfigBuilder& b, QByteArray& r) {
         QLuTextWertAnzeigeModel::pBuildConfig(b, r, 0xC022, 62, 60, 1, "D", "Z", QString(), "a", "b", "c", 8, 1, 1, 0);
     }},
    {"value sender",
     [](QLuConfigBuilder& b, QByteArray& r) {
         QLuWertSenderModel::pBuildConfig(b, r, 0xC009, 63, 60, 2, enColorSchemeHeating, 5035, "U", "E", "T", 5, 24, 0,
                                          1, 0, 1, 1, QString(), 0);
     }},
    {"room temperature controller",
     [](QLuConfigBuilder& b, QByteArray& r) {
         QLuUniRtrModel::pBuildConfig(b, r, 0xC036, 0xFE, 1, 21, 60, 0, "RTR_0x15");
     }},
    {"system",
     [](QLuConfigBuilder& b, QByteArray& r) {
         QLuSystemModel::pBuildConfig(b, r, 0xC00A, 27, 9, 0, 240, 10, 120, 0, 255, 150, 100, 0, 0, 0);
     }},
    {"room temperature status",
     [](QLuConfigBuilder& b, QByteArray& r) { QLuUniRtrStatusModel::pBuildConfig(b, r, 0xC01E, 0x31, 1, 1); }},
};

// Gets the records from the log, so it depends on the wording of the creators' messages. A text
// with "minSize=20, Dump= C0 19 ... (57 bytes);" yields AppId 0xC019, size 57 and minimum 20.
QList<sTaken_t> takenRecords(qint64 mark)
{
    static const QRegularExpression s_record(
        QStringLiteral("^(?:new|update): Cfg=\\w+: minSize=(\\d+), Dump= ([0-9a-fA-F]{2}) ([0-9a-fA-F]{2}).* \\((\\d+) "
                       "bytes\\);"));
    QList<sTaken_t> taken;
    for (const QLuBasicLogger& record : LogCapture::since(mark)) {
        const QRegularExpressionMatch m = s_record.match(record.text());
        // Other log records are passed over. If the wording of the message changes, the list comes
        // back empty and the comparison with the expected AppIds fails.
        if (m.hasMatch())
            taken.append(
                {(m.captured(2) + m.captured(3)).toInt(nullptr, 16), m.captured(4).toInt(), m.captured(1).toInt()});
    }
    return taken;
}

// The records that creators took, whole, in the order they were handed over.
QList<QByteArray> takenDumps(qint64 mark)
{
    // Unlike the pattern in takenRecords() this one captures the complete dump, and it matches
    // only if there is nothing but hex digits and spaces up to the byte count.
    static const QRegularExpression s_record(
        QStringLiteral("^(?:new|update): Cfg=\\w+: minSize=\\d+, Dump= ([0-9a-fA-F ]*) \\(\\d+ bytes\\);"));
    QList<QByteArray> dumps;
    for (const QLuBasicLogger& record : LogCapture::since(mark)) {
        const QRegularExpressionMatch m = s_record.match(record.text());
        // fromHex() skips the spaces between the byte pairs, so the capture can be converted as it
        // is.
        if (m.hasMatch())
            dumps.append(QByteArray::fromHex(m.captured(1).toLatin1()));
    }
    return dumps;
}

// Reads two bytes, high byte first: C0 19 gives 0xC019. Behind the end of the record it returns 0,
// which recordText() treats as the end of a text.
u16_t u16At(const QByteArray& bytes, int at)
{
    // The casts to u8_t are needed because char may be signed; a byte such as 0xC0 would otherwise
    // spread its sign bits over the high byte.
    return at + 1 < bytes.size() ? u16_t(u8_t(bytes.at(at)) << 8 | u8_t(bytes.at(at + 1))) : u16_t(0);
}

// A text of a record, unit by unit behind its byte-order mark up to the terminating zero.
QString recordText(const QByteArray& record, int textBlock, int offsetAt)
{
    // The stored offset counts from the start of the text block, not of the record. With the block
    // at 27 and an offset of 4 the byte-order mark is at 31 and the text begins at 33.
    const int at = textBlock + u16At(record, offsetAt);
    // The returned words differ from each expected text, so a wrong offset shows up as a readable
    // mismatch.
    if (u16At(record, at) != 0xFEFF)
        return QStringLiteral("no byte-order mark");
    QString text;
    // Also stops at the end of the record if no terminating zero comes. The units are copied one
    // by one without decoding, so a lone surrogate stays as it is.
    for (int i = at + 2; i + 1 < record.size() && u16At(record, i) != 0; i += 2)
        text.append(QChar(u16At(record, i)));
    return text;
}

// Builds a text from bare code units, so the expected strings depend neither on the encoding of
// the source nor on a decoder that could alter an unpaired surrogate.
QString units(std::initializer_list<char16_t> codeUnits)
{
    QString text;
    for (const char16_t unit : codeUnits)
        text.append(QChar(unit));
    return text;
}
}

class TstStaticConfig : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordsAtTheirOwnLength_data();
    void recordsAtTheirOwnLength();
    void buildersEmptyTheBuffer_data();
    void buildersEmptyTheBuffer();
    void valueSwitchesCoupled_data();
    void valueSwitchesCoupled();
    void couplingOfMissingModelSkipped();
    void systemRecordUpdatesSystemModel();
    void config0Titles_data();
    void config0Titles();
    void config0DimmerTexts_data();
    void config0DimmerTexts();

private:
    QTemporaryDir m_dir;
    // Lives for a single data row: init() creates it and cleanup() deletes it.
    QLuModelHandler* m_pHandler = nullptr;
};

void TstStaticConfig::initTestCase()
{
    LogCapture::install();
    // Done once for the process and before init() builds the first handler.
    registerFunctionFamilies();
    QVERIFY(m_dir.isValid());
    useSettingsFolder(m_dir.path());
}

void TstStaticConfig::init()
{
    // Each data row starts with a new handler, so a configuration does not meet models that an
    // earlier row created.
    m_pHandler = new QLuModelHandler(nullptr);
}

void TstStaticConfig::cleanup()
{
    delete m_pHandler;
    m_pHandler = nullptr;
}

// Each configuration's records in the order they are handed over, by AppId.
void TstStaticConfig::recordsAtTheirOwnLength_data()
{
    QTest::addColumn<int>("number");
    // Order and repetition count: an AppId stands in the list once for each record handed over.
    QTest::addColumn<QList<int>>("appIds");
    QTest::newRow("0") << 0
                       << QList<int>{0xC00E, 0xC00E, 0xC00E, 0xC019, 0xC019, 0xC019, 0xC019, 0xC019, 0xC019, 0xC019,
                                     0xC00A, 0xC007, 0xC007, 0xC007, 0xC007, 0xC007, 0xC007, 0xC007, 0xC007, 0xC007,
                                     0xC007, 0xC007, 0xC007, 0xC007, 0xC00C, 0xC00B, 0xC00D, 0xC006, 0xC006, 0xC006,
                                     0xC019, 0xC018, 0xC018, 0xC018, 0xC018, 0xC018, 0xC018, 0xC006};
    QTest::newRow("1") << 1
                       << QList<int>{0xC008, 0xC019, 0xC019, 0xC019, 0xC019, 0xC019, 0xC00A, 0xC01A, 0xC01A, 0xC01A,
                                     0xC01A, 0xC01A, 0xC004, 0xC018, 0xC018, 0xC018, 0xC018, 0xC018, 0xC018, 0xC012,
                                     0xC01D, 0xC01B, 0xC011, 0xC00B, 0xC00C, 0xC00D, 0xC007, 0xC007, 0xC007, 0xC008,
                                     0xC008, 0xC008, 0xC008, 0xC006, 0xC006, 0xC005, 0xC005, 0xC009, 0xC009, 0xC019};
    QTest::newRow("2") << 2 << QList<int>{0xC019, 0xC022, 0xC022, 0xC009};
    QTest::newRow("3") << 3 << QList<int>{0xC019, 0xC006, 0xC006};
    QTest::newRow("4") << 4 << QList<int>{0xC019, 0xC007, 0xC007, 0xC007, 0xC007};
    QTest::newRow("5") << 5
                       << QList<int>{0xC019, 0xC036, 0xC007, 0xC036, 0xC007, 0xC036, 0xC007, 0xC036, 0xC00A, 0xC01E};
}

void TstStaticConfig::recordsAtTheirOwnLength()
{
    QFETCH(int, number);
    QFETCH(QList<int>, appIds);
    // Set before the configuration runs, because the records are recovered from what it logs.
    const qint64 m = LogCapture::mark();
    (m_pHandler->*cConfigs[number])();
    QCOMPARE(LogCapture::countStartingWith(m, enLogItemModel, enLogModeError, QStringLiteral("ERROR: Config-Data")), 0);
    const QList<sTaken_t> taken = takenRecords(m);
    QList<int> takenIds;
    for (const sTaken_t& record : taken) {
        takenIds << record.appId;
        // The minimum in the log is checked against the handler's own table of creators, so the
        // size check below rests on the registered value.
        const int minSize = int(m_pHandler->creators().value(u16_t(record.appId)).MinSize);
        QCOMPARE(record.minSize, minSize);
        QVERIFY2(record.size >= minSize,
                 qPrintable(QStringLiteral("AppId 0x%1: %2 bytes").arg(record.appId, 4, 16).arg(record.size)));
    }
    // Compared after the loop, so a record that is too short is reported with its AppId first. A
    // record missing, added or moved fails here.
    QCOMPARE(takenIds, appIds);
}

void TstStaticConfig::buildersEmptyTheBuffer_data()
{
    QTest::addColumn<int>("builder");
    // The row carries just the index into cBuilders, as a plain int needs no metatype
    // registration, unlike a function pointer.
    for (int i = 0; i < int(std::size(cBuilders)); ++i)
        QTest::newRow(cBuilders[i].name) << i;
}

// A record built over a longer one is the same as one built into an empty buffer.
void TstStaticConfig::buildersEmptyTheBuffer()
{
    QFETCH(int, builder);
    QLuConfigBuilder b(0, 0, 5);
    QByteArray fresh;
    cBuilders[builder].build(b, fresh);
    // The filler makes leftovers visible: a builder that appended would keep 400 bytes of 0x5A in
    // front, and one that only overwrote would keep some behind its record.
    QByteArray reused(400, char(0x5A));
    cBuilders[builder].build(b, reused);
    // Both buffers come from the same builder object, so this also requires that a second call
    // yields the same bytes as the first.
    QCOMPARE(reused.toHex(' '), fresh.toHex(' '));
}

void TstStaticConfig::valueSwitchesCoupled_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Both directions are tested, since a coupling that worked one way only would pass a single
    // row.
    QTest::newRow("first to second") << 20 << 21;
    QTest::newRow("second to first") << 21 << 20;
}

void TstStaticConfig::valueSwitchesCoupled()
{
    QFETCH(int, from);
    QFETCH(int, to);
    m_pHandler->staticConfig3();
    QLuBasicModel* pFrom = m_pHandler->guiIdMap().value(GuiId_t(from));
    QLuBasicModel* pTo = m_pHandler->guiIdMap().value(GuiId_t(to));
    // The map yields a null pointer for an unknown GuiId, and both pointers are used below.
    QVERIFY(pFrom && pTo);
    QCOMPARE(m_pHandler->guiIdMap().value(20)->u16GetChannel(), u16_t(20));
    // The channels differ, 20 against 1000, so a shared channel cannot be what carries the value
    // across.
    QCOMPARE(m_pHandler->guiIdMap().value(21)->u16GetChannel(), u16_t(1000));
    // Setting true and then false means that a value the target happened to have at the start
    // cannot satisfy both passes.
    for (const bool value : {true, false}) {
        pFrom->SetDataPoint(2, value, true);
        QVariant seen;
        QCOMPARE(pTo->getDataPointValue(2, seen).toBool(), value);
    }
}

void TstStaticConfig::couplingOfMissingModelSkipped()
{
    // Built by hand with number 7, which the error text must repeat. No configuration has run on
    // this handler, so there is no model 501.
    QLuStaticConfig cfg(*m_pHandler, 7, LU_POS);
    const qint64 m = LogCapture::mark();
    cfg.couple(30, 2, 501, 2);
    // Exactly one message is expected, so the failed coupling must not be reported once for each
    // side.
    QCOMPARE(LogCapture::count(m, enLogItemConfig, enLogModeError,
                               QStringLiteral("ERROR: static config 7: no model with GuiId 501; coupling of GuiIds 30 "
                                              "and 501 skipped")),
             1);
    // The skipped coupling counts as a configuration error only and must not appear as a device
    // error as well.
    QCOMPARE(LogCapture::countStartingWith(m, enLogItemDevError, enLogModeSysDevError, QString()), 0);
}

void TstStaticConfig::systemRecordUpdatesSystemModel()
{
    // Remembered before the configuration runs: its system record must change this object. A
    // replacement would leave pointers held elsewhere dangling.
    QLuSystemModel* pSystem = m_pHandler->pGetSystemModelInstance();
    m_pHandler->staticConfig5();
    QCOMPARE(m_pHandler->pGetSystemModelInstance(), pSystem);
    QVariant delay;
    // Asked through the handler, which shows that the updated value also reaches those who do not
    // talk to the system model directly.
    QCOMPARE(m_pHandler->value(enSysKeyScreenSaverDelay, delay, cNoSelector).toInt(), 240000);
    QVERIFY(m_pHandler->channelMap().contains(4));
    // 0xC01E is the AppId of the last record in row "5" of recordsAtTheirOwnLength_data(), so the
    // configuration ran to its end.
    QCOMPARE(m_pHandler->channelMap().value(16)->GetFunctionCode(), FunctionCode_t(0xC01E));
}

// Titles given as code units reach the models unchanged; the lists carry their languages.
void TstStaticConfig::config0Titles_data()
{
    QTest::addColumn<int>("guiId");
    QTest::addColumn<QString>("title");
    // An empty language marks a model that is not a list; config0Titles() then reads the title by
    // key and checks no language.
    QTest::addColumn<QString>("language");
    QTest::newRow("Licht") << 60 << QStringLiteral("Licht") << QStringLiteral("de_DE");
    QTest::newRow("Arabic list") << 80 << units({0x0623, 0x0631, 0x0628}) << QStringLiteral("ar_SA");
    QTest::newRow("Greek list") << 100 << units({0x0395, 0x03BB, 0x03BB, 0x03B7, 0x03BD, 0x03B9, 0x03BA, 0x03AC})
                                << QStringLiteral("el_GR");
    QTest::newRow("Chinese list") << 120 << units({0x6C49, 0x8BED}) << QStringLiteral("zh_CN");
    QTest::newRow("Sicherheit") << 180 << QStringLiteral("Sicherheit") << QStringLiteral("de_DE");
    // The plain letters convert to code units as they are; only the umlaut is given by its number,
    // 0x00FC.
    QTest::newRow("main menu") << 7 << units({'K', 'r', 'e', 'i', 's', '-', 'M', 'e', 'n', 0x00FC})
                               << QStringLiteral("ar_SA");
    QTest::newRow("Arabic lamp") << 81 << units({0x0645, 0x0635, 0x0628, 0x0627, 0x062D}) << QString();
    QTest::newRow("Greek lamp") << 101
                                << units({0x039B, 0x03B1, 0x03BC, 0x03C0, 0x03C4, 0x03AE, 0x03C1, 0x03B1, 0x03C2})
                                << QString();
    QTest::newRow("Chinese lamp") << 121 << units({0x706F}) << QString();
}

void TstStaticConfig::config0Titles()
{
    QFETCH(int, guiId);
    QFETCH(QString, title);
    QFETCH(QString, language);
    m_pHandler->staticConfig0();
    QLuBasicModel* pModel = m_pHandler->guiIdMap().value(GuiId_t(guiId));
    QVERIFY(pModel);
    // Models other than lists are asked through the general value() interface, and the row ends
    // here because the list checks below do not apply to them.
    if (language.isEmpty()) {
        QVariant v;
        QCOMPARE(pModel->value(enKeyTitle, v, cNoSelector, true).toString(), title);
        return;
    }
    const auto* pList = qobject_cast<QLuListMenuModel*>(pModel);
    // The cast gives a null pointer if the GuiId belongs to another type, so this must stand
    // before the pointer is used.
    QVERIFY(pList);
    QCOMPARE(pList->strGetTitle(), title);
    QCOMPARE(pList->strGetLanguage(), language);
}

void TstStaticConfig::config0DimmerTexts_data()
{
    QTest::addColumn<int>("guiId");
    // The order is that of the offsets in the record: title, on, off, dimm. The position in the
    // list selects the offset that is read.
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("Deckenlampe 7") << 168
                                   << QStringList{QStringLiteral("Deckenlampe 7"), QStringLiteral("On"),
                                                  QStringLiteral("Off"), QStringLiteral("Dimmen")};
    QTest::newRow("Greek lamp") << 101
                                << QStringList{
                                       units({0x039B, 0x03B1, 0x03BC, 0x03C0, 0x03C4, 0x03AE, 0x03C1, 0x03B1, 0x03C2}),
                                       QStringLiteral("Ein"), QStringLiteral("Aus"), QStringLiteral("Dimmen")};
    // A lone low surrogate first in the off text: no decoder may repair or drop it.
    QTest::newRow("Chinese lamp") << 121
                                  << QStringList{units({0x706F}), units({0x6C8F, 0x9862}), units({0xDC8F, 0x8476}),
                                                 units({0x038C, 0x4951})};
}

// Title, on, off and dimm text of a dimmer's record as its creator took it.
void TstStaticConfig::config0DimmerTexts()
{
    QFETCH(int, guiId);
    QFETCH(QStringList, texts);
    // AppId, scheme, three icons, four text offsets, three bytes, then the device block.
    enum : int { cOffsets = 9, cGuiId = 22, cTextBlock = 27 };
    // The texts are taken from the logged bytes rather than from the models, so the check sees the
    // record before a model has decoded anything.
    const qint64 m = LogCapture::mark();
    m_pHandler->staticConfig0();
    QStringList found;
    for (const QByteArray& record : takenDumps(m)) {
        // The AppId is tested as well, because in records of another type bytes 22 and 23 need not
        // be the GuiId. For a match the loop reads the four offsets at 9, 11, 13 and 15.
        if (u16At(record, 0) == QLuAbsDimmSwitchModel::enAppIdAbs && u16At(record, cGuiId) == guiId)
            for (int i = 0; i < texts.size(); ++i)
                found << recordText(record, cTextBlock, cOffsets + 2 * i);
    }
    // Holds only if exactly one record matched: none leaves the list empty, and a second one with
    // the same GuiId would add four more texts.
    QCOMPARE(found, texts);
}

QTEST_MAIN(TstStaticConfig)
#include "tst_staticconfig.moc"
