// The system controller with the real model handler, view handler and system model: the
// screen-saver and standby states and their timers, the system model's data points, the
// slide show's file list and hand-over, and the bound on failed picture reads. Delays pass
// on the program clock; only the reader thread's work is waited for.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QtTest>

#include <memory>

#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuGuiEvents.h"
#include "mvc/LuFunctionFamilies.h"
#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/handler/LuStandbyView.h"
#include "mvc/handler/LuViewHandler.h"
#include "mvc/system/LuSystemMVC.h"
#include "mvc/system/LuSystemModel.h"
#include "mvc/system/tst_systemmodel_support.h"
#include "mvc/view/LuBasicView.h"
#include "qtx/LuTimerDateTime.h"
#include "support/FakeControllayer.h"
#include "util/LuClock.h"
#include "util/LuConfigBuilder.h"
#include "util/LuValueKeys.h"

namespace {
typedef QLuSystemController C;
// Long enough that the timers' own wall-clock waits never run out during a test.
const int cStandbyDelay = 30000;
const int cSlideTime = 12000;
const int cBacklightOnDelay = 4000;
const QString cCannotLoad = QStringLiteral("ImageReaderThread: can NOT load pix '");
const QString cPassFailed = QStringLiteral("none of ");
const QString cTimeDropped = QStringLiteral(
    "Die neue Uhrzeit ist groeßer als 23:59 bzw. kleiner als 00:01 Uhr. Diese Uhrzeit darf nicht gesetzt werden. Die "
    "Uhrzeit ist ungültig und wird verworfen!");
const QString cDateDropped = QStringLiteral(
    "Die aktuelle Uhrzeit liegt zwischen 23:59 und 00:01 Uhr. Waehrend dieser Zeitspanne darf keine Uhrzeit gesetzt "
    "werden. Die Uhrzeit wird verworfen!");

// The picture view's place, for a branch of the program without the real one.
class StandInPicView : public QLuBasicView
{
public:
    explicit StandInPicView(QWidget* parent)
        : QLuBasicView(parent)
    { }
    enView_t enGetView() const override { return enViewScreenSaverPic; }
    const char* pszGetViewName() const override { return "PicView"; }
    void doPaint() override { }
};

// Takes what the controller posts to the application; hands other events of the program
// to the model handler, as the application does.
class AppSink : public QObject
{
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Type(QLuEvent::EV_GuiOperationPressKnob))
            events << QStringLiteral("press");
        else if (auto* p = dynamic_cast<QLuGuiOperationReleaseKnobEvent*>(e))
            events << QStringLiteral("release %1").arg(p->u32GetDuration());
        else if (auto* p = dynamic_cast<QLuEvent*>(e))
            return pHandler && pHandler->customLuEvent(p);
        else
            return QObject::event(e);
        return true;
    }
    QStringList events;
    QLuModelHandler* pHandler = nullptr;
};

// A start function that takes the focus home.
class HomeController : public QLuBasicController
{
public:
    explicit HomeController(QObject* parent)
        : QLuBasicController(parent)
    { }
    enView_t enGetView() const override { return enViewNone; }
    void setState(int) override { }
};

class HomeModel : public QLuBasicLocalModel
{
public:
    HomeModel(QObject* parent, GuiId_t guiId)
        : QLuBasicLocalModel(parent, guiId, 0, 0)
        , m_controller(this)
    {
        setController(&m_controller);
    }
    enModelKind_t enGetModelKind() const override { return enModelKindListElement; }
    const bool* pGetFeatureTable() const override
    {
        static const bool table[enFeatureCount] = {true, true, false, false, false, false, false, false};
        return table;
    }

private:
    HomeController m_controller;
};

QLuTimer* timer(const char* name)
{
    return QLuTimerHandler::pGetTimerHandler()->pFindTimer(QString::fromLatin1(name));
}

// The machine's time since the test's last step: the program's clock runs with it.
QElapsedTimer s_sinceStep;

// The interval a timer was started with since the test's last step: no more of it has run
// than the machine's time since that step (and a millisecond for the roundings).
bool boRunsWith(const char* name, int ms)
{
    QLuTimer* pTimer = timer(name);
    return pTimer && pTimer->isActive() && pTimer->msecsToExpiry() <= ms
        && pTimer->msecsToExpiry() >= ms - s_sinceStep.elapsed() - 1;
}

void advance(qint64 ms)
{
    s_sinceStep.restart();
    QLuTimerHandler::pGetTimerHandler()->advanceClock(ms);
}

