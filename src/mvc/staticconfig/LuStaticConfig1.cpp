/*
 * Builds menu configuration 1: five lists in the main menu, filled with lighting, blinds, value,
 * media and timer functions, plus blinds that stand outside the tree. The helpers encode a record
 * through cfg and at once create the model from it. GuiId and channel are separate numbers here:
 * the GuiId goes into the record and is what children name as parent, while create() gets the
 * channel. Lists are created before the functions placed in them, and the main menu is set up
 * again at the very end. Positions within a list are given by hand, so moving a function means
 * renumbering its neighbours.
 */
#include "mvc/handler/LuModelHandler.h"

#include "ipc/value/LuDPTCodec.h"
#include "mvc/aktorsetup/LuActuatorSetupMVC.h"
#include "mvc/dimm/LuDimmSwitchMVC.h"
#include "mvc/jalousie/LuJalousieMVC.h"
#include "mvc/list/LuListMenuModel.h"
#include "mvc/media/LuMediaBoxCDMVC.h"
#include "mvc/media/LuMediaBoxVideoMVC.h"
#include "mvc/media/LuRadioMVC.h"
#include "mvc/pin/LuPinCodeMVC.h"
#include "mvc/sequenz/LuSequenzAktorMVC.h"
#include "mvc/staticconfig/LuStaticConfig.h"
#include "mvc/statusbar/LuStatusSymbolMVC.h"
#include "mvc/system/LuSystemModel.h"
#include "mvc/timer/LuTimerMVC.h"
#include "mvc/wecker/LuAlarmClockMVC.h"
#include "mvc/wert/LuWertSchalterMVC.h"
#include "mvc/wert/LuWertSenderMVC.h"
#include "mvc/wert/LuWertSzene.h"
#include "mvc/wochenuhr/LuWochenSchaltUhrMVC.h"
#include "mvc/wochenuhr/LuWochenprogramm.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"

namespace {

// The five lists of the main menu; the channel of "Extra" is 11, not its GuiId.
enum : GuiId_t { cRoom1 = 1, cRoom2 = 2, cMedia = 3, cExtra = 4, cTemperature = 10 };
// Blinds outside the menu tree, the primary function.
enum : GuiId_t { cPrimaryBlinds = 5 };
// The channels from 100 on are dealt out without overlap: 100 to 104 status symbols, 105 the pin
// input, 106 to 111 sequences, 112 the weekly time switch, 113 the actuator setup. A new function
// needs a number outside these and outside 150 to 167.
enum : LChannel_t { cSystemChannel = 12, cPinChannel = 105 };
// German, Germany: the language high, the country low.
enum : u16_t { cGermanGermany = 0x2A52 };
enum : u8_t { cDimmIncType = 16, cPinCleaningTime = 60, cPinPressTime = 4 };

// Takes GuiId and channel separately because they can differ. Parent and type are open as well, so
// that the main menu itself can go through here.
void addList(QLuStaticConfig& cfg, GuiId_t guiId, GuiId_t parent, u8_t pos, LChannel_t channel, IconId_t icon,
             const QString& title, u8_t pin, u8_t listType)
{
    QLuListMenuModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuModelHandler::cAppIdList, guiId, parent, pos,
                                   icon, title, cGermanGermany, pin, listType, 0, enColorSchemeNeutral);
    cfg.create(QLuModelHandler::cAppIdList, channel);
}

// Fixes the parent to the main menu and the type to zoomed. The pin argument is 0 unless given;
// "Raumsteuerung2" is the one list that passes 1.
void addZoomedList(QLuStaticConfig& cfg, GuiId_t guiId, u8_t pos, LChannel_t channel, IconId_t icon,
                   const QString& title, u8_t pin = 0)
{
    addList(cfg, guiId, cfg.mainMenuGuiId(), pos, channel, icon, title, pin, QLuListMenuModel::enListTypeZoomed);
}

