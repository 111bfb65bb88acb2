// The screen saver's clock views, drawn offscreen by the real system model's colours and
// fonts at a time set on the program clock: the hands' end points and widths from the
// paint record, their settings groups, and the digital clock's font, fitting and margins.
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "mvc/LuFunctionFamilies.h"
#include "mvc/handler/LuStandbyView.h"
#include "mvc/handler/LuViewHandler.h"
#include "mvc/system/LuScreenSaverClockViews.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "support/PanelAreas.h"
#include "support/SettingsFolder.h"
#include "support/ViewTestSupport.h"
#include "util/LuClock.h"
#include "util/LuSettings.h"

namespace {

using AnalogView = QLuScreenSaverAnalogClockView;
using DigitalView = QLuScreenSaverDigitalClockView;

// The program clock at that time of today, a little after the full second.
void setClock(const QTime& time)
{
    LuClock::setOffsetMSecs(0);
    LuClock::setCurrentDateTime(QDateTime(LuClock::currentDateTime().date(), time.addMSecs(200)));
}

// The text of the newest view record since mark.
QString paintRecord(qint64 mark)
{
    QString text;
    for (const QLuBasicLogger& record : LogCapture::since(mark))
        if (record.item() == enLogItemView)
            text = record.text();
    return text;
}

struct sHand_t
{
    QPoint from;
    QPoint to;
    int width = -1;
    QString colour;
};

// A line part of the record: "Li=<name>:x1,y1,x2,y2,width,colour;". Width -1 when not drawn.
sHand_t drawnHand(const QString& record, const QString& name)
{
    const QRegularExpression re(QStringLiteral("Li=%1:(-?\\d+),(-?\\d+),(-?\\d+),(-?\\d+),(\\d+),(#[0-9a-f]{6});")
                                    .arg(QRegularExpression::escape(name)));
    const QRegularExpressionMatch m = re.match(record);
    sHand_t hand;
    if (m.hasMatch()) {
        hand.from = QPoint(m.captured(1).toInt(), m.captured(2).toInt());
        hand.to = QPoint(m.captured(3).toInt(), m.captured(4).toInt());
        hand.width = m.captured(5).toInt();
        hand.colour = m.captured(6);
    }
    return hand;
}

struct sText_t
{
    QRect rect;
    QString text;
    QString family;
    int pixelSize = -1;
};

// The clock text part: "Txt=Msg:x,y,w,h,'text','family',Npx,colour;".
sText_t drawnText(const QString& record)
{
    static const QRegularExpression re(
        QStringLiteral("Txt=Msg:(-?\\d+),(-?\\d+),(-?\\d+),(-?\\d+),'([^']*)','([^']*)',(\\d+)px"));
    const QRegularExpressionMatch m = re.match(record);
    sText_t text;
    if (m.hasMatch()) {
        text.rect = QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        text.text = m.captured(5);
        text.family = m.captured(6);
        text.pixelSize = m.captured(7).toInt();
    }
    return text;
}

} // namespace

