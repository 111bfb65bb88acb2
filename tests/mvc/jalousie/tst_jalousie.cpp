// Blinds and roller blinds in a real model handler: records of both application ids, the
// command dialog and its telegrams, the status icon from the bus and the views it shows.
#include <QtTest>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/jalousie/LuJalousieMVC.h"
#include "mvc/view/LuGenericFocusDlgView.h"

using namespace FnTest;

namespace {
enum : int { cChannel = 40 };
enum : GuiId_t { cGuiId = 801 };
// Bits of the configuration byte that record() passes on. The low bits carry the enable mode,
// which disabledEntry() sets to 1. With cStatus alone the status object 4 is one byte wide;
// cStatusSwitch added to it makes the object a single bit.
enum : u8_t { cRoller = 0x08, cStatus = 0x10, cStatusSwitch = 0x20 };

// Builds the bytes of one configuration record and leaves the fixture alone. The fixed 4 is the
// colour scheme that icons() reads back, and the seven texts are those whose offsets
// records_data() overwrites. The two icon arguments take effect only for 0xC013; a 0xC008 record
// shows the standard icons whatever is passed.
QByteArray record(u16_t appId, u8_t cfg, GuiId_t guiId = cGuiId, GuiId_t parent = cListId,
                  enPix_t functionIcon = enPixNone, enPix_t statusIcon = enPixNone)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    QLuJalousieModel::pBuildConfig(builder, &r, appId, guiId, parent, 0, 4, QStringLiteral("Süd"),
                                   QStringLiteral("Fct"), QStringLiteral("Up"), QStringLiteral("StepUp"),
                                   QStringLiteral("Stop"), QStringLiteral("StepDown"), QStringLiteral("Down"), cfg,
                                   functionIcon, statusIcon);
    return r;
}

}

class TstJalousie : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void records_data();
    void records();
    void icons_data();
    void icons();
    void venetianDialog();
    void commandTelegrams_data();
    void commandTelegrams();
    void rollerBlind();
    void dialogIconsAndErrors();
    void menuKeyBackAndOut();
    void disabledEntry();
    void statusIcon_data();
    void statusIcon();
    void topLevel();
    void viewsShowDialog();

private:
    QLuJalousieController* focused(const QByteArray& r);
    // The cast is unchecked and the model pointer is used at once, so call this only after the
    // channel has been configured with a blinds record.
    QLuJalousieController* ctrl() const
    {
        return static_cast<QLuJalousieController*>(m_fx.model(cChannel)->pGetController());
    }
    QLuBasicModel* model() const { return m_fx.model(cChannel); }

    // One object for the whole run; init() and cleanup() set it up and tear it down around each
    // test function and, in data-driven tests, around each row.
    Fixture m_fx;
};

void TstJalousie::initTestCase()
{
    m_fx.initTestCase();
}

void TstJalousie::init()
{
    m_fx.setUp();
}

void TstJalousie::cleanup()
{
    m_fx.tearDown();
}

// Configures the channel with the record and focuses the resulting model. Null means the fixture
// reported a failure, so callers wrap the call in QVERIFY and touch ctrl() and model() only after
// it.
QLuJalousieController* TstJalousie::focused(const QByteArray& r)
{
    return m_fx.focused(cChannel, r) ? ctrl() : nullptr;
}

