// The version list of the device settings in a real model handler: its place, its rows from
// the board's files and the units' Hellos, and the selection with its window of seven rows.

#include <QFile>
#include <QtTest>

#include "ipc/events/LuMngEvents.h"
#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/service/LuVersionListView.h"
#include "mvc/service/LuVersionMVC.h"
#include "util/LuValueKeys.h"

namespace {
using M = QLuVersionModel;
using C = QLuVersionController;

// The version list's view, which keeps the keys it was told to update for.
class RecordingView : public QLuVersionListView
{
    Q_OBJECT
public:
    RecordingView()
        : QLuVersionListView(nullptr)
    { }
    void updateData(int key) override
    {
        m_keys << key;
        QLuVersionListView::updateData(key);
    }
    QList<int> m_keys;
};

// A version model whose units answer without texts, as an entry of the handler's table may.
class BlankUnitsModel : public QLuVersionModel
{
    Q_OBJECT
public:
    explicit BlankUnitsModel(QObject* parent)
        : QLuVersionModel(parent, 700, 0, 0)
    { }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        if (key == cKeyUnitDevice || key == cKeyUnitVersion) {
            v = QString();
            return v;
        }
        return QLuVersionModel::doValueChain(key, v, sel);
    }
};
} // namespace

class tst_Version : public QObject
{
    Q_OBJECT

    FnTest::Fixture f;
    // The records from the set-up of the current test on.
    qint64 m_setUpMark = 0;

