// The display brightness of the device settings on a real model handler: the slider edits
// the day or the night brightness, whichever mode is in force, between the minimum and 100
// percent, and the system model takes each step at once. With TAVERO_VIEW_PNG_DIR set the
// slider is drawn.
#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/dimm/tst_fnviews.h"
#include "mvc/sub/LuSliderSubController.h"
#include "mvc/system/LuHelligkeitMVC.h"
#include "mvc/system/LuSystemModel.h"
#include "mvc/view/LuDimmDlgView.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

using namespace FnTest;

namespace {
enum : int { cSystemChannel = 1 };

// The dialog view, counting the updates its controller hands it.
class UpdateCountingView : public QLuDimmDlgView
{
public:
    UpdateCountingView()
        : QLuDimmDlgView(nullptr)
    { }
    void updateData(int number) override
    {
        m_updates << number;
        QLuDimmDlgView::updateData(number);
    }
    QList<int> m_updates;
};
}

class tst_helligkeit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_fx.initTestCase(); }
    void init();
    void cleanup() { m_fx.tearDown(); }

    void turnsStepTheBrightnessInForce_data();
    void turnsStepTheBrightnessInForce();
    void dialogShowsRangeAndTitles();
    void modeSwitchWhileOpenStepsFromNewMode();
    void createdUnderTheBacklightItem();

private:
    QLuHelligkeitModel* model() const
    {
        const auto models = m_fx.pHandler->findChildren<QLuHelligkeitModel*>();
        return models.size() == 1 ? models.first() : nullptr;
    }
    QLuHelligkeitController* ctrl() const { return qobject_cast<QLuHelligkeitController*>(model()->pGetController()); }
    QLuBasicModel* system() const { return m_fx.pHandler->pGetSystemModel(); }
    uint systemKey(int key) const
    {
        QVariant v;
        return system()->value(key, v, cNoSelector, true).toUInt();
    }
    void setBrightness(uint minimum, bool boDay, uint day, uint night)
    {
        system()->setVal(enSysKeyBacklightMin, minimum, cNoSelector, true);
        system()->setVal(enSysKeyBacklightDayMode, boDay, cNoSelector, true);
        system()->setVal(enSysKeyBacklightDay, day, cNoSelector, true);
        system()->setVal(enSysKeyBacklightNight, night, cNoSelector, true);
    }
    void openSlider()
    {
        m_fx.focus(model(), true);
        m_fx.releaseKnob();
    }

    Fixture m_fx;
};

void tst_helligkeit::init()
{
    m_fx.setUp();
    // The system function with its day/night object; its own brightness values are replaced below.
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray record;
    QLuSystemModel::pBuildConfig(builder, record, 0xC00A, 0x00, 0x00, 0x00, 30, 5, 7, 0, 255, 128, 51, 0, 48.5f,
                                 11.25f);
    m_fx.configure({{cSystemChannel, record}});
    QVERIFY(model());
    QCOMPARE(model()->GetParentGuiId(), GuiId_t(systemKey(enSysKeyDeviceSettingsListGuiId)));
    QCOMPARE(model()->GetGuiPos(), u8_t(1));
    QVERIFY(model()->boIsSubscribed());
}

void tst_helligkeit::turnsStepTheBrightnessInForce_data()
{
    QTest::addColumn<uint>("minimum");
    QTest::addColumn<bool>("day");
    QTest::addColumn<uint>("current");
    QTest::addColumn<int>("turns");
    QTest::addColumn<QList<uint>>("values");
    // Left turns are negative.
    QTest::newRow("minimum 20, day 40, five left") << 20u << true << 40u << -5 << QList<uint>{35, 30, 25, 20, 20};
    QTest::newRow("minimum 12, night 20, two left") << 12u << false << 20u << -2 << QList<uint>{15, 12};
    QTest::newRow("day 97, two right") << 20u << true << 97u << 2 << QList<uint>{100, 100};
    QTest::newRow("night 97, two right") << 20u << false << 97u << 2 << QList<uint>{100, 100};
    // Below 0 in unsigned arithmetic would be far above the maximum.
    QTest::newRow("minimum 0, day 3, left") << 0u << true << 3u << -1 << QList<uint>{0};
    QTest::newRow("minimum 0, night 3, left") << 0u << false << 3u << -1 << QList<uint>{0};
}

