/*
 * Runs a real generic list controller and model against recording fake services and checks how a
 * cursor moves through a window of rows. A test fills the empty list with build(), places the
 * cursor with focusEntryAt(), sends knob events with turn() and reads the outcome with key(). The
 * cursor line counts from 1 to 5 and the first row from 0, so the position in the list is cursor +
 * first - 1. The window scrolls once the cursor would leave these lines. The fake services keep
 * the focused model and the view updates that the tests compare.
 */
#include <QTest>

#include <memory>

#include "ipc/events/LuGuiEvents.h"
#include "mvc/list/LuGenericList.h"
#include "mvc/list/LuGenericListView.h"
#include "mvc/view/LuZeile.h"
#include "qtx/LuPainter.h"
#include "support/FakeMvcServices.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "support/PanelAreas.h"
#include "support/ViewTestSupport.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

namespace {
// Entry ids are cFirstEntryId plus the position, so the entry at position 3 has id 103.
// focusEntryAt() relies on that.
enum : GuiId_t { cParentId = 10, cListId = 20, cFirstEntryId = 100 };

// The least a list entry needs as a controller: one fixed view and a state change that does
// nothing.
class ElementCtrl : public QLuListElementController
{
    Q_OBJECT
public:
    explicit ElementCtrl(QObject* parent)
        : QLuListElementController(parent)
    { }
    enView_t enGetView() const override { return enViewGenericFocus; }
    void setState(int) override { }
};

// A function screen of the generic kind with an enable state and a colour scheme set by the test.
class Element : public QLuListElementModel
{
    Q_OBJECT
public:
    // The controller is a member and is registered by its address, so it lives exactly as long as
    // its entry.
    Element(GuiId_t id, u8_t pos, const QString& title)
        : QLuListElementModel(nullptr, QByteArray(), 999)
        , m_guiId(id)
        , m_u8Pos(pos)
        , m_strTitle(title)
        , m_controller(this)
    {
        setController(&m_controller);
    }
    // The title always comes from the member. For other keys a value that is already valid is
    // kept, and the base class is asked only when there is none.
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override
    {
        if (key == enKeyTitle)
            v = m_strTitle;
        return v.isValid() ? v : QLuListElementModel::doValue(key, v, sel);
    }
    // The qualified call gets this class's own answer without virtual dispatch; only if that
    // leaves the value invalid does the base class go on with the chain.
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        Element::doValue(key, v, sel);
        return v.isValid() ? v : QLuListElementModel::doValueChain(key, v, sel);
    }
    enModelKind_t enGetModelKind() const override { return enModelKindListElement; }
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return 0xC007; }
    // Fixed, and SetParentGuiId() ignores its argument. Where an entry really hangs is decided by
    // SetParentModel(), as for the leaf in rowsOfTheWindow().
    GuiId_t GetParentGuiId() const override { return cListId; }
    u8_t GetGuiPos() const override { return m_u8Pos; }
    void SetParentGuiId(GuiId_t) override { }
    void SetGuiPos(u8_t pos) override { m_u8Pos = pos; }
    u8_t u8GetFreigabeMode() const override { return 1; }
    // Read on every call, so a test may lock an entry after it was put into the list.
    bool boIstFreigegeben() const override { return m_boEnabled; }
    u8_t u8GetColorScheme() const override { return m_u8Scheme; }
    const bool* pGetFeatureTable() const override
    {
        // A place holder of a function still to come: it cannot take the focus.
        static const bool s_aboPlaceHolder[enFeatureCount] = {false, false, false, true, false, false, false, false};
        // The choice is made at each call, so the flag can be switched after build(). The table is
        // static because the caller receives a pointer to it.
        return m_boPlaceHolder ? s_aboPlaceHolder : QLuListElementModel::pGetFeatureTable();
    }

    GuiId_t m_guiId;
    u8_t m_u8Pos;
    QString m_strTitle;
    bool m_boEnabled = true;
    u8_t m_u8Scheme = enColorSchemeNeutral;
    bool m_boPlaceHolder = false;
    ElementCtrl m_controller;
};

