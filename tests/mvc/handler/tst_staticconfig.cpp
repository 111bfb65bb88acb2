// The built-in test configurations in a model handler of the test process: every record they
// hand over reaches its creator's minimum by its own length, the couplings couple, and a
// coupling of a model that is missing is logged and skipped.
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "mvc/LuFunctionFamilies.h"
#include "mvc/dimm/LuDimmSwitchMVC.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/handler/LuStaticConfig.h"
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

namespace {
typedef void (QLuModelHandler::*Config_t)();
const Config_t cConfigs[] = {&QLuModelHandler::staticConfig0, &QLuModelHandler::staticConfig1,
                             &QLuModelHandler::staticConfig2, &QLuModelHandler::staticConfig3,
                             &QLuModelHandler::staticConfig4, &QLuModelHandler::staticConfig5};

// A record that a creator took: its AppId, its length and the creator's minimum.
struct sTaken_t
{
    int appId;
    int size;
    int minSize;
};

// The builders of configurations 2 to 5, each writing one record into the buffer.
typedef void (*Build_t)(QLuConfigBuilder& b, QByteArray& r);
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

QList<sTaken_t> takenRecords(qint64 mark)
{
    static const QRegularExpression s_record(
        QStringLiteral("^(?:new|update): Cfg=\\w+: minSize=(\\d+), Dump= ([0-9a-fA-F]{2}) ([0-9a-fA-F]{2}).* \\((\\d+) "
                       "bytes\\);"));
    QList<sTaken_t> taken;
    for (const QLuBasicLogger& record : LogCapture::since(mark)) {
        const QRegularExpressionMatch m = s_record.match(record.text());
        if (m.hasMatch())
            taken.append(
                {(m.captured(2) + m.captured(3)).toInt(nullptr, 16), m.captured(4).toInt(), m.captured(1).toInt()});
    }
    return taken;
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

private:
    QTemporaryDir m_dir;
    QLuModelHandler* m_pHandler = nullptr;
};

void TstStaticConfig::initTestCase()
{
    LogCapture::install();
    registerFunctionFamilies();
    QVERIFY(m_dir.isValid());
    useSettingsFolder(m_dir.path());
}

void TstStaticConfig::init()
{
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
    QTest::addColumn<QList<int>>("appIds");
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
    const qint64 m = LogCapture::mark();
    (m_pHandler->*cConfigs[number])();
    QCOMPARE(LogCapture::countStartingWith(m, enLogItemModel, enLogModeError, QStringLiteral("ERROR: Config-Data")), 0);
    const QList<sTaken_t> taken = takenRecords(m);
    QList<int> takenIds;
    for (const sTaken_t& record : taken) {
        takenIds << record.appId;
        const int minSize = int(m_pHandler->creators().value(u16_t(record.appId)).MinSize);
        QCOMPARE(record.minSize, minSize);
        QVERIFY2(record.size >= minSize,
                 qPrintable(QStringLiteral("AppId 0x%1: %2 bytes").arg(record.appId, 4, 16).arg(record.size)));
    }
    QCOMPARE(takenIds, appIds);
}

void TstStaticConfig::buildersEmptyTheBuffer_data()
{
    QTest::addColumn<int>("builder");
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
    QByteArray reused(400, char(0x5A));
    cBuilders[builder].build(b, reused);
    QCOMPARE(reused.toHex(' '), fresh.toHex(' '));
}

void TstStaticConfig::valueSwitchesCoupled_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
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
    QVERIFY(pFrom && pTo);
    QCOMPARE(m_pHandler->guiIdMap().value(20)->u16GetChannel(), u16_t(20));
    QCOMPARE(m_pHandler->guiIdMap().value(21)->u16GetChannel(), u16_t(1000));
    for (const bool value : {true, false}) {
        pFrom->SetDataPoint(2, value, true);
        QVariant seen;
        QCOMPARE(pTo->getDataPointValue(2, seen).toBool(), value);
    }
}

void TstStaticConfig::couplingOfMissingModelSkipped()
{
    QLuStaticConfig cfg(*m_pHandler, 7, LU_POS);
    const qint64 m = LogCapture::mark();
    cfg.couple(30, 2, 501, 2);
    QCOMPARE(LogCapture::count(m, enLogItemConfig, enLogModeError,
                               QStringLiteral("ERROR: static config 7: no model with GuiId 501; coupling of GuiIds 30 "
                                              "and 501 skipped")),
             1);
    QCOMPARE(LogCapture::countStartingWith(m, enLogItemDevError, enLogModeSysDevError, QString()), 0);
}

void TstStaticConfig::systemRecordUpdatesSystemModel()
{
    QLuSystemModel* pSystem = m_pHandler->pGetSystemModelInstance();
    m_pHandler->staticConfig5();
    QCOMPARE(m_pHandler->pGetSystemModelInstance(), pSystem);
    QVariant delay;
    QCOMPARE(m_pHandler->value(enSysKeyScreenSaverDelay, delay, cNoSelector).toInt(), 240000);
    QVERIFY(m_pHandler->channelMap().contains(4));
    QCOMPARE(m_pHandler->channelMap().value(16)->GetFunctionCode(), FunctionCode_t(0xC01E));
}

QTEST_MAIN(TstStaticConfig)
#include "tst_staticconfig.moc"
