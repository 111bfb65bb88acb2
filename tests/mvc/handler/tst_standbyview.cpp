// The standby view: its settings group, the three pictures by display mode and the hands
// of the analog clock at the time of the program clock, checked by pixels.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include "mvc/LuFunctionFamilies.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/handler/LuStandbyView.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "support/ViewTestSupport.h"
#include "util/LuClock.h"
#include "util/LuSettings.h"

namespace {
const QSize cViewSize(320, 240);
// Half of cViewSize. The corner points and the end points in the log checks use the same numbers
// as literals, so a new size has to be carried through all of them.
const QPoint cCentre(160, 120);

// The pixel at that distance from the centre, clockwise from twelve o'clock.
QPoint along(double degrees, int distance)
{
    const double a = degrees * M_PI / 180.0;
    // The vertical part is negated because image rows count downwards. For example, 90 degrees at
    // distance 60 gives (220, 120), and 180 degrees at distance 50 gives (160, 170).
    return cCentre + QPoint(int(std::lround(distance * std::sin(a))), -int(std::lround(distance * std::cos(a))));
}

bool boBright(const QImage& image, const QPoint& p)
{
    // Together with the limit of 60 in boDark() this leaves a gap: a blended edge pixel between 60
    // and 200 is neither bright nor dark, so one check is not the negation of the other.
    return qGray(image.pixel(p)) > 200;
}

bool boDark(const QImage& image, const QPoint& p)
{
    return qGray(image.pixel(p)) < 60;
}
}

class tst_standbyview : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QLuModelHandler* m_pHandler = nullptr;

    void setDisplayMode(const QVariant& mode)
    {
        // The value goes into the ini settings first, because readSettings() takes it from there
        // into the static configuration that the views share.
        pGetIniSettings()->setValue(QStringLiteral("StandbyView/u8DisplayMode"), mode);
        QLuStandbyView::readSettings();
    }

    // The program clock at that time of today, a little after the full second.
    static void setClock(const QTime& time)
    {
        // The old offset is cleared first so that the new one is measured from the unshifted clock
        // and does not add up over several calls. At 10:00:00 a target of 15:30 gives 19800200 ms.
        LuClock::setOffsetMSecs(0);
        const QDateTime now = LuClock::currentDateTime();
        // The extra 200 ms keep the time clear of the second boundary and leave about 800 ms for
        // painting before the second changes.
        const QDateTime target(now.date(), time.addMSecs(200));
        LuClock::setOffsetMSecs(now.msecsTo(target));
    }

    // Expected colours come from the system model rather than from constants, so the handler must
    // exist before this is called.
    QColor systemColour(int colourType) const
    {
        QVariant v;
        return QColor(m_pHandler->pGetSystemModel()->value(enSysKeyColor, v, colourType, true).toString());
    }

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void answersItsNumberAndName();
    void settingsGroupWrittenWhole();
    void displayModeWithinItsByte_data();
    void displayModeWithinItsByte();
    void picturesByDisplayMode_data();
    void picturesByDisplayMode();
    void clockHands_data();
    void clockHands();
    void centreDotBlinksWithTheSeconds_data();
    void centreDotBlinksWithTheSeconds();
};

void tst_standbyview::initTestCase()
{
    LogCapture::install();
    QVERIFY(m_dir.isValid());
    // The settings are redirected to the temporary folder before the handler is built, so that the
    // tests work on an ini file of their own.
    useSettingsFolder(m_dir.path());
    registerFunctionFamilies();
    m_pHandler = new QLuModelHandler(nullptr);
    QVERIFY(m_pHandler->pGetSystemModel());
}

void tst_standbyview::cleanup()
{
    // Clock offset and display mode are static and outlive the view of a test. Without this step
    // the next function or data row would start with the values of the last one.
    LuClock::setOffsetMSecs(0);
    setDisplayMode(2);
}

void tst_standbyview::cleanupTestCase()
{
    delete m_pHandler;
    m_pHandler = nullptr;
}

void tst_standbyview::answersItsNumberAndName()
{
    QLuStandbyView view(nullptr);
    QCOMPARE(int(view.enGetView()), 3);
    QCOMPARE(QByteArray(view.pszGetViewName()), QByteArray("Standby"));
    QVERIFY(!view.boNeedsController());
}