// The number in the title is the position, so a row's text tells which entry it shows.
QString entryTitle(int i)
{
    return QStringLiteral("Eintrag %1").arg(i);
}

// A variant that holds another type gives a default-constructed row, as value() does in Qt.
ZeileStr rowOf(const QVariant& v)
{
    return v.value<ZeileStr>();
}
}

class tst_genericlist : public QObject
{
    Q_OBJECT

private:
    ViewTestStand* m_pStand = nullptr;
    // Belongs to the stand and goes away with it, so cleanup() does not delete it.
    FakeMvcServices* m_pServices = nullptr;
    QLuListMenuModel* m_pParent = nullptr;
    QLuGenericListModel* m_pList = nullptr;
    // Owned here; the index is the position in the list.
    QList<Element*> m_entries;

    // Null if the list had a controller of another class; identity() checks that first.
    QLuGenericListController* ctrl() const
    {
        return qobject_cast<QLuGenericListController*>(m_pList->pGetController());
    }

    // Hangs n entries on the list in the order of their positions. Call it once per test, since a
    // second call would start again at the same ids and positions.
    void build(int n)
    {
        for (int i = 0; i < n; ++i) {
            Element* pEntry = new Element(GuiId_t(cFirstEntryId + i), u8_t(i), entryTitle(i));
            pEntry->SetParentModel(m_pList);
            m_entries.append(pEntry);
        }
    }

    QVariant key(int k, Selector_t sel = cNoSelector) const
    {
        QVariant v;
        return ctrl()->value(k, v, sel, true);
    }

    // Uses the id and not the position, the same way the list learns that one of its entries got
    // the focus. A failing QVERIFY leaves only this helper, not the calling test.
    void focusEntryAt(int pos) { QVERIFY(ctrl()->setVal(enKeyFocusSet, cFirstEntryId + pos, cNoSelector, true)); }

    // Sends one detent; any step that is not positive turns left. The event must be taken even
    // where the cursor cannot move.
    void turn(int step)
    {
        if (step > 0) {
            QLuGuiTurnRightEvent ev(1);
            QVERIFY(ctrl()->customLuEvent(&ev));
        } else {
            QLuGuiTurnLeftEvent ev(1);
            QVERIFY(ctrl()->customLuEvent(&ev));
        }
    }

    // Counts the recorded updates that went to the generic list view under the given key; updates
    // of other views do not count.
    int viewUpdates(int number) const
    {
        int count = 0;
        for (const auto& update : m_pServices->m_updates)
            if (update.first == FakeMvcServices::view(enViewGenericList) && update.second == number)
                ++count;
        return count;
    }

private slots:
    void initTestCase() { LogCapture::install(); }

    void init()
    {
        // The stand comes first because it brings the services that the steps below use.
        m_pStand = new ViewTestStand;
        m_pServices = m_pStand->m_pServices;
        m_pParent = new QLuListMenuModel(nullptr, cParentId, 0, 0, QStringLiteral("Hauptliste"), 0, 0, false,
                                         QLuListMenuModel::enListTypeZoomed, enColorSchemeNeutral);
        m_pList =
            new QLuGenericListModel(nullptr, cListId, cParentId, 0, QStringLiteral("System"), 0, enPixKmSystem, false);
        m_pList->SetParentModel(m_pParent);
        QLuBasicView* pView = FakeMvcServices::view(enViewGenericList);
        m_pServices->setViewController(pView, ctrl());
        ctrl()->setView(pView);
    }

    void cleanup()
    {
        // From the leaves to the root: the entries, then the list, its parent and last the stand
        // with the services.
        qDeleteAll(m_entries);
        m_entries.clear();
        delete m_pList;
        delete m_pParent;
        delete m_pStand;
    }

