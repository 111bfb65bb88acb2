/*
 * Builds a room temperature status model straight from a configuration record, feeds it data
 * points and compares what its controller answers for the status line with fixed expectations. The
 * data-driven cases take the same path: pModel() makes the model from the configuration bytes,
 * SetDataPoint() delivers the values in the listed order, and key() reads the result back. The
 * model under test is shared through m_pModel, so pModel() has to run before key(). The remaining
 * cases check the fan group, the bytes of a built record, the state names and an invalid state.
 */
#include <QtTest>

#include "mvc/statusbar/LuStatusBarKeys.h"
#include "mvc/statusbar/LuUniRtrStatusMVC.h"
#include "qtx/LuPainter.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "support/ViewTestSupport.h"
#include "util/LuConfigBuilder.h"
#include "util/LuPixTypes.h"

// The room temperature status as the status line asks it: the operating state worked out
// from the data points, its icon, the temperature text and its colour, and the fan group.
class TstRtrStatus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void stateIconAndColour_data();
    void stateIconAndColour();
    void temperatureText_data();
    void temperatureText();
    void fanGroup();
    void builtRecordIsWhole();
    void stateNames();
    void wrongStateHasNoIcon();

private:
    // Puts the new model into m_pModel without deleting an earlier one, so a test that wants a
    // second model deletes the first itself, as fanGroup() does. The defaults switch both the fan
    // group and the mode icon on.
    QLuUniRtrStatusModel* pModel(u8_t configTemp, u8_t configFan = 1, u8_t configMode = 1);
    // Works only after pModel() in the same test: init() creates the stand but no model, and
    // cleanup() sets m_pModel back to null.
    QVariant key(int k) const;

    // A member, so that the folder outlives the single tests and is removed together with the test
    // object.
    QTemporaryDir m_settings;
    ViewTestStand* m_pStand = nullptr;
    QLuUniRtrStatusModel* m_pModel = nullptr;
};

// Data-point index and value, in the order they arrive from the bus.
typedef QList<QPair<int, QVariant>> DptValues;
// QTest can keep a column of this type only if it is known as a metatype. The typedef is needed
// for the macro too, because the comma inside QPair<int, QVariant> would be read as a second macro
// argument.
Q_DECLARE_METATYPE(DptValues)

namespace {
// The enumerators are plain int so that they fit the first half of a DptValues pair without a
// cast. Index 6 is not used by these tests.
enum : int {
    cTemp = 1,
    cHvac = 2,
    cRhcc = 3,
    cHeatCool = 4,
    cMalfunction = 5,
    cOverride = 7,
    cCondensate = 8,
    cDew = 9,
    cWindow = 10,
    cOn = 11,
    cPresence = 12,
    cFanManual = 13,
    cFanLevel = 14,
    cFahrenheit = 15
};
// Shown temperature, coloured, by source (bits 5-6).
enum : u8_t { cTempHeatCool = 0x11, cTempHvac = 0x31, cTempRhcc = 0x51, cTempNoSource = 0x71 };
}

void TstRtrStatus::initTestCase()
{
    LogCapture::install();
    // QTemporaryDir reports a failed creation only here. A failure in initTestCase() makes QtTest
    // skip the test functions, so none runs without its settings folder.
    QVERIFY(m_settings.isValid());
    useSettingsFolder(m_settings.path());
    // The decimal sign of the default locale.
    QLocale::setDefault(QLocale::c());
}

void TstRtrStatus::init()
{
    m_pStand = new ViewTestStand;
}

// QtTest calls this even when a QCOMPARE has left the test early, which is why model and stand are
// members and not locals. Tests that made no model delete a null pointer, which does nothing. The
// model goes first, in the reverse order of creation.
void TstRtrStatus::cleanup()
{
    delete m_pModel;
    m_pModel = nullptr;
    delete m_pStand;
    m_pStand = nullptr;
}

QLuUniRtrStatusModel* TstRtrStatus::pModel(u8_t configTemp, u8_t configFan, u8_t configMode)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray record;
    // The three configuration bytes follow one another in the record in the order of these
    // arguments; builtRecordIsWhole() pins that layout.
    QLuUniRtrStatusModel::pBuildConfig(builder, record, 0xC01E, configTemp, configFan, configMode);
    m_pModel = new QLuUniRtrStatusModel(nullptr, record, 30);
    return m_pModel;
}