// A row holds the raw record and what must come of it: whether a model exists, whether it is a
// QLuJalousie2Model, its title and a piece of the log text. An empty log column means that the log
// is not examined.
void TstJalousie::records_data()
{
    QTest::addColumn<QByteArray>("rec");
    QTest::addColumn<bool>("created");
    QTest::addColumn<bool>("second");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("log");
    const QByteArray blinds = record(0xC008, 0);
    const QByteArray blinds2 = record(0xC013, 0);
    QTest::newRow("0xC008") << blinds << true << false << "Süd" << QString();
    // The shortest record that 0xC008 accepts, with no room left for texts. Bytes 3 to 16 are the
    // seven two-byte text offsets; 0xFFFF in each of them stands for an absent text, so the title
    // comes out empty.
    QByteArray bare = blinds.left(27);
    for (int i = 3; i < 17; ++i)
        bare[i] = char(0xFF);
    QTest::newRow("0xC008, 27 bytes") << bare << true << false << "" << QString();
    // One byte below the minimum: the record is refused as a whole, and the log names both
    // lengths.
    QTest::newRow("0xC008, 26 bytes") << blinds.left(26) << false << false << ""
                                      << "act len: 26 but MinLen: 27";
    QTest::newRow("0xC013") << blinds2 << true << true << "Süd" << QString();
    // The same border for 0xC013, whose fixed part is eight bytes longer; the offsets sit in the
    // same place.
    QByteArray bare2 = blinds2.left(35);
    for (int i = 3; i < 17; ++i)
        bare2[i] = char(0xFF);
    QTest::newRow("0xC013, 35 bytes") << bare2 << true << true << "" << QString();
    QTest::newRow("0xC013, 34 bytes") << blinds2.left(34) << false << false << ""
                                      << "act len: 34 but MinLen: 35";
    QByteArray odd = blinds;
    // Bytes 3 and 4 are the title offset, high byte first, so it becomes 0x0003. An odd offset
    // costs the title but not the model.
    odd[4] = char(3);
    QTest::newRow("odd title offset") << odd << true << false << ""
                                      << "WRONG CONFIG: Offset 'Title' ungerade 0003";
    QByteArray far = blinds;
    // High byte of the second offset, which now points far behind the end of the record. The title
    // has its own offset and must still be read.
    far[5] = char(0x7F);
    QTest::newRow("fct offset too large") << far << true << false << "Süd"
                                          << "WRONG CONFIG: Offset 'Fct' (0x7f";
    QByteArray colour = blinds;
    // Byte 2 is the colour scheme. A value out of range is logged, but the model is created all
    // the same.
    colour[2] = char(9);
    QTest::newRow("colour scheme 9") << colour << true << false << "Süd"
                                     << "WRONG CONFIG: ungueltiger Wert (9) fuer Color Schema";
    QByteArray wide = blinds;
    // Byte 19 gives the size of a block inside the fixed part, and the byte inserted at 25 makes
    // the record match it. Everything behind moves by one, yet the title must still be found, so
    // the reader has to go by the size byte and not by fixed positions.
    wide[19] = char(6);
    wide.insert(25, char(0));
    QTest::newRow("DevCfgSize 6") << wide << true << false << "Süd" << QString();
}

void TstJalousie::records()
{
    QFETCH(QByteArray, rec);
    QFETCH(bool, created);
    QFETCH(bool, second);
    QFETCH(QString, title);
    QFETCH(QString, log);
    // Taken before the event, so that messages of earlier steps cannot satisfy the search below.
    const qint64 mark = LogCapture::mark();
    m_fx.process(QGUIDataPointEvent(cChannel, 0, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG, rec, 0));
    QCOMPARE(model() != nullptr, created);
    // The rows hold only fragments, for example the offset message is cut off after 0x7f, so each
    // message is searched for the text and not compared with it.
    if (!log.isEmpty()) {
        bool boFound = false;
        for (const QLuBasicLogger& r : LogCapture::since(mark))
            boFound = boFound || r.text().contains(log);
        QVERIFY2(boFound, qPrintable(log));
    }
    // For a refused record the missing model is the whole result; the checks below would use a
    // null pointer.
    if (!model())
        return;
    QCOMPARE(qobject_cast<QLuJalousie2Model*>(model()) != nullptr, second);
    QCOMPARE(int(model()->GetGuiId()), int(cGuiId));
    QCOMPARE(int(model()->GetParentGuiId()), int(cListId));
    QVariant v;
    // Key 150 delivers the title; the rows with an absent or odd offset expect an empty string
    // here.
    QCOMPARE(model()->value(150, v, cNoSelector, true).toString(), title);
    // Objects 2 and 3 carry the commands and are there in every accepted record. Object 4 is the
    // status, and these records have no status bit set.
    QVERIFY(model()->ExistsDataPoint(2, false));
    QVERIFY(model()->ExistsDataPoint(3, false));
    QVERIFY(!model()->ExistsDataPoint(4, false));
    QCOMPARE(int(model()->pGetDataPoint(2)->getOperationFlags()), 6);
}

