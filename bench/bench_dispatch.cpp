// The time from a knob turn posted to the application object to the repainted view of the
// focused function, with many functions configured. Prints figures; asserts nothing.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include "ipc/events/LuEvent.h"
#include "ipc/events/LuGuiEvents.h"
#include "mvc/LuFunctionFamilies.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuBasicModel.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/handler/LuViewHandler.h"
#include "mvc/view/LuStackedView.h"
#include "util/LuEventLoop.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"

namespace {
enum : int { cModels = 1000, cTurns = 300, cKeyOperationMode = 500, cKeyTurns = 9001 };
const enView_t cBenchView = enView_t(40);

int s_iPaints = 0;

// The log settings the figures were taken with: a verbose log costs more than the work it logs.
void printLogSettings(const char* bench)
{
    const QLuLogHandler::sStaticConfig_t& log = QLuLogHandler::rGetSettings();
    const QString items = QLuLogHandler::strGetModesOfItems();
    std::printf("%s: log level %d, channels %d, item modes %s (the program's defaults)\n", bench, int(log.i8LogMode),
                int(log.u8LogChannels), items.isEmpty() ? "none" : qPrintable(items));
}

// Hands program events to the model handler the way the application object does.
class BenchApp : public QApplication
{
public:
    BenchApp(int& argc, char** argv)
        : QApplication(argc, argv)
    { }

protected:
    void customEvent(QEvent* e) override
    {
        if (auto* pEvent = dynamic_cast<QLuEvent*>(e); pEvent && pGetModelHandler())
            pGetModelHandler()->customLuEvent(pEvent);
        e->accept();
    }
};

class BenchView : public QLuBasicView
{
    Q_OBJECT
public:
    explicit BenchView(QWidget* parent)
        : QLuBasicView(parent)
    { }
    enView_t enGetView() const override { return cBenchView; }
    const char* pszGetViewName() const override { return "Bench"; }
    void doPaint() override
    {
        QLuLogger logger(LU_POS, enLogItemView, enLogModeNormal);
        QLuPainter painter(logger, this);
        QVariant turns;
        painter.fillBackgroundColor(logger, rect(),
                                    value(cKeyTurns, turns, cNoSelector, true).toInt() % 2 ? enColorTypeWhite
                                                                                           : enColorTypeBlack);
        ++s_iPaints;
    }
};

class BenchController : public QLuBasicController
{
    Q_OBJECT
public:
    explicit BenchController(QObject* parent)
        : QLuBasicController(parent)
    { }
    enView_t enGetView() const override { return cBenchView; }
    void setState(int) override { }
    bool doCustomLuEvent(QLuEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::Type(QLuEvent::EV_GuiOperationRotateRight))
            return false;
        ++m_iTurns;
        updateViewData(cKeyTurns, enViewOwn);
        return true;
    }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        if (key == cKeyOperationMode)
            v = 0;
        else if (key == cKeyTurns)
            v = m_iTurns;
        else
            QLuBasicController::doValueChain(key, v, sel);
        return v;
    }

    int m_iTurns = 0;
};

class BenchModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    BenchModel(QLuModelHandler* pHandler, GuiId_t guiId)
        : QLuBasicLocalModel(pHandler, guiId, 0, 0)
        , m_controller(this)
    {
        m_controller.setModel(this);
        setController(&m_controller);
    }
    enModelKind_t enGetModelKind() const override { return enModelKindListElement; }
    const bool* pGetFeatureTable() const override
    {
        static const bool table[enFeatureCount] = {true, false, false, false, false, false, false, false};
        return table;
    }

private:
    BenchController m_controller;
};
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    LuEventLoop::selectDispatcher();
    BenchApp app(argc, argv);
    QTemporaryDir dir;
    setIniPath(dir.path());
    resetIniSettings();
    // The log as the program sets it up by itself: its settings file has no log group yet, so
    // the figures include what the default log costs and no more.
    QLuLogHandler::pInstance();
    printLogSettings("bench_dispatch");
    setPersistentFolder(dir.path());
    resetPersistentSettings();

    registerFunctionFamilies();
    QLuModelHandler* pHandler = new QLuModelHandler(nullptr);
    QLuViewHandler* pViews = new QLuViewHandler(nullptr);
    pViews->createViews();
    BenchView* pView = new BenchView(pViews->pGetWidget(QLuViewHandler::enViewDialogStack));
    pViews->registerView(cBenchView, pView, QLuViewHandler::enViewDialogStack);

    QList<BenchModel*> models;
    for (int i = 0; i < cModels; ++i) {
        auto* pModel = new BenchModel(pHandler, GuiId_t(1000 + i));
        if (pHandler->boRegisterLocalModel(pModel))
            models.append(pModel);
        else
            delete pModel;
    }
    BenchModel* pFocus = models.at(models.size() / 2);
    pHandler->setFocus(pFocus, true);
    QWidget* pRoot = pViews->pGetWidget(enViewRoot);
    pRoot->show();
    // Until the first paint is over, every turn would only wait for the window.
    for (int i = 0; i < 100 && s_iPaints == 0; ++i)
        app.processEvents();

    QList<qint64> times;
    int lost = 0;
    for (int i = 0; i < cTurns; ++i) {
        const int paints = s_iPaints;
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::postEvent(&app, new QLuGuiTurnRightEvent(1));
        while (s_iPaints == paints && timer.elapsed() < 1000)
            app.processEvents();
        if (s_iPaints == paints)
            ++lost;
        else
            times.append(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    qint64 sum = 0;
    for (qint64 t : times)
        sum += t;
    std::printf("bench_dispatch: %d models registered, %d turns, %d repainted, %d without repaint\n",
                int(models.size()), cTurns, int(times.size()), lost);
    if (!times.isEmpty())
        std::printf("posted turn -> repainted view: mean %.1f us, median %.1f us, min %.1f us, max %.1f us\n",
                    double(sum) / times.size() / 1000.0, double(times.at(times.size() / 2)) / 1000.0,
                    double(times.first()) / 1000.0, double(times.last()) / 1000.0);

    // The program's order: the models first, while the views they leave still exist.
    delete pHandler;
    // The root window takes every view of the tree with it.
    delete pRoot;
    delete pViews;
    return 0;
}

#include "bench_dispatch.moc"