QByteArray knxTime(const QTime& t)
{
    QByteArray out(3, '\0');
    out[0] = char(t.hour());
    out[1] = char(t.minute());
    out[2] = char(t.second());
    return out;
}

QByteArray knxDate(const QDate& d)
{
    QByteArray out(3, '\0');
    out[0] = char(d.day());
    out[1] = char(d.month());
    out[2] = char(d.year() - 2000);
    return out;
}

// A picture that dithering and clipping leave as it is.
void writePicture(const QString& path, QRgb colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path));
}

void writeDamaged(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG\r\n\x1a\n this is no picture");
}

const QRgb cRed = qRgb(0xF0, 0, 0);
const QRgb cBlue = qRgb(0, 0, 0xF0);
}

class tst_systemcontroller : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void transitions_data();
    void transitions();
    void clockTimers_data();
    void clockTimers();
    void standbyClockAndBacklight();
    void firstClickAfterStandbyOperatesStart();
    void proximityHoldsStandbyBack();
    void dayNightIsLoggedAndSet();
    void busTime_data();
    void busTime();
    void busDateWindow_data();
    void busDateWindow();
    void queuedTimeEventsKeepTheNewest();
    void timeChangeReport();
    void fileList_data();
    void fileList();
    void slideShowSkipsDamagedPicture();
    void failedReadsAreBounded_data();
    void failedReadsAreBounded();
    void failedReadsStopOutsideScreenSaver();

private:
    QLuSystemModel* system() const { return m_pHandler->pGetSystemModelInstance(); }
    C* controller() const { return qobject_cast<C*>(system()->pGetController()); }
    int state() const { return int(controller()->enGetState()); }
    void set(int key, const QVariant& v) { QVERIFY(system()->setVal(key, v, cNoSelector, true)); }
    QVariant read(int key) const
    {
        QVariant v;
        return system()->value(key, v, cNoSelector, true);
    }
    void startSaver()
    {
        s_sinceStep.restart();
        m_pHandler->setFocus(system(), true);
    }
    // The same with the program's clock at t of today first.
    void startSaverAt(const QTime& t)
    {
        s_sinceStep.restart();
        // As the program sets its clock: the running timers keep their time to go, so that a
        // clock of an earlier test is not caught up tick by tick.
        const qint64 i64Before = LuClock::currentMSecsSinceEpoch();
        LuClock::setCurrentDateTime(QDateTime(QLuTimerHandler::currentDate(), t, Qt::UTC));
        QLuTimerHandler::pGetTimerHandler()->clockSet(LuClock::currentMSecsSinceEpoch() - i64Before);
        m_pHandler->setFocus(system(), true);
    }
    // Choosing the single picture reads it at once: that read, of a missing picture, is
    // waited for, so that its record falls before what the test counts.
    void chooseMode(int mode)
    {
        const qint64 mark = LogCapture::mark();
        set(enSysKeyScreenSaverMode, mode);
        if (mode == QLuSystemModel::enScreenSaverModeSinglePic)
            QTRY_COMPARE(logCount(mark, cCannotLoad), 1);
        QTRY_VERIFY(!controller()->boReadPending());
    }
    void goHome()
    {
        s_sinceStep.restart();
        m_pHandler->setFocus(m_pHome, true);
    }
    void sendEvent(QLuEvent* pEvent)
    {
        std::unique_ptr<QLuEvent> owned(pEvent);
        QVERIFY(controller()->customLuEvent(pEvent));
    }
    // The system model's data point as the bus reports it.
    void receive(int index, const QByteArray& value)
    {
        QGUIDataPointEvent event(u8_t(cChannel), u8_t(index), QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, value, 0);
        system()->setValue(&event);
    }
    QImage shown() const
    {
        QVariant v;
        return controller()->value(enKeySaverPicImage, v, cNoSelector, true).value<QImage>();
    }
    int logCount(qint64 mark, const QString& prefix) const
    {
        int n = 0;
        for (const QLuBasicLogger& r : LogCapture::since(mark))
            n += r.text().startsWith(prefix) ? 1 : 0;
        return n;
    }
    QString pics(const char* name = nullptr) const
    {
        return name ? m_pPics->path() + QLatin1Char('/') + QLatin1String(name) : m_pPics->path();
    }

    static const int cChannel = 12;

    std::unique_ptr<SystemSettingsFolder> m_pFolder;
    std::unique_ptr<QTemporaryDir> m_pPics;
    std::unique_ptr<ControllayerFixture> m_pBus;
    AppSink m_app;
    std::unique_ptr<QLuModelHandler> m_pHandler;
    std::unique_ptr<QLuViewHandler> m_pViews;
    HomeModel* m_pHome = nullptr;
    qint64 m_i64TestMark = -1;
};

