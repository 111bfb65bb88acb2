// The model's side of its data points: creation, values in and out, subscriptions, enable state.
#include "mvc/basic/LuBasicModel.h"

#include "ipc/dpt/LuDPT.h"
#include "ipc/dpt/LuDPTAutoConfirm.h"
#include "ipc/dpt/LuDPTRelDimm.h"
#include "ipc/events/LuDataPointEvents.h"
#include "mvc/basic/LuBasicController.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
// The delay is passed to DPT_AutoConfirm only; 255 is the largest index one byte can hold, and
// boCreateDpt() refuses anything above it.
enum : int { cAutoConfirmDelayMs = 250, cIndexMax = 255 };
// Bits of u8GetFreigabeMode(): without cFreigabeUsed, boIstFreigegeben() does not look at the data
// point, so cFreigabeInverted has an effect only together with it.
enum : u8_t { cFreigabeUsed = 0x01, cFreigabeInverted = 0x02 };

}

// Picks the data point class from typ and boAutoConfirm and stores the object under index;
// accepted is a bit mask of the permitted types. An index already in use is replaced, not refused.
// After a false result, lookups at that index find nothing.
bool QLuBasicModel::boCreateDpt(const QString& name, EMIB::DPTOperationFlags flags, eDptIndex_t index, DPTTyp_t typ,
                                DPTFlags_t accepted, bool boPublishAlways, bool boAutoConfirm)
{
    // Events carry the index in one byte and 0 is no data point: such an index can never receive.
    if (index < int(enDptIdx1) || index > int(cIndexMax)) {
        LU_LOG(enLogItemDpt, enLogModeError,
               QStringLiteral("WRONG CONFIG: DPT index out of range: '%1' (%2 at Idx: %3)")
                   .arg(name, DPTTypToName(typ))
                   .arg(index));
        return false;
    }
    // operator[] inserts a nullptr entry for a new index, and the reference lets the code below
    // fill it in place. If the type is rejected the nullptr stays in the map, so a present key
    // does not prove that a data point exists.
    QLuBasicDataPoint*& rEntry = m_DataPoints[index];
    if (rEntry) {
        LU_LOG(enLogItemDpt, enLogModeError,
               QStringLiteral("replacing old DPT '%1' (type %2) with '%3' (type %4) at Idx: %5)")
                   .arg(rEntry->getName(), rEntry->getTypeName(), name, DPTTypToName(typ))
                   .arg(index));
        // The old object goes before the new type is checked, so a rejected replacement leaves the
        // index without a data point. Pointers fetched earlier with pGetDataPoint() for this index
        // are invalid from here on.
        delete rEntry;
        rEntry = nullptr;
    }
    if (DPTTypBit(typ) & accepted) {
        // Dimming is tested first, so boAutoConfirm has no effect for eDPT_Control_Dimming.
        if (typ == eDPT_Control_Dimming)
            rEntry = new DPT_RelDimm(this, name, flags, index, boPublishAlways);
        else if (boAutoConfirm)
            rEntry = new DPT_AutoConfirm(this, name, flags, index, typ, boPublishAlways, cAutoConfirmDelayMs);
        else
            rEntry = new QLuBasicDataPoint(this, name, flags, index, typ, boPublishAlways);
    } else {
        LU_LOG(enLogItemDpt, enLogModeError,
               QStringLiteral("DTP-type unknown or not allowed: '%1' (%2 at Idx: %3)")
                   .arg(name, DPTTypToName(typ))
                   .arg(index));
    }
    if (!rEntry) {
        LU_LOG(enLogItemDpt, enLogModeError,
               QStringLiteral("failed to create DPT '%1' (%2 at Idx: %3)").arg(name, DPTTypToName(typ)).arg(index));
        return false;
    }
    return true;
}

bool QLuBasicModel::boCreateDpt(const QString& name, EMIB::DPTOperationFlags flags, eDptIndex_t index, DPTTyp_t typ,
                                bool boPublishAlways, bool boAutoConfirm)
{
    // The type's own bit serves as the mask, so the type check can fail only if DPTTypBit()
    // returns 0.
    return boCreateDpt(name, flags, index, typ, DPTTypBit(typ), boPublishAlways, boAutoConfirm);
}

