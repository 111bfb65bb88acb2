/*
 * Paints the date dialog and checks the positions, texts and colours of its logged parts. One view
 * serves nearly all tests: the first test creates it, the last one deletes it, and between them
 * each test attaches it to a new master whose date page is already active. Settings and layout are
 * kept for the whole process, so the tests depend on running in the order they are declared.
 */
#include <QImage>
#include <QSettings>
#include <QTest>

#include "mvc/sub/LuDateDialogView.h"
#include "mvc/sub/LuDateSubController.h"
#include "mvc/sub/LuTimeDialogView.h"
#include "mvc/sub/tst_timedlg_master.h"
#include "qtx/LuPixHandler.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "support/PanelAreas.h"
#include "support/ViewTestSupport.h"
#include "util/LuSettings.h"

namespace {
// The date dialog stands in the dialog area.
QSize viewSize(int stretch = 1)
{
    return panelArea(enPanelArea_t::Dialog, stretch);
}
enum : int { cPageKey = 3, cNameKey = 12600 };
}

class tst_datedlg_view : public QObject
{
    Q_OBJECT

private:
    ViewTestStand* m_pStand = nullptr;
    FakeSystemModel* m_pSystem = nullptr;
    PageMaster* m_pMaster = nullptr;
    // Null until settingsReadOnceAndWrittenBack() has created it, and null again after
    // layoutKeptWhenStretchChanges().
    QLuDateDialogView* m_pView = nullptr;

private slots:
    void initTestCase()
    {
        LogCapture::install();
        m_pStand = new ViewTestStand;
        m_pSystem = m_pStand->m_pSystem;
    }

    void cleanupTestCase() { delete m_pStand; }

    // The name and the date must be in the table before the page is activated, as the page takes
    // its start date then.
    void init()
    {
        m_pMaster = new PageMaster;
        m_pMaster->m_values.insert(cNameKey, QStringLiteral("Datum"));
        m_pMaster->m_values.insert(12601, QDate(2026, 12, 15));
        m_pMaster->setTopLineValues();
        m_pMaster->registerSubController(cPageKey, new QLuDateSubController(m_pMaster, -1, cNameKey));
        m_pMaster->activateSubController(cPageKey, false);
    }

    void cleanup()
    {
        // The view outlives the master, so it has to let go of it before the master is deleted.
        // The pointer is null once the last test has deleted the view.
        if (m_pView)
            m_pView->clearController();
        delete m_pMaster;
        // focusedDigitsReadable() changes the layout of the shared system model; the next test
        // expects layout 0.
        m_pSystem->setLayout(0);
    }

    // Must run first: the group is read by the first view only. File values come back as texts.
    void settingsReadOnceAndWrittenBack()
    {
        QSettings* pIni = pGetIniSettings();
        // Starts with an empty group and sets one value only, so the other two must come from the
        // defaults, 57 and 0.
        pIni->remove(QStringLiteral("DateDialogView"));
        pIni->setValue(QStringLiteral("DateDialogView/u8FunctionTextOffsetY"), QStringLiteral("100"));
        QLuDateDialogView view(nullptr);
        QCOMPARE(QLuDateDialogView::config().u8FunctionTextOffsetY, u8_t(100));
        QCOMPARE(QLuDateDialogView::config().u8FunctionIconOffsetY, u8_t(57));
        QCOMPARE(QLuDateDialogView::config().u8DrawHelper, u8_t(0));
        // All three keys are in the file now: reading also wrote the missing defaults back.
        pIni->beginGroup(QStringLiteral("DateDialogView"));
        QCOMPARE(pIni->childKeys(),
                 (QStringList{QStringLiteral("u8DrawHelper"), QStringLiteral("u8FunctionIconOffsetY"),
                              QStringLiteral("u8FunctionTextOffsetY")}));
        pIni->endGroup();
        // A second view does not read the file again and keeps 100; only the explicit
        // readSettings() picks up 105. That value stays in force, and layout() relies on it for
        // the top of the hint text.
        pIni->setValue(QStringLiteral("DateDialogView/u8FunctionTextOffsetY"), 105);
        QLuDateDialogView second(nullptr);
        QCOMPARE(QLuDateDialogView::config().u8FunctionTextOffsetY, u8_t(100));
        QLuDateDialogView::readSettings();
        QCOMPARE(QLuDateDialogView::config().u8FunctionTextOffsetY, u8_t(105));
        // The time dialog's values are its own.
        QLuTimeDialogView timeView(nullptr);
        QCOMPARE(QLuTimeDialogView::config().u8FunctionTextOffsetY, u8_t(105));
        QCOMPARE(view.enGetView(), enViewDateDialog);
        QCOMPARE(QString::fromLatin1(view.pszGetViewName()), QStringLiteral("DateDialogView"));

        // Created only now, because a view made in initTestCase() would have read the settings
        // before this test could prepare them.
        m_pView = new QLuDateDialogView(nullptr);
        m_pView->resize(viewSize());
        m_pView->setController(m_pMaster);
    }

