#include <QDataStream>
#include <QtTest>

#include <memory>

#include "ipc/events/LuDataPointEvents.h"
#include "mvc/LuFunctionFamilies.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/system/LuSystemModel.h"
#include "mvc/system/tst_systemmodel_support.h"
#include "qtx/LuTimerDateTime.h"
#include "support/FakeControllayer.h"
#include "util/LuClock.h"
#include "util/LuConfigBuilder.h"

namespace {
typedef QLuSystemModel S;
const u16_t cChannel = 12;

// Keeps the buzzer values that reach the control layer.
class BuzzerSink : public QObject
{
public:
    bool event(QEvent* e) override
    {
        if (auto* p = dynamic_cast<QLuI2CSetBuzzerDrehDrueckEvent*>(e)) {
            values.append(p->getBuzzer());
            // Packs channel and data point index into one number so a single list can check both.
            // Channel 0 with index 5 gives 0 * 256 + 5 = 5, the value buzzer() expects.
            addresses.append(p->u8GetChannel() * 256 + p->u8GetDptIndex());
            return true;
        }
        return QObject::event(e);
    }
    QList<u32_t> values;
    QList<int> addresses;
};

QByteArray bytes3(int a, int b, int c)
{
    QByteArray out(3, '\0');
    out[0] = char(a);
    out[1] = char(b);
    out[2] = char(c);
    return out;
}

// The numbers and flags are all non-zero, so a field that gets lost on the way shows up against
// the zero-initialised block it is read into. A field added here needs a matching line in
// compareBlocks().
S::sPersistentConfig_t sampleBlock()
{
    S::sPersistentConfig_t b{};
    b.i32ScreenSaverDelay = 7000;
    b.i32StandbyDelay = 1000;
    b.enScreenSaverMode = S::enScreenSaverModeDigitalClock;
    b.boAnalogClockWithSeconds = true;
    b.i32ScreenSaverSlideTime = 9000;
    b.strPicturePath = QStringLiteral("/data/bilder");
    b.u8BacklightValueDay = 80;
    b.u8BacklightValueNight = 30;
    b.boSoundOn = true;
    b.u8DateFormatIdx = 1;
    b.u8TimeFormatIdx = 1;
    b.boSummerTime = true;
    return b;
}

// Compares field by field, so a failure names the field that differs. A failing QCOMPARE returns
// from this helper alone; the test is marked as failed, but the calling function carries on.
void compareBlocks(const S::sPersistentConfig_t& a, const S::sPersistentConfig_t& b)
{
    QCOMPARE(a.i32ScreenSaverDelay, b.i32ScreenSaverDelay);
    QCOMPARE(a.i32StandbyDelay, b.i32StandbyDelay);
    QCOMPARE(a.enScreenSaverMode, b.enScreenSaverMode);
    QCOMPARE(a.boAnalogClockWithSeconds, b.boAnalogClockWithSeconds);
    QCOMPARE(a.i32ScreenSaverSlideTime, b.i32ScreenSaverSlideTime);
    QCOMPARE(a.strPicturePath, b.strPicturePath);
    QCOMPARE(a.u8BacklightValueDay, b.u8BacklightValueDay);
    QCOMPARE(a.u8BacklightValueNight, b.u8BacklightValueNight);
    QCOMPARE(a.boSoundOn, b.boSoundOn);
    QCOMPARE(a.u8DateFormatIdx, b.u8DateFormatIdx);
    QCOMPARE(a.u8TimeFormatIdx, b.u8TimeFormatIdx);
    QCOMPARE(a.boSummerTime, b.boSummerTime);
}

// The three times are given in seconds and come back from the model in milliseconds, so 30 reads
// as 30000. Brightness is given on a 0 to 255 scale and reads back as percent: 255 becomes 100,
// 128 becomes 50, and a minimum of 1 ends at the lower limit of 10.
QByteArray record(u8_t cfg1, u8_t cfg2, u8_t cfg3, u16_t ssaver = 30, u16_t slide = 10, u16_t standby = 120,
                  u8_t day = 255, u8_t night = 128, u8_t minimum = 1, u8_t layout = 1)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray out;
    return S::pBuildConfig(builder, out, 0xC00A, cfg1, cfg2, cfg3, ssaver, slide, standby, 0, day, night, minimum,
                           layout, 48.5f, 11.25f);
}

// Builds the three time bytes expected on the bus. The weekday (Monday is 1, Sunday is 7) sits in
// the upper three bits of the first byte and the hour in the lower five. Tuesday 14:20:00 gives 2
// * 32 + 14 = 78, then 20 and 0; the largest first byte, Sunday 23 h, is 247 and still fits.
QByteArray knobTime(const QDateTime& dt)
{
    return bytes3(dt.date().dayOfWeek() * 32 + dt.time().hour(), dt.time().minute(), dt.time().second());
}
}

