#ifndef TST_TOOLS_H
#define TST_TOOLS_H

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// A tool run to its end, with what it wrote.
struct ToolRun
{
    bool finished = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = 0;
    QByteArray out;
    QByteArray err;
};

// The system environment with the preload library in place of the drivers: calls on
// the file device (a plain file or FIFO) are answered and written to the file record.
QProcessEnvironment preloadEnvironment(const QString& device, const QString& record);

ToolRun runTool(const QString& program, const QProcessEnvironment& env, int timeoutMs = 60000);

// The lines of a text file; empty when it is missing.
QStringList fileLines(const QString& path);

// Opens the FIFO for writing once a reader has it open; -1 when none came in time or
// the reader's process has ended.
int openFifoWriter(const QString& path, const QProcess& reader, int timeoutMs = 20000);

int runLcdInitTests(int argc, char** argv);
int runI2cTestTests(int argc, char** argv);

#endif
