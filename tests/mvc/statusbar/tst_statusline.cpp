/*
 * Runs the status line inside a real model handler and judges it by its controller's answers and
 * by the paint records its view writes to the log. A test calls start() first, which writes the
 * settings, builds handler, line model and view, and stops the view's timer; time then advances
 * only through tick(). Symbols and the room temperature status are added through the handler's
 * registration, as the line has to find them there. Drawing checks set a log mark, let the view
 * paint and read the records since that mark. cleanup() tears everything down, so each case starts
 * from its own settings.
 */
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "mvc/LuFunctionFamilies.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/msg/LuMessageMVC.h"
#include "mvc/statusbar/LuStatusBarKeys.h"
#include "mvc/statusbar/LuStatusLineMVC.h"
#include "mvc/statusbar/LuStatusLineView.h"
#include "mvc/statusbar/LuStatusSymbolMVC.h"
#include "mvc/statusbar/LuTitleLineView.h"
#include "mvc/statusbar/LuUniRtrStatusMVC.h"
#include "mvc/system/LuSystemModel.h"
#include "qtx/LuPixHandler.h"
#include "qtx/LuTimerDateTime.h"
#include "support/LogCapture.h"
#include "support/PanelAreas.h"
#include "support/PictureTime.h"
#include "support/SettingsFolder.h"
#include "support/ViewTestSupport.h"
#include "util/LuConfigBuilder.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

// The status line in a real model handler with the program's system model: its ticks, the
// active symbols it collects, and what it draws; the title line beside it.
class TstStatusLine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void ticks_data();
    void ticks();
    void symbolsInActivationOrder();
    void symbolSoundsWhenBecomingActive();
    void builtSymbolRecordIsWhole_data();
    void builtSymbolRecordIsWhole();
    void screenshots_data();
    void screenshots();
    void titleLineWithParent_data();
    void titleLineWithParent();

private:
    // A handler with the built-in messages and the status line, started with these settings
    // of group SystemModel; the view's own timer is stopped, the test ticks it.
    void start(const QVariantMap& settings);
    // Returns null if the handler refuses the registration. The value cfg goes into the record
    // unchanged; symbolsInActivationOrder() uses 1 for an inverted symbol.
    QLuStatusSymbolModel* addSymbol(u16_t channel, GuiId_t guiId, IconId_t icon, u8_t cfg);
    QLuUniRtrStatusModel* addRtrStatus(u16_t channel);
    // Valid only after start(), which sets m_pLine; the cast relies on the line model having
    // created its own controller type.
    QLuStatusLineController* controller() const
    {
        return static_cast<QLuStatusLineController*>(m_pLine->pGetController());
    }
    void tick(int n);

    QTemporaryDir m_dir;
    QLuModelHandler* m_pHandler = nullptr;
    QLuStatusLineModel* m_pLine = nullptr;
    QLuStatusLineView* m_pView = nullptr;
};

namespace {
// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    int m_iPaints = 0;
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        // Returning false lets the event go on to the widget. Otherwise the view would never draw
        // and would leave no paint record to compare.
        if (pEvent->type() == QEvent::Paint)
            ++m_iPaints;
        return false;
    }
};

// A setting beyond a byte is refused and its default used; 0 counts as 1.
int effective(int setting, int byDefault)
{
    // 256 is thus replaced by the default, while 255 is kept. The zero check comes second so that
    // it covers the kept value as well.
    const int kept = setting > 0xFF ? byDefault : setting;
    return kept == 0 ? 1 : kept;
}

// The newest status line paint record since mark.
QString lastPaint(qint64 mark)
{
    QString text;
    // Later matches overwrite earlier ones, so the last one in the log remains. If nothing was
    // painted since the mark the result is an empty string, and the checks that look for a text in
    // it fail.
    for (const QLuBasicLogger& record : LogCapture::since(mark))
        if (record.item() == enLogItemView && record.text().contains(QStringLiteral("View=StatusLine")))
            text = record.text();
    return text;
}
}

void TstStatusLine::initTestCase()
{
    LogCapture::install();
    // The time and the date in the pictures; the view's ticks are the test's.
    standStillAtPictureTime();
    QVERIFY(m_dir.isValid());
    // Done once for all tests and before start() creates the first handler.
    registerFunctionFamilies();
}

