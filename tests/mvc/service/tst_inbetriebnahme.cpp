// The commissioning entry on a real model handler: the file browser on the PID folder, and
// what a picked file hands to the application and to the download driver. With
// TAVERO_VIEW_PNG_DIR set the browser is drawn.
#include <QDir>
#include <QFile>

#include "ipc/events/LuLinkEvents.h"
#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/dimm/tst_fnviews.h"
#include "mvc/list/LuGenericListView.h"
#include "mvc/service/LuInbetriebnahmeMVC.h"
#include "mvc/sub/LuFileBrowserSubController.h"
#include "util/LuValueKeys.h"

using namespace FnTest;

namespace {
// Records every file event delivered to it, in delivery order, with its receiver's name.
class FileEventSink : public QObject
{
public:
    FileEventSink(const QString& name, QStringList* pLog)
        : m_strName(name)
        , m_pLog(pLog)
    { }
    // Returning true for every event keeps it from QObject's own handling, so a sink reacts to
    // nothing but file events. Other event types fail the cast and leave no entry in the log.
    bool event(QEvent* e) override
    {
        if (const auto* pFile = dynamic_cast<const QLuLDFileEvent*>(e))
            *m_pLog << QStringLiteral("%1 %2 %3").arg(m_strName).arg(int(e->type())).arg(pFile->strGetFileName());
        return true;
    }

private:
    const QString m_strName;
    // Not owned. Both sinks of a test append to the same list, which is what makes the order
    // between the two receivers visible.
    QStringList* m_pLog;
};
}

class tst_inbetriebnahme : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pickedFileGoesToApplicationThenDriver();
    void onlyTheChosenFileIsTaken_data();
    void onlyTheChosenFileIsTaken();
    void menuKeyClosesBrowserThenEntry();
    void missingFolderReturnsAtOnce();

private:
    // Looked up afresh on each call, since the handler's models are set up again for each test.
    // None or more than one gives null; init() checks for that before a test relies on the helpers
    // below, which dereference the result unchecked.
    QLuInbetriebnahmeModel* model() const
    {
        const auto models = m_fx.pHandler->findChildren<QLuInbetriebnahmeModel*>();
        return models.size() == 1 ? models.first() : nullptr;
    }
    QLuInbetriebnahmeController* ctrl() const
    {
        return qobject_cast<QLuInbetriebnahmeController*>(model()->pGetController());
    }
    QLuDateibrowserSubController* browser() const
    {
        return qobject_cast<QLuDateibrowserSubController*>(
            ctrl()->pGetSubController(QLuInbetriebnahmeController::cSubBrowser, true));
    }
    QString pidPath(const char* name = "") const { return m_strPidFolder + QLatin1Char('/') + QLatin1String(name); }
    void makePidFolder();
    // The focus has to come first: the knob release is meant for the focused entry.
    void openBrowser()
    {
        m_fx.focus(model(), true);
        m_fx.releaseKnob();
    }

    Fixture m_fx;
    QString m_strPidFolder;
    QStringList m_posted;
    FileEventSink* m_pApplication = nullptr;
    FileEventSink* m_pDriver = nullptr;
    QLuGenericListView* m_pView = nullptr;
};

