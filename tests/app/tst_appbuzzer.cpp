#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "LuApplication.h"
#include "app/InProcessApp.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/system/LuSystemModel.h"
#include "support/BauTestPeer.h"
#include "support/LogCapture.h"
#include "util/LuSysKeys.h"

// The knob's buzzer: the system model plays its sounds, which nothing outside the program
// can ask for, so the application runs in the test process with its TCP bus link and the
// test peer plays the bus access unit and the knob module. The functions run in order:
// the module is unknown at first and found on the way.
class TestAppBuzzer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_peer.reset(); }
    void lostWhileModuleUnknown();
    void heldUntilModuleConfigured();
    void soundAndItsStop_data();
    void soundAndItsStop();
    void wrongIndexIgnored();
    void soundOffStopsAndSilences();

private:
    // The buzzer values that reached the module from frame number from on.
    QByteArray buzzerValues(int from) const;
    bool boWaitForValues(int from, const QByteArray& values, int timeoutMs = 10000);

    QScopedPointer<BauTestPeer> m_peer;
};

namespace {
quint16 s_u16Port = 0;

QLuSystemModel* pSystem()
{
    return pGetModelHandler()->pGetSystemModelInstance();
}

bool boLogged(qint64 mark, const QString& part)
{
    for (const QLuBasicLogger& record : LogCapture::since(mark)) {
        if (record.text().contains(part))
            return true;
    }
    return false;
}

// The buzzer's commands held for the knob module that the delay thread dropped since mark.
int iBuzzerLost(qint64 mark)
{
    int n = 0;
    for (const QLuBasicLogger& record : LogCapture::since(mark)) {
        const QString text = record.text();
        n += text.contains(QLatin1String("Event-Name QLuI2CSetBuzzerDrehDrueckEvent "))
                && text.contains(QLatin1String("geht verloren"))
            ? 1
            : 0;
    }
    return n;
}

bool boIsBuzzer(const QByteArray& f)
{
    const QByteArray p = BauTestPeer::payload(f);
    return BauTestPeer::u8Destination(f) == BauTestPeer::s_ucKnobAddress && BauTestPeer::u8Service(f) == 5
        && BauTestPeer::u8At(p, 1) == 0 && BauTestPeer::u8At(p, 2) == 5;
}
}

QByteArray TestAppBuzzer::buzzerValues(int from) const
{
    QByteArray values;
    const QList<QByteArray>& frames = m_peer->frames();
    for (int i = from; i < frames.size(); ++i) {
        const QByteArray& f = frames.at(i);
        if (!boIsBuzzer(f))
            continue;
        // Primitive 0, channel 0, index 5 and one value byte, in a sound frame.
        if (!BauTestPeer::boFrameSound(f) || BauTestPeer::payload(f).size() != 4
            || BauTestPeer::u8At(BauTestPeer::payload(f), 0) != 0)
            values += '?';
        else
            values += char(BauTestPeer::u8At(BauTestPeer::payload(f), 3));
    }
    return values;
}

bool TestAppBuzzer::boWaitForValues(int from, const QByteArray& values, int timeoutMs)
{
    const bool boOk = QTest::qWaitFor([&] { return buzzerValues(from).size() >= values.size(); }, timeoutMs);
    // Nothing beyond the values looked for: the program answers a Ping only after what it had to
    // do before.
    const int ping = int(m_peer->frames().size());
    m_peer->sendFrame(BauTestPeer::pingFrame(0x5E77));
    const bool boSettled = !m_peer->waitForFrame(&BauTestPeer::boHelloToBau, ping, 40000).isEmpty();
    if (boOk && boSettled && buzzerValues(from) == values)
        return true;
    qWarning("buzzer values %s, expected %s", buzzerValues(from).toHex(' ').constData(), values.toHex(' ').constData());
    return false;
}

void TestAppBuzzer::initTestCase()
{
    m_peer.reset(new BauTestPeer);
    QVERIFY(m_peer->boConnect(s_u16Port));
    QVERIFY(QTest::qWaitFor([] { return boLogged(-1, QStringLiteral("EV_MNG_CONNECTION_ESTABLISHED")); }, 10000));
    m_peer->sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));
    QVERIFY(pSystem());
    QVariant v;
    QVERIFY(pGetModelHandler()->value(enSysKeySoundOn, v, cNoSelector).toBool());
}

