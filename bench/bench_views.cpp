// Cost of a screen: painting the generic focus dialog (background, title and status
// lines, five function icons, the function text) into an image, painting the status line
// with five symbols and the room temperature group, painting a question message with two
// buttons, reading the icon index and looking up an icon.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

#include "mvc/msg/LuMessageView.h"
#include "mvc/msg/LuMsg.h"
#include "mvc/statusbar/LuStatusBarKeys.h"
#include "mvc/statusbar/LuStatusLineView.h"
#include "mvc/view/LuGenericFocusDlgView.h"
#include "qtx/LuPixHandler.h"
#include "qtx/LuPixIndexDelivered.h"
#include "support/ViewTestSupport.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"
#include "util/LuValueKeys.h"

namespace {
// Each view here is painted by QWidget::render() into a QImage, with a small controller answering
// the value keys the view asks for: fixed answers sit in m_values, answers that depend on a
// selector come from a doValueChain() override. The icon side is timed by deleting and rebuilding
// the pixmap handler and by repeating rGetPixmap(). Order matters in main(): the settings path is
// set before the handler is first asked for there, and benchIndex() points the settings back to
// the delivered index before the lookups and paints run.
const enPix_t s_aIcons[] = {enPixFocusUp, enPixFocusDown, enPixFocusLight, enPixFocusAlarmClock, enPixFocusBlind};

// Answers the dialog's keys without a model behind it. Keys with one fixed answer are in m_values,
// and the icon keys, which take a selector, are worked out in doValueChain().
class FocusController : public KeyController
{
    Q_OBJECT
public:
    FocusController()
        : KeyController(enViewGenericFocusDlg)
    {
        m_values.insert(18060, QStringLiteral("Licht"));
        m_values.insert(18022, QStringLiteral("Ein"));
        m_values.insert(18042, QStringLiteral("Wohnen"));
        m_values.insert(18040, int(enPixListLock));
    }
    // Selector 2, for example, gets enPixFocusLight for key 18063 and 56 for key 18064, while the
    // other selectors get 42 for the latter. A selector outside 0 to 4 must not reach s_aIcons, so
    // key 18063 then falls through to the base class like an unknown key.
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        // This 5 and the bound in the next branch have to match the length of s_aIcons.
        if (key == 18062)
            v = 5;
        else if (key == 18063 && sel >= 0 && sel < 5)
            v = int(s_aIcons[sel]);
        else if (key == 18064 && sel >= 0)
            v = sel == 2 ? 56 : 42;
        else
            KeyController::doValueChain(key, v, sel);
        return v;
    }
};

// One paint first (fonts and icons loaded), then the figure.
void benchRender(QWidget& view, const char* what)
{
    // The image takes the view's size, so the caller has to resize the view first; an empty size
    // would give a null image with nothing to paint on.
    QImage image(view.size(), QImage::Format_RGB32);
    view.render(&image);
    constexpr int count = 500;
    QElapsedTimer timer;
    timer.start();
    // render() paints synchronously, so the view need not be shown and no event loop has to run.
    for (int i = 0; i < count; ++i)
        view.render(&image);
    // Nanoseconds over all paints become microseconds for one: 50 ms in total is 50000000 / 500 /
    // 1000 = 100 us.
    std::printf("paint %s, %dx%d: %.1f us per paint\n", what, view.width(), view.height(),
                double(timer.nsecsElapsed()) / count / 1000.0);
}

void benchPaint()
{
    // The controller is declared before the view, so it is destroyed after it and the view's
    // pointer stays valid for the view's whole life.
    FocusController ctrl;
    QLuGenericFocusDlgView view(nullptr, enViewGenericFocusDlg);
    view.resize(320, 200);
    view.setController(&ctrl);
    benchRender(view, "generic focus dialog (5 icons, title, status, text)");
}

// The status line's controller with five active symbols and a room temperature status.
class StatusLineController : public KeyController
{
    Q_OBJECT
public:
    StatusLineController()
        : KeyController(enViewStatusLine)
    {
        // Has to agree with the five entries of s_aSymbols in doValueChain(), which are handed out
        // for selectors 0 to 4.
        m_values.insert(enStatusLineKeyActiveCount, 5);
        m_values.insert(enStatusLineKeyMessageIcon, 0);
        m_values.insert(enStatusLineKeyRtrShown, true);
        m_values.insert(enRtrStatusKeyShowTemp, true);
        m_values.insert(enRtrStatusKeyShowMode, true);
        m_values.insert(enRtrStatusKeyShowFan, true);
        m_values.insert(enRtrStatusKeyTempText, QStringLiteral("21.3°C"));
        m_values.insert(enRtrStatusKeyTempColor, int(enColorTypeHeating));
        m_values.insert(enRtrStatusKeyModeIcon, uint(enPixStatusRtcComfort));
        m_values.insert(enRtrStatusKeyFanIcon, uint(enPixStatusRtcFan));
        m_values.insert(enRtrStatusKeyFanLevelText, QStringLiteral("2"));
        m_values.insert(enRtrStatusKeyAutoFanText, QStringLiteral("A"));
        m_values.insert(enKeyTimerState, 0);
    }
    // Only the icon of an active symbol depends on the selector; the other keys, and a selector
    // out of range, go to the base class with its table.
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        static const enPix_t s_aSymbols[] = {enPixStatusWind, enPixStatusMuting, enPixStatusIntercom, enPixStatusAnswer,
                                             enPixStatusMultimedia};
        if (key == enStatusLineKeyActiveIcon && sel >= 0 && sel < 5)
            v = uint(s_aSymbols[sel]);
        else
            KeyController::doValueChain(key, v, sel);
        return v;
    }
};

