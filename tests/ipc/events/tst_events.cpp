/*
 * Checks the program's event classes: type numbers, names, payloads, copies, ages and counts of
 * live objects, then the functions that post events to a receiver, and the logger that records
 * events on their way. Constructors and destructors write log records with the object's name,
 * address and the live count, so several tests compare those texts after taking a mark. The
 * posting tests put EventSink objects into a FakeAppServices and read the order in which types
 * arrive. The live count serves as the leak check: it must return to its earlier value once events
 * are delivered or discarded.
 */
#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuEvent.h"
#include "ipc/events/LuGuiEvents.h"
#include "ipc/events/LuLinkEvents.h"
#include "ipc/events/LuMngEvents.h"
#include "support/FakeAppServices.h"
#include "support/LogCapture.h"
#include "util/LuClock.h"
#include "util/LuLogRelay.h"

namespace {
// Builds the record expected from an event's constructor. The count includes the new event itself,
// so a caller must read it before any other event is made or deleted.
QString constructorText(const QString& name, const void* p, u32_t count)
{
    return QStringLiteral("construktor class %1 this 0x%2 objectcounter %3")
        .arg(name, addressText(p), QString::number(count));
}

// One row for a way of building an event: the type it must have and the two names it goes by.
struct sSubclass_t
{
    // What name() returns once the object is complete.
    const char* className;
    int type;
    // The name the base finds for the type number, which is the one in the construction record. It
    // is "QLuEvent" where the base knows no name for the type.
    const char* tableName;
    // Builds the event only when the test calls it, so that the construction falls after the log
    // mark. The caller owns the result.
    std::function<QLuEvent*()> make;
};

const QList<sSubclass_t>& subclasses()
{
    // Built once, on the first call. It holds functions and no events, so it does not add to the
    // live count. The two name columns agree only for the classes that don't name themselves,
    // QLuMngDataSystemEvent and QLuRcvThreadData. The blank at the end of
    // EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT is part of the compared name.
    static const QList<sSubclass_t> table = {
        {"QDataPointEvent", 1604, "EV_I2C_SERVICE_READ",
         [] { return new QDataPointEvent(1, 2, QLuEvent::EV_I2C_SERVICE_READ); }},
        {"QGUIDataPointEvent", 1704, "EV_GUI_SERVICE_DATAIO_WRITE",
         [] { return new QGUIDataPointEvent(1, 2, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, "\x01", 0x10); }},
        {"QGUIDateTimeDataPointEvent", 1705, "EV_GUI_SERVICE_DATAIO_WRITE_DATE_TIME",
         [] { return new QGUIDateTimeDataPointEvent(4, 3, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_DATE_TIME, "", 0); }},
        {"QI2CDPT_WriteResponse", 1603, "EV_I2C_SERVICE_WRITE",
         [] {
             return new QI2CDPT_WriteResponse(5, eDPT_u8_t, 1, 2, QLuEvent::EV_I2C_SERVICE_WRITE,
                                              EMIB::eDptOpFlagWrite);
         }},
        {"QI2CDPT_ReadRequest", 1604, "EV_I2C_SERVICE_READ",
         [] { return new QI2CDPT_ReadRequest(1, 2, EMIB::eDptOpFlagConfirmed); }},
        {"QLuI2CSetColorDrehDrueckEvent", 1603, "EV_I2C_SERVICE_WRITE",
         [] { return new QLuI2CSetColorDrehDrueckEvent(0xFF0000, 1, 2); }},
        {"QLuI2CSetBuzzerDrehDrueckEvent", 1603, "EV_I2C_SERVICE_WRITE",
         [] { return new QLuI2CSetBuzzerDrehDrueckEvent(0, 1, 2); }},
        {"QLuI2CConfigDrehDrueckEvent", 1603, "EV_I2C_SERVICE_WRITE",
         [] { return new QLuI2CConfigDrehDrueckEvent(1, 2, 3, 4); }},
        {"EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT ", 1506, "EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT ",
         [] { return new QLuMngDataSystemEvent(QLuEvent::EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT, 0x20); }},
        {"QLuMngDataSystemPingEvent", 1501, "EV_MNG_SERVICE_DATASYSTEM_PING",
         [] { return new QLuMngDataSystemPingEvent(0x20, 7); }},
        {"QLuMngDataSystemHelloEvent", 1502, "EV_MNG_SERVICE_DATASYSTEM_HELLO",
         [] { return new QLuMngDataSystemHelloEvent(0x20, 1, 2); }},
        {"QLuMngDataSystemRestartEvent", 1503, "EV_MNG_SERVICE_DATASYSTEM_RESTART",
         [] { return new QLuMngDataSystemRestartEvent(0x20); }},
        {"QLuMngDataSystemClearEvent", 1504, "EV_MNG_SERVICE_DATASYSTEM_CLEAR",
         [] { return new QLuMngDataSystemClearEvent(0x20, 1); }},
        {"QLuMngDataSystemRunEvent", 1505, "EV_MNG_SERVICE_DATASYSTEM_RUN",
         [] { return new QLuMngDataSystemRunEvent(0x20, 12); }},
        {"QLuMngDataSystemEnergyManagementPowerRecoveryEvent", 1507,
         "EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT_POWERRECOVERY",
         [] { return new QLuMngDataSystemEnergyManagementPowerRecoveryEvent(0x20); }},
        {"QLuMngDataSystemEnergyManagementPowerSaveEvent", 1508, "EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT_POWERSAVE",
         [] { return new QLuMngDataSystemEnergyManagementPowerSaveEvent(0x20); }},
        {"QLuI2CDataSystemPingEvent", 1600, "EV_I2C_SERVICE_DATASYSTEM_PING",
         [] { return new QLuI2CDataSystemPingEvent(0x20, 1); }},
        {"QLuI2CDataSystemClearEvent", 1601, "QLuEvent", [] { return new QLuI2CDataSystemClearEvent(0x20, 1); }},
        {"QLuI2CDataSystemHelloEvent", 1602, "EV_I2C_SERVICE_DATASYSTEM_HELLO",
         [] { return new QLuI2CDataSystemHelloEvent(0x20, 1, 2, "xy"); }},
        {"QLuKNXEvent", 1713, "EV_KNX_FRAME", [] { return new QLuKNXEvent(0x20, "\x11\x22"); }},
        {"QLuPIDDownloadSuccessEvent", 1712, "QLuEvent", [] { return new QLuPIDDownloadSuccessEvent(0, 0); }},
        {"QLuLDFileEvent", 1711, "EV_LD_PIDFILE_DOWNLOAD", [] { return new QLuLDFileEvent("/tmp/a.pid"); }},
        {"QLuRxDebugEvent", 1709, "EV_GUI_SERVICE_DEBUG_CMD", [] { return new QLuRxDebugEvent("dbg"); }},
        {"QLuEvent", 1717, "QLuEvent", [] { return new QLuRcvThreadData("\x01\x02"); }},
        {"QLuGuiTurnLeftEvent", 1006, "EV_GuiOperationRotateLeft", [] { return new QLuGuiTurnLeftEvent(1); }},
        {"QLuGuiTurnRightEvent", 1007, "EV_GuiOperationRotateRight", [] { return new QLuGuiTurnRightEvent(1); }},
        {"QLuGuiTurnStopEvent", 1008, "QLuEvent", [] { return new QLuGuiTurnStopEvent(); }},
        {"QLuGuiOperationPressKnobEvent", 1302, "EV_GuiOperationPressKnob",
         [] { return new QLuGuiOperationPressKnobEvent(); }},
        {"QLuGuiOperationReleaseKnobEvent", 1303, "EV_GuiOperationReleaseKnob",
         [] { return new QLuGuiOperationReleaseKnobEvent(700); }},
        {"QLuGuiOperationPressMenuEvent", 1304, "EV_GuiOperationPressMenu",
         [] { return new QLuGuiOperationPressMenuEvent(); }},
        {"QLuGuiOperationReleaseMenuEvent", 1305, "EV_GuiOperationReleaseMenu",
         [] { return new QLuGuiOperationReleaseMenuEvent(900); }},
    };
    return table;
}
}

