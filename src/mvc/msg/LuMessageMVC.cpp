/*
 * Creates message definitions, either from a fixed table or from a binary configuration record,
 * and the messages shown from them. A definition keeps its messages in a list that must stay in
 * step with the one in the model handler, so they enter through addMessage and leave through
 * removeMessage. A message answers a few keys itself and passes the others to its definition's
 * controller, so title, texts, icon and times live in one place. Each class looks up a key in its
 * own doValue first and goes on to its base only while the result is invalid.
 */
#include "mvc/msg/LuMessageMVC.h"

#include <QDataStream>
#include <QSettings>

#include <climits>

#include "mvc/handler/LuModelHandler.h"
#include "util/LuClock.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLocaleFormat.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"
#include "util/LuSysKeys.h"
#include "util/LuSystemValue.h"
#include "util/LuValueKeys.h"

namespace {

enum : FunctionCode_t { cAppIdMessageDef = 0xC00E };
// Colour types of the top line and bit ids of the frame icon.
enum : int { cColorNotification = 21, cColorWarning = 22, cColorAlarm = 23 };
enum : int { cBitDialogue = 270, cBitDialogueAlarm = 271 };

// All entries are false. The array is static, so the pointer handed out by pGetFeatureTable stays
// valid for both model classes.
const bool s_aboNoFeatures[QLuBasicModel::enFeatureCount] = {};

enum : int { cTitleMax = 160, cTextMax = 800 };
enum : int { cCfgInvers = 0x01, cCfgFollow = 0x02, cCfgSound = 0x20, cCfgTypeShift = 2, cCfgTypeMask = 0x07 };
enum : eDptIndex_t { cDptMsg = 1, cDptQuit = 2 };
const EMIB::DPTOperationFlags cFromBus = EMIB::DPTOperationFlags(1);
const EMIB::DPTOperationFlags cFromAndToBus = EMIB::DPTOperationFlags(3);

// Settings group MessageDef, read once at the first construction of any definition.
bool s_boSettingsRead = false;
// INT_MAX means no practical limit; it applies unless the settings give another value.
i32_t s_i32MaxSoundDuration = INT_MAX;

QString strBool(bool bo)
{
    return bo ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// Makes a local definition whose title and texts come from value keys. It creates no data points
// and therefore starts active, while a configured definition starts inactive and waits for
// Obj_Msg.
QLuMessageDefModel::QLuMessageDefModel(QLuModelHandler* pHandler, enMsgType_t type, IconId_t icon, int titleKey,
                                       int textKey, int okKey, int escKey, int minDisplayTime, bool boCloseOnTimeout,
                                       bool boShowDateTime)
    : QLuMsg(pHandler, QByteArray(), QLuModelHandler::cChannelLocal)
    , m_FunctionCode(cAppIdMessageDef)
    , m_GuiId(pHandler->u16GetNextLocalGuiId())
    , m_ParentGuiId(0)
    , m_GuiPos(0)
    , m_Controller(nullptr)
    , m_Icon(icon)
    , m_iTitleKey(titleKey)
    , m_iTextKey(textKey)
    , m_iOkKey(okKey)
    , m_iEscKey(escKey)
    , m_u8SoundIndex(0)
    , m_iSoundDuration(0)
    , m_boInvers(false)
    , m_boFollow(false)
    , m_enType(type)
    , m_boSoundOn(false)
    , m_boActive(true)
    , m_iMinDisplayTime(minDisplayTime)
    , m_boCloseOnTimeout(boCloseOnTimeout)
    , m_boShowDateTime(boShowDateTime)
{
    setController(&m_Controller);
    readSettingsOnce();
    // The value look-ups serve the log line alone, so they are skipped when that log level is off.
    if (QLuLogHandler::boLogEnabled(enLogItemModel, enLogModeVerbose)) {
        QVariant v;
        LU_LOG(enLogItemModel, enLogModeVerbose,
               QStringLiteral("DefineMsg: Type: %1, Title: %2, Msg: %3, IconId: %4, Ok: %5, Esc: %6, MinDispTime: %7 "
                              "(CloseOnTimeout: %8), DateTime: %9")
                   .arg(QString::number(int(m_enType)), value(enMsgKeyTitle, v, cNoSelector, false).toString(),
                        value(enMsgKeyText, v, cNoSelector, false).toString(), QString::number(m_Icon),
                        value(enMsgKeyOkText, v, cNoSelector, false).toString(),
                        value(enMsgKeyEscText, v, cNoSelector, false).toString(),
                        QString::number(value(enMsgKeyMinDisplayTime, v, cNoSelector, false).toInt()),
                        strBool(m_boCloseOnTimeout), strBool(m_boShowDateTime)));
    }
}

QLuMessageDefModel::QLuMessageDefModel(QLuModelHandler* pHandler, const QByteArray& config, u16_t channel)
    : QLuMsg(pHandler, config, channel)
    , m_FunctionCode(cAppIdMessageDef)
    , m_GuiId(0)
    , m_ParentGuiId(0)
    , m_GuiPos(0)
    , m_Controller(nullptr)
    , m_Icon(0)
    , m_iTitleKey(-1)
    , m_iTextKey(-1)
    , m_iOkKey(6002)
    , m_iEscKey(6001)
    , m_u8SoundIndex(0)
    , m_iSoundDuration(0)
    , m_boInvers(false)
    , m_boFollow(false)
    , m_enType(enMsgTypeAlarm)
    , m_boSoundOn(false)
    , m_boActive(false)
    , m_iMinDisplayTime(-1)
    , m_boCloseOnTimeout(false)
    , m_boShowDateTime(true)
{
    setController(&m_Controller);
    // Must run before the sound duration is worked out below, which uses the limit from the
    // settings.
    readSettingsOnce();
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    // The parameter is const, but the record is later cut down to its text part, so the work is
    // done on a copy.
    QByteArray copy = config;
    QDataStream s(copy);
    s.setByteOrder(QDataStream::BigEndian);
    FunctionCode_t appId = 0;
    CfgGetAppId(rec, __LINE__, nullptr, s, appId, cAppIdMessageDef);
    u8_t cfg = 0;
    CfgGetU8(rec, __LINE__, "Cfg", s, cfg);
    // Bit 0 is invers, bit 1 follow, bits 2 to 4 the type and bit 5 the sound. For 0x2E, shifting
    // by 2 gives 0x0B and the mask leaves type 3, with follow and sound on and invers off.
    const int type = (cfg >> cCfgTypeShift) & cCfgTypeMask;
    m_boInvers = (cfg & cCfgInvers) != 0;
    m_boFollow = (cfg & cCfgFollow) != 0;
    m_boSoundOn = (cfg & cCfgSound) != 0;
    // The number is cast to the enum only inside the known range; otherwise m_enType keeps the
    // alarm type from the initializer list.
    if (type >= enMsgTypeNote && type <= enMsgTypeAlarm) {
        m_enType = enMsgType_t(type);
    } else {
        LU_LOG(enLogItemModel, enLogModeWarning,
               QStringLiteral("WARNING: wrong message type %1 ignored (set to default: %2 ['Alarm'])")
                   .arg(type)
                   .arg(int(enMsgTypeAlarm)));
    }
    rec.addText(QStringLiteral(" %1, invers %2, follow %3, sound %4,")
                    .arg(QString::fromLatin1(EnumValToKey(staticMetaObject, "enMsgType_t", m_enType)),
                         strBool(m_boInvers), strBool(m_boFollow), strBool(m_boSoundOn)));
    // The bound keeps a short record from wrapping round: 2 bytes less than GetConfigSize() gives
    // -2 and so 0, where the bare cast would give 65534.
    const u16_t maxOffset = u16_t(qBound(0, int(copy.size()) - int(GetConfigSize()), 0xFFFF));
    u16_t titleOffset = 0xFFFF;
    u16_t textOffset = 0xFFFF;
    // The reads follow the order in which pBuildConfig writes the fields. Moving one shifts all
    // fields after it.
    CfgGetOffset(rec, __LINE__, "Title", s, titleOffset, maxOffset);
    CfgGetOffset(rec, __LINE__, "Msg", s, textOffset, maxOffset);
    CfgGetPix(rec, __LINE__, "Msg", s, m_Icon);
    u8_t timeBase = 0;
    u8_t timeMult = 0;
    CfgGetU8(rec, __LINE__, "Sound", s, m_u8SoundIndex);
    CfgGetU8(rec, __LINE__, "TimeBase", s, timeBase);
    CfgGetU8(rec, __LINE__, "TimeMult", s, timeMult);
    // Base and multiplier together give the duration in milliseconds, with the limit from the
    // settings passed along.
    m_iSoundDuration = TimeBaseToMs(timeBase, timeMult, s_i32MaxSoundDuration, &rec);
    int endPos = 0;
    u16_t devCfgSize = 0;
    CfgGetDevCfgShort(rec, __LINE__, s, endPos, devCfgSize, m_GuiId);
    // Everything up to the end of the device block is dropped, so the copy begins with the texts
    // when the two offsets are applied. The fixed fields must all be read before this.
    copy.remove(0, qMin(endPos, int(copy.size())));
    CfgGetTxt(rec, __LINE__, "Title", copy, titleOffset, m_strTitle, cTitleMax);
    CfgGetTxt(rec, __LINE__, "Msg", copy, textOffset, m_strText, cTextMax);

    boCreateDpt(QStringLiteral("Obj_Msg"), cFromBus, cDptMsg, eDPT_Switch, false, false);
    boCreateDpt(QStringLiteral("Obj_Quit"), cFromAndToBus, cDptQuit, eDPT_Switch, false, false);
    // The message starts inactive and unacknowledged.
    SetDataPoint(cDptMsg, m_boInvers, true);
    SetDataPoint(cDptQuit, false, true);
    // Subscribing comes after the start values are set, so setting them does not reach the
    // controller through these subscriptions. updatedDataByModel tells the data points apart by
    // the same numbers, 1 and 2.
    subscribeToData(&m_Controller, cDptMsg, cDptMsg);
    subscribeToData(&m_Controller, cDptQuit, cDptQuit);
}

// Makes a further definition from a record, using this object's handler. It is not registered
// here; that is left to the caller.
QLuBasicModel* QLuMessageDefModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuMessageDefModel(pGetModelHandler(), config, channel);
}

// The counterpart of the configuration constructor: both must agree on field order, field widths
// and big-endian byte order.
QByteArray& QLuMessageDefModel::pBuildConfig(QLuConfigBuilder& builder, QByteArray& record, u16_t appId, GuiId_t guiId,
                                             u16_t icon, const QString& title, const QString& text, u8_t cfg,
                                             u8_t sound, u8_t timeBase, u8_t timeMult)
{
    u16_t titleOffset = 0;
    u16_t textOffset = 0;
    // The offsets stand ahead of the texts in the record, so they are worked out before anything
    // is written.
    builder.calcTxtOffsets(titleOffset, title, textOffset, text);
    QDataStream s(&record, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    // Each operand takes as many bytes as its type, so changing a type changes the layout. If the
    // device block has 6 bytes and GuiId_t takes 2, the loop below adds four zeros.
    s << appId << cfg << titleOffset << textOffset << icon << sound << timeBase << timeMult
      << builder.u16GetDevCfgSize() << guiId;
    // The whole device block its size announces (parent and position as zeros): the reader
    // skips that many bytes before the texts.
    for (int i = int(sizeof(GuiId_t)); i < int(builder.u16GetDevCfgSize()); ++i)
        s << u8_t(0);
    builder.writeTxts(s, title, text);
    return record;
}

void QLuMessageDefModel::readSettingsOnce()
{
    if (s_boSettingsRead)
        return;
    // The flag is not reset, so a setting changed while the program runs has no effect until the
    // next start.
    s_boSettingsRead = true;
    QSettings& s = *pGetIniSettings();
    s.beginGroup(QStringLiteral("MessageDef"));
    readSetting(s, "i32MaxSoundDuration", s_i32MaxSoundDuration);
    // The settings object is not owned here; a group left open would be put in front of the keys
    // read through it later.
    s.endGroup();
}

QLuMessageDefModel::~QLuMessageDefModel()
{
    // The message on the screen may be the one whose handling leads here.
    const QList<QLuMessageModel*> messages = m_Messages;
    // The loop runs over a copy of the list, because removeMessage takes entries out of m_Messages
    // while it goes on.
    for (QLuMessageModel* pMessage : messages) {
        removeMessage(pMessage);
        if (pMessage->boHasFocus())
            pMessage->deleteLater();
        else
            delete pMessage;
    }
}

// Creates the built-in definitions and registers them with the handler. The rows are filled by
// position, so a new field in sRow_t needs its value at the same place in each row.
void QLuMessageDefModel::defineStdMessages(QLuModelHandler* pHandler)
{
    struct sRow_t
    {
        enMsgType_t type;
        IconId_t icon;
        int title;
        int text;
        int ok;
        int esc;
        // -1: the system default; 0: none, the first release is taken.
        int minDisplayTime;
        bool boCloseOnTimeout;
        bool boShowDateTime;
    };
    QVariant cleaningTime;
    // The cleaning message takes this time as its minimum display time and is the only row that
    // closes by itself when it ends.
    pHandler->value(enSysKeyCleaningTime, cleaningTime, cNoSelector);
    const sRow_t rows[] = {
        {enMsgTypeClean, 14002, 6004, 6005, 6003, 6001, cleaningTime.toInt(), true, false},
        {enMsgTypePidDownload, 14003, 6006, 6007, 6003, 6001, -1, false, false},
        {enMsgTypeLoadingConfig, 14003, 6008, 6009, 6003, 6001, -1, false, false},
        {enMsgTypePidDownloadError, 14000, 6010, 6011, 6002, 6001, -1, false, true},
        {enMsgTypePidDownloadTimeout, 14000, 6012, 6013, 6002, 6001, -1, false, true},
        {enMsgTypeLoadingConfigTimeout, 14000, 6014, 6015, 6002, 6001, -1, false, true},
        {enMsgTypeQuestion, 14006, 6017, 6018, 6002, 6016, -1, false, true},
        {enMsgTypeTimer, 14004, 6019, 6020, 6002, 6001, -1, false, true},
        // A sleepy user presses once: the ringing alarm takes the first release.
        {enMsgTypeAlarmClock, 14001, 6021, 6022, 6023, 6024, 0, false, true},
        {enMsgTypeMissingSdCard, 14005, 6025, 6026, 6002, 6001, -1, false, true},
        {enMsgTypeWrongDateTime, 14005, 6027, 6028, 6002, 6001, -1, false, true},
        {enMsgTypeLogWarning, 14005, 6029, 6030, 6002, 6001, -1, false, true},
        {enMsgTypeLogError, 14000, 6031, 6032, 6002, 6001, -1, false, true},
    };
    for (const sRow_t& row : rows) {
        auto* pDef = new QLuMessageDefModel(pHandler, row.type, row.icon, row.title, row.text, row.ok, row.esc,
                                            row.minDisplayTime, row.boCloseOnTimeout, row.boShowDateTime);
        // A definition the handler does not accept is deleted at once, as the loop keeps no
        // pointer to it.
        if (!pHandler->boRegisterLocalModel(pDef))
            delete pDef;
    }
}

// With boActivate false the message is only created and listed, not put on the screen. The
// definition keeps it in its list and deletes what is left there in its own destructor, so whoever
// deletes one earlier must call removeMessage first.
QLuMessageModel* QLuMessageDefModel::pShowMessage(bool boActivate)
{
    QLuMessageModel* pMessage = pCreateMessage();
    if (boActivate && pGetModelHandler())
        pGetModelHandler()->activateMessageDisplay(pMessage, true);
    return pMessage;
}

// The text holds for this one message only; title, icon and times still come from the definition.
QLuMessageModel* QLuMessageDefModel::pShowMessage(const QString& text, bool boActivate)
{
    QLuMessageModel* pMessage = pCreateMessage(text);
    if (boActivate && pGetModelHandler())
        pGetModelHandler()->activateMessageDisplay(pMessage, true);
    return pMessage;
}

QLuMessageModel* QLuMessageDefModel::pCreateMessage()
{
    auto* pMessage = new QLuMessageModel(pGetModelHandler(), this);
    addMessage(pMessage);
    return pMessage;
}

QLuMessageModel* QLuMessageDefModel::pCreateMessage(const QString& text)
{
    auto* pMessage = new QLuVarTextMessageModel(pGetModelHandler(), this, text);
    addMessage(pMessage);
    return pMessage;
}

void QLuMessageDefModel::addMessage(QLuMessageModel* pMessage)
{
    if (!pMessage)
        return;
    // New messages go to the end, so closeMessage and updatedDataByModel, which take the first
    // entry, work on the oldest.
    m_Messages.append(pMessage);
    if (pGetModelHandler())
        pGetModelHandler()->addMessage(pMessage);
}

// Only takes the message out of both lists; deleting it is left to the caller. A message that is
// not in the list changes nothing there.
void QLuMessageDefModel::removeMessage(QLuMessageModel* pMessage)
{
    if (!pMessage)
        return;
    m_Messages.removeOne(pMessage);
    if (pGetModelHandler())
        pGetModelHandler()->removeMessage(pMessage);
}

void QLuMessageDefModel::closeMessage()
{
    if (m_Messages.isEmpty())
        return;
    QLuMessageModel* pMessage = m_Messages.first();
    // A message on the screen keeps its minimum display time and closes when it ends.
    if (pMessage->boHasFocus() && !boMinDisplayTimeOver(pMessage)) {
        // MinDisplayTimeOver finds this mark through enMsgKeyIsToKill and closes the message then,
        // with enClosingByTimeOut instead of enClosingByExternal.
        m_Controller.setToKill(true);
        return;
    }
    // Reached by a message whose time is over and also by one not on the screen. Unlike
    // endFromBus, a waiting message is reported with the signal here too.
    m_Controller.killMessage(pMessage, enClosingByExternal);
}

// A text of the definition's own wins over the key; only an empty one leads to the look-up by key.
QVariant& QLuMessageDefModel::textOrKey(const QString& text, int key, QVariant& v, Selector_t sel) const
{
    if (!text.isEmpty())
        v = text;
    else
        value(key, v, sel, true);
    return v;
}

QVariant& QLuMessageDefModel::doValue(int key, QVariant& v, Selector_t sel) const
{
    switch (key) {
    case enKeyTitle:
    case enMsgKeyTitle:
        return textOrKey(m_strTitle, m_iTitleKey, v, sel);
    case enMsgKeyTitleUpperCase:
        v = true;
        break;
    case enMsgKeyText:
        return textOrKey(m_strText, m_iTextKey, v, sel);
    case enMsgKeyOkText:
        return textOrKey(m_strOkText, m_iOkKey, v, sel);
    case enMsgKeyEscText:
        return textOrKey(m_strEscText, m_iEscKey, v, sel);
    case enMsgKeyIcon:
        v = int(m_Icon);
        break;
    case enMsgKeyType:
        v = int(m_enType);
        break;
    case enMsgKeySoundOn:
        v = m_boSoundOn;
        break;
    case enMsgKeySoundIndex:
        v = int(m_u8SoundIndex);
        break;
    case enMsgKeySoundDuration:
        v = m_iSoundDuration;
        break;
    case enMsgKeyFollow:
        v = m_boFollow;
        break;
    case enMsgKeyInvers:
        v = m_boInvers;
        break;
    case enMsgKeyFrameIcon:
        v = m_enType == enMsgTypeAlarm ? int(cBitDialogueAlarm) : int(cBitDialogue);
        break;
    case enMsgKeyMinDisplayTime:
        // Only -1 asks for the system default. Other numbers are used as they are, so 0 stays 0
        // and SetFocus then takes a release at once.
        if (m_iMinDisplayTime == -1)
            value(enSysKeyMsgMinDisplayTime, v, sel, true);
        else
            v = m_iMinDisplayTime;
        break;
    case enMsgKeyCloseOnTimeout:
        v = m_boCloseOnTimeout;
        break;
    case enMsgKeyShowDateTime:
        v = m_boShowDateTime;
        break;
    case enMsgKeyBigText:
        v = m_enType == enMsgTypeTimer || m_enType == enMsgTypeAlarmClock;
        break;
    case enMsgKeyDptActive:
        // The data point counts as active when it differs from invers: true with invers off, false
        // with invers on. Without the data point the result is false. Types from
        // enMsgTypeFirstLocal on have no such switch and count as active.
        if (m_enType < enMsgTypeFirstLocal) {
            QVariant dpt;
            v = ExistsDataPoint(1, false) && getDataPointValue(1, dpt).toBool() != m_boInvers;
        } else {
            v = true;
        }
        break;
    case enMsgKeyActive:
        v = m_boActive;
        break;
    case enMsgKeyHasButtons: {
        QVariant ok;
        QVariant esc;
        // One text is enough to have buttons, whereas choosing between them in the controller
        // needs both.
        v = !doValue(enMsgKeyOkText, ok, sel).toString().isEmpty()
            || !doValue(enMsgKeyEscText, esc, sel).toString().isEmpty();
        break;
    }
    default:
        break;
    }
    return v;
}

bool QLuMessageDefModel::doSetVal(int key, const QVariant& v, Selector_t)
{
    switch (key) {
    case enMsgKeyMinDisplayTime:
        // Setting -1 brings back the system default.
        m_iMinDisplayTime = v.toInt();
        return true;
    case enMsgKeyActive:
        m_boActive = v.toBool();
        return true;
    default:
        // False tells doSetValChain that the key was not taken, so the base class gets its turn.
        return false;
    }
}

QVariant& QLuMessageDefModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuMessageDefModel::doValue(key, v, sel);
    if (!v.isValid())
        QLuMsg::doValueChain(key, v, sel);
    return v;
}

bool QLuMessageDefModel::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return QLuMessageDefModel::doSetVal(key, v, sel) || QLuMsg::doSetValChain(key, v, sel);
}

