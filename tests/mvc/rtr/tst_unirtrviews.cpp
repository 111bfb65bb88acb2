// The room temperature controller's pages: the three views with their settings groups and
// geometry, drawn in a real model handler with the program's system model, and the set-point
// and fan pages that turn knob turns into the core's requests.

#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>

#include "ipc/value/LuDPTCodec.h"
#include "mvc/handler/LuViewHandler.h"
#include "mvc/rtr/LuUniRtrSubControllers.h"
#include "mvc/rtr/LuUniRtrViews.h"
#include "mvc/rtr/UniRtrTestSupport.h"
#include "mvc/system/LuSystemModel.h"
#include "qtx/LuPixHandler.h"
#include "support/PanelAreas.h"
#include "util/LuPixTypes.h"
#include "util/LuSettings.h"
#include "util/LuValueKeys.h"

using namespace UniRtrTest;

namespace {

enum : int { cChannel = 3 };
// The room temperature controller's pages stand in the dialog area, its list entry in the
// list's entry of the same size.
int viewWidth()
{
    return panelArea(enPanelArea_t::Dialog).width();
}
int viewHeight()
{
    return panelArea(enPanelArea_t::Dialog).height();
}
// A substation takes these from the bus; nothing else writes them.
enum : u8_t { cSubstation = 2 };

using SetpointView = QLuUniRtrSetpointView;
using MainView = QLuUniRtrMainView;
using FanView = QLuUniRtrFanView;

struct sTxt_t
{
    QRect rect;
    QString text;
};

// A text part of a paint record: "Txt=<name>:x,y,w,h,'text'".
sTxt_t drawnText(const QString& record, const QString& name)
{
    const QRegularExpression re(
        QStringLiteral("Txt=%1:(-?\\d+),(-?\\d+),(-?\\d+),(-?\\d+),'([^']*)'").arg(QRegularExpression::escape(name)));
    const QRegularExpressionMatch m = re.match(record);
    sTxt_t t;
    if (m.hasMatch()) {
        t.rect = QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        t.text = m.captured(5);
    }
    return t;
}

void rereadGroups()
{
    SetpointView::readSettings();
    MainView::readSettings();
    FanView::readSettings();
}

// Entry i of a main page: icon, size and attribute.
struct sEntry_t
{
    int icon;
    int size;
    enPixAttribut_t attribut;
};

// The keys of a main page beside its entries.
void setRow(KeyController& c, bool boButton)
{
    c.m_values.insert(QLuUniRtrModel::enKeySetpointEntryShown, boButton);
    c.m_values.insert(16504, QStringLiteral("21.5°C"));
    c.m_values.insert(16505, int(enColorTypeHeating));
    c.m_values.insert(QLuUniRtrModel::enKeyFanEntryShown, false);
    c.m_values.insert(enKeyFunctionTxt, QStringLiteral("Sollwert ändern"));
}

} // namespace

// A controller that answers entry keys by selector.
class RowController : public KeyController
{
    Q_OBJECT
public:
    explicit RowController(enView_t view)
        : KeyController(view)
    { }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        if (sel >= 0 && sel < m_entries.size()) {
            const sEntry_t& e = m_entries.at(sel);
            if (key == enKeyIconId)
                return v = e.icon;
            if (key == enKeyIconSize)
                return v = e.size;
            if (key == enKeyFrameAttr)
                return v = int(e.attribut);
        }
        return KeyController::doValueChain(key, v, sel);
    }
    QList<sEntry_t> m_entries;
};

class TstUniRtrViews : public QObject
{
    Q_OBJECT
private:
    Fixture m_fx;
    QVariantMap m_written[3];
    int m_iStretch = 1;

    static const QStringList& groups()
    {
        static const QStringList s_groups = {QStringLiteral("UniRtrSetpointView"), QStringLiteral("UniRTRMainView"),
                                             QStringLiteral("UniRtrFanView")};
        return s_groups;
    }

    // The handler anew with the system model at this stretch factor; the icons follow it.
    void useStretch(int stretch)
    {
        m_fx.tearDown();
        pGetIniSettings()->setValue(QStringLiteral("SystemModel/u8StretchFactor"), stretch);
        QLuSystemModel::resetStaticConfig();
        QLuPixHandler::deleteInstance();
        m_iStretch = stretch;
        m_fx.setUp();
    }

    // Draws the view at the dialog area's size with the controller linked; the paint record.
    QString paint(QLuBasicView& view, QLuBasicController& controller, const QString& pngName = QString(),
                  QImage* pImage = nullptr)
    {
        view.resize(viewWidth() * m_iStretch, viewHeight() * m_iStretch);
        view.linkController(&controller);
        const qint64 mark = LogCapture::mark();
        const QImage image = renderView(view, pngName);
        view.clearController();
        if (pImage)
            *pImage = image;
        QString text;
        drawnPixmaps(mark, &text, QStringLiteral("View=%1").arg(QLatin1String(view.pszGetViewName())));
        return text;
    }

