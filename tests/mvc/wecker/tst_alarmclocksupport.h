// The alarm clock's record for the tests and its model on a real model handler.
#ifndef TST_ALARMCLOCKSUPPORT_H
#define TST_ALARMCLOCKSUPPORT_H

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/wecker/LuAlarmClockMVC.h"
#include "util/LuConfigBuilder.h"

namespace AlarmTest {

// Turns a plain struct of settings into a configuration record, has the fixture's model handler
// create an alarm clock from it, and wraps value access by key and selector. A test changes single
// fields of sRecord_t, passes it to create() and then works on the returned model through set()
// and get().
typedef QLuAlarmClockModel M;

enum : int { cChannel = 12, cGui = 800 };

struct sRecord_t
{
    u8_t cfg = 4;
    u8_t snd = 3;
    // Auto-deactivation (5 × 250) << 4 = 20000 ms, snooze (5 × 100) << 3 = 4000 ms.
    u8_t autoBase = 4;
    u8_t autoMult = 250;
    u8_t snoozeBase = 3;
    u8_t snoozeMult = 100;
    u16_t hurryAhead = 15;
    GuiId_t gui = cGui;
    u8_t pos = 2;
};

inline QByteArray record(const sRecord_t& r = sRecord_t())
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray out;
    return M::pBuildConfig(builder, out, M::enAppId, r.gui, FnTest::cListId, r.pos, r.cfg, r.snd, r.autoBase,
                           r.autoMult, r.snoozeBase, r.snoozeMult, r.hurryAhead);
}

// Returns null when the handler refuses the record or the channel's model has another type, so
// callers check the pointer before using it.
inline M* create(FnTest::Fixture& fx, const sRecord_t& r = sRecord_t(), int channel = cChannel)
{
    if (!fx.pHandler->boCreateModel(M::enAppId, LChannel_t(channel), record(r)))
        return nullptr;
    return qobject_cast<M*>(fx.model(channel));
}

inline void set(M* pModel, int key, const QVariant& v, Selector_t sel = cNoSelector)
{
    pModel->setVal(key, v, sel, true);
}

inline QVariant get(const M* pModel, int key, Selector_t sel = cNoSelector)
{
    QVariant v;
    return pModel->value(key, v, sel, true);
}

} // namespace AlarmTest

#endif
