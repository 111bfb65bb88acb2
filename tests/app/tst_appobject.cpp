/*
 * Brings up the application object once in main, in a temporary directory with a prepared ini
 * file, and checks what start-up left behind and how the running object answers. The ini file, the
 * progress bar file and the ini path must be in place before the application is created, because
 * start-up reads them. All test slots share that one instance, so records of start-up are counted
 * over the whole log, while slots that cause records themselves count from a mark taken first.
 * After the slots, main stops the application and checks that its global registrations are gone.
 */
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "LuApplication.h"
#include "app/InProcessApp.h"
#include "ipc/link/LuEMIBControllayer.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/system/LuSystemModel.h"
#include "support/LogCapture.h"
#include "util/LuSystemValue.h"

namespace {
// Points at the directory object on main's stack: set before the first use of progressBarFile()
// and valid until main returns.
QTemporaryDir* s_pDir = nullptr;

QString progressBarFile()
{
    return s_pDir->path() + QStringLiteral("/progressbar");
}
}

// The application object brought up as the program does it, with a built-in test
// configuration asked for and a boot progress bar running.
class TestAppObject : public QObject
{
    Q_OBJECT
private slots:
    void startUpRecords();
    void progressBarEnded();
    void staticConfigLoaded();
    void idleStartAndStopAreLogged();
    void valueAnswersSystemKeys();
    void valueRefusesOtherKeys();
    void customEventAccepts();
    void servicesPointAtApplication();
};

void TestAppObject::startUpRecords()
{
    QCOMPARE(QThread::currentThread()->property("ThreadName").toString(), QStringLiteral("GUI"));
    QCOMPARE(LogCapture::countStartingWith(-1, enLogItemAppl, enLogModeSysInfo,
                                           QStringLiteral("Application 'Tavero' v 0.1.6 (11) (compiled ")),
             1);
    QCOMPARE(LogCapture::count(-1, enLogItemAppl, enLogModeExtraVerbose,
                               QStringLiteral("aktueller Pfad ini-File: '%1/Tavero.ini'").arg(s_pDir->path())),
             1);
    QCOMPARE(LogCapture::count(-1, enLogItemAppl, enLogModeExtraVerbose, QStringLiteral("not logging to file")), 1);
    QCOMPARE(LogCapture::countStartingWith(-1, enLogItemAppl, enLogModeSpare, QStringLiteral("serial number: '")), 1);
    QCOMPARE(
        LogCapture::countStartingWith(-1, enLogItemThread, enLogModeVerbose, QStringLiteral("GUI started (thread: 0x")),
        1);
    // The group was read before the handler came: the persistent file follows the setting, and
    // a built-in configuration has a file of its own.
    QCOMPARE(strGetPersistentPath(), s_pDir->path() + QStringLiteral("/TaveroStaticConfigPersistentData.ini"));
    // Synced at the end of start-up.
    QSettings ini(s_pDir->path() + QStringLiteral("/Tavero.ini"), QSettings::IniFormat);
    // The ini file written in main holds no counter, so this first start must bring it to exactly
    // 1.
    QCOMPARE(ini.value(QStringLiteral("Application/RestartCounter")).toInt(), 1);
    QVERIFY(ini.contains(QStringLiteral("Application/u8ConfigNo-comment")));
}

void TestAppObject::progressBarEnded()
{
    // main created this file before the application started, so its absence means that start-up
    // deleted it.
    QVERIFY(!QFile::exists(progressBarFile()));
    QCOMPARE(LogCapture::count(-1, enLogItemAppl, enLogModeVerbose,
                               QStringLiteral("killing progressbar (deleting '%1')").arg(progressBarFile())),
             1);
}

void TestAppObject::staticConfigLoaded()
{
    QCOMPARE(LogCapture::count(-1, enLogItemAppl, enLogModeNormal,
                               QStringLiteral("built-in configuration 3 (u8ConfigNo 3)")),
             1);
    QVERIFY(pGetModelHandler()->guiIdMap().contains(21));
    QVERIFY(pGetModelHandler()->boIsConfigRunning());
}

void TestAppObject::idleStartAndStopAreLogged()
{
    QLuApplication* pApp = qobject_cast<QLuApplication*>(qApp);
    // Taken right before the calls, so that idle records from start-up cannot add to the counts of
    // 1.
    const qint64 mark = LogCapture::mark();
    pApp->startIdle();
    pApp->stopIdle();
    QCOMPARE(LogCapture::count(mark, enLogItemEvent, enLogModeNormal, QStringLiteral("startIdle")), 1);
    QCOMPARE(LogCapture::count(mark, enLogItemEvent, enLogModeNormal, QStringLiteral("stopIdle")), 1);
}

