#ifndef APPFIXTURE_H
#define APPFIXTURE_H

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QScopedPointer>
#include <QString>
#include <QTest>

#include "app/AppKnob.h"
#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"

// The fixture of the tests of the real program, a base of the test class: the program in a
// folder of its own with its bus link on TCP at a free port, and the bus access unit peer there.
class AppFixture
{
protected:
    // The Ping of boSettled(), told apart from the tests' own in the log.
    enum : quint16 { cSettlePingInfo = 0x5E77 };
    // How many Pings a settle sends at most while the peer confirms writes on the way.
    enum : int { cSettleRounds = 100 };

    // For init(): the program's folder and settings file at the log level, the bus link on
    // m_u16Port instead of the I2C device; false when the folder could not be made.
    bool boInitRun(int logMode = 5)
    {
        m_run.reset(new TaveroRun(logMode));
        if (!m_run->boValid())
            return false;
        m_u16Port = BauTestPeer::u16FreePort();
        m_run->setSetting(QStringLiteral("Application/boUseI2c"), false);
        m_run->setSetting(QStringLiteral("CServerConnection/u16TcpPort"), m_u16Port);
        return true;
    }

    // Starts the program (again, in the same folder) and connects a new peer to its bus link.
    // m_arrivals holds the machine's time (ms since 1970) at which each of its frames came in.
    bool boStartWithPeer()
    {
        m_arrivals.clear();
        if (!m_run->boStart())
            return false;
        const bool boConnected = boConnectPeer();
        QObject::connect(m_peer.data(), &BauTestPeer::frameReceived, m_peer.data(),
                         [this] { m_arrivals.append(QDateTime::currentMSecsSinceEpoch()); });
        return boConnected;
    }

    // A new peer on the running program's bus link; the waits for the program settle it through
    // the peer from then on (boSettled).
    bool boConnectPeer()
    {
        m_peer.reset(new BauTestPeer);
        m_run->setSettle([this] { return m_peer && boSettled(); });
        return m_peer->boConnect(m_u16Port);
    }

    // For cleanup(): a failed test shows the program's warnings and errors and the log's last
    // logTail characters; then the peer and the program go.
    void cleanupRun(int logTail = 20000)
    {
        if (QTest::currentTestFailed() && m_run && m_run->process())
            qWarning("%s", qPrintable(m_run->failureReport(logTail)));
        m_peer.reset();
        m_run.reset();
        m_arrivals.clear();
    }

    bool boWaitForLog(const QString& text, int n = 1, int programMs = TaveroRun::cWaitMs) const
    {
        return m_run->boWaitForLog(text, n, programMs);
    }
    bool boWaitForLog(const QRegularExpression& pattern, int n = 1, int programMs = TaveroRun::cWaitMs) const
    {
        return m_run->boWaitForLog(pattern, n, programMs);
    }
    bool boWaitFor(const std::function<bool()>& done, int programMs = TaveroRun::cWaitMs) const
    {
        return m_run->boWaitFor(done, programMs);
    }

    // The program has done what it had to do before it reads the peer's next frame, and what
    // it sent on the way has reached the peer: it answers a Ping only after what waited before
    // it. What a test sees as nothing sent then stays nothing, however slow the machine.
    // A confirmation that the peer sent on the way behind the Ping (it answers what it reads,
    // and it may read the write only with the Ping's answer) reaches the program after the
    // Ping: a Ping more then shows what the program did with it, such as a write that waited
    // for it.
    bool boSettled()
    {
        for (int round = 0; round < cSettleRounds; ++round) {
            const int confirmed = m_peer->iConfirmationsSent();
            const int from = int(m_peer->frames().size());
            m_peer->sendFrame(BauTestPeer::pingFrame(cSettlePingInfo));
            if (m_peer->waitForFrame(&BauTestPeer::boHelloToBau, from, 40000).isEmpty()) {
                qWarning("the program did not answer the Ping that shows it settled");
                return false;
            }
            if (m_peer->iConfirmationsSent() == confirmed)
                return true;
        }
        qWarning("the program kept writing what the peer confirms while it settled");
        return false;
    }

    void knob(const QList<int>& moves)
    {
        QVERIFY2(boKnobMoves(*m_peer, *m_run, moves), "the knob event was not processed");
    }

    QScopedPointer<TaveroRun> m_run;
    QScopedPointer<BauTestPeer> m_peer;
    QList<qint64> m_arrivals;
    quint16 m_u16Port = 0;
};

#endif
