#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include <csignal>

#include "app/AppFixture.h"
#include "app/AppKnob.h"
#include "app/AppStartFunction.h"
#include "app/TaveroRun.h"
#include "mvc/media/LuRadioMVC.h"
#include "support/BauTestPeer.h"
#include "util/LuConfigBuilder.h"
#include "util/LuPixTypes.h"

// The real program with a radio configured by the bus access unit peer and operated with the
// knob from the peer: a station chosen goes out on Obj_Sender, a station from the bus moves
// the list's mark. And the sound mute of the device settings: "Ton Aus" silences the buzzer
// of a negative acknowledge, also after a restart, and "Ton An" brings it back.
class TestAppRadio : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stationChosenAndMarkedFromTheBus();
    void soundMuteSilencesAndSurvivesARestart();

private:
    // Starts the program and plays the start-up with the list and the radio of that Cfg;
    // true once the focus is at home.
    bool boStart(u8_t radioCfg);
    // From home into the device settings and onto the sound mute; its list opened.
    void openMuteList();
    // The list closed with the menu key and back home.
    void muteListToHome();
    // From home onto the disabled radio and the knob pressed there: the buzzer values that
    // reached the module within a second after.
    QByteArray negativeAcknowledge(bool boSoundOn);
    QString persistentSoundOn() const;
};

namespace {
using namespace StartFunction;
const quint8 cSystemChannel = 7;
const quint8 cListChannel = 20;
const quint8 cRadioChannel = 30;
const GuiId_t cRadioGuiId = 101;
const QString cStationList = QStringLiteral("SimpleListView");
const QString cMuteList = QStringLiteral("GenericListView");
const QString cHome = QStringLiteral("SetFocus of: QLuGenericListModel 'System', Id: 30");

QByteArray radioRecord(u8_t cfg)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return QLuMediaRadioModel::pBuildConfig(builder, r, QLuMediaRadioModel::enAppId, cRadioGuiId, cListGuiId, 0, 0,
                                            QStringLiteral("Radio"), QStringLiteral("Eins"), QStringLiteral("Zwei"),
                                            QStringLiteral("Drei"), QStringLiteral("Vier"), QStringLiteral("Fünf"),
                                            QStringLiteral("Sechs"), cfg);
}

bool boSenderWrite(const QByteArray& frame)
{
    const QByteArray p = BauTestPeer::payload(frame);
    return BauTestPeer::boDataPointWrite(frame) && BauTestPeer::u8At(p, 1) == cRadioChannel
        && BauTestPeer::u8At(p, 2) == QLuMediaRadioModel::cDptSender;
}

// The icon group drawn on the line that shows the text, in the newest paint of the list view;
// -1 when it shows no such line.
int markOfRow(const QString& log, const QString& view, const QString& text)
{
    const QStringList lines = log.split(QLatin1Char('\n'));
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString& line = lines.at(i);
        if (!line.contains(QStringLiteral("View=") + view))
            continue;
        const QRegularExpression row(QStringLiteral("Txt=L(\\d):[^']*'%1'").arg(QRegularExpression::escape(text)));
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch())
            return -1;
        const QRegularExpression icon(QStringLiteral("Pix=B%1:[^\\[]*\\[GSLAA:(\\d+),").arg(m.captured(1)));
        const QRegularExpressionMatch mi = icon.match(line);
        return mi.hasMatch() ? mi.captured(1).toInt() : -1;
    }
    return -1;
}
} // namespace

void TestAppRadio::init()
{
    QVERIFY(boInitRun());
}

void TestAppRadio::cleanup()
{
    cleanupRun();
}