const bool* QLuMessageDefModel::pGetFeatureTable() const
{
    return s_aboNoFeatures;
}

// The definition must not be null: it is read in this constructor and again for nearly every key
// asked for later.
QLuMessageModel::QLuMessageModel(QLuModelHandler* pHandler, QLuMessageDefModel* pDef)
    : QLuBasicLocalModel(pHandler, pHandler ? pHandler->u16GetNextLocalGuiId() : 0, 0, 0)
    , m_pController(new QLuMessageController(this))
    , m_pMessageDefModel(pDef)
    , m_CreationTime(LuClock::currentDateTime())
    , m_boCloseOnTimeout(false)
{
    Q_ASSERT_X(pDef, Q_FUNC_INFO, "NULL != _pMessageDefModel");
    setController(m_pController);
    m_pController->createTimer();
    QVariant v;
    // Each message holds its own copy, so doSetVal can change the closing of one message without
    // touching the definition or its other messages.
    m_boCloseOnTimeout = pDef->value(QLuMsg::enMsgKeyCloseOnTimeout, v, cNoSelector, true).toBool();
}

QLuMessageModel::~QLuMessageModel() = default;

QLuMsg::enMsgType_t QLuMessageModel::enGetMsgType() const
{
    return m_pMessageDefModel ? m_pMessageDefModel->enGetMsgType() : QLuMsg::enMsgTypeNone;
}