void tst_systemcontroller::initTestCase()
{
    // The clock moves only by advance(): a timer falls due on a move, never while a loaded
    // machine works on the test's last step.
    LuClock::standStill();
    LogCapture::install();
    registerFunctionFamilies();
    if (!QLuFamilyRegistry::pViewFn(enViewScreenSaverPic))
        QLuFamilyRegistry::addView(enViewScreenSaverPic,
                                   [](QWidget* pParent, enView_t) -> QWidget* { return new StandInPicView(pParent); });
}

void tst_systemcontroller::init()
{
    s_sinceStep.start();
    m_i64TestMark = LogCapture::mark();
    LuClock::setOffsetMSecs(0);
    m_pFolder = std::make_unique<SystemSettingsFolder>();
    m_pPics = std::make_unique<QTemporaryDir>();
    m_pBus = std::make_unique<ControllayerFixture>();
    m_pBus->m_services.m_pApplication = &m_app;
    m_app.events.clear();
    m_pFolder->writeFile(QStringLiteral("max_brightness"), "1000\n");
    m_pFolder->writeFile(QStringLiteral("brightness"), "0\n");
    QVariantMap ini = m_pFolder->boardFiles();
    // The log is what the tests count on: room for a whole test's records.
    ini.insert(QStringLiteral("LogHandler/i8LogMode"), 6);
    ini.insert(QStringLiteral("LogHandler/u8LogChannels"), int(enLogChannelLocal));
    ini.insert(QStringLiteral("LogHandler/iMaxLogQueueSize"), 50000);
    ini.insert(QStringLiteral("SystemModel/ScreenSaver/strPicturePath"), pics());
    ini.insert(QStringLiteral("SystemModel/ScreenSaver/strSinglePicPath"), pics());
    ini.insert(QStringLiteral("SystemModel/ScreenSaver/strSinglePicName"), QStringLiteral("single.png"));
    ini.insert(QStringLiteral("SystemModel/ScreenSaver/boUseDithering"), false);
    ini.insert(QStringLiteral("SystemModel/ScreenSaver/u8DigitalClockWithSeconds"), 1);
    ini.insert(QStringLiteral("SystemModel/Backlight/iBacklightOnDelay"), cBacklightOnDelay);
    ini.insert(QStringLiteral("StandbyView/u8DisplayMode"), 0);
    m_pFolder->use(ini);
    QLuStandbyView::readSettings();
    m_pHandler = std::make_unique<QLuModelHandler>(nullptr);
    m_app.pHandler = m_pHandler.get();
    m_pViews = std::make_unique<QLuViewHandler>(nullptr);
    m_pViews->createViews();
    // The status line's tick would fill the log while the clock moves.
    timer("StatusLineUpdate")->stop();
    // A record gives the system model its data points, the controller its subscriptions.
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray record;
    QLuSystemModel::pBuildConfig(builder, record, 0xC00A, 0x00, 0x10, 0x00, 30, 5, 7, 0, 255, 128, 1, 0, 48.5f, 11.25f);
    m_pHandler->boCreateModel(0xC00A, cChannel, record);
    m_pHandler->preRunAllModels();
    m_pHome = new HomeModel(m_pHandler.get(), GuiId_t(read(enSysKeyPrimaryModelGuiId).toUInt()));
    QVERIFY(m_pHandler->boRegisterLocalModel(m_pHome));
    goHome();
    set(enSysKeyStandbyDelay, cStandbyDelay);
    set(enSysKeySlideTime, cSlideTime);
    QVERIFY(controller());
}

void tst_systemcontroller::cleanup()
{
    if (QTest::currentTestFailed()) {
        for (const QLuBasicLogger& r : LogCapture::since(m_i64TestMark)) {
            if (!r.text().contains(QLatin1String("imer")))
                fprintf(stderr, "%s\n", qPrintable(r.text()));
        }
    }
    m_pHandler.reset();
    // The views are the widget tree's, not the handler's: left alive, a test's status line
    // would tick on under every later test, and each move of the clock would catch it up.
    if (m_pViews)
        delete m_pViews->pGetWidget(enViewRoot);
    m_pViews.reset();
    m_pBus.reset();
    m_pPics.reset();
    m_pFolder.reset();
    LuClock::setOffsetMSecs(0);
}

