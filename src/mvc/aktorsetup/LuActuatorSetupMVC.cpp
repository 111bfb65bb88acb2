/*
 * Turns one binary record into a list of up to six adjustable values and couples them to the
 * setup's own data points. pBuildConfig writes such a record; initConfig reads the same layout and
 * has createEntry make, register and couple a value sender for each entry in use. On a later
 * change signal slotDataChanged copies the value from the setup's data point into
 * m_PersistentConfig and asks the handler to store it. Model and controller answer queries through
 * doValueChain, which turns to the list classes for keys they leave open.
 */
#include "mvc/aktorsetup/LuActuatorSetupMVC.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringList>

#include "mvc/handler/LuModelHandler.h"
#include "mvc/wert/LuWertSenderMVC.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
enum : int { cTextMax = 160 };
// Per entry: the enable data point 2i + 1 and the value data point 2i + 2; index 1 and 2 of
// each value sender.
enum : eDptIndex_t { cSenderFreigabe = 1, cSenderWert = 2 };

eDptIndex_t freigabeIndex(int entry)
{
    // Entry 0 takes data points 1 and 2, entry 5 takes 11 and 12, so the pairs never overlap and
    // index 0 stays free.
    return eDptIndex_t(2 * entry + 1);
}

eDptIndex_t wertIndex(int entry)
{
    return eDptIndex_t(2 * entry + 2);
}

// Bits 0 to 2; 0 counts as one entry, 7 as six.
u8_t u8CountFromCfg(u8_t cfg)
{
    // The upper five bits play no part in the count: 0x0B gives 3.
    return u8_t(qBound(1, cfg & 0x07, int(QLuActuatorSetupModel::cEntryCount)));
}
} // namespace

// An entry nobody fills in is all zeros with empty texts, and still takes its full place in the
// record pBuildConfig writes.
wertSender_t::wertSender_t()
    : u8Color(0)
    , usFunctionIcon(0)
    , m_ucConfigDPTTyp(0)
    , m_ucConfig1(0)
    , m_vMinimumObjValue(0)
    , m_vMaximumObjValue(0)
    , m_vMinimumVisValue(0)
    , m_vMaximumVisValue(0)
    , m_vStepWith(0)
{ }

// --- controller ----------------------------------------------------------------------------

QLuActuatorSetupController::QLuActuatorSetupController(QObject* parent)
    : QLuListMenuController(parent)
    , m_iState(0)
{ }

QVariant& QLuActuatorSetupController::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeyFocusTitle:
        v = tr("Aktoreinstellungen", "ActuatorSetup");
        break;
    case enKeyStatusText:
        // An empty text is still a valid variant, so doValueChain stops here and the list's status
        // text is not asked for.
        v = QString();
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuActuatorSetupController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuActuatorSetupController::doValue(key, v, sel);
    // The test works only if the caller passes in an invalid v: a value already there would come
    // back unchanged for a key not handled here.
    if (v.isValid())
        return v;
    return QLuListMenuController::doValueChain(key, v, sel);
}

void QLuActuatorSetupController::resetOnEntry()
{
    m_iState = 0;
}

bool QLuActuatorSetupController::boIsInSubState() const
{
    // Any non-zero key given to setState counts as a sub-state until resetOnEntry or setState(0)
    // clears it.
    return m_iState != 0;
}

void QLuActuatorSetupController::setState(int key)
{
    m_iState = key;
}

// --- model ---------------------------------------------------------------------------------

QLuActuatorSetupModel::sPersistentConfig_tag::sPersistentConfig_tag()
    : count(0)
    , types{}
{ }

// The list part is a built-in one: read from this record it would take its PIN bits from
// the title offset of entry 0, and a long title would lock the setup behind the PIN.
QLuActuatorSetupModel::QLuActuatorSetupModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel)
    : QLuListMenuModel(parent, 0, 0, 0, tr("Aktoreinstellungen", "Titeltext Aktoreinstellungen"), 0, 0, false,
                       enListTypeZoomed, enColorScheme_t(0))
    , m_functionCode(enAppId)
    , m_guiId(0)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_controller(nullptr)
    , m_boConfigured(false)
{
    setController(&m_controller);
    // This makes and registers the value senders from within the constructor, so they reach the
    // handler before pGetInstance has returned the setup itself.
    initConfig(config, channel);
}

QLuActuatorSetupModel::~QLuActuatorSetupModel() = default;

