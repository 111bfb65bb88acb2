#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

#include "app/AppFixture.h"
#include "app/AppKnob.h"
#include "app/TaveroRun.h"
#include "mvc/dimm/LuDimmSwitchMVC.h"
#include "mvc/list/LuListMenuModel.h"
#include "support/BauTestPeer.h"
#include "support/BauUnitModel.h"
#include "support/PidFileWriter.h"
#include "util/LuConfigBuilder.h"

// The real program loads a PID file into the bus access unit: the file is picked on the
// commissioning screen with the knob of the bus access unit peer, and the peer plays the unit
// being loaded. After the unit's restart its start-up configures the panel again. A file that is
// refused before anything is written, by the program or by the unit's answers, leaves the
// functions the unit configured as they were; a unit that falls silent ends the download with
// the driver's code. The log, at its most verbose level, never shows the authorisation key.
class TestAppDownload : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pickedFileLoadsTheUnit();
    void refusedFileKeepsTheFunctions_data();
    void refusedFileKeepsTheFunctions();
    void unitSilentInTheMemoryWritesShowsTheDriversCode();
    void keyWrittenInHexIsSent();

private:
    // Starts the program with the unit played by m_unit and the knob at home.
    bool boStart();
    // From home through the system menu into the commissioning browser, and the release on
    // its only entry, the PID file; the log's size before the release.
    int pickTheFile();

    QScopedPointer<BauUnitModel> m_unit;
};

namespace {
const quint8 cSystemChannel = 7;
const quint8 cListChannel = 20;
const quint8 cSwitchChannel = 21;
const GuiId_t cMainMenuGuiId = 7;
const GuiId_t cListGuiId = 100;
const GuiId_t cSwitchGuiId = 200;
const QString cSwitchFocus = QStringLiteral("SetFocus of: QLuAbsDimmSwitchModel 'Decke', Id: 200");
const quint32 cKey = 0x12345678;
const QByteArray cOrderInfo("KRO1-PANEL");
const QString cCommissioning = QStringLiteral("SetFocus of: QLuInbetriebnahmeModel 'Inbetriebnahme'");
const QString cListPaint = QStringLiteral("View=GenericListView");
const QString cResult = QStringLiteral("customLuEvent PID_DL_SUCCESS: ");
const QString cRun = QStringLiteral("customLuEvent SERVICE_RUN");
const QString cLoadingRemoved = QStringLiteral("removeMessage 'enMsgTypeLoadingConfig'");
const QString cDownloadMessage = QStringLiteral("addMessage 'enMsgTypePidDownload'");

// The memory resource type that holds each load object's image.
const QMap<quint8, quint32> cObjectResource = {{1, 4}, {2, 5}, {3, 6}, {4, 2}, {5, 3}};

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// An image whose octets tell its resource type and position apart.
QByteArray image(quint32 type, int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char(type * 41 + quint32(i) * 7 + quint32(i >> 8)));
    return bytes;
}

// A PID file made for the unit the test plays: its PID_VERSION, maker, order info, association
// table format and mask version.
PidFileWriter pidFile(quint16 manufacturer)
{
    PidFileWriter w;
    w.individualAddress = 0x1105;
    w.minMaskVersion = 0x0700;
    w.maxMaskVersion = 0x07FF;
    w.addProperty(0, 25, hex("0881"));
    w.addProperty(0, 12, QByteArray().append(char(manufacturer >> 8)).append(char(manufacturer & 0xFF)));
    w.addProperty(0, 15, cOrderInfo);
    w.addProperty(0, 51, hex("55"));
    w.addProperty(4, 13, hex("0002 0131 07"));
    w.addProperty(5, 13, hex("0002 0132 03"));
    w.addProperty(4, 16, hex("0A"));
    w.addProperty(5, 16, hex("14"));
    const QMap<quint32, int> sizes = {{2, 300}, {3, 120}, {4, 60}, {5, 40}, {6, 25}};
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
        w.addMemoryResource(it.key(), image(it.key(), it.value()));
    return w;
}

