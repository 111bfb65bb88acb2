// The light-scene actuator's pages operated with the knob in a real model handler: the scene
// list, the scene page's actions by the scene's bits, the on/off choice, play from the page,
// and the refusals while a scene runs. With TAVERO_VIEW_PNG_DIR set the scene list and a
// scene page are drawn into that folder.

#include <QtTest>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/dimm/tst_fnviews.h"
#include "mvc/list/LuGenericListView.h"
#include "mvc/szene/LuAktorMVC.h"
#include "mvc/szene/LuSzenenAktorMVC.h"
#include "mvc/szene/SzenePlayRecord.h"
#include "mvc/view/LuGenericFocusDlgView.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuSettings.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {

using Model = QLuSzenenAktorModel;
using Ctrl = QLuSzenenAktorController;

enum : int { cChannel = 15, cGui = 820 };
enum : u16_t { cActive = 0x0100, cRecordable = 0x0400, cEditable = 0x0800, cGroups = 0x0003 };
// The page states.
enum : int {
    cEntry = 0,
    cSceneList = 1,
    cOnOff = 3,
    cOnOffChoice = 4,
    cPlay = 5,
    cRecord = 6,
    cEdit = 7,
    cGroupEntries = 8
};
// Icons of the actions and of the enabled scene.
enum : int { cIconOnOff = 5042, cIconPlay = 156, cIconRecord = 5050, cIconEdit = 5051, cIconActive = 12008 };

} // namespace

class TestSzeneMenus : public QObject
{
    Q_OBJECT
    FnTest::Fixture m_fx;
    Model* m_pModel = nullptr;
    qint64 m_iMark = 0;
    QString m_strToleratedError;

    Ctrl& ctrl() { return m_pModel->controller(); }
    int state() { return ctrl().iMenuState(); }
    QVariant key(int k, Selector_t sel = cNoSelector) { return m_fx.key(m_pModel, k, sel); }
    // Scene s has the number s + 1 and the flags given, over the groups 0 and 1 of two.
    bool start(const QList<u16_t>& cfgs)
    {
        QList<SzPlay::sScene_t> scenes;
        for (int s = 0; s < cfgs.size(); ++s)
            scenes << SzPlay::scene(u8_t(s + 1), cfgs.at(s), {});
        m_pModel = qobject_cast<Model*>(m_fx.focused(cChannel, SzPlay::record(cGui, FnTest::cListId, scenes, 2)));
        return m_pModel != nullptr;
    }
    // From the function's entry: the scene page of scene s.
    void openScene(int s)
    {
        if (state() == cEntry)
            m_fx.releaseKnob();
        m_fx.turnRight(s);
        m_fx.releaseKnob();
    }
    int beeps(qint64 mark)
    {
        return LogCapture::count(mark, enLogItemAppl, enLogModeNormal, QStringLiteral("PlaySound: 'negative quit'"));
    }
    QList<int> icons()
    {
        QList<int> out;
        for (int i = 0; i < key(enKeyIconCount).toInt(); ++i)
            out << key(enKeyIconId, i).toInt();
        return out;
    }

private slots:
    void initTestCase() { m_fx.initTestCase(); }
    void init()
    {
        pGetPersistentSettings()->clear();
        pGetPersistentSettings()->sync();
        m_fx.setUp();
        m_fx.pHandler->pGetSystemModel()->setVal(enSysKeySoundOn, true, 0, true);
        m_iMark = LogCapture::mark();
    }
    void cleanup()
    {
        // Every key a page asks is answered.
        QStringList faults;
        for (const QLuBasicLogger& r : LogCapture::since(m_iMark)) {
            const QString text = r.text();
            if (text.contains(QStringLiteral("ERROR")) && !text.contains(QStringLiteral("FnTest::"))
                && text != m_strToleratedError)
                faults << text;
        }
        m_strToleratedError.clear();
        m_fx.tearDown();
        m_pModel = nullptr;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void sceneList()
    {
        QVERIFY(start({cActive, 0, cActive}));
        m_fx.releaseKnob();
        QCOMPARE(state(), int(cSceneList));
        QCOMPARE(key(11605).toString(), QStringLiteral("Szene 2"));
        // Enabled scenes are marked.
        QCOMPARE(key(enKeyElementActive, 0).toBool(), true);
        QCOMPARE(key(enKeyElementActive, 1).toBool(), false);
        QCOMPARE(key(enKeyElementActive, 2).toBool(), true);
        m_fx.releaseMenu();
        QCOMPARE(state(), int(cEntry));
    }

    // The actions by the scene's recording and editing bits, with the text of the third.
    void actions_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QList<int>>("icons");
        QTest::addColumn<QList<int>>("states"); // reached by turning right from "Starten"
        QTest::newRow("neither") << 0 << QList<int>{cIconOnOff, cIconPlay} << QList<int>{cPlay};
        QTest::newRow("editing") << int(cEditable) << QList<int>{cIconOnOff, cIconPlay, cIconEdit}
                                 << QList<int>{cEdit, cEdit};
        QTest::newRow("recording") << int(cRecordable) << QList<int>{cIconOnOff, cIconPlay, cIconRecord}
                                   << QList<int>{cRecord, cRecord};
        QTest::newRow("both") << int(cRecordable | cEditable)
                              << QList<int>{cIconOnOff, cIconPlay, cIconRecord, cIconEdit}
                              << QList<int>{cRecord, cEdit, cEdit};
    }
    void actions()
    {
        QFETCH(int, bits);
        QFETCH(QList<int>, icons);
        QFETCH(QList<int>, states);
        QVERIFY(start({u16_t(cActive | cGroups | bits)}));
        openScene(0);
        QCOMPARE(state(), int(cOnOff));
        QCOMPARE(key(enKeyFunctionText).toString(), QStringLiteral("Ein/Aus..."));
        QCOMPARE(key(enKeyFocusTitle).toString(), QStringLiteral("Szene 1"));
        QCOMPARE(key(enKeyStatusIcon).toInt(), int(cIconActive));
        QCOMPARE(this->icons(), icons);
        QCOMPARE(key(enKeyIconSize, 0).toInt(), 56);
        QCOMPARE(key(enKeyIconSize, 1).toInt(), 42);
        m_fx.turnRight();
        QCOMPARE(state(), int(cPlay));
        QCOMPARE(key(enKeyFunctionText).toString(), QStringLiteral("Starten"));
        QCOMPARE(key(enKeyIconSize, 1).toInt(), 56);
        QList<int> reached;
        for (int i = 0; i < states.size(); ++i) {
            m_fx.turnRight();
            reached << state();
        }
        QCOMPARE(reached, states);
        if (state() == cEdit) {
            QCOMPARE(key(enKeyFunctionText).toString(), QStringLiteral("Aktionen bearbeiten..."));
            QCOMPARE(key(enKeyIconSize, icons.size() - 1).toInt(), 56);
        }
        m_fx.releaseMenu();
        QCOMPARE(state(), int(cSceneList));
    }

