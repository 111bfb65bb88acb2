#include <QDir>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>

#include "app/AppFixture.h"
#include "app/TaveroRun.h"
#include "mvc/pin/LuPinCodeMVC.h"
#include "support/BauTestPeer.h"
#include "support/BauUnitModel.h"
#include "support/PidFileWriter.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLogHandler.h"

// The real program at its most verbose, logging to its file, to standard output and error and
// in debug frames to the bus access unit, while the unit configures a PIN and a PID file is
// loaded into it with the authorisation key of the settings. Every dump of a bus access unit
// frame in which the program masked bytes (the PIN-code record's PIN, the key of the
// A_Authorize_Request) is taken as the frame it shows, and its CRC is computed again over what it
// shows: the masked bytes must keep every value they could have had, or the dump gives the
// secret back to whoever tries them against the CRC.
class TestAppSecretDumps : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void maskedFramesCannotBeSolved();

private:
    QScopedPointer<BauUnitModel> m_unit;
};

namespace {
const quint8 cSystemChannel = 7;
const quint8 cPinChannel = 8;
const u16_t cPin = 2963;
const quint32 cKey = 0x5EC2E7A1;
const QByteArray cOrderInfo("KRO1-PANEL");
const QString cCommissioning = QStringLiteral("SetFocus of: QLuInbetriebnahmeModel 'Inbetriebnahme'");
const QString cListPaint = QStringLiteral("View=GenericListView");
const QString cResult = QStringLiteral("customLuEvent PID_DL_SUCCESS: ");
const QString cRun = QStringLiteral("customLuEvent SERVICE_RUN");

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

QByteArray pinRecord()
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return QLuPinCodeInputModel::pBuildConfig(builder, r, QLuPinCodeInputModel::enAppId, cPin, 3, 2, 0x01);
}

// A PID file for the unit the peer plays, with one small image.
PidFileWriter pidFile()
{
    PidFileWriter w;
    w.individualAddress = 0x1105;
    w.minMaskVersion = 0x0700;
    w.maxMaskVersion = 0x07FF;
    w.addProperty(0, 25, hex("0881"));
    w.addProperty(0, 12, hex("0002"));
    w.addProperty(0, 15, cOrderInfo);
    w.addProperty(0, 51, hex("55"));
    w.addProperty(4, 13, hex("0002 0131 07"));
    w.addProperty(5, 13, hex("0002 0132 03"));
    w.addProperty(4, 16, hex("0A"));
    w.addProperty(5, 16, hex("14"));
    for (const quint32 type : {2, 3, 4, 5, 6})
        w.addMemoryResource(type, QByteArray(20, char(type)));
    return w;
}

// One frame as a dump shows it: the byte values, -1 for a masked byte.
using Shown_t = QList<int>;

// The frame a dump shows, without its stuffing when it is stuffed (STX ... ETX); empty when the
// dump is no whole frame of the bus access unit link (a record, a cEMI frame, a cut dump): its
// length field, bytes 3 and 4, must be shown and give its size with header and CRC.
Shown_t frameOf(const QString& dump)
{
    Shown_t bytes;
    for (const QString& token : dump.split(QLatin1Char(' ')))
        bytes << (token == QLatin1String("**") ? -1 : token.toInt(nullptr, 16));
    if (bytes.size() >= 2 && bytes.first() == 0x02 && bytes.last() == 0x03) {
        Shown_t frame;
        for (int i = 1; i + 1 < bytes.size(); ++i) {
            if (bytes.at(i) == 0x1B && i + 2 < bytes.size()) {
                const int code = bytes.at(++i);
                frame << (code == 0xF1 ? 0x02 : code == 0xF2 ? 0x03 : code == 0xF3 ? 0x1B : code);
            } else {
                frame << bytes.at(i);
            }
        }
        bytes = frame;
    }
    if (bytes.size() < 7 || bytes.at(3) < 0 || bytes.at(4) < 0 || bytes.at(3) * 256 + bytes.at(4) + 7 != bytes.size())
        return Shown_t();
    return bytes;
}

// The CRC of a whole frame, its own two bytes included, is 0. It is affine in the bits of the
// frame, so over the masked bits that is a system of 16 linear equations: the number of bits of
// the masked bytes it leaves free is their number less its rank. -1 when no value of the masked
// bytes gives a whole frame (the dump was read wrongly).
int iFreeBits(const Shown_t& shown)
{
    QByteArray base;
    QList<int> masked;
    for (int i = 0; i < shown.size(); ++i) {
        if (shown.at(i) < 0)
            masked << i;
        base.append(char(qMax(0, shown.at(i))));
    }
    const quint16 crc0 = BauTestPeer::u16Crc(base);
    quint16 basis[16] = {};
    int rank = 0;
    // Reduces v by the basis; a remainder is taken in when asked to.
    const auto reduce = [&](quint16 v, bool boTakeIn) {
        for (int bit = 15; bit >= 0 && v != 0; --bit) {
            if (!((v >> bit) & 1))
                continue;
            if (basis[bit] == 0) {
                if (boTakeIn) {
                    basis[bit] = v;
                    ++rank;
                }
                return v;
            }
            v ^= basis[bit];
        }
        return v;
    };
    for (const int at : masked) {
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray flipped = base;
            flipped[at] = char(flipped.at(at) ^ (1 << bit));
            reduce(quint16(BauTestPeer::u16Crc(flipped) ^ crc0), true);
        }
    }
    // The masked bits must be able to cancel what the frame's shown bytes leave.
    if (reduce(crc0, false) != 0)
        return -1;
    return 8 * int(masked.size()) - rank;
}

// A masked frame dump, where it was found and what kind of dump it is.
struct sDump_t
{
    QString channel;
    QString kind;
    QString line;
    Shown_t frame;
};

