#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"

// The real display program's log file under a flood of refused frames from the bus access
// unit peer and of refused connections: the file keeps to its size limit with one older file
// beside it, and a run of identical error or warning records is written once with a summary
// of the rest.
class TestAppLogFile : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fileKeepsToItsLimitWithOneOlderFile();
    void identicalRefusalsSummarised();
    void refusedConnectionsFolded();

private:
    // A ping frame whose CRC no longer fits: refused with one error record.
    static QByteArray badFrame(quint16 info);
    // The part of the refusal's record that names the frame.
    static QString frameText(quint16 info);
    QStringList lines(const char* name) const;
    // Waits until the current file holds a line that contains the text.
    bool boWaitForLine(const QString& text);
};

namespace {
const int cLimit = 16384;
const QString cRefused = QStringLiteral("ERROR: Rx wrong I2C message (CRC check failed) ");
}

void TestAppLogFile::init()
{
    // Errors only, as on a device in service, and "GUI started" for the start.
    QVERIFY(boInitRun(1));
    QStringList items{QStringLiteral("Thread=5")};
    // The bus link's warnings too, where the refused connections are the subject.
    if (QTest::currentTestFunction() == QLatin1String("refusedConnectionsFolded"))
        items.append(QStringLiteral("Com=2"));
    m_run->setSetting(QStringLiteral("LogHandler/strLstModeOfItems"), items);
    m_run->setSetting(QStringLiteral("LogHandler/u32MaxLogFileSize"), cLimit);
    QVERIFY(boStartWithPeer());
}

void TestAppLogFile::cleanup()
{
    cleanupRun(6000);
}

QByteArray TestAppLogFile::badFrame(quint16 info)
{
    QByteArray frame = BauTestPeer::pingFrame(info);
    frame[frame.size() - 1] = char(frame.at(frame.size() - 1) ^ 0x5A);
    return frame;
}

QString TestAppLogFile::frameText(quint16 info)
{
    return cRefused + QString::fromLatin1(badFrame(info).toHex(' ').toUpper());
}