// Qt Test runs the private slots in the order of declaration. init() and cleanup() surround each
// test function and each data row, and a slot ending in _data supplies the rows for the slot of
// the same name, so these names must stay paired.
class SystemDeviceTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void blockWritesAndReadsBack();
    void blockVersions_data();
    void blockVersions();
    void converterWholeStream();
    void converterTruncatedStream_data();
    void converterTruncatedStream();
    void recordIsApplied();
    void recordFields_data();
    void recordFields();
    void wrongAppIdIsLoggedAndApplied();
    void oneDataPointWithoutSending();
    void timeAndDateSentEveryMinute();
    void userValuesSurviveRestart();
    void storedBlockIsRestored();
    void buzzer();
    void soundOffPlaysNothing();
    void backlightFollowsDayNightAndPowerSave();
    void backlightValueIsBounded_data();
    void backlightValueIsBounded();
    void shutDownLeavesBacklight();
    void backlightReadBackFailsAfterRetries();
    void backlightRetriesRunFromTimer();
    void newerBacklightValueCancelsRetries();
    void maxBrightnessFromDevice();
    void maxBrightnessReadLate();
    void maxBrightnessNeverReadable();

private:
    // Asks the handler each time, because start() replaces the handler. A pointer kept across a
    // call of start() would belong to the previous one.
    S* system() const { return m_pHandler->pGetSystemModelInstance(); }
    QVariant read(int key) const
    {
        QVariant v;
        return system()->value(key, v, cNoSelector, true);
    }
    void start(const QVariantMap& extra = {}, bool boNewIni = true);
    // The record only updates the system model, so the handler reports no new model.
    void configure(const QByteArray& rec)
    {
        m_pHandler->boCreateModel(0xC00A, cChannel, rec);
        QVERIFY(system()->boPersistentConfigured());
    }

    // Declared in the order of creation. Members are destroyed in reverse, so the handler goes
    // before the bus and the folder even without cleanup().
    std::unique_ptr<SystemSettingsFolder> m_pFolder;
    std::unique_ptr<ControllayerFixture> m_pBus;
    std::unique_ptr<QLuModelHandler> m_pHandler;
};

// Builds a new handler on the current folder. With boNewIni the ini values are written afresh from
// the board defaults plus extra; without it the stored values stay and extra is not used, which is
// how a restart is imitated.
void SystemDeviceTest::start(const QVariantMap& extra, bool boNewIni)
{
    // The old handler has to go before the settings change, so that it is not alive while the
    // state it was built on is replaced.
    m_pHandler.reset();
    if (boNewIni) {
        QVariantMap values = m_pFolder->boardFiles();
        // insert() replaces an existing key, so a value in extra wins over the board default of
        // the same name.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            values.insert(it.key(), it.value());
        m_pFolder->use(values);
    } else {
        // The files are kept, but settings and configuration held in static state are reset.
        // Otherwise the restarted model could answer from memory and a value that was never stored
        // would seem to survive.
        resetPersistentSettings();
        QLuSystemModel::resetStaticConfig();
    }
    registerFunctionFamilies();
    m_pHandler = std::make_unique<QLuModelHandler>(nullptr);
    QVERIFY(system());
}

void SystemDeviceTest::init()
{
    m_pFolder = std::make_unique<SystemSettingsFolder>();
    m_pBus = std::make_unique<ControllayerFixture>();
    // Both files must exist before start(), because the model reads the maximum while it is being
    // built. With 1024 as maximum, 100 percent is written as 1024.
    m_pFolder->writeFile(QStringLiteral("max_brightness"), "1024\n");
    m_pFolder->writeFile(QStringLiteral("brightness"), "0\n");
    start();
}

void SystemDeviceTest::cleanup()
{
    // The clock is static and timeAndDateSentEveryMinute() moves it. Left shifted, it would carry
    // over into the next test.
    LuClock::setOffsetMSecs(0);
    m_pHandler.reset();
    m_pBus.reset();
    m_pFolder.reset();
}

void SystemDeviceTest::blockWritesAndReadsBack()
{
    QSettings settings(m_pFolder->path("block.ini"), QSettings::IniFormat);
    QVERIFY(S::writePersistentData(settings, QStringLiteral("SystemSettings"), sampleBlock()));
    QCOMPARE(settings.value(QStringLiteral("SystemSettings/VERSION")).toInt(), 1);
    QCOMPARE(settings.value(QStringLiteral("SystemSettings/u8BacklightValueNight")).toInt(), 30);
    S::sPersistentConfig_t read{};
    QVERIFY(S::readPersistentData(settings, QStringLiteral("SystemSettings"), read));
    compareBlocks(read, sampleBlock());
}