    void identity()
    {
        QVERIFY(ctrl());
        QCOMPARE(m_pList->enGetModelKind(), QLuBasicModel::enModelKindGenericList);
        QCOMPARE(m_pList->GetFunctionCode(), FunctionCode_t(0xC019));
        QCOMPARE(m_pList->enGetListType(), QLuListMenuModel::enListTypeGeneric);
        QCOMPARE(m_pList->u8GetColorScheme(), u8_t(enColorSchemeNeutral));
        QCOMPARE(m_pList->GetGuiId(), GuiId_t(cListId));
        QCOMPARE(m_pList->GetIcon(), IconId_t(enPixKmSystem));
        const bool expected[QLuBasicModel::enFeatureCount] = {true, false, true, true, false, true, false, false};
        for (int f = 0; f < QLuBasicModel::enFeatureCount; ++f)
            QCOMPARE(m_pList->pGetFeatureTable()[f], expected[f]);
        QCOMPARE(ctrl()->enGetListView(), enViewGenericList);
        QCOMPARE(ctrl()->enGetView(), enViewGenericList);
        QCOMPARE(ctrl()->enGetSecondView(), enViewNone);
        QCOMPARE(ctrl()->u8GetCursorLine(), u8_t(1));
        QCOMPARE(ctrl()->u8GetFirstRow(), u8_t(0));
    }

    // Builds a configuration block and lets the model create itself from it, where the other tests
    // use the constructor directly. The caller owns the new model, hence the unique_ptr.
    void fromConfigurationBlock()
    {
        QLuConfigBuilder builder(0, 0, 5);
        QByteArray config;
        QLuListMenuModel::pBuildConfig(builder, config, QLuListMenuModel::cAppIdList, 77, cParentId, 3, 0,
                                       QStringLiteral("Block"), 0, 0, QLuListMenuModel::enListTypeGeneric, 0,
                                       enColorSchemeNeutral);
        const std::unique_ptr<QLuBasicModel> owner(QLuGenericListModel::pGetInstance(config, 12));
        QLuBasicModel* pModel = owner.get();
        QVERIFY(pModel);
        QCOMPARE(pModel->enGetModelKind(), QLuBasicModel::enModelKindGenericList);
        QCOMPARE(pModel->GetGuiId(), GuiId_t(77));
        QCOMPARE(pModel->GetParentGuiId(), GuiId_t(cParentId));
        QCOMPARE(pModel->GetGuiPos(), u8_t(3));
        QVERIFY(qobject_cast<QLuGenericListController*>(pModel->pGetController()));
        // The controller must point back to the very model that created it.
        QCOMPARE(pModel->pGetController()->pGetModel(), pModel);
        QVariant title;
        QCOMPARE(pModel->value(enKeyTitle, title, cNoSelector, true).toString(), QStringLiteral("Block"));
    }