QLuBasicModel* QLuActuatorSetupModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    // Not a singleton, despite the name: each call makes a new model.
    return new QLuActuatorSetupModel(pGetModelHandler(), config, channel);
}

QByteArray& QLuActuatorSetupModel::pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId,
                                                GuiId_t guiId, GuiId_t parentGuiId, u8_t pos, u8_t cfg,
                                                const wertSender_t (&senders)[cEntryCount])
{
    QLuLogger rec(LU_POS, enLogItemConfig, enLogModeVerbose);
    rec.addText(QStringLiteral("QLuActuatorSetupModel::pBuildConfig"));
    QStringList texts;
    // Three texts per entry, in the order the offsets are fetched below: entry 2 owns offsets 6, 7
    // and 8. Changing the order here alone would swap titles and function texts.
    for (const wertSender_t& w : senders)
        texts << w.strTitle << w.strFct << w.strFctSlider;
    QList<u16_t> offsets;
    builder.calcTxtOffsetList(offsets, texts);
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    s << u16_t(appId) << cfg;
    for (int i = 0; i < cEntryCount; ++i) {
        const wertSender_t& w = senders[i];
        // An entry takes 31 bytes: colour 1, icon 2, offsets 6, type and config 1 each, five
        // values of 4. With the 3 bytes in front, the six entries end at byte 189. The colour is
        // cut to one byte, so 0x102 goes out as 2. initConfig must read the fields in this same
        // order.
        s << u8_t(w.u8Color) << w.usFunctionIcon << offsets.value(3 * i) << offsets.value(3 * i + 1)
          << offsets.value(3 * i + 2) << w.m_ucConfigDPTTyp << w.m_ucConfig1 << w.m_vMinimumObjValue
          << w.m_vMaximumObjValue << w.m_vMinimumVisValue << w.m_vMaximumVisValue << w.m_vStepWith;
    }
    s << builder.u16GetDevCfgSize() << guiId << parentGuiId << pos;
    builder.writeTxtListLog(rec, s, texts);
    rec.addHexDump("Cfg=", reinterpret_cast<const u8_t*>(out.constData()), int(s.device()->pos()), ' ');
    return out;
}

