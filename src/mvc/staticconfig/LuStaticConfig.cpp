/*
 * Carries out the steps shared by the built-in configurations. The constructor brings up the
 * standard configuration, and afterwards records are built in one reused buffer and handed to the
 * model handler one at a time. Couplings look up their models by GuiId, so both models must have
 * been created before. The registration at the end puts the configuration functions into the
 * registry by number.
 */
#include "mvc/staticconfig/LuStaticConfig.h"

#include <utility>

#include "mvc/basic/LuBasicModel.h"
#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/system/LuSystemModel.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"

QLuStaticConfig::QLuStaticConfig(QLuModelHandler& handler, int number, const char* file, int line, const char* function)
    : m_Handler(handler)
    , m_iNumber(number)
    , m_pszFile(file)
    , m_iLine(line)
    , m_pszFunction(function)
    , m_Builder(0, 0, 5)
    , m_MainMenuGuiId(0)
{
    log(QStringLiteral("loading static config %1").arg(number));
    m_Handler.defineStdConfig();
    // The main menu's id is read only after the standard configuration has been defined and run.
    m_Handler.runConfiguration(true);
    QVariant mainMenu;
    m_MainMenuGuiId = GuiId_t(m_Handler.value(enSysKeyMainMenuGuiId, mainMenu, cNoSelector).toUInt());
}

void QLuStaticConfig::finish() const
{
    log(QStringLiteral("loading static config %1 finished").arg(m_iNumber));
}

void QLuStaticConfig::log(const QString& text) const
{
    // The logger is called directly with the stored position, since LU_LOG takes no position here.
    // The file and function names are kept as pointers and must outlive this object.
    if (QLuLogHandler::boLogEnabled(enLogItemConfig, enLogModeVerbose))
        QLuLogger::log(m_pszFile, m_iLine, m_pszFunction, enLogItemConfig, enLogModeVerbose, QLuString(text));
}

QByteArray& QLuStaticConfig::newRecord()
{
    // It is the same buffer each time, so a reference from an earlier call sees the new record.
    m_Record.clear();
    return m_Record;
}

void QLuStaticConfig::create(FunctionCode_t appId, LChannel_t channel)
{
    // The buffer is not emptied here; newRecord must come before the next record is built.
    m_Handler.boCreateModel(appId, channel, m_Record);
}

void QLuStaticConfig::couple(GuiId_t first, eDptIndex_t firstIndex, GuiId_t second, eDptIndex_t secondIndex)
{
    QLuBasicModel* pFirst = m_Handler.pGetModelByGuiId(first);
    QLuBasicModel* pSecond = m_Handler.pGetModelByGuiId(second);
    // Both models are checked before anything is coupled. If both are missing, only the first is
    // logged.
    for (const auto& [pModel, guiId] : {std::pair{pFirst, first}, std::pair{pSecond, second}}) {
        if (!pModel) {
            LU_LOG(enLogItemConfig, enLogModeError,
                   QStringLiteral("ERROR: static config %1: no model with GuiId %2; coupling of GuiIds %3 and %4 "
                                  "skipped")
                       .arg(m_iNumber)
                       .arg(guiId)
                       .arg(first)
                       .arg(second));
            return;
        }
    }
    QLuBasicModel::establishSync(pFirst, firstIndex, pSecond, secondIndex);
}

void QLuStaticConfig::createSystem()
{
    enum : LChannel_t { cSystemChannel = 4 };
    // newRecord is called within the argument list, so the system record starts from an empty
    // buffer whatever was built before.
    QLuSystemModel::pBuildConfig(m_Builder, newRecord(), QLuModelHandler::cAppIdSystem, 0x1B, 9, 0, 240, 10, 120, 0,
                                 255, 150, 100, 0, 0.0f, 0.0f);
    create(QLuModelHandler::cAppIdSystem, cSystemChannel);
}

void registerStaticConfigFamily()
{
    for (const auto& [number, pDefine] :
         {std::pair{0, &staticConfig0}, std::pair{1, &staticConfig1}, std::pair{2, &staticConfig2},
          std::pair{3, &staticConfig3}, std::pair{4, &staticConfig4}, std::pair{5, &staticConfig5}})
        QLuFamilyRegistry::setStaticConfig(number, pDefine);
}
