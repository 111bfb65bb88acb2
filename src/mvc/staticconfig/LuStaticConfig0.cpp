/*
 * Builds menu configuration 0, a tree of seven lists with dimmers, media devices, value switches
 * and sequences under a circle main menu. A function is made in two steps: its model's
 * pBuildConfig encodes a record obtained from cfg.newRecord(), then cfg.create() makes the model
 * from it. create() is handed just an application id and a channel, so it has to follow directly
 * on the record it belongs to. The helpers keep these two calls together, and the GuiId serves as
 * the channel throughout. The builder inside cfg is shared state: its device block size holds for
 * whatever is encoded next. finish() comes last, after the final record.
 */
#include "mvc/handler/LuModelHandler.h"

#include <iterator>

#include "mvc/dimm/LuDimmSwitchMVC.h"
#include "mvc/list/LuListMenuModel.h"
#include "mvc/media/LuMediaBoxCDMVC.h"
#include "mvc/media/LuMediaBoxVideoMVC.h"
#include "mvc/media/LuRadioMVC.h"
#include "mvc/msg/LuMessageMVC.h"
#include "mvc/sequenz/LuSequenzAktorMVC.h"
#include "mvc/staticconfig/LuStaticConfig.h"
#include "mvc/wert/LuWertSchalterMVC.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"

namespace {

// The lists' GuiIds, in steps of 20; the eighth step is no list, the sequences count on from it.
enum : GuiId_t {
    // The steps of 20 leave a list room for functions at list + 1 up to list + 19. The range
    // behind cSchatten is used by the eight dimmers of cLicht, 161 to 168.
    cLicht = 60,
    cArabic = 80,
    cGreek = 100,
    cChinese = 120,
    cMultimedia = 140,
    cSchatten = 160,
    cSicherheit = 180,
    cSequences = 200,
    // The sequences name it as their parent although no list has it.
    cSequenceParent = 5
};
// Language high, country low: the Qt 4.4 numbering the records carry.
enum : u16_t { cGermanGermany = 0x2A52, cArabicSaudiArabia = 0x08BA, cGreekGreece = 0x2B55, cChineseChina = 0x192C };
// The two message flags fill bits 0 and 1, below the type that msgCfg() shifts up. A third flag
// would need a wider shift there.
enum : u8_t { cMsgInvers = 0x01, cMsgFollow = 0x02, cDimmIncType = 16 };
// The value switch's value object.
enum : eDptIndex_t { cValueObject = 2 };

// Texts in Arabic, Greek and Chinese script as code units, taken unit by unit.
const char16_t cArabicTitle[] = {0x0623, 0x0631, 0x0628, 0};
// The closing 0 ends the text; Utf16ToQString is given the array without a length.
const char16_t cGreekTitle[] = {0x0395, 0x03BB, 0x03BB, 0x03B7, 0x03BD, 0x03B9, 0x03BA, 0x03AC, 0};
const char16_t cChineseTitle[] = {0x6C49, 0x8BED, 0};
const char16_t cArabicLamp[] = {0x0645, 0x0635, 0x0628, 0x0627, 0x062D, 0};
const char16_t cGreekLamp[] = {0x039B, 0x03B1, 0x03BC, 0x03C0, 0x03C4, 0x03AE, 0x03C1, 0x03B1, 0x03C2, 0};
const char16_t cChineseLamp[] = {0x706F, 0};
const char16_t cChineseOn[] = {0x6C8F, 0x9862, 0};
// A lone low surrogate first: a text the decoder must not repair.
const char16_t cChineseOff[] = {0xDC8F, 0x8476, 0};
const char16_t cChineseDimm[] = {0x038C, 0x4951, 0};

// Packs a message type above its two flags in one byte. Type 2 with both flags gives (2 << 2) | 3
// = 11. Flags above 3 would run into the type, and a type above 63 would lose its upper bits in
// the cast.
u8_t msgCfg(QLuMsg::enMsgType_t type, u8_t flags)
{
    return u8_t((type << 2) | flags);
}

// The builder's device block size must already be set to the short form when this is called,
// because the record is encoded with whatever size is in force. The closing 1, 1, 42 are the same
// for each definition.
void addMessageDef(QLuStaticConfig& cfg, GuiId_t guiId, IconId_t icon, const QString& title, const QString& text,
                   u8_t msgConfig)
{
    QLuMessageDefModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuModelHandler::cAppIdMessageDef, guiId, icon,
                                     title, text, msgConfig, 1, 1, 42);
    cfg.create(QLuModelHandler::cAppIdMessageDef, guiId);
}