    QHash<QString, sDrawnPix_t> pixmapsOf(const QString& record)
    {
        QHash<QString, sDrawnPix_t> result;
        static const QRegularExpression re(QStringLiteral("Pix=(\\w+):(-?\\d+),(-?\\d+),(\\d+),(\\d+)"));
        auto it = re.globalMatch(record);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            result.insert(m.captured(1),
                          {QPoint(m.captured(2).toInt(), m.captured(3).toInt()),
                           QSize(m.captured(4).toInt(), m.captured(5).toInt())});
        }
        return result;
    }

    // The views the handler shows the function on: the list entry and the three pages.
    struct sPages_t
    {
        QLuGenericFocusDlgView list{nullptr, enViewGenericFocus};
        MainView main{nullptr};
        SetpointView setpoint{nullptr};
        FanView fan{nullptr};
    };
    sPages_t* m_pPages = nullptr;

    void showPagesOnTheHandler()
    {
        if (!m_pPages)
            m_pPages = new sPages_t;
        const QList<QPair<enView_t, QLuBasicView*>> views = {{enViewGenericFocus, &m_pPages->list},
                                                             {enViewUniRtrMain, &m_pPages->main},
                                                             {enViewUniRtrSetpoint, &m_pPages->setpoint},
                                                             {enViewUniRtrFan, &m_pPages->fan}};
        for (const auto& v : views) {
            v.second->resize(viewWidth() * m_iStretch, viewHeight() * m_iStretch);
            m_fx.pHandler->m_views.insert(v.first, v.second);
        }
    }

    QLuBasicView* shownPage() const
    {
        return m_fx.pHandler->m_shown.isEmpty() ? nullptr
                                                : m_fx.pHandler->m_views.value(enView_t(m_fx.pHandler->m_shown.last()));
    }

    // The paint record of the page the handler shows last, drawn as it stands.
    QString paintShown(const QString& pngName, QImage* pImage)
    {
        QLuBasicView* pView = shownPage();
        if (!pView)
            return QString();
        const qint64 mark = LogCapture::mark();
        *pImage = renderView(*pView, pngName);
        QString text;
        drawnPixmaps(mark, &text, QStringLiteral("View=%1").arg(QLatin1String(pView->pszGetViewName())));
        return text;
    }

    void busSetpoint(double degrees)
    {
        const u16_t raw = knxFloatFromDouble(degrees);
        m_fx.busValue(cChannel, RIO_CURRENT_SETPOINT_SUB, FnTest::bytes({raw >> 8, raw & 0xFF}));
    }

    void busByte(int dp, int value) { m_fx.busValue(cChannel, dp, FnTest::bytes({value})); }

    // The function with all entries, heating in comfort, focused as the list's entry and its
    // main page opened.
    QLuUniRtrModel* comfortPage()
    {
        QLuUniRtrModel* pModel = substation(0xFF);
        if (!pModel)
            return nullptr;
        showPagesOnTheHandler();
        busByte(RIO_HVAC_STATUS, 0x21);
        busByte(RIO_ON_OFF, 1);
        busByte(RIO_FAN_LEVEL_MAN, 0);
        busByte(RIO_FAN_LEVEL_RES, 3);
        // The bus chooses degrees Celsius over the configured Fahrenheit.
        busByte(RIO_FAHRENHEIT, 0);
        busSetpoint(21.5);
        m_fx.focus(pModel, true);
        m_fx.releaseKnob();
        m_fx.takeWrites();
        return pModel;
    }

    QLuUniRtrModel* substation(u8_t ucConfigUi1)
    {
        sRec_t r;
        r.ucConfigUi1 = ucConfigUi1;
        r.ucConfigSubstation = cSubstation;
        // The list's only entry.
        r.pos = 0;
        m_fx.configure({{cChannel, uniRtrRecord(r)}});
        return qobject_cast<QLuUniRtrModel*>(m_fx.model(cChannel));
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void viewsAnswerTheirNumbersAndNames();
    void viewHandlerPlacesThemInTheDialogArea();
    void groupsWrittenWithDefaults();
    void groupsTakeTheirTypesRange_data();
    void groupsTakeTheirTypesRange();
    void groupsAreReadOncePerRun();
    void pageTextByTheSetpointGroup_data();
    void pageTextByTheSetpointGroup();
    void setpointButtonCentred_data();
    void setpointButtonCentred();
    void rowWithSetpointButton();
    void rowWithoutSetpointButton_data();
    void rowWithoutSetpointButton();
    void sixEntriesAreRefused();
    void fanStatus_data();
    void fanStatus();
    void fanPage_data();
    void fanPage();

    void setpointTurn_data();
    void setpointTurn();
    void setpointTurnsBeforeTheAnswer();
    void fanTurn_data();
    void fanTurn();
    void pagesWithoutModelIgnoreTurns();
    void releaseClosesThePage_data();
    void releaseClosesThePage();
    void screenshots_data();
    void screenshots();
    void pageTextInBothLanguages_data();
    void pageTextInBothLanguages();
};

void TstUniRtrViews::initTestCase()
{
    m_fx.initTestCase();
    // The first views read the groups from their defaults, before any test writes to them.
    MainView main(nullptr);
    FanView fan(nullptr);
    for (int i = 0; i < 3; ++i)
        m_written[i] = settingsGroupInFile(groups().at(i));
}

void TstUniRtrViews::init()
{
    m_fx.setUp();
}

void TstUniRtrViews::cleanup()
{
    if (m_iStretch != 1)
        useStretch(1);
    m_fx.tearDown();
    delete m_pPages;
    m_pPages = nullptr;
    for (int i = 0; i < 3; ++i)
        replaceSettingsGroup(groups().at(i), m_written[i]);
    rereadGroups();
}

void TstUniRtrViews::viewsAnswerTheirNumbersAndNames()
{
    SetpointView setpoint(nullptr);
    MainView main(nullptr);
    FanView fan(nullptr);
    QCOMPARE(int(setpoint.enGetView()), 38);
    QCOMPARE(QByteArray(setpoint.pszGetViewName()), QByteArray("UniRTRSetpointView"));
    QCOMPARE(int(main.enGetView()), 25);
    QCOMPARE(QByteArray(main.pszGetViewName()), QByteArray("UniRTRMainView"));
    QCOMPARE(int(fan.enGetView()), 39);
    QCOMPARE(QByteArray(fan.pszGetViewName()), QByteArray("UniRtrFanView"));
}

