// A configuration of 100 switches and dimmers in the model handler: how many bus values per
// second reach the models, and the time from a knob event to the data-point write it causes.
// Prints figures; asserts nothing.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuGuiEvents.h"
#include "mvc/LuFunctionFamilies.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/dimm/LuDimmSwitchMVC.h"
#include "mvc/handler/LuModelHandler.h"
#include "support/FakeControllayer.h"
#include "util/LuConfigBuilder.h"
#include "util/LuEventLoop.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"

namespace {
enum : int { cFunctions = 100, cBusValues = 50000, cKnobEvents = 2000 };
enum : GuiId_t { cListId = 900, cFirstGuiId = 1000 };
// Channels 5 and 7 belong to the bus access unit's own functions.
enum : int { cFirstChannel = 10 };

// The log settings the figures were taken with: a verbose log costs more than the work it logs.
void printLogSettings(const char* bench)
{
    const QLuLogHandler::sStaticConfig_t& log = QLuLogHandler::rGetSettings();
    const QString items = QLuLogHandler::strGetModesOfItems();
    std::printf("%s: log level %d, channels %d, item modes %s (the program's defaults)\n", bench, int(log.i8LogMode),
                int(log.u8LogChannels), items.isEmpty() ? "none" : qPrintable(items));
}

class ListController : public QLuBasicController
{
    Q_OBJECT
public:
    explicit ListController(QObject* parent)
        : QLuBasicController(parent)
    { }
    enView_t enGetView() const override { return enViewListMenu; }
    void setState(int) override { }
    bool doCustomLuEvent(QLuEvent*) override { return true; }
};

// The list the functions stand in.
class ListModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    explicit ListModel(QObject* parent)
        : QLuBasicLocalModel(parent, cListId, 0, 0)
        , m_controller(this)
    {
        setController(&m_controller);
    }
    enModelKind_t enGetModelKind() const override { return enModelKindZoomedList; }
    const bool* pGetFeatureTable() const override
    {
        static const bool s_table[enFeatureCount] = {true, false, true, false, false, false, false, false};
        return s_table;
    }

private:
    ListController m_controller;
};

// Even channels absolute, odd ones relative dimmers.
QByteArray record(int i)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    QLuBasicDimmSwitchModel::pBuildConfig(
        i % 2 ? QLuBasicDimmSwitchModel::enKindRel : QLuBasicDimmSwitchModel::enKindAbs, builder, &r,
        i % 2 ? 0xC003 : 0xC007, GuiId_t(cFirstGuiId + i), cListId, u8_t(i), 1, enPixNone, enPixNone, enPixNone,
        QStringLiteral("Licht %1").arg(i), QStringLiteral("On"), QStringLiteral("Off"), QStringLiteral("Dimmen"), 8, 96,
        16);
    return r;
}

void printTimes(const char* what, QList<qint64> times)
{
    if (times.isEmpty()) {
        std::printf("%s: no sample\n", what);
        return;
    }
    std::sort(times.begin(), times.end());
    qint64 sum = 0;
    for (qint64 t : std::as_const(times))
        sum += t;
    std::printf("%s: %d samples, mean %.1f us, median %.1f us, min %.1f us, max %.1f us\n", what, int(times.size()),
                double(sum) / times.size() / 1000.0, double(times.at(times.size() / 2)) / 1000.0,
                double(times.first()) / 1000.0, double(times.last()) / 1000.0);
}