void tst_systemcontroller::transitions_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("held");
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("wrongState");
    QTest::newRow("none: standby") << 0 << false << "start" << 5 << 3 << 0;
    QTest::newRow("none, held: pending") << 0 << true << "start" << 6 << 0 << 0;
    QTest::newRow("mode 7: standby") << 7 << false << "start" << 5 << 3 << 0;
    QTest::newRow("single picture") << 1 << false << "start" << 1 << 6 << 0;
    QTest::newRow("slide show") << 2 << false << "start" << 2 << 6 << 0;
    QTest::newRow("analog clock") << 3 << false << "start" << 3 << 4 << 0;
    QTest::newRow("digital clock") << 4 << false << "start" << 4 << 5 << 0;
    QTest::newRow("held: clock all the same") << 3 << true << "start" << 3 << 4 << 0;
    QTest::newRow("clock, standby delay over") << 4 << false << "standby delay" << 5 << 3 << 0;
    QTest::newRow("slides, delay over, held") << 2 << true << "standby delay" << 6 << 0 << 0;
    QTest::newRow("clock, knob released") << 3 << false << "release" << 0 << 0 << 0;
    QTest::newRow("standby, knob released") << 0 << false << "release" << 0 << 0 << 0;
    QTest::newRow("pending, turn") << 0 << true << "turn" << 0 << 0 << 1;
    QTest::newRow("clock, knob pressed") << 4 << false << "press" << 4 << 5 << 0;
    QTest::newRow("slides, menu key released") << 2 << false << "menu" << 0 << 0 << 0;
    QTest::newRow("standby, turn stopped") << 0 << false << "stop" << 5 << 3 << 0;
    QTest::newRow("clock, focus leaves") << 3 << false << "clear" << 0 << 0 << 0;
}

void tst_systemcontroller::transitions()
{
    QFETCH(int, mode);
    QFETCH(bool, held);
    QFETCH(QString, event);
    QFETCH(int, state);
    QFETCH(int, view);
    QFETCH(int, wrongState);
    set(enSysKeyScreenSaverMode, mode);
    set(enSysKeyBacklightOn, held);
    const qint64 mark = LogCapture::mark();
    startSaver();
    if (event == QLatin1String("standby delay"))
        advance(cStandbyDelay);
    else if (event == QLatin1String("release"))
        sendEvent(new QLuGuiOperationReleaseKnobEvent(50));
    else if (event == QLatin1String("turn"))
        sendEvent(new QLuGuiTurnRightEvent(1));
    else if (event == QLatin1String("press"))
        sendEvent(new QLuGuiOperationPressKnobEvent);
    else if (event == QLatin1String("menu"))
        sendEvent(new QLuEvent(QLuEvent::EV_GuiOperationReleaseMenu));
    else if (event == QLatin1String("stop"))
        sendEvent(new QLuGuiTurnStopEvent);
    else if (event == QLatin1String("clear"))
        goHome();
    QCOMPARE(state, this->state());
    QCOMPARE(int(controller()->enGetView()), view);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDevError, enLogModeError,
                                           QStringLiteral("DEV_ERROR: event in wrong state 6 (enStatePendingStandby)")),
             wrongState);
    QCOMPARE(system()->boHasFocus(), state != 0);
    if (state == 0) {
        for (const char* name : {"LiveTimer", "ClockUpdateTimer", "SlideTimer"})
            QVERIFY2(!timer(name)->isActive(), name);
    }
}

void tst_systemcontroller::clockTimers_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("secondsKey");
    QTest::addColumn<QVariant>("seconds");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("record");
    QTest::newRow("analog with seconds") << 3 << int(enSysKeyAnalogClockWithSeconds) << QVariant(true) << 1000
                                         << "enStateScreenSaverAnalogClock";
    // Without seconds the saver, started 20 s before the minute ends, repaints at its end.
    QTest::newRow("analog without") << 3 << int(enSysKeyAnalogClockWithSeconds) << QVariant(false) << 20000
                                    << "enStateScreenSaverAnalogClock";
    QTest::newRow("digital with seconds")
        << 4 << int(enSysKeyAnalogClockWithSeconds) << QVariant(true) << 1000 << "enStateScreenSaverDigitalClock";
    QTest::newRow("digital without") << 4 << int(enSysKeyAnalogClockWithSeconds) << QVariant(false) << 20000
                                     << "enStateScreenSaverDigitalClock";
}

