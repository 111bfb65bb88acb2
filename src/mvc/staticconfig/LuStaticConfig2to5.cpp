/*
 * Builds menu configurations 2 to 5, each a single list in the main menu with a handful of
 * functions. An sNext_t carries GuiId, channel and position from one helper call to the next, so
 * the order of the calls decides the numbering. Within a helper, encoding the record uses up GuiId
 * and position, and creating the model then takes the channel. The list comes first in each
 * configuration, as the functions name its GuiId as parent, and finish() comes last.
 */
#include "mvc/handler/LuModelHandler.h"

#include <cstring>

#include "mvc/dimm/LuDimmSwitchMVC.h"
#include "mvc/list/LuListMenuModel.h"
#include "mvc/rtr/LuUniRtrMVC.h"
#include "mvc/staticconfig/LuStaticConfig.h"
#include "mvc/statusbar/LuUniRtrStatusMVC.h"
#include "mvc/wert/LuTextWertAnzeigeMVC.h"
#include "mvc/wert/LuWertSchalterMVC.h"
#include "mvc/wert/LuWertSenderMVC.h"
#include "util/LuLog.h"

namespace {

// The one list of configurations 2 to 5, behind the system menu in the main menu.
enum : GuiId_t { cListGuiId = 60 };
// The numbering of the functions starts at 61 or at 20 and 21, so it stays clear of the list's 60
// and the status display's 16.
enum : LChannel_t { cListChannel = 60, cRtrStatusChannel = 16 };
enum : u8_t { cListPos = 1, cDimmIncType = 16 };
// German, Germany: the language high, the country low.
enum : u16_t { cGermanGermany = 0x2A52 };
// The value switch's value object.
enum : eDptIndex_t { cValueObject = 2 };

// What the next function in the list takes; each function advances all three by one.
struct sNext_t
{
    GuiId_t guiId;
    LChannel_t channel;
    u8_t pos;
};

// Returns the bit pattern of a float, since the record takes its limits as i32_t. 10.0f becomes
// 0x41200000, where a cast would give 10. memcpy is used because reading a float through an
// integer pointer breaks the aliasing rules. It relies on float being as wide as i32_t.
i32_t floatBits(float value)
{
    i32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void addList(QLuStaticConfig& cfg, const QString& title)
{
    QLuListMenuModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuModelHandler::cAppIdList, cListGuiId,
                                   cfg.mainMenuGuiId(), cListPos, enPixKmLight, title, cGermanGermany, 0,
                                   QLuListMenuModel::enListTypeZoomed, 0, enColorSchemeNeutral);
    cfg.create(QLuModelHandler::cAppIdList, cListChannel);
}

void addDimmer(QLuStaticConfig& cfg, sNext_t& next, const QString& title, u8_t cfg1, u8_t cfg2)
{
    // The increments touch two different members, so the order in which the arguments are
    // evaluated does not matter.
    QLuAbsDimmSwitchModel::pBuildConfig(cfg.builder(), &cfg.newRecord(), QLuAbsDimmSwitchModel::enAppIdAbs,
                                        next.guiId++, cListGuiId, next.pos++, enColorSchemeLight, enPixFocusRoofLight,
                                        enPixFocusDim, enPixStateDisplayLight, title, QStringLiteral("On"),
                                        QStringLiteral("Off"), QStringLiteral("Dimmen"), cfg1, cfg2, cDimmIncType);
    cfg.create(QLuAbsDimmSwitchModel::enAppIdAbs, next.channel++);
}

// This builder wants the two configuration bytes ahead of the GuiId, unlike the others here.
void addRtr(QLuStaticConfig& cfg, sNext_t& next, const QString& title, u8_t configUi1, u8_t configSubstation)
{
    QLuUniRtrModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuUniRtrModel::cAppId, configUi1, configSubstation,
                                 next.guiId++, cListGuiId, next.pos++, title);
    cfg.create(QLuUniRtrModel::cAppId, next.channel++);
}

// Advances GuiId and position but leaves next.channel alone, because the channel comes from the
// caller. Anyone who goes on with next.channel after this call has to advance it first.
void addValueSwitch(QLuStaticConfig& cfg, sNext_t& next, LChannel_t channel, const QString& title,
                    enColorScheme_t scheme)
{
    QLuWertSchalterModel::pBuildConfig(
        cfg.builder(), cfg.newRecord(), QLuWertSchalterModel::enAppId, next.guiId++, cListGuiId, next.pos++, scheme,
        enPixFocusParty, enPixStateDisplayLight, title, QStringLiteral("Anschalten"), QStringLiteral("Ausschalten"),
        QStringLiteral(" %"), QStringLiteral("An"), QStringLiteral("Aus"), 0x8D, 0x8E, 0x03, 0, 1);
    cfg.create(QLuWertSchalterModel::enAppId, channel);
}

// The first of the three state texts is fixed; text2 and text3 fill the other two.
void addTextDisplay(QLuStaticConfig& cfg, sNext_t& next, const QString& title, const QString& unit,
                    const QString& text2, const QString& text3)
{
    QLuTextWertAnzeigeModel::pBuildConfig(
        cfg.builder(), cfg.newRecord(), QLuTextWertAnzeigeModel::enAppId, next.guiId++, cListGuiId, next.pos++, title,
        QStringLiteral("Zustand unbekannt"), unit, QStringLiteral("angenehm"), text2, text3, eDPT_Switch, 1, 1, 0);
    cfg.create(QLuTextWertAnzeigeModel::enAppId, next.channel++);
}
}