void TstUniRtrViews::viewHandlerPlacesThemInTheDialogArea()
{
    QLuViewHandler handler(nullptr);
    handler.createViews();
    QVERIFY(qobject_cast<MainView*>(handler.pGetView(enViewUniRtrMain)));
    QVERIFY(qobject_cast<SetpointView*>(handler.pGetView(enViewUniRtrSetpoint)));
    QVERIFY(!qobject_cast<MainView*>(handler.pGetView(enViewUniRtrSetpoint)));
    QVERIFY(qobject_cast<FanView*>(handler.pGetView(enViewUniRtrFan)));
    for (enView_t id : {enViewUniRtrMain, enViewUniRtrSetpoint, enViewUniRtrFan}) {
        QCOMPARE(handler.pGetView(id)->parentWidget(), handler.pGetWidget(QLuViewHandler::enViewDialogStack));
        QCOMPARE(handler.pGetView(id)->size(), QSize(viewWidth(), viewHeight()));
    }
    // The views are the widget tree's, not the handler's.
    delete handler.pGetWidget(enViewRoot);
}

// Every key with its default, and nothing else (no "-comment" keys).
void TstUniRtrViews::groupsWrittenWithDefaults()
{
    const QList<QVariantMap> expected = {{{QStringLiteral("u8DrawHelper"), 0},
                                          {QStringLiteral("u8FunctionTextOffsetY"), 105},
                                          {QStringLiteral("u8MidButtonWidth"), 20}},
                                         {{QStringLiteral("u8DrawHelper"), 0},
                                          {QStringLiteral("u8FunctionTextOffsetY"), 105},
                                          {QStringLiteral("u8ButtonInterspace"), 8}},
                                         {{QStringLiteral("u8DrawHelper"), 0},
                                          {QStringLiteral("u8FanIconY"), 52},
                                          {QStringLiteral("u8FanLevelTextY"), 72},
                                          {QStringLiteral("u8ButtonInterspace"), 5}}};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(m_written[i].keys(), expected.at(i).keys());
        for (auto it = expected.at(i).cbegin(); it != expected.at(i).cend(); ++it)
            QCOMPARE(m_written[i].value(it.key()).toInt(), it.value().toInt());
    }
}

void TstUniRtrViews::groupsTakeTheirTypesRange_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("inFile");
    QTest::addColumn<bool>("taken");
    QTest::newRow("mid button width beyond") << "UniRtrSetpointView/u8MidButtonWidth" << 256 + 30 << false;
    QTest::newRow("set-point text offset") << "UniRtrSetpointView/u8FunctionTextOffsetY" << 255 << true;
    QTest::newRow("main interspace beyond") << "UniRTRMainView/u8ButtonInterspace" << 512 + 12 << false;
    QTest::newRow("main text offset beyond") << "UniRTRMainView/u8FunctionTextOffsetY" << 256 << false;
    QTest::newRow("fan icon y beyond") << "UniRtrFanView/u8FanIconY" << 511 << false;
    QTest::newRow("fan text y") << "UniRtrFanView/u8FanLevelTextY" << 80 << true;
    QTest::newRow("fan interspace beyond") << "UniRtrFanView/u8ButtonInterspace" << 1024 + 7 << false;
    QTest::newRow("fan helper") << "UniRtrFanView/u8DrawHelper" << 1 << true;
}

// What the file says within eight bits is what the view keeps; a value beyond them is refused
// and the value read before stays. The file keeps what it holds either way.
void TstUniRtrViews::groupsTakeTheirTypesRange()
{
    QFETCH(QString, key);
    QFETCH(int, inFile);
    QFETCH(bool, taken);
    const auto held = [&key] {
        const QMap<QString, int> fields = {
            {QStringLiteral("UniRtrSetpointView/u8MidButtonWidth"), SetpointView::config().u8MidButtonWidth},
            {QStringLiteral("UniRtrSetpointView/u8FunctionTextOffsetY"), SetpointView::config().u8FunctionTextOffsetY},
            {QStringLiteral("UniRTRMainView/u8ButtonInterspace"), MainView::config().u8ButtonInterspace},
            {QStringLiteral("UniRTRMainView/u8FunctionTextOffsetY"), MainView::config().u8FunctionTextOffsetY},
            {QStringLiteral("UniRtrFanView/u8FanIconY"), FanView::config().u8FanIconY},
            {QStringLiteral("UniRtrFanView/u8FanLevelTextY"), FanView::config().u8FanLevelTextY},
            {QStringLiteral("UniRtrFanView/u8ButtonInterspace"), FanView::config().u8ButtonInterspace},
            {QStringLiteral("UniRtrFanView/u8DrawHelper"), FanView::config().u8DrawHelper}};
        return fields.value(key);
    };
    const int before = held();
    pGetIniSettings()->setValue(key, inFile);
    rereadGroups();
    QCOMPARE(held(), taken ? inFile : before);
    QCOMPARE(pGetIniSettings()->value(key).toInt(), inFile);
}

// Views made later keep what the first ones read; the main view reads its base's group too.
void TstUniRtrViews::groupsAreReadOncePerRun()
{
    pGetIniSettings()->setValue(QStringLiteral("UniRtrSetpointView/u8MidButtonWidth"), 33);
    pGetIniSettings()->setValue(QStringLiteral("UniRTRMainView/u8ButtonInterspace"), 33);
    pGetIniSettings()->setValue(QStringLiteral("UniRtrFanView/u8FanIconY"), 33);
    MainView main(nullptr);
    SetpointView setpoint(nullptr);
    FanView fan(nullptr);
    QCOMPARE(SetpointView::config().u8MidButtonWidth, u8_t(20));
    QCOMPARE(MainView::config().u8ButtonInterspace, u8_t(8));
    QCOMPARE(FanView::config().u8FanIconY, u8_t(52));
}

void TstUniRtrViews::pageTextByTheSetpointGroup_data()
{
    QTest::addColumn<int>("setpointOffset");
    QTest::addColumn<int>("mainOffset");
    QTest::addColumn<int>("stretch");
    QTest::addColumn<int>("y");
    QTest::newRow("defaults") << 105 << 105 << 1 << 105;
    QTest::newRow("main group changed: no move") << 105 << 60 << 1 << 105;
    QTest::newRow("set-point group moves both") << 90 << 105 << 1 << 90;
    QTest::newRow("stretch 2") << 50 << 105 << 2 << 100;
}

