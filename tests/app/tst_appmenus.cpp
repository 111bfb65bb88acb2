#include <QRegularExpression>
#include <QtTest>

#include <functional>

#include "app/AppFixture.h"
#include "app/TaveroRun.h"
#include "mvc/dimm/LuDimmSwitchMVC.h"
#include "mvc/list/LuListMenuModel.h"
#include "support/BauTestPeer.h"
#include "util/LuConfigBuilder.h"

// The real program configured over TCP by the bus access unit peer with three lists behind
// the circle main menu, each with switches; the knob module walks through menu and lists.
class TestAppMenus : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void knobWalksMenuAndLists();
    void knobWalksSystemMenu();

private:
    void turn(int steps);
    void press(quint8 index);
};

namespace {
const quint8 cSystemChannel = 7;
const GuiId_t cMainMenuGuiId = 7;

struct ListDef
{
    GuiId_t guiId;
    const char* title;
    QStringList entries;
};

const QList<ListDef>& lists()
{
    static const QList<ListDef> defs = {
        {100, "Wohnen", {QStringLiteral("Decke"), QStringLiteral("Stehlampe"), QStringLiteral("Regal")}},
        {101, "Kueche", {QStringLiteral("Herd"), QStringLiteral("Theke")}},
        {102, "Bad", {QStringLiteral("Spiegel"), QStringLiteral("Dusche")}},
    };
    return defs;
}

QByteArray listRecord(GuiId_t guiId, u8_t pos, const QString& title, int count)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return QLuListMenuModel::pBuildConfig(builder, r, 0xC019, guiId, cMainMenuGuiId, pos, 0, title, 0x2A52, 0,
                                          QLuListMenuModel::enListTypeZoomed, u8_t(count), enColorSchemeLight);
}

QByteArray switchRecord(GuiId_t guiId, GuiId_t parent, u8_t pos, const QString& title)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return *QLuAbsDimmSwitchModel::pBuildConfig(builder, &r, 0xC007, guiId, parent, pos, 1, enPixNone, enPixNone,
                                                enPixNone, title, QStringLiteral("On"), QStringLiteral("Off"),
                                                QStringLiteral("Dimmen"), 8, 96, 16);
}
}

void TestAppMenus::init()
{
    QVERIFY(boInitRun());
    QVERIFY(boStartWithPeer());
}

void TestAppMenus::cleanup()
{
    cleanupRun(12000);
}

void TestAppMenus::turn(int steps)
{
    m_peer->sendFrame(BauTestPeer::turnFrame(steps));
    m_peer->sendFrame(BauTestPeer::turnFrame(0));
}

// The release becomes an operation event only once the click has been told from a long
// press: waiting for it keeps a turn sent next from overtaking it.
void TestAppMenus::press(quint8 index)
{
    const QString release = index == BauTestPeer::enKnobIndexMenu
        ? QStringLiteral("Event Name: QLuGuiOperationReleaseMenuEvent")
        : QStringLiteral("Event Name: QLuGuiOperationReleaseKnobEvent");
    const int before = int(m_run->log().count(release));
    m_peer->sendFrame(BauTestPeer::knobFrame(index, 1));
    m_peer->sendFrame(BauTestPeer::knobFrame(index, 0));
    QVERIFY(boWaitForLog(release, before + 1));
}

namespace {
QString focusOf(const char* className, const QString& name, GuiId_t id)
{
    return QStringLiteral("SetFocus of: %1 '%2', Id: %3").arg(QLatin1String(className), name).arg(id);
}

// Focus records of one model, whatever language its title is in.
int focusCount(const QString& log, const char* className, GuiId_t id)
{
    const QRegularExpression re(
        QStringLiteral("SetFocus of: %1 '[^'\\n]*', Id: %2\\b").arg(QLatin1String(className)).arg(id));
    int n = 0;
    for (QRegularExpressionMatchIterator it = re.globalMatch(log); it.hasNext(); it.next())
        ++n;
    return n;
}
}