// Has no init() or cleanup(): a test that needs services makes its own FakeAppServices, which goes
// when the test ends. The event counters are shared by the whole program, so counts are compared
// with a number read in the same test and not with fixed values.
class EventTest : public QObject
{
    Q_OBJECT

private slots:
    void typeTable_data();
    void typeTable();
    void subclassNames_data();
    void subclassNames();
    void destructorLogged();
    void liveCountRisesAndFalls();
    void creationTime_data();
    void creationTime();
    void copyHasCreationTime();
    void ageOnProgramClock();
    void cloneIsPlainCopy();
    void writeResponseCopyStartsAfresh();
    void knobCommandCopyKeepsCounters();
    void otherCopies();
    void delayTime();
    void mngEventClearsAddressBit0_data();
    void mngEventClearsAddressBit0();
    void payloads();
    void dateTimeEventCount();
    void rcvThreadDataCount();
    void postDelivers_data();
    void postDelivers();
    void postWithoutReceiverDeletes_data();
    void postWithoutReceiverDeletes();
    void postWithoutServicesDeletes();
    void writeTakesRequestsAlong();
    void eventLogger();
    void eventLoggerNeverFilters();
};

void EventTest::typeTable_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    // Rows with "QLuEvent" pin the fallback for types the base has no name for, such as 1601
    // between the named 1600 and 1602. A name added for such a type has to be changed here and in
    // the table of subclasses.
    const QList<QPair<int, const char*>> rows = {
        {1006, "EV_GuiOperationRotateLeft"},
        {1007, "EV_GuiOperationRotateRight"},
        {1008, "QLuEvent"},
        {1302, "EV_GuiOperationPressKnob"},
        {1303, "EV_GuiOperationReleaseKnob"},
        {1304, "EV_GuiOperationPressMenu"},
        {1305, "EV_GuiOperationReleaseMenu"},
        {1500, "EV_MNG_INIT"},
        {1501, "EV_MNG_SERVICE_DATASYSTEM_PING"},
        {1502, "EV_MNG_SERVICE_DATASYSTEM_HELLO"},
        {1503, "EV_MNG_SERVICE_DATASYSTEM_RESTART"},
        {1504, "EV_MNG_SERVICE_DATASYSTEM_CLEAR"},
        {1505, "EV_MNG_SERVICE_DATASYSTEM_RUN"},
        {1506, "EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT "},
        {1507, "EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT_POWERRECOVERY"},
        {1508, "EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT_POWERSAVE"},
        {1509, "EV_MNG_CONNECTION_ESTABLISHED"},
        {1510, "EV_MNG_END"},
        {1511, "EV_MNG_ERROR"},
        {1512, "EV_MNG_DOWN"},
        {1513, "EV_MNG_REC_LIVSIGNALREQUEST"},
        {1514, "EV_MNG_LIVESIGNALREQUEST_TIMEOUT"},
        {1515, "EV_MNG_TIMEOUT"},
        {1516, "QLuEvent"},
        {1600, "EV_I2C_SERVICE_DATASYSTEM_PING"},
        {1601, "QLuEvent"},
        {1602, "EV_I2C_SERVICE_DATASYSTEM_HELLO"},
        {1603, "EV_I2C_SERVICE_WRITE"},
        {1604, "EV_I2C_SERVICE_READ"},
        {1605, "EV_I2C_SERVICE_RESPONSE"},
        {1606, "EV_I2CEA_INIT"},
        {1607, "EV_I2CEA_MENUE_CLICK"},
        {1608, "EV_I2CEA_MENUE_RELEASE"},
        {1609, "EV_I2CEA_MENUE_TIMEOUT"},
        {1610, "EV_I2CEA_DREHDRUECK_CLICK"},
        {1611, "EV_I2CEA_DREHDRUECK_RELEASE"},
        {1612, "EV_I2CEA_DREHDRUECK_TIMEOUT"},
        {1613, "EV_I2CRCVTHREAD_LIVESIGNAL"},
        {1700, "QLuEvent"},
        {1701, "EV_GUI_SERVICE_DATASYSTEM_RUN"},
        {1702, "EV_GUI_SERVICE_DATASYSTEM_CLEAR"},
        {1703, "EV_GUI_SERVICE_DATASYSTEM_FIRST_TIME_CLEAR"},
        {1704, "EV_GUI_SERVICE_DATAIO_WRITE"},
        {1705, "EV_GUI_SERVICE_DATAIO_WRITE_DATE_TIME"},
        {1706, "EV_GUI_SERVICE_DATAIO_WRITE_CONFIG"},
        {1707, "EV_GUI_SERVICE_DATAIO_READ"},
        {1708, "EV_GUI_SERVICE_DATAIO_RESPONSE"},
        {1709, "EV_GUI_SERVICE_DEBUG_CMD"},
        {1710, "QLuEvent"},
        {1711, "EV_LD_PIDFILE_DOWNLOAD"},
        {1712, "QLuEvent"},
        {1713, "EV_KNX_FRAME"},
        {1714, "EV_LOCAL_DOWNLOAD_ACTIV"},
        {1715, "EV_LOCAL_DOWNLOAD_INACTIV"},
        {1716, "QLuEvent"},
        {1717, "QLuEvent"},
        {1718, "EV_GUI_BACKLIGHT_ON"},
        {1719, "EV_GUI_BACKLIGHT_OFF"},
        {1720, "QLuEvent"},
        {1721, "EV_LD_PIDFILE_DOWNLOAD_WRITING"},
    };
    // The type number becomes the row's tag, so a failure names it. The text is turned into a
    // QString because QFETCH needs the exact type of the column.
    for (const auto& row : rows)
        QTest::addRow("%d", row.first) << row.first << QString::fromLatin1(row.second);
}

