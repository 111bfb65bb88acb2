// Records of the countdown timer for the tests, from the built-in writer.
#ifndef TIMERRECORD_H
#define TIMERRECORD_H

#include <QByteArray>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/timer/LuTimerMVC.h"
#include "util/LuConfigBuilder.h"

namespace TimerTest {

enum : int { cChannel = 9 };
enum : GuiId_t { cGui = 900 };

// Sound 4 for 3000 ms: (75 * 5) << 3.
inline QByteArray record(u8_t cfg, u8_t sound = 4, u8_t timeBase = 3, u8_t timeMult = 75)
{
    QLuConfigBuilder builder(2, 0, 5);
    QByteArray out;
    QLuTimerModel::pBuildConfig(builder, out, QLuTimerModel::enAppId, cGui, FnTest::cListId, 0, cfg, sound, timeBase,
                                timeMult);
    return out;
}

} // namespace TimerTest

#endif
