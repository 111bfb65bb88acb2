// The circle main menu's views: the MainMenuView and MainSelectedView groups, the places
// of the icons on the ellipse at rest and while turning, the commands that hold the knob
// back during a rotation, and the selected entry's name below the circle.
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QtMath>

#include <cmath>

#include "mvc/LuFunctionFamilies.h"
#include "mvc/handler/LuScreenIdentity.h"
#include "mvc/handler/LuViewHandler.h"
#include "mvc/mainmenu/LuMainMenuView.h"
#include "qtx/LuPixHandler.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "support/PanelAreas.h"
#include "support/PictureTime.h"
#include "support/ShownScreen.h"
#include "support/ViewTestSupport.h"
#include "util/LuSettings.h"
#include "util/LuValueKeys.h"

namespace {
// The circle's controller: child count, focus position, direction and one icon per child;
// records the commands the view sends.
class CircleController : public KeyController
{
    Q_OBJECT
public:
    explicit CircleController(int children, int focus = 0)
        : KeyController(enViewMainMenu)
    {
        m_values.insert(19031, children);
        m_values.insert(18066, focus);
        m_values.insert(10102, false);
    }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        if (key == 5302) {
            v = int(cIcons[sel % int(sizeof(cIcons) / sizeof(cIcons[0]))]);
            return v;
        }
        return KeyController::doValueChain(key, v, sel);
    }
    void doCommand(int command) override { m_commands.append(command); }

    static constexpr enPix_t cIcons[] = {enPixKmSystem, enPixKmLight,  enPixKmBlind,  enPixKmTimer,
                                         enPixKmTempc,  enPixKmWindow, enPixKmDoor,   enPixKmMessage,
                                         enPixKmCamera, enPixKmEmail,  enPixKmExtras, enPixKmMp3};
    QList<int> m_commands;
};

// The view's place in the real tree: the function area below the status and the title line,
// without the strip of the selected entry.
// The main menu over the line of its selected entry, both in the function area.
QSize menuSize(int stretch = 1)
{
    return panelArea(enPanelArea_t::MainMenu, stretch);
}
// The line of the selected entry.
QSize selectedSize(int stretch = 1)
{
    return panelArea(enPanelArea_t::MainSelected, stretch);
}

QString iniText()
{
    QSettings* pIni = pGetIniSettings();
    pIni->sync();
    QFile f(pIni->fileName());
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

const QLuMainMenuView::sLayout_t& layout(int n)
{
    return QLuMainMenuView::config().aLayout[n - 1];
}

int mod(int a, int n)
{
    return ((a % n) + n) % n;
}

// The first text part of the newest paint record with this part.
QRect textRect(const QString& record, const QString& name, QString* pText = nullptr)
{
    const QRegularExpression re(QStringLiteral("Txt=%1:(-?\\d+),(-?\\d+),(\\d+),(\\d+),'([^']*)'").arg(name));
    const QRegularExpressionMatch m = re.match(record);
    if (!m.hasMatch())
        return QRect();
    if (pText)
        *pText = m.captured(5);
    return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}
}

class tst_mainmenuview : public QObject
{
    Q_OBJECT

private:
    ViewTestStand* m_pStand = nullptr;

    QHash<QString, sDrawnPix_t> paint(QWidget& view, QString* pText = nullptr, const QString& png = QString())
    {
        const qint64 mark = LogCapture::mark();
        renderView(view, png);
        return drawnPixmaps(mark, pText);
    }

private slots:
    void initTestCase()
    {
        LogCapture::install();
        // The status line of the whole screen shows the picture time; no other timer of a
        // view fires while a test runs.
        standStillAtPictureTime();
        m_pStand = new ViewTestStand;
        m_pStand->m_pSystem->m_values.insert(enSysKeyFontSize3, 16);
    }

    void cleanupTestCase() { delete m_pStand; }

