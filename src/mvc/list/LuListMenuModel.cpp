/*
 * Turns list configuration blocks into menu list models and answers key queries about a list and
 * its entries. pGetListInstance peeks at a new block and picks the class for its list type, while
 * pUpdateModel rereads the main or system menu in place. initConfig reads the fields in the order
 * in which pBuildConfig writes them. doInit, doCheckConfig and doPreRun then settle the title,
 * renumber the entries and subscribe to their enable data, reaching the entries through the
 * gap-free counting of pGetChildByPos. The settings are static, so one reading serves every list.
 */
#include "mvc/list/LuListMenuModel.h"

#include <QDataStream>
#include <QLocale>
#include <QSettings>

#include "mvc/basic/LuMvcProtocol.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/list/LuDirectList.h"
#include "mvc/list/LuGenericList.h"
#include "mvc/mainmenu/LuMainMenuMVC.h"
#include "mvc/system/LuSystemModel.h"
#include "qtx/LuPixHandler.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLocaleCodes.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"
#include "util/LuSettings.h"
#include "util/LuValueKeys.h"

namespace {
// Both values are 0xFFFF but belong to different fields: cNoText marks an absent text offset,
// cLanguageExtra a language word.
enum : u16_t { cNoText = 0xFFFF, cLanguageExtra = 0xFFFF };
enum : int { cMaxTitleLength = 160, cOffsetListType = 2, cOffsetDevCfgSize = 11, cOffsetGuiId = 13 };

// Indexed by enListType_tag, so the order must follow the enum values 0 to 3.
const char* const s_apszListTypeNames[] = {"Circle", "Generic", "Zoomed", "Direct"};

// An offset behind the end reads as 0, so a block that is too short can be examined without a
// length check by the caller. The offset must not be negative.
u8_t u8ByteAt(const QByteArray& config, int offset)
{
    return offset < config.size() ? u8_t(config.at(offset)) : 0;
}

// Joins two bytes with the high byte first, matching the big-endian stream of initConfig: 0xC0
// followed by 0x19 gives 0xC019.
u16_t u16WordAt(const QByteArray& config, int offset)
{
    return u16_t((u8ByteAt(config, offset) << 8) | u8ByteAt(config, offset + 1));
}
}

// The default has to stay above s_sStaticConfig, which is copied from it: statics of one source
// file are initialised in the order of their definitions.
const QLuListMenuModel::sStaticConfig_t QLuListMenuModel::s_sStaticConfigDefault = {true, true};
QLuListMenuModel::sStaticConfig_t QLuListMenuModel::s_sStaticConfig = QLuListMenuModel::s_sStaticConfigDefault;
bool QLuListMenuModel::s_boConfigRead = false;

// The base gets an empty block and the local channel because nothing is parsed here. m_iTitleKey
// at -1 makes doValue answer with the title given, until enKeyTitleKey sets a key.
QLuListMenuModel::QLuListMenuModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos, const QString& title,
                                   u16_t languageId, IconId_t icon, bool boPin, enListType_tag type,
                                   enColorScheme_t scheme)
    : QLuListModel(parent, QByteArray(), QLuModelHandler::cChannelLocal)
    , m_functionCode(cAppIdList)
    , m_guiId(guiId)
    , m_parentGuiId(parentGuiId)
    , m_u8GuiPos(pos)
    , m_controller(nullptr)
    , m_icon(icon)
    , m_u8ElementCount(0)
    , m_strTitle(title)
    , m_strLanguage(strGetLanguageText(languageId))
    , m_enListType(type)
    , m_boPin(boPin)
    , m_enColorScheme(scheme)
    , m_iTitleKey(-1)
    , m_boElementCountConfigured(false)
{
    readSettingsOnce();
    setController(&m_controller);
    if (QLuLogHandler::boLogEnabled(enLogItemModel, enLogModeVerbose))
        LU_LOG(enLogItemModel, enLogModeVerbose,
               QStringLiteral("creating Model:%1=%2 Pix:List=%3 en:Type: %4 bo:Pin=%5 Id:Gui=%6 Id:ParentGui=%7 "
                              "u8:GuiPos=%8 Txt:List='%9' Txt:Lang='%10'")
                   .arg(strClassName(this))
                   .arg(m_functionCode, 4, 16, QLatin1Char('0'))
                   .arg(m_icon)
                   .arg(QString::fromLatin1(pszGetListTypeName()))
                   .arg(m_boPin ? 1 : 0)
                   .arg(m_guiId)
                   .arg(m_parentGuiId)
                   .arg(m_u8GuiPos)
                   .arg(m_strTitle, m_strLanguage));
}

