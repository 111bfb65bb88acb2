/*
 * Models a sequence actuator: it reads a big-endian configuration record, creates the data points
 * and offers its steps as a menu. The constructor only parses and sets up its own data; doInit
 * later registers the step list and step models and joins the shared sequence list, and
 * doConfigComplete gives that list its place in the system menu. Steps live in m_Schritte as raw
 * 16-bit values with a duration, and are converted by the data point type from the record. The
 * setters change these values, save them through the model handler and, for a value or the active
 * state, write a data point.
 */
#include "mvc/sequenz/LuSequenzAktorMVC.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>

#include "ipc/dpt/LuDPT.h"
#include "ipc/dpt/LuDPTAutoConfirm.h"
#include "ipc/value/LuDPTCodec.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/list/LuListMenuModel.h"
#include "mvc/sequenz/LuSequenzSchritt.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {

// The fixed part up to the texts and the terminator of an empty title.
enum : int { cMinRecordSize = 67, cMinRecordSize2 = 71, cTitleMax = 160 };

// Types outside this list are replaced by eDPT_u16_t in enGetDPTTyp. A type added here also needs
// a look at defaultStepWidth and at the flags of the output data point.
bool boUsedType(int typ)
{
    switch (typ) {
    case eDPT_u8_t:
    case eDPT_KNX_Float:
    case eDPT_u16_t:
    case eDPT_Switch:
    case eDPT_Scaling:
    case eDPT_Scene_Control:
        return true;
    default:
        return false;
    }
}

// The step of the value slider where the record gives none.
QVariant defaultStepWidth(DPTTyp_t typ)
{
    switch (typ) {
    case eDPT_u8_t:
    case eDPT_Scene_Control:
        return QVariant(1u);
    case eDPT_KNX_Float:
        return QVariant(0.5);
    case eDPT_u16_t:
        return QVariant(655u);
    case eDPT_Scaling:
        return QVariant(10u);
    default:
        // A switch ends up here: the invalid variant makes doValueChain pass the step width key on
        // to the base class.
        return QVariant();
    }
}

} // namespace

QLuSequenzAktorModel::QLuSequenzAktorModel(QObject* parent, FunctionCode_t appId, const QByteArray& config,
                                           u16_t channel)
    : QLuListElementModel(parent, config, channel)
    , m_functionCode(appId)
    , m_guiId(0)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_Controller(nullptr)
    , m_ucFastDelay(0)
    , m_ucConfig1(0)
    , m_boConstructed(false)
    , m_ucConfig0(0)
    , m_usWertEndeSequenz(0)
    , m_ucAnzahlSequenzschritte(0)
    , m_Aktiv(false)
    , m_u8ConfiguredPos(0)
{
    setController(&m_Controller);
    // Called from the constructor, so an override in a derived class would not be reached. The
    // extra field of QLuSequenzAktor2Model is therefore told apart by function code inside
    // initConfig.
    initConfig(config, channel);
    m_boConstructed = true;
}

QLuSequenzAktorModel::~QLuSequenzAktorModel() = default;

QLuBasicModel* QLuSequenzAktorModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuSequenzAktorModel(pGetModelHandler(), enAppId, config, channel);
}

size_t QLuSequenzAktorModel::GetConfigSize()
{
    return cMinRecordSize;
}

QLuSequenzAktor2Model::QLuSequenzAktor2Model(QObject* parent, FunctionCode_t appId, const QByteArray& config,
                                             u16_t channel)
    : QLuSequenzAktorModel(parent, appId, config, channel)
{ }

QLuBasicModel* QLuSequenzAktor2Model::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuSequenzAktor2Model(pGetModelHandler(), enAppId, config, channel);
}

// Four more than the added field needs: the size the installer's tool has always checked.
size_t QLuSequenzAktor2Model::GetConfigSize()
{
    return cMinRecordSize2;
}

// A duration of 0 becomes 1, so a stored step lasts at least one second. The 0 that getSchritt
// returns past the last step can thus not be mistaken for a real step.
u16_t QLuSequenzAktorModel::u16BoundDauer(u16_t seconds)
{
    return u16_t(qBound(1, int(seconds), int(cMaxDauer)));
}

// The type sits in the low four bits of the configuration byte. With raw set it comes back
// unmapped, which the consistency check uses to find a replaced type; conversions must use the
// mapped one.
DPTTyp_t QLuSequenzAktorModel::enGetDPTTyp(bool raw) const
{
    const int typ = m_ucConfig0 & 0x0F;
    return (raw || boUsedType(typ)) ? DPTTyp_t(typ) : eDPT_u16_t;
}

