/*
 * Builds the program's central objects, runs the event loop and takes everything down again in a
 * fixed order. The constructor reads the settings and creates the model and view handlers;
 * createObjects() then adds the control layer, management and download driver, and startGui()
 * creates the views and runs a configuration. Other parts reach the application through
 * QLuAppServices and through plain functions that go by a file-wide pointer, which is valid only
 * between constructor and destructor. Events and idle ticks are passed on to the model handler.
 * The static configuration is read once per process and has to be there before the handlers and
 * the control layer are made.
 */
#include "LuApplication.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QThread>

#include <cstdlib>
#include <iterator>
#include <new>

#include "LuSignalPipe.h"
#include "LuTestClock.h"
#include "ipc/download/LuPIDFileDownload.h"
#include "ipc/events/LuEvent.h"
#include "ipc/link/LuEMIBControllayer.h"
#include "ipc/link/LuEMIBEventAssistent.h"
#include "ipc/mng/LuManagement.h"
#include "ipc/mng/LuMngSystemScenario.h"
#include "mvc/LuFunctionFamilies.h"
#include "mvc/datetime/LuBoardClockSetter.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/handler/LuViewHandler.h"
#include "mvc/system/LuSystemModel.h"
#include "qtx/LuPainter.h"
#include "qtx/LuPixHandler.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuEventLoop.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"
#include "util/LuSystemValue.h"
#include "util/LuVersion.h"

namespace {
// Watches every program event from program start to program end.
QLuEventLogger s_EventLogger;

// Set first thing in the constructor and cleared in the destructor. The plain functions below test
// it, because they are registered as callbacks and carry no object of their own.
QLuApplication* s_pApplication = nullptr;

// Nesting depth of value(): a key chain that comes back here is cut off.
int s_iValueNesting = 0;

// The translation folder is the system model's to know.
QString strTranslationFolder()
{
    return sysKeyValue(enSysKeyTranslationPath, -1).toString();
}

// Registered with the system model, which thus needs no knowledge of the application class.
// Without an application the call does nothing.
void installLanguage(const QString& language)
{
    if (s_pApplication)
        s_pApplication->setLanguage(language);
}

// Registered with the model handler as its idle control: true starts the timer behind doIdle(),
// false stops it.
void switchIdle(bool boRun)
{
    if (!s_pApplication)
        return;
    if (boRun)
        s_pApplication->startIdle();
    else
        s_pApplication->stopIdle();
}
}

// Zeros and empty strings until readSettingsOnce() copies the defaults in and lays the file's
// values over them. Both initialisers go by position, so a field added to or moved within
// sStaticConfig_t has to be followed in both.
QLuApplication::sStaticConfig_t QLuApplication::s_sStaticConfig = {0, 0, false, false, false, 0, {}, {}, {}, {}};
const QLuApplication::sStaticConfig_t QLuApplication::s_sStaticConfigDefault = {
    0,
    0,
    false,
    true,
    false,
    0,
    QStringLiteral("de_DE"),
    QStringLiteral("/cfg"),
    QStringLiteral("/var/run/progressbar"),
    QStringLiteral("TaveroStaticConfigPersistentData.ini")};
// Stays set for the life of the process: a second application object reuses the configuration
// already read, and the restart counter is not raised again for it.
bool QLuApplication::s_boConfigRead = false;

