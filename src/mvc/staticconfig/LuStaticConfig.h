#ifndef LUSTATICCONFIG_H
#define LUSTATICCONFIG_H

#include <QByteArray>
#include <QString>

#include "core/LuMvcTypes.h"
#include "ipc/dpt/LuDPT.h"
#include "util/LuConfigBuilder.h"

class QLuModelHandler;

// What every built-in test configuration shares, for the length of one call: the standard
// configuration defined and run first, the main menu's GuiId, the record builder (big-endian
// texts with byte-order mark, device blocks of size 5) and the record buffer, and the
// hand-over of each record to the model handler as if the bus access unit had sent it.
// Its two log records carry the position of the handler's call.
class QLuStaticConfig
{
public:
    // Logs "loading static config <number>", then defines and runs the standard configuration.
    QLuStaticConfig(QLuModelHandler& handler, int number, const char* file, int line, const char* function);
    // Logs "loading static config <number> finished".
    void finish() const;

    QLuConfigBuilder& builder() { return m_Builder; }
    GuiId_t mainMenuGuiId() const { return m_MainMenuGuiId; }
    // The buffer emptied for the next record: no record is handed over with bytes of another.
    QByteArray& newRecord();
    // Hands the last record built to the model handler; a refused record is logged there.
    void create(FunctionCode_t appId, LChannel_t channel);
    // Couples a data point of one model with one of another; a model that is missing is
    // logged and the coupling skipped.
    void couple(GuiId_t first, eDptIndex_t firstIndex, GuiId_t second, eDptIndex_t secondIndex);
    // The system function's record of the built-in configurations; it re-configures the
    // handler's own system model.
    void createSystem();

private:
    void log(const QString& text) const;

    QLuModelHandler& m_Handler;
    const int m_iNumber;
    const char* const m_pszFile;
    const int m_iLine;
    const char* const m_pszFunction;
    QLuConfigBuilder m_Builder;
    QByteArray m_Record;
    GuiId_t m_MainMenuGuiId;
};

// The six configurations, which the family hands to the registry.
void staticConfig0(QLuModelHandler& handler, const char* file, int line, const char* function);
void staticConfig1(QLuModelHandler& handler, const char* file, int line, const char* function);
void staticConfig2(QLuModelHandler& handler, const char* file, int line, const char* function);
void staticConfig3(QLuModelHandler& handler, const char* file, int line, const char* function);
void staticConfig4(QLuModelHandler& handler, const char* file, int line, const char* function);
void staticConfig5(QLuModelHandler& handler, const char* file, int line, const char* function);
// Registers the six configurations; called once with the other families.
void registerStaticConfigFamily();

#endif