// A nullptr entry counts as missing, just like an absent index. A true result is what makes the
// unchecked dereference of m_DataPoints.value(index) in the other methods valid.
bool QLuBasicModel::ExistsDataPoint(eDptIndex_t index, bool boWarn) const
{
    if (m_DataPoints.value(index, nullptr))
        return true;
    if (boWarn)
        LU_LOG(enLogItemModel, enLogModeError,
               QStringLiteral("ERROR: ExistsDataPoint: no DPT with index %1 ('%2' Id: %3 Ch: %4)")
                   .arg(index)
                   .arg(strClassName(this))
                   .arg(GetGuiId())
                   .arg(u16GetChannel()));
    return false;
}

// Silent lookup that gives nullptr for a missing data point. boCreateDpt() deletes the object when
// it reuses the index, so do not keep the pointer across such a call.
QLuBasicDataPoint* QLuBasicModel::pGetDataPoint(eDptIndex_t index) const
{
    return m_DataPoints.value(index, nullptr);
}

QVariant& QLuBasicModel::getDataPointValue(eDptIndex_t index, QVariant& out) const
{
    // Cleared first, so a missing data point yields an invalid QVariant and not the caller's
    // previous content.
    out = QVariant();
    if (ExistsDataPoint(index, true))
        out = m_DataPoints.value(index)->getValue();
    return out;
}

// An invalid QVariant converts to 0, so a missing data point and a stored 0 give the same result
// and differ only in the log entry. boDpt() and dDpt() do the same with false and 0.0.
uint QLuBasicModel::uDpt(eDptIndex_t index) const
{
    QVariant v;
    return getDataPointValue(index, v).toUInt();
}

bool QLuBasicModel::boDpt(eDptIndex_t index) const
{
    QVariant v;
    return getDataPointValue(index, v).toBool();
}

double QLuBasicModel::dDpt(eDptIndex_t index) const
{
    QVariant v;
    return getDataPointValue(index, v).toDouble();
}

QString& QLuBasicModel::getDataPointName(eDptIndex_t index, QString& out) const
{
    out.clear();
    if (ExistsDataPoint(index, true))
        out = m_DataPoints.value(index)->getName();
    return out;
}

// Unlike the value and name getters this logs nothing, and on false it leaves out untouched, so
// test the result before using it.
bool QLuBasicModel::getDataPointType(eDptIndex_t index, DPTTyp_t& out) const
{
    const QLuBasicDataPoint* pDpt = m_DataPoints.value(index, nullptr);
    if (!pDpt)
        return false;
    out = pDpt->getType();
    return true;
}

// Hands the value to the data point; sending is the separate step in WriteDataPoint(). A missing
// index or a refused value ends in a log entry, not in a result the caller could test.
void QLuBasicModel::SetDataPoint(eDptIndex_t index, const QVariant& value, bool boPublish)
{
    if (!ExistsDataPoint(index, true))
        return;
    if (!m_DataPoints.value(index)->setValue(value, boPublish))
        LU_LOG(enLogItemModel, enLogModeError,
               QStringLiteral("%1 Channel %2. Fehler beim Setzen des Datenpunktes %3")
                   .arg(QStringLiteral("virtual void QLuBasicModel::SetDataPoint(eDptIndex_t, const QVariant&, bool)"))
                   .arg(u16GetChannel())
                   .arg(index));
}

void QLuBasicModel::SetAndWriteDataPoint(eDptIndex_t index, const QVariant& value, bool boPublish, bool boConfirmed)
{
    // The value must be stored first: WriteDataPoint() takes none and leaves it to the data point
    // to send what it holds.
    SetDataPoint(index, value, boPublish);
    WriteDataPoint(index, boConfirmed);
}

QString QLuBasicModel::strDptRecord(const char* direction, eDptIndex_t index, const QLuBasicDataPoint* pDpt) const
{
    // The last arg() call passes three strings at once, so Qt replaces their markers in one pass
    // and a %1 inside a name or value is not taken for a marker.
    return QStringLiteral("%1: Model: '%2', Ch: %3, Idx: %4, GuiId: %5, Typ: %6, Name: %7, Wert: %8")
        .arg(QString::fromLatin1(direction), strClassName(this))
        .arg(u16GetChannel())
        .arg(index)
        .arg(GetGuiId())
        .arg(pDpt->getTypeName(), pDpt->getName(), pDpt->getValue().toString());
}