// Both pages place their text by the set-point group; the main group's value is only kept.
void TstUniRtrViews::pageTextByTheSetpointGroup()
{
    QFETCH(int, setpointOffset);
    QFETCH(int, mainOffset);
    QFETCH(int, stretch);
    QFETCH(int, y);
    useStretch(stretch);
    pGetIniSettings()->setValue(QStringLiteral("UniRtrSetpointView/u8FunctionTextOffsetY"), setpointOffset);
    pGetIniSettings()->setValue(QStringLiteral("UniRTRMainView/u8FunctionTextOffsetY"), mainOffset);
    rereadGroups();
    RowController controller(enViewUniRtrMain);
    setRow(controller, true);
    controller.m_entries = {{0, 56, enPixAttributFoc}, {enPixFocusOnOff, 42, enPixAttributDef}};
    controller.m_values.insert(enKeyIconCount, 2);
    MainView main(nullptr);
    SetpointView setpoint(nullptr);
    for (QLuBasicView* pView : {static_cast<QLuBasicView*>(&main), static_cast<QLuBasicView*>(&setpoint)}) {
        const QString record = paint(*pView, controller);
        const sTxt_t text = drawnText(record, QStringLiteral("FuncTxt"));
        QVERIFY2(text.rect.isValid(), qPrintable(record));
        QCOMPARE(text.rect.y(), y);
        QCOMPARE(text.text, QStringLiteral("Sollwert ändern"));
    }
}

void TstUniRtrViews::setpointButtonCentred_data()
{
    QTest::addColumn<int>("stretch");
    QTest::newRow("stretch 1") << 1;
    QTest::newRow("stretch 2") << 2;
}

// The set-point page: the focused button alone, centred, its middle at cy = (H - 50) / 2 + 25
// and its middle part the group's width times the stretch factor.
void TstUniRtrViews::setpointButtonCentred()
{
    QFETCH(int, stretch);
    useStretch(stretch);
    RowController controller(enViewUniRtrSetpoint);
    setRow(controller, true);
    SetpointView view(nullptr);
    const QString record = paint(view, controller);
    const QHash<QString, sDrawnPix_t> pix = pixmapsOf(record);
    QVERIFY2(pix.contains(QStringLiteral("LB")) && pix.contains(QStringLiteral("MB"))
                 && pix.contains(QStringLiteral("RB")),
             qPrintable(record));
    const sDrawnPix_t lb = pix.value(QStringLiteral("LB"));
    const sDrawnPix_t rb = pix.value(QStringLiteral("RB"));
    const int W = viewWidth() * stretch;
    const int H = viewHeight() * stretch;
    const int mid = 20 * stretch;
    const int B = lb.size.width() + mid + rb.size.width();
    const int cy = (H - 50) / 2 + 25;
    QCOMPARE(cy, stretch == 1 ? 56 : 112);
    QCOMPARE(lb.pt, QPoint((W - B) / 2, cy - lb.size.height() / 2));
    QCOMPARE(pix.value(QStringLiteral("MB")).pt, QPoint(lb.pt.x() + lb.size.width(), lb.pt.y()));
    QCOMPARE(rb.pt, QPoint(lb.pt.x() + lb.size.width() + mid, lb.pt.y()));
    const sTxt_t value = drawnText(record, QStringLiteral("SetptVal"));
    QCOMPARE(value.text, QStringLiteral("21.5°C"));
    QVERIFY(value.rect.x() >= lb.pt.x() && value.rect.right() <= rb.pt.x() + rb.size.width());
    QCOMPARE(pix.value(QStringLiteral("Bg")).pt, QPoint(0, 0));
    QCOMPARE(drawnText(record, QStringLiteral("FuncTxt")).rect.y(), 105 * stretch);
}

// The focused button beside two more entries: the row is centred as if the button were
// 14 pixels wider, and the first icon starts at (W - T) / 2 + (B + 14 + 8) / 2.
void TstUniRtrViews::rowWithSetpointButton()
{
    RowController controller(enViewUniRtrMain);
    setRow(controller, true);
    controller.m_entries = {
        {0, 56, enPixAttributFoc}, {enPixFocusOnOff, 42, enPixAttributDef}, {enPixFocusFan, 42, enPixAttributDef}};
    controller.m_values.insert(enKeyIconCount, 3);
    MainView view(nullptr);
    const QString record = paint(view, controller);
    const QHash<QString, sDrawnPix_t> pix = pixmapsOf(record);
    QVERIFY2(!pix.contains(QStringLiteral("Icon0")), qPrintable(record));
    const sDrawnPix_t lb = pix.value(QStringLiteral("LB"));
    const int B = lb.size.width() + 20 + pix.value(QStringLiteral("RB")).size.width();
    const int T = 42 + 42 + 8 * 2;
    QCOMPARE(lb.pt.x(), (viewWidth() - (B + 14 + T)) / 2);
    const sDrawnPix_t icon1 = pix.value(QStringLiteral("Icon1"));
    const sDrawnPix_t icon2 = pix.value(QStringLiteral("Icon2"));
    QCOMPARE(icon1.pt.x(), (viewWidth() - T) / 2 + (B + 14 + 8) / 2);
    QCOMPARE(icon2.pt.x(), icon1.pt.x() + 42 + 8);
    const int cy = (viewHeight() - 50) / 2 + 25;
    QCOMPARE(icon1.pt.y(), cy - icon1.size.height() / 2);
    QCOMPARE(lb.pt.y(), cy - lb.size.height() / 2);
}

void TstUniRtrViews::rowWithoutSetpointButton_data()
{
    QTest::addColumn<int>("stretch");
    QTest::newRow("stretch 1") << 1;
    QTest::newRow("stretch 2") << 2;
}