// Reduces the many types to three levels; the rest, such as cleaning, downloads and questions,
// give enMsgTypeReserved0. A log error thus counts as an alarm and gets top line colour 23, while
// a question falls to the default and gets 21.
QLuMsg::enMsgType_t QLuMessageModel::enGetSeverity() const
{
    QVariant type;
    m_pMessageDefModel->value(QLuMsg::enMsgKeyType, type, cNoSelector, true);
    switch (type.toInt()) {
    case QLuMsg::enMsgTypeNote:
    case QLuMsg::enMsgTypeTimer:
    case QLuMsg::enMsgTypeAlarmClock:
    case QLuMsg::enMsgTypeWrongDateTime:
        return QLuMsg::enMsgTypeNote;
    case QLuMsg::enMsgTypeWarning:
    case QLuMsg::enMsgTypeLogWarning:
    case QLuMsg::enMsgTypeMissingSdCard:
        return QLuMsg::enMsgTypeWarning;
    case QLuMsg::enMsgTypeAlarm:
    case QLuMsg::enMsgTypeLogError:
        return QLuMsg::enMsgTypeAlarm;
    default:
        return QLuMsg::enMsgTypeReserved0;
    }
}

QVariant& QLuMessageModel::doValue(int key, QVariant& v, Selector_t sel) const
{
    switch (key) {
    case QLuMsg::enMsgKeyTopLineColor:
        switch (enGetSeverity()) {
        case QLuMsg::enMsgTypeWarning:
            v = int(cColorWarning);
            break;
        case QLuMsg::enMsgTypeAlarm:
            v = int(cColorAlarm);
            break;
        default:
            v = int(cColorNotification);
            break;
        }
        break;
    case QLuMsg::enMsgKeyCloseOnTimeout:
        v = m_boCloseOnTimeout;
        break;
    case QLuMsg::enMsgKeyDateTimeText: {
        QVariant show;
        // Without a date the answer is an empty string and not an invalid value, so the search
        // ends here.
        if (!m_pMessageDefModel->value(QLuMsg::enMsgKeyShowDateTime, show, sel, true).toBool()) {
            v = QString();
            break;
        }
        // Language and format are read at each request, so the text follows a change of language,
        // while the time remains that of the message's creation.
        const QLocale locale(sysKeyValue(enSysKeyLanguage, sel).toString());
        v = LocaleDateTimeToString(locale, m_CreationTime,
                                   sysKeyValue(enSysKeyMsgDateTimeFormatNoWeekday, sel).toString());
        break;
    }
    default:
        // The definition's controller is asked, not the model directly, because enMsgKeyIsToKill
        // is known only there.
        m_pMessageDefModel->pGetDefController()->value(key, v, sel, false);
        break;
    }
    return v;
}

