#ifndef OMBRELCLOCK_H
#define OMBRELCLOCK_H

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QTest>

// The supervisor's test clock, as a test moves it: the file that OMBREL_TEST_CLOCK_FILE
// names. Without moves the supervisor's time stands still.
class OmbrelClock
{
public:
    explicit OmbrelClock(const QString& strPath)
        : m_strPath(strPath)
    { }

    QString path() const { return m_strPath; }
    qint64 now() const { return m_i64Ms; }

    // Moves the clock to i64Ms after the supervisor's start; true once the supervisor's
    // output (collected into output meanwhile) says so: everything that fell due on the
    // way is done by then.
    bool boMoveTo(qint64 i64Ms, const QByteArray& output)
    {
        // Written whole: a number read half-written would move the clock elsewhere.
        QSaveFile clock(m_strPath);
        if (!clock.open(QIODevice::WriteOnly))
            return false;
        clock.write(QByteArray::number(i64Ms));
        if (!clock.commit())
            return false;
        const QByteArray baDone =
            QStringLiteral("test clock: moved by %1 ms to +%2 ms").arg(i64Ms - m_i64Ms).arg(i64Ms).toLatin1();
        m_i64Ms = i64Ms;
        return QTest::qWaitFor([&] { return output.contains(baDone); }, 20000);
    }
    bool boMoveBy(qint64 i64Ms, const QByteArray& output) { return boMoveTo(m_i64Ms + i64Ms, output); }

private:
    QString m_strPath;
    qint64 m_i64Ms = 0;
};

#endif
