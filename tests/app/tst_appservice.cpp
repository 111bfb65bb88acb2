#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include <csignal>

#include "app/AppFixture.h"
#include "app/AppKnob.h"
#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"

// The real program's service screens operated with the knob of the bus access unit peer:
// the commissioning entry picks a PID file from the PID folder and starts the download, and
// the display brightness steps the backlight, which keeps its value across a restart. The
// settings point the PID folder and the backlight files into the test folder.
class TestAppService : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void commissioningPicksPidFile();
    void brightnessStepsBacklightAndSurvivesRestart();

private:
    bool boStart(const QByteArray& systemRecord);
    // The values written to the backlight from character from on, in order.
    QList<int> backlightWrites(int from) const;
    QString storedDayBrightness() const;
    QString backlightFile() const;
    bool boWriteBacklightFile(const QByteArray& content) const;
    // The backlight file holds the last value only: overwritten before the turn, so that a turn
    // that writes the same value again shows too. The file's content after the turn.
    QString turnWritesBacklight(int move);
};

namespace {
const quint8 cSystemChannel = 7;
const QString cFileEvent = QStringLiteral("destruktor class QLuLDFileEvent ");
const QString cFileEventMade = QStringLiteral("construktor class EV_LD_PIDFILE_DOWNLOAD ");
const QString cDownloadResult = QStringLiteral("customLuEvent PID_DL_SUCCESS: ");
const QString cCommissioning = QStringLiteral("SetFocus of: QLuInbetriebnahmeModel 'Inbetriebnahme'");
const QString cBrightness = QStringLiteral("SetFocus of: QLuHelligkeitModel 'Display-Helligkeit'");
const QString cListPaint = QStringLiteral("View=GenericListView");
const QString cSliderPaint = QStringLiteral("View=DimmSliderDlg");
const QString cBrightnessSet = QStringLiteral("SET backlight val ");
const QByteArray cUnwritten("unwritten");

// The choice of the controller, the download records of the model handler and the driver and
// the ends of the file events in the order of the log; each event named by the order of its
// construction, the result by its status.
QStringList fileEventTrace(const QString& log)
{
    static const QRegularExpression record(QStringLiteral(
        "PID file chosen for the download: '[^']*'|customLuEvent DOWNLOAD: \\S+|Download wird gestartet: '[^']*'|"
        "Fehler beim Initialisieren des PIDFileParser\\.|"
        "(?<result>customLuEvent PID_DL_SUCCESS: )[^\n]*(?<status>Succ \\d+ \\(err \\d+, inf \\d+\\))|"
        "(?<event>construktor class EV_LD_PIDFILE_DOWNLOAD |destruktor class QLuLDFileEvent )this "
        "(?<address>0x[0-9a-fA-F]+)"));
    QStringList trace;
    QStringList addresses;
    for (auto it = record.globalMatch(log); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(QStringLiteral("result")).isEmpty()) {
            trace << m.captured(QStringLiteral("result")) + m.captured(QStringLiteral("status"));
            continue;
        }
        if (m.captured(QStringLiteral("event")).isEmpty()) {
            trace << m.captured(0);
            continue;
        }
        const QString address = m.captured(QStringLiteral("address"));
        if (!addresses.contains(address))
            addresses << address;
        trace << m.captured(QStringLiteral("event")) + QChar(char16_t(u'A' + addresses.indexOf(address)));
    }
    return trace;
}

// The system record with the minimum brightness 20 % and the day brightness 40 % (in 255ths).
QByteArray brightnessSystemRecord()
{
    QByteArray record = BauTestPeer::systemRecord(102, 153);
    // AppId, three configuration bytes, three delays, the contrast, day, night: the minimum.
    record[14] = char(51);
    return record;
}
}

