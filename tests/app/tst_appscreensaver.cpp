#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

#include "app/AppBusTime.h"
#include "app/AppFixture.h"
#include "app/AppStartFunction.h"
#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"
#include "support/LargePhoto.h"

// The real program left alone: after the screen-saver delay its screen saver, after the
// standby delay the standby view with the backlight off; the knob of the bus access unit
// peer brings it back. The bus clock of the peer sets the program's clock. Its pictures
// include photos far larger than the screen.
class TestAppScreenSaver : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void cleanup();
    void delaysAndBacklight();
    void releaseAlsoOperatesStartFunction();
    void busTimeAndDate();
    void clockWithoutSecondsAtTheMinute_data();
    void clockWithoutSecondsAtTheMinute();
    void clockSetShowsTheNewMinute_data();
    void clockSetShowsTheNewMinute();
    void slideShowSkipsDamagedPicture();
    void largePhotosShown_data();
    void largePhotosShown();
    void failedPassWaitsForSlideTime_data();
    void failedPassWaitsForSlideTime();
    void missingSinglePicWithoutFolderWaitsForNextStart();

private:
    // Starts the program with the stored system block (screen saver delay, standby delay,
    // mode) and plays the start-up with the system record and the further records.
    void start(int saverDelay, int standbyDelay, int mode, const QByteArray& systemRecord,
               const QList<QPair<quint8, QByteArray>>& records = {}, const QVariantMap& settings = {});
    // After the run the loading message stays 3 s; then the focus goes to the system menu,
    // where the system delay starts at once.
    void leaveLoadingMessage();
    // The program clock (ms) of the first record from character from on that holds the text,
    // or with before set of the last one before that character; -1 when there is none.
    qint64 stamp(const QString& text, int from = 0, bool before = false) const;
    // Waits until a paint from character from on draws a text under the name whose text
    // matches; the texts of the other paints are reported when none does.
    bool boWaitForDrawn(const QString& name, const QRegularExpression& text, int from = -1);
    QByteArray backlight() const;
    void knob(quint8 value, const QString& event);
    // Past the loading message and the screen-saver delay until the screen saver of the
    // state named started; returns where its start record begins in the log (-1: none).
    int startScreenSaver(int saverDelay, const QString& state);
    // The files that the picture reader began to read from character from on, in order.
    QStringList readFiles(int from) const;
    // The sizes ("120x60") of the slides painted from character from on, a repaint of the
    // same size counted once.
    QStringList slideSizes(int from) const;
};

namespace {
const quint8 cSystemChannel = 7;
const quint8 cListChannel = 20;
const quint8 cSwitchChannel = 21;
using namespace StartFunction;
const int cModeNone = 0;
const int cModeAnalogClock = 3;
const int cModeDigitalClock = 4;
const int cModeSinglePic = 1;
const int cModeSlideShow = 2;
const int cMaxBrightness = 200;
// As stored in the system block that start() writes.
const int cSlideTimeMs = 20000;
// Long enough that the screen saver does not start again while a test looks at the time after it.
const int cLongSaverDelay = 60000;
// The knob's push data point.
const QString cPressEvent = QStringLiteral("Event Name: QLuGuiOperationPressKnobEvent");
const QString cReleaseEvent = QStringLiteral("Event Name: QLuGuiOperationReleaseKnobEvent");
const QString cDigitalClock = QStringLiteral("start screen saver (mode: enStateScreenSaverDigitalClock)");
const QString cReadPicture = QStringLiteral("ImageReaderThread: read image, file: '");
const QString cPictureFailed = QStringLiteral("ImageReaderThread: can NOT load pix '");
const QString cEnterStandby = QStringLiteral("enter standby");
const QString cBacklightBack = QStringLiteral("Backlight On Delay over; leave standby");
const QString cTimeDropped = QStringLiteral("Die neue Uhrzeit ist groeßer als 23:59 bzw. kleiner als 00:01 Uhr. Diese "
                                            "Uhrzeit darf nicht gesetzt werden. Die Uhrzeit ist ungültig und wird "
                                            "verworfen!");
const QString cDateDropped = QStringLiteral("Die aktuelle Uhrzeit liegt zwischen 23:59 und 00:01 Uhr. Waehrend dieser "
                                            "Zeitspanne darf keine Uhrzeit gesetzt werden. Die Uhrzeit wird "
                                            "verworfen!");

// The system record with the clock set from the bus and the date in the status line (Cfg3
// bit 7).
QByteArray busClockSystemRecord()
{
    QByteArray r = AppBusTime::busClockSystemRecord();
    r[4] = char(0x80);
    return r;
}

// A picture of one colour; its size tells it apart in the paints.
void writePicture(const QString& file, const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(file));
}