// The functions the unit configures: a list behind the system menu in the main menu, with a
// switch. Neither is the start function, so that home stays on the system menu.
QList<QPair<quint8, QByteArray>> startupRecords()
{
    QLuConfigBuilder listBuilder(0, 0, 5);
    QByteArray list;
    QLuListMenuModel::pBuildConfig(listBuilder, list, 0xC019, cListGuiId, cMainMenuGuiId, 1, 0, QStringLiteral("Wohnen"),
                                   0x2A52, 0, QLuListMenuModel::enListTypeZoomed, 1, enColorSchemeLight);
    QLuConfigBuilder switchBuilder(0, 0, 5);
    QByteArray light;
    QLuAbsDimmSwitchModel::pBuildConfig(switchBuilder, &light, 0xC007, cSwitchGuiId, cListGuiId, 0, 1, enPixNone,
                                        enPixNone, enPixNone, QStringLiteral("Decke"), QStringLiteral("On"),
                                        QStringLiteral("Off"), QStringLiteral("Dimmen"), 8, 96, 16);
    return {{cSystemChannel, BauTestPeer::systemRecord()}, {cListChannel, list}, {cSwitchChannel, light}};
}

// A data-point write of the display program on the switch's channel.
bool boSwitchWrite(const QByteArray& frame)
{
    return BauTestPeer::u8Service(frame) == 5 && BauTestPeer::u8Destination(frame) == BauTestPeer::s_ucBauAddress
        && BauTestPeer::u8At(BauTestPeer::payload(frame), 1) == cSwitchChannel;
}

QString errorMessage(const QString& code, const QString& info)
{
    return QStringLiteral("'Fehler':'Fehler beim Download; Code: 0x%1 Info: 0x%2'").arg(code, info);
}

QByteArray resourceData(const PidFileWriter& w, quint32 type)
{
    for (const PidFileWriter::MemoryResource& r : w.memoryResources) {
        if (r.type == type)
            return r.data;
    }
    return QByteArray();
}

int firstRequest(const QList<QByteArray>& requests, const BauUnitModel::Match& match)
{
    for (int i = 0; i < requests.size(); ++i) {
        if (match(requests.at(i)))
            return i;
    }
    return -1;
}

// Property and memory writes to the unit.
bool boWrite(const QByteArray& request)
{
    return BauUnitModel::matchApci(0x3D7)(request) || BauUnitModel::matchApci(0x280)(request)
        || BauUnitModel::matchApci(0x2C2)(request);
}

// The key as the dumps, a hexadecimal or a decimal number would show it; the addresses, times
// and counters of the records are runs of digits of their own, which may hold it by chance.
bool boShowsKey(const QString& log)
{
    static const QRegularExpression key(QStringLiteral("(?<![0-9a-f])(12 34 56 78|12345678|305419896)(?![0-9a-f])"),
                                        QRegularExpression::CaseInsensitiveOption);
    return log.contains(key);
}
} // namespace

// The frame dumps, the records read and the driver's every step come at the most verbose
// level: the log that must not hold the key holds them all.
void TestAppDownload::init()
{
    QVERIFY(boInitRun(6));
    QVERIFY(QDir(m_run->path("")).mkpath(QStringLiteral("pid")));
    m_run->setSetting(QStringLiteral("SystemModel/strPidPath"), m_run->path("pid"));
    m_run->setSetting(QStringLiteral("PIDDownload/u32AuthorizeKey"), cKey);
    m_unit.reset(new BauUnitModel);
    m_unit->key = cKey;
    m_unit->properties[{0, 0x0F}] = cOrderInfo;
    // Address table and association table above 0xFFFF, the first across it.
    m_unit->setBaseAddress(1, 0xFFE0);
}

void TestAppDownload::cleanup()
{
    cleanupRun(12000);
    m_unit.reset();
}

bool TestAppDownload::boStart()
{
    const int runs = int(m_run->log().count(cRun));
    if (!boStartWithPeer())
        return false;
    m_peer->setAutoConfirm(true);
    m_peer->setUnitModel(m_unit.data());
    const QList<QPair<quint8, QByteArray>> startup = startupRecords();
    m_peer->setStartupRecords(startup);
    m_peer->playStartup(startup);
    return boWaitForLog(cRun, runs + 1) && boLeaveLoadingMessage(*m_run);
}

