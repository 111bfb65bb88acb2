// The radio in a real model handler: its record 0xC00B read and written, its menu walked
// state by state, the station list and the on/off toggle on the bus.

#include <QtTest>

#include "ipc/events/LuGuiEvents.h"
#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/media/LuRadioMVC.h"
#include "mvc/media/RadioRecord.h"
#include "mvc/media/tst_repaintview.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

namespace {

using M = QLuMediaRadioModel;
using C = QLuMediaRadioController;
using namespace RadioTest;

// Writes the value high byte first, as the record keeps its 16-bit fields: 3 becomes 00 03. The
// record comes in by value, so the caller's copy stays unchanged and one normal record can serve
// several rows.
QByteArray withU16(QByteArray rec, int at, int value)
{
    rec[at] = char(value >> 8);
    rec[at + 1] = char(value & 0xFF);
    return rec;
}

} // namespace

// Each test builds its own radio on the shared fixture: init() and cleanup() run around every data
// row, so no state or bus value carries over. The tests drive the controller either with whole
// knob and menu operations through the fixture or with single events handed to it directly, and
// then compare its state, the keys it answers and the bytes written to the bus.
class tst_Radio : public QObject
{
    Q_OBJECT

    FnTest::Fixture f;

    // Configures one radio from the record and gives it the focus. Writes made on the way are
    // thrown away, so a later writes() shows what the test itself caused. Null when the focused
    // model is not a radio, hence the QVERIFY after each call.
    M* radio(const QByteArray& rec)
    {
        auto* pModel = qobject_cast<M*>(f.focused(cChannel, rec));
        f.takeWrites();
        return pModel;
    }
    // Gives the first byte of each write to one object. The call empties the record of writes for
    // all objects, so two objects cannot be checked with two calls in a row; events() takes the
    // list once and filters it instead.
    QList<int> writes(int index) { return FnTest::firstBytes(f.takeWrites(), index); }
    // A radio of six stations, on or off, with the focus and in the state; null without one.
    M* inMenuState(bool on, int state)
    {
        f.configure({{cChannel, record(0x70)}});
        // The on/off value has to be there before the test turns the knob: with the radio off, a
        // right turn on the on/off entry goes nowhere.
        f.busValue(cChannel, M::cDptEinAus, FnTest::bytes({on ? 1 : 0}));
        auto* pModel = qobject_cast<M*>(f.model(cChannel));
        if (pModel) {
            f.focus(pModel, true);
            // Sets the state directly, without the knob operations that lead there. This fits the
            // entry and the three menu entries; the station list and the volume dialog need
            // activateSubController(), as events() does it.
            pModel->controller().setState(state);
        }
        return pModel;
    }
    // The rows of the open station list as "text:icon", top to bottom.
    QStringList listRows(M* pModel)
    {
        // Rows without text are left out, so a position in the result is not a row key. With the
        // cursor on the first station, that station stands in enKeyFirstRow + 1 and still comes
        // first here.
        QStringList rows;
        for (int key = enKeyFirstRow; key <= enKeyLastRow; ++key) {
            const QString text = f.key(pModel, key, enKeyRowText).toString();
            if (!text.isEmpty())
                rows << QStringLiteral("%1:%2").arg(text).arg(f.key(pModel, key, enKeyRowLeftIcon).toInt());
        }
        return rows;
    }

private slots:
    void initTestCase() { f.initTestCase(); }
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    // The writer's layout: seven offsets, the device block, the texts behind it in the order
    // of the offsets; and it writes from the buffer's first byte and leaves the rest.
    void writerLayout()
    {
        QLuConfigBuilder builder(2, 0, 5);
        // The filler shows both ends of the write: 25 bytes up to the texts, 4 each for "T" and
        // "A" with their terminators and 2 for each of the five empty texts make 43, so five bytes
        // of 0x55 must remain of the 48.
        QByteArray out(48, char(0x55));
        M::pBuildConfig(builder, out, M::enAppId, 900, 500, 3, 1, QStringLiteral("T"), QStringLiteral("A"), QString(),
                        QString(), QString(), QString(), QString(), 0x15);
        // Offsets count bytes from the start of the texts, at byte 25: the title is at 0, "A" at 4
        // behind the title's two 16-bit units, the empty texts at 8, 0a, 0c, 0e and 10. The Cfg
        // byte 15 follows the offsets; 03 84 and 01 f4 are the ids 900 and 500.
        QCOMPARE(out.toHex(' '),
                 QByteArray("c0 0b 01 00 00 00 04 00 08 00 0a 00 0c 00 0e 00 10 15 00 05 03 84 01 f4 03 "
                            "00 54 00 00 00 41 00 00 00 00 00 00 00 00 00 00 00 00 55 55 55 55 55"));
    }

