// The pictures of the media boxes' pages as the program draws them, at the stretch factor the
// build gives (one per test program: the views take it once per process): the CD box's menu of
// four icons, the video box's of three, and the CD choice with the chosen CD marked, its rows
// apart and their texts inside them.
#include <QSettings>
#include <QtTest>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/dimm/tst_fnviews.h"
#include "mvc/list/LuGenericListView.h"
#include "mvc/media/tst_mediaboxsupport.h"
#include "mvc/view/LuGenericFocusDlgView.h"

using namespace FnTest;
using namespace MediaTest;

#ifndef TST_STRETCH
#define TST_STRETCH 1
#endif

class TstMediaBoxViews : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { m_fx.setUp(); }
    void cleanup() { m_fx.tearDown(); }

    void menus_data();
    void menus();
    void cdChoice();

private:
    static QString pngName(const char* name);
    QLuBasicController* ctrl() const { return m_fx.model(cChannel)->pGetController(); }

    Fixture m_fx;
};

void TstMediaBoxViews::initTestCase()
{
    m_fx.initTestCase();
    QSettings ini(m_fx.settingsDir.path() + QStringLiteral("/Tavero.ini"), QSettings::IniFormat);
    ini.setValue(QStringLiteral("SystemModel/u8StretchFactor"), TST_STRETCH);
}

QString TstMediaBoxViews::pngName(const char* name)
{
    return QString::fromLatin1(name) + (TST_STRETCH == 1 ? QString() : QStringLiteral("-x%1").arg(TST_STRETCH));
}

void TstMediaBoxViews::menus_data()
{
    QTest::addColumn<int>("appId");
    QTest::addColumn<int>("icons");
    QTest::addColumn<QString>("name");
    QTest::newRow("CD box") << 0xC00C << 4 << pngName("media-cd-menu");
    QTest::newRow("video box") << 0xC00D << 3 << pngName("media-video-menu");
}

void TstMediaBoxViews::menus()
{
    QFETCH(int, appId);
    QFETCH(int, icons);
    QFETCH(QString, name);
    m_fx.configure({{cChannel, record(u16_t(appId), cCfgEnableUsed | cCfgSixCds)}});
    QVERIFY(m_fx.model(cChannel));
    m_fx.busValue(cChannel, 2, bytes({1}));
    m_fx.focus(m_fx.model(cChannel), true);
    m_fx.releaseKnob();
    // The control entry selected.
    m_fx.turnRight(icons - 2);
    QLuGenericFocusDlgView view(nullptr, enViewGenericFocusDlg);
    QHash<QString, sDrawnPix_t> pix;
    const QImage image = drawPage(view, ctrl(), name, dialogPageSize(TST_STRETCH), &pix);
    QVERIFY(!image.isNull());
    for (int i = 0; i < icons; ++i)
        QVERIFY2(pix.contains(QStringLiteral("Icon%1").arg(i)), qPrintable(QString::number(i)));
    QVERIFY(!pix.contains(QStringLiteral("Icon%1").arg(icons)));
    // The selected icon is the large one.
    QVERIFY(pix.value(QStringLiteral("Icon%1").arg(icons - 2)).size.width()
            > pix.value(QStringLiteral("Icon0")).size.width());
    m_fx.focus(m_fx.pList, false);
}

void TstMediaBoxViews::cdChoice()
{
    m_fx.configure({{cChannel, record(0xC00C, cCfgEnableUsed | cCfgSixCds)}});
    QVERIFY(m_fx.model(cChannel));
    m_fx.busValue(cChannel, 2, bytes({1}));
    m_fx.busValue(cChannel, 3, bytes({2}));
    m_fx.focus(m_fx.model(cChannel), true);
    m_fx.releaseKnob();
    m_fx.turnRight();
    m_fx.releaseKnob();
    QLuSimpleListView view(nullptr);
    const qint64 mark = LogCapture::mark();
    const QImage image = drawPage(view, ctrl(), pngName("media-cd-choice"), listPageSize(TST_STRETCH));
    QVERIFY(!image.isNull());
    QString text;
    for (const QLuBasicLogger& r : LogCapture::since(mark)) {
        if (r.text().startsWith(QStringLiteral("View=SimpleListView")))
            text = r.text();
    }
    for (int i = 1; i <= 5; ++i)
        QVERIFY2(text.contains(QStringLiteral("'CD %1'").arg(i)), qPrintable(text));
    // The radio mark on the chosen CD only, the third row.
    const QStringList rows = text.split(QStringLiteral("Pix=B"));
    QVERIFY2(rows.size() > 5, qPrintable(text));
    for (int row = 1; row <= 5; ++row)
        QCOMPARE(rows.at(row).contains(QStringLiteral("ListRadioAct")), row == 3);
    // Readable at every stretch: each row in its own band.
    QCOMPARE(strRowsUnreadable(text, view.width()), QString());
    m_fx.focus(m_fx.pList, false);
}

QTEST_MAIN(TstMediaBoxViews)
#include "tst_mediaboxviews.moc"