QLuApplication::QLuApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , m_pModelHandler(nullptr)
    , m_pViewHandler(nullptr)
    , m_Translators(this)
    , m_pEMIBControllayer(nullptr)
    , m_pManagement(nullptr)
    , m_pLocalDownload(nullptr)
{
    // Before everything else, since the callbacks registered from here on find the application
    // through this pointer.
    s_pApplication = this;
    QLuAppServices::set(this);
    QLuSystemModel::setLanguageInstaller(installLanguage);
    new QLuSignalPipe(this);
    QThread::currentThread()->setProperty("ThreadName", QStringLiteral("GUI"));
    std::set_new_handler(NewHandler);

    // Before the log handler reads its group: what it reads must be the file made sound.
    const QList<sSettingsFileRecord_t> iniRecords = openCheckedIniSettings();
    if (QLuLogHandler::pInstance()) {
        LU_LOG(enLogItemAppl, enLogModeSysInfo,
               QStringLiteral("Application '%1' v %2 (compiled %3 - %4) started at %5")
                   .arg(applicationName(), QString::fromLatin1(pszGetVersion()), QStringLiteral(__DATE__),
                        QStringLiteral(__TIME__),
                        QLuTimerHandler::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))));
        LU_LOG(enLogItemAppl, enLogModeExtraVerbose,
               QStringLiteral("aktueller Pfad ini-File: '%1'").arg(strGetIniPath()));
        LU_LOG(enLogItemAppl, enLogModeExtraVerbose,
               QStringLiteral("aktueller Pfad Persistente Daten: '%1'").arg(strGetPersistentPath()));
        LU_LOG(enLogItemAppl, enLogModeExtraVerbose,
               QLuLogHandler::boLogToFile()
                   ? QStringLiteral("LogFileName: '%1'").arg(QLuLogHandler::strGetLogFileName())
                   : QStringLiteral("not logging to file"));
        LU_LOG(enLogItemAppl, enLogModeExtraVerbose,
               QStringLiteral("Modes of Items: '%1'").arg(QLuLogHandler::strGetModesOfItems()));
    }
    // The records were gathered before the log handler existed and can be written only now.
    logIniFileRecords(iniRecords);

    // Has to precede the handlers and the language call below: it sets the persistent folder and
    // file name and supplies strErrorLang.
    readSettingsOnce();
    QLuModelHandler::setIdleControl(switchIdle);
    // Before the model handler is made, so that it finds the families' registrations in place from
    // the start.
    registerFunctionFamilies();
    m_pModelHandler = new QLuModelHandler(this);
    m_pViewHandler = new QLuViewHandler(nullptr);

    QVariant serial;
    m_pModelHandler->value(enSysKeySerialNumber, serial, -1);
    LU_LOG(enLogItemAppl, enLogModeSpare, QStringLiteral("serial number: '%1'").arg(serial.toString()));

    // The system model installs the translator of this language before any view exists.
    m_pModelHandler->setVal(enSysKeySysLanguage, s_sStaticConfig.strErrorLang, 1);

    // Only connected here; the timer first runs when the model handler asks for it through
    // switchIdle().
    connect(&m_IdleTimer, &QTimer::timeout, this, &QLuApplication::doIdle);

    const QString& progressBar = s_sStaticConfig.strProgressBarFile;
    if (QFile::exists(progressBar)) {
        LU_LOG(enLogItemAppl, enLogModeVerbose, QStringLiteral("killing progressbar (deleting '%1')").arg(progressBar));
        QFile::remove(progressBar);
    }
}

QLuApplication::~QLuApplication()
{
    // Saves the settings before any object that might still be needed is gone.
    syncIniSettings();
    // The handler's destructor withdraws its own registrations.
    delete m_pModelHandler;
    // Cleared at once, because customEvent() and doIdle() take a null pointer to mean that there
    // is nobody to pass work to.
    m_pModelHandler = nullptr;
    // Withdrawn only after the handler is deleted, so that a request to stop idling made during
    // its destruction still reaches the timer.
    QLuModelHandler::setIdleControl(nullptr);
    delete m_pViewHandler;
    m_pViewHandler = nullptr;
    QLuSystemModel::setLanguageInstaller(nullptr);
    QLuAppServices::set(nullptr);
    // From here on the callbacks do nothing, and a further stopLuApp() would delete a null
    // pointer, which has no effect.
    s_pApplication = nullptr;
    // The event loop has ended: what the models left for the bus access unit on their way out
    // (the stop of a sound they started) is delivered here, or it would go with the layer.
    if (m_pEMIBControllayer)
        QLuControllayerOutbox::pOf(m_pEMIBControllayer)->handAll();
    // The download driver has no parent: it goes last, after the control layer that hands it
    // frames, while the framework can still stop its states' timers.
    delete m_pEMIBControllayer;
    m_pEMIBControllayer = nullptr;
    delete m_pLocalDownload;
    m_pLocalDownload = nullptr;
}

QLuApplication* QLuApplication::createLuApp(int& argc, char** argv)
{
    setOrganizationName(QStringLiteral("Velbo"));
    setOrganizationDomain(QStringLiteral("velbo.example"));
    setApplicationName(QStringLiteral("Tavero"));
    // Qt creates its event dispatcher while the application object is constructed, so a choice of
    // another has to come before that. The test clock is set early too, as the constructor already
    // logs the current time.
    LuEventLoop::selectDispatcher();
    QLuTestClock::standStillFromEnvironment();
    // Qt 6 reads and translates 8-bit strings as UTF-8 without being told.
    QLuApplication* pApp = new QLuApplication(argc, argv);
    pApp->installEventFilter(&s_EventLogger);
    addLibraryPath(strGetAppDirPath() + QDir::separator() + QStringLiteral("plugins"));
    pApp->createObjects();
    pApp->startGui();
    QLuTestClock::pCreateFromEnvironment(pApp);
    return pApp;
}

