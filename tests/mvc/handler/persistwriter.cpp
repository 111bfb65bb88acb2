// Writes persistent blocks through the model handler without end, one sync after each
// block, so that a test can kill it at any moment. Argument: the folder of the files.
// Prints "ready" once every block was written whole at least once.
#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <vector>

#include "mvc/LuFunctionFamilies.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/handler/PersistTestModel.h"
#include "util/LuSettings.h"

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    setIniPath(folder);
    setPersistentFolder(folder);

    registerFunctionFamilies();
    QLuModelHandler handler(nullptr);
    std::vector<std::unique_ptr<PersistTestModel>> models;
    for (GuiId_t id = 1; id <= 4; ++id) {
        models.push_back(std::make_unique<PersistTestModel>(id));
        handler.handlePersistentSettings(models.back().get());
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        for (const auto& pModel : models) {
            ++pModel->m_iValue;
            handler.writePersistentSettings(pModel.get());
        }
    }
}