    M* version() const
    {
        return qobject_cast<M*>(f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelVersion));
    }
    void writeFile(const char* name, const QByteArray& content) const
    {
        QFile file(f.settingsDir.path() + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    void removeFile(const char* name) const
    {
        QFile::remove(f.settingsDir.path() + QLatin1Char('/') + QLatin1String(name));
    }
    void hello(u8_t address, u32_t deviceType, u16_t ver)
    {
        f.process(QLuMngDataSystemHelloEvent(address, deviceType, ver));
        flushPostedEvents();
    }
    // Name and value of an item, with the list fresh (top index -1: item i in row i + 1).
    QString name(M* pModel, int item) const { return f.key(pModel, C::cKeyRowName, item + 1).toString(); }
    QString val(M* pModel, int item) const { return f.key(pModel, C::cKeyRowValue, item + 1).toString(); }
    // The selected row of the seven painted ones, -1 for none.
    int selectedRow(M* pModel) const
    {
        int selected = -1;
        for (int r = 0; r < C::cPaintedRows; ++r) {
            if (f.key(pModel, C::cKeyRowSelected, r).toBool()) {
                if (selected != -1)
                    return -2;
                selected = r;
            }
        }
        return selected;
    }
    M* opened()
    {
        M* pModel = version();
        if (!pModel)
            return nullptr;
        f.focus(pModel, true);
        f.releaseKnob();
        return pModel;
    }
    bool boLogged(qint64 mark, const QString& text) const
    {
        for (const QLuBasicLogger& r : LogCapture::since(mark)) {
            if (r.text().contains(text))
                return true;
        }
        return false;
    }

private slots:
    void initTestCase() { f.initTestCase(); }
    void init()
    {
        m_setUpMark = LogCapture::mark();
        f.setUp();
        f.configure({});
    }
    void cleanup()
    {
        for (const char* file : {"hardware", "serialnumber", "firmware"})
            removeFile(file);
        f.tearDown();
    }

    // The fifth entry of the device settings, in place of the stand-in.
    void placeInTheDeviceSettings()
    {
        M* pModel = version();
        QVERIFY(pModel);
        QLuBasicModel* pList = f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelDeviceSettings);
        QVERIFY(pList);
        QCOMPARE(pModel->GetFunctionCode(), FunctionCode_t(0xFFF3));
        QCOMPARE(pModel->pGetParentModel(), pList);
        QCOMPARE(pModel->GetGuiPos(), u8_t(4));
        QCOMPARE(pModel->enGetModelKind(), QLuBasicModel::enModelKindVersionList);
        QVERIFY(pModel->boHasFeature(QLuBasicModel::enFeatureFocus));
        QVERIFY(pModel->boHasFeature(QLuBasicModel::enFeatureParent));
        QVERIFY(!pModel->boHasFeature(QLuBasicModel::enFeatureChilds));
        QVERIFY(!pModel->boHasFeature(QLuBasicModel::enFeaturePersistent));
        QVariant v;
        for (int key : {int(enKeyTitle), int(enKeyFocusTitle)})
            QCOMPARE(pModel->value(key, v, cNoSelector, true).toString(), QStringLiteral("Versionsinformation"));
        QVERIFY(pModel->value(enKeyHasChildren, v, cNoSelector, true).toBool());
        QCOMPARE(int(pModel->controller().enGetView()), int(enViewNone));
        // Its creation is logged with its identity, as the other built-in entries'.
        const QString created =
            QStringLiteral("creating Model:QLuVersionModel=fff3 Id:Gui=%1 Id:ParentGui=%2 u8:GuiPos=4")
                .arg(pModel->GetGuiId())
                .arg(pList->GetGuiId());
        QVERIFY2(boLogged(m_setUpMark, created), qPrintable(created));
    }

    void hardwareRow_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        QTest::newRow("8 characters") << QByteArray("HW-02-B7") << QStringLiteral("KRO1_HW-02-B7");
        QTest::newRow("8 and a line break") << QByteArray("HW-02-B7\n") << QStringLiteral("KRO1_HW-02-B7");
        QTest::newRow("8 and CR LF") << QByteArray("HW-02-B7\r\n") << QStringLiteral("KRO1_HW-02-B7");
        QTest::newRow("9 characters") << QByteArray("HW-002-B7") << QStringLiteral("HW-002-B7");
        QTest::newRow("9 and a line break") << QByteArray("HW-002-B7\n") << QStringLiteral("HW-002-B7");
        // One break only, and no trimming otherwise.
        QTest::newRow("two breaks") << QByteArray("HW-02\n\n") << QStringLiteral("KRO1_HW-02\n");
        QTest::newRow("blank kept") << QByteArray(" HW-2-B7") << QStringLiteral("KRO1_ HW-2-B7");
        QTest::newRow("lone CR kept") << QByteArray("HW-02-B7\r") << QStringLiteral("HW-02-B7\r");
    }
    void hardwareRow()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        writeFile("hardware", file);
        M* pModel = opened();
        QVERIFY(pModel);
        QCOMPARE(name(pModel, 0), QStringLiteral("Hardware"));
        QCOMPARE(val(pModel, 0), shown);
    }

    void serialRow_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        QTest::newRow("12 hex digits") << QByteArray("0a1b2c3d4e5f") << QStringLiteral("0a-1b-2c-3d-4e-5f");
        QTest::newRow("with a line break") << QByteArray("0a1b2c3d4e5f\n") << QStringLiteral("0a-1b-2c-3d-4e-5f");
        QTest::newRow("case kept") << QByteArray("0A1B2C3D4E5F") << QStringLiteral("0A-1B-2C-3D-4E-5F");
        QTest::newRow("rest dropped") << QByteArray("  0a1b2c3d4e5f77 x\n") << QStringLiteral("0a-1b-2c-3d-4e-5f");
        QTest::newRow("twelfth not hex") << QByteArray("0a1b2c3d4e5g") << QStringLiteral("0a1b2c3d4e5g");
        QTest::newRow("eleven") << QByteArray("0a1b2c3d4e5\n") << QStringLiteral("0a1b2c3d4e5");
        QTest::newRow("inner blank simplified") << QByteArray("0a1b2c \t 3d4e5f") << QStringLiteral("0a1b2c 3d4e5f");
    }
    void serialRow()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        writeFile("serialnumber", file);
        M* pModel = opened();
        QVERIFY(pModel);
        QCOMPARE(name(pModel, 3), QStringLiteral("Serien-Nr."));
        QCOMPARE(val(pModel, 3), shown);
    }

    // The other rows of the panel, and what the missing files give.
    void ownRows()
    {
        writeFile("firmware", " 2.1\t  build 7 \n");
        const qint64 mark = LogCapture::mark();
        M* pModel = opened();
        QVERIFY(pModel);
        QCOMPARE(name(pModel, 1), QStringLiteral("Firmware"));
        QCOMPARE(val(pModel, 1), QStringLiteral("2.1 build 7"));
        QCOMPARE(name(pModel, 2), QStringLiteral("GUI"));
        QCOMPARE(val(pModel, 2), QStringLiteral("0.1.6 (11)"));
        QCOMPARE(name(pModel, 4), QStringLiteral("DudAroZev"));
        QCOMPARE(val(pModel, 4), QStringLiteral("1.2.4 (0)"));
        QVERIFY(boLogged(mark, QStringLiteral("RTC version string '1.2.4' - own string '1.2.4 (0)'")));
        // "not available" is longer than the prefix rule's eight characters.
        QCOMPARE(val(pModel, 0), QStringLiteral("not available"));
        QCOMPARE(val(pModel, 3), QStringLiteral("not available"));
        removeFile("firmware");
        QCOMPARE(val(pModel, 1), QStringLiteral("not available"));
        // Five items; nothing before the first and after the last.
        QCOMPARE(f.key(pModel, enKeyChildCount).toInt(), 5);
        QCOMPARE(name(pModel, -1), QString());
        QCOMPARE(val(pModel, -1), QString());
        QCOMPARE(name(pModel, 5), QString());
        QCOMPARE(val(pModel, 5), QString());
        QVERIFY(!f.key(pModel, enKeyWithScrollBar).toBool());
    }

    // A row per unit after the panel's own, ordered by address; two units make seven items
    // and the scroll bar.
    void unitRows()
    {
        M* pModel = opened();
        QVERIFY(pModel);
        hello(0xBE, 0x63430000, (2 << 11) | (3 << 6) | 4);
        hello(0x20, 0x61200000, 1);
        QCOMPARE(f.key(pModel, enKeyChildCount).toInt(), 7);
        QVERIFY(f.key(pModel, enKeyWithScrollBar).toBool());
        QCOMPARE(name(pModel, 5), QStringLiteral("61200000"));
        QCOMPARE(val(pModel, 5), QStringLiteral("0.0.1"));
        QCOMPARE(name(pModel, 6), QStringLiteral("63430000"));
        QCOMPARE(val(pModel, 6), QStringLiteral("2.3.4"));
        QCOMPARE(name(pModel, 7), QString());
        // The model answers the units' keys only for the units' items.
        QVariant v;
        QVERIFY(!pModel->value(M::cKeyUnitDevice, v, 4, false).isValid());
        QVERIFY(!pModel->value(M::cKeyUnitVersion, v, 7, false).isValid());
        // One unit: six items, no scroll bar yet.
        f.process(QLuEvent(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_RESTART));
        hello(0x20, 0x61200000, 1);
        QCOMPARE(f.key(pModel, enKeyChildCount).toInt(), 6);
        QVERIFY(!f.key(pModel, enKeyWithScrollBar).toBool());
    }

    // A unit without a device type or version text gets a name and a value by its item.
    void blankUnitTexts()
    {
        hello(0x20, 0x61200000, 1);
        auto* pModel = new BlankUnitsModel(f.pHandler);
        QCOMPARE(f.key(pModel, enKeyChildCount).toInt(), 6);
        QCOMPARE(f.key(pModel, C::cKeyRowName, 6).toString(), QStringLiteral("unknown_5"));
        QCOMPARE(f.key(pModel, C::cKeyRowValue, 6).toString(), QStringLiteral("noVal_5"));
        delete pModel;
    }

    // A selector that names no item answers as an empty row, however far off it is; the top
    // index (2 here, eight items) is never added to it.
    void selectorOutsideTheRows_data()
    {
        QTest::addColumn<int>("sel");
        QTest::newRow("largest int") << INT_MAX;
        QTest::newRow("smallest int") << INT_MIN;
        QTest::newRow("before the first item") << -3;
        QTest::newRow("after the last item") << 6;
    }
    void selectorOutsideTheRows()
    {
        QFETCH(int, sel);
        for (int i = 0; i < 3; ++i)
            hello(u8_t(0x20 + 2 * i), 0x61200000u + u32_t(i), 1);
        M* pModel = opened();
        QVERIFY(pModel);
        f.turnRight(7);
        QCOMPARE(pModel->controller().iGetTopIndex(), 2);
        QVERIFY(!f.key(pModel, C::cKeyRowSelected, sel).toBool());
        QCOMPARE(f.key(pModel, C::cKeyRowName, sel).toString(), QString());
        QCOMPARE(f.key(pModel, C::cKeyRowValue, sel).toString(), QString());
        // Any other key with such a selector goes on down the chain.
        QCOMPARE(f.key(pModel, enKeyFocusPos, sel).toInt(), 7);
    }

    // Knob release opens the list in view 19, the menu key closes it; the entry stays focused.
    void openAndClose()
    {
        M* pModel = version();
        QVERIFY(pModel);
        C& c = pModel->controller();
        f.focus(pModel, true);
        QCOMPARE(c.iGetState(), int(C::enStateEntry));
        QVERIFY(!c.boIsInSubState());
        f.pHandler->m_shown.clear();
        f.releaseKnob();
        QCOMPARE(c.iGetState(), int(C::enStateList));
        QVERIFY(c.boIsInSubState());
        QCOMPARE(int(c.enGetView()), int(enViewVersionList));
        QCOMPARE(f.pHandler->m_shown, QList<int>{int(enViewVersionList)});
        // A second release while open changes nothing.
        f.releaseKnob();
        QCOMPARE(c.iGetState(), int(C::enStateList));
        QCOMPARE(f.pHandler->m_shown, QList<int>{int(enViewVersionList)});
        f.releaseMenu();
        QCOMPARE(c.iGetState(), int(C::enStateEntry));
        QVERIFY(pModel->boHasFocus());
        QCOMPARE(f.pHandler->m_shown.last(), int(enViewNone));
        // Closed, the menu key leaves the entry for the device settings.
        f.releaseMenu();
        QVERIFY(!pModel->boHasFocus());
        QCOMPARE(f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused),
                 f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelDeviceSettings));
    }

    // The selection moves within the items and the window keeps it in rows 1 to 5; the
    // rows above and below show its neighbours.
    void selectionAndWindow_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<QList<int>>("turns");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("row");
        QTest::newRow("five: start") << 0 << QList<int>{} << 0 << -1 << 1;
        QTest::newRow("five: left on the first") << 0 << QList<int>{-1} << 0 << -1 << 1;
        QTest::newRow("five: to the last") << 0 << QList<int>{1, 1, 1, 1} << 4 << -1 << 5;
        QTest::newRow("five: right on the last") << 0 << QList<int>{1, 1, 1, 1, 1, 1} << 4 << -1 << 5;
        QTest::newRow("seven: fifth row") << 2 << QList<int>{1, 1, 1, 1} << 4 << -1 << 5;
        QTest::newRow("seven: window follows") << 2 << QList<int>{1, 1, 1, 1, 1} << 5 << 0 << 5;
        QTest::newRow("seven: the last") << 2 << QList<int>{1, 1, 1, 1, 1, 1, 1, 1} << 6 << 1 << 5;
        QTest::newRow("seven: back one") << 2 << QList<int>{1, 1, 1, 1, 1, 1, -1} << 5 << 1 << 4;
        QTest::newRow("seven: back to row 1") << 2 << QList<int>{1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1} << 1 << 0 << 1;
        QTest::newRow("seven: back to the first")
            << 2 << QList<int>{1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1} << 0 << -1 << 1;
    }
    void selectionAndWindow()
    {
        QFETCH(int, units);
        QFETCH(QList<int>, turns);
        QFETCH(int, current);
        QFETCH(int, top);
        QFETCH(int, row);
        for (int i = 0; i < units; ++i)
            hello(u8_t(0x20 + 2 * i), 0x61200000u + u32_t(i), 1);
        M* pModel = opened();
        QVERIFY(pModel);
        C& c = pModel->controller();
        for (int t : turns) {
            if (t > 0)
                f.turnRight();
            else
                f.turnLeft();
        }
        QCOMPARE(c.iGetCurrentIndex(), current);
        QCOMPARE(c.iGetTopIndex(), top);
        QCOMPARE(f.key(pModel, enKeyFocusPos).toInt(), current);
        QCOMPARE(selectedRow(pModel), row);
        // The turns stayed in the list.
        QVERIFY(f.pList->m_controller.m_events.isEmpty());
        QVERIFY(pModel->boHasFocus());
    }

    // Closed, the turns belong to the device settings; the focus resets the list.
    void turnsWhileClosedAndReset()
    {
        M* pModel = opened();
        QVERIFY(pModel);
        C& c = pModel->controller();
        f.turnRight(2);
        QCOMPARE(c.iGetCurrentIndex(), 2);
        f.releaseMenu();
        QCOMPARE(c.iGetState(), int(C::enStateEntry));
        f.turnLeft();
        QVERIFY(!pModel->boHasFocus());
        f.focus(pModel, true);
        QCOMPARE(c.iGetCurrentIndex(), 0);
        QCOMPARE(c.iGetTopIndex(), -1);
        QCOMPARE(c.iGetState(), int(C::enStateEntry));
    }

    // A Hello repaints the open list without a wrong-key record; the view's own keys repaint
    // quietly, any other is logged.
    void viewUpdates()
    {
        RecordingView view;
        f.pHandler->m_views.insert(enViewVersionList, &view);
        M* pModel = opened();
        QVERIFY(pModel);
        QCOMPARE(pModel->controller().pGetView(), &view);
        qint64 mark = LogCapture::mark();
        // A unit's Hello may move every row behind the panel's own: the whole view repaints.
        view.m_keys.clear();
        hello(0x20, 0x61200000, 1);
        QCOMPARE(view.m_keys, QList<int>{-1});
        for (int key : {-1, 800, 801, 802, 803, 10301, 18066})
            view.updateData(key);
        QVERIFY(!boLogged(mark, QStringLiteral("DEV_ERROR")));
        view.updateData(4711);
        QVERIFY(boLogged(mark, QStringLiteral("DEV_ERROR: wrong key 4711")));
        QCOMPARE(QByteArray(view.pszGetViewName()), QByteArray("VersionListView"));
        QCOMPARE(int(view.enGetView()), int(enViewVersionList));
        // The entry left, its controller lets the view go.
        f.releaseMenu();
        f.releaseMenu();
        QCOMPARE(pModel->controller().pGetView(), nullptr);
        f.pHandler->m_views.clear();
    }
};

QTEST_MAIN(tst_Version)
#include "tst_version.moc"