QVariant TstRtrStatus::key(int k) const
{
    QVariant v;
    // The variable v is only the storage handed to value(); the answer used is the returned one,
    // converted by the caller to the type it expects.
    return m_pModel->pGetController()->value(k, v, cNoSelector, true);
}

void TstRtrStatus::stateIconAndColour_data()
{
    // QTest checks each cell against the type of its column when a row is filled. The enum values
    // are therefore cast to int or uint in the rows; without the cast the row would not match its
    // column.
    QTest::addColumn<int>("configTemp");
    QTest::addColumn<DptValues>("values");
    QTest::addColumn<int>("state");
    QTest::addColumn<uint>("icon");
    QTest::addColumn<int>("colour");

    const QPair<int, QVariant> on(cOn, true);
    // In these rows bit 0x20 of the HVAC value means heating and the low four bits select the
    // mode: 0x21 is heating with comfort, 0x01 the same mode while cooling.
    const QPair<int, QVariant> heatingHvac(cHvac, 0x21u);
    QTest::newRow("HVAC heating, comfort") << int(cTempHvac) << DptValues{{cTemp, 21.34}, heatingHvac, on} << 14
                                           << uint(enPixStatusRtcComfort) << int(enColorTypeHeating);
    // 0x61 is 0x21 with bit 0x40 added. State and icon stay those of comfort heating and only the
    // colour turns white.
    QTest::newRow("HVAC frost bit wins the colour") << int(cTempHvac) << DptValues{{cTemp, 21.0}, {cHvac, 0x61u}, on}
                                                    << 14 << uint(enPixStatusRtcComfort) << int(enColorTypeWhite);
    QTest::newRow("HVAC cooling") << int(cTempHvac) << DptValues{{cTemp, 21.0}, {cHvac, 0x01u}, on} << 14
                                  << uint(enPixStatusRtcComfort) << int(enColorTypeJalousie);
    // Override and window are set as well, and the window arrives after the malfunction, so state
    // 1 comes from precedence and not from the last value received. The colour still follows
    // heating.
    QTest::newRow("malfunction before everything")
        << int(cTempHvac)
        << DptValues{{cTemp, 21.0}, heatingHvac, on, {cMalfunction, true}, {cOverride, 1u}, {cWindow, true}} << 1
        << uint(enPixStatusAlarm) << int(enColorTypeHeating);
    // The override rows leave cOn out. Without an override that gives state 10, as in the row
    // "off", so they also show that an override ranks above being switched off.
    QTest::newRow("override comfort") << int(cTempHvac) << DptValues{{cTemp, 21.0}, heatingHvac, {cOverride, 1u}} << 4
                                      << uint(enPixStatusRtcComfort) << int(enColorTypeHeating);
    QTest::newRow("override standby") << int(cTempHvac) << DptValues{{cTemp, 21.0}, heatingHvac, {cOverride, 2u}} << 6
                                      << uint(enPixStatusRtcStandby) << int(enColorTypeHeating);
    QTest::newRow("override eco") << int(cTempHvac) << DptValues{{cTemp, 21.0}, heatingHvac, {cOverride, 3u}} << 5
                                  << uint(enPixStatusRtcEco) << int(enColorTypeHeating);
    // Override value 4 yields two states with one icon: 3 while cooling and 2 while heating. Only
    // the state number and the colour tell them apart.
    QTest::newRow("override protection while cooling")
        << int(cTempHvac) << DptValues{{cTemp, 21.0}, {cHvac, 0x01u}, {cOverride, 4u}} << 3
        << uint(enPixStatusRtcAntiFreeze) << int(enColorTypeJalousie);
    QTest::newRow("override protection while heating")
        << int(cTempHvac) << DptValues{{cTemp, 21.0}, heatingHvac, {cOverride, 4u}} << 2
        << uint(enPixStatusRtcAntiFreeze) << int(enColorTypeHeating);
    // Condensate and dew count only while cooling. With 0x21 the flag leaves state 14 untouched,
    // with 0x01 the same flag gives 7.
    QTest::newRow("condensate while heating is ignored")
        << int(cTempHvac) << DptValues{{cTemp, 21.0}, heatingHvac, on, {cCondensate, true}} << 14
        << uint(enPixStatusRtcComfort) << int(enColorTypeHeating);
    QTest::newRow("condensate while cooling")
        << int(cTempHvac) << DptValues{{cTemp, 21.0}, {cHvac, 0x01u}, on, {cCondensate, true}} << 7
        << uint(enPixStatusRtcCondens) << int(enColorTypeJalousie);
    QTest::newRow("dew while cooling") << int(cTempHvac) << DptValues{{cTemp, 21.0}, {cHvac, 0x01u}, on, {cDew, true}}
                                       << 8 << uint(enPixStatusRtcDewpoint) << int(enColorTypeJalousie);
    QTest::newRow("dew while heating is ignored")
        << int(cTempHvac) << DptValues{{cTemp, 21.0}, heatingHvac, on, {cDew, true}} << 14
        << uint(enPixStatusRtcComfort) << int(enColorTypeHeating);
    // The window outranks the comfort mode that 0x21 with cOn would otherwise give: 9 instead of
    // 14.
    QTest::newRow("window open") << int(cTempHvac) << DptValues{{cTemp, 21.0}, heatingHvac, on, {cWindow, true}} << 9
                                 << uint(enPixStatusRtcAntiFreeze) << int(enColorTypeHeating);
    QTest::newRow("off") << int(cTempHvac) << DptValues{{cTemp, 21.0}, heatingHvac} << 10 << uint(enPixStatusRtcOnOff)
                         << int(enColorTypeHeating);
    // Presence changes the state from 14 to 11, but the icon remains the comfort one.
    QTest::newRow("presence") << int(cTempHvac) << DptValues{{cTemp, 21.0}, heatingHvac, on, {cPresence, true}} << 11
                              << uint(enPixStatusRtcComfort) << int(enColorTypeHeating);
    // Mode bit 0x04 leads to the green eco icon, whereas the eco override above uses the plain
    // one, so the two must not be merged.
    QTest::newRow("HVAC eco") << int(cTempHvac) << DptValues{{cTemp, 21.0}, {cHvac, 0x24u}, on} << 15
                              << uint(enPixStatusRtcEcoGreen) << int(enColorTypeHeating);
    QTest::newRow("HVAC protection heating") << int(cTempHvac) << DptValues{{cTemp, 21.0}, {cHvac, 0x28u}, on} << 12
                                             << uint(enPixStatusRtcAntiFreeze) << int(enColorTypeHeating);
    QTest::newRow("HVAC protection cooling") << int(cTempHvac) << DptValues{{cTemp, 21.0}, {cHvac, 0x08u}, on} << 13
                                             << uint(enPixStatusRtcAntiFreeze) << int(enColorTypeJalousie);
    QTest::newRow("HVAC standby") << int(cTempHvac) << DptValues{{cTemp, 21.0}, {cHvac, 0x22u}, on} << 16
                                  << uint(enPixStatusRtcStandby) << int(enColorTypeHeating);
    QTest::newRow("heat/cool object on: heating")
        << int(cTempHeatCool) << DptValues{{cTemp, 21.0}, {cHeatCool, true}, on} << 14 << uint(enPixStatusRtcComfort)
        << int(enColorTypeHeating);
    QTest::newRow("heat/cool object off: cooling, condensate counts")
        << int(cTempHeatCool) << DptValues{{cTemp, 21.0}, {cHeatCool, false}, on, {cCondensate, true}} << 7
        << uint(enPixStatusRtcCondens) << int(enColorTypeJalousie);
    QTest::newRow("RHCC heating") << int(cTempRhcc) << DptValues{{cTemp, 21.0}, {cRhcc, 0x100u}, on} << 14
                                  << uint(enPixStatusRtcComfort) << int(enColorTypeHeating);
    // 0x102 is heating (0x100) together with the bit for active cooling (0x002). This
    // contradiction changes only the colour, to white; the state is still worked out as for
    // heating.
    QTest::newRow("RHCC heating, cooling active bit") << int(cTempRhcc) << DptValues{{cTemp, 21.0}, {cRhcc, 0x102u}, on}
                                                      << 14 << uint(enPixStatusRtcComfort) << int(enColorTypeWhite);
    QTest::newRow("RHCC cooling") << int(cTempRhcc) << DptValues{{cTemp, 21.0}, {cRhcc, 0x000u}, on, {cDew, true}} << 8
                                  << uint(enPixStatusRtcDewpoint) << int(enColorTypeJalousie);
    QTest::newRow("RHCC cooling, heating active bit") << int(cTempRhcc) << DptValues{{cTemp, 21.0}, {cRhcc, 0x200u}, on}
                                                      << 14 << uint(enPixStatusRtcComfort) << int(enColorTypeWhite);
    // The HVAC value 0x01 would mean cooling if HVAC were the source. With both source bits set it
    // is not consulted, so the colour is that of heating and the condensate has no effect.
    QTest::newRow("no source: never cooling")
        << int(cTempNoSource) << DptValues{{cTemp, 21.0}, {cHvac, 0x01u}, on, {cCondensate, true}} << 14
        << uint(enPixStatusRtcComfort) << int(enColorTypeHeating);
    // 0x21 is cTempHvac without bit 0x10, so the source is still HVAC and only the colouring is
    // off.
    QTest::newRow("not coloured") << 0x21 << DptValues{{cTemp, 21.0}, heatingHvac, on} << 14
                                  << uint(enPixStatusRtcComfort) << int(enColorTypeWhite);
}

