// The room temperature controller: its pages and entries, the knob on them, how bus values and
// the core's own values go on into the core, and the core's timers.
#include <QtTest>

#include <memory>

#include "ipc/dpt/LuDPT.h"
#include "mvc/rtr/LuUniRtrController.h"
#include "mvc/rtr/LuUniRtrConvert.h"
#include "mvc/rtr/LuUniRtrInstanceHandler.h"
#include "mvc/rtr/UniRtrTestSupport.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuClock.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

using namespace UniRtrTest;
using Ctrl = QLuUniRtrController;

// QTest carries column values through the metatype system, so the icon and focus lists of the page
// table need QList<int> declared here before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(QList<int>)

namespace {
// Bits of ucConfigUi1, one per feature of the page. Bit 0 shows the set-point entry, so 0xFE and
// 0xFF differ in just that entry: without it the entries move up by one and position 0 is eco or
// on/off. Further down, bit 1 stands for on/off, bit 4 for Fahrenheit and bit 6 for the fan while
// heating.
enum : u8_t { cAllButSetpoint = 0xFE, cAllEntries = 0xFF };
// HVAC status: bit 5 heating, low bits the mode (1 comfort, 2 standby, 4 eco).
enum : uint { cHeatComfort = 0x21, cCoolComfort = 0x01, cHeatEco = 0x24, cHeatStandby = 0x22 };

// The timer callback is a plain function pointer and cannot capture test state, so its results
// land in these file-level variables. They outlive a test function; a test that counts must set
// s_iCallbacks to 0 first.
int s_iCallbacks = 0;
u_int16_t s_usCallbackId = 0;
void countCallback(u_int16_t usId, void*)
{
    ++s_iCallbacks;
    s_usCallbackId = usId;
}

// Stores a value in the model without telling the controller, which is what the false stands for.
// The controller notices at its next refresh, at a query that reads the model, or when a test
// calls updatedDataByModel itself. Tests that need the whole path use SetDataPoint with true, or
// busValue.
void put(QLuUniRtrModel* pModel, int dp, const QVariant& v)
{
    pModel->SetDataPoint(dp, v, false);
}

// Data points of a controller that is on, in a core state given by the HVAC status.
void coreState(QLuUniRtrModel* pModel, uint hvac, bool boOn = true, bool boPresence = false)
{
    // With the defaults a heating comfort status leads to the comfort pages; boPresence true leads
    // to the presence pages although the status stays the same, and boOn false leads to the off
    // page.
    put(pModel, RIO_HVAC_STATUS, hvac);
    put(pModel, RIO_ON_OFF, boOn);
    put(pModel, RIO_PRESENCEDETECTOR, boPresence);
}

// Tells a second controller of a value of its own while the first one passes a value on.
class NestedProbe : public QLuBasicController
{
    Q_OBJECT
public:
    // Does not take ownership of the second model, which must outlive the probe. The base class
    // gets no model of its own; the probe learns of values by being subscribed to the first model.
    explicit NestedProbe(QLuUniRtrModel* pOther)
        : QLuBasicController(nullptr)
        , m_pOther(pOther)
    { }
    enView_t enGetView() const override { return enViewListMenu; }
    void setState(int) override { }
    // Runs inside the first controller's pass-on. It notes how deep the pass-on is nested at that
    // moment, then offers the same key to the second controller, which has to refuse it.
    void updatedDataByModel(int key) override
    {
        m_reentry << Ctrl::iReentryCount();
        QVariant v;
        // Writes the second model's own value back, so its data stays the same and the direct call
        // below is the one thing that could start a pass-on there.
        m_pOther->SetDataPoint(key, m_pOther->getDataPointValue(key, v), false);
        m_pOther->controller().updatedDataByModel(key);
    }
    QLuUniRtrModel* m_pOther;
    QList<int> m_reentry;
};
}

// Each test builds a model in one of two ways. m_fx.make() gives a model the test owns and drives
// directly through its controller; m_fx.configure() sets one up on a channel, where bus values and
// knob events of the fixture reach it. Tests then check state, view and keys, the writes taken
// from the fake control layer, or the log lines after a mark.
class TstUniRtrController : public QObject
{
    Q_OBJECT
private:
    // Shared by the tests, set up before and torn down after each one. Models from configure() are
    // fetched from it by channel and are not deleted by the test.
    Fixture m_fx;

    // Builds a configuration record with every field but these at its default. ucSubstation 2
    // makes the function a substation, which takes its state from the bus and passes nothing on to
    // the core.
    static QByteArray record(u8_t ucConfigUi1, u8_t ucSubstation = 0)
    {
        sRec_t r;
        r.ucConfigUi1 = ucConfigUi1;
        r.ucConfigSubstation = ucSubstation;
        r.pos = 0;
        return uniRtrRecord(r);
    }
    // Counts log lines whose whole text matches, so a changed wording shows up as 0. Take the mark
    // right before the action, or earlier lines count as well.
    int rtrCount(qint64 mark, int mode, const QString& text) const
    {
        return LogCapture::count(mark, enLogItemRtr, mode, text);
    }
    // Counts how often a value went on into the core, read from the log line of the pass-on. The
    // match is on the beginning of the line, because the value follows; the comma after the index
    // keeps index 1 from matching index 12.
    int passOnCount(qint64 mark, int channel, int idx) const
    {
        return LogCapture::countStartingWith(
            mark, enLogItemRtr, enLogModeNormal,
            QStringLiteral("write DPT to UniRtr - Ch %1 Idx %2,").arg(channel).arg(idx));
    }
    // A configured function below the list, its core started.
    QLuUniRtrModel* configured(u8_t ucConfigUi1, int channel = 3)
    {
        m_fx.configure({{channel, record(ucConfigUi1)}});
        // Null if the channel holds no room temperature controller, so callers check the result
        // before they use it.
        return qobject_cast<QLuUniRtrModel*>(m_fx.model(channel));
    }
    // Hands the event straight to this controller. Models from make() are driven this way, while
    // the tests with a configured channel go through m_fx.releaseKnob(). The result tells whether
    // the controller took the event.
    bool release(Ctrl& c)
    {
        QLuGuiOperationReleaseKnobEvent e(100);
        return c.customLuEvent(&e);
    }
    // A right turn moves the selection towards the last entry, a left turn towards the first. The
    // result says that the event was taken, not that the selection moved: at the end of the page a
    // turn still returns true.
    bool turn(Ctrl& c, bool boLeft)
    {
        if (boLeft) {
            QLuGuiTurnLeftEvent e(1);
            return c.customLuEvent(&e);
        }
        QLuGuiTurnRightEvent e(1);
        return c.customLuEvent(&e);
    }

private slots:
    void initTestCase() { m_fx.initTestCase(); }
    void init() { m_fx.setUp(); }
    void cleanup() { m_fx.tearDown(); }

