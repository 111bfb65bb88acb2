#include <QCoreApplication>

#include "support/LogCapture.h"

int runEventTests(int argc, char** argv);
int runWriteResponseTests(int argc, char** argv);

// One executable for the area: every test class runs, the exit code collects the failures.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    LogCapture::install();
    int failures = 0;
    failures += runEventTests(argc, argv);
    failures += runWriteResponseTests(argc, argv);
    return failures;
}
