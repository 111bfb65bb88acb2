// The screen-saver settings menu in the application running in the test process, with
// the real model handler, view handler and system model, driven by knob and menu-key
// events from the device-settings list: every page writes its system key, the pickers
// keep their limits, the folder browsers report their choice, and a picked single picture
// (a photo far larger than the screen among them) is loaded in its own thread, previewed
// and stored as a bitmap in the test folder; one that cannot be read is reported with why.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

#include "LuApplication.h"
#include "app/InProcessApp.h"
#include "ipc/events/LuGuiEvents.h"
#include "mvc/LuFunctionFamilies.h"
#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/handler/LuScreenIdentity.h"
#include "mvc/handler/LuViewHandler.h"
#include "mvc/msg/LuMsg.h"
#include "mvc/sub/LuFileBrowserSubController.h"
#include "mvc/sub/LuGenericListSubController.h"
#include "mvc/system/LuScreensaverMVC.h"
#include "mvc/view/LuBasicView.h"
#include "support/BauTestPeer.h"
#include "support/LargePhoto.h"
#include "support/LogCapture.h"
#include "support/PictureTime.h"
#include "support/ShownScreen.h"
#include "support/ViewTestSupport.h"
#include "util/LuPixTypes.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
QString s_strDir;

QString sdCard()
{
    return s_strDir + QStringLiteral("/sd");
}

QString singlePicFolder()
{
    return s_strDir + QStringLiteral("/singlepic");
}

QString singlePicFile()
{
    return singlePicFolder() + QStringLiteral("/picture");
}

// Holds the place of the screen saver's picture view where the program has none: a page of
// the top stack, as large as the screen.
class PictureViewStandIn : public QLuBasicView
{
public:
    explicit PictureViewStandIn(QWidget* parent)
        : QLuBasicView(parent)
    { }
    enView_t enGetView() const override { return enViewScreenSaverPic; }
    const char* pszGetViewName() const override { return "PictureViewStandIn"; }
    void doPaint() override { }
};

QLuModelHandler* handler()
{
    return pGetModelHandler();
}

QVariant sysValue(int key)
{
    QVariant v;
    return handler()->value(key, v, cNoSelector);
}

void setSysValue(int key, const QVariant& v)
{
    handler()->setVal(key, v, cNoSelector);
}

bool boLogged(qint64 mark, const QString& part)
{
    for (const QLuBasicLogger& record : LogCapture::since(mark)) {
        if (record.text().contains(part))
            return true;
    }
    return false;
}

void writePicture(const QString& name, int w, int h, const QColor& colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    // A mark in one corner, so that a picture is known by its orientation too.
    QPainter(&image).fillRect(0, 0, w / 4, h / 4, Qt::white);
    QVERIFY(image.save(sdCard() + QLatin1Char('/') + name));
}

// Knob and menu key as the bus link posts them: 'r' knob release, '>' and '<' one detent
// right and left, 'm' menu-key release; 'h' turns a list back to its first row (a list
// keeps its cursor when it is left).
void operate(const QString& steps)
{
    for (const QChar c : steps) {
        switch (c.toLatin1()) {
        case 'h':
            for (int i = 0; i < 6; ++i)
                postEventToApplication(new QLuGuiTurnLeftEvent(1));
            break;
        case 'r':
            postEventToApplication(new QLuGuiOperationPressKnobEvent);
            postEventToApplication(new QLuGuiOperationReleaseKnobEvent(80));
            break;
        case 'm':
            postEventToApplication(new QLuGuiOperationPressMenuEvent);
            postEventToApplication(new QLuGuiOperationReleaseMenuEvent(80));
            break;
        case '>':
            postEventToApplication(new QLuGuiTurnRightEvent(1));
            break;
        case '<':
            postEventToApplication(new QLuGuiTurnLeftEvent(1));
            break;
        default:
            QFAIL("unknown step");
        }
        QCoreApplication::sendPostedEvents();
    }
}
}

class TstScreensaverMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void createdAsFirstDeviceSetting();
    void pageWritesItsKey_data();
    void pageWritesItsKey();
    void digitalClockShownOnReopening();
    void pickerClamps_data();
    void pickerClamps();
    void slideFolderBrowserSetsFolderAndCloses();
    void pickedPictureLoadsAndOkStoresBitmap();
    void pickedLargePhotoStoredFitted_data();
    void pickedLargePhotoStoredFitted();
    void secondQuickPickShown();
    void cancelAndMenuKeyStoreNothing_data();
    void cancelAndMenuKeyStoreNothing();
    void okNotSelectableUntilLoaded();
    void unreadablePictureGivesReason_data();
    void unreadablePictureGivesReason();
    void failedSaveKeepsOldPicture_data();
    void failedSaveKeepsOldPicture();
    void folderThatIsAFile();
    void vanishedFileKeepsBrowser();

private:
    QLuScreensaverModel* model() const { return m_pModel; }
    QLuScreensaverController* controller() const
    {
        return static_cast<QLuScreensaverController*>(m_pModel->pGetController());
    }
    int state() const { return controller()->iGetState(); }
    QVariant ctrlValue(int key) const
    {
        QVariant v;
        return controller()->value(key, v, cNoSelector, false);
    }
    bool boWaitLoaded() const
    {
        return QTest::qWaitFor([this] { return ctrlValue(QLuMsg::enMsgKeyPicLoaded).toBool(); }, 20000);
    }
    // Until the load has ended, well or not.
    bool boWaitLoadEnded() const
    {
        return QTest::qWaitFor(
            [this] {
                return ctrlValue(QLuMsg::enMsgKeyPicLoaded).toBool() || ctrlValue(QLuMsg::enMsgKeyPicFailed).toBool();
            },
            20000);
    }

    // From the main list: the single-picture browser, then the file at index (root listing:
    // urlaub, big, blue, broken, huge).
    void pick(int index);
    QImage previewImage() const { return ctrlValue(QLuMsg::enMsgKeyPicImage).value<QImage>(); }
    // Draws the screen when it shows the named view with the screen saver's menu in front.
    void render(const char* name, const char* viewName);

    QLuScreensaverModel* m_pModel = nullptr;
};

