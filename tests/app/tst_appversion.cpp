#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/AppKnob.h"
#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"

// The real program started by the bus access unit peer, with the board's files in the test
// folder: the knob walks from the system menu into the device settings onto the version list
// and opens it. The list shows the hardware revision with its prefix and without the proc
// file's line break, the serial number in pairs, and the peer's Hello as a row.
class TestAppVersion : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listShowsTheBoardFilesAndTheUnits();

private:
    // Name -> value of the rows in the newest paint of the version list.
    QMap<QString, QString> shownRows() const;
};

namespace {
const quint8 cSystemChannel = 7;
const QString cView = QStringLiteral("View=VersionListView");

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}
} // namespace

void TestAppVersion::init()
{
    QVERIFY(boInitRun());
    m_run->setSetting(QStringLiteral("SystemModel/strHardwareRevFile"), m_run->path("hardware"));
    m_run->setSetting(QStringLiteral("SystemModel/strSerialNumberFile"), m_run->path("serialnumber"));
    m_run->setSetting(QStringLiteral("SystemModel/strFirmwareVerFile"), m_run->path("firmware"));
    writeFile(m_run->path("hardware"), "HW-02-B7\n");
    writeFile(m_run->path("serialnumber"), "0a1b2c3d4e5f\n");
    writeFile(m_run->path("firmware"), "3.2.1\n");
}

void TestAppVersion::cleanup()
{
    cleanupRun();
}

QMap<QString, QString> TestAppVersion::shownRows() const
{
    QMap<QString, QString> rows;
    const QStringList lines = m_run->log().split(QLatin1Char('\n'));
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (!lines.at(i).contains(cView))
            continue;
        // A row's name and value share their baseline.
        QMap<int, QString> names;
        const QRegularExpression re(QStringLiteral("Txt=(T[12]):-?\\d+,(-?\\d+),\\d+,\\d+,'([^']*)'"));
        for (auto it = re.globalMatch(lines.at(i)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const int y = m.captured(2).toInt();
            if (m.captured(1) == QLatin1String("T1"))
                names.insert(y, m.captured(3));
            else
                rows.insert(names.value(y), m.captured(3));
        }
        break;
    }
    return rows;
}

void TestAppVersion::listShowsTheBoardFilesAndTheUnits()
{
    QVERIFY(boStartWithPeer());
    m_peer->setAutoConfirm(true);
    m_peer->playStartup({{cSystemChannel, BauTestPeer::systemRecord()}});
    QVERIFY(m_run->boWaitForLog(QStringLiteral("customLuEvent SERVICE_RUN")));
    QVERIFY(boLeaveLoadingMessage(*m_run));

    // System, the device settings, their fifth entry; the list opened.
    QVERIFY(boKnobMoves(*m_peer, *m_run, {0, 0}));
    QVERIFY(m_run->boWaitForLog(QStringLiteral("SetFocus of: QLuScreensaverModel")));
    QVERIFY(boKnobMoves(*m_peer, *m_run, {1, 1, 1, 1}));
    QVERIFY(m_run->boWaitForLog(QStringLiteral("SetFocus of: QLuVersionModel")));
    int paints = int(m_run->log().count(cView));
    QVERIFY(boKnobMoves(*m_peer, *m_run, {0}));
    QVERIFY(m_run->boWaitForLog(cView, paints + 1));
    QMap<QString, QString> rows = shownRows();
    QCOMPARE(rows.value(QStringLiteral("Hardware")), QStringLiteral("KRO1_HW-02-B7"));
    QCOMPARE(rows.value(QStringLiteral("Firmware")), QStringLiteral("3.2.1"));
    QCOMPARE(rows.value(QStringLiteral("Serien-Nr.")), QStringLiteral("0a-1b-2c-3d-4e-5f"));
    QCOMPARE(rows.value(QStringLiteral("GUI")), QStringLiteral("0.1.6 (11)"));

    // Down to the last row: the bus access unit's Hello (version 1) is among the units.
    paints = int(m_run->log().count(cView));
    QVERIFY(boKnobMoves(*m_peer, *m_run, {1, 1, 1, 1, 1, 1, 1, 1}));
    QVERIFY(m_run->boWaitForLog(cView, paints + 8));
    rows = shownRows();
    const QString bauType = QStringLiteral("%1").arg(BauTestPeer::s_u32BauDeviceType, 8, 16, QLatin1Char('0'));
    QVERIFY2(rows.contains(bauType), qPrintable(QStringList(rows.keys()).join(QLatin1Char('|'))));
    QCOMPARE(rows.value(bauType), QStringLiteral("0.0.1"));

    // The menu key closes the list; the entry keeps the focus.
    QVERIFY(boKnobMoves(*m_peer, *m_run, {cKnobMoveMenu}));
    QVERIFY(!m_run->log().contains(QStringLiteral("DEV_ERROR")));
    QVERIFY(m_run->process()->state() == QProcess::Running);
}

QTEST_GUILESS_MAIN(TestAppVersion)
#include "tst_appversion.moc"