    // Must run first: both groups are read once, on the first view of the class.
    void menuSettingsReadOnceAndWrittenBack()
    {
        QSettings* pIni = pGetIniSettings();
        pIni->remove(QStringLiteral("MainMenuView"));
        pIni->beginGroup(QStringLiteral("MainMenuView"));
        // Long times: no timer of a view fires while a test runs; the steps are driven by hand.
        pIni->setValue(QStringLiteral("u16RotationTime"), 50000);
        pIni->setValue(QStringLiteral("u16MinDispTime"), 40000);
        pIni->setValue(QStringLiteral("i16EllipseOffset_y"), -7);
        pIni->setValue(QStringLiteral("Layout/2/ucStepCount"), 0);
        pIni->setValue(QStringLiteral("Layout/2/Entry/2/fAngle"), QStringLiteral("12.3"));
        pIni->setValue(QStringLiteral("Layout/2/Entry/1/fAngle"), QStringLiteral("quer"));
        pIni->setValue(QStringLiteral("Layout/3/Entry/3/enPixSize"), 48);
        pIni->endGroup();

        QLuMainMenuView view(nullptr);
        const QLuMainMenuView::sStaticConfig_t& c = QLuMainMenuView::config();
        QCOMPARE(c.u16Ellipse_a, u16_t(130));
        QCOMPARE(c.u16Ellipse_b, u16_t(63));
        QCOMPARE(c.i16EllipseOffset_y, i16_t(-7));
        QCOMPARE(c.u16RotationTime, u16_t(50000));
        QCOMPARE(c.u16MinDispTime, u16_t(40000));
        QCOMPARE(layout(2).ucStepCount, u8_t(1));
        QCOMPARE(layout(2).aEntry[1].fAngle, 12.3f);
        QCOMPARE(layout(2).aEntry[0].fAngle, 90.0f);
        QCOMPARE(layout(3).aEntry[2].enPixSize, enPixSize_t(48));
        QCOMPARE(layout(9).ucEntryCount, u8_t(9));
        QCOMPARE(layout(9).aEntry[8].fAngle, 46.0f);
        QCOMPARE(layout(6).aEntry[3].ptRest, QPoint(146, 54));

        pIni->beginGroup(QStringLiteral("MainMenuView"));
        QCOMPARE(pIni->value(QStringLiteral("u16Ellipse_a-comment")).toString(),
                 QStringLiteral("Ellipsenparameter (Groesse) horizontal"));
        QCOMPARE(pIni->value(QStringLiteral("u16MinDispTime-comment")).toString(),
                 QStringLiteral("Anzeigezeit/Pause (in ms) zwischen 2 Rotationen"));
        QCOMPARE(pIni->value(QStringLiteral("u16Ellipse_a")).toInt(), 130);
        QCOMPARE(pIni->value(QStringLiteral("u8DrawHelper")).toInt(), 0);
        QCOMPARE(pIni->beginReadArray(QStringLiteral("Layout")), 9);
        for (int k = 0; k < 9; ++k) {
            pIni->setArrayIndex(k);
            QCOMPARE(pIni->value(QStringLiteral("ucEntryCount")).toInt(), k + 1);
            QCOMPARE(pIni->contains(QStringLiteral("ucStepCount-comment")), k == 0);
            QCOMPARE(pIni->beginReadArray(QStringLiteral("Entry")), k + 1);
            for (int i = 0; i <= k; ++i) {
                pIni->setArrayIndex(i);
                QVERIFY(pIni->contains(QStringLiteral("enPixSize")));
                QVERIFY(pIni->contains(QStringLiteral("fAngle")));
                QCOMPARE(pIni->contains(QStringLiteral("fAngle-comment")), k == 0 && i == 0);
            }
            QVERIFY(!pIni->contains(QStringLiteral("9/fAngle")));
            pIni->endArray();
        }
        pIni->endArray();
        QCOMPARE(pIni->value(QStringLiteral("Layout/1/ucStepCount-comment")).toString(),
                 QStringLiteral("Anzahl Zwischenschritte bei einer Rotation"));
        QCOMPARE(pIni->value(QStringLiteral("Layout/1/Entry/1/fAngle-comment")).toString(),
                 QStringLiteral("Icon-Position (0 Grad bei 15 Uhr, Uhrzeigersinn)"));
        QCOMPARE(pIni->value(QStringLiteral("Layout/2/ucStepCount")).toInt(), 1);
        pIni->endGroup();

        // Angles stand in the file as plain numbers, not as serialised variants or with the
        // digits of a double.
        const QString text = iniText();
        QVERIFY2(text.contains(QStringLiteral("Layout\\2\\Entry\\2\\fAngle=12.3\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Layout\\2\\Entry\\1\\fAngle=90\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Layout\\5\\Entry\\1\\fAngle=90\n")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("@Variant")), qPrintable(text));

        // Back to the built-in layouts for the following tests; the times stay long.
        pIni->setValue(QStringLiteral("MainMenuView/i16EllipseOffset_y"), 13);
        pIni->setValue(QStringLiteral("MainMenuView/Layout/2/ucStepCount"), 15);
        pIni->setValue(QStringLiteral("MainMenuView/Layout/2/Entry/2/fAngle"), 270);
        pIni->setValue(QStringLiteral("MainMenuView/Layout/3/Entry/3/enPixSize"), 38);
        QLuMainMenuView::readSettings();
        QCOMPARE(layout(2).ucStepCount, u8_t(15));
        QCOMPARE(layout(2).aEntry[1].fAngle, 270.0f);
        QCOMPARE(QLuMainMenuView::config().i16EllipseOffset_y, i16_t(13));
        QVERIFY(iniText().contains(QStringLiteral("Layout\\2\\Entry\\2\\fAngle=270\n")));
    }