void TstRtrStatus::stateIconAndColour()
{
    QFETCH(int, configTemp);
    QFETCH(DptValues, values);
    QFETCH(int, state);
    QFETCH(uint, icon);
    QFETCH(int, colour);
    QLuUniRtrStatusModel* pRtr = pModel(u8_t(configTemp));
    // The points go in one by one in list order and the result is read only after the last one, so
    // states passed on the way are not checked.
    for (const auto& v : values)
        pRtr->SetDataPoint(v.first, v.second, true);
    QCOMPARE(int(pRtr->enGetRtrStatus()), state);
    QCOMPARE(key(enRtrStatusKeyModeIcon).toUInt(), icon);
    QCOMPARE(key(enRtrStatusKeyTempColor).toInt(), colour);
}

void TstRtrStatus::temperatureText_data()
{
    QTest::addColumn<int>("configTemp");
    QTest::addColumn<DptValues>("values");
    QTest::addColumn<QString>("text");
    QTest::newRow("Celsius, one decimal") << int(cTempHvac) << DptValues{{cTemp, 21.34}} << QStringLiteral("21.3°C");
    // 21.25 has an exact binary form, so this is a true tie: rounding to the even digit would give
    // 21.2.
    QTest::newRow("halves go up") << int(cTempHvac) << DptValues{{cTemp, 21.25}} << QStringLiteral("21.3°C");
    QTest::newRow("no unit") << int(cTempHvac | 0x04) << DptValues{{cTemp, 21.34}} << QStringLiteral("21.3");
    QTest::newRow("a single digit is padded") << int(cTempHvac) << DptValues{{cTemp, 5.0}} << QStringLiteral("5.0°C");
    // 21.34 times 1.8 plus 32 is 70.412; Fahrenheit is shown without a decimal, hence 70.
    QTest::newRow("Fahrenheit configured")
        << int(cTempHvac | 0x02) << DptValues{{cTemp, 21.34}} << QStringLiteral("70°F");
    // Bit 0x02 is only the unit used until the data point arrives; a received false switches back
    // to Celsius.
    QTest::newRow("Fahrenheit object off wins over the configuration")
        << int(cTempHvac | 0x02) << DptValues{{cTemp, 21.34}, {cFahrenheit, false}} << QStringLiteral("21.3°C");
    QTest::newRow("Fahrenheit object on")
        << int(cTempHvac) << DptValues{{cTemp, 21.34}, {cFahrenheit, true}} << QStringLiteral("70°F");
    // 0x30 lacks bit 0x01, so the text stays empty although a temperature has been received.
    QTest::newRow("temperature not shown") << 0x30 << DptValues{{cTemp, 21.34}} << QString();
}