void tst_inbetriebnahme::initTestCase()
{
    QVERIFY(m_fx.settingsDir.isValid());
    m_strPidFolder = m_fx.settingsDir.path() + QStringLiteral("/pid");
    {
        // QSettings writes pending changes at the latest in its destructor, so the inner block
        // puts the folder's path on disk before the fixture's initTestCase() runs.
        QSettings ini(m_fx.settingsDir.path() + QStringLiteral("/Tavero.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("SystemModel/strPidPath"), m_strPidFolder);
    }
    m_fx.initTestCase();
}

void tst_inbetriebnahme::makePidFolder()
{
    // Also true when the folder does not exist, as on the first run or after the test that removes
    // it.
    QVERIFY(QDir(m_strPidFolder).removeRecursively());
    // Creates the PID folder itself along with its sub-folder.
    QVERIFY(QDir().mkpath(pidPath("older")));
    // Empty files are enough, as only their names matter here. The text file is there to be
    // filtered out: with "older" and the two PID files the browser counts 3 entries, not 4.
    for (const char* name : {"first.pid", "second.pid", "notes.txt"}) {
        QFile f(pidPath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
}

void tst_inbetriebnahme::init()
{
    makePidFolder();
    m_fx.setUp();
    // The standard functions only: the bus access unit's Run without records.
    m_fx.configure({});
    m_posted.clear();
    m_pApplication = new FileEventSink(QStringLiteral("application"), &m_posted);
    m_pDriver = new FileEventSink(QStringLiteral("driver"), &m_posted);
    m_fx.pLayer->m_services.m_pApplication = m_pApplication;
    m_fx.pLayer->m_services.m_pLocalDownload = m_pDriver;
    QVERIFY(model());
    QCOMPARE(model()->GetParentGuiId(), GuiId_t(m_fx.key(model(), enSysKeySystemMenuGuiId).toUInt()));
    QCOMPARE(model()->GetGuiPos(), u8_t(1));
}

// The layer's pointers are cleared before the teardown, and the sinks are deleted after it, so
// nothing is left pointing to a deleted sink. The view goes last because the handler's view table
// still refers to it until then; in tests that made no view the delete acts on null.
void tst_inbetriebnahme::cleanup()
{
    m_fx.pLayer->m_services.m_pApplication = nullptr;
    m_fx.pLayer->m_services.m_pLocalDownload = nullptr;
    m_fx.tearDown();
    delete m_pApplication;
    delete m_pDriver;
    m_pApplication = m_pDriver = nullptr;
    delete m_pView;
    m_pView = nullptr;
}

void tst_inbetriebnahme::pickedFileGoesToApplicationThenDriver()
{
    m_pView = new QLuGenericListView(nullptr, enViewGenericList);
    m_pView->resize(listPageSize());
    // Registered before the browser opens, so that the handler has a view to show for it.
    m_fx.pHandler->m_views.insert(enViewGenericList, m_pView);
    openBrowser();
    QCOMPARE(ctrl()->iGetState(), int(QLuInbetriebnahmeController::cSubBrowser));
    QCOMPARE(m_fx.pHandler->m_shown.value(m_fx.pHandler->m_shown.size() - 1), int(enViewGenericList));
    // The sub-folder first, then the PID files; nothing else.
    QCOMPARE(browser()->iGetEntryCount(), 3);
    renderView(*m_pView, QStringLiteral("commissioning-browser"));
    // The entries are "older", "first.pid" and "second.pid", so two steps from the first one reach
    // "second.pid".
    m_fx.turnRight(2);
    m_fx.releaseKnob();
    const QString chosen = QFileInfo(pidPath("second.pid")).absoluteFilePath();
    QCOMPARE(m_posted,
             QStringList({QStringLiteral("application 1711 ") + chosen, QStringLiteral("driver 1711 ") + chosen}));
    // The browser stays open after the choice.
    QCOMPARE(ctrl()->iGetState(), int(QLuInbetriebnahmeController::cSubBrowser));
}

void tst_inbetriebnahme::onlyTheChosenFileIsTaken_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("events");
    // The same file path is passed for each key, so the key alone decides the outcome. Two events
    // mean one for each receiver.
    QTest::newRow("the chosen file's folder alone") << int(enKeyChosenFolder) << true << 0;
    QTest::newRow("the chosen file") << int(enKeyChosenFile) << true << 2;
    QTest::newRow("the start folder") << int(enKeyStartFolder) << false << 0;
}

void tst_inbetriebnahme::onlyTheChosenFileIsTaken()
{
    QFETCH(int, key);
    QFETCH(bool, taken);
    QFETCH(int, events);
    QCOMPARE(ctrl()->doSetVal(key, pidPath("first.pid"), cNoSelector), taken);
    // Delivers what is still queued, so that a count of 0 means nothing was posted rather than not
    // yet delivered.
    flushPostedEvents();
    QCOMPARE(int(m_posted.size()), events);
}

void tst_inbetriebnahme::menuKeyClosesBrowserThenEntry()
{
    openBrowser();
    QCOMPARE(ctrl()->iGetState(), int(QLuInbetriebnahmeController::cSubBrowser));
    m_fx.releaseMenu();
    QCOMPARE(ctrl()->iGetState(), int(QLuInbetriebnahmeController::cStateEntry));
    QCOMPARE(m_fx.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), model());
    m_fx.releaseMenu();
    // On a loaded machine the focus had not come back once the posted events were delivered
    // (something of the change runs on the machine's timers): the event loop runs until it has.
    QTRY_COMPARE(m_fx.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), model()->pGetParentModel());
    // Leaving without a choice hands no file to either receiver.
    QVERIFY(m_posted.isEmpty());
}

void tst_inbetriebnahme::missingFolderReturnsAtOnce()
{
    // init() has just created the folder, so it is removed here, before the browser is opened.
    QVERIFY(QDir(m_strPidFolder).removeRecursively());
    m_fx.focus(model(), true);
    // Taken after the focus change, so that the check below sees only the views shown by the knob
    // release.
    const int shown = int(m_fx.pHandler->m_shown.size());
    m_fx.releaseKnob();
    // Opened, and closed again at once.
    QVERIFY(m_fx.pHandler->m_shown.mid(shown).contains(int(enViewGenericList)));
    QCOMPARE(ctrl()->iGetState(), int(QLuInbetriebnahmeController::cStateEntry));
    QVERIFY(m_posted.isEmpty());
}

QTEST_MAIN(tst_inbetriebnahme)
#include "tst_inbetriebnahme.moc"