    void selectedSettingsReadOnceAndWrittenBack()
    {
        QSettings* pIni = pGetIniSettings();
        pIni->remove(QStringLiteral("MainSelectedView"));
        pIni->setValue(QStringLiteral("MainSelectedView/i8IconOffsetY"), -3);
        QLuMainSelectedView view(nullptr);
        QCOMPARE(QLuMainSelectedView::config().u16TextPosY, u16_t(18));
        QCOMPARE(QLuMainSelectedView::config().u8TextIconInterspace, u8_t(6));
        QCOMPARE(QLuMainSelectedView::config().u8BorderWidth, u8_t(5));
        QCOMPARE(QLuMainSelectedView::config().i8IconOffsetY, i8_t(-3));
        pIni->beginGroup(QStringLiteral("MainSelectedView"));
        QCOMPARE(pIni->childKeys(),
                 (QStringList{QStringLiteral("i8IconOffsetY"), QStringLiteral("u16TextPosY"),
                              QStringLiteral("u16TextPosY-comment"), QStringLiteral("u8BorderWidth"),
                              QStringLiteral("u8DrawHelper"), QStringLiteral("u8TextIconInterspace")}));
        QCOMPARE(pIni->value(QStringLiteral("u16TextPosY-comment")).toString(),
                 QStringLiteral("Vertikale Textposition"));
        pIni->setValue(QStringLiteral("i8IconOffsetY"), 2);
        pIni->endGroup();
        QLuMainSelectedView::readSettings();
        QCOMPARE(QLuMainSelectedView::config().i8IconOffsetY, i8_t(2));
    }

    void identity()
    {
        QLuMainMenuView menu(nullptr);
        QLuMainSelectedView selected(nullptr);
        QCOMPARE(menu.enGetView(), enViewMainMenu);
        QCOMPARE(QString::fromLatin1(menu.pszGetViewName()), QStringLiteral("MainMenu"));
        QCOMPARE(selected.enGetView(), enViewMainSelected);
        QCOMPARE(QString::fromLatin1(selected.pszGetViewName()), QStringLiteral("MainSelected"));
        QCOMPARE(menu.iGetEntryCount(), 0);
        QVERIFY(menu.path().isEmpty());
    }

