// Knob and menu-key events posted to the running application object travel through its
// event handler to the model handler: the focus moves, stale events are dropped and events
// that wait while the handler is busy are worked off by the application's idle timer.
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "LuApplication.h"
#include "ipc/events/LuGuiEvents.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/handler/tst_mhevents_models.h"
#include "support/LogCapture.h"
#include "util/LuSettings.h"

namespace {
// Events that wait must not grow stale, however slowly the machine works them off; only the
// test of stale events lets them live for a short time, yet long enough that a fresh event
// posted and sent at once cannot grow stale on its way.
enum : int { cLiveTime = 3600000, cShortLiveTime = 1000 };
enum : GuiId_t { cMenuId = 900, cFuncA = 901, cFuncB = 902 };

QLuModelHandler* handler()
{
    return pGetModelHandler();
}

QLuBasicModel* focused()
{
    return handler()->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused);
}

// The model handler follows its settings at every event it admits.
void setLiveTime(int ms)
{
    pGetIniSettings()->setValue(QStringLiteral("ModelHandler/u32EventLiveTime"), ms);
    QLuModelHandler::readSettings();
}
}

class TstMhApp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void releaseEntersChild();
    void staleEventDropped();
    void busyEventsInOrder();

private:
    RecModel* m_pMenu = nullptr;
    RecModel* m_pA = nullptr;
    RecModel* m_pB = nullptr;
};

void TstMhApp::initTestCase()
{
    QVERIFY(qobject_cast<QLuApplication*>(qApp));
    m_pMenu = new RecModel(handler(), cMenuId, 0, 0, QLuBasicModel::enModelKindCircleList);
    m_pA = new RecModel(handler(), cFuncA, cMenuId, 0);
    m_pB = new RecModel(handler(), cFuncB, cMenuId, 1);
    for (RecModel* pModel : {m_pMenu, m_pA, m_pB})
        QVERIFY(handler()->boRegisterLocalModel(pModel));
    m_pA->SetParentModel(m_pMenu);
    m_pB->SetParentModel(m_pMenu);
    m_pMenu->m_pCurrent = m_pA;
    m_pA->m_pCtrl->m_pEnterOnRelease = m_pB;
}

void TstMhApp::init()
{
    handler()->setFocus(m_pA, true);
    m_pA->m_pCtrl->m_events.clear();
    m_pB->m_pCtrl->m_events.clear();
}

void TstMhApp::releaseEntersChild()
{
    postEventToApplication(new QLuGuiOperationPressKnobEvent);
    postEventToApplication(new QLuGuiOperationReleaseKnobEvent(100));
    postEventToApplication(new QLuGuiTurnRightEvent(1));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_pA->m_pCtrl->m_events, QList<int>({1302, 1303}));
    QCOMPARE(focused(), m_pB);
    QCOMPARE(m_pB->m_pCtrl->m_events, QList<int>({1007}));
}

void TstMhApp::staleEventDropped()
{
    setLiveTime(cShortLiveTime);
    const auto restore = qScopeGuard([] { setLiveTime(cLiveTime); });
    auto* pOld = new QLuGuiTurnLeftEvent(1);
    const QString name = pOld->name();
    QTest::qSleep(cShortLiveTime + 10);
    const qint64 m = LogCapture::mark();
    postEventToApplication(pOld);
    postEventToApplication(new QLuGuiTurnRightEvent(1));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(
        LogCapture::countStartingWith(
            m, enLogItemModelHandler, enLogModeNormal,
            QStringLiteral("EVENT: OperationEvent ist zu alt und wird verworfen Type: 1006 (%1) LiveTime ").arg(name)),
        1);
    QCOMPARE(m_pA->m_pCtrl->m_events, QList<int>({1007}));
}

void TstMhApp::busyEventsInOrder()
{
    handler()->setBusy(true);
    const qint64 m = LogCapture::mark();
    postEventToApplication(new QLuGuiTurnLeftEvent(1));
    postEventToApplication(new QLuGuiOperationPressMenuEvent);
    postEventToApplication(new QLuGuiTurnRightEvent(1));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(handler()->iGetQueuedEventCount(), 3);
    QVERIFY(m_pA->m_pCtrl->m_events.isEmpty());
    handler()->setBusy(false);
    QCOMPARE(LogCapture::count(m, enLogItemEvent, enLogModeNormal, QStringLiteral("startIdle")), 1);
    // The idle timer works them off, one per tick, and stops when the queue is empty.
    QTRY_COMPARE(m_pA->m_pCtrl->m_events, QList<int>({1006, 1304, 1007}));
    QTRY_COMPARE(LogCapture::count(m, enLogItemEvent, enLogModeNormal, QStringLiteral("stopIdle")), 1);
    QCOMPARE(handler()->iGetQueuedEventCount(), 0);
}

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    {
        QSettings ini(dir.path() + QStringLiteral("/Tavero.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("LogHandler/i8LogMode"), 6);
        ini.setValue(QStringLiteral("LogHandler/u8LogChannels"), int(enLogChannelLocal));
        ini.setValue(QStringLiteral("LogHandler/iMaxLogQueueSize"), 5000);
        ini.setValue(QStringLiteral("Application/strPresistentPath"), dir.path());
        ini.setValue(QStringLiteral("Application/strProgressBarFile"), dir.path() + QStringLiteral("/progressbar"));
        ini.setValue(QStringLiteral("ModelHandler/u32EventLiveTime"), int(cLiveTime));
    }
    setIniPath(dir.path());
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    // The application object itself, with its model handler, without the standard configuration.
    auto* pApp = new QLuApplication(appArgc, appArgv);
    TstMhApp t;
    const int failures = QTest::qExec(&t, argc, argv);
    delete pApp;
    return failures;
}

#include "tst_mhapp.moc"
