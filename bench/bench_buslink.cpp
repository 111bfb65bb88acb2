// The bus link over TCP as the program builds it, in this process: how many data-point frames
// per second go from the socket through the byte-stuffing decoder, the frame checker and the
// interpreter, the control layer and the model handler to the data points of 96 configured
// dimmers, and how long one knob turn takes from the socket to the model handler. The
// application object is stood in for by what it does with the events: it hands each to the
// model handler. Logging as the program does by default. Prints figures; asserts nothing.
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "HundredFunctions.h"
#include "ipc/dpt/LuDPT.h"
#include "ipc/events/LuEvent.h"
#include "ipc/link/LuEMIBControllayer.h"
#include "mvc/LuFunctionFamilies.h"
#include "mvc/handler/LuModelHandler.h"
#include "support/BauTestPeer.h"
#include "support/BusySpin.h"
#include "support/FakeAppServices.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"

namespace {
bool boSpin(const std::function<bool()>& done)
{
    return boBusySpin(done, 60000);
}

// The application object's part on this road; it counts the turns the model handler has taken.
class ApplicationStandIn : public QObject
{
public:
    explicit ApplicationStandIn(QLuModelHandler& handler)
        : m_handler(handler)
    { }

    int turns = 0;

protected:
    void customEvent(QEvent* e) override
    {
        auto* pEvent = dynamic_cast<QLuEvent*>(e);
        if (!pEvent)
            return;
        const bool boTurn = pEvent->type() == QEvent::Type(QLuEvent::EV_GuiOperationRotateRight);
        m_handler.customLuEvent(pEvent);
        turns += boTurn ? 1 : 0;
    }

private:
    QLuModelHandler& m_handler;
};
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    setIniPath(dir.path());
    const quint16 port = BauTestPeer::u16FreePort();
    pGetIniSettings()->setValue(QStringLiteral("CServerConnection/u16TcpPort"), port);
    QLuLogHandler::pInstance();
    setPersistentFolder(dir.path());

    registerFunctionFamilies();
    QLuModelHandler* pHandler = new QLuModelHandler(nullptr);
    ApplicationStandIn application(*pHandler);
    EventSink management;
    FakeAppServices services;
    services.m_pApplication = &application;
    services.m_pManagement = &management;
    QLuEMIBControllayer layer(nullptr, QLuEMIBControllayer::enCommDeviceTcp);
    services.m_pControllayer = &layer;

    BauTestPeer peer;
    if (!peer.boConnect(port)) {
        std::printf("no connection\n");
        return 1;
    }
    peer.sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));
    peer.sendFrame(BauTestPeer::knobHelloFrame());
    // The management would tell the model handler of the unit's Clear and Run.
    QCoreApplication::postEvent(&application, new QLuEvent(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_CLEAR));
    std::vector<HundredFunctions::Entry> dimmers;
    const QList<QPair<quint8, QByteArray>> records =
        HundredFunctions::records(&dimmers, HundredFunctions::Mix::enDimmers);
    for (const auto& record : records)
        peer.sendFrame(BauTestPeer::configFrame(record.first, record.second));
    if (!boSpin([&] { return pHandler->pGetModelByChannel(dimmers.back().channel); })) {
        std::printf("the dimmers were not configured\n");
        return 1;
    }
    QCoreApplication::postEvent(&application, new QLuEvent(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_RUN));
    int arrivals = 0;
    for (const HundredFunctions::Entry& dimmer : dimmers) {
        QLuBasicDataPoint* pDpt = pHandler->pGetModelByChannel(dimmer.channel)->pGetDataPoint(dimmer.index);
        if (!pDpt) {
            std::printf("channel %d has no brightness\n", dimmer.channel);
            return 1;
        }
        QObject::connect(pDpt, &QLuBasicDataPoint::sigSetVal, pDpt, [&arrivals](const QVariant&) { ++arrivals; });
    }
    const QByteArray cycle = HundredFunctions::valueCycle(dimmers);
    const int valuesInCycle = int(dimmers.size()) * 2;
    // Both values once, so that every value from here on changes its data point.
    peer.sendWire(cycle);
    boSpin([&] { return arrivals >= valuesInCycle; });

    constexpr int rounds = 200;
    QByteArray wire;
    for (int i = 0; i < rounds; ++i)
        wire += cycle;
    const int frames = rounds * valuesInCycle;
    const int before = arrivals;
    QElapsedTimer timer;
    timer.start();
    peer.sendWire(wire);
    if (!boSpin([&] { return arrivals - before >= frames; })) {
        std::printf("only %d of %d values arrived\n", arrivals - before, frames);
        return 1;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("data-point frames socket -> control layer -> model handler -> dimmer's data point: %d frames in "
                "%.3f s = %.0f frames/s (%lld bytes on the wire)\n",
                frames, seconds, frames / seconds, qint64(wire.size()));

    constexpr int samples = 500;
    std::vector<double> us;
    const QByteArray turn = BauTestPeer::stuff(BauTestPeer::turnFrame(1));
    for (int i = 0; i < samples; ++i) {
        const int was = application.turns;
        timer.restart();
        peer.sendWire(turn);
        if (!boSpin([&] { return application.turns > was; })) {
            std::printf("turn %d did not arrive\n", i);
            return 1;
        }
        us.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(us.begin(), us.end());
    std::printf("knob turn socket -> control layer -> model handler: median %.1f us, 90%% %.1f us, max %.1f us over %d "
                "turns\n",
                us[samples / 2], us[samples * 9 / 10], us.back(), samples);
    delete pHandler;
    return 0;
}
