#include <QCoreApplication>

#include "support/LogCapture.h"

int runCommandLineTests(int argc, char** argv);
int runAppSettingsTests(int argc, char** argv);
int runTranslatorTests(int argc, char** argv);

// One executable for the application core: every test class runs, the exit code collects the failures.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tavero"));
    LogCapture::install();
    int failures = 0;
    failures += runCommandLineTests(argc, argv);
    failures += runAppSettingsTests(argc, argv);
    failures += runTranslatorTests(argc, argv);
    return failures;
}