// Puts a zoomed list directly into the main menu, where pos is its place. The functions created
// later name guiId as their parent.
void addList(QLuStaticConfig& cfg, GuiId_t guiId, u8_t pos, IconId_t icon, const QString& title, u16_t language,
             u8_t pin)
{
    QLuListMenuModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuModelHandler::cAppIdList, guiId,
                                   cfg.mainMenuGuiId(), pos, icon, title, language, pin,
                                   QLuListMenuModel::enListTypeZoomed, 0, enColorSchemeNeutral);
    cfg.create(QLuModelHandler::cAppIdList, guiId);
}

// The parent is passed apart from guiId because it can't be derived from it: the dimmers of
// cLicht, 60, carry GuiIds from 161 on.
void addDimmer(QLuStaticConfig& cfg, GuiId_t guiId, GuiId_t parent, u8_t pos, enPix_t icon, const QString& title,
               const QString& on, const QString& off, const QString& dimm, u8_t cfg1, u8_t cfg2)
{
    // This builder takes the record by pointer, the others in this configuration by reference.
    QLuAbsDimmSwitchModel::pBuildConfig(cfg.builder(), &cfg.newRecord(), QLuAbsDimmSwitchModel::enAppIdAbs, guiId,
                                        parent, pos, enColorSchemeLight, icon, enPixFocusDim, enPixStateDisplayLight,
                                        title, on, off, dimm, cfg1, cfg2, cDimmIncType);
    cfg.create(QLuAbsDimmSwitchModel::enAppIdAbs, guiId);
}

// Fills a list with two dimmers at positions 0 and 1. For cArabic, 80, they become GuiIds 81 and
// 82. Just the first takes the foreign title; the second keeps its German texts. The 224 is 7 <<
// 5, the value that the loop over the ceiling lamps reaches at i = 7.
void addLamps(QLuStaticConfig& cfg, GuiId_t list, const QString& title)
{
    addDimmer(cfg, GuiId_t(list + 1), list, 0, enPixFocusLight, title, QStringLiteral("Ein"), QStringLiteral("Aus"),
              QStringLiteral("Dimmen"), 28, 224);
    addDimmer(cfg, GuiId_t(list + 2), list, 1, enPixFocusWalllight, QStringLiteral("Wandlampe"),
              QStringLiteral("Einschalten"), QStringLiteral("Ausschalten"), QStringLiteral("Dimmen"), 28, 224);
}

// Texts and number format are fixed here, so two switches made this way differ just in place,
// title and cfg0.
void addValueSwitch(QLuStaticConfig& cfg, GuiId_t guiId, GuiId_t parent, u8_t pos, const QString& title, u8_t cfg0)
{
    QLuWertSchalterModel::pBuildConfig(
        cfg.builder(), cfg.newRecord(), QLuWertSchalterModel::enAppId, guiId, parent, pos, enColorSchemeNeutral,
        enPixFocusParty, enPixStateDisplayLight, title, QStringLiteral("Anschalten"), QStringLiteral("Ausschalten"),
        QStringLiteral(" %"), QStringLiteral("An"), QStringLiteral("Aus"), cfg0, 142, 3, 0, 1);
    cfg.create(QLuWertSchalterModel::enAppId, guiId);
}

// All sequences share the same steps and durations; config0 and the title tell them apart.
void addSequence(QLuStaticConfig& cfg, GuiId_t guiId, u8_t pos, const QString& title, u8_t config0)
{
    // The call below uses 4 steps, but whole tables are handed over, so both are sized by
    // cMaxSchritte. Should that constant grow, the added entries become 0; should it shrink below
    // 12, the initialisers no longer compile.
    static const u16_t s_werte[QLuSequenzAktorModel::cMaxSchritte] = {80, 200, 80, 200, 255, 6, 7, 8, 9, 10, 11, 12};
    static const u16_t s_dauern[QLuSequenzAktorModel::cMaxSchritte] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QLuSequenzAktorModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuSequenzAktorModel::enAppId, guiId,
                                       cSequenceParent, pos, title, 2, config0, 128, 0, 4, s_werte, s_dauern);
    cfg.create(QLuSequenzAktorModel::enAppId, guiId);
}