// A file with a picture's name that holds no picture.
void writeDamaged(const QString& file)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("no picture at all\n").repeated(40));
}

// KNX time of day: weekday (0: none) and hour, minute, second.
QByteArray knxTime(int h, int m, int s)
{
    const char bytes[] = {char(h), char(m), char(s)};
    return QByteArray(bytes, 3);
}

// KNX date: day, month, year of the century (below 90: 20xx).
QByteArray knxDate(const QDate& d)
{
    const char bytes[] = {char(d.day()), char(d.month()), char(d.year() % 100)};
    return QByteArray(bytes, 3);
}
}

void TestAppScreenSaver::cleanup()
{
    cleanupRun(12000);
}

void TestAppScreenSaver::start(int saverDelay, int standbyDelay, int mode, const QByteArray& systemRecord,
                               const QList<QPair<quint8, QByteArray>>& records, const QVariantMap& settings)
{
    // The views' paints are logged at the extra verbose level.
    QVERIFY(boInitRun(6));
    m_run->standClockStill();
    QVERIFY(QDir(m_run->path("")).mkpath(QStringLiteral("pics")));
    QVERIFY(QDir(m_run->path("")).mkpath(QStringLiteral("singlepic")));
    for (const char* name : {"brightness", "max_brightness"}) {
        QFile f(m_run->path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(cMaxBrightness));
    }
    m_run->setSetting(QStringLiteral("SystemModel/strSdCardPath"), m_run->path("pics"));
    m_run->setSetting(QStringLiteral("SystemModel/ScreenSaver/strPicturePath"), m_run->path("pics"));
    m_run->setSetting(QStringLiteral("SystemModel/ScreenSaver/strSinglePicPath"), m_run->path("singlepic"));
    // Written and read back in the same file.
    m_run->setSetting(QStringLiteral("SystemModel/Backlight/strBacklightWriteFile"), m_run->path("brightness"));
    m_run->setSetting(QStringLiteral("SystemModel/Backlight/strBacklightReadFile"), m_run->path("brightness"));
    m_run->setSetting(QStringLiteral("SystemModel/Backlight/strMaxBrightnessFile"), m_run->path("max_brightness"));
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        m_run->setSetting(it.key(), it.value());
    {
        QFile f(m_run->path("TaveroPersistentData.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[SystemSettings]\nVERSION=1\ni32ScreenSaverDelay=" + QByteArray::number(saverDelay)
                + "\ni32StandbyDelay=" + QByteArray::number(standbyDelay) + "\nenScreenSaverMode="
                + QByteArray::number(mode) + "\nboAnalogClockWithSeconds=false\ni32ScreenSaverSlideTime="
                + QByteArray::number(cSlideTimeMs) + "\nstrPicturePath=" + m_run->path("pics").toUtf8()
                + "\nu8BacklightValueDay=80\nu8BacklightValueNight=40\nboSoundOn=false\nu8DateFormatIdx=0\n"
                  "u8TimeFormatIdx=0\nboSummerTime=false\n");
    }
    QVERIFY(boStartWithPeer());
    m_peer->setAutoConfirm(true);
    QList<QPair<quint8, QByteArray>> all{{cSystemChannel, systemRecord}};
    all += records;
    m_peer->playStartup(all);
    QVERIFY(boWaitForLog(QStringLiteral("customLuEvent SERVICE_RUN")));
    QVERIFY(!m_run->log().contains(QStringLiteral("Konfiguration fehlerhaft")));
}

void TestAppScreenSaver::leaveLoadingMessage()
{
    QVERIFY(m_run->boMoveClock(3000));
}

qint64 TestAppScreenSaver::stamp(const QString& text, int from, bool before) const
{
    static const QRegularExpression clock(QStringLiteral("^(\\d{8})"));
    const QString log = m_run->log();
    const int at = int(before ? log.lastIndexOf(text, from) : log.indexOf(text, from));
    if (at < 0)
        return -1;
    const int begin = int(log.lastIndexOf(QLatin1Char('\n'), at)) + 1;
    const QRegularExpressionMatch m = clock.match(log.mid(begin, at - begin));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

bool TestAppScreenSaver::boWaitForDrawn(const QString& name, const QRegularExpression& text, int from)
{
    // From now on unless told otherwise: an earlier paint shows an earlier clock.
    if (from < 0)
        from = int(m_run->log().size());
    const QRegularExpression drawn(QRegularExpression::escape(name) + QStringLiteral("[-\\d,]*'([^']*)'"));
    QStringList texts;
    const bool boFound = boWaitFor(
        [&] {
            texts.clear();
            for (auto it = drawn.globalMatch(m_run->log().mid(from)); it.hasNext();)
                texts << it.next().captured(1);
            for (const QString& t : std::as_const(texts)) {
                if (text.match(t).hasMatch())
                    return true;
            }
            return false;
        },
        20000);
    if (!boFound)
        qWarning("%s drew %s, not %s", qPrintable(name), qPrintable(texts.join(QLatin1Char(' '))),
                 qPrintable(text.pattern()));
    return boFound;
}

QByteArray TestAppScreenSaver::backlight() const
{
    QFile f(m_run->path("brightness"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

// Waits until the program has made its event of the knob's push data point.
void TestAppScreenSaver::knob(quint8 value, const QString& event)
{
    const int before = int(m_run->log().count(event));
    m_peer->sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, value));
    QVERIFY(boWaitForLog(event, before + 1));
}

int TestAppScreenSaver::startScreenSaver(int saverDelay, const QString& state)
{
    leaveLoadingMessage();
    if (!boWaitForLog(QStringLiteral("SysDelayTimeout started (%1 ms; ScreenSaver delay)").arg(saverDelay))
        || !m_run->boMoveClock(saverDelay))
        return -1;
    const QString started = QStringLiteral("start screen saver (mode: %1)").arg(state);
    return boWaitForLog(started) ? int(m_run->log().indexOf(started)) : -1;
}

QStringList TestAppScreenSaver::readFiles(int from) const
{
    static const QRegularExpression read(QRegularExpression::escape(cReadPicture) + QStringLiteral("([^']*)'"));
    QStringList files;
    for (auto it = read.globalMatch(m_run->log().mid(from)); it.hasNext();)
        files << QFileInfo(it.next().captured(1)).fileName();
    return files;
}

QStringList TestAppScreenSaver::slideSizes(int from) const
{
    static const QRegularExpression slide(QStringLiteral("Pix=Slide:-?\\d+,-?\\d+,(\\d+),(\\d+)"));
    QStringList sizes;
    for (auto it = slide.globalMatch(m_run->log().mid(from)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString size = m.captured(1) + QLatin1Char('x') + m.captured(2);
        if (sizes.isEmpty() || sizes.constLast() != size)
            sizes << size;
    }
    return sizes;
}

void TestAppScreenSaver::delaysAndBacklight()
{
    start(1000, 1500, cModeDigitalClock, BauTestPeer::systemRecord());
    leaveLoadingMessage();
    // The stored day brightness, 80 % of the maximum.
    const QByteArray normal = backlight();
    QCOMPARE(normal, QByteArray::number(cMaxBrightness * 80 / 100));

    // The screen-saver delay counts from the moment the focus came home.
    QVERIFY(boWaitForLog(QStringLiteral("SysDelayTimeout started (1000 ms; ScreenSaver delay)")));
    QVERIFY(m_run->boMoveClock(1000));
    QVERIFY(boWaitForLog(cDigitalClock));
    QVERIFY(boWaitForLog(QStringLiteral("View=DigitalClockView:")));
    const int saver = int(m_run->log().indexOf(cDigitalClock));
    const qint64 homeAt = stamp(QStringLiteral("SysDelayTimeout started"), saver, true);
    const qint64 saverAt = stamp(cDigitalClock);
    // The program's clock moves only as the test moves it: the delays are exact.
    QCOMPARE(saverAt - homeAt, qint64(1000));

    // The standby delay counts from the start of the screen saver.
    QVERIFY(m_run->boMoveClock(1500));
    QVERIFY(boWaitForLog(cEnterStandby));
    const qint64 standbyAt = stamp(cEnterStandby);
    QCOMPARE(standbyAt - saverAt, qint64(1500));
    QVERIFY(boWaitForLog(QStringLiteral("View=Standby:")));
    QCOMPARE(backlight(), QByteArray("0"));
    // Dark with standby, not with the screen saver.
    QVERIFY(stamp(QStringLiteral("boSetBacklightValue: aktueller Helligkeitswert 0 "), saver) >= saverAt + 1500);

    // A press alone changes nothing.
    knob(1, cPressEvent);
    QVERIFY(!m_run->log().contains(QStringLiteral("iBacklightOnDelay started")));
    // The release ends standby; the backlight comes back after its delay.
    const int released = int(m_run->log().size());
    knob(0, cReleaseEvent);
    QVERIFY(boWaitForLog(QStringLiteral("iBacklightOnDelay started 123")));
    QVERIFY(m_run->boMoveClock(123));
    QVERIFY(boWaitForLog(cBacklightBack));
    const qint64 offAt = stamp(QStringLiteral("iBacklightOnDelay started"), released);
    const qint64 onAt = stamp(cBacklightBack, released);
    QCOMPARE(onAt - offAt, qint64(123));
    QCOMPARE(backlight(), normal);
    QVERIFY(!m_run->log().contains(QStringLiteral("DEV_ERROR: event in wrong state")));
}

// The click that ends standby reaches the start function: it switches the light on.
void TestAppScreenSaver::releaseAlsoOperatesStartFunction()
{
    start(1000, 1500, cModeNone, BauTestPeer::systemRecord(),
          {{cListChannel, listRecord()}, {cSwitchChannel, switchRecord()}});
    leaveLoadingMessage();
    // The operation time-out brings the focus home to the start function.
    QVERIFY(m_run->boMoveClock(20000));
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuAbsDimmSwitchModel 'Decke', Id: 5")));
    // Without a screen saver the standby delay counts from home.
    QVERIFY(m_run->boMoveClock(1500));
    QVERIFY(boWaitForLog(cEnterStandby));
    QCOMPARE(backlight(), QByteArray("0"));
    QVERIFY(!m_run->log().contains(QStringLiteral("start screen saver")));

    const int from = m_peer->frames().size();
    knob(1, cPressEvent);
    knob(0, cReleaseEvent);
    const QByteArray write = m_peer->waitForFrame(
        [](const QByteArray& f) {
            const QByteArray p = BauTestPeer::payload(f);
            return BauTestPeer::boDataPointWrite(f) && BauTestPeer::u8At(p, 1) == cSwitchChannel
                && BauTestPeer::u8At(p, 2) == 2;
        },
        from, 20000);
    QVERIFY2(!write.isEmpty(), "no switch write");
    QCOMPARE(BauTestPeer::payload(write).mid(3), QByteArray(1, char(1)));
    QVERIFY(boWaitForLog(QStringLiteral("iBacklightOnDelay started 123")));
}

// The bus sends the time first, then the date: a date is taken only while the panel's own
// time lies between 00:01 and 23:59. The drawn clock and the status line's date show what
// the program's clock holds; times close to midnight are dropped. The program's clock is
// not moved by the test after the bus set it: its timers keep their old expiry.
void TestAppScreenSaver::busTimeAndDate()
{
    // The digital clock with seconds repaints every second until the panel is operated.
    start(5000, 0, cModeDigitalClock, busClockSystemRecord(), {},
          {{QStringLiteral("SystemModel/ScreenSaver/u8DigitalClockWithSeconds"), 2}});
    leaveLoadingMessage();
    QVERIFY(boWaitForLog(QStringLiteral("SysDelayTimeout started (5000 ms; ScreenSaver delay)")));
    QVERIFY(m_run->boMoveClock(5000));
    QVERIFY(boWaitForLog(cDigitalClock));
    QVERIFY(boWaitForLog(QStringLiteral("View=DigitalClockView:")));

    // The clock moves only as the test moves it: two seconds are two repaints at least.
    int from = int(m_run->log().size());
    m_peer->sendFrame(BauTestPeer::valueFrame(cSystemChannel, 3, knxTime(12, 0, 0)));
    // The time is taken before the clock moves on.
    QVERIFY(boSettled());
    QVERIFY(m_run->boMoveClock(2000));
    QVERIFY(boWaitForDrawn(QStringLiteral("Txt=Msg:"), QRegularExpression(QStringLiteral("^12:00:0\\d$")), from));
    const QDate date(2031, 3, 14);
    m_peer->sendFrame(BauTestPeer::valueFrame(cSystemChannel, 4, knxDate(date)));
    QVERIFY(boWaitForLog(QStringLiteral("Ch: 7, Idx: 4, GuiId: 65535, Typ: eDPT_Date")));

    // Too close to midnight: dropped, the clock goes on from noon.
    m_peer->sendFrame(BauTestPeer::valueFrame(cSystemChannel, 3, knxTime(23, 59, 30)));
    QVERIFY(boWaitForLog(cTimeDropped, 1));
    m_peer->sendFrame(BauTestPeer::valueFrame(cSystemChannel, 3, knxTime(0, 0, 45)));
    QVERIFY(boWaitForLog(cTimeDropped, 2));
    from = int(m_run->log().size());
    QVERIFY(m_run->boMoveClock(2000));
    QVERIFY(boWaitForDrawn(QStringLiteral("Txt=Msg:"), QRegularExpression(QStringLiteral("^12:0\\d:\\d\\d$")), from));

    // 23:59:00 is still taken; a second later no date is.
    from = int(m_run->log().size());
    m_peer->sendFrame(BauTestPeer::valueFrame(cSystemChannel, 3, knxTime(23, 59, 0)));
    QVERIFY(boSettled());
    QVERIFY(m_run->boMoveClock(2000));
    QVERIFY(boWaitForDrawn(QStringLiteral("Txt=Msg:"), QRegularExpression(QStringLiteral("^23:59:0[1-9]$")), from));
    m_peer->sendFrame(BauTestPeer::valueFrame(cSystemChannel, 4, knxDate(date.addDays(37))));
    QVERIFY(boWaitForLog(cDateDropped));
    QCOMPARE(int(m_run->log().count(cTimeDropped)), 2);
    QVERIFY(!m_run->log().contains(QStringLiteral("QGUIDateTimeDataPointEvents")));

    // At home the status line shows the date the bus set first.
    const int home = int(m_run->log().size());
    knob(1, cPressEvent);
    knob(0, cReleaseEvent);
    QVERIFY(boWaitForDrawn(QStringLiteral("Txt=Date:"), QRegularExpression(QStringLiteral("^14\\.03\\.31$")), home));
}

void TestAppScreenSaver::clockWithoutSecondsAtTheMinute_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("view");
    QTest::newRow("analog") << cModeAnalogClock << QStringLiteral("enStateScreenSaverAnalogClock")
                            << QStringLiteral("View=AnalogClockView:");
    QTest::newRow("digital") << cModeDigitalClock << QStringLiteral("enStateScreenSaverDigitalClock")
                             << QStringLiteral("View=DigitalClockView:");
}

// A clock without seconds shows the minute: started at 12:00:30 by the bus time, it is
// repainted when the minute changes, 30 s later, with the new minute; not a whole minute
// after the screen saver started.
void TestAppScreenSaver::clockWithoutSecondsAtTheMinute()
{
    QFETCH(int, mode);
    QFETCH(QString, state);
    QFETCH(QString, view);
    const int saverDelay = 30000;
    start(saverDelay, 0, mode, busClockSystemRecord(), {},
          {{QStringLiteral("SystemModel/ScreenSaver/u8DigitalClockWithSeconds"), 0}});
    leaveLoadingMessage();
    QVERIFY(boWaitForLog(QStringLiteral("SysDelayTimeout started (%1 ms; ScreenSaver delay)").arg(saverDelay)));
    m_peer->sendFrame(BauTestPeer::valueFrame(cSystemChannel, 3, knxTime(12, 0, 0)));
    // The time is taken before the clock moves on.
    QVERIFY(boSettled());
    const QString started = QStringLiteral("start screen saver (mode: %1)").arg(state);
    QVERIFY(m_run->boMoveClock(saverDelay));
    QVERIFY(boWaitForLog(started));
    QVERIFY(boWaitForLog(view));
    const qint64 saverAt = stamp(started);
    if (mode == cModeDigitalClock)
        QVERIFY(boWaitForDrawn(QStringLiteral("Txt=Msg:"), QRegularExpression(QStringLiteral("^12:00$")), 0));
    // Every paint of the start is in the log before the paints are counted.
    QVERIFY(boSettled());
    const QString log = m_run->log();
    const int from = int(log.size());
    const int paints = int(log.count(view));
    QVERIFY(m_run->boMoveClock(30000));
    QVERIFY(boWaitForLog(view, paints + 1));
    QCOMPARE(stamp(view, from), saverAt + 30000);
    if (mode == cModeDigitalClock)
        QVERIFY(boWaitForDrawn(QStringLiteral("Txt=Msg:"), QRegularExpression(QStringLiteral("^12:01$")), from));
}

void TestAppScreenSaver::clockSetShowsTheNewMinute_data()
{
    clockWithoutSecondsAtTheMinute_data();
}

// A clock without seconds, started at 12:00:30 by the bus time: a bus time of 13:45:50 shows
// 13:45 at once, and the clock is repainted with 13:46 when that minute comes, 10 s later, not
// when the old minute would have ended.
void TestAppScreenSaver::clockSetShowsTheNewMinute()
{
    QFETCH(int, mode);
    QFETCH(QString, state);
    QFETCH(QString, view);
    const int saverDelay = 30000;
    start(saverDelay, 0, mode, busClockSystemRecord(), {},
          {{QStringLiteral("SystemModel/ScreenSaver/u8DigitalClockWithSeconds"), 0}});
    leaveLoadingMessage();
    QVERIFY(boWaitForLog(QStringLiteral("SysDelayTimeout started (%1 ms; ScreenSaver delay)").arg(saverDelay)));
    m_peer->sendFrame(BauTestPeer::valueFrame(cSystemChannel, 3, knxTime(12, 0, 0)));
    QVERIFY(boSettled());
    QVERIFY(m_run->boMoveClock(saverDelay));
    QVERIFY(boWaitForLog(QStringLiteral("start screen saver (mode: %1)").arg(state)));
    QVERIFY(boWaitForLog(view));
    // Every paint of the start is in the log before the paints are counted.
    QVERIFY(boSettled());

    int from = int(m_run->log().size());
    int paints = int(m_run->log().count(view));
    m_peer->sendFrame(BauTestPeer::valueFrame(cSystemChannel, 3, knxTime(13, 45, 50)));
    QVERIFY2(boWaitForLog(view, paints + 1), "the clock set did not repaint the clock");
    // The program's clock stands still at 13:45:50 from the set on.
    const qint64 setAt = stamp(view, from);
    if (mode == cModeDigitalClock)
        QVERIFY(boWaitForDrawn(QStringLiteral("Txt=Msg:"), QRegularExpression(QStringLiteral("^13:45$")), from));
    QVERIFY(boSettled());

    from = int(m_run->log().size());
    paints = int(m_run->log().count(view));
    QVERIFY(m_run->boMoveClock(10000));
    QVERIFY(boWaitForLog(view, paints + 1));
    // The stamps count from the program's start, modulo a day.
    const qint64 msPerDay = 24 * 3600 * 1000;
    QCOMPARE((stamp(view, from) - setAt + msPerDay) % msPerDay, qint64(10000));
    if (mode == cModeDigitalClock)
        QVERIFY(boWaitForDrawn(QStringLiteral("Txt=Msg:"), QRegularExpression(QStringLiteral("^13:46$")), from));
}

// A damaged picture between two good ones: it is skipped at once, not a slide time later,
// and the good ones take turns at every slide time.
void TestAppScreenSaver::slideShowSkipsDamagedPicture()
{
    start(cLongSaverDelay, 0, cModeSlideShow, BauTestPeer::systemRecord());
    const QString pics = m_run->path("pics");
    writePicture(pics + QStringLiteral("/a.png"), QSize(120, 60), Qt::red);
    writeDamaged(pics + QStringLiteral("/b.png"));
    writePicture(pics + QStringLiteral("/c.png"), QSize(70, 40), Qt::blue);
    const int from = startScreenSaver(cLongSaverDelay, QStringLiteral("enStateScreenSaverSlideShow"));
    QVERIFY(from >= 0);

    // The first picture is shown at once; b fails while it is read ahead, and c is read in
    // its place before the clock moves on.
    const QStringList ab{QStringLiteral("a.png"), QStringLiteral("b.png")};
    const QStringList abc = ab + QStringList{QStringLiteral("c.png")};
    QTRY_COMPARE_WITH_TIMEOUT(readFiles(from), abc, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(slideSizes(from), QStringList{QStringLiteral("120x60")}, 20000);
    QVERIFY(boWaitForLog(cPictureFailed + pics + QStringLiteral("/b.png'")));
    const qint64 failedAt = stamp(cPictureFailed, from);
    const qint64 nextAt = stamp(cReadPicture + pics + QStringLiteral("/c.png'"), from);
    QVERIFY(failedAt >= 0);
    QCOMPARE(nextAt, failedAt);

    // Every slide time the picture read ahead is shown and the next one is read.
    QVERIFY(m_run->boMoveClock(cSlideTimeMs));
    QTRY_COMPARE_WITH_TIMEOUT(slideSizes(from), (QStringList{QStringLiteral("120x60"), QStringLiteral("70x40")}),
                              20000);
    QTRY_COMPARE_WITH_TIMEOUT(readFiles(from), abc + QStringList{QStringLiteral("a.png")}, 20000);
    QVERIFY(m_run->boMoveClock(cSlideTimeMs));
    QTRY_COMPARE_WITH_TIMEOUT(readFiles(from), abc + abc, 20000);
    QVERIFY(m_run->boMoveClock(cSlideTimeMs));
    QTRY_COMPARE_WITH_TIMEOUT(slideSizes(from),
                              (QStringList{QStringLiteral("120x60"), QStringLiteral("70x40"), QStringLiteral("120x60"),
                                           QStringLiteral("70x40")}),
                              20000);
    QCOMPARE(readFiles(from), abc + abc + QStringList{QStringLiteral("a.png")});
    QCOMPARE(int(m_run->log().mid(from).count(cPictureFailed)), 2);
}

void TestAppScreenSaver::largePhotosShown_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("format");
    // Below the run's folder, with the size of each photo, in the order shown.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QList<QSize>>("photos");
    // As painted on the screen of 320 x 240.
    QTest::addColumn<QStringList>("sizes");
    // At their own size 192 MB and 320 MB, beyond the 128 MB the framework lets a reader take.
    for (const char* format : {"jpg", "png"}) {
        const QString f = QString::fromLatin1(format);
        QTest::addRow("slide show, %s", format)
            << cModeSlideShow << QStringLiteral("enStateScreenSaverSlideShow") << f
            << QStringList{QStringLiteral("pics/a.") + f, QStringLiteral("pics/b.") + f}
            << QList<QSize>{QSize(8000, 6000), QSize(10000, 8000)}
            << QStringList{QStringLiteral("320x240"), QStringLiteral("300x240")};
        QTest::addRow("single picture, %s", format)
            << cModeSinglePic << QStringLiteral("enStateScreenSaverSinglePic") << f
            << QStringList{QStringLiteral("singlepic/picture")} << QList<QSize>{QSize(10000, 8000)}
            << QStringList{QStringLiteral("300x240")};
    }
}

// Photos of a camera are shown fitted to the screen, each in its turn, none refused.
void TestAppScreenSaver::largePhotosShown()
{
    QFETCH(int, mode);
    QFETCH(QString, state);
    QFETCH(QString, format);
    QFETCH(QStringList, files);
    QFETCH(QList<QSize>, photos);
    QFETCH(QStringList, sizes);

    start(cLongSaverDelay, 0, mode, BauTestPeer::systemRecord());
    const QDir folder(m_run->path(""));
    for (int i = 0; i < files.size(); ++i)
        QVERIFY(boWriteLargePhoto(folder.filePath(files.at(i)), photos.at(i), qPrintable(format)));
    const int from = startScreenSaver(cLongSaverDelay, state);
    QVERIFY(from >= 0);

    // The first is shown as soon as it is read, each further one at the slide time after
    // it was read ahead.
    QTRY_COMPARE_WITH_TIMEOUT(slideSizes(from), sizes.mid(0, 1), 20000);
    for (int i = 1; i < files.size(); ++i) {
        QVERIFY(boWaitForLog(QStringLiteral("ImageReaderThread: loaded pix: '%1'").arg(folder.filePath(files.at(i)))));
        QVERIFY(m_run->boMoveClock(cSlideTimeMs));
        QTRY_COMPARE_WITH_TIMEOUT(slideSizes(from), sizes.mid(0, i + 1), 20000);
    }
    QCOMPARE(int(m_run->log().mid(from).count(cPictureFailed)), 0);
}

void TestAppScreenSaver::failedPassWaitsForSlideTime_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("damaged");
    QTest::addColumn<QStringList>("good");
    // The files of one pass, in the order read.
    QTest::addColumn<QStringList>("pass");

    const QStringList damaged{QStringLiteral("a.png"), QStringLiteral("b.jpg"), QStringLiteral("c.bmp")};
    QTest::newRow("slide show of damaged files")
        << cModeSlideShow << QStringLiteral("enStateScreenSaverSlideShow") << damaged << QStringList() << damaged;
    // The pictures of the folder only make the slide timer run; the single picture is read
    // once for each of them.
    QTest::newRow("missing single picture")
        << cModeSinglePic << QStringLiteral("enStateScreenSaverSinglePic") << QStringList()
        << QStringList{QStringLiteral("x.png"), QStringLiteral("y.png")}
        << QStringList{QStringLiteral("picture"), QStringLiteral("picture")};
}

// When no file can be read, one pass of failed reads is made, then nothing until the next
// slide time; after the screen saver has ended nothing at all.
void TestAppScreenSaver::failedPassWaitsForSlideTime()
{
    QFETCH(int, mode);
    QFETCH(QString, state);
    QFETCH(QStringList, damaged);
    QFETCH(QStringList, good);
    QFETCH(QStringList, pass);

    start(cLongSaverDelay, 0, mode, BauTestPeer::systemRecord());
    const QString pics = m_run->path("pics");
    for (const QString& name : std::as_const(damaged))
        writeDamaged(pics + QLatin1Char('/') + name);
    for (const QString& name : std::as_const(good))
        writePicture(pics + QLatin1Char('/') + name, QSize(50, 50), Qt::green);
    QVERIFY(!QFile::exists(m_run->path("singlepic") + QStringLiteral("/picture")));
    const int from = startScreenSaver(cLongSaverDelay, state);
    QVERIFY(from >= 0);
    const qint64 startAt = stamp(state, from);
    const auto failures = [&] { return int(m_run->log().mid(from).count(cPictureFailed)); };

    // One pass, then quiet while the clock stays below the slide time.
    const int n = int(pass.size());
    QTRY_COMPARE_WITH_TIMEOUT(failures(), n, 20000);
    for (int step = 0; step < 2; ++step) {
        QVERIFY(m_run->boMoveClock(3000));
        QCOMPARE(failures(), n);
    }
    QCOMPARE(readFiles(from), pass);

    // The next pass at the slide time, and again only one.
    QVERIFY(m_run->boMoveClock(cSlideTimeMs - 6000));
    QTRY_COMPARE_WITH_TIMEOUT(failures(), 2 * n, 20000);
    // Its first read, the one after the first pass.
    int second = from;
    for (int i = 0; i <= n; ++i)
        second = int(m_run->log().indexOf(cReadPicture, second + 1));
    QVERIFY(second > from);
    const qint64 secondAt = stamp(cReadPicture, second);
    // The slide timer starts a moment before the start record is written.
    QVERIFY2(startAt >= 0 && secondAt - startAt >= cSlideTimeMs - 100,
             qPrintable(QStringLiteral("%1 -> %2").arg(startAt).arg(secondAt)));
    QVERIFY(m_run->boMoveClock(3000));
    QCOMPARE(failures(), 2 * n);
    QCOMPARE(readFiles(from), pass + pass);

    // The screen saver ends: no further reads, not even at the slide times that follow.
    knob(1, cPressEvent);
    knob(0, cReleaseEvent);
    QVERIFY(boWaitForLog(QStringLiteral("SysDelayTimeout started (%1 ms; ScreenSaver delay)").arg(cLongSaverDelay), 2));
    for (int step = 0; step < 2; ++step) {
        QVERIFY(m_run->boMoveClock(cSlideTimeMs));
        QCOMPARE(failures(), 2 * n);
    }
    QCOMPARE(readFiles(from), pass + pass);
    QCOMPARE(int(m_run->log().count(QStringLiteral("start screen saver"))), 1);
}

// Without pictures in the folder no slide timer runs in single-picture mode: after one failed
// read of the missing single picture the next one comes with the next start of the screen saver.
void TestAppScreenSaver::missingSinglePicWithoutFolderWaitsForNextStart()
{
    start(cLongSaverDelay, 0, cModeSinglePic, BauTestPeer::systemRecord());
    const QString state = QStringLiteral("enStateScreenSaverSinglePic");
    const int from = startScreenSaver(cLongSaverDelay, state);
    QVERIFY(from >= 0);
    const auto failures = [&] { return int(m_run->log().mid(from).count(cPictureFailed)); };
    QTRY_COMPARE_WITH_TIMEOUT(failures(), 1, 20000);
    for (int step = 0; step < 2; ++step) {
        QVERIFY(m_run->boMoveClock(cSlideTimeMs));
        QCOMPARE(failures(), 1);
    }

    knob(1, cPressEvent);
    knob(0, cReleaseEvent);
    QVERIFY(boWaitForLog(QStringLiteral("SysDelayTimeout started (%1 ms; ScreenSaver delay)").arg(cLongSaverDelay), 2));
    QVERIFY(m_run->boMoveClock(cSlideTimeMs));
    QCOMPARE(failures(), 1);
    QVERIFY(m_run->boMoveClock(cLongSaverDelay - cSlideTimeMs));
    QVERIFY(boWaitForLog(QStringLiteral("start screen saver (mode: %1)").arg(state), 2));
    QTRY_COMPARE_WITH_TIMEOUT(failures(), 2, 20000);
    QVERIFY(m_run->boMoveClock(cSlideTimeMs));
    QCOMPARE(failures(), 2);
    QCOMPARE(readFiles(from), (QStringList{QStringLiteral("picture"), QStringLiteral("picture")}));
}

QTEST_GUILESS_MAIN(TestAppScreenSaver)
#include "tst_appscreensaver.moc"