    // Each row gives a record, whether a model comes out of it, what that model must hold, and a
    // piece of the log text expected. The high digit of Cfg gives the station count, whatever
    // names the record carries.
    void reader_data()
    {
        QTest::addColumn<QByteArray>("rec");
        QTest::addColumn<bool>("created");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("stationCount");
        QTest::addColumn<QString>("log");
        const QStringList six = stations();
        // The shortest record: no texts but one terminator, every offset on it.
        QByteArray shortest = record(0x30, QString(), QStringList());
        // 27 is the 25 bytes before the texts plus one two-byte terminator. The cut removes the
        // other texts, so all seven offsets must then be set to 0, or they would point behind the
        // end.
        shortest.truncate(27);
        for (int i = 0; i < 7; ++i)
            shortest = withU16(shortest, cOffTitle + 2 * i, 0);
        // Guards the row itself: setting the offsets must not have changed the length, since the
        // next two rows test the limit of 27 exactly.
        QCOMPARE(shortest.size(), 27);
        QTest::newRow("27 bytes") << shortest << true << QString() << QStringList(6, QString()) << 3 << QString();
        // One byte short of the minimum, so no model is created. The title, names and count in
        // this row are fillers, because reader() returns before it compares them.
        QTest::newRow("26 bytes") << shortest.left(26) << false << QString() << QStringList() << 0
                                  << QStringLiteral("act len: 26 but MinLen: 27");
        QTest::newRow("six stations, with mark") << record(0x70, QStringLiteral("Küche"), six, 0) << true
                                                 << QStringLiteral("Küche") << six << 6 << QString();
        // The count limits what is shown, not what is read: all six names are available from the
        // model although the count is 3.
        QTest::newRow("Cfg 0x30: three shown, six read")
            << record(0x30) << true << QStringLiteral("Radio") << six << 3 << QString();
        const QByteArray normal = record(0x70);
        // The second station's offset becomes 3. An odd offset costs just that text, which reads
        // as empty; the title and the other five stations keep theirs.
        QTest::newRow("odd offset") << withU16(normal, cOffProg1 + 2, 3) << true << QStringLiteral("Radio")
                                    << QStringList{six.at(0), QString(), six.at(2), six.at(3), six.at(4), six.at(5)}
                                    << 6 << QStringLiteral("WRONG CONFIG: Offset 'Prog2' ungerade");
        // The largest offset is the record size - 27: the last station's terminator.
        const int maxOffset = normal.size() - 27;
        QTest::newRow("offset at the maximum")
            << withU16(normal, cOffTitle, maxOffset) << true << QString() << six << 6 << QString();
        // Two bytes further there is no room for a terminator. The title reads as empty as in the
        // row before, but now with a log entry that names both offsets as four hex digits.
        QTest::newRow("offset too large")
            << withU16(normal, cOffTitle, maxOffset + 2) << true << QString() << six << 6
            << QStringLiteral("WRONG CONFIG: Offset 'Title' (0x%1) groesser als Max (0x%2)")
                   .arg(maxOffset + 2, 4, 16, QLatin1Char('0'))
                   .arg(maxOffset, 4, 16, QLatin1Char('0'));
        const QString longTitle(200, QLatin1Char('x'));
        // The text is shortened and logged, not rejected: the model is still created and the
        // stations behind the long title are read from their own offsets.
        QTest::newRow("200 characters cut to 160")
            << record(0x10, longTitle) << true << longTitle.left(160) << six << 1
            << QStringLiteral("WRONG CONFIG: String Title zu lang (200 Zeichen; Max: 160)");
        // A high digit of 7 is held to six, the number of names a record has, so 0x7F gives the
        // same count as 0x60.
        QTest::newRow("eight stations count as six")
            << record(0x7F) << true << QStringLiteral("Radio") << six << 6 << QString();
    }
    void reader()
    {
        QFETCH(QByteArray, rec);
        QFETCH(bool, created);
        QFETCH(QString, log);
        // Taken before the configuration, because the reader logs while the model is being
        // created.
        const qint64 mark = LogCapture::mark();
        f.configure({{cChannel, rec}});
        bool boFound = false;
        bool boWrong = false;
        for (const QLuBasicLogger& r : LogCapture::since(mark)) {
            boFound = boFound || (!log.isEmpty() && r.text().contains(log));
            boWrong = boWrong || r.text().contains(QStringLiteral("WRONG CONFIG"));
        }
        // A row without a log text is a record the reader takes without complaint.
        QVERIFY2(log.isEmpty() ? !boWrong : boFound, qPrintable(log));
        auto* pModel = qobject_cast<M*>(f.model(cChannel));
        QCOMPARE(pModel != nullptr, created);
        // For the record that must not yield a model the test ends here. Going on would use a null
        // pointer and read names.at(i) from an empty list.
        if (!pModel)
            return;
        QTEST(pModel->strGetTitle(), "title");
        QFETCH(QStringList, names);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(pModel->strStation(i), names.at(i));
        // Converted to int because QTEST needs the type of the data column.
        QTEST(int(pModel->u8GetStationCount()), "stationCount");
        QCOMPARE(pModel->GetGuiId(), GuiId_t(cGui));
        QCOMPARE(pModel->GetParentGuiId(), GuiId_t(FnTest::cListId));
        QCOMPARE(pModel->u8GetColorScheme(), u8_t(1));
        QCOMPARE(f.key(pModel, enKeyFocusTitle).toString(), pModel->strGetTitle());
    }

