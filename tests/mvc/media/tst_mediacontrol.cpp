#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "mvc/media/LuMediaControlSubController.h"
#include "mvc/media/LuMediaControlView.h"
#include "mvc/media/tst_mediamaster.h"
#include "mvc/sub/tst_timedlg_master.h"
#include "support/LogCapture.h"
#include "support/PanelAreas.h"
#include "support/SettingsFolder.h"

using namespace MediaTest;

namespace {
// The CD box opens the dialog from its menu state 4 and registers it under 5.
enum : int { cParentKey = 4, cDialogKey = 5 };
// The media control dialog stands in the dialog area.
QSize dialogSize(int stretch = 1)
{
    return panelArea(enPanelArea_t::Dialog, stretch);
}
}

class tst_mediacontrol : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    Fixture* m_pFx = nullptr;
    // Made anew by init on the master of the current fixture, so it is not to be used after
    // cleanup.
    QLuMediaControlSubController* m_pDialog = nullptr;

    // Expects the focus at 0. It sends one event per button because a single turn event moves the
    // focus by one entry, however many detents it carries. A failed QCOMPARE leaves only this
    // helper; the calling test runs on.
    void focusOn(int button)
    {
        for (int i = 0; i < button; ++i)
            m_pFx->turnRight();
        QCOMPARE(m_pDialog->iGetFocus(), button);
    }
    QList<sPart_t> paint(QLuMediaControlView& view, int stretch, const QString& png)
    {
        // The stretch comes first, so that the size and the drawing both follow it. The master is
        // attached only for the drawing: after the return the view has no controller.
        m_pFx->stand.setStretch(stretch);
        view.resize(dialogSize(stretch));
        view.setController(&m_pFx->master());
        const QList<sPart_t> parts = paintParts(view, png);
        view.setController(nullptr);
        return parts;
    }

private slots:
    void initTestCase()
    {
        LogCapture::install();
        QVERIFY(m_dir.isValid());
        // Done once before init builds the first fixture, so the temporary folder is in place
        // before a view reads its settings.
        useSettingsFolder(m_dir.path());
    }
    void init()
    {
        m_pFx = new Fixture;
        // The five data points stand in button order, so focus 0 to 4 maps to data points 4 to 8.
        // 18060 is the key on which the dialog answers the name of the focused button.
        m_pDialog = new QLuMediaControlSubController(&m_pFx->master(), cParentKey, cPlay, cStop, cPause, cBack,
                                                     cForward, 18060);
        m_pFx->open(cDialogKey, m_pDialog);
        // Drops what the opening itself asked for, so the tests count only their own repaints.
        m_pFx->takeRepaints(enViewMediaControl);
    }
    void cleanup()
    {
        delete m_pFx;
        m_pFx = nullptr;
    }

    void eventTable_data();
    void eventTable();
    void pauseTwiceSendsTrueTwice();
    void menuKeyResetsTheFocusForTheNextOpening();
    void keysOfTheDialog();
    void parentTitleWithoutParentModel_data();
    void parentTitleWithoutParentModel();
    void settingsReadAndWrittenBack();
    void viewGeometry_data();
    void viewGeometry();
};