void tst_systemcontroller::clockTimers()
{
    QFETCH(int, mode);
    QFETCH(int, secondsKey);
    QFETCH(QVariant, seconds);
    QFETCH(int, interval);
    QFETCH(QString, record);
    set(enSysKeyScreenSaverMode, mode);
    set(secondsKey, seconds);
    // Set so, the digital clock follows the analog one.
    QCOMPARE(read(enSysKeyDigitalClockWithSeconds).toBool(), seconds.toBool());
    const qint64 mark = LogCapture::mark();
    startSaverAt(QTime(12, 34, 40));
    QCOMPARE(LogCapture::count(mark, enLogItemController, enLogModeSpare,
                               QStringLiteral("start screen saver (mode: %1)").arg(record)),
             1);
    QVERIFY(boRunsWith("ClockUpdateTimer", interval));
    QVERIFY(!timer("ClockUpdateTimer")->isSingleShot());
    QVERIFY(boRunsWith("LiveTimer", cStandbyDelay));
    QVERIFY(!timer("SlideTimer")->isActive());
    // Without seconds the tick at the change of the minute arms the next one for the next
    // change, a whole minute later.
    advance(interval);
    if (!seconds.toBool()) {
        QVERIFY(boRunsWith("ClockUpdateTimer", 60000));
        QCOMPARE(timer("ClockUpdateTimer")->expiry().time().toString(QStringLiteral("hh:mm:ss")),
                 QStringLiteral("12:36:00"));
    }
    // Standby stops the clock of the screen saver; the plain standby picture needs none.
    advance(cStandbyDelay - interval);
    QCOMPARE(state(), 5);
    QVERIFY(!timer("ClockUpdateTimer")->isActive());
}

void tst_systemcontroller::standbyClockAndBacklight()
{
    pGetIniSettings()->setValue(QStringLiteral("StandbyView/u8DisplayMode"), 2);
    QLuStandbyView::readSettings();
    set(enSysKeyScreenSaverMode, 0);
    QCOMPARE(m_pFolder->readFile(QStringLiteral("brightness")), QByteArray("1000"));
    const qint64 mark = LogCapture::mark();
    startSaver();
    QCOMPARE(state(), 5);
    QVERIFY(boRunsWith("ClockUpdateTimer", 1000));
    QVERIFY(!timer("LiveTimer")->isActive());
    QCOMPARE(m_pFolder->readFile(QStringLiteral("brightness")), QByteArray("0"));
    QCOMPARE(LogCapture::count(mark, enLogItemAppl, enLogModeSpare, QStringLiteral("enter standby")), 1);
    // Standby stays dark while the day value changes.
    set(enSysKeyBacklightDayMode, false);
    QCOMPARE(m_pFolder->readFile(QStringLiteral("brightness")), QByteArray("0"));
    set(enSysKeyBacklightDayMode, true);
    goHome();
    QVERIFY(boRunsWith("BacklightOnDelayTimer", cBacklightOnDelay));
    QCOMPARE(m_pFolder->readFile(QStringLiteral("brightness")), QByteArray("0"));
    // The program clock runs on in real time: a margin for the milliseconds the test takes.
    advance(cBacklightOnDelay - 500);
    QCOMPARE(m_pFolder->readFile(QStringLiteral("brightness")), QByteArray("0"));
    advance(500);
    QCOMPARE(m_pFolder->readFile(QStringLiteral("brightness")), QByteArray("1000"));
    QCOMPARE(LogCapture::count(mark, enLogItemAppl, enLogModeSpare,
                               QStringLiteral("Backlight On Delay over; leave standby")),
             1);
}

void tst_systemcontroller::firstClickAfterStandbyOperatesStart()
{
    set(enSysKeyScreenSaverMode, 0);
    startSaver();
    sendEvent(new QLuGuiOperationPressKnobEvent);
    QCOMPARE(state(), 5);
    QVERIFY(m_app.events.isEmpty());
    sendEvent(new QLuGuiOperationReleaseKnobEvent(80));
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), m_pHome);
    QCoreApplication::sendPostedEvents(&m_app);
    QCOMPARE(m_app.events, QStringList({QStringLiteral("press"), QStringLiteral("release 0")}));
    // A turn ends the screen saver without a click.
    m_app.events.clear();
    set(enSysKeyScreenSaverMode, 4);
    startSaver();
    sendEvent(new QLuGuiTurnLeftEvent(1));
    QCoreApplication::sendPostedEvents(&m_app);
    QCOMPARE(state(), 0);
    QVERIFY(m_app.events.isEmpty());
}