// Knob events to the focused function, each until the data-point write reaches the control layer.
QList<qint64> knobToWrite(QLuModelHandler* pHandler, FakeControllayer& layer, bool boTurns)
{
    QList<qint64> times;
    for (int i = 0; i < cKnobEvents; ++i) {
        if (!boTurns) {
            QLuGuiOperationPressKnobEvent press;
            pHandler->customLuEvent(&press);
        }
        QCoreApplication::sendPostedEvents();
        layer.sent.clear();
        QElapsedTimer timer;
        timer.start();
        if (boTurns) {
            // Up and down through the middle of the range: every detent changes the value.
            QLuGuiTurnRightEvent right(1);
            QLuGuiTurnLeftEvent left(1);
            pHandler->customLuEvent((i / 4) % 2 ? static_cast<QLuEvent*>(&left) : static_cast<QLuEvent*>(&right));
        } else {
            QLuGuiOperationReleaseKnobEvent release(50);
            pHandler->customLuEvent(&release);
        }
        for (int round = 0; round < 8 && layer.sent.isEmpty(); ++round)
            QCoreApplication::sendPostedEvents();
        if (!layer.sent.isEmpty())
            times.append(timer.nsecsElapsed());
    }
    return times;
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    LuEventLoop::selectDispatcher();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    setIniPath(dir.path());
    resetIniSettings();
    // The log as the program sets it up by itself: its settings file has no log group yet, so
    // the figures include what the default log costs and no more.
    QLuLogHandler::pInstance();
    printLogSettings("bench_functions");
    setPersistentFolder(dir.path());
    resetPersistentSettings();

    ControllayerFixture* pLayer = new ControllayerFixture;
    registerFunctionFamilies();
    QLuModelHandler* pHandler = new QLuModelHandler(nullptr);
    QLuEvent clear(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_CLEAR);
    pHandler->customLuEvent(&clear);
    pHandler->boRegisterLocalModel(new ListModel(pHandler));
    QElapsedTimer configTimer;
    configTimer.start();
    for (int i = 0; i < cFunctions; ++i) {
        QGUIDataPointEvent e(u8_t(cFirstChannel + i), 0, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG, record(i), 0);
        pHandler->customLuEvent(&e);
    }
    QLuEvent run(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_RUN);
    pHandler->customLuEvent(&run);
    const qint64 configNs = configTimer.nsecsElapsed();
    int created = 0;
    for (int i = 0; i < cFunctions; ++i)
        created += pHandler->pGetModelByChannel(LChannel_t(cFirstChannel + i)) ? 1 : 0;
    std::printf("bench_functions: %d of %d switch and dimmer functions configured in %.1f ms\n", created, cFunctions,
                double(configNs) / 1e6);
    QCoreApplication::sendPostedEvents();

    // Brightness of the absolute dimmers, status of the relative ones, switch objects of all.
    QElapsedTimer busTimer;
    busTimer.start();
    for (int i = 0; i < cBusValues; ++i) {
        const int function = i % cFunctions;
        const int index = (i / cFunctions) % 2 ? 2 : (function % 2 ? 4 : 3);
        const QByteArray value(1, char(index == 2 ? (i / cFunctions / 2) % 2 : i & 0xFF));
        QGUIDataPointEvent e(u8_t(cFirstChannel + function), u8_t(index), QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, value,
                             0x10);
        pHandler->customLuEvent(&e);
    }
    const qint64 busNs = busTimer.nsecsElapsed();
    std::printf("bus values into the models: %d in %.1f ms, %.0f values/s, %.2f us each\n", cBusValues,
                double(busNs) / 1e6, cBusValues / (double(busNs) / 1e9), double(busNs) / cBusValues / 1000.0);

    FakeControllayer& layer = pLayer->m_layer;
    QLuBasicModel* pAbs = pHandler->pGetModelByChannel(LChannel_t(cFirstChannel + cFunctions / 2));
    pHandler->setFocus(pAbs, true);
    QCoreApplication::sendPostedEvents();
    printTimes("knob release -> switch write (absolute dimmer)", knobToWrite(pHandler, layer, false));

    // Into the dimmer dialog: dimming function, then the release that opens it.
    QLuGuiTurnRightEvent toDimm(1);
    pHandler->customLuEvent(&toDimm);
    QLuGuiOperationPressKnobEvent press;
    pHandler->customLuEvent(&press);
    QLuGuiOperationReleaseKnobEvent open(50);
    pHandler->customLuEvent(&open);
    QCoreApplication::sendPostedEvents();
    printTimes("knob turn -> brightness write (absolute dimmer dialog)", knobToWrite(pHandler, layer, true));

    QLuBasicModel* pRel = pHandler->pGetModelByChannel(LChannel_t(cFirstChannel + cFunctions / 2 + 1));
    pHandler->setFocus(pRel, true);
    QCoreApplication::sendPostedEvents();
    printTimes("knob release -> switch write (relative dimmer)", knobToWrite(pHandler, layer, false));

    delete pHandler;
    QCoreApplication::sendPostedEvents();
    delete pLayer;
    return 0;
}

#include "bench_functions.moc"
