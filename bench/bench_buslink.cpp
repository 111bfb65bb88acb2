// The bus link over TCP: how many data-point frames per second go from the socket through
// the byte-stuffing decoder, the frame checker and the interpreter to their model, and how
// long one knob turn takes from the socket to the controller that gets it.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ipc/LuDPT.h"
#include "ipc/LuEMIBFrameInterpreter.h"
#include "ipc/LuEMIBFramePruefer.h"
#include "ipc/LuGuiEvents.h"
#include "ipc/LuTCP_Connection.h"
#include "support/BauTestPeer.h"
#include "support/BusySpin.h"
#include "support/DptTestModel.h"
#include "support/FakeAppServices.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"

namespace {
bool boSpin(const std::function<bool()>& done)
{
    return boBusySpin(done, 60000);
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    setIniPath(dir.path());
    pGetIniSettings()->setValue(QStringLiteral("CServerConnection/u16TcpPort"), 0);
    QLuLogHandler::pInstance();
    FakeAppServices services;

    // The receiving chain as the control layer builds it for TCP.
    CServerConnection server(nullptr);
    LuTCP_PDUDecoder decoder(nullptr);
    QLuEMIBFramePruefer checker(nullptr);
    QLuEMIBFrameInterpreter interpreter(nullptr, BauTestPeer::s_ucDisplayAddress);
    interpreter.setBAUAddress(BauTestPeer::s_ucBauAddress);
    interpreter.setDrehDrueckAddress(BauTestPeer::s_ucKnobAddress);
    QObject::connect(&server, &CServerConnection::sigEmpfange, &decoder, &LuTCP_PDUDecoder::slotEmpfange);
    QObject::connect(&decoder, &LuTCP_PDUDecoder::sigEmpfange, &checker, &QLuEMIBFramePruefer::slotEmpfange);
    QObject::connect(&checker, &QLuEMIBFramePruefer::sigEmpfange, &interpreter, &QLuEMIBFrameInterpreter::slotEmpfange);
    // The control layer would take the server's link events; this chain has no use for them.
    QObject::connect(&server, &CServerConnection::sigPostEvent, [](QLuEvent* pEvent) { delete pEvent; });

    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Bench"), EMIB::eDptOpFlagWrite, 2, eDPT_KNX_Float, false);
    DptTestController controller(&model);
    dpt.addSubscriber(&controller, 7);
    int turns = 0;
    int events = 0;
    // Stands in for the model handler: values to the data point of their model, turns counted
    // where the focused controller would take them.
    QObject::connect(&interpreter, &QLuEMIBFrameInterpreter::sigPostEvent, [&](QLuEvent* pEvent) {
        ++events;
        if (auto* pDpt = dynamic_cast<QGUIDataPointEvent*>(pEvent))
            dpt.setValue(pDpt);
        else if (dynamic_cast<QLuGuiTurnRightEvent*>(pEvent))
            ++turns;
        delete pEvent;
    });

    BauTestPeer peer;
    if (!peer.boConnect(server.serverPort()) || !boSpin([&] { return server.boConnected(); })) {
        std::printf("no connection\n");
        return 1;
    }

    constexpr int frames = 20000;
    QByteArray wire;
    for (int i = 0; i < frames; ++i) {
        const char value[] = {char(0x0C), char(i & 0xFF)};
        wire += BauTestPeer::stuff(BauTestPeer::valueFrame(12, 2, QByteArray(value, 2)));
    }
    QElapsedTimer timer;
    timer.start();
    peer.sendWire(wire);
    if (!boSpin([&] { return controller.keys.size() >= frames; })) {
        std::printf("only %lld of %d values arrived (%d events)\n", qint64(controller.keys.size()), frames, events);
        return 1;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf(
        "data-point frames socket -> model data point: %d frames in %.3f s = %.0f frames/s (%lld bytes on the wire)\n",
        frames, seconds, frames / seconds, qint64(wire.size()));

    constexpr int samples = 500;
    std::vector<double> us;
    const QByteArray turn = BauTestPeer::stuff(BauTestPeer::turnFrame(1));
    for (int i = 0; i < samples; ++i) {
        const int before = turns;
        timer.restart();
        peer.sendWire(turn);
        if (!boSpin([&] { return turns > before; })) {
            std::printf("turn %d did not arrive\n", i);
            return 1;
        }
        us.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(us.begin(), us.end());
    std::printf("knob turn socket -> controller (without the model handler's queue): median %.1f us, "
                "90%% %.1f us, max %.1f us over %d turns\n",
                us[samples / 2], us[samples * 9 / 10], us.back(), samples);
    return 0;
}