    // At rest every icon stands at its designed place: the selected child at the bottom
    // centre, the next one to the right of it; more than nine children show the first nine.
    void iconsAtRestOnTheirPlaces_data()
    {
        QTest::addColumn<int>("children");
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("shown");
        QTest::newRow("1") << 1 << 0 << 1;
        QTest::newRow("none as one") << 0 << 0 << 1;
        QTest::newRow("3, focus 0") << 3 << 0 << 3;
        QTest::newRow("3, focus 2") << 3 << 2 << 3;
        QTest::newRow("6, focus 4") << 6 << 4 << 6;
        QTest::newRow("9, focus 0") << 9 << 0 << 9;
        QTest::newRow("9, focus 8") << 9 << 8 << 9;
        QTest::newRow("12 shows 9") << 12 << 5 << 9;
    }

    void iconsAtRestOnTheirPlaces()
    {
        QFETCH(int, children);
        QFETCH(int, focus);
        QFETCH(int, shown);
        CircleController ctrl(children, focus);
        QLuMainMenuView view(nullptr);
        view.resize(menuSize());
        view.setController(&ctrl);
        QCOMPARE(view.iGetEntryCount(), shown);
        QCOMPARE(view.path().size(), shown * layout(shown).ucStepCount);

        QString text;
        const QString png = (children == 3 && focus == 0) || (children == 9 && focus == 0)
            ? QStringLiteral("main-menu-%1-entries").arg(children)
            : QString();
        const QHash<QString, sDrawnPix_t> pix = paint(view, &text, png);
        QCOMPARE(pix.value(QStringLiteral("Bg")).pt, QPoint(0, 0));
        QVERIFY2(!text.contains(QStringLiteral("errorPixmap")), qPrintable(text));
        for (int c = 0; c < shown; ++c) {
            const QString name = QStringLiteral("Circle%1").arg(c);
            QVERIFY2(pix.contains(name), qPrintable(text));
            const QLuMainMenuView::sEntry_t& place = layout(shown).aEntry[mod(focus - c, shown)];
            const sDrawnPix_t drawn = pix.value(name);
            QCOMPARE(drawn.size, QSize(place.enPixSize, place.enPixSize));
            // The designed places count from 42 pixels above the view.
            QCOMPARE(drawn.pt, place.ptRest - QPoint(0, 42));
            QVERIFY2(text.contains(QStringLiteral("AbsPos=%1,%2").arg(drawn.pt.x()).arg(drawn.pt.y())),
                     qPrintable(text));
        }
        QVERIFY(!pix.contains(QStringLiteral("Circle%1").arg(shown)));
        if (shown > 1) {
            // The selected child is drawn largest, at the bottom centre.
            const sDrawnPix_t selected = pix.value(QStringLiteral("Circle%1").arg(focus % shown));
            QCOMPARE(selected.size, QSize(94, 94));
            QCOMPARE(selected.pt, QPoint(113, 72));
        }
    }

    // Between two places an icon follows the ellipse: with one entry the corrections of both
    // ends are the same, so the path is the ellipse itself, moved by that correction.
    void pathFollowsTheEllipse()
    {
        CircleController ctrl(1);
        QLuMainMenuView view(nullptr);
        view.resize(menuSize());
        view.setController(&ctrl);
        const int S = layout(1).ucStepCount;
        QCOMPARE(view.path().size(), S);
        const QPoint M(160, 86 + 13);
        const QPoint rest0 = view.path().at(0);
        QCOMPARE(rest0, QPoint(113, 114) + QPoint(47, 94 - 42));
        const QPoint correction = rest0 - M - QPoint(0, 63);
        const auto ellipse = [S](int k, double a, double b) {
            const double theta = (90.0 + k * (360.0 / S)) * M_PI / 180.0;
            return QPoint(int(std::trunc(a * std::cos(theta))), int(std::trunc(b * std::sin(theta))));
        };
        for (int k = 0; k < S; ++k)
            QCOMPARE(view.path().at(k), ellipse(k, 130, 63) + M + correction);
        // At stretch factor 2 the ellipse doubles around the doubled offset; the designed
        // places stay where they are.
        QLuPixHandler::deleteInstance();
        m_pStand->m_pSystem->m_values.insert(enSysKeyStretchFactor, 2);
        view.resize(menuSize(2));
        view.setController(&ctrl);
        const QPoint M2(320, 173 + 26);
        QCOMPARE(view.path().at(0), rest0);
        const QPoint correction2 = rest0 - M2 - QPoint(0, 126);
        for (int k = 0; k < S; ++k)
            QCOMPARE(view.path().at(k), ellipse(k, 260, 126) + M2 + correction2);
        QLuPixHandler::deleteInstance();
        m_pStand->m_pSystem->m_values.insert(enSysKeyStretchFactor, 1);
    }