// QApplication keeps references to argc and argv for its whole life. The by-value argc is enough
// here because stopLuApp() destroys the application before this function returns.
int QLuApplication::runLuApp(int argc, char** argv)
{
    QLuApplication* pApp = createLuApp(argc, argv);
    // Only the program itself sets the machine's clocks, never an application in a test, nor
    // a program whose clock a test drives.
    if (!QLuTestClock::boRequested())
        QLuBoardClockSetter::installFromSettings();
    QLuViewHandler* pViews = pApp ? pApp->pGetViewHandler() : nullptr;
    if (QWidget* pRoot = pViews ? pViews->pGetWidget(enViewRoot) : nullptr)
        pRoot->show();
    const int result = exec();
    // Also reached when a test clock was requested and nothing was installed, so it has to cope
    // with that case.
    QLuBoardClockSetter::uninstall();
    stopLuApp();
    return result;
}

void QLuApplication::stopLuApp()
{
    LU_LOG(enLogItemThread, enLogModeVerbose, QStringLiteral("GUI stopped"));
    // The destructor clears the pointer.
    delete s_pApplication;
    QLuPixHandler::deleteInstance();
}

void QLuApplication::NewHandler()
{
    // Must not return: operator new would call the handler again and again as long as the
    // allocation fails. abort() ends the process without running destructors.
    LU_LOG(enLogItemAppl, enLogModeError, QStringLiteral("No more memory available; aborting programm"));
    abort();
}

const char* QLuApplication::pszGetVersion()
{
    return LuVersion::cProgramVersion;
}

void QLuApplication::createObjects()
{
    // Made first, because pGetEventAssistent() returns null until the control layer exists and the
    // init event below is meant for that assistant.
    m_pEMIBControllayer = new QLuEMIBControllayer(
        this, s_sStaticConfig.boUseI2c ? QLuEMIBControllayer::enCommDeviceI2c : QLuEMIBControllayer::enCommDeviceTcp);
    // The management library cannot see the application; it gets the identity it announces here.
    QLuMngSystemSzenario::sAppIdentity identity;
    // Plain function pointers, so the three members have to stay static. They are handed over
    // before the management object is made and started.
    identity.pszGetVersion = &QLuApplication::pszGetVersion;
    identity.u32GetRestartCounter = &QLuApplication::u32GetRestartCounter;
    identity.incRestartCounter = &QLuApplication::incRestartCounter;
    QLuMngSystemSzenario::setAppIdentity(identity);
    m_pManagement = new QLuManagement(this);
    m_pLocalDownload = new cEMILokalerDownload;
    postEventToEventAssistent(new QLuEvent(QLuEvent::EV_I2CEA_INIT));
    m_pManagement->Start();
}

void QLuApplication::startGui()
{
    m_pViewHandler->createViews();
    QVariant layout;
    m_pModelHandler->value(enSysKeyLayout, layout, -1);
    // Sets the very value just read once more, now that the views have been created.
    m_pModelHandler->setVal(enSysKeyLayout, layout, -1);

    // The same flag chose the persistent file in readSettings(), so a built-in configuration works
    // on its own file and the standard one on that of the downloaded configuration.
    if (s_sStaticConfig.boStaticConfig)
        defineStaticConfig(s_sStaticConfig.u8ConfigNo);
    else
        m_pModelHandler->defineStdConfig();
    // The configuration has to be defined before it is run, and the timeouts start last.
    m_pModelHandler->runConfiguration(true);
    m_pModelHandler->startTimeout();

    // One save per start, a first one too (the board's flash wears with each): the groups that
    // are read only later at start, the board clock's once the application exists and the
    // painter's at the first paint, are read before it, or each would make one more.
    QLuBoardClockSetter::readSettings();
    QLuPainter::readSettingsOnce();
    syncIniSettings();
    LU_LOGF(enLogItemThread, enLogModeVerbose, "GUI started (thread: 0x%08llx)",
            static_cast<unsigned long long>(quintptr(thread())));
}

