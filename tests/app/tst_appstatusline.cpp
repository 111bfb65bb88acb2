#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include <csignal>

#include "app/AppFixture.h"
#include "app/TaveroRun.h"
#include "mvc/statusbar/LuStatusSymbolMVC.h"
#include "mvc/statusbar/LuUniRtrStatusMVC.h"
#include "support/BauTestPeer.h"
#include "util/LuConfigBuilder.h"
#include "util/LuPixTypes.h"

// The real program with status symbols configured by the bus access unit peer: the icons
// its status line draws (from its drawing log), the buzzer a symbol sounds, and blink
// periods of 0 and 256 in the settings file.
class TestAppStatusLine : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void cleanup();
    void symbolsRightToLeftAndSound();
    void roomTemperatureGroupAfterItsTemperature();
    void blinkPeriodCountsAsOne_data();
    void blinkPeriodCountsAsOne();
    void iconSizeOfTheSetting_data();
    void iconSizeOfTheSetting();

private:
    void start(const QVariantMap& settings, const QList<QPair<quint8, QByteArray>>& records);
    // The status line paints since the log held `from` characters: per paint, its status
    // icons as (icon group, x), left to right as drawn (rightmost first).
    QList<QList<QPair<int, int>>> statusPaints(int from) const;
};

namespace {
const quint8 cSystemChannel = 7;
const quint8 cPlainChannel = 30;
const quint8 cInvertedChannel = 31;
const quint8 cSoundChannel = 32;

QByteArray symbolRecord(GuiId_t guiId, IconId_t icon, u8_t cfg, u8_t snd = 0, u8_t timeBase = 0, u8_t timeMult = 0)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return QLuStatusSymbolModel::pBuildConfig(builder, r, 0xC01A, guiId, icon, cfg, snd, timeBase, timeMult);
}
}

void TestAppStatusLine::cleanup()
{
    cleanupRun(12000);
}

void TestAppStatusLine::start(const QVariantMap& settings, const QList<QPair<quint8, QByteArray>>& records)
{
    QVERIFY(boInitRun());
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        m_run->setSetting(it.key(), it.value());
    QVERIFY(boStartWithPeer());
    m_peer->setAutoConfirm(true);
    QList<QPair<quint8, QByteArray>> all{{cSystemChannel, BauTestPeer::soundOnSystemRecord()}};
    all += records;
    m_peer->playStartup(all);
    QVERIFY(boWaitForLog(QStringLiteral("customLuEvent SERVICE_RUN")));
    // From here on the status line follows the symbols' objects.
    QVERIFY(boWaitForLog(QStringLiteral("configuration running successful")));
}

QList<QList<QPair<int, int>>> TestAppStatusLine::statusPaints(int from) const
{
    static const QRegularExpression icon(
        QStringLiteral("Pix=StatusIcon:(-?\\d+),-?\\d+,\\d+,\\d+,'[^']*'\\[GSLAA:(\\d+),"));
    QList<QList<QPair<int, int>>> paints;
    const QStringList lines = m_run->log().mid(from).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (!line.contains(QStringLiteral("View=StatusLine:")))
            continue;
        QList<QPair<int, int>> icons;
        for (auto it = icon.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            icons.append({m.captured(2).toInt(), m.captured(1).toInt()});
        }
        paints.append(icons);
    }
    return paints;
}