    // A turn: busy and text hidden at the start, the icons one step along with each expiry of
    // the step timer, the name back after the last step, idle after the pause.
    void rotationSteps_data()
    {
        QTest::addColumn<int>("children");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("left");
        QTest::newRow("3 right from 2") << 3 << 2 << false;
        QTest::newRow("3 left from 0") << 3 << 0 << true;
        QTest::newRow("9 right from 8") << 9 << 8 << false;
        QTest::newRow("9 left from 4") << 9 << 4 << true;
        QTest::newRow("2 right") << 2 << 0 << false;
    }

    void rotationSteps()
    {
        QFETCH(int, children);
        QFETCH(int, from);
        QFETCH(bool, left);
        const int n = children;
        const int to = mod(from + (left ? -1 : 1), n);
        CircleController ctrl(n, from);
        QLuMainMenuView view(nullptr);
        view.resize(menuSize());
        view.setController(&ctrl);
        const QHash<QString, sDrawnPix_t> before = paint(view);

        // The controller has moved its focus and reports the direction, then the new position.
        ctrl.m_values.insert(18066, to);
        ctrl.m_values.insert(10102, left);
        view.updateData(10102);
        QVERIFY(ctrl.m_commands.isEmpty());
        view.updateData(18066);
        QCOMPARE(ctrl.m_commands, (QList<int>{0, 10201}));
        QVERIFY(view.boIsRotating());
        QCOMPARE(view.iGetRotationOffset(), 1);

        const int S = layout(n).ucStepCount;
        const QVector<QPoint>& path = view.path();
        for (int k = 1; k < S; ++k) {
            QCOMPARE(view.iGetRotationOffset(), k);
            QString text;
            const QHash<QString, sDrawnPix_t> pix = paint(
                view, &text, n == 9 && !left && k == S / 2 ? QStringLiteral("main-menu-9-entries-turning") : QString());
            QVERIFY2(text.contains(QStringLiteral("Pix=Bg:")), qPrintable(text));
            for (int c = 0; c < n; ++c) {
                // Each icon has moved k steps from its old place towards its new one.
                const int fromPlace = mod(from - c, n);
                const int index = left ? mod(fromPlace * S - k, n * S) : fromPlace * S + k;
                const sDrawnPix_t drawn = pix.value(QStringLiteral("Circle%1").arg(c));
                const int size =
                    qMin(layout(n).aEntry[fromPlace].enPixSize, layout(n).aEntry[mod(to - c, n)].enPixSize);
                QCOMPARE(drawn.size, QSize(size, size));
                QCOMPARE(drawn.pt, path.at(index) - QPoint(size / 2, size));
            }
            QVERIFY(ctrl.m_commands.size() == 2);
            view.moveIcons();
        }
        // The last step shows the rest picture of the new position and starts the pause.
        QCOMPARE(view.iGetRotationOffset(), 0);
        QCOMPARE(ctrl.m_commands, (QList<int>{0, 10201, 10203}));
        QVERIFY(!view.boIsRotating());
        QVERIFY(view.boIsPausing());
        const QHash<QString, sDrawnPix_t> after = paint(view);
        for (int c = 0; c < n; ++c) {
            const QString name = QStringLiteral("Circle%1").arg(c);
            QCOMPARE(after.value(name).pt, layout(n).aEntry[mod(to - c, n)].ptRest - QPoint(0, 42));
            // Every icon now stands where its neighbour stood before.
            const QString neighbour = QStringLiteral("Circle%1").arg(mod(c + (left ? 1 : -1), n));
            QCOMPARE(after.value(name).pt, before.value(neighbour).pt);
        }
        view.minDisplayTimeOver();
        QCOMPARE(ctrl.m_commands, (QList<int>{0, 10201, 10203, 1}));
    }