void benchStatusLine()
{
    StatusLineController ctrl;
    QLuStatusLineView view(nullptr);
    view.resize(320, 22);
    view.setController(&ctrl);
    benchRender(view, "status line (time, 5 symbols, room temperature group)");
}

// What a shown question message and its controller answer the message view.
class QuestionController : public KeyController
{
    Q_OBJECT
public:
    QuestionController()
        : KeyController(enViewMessage)
    {
        m_values.insert(QLuMsg::enMsgKeyTitle, QStringLiteral("Frage"));
        m_values.insert(QLuMsg::enMsgKeyTitleUpperCase, true);
        m_values.insert(QLuMsg::enMsgKeyDateTimeText, QStringLiteral("Mo 12.05. 10:15"));
        m_values.insert(QLuMsg::enMsgKeyText, QStringLiteral("Sollen alle Lichter im Haus ausgeschaltet werden?"));
        m_values.insert(QLuMsg::enMsgKeyTextColor, int(enColorTypeDefault));
        m_values.insert(QLuMsg::enMsgKeyOkText, QStringLiteral("OK"));
        m_values.insert(QLuMsg::enMsgKeyOkColor, 47);
        m_values.insert(QLuMsg::enMsgKeyEscText, QStringLiteral("Abbrechen"));
        m_values.insert(QLuMsg::enMsgKeyEscColor, 5);
        m_values.insert(QLuMsg::enMsgKeyIcon, uint(enPixDiaConfirm));
        m_values.insert(QLuMsg::enMsgKeyTopLineColor, 21);
        m_values.insert(QLuMsg::enMsgKeyFrameIcon, 270);
        m_values.insert(QLuMsg::enMsgKeyBigText, false);
    }
};

void benchMessage()
{
    QuestionController ctrl;
    QLuMessageView view(nullptr);
    view.resize(320, 240);
    view.linkController(&ctrl);
    benchRender(view, "question message (title, date, icon, text, two buttons)");
    // The link is undone while view and controller both still exist.
    view.clearController();
}

// The handler made again and again with the settings in force: what reading the index
// costs each time, without the first use's reading of the settings.
double handlerConstructionMs()
{
    // Each pass drops the present handler and builds the next, so the figure holds the deletion
    // too. The last handler built stays in place for the caller. A total of 40 ms gives 40000000 /
    // 20 / 1e6 = 2 ms.
    constexpr int count = 20;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        QLuPixHandler::deleteInstance();
        pGetPixHandler();
    }
    return double(timer.nsecsElapsed()) / count / 1e6;
}

// Changes the settings and has the handler class read them again. A handler that already exists is
// not rebuilt here; the caller deletes it, directly or through handlerConstructionMs().
void setIndex(const QString& relXmlPath, const QString& xmlName)
{
    QSettings& s = *pGetIniSettings();
    s.setValue(QStringLiteral("PixmapHandler/relXmlPath"), relXmlPath);
    s.setValue(QStringLiteral("PixmapHandler/xmlName"), xmlName);
    QLuPixHandler::readSettings();
}

// The delivered index as the program reads it (prepared at build time), and the same
// document read as XML, the road of an index configured in its place.
void benchIndex(const QTemporaryDir& dir)
{
    // The copy gets a name and folder of its own, so that the settings can name it as a configured
    // index with the same content.
    const QString copy = dir.filePath(QStringLiteral("delivered.xml"));
    QFile::copy(QString::fromLatin1(cDeliveredPixIndexName), copy);
    std::printf("pixmap handler construction, delivered index prepared: %.2f ms\n", handlerConstructionMs());
    setIndex(dir.path(), QStringLiteral("delivered.xml"));
    std::printf("pixmap handler construction, same index read as XML: %.2f ms\n", handlerConstructionMs());
    setIndex(QStringLiteral("./src"), QString::fromLatin1(cDeliveredPixIndexName));
    // The handler left by the last measurement was built from the XML copy. Without this deletion
    // the lookups and paints that follow would run on it instead of on the delivered index.
    QLuPixHandler::deleteInstance();
}

void benchLookup(const char* what, enPix_t id, enPixSize_t size, enPixAttribut_t attr)
{
    // One lookup outside the timing. After benchIndex() there is no handler, so the first such
    // call also bears the cost of building it.
    rGetPixmap(id, size, attr, enPixAttributNone, enLayoutTypeCurrent);
    constexpr int count = 200000;
    // Adding up the widths and printing the sum keeps the lookups from being optimised away.
    // Pixmaps 56 wide give 56 * 200000 = 11200000.
    qint64 sum = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        sum += rGetPixmap(id, size, attr, enPixAttributNone, enLayoutTypeCurrent).width();
    std::printf("icon lookup %-34s %.0f ns per lookup (%lld)\n", what, double(timer.nsecsElapsed()) / count, sum);
}
}

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is made, so this has to come first.
    // A variable that is unset or empty becomes offscreen, and another value is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Keeps the settings, which setIndex() writes to, in the temporary folder. The folder is
    // removed when dir goes out of scope at the end of main().
    setIniPath(dir.path());
    // Made before the timer starts, so that setting up the log does not count towards the
    // handler's start.
    QLuLogHandler::pInstance();
    ViewTestStand stand;

    QElapsedTimer timer;
    timer.start();
    pGetPixHandler();
    std::printf("pixmap handler start (index, preload): %.1f ms\n", double(timer.nsecsElapsed()) / 1e6);
    // Comes after the start figure because it deletes and rebuilds the handler many times.
    benchIndex(dir);

    benchLookup("by id, size and attribute:", enPixFocusLight, 56, enPixAttributNone);
    benchLookup("by id, any size (last variant):", enPixKmLight, 0, enPixAttributNone);
    benchPaint();
    benchStatusLine();
    benchMessage();
    return 0;
}

#include "bench_views.moc"