void TestAppStatusLine::symbolsRightToLeftAndSound()
{
    start({},
          {{cPlainChannel, symbolRecord(300, enPixStatusWind, 0)},
           {cInvertedChannel, symbolRecord(301, enPixStatusMuting, 1)},
           {cSoundChannel, symbolRecord(302, enPixStatusIntercom, 2, 3, 8, 1)}});
    QVERIFY(boWaitForLog(QStringLiteral("on channel  32 (Id:   302, ParentId: ")));
    const auto waitForIcons = [this](int from, const QList<int>& groups) {
        return boWaitFor(
            [&] {
                const QList<QList<QPair<int, int>>> paints = statusPaints(from);
                if (paints.isEmpty())
                    return false;
                QList<int> drawn;
                int x = std::numeric_limits<int>::max();
                for (const QPair<int, int>& icon : paints.last()) {
                    // Each icon left of the one before.
                    if (icon.second >= x)
                        return false;
                    x = icon.second;
                    drawn << icon.first;
                }
                return drawn == groups;
            },
            20000);
    };
    // The inverted symbol starts inactive: no icon before a value arrives.
    int from = int(m_run->log().size());
    QVERIFY(waitForIcons(from, {}));

    from = int(m_run->log().size());
    m_peer->sendFrame(BauTestPeer::valueFrame(cPlainChannel, 1, QByteArray(1, char(1))));
    QVERIFY(waitForIcons(from, {enPixStatusWind}));
    // The inverted one shows while its object is off, left of the one active before it.
    from = int(m_run->log().size());
    m_peer->sendFrame(BauTestPeer::valueFrame(cInvertedChannel, 1, QByteArray(1, char(0))));
    QVERIFY(waitForIcons(from, {enPixStatusWind, enPixStatusMuting}));

    // Switching on the sound symbol plays sound 3 for 1280 ms.
    from = int(m_run->log().size());
    const int frame = m_peer->frames().size();
    m_peer->sendFrame(BauTestPeer::valueFrame(cSoundChannel, 1, QByteArray(1, char(1))));
    QVERIFY(boWaitFor([&] { return m_peer->buzzerValues(frame) == QByteArray(1, '\x03'); }, 20000));
    QVERIFY(waitForIcons(from, {enPixStatusWind, enPixStatusMuting, enPixStatusIntercom}));
    QVERIFY(m_run->log().contains(QStringLiteral("PlaySound: '3', duration 1280")));
    QVERIFY(m_run->log().contains(QStringLiteral("Timer.start: SoundDuration: active, singleshot, 1280 ms")));
    QVERIFY(m_run->boMoveClock(1280));
    QVERIFY(boWaitFor([&] { return m_peer->buzzerValues(frame) == QByteArray("\x03\x00", 2); }, 20000));

    // Switching it off is silent and closes the icons up.
    from = int(m_run->log().size());
    m_peer->sendFrame(BauTestPeer::valueFrame(cPlainChannel, 1, QByteArray(1, char(0))));
    m_peer->sendFrame(BauTestPeer::valueFrame(cSoundChannel, 1, QByteArray(1, char(0))));
    QVERIFY(waitForIcons(from, {enPixStatusMuting}));
    QCOMPARE(m_peer->buzzerValues(frame), QByteArray("\x03\x00", 2));
}

// A room temperature status joins the status line; its group and the separator show once
// the bus sent its temperature.
void TestAppStatusLine::roomTemperatureGroupAfterItsTemperature()
{
    const quint8 cRtrChannel = 33;
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray rtr;
    QLuUniRtrStatusModel::pBuildConfig(builder, rtr, 0xC01E, 0x31, 1, 1);
    start({}, {{cPlainChannel, symbolRecord(300, enPixStatusWind, 0)}, {cRtrChannel, rtr}});
    QVERIFY(boWaitForLog(QStringLiteral("QLuUniRtrStatusModel)")));
    QVERIFY(!m_run->log().contains(QStringLiteral("WARNING: no LuStatusLineModel")));
    m_peer->sendFrame(BauTestPeer::valueFrame(cPlainChannel, 1, QByteArray(1, char(1))));
    // HVAC status heating and comfort, the controller on.
    m_peer->sendFrame(BauTestPeer::valueFrame(cRtrChannel, 2, QByteArray(1, char(0x21))));
    m_peer->sendFrame(BauTestPeer::valueFrame(cRtrChannel, 11, QByteArray(1, char(1))));
    QVERIFY(boWaitFor([this] { return statusPaints(0).value(statusPaints(0).size() - 1).size() == 1; }, 20000));
    const int from = int(m_run->log().size());
    QVERIFY(!m_run->log().contains(QStringLiteral("Txt=Temp:")));
    // 21.34 as a KNX float: mantissa 1067, exponent 1.
    m_peer->sendFrame(BauTestPeer::valueFrame(cRtrChannel, 1, QByteArray::fromHex("0c2b")));
    QVERIFY(boWaitFor(
        [&] {
            const int at = int(m_run->log().indexOf(QStringLiteral("Txt=Temp:"), from));
            return at >= 0 && m_run->log().indexOf(QStringLiteral("Line=Rtc:"), at) >= 0;
        },
        20000));
    QVERIFY(m_run->log().contains(QStringLiteral("Pix=BetriebsartIcon:")));
    QVERIFY(m_run->log().contains(QStringLiteral("Pix=RTRIcon:")));
}

