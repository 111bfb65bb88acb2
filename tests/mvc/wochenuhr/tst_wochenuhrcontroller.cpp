// The weekly time switch's pages operated with the knob in a real model handler: the main
// list with the programs, a program's rows, the time block page with its function icons,
// the options, the value page by value type, the absence status, and the rows rebuilt after
// a clock change. With TAVERO_VIEW_PNG_DIR set the pages are drawn with the system model's
// colours.

#include <QApplication>
#include <QtTest>
#include <ctime>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/handler/LuScreenIdentity.h"
#include "mvc/list/LuGenericListView.h"
#include "mvc/sub/LuDateDialogView.h"
#include "mvc/sub/LuGenericListSubController.h"
#include "mvc/sub/LuSliderSubController.h"
#include "mvc/sub/LuTimeDialogView.h"
#include "mvc/view/LuDimmDlgView.h"
#include "mvc/wochenuhr/LuWochenSchaltUhrMVC.h"
#include "mvc/wochenuhr/WochenUhrTestClock.h"
#include "support/PanelAreas.h"
#include "support/ShownScreen.h"
#include "util/LuConfigBuilder.h"
#include "util/LuSettings.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {

using Ctrl = QLuWochenUhrController;
using M = QLuWochenUhrModel;

enum : int { cChannel = 12, cGui = 800 };
// The model stands two rows below the record's position: 254 wraps to the list's first row,
// the only one the tree check accepts for a single entry.
enum : u8_t { cRecordPos = 254 };
// Rows of the main list before the programs; rows of a program page before its blocks.
enum : int { cMainFixedRows = 2, cProgramFixedRows = 1 };
// The program and block the page tests edit.
enum : u8_t { cEditProgram = 1, cEditBlock = 2 };

// The lists fill the function area below the status and the title line.
QSize listSize(int stretch = 1)
{
    return panelArea(enPanelArea_t::Function, stretch);
}
// The dialogs stand in the dialog area.
QSize dialogSize(int stretch = 1)
{
    return panelArea(enPanelArea_t::Dialog, stretch);
}

const QStringList& names()
{
    static const QStringList s_names{QStringLiteral("Heizung"), QStringLiteral("Licht"), QStringLiteral("Markise"),
                                     QStringLiteral("Lüftung")};
    return s_names;
}

// The four programs of a record; the count says how many are in use.
struct sPrograms_t
{
    int count = 2;
    Wochenprogramm wp[4];

    void block(int p, quint8 b, int hour, int minute, int mask, int status)
    {
        wp[p].setSwitchHour(b, quint8(hour), false);
        wp[p].setSwitchMinute(b, quint8(minute), false);
        wp[p].setActiveWeekDays(b, quint8(mask), false);
        wp[p].setTimeBlockStatus(b, quint8(status), false);
    }
};

QByteArray record(const sPrograms_t& programs)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray out;
    // Bit 7: the record replaces what an earlier test left in the persistent data.
    const u8_t cfg = u8_t(0x80 | ((programs.count - 1) << 4));
    QLuWochenUhrModel::pBuildConfig(builder, out, QLuWochenUhrModel::enAppId, cGui, FnTest::cListId, cRecordPos,
                                    names().at(0), names().at(1), names().at(2), names().at(3), cfg, programs.wp[0],
                                    programs.wp[1], programs.wp[2], programs.wp[3]);
    return out;
}

// The expected text with the tokens Mo..So replaced by the system's short weekday names.
QString withShortNames(QString text, QLuModelHandler* pHandler)
{
    static const char* const s_tokens[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    for (int d = 0; d < 7; ++d) {
        QVariant name;
        pHandler->value(enSysKeyWeekdayShortName + d, name, cNoSelector);
        text.replace(QLatin1String(s_tokens[d]), name.toString());
    }
    return text;
}

} // namespace

class TestWochenUhrController : public QObject
{
    Q_OBJECT
    FnTest::Fixture m_fx;
    QLuWochenUhrModel* m_pModel = nullptr;
    qint64 m_iMark = 0;
    // The one error record a test provokes.
    QString m_strToleratedError;

    struct sViews_t
    {
        QLuGenericListView list{nullptr, enViewGenericList};
        QLuTimeDialogView time{nullptr};
        QLuDateDialogView date{nullptr};
        QLuDimmDlgView slider{nullptr};
    };
    sViews_t* m_pViews = nullptr;

    Ctrl& ctrl() { return m_pModel->controller(); }
    int state() { return ctrl().iState(); }
    QVariant key(int k, Selector_t sel = cNoSelector) { return m_fx.key(m_pModel, k, sel); }
    const sTimeBlock_t& block(int p, int b) { return m_pModel->wochenprogramm(p).m_TimeBlock[b]; }