// The controller's own rule for the proximity sensor; the system model is focused
// directly, so that the model handler's answer to the backlight signal stays out of it.
void tst_systemcontroller::proximityHoldsStandbyBack()
{
    set(enSysKeyScreenSaverMode, 3);
    system()->SetFocus(true, nullptr);
    receive(1, QByteArray(1, '\x01'));
    QCOMPARE(read(enSysKeyBacklightOn).toBool(), true);
    advance(cStandbyDelay);
    QCOMPARE(state(), 6);
    QCOMPARE(int(controller()->enGetView()), 0);
    QVERIFY(timer("ClockUpdateTimer")->isActive());
    QCOMPARE(m_pFolder->readFile(QStringLiteral("brightness")), QByteArray("1000"));
    receive(1, QByteArray(1, '\x01'));
    QCOMPARE(state(), 6);
    receive(1, QByteArray(1, '\x00'));
    QCOMPARE(state(), 5);
    QCOMPARE(m_pFolder->readFile(QStringLiteral("brightness")), QByteArray("0"));
    system()->ClearFocus(nullptr);
}

void tst_systemcontroller::dayNightIsLoggedAndSet()
{
    for (const bool boDay : {false, true}) {
        const qint64 mark = LogCapture::mark();
        receive(2, QByteArray(1, boDay ? '\x01' : '\x00'));
        QCOMPARE(read(enSysKeyBacklightDayMode).toBool(), boDay);
        QCOMPARE(LogCapture::count(mark, enLogItemBackLight, enLogModeNormal,
                                   QStringLiteral("change day-night-dpt to %1")
                                       .arg(boDay ? QStringLiteral("day") : QStringLiteral("night"))),
                 1);
    }
}

void tst_systemcontroller::busTime_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("taken");
    QTest::newRow("noon") << QTime(12, 0, 0) << true;
    QTest::newRow("23:59:00") << QTime(23, 59, 0) << true;
    QTest::newRow("00:01:00") << QTime(0, 1, 0) << true;
    QTest::newRow("23:59:30") << QTime(23, 59, 30) << false;
    QTest::newRow("23:59:01") << QTime(23, 59, 1) << false;
    QTest::newRow("00:00:45") << QTime(0, 0, 45) << false;
    QTest::newRow("00:00:59") << QTime(0, 0, 59) << false;
}

void tst_systemcontroller::busTime()
{
    QFETCH(QTime, time);
    QFETCH(bool, taken);
    // From a time of day that none of the rows is.
    const QDate today = LuClock::currentDateTime().date();
    LuClock::setCurrentDateTime(QDateTime(today, QTime(6, 30)));
    set(enSysKeySummerTime, true);
    const qint64 mark = LogCapture::mark();
    receive(3, knxTime(time));
    const QTime now = LuClock::currentDateTime().time();
    if (taken) {
        QVERIFY2(qAbs(now.msecsTo(time)) < 2000, qPrintable(now.toString()));
        QCOMPARE(read(enSysKeySummerTime).toBool(), QDateTime(today, time).isDaylightTime());
    } else {
        QVERIFY(qAbs(now.msecsTo(QTime(6, 30))) < 2000);
        QCOMPARE(read(enSysKeySummerTime).toBool(), true);
    }
    QCOMPARE(LogCapture::count(mark, enLogItemEvent, enLogModeWarning, cTimeDropped), taken ? 0 : 1);
}

void tst_systemcontroller::busDateWindow_data()
{
    QTest::addColumn<QTime>("panelTime");
    QTest::addColumn<bool>("taken");
    QTest::newRow("noon") << QTime(12, 0, 0) << true;
    QTest::newRow("00:01:00") << QTime(0, 1, 0, 500) << true;
    QTest::newRow("23:58:59") << QTime(23, 58, 59) << true;
    QTest::newRow("23:59:30") << QTime(23, 59, 30) << false;
    QTest::newRow("00:00:30") << QTime(0, 0, 30) << false;
}

void tst_systemcontroller::busDateWindow()
{
    QFETCH(QTime, panelTime);
    QFETCH(bool, taken);
    const QDate start(2030, 5, 14);
    LuClock::setCurrentDateTime(QDateTime(start, panelTime));
    const qint64 mark = LogCapture::mark();
    const QDate busDate(2031, 1, 20);
    receive(4, knxDate(busDate));
    const QDateTime now = LuClock::currentDateTime();
    QCOMPARE(now.date(), taken ? busDate : start);
    QVERIFY(qAbs(now.time().msecsTo(panelTime)) < 2000);
    QCOMPARE(LogCapture::count(mark, enLogItemEvent, enLogModeWarning, cDateDropped), taken ? 0 : 1);
}

