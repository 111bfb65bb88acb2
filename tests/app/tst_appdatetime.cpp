#include <QSettings>
#include <QtTest>

#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"

// The real program started by the bus access unit peer: the knob walks from the system menu
// into the device settings and the date page, sets the day one on, and the program's clock
// moves: the date the panel sends is the new one. The machine's clock is not touched.
class TestAppDateTime : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void knobSetsTheDate();

private:
    bool boWaitForLog(const QString& text, int n = 1, int timeoutMs = 40000);
    void turn(int steps);
    void press(quint8 index);

    QScopedPointer<TaveroRun> m_run;
    QScopedPointer<BauTestPeer> m_peer;
};

namespace {
// The system function's channel and its date data point.
enum : quint8 { cSystemChannel = 7, cDptDate = 4 };
}

void TestAppDateTime::init()
{
    m_run.reset(new TaveroRun(5));
    QVERIFY(m_run->boValid());
    const quint16 port = BauTestPeer::u16FreePort();
    {
        QSettings ini(m_run->path("Tavero.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Application/boUseI2c"), false);
        ini.setValue(QStringLiteral("CServerConnection/u16TcpPort"), port);
    }
    QVERIFY(m_run->boStart());
    m_peer.reset(new BauTestPeer);
    QVERIFY(m_peer->boConnect(port));
}

void TestAppDateTime::cleanup()
{
    if (QTest::currentTestFailed() && m_run->process())
        qWarning("program log:\n%s", qPrintable(m_run->log().right(12000)));
    m_peer.reset();
    m_run.reset();
}

bool TestAppDateTime::boWaitForLog(const QString& text, int n, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_run->log().count(text) >= n; }, timeoutMs);
}

// Each operation waits until the program has made its event: a release becomes one only once
// the click has been told from a long press, and a turn sent next would overtake it.
void TestAppDateTime::turn(int steps)
{
    const QString stop = QStringLiteral("Event Name: QLuGuiTurnStopEvent");
    const int before = int(m_run->log().count(stop));
    m_peer->sendFrame(BauTestPeer::turnFrame(steps));
    m_peer->sendFrame(BauTestPeer::turnFrame(0));
    QVERIFY(boWaitForLog(stop, before + 1));
}

void TestAppDateTime::press(quint8 index)
{
    const QString release = index == BauTestPeer::enKnobIndexMenu
        ? QStringLiteral("Event Name: QLuGuiOperationReleaseMenuEvent")
        : QStringLiteral("Event Name: QLuGuiOperationReleaseKnobEvent");
    const int before = int(m_run->log().count(release));
    m_peer->sendFrame(BauTestPeer::knobFrame(index, 1));
    m_peer->sendFrame(BauTestPeer::knobFrame(index, 0));
    QVERIFY(boWaitForLog(release, before + 1));
}

void TestAppDateTime::knobSetsTheDate()
{
    m_peer->setAutoConfirm(true);
    m_peer->playStartup({{cSystemChannel, BauTestPeer::systemRecord()}});
    QVERIFY(boWaitForLog(QStringLiteral("customLuEvent SERVICE_RUN")));
    QVERIFY(boWaitForLog(QStringLiteral("removeMessage 'enMsgTypeLoadingConfig'")));
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuGenericListModel")));

    // System, the device settings, their fourth entry, its list and the date page.
    press(BauTestPeer::enKnobIndexPush);
    press(BauTestPeer::enKnobIndexPush);
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuScreensaverModel")));
    turn(3);
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuDateTimeModel 'Datum und Uhrzeit'")));
    press(BauTestPeer::enKnobIndexPush);
    press(BauTestPeer::enKnobIndexPush);
    // The panel's date as the page opens (no day field carries into the month).
    const QDate today = QDate::currentDate();
    const QDate expected = today.day() == today.daysInMonth() ? QDate(today.year(), today.month(), 1)
                                                              : today.addDays(1);
    const int from = int(m_peer->frames().size());
    press(BauTestPeer::enKnobIndexPush);
    turn(1);
    press(BauTestPeer::enKnobIndexPush);
    press(BauTestPeer::enKnobIndexMenu);
    QVERIFY(boWaitForLog(QStringLiteral("Neues Datum /Uhrzeit ") + expected.toString(QStringLiteral("dd.MM.yyyy"))));
    const QByteArray sent = m_peer->waitForFrame(
        [](const QByteArray& frame) {
            const QByteArray p = BauTestPeer::payload(frame);
            return BauTestPeer::boDataPointWrite(frame) && BauTestPeer::u8At(p, 1) == cSystemChannel
                && BauTestPeer::u8At(p, 2) == cDptDate;
        },
        from);
    QVERIFY(!sent.isEmpty());
    const QByteArray date = BauTestPeer::payload(sent).mid(3);
    QByteArray want;
    want.append(char(expected.day())).append(char(expected.month())).append(char(expected.year() - 2000));
    QCOMPARE(date, want);
    // Only the program's clock moved.
    QVERIFY(!m_run->log().contains(QStringLiteral("Die Uhr soll auf")));
    QVERIFY(!m_run->log().contains(QStringLiteral("DEV_ERROR: nobody interested")));
    QVERIFY(m_run->process()->state() == QProcess::Running);
}

QTEST_GUILESS_MAIN(TestAppDateTime)
#include "tst_appdatetime.moc"