    // What the reader took, the writer writes again byte for byte.
    void roundTrip()
    {
        // Cfg 0x65 has bits set in both digits, so a writer fed with the station count instead of
        // the whole Cfg byte would show up in the comparison.
        const QByteArray rec = record(0x65, QStringLiteral("Bad"), stations(), 0);
        f.configure({{cChannel, rec}});
        auto* pModel = qobject_cast<M*>(f.model(cChannel));
        QVERIFY(pModel);
        QLuConfigBuilder builder(0, 0, 5);
        // Starts empty, unlike the buffer in writerLayout(), so the writer has to make the room
        // itself and the result must have exactly the record's length.
        QByteArray again;
        M::pBuildConfig(builder, again, pModel->GetFunctionCode(), pModel->GetGuiId(), pModel->GetParentGuiId(),
                        pModel->GetGuiPos(), pModel->u8GetColorScheme(), pModel->strGetTitle(), pModel->strStation(0),
                        pModel->strStation(1), pModel->strStation(2), pModel->strStation(3), pModel->strStation(4),
                        pModel->strStation(5), pModel->u8GetCfg());
        QCOMPARE(again.toHex(' '), rec.toHex(' '));
    }

    // One row for each step in the menu. The states are 0 the entry, 2 on/off, 3 stations, 4 the
    // open station list, 5 volume and 6 the volume dialog. Turns walk 2, 3, 5; states 4 and 6 are
    // entered with the knob from 3 and 5 and left back to them.
    void events_data()
    {
        QTest::addColumn<int>("cfg");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("event");
        QTest::addColumn<int>("next");
        // base: the event went to the base handling (turns to the list, the menu key's focus
        // back to the list); otherwise the radio took it.
        QTest::addColumn<bool>("base");
        const int right = QLuEvent::EV_GuiOperationRotateRight;
        const int left = QLuEvent::EV_GuiOperationRotateLeft;
        const int knob = QLuEvent::EV_GuiOperationReleaseKnob;
        const int menu = QLuEvent::EV_GuiOperationReleaseMenu;
        const int stop = QLuEvent::EV_GuiOperationRotateStop;
        // The table is filled by position, so the members must keep the order of the initialisers
        // below.
        struct Row
        {
            const char* name;
            int cfg;
            bool on;
            int state;
            int event;
            int next;
            bool base;
        };
        // 0x71 differs from 0x70 in the lowest bit alone: the same six stations, but the knob no
        // longer opens the menu. The event still counts as taken by the radio, so base is false
        // there.
        const Row rows[] = {
            {"entry: right to the list", 0x70, true, 0, right, 0, true},
            {"entry: left to the list", 0x70, true, 0, left, 0, true},
            {"entry: knob opens the menu", 0x70, true, 0, knob, 2, false},
            {"entry disabled: knob does nothing", 0x71, true, 0, knob, 0, false},
            {"entry: menu key back to the list", 0x70, true, 0, menu, 0, true},
            {"entry: turn stop", 0x70, true, 0, stop, 0, true},
            {"on/off, on: right to the stations", 0x70, true, 2, right, 3, false},
            {"on/off, off: right does nothing", 0x70, false, 2, right, 2, false},
            {"on/off: left does nothing", 0x70, true, 2, left, 2, false},
            {"on/off: knob toggles", 0x70, true, 2, knob, 2, false},
            {"on/off: menu key closes the menu", 0x70, true, 2, menu, 0, false},
            {"on/off: turn stop", 0x70, true, 2, stop, 2, true},
            {"stations: right to the volume", 0x70, true, 3, right, 5, false},
            {"stations: left to on/off", 0x70, true, 3, left, 2, false},
            {"stations: knob opens the list", 0x70, true, 3, knob, 4, false},
            {"stations: menu key closes the menu", 0x70, true, 3, menu, 0, false},
            {"volume: right does nothing", 0x70, true, 5, right, 5, false},
            {"volume: left to the stations", 0x70, true, 5, left, 3, false},
            {"volume: menu key closes the menu", 0x70, true, 5, menu, 0, false},
            {"volume: knob opens the dialog", 0x70, true, 5, knob, 6, false},
            {"dialog: right turn louder", 0x70, true, 6, right, 6, false},
            {"dialog: turn stop", 0x70, true, 6, stop, 6, true},
            {"dialog: knob back to the volume entry", 0x70, true, 6, knob, 5, false},
            {"dialog: menu key back to the volume entry", 0x70, true, 6, menu, 5, false},
            {"list: right moves in the list", 0x70, true, 4, right, 4, false},
            {"list: knob chooses, the list stays", 0x70, true, 4, knob, 4, false},
            {"list: menu key back to the stations", 0x70, true, 4, menu, 3, false},
        };
        // The values go in by position and must follow the order in which the columns were added.
        for (const Row& r : rows)
            QTest::newRow(r.name) << r.cfg << r.on << r.state << r.event << r.next << r.base;
    }
    void events()
    {
        QFETCH(int, cfg);
        QFETCH(bool, on);
        QFETCH(int, state);
        QFETCH(int, event);
        f.configure({{cChannel, record(u8_t(cfg))}});
        f.busValue(cChannel, M::cDptEinAus, FnTest::bytes({on ? 1 : 0}));
        auto* pModel = qobject_cast<M*>(f.model(cChannel));
        QVERIFY(pModel);
        f.focus(pModel, true);
        C& c = pModel->controller();
        // The list and the dialog have controllers of their own that must be active to get the
        // event. Setting the state number alone would not start them.
        if (state == C::enStateStationList || state == C::enStateVolumeDialog)
            c.activateSubController(state, false);
        else
            c.setState(state);
        // Confirms the starting point. Otherwise a row whose next state equals its state could
        // pass without ever having been in it.
        QCOMPARE(c.iGetState(), state);
        // Clears what the setup left behind, both the bus writes and the events the list has
        // recorded, so the checks below see the effect of the one event.
        f.takeWrites();
        f.pList->m_controller.m_events.clear();

        // The event goes straight to the radio's controller, whose answer is then known. Each
        // temporary unique_ptr lives until the end of its statement, so the event outlasts the
        // call and is freed after it.
        bool boTaken = false;
        if (event == QLuEvent::EV_GuiOperationRotateRight)
            boTaken = c.customLuEvent(std::make_unique<QLuGuiTurnRightEvent>(1).get());
        else if (event == QLuEvent::EV_GuiOperationRotateLeft)
            boTaken = c.customLuEvent(std::make_unique<QLuGuiTurnLeftEvent>(1).get());
        else if (event == QLuEvent::EV_GuiOperationRotateStop)
            boTaken = c.customLuEvent(std::make_unique<QLuGuiTurnStopEvent>().get());
        else if (event == QLuEvent::EV_GuiOperationReleaseKnob)
            boTaken = c.customLuEvent(std::make_unique<QLuGuiOperationReleaseKnobEvent>(100).get());
        else
            boTaken = c.customLuEvent(std::make_unique<QLuGuiOperationReleaseMenuEvent>(100).get());
        // Lets posted events arrive before anything is compared; a turn passed on to the list
        // would otherwise not be seen yet.
        flushPostedEvents();
        // Every row expects true, also those where nothing moves: a right turn on the last entry
        // is taken and has no effect.
        QVERIFY(boTaken);
        QTEST(c.iGetState(), "next");
        QFETCH(bool, base);
        const bool boTurn =
            event == QLuEvent::EV_GuiOperationRotateRight || event == QLuEvent::EV_GuiOperationRotateLeft;
        // Of the events left to the base handling, the two turns must reach the list's controller.
        // A turn stop has base set as well, but must leave no event there.
        QCOMPARE(!f.pList->m_controller.m_events.isEmpty(), base && boTurn);
        // The focus is lost in one case, the menu key on the closed entry. In the menu, the list
        // or the dialog the same key goes one level back and the radio keeps the focus.
        QCOMPARE(pModel->boHasFocus(), !(base && event == QLuEvent::EV_GuiOperationReleaseMenu));
        // Only the toggle, the choice in the list and the volume dialog send.
        const QList<FakeControllayer::Sent> sent = f.takeWrites();
        const bool boKnob = event == QLuEvent::EV_GuiOperationReleaseKnob;
        // The toggle sends the opposite of the bus value: 0 when the radio was on, 1 when it was
        // off. Opening the menu with the same knob must send nothing.
        QCOMPARE(FnTest::firstBytes(sent, M::cDptEinAus),
                 state == C::enStateOnOff && boKnob ? QList<int>{on ? 0 : 1} : QList<int>());
        // No station came from the bus in this test, so the cursor is on the first station and the
        // knob sends its index 0.
        QCOMPARE(FnTest::firstBytes(sent, M::cDptSender),
                 state == C::enStateStationList && boKnob ? QList<int>{0} : QList<int>());
        // The volume dialog's louder start byte (its default).
        QCOMPARE(FnTest::firstBytes(sent, M::cDptVolume),
                 state == C::enStateVolumeDialog && event == QLuEvent::EV_GuiOperationRotateRight ? QList<int>{14}
                                                                                                  : QList<int>());
    }

