// The two message views drawn offscreen by the real system model's colours and fonts: a
// question with two buttons, the alarm clock in the big font and the picture message while
// loading, loaded and failed, at stretch factors 1 and 2.
#include <QRegularExpression>
#include <QTest>

#include "mvc/msg/LuMessageView.h"
#include "mvc/msg/LuMsg.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "support/PanelAreas.h"
#include "support/ViewTestSupport.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"

namespace {

// The message views' place on the panel (the message stack's geometry).
// The messages stand in the message area.
QSize messageSize(int stretch = 1)
{
    return panelArea(enPanelArea_t::Message, stretch);
}

// What a shown message and its controller answer the views.
class MessageKeys : public KeyController
{
    Q_OBJECT
public:
    explicit MessageKeys(enView_t view)
        : KeyController(view)
    {
        m_values.insert(QLuMsg::enMsgKeyTitle, QStringLiteral("Frage"));
        m_values.insert(QLuMsg::enMsgKeyTitleUpperCase, true);
        m_values.insert(QLuMsg::enMsgKeyDateTimeText, QStringLiteral("Mo 12.05. 10:15"));
        m_values.insert(QLuMsg::enMsgKeyText, QStringLiteral("Sollen alle Lichter im Haus ausgeschaltet werden?"));
        m_values.insert(QLuMsg::enMsgKeyTextColor, 4);
        m_values.insert(QLuMsg::enMsgKeyOkText, QStringLiteral("OK"));
        m_values.insert(QLuMsg::enMsgKeyOkColor, 47);
        m_values.insert(QLuMsg::enMsgKeyEscText, QStringLiteral("Abbrechen"));
        m_values.insert(QLuMsg::enMsgKeyEscColor, 5);
        m_values.insert(QLuMsg::enMsgKeyIcon, 14006);
        m_values.insert(QLuMsg::enMsgKeyTopLineColor, 21);
        m_values.insert(QLuMsg::enMsgKeyFrameIcon, 270);
        m_values.insert(QLuMsg::enMsgKeyBigText, false);
        m_values.insert(QLuMsg::enMsgKeyPicLoaded, false);
        m_values.insert(QLuMsg::enMsgKeyPicFailed, false);
    }
};

// The rectangle the paint record gives a text part: "Txt=<name>:" then x, y, width, height.
QRect drawnText(qint64 mark, const QString& part)
{
    const QRegularExpression re(QRegularExpression::escape(QStringLiteral("Txt=") + part + QLatin1Char(':'))
                                + QStringLiteral("\\D*(-?\\d+)\\D+(-?\\d+)\\D+(-?\\d+)\\D+(-?\\d+)"));
    QRect found;
    for (const QLuBasicLogger& record : LogCapture::since(mark)) {
        const QRegularExpressionMatch m = re.match(record.text());
        if (record.item() == enLogItemView && m.hasMatch())
            found = QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    }
    return found;
}

} // namespace

class TstMessageView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        LogCapture::install();
        m_pStand = new ViewTestStand;
    }
    void cleanupTestCase()
    {
        delete m_pStand;
        m_pStand = nullptr;
    }
    void fontsGrowWithTheStretch();
    void frameHoldsTheTexts_data();
    void frameHoldsTheTexts();
    void questionButtonsBelowText_data();
    void questionButtonsBelowText();
    void bigText_data();
    void bigText();
    void picture_data();
    void picture();
    void pictureSize_data();
    void pictureSize();

private:
    void setStretch(int stretch) { m_pStand->setStretch(stretch); }
    ViewTestStand* m_pStand = nullptr;
};

// At stretch factor 2 the panel draws its texts in the font sizes of the device settings
// times two, as the system model gives them.
void TstMessageView::fontsGrowWithTheStretch()
{
    static const QRegularExpression s_size(QStringLiteral("Txt=(\\w+):[^;]*?,(\\d+)px"));
    QHash<QString, int> sizes[2];
    for (int stretch = 1; stretch <= 2; ++stretch) {
        setStretch(stretch);
        QLuMessageView view(nullptr);
        view.resize(messageSize(stretch));
        MessageKeys keys(enViewMessage);
        view.linkController(&keys);
        const qint64 mark = LogCapture::mark();
        renderView(view);
        QString record;
        drawnPixmaps(mark, &record);
        for (auto it = s_size.globalMatch(record); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            sizes[stretch - 1].insert(m.captured(1), m.captured(2).toInt());
        }
        view.clearController();
    }
    QCOMPARE(sizes[1].keys().size(), 4);
    for (auto it = sizes[0].cbegin(); it != sizes[0].cend(); ++it)
        QCOMPARE(sizes[1].value(it.key()), 2 * it.value());
}

