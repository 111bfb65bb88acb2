// The version list drawn by its view from the real controller, with and without the scroll
// bar, with the pictures left for the reviewers (TAVERO_VIEW_PNG_DIR).

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include "ipc/events/LuMngEvents.h"
#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/dimm/tst_fnviews.h"
#include "mvc/service/LuVersionListView.h"
#include "mvc/service/LuVersionMVC.h"

namespace {
using M = QLuVersionModel;

struct sText_t
{
    QString name;
    QRect rect;
    QString text;
};

// The texts of the paint record in the order drawn.
QList<sText_t> texts(const QString& record)
{
    QList<sText_t> out;
    const QRegularExpression re(QStringLiteral("Txt=(T[12]):(-?\\d+),(-?\\d+),(\\d+),(\\d+),'([^']*)'"));
    for (auto it = re.globalMatch(record); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out << sText_t{
            m.captured(1),
            QRect(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(), m.captured(5).toInt()),
            m.captured(6)};
    }
    return out;
}
} // namespace

class tst_VersionViews : public QObject
{
    Q_OBJECT

    FnTest::Fixture f;
    QLuVersionListView* m_pView = nullptr;

    void writeFile(const char* name, const QByteArray& content) const
    {
        QFile file(f.settingsDir.path() + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    M* opened()
    {
        auto* pModel = qobject_cast<M*>(f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelVersion));
        if (!pModel)
            return nullptr;
        f.focus(pModel, true);
        f.releaseKnob();
        return pModel;
    }
    // The paint record of the view drawn for the controller, and the picture.
    QString paint(M* pModel, const QString& png, QImage* pImage = nullptr)
    {
        const qint64 mark = LogCapture::mark();
        const QImage image = FnTest::drawPage(*m_pView, &pModel->controller(), png, FnTest::listPageSize());
        if (pImage)
            *pImage = image;
        QString record;
        drawnPixmaps(mark, &record, QStringLiteral(" act,count:"));
        return record;
    }

private slots:
    void initTestCase() { f.initTestCase(); }
    void init()
    {
        f.setUp();
        f.configure({});
        m_pView = new QLuVersionListView(nullptr);
        writeFile("hardware", "HW-02-B7\n");
        writeFile("serialnumber", "0a1b2c3d4e5f\n");
        writeFile("firmware", "KRO1 Firmware 3.2.1 (build 2026-11-30, release candidate)\n");
    }
    void cleanup()
    {
        delete m_pView;
        m_pView = nullptr;
        f.tearDown();
    }

    // Five items: row 0 stays empty, the first item is selected in row 1, no scroll bar; the
    // value column reaches to 7 pixels before the edge.
    void withoutScrollBar()
    {
        M* pModel = opened();
        QVERIFY(pModel);
        const QString record = paint(pModel, QStringLiteral("version-list"));
        const QList<sText_t> t = texts(record);
        QCOMPARE(t.size(), 10);
        QCOMPARE(t.at(0).text, QStringLiteral("Hardware"));
        QCOMPARE(t.at(1).text, QStringLiteral("KRO1_HW-02-B7"));
        QCOMPARE(t.at(6).text, QStringLiteral("Serien-Nr."));
        QCOMPARE(t.at(7).text, QStringLiteral("0a-1b-2c-3d-4e-5f"));
        QCOMPARE(t.at(9).text, QStringLiteral("1.2.4 (0)"));
        // Row r: baseline at 28 r + 22, the name from 14, the value from 140.
        for (int i = 0; i < t.size(); ++i) {
            QCOMPARE(t.at(i).rect.top(), 28 * (1 + i / 2) + 22);
            QCOMPARE(t.at(i).rect.left(), i % 2 ? 140 : 14);
        }
        // The long firmware text is cut to its column.
        QVERIFY(t.at(3).text.endsWith(QChar(0x2026)) || t.at(3).text.endsWith(QStringLiteral("...")));
        QVERIFY(t.at(3).rect.right() <= FnTest::listPageSize().width() - 7);
        QVERIFY(t.at(3).rect.right() > FnTest::listPageSize().width() - 16);
        QVERIFY(record.contains(QStringLiteral("Pix=Focuszeile:7,29,")));
        QVERIFY(!record.contains(QStringLiteral("Pix=Focuszeile:7,1,")));
    }

    // Two units: seven items, the scroll bar, and the value column ends 16 pixels before the
    // edge; at the last item the window has moved by one.
    void withScrollBar()
    {
        f.process(QLuMngDataSystemHelloEvent(0x20, 0x61200000, 1));
        f.process(QLuMngDataSystemHelloEvent(0xBE, 0x63430000, (1 << 11) | (2 << 6) | 3));
        M* pModel = opened();
        QVERIFY(pModel);
        f.turnRight(6);
        const QString record = paint(pModel, QStringLiteral("version-list-scroll"));
        const QList<sText_t> t = texts(record);
        // Items 1 to 6 in rows 0 to 5; the last one selected in row 5.
        QCOMPARE(t.size(), 12);
        QCOMPARE(t.at(0).text, QStringLiteral("Firmware"));
        QCOMPARE(t.at(0).rect.top(), 22);
        QCOMPARE(t.at(8).text, QStringLiteral("61200000"));
        QCOMPARE(t.at(9).text, QStringLiteral("0.0.1"));
        QCOMPARE(t.at(10).text, QStringLiteral("63430000"));
        QCOMPARE(t.at(11).text, QStringLiteral("1.2.3"));
        QCOMPARE(t.at(11).rect.top(), 28 * 5 + 22);
        QVERIFY(t.at(1).rect.right() <= FnTest::listPageSize().width() - 16);
        QVERIFY(record.contains(QStringLiteral("Pix=Focuszeile:7,141,")));
    }
};

QTEST_MAIN(tst_VersionViews)
#include "tst_versionviews.moc"