u8_t QLuSequenzAktorModel::u8GetAnzahlSequenzschritte() const
{
    return qMin(m_ucAnzahlSequenzschritte, u8_t(cMaxSchritte));
}

// Any index from the step count on yields the end value with duration 0. With three steps, 0 to 2
// give the stored pairs and 3 gives the end value.
sWertDauerPaar_t QLuSequenzAktorModel::getSchritt(quint8 index) const
{
    if (index < u8GetAnzahlSequenzschritte())
        return m_Schritte[index];
    return sWertDauerPaar_t{m_usWertEndeSequenz, 0};
}

// The table is static, so the pointer stays valid after the return. The entries stand in the order
// of the feature enumeration; if that grows without a new entry here, the added features read as
// false.
const bool* QLuSequenzAktorModel::pGetFeatureTable() const
{
    static const bool s_aboFeatures[enFeatureCount] = {true, false, true, true, false, false, true, false};
    return s_aboFeatures;
}

// Reads the record strictly in sequence, so each field must be consumed even when its value is not
// used. pBuildConfig writes the common fields in the same order, and the two have to change
// together.
void QLuSequenzAktorModel::initConfig(const QByteArray& config, u16_t channel)
{
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    QByteArray copy = config;
    QDataStream s(copy);
    s.setByteOrder(QDataStream::BigEndian);
    FunctionCode_t appId = 0;
    CfgGetAppId(rec, __LINE__, "AppId", s, appId, m_functionCode);
    u16_t titleOffset = 0;
    // The upper limit keeps the title inside the record: 80 bytes allow an offset of at most 80 -
    // 67 = 13, and a record shorter than 67 allows only 0.
    CfgGetOffset(rec, __LINE__, "Title", s, titleOffset,
                 u16_t(qBound(0, int(config.size()) - int(cMinRecordSize), 0xFFFF)));
    CfgGetU8(rec, __LINE__, "FastDelay", s, m_ucFastDelay);
    CfgGetU8(rec, __LINE__, "Config0", s, m_ucConfig0);
    // Needs Config0, so it cannot move up. The step width and the output data point below depend
    // on it.
    const DPTTyp_t typ = enGetDPTTyp(false);
    CfgGetU8(rec, __LINE__, "Config1", s, m_ucConfig1);
    CfgGetU16(rec, __LINE__, "WertEndeSequenz", s, m_usWertEndeSequenz);
    u8_t count = 0;
    CfgGetU8Checked(rec, __LINE__, "AnzahlSequenzschritte", s, count, cMaxSchritte, enCfgCheckLessEqual);
    // Clamped as well as checked, because the count later serves as a bound for indexing
    // m_Schritte.
    m_ucAnzahlSequenzschritte = qMin(count, u8_t(cMaxSchritte));
    // The record holds a fixed number of step slots. Stopping at the count would leave the stream
    // in the middle of them and shift all later fields; the unused slots are read and dropped.
    for (int i = 0; i < cMaxSchritte; ++i) {
        u16_t wert = 0;
        u16_t dauer = 0;
        CfgGetU16(rec, __LINE__, "Wert", s, wert);
        CfgGetU16(rec, __LINE__, "Dauer", s, dauer);
        if (i < m_ucAnzahlSequenzschritte)
            m_Schritte[i] = sWertDauerPaar_t{wert, u16BoundDauer(dauer)};
    }
    // Only this function code has the field, and it lies between the steps and the device part.
    if (m_functionCode == QLuSequenzAktor2Model::enAppId) {
        u16_t stepWidth = 0;
        CfgGetU16(rec, __LINE__, "StepWidth", s, stepWidth);
        // The installer gives a scaling step in percent.
        if (typ == eDPT_Scaling)
            stepWidth = u16_t(qMin((int(stepWidth) * 255 + 50) / 100, 0xFFFF));
        m_vStepWidth = variantFromU16ByType(typ, stepWidth, 2);
    } else {
        m_vStepWidth = defaultStepWidth(typ);
    }

    QVariant listGui;
    // The parent is the common sequence list, taken from a system key. The parent in the record is
    // read into ignoredParent and not used.
    value(enSysKeySequenceListGuiId, listGui, cNoSelector, true);
    m_parentGuiId = GuiId_t(listGui.toUInt());

    int endPos = 0;
    u16_t devCfgSize = 0;
    GuiId_t ignoredParent = 0;
    CfgGetDevCfg(rec, __LINE__, s, endPos, devCfgSize, m_guiId, ignoredParent, m_u8ConfiguredPos, channel);
    // Cuts off everything up to the end of the device part, because the title offset counts from
    // there. The minimum covers an end position beyond the data.
    copy.remove(0, qMin(endPos, int(copy.size())));
    CfgGetTxt(rec, __LINE__, "Title", copy, titleOffset, m_strTitle, cTitleMax);
    // Bit 0 is the starting state; doPreRun uses the same bit as the value to send.
    m_Aktiv = (m_ucConfig1 & 0x01) != 0;

    boCreateDpt(QStringLiteral("Obj_Freigabe"), EMIB::DPTOperationFlags(2), cDptFreigabe, eDPT_Switch,
                MakeDPTFlags(eDPT_Switch), false, false);
    boCreateDpt(QStringLiteral("Obj_Output-%1").arg(DPTTypToName(typ)), EMIB::DPTOperationFlags(2), cDptOutput, typ,
                MakeDPTFlags(eDPT_u8_t, eDPT_u16_t, eDPT_Switch, eDPT_Scaling, eDPT_KNX_Float, eDPT_Scene_Control),
                false, true);
    // If the output data point is of another class the cast gives null, and no connection is made.
    if (auto* pDpt = qobject_cast<DPT_AutoConfirm*>(pGetDataPoint(cDptOutput)))
        connect(this, &QLuSequenzAktorModel::sigRotateStop, pDpt, &DPT_AutoConfirm::slotAutoConfirmDelayOver);
    boCreateDpt(QStringLiteral("Obj_Start/Stop"), EMIB::DPTOperationFlags(1), cDptStartStop, eDPT_Switch,
                MakeDPTFlags(eDPT_Switch), true, false);
    boCreateDpt(QStringLiteral("Obj_Status"), EMIB::DPTOperationFlags(2), cDptStatus, eDPT_Switch,
                MakeDPTFlags(eDPT_Switch), false, false);

    subscribeToData(&m_Controller, cDptStartStop, cDptStartStop);
    // The result is ignored on purpose of control flow: findings are logged, and the record is
    // still used.
    PruefeKonsistenz();
}