    // A step count of one: the first step is already the rest picture.
    void singleStepRotation()
    {
        QSettings* pIni = pGetIniSettings();
        pIni->setValue(QStringLiteral("MainMenuView/Layout/3/ucStepCount"), 1);
        QLuMainMenuView::readSettings();
        CircleController ctrl(3, 1);
        QLuMainMenuView view(nullptr);
        view.resize(menuSize());
        view.setController(&ctrl);
        QCOMPARE(view.path().size(), 3);
        view.updateData(18066);
        QCOMPARE(view.iGetRotationOffset(), 1);
        view.moveIcons();
        QCOMPARE(view.iGetRotationOffset(), 0);
        QCOMPARE(ctrl.m_commands, (QList<int>{0, 10201, 10203}));
        pIni->setValue(QStringLiteral("MainMenuView/Layout/3/ucStepCount"), 13);
        QLuMainMenuView::readSettings();
    }

    // Taking the controller away stops a running rotation: its commands must not reach the
    // next controller.
    void newControllerStopsTheRotation()
    {
        CircleController first(3);
        CircleController second(4);
        QLuMainMenuView view(nullptr);
        view.resize(menuSize());
        view.setController(&first);
        view.updateData(18066);
        QVERIFY(view.boIsRotating());
        // Linking the same controller again (the view handler does so on every focus change) keeps it.
        view.setController(&first);
        QVERIFY(view.boIsRotating());
        QCOMPARE(view.iGetRotationOffset(), 1);
        view.setController(&second);
        QVERIFY(!view.boIsRotating());
        QVERIFY(!view.boIsPausing());
        QCOMPARE(view.iGetRotationOffset(), 0);
        QCOMPARE(view.iGetEntryCount(), 4);
        QVERIFY(second.m_commands.isEmpty());
        view.setController(nullptr);
        QCOMPARE(view.iGetEntryCount(), 0);
        QVERIFY(view.path().isEmpty());
    }