class tst_clockviews : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    ViewTestStand* m_pStand = nullptr;
    // Both groups as the first views wrote them into an empty settings file.
    QVariantMap m_analogWritten;
    QVariantMap m_digitalWritten;

    FakeSystemModel& system() { return *m_pStand->m_pSystem; }

    // Renders the view on the whole screen at the stretch factor and returns its paint record.
    QString paint(QLuBasicView& view, int stretch, const QString& pngName = QString(), QImage* pImage = nullptr)
    {
        m_pStand->setStretch(stretch);
        view.resize(panelArea(enPanelArea_t::Screen, stretch));
        KeyController controller(view.enGetView());
        view.linkController(&controller);
        const qint64 mark = LogCapture::mark();
        const QImage image = renderView(view, pngName);
        view.clearController();
        if (pImage)
            *pImage = image;
        return paintRecord(mark);
    }

    QColor systemColour(int colourType)
    {
        QVariant v;
        return QColor(system().value(enSysKeyColor, v, colourType, true).toString());
    }

    static void setDigitalSettings(const QString& font, int left, int right)
    {
        replaceSettingsGroup(QStringLiteral("DigitalClock"),
                             {{QStringLiteral("strDigitalClockFont"), font},
                              {QStringLiteral("u8MarginLeft"), left},
                              {QStringLiteral("u8MarginRight"), right}});
        DigitalView::readSettings();
    }

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void viewsAnswerTheirNumbersAndNames();
    void viewHandlerPlacesBothInTheTopStack();
    void analogGroupWrittenWithDefaults();
    void groupsTakeTheirTypesRange_data();
    void groupsTakeTheirTypesRange();
    void groupsAreReadOncePerRun();
    void standbyClockKeepsItsOwnGroup();
    void digitalGroupWrittenWithComments();
    void handKeysScaleWithTheStretchFactor_data();
    void handKeysScaleWithTheStretchFactor();
    void handEnds_data();
    void handEnds();
    void handsInClockColourHourLast();
    void faceAtTheTopLeftCorner_data();
    void faceAtTheTopLeftCorner();
    void digitalFontFamily_data();
    void digitalFontFamily();
    void digitalTextFits_data();
    void digitalTextFits();
    void digitalMargins_data();
    void digitalMargins();
    void digitalSecondsByKey_data();
    void digitalSecondsByKey();
    void screenshots_data();
    void screenshots();
};

void tst_clockviews::initTestCase()
{
    // The clock shows the time a test set, however long the machine takes to paint it.
    LuClock::standStill();
    LogCapture::install();
    QVERIFY(m_dir.isValid());
    useSettingsFolder(m_dir.path());
    registerFunctionFamilies();
    m_pStand = new ViewTestStand;
    // Reads both groups from their defaults, before any test writes to them.
    AnalogView analog(nullptr);
    DigitalView digital(nullptr);
    m_analogWritten = settingsGroupInFile(QStringLiteral("AnalogClock"));
    m_digitalWritten = settingsGroupInFile(QStringLiteral("DigitalClock"));
}

void tst_clockviews::cleanup()
{
    LuClock::setOffsetMSecs(0);
    system().m_values.clear();
    replaceSettingsGroup(QStringLiteral("AnalogClock"), m_analogWritten);
    replaceSettingsGroup(QStringLiteral("DigitalClock"), m_digitalWritten);
    AnalogView::readSettings();
    DigitalView::readSettings();
}

void tst_clockviews::cleanupTestCase()
{
    delete m_pStand;
    m_pStand = nullptr;
}

void tst_clockviews::viewsAnswerTheirNumbersAndNames()
{
    AnalogView analog(nullptr);
    DigitalView digital(nullptr);
    QCOMPARE(int(analog.enGetView()), 4);
    QCOMPARE(QByteArray(analog.pszGetViewName()), QByteArray("AnalogClockView"));
    QCOMPARE(int(digital.enGetView()), 5);
    QCOMPARE(QByteArray(digital.pszGetViewName()), QByteArray("DigitalClockView"));
}

void tst_clockviews::viewHandlerPlacesBothInTheTopStack()
{
    QLuViewHandler handler(nullptr);
    handler.createViews();
    QVERIFY(qobject_cast<AnalogView*>(handler.pGetView(enViewScreenSaverAnalogClock)));
    QVERIFY(qobject_cast<DigitalView*>(handler.pGetView(enViewScreenSaverDigitalClock)));
    QCOMPARE(handler.pGetView(enViewScreenSaverAnalogClock)->parentWidget(),
             handler.pGetWidget(QLuViewHandler::enViewTopStack));
    QCOMPARE(handler.pGetView(enViewScreenSaverDigitalClock)->parentWidget(),
             handler.pGetWidget(QLuViewHandler::enViewTopStack));
    // The views are the widget tree's, not the handler's.
    delete handler.pGetWidget(enViewRoot);
}