// cRoller selects between the slat and the blind pictures, and cStatus decides whether there is a
// status icon at all; without it the key yields 0.
void TstJalousie::icons_data()
{
    QTest::addColumn<int>("appId");
    QTest::addColumn<int>("cfg");
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("status");
    QTest::newRow("blinds") << 0xC008 << int(cStatus) << int(enPixFocusJalousie) << int(enPixStateDisplayJalousie);
    QTest::newRow("roller blind") << 0xC008 << int(cStatus | cRoller) << int(enPixFocusBlind)
                                  << int(enPixStateDisplayBlind);
    QTest::newRow("no status") << 0xC008 << 0 << int(enPixFocusJalousie) << 0;
    QTest::newRow("from the record") << 0xC013 << int(cStatus) << 5049 << 15005;
}

void TstJalousie::icons()
{
    QFETCH(int, appId);
    QFETCH(int, cfg);
    QFETCH(int, function);
    QFETCH(int, status);
    // Every row passes the icons 5049 and 15005, so the 0xC008 rows also prove that this
    // application id ignores them.
    QVERIFY(focused(record(u16_t(appId), u8_t(cfg), cGuiId, cListId, enPix_t(5049), enPix_t(15005))));
    QCOMPARE(m_fx.key(model(), 18063).toInt(), function);
    QCOMPARE(m_fx.key(model(), 18020).toInt(), status);
    // Outside the dialog there is one icon only, drawn at the large width of 56 that the selected
    // icon has in the dialog.
    QCOMPARE(m_fx.key(model(), 18062).toInt(), 1);
    QCOMPARE(m_fx.key(model(), 18064).toInt(), 56);
    QCOMPARE(m_fx.key(model(), 18042).toString(), QStringLiteral("Süd"));
    QCOMPARE(m_fx.key(model(), 18060).toString(), QStringLiteral("Einstellungen..."));
    QCOMPARE(int(model()->u8GetColorScheme()), 4);
}

void TstJalousie::venetianDialog()
{
    QVERIFY(focused(record(0xC008, 0)));
    QCOMPARE(int(ctrl()->enGetView()), int(enViewGenericFocus));
    // Dropped so that the list holds only the views that the knob release brings up.
    m_fx.pHandler->m_shown.clear();
    m_fx.releaseKnob();
    // Positions name commands and do not count from left to right. Stop is 1, step down 3, up 4
    // and down 5, while the icons run up, step up, stop, step down, down.
    QCOMPARE(ctrl()->iGetPosition(), 1);
    QCOMPARE(m_fx.pHandler->m_shown, QList<int>{int(enViewGenericFocusDlg)});
    QVERIFY(ctrl()->boIsInSubState());
    // Stop is the middle one of five icons.
    QCOMPARE(m_fx.key(model(), 18062).toInt(), 5);
    QList<int> sizes;
    for (int i = 0; i < 5; ++i)
        sizes << m_fx.key(model(), 18064, i).toInt();
    QCOMPARE(sizes, (QList<int>{42, 42, 56, 42, 42}));
    QCOMPARE(m_fx.key(model(), 18060).toString(), QStringLiteral("Stoppen"));
    // Opening the dialog preselects stop but must not send it.
    QVERIFY(m_fx.takeWrites().isEmpty());
    // Two detents from stop: 1 to 3 (step down), then 3 to 5 (move down).
    m_fx.turnRight(2);
    QCOMPARE(ctrl()->iGetPosition(), 5);
    QCOMPARE(m_fx.key(model(), 18060).toString(), QStringLiteral("Fahren Ab"));
    m_fx.releaseKnob();
    QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 2);
    QCOMPARE(writes.at(0).data, bytes({1}));
    // Both telegram objects carry the confirmation flag on every write.
    QVERIFY(boConfirmed(writes.at(0)));
    QLuBasicDataPoint* pDpt = model()->pGetDataPoint(2);
    // The object stays busy from the write until the bus confirms it; confirm() plays that answer.
    QVERIFY(pDpt->boIsBusy());
    m_fx.confirm(cChannel, 2);
    QVERIFY(!pDpt->boIsBusy());
    // The last entry: a further detent changes nothing; the same command can be sent again.
    m_fx.turnRight();
    QCOMPARE(ctrl()->iGetPosition(), 5);
    m_fx.releaseKnob();
    QCOMPARE(m_fx.takeWrites().size(), 1);
    // Turns inside the dialog belong to the dialog. Had one been handed on to the list, it would
    // be recorded here.
    QVERIFY(m_fx.pList->m_controller.m_events.isEmpty());
}