void TstScreensaverMenu::initTestCase()
{
    // The status line of the pictures shows the picture time.
    standStillAtPictureTime();
    QLuBasicModel* pList = handler()->pGetSpecialModel(QLuModelHandler::enSpecialModelDeviceSettings);
    QVERIFY(pList);
    m_pModel = qobject_cast<QLuScreensaverModel*>(pList->pGetChildByPos(0));
    QVERIFY(m_pModel);
    QVERIFY(QDir().mkpath(sdCard() + QStringLiteral("/urlaub")));
    writePicture(QStringLiteral("big.png"), 1024, 768, Qt::red);
    writePicture(QStringLiteral("blue.png"), 64, 48, Qt::blue);
    // Slow to decode: its load is still running when the next choice comes.
    writePicture(QStringLiteral("huge.png"), 4000, 3000, Qt::green);
    QFile broken(sdCard() + QStringLiteral("/broken.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("\x89PNG\r\n\x1a\n this is no picture");
    broken.close();
    writePicture(QStringLiteral("urlaub/strand.jpg"), 40, 30, Qt::yellow);
}

void TstScreensaverMenu::init()
{
    setSysValue(enSysKeyScreenSaverMode, 0);
    setSysValue(enSysKeyAnalogClockWithSeconds, false);
    setSysValue(enSysKeyScreenSaverDelay, 60000);
    setSysValue(enSysKeyStandbyDelay, 60000);
    setSysValue(enSysKeySlideTime, 60000);
    setSysValue(enSysKeyPicturePath, sdCard());
    // The menu entry in the device-settings list, then its main list.
    handler()->setFocus(handler()->pGetSpecialModel(QLuModelHandler::enSpecialModelDeviceSettings), true);
    operate(QStringLiteral("r"));
    QCOMPARE(handler()->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), m_pModel);
    QCOMPARE(state(), int(QLuScreensaverController::cStateEntry));
    operate(QStringLiteral("r"));
    QCOMPARE(state(), int(QLuScreensaverController::cSubMainList));
}

void TstScreensaverMenu::cleanup()
{
    // Back to the device-settings list from wherever the test ended.
    handler()->setFocus(handler()->pGetSpecialModel(QLuModelHandler::enSpecialModelDeviceSettings), true);
    QCOMPARE(state(), int(QLuScreensaverController::cStateEntry));
}

void TstScreensaverMenu::pick(int index)
{
    operate(QStringLiteral("h>>>>>r"));
    QCOMPARE(state(), int(QLuScreensaverController::cSubSinglePic));
    operate(QStringLiteral("h") + QString(index, QLatin1Char('>')) + QLatin1Char('r'));
}

void TstScreensaverMenu::render(const char* name, const char* viewName)
{
    QWidget* pRoot = pGetViewHandler()->pGetWidget(enViewRoot);
    QVERIFY(pRoot);
    pRoot->show();
    QCOMPARE(strShownElse(strFocusIdentity(pGetViewHandler()),
                          QLatin1String(viewName) + QStringLiteral(": ")
                              + strModelIdentity(model(), strShownTitle(model()))),
             QString());
    const QImage image = renderView(*pRoot, QString::fromLatin1(name));
    QCOMPARE(image.size(), QSize(320, 240));
}

void TstScreensaverMenu::createdAsFirstDeviceSetting()
{
    QCOMPARE(model()->GetGuiPos(), u8_t(0));
    QCOMPARE(model()->GetParentGuiId(), GuiId_t(sysValue(enSysKeyDeviceSettingsListGuiId).toUInt()));
    QVERIFY(boLogged(-1,
                     QStringLiteral("creating Model:QLuScreensaverModel=fff0 Id:Gui=%1 Id:ParentGui=%2 "
                                    "u8:GuiPos=0")
                         .arg(model()->GetGuiId())
                         .arg(model()->GetParentGuiId())));
    QVariant v;
    QCOMPARE(model()->value(enKeyName, v, cNoSelector, true).toString(), QStringLiteral("Bildschirmschoner"));
    QVERIFY(model()->value(enKeyHasChildren, v, cNoSelector, true).toBool());
    // The main list's rows are the six pages.
    const auto* pMain = qobject_cast<QLuBasicGenericListSubController*>(controller()->pGetSubController(2, true));
    QVERIFY(pMain);
    ZeileStr row;
    pMain->getElement(row, 1);
    QCOMPARE(row.getText(), QStringLiteral("Darstellung") + sysValue(enSysKeyDialogMark).toString());
    render("screensaver-menu-main-list", "GenericListView");
}

void TstScreensaverMenu::pageWritesItsKey_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("key");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<int>("stateAfter");
    // From the main list. A picker: release edits the left field, a turn changes it by one,
    // release confirms it and writes the time at once.
    QTest::newRow("mode: single picture") << "hrh>r" << int(enSysKeyScreenSaverMode) << QVariant(1) << 3;
    QTest::newRow("mode: slide show") << "hrh>>r" << int(enSysKeyScreenSaverMode) << QVariant(2) << 3;
    QTest::newRow("mode: analog clock") << "hrh>>>r" << int(enSysKeyScreenSaverMode) << QVariant(3) << 3;
    QTest::newRow("mode: digital clock") << "hrh>>>>r" << int(enSysKeyScreenSaverMode) << QVariant(4) << 3;
    QTest::newRow("mode: back to none") << "hrh>r<r" << int(enSysKeyScreenSaverMode) << QVariant(0) << 3;
    QTest::newRow("screen-saver delay +1 min") << "h>rr>r" << int(enSysKeyScreenSaverDelay) << QVariant(120000) << 4;
    QTest::newRow("standby delay +1 h") << "h>>rr>r" << int(enSysKeyStandbyDelay) << QVariant(3660000) << 5;
    QTest::newRow("slide time +2 min") << "h>>>rhrr>>r" << int(enSysKeySlideTime) << QVariant(180000) << 7;
    QTest::newRow("analog clock with seconds")
        << "h>>>>rh>r" << int(enSysKeyAnalogClockWithSeconds) << QVariant(true) << 9;
    QTest::newRow("analog clock without seconds")
        << "h>>>>rh>r<r" << int(enSysKeyAnalogClockWithSeconds) << QVariant(false) << 9;
}

