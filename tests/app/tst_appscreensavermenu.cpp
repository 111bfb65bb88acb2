#include <QSettings>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"

// The real program started by the bus access unit peer: the knob walks from the system menu
// into the device settings and the screen-saver menu, and its choices land in the
// persistent-data file.
class TestAppScreensaverMenu : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void knobSetsModeAndDelay();

private:
    void turn(int steps);
    void press(quint8 index);
    QVariant persistent(const char* key) const;
    bool boWaitForPersistent(const char* key, const QVariant& value);
};

void TestAppScreensaverMenu::init()
{
    QVERIFY(boInitRun());
    m_run->setSetting(QStringLiteral("SystemModel/strSdCardPath"), m_run->path("sd"));
    m_run->setSetting(QStringLiteral("SystemModel/ScreenSaver/strSinglePicPath"), m_run->path("singlepic"));
    QVERIFY(boStartWithPeer());
}

void TestAppScreensaverMenu::cleanup()
{
    cleanupRun(12000);
}

// Each operation waits until the program has made its event: a release becomes one only once
// the click has been told from a long press, and a turn sent next would overtake it.
void TestAppScreensaverMenu::turn(int steps)
{
    const QString stop = QStringLiteral("Event Name: QLuGuiTurnStopEvent");
    const int before = int(m_run->log().count(stop));
    m_peer->sendFrame(BauTestPeer::turnFrame(steps));
    m_peer->sendFrame(BauTestPeer::turnFrame(0));
    QVERIFY(boWaitForLog(stop, before + 1));
}

void TestAppScreensaverMenu::press(quint8 index)
{
    const QString release = index == BauTestPeer::enKnobIndexMenu
        ? QStringLiteral("Event Name: QLuGuiOperationReleaseMenuEvent")
        : QStringLiteral("Event Name: QLuGuiOperationReleaseKnobEvent");
    const int before = int(m_run->log().count(release));
    m_peer->sendFrame(BauTestPeer::knobFrame(index, 1));
    m_peer->sendFrame(BauTestPeer::knobFrame(index, 0));
    QVERIFY(boWaitForLog(release, before + 1));
}

QVariant TestAppScreensaverMenu::persistent(const char* key) const
{
    const QSettings file(m_run->path("TaveroPersistentData.ini"), QSettings::IniFormat);
    return file.value(QStringLiteral("SystemSettings/") + QLatin1String(key));
}

bool TestAppScreensaverMenu::boWaitForPersistent(const char* key, const QVariant& value)
{
    if (boWaitFor([&] { return persistent(key) == value; }, 20000))
        return true;
    qWarning("%s is %s, expected %s", key, qPrintable(persistent(key).toString()), qPrintable(value.toString()));
    return false;
}

void TestAppScreensaverMenu::knobSetsModeAndDelay()
{
    m_peer->setAutoConfirm(true);
    m_peer->playStartup({{7, BauTestPeer::systemRecord()}});
    QVERIFY(boWaitForLog(QStringLiteral("customLuEvent SERVICE_RUN")));
    QVERIFY(boWaitForLog(QStringLiteral("removeMessage 'enMsgTypeLoadingConfig'")));
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuGenericListModel")));
    const int delay = persistent("i32ScreenSaverDelay").toInt();
    QVERIFY2(delay >= 5000 && delay <= 5999000 - 60000, qPrintable(QString::number(delay)));

    // System, the device settings, their first entry and its main list.
    press(BauTestPeer::enKnobIndexPush);
    press(BauTestPeer::enKnobIndexPush);
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuScreensaverModel 'Bildschirmschoner'")));
    press(BauTestPeer::enKnobIndexPush);
    // The kind of screen saver: the fifth, the digital clock.
    press(BauTestPeer::enKnobIndexPush);
    turn(4);
    press(BauTestPeer::enKnobIndexPush);
    QVERIFY(boWaitForPersistent("enScreenSaverMode", 4));
    // Back in the main list, the screen-saver delay one minute longer.
    press(BauTestPeer::enKnobIndexMenu);
    turn(1);
    press(BauTestPeer::enKnobIndexPush);
    press(BauTestPeer::enKnobIndexPush);
    turn(1);
    press(BauTestPeer::enKnobIndexPush);
    QVERIFY(boWaitForPersistent("i32ScreenSaverDelay", delay + 60000));
    QCOMPARE(persistent("enScreenSaverMode").toInt(), 4);
    QVERIFY(!m_run->log().contains(QStringLiteral("DEV_ERROR: nobody interested")));
    QVERIFY(m_run->process()->state() == QProcess::Running);
}

QTEST_GUILESS_MAIN(TestAppScreensaverMenu)
#include "tst_appscreensavermenu.moc"