void tst_mediacontrol::eventTable_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("repaints");
    QTest::addColumn<int>("written"); // data point that got true, -1 none
    QTest::addColumn<bool>("reachesMaster");
    QTest::addColumn<bool>("left");

    QTest::newRow("right from play") << 0 << 1007 << 1 << 1 << 1 << -1 << false << false;
    // Four detents in one event still move the focus from 0 to 1 only, with one repaint.
    QTest::newRow("right, several detents") << 0 << 1007 << 4 << 1 << 1 << -1 << false << false;
    // The focus stops at the ends instead of wrapping, and a turn that changes nothing asks for no
    // repaint.
    QTest::newRow("right at forward") << 4 << 1007 << 1 << 4 << 0 << -1 << false << false;
    QTest::newRow("left from pause") << 2 << 1006 << 3 << 1 << 1 << -1 << false << false;
    QTest::newRow("left at play") << 0 << 1006 << 1 << 0 << 0 << -1 << false << false;
    QTest::newRow("knob release on play") << 0 << 1303 << 0 << 0 << 0 << int(cPlay) << false << false;
    QTest::newRow("knob release on back") << 3 << 1303 << 0 << 3 << 0 << int(cBack) << false << false;
    QTest::newRow("knob release on forward") << 4 << 1303 << 0 << 4 << 0 << int(cForward) << false << false;
    QTest::newRow("knob press") << 2 << 1302 << 0 << 2 << 0 << -1 << false << false;
    QTest::newRow("menu press") << 2 << 1304 << 0 << 2 << 0 << -1 << false << false;
    // Leaving by the menu key puts the focus back to 0 without a repaint and writes nothing.
    QTest::newRow("menu release") << 4 << 1305 << 0 << 0 << 0 << -1 << false << true;
    QTest::newRow("turn stop") << 2 << 1008 << 0 << 2 << 0 << -1 << true << false;
}

void tst_mediacontrol::eventTable()
{
    QFETCH(int, from);
    QFETCH(int, type);
    QFETCH(int, steps);
    QFETCH(int, to);
    QFETCH(int, repaints);
    QFETCH(int, written);
    QFETCH(bool, reachesMaster);
    QFETCH(bool, left);
    focusOn(from);
    // Moving to the start button has itself caused repaints, two of them for focus 2, and they
    // must not count for the row.
    m_pFx->takeRepaints(enViewMediaControl);
    m_pFx->takeWrites();
    m_pFx->master().m_events.clear();

    // The numbers are the event types themselves, as the same value is looked up in the master's
    // event list below. A type without a case here would send a turn stop, so a new row needs its
    // own case.
    switch (type) {
    case 1007:
        m_pFx->turnRight(steps);
        break;
    case 1006:
        m_pFx->turnLeft(steps);
        break;
    case 1302:
        m_pFx->send(QLuGuiOperationPressKnobEvent());
        break;
    case 1303:
        m_pFx->releaseKnob();
        break;
    case 1304:
        m_pFx->send(QLuGuiOperationPressMenuEvent());
        break;
    case 1305:
        m_pFx->releaseMenu();
        break;
    default:
        m_pFx->send(QLuGuiTurnStopEvent());
    }

    QCOMPARE(m_pDialog->iGetFocus(), to);
    const QList<int> paints = m_pFx->takeRepaints(enViewMediaControl);
    QCOMPARE(paints.size(), repaints);
    for (int data : paints)
        QCOMPARE(data, 10301);
    const QList<QPair<int, int>> writes = m_pFx->takeWrites();
    // The whole list is compared, so a second write or another value fails too: a release on back
    // must give exactly the pair (7, 1).
    if (written < 0)
        QVERIFY(writes.isEmpty());
    else
        QCOMPARE(writes, (QList<QPair<int, int>>{{written, 1}}));
    QCOMPARE(m_pFx->master().m_events.contains(type), reachesMaster);
    QCOMPARE(m_pFx->master().pGetActiveSubController() == nullptr, left);
    if (left)
        QCOMPARE(m_pFx->master().m_states.last(), cParentKey);
}

void tst_mediacontrol::pauseTwiceSendsTrueTwice()
{
    focusOn(QLuMediaControlSubController::enButtonPause);
    m_pFx->takeWrites();
    m_pFx->releaseKnob();
    m_pFx->releaseKnob();
    // The data point already holds true at the second release, yet it is written again: the button
    // neither toggles nor skips an unchanged value.
    QCOMPARE(m_pFx->takeWrites(), (QList<QPair<int, int>>{{cPause, 1}, {cPause, 1}}));
    QVERIFY(m_pFx->model.boDpt(cPause));
    QCOMPARE(m_pFx->master().pGetActiveSubController(), m_pDialog);
}