// Parent and channel are left to the caller because the primary blinds have parent 0 and a channel
// equal to their GuiId, while those in the first room follow channelOf(). blindsCfg is 0 for the
// room's blinds, 0x08 for its shutters and 0x18 for the primary blinds.
void addBlinds(QLuStaticConfig& cfg, GuiId_t guiId, GuiId_t parent, u8_t pos, LChannel_t channel, const QString& title,
               u8_t blindsCfg)
{
    // The two icons at the end are 0 and need the cast, as C++ does not convert an integer to an
    // enumeration by itself.
    QLuJalousieModel::pBuildConfig(cfg.builder(), &cfg.newRecord(), QLuJalousieModel::enAppId, guiId, parent, pos,
                                   enColorSchemeBlinds, title, QStringLiteral("Bearbeiten"),
                                   QStringLiteral("hochfahren"), QStringLiteral("Lamellen hoch"),
                                   QStringLiteral("Stop"), QStringLiteral("Lamellen runter"),
                                   QStringLiteral("runterfahren"), blindsCfg, enPix_t(0), enPix_t(0));
    cfg.create(QLuJalousieModel::enAppId, channel);
}

// Every function from the media boxes on sits on the channel one below its GuiId.
LChannel_t channelOf(GuiId_t guiId)
{
    // GuiId 153 gives channel 152 and GuiId 168 gives 167. The actuator setup has GuiId 152 but
    // sits on channel 113, so 152 is free for the radio.
    return LChannel_t(guiId - 1);
}

// Places the dimmer in the first room; the byte 0x60 is shared by all of them, and cfg1 is what
// varies.
void addDimmer(QLuStaticConfig& cfg, GuiId_t guiId, u8_t pos, const QString& title, enPix_t switchIcon, u8_t cfg1)
{
    QLuAbsDimmSwitchModel::pBuildConfig(
        cfg.builder(), &cfg.newRecord(), QLuAbsDimmSwitchModel::enAppIdAbs, guiId, cRoom1, pos, enColorSchemeLight,
        switchIcon, enPixFocusDim, enPixStateDisplayLight, title, QStringLiteral("Einschalten"),
        QStringLiteral("Ausschalten"), QStringLiteral("Dimmen"), cfg1, 0x60, cDimmIncType);
    cfg.create(QLuAbsDimmSwitchModel::enAppIdAbs, channelOf(guiId));
}

// Places the switch in the second room, with fixed texts and number format.
void addValueSwitch(QLuStaticConfig& cfg, GuiId_t guiId, u8_t pos, const QString& title, enPix_t icon)
{
    QLuWertSchalterModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuWertSchalterModel::enAppId, guiId, cRoom2,
                                       pos, enColorSchemeNeutral, icon, enPixStateDisplayLight, title,
                                       QStringLiteral("aktivieren"), QStringLiteral("deaktivieren"),
                                       QStringLiteral("%"), QStringLiteral("An"), QStringLiteral("Aus"), 0, 2, 0, 0, 1);
    cfg.create(QLuWertSchalterModel::enAppId, channelOf(guiId));
}

// The value is signed: one of the scenes below stores -51. The same state icon is passed for both
// display places.
void addValueScene(QLuStaticConfig& cfg, GuiId_t guiId, u8_t pos, const QString& title, enPix_t icon, u8_t sceneCfg,
                   i32_t value)
{
    QLuWertSzeneModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuWertSzeneModel::enAppId, guiId, cRoom2, pos,
                                    enColorSchemeScene, icon, enPixStateDisplayAct, enPixStateDisplayAct, title,
                                    QStringLiteral("aktivieren"), sceneCfg, value);
    cfg.create(QLuWertSzeneModel::enAppId, channelOf(guiId));
}

// min and max are written twice, as the range of the object and as the range displayed, so the two
// coincide. All three numbers must already be in the encoding of dptType: plain integers for
// eDPT_u8_t, encoded floats for eDPT_KNX_Float.
void addValueSender(QLuStaticConfig& cfg, GuiId_t guiId, u8_t pos, enPix_t icon, const QString& title,
                    const QString& fct, const QString& slider, u8_t dptType, i32_t min, i32_t max, i32_t step)
{
    QLuWertSenderModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuWertSenderModel::enAppId, guiId, cRoom2, pos,
                                     enColorSchemeHeating, icon, title, fct, slider, dptType, 0, min, max, min, max,
                                     step, QString(), 0);
    cfg.create(QLuWertSenderModel::enAppId, channelOf(guiId));
}

