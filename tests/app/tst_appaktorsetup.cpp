#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include <csignal>

#include "app/AppFixture.h"
#include "app/AppKnob.h"
#include "app/AppStartFunction.h"
#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"

// The real program with an actuator setup configured by the bus access unit peer in the list
// "Wohnen", behind two value senders: the setup's record at position 0 stands at 2. Entered
// with the knob it lists its value senders; a turn in a sender's dialog goes out on the setup's
// data point 2i + 2, a value of the peer there shows in the sender, and the values survive a
// restart while the configuration of the entries stays the same.
class TestAppAktorSetup : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void valuesTravelAndSurviveRestarts();

private:
    // Starts the program (again) with the records and leaves the loading message.
    void start(const QByteArray& setup);
    // From home into the setup and into the dialog of its first value sender.
    void enterFirstSenderDialog();
    // The value of the first write of data point index on the setup's channel from frame from
    // on, -1 when none comes.
    int setupWrite(int from, int index);
};

namespace {
using namespace StartFunction;
const quint8 cSystemChannel = 7;
const quint8 cListChannel = 20;
const quint8 cSenderChannels[2] = {21, 22};
const quint8 cSetupChannel = 30;
const GuiId_t cSetupGuiId = 110;
const QString cGroup = QStringLiteral("30_QLuActuatorSetupModel_110_100");

// Records as the bus access unit delivers them: big-endian fields, the device block of five
// bytes, then the texts in UTF-16 (big-endian, no byte-order mark) with a zero terminator,
// each offset counted from the start of the texts.
class RecordWriter
{
public:
    RecordWriter& u8(int v)
    {
        m_fields.append(char(v & 0xFF));
        return *this;
    }
    RecordWriter& u16(int v) { return u8(v >> 8).u8(v); }
    RecordWriter& i32(qint32 v) { return u16(int(quint32(v) >> 16)).u16(int(quint32(v) & 0xFFFF)); }
    // Its offset as a field; the text goes behind the device block.
    RecordWriter& text(const QString& text)
    {
        u16(int(m_texts.size()));
        for (const QChar c : text)
            m_texts.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        m_texts.append(2, '\0');
        return *this;
    }
    QByteArray finish(int gui, int parent, int pos)
    {
        u16(5).u16(gui).u16(parent).u8(pos);
        return m_fields + m_texts;
    }

private:
    QByteArray m_fields;
    QByteArray m_texts;
};

// Colour scheme 1, one byte shown 0 to 100 in steps of 10.
QByteArray senderRecord(int n)
{
    RecordWriter w;
    w.u16(0xC009).u8(1).u16(5049);
    w.text(QStringLiteral("Sender %1").arg(n)).text(QStringLiteral("Einstellen")).text(QStringLiteral("Wert setzen"));
    w.u8(0).u8(0).i32(0).i32(100).i32(0).i32(100).i32(10);
    return w.finish(101 + n, cListGuiId, n);
}

// Three entries of one byte shown 0 to 100 in steps of 10; maxLast is the object maximum of
// entry 5, which is not in use. All six entries stand in the record.
QByteArray setupRecord(int maxLast = 100)
{
    RecordWriter w;
    w.u16(0xC01D).u8(0x03);
    for (int i = 0; i < 6; ++i) {
        w.u8(0).u16(5049);
        w.text(QStringLiteral("Aktor %1").arg(i))
            .text(QStringLiteral("Einstellen"))
            .text(QStringLiteral("Stellwert %1").arg(i));
        w.u8(0).u8(0).i32(0).i32(i == 5 ? maxLast : 100).i32(0).i32(100).i32(10);
    }
    return w.finish(cSetupGuiId, cListGuiId, 0);
}

QString storedValue(const QString& path, int entry, const char* key)
{
    QSettings persistent(path, QSettings::IniFormat);
    return persistent.value(QStringLiteral("%1/entries/%2/%3").arg(cGroup).arg(entry + 1).arg(QLatin1String(key)))
        .toString();
}
} // namespace

void TestAppAktorSetup::init()
{
    QVERIFY(boInitRun());
}

void TestAppAktorSetup::cleanup()
{
    cleanupRun();
}

int TestAppAktorSetup::setupWrite(int from, int index)
{
    int value = -1;
    const bool boFound = boWaitFor(
        [&] {
            const QList<QByteArray>& frames = m_peer->frames();
            for (int i = from; i < frames.size(); ++i) {
                const QByteArray p = BauTestPeer::payload(frames.at(i));
                if (BauTestPeer::boDataPointWrite(frames.at(i)) && BauTestPeer::u8At(p, 1) == cSetupChannel
                    && BauTestPeer::u8At(p, 2) == index) {
                    value = BauTestPeer::u8At(p, 3);
                    return true;
                }
            }
            return false;
        },
        10000);
    return boFound ? value : -1;
}