void TstScreensaverMenu::pageWritesItsKey()
{
    QFETCH(QString, steps);
    QFETCH(int, key);
    QFETCH(QVariant, expected);
    QFETCH(int, stateAfter);
    if (key == enSysKeyAnalogClockWithSeconds && !expected.toBool())
        setSysValue(key, true);
    operate(steps);
    QCOMPARE(state(), stateAfter);
    QCOMPARE(sysValue(key), expected);
    // The menu key leads back through the pages to the entry and then to the list.
    for (int i = 0; i < 6 && handler()->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused) == m_pModel; ++i)
        operate(QStringLiteral("m"));
    QCOMPARE(state(), int(QLuScreensaverController::cStateEntry));
    QCOMPARE(handler()->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused),
             handler()->pGetSpecialModel(QLuModelHandler::enSpecialModelDeviceSettings));
    QCOMPARE(sysValue(key), expected);
}

void TstScreensaverMenu::digitalClockShownOnReopening()
{
    operate(QStringLiteral("hrh>>>>r"));
    QCOMPARE(sysValue(enSysKeyScreenSaverMode).toInt(), 4);
    operate(QStringLiteral("m"));
    QCOMPARE(state(), int(QLuScreensaverController::cSubMainList));
    operate(QStringLiteral("r"));
    QCOMPARE(state(), int(QLuScreensaverController::cSubMode));
    const auto* pMode = qobject_cast<QLuBasicGenericListSubController*>(controller()->pGetSubController(3, true));
    QVERIFY(pMode);
    for (int line = 1; line <= 5; ++line) {
        ZeileStr row;
        pMode->getElement(row, line);
        QCOMPARE(row.m_enPix, line == 5 ? enBitListRadioAct : enBitListRadioInact);
    }
    ZeileStr fifth;
    pMode->getElement(fifth, 5);
    QCOMPARE(fifth.getText(), QStringLiteral("Uhr digital"));
}

void TstScreensaverMenu::pickerClamps_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    const int h = 3600000;
    QTest::newRow("screen-saver delay of 2 h") << "h>r" << int(enSysKeyScreenSaverDelay) << 2 * h << 5999000;
    QTest::newRow("screen-saver delay at the top") << "h>r" << int(enSysKeyScreenSaverDelay) << 5999000 << 5999000;
    QTest::newRow("standby delay of 13 h") << "h>>r" << int(enSysKeyStandbyDelay) << 13 * h << 43199000;
    QTest::newRow("standby delay of 2 h") << "h>>r" << int(enSysKeyStandbyDelay) << 2 * h << 2 * h;
    QTest::newRow("slide time of 2 h") << "h>>>rhr" << int(enSysKeySlideTime) << 2 * h << 5999000;
    QTest::newRow("slide time of 1 s") << "h>>>rhr" << int(enSysKeySlideTime) << 1000 << 5000;
    QTest::newRow("slide time of 5 s") << "h>>>rhr" << int(enSysKeySlideTime) << 5000 << 5000;
}

// The time shown is the stored one clamped into the picker's range; confirming the field as
// it is writes exactly what was shown.
void TstScreensaverMenu::pickerClamps()
{
    QFETCH(QString, open);
    QFETCH(int, key);
    QFETCH(int, stored);
    QFETCH(int, shown);
    setSysValue(key, stored);
    QCOMPARE(sysValue(key).toInt(), stored);
    operate(open);
    QCOMPARE(ctrlValue(enKeyTimeThreeFields).toBool(), key == enSysKeyStandbyDelay);
    operate(QStringLiteral("rr"));
    QCOMPARE(sysValue(key).toInt(), shown);
}