void tst_helligkeit::turnsStepTheBrightnessInForce()
{
    QFETCH(uint, minimum);
    QFETCH(bool, day);
    QFETCH(uint, current);
    QFETCH(int, turns);
    QFETCH(QList<uint>, values);
    // The other mode's value must stay as it is.
    const uint other = 55;
    setBrightness(minimum, day, day ? current : other, day ? other : current);
    openSlider();
    QCOMPARE(ctrl()->iGetState(), int(QLuHelligkeitController::cSubSlider));
    QCOMPARE(m_fx.pHandler->m_shown.value(m_fx.pHandler->m_shown.size() - 1), int(enViewDimmDlg));
    const int edited = day ? enSysKeyBacklightDay : enSysKeyBacklightNight;
    const int kept = day ? enSysKeyBacklightNight : enSysKeyBacklightDay;
    const QString mode = day ? QStringLiteral("Day") : QStringLiteral("Night");
    QList<uint> written;
    const qint64 mark = LogCapture::mark();
    for (int i = 0; i < qAbs(turns); ++i) {
        if (turns < 0)
            m_fx.turnLeft();
        else
            m_fx.turnRight();
        written << systemKey(edited);
    }
    QCOMPARE(written, values);
    QCOMPARE(systemKey(kept), other);
    QCOMPARE(LogCapture::count(mark, enLogItemBackLight, enLogModeVerbose,
                               QStringLiteral("SET backlight val %1 % (%2, doSetVal, "
                                              "QLuDimmSliderSubController::enKeySliderSubCCurrentValue)")
                                   .arg(values.constLast())
                                   .arg(mode)),
             int(values.count(values.constLast())));
}

void tst_helligkeit::dialogShowsRangeAndTitles()
{
    setBrightness(20, true, 40, 70);
    m_fx.focus(model(), true);
    QCOMPARE(m_fx.key(model(), enKeyFocusTitle).toString(), QStringLiteral("Display-Helligkeit"));
    m_fx.releaseKnob();
    QCOMPARE(m_fx.key(model(), enKeyFocusTitle).toString(), QStringLiteral("Helligkeit"));
    QCOMPARE(m_fx.key(model(), enKeyMinText).toString(), QStringLiteral("20"));
    QCOMPARE(m_fx.key(model(), enKeyMaxText).toString(), QStringLiteral("100"));
    QCOMPARE(m_fx.key(model(), enKeyStatusText).toString(), QStringLiteral("40%"));
    // 40 in 20 to 100.
    QCOMPARE(m_fx.key(model(), enKeyPercent).toInt(), 25);
    QLuDimmDlgView view(nullptr);
    drawPage(view, ctrl(), QStringLiteral("brightness-slider"));
    // The knob closes the dialog; the entry keeps the focus.
    m_fx.releaseKnob();
    QCOMPARE(ctrl()->iGetState(), int(QLuHelligkeitController::cStateEntry));
    QCOMPARE(m_fx.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), model());
    QCOMPARE(m_fx.key(model(), enKeyFocusTitle).toString(), QStringLiteral("Display-Helligkeit"));
    QCOMPARE(systemKey(enSysKeyBacklightDay), 40u);
}

void tst_helligkeit::modeSwitchWhileOpenStepsFromNewMode()
{
    setBrightness(20, false, 60, 30);
    UpdateCountingView view;
    m_fx.pHandler->m_views.insert(enViewDimmDlg, &view);
    openSlider();
    QCOMPARE(m_fx.key(model(), enKeyStatusText).toString(), QStringLiteral("30%"));
    // The day/night object from the bus: day. The subscription alone tells the controller,
    // which has the open dialog drawn anew; the slider would read the new value at its next
    // step anyway.
    const qint64 mark = LogCapture::mark();
    view.m_updates.clear();
    m_fx.busValue(cSystemChannel, 2, bytes({1}));
    QVERIFY(systemKey(enSysKeyBacklightDayMode));
    QCOMPARE(LogCapture::count(mark, enLogItemBackLight, enLogModeExtraVerbose,
                               QStringLiteral("QLuHelligkeitController::updatedDataByModel 2")),
             1);
    QCOMPARE(view.m_updates, QList<int>({2}));
    QCOMPARE(m_fx.key(model(), enKeyStatusText).toString(), QStringLiteral("60%"));
    m_fx.turnLeft();
    QCOMPARE(systemKey(enSysKeyBacklightDay), 55u);
    QCOMPARE(systemKey(enSysKeyBacklightNight), 30u);
    m_fx.pHandler->m_views.remove(enViewDimmDlg);
    view.setController(nullptr);
}

// All records of the brightness, its creation too, go under the backlight's item.
void tst_helligkeit::createdUnderTheBacklightItem()
{
    m_fx.tearDown();
    const qint64 mark = LogCapture::mark();
    m_fx.setUp();
    QVERIFY(model());
    const QString created =
        QStringLiteral("creating Model:QLuHelligkeitModel=fff0 Id:Gui=%1 Id:ParentGui=%2 u8:GuiPos=1")
            .arg(model()->GetGuiId())
            .arg(model()->GetParentGuiId());
    QCOMPARE(LogCapture::count(mark, enLogItemBackLight, enLogModeVerbose, created), 1);
    QCOMPARE(LogCapture::count(mark, enLogItemModel, enLogModeVerbose, created), 0);
}

QTEST_MAIN(tst_helligkeit)
#include "tst_helligkeit.moc"