void tst_clockviews::analogGroupWrittenWithDefaults()
{
    const QList<QPair<QString, int>> keys = {
        {QStringLiteral("hourPointerLength"), 50},   {QStringLiteral("hourPointerWidth"), 7},
        {QStringLiteral("minutePointerLength"), 60}, {QStringLiteral("minutePointerWidth"), 5},
        {QStringLiteral("secondPointerLength"), 70}, {QStringLiteral("secondPointerWidth"), 3}};
    QCOMPARE(m_analogWritten.size(), keys.size());
    for (const auto& key : keys)
        QCOMPARE(m_analogWritten.value(key.first).toInt(), key.second);
}

void tst_clockviews::groupsTakeTheirTypesRange_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("inFile");
    QTest::addColumn<bool>("taken");
    QTest::newRow("u16 hour length beyond") << "AnalogClock/hourPointerLength" << 65536 + 40 << false;
    QTest::newRow("u16 second width") << "AnalogClock/secondPointerWidth" << 65535 << true;
    QTest::newRow("u8 left margin beyond") << "DigitalClock/u8MarginLeft" << 256 + 10 << false;
    QTest::newRow("u8 right margin") << "DigitalClock/u8MarginRight" << 255 << true;
}

// What the file says within the type's range is what the view keeps; a value beyond it is
// refused and the value read before stays. The file keeps what it holds either way.
void tst_clockviews::groupsTakeTheirTypesRange()
{
    QFETCH(QString, key);
    QFETCH(int, inFile);
    QFETCH(bool, taken);
    const auto held = [&key] {
        const QMap<QString, int> fields = {
            {QStringLiteral("AnalogClock/hourPointerLength"), AnalogView::config().u16HourPointerLength},
            {QStringLiteral("AnalogClock/secondPointerWidth"), AnalogView::config().u16SecondPointerWidth},
            {QStringLiteral("DigitalClock/u8MarginLeft"), DigitalView::config().u8MarginLeft},
            {QStringLiteral("DigitalClock/u8MarginRight"), DigitalView::config().u8MarginRight}};
        return fields.value(key);
    };
    const int before = held();
    pGetIniSettings()->setValue(key, inFile);
    AnalogView::readSettings();
    DigitalView::readSettings();
    QCOMPARE(held(), taken ? inFile : before);
    QCOMPARE(pGetIniSettings()->value(key).toInt(), inFile);
}

// A view made later keeps what the first one read; the file is not read at each construction.
void tst_clockviews::groupsAreReadOncePerRun()
{
    pGetIniSettings()->setValue(QStringLiteral("AnalogClock/minutePointerLength"), 33);
    pGetIniSettings()->setValue(QStringLiteral("DigitalClock/strDigitalClockFont"), QStringLiteral("FreeMono"));
    AnalogView analog(nullptr);
    DigitalView digital(nullptr);
    QCOMPARE(AnalogView::config().u16MinutePointerLength, u16_t(60));
    QCOMPARE(DigitalView::config().strDigitalClockFont, QStringLiteral("FreeSans"));
}

void tst_clockviews::standbyClockKeepsItsOwnGroup()
{
    QSettings& s = *pGetIniSettings();
    const QVariant standbyBefore = s.value(QStringLiteral("StandbyView/AnalogClock/u16HourPointerLength"));
    s.setValue(QStringLiteral("StandbyView/AnalogClock/u16HourPointerLength"), 44);
    s.setValue(QStringLiteral("AnalogClock/hourPointerLength"), 66);
    QLuStandbyView::readSettings();
    AnalogView::readSettings();
    QCOMPARE(QLuStandbyView::config().u16HourPointerLength, u16_t(44));
    QCOMPARE(AnalogView::config().u16HourPointerLength, u16_t(66));
    // Neither group takes the other's keys.
    QVERIFY(!s.contains(QStringLiteral("AnalogClock/u16HourPointerLength")));
    QVERIFY(!s.contains(QStringLiteral("StandbyView/AnalogClock/hourPointerLength")));
    if (standbyBefore.isValid())
        s.setValue(QStringLiteral("StandbyView/AnalogClock/u16HourPointerLength"), standbyBefore);
    else
        s.remove(QStringLiteral("StandbyView/AnalogClock/u16HourPointerLength"));
    QLuStandbyView::readSettings();
}

