/*
 * Checks the command line, then wires the signal pipe to the state machine and runs the event
 * loop, whose exit code becomes the program's. The first argument is the display program's path,
 * the second the log level.
 */
#include "csignalpipe.h"
#include "cstatemachine.h"
#include "ctimer.h"
#include "ombrelbase.h"

#include <QCoreApplication>
#include <QFileInfo>

// The records of main carry the signature the log readers know, whichever compiler built it.
static const char* const s_pszMain = "int main(int, char**)";

int main(int argc, char* argv[])
{
    // Level 1 is above threshold 0, so this record appears whatever log level is given.
    OMBREL_LOG_AS(1, 0, s_pszMain,
                  QStringLiteral("ombrel version 0.0.0.2 vom %1 %2 wurde gestartet!")
                      .arg(QLatin1String(__DATE__), QLatin1String(__TIME__)));

    QString strProgramPath;
    if (argc >= 2)
        strProgramPath = QString::fromLocal8Bit(argv[1]);
    quint8 u8LogLevel = 0;
    if (argc >= 3) {
        u8LogLevel = quint8(QByteArray(argv[2]).toInt());
        // Level 6 already writes the entry records, whose threshold is 5. Text that is no number
        // gives 0.
        if (u8LogLevel > 6)
            u8LogLevel = 6;
    }

    if (strProgramPath.isEmpty() || !QFileInfo::exists(strProgramPath)) {
        OMBREL_LOG_AS(1, 0, s_pszMain, QStringLiteral("Datei nicht vorhanden"));
        OMBREL_LOG_AS(1, 0, s_pszMain, QStringLiteral("ENDE"));
        return OMBREL_EXIT_GIVEN_UP;
    }

    if (!CSignalPipe::boInstall())
        qWarning("no signal pipe: SIGTERM and SIGINT end the supervisor at once");
    QCoreApplication app(argc, argv);
    // Must precede the state machine, whose timers register with the clock on construction.
    CTestClock::pCreateFromEnvironment(&app);
    CStateMachine stateMachine(strProgramPath, u8LogLevel, sOmbrelSettings_t::fromEnvironment());
    CSignalPipe signalPipe(nullptr);
    QObject::connect(&signalPipe, &CSignalPipe::sigTerminate, &stateMachine, &CStateMachine::slotTerminate);
    return app.exec();
}
