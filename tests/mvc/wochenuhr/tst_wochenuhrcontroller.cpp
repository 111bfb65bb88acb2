// The weekly time switch's pages operated with the knob in a real model handler: the main
// list with the programs, a program's rows, the time block page with its function icons,
// the options, the value page by value type, the absence status, and the rows rebuilt after
// a clock change. With TAVERO_VIEW_PNG_DIR set the pages are drawn with the system model's
// colours.

#include <QtTest>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/list/LuGenericListView.h"
#include "mvc/sub/LuDateDialogView.h"
#include "mvc/sub/LuGenericListSubController.h"
#include "mvc/sub/LuSliderSubController.h"
#include "mvc/sub/LuTimeDialogView.h"
#include "mvc/view/LuDimmDlgView.h"
#include "mvc/wochenuhr/LuWochenSchaltUhrMVC.h"
#include "util/LuConfigBuilder.h"
#include "util/LuSettings.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {

using Ctrl = QLuWochenUhrController;

enum : int { cChannel = 12, cGui = 800 };
// The model stands two rows below the record's position: 254 wraps to the list's first row,
// the only one the tree check accepts for a single entry.
enum : u8_t { cRecordPos = 254 };
// Rows of the main list before the programs; rows of a program page before its blocks.
enum : int { cMainFixedRows = 2, cProgramFixedRows = 1 };

const QSize cListSize(320, 198);
const QSize cDialogSize(306, 112);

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
    QLuWochenUhrModel::pBuildConfig(builder, out, QLuWochenUhrModel::enAppId, cGui, FnTest::cListId, cRecordPos, names().at(0),
                                    names().at(1), names().at(2), names().at(3), cfg, programs.wp[0], programs.wp[1],
                                    programs.wp[2], programs.wp[3]);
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
    QString rowText(int page, int line)
    {
        auto* pList = qobject_cast<QLuBasicGenericListSubController*>(ctrl().pGetSubController(page, true));
        if (!pList)
            return QStringLiteral("no list");
        ZeileStr row;
        pList->getElement(row, line);
        return row.getText();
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
            v.second->resize(v.first == enViewGenericList ? cListSize : cDialogSize);
            m_fx.pHandler->m_views.insert(v.first, v.second);
        }
    }
    // The page the handler showed last, drawn; its view id.
    int drawShown(const char* pngName)
    {
        const enView_t id = enView_t(m_fx.pHandler->m_shown.value(m_fx.pHandler->m_shown.size() - 1, 0));
        QLuBasicView* pView = m_fx.pHandler->m_views.value(id, nullptr);
        if (pView)
            renderView(*pView, QString::fromLatin1(pngName));
        return int(id);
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
        // Every key a page asks is answered, every page asked for exists. The list stand-in
        // is a zoomed list, which the function's own kind check reports.
        for (const QLuBasicLogger& r : LogCapture::since(m_iMark)) {
            const QString text = r.text();
            QVERIFY2(!text.contains(QStringLiteral("ERROR")) || text.contains(QStringLiteral("FnTest::"))
                         || text.contains(QStringLiteral("generic list element in wrong list type")),
                     qPrintable(text));
        }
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
        QCOMPARE(rowText(Ctrl::enStateProgram, 1 + cProgramFixedRows + 2), withShortNames(text, m_fx.pHandler) + dialogMark());
        QCOMPARE(ctrl().timeBlockText(0, 4), QString());
        QCOMPARE(ctrl().timeBlockText(4, 0), QString());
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
        QCOMPARE(drawShown("wochenuhr-main-list"), int(enViewGenericList));
        m_fx.turnRight(cMainFixedRows);
        m_fx.releaseKnob();
        QCOMPARE(drawShown("wochenuhr-program-rows"), int(enViewGenericList));
        m_fx.turnRight(cProgramFixedRows + 1);
        m_fx.releaseKnob();
        QCOMPARE(drawShown("wochenuhr-time-block"), int(enViewTimeDialog));
        chooseIcon(0);
        QCOMPARE(state(), int(Ctrl::enStateWeekDays));
        QCOMPARE(drawShown("wochenuhr-weekdays"), int(enViewGenericList));
        m_fx.releaseMenu();
        QCOMPARE(state(), int(Ctrl::enStateSwitchTime));
        m_fx.turnRight(1);
        m_fx.releaseKnob();
        m_fx.releaseKnob();
        QCOMPARE(state(), int(Ctrl::enStateValueSlider));
        QCOMPARE(drawShown("wochenuhr-value-slider"), int(enViewDimmDlg));
        // Back to the main list, then the first day of absence.
        for (int i = 0; i < 4; ++i)
            m_fx.releaseMenu();
        QCOMPARE(state(), int(Ctrl::enStateMain));
        m_fx.turnLeft(cMainFixedRows);
        m_fx.releaseKnob();
        m_fx.turnRight(1);
        m_fx.releaseKnob();
        QCOMPARE(state(), int(Ctrl::enStateAbsenceStart));
        QCOMPARE(drawShown("wochenuhr-absence-start"), int(enViewDateDialog));
    }
};

QTEST_MAIN(TestWochenUhrController)
#include "tst_wochenuhrcontroller.moc"