void tst_clockviews::digitalGroupWrittenWithComments()
{
    const QMap<QString, QString> keys = {
        {QStringLiteral("strDigitalClockFont"), QStringLiteral("FreeSans")},
        {QStringLiteral("strDigitalClockFont-comment"), QStringLiteral("if empty: system default used")},
        {QStringLiteral("seconds-display-comment"),
         QStringLiteral("see section: SystemModel, key: ScreenSaver-u8DigitalClockWithSeconds")},
        {QStringLiteral("maxDigitalClockFontSize-comment"),
         QStringLiteral("see section: SystemModel, key: FontSettings-FontSizeSets-*-FontSize-4-u8Size")},
        {QStringLiteral("u8MarginLeft"), QStringLiteral("3")},
        {QStringLiteral("u8MarginRight"), QStringLiteral("3")}};
    QCOMPARE(m_digitalWritten.size(), keys.size());
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        QCOMPARE(m_digitalWritten.value(it.key()).toString(), it.value());
}

void tst_clockviews::handKeysScaleWithTheStretchFactor_data()
{
    QTest::addColumn<int>("stretch");
    QTest::addColumn<QList<int>>("values");
    QTest::newRow("stretch 1") << 1 << QList<int>{50, 7, 60, 5, 70, 3};
    QTest::newRow("stretch 2") << 2 << QList<int>{100, 14, 120, 10, 140, 6};
}

void tst_clockviews::handKeysScaleWithTheStretchFactor()
{
    QFETCH(int, stretch);
    QFETCH(QList<int>, values);
    system().m_values.insert(enSysKeyStretchFactor, stretch);
    AnalogView view(nullptr);
    view.resize(320, 240);
    for (int i = 0; i < values.size(); ++i) {
        QVariant v;
        QCOMPARE(view.value(15501 + i, v, cNoSelector, true).toInt(), values.at(i));
    }
    // Other keys go on to the base view.
    QVariant size;
    QCOMPARE(view.value(19040, size, cNoSelector, true).toSize(), QSize(320, 240));
}

void tst_clockviews::handEnds_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("stretch");
    QTest::addColumn<QString>("hand");
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<int>("width");
    QTest::newRow("03:00:00 second") << QTime(3, 0, 0) << 1 << "secPtr" << QPoint(160, 50) << 3;
    QTest::newRow("03:00:00 minute") << QTime(3, 0, 0) << 1 << "minPtr" << QPoint(160, 60) << 5;
    QTest::newRow("03:00:00 hour") << QTime(3, 0, 0) << 1 << "hourPtr" << QPoint(210, 120) << 7;
    // 285 degrees: dx = trunc(-48.3), dy = trunc(12.9).
    QTest::newRow("09:30 hour") << QTime(9, 30, 0) << 1 << "hourPtr" << QPoint(112, 108) << 7;
    QTest::newRow("09:30 minute") << QTime(9, 30, 0) << 1 << "minPtr" << QPoint(160, 180) << 5;
    // 359.5 degrees with hh = 11.
    QTest::newRow("23:59 hour") << QTime(23, 59, 0) << 1 << "hourPtr" << QPoint(160, 71) << 7;
    // An odd minute moves the hour hand by half a degree: 90.5 degrees, not 90.
    QTest::newRow("03:01 hour") << QTime(3, 1, 0) << 1 << "hourPtr" << QPoint(209, 120) << 7;
    // The seconds do not move the minute hand.
    QTest::newRow("03:00:45 minute") << QTime(3, 0, 45) << 1 << "minPtr" << QPoint(160, 60) << 5;
    QTest::newRow("03:00:45 second") << QTime(3, 0, 45) << 1 << "secPtr" << QPoint(90, 120) << 3;
    // Twice as long and wide, except the second hand, which only gets wider.
    QTest::newRow("stretch 2 second") << QTime(3, 0, 0) << 2 << "secPtr" << QPoint(320, 170) << 6;
    QTest::newRow("stretch 2 minute") << QTime(3, 0, 0) << 2 << "minPtr" << QPoint(320, 120) << 10;
    QTest::newRow("stretch 2 hour") << QTime(3, 0, 0) << 2 << "hourPtr" << QPoint(420, 240) << 14;
}