// The masked frame dumps of each line of a channel's text.
QList<sDump_t> maskedFrameDumps(const QString& channel, const QString& text)
{
    static const QRegularExpression dump(
        QStringLiteral("(?<![0-9A-Za-z*])(?:[0-9A-Fa-f]{2}|\\*\\*)(?: (?:[0-9A-Fa-f]{2}|\\*\\*))+(?![0-9A-Za-z*])"));
    static const QStringList kinds = {QStringLiteral("Daten Empfangen"), QStringLiteral("FrameDate"),
                                      QStringLiteral("Erstellter EMIB-Frame (KNX data)"), QStringLiteral("Tx I2C Msg")};
    QList<sDump_t> dumps;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String("**")))
            continue;
        for (QRegularExpressionMatchIterator it = dump.globalMatch(line); it.hasNext();) {
            const QString shown = it.next().captured(0);
            const Shown_t frame = frameOf(shown);
            if (!shown.contains(QLatin1String("**")) || frame.isEmpty())
                continue;
            QString kind = QStringLiteral("other");
            for (const QString& k : kinds) {
                if (line.contains(k))
                    kind = k;
            }
            dumps.append({channel, kind, line.left(300), frame});
        }
    }
    return dumps;
}
} // namespace

void TestAppSecretDumps::init()
{
    QVERIFY(boInitRun(6));
    m_run->setSetting(QStringLiteral("LogHandler/u8LogChannels"),
                      enLogChannelFile | enLogChannelI2c | enLogChannelStdOut | enLogChannelStdErr);
    QVERIFY(QDir(m_run->path("")).mkpath(QStringLiteral("pid")));
    m_run->setSetting(QStringLiteral("SystemModel/strPidPath"), m_run->path("pid"));
    m_run->setSetting(QStringLiteral("PIDDownload/u32AuthorizeKey"), cKey);
    m_unit.reset(new BauUnitModel);
    m_unit->key = cKey;
    m_unit->properties[{0, 0x0F}] = cOrderInfo;
}

void TestAppSecretDumps::cleanup()
{
    cleanupRun(12000);
    m_unit.reset();
}

void TestAppSecretDumps::maskedFramesCannotBeSolved()
{
    QVERIFY(pidFile().write(m_run->path("pid/panel.pid")));
    QVERIFY(boStartWithPeer());
    m_peer->setAutoConfirm(true);
    m_peer->setUnitModel(m_unit.data());
    const QList<QPair<quint8, QByteArray>> startup = {{cSystemChannel, BauTestPeer::systemRecord()},
                                                      {cPinChannel, pinRecord()}};
    m_peer->setStartupRecords(startup);
    m_peer->playStartup(startup);
    QVERIFY(boWaitForLog(cRun));
    QVERIFY(boLeaveLoadingMessage(*m_run));

    // The system menu, the commissioning screen, its file browser and the file.
    knob({0, 1});
    QVERIFY(boWaitForLog(cCommissioning));
    const int paints = int(m_run->log().count(cListPaint));
    knob({0});
    QVERIFY(boWaitForLog(cListPaint, paints + 1));
    knob({0});
    QVERIFY(boWaitForLog(cResult));
    QVERIFY(boWaitForLog(QStringLiteral("Succ 1 (err 0, inf 0)")));
    // Everything logged so far has gone out on every channel.
    QVERIFY(boSettled());
    QVERIFY(m_run->boStopWith(SIGTERM));

    QStringList debugTexts;
    for (const QByteArray& frame : m_peer->frames()) {
        if (quint8(frame.at(2)) == BauTestPeer::enServiceDebug)
            debugTexts << QString::fromUtf8(BauTestPeer::payload(frame));
    }
    QList<sDump_t> dumps = maskedFrameDumps(QStringLiteral("log file"), m_run->log());
    dumps += maskedFrameDumps(QStringLiteral("standard output"),
                              QString::fromUtf8(m_run->process()->readAllStandardOutput()));
    dumps +=
        maskedFrameDumps(QStringLiteral("standard error"), QString::fromUtf8(m_run->process()->readAllStandardError()));
    dumps += maskedFrameDumps(QStringLiteral("debug frames"), debugTexts.join(QLatin1Char('\n')));

    QSet<QString> seen;
    for (const sDump_t& d : dumps) {
        // The bytes masked in front of the CRC, which was computed over them.
        int secretBytes = 0;
        for (int i = 0; i + 2 < d.frame.size(); ++i)
            secretBytes += d.frame.at(i) < 0 ? 1 : 0;
        const int free = iFreeBits(d.frame);
        QVERIFY2(free == 8 * secretBytes,
                 qPrintable(QStringLiteral("%1: the CRC leaves %2 of the %3 bits masked before it free:\n%4")
                                .arg(d.channel)
                                .arg(free)
                                .arg(8 * secretBytes)
                                .arg(d.line)));
        seen.insert(d.channel + QStringLiteral(": ") + d.kind);
    }
    // Each channel had the PIN's frame as received and decoded, and the key's as built and sent;
    // the debug frames carry no record of the bus link's own item, only the receipt of the
    // receiving thread.
    QStringList expected = {QStringLiteral("debug frames: Daten Empfangen")};
    for (const char* channel : {"log file", "standard output", "standard error"}) {
        for (const char* kind : {"Daten Empfangen", "FrameDate", "Erstellter EMIB-Frame (KNX data)", "Tx I2C Msg"})
            expected << QLatin1String(channel) + QStringLiteral(": ") + QLatin1String(kind);
    }
    for (const QString& what : expected)
        QVERIFY2(seen.contains(what), qPrintable(what));
}

QTEST_GUILESS_MAIN(TestAppSecretDumps)
#include "tst_appsecretdumps.moc"