void EventTest::typeTable()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    // Taken before the event is built, as the construction itself writes the record.
    const qint64 markNumber = LogCapture::mark();
    // The braces matter: with round brackets this line would declare a function named event.
    QLuEvent event{QLuEvent::EventType_e(type)};
    QCOMPARE(int(event.type()), type);
    QCOMPARE(event.name(), name);
    // The object's address is part of the text, so another event's record can't be taken for this
    // one.
    QCOMPARE(LogCapture::count(markNumber, enLogItemRsrc, enLogModeVerbose,
                               constructorText(name, &event, QLuEvent::u32GetObjectCount())),
             1);
}

void EventTest::subclassNames_data()
{
    // Only the index into the table goes into the row, so the struct with its function need not be
    // a type the test data can hold.
    QTest::addColumn<int>("row");
    for (int i = 0; i < subclasses().size(); ++i)
        QTest::addRow("%s %d", subclasses().at(i).className, subclasses().at(i).type) << i;
}

void EventTest::subclassNames()
{
    QFETCH(int, row);
    const sSubclass_t& entry = subclasses().at(row);
    const qint64 markNumber = LogCapture::mark();
    // Owned here, so the event is deleted even when a failing check leaves the test early.
    std::unique_ptr<QLuEvent> pEvent(entry.make());
    QCOMPARE(int(pEvent->type()), entry.type);
    QCOMPARE(pEvent->name(), QString::fromLatin1(entry.className));
    // The base logs its construction before the subclass names itself.
    QCOMPARE(LogCapture::countStartingWith(
                 markNumber, enLogItemRsrc, enLogModeVerbose,
                 constructorText(QString::fromLatin1(entry.tableName), pEvent.get(), QLuEvent::u32GetObjectCount())),
             1);
}

void EventTest::destructorLogged()
{
    auto* pEvent = new QLuI2CDataSystemClearEvent(0x20, 1);
    // The address is kept now, because the expected text needs it after the object is gone.
    const void* p = pEvent;
    const qint64 markNumber = LogCapture::mark();
    // Still includes this event, hence the minus one below: with three events alive, the record
    // must say 2.
    const u32_t before = QLuEvent::u32GetObjectCount();
    delete pEvent;
    QCOMPARE(LogCapture::count(markNumber, enLogItemRsrc, enLogModeVerbose,
                               QStringLiteral("destruktor class QLuI2CDataSystemClearEvent this 0x%1 objectcounter %2")
                                   .arg(addressText(p), QString::number(before - 1))),
             1);
}

void EventTest::liveCountRisesAndFalls()
{
    const u32_t before = QLuEvent::u32GetObjectCount();
    auto* pPlain = new QLuEvent(QLuEvent::EV_MNG_INIT);
    auto* pTurn = new QLuGuiTurnLeftEvent(1);
    // Copies the turn event into a plain QLuEvent. A copy counts like any other event, so there
    // are three now.
    auto* pCopy = new QLuEvent(*pTurn);
    QCOMPARE(QLuEvent::u32GetObjectCount(), before + 3);
    delete pTurn;
    QCOMPARE(QLuEvent::u32GetObjectCount(), before + 2);
    delete pCopy;
    delete pPlain;
    QCOMPARE(QLuEvent::u32GetObjectCount(), before);
}