// Only an accepted actuator joins the sequence list and gets its steps: the handler deletes a
// refused one (a GuiId or channel already used) before this, and what that one had registered
// would stay behind pointing at it and break the whole menu tree.
void QLuSequenzAktorModel::doInit()
{
    // Once the step list is registered, a further call does nothing, so neither list nor steps are
    // created twice.
    if (m_pSchrittListe)
        return;
    QVariant systemMenuGui;
    value(enSysKeySystemMenuGuiId, systemMenuGui, cNoSelector, true);
    joinSequenceList(m_parentGuiId, GuiId_t(systemMenuGui.toUInt()));
    const DPTTyp_t typ = enGetDPTTyp(false);
    QLuModelHandler* pHandler = pGetModelHandler();
    auto* pSteps = new QLuListMenuModel(pHandler, pHandler->u16GetNextLocalGuiId(), m_guiId, 0, QString(), 0, 0, false,
                                        QLuListMenuModel::enListTypeZoomed, enColorScheme_t(0));
    pSteps->setVal(enKeyTitleKey, int(QLuModelHandler::enMhKeyTitleSequenceSteps), cNoSelector, true);
    if (pHandler->boRegisterLocalModel(pSteps))
        m_pSchrittListe = pSteps;
    else
        delete pSteps;
    // If the step list was refused the pointer is still null and no step is made, since there
    // would be no parent for it.
    for (quint8 i = 0; m_pSchrittListe && i < m_ucAnzahlSequenzschritte; ++i) {
        auto* pStep = new QLuSequenzSchrittModel(pHandler, pHandler->u16GetNextLocalGuiId(),
                                                 m_pSchrittListe->GetGuiId(), i, this, typ, i);
        if (pHandler->boRegisterLocalModel(pStep))
            m_SchrittModelle.append(pStep);
        else
            delete pStep;
    }
}