void QLuApplication::defineStaticConfig(u8_t configNo)
{
    // The index is the number from the INI file. A new entry also needs its place in the
    // u8ConfigNo text that readSettings() writes.
    static void (QLuModelHandler::*const s_configs[])() = {
        &QLuModelHandler::staticConfig0, &QLuModelHandler::staticConfig1, &QLuModelHandler::staticConfig2,
        &QLuModelHandler::staticConfig3, &QLuModelHandler::staticConfig4, &QLuModelHandler::staticConfig5};
    // Numbers beyond the table fall back to 0: u8ConfigNo 7 runs staticConfig0, and the log line
    // shows both 0 and 7.
    const int number = size_t(configNo) < std::size(s_configs) ? configNo : 0;
    LU_LOG(enLogItemAppl, enLogModeNormal,
           QStringLiteral("built-in configuration %1 (u8ConfigNo %2)").arg(number).arg(configNo));
    (m_pModelHandler->*s_configs[number])();
}

void QLuApplication::customEvent(QEvent* e)
{
    // Custom events of other classes fail the cast and are dropped, as are all that arrive without
    // a model handler. Qt deletes a posted event after delivery, so the handler must not keep the
    // pointer.
    if (auto* pEvent = dynamic_cast<QLuEvent*>(e); pEvent && m_pModelHandler)
        m_pModelHandler->customLuEvent(pEvent);
    e->accept();
}

void QLuApplication::doIdle()
{
    if (m_pModelHandler)
        m_pModelHandler->doIdle();
}

void QLuApplication::stopIdle()
{
    LU_LOG(enLogItemEvent, enLogModeNormal, QStringLiteral("stopIdle"));
    m_IdleTimer.stop();
}

void QLuApplication::startIdle()
{
    // Repeats every millisecond until stopIdle(); an interval of 0 would fire on each pass of the
    // event loop. Starting a running timer merely restarts its interval.
    m_IdleTimer.start(1);
    LU_LOG(enLogItemEvent, enLogModeNormal, QStringLiteral("startIdle"));
}

// ------------------------------------------------------------------ settings

void QLuApplication::readSettingsOnce()
{
    if (s_boConfigRead)
        return;
    s_boConfigRead = true;
    // The defaults go in first, so readSettings() starts from usable values in each field.
    s_sStaticConfig = s_sStaticConfigDefault;
    readSettings();
}

void QLuApplication::readSettings()
{
    // Each beginGroup() needs its endGroup(): a group left open on this object would be put before
    // the keys of whoever uses it next.
    QSettings& s = *pGetIniSettings();
    sStaticConfig_t& c = s_sStaticConfig;
    s.beginGroup(QStringLiteral("Application"));
    readSetting(s, "RestartCounter", c.RestartCounter);
    // Raised and written back in one step: 41 in the file makes this start number 42, in memory as
    // well as in the settings. The sync at the end of startGui() saves it.
    writeSettingInteger(s, "RestartCounter", ++c.RestartCounter);
    readSetting(s, "u32CrtBreakAlloc", c.u32CrtBreakAlloc);
    readSetting(s, "boReportLeaks", c.boReportLeaks);
    writeSettingComment(s, "boUseI2c", "true = I2C, false = TCP");
    readSetting(s, "boUseI2c", c.boUseI2c);
    writeSettingComment(s, "boStaticConfig", "false: keine statische Konfiguration beim Programm-Start");
    readSetting(s, "boStaticConfig", c.boStaticConfig);
    writeSettingComment(s, "u8ConfigNo",
                        "Nummer der statischen Konfiguration: 0 = Testkonfiguration, 1 = Demo komplett, "
                        "2 = Text/Wert-Anzeigen, 3 = gekoppelte Wertschalter, 4 = Positionsfehler (Standard-"
                        "Konfiguration), 5 = Raumtemperaturregler; andere wie 0");
    readSetting(s, "u8ConfigNo", c.u8ConfigNo);
    writeSettingComment(s, "strErrorLang",
                        "Sprache die im Fehlerfall zu verwenden ist (wenn Translator-File nicht gefunden)");
    readSetting(s, "strErrorLang", c.strErrorLang);
    writeSettingComment(s, "strPresistentPath", "Pfad fuer Datei mit persistenten Daten");
    readSetting(s, "strPresistentPath", c.strPresistentPath);
    writeSettingComment(s, "strProgressBarFile", "Pfad zu Progress-Bar-Datei (QWS)");
    readSetting(s, "strProgressBarFile", c.strProgressBarFile);
    writeSettingComment(s, "strStaticConfigPersistentFile",
                        "Datei im Pfad strPresistentPath fuer die persistenten Daten einer statischen "
                        "Konfiguration; die Datei der geladenen Konfiguration bleibt dabei unberuehrt");
    readSetting(s, "strStaticConfigPersistentFile", c.strStaticConfigPersistentFile);
    s.endGroup();
    setPersistentFolder(c.strPresistentPath);
    // A built-in configuration must leave the downloaded configuration's blocks alone.
    if (!c.boStaticConfig) {
        boSetPersistentFileName(QString());
    } else if (c.strStaticConfigPersistentFile.isEmpty() || !boSetPersistentFileName(c.strStaticConfigPersistentFile)) {
        // An empty name is caught before the call, since an empty one is what the branch above
        // passes to leave the built-in configurations' file. A name that is refused ends here as
        // well, and the default takes its place.
        LU_LOG(enLogItemAppl, enLogModeError,
               QStringLiteral("INI-Error: strStaticConfigPersistentFile '%1' is no file name of its own; "
                              "[Application]; '%2' used")
                   .arg(c.strStaticConfigPersistentFile, s_sStaticConfigDefault.strStaticConfigPersistentFile));
        boSetPersistentFileName(s_sStaticConfigDefault.strStaticConfigPersistentFile);
    }
}