    // The function of the record with the focus, as the list's entry.
    bool start(const sPrograms_t& programs)
    {
        m_pModel = qobject_cast<QLuWochenUhrModel*>(m_fx.focused(cChannel, record(programs)));
        return m_pModel != nullptr;
    }
    // From the function's own screen: a program's page.
    void openProgram(int p)
    {
        m_fx.releaseKnob();
        m_fx.turnRight(cMainFixedRows + p);
        m_fx.releaseKnob();
    }
    // From the function's own screen: the time page of a block.
    void openBlock(int p, int b)
    {
        openProgram(p);
        m_fx.turnRight(cProgramFixedRows + b);
        m_fx.releaseKnob();
    }
    // On the time page: the function icon n (0 weekdays, 1 options, 2 function) chosen.
    void chooseIcon(int n)
    {
        // The hour, the minute field, then the icons.
        m_fx.turnRight(2 + n);
        m_fx.releaseKnob();
    }
    // From the function's own screen: a page of program cEditProgram or its block cEditBlock.
    void openPage(int page)
    {
        if (page == Ctrl::enStateRandom) {
            openProgram(cEditProgram);
            m_fx.releaseKnob();
            return;
        }
        openBlock(cEditProgram, cEditBlock);
        switch (page) {
        case Ctrl::enStateWeekDays:
            chooseIcon(0);
            break;
        case Ctrl::enStateBlockStatus:
            chooseIcon(2);
            break;
        case Ctrl::enStateAstroStatus:
        case Ctrl::enStateLockStatus:
        case Ctrl::enStateLockTime:
            // Options, its astro entry, then the astro page's entry.
            chooseIcon(1);
            m_fx.turnRight(1);
            m_fx.releaseKnob();
            m_fx.turnRight(page - Ctrl::enStateAstroStatus);
            m_fx.releaseKnob();
            break;
        default:
            break;
        }
    }
    QString rowText(int page, int line)
    {
        auto* pList = qobject_cast<QLuBasicGenericListSubController*>(ctrl().pGetSubController(page, true));
        if (!pList)
            return QStringLiteral("no list");
        ZeileStr row;
        pList->getElement(row, line);
        return row.getText();
    }
    // The system's time format, with or without the half-day mark.
    void setTwelveHours(bool boTwelve)
    {
        QVERIFY(m_fx.pHandler->pGetSystemModel()->setVal(
            enSysKeyTimeFormat, boTwelve ? QStringLiteral("hh:mm ap") : QStringLiteral("hh:mm"), 0, true));
        QVariant v;
        QCOMPARE(m_fx.pHandler->value(enSysKeyTwelveHourClock, v, cNoSelector).toBool(), boTwelve);
    }
    static bool sameTyped(const QVariant& v, const QVariant& expected)
    {
        if (v.metaType() == expected.metaType() && v == expected)
            return true;
        qWarning("%s (%s) instead of %s (%s)", qPrintable(v.toString()), v.typeName(), qPrintable(expected.toString()),
                 expected.typeName());
        return false;
    }
    QString dialogMark()
    {
        QVariant v;
        return m_fx.pHandler->value(enSysKeyDialogMark, v, cNoSelector).toString();
    }

    void showViews()
    {
        m_pViews = new sViews_t;
        const QList<QPair<enView_t, QLuBasicView*>> views = {{enViewGenericList, &m_pViews->list},
                                                             {enViewTimeDialog, &m_pViews->time},
                                                             {enViewDateDialog, &m_pViews->date},
                                                             {enViewDimmDlg, &m_pViews->slider}};
        for (const auto& v : views) {
            v.second->resize(v.first == enViewGenericList ? listSize() : dialogSize());
            m_fx.pHandler->m_views.insert(v.first, v.second);
        }
    }
    // The page the handler showed last, drawn when it is the named view showing the weekly time
    // switch: empty, else what it shows instead.
    QString drawShown(const char* pngName, const char* viewName)
    {
        const enView_t id = enView_t(m_fx.pHandler->m_shown.value(m_fx.pHandler->m_shown.size() - 1, 0));
        QLuBasicView* pView = m_fx.pHandler->m_views.value(id, nullptr);
        const QString wrong = strShownElse(pView ? strShownIdentity(pView) : QStringLiteral("none"),
                                           QLatin1String(viewName) + QStringLiteral(": ")
                                               + strModelIdentity(m_pModel, strShownTitle(m_pModel)));
        if (wrong.isEmpty())
            renderView(*pView, QString::fromLatin1(pngName));
        return wrong;
    }

private slots:
    void initTestCase() { m_fx.initTestCase(); }
    void init()
    {
        // Each test starts from its record: nothing stored by an earlier one is applied.
        pGetPersistentSettings()->clear();
        pGetPersistentSettings()->sync();
        m_fx.setUp();
        m_iMark = LogCapture::mark();
    }
    void cleanup()
    {
        // Every key a page asks is answered, every page asked for exists.
        for (const QLuBasicLogger& r : LogCapture::since(m_iMark)) {
            const QString text = r.text();
            QVERIFY2(!text.contains(QStringLiteral("ERROR")) || text.contains(QStringLiteral("FnTest::"))
                         || (!m_strToleratedError.isEmpty() && text == m_strToleratedError),
                     qPrintable(text));
        }
        m_strToleratedError.clear();
        m_fx.tearDown();
        m_pModel = nullptr;
        delete m_pViews;
        m_pViews = nullptr;
    }