// appId decides whether a CD player or a video device results, and it goes into the record as well
// as into create(), so the two can't drift apart.
void addMediaBox(QLuStaticConfig& cfg, FunctionCode_t appId, GuiId_t guiId, u8_t pos, const QString& title, u8_t boxCfg)
{
    QLuMediaBoxModel::pBuildConfig(cfg.builder(), cfg.newRecord(), appId, guiId, cMedia, pos, enColorSchemeScene, title,
                                   boxCfg);
    cfg.create(appId, channelOf(guiId));
}

// The order of the icons fixes the numbers: the first symbol gets GuiId and channel 100, the fifth
// 104. A sixth icon would land on channel 105, which the pin input uses.
void addStatusSymbols(QLuStaticConfig& cfg)
{
    const IconId_t icons[] = {enPixStatusMuting, enPixStatusMultimedia, enPixStatusAnswer, enPixStatusIntercom,
                              enPixStatusWind};
    GuiId_t guiId = 100;
    for (IconId_t icon : icons) {
        QLuStatusSymbolModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuStatusSymbolModel::cAppId, guiId, icon, 2,
                                           3, 8, 1);
        cfg.create(QLuStatusSymbolModel::cAppId, guiId);
        ++guiId;
    }
}

// Six sequences of four steps in the standard sequence list; all twelve steps are written.
void addSequences(QLuStaticConfig& cfg, GuiId_t sequenceList)
{
    static const u16_t s_values[QLuSequenzAktorModel::cMaxSchritte] = {80, 200, 80, 200, 255, 6, 7, 8, 9, 10, 11, 12};
    static const u16_t s_durations[QLuSequenzAktorModel::cMaxSchritte] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    static const struct
    {
        // A plain pointer, converted with fromLatin1 in the loop, because QStringLiteral accepts
        // nothing but a literal.
        const char* title;
        u8_t config0;
    } s_sequences[] = {{"switch", 0x80},        {"scal", 0x98},      {"ucount1", 0x00},
                       {"scene_control", 0xB8}, {"knx_float", 0x20}, {"ucount2", 0x38}};
    u8_t pos = 0;
    for (const auto& seq : s_sequences) {
        // Position 0 gives GuiId 105 on channel 106, position 5 gives 110 on channel 111. A
        // seventh sequence would get GuiId 111 and channel 112, both of which belong to the weekly
        // time switch.
        const GuiId_t guiId = GuiId_t(105 + pos);
        QLuSequenzAktorModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuSequenzAktorModel::enAppId, guiId,
                                           sequenceList, pos, QString::fromLatin1(seq.title), 2, seq.config0, 0x80, 0,
                                           4, s_values, s_durations);
        cfg.create(QLuSequenzAktorModel::enAppId, LChannel_t(guiId + 1));
        ++pos;
    }
}

// Hands over four titles and four programmes, matched by their order: heating, blinds, shutters,
// outside. In the first room the dimmers and blinds fill places 0 to 6, so position 5 is shown at
// 7.
void addWeeklyTimeSwitch(QLuStaticConfig& cfg)
{
    const Wochenprogramm heating(true, false, 1);
    const Wochenprogramm blinds(false, false, 2);
    const Wochenprogramm shutters(true, false, 2);
    const Wochenprogramm outside(true, false, 6);
    // Shown at its position plus 2: the next free place behind the blinds.
    QLuWochenUhrModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuWochenUhrModel::enAppId, 111, cRoom1, 5,
                                    QStringLiteral("Heizung"), QStringLiteral("Jalousie"), QStringLiteral("Rollladen"),
                                    QStringLiteral("Aussensicht"), 0x30, heating, blinds, shutters, outside);
    cfg.create(QLuWochenUhrModel::enAppId, 112);
}

