#include "LuTestClock.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>

#include "qtx/LuTimerDateTime.h"
#include "util/LuClock.h"
#include "util/LuLog.h"

namespace {
const int cPollMs = 20;
}

bool QLuTestClock::boRequested()
{
    return !qEnvironmentVariableIsEmpty("TAVERO_TEST_CLOCK_FILE");
}

bool QLuTestClock::boStillRequested()
{
    return boRequested() && !qEnvironmentVariableIsEmpty("TAVERO_TEST_CLOCK_STILL");
}

void QLuTestClock::standStillFromEnvironment()
{
    if (!boStillRequested())
        return;
    LuClock::standStill();
    const QDateTime start =
        QDateTime::fromString(qEnvironmentVariable("TAVERO_TEST_CLOCK_STILL"), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (start.isValid())
        LuClock::setCurrentDateTime(start);
}

QLuTestClock* QLuTestClock::pCreateFromEnvironment(QObject* parent)
{
    return boRequested() ? new QLuTestClock(qEnvironmentVariable("TAVERO_TEST_CLOCK_FILE"), parent) : nullptr;
}

QLuTestClock::QLuTestClock(const QString& path, QObject* parent)
    : QObject(parent)
    , m_strPath(path)
{
    // A screen grabbed on the still clock shows the time it stands at.
    const QString still = LuClock::boStandsStill() ? QStringLiteral(", standing still from ")
            + LuClock::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                                                   : QString();
    LU_LOG(enLogItemTime, enLogModeWarning, QStringLiteral("test clock: moved by the file %1%2").arg(path, still));
    connect(&m_poll, &QTimer::timeout, this, &QLuTestClock::poll);
    m_poll.start(cPollMs);
}

void QLuTestClock::poll()
{
    QFile file(m_strPath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    bool boOk = false;
    const qint64 i64Wanted = file.readAll().trimmed().toLongLong(&boOk);
    if (!boOk || i64Wanted <= m_i64Moved)
        return;
    const qint64 i64Step = i64Wanted - m_i64Moved;
    m_i64Moved = i64Wanted;
    QLuTimerHandler::pGetTimerHandler()->advanceClock(i64Step);
    // The answer goes to a file, not to the log: a test that keeps the clock going while it
    // waits moves it as often as the machine is slow, and the log must read the same however
    // often that was.
    QSaveFile answer(m_strPath + QStringLiteral(".moved"));
    if (!answer.open(QIODevice::WriteOnly) || answer.write(QByteArray::number(i64Wanted)) < 0 || !answer.commit())
        LU_LOG(enLogItemTime, enLogModeError,
               QStringLiteral("ERROR: test clock: moved to +%1 ms, but '%2' could not be written: %3")
                   .arg(i64Wanted)
                   .arg(answer.fileName(), answer.errorString()));
}