// The sequence list gathers every sequence actuator; the first actuator makes it (its place
// in the system menu follows once all records are in). Inside it the actuators stand in the
// order of their configured positions (equal ones in record order), numbered from 0: the
// places the installer gives need not be free or dense.
void QLuSequenzAktorModel::joinSequenceList(GuiId_t listGui, GuiId_t systemMenuGui)
{
    QLuModelHandler* pHandler = pGetModelHandler();
    QList<QLuSequenzAktorModel*> members;
    // Collects the actuators that share this parent list, so that all of them can be renumbered
    // together.
    for (QLuBasicModel* pModel : pHandler->models()) {
        auto* pMember = qobject_cast<QLuSequenzAktorModel*>(pModel);
        if (pMember && pMember->GetParentGuiId() == listGui)
            members.append(pMember);
    }
    // An earlier actuator's list stands already: that one stays the parent of all.
    if (!pHandler->guiIdMap().contains(listGui)) {
        auto* pList = new QLuListMenuModel(pHandler, listGui, systemMenuGui, 0, QString(), 0, 0, false,
                                           QLuListMenuModel::enListTypeZoomed, enColorScheme_t(0));
        pList->setVal(enKeyTitleKey, int(QLuModelHandler::enMhKeyTitleSequences), cNoSelector, true);
        if (pHandler->boRegisterLocalModel(pList))
            m_pSequenzListe = pList;
        else
            delete pList;
    }

    members.append(this);
    // Sorts by the configured position, which is kept apart from the GUI position overwritten
    // below. Each joining actuator can therefore sort afresh by the installer's values. A list
    // with positions 7, 2 and 2 is numbered 2, 0 and 1.
    std::stable_sort(members.begin(), members.end(), [](const QLuSequenzAktorModel* a, const QLuSequenzAktorModel* b) {
        return a->m_u8ConfiguredPos < b->m_u8ConfiguredPos;
    });
    for (int i = 0; i < members.size(); ++i)
        members.at(i)->SetGuiPos(u8_t(i));
}

// The first free place of the system menu: a record that comes after the first actuator's may
// stand at the place that was free then. Once linked to the menu the list keeps its place.
void QLuSequenzAktorModel::doConfigComplete()
{
    QLuListMenuModel* pList = m_pSequenzListe;
    if (!pList || pList->pGetParentModel())
        return;
    QList<int> taken;
    for (const QLuBasicModel* pModel : pGetModelHandler()->models()) {
        // The list itself is left out, or its own present position would count as taken.
        if (pModel != pList && pModel->GetParentGuiId() == pList->GetParentGuiId())
            taken.append(pModel->GetGuiPos());
    }
    u8_t freePos = 0;
    // With 0, 1 and 3 taken the result is 2. The limit stops the counter at 255, where u8_t would
    // wrap to 0 and the loop might not end.
    while (taken.contains(freePos) && freePos < 255)
        ++freePos;
    pList->SetGuiPos(freePos);
}

// Converts the raw value and bounds it to the range of the type; if bounding changes it, it was
// out of range. It is only reported, not corrected.
bool QLuSequenzAktorModel::Check(u16_t channel, quint8 step, quint16 value, DPTTyp_t type) const
{
    const QVariant v = variantFromU16ByType(type, value, 2);
    const QVariant bounded =
        VariantBound(QLuBasicDataPoint::typeMinimum(type), v, QLuBasicDataPoint::typeMaximum(type));
    if (bounded == v)
        return true;
    LU_LOG(enLogItemSequenzAktor, enLogModeWarning,
           QStringLiteral("Channel %1: Für den Sequenzschritt %2 wurde ein Wert %3 konfiguriert. DPT_Typ ist aber %4")
               .arg(channel)
               .arg(step)
               .arg(value)
               .arg(DPTTypToName(type)));
    return false;
}

// The result speaks for the type alone. Values out of range are logged by Check and do not turn it
// to false.
bool QLuSequenzAktorModel::PruefeKonsistenz() const
{
    bool boOk = true;
    const DPTTyp_t raw = enGetDPTTyp(true);
    const DPTTyp_t typ = enGetDPTTyp(false);
    if (raw != typ) {
        LU_LOG(enLogItemSequenzAktor, enLogModeWarning,
               QStringLiteral("Es wurde ein DPT %1 mit enum %2 konfiguriert.\n%3Warnung: Der DPT-Typ ist für diese "
                              "Funktion nicht definiert.")
                   .arg(DPTTypToName(raw))
                   .arg(int(raw))
                   .arg(QString(17, QLatin1Char(' '))));
        boOk = false;
    }
    const u8_t count = u8GetAnzahlSequenzschritte();
    for (quint8 i = 0; i < count; ++i)
        Check(u16GetChannel(), i, m_Schritte[i].Wert, typ);
    // The end value is reported under the number after the last step: with three steps, numbered 0
    // to 2, it appears as 3.
    Check(u16GetChannel(), count, m_usWertEndeSequenz, typ);
    return boOk;
}

