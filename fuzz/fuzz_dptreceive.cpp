// Value bytes of a DataIO frame, decoded by every value type a data point can have.
#include <QByteArray>

#include "FuzzSupport.h"
#include "ipc/dpt/LuDPT.h"
#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuEvent.h"

namespace {
const DPTTyp_t s_types[] = {eDPT_u8_t,  eDPT_i8_t,          eDPT_KNX_Float, eDPT_u16_t,  eDPT_i16_t,
                            eDPT_Float, eDPT_u32_t,         eDPT_i32_t,     eDPT_Switch, eDPT_Scaling,
                            eDPT_Text,  eDPT_Scene_Control, eDPT_Time,      eDPT_Date,   eDPT_DateTime};
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    initFuzzFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the value type and the limit mode, the rest is the value.
    const DPTTyp_t typ = s_types[data[0] % (sizeof(s_types) / sizeof(s_types[0]))];
    const QByteArray value(reinterpret_cast<const char*>(data + 1), int(size - 1));
    QLuBasicDataPoint dpt(nullptr, QStringLiteral("fuzz"),
                          EMIB::DPTOperationFlags(EMIB::eDptOpFlagWrite | EMIB::eDptOpFlagTransmit), 1, typ,
                          (data[0] & 0x80) != 0);
    dpt.setLimitMode(enDptLimitMode_t((data[0] >> 5) % 3));
    QGUIDataPointEvent event(0, 1, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, value, 0x10);
    dpt.setValue(&event);
    return 0;
}