    // The scene list, and the page of an enabled scene with all four actions while it plays:
    // the four action icons, the enable icon and the run-state text.
    void screenshots()
    {
        QVERIFY(start({u16_t(cActive | cGroups | cRecordable | cEditable), cGroups, cActive | cGroups}));
        m_fx.releaseKnob();
        QCOMPARE(state(), int(cSceneList));
        QLuGenericListView list(nullptr, enViewGenericList);
        QVERIFY(!FnTest::drawPage(list, &ctrl(), QStringLiteral("szene-list"), FnTest::listPageSize()).isNull());
        m_fx.releaseKnob();
        m_fx.turnRight();
        m_fx.releaseKnob();
        QCOMPARE(ctrl().iRunState(), int(Ctrl::enRunPlaying));
        QLuGenericFocusDlgView page(nullptr, enViewGenericFocusDlg);
        QHash<QString, sDrawnPix_t> pix;
        const qint64 mark = LogCapture::mark();
        QVERIFY(!FnTest::drawPage(page, &ctrl(), QStringLiteral("szene-page-playing"), FnTest::dialogPageSize(), &pix)
                     .isNull());
        for (int i = 0; i < 4; ++i)
            QVERIFY2(pix.contains(QStringLiteral("Icon%1").arg(i)), qPrintable(QString::number(i)));
        QVERIFY(pix.contains(QStringLiteral("FocusStatus")));
        QVERIFY(FnTest::paintRecord(mark).contains(QStringLiteral("Szene wird abgearbeitet")));
        QLuTimerHandler::pGetTimerHandler()->advanceClock(2000);
    }

    // A disabled scene stays on "Ein/Aus..."; enabling it through the choice sends the
    // enable object and stores the bit, and the page then reaches "Starten".
    void enableThroughChoice()
    {
        QVERIFY(start({cGroups}));
        openScene(0);
        QCOMPARE(state(), int(cOnOff));
        QVERIFY(key(enKeyStatusIcon).toInt() != cIconActive);
        m_fx.turnRight();
        QCOMPARE(state(), int(cOnOff));
        m_fx.releaseKnob();
        QCOMPARE(state(), int(cOnOffChoice));
        QCOMPARE(key(enKeyBoolSelection).toBool(), false);
        m_fx.takeWrites();
        // The cursor starts on the scene's state, "Szene deaktivieren"; the entry above it.
        m_fx.turnLeft();
        m_fx.releaseKnob();
        QVERIFY(m_pModel->boIsSceneActive(0));
        QCOMPARE(FnTest::firstBytes(m_fx.takeWrites(), Model::enableDpt(0)), QList<int>{1});
        Model::sPersistentConfig_tag stored;
        QVERIFY(Model::readPersistentData(*pGetPersistentSettings(), m_pModel->strGetPersistentKey(), stored));
        QVERIFY(stored.sLightsceneMemory[0].m_usConfigSzene & cActive);
        m_fx.releaseMenu();
        QCOMPARE(state(), int(cOnOff));
        m_fx.turnRight();
        QCOMPARE(state(), int(cPlay));
    }

