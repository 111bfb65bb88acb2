// The weekly time switch's group in the persistent-data file: written and read back, taken
// over or refused by the model handler when the function is configured again, and the old
// file's stream converted.

#include <QtTest>

#include <QDataStream>
#include <QFile>
#include <QSettings>

#include <array>
#include <memory>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/wochenuhr/LuWochenSchaltUhrMVC.h"
#include "mvc/wochenuhr/WochenUhrTestClock.h"
#include "support/V0PersistentFile.h"
#include "util/LuClock.h"
#include "util/LuConfigBuilder.h"
#include "util/LuSettings.h"

namespace {

typedef QLuWochenUhrModel::sPersistentConfigV2_tag Record;
typedef std::array<u8_t, 4> Types;

enum : int { cChannel = 12, cGui = 800, cParentGui = FnTest::cListId };
// Cfg: bits 4-5 the programs in use less one, bit 7 overwrite.
enum : u8_t { cCfgTwo = 0x10, cCfgThree = 0x20, cCfgFour = 0x30, cCfgOverwrite = 0x80 };
// 10 July 2025.
const QDate s_today(2025, 7, 10);
const QString s_strKey = QStringLiteral("12_QLuWochenUhrModel_800_500");
const QByteArray s_oldTypeName("QLuWochenUhrModel::sPersistentConfig_t");

QVariant valueOfType(u8_t type, int n)
{
    if (type <= 1)
        return QVariant(n % 2 == 1);
    if (type <= 5)
        return QVariant(uint(10 * n + type));
    return QVariant(15.5 + n);
}

// The configuration: every block in use on weekdays at (6 + program):(10 × block).
QByteArray configRecord(u8_t cfg, const Types& types)
{
    Wochenprogramm wps[4] = {
        {true, false, types[0]}, {true, false, types[1]}, {true, false, types[2]}, {true, false, types[3]}};
    for (int p = 0; p < 4; ++p) {
        for (quint8 b = 0; b < 4; ++b) {
            wps[p].setSwitchHour(b, quint8(6 + p), false);
            wps[p].setSwitchMinute(b, quint8(10 * b), false);
            wps[p].setActiveWeekDays(b, 0x1F, false);
            wps[p].setTimeBlockStatus(b, 1, false);
            wps[p].setTimeBlockValue(b, valueOfType(types[p], b));
        }
    }
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray out;
    QLuWochenUhrModel::pBuildConfig(builder, out, QLuWochenUhrModel::enAppId, cGui, cParentGui, 3, QStringLiteral("A"),
                                    QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), cfg, wps[0], wps[1],
                                    wps[2], wps[3]);
    return out;
}

// A record in which every field of every program and block differs from its neighbours.
Record distinctRecord(const Types& types)
{
    Record r;
    r.m_AbsenceStartDate = QDate(2024, 8, 1);
    r.m_AbsenceEndDate = QDate(2024, 8, 14);
    r.m_ChannelCount = 3;
    for (int p = 0; p < 4; ++p) {
        r.m_boIsActive[p] = p % 2 == 0;
        r.m_boIsRandomActive[p] = p == 1;
        r.u8ValueType[p] = types[p];
        for (int b = 0; b < 4; ++b) {
            const int n = 4 * p + b;
            r.u8SwitchHour[p][b] = u8_t(n + 1);
            r.u8SwitchMin[p][b] = u8_t(3 * n + 2);
            r.u8ActiveWeekDays[p][b] = u8_t(0x7F >> (n % 7));
            r.enTimeBlockStatus[p][b] = enTimeBlockStatus_t(n % 4);
            r.vValue[p][b] = valueOfType(types[p], n);
            r.boAstroStatus[p][b] = p != 1 && b % 2 == 1;
            r.enAstroLockStatus[p][b] = enAstroLockStatus_t(n % 3);
            r.u8AstroLockTimeHour[p][b] = u8_t(23 - n);
            r.u8AstroLockTimeMin[p][b] = u8_t(59 - 2 * n);
            r.u16AstroRefDay[p][b] = u16_t(20 * n + 5);
            r.bAstroRefDayInSummerTime[p][b] = n % 3 == 0;
        }
    }
    return r;
}

