#ifndef APPSTARTFUNCTION_H
#define APPSTARTFUNCTION_H

#include <QByteArray>
#include <QString>

#include "mvc/dimm/LuDimmSwitchMVC.h"
#include "mvc/list/LuListMenuModel.h"
#include "util/LuConfigBuilder.h"

// A start function for the tests of the real program: a zoomed list behind the system menu
// at position 0 of the main menu, holding a switch with the start function's GUI id. The
// program gives it the focus at the home position once the loading message is gone.
namespace StartFunction {
// The program's default GUI ids: 5 the start function, 7 the main menu.
inline constexpr GuiId_t cPrimaryGuiId = 5;
inline constexpr GuiId_t cMainMenuGuiId = 7;
inline constexpr GuiId_t cListGuiId = 100;

inline QByteArray listRecord()
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return QLuListMenuModel::pBuildConfig(builder, r, 0xC019, cListGuiId, cMainMenuGuiId, 1, 0,
                                          QStringLiteral("Wohnen"), 0x2A52, 0, QLuListMenuModel::enListTypeZoomed, 1,
                                          enColorSchemeLight);
}

// The first entry of the list.
inline QByteArray switchRecord()
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return *QLuAbsDimmSwitchModel::pBuildConfig(builder, &r, 0xC007, cPrimaryGuiId, cListGuiId, 0, 1, enPixNone,
                                                enPixNone, enPixNone, QStringLiteral("Decke"), QStringLiteral("On"),
                                                QStringLiteral("Off"), QStringLiteral("Dimmen"), 8, 96, 16);
}
} // namespace StartFunction

#endif