void tst_clockviews::handEnds()
{
    QFETCH(QTime, time);
    QFETCH(int, stretch);
    QFETCH(QString, hand);
    QFETCH(QPoint, end);
    QFETCH(int, width);
    setClock(time);
    system().m_values.insert(enSysKeyAnalogClockWithSeconds, true);
    AnalogView view(nullptr);
    const QString record = paint(view, stretch);
    const sHand_t drawn = drawnHand(record, hand);
    QVERIFY2(drawn.width >= 0, qPrintable(record));
    QCOMPARE(drawn.from, QPoint(160 * stretch, 120 * stretch));
    QCOMPARE(drawn.to, end);
    QCOMPARE(drawn.width, width);
}

// Without seconds there is no second hand; the hands are drawn second, minute, hour, so that
// the hour hand lies on top, each in the clock colour.
void tst_clockviews::handsInClockColourHourLast()
{
    setClock(QTime(6, 0, 0));
    system().m_values.insert(enSysKeyAnalogClockWithSeconds, false);
    AnalogView view(nullptr);
    QString record = paint(view, 1);
    QCOMPARE(drawnHand(record, QStringLiteral("secPtr")).width, -1);
    QVERIFY2(drawnHand(record, QStringLiteral("hourPtr")).width > 0, qPrintable(record));

    system().m_values.insert(enSysKeyAnalogClockWithSeconds, true);
    record = paint(view, 1);
    const int sec = record.indexOf(QStringLiteral("Li=secPtr:"));
    const int min = record.indexOf(QStringLiteral("Li=minPtr:"));
    const int hour = record.indexOf(QStringLiteral("Li=hourPtr:"));
    QVERIFY2(sec >= 0 && sec < min && min < hour, qPrintable(record));
    const QString clockColour = systemColour(enColorTypeAnalogClock).name();
    for (const char* name : {"secPtr", "minPtr", "hourPtr"})
        QCOMPARE(drawnHand(record, QLatin1String(name)).colour, clockColour);
}

void tst_clockviews::faceAtTheTopLeftCorner_data()
{
    QTest::addColumn<int>("stretch");
    QTest::newRow("stretch 1") << 1;
    QTest::newRow("stretch 2") << 2;
}

// The face fills the view from its top-left corner, so that it lies round the hands' centre;
// outside it the background colour shows.
void tst_clockviews::faceAtTheTopLeftCorner()
{
    QFETCH(int, stretch);
    setClock(QTime(10, 8, 37));
    AnalogView view(nullptr);
    QImage image;
    const qint64 mark = LogCapture::mark();
    paint(view, stretch, QString(), &image);
    const QHash<QString, sDrawnPix_t> pixmaps = drawnPixmaps(mark, nullptr, QStringLiteral("View=AnalogClockView:"));
    QVERIFY(pixmaps.contains(QStringLiteral("Bg")));
    QCOMPARE(pixmaps.value(QStringLiteral("Bg")).pt, QPoint(0, 0));
    QCOMPARE(pixmaps.value(QStringLiteral("Bg")).size, view.size());
    QCOMPARE(image.pixelColor(2, 2), systemColour(enColorTypeBackground));
}

