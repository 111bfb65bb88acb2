#include <QtTest>

#include "app/AppFixture.h"
#include "app/AppKnob.h"
#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"

// The real program started by the bus access unit peer: the knob walks from the system menu
// into the device settings and the date page, sets the day one on, and the program's clock
// moves: the date the panel sends is the new one. The machine's clock is not touched.
class TestAppDateTime : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void knobSetsTheDate();

private:
};

namespace {
// The system function's channel and its date data point.
enum : quint8 { cSystemChannel = 7, cDptDate = 4 };
}

void TestAppDateTime::init()
{
    QVERIFY(boInitRun());
    QVERIFY(boStartWithPeer());
}

void TestAppDateTime::cleanup()
{
    cleanupRun(12000);
}

void TestAppDateTime::knobSetsTheDate()
{
    m_peer->setAutoConfirm(true);
    m_peer->playStartup({{cSystemChannel, BauTestPeer::systemRecord()}});
    QVERIFY(boWaitForLog(QStringLiteral("customLuEvent SERVICE_RUN")));
    QVERIFY(boWaitForLog(QStringLiteral("removeMessage 'enMsgTypeLoadingConfig'")));
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuGenericListModel")));

    // System, the device settings, their fourth entry, its list and the date page.
    QVERIFY(boKnobMoves(*m_peer, *m_run, {0, 0}));
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuScreensaverModel")));
    // Right until the date and time entry; an entry that only holds its place takes no focus,
    // so the number of turns depends on which entries before it are there.
    const QString dateTime = QStringLiteral("SetFocus of: QLuDateTimeModel 'Datum und Uhrzeit'");
    const QString focusSet = QStringLiteral("SetFocus of: ");
    for (int i = 0; i < 3 && !m_run->log().contains(dateTime); ++i) {
        const int focused = int(m_run->log().count(focusSet));
        QVERIFY(boKnobMoves(*m_peer, *m_run, {1}));
        QVERIFY(boWaitForLog(focusSet, focused + 1));
    }
    QVERIFY(boWaitForLog(dateTime));
    QVERIFY(boKnobMoves(*m_peer, *m_run, {0, 0}));
    // The panel's date as the page opens (no day field carries into the month).
    const QDate today = QDateTime::currentDateTimeUtc().date();
    const QDate expected =
        today.day() == today.daysInMonth() ? QDate(today.year(), today.month(), 1) : today.addDays(1);
    const int from = int(m_peer->frames().size());
    // The day field edited, one on, confirmed; the page left.
    QVERIFY(boKnobMoves(*m_peer, *m_run, {0, 1, 0, cKnobMoveMenu}));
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