    // "Starten" plays; while it plays the page shows it and refuses turns and presses, and a
    // scene opened meanwhile lands on "Starten".
    void playFromPage()
    {
        QVERIFY(start({cActive | cGroups, cActive | cGroups, cGroups}));
        openScene(0);
        m_fx.turnRight();
        m_fx.takeWrites();
        m_fx.releaseKnob();
        QCOMPARE(ctrl().iRunState(), int(Ctrl::enRunPlaying));
        QCOMPARE(m_fx.takeWrites().size(), 1);
        QCOMPARE(key(enKeyStatusText).toString(), QStringLiteral("Szene wird abgearbeitet"));
        qint64 mark = LogCapture::mark();
        m_fx.turnLeft();
        m_fx.releaseKnob();
        QCOMPARE(state(), int(cPlay));
        QCOMPARE(beeps(mark), 2);
        QVERIFY(m_fx.takeWrites().isEmpty());
        m_fx.releaseMenu();
        QCOMPARE(state(), int(cSceneList));
        m_fx.turnRight();
        m_fx.releaseKnob();
        QCOMPARE(int(ctrl().u8SelectedScene()), 1);
        QCOMPARE(state(), int(cPlay));
        // A disabled scene always opens on "Ein/Aus...", and its choice is refused while
        // a scene runs.
        m_fx.releaseMenu();
        m_fx.turnRight();
        m_fx.releaseKnob();
        QCOMPARE(state(), int(cOnOff));
        mark = LogCapture::mark();
        m_fx.releaseKnob();
        QCOMPARE(state(), int(cOnOff));
        QCOMPARE(beeps(mark), 1);
        QLuTimerHandler::pGetTimerHandler()->advanceClock(2000);
        QCOMPARE(ctrl().iRunState(), int(Ctrl::enRunIdle));
        QCOMPARE(key(enKeyStatusText).toString(), QString());
    }

    // "Aktionen bearbeiten..." hands the knob to the scene's group entries, prepared with the
    // scene's values and membership; the menu key in an entry comes back to that action.
    void editOpensGroupEntries()
    {
        QVERIFY(start({cActive | cEditable | 0x0001, cActive | cEditable | 0x0002}));
        openScene(1);
        m_fx.turnRight(2);
        QCOMPARE(state(), int(cEdit));
        m_fx.releaseKnob();
        QCOMPARE(state(), int(cGroupEntries));
        const QList<QLuAktorModel*>& groups = m_pModel->aktorModels();
        QCOMPARE(groups.size(), 2);
        QVERIFY(groups.at(0)->boHasFocus());
        QCOMPARE(int(groups.at(0)->u8GetSzenenIndex()), 1);
        QVERIFY(!groups.at(0)->boIsAktiv());
        QVERIFY(groups.at(1)->boIsAktiv());
        QCOMPARE(groups.at(1)->vGetWert().toUInt(), 11u);
        m_fx.releaseMenu();
        QCOMPARE(state(), int(cEdit));
        QVERIFY(m_pModel->boHasFocus());
    }

    // The function's entry in the focus area of its list shows the function's title, the scene
    // icon and the opening of the scene list, as the entries beside it do.
    void entryInListFocusArea()
    {
        QVERIFY(start({cActive}));
        QCOMPARE(state(), int(cEntry));
        QLuGenericFocusDlgView entry(nullptr, enViewGenericFocus);
        QHash<QString, sDrawnPix_t> pix;
        const qint64 mark = LogCapture::mark();
        QVERIFY(!FnTest::drawPage(entry, &ctrl(), QStringLiteral("szene-entry"), FnTest::dialogPageSize(), &pix).isNull());
        const QString record = FnTest::paintRecord(mark);
        QVERIFY2(record.contains(QStringLiteral("'Szenenaktor'")), qPrintable(record));
        QVERIFY2(record.contains(QStringLiteral("'Szenenaktor...'")), qPrintable(record));
        QVERIFY2(pix.contains(QStringLiteral("Icon0")), qPrintable(record));
        QCOMPARE(pix.value(QStringLiteral("Icon0")).size.width(), 56);
        QCOMPARE(
            LogCapture::countStartingWith(mark, enLogItemPixmap, enLogModeError, QStringLiteral("There is no Pixmap")),
            0);
    }

    void wrongIconSelector_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");
        QTest::newRow("icon") << int(enKeyIconId) << 0;
        QTest::newRow("size") << int(enKeyIconSize) << 42;
    }
    void wrongIconSelector()
    {
        QFETCH(int, key);
        QFETCH(int, answer);
        QVERIFY(start({cActive | cGroups | cRecordable | cEditable}));
        openScene(0);
        m_strToleratedError = QStringLiteral("DEV_ERROR: wrong param: _Sel=%1, _SubSel=4").arg(key);
        const qint64 mark = LogCapture::mark();
        QCOMPARE(this->key(key, 4).toInt(), answer);
        QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError, m_strToleratedError), 1);
    }
};

QTEST_MAIN(TestSzeneMenus)
#include "tst_szenemenus.moc"