// Without the set-point entry every entry is an icon; the first starts at (W - T) / 2 and
// each next one an icon and a gap further, both stretched, so that none covers the next.
void TstUniRtrViews::rowWithoutSetpointButton()
{
    QFETCH(int, stretch);
    useStretch(stretch);
    RowController controller(enViewUniRtrMain);
    setRow(controller, false);
    controller.m_entries = {{enPixFocusRtrEco, 56, enPixAttributFoc},
                            {enPixFocusOnOff, 42, enPixAttributDef},
                            {enPixFocusFan, 42, enPixAttributDef}};
    controller.m_values.insert(enKeyIconCount, 3);
    MainView view(nullptr);
    const QString record = paint(view, controller);
    const QHash<QString, sDrawnPix_t> pix = pixmapsOf(record);
    QVERIFY2(!pix.contains(QStringLiteral("LB")), qPrintable(record));
    const int s = stretch;
    const int d = 8 * s;
    const int T = s * (56 + 42 + 42) + 2 * d;
    const int x0 = (viewWidth() * s - T) / 2;
    QCOMPARE(pix.value(QStringLiteral("Icon0")).pt.x(), x0);
    QCOMPARE(pix.value(QStringLiteral("Icon1")).pt.x(), x0 + s * 56 + d);
    QCOMPARE(pix.value(QStringLiteral("Icon2")).pt.x(), x0 + s * (56 + 42) + 2 * d);
    for (const char* name : {"Icon0", "Icon1"}) {
        const sDrawnPix_t icon = pix.value(QLatin1String(name));
        QVERIFY(icon.size.width() > 0);
    }
    QVERIFY(pix.value(QStringLiteral("Icon0")).pt.x() + pix.value(QStringLiteral("Icon0")).size.width()
            <= pix.value(QStringLiteral("Icon1")).pt.x());
    QVERIFY(pix.value(QStringLiteral("Icon1")).pt.x() + pix.value(QStringLiteral("Icon1")).size.width()
            <= pix.value(QStringLiteral("Icon2")).pt.x());
}

// Six entries: "wrong IconCount 6"; the background, the title line and the fan status stay,
// the row, the page text and the overlay are not drawn.
void TstUniRtrViews::sixEntriesAreRefused()
{
    RowController controller(enViewUniRtrMain);
    setRow(controller, false);
    for (int i = 0; i < 6; ++i)
        controller.m_entries << sEntry_t{enPixFocusOnOff, 42, enPixAttributDef};
    controller.m_values.insert(enKeyIconCount, 6);
    controller.m_values.insert(QLuUniRtrModel::enKeyFanEntryShown, true);
    controller.m_values.insert(16507, QStringLiteral("2"));
    pGetIniSettings()->setValue(QStringLiteral("UniRTRMainView/u8DrawHelper"), 1);
    MainView::readSettings();
    MainView view(nullptr);
    const qint64 mark = LogCapture::mark();
    const QString record = paint(view, controller);
    QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError, QStringLiteral("wrong IconCount 6")), 1);
    const QHash<QString, sDrawnPix_t> pix = pixmapsOf(record);
    QVERIFY2(pix.contains(QStringLiteral("Bg")) && pix.contains(QStringLiteral("Fan")), qPrintable(record));
    QVERIFY(!pix.contains(QStringLiteral("Icon0")));
    QVERIFY(!record.contains(QStringLiteral("FuncTxt")));

    controller.m_values.insert(enKeyIconCount, 5);
    controller.m_entries.removeLast();
    const qint64 mark5 = LogCapture::mark();
    QVERIFY(pixmapsOf(paint(view, controller)).contains(QStringLiteral("Icon4")));
    QCOMPARE(LogCapture::count(mark5, enLogItemDevError, enLogModeError, QStringLiteral("wrong IconCount 5")), 0);
}

void TstUniRtrViews::fanStatus_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stretch");
    QTest::newRow("empty: the icon alone") << "" << 1;
    QTest::newRow("with text") << "AUTO (3)" << 1;
    QTest::newRow("empty, stretch 2") << "" << 2;
    QTest::newRow("with text, stretch 2") << "AUTO (3)" << 2;
}

// The fan status in the top right corner: 7 pixels from the right edge, 5 from the top; a
// text stands 10 pixels right of the icon with its baseline at 21, in the status text colour.
// All of it times the stretch factor, so that the text stays inside the view.
void TstUniRtrViews::fanStatus()
{
    QFETCH(QString, text);
    QFETCH(int, stretch);
    useStretch(stretch);
    const int s = stretch;
    const int W = viewWidth() * s;
    RowController controller(enViewUniRtrMain);
    setRow(controller, true);
    controller.m_entries = {{0, 56, enPixAttributFoc}};
    controller.m_values.insert(enKeyIconCount, 1);
    controller.m_values.insert(QLuUniRtrModel::enKeyFanEntryShown, true);
    controller.m_values.insert(16507, text);
    MainView view(nullptr);
    const QString record = paint(view, controller);
    const sDrawnPix_t fan = pixmapsOf(record).value(QStringLiteral("Fan"));
    QVERIFY2(fan.size.width() > 0, qPrintable(record));
    const sTxt_t drawn = drawnText(record, QStringLiteral("FanTxt"));
    if (text.isEmpty()) {
        QCOMPARE(fan.pt, QPoint(W - fan.size.width() - 7 * s, 5 * s));
        QVERIFY(!drawn.rect.isValid());
    } else {
        QCOMPARE(drawn.text, text);
        QCOMPARE(drawn.rect.topLeft(), QPoint(fan.pt.x() + fan.size.width() + 10 * s, 21 * s));
        QCOMPARE(fan.pt, QPoint(W - (fan.size.width() + drawn.rect.width() + 10 * s) - 7 * s, 5 * s));
        // The glyphs stand on the baseline, at most one line height above it.
        QVERIFY(drawn.rect.y() - drawn.rect.height() >= 0);
    }
    // Without key 16506 no fan status at all.
    controller.m_values.insert(QLuUniRtrModel::enKeyFanEntryShown, false);
    QVERIFY(!pixmapsOf(paint(view, controller)).contains(QStringLiteral("Fan")));
}