bool TestAppRadio::boStart(u8_t radioCfg)
{
    const int runs = int(m_run->log().count(QStringLiteral("customLuEvent SERVICE_RUN")));
    if (!boStartWithPeer())
        return false;
    m_peer->setAutoConfirm(true);
    m_peer->playStartup({{cSystemChannel, BauTestPeer::soundOnSystemRecord()},
                         {cListChannel, listRecord()},
                         {cRadioChannel, radioRecord(radioCfg)}});
    if (!boWaitForLog(QStringLiteral("customLuEvent SERVICE_RUN"), runs + 1))
        return false;
    if (!m_run->log().contains(QRegularExpression(
            QStringLiteral("registered model with AppId 0xc00b on channel +%1 \\(").arg(cRadioChannel))))
        return false;
    return boLeaveLoadingMessage(*m_run);
}

void TestAppRadio::stationChosenAndMarkedFromTheBus()
{
    // No enable object, six stations.
    QVERIFY(boStart(0x60));
    knob({1, 0});
    QVERIFY(boWaitForLog(QStringLiteral("SetFocus of: QLuMediaRadioModel ")));
    // The receiver is on: the menu lets the knob on to the station entry.
    m_peer->sendFrame(BauTestPeer::valueFrame(cRadioChannel, QLuMediaRadioModel::cDptEinAus, QByteArray(1, char(1))));
    QVERIFY(boWaitForLog(QStringLiteral("Rx-Dpt: Model: 'QLuMediaRadioModel', Ch: 30, Idx: 2")));
    knob({0, 1, 0});
    if (QTest::currentTestFailed())
        return;
    QVERIFY(boWaitForLog(QStringLiteral("View=SimpleListView")));
    int from = int(m_peer->frames().size());
    knob({0});
    const QByteArray first = m_peer->waitForFrame(&boSenderWrite, from, 20000);
    QVERIFY2(!first.isEmpty(), "no write on Obj_Sender");
    QCOMPARE(int(BauTestPeer::u8At(BauTestPeer::payload(first), 3)), 0);
    QVERIFY(boWaitFor(
        [this] { return markOfRow(m_run->log(), cStationList, QStringLiteral("Eins")) == enBitListRadioAct; }, 20000));
    // The line above the first station shows no element: the view asks it for no icon
    // attribute or size, which nobody answers.
    QVERIFY2(!m_run->log().contains(QStringLiteral("DEV_ERROR: wrong key")), qPrintable(m_run->faultRecords()));

    // The fifth station from the bus: the open list moves its mark there.
    const int rx = int(m_run->log().count(QStringLiteral("Rx-Dpt: Model: 'QLuMediaRadioModel', Ch: 30, Idx: 3")));
    from = int(m_peer->frames().size());
    m_peer->sendFrame(BauTestPeer::valueFrame(cRadioChannel, QLuMediaRadioModel::cDptSender, QByteArray(1, char(4))));
    QVERIFY(boWaitForLog(QStringLiteral("Rx-Dpt: Model: 'QLuMediaRadioModel', Ch: 30, Idx: 3"), rx + 1));
    QVERIFY2(boWaitFor(
                 [this] { return markOfRow(m_run->log(), cStationList, QStringLiteral("Fünf")) == enBitListRadioAct; },
                 20000),
             qPrintable(QString::number(markOfRow(m_run->log(), cStationList, QStringLiteral("Fünf")))));
    QCOMPARE(markOfRow(m_run->log(), cStationList, QStringLiteral("Eins")), int(enBitListRadioInact));
    // The bus value is not sent back.
    QVERIFY(boSettled());
    QVERIFY(m_peer->waitForFrame(&boSenderWrite, from, 0).isEmpty());
    QVERIFY(!m_run->log().contains(QStringLiteral("DEV_ERROR: nobody interested")));
}

void TestAppRadio::openMuteList()
{
    // System, the device settings with the screen saver focused, on to the third entry: the
    // entries the program has no function for yet take no focus.
    const QString saver = QStringLiteral("SetFocus of: QLuScreensaverModel");
    const int savers = int(m_run->log().count(saver));
    knob({0, 0});
    QVERIFY(boWaitForLog(saver, savers + 1));
    const QString mute = QStringLiteral("SetFocus of: QLuMuteModel 'Stummschaltung'");
    const int before = int(m_run->log().count(mute));
    for (int turns = 0; turns < 2 && m_run->log().count(mute) == before; ++turns)
        knob({1});
    QVERIFY(boWaitForLog(mute, before + 1));
    const int paints = int(m_run->log().count(QStringLiteral("View=GenericListView")));
    knob({0});
    QVERIFY(boWaitForLog(QStringLiteral("View=GenericListView"), paints + 1));
}