// Fills every entry of the actuator setup with generated texts that carry its index. The entries
// live in a local array, which lasts until create() has returned.
void addActuatorSetup(QLuStaticConfig& cfg)
{
    wertSender_t senders[QLuActuatorSetupModel::cEntryCount];
    for (int i = 0; i < QLuActuatorSetupModel::cEntryCount; ++i) {
        wertSender_t& w = senders[i];
        w.u8Color = enColorSchemeNeutral;
        // Counts on from enPixFocusClean, so the icon numbers behind it must be consecutive for
        // cEntryCount entries. Inserting an icon there changes what the entries show.
        w.usFunctionIcon = u16_t(enPixFocusClean + i);
        w.strTitle = QStringLiteral("Title %1").arg(i);
        w.strFct = QStringLiteral("Function %1").arg(i);
        w.strFctSlider = QStringLiteral("Slider %1").arg(i);
        w.m_ucConfigDPTTyp = eDPT_u8_t;
        w.m_ucConfig1 = 8;
        // Unlike the value senders of the second room, object and display range differ here: 0 to
        // 20 against 0 to 100.
        w.m_vMinimumObjValue = 0;
        w.m_vMaximumObjValue = 20;
        w.m_vMinimumVisValue = 0;
        w.m_vMaximumVisValue = 100;
        w.m_vStepWith = 10;
    }
    // Shown at its position plus 2, behind the alarm clock and the countdown timer.
    QLuActuatorSetupModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuActuatorSetupModel::enAppId, 152, cExtra, 0,
                                        6, senders);
    // Position 0 is shown at place 2, after the alarm clock at 0 and the countdown timer at 1. The
    // channel continues behind the weekly time switch, since 152 is the radio's.
    cfg.create(QLuActuatorSetupModel::enAppId, 113);
}
} // namespace