void QLuApplication::incRestartCounter()
{
    QSettings& s = *pGetIniSettings();
    s.beginGroup(QStringLiteral("Application"));
    // Memory and settings are changed together so that u32GetRestartCounter() agrees with what
    // will be saved. No sync follows here.
    ++s_sStaticConfig.RestartCounter;
    writeSettingInteger(s, "RestartCounter", s_sStaticConfig.RestartCounter);
    s.endGroup();
}

u32_t QLuApplication::u32GetRestartCounter()
{
    return s_sStaticConfig.RestartCounter;
}

// ------------------------------------------------------------------ language and keys

void QLuApplication::setLanguage(const QString& language)
{
    // strErrorLang is the language to fall back on when a translation file is not found. The
    // folder is asked for anew on each call.
    m_Translators.setLanguage(language, s_sStaticConfig.strErrorLang, strTranslationFolder());
}

QVariant& QLuApplication::value(int key, QVariant& val, Selector_t sel) const
{
    // Four nested calls are let through. The fifth finds the count at 4, raises it to 5, logs the
    // error and returns val as the caller passed it, not cleared.
    if (++s_iValueNesting >= 5) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: excessive recursive calling of value function"));
        // Each way out has to take back its own increment, or later calls would be cut off without
        // any nesting. The count is a plain static with no lock, so it does not allow for calls
        // from several threads.
        --s_iValueNesting;
        return val;
    }
    val.clear();
    // Only system keys, from 30000 up, are answered here. For a smaller one such as 29999 val
    // stays invalid and the error below is logged.
    if (key >= 30000)
        sysKeyValue(key, val, sel);
    if (!val.isValid())
        LU_LOG(enLogItemDevError, enLogModeError,
               QStringLiteral("DEV_ERROR: wrong key %1 (%2, SubSelector %3)")
                   .arg(key)
                   .arg(QStringLiteral("QLuApplication"), sel == -1 ? QStringLiteral("none") : QString::number(sel)));
    --s_iValueNesting;
    return val;
}

// ------------------------------------------------------------------ services

QObject* QLuApplication::pGetControllayer()
{
    // Null until createObjects() has run and again once the destructor has deleted the layer, so
    // callers have to check.
    return m_pEMIBControllayer;
}

QObject* QLuApplication::pGetManagement()
{
    return m_pManagement;
}

QObject* QLuApplication::pGetLocalDownload()
{
    return m_pLocalDownload;
}

QObject* QLuApplication::pGetEventAssistent()
{
    // The assistant belongs to the control layer and must not be used after that has been deleted.
    return m_pEMIBControllayer ? m_pEMIBControllayer->getEventAssistent() : nullptr;
}

bool QLuApplication::boCanSendDebugText()
{
    return m_pEMIBControllayer && m_pEMIBControllayer->boTestFlag();
}

void QLuApplication::sendDebugText(const QByteArray& utf8Line)
{
    // Without a control layer the line is dropped silently; boCanSendDebugText() tells a caller
    // beforehand.
    if (m_pEMIBControllayer)
        m_pEMIBControllayer->sendDebugText(utf8Line);
}

bool QLuApplication::boShowLogMessage(int msgType, const QString& line)
{
    // No message definitions exist yet to show a log line with.
    Q_UNUSED(msgType);
    Q_UNUSED(line);
    return false;
}