    void layout()
    {
        m_pView->setController(m_pMaster);
        const QList<sPart_t> parts = paintParts(*m_pView, QStringLiteral("date-dialog"));
        // Left edge of the middle field, which is 40 wide with gaps of 2 to its neighbours. With a
        // width of 320, for example, x is 139: LE covers 127 to 136, M 139 to 178, RE 181 to 190,
        // and R starts at 191.
        const int x = (viewSize().width() - (40 + 2)) / 2;
        QCOMPARE(part(parts, "Bg").rect.topLeft(), QPoint(0, 0));
        const sPart_t left = part(parts, "L");
        QCOMPARE(left.rect.topLeft(), QPoint(x - 2 - left.rect.width() - 10, 50));
        const int h = fieldMiddlePixmap(enPixAttributDef).height();
        QCOMPARE(part(parts, "LE").rect, QRect(x - 2 - 10, 50, 10, h));
        QCOMPARE(part(parts, "M").rect, QRect(x, 50, 40, h));
        QCOMPARE(part(parts, "RE").rect, QRect(x + 40 + 2, 50, 10, h));
        QCOMPARE(part(parts, "R").rect.topLeft(), QPoint(x + 40 + 2 + 10, 50));
        const sPart_t day = part(parts, "Day-Wert");
        const sPart_t month = part(parts, "Month-Wert");
        const sPart_t year = part(parts, "Year-Wert");
        QCOMPARE(day.text + month.text + year.text, QStringLiteral("151226"));
        for (const sPart_t& digits : {day, month, year})
            QCOMPARE(digits.rect.top(), 71);
        // The digits are centred in fields of 40, so the day's centre lies 20 to the left of the
        // gap. One pixel of tolerance covers the rounding of centres.
        QVERIFY(qAbs(day.rect.center().x() - (x - 2 - 20)) <= 1);
        QVERIFY(qAbs(month.rect.center().x() - (x + 20)) <= 1);
        QVERIFY(qAbs(year.rect.center().x() - (x + 42 + 20)) <= 1);
        // The page opens on the day, so only the day has the focus colour.
        QCOMPARE(day.color, colorOf(*m_pSystem, enColorTypeButtonFocus));
        QCOMPARE(month.color, colorOf(*m_pSystem, enColorTypeButtonDefault));
        const sPart_t hint = part(parts, "FuncTxt");
        QCOMPARE(hint.rect.top(), 105);
        QCOMPARE(hint.text, QStringLiteral("Tag ändern"));
        QCOMPARE(part(parts, "FocusTitle").text, QStringLiteral("Datum"));
        QCOMPARE(LogCapture::countStartingWith(0, enLogItemDevError, enLogModeSysDevError, QStringLiteral("DEV_ERROR")),
                 0);
    }