void TstStatusLine::start(const QVariantMap& settings)
{
    useSettingsFolder(m_dir.path());
    {
        // The inner block matters: QSettings writes its changes to the file at the latest when it
        // is destroyed, and that has to happen before the settings are read again below.
        QSettings ini(strGetIniPath(), QSettings::IniFormat);
        // All tests share one folder, so values left by the previous case would otherwise remain
        // in force for keys this case does not set.
        ini.remove(QStringLiteral("SystemModel"));
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            ini.setValue(QStringLiteral("SystemModel/") + it.key(), it.value());
    }
    // Settings, system model configuration and pixmap handler are static and survive the previous
    // handler. They are reset before the new handler is built, or it could start with the old
    // values, such as another stretch factor.
    resetIniSettings();
    QLuSystemModel::resetStaticConfig();
    QLuPixHandler::deleteInstance();
    m_pHandler = new QLuModelHandler(nullptr);
    // ticks() and the message scenes show a standard message through this handler, so the
    // definitions have to be there first.
    QLuMessageDefModel::defineStdMessages(m_pHandler);
    m_pLine = new QLuStatusLineModel(m_pHandler, m_pHandler->u16GetNextLocalGuiId(), 0);
    QVERIFY(m_pHandler->boRegisterLocalModel(m_pLine));
    // Registration alone must make the line known as the special model; no separate call announces
    // it.
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelStatusLine),
             static_cast<QLuBasicModel*>(m_pLine));
    QVariant stretch;
    // Read back from the handler and not from the argument, because many cases pass no stretch
    // factor and then the default applies.
    const int s = m_pHandler->value(enSysKeyStretchFactor, stretch, cNoSelector).toInt();
    m_pView = new QLuStatusLineView(nullptr);
    // With the timer running, real time would add ticks between those of the test and shift the
    // blink phase.
    m_pView->findChild<QLuTimer*>()->stop();
    m_pView->resize(panelArea(enPanelArea_t::StatusLine, s));
    m_pView->setController(controller());
}

void TstStatusLine::cleanup()
{
    // The view goes first because it still holds the line's controller. m_pLine is only set to
    // null, as the model was handed over to the handler.
    delete m_pView;
    m_pView = nullptr;
    delete m_pHandler;
    m_pHandler = nullptr;
    m_pLine = nullptr;
    QLuPixHandler::deleteInstance();
}

QLuStatusSymbolModel* TstStatusLine::addSymbol(u16_t channel, GuiId_t guiId, IconId_t icon, u8_t cfg)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray record;
    QLuStatusSymbolModel::pBuildConfig(builder, record, 0xC01A, guiId, icon, cfg, 0, 0, 0);
    auto* pSymbol = static_cast<QLuStatusSymbolModel*>(QLuStatusSymbolModel::pGetInstance(record, channel));
    // The parent is set only after a successful registration. A failed one returns null, which
    // callers check with QVERIFY.
    if (!m_pHandler->boDoCommonRegistration(pSymbol))
        return nullptr;
    pSymbol->SetParentModel(m_pLine);
    return pSymbol;
}

QLuUniRtrStatusModel* TstStatusLine::addRtrStatus(u16_t channel)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray record;
    QLuUniRtrStatusModel::pBuildConfig(builder, record, 0xC01E, 0x31, 1, 1);
    auto* pRtr = static_cast<QLuUniRtrStatusModel*>(QLuUniRtrStatusModel::pGetInstance(record, channel));
    if (!m_pHandler->boDoCommonRegistration(pRtr))
        return nullptr;
    // No parent is set here, unlike in addSymbol(): the scene "rtr" checks that the line finds
    // this model through the registration alone.
    return pRtr;
}

void TstStatusLine::tick(int n)
{
    // Calls the timer handler directly and does not run the event loop. Repaints requested by
    // several ticks may therefore merge into one, so a test that counts them processes events
    // after each tick.
    for (int i = 0; i < n; ++i)
        m_pView->expiredTimer();
}

void TstStatusLine::ticks_data()
{
    QTest::addColumn<int>("blink");
    QTest::addColumn<int>("interval");
    // Sixteen combinations of zero, the smallest period, an ordinary one and the first value that
    // no longer fits a byte.
    for (int b : {0, 1, 5, 256})
        for (int i : {0, 1, 5, 256})
            QTest::addRow("B %d, I %d", b, i) << b << i;
}

