// Cost of a data point's two busy roads: a value received from the bus, decoded
// and handed to its subscribed controller, and a write encoded and handed on to
// the control layer.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

#include "ipc/dpt/LuDPT.h"
#include "support/DptTestModel.h"
#include "support/FakeAppServices.h"
#include "support/FakeControllayer.h"
#include "util/LuEventLoop.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"

namespace {
// Alternates two prebuilt events so that, with a and b different, each value differs from the one
// before it. The number of keys the controller collected is printed beside the time, so a run in
// which values did not reach it shows in the output.
void benchReceive(DPTTyp_t type, const char* name, const QByteArray& a, const QByteArray& b)
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Bench"), EMIB::eDptOpFlagWrite, 2, type, false);
    DptTestController controller(&model);
    dpt.addSubscriber(&controller, 7);
    // Both events are built before the timer starts, so making them is not part of the figure.
    const QGUIDataPointEvent first(12, 2, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, a, 0x10);
    const QGUIDataPointEvent second(12, 2, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, b, 0x10);
    constexpr int count = 200000;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        dpt.setValue(const_cast<QGUIDataPointEvent*>((i & 1) ? &second : &first));
    const double ns = double(timer.nsecsElapsed()) / count;
    std::printf("receive %-10s decode and tell the controller: %.0f ns per value (told %lld times)\n", name, ns,
                qint64(controller.keys.size()));
}

// Sets the value once, untimed, then writes that same value again and again. The layer is passed
// in only so that its record of sent writes can be trimmed.
void benchWrite(FakeControllayer& layer, DPTTyp_t type, const char* name, const QVariant& value)
{
    DptTestModel model(12, 1);
    QLuBasicDataPoint dpt(&model, QStringLiteral("Bench"), EMIB::eDptOpFlagTransmit, 2, type, false);
    dpt.setValue(value, false);
    const auto writes = [&](int count) {
        for (int i = 0; i < count; ++i) {
            dpt.writeValue(false);
            // No event loop runs in this program, so whatever the write posts is delivered here by
            // hand, inside the timed span.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents();
            // Keeps the record from growing over 100000 writes: starting empty and with one entry
            // a write, it is emptied at the 1001st.
            if (layer.sent.size() > 1000)
                layer.sent.clear();
        }
    };
    // The first writes of the process pay for the allocator's and the framework's first use.
    writes(1000);
    constexpr int count = 100000;
    QElapsedTimer timer;
    timer.start();
    writes(count);
    const double ns = double(timer.nsecsElapsed()) / count;
    std::printf("write   %-10s encode and hand to the control layer: %.0f ns per write\n", name, ns);
}
}

int main(int argc, char** argv)
{
    // Stands before the application object, because QCoreApplication sets up its event dispatcher
    // while it is constructed.
    LuEventLoop::selectDispatcher();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    setIniPath(dir.path());
    QLuLogHandler::pInstance();
    FakeAppServices services;
    FakeControllayer layer;
    services.m_pControllayer = &layer;

    benchReceive(eDPT_u8_t, "u8", QByteArray(1, '\x01'), QByteArray(1, '\x02'));
    benchReceive(eDPT_KNX_Float, "knx float", QByteArray("\x0C\x1A", 2), QByteArray("\x0C\x1B", 2));
    // The explicit 14 keeps the zero padding: without a length, QByteArray would stop at the first
    // zero byte and hold 10 and 6 bytes.
    benchReceive(eDPT_Text, "text", QByteArray("Wohnzimmer\0\0\0\0", 14), QByteArray("Kueche\0\0\0\0\0\0\0\0", 14));
    benchReceive(eDPT_DateTime, "datetime", QByteArray("\x7C\x02\x1D\x0D\x2D\x1E\x24\x00", 8),
                 QByteArray("\x7C\x02\x1D\x0D\x2D\x1F\x24\x00", 8));
    benchWrite(layer, eDPT_u8_t, "u8", QVariant(7u));
    benchWrite(layer, eDPT_KNX_Float, "knx float", QVariant(21.5));
    benchWrite(layer, eDPT_Text, "text", QVariant(QStringLiteral("Wohnzimmer")));
    return 0;
}