void compareRecords(const Record& read, const Record& expected)
{
    QCOMPARE(read.m_AbsenceStartDate, expected.m_AbsenceStartDate);
    QCOMPARE(read.m_AbsenceEndDate, expected.m_AbsenceEndDate);
    QCOMPARE(read.m_ChannelCount, expected.m_ChannelCount);
    for (int p = 0; p < 4; ++p) {
        QCOMPARE(read.m_boIsActive[p], expected.m_boIsActive[p]);
        QCOMPARE(read.m_boIsRandomActive[p], expected.m_boIsRandomActive[p]);
        QCOMPARE(read.u8ValueType[p], expected.u8ValueType[p]);
        for (int b = 0; b < 4; ++b) {
            QCOMPARE(read.u8SwitchHour[p][b], expected.u8SwitchHour[p][b]);
            QCOMPARE(read.u8SwitchMin[p][b], expected.u8SwitchMin[p][b]);
            QCOMPARE(read.u8ActiveWeekDays[p][b], expected.u8ActiveWeekDays[p][b]);
            QCOMPARE(read.enTimeBlockStatus[p][b], expected.enTimeBlockStatus[p][b]);
            QCOMPARE(read.vValue[p][b].typeId(), expected.vValue[p][b].typeId());
            QCOMPARE(read.vValue[p][b], expected.vValue[p][b]);
            QCOMPARE(read.boAstroStatus[p][b], expected.boAstroStatus[p][b]);
            QCOMPARE(read.enAstroLockStatus[p][b], expected.enAstroLockStatus[p][b]);
            QCOMPARE(read.u8AstroLockTimeHour[p][b], expected.u8AstroLockTimeHour[p][b]);
            QCOMPARE(read.u8AstroLockTimeMin[p][b], expected.u8AstroLockTimeMin[p][b]);
            QCOMPARE(read.u16AstroRefDay[p][b], expected.u16AstroRefDay[p][b]);
            QCOMPARE(read.bAstroRefDayInSummerTime[p][b], expected.bAstroRefDayInSummerTime[p][b]);
        }
    }
}

// The record as the old program streamed it; refDay goes to program 1, block 2.
QByteArray oldStream(const Record& r)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_4_0);
    s << r.m_AbsenceStartDate << r.m_AbsenceEndDate << quint8(r.m_ChannelCount);
    for (int p = 0; p < 4; ++p) {
        s << r.m_boIsActive[p] << r.m_boIsRandomActive[p] << quint8(r.u8ValueType[p]);
        for (int b = 0; b < 4; ++b)
            s << quint8(r.u8SwitchHour[p][b]) << quint8(r.u8SwitchMin[p][b]) << quint8(r.u8ActiveWeekDays[p][b])
              << quint8(r.enTimeBlockStatus[p][b]) << r.vValue[p][b] << r.boAstroStatus[p][b]
              << quint8(r.enAstroLockStatus[p][b]) << quint8(r.u8AstroLockTimeHour[p][b])
              << quint8(r.u8AstroLockTimeMin[p][b]) << quint16(r.u16AstroRefDay[p][b]);
    }
    return bytes;
}

void storeGroup(const Record& r)
{
    QLuWochenUhrModel::writePersistentData(*pGetPersistentSettings(), s_strKey, r);
    pGetPersistentSettings()->sync();
}

// The group as the file holds it; false when it cannot be read.
bool readFileGroup(Record& out)
{
    pGetPersistentSettings()->sync();
    QSettings file(strGetPersistentPath(), QSettings::IniFormat);
    return QLuWochenUhrModel::readPersistentData(file, s_strKey, out);
}

int handlerErrors(qint64 mark, const QString& text)
{
    return LogCapture::count(mark, enLogItemModelHandler, enLogModeError, text);
}

} // namespace

class TestWochenUhrPersistent : public QObject
{
    Q_OBJECT
    FnTest::Fixture m_fx;

    // The function's record as the bus access unit hands it over while the handler configures.
    QLuWochenUhrModel* configure(u8_t cfg, const Types& types)
    {
        if (!m_fx.pHandler->boCreateModel(QLuWochenUhrModel::enAppId, cChannel, configRecord(cfg, types)))
            return nullptr;
        return qobject_cast<QLuWochenUhrModel*>(m_fx.model(cChannel));
    }
    // What the function's model makes of a configuration, as its group would hold it.
    static Record configuredRecord(u8_t cfg, const Types& types)
    {
        QLuWochenUhrModel model(nullptr, configRecord(cfg, types), cChannel);
        model.updatePersistentRecord();
        return model.persistentConfig();
    }
    static void clearPersistentFile()
    {
        resetPersistentSettings();
        QFile::remove(strGetPersistentPath());
    }