    void editedFieldBlinks()
    {
        m_pView->setController(m_pMaster);
        // Two turns to the right select the year, then releasing the knob starts editing.
        m_pMaster->sendAll({1007, 1007, 1303});
        QLuBasicSubController* pPage = m_pMaster->pGetActiveSubController();
        // Runs the timer's slot at once, so the hidden phase does not depend on real time.
        QVERIFY(QMetaObject::invokeMethod(pPage, "slotBlinkTimer", Qt::DirectConnection));
        QList<sPart_t> parts = paintParts(*m_pView);
        // Only the digits disappear; the image of the field, part R, is still painted once.
        QCOMPARE(countOf(parts, "Year-Wert"), 0);
        QCOMPARE(countOf(parts, "R"), 1);
        QCOMPARE(part(parts, "FuncTxt").text, QStringLiteral("OK"));
        QVERIFY(QMetaObject::invokeMethod(pPage, "slotBlinkTimer", Qt::DirectConnection));
        parts = paintParts(*m_pView, QStringLiteral("date-dialog-year"));
        QCOMPARE(part(parts, "Year-Wert").color, colorOf(*m_pSystem, enColorTypeButtonFocus));
        QCOMPARE(part(parts, "Day-Wert").color, colorOf(*m_pSystem, enColorTypeButtonDefault));
    }

    // The digits of the field under the cursor stay readable on its focus image in every
    // layout of the panel's colour schemes: a contrast of at least 4.5:1 on the image.
    void focusedDigitsReadable_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("turns");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("box");
        for (int layout = 0; layout < 3; ++layout) {
            const QByteArray tag = QByteArray::number(layout);
            QTest::newRow("layout " + tag + ", day")
                << layout << 0 << QStringLiteral("Day-Wert") << QStringLiteral("LE");
            QTest::newRow("layout " + tag + ", month")
                << layout << 1 << QStringLiteral("Month-Wert") << QStringLiteral("M");
            QTest::newRow("layout " + tag + ", year")
                << layout << 2 << QStringLiteral("Year-Wert") << QStringLiteral("RE");
        }
    }

    void focusedDigitsReadable()
    {
        QFETCH(int, layout);
        QFETCH(int, turns);
        QFETCH(QString, digits);
        QFETCH(QString, box);
        m_pSystem->setLayout(layout);
        m_pView->setController(m_pMaster);
        // The round brackets matter: they make a list of "turns" equal events, empty for the day,
        // while braces would make a list of the two numbers.
        m_pMaster->sendAll(QList<int>(turns, 1007));
        // Set just before rendering, so paintedParts() sees the parts of this paint only.
        const qint64 mark = LogCapture::mark();
        const QImage image = renderView(*m_pView);
        const QList<sPart_t> parts = paintedParts(mark);
        const sPart_t text = part(parts, digits);
        QCOMPARE(text.color, colorOf(*m_pSystem, enColorTypeButtonFocus));
        // Only top and height are taken from the box. LE and RE are just 10 wide and lie beside
        // the digits, so the strip for the contrast runs across the whole image.
        const QRect ground = part(parts, box).rect;
        const double contrast =
            drawnTextContrast(image, text.rect, QRect(0, ground.top(), image.width(), ground.height()));
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("contrast %1:1").arg(contrast, 0, 'f', 2)));
    }

    // The layout of the first paint stays for the process.
    void layoutKeptWhenStretchChanges()
    {
        // Drops the shared pixmaps so that stretch factor 2 would take effect for them; even so,
        // the positions checked below keep their values for factor 1.
        QLuPixHandler::deleteInstance();
        m_pSystem->m_values.insert(enSysKeyStretchFactor, 2);
        m_pView->setController(m_pMaster);
        m_pView->resize(viewSize(2));
        const QList<sPart_t> parts = paintParts(*m_pView);
        QCOMPARE(part(parts, "M").rect.top(), 50);
        QCOMPARE(part(parts, "M").rect.width(), 40);
        QCOMPARE(part(parts, "FuncTxt").rect.top(), 105);
        // Puts the shared state back to factor 1 and deletes the view while its master still
        // exists. Setting the pointer to null tells cleanup() that there is nothing left to
        // detach.
        QLuPixHandler::deleteInstance();
        m_pSystem->m_values.insert(enSysKeyStretchFactor, 1);
        m_pView->resize(viewSize());
        delete m_pView;
        m_pView = nullptr;
    }
};

QTEST_MAIN(tst_datedlg_view)
#include "tst_datedlg_view.moc"