void TestAppMenus::knobWalksMenuAndLists()
{
    QList<QPair<quint8, QByteArray>> records = {{cSystemChannel, BauTestPeer::systemRecord()}};
    quint8 channel = 20;
    GuiId_t entryId = 200;
    for (int l = 0; l < lists().size(); ++l) {
        const ListDef& def = lists().at(l);
        records.append(
            {channel++, listRecord(def.guiId, u8_t(l + 1), QString::fromLatin1(def.title), int(def.entries.size()))});
        for (int e = 0; e < def.entries.size(); ++e)
            records.append({channel++, switchRecord(entryId++, def.guiId, u8_t(e), def.entries.at(e))});
    }
    m_peer->setAutoConfirm(true);
    m_peer->playStartup(records);
    QVERIFY(boWaitForLog(QStringLiteral("customLuEvent SERVICE_RUN")));
    QVERIFY(!m_run->log().contains(QStringLiteral("Konfiguration fehlerhaft")));
    QVERIFY(boWaitForLog(QStringLiteral("on channel  27 (Id:   102, ParentId:     7, Pos:   3, QLuListMenuModel)")));
    // Knob events reach the menu only once the loading message has left the message list;
    // while it waits there, the first turn brings it back instead of operating.
    QVERIFY2(boWaitForLog(QStringLiteral("removeMessage 'enMsgTypeLoadingConfig'")),
             "the loading message stays in the message list after the run");
    // The home position: the system menu at position 0 of the main menu.
    const QString system = focusOf("QLuGenericListModel", QStringLiteral("System"), 30);
    QVERIFY(boWaitForLog(system));

    // Turns to the right walk the circle and wrap around to the system menu.
    int systemFocus = int(m_run->log().count(system));
    for (const ListDef& def : lists()) {
        turn(1);
        QVERIFY(boWaitForLog(focusOf("QLuListMenuModel", QString::fromLatin1(def.title), def.guiId)));
    }
    turn(1);
    QVERIFY(boWaitForLog(system, systemFocus + 1));
    // And to the left from the system menu to the last list.
    const QString bad = focusOf("QLuListMenuModel", QStringLiteral("Bad"), 102);
    const int badFocus = int(m_run->log().count(bad));
    turn(-1);
    QVERIFY(boWaitForLog(bad, badFocus + 1));
    turn(-1);
    turn(-1);
    const QString wohnen = focusOf("QLuListMenuModel", QStringLiteral("Wohnen"), 100);
    QVERIFY(boWaitForLog(wohnen, 2));

    // A release enters the list at its first entry. A switch entry has two places, switching
    // and dimming: the second turn of a direction moves on to the neighbouring entry.
    press(BauTestPeer::enKnobIndexPush);
    const QStringList entries = lists().first().entries;
    QStringList focus;
    for (int e = 0; e < entries.size(); ++e)
        focus.append(focusOf("QLuAbsDimmSwitchModel", entries.at(e), GuiId_t(200 + e)));
    QVERIFY(boWaitForLog(focus.at(0)));
    for (int e = 1; e < entries.size(); ++e) {
        turn(1);
        turn(1);
        QVERIFY(boWaitForLog(focus.at(e)));
    }
    // No wrap-around at the end: the last entry keeps the focus, the first gets none.
    turn(1);
    turn(1);
    turn(-1);
    turn(-1);
    QVERIFY(boWaitForLog(focus.at(1), 2));
    QCOMPARE(int(m_run->log().count(focus.at(0))), 1);
    turn(-1);
    turn(-1);
    QVERIFY(boWaitForLog(focus.at(0), 2));
    // Nor at the start: a turn back from the first entry stays there.
    turn(-1);
    turn(-1);
    turn(1);
    turn(1);
    QVERIFY(boWaitForLog(focus.at(1), 3));
    QCOMPARE(int(m_run->log().count(focus.at(0))), 2);
    QCOMPARE(int(m_run->log().count(focus.at(2))), 1);

    // The menu key returns to the list, and again to the main menu on the same list.
    const int wohnenFocus = int(m_run->log().count(wohnen));
    press(BauTestPeer::enKnobIndexMenu);
    QVERIFY(boWaitForLog(wohnen, wohnenFocus + 1));
    const QString circleAtWohnen = QStringLiteral("ChildSetFocus to position 1 (list: QLuMainMenuModel");
    const int circleFocus = int(m_run->log().count(circleAtWohnen));
    press(BauTestPeer::enKnobIndexMenu);
    QVERIFY(boWaitForLog(circleAtWohnen, circleFocus + 1));
    QVERIFY(m_run->process()->state() == QProcess::Running);
}