void TestAppService::init()
{
    // The file events' ends and the download's path are logged at the verbose level.
    QVERIFY(boInitRun());
    QVERIFY(QDir(m_run->path("")).mkpath(QStringLiteral("pid/older")));
    for (const char* name : {"pid/alpha.pid", "pid/beta.pid", "pid/readme.txt"}) {
        QFile f(m_run->path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    for (const char* name : {"brightness", "max_brightness"}) {
        QFile f(m_run->path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("100");
    }
    m_run->setSetting(QStringLiteral("LogHandler/u32MaxLogFileSize"), 64 * 1024 * 1024);
    m_run->setSetting(QStringLiteral("SystemModel/strPidPath"), m_run->path("pid"));
    // Written and read back in the same file.
    m_run->setSetting(QStringLiteral("SystemModel/Backlight/strBacklightWriteFile"), m_run->path("brightness"));
    m_run->setSetting(QStringLiteral("SystemModel/Backlight/strBacklightReadFile"), m_run->path("brightness"));
    m_run->setSetting(QStringLiteral("SystemModel/Backlight/strMaxBrightnessFile"), m_run->path("max_brightness"));
}

void TestAppService::cleanup()
{
    cleanupRun(12000);
}

bool TestAppService::boStart(const QByteArray& systemRecord)
{
    const int runs = int(m_run->log().count(QStringLiteral("customLuEvent SERVICE_RUN")));
    if (!boStartWithPeer())
        return false;
    m_peer->setAutoConfirm(true);
    m_peer->playStartup({{cSystemChannel, systemRecord}});
    return boWaitForLog(QStringLiteral("customLuEvent SERVICE_RUN"), runs + 1) && boLeaveLoadingMessage(*m_run);
}

QList<int> TestAppService::backlightWrites(int from) const
{
    static const QRegularExpression written(QStringLiteral("boSetBacklightValue: aktueller Helligkeitswert (\\d+) "));
    QList<int> values;
    for (auto it = written.globalMatch(m_run->log().mid(from)); it.hasNext();)
        values << it.next().captured(1).toInt();
    return values;
}

QString TestAppService::storedDayBrightness() const
{
    const QSettings file(m_run->path("TaveroPersistentData.ini"), QSettings::IniFormat);
    return file.value(QStringLiteral("SystemSettings/u8BacklightValueDay")).toString();
}

void TestAppService::commissioningPicksPidFile()
{
    QVERIFY(boStart(BauTestPeer::systemRecord()));
    // System, its first entry, on to the commissioning, and into its browser.
    knob({0, 1});
    QVERIFY(boWaitForLog(cCommissioning));
    int paints = int(m_run->log().count(cListPaint));
    knob({0});
    QVERIFY(boWaitForLog(cListPaint, paints + 1));
    // The sub-folder first: entering a folder and going up again chooses no file, so no
    // event is made.
    knob({0, 0});
    QVERIFY(boWaitForLog(QStringLiteral("changeDirectory to %1 (PASS)").arg(m_run->path("pid/older"))));
    QCOMPARE(int(m_run->log().count(cFileEventMade)), 0);
    // The second entry, the first PID file, which is empty.
    const int from = int(m_run->log().size());
    const int framesBefore = int(m_peer->frames().size());
    knob({1, 0});
    const QString chosen = QFileInfo(m_run->path("pid/alpha.pid")).canonicalFilePath();
    QVERIFY(boWaitForLog(QStringLiteral("customLuEvent DOWNLOAD: %1 ").arg(chosen)));
    QVERIFY(boWaitForLog(QStringLiteral("addMessage 'enMsgTypePidDownload'")));
    QVERIFY(boWaitForLog(cDownloadResult));
    QVERIFY(boWaitFor([&] { return m_run->log().mid(from).count(cFileEvent) >= 2; }, 20000));
    const QString log = m_run->log().mid(from);
    // Two events of type 1711, the one for the model handler first: it arrives with the
    // chosen path and shows the download message. The second one reaches the download driver,
    // which refuses the empty file before it sends a KNX frame; its result, code 1, goes through
    // the control layer to the model handler.
    QCOMPARE(fileEventTrace(log),
             QStringList({QStringLiteral("PID file chosen for the download: '%1'").arg(chosen), cFileEventMade + "A",
                          cFileEventMade + "B", QStringLiteral("customLuEvent DOWNLOAD: %1").arg(chosen),
                          cFileEvent + "A", QStringLiteral("Download wird gestartet: '%1'").arg(chosen),
                          QStringLiteral("Fehler beim Initialisieren des PIDFileParser."), cFileEvent + "B",
                          cDownloadResult + QStringLiteral("Succ 1 (err 1, inf 0)")}));
    // Once the download message has been up for its minimum time, the error takes its place.
    QVERIFY(m_run->boMoveClock(3000));
    QVERIFY(boWaitForLog(QStringLiteral("addMessage 'enMsgTypePidDownloadError'")));
    QVERIFY(boWaitForLog(QStringLiteral("'Fehler':'Fehler beim Download; Code: 0x0001 Info: 0x0'")));
    // Looked at last, when frames sent before the result have long arrived.
    for (const QByteArray& f : m_peer->frames().mid(framesBefore))
        QVERIFY2(BauTestPeer::u8Service(f) != (BauTestPeer::enServiceKnx & 0x0F),
                 qPrintable(BauTestPeer::strDescribe(f)));
    QVERIFY(!log.contains(QStringLiteral("DEV_ERROR")));
    QVERIFY(m_run->process()->state() == QProcess::Running);
}

void TestAppService::brightnessStepsBacklightAndSurvivesRestart()
{
    QVERIFY(boStart(brightnessSystemRecord()));
    // System, the device settings with the screen saver focused, then the brightness.
    knob({0, 0, 1});
    QVERIFY(boWaitForLog(cBrightness));
    const int paints = int(m_run->log().count(cSliderPaint));
    knob({0});
    QVERIFY(boWaitForLog(cSliderPaint, paints + 1));
    int from = int(m_run->log().size());
    QStringList written;
    for (int turn = 0; turn < 5; ++turn)
        written << turnWritesBacklight(-1);
    QCOMPARE(written,
             QStringList({QStringLiteral("35"), QStringLiteral("30"), QStringLiteral("25"), QStringLiteral("20"),
                          QStringLiteral("20")}));
    QCOMPARE(backlightWrites(from), QList<int>({35, 30, 25, 20, 20}));
    QVERIFY(boWaitFor([this] { return storedDayBrightness() == QStringLiteral("20"); }, 20000));

    // After a restart with the same record the slider starts from the stored value.
    m_peer.reset();
    QVERIFY(m_run->boStopWith(SIGTERM));
    QVERIFY(boWriteBacklightFile(cUnwritten));
    const int restart = int(m_run->log().size());
    QVERIFY(boStart(brightnessSystemRecord()));
    // The backlight as the record left it: the stored value, not the record's.
    QCOMPARE(backlightWrites(restart).value(backlightWrites(restart).size() - 1, -1), 20);
    QCOMPARE(backlightFile(), QStringLiteral("20"));
    knob({0, 0, 1});
    QVERIFY(boWaitForLog(cBrightness, 2));
    knob({0});
    from = int(m_run->log().size());
    QCOMPARE(turnWritesBacklight(1), QStringLiteral("25"));
    QCOMPARE(backlightWrites(from), QList<int>({25}));
    QVERIFY(!m_run->log().contains(QStringLiteral("QVariant-Typen sind nicht gleich!")));
}

QString TestAppService::backlightFile() const
{
    QFile f(m_run->path("brightness"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

bool TestAppService::boWriteBacklightFile(const QByteArray& content) const
{
    QFile f(m_run->path("brightness"));
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QString TestAppService::turnWritesBacklight(int move)
{
    if (!boWriteBacklightFile(cUnwritten))
        return QStringLiteral("not writable");
    // Taken once the system model has written the backlight and read it back.
    const int set = int(m_run->log().count(cBrightnessSet));
    knob({move});
    return boWaitForLog(cBrightnessSet, set + 1) ? backlightFile() : QStringLiteral("not set");
}

QTEST_GUILESS_MAIN(TestAppService)
#include "tst_appservice.moc"