void SystemDeviceTest::blockVersions_data()
{
    QTest::addColumn<QVariant>("version");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("errors");
    // An invalid QVariant means that the VERSION key is missing. That counts as no stored data and
    // is refused without an error, whereas version 2 is refused with one.
    QTest::newRow("none") << QVariant() << false << 0;
    QTest::newRow("1") << QVariant(1) << true << 0;
    QTest::newRow("2") << QVariant(2) << false << 1;
}

void SystemDeviceTest::blockVersions()
{
    QFETCH(QVariant, version);
    QFETCH(bool, read);
    QFETCH(int, errors);
    QSettings settings(m_pFolder->path("block.ini"), QSettings::IniFormat);
    S::sPersistentConfig_t whole{};
    whole.i32StandbyDelay = 1000;
    whole.i32ScreenSaverSlideTime = 5000;
    S::writePersistentData(settings, QStringLiteral("SystemSettings"), whole);
    // writePersistentData() has just stored VERSION 1. It is removed so that the row alone decides
    // whether the key exists and what it holds.
    settings.remove(QStringLiteral("SystemSettings/VERSION"));
    if (version.isValid())
        settings.setValue(QStringLiteral("SystemSettings/VERSION"), version);
    // Counts cover only entries logged after the mark, so messages from init() do not disturb the
    // result.
    const qint64 mark = LogCapture::mark();
    S::sPersistentConfig_t block{};
    QCOMPARE(S::readPersistentData(settings, QStringLiteral("SystemSettings"), block), read);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeError,
                                           QStringLiteral("QLuSystemModel::readPersistentData: unknown version")),
             errors);
    if (read) {
        // No floor on a stored value.
        QCOMPARE(block.i32StandbyDelay, 1000);
        QCOMPARE(block.i32ScreenSaverDelay, 0);
        QVERIFY(block.strPicturePath.isEmpty());
    }
}

void SystemDeviceTest::converterWholeStream()
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        S::writeStreamPersistentData(out, sampleBlock());
    }
    QDataStream in(bytes);
    QSettings settings(m_pFolder->path("conv.ini"), QSettings::IniFormat);
    // The converter turns the raw stream into the ini form. That readPersistentData() accepts the
    // result shows that it also wrote the version key, since a group without one is refused.
    QVERIFY(S::convertV0Data(in, QStringLiteral("SystemSettings"), &settings));
    S::sPersistentConfig_t read{};
    QVERIFY(S::readPersistentData(settings, QStringLiteral("SystemSettings"), read));
    compareBlocks(read, sampleBlock());
}

void SystemDeviceTest::converterTruncatedStream_data()
{
    QTest::addColumn<int>("cut");
    QTest::newRow("empty") << 0;
    QTest::newRow("in the path") << 20;
    QTest::newRow("last byte missing") << 1;
}

void SystemDeviceTest::converterTruncatedStream()
{
    QFETCH(int, cut);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        S::writeStreamPersistentData(out, sampleBlock());
    }
    // Here cut is a code, not a length to remove: 0 means an empty stream, 1 means all bytes
    // except the last, and any other number is how many leading bytes are kept, so 20 keeps the
    // first 20.
    bytes = cut == 0 ? QByteArray() : bytes.left(cut == 1 ? bytes.size() - 1 : cut);
    QDataStream in(bytes);
    QSettings settings(m_pFolder->path("conv.ini"), QSettings::IniFormat);
    QVERIFY(!S::convertV0Data(in, QStringLiteral("SystemSettings"), &settings));
    // A failed conversion must leave nothing behind. Even when a single byte is missing and the
    // fields before it could be read, no partly filled group may appear in the settings.
    QVERIFY(settings.childGroups().isEmpty());
}