void TstUniRtrViews::fanPage_data()
{
    QTest::addColumn<int>("stretch");
    QTest::newRow("stretch 1") << 1;
    QTest::newRow("stretch 2") << 2;
}

// The fan page: icon and level text centred together, the icon at the group's height, the
// text the gap right of it.
void TstUniRtrViews::fanPage()
{
    QFETCH(int, stretch);
    useStretch(stretch);
    RowController controller(enViewUniRtrFan);
    controller.m_values.insert(16701, QStringLiteral("AUTO (3)"));
    FanView view(nullptr);
    const QString record = paint(view, controller);
    const sDrawnPix_t fan = pixmapsOf(record).value(QStringLiteral("Fan"));
    const sTxt_t text = drawnText(record, QStringLiteral("FanTxt"));
    QVERIFY2(fan.size.width() > 0 && text.rect.width() > 0, qPrintable(record));
    const int s = stretch;
    QCOMPARE(fan.pt, QPoint((viewWidth() * s - (fan.size.width() + 5 * s + text.rect.width())) / 2, 52 * s));
    QCOMPARE(text.rect.topLeft(), QPoint(fan.pt.x() + fan.size.width() + 5 * s, 72 * s));
    QCOMPARE(text.text, QStringLiteral("AUTO (3)"));
}

void TstUniRtrViews::setpointTurn_data()
{
    QTest::addColumn<int>("res");
    QTest::addColumn<int>("step");
    QTest::addColumn<QList<int>>("written");
    QTest::newRow("127, right: nothing") << 127 << 1 << QList<int>{};
    QTest::newRow("127, left: 126") << 127 << -1 << QList<int>{126};
    QTest::newRow("0, right: 1") << 0 << 1 << QList<int>{1};
    QTest::newRow("0, left: -1") << 0 << -1 << QList<int>{0xFF};
    QTest::newRow("-128, left: nothing") << -128 << -1 << QList<int>{};
    QTest::newRow("-128, right: -127") << -128 << 1 << QList<int>{0x81};
    QTest::newRow("-127, left: -128") << -127 << -1 << QList<int>{0x80};
}

// A turn asks the core for one step beyond its last answer, within the signed byte.
void TstUniRtrViews::setpointTurn()
{
    QFETCH(int, res);
    QFETCH(int, step);
    QFETCH(QList<int>, written);
    QLuUniRtrModel* pModel = substation(0xFF);
    QVERIFY(pModel);
    m_fx.busValue(cChannel, RIO_CURRENT_SETPOINT_STEP_RES, FnTest::bytes({res & 0xFF}));
    m_fx.takeWrites();
    QLuSetpointSubController page(&pModel->controller(), 11, 11401);
    QCOMPARE(int(page.enGetView()), 38);
    const qint64 mark = LogCapture::mark();
    page.changeValue(step);
    QCOMPARE(FnTest::firstBytes(m_fx.takeWrites(), RIO_CURRENT_SETPOINT_STEP_REQ), written);
    QCOMPARE(LogCapture::count(
                 mark, enLogItemRtr, enLogModeNormal,
                 QStringLiteral("ResVal %1 ReqVal 0 Offset %2 new ReqVal %3").arg(res).arg(step).arg(res + step)),
             1);
}

// Turns before the core answers ask for the same step again.
void TstUniRtrViews::setpointTurnsBeforeTheAnswer()
{
    QLuUniRtrModel* pModel = substation(0xFF);
    QVERIFY(pModel);
    m_fx.busValue(cChannel, RIO_CURRENT_SETPOINT_STEP_RES, FnTest::bytes({5}));
    m_fx.takeWrites();
    QLuSetpointSubController page(&pModel->controller(), 20, 11401);
    page.changeValue(1);
    page.changeValue(1);
    QCOMPARE(FnTest::firstBytes(m_fx.takeWrites(), RIO_CURRENT_SETPOINT_STEP_REQ), (QList<int>{6, 6}));
    m_fx.busValue(cChannel, RIO_CURRENT_SETPOINT_STEP_RES, FnTest::bytes({6}));
    page.changeValue(1);
    QCOMPARE(FnTest::firstBytes(m_fx.takeWrites(), RIO_CURRENT_SETPOINT_STEP_REQ), (QList<int>{7}));
}

void TstUniRtrViews::fanTurn_data()
{
    QTest::addColumn<bool>("manual");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("written");
    QTest::addColumn<QString>("log");
    QTest::newRow("auto 3, right: 0") << false << 3 << 1 << 0 << "old FanLevel auto 3 INC new FanLevel fix 0x00";
    QTest::newRow("auto 3, left: 255") << false << 3 << -1 << 255 << "old FanLevel auto 3 DEC new FanLevel fix 0xff";
    QTest::newRow("auto 3, no step") << false << 3 << 0 << 3 << "old FanLevel auto 3 unchanged";
    QTest::newRow("manual 0, left: 255") << true << 0 << -1 << 255 << "old FanLevel 0 new FanLevel 255";
    QTest::newRow("manual 3, right: 4") << true << 3 << 1 << 4 << "old FanLevel 3 new FanLevel 4";
    QTest::newRow("manual 3, left: 2") << true << 3 << -1 << 2 << "old FanLevel 3 new FanLevel 2";
    QTest::newRow("manual 255, right: 0") << true << 255 << 1 << 0 << "old FanLevel 255 new FanLevel 0";
}

