#include "cstatemachine.h"
#include "supervisor/MessageCapture.h"
#include "support/ReservedPort.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The state machine driven by its own events, posted by the test and delivered
// without an event loop, so that what is queued together is handled together,
// every time.
class TestOmbrelStateMachine : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void secondErrorOfOneStopIsDropped();

private:
    QString path(const char* pName) const { return m_dir.filePath(QLatin1String(pName)); }

    QTemporaryDir m_dir;
    // The state machine's port, which the stand-in finds in OMBREL_PORT.
    ReservedPort m_port;
};

namespace {
// Records of level 2 and up: the restart record is one.
const quint8 s_u8LogLevel = 3;

// Delivers what is queued, also what is posted while delivering.
void deliver(QObject* pReceiver)
{
    for (int round = 0; round < 8; ++round)
        QCoreApplication::sendPostedEvents(pReceiver);
}

void post(QObject* pReceiver, CStateMachine::MessageType_t type)
{
    QCoreApplication::postEvent(pReceiver, new QEvent(QEvent::Type(type)));
}
} // namespace

void TestOmbrelStateMachine::init()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_port.u16Port() != 0);
    // The stand-in never reports ready: every report here is the test's.
    QFile plan(path("plan"));
    QVERIFY(plan.open(QIODevice::WriteOnly | QIODevice::Text));
    plan.write("silent\nsilent\nsilent\n");
    QFile watchdog(path("wd"));
    QVERIFY(watchdog.open(QIODevice::WriteOnly));
    qputenv("OMBREL_STANDIN_DIR", QFile::encodeName(m_dir.path()));
    qputenv("OMBREL_PORT", QByteArray::number(m_port.u16Port()));
}

// One crash raises a process error and a socket error at once. The first stops
// the run and starts the next; the second must not reach the new start, where
// an error means giving up.
void TestOmbrelStateMachine::secondErrorOfOneStopIsDropped()
{
    MessageCapture capture;
    sOmbrelSettings_t settings;
    settings.strWatchDogDevice = path("wd");
    settings.i32StopWaitMs = 5000;
    settings.u16Port = m_port.u16Port();
    {
        CStateMachine machine(QStringLiteral(OMBREL_STANDIN_PATH), s_u8LogLevel, settings);
        deliver(&machine);
        post(&machine, CStateMachine::MSG_EVENT_APP_READY);
        deliver(&machine);
        post(&machine, CStateMachine::MSG_EVENT_ERROR);
        post(&machine, CStateMachine::MSG_EVENT_ERROR);
        deliver(&machine);

        // The next start follows the end of the stopped program, which the event loop notices.
        QTRY_COMPARE_WITH_TIMEOUT(capture.texts(QtDebugMsg).filter(QStringLiteral("Neustart der Applikation")).size(),
                                  2, 10000);
        QVERIFY(!capture.texts(QtWarningMsg).contains(QStringLiteral("ombrel end")));
        QVERIFY(capture.texts(QtDebugMsg).filter(QStringLiteral("bereits 4 mal")).isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestOmbrelStateMachine)
#include "tst_ombrel_statemachine.moc"