void tst_systemcontroller::queuedTimeEventsKeepTheNewest()
{
    const QDate today = LuClock::currentDateTime().date();
    LuClock::setCurrentDateTime(QDateTime(today, QTime(8, 0)));
    const qint64 mark = LogCapture::mark();
    // Two time telegrams wait at once; the first one delivered finds the second.
    QCoreApplication::postEvent(&m_app,
                                new QGUIDateTimeDataPointEvent(u8_t(cChannel), 3,
                                                               QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_DATE_TIME,
                                                               knxTime(QTime(10, 0, 0)), 0));
    QCoreApplication::postEvent(&m_app,
                                new QGUIDateTimeDataPointEvent(u8_t(cChannel), 3,
                                                               QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_DATE_TIME,
                                                               knxTime(QTime(11, 0, 0)), 0));
    QCOMPARE(QGUIDateTimeDataPointEvent::u32GetObjectCount(), 2u);
    QCoreApplication::sendPostedEvents(&m_app);
    QCOMPARE(QGUIDateTimeDataPointEvent::u32GetObjectCount(), 0u);
    QCOMPARE(LogCapture::count(mark, enLogItemEvent, enLogModeWarning,
                               QStringLiteral("Es gibt 2 QGUIDateTimeDataPointEvents. Dieses Event wird verworfen! ")),
             1);
    QVERIFY(qAbs(LuClock::currentDateTime().time().msecsTo(QTime(11, 0, 0))) < 2000);
}

namespace {
// Keeps the time changes the model handler passes on.
class TimeChangeModel : public HomeModel
{
public:
    using HomeModel::HomeModel;
    void TimeChanged(int change) override { changes << change; }
    QList<int> changes;
};
}

void tst_systemcontroller::timeChangeReport()
{
    auto* pWatch = new TimeChangeModel(m_pHandler.get(), 3001);
    QVERIFY(m_pHandler->boRegisterLocalModel(pWatch));
    const QDate today = LuClock::currentDateTime().date();
    LuClock::setCurrentDateTime(QDateTime(today, QTime(9, 0, 0, 500)));
    receive(3, knxTime(QTime(9, 1, 0)));
    QCOMPARE(pWatch->changes.size(), 1);
    QVERIFY2(pWatch->changes.first() >= -61 && pWatch->changes.first() <= -59,
             qPrintable(QString::number(pWatch->changes.first())));
    // A dropped time moves nothing: nothing is reported.
    receive(3, knxTime(QTime(23, 59, 30)));
    QCOMPARE(pWatch->changes.size(), 1);
}

void tst_systemcontroller::fileList_data()
{
    QTest::addColumn<QString>("folderEnd");
    QTest::newRow("without slash") << "";
    QTest::newRow("trailing slash") << "/";
}

void tst_systemcontroller::fileList()
{
    QFETCH(QString, folderEnd);
    for (const char* name : {"b.png", "A.jpg", "c.BMP", "notes.txt", ".hidden.png", "e.jpeg", "Z.PNG"})
        writeDamaged(pics(name));
    QVERIFY(QDir(pics()).mkdir(QStringLiteral("d.png")));
    const QString p = pics() + QLatin1Char('/');
    QCOMPARE(C::strLstPictureFiles(pics() + folderEnd),
             QStringList({p + "A.jpg", p + "Z.PNG", p + "b.png", p + "c.BMP"}));
    QVERIFY(C::strLstPictureFiles(pics("missing")).isEmpty());
}

void tst_systemcontroller::slideShowSkipsDamagedPicture()
{
    writePicture(pics("a.png"), cRed);
    writeDamaged(pics("b.png"));
    writePicture(pics("c.png"), cBlue);
    set(enSysKeyScreenSaverMode, 2);
    const QString loaded = QStringLiteral("ImageReaderThread: loaded pix: '");
    qint64 mark = LogCapture::mark();
    startSaver();
    QVERIFY(boRunsWith("SlideTimer", cSlideTime));
    // The first picture shows as soon as it is read; the damaged one is skipped at once and
    // the third waits for the slide time.
    QTRY_COMPARE(shown().pixel(0, 0), cRed);
    QTRY_VERIFY(controller()->boNextImageReady());
    QCOMPARE(logCount(mark, loaded + pics("c.png")), 1);
    QCOMPARE(logCount(mark, cCannotLoad + pics("b.png")), 1);
    QCOMPARE(shown().pixel(0, 0), cRed);
    advance(cSlideTime - 500);
    QCOMPARE(shown().pixel(0, 0), cRed);
    mark = LogCapture::mark();
    advance(500);
    QCOMPARE(shown().pixel(0, 0), cBlue);
    QTRY_VERIFY(controller()->boNextImageReady());
    QCOMPARE(logCount(mark, loaded + pics("a.png")), 1);
    mark = LogCapture::mark();
    advance(cSlideTime);
    QCOMPARE(shown().pixel(0, 0), cRed);
    QTRY_VERIFY(controller()->boNextImageReady());
    QCOMPARE(logCount(mark, loaded + pics("c.png")), 1);
    QCOMPARE(logCount(mark, cCannotLoad + pics("b.png")), 1);
    QCOMPARE(logCount(mark, cPassFailed), 0);
    goHome();
}