void TstMessageView::frameHoldsTheTexts_data()
{
    QTest::addColumn<int>("stretch");
    QTest::addColumn<int>("frame");
    for (int stretch = 1; stretch <= 2; ++stretch) {
        QTest::addRow("message %d", stretch) << stretch << int(enBitDialogue);
        QTest::addRow("alarm %d", stretch) << stretch << int(enBitDialogueAlarm);
    }
}

// The frame lies in the view and holds every text the view draws: title, date, message and
// buttons stay off its border.
void TstMessageView::frameHoldsTheTexts()
{
    QFETCH(int, stretch);
    QFETCH(int, frame);
    setStretch(stretch);
    QLuMessageView view(nullptr);
    view.resize(messageSize(stretch));
    MessageKeys keys(enViewMessage);
    keys.m_values.insert(QLuMsg::enMsgKeyFrameIcon, frame);
    view.linkController(&keys);
    const qint64 mark = LogCapture::mark();
    renderView(view);
    QString record;
    const sDrawnPix_t bg = drawnPixmaps(mark, &record).value(QStringLiteral("Bg"));
    const QRect drawn(bg.pt, bg.size);
    QVERIFY2(view.rect().contains(drawn), qPrintable(record));
    const int border = 3 * stretch;
    const QRect inner = drawn.adjusted(border, border, -border, -border);
    // A text's rectangle stands on its baseline: the glyphs above it, the descenders below.
    // The later lines of the message text give the top of their rectangle only: they have the
    // height of the line before.
    static const QRegularExpression s_text(
        QStringLiteral("(?:Txt=\\w+:|L:|R:|L\\d+:)(-?\\d+),(-?\\d+),(\\d+),(-?\\d+),'([^']+)'"));
    int texts = 0;
    int h = 0;
    for (auto it = s_text.globalMatch(record); it.hasNext(); ++texts) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(4).toInt() > 0)
            h = m.captured(4).toInt();
        const QRect glyphs(m.captured(1).toInt(), m.captured(2).toInt() - h, m.captured(3).toInt(), h + h / 4);
        QVERIFY2(inner.contains(glyphs),
                 qPrintable(QStringLiteral("'%1' at %2,%3 %4x%5 leaves the frame's inside "
                                           "%6,%7 %8x%9")
                                .arg(m.captured(5))
                                .arg(glyphs.x())
                                .arg(glyphs.y())
                                .arg(glyphs.width())
                                .arg(glyphs.height())
                                .arg(inner.x())
                                .arg(inner.y())
                                .arg(inner.width())
                                .arg(inner.height())));
    }
    // Title, date, two lines of text, two buttons.
    QCOMPARE(texts, 6);
    view.clearController();
}

void TstMessageView::questionButtonsBelowText_data()
{
    QTest::addColumn<int>("stretch");
    QTest::newRow("stretch 1") << 1;
    QTest::newRow("stretch 2") << 2;
}

// The button line lies at its own place, below the text area, at every stretch factor: cut
// to 8 bits, 2 x 175 would put it at 94, into the text.
void TstMessageView::questionButtonsBelowText()
{
    QFETCH(int, stretch);
    setStretch(stretch);
    QLuMessageView view(nullptr);
    view.resize(messageSize(stretch));
    MessageKeys keys(enViewMessage);
    view.linkController(&keys);
    const qint64 mark = LogCapture::mark();
    renderView(view, QStringLiteral("message-question-stretch%1").arg(stretch));
    const QLuMessageView::sStaticConfig_t& c = QLuMessageView::config();
    const QRect buttons = drawnText(mark, QStringLiteral("Ok1_2"));
    QVERIFY2(buttons.isValid(), "no button line drawn");
    QCOMPARE(buttons.x(), stretch * c.u8Ok1TextLMargin);
    QVERIFY(buttons.y() >= stretch * c.u8OkTextPosY);
    QVERIFY(buttons.y() >= stretch * (c.u8MsgTextPosY + c.u8MsgTextHeight));
    view.clearController();
}

void TstMessageView::bigText_data()
{
    QTest::addColumn<int>("stretch");
    QTest::addColumn<int>("offsetY");
    QTest::newRow("stretch 1") << 1 << 55;
    QTest::newRow("stretch 2") << 2 << 55;
    QTest::newRow("stretch 2, moved up") << 2 << -20;
}