void TestAppBuzzer::lostWhileModuleUnknown()
{
    const qint64 mark = LogCapture::mark();
    pSystem()->playSound(4, 50);
    QVERIFY(QTest::qWaitFor(
        [mark] {
            return boLogged(mark,
                            QStringLiteral("QLuI2CSetBuzzerDrehDrueckEvent Typ: 1603 kann nicht gesendet werden"));
        },
        10000));
    // The copies held for the module run out when it does not come: the sound's, and those of
    // its stop at the end of its time, which would reach the module found next otherwise.
    QVERIFY(QTest::qWaitFor([mark] { return boLogged(mark, QStringLiteral("stopSound")); }, 10000));
    QVERIFY(QTest::qWaitFor([mark] { return iBuzzerLost(mark) >= 2; }, 10000));
    QVERIFY(boWaitForValues(0, QByteArray()));
}

void TestAppBuzzer::heldUntilModuleConfigured()
{
    const int from = m_peer->frames().size();
    pSystem()->playSound(2, 50);
    m_peer->sendFrame(BauTestPeer::knobHelloFrame());
    // The sound waits for the configuration and goes out behind it, its stop as well.
    QVERIFY(boWaitForValues(from, QByteArray("\x02\x00", 2)));
    const QList<QByteArray>& frames = m_peer->frames();
    int config = -1;
    int firstBuzzer = -1;
    for (int i = from; i < frames.size(); ++i) {
        if (config < 0 && BauTestPeer::u8Destination(frames.at(i)) == BauTestPeer::s_ucKnobAddress
            && BauTestPeer::u8At(BauTestPeer::payload(frames.at(i)), 2) == 0)
            config = i;
        if (firstBuzzer < 0 && boIsBuzzer(frames.at(i)))
            firstBuzzer = i;
    }
    QVERIFY(config >= 0);
    QVERIFY(config < firstBuzzer);
}

void TestAppBuzzer::soundAndItsStop_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("durationMs");
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QString>("record");
    QTest::newRow("sound 3") << 3 << 50 << QByteArray("\x03\x00", 2) << QStringLiteral("PlaySound: '3', duration 50");
    QTest::newRow("sound 7") << 7 << 300 << QByteArray("\x07\x00", 2) << QStringLiteral("PlaySound: '7', duration 300");
    QTest::newRow("sound 1") << 1 << 0 << QByteArray("\x01\x00", 2) << QStringLiteral("PlaySound: '1', duration 0");
    QTest::newRow("negative quit") << 256 << 5000 << QByteArray("\x01\x00", 2)
                                   << QStringLiteral("PlaySound: 'negative quit'");
}

void TestAppBuzzer::soundAndItsStop()
{
    QFETCH(int, index);
    QFETCH(int, durationMs);
    QFETCH(QByteArray, values);
    QFETCH(QString, record);
    const qint64 mark = LogCapture::mark();
    const int from = m_peer->frames().size();
    pSystem()->playSound(index, durationMs);
    QVERIFY(boWaitForValues(from, values));
    QVERIFY(boLogged(mark, record));
    QVERIFY(boLogged(mark, QStringLiteral("stopSound")));
}

void TestAppBuzzer::wrongIndexIgnored()
{
    const qint64 mark = LogCapture::mark();
    const int from = m_peer->frames().size();
    pSystem()->playSound(8, 0);
    pSystem()->playSound(-1, 0);
    QVERIFY(boLogged(mark, QStringLiteral("ERROR: wrong index for sound: 8 (but max is 7)")));
    QVERIFY(boLogged(mark, QStringLiteral("ERROR: wrong index for sound: -1 (but max is 7)")));
    QVERIFY(boWaitForValues(from, QByteArray()));
}

void TestAppBuzzer::soundOffStopsAndSilences()
{
    int from = m_peer->frames().size();
    QVERIFY(pGetModelHandler()->setVal(enSysKeySoundOn, false, cNoSelector));
    QVERIFY(boWaitForValues(from, QByteArray(1, '\x00')));
    from = m_peer->frames().size();
    pSystem()->playSound(5, 50);
    pSystem()->playSound(256, 0);
    QVERIFY(boWaitForValues(from, QByteArray()));
    QVERIFY(pGetModelHandler()->setVal(enSysKeySoundOn, true, cNoSelector));
    from = m_peer->frames().size();
    pSystem()->playSound(5, 50);
    QVERIFY(boWaitForValues(from, QByteArray("\x05\x00", 2)));
}

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    s_u16Port = BauTestPeer::u16FreePort();
    return iRunWithBusLinkApp<TestAppBuzzer>(argc, argv, dir.path(), s_u16Port);
}

#include "tst_appbuzzer.moc"
