// A configuration record as the bus access unit delivers it, handed to the model handler
// for one of the application ids a function family registered: the real creators and the
// configuration readers of the real models, with the restore of their persistent blocks.
#include <QByteArray>
#include <QGuiApplication>
#include <QList>

#include <algorithm>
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
    initFuzzFiles();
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
    // model each time, which costs more than the record). The new models are taken one at a
    // time from the handler's list, as its own clear takes them: each deregistration changes
    // that list, so no walk over it may outlive one.
    for (;;) {
        const QList<QLuBasicModel*>& models = s_pHandler->models();
        const auto itNew = std::find_if(models.cbegin(), models.cend(),
                                        [&before](const QLuBasicModel* pModel) { return !before.contains(pModel); });
        if (itNew == models.cend())
            break;
        QLuBasicModel* pModel = *itNew;
        s_pHandler->deregisterModel(pModel);
        delete pModel;
    }
    return 0;
}
