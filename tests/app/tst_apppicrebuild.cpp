#include <QDir>
#include <QImage>
#include <QtTest>

#include <csignal>

#include "app/AppFixture.h"
#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"

// The real program in its slide show over large pictures while the bus access unit peer
// clears and rebuilds its configuration, and while it is told to end: the picture reader
// may be in the middle of a decode each time; the program neither aborts nor hangs.
class TestAppPicRebuild : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void rebuildAndEndWhileDecoding();

private:
    bool boWaitForLog(const QString& text, int n) const { return m_run->boWaitForLog(text, n, 60000); }
    // The configuration that the peer's Run starts has run, after the log held `from` characters.
    bool boWaitForRun(int from);
    void rebuild();

    QTemporaryDir m_pictures;
};

namespace {
const quint8 cSystemChannel = 7;
const int cPictureCount = 3;
const QString cReading = QStringLiteral("ImageReaderThread: read image, file: '");
const QString cRunEvent = QStringLiteral("customLuEvent SERVICE_RUN");
const QString cRunning = QStringLiteral("configuration running successful");

// A large picture decodes for a while whatever it shows; a gradient keeps the file small.
QImage gradient(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* pRow = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            pRow[x] = qRgb(x * 255 / w, y * 255 / h, 128);
    }
    return image;
}
}

void TestAppPicRebuild::initTestCase()
{
    QVERIFY(m_pictures.isValid());
    // Below the image readers' allocation limit of 128 MB.
    const QImage big = gradient(5600, 4200);
    for (int i = 0; i < cPictureCount; ++i)
        QVERIFY(big.save(m_pictures.filePath(QStringLiteral("big%1.jpg").arg(i)), "JPG", 90));
    QVERIFY(!QImage(m_pictures.filePath(QStringLiteral("big0.jpg"))).isNull());
}

void TestAppPicRebuild::cleanup()
{
    cleanupRun(12000);
}

bool TestAppPicRebuild::boWaitForRun(int from)
{
    return boWaitFor(
        [&] {
            const QString log = m_run->log();
            const int run = int(log.indexOf(cRunEvent, from));
            return run >= 0 && log.indexOf(cRunning, run) >= 0;
        },
        60000);
}

void TestAppPicRebuild::rebuild()
{
    const int from = int(m_run->log().size());
    m_peer->sendFrame(BauTestPeer::clearFrame());
    m_peer->sendFrame(BauTestPeer::configFrame(cSystemChannel, BauTestPeer::systemRecord()));
    m_peer->sendFrame(BauTestPeer::runFrame(1));
    QVERIFY2(boWaitForRun(from), "the configuration did not run again");
}

void TestAppPicRebuild::rebuildAndEndWhileDecoding()
{
    QVERIFY(boInitRun());
    m_run->setSetting(QStringLiteral("LogHandler/u32MaxLogFileSize"), 64 * 1024 * 1024);
    m_run->setSetting(QStringLiteral("SystemModel/strSdCardPath"), m_pictures.path());
    m_run->setSetting(QStringLiteral("SystemModel/ScreenSaver/strPicturePath"), m_pictures.path());
    m_run->setSetting(QStringLiteral("SystemModel/ScreenSaver/strSinglePicPath"), m_run->path("singlepic"));
    {
        // A stored delay below the record's 5 s is restored as stored; no standby.
        QFile persistent(m_run->path("TaveroPersistentData.ini"));
        QVERIFY(persistent.open(QIODevice::WriteOnly));
        persistent.write("[SystemSettings]\nVERSION=1\ni32ScreenSaverDelay=1000\ni32StandbyDelay=0\n"
                         "enScreenSaverMode=2\nboAnalogClockWithSeconds=false\ni32ScreenSaverSlideTime=5000\n"
                         "strPicturePath="
                         + m_pictures.path().toUtf8()
                         + "\nu8BacklightValueDay=80\nu8BacklightValueNight=40\nboSoundOn=false\n"
                           "u8DateFormatIdx=0\nu8TimeFormatIdx=0\nboSummerTime=false\n");
    }
    QVERIFY(boStartWithPeer());
    m_peer->setAutoConfirm(true);
    const int from = int(m_run->log().size());
    m_peer->playStartup({{cSystemChannel, BauTestPeer::systemRecord()}});
    QVERIFY(boWaitForRun(from));

    // Each round: the screen saver starts, its reader begins a decode, and the models are
    // rebuilt (the system model and its controller with them) before it has ended.
    const int rounds = 3;
    for (int round = 0; round < rounds; ++round) {
        const int reads = int(m_run->log().count(cReading));
        // Past the operation time-out and the screen-saver delay.
        QVERIFY(m_run->boMoveClock(30000));
        QVERIFY2(boWaitForLog(cReading, reads + 1), "the screen saver read no picture");
        rebuild();
        QCOMPARE(m_run->process()->state(), QProcess::Running);
    }

    // And the end of the program while a decode runs.
    const int reads = int(m_run->log().count(cReading));
    QVERIFY(m_run->boMoveClock(30000));
    QVERIFY(boWaitForLog(cReading, reads + 1));
    QVERIFY(m_run->boStopWith(SIGTERM));
    QVERIFY(!m_run->log().contains(QStringLiteral("still runs at program end")));
}

QTEST_GUILESS_MAIN(TestAppPicRebuild)
#include "tst_apppicrebuild.moc"