    void menuUpdateKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("wrong");
        QTest::newRow("focus set") << 800 << false;
        QTest::newRow("focus cleared") << 801 << false;
        QTest::newRow("focus suspended") << 802 << false;
        QTest::newRow("focus resumed") << 803 << false;
        QTest::newRow("direction") << 10102 << false;
        QTest::newRow("other") << 10201 << true;
        QTest::newRow("everything") << -1 << true;
    }

    void menuUpdateKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, wrong);
        CircleController ctrl(3);
        QLuMainMenuView view(nullptr);
        view.setController(&ctrl);
        const qint64 mark = LogCapture::mark();
        view.updateData(key);
        QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError,
                                   QStringLiteral("DEV_ERROR: wrong key %1").arg(key)),
                 wrong ? 1 : 0);
        QVERIFY(ctrl.m_commands.isEmpty());
    }

    void directionTakenFromController()
    {
        CircleController ctrl(3, 2);
        QLuMainMenuView view(nullptr);
        view.resize(menuSize());
        view.setController(&ctrl);
        ctrl.m_values.insert(10102, true);
        ctrl.m_values.insert(18066, 1);
        view.updateData(10102);
        view.updateData(18066);
        // A left turn from 2 to 1: child 1 moves from place 1 back towards place 0.
        const QHash<QString, sDrawnPix_t> pix = paint(view);
        const int S = layout(3).ucStepCount;
        QCOMPARE(pix.value(QStringLiteral("Circle1")).pt, view.path().at(S - 1) - QPoint(19, 38));
    }

    // The selected entry's name, centred below the circle, hidden while the circle turns.
    void selectedName_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("png");
        QTest::newRow("plain") << 0 << QStringLiteral("Licht") << QStringLiteral("main-selected-entry");
        QTest::newRow("with lock") << int(enPixListPinLocked) << QStringLiteral("System")
                                   << QStringLiteral("main-selected-entry-locked");
        QTest::newRow("long with lock") << int(enPixListPinLocked)
                                        << QStringLiteral("Beleuchtung Wohnzimmer und Esszimmer Ost") << QString();
    }

    void selectedName()
    {
        QFETCH(int, icon);
        QFETCH(QString, name);
        QFETCH(QString, png);
        KeyController ctrl(enViewMainSelected);
        ctrl.m_values.insert(150, name);
        ctrl.m_values.insert(151, icon);
        QLuMainSelectedView view(nullptr);
        view.resize(selectedSize());
        view.setController(&ctrl);
        QVERIFY(view.boGetShowText());
        QString text;
        const QHash<QString, sDrawnPix_t> pix = paint(view, &text, png);
        QString drawnText;
        const QRect r = textRect(text, QStringLiteral("Focus"), &drawnText);
        QVERIFY2(r.isValid(), qPrintable(text));
        QCOMPARE(r.y(), 18);
        const int border = 5;
        QVERIFY(r.left() >= border);
        QVERIFY(r.right() < selectedSize().width() - border);
        if (icon == 0) {
            QCOMPARE(drawnText, name);
            QVERIFY(qAbs((r.left() + r.right() + 1) - selectedSize().width()) <= 1);
            QVERIFY(!pix.contains(QStringLiteral("lock")));
            return;
        }
        const sDrawnPix_t lock = pix.value(QStringLiteral("lock"));
        QVERIFY2(pix.contains(QStringLiteral("lock")), qPrintable(text));
        QCOMPARE(lock.pt.y(), 18 - lock.size.height() + 2);
        QCOMPARE(r.x(), lock.pt.x() + lock.size.width() + 6);
        if (name.size() > 20) {
            // Shortened with the ellipsis mark so that icon and text fit between the borders.
            QVERIFY2(drawnText.size() < name.size(), qPrintable(drawnText));
            QVERIFY(lock.pt.x() >= border - 1);
        } else {
            QCOMPARE(drawnText, name);
            // Icon, gap and text centred together.
            QVERIFY(qAbs((lock.pt.x() + r.right() + 1) - selectedSize().width()) <= 1);
        }
    }

    void selectedHiddenDuringRotation()
    {
        KeyController ctrl(enViewMainSelected);
        ctrl.m_values.insert(150, QStringLiteral("Licht"));
        ctrl.m_values.insert(151, 0);
        QLuMainSelectedView view(nullptr);
        view.resize(selectedSize());
        view.setController(&ctrl);
        view.updateData(10201);
        QVERIFY(!view.boGetShowText());
        QString text;
        QHash<QString, sDrawnPix_t> pix = paint(view, &text);
        QVERIFY(pix.contains(QStringLiteral("Bg")));
        QVERIFY2(!text.contains(QStringLiteral("Txt=Focus")), qPrintable(text));
        view.updateData(18066);
        QVERIFY(!view.boGetShowText());
        view.updateData(10203);
        QVERIFY(view.boGetShowText());
        pix = paint(view, &text);
        QVERIFY2(text.contains(QStringLiteral("Txt=Focus")), qPrintable(text));

        // A newly linked entry shows its name, whatever the last one was told.
        view.updateData(10201);
        KeyController next(enViewMainSelected);
        next.m_values.insert(150, QStringLiteral("Jalousie"));
        next.m_values.insert(151, 0);
        view.setController(&next);
        QVERIFY(view.boGetShowText());

        const qint64 mark = LogCapture::mark();
        view.updateData(-1);
        view.updateData(18066);
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDevError, enLogModeError, QStringLiteral("DEV_ERROR")),
                 0);
        view.updateData(800);
        QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError, QStringLiteral("DEV_ERROR: wrong key 800")),
                 1);
    }

    // In the view tree the circle fills the function area above the strip of the selected
    // entry, and its designed places are screen positions.
    void placedInTheViewTree()
    {
        registerFunctionFamilies();
        QLuViewHandler* pHandler = new QLuViewHandler(nullptr);
        pHandler->createViews();
        auto* pMenu = qobject_cast<QLuMainMenuView*>(pHandler->pGetView(enViewMainMenu));
        auto* pSelected = qobject_cast<QLuMainSelectedView*>(pHandler->pGetView(enViewMainSelected));
        QVERIFY(pMenu);
        QVERIFY(pSelected);
        QCOMPARE(pMenu->parentWidget(), pSelected->parentWidget());
        QCOMPARE(QString::fromLatin1(qobject_cast<QLuBasicView*>(pMenu->parentWidget())->pszGetViewName()),
                 QStringLiteral("MainArea"));
        QCOMPARE(pMenu->geometry(), QRect(QPoint(0, 0), menuSize()));
        QCOMPARE(pSelected->geometry(), panelRect(enPanelArea_t::MainSelected));

        CircleController menu(5, 0);
        KeyController entry(enViewMainSelected);
        entry.m_values.insert(150, QStringLiteral("System"));
        entry.m_values.insert(151, 0);
        // The selected entry holds the focus and shows the strip; the circle is linked to the
        // main menu's controller, to which the entry passes the view.
        pHandler->linkAndShow(&entry, enViewMainSelected);
        pMenu->setController(&menu);
        QCOMPARE(pMenu->pGetController(), &menu);
        QCOMPARE(pSelected->pGetController(), &entry);
        QCOMPARE(QLuBasicView::mapToRootView(pMenu), QPoint(0, 42));

        QString text;
        paint(*pMenu, &text);
        for (int c = 0; c < 5; ++c)
            QVERIFY2(text.contains(QStringLiteral("Pix=Circle%1:").arg(c)), qPrintable(text));
        // The background is the full screen's, moved up by the view's place on the screen.
        QVERIFY2(text.contains(QStringLiteral("Pix=Bg:0,-42,")), qPrintable(text));
        for (int place = 0; place < 5; ++place) {
            const QPoint rest = layout(5).aEntry[place].ptRest;
            QVERIFY2(text.contains(QStringLiteral("AbsPos=%1,%2").arg(rest.x()).arg(rest.y())), qPrintable(text));
        }
        // The selected entry's stand-in controller shows no model.
        QCOMPARE(strShownElse(strFocusIdentity(pHandler), QStringLiteral("MainSelected")), QString());
        // The whole screen as the panel shows it: the status line with the time, the title line
        // with the menu's name above the menu.
        QLuBasicView* pStatusLine = pHandler->pGetView(enViewStatusLine);
        QLuBasicView* pTitleLine = pHandler->pGetView(enViewTitleLine);
        QVERIFY(pStatusLine);
        QVERIFY(pTitleLine);
        KeyController status(enViewStatusLine);
        KeyController title(enViewTitleLine);
        title.m_values.insert(enKeyTitle, QStringLiteral("Mainmenu"));
        pStatusLine->setController(&status);
        pTitleLine->setController(&title);
        const qint64 screenMark = LogCapture::mark();
        renderView(*pHandler->pGetView(enViewRoot), QStringLiteral("main-menu-screen"));
        QString statusPaint;
        QString titlePaint;
        for (const QLuBasicLogger& record : LogCapture::since(screenMark)) {
            if (record.text().contains(QStringLiteral("View=StatusLine")))
                statusPaint = record.text();
            if (record.text().contains(QStringLiteral("View=TitleLine")))
                titlePaint = record.text();
        }
        QVERIFY2(statusPaint.contains(QStringLiteral("'Mo. 10:15'")), qPrintable(statusPaint));
        QVERIFY2(titlePaint.contains(QStringLiteral("MAINMENU")), qPrintable(titlePaint));

        pStatusLine->setController(nullptr);
        pTitleLine->setController(nullptr);
        pMenu->setController(nullptr);
        pSelected->setController(nullptr);
        delete pHandler->pGetView(enViewRoot);
        delete pHandler;
    }
};

QTEST_MAIN(tst_mainmenuview)
#include "tst_mainmenuview.moc"