void TestAppStatusLine::blinkPeriodCountsAsOne_data()
{
    QTest::addColumn<int>("blinkPeriod");
    QTest::addColumn<bool>("boRefused");
    QTest::newRow("0") << 0 << false;
    QTest::newRow("256") << 256 << true;
}

// A period of 0 counts as 1: the program runs on and its status line repaints at every tick.
// 256 is no byte: it is refused, the default period is used, and the file keeps it.
void TestAppStatusLine::blinkPeriodCountsAsOne()
{
    QFETCH(int, blinkPeriod);
    QFETCH(bool, boRefused);
    start({{QStringLiteral("SystemModel/DateTime/u8BlinkPeriod100ms"), blinkPeriod}}, {});
    QSettings ini(m_run->path("Tavero.ini"), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("SystemModel/DateTime/u8BlinkPeriod100ms")).toInt(), blinkPeriod);
    if (boRefused) {
        QVERIFY(m_run->log().contains(QStringLiteral("INI-Error: u8BlinkPeriod100ms '256' is no number of 0..255")));
        QVERIFY(m_run->boStopWith(SIGTERM));
        return;
    }
    // Each move lets the status line's timer fall due once, and each tick repaints.
    for (int i = 0; i < 5; ++i) {
        const int from = int(m_run->log().size());
        QVERIFY(m_run->boMoveClock(100));
        QVERIFY(boWaitFor([&] { return m_run->log().indexOf(QStringLiteral("View=StatusLine:"), from) >= 0; },
                                10000));
    }
    QCOMPARE(m_run->process()->state(), QProcess::Running);
    QVERIFY(m_run->boStopWith(SIGTERM));
    QVERIFY(!m_run->log().contains(QStringLiteral("SIGFPE")));
}

void TestAppStatusLine::iconSizeOfTheSetting_data()
{
    QTest::addColumn<int>("iconSize");
    QTest::newRow("16") << 16;
    QTest::newRow("20") << 20;
    QTest::newRow("12") << 12;
}

// The status symbols come in 16 pixels only: a setting of another size draws them at the
// nearest size the icon set has, 16, instead of the error image, and logs nothing about it.
void TestAppStatusLine::iconSizeOfTheSetting()
{
    QFETCH(int, iconSize);
    start({{QStringLiteral("StatusLine/u8IconSize"), iconSize}},
          {{cPlainChannel, symbolRecord(300, enPixStatusWind, 0)}});
    const int from = int(m_run->log().size());
    m_peer->sendFrame(BauTestPeer::valueFrame(cPlainChannel, 1, QByteArray(1, char(1))));
    const QRegularExpression drawn(
        QStringLiteral("Pix=StatusIcon:-?\\d+,-?\\d+,16,16,'[^']*'\\[GSLAA:%1,16,").arg(int(enPixStatusWind)));
    QVERIFY(boWaitFor([&] { return m_run->log().mid(from).contains(drawn); }, 20000));
    // A few repaints more, each of which would have asked for the missing size again.
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_run->boMoveClock(500));
    QVERIFY(boSettled());
    QVERIFY2(!m_run->log().contains(QStringLiteral("There is no Pixmap")), qPrintable(m_run->faultRecords()));
}

QTEST_GUILESS_MAIN(TestAppStatusLine)
#include "tst_appstatusline.moc"