// In automatic mode a turn leaves it by 0x00 or 0xFF, never by the next level; in manual mode
// it steps the level round the byte.
void TstUniRtrViews::fanTurn()
{
    QFETCH(bool, manual);
    QFETCH(int, level);
    QFETCH(int, step);
    QFETCH(int, written);
    QFETCH(QString, log);
    QLuUniRtrModel* pModel = substation(0xFF);
    QVERIFY(pModel);
    m_fx.busValue(cChannel, RIO_FAN_LEVEL_MAN, FnTest::bytes({manual ? 1 : 0}));
    m_fx.busValue(cChannel, RIO_FAN_LEVEL_RES, FnTest::bytes({level}));
    m_fx.takeWrites();
    QLuFanSubController page(&pModel->controller(), -1, 11402);
    QCOMPARE(int(page.enGetView()), 39);
    const qint64 mark = LogCapture::mark();
    page.changeValue(step);
    QCOMPARE(FnTest::firstBytes(m_fx.takeWrites(), RIO_FAN_LEVEL_REQ), QList<int>{written});
    QCOMPARE(LogCapture::count(mark, enLogItemRtr, enLogModeNormal, log), 1);
}

// A page whose master has no model writes nothing and stays quiet.
void TstUniRtrViews::pagesWithoutModelIgnoreTurns()
{
    KeyController master(enViewUniRtrMain);
    QLuSetpointSubController setpoint(&master, 11, 11401);
    QLuFanSubController fan(&master, -1, 11402);
    const qint64 mark = LogCapture::mark();
    setpoint.changeValue(1);
    fan.changeValue(-1);
    QVERIFY(m_fx.takeWrites().isEmpty());
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemRtr, enLogModeNormal, QStringLiteral("ResVal")), 0);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemRtr, enLogModeNormal, QStringLiteral("old FanLevel")), 0);
}

void TstUniRtrViews::releaseClosesThePage_data()
{
    QTest::addColumn<int>("rightTurns");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("requestDp");
    QTest::addColumn<bool>("knob");
    QTest::newRow("set-point page, knob")
        << 0 << int(enViewUniRtrSetpoint) << int(RIO_CURRENT_SETPOINT_STEP_REQ) << true;
    QTest::newRow("set-point page, menu key")
        << 0 << int(enViewUniRtrSetpoint) << int(RIO_CURRENT_SETPOINT_STEP_REQ) << false;
    QTest::newRow("fan page, knob") << 3 << int(enViewUniRtrFan) << int(RIO_FAN_LEVEL_REQ) << true;
    QTest::newRow("fan page, menu key") << 3 << int(enViewUniRtrFan) << int(RIO_FAN_LEVEL_REQ) << false;
}

// On its page a turn writes the request; a release of the knob or of the menu key closes the
// page, and the main page comes back on its first entry.
void TstUniRtrViews::releaseClosesThePage()
{
    QFETCH(int, rightTurns);
    QFETCH(int, page);
    QFETCH(int, requestDp);
    QFETCH(bool, knob);
    QLuUniRtrModel* pModel = comfortPage();
    QVERIFY(pModel);
    m_fx.turnRight(rightTurns);
    m_fx.releaseKnob();
    QCOMPARE(m_fx.pHandler->m_shown.last(), page);
    QCOMPARE(int(pModel->controller().enGetView()), page);
    m_fx.takeWrites();
    m_fx.turnRight();
    QCOMPARE(FnTest::firstBytes(m_fx.takeWrites(), requestDp).size(), 1);
    if (knob)
        m_fx.releaseKnob();
    else
        m_fx.releaseMenu();
    QCOMPARE(m_fx.pHandler->m_shown.last(), int(enViewUniRtrMain));
    QCOMPARE(pModel->controller().enGetState(), QLuUniRtrController::enStateComfort_Setpoint);
    QVERIFY(m_fx.takeWrites().isEmpty());
    // The turns belong to the main page again: no request.
    m_fx.turnRight();
    QVERIFY(FnTest::firstBytes(m_fx.takeWrites(), requestDp).isEmpty());
}

void TstUniRtrViews::screenshots_data()
{
    QTest::addColumn<int>("stretch");
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("shows");
    for (int stretch = 1; stretch <= 2; ++stretch) {
        QTest::addRow("list entry %d", stretch) << stretch << "list-entry"
                                                << "'Einstellen…'";
        QTest::addRow("comfort %d", stretch) << stretch << "comfort"
                                             << "Sollwert ändern";
        QTest::addRow("waiting %d", stretch) << stretch << "waiting"
                                             << "Icon0";
        QTest::addRow("off %d", stretch) << stretch << "off"
                                         << "Regler EIN";
        QTest::addRow("eco %d", stretch) << stretch << "eco"
                                         << "ECO AUS";
        QTest::addRow("set-point celsius %d", stretch) << stretch << "setpoint-celsius"
                                                       << "21.5°C";
        QTest::addRow("set-point fahrenheit %d", stretch) << stretch << "setpoint-fahrenheit"
                                                          << "71°F";
        QTest::addRow("fan auto %d", stretch) << stretch << "fan-auto"
                                              << "AUTO (3)";
        QTest::addRow("fan manual %d", stretch) << stretch << "fan-manual"
                                                << "'2'";
    }
}