// Creates the lists first, then the system, status and pin models, then the functions list by
// list. The handler must already know the GuiId of the sequence list.
void staticConfig1(QLuModelHandler& handler, const char* file, int line, const char* function)
{
    // Models restore their persistent data as after a service clear.
    handler.setFirstTimeClear(true);
    // Comes after the flag is set, so whatever is created through cfg is created with the flag in
    // force.
    QLuStaticConfig cfg(handler, 1, file, line, function);
    const GuiId_t mainMenu = cfg.mainMenuGuiId();

    // Parent 0 keeps these blinds out of the lists; GuiId and channel are both 5.
    addBlinds(cfg, cPrimaryBlinds, 0, 0, cPrimaryBlinds, QStringLiteral("Jalousie rechts"), 0x18);
    // Positions begin at 1 because the system menu holds 0. They alone give the order:
    // "Temperatur" with GuiId 10 stands at 4, before "Extra" with GuiId 4 at 5.
    addZoomedList(cfg, cRoom1, 1, cRoom1, enPixKmLight, QStringLiteral("Raumsteuerung1"));
    addZoomedList(cfg, cRoom2, 2, cRoom2, enPixKmLight, QStringLiteral("Raumsteuerung2"), 1);
    addZoomedList(cfg, cMedia, 3, cMedia, enPixKmMultimedia, QStringLiteral("Multimedia"));
    addZoomedList(cfg, cTemperature, 4, cTemperature, enPixKmTempc, QStringLiteral("Temperatur"));
    addZoomedList(cfg, cExtra, 5, 11, enPixKmExtras, QStringLiteral("Extra"));

    QLuSystemModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuModelHandler::cAppIdSystem, 27, 8, 40, 240, 10, 120,
                                 0, 255, 150, 100, 0, 0.0f, 0.0f);
    cfg.create(QLuModelHandler::cAppIdSystem, cSystemChannel);
    addStatusSymbols(cfg);
    // The default code is taken from the system model's static configuration and not repeated
    // here, and the system record is created before it is read.
    QLuPinCodeInputModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuPinCodeInputModel::enAppId,
                                       QLuSystemModel::staticConfig().u16DefaultPinCode, cPinCleaningTime,
                                       cPinPressTime, 0);
    cfg.create(QLuPinCodeInputModel::enAppId, cPinChannel);

    QVariant sequenceList;
    // The list is found through its system key, not through a constant. An unset key would convert
    // to 0, and the sequences would then name parent 0.
    addSequences(cfg, GuiId_t(handler.value(enSysKeySequenceListGuiId, sequenceList, cNoSelector).toUInt()));
    addWeeklyTimeSwitch(cfg);
    addActuatorSetup(cfg);

    // Alarm clock and countdown timer still use their GuiId as channel, 150 and 151. The rule of
    // channelOf() starts with the radio below.
    QLuAlarmClockModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuAlarmClockModel::enAppId, 150, cExtra, 0, 2, 2,
                                     16, 1, 13, 1, 0);
    cfg.create(QLuAlarmClockModel::enAppId, 150);
    QLuTimerModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuTimerModel::enAppId, 151, cExtra, 1, 5, 4, 10, 1);
    cfg.create(QLuTimerModel::enAppId, 151);

    QLuMediaRadioModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuMediaRadioModel::enAppId, 153, cMedia, 0,
                                     enColorSchemeScene, QStringLiteral("Radio"), QStringLiteral("Sender1"),
                                     QStringLiteral("Sender2"), QStringLiteral("Sender3"), QStringLiteral("Sender4"),
                                     QStringLiteral("Sender5"), QStringLiteral("Sender6"), 0x50);
    cfg.create(QLuMediaRadioModel::enAppId, channelOf(153));
    addMediaBox(cfg, QLuMediaBoxCDModel::enAppId, 154, 1, QStringLiteral("CD-Player"), 0x60);
    addMediaBox(cfg, QLuMediaBoxVideoModel::enAppId, 155, 2, QStringLiteral("Video"), 0);

    // The first room is filled without gaps: GuiIds 156 to 162 stand at positions 0 to 6 on
    // channels 155 to 161.
    addDimmer(cfg, 156, 0, QStringLiteral("Hauptlicht"), enPixFocusLight, 29);
    addDimmer(cfg, 157, 1, QStringLiteral("Leselicht"), enPixFocusFloorlamp, 25);
    addDimmer(cfg, 158, 2, QStringLiteral("Wandlampe"), enPixFocusWalllight, 24);
    addBlinds(cfg, 159, cRoom1, 3, channelOf(159), QStringLiteral("Jalousie rechts"), 0);
    addBlinds(cfg, 160, cRoom1, 4, channelOf(160), QStringLiteral("Jalousie links"), 0);
    addBlinds(cfg, 161, cRoom1, 5, channelOf(161), QStringLiteral("Rollladen rechts"), 0x08);
    addBlinds(cfg, 162, cRoom1, 6, channelOf(162), QStringLiteral("Rollladen links"), 0x08);

    // The second room likewise takes GuiIds 163 to 168 at positions 0 to 5.
    addValueSwitch(cfg, 163, 0, QStringLiteral("Alarmanlage"), enPixFocusAlarmClock);
    addValueSwitch(cfg, 164, 1, QStringLiteral("Feueralarm"), enPixFocusSos);
    addValueScene(cfg, 165, 2, QStringLiteral("Szene Mittagsschlaf"), enPixFocusNoDisturb, 8, 98);
    addValueScene(cfg, 166, 3, QStringLiteral("Szene Arbeiten"), enPixFocusWork, 24, -51);
    addValueSender(cfg, 167, 4, enPixFocusAntiheat, QStringLiteral("Klimaanlage"), QStringLiteral("einstellen"),
                   QStringLiteral("Leistung"), eDPT_u8_t, 0, 100, 3);
    // Limits and step are encoded because the record holds raw KNX floats, 0.01 * mantissa *
    // 2^exponent. 15.0 is mantissa 1500 with exponent 0; 30.0 would need 3000, above the limit of
    // 2047, and becomes 1500 with exponent 1. Bare numbers would be read as such bit patterns.
    addValueSender(cfg, 168, 5, enPixFocusTempc, QStringLiteral("Temperatur"), QStringLiteral("bearbeiten"),
                   QStringLiteral("verstellen"), eDPT_KNX_Float, knxFloatFromDouble(15.0), knxFloatFromDouble(30.0),
                   knxFloatFromDouble(0.5));

    // Same GuiId and channel as the standard main menu: its creator re-initialises that one.
    addList(cfg, mainMenu, 0, 0, mainMenu, 0, QStringLiteral("Mainmenu"), 0, QLuListMenuModel::enListTypeCircle);
    cfg.finish();
}
