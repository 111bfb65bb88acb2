#include <QCoreApplication>

#include "support/LogCapture.h"

int runDptReceiveTests(int argc, char** argv);
int runDptValueTests(int argc, char** argv);
int runDptWriteTests(int argc, char** argv);
int runDptKindsTests(int argc, char** argv);

// Every data point test class runs; the exit code collects the failures.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    LogCapture::install();
    int failures = 0;
    failures += runDptReceiveTests(argc, argv);
    failures += runDptValueTests(argc, argv);
    failures += runDptWriteTests(argc, argv);
    failures += runDptKindsTests(argc, argv);
    return failures;
}