int TestAppDownload::pickTheFile()
{
    const int focused = int(m_run->log().count(cCommissioning));
    knob({0, 1});
    if (!boWaitForLog(cCommissioning, focused + 1))
        return -1;
    const int paints = int(m_run->log().count(cListPaint));
    knob({0});
    if (!boWaitForLog(cListPaint, paints + 1))
        return -1;
    const int from = int(m_run->log().size());
    knob({0});
    return from;
}

void TestAppDownload::pickedFileLoadsTheUnit()
{
    const PidFileWriter file = pidFile(0x0002);
    QVERIFY(file.write(m_run->path("pid/panel.pid")));
    QVERIFY(boStart());
    const int runs = int(m_run->log().count(cRun));
    const int loadingRemoved = int(m_run->log().count(cLoadingRemoved));
    const int from = pickTheFile();
    QVERIFY(from >= 0);
    QVERIFY(boWaitForLog(cResult));
    QVERIFY(boWaitFor([&] { return m_unit->restarted(); }, 20000));

    // The compatibility reads, in their order, before anything is written to the unit.
    const QList<QByteArray>& requests = m_unit->requests();
    const int version = firstRequest(requests, BauUnitModel::matchProperty(0x3D5, 0, 0x19));
    const int maker = firstRequest(requests, BauUnitModel::matchProperty(0x3D5, 0, 0x0C));
    const int order = firstRequest(requests, BauUnitModel::matchProperty(0x3D5, 0, 0x0F));
    const int association = firstRequest(requests, BauUnitModel::matchProperty(0x3D8, 2, 0x17));
    const int write = firstRequest(requests, boWrite);
    QVERIFY(version >= 0);
    QVERIFY2(version < maker && maker < order && order < association && association < write,
             qPrintable(QStringLiteral("reads %1 %2 %3 %4, first write %5")
                            .arg(version)
                            .arg(maker)
                            .arg(order)
                            .arg(association)
                            .arg(write)));

    // Every image at the base address the unit gave its object, each octet written once.
    int imageOctets = 0;
    for (auto it = cObjectResource.cbegin(); it != cObjectResource.cend(); ++it) {
        const QByteArray data = resourceData(file, it.value());
        const quint32 base = m_unit->baseAddress(it.key());
        QVERIFY2(base != 0, qPrintable(QStringLiteral("object %1").arg(it.key())));
        QCOMPARE(m_unit->memory(base, int(data.size())).toHex(' '), data.toHex(' '));
        QCOMPARE(int(m_unit->loadState(it.key())), 1);
        imageOctets += int(data.size());
    }
    int writtenOctets = 0;
    for (const BauUnitModel::MemoryWrite& w : m_unit->memoryWrites())
        writtenOctets += int(w.data.size());
    QCOMPARE(writtenOctets, imageOctets);
    QVERIFY(m_unit->baseAddress(2) > 0xFFFF);

    const auto property = [this](quint8 object, quint8 id) { return m_unit->properties.value({object, id}).toHex(); };
    // The individual address 0x1105 as subnetwork and device address, the routing count 0x55.
    QCOMPARE(property(0, 0x39), QByteArray("11"));
    QCOMPARE(property(0, 0x3A), QByteArray("05"));
    QCOMPARE(property(0, 0x33), QByteArray("55"));
    QCOMPARE(property(4, 0x0D), QByteArray("0002013107"));
    QCOMPARE(property(5, 0x0D), QByteArray("0002013203"));
    QCOMPARE(property(4, 0x10), QByteArray("0a"));
    QCOMPARE(property(5, 0x10), QByteArray("14"));

    // The download message, the result 0, then the loading message of the new configuration.
    QVERIFY(boWaitForLog(cRun, runs + 1));
    const QString log = m_run->log().mid(from);
    const int shown = int(log.indexOf(cDownloadMessage));
    const int result = int(log.indexOf(cResult));
    QVERIFY(shown >= 0 && shown < result);
    QVERIFY2(log.mid(result).section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("Succ 1 (err 0, inf 0)")),
             qPrintable(log.mid(result, 300)));
    QVERIFY(log.indexOf(QStringLiteral("addMessage 'enMsgTypeLoadingConfig'"), shown) > shown);
    QVERIFY(!log.contains(QStringLiteral("enMsgTypePidDownloadError")));
    QVERIFY(!log.contains(QStringLiteral("enMsgTypePidDownloadTimeout")));

    // The restarted unit's start-up has configured the panel again. The system menu was kept
    // through it: once the loading message has gone, the knob works on it as before.
    QVERIFY(m_run->boMoveClock(3000));
    QVERIFY(boWaitForLog(cLoadingRemoved, loadingRemoved + 1));
    const int focused = int(m_run->log().count(cCommissioning));
    knob({0, 1});
    QVERIFY(boWaitForLog(cCommissioning, focused + 1));

    // The key went to the unit, which granted the level only for it, but never to the log.
    const QString whole = m_run->log();
    QVERIFY(whole.contains(QStringLiteral("03 D1 00 ** ** ** **")));
    QVERIFY(!boShowsKey(whole));
    QVERIFY(!whole.contains(QStringLiteral("DEV_ERROR")));
}