    // ---- the page-state table -----------------------------------------------------------
    void pageStates_data()
    {
        // The columns have to be added in the order in which the row lambda streams its values,
        // and QFETCH finds them by these names.
        QTest::addColumn<int>("state");
        QTest::addColumn<uint>("hvac");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("view");
        // Icons by position; a 56-pixel focused entry where the list says true.
        QTest::addColumn<QList<int>>("icons");
        // One number for each icon of the row, nonzero for the focused entry. The list must be as
        // long as the icon list, since the check reads both at the same index.
        QTest::addColumn<QList<int>>("focused");
        const QList<int> one = {1};
        const QList<int> none = {0};
        // The parameter types turn enum values and braced lists into exactly the column types.
        // QTest compares the type of each streamed value with its column, so streaming an enum or
        // a plain literal directly would not fit.
        const auto row = [](const char* name, int state, uint hvac, const QString& text, int view,
                            const QList<int>& icons, const QList<int>& focused) {
            QTest::newRow(name) << state << hvac << text << view << icons << focused;
        };
        row("list", Ctrl::enStateList, cHeatComfort, QStringLiteral("Einstellen…"), enViewGenericFocus,
            {enPixFocusTempc}, one);
        row("malfunction", Ctrl::enStateMalfunction, cHeatComfort, QStringLiteral("Messung gestört"), enViewUniRtrMain,
            {enPixFocusAlarm}, none);
        row("override protect heat", Ctrl::enStateOverrideProtect_Heat, cHeatComfort,
            QStringLiteral("Zwangsbetrieb Frostschutz"), enViewUniRtrMain, {enPixFocusAntifreeze}, none);
        // Both protect states show the antifreeze icon, whatever the direction; the text alone
        // tells frost from heat. The window state below differs: one text for both directions, and
        // the icon follows the HVAC status.
        row("override protect cool", Ctrl::enStateOverrideProtect_Cool, cCoolComfort,
            QStringLiteral("Zwangsbetrieb Hitzeschutz"), enViewUniRtrMain, {enPixFocusAntifreeze}, none);
        row("override comfort", Ctrl::enStateOverrideComfort, cHeatComfort, QStringLiteral("Zwangsbetrieb Komfort"),
            enViewUniRtrMain, {enPixFocusComfort}, none);
        row("override eco", Ctrl::enStateOverrideEco, cHeatComfort, QStringLiteral("Zwangsbetrieb Eco"),
            enViewUniRtrMain, {enPixFocusRtrEco}, none);
        row("override standby", Ctrl::enStateOverrideStandby, cHeatComfort, QStringLiteral("Zwangsbetrieb Standby"),
            enViewUniRtrMain, {enPixFocusStandby}, none);
        row("condensate", Ctrl::enStateCondensateAlarm, cCoolComfort, QStringLiteral("Kondensatalarm"),
            enViewUniRtrMain, {enPixFocusCondens}, none);
        row("dew", Ctrl::enStateDewAlarm, cCoolComfort, QStringLiteral("Taupunktalarm"), enViewUniRtrMain,
            {enPixFocusDewpoint}, none);
        row("window heating", Ctrl::enStateWindowOpen, cHeatComfort, QStringLiteral("Fenster offen"), enViewUniRtrMain,
            {enPixFocusAntifreeze}, none);
        row("window cooling", Ctrl::enStateWindowOpen, cCoolComfort, QStringLiteral("Fenster offen"), enViewUniRtrMain,
            {enPixFocusAntiheat}, none);
        row("off", Ctrl::enStateOff, cHeatComfort, QStringLiteral("Regler EIN"), enViewUniRtrMain, {enPixFocusOnOff},
            one);
        // A sub page has a view of its own, so the main page has nothing to draw: one entry with
        // icon 0 and without focus.
        row("presence set-point page", Ctrl::enStatePresence_Setpoint_Sub, cHeatComfort,
            QStringLiteral("Sollwert einstellen"), enViewUniRtrSetpoint, {0}, none);
        // Without the set-point entry the presence page reads on/off, fan, switch. The comfort
        // page has eco in front of these three, so the same entry sits one position later there.
        row("presence on/off", Ctrl::enStatePresence_OnOff, cHeatComfort, QStringLiteral("Regler AUS"),
            enViewUniRtrMain, {enPixFocusOnOff, enPixFocusFan, enPixFocusHeat}, {1, 0, 0});
        row("presence fan", Ctrl::enStatePresence_Fan, cHeatComfort, QStringLiteral("Lüfterstufen"), enViewUniRtrMain,
            {enPixFocusOnOff, enPixFocusFan, enPixFocusHeat}, {0, 1, 0});
        row("presence fan page", Ctrl::enStatePresence_Fan_Sub, cHeatComfort, QStringLiteral("Lüfterstufe einstellen"),
            enViewUniRtrFan, {0}, none);
        // The text names what a release would switch to, the icon shows what is running now. While
        // heating, the entry says "Kühlen umschalten" beside the heating icon; the cooling row is
        // the mirror image.
        row("presence switch heating", Ctrl::enStatePresence_Switch_Heat, cHeatComfort,
            QStringLiteral("Kühlen umschalten"), enViewUniRtrMain, {enPixFocusOnOff, enPixFocusFan, enPixFocusHeat},
            {0, 0, 1});
        row("presence switch cooling", Ctrl::enStatePresence_Switch_Cool, cCoolComfort,
            QStringLiteral("Heizen umschalten"), enViewUniRtrMain, {enPixFocusOnOff, enPixFocusFan, enPixFocusCool},
            {0, 0, 1});
        row("protect heat", Ctrl::enStateProtect_Heat, cHeatComfort, QStringLiteral("Frostschutz"), enViewUniRtrMain,
            {enPixFocusAntifreeze}, none);
        row("protect cool", Ctrl::enStateProtect_Cool, cCoolComfort, QStringLiteral("Hitzeschutz"), enViewUniRtrMain,
            {enPixFocusAntifreeze}, none);
        row("comfort set-point page", Ctrl::enStateComfort_Setpoint_Sub, cHeatComfort,
            QStringLiteral("Sollwert einstellen"), enViewUniRtrSetpoint, {0}, none);
        row("comfort eco", Ctrl::enStateComfort_Eco, cHeatComfort, QStringLiteral("Eco Ein"), enViewUniRtrMain,
            {enPixFocusRtrEco, enPixFocusOnOff, enPixFocusFan, enPixFocusHeat}, {1, 0, 0, 0});
        row("comfort on/off", Ctrl::enStateComfort_OnOff, cHeatComfort, QStringLiteral("Regler AUS"), enViewUniRtrMain,
            {enPixFocusRtrEco, enPixFocusOnOff, enPixFocusFan, enPixFocusHeat}, {0, 1, 0, 0});
        row("comfort fan", Ctrl::enStateComfort_Fan, cHeatComfort, QStringLiteral("Lüfterstufen"), enViewUniRtrMain,
            {enPixFocusRtrEco, enPixFocusOnOff, enPixFocusFan, enPixFocusHeat}, {0, 0, 1, 0});
        row("comfort fan page", Ctrl::enStateComfort_Fan_Sub, cHeatComfort, QStringLiteral("Lüfterstufe einstellen"),
            enViewUniRtrFan, {0}, none);
        row("comfort switch heating", Ctrl::enStateComfort_Switch_Heat, cHeatComfort,
            QStringLiteral("Kühlen umschalten"), enViewUniRtrMain,
            {enPixFocusRtrEco, enPixFocusOnOff, enPixFocusFan, enPixFocusHeat}, {0, 0, 0, 1});
        row("comfort switch cooling", Ctrl::enStateComfort_Switch_Cool, cCoolComfort,
            QStringLiteral("Heizen umschalten"), enViewUniRtrMain,
            {enPixFocusRtrEco, enPixFocusOnOff, enPixFocusFan, enPixFocusCool}, {0, 0, 0, 1});
        row("eco", Ctrl::enStateEco, cHeatEco, QStringLiteral("ECO AUS"), enViewUniRtrMain, {enPixFocusRtrEco}, one);
        row("standby", Ctrl::enStateStandby, cHeatStandby, QStringLiteral("Standby AUS"), enViewUniRtrMain,
            {enPixFocusStandby}, one);
        // A state number without a table entry must not break the page: it gives the text "wrong"
        // and a single entry with icon 0 and no focus.
        row("outside the table", 30, cHeatComfort, QStringLiteral("wrong"), enViewUniRtrMain, {0}, none);
    }
    void pageStates()
    {
        QFETCH(int, state);
        QFETCH(uint, hvac);
        QFETCH(QString, text);
        QFETCH(int, view);
        QFETCH(QList<int>, icons);
        QFETCH(QList<int>, focused);
        std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(cAllButSetpoint)));
        Ctrl& c = pModel->controller();
        put(pModel.get(), RIO_HVAC_STATUS, hvac);
        // Without a received set point the controller shows its waiting form, one small entry with
        // a fixed text, whatever the state is. The HVAC status is stored before setState as the
        // icons and the switch text depend on it.
        c.setTempReceived();
        c.setState(state);
        QCOMPARE(c.strGetPageText(), text);
        // The text, the entry count and the icons are each read twice, from the controller and
        // through the model's keys, so that the display gets the same answer as a direct call.
        QCOMPARE(m_fx.key(pModel.get(), enKeyFunctionText).toString(), text);
        QCOMPARE(int(c.enGetView()), view);
        QCOMPARE(int(c.u8GetEntryCount()), int(icons.size()));
        QCOMPARE(m_fx.key(pModel.get(), enKeyIconCount).toInt(), int(icons.size()));
        for (int i = 0; i < icons.size(); ++i) {
            QCOMPARE(int(c.enGetEntryIcon(i)), icons.at(i));
            QCOMPARE(m_fx.key(pModel.get(), enKeyIconId, i).toInt(), icons.at(i));
            // Focus shows in two places that must agree, the size of 56 instead of 42 pixels and
            // the attribute.
            QCOMPARE(c.enGetEntrySize(i), focused.at(i) ? 56 : 42);
            QCOMPARE(int(c.enGetEntryAttribut(i)), int(focused.at(i) ? enPixAttributFoc : enPixAttributDef));
        }
    }

    // The set-point entry has no icon. It reports 0 but still counts as an entry and takes the
    // large size when selected, so an icon of 0 alone does not mean that there is no entry.
    void setpointEntryIsTheButton()
    {
        std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(cAllEntries)));
        Ctrl& c = pModel->controller();
        put(pModel.get(), RIO_HVAC_STATUS, cHeatComfort);
        c.setTempReceived();
        c.setState(Ctrl::enStateComfort_Setpoint);
        QCOMPARE(c.strGetPageText(), QStringLiteral("Sollwert ändern"));
        QCOMPARE(int(c.u8GetEntryCount()), 5);
        const QList<int> icons = {0, enPixFocusRtrEco, enPixFocusOnOff, enPixFocusFan, enPixFocusHeat};
        for (int i = 0; i < icons.size(); ++i) {
            QCOMPARE(int(c.enGetEntryIcon(i)), icons.at(i));
            QCOMPARE(c.enGetEntrySize(i), i == 0 ? 56 : 42);
        }
        // One past the five entries: the icon query answers 0 for a position that does not exist.
        QCOMPARE(int(c.enGetEntryIcon(5)), 0);
    }

    // ---- what a knob release does -------------------------------------------------------
    void releaseWrites_data()
    {
        QTest::addColumn<uint>("hvac");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("presence");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("dp");
        QTest::addColumn<int>("value");
        // Requests carry the wanted state, not a toggle: 1 from the off page, 0 from an on/off
        // entry of a controller that is on. The switch entries follow the same idea, 0 asks for
        // cooling and 1 for heating.
        QTest::newRow("off") << uint(cHeatComfort) << false << false << int(Ctrl::enStateOff) << int(RIO_ON_OFF_REQ)
                             << 1;
        QTest::newRow("presence on/off") << uint(cHeatComfort) << true << true << int(Ctrl::enStatePresence_OnOff)
                                         << int(RIO_ON_OFF_REQ) << 0;
        QTest::newRow("comfort on/off") << uint(cHeatComfort) << true << false << int(Ctrl::enStateComfort_OnOff)
                                        << int(RIO_ON_OFF_REQ) << 0;
        QTest::newRow("presence switch heating")
            << uint(cHeatComfort) << true << true << int(Ctrl::enStatePresence_Switch_Heat)
            << int(RIO_SWITCH_HEATING_COOLING_REQ) << 0;
        QTest::newRow("comfort switch cooling")
            << uint(cCoolComfort) << true << false << int(Ctrl::enStateComfort_Switch_Cool)
            << int(RIO_SWITCH_HEATING_COOLING_REQ) << 1;
        // Operating modes as written are not the mode bits of the HVAC status. Eco is 3 here but 4
        // in the status (0x24); a release on the eco or the standby page asks for comfort, which
        // is 1 in both.
        QTest::newRow("comfort eco") << uint(cHeatComfort) << true << false << int(Ctrl::enStateComfort_Eco)
                                     << int(RIO_OPMODE_NORMAL) << 3;
        QTest::newRow("eco") << uint(cHeatEco) << true << false << int(Ctrl::enStateEco) << int(RIO_OPMODE_NORMAL) << 1;
        QTest::newRow("standby") << uint(cHeatStandby) << true << false << int(Ctrl::enStateStandby)
                                 << int(RIO_OPMODE_NORMAL) << 1;
    }
    void releaseWrites()
    {
        QFETCH(uint, hvac);
        QFETCH(bool, on);
        QFETCH(bool, presence);
        QFETCH(int, state);
        QFETCH(int, dp);
        QFETCH(int, value);
        // Runs each row with the extra flag of the operating mode clear and set. The release has
        // to send the same value either way and leave the flag as it found it.
        for (const bool boExtra : {false, true}) {
            std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(cAllEntries)));
            Ctrl& c = pModel->controller();
            coreState(pModel.get(), hvac, on, presence);
            c.setTempReceived();
            c.setState(state);
            QLuBasicDataPoint* pOpMode = pModel->pGetDataPoint(RIO_OPMODE_NORMAL);
            pOpMode->setExtraFlag(boExtra);
            // Drops whatever the setup sent, so that the list taken after the release holds the
            // release's own writes.
            m_fx.takeWrites();
            QVERIFY(release(c));
            const QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
            // Comparing with a list of one value also proves that the data point was written
            // exactly once. Writes to other data points are not ruled out here, but the flag check
            // below covers them too.
            QCOMPARE(FnTest::firstBytes(writes, dp), QList<int>{value});
            for (const FakeControllayer::Sent& s : writes)
                QVERIFY(!(s.flags & 8));
            QCOMPARE(pOpMode->boExtraFlag(), boExtra);
        }
    }

    void releaseOpensTheSubPages_data()
    {
        QTest::addColumn<bool>("presence");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("view");
        // The state column is the entry that gets released, the page column the sub state this
        // must lead to. Presence and comfort have separate sub states although they share the
        // set-point and fan views.
        QTest::newRow("presence set-point") << true << int(Ctrl::enStatePresence_Setpoint)
                                            << int(Ctrl::enStatePresence_Setpoint_Sub) << int(enViewUniRtrSetpoint);
        QTest::newRow("presence fan") << true << int(Ctrl::enStatePresence_Fan) << int(Ctrl::enStatePresence_Fan_Sub)
                                      << int(enViewUniRtrFan);
        QTest::newRow("comfort set-point") << false << int(Ctrl::enStateComfort_Setpoint)
                                           << int(Ctrl::enStateComfort_Setpoint_Sub) << int(enViewUniRtrSetpoint);
        QTest::newRow("comfort fan") << false << int(Ctrl::enStateComfort_Fan) << int(Ctrl::enStateComfort_Fan_Sub)
                                     << int(enViewUniRtrFan);
    }
    void releaseOpensTheSubPages()
    {
        QFETCH(bool, presence);
        QFETCH(int, state);
        QFETCH(int, page);
        QFETCH(int, view);
        std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(cAllEntries)));
        Ctrl& c = pModel->controller();
        coreState(pModel.get(), cHeatComfort, true, presence);
        c.setTempReceived();
        c.setState(state);
        QVERIFY(release(c));
        QCOMPARE(int(c.enGetState()), page);
        QCOMPARE(int(c.enGetView()), view);
        QVERIFY(c.pGetActiveSubController());
        // The active sub controller has to be the very object kept for this page state, not a
        // second one.
        QCOMPARE(c.pGetActiveSubController(), c.pGetSubController(page, false));
        // Leaving the page starts the main page again at its first entry.
        c.resumeSubController();
        // Also after a fan page the selection goes back to the set-point entry, not to the fan
        // entry it was opened from.
        QCOMPARE(int(c.enGetState()),
                 presence ? int(Ctrl::enStatePresence_Setpoint) : int(Ctrl::enStateComfort_Setpoint));
    }

    // ---- selection ----------------------------------------------------------------------
    void selectionDoesNotWrap()
    {
        // Walks the presence page from its last entry to its first: switch, fan, on/off, set
        // point. True moves left. At either end the call returns false and the state stays, where
        // wrapping round would show the opposite end.
        std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(cAllEntries)));
        Ctrl& c = pModel->controller();
        coreState(pModel.get(), cHeatComfort, true, true);
        c.setTempReceived();
        c.setState(Ctrl::enStatePresence_Switch_Heat);
        QVERIFY(!c.boMoveSelection(false));
        QCOMPARE(c.enGetState(), Ctrl::enStatePresence_Switch_Heat);
        const QList<Ctrl::enState_t> visited = {Ctrl::enStatePresence_Fan, Ctrl::enStatePresence_OnOff,
                                                Ctrl::enStatePresence_Setpoint};
        for (Ctrl::enState_t s : visited) {
            QVERIFY(c.boMoveSelection(true));
            QCOMPARE(c.enGetState(), s);
        }
        QVERIFY(!c.boMoveSelection(true));
        QCOMPARE(c.enGetState(), Ctrl::enStatePresence_Setpoint);
        // Right again: the switch entry takes the state of the current direction.
        put(pModel.get(), RIO_HVAC_STATUS, cCoolComfort);
        // The status was changed without a refresh. The move itself must look up the direction, or
        // the selection would land on the heating variant of the switch entry.
        c.setState(Ctrl::enStatePresence_Fan);
        QVERIFY(c.boMoveSelection(false));
        QCOMPARE(c.enGetState(), Ctrl::enStatePresence_Switch_Cool);
    }

    // Comfort entries in order are set point, eco, on/off, fan and switch, so two right turns from
    // the set point end on on/off.
    void turnsMoveTheSelectionAndKeepItOnRefresh()
    {
        std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(cAllEntries)));
        Ctrl& c = pModel->controller();
        coreState(pModel.get(), cHeatComfort);
        c.setTempReceived();
        c.setState(Ctrl::enStateComfort_Setpoint);
        QVERIFY(turn(c, false));
        QVERIFY(turn(c, false));
        QCOMPARE(c.enGetState(), Ctrl::enStateComfort_OnOff);
        // The core stays in comfort: the selection stays; it leaves comfort: the page starts again.
        c.refresh();
        QCOMPARE(c.enGetState(), Ctrl::enStateComfort_OnOff);
        // Presence moves the model from comfort to presence. The selected on/off entry exists
        // there too, but the selection is not carried over: the new page starts at its first
        // entry.
        put(pModel.get(), RIO_PRESENCEDETECTOR, true);
        c.refresh();
        QCOMPARE(c.enGetState(), Ctrl::enStatePresence_Setpoint);
    }

    // The switch entry has one state per direction. When the status turns from 0x21 to 0x01 while
    // it is selected, refresh must exchange the state in place and keep the selection there;
    // otherwise text, icon and the value sent on release would belong to the old direction.
    void switchFollowsHeatingAndCooling()
    {
        std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(cAllEntries)));
        Ctrl& c = pModel->controller();
        coreState(pModel.get(), cHeatComfort, true, true);
        c.setTempReceived();
        c.setState(Ctrl::enStatePresence_Switch_Heat);
        c.refresh();
        QCOMPARE(c.strGetPageText(), QStringLiteral("Kühlen umschalten"));
        put(pModel.get(), RIO_HVAC_STATUS, cCoolComfort);
        const qint64 mark = LogCapture::mark();
        c.refresh();
        QCOMPARE(c.enGetState(), Ctrl::enStatePresence_Switch_Cool);
        QCOMPARE(rtrCount(mark, enLogModeNormal,
                          QStringLiteral("set m_enRtrState enStatePresence_Switch_Cool (17) old: "
                                         "enStatePresence_Switch_Heat (16)")),
                 1);
        QCOMPARE(c.strGetPageText(), QStringLiteral("Heizen umschalten"));
        // Position 3, as the presence page with all entries shows set point, on/off, fan, switch.
        QCOMPARE(int(c.enGetEntryIcon(3)), int(enPixFocusCool));
        m_fx.takeWrites();
        QVERIFY(release(c));
        // Cooling is running now, so the release asks for heating. With the stale heating state it
        // would have sent 0.
        QCOMPARE(FnTest::firstBytes(m_fx.takeWrites(), RIO_SWITCH_HEATING_COOLING_REQ), QList<int>{1});
    }

    void fanEntryFollowsHeatingAndCooling()
    {
        // Bit 6 only: the fan entry while heating, not while cooling.
        std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(0x43)));
        Ctrl& c = pModel->controller();
        coreState(pModel.get(), cHeatComfort);
        c.setTempReceived();
        c.setState(Ctrl::enStateComfort_Setpoint);
        QCOMPARE(int(c.u8GetEntryCount()), 3);
        QCOMPARE(int(c.enGetEntryIcon(2)), int(enPixFocusFan));
        put(pModel.get(), RIO_HVAC_STATUS, cCoolComfort);
        // No refresh in between: the entries are worked out from the model at each query, so count
        // and icons follow the status at once.
        QCOMPARE(int(c.u8GetEntryCount()), 2);
        QCOMPARE(int(c.enGetEntryIcon(2)), 0);
    }

    void hiddenFanEntryHandsOnTheSelection()
    {
        // Fan entry only while heating, and it is selected when the core turns to cooling: the
        // selection must not stay on an entry the page no longer shows (a release would open
        // the fan page of the other direction).
        std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(0x43)));
        Ctrl& c = pModel->controller();
        coreState(pModel.get(), cHeatComfort);
        c.setTempReceived();
        c.setState(Ctrl::enStateComfort_Fan);
        // A refresh with the direction unchanged must leave the fan entry selected. This shows
        // that the later move comes from the entry disappearing and not from refresh itself.
        c.refresh();
        QCOMPARE(c.enGetState(), Ctrl::enStateComfort_Fan);
        put(pModel.get(), RIO_HVAC_STATUS, cCoolComfort);
        c.refresh();
        // The selection goes to on/off, position 1 and now the last entry shown, not back to the
        // set point at the start of the page.
        QCOMPARE(c.enGetState(), Ctrl::enStateComfort_OnOff);
        QCOMPARE(c.enGetEntryAttribut(1), enPixAttributFoc);
    }

    void subPageClosesWhenTheCoreLeavesItsState_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("dp");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("state");
        // The page column names the entry to release; the sub page opens from there. Each row then
        // changes one data point that takes the core out of comfort, with the state the main page
        // must show afterwards.
        QTest::newRow("set-point page, off")
            << int(Ctrl::enStateComfort_Setpoint) << int(RIO_ON_OFF) << QVariant(false) << int(Ctrl::enStateOff);
        QTest::newRow("fan page, window open") << int(Ctrl::enStateComfort_Fan) << int(RIO_WINDOWCONTACT)
                                               << QVariant(true) << int(Ctrl::enStateWindowOpen);
    }
    void subPageClosesWhenTheCoreLeavesItsState()
    {
        QFETCH(int, page);
        QFETCH(int, dp);
        QFETCH(QVariant, value);
        QFETCH(int, state);
        std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(cAllEntries, 2)));
        Ctrl& c = pModel->controller();
        coreState(pModel.get(), cHeatComfort);
        c.setTempReceived();
        c.setState(page);
        QVERIFY(release(c));
        QVERIFY(c.pGetActiveSubController());
        // The value arrives from the bus, as the core's state does on a substation.
        pModel->SetDataPoint(dp, value, true);
        QCOMPARE(int(c.enGetState()), state);
        QVERIFY(!c.pGetActiveSubController());
        QCOMPARE(int(c.enGetView()), int(enViewUniRtrMain));
        m_fx.takeWrites();
        // A page that stayed connected would still act on this turn. No set-point step request may
        // go out once the main page is back.
        turn(c, false);
        QVERIFY(FnTest::firstBytes(m_fx.takeWrites(), RIO_CURRENT_SETPOINT_STEP_REQ).isEmpty());
    }

    // ---- configurations the page cannot show ---------------------------------------------
    void wrongConfiguration_data()
    {
        QTest::addColumn<u8_t>("ui1");
        QTest::addColumn<uint>("hvac");
        QTest::addColumn<bool>("presence");
        QTest::addColumn<int>("page");
        // The first two rows lack what their page needs: the release logs the error and the
        // controller ends on its list entry. In the third row a page with a single entry is valid
        // and can be worked through.
        QTest::newRow("on/off only, presence") << u8_t(0x02) << uint(cHeatComfort) << true << int(Ctrl::enStateList);
        QTest::newRow("heating fan only") << u8_t(0x40) << uint(cHeatComfort) << false << int(Ctrl::enStateList);
        QTest::newRow("set-point only") << u8_t(0x01) << uint(cHeatComfort) << false
                                        << int(Ctrl::enStateComfort_Setpoint_Sub);
    }
    void wrongConfiguration()
    {
        QFETCH(u8_t, ui1);
        QFETCH(uint, hvac);
        QFETCH(bool, presence);
        QFETCH(int, page);
        std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(ui1)));
        Ctrl& c = pModel->controller();
        coreState(pModel.get(), hvac, true, presence);
        c.setTempReceived();
        // Taken after the setup, so the error has to come from the release. It may be logged more
        // than once, which is why the check asks for more than zero.
        const qint64 mark = LogCapture::mark();
        QVERIFY(release(c));
        const bool boWrong = page == Ctrl::enStateList;
        QCOMPARE(rtrCount(mark, enLogModeError, QStringLiteral("wrong UniRTR configuration")) > 0, boWrong);
        if (!boWrong) {
            QCOMPARE(int(c.u8GetEntryCount()), 1);
            // With one entry a turn has nowhere to go. It is still taken as an event and leaves
            // the set-point entry selected, so the second release opens its sub page.
            QVERIFY(turn(c, false));
            QCOMPARE(c.enGetState(), Ctrl::enStateComfort_Setpoint);
            QVERIFY(release(c));
        }
        QCOMPARE(int(c.enGetState()), page);
    }

    // ---- before the first set point -----------------------------------------------------
    void waitingFormUntilTheSetpoint()
    {
        // Follows a function from its start to the first set point. The first release leaves the
        // list though no value is there yet; the page then shows a lock and a waiting text and
        // ignores the knob until the set point arrives.
        QLuUniRtrModel* pModel = configured(cAllEntries);
        QVERIFY(pModel);
        Ctrl& c = pModel->controller();
        m_fx.focus(pModel, true);
        QCOMPARE(c.enGetState(), Ctrl::enStateList);
        QVERIFY(!c.boTempReceived());
        m_fx.releaseKnob();
        // Which page this is depends on the state the started core reports, so the test pins just
        // that it is no longer the list entry and remembers the state for the comparison below.
        QVERIFY(c.enGetState() != Ctrl::enStateList);
        QCOMPARE(int(c.enGetView()), int(enViewUniRtrMain));
        QVERIFY(!c.boOperable());
        QCOMPARE(int(c.u8GetEntryCount()), 1);
        QCOMPARE(int(c.enGetEntryIcon(0)), int(enPixFocusTempc));
        QCOMPARE(c.enGetEntrySize(0), 42);
        QCOMPARE(int(c.enGetEntryAttribut(0)), int(enPixAttributDef));
        QCOMPARE(c.strGetPageText(), QStringLiteral("Warte auf Sollwert…"));
        QCOMPARE(m_fx.key(pModel, enKeyTitleIcon).toInt(), int(enPixListLock));
        // Turns and releases do nothing; the menu key still returns to the list entry.
        const Ctrl::enState_t waiting = c.enGetState();
        m_fx.takeWrites();
        m_fx.turnRight();
        m_fx.releaseKnob();
        m_fx.turnLeft();
        QCOMPARE(c.enGetState(), waiting);
        QVERIFY(m_fx.takeWrites().isEmpty());
        m_fx.releaseMenu();
        QCOMPARE(c.enGetState(), Ctrl::enStateList);
        // The lock belongs to the waiting page, not to the list entry: it is gone here although
        // there is still no set point.
        QCOMPARE(m_fx.key(pModel, enKeyTitleIcon).toInt(), 0);

        // The set point from the bus: from then on the page works, whatever comes later.
        m_fx.busValue(3, RIO_CURRENT_SETPOINT_SUB, FnTest::bytes({0x07, 0xD0}));
        QVERIFY(c.boTempReceived());
        // Another value after the set point must not take the controller back to waiting; the mark
        // stays once it is set.
        m_fx.busValue(3, RIO_ON_OFF, FnTest::bytes({1}));
        QVERIFY(c.boTempReceived());
        m_fx.releaseKnob();
        QVERIFY(c.boOperable());
        QCOMPARE(m_fx.key(pModel, enKeyTitleIcon).toInt(), 0);
    }

    void coreMarkIsNoSetpoint()
    {
        // The core's "no value yet" for the set point comes at its start and is no set point;
        // a real one from the core is.
        QLuUniRtrModel* pModel = configured(cAllEntries);
        QVERIFY(pModel);
        QVERIFY(!pModel->controller().boTempReceived());
        // The model does hold a value by now, the invalid mark. Testing for the presence of a
        // value would therefore end the waiting too early; the controller has to compare with the
        // mark.
        QCOMPARE(pModel->dDpt(RIO_CURRENT_SETPOINT_SUB), LuUniRtr::cKnxFloatInvalid);
        RIO_Variant_t v{};
        // The core counts temperatures in hundredths of a degree, so 2150 is 21.50 °C.
        v.ssValue = 2150;
        // Stands in for the core: the same callback, with the core as source, as when the core
        // writes a data point by itself.
        QLuUniRtrInstanceHandler::RTC_WRITE_DPT_CALLBACK(pModel->pGetRtcInstance(), RIO_CURRENT_SETPOINT_SUB, v,
                                                         RTC_SOURCE_CORE, true, nullptr);
        QVERIFY(pModel->controller().boTempReceived());
    }

    // ---- refreshes the model starts -----------------------------------------------------
    void listEntryStaysOnModelRefresh()
    {
        // Reading the core state or certain keys makes the model refresh its controller. If that
        // refresh left the list, merely drawing the list entry would open the page.
        std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(cAllEntries)));
        Ctrl& c = pModel->controller();
        coreState(pModel.get(), cHeatComfort, true, true);
        c.setTempReceived();
        QCOMPARE(c.enGetState(), Ctrl::enStateList);
        QCOMPARE(pModel->enGetRtrState(), enRtrStatePresence);
        QVariant v;
        pModel->value(QLuUniRtrModel::enKeySetpointEntryShown, v, cNoSelector, true);
        QVERIFY(v.toBool());
        QCOMPARE(c.enGetState(), Ctrl::enStateList);
        // The controller's own refresh leaves the list entry, off the list it follows the model.
        c.refresh();
        QCOMPARE(c.enGetState(), Ctrl::enStatePresence_Setpoint);
        put(pModel.get(), RIO_ON_OFF, false);
        // Called for its effect, the result is not needed: the query refreshes the controller,
        // which is off the list by now and follows the model to the off page.
        pModel->enGetRtrState();
        QCOMPARE(c.enGetState(), Ctrl::enStateOff);
    }

    void ownPathsLeaveAndReturnToTheList()
    {
        std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(cAllEntries)));
        Ctrl& c = pModel->controller();
        // With an eco status the release goes from the list straight to the eco page, so the page
        // opened depends on the core state at that moment.
        coreState(pModel.get(), cHeatEco);
        c.setTempReceived();
        QVERIFY(release(c));
        QCOMPARE(c.enGetState(), Ctrl::enStateEco);
        QVERIFY(c.boIsInSubState());
        // Every state but the list entry checked here counts as a sub state; resetOnEntry leads
        // back from it, and taking the focus afterwards must not open the page again.
        c.resetOnEntry();
        QCOMPARE(c.enGetState(), Ctrl::enStateList);
        QVERIFY(!c.boIsInSubState());
        // An entry of a list shows its list entry when it gets the focus.
        c.SetFocus(true, nullptr);
        QCOMPARE(c.enGetState(), Ctrl::enStateList);
    }

    // ---- texts and colours ---------------------------------------------------------------
    void setpointText_data()
    {
        QTest::addColumn<u8_t>("ui1");
        QTest::addColumn<double>("setpoint");
        QTest::addColumn<QString>("text");
        QTest::newRow("celsius") << u8_t(0x01) << 20.0 << QStringLiteral("20.0°C");
        // 21.25 is exact in binary and so a true tie between 21.2 and 21.3. The expected text
        // rounds it up.
        QTest::newRow("celsius rounded") << u8_t(0x01) << 21.25 << QStringLiteral("21.3°C");
        // 0x11 is the set-point entry plus the Fahrenheit bit. 20.0 × 1.8 + 32 = 68, shown without
        // decimals; -15.0 gives 5, which is padded with a blank to two places.
        QTest::newRow("fahrenheit") << u8_t(0x11) << 20.0 << QStringLiteral("68°F");
        QTest::newRow("fahrenheit single digit") << u8_t(0x11) << -15.0 << QStringLiteral(" 5°F");
    }
    void setpointText()
    {
        QFETCH(u8_t, ui1);
        QFETCH(double, setpoint);
        QFETCH(QString, text);
        std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(ui1)));
        put(pModel.get(), RIO_CURRENT_SETPOINT_SUB, setpoint);
        QCOMPARE(m_fx.key(pModel.get(), Ctrl::enKeySetpointText).toString(), text);
    }

    // The unit comes from the configuration until the bus has given one. Storing false is not
    // enough, the text stays at 68°F; once the controller is told of the data point, the bus value
    // wins over the configured bit.
    void fahrenheitFromTheBus()
    {
        std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(0x11)));
        put(pModel.get(), RIO_CURRENT_SETPOINT_SUB, 20.0);
        put(pModel.get(), RIO_FAHRENHEIT, false);
        QCOMPARE(pModel->controller().strSetpointText(), QStringLiteral("68°F"));
        pModel->controller().updatedDataByModel(RIO_FAHRENHEIT);
        QVERIFY(pModel->controller().boFahrenheitReceived());
        QCOMPARE(pModel->controller().strSetpointText(), QStringLiteral("20.0°C"));
    }

    void setpointColour_data()
    {
        QTest::addColumn<uint>("hvac");
        QTest::addColumn<int>("colour");
        QTest::newRow("heating") << uint(cHeatComfort) << int(enColorTypeHeating);
        QTest::newRow("cooling") << uint(cCoolComfort) << int(enColorTypeJalousie);
        // 0x61 still has the heating bit set, yet the colour is white: bit 6 has to be looked at
        // before the direction.
        QTest::newRow("bit 6") << uint(cHeatComfort | 0x40) << int(enColorTypeWhite);
    }
    void setpointColour()
    {
        QFETCH(uint, hvac);
        QFETCH(int, colour);
        std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(cAllEntries)));
        put(pModel.get(), RIO_HVAC_STATUS, hvac);
        QCOMPARE(m_fx.key(pModel.get(), Ctrl::enKeySetpointColor).toInt(), colour);
    }

    // The level shown is the resulting one in both rows. In automatic mode it is put in brackets
    // behind AUTO, in manual mode it stands alone; the status text and the level text must read
    // the same.
    void fanTexts_data()
    {
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("text");
        QTest::newRow("automatic") << false << QStringLiteral("AUTO (2)");
        QTest::newRow("manual") << true << QStringLiteral("2");
    }
    void fanTexts()
    {
        QFETCH(bool, manual);
        QFETCH(QString, text);
        std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(cAllEntries)));
        put(pModel.get(), RIO_FAN_LEVEL_MAN, manual);
        put(pModel.get(), RIO_FAN_LEVEL_RES, 2u);
        QCOMPARE(m_fx.key(pModel.get(), Ctrl::enKeyFanStatusText).toString(), text);
        QCOMPARE(m_fx.key(pModel.get(), Ctrl::enKeyFanLevelText).toString(), text);
    }

    // The titles do not depend on the core: they are read from a new model with no status, no set
    // point and no page selected.
    void subPageTitles()
    {
        std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(cAllEntries)));
        QCOMPARE(m_fx.key(pModel.get(), Ctrl::enKeySetpointTitle).toString(), QStringLiteral("Sollwert"));
        QCOMPARE(m_fx.key(pModel.get(), Ctrl::enKeyFanTitle).toString(), QStringLiteral("Lüfterstufe"));
        QCOMPARE(m_fx.key(pModel.get(), enKeyFocusTitle).toString(), QStringLiteral("Raum"));
    }

    // ---- values on their way into the core ------------------------------------------------
    void coreValuesStayOutOfTheCore()
    {
        QLuUniRtrModel* pModel = configured(cAllEntries);
        QVERIFY(pModel);
        RTC_Instance_t* pInst = pModel->pGetRtcInstance();
        const u_int8_t before = RTC_GetDataPointValue(pInst, RIO_ON_OFF).ucValue;
        RIO_Variant_t v{};
        // The opposite of what the core holds, so that a wrong write back would be visible as a
        // change.
        v.ucValue = before ? 0 : 1;
        qint64 mark = LogCapture::mark();
        QLuUniRtrInstanceHandler::RTC_WRITE_DPT_CALLBACK(pInst, RIO_ON_OFF, v, RTC_SOURCE_CORE, true, nullptr);
        QCOMPARE(pModel->boDpt(RIO_ON_OFF), bool(v.ucValue));
        QCOMPARE(passOnCount(mark, 3, RIO_ON_OFF), 0);
        // The callback was called by hand, so the core itself still has its old value. It would
        // hold the new one if the controller had passed it on.
        QCOMPARE(RTC_GetDataPointValue(pInst, RIO_ON_OFF).ucValue, before);
        // Shown all the same: the controller's log of the update is there.
        QCOMPARE(rtrCount(mark, enLogModeVerbose, QStringLiteral("Ch 3 Idx %1").arg(int(RIO_ON_OFF))), 1);

        mark = LogCapture::mark();
        // The model has held this value since the callback above. It must be passed on all the
        // same: the source decides, not whether the value is new to the model.
        m_fx.busValue(3, RIO_ON_OFF, FnTest::bytes({int(v.ucValue)}));
        QCOMPARE(passOnCount(mark, 3, RIO_ON_OFF), 1);
        QCOMPARE(RTC_GetDataPointValue(pInst, RIO_ON_OFF).ucValue, v.ucValue);
    }

    void busValueReachesTheCore_data()
    {
        QTest::addColumn<int>("dp");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("core");
        // 2-byte KNX float 400.0 and -400.0 (beyond the core's range) and 21.5.
        QTest::newRow("400.0") << int(RIO_EXTERNAL_TEMP_1) << FnTest::bytes({0x3C, 0xE2}) << 32767;
        QTest::newRow("-400.0") << int(RIO_EXTERNAL_TEMP_1) << FnTest::bytes({0xBB, 0x1E}) << -32767;
        // Exponent 1 and mantissa 0x433 = 1075 give 1075 × 2 × 0.01 = 21.5, and 2150 in the core.
        QTest::newRow("21.5") << int(RIO_EXTERNAL_TEMP_1) << FnTest::bytes({0x0C, 0x33}) << 2150;
    }
    void busValueReachesTheCore()
    {
        QFETCH(int, dp);
        QFETCH(QByteArray, bytes);
        QFETCH(int, core);
        QLuUniRtrModel* pModel = configured(cAllEntries);
        QVERIFY(pModel);
        const qint64 mark = LogCapture::mark();
        m_fx.busValue(3, dp, bytes);
        QCOMPARE(passOnCount(mark, 3, dp), 1);
        QCOMPARE(int(RTC_GetDataPointValue(pModel->pGetRtcInstance(), RIO_eDataPoint_t(dp)).ssValue), core);
    }

    // The update reaches the controller, as its log line shows, but goes no further: on a
    // substation the core state comes from the bus and is not calculated here.
    void substationPassesNothingOn()
    {
        m_fx.configure({{3, record(cAllEntries, 2)}});
        auto* pModel = qobject_cast<QLuUniRtrModel*>(m_fx.model(3));
        QVERIFY(pModel);
        const qint64 mark = LogCapture::mark();
        m_fx.busValue(3, RIO_ON_OFF, FnTest::bytes({1}));
        QCOMPARE(rtrCount(mark, enLogModeVerbose, QStringLiteral("Ch 3 Idx %1").arg(int(RIO_ON_OFF))), 1);
        QCOMPARE(passOnCount(mark, 3, RIO_ON_OFF), 0);
    }

    void nestedUpdateStaysOut()
    {
        // While one controller passes a value on, an update of any controller returns at once:
        // the core's answer to an on/off request reaches a probe, which tells a second controller.
        sRec_t r;
        r.ucConfigUi1 = cAllEntries;
        r.pos = 0;
        // A room temperature from external sensor 1, so that the core takes requests.
        r.ucConfig5 = 0x10;
        r.ucWeightExtRoomTemp1 = 1;
        m_fx.configure({{3, uniRtrRecord(r)}});
        auto* pModel = qobject_cast<QLuUniRtrModel*>(m_fx.model(3));
        QVERIFY(pModel);
        // 21.5 °C on the external sensor, sent before the request as the core needs a room
        // temperature first.
        m_fx.busValue(3, RIO_EXTERNAL_TEMP_1, FnTest::bytes({0x0C, 0x33}));
        std::unique_ptr<QLuUniRtrModel> pOther(m_fx.make(record(cAllEntries), 4));
        NestedProbe probe(pOther.get());
        // Which data points the core answers with is left open, so the probe listens to the whole
        // range. The request itself is left out because the test announces it, and both models
        // must have the point since the probe writes it to the second one.
        for (int dp = RIO_ACTUATING_VALUE_HEATING; dp <= RIO_HEART_BEAT; ++dp) {
            if (dp != RIO_ON_OFF_REQ && pModel->ExistsDataPoint(dp, false) && pOther->ExistsDataPoint(dp, false))
                pModel->subscribeToData(&probe, dp, dp);
        }
        // Asks for the opposite of the present state. A request for the state the core is already
        // in might bring no answer, and then the probe would have nothing to record.
        put(pModel, RIO_ON_OFF_REQ, RTC_GetDataPointValue(pModel->pGetRtcInstance(), RIO_ON_OFF).ucValue == 0);
        const qint64 mark = LogCapture::mark();
        // The core answers within this call, so the probe runs while the first controller is still
        // passing the request on.
        pModel->controller().updatedDataByModel(RIO_ON_OFF_REQ);
        // Comes before the first check, because a failing check leaves the function and destroys
        // the probe while the model still lives in the fixture.
        pModel->unSubscribeToData(&probe);
        QCOMPARE(passOnCount(mark, 3, RIO_ON_OFF_REQ), 1);
        QVERIFY(!probe.m_reentry.isEmpty());
        // The depth was exactly 1 at each call: the first controller's pass-on and nothing nested
        // in it.
        QCOMPARE(probe.m_reentry, QList<int>(probe.m_reentry.size(), 1));
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemRtr, enLogModeNormal,
                                               QStringLiteral("write DPT to UniRtr - Ch 4 ")),
                 0);
        // The count is shared by the controllers. If it did not return to 0, updates of any of
        // them would be held back from then on.
        QCOMPARE(Ctrl::iReentryCount(), 0);
    }

    // ---- the core's timers ----------------------------------------------------------------
    void timerPool()
    {
        std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(cAllEntries)));
        const Ctrl& c = pModel->controller();
        for (int n = 0; n < Ctrl::cTimerCount; ++n) {
            QLuTimer* pTimer = c.pGetTimer(n);
            QVERIFY(pTimer);
            QCOMPARE(pTimer->fullName(), QStringLiteral("Timer") + QString::number(n, 16).toUpper());
            QVERIFY(pTimer->isSingleShot());
            QVERIFY(!pTimer->parent());
        }
        QVERIFY(!c.pGetTimer(-1));
        QVERIFY(!c.pGetTimer(Ctrl::cTimerCount));
        QCOMPARE(c.s8GetFreeTimer(), i8_t(0));
    }

    // A single timer run is limited to 2147483647 ms, the largest signed 32-bit number. Longer
    // periods are split, and the rest column is what remains after the first part: 65535 minutes
    // are 3932100000 ms, less 2147483647 leaves 1784616353.
    void longPeriodsRunInParts_data()
    {
        QTest::addColumn<quint32>("period");
        QTest::addColumn<quint32>("rest");
        QTest::newRow("short") << quint32(1000) << quint32(0);
        QTest::newRow("one whole part") << quint32(2147483647u) << quint32(0);
        QTest::newRow("one ms more") << quint32(2147483648u) << quint32(1);
        QTest::newRow("65535 minutes") << quint32(3932100000u) << quint32(1784616353u);
    }
    void longPeriodsRunInParts()
    {
        QFETCH(quint32, period);
        QFETCH(quint32, rest);
        std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(cAllEntries)));
        // The instance number goes into the ID the callback gets, so a value other than 0 shows
        // that it is really used.
        pModel->setInstanceNumber(2);
        Ctrl& c = pModel->controller();
        const int n = 5;
        c.setTimerCallback(n, &countCallback);
        s_iCallbacks = 0;
        const qint64 start = LuClock::currentMSecsSinceEpoch();
        c.startCoreTimer(n, period);
        QVERIFY(c.pGetTimer(n)->isActive());
        QCOMPARE(c.u32RemainingMs(n), rest);
        // The running part must be the period without the rest. The lower bound leaves a minute
        // for the time the test itself takes.
        QVERIFY(c.pGetTimer(n)->msecsToExpiry() <= qint64(period - rest));
        QVERIFY(c.pGetTimer(n)->msecsToExpiry() > qint64(period - rest) - 60000);
        // Up to a second before the end nothing reaches the core; then exactly once.
        QLuTimerHandler::pGetTimerHandler()->advanceClock(start + qint64(period) - 1000
                                                          - LuClock::currentMSecsSinceEpoch());
        QCOMPARE(s_iCallbacks, 0);
        QVERIFY(c.pGetTimer(n)->isActive());
        QCOMPARE(c.s8GetFreeTimer(), i8_t(0));
        // Crosses the end of the period. With one ms more than a part, both the end of the part
        // and the end of the rest fall into this step, and the callback must still come once.
        QLuTimerHandler::pGetTimerHandler()->advanceClock(2000);
        QCOMPARE(s_iCallbacks, 1);
        // Instance in the upper bits, timer number in the lower four: (2 << 4) | 5 = 37.
        QCOMPARE(s_usCallbackId, u_int16_t((2 << 4) | n));
        QVERIFY(!c.pGetTimer(n)->isActive());
    }

    void stopClearsTheRest()
    {
        std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(cAllEntries)));
        Ctrl& c = pModel->controller();
        c.setTimerCallback(0, &countCallback);
        s_iCallbacks = 0;
        // Long enough to leave a rest of 1784616353 ms, which the stop has to clear together with
        // the timer.
        c.startCoreTimer(0, 3932100000u);
        c.stopCoreTimer(0);
        QVERIFY(!c.pGetTimer(0)->isActive());
        QCOMPARE(c.u32RemainingMs(0), 0u);
        // A restart with a short period is not continued with the old rest.
        c.startCoreTimer(0, 10);
        // A rest left behind would show here: the timer would start a further part instead of
        // calling back, giving no callback and a timer still active.
        QLuTimerHandler::pGetTimerHandler()->advanceClock(20);
        QCOMPARE(s_iCallbacks, 1);
        QVERIFY(!c.pGetTimer(0)->isActive());
    }

    // A timer can run out before the core has set a callback for it. The expiry then logs one
    // error and calls nothing.
    void expiryWithoutCallback()
    {
        std::unique_ptr<QLuUniRtrModel> pModel(m_fx.make(record(cAllEntries)));
        Ctrl& c = pModel->controller();
        const qint64 mark = LogCapture::mark();
        c.startCoreTimer(1, 10);
        QLuTimerHandler::pGetTimerHandler()->advanceClock(20);
        QCOMPARE(rtrCount(mark, enLogModeError, QStringLiteral("missing callback")), 1);
    }

    void expiredCoreWriteIsSentOnce()
    {
        // The heartbeat: the core writes its value when its timer runs out; it goes out once
        // and does not come back into the core.
        sRec_t r;
        r.ucConfigUi1 = cAllEntries;
        r.usHeartBeat = 1;
        r.pos = 0;
        m_fx.configure({{3, uniRtrRecord(r)}});
        auto* pModel = qobject_cast<QLuUniRtrModel*>(m_fx.model(3));
        QVERIFY(pModel);
        // Empties the list of what was sent at the start, so a heartbeat found later comes from
        // the timer.
        m_fx.takeWrites();
        const qint64 mark = LogCapture::mark();
        QLuTimerHandler::pGetTimerHandler()->advanceClock(76000);
        // The text matches the expiry of any timer of the core, so the number is not fixed; at
        // least the heartbeat's own has to be there.
        QVERIFY(LogCapture::countStartingWith(mark, enLogItemRtr, enLogModeNormal,
                                              QStringLiteral("UniRtr timer expired ID: "))
                >= 1);
        // Exactly one write although the value passes through model and controller: neither of
        // them may send it a second time.
        QCOMPARE(FnTest::firstBytes(m_fx.takeWrites(), RIO_HEART_BEAT).size(), 1);
        QCOMPARE(passOnCount(mark, 3, RIO_HEART_BEAT), 0);
    }
};

// Provides main() with an application object and runs the private slots as tests. The classes with
// Q_OBJECT live in this source file, so their moc output has to be included after them; without it
// the program would not link.
QTEST_MAIN(TstUniRtrController)
#include "tst_unirtrcontroller.moc"
