// The date/time function's pages operated with the knob in a real model handler: leaving a
// page applies only a confirmed field, with the rest of the moment of leaving. With
// TAVERO_VIEW_PNG_DIR set the list and the pickers are drawn.
#include "mvc/datetime/DateTimeTestSupport.h"
#include "mvc/handler/LuScreenIdentity.h"
#include "mvc/list/LuGenericListView.h"
#include "mvc/sub/LuDateDialogView.h"
#include "mvc/sub/LuGenericListSubController.h"
#include "mvc/sub/LuTimeDialogView.h"
#include "support/PanelAreas.h"
#include "support/ShownScreen.h"

using namespace DateTimeTest;

namespace {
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
}

class tst_datetimepages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The pages apply the moment of leaving: on the still clock that moment is the one the
        // test set, however long a loaded machine takes between the set and the check.
        LuClock::standStill();
        m_fx.initTestCase();
    }
    void init()
    {
        Fixture::clearPersistentFile();
        setClock(wall(2009, 1, 15, 10, 0));
        m_fx.start();
        m_fx.configureMode(2);
    }
    void cleanup()
    {
        m_fx.stop();
        delete m_pViews;
        m_pViews = nullptr;
        LuClock::setOffsetMSecs(0);
    }

    void leavingWithoutConfirmedFieldChangesNothing_data();
    void leavingWithoutConfirmedFieldChangesNothing();
    void confirmedHourAppliesOnToday();
    void cancelledLaterFieldKeepsEarlier();
    void losingFocusDiscardsConfirmedField();
    void listOffersSwitchInManualModeOnly_data();
    void listOffersSwitchInManualModeOnly();
    void pickersAreDrawn();

private:
    struct sViews_t
    {
        QLuGenericListView list{nullptr, enViewGenericList};
        QLuTimeDialogView time{nullptr};
        QLuDateDialogView date{nullptr};
    };

    QLuDateTimeController* ctrl() const
    {
        return qobject_cast<QLuDateTimeController*>(m_fx.dateTime()->pGetController());
    }
    // Focus on the function, then its list, then the page of the list's row.
    void openPage(int row)
    {
        m_fx.focus(m_fx.dateTime(), true);
        m_fx.releaseKnob();
        QCOMPARE(ctrl()->iGetState(), int(QLuDateTimeController::cSubList));
        m_fx.turnRight(row);
        m_fx.releaseKnob();
    }
    void showViews()
    {
        m_pViews = new sViews_t;
        m_pViews->list.resize(listSize());
        m_pViews->time.resize(dialogSize());
        m_pViews->date.resize(dialogSize());
        m_fx.pHandler->m_views.insert(enViewGenericList, &m_pViews->list);
        m_fx.pHandler->m_views.insert(enViewTimeDialog, &m_pViews->time);
        m_fx.pHandler->m_views.insert(enViewDateDialog, &m_pViews->date);
    }
    // The page the handler showed last, drawn when it is the named view showing the date and
    // time function: empty, else what it shows instead.
    QString drawShown(const QString& pngName, const char* viewName)
    {
        const enView_t id = enView_t(m_fx.pHandler->m_shown.value(m_fx.pHandler->m_shown.size() - 1, 0));
        QLuBasicView* pView = m_fx.pHandler->m_views.value(id, nullptr);
        const QLuBasicModel* pModel = m_fx.dateTime();
        const QString wrong = strShownElse(pView ? strShownIdentity(pView) : QStringLiteral("none"),
                                           QLatin1String(viewName) + QStringLiteral(": ")
                                               + strModelIdentity(pModel, strShownTitle(pModel)));
        if (wrong.isEmpty())
            renderView(*pView, pngName);
        return wrong;
    }

    Fixture m_fx;
    sViews_t* m_pViews = nullptr;
};

void tst_datetimepages::leavingWithoutConfirmedFieldChangesNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("cancelledField");
    QTest::newRow("date page") << int(QLuDateTimeController::cSubDate) << false;
    QTest::newRow("date page, field cancelled") << int(QLuDateTimeController::cSubDate) << true;
    QTest::newRow("time page") << int(QLuDateTimeController::cSubTime) << false;
    QTest::newRow("time page, field cancelled") << int(QLuDateTimeController::cSubTime) << true;
}

void tst_datetimepages::leavingWithoutConfirmedFieldChangesNothing()
{
    QFETCH(int, page);
    QFETCH(bool, cancelledField);
    openPage(page - QLuDateTimeController::cSubDate);
    QCOMPARE(ctrl()->iGetState(), page);
    // Five minutes on the page.
    setClock(wall(2009, 1, 15, 10, 5));
    if (cancelledField) {
        m_fx.releaseKnob();
        m_fx.turnRight(3);
        m_fx.releaseMenu();
    }
    m_fx.releaseMenu();
    QCOMPARE(ctrl()->iGetState(), int(QLuDateTimeController::cSubList));
    QVERIFY2(boClockNear(wall(2009, 1, 15, 10, 5)), qPrintable(clockNow().toString(Qt::ISODate)));
    QVERIFY(m_fx.changes().isEmpty());
}