void EventTest::creationTime_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("running");
    // Operating the knob or menu, and the write 1603, start the clock when an event is built from
    // its type alone.
    for (int type : {1006, 1007, 1008, 1302, 1303, 1304, 1305, 1603})
        QTest::addRow("%d", type) << type << true;
    // These types leave the clock still, even 1604 and 1605, the read and the response right
    // beside the write.
    for (int type : {1300, 1500, 1604, 1605, 1704, 1712})
        QTest::addRow("%d", type) << type << false;
}

void EventTest::creationTime()
{
    QFETCH(int, type);
    QFETCH(bool, running);
    QLuEvent event{QLuEvent::EventType_e(type)};
    QCOMPARE(event.boHasCreationTime(), running);
    // An event without a creation time reports age 0, so its age can't be told from that of a
    // fresh event; boHasCreationTime() makes the difference.
    if (!running)
        QCOMPARE(event.iGetAge(), 0);
    // With a running clock only the lower bound is certain, since time may pass between the two
    // calls.
    QVERIFY(event.iGetAge() >= 0);
}

void EventTest::copyHasCreationTime()
{
    const QLuEvent response(QLuEvent::EV_I2C_SERVICE_RESPONSE);
    QVERIFY(!response.boHasCreationTime());
    // The base's copy constructor starts the clock whatever the type is: an event of type 1605 has
    // no creation time when built, but its copy has one. Type and name are taken over.
    const QLuEvent copy(response);
    QVERIFY(copy.boHasCreationTime());
    QCOMPARE(int(copy.type()), 1605);
    QCOMPARE(copy.name(), QStringLiteral("EV_I2C_SERVICE_RESPONSE"));
}

// A knob event's age decides whether the model handler still takes it: it is the time the
// program's clock has gone since, so a test that stands the clock still sees none on a loaded
// machine, and setting the date and time ages nothing.
void EventTest::ageOnProgramClock()
{
    LuClock::standStill();
    const QLuGuiTurnLeftEvent turn(3);
    // Really waits 30 ms while the program's clock stands, so an age taken from the system's time
    // would show here.
    QTest::qSleep(30);
    QCOMPARE(turn.iGetAge(), 0);
    // One day forward and then two days back: an age worked out from the date would jump and then
    // turn negative.
    LuClock::setCurrentDateTime(LuClock::currentDateTime().addDays(1));
    QCOMPARE(turn.iGetAge(), 0);
    LuClock::setCurrentDateTime(LuClock::currentDateTime().addDays(-2));
    QCOMPARE(turn.iGetAge(), 0);
    // Only advance() makes the event older, by exactly the 700 given.
    LuClock::advance(700);
    QCOMPARE(turn.iGetAge(), 700);
    const QLuEvent copy(turn);
    // The copy was made at the present moment and starts at 0; it does not inherit the 700 of its
    // source.
    QCOMPARE(copy.iGetAge(), 0);
}

void EventTest::cloneIsPlainCopy()
{
    const QLuGuiTurnLeftEvent turn(3);
    const u32_t before = QLuEvent::u32GetObjectCount();
    // The caller owns the clone, which adds one to the live count.
    std::unique_ptr<QLuEvent> pClone(turn.clone());
    QCOMPARE(QLuEvent::u32GetObjectCount(), before + 1);
    QCOMPARE(int(pClone->type()), 1006);
    QCOMPARE(pClone->name(), QStringLiteral("QLuGuiTurnLeftEvent"));
    // The clone keeps the type 1006 and the subclass's name but is only a QLuEvent, without the
    // number of steps. Neither type() nor name() therefore proves that a clone may be cast to the
    // subclass.
    QVERIFY(!dynamic_cast<QLuGuiTurnLeftEvent*>(pClone.get()));
    QVERIFY(pClone->boHasCreationTime());
    // Through the framework's own interface the result is the same.
    std::unique_ptr<QEvent> pFrameworkClone(static_cast<const QEvent&>(turn).clone());
    // Called through QEvent, clone() must still end in the program's own override, and the result
    // is as plain as above.
    QVERIFY(dynamic_cast<QLuEvent*>(pFrameworkClone.get()));
    QVERIFY(!dynamic_cast<QLuGuiTurnLeftEvent*>(pFrameworkClone.get()));
}

void EventTest::writeResponseCopyStartsAfresh()
{
    QI2CDPT_WriteResponse write(-2, eDPT_i16_t, 7, 9, QLuEvent::EV_I2C_SERVICE_WRITE,
                                EMIB::eDptOpFlagWrite | EMIB::eDptOpFlagConfirmed);
    // Both values differ from the initial 2 and 200, so the checks below can tell a fresh start
    // from a copied state.
    write.setHopeCounter(0);
    write.setDelayTime(17);
    const QI2CDPT_WriteResponse copy(write);
    QCOMPARE(copy.getHopeCounter(), u8_t(2));
    QCOMPARE(copy.getDelayTime(), u32_t(200));
    QCOMPARE(copy.u8GetChannel(), u8_t(7));
    QCOMPARE(copy.u8GetDptIndex(), u8_t(9));
    QCOMPARE(int(copy.type()), 1603);
    // The payload does come along: -2 as a 16-bit number is 0xFFFE and is stored high byte first.
    QCOMPARE(copy.getData(), QByteArray("\xFF\xFE", 2));
    QCOMPARE(copy.getDptTyp(), eDPT_i16_t);
    QCOMPARE(copy.getFlags(), EMIB::eDptOpFlagWrite | EMIB::eDptOpFlagConfirmed);
    QVERIFY(copy.boIsOk());
    QCOMPARE(copy.name(), QStringLiteral("QI2CDPT_WriteResponse"));
    // The copy is built with type 1603, which starts the clock.
    QVERIFY(copy.boHasCreationTime());

    // Built anew from its type, a copied response keeps the clock still.
    const QI2CDPT_WriteResponse response(1, eDPT_Switch, 7, 9, QLuEvent::EV_I2C_SERVICE_RESPONSE, {});
    const QI2CDPT_WriteResponse responseCopy(response);
    QVERIFY(!responseCopy.boHasCreationTime());
    QCOMPARE(responseCopy.getData(), QByteArray("\x01", 1));
}