// The alarm clock's time in the big font, shifted by the signed offset times the stretch factor.
void TstMessageView::bigText()
{
    QFETCH(int, stretch);
    QFETCH(int, offsetY);
    setStretch(stretch);
    QLuMessageView view(nullptr);
    auto& c = const_cast<QLuMessageView::sStaticConfig_t&>(QLuMessageView::config());
    const i8_t saved = c.i8BigTextOffsetY;
    c.i8BigTextOffsetY = i8_t(offsetY);
    view.resize(messageSize(stretch));
    MessageKeys keys(enViewMessage);
    keys.m_values.insert(QLuMsg::enMsgKeyTitle, QStringLiteral("Wecker"));
    keys.m_values.insert(QLuMsg::enMsgKeyText, QStringLiteral("6:30"));
    keys.m_values.insert(QLuMsg::enMsgKeyOkText, QStringLiteral("Ausschalten"));
    keys.m_values.insert(QLuMsg::enMsgKeyEscText, QStringLiteral("Snooze"));
    keys.m_values.insert(QLuMsg::enMsgKeyIcon, 14001);
    keys.m_values.insert(QLuMsg::enMsgKeyBigText, true);
    view.linkController(&keys);
    const qint64 mark = LogCapture::mark();
    renderView(view, offsetY == 55 ? QStringLiteral("message-alarm-clock-stretch%1").arg(stretch) : QString());
    c.i8BigTextOffsetY = saved;
    const QRect big = drawnText(mark, QStringLiteral("BigMsg"));
    QVERIFY2(big.isValid(), "no big text drawn");
    // Centred in the box that starts at the text area's top plus the offset.
    QVERIFY(big.y() >= stretch * (c.u8MsgTextPosY + offsetY));
    QVERIFY(big.y() < stretch * (c.u8MsgTextPosY + offsetY + c.u8MsgTextHeight));
    view.clearController();
}

void TstMessageView::picture_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("part");
    QTest::addColumn<int>("stretch");
    for (int stretch = 1; stretch <= 2; ++stretch) {
        QTest::addRow("loading %d", stretch) << "loading"
                                             << "Pix=sandglass:" << stretch;
        QTest::addRow("loaded %d", stretch) << "loaded"
                                            << "Pix=preview:" << stretch;
        QTest::addRow("failed %d", stretch) << "failed"
                                            << "Txt=Msg:" << stretch;
    }
}

void TstMessageView::picture()
{
    QFETCH(QString, state);
    QFETCH(QString, part);
    QFETCH(int, stretch);
    setStretch(stretch);
    QLuPicMessageView view(nullptr);
    view.resize(messageSize(stretch));
    MessageKeys keys(enViewPicMessage);
    keys.m_values.insert(QLuMsg::enMsgKeyTitle, QStringLiteral("Bild"));
    keys.m_values.insert(QLuMsg::enMsgKeyIcon, 14003);
    if (state == "loaded") {
        QImage image(160 * stretch, 90 * stretch, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        keys.m_values.insert(QLuMsg::enMsgKeyPicLoaded, true);
        keys.m_values.insert(QLuMsg::enMsgKeyPicImage, image);
    } else if (state == "failed") {
        keys.m_values.insert(QLuMsg::enMsgKeyPicFailed, true);
        keys.m_values.insert(QLuMsg::enMsgKeyIcon, 14000);
        keys.m_values.insert(QLuMsg::enMsgKeyText, QStringLiteral("Bild kann nicht geladen werden"));
        keys.m_values.insert(QLuMsg::enMsgKeyEscText, QString());
    }
    view.linkController(&keys);
    const qint64 mark = LogCapture::mark();
    const QImage image = renderView(view, QStringLiteral("picture-message-%1-stretch%2").arg(state).arg(stretch));
    bool boDrawn = false;
    for (const QLuBasicLogger& record : LogCapture::since(mark))
        boDrawn = boDrawn || (record.item() == enLogItemView && record.text().contains(part));
    QVERIFY2(boDrawn, qPrintable(part));
    if (state == "loaded") {
        // Centred in the band between the icon top and bottom: the picture's colour there.
        const QLuPicMessageView::sStaticConfig_t& c = QLuPicMessageView::config();
        const int middle = stretch * (c.u8MsgIconTop + c.u8MsgIconBottom) / 2;
        QCOMPARE(image.pixelColor(view.width() / 2, middle), QColor(40, 120, 200));
    }
    view.clearController();
}

void TstMessageView::pictureSize_data()
{
    QTest::addColumn<int>("stretch");
    QTest::addColumn<QSize>("size");
    // Settings pixels: the loader scales to them; no 8-bit cut anywhere.
    QTest::newRow("320 wide") << 1 << QSize(300, 105);
    QTest::newRow("640 wide") << 2 << QSize(620, 105);
}

void TstMessageView::pictureSize()
{
    QFETCH(int, stretch);
    QFETCH(QSize, size);
    setStretch(stretch);
    QLuPicMessageView view(nullptr);
    view.resize(320 * stretch, 240 * stretch);
    QVariant v;
    QCOMPARE(view.value(QLuMsg::enMsgKeyPicSize, v, cNoSelector, true).toSize(), size);
}

QTEST_MAIN(TstMessageView)
#include "tst_messageview.moc"