void tst_clockviews::digitalFontFamily_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("family");
    QTest::newRow("own family") << "FreeMono"
                                << "FreeMono";
    QTest::newRow("empty: the system font") << ""
                                            << "DejaVu Serif";
}

void tst_clockviews::digitalFontFamily()
{
    QFETCH(QString, setting);
    QFETCH(QString, family);
    setDigitalSettings(setting, 3, 3);
    system().m_values.insert(enSysKeyFont, QStringLiteral("DejaVu Serif"));
    setClock(QTime(12, 34, 0));
    DigitalView view(nullptr);
    const sText_t drawn = drawnText(paint(view, 1));
    QCOMPARE(drawn.family, family);
}

void tst_clockviews::digitalTextFits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("smallest");
    QTest::addColumn<int>("largest");
    QTest::addColumn<bool>("shortened");
    // Sizes 20 to 24 on a 311 pixel wide box.
    QTest::newRow("fits at the fourth size") << "12:34" << 20 << 24 << false;
    QTest::newRow("shrinks until it fits") << QString(25, QLatin1Char('0')) << 20 << 24 << false;
    QTest::newRow("too wide at every size") << QString(60, QLatin1Char('0')) << 20 << 24 << true;
    QTest::newRow("smallest above largest") << QString(60, QLatin1Char('0')) << 30 << 24 << true;
}

// The text is laid out at the fourth font size and made smaller by one pixel at a time down
// to the third; what does not fit even then is drawn one pixel below the third size and
// shortened with the ellipsis. Its baseline lies a third of the size below the middle.
void tst_clockviews::digitalTextFits()
{
    QFETCH(QString, text);
    QFETCH(int, smallest);
    QFETCH(int, largest);
    QFETCH(bool, shortened);
    setDigitalSettings(QStringLiteral("FreeSans"), 3, 3);
    system().m_values.insert(enSysKeyFontSize3, smallest);
    system().m_values.insert(enSysKeyFontSize4, largest);
    system().m_values.insert(enSysKeyDigitalClockWithSeconds, false);
    system().m_values.insert(enSysKeyTimeTextNoWeekday, text);
    DigitalView view(nullptr);
    const sText_t drawn = drawnText(paint(view, 1));
    QVERIFY(drawn.pixelSize > 0);
    const int boxWidth = 320 - 2 * 3 - 3 + 1;
    QVERIFY2(drawn.rect.width() <= boxWidth, qPrintable(QString::number(drawn.rect.width())));
    QVariant v;
    const QString mark = system().value(enSysKeyAbbrevMark, v, cNoSelector, true).toString();
    QCOMPARE(drawn.text.endsWith(mark) && drawn.text != text, shortened);
    if (shortened) {
        QCOMPARE(drawn.pixelSize, qMin(smallest, largest) - 1);
    } else if (text.size() < 10) {
        QCOMPARE(drawn.pixelSize, largest);
    } else {
        QCOMPARE(drawn.text, text);
        QVERIFY(drawn.pixelSize >= smallest && drawn.pixelSize < largest);
        // One pixel more would not have fitted.
        QFont font(QStringLiteral("FreeSans"));
        font.setPixelSize(drawn.pixelSize + 1);
        QVERIFY(QFontMetrics(font).boundingRect(text).width() > boxWidth - 2);
    }
    QCOMPARE(drawn.rect.y(), 120 + drawn.pixelSize / 3);
}

void tst_clockviews::digitalMargins_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("stretch");
    QTest::addColumn<int>("boxLeft");
    QTest::addColumn<int>("boxRight");
    QTest::newRow("10 and 0") << 10 << 0 << 1 << 10 << 310;
    QTest::newRow("defaults 3 and 3") << 3 << 3 << 1 << 3 << 314;
    QTest::newRow("10 and 0 at stretch 2") << 10 << 0 << 2 << 20 << 620;
    QTest::newRow("0 and 40") << 0 << 40 << 1 << 0 << 280;
    QTest::newRow("0 and 40 at stretch 2") << 0 << 40 << 2 << 0 << 560;
}