// The initialisers are only the state before parsing; for a block that is not empty, initConfig
// overwrites the type, icon, ids, PIN flag and texts.
QLuListMenuModel::QLuListMenuModel(QObject* parent, const QByteArray& config, u16_t channel,
                                   FunctionCode_t expectedAppId)
    : QLuListModel(parent, config, channel)
    , m_functionCode(expectedAppId)
    , m_guiId(0)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_controller(nullptr)
    , m_icon(0)
    , m_u8ElementCount(0)
    , m_enListType(enListTypeZoomed)
    , m_boPin(false)
    , m_enColorScheme(enColorSchemeNeutral)
    , m_iTitleKey(-1)
    , m_boElementCountConfigured(false)
{
    readSettingsOnce();
    if (config.isEmpty())
        return;
    setController(&m_controller);
    // During construction a virtual call stays in this class, so an initConfig overridden by a
    // derived list is not reached from here. Such a list has to read its additional fields in its
    // own constructor.
    initConfig(config, channel, expectedAppId, true);
}

QLuListMenuModel::~QLuListMenuModel() = default;

void QLuListMenuModel::readSettingsOnce()
{
    if (s_boConfigRead)
        return;
    // Set before the reading, so every later construction returns at the check above.
    s_boConfigRead = true;
    s_sStaticConfig = s_sStaticConfigDefault;
    readSettings();
}

void QLuListMenuModel::readSettings()
{
    QSettings& s = *pGetIniSettings();
    // The group must be closed again below: the settings object is not created here, and an open
    // group would prefix every key read through it afterwards.
    s.beginGroup(QStringLiteral("ListMenuModel"));
    readSetting(s, "boIgnoreListElemCount", s_sStaticConfig.boIgnoreListElemCount);
    readSetting(s, "boPreLoadCircleIcons", s_sStaticConfig.boPreLoadCircleIcons);
    s.endGroup();
}

QLuBasicModel* QLuListMenuModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuListMenuModel(pGetModelHandler(), config, channel, cAppIdList);
}

// Runs for a new model and again for an update, so it has to replace old values and not just fill
// empty ones. The stream is consumed field by field: adding, dropping or moving a read shifts all
// fields behind it and needs the same change in pBuildConfig and in the fixed offsets at the top.
bool QLuListMenuModel::initConfig(const QByteArray& config, u16_t channel, FunctionCode_t expectedAppId, bool boLog)
{
    QLuLogger rec(LU_POS, boLog ? int(enLogItemModel) : 0, enLogModeVerbose);
    CheckChannelChange(channel);
    QDataStream s(config);
    s.setByteOrder(QDataStream::BigEndian);

    CfgGetAppId(rec, __LINE__, nullptr, s, m_functionCode, expectedAppId);

    // When the checked read fails, the list is treated as type 3 (direct) and reading goes on.
    // pGetListInstance is stricter and creates no model for a type above 3.
    u8_t listType = 0;
    if (!CfgGetU8Checked(rec, __LINE__, "ListType", s, listType, enListTypeLastValid, enCfgCheckLessEqual))
        listType = enListTypeLastValid;
    m_enListType = enListType_tag(listType);
    rec.addSeparatorIfNotEmpty(' ');
    rec.addText(QStringLiteral("ListType: %1").arg(QString::fromLatin1(pszGetListTypeName())));

    // The count is only stored for the comparison in doInit; it does not limit how many entries
    // the list takes.
    CfgGetU8(rec, __LINE__, "ElCnt", s, m_u8ElementCount);
    m_boElementCountConfigured = true;
    CfgGetPix(rec, __LINE__, "List", s, m_icon);

    u8_t pin = 0;
    CfgGetU8(rec, __LINE__, "Pin", s, pin);
    // Either of the two low bits makes the list PIN protected; which of them was set is not kept.
    m_boPin = (pin & 0x03) != 0;
    rec.addSeparatorIfNotEmpty(' ');
    rec.addText(QStringLiteral("PinCode: %1").arg(m_boPin ? QStringLiteral("true") : QStringLiteral("false")));
    // The scheme shares its byte with the PIN bits; the scheme reader checks its range.
    const QByteArray schemeByte(1, char((pin >> 2) & 0x0F));
    QDataStream schemeStream(schemeByte);
    CfgGetColorScheme(rec, __LINE__, "Pin", schemeStream, m_enColorScheme);

    // The largest text offset is what remains of the block after its fixed part of 20 bytes: 40
    // for a block of 60 bytes, and 0 for one shorter than 20.
    const int maxOffset = qMax(0, int(config.size()) - int(GetConfigSize()));
    u16_t textOffset = cNoText;
    CfgGetOffset(rec, __LINE__, "List", s, textOffset, u16_t(maxOffset));

    u16_t languageId = 0;
    CfgGetU16(rec, __LINE__, "LanguageCountryID", s, languageId);
    m_strLanguage = strGetLanguageText(languageId);

    // CfgGetDevCfg moves endPos, and the text offset counts from there, not from the start of the
    // block.
    int endPos = 0;
    u16_t devCfgSize = 0;
    CfgGetDevCfg(rec, __LINE__, s, endPos, devCfgSize, m_guiId, m_parentGuiId, m_u8GuiPos, channel);

    // Cleared first so that an update without a text does not keep the old title; pUpdateModel
    // judges by this emptiness whether the block brought a title.
    m_strTitle.clear();
    if (textOffset != cNoText) {
        // The length is bounded by the rest of the block and by 160 characters: with maxOffset 40
        // and offset 10 at most 30 are read.
        const int maxLength = qMin(maxOffset - int(textOffset), int(cMaxTitleLength));
        CfgGetTxt(rec, __LINE__, "List", config.mid(endPos), textOffset, m_strTitle, maxLength);
    }
    return true;
}

