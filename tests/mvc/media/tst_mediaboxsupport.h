// Records of the CD box and the video box for the tests in a real model handler.
#ifndef TST_MEDIABOXSUPPORT_H
#define TST_MEDIABOXSUPPORT_H

#include <QString>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/media/LuMediaBoxCDMVC.h"
#include "mvc/media/LuMediaBoxVideoMVC.h"
#include "util/LuConfigBuilder.h"

namespace MediaTest {

enum : int { cChannel = 44 };
enum : GuiId_t { cGuiId = 811 };
// Cfg: the enable object used, enabled before the first telegram, six CDs.
enum : u8_t { cCfgEnableUsed = 0x05, cCfgSixCds = 0x60 };

inline QByteArray record(u16_t appId, u8_t cfg, const QString& title = QStringLiteral("Wohnzimmer"),
                         u8_t colorScheme = 2, GuiId_t guiId = cGuiId, GuiId_t parent = FnTest::cListId)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return QLuMediaBoxModel::pBuildConfig(builder, r, appId, guiId, parent, 0, colorScheme, title, cfg);
}

} // namespace MediaTest

#endif