    // A row gives the number of entries, the start position, the detents and the expected cursor
    // line and first row.
    void cursorWindow_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("first");
        QTest::newRow("down inside the window") << 8 << 0 << QList<int>{1, 1} << 3 << 0;
        QTest::newRow("window scrolls at line 5") << 8 << 4 << QList<int>{1} << 5 << 1;
        QTest::newRow("last entry stays") << 8 << 7 << QList<int>{1} << 5 << 3;
        QTest::newRow("first entry stays") << 8 << 0 << QList<int>{-1} << 1 << 0;
        QTest::newRow("up inside a scrolled window") << 8 << 5 << QList<int>{-1} << 4 << 1;
        QTest::newRow("window scrolls back at line 1") << 8 << 5 << QList<int>{-1, -1, -1, -1, -1} << 1 << 0;
        QTest::newRow("short list end") << 3 << 2 << QList<int>{1} << 3 << 0;
        QTest::newRow("down to the end and back")
            << 7 << 0 << QList<int>{1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1} << 1 << 1;
    }

    void cursorWindow()
    {
        QFETCH(int, count);
        QFETCH(int, start);
        QFETCH(QList<int>, steps);
        QFETCH(int, cursor);
        QFETCH(int, first);
        build(count);
        focusEntryAt(start);
        QCOMPARE(key(enKeyFocusPos).toInt(), start);
        // Drops the updates caused by placing the cursor, so that only those of the turns are
        // counted.
        m_pServices->m_updates.clear();
        for (const int step : steps)
            turn(step);
        QCOMPARE(int(ctrl()->u8GetCursorLine()), cursor);
        QCOMPARE(int(ctrl()->u8GetFirstRow()), first);
        // Cursor line and first row must together name the same entry as the focus position.
        const int pos = cursor + first - 1;
        QCOMPARE(key(enKeyFocusPos).toInt(), pos);
        // Every turn gives the current entry the focus, also where nothing moved.
        QCOMPARE(m_pServices->m_pFocus, m_entries.at(pos));
        // One update per detent, including those at either end of the list.
        QCOMPARE(viewUpdates(enKeyFocusPos), int(steps.size()));
        // The entry that a knob release enters is the one under the cursor.
        QCOMPARE(m_pList->pGetCurrentChild(), m_entries.at(pos));
    }

    // The focused column gives the expected position after each single step; cursor and first
    // describe the window after the last one.
    void cursorPassesOverPlaceHolders_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("placeHolders");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QList<int>>("focused");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("first");
        // Entry 1 is skipped both ways, from 0 to 2 and back; the second turn in each direction
        // finds the end of the list.
        QTest::newRow("one in the middle")
            << 3 << QList<int>{1} << 0 << QList<int>{1, 1, -1, -1} << QList<int>{2, 2, 0, 0} << 1 << 0;
        QTest::newRow("a run of them") << 5 << QList<int>{1, 2, 3} << 0 << QList<int>{1, -1} << QList<int>{4, 0} << 1
                                       << 0;
        QTest::newRow("the window scrolls past them")
            << 9 << QList<int>{4, 5, 6} << 3 << QList<int>{1, -1} << QList<int>{7, 3} << 1 << 3;
        QTest::newRow("scrolled, back over them")
            << 9 << QList<int>{4, 5, 6} << 7 << QList<int>{-1} << QList<int>{3} << 1 << 3;
        // Nothing behind the entry can take the focus, so the cursor must not stop on a place
        // holder but stay where it is.
        QTest::newRow("only place holders after the entry")
            << 4 << QList<int>{1, 2, 3} << 0 << QList<int>{1} << QList<int>{0} << 1 << 0;
        QTest::newRow("only place holders before the entry")
            << 4 << QList<int>{0, 1, 2} << 3 << QList<int>{-1} << QList<int>{3} << 4 << 0;
    }

    void cursorPassesOverPlaceHolders()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, placeHolders);
        QFETCH(int, start);
        QFETCH(QList<int>, steps);
        QFETCH(QList<int>, focused);
        QFETCH(int, cursor);
        QFETCH(int, first);
        build(count);
        for (const int p : placeHolders)
            m_entries.at(p)->m_boPlaceHolder = true;
        focusEntryAt(start);
        for (int i = 0; i < steps.size(); ++i) {
            // Cleared before every step, so a turn that moves nothing must still set the focus
            // anew to pass.
            m_pServices->m_pFocus = nullptr;
            turn(steps.at(i));
            QCOMPARE(m_pServices->m_pFocus, m_entries.at(focused.at(i)));
            QCOMPARE(key(enKeyFocusPos).toInt(), focused.at(i));
        }
        QCOMPARE(int(ctrl()->u8GetCursorLine()), cursor);
        QCOMPARE(int(ctrl()->u8GetFirstRow()), first);
        // Mode 0 means that the list can be entered; one entry that takes the focus is enough for
        // that.
        QCOMPARE(key(enKeyOperationMode).toInt(), 0);
    }

    void listOfPlaceHoldersCannotBeEntered()
    {
        build(3);
        for (Element* pEntry : m_entries)
            pEntry->m_boPlaceHolder = true;
        // Switched off, like an empty list: a knob release does not enter it.
        QCOMPARE(key(enKeyOperationMode).toInt(), 1);
        // Frees only the last entry, which shows that the whole list is searched and not just its
        // beginning.
        m_entries.at(2)->m_boPlaceHolder = false;
        QCOMPARE(key(enKeyOperationMode).toInt(), 0);
    }

    // Without entries there is nothing to focus and the cursor keeps its place, yet each of the
    // two turns still reports an update to the view.
    void emptyListTurns()
    {
        turn(1);
        turn(-1);
        QCOMPARE(m_pServices->m_pFocus, nullptr);
        QCOMPARE(ctrl()->u8GetCursorLine(), u8_t(1));
        QCOMPARE(key(enKeyFocusPos).toInt(), 0);
        QCOMPARE(viewUpdates(enKeyFocusPos), 2);
    }

    void turnWhileTheListHoldsTheFocusMovesTheParent()
    {
        build(3);
        // The list now is itself an entry of its parent's list. A turn belongs to the parent, so
        // the list's own cursor stays, and the controller names the view for a focused entry.
        m_pServices->setFocus(m_pList, true);
        QVERIFY(m_pList->boHasFocus());
        turn(1);
        QCOMPARE(ctrl()->u8GetCursorLine(), u8_t(1));
        QCOMPARE(ctrl()->enGetView(), enViewGenericFocus);
    }

    void focusFromElsewhere_data()
    {
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("first");
        QTest::newRow("position 3") << 3 << 4 << 0;
        QTest::newRow("position 4") << 4 << 5 << 0;
        QTest::newRow("position 5") << 5 << 5 << 1;
        QTest::newRow("position 6") << 6 << 5 << 2;
        QTest::newRow("position 9") << 9 << 5 << 5;
    }

    void focusFromElsewhere()
    {
        QFETCH(int, pos);
        QFETCH(int, cursor);
        QFETCH(int, first);
        build(10);
        const qint64 mark = LogCapture::mark();
        // The model handler tells the list when it focuses one of its entries directly.
        m_pServices->setFocus(m_entries.at(pos), true);
        QCOMPARE(int(ctrl()->u8GetCursorLine()), cursor);
        QCOMPARE(int(ctrl()->u8GetFirstRow()), first);
        QCOMPARE(key(enKeyFocusPos).toInt(), pos);
        QCOMPARE(viewUpdates(enKeyFocusSet), 1);
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemPreview, enLogModeVerbose,
                                               QStringLiteral("ChildSetFocus to position %1 (list: "
                                                              "QLuGenericListModel, System)")
                                                   .arg(pos)),
                 1);
        // The same entry again changes nothing.
        focusEntryAt(pos);
        QCOMPARE(viewUpdates(enKeyFocusSet), 1);
    }

    void focusOfAStrangerIsTakenWithoutEffect()
    {
        build(8);
        focusEntryAt(6);
        m_pServices->m_updates.clear();
        // No entry has this id. The call is still reported as handled, but neither the window nor
        // the view may change.
        QVERIFY(ctrl()->setVal(enKeyFocusSet, 4711, cNoSelector, true));
        QCOMPARE(key(enKeyFocusPos).toInt(), 6);
        QCOMPARE(ctrl()->u8GetFirstRow(), u8_t(2));
        QCOMPARE(viewUpdates(enKeyFocusSet), 0);
        // Also without a model.
        QLuGenericListController orphan(nullptr);
        QVERIFY(orphan.doSetVal(enKeyFocusSet, 100, cNoSelector));
    }

    void reenteringKeepsTheCursor()
    {
        build(8);
        focusEntryAt(6);
        // Moves the focus from the entries back to the list itself, which must not reset the
        // window.
        m_pServices->setFocus(m_pList, false);
        QCOMPARE(key(enKeyFocusPos).toInt(), 6);
        // A knob release on the focused list enters it at the remembered entry and not at the
        // first one.
        QLuGuiOperationReleaseKnobEvent release(100);
        QVERIFY(ctrl()->customLuEvent(&release));
        QCOMPARE(m_pServices->m_pFocus, m_entries.at(6));
    }

    // The border lies between 6 and 7 entries, although the cursor uses only five lines: the
    // window also shows a row above and one below them.
    void scrollbarFromSevenEntries_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("scroll");
        QTest::newRow("6 entries") << 6 << false;
        QTest::newRow("7 entries") << 7 << true;
    }

    void scrollbarFromSevenEntries()
    {
        QFETCH(int, count);
        QFETCH(bool, scroll);
        build(count);
        QCOMPARE(key(enKeyEntriesWithoutScroll).toInt(), 6);
        QCOMPARE(key(enKeyChildCount).toInt(), count);
        QCOMPARE(key(enKeyWithScrollBar).toBool(), scroll);
    }

    void parentTitleAndBarColour()
    {
        build(3);
        QCOMPARE(key(enKeyParentTitle).toString(), QStringLiteral("Hauptliste"));
        m_entries.at(1)->m_u8Scheme = enColorSchemeBlinds;
        // The cursor stands on entry 0, which is neutral. The scheme of entry 1 counts only once
        // the cursor is there.
        QCOMPARE(key(enKeyTopLineColor).toInt(), int(enColorTypeScheme));
        focusEntryAt(1);
        QCOMPARE(key(enKeyTopLineColor).toInt(), int(enColorTypeJalousie));
        // While the list itself is shown as an entry, its parent decides the colour.
        m_pServices->setFocus(m_pList, true);
        QVariant v;
        // Asks the controller alone, without the chain; an invalid result is how it leaves the
        // question to the parent.
        QVERIFY(!ctrl()->doValue(enKeyTopLineColor, v, cNoSelector).isValid());

        // A list with no parent model must give an empty parent title.
        QLuGenericListModel orphan(nullptr, 30, 0, 0, QStringLiteral("Ohne"), 0, 0, false);
        QVariant title;
        QCOMPARE(orphan.pGetController()->value(enKeyParentTitle, title, cNoSelector, true).toString(), QString());
    }

    // A row r shows the entry at first row + r - 1. With first row 0, row 1 is entry 0 under the
    // cursor, row 2 the locked entry 1, row 3 the nested list and row 4 lies past the end.
    void rowsOfTheWindow()
    {
        build(2);
        m_entries.at(1)->m_boEnabled = false;
        // An entry that is a list with entries of its own carries the dialog mark.
        QLuGenericListModel* pSub =
            new QLuGenericListModel(nullptr, 150, cListId, 2, QStringLiteral("Untermenue"), 0, 0, false);
        pSub->SetParentModel(m_pList);
        Element leaf(160, 0, QStringLiteral("Blatt"));
        // Gives the nested list an entry of its own; the dots after its title depend on that.
        leaf.SetParentModel(pSub);

        // Row 0 would be position -1, so it must come out empty instead of wrapping round to some
        // entry.
        const ZeileStr above = rowOf(key(enKeyRow, 0));
        QCOMPARE(above.getText(), QString());
        QCOMPARE(above.m_enPix, enPixNone);
        QVERIFY(!above.m_boFocusLine);

        const ZeileStr cursorRow = rowOf(key(enKeyRow, 1));
        QCOMPARE(cursorRow.getText(), entryTitle(0));
        QVERIFY(cursorRow.m_boFocusLine);
        QCOMPARE(cursorRow.m_enPix, enPixNone);
        QCOMPARE(cursorRow.m_enAttribut, enPixAttributNone);
        QCOMPARE(cursorRow.m_enSize, enPixSize_t(20));
        QCOMPARE(cursorRow.m_iTextKey, -1);
        QCOMPARE(cursorRow.m_enMarkerPix, enPixNone);

        const ZeileStr locked = rowOf(key(enKeyRow, 2));
        QCOMPARE(locked.getText(), entryTitle(1));
        // The lock picture comes from the enable state, which was switched off for this entry
        // alone.
        QCOMPARE(locked.m_enPix, enPixListLock);
        QCOMPARE(locked.m_enAttribut, enPixAttributFoc);
        QVERIFY(!locked.m_boFocusLine);

        QCOMPARE(rowOf(key(enKeyRow, 3)).getText(), QStringLiteral("Untermenue..."));
        const ZeileStr past = rowOf(key(enKeyRow, 4));
        QCOMPARE(past.getText(), QString());
        QCOMPARE(past.m_enPix, enPixNone);

        // Not part of m_entries, so it has to go here, before cleanup() deletes the list it hangs
        // on.
        delete pSub;
    }

    void rowsOfAScrolledWindow()
    {
        build(8);
        focusEntryAt(6);
        QCOMPARE(rowOf(key(enKeyRow, 0)).getText(), entryTitle(1));
        QCOMPARE(rowOf(key(enKeyRow, 1)).getText(), entryTitle(2));
        const ZeileStr cursorRow = rowOf(key(enKeyRow, 5));
        QCOMPARE(cursorRow.getText(), entryTitle(6));
        QVERIFY(cursorRow.m_boFocusLine);
        QCOMPARE(rowOf(key(enKeyRow, 6)).getText(), entryTitle(7));
    }

    // The view reads the real controller: the cursor line, the scrolled rows and the thumb.
    void drawnByTheGenericListView()
    {
        build(8);
        // With first row 2 this entry lands in row 2, since 3 - 2 + 1 = 2. Its lock picture is
        // therefore expected as B2 at the height 2 * 28 + 5 = 61.
        m_entries.at(3)->m_boEnabled = false;
        m_entries.at(6)->m_u8Scheme = enColorSchemeLight;
        focusEntryAt(6);
        QLuGenericListView view(nullptr, enViewGenericList);
        view.resize(panelArea(enPanelArea_t::Function));
        view.setController(ctrl());
        // Set after the view got its controller, so that only the drawing itself is evaluated.
        const qint64 mark = LogCapture::mark();
        QString text;
        renderView(view, QStringLiteral("generic-list-scrolled-window"));
        const QHash<QString, sDrawnPix_t> pix = drawnPixmaps(mark, &text, QStringLiteral(" act,count:"));
        // The scrollbar is drawn from the position 6 and the count 8, not from the cursor line.
        QVERIFY2(text.contains(QStringLiteral(" act,count:6,8;")), qPrintable(text));
        QVERIFY(pix.contains(QStringLiteral("F5")));
        QCOMPARE(pix.value(QStringLiteral("B2")).pt, QPoint(14, 2 * 28 + 5));
        // Eight entries are more than the six that fit without a scrollbar, so the thumb must
        // appear.
        QVERIFY(pix.contains(QStringLiteral("ThumbTop")));
        QVERIFY(text.contains(QStringLiteral("'%1'").arg(entryTitle(1))));
        QVERIFY(text.contains(QStringLiteral("'%1'").arg(entryTitle(7))));
        // Rows 0 to 6 cover the positions 1 to 7, so of the eight entries only the first is out of
        // sight.
        QVERIFY(!text.contains(QStringLiteral("'%1'").arg(entryTitle(0))));
        QCOMPARE(
            LogCapture::countStartingWith(mark, enLogItemDevError, enLogModeSysDevError, QStringLiteral("DEV_ERROR")),
            0);
    }
};

QTEST_MAIN(tst_genericlist)
#include "tst_genericlist.moc"