void TstRtrStatus::temperatureText()
{
    QFETCH(int, configTemp);
    QFETCH(DptValues, values);
    QFETCH(QString, text);
    QLuUniRtrStatusModel* pRtr = pModel(u8_t(configTemp));
    for (const auto& v : values)
        pRtr->SetDataPoint(v.first, v.second, true);
    QCOMPARE(key(enRtrStatusKeyTempText).toString(), text);
}

void TstRtrStatus::fanGroup()
{
    QLuUniRtrStatusModel* pRtr = pModel(cTempHvac, 1, 1);
    auto* pController = static_cast<QLuUniRtrStatusController*>(pRtr->pGetController());
    QVERIFY(!pController->boTemperatureReceived());
    pRtr->SetDataPoint(cFanLevel, 3u, true);
    // Only the temperature opens the status line group.
    QVERIFY(!pController->boTemperatureReceived());
    pRtr->SetDataPoint(cTemp, 20.0, true);
    QVERIFY(pController->boTemperatureReceived());
    // The fan level was sent before the temperature and must not have been lost: it is still 3
    // once the group is open.
    QCOMPARE(key(enRtrStatusKeyFanIcon).toUInt(), uint(enPixStatusRtcFan));
    QCOMPARE(key(enRtrStatusKeyFanLevelText).toString(), QStringLiteral("3"));
    QCOMPARE(key(enRtrStatusKeyAutoFanText).toString(), QStringLiteral("A"));
    // The "A" stands for as long as manual operation has not been reported, and disappears when it
    // is.
    pRtr->SetDataPoint(cFanManual, true, true);
    QCOMPARE(key(enRtrStatusKeyAutoFanText).toString(), QString());
    // pModel() overwrites m_pModel in the next statement, so the first model has to be freed here;
    // cleanup() will see only the second.
    delete m_pModel;

    // Fan and mode are both configured off. Their values still arrive, but the answers have to be
    // empty texts and icon 0.
    pRtr = pModel(cTempHvac, 0, 0);
    pRtr->SetDataPoint(cFanLevel, 3u, true);
    pRtr->SetDataPoint(cHvac, 0x21u, true);
    QVERIFY(!key(enRtrStatusKeyShowFan).toBool());
    QCOMPARE(key(enRtrStatusKeyFanIcon).toUInt(), 0u);
    QCOMPARE(key(enRtrStatusKeyFanLevelText).toString(), QString());
    QCOMPARE(key(enRtrStatusKeyAutoFanText).toString(), QString());
    QCOMPARE(key(enRtrStatusKeyModeIcon).toUInt(), 0u);
}

