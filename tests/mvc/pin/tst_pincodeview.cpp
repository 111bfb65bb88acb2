// The PIN dialog on a real PIN entry: where the fields and the button band stand, what each
// state shows, and that no digit entered is ever drawn. With TAVERO_VIEW_PNG_DIR set the
// dialog is drawn into that folder empty, with two digits and in the wrong-PIN state.

#include <QtTest>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/dimm/tst_fnviews.h"
#include "mvc/pin/LuPinCodeView.h"
#include "mvc/pin/PinRecord.h"
#include "mvc/view/LuGenericFocusDlgView.h"

namespace {
using namespace PinTest;
using Sub = QLuPinCodeInputSubController;
} // namespace

class tst_PinCodeView : public QObject
{
    Q_OBJECT

    FnTest::Fixture f;
    QLuPinCodeView* m_pView = nullptr;

    QHash<QString, sDrawnPix_t> paint(const QString& pngName, QString* pText = nullptr)
    {
        QHash<QString, sDrawnPix_t> pix;
        const qint64 m = LogCapture::mark();
        FnTest::drawPage(*m_pView, &pinModel(f)->controller(), pngName, FnTest::dialogPageSize(), &pix);
        if (pText)
            *pText = FnTest::paintRecord(m);
        return pix;
    }

private slots:
    void initTestCase() { f.initTestCase(); }
    void init()
    {
        f.setUp();
        m_pView = new QLuPinCodeView(nullptr);
        f.configure({{cChannel, record(2963)}});
        open(f, f.pList, false, f.pList);
    }
    void cleanup()
    {
        f.tearDown();
        delete m_pView;
        m_pView = nullptr;
    }

    void viewIdentity()
    {
        QCOMPARE(m_pView->enGetView(), enViewPinCode);
        QCOMPARE(QByteArray(m_pView->pszGetViewName()), QByteArray("PinCodeInput"));
        QCOMPARE(QLuPinCodeView::config().u8DrawHelper, u8_t(0));
        QCOMPARE(entry(f)->enGetView(), enViewPinCode);
        QCOMPARE(pinModel(f)->controller().enGetActiveView(), enViewPinCode);
    }

    // Fields at a pitch of 20 around the centre, the band of nine middle pieces of 21 plus a
    // gap of 1 between the caps.
    void layout()
    {
        QString text;
        const QHash<QString, sDrawnPix_t> parts = paint(QStringLiteral("pin-entry-empty"), &text);
        const int entryLeft = (FnTest::dialogPageSize().width() - 3 * 20) / 2;
        for (int i = 0; i < 4; ++i) {
            const sDrawnPix_t d = parts.value(QStringLiteral("D%1").arg(i));
            QCOMPARE(d.pt.y(), 28);
            QCOMPARE(d.pt.x() + d.size.width() / 2, entryLeft + i * 20);
        }
        const int xm = (FnTest::dialogPageSize().width() - 9 * 22) / 2;
        for (int i = 1; i <= 9; ++i) {
            const sDrawnPix_t d = parts.value(QStringLiteral("MB%1").arg(i));
            QCOMPARE(d.pt, QPoint(xm + (i - 1) * 22, 50));
            QCOMPARE(d.size.width(), 21);
        }
        const sDrawnPix_t left = parts.value(QStringLiteral("LB"));
        QCOMPARE(left.pt.x() + left.size.width(), xm - 1);
        QCOMPARE(parts.value(QStringLiteral("RB")).pt, QPoint(xm + 9 * 22, 50));
        QVERIFY(parts.contains(QStringLiteral("Back")));
        QCOMPARE(f.key(pinModel(f), Sub::cKeyLabelSize).toInt(), 20);
        QVERIFY2(text.contains(QStringLiteral("PIN-Eingabe")), qPrintable(text));
        QCOMPARE(f.key(pinModel(f), enKeyFunctionText).toString(), QStringLiteral("OK"));
        // Nothing in the record shows which button is selected: not the images of the band and
        // the back icon, not the labels' colours, not the function text.
        for (const char* psz : {"Button", "AppPinEntryBack", "Txt=MB", "Txt=FuncTxt", "'OK'"})
            QVERIFY2(!text.contains(QLatin1String(psz)), psz);
    }