// Reads a GuiId that is kept under a system key. toUInt() yields 0 when the value does not convert
// to a number, so an unset key ends up as GuiId 0 and not as an error.
GuiId_t sysKeyGuiId(const QLuModelHandler& handler, int key)
{
    QVariant v;
    return GuiId_t(handler.value(key, v, cNoSelector).toUInt());
}
}

// Encodes the messages first, then the lists, then the functions that name those lists as parents.
// The handler must already hold the system keys of the primary model, which are read near the end.
// file, line and function are just passed on to cfg.
void staticConfig0(QLuModelHandler& handler, const char* file, int line, const char* function)
{
    QLuStaticConfig cfg(handler, 0, file, line, function);

    // Message definitions carry the short device block: size and GuiId only.
    cfg.builder().setDevCfgSize(2);
    addMessageDef(cfg, 20, enPixDiaInfo, QStringLiteral("Hinweis"),
                  QStringLiteral("Glasbruch im Oberstuebchen _abcdefghijklmnopqrstuvwxyz_ very long text"),
                  msgCfg(QLuMsg::enMsgTypeNote, cMsgFollow));
    addMessageDef(
        cfg, 21, enPixDiaWarn, QStringLiteral("Warnung"),
        QStringLiteral("Glasbruch im Mittelstuebchen _abcdefghijklmnopqrstuvwxyz_ even longer text 0123456789"),
        msgCfg(QLuMsg::enMsgTypeWarning, cMsgInvers | cMsgFollow));
    addMessageDef(cfg, 22, enPixDiaAlarm, QStringLiteral("Alarm"), QStringLiteral("Glasbruch im Unterstuebchen"),
                  msgCfg(QLuMsg::enMsgTypeAlarm, cMsgInvers | cMsgFollow));
    // The size stays in the builder until it is set again. Without this line the lists and
    // functions below would be encoded with the short block of the messages.
    cfg.builder().setDevCfgSize(5);

    // Behind the system menu at position 0.
    addList(cfg, cLicht, 1, enPixKmLight, QStringLiteral("Licht"), cGermanGermany, 0);
    addList(cfg, cArabic, 2, enPixKmJalousie, Utf16ToQString(cArabicTitle), cArabicSaudiArabia, 1);
    addList(cfg, cGreek, 3, enPixKmWindow, Utf16ToQString(cGreekTitle), cGreekGreece, 0);
    addList(cfg, cChinese, 4, enPixSceneScene, Utf16ToQString(cChineseTitle), cChineseChina, 0);
    addList(cfg, cMultimedia, 5, enPixKmMultimedia, QStringLiteral("Multimedia"), cGermanGermany, 0);
    addList(cfg, cSchatten, 6, enPixKmMarqu, QStringLiteral("Schatten"), cGermanGermany, 0);
    addList(cfg, cSicherheit, 7, enPixKmSecurity, QStringLiteral("Sicherheit"), cGermanGermany, 0);

    cfg.createSystem();

    // The dimmers of "Licht" are numbered after "Schatten".
    static const u8_t s_cfg1[] = {29, 9, 23, 3, 28, 8, 22, 2};
    // The index supplies GuiId, position, title number and the upper three bits of the last byte
    // together: i = 3 gives GuiId 164, position 3, "Deckenlampe 3", s_cfg1[3] = 3 and 3 << 5 = 96.
    // A ninth entry would make 8 << 5 = 256, which the cast turns into 0.
    for (u8_t i = 0; i < u8_t(std::size(s_cfg1)); ++i)
        addDimmer(cfg, GuiId_t(cSchatten + 1 + i), cLicht, i, enPixFocusRoofLight,
                  QStringLiteral("Deckenlampe %1").arg(i), QStringLiteral("On"), QStringLiteral("Off"),
                  QStringLiteral("Dimmen"), s_cfg1[i], u8_t(i << 5));
    addLamps(cfg, cArabic, Utf16ToQString(cArabicLamp));
    addLamps(cfg, cGreek, Utf16ToQString(cGreekLamp));
    // Written out instead of using addLamps() because this list has one lamp and all four of its
    // texts come from the arrays above.
    addDimmer(cfg, cChinese + 1, cChinese, 0, enPixFocusLight, Utf16ToQString(cChineseLamp), Utf16ToQString(cChineseOn),
              Utf16ToQString(cChineseOff), Utf16ToQString(cChineseDimm), 28, 224);

    // CD player and video share this builder and are told apart by the application id, so the
    // record and the create() call must name the same one.
    QLuMediaBoxModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuMediaBoxCDModel::enAppId, cMultimedia + 1,
                                   cMultimedia, 0, enColorSchemeHeating, QStringLiteral("CD-Player"), 96);
    cfg.create(QLuMediaBoxCDModel::enAppId, cMultimedia + 1);
    QLuMediaRadioModel::pBuildConfig(
        cfg.builder(), cfg.newRecord(), QLuMediaRadioModel::enAppId, cMultimedia + 2, cMultimedia, 1,
        enColorSchemeScene, QStringLiteral("Radio"), QStringLiteral("Sender1"), QStringLiteral("Sender2"),
        QStringLiteral("Sender3"), QStringLiteral("Sender4"), QStringLiteral("Sender5"), QStringLiteral("Sender6"), 96);
    cfg.create(QLuMediaRadioModel::enAppId, cMultimedia + 2);
    QLuMediaBoxModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuMediaBoxVideoModel::enAppId, cMultimedia + 3,
                                   cMultimedia, 2, enColorSchemeBlinds, QStringLiteral("Video"), 0);
    cfg.create(QLuMediaBoxVideoModel::enAppId, cMultimedia + 3);

    // Differs from addValueSwitch() in colour scheme, icon, texts and number format, hence its own
    // call.
    QLuWertSchalterModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuWertSchalterModel::enAppId, cSicherheit + 1,
                                       cSicherheit, 0, enColorSchemeScene, enPixFocusAlarmClock, enPixStateDisplayLight,
                                       QStringLiteral("Alarmanlage"), QStringLiteral("aktivieren"),
                                       QStringLiteral("deaktivieren"), QStringLiteral("%"), QStringLiteral("An"),
                                       QStringLiteral("Aus"), 0, 2, 0, 0, 1);
    cfg.create(QLuWertSchalterModel::enAppId, cSicherheit + 1);
    // Value type Switch in the upper four bits of Cfg0.
    addValueSwitch(cfg, cSicherheit + 2, cSicherheit, 1, QStringLiteral("Wert Schalter1"), 0x88);
    addValueSwitch(cfg, cSicherheit + 3, cSicherheit, 2, QStringLiteral("Wert Schalter2"), 0x89);
    // Names its two ends by GuiId, 182 and 183, and so follows the creation of both switches.
    cfg.couple(cSicherheit + 2, cValueObject, cSicherheit + 3, cValueObject);

    // The circle main menu that the standard configuration built takes this title.
    QLuListMenuModel::pBuildConfig(cfg.builder(), cfg.newRecord(), QLuModelHandler::cAppIdList, cfg.mainMenuGuiId(), 0,
                                   0, 0, QString::fromUtf8("Kreis-Menü"), cArabicSaudiArabia, 0,
                                   QLuListMenuModel::enListTypeCircle, 0, enColorSchemeNeutral);
    // The GuiId is the main menu's own, so this sets up that list anew and adds no eighth list.
    cfg.create(QLuModelHandler::cAppIdList, cfg.mainMenuGuiId());

    // Their titles name value types; the model takes the type from the lower four bits.
    addSequence(cfg, cSequences + 1, 0, QStringLiteral("switch"), 0x80);
    // The lower four bits are 8 here and in 0xB8 and 0x38, but 0 in 0x80, 0x00 and 0x20. The six
    // titles therefore stand for two type codes as the model sees them.
    addSequence(cfg, cSequences + 2, 1, QStringLiteral("scal"), 0x98);
    addSequence(cfg, cSequences + 3, 2, QStringLiteral("ucount1"), 0x00);
    addSequence(cfg, cSequences + 4, 3, QStringLiteral("scene_control"), 0xB8);
    addSequence(cfg, cSequences + 5, 4, QStringLiteral("knx_float"), 0x20);
    addSequence(cfg, cSequences + 6, 5, QStringLiteral("ucount2"), 0x38);

    // Where the settings put the primary model; not coupled.
    addValueSwitch(cfg, sysKeyGuiId(handler, enSysKeyPrimaryModelGuiId),
                   sysKeyGuiId(handler, enSysKeyPrimaryDummyListGuiId), 0, QStringLiteral("Wert Schalter1"), 0x88);
    cfg.finish();
}
