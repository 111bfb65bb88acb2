#include <QDateTime>
#include <QRegularExpression>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/AppKnob.h"
#include "app/AppStartFunction.h"
#include "app/TaveroRun.h"
#include "mvc/timer/LuTimerMVC.h"
#include "support/BauTestPeer.h"
#include "util/LuConfigBuilder.h"

// The real program with a countdown timer configured by the bus access unit peer and operated
// with the knob: 00:03 set and started, the start value goes out on Obj_Timer; three seconds
// later the stop value and the buzzer command follow.
class TestAppTimer : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void countdownSetAndRunWithTheKnob();

private:
    // The first frame from frame number from on that matches, waited for up to timeoutMs; its
    // number or -1.
    int waitFor(int from, bool (*pMatch)(const QByteArray&), int timeoutMs);
};

namespace {
using namespace StartFunction;
const quint8 cSystemChannel = 7;
const quint8 cListChannel = 20;
const quint8 cTimerChannel = 30;
const GuiId_t cTimerGuiId = 101;
// Sound 4 for 200 ms: (40 * 5) << 0.
const quint8 cSound = 4;
const qint64 cCountdownMs = 3000;
// Either frame may be held up on a loaded machine, so the window is wide; the tick itself is
// pinned by the in-process countdown tests.
const qint64 cEarlyMs = 500;
const qint64 cLateMs = 1500;
const QString cSystemFocus = QStringLiteral("SetFocus of: QLuGenericListModel 'System', Id: 30");

// Sound on, start value 1, stop value 0: the first entry of the list "Wohnen".
QByteArray timerRecord()
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return QLuTimerModel::pBuildConfig(builder, r, QLuTimerModel::enAppId, cTimerGuiId, cListGuiId, 0, 0x03, cSound, 0,
                                       40);
}

bool boTimerWrite(const QByteArray& frame)
{
    const QByteArray p = BauTestPeer::payload(frame);
    return BauTestPeer::boDataPointWrite(frame) && BauTestPeer::u8At(p, 1) == cTimerChannel
        && BauTestPeer::u8At(p, 2) == QLuTimerModel::cDptTimer;
}

bool boBuzzerOn(const QByteArray& frame)
{
    const QByteArray p = BauTestPeer::payload(frame);
    return BauTestPeer::u8Destination(frame) == BauTestPeer::s_ucKnobAddress && BauTestPeer::boFrameSound(frame)
        && BauTestPeer::u8At(p, 3) == cSound;
}

int timerValue(const QByteArray& frame)
{
    return BauTestPeer::u8At(BauTestPeer::payload(frame), 3);
}
} // namespace

void TestAppTimer::init()
{
    QVERIFY(boInitRun());
}

void TestAppTimer::cleanup()
{
    cleanupRun();
}

int TestAppTimer::waitFor(int from, bool (*pMatch)(const QByteArray&), int timeoutMs)
{
    int found = -1;
    const bool boFound = boWaitFor(
        [&] {
            const QList<QByteArray>& frames = m_peer->frames();
            for (int i = from; i < frames.size(); ++i) {
                if (pMatch(frames.at(i))) {
                    found = i;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return boFound ? found : -1;
}

void TestAppTimer::countdownSetAndRunWithTheKnob()
{
    QVERIFY(boStartWithPeer());
    m_peer->setAutoConfirm(true);
    m_peer->playStartup({{cSystemChannel, BauTestPeer::soundOnSystemRecord()},
                         {cListChannel, listRecord()},
                         {cTimerChannel, timerRecord()}});
    QVERIFY(boWaitForLog(QStringLiteral("customLuEvent SERVICE_RUN")));
    QVERIFY(!m_run->log().contains(QStringLiteral("Konfiguration fehlerhaft")));
    QVERIFY(m_run->log().contains(QRegularExpression(
        QStringLiteral("registered model with AppId 0xc011 on channel +%1 \\(").arg(cTimerChannel))));
    // The loading message leaves after its minimum display time; the focus is then at home.
    QVERIFY(m_run->boMoveClock(3000));
    QVERIFY(boWaitForLog(QStringLiteral("removeMessage 'enMsgTypeLoadingConfig'")));
    QVERIFY(boWaitForLog(cSystemFocus));

    // Into the list "Wohnen" and onto the timer.
    knob({1});
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuListMenuModel 'Wohnen', Id: %1").arg(cListGuiId)));
    knob({0});
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuTimerModel ")));
    // The dialog, the seconds field edited to 03 and confirmed, then the play button.
    knob({0, 1, 0, 1, 1, 1, 0, 1});
    if (QTest::currentTestFailed())
        return;
    const int from = int(m_peer->frames().size());
    knob({0});
    const int start = waitFor(from, &boTimerWrite, 10000);
    QVERIFY2(start >= 0, "no start value on Obj_Timer");
    QCOMPARE(timerValue(m_peer->frames().at(start)), 1);

    const int stop = waitFor(start + 1, &boTimerWrite, int(cCountdownMs + cLateMs) + 5000);
    QVERIFY2(stop >= 0, "no stop value on Obj_Timer");
    QCOMPARE(timerValue(m_peer->frames().at(stop)), 0);
    const qint64 gap = m_arrivals.at(stop) - m_arrivals.at(start);
    QVERIFY2(gap >= cCountdownMs - cEarlyMs && gap <= cCountdownMs + cLateMs, qPrintable(QString::number(gap)));
    const int buzzer = waitFor(start + 1, &boBuzzerOn, 5000);
    QVERIFY2(buzzer >= 0, "no buzzer command");
    QVERIFY(boWaitForLog(QStringLiteral("Kurzzeittimer abgelaufen")));
    QVERIFY(boWaitForLog(QStringLiteral("addMessage 'enMsgTypeTimer'")));
}

QTEST_GUILESS_MAIN(TestAppTimer)
#include "tst_apptimer.moc"