void QLuBasicModel::WriteDataPoint(eDptIndex_t index, bool boConfirmed)
{
    if (!ExistsDataPoint(index, true))
        return;
    QLuBasicDataPoint* pDpt = m_DataPoints.value(index);
    if (!pDpt->writeValue(boConfirmed))
        LU_LOG(
            enLogItemDpt, enLogModeError,
            QStringLiteral("Fehler beim Senden des Datenpunktes Channel %1 Index %2").arg(u16GetChannel()).arg(index));
    else
        LU_LOG(enLogItemDpt, enLogModeSpare, strDptRecord("Tx-Dpt", index, pDpt));
}

// True confirms only that the data point exists and readValue() was called; the value itself is
// fetched with getDataPointValue().
bool QLuBasicModel::ReadDataPoint(eDptIndex_t index)
{
    if (!ExistsDataPoint(index, true))
        return false;
    m_DataPoints.value(index)->readValue();
    return true;
}

bool QLuBasicModel::ResponseDataPoint(eDptIndex_t index)
{
    // The && stops at a missing data point, so false covers both a missing index and a failed
    // response.
    return ExistsDataPoint(index, true) && m_DataPoints.value(index)->responseValue();
}

void QLuBasicModel::setDataPointFlags(eDptIndex_t index, bool boSet, EMIB::DPTOperationFlags flags)
{
    if (ExistsDataPoint(index, true))
        m_DataPoints.value(index)->setFlags(boSet, flags);
}

// Takes in values that arrive as events. Event, channel, map entry and pointer are checked in this
// order; a failed check logs and drops the event.
void QLuBasicModel::setValue(QGUIDataPointEvent* pEvent)
{
    Q_ASSERT_X(pEvent, Q_FUNC_INFO, "NULL != _pEvent");
    // Q_ASSERT_X does nothing in release builds, so the null event needs this test as well.
    if (!pEvent) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: setValue without event (%1)").arg(strGetDescription()));
        return;
    }
    const eDptIndex_t index = pEvent->u8GetDptIndex();
    // The handler routes by channel; a value for another channel belongs to another model's data point.
    if (pEvent->u8GetChannel() != u16GetChannel()) {
        LU_LOG(enLogItemModel, enLogModeError,
               QStringLiteral("ERROR: setValue: event for channel %1 Index %2 ('%3' Id: %4 Ch: %5)")
                   .arg(int(pEvent->u8GetChannel()))
                   .arg(index)
                   .arg(strClassName(this))
                   .arg(GetGuiId())
                   .arg(u16GetChannel()));
        return;
    }
    // Searches for the entry, not just its pointer, so that an absent index is logged differently
    // from a nullptr entry, which a rejected type in boCreateDpt() leaves behind.
    const auto it = m_DataPoints.constFind(index);
    if (it == m_DataPoints.constEnd()) {
        LU_LOG(enLogItemModel, enLogModeError,
               QStringLiteral("ERROR: setValue: no DPT with index %1 ('%2' Id: %3 Ch: %4)")
                   .arg(index)
                   .arg(strClassName(this))
                   .arg(GetGuiId())
                   .arg(u16GetChannel()));
        return;
    }
    QLuBasicDataPoint* pDpt = it.value();
    if (!pDpt) {
        LU_LOG(enLogItemModel, enLogModeError,
               QStringLiteral("Fehler in der DataPoints-Map Channel %1 Index %2").arg(u16GetChannel()).arg(index));
        return;
    }
    // The record and hex dump are built only when this log level is on. They are made before
    // setValue(), so Wert still shows the old value while EvDump shows the incoming one.
    if (QLuLogHandler::boLogEnabled(enLogItemDpt, enLogModeNormal)) {
        QString dump;
        QLuLogger::log(LU_POS, enLogItemDpt, enLogModeNormal,
                       QLuString(strDptRecord("Rx-Dpt", index, pDpt)
                                 + QStringLiteral(" (EvDump: %1)").arg(hexDump(dump, pEvent->rGetValue()))));
    }
    if (!pDpt->setValue(pEvent))
        LU_LOG(
            enLogItemModel, enLogModeError,
            QStringLiteral("Fehler beim Setzen des Datenpunktes Channel %1 Index %2").arg(u16GetChannel()).arg(index));
}