    void mainListAndProgramSwitchShowTheProgramsInUse()
    {
        sPrograms_t programs;
        programs.wp[1] = Wochenprogramm(true, false, 0);
        programs.block(1, 2, 6, 30, 0x7F, 3);
        QVERIFY(start(programs));
        m_fx.releaseKnob();
        QCOMPARE(state(), int(Ctrl::enStateMain));
        // Marks: the active programs; on a program's page its blocks in use.
        QCOMPARE(key(enKeyElementActive, 0), QVariant(false));
        QCOMPARE(key(enKeyElementActive, 2), QVariant(false));
        QCOMPARE(key(enKeyElementActive, 3), QVariant(true));
        const QString mark = dialogMark();
        QCOMPARE(rowText(Ctrl::enStateMain, 1), QStringLiteral("Abwesenheit") + mark);
        QCOMPARE(rowText(Ctrl::enStateMain, 2), QStringLiteral("Wochenprogramme ein/aus") + mark);
        QCOMPARE(rowText(Ctrl::enStateMain, 3), names().at(0) + mark);
        QCOMPARE(rowText(Ctrl::enStateMain, 4), names().at(1) + mark);
        QCOMPARE(rowText(Ctrl::enStateMain, 5), QString());
        QCOMPARE(rowText(Ctrl::enStateProgramSwitch, 1), names().at(0));
        QCOMPARE(rowText(Ctrl::enStateProgramSwitch, 2), names().at(1));
        QCOMPARE(rowText(Ctrl::enStateProgramSwitch, 3), QString());
        m_fx.turnRight(cMainFixedRows + 1);
        m_fx.releaseKnob();
        QCOMPARE(state(), int(Ctrl::enStateProgram));
        QCOMPARE(key(enKeyElementActive, 0), QVariant(false));
        QCOMPARE(key(enKeyElementActive, 1), QVariant(false));
        QCOMPARE(key(enKeyElementActive, 3), QVariant(true));
        // The menu key: the main list, the own screen, then back to the list.
        m_fx.releaseMenu();
        QCOMPARE(state(), int(Ctrl::enStateMain));
        m_fx.releaseMenu();
        QCOMPARE(state(), int(Ctrl::enStateNone));
        m_fx.releaseMenu();
        QCOMPARE(state(), int(Ctrl::enStateNone));
        QCOMPARE(m_fx.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused),
                 static_cast<QLuBasicModel*>(m_fx.pList));
    }

    void programRowOpensItsPage_data()
    {
        QTest::addColumn<int>("program");
        QTest::newRow("third row: program 0") << 0;
        QTest::newRow("fourth row: program 1") << 1;
    }
    void programRowOpensItsPage()
    {
        QFETCH(int, program);
        sPrograms_t programs;
        QVERIFY(start(programs));
        openProgram(program);
        QCOMPARE(state(), int(Ctrl::enStateProgram));
        QCOMPARE(int(ctrl().u8Program()), program);
        QCOMPARE(key(enKeyTitle).toString(), names().at(program));
        // Back on the main list, the other program's row chooses that one.
        const int other = 1 - program;
        m_fx.releaseMenu();
        QCOMPARE(state(), int(Ctrl::enStateMain));
        if (other > program)
            m_fx.turnRight(1);
        else
            m_fx.turnLeft(1);
        m_fx.releaseKnob();
        QCOMPARE(int(ctrl().u8Program()), other);
        QCOMPARE(key(enKeyTitle).toString(), names().at(other));
    }

    void programPageRowsOpenTheirPages_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("block");
        QTest::newRow("row 0: random") << 0 << int(Ctrl::enStateRandom) << 0;
        for (int b = 0; b < 4; ++b)
            QTest::addRow("row %d: block %d", b + 1, b) << b + 1 << int(Ctrl::enStateSwitchTime) << b;
    }
    void programPageRowsOpenTheirPages()
    {
        QFETCH(int, row);
        QFETCH(int, page);
        QFETCH(int, block);
        sPrograms_t programs;
        QVERIFY(start(programs));
        openProgram(1);
        m_fx.turnRight(row);
        m_fx.releaseKnob();
        QCOMPARE(state(), page);
        QCOMPARE(int(ctrl().u8TimeBlock()), block);
        // The program's name as the page's second line.
        QCOMPARE(key(enKeyParentTitle).toString(), names().at(1));
    }

    void blockText_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("text");
        QTest::newRow("all days") << 0x7F << QStringLiteral("06:30 Uhr, Mo-So");
        QTest::newRow("no day") << 0x00 << QStringLiteral("06:30 Uhr, nicht definiert");
        QTest::newRow("working days") << 0x1F << QStringLiteral("06:30 Uhr, Mo-Fr");
        QTest::newRow("Monday, Wednesday") << 0x05 << QStringLiteral("06:30 Uhr, Mo, Mi");
        QTest::newRow("weekend") << 0x60 << QStringLiteral("06:30 Uhr, Sa-So");
        QTest::newRow("runs and singles") << 0x5B << QStringLiteral("06:30 Uhr, Mo-Di, Do-Fr, So");
        QTest::newRow("bit 7 is no day") << 0x80 << QStringLiteral("06:30 Uhr, nicht definiert");
    }
    void blockText()
    {
        QFETCH(int, mask);
        QFETCH(QString, text);
        sPrograms_t programs;
        programs.block(0, 2, 6, 30, mask, 1);
        QVERIFY(start(programs));
        QCOMPARE(ctrl().timeBlockText(0, 2), withShortNames(text, m_fx.pHandler));
        // The program page shows it as the block's row.
        openProgram(0);
        QCOMPARE(rowText(Ctrl::enStateProgram, 1 + cProgramFixedRows + 2),
                 withShortNames(text, m_fx.pHandler) + dialogMark());
        QCOMPARE(ctrl().timeBlockText(0, 4), QString());
        QCOMPARE(ctrl().timeBlockText(4, 0), QString());
    }

    // A block that will switch shows when it switches next (a random or astronomical time),
    // one that will not shows its own time.
    void blockTextShowsTheNextSwitchingTime_data()
    {
        QTest::addColumn<bool>("boActive");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("time");
        QTest::newRow("planned") << true << 1 << 0x7F << QStringLiteral("07:45");
        QTest::newRow("program off") << false << 1 << 0x7F << QStringLiteral("06:30");
        QTest::newRow("block inactive") << true << 0 << 0x7F << QStringLiteral("06:30");
        QTest::newRow("no weekday") << true << 1 << 0x00 << QStringLiteral("06:30");
    }
    void blockTextShowsTheNextSwitchingTime()
    {
        QFETCH(bool, boActive);
        QFETCH(int, status);
        QFETCH(int, mask);
        QFETCH(QString, time);
        sPrograms_t programs;
        programs.wp[1] = Wochenprogramm(boActive, false, 0);
        programs.block(1, 0, 6, 30, mask, status);
        QVERIFY(start(programs));
        Wochenprogramm& wp = m_pModel->wochenprogramm(1);
        wp.m_NextSwitchTimeList[0] = QDateTime(QDate(2026, 12, 17), QTime(7, 45), Qt::UTC);
        QVERIFY(ctrl().timeBlockText(1, 0).startsWith(time + QStringLiteral(" Uhr")));
    }

    // A scene number counts from 1 on the slider and from 0 in the block.
    void sceneSlider()
    {
        sPrograms_t programs;
        programs.wp[0] = Wochenprogramm(false, false, 3);
        QVERIFY(start(programs));
        openBlock(0, 1);
        chooseIcon(1);
        QCOMPARE(state(), int(Ctrl::enStateOptions));
        m_fx.releaseKnob();
        QCOMPARE(state(), int(Ctrl::enStateValueSlider));
        QCOMPARE(key(QLuDimmSliderSubController::enKeySliderSubCMinValue), QVariant(1));
        QCOMPARE(key(QLuDimmSliderSubController::enKeySliderSubCMaxValue), QVariant(64));
        QCOMPARE(key(QLuDimmSliderSubController::enKeySliderSubCCurrentValue), QVariant(1));
        m_fx.turnRight(70);
        QCOMPARE(block(0, 1).vValue.toUInt(), 63u);
        m_fx.turnLeft(1);
        QCOMPARE(block(0, 1).vValue.toUInt(), 62u);
    }

    void valuePageByValueType_data()
    {
        QTest::addColumn<int>("valueType");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("switch") << 0 << int(Ctrl::enStateValueBool) << QStringLiteral("Aus") << QStringLiteral("An");
        QTest::newRow("up/down") << 1 << int(Ctrl::enStateValueBool) << QStringLiteral("Auf") << QStringLiteral("Ab");
        QTest::newRow("8-bit value") << 4 << int(Ctrl::enStateValueSlider) << QStringLiteral("0")
                                     << QStringLiteral("255");
    }
    void valuePageByValueType()
    {
        QFETCH(int, valueType);
        QFETCH(int, page);
        QFETCH(QString, first);
        QFETCH(QString, second);
        sPrograms_t programs;
        programs.wp[1] = Wochenprogramm(false, false, u8_t(valueType));
        QVERIFY(start(programs));
        openBlock(1, 0);
        chooseIcon(1);
        m_fx.releaseKnob();
        QCOMPARE(state(), page);
        QCOMPARE(key(QLuDimmSliderSubController::enKeySliderSubCMinText).toString(), first);
        QCOMPARE(key(QLuDimmSliderSubController::enKeySliderSubCMaxText).toString(), second);
        if (page != int(Ctrl::enStateValueBool))
            return;
        // The two-entry list: the first entry is false; choosing the second stores true.
        QCOMPARE(key(enKeyFirstRow + 1, enKeyRowText).toString(), first);
        QCOMPARE(key(enKeyFirstRow + 2, enKeyRowText).toString(), second);
        m_fx.turnRight(1);
        m_fx.releaseKnob();
        QCOMPARE(block(1, 0).vValue, QVariant(true));
        m_fx.turnLeft(1);
        m_fx.releaseKnob();
        QCOMPARE(block(1, 0).vValue, QVariant(false));
    }

    void programSwitchToggles()
    {
        sPrograms_t programs;
        programs.wp[0] = Wochenprogramm(true, false, 0);
        QVERIFY(start(programs));
        m_fx.releaseKnob();
        m_fx.turnRight(1);
        m_fx.releaseKnob();
        QCOMPARE(state(), int(Ctrl::enStateProgramSwitch));
        QCOMPARE(key(enKeyCheckMask).toUInt(), 1u);
        m_fx.turnRight(1);
        m_fx.releaseKnob();
        QVERIFY(m_pModel->wochenprogramm(1).isActive());
        QVERIFY(m_pModel->wochenprogramm(0).isActive());
        QCOMPARE(key(enKeyCheckMask).toUInt(), 3u);
        m_fx.releaseKnob();
        QVERIFY(!m_pModel->wochenprogramm(1).isActive());
        QCOMPARE(key(enKeyCheckMask).toUInt(), 1u);
    }

    // Outside any absence period: the page's choice goes out at once.
    void absentSentAtOnce()
    {
        sPrograms_t programs;
        QVERIFY(start(programs));
        m_fx.releaseKnob();
        m_fx.releaseKnob();
        QCOMPARE(state(), int(Ctrl::enStateAbsence));
        m_fx.releaseKnob();
        QCOMPARE(state(), int(Ctrl::enStateAbsenceStatus));
        QCOMPARE(key(enKeyRadioSelection).toInt(), 0);
        m_fx.takeWrites();
        m_fx.turnRight(1);
        m_fx.releaseKnob();
        QCOMPARE(FnTest::firstBytes(m_fx.takeWrites(), QLuWochenUhrModel::cDptAbsence), QList<int>{1});
        QCOMPARE(key(enKeyRadioSelection).toInt(), 1);
        QVERIFY(m_pModel->boAbsenceState());
        m_fx.turnLeft(1);
        m_fx.releaseKnob();
        QCOMPARE(FnTest::firstBytes(m_fx.takeWrites(), QLuWochenUhrModel::cDptAbsence), QList<int>{0});
    }

    // A value from the bus while the absence page is shown moves its mark.
    void absencePageFollowsTheBus()
    {
        sPrograms_t programs;
        QVERIFY(start(programs));
        m_fx.releaseKnob();
        m_fx.releaseKnob();
        m_fx.releaseKnob();
        QCOMPARE(state(), int(Ctrl::enStateAbsenceStatus));
        auto* pPage = qobject_cast<QLuBasicGenericListSubController*>(ctrl().pGetSubController(state(), true));
        QVERIFY(pPage);
        const auto markedLine = [pPage] {
            for (int line = 1; line <= 2; ++line) {
                ZeileStr row;
                pPage->getElement(row, line);
                if (row.m_enPix == enBitListRadioAct)
                    return line;
            }
            return 0;
        };
        QCOMPARE(markedLine(), 1);
        m_fx.busValue(cChannel, QLuWochenUhrModel::cDptAbsence, FnTest::bytes({1}));
        QCOMPARE(markedLine(), 2);
        m_fx.busValue(cChannel, QLuWochenUhrModel::cDptAbsence, FnTest::bytes({0}));
        QCOMPARE(markedLine(), 1);
    }

    void resetSettingsClearsTheBlock()
    {
        sPrograms_t programs;
        programs.wp[0] = Wochenprogramm(true, false, 0);
        programs.block(0, 3, 6, 30, 0x7F, 2);
        programs.wp[0].setTimeBlockValue(3, true);
        programs.wp[0].setAstroStatus(3, true, false);
        programs.wp[0].setAstroLockStatus(3, 1, false);
        programs.wp[0].setAstroLockTimeHour(3, 7, false);
        programs.wp[0].setAstroLockTimeMinute(3, 5, false);
        QVERIFY(start(programs));
        openBlock(0, 3);
        chooseIcon(1);
        m_fx.turnRight(2);
        m_fx.releaseKnob();
        QCOMPARE(state(), int(Ctrl::enStateOptions));
        const sTimeBlock_t& b = block(0, 3);
        QCOMPARE(int(b.u8SwitchHour), 0);
        QCOMPARE(int(b.u8SwitchMin), 0);
        QCOMPARE(int(b.u8ActiveWeekDays), 0);
        QCOMPARE(b.enTimeBlockStatus, enTimeBlockInactive);
        QCOMPARE(b.vValue, QVariant(false));
        QVERIFY(!b.boAstroStatus);
        QCOMPARE(b.enAstroLockStatus, enAstroLockNone);
        QCOMPARE(int(b.u8AstroLockTimeHour), 0);
        QCOMPARE(int(b.u8AstroLockTimeMin), 0);
    }

    void clockChangeRebuildsShownProgramRows()
    {
        sPrograms_t programs;
        programs.block(0, 1, 6, 30, 0x7F, 1);
        QVERIFY(start(programs));
        openProgram(0);
        QVERIFY(rowText(Ctrl::enStateProgram, 3).startsWith(QStringLiteral("06:30")));
        m_pModel->wochenprogramm(0).m_TimeBlock[1].u8SwitchHour = 9;
        QVERIFY(rowText(Ctrl::enStateProgram, 3).startsWith(QStringLiteral("06:30")));
        m_fx.pHandler->TimeChanged(60);
        QCOMPARE(state(), int(Ctrl::enStateProgram));
        QVERIFY2(rowText(Ctrl::enStateProgram, 3).startsWith(QStringLiteral("09:30")),
                 qPrintable(rowText(Ctrl::enStateProgram, 3)));
    }

    // Each value type's slider: range, step, unit, the labels of both ends and the block value
    // as the slider shows it; asking the maximum sets the dialog to percent or to the value.
    void sliderByValueType_data()
    {
        QTest::addColumn<int>("valueType");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("minimum");
        QTest::addColumn<QVariant>("maximum");
        QTest::addColumn<QVariant>("step");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("minText");
        QTest::addColumn<QString>("maxText");
        QTest::addColumn<QVariant>("shown");
        // The dialog's value text; none for the two-entry list.
        QTest::addColumn<QString>("valueText");
        QTest::newRow("0 switch") << 0 << QVariant(true) << QVariant(false) << QVariant(true) << QVariant(true)
                                  << QString() << QStringLiteral("Aus") << QStringLiteral("An") << QVariant(true)
                                  << QString();
        QTest::newRow("1 up/down") << 1 << QVariant(true) << QVariant(false) << QVariant(true) << QVariant(true)
                                   << QString() << QStringLiteral("Auf") << QStringLiteral("Ab") << QVariant(true)
                                   << QString();
        QTest::newRow("2 percent") << 2 << QVariant(153u) << QVariant(0.0) << QVariant(255.0) << QVariant(2.55)
                                   << QStringLiteral("%") << QStringLiteral("0") << QStringLiteral("100")
                                   << QVariant(153.0) << QStringLiteral("60.0%");
        QTest::newRow("3 scene") << 3 << QVariant(5u) << QVariant(1) << QVariant(64) << QVariant(1) << QString()
                                 << QStringLiteral("1") << QStringLiteral("64") << QVariant(6) << QStringLiteral("6");
        QTest::newRow("4 8-bit") << 4 << QVariant(153u) << QVariant(0) << QVariant(255) << QVariant(1) << QString()
                                 << QStringLiteral("0") << QStringLiteral("255") << QVariant(153)
                                 << QStringLiteral("153");
        QTest::newRow("5 16-bit") << 5 << QVariant(40000u) << QVariant(0) << QVariant(65535) << QVariant(655)
                                  << QString() << QStringLiteral("0") << QStringLiteral("65535") << QVariant(40000)
                                  << QStringLiteral("40000");
        QTest::newRow("6 temperature shift")
            << 6 << QVariant(-2.5) << QVariant(-5.0) << QVariant(5.0) << QVariant(0.5) << QStringLiteral("K")
            << QStringLiteral("-5K") << QStringLiteral("+5K") << QVariant(-2.5) << QStringLiteral("-2.5K");
        QTest::newRow("7 temperature") << 7 << QVariant(21.5) << QVariant(0.0) << QVariant(45.0) << QVariant(1.0)
                                       << QStringLiteral("°C") << QStringLiteral("0°C") << QStringLiteral("45°C")
                                       << QVariant(21.5) << QStringLiteral("21.5°C");
    }
    void sliderByValueType()
    {
        QFETCH(int, valueType);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, minimum);
        QFETCH(QVariant, maximum);
        QFETCH(QVariant, step);
        QFETCH(QString, unit);
        QFETCH(QString, minText);
        QFETCH(QString, maxText);
        QFETCH(QVariant, shown);
        QFETCH(QString, valueText);
        sPrograms_t programs;
        programs.wp[1] = Wochenprogramm(false, false, u8_t(valueType));
        programs.wp[1].setTimeBlockValue(0, stored);
        QVERIFY(start(programs));
        openBlock(1, 0);
        chooseIcon(1);
        m_fx.releaseKnob();
        QCOMPARE(state(), int(valueType <= 1 ? Ctrl::enStateValueBool : Ctrl::enStateValueSlider));
        // Of the same type, not only an equal number: the slider steps in the type it is given.
        QVERIFY2(sameTyped(key(QLuDimmSliderSubController::enKeySliderSubCMinValue), minimum), "minimum");
        QVERIFY2(sameTyped(key(QLuDimmSliderSubController::enKeySliderSubCStepValue), step), "step");
        QVERIFY2(sameTyped(key(QLuDimmSliderSubController::enKeySliderSubCCurrentValue), shown), "shown value");
        QCOMPARE(key(QLuDimmSliderSubController::enKeySliderSubCUnit).toString(), unit);
        QCOMPARE(key(QLuDimmSliderSubController::enKeySliderSubCMinText).toString(), minText);
        QCOMPARE(key(QLuDimmSliderSubController::enKeySliderSubCMaxText).toString(), maxText);
        // The dialog set the other way: asking the maximum sets it back.
        auto* pSlider =
            qobject_cast<QLuDimmSliderSubController*>(ctrl().pGetSubController(Ctrl::enStateValueSlider, true));
        QVERIFY(pSlider);
        pSlider->setShowPercent(valueType != 2);
        QVERIFY2(sameTyped(key(QLuDimmSliderSubController::enKeySliderSubCMaxValue), maximum), "maximum");
        if (valueText.isEmpty())
            return;
        QVariant text;
        QCOMPARE(pSlider->doValue(enKeyStatusText, text, cNoSelector).toString(), valueText);
    }

    // A time set on the time page, with the knob or as the page's value: the block's switching
    // time or its lock time; the page then shows it.
    void timeWritten_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("boKnob");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        for (const int page : {int(Ctrl::enStateSwitchTime), int(Ctrl::enStateLockTime)}) {
            const char* name = page == Ctrl::enStateSwitchTime ? "switch time" : "lock time";
            QTest::addRow("%s 13:47, knob", name) << page << true << 13 << 47;
            QTest::addRow("%s 00:59, knob", name) << page << true << 0 << 59;
            QTest::addRow("%s 13:47", name) << page << false << 13 << 47;
            QTest::addRow("%s 00:59", name) << page << false << 0 << 59;
            QTest::addRow("%s 23:01", name) << page << false << 23 << 1;
        }
    }
    void timeWritten()
    {
        QFETCH(int, page);
        QFETCH(bool, boKnob);
        QFETCH(int, hour);
        QFETCH(int, minute);
        sPrograms_t programs;
        QVERIFY(start(programs));
        openPage(page);
        QCOMPARE(state(), page);
        QCOMPARE(key(enKeyTime).toInt(), 0);
        const int ms = int(QTime(0, 0).msecsTo(QTime(hour, minute)));
        if (boKnob) {
            // The hour field: edit, turn, confirm; then the minute field the same way.
            m_fx.releaseKnob();
            m_fx.turnRight(hour);
            m_fx.releaseKnob();
            m_fx.turnRight(1);
            m_fx.releaseKnob();
            m_fx.turnRight(minute);
            m_fx.releaseKnob();
        } else {
            QVERIFY(ctrl().setVal(enKeyTime, ms, Selector_t(page), true));
        }
        const sTimeBlock_t& b = block(cEditProgram, cEditBlock);
        const bool boSwitch = page == Ctrl::enStateSwitchTime;
        QCOMPARE(int(boSwitch ? b.u8SwitchHour : b.u8AstroLockTimeHour), hour);
        QCOMPARE(int(boSwitch ? b.u8SwitchMin : b.u8AstroLockTimeMin), minute);
        // The other time of the block stays.
        QCOMPARE(int(boSwitch ? b.u8AstroLockTimeHour : b.u8SwitchHour), 0);
        QCOMPARE(int(boSwitch ? b.u8AstroLockTimeMin : b.u8SwitchMin), 0);
        QCOMPARE(key(enKeyTime).toInt(), ms);
    }

    // The choice pages of a program and a block: the entry marked when the page opens, and
    // the model value a chosen entry sets. Program 1 has its random offset on; its block 2
    // runs on Monday and Wednesday, only when present, astro off, not before its lock time.
    void choicePages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("modelKey");
        QTest::addColumn<int>("expected");
        QTest::newRow("random off") << int(Ctrl::enStateRandom) << 1 << 0 << int(M::enKeyRandomActive) << 0;
        QTest::newRow("weekdays: Tuesday added")
            << int(Ctrl::enStateWeekDays) << 0x05 << 1 << int(M::enKeyWeekDays) << 0x07;
        QTest::newRow("weekdays: Monday removed")
            << int(Ctrl::enStateWeekDays) << 0x05 << 0 << int(M::enKeyWeekDays) << 0x04;
        QTest::newRow("weekdays: Sunday added")
            << int(Ctrl::enStateWeekDays) << 0x05 << 6 << int(M::enKeyWeekDays) << 0x45;
        QTest::newRow("astro on") << int(Ctrl::enStateAstroStatus) << 0 << 1 << int(M::enKeyAstroStatus) << 1;
        QTest::newRow("lock: not after") << int(Ctrl::enStateLockStatus) << 1 << 2 << int(M::enKeyAstroLockStatus) << 2;
        QTest::newRow("lock: none") << int(Ctrl::enStateLockStatus) << 1 << 0 << int(M::enKeyAstroLockStatus) << 0;
        QTest::newRow("status: only when absent")
            << int(Ctrl::enStateBlockStatus) << 2 << 3 << int(M::enKeyBlockStatus) << 3;
        QTest::newRow("status: inactive") << int(Ctrl::enStateBlockStatus) << 2 << 0 << int(M::enKeyBlockStatus) << 0;
        QTest::newRow("status: always") << int(Ctrl::enStateBlockStatus) << 2 << 1 << int(M::enKeyBlockStatus) << 1;
    }
    void choicePages()
    {
        QFETCH(int, page);
        QFETCH(int, current);
        QFETCH(int, row);
        QFETCH(int, modelKey);
        QFETCH(int, expected);
        sPrograms_t programs;
        programs.wp[cEditProgram] = Wochenprogramm(false, true, 0);
        programs.block(cEditProgram, cEditBlock, 6, 30, 0x05, 2);
        programs.wp[cEditProgram].setAstroLockStatus(cEditBlock, 1, false);
        QVERIFY(start(programs));
        openPage(page);
        QCOMPARE(state(), page);
        const bool boCheckBoxes = page == Ctrl::enStateWeekDays;
        const int answerKey = boCheckBoxes ? enKeyCheckMask : enKeyRadioSelection;
        QCOMPARE(key(answerKey).toInt(), current);
        m_fx.turnRight(row);
        m_fx.releaseKnob();
        QCOMPARE(state(), page);
        QVariant v;
        const Selector_t sel = M::selector(cEditProgram, modelKey == M::enKeyRandomActive ? 0 : cEditBlock);
        QCOMPARE(m_pModel->value(modelKey, v, sel, false).toInt(), expected);
        QCOMPARE(key(answerKey).toInt(), boCheckBoxes ? expected : row);
    }

    // The time page's status icon shows a block that switches; the time picker follows the
    // system's 12-hour setting.
    void timePageIconAndFormat_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("boTwelveHours");
        QTest::addColumn<int>("icon");
        QTest::newRow("inactive block") << int(Ctrl::enStateSwitchTime) << 0 << false << 0;
        QTest::newRow("always, 12 hours") << int(Ctrl::enStateSwitchTime) << 1 << true << int(enPixStateDisplayAct);
        QTest::newRow("only when absent") << int(Ctrl::enStateSwitchTime) << 3 << false << int(enPixStateDisplayAct);
        QTest::newRow("lock time page") << int(Ctrl::enStateLockTime) << 1 << true << 0;
    }
    void timePageIconAndFormat()
    {
        QFETCH(int, page);
        QFETCH(int, status);
        QFETCH(bool, boTwelveHours);
        QFETCH(int, icon);
        setTwelveHours(boTwelveHours);
        sPrograms_t programs;
        programs.block(cEditProgram, cEditBlock, 6, 30, 0x7F, status);
        QVERIFY(start(programs));
        openPage(page);
        QCOMPARE(state(), page);
        QCOMPARE(key(enKeyMasterStatusIcon).toInt(), icon);
        QCOMPARE(key(enKeyFormat).toInt(), boTwelveHours ? 1 : 0);
        setTwelveHours(!boTwelveHours);
        QCOMPARE(key(enKeyFormat).toInt(), boTwelveHours ? 0 : 1);
    }

    // A toggled position past the programs switches none: not one that the selector's four bits
    // would wrap it onto, and the mask is not shifted past its width.
    void programSwitchPastThePrograms_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("4") << 4;
        QTest::newRow("17, program 1 in four bits") << 17;
        QTest::newRow("32, the mask's width") << 32;
        QTest::newRow("255") << 255;
    }
    void programSwitchPastThePrograms()
    {
        QFETCH(int, index);
        sPrograms_t programs;
        programs.count = 4;
        QVERIFY(start(programs));
        m_fx.releaseKnob();
        m_fx.turnRight(1);
        m_fx.releaseKnob();
        QCOMPARE(state(), int(Ctrl::enStateProgramSwitch));
        const qint64 mark = LogCapture::mark();
        const Selector_t page = Selector_t(Ctrl::enStateProgramSwitch);
        QVERIFY(ctrl().setVal(enKeyCheckToggled, index, page, true));
        QVERIFY(!ctrl().setVal(enKeyCheckMask, 0xFFFFFFFFu, page, true));
        // Refused as any key a page sends where the controller takes none.
        m_strToleratedError = QStringLiteral("DEV_ERROR: wrong key 12201 (QLuWochenUhrController, SubSelector 6)");
        int refused = 0;
        for (const QLuBasicLogger& r : LogCapture::since(mark))
            refused += r.text() == m_strToleratedError ? 1 : 0;
        QCOMPARE(refused, 1);
        for (int p = 0; p < M::cProgramCount; ++p)
            QVERIFY2(!m_pModel->wochenprogramm(p).isActive(), qPrintable(QString::number(p)));
        // The last program still switches.
        QVERIFY(ctrl().setVal(enKeyCheckToggled, 3, page, true));
        QVERIFY(ctrl().setVal(enKeyCheckMask, 0x8u, page, true));
        QVERIFY(m_pModel->wochenprogramm(3).isActive());
    }

    // The pages as they are drawn; the view of each page is the one shown.
    void drawnPages()
    {
        sPrograms_t programs;
        programs.count = 3;
        programs.wp[0] = Wochenprogramm(true, false, 2);
        programs.wp[2] = Wochenprogramm(true, true, 0);
        programs.block(0, 0, 6, 30, 0x1F, 1);
        programs.block(0, 1, 8, 0, 0x60, 2);
        programs.block(0, 3, 22, 15, 0x05, 3);
        programs.wp[0].setTimeBlockValue(1, 153u);
        m_fx.pHandler->pGetSystemModel()->setVal(enSysKeyLanguage, QStringLiteral("de"), 0, true);
        QVERIFY(start(programs));
        showViews();
        m_fx.releaseKnob();
        QCOMPARE(drawShown("wochenuhr-main-list", "GenericListView"), QString());
        m_fx.turnRight(cMainFixedRows);
        m_fx.releaseKnob();
        QCOMPARE(drawShown("wochenuhr-program-rows", "GenericListView"), QString());
        m_fx.turnRight(cProgramFixedRows + 1);
        m_fx.releaseKnob();
        QCOMPARE(drawShown("wochenuhr-time-block", "TimeDialogView"), QString());
        chooseIcon(0);
        QCOMPARE(state(), int(Ctrl::enStateWeekDays));
        QCOMPARE(drawShown("wochenuhr-weekdays", "GenericListView"), QString());
        m_fx.releaseMenu();
        QCOMPARE(state(), int(Ctrl::enStateSwitchTime));
        m_fx.turnRight(1);
        m_fx.releaseKnob();
        m_fx.releaseKnob();
        QCOMPARE(state(), int(Ctrl::enStateValueSlider));
        QCOMPARE(drawShown("wochenuhr-value-slider", "DimmSliderDlg"), QString());
        // Back to the main list, then the first day of absence.
        for (int i = 0; i < 4; ++i)
            m_fx.releaseMenu();
        QCOMPARE(state(), int(Ctrl::enStateMain));
        m_fx.turnLeft(cMainFixedRows);
        m_fx.releaseKnob();
        m_fx.turnRight(1);
        m_fx.releaseKnob();
        QCOMPARE(state(), int(Ctrl::enStateAbsenceStart));
        QCOMPARE(drawShown("wochenuhr-absence-start", "DateDialogView"), QString());
    }
};

#ifdef TST_WOCHENUHRCONTROLLER_BERLIN
// A machine zone with summer time: wall-clock results must not change.
WOCHENUHR_TEST_MAIN(TestWochenUhrController, "Europe/Berlin")
#else
WOCHENUHR_TEST_MAIN(TestWochenUhrController, nullptr)
#endif

#include "tst_wochenuhrcontroller.moc"
