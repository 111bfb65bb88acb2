// The step pages of a sequence actuator in a real model handler: the duration changed per
// position with its wrap and bounds, the value edits sent at once and stored with the
// duration, the texts of the list rows and the page, and the way back to the sequence screen.
// With TAVERO_VIEW_PNG_DIR set the step page is drawn into that folder.

#include <QtTest>

#include "mvc/basic/LuBasicSubController.h"
#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/sequenz/LuSequenzAktorMVC.h"
#include "mvc/sequenz/LuSequenzSchritt.h"
#include "mvc/sequenz/LuSequenzSchrittFocusDlgView.h"
#include "mvc/sequenz/tst_sequenzsupport.h"
#include "support/PanelAreas.h"
#include "util/LuSettings.h"
#include "util/LuValueKeys.h"

namespace {

using M = QLuSequenzAktorModel;
using Step = QLuSequenzSchrittModel;
using Ctrl = QLuSequenzSchrittController;

enum : int { cChannel = 9, cKeyDigits = 15702, cKeyValueText = 12409, cKeySliderValue = 12403 };

int hms(int h, int m, int s)
{
    return h * 3600 + m * 60 + s;
}

} // namespace

class tst_SequenzSchritt : public QObject
{
    Q_OBJECT

    FnTest::Fixture f;

    M* configure(u8_t config0)
    {
        SeqTest::Cfg c;
        c.config0 = config0;
        f.configure({{cChannel, SeqTest::record18(c)}});
        M* pModel = qobject_cast<M*>(f.model(cChannel));
        if (pModel)
            pModel->prepareSchrittModelle();
        return pModel;
    }
    Step* step(M* pModel, int i) const { return pModel->schrittModelle().value(i); }
    Ctrl* ctrl(Step* pStep) const { return qobject_cast<Ctrl*>(pStep->pGetController()); }
    QString digits(Step* pStep)
    {
        QStringList out;
        for (int i = 0; i < 3; ++i)
            out << f.key(pStep, cKeyDigits, i).toString();
        return out.join(QLatin1Char(':'));
    }

private slots:
    void initTestCase() { f.initTestCase(); }
    void init()
    {
        pGetPersistentSettings()->clear();
        pGetPersistentSettings()->sync();
        f.setUp();
    }
    void cleanup() { f.tearDown(); }