void TstScreensaverMenu::slideFolderBrowserSetsFolderAndCloses()
{
    // Slide-show settings, its folder browser, into urlaub, past "up" onto strand.jpg.
    operate(QStringLiteral("h>>>rh>r"));
    QCOMPARE(state(), int(QLuScreensaverController::cSubSlideFolder));
    operate(QStringLiteral("r>r"));
    QCOMPARE(sysValue(enSysKeyPicturePath).toString(), QDir(sdCard() + QStringLiteral("/urlaub")).canonicalPath());
    QCOMPARE(state(), int(QLuScreensaverController::cSubSlideShow));
    // The single-picture browser starts in the new folder and stays open after a pick.
    operate(QStringLiteral("mh>>>>>r"));
    QCOMPARE(state(), int(QLuScreensaverController::cSubSinglePic));
    const auto* pBrowser = qobject_cast<QLuDateibrowserSubController*>(controller()->pGetSubController(10, true));
    QCOMPARE(pBrowser->strGetCurrentPath(), QDir(sdCard() + QStringLiteral("/urlaub")).canonicalPath());
}

void TstScreensaverMenu::pickedPictureLoadsAndOkStoresBitmap()
{
    QDir(singlePicFolder()).removeRecursively();
    const qint64 mark = LogCapture::mark();
    pick(1);
    QCOMPARE(state(), int(QLuScreensaverController::cSubPreview));
    QVERIFY(boLogged(mark,
                     QStringLiteral("SinglePicLoaderThread::readImage: init loading pix '%1/big.png'")
                         .arg(QDir(sdCard()).canonicalPath())));
    QVERIFY(!ctrlValue(QLuMsg::enMsgKeyPicLoaded).toBool());
    render("screensaver-preview-loading", "PicMessageView");
    QVERIFY(boWaitLoaded());
    // The load ran in the loader thread.
    bool boInThread = false;
    for (const QLuBasicLogger& record : LogCapture::since(mark))
        boInThread |= record.text().startsWith(QStringLiteral("SinglePicLoaderThread: loaded pix"))
            && record.threadName() == QStringLiteral("SinglePicLoader");
    QVERIFY(boInThread);
    const QImage preview = previewImage();
    const QVariant area = pGetViewHandler()->pGetView(enViewPicMessage)->valueOf(QLuMsg::enMsgKeyPicSize, cNoSelector);
    QVERIFY(preview.width() <= area.toSize().width() && preview.height() <= area.toSize().height());
    QVERIFY(preview.width() == area.toSize().width() || preview.height() == area.toSize().height());
    QCOMPARE(ctrlValue(QLuMsg::enMsgKeyIcon).toInt(), int(enPixDiaTimer));
    render("screensaver-preview-loaded", "PicMessageView");
    // Ok: stored, back in the main list.
    operate(QStringLiteral("<"));
    QCOMPARE(ctrlValue(QLuMsg::enMsgKeyOkColor).toInt(), 47);
    operate(QStringLiteral("r"));
    QCOMPARE(state(), int(QLuScreensaverController::cSubMainList));
    QImage stored;
    QVERIFY(stored.load(singlePicFile(), "BMP"));
    QCOMPARE(stored.size(), QSize(320, 240));
    QCOMPARE(QColor(stored.pixel(300, 200)), QColor(Qt::red));
    QCOMPARE(QColor(stored.pixel(10, 10)), QColor(Qt::white));
    // Nothing else is left in the folder.
    QCOMPARE(QDir(singlePicFolder()).entryList(QDir::Files), QStringList({QStringLiteral("picture")}));
}

void TstScreensaverMenu::pickedLargePhotoStoredFitted_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("stored");
    // At their own size 192 MB and 320 MB, beyond the 128 MB the framework lets a reader take.
    QTest::newRow("48 MP") << QSize(8000, 6000) << QSize(320, 240);
    QTest::newRow("80 MP, aspect kept") << QSize(10000, 8000) << QSize(300, 240);
}