// Every B-th tick repaints; time and date alternate every I ticks, the message icon blinks
// with B, and the counter wraps at 2 B I without a jump. A setting of 0 counts as 1; one
// beyond a byte is refused for its default.
void TstStatusLine::ticks()
{
    QFETCH(int, blink);
    QFETCH(int, interval);
    start({{QStringLiteral("DateTime/u8BlinkPeriod100ms"), blink},
           {QStringLiteral("DateTime/u8DateTimeInterval100ms"), interval},
           {QStringLiteral("DateTime/boDateInStatusLine"), true},
           {QStringLiteral("DateTime/boTimeInStatusLine"), true}});
    // Without a message there would be no icon to blink, and the icon check below would have
    // nothing to find.
    QVERIFY(m_pHandler->pShowMessage(QLuMsg::enMsgTypeLogError, false));
    // The defaults expected for a refused setting are 5 and 40 ticks, so the row with 256 twice
    // runs with B = 5 and I = 40.
    const int B = effective(blink, 5);
    const int I = effective(interval, 40);
    // Declared after start() and local to the test, so it is gone, and with it the event filter,
    // before cleanup() deletes the view.
    PaintCounter counter;
    m_pView->installEventFilter(&counter);
    m_pView->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pView));
    // Uses up the paint events caused by showing the window, so that they are not counted for the
    // first tick.
    QCoreApplication::processEvents();
    // Runs through two full counter periods and three ticks more, so the wrap is crossed twice.
    // With B = 5 and I = 40 that is 803 ticks with wraps at 400 and 800.
    for (int t = 1; t <= 4 * B * I + 3; ++t) {
        const int paints = counter.m_iPaints;
        const qint64 mark = LogCapture::mark();
        tick(1);
        QCoreApplication::processEvents();
        if (t % B != 0) {
            QVERIFY2(counter.m_iPaints == paints, qPrintable(QStringLiteral("tick %1 repainted").arg(t)));
            continue;
        }
        // Exactly one paint: none would mean a missed blink, two an extra repaint.
        QVERIFY2(counter.m_iPaints == paints + 1, qPrintable(QStringLiteral("tick %1 did not repaint").arg(t)));
        const QString paint = lastPaint(mark);
        const int c = t % (2 * B * I);
        const bool boTime = (c / I) % 2 == 0;
        QVERIFY2(paint.contains(boTime ? QStringLiteral("Txt=Time:") : QStringLiteral("Txt=Date:")),
                 qPrintable(QStringLiteral("tick %1: %2").arg(t).arg(paint)));
        const bool boIcon = (c / B) % 2 == 1;
        QVERIFY2(paint.contains(QStringLiteral("Pix=StatusIcon:")) == boIcon,
                 qPrintable(QStringLiteral("tick %1: %2").arg(t).arg(paint)));
    }
}

void TstStatusLine::symbolsInActivationOrder()
{
    start({});
    QLuStatusSymbolModel* pA = addSymbol(30, 300, enPixStatusWind, 0);
    QLuStatusSymbolModel* pB = addSymbol(31, 301, enPixStatusMuting, 1);
    QLuStatusSymbolModel* pC = addSymbol(32, 302, enPixStatusIntercom, 0);
    QVERIFY(pA && pB && pC);
    QCOMPARE(int(pB->GetGuiPos()), 1);
    QCOMPARE(pC->GetParentGuiId(), m_pLine->GetGuiId());
    // Set before preRun(), so that the line has to pick up a symbol that is already active and not
    // just later changes.
    pA->SetDataPoint(1, true, true);
    m_pLine->preRun();
    // Active at the start: A only (the inverted B starts inactive).
    QCOMPARE(controller()->activeList(), QList<int>({0}));
    pC->SetDataPoint(1, true, true);
    pB->SetDataPoint(1, false, true);
    // The list holds symbol positions, A = 0, B = 1, C = 2, in the order they became active. B
    // follows C because it was activated later, and false activates it since it is inverted.
    QCOMPARE(controller()->activeList(), QList<int>({0, 2, 1}));
    QVariant v;
    // The selector counts within the active list, not among the symbols: entry 1 of {0, 2, 1} is
    // C, the intercom. Entry 3 is past the end and yields 0.
    QCOMPARE(controller()->value(enStatusLineKeyActiveIcon, v, 1, true).toUInt(), uint(enPixStatusIntercom));
    QCOMPARE(controller()->value(enStatusLineKeyActiveIcon, v, 3, true).toInt(), 0);
    pC->SetDataPoint(1, false, true);
    QCOMPARE(controller()->activeList(), QList<int>({0, 1}));
    // With C gone B moves up, so the same selector now gives B's icon.
    QCOMPARE(controller()->value(enStatusLineKeyActiveIcon, v, 1, true).toUInt(), uint(enPixStatusMuting));
}