// Reads the fixed part in stream order first and fetches the texts by their offsets afterwards.
// The result is true even when no value sender was created, so it does not tell whether the
// entries exist; senders() does.
bool QLuActuatorSetupModel::initConfig(const QByteArray& config, u16_t channel)
{
    CheckChannelChange(channel);
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    QByteArray copy = config;
    QDataStream s(copy);
    s.setByteOrder(QDataStream::BigEndian);
    CfgGetAppId(rec, __LINE__, "FuncId", s, m_functionCode, enAppId);
    u8_t cfg = 0;
    CfgGetU8(rec, __LINE__, "Cfg", s, cfg);
    sPersistentConfig_tag record;
    record.count = u8CountFromCfg(cfg);
    // The limit of a list record's fixed part, as the readers of all lists take it.
    const u16_t maxOffset = u16_t(qBound(0, int(copy.size()) - int(GetConfigSize()), 0xFFFF));

    enColorScheme_t colours[cEntryCount];
    IconId_t icons[cEntryCount];
    u16_t offsets[cEntryCount][3];
    u8_t config1[cEntryCount];
    QVariant minVis[cEntryCount];
    QVariant maxVis[cEntryCount];
    QVariant steps[cEntryCount];
    // All six entries are read whatever the count says, because the device part and the texts come
    // after the sixth; stopping early would take entry bytes for GUI ids.
    for (int i = 0; i < cEntryCount; ++i) {
        CfgGetColorScheme(rec, __LINE__, "u8Color", s, colours[i]);
        CfgGetPix(rec, __LINE__, "usFunctionIcon", s, icons[i]);
        CfgGetOffset(rec, __LINE__, "OffsetTitleText", s, offsets[i][0], maxOffset);
        CfgGetOffset(rec, __LINE__, "OffsetFText", s, offsets[i][1], maxOffset);
        CfgGetOffset(rec, __LINE__, "OffsetFTextSlider", s, offsets[i][2], maxOffset);
        CfgGetU8(rec, __LINE__, "m_ucConfigDPTTyp", s, record.types[i]);
        CfgGetU8(rec, __LINE__, "m_ucConfig1", s, config1[i]);
        // The type precedes the values in the record, so it is known when the five values below
        // are read by it.
        const DPTTyp_t typ = DPTTyp_t(record.types[i]);
        CfgGetDptValueI32(rec, __LINE__, "m_vMinimumObjValue", s, record.minObj[i], typ);
        CfgGetDptValueI32(rec, __LINE__, "m_vMaximumObjValue", s, record.maxObj[i], typ);
        CfgGetDptValueI32(rec, __LINE__, "m_vMinimumVisValue", s, minVis[i], typ);
        CfgGetDptValueI32(rec, __LINE__, "m_vMaximumVisValue", s, maxVis[i], typ);
        CfgGetDptValueI32(rec, __LINE__, "m_vStepWith", s, steps[i], typ);
    }
    int endPos = 0;
    u16_t devCfgSize = 0;
    CfgGetDevCfg(rec, __LINE__, s, endPos, devCfgSize, m_guiId, m_parentGuiId, m_u8GuiPos, channel);
    // The fixed part is cut off so that the texts are looked up in what is left; an end position
    // beyond the data leaves nothing.
    copy.remove(0, qMin(endPos, int(copy.size())));
    // As the weekly time switch and the sequence actuator: an 8-bit sum.
    m_u8GuiPos = u8_t(m_u8GuiPos + 2);
    // The list part's own record, written before this record was read, names neither this
    // class nor its place.
    logCreated();
    QString texts[cEntryCount][3];
    for (int i = 0; i < cEntryCount; ++i) {
        CfgGetTxt(rec, __LINE__, "Title", copy, offsets[i][0], texts[i][0], cTextMax);
        CfgGetTxt(rec, __LINE__, "Fct", copy, offsets[i][1], texts[i][1], cTextMax);
        CfgGetTxt(rec, __LINE__, "FctSlider", copy, offsets[i][2], texts[i][2], cTextMax);
    }
    // Must come before createEntry, which takes type and object limits from this member and stores
    // the start value in it.
    m_PersistentConfig = record;

    QLuModelHandler* pHandler = pGetModelHandler();
    if (!pHandler) {
        LU_LOG(enLogItemConfig, enLogModeError, QStringLiteral("kein ModelHandler!"));
    } else if (pHandler->guiIdMap().contains(m_guiId)) {
        // The handler refuses this setup; value senders made now would stay behind in the
        // other model's list.
        LU_LOG(enLogItemConfig, enLogModeError,
               QStringLiteral("CONFIG_ERROR: QLuActuatorSetupModel: GuiId %1 already used; no value senders created")
                   .arg(m_guiId));
    } else {
        // Entries beyond the count were read, but get neither a value sender nor data points.
        for (int i = 0; i < record.count; ++i)
            createEntry(i, colours[i], icons[i], texts[i][0], texts[i][1], texts[i][2], config1[i], minVis[i],
                        maxVis[i], steps[i]);
    }
    // Set last: slotDataChanged ignores signals until then, so the start values passed around
    // while the entries are built do not cause a write to the persistent store.
    m_boConfigured = true;
    return true;
}