void TestAppAktorSetup::start(const QByteArray& setup)
{
    const int runs = int(m_run->log().count(QStringLiteral("customLuEvent SERVICE_RUN")));
    m_peer.reset();
    QVERIFY(boStartWithPeer());
    m_peer->setAutoConfirm(true);
    m_peer->playStartup({{cSystemChannel, BauTestPeer::systemRecord()},
                         {cListChannel, listRecord()},
                         {cSenderChannels[0], senderRecord(0)},
                         {cSenderChannels[1], senderRecord(1)},
                         {cSetupChannel, setup}});
    QVERIFY(boWaitForLog(QStringLiteral("customLuEvent SERVICE_RUN"), runs + 1));
    // The tree check passes: the setup stands at 2, behind the two value senders, in a zoomed
    // list as every function from the bus, which is no fault of the program.
    QVERIFY(!m_run->log().contains(QStringLiteral("Konfiguration fehlerhaft")));
    QVERIFY2(!m_run->log().contains(QStringLiteral("DEV_ERROR")), qPrintable(m_run->faultRecords()));
    QVERIFY(m_run->log().contains(QRegularExpression(
        QStringLiteral("registered model with AppId 0xc01d on channel +%1 \\(Id: +%2, ParentId: +%3, Pos: +2,")
            .arg(cSetupChannel)
            .arg(cSetupGuiId)
            .arg(cListGuiId))));
    QVERIFY(m_run->log().contains(
        QStringLiteral("creating Model:QLuActuatorSetupModel=c01d Id:Gui=%1 Id:ParentGui=%2 u8:GuiPos=2")
            .arg(cSetupGuiId)
            .arg(cListGuiId)));
    QVERIFY(boLeaveLoadingMessage(*m_run));
}

void TestAppAktorSetup::enterFirstSenderDialog()
{
    const QString senderFocus = QStringLiteral("SetFocus of: QLuWertSenderModel 'Aktor 0'");
    const int before = int(m_run->log().count(senderFocus));
    // Into "Wohnen", past the two value senders onto the setup, into it and its first dialog.
    QVERIFY2(boKnobMoves(*m_peer, *m_run, {1, 0, 1, 1}), "the knob event was not processed");
    QVERIFY(boWaitForLog(
        QStringLiteral("SetFocus of: QLuActuatorSetupModel 'Aktoreinstellungen', Id: %1").arg(cSetupGuiId)));
    QVERIFY2(boKnobMoves(*m_peer, *m_run, {0}), "the knob event was not processed");
    QVERIFY(boWaitForLog(senderFocus, before + 1));
    QVERIFY2(boKnobMoves(*m_peer, *m_run, {0}), "the knob event was not processed");
}

void TestAppAktorSetup::valuesTravelAndSurviveRestarts()
{
    const QString persistent = m_run->path("TaveroPersistentData.ini");
    start(setupRecord());
    if (QTest::currentTestFailed())
        return;
    enterFirstSenderDialog();
    if (QTest::currentTestFailed())
        return;
    int from = int(m_peer->frames().size());
    QVERIFY2(boKnobMoves(*m_peer, *m_run, {1}), "the knob event was not processed");
    QCOMPARE(setupWrite(from, 2), 10);
    QVERIFY(boWaitFor([&] { return storedValue(persistent, 0, "value") == QStringLiteral("10"); }, 10000));

    // The peer's value on data point 4 reaches the second value sender and is kept.
    m_peer->sendFrame(BauTestPeer::valueFrame(cSetupChannel, 4, QByteArray(1, char(40))));
    QVERIFY(boWaitForLog(QStringLiteral("Wert 40 auf Datenpunkt 2 ('Wertsender-u8_t') empfangen")));
    QVERIFY(boWaitFor([&] { return storedValue(persistent, 1, "value") == QStringLiteral("40"); }, 10000));

    // The same records after a restart: the values are back, the next step goes on from 10.
    QVERIFY(m_run->boStopWith(SIGTERM));
    const int incompatible = int(m_run->log().count(QStringLiteral("handlePersistentSettings data incompatible")));
    start(setupRecord());
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(int(m_run->log().count(QStringLiteral("handlePersistentSettings data incompatible"))), incompatible);
    QCOMPARE(storedValue(persistent, 1, "value"), QStringLiteral("40"));
    enterFirstSenderDialog();
    if (QTest::currentTestFailed())
        return;
    from = int(m_peer->frames().size());
    QVERIFY2(boKnobMoves(*m_peer, *m_run, {1}), "the knob event was not processed");
    QCOMPARE(setupWrite(from, 2), 20);

    // Another maximum of entry 5, which is not even in use: the block does not fit and is
    // written anew; the values start from the minimum again.
    QVERIFY(m_run->boStopWith(SIGTERM));
    start(setupRecord(99));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(int(m_run->log().count(QStringLiteral("handlePersistentSettings data incompatible"))), incompatible + 1);
    QCOMPARE(storedValue(persistent, 5, "max"), QStringLiteral("99"));
    QCOMPARE(storedValue(persistent, 1, "value"), QStringLiteral("0"));
    enterFirstSenderDialog();
    if (QTest::currentTestFailed())
        return;
    from = int(m_peer->frames().size());
    QVERIFY2(boKnobMoves(*m_peer, *m_run, {1}), "the knob event was not processed");
    QCOMPARE(setupWrite(from, 2), 10);
}

QTEST_GUILESS_MAIN(TestAppAktorSetup)
#include "tst_appaktorsetup.moc"