void TstStatusLine::symbolSoundsWhenBecomingActive()
{
    start({});
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray record;
    // The symbol is made by hand because addSymbol() passes zeros for the last three values, which
    // the sound needs here.
    QLuStatusSymbolModel::pBuildConfig(builder, record, 0xC01A, 300, enPixStatusIntercom, 2, 3, 8, 1);
    QLuBasicModel* pSymbol = QLuStatusSymbolModel::pGetInstance(record, 30);
    QVERIFY(m_pHandler->boDoCommonRegistration(pSymbol));
    const qint64 m = LogCapture::mark();
    pSymbol->SetDataPoint(1, true, true);
    QCOMPARE(LogCapture::count(m, enLogItemAppl, enLogModeNormal, QStringLiteral("PlaySound: '3', duration 1280")), 1);
    // A fresh mark leaves out the sound of the activation, so the count of 0 covers only the
    // change to inactive.
    const qint64 m2 = LogCapture::mark();
    pSymbol->SetDataPoint(1, false, true);
    QCOMPARE(LogCapture::countStartingWith(m2, enLogItemAppl, enLogModeNormal, QStringLiteral("PlaySound")), 0);
}

void TstStatusLine::builtSymbolRecordIsWhole_data()
{
    QTest::addColumn<int>("devCfgSize");
    QTest::addColumn<QByteArray>("record");
    // The builder's block size appears in the record as 0005 or 0002, followed by GUI id 300 as
    // 012c. With size 2 the id alone fills the block, yet two zero bytes still follow it.
    QTest::newRow("device block of 5") << 5
                                       << QByteArray::fromHex("c01a0203eb0308010005012c"
                                                              "000000");
    QTest::newRow("short device block") << 2
                                        << QByteArray::fromHex("c01a0203eb0308010002012c"
                                                               "0000");
}

void TstStatusLine::builtSymbolRecordIsWhole()
{
    QFETCH(int, devCfgSize);
    QFETCH(QByteArray, record);
    QLuConfigBuilder builder(0, 0, u16_t(devCfgSize));
    QByteArray built;
    QLuStatusSymbolModel::pBuildConfig(builder, built, 0xC01A, 300, enPixStatusFault, 2, 3, 8, 1);
    QCOMPARE(built, record);
}

void TstStatusLine::screenshots_data()
{
    QTest::addColumn<int>("stretch");
    QTest::addColumn<QString>("scene");
    for (int s : {1, 2})
        for (const char* scene : {"time", "date", "symbol", "message-on", "message-off", "paused-timer", "rtr"})
            QTest::addRow("%s, stretch %d", scene, s) << s << QString::fromLatin1(scene);
}

