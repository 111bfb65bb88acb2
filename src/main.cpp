#include <QApplication>
#include <QSettings>
#include <QStringList>

#include "LuLog.h"
#include "LuSettings.h"

int main(int argc, char* argv[])
{
    // Records made before the handler exists take the last-resort road to stderr.
    QLuLogHandler::setLogHandler(nullptr);
    QString strSettingsDir = QStringLiteral("/tmp");
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("-P"))) {
            // The first "-P" of the command line is the one that counts.
            if (!arg.mid(2).isEmpty())
                strSettingsDir = arg.mid(2);
            break;
        }
    }
    setIniPath(strSettingsDir);

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tavero"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavero"));
    QLuLogHandler::pInstance();
    pGetIniSettings()->sync();
    LU_LOG(enLogItemAppl, enLogModeSysInfo,
           QStringLiteral("Tavero started; settings %1").arg(strGetIniPath()));
    const int rc = app.exec();
    LU_LOG(enLogItemAppl, enLogModeSysInfo, QStringLiteral("GUI stopped"));
    return rc;
}