void SystemDeviceTest::recordIsApplied()
{
    configure(record(0x8B, 0x08, 0xF8));
    m_pHandler->preRunAllModels();
    QVERIFY(system()->boPersistentConfigured());
    QVERIFY(system()->boOverwritePersistentData());
    QCOMPARE(system()->u16GetChannel(), cChannel);
    QCOMPARE(read(30035).toInt(), 3);
    QCOMPARE(read(30036).toBool(), true);
    QCOMPARE(read(30048).toBool(), true);
    QCOMPARE(read(30040).toInt(), 30000);
    QCOMPARE(read(30033).toInt(), 10000);
    QCOMPARE(read(30034).toInt(), 120000);
    QCOMPARE(read(30300).toUInt(), 100u);
    QCOMPARE(read(30301).toUInt(), 50u);
    QCOMPARE(read(30302).toUInt(), 10u);
    QCOMPARE(read(30001).toInt(), 1);
    QCOMPARE(read(30162).toFloat(), 48.5f);
    QCOMPARE(read(30161).toFloat(), 11.25f);
    QCOMPARE(read(30164).toInt(), 0);
    QCOMPARE(read(30121).toString(), QStringLiteral("MM-dd-yy"));
    QCOMPARE(read(30120).toString(), QStringLiteral("ddd hh:mm ap"));
    QCOMPARE(read(30140).toBool(), true);
    QCOMPARE(read(30141).toBool(), true);
    for (int index = 1; index <= 4; ++index)
        QVERIFY(system()->ExistsDataPoint(index, false));
    // With this record time and date are two separate data points, 3 and 4, which the device
    // transmits. Compare oneDataPointWithoutSending(), where data point 3 carries both and is only
    // written to.
    DPTTyp_t typ;
    QVERIFY(system()->getDataPointType(3, typ));
    QCOMPARE(typ, eDPT_Time);
    QVERIFY(system()->getDataPointType(4, typ));
    QCOMPARE(typ, eDPT_Date);
    QCOMPARE(int(system()->pGetDataPoint(3)->getOperationFlags()), int(EMIB::eDptOpFlagTransmit));
    QCOMPARE(int(system()->pGetDataPoint(1)->getOperationFlags()), int(EMIB::eDptOpFlagWrite));
    // The backlight follows the configured day value.
    QCOMPARE(m_pFolder->readFile(QStringLiteral("brightness")), QByteArray("1024"));
}

void SystemDeviceTest::recordFields_data()
{
    QTest::addColumn<u8_t>("cfg1");
    QTest::addColumn<u8_t>("cfg3");
    QTest::addColumn<u16_t>("ssaver");
    QTest::addColumn<u16_t>("slide");
    QTest::addColumn<u8_t>("minimum");
    QTest::addColumn<u8_t>("layout");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("ssaverMs");
    QTest::addColumn<int>("slideMs");
    QTest::addColumn<uint>("minPercent");
    QTest::addColumn<int>("usedLayout");
    QTest::addColumn<QString>("timeFormat");
    // Checks the lower limits. Mode 7 is out of range and becomes 0, times of 0 s are raised to
    // 5000 ms, and a minimum of 0 is raised to 10 percent. Layout 2 is the highest one accepted.
    QTest::newRow("mode 7 is none") << u8_t(0x07) << u8_t(0x00) << u16_t(0) << u16_t(0) << u8_t(0) << u8_t(2) << 0
                                    << 5000 << 5000 << 10u << 2 << "hh:mm";
    // Checks the upper limits. A slide time of 6000 s is cut to 5999000 ms, while 6 s for the
    // screen saver passes unchanged as 6000 ms. Layout 9 falls back to 0, and cfg3 0x10 adds am/pm
    // to the time format.
    QTest::newRow("slide above") << u8_t(0x01) << u8_t(0x10) << u16_t(6) << u16_t(6000) << u8_t(255) << u8_t(9) << 1
                                 << 6000 << 5999000 << 100u << 0 << "hh:mm ap";
    // Values exactly on a limit stay as they are: mode 4 is the highest valid mode and 5 s is the
    // shortest time. Bit 0x08 in cfg3 adds the weekday in front of the time.
    QTest::newRow("weekday kept") << u8_t(0x04) << u8_t(0x18) << u16_t(5) << u16_t(5) << u8_t(128) << u8_t(0) << 4
                                  << 5000 << 5000 << 50u << 0 << "ddd hh:mm ap";
}

void SystemDeviceTest::recordFields()
{
    QFETCH(u8_t, cfg1);
    QFETCH(u8_t, cfg3);
    QFETCH(u16_t, ssaver);
    QFETCH(u16_t, slide);
    QFETCH(u8_t, minimum);
    QFETCH(u8_t, layout);
    QFETCH(int, mode);
    QFETCH(int, ssaverMs);
    QFETCH(int, slideMs);
    QFETCH(uint, minPercent);
    QFETCH(int, usedLayout);
    QFETCH(QString, timeFormat);
    const qint64 mark = LogCapture::mark();
    configure(record(cfg1, 0x10, cfg3, ssaver, slide, 0, 255, 128, minimum, layout));
    m_pHandler->preRunAllModels();
    QCOMPARE(read(30035).toInt(), mode);
    QCOMPARE(LogCapture::count(mark, enLogItemConfig, enLogModeWarning,
                               QStringLiteral("wrong screen saver mode; set to none")),
             (cfg1 & 7) > 4 ? 1 : 0);
    QCOMPARE(read(30040).toInt(), ssaverMs);
    // The standby time is passed as 0 in all rows and is raised to the same 5 s minimum as the
    // other times.
    QCOMPARE(read(30034).toInt(), 5000);
    QCOMPARE(read(30033).toInt(), slideMs);
    QCOMPARE(read(30302).toUInt(), minPercent);
    QCOMPARE(read(30001).toInt(), usedLayout);
    QCOMPARE(LogCapture::count(mark, enLogItemConfig, enLogModeError,
                               QStringLiteral("wrong layout; default used instead (black)")),
             layout > 2 ? 1 : 0);
    QCOMPARE(read(30120).toString(), timeFormat);
}