void TstStatusLine::screenshots()
{
    QFETCH(int, stretch);
    QFETCH(QString, scene);
    // Exactly one of date and time is switched on, so the two do not alternate and the picture
    // does not depend on the number of ticks.
    const bool boDate = scene == QLatin1String("date");
    start({{QStringLiteral("u8StretchFactor"), stretch},
           {QStringLiteral("DateTime/boDateInStatusLine"), boDate},
           {QStringLiteral("DateTime/boTimeInStatusLine"), !boDate}});
    QLuStatusSymbolModel* pSymbol = addSymbol(30, 300, enPixStatusWind, 0);
    QVERIFY(pSymbol);
    // The symbol has to be added before this, so that the line knows it when it first collects the
    // active ones; the scenes activate it afterwards.
    m_pLine->preRun();
    if (scene == QLatin1String("symbol") || scene == QLatin1String("rtr"))
        pSymbol->SetDataPoint(1, true, true);
    if (scene.startsWith(QLatin1String("message"))) {
        QVERIFY(m_pHandler->pShowMessage(QLuMsg::enMsgTypeLogError, false));
        // Phase on after one blink period (5 ticks).
        tick(scene == QLatin1String("message-on") ? 5 : 10);
    }
    if (scene == QLatin1String("paused-timer")) {
        // The timer values are set on the line model itself, with no timer function behind them.
        // The five ticks then bring the blinking icon into its visible phase.
        QVERIFY(m_pLine->setVal(enKeyTimerState, 2, cNoSelector, true));
        QVERIFY(m_pLine->setVal(enKeyTimerTime, QTime(0, 12, 34), cNoSelector, true));
        tick(5);
    }
    if (scene == QLatin1String("rtr")) {
        QLuUniRtrStatusModel* pRtr = addRtrStatus(31);
        QVERIFY(pRtr);
        // Checked before any value is sent, since otherwise the data points would go to a model
        // that the line does not draw.
        QCOMPARE(m_pLine->pGetRtrStatusModel(), pRtr);
        pRtr->SetDataPoint(2, 0x21u, true);
        pRtr->SetDataPoint(11, true, true);
        pRtr->SetDataPoint(14, 2u, true);
        // Until a temperature has arrived the group stays closed, so without this value none of
        // the icons checked below would be drawn.
        pRtr->SetDataPoint(1, 21.34, true);
    }
    // Taken after the ticks and data points, so that only the drawing for the picture is
    // evaluated.
    const qint64 mark = LogCapture::mark();
    renderView(*m_pView, QStringLiteral("status-line-%1-x%2").arg(scene).arg(stretch));
    const QString paint = lastPaint(mark);
    const QHash<QString, sDrawnPix_t> pix = drawnPixmaps(mark, nullptr, QStringLiteral("View=StatusLine"));
    const int s = stretch;
    if (scene == QLatin1String("symbol")) {
        // Rightmost: the right margin, the gap and the icon's width from the right edge.
        QVERIFY2(pix.contains(QStringLiteral("StatusIcon")), qPrintable(paint));
        const sDrawnPix_t icon = pix.value(QStringLiteral("StatusIcon"));
        // An icon 20 pixels wide at stretch 1 would start at 320 - 7 - 2 - 20 = 291. The margins
        // scale with the stretch factor, while the width is taken as drawn.
        QCOMPARE(icon.pt, QPoint(320 * s - 7 * s - 2 * s - icon.size.width(), 3 * s));
    } else if (scene == QLatin1String("message-on")) {
        QVERIFY(pix.contains(QStringLiteral("StatusIcon")));
    } else if (scene == QLatin1String("message-off")) {
        QVERIFY(!pix.contains(QStringLiteral("StatusIcon")));
    } else if (scene == QLatin1String("paused-timer")) {
        QVERIFY2(paint.contains(QStringLiteral("Txt=Timer:")), qPrintable(paint));
        // Paused: the icon blinks; after one blink period it shows, at the icon margin.
        QCOMPARE(pix.value(QStringLiteral("TimerStatusIcon")).pt, QPoint(73 * s, 3 * s));
    } else if (scene == QLatin1String("rtr")) {
        QVERIFY2(paint.contains(QStringLiteral("Txt=Temp:")), qPrintable(paint));
        QVERIFY(pix.contains(QStringLiteral("BetriebsartIcon")));
        QVERIFY(pix.contains(QStringLiteral("RTRIcon")));
        QVERIFY(paint.contains(QStringLiteral("Rtc")));
        // The symbol stands left of the separator, the group right of it.
        QVERIFY(pix.value(QStringLiteral("StatusIcon")).pt.x() < pix.value(QStringLiteral("RTRIcon")).pt.x());
    } else {
        QVERIFY2(paint.contains(boDate ? QStringLiteral("Txt=Date:") : QStringLiteral("Txt=Time:")), qPrintable(paint));
    }
}

void TstStatusLine::titleLineWithParent_data()
{
    QTest::addColumn<int>("stretch");
    QTest::newRow("stretch 1") << 1;
    QTest::newRow("stretch 2") << 2;
}

void TstStatusLine::titleLineWithParent()
{
    QFETCH(int, stretch);
    // The title line view is not part of this setup; start() is needed for the stretch factor and
    // the fresh pixmap handler.
    start({{QStringLiteral("u8StretchFactor"), stretch}});
    // Declared before the view, so that the view is destroyed first even when a failed check
    // leaves the test before the controller is detached.
    KeyController title(enViewTitleLine);
    title.m_values.insert(enKeyTitle, QStringLiteral("Licht"));
    title.m_values.insert(enKeyParentTitle, QStringLiteral("Wohnzimmer"));
    QLuTitleLineView view(nullptr);
    view.resize(panelArea(enPanelArea_t::TitleLine, stretch));
    view.setController(&title);
    const qint64 mark = LogCapture::mark();
    renderView(view, QStringLiteral("title-line-parent-x%1").arg(stretch));
    QString paint;
    for (const QLuBasicLogger& record : LogCapture::since(mark))
        if (record.text().contains(QStringLiteral("View=TitleLine")))
            paint = record.text();
    // The titles are given in mixed case and expected in capitals, so this covers the conversion
    // as well as the presence of both texts.
    QVERIFY2(paint.contains(QStringLiteral("WOHNZIMMER")), qPrintable(paint));
    QVERIFY2(paint.contains(QStringLiteral("LICHT")), qPrintable(paint));
    view.setController(nullptr);
}

QTEST_MAIN(TstStatusLine)
#include "tst_statusline.moc"
