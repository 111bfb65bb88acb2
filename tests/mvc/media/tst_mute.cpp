// The sound mute entry of the device settings in a real model handler: its place, its list
// "Ton Aus" / "Ton An" on the system's sound flag, and what its keys do with the list closed.

#include <QtTest>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/media/LuMuteMVC.h"
#include "mvc/view/LuZeile.h"
#include "util/LuPixTypes.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
using M = QLuMuteModel;
using C = QLuMuteController;
} // namespace

class tst_Mute : public QObject
{
    Q_OBJECT

    FnTest::Fixture f;

    M* mute() const
    {
        for (QLuBasicModel* pModel : f.pHandler->models()) {
            if (pModel->GetFunctionCode() == M::enAppId)
                return qobject_cast<M*>(pModel);
        }
        return nullptr;
    }
    bool boSoundOn() const
    {
        QVariant v;
        return f.pHandler->value(enSysKeySoundOn, v, cNoSelector).toBool();
    }
    void setSound(bool boOn) { f.pHandler->pGetSystemModel()->setVal(enSysKeySoundOn, boOn, cNoSelector, true); }
    // The rows of the open list as "text:icon".
    QStringList rows(M* pModel) const
    {
        QStringList out;
        for (int line = 1; line <= 2; ++line) {
            const QVariant row = f.key(pModel, enKeyRow, line);
            const ZeileStr z = row.value<ZeileStr>();
            out << QStringLiteral("%1:%2").arg(z.getText()).arg(int(z.m_enPix));
        }
        return out;
    }
    M* focusedMute()
    {
        M* pModel = mute();
        if (pModel)
            f.focus(pModel, true);
        return pModel;
    }

private slots:
    void initTestCase() { f.initTestCase(); }
    // The standard configuration running, as the program has it.
    void init()
    {
        f.setUp();
        f.configure({});
    }
    void cleanup() { f.tearDown(); }

    // The third entry of the device settings, in place of the stand-in.
    void placeInTheDeviceSettings()
    {
        M* pModel = mute();
        QVERIFY(pModel);
        QLuBasicModel* pList = f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelDeviceSettings);
        QVERIFY(pList);
        QCOMPARE(pModel->GetParentGuiId(), pList->GetGuiId());
        QCOMPARE(pModel->GetGuiPos(), u8_t(2));
        QCOMPARE(pModel->pGetParentModel(), pList);
        QCOMPARE(pModel->u16GetChannel(), u16_t(QLuModelHandler::cChannelLocal));
        QCOMPARE(pModel->enGetModelKind(), QLuBasicModel::enModelKindListElement);
        QVERIFY(pModel->boHasFeature(QLuBasicModel::enFeatureFocus));
        QVERIFY(!pModel->boHasFeature(QLuBasicModel::enFeatureFreigabe));
        QVERIFY(!pModel->boHasFeature(QLuBasicModel::enFeaturePersistent));
        QVariant v;
        for (int key : {int(enKeyTitle), int(M::cKeyListTitle), int(enKeyFocusTitle)})
            QCOMPARE(pModel->value(key, v, cNoSelector, true).toString(), QStringLiteral("Stummschaltung"));
        QVERIFY(pModel->value(enKeyHasChildren, v, cNoSelector, true).toBool());
        // Its creation is logged with its identity.
        const QString created = QStringLiteral("creating Model:QLuMuteModel=fff5 Id:Gui=%1 Id:ParentGui=%2 u8:GuiPos=2")
                                    .arg(pModel->GetGuiId())
                                    .arg(pList->GetGuiId());
        bool boLogged = false;
        for (const QLuBasicLogger& r : LogCapture::since(-1))
            boLogged = boLogged || r.text() == created;
        QVERIFY2(boLogged, qPrintable(created));
    }

    void choice_data()
    {
        QTest::addColumn<bool>("soundBefore");
        QTest::addColumn<int>("turns");
        QTest::addColumn<bool>("soundAfter");
        QTest::newRow("on, Ton Aus chosen") << true << 0 << false;
        QTest::newRow("on, Ton An chosen again") << true << 1 << true;
        QTest::newRow("off, Ton An chosen") << false << 1 << true;
        QTest::newRow("off, Ton Aus chosen again") << false << 0 << false;
    }
    // The list opens with the setting marked; a row chosen is the setting at once, the list
    // stays open until the menu key.
    void choice()
    {
        QFETCH(bool, soundBefore);
        QFETCH(int, turns);
        QFETCH(bool, soundAfter);
        setSound(soundBefore);
        M* pModel = focusedMute();
        QVERIFY(pModel);
        C& c = pModel->controller();
        f.releaseKnob();
        QCOMPARE(c.iGetState(), int(C::enStateList));
        QVERIFY(c.boIsInSubState());
        QCOMPARE(int(c.enGetActiveView()), int(enViewGenericList));
        QCOMPARE(f.key(pModel, enKeyRadioSelection).toInt(), soundBefore ? 1 : 0);
        const QString act = QString::number(int(enBitListRadioAct));
        const QString inact = QString::number(int(enBitListRadioInact));
        QCOMPARE(rows(pModel),
                 soundBefore ? (QStringList{"Ton Aus:" + inact, "Ton An:" + act})
                             : (QStringList{"Ton Aus:" + act, "Ton An:" + inact}));
        f.turnRight(turns);
        f.releaseKnob();
        QCOMPARE(boSoundOn(), soundAfter);
        QCOMPARE(rows(pModel),
                 soundAfter ? (QStringList{"Ton Aus:" + inact, "Ton An:" + act})
                            : (QStringList{"Ton Aus:" + act, "Ton An:" + inact}));
        QCOMPARE(c.iGetState(), int(C::enStateList));
        f.releaseMenu();
        QCOMPARE(c.iGetState(), int(C::enStateEntry));
        QVERIFY(!c.boIsInSubState());
        QVERIFY(pModel->boHasFocus());
        QVariant closed;
        c.doValueChain(enKeyRadioSelection, closed, cNoSelector);
        QVERIFY(!closed.isValid());
        QCOMPARE(boSoundOn(), soundAfter);
    }

    // With the list closed the controller does not answer 12101; a choice that comes then
    // is taken and dropped.
    void keysWhileClosed()
    {
        setSound(true);
        M* pModel = focusedMute();
        QVERIFY(pModel);
        C& c = pModel->controller();
        QVariant v;
        c.doValueChain(enKeyRadioSelection, v, cNoSelector);
        QVERIFY(!v.isValid());
        QVERIFY(c.doSetValChain(enKeyRadioSelection, QVariant(0u), cNoSelector));
        QVERIFY(boSoundOn());
        QVERIFY(!c.doSetValChain(enKeyTitle, QVariant(0u), cNoSelector));
        QCOMPARE(f.key(pModel, C::cKeyTextSoundOff).toString(), QStringLiteral("Ton Aus"));
        QCOMPARE(f.key(pModel, C::cKeyTextSoundOn).toString(), QStringLiteral("Ton An"));
        QCOMPARE(f.key(pModel, enKeyElementActive, 0), QVariant(false));
        QCOMPARE(int(c.enGetView()), int(enViewNone));
    }

    // The menu key on the closed entry gives the focus back to the device settings.
    void menuKeyLeavesTheEntry()
    {
        M* pModel = focusedMute();
        QVERIFY(pModel);
        f.releaseMenu();
        QVERIFY(!pModel->boHasFocus());
        QCOMPARE(pModel->controller().iGetState(), int(C::enStateEntry));
        QCOMPARE(f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused),
                 f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelDeviceSettings));
    }
};

QTEST_MAIN(tst_Mute)
#include "tst_mute.moc"