// The text stands centred between the box's edges.
void tst_clockviews::digitalMargins()
{
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, stretch);
    QFETCH(int, boxLeft);
    QFETCH(int, boxRight);
    setDigitalSettings(QStringLiteral("FreeSans"), left, right);
    setClock(QTime(12, 34, 0));
    DigitalView view(nullptr);
    const sText_t drawn = drawnText(paint(view, stretch));
    QVERIFY(drawn.rect.width() > 0);
    const int textCentre2 = 2 * drawn.rect.left() + drawn.rect.width() - 1;
    QVERIFY2(qAbs(textCentre2 - (boxLeft + boxRight)) <= 2,
             qPrintable(QStringLiteral("text %1..%2").arg(drawn.rect.left()).arg(drawn.rect.right())));
}

void tst_clockviews::digitalSecondsByKey_data()
{
    QTest::addColumn<bool>("withSeconds");
    QTest::newRow("with seconds") << true;
    QTest::newRow("without seconds") << false;
}

// The time of the program clock, with its seconds when key 30037 says so.
void tst_clockviews::digitalSecondsByKey()
{
    QFETCH(bool, withSeconds);
    system().m_values.insert(enSysKeyDigitalClockWithSeconds, withSeconds);
    setClock(QTime(3, 4, 7));
    DigitalView view(nullptr);
    const sText_t drawn = drawnText(paint(view, 1));
    QVERIFY2(drawn.text.contains(QStringLiteral("3:04")), qPrintable(drawn.text));
    QCOMPARE(drawn.text.contains(QStringLiteral("3:04:07")), withSeconds);
}

void tst_clockviews::screenshots_data()
{
    QTest::addColumn<QString>("clock");
    QTest::addColumn<bool>("withSeconds");
    QTest::addColumn<int>("stretch");
    for (int stretch = 1; stretch <= 2; ++stretch) {
        QTest::addRow("analog with seconds %d", stretch) << "analog" << true << stretch;
        QTest::addRow("analog without seconds %d", stretch) << "analog" << false << stretch;
        QTest::addRow("digital %d", stretch) << "digital" << false << stretch;
    }
}

// The screens as the panel shows them at 10:08:37: the hands in the clock colour stand out
// from the dial, the digits are readable on the background.
void tst_clockviews::screenshots()
{
    QFETCH(QString, clock);
    QFETCH(bool, withSeconds);
    QFETCH(int, stretch);
    setClock(QTime(10, 8, 37));
    system().m_values.insert(enSysKeyAnalogClockWithSeconds, withSeconds);
    QImage image;
    if (clock == QLatin1String("analog")) {
        AnalogView view(nullptr);
        const QString record = paint(view, stretch,
                                     QStringLiteral("screensaver-analog-clock%1-stretch%2")
                                         .arg(withSeconds ? QStringLiteral("-seconds") : QString())
                                         .arg(stretch),
                                     &image);
        const sHand_t minute = drawnHand(record, QStringLiteral("minPtr"));
        const QPoint middle = (minute.from + minute.to) / 2;
        QCOMPARE(image.pixelColor(middle), systemColour(enColorTypeAnalogClock));
        // Beside the hand the dial, against which it stands out.
        const QColor dial = image.pixelColor(middle + QPoint(0, 10 * stretch));
        QVERIFY2(contrastRatio(dial, systemColour(enColorTypeAnalogClock)) >= 3.0, qPrintable(dial.name()));
    } else {
        DigitalView view(nullptr);
        const sText_t drawn =
            drawnText(paint(view, stretch, QStringLiteral("screensaver-digital-clock-stretch%1").arg(stretch), &image));
        QVERIFY(drawnTextContrast(image, drawn.rect, image.rect()) >= 4.5);
    }
}

QTEST_MAIN(tst_clockviews)
#include "tst_clockviews.moc"