void tst_systemcontroller::failedReadsAreBounded_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("damaged");
    QTest::addColumn<int>("pass");
    QTest::newRow("slide show of three damaged") << 2 << 3 << 3;
    QTest::newRow("missing single picture, two in the folder") << 1 << 2 << 2;
}

void tst_systemcontroller::failedReadsAreBounded()
{
    QFETCH(int, mode);
    QFETCH(int, damaged);
    QFETCH(int, pass);
    const QString asked = QStringLiteral("ImageReaderThread::readImage: init loading pix");
    for (int i = 0; i < damaged; ++i)
        writeDamaged(pics() + QStringLiteral("/bad%1.jpg").arg(i));
    chooseMode(mode);
    qint64 mark = LogCapture::mark();
    startSaver();
    QVERIFY(boRunsWith("SlideTimer", cSlideTime));
    // One pass, then the controller waits: no read is asked for after the pass's end.
    QTRY_COMPARE(logCount(mark, cPassFailed), 1);
    QCOMPARE(logCount(mark, cCannotLoad), pass);
    QCOMPARE(logCount(mark, asked), pass);
    QVERIFY(shown().isNull());
    // The next pass at the slide time, and the slide timer runs again from its time-out: the
    // program's clock was moved to that time-out and ran on with the machine's time.
    mark = LogCapture::mark();
    const qint64 i64TimeOut = timer("SlideTimer")->expiryMSecs();
    advance(cSlideTime);
    QTRY_COMPARE(logCount(mark, cPassFailed), 1);
    QCOMPARE(logCount(mark, cCannotLoad), pass);
    QVERIFY(timer("SlideTimer")->isActive());
    QVERIFY(timer("SlideTimer")->expiryMSecs() >= i64TimeOut + cSlideTime);
    QVERIFY(timer("SlideTimer")->expiryMSecs() <= i64TimeOut + cSlideTime + s_sinceStep.elapsed() + 1);
    goHome();
    // A new start, a new pass.
    mark = LogCapture::mark();
    startSaver();
    QTRY_COMPARE(logCount(mark, cPassFailed), 1);
    QCOMPARE(logCount(mark, cCannotLoad), pass);
    // The screen saver ends while the first read of a pass is on its way: it fails, nothing follows.
    goHome();
    mark = LogCapture::mark();
    startSaver();
    goHome();
    QTRY_VERIFY(!controller()->boReadPending());
    QCOMPARE(logCount(mark, cCannotLoad), 1);
    QCOMPARE(logCount(mark, asked), 1);
    QCOMPARE(logCount(mark, cPassFailed), 0);
}

void tst_systemcontroller::failedReadsStopOutsideScreenSaver()
{
    const QString asked = QStringLiteral("ImageReaderThread::readImage: init loading pix");
    // A single picture that is missing, an empty picture folder: no slide timer.
    chooseMode(1);
    qint64 mark = LogCapture::mark();
    startSaver();
    QVERIFY(!timer("SlideTimer")->isActive());
    QTRY_COMPARE(logCount(mark, cPassFailed), 1);
    QCOMPARE(logCount(mark, cCannotLoad), 1);
    advance(cStandbyDelay);
    QCOMPARE(state(), 5);
    goHome();
    // Choosing the mode in the menu reads the picture once.
    mark = LogCapture::mark();
    set(enSysKeyScreenSaverMode, 2);
    set(enSysKeyScreenSaverMode, 1);
    QTRY_VERIFY(!controller()->boReadPending());
    QCOMPARE(logCount(mark, cCannotLoad), 1);
    QCOMPARE(logCount(mark, asked), 1);
    mark = LogCapture::mark();
    advance(cSlideTime);
    QVERIFY(!controller()->boReadPending());
    QCOMPARE(logCount(mark, asked), 0);
    QCOMPARE(logCount(mark, cPassFailed), 0);
}

QTEST_MAIN(tst_systemcontroller)
#include "tst_systemcontroller.moc"