bool QLuMessageModel::doSetVal(int key, const QVariant& v, Selector_t)
{
    if (key != QLuMsg::enMsgKeyCloseOnTimeout)
        return false;
    m_boCloseOnTimeout = v.toBool();
    return true;
}

QVariant& QLuMessageModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The class name in the call matters: a plain virtual call would run the doValue of
    // QLuVarTextMessageModel a second time, and the keys answered here would never be reached.
    QLuMessageModel::doValue(key, v, sel);
    if (!v.isValid())
        QLuBasicLocalModel::doValueChain(key, v, sel);
    return v;
}

bool QLuMessageModel::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    // The base class is tried only if this class did not take the key.
    return QLuMessageModel::doSetVal(key, v, sel) || QLuBasicLocalModel::doSetValChain(key, v, sel);
}

const bool* QLuMessageModel::pGetFeatureTable() const
{
    return s_aboNoFeatures;
}

QLuVarTextMessageModel::QLuVarTextMessageModel(QLuModelHandler* pHandler, QLuMessageDefModel* pDef, const QString& text)
    : QLuMessageModel(pHandler, pDef)
    , m_strText(text)
{ }

// Replaces two answers of the definition. The message counts as active whatever m_boActive says,
// so MinDisplayTimeOver keeps it on the screen unless it closes by itself or is marked for
// closing.
QVariant& QLuVarTextMessageModel::doValue(int key, QVariant& v, Selector_t) const
{
    if (key == QLuMsg::enMsgKeyText)
        v = m_strText;
    else if (key == QLuMsg::enMsgKeyActive)
        v = true;
    return v;
}

QVariant& QLuVarTextMessageModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuVarTextMessageModel::doValue(key, v, sel);
    // Other keys go on to QLuMessageModel and from there to the definition.
    if (!v.isValid())
        QLuMessageModel::doValueChain(key, v, sel);
    return v;
}