// A photo of a camera: previewed, and stored fitted to the picture view the right way round.
void TstScreensaverMenu::pickedLargePhotoStoredFitted()
{
    QFETCH(QSize, photo);
    QFETCH(QSize, stored);
    // After huge.png in the root listing, and gone again at the end, so that the other
    // tests' pictures keep their places.
    const QString file = sdCard() + QStringLiteral("/photo.jpg");
    QVERIFY(boWriteLargePhoto(file, photo));
    const auto removed = qScopeGuard([file] { QFile::remove(file); });
    QDir(singlePicFolder()).removeRecursively();
    const qint64 mark = LogCapture::mark();
    pick(5);
    QCOMPARE(state(), int(QLuScreensaverController::cSubPreview));
    QVERIFY(boLogged(mark,
                     QStringLiteral("SinglePicLoaderThread::readImage: init loading pix '%1/photo.jpg'")
                         .arg(QDir(sdCard()).canonicalPath())));
    QVERIFY(boWaitLoadEnded());
    QVERIFY2(!ctrlValue(QLuMsg::enMsgKeyPicFailed).toBool(), "the photo was not loaded");
    const QImage preview = previewImage();
    const QSize area =
        pGetViewHandler()->pGetView(enViewPicMessage)->valueOf(QLuMsg::enMsgKeyPicSize, cNoSelector).toSize();
    QCOMPARE(preview.size(), photo.scaled(area, Qt::KeepAspectRatio));
    QVERIFY(boPhotoWhite(preview.pixel(preview.width() / 8, preview.height() / 8)));
    QVERIFY(boPhotoGrey(preview.pixel(preview.width() - 2, preview.height() - 2)));
    operate(QStringLiteral("<r"));
    QCOMPARE(state(), int(QLuScreensaverController::cSubMainList));
    QImage image;
    QVERIFY(image.load(singlePicFile(), "BMP"));
    QCOMPARE(image.size(), stored);
    QVERIFY(boPhotoWhite(image.pixel(stored.width() / 8, stored.height() / 8)));
    QVERIFY(boPhotoGrey(image.pixel(stored.width() - 2, stored.height() - 2)));
    QVERIFY(boPhotoGrey(image.pixel(stored.width() / 8, stored.height() - 2)));
}

void TstScreensaverMenu::secondQuickPickShown()
{
    const qint64 mark = LogCapture::mark();
    // huge, back to the browser at once, blue.
    pick(4);
    QCOMPARE(state(), int(QLuScreensaverController::cSubPreview));
    operate(QStringLiteral("m<<r"));
    QCOMPARE(state(), int(QLuScreensaverController::cSubPreview));
    QVERIFY(boWaitLoaded());
    QCOMPARE(QColor(previewImage().pixel(previewImage().width() - 1, previewImage().height() - 1)), QColor(Qt::blue));
    // The abandoned load ends without its picture reaching the preview.
    QVERIFY(QTest::qWaitFor([mark] { return boLogged(mark, QStringLiteral("SinglePicLoaderThread: abandoned pix")); },
                            30000));
    QTest::qWait(100);
    QCOMPARE(QColor(previewImage().pixel(previewImage().width() - 1, previewImage().height() - 1)), QColor(Qt::blue));
    QCOMPARE(previewImage().size(), QSize(64, 48));
}

void TstScreensaverMenu::cancelAndMenuKeyStoreNothing_data()
{
    QTest::addColumn<QString>("leave");
    QTest::newRow("cancel button") << "r";
    QTest::newRow("Ok chosen, then cancel") << "<>r";
    QTest::newRow("menu key") << "m";
    QTest::newRow("menu key with Ok chosen") << "<m";
}

void TstScreensaverMenu::cancelAndMenuKeyStoreNothing()
{
    QFETCH(QString, leave);
    QDir(singlePicFolder()).removeRecursively();
    pick(2);
    QVERIFY(boWaitLoaded());
    operate(leave);
    QCOMPARE(state(), int(QLuScreensaverController::cSubSinglePic));
    QVERIFY(!QFileInfo::exists(singlePicFolder()));
}