void SystemDeviceTest::wrongAppIdIsLoggedAndApplied()
{
    QByteArray rec = record(0x03, 0x10, 0x00);
    // The application id is stored high byte first, so changing the second byte turns 0xC00A into
    // 0xC00B. The record is then handed straight to pUpdateInstance() instead of going through the
    // handler, which is told the id separately.
    rec[1] = char(0x0B);
    const qint64 mark = LogCapture::mark();
    QVERIFY(S::pUpdateInstance(rec, cChannel));
    // The foreign id is logged but does not stop the record: mode 3 from cfg1 still arrives.
    QCOMPARE(read(30035).toInt(), 3);
    bool boLogged = false;
    for (const QLuBasicLogger& r : LogCapture::since(mark))
        boLogged = boLogged
            || r.text().contains(QLatin1String("WRONG CONFIG: Application-Id ist 0xc00b"), Qt::CaseInsensitive);
    QVERIFY(boLogged);
}

void SystemDeviceTest::oneDataPointWithoutSending()
{
    configure(record(0x00, 0x14, 0x00));
    DPTTyp_t typ;
    QVERIFY(system()->getDataPointType(3, typ));
    QCOMPARE(typ, eDPT_DateTime);
    QVERIFY(!system()->ExistsDataPoint(4, false));
    QCOMPARE(int(system()->pGetDataPoint(3)->getOperationFlags()), int(EMIB::eDptOpFlagWrite));
    QLuTimer* pTimer = QLuTimerHandler::pGetTimerHandler()->pFindTimer(QStringLiteral("SysDateTimeSend"));
    QVERIFY(pTimer);
    // The timer exists even when nothing is to be sent; it is just not running.
    QVERIFY(!pTimer->isActive());
    // Delivers whatever configuring has posted and then empties the list, so that a message found
    // afterwards can only come from sendCurrentTime().
    flushPostedEvents();
    m_pBus->m_layer.sent.clear();
    system()->sendCurrentTime();
    flushPostedEvents();
    QVERIFY(m_pBus->m_layer.sent.isEmpty());
}

void SystemDeviceTest::timeAndDateSentEveryMinute()
{
    configure(record(0x00, 0x08, 0x00));
    QLuTimer* pTimer = QLuTimerHandler::pGetTimerHandler()->pFindTimer(QStringLiteral("SysDateTimeSend"));
    QVERIFY(pTimer);
    QVERIFY(pTimer->isActive());
    QVERIFY(!pTimer->isSingleShot());
    flushPostedEvents();
    // The second target is the last minute of a year. Both start at second 0, which leaves at
    // least a minute before midnight, so the date cannot change while the test runs.
    for (const QDateTime& target :
         {QDateTime(QDate(2024, 3, 5), QTime(14, 20, 0)), QDateTime(QDate(2031, 12, 31), QTime(23, 59, 0))}) {
        m_pBus->m_layer.sent.clear();
        LuClock::setCurrentDateTime(target);
        // The clock keeps running, so the second may change between setting it and sending. Taking
        // the time on both sides of the timeout lets the check accept either value.
        const QDateTime before = LuClock::currentDateTime();
        // Fires the timer without waiting for the minute. The slot is looked up by name at run
        // time, so renaming it still compiles but then nothing is sent and the size check below
        // fails.
        QMetaObject::invokeMethod(pTimer, "emitTimeout");
        const QDateTime after = LuClock::currentDateTime();
        flushPostedEvents();
        QCOMPARE(m_pBus->m_layer.sent.size(), 2);
        const FakeControllayer::Sent& time = m_pBus->m_layer.sent.at(0);
        const FakeControllayer::Sent& date = m_pBus->m_layer.sent.at(1);
        QCOMPARE(time.channel, int(cChannel));
        QCOMPARE(time.index, 3);
        QVERIFY(time.data == knobTime(before) || time.data == knobTime(after));
        QCOMPARE(date.index, 4);
        const QDate d = before.date();
        // The year is sent as an offset from 2000: 5 March 2024 gives 5, 3, 24.
        QCOMPARE(date.data, bytes3(d.day(), d.month(), d.year() - 2000));
    }
}