void tst_datetimepages::confirmedHourAppliesOnToday()
{
    openPage(1);
    QCOMPARE(ctrl()->iGetState(), int(QLuDateTimeController::cSubTime));
    m_fx.releaseKnob();
    m_fx.turnRight();
    m_fx.releaseKnob();
    // Midnight passes while the page is open: the hour applies to the new day.
    setClock(wall(2009, 1, 16, 0, 0, 10));
    m_fx.releaseMenu();
    QVERIFY2(boClockNear(wall(2009, 1, 16, 11, 0)), qPrintable(clockNow().toString(Qt::ISODate)));
    QCOMPARE(m_fx.changes().size(), 1);
    // The earlier moment minus the later one: 00:00:10 to 11:00, within the second the test takes.
    const int seconds = m_fx.changes().at(0);
    QVERIFY2(seconds <= -39589 && seconds >= -39591, qPrintable(QString::number(seconds)));
    QVERIFY(!m_fx.summer());
}

void tst_datetimepages::cancelledLaterFieldKeepsEarlier()
{
    openPage(0);
    QCOMPARE(ctrl()->iGetState(), int(QLuDateTimeController::cSubDate));
    // Day 15 → 17, confirmed.
    m_fx.releaseKnob();
    m_fx.turnRight(2);
    m_fx.releaseKnob();
    // Month January → June, cancelled.
    m_fx.turnRight();
    m_fx.releaseKnob();
    m_fx.turnRight(5);
    m_fx.releaseMenu();
    setClock(wall(2009, 1, 15, 10, 2));
    m_fx.releaseMenu();
    QVERIFY2(boClockNear(wall(2009, 1, 17, 10, 2)), qPrintable(clockNow().toString(Qt::ISODate)));
    QVERIFY(!m_fx.summer());
}

void tst_datetimepages::losingFocusDiscardsConfirmedField()
{
    openPage(1);
    m_fx.releaseKnob();
    m_fx.turnRight();
    m_fx.releaseKnob();
    m_fx.focus(m_fx.pList, false);
    QCOMPARE(ctrl()->iGetState(), int(QLuDateTimeController::cStateNone));
    QVERIFY(boClockNear(wall(2009, 1, 15, 10, 0)));
    QVERIFY(m_fx.changes().isEmpty());
}

void tst_datetimepages::listOffersSwitchInManualModeOnly_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("automatic") << 0;
    QTest::newRow("none") << 1;
    QTest::newRow("manual") << 2;
}

void tst_datetimepages::listOffersSwitchInManualModeOnly()
{
    QFETCH(int, mode);
    // From the manual mode to the updated record's.
    m_fx.configureMode(mode);
    auto* pList = qobject_cast<QLuBasicGenericListSubController*>(
        ctrl()->pGetSubController(QLuDateTimeController::cSubList, true));
    QVERIFY(pList);
    QCOMPARE(pList->boHasElement(QLuDateTimeController::cSubSummerTime), mode == 2);
    showViews();
    m_fx.focus(m_fx.dateTime(), true);
    m_fx.releaseKnob();
    QCOMPARE(drawShown(QStringLiteral("datetime-list-mode%1").arg(mode), "GenericListView"), QString());
    if (mode != 2)
        return;
    // The last row: winter or summer time, chosen at once.
    m_fx.turnRight(4);
    m_fx.releaseKnob();
    QCOMPARE(ctrl()->iGetState(), int(QLuDateTimeController::cSubSummerTime));
    m_fx.turnRight();
    m_fx.releaseKnob();
    QVERIFY(m_fx.summer());
    QVERIFY(boClockNear(wall(2009, 1, 15, 11, 0)));
    QCOMPARE(m_fx.changes(), QList<int>{3600});
}

void tst_datetimepages::pickersAreDrawn()
{
    showViews();
    openPage(0);
    QCOMPARE(drawShown(QStringLiteral("datetime-date-page"), "DateDialogView"), QString());
    m_fx.releaseMenu();
    m_fx.turnRight();
    m_fx.releaseKnob();
    QCOMPARE(drawShown(QStringLiteral("datetime-time-page"), "TimeDialogView"), QString());
}

WOCHENUHR_TEST_MAIN(tst_datetimepages, "UTC")

#include "tst_datetimepages.moc"