    void changeDauer_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("expected");
        QTest::newRow("12:00:00 minutes up is bounded") << hms(12, 0, 0) << 1 << 1 << hms(12, 0, 0);
        QTest::newRow("12:00:00 seconds up is bounded") << hms(12, 0, 0) << 2 << 1 << hms(12, 0, 0);
        QTest::newRow("12:00:00 hours up wraps to 0:00:01") << hms(12, 0, 0) << 0 << 1 << 1;
        QTest::newRow("11:30:00 hours up") << hms(11, 30, 0) << 0 << 1 << hms(12, 0, 0);
        QTest::newRow("seconds wrap without carry") << hms(10, 5, 59) << 2 << 1 << hms(10, 5, 0);
        QTest::newRow("seconds wrap down") << hms(10, 5, 0) << 2 << -1 << hms(10, 5, 59);
        QTest::newRow("0:00:01 seconds down is bounded") << 1 << 2 << -1 << 1;
        QTest::newRow("0:01:00 seconds down wrap") << hms(0, 1, 0) << 2 << -1 << hms(0, 1, 59);
        QTest::newRow("minutes up") << hms(1, 2, 3) << 1 << 1 << hms(1, 3, 3);
        QTest::newRow("minutes down wrap") << hms(1, 0, 3) << 1 << -1 << hms(1, 59, 3);
        QTest::newRow("hours down wrap") << hms(0, 10, 0) << 0 << -1 << hms(12, 0, 0);
    }
    // A changed duration is stored in the sequence and its block at once, and nothing is sent.
    void changeDauer()
    {
        QFETCH(int, start);
        QFETCH(int, position);
        QFETCH(int, offset);
        QFETCH(int, expected);
        M* pModel = configure(eDPT_Scaling);
        QVERIFY(pModel);
        Step* pStep = step(pModel, 1);
        QVERIFY(pStep);
        pStep->SetDauer(u16_t(start));
        pStep->ChangeDauer(qint16(offset), quint8(position));
        QCOMPARE(int(pStep->GetDauer()), expected);
        QCOMPARE(int(pModel->getSchritt(1).Dauer), expected);
        QVERIFY(f.takeWrites().isEmpty());
        pGetPersistentSettings()->sync();
        QVERIFY(!pGetPersistentSettings()->childGroups().isEmpty());
    }

    // The knob on the page: a release starts changing the position, turns change it, a release
    // ends; the digits show hours, minutes and seconds.
    void knobChangesThePositions()
    {
        M* pModel = configure(eDPT_Scaling);
        QVERIFY(pModel);
        Step* pStep = step(pModel, 0);
        QVERIFY(pStep);
        pStep->SetDauer(u16_t(hms(1, 2, 3)));
        f.focus(pStep, true);
        QCOMPARE(ctrl(pStep)->iState(), int(Ctrl::enStateMenuSequenzSchrittDauerPos1));
        QCOMPARE(f.key(pStep, enKeyFunctionText).toString(), QStringLiteral("Stunden ändern"));
        QCOMPARE(digits(pStep), QStringLiteral("1:2:3"));
        f.turnRight();
        QCOMPARE(f.key(pStep, enKeyFunctionText).toString(), QStringLiteral("Minuten ändern"));
        QCOMPARE(f.key(pStep, enKeyFrameAttr, 1).toInt(), int(enPixAttributFoc));
        QCOMPARE(f.key(pStep, enKeyFrameAttr, 0).toInt(), int(enPixAttributDef));
        f.releaseKnob();
        QCOMPARE(ctrl(pStep)->iState(), int(Ctrl::enStateMenuSequenzSchrittDauerPos2Aendern));
        QCOMPARE(f.key(pStep, enKeyFunctionText).toString(), QStringLiteral("OK"));
        f.turnRight(3);
        f.turnLeft();
        QCOMPARE(digits(pStep), QStringLiteral("1:4:3"));
        QCOMPARE(int(pModel->getSchritt(0).Dauer), hms(1, 4, 3));
        // The digits of the position being changed blink; the others stay.
        QMetaObject::invokeMethod(ctrl(pStep), "slotBlinkTimer");
        QCOMPARE(digits(pStep), QStringLiteral("1::3"));
        f.releaseKnob();
        QCOMPARE(ctrl(pStep)->iState(), int(Ctrl::enStateMenuSequenzSchrittDauerPos2));
        QCOMPARE(digits(pStep), QStringLiteral("1:4:3"));
        f.turnRight(2);
        QCOMPARE(ctrl(pStep)->iState(), int(Ctrl::enStateMenuSequenzSchrittWert));
        QCOMPARE(f.key(pStep, enKeyIconSize, 3).toInt(), 56);
        QCOMPARE(f.key(pStep, enKeyFrameAttr, 1).toInt(), int(enPixAttributDef));
        QCOMPARE(f.key(pStep, enKeyFunctionText).toString(), QStringLiteral("Wert bearbeiten..."));
    }

    // The menu key leaves the page and puts the sequence screen on its steps entry.
    void menuKeyReturnsToTheSteps()
    {
        M* pModel = configure(eDPT_Scaling);
        QVERIFY(pModel);
        Step* pStep = step(pModel, 0);
        f.focus(pStep, true);
        f.turnRight();
        pModel->controller().setState(QLuSequenzAktorController::enMenuAktivierung);
        f.releaseMenu();
        QCOMPARE(ctrl(pStep)->iState(), int(Ctrl::enStateMenuSequenzSchrittDauerPos1));
        QCOMPARE(pModel->controller().iMenuState(), int(QLuSequenzAktorController::enMenuSchritte));
    }

    // A value edit is sent on the output at once and stored as the raw value of the type.
    void valueEdit_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("sent");
        QTest::newRow("scaling slider") << int(eDPT_Scaling) << int(cKeySliderValue) << QVariant(128) << 128 << 128;
        QTest::newRow("u8 slider") << int(eDPT_u8_t) << int(cKeySliderValue) << QVariant(77) << 77 << 77;
        QTest::newRow("switch on") << int(eDPT_Switch) << int(enKeyBoolSelection) << QVariant(true) << 1 << 1;
        QTest::newRow("switch off") << int(eDPT_Switch) << int(enKeyBoolSelection) << QVariant(false) << 0 << 0;
    }
    void valueEdit()
    {
        QFETCH(int, type);
        QFETCH(int, key);
        QFETCH(QVariant, value);
        QFETCH(int, raw);
        QFETCH(int, sent);
        M* pModel = configure(u8_t(type));
        QVERIFY(pModel);
        Step* pStep = step(pModel, 2);
        QVERIFY(pStep->setVal(key, value, cNoSelector, true));
        QCOMPARE(int(pModel->getSchritt(2).Wert), raw);
        QCOMPARE(FnTest::firstBytes(f.takeWrites(), M::cDptOutput), QList<int>{sent});
    }

    // A switching step opens the Aus/Ein list, any other the slider.
    void valueEditorByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("state");
        QTest::newRow("switch") << int(eDPT_Switch) << int(Ctrl::enStateMenuSequenzSchrittWertSchalten);
        QTest::newRow("scaling") << int(eDPT_Scaling) << int(Ctrl::enStateMenuSequenzSchrittWertSlider);
    }
    void valueEditorByType()
    {
        QFETCH(int, type);
        QFETCH(int, state);
        M* pModel = configure(u8_t(type));
        QVERIFY(pModel);
        Step* pStep = step(pModel, 0);
        f.focus(pStep, true);
        f.turnRight(3);
        f.releaseKnob();
        QCOMPARE(ctrl(pStep)->iState(), state);
        QVERIFY(ctrl(pStep)->boIsInSubState());
    }

    void valueText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("text");
        QTest::newRow("scaling 128") << int(eDPT_Scaling) << 128 << "50%";
        QTest::newRow("scaling 255") << int(eDPT_Scaling) << 255 << "100%";
        QTest::newRow("scene 0") << int(eDPT_Scene_Control) << 0 << "1";
        QTest::newRow("knx float 21.5") << int(eDPT_KNX_Float) << 0x0C33 << "21.50";
        QTest::newRow("u16") << int(eDPT_u16_t) << 655 << "655";
        QTest::newRow("switch") << int(eDPT_Switch) << 1 << "";
    }
    void valueText()
    {
        QFETCH(int, type);
        QFETCH(int, raw);
        QFETCH(QString, text);
        M* pModel = configure(u8_t(type));
        QVERIFY(pModel);
        Step* pStep = step(pModel, 0);
        pStep->SetWertRaw(u16_t(raw));
        QCOMPARE(f.key(pStep, cKeyValueText).toString(), text);
        QCOMPARE(f.key(pStep, enKeyTitle).toString(), QStringLiteral("Sequenzfolge 1"));
        if (type == eDPT_Switch)
            return;
        // The open slider words the value as the page does, not as its raw number.
        f.focus(pStep, true);
        f.turnRight(3);
        f.releaseKnob();
        QLuBasicSubController* pSlider = ctrl(pStep)->pGetActiveSubController();
        QVERIFY(pSlider);
        QVariant v;
        QCOMPARE(pSlider->value(enKeyStatusText, v, cNoSelector, true).toString(), text);
    }

    // The step page at a duration of 2:03:04, drawn for the reviewers.
    void screenshot()
    {
        M* pModel = configure(eDPT_Scaling);
        QVERIFY(pModel);
        Step* pStep = step(pModel, 0);
        pStep->SetDauer(u16_t(hms(2, 3, 4)));
        QLuSequenzSchrittFocusDlgView view(nullptr);
        view.resize(panelArea(enPanelArea_t::List2NoScroll));
        f.pHandler->m_views.insert(enViewSequenceStep, &view);
        f.focus(pStep, true);
        QCOMPARE(view.pGetController(), pStep->pGetController());
        const QString dir = qEnvironmentVariable("TAVERO_VIEW_PNG_DIR");
        const QImage image = view.grab().toImage();
        QVERIFY(!image.isNull());
        if (!dir.isEmpty())
            QVERIFY(QDir().mkpath(dir) && image.save(dir + QStringLiteral("/sequenz-step-page.png")));
        // The handler goes first: it unlinks the view it showed.
        f.tearDown();
    }
};

QTEST_MAIN(tst_SequenzSchritt)
#include "tst_sequenzschritt.moc"