void SystemDeviceTest::userValuesSurviveRestart()
{
    configure(record(0x00, 0x10, 0x00));
    QVERIFY(system()->setVal(30301, 40, cNoSelector, true));
    QVERIFY(system()->setVal(30300, 90, cNoSelector, true));
    start({}, false);
    // The same record is applied again and by itself would give 50 for night and 100 for day.
    // Reading 40 and 90 therefore proves that the stored user values win over the record.
    configure(record(0x00, 0x10, 0x00));
    QCOMPARE(read(30301).toUInt(), 40u);
    QCOMPARE(read(30300).toUInt(), 90u);
}

void SystemDeviceTest::storedBlockIsRestored()
{
    configure(record(0x00, 0x10, 0x00));
    QVERIFY(system()->setVal(30103, 1, cNoSelector, true));
    QVERIFY(system()->setVal(30034, 1000, cNoSelector, true));
    QVERIFY(system()->setVal(30030, QStringLiteral("pics"), cNoSelector, true));
    start({}, false);
    configure(record(0x00, 0x10, 0x00));
    QCOMPARE(read(30103).toUInt(), 1u);
    // The record turned the weekday off.
    QCOMPARE(read(30120).toString(), QStringLiteral("hh:mm ap"));
    // The stored 1000 ms is below the 5 s minimum and reads as 5000, although readPersistentData()
    // itself hands back such a value unchanged.
    QCOMPARE(read(30034).toInt(), 5000);
    QCOMPARE(system()->persistentConfig().strPicturePath, QStringLiteral("pics"));
}

void SystemDeviceTest::buzzer()
{
    BuzzerSink sink;
    m_pBus->m_services.m_pControllayer = &sink;
    QLuTimer* pTimer = QLuTimerHandler::pGetTimerHandler()->pFindTimer(QStringLiteral("SoundDuration"));
    QVERIFY(pTimer);
    system()->playSound(3, 50);
    QVERIFY(pTimer->isActive());
    QVERIFY(qAbs(pTimer->msecsToExpiry()) <= 100);
    // Ends the first sound by hand, which sends the 0 that follows the 3 in the expected list.
    QMetaObject::invokeMethod(pTimer, "emitTimeout");
    system()->playSound(256, 5000);
    QVERIFY(pTimer->isActive());
    system()->stopSoundIfActive();
    // The second call finds no running sound and must not send another 0.
    system()->stopSoundIfActive();
    const qint64 mark = LogCapture::mark();
    system()->playSound(8, 0);
    system()->playSound(-1, 0);
    QCOMPARE(LogCapture::count(mark, enLogItemConfig, enLogModeError,
                               QStringLiteral("ERROR: wrong index for sound: 8 (but max is 7)")),
             1);
    system()->playSound(0, 0);
    flushPostedEvents();
    // Sound 3, its timeout, index 256 sent as 1, one stop, and the explicit sound 0. Indexes 8 and
    // -1 leave no entry.
    QCOMPARE(sink.values, (QList<u32_t>{3, 0, 1, 0, 0}));
    // With parentheses this is a list of five elements, each 5, one for each value above. Braces
    // would make a list of two.
    QCOMPARE(sink.addresses, QList<int>(5, 5));
    m_pBus->m_services.m_pControllayer = &m_pBus->m_layer;
}

void SystemDeviceTest::soundOffPlaysNothing()
{
    BuzzerSink sink;
    m_pBus->m_services.m_pControllayer = &sink;
    system()->playSound(2, 1000);
    QVERIFY(system()->setVal(30048, false, cNoSelector, true));
    system()->playSound(3, 1000);
    system()->playSound(0, 0);
    flushPostedEvents();
    // Turning sound off stops the running sound; later requests do nothing.
    QCOMPARE(sink.values, (QList<u32_t>{2, 0}));
    m_pBus->m_services.m_pControllayer = &m_pBus->m_layer;
}

void SystemDeviceTest::backlightFollowsDayNightAndPowerSave()
{
    const QString file = QStringLiteral("brightness");
    QVERIFY(system()->setVal(30300, 100, cNoSelector, true));
    QCOMPARE(m_pFolder->readFile(file), QByteArray("1024"));
    QVERIFY(system()->setVal(30301, 5, cNoSelector, true));
    QVERIFY(system()->setVal(30303, false, cNoSelector, true));
    // The night value of 5 percent lies below the 10 percent minimum, so 10 percent is used: 1024
    // * 10 / 100 = 102.4, written as 102.
    QCOMPARE(m_pFolder->readFile(file), QByteArray("102"));
    QVERIFY(system()->setVal(30302, 30, cNoSelector, true));
    // Raising the minimum takes effect at once, without a new day or night value: 1024 * 30 / 100
    // = 307.2, written as 307.
    QCOMPARE(m_pFolder->readFile(file), QByteArray("307"));
    QVERIFY(system()->setVal(30304, true, cNoSelector, true));
    QCOMPARE(m_pFolder->readFile(file), QByteArray("0"));
    QVERIFY(system()->setVal(30303, true, cNoSelector, true));
    // Power save outranks day and night. The switch to day is remembered but reaches the file only
    // once power save ends.
    QCOMPARE(m_pFolder->readFile(file), QByteArray("0"));
    QVERIFY(system()->setVal(30304, false, cNoSelector, true));
    QCOMPARE(m_pFolder->readFile(file), QByteArray("1024"));
    QVERIFY(system()->updateBacklight());
}