// Writes the fixed fields in the order in which initConfig reads them, then the text. The list
// type must land at offset 2, the device block size at 11 and the GUI id at 13, because the static
// readers fetch them there without parsing the rest.
QByteArray& QLuListMenuModel::pBuildConfig(QLuConfigBuilder& builder, QByteArray& config, FunctionCode_t appId,
                                           GuiId_t guiId, GuiId_t parentGuiId, u8_t pos, IconId_t icon,
                                           const QString& title, u16_t languageId, u8_t pinBits, u8_t listType,
                                           u8_t elementCount, enColorScheme_t scheme)
{
    config.clear();
    QDataStream s(&config, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    u16_t textOffset = 0;
    builder.getTextOffset(textOffset);
    // The low two bits carry the PIN, the next four the scheme. Scheme 5 with PIN bits 1 gives 20
    // + 1 = 0x15; reading takes 0x15 & 3 = 1 and 0x15 >> 2 = 5.
    const u8_t pin = u8_t(((u8_t(scheme) & 0x0F) << 2) | (pinBits & 0x03));
    s << appId << listType << elementCount << icon << pin << textOffset << languageId << builder.u16GetDevCfgSize()
      << guiId << parentGuiId << pos;
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    rec.addText(QStringLiteral("list config: Txt:List='%1' Offset:List=%2").arg(title).arg(textOffset));
    builder.writeTxt(s, title);
    return config;
}

// Decides from the list type and GUI id alone, before a model exists, and hands the whole block to
// the chosen class. The result is null when the type is wrong or a circle list is refused, so the
// caller must check it.
QLuBasicModel* QLuListMenuModel::pGetListInstance(const QByteArray& config, u16_t channel)
{
    const enListType_tag type = enGetListTypeFromConfig(config);
    const GuiId_t guiId = u16GetGuiIdFromConfig(config);
    switch (type) {
    case enListTypeCircle: {
        QVariant mainMenu;
        QLuModelHandler* pHandler = pGetModelHandler();
        if (pHandler)
            pHandler->value(enSysKeyMainMenuGuiId, mainMenu, cNoSelector);
        // The circle type is reserved for the main menu, so its GUI id must equal the one the
        // model handler reports. Without a handler the id cannot be compared and the list is
        // refused too.
        if (!pHandler || guiId != GuiId_t(mainMenu.toUInt())) {
            LU_LOG(enLogItemConfig, enLogModeError,
                   QStringLiteral("ERROR: create list failed; list type circle but GuiId_t: %1 (should be %2 or wrong "
                                  "list type)")
                       .arg(guiId)
                       .arg(mainMenu.toUInt()));
            return nullptr;
        }
        return QLuMainMenuModel::pGetInstance(config, channel);
    }
    case enListTypeGeneric:
        return QLuGenericListModel::pGetInstance(config, channel);
    case enListTypeZoomed:
        return pGetInstance(config, channel);
    case enListTypeDirect:
        return QLuDirectListModel::pGetInstance(config, channel);
    default:
        LU_LOG(enLogItemConfig, enLogModeError,
               QStringLiteral("ERROR: create list menu model failed; wrong list type %1; GuiId_t: %2")
                   .arg(int(type))
                   .arg(guiId));
        return nullptr;
    }
}

// Rereads a block into the existing model, so pointers to that model stay valid. Only the main
// menu and the system menu are found this way; for any other GUI id pModel stays null, the cast
// passes the null on and the caller gets null.
QLuBasicModel* QLuListMenuModel::pUpdateModel(const QByteArray& config, u16_t channel)
{
    QLuModelHandler* pHandler = pGetModelHandler();
    if (!pHandler)
        return nullptr;
    const GuiId_t guiId = u16GetGuiIdFromConfig(config);
    QVariant mainMenu;
    QVariant systemMenu;
    pHandler->value(enSysKeyMainMenuGuiId, mainMenu, cNoSelector);
    pHandler->value(enSysKeySystemMenuGuiId, systemMenu, cNoSelector);
    QLuBasicModel* pModel = nullptr;
    if (guiId == GuiId_t(mainMenu.toUInt()))
        pModel = pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelMainMenu);
    else if (guiId == GuiId_t(systemMenu.toUInt()))
        pModel = pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelSystemMenu);
    QLuListMenuModel* pList = qobject_cast<QLuListMenuModel*>(pModel);
    if (!pList)
        return nullptr;
    // Called through the virtual function, so here, unlike in the constructor, the override of a
    // derived list does run.
    pList->initConfig(config, channel, cAppIdList, true);
    // The title key stands in for the empty title of the built-in list only: a title of the
    // record is the list's own.
    if (!pList->m_strTitle.isEmpty())
        pList->m_iTitleKey = -1;
    return pList;
}

