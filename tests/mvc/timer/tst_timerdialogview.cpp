// The timer's dialog view on a real timer: where the row stands, what each state shows
// (the blinking minutes, the pause symbol while running, the large settings icon) and the
// layout group it reads. With TAVERO_VIEW_PNG_DIR set the dialog is drawn into that folder
// editing the minutes, running and paused.

#include <QtTest>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/timer/LuTimerDialogView.h"
#include "mvc/timer/LuTimerMVC.h"
#include "mvc/timer/TimerRecord.h"
#include "support/PanelAreas.h"
#include "util/LuSettings.h"
#include "util/LuValueKeys.h"

namespace {

using M = QLuTimerModel;
using C = QLuTimerController;

// The timer dialog stands in the dialog area.
QSize dialogSize()
{
    return panelArea(enPanelArea_t::Dialog);
}

} // namespace

class tst_TimerDialogView : public QObject
{
    Q_OBJECT

    FnTest::Fixture f;
    QLuTimerDialogView* m_pView = nullptr;
    M* m_pModel = nullptr;

    // Paints the dialog and answers the drawn parts; with the folder set, keeps the picture.
    QHash<QString, sDrawnPix_t> paint(const QString& pngName, QString* pText = nullptr)
    {
        const qint64 m = LogCapture::mark();
        renderView(*m_pView, pngName);
        return drawnPixmaps(m, pText);
    }

private slots:
    void initTestCase() { f.initTestCase(); }
    void init()
    {
        f.setUp();
        m_pView = new QLuTimerDialogView(nullptr);
        m_pView->resize(dialogSize());
        f.pHandler->m_views.insert(enViewTimerDialog, m_pView);
        m_pModel = qobject_cast<M*>(f.focused(TimerTest::cChannel, TimerTest::record(0x07)));
        QVERIFY(m_pModel);
        m_pModel->setVal(M::cKeyPreset, QTime(0, 12, 34), cNoSelector, true);
        f.focus(m_pModel, true);
        f.releaseKnob();
        QCOMPARE(m_pView->pGetController(), &m_pModel->controller());
    }
    void cleanup()
    {
        // The handler goes first: it unlinks the view it showed.
        f.tearDown();
        delete m_pView;
        m_pView = nullptr;
    }

    // The four elements form one row at y 48, each 35 pixels wide, around the centre.
    void rowLayout()
    {
        const QHash<QString, sDrawnPix_t> parts = paint(QString());
        const int c = dialogSize().width() / 2;
        QCOMPARE(parts.value(QStringLiteral("Icon0")).pt, QPoint(c - 142, 48));
        QCOMPARE(parts.value(QStringLiteral("Icon1")).pt, QPoint(c - 105 + 5, 48));
        QCOMPARE(parts.value(QStringLiteral("Icon3")).pt, QPoint(c - 36, 48));
        QCOMPARE(parts.value(QStringLiteral("Icon4")).pt, QPoint(c + 1 + 5, 48));
        QCOMPARE(parts.value(QStringLiteral("DialogIcon")).size.width(), 42);
    }

    // Editing the minutes: the focused box blinks its digits; the seconds stay.
    void editingMinutes()
    {
        f.releaseKnob();
        f.turnRight();
        C& c = m_pModel->controller();
        QCOMPARE(c.iState(), int(C::enStateEditMinutes));
        QVERIFY(c.blinkTimer().isActive());
        QCOMPARE(c.blinkTimer().interval(), 500);
        QCOMPARE(f.key(m_pModel, enKeyFrameAttr, 0).toInt(), int(enPixAttributFoc));
        QCOMPARE(f.key(m_pModel, enKeyFrameAttr, 1).toInt(), int(enPixAttributDef));
        QString text;
        paint(QStringLiteral("timer-edit-minutes"), &text);
        QVERIFY2(text.contains(QStringLiteral("13")), qPrintable(text));
        QCOMPARE(f.key(m_pModel, enKeyFunctionTxt).toString(), QStringLiteral("OK"));

        c.slotBlinkTimer();
        QVERIFY(!c.boBlinkPhase());
        QCOMPARE(f.key(m_pModel, C::cKeyDigits, C::enFieldMinutes).toString(), QString());
        QCOMPARE(f.key(m_pModel, C::cKeyDigits, C::enFieldSeconds).toString(), QStringLiteral("34"));
        QCOMPARE(f.key(m_pModel, enKeyFrameAttr, 0).toInt(), int(enPixAttributFoc));
        c.slotBlinkTimer();
        QCOMPARE(f.key(m_pModel, C::cKeyDigits, C::enFieldMinutes).toString(), QStringLiteral("13"));

        // Confirmed, the blinking ends at the next blink.
        f.releaseKnob();
        c.slotBlinkTimer();
        QVERIFY(!c.blinkTimer().isActive());
    }

    void runningAndPaused_data()
    {
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("symbol");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("png");
        QTest::newRow("stopped") << 0 << int(enPixAppPlay) << QStringLiteral("Start") << QString();
        QTest::newRow("running") << 1 << int(enPixAppPause) << QStringLiteral("Pause")
                                 << QStringLiteral("timer-running");
        QTest::newRow("paused") << 2 << int(enPixAppPlay) << QStringLiteral("Start") << QStringLiteral("timer-paused");
    }
    void runningAndPaused()
    {
        QFETCH(int, presses);
        f.turnRight(2);
        QCOMPARE(m_pModel->controller().iState(), int(C::enStatePlay));
        for (int i = 0; i < presses; ++i)
            f.releaseKnob();
        QTEST(f.key(m_pModel, C::cKeyButtonIcon, 2).toInt(), "symbol");
        QCOMPARE(f.key(m_pModel, C::cKeyButtonIcon, 3).toInt(), int(enPixAppStop));
        QCOMPARE(f.key(m_pModel, enKeyFrameAttr, 2).toInt(), int(enPixAttributFoc));
        QTEST(f.key(m_pModel, enKeyFunctionTxt).toString(), "text");
        QFETCH(QString, png);
        QString drawn;
        paint(png, &drawn);
        QFETCH(QString, text);
        QVERIFY2(drawn.contains(text), qPrintable(drawn));
    }

    // The settings icon grows in its own state.
    void settingsIcon()
    {
        f.turnRight(4);
        QCOMPARE(m_pModel->controller().iState(), int(C::enStateSettings));
        QCOMPARE(paint(QString()).value(QStringLiteral("DialogIcon")).size.width(), 56);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(f.key(m_pModel, enKeyFrameAttr, i).toInt(), int(enPixAttributDef));
    }

    // The layout group is written back with its defaults and names the view.
    void settingsGroup()
    {
        QSettings* pIni = pGetIniSettings();
        QCOMPARE(pIni->value(QStringLiteral("TimerDialogView/u8FunctionIconOffsetY")).toInt(), 57);
        QCOMPARE(pIni->value(QStringLiteral("TimerDialogView/u8FunctionTextOffsetY")).toInt(), 105);
        QCOMPARE(pIni->value(QStringLiteral("TimerDialogView/u8DrawHelper")).toInt(), 0);
        QCOMPARE(QByteArray(m_pView->pszGetViewName()), QByteArray("TimerDialogView"));
        QCOMPARE(m_pView->enGetView(), enViewTimerDialog);
    }
};

QTEST_MAIN(tst_TimerDialogView)
#include "tst_timerdialogview.moc"