void SystemDeviceTest::backlightValueIsBounded_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("negative") << -5 << QByteArray("0");
    QTest::newRow("above") << 5000 << QByteArray("1024");
    QTest::newRow("inside") << 500 << QByteArray("500");
}

// The value is raw, not percent, and is limited to the range from 0 to the maximum of 1024 before
// it is written.
void SystemDeviceTest::backlightValueIsBounded()
{
    QFETCH(int, raw);
    QFETCH(QByteArray, written);
    QVERIFY(system()->boSetBacklightValue(raw));
    QCOMPARE(m_pFolder->readFile(QStringLiteral("brightness")), written);
}

void SystemDeviceTest::shutDownLeavesBacklight()
{
    // The model writes numbers without a line break, as the other tests show. The trailing one
    // here would therefore reveal even a rewrite of the same 7.
    m_pFolder->writeFile(QStringLiteral("brightness"), "7\n");
    m_pHandler.reset();
    QCOMPARE(m_pFolder->readFile(QStringLiteral("brightness")), QByteArray("7\n"));
}

namespace {
// Stops just before the repetition number, so that one prefix matches the records of all
// repetitions. The text must match the log message exactly.
const QString cRetryRecord = QStringLiteral("boSetBacklightValue: Fehler beim Ruecklesen Helligkeitswert (Wdh");
// Contains the written and the read value, so it fits only tests that write 300 while the device
// reports 17.
const QString cGiveUpRecord = QStringLiteral(
    "boSetBacklightValue: Fehler Helligkeitswert kann nicht geschrieben werden geschrieben 300 gelesen 17");

int retryRecords(qint64 mark)
{
    return LogCapture::countStartingWith(mark, enLogItemBackLight, enLogModeNormal, cRetryRecord);
}

int giveUpRecords(qint64 mark)
{
    return LogCapture::count(mark, enLogItemBackLight, enLogModeError, cGiveUpRecord);
}

// Moves the clock of the timer handler and lets due timers run, without any real waiting.
void advance(qint64 ms)
{
    QLuTimerHandler::pGetTimerHandler()->advanceClock(ms);
}

QLuTimer* retryTimer()
{
    return QLuTimerHandler::pGetTimerHandler()->pFindTimer(QStringLiteral("BacklightRetry"));
}
}

void SystemDeviceTest::backlightReadBackFailsAfterRetries()
{
    m_pFolder->writeFile(QStringLiteral("actual"), "17\n");
    // Reading back is directed to a different file from the one written. That file stays at 17, so
    // 300 can never be confirmed and the retries run out.
    start({{QStringLiteral("SystemModel/Backlight/strBacklightReadFile"), m_pFolder->path("actual")}});
    const qint64 mark = LogCapture::mark();
    QVERIFY(!system()->boSetBacklightValue(300));
    // Ten steps are more than the retries need. The counts of four and one below thus also show
    // that retrying ends by itself.
    for (int step = 0; step < 10; ++step)
        advance(0);
    QCOMPARE(retryRecords(mark), 4);
    QCOMPARE(giveUpRecords(mark), 1);
}

void SystemDeviceTest::backlightRetriesRunFromTimer()
{
    m_pFolder->writeFile(QStringLiteral("actual"), "17\n");
    start({{QStringLiteral("SystemModel/Backlight/strBacklightReadFile"), m_pFolder->path("actual")},
           {QStringLiteral("SystemModel/Backlight/u8RetryDelay_ms"), 5}});
    const qint64 mark = LogCapture::mark();
    QVERIFY(!system()->boSetBacklightValue(300));
    // The call returns after its first attempt; the others wait for the program clock.
    QCOMPARE(retryRecords(mark), 1);
    QVERIFY(retryTimer() && retryTimer()->isActive());
    // Spoils the file after the first attempt, so finding 300 again proves that a retry writes the
    // value anew and does not merely read once more.
    m_pFolder->writeFile(QStringLiteral("brightness"), "0");
    advance(1000);
    QCOMPARE(m_pFolder->readFile(QStringLiteral("brightness")), QByteArray("300"));
    QCOMPARE(retryRecords(mark), 4);
    QCOMPARE(giveUpRecords(mark), 1);
    QVERIFY(!retryTimer()->isActive());
    // The same trick after giving up: the 0 must stay, because no attempt may follow.
    m_pFolder->writeFile(QStringLiteral("brightness"), "0");
    advance(1000);
    QCOMPARE(m_pFolder->readFile(QStringLiteral("brightness")), QByteArray("0"));
    QCOMPARE(retryRecords(mark), 4);
}