void TestAppRadio::muteListToHome()
{
    const int homes = int(m_run->log().count(cHome));
    knob({cKnobMoveMenu, cKnobMoveMenu, cKnobMoveMenu});
    QVERIFY(boWaitForLog(cHome, homes + 1));
}

QByteArray TestAppRadio::negativeAcknowledge(bool boSoundOn)
{
    const QString radio = QStringLiteral("SetFocus of: QLuMediaRadioModel ");
    const int radios = int(m_run->log().count(radio));
    knob({1, 0});
    if (!boWaitForLog(radio, radios + 1))
        return QByteArray("no focus");
    const int from = int(m_peer->frames().size());
    knob({0});
    // A sound that must come is waited for; for one that must not, the program has sent all it
    // had to.
    if (boSoundOn)
        (void)boWaitFor([&] { return !m_peer->buzzerValues(from).isEmpty(); }, 20000);
    else if (!boSettled())
        return QByteArray("not settled");
    return m_peer->buzzerValues(from).left(1);
}

QString TestAppRadio::persistentSoundOn() const
{
    const QSettings file(m_run->path("TaveroPersistentData.ini"), QSettings::IniFormat);
    return file.value(QStringLiteral("SystemSettings/boSoundOn")).toString();
}

void TestAppRadio::soundMuteSilencesAndSurvivesARestart()
{
    // A radio whose enable object says no until the bus says otherwise: the knob on it is
    // answered with the negative acknowledge.
    const u8_t disabled = 0x11;
    QVERIFY(boStart(disabled));
    openMuteList();
    if (QTest::currentTestFailed())
        return;
    const int from = int(m_peer->frames().size());
    // "Ton Aus", the first row: the buzzer is stopped at once and the setting kept.
    knob({0});
    QVERIFY(boWaitFor([&] { return m_peer->buzzerValues(from).contains('\0'); }, 20000));
    QVERIFY(boWaitFor([this] { return persistentSoundOn() == QStringLiteral("false"); }, 20000));
    muteListToHome();
    QCOMPARE(negativeAcknowledge(false), QByteArray());
    QVERIFY(!m_run->log().contains(QStringLiteral("PlaySound: 'negative quit'")));

    // After a restart the sound stays off, and the list shows it.
    m_peer.reset();
    QVERIFY(m_run->boStopWith(SIGTERM));
    QVERIFY(boStart(disabled));
    QCOMPARE(negativeAcknowledge(false), QByteArray());
    m_peer.reset();
    QVERIFY(m_run->boStopWith(SIGTERM));
    QVERIFY(boStart(disabled));
    openMuteList();
    QVERIFY(boWaitFor(
        [this] { return markOfRow(m_run->log(), cMuteList, QStringLiteral("Ton Aus")) == enBitListRadioAct; }, 20000));
    QCOMPARE(markOfRow(m_run->log(), cMuteList, QStringLiteral("Ton An")), int(enBitListRadioInact));

    // "Ton An": the negative acknowledge sounds again.
    knob({1, 0});
    QVERIFY(boWaitFor([this] { return persistentSoundOn() == QStringLiteral("true"); }, 20000));
    muteListToHome();
    QCOMPARE(negativeAcknowledge(true), QByteArray(1, '\x01'));
    QVERIFY(boWaitForLog(QStringLiteral("PlaySound: 'negative quit'")));
    QVERIFY(!m_run->log().contains(QStringLiteral("DEV_ERROR: nobody interested")));
}

QTEST_GUILESS_MAIN(TestAppRadio)
#include "tst_appradio.moc"