// The language sits in the high byte and the country in the low byte. QLocale completes a bare
// language, so "de" becomes "de_DE" and is accepted because the full name starts with the given
// text. An empty text needs its own test, since every name starts with it.
u16_t QLuListMenuModel::u16GetLanguageCountryID(const QString& language)
{
    const QLocale locale(language);
    const QString name = locale.name();
    const u16_t id = LocaleWordFromName(name);
    // QLocale falls back to "C" for a text it does not know; the table knows no such name.
    if (language.isEmpty() || !name.startsWith(language) || (id >> 8) == 0) {
        LU_LOG(enLogItemConfig, enLogModeError,
               QStringLiteral("ERROR: wrong language (and/or country) %1").arg(language));
        return 0;
    }
    return id;
}

// The reverse direction: 0x2A52 is split into language 0x2A and country 0x52 and gives "de_DE".
// The words 0 and 0xFFFF are caught first because they stand for no language and for "extra", not
// for a pair of codes.
QString QLuListMenuModel::strGetLanguageText(u16_t languageId)
{
    if (languageId == 0)
        return QString();
    if (languageId == cLanguageExtra)
        return QStringLiteral("extra");
    return QStringLiteral("%1_%2").arg(LanguageToCode(languageId >> 8), CountryToCode(languageId & 0xFF));
}

// Every value above 4 is folded to enListTypeWrong, so a type byte of 9 becomes 4 and ends in the
// default branch of pGetListInstance.
QLuListMenuModel::enListType_tag QLuListMenuModel::enGetListTypeFromConfig(const QByteArray& config)
{
    const u8_t type = u8ByteAt(config, cOffsetListType);
    return type > enListTypeWrong ? enListTypeWrong : enListType_tag(type);
}

// The id takes two bytes, so a device block size of 0 or 1 has no room for it and the answer is 0.
GuiId_t QLuListMenuModel::u16GetGuiIdFromConfig(const QByteArray& config)
{
    return u16WordAt(config, cOffsetDevCfgSize) > 1 ? u16WordAt(config, cOffsetGuiId) : GuiId_t(0);
}