void SystemDeviceTest::newerBacklightValueCancelsRetries()
{
    m_pFolder->writeFile(QStringLiteral("actual"), "17\n");
    start({{QStringLiteral("SystemModel/Backlight/strBacklightReadFile"), m_pFolder->path("actual")},
           {QStringLiteral("SystemModel/Backlight/u8RetryDelay_ms"), 5}});
    const qint64 mark = LogCapture::mark();
    QVERIFY(!system()->boSetBacklightValue(300));
    QVERIFY(retryTimer() && retryTimer()->isActive());
    // The device reads back 17, so the newer value holds at its first attempt.
    QVERIFY(system()->boSetBacklightValue(17));
    QVERIFY(!retryTimer()->isActive());
    // Gives a leftover retry ample time to fire. If the newer call had not cancelled it, 300 would
    // overwrite 17 and further records would appear.
    advance(1000);
    QCOMPARE(m_pFolder->readFile(QStringLiteral("brightness")), QByteArray("17"));
    QCOMPARE(retryRecords(mark), 1);
    QCOMPARE(giveUpRecords(mark), 0);
}

void SystemDeviceTest::maxBrightnessFromDevice()
{
    m_pFolder->writeFile(QStringLiteral("max_brightness"), " 2000 \n");
    const qint64 mark = LogCapture::mark();
    start();
    // The surrounding spaces are ignored. A maximum above 1024 is reported as an error but still
    // kept as read.
    QCOMPARE(system()->u16GetMaxBrightness(), u16_t(2000));
    QVERIFY(LogCapture::count(mark, enLogItemBackLight, enLogModeError,
                              QStringLiteral("gelesener max. Helligkeitswert 2000 zu gross (absolut max. 1024)"))
            > 0);
    // Without the file the model falls back to its default of 260.
    QFile::remove(m_pFolder->path("max_brightness"));
    start();
    QCOMPARE(system()->u16GetMaxBrightness(), u16_t(260));
}

namespace {
const QString cNoMaxRecord = QStringLiteral("max. Helligkeitswert konnte nicht gelesen werden (260 default)");

QLuTimer* maxRetryTimer()
{
    return QLuTimerHandler::pGetTimerHandler()->pFindTimer(QStringLiteral("MaxBrightnessRetry"));
}
}

// A device that is not ready at start: the model starts with the default maximum instead of
// waiting, and the maximum read later is applied to the backlight at once.
void SystemDeviceTest::maxBrightnessReadLate()
{
    QFile::remove(m_pFolder->path("max_brightness"));
    const qint64 mark = LogCapture::mark();
    start();
    QCOMPARE(system()->u16GetMaxBrightness(), u16_t(260));
    QVERIFY(maxRetryTimer() && maxRetryTimer()->isActive());
    m_pFolder->writeFile(QStringLiteral("max_brightness"), "200\n");
    advance(5);
    QCOMPARE(system()->u16GetMaxBrightness(), u16_t(200));
    QVERIFY(!maxRetryTimer()->isActive());
    // The full day value is rescaled to the new maximum, so 100 percent is now 200. The error text
    // is not logged, because the value did arrive.
    QCOMPARE(m_pFolder->readFile(QStringLiteral("brightness")), QByteArray("200"));
    QCOMPARE(LogCapture::count(mark, enLogItemBackLight, enLogModeError, cNoMaxRecord), 0);
}

void SystemDeviceTest::maxBrightnessNeverReadable()
{
    QFile::remove(m_pFolder->path("max_brightness"));
    const qint64 mark = LogCapture::mark();
    start();
    // A failed read at start is not yet an error, as retries are still pending. The message comes
    // once, when they are used up, and the default stays in force.
    QCOMPARE(LogCapture::count(mark, enLogItemBackLight, enLogModeError, cNoMaxRecord), 0);
    QVERIFY(maxRetryTimer()->isActive());
    advance(1000);
    QVERIFY(!maxRetryTimer()->isActive());
    QCOMPARE(LogCapture::count(mark, enLogItemBackLight, enLogModeError, cNoMaxRecord), 1);
    QCOMPARE(system()->u16GetMaxBrightness(), u16_t(260));
}

// The class with Q_OBJECT is defined in a source file, so its generated moc code has to be
// included below, after the class, under the name of this file.
QTEST_MAIN(SystemDeviceTest)
#include "tst_systemmodel_device.moc"