// Each row starts at stop and gives the detents to either side. Object 2 carries the moves and
// object 3 stop and steps, with 0 for up and 1 for down. Stop and step up send the same telegram,
// so only the text column tells these two rows apart.
void TstJalousie::commandTelegrams_data()
{
    QTest::addColumn<int>("lefts");
    QTest::addColumn<int>("rights");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("stop") << 0 << 0 << 3 << false << "Stoppen";
    QTest::newRow("step up") << 1 << 0 << 3 << false << "Schritt Auf";
    QTest::newRow("move up") << 2 << 0 << 2 << false << "Fahren Auf";
    // The third detent finds no entry further left, so the selection stays on move up.
    QTest::newRow("move up, at the start") << 3 << 0 << 2 << false << "Fahren Auf";
    QTest::newRow("step down") << 0 << 1 << 3 << true << "Schritt Ab";
    QTest::newRow("move down") << 0 << 2 << 2 << true << "Fahren Ab";
}

void TstJalousie::commandTelegrams()
{
    QFETCH(int, lefts);
    QFETCH(int, rights);
    QFETCH(int, index);
    QFETCH(bool, value);
    QFETCH(QString, text);
    QVERIFY(focused(record(0xC008, 0)));
    // Opens the dialog; the next release, after the turns, is the one that sends.
    m_fx.releaseKnob();
    m_fx.turnLeft(lefts);
    m_fx.turnRight(rights);
    QCOMPARE(m_fx.key(model(), 18060).toString(), text);
    m_fx.releaseKnob();
    const QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
    // Exactly one write also shows that neither the opening release nor the turns sent anything.
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).channel, int(cChannel));
    QCOMPARE(writes.at(0).index, index);
    QCOMPARE(writes.at(0).data, bytes({value ? 1 : 0}));
}

void TstJalousie::rollerBlind()
{
    QVERIFY(focused(record(0xC008, cRoller)));
    m_fx.releaseKnob();
    // A roller blind has no slats, so both step commands drop out and three icons remain.
    QCOMPARE(m_fx.key(model(), 18062).toInt(), 3);
    QList<int> icons;
    for (int i = 0; i < 3; ++i)
        icons << m_fx.key(model(), 18063, i).toInt();
    QCOMPARE(icons, (QList<int>{int(enPixFocusUp), int(enPixFocusStop), int(enPixFocusDown)}));
    QCOMPARE(m_fx.key(model(), 18064, 1).toInt(), 56);
    // With no step up in between, one detent leads from stop straight to position 4.
    m_fx.turnLeft();
    QCOMPARE(ctrl()->iGetPosition(), 4);
    m_fx.releaseKnob();
    QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 2);
    QCOMPARE(writes.at(0).data, bytes({0}));
    // From up the detents go 4, 1, 5, and the third changes nothing. One detent back from there
    // must land on stop again.
    m_fx.turnRight(3);
    QCOMPARE(ctrl()->iGetPosition(), 5);
    m_fx.turnLeft();
    QCOMPARE(ctrl()->iGetPosition(), 1);
}