QStringList TestAppLogFile::lines(const char* name) const
{
    QFile file(m_run->path(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool TestAppLogFile::boWaitForLine(const QString& text)
{
    return boWaitFor([&] { return m_run->log().contains(text); }, 30000);
}

void TestAppLogFile::fileKeepsToItsLimitWithOneOlderFile()
{
    // Every frame differs, so that every refusal is written: far more than two files hold.
    const int count = 400;
    for (int i = 0; i < count; i += 20) {
        QByteArray wire;
        for (int j = i; j < i + 20; ++j)
            wire += BauTestPeer::stuff(badFrame(quint16(1000 + j)));
        m_peer->sendWire(wire);
        QVERIFY2(boWaitForLine(frameText(quint16(1000 + i + 19))), qPrintable(QString::number(i)));
    }
    QVERIFY(QFileInfo(m_run->path("log.lst")).size() <= cLimit);
    QVERIFY(QFileInfo(m_run->path("log.lst.1")).size() <= cLimit);
    QCOMPARE(QDir(m_run->path("")).entryList({QStringLiteral("log.lst*")}, QDir::Files),
             QStringList({"log.lst", "log.lst.1"}));

    // The older file and the current one hold the newest refusals without a gap, in order,
    // each record whole on its line; the oldest ones are gone.
    const QStringList all = lines("log.lst.1") + lines("log.lst");
    QList<int> infos;
    const QRegularExpression whole(
        QStringLiteral("^\\d{8}-\\d{3} .* \\[.*; Item:COM, Mode:ERROR, No:\\d+, PID:\\d+\\]$"));
    for (const QString& line : all) {
        if (!line.contains(cRefused))
            continue;
        QVERIFY2(whole.match(line).hasMatch(), qPrintable(line));
        int i = 0;
        while (i < count && !line.contains(frameText(quint16(1000 + i)) + QLatin1String(" [")))
            ++i;
        QVERIFY2(i < count, qPrintable(line));
        infos.append(i);
    }
    QVERIFY(infos.size() > cLimit / 400);
    QVERIFY(infos.first() > 0);
    QCOMPARE(infos.last(), count - 1);
    for (int k = 1; k < infos.size(); ++k)
        QCOMPARE(infos[k], infos[k - 1] + 1);
    // The older file was put aside only when the next line no longer fitted in it.
    const qint64 nextLineSize = lines("log.lst").first().toUtf8().size() + 1;
    QVERIFY(QFileInfo(m_run->path("log.lst.1")).size() + nextLineSize > cLimit);
}

void TestAppLogFile::identicalRefusalsSummarised()
{
    QByteArray wire;
    for (int i = 0; i < 50; ++i)
        wire += BauTestPeer::stuff(badFrame(7000));
    wire += BauTestPeer::stuff(badFrame(7001));
    for (int i = 0; i < 3; ++i)
        wire += BauTestPeer::stuff(badFrame(7000));
    wire += BauTestPeer::stuff(badFrame(7002));
    m_peer->sendWire(wire);
    QVERIFY(boWaitForLine(frameText(7002)));
    const QStringList log = lines("log.lst");
    qsizetype first = 0;
    while (first < log.size() && !log.at(first).contains(frameText(7000)))
        ++first;
    const auto summary = [](int n) { return QStringLiteral(" repeats of the last record not written: %1 [").arg(n); };
    // Each run's first record is written, the rest summarised under the record's item
    // and mode once another record ends the run.
    const QList<QPair<QString, QString>> expected = {{frameText(7000), QString()},
                                                     {summary(49), QStringLiteral("Item:COM, Mode:ERROR")},
                                                     {frameText(7001), QString()},
                                                     {frameText(7000), QString()},
                                                     {summary(2), QStringLiteral("Item:COM, Mode:ERROR")},
                                                     {frameText(7002), QString()}};
    QVERIFY(first + expected.size() <= log.size());
    for (qsizetype k = 0; k < expected.size(); ++k) {
        const QString& line = log.at(first + k);
        QVERIFY2(line.contains(expected[k].first) && line.contains(expected[k].second), qPrintable(line));
    }
}

void TestAppLogFile::refusedConnectionsFolded()
{
    // The peer holds the link; every newcomer after it is refused, each from a port of its
    // own, far more of them than two files would hold one by one.
    QVERIFY(boSettled());
    const int count = 300;
    for (int i = 0; i < count; ++i) {
        QTcpSocket newcomer;
        newcomer.connectToHost(QHostAddress::LocalHost, m_u16Port);
        QVERIFY(newcomer.waitForConnected(10000));
        QVERIFY2(newcomer.waitForDisconnected(30000), qPrintable(QString::number(i)));
    }
    // Another record ends the run of refusals.
    m_peer->sendFrame(badFrame(7100));
    QVERIFY(boWaitForLine(frameText(7100)));

    // Nothing was pushed out: the start's records are still there, in the first file.
    QVERIFY(!QFileInfo::exists(m_run->path("log.lst.1")));
    const QStringList log = lines("log.lst");
    QVERIFY(!log.filter(QStringLiteral("GUI started")).isEmpty());
    const QRegularExpression refusal(
        QStringLiteral("WARNING: Verbindung von 127\\.0\\.0\\.1 abgewiesen, es besteht bereits eine Verbindung mit "
                       "127\\.0\\.0\\.1:\\d+ (\\[[^(]*\\(\\d+\\)):.*; Item:COM, Mode:WARNING"));
    const QStringList refusals = log.filter(refusal);
    QCOMPARE(refusals.size(), 1);
    // The refusal, then the count of its repeats under its own source position (more than one
    // count on a machine slow enough for the run to outlast the summary's interval), then the
    // record that ended the run.
    const QString position = refusal.match(refusals.first()).captured(1);
    const QRegularExpression summary(QStringLiteral(" repeats of the last record not written: (\\d+) "));
    qsizetype k = log.indexOf(refusals.first()) + 1;
    int repeats = 0;
    for (; k < log.size() && summary.match(log.at(k)).hasMatch(); ++k) {
        QVERIFY2(log.at(k).contains(position) && log.at(k).contains(QStringLiteral("Item:COM, Mode:WARNING")),
                 qPrintable(log.at(k)));
        repeats += summary.match(log.at(k)).captured(1).toInt();
    }
    QCOMPARE(repeats, count - 1);
    QVERIFY(k < log.size());
    QVERIFY2(log.at(k).contains(frameText(7100)), qPrintable(log.at(k)));
}

QTEST_GUILESS_MAIN(TestAppLogFile)
#include "tst_applogfile.moc"