void tst_standbyview::settingsGroupWrittenWhole()
{
    QSettings& s = *pGetIniSettings();
    // With the group gone, readSettings() finds no values and has to write the whole group with
    // its defaults.
    s.remove(QStringLiteral("StandbyView"));
    QLuStandbyView::readSettings();
    // Brings the defaults to disk before the file is read through a separate QSettings object.
    s.sync();
    QSettings ini(strGetIniPath(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("StandbyView"));
    QCOMPARE(ini.value(QStringLiteral("u8DisplayMode-comment")).toString(),
             QStringLiteral("2 = AnalogClock, 1 = Schachbrett, 0 = schwarz"));
    QCOMPARE(ini.value(QStringLiteral("u8DisplayMode")).toInt(), 2);
    ini.beginGroup(QStringLiteral("AnalogClock"));
    const QList<QPair<QString, int>> clockKeys = {{QStringLiteral("u16OriginRadius"), 7},
                                                  {QStringLiteral("u16HourPointerLength"), 50},
                                                  {QStringLiteral("u16HourPointerWidth"), 7},
                                                  {QStringLiteral("u16MinutePointerLength"), 65},
                                                  {QStringLiteral("u16MinutePointerWidth"), 4}};
    // The count rules out additional keys in the group. A missing key would read as 0, which none
    // of the expected values is.
    QCOMPARE(ini.childKeys().size(), clockKeys.size());
    for (const auto& key : clockKeys)
        QCOMPARE(ini.value(key.first).toInt(), key.second);
    // The same call must also have filled the configuration in memory, not just the file.
    QCOMPARE(QLuStandbyView::config().u16MinutePointerLength, u16_t(65));
    QCOMPARE(QLuStandbyView::iGetUpdateInterval(), 1000);
}

void tst_standbyview::displayModeWithinItsByte_data()
{
    QTest::addColumn<int>("inFile");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("interval");
    // The interval is 1000 for the clock alone; the still pictures expect 0.
    QTest::newRow("plain") << 0 << 0 << 0;
    QTest::newRow("chess board") << 1 << 1 << 0;
    QTest::newRow("clock") << 2 << 2 << 1000;
    QTest::newRow("unknown stays") << 3 << 3 << 0;
    // Refused: the mode read before (2, the clock) stays.
    QTest::newRow("258 is refused") << 258 << 2 << 1000;
}

void tst_standbyview::displayModeWithinItsByte()
{
    QFETCH(int, inFile);
    QFETCH(int, kept);
    QFETCH(int, interval);
    setDisplayMode(inFile);
    QCOMPARE(int(QLuStandbyView::config().u8DisplayMode), kept);
    // The file keeps what it holds, a refused value as well.
    QCOMPARE(pGetIniSettings()->value(QStringLiteral("StandbyView/u8DisplayMode")).toInt(), inFile);
    QCOMPARE(QLuStandbyView::iGetUpdateInterval(), interval);
}

void tst_standbyview::picturesByDisplayMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("logMode");
    // The word is the part of the log record that names the picture. The clock is logged in
    // another mode than the still pictures, so each row carries its log mode as well.
    QTest::newRow("plain") << 0 << QStringLiteral("Normal:") << int(enLogModeNormal);
    QTest::newRow("chess board") << 1 << QStringLiteral("ChessBoard:") << int(enLogModeNormal);
    QTest::newRow("unknown is plain") << 3 << QStringLiteral("Normal:") << int(enLogModeNormal);
    QTest::newRow("clock") << 2 << QStringLiteral("AnalogClock:") << int(enLogModeExtraVerbose);
}

void tst_standbyview::picturesByDisplayMode()
{
    QFETCH(int, mode);
    QFETCH(QString, word);
    QFETCH(int, logMode);
    setDisplayMode(mode);
    // At 15:30:00 the seconds wedge points straight up and the hands lie at 105 and 180 degrees,
    // so none of them touches the points tested below.
    setClock(QTime(15, 30, 0));
    QLuStandbyView view(nullptr);
    view.setGeometry(QRect(QPoint(0, 0), cViewSize));
    // Taken right before painting, so that the count covers the records of this one rendering.
    const qint64 m = LogCapture::mark();
    const QImage image = renderView(view, QStringLiteral("standby_mode%1").arg(mode));
    QCOMPARE(LogCapture::countStartingWith(m, enLogItemView, logMode, QStringLiteral("View=Standby:")), 1);
    QString record;
    for (const QLuBasicLogger& r : LogCapture::since(m))
        if (r.item() == enLogItemView)
            record = r.text();
    // The space in front makes the word match only as a word of its own, not as the end of a
    // longer one.
    QVERIFY2(record.contains(QLatin1Char(' ') + word), qPrintable(record));

    const QList<QPoint> corners = {QPoint(0, 0), QPoint(319, 0), QPoint(0, 239), QPoint(319, 239), QPoint(40, 200)};
    switch (mode) {
    case 1:
        // Every second pixel is black, the others keep what lay below (white here).
        for (const QPoint& p : corners) {
            // At the right and bottom edges the neighbour is taken from the other side to stay
            // inside the image: (319, 239) is compared with (318, 239) and (318, 238). A side
            // neighbour must differ and a diagonal one must match.
            const QPoint right = p.x() < 319 ? p + QPoint(1, 0) : p - QPoint(1, 0);
            const QPoint diagonal = p + QPoint(p.x() < 319 ? 1 : -1, p.y() < 239 ? 1 : -1);
            QVERIFY(boDark(image, p) != boDark(image, right));
            QCOMPARE(boDark(image, p), boDark(image, diagonal));
        }
        break;
    case 2:
        for (const QPoint& p : corners)
            QCOMPARE(QColor(image.pixel(p)), QColor(Qt::black));
        break;
    default:
        // Modes 0 and 3 both land here. The centre is tested too, since a plain picture has no
        // hands or dot there.
        for (const QPoint& p : corners + QList<QPoint>{cCentre})
            QCOMPARE(QColor(image.pixel(p)), systemColour(29));
        break;
    }
}