void tst_mediacontrol::menuKeyResetsTheFocusForTheNextOpening()
{
    focusOn(QLuMediaControlSubController::enButtonForward);
    // The master holds a text of its own under 18060, so this name shows that the open dialog
    // answers before it.
    QCOMPARE(m_pFx->key(18060).toString(), QStringLiteral("Skip Forward"));
    m_pFx->releaseMenu();
    QCOMPARE(m_pFx->master().m_states.last(), cParentKey);
    // The same dialog object is opened again without a new registration, so a focus it had kept
    // would show here.
    QVERIFY(m_pFx->master().activateSubController(cDialogKey, false));
    QCOMPARE(m_pDialog->iGetFocus(), 0);
    QCOMPARE(m_pFx->key(15102, 0).toUInt(), uint(enPixAttributFoc));
    QCOMPARE(m_pFx->key(18060).toString(), QStringLiteral("Play"));
}

void tst_mediacontrol::keysOfTheDialog()
{
    focusOn(QLuMediaControlSubController::enButtonStop);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(m_pFx->key(15102, i).toUInt(), uint(i == 1 ? enPixAttributFoc : enPixAttributDef));
    QCOMPARE(m_pFx->key(18060).toString(), QStringLiteral("Stop"));
    QCOMPARE(m_pFx->key(18042).toString(), QStringLiteral("CD-Player"));
    QCOMPARE(m_pFx->key(150).toString(), QStringLiteral("CD-Player"));
    QCOMPARE(m_pFx->key(100).toString(), QStringLiteral("CD Wohnzimmer"));

    Model parent(400);
    // Replaces the title the constructor sets, which equals the box's own, so key 102 can be told
    // from key 100.
    parent.m_values.insert(100, QStringLiteral("Wohnzimmer"));
    m_pFx->model.SetParentModel(&parent);
    QCOMPARE(m_pFx->key(102).toString(), QStringLiteral("Wohnzimmer"));
}

void tst_mediacontrol::parentTitleWithoutParentModel_data()
{
    QTest::addColumn<bool>("withParent");
    QTest::newRow("top-level box, no parent model") << false;
    QTest::newRow("parent model without a title") << true;
}

// Without a parent title key 102 stays empty, although the master answers its own title on
// the keys further down the chain.
void tst_mediacontrol::parentTitleWithoutParentModel()
{
    QFETCH(bool, withParent);
    m_pFx->master().m_values.insert(701, QStringLiteral("CD Wohnzimmer"));
    Model parent(400);
    // The constructor gives each model a title, so it has to be removed for this case.
    parent.m_values.remove(100);
    if (withParent)
        m_pFx->model.SetParentModel(&parent);
    const QVariant v = m_pFx->key(102);
    // An invalid QVariant also turns into an empty string, so the comparison below would not
    // notice a key that nobody answered.
    QVERIFY(v.isValid());
    QCOMPARE(v.toString(), QString());
    // The parent is a local variable and must be off the model before it goes out of scope.
    m_pFx->model.SetParentModel(nullptr);
}