void EventTest::knobCommandCopyKeepsCounters()
{
    QLuI2CSetColorDrehDrueckEvent color(0x00FF8800, 3, 4);
    color.setHopeCounter(0);
    color.setDelayTime(50);
    // Unlike the write response above, a knob command hands its counters on: the copy has hope
    // counter 0 and delay 50, not 2 and 200.
    const QLuI2CSetColorDrehDrueckEvent copy(color);
    QCOMPARE(copy.getHopeCounter(), u8_t(0));
    QCOMPARE(copy.getDelayTime(), u32_t(50));
    QCOMPARE(copy.getColor(), u32_t(0x00FF8800));
    QCOMPARE(copy.u8GetChannel(), u8_t(3));
    QCOMPARE(copy.u8GetDptIndex(), u8_t(4));
    QCOMPARE(copy.name(), QStringLiteral("QLuI2CSetColorDrehDrueckEvent"));
    QVERIFY(copy.boHasCreationTime());
    // Reset goes back to the initial delay, not to the copied one.
    QLuI2CSetColorDrehDrueckEvent reset(copy);
    reset.resetDelayTime();
    QCOMPARE(reset.getDelayTime(), u32_t(200));

    QLuI2CSetBuzzerDrehDrueckEvent buzzer(5, 3, 4);
    // 1 is not the initial value 2, so finding it in the copy shows that it was taken over.
    buzzer.setHopeCounter(1);
    const QLuI2CSetBuzzerDrehDrueckEvent buzzerCopy(buzzer);
    QCOMPARE(buzzerCopy.getHopeCounter(), u8_t(1));
    QCOMPARE(buzzerCopy.getBuzzer(), u32_t(5));

    QLuI2CConfigDrehDrueckEvent config(3, 4, 0x1234, 0x56);
    config.setHopeCounter(1);
    const QLuI2CConfigDrehDrueckEvent configCopy(config);
    QCOMPARE(configCopy.getHopeCounter(), u8_t(1));
    // The first value is 16 bits wide and the second 8, so 0x1234 must come through the copy
    // uncut.
    QCOMPARE(configCopy.u16GetFirstValue(), u16_t(0x1234));
    QCOMPARE(configCopy.u8GetSecondValue(), u8_t(0x56));
}

void EventTest::otherCopies()
{
    const QLuMngDataSystemHelloEvent hello(0x21, 0x12345678, 0x0841);
    const QLuMngDataSystemHelloEvent helloCopy(hello);
    // The address given was 0x21. Bit 0 was cleared when the original was built, and the copy
    // carries the cleared form.
    QCOMPARE(helloCopy.u8GetAddress(), u8_t(0x20));
    QCOMPARE(helloCopy.u32GetDeviceType(), u32_t(0x12345678));
    QCOMPARE(helloCopy.u16GetVersion(), u16_t(0x0841));
    QCOMPARE(helloCopy.name(), QStringLiteral("QLuMngDataSystemHelloEvent"));

    const QLuMngDataSystemEvent run(QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RUN, 0x31);
    const QLuMngDataSystemEvent runCopy(run);
    QCOMPARE(runCopy.u8GetAddress(), u8_t(0x30));
    // This class does not name itself, so the copy shows the base's name for type 1505.
    QCOMPARE(runCopy.name(), QStringLiteral("EV_MNG_SERVICE_DATASYSTEM_RUN"));

    const QLuPIDDownloadSuccessEvent success(3, 0xDEADBEEF);
    const QLuPIDDownloadSuccessEvent successCopy(success);
    QCOMPARE(int(successCopy.type()), 1712);
    QCOMPARE(successCopy.u16GetErrorCode(), u16_t(3));
    QCOMPARE(successCopy.u32GetErrorInfo(), u32_t(0xDEADBEEF));
    QCOMPARE(successCopy.name(), QStringLiteral("QLuPIDDownloadSuccessEvent"));
    // Neither 1712 nor 1604 starts the clock when built, but their copies differ: this class
    // copies without a creation time, whereas the copied QDataPointEvent below gets one, as with
    // the base.
    QVERIFY(!successCopy.boHasCreationTime());

    const QDataPointEvent point(1, 2, QLuEvent::EV_I2C_SERVICE_READ);
    const QDataPointEvent pointCopy(point);
    QCOMPARE(pointCopy.u8GetChannel(), u8_t(1));
    QCOMPARE(pointCopy.u8GetDptIndex(), u8_t(2));
    QVERIFY(pointCopy.boHasCreationTime());
}

void EventTest::delayTime()
{
    QDataPointEvent event(1, 2, QLuEvent::EV_I2C_SERVICE_WRITE);
    // The state of a fresh data point event, two in the hope counter and a delay of 200.
    // resetDelayTime() returns to that delay whatever was set in between.
    QCOMPARE(event.getHopeCounter(), u8_t(2));
    QCOMPARE(event.getDelayTime(), u32_t(200));
    event.setDelayTime(20);
    QCOMPARE(event.getDelayTime(), u32_t(20));
    event.resetDelayTime();
    QCOMPARE(event.getDelayTime(), u32_t(200));
}