void tst_standbyview::clockHands_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<double>("hourAngle");
    QTest::addColumn<double>("minuteAngle");
    // The hour hand moves 30 degrees an hour including the minutes, the minute hand 6 degrees a
    // minute: 15:30 gives 3.5 * 30 = 105 and 30 * 6 = 180.
    QTest::newRow("15:30") << QTime(15, 30, 0) << 105.0 << 180.0;
    QTest::newRow("09:15") << QTime(9, 15, 0) << 277.5 << 90.0;
    QTest::newRow("21:40") << QTime(21, 40, 0) << 290.0 << 240.0;
    // The 30 seconds are left out of both expected angles: 4 h 10 min gives 125 and 10 min gives
    // 60. They place only the seconds wedge, at 180 degrees.
    QTest::newRow("04:10") << QTime(4, 10, 30) << 125.0 << 60.0;
}

void tst_standbyview::clockHands()
{
    QFETCH(QTime, time);
    QFETCH(double, hourAngle);
    QFETCH(double, minuteAngle);
    setClock(time);
    QLuStandbyView view(nullptr);
    view.setGeometry(QRect(QPoint(0, 0), cViewSize));
    const qint64 m = LogCapture::mark();
    const QImage image =
        renderView(view, QStringLiteral("standby_clock_%1").arg(time.toString(QStringLiteral("hhmm"))));

    const int hourLength = QLuStandbyView::config().u16HourPointerLength;
    const int minuteLength = QLuStandbyView::config().u16MinutePointerLength;
    // Starts at 10 to clear the centre dot, whose default radius is 7, and stops 3 pixels before
    // the tip. With a length of 50 it samples 10, 14 and so on up to 46.
    for (int d = 10; d <= hourLength - 3; d += 4)
        QVERIFY2(boBright(image, along(hourAngle, d)), qPrintable(QStringLiteral("hour hand at %1").arg(d)));
    for (int d = 10; d <= minuteLength - 3; d += 4)
        QVERIFY2(boBright(image, along(minuteAngle, d)), qPrintable(QStringLiteral("minute hand at %1").arg(d)));
    // Each hand ends at its own length; beside the hands the dial stays black.
    QVERIFY(boDark(image, along(hourAngle, hourLength + 6)));
    QVERIFY(boDark(image, along(minuteAngle, minuteLength + 6)));
    // At distance 30 a turn of 25 degrees lies almost 13 pixels beside the hand, well outside its
    // width. A new data row needs hands and wedge far enough apart that these points hit none of
    // them.
    QVERIFY(boDark(image, along(hourAngle + 25, 30)));
    QVERIFY(boDark(image, along(hourAngle - 25, 30)));
    QVERIFY(boDark(image, along(minuteAngle + 25, 60)));
    QVERIFY(boDark(image, along(minuteAngle - 25, 60)));
    // The seconds wedge reaches beyond the view's edge.
    const double secondAngle = time.second() * 6.0;
    // Distance 110 is beyond both hands, so only the wedge can be bright there, and it is still
    // inside the view, whose half height is 120.
    QVERIFY(boBright(image, along(secondAngle, 110)));

    // The record names both hands with their end points.
    const QPoint hourEnd(160 + int(std::trunc(hourLength * std::sin(hourAngle * M_PI / 180.0))),
                         120 - int(std::trunc(hourLength * std::cos(hourAngle * M_PI / 180.0))));
    QString record;
    for (const QLuBasicLogger& r : LogCapture::since(m))
        if (r.item() == enLogItemView)
            record = r.text();
    // The end point is cut towards zero, not rounded as in along(). For 15:30 and a length of 50
    // the offsets 48.3 and -12.9 become 48 and -12, so the record must hold 160,120,208,132.
    QVERIFY2(record.contains(QStringLiteral("Li=hourPtr:160,120,%1,%2").arg(hourEnd.x()).arg(hourEnd.y())),
             qPrintable(record));
    QVERIFY2(record.contains(QStringLiteral("Li=minPtr:160,120,")), qPrintable(record));
}

void tst_standbyview::centreDotBlinksWithTheSeconds_data()
{
    QTest::addColumn<int>("second");
    QTest::newRow("even") << 0;
    QTest::newRow("odd") << 1;
    QTest::newRow("odd 59") << 59;
}

void tst_standbyview::centreDotBlinksWithTheSeconds()
{
    QFETCH(int, second);
    // At twelve both hands point straight up, and within the first second the wedge does too.
    setClock(QTime(12, 0, second));
    QLuStandbyView view(nullptr);
    view.setGeometry(QRect(QPoint(0, 0), cViewSize));
    const QImage image = renderView(view);
    const bool odd = second % 2;
    // The dot is dark at odd seconds. At even seconds the centre must not be dark.
    QCOMPARE(boDark(image, cCentre), odd);
    // Up the hands at twelve: white beyond the dot in both cases.
    QVERIFY(boBright(image, along(0, 20)));
}

QTEST_MAIN(tst_standbyview)
#include "tst_standbyview.moc"