void tst_mediacontrol::settingsReadAndWrittenBack()
{
    QSettings& s = *pGetIniSettings();
    // The first view reads the group: a later one reads nothing.
    QLuMediaControlView first(nullptr);
    s.beginGroup(QStringLiteral("MediaControlView"));
    s.setValue(QStringLiteral("u8FunctionIconOffsetY"), 44);
    // QSettings groups nest, so one left open would prefix every later key used on this object.
    s.endGroup();
    QLuMediaControlView second(nullptr);
    // The file now says 44, but the configuration shared by the views keeps 57 until readSettings
    // is called.
    QCOMPARE(int(QLuMediaControlView::config().u8FunctionIconOffsetY), 57);

    QLuMediaControlView::readSettings();
    QCOMPARE(int(QLuMediaControlView::config().u8FunctionIconOffsetY), 44);
    s.beginGroup(QStringLiteral("MediaControlView"));
    QCOMPARE(s.value(QStringLiteral("u8FunctionIconOffsetY")).toInt(), 44);
    QCOMPARE(s.value(QStringLiteral("u8DrawHelper")).toInt(), 0);
    // This key was not set by the test: reading has written the value in use back to the group.
    QCOMPARE(s.value(QStringLiteral("u8FunctionTextOffsetY")).toInt(), 105);
    QCOMPARE(s.value(QStringLiteral("u8IconInterspace")).toInt(), 2);
    for (const QString& k : s.childKeys())
        QVERIFY2(!k.endsWith(QLatin1String("-comment")), qPrintable(k));
    // The configuration outlives this test, and viewGeometry expects the icon centre at 57.
    s.setValue(QStringLiteral("u8FunctionIconOffsetY"), 57);
    s.endGroup();
    QLuMediaControlView::readSettings();
    QCOMPARE(int(QLuMediaControlView::config().u8FunctionIconOffsetY), 57);
}

void tst_mediacontrol::viewGeometry_data()
{
    QTest::addColumn<int>("stretch");
    QTest::addColumn<bool>("video");
    QTest::addColumn<QString>("png");
    QTest::newRow("cd") << 1 << false << "media-control-cd";
    QTest::newRow("cd x2") << 2 << false << "media-control-cd-x2";
    QTest::newRow("video") << 1 << true << "media-control-video";
    QTest::newRow("video x2") << 2 << true << "media-control-video-x2";
}

// Stop focused, as the user sees it after one turn.
void tst_mediacontrol::viewGeometry()
{
    QFETCH(int, stretch);
    QFETCH(bool, video);
    QFETCH(QString, png);
    if (video) {
        // Only the icons of the last two buttons are replaced; the parts keep their names, so both
        // boxes share the checks below.
        m_pFx->master().m_selValues.insert({15101, 3}, int(enBitFastBackward));
        m_pFx->master().m_selValues.insert({15101, 4}, int(enBitFastForward));
        m_pFx->master().m_values.insert(12902, QStringLiteral("Stop"));
    }
    focusOn(QLuMediaControlSubController::enButtonStop);
    QLuMediaControlView view(nullptr);
    QCOMPARE(view.enGetView(), enViewMediaControl);
    QCOMPARE(QByteArray(view.pszGetViewName()), QByteArray("QLuMediaControlView"));
    const QList<sPart_t> parts = paint(view, stretch, png);

    const char* const names[] = {"Play", "Stop", "Pause", "SkipBack", "SkipFwd"};
    // Five icons leave four gaps of 2 pixels, hence the 8.
    int rowWidth = 8;
    for (const char* name : names)
        rowWidth += part(parts, QLatin1String(name)).rect.width();
    const int W = dialogSize(stretch).width();
    int x = (W - rowWidth) / 2;
    for (const char* name : names) {
        const QRect r = part(parts, QLatin1String(name)).rect;
        QVERIFY2(r.isValid(), name);
        QCOMPARE(r.x(), x);
        // Icons may differ in height, so their centre line is checked instead of their top: 57 at
        // stretch 1, 114 at stretch 2.
        QCOMPARE(r.y() + r.height() / 2, 57 * stretch);
        x += r.width() + 2;
    }
    const sPart_t text = part(parts, QStringLiteral("FuncTxt"));
    QCOMPARE(text.rect.y(), 105 * stretch);
    // Centred in the line of width W - 1.
    QVERIFY(qAbs(2 * text.rect.x() + text.rect.width() - (W - 1)) <= 1);
    QCOMPARE(text.text, QStringLiteral("Stop"));
    QVariant interspace;
    // Asked after paint has detached the master, so the view answers without it: 2 at stretch 1, 4
    // at stretch 2.
    QCOMPARE(view.value(15105, interspace, cNoSelector, true).toInt(), 2 * stretch);
}

QTEST_MAIN(tst_mediacontrol)
#include "tst_mediacontrol.moc"