void EventTest::mngEventClearsAddressBit0_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("stored");
    QTest::newRow("odd") << 0x21 << 0x20;
    QTest::newRow("even") << 0x20 << 0x20;
    // Only the lowest bit goes: 0xFF becomes 0xFE and 0x01 becomes 0x00, while an even address
    // stays as it is.
    QTest::newRow("all bits") << 0xFF << 0xFE;
    QTest::newRow("one") << 0x01 << 0x00;
}

void EventTest::mngEventClearsAddressBit0()
{
    QFETCH(int, given);
    QFETCH(int, stored);
    const u8_t address = u8_t(given);
    // Each subclass is asked in turn, so a constructor that passed its address on in some other
    // way would be noticed.
    QCOMPARE(int(QLuMngDataSystemHelloEvent(address, 0, 0).u8GetAddress()), stored);
    QCOMPARE(int(QLuMngDataSystemPingEvent(address, 0).u8GetAddress()), stored);
    QCOMPARE(int(QLuMngDataSystemRestartEvent(address).u8GetAddress()), stored);
    QCOMPARE(int(QLuMngDataSystemClearEvent(address, 0).u8GetAddress()), stored);
    QCOMPARE(int(QLuMngDataSystemRunEvent(address, 0).u8GetAddress()), stored);
    QCOMPARE(int(QLuMngDataSystemEnergyManagementPowerRecoveryEvent(address).u8GetAddress()), stored);
    QCOMPARE(int(QLuMngDataSystemEnergyManagementPowerSaveEvent(address).u8GetAddress()), stored);
}

void EventTest::payloads()
{
    // The length is given with the bytes; where the data holds a zero byte, as in the hello and
    // frame events below, it is needed, because a plain literal would end there.
    const QGUIDataPointEvent point(5, 6, QLuEvent::EV_GUI_SERVICE_DATAIO_RESPONSE, QByteArray("\x12\x34", 2), 0x14);
    QCOMPARE(point.u8GetChannel(), u8_t(5));
    QCOMPARE(point.u8GetDptIndex(), u8_t(6));
    QCOMPARE(point.rGetValue(), QByteArray("\x12\x34", 2));
    QCOMPARE(point.getService(), u8_t(0x14));
    QCOMPARE(int(point.type()), 1708);

    const QI2CDPT_ReadRequest read(5, 6, EMIB::eDptOpFlagConfirmed);
    QCOMPARE(read.getFlags(), EMIB::DPTOperationFlags(EMIB::eDptOpFlagConfirmed));
    QCOMPARE(int(read.type()), 1604);

    QCOMPARE(QLuMngDataSystemPingEvent(0x20, 0xBEEF).u16GetPingValue(), u16_t(0xBEEF));
    QCOMPARE(QLuMngDataSystemClearEvent(0x20, 3).u8GetClearArg(), u8_t(3));
    // 420 does not fit into one byte, so this also shows that the counter is not cut to eight
    // bits.
    QCOMPARE(QLuMngDataSystemRunEvent(0x20, 420).getFrameCounter(), u16_t(420));

    const QLuI2CDataSystemPingEvent ping(0x40, 0x1234);
    QCOMPARE(ping.u8GetDestAddress(), u8_t(0x40));
    QCOMPARE(ping.u16GetPingValue(), u16_t(0x1234));
    const QLuI2CDataSystemClearEvent clear(0x41, 2);
    // The I2C events keep their address as given: 0x41 stays odd here, where a management event
    // would store 0x40. The frame event below keeps 0x43 in the same way.
    QCOMPARE(clear.u8GetDestAddress(), u8_t(0x41));
    QCOMPARE(clear.u8GetClearArg(), u8_t(2));
    const QLuI2CDataSystemHelloEvent hello(0x42, 0xA0B0C0D0, 0x0841, QByteArray("\x00\x01", 2));
    QCOMPARE(hello.u8GetDestAddress(), u8_t(0x42));
    QCOMPARE(hello.u32GetDeviceType(), u32_t(0xA0B0C0D0));
    QCOMPARE(hello.u16GetVersion(), u16_t(0x0841));
    QCOMPARE(hello.getExtraData(), QByteArray("\x00\x01", 2));

    const QLuKNXEvent knx(0x43, QByteArray("\x29\x00", 2));
    QCOMPARE(knx.u8GetAddress(), u8_t(0x43));
    QCOMPARE(knx.getFrame(), QByteArray("\x29\x00", 2));
    QCOMPARE(QLuLDFileEvent(QStringLiteral("/cfg/app.pid")).strGetFileName(), QStringLiteral("/cfg/app.pid"));
    QCOMPARE(QLuRxDebugEvent("cmd").rGetData(), QByteArray("cmd"));
    QCOMPARE(QLuRcvThreadData("\xF6\x01").getData(), QByteArray("\xF6\x01"));

    QCOMPARE(QLuGuiTurnLeftEvent(1).u8GetSteps(), u8_t(1));
    QCOMPARE(QLuGuiTurnRightEvent(2).u8GetSteps(), u8_t(2));
    QCOMPARE(QLuGuiOperationReleaseKnobEvent(750).u32GetDuration(), u32_t(750));
    QCOMPARE(QLuGuiOperationReleaseMenuEvent(1200).u32GetDuration(), u32_t(1200));
}

