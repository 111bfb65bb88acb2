#include <QApplication>

#include "LuLog.h"

int main(int argc, char* argv[])
{
    // Records made before the handler exists take the last-resort road to stderr.
    QLuLogHandler::setLogHandler(nullptr);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tavero"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavero"));
    QLuLogHandler::pInstance();
    LU_LOG(enLogItemAppl, enLogModeSysInfo, QStringLiteral("Tavero started"));
    return app.exec();
}