void TstRtrStatus::builtRecordIsWhole()
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray record;
    QLuUniRtrStatusModel::pBuildConfig(builder, record, 0xC01E, 0x31, 1, 1);
    // Compared as a whole, so a change in field order, byte order or trailing zero bytes shows up.
    // 0xC01E stands first with its high byte leading, and 31 01 01 are the three configuration
    // bytes.
    QCOMPARE(record,
             QByteArray::fromHex("c01e0007310101"
                                 "0000"));
    // A record shorter than GetConfigSize() would not hold everything the model counts as its
    // configuration.
    QVERIFY(size_t(record.size()) >= QLuUniRtrStatusModel::GetConfigSize());
}

void TstRtrStatus::stateNames()
{
    QCOMPARE(strGetRtrStateName(enRtrStateUnknown), QStringLiteral("enRtrStateUnknown"));
    QCOMPARE(strGetRtrStateName(enRtrStateOverrideProtect_Cool), QStringLiteral("enRtrStateOverrideProtect_Cool"));
    QCOMPARE(strGetRtrStateName(enRtrStateStandby), QStringLiteral("enRtrStateStandby"));
    // The states expected in the rows above end at 16, so 17 and -1 probe just outside either end
    // of the range.
    QCOMPARE(strGetRtrStateName(enRtrState_t(17)), QStringLiteral("wrong enRtrState_t"));
    QCOMPARE(strGetRtrStateName(enRtrState_t(-1)), QStringLiteral("wrong enRtrState_t"));
}

void TstRtrStatus::wrongStateHasNoIcon()
{
    // The mark is taken before both calls, but the text searched for names state 17, so only the
    // warning for that value is counted, and it must appear exactly once.
    const qint64 m = LogCapture::mark();
    QCOMPARE(uint(QLuUniRtrStatusController::modeIcon(enRtrStateUnknown)), 0u);
    QCOMPARE(uint(QLuUniRtrStatusController::modeIcon(17)), 0u);
    QCOMPARE(LogCapture::count(m, enLogItemRtr, enLogModeWarning, QStringLiteral("Statusline wrong RTR-State: 17")), 1);
}

QTEST_MAIN(TstRtrStatus)
#include "tst_rtrstatus.moc"