const char* QLuListMenuModel::pszGetListTypeName() const
{
    const int type = int(m_enListType);
    return type >= 0 && type <= enListTypeLastValid ? s_apszListTypeNames[type] : "unknown";
}

// A key not handled here leaves v untouched, which doValueChain uses to tell whether there was an
// answer. An empty text or a 0 still counts as one, because the variant becomes valid.
QVariant& QLuListMenuModel::doValue(int key, QVariant& v, Selector_t sel) const
{
    QVariant answer;
    switch (key) {
    case enKeyTitle:
    case enKeyOwnTitle:
    case enKeyName: {
        QLuModelHandler* pHandler = pGetModelHandler();
        // The key is looked up on each query and its text is not stored; while a key is set it
        // takes precedence over m_strTitle.
        if (m_iTitleKey != -1 && pHandler)
            v = pHandler->value(m_iTitleKey, answer, cNoSelector);
        else
            v = m_strTitle;
        break;
    }
    case enKeyIcon:
        v = int(m_icon);
        break;
    case enKeyStateMark:
    case enKeyTitleIcon:
        // A PIN list shows only its PIN state, open or closed; the release state is consulted just
        // for lists without a PIN.
        if (m_boPin)
            v = int(boIsAuthorised() ? enPixListPinUnlocked : enPixListPinLocked);
        else
            v = boIstFreigegeben() ? 0 : int(enPixListLock);
        break;
    case enKeyLanguage:
        v = m_strLanguage;
        break;
    case enKeyEntryIcon: {
        // The range is tested before the narrowing cast: selector 256 would otherwise become 0 and
        // deliver the icon of the first entry.
        const QLuBasicModel* pEntry = sel >= 0 && sel <= 0xFF ? pGetChildByPos(u8_t(sel)) : nullptr;
        v = pEntry ? pEntry->value(enKeyTitleIcon, answer, cNoSelector, true).toInt() : 0;
        break;
    }
    case enKeyEntryTitle: {
        const QLuBasicModel* pEntry = sel >= 0 && sel <= 0xFF ? pGetChildByPos(u8_t(sel)) : nullptr;
        if (!pEntry) {
            v = QString();
            break;
        }
        QString title = pEntry->value(enKeyTitle, answer, cNoSelector, true).toString();
        // An entry that has children of its own gets the system's dialog mark appended to its
        // title.
        if (pEntry->value(enKeyHasChildren, answer, cNoSelector, true).toBool())
            title += LuMvcProtocol::systemValue(enSysKeyDialogMark, answer, cNoSelector).toString();
        v = title;
        break;
    }
    default:
        break;
    }
    return v;
}

bool QLuListMenuModel::doSetVal(int key, const QVariant& v, Selector_t)
{
    if (key != enKeyTitleKey)
        return false;
    // Setting -1 switches back to the stored title.
    m_iTitleKey = v.toInt();
    return true;
}

// The class name in the call switches off virtual dispatch, so a doValue overridden in a derived
// list is not asked here. v must arrive invalid: an old value left in it would pass for the answer
// and end the search before the base is asked.
QVariant& QLuListMenuModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuListMenuModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuBasicModel::doValueChain(key, v, sel);
}

bool QLuListMenuModel::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    if (QLuListMenuModel::doSetVal(key, v, sel))
        return true;
    return QLuBasicModel::doSetValChain(key, v, sel);
}

QLuBasicModel::enModelKind_t QLuListMenuModel::enGetModelKind() const
{
    return enModelKindZoomedList;
}

// Returns null when pos is not below the number of entries found. With configured positions 2, 5
// and 9, pos 1 yields the entry at 5.
QLuBasicModel* QLuListMenuModel::pGetChildByPos(u8_t pos) const
{
    // Records may leave gaps between the configured positions: a list counts its entries from 0
    // in the order of those positions.
    const int count = childCount();
    int rank = 0;
    // p is an int because a u8_t could not exceed 0xFF and the loop would not end on its own.
    // Reaching the child count ends the walk early.
    for (int p = 0; p <= 0xFF && rank < count; ++p) {
        QLuBasicModel* pEntry = QLuBasicModel::pGetChildByPos(u8_t(p));
        if (!pEntry)
            continue;
        if (rank == pos)
            return pEntry;
        ++rank;
    }
    return nullptr;
}