    // A new handler over an old file that holds the record as the old program streamed it.
    void restartWithOldFile(const QByteArray& stream)
    {
        m_fx.tearDown();
        clearPersistentFile();
        QFile file(strGetPersistentPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[persistent]\n" + v0Line(s_strKey.toLatin1(), v0Record(s_oldTypeName, stream)));
        file.close();
        m_fx.setUp();
    }

private slots:
    void initTestCase() { m_fx.initTestCase(); }
    void init()
    {
        clearPersistentFile();
        setClock(QDateTime(s_today, QTime(12, 0), Qt::UTC));
        m_fx.setUp();
    }
    void cleanup()
    {
        m_fx.tearDown();
        LuClock::setOffsetMSecs(0);
    }

    void writeAndReadBackEveryField()
    {
        const Record written = distinctRecord({0, 2, 5, 7});
        const QString path = strGetPersistentPath() + QStringLiteral(".roundtrip");
        {
            QSettings out(path, QSettings::IniFormat);
            QVERIFY(QLuWochenUhrModel::writePersistentData(out, s_strKey, written));
        }
        QSettings in(path, QSettings::IniFormat);
        Record read;
        QVERIFY(QLuWochenUhrModel::readPersistentData(in, s_strKey, read));
        compareRecords(read, written);
        // The settings object knows them only as texts; the value type decides.
        QCOMPARE(read.vValue[1][2].typeId(), int(QMetaType::UInt));
        QCOMPARE(read.vValue[1][2], QVariant(uint(10 * 6 + 2)));
        QCOMPARE(read.vValue[3][1].typeId(), int(QMetaType::Double));
        QCOMPARE(read.vValue[3][1], QVariant(15.5 + 13));
        QCOMPARE(read.vValue[0][1].typeId(), int(QMetaType::Bool));
        QFile::remove(path);
    }

    // Where each field stands in the file, for other readers of it: the settings object
    // counts array entries from 1 and keeps each array's size beside them.
    void keysInTheFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::newRow("version") << QStringLiteral("VERSION") << QStringLiteral("2");
        QTest::newRow("first day of absence") << QStringLiteral("m_AbsenceStartDate") << QStringLiteral("2024-08-01");
        QTest::newRow("last day of absence") << QStringLiteral("m_AbsenceEndDate") << QStringLiteral("2024-08-14");
        QTest::newRow("programs in use") << QStringLiteral("m_ChannelCount") << QStringLiteral("3");
        QTest::newRow("programs") << QStringLiteral("WochenProgramm/size") << QStringLiteral("4");
        QTest::newRow("program 1 on") << QStringLiteral("WochenProgramm/1/m_boIsActive") << QStringLiteral("true");
        QTest::newRow("program 2 off") << QStringLiteral("WochenProgramm/2/m_boIsActive") << QStringLiteral("false");
        QTest::newRow("program 2 random")
            << QStringLiteral("WochenProgramm/2/m_boIsRandomActive") << QStringLiteral("true");
        QTest::newRow("program 3 value type") << QStringLiteral("WochenProgramm/3/u8ValueType") << QStringLiteral("5");
        QTest::newRow("program 4 value type") << QStringLiteral("WochenProgramm/4/u8ValueType") << QStringLiteral("7");
        QTest::newRow("blocks") << QStringLiteral("WochenProgramm/3/TimeBlock/size") << QStringLiteral("4");
        QTest::newRow("hour") << QStringLiteral("WochenProgramm/1/TimeBlock/2/u8SwitchHour") << QStringLiteral("2");
        QTest::newRow("minute") << QStringLiteral("WochenProgramm/2/TimeBlock/3/u8SwitchMin") << QStringLiteral("20");
        QTest::newRow("weekdays") << QStringLiteral("WochenProgramm/3/TimeBlock/4/u8ActiveWeekDays")
                                  << QStringLiteral("7");
        QTest::newRow("status") << QStringLiteral("WochenProgramm/4/TimeBlock/4/enTimeBlockStatus")
                                << QStringLiteral("3");
        QTest::newRow("switch value") << QStringLiteral("WochenProgramm/1/TimeBlock/2/vValue")
                                      << QStringLiteral("true");
        QTest::newRow("percent value") << QStringLiteral("WochenProgramm/2/TimeBlock/3/vValue") << QStringLiteral("62");
        QTest::newRow("temperature value")
            << QStringLiteral("WochenProgramm/4/TimeBlock/2/vValue") << QStringLiteral("28.5");
        QTest::newRow("astro") << QStringLiteral("WochenProgramm/3/TimeBlock/2/boAstroStatus")
                               << QStringLiteral("true");
        QTest::newRow("lock status") << QStringLiteral("WochenProgramm/3/TimeBlock/4/enAstroLockStatus")
                                     << QStringLiteral("2");
        QTest::newRow("lock hour") << QStringLiteral("WochenProgramm/2/TimeBlock/4/u8AstroLockTimeHour")
                                   << QStringLiteral("16");
        QTest::newRow("lock minute") << QStringLiteral("WochenProgramm/4/TimeBlock/3/u8AstroLockTimeMin")
                                     << QStringLiteral("31");
        QTest::newRow("reference day") << QStringLiteral("WochenProgramm/3/TimeBlock/4/u16AstroRefDay")
                                       << QStringLiteral("225");
        QTest::newRow("reference day in summer time")
            << QStringLiteral("WochenProgramm/4/TimeBlock/4/bAstroRefDayInSummerTime") << QStringLiteral("true");
    }
    void keysInTheFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        const QString file = strGetPersistentPath() + QStringLiteral(".keys");
        {
            QSettings out(file, QSettings::IniFormat);
            QVERIFY(QLuWochenUhrModel::writePersistentData(out, s_strKey, distinctRecord({0, 2, 5, 7})));
        }
        const QSettings in(file, QSettings::IniFormat);
        const QVariant stored = in.value(s_strKey + QLatin1Char('/') + path);
        QFile::remove(file);
        QVERIFY2(stored.isValid(), qPrintable(path));
        QCOMPARE(stored.toString(), text);
        if (path.contains(QLatin1String("Date")))
            QCOMPARE(stored.typeId(), int(QMetaType::QDate));
    }

    void groupsThatHoldNoRecord_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        QTest::newRow("no group") << QByteArray("[Other]\nVERSION=2\n") << QString();
        QTest::newRow("version 3") << QByteArray("[12_QLuWochenUhrModel_800_500]\nVERSION=3\n")
                                   << QStringLiteral("QLuWochenUhrModel::readPersistentData: unknown version 3");
        QTest::newRow("version no number")
            << QByteArray("[12_QLuWochenUhrModel_800_500]\nVERSION=two\n")
            << QStringLiteral("QLuWochenUhrModel::readPersistentData: block '12_QLuWochenUhrModel_800_500' refused: "
                              "key 'VERSION' holds 'two', not a number of -2147483648 to 2147483647");
    }
    void groupsThatHoldNoRecord()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        const QString path = strGetPersistentPath() + QStringLiteral(".norecord");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QSettings in(path, QSettings::IniFormat);
        Record read;
        const qint64 mark = LogCapture::mark();
        QVERIFY(!QLuWochenUhrModel::readPersistentData(in, s_strKey, read));
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError, QString()),
                 error.isEmpty() ? 0 : 1);
        if (!error.isEmpty())
            QCOMPARE(handlerErrors(mark, error), 1);
        QFile::remove(path);
    }

    // A group of version 2 with a key missing or garbled is refused whole, with a record that
    // names the key: no switching time of it reads as 00:00.
    void missingAndBadKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("why");
        QTest::newRow("hour missing") << QStringLiteral("WochenProgramm/2/TimeBlock/3/u8SwitchHour") << QString()
                                      << QStringLiteral("missing");
        QTest::newRow("minute no number")
            << QStringLiteral("WochenProgramm/4/TimeBlock/1/u8SwitchMin") << QStringLiteral("zehn")
            << QStringLiteral("holds 'zehn', not a number of 0 to 255");
        QTest::newRow("flag garbled") << QStringLiteral("WochenProgramm/3/m_boIsActive") << QStringLiteral("vielleicht")
                                      << QStringLiteral("holds 'vielleicht', not a flag");
        QTest::newRow("absence end missing")
            << QStringLiteral("m_AbsenceEndDate") << QString() << QStringLiteral("missing");
        QTest::newRow("percent value no number")
            << QStringLiteral("WochenProgramm/2/TimeBlock/1/vValue") << QStringLiteral("viel")
            << QStringLiteral("holds 'viel', not a value of its type");
    }
    void missingAndBadKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, why);
        storeGroup(distinctRecord({0, 2, 5, 7}));
        QSettings& s = *pGetPersistentSettings();
        if (text.isNull())
            s.remove(s_strKey + QLatin1Char('/') + key);
        else
            s.setValue(s_strKey + QLatin1Char('/') + key, text);
        const qint64 mark = LogCapture::mark();
        Record read;
        QVERIFY(!readFileGroup(read));
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError, QString()), 1);
        QCOMPARE(handlerErrors(mark,
                               QStringLiteral("QLuWochenUhrModel::readPersistentData: block '%1' refused: key "
                                              "'%2' %3")
                                   .arg(s_strKey, key, why)),
                 1);
    }

    // Restored by the handler when the function comes again with the same value types.
    void storedGroupTakenOver()
    {
        const Types types{0, 2, 4, 7};
        Record stored = configuredRecord(cCfgFour, types);
        stored.u8SwitchHour[0][0] = 5;
        stored.u8ActiveWeekDays[2][3] = 0x60;
        stored.vValue[1][1] = 77u;
        stored.vValue[3][2] = 21.5;
        stored.m_AbsenceStartDate = QDate(2024, 8, 1);
        storeGroup(stored);
        QLuWochenUhrModel* pModel = configure(cCfgFour, types);
        QVERIFY(pModel);
        QCOMPARE(int(pModel->wochenprogramm(0).m_TimeBlock[0].u8SwitchHour), 5);
        QCOMPARE(int(pModel->wochenprogramm(2).m_TimeBlock[3].u8ActiveWeekDays), 0x60);
        QCOMPARE(pModel->wochenprogramm(1).m_TimeBlock[1].vValue, QVariant(77u));
        QCOMPARE(pModel->wochenprogramm(3).m_TimeBlock[2].vValue, QVariant(21.5));
        QCOMPARE(pModel->persistentConfig().m_AbsenceStartDate, QDate(2024, 8, 1));
    }

    // The setters limit what the file holds; a block whose time or days were out of range
    // does not switch at the limit instead.
    void storedBlockOutOfRangeStaysInactive_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("status");
        QTest::newRow("in range") << 23 << 59 << 0x7F << 1;
        QTest::newRow("hour 24") << 24 << 0 << 0x01 << 0;
        QTest::newRow("minute 60") << 8 << 60 << 0x01 << 0;
        QTest::newRow("weekday bit 7") << 8 << 0 << 0x81 << 0;
    }
    void storedBlockOutOfRangeStaysInactive()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(int, days);
        QFETCH(int, status);
        const Types types{0, 2, 4, 7};
        Record stored = configuredRecord(cCfgFour, types);
        stored.u8SwitchHour[1][3] = u8_t(hour);
        stored.u8SwitchMin[1][3] = u8_t(minute);
        stored.u8ActiveWeekDays[1][3] = u8_t(days);
        stored.enTimeBlockStatus[1][3] = enTimeBlockAlwaysActive;
        storeGroup(stored);
        QLuWochenUhrModel* pModel = configure(cCfgFour, types);
        QVERIFY(pModel);
        const sTimeBlock_t& tb = pModel->wochenprogramm(1).m_TimeBlock[3];
        QCOMPARE(int(tb.enTimeBlockStatus), status);
        QCOMPARE(int(tb.u8SwitchHour), qMin(hour, 23));
        QCOMPARE(int(tb.u8SwitchMin), qMin(minute, 59));
    }

    // A number beyond the field is no sound time either, whichever way it lies: the block is
    // refused, and the configured programs are in force.
    void storedHourBeyondRangeRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("256") << QStringLiteral("256");
        QTest::newRow("300") << QStringLiteral("300");
        QTest::newRow("beyond 32 bits") << QStringLiteral("4294967296");
        QTest::newRow("-1") << QStringLiteral("-1");
    }
    void storedHourBeyondRangeRefused()
    {
        QFETCH(QString, text);
        const Types types{0, 2, 4, 7};
        const Record configured = configuredRecord(cCfgFour, types);
        Record stored = configured;
        stored.enTimeBlockStatus[1][3] = enTimeBlockAlwaysActive;
        stored.u8SwitchMin[0][0] = u8_t((configured.u8SwitchMin[0][0] + 7) % 60);
        storeGroup(stored);
        const QString key = QStringLiteral("WochenProgramm/2/TimeBlock/4/u8SwitchHour");
        pGetPersistentSettings()->setValue(s_strKey + QLatin1Char('/') + key, text);
        const qint64 mark = LogCapture::mark();
        QLuWochenUhrModel* pModel = configure(cCfgFour, types);
        QVERIFY(pModel);
        QCOMPARE(handlerErrors(mark,
                               QStringLiteral("QLuWochenUhrModel::readPersistentData: block '%1' refused: key "
                                              "'%2' holds '%3', not a number of 0 to 255")
                                   .arg(s_strKey, key, text)),
                 1);
        const sTimeBlock_t& tb = pModel->wochenprogramm(1).m_TimeBlock[3];
        QCOMPARE(int(tb.enTimeBlockStatus), int(configured.enTimeBlockStatus[1][3]));
        QCOMPARE(int(pModel->wochenprogramm(0).m_TimeBlock[0].u8SwitchMin), int(configured.u8SwitchMin[0][0]));
    }

    // The model's own record carries a value of a type the configuration does not know as the
    // file gave it; the rest of the group is still the user's.
    void valueOfUnknownTypeKeepsGroup()
    {
        const Types types{0, 2, 8, 7};
        Record stored = configuredRecord(cCfgFour, types);
        QCOMPARE(int(stored.u8ValueType[2]), 8);
        stored.vValue[2][1] = QStringLiteral("kaputt");
        stored.u8SwitchHour[0][0] = 5;
        storeGroup(stored);
        const qint64 mark = LogCapture::mark();
        QLuWochenUhrModel* pModel = configure(cCfgFour, types);
        QVERIFY(pModel);
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError,
                                               QStringLiteral("QLuWochenUhrModel::")),
                 0);
        QCOMPARE(int(pModel->wochenprogramm(0).m_TimeBlock[0].u8SwitchHour), 5);
    }

    void refusedGroupRewrittenFromConfiguration_data()
    {
        QTest::addColumn<QByteArray>("storedTypes");
        QTest::addColumn<int>("storedVersion");
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("recordMode");
        // When set, the text the file holds as program 1's value type.
        QTest::addColumn<QString>("typeText");
        QTest::newRow("version 3") << QByteArray("\x00\x02\x04\x07", 4) << 3
                                   << QStringLiteral("QLuWochenUhrModel::readPersistentData: unknown version 3")
                                   << int(enLogModeError) << QString();
        QTest::newRow("program 2: value type 4 to 5")
            << QByteArray("\x00\x02\x04\x07", 4) << 2 << QStringLiteral("handlePersistentSettings data incompatible")
            << int(enLogModeVerbose) << QString();
        QTest::newRow("program 3: value type 6 to 7")
            << QByteArray("\x00\x02\x05\x06", 4) << 2 << QStringLiteral("handlePersistentSettings data incompatible")
            << int(enLogModeVerbose) << QString();
        // Program 1 is configured with value type 0: none of these may read as 0.
        for (const char* pText : {"256", "65536", "-1"})
            QTest::addRow("program 1: value type %s", pText)
                << QByteArray("\x00\x02\x05\x07", 4) << 2
                << QStringLiteral("QLuWochenUhrModel::readPersistentData: block '%1' refused: key "
                                  "'WochenProgramm/1/u8ValueType' holds '%2', not a number of 0 to 255")
                       .arg(s_strKey, QLatin1String(pText))
                << int(enLogModeError) << QString::fromLatin1(pText);
    }
    // The user's settings of every program go, not only those of the changed one.
    void refusedGroupRewrittenFromConfiguration()
    {
        QFETCH(QByteArray, storedTypes);
        QFETCH(int, storedVersion);
        QFETCH(QString, record);
        QFETCH(int, recordMode);
        QFETCH(QString, typeText);
        const Types configured{0, 2, 5, 7};
        const Types old{u8_t(storedTypes[0]), u8_t(storedTypes[1]), u8_t(storedTypes[2]), u8_t(storedTypes[3])};
        Record stored = configuredRecord(cCfgFour, old);
        for (int p = 0; p < 4; ++p)
            stored.u8SwitchHour[p][1] = u8_t(20 + p);
        storeGroup(stored);
        pGetPersistentSettings()->setValue(s_strKey + QStringLiteral("/VERSION"), storedVersion);
        if (!typeText.isNull())
            pGetPersistentSettings()->setValue(s_strKey + QStringLiteral("/WochenProgramm/1/u8ValueType"), typeText);
        const qint64 mark = LogCapture::mark();
        QLuWochenUhrModel* pModel = configure(cCfgFour, configured);
        QVERIFY(pModel);
        QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, recordMode, record), 1);
        for (int p = 0; p < 4; ++p)
            QCOMPARE(int(pModel->wochenprogramm(p).m_TimeBlock[1].u8SwitchHour), 6 + p);
        Record inFile;
        QVERIFY(readFileGroup(inFile));
        compareRecords(inFile, configuredRecord(cCfgFour, configured));
    }

    void overwriteKeepsAbsencePeriod_data()
    {
        QTest::addColumn<bool>("boFirstTimeClear");
        QTest::newRow("first-time clear: configuration overwrites") << true;
        QTest::newRow("plain clear: stored group restored") << false;
    }
    void overwriteKeepsAbsencePeriod()
    {
        QFETCH(bool, boFirstTimeClear);
        const Types types{0, 2, 4, 7};
        Record stored = configuredRecord(cCfgTwo | cCfgOverwrite, types);
        stored.m_AbsenceStartDate = QDate(2024, 8, 1);
        stored.m_AbsenceEndDate = QDate(2024, 8, 14);
        for (int p = 0; p < 4; ++p) {
            stored.u8SwitchMin[p][2] = 45;
            for (int b = 0; b < 4; ++b)
                stored.u16AstroRefDay[p][b] = 100;
        }
        storeGroup(stored);
        if (boFirstTimeClear)
            QVERIFY(m_fx.process(QLuEvent(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_FIRST_TIME_CLEAR)));
        m_fx.pHandler->pGetSystemModel()->setVal(enSysKeySummerTime, true, 0, true);
        QLuWochenUhrModel* pModel = configure(cCfgTwo | cCfgOverwrite, types);
        QVERIFY(pModel);

        QCOMPARE(pModel->persistentConfig().m_AbsenceStartDate, QDate(2024, 8, 1));
        QCOMPARE(pModel->persistentConfig().m_AbsenceEndDate, QDate(2024, 8, 14));
        Record inFile;
        QVERIFY(readFileGroup(inFile));
        QCOMPARE(inFile.m_AbsenceStartDate, QDate(2024, 8, 1));
        QCOMPARE(inFile.m_AbsenceEndDate, QDate(2024, 8, 14));
        for (int p = 0; p < 4; ++p) {
            const sTimeBlock_t* blocks = pModel->wochenprogramm(p).m_TimeBlock;
            const bool boInUse = p < 2;
            for (int b = 0; b < 4; ++b) {
                // After the first-time clear every block's reference is today, and the programs
                // in use take the summer time in force.
                const int day = boFirstTimeClear ? s_today.dayOfYear() : 100;
                QCOMPARE(int(blocks[b].u16AstroRefDay), day);
                QCOMPARE(int(inFile.u16AstroRefDay[p][b]), day);
                QCOMPARE(blocks[b].bAstroRefDayInSummerTime, boFirstTimeClear && boInUse);
                QCOMPARE(inFile.bAstroRefDayInSummerTime[p][b], boFirstTimeClear && boInUse);
            }
            QCOMPARE(int(blocks[2].u8SwitchMin), boFirstTimeClear ? 20 : 45);
        }
    }

    void programCountFromConfiguration_data()
    {
        QTest::addColumn<int>("storedCount");
        QTest::addColumn<int>("cfg");
        QTest::addColumn<int>("count");
        QTest::newRow("stored 4, configured 2") << 4 << int(cCfgTwo) << 2;
        QTest::newRow("stored 1, configured 3") << 1 << int(cCfgThree) << 3;
    }
    void programCountFromConfiguration()
    {
        QFETCH(int, storedCount);
        QFETCH(int, cfg);
        QFETCH(int, count);
        const Types types{0, 2, 4, 7};
        Record stored = configuredRecord(u8_t(cfg), types);
        stored.m_ChannelCount = u8_t(storedCount);
        stored.u8SwitchHour[2][0] = 9;
        stored.m_AbsenceStartDate = QDate(2024, 8, 1);
        storeGroup(stored);
        QLuWochenUhrModel* pModel = configure(u8_t(cfg), types);
        QVERIFY(pModel);
        // Dates and programs are the user's, the number in use the installer's.
        QCOMPARE(int(pModel->u8ChannelCount()), count);
        QCOMPARE(int(pModel->wochenprogramm(2).m_TimeBlock[0].u8SwitchHour), 9);
        QCOMPARE(pModel->persistentConfig().m_AbsenceStartDate, QDate(2024, 8, 1));
        m_fx.pHandler->writePersistentSettings(pModel);
        Record inFile;
        QVERIFY(readFileGroup(inFile));
        QCOMPARE(int(inFile.m_ChannelCount), count);
    }

    // Whatever the handler hands over, a record that is not the model's own is refused.
    void brokenHandlerRecordRefused_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a few bytes") << QByteArray("xyz");
        QTest::newRow("last byte missing") << QByteArray("-");
    }
    void brokenHandlerRecordRefused()
    {
        QFETCH(QByteArray, data);
        storeGroup(configuredRecord(cCfgTwo, {0, 2, 4, 7}));
        QLuWochenUhrModel* pModel = configure(cCfgTwo, {0, 2, 4, 7});
        QVERIFY(pModel);
        if (data == "-") {
            QVERIFY(pModel->readPersistentRecord(data));
            QVERIFY(pModel->boPersistentDataCompatible(data));
            data.chop(1);
        }
        pModel->updatePersistentRecord();
        const Record before = pModel->persistentConfig();
        const qint64 mark = LogCapture::mark();
        QVERIFY(!pModel->boPersistentDataCompatible(data));
        QByteArray apply = data;
        pModel->applyPersistentData(apply);
        QCOMPARE(handlerErrors(mark,
                               QStringLiteral("QLuWochenUhrModel::boPersistentDataCompatible: '%1' record cut "
                                              "short; nothing taken over")
                                   .arg(s_strKey)),
                 1);
        QCOMPARE(handlerErrors(mark,
                               QStringLiteral("QLuWochenUhrModel::applyPersistentData: '%1' record cut short; "
                                              "nothing taken over")
                                   .arg(s_strKey)),
                 1);
        pModel->updatePersistentRecord();
        compareRecords(pModel->persistentConfig(), before);
    }

    // The old file's day of reference decides whether it lay in summer time.
    void oldFileConverted_data()
    {
        QTest::addColumn<int>("refDay");
        QTest::addColumn<bool>("boSummer");
        QTest::newRow("day 90") << 90 << false;
        QTest::newRow("day 91") << 91 << true;
        QTest::newRow("day 100") << 100 << true;
        QTest::newRow("day 304") << 304 << true;
        QTest::newRow("day 305") << 305 << false;
    }
    void oldFileConverted()
    {
        QFETCH(int, refDay);
        QFETCH(bool, boSummer);
        const Types types{1, 3, 5, 6};
        Record old = distinctRecord(types);
        old.u16AstroRefDay[1][2] = u16_t(refDay);
        const qint64 mark = LogCapture::mark();
        restartWithOldFile(oldStream(old));
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError, QString()), 0);

        Record expected = old;
        for (int p = 0; p < 4; ++p)
            for (int b = 0; b < 4; ++b)
                expected.bAstroRefDayInSummerTime[p][b] =
                    expected.u16AstroRefDay[p][b] >= 91 && expected.u16AstroRefDay[p][b] <= 304;
        Record converted;
        QVERIFY(readFileGroup(converted));
        compareRecords(converted, expected);
        QCOMPARE(converted.bAstroRefDayInSummerTime[1][2], boSummer);
        QCOMPARE(int(converted.u16AstroRefDay[1][2]), refDay);
    }

    void oldStreamCutOrCorrupt_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("why");
        const QByteArray whole = oldStream(distinctRecord({0, 2, 5, 7}));
        QTest::newRow("empty") << QByteArray() << QStringLiteral("cut short");
        // The variant's closing parenthesis behind the record must not stand in for its last byte.
        QTest::newRow("last byte cut") << whole.left(whole.size() - 1) << QStringLiteral("cut short");
        QTest::newRow("cut in the first block") << whole.left(25) << QStringLiteral("cut short");
        QByteArray userType;
        {
            QDataStream s(&userType, QIODevice::WriteOnly);
            s.setVersion(QDataStream::Qt_4_0);
            s << QDate(2024, 1, 1) << QDate(2024, 1, 2) << quint8(1) << true << false << quint8(2) << quint8(7)
              << quint8(0) << quint8(1) << quint8(1) << quint32(127) << quint32(8);
            s.writeRawData("QPixmap", 8);
            s << quint32(0xFFFFFFF0u);
        }
        QTest::newRow("value of a user type") << userType << QStringLiteral("program 0 block 0: no plain value");
        QTest::newRow("garbage") << QByteArray(40, '\xA5') << QStringLiteral("program 0 block 0: no plain value");
    }
    void oldStreamCutOrCorrupt()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QString, why);
        const qint64 mark = LogCapture::mark();
        restartWithOldFile(stream);
        // The handler tries the conversion again while nothing took the old file's place.
        const int refused = handlerErrors(mark,
                                          QStringLiteral("QLuWochenUhrModel::convertOldPersistentData: '%1' "
                                                         "record %2; nothing taken over")
                                              .arg(s_strKey, why));
        QVERIFY(refused > 0);
        QCOMPARE(handlerErrors(mark,
                               QStringLiteral("ModelHandler: V0 block '%1' not converted: converting the "
                                              "'QLuWochenUhrModel::sPersistentConfig_t' record failed")
                                   .arg(s_strKey)),
                 refused);
        QVERIFY(!pGetPersistentSettings()->childGroups().contains(s_strKey));
        // The function configured afterwards starts from its configuration.
        QLuWochenUhrModel* pModel = configure(cCfgTwo, {0, 2, 5, 7});
        QVERIFY(pModel);
        QCOMPARE(int(pModel->wochenprogramm(1).m_TimeBlock[0].u8SwitchHour), 7);
    }
};

QTEST_MAIN(TestWochenUhrPersistent)
#include "tst_wochenuhrpersistent.moc"