    // A turn that changes the entry repaints once, with enKeyUpdateIcons; a turn that stays where
    // it is must not repaint at all, which is the empty list.
    void moveRepaint_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QList<int>>("data");
        const QList<int> icons{int(enKeyUpdateIcons)};
        QTest::newRow("on/off right") << true << int(C::enStateOnOff) << true << icons;
        QTest::newRow("on/off right, off") << false << int(C::enStateOnOff) << true << QList<int>();
        QTest::newRow("stations right") << true << int(C::enStateStation) << true << icons;
        QTest::newRow("stations left") << true << int(C::enStateStation) << false << icons;
        QTest::newRow("volume left") << true << int(C::enStateVolume) << false << icons;
        QTest::newRow("volume right, the last") << true << int(C::enStateVolume) << true << QList<int>();
    }
    // The data each move in the menu repaints the dialog with.
    void moveRepaint()
    {
        QFETCH(bool, on);
        QFETCH(int, state);
        QFETCH(bool, right);
        M* pModel = inMenuState(on, state);
        QVERIFY(pModel);
        C& c = pModel->controller();
        MediaTest::RepaintView view;
        // Attached after inMenuState(), so the repaints from getting into the state are not
        // recorded with those of the turn.
        view.attachTo(f, &c);
        if (right)
            QVERIFY(c.customLuEvent(std::make_unique<QLuGuiTurnRightEvent>(1).get()));
        else
            QVERIFY(c.customLuEvent(std::make_unique<QLuGuiTurnLeftEvent>(1).get()));
        // Repaints are collected only once the posted events have run; without this the list could
        // still be empty.
        flushPostedEvents();
        QTEST(view.m_data, "data");
    }

    void menuKeys_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("icons");
        QTest::addColumn<QList<int>>("sizes");
        // The icons in menu order, so positions 0, 1 and 2 belong to the states 2, 3 and 5. The
        // entry in focus has size 56, the others 42, which gives 42, 56, 42 for the stations.
        const QList<int> menu{enPixFocusOnOff, enPixFocusChooseStation, enPixFocusVolume};
        QTest::newRow("entry") << 0 << true << QStringLiteral("Einstellen...") << 1 << QList<int>{enPixFocusRadio}
                               << QList<int>{56};
        // The text names what the knob will do, not the present state: "Ein" while the radio is
        // off, "Aus" while it is on.
        QTest::newRow("on/off, off") << 2 << false << QStringLiteral("Ein") << 3 << menu << QList<int>{56, 42, 42};
        QTest::newRow("on/off, on") << 2 << true << QStringLiteral("Aus") << 3 << menu << QList<int>{56, 42, 42};
        QTest::newRow("stations") << 3 << true << QStringLiteral("Sender wählen...") << 3 << menu
                                  << QList<int>{42, 56, 42};
        QTest::newRow("volume") << 5 << true << QStringLiteral("Lautstärke...") << 3 << menu << QList<int>{42, 42, 56};
    }
    // What the list's focus area and the menu dialog draw.
    void menuKeys()
    {
        QFETCH(int, state);
        QFETCH(bool, on);
        M* pModel = inMenuState(on, state);
        QVERIFY(pModel);
        // The closed entry is drawn in the list's focus area, every menu state in the dialog, so
        // the same keys serve two views.
        QCOMPARE(int(pModel->controller().enGetView()),
                 state == 0 ? int(enViewGenericFocus) : int(enViewGenericFocusDlg));
        QTEST(f.key(pModel, enKeyFunctionText).toString(), "text");
        QTEST(f.key(pModel, enKeyIconCount).toInt(), "count");
        QList<int> icons;
        QList<int> sizes;
        // Asks for exactly as many icons as the model reports; the count itself was checked just
        // before, so no selector out of range is used here.
        for (int i = 0; i < f.key(pModel, enKeyIconCount).toInt(); ++i) {
            icons << f.key(pModel, enKeyIconId, i).toInt();
            sizes << f.key(pModel, enKeyIconSize, i).toInt();
        }
        QTEST(icons, "icons");
        QTEST(sizes, "sizes");
        QCOMPARE(f.key(pModel, enKeyShowBottomText), QVariant(false));
    }

    // A selector beyond the three entries: no icon, the small size, and a record.
    void wrongMenuSelector()
    {
        M* pModel = radio(record(0x70));
        QVERIFY(pModel);
        // A menu state has three icons, with the selectors 0 to 2. The calls below use 3 and -1,
        // the nearest values outside at either end.
        pModel->controller().setState(C::enStateStation);
        const qint64 mark = LogCapture::mark();
        QCOMPARE(f.key(pModel, enKeyIconId, 3).toInt(), 0);
        QCOMPARE(f.key(pModel, enKeyIconSize, -1).toInt(), 42);
        // Each wrong query must leave exactly one record with its own key and selector: 18063 for
        // the icon, 18064 for the size.
        QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError,
                                   QStringLiteral("DEV_ERROR: wrong param: _Sel=18063, _SubSel=3")),
                 1);
        QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError,
                                   QStringLiteral("DEV_ERROR: wrong param: _Sel=18064, _SubSel=-1")),
                 1);
    }

    // Toggling before the bus told anything switches on; off then on again.
    void toggleWithoutValueSendsTrue()
    {
        M* pModel = radio(record(0x70));
        QVERIFY(pModel);
        // The first release opens the menu and sends nothing; it is the second that toggles.
        f.releaseKnob();
        QCOMPARE(pModel->controller().iGetState(), int(C::enStateOnOff));
        QCOMPARE(f.key(pModel, enKeyFunctionText).toString(), QStringLiteral("Ein"));
        f.releaseKnob();
        QCOMPARE(writes(M::cDptEinAus), QList<int>{1});
        // The text follows the value just sent. The test puts no bus value in between, and the
        // next toggle starts from this one and sends 0.
        QCOMPARE(f.key(pModel, enKeyFunctionText).toString(), QStringLiteral("Aus"));
        f.releaseKnob();
        QCOMPARE(writes(M::cDptEinAus), QList<int>{0});
    }

    // Three stations listed; the first sends 0, a 4 from the bus marks the fifth of six.
    void stationList()
    {
        M* pModel = radio(record(0x30));
        QVERIFY(pModel);
        // Needed for the way to the list: with the radio off, the right turn would stay on on/off
        // and the second release would toggle instead.
        f.busValue(cChannel, M::cDptEinAus, FnTest::bytes({1}));
        f.releaseKnob();
        f.turnRight();
        f.releaseKnob();
        QCOMPARE(pModel->controller().iGetState(), int(C::enStateStationList));
        // The list's title is the menu entry's text.
        QCOMPARE(f.key(pModel, enKeyFocusTitle).toString(), QStringLiteral("Sender wählen..."));
        const int act = enBitListRadioAct;
        const int inact = enBitListRadioInact;
        // Obj_Sender starts at 0, the first station.
        QCOMPARE(listRows(pModel),
                 (QStringList{QStringLiteral("Eins:%1").arg(act), QStringLiteral("Zwei:%1").arg(inact),
                              QStringLiteral("Drei:%1").arg(inact)}));
        // Without a turn the cursor is still on the marked station; choosing it again sends its
        // index all the same.
        f.releaseKnob();
        QCOMPARE(writes(M::cDptSender), QList<int>{0});
        // Two lines down from index 0 is "Drei", sent as 2. The mark must move with the choice
        // while the list stays open.
        f.turnRight(2);
        f.releaseKnob();
        QCOMPARE(writes(M::cDptSender), QList<int>{2});
        QCOMPARE(listRows(pModel),
                 (QStringList{QStringLiteral("Eins:%1").arg(inact), QStringLiteral("Zwei:%1").arg(inact),
                              QStringLiteral("Drei:%1").arg(act)}));
        // The menu key closes the list and lands on the stations entry from which it was opened,
        // not on the closed entry.
        f.releaseMenu();
        QCOMPARE(pModel->controller().iGetState(), int(C::enStateStation));
        QVERIFY(pModel->boHasFocus());
    }

    // A busStation of -1 means that no station value comes from the bus. Cfg 0x00 gives a list
    // with no entries, so even position 0 lies outside it; the second row adds a station number
    // from the bus and a left turn, and the position reported is still 0.
    void choiceOutsideTheList_data()
    {
        QTest::addColumn<int>("cfg");
        QTest::addColumn<int>("busStation");
        QTest::addColumn<int>("leftTurns");
        QTest::addColumn<QString>("log");
        QTest::newRow("no stations") << 0x00 << -1 << 0
                                     << QStringLiteral("Auswahl 0 ausserhalb der Liste (0 Eintraege) Function:c00b");
        QTest::newRow("no stations, bus value 9")
            << 0x00 << 9 << 1 << QStringLiteral("Auswahl 0 ausserhalb der Liste (0 Eintraege) Function:c00b");
    }
    // The list hands its cursor position whatever it holds; a position beyond the stations
    // never reaches Obj_Sender.
    void choiceOutsideTheList()
    {
        QFETCH(int, cfg);
        QFETCH(int, busStation);
        QFETCH(int, leftTurns);
        QFETCH(QString, log);
        M* pModel = radio(record(u8_t(cfg)));
        QVERIFY(pModel);
        f.busValue(cChannel, M::cDptEinAus, FnTest::bytes({1}));
        if (busStation >= 0)
            f.busValue(cChannel, M::cDptSender, FnTest::bytes({u8_t(busStation)}));
        f.releaseKnob();
        f.turnRight();
        f.releaseKnob();
        QCOMPARE(pModel->controller().iGetState(), int(C::enStateStationList));
        for (int i = 0; i < leftTurns; ++i)
            f.turnLeft();
        // Drops the writes up to here and marks the log after the turns, so the missing write and
        // the single warning belong to the release alone.
        f.takeWrites();
        const qint64 mark = LogCapture::mark();
        f.releaseKnob();
        QVERIFY(writes(M::cDptSender).isEmpty());
        QCOMPARE(LogCapture::count(mark, enLogItemModel, enLogModeWarning, log), 1);
    }

    // Obj_Sender 9 from the bus with six stations: the list opens on the first station in the
    // cursor's line, none marked; a release there chooses station 1.
    void numberWithoutStationOpensOnTheFirst()
    {
        M* pModel = radio(record(0x60));
        QVERIFY(pModel);
        f.busValue(cChannel, M::cDptEinAus, FnTest::bytes({1}));
        f.busValue(cChannel, M::cDptSender, FnTest::bytes({9}));
        f.releaseKnob();
        f.turnRight();
        f.releaseKnob();
        QCOMPARE(pModel->controller().iGetState(), int(C::enStateStationList));
        // The cursor's line is number 1, counted from 0, and matches enKeyFirstRow + 1 below. The
        // row above it is blank when the first station is under the cursor.
        QVERIFY(f.key(pModel, enKeyIsCursorLine, 1).toBool());
        const int inact = enBitListRadioInact;
        QCOMPARE(f.key(pModel, enKeyFirstRow + 1, enKeyRowText).toString(), QStringLiteral("Eins"));
        QCOMPARE(listRows(pModel).size(), 6);
        // None of the six may carry the active icon, since 9 matches no station; the cursor being
        // on "Eins" does not mark it.
        for (const QString& row : listRows(pModel))
            QVERIFY2(row.endsWith(QStringLiteral(":%1").arg(inact)), qPrintable(row));
        f.takeWrites();
        f.releaseKnob();
        // Stations are counted from 0 on the bus, so station 1 goes out as 0, and the 9 is neither
        // kept nor sent back.
        QCOMPARE(writes(M::cDptSender), QList<int>{0});
    }

    void busValueMarksTheStation()
    {
        M* pModel = radio(record(0x60));
        QVERIFY(pModel);
        // The value arrives while the menu is still closed. The model answers it at once as the
        // selection, and the list opened later takes its mark from it: 4 is the fifth name,
        // "Fünf".
        f.busValue(cChannel, M::cDptSender, FnTest::bytes({4}));
        QCOMPARE(f.key(pModel, enKeySelection).toInt(), 4);
        f.busValue(cChannel, M::cDptEinAus, FnTest::bytes({1}));
        f.releaseKnob();
        f.turnRight();
        f.releaseKnob();
        const QStringList rows = listRows(pModel);
        QVERIFY2(rows.contains(QStringLiteral("Fünf:%1").arg(int(enBitListRadioAct))), qPrintable(rows.join(' ')));
        QCOMPARE(rows.filter(QStringLiteral(":%1").arg(int(enBitListRadioAct))).size(), 1);
        // Covers everything since the radio was built: neither taking over a bus value nor opening
        // the list on it may send the station back to the bus.
        QVERIFY(writes(M::cDptSender).isEmpty());
    }
};

// Supplies main() with the application object and runs the private slots as tests. The moc file
// has to be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(tst_Radio)
#include "tst_radio.moc"
