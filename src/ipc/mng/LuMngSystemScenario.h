#ifndef LUMNGSYSTEMSCENARIO_H
#define LUMNGSYSTEMSCENARIO_H

#include <QByteArray>
#include <QObject>

#include "ipc/mng/LuMngScenario.h"

// The display program's side of the data-system handshake with the bus access unit:
// announce, follow Restart, Clear and Run, answer Pings, pass power save and recovery on.
class QLuMngSystemSzenario : public QObject, public QLuMngSzenario<QLuMngSystemSzenario>
{
    Q_OBJECT

public:
    // The application core sits above this library; it hands in its version text and
    // its restart counter through these functions before the management starts.
    struct sAppIdentity
    {
        const char* (*pszGetVersion)() = nullptr;
        u32_t (*u32GetRestartCounter)() = nullptr;
        void (*incRestartCounter)() = nullptr;
    };
    static void setAppIdentity(const sAppIdentity& identity);

    static constexpr u32_t s_u32DeviceType = 0x63440000;
    static constexpr u16_t s_u16Version = 70;

    QLuMngSystemSzenario(QObject* parent, QString name);

    // Version text followed by the restart counter cut to 16 bits, high byte first.
    static QByteArray helloData();

    u8_t u8GetSenderAddress() const { return m_u8SenderAddress; }

    returntyp_t ActionInit(QLuEvent* e);
    returntyp_t ActionDataSystemSendHello(QLuEvent* e);
    returntyp_t ActionDataSystemRestart(QLuEvent* e);
    returntyp_t ActionDataSystemClear(QLuEvent* e);
    returntyp_t ActionDataSystemRun(QLuEvent* e);
    returntyp_t ActionDataSystemPing(QLuEvent* e);
    returntyp_t ActionDataSystemPowerSave(QLuEvent* e);
    returntyp_t ActionDataSystemPowerRecovery(QLuEvent* e);

protected:
    void customEvent(QEvent* e) override;

private:
    void setSenderAddress(const QLuEvent* e);
    static void postHello(u8_t address);

    u8_t m_u8SenderAddress;
};

#endif