void QLuActuatorSetupModel::createEntry(int i, enColorScheme_t colour, IconId_t icon, const QString& title,
                                        const QString& fct, const QString& fctSlider, u8_t config1,
                                        const QVariant& minVis, const QVariant& maxVis, const QVariant& step)
{
    // Not null here: initConfig calls this only after it has found a handler.
    QLuModelHandler* pHandler = pGetModelHandler();
    const u8_t type = m_PersistentConfig.types[i];
    // The value sender gets a GUI id and a channel of its own from the handler's local ranges, and
    // names the setup as its parent by m_guiId.
    auto* pSender =
        new QLuWertSenderModel(pHandler, pHandler->u16GetNextLocalGuiId(), m_guiId, u8_t(i),
                               pHandler->u16GetNextLocalChannel(), colour, icon, title, fct, fctSlider, type, config1,
                               m_PersistentConfig.minObj[i], m_PersistentConfig.maxObj[i], minVis, maxVis, step);
    connect(pSender, &QLuWertSenderModel::sigDataChanged, this, &QLuActuatorSetupModel::slotDataChanged);
    // A refused model may already be gone: the handler deletes one whose channel is taken.
    const QPointer<QLuWertSenderModel> guard(pSender);
    if (!pHandler->boRegisterLocalModel(pSender)) {
        // If the handler has already deleted the model, guard is null and the delete does nothing;
        // otherwise the refused model is freed here. Either way the entry gets no data points.
        delete guard.data();
        return;
    }
    // Once an entry has been refused, the position in this list is no longer the entry number, and
    // the list is shorter than the count.
    m_Senders.append(pSender);

    boCreateDpt(QStringLiteral("Wertsender / Obj_Freigabe / eDPT_Switch"), EMIB::DPTOperationFlags(1), freigabeIndex(i),
                eDPT_Switch, MakeDPTFlags(eDPT_Switch), false, false);
    // The enable data point gets its state from config1 before it is coupled, because in this pair
    // the setup is the giving side, the reverse of the value pair below.
    SetDataPointFromFlags(config1, freigabeIndex(i));
    establishSync(this, freigabeIndex(i), pSender, cSenderFreigabe);
    boCreateDpt(
        QStringLiteral("ActuatorSender-Obj_Wert-%1").arg(DPTTypToName(DPTTyp_t(type))), EMIB::DPTOperationFlags(3),
        wertIndex(i), DPTTyp_t(type),
        MakeDPTFlags(eDPT_u8_t, eDPT_i8_t, eDPT_KNX_Float, eDPT_u16_t, eDPT_i16_t, eDPT_Float, eDPT_u32_t, eDPT_i32_t),
        false, false);
    // The value sender hands over its start value: the new data point has none yet.
    if (ExistsDataPoint(wertIndex(i), false))
        establishSync(pSender, cSenderWert, this, wertIndex(i));
    // Takes over the start value, so that the record holds it before the first change signal
    // arrives.
    getDataPointValue(wertIndex(i), m_PersistentConfig.values[i]);
}

QList<QLuWertSenderModel*> QLuActuatorSetupModel::senders() const
{
    QList<QLuWertSenderModel*> out;
    // The handler owns the value senders and may delete them first; such a pointer has become null
    // and is left out.
    for (const QPointer<QLuWertSenderModel>& p : m_Senders)
        if (p)
            out << p.data();
    return out;
}

void QLuActuatorSetupModel::slotDataChanged(quint8 entry)
{
    // An entry number from outside would index past the six values.
    if (entry >= cEntryCount || !m_boConfigured)
        return;
    QVariant v;
    // The value is read from the setup's own data point, not from the value sender: entry 2 reads
    // data point 6. This relies on the coupling made in createEntry.
    m_PersistentConfig.values[entry] = getDataPointValue(wertIndex(entry), v);
    if (QLuModelHandler* pHandler = pGetModelHandler())
        pHandler->writePersistentSettings(this);
}

// Keys not listed leave v as it is, which doValueChain takes as the sign to ask the list model.
QVariant& QLuActuatorSetupModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeyTitle:
    case enKeyName:
        v = tr("Aktoreinstellungen", "Titeltext Aktoreinstellungen");
        break;
    case enKeyFunctionTxt:
        v = tr("Aktoreinstellungen", "Funktionstext Aktoreinstellungen");
        break;
    case enKeyFunctionIcon:
        v = QVariant::fromValue(short(0));
        break;
    case enKeyOperationMode:
        // 0 once initConfig has run to its end, 1 before.
        v = m_boConfigured ? 0 : 1;
        break;
    case cKeyEntryCount:
        v = uint(m_PersistentConfig.count);
        break;
    case enKeyStatusIconAttr:
    case enKeyStatusText:
        // A valid 0 rather than no value, so the query ends here and does not reach the list
        // model.
        v = 0;
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuActuatorSetupModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The qualified name bypasses virtual dispatch, so this step asks this class only, even on an
    // object of a derived one.
    QLuActuatorSetupModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListMenuModel::doValueChain(key, v, sel);
}

QLuBasicModel::enModelKind_t QLuActuatorSetupModel::enGetModelKind() const
{
    return enModelKindListElement;
}

// The entries are the value senders, not configured list lines: the list's element-count
// check has nothing to check.
void QLuActuatorSetupModel::doInit() { }

// The enable data points belong to the entries; the setup itself is never switched off.
u8_t QLuActuatorSetupModel::u8GetFreigabeMode() const
{
    return 0;
}

const bool* QLuActuatorSetupModel::pGetFeatureTable() const
{
    // Static, so the returned pointer stays valid after the call. Should enFeatureCount grow, the
    // added places read false until they get a value here.
    static const bool s_aboFeatures[enFeatureCount] = {true, false, true, true, true, false, true, false};
    return s_aboFeatures;
}
