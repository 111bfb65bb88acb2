/*
 * Renders the generic focus dialog into an image and checks where icons, title and status land,
 * which faults are logged and how settings are read. A fake controller answers numbered value
 * keys; a test sets those answers, links the controller to the view, takes a log mark and renders.
 * The drawn pixmaps are then read back from the log records made since the mark, so the mark has
 * to come first. The view's configuration is static, so test order matters: the settings test
 * leaves behind the values that the icon positions depend on.
 */
#include <QImage>
#include <QSettings>
#include <QTest>

#include "mvc/basic/LuBasicController.h"
#include "mvc/view/LuGenericFocusDlgView.h"
#include "qtx/LuPixHandler.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "support/PanelAreas.h"
#include "support/ViewTestSupport.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"

namespace {
// Indexed by the icon's selector, 0 to 4. doValueChain checks the selector against a literal 5, so
// the length and that bound have to change together.
const enPix_t s_aIcons[] = {enPixFocusUp, enPixFocusDown, enPixFocusLight, enPixFocusAlarmClock, enPixFocusBlind};

// The focus sub-controller's side of the dialog: icon count, icons, sizes (the one in
// focus larger) and the text of the function in focus.
class FocusDlgController : public KeyController
{
    Q_OBJECT
public:
    FocusDlgController()
        : KeyController(enViewGenericFocusDlg)
    {
        m_values.insert(18060, QStringLiteral("Licht"));
    }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        // Count, icon and size are computed from the two members, so a test can change them right
        // up to the rendering. With m_iFocus at 2, selector 2 gets size 56 and selector 3 gets 42.
        // An icon selector of 5 falls through to KeyController instead of reading past the array.
        if (key == 18062)
            v = m_iCount;
        else if (key == 18063 && sel >= 0 && sel < 5)
            v = int(s_aIcons[sel]);
        else if (key == 18064 && sel >= 0)
            v = sel == m_iFocus ? 56 : 42;
        else
            KeyController::doValueChain(key, v, sel);
        return v;
    }

    int m_iCount = 5;
    int m_iFocus = 0;
};
}

class tst_genericfocusdlg : public QObject
{
    Q_OBJECT

private:
    ViewTestStand* m_pStand = nullptr;
    FakeSystemModel* m_pSystem = nullptr;

private slots:
    void initTestCase()
    {
        LogCapture::install();
        m_pStand = new ViewTestStand;
        m_pSystem = m_pStand->m_pSystem;
    }

    void cleanupTestCase() { delete m_pStand; }

    // Qt Test calls this after every test function and data row, also after a failed one. A reset
    // at the end of iconCentres would not do: a failing QCOMPARE returns at once and would leave
    // stretch 2 to the tests that follow.
    void cleanup() { m_pSystem->m_values.insert(enSysKeyStretchFactor, 1); }

    // Must run before the first dialog view: the group is read once.
    void settingsReadOnceAndWrittenBack()
    {
        QSettings* pIni = pGetIniSettings();
        // With the group cleared, the value stored next is the only preset one; the others have to
        // come from the defaults, such as 57 and 60 below.
        pIni->remove(QStringLiteral("GenericFocusDlgView"));
        pIni->setValue(QStringLiteral("GenericFocusDlgView/u8IconInterspace2"), 44);
        QLuGenericFocusDlgView view(nullptr, enViewGenericFocusDlg);
        QCOMPARE(QLuGenericFocusDlgView::config().u8IconInterspace2, u8_t(44));
        QCOMPARE(QLuGenericFocusDlgView::config().u8FunctionIconOffsetY, u8_t(57));
        QCOMPARE(QLuGenericFocusDlgView::config().u8IconInterspace5, u8_t(60));
        pIni->beginGroup(QStringLiteral("GenericFocusDlgView"));
        QCOMPARE(pIni->childKeys().size(), 7);
        QCOMPARE(pIni->value(QStringLiteral("u8IconInterspace2")).toInt(), 44);
        QCOMPARE(pIni->value(QStringLiteral("u8FunctionTextOffsetY")).toInt(), 105);
        QCOMPARE(pIni->value(QStringLiteral("u8DrawHelper")).toInt(), 0);
        pIni->endGroup();

        pIni->setValue(QStringLiteral("GenericFocusDlgView/u8IconInterspace2"), 136);
        // A second view does not read the group again, so the changed entry stays unseen until
        // readSettings is called. The 136 read then stays in force and is the spacing that the
        // two-icon rows of iconCentres expect.
        QLuGenericFocusDlgView second(nullptr, enViewGenericFocus);
        QCOMPARE(QLuGenericFocusDlgView::config().u8IconInterspace2, u8_t(44));
        QLuGenericFocusDlgView::readSettings();
        QCOMPARE(QLuGenericFocusDlgView::config().u8IconInterspace2, u8_t(136));
    }