void EventTest::dateTimeEventCount()
{
    // This class has a counter of its own beside the one for all events.
    const u32_t before = QGUIDateTimeDataPointEvent::u32GetObjectCount();
    auto* pFirst = new QGUIDateTimeDataPointEvent(4, 3, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_DATE_TIME, "", 0);
    auto* pSecond = new QGUIDateTimeDataPointEvent(4, 3, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_DATE_TIME, "", 0);
    QCOMPARE(QGUIDateTimeDataPointEvent::u32GetObjectCount(), before + 2);
    // Only the date/time events themselves count.
    const QGUIDataPointEvent other(4, 3, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, "", 0);
    QCOMPARE(QGUIDateTimeDataPointEvent::u32GetObjectCount(), before + 2);

    FakeAppServices services;
    EventSink application;
    services.m_pApplication = &application;
    // Posting hands the event over. The test must not delete it, since the queue does so after
    // delivery.
    postEventToApplication(pFirst);
    postEventToApplication(pSecond);
    // Delivers only what waits for this receiver.
    QCoreApplication::sendPostedEvents(&application);
    QCOMPARE(application.types.size(), 2);
    // Both events have been delivered and deleted, and the count is back where it was.
    QCOMPARE(QGUIDateTimeDataPointEvent::u32GetObjectCount(), before);
}

void EventTest::rcvThreadDataCount()
{
    const u32_t before = QLuRcvThreadData::u32GetObjectCount();
    auto* pFrame = new QLuRcvThreadData("\x01");
    {
        // Lives only inside the inner braces, so the count has to fall again by one as soon as
        // they close.
        const QLuRcvThreadData second("\x02");
        QCOMPARE(QLuRcvThreadData::u32GetObjectCount(), before + 2);
    }
    QCOMPARE(QLuRcvThreadData::u32GetObjectCount(), before + 1);
    delete pFrame;
    QCOMPARE(QLuRcvThreadData::u32GetObjectCount(), before);
}

namespace {
// The numbers must stay without gaps: loops run from eApplication to eEventAssistent and take each
// value between as a receiver. A new entry also needs its own case in post() and receiverSlot(),
// because the default there stands for the event assistent.
enum enReceiver_t { eApplication, eControllayer, eManagement, eLocalDownload, eEventAssistent };

// Picks the posting function that belongs to a receiver number and passes the event's ownership to
// it.
void post(int receiver, QEvent* pEvent)
{
    switch (receiver) {
    case eApplication:
        postEventToApplication(pEvent);
        break;
    case eControllayer:
        postEventToControllayer(pEvent);
        break;
    case eManagement:
        postEventToManagement(pEvent);
        break;
    case eLocalDownload:
        postEventToLocalDownload(pEvent);
        break;
    default:
        postEventToEventAssistent(pEvent);
        break;
    }
}

// Returns a reference to the pointer itself, so a test can put a receiver in or take it out by
// assignment. The reference is good only as long as the services object lives.
QObject*& receiverSlot(FakeAppServices& services, int receiver)
{
    switch (receiver) {
    case eApplication:
        return services.m_pApplication;
    case eControllayer:
        return services.m_pControllayer;
    case eManagement:
        return services.m_pManagement;
    case eLocalDownload:
        return services.m_pLocalDownload;
    default:
        return services.m_pEventAssistent;
    }
}

// Gives both posting tests the same rows, so each receiver is tried with and without an object
// behind it.
void addReceiverRows()
{
    QTest::addColumn<int>("receiver");
    QTest::newRow("application") << int(eApplication);
    QTest::newRow("controllayer") << int(eControllayer);
    QTest::newRow("management") << int(eManagement);
    QTest::newRow("local download") << int(eLocalDownload);
    QTest::newRow("event assistent") << int(eEventAssistent);
}
}

void EventTest::postDelivers_data()
{
    addReceiverRows();
}

void EventTest::postDelivers()
{
    QFETCH(int, receiver);
    FakeAppServices services;
    EventSink target;
    EventSink bystander;
    // Each slot gets the bystander first and only then is the tested one replaced; the other way
    // round, the loop would overwrite the target. An event sent to the wrong receiver thus lands
    // where the test can see it.
    for (int r = eApplication; r <= eEventAssistent; ++r)
        receiverSlot(services, r) = &bystander;
    receiverSlot(services, receiver) = &target;
    const u32_t before = QLuEvent::u32GetObjectCount();

    // Two different types are posted so that their order can be checked too: 1503 has to arrive
    // before 1500.
    post(receiver, new QLuMngDataSystemRestartEvent(0x20));
    post(receiver, new QLuEvent(QLuEvent::EV_MNG_INIT));
    // Asynchronous: nothing arrives before the event loop runs.
    QVERIFY(target.types.isEmpty());
    QCOMPARE(QLuEvent::u32GetObjectCount(), before + 2);
    // Without a receiver given, this delivers to all of them, so the bystander would get a
    // misdirected event as well.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(target.types, (QList<int>{1503, 1500}));
    QVERIFY(bystander.types.isEmpty());
    // Delivery ends the events' life, so nothing is left over.
    QCOMPARE(QLuEvent::u32GetObjectCount(), before);
}

void EventTest::postWithoutReceiverDeletes_data()
{
    addReceiverRows();
}

void EventTest::postWithoutReceiverDeletes()
{
    QFETCH(int, receiver);
    FakeAppServices services;
    EventSink bystander;
    for (int r = eApplication; r <= eEventAssistent; ++r)
        receiverSlot(services, r) = &bystander;
    // Only the tested receiver is missing. The event must not be passed on to one of the others
    // instead.
    receiverSlot(services, receiver) = nullptr;
    const u32_t before = QLuEvent::u32GetObjectCount();

    post(receiver, new QLuI2CDataSystemPingEvent(0x20, 1));
    // Checked before the queue is run: an event without a receiver is deleted at once, inside the
    // posting function, as nobody else would do it.
    QCOMPARE(QLuEvent::u32GetObjectCount(), before);
    QCoreApplication::sendPostedEvents();
    QVERIFY(bystander.types.isEmpty());
}

