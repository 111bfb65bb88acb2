// The radio's menu with its three icons, its station list, and the sound mute's list, drawn
// by the program's views from the real controllers, with the pictures left for the reviewers
// (TAVERO_VIEW_PNG_DIR). Built twice: at stretch factor 1 and, as its own program since the
// views take the stretch once per process, at 2 (MEDIA_VIEW_STRETCH); at both the lists' rows
// stand apart, each text inside its row.

#include <QApplication>
#include <QSettings>
#include <QtTest>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/dimm/tst_fnviews.h"
#include "mvc/list/LuGenericListView.h"
#include "mvc/media/LuMuteMVC.h"
#include "mvc/media/LuRadioMVC.h"
#include "mvc/media/RadioRecord.h"
#include "mvc/view/LuGenericFocusDlgView.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

#ifndef MEDIA_VIEW_STRETCH
#define MEDIA_VIEW_STRETCH 1
#endif

namespace {
using M = QLuMediaRadioModel;
using C = QLuMediaRadioController;
const int cStretch = MEDIA_VIEW_STRETCH;

QString pngName(const char* base)
{
    // At stretch 1 the base name stays as it is; at 2 "media-radio-menu" becomes
    // "media-radio-menu-x2", so the pictures of the two programs don't overwrite each other.
    return cStretch == 1 ? QString::fromLatin1(base) : QStringLiteral("%1-x%2").arg(QLatin1String(base)).arg(cStretch);
}

QSize stretched(const QSize& size)
{
    return size * cStretch;
}
} // namespace

class tst_RadioViews : public QObject
{
    Q_OBJECT

    FnTest::Fixture f;
    // init() makes new views for each test and cleanup() deletes them. The handler's m_views holds
    // the same pointers in between, so the two must stay in step.
    QLuGenericFocusDlgView* m_pMenuView = nullptr;
    QLuSimpleListView* m_pStationView = nullptr;
    QLuGenericListView* m_pListView = nullptr;

