#ifndef LUAPPLICATION_H
#define LUAPPLICATION_H

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QVariant>

#include "LuTranslators.h"
#include "core/LuMvcTypes.h"
#include "util/LuAppServices.h"
#include "util/LuBasicTypes.h"

class QLuModelHandler;
class QLuViewHandler;
class QLuEMIBControllayer;
class QLuManagement;
class cEMILokalerDownload;

// The application object of the display program: owner of the model handler, holder of
// the bus link objects, receiver of every posted program event and the one who drives
// start-up and shut-down. Qt 6 has no window server of its own: the application is a
// plain QApplication on whichever platform plugin runs it.
class QLuApplication : public QApplication, public QLuAppServices
{
    Q_OBJECT
public:
    // The [Application] group, fields named like the keys.
    struct sStaticConfig_t
    {
        u32_t RestartCounter;
        u32_t u32CrtBreakAlloc;
        bool boReportLeaks;
        bool boUseI2c;
        bool boStaticConfig;
        u8_t u8ConfigNo;
        QString strErrorLang;
        QString strPresistentPath;
        QString strProgressBarFile;
        QString strStaticConfigPersistentFile;
    };

    QLuApplication(int& argc, char** argv);
    ~QLuApplication() override;

    // The whole life of the GUI between main and the end of the program.
    static QLuApplication* createLuApp(int& argc, char** argv);
    static int runLuApp(int argc, char** argv);
    static void stopLuApp();

    static void NewHandler();
    static const char* pszGetVersion();

    static void readSettingsOnce();
    static void readSettings();
    static void incRestartCounter();
    static u32_t u32GetRestartCounter();
    static const sStaticConfig_t& config() { return s_sStaticConfig; }

    void createObjects();
    void startGui();
    void stopIdle();
    void startIdle();

    QLuModelHandler* pGetModelHandler() const { return m_pModelHandler; }
    QLuViewHandler* pGetViewHandler() const { return m_pViewHandler; }
    QLuEMIBControllayer* getEMIBControllayer() const { return m_pEMIBControllayer; }
    QLuManagement* getManagement() const { return m_pManagement; }
    cEMILokalerDownload* getLocalDownload() const { return m_pLocalDownload; }

    // The system model calls it (through its language installer) when its language keys are set.
    void setLanguage(const QString& language);
    QVariant& value(int key, QVariant& val, Selector_t sel) const;

    // What the runtime services need of the application.
    QObject* pGetApplication() override { return this; }
    QObject* pGetControllayer() override;
    QObject* pGetManagement() override;
    QObject* pGetLocalDownload() override;
    QObject* pGetEventAssistent() override;
    bool boCanSendDebugText() override;
    void sendDebugText(const QByteArray& utf8Line) override;
    bool boShowLogMessage(int msgType, const QString& line) override;

public slots:
    void doIdle();

protected:
    void customEvent(QEvent* e) override;

private:
    // The built-in test configuration of the number; 0 for a number that names none.
    void defineStaticConfig(u8_t configNo);

    QLuModelHandler* m_pModelHandler;
    QLuViewHandler* m_pViewHandler;
    QTimer m_IdleTimer;
    QLuTranslators m_Translators;
    QLuEMIBControllayer* m_pEMIBControllayer;
    QLuManagement* m_pManagement;
    cEMILokalerDownload* m_pLocalDownload;

    static sStaticConfig_t s_sStaticConfig;
    static const sStaticConfig_t s_sStaticConfigDefault;
    static bool s_boConfigRead;
};

#endif