void EventTest::postWithoutServicesDeletes()
{
    // The test rests on this: no services object may be left from an earlier test, or the events
    // would be posted in place of being deleted.
    QVERIFY(!QLuAppServices::pGet());
    const u32_t before = QLuEvent::u32GetObjectCount();
    // Each posting function has to cope by itself with missing services, so all five are called.
    for (int r = eApplication; r <= eEventAssistent; ++r)
        post(r, new QLuEvent(QLuEvent::EV_MNG_INIT));
    QCOMPARE(QLuEvent::u32GetObjectCount(), before);
}

// A data point's write leaves at once, behind the requests handed to the control layer before
// it and with them, but nothing else that waits for the layer in the framework's queue (its
// delivery of received frames, where a Clear may wait) is delivered on the way; each request
// reaches the layer once.
void EventTest::writeTakesRequestsAlong()
{
    FakeAppServices services;
    EventSink layer;
    services.m_pControllayer = &layer;
    const u32_t before = QLuEvent::u32GetObjectCount();
    bool boDelivered = false;

    // A request handed over the usual way. It waits and has to leave ahead of the write.
    postEventToControllayer(new QLuEvent(QLuEvent::EV_I2C_SERVICE_READ));
    // Stands for other work waiting in the framework's queue for the layer. The flag is captured
    // by reference, which holds because the queue is emptied before the test ends.
    QMetaObject::invokeMethod(&layer, [&] { boDelivered = true; }, Qt::QueuedConnection);
    // Posted past the program's own function, straight into the framework's queue, so the write
    // must not take it along.
    QCoreApplication::postEvent(&layer, new QLuEvent(QLuEvent::EV_MNG_INIT));
    postWriteToControllayer(new QLuEvent(QLuEvent::EV_I2C_SERVICE_WRITE));
    const int read = QLuEvent::EV_I2C_SERVICE_READ;
    const int write = QLuEvent::EV_I2C_SERVICE_WRITE;
    // Both have arrived though no event loop has run: the read first, then the write, and neither
    // the direct event nor the queued call.
    QCOMPARE(layer.types, (QList<int>{read, write}));
    QVERIFY(!boDelivered);

    postEventToControllayer(new QLuEvent(QLuEvent::EV_I2C_SERVICE_DATASYSTEM_PING));
    QCoreApplication::sendPostedEvents();
    // The read does not come a second time, although it was posted and then taken along by the
    // write. The direct event was queued before the ping and arrives before it.
    QCOMPARE(layer.types, (QList<int>{read, write, QLuEvent::EV_MNG_INIT, QLuEvent::EV_I2C_SERVICE_DATASYSTEM_PING}));
    QVERIFY(boDelivered);
    // All four events are gone, including the write that never waited for the loop.
    QCOMPARE(QLuEvent::u32GetObjectCount(), before);
}

void EventTest::eventLogger()
{
    QLuEventLogger logger;
    // A class with its own meta-object, so that the record names it.
    QTimer receiver;
    const QString prefix = QStringLiteral("EVENT: Obj= ");
    const QString expected = QStringLiteral("EVENT: Obj= QTimer; event type= %1 (thread: 0x%2)")
                                 .arg(QString::number(1000), addressText(QThread::currentThread()));

    qint64 markNumber = LogCapture::mark();
    // 1000 is QEvent::User, the first number free for a program's own events and the lowest that
    // is recorded here.
    QEvent user(QEvent::Type(1000));
    QVERIFY(!logger.eventFilter(&receiver, &user));
    QCOMPARE(LogCapture::count(markNumber, enLogItemEvent, enLogModeExtraVerbose, expected), 1);

    markNumber = LogCapture::mark();
    // 999 still belongs to the framework's range and must leave no record.
    QEvent framework(QEvent::Type(999));
    QVERIFY(!logger.eventFilter(&receiver, &framework));
    // An event that itself carries a log line is left out too. The calls with a null receiver and
    // a null event must likewise pass without a record.
    QLuLogRelayEvent relayed(false, QByteArray(), 12, QStringLiteral("line"));
    QVERIFY(!logger.eventFilter(&receiver, &relayed));
    QVERIFY(!logger.eventFilter(nullptr, &user));
    QVERIFY(!logger.eventFilter(&receiver, nullptr));
    // The prefix stands at the start of an event record whatever the type, so one count covers the
    // four calls above.
    QCOMPARE(LogCapture::countStartingWith(markNumber, enLogItemEvent, enLogModeExtraVerbose, prefix), 0);

    markNumber = LogCapture::mark();
    QLuMngDataSystemRunEvent run(0x20, 1);
    QVERIFY(!logger.eventFilter(&receiver, &run));
    // The text stops before the thread's address, which the first check has already compared in
    // full.
    QCOMPARE(LogCapture::countStartingWith(markNumber, enLogItemEvent, enLogModeExtraVerbose,
                                           QStringLiteral("EVENT: Obj= QTimer; event type= 1505 (thread: 0x")),
             1);
}

void EventTest::eventLoggerNeverFilters()
{
    QLuEventLogger logger;
    EventSink receiver;
    // Installed as a real filter here. Were eventFilter() to return true, the framework would stop
    // the event and the receiver would see nothing.
    receiver.installEventFilter(&logger);
    QLuEvent event(QLuEvent::EV_MNG_INIT);
    // Delivered directly and without a change of owner, which is why the event may live on the
    // stack.
    QCoreApplication::sendEvent(&receiver, &event);
    QCOMPARE(receiver.types, QList<int>{1500});
}

// Hands the arguments to Qt Test and returns its result, 0 when nothing failed.
int runEventTests(int argc, char** argv)
{
    EventTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_events.moc"