// The function as the panel shows it, from bus values through the real model and controller
// onto the views the handler shows: its list entry, the comfort page with all five entries,
// the waiting form before the first set-point, the off and eco pages, the set-point page in
// both units and the fan page in both modes.
void TstUniRtrViews::screenshots()
{
    QFETCH(int, stretch);
    QFETCH(QString, scene);
    QFETCH(QString, shows);
    useStretch(stretch);
    QLuUniRtrModel* pModel = nullptr;
    if (scene == QLatin1String("list-entry") || scene == QLatin1String("waiting")) {
        pModel = substation(0xFF);
        QVERIFY(pModel);
        showPagesOnTheHandler();
        busByte(RIO_HVAC_STATUS, 0x21);
        busByte(RIO_ON_OFF, 1);
        if (scene == QLatin1String("list-entry"))
            busSetpoint(21.5);
        m_fx.focus(pModel, true);
        if (scene == QLatin1String("waiting"))
            m_fx.releaseKnob();
    } else {
        pModel = comfortPage();
        QVERIFY(pModel);
    }
    if (scene == QLatin1String("off"))
        busByte(RIO_ON_OFF, 0);
    if (scene == QLatin1String("eco"))
        busByte(RIO_HVAC_STATUS, 0x24);
    if (scene.startsWith(QLatin1String("setpoint"))) {
        if (scene.endsWith(QLatin1String("fahrenheit")))
            busByte(RIO_FAHRENHEIT, 1);
        m_fx.releaseKnob();
    }
    if (scene.startsWith(QLatin1String("fan"))) {
        if (scene.endsWith(QLatin1String("manual"))) {
            busByte(RIO_FAN_LEVEL_MAN, 1);
            busByte(RIO_FAN_LEVEL_RES, 2);
        }
        m_fx.turnRight(3);
        m_fx.releaseKnob();
    }
    QImage image;
    const QString record = paintShown(QStringLiteral("unirtr-%1-stretch%2").arg(scene).arg(stretch), &image);
    QVERIFY2(record.contains(shows), qPrintable(record));
    QCOMPARE(image.size(), QSize(viewWidth() * stretch, viewHeight() * stretch));
    // A page text stands out from the background.
    const sTxt_t text = drawnText(record, QStringLiteral("FuncTxt"));
    if (!text.text.isEmpty())
        QVERIFY(drawnTextContrast(image, text.rect, image.rect()) >= 4.5);
}

typedef QList<QPair<int, int>> BusBytes_t;
Q_DECLARE_METATYPE(BusBytes_t)

void TstUniRtrViews::pageTextInBothLanguages_data()
{
    QTest::addColumn<QString>("language");
    // The page: the main page after these bus bytes, or "waiting", "setpoint" or "fan".
    QTest::addColumn<QString>("page");
    QTest::addColumn<BusBytes_t>("bus");
    QTest::addColumn<QString>("text");
    const BusBytes_t cooling = {{RIO_HVAC_STATUS, 0x01}};
    const struct
    {
        const char* page;
        BusBytes_t bus;
        const char* de;
        const char* en;
    } pages[] = {
        {"malfunction", {{RIO_MALFUNCTION_EXTERNAL_ACTTEMP, 1}}, "Messung gestört", "Measurement failed"},
        {"override protection heating",
         {{RIO_OPMODE_OVERRIDE, 4}},
         "Zwangsbetrieb Frostschutz",
         "Forced frost protection"},
        {"override protection cooling", cooling + BusBytes_t{{RIO_OPMODE_OVERRIDE, 4}}, "Zwangsbetrieb Hitzeschutz",
         "Forced heat protection"},
        {"override comfort", {{RIO_OPMODE_OVERRIDE, 1}}, "Zwangsbetrieb Komfort", "Forced comfort"},
        {"override standby", {{RIO_OPMODE_OVERRIDE, 2}}, "Zwangsbetrieb Standby", "Forced standby"},
        {"override eco", {{RIO_OPMODE_OVERRIDE, 3}}, "Zwangsbetrieb Eco", "Forced eco"},
        {"condensate", cooling + BusBytes_t{{RIO_CONDENSATE_ALERT, 1}}, "Kondensatalarm", "Condensate alarm"},
        {"dew point", {{RIO_HVAC_STATUS, 0x11}}, "Taupunktalarm", "Dew point alarm"},
        {"window", {{RIO_WINDOWCONTACT, 1}}, "Fenster offen", "Window open"},
        {"protection heating", {{RIO_HVAC_STATUS, 0x28}}, "Frostschutz", "Frost protection"},
        {"protection cooling", {{RIO_HVAC_STATUS, 0x08}}, "Hitzeschutz", "Heat protection"},
        {"setpoint", {}, "Sollwert einstellen", "Adjust the set point"},
        {"fan", {}, "Lüfterstufe einstellen", "Adjust the fan level"},
        {"waiting", {}, "Warte auf Sollwert…", "Waiting for the set point…"},
    };
    for (const auto& p : pages) {
        QTest::addRow("de_DE %s", p.page)
            << QStringLiteral("de_DE") << QString::fromLatin1(p.page) << p.bus << QString::fromUtf8(p.de);
        QTest::addRow("en_GB %s", p.page)
            << QStringLiteral("en_GB") << QString::fromLatin1(p.page) << p.bus << QString::fromUtf8(p.en);
    }
}

// Every page of the function has words in either language, from the program's own
// translation files: the alarm, override, protection and window pages, the set-point and fan
// pages and the waiting form before the first set-point.
void TstUniRtrViews::pageTextInBothLanguages()
{
    QFETCH(QString, language);
    QFETCH(QString, page);
    QFETCH(BusBytes_t, bus);
    QFETCH(QString, text);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(TAVERO_QM_DIR "/Tavero_") + language + QStringLiteral(".qm")));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    const auto uninstall = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
    QLuUniRtrModel* pModel = nullptr;
    if (page == QLatin1String("waiting")) {
        pModel = substation(0xFF);
        QVERIFY(pModel);
        showPagesOnTheHandler();
        busByte(RIO_HVAC_STATUS, 0x21);
        busByte(RIO_ON_OFF, 1);
        m_fx.focus(pModel, true);
        m_fx.releaseKnob();
    } else {
        pModel = comfortPage();
        QVERIFY(pModel);
    }
    for (const auto& [dp, value] : bus)
        busByte(dp, value);
    if (page == QLatin1String("setpoint"))
        m_fx.releaseKnob();
    if (page == QLatin1String("fan")) {
        m_fx.turnRight(3);
        m_fx.releaseKnob();
    }
    QCOMPARE(m_fx.key(pModel, enKeyFunctionTxt).toString(), text);
    QImage image;
    const QString record = paintShown(QString(), &image);
    // The fan page draws its level instead of the page text.
    if (page != QLatin1String("fan"))
        QCOMPARE(drawnText(record, QStringLiteral("FuncTxt")).text, text);
}

QTEST_MAIN(TstUniRtrViews)
#include "tst_unirtrviews.moc"