    void identity()
    {
        QLuGenericFocusDlgView a(nullptr, enViewGenericFocusDlg);
        QLuGenericFocusDlgView b(nullptr, enViewGenericFocus);
        QCOMPARE(a.enGetView(), enViewGenericFocusDlg);
        QCOMPARE(b.enGetView(), enViewGenericFocus);
        QCOMPARE(QString::fromLatin1(a.pszGetViewName()), QStringLiteral("GenericFocusDlgView"));
    }

    void iconCentres_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("stretch");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QList<int>>("centres");
        // The centres lie symmetrically about the middle of the width. Two icons 136 apart at
        // width 240 give 120 - 68 = 52 and 120 + 68 = 188; five icons 60 apart run from 0 to 240.
        QTest::newRow("one icon in the middle") << 1 << 1 << 240 << 0 << QList<int>{120};
        QTest::newRow("two") << 2 << 1 << 240 << 1 << QList<int>{52, 188};
        QTest::newRow("three") << 3 << 1 << 240 << 1 << QList<int>{20, 120, 220};
        QTest::newRow("four") << 4 << 1 << 240 << 3 << QList<int>{0, 80, 160, 240};
        QTest::newRow("five") << 5 << 1 << 240 << 2 << QList<int>{0, 60, 120, 180, 240};
        // At stretch 2 the spacing is 272, which 8 bits would cut to 16. The centres are 240 - 136
        // = 104 and 240 + 136 = 376; after a wrap they would be 232 and 248.
        QTest::newRow("two at stretch 2, no wrap") << 2 << 2 << 480 << 0 << QList<int>{104, 376};
    }

    void iconCentres()
    {
        QFETCH(int, count);
        QFETCH(int, stretch);
        QFETCH(int, width);
        QFETCH(int, focus);
        QFETCH(QList<int>, centres);
        m_pSystem->m_values.insert(enSysKeyStretchFactor, stretch);
        FocusDlgController ctrl;
        ctrl.m_iCount = count;
        ctrl.m_iFocus = focus;
        QLuGenericFocusDlgView view(nullptr, enViewGenericFocusDlg);
        view.resize(width, 160 * stretch);
        view.setController(&ctrl);

        const qint64 mark = LogCapture::mark();
        renderView(view);
        const QHash<QString, sDrawnPix_t> pix = drawnPixmaps(mark);
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDevError, enLogModeError, QStringLiteral("DEV_ERROR")),
                 0);
        // Icons are numbered from 0, so a name ending in the count itself would mean one icon too
        // many.
        QVERIFY(!pix.contains(QStringLiteral("Icon%1").arg(count)));
        QSize focusSize, otherSize;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("Icon%1").arg(i);
            QVERIFY2(pix.contains(name), qPrintable(name));
            const sDrawnPix_t p = pix.value(name);
            // The record holds the top left corner, so half the size is added to get the centre: a
            // 56 pixel icon centred on 120 starts at 92.
            QCOMPARE(p.pt.x() + p.size.width() / 2, centres.at(i));
            // Large and small icons share one centre line.
            QCOMPARE(p.pt.y() + p.size.height() / 2, 57 * stretch);
            (i == focus ? focusSize : otherSize) = p.size;
        }
        // With one icon otherSize is still the default QSize of width -1, and the comparison would
        // pass without proving anything.
        if (count > 1)
            QVERIFY(focusSize.width() > otherSize.width());
    }

    void illegalIconCountDrawsNothing_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("0") << 0;
        QTest::newRow("6") << 6;
    }

    void illegalIconCountDrawsNothing()
    {
        QFETCH(int, count);
        FocusDlgController ctrl;
        ctrl.m_iCount = count;
        // A title is supplied so that the blank image below shows the title being left out too,
        // not just the icons.
        ctrl.m_values.insert(18042, QStringLiteral("Titel"));
        QLuGenericFocusDlgView view(nullptr, enViewGenericFocusDlg);
        view.resize(240, 160);
        view.setController(&ctrl);
        const qint64 mark = LogCapture::mark();
        const QImage image = renderView(view);
        QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError,
                                   QStringLiteral("illegal FunctionIconCount %1").arg(count)),
                 1);
        QImage white(image.size(), image.format());
        white.fill(Qt::white);
        QCOMPARE(image, white);
        QVERIFY(drawnPixmaps(mark).isEmpty());
    }

    void fiveIconsWithTitleAndStatusIcons()
    {
        FocusDlgController ctrl;
        ctrl.m_iFocus = 2;
        ctrl.m_values.insert(18020, int(enPixListAudio));
        ctrl.m_values.insert(18040, int(enPixListLock));
        ctrl.m_values.insert(18022, QStringLiteral("Ein"));
        ctrl.m_values.insert(18042, QStringLiteral("Wohnen"));
        // The dialog area of the panel, which every icon fits.
        QLuGenericFocusDlgView view(nullptr, enViewGenericFocusDlg);
        view.resize(panelArea(enPanelArea_t::Dialog));
        view.setController(&ctrl);

        const qint64 mark = LogCapture::mark();
        const QImage image = renderView(view, QStringLiteral("generic-focus-dialog-five-icons"));
        QString text;
        const QHash<QString, sDrawnPix_t> pix = drawnPixmaps(mark, &text);
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDevError, enLogModeError, QStringLiteral("DEV_ERROR")),
                 0);

        // Background first, then the title and status icons, then the function icons, then the text.
        const QStringList order{QStringLiteral("Pix=Bg:"),         QStringLiteral("Pix=FocusStatus:"),
                                QStringLiteral("Pix=FocusTitle:"), QStringLiteral("Pix=Icon0:"),
                                QStringLiteral("Pix=Icon4:"),      QStringLiteral("FuncTxt")};
        int at = -1;
        for (const QString& part : order) {
            // indexOf gives -1 for a missing part, which is never greater than at, so one check
            // catches missing and misplaced parts alike. Starting at -1 lets the first part sit at
            // index 0.
            const int next = text.indexOf(part);
            QVERIFY2(next > at, qPrintable(part + QStringLiteral(" in ") + text));
            at = next;
        }
        QVERIFY2(!text.contains(QStringLiteral("errorPixmap")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Licht")));
        QVERIFY(text.contains(QStringLiteral("Wohnen")));
        QVERIFY(text.contains(QStringLiteral("Ein")));

        QCOMPARE(pix.value(QStringLiteral("Bg")).pt, QPoint(0, 0));
        const sDrawnPix_t status = pix.value(QStringLiteral("FocusStatus"));
        // Right aligned with a margin of 7: in a dialog 240 wide, a 20 pixel icon would start at
        // 240 - 20 - 7 = 213.
        QCOMPARE(status.pt, QPoint(view.width() - status.size.width() - 7, 5));
        QCOMPARE(pix.value(QStringLiteral("FocusTitle")).pt, QPoint(7, 5));
        // One background, two top icons and five function icons; any further pixmap fails the
        // test.
        QCOMPARE(pix.size(), 8);

        // The top line is drawn over the background.
        QCOMPARE(image.pixelColor(120, 0), QColor(m_pSystem->colorName(enColorTypeRed)));
        // Every function icon lies whole in the dialog and leaves a mark in its square.
        for (int i = 0; i < 5; ++i) {
            const sDrawnPix_t p = pix.value(QStringLiteral("Icon%1").arg(i));
            QVERIFY2(image.rect().contains(QRect(p.pt, p.size)), qPrintable(QStringLiteral("Icon%1").arg(i)));
            const QImage area = image.copy(QRect(p.pt, p.size).intersected(image.rect()));
            // The top left pixel is the reference. One differing pixel is enough, and boVaries
            // then ends both loops; a square in a single colour counts as nothing drawn.
            const QRgb first = area.pixel(0, 0);
            bool boVaries = false;
            for (int y = 0; y < area.height() && !boVaries; ++y)
                for (int x = 0; x < area.width() && !boVaries; ++x)
                    boVaries = area.pixel(x, y) != first;
            QVERIFY2(boVaries, qPrintable(QStringLiteral("Icon%1").arg(i)));
        }
    }

    // 0 is the answer of a function without an icon of its own; no answer at all is a fault and
    // keeps the error image.
    void iconZeroIsNoIcon_data()
    {
        QTest::addColumn<bool>("boAnswered");
        QTest::addColumn<bool>("boErrorImage");
        QTest::newRow("answered 0") << true << false;
        QTest::newRow("not answered") << false << true;
    }

    void iconZeroIsNoIcon()
    {
        QFETCH(bool, boAnswered);
        QFETCH(bool, boErrorImage);
        class NoIconController : public FocusDlgController
        {
        public:
            QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
            {
                // Returns without calling the base class, which would answer with a real icon.
                // When m_boAnswered is false, v goes back just as the caller passed it, and that
                // is how a missing answer looks to the view.
                if (key == 18063 && sel == 0) {
                    if (m_boAnswered)
                        v = 0;
                    return v;
                }
                return FocusDlgController::doValueChain(key, v, sel);
            }
            bool m_boAnswered = true;
        } ctrl;
        ctrl.m_iCount = 1;
        ctrl.m_boAnswered = boAnswered;
        QLuGenericFocusDlgView view(nullptr, enViewGenericFocusDlg);
        view.resize(240, 160);
        view.setController(&ctrl);
        const qint64 mark = LogCapture::mark();
        renderView(view);
        QString text;
        const QHash<QString, sDrawnPix_t> pix = drawnPixmaps(mark, &text);
        // An unanswered icon is still drawn, as the error image under the name Icon0, while an
        // answered 0 leaves no record of either. The label is expected in both cases.
        QCOMPARE(text.contains(QStringLiteral("errorPixmap")), boErrorImage);
        QCOMPARE(pix.contains(QStringLiteral("Icon0")), boErrorImage);
        if (!boErrorImage)
            QCOMPARE(LogCapture::countStartingWith(mark, enLogItemPixmap, enLogModeError,
                                                   QStringLiteral("There is no Pixmap")),
                     0);
        QVERIFY(text.contains(QStringLiteral("Licht")));
    }

    void titleTextFollowsTitleIcon()
    {
        FocusDlgController ctrl;
        ctrl.m_iCount = 1;
        ctrl.m_values.insert(18040, int(enPixListLock));
        ctrl.m_values.insert(18042, QStringLiteral("Wohnen"));
        QLuGenericFocusDlgView view(nullptr, enViewGenericFocusDlg);
        view.resize(240, 160);
        view.setController(&ctrl);
        const qint64 mark = LogCapture::mark();
        renderView(view);
        QString text;
        const QHash<QString, sDrawnPix_t> pix = drawnPixmaps(mark, &text);
        // Left margin, icon width and gap: a 20 pixel icon puts the text at 7 + 20 + 4 = 31. The
        // comma after 21 in the search text keeps a longer number such as 210 from matching.
        const int L = 7 + pix.value(QStringLiteral("FocusTitle")).size.width() + 4;
        QVERIFY2(text.contains(QStringLiteral("Txt=FocusTitle:%1,21,").arg(L)), qPrintable(text));
    }
};

QTEST_MAIN(tst_genericfocusdlg)
#include "tst_genericfocusdlg.moc"