void TstJalousie::dialogIconsAndErrors()
{
    QVERIFY(focused(record(0xC008, cRoller)));
    m_fx.releaseKnob();
    qint64 mark = LogCapture::mark();
    // The valid icon indexes are 0 to 2. Index 3 yields no icon and exactly one error entry.
    QCOMPARE(m_fx.key(model(), 18063, 3).toInt(), 0);
    QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError,
                               QStringLiteral("DEV_ERROR: wrong param: _Sel=18063, _SubSel=3, m_boRollladen=1")),
             1);
    mark = LogCapture::mark();
    // A width is delivered even for a wrong index, namely that of an unselected icon, along with
    // the error entry.
    QCOMPARE(m_fx.key(model(), 18064, 7).toInt(), 42);
    QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError,
                               QStringLiteral("DEV_ERROR: wrong param: _Sel=18064, _SubSel=7, m_boRollladen=1")),
             1);
    // Five icons with slats: selector 5 and above is no icon.
    m_fx.focus(m_fx.pList, false);
    // cleanup() runs only after the whole function, so the fixture is rebuilt by hand before the
    // same channel gets a record with slats.
    m_fx.tearDown();
    m_fx.setUp();
    QVERIFY(focused(record(0xC008, 0)));
    m_fx.releaseKnob();
    QCOMPARE(m_fx.key(model(), 18063, 4).toInt(), int(enPixFocusDown));
    mark = LogCapture::mark();
    QCOMPARE(m_fx.key(model(), 18063, 9).toInt(), 0);
    QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError,
                               QStringLiteral("DEV_ERROR: wrong param: _Sel=18063, _SubSel=9, m_boRollladen=0")),
             1);
}

void TstJalousie::menuKeyBackAndOut()
{
    QVERIFY(focused(record(0xC008, 0)));
    m_fx.releaseKnob();
    // Moves off stop, so that a pending choice exists when the menu key closes the dialog.
    m_fx.turnLeft();
    m_fx.pHandler->m_shown.clear();
    m_fx.releaseMenu();
    // Position 0 is the closed entry. The focus stays on the function; only the view changes back.
    QCOMPARE(ctrl()->iGetPosition(), 0);
    QCOMPARE(m_fx.pHandler->m_shown, QList<int>{int(enViewGenericFocus)});
    QCOMPARE(m_fx.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), model());
    // The second one leaves the function for its list.
    m_fx.releaseMenu();
    QCOMPARE(m_fx.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), m_fx.pList);
    // Leaving with the menu key drops the selected command instead of sending it.
    QVERIFY(m_fx.takeWrites().isEmpty());
    // Back in the list the entry turns are the list's.
    m_fx.focus(model(), true);
    m_fx.turnRight();
    QCOMPARE(m_fx.pList->m_controller.m_events, QList<int>{int(QLuEvent::EV_GuiOperationRotateRight)});
}

void TstJalousie::disabledEntry()
{
    // Mode 1 starts disabled: the entry does not open; with the object set it does.
    QVERIFY(focused(record(0xC008, 1)));
    m_fx.releaseKnob();
    QCOMPARE(ctrl()->iGetPosition(), 0);
    QCOMPARE(m_fx.key(model(), 18040).toInt(), int(enPixListLock));
    // Object 1 is the enable object; the value 1 unlocks the entry that was shown with the lock
    // icon before.
    m_fx.busValue(cChannel, 1, bytes({1}));
    m_fx.releaseKnob();
    QCOMPARE(ctrl()->iGetPosition(), 1);
    // Commands in the dialog go out whatever the enable object says.
    m_fx.busValue(cChannel, 1, bytes({0}));
    // The dialog was opened before the lock, so this release sends stop.
    m_fx.releaseKnob();
    QCOMPARE(m_fx.takeWrites().size(), 1);
}

void TstJalousie::statusIcon_data()
{
    QTest::addColumn<int>("cfg");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("attribute");
    QTest::newRow("1 bit, closed") << int(cStatus | cStatusSwitch) << bytes({1}) << int(enPixAttributValueMax);
    QTest::newRow("1 bit, open") << int(cStatus | cStatusSwitch) << bytes({0}) << int(enPixAttributValueMin);
    QTest::newRow("8 bit, half") << int(cStatus) << bytes({128}) << int(enPixAttributValueMid);
    QTest::newRow("8 bit, open") << int(cStatus) << bytes({0}) << int(enPixAttributValueMin);
    QTest::newRow("8 bit, closed") << int(cStatus) << bytes({255}) << int(enPixAttributValueMax);
}