// An installer writes the key as keys are written, in hexadecimal: that key is the one the
// unit is asked to authorise, the download succeeds, and the settings file keeps the key as
// the installer wrote it.
void TestAppDownload::keyWrittenInHexIsSent()
{
    m_run->setSetting(QStringLiteral("PIDDownload/u32AuthorizeKey"), QStringLiteral("0x12345678"));
    QVERIFY(pidFile(0x0002).write(m_run->path("pid/panel.pid")));
    QVERIFY(boStart());
    const int from = pickTheFile();
    QVERIFY(from >= 0);
    QVERIFY(boWaitForLog(cResult));

    const int authorize = firstRequest(m_unit->requests(), BauUnitModel::matchApci(0x3D1));
    QVERIFY(authorize >= 0);
    // The key behind the APCI and its reserved octet.
    QCOMPARE(m_unit->requests().at(authorize).mid(12, 4).toHex(), QByteArray("12345678"));
    const QString log = m_run->log().mid(from);
    const int result = int(log.indexOf(cResult));
    QVERIFY2(log.mid(result).section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("Succ 1 (err 0, inf 0)")),
             qPrintable(log.mid(result, 300)));

    QFile ini(m_run->path("Tavero.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(ini.readAll().split('\n').contains("u32AuthorizeKey=0x12345678"));
    const QString whole = m_run->log();
    QVERIFY(!whole.contains(QStringLiteral("INI-Error")));
    QVERIFY(!boShowsKey(whole));
}

void TestAppDownload::refusedFileKeepsTheFunctions_data()
{
    QTest::addColumn<QByteArray>("file");
    // The code of the result message, and whether the unit is asked at all.
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("boUnitAsked");

    QByteArray truncated = pidFile(0x0002).bytes();
    truncated.chop(10);
    QTest::newRow("truncated") << truncated << "0001" << false;
    PidFileWriter version = pidFile(0x0002);
    version.version = 0x0020;
    QTest::newRow("wrong version") << version.bytes() << "0001" << false;
    PidFileWriter outside = pidFile(0x0002);
    outside.memoryResources[0].offsetCompiledData = 0x00100000;
    QTest::newRow("record outside the file") << outside.bytes() << "0001" << false;
    // The maker's check fails: its step 18 with the mismatch bit.
    QTest::newRow("file of another maker") << pidFile(0x0083).bytes() << "4012" << true;
}

void TestAppDownload::refusedFileKeepsTheFunctions()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, code);
    QFETCH(bool, boUnitAsked);
    QVERIFY(PidFileWriter::writeFile(m_run->path("pid/refused.pid"), file));
    QVERIFY(boStart());
    const int from = pickTheFile();
    QVERIFY(from >= 0);
    QVERIFY(boWaitForLog(cResult));
    const QString log = m_run->log().mid(from);
    const int result = int(log.indexOf(cResult));
    QVERIFY2(log.mid(result).section(QLatin1Char('\n'), 0, 0).contains(
                 QStringLiteral("Succ 1 (err %1, inf 0)").arg(code.toInt(nullptr, 16))),
             qPrintable(log.mid(result, 300)));
    // Nothing written; a unit that was asked has its transport layer switched off again and
    // does not restart.
    QVERIFY(firstRequest(m_unit->requests(), boWrite) < 0);
    QCOMPARE(!m_unit->requests().isEmpty(), boUnitAsked);
    QCOMPARE(int(m_unit->commMode()), boUnitAsked ? 0xFF : 0x00);
    QVERIFY(!m_unit->restarted());

    // Once the download message has been up for its minimum time, the error takes its place.
    QVERIFY(m_run->boMoveClock(3000));
    QVERIFY(boWaitForLog(errorMessage(code, QStringLiteral("0"))));
    QVERIFY(!m_run->log().contains(QStringLiteral("enMsgTypePidDownloadTimeout")));

    // Acknowledged after its own minimum time, the message returns to the file browser it came
    // from, and the functions the unit configured are there: from home the knob finds the
    // switch, which switches on the bus and takes the bus's values.
    QVERIFY(m_run->boMoveClock(3000));
    const QString browser = QStringLiteral("ResumeFocus of: QLuInbetriebnahmeModel 'Dateibrowser'");
    const int resumed = int(m_run->log().count(browser));
    knob({0});
    QVERIFY(boWaitForLog(browser, resumed + 1));
    knob({cKnobMoveMenu, cKnobMoveMenu, cKnobMoveMenu, 1, 0});
    QVERIFY(boWaitForLog(cSwitchFocus));
    const int frames = int(m_peer->frames().size());
    knob({0});
    QVERIFY2(!m_peer->waitForFrame(&boSwitchWrite, frames).isEmpty(), "no switch write");
    const QString received = QStringLiteral("Rx-Dpt: Model: 'QLuAbsDimmSwitchModel', Ch: 21, Idx: 2,");
    const int before = int(m_run->log().count(received));
    m_peer->sendFrame(BauTestPeer::valueFrame(cSwitchChannel, 2, QByteArray(1, char(0))));
    QVERIFY(boWaitForLog(received, before + 1));
    QVERIFY(!m_run->log().contains(QStringLiteral("Channel 21 nicht konfiguriert")));
    QVERIFY(!boShowsKey(m_run->log()));
}