void TstScreensaverMenu::okNotSelectableUntilLoaded()
{
    QDir(singlePicFolder()).removeRecursively();
    // While loading: a left turn leaves the cancel button selected, the release cancels.
    pick(4);
    operate(QStringLiteral("<"));
    QCOMPARE(ctrlValue(QLuMsg::enMsgKeyEscColor).toInt(), 47);
    QCOMPARE(ctrlValue(QLuMsg::enMsgKeyOkColor).toInt(), 5);
    operate(QStringLiteral("r"));
    QCOMPARE(state(), int(QLuScreensaverController::cSubSinglePic));
    // A picture that cannot be decoded: the failure is shown and Ok stays out of reach.
    const qint64 mark = LogCapture::mark();
    operate(QStringLiteral("<r"));
    QCOMPARE(state(), int(QLuScreensaverController::cSubPreview));
    QVERIFY(QTest::qWaitFor([this] { return ctrlValue(QLuMsg::enMsgKeyPicFailed).toBool(); }, 20000));
    QVERIFY(boLogged(
        mark,
        QStringLiteral("SinglePicLoaderThread: can NOT load pix '%1/broken.png'").arg(QDir(sdCard()).canonicalPath())));
    QCOMPARE(ctrlValue(QLuMsg::enMsgKeyIcon).toInt(), int(enPixDiaInfo));
    QCOMPARE(ctrlValue(QLuMsg::enMsgKeyText).toString(), QStringLiteral("Loading picture failed"));
    render("screensaver-preview-failed", "PicMessageView");
    operate(QStringLiteral("<"));
    QCOMPARE(ctrlValue(QLuMsg::enMsgKeyOkColor).toInt(), 5);
    operate(QStringLiteral("r"));
    QCOMPARE(state(), int(QLuScreensaverController::cSubSinglePic));
    QVERIFY(!QFileInfo::exists(singlePicFolder()));
}

void TstScreensaverMenu::unreadablePictureGivesReason_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // The framework's reader's own words.
    QTest::newRow("damaged") << 3 << "broken.png"
                             << "Unable to read image data";
    // Written by the test after huge.png in the root listing, and removed at its end.
    QTest::newRow("no picture at all") << 5 << "text.jpg"
                                       << "Unsupported image format";
}

// The record of a picture that cannot be read tells why, in the words of the reader.
void TstScreensaverMenu::unreadablePictureGivesReason()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const QString file = sdCard() + QLatin1Char('/') + name;
    const bool boOwn = !QFileInfo::exists(file);
    if (boOwn) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no picture at all\n");
    }
    const auto removed = qScopeGuard([file, boOwn] {
        if (boOwn)
            QFile::remove(file);
    });
    const qint64 mark = LogCapture::mark();
    pick(index);
    QCOMPARE(state(), int(QLuScreensaverController::cSubPreview));
    QVERIFY(boWaitLoadEnded());
    QVERIFY(ctrlValue(QLuMsg::enMsgKeyPicFailed).toBool());
    const QString record = QStringLiteral("SinglePicLoaderThread: can NOT load pix '%1/%2' (%3)")
                               .arg(QDir(sdCard()).canonicalPath(), name, reason);
    QCOMPARE(LogCapture::count(mark, enLogItemPixmap, enLogModeError, record), 1);
    QCOMPARE(ctrlValue(QLuMsg::enMsgKeyText).toString(), QStringLiteral("Loading picture failed"));
}

void TstScreensaverMenu::failedSaveKeepsOldPicture_data()
{
    QTest::addColumn<int>("oldPick");
    QTest::addColumn<int>("newPick");
    // The small bitmap is still in the file's buffer when the save file is committed; the
    // large one fails while it is written.
    QTest::newRow("small new picture") << 1 << 2;
    QTest::newRow("large new picture") << 2 << 1;
}