bool QLuBasicModel::subscribeToData(QLuBasicController* pController, eDptIndex_t index, int key)
{
    Q_ASSERT_X(index >= 0, Q_FUNC_INFO, "_Index >= 0");
    Q_ASSERT_X(index <= int(cIndexMax), Q_FUNC_INFO, "_Index <= (int) U8_MAX");
    QLuBasicDataPoint* pDpt = m_DataPoints.value(index, nullptr);
    if (!pDpt) {
        LU_LOG(enLogItemDpt, enLogModeError, QStringLiteral("ERROR: There is no DataPoint with index %1").arg(index));
        return false;
    }
    // Key -1 stands for the index itself: index 12 with key -1 subscribes under 12, with key 40
    // under 40.
    pDpt->addSubscriber(pController, key == -1 ? index : key);
    return true;
}

// A negative index removes the controller from all data points of this model, any other index from
// that one only.
void QLuBasicModel::unSubscribeToData(QLuBasicController* pController, eDptIndex_t index)
{
    if (index < 0) {
        // qAsConst keeps the loop from detaching the shared container; entries can be nullptr
        // after a rejected type.
        for (QLuBasicDataPoint* pDpt : qAsConst(m_DataPoints)) {
            if (pDpt)
                pDpt->removeSubscriber(pController);
        }
        return;
    }
    Q_ASSERT_X(index >= int(enDptIdx1), Q_FUNC_INFO, "(int) _Index >= (int) enDptIdx1");
    Q_ASSERT_X(index <= int(cIndexMax), Q_FUNC_INFO, "(int) _Index <= U8_MAX");
    QLuBasicDataPoint* pDpt = m_DataPoints.value(index, nullptr);
    if (!pDpt) {
        LU_LOG(enLogItemDpt, enLogModeError, QStringLiteral("There is no DataPoint with index %1").arg(index));
        return;
    }
    pDpt->removeSubscriber(pController);
}

void QLuBasicModel::establishSync(QLuBasicModel* pModel1, eDptIndex_t index1, QLuBasicModel* pModel2,
                                  eDptIndex_t index2)
{
    Q_ASSERT_X(pModel1, Q_FUNC_INFO, "NULL != _pModel1");
    Q_ASSERT_X(pModel2, Q_FUNC_INFO, "NULL != _pModel2");
    if (!pModel1 || !pModel2) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError, "DEV_ERROR: establishSync without model");
        return;
    }
    // pGetDataPoint() can return nullptr, so both ends are checked before the first is
    // dereferenced; if one is missing, it is logged and no sync is set up.
    if (pModel1->ExistsDataPoint(index1, true) && pModel2->ExistsDataPoint(index2, true))
        pModel1->pGetDataPoint(index1)->establishSync(pModel2->pGetDataPoint(index2));
}

void QLuBasicModel::SetDataPointFromFlags(u8_t flags, eDptIndex_t index)
{
    // False only when 0x01 is set and 0x04 is clear; 0x02 then inverts the result. So 0x00 gives
    // true, 0x01 false, 0x05 true, 0x02 false and 0x03 true.
    bool v = !((flags & 0x01) && !(flags & 0x04));
    if (flags & 0x02)
        v = !v;
    SetDataPoint(index, v, true);
}

u8_t QLuBasicModel::u8GetFreigabeMode() const
{
    // With 0 the cFreigabeUsed bit is clear, so boIstFreigegeben() returns true while this default
    // applies.
    return 0;
}

// Enabled is the fallback: without the feature, without the cFreigabeUsed bit or with index -1 the
// result is true. Otherwise the data point named by enKeyEnableIndex decides.
bool QLuBasicModel::boIstFreigegeben() const
{
    const u8_t mode = u8GetFreigabeMode();
    if (!boHasFeature(enFeatureFreigabe) || !(mode & cFreigabeUsed))
        return true;
    QVariant v;
    const int index = value(enKeyEnableIndex, v, cNoSelector, true).toInt();
    if (index == -1) {
        LU_LOG(enLogItemModel, enLogModeSysDevError,
               QStringLiteral("DEV_ERROR: Objekt %1 hat Freigabe-Feature aber keinen Datenpunkt-Index")
                   .arg(strClassName(this)));
        return true;
    }
    QVariant state;
    const bool boOn = getDataPointValue(index, state).toBool();
    // With mode 0x01 a value of true means enabled; with mode 0x03 the same value means disabled.
    return (mode & cFreigabeInverted) ? !boOn : boOn;
}