// The built-in system menu holds its device settings, the commissioning and the device lock with
// the cleaning lock; some device settings are not part of the program yet and only hold their
// places. The knob walks every entry that can be entered, passes over the places, and the menu
// key brings it home; the knob stays alive all the way.
void TestAppMenus::knobWalksSystemMenu()
{
    const GuiId_t systemMenu = 30;
    const GuiId_t deviceSettings = 65533;
    // After the 13 built-in messages and the status line: commissioning, the device lock list.
    const GuiId_t commissioning = 60014;
    const GuiId_t deviceLockList = 60015;
    // Then the device block and the first of the device settings.
    const GuiId_t deviceBlock = 60016;
    const GuiId_t screensaverMenu = 60017;
    m_peer->setAutoConfirm(true);
    m_peer->playStartup({{cSystemChannel, BauTestPeer::systemRecord()}});
    QVERIFY(boWaitForLog(QStringLiteral("customLuEvent SERVICE_RUN")));
    QVERIFY(boWaitForLog(QStringLiteral("removeMessage 'enMsgTypeLoadingConfig'")));
    QVERIFY(boWaitFor([&] { return focusCount(m_run->log(), "QLuGenericListModel", systemMenu) >= 1; }, 40000));

    // Each step: the knob action, then the model that must hold the focus next.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* className;
        GuiId_t id;
    };
    const char* const generic = "QLuGenericListModel";
    const char* const zoomed = "QLuListMenuModel";
    const char* const inbetriebnahme = "QLuInbetriebnahmeModel";
    const QList<Step> walk = {
        {"release on System enters its first entry", [this] { press(BauTestPeer::enKnobIndexPush); }, generic,
         deviceSettings},
        {"right turn to commissioning", [this] { turn(1); }, inbetriebnahme, commissioning},
        {"right turn to the device lock", [this] { turn(1); }, zoomed, deviceLockList},
        {"right turn at the end stays on the device lock", [this] { turn(1); }, zoomed, deviceLockList},
        {"left turn back to commissioning", [this] { turn(-1); }, inbetriebnahme, commissioning},
        {"left turn back to the device settings", [this] { turn(-1); }, generic, deviceSettings},
        {"left turn at the start stays on the device settings", [this] { turn(-1); }, generic, deviceSettings},
        {"a release on the device settings enters their first entry, the screen-saver menu",
         [this] { press(BauTestPeer::enKnobIndexPush); }, "QLuScreensaverModel", screensaverMenu},
        {"the menu key returns from the screen-saver menu to the device settings",
         [this] { press(BauTestPeer::enKnobIndexMenu); }, generic, deviceSettings},
        {"right turn to commissioning again", [this] { turn(1); }, inbetriebnahme, commissioning},
        {"right turn to the device lock again", [this] { turn(1); }, zoomed, deviceLockList},
        {"a release on the device lock enters the cleaning lock", [this] { press(BauTestPeer::enKnobIndexPush); },
         "QLuDeviceBlockModel", deviceBlock},
        {"the menu key returns to the device lock; a left turn",
         [this] {
             press(BauTestPeer::enKnobIndexMenu);
             turn(-1);
         },
         inbetriebnahme, commissioning},
        {"a left turn to the device settings", [this] { turn(-1); }, generic, deviceSettings},
        {"the menu key returns to System", [this] { press(BauTestPeer::enKnobIndexMenu); }, generic, systemMenu},
        {"the menu key on System goes home: System again", [this] { press(BauTestPeer::enKnobIndexMenu); }, generic,
         systemMenu},
        {"the knob still enters System", [this] { press(BauTestPeer::enKnobIndexPush); }, generic, deviceSettings},
    };
    const int walkStart = int(m_run->log().size());
    for (const Step& step : walk) {
        const int before = focusCount(m_run->log(), step.className, step.id);
        step.act();
        QVERIFY2(boWaitFor([&] { return focusCount(m_run->log(), step.className, step.id) > before; }, 20000),
                 step.what);
    }
    const QString log = m_run->log();
    QVERIFY2(!log.contains(QStringLiteral("focused model without controller")),
             "a model without controller took the focus");
    // From the start on, no controller refuses a focus notification; the walk itself leaves no
    // developer's error at all.
    QVERIFY(!log.contains(QStringLiteral("DEV_ERROR: wrong key 80")));
    const QString walkLog = log.mid(walkStart);
    QVERIFY2(!walkLog.contains(QStringLiteral("DEV_ERROR")),
             qPrintable(walkLog.mid(walkLog.indexOf(QStringLiteral("DEV_ERROR")), 300)));
    QVERIFY(m_run->process()->state() == QProcess::Running);
}

QTEST_GUILESS_MAIN(TestAppMenus)
#include "tst_appmenus.moc"