// A disk that takes no more bytes: the new picture cannot be written completely, and the
// old one stays as it was.
void TstScreensaverMenu::failedSaveKeepsOldPicture()
{
    QFETCH(int, oldPick);
    QFETCH(int, newPick);
    QDir(singlePicFolder()).removeRecursively();
    pick(oldPick);
    QVERIFY(boWaitLoaded());
    operate(QStringLiteral("<r"));
    QFile old(singlePicFile());
    QVERIFY(old.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = old.readAll();
    old.close();
    QVERIFY(oldBytes.size() > 4096);

    pick(newPick);
    QVERIFY(boWaitLoaded());
    operate(QStringLiteral("<"));
    const qint64 mark = LogCapture::mark();
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    operate(QStringLiteral("r"));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    QCOMPARE(state(), int(QLuScreensaverController::cSubMainList));
    QVERIFY(boLogged(mark, QStringLiteral("ERROR: could not save single pic file")));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), oldBytes);
    QCOMPARE(QDir(singlePicFolder()).entryList(QDir::Files), QStringList({QStringLiteral("picture")}));
}

// Where the folder should be lies a file: nothing is written, the file stays, the records
// say that the picture was not stored, and the menu goes on.
void TstScreensaverMenu::folderThatIsAFile()
{
    QDir(singlePicFolder()).removeRecursively();
    QFile blocker(singlePicFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();
    pick(1);
    QVERIFY(boWaitLoaded());
    const qint64 mark = LogCapture::mark();
    operate(QStringLiteral("<r"));
    QCOMPARE(state(), int(QLuScreensaverController::cSubMainList));
    QVERIFY(boLogged(mark, QStringLiteral("ERROR: could not create single pic folder")));
    QVERIFY(boLogged(mark, QStringLiteral("ERROR: could not save single pic file")));
    QVERIFY(blocker.open(QIODevice::ReadOnly));
    QCOMPARE(blocker.readAll(), QByteArray("not a folder"));
    blocker.close();
    QVERIFY(blocker.remove());
}

void TstScreensaverMenu::vanishedFileKeepsBrowser()
{
    operate(QStringLiteral("h>>>>>r"));
    QCOMPARE(state(), int(QLuScreensaverController::cSubSinglePic));
    const QString gone = sdCard() + QStringLiteral("/gone.png");
    writePicture(QStringLiteral("gone.png"), 10, 10, Qt::black);
    // The listing holds the file; it vanishes before it is picked.
    auto* pBrowser = qobject_cast<QLuDateibrowserSubController*>(controller()->pGetSubController(10, true));
    QVERIFY(pBrowser->changeDirectory(sdCard()));
    QVERIFY(QFile::remove(gone));
    const qint64 mark = LogCapture::mark();
    operate(QStringLiteral(">>>>r"));
    QVERIFY(boLogged(mark, QStringLiteral("ungueltige Dateiauswahl!")));
    QCOMPARE(state(), int(QLuScreensaverController::cSubSinglePic));
}

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    s_strDir = dir.path();
    writeBusLinkAppSettings(dir.path(), BauTestPeer::u16FreePort(), 6);
    {
        QSettings ini(dir.path() + QStringLiteral("/Tavero.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("SystemModel/strSdCardPath"), sdCard());
        ini.setValue(QStringLiteral("SystemModel/ScreenSaver/strSinglePicPath"), singlePicFolder());
        // No time-out takes the focus away while a test runs.
        ini.setValue(QStringLiteral("ModelHandler/i32OperationTimeout"), 3600000);
        // The status line shows the time alone: with the date too it would change between them
        // on the machine's timers, and a picture would show either, as slow as the machine is.
        ini.setValue(QStringLiteral("SystemModel/DateTime/boDateInStatusLine"), false);
    }
    QDir().mkpath(sdCard());
    registerFunctionFamilies();
    if (!QLuFamilyRegistry::pViewFn(enViewScreenSaverPic))
        QLuFamilyRegistry::addView(enViewScreenSaverPic, [](QWidget* pParent, enView_t) -> QWidget* {
            return new PictureViewStandIn(pParent);
        });
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    QLuApplication::createLuApp(appArgc, appArgv);
    TstScreensaverMenu t;
    const int failures = QTest::qExec(&t, argc, argv);
    QLuApplication::stopLuApp();
    return failures;
}

#include "tst_screensavermenu.moc"