// Checks two things per row: the width of object 4 that follows from the configuration byte, and
// the attribute that the received value selects. For one byte 0 is the minimum, 255 the maximum
// and 128 lies in between; a single bit knows only the two ends.
void TstJalousie::statusIcon()
{
    QFETCH(int, cfg);
    QFETCH(QByteArray, value);
    QFETCH(int, attribute);
    QVERIFY(focused(record(0xC008, u8_t(cfg))));
    DPTTyp_t type = eDPT_Scaling;
    QVERIFY(model()->getDataPointType(4, type));
    QCOMPARE(int(type), (cfg & cStatusSwitch) ? int(eDPT_Switch) : int(eDPT_u8_t));
    m_fx.busValue(cChannel, 4, value);
    QCOMPARE(m_fx.key(model(), 18021).toInt(), attribute);
    // The value changes only the attribute; the icon itself stays the same.
    QCOMPARE(m_fx.key(model(), 18020).toInt(), int(enPixStateDisplayJalousie));
}

void TstJalousie::topLevel()
{
    QVariant primary;
    // The record must carry the id that the handler treats as its primary model, and parent 0, to
    // become the start function.
    m_fx.pHandler->value(enSysKeyPrimaryModelGuiId, primary, cNoSelector);
    m_fx.configure({{cChannel, record(0xC008, 0, GuiId_t(primary.toUInt()), 0)}});
    QVERIFY(model());
    m_fx.focus(model(), true);
    // The dialog from the start, stop selected; not a sub-state at top level.
    QCOMPARE(ctrl()->iGetPosition(), 1);
    QCOMPARE(int(ctrl()->enGetView()), int(enViewGenericFocusDlg));
    QVERIFY(!ctrl()->boIsInSubState());
    m_fx.turnRight();
    // One detent moves off stop, which lets the check after refocusing tell a reset from a kept
    // position.
    QCOMPARE(ctrl()->iGetPosition(), 3);
    // The start function is left for the home position; it comes back with stop selected.
    m_fx.releaseMenu();
    QVERIFY(m_fx.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused) != model());
    m_fx.focus(model(), true);
    QCOMPARE(ctrl()->iGetPosition(), 1);
}

void TstJalousie::viewsShowDialog()
{
    QLuGenericFocusDlgView entry(nullptr, enViewGenericFocus);
    QLuGenericFocusDlgView dialog(nullptr, enViewGenericFocusDlg);
    entry.resize(320, 200);
    dialog.resize(320, 200);
    // Both views have to be registered before the focus is set, because the handler then gives the
    // controller to the view it shows.
    m_fx.pHandler->m_views.insert(enViewGenericFocus, &entry);
    m_fx.pHandler->m_views.insert(enViewGenericFocusDlg, &dialog);
    QVERIFY(focused(record(0xC008, cStatus)));
    QCOMPARE(entry.pGetController(), ctrl());
    // Marked just before drawing, so that the paint record covers this one rendering.
    qint64 mark = LogCapture::mark();
    renderView(entry, QStringLiteral("jalousie_entry"));
    QVERIFY(paintRecord(mark).contains(QStringLiteral("'Einstellungen...'")));
    m_fx.releaseKnob();
    QCOMPARE(dialog.pGetController(), ctrl());
    // Selects move down, the last of the five icons, which is why Icon4 must be drawn with the
    // width 56.
    m_fx.turnRight(2);
    mark = LogCapture::mark();
    renderView(dialog, QStringLiteral("jalousie_dialog"));
    const QString text = paintRecord(mark);
    QVERIFY2(text.contains(QStringLiteral("'Fahren Ab'")), qPrintable(text));
    const QHash<QString, sDrawnPix_t> pix = drawnPixmaps(mark);
    for (int i = 0; i < 5; ++i)
        QVERIFY(pix.contains(QStringLiteral("Icon%1").arg(i)));
    QVERIFY(!pix.contains(QStringLiteral("Icon5")));
    QCOMPARE(pix.value(QStringLiteral("Icon4")).size.width(), 56);
    // The map holds the addresses of two local views, so it has to be emptied before they go out
    // of scope.
    m_fx.pHandler->m_views.clear();
    m_fx.focus(m_fx.pList, false);
}

QTEST_MAIN(TstJalousie)
#include "tst_jalousie.moc"
