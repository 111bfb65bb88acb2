#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "LuApplication.h"
#include "app/InProcessApp.h"
#include "ipc/events/LuEvent.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/system/LuSystemModel.h"
#include "support/BauTestPeer.h"
#include "support/LogCapture.h"
#include "util/LuClock.h"

// The application with its TCP bus link in the test process, the test peer on the other end.
// The management that enters the configuration phase on the bus access unit's Clear and
// starts the configuration on its Run is not there yet: the test posts its two events to
// the application in its place. Everything else runs as in the program.
class TestAppBusConfig : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void configuredValuesAndWrites();
    void versionTableFromUnitHello();

private:
    // One link for all: the program takes the bus access unit's connection once.
    BauTestPeer m_peer;
};

namespace {
QTemporaryDir* s_pDir = nullptr;
quint16 s_u16Port = 0;
const quint8 cSystemChannel = 7;

QVariant systemKey(int key)
{
    QVariant v;
    return pGetModelHandler()->value(key, v, cNoSelector);
}

// The value bytes of the time-sending write of a data point index, from frame number from on.
QByteArray timeWrite(BauTestPeer& peer, int from, quint8 index)
{
    const QByteArray write = peer.waitForFrame(
        [index](const QByteArray& f) {
            const QByteArray p = BauTestPeer::payload(f);
            return BauTestPeer::u8Service(f) == 5 && BauTestPeer::u8Destination(f) == BauTestPeer::s_ucBauAddress
                && BauTestPeer::u8At(p, 1) == cSystemChannel && BauTestPeer::u8At(p, 2) == index;
        },
        from, 10000);
    return BauTestPeer::boFrameSound(write) ? BauTestPeer::payload(write).mid(3) : QByteArray();
}

bool boLogged(qint64 mark, const QString& part)
{
    for (const QLuBasicLogger& record : LogCapture::since(mark)) {
        if (record.text().contains(part))
            return true;
    }
    return false;
}
}

void TestAppBusConfig::initTestCase()
{
    QVERIFY(m_peer.boConnect(s_u16Port));
    QVERIFY(QTest::qWaitFor([] { return boLogged(-1, QStringLiteral("EV_MNG_CONNECTION_ESTABLISHED")); }, 10000));
}

void TestAppBusConfig::configuredValuesAndWrites()
{
    BauTestPeer& peer = m_peer;
    peer.sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));

    qint64 mark = LogCapture::mark();
    QCoreApplication::postEvent(qApp, new QLuEvent(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_CLEAR));
    QVERIFY(QTest::qWaitFor([] { return pGetModelHandler()->enGetState() == QLuModelHandler::enStateConfiguration; },
                            10000));
    // Day 255 and night 51 of 255, the blue layout.
    peer.sendFrame(BauTestPeer::configFrame(cSystemChannel, BauTestPeer::systemRecord(255, 51, 1)));
    QVERIFY(QTest::qWaitFor([] { return pGetModelHandler()->pGetModelByChannel(cSystemChannel) != nullptr; }, 10000));
    QCOMPARE(pGetModelHandler()->pGetModelByChannel(cSystemChannel), pGetModelHandler()->pGetSystemModel());
    QCoreApplication::postEvent(qApp, new QLuEvent(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_RUN));
    QVERIFY(QTest::qWaitFor([] { return pGetModelHandler()->boIsConfigRunning(); }, 10000));

    // A value from the bus reaches the data point of its channel.
    mark = LogCapture::mark();
    peer.sendFrame(BauTestPeer::valueFrame(cSystemChannel, 1, QByteArray(1, char(1))));
    QVERIFY(QTest::qWaitFor([mark] { return boLogged(mark, QStringLiteral("Rx-Dpt")); }, 10000));
    QVERIFY(!boLogged(mark, QStringLiteral("nicht konfiguriert")));

    // The record set delays, brightness, layout and location.
    QCOMPARE(systemKey(enSysKeyScreenSaverDelay).toInt(), 60000);
    QCOMPARE(systemKey(enSysKeyStandbyDelay).toInt(), 120000);
    QCOMPARE(systemKey(enSysKeyBacklightDay).toInt(), 100);
    QCOMPARE(systemKey(enSysKeyBacklightNight).toInt(), 20);
    QCOMPARE(systemKey(enSysKeyLayout).toInt(), 1);
    QCOMPARE(systemKey(enSysKeyLatitude).toFloat(), 48.1f);
    QCOMPARE(systemKey(enSysKeyLongitude).toFloat(), 11.6f);

    // Time and date go out as writes of indexes 3 and 4 with the KNX time and date bytes:
    // a Tuesday, 15:30, on 15 December 2026.
    const QDateTime when(QDate(2026, 12, 15), QTime(15, 30, 20));
    LuClock::setCurrentDateTime(when);
    const int from = peer.frames().size();
    pGetModelHandler()->pGetSystemModelInstance()->slotSendCurrentTime();
    const QByteArray time = timeWrite(peer, from, 3);
    const QByteArray date = timeWrite(peer, from, 4);
    LuClock::setOffsetMSecs(0);
    QCOMPARE(time.size(), 3);
    QCOMPARE(quint8(time.at(0)), quint8((2 << 5) | 15));
    QCOMPARE(quint8(time.at(1)), quint8(30));
    QCOMPARE(date, QByteArray("\x0F\x0C\x1A", 3));
}

void TestAppBusConfig::versionTableFromUnitHello()
{
    // Version 1.18.6 in its three bit fields.
    m_peer.sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType, 0x0C86));
    QVERIFY(QTest::qWaitFor(
        [] {
            for (int i = 0; i < systemKey(QLuModelHandler::enMhKeyVersionCount).toInt(); ++i) {
                QVariant device;
                QVariant text;
                pGetModelHandler()->value(QLuModelHandler::enMhKeyVersionDevice, device, i);
                pGetModelHandler()->value(QLuModelHandler::enMhKeyVersionText, text, i);
                if (device.toString() == QStringLiteral("61200000") && text.toString() == QStringLiteral("1.18.6"))
                    return true;
            }
            return false;
        },
        10000));
}

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    s_pDir = &dir;
    s_u16Port = BauTestPeer::u16FreePort();
    return iRunWithBusLinkApp<TestAppBusConfig>(argc, argv, dir.path(), s_u16Port);
}

#include "tst_appbusconfig.moc"