void TestAppDownload::unitSilentInTheMemoryWritesShowsTheDriversCode()
{
    QVERIFY(pidFile(0x0002).write(m_run->path("pid/panel.pid")));
    // The first memory write goes unanswered, so do its repetition and the switching off of
    // the transport layer: the longest the download waits for its result.
    const BauUnitModel::Match memoryWrite = BauUnitModel::matchApci(0x280);
    m_unit->setFault(memoryWrite, BauUnitModel::enFaultSilent, 1);
    m_unit->setFault(memoryWrite, BauUnitModel::enFaultSilent, 2);
    m_unit->setFault(BauUnitModel::matchCommMode(0xFF), BauUnitModel::enFaultSilent);
    QVERIFY(boStart());
    QVERIFY(pickTheFile() >= 0);
    QByteArray silent;
    QVERIFY(boWaitFor(
        [&] {
            const int at = firstRequest(m_unit->requests(), memoryWrite);
            silent = at >= 0 ? m_unit->requests().at(at) : QByteArray();
            return !silent.isEmpty();
        },
        40000));

    // The waits run out on the program's clock; the driver's code is what the user sees.
    QVERIFY(m_run->boMoveClock(20000));
    const quint16 address = quint16(BauTestPeer::u8At(silent, 11) << 8 | BauTestPeer::u8At(silent, 12));
    QVERIFY(boWaitForLog(errorMessage(QStringLiteral("802b"), QString::number(address, 16))));
    QVERIFY(boSettled());
    QCOMPARE(int(std::count_if(m_unit->requests().cbegin(), m_unit->requests().cend(), memoryWrite)), 2);
    QVERIFY(m_run->log().contains(QStringLiteral("Succ 1 (err 32811, inf %1)").arg(address)));
    QVERIFY(!m_run->log().contains(QStringLiteral("enMsgTypePidDownloadTimeout")));
}

QTEST_GUILESS_MAIN(TestAppDownload)
#include "tst_appdownload.moc"
