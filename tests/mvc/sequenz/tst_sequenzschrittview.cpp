// The step page of a sequence actuator drawn at stretch factor 2: the button bar, the numbers
// and labels, the value icon and the function text where the stretched layout puts them, for
// the page states that focus a field, blank a number or focus the value entry. Its own test
// program: the view takes the stretch factor once per process, at its first paint.

#include <QtTest>

#include "mvc/sequenz/LuSequenzSchrittFocusDlgView.h"
#include "mvc/sub/tst_timedlg_master.h"
#include "qtx/LuPixHandler.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "support/ViewTestSupport.h"

namespace {
enum : int { cStretch = 2, cWidth = 640, cHeight = 240 };

// What a step controller answers the view: the three fields' attributes and numbers, the
// labels, the value icon of entry 3 and the function text.
class StepPageController : public KeyController
{
    Q_OBJECT
public:
    StepPageController()
        : KeyController(enViewSequenceStep)
    { }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        static const char* const s_apszLabels[3] = {"hh", "mm", "ss"};
        if (key == 18065 && sel >= 0 && sel < 3)
            v = m_aAttr[sel];
        else if (key == 15702 && sel >= 0 && sel < 3)
            v = m_aDigits[sel];
        else if (key == 15701 && sel >= 0 && sel < 3)
            v = QString::fromLatin1(s_apszLabels[sel]);
        else if (key == 18063)
            v = int(enPixFocusSettings);
        else if (key == 18064)
            v = m_iIconSize;
        else if (key == 18060)
            v = m_strFunction;
        else
            KeyController::doValueChain(key, v, sel);
        return v;
    }

    int m_aAttr[3] = {16, 16, 16};
    QString m_aDigits[3];
    int m_iIconSize = 42;
    QString m_strFunction;
};
} // namespace

class tst_SequenzSchrittView : public QObject
{
    Q_OBJECT

    ViewTestStand* m_pStand = nullptr;

private slots:
    void initTestCase()
    {
        LogCapture::install();
        m_pStand = new ViewTestStand;
        m_pStand->setStretch(cStretch);
    }
    void cleanupTestCase() { delete m_pStand; }

    void layoutAtStretch2_data()
    {
        QTest::addColumn<QList<int>>("attrs");
        QTest::addColumn<QStringList>("digits");
        QTest::addColumn<int>("iconSize");
        QTest::addColumn<QString>("function");
        QTest::addColumn<int>("focused");
        QTest::newRow("hours entry") << QList<int>{15, 16, 16} << QStringList{"2", "3", "4"} << 42
                                     << QStringLiteral("Stunden ändern") << 0;
        QTest::newRow("minutes being changed, blink off")
            << QList<int>{16, 15, 16} << QStringList{"2", "", "4"} << 42 << QStringLiteral("OK") << 1;
        QTest::newRow("value entry") << QList<int>{16, 16, 16} << QStringList{"2", "3", "4"} << 56
                                     << QStringLiteral("Wert bearbeiten...") << -1;
    }
    void layoutAtStretch2()
    {
        QFETCH(QList<int>, attrs);
        QFETCH(QStringList, digits);
        QFETCH(int, iconSize);
        QFETCH(QString, function);
        QFETCH(int, focused);
        StepPageController ctrl;
        for (int i = 0; i < 3; ++i) {
            ctrl.m_aAttr[i] = attrs.at(i);
            ctrl.m_aDigits[i] = digits.at(i);
        }
        ctrl.m_iIconSize = iconSize;
        ctrl.m_strFunction = function;
        QLuSequenzSchrittFocusDlgView view(nullptr);
        view.resize(cWidth, cHeight);
        view.setController(&ctrl);
        const QList<sPart_t> parts = paintParts(view);
        const int s = cStretch;
        const int minutesX = 80 * s;
        const int field = 40 * s;
        const int gap = 2 * s;
        const int edge = 10 * s;

        // The bar: the minutes field at 160, the hours and seconds fields one gap beside it.
        QCOMPARE(part(parts, "MB").rect, QRect(minutesX, 50 * s, field, part(parts, "MB").rect.height()));
        QCOMPARE(part(parts, "LE").rect.topLeft(), QPoint(minutesX - gap - edge, 50 * s));
        QCOMPARE(part(parts, "LE").rect.width(), edge);
        QCOMPARE(part(parts, "LB").rect.right() + 1, minutesX - gap - edge);
        QCOMPARE(part(parts, "RE").rect.topLeft(), QPoint(minutesX + field + gap, 50 * s));
        QCOMPARE(part(parts, "RB").rect.topLeft(), QPoint(minutesX + field + gap + edge, 50 * s));

        static const char* const s_apszValue[3] = {"val_hh", "val_mm", "val_ss"};
        static const char* const s_apszLabel[3] = {"desc_hh", "desc_mm", "desc_ss"};
        static const char* const s_apszUnit[3] = {"hh", "mm", "ss"};
        for (int i = 0; i < 3; ++i) {
            const int x = minutesX - gap - field + i * (field + gap);
            const sPart_t number = part(parts, QLatin1String(s_apszValue[i]));
            const sPart_t label = part(parts, QLatin1String(s_apszLabel[i]));
            // The records give the drawn text's box, centred in its field.
            QCOMPARE(number.text, digits.at(i));
            if (!number.text.isEmpty()) {
                QCOMPARE(number.rect.top(), 71 * s);
                QVERIFY2(qAbs(number.rect.center().x() - (x + field / 2)) <= 1, s_apszValue[i]);
            }
            QCOMPARE(label.rect.top(), 45 * s);
            QVERIFY2(qAbs(label.rect.center().x() - (x + field / 2)) <= 1, s_apszLabel[i]);
            QCOMPARE(label.text, QString::fromLatin1(s_apszUnit[i]));
            if (!number.text.isEmpty())
                QCOMPARE(number.color, colorOf(*m_pStand->m_pSystem, i == focused ? 8 : 7));
            // Beside a blank number the label keeps its field's focused colour.
            QCOMPARE(label.color, colorOf(*m_pStand->m_pSystem, i == focused ? 3 : 9));
        }

        // The value icon: its centre 57 x 2 below the top, its right edge 40 pixels from the border.
        const sPart_t icon = part(parts, "IconVal");
        QCOMPARE(icon.rect.top() + icon.rect.height() / 2, 57 * s);
        QCOMPARE(icon.rect.right() + 1, cWidth - 40);
        const sPart_t text = part(parts, "FuncTxt");
        QCOMPARE(text.rect.top(), 105 * s);
        QCOMPARE(text.text, function);
        m_iconWidths.insert(iconSize, icon.rect.width());
    }

    // The value entry's icon is drawn at the larger size.
    void valueEntryIconIsLarger()
    {
        QVERIFY(m_iconWidths.contains(42) && m_iconWidths.contains(56));
        QVERIFY(m_iconWidths.value(56) > m_iconWidths.value(42));
    }

private:
    QHash<int, int> m_iconWidths;
};

QTEST_MAIN(tst_SequenzSchrittView)
#include "tst_sequenzschrittview.moc"
