// A configuration record as the bus access unit delivers it, handed to the model handler
// for one of the application ids a function family registered: the real creators and the
// configuration readers of the real models, with the restore of their persistent blocks.
#include <QByteArray>
#include <QGuiApplication>
#include <QList>

#include <cstdlib>

#include "FuzzSupport.h"
#include "mvc/LuFunctionFamilies.h"
#include "mvc/handler/LuModelHandler.h"

namespace {
QLuModelHandler* s_pHandler = nullptr;
QList<u16_t> s_appIds;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_models";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    initFuzzLogging();
    registerFunctionFamilies();
    s_pHandler = new QLuModelHandler(nullptr);
    s_appIds = s_pHandler->creators().keys();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || s_appIds.isEmpty())
        return 0;
    // The first byte picks the application id, the second the channel, the rest is the record.
    const u16_t appId = s_appIds.at(data[0] % s_appIds.size());
    const LChannel_t channel = LChannel_t(data[1]);
    const QList<QLuBasicModel*> before = s_pHandler->models();
    s_pHandler->boCreateModel(appId, channel, QByteArray(reinterpret_cast<const char*>(data + 2), int(size - 2)));
    // Every input starts from the configuration before it (a full clear makes a new system
    // model each time, which costs more than the record).
    for (QLuBasicModel* pModel : s_pHandler->models()) {
        if (before.contains(pModel))
            continue;
        s_pHandler->deregisterModel(pModel);
        delete pModel;
    }
    return 0;
}