// Builds a record that initConfig can read back, with all step slots written whatever the count.
// The array references make the compiler insist on exactly cMaxSchritte entries. The step width is
// not among the fields written.
QByteArray& QLuSequenzAktorModel::pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, u16_t appId, GuiId_t gui,
                                               GuiId_t parentGui, u8_t guiPos, const QString& title, u8_t fastDelay,
                                               u8_t config0, u8_t config1, u16_t wertEndeSequenz,
                                               u8_t anzahlSequenzschritte, const u16_t (&werte)[cMaxSchritte],
                                               const u16_t (&dauern)[cMaxSchritte])
{
    u16_t titleOffset = 0;
    // Fetched first, because the offset stands near the front of the record while the title itself
    // comes last.
    builder.getTextOffset(titleOffset);
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    s << appId << titleOffset << fastDelay << config0 << config1 << wertEndeSequenz << anzahlSequenzschritte;
    for (int i = 0; i < cMaxSchritte; ++i)
        s << werte[i] << dauern[i];
    s << builder.u16GetDevCfgSize() << gui << parentGui << guiPos;
    builder.writeTxt(s, title);
    return out;
}

// An unknown key leaves v as it came in. doValueChain relies on this: it asks the base class only
// while v is invalid, so a caller should pass in an empty variant.
QVariant& QLuSequenzAktorModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeyTitle:
    case enKeyParentTitle:
    case enKeyName:
    case enKeyFocusTitle:
        v = m_strTitle;
        break;
    case enKeyBoolSelection:
        v = m_Aktiv;
        break;
    case cKeyStepWidth:
        v = m_vStepWidth;
        break;
    default:
        break;
    }
    return v;
}

bool QLuSequenzAktorModel::doSetVal(int key, const QVariant& v, Selector_t)
{
    if (key != enKeyBoolSelection)
        return false;
    SetAktiv(v.toBool());
    return true;
}

QVariant& QLuSequenzAktorModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    doValue(key, v, sel);
    return v.isValid() ? v : QLuListElementModel::doValueChain(key, v, sel);
}

bool QLuSequenzAktorModel::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    // The base class is asked only when doSetVal returns false, so a key handled here does not
    // reach it.
    return doSetVal(key, v, sel) || QLuListElementModel::doSetValChain(key, v, sel);
}

// Settings are saved only on a real change, but the data point is written each time. Setting the
// same state again thus repeats the release without another save.
void QLuSequenzAktorModel::SetAktiv(bool boAktiv)
{
    if (boAktiv != m_Aktiv) {
        m_Aktiv = boAktiv;
        pGetModelHandler()->writePersistentSettings(this);
    }
    SetAndWriteDataPoint(cDptFreigabe, m_Aktiv, false, false);
}

// The step keeps the raw 16-bit form, while the output data point gets the value as given, so an
// edit goes out at once. An index past the last step changes nothing, not even the end value.
void QLuSequenzAktorModel::SetWert(quint8 index, const QVariant& value)
{
    if (index < u8GetAnzahlSequenzschritte()) {
        m_Schritte[index].Wert = u16FromVariantByType(enGetDPTTyp(false), value);
        SetAndWriteDataPoint(cDptOutput, value, false, false);
    }
    pGetModelHandler()->writePersistentSettings(this);
}

void QLuSequenzAktorModel::SetDauer(quint8 index, u16_t seconds)
{
    // Bounded just as in initConfig, so an edit cannot store a duration of 0. Unlike SetWert, this
    // writes no data point.
    if (index < u8GetAnzahlSequenzschritte())
        m_Schritte[index].Dauer = u16BoundDauer(seconds);
    pGetModelHandler()->writePersistentSettings(this);
}

// Copies the stored values into the step models, replacing whatever those held, and then resets
// their menu state. Entries that are null are skipped.
void QLuSequenzAktorModel::prepareSchrittModelle()
{
    for (int i = 0; i < m_SchrittModelle.size(); ++i) {
        QLuSequenzSchrittModel* pStep = m_SchrittModelle.at(i);
        if (!pStep)
            continue;
        const sWertDauerPaar_t pair = getSchritt(quint8(i));
        pStep->SetWertRaw(pair.Wert);
        pStep->SetDauer(pair.Dauer);
        pStep->ResetMenuState();
    }
}

// The installer's value for after a reset, not the restored active state.
void QLuSequenzAktorModel::doPreRun()
{
    // Bit 1 decides whether anything is sent and bit 0 gives the value: 3 sends true, 2 sends
    // false, and 0 or 1 send nothing. m_Aktiv stays as it is.
    if (!(m_ucConfig1 & 0x02))
        return;
    const bool boValue = (m_ucConfig1 & 0x01) != 0;
    LU_LOG(enLogItemSequenzAktor, enLogModeVerbose,
           QStringLiteral("Sende Freigabe nach Reset mit Wert %1").arg(boValue ? 1 : 0));
    SetAndWriteDataPoint(cDptFreigabe, boValue, false, false);
}