void TestAppObject::valueAnswersSystemKeys()
{
    QLuApplication* pApp = qobject_cast<QLuApplication*>(qApp);
    // Starts with a value that is not the answer, so the comparison passes only if value()
    // overwrites it.
    QVariant v(42);
    pApp->value(enSysKeyTranslationPath, v, -1);
    QCOMPARE(v.toString(), QCoreApplication::applicationDirPath() + QStringLiteral("/translation"));
}

void TestAppObject::valueRefusesOtherKeys()
{
    QLuApplication* pApp = qobject_cast<QLuApplication*>(qApp);
    const qint64 mark = LogCapture::mark();
    // A valid value to begin with: the check for an invalid one below proves that a refused key
    // clears it.
    QVariant v(42);
    pApp->value(100, v, -1);
    QVERIFY(!v.isValid());
    // The same key with a sub-selector: -1 is logged as "none", 7 as the number, so each text is
    // found once after the mark.
    pApp->value(100, v, 7);
    QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError,
                               QStringLiteral("DEV_ERROR: wrong key 100 (QLuApplication, SubSelector none)")),
             1);
    QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError,
                               QStringLiteral("DEV_ERROR: wrong key 100 (QLuApplication, SubSelector 7)")),
             1);
}

void TestAppObject::customEventAccepts()
{
    QEvent e(QEvent::Type(1700));
    // A new QEvent is already accepted; ignoring it first means that only the application's
    // handler can have set the flag again.
    e.ignore();
    QVERIFY(QCoreApplication::sendEvent(qApp, &e));
    QVERIFY(e.isAccepted());
}

void TestAppObject::servicesPointAtApplication()
{
    QLuAppServices* pServices = QLuAppServices::pGet();
    QVERIFY(pServices);
    QCOMPARE(pServices->pGetApplication(), qApp);
    QVERIFY(pServices->pGetControllayer());
    QCOMPARE(pServices->pGetControllayer(),
             static_cast<QObject*>(qobject_cast<QLuApplication*>(qApp)->getEMIBControllayer()));
    QCOMPARE(pServices->boShowLogMessage(13, QStringLiteral("x")), false);
    QCOMPARE(sysKeyValue(enSysKeyTranslationPath, -1).toString(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/translation"));
}

int main(int argc, char** argv)
{
    // Declared before everything that uses it, so the directory is removed only after the
    // application has been stopped.
    QTemporaryDir dir;
    s_pDir = &dir;
    {
        // The inner block ends the life of this QSettings, which writes its values to disk before
        // the application opens the same file.
        QSettings ini(dir.path() + QStringLiteral("/Tavero.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("LogHandler/i8LogMode"), 6);
        ini.setValue(QStringLiteral("LogHandler/u8LogChannels"), int(enLogChannelLocal));
        ini.setValue(QStringLiteral("LogHandler/iMaxLogQueueSize"), 5000);
        ini.setValue(QStringLiteral("Application/strPresistentPath"), dir.path());
        ini.setValue(QStringLiteral("Application/strProgressBarFile"), progressBarFile());
        ini.setValue(QStringLiteral("Application/boStaticConfig"), true);
        ini.setValue(QStringLiteral("Application/u8ConfigNo"), 3);
        ini.setValue(QStringLiteral("LuTCP_ClientOmbrelConnection/u16TcpPort"), u16InProcessSupervisorPort());
    }
    QFile bar(progressBarFile());
    if (!bar.open(QIODevice::WriteOnly))
        return 1;
    bar.close();
    setIniPath(dir.path());

    // The application gets the program name alone; the test options go to qExec. Qt keeps a
    // reference to the count, so both variables must outlive the application.
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    QLuApplication::createLuApp(appArgc, appArgv);
    TestAppObject t;
    // The number of failed tests becomes the exit code, and the check after the stop can still
    // raise it; 0 means that everything passed.
    int failures = QTest::qExec(&t, argc, argv);
    QLuApplication::stopLuApp();
    // The process-wide registrations end with the application object.
    if (pGetModelHandler() || QLuAppServices::pGet()) {
        qWarning("FAIL: registrations outlive the application object");
        ++failures;
    }
    return failures;
}

#include "tst_appobject.moc"