u8_t QLuListMenuModel::u8GetColorScheme() const
{
    return u8_t(m_enColorScheme);
}

void QLuListMenuModel::doInit()
{
    // A list without a title becomes, for example, LIST_12_3_4 for GUI id 12, parent 3 and
    // position 4. A title key still has precedence over this name in doValue.
    if (m_strTitle.isEmpty())
        m_strTitle = QStringLiteral("LIST_%1_%2_%3").arg(m_guiId).arg(m_parentGuiId).arg(m_u8GuiPos);
    if (s_sStaticConfig.boIgnoreListElemCount || !m_boElementCountConfigured)
        return;
    // A difference is only logged; the list works on with the children it really has.
    if (childCount() != int(m_u8ElementCount))
        LU_LOG(enLogItemConfig, enLogModeNormal,
               QStringLiteral("ERROR: wrong element count (real: %1, cfg: %2) ignored (%3)")
                   .arg(childCount())
                   .arg(m_u8ElementCount)
                   .arg(strClassName(this)));
}

void QLuListMenuModel::doCheckConfig()
{
    QLuBasicModel::doCheckConfig();
    // The entries keep their order; from now on their own positions say 0 to n - 1.
    const int count = childCount();
    // Going upwards keeps the ranks stable while positions change: 2, 5, 9 become 0, 5, 9, then 0,
    // 1, 9, then 0, 1, 2. With distinct positions a new number is not larger than the old one and
    // lies above those already given.
    for (int p = 0; p < count; ++p) {
        QLuBasicModel* pEntry = pGetChildByPos(u8_t(p));
        if (pEntry && pEntry->GetGuiPos() != p)
            pEntry->SetGuiPos(u8_t(p));
    }
    // Only a list that is an entry of a circle list has its icon prepared in the four circle
    // sizes.
    const QLuBasicModel* pParent = pGetParentModel();
    if (!pParent || pParent->enGetModelKind() != enModelKindCircleList)
        return;
    static const enPixSize_t s_aCircleSizes[] = {94, 48, 38, 28};
    for (enPixSize_t size : s_aCircleSizes) {
        // The results are dropped on purpose: the first call is made to fetch the pixmap ahead of
        // its display, the second only asks whether it exists.
        if (s_sStaticConfig.boPreLoadCircleIcons)
            rGetPixmap(enPix_t(m_icon), size, enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent);
        else
            boPixmapExists(enPix_t(m_icon), size, enPixAttributNone, enPixAttributNone, enLayoutTypeCurrent, true);
    }
}

// Subscribes the list's controller, not the entry's, to the enable data of each entry that has the
// release feature. The place p goes along with the subscription, and an index of -1 means that the
// entry has nothing to subscribe to.
void QLuListMenuModel::doPreRun()
{
    const int count = childCount();
    for (int p = 0; p < count; ++p) {
        QLuBasicModel* pEntry = pGetChildByPos(u8_t(p));
        if (!pEntry || !pEntry->boHasFeature(enFeatureFreigabe))
            continue;
        QVariant index;
        pEntry->value(enKeyEnableIndex, index, cNoSelector, true);
        if (index.toInt() != -1)
            pEntry->subscribeToData(pGetController(), eDptIndex_t(index.toInt()), p);
    }
}

u8_t QLuListMenuModel::u8GetFreigabeMode() const
{
    return 0;
}

// A list without a PIN is open. With a PIN, a missing system model counts as not authorised, so
// the list stays locked.
bool QLuListMenuModel::boIsAuthorised() const
{
    if (!m_boPin)
        return true;
    const QLuSystemModel* pSystem = qobject_cast<const QLuSystemModel*>(pGetSystemModel());
    return pSystem && pSystem->boCheckAuthorisation(1);
}

bool QLuListMenuModel::boIsPinProtected() const
{
    return m_boPin;
}

const bool* QLuListMenuModel::pGetFeatureTable() const
{
    // Indexed by the feature enum, so the order must match it; a feature added at its end reads as
    // false until it is entered here. The table is static because the caller receives a pointer to
    // it.
    static const bool s_aboFeatures[enFeatureCount] = {true, false, true, true, false, true, false, false};
    return s_aboFeatures;
}