    // Puts the focus on a radio built from the record and sends it a 1 on cDptEinAus. The result
    // is null when the focused model is no radio, so each caller has to check it before use.
    M* radio()
    {
        auto* pModel = qobject_cast<M*>(f.focused(RadioTest::cChannel, RadioTest::record(0x40)));
        if (pModel)
            f.busValue(RadioTest::cChannel, M::cDptEinAus, FnTest::bytes({1}));
        return pModel;
    }

private slots:
    void initTestCase()
    {
        // The fixture goes first because the path of the settings file comes from its folder. The
        // factor has to be in the file before init() builds the first view. The local QSettings
        // object writes its changes out when it is destroyed at the end of this method.
        f.initTestCase();
        QSettings ini(f.settingsDir.path() + QStringLiteral("/Tavero.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("SystemModel/u8StretchFactor"), cStretch);
    }
    void init()
    {
        f.setUp();
        m_pMenuView = new QLuGenericFocusDlgView(nullptr, enViewGenericFocusDlg);
        m_pStationView = new QLuSimpleListView(nullptr);
        m_pListView = new QLuGenericListView(nullptr, enViewGenericList);
        m_pMenuView->resize(stretched(FnTest::dialogPageSize()));
        m_pStationView->resize(stretched(FnTest::listPageSize()));
        m_pListView->resize(stretched(FnTest::listPageSize()));
        f.pHandler->m_views.insert(enViewGenericFocusDlg, m_pMenuView);
        f.pHandler->m_views.insert(enViewSimpleList, m_pStationView);
        f.pHandler->m_views.insert(enViewGenericList, m_pListView);
    }
    void cleanup()
    {
        // The handler forgets the views before the fixture is taken down, and the view objects are
        // deleted last, so nothing in tearDown() can meet a deleted view.
        f.pHandler->m_views.clear();
        f.tearDown();
        delete m_pMenuView;
        delete m_pStationView;
        delete m_pListView;
    }

    // The open menu on its station entry: three icons, the selected one large, and its text.
    void radioMenu()
    {
        QVariant stretch;
        // Makes sure that the factor from the settings file has arrived; otherwise the picture
        // would be stored under the name of the wrong stretch.
        QCOMPARE(f.pHandler->value(enSysKeyStretchFactor, stretch, cNoSelector).toInt(), cStretch);
        M* pModel = radio();
        QVERIFY(pModel);
        f.releaseKnob();
        f.turnRight();
        QCOMPARE(pModel->controller().iGetState(), int(C::enStateStation));
        QCOMPARE(m_pMenuView->pGetController(), &pModel->controller());
        // The mark is set directly before drawing, so that only the records of this one paint are
        // evaluated.
        const qint64 mark = LogCapture::mark();
        QString text;
        renderView(*m_pMenuView, pngName("media-radio-menu"));
        const QHash<QString, sDrawnPix_t> pix = drawnPixmaps(mark, &text);
        QCOMPARE(pix.size() >= 3, true);
        QVERIFY2(text.contains(QStringLiteral("'Sender wählen...'")), qPrintable(text));
    }

    // Four stations, the third one chosen.
    void stationList()
    {
        M* pModel = radio();
        QVERIFY(pModel);
        f.busValue(RadioTest::cChannel, M::cDptSender, FnTest::bytes({2}));
        // The first release and the turn lead to the station entry, as in radioMenu(); the second
        // release opens its list.
        f.releaseKnob();
        f.turnRight();
        f.releaseKnob();
        QCOMPARE(m_pStationView->pGetController(), &pModel->controller());
        const qint64 mark = LogCapture::mark();
        QString text;
        renderView(*m_pStationView, pngName("media-radio-stations"));
        drawnPixmaps(mark, &text, QStringLiteral("View=SimpleListView"));
        for (const char* name : {"Eins", "Zwei", "Drei", "Vier"})
            QVERIFY2(text.contains(QStringLiteral("'%1'").arg(QLatin1String(name))), qPrintable(text.left(3000)));
        QVERIFY(!text.contains(QStringLiteral("'Fünf'")));
        // One active and three inactive icons make four rows. The comma after the number keeps an
        // icon number from matching a longer one that begins with the same digits.
        QCOMPARE(int(text.count(QStringLiteral("[GSLAA:%1,").arg(int(enBitListRadioAct)))), 1);
        QCOMPARE(int(text.count(QStringLiteral("[GSLAA:%1,").arg(int(enBitListRadioInact)))), 3);
        // An empty string means that no row was objected to; on a failure the comparison prints
        // the returned text.
        QCOMPARE(FnTest::strRowsUnreadable(text, m_pStationView->width()), QString());
    }

    // The sound mute's list with the sound on.
    void muteList()
    {
        f.configure({});
        // The sound is switched on before the mute gets the focus, so the list is opened with that
        // state in place.
        f.pHandler->pGetSystemModel()->setVal(enSysKeySoundOn, true, cNoSelector, true);
        QLuBasicModel* pMute = nullptr;
        // The model is picked by its function code and not by its position in the handler's list.
        for (QLuBasicModel* pModel : f.pHandler->models()) {
            if (pModel->GetFunctionCode() == QLuMuteModel::enAppId)
                pMute = pModel;
        }
        QVERIFY(pMute);
        f.focus(pMute, true);
        f.releaseKnob();
        QCOMPARE(m_pListView->pGetController(), pMute->pGetController());
        const qint64 mark = LogCapture::mark();
        QString text;
        renderView(*m_pListView, pngName("media-mute-list"));
        drawnPixmaps(mark, &text, QStringLiteral("View=GenericListView"));
        QVERIFY2(text.contains(QStringLiteral("'Ton Aus'")) && text.contains(QStringLiteral("'Ton An'")),
                 qPrintable(text));
        QCOMPARE(int(text.count(QStringLiteral("[GSLAA:%1,").arg(int(enBitListRadioAct)))), 1);
        QCOMPARE(FnTest::strRowsUnreadable(text, m_pListView->width()), QString());
    }
};

int main(int argc, char** argv)
{
    // The application is declared before the test object, so it still exists when the test and its
    // fixture are destroyed.
    QApplication app(argc, argv);
    tst_RadioViews test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_radioviews.moc"