void staticConfig2(QLuModelHandler& handler, const char* file, int line, const char* function)
{
    QLuStaticConfig cfg(handler, 2, file, line, function);
    addList(cfg, QStringLiteral("Licht und Schatten"));
    sNext_t next{61, 61, 0};
    addTextDisplay(cfg, next, QStringLiteral("Dachfenster Nord"), QStringLiteral("Einheit"), QString::fromUtf8("heiß"),
                   QString::fromUtf8("sehr heiß"));
    addTextDisplay(cfg, next, QStringLiteral("Dachfenster Sued"), QString(), QStringLiteral("Fenster geschlossen"),
                   QStringLiteral("Fehler"));
    // With eDPT_Float the numbers are written as bit patterns, hence floatBits() around each one.
    // The range 0 to 10 is given twice, for the object and for the display.
    QLuWertSenderModel::pBuildConfig(
        cfg.builder(), cfg.newRecord(), QLuWertSenderModel::enAppId, next.guiId++, cListGuiId, next.pos++,
        enColorSchemeHeating, enPixFocusManHeat, QStringLiteral("Ufloat"), QStringLiteral("Einstellen..."),
        QStringLiteral("Temperatur waehlen"), eDPT_Float, 0x18, floatBits(0.0f), floatBits(10.0f), floatBits(0.0f),
        floatBits(10.0f), floatBits(100.0f), QString(), 0);
    cfg.create(QLuWertSenderModel::enAppId, next.channel++);
    cfg.finish();
}

void staticConfig3(QLuModelHandler& handler, const char* file, int line, const char* function)
{
    QLuStaticConfig cfg(handler, 3, file, line, function);
    addList(cfg, QStringLiteral("Licht und Schatten"));
    sNext_t next{20, 20, 0};
    addValueSwitch(cfg, next, next.channel, QStringLiteral("Wert Schalter1"), enColorSchemeNeutral);
    // The handler picks this channel when the call is made, after the first switch has been
    // created.
    addValueSwitch(cfg, next, handler.u16GetNextLocalChannel(), QStringLiteral("Wert Schalter2"), enColorSchemeHeating);
    // Both switches have advanced next.guiId from 20 to 22, so minus 2 and minus 1 name GuiIds 20
    // and 21. Another function added before this line would shift the pair.
    cfg.couple(GuiId_t(next.guiId - 2), cValueObject, GuiId_t(next.guiId - 1), cValueObject);
    cfg.finish();
}

void staticConfig4(QLuModelHandler& handler, const char* file, int line, const char* function)
{
    QLuStaticConfig cfg(handler, 4, file, line, function);
    addList(cfg, QStringLiteral("Licht und Schatten"));
    // Positions 2, 4, 7 and 11: a list with gaps, which the tree check refuses.
    sNext_t next{61, 61, 2};
    addDimmer(cfg, next, QStringLiteral("Deckenlampe 0"), 0x1D, 0x00);
    // addDimmer() has already moved on by one, so adding n leaves n places empty: 2 becomes 3 and
    // then 4, 4 becomes 5 and then 7, 7 becomes 8 and then 11. The GuiIds stay consecutive, 61 to
    // 64.
    next.pos += 1;
    addDimmer(cfg, next, QStringLiteral("Deckenlampe 1"), 0x09, 0x20);
    next.pos += 2;
    addDimmer(cfg, next, QStringLiteral("Deckenlampe 2"), 0x17, 0x40);
    next.pos += 3;
    addDimmer(cfg, next, QStringLiteral("Deckenlampe 3"), 0x03, 0x60);
    cfg.finish();
}

// Alternates room temperature regulators and dimmers. The regulators' titles carry their GuiIds in
// hexadecimal: 21 is 0x15, and the dimmers in between bring the others to 0x17, 0x19 and 0x1B.
// Inserting or dropping a function makes the later titles disagree with their GuiIds.
void staticConfig5(QLuModelHandler& handler, const char* file, int line, const char* function)
{
    QLuStaticConfig cfg(handler, 5, file, line, function);
    addList(cfg, QStringLiteral("Licht"));
    // Holds for the records from here on; the list above is already encoded.
    cfg.builder().setDevCfgSize(5);
    sNext_t next{21, 21, 0};
    addRtr(cfg, next, QStringLiteral("RTR_0x15"), 0xFE, 1);
    addDimmer(cfg, next, QStringLiteral("Flutlicht"), 0x1B, 0x60);
    addRtr(cfg, next, QStringLiteral("RTR_0x17 sub"), 0xFF, 2);
    addDimmer(cfg, next, QStringLiteral("Scheinwerfer"), 0x1B, 0x60);
    addRtr(cfg, next, QStringLiteral("RTR_0x19"), 0x3F, 1);
    addDimmer(cfg, next, QStringLiteral("xxx"), 0x1B, 0x60);
    addRtr(cfg, next, QStringLiteral("RTR_0x1B"), 0xFF, 1);
    cfg.createSystem();
    // Belongs to no list, so it takes nothing from next and has a channel of its own.
    QLuUniRtrStatusModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuUniRtrStatusModel::cAppId, 0x31, 1, 1);
    cfg.create(QLuUniRtrStatusModel::cAppId, cRtrStatusChannel);
    cfg.finish();
}