    // The fields stand apart from each other and above the button band, inside the dialog; the
    // back symbol lies on the right cap and on nothing else.
    void nothingOverlaps()
    {
        const QHash<QString, sDrawnPix_t> parts = paint(QString());
        QList<QPair<QString, QRect>> rects;
        for (int i = 0; i < 4; ++i)
            rects << qMakePair(QStringLiteral("D%1").arg(i), QRect());
        rects << qMakePair(QStringLiteral("LB"), QRect());
        for (int i = 1; i <= 9; ++i)
            rects << qMakePair(QStringLiteral("MB%1").arg(i), QRect());
        rects << qMakePair(QStringLiteral("RB"), QRect()) << qMakePair(QStringLiteral("Back"), QRect());
        const QRect dialog(QPoint(0, 0), FnTest::dialogPageSize());
        for (auto& r : rects) {
            QVERIFY2(parts.contains(r.first), qPrintable(r.first));
            r.second = QRect(parts.value(r.first).pt, parts.value(r.first).size);
            QVERIFY2(dialog.contains(r.second), qPrintable(r.first));
        }
        const int back = int(rects.size()) - 1;
        QVERIFY(rects.at(back - 1).second.contains(rects.at(back).second));
        for (int i = 0; i < back; ++i) {
            for (int j = i + 1; j <= back; ++j) {
                if (i == back - 1 && j == back)
                    continue;
                QVERIFY2(!rects.at(i).second.intersects(rects.at(j).second),
                         qPrintable(rects.at(i).first + QStringLiteral(" on ") + rects.at(j).first));
            }
        }
    }

    // Two digits entered: their fields filled, the next one blinking.
    void twoDigits()
    {
        enterDigits(f, {2, 9});
        QString text;
        paint(QStringLiteral("pin-entry-two-digits"), &text);
        QCOMPARE(f.key(pinModel(f), Sub::cKeyFieldAttr, 1).toInt(), int(enPixAttributFoc));
        QCOMPARE(f.key(pinModel(f), Sub::cKeyFieldAttr, 3).toInt(), int(enPixAttributDef));
    }

    // Above the dialog the title line keeps the main menu's title.
    void titleLineOfTheMainMenu()
    {
        QLuGenericFocusDlgView titleLine(nullptr, enViewTitleLine);
        f.pHandler->m_views.insert(enViewTitleLine, &titleLine);
        QLuBasicModel* pMenu = f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelMainMenu);
        QVERIFY(pMenu);
        pinModel(f)->controller().attachView(enViewTitleLine);
        QCOMPARE(titleLine.pGetController(), pMenu->pGetController());
        // Not while the entry has no focus.
        titleLine.setController(nullptr);
        f.focus(f.pList, true);
        pinModel(f)->controller().attachView(enViewTitleLine);
        QVERIFY(titleLine.pGetController() != pMenu->pGetController());
        titleLine.setController(nullptr);
        f.pHandler->m_views.remove(enViewTitleLine);
    }

    void wrongPin()
    {
        enterDigits(f, {1, 1, 1, 1});
        QString text;
        paint(QStringLiteral("pin-entry-wrong"), &text);
        QVERIFY2(text.contains(QStringLiteral("PIN falsch")), qPrintable(text));
        QCOMPARE(f.key(pinModel(f), enKeyFunctionText).toString(), QStringLiteral("Eingabe korrigieren"));
    }
};

QTEST_MAIN(tst_PinCodeView)
#include "support/PanelAreas.h"
#include "tst_pincodeview.moc"
